// The contest window: storing with Enter, serials per mode, the call field,
// the clock, the key map, the keying port and closing.
#include "concurso_prueba.h"

#include "contest/form20.h"
#include "contest/manipulador.h"
#include "platform/controles.h"
#include "store/escalado.h"
#include "support/audio.h"
#include "support/rotulos.h"
#include "platform/reloj.h"

#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QMenuBar>

using namespace prueba;

namespace {

void Tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : form4();
    QTest::keyClick(w, Qt::Key(tecla), mod);
}

void Escribe(QLineEdit *caja, const QString &texto)
{
    caja->setFocus();
    caja->clear();
    Teclea(caja, texto);
}

const QString kDispositivo = QStringLiteral("/dev/ttyS0");

// The voice call's settings: the file `wav`, push-to-talk on RTS of COM1
// (kDispositivo); the line's record starts empty.
Form2 *VozPorRtsDeCom1(const QString &wav)
{
    Form2 *a = form2();
    a->Label6->setText(wav);
    a->Puerto->vacia();
    a->Puerto->agrega(QStringLiteral("COM1"));
    a->Puerto->selecciona(QStringLiteral("COM1"));
    a->RTS->setChecked(true);
    Serie().limpia();
    return a;
}

} // namespace

class PruebaVentanaConcurso : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ReiniciaGlobalesConcurso();
        Serie() = RegistroSerie();
        Serie().existentes = {kDispositivo};
    }
    void enterGuardaArribaCuentaYAvanza();
    void concursoLargoListaCadaQSO();
    void enterConFaltantesNoGuarda_data();
    void enterConFaltantesNoGuarda();
    void enterConFallaDeEscrituraConservaCampos();
    void concursoFijoConservaSuIntercambio();
    void seriePorModo();
    void campoIndicativo();
    void indicativoLargoSeGuardaEntero_data();
    void indicativoLargoSeGuardaEntero();
    void filtrosDeTeclas_data();
    void filtrosDeTeclas();
    void pegarEnLaSenalTomaLaPrimeraPalabra_data();
    void pegarEnLaSenalTomaLaPrimeraPalabra();
    void relojYHoraManual();
    void teclasDeVelocidadYEsc();
    void paginasSoloCambianLaVelocidad();
    void ctrlWVaciaIndicativo();
    void cqDeVozConPTT();
    void cqDeVozConElReproductorReal();
    void panelesPorModo();
    void rotulosEnteros();
    void puertoDeManipulacion();
    void cerrarConIndicativoPregunta();
    void activacionConservaLoTecleado_data();
    void activacionConservaLoTecleado();
    void vueltaDelEditorDeMacros_data();
    void vueltaDelEditorDeMacros();
    void serieSigueDespuesDe999999();
    void columnasMuestranTodo_data();
    void columnasMuestranTodo();
    void listaUsadaDevuelveElTecleo_data();
    void listaUsadaDevuelveElTecleo();
};

void PruebaVentanaConcurso::enterGuardaArribaCuentaYAvanza()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "SSB", "40m", "LU5AAA", "20241231", "2300", "014");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    // The clock: local 20:59 at UTC-3 is 23:59 UTC, the last minute of the year.
    QCOMPARE(f->Fecha->text(), QStringLiteral("31/12/2024"));
    QCOMPARE(f->Hora->text(), QStringLiteral("23:59"));
    QCOMPARE(f->RSE->text(), QStringLiteral("15"));
    QCOMPARE(f->Combo2->texto(), QStringLiteral("40m"));
    Escribe(f->Corresponsal, QStringLiteral("lu7bbb"));
    Escribe(f->RSR, QStringLiteral("023"));
    Tecla(Qt::Key_Return);
    QVERIFY(e.guion.mostrados.isEmpty());
    QCOMPARE(Filas(QStringLiteral("WHERE [Modo]<>''")), 2);
    qint64 id = 0;
    {
    Base b;
    b.abre();
    Consulta q(b, QStringLiteral("SELECT * FROM Tabla2 ORDER BY [id] DESC LIMIT 1"));
    QVERIFY(q.siguiente());
    // The frequency is the band's: the hidden MHz and kHz boxes keep 3.650.
    const QStringList esperado{"SSB", "40m", "LU1AAA", "LU7BBB", "20241231", "2359", "15", "023", "C1", "7000", "C1",
                               "Incremental"};
    QStringList guardado;
    for (const char *c : {"Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Nombre Log",
                          "Frecuencia", "RnT", "Nombre_Sat"})
        guardado << q.campo(QString::fromLatin1(c));
    QCOMPARE(guardado, esperado);
    id = q.entero(QStringLiteral("id"));
    }
    QCOMPARE(Columna(id, QStringLiteral("Operador"), true), QStringLiteral("<null>"));
    QCOMPARE(Columna(id, QStringLiteral("Obs"), true), QStringLiteral("<null>"));
    // On top of the list, counted, the serial advanced, the entry cleared.
    QCOMPARE(Fila(f->ListView2, 0),
             (QStringList{"nombre1", QString::number(id), "40m", "SSB", "20241231", "2359", "LU1AAA", "59", "15",
                          "LU7BBB", "59", "023"}));
    QCOMPARE(f->ListView2->Filas(), 2);
    QCOMPARE(f->Label9->text(), QStringLiteral("2 QSOs"));
    QCOMPARE(f->RSE->text(), QStringLiteral("16"));
    QCOMPARE(f->Corresponsal->text(), QString());
    QCOMPARE(f->RSR->text(), QString());
    QVERIFY(f->Corresponsal->hasFocus());
    // The next stored QSO takes the count from the label as it now reads.
    Escribe(f->Corresponsal, QStringLiteral("LU8CCC"));
    Escribe(f->RSR, QStringLiteral("5"));
    Tecla(Qt::Key_Enter);
    QVERIFY(e.guion.mostrados.isEmpty());
    QCOMPARE(f->Label9->text(), QStringLiteral("3 QSOs"));
    QCOMPARE(f->RSE->text(), QStringLiteral("17"));
}

