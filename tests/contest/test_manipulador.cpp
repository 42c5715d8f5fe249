#include "support/entorno.h"
#include "support/reloj_virtual.h"

#include "contest/manipulador.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <fcntl.h>
#include <csignal>
#include <sys/wait.h>
#include <functional>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

const QString kCom1 = QStringLiteral("/dev/ttyS0");
constexpr qint64 kMs = 1000000;

// One change of the keying line, in ms after the start of the pass.
struct Flanco {
    qint64 ms;
    bool encendida;
    bool operator==(const Flanco &o) const { return ms == o.ms && encendida == o.encendida; }
};
char *toString(const Flanco &f) { return qstrdup(QByteArray::number(f.ms) + (f.encendida ? " on" : " off")); }

QList<Flanco> Traza(const QString &linea, qint64 origen)
{
    QList<Flanco> r;
    for (const EventoLinea &e : Serie().eventos)
        if (e.que == linea)
            r.append({(e.ns - origen) / kMs, e.valor});
    return r;
}

// Builds the expected trace from on/off pairs in ms.
QList<Flanco> Pares(std::initializer_list<std::pair<qint64, qint64>> p)
{
    QList<Flanco> r;
    for (auto [on, off] : p)
        r << Flanco{on, true} << Flanco{off, false};
    return r;
}

// A line that notes each DTR change on the real counter and tells a pipe of
// every key-down; for a child process that the test stops from outside.
struct CambioCronometrado {
    qint64 ns;
    bool encendida;
    int suspensiones;  // the program's stops so far
};
struct LineaCronometrada : LineaSerie {
    static inline std::vector<CambioCronometrado> cambios;  // the keying thread's alone
    static inline int aviso = -1;
    bool abierta_ = false;
    bool abre(const QString &, QString *) override { return abierta_ = true; }
    void cierra() override { abierta_ = false; }
    bool abierta() const override { return abierta_; }
    bool fijaDTR(bool e) override
    {
        cambios.push_back({ContadorNs(), e, SuspensionesDelPrograma()});
        if (e && ::write(aviso, "x", 1) != 1)
            _exit(7);
        return true;
    }
    bool fijaRTS(bool) override { return true; }
};

// A pass of `texto` at 40 wpm keyed by a child process on a LineaCronometrada;
// the parent runs `alTercero` with the child's pid as the third element goes
// down (true when its signals were sent). In the child `antes` runs first,
// and `tras` once the pass is started: it returns the child's exit status (0
// when all went as it should). The changes of the line come back with the
// child's status.
struct PasadaHijo {
    bool tercero = false;   // the third element went down
    bool senales = false;   // what `alTercero` returned
    bool esperado = false;  // the child's end was collected
    QList<CambioCronometrado> cambios;
    int estado = 0;
};
PasadaHijo PasadaEnHijo(const QString &texto, const std::function<void()> &antes,
                        const std::function<int(Manipulador &)> &tras, const std::function<bool(pid_t)> &alTercero)
{
    PasadaHijo r;
    int avisos[2], datos[2];
    if (pipe2(avisos, O_CLOEXEC) != 0 || pipe2(datos, O_CLOEXEC) != 0)
        return r;
    const pid_t pid = fork();
    if (pid < 0)
        return r;
    if (pid == 0) {
        ::close(avisos[0]);
        ::close(datos[0]);
        antes();
        LineaCronometrada::aviso = avisos[1];
        LineaCronometrada::cambios.reserve(1000);
        FijaFabricaLineas([] { return std::make_unique<LineaCronometrada>(); });
        {
            Manipulador m;
            QString error;
            m.conPuerto([&](PuertoSerie &p) {
                p.setCommPort(1);
                return p.abre(&error);
            });
            m.fijaVelocidad(40);
            LineaCronometrada::cambios.clear();
            m.TransmiteCW(texto, LineaCW::DTR);
            if (const int fin = tras(m))
                _exit(fin);
            const auto &c = LineaCronometrada::cambios;
            const size_t bytes = c.size() * sizeof(CambioCronometrado);
            if (::write(datos[1], c.data(), bytes) != ssize_t(bytes))
                _exit(4);
        }
        _exit(0);
    }
    ::close(avisos[1]);
    ::close(datos[1]);
    char x;
    int leidos = 0;
    while (leidos < 3 && ::read(avisos[0], &x, 1) == 1)
        ++leidos;
    r.tercero = leidos == 3;
    if (r.tercero)
        r.senales = alTercero(pid);
    QByteArray crudo;
    char trozo[4096];
    for (ssize_t n; (n = ::read(datos[0], trozo, sizeof trozo)) > 0;)
        crudo.append(trozo, n);
    ::close(datos[0]);
    ::close(avisos[0]);
    r.esperado = waitpid(pid, &r.estado, 0) == pid;
    for (qsizetype i = 0; i + qsizetype(sizeof(CambioCronometrado)) <= crudo.size(); i += sizeof(CambioCronometrado)) {
        CambioCronometrado u;
        memcpy(&u, crudo.constData() + i, sizeof u);
        r.cambios << u;
    }
    return r;
}

} // namespace

