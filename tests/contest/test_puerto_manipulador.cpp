// The keying port belongs to the operator: the contest window opens only the
// port the operator chose (a saved choice counts), keeps it while its own
// windows come and go in the middle of a pass, says so when nothing can be
// keyed, lets a port that came back be picked again, and the next start drops
// the lines of every port a killed run held open and opens no other.
#include "concurso_prueba.h"
#include "en_la_ventana.h"
#include "support/proceso_hijo.h"
#include "support/reloj_virtual.h"
#include "store/base_actualizada.h"

#include "contest/form20.h"
#include "contest/form7.h"
#include "contest/manipulador.h"
#include "store/ptt.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/wait.h>

using namespace prueba;

namespace {

const QString kCom1 = QStringLiteral("/dev/ttyS0"), kCom2 = QStringLiteral("/dev/ttyS1"),
              kCom3 = QStringLiteral("/dev/ttyS2");

// The operator opens the port list and takes an entry with Enter, as the
// keyboard does it; the entry may be the one shown already.
void EligePuerto(Form4 *f, const QString &puerto)
{
    ListaDesplegable *c = f->Combo3;
    c->setFocus();
    c->showPopup();
    QAbstractItemView *v = c->view();
    v->setCurrentIndex(c->model()->index(c->findText(puerto), 0));
    QTest::keyClick(v, Qt::Key_Return);
}

// The line changes since the last clean, as "device DTR+" and the like.
QStringList Cambios()
{
    QStringList r;
    for (const EventoLinea &e : Serie().eventos)
        r << e.dispositivo + u' ' + e.que + (e.valor ? u'+' : u'-');
    return r;
}

// Since the last clean, only: the device opened, then its lines dropped.
bool SoloAbiertoYBajado(const QString &dispositivo)
{
    const QStringList c = Cambios();
    if (c.size() < 3 || c.first() != dispositivo + QStringLiteral(" abre+"))
        return false;
    for (const QString &x : c.mid(1))
        if (!x.startsWith(dispositivo + u' ') || !x.endsWith(u'-') || x.contains(QStringLiteral("cierra")))
            return false;
    return true;
}

// Key-downs and key-ups a text takes at the keyer.
int FlancosDe(const QString &texto)
{
    int n = 0;
    for (QChar c : texto)
        for (QChar s : PatronMorse(c)) {
            if (s == u'0')
                break;
            n += 2;
        }
    return n;
}

// Names the keying device for the child run of consejoUnaVez.
constexpr char kPapelConsejo[] = "QV_DISPOSITIVO_SIN_PRIVILEGIOS";

// The contest window of a CW contest with one QSO, shown and set up.
Form4 *AbreConcursoCW()
{
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "CW", "40m", "LU5AAA", "20240101", "1000", "15");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    if (f) {
        f->Text2->setText(QStringLiteral("LU1AAA"));
        f->Corresponsal->setFocus();
    }
    return f;
}

} // namespace

