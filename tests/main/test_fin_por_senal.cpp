// A logout, a shutdown or kill ends the program from outside while it keys:
// the program, started as it always starts, in a process of its own, drops
// the line first and keeps it down, then keeps what this run chose (keying
// port and line, settings in force, entry memories) as a close keeps them,
// and ends by the signal. What the operator has not confirmed (a settings
// window left open, a QSO half typed) and what start-up has not read yet are
// never written; a signal the launcher ignored stays ignored.
#include "../contest/concurso_prueba.h"
#include "store/base_actualizada.h"

#include "contest/manipulador.h"
#include "main/programa.h"
#include "platform/aplicacion.h"
#include "platform/reloj.h"

#include "main/form11.h"
#include "store/form2.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace prueba;

namespace {

const QByteArray kConfig =
    "Estacion=LU1ABC\r\nOperador=LU2XYZ\r\nDiferUTC=-3\r\nLogenUso=General\r\nGridLoca=GF05TJ\r\n"
    "UserRnT_=\r\nPassRnT_=\r\nNoBorrar=0\r\nPantalla=0\r\nHAMQuser=\r\n"
    "HAMQpass=\r\nRNTQ_web=http://127.0.0.1\r\nRNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\n"
    "ArcAudio=\r\nPuerto  =NINGUNO\r\nPinPTT  =0\r\nTAntes  =0\r\nTDespues=0\r\n";

// The child's output, one line per write so that the keying thread's lines
// and the window's never mix.
void Dice(const QByteArray &linea)
{
    const QByteArray l = linea + '\n';
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, l.constData(), size_t(l.size()));
}

// A serial line of the child that tells the parent each change as it happens:
// "linea <device> RTS+ <ContadorNs>".
class LineaQueAvisa : public LineaSerie {
public:
    bool abre(const QString &d, QString *) override
    {
        disp_ = d.toUtf8();
        abierta_ = true;
        return true;
    }
    void cierra() override { abierta_ = false; }
    bool abierta() const override { return abierta_; }
    bool fijaDTR(bool e) override { return cambia("DTR", e); }
    bool fijaRTS(bool e) override { return cambia("RTS", e); }

private:
    bool cambia(const char *que, bool e)
    {
        if (!abierta_)
            return false;
        Dice("linea " + disp_ + ' ' + que + (e ? '+' : '-') + ' ' + QByteArray::number(ContadorNs()));
        return true;
    }
    QByteArray disp_;
    bool abierta_ = false;
};

// What the operator had chosen before this run: entry memories that differ
// from the window's design values.
const QByteArray kMemIni = "14.200\r\n20m\r\n0\r\n\r\n";
const QMap<QString, QByteArray> kMemorias = {{QStringLiteral("memModo.cfg"), "CW\r\n"},
                                             {QStringLiteral("memMhz.cfg"), "14\r\n"},
                                             {QStringLiteral("memKhz.cfg"), "200\r\n"},
                                             {QStringLiteral("memqSat.cfg"), "0\r\n"}};
// A satellite whose name is longer than what the start-up run may write.
const QByteArray kSateliteLargo = "SATELITE-DE-PRUEBA-CON-NOMBRE-LARGO";
constexpr rlim_t kLimiteArranque = 24;

// The files a signal or a close may write, as they stand.
QMap<QString, QByteArray> Guardados(const EntornoPrueba &e)
{
    QMap<QString, QByteArray> r;
    for (const char *n : {"config.ini", "mem.ini", "memModo.cfg", "memMhz.cfg", "memKhz.cfg", "memqSat.cfg", "memsat.ini",
                          "satelites.txt"}) {
        const QString nombre = QString::fromLatin1(n);
        r.insert(nombre, e.existe(nombre) ? e.lee(nombre) : QByteArray("(no existe)"));
    }
    return r;
}

// The operator's work in the main window, never stored: a call typed and
// another kHz (a close keeps the kHz in memKhz.cfg).
void EntradaAMedias(Form1 *f1)
{
    QTest::keyClicks(f1->Corresponsal, QStringLiteral("lu9zzz"));
    f1->Text1->selectAll();
    QTest::keyClicks(f1->Text1, QStringLiteral("777"));
}

