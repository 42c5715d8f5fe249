#include "support/entorno.h"
#include "support/ventana_principal.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/reloj.h"
#include "store/escrituras.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QMessageBox>
#include <QTimeZone>
#include <QtTest>

static Form1 *Ventana(bool mostrar, const QDateTime &local = QDateTime(QDate(2024, 7, 14), QTime(14, 30)))
{
    return VentanaPrincipal(mostrar, QStringLiteral("Prueba"), local);
}

// Types text into a box as key presses (so that the box's key filter sees
// them); "\b" is Backspace.
// Message boxes that take the keys as the operator's do: while one is up the
// window is not active, so what the code does with the focus meanwhile shows
// only when the window gets the keys back, after the code has gone on. Each
// text is recorded in the script.
static void CajasQueSeAbren(EntornoPrueba &e)
{
    FijaContestador([&e](const PeticionMensaje &p, QString *) {
        e.guion.mostrados << p;
        QPointer<QWidget> activa = QApplication::activeWindow();
        QApplication::setActiveWindow(nullptr);
        QTimer::singleShot(0, [activa] {
            if (activa)
                QApplication::setActiveWindow(activa);
        });
        return int(RespOk);
    });
}

static void Teclea(QLineEdit *caja, const QString &texto)
{
    for (QChar c : texto) {
        if (c == QLatin1Char('\b')) {
            QTest::keyClick(caja, Qt::Key_Backspace);
            continue;
        }
        const int tecla = c.isLetter() && c.unicode() < 128 ? c.toUpper().unicode() : c.unicode();
        QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(caja, &press);
        QApplication::sendEvent(caja, &release);
    }
}

class PruebaEntrada : public QObject {
    Q_OBJECT
private slots:
    void filtrosDeTeclas_data();
    void filtrosDeTeclas();
    void senalMuestraPaisYHabilitaBotones();
    void controlesAlSalir_data();
    void controlesAlSalir();
    void senalCompletaGrillaDeQSOAnterior();
    void modoFijaReportesIniciales();
    void khzCompletaCerosYPasaAObservaciones();
    void terceraCifraDeKhzPasaAObservaciones();
    void horaManualYCambioLUUTC();
    void dosCajasRechazadasNoRebotan();
    void otraVentanaActivaNoEsSalida();
    void focoMarcaCampoYSeleccion();
    void elegirDeNuevoPasaALaSenal_data();
    void elegirDeNuevoPasaALaSenal();
    void fueraDeBandaDevuelveElFocoAlKhz_data();
    void fueraDeBandaDevuelveElFocoAlKhz();
    void grillaEnteraEnCadaCambio_data();
    void grillaEnteraEnCadaCambio();
    void mhzTecleadoEligeElValorIgual_data();
    void mhzTecleadoEligeElValorIgual();
    void mhzTecleadoNoDejaLaEntradaQueEmpiezaAsi_data();
    void mhzTecleadoNoDejaLaEntradaQueEmpiezaAsi();
    void pegarEnLaSenalTomaLaPrimeraPalabra_data();
    void pegarEnLaSenalTomaLaPrimeraPalabra();
};

void PruebaEntrada::filtrosDeTeclas_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("señal en mayúsculas") << "Corresponsal" << "lu1abc/p" << "LU1ABC/P";
    QTest::newRow("señal sin Ñ, guión ni blanco") << "Corresponsal" << "lu-1 ñz" << "LU1Z";
    QTest::newRow("señal con comodín y borrado") << "Corresponsal" << "lu?x\b1" << "LU?1";
    QTest::newRow("grilla") << "Text2" << "gf05te" << "GF05TE";
    QTest::newRow("grilla sin barra") << "Text2" << "g/f" << "GF";
    QTest::newRow("fecha") << "Fecha" << "12/03-2024a" << "12/032024";
    QTest::newRow("hora") << "Hora" << "12:3a0" << "12:30";
    QTest::newRow("hora sin punto") << "Hora" << "12.3" << "123";
    QTest::newRow("kHz solo cifras") << "Text1" << "1a2" << "12";
    QTest::newRow("SOTA en mayúsculas") << "SOTA" << "lu/ba-001" << "LU/BA-001";
    QTest::newRow("MY SOTA en mayúsculas") << "MYSOTA" << "ce/ñu-1" << "CE/ÑU-1";
    QTest::newRow("reporte tal cual") << "RSE" << "5x" << "5x";
    QTest::newRow("observaciones tal cual") << "Obs" << "Hola ñ" << "Hola ñ";
}

