// The keyer, the macro keys and MasterCheck as the contest window drives them.
#include "support/entorno.h"
#include "en_la_ventana.h"
#include "support/reloj_virtual.h"
#include "support/servidor_http.h"

#include "contest/form20.h"
#include "contest/form4.h"
#include "contest/macros.h"
#include "contest/manipulador.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/reloj.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QScrollBar>
#include <QStyleHints>
#include <csignal>
#include <memory>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>
#include <QTextBlock>
#include <QtTest>

namespace {

const QString kCom1 = QStringLiteral("/dev/ttyS0");

// The DTR changes since the last clean, as on/off.
QList<bool> CambiosDTR()
{
    QList<bool> r;
    for (const EventoLinea &e : Serie().eventos)
        if (e.que == QLatin1String("DTR"))
            r << e.valor;
    return r;
}

int QSOsDe(const QString &concurso)
{
    Base b;
    b.abre();
    Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]<>''"), {concurso});
    return q.siguiente() ? int(Val(q.campo(QStringLiteral("n")))) : -1;
}

} // namespace

class TestManipuladorForm4 : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> entorno;
    std::unique_ptr<RelojVirtual> reloj;
    Form4 *f = nullptr;

    // Lets the keyer finish and the window take its reports.
    void terminaEnvio()
    {
        QVERIFY(manipulador().esperaInactivo());
        QTRY_VERIFY(Combo3Habilitado());
    }
    bool Combo3Habilitado() const { return f->Combo3->isEnabled(); }
    // One Down-arrow event as the window system hands it over.
    void Abajo(QEvent::Type tipo, bool repeticion, ulong instante)
    {
        QKeyEvent e(tipo, Qt::Key_Down, Qt::NoModifier, QString(), repeticion);
        e.setTimestamp(instante);
        QApplication::sendEvent(f->Corresponsal, &e);
    }

    // A real device opened once makes a stop the program's own: the lines
    // go down and the stop is counted, as in the running program. The keying
    // then goes on over the fake lines.
    void ParadasPropias()
    {
        ::signal(SIGTSTP, SIG_DFL);
        entorno->escribe(QStringLiteral("plataforma.ini"), "[Puertos]\nCOM9=/dev/ptmx\n");
        FijaFabricaLineas({});
        {
            PuertoSerie real;
            real.setCommPort(9);
            QString error;
            QVERIFY2(real.abre(&error), qPrintable(error));
        }
        UsaLineasFalsas();
    }
    // Stopped from the terminal (SIGTSTP) and continued from outside, as the
    // shell's fg does, 0.3 s later.
    void DetenidoYContinuado()
    {
        const pid_t continua = fork();
        QVERIFY(continua >= 0);
        if (continua == 0) {
            usleep(300000);
            ::kill(getppid(), SIGCONT);
            _exit(0);
        }
        ::raise(SIGTSTP);
        int estado = 0;
        QCOMPARE(waitpid(continua, &estado, 0), continua);
    }

    // After a stop: a fresh press keys, its release drops.
    void PulsacionNuevaManipula(ulong instante)
    {
        QTest::qWait(100);
        Serie().limpia();
        instante += 500;
        Abajo(QEvent::KeyPress, false, instante);
        QVERIFY(Serie().dtr.value(kCom1));
        Abajo(QEvent::KeyRelease, false, instante + 60);
        QTRY_VERIFY(!Serie().dtr.value(kCom1));
        QCOMPARE(CambiosDTR(), (QList<bool>{true, false}));
    }

