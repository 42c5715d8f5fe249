#pragma once
#include "platform/puertoserie.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

// TablaMorse: the pattern of a character ("." dot, "-" dash, ending in the end
// mark "0"), looked up in lower case; empty for a character that keys nothing.
QString PatronMorse(QChar c);
// TablaVelocidadCW: the timing correction (ms) of a speed of 10 to 40 words per minute.
int CorreccionDeVelocidad(int ppm);
// The pause after a dot or dash: 0.75 unit in whole ms, halves going to the even number.
int PausaTrasElemento(int unidadMs);
// The speed commands of the send buffer and the bounds of the speed bar.
constexpr QChar kSubeVelocidad = u'>';
constexpr QChar kBajaVelocidad = u'<';
constexpr int kVelocidadMinima = 10, kVelocidadMaxima = 40, kPasoComando = 4;
// What the send buffer keeps behind the character being taken.
constexpr int kLargoBufferCW = 500;

// The line the key hangs on; `Ninguna` when the port box reads "Ninguno" (the
// keyer then only shows its indicator).
enum class LineaCW { Ninguna, DTR, RTS };

// The Morse keyer of the contest window. It sends the send buffer (BufferCW)
// from a thread of its own against the monotonic counter, every element to an
// absolute deadline reckoned from the start of the pass, so nothing the windows
// do can stretch an element or hold the line keyed. It owns the keying port
// (Form4.MSComm1), and only its own thread ever touches it: whoever opens,
// closes or switches the port hands the work to that thread and waits for it.
// A device that goes away under it ends the pass, is closed, and is reported.
//
// The keying thread stamps each edge right after its system call, reckons the
// next deadline from that stamp, and between an edge and its deadline takes
// no lock the window's thread may hold. Its signals come from that thread and
// must reach only code that never blocks: a window takes them through
// AvisosManipulador, never through a queued connection (posting an event takes
// the window thread's own lock, and a window thread descheduled while holding
// it would hold the key down).

class Manipulador : public QObject {
    Q_OBJECT
public:
    explicit Manipulador(QObject *padre = nullptr);
    ~Manipulador() override;  // ends any pass at once, drops both lines, closes the port

    // The speed bar's value (10 to 40): sets CorreccionCW for the next keyed character.
    void fijaVelocidad(int ppm);
    int velocidad() const { return ppm_.load(); }

    // Appends to the send buffer and starts a sending pass when none runs: text
    // given while a pass sends joins that pass. True when a new pass started.
    bool TransmiteCW(const QString &texto, LineaCW linea);
    // Esc: a running pass ends after the character it is keying, dropping what
    // is still queued. With no pass running it leaves nothing behind.
    void Detiene();
    bool enviando() const;
    QString buffer() const;
    // Waits (without running window events) until no pass runs; false on time-out.
    bool esperaInactivo(int msMax = 10000) const;

    // For measuring: where the schedule of the last pass began, and whether the
    // keying thread got a real-time priority.
    qint64 origenPasada() const { return origen_.load(); }
    bool tiempoReal() const { return tiempoReal_.load(); }

    // The manual key and the line switches (user-interface thread).
    void ManipulaAbajo(LineaCW linea);
    void ManipulaArriba(LineaCW linea);
    // A window closing (or the program ending on the operator's word): a
    // running pass ends once the element under way is keyed whole, what is
    // queued dropped; waits (up to `msMax`) for it, then lets go of both lines.
    void TerminaAlFinDelElemento(int msMax = 2000);
    // Both lines off, and a running pass ended at once (window closed, program
    // ending); it does not wait for the keying thread.
    void SueltaTodo();

    // Runs `f` on the keying port in the keyer's thread and returns its result;
    // during a pass the thread takes it between two waits (a few ms at most).
    template <class F> auto conPuerto(F f)
    {
        using R = std::invoke_result_t<F, PuertoSerie &>;
        if constexpr (std::is_void_v<R>) {
            encarga([&] { f(puerto_); });
        } else {
            std::optional<R> r;
            encarga([&] { r.emplace(f(puerto_)); });
            return std::move(*r);
        }
    }

