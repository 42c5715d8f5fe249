// Prints how closely the Morse keyer keeps its schedule on real time, at 20 and
// at 40 wpm, on a line that stamps each change with the monotonic counter (and
// on a pseudo-terminal), idle and while the window thread reloads a long list;
// then the same against the timing written down for the operator, and the
// interval from opening a port to dropping its lines; then one keystroke's
// MasterCheck over the delivered master list beside one plain pass of string
// comparisons over the same list. Beside each keyer row the same schedule is
// kept by a bare thread that only waits: on a virtual machine the worst edge
// is the machine's, and this shows how much.
#include "entregados.h"
#include "contest/manipulador.h"
#include "contest/ventana_cw.h"
#include "store/formularios.h"
#include "contest/mastercheck.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/reloj.h"
#include "support/traza_llamadas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <atomic>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTextEdit>
#include <csignal>
#include <sys/syscall.h>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Cambio {
    qint64 ns;
    bool encendida;
};
std::mutex mCambios;
std::vector<Cambio> cambios;
void anota(bool e)
{
    const qint64 t = ContadorNs();
    std::lock_guard<std::mutex> lk(mCambios);
    cambios.push_back({t, e});
}

// A line that only stamps each change of DTR.
class LineaCronometrada : public LineaSerie {
public:
    bool abre(const QString &, QString *) override { return abierta_ = true; }
    void cierra() override { abierta_ = false; }
    bool abierta() const override { return abierta_; }
    bool fijaDTR(bool e) override
    {
        anota(e);
        return true;
    }
    bool fijaRTS(bool) override { return true; }

private:
    bool abierta_ = false;
};

