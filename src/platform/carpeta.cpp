#include "platform/carpeta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    const QByteArray archivo = QFile::encodeName(QDir(carpeta).filePath(QString::fromLatin1(kArchivoCarpetaEnUso)));
    int fd = ::open(archivo.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(archivo.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot even be opened is named by the database's own
    // failure a moment later.
    if (fd < 0)
        return true;
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int e = errno;
        ::close(fd);
        // A file system without locks keeps the program from nothing.
        if (e != EWOULDBLOCK)
            return true;
        if (motivo)
            *motivo = QStringLiteral("Quenarix Vantelo ya está abierto con la carpeta %1 (su log base0.mdb, su "
                                     "configuración y sus puertos).\n\nDos programas no pueden usar la misma carpeta a la "
                                     "vez: cierre el otro antes de abrir este. Este inicio termina sin cambiar nada.")
                          .arg(QDir::toNativeSeparators(carpeta));
        return false;
    }
    tomada = fd;
    return true;
}