void PruebaEntrada::filtrosDeTeclas()
{
    QFETCH(QString, caja);
    QFETCH(QString, tecleado);
    QFETCH(QString, esperado);
    EntornoPrueba e;
    Form1 *f = Ventana(false);
    auto *t = f->findChild<QLineEdit *>(caja);
    QVERIFY(t);
    t->setEnabled(true);
    t->clear();
    Teclea(t, tecleado);
    QCOMPARE(t->text(), esperado);
}

void PruebaEntrada::senalMuestraPaisYHabilitaBotones()
{
    EntornoPrueba e;
    QFile::copy(DatosEntregados(QStringLiteral("dxcc.txt")), e.ruta(QStringLiteral("dxcc.txt")));
    Form1 *f = Ventana(false);
    Teclea(f->Corresponsal, QStringLiteral("ea"));
    QVERIFY(f->Command7->isEnabled() && f->Command13->isEnabled() && f->Command14->isEnabled());
    QCOMPARE(f->Label18->text(), QString());
    Teclea(f->Corresponsal, QStringLiteral("1"));
    QCOMPARE(f->Label18->text(), QString::fromUtf8("España"));
    Teclea(f->Corresponsal, QStringLiteral("\b"));
    QCOMPARE(f->Label18->text(), QString::fromUtf8("España"));
    f->Corresponsal->clear();
    QCOMPARE(f->Label18->text(), QString());
    QVERIFY(!f->Command7->isEnabled() && !f->Command13->isEnabled() && !f->Command14->isEnabled());
    // A call no prefix names is taken as Argentine.
    f->Corresponsal->setText(QStringLiteral("QQ1"));
    QCOMPARE(f->Label18->text(), QStringLiteral("Argentina"));
}

void PruebaEntrada::controlesAlSalir_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");
    const QString fmtFecha = QStringLiteral(" no es válida!\n\nFormato: dd/mm/aaaa");
    QTest::newRow("señal vacía") << "Corresponsal" << "SSB" << "" << true << "" << "";
    QTest::newRow("señal sin letras") << "Corresponsal" << "SSB" << "1234" << false << "1234"
                                      << "1234 NO Parece ser una Señal distintiva Válida!";
    QTest::newRow("señal sin cifras") << "Corresponsal" << "SSB" << "ABC" << false << "ABC"
                                      << "ABC NO Parece ser una Señal distintiva Válida!";
    QTest::newRow("señal válida") << "Corresponsal" << "SSB" << "LU1AA" << true << "LU1AA" << "";
    QTest::newRow("año 00") << "Fecha" << "SSB" << "12/03/00" << true << "12/03/2000" << "";
    QTest::newRow("sin año") << "Fecha" << "SSB" << "12/03/" << true << "12/03/2000" << "";
    QTest::newRow("31 de febrero") << "Fecha" << "SSB" << "31/02/2024" << false << "31/02/2024"
                                   << QStringLiteral("la Fecha 31/02/2024") + fmtFecha;
    QTest::newRow("fecha vacía") << "Fecha" << "SSB" << "" << false << "" << QStringLiteral("la Fecha ") + fmtFecha;
    QTest::newRow("guiones") << "Fecha" << "SSB" << "01-02-2024" << false << "01/02/2024"
                             << QStringLiteral("la Fecha 01/02/2024") + fmtFecha;
    QTest::newRow("hora corta") << "Hora" << "SSB" << "9:5" << true << "09:05" << "";
    QTest::newRow("hora 24") << "Hora" << "SSB" << "24:00" << false << "24:00"
                             << "la Hora 24:00 no es válida!\n\nFormato: hh:mm";
    QTest::newRow("minuto 60") << "Hora" << "SSB" << "12:60" << false << "12:60"
                               << "la Hora 12:60 no es válida!\n\nFormato: hh:mm";
    QTest::newRow("reporte SSB") << "RSE" << "SSB" << "57" << true << "57" << "";
    QTest::newRow("reporte SSB rechazado") << "RSR" << "SSB" << "69" << false << "59" << "el Reporte 69 no es válido!";
    // A refused CW report becomes the CW report, which the check accepts.
    QTest::newRow("reporte CW corto") << "RSE" << "CW" << "59" << false << "599" << "el Reporte 59 no es válido!";
    QTest::newRow("grilla de 3") << "Text2" << "SSB" << "GF0" << false << "GF0" << "Grilla incorrecta!";
    QTest::newRow("grilla de 4") << "Text2" << "SSB" << "GF05" << true << "GF05" << "";
    QTest::newRow("grilla vacía") << "Text2" << "SSB" << "" << true << "" << "";
    QTest::newRow("kHz de una cifra") << "Text1" << "SSB" << "1" << true << "100" << "";
    QTest::newRow("kHz vacío") << "Text1" << "SSB" << "" << true << "000" << "";
}