void PruebaVentanaConcurso::concursoLargoListaCadaQSO()
{
    // A big contest (an FT8 log imported): the list holds every QSO, newest
    // first, and grows by one as a QSO is stored; the count, the earliest
    // exchange and the duplicate panel see the whole contest.
    EntornoPrueba e;
    constexpr int n = 12000;
    const QList<qint64> ids =
        QSOsSeguidos(QStringLiteral("Largo"), n, QStringLiteral("SSB"), QStringLiteral("CE3ÑAA"), QStringLiteral("20241230"));
    QCOMPARE(ids.size(), n);
    const qint64 ultimo = ids.last();
    Form4 *f = AbreConcurso(QStringLiteral("Largo"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QCOMPARE(f->Label9->text(), QStringLiteral("12000 QSOs "));
    QCOMPARE(f->Label4->text(), QStringLiteral("1"));
    QCOMPARE(f->ListView2->Filas(), n);
    QCOMPARE(Fila(f->ListView2, 0).value(1), QString::number(ultimo));
    QCOMPARE(Fila(f->ListView2, n - 1).mid(1),
             (QStringList{QString::number(ids.first()), "40m", "SSB", "20241230", "0000", "LU1AAA", "59", "1",
                          "CE3ÑAA", "59", "1"}));
    // The first QSO of the contest is at the list's end, and a duplicate.
    f->Corresponsal->setText(QStringLiteral("CE3ÑAA"));
    QVERIFY(f->Label7->isVisibleTo(f));
    QCOMPARE(f->ListView1->topLevelItemCount(), 1);
    QCOMPARE(Fila(f->ListView1, 0).value(8), QStringLiteral("CE3ÑAA"));
    Escribe(f->Corresponsal, QStringLiteral("LU7BBB"));
    Escribe(f->RSR, QStringLiteral("9"));
    Tecla(Qt::Key_Return);
    QVERIFY(e.guion.mostrados.isEmpty());
    QCOMPARE(f->Label9->text(), QStringLiteral("12001 QSOs"));
    QCOMPARE(f->ListView2->Filas(), n + 1);
    QCOMPARE(Fila(f->ListView2, 0).value(9), QStringLiteral("LU7BBB"));
    QCOMPARE(Fila(f->ListView2, 1).value(1), QString::number(ultimo));
    QCOMPARE(Fila(f->ListView2, n).value(9), QStringLiteral("CE3ÑAA"));
    QCOMPARE(Filas(QStringLiteral("WHERE [Modo]<>''")), n + 1);
}

void PruebaVentanaConcurso::enterConFaltantesNoGuarda_data()
{
    QTest::addColumn<QString>("vacio");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("propia") << "Text2" << QString::fromUtf8("Falta su Señal Distintiva!");
    QTest::newRow("corresponsal") << "Corresponsal" << "Falta el Corresponsal!";
    QTest::newRow("serie enviada") << "RSE" << "Falta la Serie Enviada";
    QTest::newRow("serie recibida") << "RSR" << "Falta la Serie Recibida";
}

void PruebaVentanaConcurso::enterConFaltantesNoGuarda()
{
    QFETCH(QString, vacio);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    f->Corresponsal->setText(QStringLiteral("LU7BBB"));
    f->RSR->setText(QStringLiteral("1"));
    f->findChild<QLineEdit *>(vacio)->clear();
    f->RSR->setFocus();
    e.guion.limpia();
    Tecla(Qt::Key_Return);
    QCOMPARE(e.guion.textos(), QStringList{mensaje});
    QCOMPARE(Filas(QStringLiteral("WHERE [Modo]<>''")), 0);
    QCOMPARE(f->Label9->text(), QStringLiteral("0 QSOs "));
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), vacio);
}

void PruebaVentanaConcurso::enterConFallaDeEscrituraConservaCampos()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    {
        Base b;
        b.abre();
        QVERIFY(b.ejecuta(QStringLiteral("DROP TABLE Tabla2")));
    }
    f->Corresponsal->setText(QStringLiteral("LU7BBB"));
    f->RSR->setText(QStringLiteral("9"));
    e.guion.limpia();
    Tecla(Qt::Key_Return);
    QCOMPARE(e.guion.mostrados.size(), 1);
    QVERIFY(e.guion.ultimo().startsWith(QStringLiteral("No se pudo guardar el QSO del concurso")));
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU7BBB"));
    QCOMPARE(f->RSR->text(), QStringLiteral("9"));
    QCOMPARE(f->RSE->text(), QStringLiteral("1"));
    QCOMPARE(f->Label9->text(), QStringLiteral("0 QSOs "));
    QCOMPARE(f->ListView2->Filas(), 0);
}

void PruebaVentanaConcurso::concursoFijoConservaSuIntercambio()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("F1"), QStringLiteral("Fija"));
    QSO("F1", "CW", "20m", "LU5AAA", "20240101", "1000", "BA", "CF", "Fija");
    QSO("F1", "CW", "20m", "LU5BBB", "20240101", "1100", "XX", "CF", "Fija");
    Form4 *f = AbreConcurso(QStringLiteral("F1"), QStringLiteral("Fija"));
    QVERIFY(f);
    // The exchange of the earliest stored QSO.
    QCOMPARE(f->RSE->text(), QStringLiteral("BA"));
    Escribe(f->Corresponsal, QStringLiteral("LU7CCC"));
    Escribe(f->RSR, QStringLiteral("sf"));
    QCOMPARE(f->RSR->text(), QStringLiteral("SF"));
    Tecla(Qt::Key_Return);
    QCOMPARE(f->RSE->text(), QStringLiteral("BA"));
    f->Combo1->selecciona(QStringLiteral("SSB"));
    QCOMPARE(f->RSE->text(), QStringLiteral("BA"));
}

