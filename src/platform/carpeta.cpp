#include "platform/carpeta.h"

#include "platform/cerrojo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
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

QString RutaReal(const QString &ruta)
{
    const QFileInfo info(ruta);
    if (!info.isSymLink())
        return ruta;
    const QString destino = info.canonicalFilePath();
    // A link to nothing yet: its target's name, where a new file would go.
    return destino.isEmpty() ? info.symLinkTarget() : destino;
}

QString RutaRealPrograma(const QString &nombre) { return RutaReal(RutaPrograma(nombre)); }

bool TomaDuenoYModo(int fd, const QString &reemplazada, unsigned modo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(reemplazada).constData(), &st) != 0)
        return modo == 0 || ::fchmod(fd, mode_t(modo)) == 0;
    struct stat nuevo {};
    if (::fstat(fd, &nuevo) == 0 && (nuevo.st_uid != st.st_uid || nuevo.st_gid != st.st_gid)) {
        // The group alone where the owner is not ours to give.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), st.st_gid);
    }
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(fd, modo != 0 ? mode_t(modo) : st.st_mode & 07777) == 0;
}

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
