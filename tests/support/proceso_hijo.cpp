#include "support/proceso_hijo.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ResultadoHijo EnHijo(const std::function<bool()> &preparaHijo, const std::function<QStringList()> &accion)
{
    ResultadoHijo r;
    int tubo[2];
    if (::pipe(tubo) != 0)
        return r;
    const pid_t hijo = ::fork();
    if (hijo < 0) {
        ::close(tubo[0]);
        ::close(tubo[1]);
        return r;
    }
    if (hijo == 0) {
        ::close(tubo[0]);
        if (!preparaHijo())
            ::_exit(3);
        const QStringList textos = accion();
        QByteArray salida;
        for (const QString &t : textos) {
            salida += t.toUtf8();
            salida += '\0';
        }
        const char *p = salida.constData();
        qsizetype falta = salida.size();
        while (falta > 0) {
            const ssize_t n = ::write(tubo[1], p, size_t(falta));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(4);
            p += n;
            falta -= n;
        }
        // No destructor of the parent's objects runs here: the test folder
        // belongs to the parent.
        ::_exit(0);
    }
    ::close(tubo[1]);
    QByteArray leido;
    char bufer[4096];
    for (;;) {
        const ssize_t n = ::read(tubo[0], bufer, sizeof bufer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        leido.append(bufer, n);
    }
    ::close(tubo[0]);
    int estado = 0;
    while (::waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
    }
    r.terminoBien = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    for (const QByteArray &t : leido.split('\0'))
        if (!t.isEmpty())
            r.textos << QString::fromUtf8(t);
    return r;
}

} // namespace

ResultadoHijo EnHijoConLimiteDeArchivo(long long limiteBytes, const std::function<QStringList()> &accion)
{
    return EnHijo(
        [limiteBytes] {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limite;
            ::getrlimit(RLIMIT_FSIZE, &limite);
            limite.rlim_cur = rlim_t(limiteBytes);
            return ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
        },
        accion);
}

ResultadoHijo EnHijoConCarpetaSoloLectura(const QString &carpeta, const std::function<QStringList()> &accion)
{
    const QByteArray ruta = QFile::encodeName(carpeta);
    struct stat antes;
    if (::stat(ruta.constData(), &antes) != 0 || ::chmod(ruta.constData(), 0555) != 0)
        return {};
    const ResultadoHijo r = EnHijo(
        [] {
            if (::geteuid() != 0)
                return true;
            // nobody: the folder's owner bits no longer apply.
            return ::setgid(65534) == 0 && ::setuid(65534) == 0;
        },
        accion);
    ::chmod(ruta.constData(), antes.st_mode & 07777);
    return r;
}

int EnHijoHastaSenal(const std::function<bool()> &accion, int senal, bool *listo, int msMax)
{
    if (listo)
        *listo = false;
    int tubo[2];
    if (::pipe(tubo) != 0)
        return -1;
    const pid_t hijo = ::fork();
    if (hijo < 0) {
        ::close(tubo[0]);
        ::close(tubo[1]);
        return -1;
    }
    if (hijo == 0) {
        ::close(tubo[0]);
        if (!accion())
            ::_exit(3);
        if (::write(tubo[1], "x", 1) != 1)
            ::_exit(4);
        for (;;)
            ::pause();
    }
    ::close(tubo[1]);
    pollfd p{tubo[0], POLLIN, 0};
    char c = 0;
    const bool llego = ::poll(&p, 1, msMax) == 1 && ::read(tubo[0], &c, 1) == 1;
    ::close(tubo[0]);
    // A child that never got there is ended all the same: nothing may hang.
    ::kill(hijo, llego ? senal : SIGKILL);
    int estado = 0;
    while (::waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
    }
    if (listo)
        *listo = llego;
    return estado;
}
