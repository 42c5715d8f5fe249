#include "platform/cerrojo.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An existing file is opened without O_CREAT: in a sticky folder every user
// writes (/run/lock), a kernel with fs.protected_regular set (Debian's
// default) refuses O_CREAT on a file another user made, though it lets that
// user's program open it. A file this program may only read (another user's,
// one on a read-only disk), or a folder, locks as well.
int abreExistente(const QByteArray &ruta, int opciones)
{
    const int fd = ::open(ruta.constData(), O_RDWR | opciones);
    if (fd >= 0 || errno == ENOENT)
        return fd;
    return ::open(ruta.constData(), O_RDONLY | opciones);
}
} // namespace

int TomaCerrojo(const QString &ruta, bool espera, bool deTodos)
{
    const QByteArray r = QFile::encodeName(ruta);
    const int opciones = O_CLOEXEC | (deTodos ? O_NOFOLLOW : 0);
    int fd = abreExistente(r, opciones);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(r.constData(), O_RDWR | O_CREAT | O_EXCL | opciones, deTodos ? 0666 : 0644);
        if (fd >= 0 && deTodos)
            ::fchmod(fd, 0666);  // past the umask
        else if (fd < 0 && errno == EEXIST)
            fd = abreExistente(r, opciones);  // another program made it a moment ago
    }
    if (fd < 0)
        return kSinCerrojo;
    int hecho;
    if (espera) {
        do
            hecho = ::flock(fd, LOCK_EX);
        while (hecho != 0 && errno == EINTR);
    } else {
        hecho = ::flock(fd, LOCK_EX | LOCK_NB);
    }
    if (hecho != 0) {
        const int numero = errno;
        ::close(fd);
        return numero == EWOULDBLOCK ? kCerrojoAjeno : kSinCerrojo;
    }
    return fd;
}