void PruebaEntrada::controlesAlSalir()
{
    QFETCH(QString, caja);
    QFETCH(QString, modo);
    QFETCH(QString, texto);
    QFETCH(bool, acepta);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form1 *f = Ventana(false);
    f->mhz->selecciona(QStringLiteral("7"));
    f->Combo1->selecciona(modo);
    auto *t = f->findChild<QLineEdit *>(caja);
    t->setText(texto);
    e.guion.limpia();
    const QMap<QString, std::function<bool()>> salidas = {
        {QStringLiteral("Corresponsal"), [f] { return f->Corresponsal_LostFocus(); }},
        {QStringLiteral("Fecha"), [f] { return f->Fecha_LostFocus(); }},
        {QStringLiteral("Hora"), [f] { return f->Hora_LostFocus(); }},
        {QStringLiteral("RSE"), [f] { return f->RSE_LostFocus(); }},
        {QStringLiteral("RSR"), [f] { return f->RSR_LostFocus(); }},
        {QStringLiteral("Text1"), [f] { return f->Text1_LostFocus(); }},
        {QStringLiteral("Text2"), [f] { return f->Text2_LostFocus(); }}};
    QCOMPARE(salidas.value(caja)(), acepta);
    QCOMPARE(t->text(), queda);
    if (mensaje.isEmpty()) {
        QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    } else {
        QCOMPARE(e.guion.textos(), QStringList{mensaje});
        QCOMPARE(e.guion.mostrados.first().icono, Icono::Exclamacion);
    }
}

void PruebaEntrada::senalCompletaGrillaDeQSOAnterior()
{
    EntornoPrueba e;
    Form1 *f = Ventana(false);
    QVERIFY(AgregaQSO(QStringLiteral("LU5XYZ"), QStringLiteral("40m"), QStringLiteral("SSB"), QStringLiteral("59"),
                      QStringLiteral("59"), QStringLiteral("01/01/2024"), QStringLiteral("10:00:00"),
                      QStringLiteral("LU1AAA"), QString(), QString(), QStringLiteral("7.100"), QString(),
                      QStringLiteral("GF05TE"), QString(), QString(), QString(), QString(), QString()));
    f->Corresponsal->setText(QStringLiteral("LU5XYZ"));
    QVERIFY(f->Corresponsal_LostFocus());
    QCOMPARE(f->Text2->text(), QStringLiteral("GF05TE"));
    // A locator already typed stays; a call with "/" never takes one.
    f->Text2->setText(QStringLiteral("FF78"));
    QVERIFY(f->Corresponsal_LostFocus());
    QCOMPARE(f->Text2->text(), QStringLiteral("FF78"));
    f->Text2->clear();
    f->Corresponsal->setText(QStringLiteral("LU5XYZ/P"));
    QVERIFY(f->Corresponsal_LostFocus());
    QCOMPARE(f->Text2->text(), QString());
}

void PruebaEntrada::modoFijaReportesIniciales()
{
    EntornoPrueba e;
    Form1 *f = Ventana(false);
    f->RSE->setText(QStringLiteral("57"));
    QVERIFY(f->Combo1->selecciona(QStringLiteral("CW")));
    QCOMPARE(f->RSE->text(), QStringLiteral("599"));
    QCOMPARE(f->RSR->text(), QStringLiteral("599"));
    QVERIFY(f->Combo1->selecciona(QStringLiteral("FM")));
    QCOMPARE(f->RSE->text(), QStringLiteral("59"));
    QCOMPARE(f->RSR->text(), QStringLiteral("59"));
    QCOMPARE(Form1::ReporteInicialPorModo(QStringLiteral("Sat CW")), QStringLiteral("599"));
    QCOMPARE(Form1::ReporteInicialPorModo(QStringLiteral("cw")), QStringLiteral("59"));
}

void PruebaEntrada::khzCompletaCerosYPasaAObservaciones()
{
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    QVERIFY(f->mhz->selecciona(QStringLiteral("7")));
    f->Text1->setFocus();
    QTRY_VERIFY(f->Text1->hasFocus());
    f->Text1->setText(QStringLiteral("1"));
    // Leaving fills the zeros; the focus goes where the operator sent it, not
    // on to the remarks as the third typed figure does.
    f->Corresponsal->setFocus();
    QCOMPARE(f->Text1->text(), QStringLiteral("100"));
    QCOMPARE(f->Label7->text(), QStringLiteral("40m"));
    QVERIFY(f->Corresponsal->hasFocus());
    QCOMPARE(CampoConFoco, 1);
    // With an empty kHz box another MHz value changes nothing.
    f->Text1->blockSignals(true);
    f->Text1->clear();
    f->Text1->blockSignals(false);
    QVERIFY(f->mhz->selecciona(QStringLiteral("14")));
    QCOMPARE(f->Label7->text(), QStringLiteral("40m"));
    QVERIFY(f->Corresponsal->hasFocus());
}