private slots:
    void init()
    {
        entorno = std::make_unique<EntornoPrueba>();
        // The operator keys COM1, as saved when the window was last closed.
        entorno->escribe(QStringLiteral("varCW.cfg"), "COM1\r\n 1 \r\n");
        ReiniciaGlobalesConcurso();
        // The main window is there before any contest, as in the program.
        form1();
        reloj = std::make_unique<RelojVirtual>();
        f = form4();
        f->Label2->setText(QStringLiteral("Prueba"));
        f->Label3->setText(QStringLiteral("Incremental"));
        f->Timer1->stop();
        f->Combo1->vacia();
        for (const char *m : {"SSB", "FM", "CW", "DG"})
            f->Combo1->agrega(QString::fromLatin1(m));
        f->show();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->Combo1->selecciona(QStringLiteral("CW"));
        f->CambiaPaneles();
        f->Text2->setText(QStringLiteral("LU1AA"));
        f->Fecha->setText(QStringLiteral("14/12/2026"));
        f->Hora->setText(QStringLiteral("12:00"));
        f->RSE->setText(QStringLiteral("7"));
        QVERIFY(manipulador().conPuerto([](PuertoSerie &p) { return p.abierto(); }));
        Serie().limpia();
    }
    void cleanup()
    {
        FijaRepeticionDetectable({});
        DestruyeFormularios();
        reloj.reset();
        entorno.reset();
    }

    // F1 sends the CQ with the own call; Label10 shows what was taken, the
    // port controls are locked meanwhile and free again afterwards.
    void f1EnviaElCQ()
    {
        QTest::keyClick(f->Corresponsal, Qt::Key_F1);
        QVERIFY(!f->Combo3->isEnabled());
        QVERIFY(!f->Check3->isEnabled());
        terminaEnvio();
        QTRY_COMPARE(f->Label10->text(), QStringLiteral("CQ LU1AA LU1AA >>TEST<<"));
        // The macro brackets TEST with two raises and two drops: back at 20.
        QCOMPARE(f->HScroll1->value(), 20);
        QCOMPARE(f->LabelVel->text(), QStringLiteral("Vel=20 ppm"));
        QVERIFY(f->Check4->isEnabled());
        QVERIFY(!CambiosDTR().isEmpty());
        QVERIFY(!Serie().dtr.value(kCom1));
        QVERIFY(f->Image1->isHidden());
    }

    // F1 again after the own call changed: the second CQ carries the new call.
    void f1ConOtraSenal()
    {
        QTest::keyClick(f->Corresponsal, Qt::Key_F1);
        terminaEnvio();
        f->Text2->setText(QStringLiteral("LU9ZZ"));
        QTest::keyClick(f->Corresponsal, Qt::Key_F1);
        terminaEnvio();
        QTRY_COMPARE(f->Label10->text(), QStringLiteral("CQ LU9ZZ LU9ZZ >>TEST<<"));
    }

    void f2ConCortes()
    {
        f->Corresponsal->setText(QStringLiteral("PY2XX"));
        f->Check5->setChecked(true);
        QTest::keyClick(f->Corresponsal, Qt::Key_F2);
        terminaEnvio();
        QTRY_COMPARE(f->Label10->text(), QStringLiteral("PY2XX  5NN  TT7 TT7"));
    }

    // F3 stores the QSO before anything is keyed, and the text still names the station.
    void f3RegistraYAgradece()
    {
        f->Corresponsal->setText(QStringLiteral("PY2XX"));
        f->RSR->setText(QStringLiteral("15"));
        QTest::keyClick(f->Corresponsal, Qt::Key_F3);
        QCOMPARE(QSOsDe(QStringLiteral("Prueba")), 1);
        QVERIFY(f->Corresponsal->text().isEmpty());
        QCOMPARE(f->RSE->text(), QStringLiteral("8"));
        terminaEnvio();
        QTRY_COMPARE(f->Label10->text(), QStringLiteral("PY2XX TU "));
    }

    // F3 whose QSO is not stored sends nothing.
    void f3SinQSONoEnvia_data()
    {
        QTest::addColumn<QString>("senal");
        QTest::addColumn<QString>("recibida");
        QTest::addColumn<QString>("propia");
        QTest::newRow("no call") << "" << "15" << "LU1AA";
        QTest::newRow("nothing received") << "PY2XX" << "" << "LU1AA";
        QTest::newRow("refused by the check") << "PY2XX" << "15" << "";
    }
    void f3SinQSONoEnvia()
    {
        QFETCH(QString, senal);
        QFETCH(QString, recibida);
        QFETCH(QString, propia);
        f->Text2->setText(propia);
        f->Corresponsal->setText(senal);
        f->RSR->setText(recibida);
        QTest::keyClick(f->RSR, Qt::Key_F3);
        QVERIFY(!manipulador().enviando());
        QCOMPARE(QSOsDe(QStringLiteral("Prueba")), 0);
        QVERIFY(CambiosDTR().isEmpty());
        QVERIFY(f->Combo3->isEnabled());
    }

    // Esc in the middle of the first character: that character is finished, the rest dropped.
    void escDetiene()
    {
        const qint64 t0 = reloj->ahora();
        reloj->en(t0 + 100000000, [this] {
            QMetaObject::invokeMethod(
                qApp, [this] { QTest::keyClick(f->Corresponsal, Qt::Key_Escape); }, Qt::BlockingQueuedConnection);
        });
        f->macros_Click(6);  // "NR?"
        QTRY_VERIFY(!manipulador().enviando());
        terminaEnvio();
        QCOMPARE(f->Label10->text(), QStringLiteral("N"));
        QCOMPARE(CambiosDTR(), (QList<bool>{true, false, true, false}));
    }

    // The speed keys move the bar, and the keyer with it.
    void teclasDeVelocidad()
    {
        QTest::keyClick(f->Corresponsal, Qt::Key_PageDown);
        QCOMPARE(f->HScroll1->value(), 21);
        QCOMPARE(f->LabelVel->text(), QStringLiteral("Vel 21 ppm"));
        QCOMPARE(manipulador().velocidad(), 21);
        f->HScroll1->setValue(40);
        QTest::keyClick(f->Corresponsal, Qt::Key_PageDown);
        QCOMPARE(manipulador().velocidad(), 40);
        f->HScroll1->setValue(10);
        QTest::keyClick(f->Corresponsal, Qt::Key_PageUp);
        QCOMPARE(manipulador().velocidad(), 10);
    }

    // A move the operator makes on the speed bar with the mouse returns the
    // focus to the call, as the bar's handler ends; a click that moves
    // nothing (the arrow at the end of the bar) moves no focus, and leaves
    // nothing behind for the next change made another way.
    void barraDeVelocidadConElRaton()
    {
        QScrollBar *barra = f->HScroll1;
        const QPoint masAlto(barra->width() - 3, barra->height() / 2);
        f->RSR->setFocus();
        QTest::mouseClick(barra, Qt::LeftButton, {}, masAlto);
        QCOMPARE(barra->value(), 21);
        QCOMPARE(manipulador().velocidad(), 21);
        QCOMPARE(QApplication::focusWidget(), f->Corresponsal);
        barra->setValue(40);
        f->RSR->setFocus();
        QTest::mouseClick(barra, Qt::LeftButton, {}, masAlto);
        QCOMPARE(barra->value(), 40);
        QCOMPARE(QApplication::focusWidget(), f->RSR);
        QTest::keyClick(f->RSR, Qt::Key_PageUp);
        QCOMPARE(barra->value(), 39);
        QCOMPARE(manipulador().velocidad(), 39);
        QCOMPARE(QApplication::focusWidget(), f->RSR);
    }

    // The return to the call answers the move on the bar alone: the speed
    // changed afterwards by PgDn, PgUp or a macro's speed command, with no
    // move on the bar between, leaves the focus in the box typed in.
    void barraMovidaUnaVezDevuelveElFocoUnaVez_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::newRow("PgDn") << "PgDn";
        QTest::newRow("PgUp") << "PgUp";
        QTest::newRow("macro") << "macro";
    }
    void barraMovidaUnaVezDevuelveElFocoUnaVez()
    {
        QFETCH(QString, cambio);
        QScrollBar *barra = f->HScroll1;
        f->RSR->setFocus();
        QTest::mouseClick(barra, Qt::LeftButton, {}, QPoint(barra->width() - 3, barra->height() / 2));
        QCOMPARE(barra->value(), 21);
        QCOMPARE(QApplication::focusWidget(), f->Corresponsal);
        f->RSR->setFocus();
        if (cambio == QLatin1String("macro")) {
            MacrosConcurso[5] = QStringLiteral(">E");
            f->macros_Click(5);
            terminaEnvio();
            QTRY_VERIFY(barra->value() > 21);
        } else {
            QTest::keyClick(f->RSR, cambio == QLatin1String("PgDn") ? Qt::Key_PageDown : Qt::Key_PageUp);
            QCOMPARE(barra->value(), cambio == QLatin1String("PgDn") ? 22 : 20);
        }
        QCOMPARE(QApplication::focusWidget(), f->RSR);
    }

    // A speed command in a macro shows on the bar and its label.
    void comandoDeVelocidadEnLaVentana()
    {
        MacrosConcurso[5] = QStringLiteral(">E");
        f->macros_Click(5);
        terminaEnvio();
        QTRY_COMPARE(f->HScroll1->value(), 24);
        QCOMPARE(f->LabelVel->text(), QStringLiteral("Vel=24 ppm"));
    }

    void manipuladorManual()
    {
        QTest::keyPress(f->Corresponsal, Qt::Key_Down);
        QVERIFY(Serie().dtr.value(kCom1));
        QVERIFY(f->Image1->isVisible());
        QTest::keyRelease(f->Corresponsal, Qt::Key_Down);
        QTRY_VERIFY(!Serie().dtr.value(kCom1));
        QVERIFY(f->Image1->isHidden());
        // RTS ticked: the key moves RTS.
        f->Check4->setChecked(true);
        QTest::keyPress(f->Corresponsal, Qt::Key_Down);
        QVERIFY(Serie().rts.value(kCom1));
        QVERIFY(!Serie().dtr.value(kCom1));
        // Esc lets a held key up.
        QTest::keyClick(f->Corresponsal, Qt::Key_Escape);
        QVERIFY(!Serie().rts.value(kCom1));
    }

    // A held key on X11 without detectable auto-repeat arrives as pairs of
    // release and press with one time stamp, marked as repeats by Qt or not:
    // the line stays down from the first press to the real release (which
    // there waits one repeat interval for a press that would make it a repeat).
    void teclaSostenidaConRepeticiones_data()
    {
        QTest::addColumn<QList<bool>>("marcadas");  // per pair, whether Qt marked it
        QTest::newRow("none marked") << QList<bool>(30, false);
        QTest::newRow("all marked") << QList<bool>(30, true);
        QList<bool> mezcla;
        for (int i = 0; i < 30; ++i)
            mezcla << (i % 3 == 0);
        QTest::newRow("some marked") << mezcla;
    }
    void teclaSostenidaConRepeticiones()
    {
        QFETCH(QList<bool>, marcadas);
        FijaRepeticionDetectable(false);
        f->Corresponsal->setFocus();
        ulong instante = 100000;
        Abajo(QEvent::KeyPress, false, instante);
        for (bool marcada : marcadas) {
            instante += 33;
            Abajo(QEvent::KeyRelease, marcada, instante);
            Abajo(QEvent::KeyPress, marcada, instante);
            QTest::qWait(10);
        }
        QVERIFY(Serie().dtr.value(kCom1));
        QVERIFY(f->Image1->isVisible());
        Abajo(QEvent::KeyRelease, false, instante + 33);
        QTRY_VERIFY(!Serie().dtr.value(kCom1));
        QCOMPARE(CambiosDTR(), (QList<bool>{true, false}));
        QVERIFY(f->Image1->isHidden());
    }

    // Where the window system tells a held key's repeats apart, the line
    // follows the key: a tap of 10 ms keys while it is held, and two taps
    // 20 ms apart are two key-downs. Real time, from the line's stamps: each
    // change falls while its own key event is handled, however loaded the
    // machine. How long the handling took is printed, not bounded.
    void toquesCortosSiguenALaTecla()
    {
        reloj.reset();
        FijaRepeticionDetectable(true);
        f->Corresponsal->setFocus();
        ulong instante = 1000;
        QList<qint64> manejo;  // before and after handling each press and release
        const auto toque = [&](int ms) {
            manejo << ContadorNs();
            Abajo(QEvent::KeyPress, false, instante);
            manejo << ContadorNs();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            instante += ulong(ms);
            manejo << ContadorNs();
            Abajo(QEvent::KeyRelease, false, instante);
            manejo << ContadorNs();
        };
        toque(10);
        // Up as the release has been handled: nothing waits for a repeat.
        QVERIFY(!Serie().dtr.value(kCom1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        instante += 20;
        toque(10);
        QVERIFY(!Serie().dtr.value(kCom1));
        QCOMPARE(CambiosDTR(), (QList<bool>{true, false, true, false}));
        QList<qint64> ns;
        for (const EventoLinea &e : Serie().eventos)
            if (e.que == QLatin1String("DTR"))
                ns << e.ns;
        qInfo("key held %lld us, line down %lld us", (manejo.at(2) - manejo.at(1)) / 1000, (ns.at(1) - ns.at(0)) / 1000);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(ns.at(i) >= manejo.at(2 * i) && ns.at(i) <= manejo.at(2 * i + 1),
                     qPrintable(QStringLiteral("change %1 at %2 us, its key event handled from %3 to %4 us")
                                    .arg(i)
                                    .arg((ns.at(i) - manejo.at(0)) / 1000)
                                    .arg((manejo.at(2 * i) - manejo.at(0)) / 1000)
                                    .arg((manejo.at(2 * i + 1) - manejo.at(0)) / 1000)));
        QVERIFY(f->Image1->isHidden());
    }

    // A held key whose repeats come marked (release and press pairs, as
    // Wayland sends them) or as presses alone (X11 with detectable
    // auto-repeat): one unbroken key-down, up at the real release.
    void teclaSostenidaConRepeticionesDetectables_data()
    {
        QTest::addColumn<bool>("conSoltadas");
        QTest::newRow("marked pairs") << true;
        QTest::newRow("presses alone") << false;
    }
    void teclaSostenidaConRepeticionesDetectables()
    {
        QFETCH(bool, conSoltadas);
        FijaRepeticionDetectable(true);
        f->Corresponsal->setFocus();
        ulong instante = 100000;
        Abajo(QEvent::KeyPress, false, instante);
        for (int i = 0; i < 30; ++i) {
            instante += 33;
            if (conSoltadas)
                Abajo(QEvent::KeyRelease, true, instante);
            Abajo(QEvent::KeyPress, true, instante);
        }
        QVERIFY(Serie().dtr.value(kCom1));
        QVERIFY(f->Image1->isVisible());
        Abajo(QEvent::KeyRelease, false, instante + 33);
        QVERIFY(!Serie().dtr.value(kCom1));
        QCOMPARE(CambiosDTR(), (QList<bool>{true, false}));
        QVERIFY(f->Image1->isHidden());
    }

    // Whatever list has the focus (left there by a list opened and closed
    // without a change, or by a port that failed to open), the arrow is the
    // key while the CW panel shows: a tap keys and drops the chosen line on
    // the chosen port, and the list keeps its value.
    void flechaConUnaListaEnfocada_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::newRow("mode list") << "Combo1";
        QTest::newRow("band list") << "Combo2";
        QTest::newRow("port list") << "Combo3";
        QTest::newRow("DTR box") << "Check3";
        QTest::newRow("RTS box") << "Check4";
    }
    void flechaConUnaListaEnfocada()
    {
        QFETCH(QString, lista);
        FijaRepeticionDetectable(true);
        f->Combo2->vacia();
        for (const char *b : {"160m", "80m", "40m", "20m"})
            f->Combo2->agrega(QString::fromLatin1(b));
        f->Combo2->selecciona(QStringLiteral("80m"));
        QCOMPARE(f->Combo3->texto(), QStringLiteral("COM1"));
        QVERIFY(f->Combo3->count() > 1);
        auto *w = f->findChild<QWidget *>(lista);
        QVERIFY(w);
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
        const auto estado = [this] {
            return QStringList{f->Combo1->texto(), f->Combo2->texto(), f->Combo3->texto(),
                               QString::number(f->Check3->isChecked()), QString::number(f->Check4->isChecked())};
        };
        const QStringList antes = estado();
        Serie().limpia();
        for (int toque = 0; toque < 3; ++toque) {
            QTest::keyPress(w, Qt::Key_Down);
            QVERIFY(Serie().dtr.value(kCom1));
            QVERIFY(f->Frame1->isVisible());
            QTest::keyRelease(w, Qt::Key_Down);
            QVERIFY(!Serie().dtr.value(kCom1));
        }
        QCOMPARE(estado(), antes);
        QCOMPARE(CambiosDTR(), (QList<bool>{true, false, true, false, true, false}));
        QVERIFY(f->MSComm1.abierto());
        for (const EventoLinea &e : Serie().eventos)
            QVERIFY2(e.dispositivo == kCom1 && e.que != QLatin1String("abre") && e.que != QLatin1String("cierra"),
                     qPrintable(e.dispositivo + u' ' + e.que));
        QVERIFY(f->Image1->isHidden());
    }

    // What the boxes say while the key is held cannot leave a line up: the
    // boxes stay as the press found them, and the release drops what the
    // press raised, also when the CW panel went away meanwhile.
    void cambiosConLaTeclaAbajo_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::newRow("RTS ticked") << "rts";
        QTest::newRow("DTR unticked") << "dtr";
        QTest::newRow("another port picked") << "puerto";
        QTest::newRow("mode changed to SSB") << "modo";
    }
    void cambiosConLaTeclaAbajo()
    {
        QFETCH(QString, cambio);
        FijaRepeticionDetectable(true);
        Serie().existentes << QStringLiteral("/dev/ttyS1");
        f->Corresponsal->setFocus();
        QTRY_VERIFY(f->Corresponsal->hasFocus());
        QTest::keyPress(f->Corresponsal, Qt::Key_Down);
        QVERIFY(Serie().dtr.value(kCom1));
        if (cambio == QLatin1String("rts"))
            QTest::mouseClick(f->Check4, Qt::LeftButton);
        else if (cambio == QLatin1String("dtr"))
            QTest::mouseClick(f->Check3, Qt::LeftButton);
        else if (cambio == QLatin1String("puerto"))
            f->Combo3->selecciona(QStringLiteral("COM2"));
        else
            f->Combo1->selecciona(QStringLiteral("SSB"));
        QVERIFY(Serie().dtr.value(kCom1));
        // The release goes where the focus is now (a clicked box takes it).
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Down);
        for (const QString &d : {kCom1, QStringLiteral("/dev/ttyS1")}) {
            QVERIFY2(!Serie().dtr.value(d), qPrintable(d));
            QVERIFY2(!Serie().rts.value(d), qPrintable(d));
        }
        QVERIFY(f->Image1->isHidden());
        if (cambio != QLatin1String("modo")) {
            QVERIFY(f->Check3->isChecked());
            QVERIFY(!f->Check4->isChecked());
            QCOMPARE(f->Combo3->texto(), QStringLiteral("COM1"));
            QCOMPARE(manipulador().conPuerto([](PuertoSerie &p) { return p.dispositivo(); }), kCom1);
        }
    }

    // Two taps with a real pause between them are two key-downs.
    void dosToquesSeparados()
    {
        FijaRepeticionDetectable(false);
        f->Corresponsal->setFocus();
        const int intervalo = 1000 / std::max(1, QGuiApplication::styleHints()->keyboardAutoRepeatRate());
        Abajo(QEvent::KeyPress, false, 1000);
        Abajo(QEvent::KeyRelease, false, 1060);
        QTRY_VERIFY(!Serie().dtr.value(kCom1));
        QTest::qWait(2 * intervalo);
        Abajo(QEvent::KeyPress, false, 1300);
        Abajo(QEvent::KeyRelease, false, 1360);
        QTRY_COMPARE(CambiosDTR(), (QList<bool>{true, false, true, false}));
    }

    // The key held, the program stopped from its terminal (Ctrl+Z, SIGTSTP)
    // and continued: the stop dropped the line, and the window system hands
    // over at once what it queued meanwhile, the key's release last. None of
    // the presses before that release keys anything, marked as repeats or
    // not; the next real press keys again.
    void teclaSoltadaDuranteUnaParada_data()
    {
        QTest::addColumn<bool>("detectable");  // the window system tells repeats apart
        QTest::addColumn<bool>("conSoltadas");  // repeats come as release and press pairs
        QTest::addColumn<bool>("marcadas");     // Qt marks them as repeats
        QTest::newRow("presses alone, marked") << true << false << true;
        QTest::newRow("marked pairs") << true << true << true;
        QTest::newRow("X11 pairs, marked") << false << true << true;
        QTest::newRow("X11 pairs, some marked") << false << true << false;
    }
    void teclaSoltadaDuranteUnaParada()
    {
        QFETCH(bool, detectable);
        QFETCH(bool, conSoltadas);
        QFETCH(bool, marcadas);
        FijaRepeticionDetectable(detectable);
        ParadasPropias();

        f->Corresponsal->setFocus();
        ulong instante = 100000;
        Abajo(QEvent::KeyPress, false, instante);
        QVERIFY(Serie().dtr.value(kCom1));
        const int antes = SuspensionesDelPrograma();
        DetenidoYContinuado();
        QCOMPARE(SuspensionesDelPrograma(), antes + 1);
        Serie().limpia();
        for (int i = 0; i < 10; ++i) {
            instante += 33;
            const bool marcada = marcadas || i % 3 == 0;
            if (conSoltadas)
                Abajo(QEvent::KeyRelease, marcada, instante);
            Abajo(QEvent::KeyPress, marcada, instante);
        }
        Abajo(QEvent::KeyRelease, false, instante + 33);
        QTRY_VERIFY(!Serie().dtr.value(kCom1));
        QVERIFY2(!CambiosDTR().contains(true), "a key-down after the stop");
        QTRY_VERIFY(f->Image1->isHidden());
        PulsacionNuevaManipula(instante);
    }

    // A stop from the terminal that lands while a press is being handled,
    // after the look for an earlier stop: the stop dropped the line, and the
    // press raises nothing after it (or drops again at once what it raised
    // as the stop landed); the presses queued meanwhile neither, until the
    // release; a fresh press keys again. The stop lands where the test says:
    // before the key-down, with the handler's steps taken one by one; or with
    // the press handled whole, where the handler asks whether the port is
    // open (after the press's arrival, before the key-down) or as the line
    // goes up.
    void paradaEnMedioDeUnaPulsacion_data()
    {
        QTest::addColumn<bool>("sostenida");  // the key was already down
        QTest::addColumn<QString>("donde");
        for (const bool sostenida : {true, false}) {
            const char *tecla = sostenida ? "key held" : "fresh press";
            for (const char *donde : {"antes de la bajada", "al preguntar por el puerto", "al subir la linea"})
                QTest::addRow("%s, %s", tecla, donde) << sostenida << QString::fromLatin1(donde);
        }
    }
    void paradaEnMedioDeUnaPulsacion()
    {
        QFETCH(bool, sostenida);
        QFETCH(QString, donde);
        ParadasPropias();

        f->Corresponsal->setFocus();
        ulong instante = 100000;
        if (sostenida) {
            Abajo(QEvent::KeyPress, false, instante);
            QVERIFY(Serie().dtr.value(kCom1));
        }
        Serie().limpia();
        const int alLlegar = SuspensionesDelPrograma();
        if (donde == QLatin1String("antes de la bajada")) {
            // The key handler's steps, with the stop landing between them.
            QVERIFY(!PulsacionDeAntesDeUnaParada(f, instante));
            DetenidoYContinuado();
            f->ManipulaAbajo(alLlegar);
        } else {
            // Once, on whichever thread does the port's work.
            auto parada = std::make_shared<std::once_flag>();
            if (donde == QLatin1String("al preguntar por el puerto"))
                Serie().alPreguntarAbierta = [this, parada] { std::call_once(*parada, [this] { DetenidoYContinuado(); }); };
            else
                Serie().alCambiar = [this, parada](const EventoLinea &e) {
                    if (e.que == QLatin1String("DTR") && e.valor)
                        std::call_once(*parada, [this] { DetenidoYContinuado(); });
                };
            Abajo(QEvent::KeyPress, false, instante += 33);
            Serie().alPreguntarAbierta = nullptr;
            Serie().alCambiar = nullptr;
        }
        QCOMPARE(SuspensionesDelPrograma(), alLlegar + 1);
        QVERIFY2(!Serie().dtr.value(kCom1), "the line up after the stop");
        // Only the raise the stop met, dropped at once; a held key let up.
        QList<bool> esperados;
        if (donde == QLatin1String("al subir la linea"))
            esperados << true << false;
        else if (sostenida)
            esperados << false;
        QCOMPARE(CambiosDTR(), esperados);
        Serie().limpia();
        for (int i = 0; i < 5; ++i)
            Abajo(QEvent::KeyPress, false, instante += 33);
        Abajo(QEvent::KeyRelease, false, instante += 33);
        QTRY_VERIFY(f->Image1->isHidden());
        QVERIFY2(!CambiosDTR().contains(true), "a key-down after the stop");
        QVERIFY(!Serie().dtr.value(kCom1));
        PulsacionNuevaManipula(instante);
    }

    // A key held while another window takes over comes up.
    void teclaManualSoltadaAlPerderLaVentana()
    {
        QTest::keyPress(f->Corresponsal, Qt::Key_Down);
        QVERIFY(Serie().dtr.value(kCom1));
        QWidget otra;
        otra.show();
        QApplication::setActiveWindow(&otra);
        QTRY_VERIFY(!Serie().dtr.value(kCom1));
    }

    // Closing the window in the middle of a pass puts the line up at once.
    void cierreDuranteElEnvio()
    {
        const qint64 t0 = reloj->ahora();
        reloj->en(t0 + 30000000, [this] { EnLaVentana([this] { f->close(); }); });
        f->macros_Click(5);
        QTRY_VERIFY(!manipulador().enviando());
        QVERIFY(!Serie().dtr.value(kCom1));
        QTRY_VERIFY(!Form4Cargado());
        QVERIFY(entorno->existe(QStringLiteral("varCW.cfg")));
    }

    // The keying adapter pulled out during a CQ: the pass ends at the first
    // switch that finds it gone, the port is closed and the operator is told.
    void puertoQueDesapareceDuranteElEnvio()
    {
        const qint64 t0 = reloj->ahora();
        reloj->en(t0 + 100000000, [] { Serie().desaparecidos << kCom1; });
        QTest::keyClick(f->Corresponsal, Qt::Key_F1);
        terminaEnvio();
        QTRY_COMPARE(entorno->guion.mostrados.size(), 1);
        const PeticionMensaje m = entorno->guion.mostrados.first();
        QCOMPARE(m.texto, QStringLiteral("Se perdió el puerto de manipulación COM1 (/dev/ttyS0): el dispositivo dejó "
                                         "de responder (falso).\nSe detuvo la transmisión y se cerró el puerto."));
        QCOMPARE(m.icono, Icono::Exclamacion);
        // The dash of the "C" went down at 0; its end found the device gone.
        QCOMPARE(CambiosDTR(), (QList<bool>{true}));
        QCOMPARE(reloj->ahora() - t0, qint64(180000000));
        QCOMPARE(f->Label10->text(), QStringLiteral("C"));
        QVERIFY(!f->MSComm1.abierto());
        QVERIFY(f->Image1->isHidden());
        QVERIFY(f->Combo3->isEnabled());
    }

    // Choosing the open port again, as the window's set-up does, leaves the
    // port alone, also with the key down, and leaves the focus where it was.
    void elegirElPuertoAbiertoNoLoToca()
    {
        f->Corresponsal->setFocus();
        Abajo(QEvent::KeyPress, false, 1000);
        QVERIFY(Serie().dtr.value(kCom1));
        f->RSR->setFocus();
        f->Combo3->vacia();
        for (int n = 1; n <= 20; ++n)
            f->Combo3->agrega(QStringLiteral("COM%1").arg(n));
        QVERIFY(f->Combo3->selecciona(QStringLiteral("COM1")));
        QVERIFY(Serie().dtr.value(kCom1));
        QCOMPARE(CambiosDTR(), (QList<bool>{true}));
        QCOMPARE(Serie().eventos.size(), 1);
        QVERIFY(f->MSComm1.abierto());
        QCOMPARE(QApplication::focusWidget(), f->RSR);
        f->DetieneCW();
        QVERIFY(!Serie().dtr.value(kCom1));
    }

    // With "Ninguno" only the indicator moves.
    void sinPuerto()
    {
        f->Combo3->agrega(QStringLiteral("Ninguno"));
        QVERIFY(f->Combo3->selecciona(QStringLiteral("Ninguno")));
        Serie().limpia();
        QTest::keyPress(f->Corresponsal, Qt::Key_Down);
        QVERIFY(f->Image1->isVisible());
        QTest::keyRelease(f->Corresponsal, Qt::Key_Down);
        f->macros_Click(6);
        terminaEnvio();
        QVERIFY(CambiosDTR().isEmpty());
    }

    void editorDeMacros()
    {
        AlMostrarse(form20(), [] { form20()->Command2->click(); });
        f->Command5->click();
        QVERIFY(VuelveDeMacros);
        QVERIFY(!form20()->isVisible());
    }

    // Typing a call shows its partial matches; a double click takes one.
    void masterCheckEnLaVentana()
    {
        ListaMaster = QStringList{"LU1AA", "LU2AA", "PY1AA", "LU1AAB"};
        Teclea(f->Corresponsal, QStringLiteral("lu1aa"));
        QCOMPARE(f->MCheck->toPlainText(), QStringLiteral("LU1AA\nLU1AAB\nLU2AA"));
        QCOMPARE(f->List1->count(), 3);
        QWidget *vista = f->MCheck->viewport();
        const QRect linea = f->MCheck->cursorRect(QTextCursor(f->MCheck->document()->findBlockByNumber(2)));
        QTest::mouseDClick(vista, Qt::LeftButton, Qt::NoModifier, linea.center());
        QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU2AA"));
        QCOMPARE(QApplication::focusWidget(), f->RSR);
        // The panel follows the new call.
        QCOMPARE(f->MCheck->toPlainText(), QStringLiteral("LU2AA\nLU1AA\nLU1AAB"));
    }

    // A double click where no call is shown does nothing.
    void dobleClicSinLinea()
    {
        f->Corresponsal->setText(QStringLiteral("ZZ"));
        f->List1->clear();
        QTest::mouseDClick(f->MCheck->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(f->Corresponsal->text(), QStringLiteral("ZZ"));
    }

    void menuActualizacion()
    {
        ServidorHttp servidor;
        servidor.apuntaServicios(entorno->carpeta());
        servidor.guion(QStringLiteral("/assets/vantelo/master.txt"), Pagina("#01/12/2026\nLU1AA\nLU5XYZ\n", "text/plain"));
        f->amc->trigger();
        QCOMPARE(servidor.peticiones.size(), 1);
        QCOMPARE(ListaMaster, (QStringList{"LU1AA", "LU5XYZ"}));
        QCOMPARE(f->Frame2->title(), QStringLiteral("MasterCheck (2)"));
        QVERIFY(entorno->guion.ultimo().contains(QStringLiteral("Ya está actualizado!")));
    }

    // The list check of the window asks before it updates.
    void revisionDeLaLista()
    {
        ServidorHttp servidor;
        servidor.apuntaServicios(entorno->carpeta());
        servidor.guion(QStringLiteral("/assets/vantelo/master.txt"), Pagina("#01/12/2026\nLU1AA\n", "text/plain"));
        entorno->guion.respuestas.push_back(RespNo);
        f->Timer4_Timer();
        QCOMPARE(entorno->guion.ultimo(),
                 QStringLiteral("Su archivo Master check con fecha 00:00:00 debe actualizarse\r\nLo hace ahora?"));
        QVERIFY(!entorno->existe(QStringLiteral("master.txt")));
        entorno->guion.respuestas.push_back(RespSi);
        f->Timer4_Timer();
        QVERIFY(entorno->existe(QStringLiteral("master.txt")));
        QCOMPARE(CuentaMaster, 1L);
    }
};

QTEST_MAIN(TestManipuladorForm4)
#include "test_manipulador_form4.moc"