// The slave side of a pseudo-terminal, switched with the system call the
// program's serial ports use. A pseudo-terminal has no modem lines, so the
// change is refused, but the call takes the same road into the kernel.
class LineaPseudoTerminal : public LineaSerie {
public:
    explicit LineaPseudoTerminal(QString ruta) : ruta_(std::move(ruta)) {}
    ~LineaPseudoTerminal() override { cierra(); }
    bool abre(const QString &, QString *) override
    {
        fd_ = ::open(QFile::encodeName(ruta_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        return fd_ >= 0;
    }
    void cierra() override
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool abierta() const override { return fd_ >= 0; }
    bool fijaDTR(bool e) override
    {
        const int bit = TIOCM_DTR;
        const bool r = ::ioctl(fd_, e ? TIOCMBIS : TIOCMBIC, &bit) == 0;
        aceptada = aceptada && r;
        anota(e);
        return r;
    }
    bool fijaRTS(bool) override { return true; }
    bool aceptada = true;

private:
    QString ruta_;
    int fd_ = -1;
};

// The schedule of a text, in ms from the first key-down: the keyer's rules
// written out again independently.
std::vector<qint64> programa(const QString &texto, int ppm)
{
    std::vector<qint64> r;
    const int u = CorreccionDeVelocidad(ppm) + 50;
    const int pausa = PausaTrasElemento(u);
    qint64 t = 0;
    for (QChar c : texto) {
        const QString p = PatronMorse(c);
        for (QChar s : p) {
            if (s == u'0')
                break;
            r.push_back(t);
            t += s == u'-' ? 3 * u : u;
            r.push_back(t);
            t += pausa;
        }
        t += u;
    }
    return r;
}

bool tiempoReal = false;

struct Errores {
    double medianaUs = 0, peorUs = 0;
    size_t flancos = 0, sobreMs = 0;
    // The same schedule kept at the same time by a bare thread of the same
    // priority that only waits: what this machine allows any program.
    double pisoMedianaUs = 0, pisoPeorUs = 0;
    size_t pisoSobreMs = 0;
};

// Sorts the errors and returns median, worst and how many passed 1 ms.
void resume(std::vector<double> us, double &mediana, double &peor, size_t &sobreMs)
{
    std::sort(us.begin(), us.end());
    mediana = us[us.size() / 2];
    peor = us.back();
    sobreMs = size_t(std::count_if(us.begin(), us.end(), [](double d) { return d > 1000.0; }));
}

// Waits for every deadline of `plan` (ms from its start) as the keyer does and
// returns how late each wake-up was, in us; `despertares`, when given,
// receives each wake-up in ms from the start.
std::vector<double> pisoDeLaMaquina(const std::vector<qint64> &plan, std::vector<double> *despertares = nullptr)
{
    sched_param prioridad{};
    prioridad.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &prioridad);
    std::vector<double> us;
    us.reserve(plan.size());
    const qint64 origen = ContadorNs();
    for (qint64 ms : plan) {
        const qint64 t = origen + ms * 1000000;
        EsperaHastaNs(t, {});
        const qint64 ahora = ContadorNs();
        us.push_back(double(ahora - t) / 1000.0);
        if (despertares)
            despertares->push_back(double(ahora - origen) / 1e6);
    }
    return us;
}

// Reloads a list of 85,000 calls in the window thread until the keyer is idle.
void recargaLista(Manipulador &k, const QStringList &lista)
{
    QListWidget vista;
    while (k.enviando()) {
        vista.clear();
        vista.addItems(lista);
        QCoreApplication::processEvents();
    }
}

// `planDado`, when given, is the schedule to hold the keyer to (else the one
// `programa` builds); `flancos` receives each measured change in ms from the
// start of the pass.
Errores mide(const QString &texto, int ppm, bool ocupada, const QStringList &lista,
             const std::vector<qint64> *planDado = nullptr, std::vector<double> *flancos = nullptr,
             std::vector<double> *flancosPiso = nullptr)
{
    Manipulador k;
    QString error;
    k.conPuerto([&](PuertoSerie &p) { return p.abre(&error); });
    k.fijaVelocidad(ppm);
    {
        std::lock_guard<std::mutex> lk(mCambios);
        cambios.clear();
        cambios.reserve(4096);
    }
    const std::vector<qint64> plan = planDado ? *planDado : programa(texto, ppm);
    std::vector<double> piso;
    std::thread hiloPiso([&] { piso = pisoDeLaMaquina(plan, flancosPiso); });
    k.TransmiteCW(texto, LineaCW::DTR);
    if (ocupada)
        recargaLista(k, lista);
    k.esperaInactivo(600000);
    hiloPiso.join();
    std::vector<Cambio> real;
    {
        std::lock_guard<std::mutex> lk(mCambios);
        real = cambios;
    }
    Errores e;
    if (real.size() != plan.size() || real.empty()) {
        std::printf("  ¡%zu flancos medidos y %zu programados!\n", real.size(), plan.size());
        return e;
    }
    std::vector<double> us;
    const qint64 origen = k.origenPasada();
    if (getenv("QV_DETALLE"))
        for (size_t i = 0; i < real.size(); ++i) {
            const double d = double(real[i].ns - origen - plan[i] * 1000000) / 1000.0;
            if (std::abs(d) > 500)
                std::printf("    flanco %zu (%lld ms): %+.1f us\n", i, (long long)plan[i], d);
        }
    tiempoReal = k.tiempoReal();
    if (flancos)
        for (const Cambio &c : real)
            flancos->push_back(double(c.ns - origen) / 1e6);
    for (size_t i = 0; i < real.size(); ++i)
        us.push_back(std::abs(double(real[i].ns - origen - plan[i] * 1000000)) / 1000.0);
    e.flancos = us.size();
    resume(us, e.medianaUs, e.peorUs, e.sobreMs);
    resume(piso, e.pisoMedianaUs, e.pisoPeorUs, e.pisoSobreMs);
    return e;
}

double peorManipulador = 0, peorPiso = 0;

// The longest stretch a loop that only reads the clock goes without running:
// on a virtual machine the host takes the processor away now and then, and no
// program inside can keep a deadline across that.
double huecoMayorUs(qint64 duranteNs)
{
    const qint64 fin = ContadorNs() + duranteNs;
    qint64 antes = ContadorNs(), mayor = 0;
    for (qint64 ahora = antes; ahora < fin; ahora = ContadorNs()) {
        mayor = std::max(mayor, ahora - antes);
        antes = ahora;
    }
    return double(mayor) / 1000.0;
}

void imprime(const char *linea, int ppm, bool ocupada, const Errores &e)
{
    peorManipulador = std::max(peorManipulador, e.peorUs);
    peorPiso = std::max(peorPiso, e.pisoPeorUs);
    std::printf("  %-16s %2d ppm %-18s %4zu flancos  mediana %6.1f us  peor %7.1f us (%zu > 1 ms)  "
                "| piso: mediana %6.1f us  peor %7.1f us (%zu > 1 ms)\n",
                linea, ppm, ocupada ? "ventana recargando" : "ventana libre", e.flancos, e.medianaUs, e.peorUs,
                e.sobreMs, e.pisoMedianaUs, e.pisoPeorUs, e.pisoSobreMs);
}

// The timing the operator is promised, written down from the description of
// the keyer and not taken from its tables: a unit of 60 ms at 20 wpm and of
// 30 ms at 40 wpm; a dot 1 unit, a dash 3; elements 0.75 unit apart,
// characters 1.75, words 2.75 (0.75 unit in whole ms, halves to the even
// number: 22.5 gives 22, so 52 and 82 at 40 wpm).
struct Escrito {
    int ppm;
    int punto, raya, elementos, caracteres, palabras;
};
constexpr Escrito kEscritos[] = {{20, 60, 180, 45, 105, 165}, {40, 30, 90, 22, 52, 82}};
// "PARIS" with its patterns written out too, sent kVecesParis times: one
// stretch of a class, or two, may carry a delay of the machine's, so every
// class is judged by the median of many (7 word gaps, 32 letter gaps ...).
const char *const kParis[] = {".--.", ".-", ".-.", "..", "..."};
constexpr int kVecesParis = 8;
enum Clase { kPunto, kRaya, kEntreElementos, kEntreCaracteres, kEntrePalabras, kClases };
const char *const kNombres[kClases] = {"punto", "raya", "entre elementos (0,75 u)", "entre caracteres (1,75 u)",
                                       "entre palabras (2,75 u)"};
struct Tramo {
    Clase clase;
    int ms;
};

QString textoParis()
{
    QStringList palabras;
    for (int i = 0; i < kVecesParis; ++i)
        palabras << QStringLiteral("PARIS");
    return palabras.join(u' ');
}

std::vector<Tramo> tramosEscritos(const Escrito &e)
{
    std::vector<std::string> patrones;
    for (int i = 0; i < kVecesParis; ++i) {
        if (i > 0)
            patrones.push_back(" ");
        patrones.insert(patrones.end(), std::begin(kParis), std::end(kParis));
    }
    std::vector<Tramo> r;
    const size_t n = patrones.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string &p = patrones[i];
        if (p == " ")
            continue;
        for (size_t j = 0; j < p.size(); ++j) {
            r.push_back(p[j] == '-' ? Tramo{kRaya, e.raya} : Tramo{kPunto, e.punto});
            if (j + 1 < p.size())
                r.push_back({kEntreElementos, e.elementos});
            else if (i + 1 < n)
                r.push_back(patrones[i + 1] == " " ? Tramo{kEntrePalabras, e.palabras}
                                                   : Tramo{kEntreCaracteres, e.caracteres});
        }
    }
    return r;
}

