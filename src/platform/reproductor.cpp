#include "platform/reproductor.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace {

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
