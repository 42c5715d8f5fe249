#include "platform/reproductor.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>

#include "platform/mensajes.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <csignal>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Qt's GStreamer player builds its pipeline from these elements and does not
// check that it got them: with one missing (a machine without the GStreamer
// plug-in packages) it ends the program at the first file. They are looked
// for first, through GStreamer itself, loaded at run time.
QString FaltaMotorDeAudio()
{
    static const QString causa = []() -> QString {
        const QByteArray motor = qgetenv("QT_MEDIA_BACKEND");
        if (!motor.isEmpty() && motor != "gstreamer")
            return QString();
        // On a line of its own: a message box shows only so much of one line,
        // and what to do is the part that must not be lost.
        const QString instalar = QStringLiteral("\nInstale los paquetes gstreamer1.0-plugins-base y "
                                                "gstreamer1.0-plugins-good (scripts/instala.sh).");
        void *gst = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!gst)
            return QStringLiteral("No se puede reproducir audio: no se encuentra la biblioteca GStreamer.") + instalar;
        using Inicia = int (*)(int *, char ***, void **);
        using Busca = void *(*)(const char *);
        using Suelta = void (*)(void *);
        const auto inicia = reinterpret_cast<Inicia>(dlsym(gst, "gst_init_check"));
        const auto busca = reinterpret_cast<Busca>(dlsym(gst, "gst_element_factory_find"));
        const auto suelta = reinterpret_cast<Suelta>(dlsym(gst, "gst_object_unref"));
        void *error = nullptr;
        if (!inicia || !busca || !suelta || !inicia(nullptr, nullptr, &error))
            return QStringLiteral("No se puede reproducir audio: GStreamer no pudo iniciarse.") + instalar;
        QStringList faltan;
        for (const char *elemento : {"uridecodebin", "input-selector", "queue", "audioconvert", "audioresample",
                                     "volume", "autoaudiosink", "videoconvert", "videoscale", "identity",
                                     "fakesink", "capsfilter"}) {
            if (void *f = busca(elemento))
                suelta(f);
            else
                faltan << QString::fromLatin1(elemento);
        }
        if (faltan.isEmpty())
            return QString();
        return QStringLiteral("No se puede reproducir audio: a GStreamer le faltan los complementos ")
               + faltan.join(QStringLiteral(", ")) + QLatin1Char('.') + instalar;
    }();
    return causa;
}

// Qt reports a file it cannot decode in the media framework's English words;
// the operator is told in Spanish what is wrong with the file.
QString CausaDeFallo(QMediaPlayer::Error error, bool sonaba)
{
    if (sonaba)
        return QStringLiteral("la reproducción se interrumpió");
    switch (error) {
    case QMediaPlayer::AccessDeniedError:
        return QStringLiteral("no hay permiso para leer el archivo");
    default:
        return QStringLiteral("no es un archivo de audio que se pueda reproducir, o está dañado");
    }
}

