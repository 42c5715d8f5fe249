// A logout, a shutdown or kill ends the program from outside while it keys:
// the program, started as it always starts, in a process of its own, drops
// the line first and keeps it down, then keeps what this run chose (keying
// port and line, settings, entry memories) as a close keeps them, and ends
// by the signal.
#include "../contest/concurso_prueba.h"
#include "store/base_actualizada.h"

#include "contest/manipulador.h"
#include "main/programa.h"
#include "platform/aplicacion.h"
#include "platform/reloj.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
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

// The child: the program's own start on the folder QUENARIX_CARPETA names, then
// what the operator does in this run: "No Borrar" ticked, another kHz, the
// contest window with COM2 picked and RTS ticked (varCW.cfg says COM1 and
// DTR), and F1 sending a long CQ. Then the program runs on until it ends.
int Programa(int argc, char **argv)
{
    // As a program started from a desktop session: none of these is ignored.
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::signal(s, SIG_DFL);
    IgnoraSenalDeTamanoDeArchivo();
    Aplicacion app(argc, argv);
    FijaFabricaLineas([] { return std::make_unique<LineaQueAvisa>(); });
    FijaContestador([](const PeticionMensaje &p, QString *) {
        Dice("mensaje: " + p.texto.toUtf8().replace('\n', '|'));
        return (p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar) ? int(RespNo) : int(RespOk);
    });
    if (!ArrancaPrograma())
        return 1;
    Form1 *f1 = form1();
    QElapsedTimer t;
    t.start();
    while (!f1->Label6->text().startsWith(QLatin1String("Log:")) && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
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

} // namespace

class PruebaFinPorSenal : public QObject {
    Q_OBJECT
private slots:
    void senalMientrasUnaMacroEnvia_data();
    void senalMientrasUnaMacroEnvia();
};

void PruebaFinPorSenal::senalMientrasUnaMacroEnvia_data()
{
    QTest::addColumn<int>("senal");
    QTest::newRow("SIGTERM (kill, a shutdown)") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::newRow("SIGHUP (a logout)") << int(SIGHUP);
}

void PruebaFinPorSenal::senalMientrasUnaMacroEnvia()
{
    QFETCH(int, senal);
    EntornoPrueba e;
    PreparaBaseActualizada(e);
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "CW", "40m", "LU5AAA", "20240101", "1000", "15");
    e.escribe(QStringLiteral("config.ini"), kConfig);
    e.escribe(QStringLiteral("varCW.cfg"), "COM1\r\n 1 \r\n");

    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QUENARIX_CARPETA"), e.carpeta());
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--programa")});
    QStringList lineas;
    const QString com2 = QStringLiteral("/dev/ttyS1 RTS");
    auto subidas = [&] {
        int n = 0;
        for (const QString &l : std::as_const(lineas))
            n += l.startsWith(QStringLiteral("linea ") + com2 + u'+');
        return n;
    };
    // A few elements of the CQ on the air, then the signal.
    QElapsedTimer t;
    t.start();
    while (subidas() < 3 && hijo.state() != QProcess::NotRunning && t.elapsed() < 60000) {
        hijo.waitForReadyRead(100);
        while (hijo.canReadLine())
            lineas << QString::fromUtf8(hijo.readLine()).trimmed();
    }
    QVERIFY2(lineas.contains(QStringLiteral("enviando")) && subidas() >= 3, qPrintable(lineas.join(u'\n')));
    const qint64 enviada = ContadorNs();
    QVERIFY(::kill(pid_t(hijo.processId()), senal) == 0);
    QVERIFY(hijo.waitForFinished(20000));
    while (hijo.canReadLine())
        lineas << QString::fromUtf8(hijo.readLine()).trimmed();
    lineas << QString::fromUtf8(hijo.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QString todo = lineas.join(u'\n');

    // Ended by the signal, as the shell and the session expect.
    QCOMPARE(hijo.exitStatus(), QProcess::CrashExit);
    QCOMPARE(hijo.exitCode(), senal);
    // The line went down once the signal came, and rose no more. (An element
    // may begin between the kill and the handler: the drop ends it.)
    QList<QPair<qint64, bool>> cambios;  // when, up
    for (const QString &l : std::as_const(lineas))
        if (l.startsWith(QStringLiteral("linea ") + com2))
            cambios.append({l.section(u' ', 3, 3).toLongLong(), l.section(u' ', 2, 2).endsWith(u'+')});
    qint64 caida = -1;
    for (const auto &[ns, sube] : std::as_const(cambios))
        if (!sube && ns >= enviada && (caida < 0 || ns < caida))
            caida = ns;
    QVERIFY2(caida >= 0, qPrintable(todo));
    QVERIFY2(caida - enviada < qint64(5) * 1000 * 1000 * 1000, qPrintable(todo));
    for (const auto &[ns, sube] : std::as_const(cambios))
        QVERIFY2(!sube || ns < caida, qPrintable(todo));
    for (const QString &l : std::as_const(lineas))
        QVERIFY2(!l.startsWith(QStringLiteral("mensaje: ")), qPrintable(todo));
    // What this run chose is kept as a close keeps it.
    QCOMPARE(e.lee(QStringLiteral("varCW.cfg")), QByteArray("COM2\r\n 0 \r\n"));
    QVERIFY2(e.lee(QStringLiteral("config.ini")).contains("\r\nNoBorrar=1\r\n"), e.lee(QStringLiteral("config.ini")));
    QVERIFY2(e.lee(QStringLiteral("mem.ini")).startsWith("3.777\r\n"), e.lee(QStringLiteral("mem.ini")));
    QCOMPARE(e.lee(QStringLiteral("memKhz.cfg")), QByteArray("777\r\n"));
}

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--programa") == 0)
        return Programa(argc, argv);
    QApplication app(argc, argv);
    PruebaFinPorSenal prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_fin_por_senal.moc"
