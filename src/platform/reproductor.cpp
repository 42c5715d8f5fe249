#include "platform/reproductor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include "platform/mensajes.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
            emit estado();
        });
    }
    bool abre(const QString &archivo) override
    {
        error_.clear();
        errorMostrado_ = false;
        error_ = CausaDeArchivoDeAudio(archivo);
        if (!error_.isEmpty())
            return false;
        // Said every time: the operator asked for a call that will not go out.
        if (const QString falta = FaltaMotorDeAudio(); !falta.isEmpty()) {
            error_ = falta;
            errorMostrado_ = true;
            MsgBox(falta, Botones::Ok, Icono::Exclamacion);
            return false;
        }
        asegura();
        estadoReproduccion_ = Sin;
        jugador_->setSource(QUrl::fromLocalFile(archivo));
        if (jugador_->error() != QMediaPlayer::NoError) {
            error_ = CausaDeFallo(jugador_->error(), false);
            return false;
        }
        return true;
    }
    void reproduce() override
    {
        if (!jugador_)
            return;
        // The sound starts in revisa(), once the file is known to play.
        estadoReproduccion_ = Pedida;
        cargadoSinAudio_.invalidate();
        tic_.start();
        revisa();
    }
    void detiene() override
    {
        tic_.stop();
        estadoReproduccion_ = Sin;
        if (jugador_)
            jugador_->stop();
    }
    void cierra() override
    {
        detiene();
        if (jugador_)
            jugador_->setSource(QUrl());
    }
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
    enum EstadoReproduccion { Sin, Pedida, Suena, Acabada };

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
        emit listo();
        // A receiver may have stopped or closed the player meanwhile.
        if (estadoReproduccion_ == Suena && jugador_)
            jugador_->play();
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
// A WAV file whose sound chunk holds not one whole sample (a header alone, a
// recording cut before the end of its first sample): the player cannot tell
// it before it plays from a compressed file whose length it learns only then.
bool WavSinMuestras(int fd, qint64 tamano)
{
    char inicio[12];
    if (::pread(fd, inicio, 12, 0) != 12 || std::memcmp(inicio, "RIFF", 4) != 0 || std::memcmp(inicio + 8, "WAVE", 4) != 0)
        return false;
    // The bytes of one sample of every channel, as the format chunk gives it.
    quint32 muestra = 1;
    qint64 pos = 12;
    // The chunks in their order, up to the sound's; a few of them at most.
    for (int trozos = 0; trozos < 64; ++trozos) {
        char cabecera[8];
        if (::pread(fd, cabecera, 8, pos) != 8)
            return true;  // no sound chunk at all
        const quint32 largo = qFromLittleEndian<quint32>(cabecera + 4);
        pos += 8;
        if (std::memcmp(cabecera, "fmt ", 4) == 0 && largo >= 16) {
            char formato[16];
            if (::pread(fd, formato, 16, pos) == 16 && qFromLittleEndian<quint16>(formato + 12) > 0)
                muestra = qFromLittleEndian<quint16>(formato + 12);
        }
        if (std::memcmp(cabecera, "data", 4) == 0)
            return std::min<qint64>(largo, tamano - pos) < qint64(muestra);
        pos += qint64(largo) + (largo & 1);
    }
    return false;
}

const QString kNoEsArchivo = QStringLiteral("no es un archivo común (es una carpeta, una tubería o un dispositivo)");
const QString kSinPermiso = QStringLiteral("no hay permiso para leer el archivo");

// What the file system says of the file, then what its first bytes say. Any
// of these calls may wait as long as the disk does: a share that stops
// answering never returns.
QString CausaQuePuedeEsperar(const QString &archivo)
{
    const QFileInfo info(archivo);
    if (!info.exists())
        return QStringLiteral("el archivo no existe");
    // A pipe or a device would keep its opener waiting for a writer or for
    // the device; only a regular file is opened.
    if (!info.isFile())
        return kNoEsArchivo;
    if (info.size() == 0)
        return QStringLiteral("el archivo está vacío");
    if (!info.isReadable())
        return kSinPermiso;
    // Without waiting, should the name have become a pipe since it was looked at.
    const int fd = ::open(QFile::encodeName(archivo).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? kSinPermiso : QString();
    struct stat st {};
    QString causa;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        causa = kNoEsArchivo;
    else if (WavSinMuestras(fd, st.st_size))
        causa = QStringLiteral("el archivo no tiene sonido");
    ::close(fd);
    return causa;
}

// How long the window waits for the file system before it gives the file up.
constexpr int kEsperaArchivoMs = 2000;
} // namespace

QString CausaDeArchivoDeAudio(const QString &archivo)
{
    // Looked at on a thread of its own: the window keeps answering, and a
    // file that does not answer in time is refused. A thread still stuck on
    // a dead share ends with the program.
    auto promesa = std::make_shared<std::promise<QString>>();
    std::future<QString> causa = promesa->get_future();
    std::thread([promesa, archivo] { promesa->set_value(CausaQuePuedeEsperar(archivo)); }).detach();
    if (causa.wait_for(std::chrono::milliseconds(kEsperaArchivoMs)) != std::future_status::ready)
        return QStringLiteral("el archivo no responde");
    return causa.get();
}

void FijaFabricaReproductores(FabricaReproductores f) { fabrica() = std::move(f); }

Reproductor *CreaReproductor(QObject *padre)
{
    if (fabrica())
        return fabrica()(padre);
    return new ReproductorReal(padre);
}
