// The serial port layer on a real terminal device (a pseudo-terminal), with
// the system calls seen by a tracer as strace sees them.
#include "support/entorno.h"
#include "support/proceso_hijo.h"
#include "support/traza_llamadas.h"

#include "platform/ansi.h"
#include "platform/programa.h"
#include "platform/puertoserie.h"

#include <QtTest>
#include <QDir>
#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

namespace {

constexpr int kAmbas = TIOCM_DTR | TIOCM_RTS;

bool EsBajada(const LlamadaSistema &l, long long fd)
{
    return l.numero == SYS_ioctl && (long long)l.arg[0] == fd && l.arg[1] == TIOCMBIC && l.apuntado == kAmbas;
}

// The first system call made after the child said it was ready that `es`
// picks; -1 when none.
int PrimeraTrasAviso(const TrazaDeLlamadas &t, const std::function<bool(const LlamadaSistema &)> &es)
{
    for (int i = 0; i < t.llamadas.size(); ++i)
        if (t.llamadas.at(i).trasAviso && es(t.llamadas.at(i)))
            return i;
    return -1;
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

    // Descriptors of this process open on `ruta`.
    static int DescriptoresDe(const QByteArray &ruta) { return DescriptoresDeProceso(0, ruta); }
    static int DescriptoresDeProceso(pid_t pid, const QByteArray &ruta)
    {
        int n = 0;
        const QDir fds(pid ? QStringLiteral("/proc/%1/fd").arg(pid) : QStringLiteral("/proc/self/fd"));
        for (const QFileInfo &i : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            n += QFile::encodeName(i.symLinkTarget()) == ruta;
        return n;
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

    // A signal that ends the program drops both lines of an open port first,
    // a crash as well as a request to end; the program still ends by that
    // signal. Sent from outside, or the child's own fault.
    void senalConLaLineaArriba_data()
    {
        QTest::addColumn<int>("senal");
        QTest::addColumn<QString>("como");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "kill";
        QTest::newRow("SIGINT") << int(SIGINT) << "kill";
        QTest::newRow("SIGHUP") << int(SIGHUP) << "kill";
        QTest::newRow("SIGABRT") << int(SIGABRT) << "kill";
        QTest::newRow("abort(), as a failed Qt check") << int(SIGABRT) << "abort";
        QTest::newRow("SIGSEGV") << int(SIGSEGV) << "kill";
        QTest::newRow("write through a null pointer") << int(SIGSEGV) << "nulo";
        QTest::newRow("SIGBUS") << int(SIGBUS) << "kill";
        QTest::newRow("SIGFPE") << int(SIGFPE) << "kill";
        QTest::newRow("integer division by zero") << int(SIGFPE) << "division";
        QTest::newRow("SIGILL") << int(SIGILL) << "kill";
        QTest::newRow("trap instruction") << int(SIGILL) << "trampa";
    }
    void senalConLaLineaArriba()
    {
        QFETCH(int, senal);
        QFETCH(QString, como);
        const TrazaDeLlamadas t = TrazaHijo(
            [como](int aviso) {
                // As a program starts: the test runner's own handlers are not there.
                for (int s : {SIGTERM, SIGINT, SIGHUP, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
                    ::signal(s, SIG_DFL);
                // No core file in the build folder.
                const rlimit sinNucleo{0, 0};
                ::setrlimit(RLIMIT_CORE, &sinNucleo);
                PuertoSerie p;
                p.setCommPort(5);
                QString error;
                if (!p.abre(&error))
                    _exit(3);
                p.fijaDTR(true);
                p.fijaRTS(true);
                if (::write(aviso, "x", 1) != 1)
                    _exit(4);
                if (como == QLatin1String("abort"))
                    std::abort();
                if (como == QLatin1String("nulo"))
                    *static_cast<volatile int *>(nullptr) = 1;
                if (como == QLatin1String("division")) {
                    // Neither operand known: the compiler must divide.
                    volatile int cero = 0, siete = 7;
                    volatile int r = siete / cero;
                    Q_UNUSED(r);
                }
                if (como == QLatin1String("trampa"))
                    __builtin_trap();
                if (como != QLatin1String("kill"))
                    _exit(5);  // the fault did not come
                for (;;)
                    pause();
            },
            [senal, como](pid_t pid) {
                if (como == QLatin1String("kill"))
                    kill(pid, senal);
            });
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

    // Once the program asks for it (as its start does), a request to end
    // drops the lines in the handler, before anything else; what the program
    // then does on its window's thread (write its files) comes after, no line
    // rises again though asked to, and the program still ends by the signal.
    void senalDeFinBajaLasLineasAntesDeGuardar_data()
    {
        QTest::addColumn<int>("senal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void senalDeFinBajaLasLineasAntesDeGuardar()
    {
        QFETCH(int, senal);
        const QString guardado = entorno->ruta(QStringLiteral("guardado.cfg"));
        const TrazaDeLlamadas t = TrazaHijo(
            [guardado](int aviso) {
                for (int s : {SIGTERM, SIGINT, SIGHUP})
                    ::signal(s, SIG_DFL);
                FijaFinalPrograma({});  // the real ending
                PuertoSerie p;
                AtiendeSenalesDeFin([&p, guardado](int s) {
                    p.fijaDTR(true);
                    QFile f(guardado);
                    if (f.open(QIODevice::WriteOnly))
                        f.write(QByteArray::number(s));
                    f.close();
                    TerminaPorSenal(s);
                });
                p.setCommPort(5);
                QString error;
                if (!p.abre(&error))
                    _exit(3);
                p.fijaDTR(true);
                if (::write(aviso, "x", 1) != 1)
                    _exit(4);
                QEventLoop().exec();
                _exit(5);
            },
            [senal](pid_t pid) { kill(pid, senal); });
        if (!t.funciona)
            QSKIP("this system does not let a test trace its child");
        QVERIFY2(WIFSIGNALED(t.estado), qPrintable(QStringLiteral("status %1").arg(t.estado)));
        QCOMPARE(WTERMSIG(t.estado), senal);
        QCOMPARE(entorno->lee(QStringLiteral("guardado.cfg")), QByteArray::number(senal));
        const QList<int> aperturas = Aperturas(t, esclavo);
        QCOMPARE(aperturas.size(), 1);
        const long long fd = t.llamadas.at(aperturas.first()).resultado;
        const int bajada = PrimeraTrasAviso(t, [fd](const LlamadaSistema &l) { return EsBajada(l, fd); });
        const int escrito = PrimeraTrasAviso(t, [&guardado](const LlamadaSistema &l) {
            return l.numero == SYS_openat && l.ruta.startsWith(QFile::encodeName(guardado));
        });
        const int subida = PrimeraTrasAviso(t, [fd](const LlamadaSistema &l) {
            return l.numero == SYS_ioctl && (long long)l.arg[0] == fd && l.arg[1] == TIOCMBIS;
        });
        QVERIFY2(subida < 0, qPrintable(QStringLiteral("a line rose at system call %1").arg(subida)));
        QVERIFY2(bajada >= 0, "the lines were not dropped");
        QVERIFY2(escrito > bajada, qPrintable(QStringLiteral("drop at %1, file at %2").arg(bajada).arg(escrito)));
    }

    // Stopped from the terminal (Ctrl+Z, or a read or write of a terminal the
    // program does not own): both lines of the open port go down before the
    // program stops, and the program goes on when continued.
    void paradaDesdeLaTerminal_data()
    {
        QTest::addColumn<int>("senal");
        QTest::newRow("SIGTSTP") << int(SIGTSTP);
        QTest::newRow("SIGTTIN") << int(SIGTTIN);
        QTest::newRow("SIGTTOU") << int(SIGTTOU);
    }
    void paradaDesdeLaTerminal()
    {
        QFETCH(int, senal);
        const TrazaDeLlamadas t = TrazaHijo(
            [senal](int aviso) {
                ::signal(senal, SIG_DFL);
                const int antes = SuspensionesDelPrograma();
                PuertoSerie p;
                p.setCommPort(5);
                QString error;
                if (!p.abre(&error))
                    _exit(3);
                p.fijaDTR(true);
                if (::write(aviso, "x", 1) != 1)
                    _exit(4);
                // Continued, the child ends.
                for (int i = 0; i < 500 && SuspensionesDelPrograma() == antes; ++i) {
                    timespec espera{0, 10000000};
                    nanosleep(&espera, nullptr);
                }
                _exit(SuspensionesDelPrograma() == antes + 1 && p.abierto() ? 0 : 5);
            },
            [senal](pid_t pid) { kill(pid, senal); });
        if (!t.funciona)
            QSKIP("this system does not let a test trace its child");
        const QList<int> aperturas = Aperturas(t, esclavo);
        QCOMPARE(aperturas.size(), 1);
        const long long fd = t.llamadas.at(aperturas.first()).resultado;
        // The drop comes first, then the signal is raised again to stop.
        const int bajada = PrimeraTrasAviso(t, [fd](const LlamadaSistema &l) { return EsBajada(l, fd); });
        const int parada = PrimeraTrasAviso(t, [senal](const LlamadaSistema &l) {
            return l.numero == SYS_tgkill && (long long)l.arg[2] == senal;
        });
        QVERIFY2(bajada >= 0, "the lines were not dropped");
        QVERIFY2(parada > bajada, qPrintable(QStringLiteral("drop at %1, stop at %2").arg(bajada).arg(parada)));
        for (int i = bajada; i < parada; ++i)
            QVERIFY(!(t.llamadas.at(i).numero == SYS_ioctl && t.llamadas.at(i).arg[1] == TIOCMBIS));
        QVERIFY2(WIFEXITED(t.estado), qPrintable(QString::number(t.estado)));
        QCOMPARE(WEXITSTATUS(t.estado), 0);
    }

    // Two ports on one device (push-to-talk and key on one adapter) share
    // one descriptor: the device is closed when its last user lets go, in
    // whichever order they do, and not before.
    void ultimoUsuarioCierraElDispositivo_data()
    {
        QTest::addColumn<bool>("primeroElPrimero");
        QTest::newRow("the first opener lets go first") << true;
        QTest::newRow("the second opener lets go first") << false;
    }
    void ultimoUsuarioCierraElDispositivo()
    {
        QFETCH(bool, primeroElPrimero);
        QCOMPARE(DescriptoresDe(esclavo), 0);
        {
            PuertoSerie p, q;
            p.setCommPort(5);
            q.setCommPort(5);
            QString error;
            QVERIFY2(p.abre(&error) && q.abre(&error), qPrintable(error));
            QCOMPARE(DescriptoresDe(esclavo), 1);
            PuertoSerie &primero = primeroElPrimero ? p : q, &segundo = primeroElPrimero ? q : p;
            primero.cierra();
            QCOMPARE(DescriptoresDe(esclavo), 1);
            QVERIFY(segundo.abierto());
            segundo.cierra();
            QCOMPARE(DescriptoresDe(esclavo), 0);
            // Opened again, the device is really opened again.
            QVERIFY(p.abre(&error));
            QCOMPARE(DescriptoresDe(esclavo), 1);
        }
        QCOMPARE(DescriptoresDe(esclavo), 0);
    }

    // Every device a port holds is named in the program's folder from the
    // moment it opens until its last user closes it; a port that fails to
    // open names nothing.
    void dispositivosEnUsoEnElArchivo()
    {
        const QString archivo = QString::fromLatin1(kArchivoPuertosEnUso);
        PuertoSerie p, q, falla;
        p.setCommPort(5);
        q.setCommPort(5);
        falla.setCommPort(7);
        QString error;
        QVERIFY(!falla.abre(&error));
        QVERIFY(!entorno->existe(archivo));
        QVERIFY(p.abre(&error));
        QCOMPARE(entorno->lee(archivo), esclavo + "\r\n");
        QVERIFY(q.abre(&error));
        q.cierra();
        QCOMPARE(entorno->lee(archivo), esclavo + "\r\n");
        p.cierra();
        QVERIFY(!entorno->existe(archivo));
    }

    // At start-up every device a killed run left named is opened, its lines
    // dropped with the very next call, and closed; one that is gone is
    // skipped, and the file names nothing any more.
    void arranqueSueltaLosQueQuedaronAbiertos()
    {
        const QString archivo = QString::fromLatin1(kArchivoPuertosEnUso);
        const QByteArray falta = entorno->carpeta().toUtf8() + "/no-existe";
        entorno->escribe(archivo, falta + "\r\n" + esclavo + "\r\n");
        const TrazaDeLlamadas t = TrazaHijo([](int) {
            SueltaLineasDePuertosQueQuedaronAbiertos();
            _exit(0);
        });
        if (!t.funciona)
            QSKIP("this system does not let a test trace its child");
        QVERIFY(WIFEXITED(t.estado) && WEXITSTATUS(t.estado) == 0);
        const QList<int> aperturas = Aperturas(t, esclavo);
        QCOMPARE(aperturas.size(), 1);
        const int i = aperturas.first();
        const long long fd = t.llamadas.at(i).resultado;
        QVERIFY(fd >= 0);
        QVERIFY(EsBajada(t.llamadas.at(i + 1), fd));
        bool cerrado = false;
        for (int j = i + 1; j < t.llamadas.size(); ++j)
            cerrado = cerrado || (t.llamadas.at(j).numero == SYS_close && (long long)t.llamadas.at(j).arg[0] == fd);
        QVERIFY(cerrado);
        QVERIFY(!entorno->existe(archivo));
    }

    // The file is the program's own, but what it names is opened only when a
    // COM port has that name now and it is a terminal (stat, before any open):
    // no other device, FIFO or file gets the open's pulse, and no lock file
    // is named after the file's text. A file our writer cannot have left (a
    // long one, bytes that are no text) names nothing: it is set aside and
    // debug.txt says so. The pseudo-terminal COM5 maps to is still mended.
    void arranqueSoloArreglaPuertosDelPrograma_data()
    {
        QTest::addColumn<QByteArray>("contenido");  // @pty: COM5's; @otro: another pty; @f: the test folder
        QTest::addColumn<qint64>("largo");          // the file made this long with a hole; 0: as it is
        QTest::addColumn<bool>("arregla");          // COM5's terminal is opened, dropped and closed
        QTest::addColumn<QString>("anotado");       // a line of debug.txt
        const QString danado = QStringLiteral("puertos_en_uso.cfg dañado (más de 8192 bytes, o no es texto): no se "
                                              "tocó ningún puerto de los que nombra; se lo apartó como "
                                              "puertos_en_uso.cfg.dañado");
        QTest::newRow("devices a COM maps to that are no terminal")
            << QByteArray("/dev/null\r\n/dev/zero\r\n/dev/ptmx\r\n@f/fifo\r\n@f/archivo\r\n@pty\r\n") << qint64(0)
            << true << "puertos_en_uso.cfg: no se tocó /dev/null, que no es un puerto serie";
        QTest::newRow("names no COM maps to")
            << QByteArray("/dev/random\r\n@otro\r\n/dev/tty\r\ncMarcaDeTexto@pid\r\n@f/fifo2\r\n@pty\r\n")
            << qint64(0) << true << "puertos_en_uso.cfg: no se tocó /dev/random, que ningún puerto COM nombra";
        QTest::newRow("64 MB") << QByteArray("@pty\r\n/dev/null\r\n") << qint64(64) * 1024 * 1024 << false << danado;
        QTest::newRow("one byte over 8 KB") << QByteArray("@pty\r\n") << qint64(8193) << false << danado;
        QByteArray binario("@pty\r\ncMarcaDeTexto@pid\r\n");
        for (int i = 0; i < 600; ++i)
            binario += char((i * 131 + 7) % 256);
        QTest::newRow("bytes that are no text") << binario << qint64(0) << false << danado;
    }
    void arranqueSoloArreglaPuertosDelPrograma()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(qint64, largo);
        QFETCH(bool, arregla);
        QFETCH(QString, anotado);
        const QByteArray carpeta = QFile::encodeName(entorno->carpeta());
        const int otroMaestro = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(otroMaestro >= 0);
        QVERIFY(grantpt(otroMaestro) == 0 && unlockpt(otroMaestro) == 0);
        const QByteArray otro(ptsname(otroMaestro));
        QVERIFY(::mkfifo(carpeta + "/fifo", 0600) == 0 && ::mkfifo(carpeta + "/fifo2", 0600) == 0);
        entorno->escribe(QStringLiteral("archivo"), "texto\n");
        entorno->escribe(QStringLiteral("plataforma.ini"),
                         "[Puertos]\nCOM5=" + esclavo + "\nCOM6=/dev/null\nCOM7=/dev/zero\nCOM8=/dev/ptmx\nCOM9="
                             + carpeta + "/fifo\nCOM20=" + carpeta + "/archivo\n");
        const QByteArray marca = "marca" + QByteArray::number(::getpid());
        contenido.replace("@pty", esclavo).replace("@otro", otro).replace("@f", carpeta).replace("@pid", marca);
        const QString archivo = QString::fromLatin1(kArchivoPuertosEnUso);
        entorno->escribe(archivo, contenido);
        if (largo > 0)
            QVERIFY(::truncate(QFile::encodeName(entorno->ruta(archivo)).constData(), largo) == 0);
        const qint64 tamano = QFileInfo(entorno->ruta(archivo)).size();
        const TrazaDeLlamadas t = TrazaHijo([](int) {
            SueltaLineasDePuertosQueQuedaronAbiertos();
            _exit(0);
        });
        ::close(otroMaestro);
        if (!t.funciona)
            QSKIP("this system does not let a test trace its child");
        QVERIFY(WIFEXITED(t.estado) && WEXITSTATUS(t.estado) == 0);
        QStringList abiertos;
        for (const LlamadaSistema &l : t.llamadas)
            if (l.numero == SYS_openat
                && (l.ruta.startsWith("/dev/") || l.ruta.startsWith(carpeta + "/fifo") || l.ruta.contains("archivo")
                    || l.ruta.contains(marca)))
                abiertos << QString::fromLocal8Bit(l.ruta);
        QCOMPARE(abiertos, arregla ? QStringList{QString::fromLocal8Bit(esclavo)} : QStringList());
        if (arregla) {
            const int i = Aperturas(t, esclavo).first();
            QVERIFY(EsBajada(t.llamadas.at(i + 1), t.llamadas.at(i).resultado));
        }
        for (const QString &cerrojos : {QStringLiteral("/run/lock"), QStringLiteral("/var/lock"), QDir::tempPath()})
            for (const QString &nombre : QDir(cerrojos).entryList(QDir::AllEntries | QDir::System | QDir::Hidden))
                QVERIFY2(!nombre.contains(QString::fromLatin1(marca)), qPrintable(cerrojos + u'/' + nombre));
        QVERIFY(!entorno->existe(archivo));
        const QString aparte = archivo + QStringLiteral(".dañado");
        const QString traza = DesdeAnsi(entorno->lee(QStringLiteral("debug.txt")));
        QVERIFY2(traza.contains(anotado + QStringLiteral("\r\n")), qPrintable(traza));
        if (arregla) {
            QVERIFY(!entorno->existe(aparte));
            QVERIFY2(!traza.contains(QStringLiteral("dañado")), qPrintable(traza));
        } else {
            QCOMPARE(QFileInfo(entorno->ruta(aparte)).size(), tamano);
        }
    }

    // Another run of the program keys the device: a second program started on
    // the folder opens it neither at start-up nor when asked to, and leaves
    // it named; the first one keys on undisturbed. Once the first is killed,
    // the next start mends the device and the file names nothing any more.
    void otroProgramaTieneElDispositivo()
    {
        const QString archivo = QString::fromLatin1(kArchivoPuertosEnUso);
        int listo[2], fin[2];
        QVERIFY(pipe2(listo, O_CLOEXEC) == 0 && pipe2(fin, O_CLOEXEC) == 0);
        const pid_t primero = fork();
        QVERIFY(primero >= 0);
        if (primero == 0) {
            ::close(listo[0]);
            ::close(fin[1]);
            PuertoSerie p;
            p.setCommPort(5);
            QString error;
            if (!p.abre(&error) || ::write(listo[1], "x", 1) != 1)
                _exit(3);
            fcntl(fin[0], F_SETFL, O_NONBLOCK);
            char c;
            for (bool abajo = true; ::read(fin[0], &c, 1) != 0; abajo = !abajo) {
                p.fijaDTR(abajo);
                usleep(2000);
            }
            _exit(p.abierto() && !p.desaparecido() ? 0 : 4);
        }
        ::close(listo[1]);
        ::close(fin[0]);
        char c;
        QVERIFY(::read(listo[0], &c, 1) == 1);
        ::close(listo[0]);
        QCOMPARE(entorno->lee(archivo), esclavo + "\r\n");
        const TrazaDeLlamadas t = TrazaHijo([](int) {
            SueltaLineasDePuertosQueQuedaronAbiertos();
            PuertoSerie q;
            q.setCommPort(5);
            QString error;
            if (q.abre(&error))
                _exit(3);
            _exit(error.contains(QStringLiteral("en uso por otro programa")) && q.fallo() == FalloPuerto::EnUso ? 0 : 4);
        });
        ::close(fin[1]);
        int estado = 0;
        QCOMPARE(waitpid(primero, &estado, 0), primero);
        QVERIFY2(WIFEXITED(estado) && WEXITSTATUS(estado) == 0, qPrintable(QString::number(estado)));
        if (!t.funciona)
            QSKIP("this system does not let a test trace its child");
        QVERIFY2(WIFEXITED(t.estado), qPrintable(QString::number(t.estado)));
        QCOMPARE(WEXITSTATUS(t.estado), 0);
        QCOMPARE(Aperturas(t, esclavo).size(), 0);
        QCOMPARE(entorno->lee(archivo), esclavo + "\r\n");

        // A first program killed outright names the device still: mended now.
        const pid_t muerto = fork();
        QVERIFY(muerto >= 0);
        if (muerto == 0) {
            PuertoSerie p;
            p.setCommPort(5);
            QString error;
            if (!p.abre(&error))
                _exit(3);
            for (;;)
                pause();
        }
        QTRY_VERIFY(DescriptoresDeProceso(muerto, esclavo) == 1);
        QVERIFY(kill(muerto, SIGKILL) == 0);
        QCOMPARE(waitpid(muerto, &estado, 0), muerto);
        QCOMPARE(entorno->lee(archivo), esclavo + "\r\n");
        const TrazaDeLlamadas u = TrazaHijo([](int) {
            SueltaLineasDePuertosQueQuedaronAbiertos();
            _exit(0);
        });
        QCOMPARE(Aperturas(u, esclavo).size(), 1);
        QVERIFY(!entorno->existe(archivo));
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

    // A port that cannot be used says why in Spanish alone, and only why
    // (what to do follows from its kind, on a line of the box's own); as an
    // ordinary user, whom permissions and a device kept for another
    // program bind (root passes both).
    void puertosQueNoSirven_data()
    {
        QTest::addColumn<int>("com");
        QTest::addColumn<QString>("como");  // how the pseudo-terminal is left for the user
        QTest::addColumn<QString>("causa");  // %1: the device
        QTest::addColumn<int>("fallo");      // FalloPuerto: what the operator's advice rests on
        QTest::newRow("missing") << 7 << "" << "no existe el puerto %1 en este equipo" << int(FalloPuerto::NoExiste);
        QTest::newRow("not a terminal") << 6 << "" << "%1 no es un puerto serie" << int(FalloPuerto::NoExiste);
        QTest::newRow("no permission") << 5 << "sin permiso"
                                       << "no hay permiso para usar el puerto %1"
                                       << int(FalloPuerto::SinPermiso);
        QTest::newRow("kept by another program for itself")
            << 5 << "exclusivo"
            << "otro programa tiene el puerto %1 abierto para su uso exclusivo"
            << int(FalloPuerto::EnUso);
    }
    void puertosQueNoSirven()
    {
        QFETCH(int, com);
        QFETCH(QString, como);
        QFETCH(QString, causa);
        QFETCH(int, fallo);
        // The ordinary user reads the port table of the folder.
        QVERIFY(::chmod(QFile::encodeName(entorno->carpeta()).constData(), 0755) == 0);
        const int otro = DispositivoNegado(esclavo, como);
        QVERIFY(otro != -2);
        const ResultadoHijo r = EnHijoSinPrivilegios([com] {
            PuertoSerie p;
            p.setCommPort(com);
            QString error;
            const bool abierto = p.abre(&error);
            return QStringList{abierto || p.abierto() ? QStringLiteral("abierto") : QStringLiteral("cerrado"),
                               error, DispositivoDeCom(com), QString::number(int(p.fallo()))};
        });
        if (otro >= 0)
            ::close(otro);
        QVERIFY(r.terminoBien);
        QCOMPARE(r.textos.value(0), QStringLiteral("cerrado"));
        QCOMPARE(r.textos.value(1), causa.arg(r.textos.value(2)));
        QCOMPARE(r.textos.value(3).toInt(), fallo);
    }

    // socat or ser2net on a pseudo-terminal: it has no modem lines, and a
    // mark that kept it for one program would outlive a run killed outright
    // (the master side keeps the terminal). The program does not ask for it:
    // after a SIGKILL an ordinary user's next run opens the port.
    void pseudoTerminalNoQuedaReservado()
    {
        QVERIFY(::chmod(QFile::encodeName(entorno->carpeta()).constData(), 0755) == 0);
        QVERIFY(::chmod(esclavo.constData(), 0666) == 0);
        bool listo = false;
        const int estado = EnHijoHastaSenal(
            [] {
                // Open when the kill comes.
                auto *p = new PuertoSerie;
                p->setCommPort(5);
                QString error;
                return p->abre(&error);
            },
            SIGKILL, &listo);
        QVERIFY(listo);
        QVERIFY(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
        const int fd = ::open(esclavo.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        int reservado = -1;
        QVERIFY(::ioctl(fd, TIOCGEXCL, &reservado) == 0);
        ::close(fd);
        QCOMPARE(reservado, 0);
        const ResultadoHijo r = EnHijoSinPrivilegios([] {
            PuertoSerie p;
            p.setCommPort(5);
            QString error;
            const bool abierto = p.abre(&error);
            return QStringList{abierto ? QStringLiteral("abierto") : QStringLiteral("cerrado"), error};
        });
        QVERIFY(r.terminoBien);
        QVERIFY2(r.textos.value(0) == QLatin1String("abierto"), qPrintable(r.textos.value(1)));
    }

    // Any other terminal device (a UART, a USB adapter; here the master side
    // of a pseudo-terminal, a terminal with a number of its own) is the
    // program's alone while it holds it: other programs, for an ordinary
    // user, are refused it. The mark goes with the close.
    void terminalQueNoEsPseudoTerminalQuedaReservado()
    {
        entorno->escribe(QStringLiteral("plataforma.ini"), "[Puertos]\nCOM8=/dev/ptmx\n");
        QSet<int> antes;
        for (const QFileInfo &i : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            antes.insert(i.fileName().toInt());
        PuertoSerie p;
        p.setCommPort(8);
        QString error;
        QVERIFY2(p.abre(&error), qPrintable(error));
        QList<int> nuevos;
        for (const QFileInfo &i : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            if (!antes.contains(i.fileName().toInt()) && i.symLinkTarget() == QLatin1String("/dev/ptmx"))
                nuevos << i.fileName().toInt();
        QCOMPARE(nuevos.size(), 1);
        int reservado = -1;
        QVERIFY(::ioctl(nuevos.first(), TIOCGEXCL, &reservado) == 0);
        QCOMPARE(reservado, 1);
        p.cierra();
        QVERIFY(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(nuevos.first())).symLinkTarget()
                != QLatin1String("/dev/ptmx"));
    }
};

QTEST_MAIN(TestPuertoSerie)
#include "test_puertoserie.moc"
