#include "contest/manipulador.h"

#include "platform/reloj.h"
#include "store/formularios.h"

#include <QHash>
#include <QSocketNotifier>
#include <QThread>
#include <array>
#include <cstdlib>
#include <algorithm>
#include <utility>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

QString PatronMorse(QChar c)
{
    static const QHash<QChar, QString> tabla = [] {
        static const char *const filas[][2] = {
            {"0", "-----0"}, {"1", ".----0"}, {"2", "..---0"}, {"3", "...--0"}, {"4", "....-0"},
            {"5", ".....0"}, {"6", "-....0"}, {"7", "--...0"}, {"8", "---..0"}, {"9", "----.0"},
            {"a", ".-0"},    {"b", "-...0"},  {"c", "-.-.0"},  {"d", "-..0"},   {"e", ".0"},
            {"f", "..-.0"},  {"g", "--.0"},   {"h", "....0"},  {"i", "..0"},    {"j", ".---0"},
            {"k", "-.-0"},   {"l", ".-..0"},  {"m", "--0"},    {"n", "-.0"},    {"o", "---0"},
            {"p", ".--.0"},  {"q", "--.-0"},  {"r", ".-.0"},   {"s", "...0"},   {"t", "-0"},
            {"u", "..-0"},   {"v", "...-0"},  {"w", ".--0"},   {"x", "-..-0"},  {"y", "-.--0"},
            {"z", "--..0"},  {",", "--..--0"}, {".", ".-.-.-0"}, {"/", "-..-.0"}, {"\\", "-..-.0"},
            {"=", "-...-0"}, {"?", "..--..0"}, {":", "---...0"}, {"(", "-.--.-0"}, {")", "-.--.-0"},
            {"'", ".-..-.0"}, {"*", ".-...0"}, {"@", "-.--.0"}, {"&", ".-.-.0"}, {"%", "...-.0"},
            {"~", "-...-.-0"}};
        QHash<QChar, QString> t;
        for (const auto &f : filas)
            t.insert(QChar::fromLatin1(f[0][0]), QString::fromLatin1(f[1]));
        return t;
    }();
    // Only ASCII letters fold: an accented letter keys nothing.
    const QChar l = (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
    return tabla.value(l);
}

int CorreccionDeVelocidad(int ppm)
{
    static const int tabla[31] = {70, 60, 52, 44, 36, 30, 25, 21, 17, 13, 10, 6,   3,   1,   -1,  -2,
                                  -4, -5, -6, -8, -10, -11, -12, -14, -15, -16, -17, -18, -19, -19, -20};
    return tabla[std::clamp(ppm, kVelocidadMinima, kVelocidadMaxima) - kVelocidadMinima];
}

int PausaTrasElemento(int unidadMs)
{
    // 3u/4 has the fraction .0, .25, .5 or .75; only .5 needs the even rule.
    const int entero = (3 * unidadMs) / 4, resto = (3 * unidadMs) % 4;
    if (resto < 2)
        return entero;
    if (resto > 2)
        return entero + 1;
    return entero % 2 == 0 ? entero : entero + 1;
}

namespace {
constexpr qint64 kNsPorMs = 1000000;
}

Manipulador::Manipulador(QObject *padre) : QObject(padre)
{
    hilo_ = std::thread([this] { hilo(); });
}

Manipulador::~Manipulador()
{
    {
        std::lock_guard<std::mutex> lk(m_);
        terminar_ = true;
    }
    abortar_ = true;
    cv_.notify_all();
    // The thread drops both lines and closes the port on its way out.
    hilo_.join();
}

void Manipulador::encarga(const std::function<void()> &f)
{
    if (enHiloPropio()) {
        f();
        revisaPuerto();
        return;
    }
    Encargo e{&f};
    std::unique_lock<std::mutex> lk(m_);
    if (hiloTerminado_) {
        // Nobody else can be using the port any more.
        lk.unlock();
        f();
        return;
    }
    encargos_.push_back(&e);
    ++pendientes_;
    cv_.notify_all();
    cvEncargos_.wait(lk, [&e] { return e.hecho; });
}

void Manipulador::atiendeEncargos(std::unique_lock<std::mutex> &lk)
{
    while (!encargos_.empty()) {
        Encargo *e = encargos_.front();
        encargos_.pop_front();
        --pendientes_;
        lk.unlock();
        (*e->f)();
        revisaPuerto();
        lk.lock();
        e->hecho = true;
        cvEncargos_.notify_all();
    }
}

void Manipulador::atiendePuerto()
{
    if (!enHiloPropio() || pendientes_.load() == 0)
        return;
    std::unique_lock<std::mutex> lk(m_);
    atiendeEncargos(lk);
}

void Manipulador::revisaPuerto()
{
    if (!puerto_.desaparecido())
        return;
    const QString dispositivo = puerto_.dispositivo(), causa = puerto_.causaDesaparicion();
    puerto_.cierra();
    // A pass under way ends; the next pass clears this as it starts. No lock:
    // this may run on the keying thread in the middle of a pass.
    abortar_ = true;
    emit indicador(false);
    emit puertoPerdido(dispositivo, causa);
}

void Manipulador::fijaVelocidad(int ppm)
{
    ppm = std::clamp(ppm, kVelocidadMinima, kVelocidadMaxima);
    ppm_ = ppm;
    correccion_ = CorreccionDeVelocidad(ppm);
}

bool Manipulador::TransmiteCW(const QString &texto, LineaCW linea)
{
    std::lock_guard<std::mutex> lk(m_);
    buffer_ += texto;
    if (enviando_)
        return false;
    enviando_ = true;
    detener_ = false;
    abortar_ = false;
    lineaPasada_ = linea;
    cv_.notify_all();
    return true;
}

void Manipulador::Detiene()
{
    std::lock_guard<std::mutex> lk(m_);
    if (enviando_)
        detener_ = true;
}

bool Manipulador::enviando() const { return enviando_.load(); }

QString Manipulador::buffer() const
{
    std::lock_guard<std::mutex> lk(m_);
    return buffer_;
}

bool Manipulador::esperaInactivo(int msMax) const
{
    std::unique_lock<std::mutex> lk(m_);
    return cvInactivo_.wait_for(lk, std::chrono::milliseconds(msMax), [this] { return !enviando_; });
}

qint64 Manipulador::cambiaLinea(LineaCW linea, bool encendida)
{
    // A port that is not open refuses the change; the keyer carries on. A pass
    // told to end raises nothing more; the manual key is not a pass.
    const bool delPase = enHiloPropio();
    qint64 sello = 0;
    if (linea != LineaCW::Ninguna)
        conPuerto([&](PuertoSerie &p) {
            bool hecho = false;
            if (!(encendida && delPase && (abortar_ || SuspensionesDelPrograma() != suspensionesPasada_)))
                hecho = linea == LineaCW::DTR ? p.fijaDTR(encendida) : p.fijaRTS(encendida);
            sello = ContadorNs();
            return hecho;
        });
    else
        sello = ContadorNs();
    emit indicador(encendida);
    return sello;
}

void Manipulador::ManipulaAbajo(LineaCW linea) { cambiaLinea(linea, true); }
void Manipulador::ManipulaArriba(LineaCW linea) { cambiaLinea(linea, false); }

void Manipulador::TerminaAlFinDelElemento(int msMax)
{
    {
        std::lock_guard<std::mutex> lk(m_);
        if (enviando_) {
            alFinDelElemento_ = true;
            detener_ = true;
        }
    }
    esperaInactivo(msMax);
    SueltaTodo();
}

void Manipulador::SueltaTodo()
{
    {
        std::lock_guard<std::mutex> lk(m_);
        if (enviando_)
            abortar_ = true;
    }
    // The keying thread does this itself, and raises nothing once the pass is
    // told to end, so after this the line stays up.
    conPuerto([](PuertoSerie &p) {
        p.fijaDTR(false);
        p.fijaRTS(false);
    });
    emit indicador(false);
}

bool Manipulador::espera(qint64 t, std::optional<QChar> *siguiente)
{
    return EsperaHastaNs(t, [this, siguiente] {
        // A program stopped from the terminal dropped the lines on its way:
        // the element under way was cut, and what follows would be garbled.
        if (SuspensionesDelPrograma() != suspensionesPasada_)
            abortar_ = true;
        // The lock is only tried: a window thread holding it (or descheduled
        // while it holds it) is simply asked again at the next look.
        const bool encargos = pendientes_.load(std::memory_order_relaxed) > 0;
        const bool tomar = siguiente && !*siguiente && !detener_.load() && !abortar_.load();
        if (encargos || tomar) {
            std::unique_lock<std::mutex> lk(m_, std::try_to_lock);
            if (lk.owns_lock()) {
                if (encargos)
                    atiendeEncargos(lk);
                if (tomar)
                    *siguiente = tomaCaracter();
            }
        }
        return abortar_.load(std::memory_order_relaxed);
    });
}

std::optional<QChar> Manipulador::tomaCaracter()
{
    if (buffer_.isEmpty())
        return std::nullopt;
    // In place: the keying thread allocates nothing between edges (an
    // allocator's lock may be held by a descheduled thread).
    const QChar c = buffer_.at(0);
    buffer_.remove(0, 1);
    if (buffer_.size() > kLargoBufferCW)
        buffer_.truncate(kLargoBufferCW);
    return c;
}

bool Manipulador::terminaPasadaSi(bool si)
{
    if (!si)
        return false;
    buffer_.clear();
    detener_ = false;
    alFinDelElemento_ = false;
    enviando_ = false;
    cvInactivo_.notify_all();
    return true;
}

bool Manipulador::tocaPatron(const QString &patron, LineaCW linea, qint64 &t)
{
    const int unidad = correccionEnUso_ + 50;
    const qint64 pausa = PausaTrasElemento(unidad) * kNsPorMs;
    for (int i = 0; i < patron.size() && i < 20; ++i) {
        const QChar s = patron.at(i);
        if (s == u'0')
            break;
        if (s != u'.' && s != u'-')
            continue;
        if (alFinDelElemento_.load())
            return false;
        // A stall of this thread before an edge (the program stopped,
        // swapped out, a suspended machine) leaves deadlines behind: the next
        // one is then reckoned from the edge's own stamp, read right after its
        // system call, so an element or a pause is never shorter than the
        // speed makes it, and nothing done after the edge can lengthen it.
        t = std::max(t, cambiaLinea(linea, true));
        t += (s == u'-' ? 3 : 1) * unidad * kNsPorMs;
        const bool sigue = espera(t);
        const qint64 arriba = cambiaLinea(linea, false);
        if (!sigue || alFinDelElemento_.load())
            return false;
        t = std::max(t, arriba);
        t += pausa;
        if (!espera(t))
            return false;
    }
    return true;
}

void Manipulador::hilo()
{
    // On a busy machine an ordinary thread may wake milliseconds late. Where the
    // system allows it the keying thread runs at a real-time priority; its only
    // busy stretch is the last fraction of a millisecond before each deadline.
    sched_param prioridad{};
    prioridad.sched_priority = 10;
    tiempoReal_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &prioridad) == 0;
    idHilo_ = std::this_thread::get_id();
    // Named, so that a stall can be pinned to it (top -H, a measurement).
    pthread_setname_np(pthread_self(), "manipulador");
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
        cv_.wait(lk, [this] { return terminar_ || enviando_ || !encargos_.empty(); });
        if (!encargos_.empty()) {
            atiendeEncargos(lk);
            continue;
        }
        if (terminar_) {
            atiendeEncargos(lk);
            lk.unlock();
            puerto_.fijaDTR(false);
            puerto_.fijaRTS(false);
            puerto_.cierra();
            lk.lock();
            hiloTerminado_ = true;
            atiendeEncargos(lk);
            return;
        }
        const LineaCW linea = lineaPasada_;
        suspensionesPasada_ = SuspensionesDelPrograma();
        // Every deadline of the pass is reckoned from here.
        qint64 t = ContadorNs();
        origen_ = t;
        lk.unlock();
        // The next character, taken during the gap before it while the lock
        // was free: the key-down that follows the gap then needs no lock.
        std::optional<QChar> siguiente;
        for (;;) {
            if (!siguiente || abortar_) {
                lk.lock();
                // Taking a character and finding the buffer empty happen under
                // one lock with the end of the pass, so text appended meanwhile
                // is never lost.
                if (!siguiente)
                    siguiente = tomaCaracter();
                if (terminaPasadaSi(!siguiente || terminar_ || abortar_))
                    break;
                lk.unlock();
            }
            const QChar c = *std::exchange(siguiente, std::nullopt);
            emit caracterTomado(c.toUpper());

            bool cuenta = true;  // followed by the stop check
            if (c == kSubeVelocidad || c == kBajaVelocidad) {
                const int v = velocidad() + (c == kSubeVelocidad ? kPasoComando : -kPasoComando);
                fijaVelocidad(v);
                emit velocidadCambiada(velocidad());
                cuenta = false;
            } else if (c != u'\n' && c != u'"') {
                const QString patron = PatronMorse(c);
                bool sigue = true;
                if (!patron.isEmpty()) {
                    correccionEnUso_ = correccion_;
                    sigue = tocaPatron(patron, linea, t);
                }
                // The gap after the character, also for one that keys nothing.
                if (sigue) {
                    t += qint64(correccionEnUso_ + 50) * kNsPorMs;
                    espera(t, &siguiente);
                }
            }
            // Esc ends the pass after the character under way, a closing
            // window after the element under way. The window's thread sets
            // the request under the lock; it is read without it.
            if ((cuenta && detener_.load()) || alFinDelElemento_.load()) {
                lk.lock();
                terminaPasadaSi(true);
                break;
            }
        }
        lk.unlock();
        emit pasadaTerminada();
        lk.lock();
    }
}

