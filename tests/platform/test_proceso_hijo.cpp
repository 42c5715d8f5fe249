#include "support/entorno.h"
#include "support/proceso_hijo.h"

#include "platform/mensajes.h"

#include <QElapsedTimer>
#include <QtTest>

#include <unistd.h>

// A forked child that waits for something nobody gives must not hold the
// test: it is killed at its time limit, and the test reads what it waited for.
class PruebaProcesoHijo : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MsLimiteHijo = 2000;  // a loaded machine may take a second to fork and end a child
        FallaAlAgotarseHijo = false;
    }
    void cleanup()
    {
        MsLimiteHijo = 20000;
        FallaAlAgotarseHijo = true;
        FijaContestador({});
    }
    void terminaATiempo();
    void cajaQueNadieContesta();
    void bloqueadoFueraDelBucle();
};

void PruebaProcesoHijo::terminaATiempo()
{
    const ResultadoHijo r = EnHijoConLimiteDeArchivo(1000, [] {
        return QStringList{QStringLiteral("Guardado!"), QStringLiteral("ñandú 📻")};
    });
    QVERIFY(r.terminoBien);
    QCOMPARE(r.textos, (QStringList{QStringLiteral("Guardado!"), QStringLiteral("ñandú 📻")}));
    QVERIFY(r.espera.isEmpty());
}

// The real box of a question, with no scripted answer: the child says which
// window it waited on and what the box asked.
void PruebaProcesoHijo::cajaQueNadieContesta()
{
    FijaContestador({});
    QElapsedTimer reloj;
    reloj.start();
    const ResultadoHijo r = EnHijoConLimiteDeArchivo(1000, [] {
        MsgBox(QStringLiteral("El archivo ya existe. ¿Lo reemplaza?"), Botones::SiNo, Icono::Pregunta);
        return QStringList{QStringLiteral("contestada")};
    });
    QVERIFY2(reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));  // killed, not left to run on
    QVERIFY(!r.terminoBien);
    QVERIFY(r.textos.isEmpty());
    QVERIFY2(r.espera.contains(QStringLiteral("QMessageBox")), qPrintable(r.espera));
    QVERIFY2(r.espera.contains(QStringLiteral("El archivo ya existe. ¿Lo reemplaza?")), qPrintable(r.espera));
}

// A child stuck where no event is served (a read that never returns) is
// killed from outside, and says so.
void PruebaProcesoHijo::bloqueadoFueraDelBucle()
{
    int tubo[2];
    QVERIFY(::pipe(tubo) == 0);
    QElapsedTimer reloj;
    reloj.start();
    const ResultadoHijo r = EnHijoConLimiteDeArchivo(1000, [&] {
        char c;
        ::close(tubo[1]);
        [[maybe_unused]] const ssize_t n = ::read(tubo[0], &c, 1);  // the parent keeps the other end open
        return QStringList{QStringLiteral("leído")};
    });
    ::close(tubo[0]);
    ::close(tubo[1]);
    QVERIFY2(reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));  // killed, not left to run on
    QVERIFY(!r.terminoBien);
    QVERIFY(r.textos.isEmpty());
    QVERIFY2(r.espera.startsWith(QStringLiteral("bloqueado fuera del bucle de eventos")), qPrintable(r.espera));
}

QTEST_MAIN(PruebaProcesoHijo)
#include "test_proceso_hijo.moc"
