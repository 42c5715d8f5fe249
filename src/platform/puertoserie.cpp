#include "platform/puertoserie.h"

#include "platform/ajustes.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/causas.h"
#include "platform/cerrojo.h"
#include "platform/textos.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <mutex>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// ---- descriptors a signal handler may reach --------------------------------------

// Each slot holds a descriptor + 1; 0 is a free slot. Plain atomics, no lock:
// the signal handler reads them.
constexpr int kRanuras = 32;
std::atomic<int> ranuras[kRanuras];

void anotaDescriptor(int fd)
{
    for (auto &r : ranuras) {
        int libre = 0;
        if (r.compare_exchange_strong(libre, fd + 1))
            return;
    }
}

void olvidaDescriptor(int fd)
{
    for (auto &r : ranuras) {
        int esperado = fd + 1;
        if (r.compare_exchange_strong(esperado, 0))
            return;
    }
}

// Signals that end the program. The first three ask it to end; the others
// are a crash (a failed check of Qt aborts, a bad pointer, a bad instruction),
// after which nothing of the program can be trusted but a system call on a
// saved descriptor.
constexpr int kSenales[] = {SIGTERM, SIGINT, SIGHUP, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kNumSenales = int(sizeof kSenales / sizeof kSenales[0]);
struct sigaction anteriores[kNumSenales];

bool esFallo(int senal) { return senal != SIGTERM && senal != SIGINT && senal != SIGHUP; }

void alRecibirSenal(int senal, siginfo_t *info, void *contexto)
{
    SueltaLineasDeTodosLosPuertos();
    for (int i = 0; i < kNumSenales; ++i) {
        if (kSenales[i] != senal)
            continue;
        const struct sigaction &a = anteriores[i];
        bool atendida = false;
        if ((a.sa_flags & SA_SIGINFO) && a.sa_sigaction) {
            a.sa_sigaction(senal, info, contexto);
            atendida = true;
        } else if (!(a.sa_flags & SA_SIGINFO) && a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN) {
            a.sa_handler(senal);
            atendida = true;
        }
        // A handler of the program's own may decide that a request to end is
        // no end. After a crash there is no going on: returning would run the
        // failing instruction again, or return into a program that aborted.
        if (atendida && !esFallo(senal))
            return;
    }
    // The program ends as the signal would have ended it, exit status (and
    // core dump) included.
    ::signal(senal, SIG_DFL);
    ::raise(senal);
}

// Ctrl+Z in the terminal, or a read or write of a terminal the program does not
// own: the program stops, for as long as nobody continues it. The lines go
// down first; then the stop is the signal's own default one.
constexpr int kSenalesDeParada[] = {SIGTSTP, SIGTTIN, SIGTTOU};
std::atomic<int> suspensiones{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The program is ending: no line goes up any more.
std::atomic<bool> finPedido{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void alSuspender(int senal)
{
    const int numeroError = errno;
    // Counted before the drop: the keying thread looks at the count before
    // each key-down, and one that looks once the lines are down must find it
    // changed, or it would raise again the line just dropped.
    suspensiones.fetch_add(1);
    SueltaLineasDeTodosLosPuertos();
    struct sigaction propia {}, porDefecto {};
    porDefecto.sa_handler = SIG_DFL;
    sigemptyset(&porDefecto.sa_mask);
    ::sigaction(senal, &porDefecto, &propia);
    sigset_t esta, antes;
    sigemptyset(&esta);
    sigaddset(&esta, senal);
    ::pthread_sigmask(SIG_UNBLOCK, &esta, &antes);
    // Stops here; SIGCONT goes on from here.
    ::raise(senal);
    ::pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    ::sigaction(senal, &propia, nullptr);
    errno = numeroError;
}

// The program goes on after a stop, whichever signal stopped it (SIGSTOP
// cannot be caught): what the window system queued meanwhile is told apart by
// when the continue came.
std::atomic<int> continuaciones{0};
std::atomic<qint64> continuadoNs{0};
static_assert(std::atomic<qint64>::is_always_lock_free);

qint64 monotonoNs()
{
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void alContinuar(int)
{
    const int numeroError = errno;
    // The time before the count: whoever sees the count sees its time.
    continuadoNs.store(monotonoNs());
    continuaciones.fetch_add(1);
    errno = numeroError;
}

// At every real open: a signal that ends the program drops the lines first.
// A handler found in place (the program's own) still runs after the drop; a
// signal the program ignores does not end it and is left alone.
void instalaManejadores()
{
    static std::once_flag una;
    std::call_once(una, [] { std::atexit(SueltaLineasDeTodosLosPuertos); });
    for (int i = 0; i < kNumSenales; ++i) {
        struct sigaction actual {};
        if (::sigaction(kSenales[i], nullptr, &actual) != 0 || actual.sa_handler == SIG_IGN
            || ((actual.sa_flags & SA_SIGINFO) && actual.sa_sigaction == alRecibirSenal))
            continue;
        anteriores[i] = actual;
        struct sigaction nueva {};
        nueva.sa_sigaction = alRecibirSenal;
        nueva.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&nueva.sa_mask);
        ::sigaction(kSenales[i], &nueva, nullptr);
    }
    // Stopping: only where the stop is the default (a program that handles or
    // ignores these signals has its own reasons).
    const auto enLugarDelDefecto = [](int senal, void (*manejador)(int)) {
        struct sigaction actual {};
        if (::sigaction(senal, nullptr, &actual) != 0 || (actual.sa_flags & SA_SIGINFO)
            || actual.sa_handler != SIG_DFL)
            return;
        struct sigaction nueva {};
        nueva.sa_handler = manejador;
        nueva.sa_flags = SA_RESTART;
        sigemptyset(&nueva.sa_mask);
        ::sigaction(senal, &nueva, nullptr);
    };
    for (int senal : kSenalesDeParada)
        enLugarDelDefecto(senal, alSuspender);
    // The continue itself still happens; the handler only notes it.
    enLugarDelDefecto(SIGCONT, alContinuar);
}

// ---- one descriptor per device --------------------------------------------------------

// Two port objects on one device (push-to-talk on RTS and the key on DTR of
// one adapter) share its descriptor: the second open would raise both lines
// again under the first one's feet.
struct Compartido {
    int fd = -1;
    int usos = 0;
    int cerrojo = -1;  // the device's lock, held while the device is open
};
std::mutex mDispositivos;
QHash<QString, Compartido> dispositivos;

// The same device under two names (a link in /dev/serial/by-id) is one device.
// `numeros` gets a character device's numbers, and stays empty for anything
// else: only those numbers may name a lock file, never the text of a name.
QString claveDe(const QByteArray &ruta, std::optional<dev_t> *numeros = nullptr)
{
    struct stat st {};
    if (::stat(ruta.constData(), &st) == 0 && S_ISCHR(st.st_mode)) {
        if (numeros)
            *numeros = st.st_rdev;
        return QStringLiteral("c%1").arg(quint64(st.st_rdev));
    }
    if (numeros)
        numeros->reset();
    // Not a lock's name, only this run's key: a leading blank keeps it apart
    // from every device's key.
    return QLatin1Char(' ') + QString::fromLocal8Bit(ruta);
}

// In Spanish alone, with what to do: the system's words for these name a
// file, not a port, and are English.
QString causaDeApertura(int numero, const QString &dispositivo)
{
    switch (numero) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("no existe el puerto %1 en este equipo").arg(dispositivo);
    // The cause alone: what to do about it is ConsejoPuertoCerrado's, which
    // the boxes show on a line of its own.
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para usar el puerto %1").arg(dispositivo);
    case EBUSY:
        // The program's own runs are told apart by their lock before the
        // open: this is another program, which asked for the port alone.
        return QStringLiteral("otro programa tiene el puerto %1 abierto para su uso exclusivo").arg(dispositivo);
    default:
        return CausaEnCastellano(numero);
    }
}

FalloPuerto falloDeApertura(int numero)
{
    switch (numero) {
    case EACCES:
    case EPERM:
        return FalloPuerto::SinPermiso;
    case EBUSY:
        return FalloPuerto::EnUso;
    default:
        return FalloPuerto::NoExiste;
    }
}

// The far end of a pseudo-terminal (socat, ser2net, a virtual port pair):
// it has no modem lines to key, and its exclusive mark outlives a program
// killed outright, for the master side keeps the terminal alive. Such a
// device is not asked to be the program's alone.
bool esPseudoTerminal(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned mayor = major(st.st_rdev);
    // Unix 98 slaves (/dev/pts/N), and the old BSD-style /dev/ttyp0 ones.
    return (mayor >= 136 && mayor <= 143) || mayor == 3;
}

// ---- one program per device ---------------------------------------------------------

// Another run of the program (on this folder or another) may be keying a
// device: opening it at all would raise its lines, and dropping them would cut
// the element under way. Each device a program holds carries a lock, a file
// named after the device in the machine's lock folder, taken before the open
// and held until the close; the system lets it go when the holder dies, so
// a free lock on a device named in puertos_en_uso.cfg means a run that ended
// without closing it.
QString carpetaCerrojos()
{
    static const QString carpeta = [] {
        for (const char *c : {"/run/lock", "/var/lock"})
            if (::access(c, W_OK | X_OK) == 0)
                return QString::fromLatin1(c);
        return QDir::tempPath();
    }();
    return carpeta;
}

// The lock of the device with these numbers (see claveDe): see TomaCerrojo. A
// device without a lock to take (no such device, a lock folder the program
// cannot write) is opened unguarded.
int tomaCerrojo(const std::optional<dev_t> &numeros)
{
    if (!numeros)
        return kSinCerrojo;
    return TomaCerrojo(carpetaCerrojos() + QStringLiteral("/quenarix-vantelo-c%1.lock").arg(quint64(*numeros)),
                       false, true);
}

FabricaLineas &fabrica();

// Whether another running program holds the device. Lines that stand in for
// devices (a factory of other lines) take no locks.
bool enUsoPorOtro(const QString &dispositivo)
{
    if (fabrica())
        return false;
    std::optional<dev_t> numeros;
    const QString clave = claveDe(QFile::encodeName(dispositivo), &numeros);
    {
        std::lock_guard<std::mutex> lk(mDispositivos);
        if (dispositivos.contains(clave))
            return false;  // this program's own
    }
    const int c = tomaCerrojo(numeros);
    if (c >= 0)
        ::close(c);
    return c == kCerrojoAjeno;
}

class LineaReal : public LineaSerie {
public:
    ~LineaReal() override { cierra(); }

    bool abre(const QString &dispositivo, QString *error) override
    {
        cierra();
        const QByteArray ruta = QFile::encodeName(dispositivo);
        std::optional<dev_t> numeros;
        const QString clave = claveDe(ruta, &numeros);
        instalaManejadores();
        std::lock_guard<std::mutex> lk(mDispositivos);
        auto it = dispositivos.find(clave);
        if (it != dispositivos.end()) {
            ++it->usos;
            fd_ = it->fd;
            clave_ = clave;
            compartida_ = true;
            return true;
        }
        const int cerrojo = tomaCerrojo(numeros);
        if (cerrojo == kCerrojoAjeno) {
            fallo_ = FalloPuerto::EnUso;
            if (error)
                *error = QStringLiteral("el puerto %1 está en uso por otro programa Quenarix Vantelo que sigue "
                                        "abierto")
                             .arg(dispositivo);
            return false;
        }
        const auto sueltaCerrojo = [cerrojo] {
            if (cerrojo >= 0)
                ::close(cerrojo);
        };
        // The kernel raises DTR and RTS on every open of a tty: they go down
        // with the very next system call, before anything else is asked.
        const int bits = TIOCM_DTR | TIOCM_RTS;
        const int fd = ::open(ruta.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::ioctl(fd, TIOCMBIC, &bits);
        const int numero = errno;
        if (fd < 0) {
            sueltaCerrojo();
            fallo_ = falloDeApertura(numero);
            if (error)
                *error = causaDeApertura(numero, dispositivo);
            return false;
        }
        if (!::isatty(fd)) {
            ::close(fd);
            sueltaCerrojo();
            fallo_ = FalloPuerto::NoExiste;
            if (error)
                *error = QStringLiteral("%1 no es un puerto serie").arg(dispositivo);
            return false;
        }
        // Other programs that honour it (most serial programs, for a user
        // without administrator rights) are then refused the device.
        if (!esPseudoTerminal(fd))
            ::ioctl(fd, TIOCEXCL);
        anotaDescriptor(fd);
        dispositivos.insert(clave, Compartido{fd, 1, cerrojo});
        fd_ = fd;
        clave_ = clave;
        compartida_ = false;
        return true;
    }

    void cierra() override
    {
        if (fd_ < 0)
            return;
        std::lock_guard<std::mutex> lk(mDispositivos);
        auto it = dispositivos.find(clave_);
        if (it != dispositivos.end() && --it->usos <= 0) {
            olvidaDescriptor(fd_);
            // With the port's hang-up-on-close setting the kernel drops the
            // lines here too; they are dropped anyway in case it is off.
            const int bits = TIOCM_DTR | TIOCM_RTS;
            ::ioctl(fd_, TIOCMBIC, &bits);
            ::ioctl(fd_, TIOCNXCL);
            const int cerrojo = it->cerrojo;
            dispositivos.erase(it);
            ::close(fd_);
            // Let go only once the device is closed.
            if (cerrojo >= 0)
                ::close(cerrojo);
        }
        fd_ = -1;
        clave_.clear();
        perdida_ = 0;
    }

    bool abierta() const override { return fd_ >= 0; }
    bool fijaDTR(bool e) override { return fija(TIOCM_DTR, e); }
    bool fijaRTS(bool e) override { return fija(TIOCM_RTS, e); }
    bool desaparecida() const override { return perdida_ != 0; }
    bool compartida() const override { return compartida_; }
    FalloPuerto fallo() const override { return fallo_; }
    QString causaDesaparicion() const override
    {
        if (!perdida_)
            return QString();
        return QStringLiteral("el dispositivo dejó de responder: se desconectó o se apagó");
    }

private:
    bool fija(int bit, bool encendida)
    {
        if (fd_ < 0)
            return false;
        if (::ioctl(fd_, encendida ? TIOCMBIS : TIOCMBIC, &bit) == 0)
            return true;
        // A device without modem lines (a pseudo-terminal) refuses the change
        // and is still there; a hung-up or removed one answers these.
        const int numero = errno;
        if (numero == EIO || numero == ENXIO || numero == ENODEV)
            perdida_ = numero;
        return false;
    }

    int fd_ = -1;
    QString clave_;
    int perdida_ = 0;
    bool compartida_ = false;
    FalloPuerto fallo_ = FalloPuerto::Ninguno;
};

FabricaLineas &fabrica()
{
    static FabricaLineas f;
    return f;
}

std::unique_ptr<LineaSerie> nuevaLinea() { return fabrica() ? fabrica()() : std::make_unique<LineaReal>(); }

// ---- the devices open now, kept on disk ------------------------------------------------

// A program killed outright (SIGKILL, the machine's power) drops nothing: the
// next start must know every device that was open, whoever opened it and
// however lately, so the file is rewritten the moment a device opens or closes.
// The file may also name devices of a killed run not mended yet, and those of
// another program running on the folder: each rewrite keeps what it finds
// there and only adds or takes away this program's own.
struct EnUso {
    std::mutex m;
    QMap<QString, int> usos;  // device -> port objects of this run that hold it
};
EnUso &enUso()
{
    static auto *e = new EnUso;  // never destroyed: ports close during the program's exit
    return *e;
}

QString archivoEnUso() { return RutaPrograma(QString::fromLatin1(kArchivoPuertosEnUso)); }

// Our writer puts a few short device names in the file; more than this is
// not its work, and reading it whole could hold the start for minutes.
constexpr qint64 kMaxBytesEnUso = 8192;

// The start-up trace file, which each start empties: what the start did with
// the file is said there, on a line of its own.
void anotaEnTraza(const QString &texto)
{
    QFile f(RutaPrograma(QStringLiteral("debug.txt")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(AAnsi(Acota(texto, 300)) + "\r\n");
}

// What our writer writes: text (UTF-8, the system's encoding of file names)
// with no control character but the line ends.
bool esTextoDeNombres(const QByteArray &contenido)
{
    for (char c : contenido)
        if ((uchar(c) < 0x20 && c != '\r' && c != '\n') || c == 0x7f)
            return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(contenido);
    return !utf8.hasError() && !texto.contains(QChar::ReplacementCharacter);
}

// The device names the file holds. A file that our writer cannot have left (too
// long, not text, not a plain file) names nothing: it is set aside, renamed
// beside itself, and the trace says so.
QSet<QString> leeEnUso(const QString &archivo)
{
    QSet<QString> r;
    const QByteArray ruta = QFile::encodeName(archivo);
    // Not a FIFO's wait, not a link's target.
    const int fd = ::open(ruta.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return r;
    QByteArray contenido;
    bool sano = fd >= 0;
    struct stat st {};
    if (sano)
        sano = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxBytesEnUso;
    if (sano) {
        contenido.resize(kMaxBytesEnUso + 1);
        qsizetype leidos = 0;
        for (;;) {
            const ssize_t n = ::read(fd, contenido.data() + leidos, size_t(contenido.size() - leidos));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                sano = false;
            if (n <= 0)
                break;
            leidos += n;
            if (leidos == contenido.size())
                break;
        }
        contenido.truncate(leidos);
        sano = sano && leidos <= kMaxBytesEnUso && esTextoDeNombres(contenido);
    }
    if (fd >= 0)
        ::close(fd);
    if (!sano) {
        const QString aparte = archivo + QStringLiteral(".dañado");
        const bool apartado = ::rename(ruta.constData(), QFile::encodeName(aparte).constData()) == 0;
        anotaEnTraza(QStringLiteral("%1 dañado (más de %2 bytes, o no es texto): no se tocó ningún puerto de los "
                                    "que nombra; %3")
                         .arg(QString::fromLatin1(kArchivoPuertosEnUso))
                         .arg(kMaxBytesEnUso)
                         .arg(apartado ? QStringLiteral("se lo apartó como ") + QFileInfo(aparte).fileName()
                                       : QStringLiteral("no se lo pudo apartar")));
        return r;
    }
    for (QByteArray linea : contenido.split('\n')) {
        linea = linea.trimmed();
        if (!linea.isEmpty())
            r.insert(QFile::decodeName(linea));
    }
    return r;
}

// Under the lock. Whole or nothing; a file that cannot be written leaves the
// last one. Two programs rewriting at once take turns.
void guardaEnUso(EnUso &e, const QSet<QString> &quitar = {})
{
    const QString archivo = archivoEnUso();
    const int cerrojo = TomaCerrojo(carpetaCerrojos() + QStringLiteral("/quenarix-vantelo-en-uso.lock"), true, true);
    QSet<QString> todos = leeEnUso(archivo) - quitar;
    for (auto it = e.usos.cbegin(); it != e.usos.cend(); ++it)
        todos.insert(it.key());
    if (todos.isEmpty()) {
        QFile::remove(archivo);
    } else {
        QStringList lista(todos.cbegin(), todos.cend());
        lista.sort();
        QByteArray contenido;
        for (const QString &d : std::as_const(lista))
            contenido += QFile::encodeName(d) + "\r\n";
        EscribeArchivoSeguro(archivo, contenido);
    }
    if (cerrojo >= 0)
        ::close(cerrojo);
}

void anotaEnUso(const QString &dispositivo)
{
    EnUso &e = enUso();
    std::lock_guard<std::mutex> lk(e.m);
    if (++e.usos[dispositivo] == 1)
        guardaEnUso(e);
}

void quitaDeUso(const QString &dispositivo)
{
    EnUso &e = enUso();
    std::lock_guard<std::mutex> lk(e.m);
    auto it = e.usos.find(dispositivo);
    if (it == e.usos.end() || --*it > 0)
        return;
    e.usos.erase(it);
    guardaEnUso(e, {dispositivo});
}

} // namespace

void SueltaLineasDePuertosQueQuedaronAbiertos()
{
    EnUso &e = enUso();
    QStringList lista;
    {
        std::lock_guard<std::mutex> lk(e.m);
        for (const QString &d : leeEnUso(archivoEnUso()))
            if (!e.usos.contains(d))
                lista << d;
        lista.sort();
    }
    // Only a port of the program can have been left open by it: a name no
    // COM port has now is left alone, whatever it names.
    QSet<QString> propios;
    for (int n = 1; n <= kUltimoPuertoCom; ++n)
        propios.insert(DispositivoDeCom(n));
    QSet<QString> arreglados;
    int ajenos = 0;
    for (const QString &d : std::as_const(lista)) {
        arreglados.insert(d);
        if (!propios.contains(d)) {
            // The trace stays short however many the file names.
            if (++ajenos <= kUltimoPuertoCom)
                anotaEnTraza(QStringLiteral("%1: no se tocó %2, que ningún puerto COM nombra")
                                 .arg(QString::fromLatin1(kArchivoPuertosEnUso), d));
            continue;
        }
        // A device that is gone now has no line to drop. Lines that stand in
        // for devices are their factory's business.
        if (!fabrica() && !EsTerminalSinAbrirlo(d)) {
            if (QFileInfo::exists(d))
                anotaEnTraza(QStringLiteral("%1: no se tocó %2, que no es un puerto serie")
                                 .arg(QString::fromLatin1(kArchivoPuertosEnUso), d));
            continue;
        }
        std::unique_ptr<LineaSerie> l = nuevaLinea();
        QString error;
        // One another running program holds is its business: the open
        // refuses it, and it stays named for when that program is killed. One
        // this program holds under another name is its holder's business.
        if (!l->abre(d, &error)) {
            if (enUsoPorOtro(d))
                arreglados.remove(d);
            continue;
        }
        if (!l->compartida()) {
            l->fijaDTR(false);
            l->fijaRTS(false);
        }
        l->cierra();
    }
    if (ajenos > kUltimoPuertoCom)
        anotaEnTraza(QStringLiteral("%1: no se tocaron otros %2 nombres que ningún puerto COM nombra")
                         .arg(QString::fromLatin1(kArchivoPuertosEnUso))
                         .arg(ajenos - kUltimoPuertoCom));
    std::lock_guard<std::mutex> lk(e.m);
    guardaEnUso(e, arreglados);
}

bool EsTerminalSinAbrirlo(const QString &dispositivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(dispositivo).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned mayor = major(st.st_rdev), menor = minor(st.st_rdev);
    // /dev/tty, /dev/console and /dev/ptmx stand for another terminal (an
    // open of ptmx makes a new one); tty0 to tty63 are the virtual consoles.
    if (mayor == 5 || (mayor == 4 && menor < 64))
        return false;
    // Pseudo-terminal slaves (Unix 98 and BSD-style): the system lists them
    // nowhere else.
    if ((mayor >= 136 && mayor <= 143) || mayor == 3)
        return true;
    char enlace[PATH_MAX];
    const QByteArray clase = QByteArrayLiteral("/sys/dev/char/") + QByteArray::number(mayor) + ':'
                             + QByteArray::number(menor) + "/subsystem";
    const ssize_t n = ::readlink(clase.constData(), enlace, sizeof enlace - 1);
    if (n > 0)
        return QByteArray(enlace, int(n)).endsWith("/tty");
    struct stat sys {};
    if (::stat("/sys/dev/char", &sys) == 0)
        return false;  // listed nowhere: no terminal
    // Without the system's list (no /sys): the serial ports' own numbers,
    // the 8250 UARTs, USB adapters and modems, and the boards' UARTs.
    return mayor == 4 || mayor == 188 || mayor == 166 || mayor == 204;
}

void SueltaLineasDeTodosLosPuertos()
{
    const int bits = TIOCM_DTR | TIOCM_RTS;
    for (auto &r : ranuras) {
        const int v = r.load();
        if (v > 0)
            ::ioctl(v - 1, TIOCMBIC, &bits);
    }
}

void FijaFabricaLineas(FabricaLineas f) { fabrica() = std::move(f); }

int SuspensionesDelPrograma() { return suspensiones.load(); }
int ContinuacionesDelPrograma() { return continuaciones.load(); }
qint64 NsDesdeLaUltimaContinuacion() { return monotonoNs() - continuadoNs.load(); }

void SueltaLineasParaTerminar()
{
    // Before the drop, as for a stop: a raise that looks after the drop finds
    // the end asked for.
    finPedido.store(true);
    suspensiones.fetch_add(1);
    SueltaLineasDeTodosLosPuertos();
}

QString ConsejoPuertoCerrado(FalloPuerto fallo)
{
    switch (fallo) {
    case FalloPuerto::EnUso:
        return QStringLiteral("Cierre el otro programa que lo usa y elíjalo de nuevo en la lista de puertos.");
    case FalloPuerto::SinPermiso: {
        const passwd *pw = ::getpwuid(::geteuid());
        const QString usuario = pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("USUARIO");
        return QStringLiteral("Pida que su usuario sea miembro del grupo dialout (sudo usermod -aG dialout %1), "
                              "vuelva a iniciar la sesión y elíjalo de nuevo en la lista de puertos.")
            .arg(usuario);
    }
    default:
        return QStringLiteral("Elíjalo de nuevo en la lista de puertos cuando esté conectado.");
    }
}

QString DispositivoDeCom(int n)
{
    const QString d = AjustePlataforma(QStringLiteral("Puertos/COM%1").arg(n));
    if (!d.isEmpty())
        return d;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

PuertoSerie::PuertoSerie() = default;
PuertoSerie::~PuertoSerie() { cierra(); }

bool PuertoSerie::abre(QString *error)
{
    if (commPort_ < 1) {
        cierra();
        fallo_ = FalloPuerto::NoExiste;
        if (error)
            *error = QStringLiteral("Número de puerto no válido");
        return false;
    }
    const QString d = DispositivoDeCom(commPort_);
    if (abierto() && d == dispositivo_)
        return true;
    cierra();
    linea_ = nuevaLinea();
    if (!linea_->abre(d, error)) {
        fallo_ = linea_->fallo();
        linea_.reset();
        return false;
    }
    fallo_ = FalloPuerto::Ninguno;
    dispositivo_ = d;
    anotaEnUso(d);
    // A real line has dropped them already; any line is told here as well,
    // unless the device was open before (a call may be keyed on it).
    if (!linea_->compartida()) {
        linea_->fijaDTR(false);
        linea_->fijaRTS(false);
    }
    return true;
}

void PuertoSerie::cierra()
{
    if (linea_) {
        linea_->cierra();
        linea_.reset();
        quitaDeUso(dispositivo_);
    }
    dispositivo_.clear();
}

bool PuertoSerie::abierto() const { return linea_ && linea_->abierta(); }
bool PuertoSerie::fijaDTR(bool e) { return abierto() && !(e && finPedido.load()) && linea_->fijaDTR(e); }
bool PuertoSerie::fijaRTS(bool e) { return abierto() && !(e && finPedido.load()) && linea_->fijaRTS(e); }
bool PuertoSerie::desaparecido() const { return linea_ && linea_->desaparecida(); }
QString PuertoSerie::causaDesaparicion() const { return linea_ ? linea_->causaDesaparicion() : QString(); }