class ReproductorReal : public Reproductor {
public:
    explicit ReproductorReal(QObject *padre) : Reproductor(padre)
    {
        tic_.setInterval(100);
        connect(&tic_, &QTimer::timeout, this, [this] {
            revisa();
            vigila();
            if (estadoReproduccion_ != Acabada)
                emit estado();
        });
    }
    bool abre(const QString &archivo) override
    {
        terminaLectura();
        error_.clear();
        errorMostrado_ = false;
        // Said every time: the operator asked for a call that will not go out.
        if (const QString falta = FaltaMotorDeAudio(); !falta.isEmpty()) {
            error_ = falta;
            errorMostrado_ = true;
            MsgBox(falta, Botones::Ok, Icono::Exclamacion);
            return false;
        }
        // Played from memory: a share that stops answering can then hold
        // neither the sound nor the player's stop. The file comes while the
        // window goes on; a slow share is waited for as long as it delivers.
        auto lectura = std::make_unique<LecturaDeAudio>(this);
        if (!lectura->inicia(archivo, &error_))
            return false;
        lectura->alTardar = [this] {
            avisada_ = true;
            emit leyendoArchivo(true);
        };
        lectura->alAvanzar = [this](int porcentaje) { emit porcionLeida(porcentaje); };
        lectura->alTerminar = [this](std::unique_ptr<AudioEnMemoria> audio, const QString &causa) {
            leida(std::move(audio), causa);
        };
        lectura_ = std::move(lectura);
        return true;
    }
    void reproduce() override
    {
        if (lectura_) {
            estadoReproduccion_ = Leyendo;  // it sounds once the file is whole in memory
            return;
        }
        if (!jugador_)
            return;
        // The sound starts in revisa(), once the file is known to play.
        estadoReproduccion_ = Pedida;
        pedida_.start();
        cargadoSinAudio_.invalidate();
        tic_.start();
        revisa();
    }
    void detiene() override
    {
        tic_.stop();
        // A read under way ends here, its reader with it: nothing of it plays.
        terminaLectura();
        // A player whose sound stopped coming may be stuck in its own
        // reading, and its stop would wait for it: it is given up instead.
        if ((estadoReproduccion_ == Suena && sinAvanceMs() >= kSospechaMs)
            || (estadoReproduccion_ == Pedida && pedida_.hasExpired(kSospechaPedidaMs)))
            abandona();
        estadoReproduccion_ = Sin;
        if (jugador_)
            jugador_->stop();
    }
    void cierra() override
    {
        detiene();
        if (jugador_)
            jugador_->setSource(QUrl());
        audio_.reset();
    }
    bool leyendo() const override { return lectura_ != nullptr; }
    qint64 longitudMs() const override { return jugador_ ? jugador_->duration() : 0; }
    qint64 posicionMs() const override { return jugador_ ? jugador_->position() : 0; }
    bool reproduciendo() const override
    {
        return jugador_ && jugador_->playbackState() == QMediaPlayer::PlayingState;
    }

private:
    // Where a playback asked for stands. The player is told to play only
    // once the media framework has loaded the file and found its sound (a
    // length above 0, or an audio track), and only after `listo` has been
    // answered: push-to-talk then comes up
    // before the first sound. A file it cannot decode, or one with no sound
    // in it, ends before that and only fails.
    enum EstadoReproduccion { Sin, Leyendo, Pedida, Suena, Acabada };

    void terminaLectura()
    {
        if (!lectura_)
            return;
        // Its reader is ended as it goes.
        lectura_.reset();
        if (avisada_) {
            avisada_ = false;
            emit leyendoArchivo(false);
        }
    }
    // The file is whole in memory, or refused.
    void leida(std::unique_ptr<AudioEnMemoria> audio, const QString &causa)
    {
        const bool pedida = estadoReproduccion_ == Leyendo;
        // The reading is over: it goes (later, being what calls this).
        lectura_.release()->deleteLater();
        if (avisada_) {
            avisada_ = false;
            emit leyendoArchivo(false);
        }
        if (!audio) {
            estadoReproduccion_ = Sin;
            error_ = causa;
            if (pedida)
                falla(causa);
            return;
        }
        asegura();
        jugador_->setSource(QUrl());
        audio_ = std::move(audio);
        jugador_->setSource(QUrl::fromLocalFile(audio_->ruta()));
        if (jugador_->error() != QMediaPlayer::NoError) {
            estadoReproduccion_ = Sin;
            error_ = CausaDeFallo(jugador_->error(), false);
            if (pedida)
                falla(error_);
            return;
        }
        estadoReproduccion_ = Sin;
        if (pedida)
            reproduce();
    }

