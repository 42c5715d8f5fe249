/*
 * Tests the main window and several of its sibling forms, each test in a fresh EntornoPrueba.
 * initTestCase builds a 60-QSO log once and keeps its bytes in baseConPaginas_. Tests that need
 * the paged log write those bytes back as base0.mdb before opening the window through ventana().
 * Several tests are data-driven, each fed by its _data method: captions by control name, rejected
 * clicks for every button and box, and pastes per box. Messages the program shows are checked
 * through e.guion, which clicConCajaRechazada clears just before clicking so only the click's own
 * message is counted.
 */
#include "support/entorno.h"
#include "support/rotulos.h"
#include "support/ventana_principal.h"

#include "contest/form4.h"
#include "exchange/form6.h"
#include "main/form1.h"
#include "main/form11.h"
#include "main/form17.h"
#include "main/form3.h"
#include "main/form5.h"
#include "platform/basedatos.h"
#include "platform/reloj.h"
#include "store/apariencia.h"
#include "store/form10.h"
#include "store/form16.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QClipboard>
#include <QMenu>
#include <QtTest>

// The main window as specified: its frames, headings and buttons by name and
// caption, every caption whole, clicks that first check the box being left,
// and pasted text that passes the boxes' key filters.
class PruebaVentana : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nombresYRotulos_data();
    void nombresYRotulos();
    void marcosContienenSusControles();
    void ultimoQSOOcultoYBotonAmarillo();
    void detectaRotulosCortados();
    void rotulosCaben();
    void botonesConDibujoYAyuda();
    void dialogosDeQtEnCastellano();
    void clicConCajaRechazada_data();
    void clicConCajaRechazada();
    void clicConCajaAceptadaSigue();
    void pegar_data();
    void pegar();
    void pegarDesdeElMenu_data();
    void pegarDesdeElMenu();

private:
    // Bytes of base0.mdb once initTestCase has added its 60 QSOs, copied into each fresh
    // environment that needs several pages.
    QByteArray baseConPaginas_;
};

namespace {
// Passes mostrar straight to VentanaPrincipal with an empty string as the second argument; the
// tests that rely on focus, popups or mouse clicks pass true.
Form1 *ventana(bool mostrar) { return VentanaPrincipal(mostrar, QString()); }
} // namespace

// The environment here lives only for this method, so the log's bytes are kept in baseConPaginas_
// for the later tests.
void PruebaVentana::initTestCase()
{
    // 60 QSOs: three pages, so every page button is on from page 2.
    EntornoPrueba e;
    {
        // The inner scope ends b before e.lee reads base0.mdb, so the bytes read come after the
        // commit.
        Base b;
        QVERIFY(b.abre());
        // All 60 rows go in one transaction, committed by confirmaTransaccion below; any failed
        // row stops the test first.
        QVERIFY(b.empiezaTransaccion());
        for (int i = 0; i < 60; ++i) {
            // Each QSO is 900 s after the previous one: i = 0 is 01/01/2024 10:00:00, and i = 59
            // is 53100 s later, 02/01/2024 00:45:00.
            const QDateTime t = QDateTime(QDate(2024, 1, 1), QTime(10, 0)).addSecs(qint64(i) * 900);
            // Calls cycle through LU1AA to LU9AA by i % 9 + 1, so i = 10 gives LU2AA. Column 11
            // gets the same text that nombresYRotulos later sets as LogenUso.
            QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")},
                                                            {2, QStringLiteral("40m")},
                                                            {4, QStringLiteral("LU%1AA").arg(i % 9 + 1)},
                                                            {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                                                            {6, t.toString(QStringLiteral("hh:mm:ss"))},
                                                            {11, QStringLiteral("Portable (2024)")}})
                    > 0);
        }
        QVERIFY(b.confirmaTransaccion());
    }
    baseConPaginas_ = e.lee(QStringLiteral("base0.mdb"));
}