// The reports between the keying thread and the window: a ring of fixed size
// that one thread fills and the window's thread empties, with no lock between
// them (the producers' own guard only orders a rare third thread against the
// keying thread; the window's thread never takes it, so it can never hold it
// while descheduled). Each report also counts up an eventfd, which wakes the
// window's event loop; writing it never blocks.
struct AvisosManipulador::Cola {
    enum Tipo { Caracter, Velocidad, Indicador, Terminada, Perdido };
    struct Aviso {
        Tipo tipo = Caracter;
        int valor = 0;
        QString a, b;
    };
    static constexpr unsigned kCapacidad = 1024;
    // The last places are kept for the reports a window must not miss.
    static constexpr unsigned kReserva = 16;
    std::array<Aviso, kCapacidad> avisos;
    std::atomic<unsigned> cabeza{0}, fin{0};  // read by the window, written by the producer
    std::atomic_flag productor = ATOMIC_FLAG_INIT;
    int despertador = -1;

    Cola() { despertador = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }
    ~Cola()
    {
        if (despertador >= 0)
            ::close(despertador);
    }
    void pon(Aviso a)
    {
        while (productor.test_and_set(std::memory_order_acquire)) {
        }
        const unsigned f = fin.load(std::memory_order_relaxed);
        const unsigned libres = kCapacidad - (f - cabeza.load(std::memory_order_acquire));
        // A window that has not run for a thousand reports loses what only
        // shows on screen, never the end of a pass or a lost port.
        const bool cabe = libres > kReserva || (libres > 0 && (a.tipo == Terminada || a.tipo == Perdido));
        if (cabe) {
            avisos[f % kCapacidad] = std::move(a);
            fin.store(f + 1, std::memory_order_release);
        }
        productor.clear(std::memory_order_release);
        if (cabe && despertador >= 0) {
            const quint64 uno = 1;
            // A full counter already wakes the window.
            [[maybe_unused]] const ssize_t n = ::write(despertador, &uno, sizeof uno);
        }
    }
    std::optional<Aviso> saca()
    {
        const unsigned c = cabeza.load(std::memory_order_relaxed);
        if (c == fin.load(std::memory_order_acquire))
            return std::nullopt;
        Aviso a = std::move(avisos[c % kCapacidad]);
        cabeza.store(c + 1, std::memory_order_release);
        return a;
    }
};

