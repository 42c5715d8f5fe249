/*
 * Drives the main logging window with real key events and checks what they do: Enter walking the
 * entry boxes and storing a QSO, the messages that refuse incomplete entries, the Ctrl shortcuts,
 * the page keys, F1 playing the CQ file while keying the serial port, and F5 opening the QSO
 * editor. Each test builds an `EntornoPrueba` first and then calls `VentanaActiva`, which fixes
 * the clock and the station calls and makes the window active. Keys go through `Tecla` to whatever
 * holds the focus. Log rows are seeded straight into the database with `Base` before the log is
 * loaded. The messages the window shows are read back from `e.guion`.
 */
#include "support/entorno.h"
#include "support/servidor_http.h"

#include "online/consultas.h"

#include "main/form1.h"
#include "main/form17.h"
#include "main/form5.h"
#include "platform/basedatos.h"
#include "platform/reloj.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

namespace {

// The clock is fixed at 15:05 local time on 14/07/2024 and `Text3` is set to -3, so a QSO stored
// from here carries the date 14/07/2024 and the hour 18:05:00, as `enterRecorreLosCamposYGuarda`
// checks. `Label2` (LU1AAA) and `Label3` (LU2BBB) are the calls that the "propia" and "operador"
// rows of `enterRechazaEntradaIncompleta` must refuse.
Form1 *VentanaActiva()
{
    FijaRelojPrueba(QDateTime(QDate(2024, 7, 14), QTime(15, 5), QTimeZone(QByteArrayLiteral("America/Argentina/Buenos_Aires"))));
    Form1 *f = form1();
    // Both timers are stopped so nothing changes the boxes between keys. `Timer1_Timer` is then
    // called once by hand.
    f->Timer1->stop();
    f->Timer2->stop();
    LogEnUso = QStringLiteral("Prueba");
    form2()->Text3->setText(QStringLiteral("-3"));
    f->Label2->setText(QStringLiteral("LU1AAA"));
    f->Label3->setText(QStringLiteral("LU2BBB"));
    f->Timer1_Timer();
    f->show();
    QApplication::setActiveWindow(f);
    // Returns null when the window never becomes active, so every caller checks the result before
    // pressing keys.
    return QTest::qWaitForWindowActive(f) ? f : nullptr;
}

void Tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    // Falls back to the main window when nothing holds the focus, so the key still reaches the
    // window's own key handling.
    QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : form1();
    QTest::keyClick(w, Qt::Key(tecla), mod);
}

// The calls run LU9X0 to LU9X(n-1) and the dates run from 01/01/2024 one day apart, so the last
// row is also the newest; with n = 3 that is LU9X2, which the F5 tests expect. Column 11 is the
// log name and defaults to the log `VentanaActiva` puts in use.
void AgregaFilas(int n, const QString &log = QStringLiteral("Prueba"))
{
    Base b;
    b.abre();
    for (int i = 0; i < n; ++i)
        b.agregaFila(QStringLiteral("Tabla1"),
                     {{1, QStringLiteral("SSB")}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1AAA")},
                      {4, QStringLiteral("LU9X%1").arg(i)},
                      {5, QDate(2024, 1, 1).addDays(i).toString(QStringLiteral("dd/MM/yyyy"))},
                      {6, QStringLiteral("10:00:00")}, {11, log}});
}

// The settings' serial port opened on COM1 (/dev/ttyS0 of the fake).
void AbrePuerto(bool rts)
{
    // The list is rebuilt with COM1 on it so the selection can take it, and `f1LlamaCQConPTT`
    // checks that the fake port is open right afterwards. Exactly one of RTS and DTR is checked,
    // so only one line is keyed.
    Form2 *a = form2();
    a->Puerto->vacia();
    a->Puerto->agrega(QStringLiteral("NINGUNO"));
    a->Puerto->agrega(QStringLiteral("COM1"));
    a->Puerto->selecciona(QStringLiteral("COM1"));
    a->RTS->setChecked(rts);
    a->DTR->setChecked(!rts);
}

// The cast assumes the test environment has put the fake player in the window's media control.
ReproductorFalso *Jugador() { return static_cast<ReproductorFalso *>(form1()->MMControl1); }

// The fake serial port files its opened port and its RTS and DTR states under this name.
const QString kPuerto = QStringLiteral("/dev/ttyS0");

} // namespace

