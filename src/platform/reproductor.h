#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Plays one audio file: the stand-in of the multimedia control. It reports
// when the file is known to play (just before its sound starts), the end of
// playback, a periodic status while playing, and failures, each failure with
// its cause in Spanish.
class Reproductor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts loading the file; false (and error()) when it cannot even
    // start. A file refused later is told by `fallo` once reproduce() was
    // called, as a file that cannot play.
    virtual bool abre(const QString &archivo) = 0;
    virtual void reproduce() = 0;
    virtual void detiene() = 0;
    virtual void cierra() = 0;
    virtual qint64 longitudMs() const = 0;
    virtual qint64 posicionMs() const = 0;
    virtual bool reproduciendo() const = 0;
    // The file given to abre() is still being read.
    virtual bool leyendo() const { return false; }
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
    // The file has been coming for a while and is still coming (true); that
    // read is over (false, only after a true).
    void leyendoArchivo(bool enCurso);
    // While such a read is told: the part of the file that has come, in
    // percent, whenever it changes (never before the file's size is known).
    void porcionLeida(int porcentaje);

protected:
    QString error_;
    bool errorMostrado_ = false;
};

// A CQ file read whole into memory: the player plays it from there and never
// touches the operator's disk or share again.
class AudioEnMemoria {
public:
    explicit AudioEnMemoria(int fd) : fd_(fd) {}
    ~AudioEnMemoria();
    AudioEnMemoria(const AudioEnMemoria &) = delete;
    AudioEnMemoria &operator=(const AudioEnMemoria &) = delete;
    // A name this process can open while the object lives.
    QString ruta() const;
    qint64 tamano() const;

private:
    int fd_;
};

// Reads a CQ file whole into memory, in a short-lived process of its own,
// without making anyone wait: the window goes on while the file comes. A
// file that is missing, not a regular file, empty, unreadable, too large to
// be a CQ, a WAV without one whole sample, or one from which no byte has come
// for the bound of FijaEsperaSinBytes (a share that does not answer, or
// stopped answering half-way) is refused with the cause in Spanish; a slow
// share that keeps delivering is read to its end. A reader that stopped
// answering is left behind: nothing of this process waits on it, so the
// program can always end; while it is still stuck (given up, or killed and
// held by its file system), the same file is not read again and the cause
// says so. Destroying the object ends a read under way and kills its reader.
// A reader that has answered is collected before the answer is told.
class LecturaDeAudio : public QObject {
public:
    explicit LecturaDeAudio(QObject *padre = nullptr);
    ~LecturaDeAudio() override;
    // False, with the cause, when the read cannot even start.
    bool inicia(const QString &archivo, QString *causa);
    // Once, at the end: the file (causa empty) or null and the cause. The
    // receiver may destroy this object.
    std::function<void(std::unique_ptr<AudioEnMemoria> audio, const QString &causa)> alTerminar;
    // Half a second into a read still under way.
    std::function<void()> alTardar;
    // From then on, the part of the file that has come, in percent, as it
    // changes; only once the reader has told the file's size.
    std::function<void(int porcentaje)> alAvanzar;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};
// The same read, waited for here, keeping nothing: empty when the file can
// be played.
QString CausaDeArchivoDeAudio(const QString &archivo);
// The reading program; empty: quenarix_lector_audio beside the program.
void FijaLectorDeAudio(const QString &programa);
// How long a read may go without a byte before its file is taken for one
// that stopped answering; 0: the program's own, 30 s.
void FijaEsperaSinBytes(int ms);

Reproductor *CreaReproductor(QObject *padre);
using FabricaReproductores = std::function<Reproductor *(QObject *padre)>;
void FijaFabricaReproductores(FabricaReproductores f);  // empty: the real player