class PruebaPuertoManipulador : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ReiniciaGlobalesConcurso();
        FijaRepeticionDetectable(true);
    }
    void cleanup()
    {
        DestruyeFormularios();
        FijaRepeticionDetectable({});
    }

    // A first run, or a saved file that names no listed port (as a window
    // closed with no port writes it): the window opens no device, in a phone
    // contest or in CW, until the operator picks one.
    void sinPuertoElegidoNoAbreNada_data()
    {
        QTest::addColumn<QByteArray>("guardado");  // varCW.cfg, empty: none
        QTest::addColumn<QString>("modo");
        QTest::newRow("first run, SSB") << QByteArray() << "SSB";
        QTest::newRow("first run, CW") << QByteArray() << "CW";
        QTest::newRow("saved with no port") << QByteArray("\r\n 1 \r\n") << "CW";
        QTest::newRow("saved port not listed") << QByteArray("COM99\r\n 1 \r\n") << "CW";
    }
    void sinPuertoElegidoNoAbreNada()
    {
        QFETCH(QByteArray, guardado);
        QFETCH(QString, modo);
        EntornoPrueba e;
        if (!guardado.isEmpty())
            e.escribe(QStringLiteral("varCW.cfg"), guardado);
        // As the program starts: the start-up mend, then the contest.
        form1();
        Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
        QSO("C1", modo, "40m", "LU5AAA", "20240101", "1000", "15");
        Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
        QVERIFY(f);
        QCOMPARE(f->Combo3->count(), 20);
        QCOMPARE(f->Combo3->currentIndex(), -1);
        QVERIFY(f->Check3->isChecked());
        QCOMPARE(Cambios(), QStringList());
        f->Form_Activate();
        QCOMPARE(Cambios(), QStringList());
        QVERIFY(!PuertoManipuladorAbierto(f));
    }

    // With no port chosen, the macro keys and the manual key say so, once
    // per key, and nothing looks sent; picking a port opens it, drops both
    // lines, and the keys then key it.
    void tecladoSinPuertoElegido()
    {
        EntornoPrueba e;
        Form4 *f = AbreConcursoCW();
        QVERIFY(f);
        QVERIFY(f->Frame1->isVisible());
        const QString aviso = QStringLiteral("No se transmite: no hay un puerto de manipulación elegido.\n"
                                             "Elija el puerto del manipulador en la lista de puertos del panel CW.");
        QTest::keyClick(f->Corresponsal, Qt::Key_F1);
        QCOMPARE(e.guion.textos(), QStringList{aviso});
        QCOMPARE(e.guion.mostrados.last().icono, Icono::Exclamacion);
        QTest::keyPress(f->Corresponsal, Qt::Key_Down);
        QTest::keyRelease(f->Corresponsal, Qt::Key_Down);
        QCOMPARE(e.guion.textos(), (QStringList{aviso, aviso}));
        QVERIFY(f->Label10->text().isEmpty());
        QVERIFY(f->Image1->isHidden());
        QVERIFY(f->Combo3->isEnabled());
        QVERIFY(!manipuladorExistente() || !manipulador().enviando());
        QCOMPARE(Cambios(), QStringList());

        EligePuerto(f, QStringLiteral("COM2"));
        QVERIFY2(SoloAbiertoYBajado(kCom2), qPrintable(Cambios().join(u',')));
        QTest::keyPress(f->Corresponsal, Qt::Key_Down);
        QVERIFY(Serie().dtr.value(kCom2));
        QTest::keyRelease(f->Corresponsal, Qt::Key_Down);
        QVERIFY(!Serie().dtr.value(kCom2));
        QCOMPARE(e.guion.mostrados.size(), 2);
        f->close();
        QTRY_VERIFY(!Form4Cargado());
        QCOMPARE(e.lee(QStringLiteral("varCW.cfg")), QByteArray("COM2\r\n 1 \r\n"));
    }

    // The chosen port cannot be opened: the macro keys and the manual key
    // say so with the cause, one message per key, and nothing looks sent.
    void puertoQueNoAbreNoAparentaEnviar()
    {
        EntornoPrueba e;
        e.escribe(QStringLiteral("varCW.cfg"), "COM5\r\n 1 \r\n");
        Form4 *f = AbreConcursoCW();
        QVERIFY(f);
        QCOMPARE(f->Combo3->texto(), QStringLiteral("COM5"));
        // As the window opens, no message: the port may never be used.
        QCOMPARE(e.guion.mostrados.size(), 0);
        f->Corresponsal->setText(QStringLiteral("PY2XX"));
        f->RSR->setText(QStringLiteral("15"));
        for (int tecla : {int(Qt::Key_F1), int(Qt::Key_F3)})
            QTest::keyClick(f->Corresponsal, Qt::Key(tecla));
        QTest::keyPress(f->Corresponsal, Qt::Key_Down);
        QTest::keyRelease(f->Corresponsal, Qt::Key_Down);
        const QString aviso = QStringLiteral("No se transmite: el puerto de manipulación COM5 no está abierto "
                                             "(No existe el dispositivo /dev/ttyS4).\n"
                                             "Elíjalo de nuevo en la lista de puertos cuando esté conectado.");
        QCOMPARE(e.guion.textos(), (QStringList{aviso, aviso, aviso}));
        QVERIFY(f->Label10->text().isEmpty());
        QVERIFY(f->Image1->isHidden());
        QVERIFY(!manipulador().enviando());
        // F3 thanks for a QSO it stores: with nothing keyed, nothing stored.
        QCOMPARE(Filas(QStringLiteral("WHERE [Estacion]='PY2XX'")), 0);
        QCOMPARE(f->Corresponsal->text(), QStringLiteral("PY2XX"));
        QCOMPARE(Cambios(), QStringList());
    }

    // Each cause of a port that did not open has its own advice: waiting
    // until it is connected helps only an unplugged one.
    void consejoSegunLaCausa_data()
    {
        QTest::addColumn<int>("fallo");  // FalloPuerto; Ninguno: the device is simply not there
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("consejo");  // %1: the user
        QTest::newRow("unplugged") << int(FalloPuerto::Ninguno) << "No existe el dispositivo /dev/ttyS4"
                                   << "Elíjalo de nuevo en la lista de puertos cuando esté conectado.";
        QTest::newRow("held by another program")
            << int(FalloPuerto::EnUso) << "El dispositivo /dev/ttyS4 no se abre (falso)"
            << "Cierre el otro programa que lo usa y elíjalo de nuevo en la lista de puertos.";
        QTest::newRow("not permitted") << int(FalloPuerto::SinPermiso) << "El dispositivo /dev/ttyS4 no se abre (falso)"
                                       << "Pida que su usuario sea miembro del grupo dialout (sudo usermod -aG "
                                          "dialout %1), vuelva a iniciar la sesión y elíjalo de nuevo en la lista "
                                          "de puertos.";
    }
    void consejoSegunLaCausa()
    {
        QFETCH(int, fallo);
        QFETCH(QString, causa);
        QFETCH(QString, consejo);
        EntornoPrueba e;
        if (FalloPuerto(fallo) != FalloPuerto::Ninguno)
            Serie().fallos.insert(QStringLiteral("/dev/ttyS4"), FalloPuerto(fallo));
        e.escribe(QStringLiteral("varCW.cfg"), "COM5\r\n 1 \r\n");
        Form4 *f = AbreConcursoCW();
        QVERIFY(f);
        QTest::keyClick(f->Corresponsal, Qt::Key_F1);
        const passwd *pw = ::getpwuid(::geteuid());
        QVERIFY(pw);
        QCOMPARE(e.guion.textos(),
                 QStringList{QStringLiteral("No se transmite: el puerto de manipulación COM5 no está abierto (") + causa
                             + QStringLiteral(").\n") + consejo.arg(QString::fromLocal8Bit(pw->pw_name))});
        QCOMPARE(e.guion.mostrados.last().icono, Icono::Exclamacion);
        QCOMPARE(Cambios(), QStringList());
    }

    // A real port another program keeps for itself, or one the user may not
    // use, as an ordinary user meets them (root passes both): the contest
    // window's box and the settings window's give the cause once and the
    // advice once, on its own line. The window runs in
    // a fresh run of this program as that user: a forked child cannot paint.
    void consejoUnaVez_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("causa");    // %1: the device
        QTest::addColumn<QString>("consejo");  // %1: the user
        QTest::newRow("sin permiso") << "sin permiso" << "no hay permiso para usar el puerto %1"
                                     << "Pida que su usuario sea miembro del grupo dialout (sudo usermod -aG dialout "
                                        "%1), vuelva a iniciar la sesión y elíjalo de nuevo en la lista de puertos.";
        QTest::newRow("exclusivo") << "exclusivo" << "otro programa tiene el puerto %1 abierto para su uso exclusivo"
                                   << "Cierre el otro programa que lo usa y elíjalo de nuevo en la lista de puertos.";
    }
    void consejoUnaVez()
    {
        QFETCH(QString, como);
        QFETCH(QString, causa);
        QFETCH(QString, consejo);
        const int maestro = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(maestro >= 0 && grantpt(maestro) == 0 && unlockpt(maestro) == 0);
        const QByteArray esclavo(ptsname(maestro));
        const int otro = DispositivoNegado(esclavo, como);
        QVERIFY(otro != -2);
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kPapelConsejo), QString::fromLocal8Bit(esclavo));
        hijo.setProcessEnvironment(entorno);
        hijo.start(QCoreApplication::applicationFilePath(), {});
        const bool termino = hijo.waitForFinished(60000);
        if (!termino)
            hijo.kill();
        if (otro >= 0)
            ::close(otro);
        ::close(maestro);
        const QString errores = QString::fromLocal8Bit(hijo.readAllStandardError());
        QVERIFY2(termino && hijo.exitCode() == 0, qPrintable(errores));
        const QStringList textos = QString::fromUtf8(hijo.readAllStandardOutput()).split(QChar(0), Qt::SkipEmptyParts);
        QVERIFY2(textos.size() >= 1, qPrintable(errores));
        const QString motivo = causa.arg(QString::fromLocal8Bit(esclavo)), que = consejo.arg(textos.value(0));
        QCOMPARE(textos.mid(1),
                 (QStringList{QStringLiteral("No se transmite: el puerto de manipulación COM5 no está abierto (") + motivo
                                  + QStringLiteral(").\n") + que,
                              QStringLiteral("COM5\n") + motivo + QStringLiteral("\n") + que}));
    }

    // A port set up from the saved file, then another one picked by the
    // operator (or, in a first run, the first one): a pass keyed while one of
    // the contest's own windows opens and closes keys every element on the
    // picked device, and no device is closed or opened meanwhile.
    void pasadaConVentanasDelConcurso_data()
    {
        QTest::addColumn<QByteArray>("guardado");
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<QString>("dispositivo");
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<bool>("preparacion");  // the window's set-up runs on its return
        const QByteArray com2("COM2\r\n 1 \r\n");
        QTest::newRow("F12 and Esc") << com2 << "COM1" << kCom1 << "F12" << true;
        QTest::newRow("F12 and Esc, first run") << QByteArray() << "COM3" << kCom3 << "F12" << true;
        QTest::newRow("macro editor, Esc") << com2 << "COM1" << kCom1 << "macros Esc" << true;
        QTest::newRow("macro editor, first run") << QByteArray() << "COM3" << kCom3 << "macros Esc" << true;
        QTest::newRow("macro editor, Aceptar") << com2 << "COM1" << kCom1 << "macros Aceptar" << false;
    }
    void pasadaConVentanasDelConcurso()
    {
        QFETCH(QByteArray, guardado);
        QFETCH(QString, elegido);
        QFETCH(QString, dispositivo);
        QFETCH(QString, ventana);
        QFETCH(bool, preparacion);
        EntornoPrueba e;
        if (!guardado.isEmpty())
            e.escribe(QStringLiteral("varCW.cfg"), guardado);
        Form4 *f = AbreConcursoCW();
        QVERIFY(f);
        EligePuerto(f, elegido);
        QVERIFY(PuertoManipuladorAbierto(f));
        f->Corresponsal->setFocus();
        Serie().limpia();

        RelojVirtual reloj;
        bool preparada = false;
        // 100 ms into the pass: in the middle of the first dash.
        reloj.en(reloj.ahora() + 100000000, [&] {
            EnLaVentana([&] {
                f->macros[3]->setText(QStringLiteral("marca"));
                if (ventana == QLatin1String("F12")) {
                    AlMostrarse(form7(), [] { QTest::keyClick(form7()->Text2, Qt::Key_Escape); });
                    QTest::keyClick(f->Corresponsal, Qt::Key_F12);
                } else {
                    AlMostrarse(form20(), [ventana] {
                        if (ventana == QLatin1String("macros Esc"))
                            QTest::keyClick(form20()->Text1[1], Qt::Key_Escape);
                        else
                            form20()->Command1->click();
                    });
                    f->Command5->click();
                }
                QApplication::setActiveWindow(f);
                QElapsedTimer t;
                t.start();
                while (f->PreparacionPendiente() && t.elapsed() < 5000)
                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                preparada = f->macros[3]->text() != QLatin1String("marca");
            });
        });
        QTest::keyClick(f->Corresponsal, Qt::Key_F1);
        // The window's events run meanwhile: the timed action needs them.
        QTRY_VERIFY_WITH_TIMEOUT(!manipulador().enviando(), 20000);
        QCOMPARE(preparada, preparacion);
        const QString enviado = QStringLiteral("CQ LU1AAA LU1AAA >>TEST<<");
        QTRY_COMPARE(f->Label10->text(), enviado);
        int flancos = 0;
        for (const EventoLinea &ev : Serie().eventos) {
            QCOMPARE(ev.dispositivo, dispositivo);
            QCOMPARE(ev.que, QStringLiteral("DTR"));
            ++flancos;
        }
        QCOMPARE(flancos, FlancosDe(enviado));
        QVERIFY(!Serie().dtr.value(dispositivo));
        QCOMPARE(f->Combo3->texto(), elegido);
        QVERIFY(PuertoManipuladorAbierto(f));
    }

    // A device that went away and came back: the operator picks the same
    // entry of the list and the port opens again.
    void puertoQueVolvioSeEligeDeNuevo()
    {
        EntornoPrueba e;
        e.escribe(QStringLiteral("varCW.cfg"), "COM1\r\n 1 \r\n");
        Form4 *f = AbreConcursoCW();
        QVERIFY(f);
        QVERIFY(PuertoManipuladorAbierto(f));
        MacrosConcurso[5] = QStringLiteral("E");
        Serie().desaparecidos << kCom1;
        QTest::keyClick(f->Corresponsal, Qt::Key_F6);
        QTRY_VERIFY(!manipulador().enviando());
        QTRY_COMPARE(e.guion.mostrados.size(), 1);
        QVERIFY(e.guion.ultimo().startsWith(QStringLiteral("Se perdió el puerto de manipulación COM1")));
        QVERIFY(!PuertoManipuladorAbierto(f));
        QTRY_VERIFY(f->Combo3->isEnabled());

        // Lost: a key now says why, with the cause.
        f->Corresponsal->setFocus();
        QTest::keyClick(f->Corresponsal, Qt::Key_F6);
        QCOMPARE(e.guion.mostrados.size(), 2);
        QVERIFY2(e.guion.ultimo().contains(QStringLiteral("COM1 no está abierto (el dispositivo dejó de responder")),
                 qPrintable(e.guion.ultimo()));

        Serie().desaparecidos.clear();
        Serie().limpia();
        EligePuerto(f, QStringLiteral("COM1"));
        QVERIFY2(SoloAbiertoYBajado(kCom1), qPrintable(Cambios().join(u',')));
        QVERIFY(PuertoManipuladorAbierto(f));
        // Picking it again while it is open touches nothing.
        const qsizetype antes = Serie().eventos.size();
        EligePuerto(f, QStringLiteral("COM1"));
        QCOMPARE(Serie().eventos.size(), antes);
        f->Corresponsal->setFocus();
        QTest::keyClick(f->Corresponsal, Qt::Key_F6);
        QTRY_VERIFY(!manipulador().enviando());
        QTRY_COMPARE(f->Label10->text(), QStringLiteral("E"));
        QCOMPARE(e.guion.mostrados.size(), 2);
    }

    // A run killed outright (SIGKILL) with a line keyed on a port chosen since
    // start-up, which varCW.cfg does not name: the next start opens that port,
    // which drops both lines, and closes it again; the saved one it leaves alone.
    void arranqueTrasSigkillSueltaElPuertoElegido_data()
    {
        QTest::addColumn<QString>("que");
        QTest::addColumn<QString>("dispositivo");
        QTest::newRow("keying port picked in the contest window") << "manipulador" << kCom2;
        QTest::newRow("push-to-talk port picked in the settings") << "ptt" << kCom3;
    }
    void arranqueTrasSigkillSueltaElPuertoElegido()
    {
        QFETCH(QString, que);
        QFETCH(QString, dispositivo);
        EntornoPrueba e;
        e.escribe(QStringLiteral("varCW.cfg"), "COM1\r\n 1 \r\n");
        // The log is upgraded here, not in the child: the upgrade's progress
        // window would paint there, and painting hangs in a forked child.
        PreparaBaseActualizada(e);
        // The child must not find a keying thread of this process: fork takes
        // only the calling thread along.
        QVERIFY(!manipuladorExistente());
        bool listo = false;
        const int estado = EnHijoHastaSenal(
            [que] {
                if (que == QLatin1String("manipulador")) {
                    // Nothing is painted here: the forked child lacks the
                    // painting threads of the parent. The window is set up
                    // as its showing does, the port picked, the key put down.
                    Form4 *f = form4();
                    f->Label2->setText(QStringLiteral("C1"));
                    f->Label3->setText(QStringLiteral("Incremental"));
                    f->Form_Activate();
                    if (!f->Combo3->selecciona(QStringLiteral("COM2")))
                        return false;
                    f->ManipulaAbajo();
                    return Serie().dtr.value(kCom2) && !Serie().dtr.value(kCom1);
                }
                Form2 *a = form2();
                a->Puerto->agrega(QStringLiteral("COM3"));
                a->Puerto->selecciona(QStringLiteral("COM3"));
                PTTActivo(QStringLiteral("RTS"));
                return Serie().rts.value(kCom3);
            },
            SIGKILL, &listo);
        QVERIFY(listo);
        QVERIFY(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);

        // The next start, as the program starts.
        Serie() = RegistroSerie();
        Serie().existentes = {kCom1, kCom2, kCom3};
        form1();
        QStringList delDispositivo;
        for (const QString &c : Cambios())
            if (c.startsWith(dispositivo + u' '))
                delDispositivo << c.mid(dispositivo.size() + 1);
        QCOMPARE(delDispositivo, (QStringList{"abre+", "DTR-", "RTS-", "cierra-"}));
        QVERIFY(!Serie().dtr.value(dispositivo) && !Serie().rts.value(dispositivo));
        // The saved keying port, which the killed run had let go, waits for
        // the contest window.
        for (const QString &c : Cambios())
            QVERIFY2(!c.startsWith(kCom1 + u' '), qPrintable(c));
        QCOMPARE(Serie().abierto, QString());
    }

    // A start with a keying port saved, while the operator only logs: no
    // device is opened, so that the shack's other programs may key it. The
    // contest window opens it as it is set up (both lines dropped at once)
    // and closes it, lines down, as it closes.
    void arranqueNoAbreElPuertoHastaElConcurso()
    {
        EntornoPrueba e;
        e.escribe(QStringLiteral("varCW.cfg"), "COM2\r\n 1 \r\n");
        form1();
        QTest::qWait(100);
        QCOMPARE(Cambios(), QStringList());
        Form4 *f = AbreConcursoCW();
        QVERIFY(f);
        QVERIFY2(SoloAbiertoYBajado(kCom2), qPrintable(Cambios().join(u',')));
        QVERIFY(PuertoManipuladorAbierto(f));
        Serie().limpia();
        f->close();
        QTRY_VERIFY(!Form4Cargado());
        const QStringList cierre = Cambios();
        QVERIFY2(cierre.endsWith(kCom2 + QStringLiteral(" cierra-")), qPrintable(cierre.join(u',')));
        for (const QString &c : cierre)
            QVERIFY2(c.startsWith(kCom2 + u' ') && c.endsWith(u'-'), qPrintable(cierre.join(u',')));
        QCOMPARE(Serie().abierto, QString());
        QVERIFY(!Serie().dtr.value(kCom2) && !Serie().rts.value(kCom2));
    }