class TestManipulador : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> entorno;
    std::unique_ptr<RelojVirtual> reloj;
    std::unique_ptr<Manipulador> k;
    qint64 t0 = 0;

    bool abre(int n, QString *error)
    {
        return k->conPuerto([&](PuertoSerie &p) {
            p.setCommPort(n);
            return p.abre(error);
        });
    }

    // Sends a text from a fresh pass at the given speed; returns when the keyer
    // is idle. `accion`, when given, runs `msAccion` ms into the pass.
    void envia(const QString &texto, int ppm = 20, LineaCW linea = LineaCW::DTR, qint64 msAccion = 0,
               std::function<void()> accion = {})
    {
        k->fijaVelocidad(ppm);
        Serie().limpia();
        t0 = reloj->ahora();
        if (accion)
            reloj->en(t0 + msAccion * kMs, accion);
        QVERIFY(k->TransmiteCW(texto, linea));
        QVERIFY(k->esperaInactivo());
    }

private slots:
    void init()
    {
        entorno = std::make_unique<EntornoPrueba>(false);
        reloj = std::make_unique<RelojVirtual>();
        k = std::make_unique<Manipulador>();
        QString error;
        QVERIFY(abre(1, &error));
    }
    void cleanup()
    {
        k.reset();
        reloj.reset();
        entorno.reset();
    }

    void tablaMorse_data()
    {
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("patron");
        QTest::newRow("A") << "A" << ".-0";
        QTest::newRow("a") << "a" << ".-0";
        QTest::newRow("0") << "0" << "-----0";
        QTest::newRow("9") << "9" << "----.0";
        QTest::newRow("/") << "/" << "-..-.0";
        QTest::newRow("\\") << "\\" << "-..-.0";
        QTest::newRow("(") << "(" << "-.--.-0";
        QTest::newRow(")") << ")" << "-.--.-0";
        QTest::newRow("? ") << "?" << "..--..0";
        QTest::newRow("AS") << "*" << ".-...0";
        QTest::newRow("KN") << "@" << "-.--.0";
        QTest::newRow("AR") << "&" << ".-.-.0";
        QTest::newRow("SN") << "%" << "...-.0";
        QTest::newRow("BK") << "~" << "-...-.-0";
        QTest::newRow("blank") << " " << "";
        QTest::newRow("#") << "#" << "";
        QTest::newRow("-") << "-" << "";
        QTest::newRow("accented") << QString::fromUtf8("É") << "";
        QTest::newRow("eñe") << QString::fromUtf8("ñ") << "";
    }
    void tablaMorse()
    {
        QFETCH(QString, c);
        QFETCH(QString, patron);
        QCOMPARE(PatronMorse(c.at(0)), patron);
    }

    void velocidades_data()
    {
        QTest::addColumn<int>("ppm");
        QTest::addColumn<int>("correccion");
        QTest::addColumn<int>("pausa");  // after an element, ms
        QTest::newRow("10") << 10 << 70 << 90;
        QTest::newRow("12") << 12 << 52 << 76;  // 76.5 to the even number
        QTest::newRow("20") << 20 << 10 << 45;
        QTest::newRow("29") << 29 << -8 << 32;  // 31.5 to the even number
        QTest::newRow("38") << 38 << -19 << 23;
        QTest::newRow("39") << 39 << -19 << 23;
        QTest::newRow("40") << 40 << -20 << 22;  // 22.5 to the even number
        QTest::newRow("below") << 5 << 70 << 90;
        QTest::newRow("above") << 60 << -20 << 22;
    }
    void velocidades()
    {
        QFETCH(int, ppm);
        QFETCH(int, correccion);
        QFETCH(int, pausa);
        QCOMPARE(CorreccionDeVelocidad(ppm), correccion);
        QCOMPARE(PausaTrasElemento(correccion + 50), pausa);
    }

    // "CQ T" at 20 wpm: unit 60, dash 180, 45 after each element, characters
    // 105 apart, words 165 apart.
    void trazaExacta()
    {
        QSignalSpy tomados(k.get(), &Manipulador::caracterTomado);
        envia(QStringLiteral("Cq T"));
        QCOMPARE(Traza(QStringLiteral("DTR"), t0),
                 Pares({{0, 180}, {225, 285}, {330, 510}, {555, 615},         // C
                        {720, 900}, {945, 1125}, {1170, 1230}, {1275, 1455},  // Q
                        {1620, 1800}}));                                      // T
        QCOMPARE(Traza(QStringLiteral("RTS"), t0), QList<Flanco>());
        // The pass ends after the gap that follows the last character.
        QCOMPARE((reloj->ahora() - t0) / kMs, 1905);
        QString mostrado;
        for (const auto &a : tomados)
            mostrado += a.at(0).toChar();
        QCOMPARE(mostrado, QStringLiteral("CQ T"));
        QVERIFY(!Serie().dtr.value(kCom1));
    }

    void lineaRTS()
    {
        envia(QStringLiteral("E"), 12, LineaCW::RTS);
        QCOMPARE(Traza(QStringLiteral("RTS"), t0), Pares({{0, 102}}));
        QCOMPARE(Traza(QStringLiteral("DTR"), t0), QList<Flanco>());
    }

    void sinLinea()
    {
        QSignalSpy ind(k.get(), &Manipulador::indicador);
        envia(QStringLiteral("EE"), 20, LineaCW::Ninguna);
        QVERIFY(Serie().eventos.isEmpty());
        QCOMPARE(ind.count(), 4);
        QCOMPARE(ind.at(0).at(0).toBool(), true);
        QCOMPARE(ind.at(3).at(0).toBool(), false);
    }

    // What a character costs after an "E" keyed at 20 wpm (on at 0, off 60,
    // free again at 165): the time the next "E" goes on.
    void huecos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("segunda");
        QTest::newRow("letters") << "EE" << qint64(165);
        QTest::newRow("blank") << "E E" << qint64(225);
        QTest::newRow("double quote") << "E\"E" << qint64(165);
        QTest::newRow("hash") << "E#E" << qint64(225);
        QTest::newRow("hyphen") << "E-E" << qint64(225);
        QTest::newRow("carriage return") << "E\rE" << qint64(225);
        QTest::newRow("line feed") << "E\nE" << qint64(165);
        QTest::newRow("CR LF") << "E\r\nE" << qint64(225);
        QTest::newRow("two blanks") << "E  E" << qint64(285);
    }
    void huecos()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, segunda);
        envia(texto);
        QCOMPARE(Traza(QStringLiteral("DTR"), t0), Pares({{0, 60}, {segunda, segunda + 60}}));
    }

    // A speed command changes the unit from the next keyed character on.
    void comandosDeVelocidad()
    {
        QSignalSpy cambios(k.get(), &Manipulador::velocidadCambiada);
        envia(QStringLiteral("E>E"));
        // 24 wpm: unit 49.
        QCOMPARE(Traza(QStringLiteral("DTR"), t0), Pares({{0, 60}, {165, 214}}));
        QCOMPARE(k->velocidad(), 24);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(cambios.at(0).at(0).toInt(), 24);
        envia(QStringLiteral("<<"), 24);
        QCOMPARE(k->velocidad(), 16);
    }

    void limitesDeVelocidad_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<QString>("comandos");
        QTest::addColumn<int>("hasta");
        QTest::newRow("38 up") << 38 << ">" << 40;
        QTest::newRow("38 up twice") << 38 << ">>" << 40;
        QTest::newRow("37 up") << 37 << ">" << 40;
        QTest::newRow("36 up") << 36 << ">" << 40;
        QTest::newRow("12 down") << 12 << "<" << 10;
        QTest::newRow("14 down") << 14 << "<" << 10;
        QTest::newRow("15 down") << 15 << "<" << 11;
        QTest::newRow("there and back") << 20 << ">>TEST<<" << 20;
        QTest::newRow("bound on the way") << 36 << ">>TEST<<" << 32;
    }
    void limitesDeVelocidad()
    {
        QFETCH(int, desde);
        QFETCH(QString, comandos);
        QFETCH(int, hasta);
        envia(comandos, desde);
        QCOMPARE(k->velocidad(), hasta);
    }

    // Esc during the first dash of "C": the whole character, its pauses and
    // its gap are keyed, then the pass ends and drops the rest.
    void escEnMedioDeUnCaracter()
    {
        envia(QStringLiteral("CQ TEST"), 20, LineaCW::DTR, 100, [this] { k->Detiene(); });
        QCOMPARE(Traza(QStringLiteral("DTR"), t0), Pares({{0, 180}, {225, 285}, {330, 510}, {555, 615}}));
        QCOMPARE((reloj->ahora() - t0) / kMs, 720);
        QVERIFY(k->buffer().isEmpty());
        // The stop request is spent: the next pass sends all of its text.
        envia(QStringLiteral("EE"));
        QCOMPARE(Traza(QStringLiteral("DTR"), t0).size(), 4);
    }

    // A stop that arrives as the pass takes a line feed ends the pass at the
    // line feed: the "E" after it is never keyed, and the line feed costs no gap.
    void escEnSaltoDeLinea()
    {
        // Said on the keying thread the moment the line feed is taken, so the
        // only stop check before the second "E" is the line feed's own.
        connect(
            k.get(), &Manipulador::caracterTomado, k.get(),
            [this](QChar c) {
                if (c == u'\n')
                    k->Detiene();
            },
            Qt::DirectConnection);
        envia(QStringLiteral("E\nE"));
        QCOMPARE(Traza(QStringLiteral("DTR"), t0), Pares({{0, 60}}));
        QCOMPARE((reloj->ahora() - t0) / kMs, 165);
        QVERIFY(k->buffer().isEmpty());
    }

    void stopMientrasInactivo()
    {
        k->Detiene();
        envia(QStringLiteral("EE"));
        QCOMPARE(Traza(QStringLiteral("DTR"), t0), Pares({{0, 60}, {165, 225}}));
    }

    // A macro pressed while sending joins the running pass.
    void textoDuranteElEnvio()
    {
        bool nueva = true;
        QSignalSpy fin(k.get(), &Manipulador::pasadaTerminada);
        envia(QStringLiteral("E"), 20, LineaCW::DTR, 10,
              [this, &nueva] { nueva = k->TransmiteCW(QStringLiteral("T"), LineaCW::DTR); });
        QVERIFY(!nueva);
        QCOMPARE(Traza(QStringLiteral("DTR"), t0), Pares({{0, 60}, {165, 345}}));
        QTRY_COMPARE(fin.count(), 1);
    }

    // Taking a character keeps at most 500 behind it: of 600 only 501 are sent.
    void limiteDelBuffer()
    {
        QSignalSpy tomados(k.get(), &Manipulador::caracterTomado);
        envia(QString(600, QLatin1Char('E')), 40);
        QCOMPARE(Traza(QStringLiteral("DTR"), t0).size(), 2 * 501);
        QCOMPARE(tomados.count(), 501);
    }

    void bufferVacio()
    {
        QSignalSpy fin(k.get(), &Manipulador::pasadaTerminada);
        envia(QString());
        QVERIFY(Serie().eventos.isEmpty());
        QTRY_COMPARE(fin.count(), 1);
        QVERIFY(!k->enviando());
    }

    // Dropping everything in the middle of a dash puts the line up at once.
    void sueltaEnMedioDeUnaRaya()
    {
        envia(QStringLiteral("TTT"), 10, LineaCW::DTR, 50, [this] { k->SueltaTodo(); });
        const QList<Flanco> t = Traza(QStringLiteral("DTR"), t0);
        QVERIFY(t.size() >= 2);
        QCOMPARE(t.at(0), (Flanco{0, true}));
        QCOMPARE(t.at(1), (Flanco{50, false}));
        QVERIFY(!Serie().dtr.value(kCom1));
        QVERIFY(k->buffer().isEmpty());
    }

    // The window drops everything (closed, the program ending) just as the
    // pass has taken a character and not yet keyed it: nothing more is keyed.
    void sueltaAlTomarUnCaracterNoManipulaMas()
    {
        // Said from another thread while the keying thread stands between
        // taking the second "E" and its key-down; the keying thread serves
        // the port meanwhile, as its waits do.
        QObject ambito;
        int tomados = 0;  // the keying thread's alone
        connect(
            k.get(), &Manipulador::caracterTomado, &ambito,
            [this, &tomados](QChar) {
                if (++tomados != 2)
                    return;
                std::atomic<bool> hecho{false};
                std::thread ventana([this, &hecho] {
                    k->SueltaTodo();
                    hecho = true;
                });
                while (!hecho) {
                    k->atiendePuerto();
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                }
                ventana.join();
            },
            Qt::DirectConnection);
        envia(QStringLiteral("EEE"));
        QCOMPARE(tomados, 2);
        QList<Flanco> abajo;
        for (const Flanco &f : Traza(QStringLiteral("DTR"), t0))
            if (f.encendida)
                abajo << f;
        QCOMPARE(abajo, (QList<Flanco>{{0, true}}));
        QVERIFY(!Serie().dtr.value(kCom1));
        QVERIFY(k->buffer().isEmpty());
    }

    // A window that has not run while the pass made more reports than the
    // ring holds still hears the end of the pass and the loss of the port:
    // the ring keeps places for them, whatever it dropped of what only shows.
    void finYPerdidaConLaColaLlena_data()
    {
        QTest::addColumn<bool>("pierde");
        QTest::newRow("fin de la pasada") << false;
        QTest::newRow("puerto perdido") << true;
    }
    void finYPerdidaConLaColaLlena()
    {
        QFETCH(bool, pierde);
        std::function<void()> accion;
        int maestro = -1;
        if (pierde) {
            maestro = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            QVERIFY(maestro >= 0);
            QVERIFY(grantpt(maestro) == 0 && unlockpt(maestro) == 0);
            entorno->escribe(QStringLiteral("plataforma.ini"), "[Puertos]\nCOM5=" + QByteArray(ptsname(maestro)) + "\n");
            FijaFabricaLineas({});
            QString error;
            QVERIFY2(abre(5, &error), qPrintable(error));
            accion = [maestro] { ::close(maestro); };
        }
        AvisosManipulador avisos(*k, nullptr);  // this thread is the window's
        QSignalSpy tomados(&avisos, &AvisosManipulador::caracterTomado);
        QSignalSpy terminadas(&avisos, &AvisosManipulador::pasadaTerminada);
        QSignalSpy perdidos(&avisos, &AvisosManipulador::puertoPerdido);
        QObject ambito;
        std::atomic<bool> terminada{false};  // reported after the ring has its report
        connect(k.get(), &Manipulador::pasadaTerminada, &ambito, [&terminada] { terminada = true; },
                Qt::DirectConnection);
        // 501 of 600 "E" are keyed at 40 wpm, 82 ms and three reports each,
        // with no event run here meanwhile; the device goes in the 464th.
        envia(QString(600, QLatin1Char('E')), 40, LineaCW::DTR, 38000, accion);
        const QDeadlineTimer plazo(10000);
        while (!terminada && !plazo.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QVERIFY(terminada);
        QTRY_COMPARE(terminadas.count(), 1);
        QCOMPARE(perdidos.count(), pierde ? 1 : 0);
        // The ring did fill: some characters never reached the window.
        QVERIFY2(tomados.count() < (pierde ? 464 : 501), qPrintable(QString::number(tomados.count())));
    }

    // The window drops everything while the key-down the keying thread told
    // it of still waits in the ring: the window hears that key-down before its
    // own drop, so the indicator it shows is off, as the line is.
    void laVentanaOyeLoEncoladoAntesQueLoSuyo()
    {
        AvisosManipulador avisos(*k, nullptr);  // this thread is the window's
        QList<bool> vistos;
        connect(&avisos, &AvisosManipulador::indicador, &avisos, [&vistos](bool e) { vistos << e; });
        std::atomic<bool> abajo{false}, suelto{false};
        // However the test ends, the keying thread goes on.
        const std::shared_ptr<void> siempre(nullptr, [&suelto](void *) { suelto = true; });
        k->fijaVelocidad(20);
        Serie().limpia();
        t0 = reloj->ahora();
        // 50 ms into the dash the keying thread waits for the window,
        // serving the port meanwhile.
        reloj->en(t0 + 50 * kMs, [this, &abajo, &suelto] {
            abajo = true;
            while (!suelto) {
                k->atiendePuerto();
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        QVERIFY(k->TransmiteCW(QStringLiteral("T"), LineaCW::DTR));
        const QDeadlineTimer plazo(10000);
        while (!abajo && !plazo.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QVERIFY(abajo);
        QVERIFY(vistos.isEmpty());  // no event has run here: the key-down waits in the ring
        k->SueltaTodo();
        const QList<bool> alSoltar = vistos;
        suelto = true;
        QVERIFY(k->esperaInactivo());
        QCOMPARE(alSoltar, (QList<bool>{true, false}));
        // The pass's own key-up comes after both.
        QTRY_COMPARE(vistos, (QList<bool>{true, false, false}));
        QVERIFY(!Serie().dtr.value(kCom1));
    }

    void manipuladorManual()
    {
        Serie().limpia();
        k->ManipulaAbajo(LineaCW::DTR);
        QVERIFY(Serie().dtr.value(kCom1));
        k->ManipulaArriba(LineaCW::DTR);
        QVERIFY(!Serie().dtr.value(kCom1));
        k->ManipulaAbajo(LineaCW::RTS);
        QVERIFY(Serie().rts.value(kCom1));
        k->SueltaTodo();
        QVERIFY(!Serie().rts.value(kCom1));
    }

    // The keyer ending (window closed, program ended) leaves the line up.
    void finDelPrograma()
    {
        k->ManipulaAbajo(LineaCW::DTR);
        QVERIFY(Serie().dtr.value(kCom1));
        k.reset();
        QVERIFY(!Serie().dtr.value(kCom1));
        QVERIFY(Serie().abierto.isEmpty());
    }

    // The port is the keying thread's alone: opening it, keying by hand,
    // sending and closing all happen there, whoever asks.
    void unSoloHiloUsaElPuerto()
    {
        k->conPuerto([](PuertoSerie &p) { p.cierra(); });
        Serie().limpia();
        QString error;
        QVERIFY(abre(2, &error));
        k->ManipulaAbajo(LineaCW::DTR);
        k->ManipulaArriba(LineaCW::DTR);
        k->fijaVelocidad(40);
        QVERIFY(k->TransmiteCW(QStringLiteral("E"), LineaCW::RTS));
        QVERIFY(k->esperaInactivo());
        k.reset();
        const QList<EventoLinea> ev = Serie().eventos;
        QVERIFY(ev.size() >= 8);
        QCOMPARE(ev.first().que, QStringLiteral("abre"));
        QCOMPARE(ev.last().que, QStringLiteral("cierra"));
        for (const EventoLinea &e : ev) {
            QVERIFY2(e.hilo == ev.first().hilo, qPrintable(e.que));
            QVERIFY(e.hilo != QThread::currentThreadId());
        }
    }

    // An adapter pulled out in the middle of a pass (here the far end of a
    // pseudo-terminal closed): the next switch finds the device gone, the pass
    // ends there, the port is closed and the window is told.
    void dispositivoQueDesapareceEnMedioDeUnaPasada()
    {
        const int maestro = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(maestro >= 0);
        QVERIFY(grantpt(maestro) == 0 && unlockpt(maestro) == 0);
        const QByteArray esclavo(ptsname(maestro));
        entorno->escribe(QStringLiteral("plataforma.ini"), "[Puertos]\nCOM5=" + esclavo + "\n");
        FijaFabricaLineas({});
        QString error;
        QVERIFY2(abre(5, &error), qPrintable(error));
        QSignalSpy perdido(k.get(), &Manipulador::puertoPerdido);
        // Five dashes take 1425 ms; the device goes 100 ms in, during the first.
        envia(QStringLiteral("TTTTT"), 20, LineaCW::DTR, 100, [maestro] { ::close(maestro); });
        QCOMPARE((reloj->ahora() - t0) / kMs, 180);
        QCOMPARE(perdido.count(), 1);
        QCOMPARE(perdido.at(0).at(0).toString(), QString::fromLocal8Bit(esclavo));
        QVERIFY(perdido.at(0).at(1).toString().startsWith(QStringLiteral("el dispositivo dejó de responder")));
        QVERIFY(!k->conPuerto([](PuertoSerie &p) { return p.abierto(); }));
        QVERIFY(k->buffer().isEmpty());
        QVERIFY(!k->enviando());
    }

    // The program stopped (SIGSTOP) in the middle of an element for longer
    // than a word, then continued: the rest of the pass keys at its own
    // timing from the moment the keyer runs again. No element is shorter
    // than a dot and no pause shorter than the speed's; every element is sent.
    void paradaEnMedioDeUnElemento()
    {
        reloj.reset();
        k.reset();
        const QString texto = QStringLiteral("PARIS PARIS");
        int elementos = 0;
        for (QChar c : texto)
            for (QChar s : PatronMorse(c))
                elementos += s == u'.' || s == u'-';
        // Stopped as the third element goes down.
        const PasadaHijo h = PasadaEnHijo(
            texto, [] {}, [](Manipulador &m) { return m.esperaInactivo(60000) ? 0 : 3; },
            [](pid_t pid) {
                const bool parado = kill(pid, SIGSTOP) == 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(2000));
                return kill(pid, SIGCONT) == 0 && parado;
            });
        QVERIFY2(h.tercero && h.senales && h.esperado, qPrintable(QString::number(h.estado)));
        QVERIFY2(WIFEXITED(h.estado) && WEXITSTATUS(h.estado) == 0, qPrintable(QString::number(h.estado)));
        const QList<CambioCronometrado> &c = h.cambios;
        // Key-down and key-up by turns, the last one up: every element sent.
        QCOMPARE(c.size(), 2 * elementos);
        const qint64 unidad = 30 * kMs, pausa = PausaTrasElemento(30) * kMs;
        qint64 mayor = 0;
        for (int i = 0; i + 1 < c.size(); ++i) {
            QCOMPARE(c.at(i).encendida, i % 2 == 0);
            const qint64 largo = c.at(i + 1).ns - c.at(i).ns;
            mayor = std::max(mayor, largo);
            const qint64 minimo = c.at(i).encendida ? unidad : pausa;
            QVERIFY2(largo >= minimo, qPrintable(QStringLiteral("%1 %2: %3 us")
                                                     .arg(c.at(i).encendida ? "key-down" : "pause")
                                                     .arg(i / 2 + 1)
                                                     .arg(largo / 1000)));
        }
        // The stop fell in the pass.
        QVERIFY2(mayor >= 1500 * kMs, qPrintable(QString::number(mayor / 1000)));
    }

    // Ctrl+Z in the middle of a pass: the lines go down as the program stops,
    // and once it is continued the pass is over, for the rest of the text
    // would come out cut in the middle; nothing is keyed after the stop.
    void ctrlZEnMedioDeUnaPasada()
    {
        reloj.reset();
        k.reset();
        // A real port held open makes the stop the program's own (the lines
        // dropped, the stop counted); the key is on a line that notes its changes.
        const int maestro = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(maestro >= 0);
        QVERIFY(grantpt(maestro) == 0 && unlockpt(maestro) == 0);
        entorno->escribe(QStringLiteral("plataforma.ini"), "[Puertos]\nCOM5=" + QByteArray(ptsname(maestro)) + "\n");
        // Eight words at 40 wpm: twelve seconds of keying, stopped as the
        // third element goes down.
        const PasadaHijo h = PasadaEnHijo(
            QStringLiteral("PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS"),
            [] {
                FijaFabricaLineas({});
                static PuertoSerie real;
                real.setCommPort(5);
                QString error;
                if (!real.abre(&error))
                    _exit(2);
            },
            [](Manipulador &m) {
                const int antes = SuspensionesDelPrograma();
                for (int i = 0; i < 3000 && SuspensionesDelPrograma() == antes; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (SuspensionesDelPrograma() != antes + 1)
                    return 3;
                // Far less than the ten seconds of text still to key.
                if (!m.esperaInactivo(3000))
                    return 5;
                return m.buffer().isEmpty() ? 0 : 6;
            },
            [](pid_t pid) {
                const bool parado = kill(pid, SIGTSTP) == 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return kill(pid, SIGCONT) == 0 && parado;
            });
        QVERIFY2(h.tercero && h.senales && h.esperado, qPrintable(QString::number(h.estado)));
        ::close(maestro);
        // 5: the pass went on after the stop.
        QVERIFY2(WIFEXITED(h.estado) && WEXITSTATUS(h.estado) == 0, qPrintable(QString::number(h.estado)));
        const QList<CambioCronometrado> &c = h.cambios;
        QVERIFY(c.size() >= 5);
        for (const CambioCronometrado &u : c)
            QVERIFY2(!(u.encendida && u.suspensiones != c.first().suspensiones), "a key-down after the stop");
        QVERIFY(!c.last().encendida);
    }

    void puertoQueFalta()
    {
        QString error;
        QVERIFY(!abre(9, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!k->conPuerto([](PuertoSerie &p) { return p.abierto(); }));
        // Keying a closed port is no error: the pass runs and only the indicator moves.
        QSignalSpy ind(k.get(), &Manipulador::indicador);
        envia(QStringLiteral("E"));
        QCOMPARE(ind.count(), 2);
    }
};

QTEST_MAIN(TestManipulador)
#include "test_manipulador.moc"
