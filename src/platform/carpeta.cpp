#include "platform/carpeta.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &carpetaFijada()
{
    static QString c;
    return c;
}
}

void FijaCarpetaPrograma(const QString &carpeta) { carpetaFijada() = carpeta; }

QString CarpetaPrograma()
{
    if (!carpetaFijada().isEmpty())
        return carpetaFijada();
    const QString env = qEnvironmentVariable("QUENARIX_CARPETA");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString RutaPrograma(const QString &nombre) { return QDir(CarpetaPrograma()).filePath(nombre); }
