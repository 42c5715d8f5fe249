/*
 * Qt Test cases for the station settings form, push-to-talk keying and screen colours. They cover
 * how a PTT press and release move the serial control lines and repaint the indicators on the main
 * and contest windows, and how saving validates the station. They also cover the keystroke and
 * locator filters on the text boxes, the CQ player buttons and progress bar, and the dark and gray
 * background modes. Each test builds its own EntornoPrueba before touching any form. Serial
 * activity is read back from Serie(), whose line states are keyed by device path; COM1 is expected
 * at /dev/ttyS0 and COM3 at /dev/ttyS2.
 */
#include "support/entorno.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/ptt.h"

#include <QtTest>

class PruebaForm2Ptt : public QObject {
    Q_OBJECT
private slots:
    void pruebaDePttEnciendeYApagaLaLineaElegida_data();
    void pruebaDePttEnciendeYApagaLaLineaElegida();
    void pttSinPuertoPintaIgual();
    void abrirPuertoBajaAmbasLineas();
    void dtrYRtsSonExcluyentes();
    void guardarVerificaLaEstacion_data();
    void guardarVerificaLaEstacion();
    void enterGuardaYCierreSeRechaza();
    void filtrosDeTeclas_data();
    void filtrosDeTeclas();
    void grillaBorraElUltimoCaracterQueNoEncaja();
    void reproducirYDetenerElCq();
    void pantallaGrisCuentaComoOscura();
    void fondoOscuroDelConcurso();
};

namespace {
QColor fondo(QWidget *w) { return ColorFondo(w); }
// Clears Cargando and rereads the settings before selecting the named port on Form2, so each test
// that needs an open port reaches it by the same steps.
void abrePuerto(const QString &com)
{
    Cargando = false;
    LeeConfig();
    form2()->Puerto->selecciona(com);
}
} // namespace

void PruebaForm2Ptt::pruebaDePttEnciendeYApagaLaLineaElegida_data()
{
    QTest::addColumn<bool>("rts");
    // Each row picks which control line the PTT should drive: false chooses DTR and true chooses
    // RTS.
    QTest::newRow("DTR") << false;
    QTest::newRow("RTS") << true;
}

void PruebaForm2Ptt::pruebaDePttEnciendeYApagaLaLineaElegida()
{
    QFETCH(bool, rts);
    EntornoPrueba e;
    abrePuerto(QStringLiteral("COM1"));
    Form2 *f = form2();
    // The two boxes are set opposite each other so that exactly one line is selected whichever row
    // runs.
    f->RTS->setChecked(rts);
    f->DTR->setChecked(!rts);
    // The recorded line states and events are cleared, so the event count checked after release
    // starts from zero.
    Serie().limpia();
    QTest::mousePress(f->Command8, Qt::LeftButton);
    const QString d = QStringLiteral("/dev/ttyS0");
    // The chosen line must be high and the other low while the button is held, and both indicators
    // turn pure red.
    QCOMPARE(rts ? Serie().rts[d] : Serie().dtr[d], true);
    QCOMPARE(rts ? Serie().dtr[d] : Serie().rts[d], false);
    QCOMPARE(fondo(form1()->Label13), QColor(255, 0, 0));
    QCOMPARE(fondo(form4()->Label8), QColor(255, 0, 0));
    QTest::mouseRelease(f->Command8, Qt::LeftButton);
    QCOMPARE(Serie().dtr[d], false);
    QCOMPARE(Serie().rts[d], false);
    // After release both lines are low, and the label becomes dark red (64,0,0) with white text
    // rather than going back to its old colour.
    QCOMPARE(fondo(form1()->Label13), QColor(64, 0, 0));
    QCOMPARE(ColorTexto(form1()->Label13), QColor(255, 255, 255));
    // Exactly two events are expected, one for the press and one for the release, and the first
    // names the selected line.
    QCOMPARE(Serie().eventos.size(), 2);
    QCOMPARE(Serie().eventos.at(0).que, rts ? QStringLiteral("RTS") : QStringLiteral("DTR"));
}

void PruebaForm2Ptt::pttSinPuertoPintaIgual()
{
    EntornoPrueba e;
    PTTActivo(QStringLiteral("RTS"));
    QCOMPARE(fondo(form1()->Label13), QColor(255, 0, 0));
    PTTInactivo(QStringLiteral("rts"));  // not a line name: paints, switches nothing
    QCOMPARE(fondo(form4()->Label8), QColor(64, 0, 0));
    // No port was opened, so only the colours change and no line event is recorded.
    QVERIFY(Serie().eventos.isEmpty());
}