private:
    static bool PuertoManipuladorAbierto(Form4 *f) { return f->MSComm1.abierto(); }
};

// The child of consejoUnaVez: as an ordinary user, a CW contest whose saved
// keying port COM5 is the device the variable names; F1 pressed, then the
// device chosen in the settings for push-to-talk. It writes
// its user, then the text of every box shown, each ended by a NUL.
int VentanaSinPrivilegios(int argc, char **argv)
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 2;
    QApplication app(argc, argv);
    EntornoPrueba e;
    e.escribe(QStringLiteral("plataforma.ini"), "[Puertos]\nCOM5=" + qgetenv(kPapelConsejo) + "\n");
    e.escribe(QStringLiteral("varCW.cfg"), "COM5\r\n 1 \r\n");
    FijaFabricaLineas({});
    Form4 *f = AbreConcursoCW();
    if (!f)
        return 3;
    QTest::keyClick(f->Corresponsal, Qt::Key_F1);
    // The same device chosen for push-to-talk in the settings.
    Form2 *a = form2();
    if (a->Puerto->findText(QStringLiteral("COM5")) < 0)
        a->Puerto->agrega(QStringLiteral("COM5"));
    a->Puerto->selecciona(QStringLiteral("COM5"));
    const passwd *pw = ::getpwuid(::geteuid());
    QByteArray salida = QByteArray(pw ? pw->pw_name : "") + '\0';
    for (const QString &t : e.guion.textos())
        salida += t.toUtf8() + '\0';
    return ::write(1, salida.constData(), size_t(salida.size())) == salida.size() ? 0 : 4;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kPapelConsejo)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return VentanaSinPrivilegios(argc, argv);
    }
    QApplication app(argc, argv);
    PruebaPuertoManipulador prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_puerto_manipulador.moc"