// What the operator types in the settings window, and never saves.
void EditaAjustes(const QString &fila)
{
    Form2 *a = form2();
    auto reemplaza = [](QLineEdit *caja, const QString &texto) {
        caja->setFocus();
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Backspace);
        QTest::keyClicks(caja, texto);
    };
    if (fila == QLatin1String("malos")) {
        reemplaza(a->Text3, QStringLiteral("-39"));
        reemplaza(a->Text4, QStringLiteral("gf05r"));
    } else if (fila == QLatin1String("vacio")) {
        reemplaza(a->Text1, QString());
    } else if (fila == QLatin1String("buenos")) {
        reemplaza(a->Text2, QStringLiteral("lu3zzz"));
        reemplaza(a->Text3, QStringLiteral("-5"));
        reemplaza(a->Text4, QStringLiteral("ff78ab"));
        a->panta->setChecked(true);
    }
}

// The child: the program's own start on the folder QUENARIX_CARPETA names, then
// what the operator does in this run (`escena`):
// - "macro" (and "macro-nohup", started as nohup starts it, SIGHUP ignored):
//   "No Borrar" ticked, another kHz, the contest window with COM2 picked and
//   RTS ticked (varCW.cfg says COM1 and DTR), and F1 sending a long CQ;
// - "cierre": a QSO half typed, then the window's close box, answered Sí;
// - "ajustes-<fila>": a QSO half typed, then the settings window open with
//   values typed and never saved ("sin" leaves it closed, "satelites" opens
//   the satellite editor instead);
// - "arranque": the start stops at a message box before the entry memories
//   are read (memsat.ini cannot be written: the run's files may not grow past
//   a few bytes).
// "listo" says it got there; then the program runs on until it ends.
int Programa(int argc, char **argv, const QString &escena)
{
    // As a program started from a desktop session: none of these is ignored;
    // nohup ignores SIGHUP before the program starts.
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::signal(s, s == SIGHUP && escena == QLatin1String("macro-nohup") ? SIG_IGN : SIG_DFL);
    IgnoraSenalDeTamanoDeArchivo();
    Aplicacion app(argc, argv);
    FijaFabricaLineas([] { return std::make_unique<LineaQueAvisa>(); });
    FijaContestador([escena](const PeticionMensaje &p, QString *) {
        Dice("mensaje: " + p.texto.toUtf8().replace('\n', '|'));
        if (escena == QLatin1String("arranque")) {
            // A box on screen: its own event loop runs until it is answered.
            QEventLoop espera;
            QTimer::singleShot(30000, &espera, &QEventLoop::quit);
            espera.exec();
        }
        if (escena == QLatin1String("cierre") && p.texto.startsWith(QStringLiteral("Sale de Quen Arix Vantelo?")))
            return int(RespSi);
        return (p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar) ? int(RespNo) : int(RespOk);
    });
    if (escena == QLatin1String("arranque")) {
        const rlimit limite{kLimiteArranque, kLimiteArranque};
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    if (!ArrancaPrograma())
        return 1;
    Form1 *f1 = form1();
    QElapsedTimer t;
    t.start();
    while (!f1->Label6->text().startsWith(QLatin1String("Log:")) && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (escena == QLatin1String("cierre")) {
        EntradaAMedias(f1);
        QTimer::singleShot(0, f1, [f1] { f1->close(); });
        return app.exec();
    }
    if (escena.startsWith(QLatin1String("ajustes-"))) {
        EntradaAMedias(f1);
        const QString fila = escena.mid(8);
        if (fila == QLatin1String("sin")) {
            Dice("listo");
            return app.exec();
        }
        if (fila == QLatin1String("satelites")) {
            // The satellite editor with a new satellite typed, not added.
            AlMostrarse(form11(), [] {
                Form11 *s = form11();
                QTest::keyClicks(s->Text1, QStringLiteral("SO-125"));
                QTest::keyClicks(s->Text5, QStringLiteral("88.5"));
                Dice("listo");
            }, 60000);
            QTimer::singleShot(0, f1, [f1] { f1->Command1->click(); });
            return app.exec();
        }
        AlMostrarse(form2(), [fila] {
            EditaAjustes(fila);
            Dice("listo");
        }, 60000);
        QTimer::singleShot(0, f1, [f1] { f1->findChild<QAction *>(QStringLiteral("conf"))->trigger(); });
        return app.exec();
    }
    f1->Check3->setChecked(true);
    f1->Text1->setText(QStringLiteral("777"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    if (!f)
        return 2;
    f->Combo3->selecciona(QStringLiteral("COM2"));
    f->Check4->setChecked(true);
    f->Text2->setText(QStringLiteral("LU1AAA"));
    f->Corresponsal->setFocus();
    MacrosConcurso[0] = QStringLiteral("CQ TEST LU1AAA LU1AAA TEST CQ TEST LU1AAA LU1AAA TEST");
    QTest::keyClick(f->Corresponsal, Qt::Key_F1);
    Dice(manipulador().enviando() ? "enviando" : "no envia");
    return app.exec();
}

// The program folder as the operator left it before this run.
void PreparaCarpeta(EntornoPrueba &e)
{
    PreparaBaseActualizada(e);
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "CW", "40m", "LU5AAA", "20240101", "1000", "15");
    e.escribe(QStringLiteral("config.ini"), kConfig);
    e.escribe(QStringLiteral("varCW.cfg"), "COM1\r\n 1 \r\n");
    e.escribe(QStringLiteral("mem.ini"), kMemIni);
    for (auto it = kMemorias.cbegin(); it != kMemorias.cend(); ++it)
        e.escribe(it.key(), it.value());
}

// The child running `escena`, with what it says read line by line.
class Hijo {
public:
    Hijo(const EntornoPrueba &e, const QString &escena)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QUENARIX_CARPETA"), e.carpeta());
        proceso.setProcessEnvironment(entorno);
        proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proceso.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--programa"), escena});
    }
    ~Hijo()
    {
        if (proceso.state() != QProcess::NotRunning) {
            proceso.kill();
            proceso.waitForFinished(5000);
        }
    }
    // Reads until `hasta` holds, the child ends or `ms` pass; whether it holds.
    bool leeHasta(const std::function<bool()> &hasta, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!hasta() && proceso.state() != QProcess::NotRunning && t.elapsed() < ms) {
            proceso.waitForReadyRead(100);
            lee();
        }
        lee();
        return hasta();
    }
    bool dijo(const QString &linea) const { return lineas.contains(linea); }
    bool dijoAlgoQueEmpieza(const QString &inicio) const
    {
        return std::any_of(lineas.cbegin(), lineas.cend(), [&](const QString &l) { return l.startsWith(inicio); });
    }
    bool termina(int ms = 20000)
    {
        const bool fin = proceso.waitForFinished(ms);
        lee();
        lineas << QString::fromUtf8(proceso.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return fin;
    }
    QString todo() const { return lineas.join(u'\n'); }

    QProcess proceso;
    QStringList lineas;

private:
    void lee()
    {
        while (proceso.canReadLine())
            lineas << QString::fromUtf8(proceso.readLine()).trimmed();
    }
};

} // namespace

class PruebaFinPorSenal : public QObject {
    Q_OBJECT
private slots:
    void senalMientrasUnaMacroEnvia_data();
    void senalMientrasUnaMacroEnvia();
    void senalQueElLanzadorIgnoraSigueIgnorada();
    void senalGuardaSoloLoConfirmado_data();
    void senalGuardaSoloLoConfirmado();
    void senalAntesDeLeerLasMemoriasNoLasEscribe();
    void dosSenalesSeguidasNoDejanRestos();

private:
    QMap<QString, QByteArray> trasUnCierre_;  // what a close of the window leaves
};

void PruebaFinPorSenal::senalMientrasUnaMacroEnvia_data()
{
    QTest::addColumn<int>("senal");
    QTest::newRow("SIGTERM (kill, a shutdown)") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::newRow("SIGHUP (a logout)") << int(SIGHUP);
}

namespace {
const QString kCom2 = QStringLiteral("/dev/ttyS1 RTS");

// The rises of COM2's RTS line the child reported.
int Subidas(const Hijo &h)
{
    int n = 0;
    for (const QString &l : std::as_const(h.lineas))
        n += l.startsWith(QStringLiteral("linea ") + kCom2 + u'+');
    return n;
}
} // namespace

void PruebaFinPorSenal::senalMientrasUnaMacroEnvia()
{
    QFETCH(int, senal);
    EntornoPrueba e;
    PreparaCarpeta(e);
    Hijo hijo(e, QStringLiteral("macro"));
    // A few elements of the CQ on the air, then the signal.
    QVERIFY2(hijo.leeHasta([&] { return Subidas(hijo) >= 3; }) && hijo.dijo(QStringLiteral("enviando")),
             qPrintable(hijo.todo()));
    const qint64 enviada = ContadorNs();
    QVERIFY(::kill(pid_t(hijo.proceso.processId()), senal) == 0);
    QVERIFY(hijo.termina());
    const QString todo = hijo.todo();

    // Ended by the signal, as the shell and the session expect.
    QCOMPARE(hijo.proceso.exitStatus(), QProcess::CrashExit);
    QCOMPARE(hijo.proceso.exitCode(), senal);
    // The line went down once the signal came, and rose no more. (An element
    // may begin between the kill and the handler: the drop ends it.)
    QList<QPair<qint64, bool>> cambios;  // when, up
    for (const QString &l : std::as_const(hijo.lineas))
        if (l.startsWith(QStringLiteral("linea ") + kCom2))
            cambios.append({l.section(u' ', 3, 3).toLongLong(), l.section(u' ', 2, 2).endsWith(u'+')});
    qint64 caida = -1;
    for (const auto &[ns, sube] : std::as_const(cambios))
        if (!sube && ns >= enviada && (caida < 0 || ns < caida))
            caida = ns;
    QVERIFY2(caida >= 0, qPrintable(todo));
    QVERIFY2(caida - enviada < qint64(5) * 1000 * 1000 * 1000, qPrintable(todo));
    for (const auto &[ns, sube] : std::as_const(cambios))
        QVERIFY2(!sube || ns < caida, qPrintable(todo));
    QVERIFY2(!hijo.dijoAlgoQueEmpieza(QStringLiteral("mensaje: ")), qPrintable(todo));
    // What this run chose is kept as a close keeps it; mem.ini, which only a
    // stored QSO writes, keeps the last one's.
    QCOMPARE(e.lee(QStringLiteral("varCW.cfg")), QByteArray("COM2\r\n 0 \r\n"));
    QVERIFY2(e.lee(QStringLiteral("config.ini")).contains("\r\nNoBorrar=1\r\n"), e.lee(QStringLiteral("config.ini")));
    QCOMPARE(e.lee(QStringLiteral("memKhz.cfg")), QByteArray("777\r\n"));
    QCOMPARE(e.lee(QStringLiteral("mem.ini")), kMemIni);
}

// Started with nohup (SIGHUP ignored from the start): the logout the operator
// asked to survive neither ends the program nor stops what it sends; SIGTERM
// still ends it as it should.
void PruebaFinPorSenal::senalQueElLanzadorIgnoraSigueIgnorada()
{
    EntornoPrueba e;
    PreparaCarpeta(e);
    Hijo hijo(e, QStringLiteral("macro-nohup"));
    QVERIFY2(hijo.leeHasta([&] { return Subidas(hijo) >= 3; }) && hijo.dijo(QStringLiteral("enviando")),
             qPrintable(hijo.todo()));
    QVERIFY(::kill(pid_t(hijo.proceso.processId()), SIGHUP) == 0);
    const int antes = Subidas(hijo);
    // The CQ goes on: more elements key the line.
    QVERIFY2(hijo.leeHasta([&] { return Subidas(hijo) >= antes + 3; }, 20000), qPrintable(hijo.todo()));
    QCOMPARE(hijo.proceso.state(), QProcess::Running);
    QVERIFY(::kill(pid_t(hijo.proceso.processId()), SIGTERM) == 0);
    QVERIFY(hijo.termina());
    QCOMPARE(hijo.proceso.exitStatus(), QProcess::CrashExit);
    QCOMPARE(hijo.proceso.exitCode(), int(SIGTERM));
    QCOMPARE(e.lee(QStringLiteral("varCW.cfg")), QByteArray("COM2\r\n 0 \r\n"));
}

void PruebaFinPorSenal::senalGuardaSoloLoConfirmado_data()
{
    QTest::addColumn<QString>("fila");
    QTest::addColumn<int>("senal");
    QTest::newRow("a QSO half typed, SIGTERM") << "sin" << int(SIGTERM);
    QTest::newRow("settings open with -39 and gf05r, SIGTERM") << "malos" << int(SIGTERM);
    QTest::newRow("settings open with -39 and gf05r, SIGHUP") << "malos" << int(SIGHUP);
    QTest::newRow("settings open with the station call erased, SIGTERM") << "vacio" << int(SIGTERM);
    QTest::newRow("settings open with good values never saved, SIGINT") << "buenos" << int(SIGINT);
    QTest::newRow("satellite editor open with a satellite typed, SIGTERM") << "satelites" << int(SIGTERM);
}

// A signal leaves config.ini and the memories byte for byte as a close of the
// window leaves them: the settings in force, not the boxes of a settings
// window left open; the memories a close writes, and mem.ini as the last
// stored QSO left it.
void PruebaFinPorSenal::senalGuardaSoloLoConfirmado()
{
    QFETCH(QString, fila);
    QFETCH(int, senal);
    if (trasUnCierre_.isEmpty()) {
        EntornoPrueba e;
        PreparaCarpeta(e);
        Hijo cierre(e, QStringLiteral("cierre"));
        QVERIFY2(cierre.termina(60000), qPrintable(cierre.todo()));
        QCOMPARE(cierre.proceso.exitStatus(), QProcess::NormalExit);
        QVERIFY2(cierre.dijo(QStringLiteral("mensaje: Sale de Quen Arix Vantelo?")), qPrintable(cierre.todo()));
        trasUnCierre_ = Guardados(e);
        // The close wrote the settings it had read, and kept the kHz typed.
        QCOMPARE(trasUnCierre_.value(QStringLiteral("config.ini")), kConfig);
        QCOMPARE(trasUnCierre_.value(QStringLiteral("memKhz.cfg")), QByteArray("777\r\n"));
    }
    EntornoPrueba e;
    PreparaCarpeta(e);
    Hijo hijo(e, QStringLiteral("ajustes-") + fila);
    QVERIFY2(hijo.leeHasta([&] { return hijo.dijo(QStringLiteral("listo")); }), qPrintable(hijo.todo()));
    QVERIFY(::kill(pid_t(hijo.proceso.processId()), senal) == 0);
    QVERIFY(hijo.termina());
    QCOMPARE(hijo.proceso.exitStatus(), QProcess::CrashExit);
    QCOMPARE(hijo.proceso.exitCode(), senal);
    QVERIFY2(!hijo.dijoAlgoQueEmpieza(QStringLiteral("mensaje: ")), qPrintable(hijo.todo()));
    const QMap<QString, QByteArray> guardados = Guardados(e);
    for (auto it = trasUnCierre_.cbegin(); it != trasUnCierre_.cend(); ++it)
        QVERIFY2(guardados.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(":\n") + QString::fromLatin1(guardados.value(it.key()))));
}