void PruebaForm2Ptt::abrirPuertoBajaAmbasLineas()
{
    EntornoPrueba e;
    // PTT is raised before any port exists; opening COM3 afterwards must still leave both lines
    // low and the indicator in its idle colour.
    PTTActivo(QStringLiteral("DTR"));
    abrePuerto(QStringLiteral("COM3"));
    const QString d = QStringLiteral("/dev/ttyS2");
    QCOMPARE(Serie().abierto, d);
    QCOMPARE(Serie().dtr[d], false);
    QCOMPARE(Serie().rts[d], false);
    QCOMPARE(fondo(form1()->Label13), QColor(64, 0, 0));
    // Selecting NINGUNO is expected to close the port, leaving the open device name empty.
    form2()->Puerto->selecciona(QStringLiteral("NINGUNO"));
    QVERIFY(Serie().abierto.isEmpty());
}

void PruebaForm2Ptt::dtrYRtsSonExcluyentes()
{
    EntornoPrueba e;
    Form2 *f = form2();
    f->DTR->setChecked(true);
    // Checking RTS clears DTR and the other way round, while clearing DTR leaves RTS untouched.
    f->RTS->setChecked(true);
    QVERIFY(!f->DTR->isChecked());
    f->DTR->setChecked(true);
    QVERIFY(!f->RTS->isChecked());
    f->DTR->setChecked(false);
    QVERIFY(!f->RTS->isChecked());  // both may be clear: DTR is then used
}

void PruebaForm2Ptt::guardarVerificaLaEstacion_data()
{
    QTest::addColumn<QString>("estacion");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("mensaje");
    // An empty mensaje means the save must succeed; the last row shows that 1/ is accepted as a
    // station when the operator call is valid.
    QTest::newRow("vacia") << "" << "" << "La Señal Distintiva de la Estación es obligatiria!";
    QTest::newRow("solo letras") << "LUABC" << "" << "LUABC no es una señal distintiva!";
    QTest::newRow("solo digitos") << "1234" << "" << "1234 no es una señal distintiva!";
    QTest::newRow("operador malo") << "LU1ABC" << "ABC" << "ABC no es una señal distintiva!";
    QTest::newRow("bien, operador vacio") << "LU1ABC" << "" << "";
    QTest::newRow("signo y digito") << "1/" << "LU2X" << "";
}

void PruebaForm2Ptt::guardarVerificaLaEstacion()
{
    QFETCH(QString, estacion);
    QFETCH(QString, operador);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form2 *f = form2();
    f->Text1->setText(estacion);
    f->Text2->setText(operador);
    // The save is triggered directly, and the test expects the last message shown to equal mensaje
    // and config.ini to exist only when there was no message.
    f->Command1_Click();
    QCOMPARE(e.guion.ultimo(), mensaje);
    QCOMPARE(e.existe(QStringLiteral("config.ini")), mensaje.isEmpty());
    if (mensaje.isEmpty()) {
        // A successful save is expected to start Timer7 on the main window and to clear
        // PrimeraVez.
        QVERIFY(form1()->Timer7->isActive());
        QVERIFY(!PrimeraVez);
    }
}

void PruebaForm2Ptt::enterGuardaYCierreSeRechaza()
{
    EntornoPrueba e;
    Form2 *f = form2();
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    // A close request is refused, so the form stays on screen until a save hides it.
    f->close();
    QVERIFY(f->isVisible());
    f->Text1->setText(QStringLiteral("LU1ABC"));
    f->Text4->setFocus();
    f->Text4->setText(QStringLiteral("GF05TJ"));  // a locator of 1 to 5 is refused (test_form2_cajas)
    // Return in the locator box saves and hides the form; the locator is written with a CRLF line
    // end.
    QTest::keyClick(f->Text4, Qt::Key_Return);
    QVERIFY(!f->isVisible());
    QVERIFY(e.lee(QStringLiteral("config.ini")).contains("GridLoca=GF05TJ\r\n"));
}

void PruebaForm2Ptt::filtrosDeTeclas_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("queda");
    // Lower case is raised and slash and question mark survive, while the hyphen, the space and ñ
    // are dropped, so lu1/ab-c? ñ leaves LU1/ABC?.
    QTest::newRow("estacion") << "Text1" << "lu1/ab-c? ñ" << "LU1/ABC?";
    QTest::newRow("operador") << "Text2" << "lw2x." << "LW2X";
    QTest::newRow("utc") << "Text3" << "-3a?" << "-3?";
    QTest::newRow("grilla") << "Text4" << "gf05" << "GF05";
}