void PruebaEntrada::terceraCifraDeKhzPasaAObservaciones()
{
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    QVERIFY(f->mhz->selecciona(QStringLiteral("7")));
    f->Text1->setFocus();
    QTRY_VERIFY(f->Text1->hasFocus());
    f->Text1->clear();
    QTest::keyClicks(f->Text1, QStringLiteral("12"));
    QVERIFY(f->Text1->hasFocus());
    QTest::keyClicks(f->Text1, QStringLiteral("5"));
    QCOMPARE(f->Text1->text(), QStringLiteral("125"));
    QVERIFY(f->Obs->hasFocus());
}

void PruebaEntrada::horaManualYCambioLUUTC()
{
    EntornoPrueba e;
    Form1 *f = Ventana(false, QDateTime(QDate(2024, 12, 31), QTime(22, 30)));
    QVERIFY(!f->Fecha->isEnabled());
    QCOMPARE(f->Fecha->text(), QStringLiteral("01/01/2025"));  // the clock shows UTC
    QCOMPARE(f->Hora->text(), QStringLiteral("01:30"));
    f->Check1->setChecked(true);
    QVERIFY(!f->Label11->isHidden());
    QCOMPARE(f->Label11->text(), QStringLiteral("LU"));
    QCOMPARE(f->Fecha->text(), QStringLiteral("31/12/2024"));
    QCOMPARE(f->Hora->text(), QStringLiteral("22:30"));
    QVERIFY(f->Fecha->isEnabled() && f->Hora->isEnabled());
    QVERIFY(f->Timer3->isActive());
    QVERIFY(e.existe(QStringLiteral("mem.ini")));  // the ready program remembers the choice
    f->Label11_Click();
    QCOMPARE(f->Label11->text(), QStringLiteral("UTC"));
    QCOMPARE(f->Fecha->text(), QStringLiteral("01/01/2025"));
    QCOMPARE(f->Hora->text(), QStringLiteral("01:30"));
    f->Timer1_Timer();  // manual time: the clock leaves the texts alone
    QCOMPARE(f->Hora->text(), QStringLiteral("01:30"));
    f->Label11_Click();
    QCOMPARE(f->Label11->text(), QStringLiteral("LU"));
    QCOMPARE(f->Hora->text(), QStringLiteral("22:30"));
    f->Check1->setChecked(false);
    QVERIFY(f->Label11->isHidden());
    QVERIFY(!f->Timer3->isActive());
    FijaRelojPrueba(QDateTime(QDate(2024, 12, 31), QTime(22, 31), QTimeZone(QByteArrayLiteral("America/Argentina/Buenos_Aires"))));
    f->Timer1_Timer();
    QCOMPARE(f->Hora->text(), QStringLiteral("01:31"));
    QVERIFY(!f->Hora->isEnabled());
}

void PruebaEntrada::dosCajasRechazadasNoRebotan()
{
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    f->Check1->setChecked(true);
    f->Fecha->setText(QStringLiteral("31/02/2024"));
    f->Hora->setText(QStringLiteral("77:77"));
    f->Fecha->setFocus();
    QTRY_VERIFY(f->Fecha->hasFocus());
    e.guion.limpia();
    f->Hora->setFocus();
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("la Fecha 31/02/2024 no es válida!\n\nFormato: dd/mm/aaaa")});
    QVERIFY(f->Fecha->hasFocus());
    QCOMPARE(CampoConFoco, 2);
    // The operator corrects the date; the time's own check then speaks once.
    f->Fecha->setText(QStringLiteral("28/02/2024"));
    f->Hora->setFocus();
    QVERIFY(f->Hora->hasFocus());
    e.guion.limpia();
    f->Fecha->setFocus();
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("la Hora 77:77 no es válida!\n\nFormato: hh:mm")});
    QVERIFY(f->Hora->hasFocus());
}

// Another window taking the activation (a message box, a dialog) is no
// leaving; a move made while the window was inactive still runs the check.
void PruebaEntrada::otraVentanaActivaNoEsSalida()
{
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    f->Check1->setChecked(true);
    f->Fecha->setText(QStringLiteral("31/02/2024"));
    f->Fecha->setFocus();
    QTRY_VERIFY(f->Fecha->hasFocus());
    e.guion.limpia();
    QWidget otra;
    otra.show();
    QApplication::setActiveWindow(&otra);
    QCOMPARE(QApplication::activeWindow(), &otra);
    QApplication::setActiveWindow(f);
    QCOMPARE(QApplication::activeWindow(), f);
    QVERIFY(f->Fecha->hasFocus());
    QVERIFY(e.guion.mostrados.isEmpty());
    QApplication::setActiveWindow(&otra);
    QCOMPARE(QApplication::activeWindow(), &otra);
    QVERIFY(e.guion.mostrados.isEmpty());
    f->RSR->setFocus();  // the window is inactive: no focus event yet
    QApplication::setActiveWindow(f);
    QCOMPARE(QApplication::activeWindow(), f);
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("la Fecha 31/02/2024 no es válida!\n\nFormato: dd/mm/aaaa")});
    QVERIFY(f->Fecha->hasFocus());
    QCOMPARE(CampoConFoco, 2);
}

