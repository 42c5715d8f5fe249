#include "platform/carpeta.h"

#include "platform/cerrojo.h"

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

bool TomaCarpetaPrograma(QString *motivo)
{
    static int tomada = -1;
    if (tomada >= 0)
        return true;
    const QString carpeta = CarpetaPrograma();
    int fd = TomaCerrojo(QDir(carpeta).filePath(QString::fromLatin1(kArchivoCarpetaEnUso)), false, false);
    // In a folder the program cannot write, the folder itself is locked; one
    // that cannot even be opened is named by the database's own failure a
    // moment later, and a file system without locks keeps the program from
    // nothing.
    if (fd == kSinCerrojo)
        fd = TomaCerrojo(carpeta, false, false);
    if (fd == kCerrojoAjeno) {
        if (motivo)
            *motivo = QStringLiteral("Quenarix Vantelo ya está abierto con la carpeta %1 (su log base0.mdb, su "
                                     "configuración y sus puertos).\n\nDos programas no pueden usar la misma carpeta a la "
                                     "vez: cierre el otro antes de abrir este. Este inicio termina sin cambiar nada.")
                          .arg(QDir::toNativeSeparators(carpeta));
        return false;
    }
    if (fd >= 0)
        tomada = fd;
    return true;
}
