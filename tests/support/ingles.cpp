#include "support/ingles.h"

#include <QStringList>

#include <cstring>
#include <sqlite3.h>

QString InglesDelSistemaEn(const QString &texto)
{
    static const QStringList frases = [] {
        QStringList r;
        for (int n = 1; n < 134; ++n) {
            const QString f = QString::fromLocal8Bit(std::strerror(n));
            if (!f.startsWith(QLatin1String("Unknown error")))
                r << f;
        }
        // SQLite's stock words for its result codes ("database or disk is
        // full"), the notices and the rows aside.
        // "unknown error" is left out, as the C library's "Unknown error N" is.
        for (int n = 1; n <= 26; ++n) {
            const QString f = QString::fromUtf8(sqlite3_errstr(n));
            if (f != QLatin1String("unknown error"))
                r << f;
        }
        return r;
    }();
    for (const QString &f : frases)
        if (texto.contains(f, Qt::CaseInsensitive))
            return f;
    return QString();
}