void PruebaEntrada::focoMarcaCampoYSeleccion()
{
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    f->Check1->setChecked(true);
    f->Fecha->setFocus();
    QTRY_VERIFY(f->Fecha->hasFocus());
    QCOMPARE(CampoConFoco, 2);
    QCOMPARE(f->Fecha->selectedText(), QStringLiteral("14"));
    QCOMPARE(ColorFondo(f->Fecha), QColor(192, 192, 255));
    f->Hora->setFocus();
    QCOMPARE(CampoConFoco, 3);
    QCOMPARE(f->Hora->selectedText(), QStringLiteral("30"));
    QCOMPARE(ColorFondo(f->Fecha), QColor(Qt::white));
    f->RSR->setFocus();
    QCOMPARE(CampoConFoco, 5);
    QCOMPARE(f->RSR->selectedText(), QStringLiteral("59"));
    // A control without a code leaves the code as it was.
    f->ListView2->setFocus();
    QCOMPARE(CampoConFoco, 5);
    QCOMPARE(ColorFondo(f->RSR), QColor(Qt::white));
}

void PruebaEntrada::elegirDeNuevoPasaALaSenal_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("elegido");
    QTest::addColumn<QString>("senal");
    // Letters that the list's keyboard search would take for an entry.
    QTest::newRow("modo SSB otra vez") << "Combo1" << "SSB" << "ce3abc";
    QTest::newRow("modo CW otra vez") << "Combo1" << "CW" << "ec1xyz";
    QTest::newRow("MHz 7 otra vez") << "mhz" << "7" << "4x1ab";
    QTest::newRow("MHz 14 otra vez") << "mhz" << "14" << "1s0a";
}

// Picking the entry the list already shows is a pick like any other: the
// focus goes to the call box, so the call typed next lands there.
void PruebaEntrada::elegirDeNuevoPasaALaSenal()
{
    QFETCH(QString, lista);
    QFETCH(QString, elegido);
    QFETCH(QString, senal);
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    f->Text1->setText(QStringLiteral("100"));
    auto *l = f->findChild<ListaDesplegable *>(lista);
    QVERIFY(l);
    QVERIFY(l->selecciona(elegido));
    const QString rse = f->RSE->text();
    f->Obs->setFocus();
    QCoreApplication::processEvents();  // the window's events run between the operator's actions
    // The operator clicks the list open and takes the entry already shown.
    QTest::mouseClick(l, Qt::LeftButton);
    QTRY_VERIFY(l->view()->isVisible());
    QCOMPARE(l->view()->currentIndex().row(), l->currentIndex());
    QTest::keyClick(l->view(), Qt::Key_Return);
    QTRY_VERIFY(!l->view()->isVisible());
    QVERIFY(f->Corresponsal->hasFocus());
    QWidget *foco = QApplication::focusWidget();
    for (QChar c : senal)
        QTest::keyClick(foco, c.toLatin1());
    QCOMPARE(f->Corresponsal->text(), senal.toUpper());
    QCOMPARE(l->texto(), elegido);
    QCOMPARE(f->RSE->text(), rse);
}

void PruebaEntrada::fueraDeBandaDevuelveElFocoAlKhz_data()
{
    QTest::addColumn<QString>("como");  // how the kHz are given
    QTest::newRow("tercera cifra") << "cifras";
    QTest::newRow("MHz elegido") << "mhz";
}

// After "Fuera de banda!" the focus is back in the kHz box: what the operator
// types next corrects the kHz and never becomes a call.
void PruebaEntrada::fueraDeBandaDevuelveElFocoAlKhz()
{
    QFETCH(QString, como);
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    f->Text1->setText(QStringLiteral("650"));
    QVERIFY(f->mhz->selecciona(QStringLiteral("3")));
    CajasQueSeAbren(e);
    f->Corresponsal->setFocus();
    QTRY_VERIFY(f->Corresponsal->hasFocus());
    if (como == QLatin1String("mhz")) {
        QVERIFY(f->mhz->selecciona(QStringLiteral("7")));
        f->Text1->setText(QStringLiteral("030"));
        f->Corresponsal->setFocus();
        QVERIFY(f->mhz->selecciona(QStringLiteral("3")));
    } else {
        f->Text1->setFocus();
        QTRY_VERIFY(f->Text1->hasFocus());
        QTest::keyClicks(f->Text1, QStringLiteral("030"));
    }
    QTRY_VERIFY(f->isActiveWindow());
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("3.030 KHz\n\nFuera de banda!")});
    QTRY_VERIFY(f->Text1->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("650"));
    QCOMPARE(f->Text1->text(), QStringLiteral("650"));
    QCOMPARE(f->Corresponsal->text(), QString());
}

