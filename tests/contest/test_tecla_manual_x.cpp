// The manual key (Down arrow) of the contest window with the events a real X
// server sends: the window runs in a child process against a test's own Xvfb,
// the keys come through XTest, and the child writes every change of the DTR
// line and every Down-arrow event as it gets them.
#include "support/servidor_x.h"
#include "support/entorno.h"
#include "ventana_cw.h"

#include "platform/reloj.h"

#include <QKeyEvent>
#include <QThread>
#include <QWindow>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <unistd.h>

namespace {

// The Down-arrow events as the window gets them from the window system,
// before any of its own filters.
class AnotaFlecha : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Down)
                EscribeLinea(QStringLiteral("%1 %2 %3")
                          .arg(e->type() == QEvent::KeyPress ? QStringLiteral("pulsa") : QStringLiteral("suelta"))
                          .arg(ContadorNs())
                          .arg(k->isAutoRepeat() ? 1 : 0));
        }
        return false;
    }
};

// The child: the contest window in CW on COM1's DTR line, shown and active
// on the test's X server, its Corresponsal box focused.
int VentanaDeConcurso(int argc, char **argv)
{
    QApplication app(argc, argv);
    EntornoPrueba entorno;
    // A real device opened once makes a stop the program's own: the lines go
    // down and the stop is counted, as in the running program. A
    // pseudo-terminal of this child's own, so no other test holds it.
    const int maestro = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (maestro < 0 || grantpt(maestro) != 0 || unlockpt(maestro) != 0) {
        EscribeLinea(QStringLiteral("error: sin pseudo-terminal"));
        return 1;
    }
    entorno.escribe(QStringLiteral("plataforma.ini"), "[Puertos]\nCOM9=" + QByteArray(ptsname(maestro)) + "\n");
    FijaFabricaLineas({});
    {
        PuertoSerie real;
        real.setCommPort(9);
        QString error;
        if (!real.abre(&error)) {
            EscribeLinea(QStringLiteral("error: ") + error);
            return 1;
        }
    }
    UsaLineasFalsas();
    Form4 *f = VentanaDeConcursoEnCW();
    if (!f) {
        EscribeLinea(QStringLiteral("error: el puerto de manipulación no se abrió"));
        return 1;
    }
    if (!ActivaEnX(f))
        return 1;
    f->Corresponsal->setFocus();
    Serie().alCambiar = [](const EventoLinea &ev) {
        if (ev.que == QLatin1String("DTR"))
            EscribeLinea(QStringLiteral("DTR%1 %2").arg(QChar(ev.valor ? u'+' : u'-')).arg(ev.ns));
    };
    f->windowHandle()->installEventFilter(new AnotaFlecha(f));
    EscribeLinea(QStringLiteral("listo"));
    return app.exec();
}

struct Linea {
    QString que;  // "DTR+", "DTR-", "pulsa", "suelta"
    qint64 ns = 0;
};

Linea Lee(const QString &l)
{
    const QStringList p = l.split(u' ');
    return {p.value(0), p.value(1).toLongLong()};
}

} // namespace

class TestTeclaManualX : public QObject {
    Q_OBJECT

    QStringList vistas;  // every line the child wrote, for the failure messages

    // Reads the child's lines until one that starts with `que`.
    bool hasta(ProgramaEnX &p, const QString &que, int msMax = 10000)
    {
        QDeadlineTimer plazo(msMax);
        while (!plazo.hasExpired()) {
            const QString l = p.linea(int(plazo.remainingTime()));
            if (l.isEmpty())
                continue;
            vistas << l;
            if (l.startsWith(que))
                return true;
        }
        return false;
    }
    QString caso;  // the case under way, where a test goes through several
    // The last lines only: a failure's message is cut at a thousand characters.
    QByteArray visto(ProgramaEnX &p)
    {
        const QString ultimas = vistas.mid(qMax(0, vistas.size() - 24)).join(u'\n');
        return (caso + u'\n' + ultimas + u'\n' + p.errores().right(200)).toLocal8Bit();
    }

private slots:
    // The key held, the program stopped from its terminal (SIGTSTP), the key
    // let go while it is stopped, the program continued: the stop dropped the
    // line, and what the X server queued meanwhile (auto-repeat presses that
    // Qt does not mark as repeats, then the release) keys nothing. The next
    // press keys again and its release drops the line.
    void teclaSoltadaDuranteUnaParada()
    {
        ServidorX x;
        QVERIFY2(x.funciona(), qPrintable(x.error()));
        // A quick repeat, so that a short stop queues many presses.
        QVERIFY(x.fijaRepeticion(100, 20));
        ProgramaEnX p(x, QStringLiteral("concurso"));
        QVERIFY2(hasta(p, QStringLiteral("listo"), 30000), visto(p).constData());

        QVERIFY(x.pulsa("Down"));
        QVERIFY2(hasta(p, QStringLiteral("DTR+")), visto(p).constData());
        QThread::msleep(50);
        QCOMPARE(::kill(p.pid(), SIGTSTP), 0);
        QVERIFY2(p.esperaDetenido(5000), visto(p).constData());
        QThread::msleep(400);
        QVERIFY(x.suelta("Down"));
        QThread::msleep(50);
        const qint64 reanudado = ContadorNs();
        QCOMPARE(::kill(p.pid(), SIGCONT), 0);
        const QStringList tras = p.lineasDurante(1500);
        vistas << QStringLiteral("-- continuado --") << tras;
        int pulsadas = 0;
        bool soltada = false, bajada = false;
        for (const QString &l : tras) {
            const Linea e = Lee(l);
            if (e.ns < reanudado)
                continue;
            pulsadas += e.que == QLatin1String("pulsa") && !soltada;
            soltada = soltada || e.que == QLatin1String("suelta");
            bajada = bajada || e.que == QLatin1String("DTR-");
            QVERIFY2(e.que != QLatin1String("DTR+"), visto(p).constData());
        }
        // What makes this the real case: the server handed over presses
        // queued during the stop, and then the release.
        QVERIFY2(pulsadas >= 2 && soltada, visto(p).constData());
        QVERIFY2(bajada, visto(p).constData());

        QVERIFY(x.pulsa("Down"));
        QVERIFY2(hasta(p, QStringLiteral("DTR+")), visto(p).constData());
        QVERIFY(x.suelta("Down"));
        QVERIFY2(hasta(p, QStringLiteral("DTR-")), visto(p).constData());
    }