// One row per control, named by the control. Captions are compared whole, spaces included, as in
// Label1_4; an empty caption means the title must be empty.
void PruebaVentana::nombresYRotulos_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("rotulo");
    const char *const tabla[][2] = {
        {"Frame1", "Portable (2024)"}, {"Frame2", "Satélite"}, {"Frame3", "Log ..."}, {"Frame4", ""}, {"Frame5", ""},
        {"Label1_0", "Corresponsal"}, {"Label1_1", "RS(e)"}, {"Label1_2", "RS(r)"}, {"Label1_3", "Observaciones"},
        {"Label1_4", "        Fecha              Hora"}, {"Label1_5", "MHz"}, {"Label1_6", "Estación"},
        {"Label1_7", "Operador"}, {"Label1_8", "Modo"}, {"Label1_9", "Banda"}, {"Label1_10", "KHz"},
        {"Label1_11", "GridLoc"}, {"Label10_0", "Página:"}, {"Label10_1", "Total:"}, {"Label10_2", "Página"},
        {"Check1", "QTR manual"}, {"Check2", "Vía Satélite"}, {"Check3", "No Borrar"}, {"Command7", "?"},
        {"Command13", "Q"}, {"Command14", "L"}, {"Command2", "Ingresar QSO"}, {"anterior", "Primera"},
        {"menos", "Anterior"}, {"mas", "Siguiente"}, {"ultima", "Ultima"}, {"Command8", "Ir"},
        {"Label12", "Llamador CQ (F1)"}, {"Label13", "Tx"}, {"Label6", "Log: Portable (2024), con 60 QSOs"},
        {"Subida", "Subida: 70cm "}, {"Modo", "Modo: FM"}};
    for (const auto &fila : tabla)
        QTest::newRow(fila[0]) << QString::fromLatin1(fila[0]) << QString::fromUtf8(fila[1]);
}

// Read after a normal start with the log "Portable (2024)" in use.
void PruebaVentana::nombresYRotulos()
{
    QFETCH(QString, nombre);
    QFETCH(QString, rotulo);
    EntornoPrueba e;
    e.escribe(QStringLiteral("base0.mdb"), baseConPaginas_);
    // LogenUso names the log built in initTestCase; every other setting is empty or zero.
    e.escribe(QStringLiteral("config.ini"),
              "Estacion=LU1ZZZ\r\nOperador=\r\nDiferUTC=-3\r\nLogenUso=Portable (2024)\r\nGridLoca=\r\n"
              "UserRnT_=\r\nPassRnT_=\r\nNoBorrar=0\r\nPantalla=0\r\nHAMQuser=\r\nHAMQpass=\r\nRNTQ_web=\r\n"
              "RNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\nArcAudio=\r\nPuerto  =\r\nPinPTT  =0\r\n"
              "TAntes  =\r\nTDespues=\r\n");
    Form1 *f = ventana(false);
    // Runs Timer2's handler once by hand instead of waiting for the timer. The next check requires
    // that neither the start nor this call showed any message.
    f->Timer2_Timer();
    QVERIFY(e.guion.mostrados.isEmpty());
    QWidget *w = f->findChild<QWidget *>(nombre);
    QVERIFY2(w, qPrintable(nombre));
    QString texto;
    // A group box is read by its title, a label or button by its text; any other widget type fails
    // the row.
    if (auto *g = qobject_cast<QGroupBox *>(w))
        texto = g->title();
    else if (auto *l = qobject_cast<QLabel *>(w))
        texto = l->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        texto = b->text();
    else
        QFAIL("control sin rótulo");
    QCOMPARE(texto, rotulo);
}

void PruebaVentana::marcosContienenSusControles()
{
    EntornoPrueba e;
    Form1 *f = ventana(false);
    // A control only has to sit somewhere inside its frame, since isAncestorOf also accepts
    // controls nested deeper down.
    const struct {
        const char *marco;
        QList<QWidget *> controles;
    } tabla[] = {
        {"Frame1", {f->Corresponsal, f->Fecha, f->Hora, f->RSE, f->RSR, f->Combo1, f->mhz, f->Text1, f->Label7, f->Text2,
                    f->Obs, f->SOTA, f->Check1, f->Check2, f->Check3, f->Command7, f->Command13, f->Command14}},
        {"Frame3", {f->ListView2}},
        {"Frame4", {f->Label12, f->Label13, f->sFondo, f->sPorcentaje, f->anterior, f->menos, f->mas, f->ultima,
                    f->Command8, f->Text3, f->txt_pagina, f->txt_total, f->Label10[0], f->Label10[1], f->Label10[2]}},
        {"Frame5", {f->Label2, f->Label3, f->Label8, f->MYSOTA, f->Label1[6], f->Label1[7]}},
    };
    // A missing frame fails with its name; a control outside its frame fails with the frame and
    // the control's name.
    for (const auto &t : tabla) {
        auto *marco = f->findChild<QGroupBox *>(QString::fromLatin1(t.marco));
        QVERIFY2(marco, t.marco);
        for (QWidget *w : t.controles)
            QVERIFY2(marco->isAncestorOf(w), qPrintable(QString::fromLatin1(t.marco) + QLatin1Char(' ') + w->objectName()));
    }
    // The entry frame has the width the start-up gives it, so a resize keeps it.
    QCOMPARE(f->Frame1->width(), Tw(6500));
}

