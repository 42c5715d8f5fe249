#include "platform/reproductor.h"

#include "platform/mensajes.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <dlfcn.h>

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
        const QString instalar = QStringLiteral(" Instale los paquetes gstreamer1.0-plugins-base y "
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

class ReproductorReal : public Reproductor {
public:
    explicit ReproductorReal(QObject *padre) : Reproductor(padre)
    {
        tic_.setInterval(100);
        connect(&tic_, &QTimer::timeout, this, [this] { emit estado(); });
    }
    bool abre(const QString &archivo) override
    {
        error_.clear();
        if (!QFileInfo::exists(archivo)) {
            error_ = QStringLiteral("No se encuentra el archivo %1").arg(archivo);
            return false;
        }
        // Said every time: the operator asked for a call that will not go out.
        if (const QString falta = FaltaMotorDeAudio(); !falta.isEmpty()) {
            error_ = falta;
            MsgBox(falta, Botones::Ok, Icono::Exclamacion);
            return false;
        }
        asegura();
        jugador_->setSource(QUrl::fromLocalFile(archivo));
        if (jugador_->error() != QMediaPlayer::NoError) {
            error_ = jugador_->errorString();
            return false;
        }
        return true;
    }
    void reproduce() override
    {
        if (!jugador_)
            return;
        jugador_->play();
        tic_.start();
    }
    void detiene() override
    {
        tic_.stop();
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
    void asegura()
    {
        if (jugador_)
            return;
        jugador_ = new QMediaPlayer(this);
        salida_ = new QAudioOutput(this);
        jugador_->setAudioOutput(salida_);
        connect(jugador_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia) {
                tic_.stop();
                emit terminado();
            } else if (s == QMediaPlayer::InvalidMedia) {
                tic_.stop();
                error_ = jugador_->errorString();
                emit fallo(error_);
            }
        });
        connect(jugador_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &t) {
            tic_.stop();
            error_ = t;
            emit fallo(t);
        });
    }
    QMediaPlayer *jugador_ = nullptr;
    QAudioOutput *salida_ = nullptr;
    QTimer tic_;
};

FabricaReproductores &fabrica()
{
    static FabricaReproductores f;
    return f;
}

} // namespace

void FijaFabricaReproductores(FabricaReproductores f) { fabrica() = std::move(f); }

Reproductor *CreaReproductor(QObject *padre)
{
    if (fabrica())
        return fabrica()(padre);
    return new ReproductorReal(padre);
}
