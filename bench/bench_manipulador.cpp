// Prints how closely the Morse keyer keeps its schedule on real time, at 20 and
// at 40 wpm, on a line that stamps each change with the monotonic counter (and
// on a pseudo-terminal), idle and while the window thread reloads a long list;
// then one keystroke's MasterCheck over the delivered master list beside one
// plain pass of string comparisons over the same list. Beside each keyer row
// the same schedule is kept by a bare thread that only waits: on a virtual
// machine the worst edge is the machine's, and this shows how much.
#include "entregados.h"
#include "contest/manipulador.h"
#include "contest/mastercheck.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/reloj.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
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

// The slave side of a pseudo-terminal through the serial port class. A
// pseudo-terminal has no modem lines, so the change is refused, but the call
// goes through the same system call a serial port takes.
class LineaPseudoTerminal : public LineaSerie {
public:
    explicit LineaPseudoTerminal(QString ruta) : ruta_(std::move(ruta)) {}
    bool abre(const QString &, QString *error) override
    {
        puerto_.setPortName(ruta_);
        if (!puerto_.open(QIODevice::ReadWrite)) {
            if (error)
                *error = puerto_.errorString();
            return false;
        }
        return true;
    }
    void cierra() override { puerto_.close(); }
    bool abierta() const override { return puerto_.isOpen(); }
    bool fijaDTR(bool e) override
    {
        const bool r = puerto_.setDataTerminalReady(e);
        aceptada = aceptada && r;
        anota(e);
        return r;
    }
    bool fijaRTS(bool) override { return true; }
    bool aceptada = true;

private:
    QString ruta_;
    QSerialPort puerto_;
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
// returns how late each wake-up was, in us.
std::vector<double> pisoDeLaMaquina(const std::vector<qint64> &plan)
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
        us.push_back(double(ContadorNs() - t) / 1000.0);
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

Errores mide(const QString &texto, int ppm, bool ocupada, const QStringList &lista)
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
    const std::vector<qint64> plan = programa(texto, ppm);
    std::vector<double> piso;
    std::thread hiloPiso([&] { piso = pisoDeLaMaquina(plan); });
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    FijaCarpetaPrograma(carpeta.path());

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
        close(maestro);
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