// A signal while the start-up shows a message, before the entry memories
// were read: the window holds design values, and no memory file takes them.
void PruebaFinPorSenal::senalAntesDeLeerLasMemoriasNoLasEscribe()
{
    EntornoPrueba e;
    PreparaCarpeta(e);
    e.escribe(QStringLiteral("satelites.txt"), "AO-7;70cm;2m;SSB;100.4\r\n" + kSateliteLargo + ";70cm;2m;FM;67.0\r\n");
    e.escribe(QStringLiteral("memsat.ini"), kSateliteLargo + "\r\n");
    QVERIFY(kSateliteLargo.size() + 2 > qsizetype(kLimiteArranque));
    const QMap<QString, QByteArray> antes = Guardados(e);
    Hijo hijo(e, QStringLiteral("arranque"));
    QVERIFY2(hijo.leeHasta([&] { return hijo.dijoAlgoQueEmpieza(QStringLiteral("mensaje: No se pudo escribir memsat.ini")); }),
             qPrintable(hijo.todo()));
    QVERIFY(::kill(pid_t(hijo.proceso.processId()), SIGTERM) == 0);
    QVERIFY(hijo.termina());
    QCOMPARE(hijo.proceso.exitStatus(), QProcess::CrashExit);
    QCOMPARE(hijo.proceso.exitCode(), int(SIGTERM));
    const QMap<QString, QByteArray> despues = Guardados(e);
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        QVERIFY2(despues.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(":\n") + QString::fromLatin1(despues.value(it.key()))));
}