// Each slot builds its own environment, so no test depends on the rows or the window state that
// another one left behind.
class PruebaTeclado : public QObject {
    Q_OBJECT
private slots:
    void enterRecorreLosCamposYGuarda();
    void enterConHoraManualPasaPorFechaYHora();
    void enterEnModoSatelite();
    void enterRechazaEntradaIncompleta_data();
    void enterRechazaEntradaIncompleta();
    void enterUsaElUltimoCampoConCodigo();
    void teclasCtrl();
    void letraSinCtrlNoEsOrden();
    void teclasDePagina();
    void f1LlamaCQConPTT_data();
    void f1LlamaCQConPTT();
    void f1ConArchivoQueNoSuenaNoTransmite();
    void finDelProgramaSueltaPTT();
    void f5SinQSOs();
    void f5AbreElUltimoQSO();
    void f5SinEditorCargadoAbreUnaVez();
};

// The real Enter walk, key by key, ending in a stored row.
void PruebaTeclado::enterRecorreLosCamposYGuarda()
{
    EntornoPrueba e;
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    // The call is typed in lower case. It must come back as LU5ABC, which is also what the SQL
    // lookup below searches for.
    f->Corresponsal->setFocus();
    QTRY_VERIFY(f->Corresponsal->hasFocus());
    QTest::keyClicks(f->Corresponsal, QStringLiteral("lu5abc"));
    Tecla(Qt::Key_Return);
    QVERIFY(f->RSE->hasFocus());
    // The report arrives selected, so typing "57" replaces the "59" instead of adding to it.
    QCOMPARE(f->RSE->selectedText(), QStringLiteral("59"));
    QTest::keyClicks(f->RSE, QStringLiteral("57"));
    Tecla(Qt::Key_Return);
    QVERIFY(f->RSR->hasFocus());
    // 5 is the field code of the received report. `enterRechazaEntradaIncompleta` and
    // `enterUsaElUltimoCampoConCodigo` rely on the codes 6 and 8 in the same way.
    QCOMPARE(CampoConFoco, 5);
    Tecla(Qt::Key_Return);
    QVERIFY(f->Text1->hasFocus());
    Tecla(Qt::Key_Return);
    QVERIFY(f->Text2->hasFocus());
    QTest::keyClicks(f->Text2, QStringLiteral("ff78"));
    Tecla(Qt::Key_Return);
    QVERIFY(f->Obs->hasFocus());
    QTest::keyClicks(f->Obs, QStringLiteral("Juan"));
    Tecla(Qt::Key_Return);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    Base b;
    QVERIFY(b.abre());
    Consulta q(b, QStringLiteral("SELECT * FROM Tabla1 WHERE [Estacion]='LU5ABC'"));
    QVERIFY(q.siguiente());
    QCOMPARE(q.campo(QStringLiteral("RSE")), QStringLiteral("57"));
    QCOMPARE(q.campo(QStringLiteral("SuGrid")), QStringLiteral("FF78"));
    QCOMPARE(q.campo(QStringLiteral("Obs")), QStringLiteral("Juan"));
    // The date and hour come from the fixed clock and the -3 set in `VentanaActiva`: 15:05 becomes
    // 18:05.
    QCOMPARE(q.campo(QStringLiteral("Fecha")), QStringLiteral("14/07/2024"));
    QCOMPARE(q.campo(QStringLiteral("Hora")), QStringLiteral("18:05:00"));
    // `Label4` holds the id of the row just stored, the id that F5 later reopens.
    QCOMPARE(f->Label4->text(), q.campo(QStringLiteral("id")));
    QCOMPARE(f->ListView2->topLevelItem(0)->text(2), QStringLiteral("LU5ABC"));
    // After storing, the call box is emptied and takes the focus again, ready for the next QSO.
    QVERIFY(f->Corresponsal->hasFocus());
    QCOMPARE(f->Corresponsal->text(), QString());
}

void PruebaTeclado::enterConHoraManualPasaPorFechaYHora()
{
    EntornoPrueba e;
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    // With `Check1` checked, Enter from the call box goes through the date and the hour before the
    // report. The focus is still in the call box after the check, as the next line verifies.
    f->Check1->setChecked(true);
    QVERIFY(f->Corresponsal->hasFocus());
    QTest::keyClicks(f->Corresponsal, QStringLiteral("LU5ABC"));
    Tecla(Qt::Key_Return);
    QVERIFY(f->Fecha->hasFocus());
    QCOMPARE(f->Fecha->selectedText(), QStringLiteral("14"));
    Tecla(Qt::Key_Return);
    QVERIFY(f->Hora->hasFocus());
    QCOMPARE(f->Hora->selectedText(), QStringLiteral("05"));
    // The hour as typed, "9:5", is padded to "09:05" when Enter leaves the box.
    f->Hora->setText(QStringLiteral("9:5"));
    Tecla(Qt::Key_Return);
    QCOMPARE(f->Hora->text(), QStringLiteral("09:05"));
    QVERIFY(f->RSE->hasFocus());
    QCOMPARE(f->RSE->selectedText(), QStringLiteral("59"));
}