    // Presses made while the program stands stopped, from its terminal
    // (SIGTSTP) or by SIGSTOP, which it cannot see coming: the server hands
    // them over after the continue, and none keys. Taps; the key pressed
    // during the stop and held past the continue; the key held from before a
    // SIGSTOP (whose line nothing could drop meanwhile) past the continue,
    // whose line goes down with the first of them. A press after the
    // continue keys again, also the first one after a stop with nothing
    // pressed. One child goes through every case in turn, so each continue
    // is told from the ones before it.
    void pulsacionesDuranteUnaParada()
    {
        enum Que { Nada, Toques, PulsadaDurante, SostenidaDesdeAntes };
        struct Caso {
            const char *nombre;
            int senal;
            Que que;
        };
        const Caso casos[] = {
            {"16 taps during Ctrl+Z", SIGTSTP, Toques},
            {"16 taps during SIGSTOP", SIGSTOP, Toques},
            {"pressed during Ctrl+Z, held past the continue", SIGTSTP, PulsadaDurante},
            {"pressed during SIGSTOP, held past the continue", SIGSTOP, PulsadaDurante},
            {"held from before SIGSTOP past the continue", SIGSTOP, SostenidaDesdeAntes},
            {"nothing pressed during SIGSTOP", SIGSTOP, Nada},
        };
        ServidorX x;
        QVERIFY2(x.funciona(), qPrintable(x.error()));
        QVERIFY(x.fijaRepeticion(100, 20));
        ProgramaEnX p(x, QStringLiteral("concurso"));
        vistas.clear();
        QVERIFY2(hasta(p, QStringLiteral("listo"), 30000), visto(p).constData());

        for (const Caso &c : casos) {
            caso = QLatin1String(c.nombre);
            if (c.que == SostenidaDesdeAntes) {
                QVERIFY(x.pulsa("Down"));
                QVERIFY2(hasta(p, QStringLiteral("DTR+")), visto(p).constData());
            }
            QCOMPARE(::kill(p.pid(), c.senal), 0);
            QVERIFY2(p.esperaDetenido(5000), visto(p).constData());
            QThread::msleep(50);
            if (c.que == Toques) {
                for (int i = 0; i < 16; ++i) {
                    QVERIFY(x.pulsa("Down"));
                    QThread::msleep(5);
                    QVERIFY(x.suelta("Down"));
                    QThread::msleep(5);
                }
            } else if (c.que == PulsadaDurante) {
                QVERIFY(x.pulsa("Down"));
            }
            // Repeats of a held key queue meanwhile.
            QThread::msleep(300);
            const qint64 reanudado = ContadorNs();
            QCOMPARE(::kill(p.pid(), SIGCONT), 0);
            vistas << QStringLiteral("-- continuado --");
            int pulsadas = 0, soltadas = 0;
            bool subida = false, bajada = false;
            const auto anota = [&](const QStringList &lineas) {
                for (const QString &l : lineas) {
                    vistas << l;
                    const Linea e = Lee(l);
                    if (e.ns < reanudado)
                        continue;
                    pulsadas += e.que == QLatin1String("pulsa");
                    soltadas += e.que == QLatin1String("suelta");
                    subida = subida || e.que == QLatin1String("DTR+");
                    bajada = bajada || e.que == QLatin1String("DTR-");
                }
            };
            // What makes this the real case: the server hands over after the
            // continue what it queued (every tap's release; the held key's
            // repeats, whose first drops the line while the key is still
            // held). Waited for, then a moment more.
            const auto atendido = [&] {
                switch (c.que) {
                case Toques:
                    return soltadas >= 16;
                case PulsadaDurante:
                    return pulsadas >= 2;
                case SostenidaDesdeAntes:
                    return bajada;
                case Nada:
                    break;
                }
                return true;
            };
            QDeadlineTimer plazo(5000);
            while (!atendido() && !subida && !plazo.hasExpired()) {
                const QString l = p.linea(int(plazo.remainingTime()));
                if (!l.isEmpty())
                    anota({l});
            }
            anota(p.lineasDurante(200));
            QVERIFY2(!subida, visto(p).constData());
            QVERIFY2(atendido(), visto(p).constData());
            if (c.que == PulsadaDurante || c.que == SostenidaDesdeAntes) {
                QVERIFY(x.suelta("Down"));
                anota(p.lineasDurante(200));
                QVERIFY2(!subida, visto(p).constData());
            }

            QVERIFY(x.pulsa("Down"));
            QVERIFY2(hasta(p, QStringLiteral("DTR+")), visto(p).constData());
            QVERIFY(x.suelta("Down"));
            QVERIFY2(hasta(p, QStringLiteral("DTR-")), visto(p).constData());
        }
    }
};

int main(int argc, char **argv)
{
    if (PapelEnX() == QLatin1String("concurso"))
        return VentanaDeConcurso(argc, argv);
    QApplication app(argc, argv);
    TestTeclaManualX prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_tecla_manual_x.moc"