// Two SIGTERMs 2 ms apart (a session's end, a script's kill twice): the
// second ends the program at once, in the middle of writing a memory file
// as it may be, and the new file it was writing stays beside the memory,
// named after that run's process. The next start removes every such file of
// a process that is gone, and none of a process that runs.
void PruebaFinPorSenal::dosSenalesSeguidasNoDejanRestos()
{
    EntornoPrueba e;
    PreparaCarpeta(e);
    Hijo primero(e, QStringLiteral("ajustes-sin"));
    QVERIFY2(primero.leeHasta([&] { return primero.dijo(QStringLiteral("listo")); }), qPrintable(primero.todo()));
    const pid_t ido = pid_t(primero.proceso.processId());
    QVERIFY(::kill(ido, SIGTERM) == 0);
    ::usleep(2000);
    ::kill(ido, SIGTERM);
    QVERIFY(primero.termina());
    QCOMPARE(primero.proceso.exitStatus(), QProcess::CrashExit);
    QCOMPARE(primero.proceso.exitCode(), int(SIGTERM));
    if (::kill(ido, 0) == 0)
        QSKIP("the ended run's process number already belongs to another process");
    // What the second signal leaves when it comes in the middle of a write,
    // beside each memory; the files of this test's process, which runs, and
    // names that are not such a file stay.
    const QString deIdo = QStringLiteral(".~%1.").arg(ido);
    for (const char *n : {"memModo.cfg", "memMhz.cfg", "memKhz.cfg", "memqSat.cfg", "config.ini", "mem.ini"})
        e.escribe(QString::fromLatin1(n) + deIdo + QStringLiteral("3"), "1");
    const QStringList quedan = {QStringLiteral("memMhz.cfg.~%1.1").arg(::getpid()),
                                QStringLiteral("memMhz.cfg.~%1").arg(ido), QStringLiteral("notas.~%1.x").arg(ido)};
    for (const QString &n : quedan)
        e.escribe(n, "1");
    Hijo segundo(e, QStringLiteral("cierre"));
    QVERIFY2(segundo.termina(60000), qPrintable(segundo.todo()));
    QCOMPARE(segundo.proceso.exitStatus(), QProcess::NormalExit);
    const QStringList nombres = QDir(e.carpeta()).entryList(QDir::Files | QDir::Hidden);
    QStringList restos;
    for (const QString &n : nombres)
        if (n.contains(deIdo) && !quedan.contains(n))
            restos << n;
    QVERIFY2(restos.isEmpty(), qPrintable(restos.join(u' ')));
    for (const QString &n : quedan)
        QVERIFY2(nombres.contains(n), qPrintable(n));
    // The memories themselves are the ones the close wrote.
    QCOMPARE(e.lee(QStringLiteral("memKhz.cfg")), QByteArray("777\r\n"));
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--programa") == 0)
        return Programa(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    PruebaFinPorSenal prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_fin_por_senal.moc"