    void revisa()
    {
        if (estadoReproduccion_ != Pedida || !jugador_)
            return;
        const QMediaPlayer::MediaStatus s = jugador_->mediaStatus();
        const bool cargado = s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferingMedia
                             || s == QMediaPlayer::BufferedMedia;
        if (!cargado)
            return;
        // A WAV's length is known once loaded; a compressed file's (an MP3's)
        // often only once it plays, so an audio track is enough: a WAV with
        // no samples was refused on opening. A file with neither is given a
        // moment for its track to show, then refused.
        if (jugador_->duration() <= 0 && !jugador_->hasAudio()) {
            if (!cargadoSinAudio_.isValid())
                cargadoSinAudio_.start();
            if (!cargadoSinAudio_.hasExpired(kEsperaAudioMs))
                return;
            falla(QStringLiteral("el archivo no tiene sonido"));
            return;
        }
        estadoReproduccion_ = Suena;
        ultimaPosicion_ = -1;
        avance_.start();
        emit listo();
        // A receiver may have stopped or closed the player meanwhile.
        if (estadoReproduccion_ == Suena && jugador_)
            jugador_->play();
    }
    qint64 sinAvanceMs() const { return avance_.isValid() ? avance_.elapsed() : 0; }
    // While the call sounds its position must move: a player that stopped
    // getting sound (stuck in its reading, a pipeline that stalled) would
    // otherwise hold the transmitter keyed over silence.
    void vigila()
    {
        // Nothing is keyed before the sound, but a player that never gets
        // ready is given up all the same: its stop could wait for it.
        if (estadoReproduccion_ == Pedida && jugador_ && pedida_.hasExpired(kSinPrepararMs)) {
            abandona();
            falla(QStringLiteral("el reproductor no pudo prepararlo"));
            return;
        }
        if (estadoReproduccion_ != Suena || !jugador_)
            return;
        const qint64 p = jugador_->position();
        if (p != ultimaPosicion_) {
            ultimaPosicion_ = p;
            avance_.start();
            return;
        }
        if (sinAvanceMs() < kSinAvanceMs)
            return;
        abandona();
        falla(QStringLiteral("el sonido se detuvo antes del final del archivo"));
    }
    // The player is left as it stands, never stopped nor destroyed (either
    // would wait for its reading); the next call gets a new one.
    void abandona()
    {
        if (!jugador_)
            return;
        jugador_->disconnect(this);
        jugador_->setParent(nullptr);
        salida_->setParent(nullptr);
        jugador_ = nullptr;
        salida_ = nullptr;
        // It opened the memory by name: ours can go.
        audio_.reset();
    }
    void falla(const QString &causa)
    {
        tic_.stop();
        error_ = causa;
        estadoReproduccion_ = Acabada;
        emit fallo(causa);
    }
    void asegura()
    {
        if (jugador_)
            return;
        jugador_ = new QMediaPlayer(this);
        salida_ = new QAudioOutput(this);
        jugador_->setAudioOutput(salida_);
        connect(jugador_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia) {
                if (estadoReproduccion_ == Suena) {
                    tic_.stop();
                    estadoReproduccion_ = Acabada;
                    emit terminado();
                } else if (estadoReproduccion_ == Pedida) {
                    // Played to its end without a length: a header with no sound after it.
                    falla(QStringLiteral("el archivo no tiene sonido"));
                }
            } else if (s == QMediaPlayer::InvalidMedia) {
                if (estadoReproduccion_ == Pedida || estadoReproduccion_ == Suena)
                    falla(CausaDeFallo(jugador_->error(), estadoReproduccion_ == Suena));
            } else {
                revisa();
            }
        });
        connect(jugador_, &QMediaPlayer::playbackStateChanged, this, [this] { revisa(); });
        connect(jugador_, &QMediaPlayer::durationChanged, this, [this] { revisa(); });
        connect(jugador_, &QMediaPlayer::hasAudioChanged, this, [this] { revisa(); });
        // One failure is reported once, however many errors the framework
        // raises for it.
        connect(jugador_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e, const QString &) {
            if (estadoReproduccion_ == Pedida || estadoReproduccion_ == Suena)
                falla(CausaDeFallo(e, estadoReproduccion_ == Suena));
        });
    }
    // How long a loaded file may go without an audio track before it is refused.
    static constexpr qint64 kEsperaAudioMs = 2000;
    // How long a sounding call's position may stand still before the call is
    // given up (the line then drops), and before a stop no longer trusts it.
    static constexpr qint64 kSinAvanceMs = 1500, kSospechaMs = 300;
    // How long a call may take to get ready to sound, and before a stop no
    // longer trusts it; a compressed file read from memory takes a fraction.
    static constexpr qint64 kSinPrepararMs = 5000, kSospechaPedidaMs = 2000;
    QElapsedTimer pedida_;
    QElapsedTimer avance_;
    qint64 ultimaPosicion_ = -1;
    std::unique_ptr<AudioEnMemoria> audio_;
    std::unique_ptr<LecturaDeAudio> lectura_;
    bool avisada_ = false;  // the read under way was told
    QElapsedTimer cargadoSinAudio_;
    QMediaPlayer *jugador_ = nullptr;
    QAudioOutput *salida_ = nullptr;
    QTimer tic_;
    EstadoReproduccion estadoReproduccion_ = Sin;
};

FabricaReproductores &fabrica()
{
    static FabricaReproductores f;
    return f;
}

} // namespace