namespace {
// One report, on the window's thread.
void Emite(AvisosManipulador &m, const AvisosManipulador::Cola::Aviso &a)
{
    using Cola = AvisosManipulador::Cola;
    switch (a.tipo) {
    case Cola::Caracter:
        emit m.caracterTomado(QChar(char16_t(a.valor)));
        break;
    case Cola::Velocidad:
        emit m.velocidadCambiada(a.valor);
        break;
    case Cola::Indicador:
        emit m.indicador(a.valor != 0);
        break;
    case Cola::Terminada:
        emit m.pasadaTerminada();
        break;
    case Cola::Perdido:
        emit m.puertoPerdido(a.a, a.b);
        break;
    }
}
} // namespace

AvisosManipulador::AvisosManipulador(Manipulador &k, QObject *padre)
    : QObject(padre), cola_(std::make_shared<Cola>())
{
    if (cola_->despertador >= 0) {
        auto *n = new QSocketNotifier(qintptr(cola_->despertador), QSocketNotifier::Read, this);
        connect(n, &QSocketNotifier::activated, this, [this] {
            quint64 cuenta = 0;
            [[maybe_unused]] const ssize_t leidos = ::read(cola_->despertador, &cuenta, sizeof cuenta);
            reparte();
        });
    }
    // The functors hold the queue, not this object: a report under way on the
    // keying thread while the window goes still has somewhere to go.
    const auto pon = [cola = cola_, ventana = thread(), yo = this](Cola::Aviso a) {
        // The window's own thread goes on at once, after what was queued
        // before, without entering the queue; only there may this object be
        // touched.
        if (QThread::currentThread() == ventana) {
            yo->reparte();
            Emite(*yo, a);
            return;
        }
        cola->pon(std::move(a));
    };
    connect(&k, &Manipulador::caracterTomado, this, [pon](QChar c) { pon({Cola::Caracter, c.unicode(), {}, {}}); },
            Qt::DirectConnection);
    connect(&k, &Manipulador::velocidadCambiada, this, [pon](int ppm) { pon({Cola::Velocidad, ppm, {}, {}}); },
            Qt::DirectConnection);
    connect(&k, &Manipulador::indicador, this, [pon](bool e) { pon({Cola::Indicador, e ? 1 : 0, {}, {}}); },
            Qt::DirectConnection);
    connect(&k, &Manipulador::pasadaTerminada, this, [pon] { pon({Cola::Terminada, 0, {}, {}}); },
            Qt::DirectConnection);
    connect(&k, &Manipulador::puertoPerdido, this,
            [pon](const QString &d, const QString &c) { pon({Cola::Perdido, 0, d, c}); }, Qt::DirectConnection);
}

