#include "support/ingles.h"

#include <QStringList>

#include <sqlite3.h>

#include <cstring>

QString InglesDelSistemaEn(const QString &texto)
{
    static const QStringList frases = [] {
        QStringList r;
        for (int n = 1; n < 134; ++n) {
            const QString f = QString::fromLocal8Bit(std::strerror(n));
            if (!f.startsWith(QLatin1String("Unknown error")))
                r << f;
        }
        for (int c = 1; c <= SQLITE_WARNING; ++c)
            r << QString::fromUtf8(sqlite3_errstr(c));
        return r;
    }();
    for (const QString &f : frases)
        if (texto.contains(f, Qt::CaseInsensitive))
            return f;
    return QString();
}