void PruebaVentana::ultimoQSOOcultoYBotonAmarillo()
{
    EntornoPrueba e;
    Form1 *f = ventana(true);
    QVERIFY(f);
    // isVisibleTo(f) judges visibility relative to the window itself, so the check holds apart
    // from the window's own show state.
    QVERIFY(!f->Label4->isVisibleTo(f));
    // No heading speaks of the hidden id.
    for (QLabel *l : f->findChildren<QLabel *>())
        QVERIFY2(!l->isVisibleTo(f) || !l->text().contains(QStringLiteral("Último")), qPrintable(l->text()));
    // Only the Button role of Command7's palette is checked, and it must be exactly pure yellow.
    QCOMPARE(f->Command7->palette().color(QPalette::Button), QColor(255, 255, 0));
}

// The walk itself finds a cut caption of each kind, and skips hidden controls.
void PruebaVentana::detectaRotulosCortados()
{
    EntornoPrueba e;
    // Each child gets a size too small for its caption. The report's entries start with parent
    // name, dot and child name, up to the first ':', and the test compares just those prefixes.
    QWidget v;
    v.setObjectName(QStringLiteral("V"));
    auto *l = new QLabel(QStringLiteral("Contraseña"), &v);
    l->setObjectName(QStringLiteral("corta"));
    l->setGeometry(0, 0, 20, 20);
    auto *c = new QCheckBox(QStringLiteral("Vía Satélite"), &v);
    c->setObjectName(QStringLiteral("casilla"));
    c->setGeometry(0, 30, 30, 20);
    auto *b = new QPushButton(QStringLiteral("Ingresar QSO"), &v);
    b->setObjectName(QStringLiteral("boton"));
    b->setGeometry(0, 60, 25, 25);
    auto *g = new QGroupBox(QStringLiteral("Campos Especiales"), &v);
    g->setObjectName(QStringLiteral("marco"));
    g->setGeometry(0, 90, 30, 40);
    // Word wrap does not save this label: at 60×20 its long note still does not fit.
    auto *ajustada = new QLabel(QStringLiteral("Si no desea usar un puerto Serie para el PTT"), &v);
    ajustada->setObjectName(QStringLiteral("nota"));
    ajustada->setWordWrap(true);
    ajustada->setGeometry(0, 140, 60, 20);
    // The hidden label has no object name and is absent from the expected list, so a hidden
    // control must not be reported at all.
    auto *oculta = new QLabel(QStringLiteral("no se ve y no cuenta"), &v);
    oculta->setGeometry(0, 170, 5, 5);
    oculta->hide();
    const QStringList r = RotulosQueNoCaben(&v);
    QStringList controles;
    for (const QString &x : r)
        controles << x.section(QLatin1Char(':'), 0, 0);
    // Duplicates are removed, so one control reported more than once still counts once.
    controles.removeDuplicates();
    QCOMPARE(controles, (QStringList{"V.corta", "V.casilla", "V.boton", "V.marco", "V.nota"}));
    // Widening the first label to 200 px must drop it from the report.
    l->setGeometry(0, 0, 200, 20);
    QVERIFY(!RotulosQueNoCaben(&v).join(QLatin1Char('|')).contains(QStringLiteral("V.corta")));
}

