#include "support/proceso_hijo.h"

#include "platform/textos.h"

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

int MsLimiteHijo = 20000;
bool FallaAlAgotarseHijo = true;

namespace {

// Marks, in what the child hands back, the description of what it waited for.
const char kMarcaEspera[] = "\x01espera\x01";

// What the child is waiting for: every window it has on screen, the modal one
// first, with its title and what its message says.
QString DescribeEspera()
{
    QStringList partes;
    auto describe = [](QWidget *w) {
        QString d = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            d += QLatin1Char(' ') + w->objectName();
        if (!w->windowTitle().isEmpty())
            d += QStringLiteral(" «") + w->windowTitle() + QStringLiteral("»");
        if (auto *m = qobject_cast<QMessageBox *>(w))
            d += QStringLiteral(": ") + Acota(m->text(), 300);
        return d;
    };
    QWidget *modal = QApplication::activeModalWidget();
    if (modal)
        partes << QStringLiteral("ventana modal ") + describe(modal);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != modal && w->isVisible())
            partes << QStringLiteral("ventana ") + describe(w);
    if (partes.isEmpty())
        partes << QStringLiteral("ninguna ventana abierta (una espera del bucle de eventos sin fin)");
    return partes.join(QStringLiteral("; "));
}

bool EscribeTodo(int fd, const QByteArray &datos)
{
    const char *p = datos.constData();
    qsizetype falta = datos.size();
    while (falta > 0) {
        const ssize_t n = ::write(fd, p, size_t(falta));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        falta -= n;
    }
    return true;
}

// Where the kernel has a process blocked ("pipe_read", "do_sys_poll", ...).
QString CanalDeEspera(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/wchan").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll()).trimmed();
}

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
        // Fires inside whatever event loop the child waits in (a modal
        // window's, say): it says what is on screen and ends the child.
        const int fd = tubo[1];
        auto *vigia = new QTimer;
        vigia->setSingleShot(true);
        QObject::connect(vigia, &QTimer::timeout, [fd] {
            EscribeTodo(fd, QByteArray(kMarcaEspera) + DescribeEspera().toUtf8() + '\0');
            ::_exit(5);
        });
        vigia->start(MsLimiteHijo);
        const QStringList textos = accion();
        vigia->stop();
        QByteArray salida;
        for (const QString &t : textos) {
            salida += t.toUtf8();
            salida += '\0';
        }
        if (!EscribeTodo(fd, salida))
            ::_exit(4);
        // No destructor of the parent's objects runs here: the test folder
        // belongs to the parent.
        ::_exit(0);
    }
    ::close(tubo[1]);
    // The child's own watch speaks within the limit; one that is blocked
    // outside any event loop is killed a little later from here.
    QDeadlineTimer plazo(MsLimiteHijo + qMin(MsLimiteHijo, 3000));
    QByteArray leido;
    QString bloqueado;
    char bufer[4096];
    for (;;) {
        struct pollfd p = {tubo[0], POLLIN, 0};
        const int listo = ::poll(&p, 1, int(qMax<qint64>(0, plazo.remainingTime())));
        if (listo < 0 && errno == EINTR)
            continue;
        if (listo == 0) {
            const QString canal = CanalDeEspera(hijo);
            bloqueado = QStringLiteral("bloqueado fuera del bucle de eventos")
                        + (canal.isEmpty() ? QString() : QStringLiteral(" (en %1)").arg(canal));
            ::kill(hijo, SIGKILL);
            break;
        }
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
    r.terminoBien = bloqueado.isEmpty() && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    for (const QByteArray &t : leido.split('\0')) {
        if (t.startsWith(kMarcaEspera))
            r.espera = QString::fromUtf8(t.mid(int(sizeof kMarcaEspera) - 1));
        else if (!t.isEmpty())
            r.textos << QString::fromUtf8(t);
    }
    if (!bloqueado.isEmpty())
        r.espera = bloqueado;
    if (!r.espera.isEmpty()) {
        r.terminoBien = false;
        const QString falla = QStringLiteral("El proceso hijo no terminó en %1 ms y se lo mató; esperaba: %2")
                                  .arg(MsLimiteHijo)
                                  .arg(r.espera);
        if (FallaAlAgotarseHijo)
            QTest::qFail(qPrintable(falla), __FILE__, __LINE__);
        else
            qWarning("%s", qPrintable(falla));
    }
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
    // nobody: the folder's owner bits no longer apply.
    const ResultadoHijo r = EnHijoSinPrivilegios(accion);
    ::chmod(ruta.constData(), antes.st_mode & 07777);
    return r;
}

ResultadoHijo EnHijoSinPrivilegios(const std::function<QStringList()> &accion)
{
    return EnHijo(
        [] {
            if (::geteuid() != 0)
                return true;
            return ::setgid(65534) == 0 && ::setuid(65534) == 0;
        },
        accion);
}

int DispositivoNegado(const QByteArray &dispositivo, const QString &como)
{
    if (::chmod(dispositivo.constData(), como == QLatin1String("sin permiso") ? 0600 : 0666) != 0)
        return -2;
    if (como != QLatin1String("exclusivo"))
        return -1;
    const int otro = ::open(dispositivo.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (otro < 0)
        return -2;
    if (::ioctl(otro, TIOCEXCL) != 0) {
        ::close(otro);
        return -2;
    }
    return otro;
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