void PruebaTeclado::enterEnModoSatelite()
{
    EntornoPrueba e;
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    // In satellite mode Enter from the received report requires a chosen satellite. Once one is
    // picked, the focus skips `Text1` and goes straight to `Text2`.
    f->Check2->setChecked(true);
    f->Corresponsal->setText(QStringLiteral("LU5ABC"));
    f->RSR->setFocus();
    Tecla(Qt::Key_Return);
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("Elija un satélite!")});
    QCOMPARE(e.guion.mostrados.first().icono, Icono::Exclamacion);
    QVERIFY(f->Combo3->hasFocus());
    QVERIFY(f->Combo3->selecciona(QStringLiteral("AO-7")));
    f->RSR->setFocus();
    // The first message is cleared so that the second Enter is judged only on what it shows.
    e.guion.limpia();
    Tecla(Qt::Key_Return);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    QVERIFY(f->Text2->hasFocus());
}

void PruebaTeclado::enterRechazaEntradaIncompleta_data()
{
    QTest::addColumn<QString>("senal");
    QTest::addColumn<QString>("rse");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("icono");
    QTest::addColumn<QString>("foco");
    QTest::newRow("sin señal") << "" << "59" << "Falta el Corresponsal!" << int(Icono::Exclamacion) << "Corresponsal";
    QTest::newRow("enviado") << "LU5ABC" << "5" << "Reporte Enviado no válido!" << int(Icono::Exclamacion) << "RSE";
    QTest::newRow("propia") << "LU1AAA" << "59" << "QSO con la propia estación???" << int(Icono::Critico)
                            << "Corresponsal";
    QTest::newRow("operador") << "LU2BBB" << "59" << "QSO con el Operador???" << int(Icono::Critico)
                              << "Corresponsal";
    // "LU1AAA/P" is not equal to the station's own call, so it passes, and Enter from `Text1`
    // moves on to `Text2`. The icon column is unused in this row.
    QTest::newRow("propia /P pasa") << "LU1AAA/P" << "59" << "" << 0 << "Text2";
}

void PruebaTeclado::enterRechazaEntradaIncompleta()
{
    QFETCH(QString, senal);
    QFETCH(QString, rse);
    QFETCH(QString, mensaje);
    QFETCH(int, icono);
    QFETCH(QString, foco);
    EntornoPrueba e;
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    f->Corresponsal->setText(senal);
    f->RSE->setText(rse);
    f->Text1->setFocus();
    // 6 is the field code of `Text1`. The messages are cleared just before the key so that only
    // what Enter shows is counted.
    QCOMPARE(CampoConFoco, 6);
    e.guion.limpia();
    Tecla(Qt::Key_Return);
    if (mensaje.isEmpty()) {
        QVERIFY(e.guion.mostrados.isEmpty());
    } else {
        QCOMPARE(e.guion.textos(), QStringList{mensaje});
        QCOMPARE(int(e.guion.mostrados.first().icono), icono);
    }
    // A refused entry leaves the focus in the box that has to be fixed.
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
}

void PruebaTeclado::enterUsaElUltimoCampoConCodigo()
{
    EntornoPrueba e;
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    f->Corresponsal->setText(QStringLiteral("LU5ABC"));
    f->Obs->setFocus();
    // The list has no field code, so `CampoConFoco` keeps 8, the code of `Obs`. Enter then acts as
    // it does from the remarks and stores the QSO, which fills `Label4`.
    f->ListView2->setFocus();  // a control without a code
    QCOMPARE(CampoConFoco, 8);
    Tecla(Qt::Key_Return);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    QVERIFY(!f->Label4->text().isEmpty());
}