void PruebaVentana::rotulosCaben()
{
    // The settings below put optional captions into view before they are measured, so those
    // captions are checked too.
    EntornoPrueba e;
    Form1 *f = ventana(false);
    f->Check1->setChecked(true);  // the LU/UTC label shows
    f->Check2->setChecked(true);  // the satellite frame shows
    f->Combo3->selecciona(QStringLiteral("LILACSAT-2"));
    form2()->Label6->setText(QStringLiteral("/home/operador/cq.wav"));
    Form10 acerca;  // the about box is made afresh each time it opens
    acerca.setObjectName(QStringLiteral("Form10"));
    acerca.Form_Load();
    // Every listed form must report no cut caption; a failure prints the cut captions themselves.
    QList<QWidget *> ventanas = {f, form2(), form3(), form5(), &acerca, form11(), form16(), form17()};
    for (QWidget *v : ventanas)
        QCOMPARE(RotulosQueNoCaben(v), QStringList());
}

void PruebaVentana::botonesConDibujoYAyuda()
{
    EntornoPrueba e;
    ventana(false);
    Form5 *ed = form5();
    Form2 *aj = form2();
    const QList<QAbstractButton *> botones = {ed->Command3, ed->Command13, ed->Command4, aj->Command5, aj->Command6,
                                              aj->Command7, form1()->Command15};
    // Each button needs an icon that yields a non-null 24×24 image, plus a tooltip.
    for (QAbstractButton *b : botones) {
        QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        QVERIFY2(!b->icon().pixmap(24, 24).toImage().isNull(), qPrintable(b->objectName()));
        QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
    }
    // The pictures must come as pixmaps with no fallback text left in the label.
    for (QLabel *img : {aj->Image1, aj->Image2, aj->Image3}) {
        QVERIFY2(!img->pixmap().isNull(), qPrintable(img->objectName()));
        QVERIFY(img->text().isEmpty());
    }
    // A picture has visible pixels, whether from the icon set or drawn here.
    for (const char *n : {"buscar", "libreta", "tarjeta", "ver", "web"}) {
        const QImage im = Icono(QString::fromLatin1(n)).pixmap(32, 32).toImage();
        int opacos = 0;
        // Counts pixels with alpha above 128; more than 20 are needed, out of at most 1024 in a
        // 32×32 image.
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                opacos += qAlpha(im.pixel(x, y)) > 128;
        QVERIFY2(opacos > 20, n);
    }
}