void PruebaEntrada::grillaEnteraEnCadaCambio_data()
{
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("como");  // "metodo": one input-method commit; "inicio": Home, then keys; "codigo": set by code
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::newRow("commit de seis letras") << "" << "metodo" << "ZZZZZZ" << "ZZ";
    QTest::newRow("commit letra y cifra tras dos letras") << "AA" << "metodo" << "A1" << "AA";
    QTest::newRow("commit que completa") << "GF" << "metodo" << "05tj" << "GF05TJ";
    QTest::newRow("commit que se pasa en la última") << "GF0" << "metodo" << "5T1" << "GF05T";
    QTest::newRow("commit de acentos y ñ") << "GF05" << "metodo" << "ÁÑ" << "GF05";
    QTest::newRow("Inicio y una cifra") << "GF05" << "inicio" << "1" << "GF05";
    QTest::newRow("Inicio y una letra") << "GF05" << "inicio" << "X" << "GF05";
    QTest::newRow("Inicio en grilla entera") << "FF78AB" << "inicio" << "9" << "FF78AB";
    QTest::newRow("cifra en segundo lugar") << "G" << "tecla" << "1" << "G";
    QTest::newRow("letra en cuarto lugar") << "GF0" << "tecla" << "T" << "GF0";
    QTest::newRow("por código en minúsculas") << "" << "codigo" << "gf05tj" << "GF05TJ";
    QTest::newRow("por código con forma rota") << "" << "codigo" << "GF0T5" << "GF0";
}

// The locator box holds only a start of letter, letter, digit, digit, letter,
// letter, whatever way its text changed.
void PruebaEntrada::grillaEnteraEnCadaCambio()
{
    QFETCH(QString, inicial);
    QFETCH(QString, como);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    f->Text2->setFocus();
    QTRY_VERIFY(f->Text2->hasFocus());
    f->Text2->setText(inicial);
    f->Text2->end(false);
    if (como == QLatin1String("metodo")) {
        ConfirmaMetodoDeEntrada(f->Text2, texto);
    } else if (como == QLatin1String("codigo")) {
        f->Text2->setText(texto);
    } else {
        if (como == QLatin1String("inicio"))
            QTest::keyClick(f->Text2, Qt::Key_Home);
        Teclea(f->Text2, texto);
    }
    QCOMPARE(f->Text2->text(), queda);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
}

void PruebaEntrada::mhzTecleadoEligeElValorIgual_data()
{
    QTest::addColumn<QString>("mhz");
    for (const char *v : {"1",   "3",   "5",   "7",   "10",  "14",  "18",  "21",  "24",  "28",  "29",  "50",
                          "51",  "52",  "53",  "54",  "144", "145", "146", "147", "430", "431", "432", "433",
                          "434", "435", "436", "437", "438", "439", "220", "221", "222", "223", "224"})
        QTest::newRow(v) << QString::fromLatin1(v);
}

// The operator opens the MHz list and types the figure without looking: the
// entry equal to it is picked, whichever was shown ("14" over 146 is 14 MHz,
// never 147).
void PruebaEntrada::mhzTecleadoEligeElValorIgual()
{
    QFETCH(QString, mhz);
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    f->Text1->clear();  // no band check: only the pick is looked at
    const int n = f->mhz->count();
    const int indice = f->mhz->findText(mhz);
    QVERIFY(indice >= 0);
    for (const QString &desde : {QStringLiteral("146"), mhz, f->mhz->itemText((indice + 1) % n)}) {
        QVERIFY(f->mhz->selecciona(desde));
        f->Obs->setFocus();
        QCoreApplication::processEvents();
        QTest::mouseClick(f->mhz, Qt::LeftButton);
        QTRY_VERIFY(f->mhz->view()->isVisible());
        QTest::keyClicks(f->mhz->view(), mhz);
        QTest::keyClick(f->mhz->view(), Qt::Key_Return);
        QTRY_VERIFY(!f->mhz->view()->isVisible());
        QVERIFY2(f->mhz->texto() == mhz, qPrintable(desde + QStringLiteral(": ") + f->mhz->texto()));
    }
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
}

