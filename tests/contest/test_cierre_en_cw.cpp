// A window closed while the keyer sends: the pass ends as Esc ends it, with
// the element under way keyed whole, never one cut shorter than the speed
// makes it, and nothing keyed after it. Whatever window ended the pass, the
// keyer keys the next macro as ever.
#include "support/entorno.h"
#include "ventana_cw.h"

#include "platform/mensajes.h"
#include "platform/reloj.h"

#include <QDir>
#include <QPointer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr qint64 kMs = 1000000;

const QByteArray kConfig =
    "Estacion=LU1ABC\r\nOperador=LU2XYZ\r\nDiferUTC=-3\r\nLogenUso=Mi Log\r\nGridLoca=GF05TJ\r\n"
    "UserRnT_=yo@example.org\r\nPassRnT_=secreta\r\nNoBorrar=0\r\nPantalla=0\r\nHAMQuser=LU1ABC\r\n"
    "HAMQpass=\r\nRNTQ_web=http://127.0.0.1\r\nRNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\n"
    "ArcAudio=\r\nPuerto  =NINGUNO\r\nPinPTT  =0\r\nTAntes  =0\r\nTDespues=0\r\n";

// 10 wpm, the slowest: a dot of 120 ms, a dash of 360 ms, 90 ms between the
// elements of a character. The window acts 10 ms after the edge it waits
// for, which leaves it 80 ms or more of a busy machine's delays.
constexpr int kPpm = 10;
constexpr int kTrasElBorde = 10;  // ms

struct Elemento {
    qint64 abajo = 0, arriba = 0;  // ns
    qint64 ms() const { return (arriba - abajo) / kMs; }
};

// The DTR elements recorded since the last clean; `colgada` tells a line left keyed.
QList<Elemento> ElementosDTR(bool *colgada)
{
    QList<Elemento> r;
    qint64 abajo = -1;
    for (const EventoLinea &ev : Serie().eventos) {
        if (ev.que != QLatin1String("DTR"))
            continue;
        if (ev.valor && abajo < 0)
            abajo = ev.ns;
        else if (!ev.valor && abajo >= 0) {
            r << Elemento{abajo, ev.ns};
            abajo = -1;
        }
    }
    *colgada = abajo >= 0;
    return r;
}

// The window's thread acting at a chosen point of a pass: the keying thread
// tells the `n`-th change of DTR to `valor` (seen from when the watch is made),
// and the window's thread, spinning on the counter rather than running its
// event loop, acts a set time after that edge.
class TrasCambioDTR {
public:
    TrasCambioDTR(int n, bool valor)
    {
        Serie().alCambiar = [this, n, valor](const EventoLinea &e) {
            if (e.que == QLatin1String("DTR") && e.valor == valor && ++vistos_ == n)
                borde_ = e.ns;
        };
    }
    // The keying thread calls the watch: it goes only once no pass runs.
    ~TrasCambioDTR()
    {
        if (Manipulador *m = manipuladorExistente())
            m->esperaInactivo();
        Serie().alCambiar = {};
    }
    // Runs `accion` `ms` after the edge; returns the counter read right before
    // it, or -1 when the edge never came.
    qint64 actua(int ms, const std::function<void()> &accion)
    {
        const QDeadlineTimer plazo(10000);
        while (borde_.load() == 0 && !plazo.hasExpired())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (borde_.load() == 0)
            return -1;
        while (ContadorNs() < borde_.load() + ms * kMs)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const qint64 momento = ContadorNs();
        accion();
        return momento;
    }

private:
    std::atomic<int> vistos_{0};
    std::atomic<qint64> borde_{0};
};

// The ways a window ends a pass under way: the contest window's close box,
// the main window's close answered "Sí" and the contest window hidden (as
// "Eliminar Log" leaves it).
void TerminaConLaVentana(const QString &ventana, Form4 *f, EntornoPrueba &e)
{
    if (ventana == QLatin1String("main")) {
        e.guion.respuestas.push_back(int(RespSi));  // "Sale de Quen Arix Vantelo?"
        form1()->close();
    } else if (ventana == QLatin1String("hidden")) {
        f->hide();
    } else {
        f->close();
    }
}

// Each way, with the name of its rows.
const struct {
    const char *ventana, *fila;
} kVentanas[] = {{"contest", "contest window closed"}, {"main", "main window closed"}, {"hidden", "contest window hidden"}};

} // namespace