void PruebaForm2Ptt::filtrosDeTeclas()
{
    QFETCH(QString, caja);
    QFETCH(QString, tecleado);
    QFETCH(QString, queda);
    EntornoPrueba e;
    // The box is looked up by object name, so each caja value must match a QLineEdit's objectName
    // on Form2.
    auto *t = form2()->findChild<QLineEdit *>(caja);
    QVERIFY(t);
    t->clear();
    Teclea(t, tecleado);
    QCOMPARE(t->text(), queda);
}

void PruebaForm2Ptt::grillaBorraElUltimoCaracterQueNoEncaja()
{
    EntornoPrueba e;
    QLineEdit *t = form2()->Text4;
    t->setText(QStringLiteral("G"));
    // Text that breaks the locator pattern is cut back even when set in code: G1 becomes G and
    // GF0512 becomes GF05, while GF05TJ is kept whole.
    t->setText(QStringLiteral("G1"));
    QCOMPARE(t->text(), QStringLiteral("G"));
    t->setText(QStringLiteral("GF0512"));
    QCOMPARE(t->text(), QStringLiteral("GF05"));
    t->setText(QStringLiteral("GF05TJ"));
    QCOMPARE(t->text(), QStringLiteral("GF05TJ"));
}

void PruebaForm2Ptt::reproducirYDetenerElCq()
{
    EntornoPrueba e;
    Form2 *f = form2();
    f->Command6_Click();  // no file chosen: nothing
    QVERIFY(f->Command6->isEnabled());
    // A file that only starts with RIFF is enough for the form to hand it to a player, which
    // disables Command6 and enables Command7.
    e.escribe(QStringLiteral("cq.wav"), "RIFF");
    f->Label6->setText(e.ruta(QStringLiteral("cq.wav")));
    f->Command6_Click();
    auto *r = Reproductores().last();
    QVERIFY(r->sonando);
    QVERIFY(!f->Command6->isEnabled());
    QVERIFY(f->Command7->isEnabled());
    // A position of 5000 is expected to stretch sPorcentaje to half of sFondo's width.
    r->posicion = 5000;
    f->MMControl1_StatusUpdate();
    QCOMPARE(f->sPorcentaje->width(), f->sFondo->width() / 2);
    // Stopping resets the bar to width 1, but the buttons are expected to swap back only once the
    // player reports its end.
    f->Command7_Click();
    QVERIFY(!r->sonando);
    QCOMPARE(f->sPorcentaje->width(), 1);
    r->termina();
    QVERIFY(f->Command6->isEnabled());
    QVERIFY(!f->Command7->isEnabled());
}

void PruebaForm2Ptt::pantallaGrisCuentaComoOscura()
{
    EntornoPrueba e;
    const QColor claro = ColorFondo(form1());
    // Pantalla=2 puts the tristate box in its partial state and paints the main window gray 0x40;
    // saving writes 2 back, and unchecking restores the light colour.
    e.escribe(QStringLiteral("config.ini"), QByteArray("Estacion=LU1AA\r\nPantalla=2\r\n"));
    LeeConfig();
    QCOMPARE(form2()->panta->checkState(), Qt::PartiallyChecked);
    QCOMPARE(ColorFondo(form1()), QColor(0x40, 0x40, 0x40));
    QVERIFY(GuardaConfig());
    QVERIFY(e.lee(QStringLiteral("config.ini")).contains("Pantalla=2\r\n"));
    form2()->panta->setCheckState(Qt::Unchecked);
    QCOMPARE(ColorFondo(form1()), claro);
}

void PruebaForm2Ptt::fondoOscuroDelConcurso()
{
    EntornoPrueba e;
    Form4 *f = form4();
    // Check7 on the contest window switches its background to gray 0x80, and clearing it gives any
    // other colour.
    f->Check7->setChecked(true);
    QCOMPARE(ColorFondo(f), QColor(0x80, 0x80, 0x80));
    f->Check7->setChecked(false);
    QVERIFY(ColorFondo(f) != QColor(0x80, 0x80, 0x80));
}

// The class is declared in this .cpp with Q_OBJECT, so its generated moc file is included here
// after QTEST_MAIN.
QTEST_MAIN(PruebaForm2Ptt)
#include "test_form2_ptt.moc"