void PruebaVentanaConcurso::seriePorModo()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "CW", "40m", "LU5AAA", "20240101", "1000", "012");
    QSO("C1", "SSB", "40m", "LU5BBB", "20240101", "1100", "3");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QCOMPARE(f->Combo1->texto(), QStringLiteral("SSB"));
    QCOMPARE(f->RSE->text(), QStringLiteral("4"));
    f->Combo1->selecciona(QStringLiteral("CW"));
    QCOMPARE(f->RSE->text(), QStringLiteral("13"));
    f->Combo1->selecciona(QStringLiteral("FM"));
    QCOMPARE(f->RSE->text(), QStringLiteral("1"));
    // While the window is being prepared the mode list is quiet.
    IgnorarCambioModo = true;
    f->Combo1->selecciona(QStringLiteral("CW"));
    QCOMPARE(f->RSE->text(), QStringLiteral("1"));
    QVERIFY(f->Frame1->isHidden());
}

void PruebaVentanaConcurso::campoIndicativo()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "SSB", "80m", "LU5AAA", "20240101", "1000", "1");
    QSO("C1", "SSB", "40m", "LU5AAA", "20240101", "1100", "2");
    TablaDXCC = QStringList{QStringLiteral("LU;Argentina"), QStringLiteral("CX;Uruguay")};
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    f->Combo2->selecciona(QStringLiteral("80m"));
    Escribe(f->Corresponsal, QStringLiteral("LU5"));
    QVERIFY(f->Label7->isHidden());
    QCOMPARE(f->macros[4]->text(), QStringLiteral("F5-LU5"));
    Teclea(f->Corresponsal, QStringLiteral("AAA"));
    QVERIFY(!f->Label7->isHidden());
    QVERIFY(!f->Frame4->isHidden());
    QCOMPARE(f->ListView1->topLevelItemCount(), 1);
    QCOMPARE(f->Label11->text(), QStringLiteral("Capital"));
    f->Corresponsal->setText(QStringLiteral("CX2AB"));
    QCOMPARE(f->Label11->text(), QStringLiteral("Uruguay"));
    f->Corresponsal->setText(QStringLiteral("LU5AAA"));
    // Esc hides the panel and the flag in one press.
    Tecla(Qt::Key_Escape);
    QVERIFY(f->Frame4->isHidden());
    QVERIFY(f->Label7->isHidden());
    // Shortened to two characters the country stays; emptied everything goes.
    f->Corresponsal->setText(QStringLiteral("LU"));
    QCOMPARE(f->Label11->text(), QStringLiteral("Capital"));
    f->Corresponsal->clear();
    QCOMPARE(f->Label11->text(), QString());
    QCOMPARE(f->macros[4]->text(), QStringLiteral("F5-SuCall"));
    QVERIFY(f->Frame4->isHidden());
    // Another band is no duplicate.
    f->Combo2->selecciona(QStringLiteral("20m"));
    f->Corresponsal->setText(QStringLiteral("LU5AAA"));
    QVERIFY(f->Label7->isHidden());
}

void PruebaVentanaConcurso::indicativoLargoSeGuardaEntero_data()
{
    QTest::addColumn<QString>("tecleado");
    QTest::newRow("marítima móvil, 13") << "vp8/lu1zzz/mm";
    QTest::newRow("DXpedición, 15") << "vp2m/ww1www/qrp";
    QTest::newRow("letras anchas, 15") << "mw0www/ww1www/m";
}

// The call box takes 15 characters, as the main window's: a long call is
// never cut to a shorter one that looks valid.
void PruebaVentanaConcurso::indicativoLargoSeGuardaEntero()
{
    QFETCH(QString, tecleado);
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    Escribe(f->Corresponsal, tecleado);
    QCOMPARE(f->Corresponsal->text(), tecleado.toUpper());
    Escribe(f->RSR, QStringLiteral("023"));
    Tecla(Qt::Key_Return);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    Base b;
    QVERIFY(b.abre());
    Consulta q(b, QStringLiteral("SELECT [Estacion] FROM Tabla2 WHERE [Modo]<>'' ORDER BY [id] DESC LIMIT 1"));
    QVERIFY(q.siguiente());
    QCOMPARE(q.campo(QStringLiteral("Estacion")), tecleado.toUpper());
}

void PruebaVentanaConcurso::filtrosDeTeclas_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("queda");
    QTest::newRow("indicativo") << "Corresponsal" << "Incremental" << QString::fromUtf8("lu-1 ñ/p?") << "LU1/P?";
    QTest::newRow("propia") << "Text2" << "Incremental" << "lu1aaa" << "LU1AAA";
    QTest::newRow("serie incremental") << "RSE" << "Incremental" << "1a2b" << "12";
    QTest::newRow("serie fija") << "RSR" << "Fija" << "ba 1" << "BA1";
}

void PruebaVentanaConcurso::pegarEnLaSenalTomaLaPrimeraPalabra_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");  // the refusal; empty when none
    QTest::newRow("celda y serie") << "Corresponsal" << "lu6abc\t059" << "LU6ABC" << "";
    QTest::newRow("línea de spot") << "Corresponsal" << "  lu8abc 59 001" << "LU8ABC" << "";
    QTest::newRow("propia y salto") << "Text2" << "lu1aaa\r\nlu2bbb" << "LU1AAA" << "";
    QTest::newRow("eñe") << "Corresponsal" << QStringLiteral("ñu5abc 59") << ""
                         << PegadoRechazado(QStringLiteral("ñu5abc"), QStringLiteral("carácter \"ñ\""));
    QTest::newRow("emoji") << "Text2" << QString::fromUtf8("lu\U0001F4FB" "1x") << ""
                           << PegadoRechazado(QString::fromUtf8("lu\U0001F4FB" "1x"),
                                              QString::fromUtf8("carácter \"\U0001F4FB\""));
    QTest::newRow("de un chat") << "Corresponsal" << QStringLiteral("lu8\u200Dabc\uFEFF 59") << "LU8ABC" << "";
    QTest::newRow("propia de una página") << "Text2" << QStringLiteral("\u200Elu1\u00ADaaa") << "LU1AAA" << "";
    QTest::newRow("línea del cluster") << "Corresponsal" << "DX de CE3ABC:  14025.0  LU7ABD  CW 599" << ""
                                       << PegadoRechazado(QStringLiteral("DX"));
    QTest::newRow("serie primero") << "Corresponsal" << "001 lu8abc" << "" << PegadoRechazado(QStringLiteral("001"));
    QTest::newRow("propia con control") << "Text2" << QStringLiteral("lu1\u0001aaa") << ""
                                        << PegadoRechazado(QStringLiteral("lu1\uFFFDaaa"),
                                                           QStringLiteral("carácter de control (U+0001)"));
}

