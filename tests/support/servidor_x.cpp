/*
 * Starts Xvfb, learns the display it took through -displayfd, connects with Xlib and requires
 * XTEST, then fakes keys, auto-repeat, pointer moves and button presses, each followed by XSync so
 * the server has handled it before the call returns. ProgramaEnX runs this same executable again
 * as a child pointed at that display, with its role in an environment variable, and reads the
 * child's standard output as lines through the pendiente_ buffer that linea, hasta and
 * lineasDurante share. EscribeLinea is the child's end of that channel. The destructors end Xvfb
 * (SIGTERM, then SIGKILL after 5 s) and the child.
 */
#include "support/servidor_x.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QtTest>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The header stores the connection as void *, and every X call goes through this cast.
Display *Conexion(void *c) { return static_cast<Display *>(c); }

// Reads what Xvfb writes on -displayfd: the display number it took and a
// line end, once it accepts connections.
QString LeePantalla(int fd, int msMax)
{
    QByteArray leido;
    QDeadlineTimer plazo(msMax);
    // Stops at the first line end, at the deadline, or on a poll error or end of file; for example
    // "5\n" becomes ":5".
    while (!leido.contains('\n') && !plazo.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        // At least 1 ms, so a deadline with nothing left still gets one short poll instead of a
        // zero or negative timeout.
        const int r = ::poll(&p, 1, int(std::max<qint64>(1, plazo.remainingTime())));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        char b[32];
        const ssize_t n = ::read(fd, b, sizeof b);
        if (n <= 0)
            break;
        leido.append(b, n);
    }
    // Without a line end, whatever was read is dropped and the empty string tells the constructor
    // that no display came.
    if (!leido.contains('\n'))
        return QString();
    return QLatin1Char(':') + QString::fromLatin1(leido.trimmed());
}

} // namespace

ServidorX::ServidorX(const char *tamano)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        error_ = QStringLiteral("no se encuentra Xvfb (scripts/instala.sh instala el paquete xvfb)");
        return;
    }
    int tubo[2];
    // Both ends are close-on-exec; the dup2 copy at 3 does not inherit that flag, so fd 3 is the
    // only end that reaches Xvfb.
    if (::pipe2(tubo, O_CLOEXEC) != 0) {
        error_ = QStringLiteral("pipe: %1").arg(qt_error_string(errno));
        return;
    }
    // Only the write end goes to the server, at a number of its own.
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 3);
    posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    const QByteArray programa = QFile::encodeName(xvfb);
    // -displayfd: the server takes the first free display itself, so tests
    // running side by side never race for one.
    const char *args[] = {programa.constData(), "-displayfd", "3", "-screen", "0", tamano,
                          "-nolisten", "tcp", "-noreset", nullptr};
    const int r = posix_spawn(&pid_, programa.constData(), &acciones, nullptr, const_cast<char **>(args), environ);
    posix_spawn_file_actions_destroy(&acciones);
    ::close(tubo[1]);
    if (r != 0) {
        ::close(tubo[0]);
        // -1 keeps the destructor from signalling or waiting for a process that never started.
        pid_ = -1;
        error_ = QStringLiteral("no se pudo iniciar Xvfb: %1").arg(qt_error_string(r));
        return;
    }
    pantalla_ = LeePantalla(tubo[0], 15000);
    ::close(tubo[0]);
    if (pantalla_.isEmpty()) {
        error_ = QStringLiteral("Xvfb no dio una pantalla en 15 s");
        return;
    }
    Display *d = XOpenDisplay(pantalla_.toLatin1().constData());
    if (!d) {
        error_ = QStringLiteral("no se pudo conectar con Xvfb en %1").arg(pantalla_);
        return;
    }
    int evento, error, mayor, menor;
    if (!XTestQueryExtension(d, &evento, &error, &mayor, &menor)) {
        XCloseDisplay(d);
        error_ = QStringLiteral("Xvfb sin la extensión XTEST");
        return;
    }
    // Set only once every check has passed, so funciona() is false on any earlier failure; Xvfb
    // may still be running then, and the destructor stops it because pid_ is set.
    conexion_ = d;
}

ServidorX::~ServidorX()
{
    if (conexion_)
        XCloseDisplay(Conexion(conexion_));
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    QDeadlineTimer plazo(5000);
    // Checks every 5 ms for up to 5 s; past that it sends SIGKILL and waits with blocking so the
    // process is always reaped.
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (plazo.hasExpired()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            break;
        }
        QThread::msleep(5);
    }
}

bool ServidorX::cambia(const char *tecla, bool abajo)
{
    if (!conexion_)
        return false;
    Display *d = Conexion(conexion_);
    const KeySym simbolo = XStringToKeysym(tecla);
    // An unknown name gives NoSymbol and a keysym with no key in the keymap gives keycode 0;
    // either way nothing is sent.
    const KeyCode codigo = simbolo == NoSymbol ? 0 : XKeysymToKeycode(d, simbolo);
    if (codigo == 0)
        return false;
    const bool hecho = XTestFakeKeyEvent(d, codigo, abajo ? True : False, CurrentTime);
    XSync(d, False);
    return hecho;
}

bool ServidorX::pulsa(const char *tecla) { return cambia(tecla, true); }
bool ServidorX::suelta(const char *tecla) { return cambia(tecla, false); }