namespace {
// A file from which no byte has come for this long has stopped answering: a
// slow share that keeps delivering is waited for (the size limit bounds the
// whole), one that went away is not. A network file system hands a file over
// in pieces of 128 KiB or more, so a slow link goes many seconds without a
// byte between two; generous, since Esc, F1 and the close box end a read at
// once.
constexpr int kSinBytesMs = 30000;
int &esperaSinBytes()
{
    static int ms = kSinBytesMs;
    return ms;
}
// A reader killed a moment ago is given this long to end before it is taken
// for one its file system holds.
constexpr int kTerminaMs = 500;
// How often a read under way is looked at: its bytes are counted in the
// memory the reader fills.
constexpr int kVistazoMs = 100;
// A read still under way this long is told to the operator.
constexpr int kAvisoLecturaMs = 500;

QString &lectorDeAudio()
{
    static QString l;
    return l;
}

// The readers no longer waited for and not yet ended: given up (their file
// stopped answering, `archivo` names it), dropped (the call was stopped) or
// ending. Each is collected as it ends, from the descriptor the kernel gives
// for it, so none lingers as a zombie; where that descriptor is missing, at
// the next read.
struct LectorSuelto {
    pid_t pid;
    QString archivo;
    QDeadlineTimer termina;  // while it runs, a killed reader may still be only ending
    QSocketNotifier *aviso = nullptr;
};
std::vector<LectorSuelto> &lectoresSueltos()
{
    static std::vector<LectorSuelto> l;
    return l;
}

void OlvidaLector(std::vector<LectorSuelto>::iterator i)
{
    if (i->aviso) {
        const int fd = int(i->aviso->socket());
        i->aviso->setEnabled(false);
        i->aviso->deleteLater();
        ::close(fd);
    }
    lectoresSueltos().erase(i);
}

void RecogeLecturas()
{
    auto &l = lectoresSueltos();
    for (auto i = l.begin(); i != l.end();) {
        if (::waitpid(i->pid, nullptr, WNOHANG) != 0) {
            OlvidaLector(i);
            i = l.begin();
        } else {
            ++i;
        }
    }
}

// Collects `pid` if it ends before `plazo`; true once it has ended. The
// wait is on the kernel's notice of its end, not a loop of looks.
bool Termina(pid_t pid, QDeadlineTimer plazo)
{
    if (::waitpid(pid, nullptr, WNOHANG) != 0)
        return true;
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, int(std::max<qint64>(0, plazo.remainingTime()))) < 0 && errno == EINTR) {
        }
        ::close(fd);
        return ::waitpid(pid, nullptr, WNOHANG) != 0;
    }
    for (;;) {
        if (::waitpid(pid, nullptr, WNOHANG) != 0)
            return true;
        if (plazo.hasExpired())
            return false;
        ::usleep(1000);
    }
}

// `termina`: how long it may take to end, having been killed.
void SueltaLector(pid_t pid, const QString &archivo, int termina = 0)
{
    if (pid <= 0)
        return;
    if (::waitpid(pid, nullptr, WNOHANG) != 0)
        return;
    LectorSuelto s{pid, archivo, QDeadlineTimer(termina)};
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0 && QCoreApplication::instance()) {
        s.aviso = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(s.aviso, &QSocketNotifier::activated, s.aviso, [pid] {
            auto &l = lectoresSueltos();
            const auto i = std::find_if(l.begin(), l.end(), [pid](const LectorSuelto &x) { return x.pid == pid; });
            if (i != l.end() && ::waitpid(pid, nullptr, WNOHANG) != 0)
                OlvidaLector(i);
        });
    } else if (fd >= 0) {
        ::close(fd);
    }
    lectoresSueltos().push_back(s);
}

// Starts the reader on `archivo`, its bytes going to `destino` and its answer
// to `respuesta`; every other descriptor of the program (the folder's lock
// among them) stays out of it. 0 when it could not be started.
pid_t IniciaLector(const QString &archivo, int destino, int respuesta)
{
    const QByteArray programa = QFile::encodeName(lectorDeAudio().isEmpty()
                                                      ? QCoreApplication::applicationDirPath()
                                                            + QStringLiteral("/quenarix_lector_audio")
                                                      : lectorDeAudio());
    const QByteArray ruta = QFile::encodeName(archivo);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&acciones, respuesta, 1);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&acciones, destino, 3);
    posix_spawn_file_actions_addclosefrom_np(&acciones, 4);
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    // It starts with no signal blocked or caught, whatever thread starts it.
    sigset_t ninguna, todas;
    sigemptyset(&ninguna);
    sigfillset(&todas);
    posix_spawnattr_setsigmask(&atributos, &ninguna);
    posix_spawnattr_setsigdefault(&atributos, &todas);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char *argumentos[] = {const_cast<char *>(programa.constData()), const_cast<char *>(ruta.constData()), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, programa.constData(), &acciones, &atributos, argumentos, environ) != 0)
        pid = 0;
    posix_spawnattr_destroy(&atributos);
    posix_spawn_file_actions_destroy(&acciones);
    return pid;
}