// Median and largest deviation from `escrito` of a class's stretches.
void resumeTramos(std::vector<double> m, int escrito, double &mediana, double &desvio)
{
    std::sort(m.begin(), m.end());
    mediana = m[m.size() / 2];
    desvio = 0;
    for (double x : m)
        desvio = std::max(desvio, std::abs(x - escrito));
}

// Holds a real pass of "PARIS" sent kVecesParis times to the written numbers:
// every stretch between two changes of the line against the length it should
// have, judged per class by the median of its stretches. Beside each class
// the same stretches of the bare thread that only waits the same deadlines:
// the floor this machine gives any program.
void comparaConLoEscrito(const QStringList &lista)
{
    const QString texto = textoParis();
    std::printf("\nManipulador contra los números escritos (texto \"PARIS\" %d veces, línea cronometrada)\n",
                kVecesParis);
    FijaFabricaLineas([] { return std::make_unique<LineaCronometrada>(); });
    for (const Escrito &e : kEscritos) {
        const std::vector<Tramo> tramos = tramosEscritos(e);
        std::vector<qint64> plan{0};
        for (const Tramo &t : tramos)
            plan.push_back(plan.back() + t.ms);
        std::vector<double> flancos, flancosPiso;
        const Errores err = mide(texto, e.ppm, false, lista, &plan, &flancos, &flancosPiso);
        if (flancos.size() != plan.size() || flancosPiso.size() != plan.size())
            continue;
        std::vector<double> medidos[kClases], piso[kClases];
        int escrito[kClases] = {};
        for (size_t i = 0; i < tramos.size(); ++i) {
            medidos[tramos[i].clase].push_back(flancos[i + 1] - flancos[i]);
            piso[tramos[i].clase].push_back(flancosPiso[i + 1] - flancosPiso[i]);
            escrito[tramos[i].clase] = tramos[i].ms;
        }
        bool coincide = true;
        std::printf("  %d ppm:\n", e.ppm);
        for (int c = 0; c < kClases; ++c) {
            double mediana = 0, desvio = 0, medianaPiso = 0, desvioPiso = 0;
            resumeTramos(medidos[c], escrito[c], mediana, desvio);
            resumeTramos(piso[c], escrito[c], medianaPiso, desvioPiso);
            coincide = coincide && std::abs(mediana - escrito[c]) < 0.1;
            std::printf("    %-26s escrito %4d ms  medido: mediana %8.3f ms  desvío mayor %6.3f ms  (%3zu tramos)"
                        "  | piso: mediana %8.3f ms  desvío mayor %6.3f ms\n",
                        kNombres[c], escrito[c], mediana, desvio, medidos[c].size(), medianaPiso, desvioPiso);
        }
        std::printf("    %s; cada flanco contra el programa escrito: mediana %.1f us  peor %.1f us "
                    "| piso: mediana %.1f us  peor %.1f us\n",
                    coincide ? "coincide con lo escrito (cada mediana a menos de 0,1 ms)" : "¡NO coincide con lo escrito!",
                    err.medianaUs, err.peorUs, err.pisoMedianaUs, err.pisoPeorUs);
    }
    FijaFabricaLineas({});
}