void PruebaEntrada::mhzTecleadoNoDejaLaEntradaQueEmpiezaAsi_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("queda");
    QTest::newRow("220, 22") << "220" << "22" << "220";
    QTest::newRow("220, 2") << "220" << "2" << "220";
    QTest::newRow("430, 43") << "430" << "43" << "430";
    QTest::newRow("438, 43") << "438" << "43" << "438";
    QTest::newRow("436, 4") << "436" << "4" << "436";
    QTest::newRow("223, 22") << "223" << "22" << "223";
    QTest::newRow("147, 14") << "147" << "14" << "14";  // an equal entry still wins
    // Not on a matching entry: the next one that begins with it.
    QTest::newRow("146, 22") << "146" << "22" << "220";
    // From an entry below 21: a figure typed twice is one text, no step to
    // the next entry that begins with the figure.
    QTest::newRow("3, 22") << "3" << "22" << "220";
    QTest::newRow("3, 14") << "3" << "14" << "14";
    QTest::newRow("3, 222") << "3" << "222" << "222";
    QTest::newRow("220, 43") << "220" << "43" << "430";
    QTest::newRow("54, 5") << "54" << "5" << "5";
}

// The figure typed while the list shows an entry that begins with it leaves
// the list on that entry, key after key: 220 with "22" typed is 220, never 222.
void PruebaEntrada::mhzTecleadoNoDejaLaEntradaQueEmpiezaAsi()
{
    QFETCH(QString, desde);
    QFETCH(QString, tecleado);
    QFETCH(QString, queda);
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    f->Text1->clear();  // no band check: only the pick is looked at
    QVERIFY(f->mhz->selecciona(desde));
    f->Obs->setFocus();
    QCoreApplication::processEvents();
    QTest::mouseClick(f->mhz, Qt::LeftButton);
    QTRY_VERIFY(f->mhz->view()->isVisible());
    QString hasta;
    for (QChar c : tecleado) {
        hasta += c;
        QTest::keyClick(f->mhz->view(), c.toLatin1());
        const QString marcada = f->mhz->view()->currentIndex().data().toString();
        // Each key on the way leaves the mark on an entry that begins with what was typed.
        QVERIFY2(marcada.startsWith(hasta), qPrintable(hasta + QStringLiteral(": ") + marcada));
    }
    QTest::keyClick(f->mhz->view(), Qt::Key_Return);
    QTRY_VERIFY(!f->mhz->view()->isVisible());
    QCOMPARE(f->mhz->texto(), queda);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
}

