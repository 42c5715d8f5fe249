// The serial port layer on a real terminal device (a pseudo-terminal), with
// the system calls seen by a tracer as strace sees them.
#include "support/entorno.h"
#include "support/traza_llamadas.h"

#include "platform/puertoserie.h"

#include <QtTest>
#include <fcntl.h>
#include <sys/ioctl.h>

namespace {

constexpr int kAmbas = TIOCM_DTR | TIOCM_RTS;

bool EsBajada(const LlamadaSistema &l, long long fd)
{
    return l.numero == SYS_ioctl && (long long)l.arg[0] == fd && l.arg[1] == TIOCMBIC && l.apuntado == kAmbas;
}

} // namespace

class TestPuertoSerie : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> entorno;
    int maestro = -1;
    QByteArray esclavo;

    // The openings of the pseudo-terminal in a trace.
    static QList<int> Aperturas(const TrazaDeLlamadas &t, const QByteArray &ruta)
    {
        QList<int> r;
        for (int i = 0; i < t.llamadas.size(); ++i)
            if (t.llamadas.at(i).numero == SYS_openat && t.llamadas.at(i).ruta == ruta)
                r << i;
        return r;
    }

private slots:
    void init()
    {
        entorno = std::make_unique<EntornoPrueba>(false);
        maestro = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(maestro >= 0);
        QVERIFY(grantpt(maestro) == 0 && unlockpt(maestro) == 0);
        esclavo = QByteArray(ptsname(maestro));
        entorno->escribe(QStringLiteral("plataforma.ini"),
                         "[Puertos]\nCOM5=" + esclavo + "\nCOM6=/dev/null\nCOM7=" + entorno->carpeta().toUtf8()
                             + "/no-existe\n");
        FijaFabricaLineas({});
    }
    void cleanup()
    {
        if (maestro >= 0)
            ::close(maestro);
        maestro = -1;
        entorno.reset();
    }

    // Opening raises both lines in the kernel: the very next system call
    // drops them. Opening the device again, through the same port or another
    // one (push-to-talk and key on one adapter), opens nothing and touches no
    // line: a call may be keyed on it.
    void abrirBajaLasLineasEnSeguida()
    {
        const TrazaDeLlamadas t = TrazaHijo([](int aviso) {
            PuertoSerie p, q;
            p.setCommPort(5);
            q.setCommPort(5);
            QString error;
            if (!p.abre(&error) || !p.abre(&error))
                _exit(3);
            if (::write(aviso, "x", 1) != 1)
                _exit(5);
            if (!q.abre(&error))
                _exit(3);
            q.cierra();
            // Ends here, before p closes the device.
            _exit(p.abierto() ? 0 : 4);
        });
        if (!t.funciona)
            QSKIP("this system does not let a test trace its child");
        QVERIFY(WIFEXITED(t.estado));
        QCOMPARE(WEXITSTATUS(t.estado), 0);
        const QList<int> aperturas = Aperturas(t, esclavo);
        QCOMPARE(aperturas.size(), 1);
        const int i = aperturas.first();
        const long long fd = t.llamadas.at(i).resultado;
        QVERIFY(fd >= 0);
        QVERIFY(i + 1 < t.llamadas.size());
        QVERIFY2(EsBajada(t.llamadas.at(i + 1), fd),
                 qPrintable(QStringLiteral("after the open came system call %1").arg(t.llamadas.at(i + 1).numero)));
        for (const LlamadaSistema &l : t.llamadas)
            if (l.trasAviso)
                QVERIFY2(!((l.numero == SYS_ioctl || l.numero == SYS_close) && (long long)l.arg[0] == fd),
                         qPrintable(QStringLiteral("system call %1 on the port").arg(l.numero)));
    }

    // A signal that ends the program drops both lines of an open port first;
    // the program still ends by that signal.
    void senalConLaLineaArriba_data()
    {
        QTest::addColumn<int>("senal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void senalConLaLineaArriba()
    {
        QFETCH(int, senal);
        const TrazaDeLlamadas t = TrazaHijo(
            [](int aviso) {
                // As a program starts: the test runner's own handlers are not there.
                for (int s : {SIGTERM, SIGINT, SIGHUP})
                    ::signal(s, SIG_DFL);
                PuertoSerie p;
                p.setCommPort(5);
                QString error;
                if (!p.abre(&error))
                    _exit(3);
                p.fijaDTR(true);
                p.fijaRTS(true);
                if (::write(aviso, "x", 1) != 1)
                    _exit(4);
                for (;;)
                    pause();
            },
            [senal](pid_t pid) { kill(pid, senal); });
        if (!t.funciona)
            QSKIP("this system does not let a test trace its child");
        QVERIFY2(WIFSIGNALED(t.estado), qPrintable(QStringLiteral("status %1").arg(t.estado)));
        QCOMPARE(WTERMSIG(t.estado), senal);
        const QList<int> aperturas = Aperturas(t, esclavo);
        QCOMPARE(aperturas.size(), 1);
        const long long fd = t.llamadas.at(aperturas.first()).resultado;
        bool bajadas = false;
        for (const LlamadaSistema &l : t.llamadas)
            bajadas = bajadas || (l.trasAviso && EsBajada(l, fd));
        QVERIFY(bajadas);
    }

    // An adapter pulled out: the device hangs up under the open port. The next
    // switch says so, and the port reports it until it is closed.
    void dispositivoQueDesaparece()
    {
        PuertoSerie p;
        p.setCommPort(5);
        QString error;
        QVERIFY2(p.abre(&error), qPrintable(error));
        // A pseudo-terminal has no modem lines: refused, but still there.
        p.fijaDTR(true);
        QVERIFY(!p.desaparecido());
        ::close(maestro);
        maestro = -1;
        QVERIFY(!p.fijaDTR(false));
        QVERIFY(p.desaparecido());
        QVERIFY(p.causaDesaparicion().startsWith(QStringLiteral("el dispositivo dejó de responder")));
        p.cierra();
        QVERIFY(!p.abierto());
        QVERIFY(!p.desaparecido());
    }

    void puertosQueNoSirven_data()
    {
        QTest::addColumn<int>("com");
        QTest::addColumn<QString>("causa");
        QTest::newRow("missing") << 7 << "no existe el puerto";
        QTest::newRow("not a terminal") << 6 << "/dev/null no es un puerto serie";
    }
    void puertosQueNoSirven()
    {
        QFETCH(int, com);
        QFETCH(QString, causa);
        PuertoSerie p;
        p.setCommPort(com);
        QString error;
        QVERIFY(!p.abre(&error));
        QVERIFY2(error.contains(causa), qPrintable(error));
        QVERIFY(!p.abierto());
    }
};

QTEST_MAIN(TestPuertoSerie)
#include "test_puertoserie.moc"