void PruebaTeclado::teclasCtrl()
{
    EntornoPrueba e;
    // The server is started before the window and `WebRnT` is pointed at it, so no look-up leaves
    // the machine.
    ServidorHttp servidor;  // the look-ups that Ctrl+L starts go here, never out
    servidor.apuntaServicios(e.carpeta());
    WebRnT = servidor.base();
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    QSignalSpy rnt(f->Command14, &QPushButton::clicked);
    QSignalSpy qrz(f->Command13, &QPushButton::clicked);
    f->Corresponsal->setFocus();
    f->Corresponsal->setText(QStringLiteral("LU5"));
    f->Text2->setText(QStringLiteral("FF78"));
    f->Obs->setText(QStringLiteral("Juan"));
    // With only three characters in the call, none of the three shortcuts clicks a button or shows
    // a message. With the four of "LU5A" below, Ctrl+L and Ctrl+Q each click their button once.
    for (int t : {Qt::Key_L, Qt::Key_Q, Qt::Key_X})
        Tecla(t, Qt::ControlModifier);
    QCOMPARE(rnt.count(), 0);
    QCOMPARE(qrz.count(), 0);
    QVERIFY(e.guion.mostrados.isEmpty());
    f->Corresponsal->setText(QStringLiteral("LU5A"));
    Tecla(Qt::Key_L, Qt::ControlModifier);
    Tecla(Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(rnt.count(), 1);
    QCOMPARE(qrz.count(), 1);
    // One request from these shortcuts reaches the local server.
    QVERIFY(servidor.esperaPeticiones(1));
    ReiniciaWeb();
    Tecla(Qt::Key_X, Qt::ControlModifier);  // nothing in the log: the listing says so
    // Ctrl+Q without a call-book account says so.
    QCOMPARE(e.guion.textos(), (QStringList{QStringLiteral("Sin configurar Usuario o Contraseña!"), QStringLiteral("Sin QSOs con LU5A")}));
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU5A"));
    // Ctrl+W empties the call and the locator but keeps the remarks, and leaves the focus in the
    // call box.
    Tecla(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(f->Corresponsal->text(), QString());
    QCOMPARE(f->Text2->text(), QString());
    QCOMPARE(f->Obs->text(), QStringLiteral("Juan"));
    QVERIFY(f->Corresponsal->hasFocus());
    // Ctrl alone sets the shared flag and its release clears it.
    QTest::keyPress(f->Corresponsal, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(TeclaCtrl);
    QTest::keyRelease(f->Corresponsal, Qt::Key_Control);
    QVERIFY(!TeclaCtrl);
}

// A Ctrl released while another window was active leaves the flag set; the
// letters alone still type.
void PruebaTeclado::letraSinCtrlNoEsOrden()
{
    EntornoPrueba e;
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    f->Corresponsal->setFocus();
    f->Corresponsal->setText(QStringLiteral("LU5A"));
    // The flag is forced on as a Ctrl released in another window would leave it. W and X must
    // still be typed into the call box as plain letters.
    TeclaCtrl = true;
    Tecla(Qt::Key_W);
    Tecla(Qt::Key_X);
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU5AWX"));
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
}

void PruebaTeclado::teclasDePagina()
{
    EntornoPrueba e;
    // 45 rows fill three pages: PgDn and End stop at page 3, and PgUp and Home stop at page 1.
    AgregaFilas(45);
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    // The list is cleared and the log reloaded so the rows added before the window was shown are
    // counted and paging starts at page 1.
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    f->Corresponsal->setFocus();
    QCOMPARE(PaginaActual, 1LL);
    Tecla(Qt::Key_PageDown);
    QCOMPARE(PaginaActual, 2LL);
    Tecla(Qt::Key_End);
    QCOMPARE(PaginaActual, 3LL);
    Tecla(Qt::Key_PageDown);  // the last page: nothing
    QCOMPARE(PaginaActual, 3LL);
    Tecla(Qt::Key_PageUp);
    QCOMPARE(PaginaActual, 2LL);
    Tecla(Qt::Key_Home);
    QCOMPARE(PaginaActual, 1LL);
}

void PruebaTeclado::f1LlamaCQConPTT_data()
{
    QTest::addColumn<bool>("rts");
    QTest::addColumn<QString>("comoTermina");
    QTest::newRow("RTS, fin") << true << "fin";
    QTest::newRow("DTR, fin") << false << "fin";
    QTest::newRow("RTS, Esc") << true << "esc";
    QTest::newRow("DTR, error") << false << "error";
}

void PruebaTeclado::f1LlamaCQConPTT()
{
    QFETCH(bool, rts);
    QFETCH(QString, comoTermina);
    EntornoPrueba e;
    // The file is not empty, unlike the "vacio.wav" of `f1ConArchivoQueNoSuenaNoTransmite`, so F1
    // plays it.
    e.escribe(QStringLiteral("cq.wav"), QByteArray(64, 'x'));
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    AbrePuerto(rts);
    QCOMPARE(Serie().abierto, kPuerto);
    form2()->Label6->setText(e.ruta(QStringLiteral("cq.wav")));
    // References to the fake port's maps: `linea` is the line the settings key and `otra` is the
    // one that must stay low.
    QMap<QString, bool> &linea = rts ? Serie().rts : Serie().dtr;
    QMap<QString, bool> &otra = rts ? Serie().dtr : Serie().rts;
    QVERIFY(!linea.value(kPuerto));
    Tecla(Qt::Key_F1);
    ReproductorFalso *j = Jugador();
    QVERIFY(j);
    QCOMPARE(j->archivo, e.ruta(QStringLiteral("cq.wav")));
    QVERIFY(j->sonando);
    QVERIFY(linea.value(kPuerto));
    QVERIFY(!otra.value(kPuerto));
    // Keyed before the sound started.
    QCOMPARE(j->lineaAlReproducir, QString::fromLatin1(rts ? "RTS+" : "DTR+"));
    // `Label13` turns red while the radio is keyed and goes back to (64, 0, 0) when the line
    // drops.
    QCOMPARE(ColorFondo(f->Label13), QColor(255, 0, 0));
    // The progress bar follows the position.
    j->posicion = 5000;
    emit j->estado();
    // A position of 5000 must fill half of the background bar.
    QCOMPARE(f->sPorcentaje->width(), f->sFondo->width() / 2);
    // F1 again starts from the beginning, still keyed.
    Tecla(Qt::Key_F1);
    // A second F1 restarts the file (two "reproduce" orders) without dropping the line in between.
    QCOMPARE(j->ordenes.count(QStringLiteral("reproduce")), 2);
    QVERIFY(linea.value(kPuerto));
    if (comoTermina == QLatin1String("fin")) {
        j->termina();
        QCOMPARE(f->sPorcentaje->width(), f->sFondo->width() / 2);  // keeps its width
    } else if (comoTermina == QLatin1String("esc")) {
        Tecla(Qt::Key_Escape);
        QVERIFY(!j->sonando);
        QCOMPARE(j->ordenes.mid(j->ordenes.size() - 2), (QStringList{QStringLiteral("detiene"), QStringLiteral("cierra")}));
        // Esc stops and closes the player and shrinks the bar back to `Tw(15)`, while a normal end
        // keeps the bar's width.
        QCOMPARE(f->sPorcentaje->width(), Tw(15));
    } else {
        j->falla(QStringLiteral("formato desconocido"));
    }
    // Whichever way playback ends, the line drops and the label darkens.
    QVERIFY(!linea.value(kPuerto));
    QCOMPARE(ColorFondo(f->Label13), QColor(64, 0, 0));
}

void PruebaTeclado::f1ConArchivoQueNoSuenaNoTransmite()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("cq.wav"), QByteArray(64, 'x'));
    e.escribe(QStringLiteral("vacio.wav"), QByteArray());
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    AbrePuerto(true);
    // An empty path, a missing file and an empty file must each leave the line low and nothing
    // playing.
    for (const QString &archivo : {QString(), e.ruta(QStringLiteral("falta.wav")), e.ruta(QStringLiteral("vacio.wav"))}) {
        form2()->Label6->setText(archivo);
        Tecla(Qt::Key_F1);
        QVERIFY2(!Serie().rts.value(kPuerto), qPrintable(archivo));
        QVERIFY(!Jugador()->sonando);
    }
    // A call under way whose file is gone: F1 again stops it and drops the line.
    form2()->Label6->setText(e.ruta(QStringLiteral("cq.wav")));
    Tecla(Qt::Key_F1);
    QVERIFY(Serie().rts.value(kPuerto));
    // The file is removed while it plays, so the second F1 finds it gone and drops the line.
    QFile::remove(e.ruta(QStringLiteral("cq.wav")));
    Tecla(Qt::Key_F1);
    QVERIFY(!Serie().rts.value(kPuerto));
    // Esc with nothing playing releases the line anyway.
    Serie().rts[kPuerto] = true;
    Tecla(Qt::Key_Escape);
    QVERIFY(!Serie().rts.value(kPuerto));
}

void PruebaTeclado::finDelProgramaSueltaPTT()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("cq.wav"), QByteArray(64, 'x'));
    form2();  // older than the main window, so it is still there when the main window goes
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    AbrePuerto(false);
    form2()->Label6->setText(e.ruta(QStringLiteral("cq.wav")));
    Tecla(Qt::Key_F1);
    QVERIFY(Serie().dtr.value(kPuerto));
    // The port's record is cleared so that only what tearing down the windows does is seen; its
    // first event must lower DTR.
    Serie().limpia();
    DestruyeFormularios();
    QVERIFY(!Serie().eventos.isEmpty());
    QCOMPARE(Serie().eventos.first().que, QStringLiteral("DTR"));
    QCOMPARE(Serie().eventos.first().valor, false);
}