void PruebaEntrada::pegarEnLaSenalTomaLaPrimeraPalabra_data()
{
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");  // the refusal; empty when none
    const auto con = [](const char *c) { return QStringLiteral("carácter \"%1\"").arg(QString::fromUtf8(c)); };
    const QString marca(QChar::ReplacementCharacter);  // where a message quotes what cannot be seen
    // From a spreadsheet, a spot line, a chat.
    QTest::newRow("celda y reporte") << "" << "lu6abc\t59" << "LU6ABC" << "";
    QTest::newRow("señal y reporte") << "" << "lu8abc 59" << "LU8ABC" << "";
    QTest::newRow("con salto de línea") << "" << "lu1aa\n" << "LU1AA" << "";
    QTest::newRow("dos líneas") << "" << "lu1aa\r\nlu2bb" << "LU1AA" << "";
    QTest::newRow("blancos delante") << "" << "  ea8/lu1abc/p 599 tu" << "EA8/LU1ABC/P" << "";
    QTest::newRow("blanco duro de planilla") << "" << QStringLiteral("lu9abc\u00A059") << "LU9ABC" << "";
    QTest::newRow("tras lo tecleado") << "LU" << "4abc 59" << "LU4ABC" << "";
    QTest::newRow("sólo blancos") << "LU" << " \t\n" << "LU" << "";
    QTest::newRow("comodín de la búsqueda") << "" << "lu?abc" << "LU?ABC" << "";
    QTest::newRow("eñe") << "" << QStringLiteral("ñu5abc") << "" << PegadoRechazado(QStringLiteral("ñu5abc"), con("ñ"));
    QTest::newRow("eñe y reporte") << "" << QStringLiteral("ñu5abc 59") << ""
                                   << PegadoRechazado(QStringLiteral("ñu5abc"), con("ñ"));
    QTest::newRow("guión") << "" << "lu5-abc" << "" << PegadoRechazado(QStringLiteral("lu5-abc"), con("-"));
    QTest::newRow("emoji") << "" << QString::fromUtf8("lu\U0001F600" "1x") << ""
                           << PegadoRechazado(QString::fromUtf8("lu\U0001F600" "1x"), con("\U0001F600"));
    QTest::newRow("rechazada tras lo tecleado") << "LU" << QStringLiteral("5ñ") << "LU"
                                                << PegadoRechazado(QStringLiteral("5ñ"), con("ñ"));
    // What a page or a chat hides in a call is left out.
    QTest::newRow("espacio de ancho cero") << "" << QStringLiteral("lu1\u200Babc 59") << "LU1ABC" << "";
    QTest::newRow("unión de palabras") << "" << QStringLiteral("\u2060lu2abc\u2060") << "LU2ABC" << "";
    QTest::newRow("marca de orden de bytes") << "" << QStringLiteral("\uFEFFlu3abc") << "LU3ABC" << "";
    QTest::newRow("no unión y unión") << "" << QStringLiteral("lu4\u200Cab\u200Dc") << "LU4ABC" << "";
    QTest::newRow("guion suave") << "" << QStringLiteral("ea8\u00AD/lu1abc") << "EA8/LU1ABC" << "";
    QTest::newRow("marcas de dirección") << "" << QStringLiteral("\u200Flu5abc\u200E 59") << "LU5ABC" << "";
    QTest::newRow("aislamiento de dirección") << "" << QStringLiteral("\u2067lu6abc\u2069") << "LU6ABC" << "";
    QTest::newRow("incrustación de dirección") << "" << QStringLiteral("\u202Blu7abc\u202C") << "LU7ABC" << "";
    QTest::newRow("tras lo tecleado, con invisible") << "LU" << QStringLiteral("\u200B8abc") << "LU8ABC" << "";
    QTest::newRow("sólo invisibles") << "LU" << QStringLiteral("\u200B\u2060") << "LU" << "";
    // A character that cannot be seen and no call has is named, not shown.
    QTest::newRow("carácter de control") << "" << QStringLiteral("lu1\u0007abc") << ""
                                         << PegadoRechazado("lu1" + marca + "abc", "carácter de control (U+0007)");
    QTest::newRow("relleno invisible") << "" << QStringLiteral("lu1\u3164abc") << ""
                                       << PegadoRechazado("lu1" + marca + "abc", "carácter invisible (U+3164)");
    QTest::newRow("acento aparte") << "" << QStringLiteral("lu\u03011abc") << ""
                                   << PegadoRechazado(QStringLiteral("lu\u03011abc"), "signo combinante (U+0301)");
    // A line whose first word is no call puts nothing in and says why; a
    // real call, or what completes the one typed, goes in.
    QTest::newRow("línea del cluster") << "" << "DX de CE3ABC:  14025.0  LU7ABD  CW 599" << ""
                                       << PegadoRechazado(QStringLiteral("DX"));
    // A frequency first is no call for its figures, whatever its "." (a
    // cluster window's line); a call with a "-" is refused for the "-".
    QTest::newRow("frecuencia del cluster") << "" << "14025.0  LU7ABD  CW 599 TNX" << ""
                                            << PegadoRechazado(QStringLiteral("14025.0"));
    QTest::newRow("frecuencia con coma") << "" << "7,074 lu1abc FT8" << "" << PegadoRechazado(QStringLiteral("7,074"));
    QTest::newRow("reporte primero") << "" << "599 lu1abc" << "" << PegadoRechazado(QStringLiteral("599"));
    QTest::newRow("sólo letras") << "" << "cq de lu1abc" << "" << PegadoRechazado(QStringLiteral("cq"));
    QTest::newRow("cluster tras lo tecleado") << "LU" << "DX de CE3ABC: 14025.0" << "LU"
                                              << PegadoRechazado(QStringLiteral("DX"));
    QTest::newRow("completa lo tecleado") << "LU1" << "dx" << "LU1DX" << "";
    QTest::newRow("señal corta") << "" << "k1a" << "K1A" << "";
    QTest::newRow("señal con prefijo y sufijo") << "" << "vp2e/w1aw/qrp" << "VP2E/W1AW/QRP" << "";
}

// A paste into the call box takes its first word only, leaving out what a
// page or a chat hides in it, and refuses one that holds a character no call
// has (dropping that character would join the rest into another call:
// LU8ABC59, U5ABC) or that is no call ("DX" of a spot line).
void PruebaEntrada::pegarEnLaSenalTomaLaPrimeraPalabra()
{
    QFETCH(QString, inicial);
    QFETCH(QString, pegado);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form1 *f = Ventana(true);
    QVERIFY(f);
    f->Corresponsal->setFocus();
    QTRY_VERIFY(f->Corresponsal->hasFocus());
    Teclea(f->Corresponsal, inicial);
    PegaConCtrlV(f->Corresponsal, pegado);
    QCOMPARE(f->Corresponsal->text(), queda);
    QCOMPARE(e.guion.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    if (!mensaje.isEmpty())
        QCOMPARE(e.guion.mostrados.first().icono, Icono::Exclamacion);
}

QTEST_MAIN(PruebaEntrada)
#include "test_entrada.moc"
