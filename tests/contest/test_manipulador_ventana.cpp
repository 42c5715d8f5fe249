// The keyer on the real clock with the contest window connected, while the
// window's thread holds the lock of its own event queue for a long while, as
// a window thread descheduled on a busy machine holds it: what the keyer
// tells the window must never make it wait, so no element grows.
#include "support/entorno.h"
#include "ventana_cw.h"

#include "platform/reloj.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kMs = 1000000;

// Posting an event to an object that has one pending already runs
// compressEvent under the lock of the receiving thread's event queue: an
// event of this type holds that lock for `msRetenido`.
class AplicacionQueRetiene : public QApplication {
public:
    using QApplication::QApplication;
    static inline const QEvent::Type kRetiene = QEvent::Type(QEvent::registerEventType());
    static inline int msRetenido = 0;
    static inline std::atomic<int> retenciones{0};  // holds begun

protected:
    bool compressEvent(QEvent *e, QObject *receptor, QPostEventList *lista) override
    {
        if (e->type() == kRetiene) {
            ++retenciones;
            QThread::msleep(ulong(msRetenido));
        }
        return QApplication::compressEvent(e, receptor, lista);
    }
};

} // namespace

class TestManipuladorVentana : public QObject {
    Q_OBJECT

private slots:
    // Three dots at 20 wpm (60 ms each). The moment each goes down, the
    // window's thread starts holding its queue's lock for 300 ms: a keyer that
    // posts to the window from its thread waits there with the line down, and
    // the dot grows by the hold. The bound is far above any scheduling delay
    // of a busy machine.
    void laVentanaRetieneSuColaSinAlargarElementos()
    {
        EntornoPrueba entorno;
        Form4 *f = VentanaDeConcursoEnCW();
        QVERIFY(f);
        // The window's set-up ties it to the keyer.
        f->MasterCheck(QString());
        manipulador().fijaVelocidad(20);

        // At each key-down (on the keying thread, inside the line's switch)
        // the window is asked to hold, and the switch returns once it holds.
        // Each dot is measured from there to its key-up: the wait for the
        // window to begin is the test's, not the keyer's.
        std::atomic<int> pedidas{0};
        std::vector<qint64> sueltaLaLinea;  // the keying thread's alone until the pass ends
        sueltaLaLinea.reserve(16);
        Serie().alCambiar = [&pedidas, &sueltaLaLinea](const EventoLinea &e) {
            if (e.que != QLatin1String("DTR") || !e.valor)
                return;
            const int n = ++pedidas;
            const QDeadlineTimer plazo(2000);
            while (AplicacionQueRetiene::retenciones.load() < n && !plazo.hasExpired())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            sueltaLaLinea.push_back(ContadorNs());
        };
        AplicacionQueRetiene::msRetenido = 300;
        // One event left pending: each one posted after it holds the lock.
        QObject destino;
        QCoreApplication::postEvent(&destino, new QEvent(QEvent::User));
        Serie().limpia();
        QVERIFY(manipulador().TransmiteCW(QStringLiteral("EEE"), LineaCW::DTR));
        int hechas = 0;
        const QDeadlineTimer plazo(20000);
        while (manipulador().enviando() && !plazo.hasExpired()) {
            if (hechas < pedidas.load()) {
                ++hechas;
                QCoreApplication::postEvent(&destino, new QEvent(AplicacionQueRetiene::kRetiene));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        Serie().alCambiar = {};
        QVERIFY(!manipulador().enviando());
        QCOMPARE(hechas, 3);

        QList<qint64> elementos;
        for (const EventoLinea &e : Serie().eventos)
            if (e.que == QLatin1String("DTR") && !e.valor && size_t(elementos.size()) < sueltaLaLinea.size())
                elementos << (e.ns - sueltaLaLinea[size_t(elementos.size())]) / kMs;
        QCOMPARE(elementos.size(), 3);
        for (qint64 ms : elementos)
            QVERIFY2(ms < 60 + 150, qPrintable(QStringLiteral("un punto de %1 ms").arg(ms)));
        // The window still heard of every character and of the end of the pass.
        QTRY_COMPARE(f->Label10->text(), QStringLiteral("EEE"));
        QTRY_VERIFY(f->Combo3->isEnabled());
        DestruyeFormularios();
    }
};

int main(int argc, char **argv)
{
    AplicacionQueRetiene app(argc, argv);
    TestManipuladorVentana prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_manipulador_ventana.moc"