void PruebaTeclado::f5SinQSOs()
{
    EntornoPrueba e;
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    // The empty log's label shows 0 QSOs, and F5 then shows a warning instead of opening the
    // editor.
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: Prueba, con 0 QSOs"));
    Tecla(Qt::Key_F5);
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("No hay QSOs para Editar!")});
    QCOMPARE(e.guion.mostrados.first().icono, Icono::Exclamacion);
}

void PruebaTeclado::f5AbreElUltimoQSO()
{
    EntornoPrueba e;
    AgregaFilas(3);
    // The row of the log "Otro" is newer than none of the "Prueba" rows, yet it must never be the
    // one opened while "Prueba" is in use.
    AgregaFilas(1, QStringLiteral("Otro"));
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    QStringList abiertos;
    // F5, and the worked call of the QSO the editor showed (closed at once).
    auto abreYCierra = [&] {
        // Each round has its own flag, cleared once the key returns, so a callback left from an
        // earlier round records nothing in a later one.
        auto vigente = std::make_shared<bool>(true);
        Form5 *editor = form5();
        AlMostrarse(editor, [&abiertos, editor, vigente] {
            if (!*vigente)
                return;
            // The editor's `Text2` holds the call of the QSO it opened; the editor is unloaded at
            // once so F5 returns.
            abiertos << editor->Text2->text();
            editor->Descarga();
        }, 1500);
        Tecla(Qt::Key_F5);
        *vigente = false;
    };
    // No QSO stored in this run: the newest of the log in use.
    abreYCierra();
    QCOMPARE(abiertos, QStringList{QStringLiteral("LU9X2")});
    // The QSO stored last, even when it is not the newest.
    Base b;
    QVERIFY(b.abre());
    const qint64 id = b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("CW")}, {4, QStringLiteral("LU7QQ")},
                                                           {5, QStringLiteral("01/01/2020")}, {11, LogEnUso}});
    b.cierra();
    // The row stored last is dated 2020 and is not the newest, yet putting its id in `Label4`
    // makes F5 open it.
    f->Label4->setText(QString::number(id));
    abreYCierra();
    QCOMPARE(abiertos.last(), QStringLiteral("LU7QQ"));
    // A QSO of another log: nothing opens.
    const int antes = abiertos.size();
    // `Label4` still names the LU7QQ row of "Prueba", so with "Otro" in use F5 opens nothing.
    LogEnUso = QStringLiteral("Otro");
    abreYCierra();
    QCOMPARE(abiertos.size(), antes);
}

// The first F5 of a run makes the QSO editor inside the key's handler; it
// opens once all the same.
void PruebaTeclado::f5SinEditorCargadoAbreUnaVez()
{
    EntornoPrueba e;
    AgregaFilas(3);
    Form1 *f = VentanaActiva();
    QVERIFY(f);
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    // Checks that no editor exists yet, so F5 has to create it inside its own key handler.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("Form5"));
    QStringList abiertos;
    VigiaAperturas vigia(QStringLiteral("Form5"), [&abiertos](QWidget *w) {
        auto *editor = static_cast<Form5 *>(w);
        abiertos << editor->Text2->text();
        editor->Descarga();
    });
    Tecla(Qt::Key_F5);
    // The watcher counts the times a window named Form5 is shown: the one F5 must open exactly
    // once, on the newest QSO, LU9X2.
    QCOMPARE(vigia.veces(), 1);
    QCOMPARE(abiertos, QStringList{QStringLiteral("LU9X2")});
}

QTEST_MAIN(PruebaTeclado)
#include "test_teclado.moc"