// The contest window's call boxes paste as the main window's: the first word
// only, without what a chat hides in it, and none with a character no call
// has or that is no call.
void PruebaVentanaConcurso::pegarEnLaSenalTomaLaPrimeraPalabra()
{
    QFETCH(QString, caja);
    QFETCH(QString, pegado);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    auto *c = f->findChild<QLineEdit *>(caja);
    QVERIFY(c);
    c->clear();
    c->setFocus();
    QTRY_VERIFY(c->hasFocus());
    PegaConCtrlV(c, pegado);
    QCOMPARE(c->text(), queda);
    QCOMPARE(e.guion.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
}

void PruebaVentanaConcurso::filtrosDeTeclas()
{
    QFETCH(QString, caja);
    QFETCH(QString, tipo);
    QFETCH(QString, tecleado);
    QFETCH(QString, queda);
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), tipo);
    Form4 *f = AbreConcurso(QStringLiteral("C1"), tipo);
    QVERIFY(f);
    auto *c = f->findChild<QLineEdit *>(caja);
    Escribe(c, tecleado);
    QCOMPARE(c->text(), queda);
}

void PruebaVentanaConcurso::relojYHoraManual()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QVERIFY(f->Timer1->isActive());
    QVERIFY(!f->Fecha->isEnabled());
    f->Check2->setChecked(true);
    QVERIFY(!f->Timer1->isActive());
    QVERIFY(f->Timer3->isActive());
    QVERIFY(f->Fecha->isEnabled() && f->Hora->isEnabled());
    Escribe(f->Hora, QStringLiteral("7:5"));
    f->Corresponsal->setFocus();
    QTRY_COMPARE(f->Hora->text(), QStringLiteral("07:05"));
    Escribe(f->Fecha, QStringLiteral("05/11/"));
    f->Corresponsal->setFocus();
    QTRY_COMPARE(f->Fecha->text(), QStringLiteral("05/11/2000"));
    QVERIFY(e.guion.mostrados.isEmpty());
    Escribe(f->Hora, QStringLiteral("25:00"));
    f->Corresponsal->setFocus();
    QTRY_COMPARE(e.guion.textos(), QStringList{QString::fromUtf8("la Hora 25:00 no es válida!\r\n\r\nFormato: hh:mm")});
    QTRY_VERIFY(f->Hora->hasFocus());
    f->Hora->setText(QStringLiteral("10:30"));
    // With manual time the stored QSO takes the typed fields, and the focus goes to the time.
    f->Corresponsal->setText(QStringLiteral("LU7BBB"));
    f->RSR->setText(QStringLiteral("1"));
    f->RSR->setFocus();
    e.guion.limpia();
    Tecla(Qt::Key_Return);
    QVERIFY(e.guion.mostrados.isEmpty());
    QCOMPARE(Filas(QStringLiteral("WHERE [Fecha]='20001105' AND [Hora]='1030'")), 1);
    QTRY_VERIFY(f->Hora->hasFocus());
    // Unticked, the clock puts UTC back.
    f->Check2->setChecked(false);
    f->Timer1_Timer();
    QCOMPARE(f->Hora->text(), QStringLiteral("23:59"));
    QVERIFY(!f->Timer3->isActive());
}

void PruebaVentanaConcurso::teclasDeVelocidadYEsc()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QCOMPARE(f->HScroll1->value(), 20);
    f->HScroll1->setValue(40);
    Tecla(Qt::Key_PageDown);
    QCOMPARE(f->HScroll1->value(), 40);
    Tecla(Qt::Key_PageUp);
    QCOMPARE(f->HScroll1->value(), 39);
    f->HScroll1->setValue(10);
    Tecla(Qt::Key_PageUp);
    QCOMPARE(f->HScroll1->value(), 10);
    Tecla(Qt::Key_PageDown);
    QCOMPARE(f->HScroll1->value(), 11);
    // Esc with nothing running: the keyer stays idle, the bar back to 15 twips.
    Tecla(Qt::Key_Escape);
    QVERIFY(!manipulador().enviando());
    QCOMPARE(f->sPorcentaje->width(), Tw(15));
}

// PgUp and PgDn are the keyer's speed and nothing else: with the focus on a
// contest list longer than a page, or on the mode list, neither is moved.
void PruebaVentanaConcurso::paginasSoloCambianLaVelocidad()
{
    EntornoPrueba e;
    QCOMPARE(QSOsSeguidos(QStringLiteral("Noche"), 200, QStringLiteral("CW"), QStringLiteral("LU9AA"),
                          QStringLiteral("20241130"))
                 .size(),
             200);
    Form4 *f = AbreConcurso(QStringLiteral("Noche"), QStringLiteral("Incremental"));
    QVERIFY(f);
    ListaConcurso *l = f->ListView2;
    QApplication::processEvents();
    QVERIFY(l->rowAt(l->viewport()->height() - 1) < 199);
    l->SeleccionaFila(0);
    l->setFocus();
    QVERIFY(l->hasFocus());
    const QString modo = f->Combo1->texto();
    int velocidad = f->HScroll1->value();
    struct Paso {
        QWidget *foco;
        int tecla, cambio;
    };
    for (const Paso &p : {Paso{l, Qt::Key_PageDown, 1}, Paso{l, Qt::Key_PageDown, 1}, Paso{l, Qt::Key_PageUp, -1},
                          Paso{f->Combo1, Qt::Key_PageDown, 1}, Paso{f->Combo1, Qt::Key_PageUp, -1},
                          Paso{f->Combo1, Qt::Key_PageUp, -1}}) {
        p.foco->setFocus();
        QTest::keyClick(p.foco, Qt::Key(p.tecla));
        QApplication::processEvents();
        velocidad += p.cambio;
        QCOMPARE(f->HScroll1->value(), velocidad);
        QCOMPARE(manipulador().velocidad(), velocidad);
        QCOMPARE(l->currentIndex().row(), 0);
        QCOMPARE(l->FilaSeleccionada(), 0);
        QCOMPARE(l->verticalScrollBar()->value(), 0);
        QCOMPARE(f->Combo1->texto(), modo);
        QCOMPARE(QApplication::focusWidget(), p.foco);
    }
}

