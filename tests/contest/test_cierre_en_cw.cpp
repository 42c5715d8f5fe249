// A window closed while the keyer sends: the pass ends as Esc ends it, with
// the element under way keyed whole, never one cut shorter than the speed
// makes it, and nothing keyed after it.
#include "support/entorno.h"
#include "ventana_cw.h"

#include "platform/mensajes.h"

#include <QtTest>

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

        QList<qint64> elementos;
        qint64 abajo = -1;
        for (const EventoLinea &ev : Serie().eventos) {
            if (ev.que != QLatin1String("DTR"))
                continue;
            if (ev.valor && abajo < 0)
                abajo = ev.ns;
            else if (!ev.valor && abajo >= 0) {
                elementos << (ev.ns - abajo) / 1000000;
                abajo = -1;
            }
        }
        QVERIFY2(abajo < 0, "the line was left keyed");
        // The second dash ended whole, and no third began.
        QCOMPARE(elementos.size(), 2);
        for (qint64 ms : elementos)
            QVERIFY2(ms >= raya - 1, qPrintable(QStringLiteral("una raya de %1 ms, no %2").arg(ms).arg(raya)));
        DestruyeFormularios();
    }
};

QTEST_MAIN(PruebaCierreEnCW)
#include "test_cierre_en_cw.moc"