// The interval from the open of a terminal device to the first drop of its
// lines, as a tracer sees the system calls (the way strace measured it): the
// program's port against a serial port class that drops them afterwards.
void intervaloAperturaBajada(const QString &esclavo)
{
    std::printf("\nApertura del puerto: de la llamada open a la primera bajada de DTR/RTS (pseudo-terminal %s)\n",
                qPrintable(esclavo));
    constexpr int kVeces = 20;
    const TrazaDeLlamadas t = TrazaHijo([](int aviso) {
        FijaFabricaLineas({});
        for (int i = 0; i < kVeces; ++i) {
            PuertoSerie p;
            p.setCommPort(5);
            QString error;
            p.abre(&error);
            p.cierra();
        }
        if (::write(aviso, "x", 1) != 1)
            return;
        for (int i = 0; i < kVeces; ++i) {
            QSerialPort q(QString::fromLocal8Bit(getenv("QV_PTS")));
            if (q.open(QIODevice::ReadWrite)) {
                q.setDataTerminalReady(false);
                q.setRequestToSend(false);
                q.close();
            }
        }
    });
    if (!t.funciona) {
        std::printf("  (este sistema no deja rastrear un proceso hijo)\n");
        return;
    }
    const QByteArray ruta = esclavo.toLocal8Bit();
    for (bool antiguo : {false, true}) {
        std::vector<double> us;
        std::vector<int> entreMedio;
        for (int i = 0; i < t.llamadas.size(); ++i) {
            const LlamadaSistema &a = t.llamadas.at(i);
            if (a.trasAviso != antiguo || a.numero != SYS_openat || a.ruta != ruta || a.resultado < 0)
                continue;
            for (int j = i + 1; j < t.llamadas.size(); ++j) {
                const LlamadaSistema &b = t.llamadas.at(j);
                if (b.numero == SYS_ioctl && (long long)b.arg[0] == a.resultado
                    && (b.arg[1] == TIOCMBIC || b.arg[1] == TIOCMSET)) {
                    us.push_back(double(b.entradaNs - a.salidaNs) / 1000.0);
                    entreMedio.push_back(j - i - 1);
                    break;
                }
            }
        }
        if (us.empty())
            continue;
        std::sort(us.begin(), us.end());
        std::printf("  %-34s %2zu aperturas  mediana %8.1f us  peor %8.1f us  llamadas en el medio: %d a %d\n",
                    antiguo ? "QSerialPort y luego bajar las dos" : "puerto del programa", us.size(), us[us.size() / 2],
                    us.back(), *std::min_element(entreMedio.begin(), entreMedio.end()),
                    *std::max_element(entreMedio.begin(), entreMedio.end()));
    }
    std::printf("  (medido desde afuera con ptrace, como strace: cada parada del rastreo suma su demora)\n");
}