void PruebaVentanaConcurso::ctrlWVaciaIndicativo()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    Escribe(f->Corresponsal, QStringLiteral("LU7BBB"));
    f->RSR->setFocus();
    Tecla(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(f->Corresponsal->text(), QString());
    QVERIFY(f->Corresponsal->hasFocus());
    QCOMPARE(f->macros[4]->text(), QStringLiteral("F5-SuCall"));
}

void PruebaVentanaConcurso::cqDeVozConPTT()
{
    EntornoPrueba e;
    FijaFabricaReproductores([](QObject *p) {
        auto *r = new ReproductorFalso(p);
        Reproductores() << r;
        return r;
    });
    e.escribe(QStringLiteral("cq.wav"), QByteArray(100, 'x'));
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    Form2 *a = VozPorRtsDeCom1(e.ruta(QStringLiteral("cq.wav")));
    QVERIFY(!f->Label13->isHidden());
    Tecla(Qt::Key_F1);
    QVERIFY(!Reproductores().isEmpty());
    ReproductorFalso *r = Reproductores().last();
    QCOMPARE(r->ordenes.mid(r->ordenes.size() - 1), QStringList{"reproduce"});
    QVERIFY(r->sonando);
    QVERIFY(Serie().rts.value(kDispositivo));
    QCOMPARE(ColorFondo(f->Label8), QColor(255, 0, 0));
    // Push-to-talk was up when the sound started.
    QCOMPARE(r->lineaAlReproducir, QStringLiteral("RTS+"));
    r->termina();
    QVERIFY(!Serie().rts.value(kDispositivo));
    QCOMPARE(ColorFondo(f->Label8), QColor(64, 0, 0));
    // A failed playback releases it too, and F2 does nothing in phone.
    Tecla(Qt::Key_F1);
    QVERIFY(Serie().rts.value(kDispositivo));
    r->falla(QStringLiteral("roto"));
    QVERIFY(!Serie().rts.value(kDispositivo));
    // Esc stops a playing call and releases the line.
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_Escape);
    QVERIFY(!Serie().rts.value(kDispositivo));
    QVERIFY(r->ordenes.endsWith(QStringLiteral("cierra")));
    // No file: nothing plays, the line stays off.
    a->Label6->clear();
    Tecla(Qt::Key_F1);
    QVERIFY(!Serie().rts.value(kDispositivo));
    FijaFabricaReproductores({});
}

// The real player on a machine set up by the install script (GStreamer and
// its plug-ins; no sound card needed): F1 plays a short WAV to its end,
// push-to-talk up for its length, then down.
void PruebaVentanaConcurso::cqDeVozConElReproductorReal()
{
    EntornoPrueba e;
    FijaFabricaReproductores({});
    const int ms = 600;
    const QByteArray wav = WavDeSilencio(ms);
    e.escribe(QStringLiteral("cq con ñ.wav"), wav);
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    VozPorRtsDeCom1(e.ruta(QStringLiteral("cq con ñ.wav")));
    QVERIFY(!f->Label13->isHidden());
    Tecla(Qt::Key_F1);
    QTRY_VERIFY_WITH_TIMEOUT(Serie().rts.value(kDispositivo), 20000);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.ultimo()));
    QTRY_VERIFY_WITH_TIMEOUT(!Serie().rts.value(kDispositivo), 20000);
    QList<qint64> ns;
    for (const EventoLinea &ev : Serie().eventos)
        if (ev.que == QLatin1String("RTS") && ev.dispositivo == kDispositivo)
            ns << ev.ns;
    QVERIFY(ns.size() >= 2);
    // Played, not refused: the line was up for the file's length at least.
    const qint64 arriba = (ns.last() - ns.first()) / 1000000;
    QVERIFY2(arriba >= ms - 100, qPrintable(QString::number(arriba)));
    QCOMPARE(ColorFondo(f->Label8), QColor(64, 0, 0));
}

void PruebaVentanaConcurso::panelesPorModo()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "CW", "40m", "LU5AAA", "20240101", "1000", "1");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QVERIFY(!f->Frame1->isHidden());
    QVERIFY(!f->Command5->isHidden());
    QVERIFY(f->Label13->isHidden() && f->sFondo->isHidden() && f->Label8->isHidden());
    f->Combo1->selecciona(QStringLiteral("SSB"));
    QVERIFY(f->Frame1->isHidden() && f->Command5->isHidden());
    QVERIFY(!f->Label13->isHidden() && !f->sFondo->isHidden() && !f->sPorcentaje->isHidden());
    // The Down arrow keys nothing in phone.
    Serie().limpia();
    Tecla(Qt::Key_Down);
    QVERIFY(Serie().eventos.isEmpty());
}

