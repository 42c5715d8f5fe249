#pragma once
// Where the build leaves the delivered files: QV_DATOS_ENTREGADOS, else the
// build's entregados folder beside bench/.
#include <QCoreApplication>
#include <QDir>

inline QString datosEntregados(const QString &nombre)
{
    QString d = qEnvironmentVariable("QV_DATOS_ENTREGADOS");
    if (d.isEmpty())
        d = QCoreApplication::applicationDirPath() + QStringLiteral("/../entregados");
    return QDir(d).filePath(nombre);
}
