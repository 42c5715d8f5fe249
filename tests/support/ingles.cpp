#include "support/ingles.h"

#include <QStringList>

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
        return r;
    }();
    for (const QString &f : frases)
        if (texto.contains(f, Qt::CaseInsensitive))
            return f;
    return QString();
}