// At its own size, with a master list as large as the delivered one, in CW
// and in phone, every caption of the window and of the chooser shows whole.
void PruebaVentanaConcurso::rotulosEnteros()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("Aniversario LU"), QStringLiteral("Incremental"));
    QSO("Aniversario LU", "CW", "40m", "LU5AAA", "20240101", "1000", "1");
    Form4 *f = AbreConcurso(QStringLiteral("Aniversario LU"), QStringLiteral("Incremental"));
    QVERIFY(f);
    f->Frame2->setTitle(QStringLiteral("MasterCheck (85456)"));
    f->resize(Tw(13170), Tw(7725) + f->menuBar()->sizeHint().height());
    QApplication::processEvents();
    QCOMPARE(RotulosQueNoCaben(f).join(QStringLiteral(" | ")), QString());
    f->Combo1->selecciona(QStringLiteral("SSB"));
    QApplication::processEvents();
    QCOMPARE(RotulosQueNoCaben(f).join(QStringLiteral(" | ")), QString());
    AbreConcursos();
    QCOMPARE(RotulosQueNoCaben(form8()).join(QStringLiteral(" | ")), QString());
    form8()->hide();
}

void PruebaVentanaConcurso::puertoDeManipulacion()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    // No varCW.cfg: no port chosen and nothing opened, DTR ticked.
    QCOMPARE(f->Combo3->count(), 20);
    QCOMPARE(f->Combo3->currentIndex(), -1);
    QVERIFY(f->Check3->isChecked() && !f->Check4->isChecked());
    QVERIFY(!f->MSComm1.abierto());
    QVERIFY(Serie().eventos.isEmpty());
    // The operator picks COM1: opened and both lines dropped.
    QVERIFY(f->Combo3->selecciona(QStringLiteral("COM1")));
    QVERIFY(f->MSComm1.abierto());
    QVERIFY(!Serie().dtr.value(kDispositivo));
    QVERIFY(!Serie().rts.value(kDispositivo));
    // Ten activations later the list still holds twenty ports.
    for (int i = 0; i < 10; ++i)
        f->Form_Activate();
    QCOMPARE(f->Combo3->count(), 20);
    QCOMPARE(f->Combo3->texto(), QStringLiteral("COM1"));
    // A port the machine lacks stays closed, without a message.
    f->Combo3->selecciona(QStringLiteral("COM7"));
    QVERIFY(!f->MSComm1.abierto());
    QVERIFY(e.guion.mostrados.isEmpty());
    QVERIFY(ErrorPuertoMostrado);
    f->Combo3->selecciona(QStringLiteral("COM1"));
    QVERIFY(f->MSComm1.abierto());
    // DTR and RTS exclude each other; unticking leaves both off.
    f->Check4->setChecked(true);
    QVERIFY(!f->Check3->isChecked());
    f->Check4->setChecked(false);
    QVERIFY(!f->Check3->isChecked() && !f->Check4->isChecked());
    // Any line raised by hand is dropped when the window goes.
    f->MSComm1.fijaDTR(true);
    f->close();
    QVERIFY(!Serie().dtr.value(kDispositivo));
    QVERIFY(!Serie().rts.value(kDispositivo));
    QCOMPARE(Serie().eventos.last().que, QStringLiteral("cierra"));
}

void PruebaVentanaConcurso::cerrarConIndicativoPregunta()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    f->Corresponsal->setText(QStringLiteral("LU7BBB"));
    e.guion.respuestas = {RespNo};
    f->close();
    QCOMPARE(e.guion.ultimo(), QStringLiteral("LU7BBB sin registrar, lo descarta?"));
    QCOMPARE(e.guion.mostrados.last().botones, Botones::SiNo);
    QCOMPARE(e.guion.mostrados.last().defecto, int(RespNo));
    QVERIFY(Form4Cargado() && f->isVisible());
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU7BBB"));
    e.guion.respuestas = {RespSi};
    f->close();
    QTRY_VERIFY(!Form4Cargado());
}

// Coming back from another window or from a message box is no set-up: what
// the operator chose and typed stays, and the keying port is not touched.
void PruebaVentanaConcurso::activacionConservaLoTecleado_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("intercambio");
    QTest::newRow("incremental, otra ventana") << "Incremental" << "ventana" << "77";
    QTest::newRow("incremental, mensaje") << "Incremental" << "mensaje" << "77";
    QTest::newRow("fija, otra ventana") << "Fija" << "ventana" << "BA12";
    QTest::newRow("fija, mensaje") << "Fija" << "mensaje" << "BA12";
}

void PruebaVentanaConcurso::activacionConservaLoTecleado()
{
    QFETCH(QString, tipo);
    QFETCH(QString, como);
    QFETCH(QString, intercambio);
    EntornoPrueba e;
    e.escribe(QStringLiteral("varCW.cfg"), "COM1\r\n 1 \r\n");
    Cabecera(QStringLiteral("C1"), tipo);
    QSO("C1", "CW", "40m", "LU5AAA", "20240101", "1000", "15", "1", tipo);
    Form4 *f = AbreConcurso(QStringLiteral("C1"), tipo);
    QVERIFY(f);
    QCOMPARE(f->Combo1->texto(), QStringLiteral("CW"));
    QVERIFY(f->MSComm1.abierto());
    f->Combo2->selecciona(QStringLiteral("20m"));
    f->Combo1->selecciona(QStringLiteral("SSB"));
    f->HScroll1->setValue(31);
    Escribe(f->RSE, intercambio);
    Escribe(f->Corresponsal, QStringLiteral("LU9ZZZ"));
    Serie().limpia();
    QString mensaje;
    if (como == QLatin1String("ventana")) {
        QWidget otra;
        otra.resize(200, 100);
        otra.show();
        QApplication::setActiveWindow(&otra);
        QVERIFY(QTest::qWaitForWindowActive(&otra));
        otra.hide();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(QApplication::focusWidget(), f->Corresponsal);
    } else {
        // A real box over the window: Enter without the received exchange.
        FijaContestador({});
        QTimer cierra;
        QObject::connect(&cierra, &QTimer::timeout, [&] {
            if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                mensaje = m->text();
                m->done(QMessageBox::Ok);
            }
        });
        cierra.start(10);
        Tecla(Qt::Key_Return);
        cierra.stop();
        // Scripted boxes again: nothing later may wait on a real one.
        FijaContestador([&e](const PeticionMensaje &p, QString *) {
            e.guion.mostrados << p;
            return int(RespNo);
        });
        QCOMPARE(mensaje, QStringLiteral("Falta la Serie Recibida"));
        // The window manager gives the activation back once the box is gone.
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(QApplication::focusWidget(), f->RSR);
    }
    QCOMPARE(f->Combo2->texto(), QStringLiteral("20m"));
    QCOMPARE(f->Combo1->texto(), QStringLiteral("SSB"));
    QCOMPARE(f->HScroll1->value(), 31);
    QCOMPARE(f->RSE->text(), intercambio);
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU9ZZZ"));
    QVERIFY(f->MSComm1.abierto());
    QCOMPARE(Serie().eventos.size(), 0);
    QCOMPARE(Filas(), 2);
}

