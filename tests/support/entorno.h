#pragma once
// Shared test fixtures: a fresh program folder, scripted message boxes, a fake
// serial port and a fake audio player.
#include "platform/mensajes.h"
#include "platform/puertoserie.h"
#include "platform/reproductor.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

// Every message box shown, and the answers to give, in order.
struct GuionMensajes {
    QList<PeticionMensaje> mostrados;
    std::deque<int> respuestas;           // for boxes; when empty: Ok, or No for Yes/No questions
    std::deque<QString> entradas;         // for input boxes; when empty: cancelled
    // Called as each box shows, before it is answered: what else stands at that moment.
    std::function<void(const PeticionMensaje &)> alMostrar;
    QStringList textos() const;
    QString ultimo() const { return mostrados.isEmpty() ? QString() : mostrados.last().texto; }
    void limpia() { mostrados.clear(); }
};

// A serial line that records every change. Devices listed in `existentes` open;
// any other device fails as a missing port does.
struct EventoLinea {
    QString dispositivo;
    QString que;  // "abre", "cierra", "DTR", "RTS"
    bool valor = false;
    qint64 ns = 0;  // ContadorNs() when it happened
    Qt::HANDLE hilo = nullptr;  // the thread that made the change
};
struct RegistroSerie {
    QSet<QString> existentes;
    QList<EventoLinea> eventos;
    QMap<QString, bool> dtr, rts;  // current state per device
    QString abierto;               // device open now, empty when none
    QSet<QString> desaparecidos;   // devices pulled out: every switch fails as a hung-up line does
    QMap<QString, FalloPuerto> fallos;  // devices that refuse the open for this cause
    // Called at each switch of a line once it is recorded, for a test that
    // looks at something else at that very moment.
    std::function<void(const EventoLinea &)> alCambiar;
    // Called whenever the program asks whether a line is open, for a test
    // that lands something between a handler's steps.
    std::function<void()> alPreguntarAbierta;
    void limpia() { eventos.clear(); }
};
RegistroSerie &Serie();
// Serial lines are the recording fakes again (each fixture starts so), after
// a test opened a real device.
void UsaLineasFalsas();

// A player that plays nothing: tests drive its end and failures.
class ReproductorFalso : public Reproductor {
public:
    using Reproductor::Reproductor;
    bool abre(const QString &archivo) override;
    void reproduce() override;
    void detiene() override;
    void cierra() override;
    qint64 longitudMs() const override { return longitud; }
    qint64 posicionMs() const override { return posicion; }
    bool reproduciendo() const override { return sonando; }
    void termina();  // playback reaches the end
    void falla(const QString &texto);
    void arranca();  // the file is known to play (loaded, with a length): told, then started

    QString archivo;
    qint64 longitud = 10000, posicion = 0;
    bool sonando = false;
    QStringList ordenes;  // "abre", "reproduce", "detiene", "cierra"
    // The last change of a serial line when the sound started, "RTS+" or
    // "DTR-": push-to-talk must be up by then.
    QString lineaAlReproducir;
    bool pedido = false;  // reproduce() was called and the sound has not started
    // reproduce() reports at once that the file plays and starts it; when
    // false the test calls arranca() itself.
    bool arrancaAlReproducir = true;
    static bool abreFalla;  // the next opens fail
};
// Every fake player created so far (the newest last).
QList<ReproductorFalso *> &Reproductores();

class EntornoPrueba {
public:
    // Copies the delivered database into a fresh program folder unless told not to.
    explicit EntornoPrueba(bool conBase = true);
    ~EntornoPrueba();
    QString carpeta() const { return dir_.path(); }
    QString ruta(const QString &nombre) const;
    QByteArray lee(const QString &nombre) const;
    void escribe(const QString &nombre, const QByteArray &contenido) const;
    bool existe(const QString &nombre) const;
    GuionMensajes guion;
    bool terminado = false;  // TerminaPrograma was called
    int vecesTerminado = 0;

private:
    QTemporaryDir dir_;
};

// The delivered files that the build writes beside the program.
QString DatosEntregados(const QString &nombre);

#include <functional>
class QWidget;
// Runs `accion` as soon as the window is shown (for modal windows whose exec()
// blocks the test), polling for up to `msMax` milliseconds.
void AlMostrarse(QWidget *ventana, std::function<void()> accion, int msMax = 5000);
// Types text key by key as the keyboard would, accented letters and emoji
// included, one key per whole character (QTest::keyClicks only knows ASCII).
void Teclea(QWidget *w, const QString &texto);
// Text committed by an input method (a compose key, an on-screen keyboard):
// one event that no key filter sees.
void ConfirmaMetodoDeEntrada(QWidget *w, const QString &texto);
// Text put on the clipboard and pasted with Ctrl+V.
void PegaConCtrlV(QWidget *w, const QString &texto);
// What a call box says as it refuses a paste whose first word is `palabra`
// (as a message quotes it): for a character no call has, named as in
// `carácter "ñ"` or `carácter de control (U+0007)`; without one, for a word
// that leaves no call in the box.
QString PegadoRechazado(const QString &palabra, const QString &caracter = QString());

#include <QObject>
// Watches for a window (by its object name) to be shown, whether it exists
// yet or not, and runs `accion` in it once its event loop runs; from the
// showing after `maximo` on it closes the window instead, so that a window that
// keeps opening again cannot hang a test. `veces()` counts the showings.
class VigiaAperturas : public QObject {
public:
    VigiaAperturas(const QString &nombre, std::function<void(QWidget *)> accion, int maximo = 3);
    ~VigiaAperturas() override;
    int veces() const { return veces_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString nombre_;
    std::function<void(QWidget *)> accion_;
    int maximo_;
    int veces_ = 0;
};