bool ServidorX::fijaRepeticion(int demoraMs, int intervaloMs)
{
    if (!conexion_)
        return false;
    Display *d = Conexion(conexion_);
    // Auto-repeat is switched on first, because the rate alone makes nothing repeat while it is
    // off.
    XAutoRepeatOn(d);
    const bool hecho = XkbSetAutoRepeatRate(d, XkbUseCoreKbd, unsigned(demoraMs), unsigned(intervaloMs));
    XSync(d, False);
    return hecho;
}

bool ServidorX::mueveRaton(int x, int y)
{
    if (!conexion_)
        return false;
    Display *d = Conexion(conexion_);
    // Screen -1 moves the pointer on the current screen.
    const bool hecho = XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
    return hecho;
}

bool ServidorX::boton(int boton, bool abajo)
{
    if (!conexion_)
        return false;
    Display *d = Conexion(conexion_);
    const bool hecho = XTestFakeButtonEvent(d, unsigned(boton), abajo ? True : False, CurrentTime);
    XSync(d, False);
    return hecho;
}

// Short-circuits: a failed move sends no press, and a failed press sends no release.
bool ServidorX::clic(int x, int y) { return mueveRaton(x, y) && boton(1, true) && boton(1, false); }

QString PapelEnX() { return qEnvironmentVariable(kPapelEnX); }

void EscribeLinea(const QString &texto)
{
    // One mutex for every caller; the line is built before locking, so only the write is under it.
    static std::mutex m;
    const QByteArray l = texto.toUtf8() + '\n';
    std::lock_guard<std::mutex> lk(m);
    if (::write(1, l.constData(), size_t(l.size())) != l.size())
        std::_Exit(3);
}

bool ActivaEnX(QWidget *ventana)
{
    ventana->show();
    ventana->activateWindow();
    if (QTest::qWaitForWindowActive(ventana, 10000))
        return true;
    EscribeLinea(QStringLiteral("error: la ventana no se activó"));
    return false;
}

ProgramaEnX::ProgramaEnX(const ServidorX &servidor, const QString &papel)
{
    // The child keeps the test's environment plus DISPLAY, the xcb platform and its role, which
    // PapelEnX reads there.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), servidor.pantalla());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    entorno.insert(QString::fromLatin1(kPapelEnX), papel);
    proceso_.setProcessEnvironment(entorno);
    // A group of its own whose parent is in another: a stop signal then
    // stops it even where the test's own group is orphaned (the kernel drops
    // terminal stops there).
    proceso_.setChildProcessModifier([] { ::setpgid(0, 0); });
    proceso_.start(QCoreApplication::applicationFilePath(), {});
    // The result is not checked; a child that never started shows up as linea returning empty.
    proceso_.waitForStarted(10000);
}

ProgramaEnX::~ProgramaEnX()
{
    if (proceso_.state() == QProcess::NotRunning)
        return;
    ::kill(pid(), SIGKILL);
    proceso_.waitForFinished(10000);
}

QString ProgramaEnX::linea(int msMax)
{
    QDeadlineTimer plazo(msMax);
    for (;;) {
        // pendiente_ keeps the bytes after the last line returned, so one read that brings several
        // lines serves later calls without waiting.
        const qsizetype fin = pendiente_.indexOf('\n');
        if (fin >= 0) {
            const QString l = QString::fromUtf8(pendiente_.left(fin));
            pendiente_.remove(0, fin + 1);
            return l;
        }
        if (plazo.hasExpired())
            return QString();
        // Gives up only when the wait failed, the child has ended and nothing is left unread;
        // output written just before the exit is still collected.
        if (!proceso_.waitForReadyRead(int(std::max<qint64>(1, plazo.remainingTime())))
            && proceso_.state() == QProcess::NotRunning && proceso_.bytesAvailable() == 0)
            return QString();
        pendiente_ += proceso_.readAllStandardOutput();
    }
}

QString ProgramaEnX::hasta(const QString &prefijo, int msMax, QStringList *vistas)
{
    QDeadlineTimer plazo(msMax);
    while (!plazo.hasExpired()) {
        const QString l = linea(int(plazo.remainingTime()));
        // An empty result, whether a time-out or a line with nothing on it, is skipped and the
        // loop carries on until the deadline.
        if (l.isEmpty())
            continue;
        if (vistas)
            *vistas << l;
        if (l.startsWith(prefijo))
            return l;
    }
    return QString();
}

QStringList ProgramaEnX::lineasDurante(int ms)
{
    QStringList r;
    QDeadlineTimer plazo(ms);
    while (!plazo.hasExpired()) {
        const QString l = linea(int(plazo.remainingTime()));
        if (!l.isEmpty())
            r << l;
    }
    return r;
}

bool ProgramaEnX::esperaDetenido(int msMax)
{
    QDeadlineTimer plazo(msMax);
    do {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (f.open(QIODevice::ReadOnly)) {
            // The state follows the name, which is in brackets and may hold anything.
            const QByteArray s = f.readAll();
            const qsizetype i = s.lastIndexOf(')');
            if (i >= 0 && i + 2 < s.size() && (s.at(i + 2) == 'T' || s.at(i + 2) == 't'))
                return true;
        }
        QThread::msleep(2);
    } while (!plazo.hasExpired());
    return false;
}

// Returns only what is already buffered; nothing waits for more.
QString ProgramaEnX::errores() { return QString::fromLocal8Bit(proceso_.readAllStandardError()); }