AvisosManipulador::~AvisosManipulador() = default;


void AvisosManipulador::reparte()
{
    while (std::optional<Cola::Aviso> a = cola_->saca())
        Emite(*this, *a);
}

namespace {
Manipulador *instancia = nullptr;
}

Manipulador &manipulador()
{
    static const bool alSalir = [] {
        // An ending that skips the windows' destruction still leaves the line up.
        std::atexit([] {
            if (instancia) {
                // The windows may be half gone by now: nothing is told to them.
                instancia->blockSignals(true);
                instancia->SueltaTodo();
            }
        });
        return true;
    }();
    Q_UNUSED(alSalir);
    if (!instancia) {
        instancia = new Manipulador();
        RegistraDestruccion([] {
            Manipulador *m = instancia;
            instancia = nullptr;
            delete m;
        });
    }
    return *instancia;
}

Manipulador *manipuladorExistente() { return instancia; }

void PuertoManipulador::setCommPort(int n)
{
    manipulador().conPuerto([n](PuertoSerie &p) { p.setCommPort(n); });
}

int PuertoManipulador::commPort() const
{
    return manipulador().conPuerto([](PuertoSerie &p) { return p.commPort(); });
}

bool PuertoManipulador::abre(QString *error)
{
    return manipulador().conPuerto([error](PuertoSerie &p) { return p.abre(error); });
}

// Once the keyer has ended, its port is closed with both lines down.
void PuertoManipulador::cierra()
{
    if (Manipulador *m = manipuladorExistente())
        m->conPuerto([](PuertoSerie &p) { p.cierra(); });
}

bool PuertoManipulador::abierto() const
{
    Manipulador *m = manipuladorExistente();
    return m && m->conPuerto([](PuertoSerie &p) { return p.abierto(); });
}

bool PuertoManipulador::fijaDTR(bool e)
{
    Manipulador *m = manipuladorExistente();
    return m && m->conPuerto([e](PuertoSerie &p) { return p.fijaDTR(e); });
}

bool PuertoManipulador::fijaRTS(bool e)
{
    Manipulador *m = manipuladorExistente();
    return m && m->conPuerto([e](PuertoSerie &p) { return p.fijaRTS(e); });
}

FalloPuerto PuertoManipulador::fallo() const
{
    Manipulador *m = manipuladorExistente();
    return m ? m->conPuerto([](PuertoSerie &p) { return p.fallo(); }) : FalloPuerto::Ninguno;
}