void PruebaVentana::dialogosDeQtEnCastellano()
{
    // Loading must succeed, and Qt's own "Cancel" under the QPlatformTheme context must then read
    // "Cancelar".
    QVERIFY(CargaTraduccionesQt());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

void PruebaVentana::clicConCajaRechazada_data()
{
    // Every button is paired with every invalid box: 10 × 6 gives 60 rows, named like "Command7
    // con Fecha".
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje");
    // Command1 ("Editar") and Command15 (the passes) belong to satellite mode.
    const char *const botones[] = {"Command7", "Command13", "Command14", "anterior", "menos",
                                   "mas",      "ultima",    "Command8",  "Command1", "Command15"};
    // Each entry holds a box name, an invalid text and the exact message expected; 31/02/2024 is a
    // date that does not exist.
    const char *const cajas[][3] = {
        {"Corresponsal", "LUAB", "LUAB NO Parece ser una Señal distintiva Válida!"},
        {"Fecha", "31/02/2024", "la Fecha 31/02/2024 no es válida!\n\nFormato: dd/mm/aaaa"},
        {"Hora", "25:10", "la Hora 25:10 no es válida!\n\nFormato: hh:mm"},
        {"RSE", "5", "el Reporte 5 no es válido!"},
        {"RSR", "9", "el Reporte 9 no es válido!"},
        {"Text2", "GF0", "Grilla incorrecta!"}};
    for (const char *b : botones)
        for (const auto &c : cajas)
            QTest::addRow("%s con %s", b, c[0]) << QString::fromLatin1(b) << QString::fromLatin1(c[0])
                                                << QString::fromUtf8(c[1]) << QString::fromUtf8(c[2]);
}

// The box's message, the focus back on the box, and nothing else: the click's
// own work does not run.
void PruebaVentana::clicConCajaRechazada()
{
    QFETCH(QString, boton);
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    e.escribe(QStringLiteral("base0.mdb"), baseConPaginas_);
    Form1 *f = ventana(true);
    QVERIFY(f);
    // Loads the log, then moves to page 2, so a click that went through on a page button or on
    // Command8 would change PaginaActual.
    LogEnUso = QStringLiteral("Portable (2024)");
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    f->mas_Click();
    QCOMPARE(PaginaActual, 2LL);
    // Page 3 is typed in Text3, so Command8 ("Ir") would leave page 2 if it ran.
    f->Text3->setText(QStringLiteral("3"));
    f->Check1->setChecked(true);
    f->Timer1_Timer();
    // All other rows keep a valid call in Corresponsal, so only the box under test is wrong.
    if (caja != QLatin1String("Corresponsal"))
        f->Corresponsal->setText(QStringLiteral("LU1ABC"));
    // Satellite mode is turned on so that Command1 and Command15 are present to be clicked.
    if (boton == QLatin1String("Command1") || boton == QLatin1String("Command15"))
        f->Check2->setChecked(true);
    auto *b = f->findChild<QPushButton *>(boton);
    auto *c = f->findChild<QLineEdit *>(caja);
    QVERIFY(b && c);
    c->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), c);
    c->setText(texto);
    // For the call box, the button must still be enabled, so the refusal comes from the box's
    // check and not from a disabled button.
    if (caja == QLatin1String("Corresponsal"))
        QVERIFY(b->isEnabled());
    bool clic = false;
    // Records whether clicked was emitted; the rejected click must not emit it.
    connect(b, &QPushButton::clicked, this, [&clic] { clic = true; });
    e.guion.limpia();
    // A click that went through would open the satellite editor modal.
    AlMostrarse(form11(), [] { form11()->hide(); }, 500);
    QTest::mouseClick(b, Qt::LeftButton);
    // Exactly one message, the box's own, must appear after the clear above.
    QCOMPARE(e.guion.textos(), QStringList{mensaje});
    QCOMPARE(QApplication::focusWidget(), c);
    QVERIFY(!clic);
    // Page unchanged and form17 hidden show that the click's work did not run.
    QCOMPARE(PaginaActual, 2LL);
    QVERIFY(!form17()->isVisible());
}

// With a valid call in the box being left, the click goes through and Command7's work runs.
void PruebaVentana::clicConCajaAceptadaSigue()
{
    EntornoPrueba e;
    Form1 *f = ventana(true);
    QVERIFY(f);
    f->Corresponsal->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f->Corresponsal);
    f->Corresponsal->setText(QStringLiteral("LU1ABC"));
    bool clic = false;
    connect(f->Command7, &QPushButton::clicked, this, [&clic] { clic = true; });
    QTest::mouseClick(f->Command7, Qt::LeftButton);
    // A click that went through emits clicked, so the flag is set.
    QVERIFY(clic);
    // The log holds no QSO with the station: its listing says so.
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("Sin QSOs con LU1ABC")});
}

void PruebaVentana::pegar_data()
{
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("esperado");
    // Rows are box contents after a paste into an empty box; an empty expectation means the whole
    // paste was refused.
    QTest::newRow("señal") << "Form1" << "Corresponsal" << "lu1abc/p" << "LU1ABC/P";
    // A call box takes the first word; one holding what no call has is refused whole.
    QTest::newRow("señal, primera palabra") << "Form1" << "Corresponsal" << " lu1abc\tñab c\r\n" << "LU1ABC";
    QTest::newRow("señal con guión") << "Form1" << "Corresponsal" << "lu-1abc" << "";
    QTest::newRow("señal con comodín") << "Form1" << "Corresponsal" << "lu?abc" << "LU?ABC";
    // 19 characters pasted, only the first 15 kept.
    QTest::newRow("señal cortada a 15") << "Form1" << "Corresponsal" << "ce3abcdefghijklmnop" << "CE3ABCDEFGHIJKL";
    QTest::newRow("señal con NUL") << "Form1" << "Corresponsal" << QStringLiteral("LU1") + QChar(0) + QStringLiteral("AB")
                                   << "";
    // Characters the date box refuses are dropped, not replaced: 12-03-2024 becomes 12032024.
    QTest::newRow("fecha con guiones") << "Form1" << "Fecha" << "12-03-2024" << "12032024";
    QTest::newRow("fecha") << "Form1" << "Fecha" << "12/03/2024 " << "12/03/2024";
    QTest::newRow("hora con punto") << "Form1" << "Hora" << "9.05" << "905";
    QTest::newRow("hora") << "Form1" << "Hora" << "09:05\r\n" << "09:05";
    QTest::newRow("grilla") << "Form1" << "Text2" << "gf05te" << "GF05TE";
    // A letter where a digit belongs is dropped: GF0A keeps GF0.
    QTest::newRow("grilla letra en lugar de cifra") << "Form1" << "Text2" << "GF0A" << "GF0";
    QTest::newRow("grilla cifra primero") << "Form1" << "Text2" << "1gf" << "GF";
    QTest::newRow("kHz") << "Form1" << "Text1" << "1a5" << "15";
    QTest::newRow("editor señal") << "Form5" << "Text2" << "lu1abc/p x" << "LU1ABC/P";
    QTest::newRow("editor fecha") << "Form5" << "Text4" << "1-2-2024" << "122024";
    QTest::newRow("editor hora") << "Form5" << "Text5" << "23.59" << "2359";
    QTest::newRow("editor grilla") << "Form5" << "Text11" << "gf05tj" << "GF05TJ";
    QTest::newRow("editor grilla propia mal") << "Form5" << "Text10" << "g1f" << "GF";
}

