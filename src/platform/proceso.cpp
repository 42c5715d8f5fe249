#include "platform/proceso.h"

#include <QProcess>

bool IniciaPrograma(const QString &programa, const QStringList &argumentos, const QString &carpeta)
{
    return QProcess::startDetached(programa, argumentos, carpeta);
}
