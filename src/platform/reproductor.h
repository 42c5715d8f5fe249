#pragma once
#include <QObject>
#include <QString>
#include <functional>

// Plays one audio file: the stand-in of the multimedia control. It reports the
// end of playback, a periodic status while playing, and failures.
class Reproductor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Loads the file; false (and error()) when it cannot be opened.
    virtual bool abre(const QString &archivo) = 0;
    virtual void reproduce() = 0;
    virtual void detiene() = 0;
    virtual void cierra() = 0;
    virtual qint64 longitudMs() const = 0;
    virtual qint64 posicionMs() const = 0;
    virtual bool reproduciendo() const = 0;
    QString error() const { return error_; }

signals:
    void terminado();          // playback reached the end
    void estado();             // periodic notice while playing
    void fallo(QString texto); // the file could not be played

protected:
    QString error_;
};

Reproductor *CreaReproductor(QObject *padre);
using FabricaReproductores = std::function<Reproductor *(QObject *padre)>;
void FijaFabricaReproductores(FabricaReproductores f);  // empty: the real player