// Ctrl+V types the clipboard through the box's filter, as typing would.
void PruebaVentana::pegar()
{
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, pegado);
    QFETCH(QString, esperado);
    // The fetched string ventana hides the helper of the same name, so the next line reaches it as
    // ::ventana.
    EntornoPrueba e;
    ::ventana(false);
    QWidget *v = ventana == QLatin1String("Form1") ? static_cast<QWidget *>(form1()) : static_cast<QWidget *>(form5());
    auto *c = v->findChild<QLineEdit *>(caja);
    QVERIFY(c);
    c->clear();
    QApplication::clipboard()->setText(pegado);
    // \x16 is the ASCII character Ctrl+V produces. The event goes straight to the box, so no focus
    // and no shown window are needed.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(c, &press);
    QCOMPARE(c->text(), esperado);
}

void PruebaVentana::pegarDesdeElMenu_data()
{
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("esperado");
    // Refusal texts come from PegadoRechazado, so they match the program's own wording.
    QTest::addColumn<QString>("mensaje");  // the refusal; empty when none
    QTest::newRow("señal y reporte") << "lu1abc 59 ñ" << "LU1ABC" << "";
    // Zero-width characters from chat text are dropped, and the call still reads LU1ABC.
    QTest::newRow("señal de un chat") << QStringLiteral("\u200Blu1\u200Cabc\u200B 59") << "LU1ABC" << "";
    QTest::newRow("línea del cluster") << "DX de CE3ABC:  14025.0  LU7ABD  CW 599" << ""
                                       << PegadoRechazado(QStringLiteral("DX"));
    // The message shows the control character replaced by U+FFFD and names its code point.
    QTest::newRow("con control") << QStringLiteral("lu1\u0090abc") << ""
                                 << PegadoRechazado(QStringLiteral("lu1\uFFFDabc"), QStringLiteral("carácter de control (U+0090)"));
}

// The box's own menu pastes as Ctrl+V does.
void PruebaVentana::pegarDesdeElMenu()
{
    QFETCH(QString, pegado);
    QFETCH(QString, esperado);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form1 *f = ventana(true);
    QVERIFY(f);
    QApplication::clipboard()->setText(pegado);
    f->Corresponsal->clear();
    // Opens the box's own context menu at (5, 5), in local and global coordinates.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), f->Corresponsal->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(f->Corresponsal, &menu);
    QMenu *m = nullptr;
    // The menu opens as a popup; QTRY waits until it is the active popup.
    QTRY_VERIFY((m = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
    QAction *pegar = nullptr;
    for (QAction *a : m->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste"))
            pegar = a;
    QVERIFY(pegar);
    pegar->trigger();
    m->close();
    QCOMPARE(f->Corresponsal->text(), esperado);
    // An empty mensaje means no message must have been shown at all.
    QCOMPARE(e.guion.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
}

// QTEST_MAIN builds the application object and runs every slot in declaration order.
QTEST_MAIN(PruebaVentana)
#include "test_ventana.moc"