qint64 TamanoDe(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
}

// One read of a CQ file by its reader process, looked at without waiting
// (or waiting a bounded time, for a caller that wants to), never blocking on
// the file itself.
class Lectura {
public:
    ~Lectura()
    {
        if (respuesta_ >= 0)
            ::close(respuesta_);
        if (memoria_ >= 0)
            ::close(memoria_);
        // A reader still at it is no longer wanted; one stuck in its file
        // system ends only when that lets it, and is kept with its file
        // meanwhile, so that every F1 on a dead share does not leave one more.
        if (pid_ > 0 && !acabada_)
            ::kill(pid_, SIGKILL);
        SueltaLector(pid_, archivo_, kTerminaMs);
    }
    // False, with the cause, when the read cannot even start.
    bool inicia(const QString &archivo, QString *causa)
    {
        archivo_ = archivo;
        RecogeLecturas();
        // One stuck reader per file is enough; more would only pile up. One
        // killed just now (the F1 that starts this one) is given its moment.
        auto &sueltos = lectoresSueltos();
        if (const auto i = std::find_if(sueltos.begin(), sueltos.end(),
                                        [&archivo](const LectorSuelto &l) { return l.archivo == archivo; });
            i != sueltos.end()) {
            if (!Termina(i->pid, i->termina)) {
                *causa = QStringLiteral("el archivo sigue sin responder desde el intento anterior");
                return false;
            }
            OlvidaLector(i);
        }
        memoria_ = ::memfd_create("audio del CQ", MFD_CLOEXEC);
        if (memoria_ < 0) {
            *causa = QStringLiteral("no hay memoria para leer el archivo");
            return false;
        }
        int tubo[2];
        if (::pipe2(tubo, O_CLOEXEC) != 0 || ::fcntl(tubo[0], F_SETFL, O_NONBLOCK) != 0) {
            *causa = QStringLiteral("no se puede leer el archivo");
            return false;
        }
        pid_ = IniciaLector(archivo, memoria_, tubo[1]);
        ::close(tubo[1]);
        respuesta_ = tubo[0];
        iniciado_ = pid_ != 0;
        acabada_ = !iniciado_;
        quieto_.start();
        return true;
    }
    int respuesta() const { return respuesta_; }
    // The part of the file in memory, in percent; -1 while its size is not known.
    int porcentaje() const { return total_ > 0 ? int(std::min<qint64>(100, tamano_ * 100 / total_)) : -1; }
    // Takes what has come, waiting up to `ms` for the answer; true once the
    // read is over: read whole, refused, or stopped answering.
    bool avanza(int ms)
    {
        if (acabada_)
            return true;
        pollfd p{respuesta_, POLLIN, 0};
        const int r = ::poll(&p, 1, ms);
        if (r > 0) {
            char bloque[1024];
            for (;;) {
                const ssize_t n = ::read(respuesta_, bloque, sizeof bloque);
                if (n > 0) {
                    texto_.append(bloque, int(n));
                    quieto_.start();
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n == 0 || errno != EAGAIN)
                    acabada_ = true;
                break;
            }
            // Its first line, when it has opened the file: the file's size.
            if (const qsizetype fin = texto_.indexOf('\n'); texto_.startsWith('=') && fin > 0) {
                total_ = texto_.mid(1, fin - 1).toLongLong();
                texto_.remove(0, fin + 1);
            }
            // Its answer's end is its own: it is collected now, not left a
            // zombie behind the message that tells its answer.
            if (acabada_ && pid_ > 0 && Termina(pid_, QDeadlineTimer(kTerminaMs)))
                pid_ = 0;
        }
        if (const qint64 t = TamanoDe(memoria_); t != tamano_) {
            tamano_ = t;
            quieto_.start();
        }
        if (!acabada_ && quieto_.hasExpired(esperaSinBytes())) {
            colgada_ = acabada_ = true;
            // Left stuck in the file system: it ends, if ever, on its own;
            // while it has not, the same file is not read again.
            SueltaLector(pid_, archivo_);
            pid_ = 0;
        }
        return acabada_;
    }
    // Once over: the file in memory, or null with the cause.
    std::unique_ptr<AudioEnMemoria> resultado(QString *causa)
    {
        if (colgada_) {
            // The wait said, so that the operator knows what "not answering" took.
            const QString espera = QLocale(QLocale::Spanish, QLocale::Argentina).toString(esperaSinBytes() / 1000.0);
            *causa = (tamano_ > 0 ? QStringLiteral("el archivo dejó de responder") : QStringLiteral("el archivo no responde"))
                     + QStringLiteral(" (%1 segundos sin recibir nada)").arg(espera);
            return {};
        }
        if (texto_.startsWith('0') && TamanoDe(memoria_) > 0) {
            std::unique_ptr<AudioEnMemoria> audio(new AudioEnMemoria(memoria_));
            memoria_ = -1;
            return audio;
        }
        if (texto_.startsWith('1'))
            *causa = QString::fromUtf8(texto_.mid(1).trimmed());
        else if (!iniciado_)
            *causa = QStringLiteral("no se puede leer el archivo (falta el programa quenarix_lector_audio junto al programa)");
        else
            // It is there but ended without an answer (killed, out of memory):
            // calling it missing would send the operator looking for it.
            *causa = QStringLiteral("no se puede leer el archivo (el programa quenarix_lector_audio terminó sin responder)");
        return {};
    }

private:
    QString archivo_;
    pid_t pid_ = 0;
    int respuesta_ = -1, memoria_ = -1;
    QByteArray texto_;
    qint64 tamano_ = 0, total_ = 0;
    QElapsedTimer quieto_;  // since the last byte of the file or of the answer
    bool acabada_ = false, colgada_ = false;
    bool iniciado_ = false;  // the reader was started
};
} // namespace