    // Does the port work other threads are waiting for. The keying thread's
    // own waits do it; code of that thread that waits on another thread for
    // something that may need the port (a test's timed action) calls it meanwhile.
    void atiendePuerto();

signals:
    void caracterTomado(QChar mayuscula);  // shown in Label10 as the pass takes it
    void velocidadCambiada(int ppm);        // a speed command moved the speed
    void indicador(bool encendido);         // key down / key up (Image1)
    void pasadaTerminada();                 // the keyer is idle again
    // The keying device went away: the pass ended and the port is closed.
    void puertoPerdido(const QString &dispositivo, const QString &causa);

private:
    void hilo();
    // Keys one pattern starting at deadline t (ns); false when the keyer is ending.
    bool tocaPatron(const QString &patron, LineaCW linea, qint64 &t);
    // Waits for deadline t; with `siguiente`, the wait also takes the pass's
    // next character ahead, whenever the lock is free (never waiting for it).
    bool espera(qint64 t, std::optional<QChar> *siguiente = nullptr);
    // Takes the next character under the lock (held); empty when none is due.
    std::optional<QChar> tomaCaracter();
    // Switches the line and returns the counter read right after the system call.
    qint64 cambiaLinea(LineaCW linea, bool encendida);
    // Ends the pass, under the lock, when `si` holds; the buffer is dropped.
    bool terminaPasadaSi(bool si);
    // Work on the port handed in by other threads.
    void encarga(const std::function<void()> &f);
    void atiendeEncargos(std::unique_lock<std::mutex> &lk);  // keying thread, lock held
    bool enHiloPropio() const { return std::this_thread::get_id() == idHilo_.load(); }
    // After every use of the port: a device that went away is closed and reported.
    void revisaPuerto();
    struct Encargo {
        const std::function<void()> *f;
        bool hecho = false;
    };

    mutable std::mutex m_;
    std::condition_variable cv_;
    mutable std::condition_variable cvInactivo_;
    QString buffer_;
    bool terminar_ = false;
    // Written under m_; read without it: by the keying thread (detener_), and
    // by the window polling whether a pass runs, which must not hold the lock
    // the keying thread wants.
    std::atomic<bool> enviando_{false}, detener_{false};
    LineaCW lineaPasada_ = LineaCW::Ninguna;
    std::atomic<bool> abortar_{false};
    std::atomic<bool> alFinDelElemento_{false};  // the pass ends after the element under way
    std::atomic<int> ppm_{20}, correccion_{10};
    std::atomic<qint64> origen_{0};
    std::atomic<bool> tiempoReal_{false};
    int correccionEnUso_ = 0;  // keying thread only; kept between passes
    int suspensionesPasada_ = 0;  // keying thread only: the program's suspensions when the pass began

    std::deque<Encargo *> encargos_;  // under m_
    std::atomic<int> pendientes_{0};
    std::condition_variable cvEncargos_;
    bool hiloTerminado_ = false;  // under m_: work is then done by the caller
    std::atomic<std::thread::id> idHilo_{};
    PuertoSerie puerto_;  // the keying thread's alone
    std::thread hilo_;
};

// What the keyer tells a window, handed over without ever blocking the
// keying thread: the keyer's signals, connected directly, go into a lock-free
// queue and wake the window's event loop through an eventfd; the window's
// thread then emits them again, in their order. Made in the window's thread;
// what that thread emits itself goes out at once, after what was queued.
class AvisosManipulador : public QObject {
    Q_OBJECT
public:
    AvisosManipulador(Manipulador &k, QObject *padre);
    ~AvisosManipulador() override;
    struct Cola;

signals:
    void caracterTomado(QChar mayuscula);
    void velocidadCambiada(int ppm);
    void indicador(bool encendido);
    void pasadaTerminada();
    void puertoPerdido(const QString &dispositivo, const QString &causa);

private:
    void reparte();  // the window's thread: emits what the queue holds
    std::shared_ptr<Cola> cola_;
};

// The program's one keyer, created on first use and ended with the windows.
Manipulador &manipulador();
// The keyer when it exists, else null (nothing to release then).
Manipulador *manipuladorExistente();

// Form4.MSComm1: the keying port as the contest window handles it. The port
// belongs to the keyer and every call is carried out by the keyer's thread.
// Opening raises both lines on Linux: they are dropped at once; opening the
// port that is already open does nothing.
class PuertoManipulador {
public:
    void setCommPort(int n);
    int commPort() const;
    bool abre(QString *error);
    void cierra();
    bool abierto() const;
    bool fijaDTR(bool encendida);  // false for a closed port
    bool fijaRTS(bool encendida);
    FalloPuerto fallo() const;  // see PuertoSerie::fallo
};
