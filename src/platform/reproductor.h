#pragma once
#include <QObject>
#include <QString>
#include <functional>

// Plays one audio file: the stand-in of the multimedia control. It reports
// when the file is known to play (just before its sound starts), the end of
// playback, a periodic status while playing, and failures, each failure with
// its cause in Spanish.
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
    // The player has shown the operator why it cannot play (a missing part of
    // the system, not the file): nobody need say it again.
    bool errorMostrado() const { return errorMostrado_; }

signals:
    // The file is loaded and has a length above 0: once per reproduce(),
    // before its sound starts, and never for a file that plays nothing. The
    // sound starts only once the receivers have returned, so a transmitter
    // keyed from a direct connection is up before the first sound reaches it.
    void listo();
    void terminado();          // playback reached the end
    void estado();             // periodic notice while playing
    void fallo(QString causa); // the file could not be played (Spanish cause)

protected:
    QString error_;
    bool errorMostrado_ = false;
};

// Why a file cannot be played before any player looks inside it (missing,
// not a regular file, empty, unreadable, a WAV without one whole sample, or
// a file system that does not answer within a couple of seconds), in
// Spanish; empty when none of these. Only a regular file is opened, and on
// a thread of its own: the caller's thread waits a bounded time, whatever
// the file is.
QString CausaDeArchivoDeAudio(const QString &archivo);

Reproductor *CreaReproductor(QObject *padre);
using FabricaReproductores = std::function<Reproductor *(QObject *padre)>;
void FijaFabricaReproductores(FabricaReproductores f);  // empty: the real player