class PruebaCierreEnCW : public QObject {
    Q_OBJECT

private slots:
    void cierraAlFinDelElemento_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::newRow("main window") << QStringLiteral("main");
        QTest::newRow("contest window") << QStringLiteral("contest");
    }
    void cierraAlFinDelElemento()
    {
        QFETCH(QString, ventana);
        EntornoPrueba e;
        Form4 *f = VentanaDeConcursoEnCW();
        QVERIFY(f);
        f->MasterCheck(QString());
        manipulador().fijaVelocidad(20);
        const qint64 raya = 3LL * (CorreccionDeVelocidad(20) + 50);  // ms
        Serie().limpia();
        // Dashes only: every element is a whole dash or it was cut.
        QVERIFY(manipulador().TransmiteCW(QStringLiteral("TTTTTTTT"), LineaCW::DTR));
        const auto bajadas = [] {
            int n = 0;
            for (const EventoLinea &ev : Serie().eventos)
                n += ev.que == QLatin1String("DTR") && ev.valor;
            return n;
        };
        // A little into the second dash.
        QTRY_VERIFY_WITH_TIMEOUT(bajadas() >= 2, 5000);
        QTest::qWait(int(raya / 3));
        e.guion.respuestas.push_back(int(RespSi));  // "Sale de Quen Arix Vantelo?"
        if (ventana == QLatin1String("main"))
            form1()->close();
        else
            f->close();
        QTRY_VERIFY_WITH_TIMEOUT(!manipulador().enviando(), 5000);
        QTest::qWait(int(2 * raya));  // a key-down after the close would show here

        bool colgada = false;
        const QList<Elemento> elementos = ElementosDTR(&colgada);
        QVERIFY2(!colgada, "the line was left keyed");
        // The second dash ended whole, and no third began.
        QCOMPARE(elementos.size(), 2);
        for (const Elemento &el : elementos)
            QVERIFY2(el.ms() >= raya - 1, qPrintable(QStringLiteral("una raya de %1 ms, no %2").arg(el.ms()).arg(raya)));
        DestruyeFormularios();
    }

    // In the middle of a character: the close comes inside the second element
    // of a "C" (-.-.), or in the pause after it. That element is keyed whole
    // and the third never begins. A window that answers late (a busy machine)
    // is tried again, since its row would judge another point.
    void terminaEnElElementoEnCurso_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<bool>("enLaPausa");
        for (const auto &v : kVentanas) {
            QTest::addRow("%s, inside the second element", v.fila) << QString::fromLatin1(v.ventana) << false;
            QTest::addRow("%s, in the pause after it", v.fila) << QString::fromLatin1(v.ventana) << true;
        }
    }
    void terminaEnElElementoEnCurso()
    {
        QFETCH(QString, ventana);
        QFETCH(bool, enLaPausa);
        const int unidad = CorreccionDeVelocidad(kPpm) + 50;
        const int pausa = PausaTrasElemento(unidad);
        for (int intento = 1;; ++intento) {
            EntornoPrueba e;
            Form4 *f = VentanaDeConcursoEnCW();
            QVERIFY(f);
            f->MasterCheck(QString());
            manipulador().fijaVelocidad(kPpm);
            Serie().limpia();
            qint64 momento = -1;
            {
                // The second key-down, or the second key-up.
                TrasCambioDTR vigia(2, !enLaPausa);
                QVERIFY(manipulador().TransmiteCW(QStringLiteral("CCCC"), LineaCW::DTR));
                momento = vigia.actua(kTrasElBorde, [&] { TerminaConLaVentana(ventana, f, e); });
            }
            QVERIFY2(momento > 0, "the second element never came");
            QVERIFY(!manipulador().enviando());
            QTest::qWait(3 * unidad);  // a key-down after the close would show here

            bool colgada = false;
            const QList<Elemento> elementos = ElementosDTR(&colgada);
            QVERIFY2(!colgada, "the line was left keyed");
            QVERIFY(elementos.size() >= 2);
            const Elemento &segundo = elementos.at(1);
            // Where the window acted, with 10 ms to spare before the point
            // the row judges is over.
            const qint64 fin = enLaPausa ? segundo.arriba + pausa * kMs : segundo.arriba;
            if (momento + 10 * kMs > fin) {
                QVERIFY2(intento < 3, qPrintable(QStringLiteral("the window acted %1 ms after the edge, three times")
                                                     .arg((momento - (enLaPausa ? segundo.arriba : segundo.abajo)) / kMs)));
                qInfo("the window acted late; trying again");
                continue;
            }
            QCOMPARE(elementos.size(), 2);
            QVERIFY2(elementos.at(0).ms() >= 3 * unidad - 1, qPrintable(QStringLiteral("una raya de %1 ms").arg(elementos.at(0).ms())));
            QVERIFY2(segundo.ms() >= unidad - 1, qPrintable(QStringLiteral("un punto de %1 ms").arg(segundo.ms())));
            return;
        }
    }

    // The keyer settings the close writes come after the pass has ended: a
    // box saying they could not be saved (or a slow disk) finds the
    // transmitter quiet, however long the operator takes to answer it.
    void losAvisosDelCierreLleganConLaPasadaTerminada()
    {
        EntornoPrueba e;
        Form4 *f = VentanaDeConcursoEnCW();
        QVERIFY(f);
        f->MasterCheck(QString());
        // Neither file can be replaced: a folder stands in the place of each.
        for (const char *nombre : {"varCW.cfg", "varOsc.cfg"}) {
            QFile::remove(e.ruta(QLatin1String(nombre)));
            QVERIFY(QDir(e.carpeta()).mkdir(QLatin1String(nombre)));
        }
        QStringList alAparecer;
        e.guion.alMostrar = [&](const PeticionMensaje &p) {
            alAparecer << (manipulador().enviando() ? QStringLiteral("manipulando: ") : QStringLiteral("en silencio: "))
                              + p.texto;
        };
        manipulador().fijaVelocidad(kPpm);
        Serie().limpia();
        {
            TrasCambioDTR vigia(2, true);
            QVERIFY(manipulador().TransmiteCW(QStringLiteral("CCCC"), LineaCW::DTR));
            QVERIFY2(vigia.actua(kTrasElBorde, [&] { f->close(); }) > 0, "the second element never came");
        }
        QCOMPARE(alAparecer.size(), 1);
        QVERIFY2(alAparecer.first().startsWith(QStringLiteral("en silencio: No se pudo guardar varCW.cfg")),
                 qPrintable(alAparecer.first()));
        bool colgada = false;
        QVERIFY(ElementosDTR(&colgada).size() < 16);
        QVERIFY(!colgada);
        e.guion.alMostrar = {};
        DestruyeFormularios();
    }

    // The close's request ends one pass only: after a pass ended by a window
    // (the contest window closed and opened again, the main window's close
    // given up because config.ini could not be written, the contest window
    // hidden and shown again), the same keyer keys F7 whole.
    void laSiguienteMacroSeManipula_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const auto &v : kVentanas)
            QTest::newRow(v.fila) << QString::fromLatin1(v.ventana);
    }
    void laSiguienteMacroSeManipula()
    {
        QFETCH(QString, ventana);
        EntornoPrueba e;
        if (ventana == QLatin1String("main")) {
            e.escribe(QStringLiteral("config.ini"), kConfig);
            form1()->Timer2->stop();
            form1()->Timer2_Timer();
            // The file cannot be replaced: a folder stands in its place.
            QVERIFY(QFile::remove(e.ruta(QStringLiteral("config.ini"))));
            QVERIFY(QDir(e.carpeta()).mkdir(QStringLiteral("config.ini")));
            e.guion.respuestas = {RespSi, RespNo};  // it leaves; then it stays after all
        }
        Form4 *f = VentanaDeConcursoEnCW();
        QVERIFY(f);
        f->MasterCheck(QString());
        manipulador().fijaVelocidad(kPpm);
        Serie().limpia();
        {
            TrasCambioDTR vigia(2, true);
            QVERIFY(manipulador().TransmiteCW(QStringLiteral("CCCC"), LineaCW::DTR));
            QVERIFY2(vigia.actua(kTrasElBorde, [&] { TerminaConLaVentana(ventana, f, e); }) > 0,
                     "the second element never came");
        }
        bool colgada = false;
        // The pass was under way: it ended well before the fourth "C".
        QVERIFY(ElementosDTR(&colgada).size() < 16);
        QVERIFY(!colgada);

        if (ventana == QLatin1String("contest")) {
            // Gone before the next opens, as the menu that opens it again
            // runs the events first.
            const QPointer<Form4> cerrada(f);
            QTRY_VERIFY(!cerrada);
            f = VentanaDeConcursoEnCW();
            QVERIFY(f);
        } else if (ventana == QLatin1String("hidden")) {
            f->show();
        } else {
            QVERIFY(!e.terminado);
            QVERIFY(e.guion.ultimo().endsWith(QStringLiteral("¿Sale igual de Quen Arix Vantelo?")));
        }
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        manipulador().fijaVelocidad(30);
        Serie().limpia();
        QTest::keyClick(f->Corresponsal, Qt::Key_F7);  // "NR?"
        QVERIFY(manipulador().esperaInactivo(20000));
        QTRY_COMPARE(f->Label10->text(), QStringLiteral("NR?"));
        const QList<Elemento> elementos = ElementosDTR(&colgada);
        QVERIFY(!colgada);
        // N -.  R .-.  ? ..--..
        const QList<int> unidades = {3, 1, 1, 3, 1, 1, 1, 3, 3, 1, 1};
        QCOMPARE(elementos.size(), unidades.size());
        const int unidad = CorreccionDeVelocidad(30) + 50;
        for (int i = 0; i < unidades.size(); ++i)
            QVERIFY2(elementos.at(i).ms() >= unidades.at(i) * unidad - 1,
                     qPrintable(QStringLiteral("el elemento %1 de %2 ms").arg(i + 1).arg(elementos.at(i).ms())));
        DestruyeFormularios();
    }
};

QTEST_MAIN(PruebaCierreEnCW)
#include "test_cierre_en_cw.moc"