// Back from the macro editor: after Esc the window's set-up runs (the speed
// goes back to 20); after "Aceptar" or "Cancelar" it is skipped that once, and
// what the operator set stays.
void PruebaVentanaConcurso::vueltaDelEditorDeMacros_data()
{
    QTest::addColumn<QString>("salida");
    QTest::addColumn<int>("velocidad");
    QTest::newRow("Esc") << "Esc" << 20;
    QTest::newRow("Aceptar") << "Aceptar" << 31;
    QTest::newRow("Cancelar") << "Cancelar" << 31;
}

void PruebaVentanaConcurso::vueltaDelEditorDeMacros()
{
    QFETCH(QString, salida);
    QFETCH(int, velocidad);
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "CW", "40m", "LU5AAA", "20240101", "1000", "15");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QVERIFY(!f->Command5->isHidden());
    f->HScroll1->setValue(31);
    bool visto = false;
    AlMostrarse(form20(), [&] {
        visto = true;
        Form20 *m = form20();
        if (salida == QLatin1String("Esc"))
            QTest::keyClick(m->Text1[1], Qt::Key_Escape);
        else
            (salida == QLatin1String("Aceptar") ? m->Command1 : m->Command2)->click();
    });
    f->Command5->click();
    QVERIFY(visto);
    QVERIFY(!form20()->isVisible());
    // The window manager gives the activation back once the editor is gone.
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTRY_COMPARE(f->HScroll1->value(), velocidad);
    QCOMPARE(f->LabelVel->text(), QStringLiteral("Vel %1 ppm").arg(velocidad));
    QVERIFY(!VuelveDeMacros);
    QVERIFY(!f->PreparacionPendiente());
}

// The serial keeps counting past six digits and shows whole.
void PruebaVentanaConcurso::serieSigueDespuesDe999999()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "CW", "40m", "LU5AAA", "20240101", "1000", "999999");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QCOMPARE(f->RSE->text(), QStringLiteral("1000000"));
    Escribe(f->Corresponsal, QStringLiteral("LU5BBB"));
    Escribe(f->RSR, QStringLiteral("12"));
    Tecla(Qt::Key_Return);
    QCOMPARE(Filas(QStringLiteral("WHERE [RSE]='1000000' AND [Estacion]='LU5BBB'")), 1);
    QCOMPARE(f->RSE->text(), QStringLiteral("1000001"));
    QCOMPARE(Fila(f->ListView2, 0).at(8), QStringLiteral("1000000"));
    // Typed by the operator, six digits still go on to seven.
    Escribe(f->RSE, QStringLiteral("999999"));
    QCOMPARE(f->RSE->text(), QStringLiteral("999999"));
    Escribe(f->Corresponsal, QStringLiteral("LU5CCC"));
    Escribe(f->RSR, QStringLiteral("13"));
    Tecla(Qt::Key_Return);
    QCOMPARE(f->RSE->text(), QStringLiteral("1000000"));
}

namespace {
// Every visible column of a list shows its heading and each of its cells whole.
QStringList CeldasCortadas(QAbstractItemView *lista)
{
    QStringList cortadas;
    const QAbstractItemModel *m = lista->model();
    const QHeaderView *cabecera = CabeceraDeLista(lista);
    const QFontMetrics fm(lista->font());
    const int margen = 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1);
    const int margenTitulo = 2 * lista->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lista);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (cabecera->isSectionHidden(c))
            continue;
        const int ancho = cabecera->sectionSize(c);
        const QString titulo = m->headerData(c, Qt::Horizontal).toString();
        if (fm.horizontalAdvance(titulo) + margenTitulo > ancho)
            cortadas << titulo;
        for (int i = 0; i < m->rowCount(); ++i) {
            const QString t = m->index(i, c).data().toString();
            if (fm.horizontalAdvance(t) + margen > ancho)
                cortadas << titulo + QLatin1Char('=') + t;
        }
    }
    return cortadas;
}
} // namespace

// The duplicate panel shows several rows and every column, the call and the
// received serial included; six-digit serials show whole; when the window
// grows, the columns grow with the fonts.
void PruebaVentanaConcurso::columnasMuestranTodo_data()
{
    QTest::addColumn<QString>("senal");
    QTest::addColumn<QString>("propia");
    QTest::newRow("portátil") << "LU5AAA/P"
                              << "LU1AAA";
    QTest::newRow("prefijo y W") << "XE1/WW1WWW"
                                 << "LU1AAA";
    // As long as each box takes: 15 characters for the call worked and for the own.
    QTest::newRow("los más largos") << "MW0WWW/WW1WWW/M"
                                    << "VP2M/WW1WWW/QRP";
}