AudioEnMemoria::~AudioEnMemoria() { ::close(fd_); }

QString AudioEnMemoria::ruta() const { return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(fd_); }

qint64 AudioEnMemoria::tamano() const { return TamanoDe(fd_); }

void FijaLectorDeAudio(const QString &programa) { lectorDeAudio() = programa; }

void FijaEsperaSinBytes(int ms) { esperaSinBytes() = ms > 0 ? ms : kSinBytesMs; }

struct LecturaDeAudio::Estado {
    Lectura lectura;
    QSocketNotifier *aviso = nullptr;
    QTimer vistazo, tarda;
    int dicho = -1;  // the percentage last told, once the read was told
};

LecturaDeAudio::LecturaDeAudio(QObject *padre) : QObject(padre), e_(new Estado) {}

LecturaDeAudio::~LecturaDeAudio() = default;

bool LecturaDeAudio::inicia(const QString &archivo, QString *causa)
{
    if (!e_->lectura.inicia(archivo, causa))
        return false;
    // Its progress, from the moment it is told on.
    const auto cuenta = [this] {
        const int p = e_->lectura.porcentaje();
        if (!e_->tarda.isActive() && p >= 0 && p != e_->dicho && alAvanzar) {
            e_->dicho = p;
            alAvanzar(p);
        }
    };
    const auto mira = [this, cuenta] {
        if (!e_->lectura.avanza(0)) {
            cuenta();
            return;
        }
        e_->vistazo.stop();
        e_->tarda.stop();
        e_->aviso->setEnabled(false);
        QString c;
        std::unique_ptr<AudioEnMemoria> audio = e_->lectura.resultado(&c);
        // The receiver may destroy this reading.
        if (alTerminar)
            alTerminar(std::move(audio), c);
    };
    e_->aviso = new QSocketNotifier(e_->lectura.respuesta(), QSocketNotifier::Read, this);
    connect(e_->aviso, &QSocketNotifier::activated, this, mira);
    e_->vistazo.setInterval(kVistazoMs);
    connect(&e_->vistazo, &QTimer::timeout, this, mira);
    e_->vistazo.start();
    e_->tarda.setSingleShot(true);
    // A coarse timer may come a little early: "half a second" is what is told.
    e_->tarda.setTimerType(Qt::PreciseTimer);
    connect(&e_->tarda, &QTimer::timeout, this, [this, cuenta] {
        if (alTardar)
            alTardar();
        cuenta();
    });
    e_->tarda.start(kAvisoLecturaMs);
    return true;
}

QString CausaDeArchivoDeAudio(const QString &archivo)
{
    QString causa;
    Lectura l;
    if (!l.inicia(archivo, &causa))
        return causa;
    while (!l.avanza(kVistazoMs)) {
    }
    l.resultado(&causa);
    return causa;
}

void FijaFabricaReproductores(FabricaReproductores f) { fabrica() = std::move(f); }

Reproductor *CreaReproductor(QObject *padre)
{
    if (fabrica())
        return fabrica()(padre);
    return new ReproductorReal(padre);
}