double mejorUs(const std::function<void()> &f, int veces)
{
    double mejor = 1e18;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        mejor = std::min(mejor, t.nsecsElapsed() / 1000.0);
    }
    return mejor;
}

// The keying thread alone stalled for 1 s in the middle of a key-down (a
// signal whose handler sleeps on that thread, as swap or a paused machine would
// hold it): the shortest key-down and pause the pass keys afterwards.
void alParar(int) { ::usleep(1000000); }

void paradaDelHilo()
{
    std::printf("\nHilo del manipulador detenido 1 s en medio de un elemento (texto \"PARIS PARIS PARIS\", 20 ppm)\n");
    std::printf("  carga de la máquina: %s\n", CargaDeLaMaquina().constData());
    struct sigaction a {};
    a.sa_handler = alParar;
    sigemptyset(&a.sa_mask);
    ::sigaction(SIGUSR1, &a, nullptr);
    FijaFabricaLineas([] { return std::make_unique<LineaCronometrada>(); });
    {
        Manipulador k;
        QString error;
        if (!k.conPuerto([&](PuertoSerie &p) { return p.abre(&error); })) {
            std::printf("  no se pudo abrir el puerto: %s\n", qPrintable(error));
            FijaFabricaLineas({});
            ::signal(SIGUSR1, SIG_DFL);
            return;
        }
        k.fijaVelocidad(20);
        {
            std::lock_guard<std::mutex> lk(mCambios);
            cambios.clear();
        }
        k.TransmiteCW(QStringLiteral("PARIS PARIS PARIS"), LineaCW::DTR);
        // The thread by its name.
        pid_t hilo = 0;
        for (const QFileInfo &i : QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(i.filePath() + QStringLiteral("/comm"));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "manipulador")
                hilo = std::max<pid_t>(hilo, pid_t(i.fileName().toInt()));
        }
        qint64 parada = 0;
        // The fourth element goes down within a second of the start; a keyer that never
        // gets there is reported, not waited for.
        const qint64 limite = ContadorNs() + 10 * qint64(1000000000);
        for (;;) {
            size_t n;
            {
                std::lock_guard<std::mutex> lk(mCambios);
                n = cambios.size();
            }
            if (n >= 7 && n % 2 == 1)
                break;
            if (ContadorNs() > limite) {
                std::printf("  ¡el manipulador no llegó al cuarto elemento en 10 s (%zu flancos)!\n", n);
                k.SueltaTodo();
                k.esperaInactivo(60000);
                FijaFabricaLineas({});
                ::signal(SIGUSR1, SIG_DFL);
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        parada = ContadorNs();
        if (hilo > 0)
            ::syscall(SYS_tgkill, ::getpid(), hilo, SIGUSR1);
        k.esperaInactivo(60000);
        std::lock_guard<std::mutex> lk(mCambios);
        double abajo = 1e18, pausa = 1e18, mayor = 0;
        size_t tras = 0;
        for (size_t i = 0; i + 1 < cambios.size(); ++i) {
            const double d = (cambios[i + 1].ns - cambios[i].ns) / 1e3;
            mayor = std::max(mayor, d);
            if (cambios[i].ns < parada)
                continue;
            ++tras;
            if (cambios[i].encendida)
                abajo = std::min(abajo, d);
            else
                pausa = std::min(pausa, d);
        }
        std::printf("  %s; %zu flancos (esperados %zu); tramo mayor %.1f ms\n",
                    hilo > 0 ? "hilo detenido" : "¡no se encontró el hilo!", cambios.size(),
                    programa(QStringLiteral("PARIS PARIS PARIS"), 20).size(), mayor / 1e3);
        std::printf("  tras la parada: elemento más corto %.1f ms (un punto: 60 ms), pausa más corta %.1f ms "
                    "(45 ms), %zu tramos\n",
                    abajo / 1e3, pausa / 1e3, tras);
    }
    FijaFabricaLineas({});
    ::signal(SIGUSR1, SIG_DFL);
}

// The program's own keyer with the contest window connected (its reports go
// to the window's labels as in the program), while 2 x cores busy loops load
// the machine and the window's thread repaints: each element and each gap of
// "PARIS" sent kVecesParis times against its written length. The goal: no
// element longer than written by more than 5 ms, none shorter.
void conVentanaYCarga(const QString &carpeta)
{
    const unsigned nucleos = std::max(1u, std::thread::hardware_concurrency());
    std::printf("\nManipulador del programa con la ventana de concurso conectada, bajo %u bucles ocupados "
                "(2 x %u núcleos)\n",
                2 * nucleos, nucleos);
    if (!CopiaEntregados(carpeta, {"base0.mdb", "dxcc.txt"}))
        return;
    MuestraMensajes(RespOk);
    FijaFabricaLineas([] { return std::make_unique<LineaCronometrada>(); });
    Form4 *f = VentanaDeConcursoEnCW();
    if (!f) {
        std::printf("  ¡el puerto de manipulación no se abrió!\n");
        FijaFabricaLineas({});
        return;
    }
    // The window's set-up ties it to the keyer, as a macro key or MasterCheck does.
    f->MasterCheck(QString());
    std::atomic<bool> fin{false};
    std::vector<std::thread> carga;
    for (unsigned i = 0; i < 2 * nucleos; ++i)
        carga.emplace_back([&fin] {
            volatile unsigned long n = 0;
            while (!fin.load(std::memory_order_relaxed))
                n = n + 1;
        });
    const QString texto = textoParis();
    for (const Escrito &e : kEscritos) {
        const std::vector<Tramo> tramos = tramosEscritos(e);
        {
            // Room for the whole pass: the line's stand-in must not allocate
            // (and wait for the allocator's lock) while it switches.
            std::lock_guard<std::mutex> lk(mCambios);
            cambios.clear();
            cambios.reserve(4096);
        }
        std::vector<qint64> plan{0};
        for (const Tramo &t : tramos)
            plan.push_back(plan.back() + t.ms);
        manipulador().fijaVelocidad(e.ppm);
        f->Label10->clear();
        std::vector<double> despertares;
        std::thread hiloPiso([&] { pisoDeLaMaquina(plan, &despertares); });
        manipulador().TransmiteCW(texto, LineaCW::DTR);
        while (manipulador().enviando()) {
            f->update();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        hiloPiso.join();
        std::vector<Cambio> real;
        {
            std::lock_guard<std::mutex> lk(mCambios);
            real = cambios;
        }
        if (real.size() != tramos.size() + 1) {
            std::printf("  %d ppm: ¡%zu flancos medidos y %zu programados!\n", e.ppm, real.size(), tramos.size() + 1);
            continue;
        }
        // Measured minus written, per stretch, in ms: elements and gaps, least and most.
        struct Desvios {
            double elemMenos = 1e9, elemMas = -1e9, huecoMenos = 1e9, huecoMas = -1e9;
        };
        const auto desvios = [&tramos](const std::function<double(size_t)> &largo) {
            Desvios r;
            for (size_t i = 0; i < tramos.size(); ++i) {
                const double d = largo(i) - tramos[i].ms;
                const bool elemento = tramos[i].clase == kPunto || tramos[i].clase == kRaya;
                double &mas = elemento ? r.elemMas : r.huecoMas, &menos = elemento ? r.elemMenos : r.huecoMenos;
                mas = std::max(mas, d);
                menos = std::min(menos, d);
            }
            return r;
        };
        const Desvios m = desvios([&real](size_t i) { return double(real[i + 1].ns - real[i].ns) / 1e6; });
        if (getenv("QV_DETALLE"))
            for (size_t i = 0; i < tramos.size(); ++i) {
                const double d = double(real[i + 1].ns - real[i].ns) / 1e6 - tramos[i].ms;
                if (d > 5.0)
                    std::printf("    tramo %zu (%s): %+.3f ms\n", i, kNombres[tramos[i].clase], d);
            }
        const Desvios p = despertares.size() == real.size()
                              ? desvios([&despertares](size_t i) { return despertares[i + 1] - despertares[i]; })
                              : Desvios{};
        const bool cumple = m.elemMas <= 5.0 && m.elemMenos >= -0.05;
        std::printf("  %d ppm, %zu tramos: elemento contra lo escrito de %+.3f a %+.3f ms; hueco de %+.3f a %+.3f ms"
                    "  (%s)\n",
                    e.ppm, tramos.size(), m.elemMenos, m.elemMas, m.huecoMenos, m.huecoMas,
                    cumple ? "ningún elemento más de 5 ms largo ni más corto" : "¡fuera de la meta!");
        std::printf("    piso (hilo desnudo, mismos plazos, a la vez): elemento de %+.3f a %+.3f ms; hueco de %+.3f a "
                    "%+.3f ms\n",
                    p.elemMenos, p.elemMas, p.huecoMenos, p.huecoMas);
        std::printf("    carga de la máquina al terminar la pasada: %s; ventana: %s\n", CargaDeLaMaquina().constData(),
                    qPrintable(f->Label10->text().left(12)));
    }
    fin = true;
    for (std::thread &t : carga)
        t.join();
    std::printf("  (hilo del manipulador %s)\n",
                manipulador().tiempoReal() ? "con prioridad de tiempo real" : "sin prioridad de tiempo real");
    DestruyeFormularios();
    FijaFabricaLineas({});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    FijaCarpetaPrograma(carpeta.path());

    // "ventana": only the program's keyer with its window, under load.
    if (argc > 1 && QByteArray(argv[1]) == "ventana") {
        conVentanaYCarga(carpeta.path());
        return 0;
    }
    QStringList lineas;
    if (!LeeLineasAnsi(datosEntregados(QStringLiteral("master.txt")), &lineas)) {
        std::fprintf(stderr, "No se encuentra master.txt entregado\n");
        return 1;
    }
    const QStringList lista = InterpretaListaMaster(lineas).entradas;

    const QString macro = QStringLiteral("CQ LU1ABC LU1ABC TEST");
    std::printf("Manipulador, error de cada flanco contra su programa (texto \"%s\")\n", qPrintable(macro));
    FijaFabricaLineas([] { return std::make_unique<LineaCronometrada>(); });
    for (bool ocupada : {false, true})
        for (int ppm : {20, 40})
            imprime("linea cronometr.", ppm, ocupada, mide(macro, ppm, ocupada, lista));

    const int maestro = posix_openpt(O_RDWR | O_NOCTTY);
    if (maestro >= 0 && grantpt(maestro) == 0 && unlockpt(maestro) == 0) {
        const QString esclavo = QString::fromLocal8Bit(ptsname(maestro));
        LineaPseudoTerminal *ultima = nullptr;
        FijaFabricaLineas([&] {
            auto l = std::make_unique<LineaPseudoTerminal>(esclavo);
            ultima = l.get();
            return l;
        });
        for (bool ocupada : {false, true})
            for (int ppm : {20, 40}) {
                const Errores e = mide(macro, ppm, ocupada, lista);
                imprime("pseudo-terminal", ppm, ocupada, e);
            }
        if (ultima && !ultima->aceptada)
            std::printf("  (el pseudo-terminal %s no tiene líneas de módem: rechaza el cambio, se mide la llamada)\n",
                        qPrintable(esclavo));
    } else {
        std::printf("  (no se pudo abrir un pseudo-terminal)\n");
    }
    FijaFabricaLineas({});
    std::printf("  peor flanco del manipulador en todas las filas: %.1f us; peor del piso: %.1f us\n", peorManipulador,
                peorPiso);
    std::printf("  hueco mayor de un bucle que solo lee el reloj durante 5 s: %.1f us\n", huecoMayorUs(5000000000LL));
    std::printf("  (piso: un hilo desnudo de la misma prioridad que solo espera los mismos plazos, a la vez;\n"
                "   lo que la máquina permite a cualquier programa)\n");
    std::printf("  (hilo del manipulador %s)\n",
                tiempoReal ? "con prioridad de tiempo real" : "sin prioridad de tiempo real: el sistema no la concede");
    comparaConLoEscrito(lista);
    paradaDelHilo();
    conVentanaYCarga(carpeta.path());
    if (maestro >= 0) {
        const QString esclavo = QString::fromLocal8Bit(ptsname(maestro));
        QFile ini(QDir(carpeta.path()).filePath(QStringLiteral("plataforma.ini")));
        if (ini.open(QIODevice::WriteOnly)) {
            ini.write("[Puertos]\nCOM5=" + esclavo.toLocal8Bit() + "\n");
            ini.close();
        }
        qputenv("QV_PTS", esclavo.toLocal8Bit());
        intervaloAperturaBajada(esclavo);
        close(maestro);
    }

    std::printf("\nMasterCheck sobre la lista entregada (%lld indicativos)\n", static_cast<long long>(lista.size()));
    const double indiceUs = mejorUs([&] { BuscaMasterCheck(QStringLiteral("LU1"), QStringList(lista)); }, 1);
    std::printf("  primera búsqueda tras cargar la lista (arma el índice): %.0f us\n", indiceUs);
    QTextEdit panel;
    QListWidget l1, l2;
    for (const char *p : {"LU1", "LU1AB", "K1A", "DL1", "JA1XY", "ZZ9", "W1AW", "PY2?A"}) {
        const QString parcial = QString::fromLatin1(p);
        volatile int cuenta = 0;
        const double plana = mejorUs(
            [&] {
                int n = 0;
                for (const QString &e : lista)
                    n += e.startsWith(parcial);
                cuenta = n;
            },
            20);
        ResultadoMasterCheck r;
        const double busca = mejorUs([&] { r = BuscaMasterCheck(parcial, lista); }, 20);
        const double conPanel = mejorUs(
            [&] { MuestraMasterCheck(BuscaMasterCheck(parcial, lista), &panel, &l1, &l2); }, 20);
        std::printf("  %-6s %3lld líneas  pasada simple %8.1f us  MasterCheck %8.1f us (%.2fx)  con panel %8.1f us "
                    "(%.2fx)\n",
                    p, static_cast<long long>(r.lineas.size()), plana, busca, busca / plana, conPanel,
                    conPanel / plana);
    }
    return 0;
}