void PruebaVentanaConcurso::columnasMuestranTodo()
{
    QFETCH(QString, senal);
    QFETCH(QString, propia);
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    for (int i = 0; i < 3; ++i) {
        const qint64 id = QSO("C1", "CW", "160m", senal, "20240228", QStringLiteral("233%1").arg(i),
                              QStringLiteral("99999%1").arg(i), QStringLiteral("88888%1").arg(i));
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.ejecuta(QStringLiteral("UPDATE Tabla2 SET [MyCall]=? WHERE [id]=?"), {propia, id}));
    }
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    auto revisa = [&](const char *donde) {
        Escribe(f->Corresponsal, senal);
        QApplication::processEvents();
        QVERIFY2(f->Frame4->isVisible(), donde);
        QTreeWidget *d = f->ListView1;
        QCOMPARE(d->topLevelItemCount(), 3);
        QVERIFY2(!d->horizontalScrollBar()->isVisible(), donde);
        // Every row lies wholly in view, and so does every column.
        const QRect vista = d->viewport()->rect();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(vista.contains(d->visualItemRect(d->topLevelItem(i))), donde);
        for (int c : {8, 9})
            QVERIFY2(d->header()->sectionViewportPosition(c) + d->columnWidth(c) <= vista.width(), donde);
        QCOMPARE(CeldasCortadas(d).join(QStringLiteral(", ")), QString());
        QCOMPARE(CeldasCortadas(f->ListView2).join(QStringLiteral(", ")), QString());
        // Calls of everyday length keep the panel's type as designed, the log list's.
        if (senal.size() + propia.size() <= 18)
            QCOMPARE(d->font().pointSizeF(), f->ListView2->font().pointSizeF());
    };
    revisa("tamaño de diseño");
    const int anchoCorresponsal = f->ListView2->columnWidth(9);
    const double puntos = f->ListView2->font().pointSizeF();
    f->resize(f->width() * 3 / 2, f->height() * 3 / 2);
    QApplication::processEvents();
    QVERIFY(f->ListView2->font().pointSizeF() > puntos * 1.4);
    QVERIFY(f->ListView2->columnWidth(9) > anchoCorresponsal * 1.4);
    revisa("ventana agrandada");
}

QTEST_MAIN(PruebaVentanaConcurso)
#include "test_ventana_concurso.moc"

void PruebaVentanaConcurso::listaUsadaDevuelveElTecleo_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("como");  // "elige" (a pick in the drop-down), "esc", "afuera", "tab"
    QTest::addColumn<int>("bajadas");   // Down presses in the open drop-down before the pick
    QTest::addColumn<QString>("senal");
    QTest::addColumn<QString>("banda");
    QTest::addColumn<QString>("frecuencia");
    // The window opens on 40m (the contest's last band); calls that begin with
    // a band's first digit or a mode's first letter.
    QTest::newRow("banda elegida 20m") << "Combo2" << "elige" << 1 << "4x1abc" << "20m" << "14000";
    QTest::newRow("banda elegida otra vez") << "Combo2" << "elige" << 0 << "2e0abc" << "40m" << "7000";
    QTest::newRow("banda 80m, la del kHz") << "Combo2" << "elige" << -1 << "1s0a" << "80m" << "3650";
    QTest::newRow("banda cerrada con Esc") << "Combo2" << "esc" << 0 << "1a0kc" << "40m" << "7000";
    // A click on the call box closes the list and puts the caret there (a
    // click on another box gives that box the keys: test_listas_foco_x).
    QTest::newRow("banda cerrada en la señal") << "Combo2" << "afuera" << 0 << "8p6aa" << "40m" << "7000";
    QTest::newRow("banda por Tab") << "Combo2" << "tab" << 0 << "6y5xx" << "40m" << "7000";
    QTest::newRow("modo cerrado con Esc") << "Combo1" << "esc" << 0 << "cx2abc" << "40m" << "7000";
    QTest::newRow("modo por Tab") << "Combo1" << "tab" << 0 << "f5abc" << "40m" << "7000";
}

// After a list was used, picked or not, the call typed next lands in the call
// box; its leading digit never switches the band; the stored frequency lies
// in the stored band.
void PruebaVentanaConcurso::listaUsadaDevuelveElTecleo()
{
    QFETCH(QString, lista);
    QFETCH(QString, como);
    QFETCH(int, bajadas);
    QFETCH(QString, senal);
    QFETCH(QString, banda);
    QFETCH(QString, frecuencia);
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "SSB", "40m", "LU5AAA", "20241231", "2300", "014");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QCOMPARE(f->Combo2->texto(), QStringLiteral("40m"));
    auto *l = f->findChild<ListaDesplegable *>(lista);
    QVERIFY(l);
    Escribe(f->RSR, QStringLiteral("023"));
    if (como == QLatin1String("tab")) {
        l->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(l->hasFocus());
    } else {
        QTest::mouseClick(l, Qt::LeftButton);
        QTRY_VERIFY(l->view()->isVisible());
        if (como == QLatin1String("elige")) {
            for (int i = 0; i < qAbs(bajadas); ++i)
                QTest::keyClick(l->view(), bajadas > 0 ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(l->view(), Qt::Key_Return);
        } else if (como == QLatin1String("esc")) {
            QTest::keyClick(l->view(), Qt::Key_Escape);
        } else {
            QWidget *popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier,
                              popup->mapFromGlobal(f->Corresponsal->mapToGlobal(f->Corresponsal->rect().center())));
        }
        QTRY_VERIFY(!l->view()->isVisible());
    }
    for (QChar c : senal)
        Tecla(c.toUpper().unicode());
    QCOMPARE(f->Corresponsal->text(), senal.toUpper());
    QCOMPARE(f->Combo2->texto(), banda);
    QCOMPARE(f->Combo1->texto(), QStringLiteral("SSB"));
    Tecla(Qt::Key_Return);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    Base b;
    QVERIFY(b.abre());
    Consulta q(b, QStringLiteral("SELECT * FROM Tabla2 ORDER BY [id] DESC LIMIT 1"));
    QVERIFY(q.siguiente());
    QCOMPARE(q.campo(QStringLiteral("Estacion")), senal.toUpper());
    QCOMPARE(q.campo(QStringLiteral("Banda")), banda);
    QCOMPARE(q.campo(QStringLiteral("Frecuencia")), frecuencia);
}
