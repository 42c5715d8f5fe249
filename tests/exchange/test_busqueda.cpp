/*
 * Tests for the search window Form6, opened from the main window through eadif_Click. Each Ventana
 * builds a fresh test folder, loads the log "General" into the main window and, optionally, a
 * fixture of four QSOs plus a header row and a QSO of another log. Tests set Form6's filter boxes
 * and run the search with Command3_Click. They then check the rows through the view's model, the
 * count in Label6, the query text in Label7, the global CuentaFilas and the messages recorded by
 * e.guion. Data-driven tests share one Ventana across rows through compartida(), which resets the
 * filters and messages before each row.
 */
#include "support/entorno.h"
#include "support/ingles.h"
#include "support/rotulos.h"

#include "exchange/form6.h"
#include "main/form1.h"
#include "main/form5.h"
#include "platform/basedatos.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

namespace {
using Fila = QMap<QString, QString>;

// Starts from a full default QSO and lets each given key override its default, then returns the id
// that agregaFila gives.
qint64 agrega(const Fila &valores = {})
{
    Fila v = {{QStringLiteral("Modo"), QStringLiteral("SSB")},         {QStringLiteral("Banda"), QStringLiteral("40m")},
              {QStringLiteral("MyCall"), QStringLiteral("LU1AAA")},    {QStringLiteral("Estacion"), QStringLiteral("LU2BBB")},
              {QStringLiteral("Fecha"), QStringLiteral("05/03/2024")}, {QStringLiteral("Hora"), QStringLiteral("09:05:00")},
              {QStringLiteral("RSE"), QStringLiteral("59")},           {QStringLiteral("RSR"), QStringLiteral("57")},
              {QStringLiteral("Operador"), QStringLiteral("LU1AAA")},  {QStringLiteral("Nombre Log"), QStringLiteral("General")},
              {QStringLiteral("Frecuencia"), QStringLiteral("7.100")}, {QStringLiteral("RnT"), QStringLiteral("1")}};
    for (auto it = valores.begin(); it != valores.end(); ++it)
        v[it.key()] = it.value();
    Base b;
    b.abre();
    return b.agregaFila(QStringLiteral("Tabla1"), {}, v);
}

// The fixture log "General": four QSOs, its header and a QSO of another log.
struct Log {
    qint64 a, b, c, d;
};

// By date and time the fixture sorts a (01/03 10:00), b (02/03 11:00), d (03/03 08:00), c (03/03
// 09:00), which is why an ascending list reads "abdc".
Log fixture()
{
    Log l;
    l.a = agrega({{"Estacion", "LU2ABC"}, {"Fecha", "01/03/2024"}, {"Hora", "10:00:00"}, {"Obs", "Año nuevo"},
                  {"RnT", "2"}, {"Argento", "Buenos Aires"}});
    l.b = agrega({{"Estacion", "lu5xyz"}, {"Banda", "20m"}, {"Modo", "CW"}, {"Fecha", "02/03/2024"},
                  {"Hora", "11:00:00"}, {"Obs", "prueba 50%"}, {"Nombre_Sat", " AO-91 "}, {"SOTA", "LU/CB-001"}});
    l.c = agrega({{"Estacion", "EA1ZZZ"}, {"Modo", "FM"}, {"Fecha", "03/03/2024"}, {"Hora", "09:00:00"},
                  {"Obs", "O'Brien"}, {"RnT", ""}, {"SOTA", "LU/CB-002"}, {"MYSOTA", "LU/CB-003"}, {"IOTA", "SA-001"}});
    l.d = agrega({{"Estacion", "LU9DX"}, {"Banda", "2m"}, {"Fecha", "03/03/2024"}, {"Hora", "08:00:00"},
                  {"RnT", "0"}, {"MyCall", "LU8ZZ"}, {"Operador", "LU7OP"}});
    Base b;
    b.abre();
    // The header row carries only the log name, and no expected result includes it.
    b.agregaFila(QStringLiteral("Tabla1"), {}, {{QStringLiteral("Nombre Log"), QStringLiteral("General")}});
    // Same station as a but in log "Otro", so a search for LU2ABC that finds only a shows the log
    // name is filtered.
    agrega({{"Nombre Log", "Otro"}, {"Estacion", "LU2ABC"}});
    return l;
}

// A fresh folder with the main window loaded and "General" in use.
struct Ventana {
    EntornoPrueba e;
    Form1 *f1;
    Form6 *f = nullptr;
    Log l{};
    explicit Ventana(bool conFixture = true)
    {
        f1 = form1();
        for (QTimer *t : {f1->Timer1, f1->Timer2, f1->Timer7})
            t->stop();
        LogEnUso = QStringLiteral("General");
        if (conFixture)
            l = fixture();
        f1->ListView2->clear();
        // The fixture is written before CargaLog, so the loaded log includes it, and form6() is
        // only created after the load.
        CargaLog(LogEnUso, 1);
        f = form6();
    }
    // The ids of the list, in list order.
    QList<qint64> ids() const
    {
        QList<qint64> r;
        for (int i = 0; i < f->Filas(); ++i)
            r << f->Modelo->fila(i).value(kBusId).toLongLong();
        return r;
    }
    QStringList columna(int k) const
    {
        QStringList r;
        for (int i = 0; i < f->Filas(); ++i)
            r << f->Modelo->fila(i).value(k);
        return r;
    }
    // The text a cell shows through the view's model, as the operator sees it.
    QString celda(int fila, int k) const { return f->ListView2->model()->index(fila, k).data().toString(); }
    QColor color(int fila, int k) const
    {
        // A cell with no foreground set gives an invalid QColor, which tests check with isValid().
        return f->ListView2->model()->index(fila, k).data(Qt::ForegroundRole).value<QColor>();
    }
};

// Dark green that the tests expect for highlighted SOTA and satellite cells and for "OK" response
// lines.
const QColor kVerde(0, 64, 0);

// Every filter back to the stored state, without a search.
void limpiaFiltros(Form6 *f)
{
    for (QLineEdit *t : f->findChildren<QLineEdit *>())
        t->clear();
    for (QCheckBox *c : f->findChildren<QCheckBox *>())
        c->setChecked(false);
    // Option4 is the stored choice among the options.
    f->Option4->setChecked(true);
    // Called explicitly because the Command4 state only follows the last handled change, as
    // borrarFiltrosHabilitado shows.
    f->HabilitaBorrarFiltros();
}
} // namespace

class PruebaBusqueda : public QObject {
    Q_OBJECT
    // One window with the fixture log for all rows of a data-driven test.
    std::unique_ptr<Ventana> comun_;
    QString funcionComun_;
    Ventana &compartida()
    {
        // Created on the first call in a test function; the function's name is kept so init() can
        // drop the window when another function starts.
        if (!comun_) {
            comun_ = std::make_unique<Ventana>();
            funcionComun_ = QString::fromLatin1(QTest::currentTestFunction());
        }
        // Each data row starts with no filters and no recorded messages, whatever the previous row
        // left.
        limpiaFiltros(comun_->f);
        comun_->e.guion.limpia();
        return *comun_;
    }
private slots:
    void init()
    {
        if (comun_ && funcionComun_ != QString::fromLatin1(QTest::currentTestFunction()))
            comun_.reset();
    }
    void cleanupTestCase() { comun_.reset(); }
    void busquedas_data();
    void busquedas();
    void textoDeLaConsulta();
    void columnasYColoresDeLaBusqueda();
    void cotaDeFechaInvalida_data();
    void cotaDeFechaInvalida();
    void apertura();
    void aperturaSinQSOs();
    void cierreRecargaLaListaPrincipal();
    void ventanaOcultaConservaFiltros();
    void ordenPorColumna();
    void teclasDeFiltro_data();
    void teclasDeFiltro();
    void normalizaBanda_data();
    void normalizaBanda();
    void borrarFiltrosHabilitado_data();
    void borrarFiltrosHabilitado();
    void borrarFiltrosLimpiaYBusca();
    void enterBusca();
    void baseDanadaSeDiceEnCastellano();
    void marcasDeSateliteYArgentinos();
    void opcionesDeshabilitadasSeVenGrises();
    void fechaAlSalir();
    void dosFechasMalasNoSeRebotan();
    void editorDesdeLaLista();
    void lineaDeRespuesta();
    void listaLargaSeLeeAlDesplazar();
    void rotulosEnteros();
};

// Each filter alone and combined; the list holds the QSOs of the log in use,
// oldest first.
void PruebaBusqueda::busquedas_data()
{
    QTest::addColumn<QMap<QString, QString>>("filtros");
    QTest::addColumn<QString>("esperados");  // letters of the fixture rows, in list order
    // Keys are Form6 object names: a line edit gets the value as text, and any button is just
    // checked, whatever its value.
    auto fila = [](const char *nombre, Fila f, const char *esp) { QTest::newRow(nombre) << f << QString::fromLatin1(esp); };
    fila("sin filtros", {}, "abdc");
    fila("corresponsal exacto", {{"Text5", "LU2ABC"}}, "a");
    // Without a wildcard the whole call must match, so LU2AB does not find LU2ABC.
    fila("corresponsal sin comodin es entero", {{"Text5", "LU2AB"}}, "");
    // Typed in capitals, the search still finds b, which was stored as lu5xyz.
    fila("corresponsal en minusculas guardado", {{"Text5", "LU5XYZ"}}, "b");
    fila("comodin asterisco", {{"Text5", "LU*"}}, "abd");
    // *Z* matches Z anywhere: lu5xyz (b) and EA1ZZZ (c).
    fila("comodin al final y al medio", {{"Text5", "*Z*"}}, "bc");
    fila("comodin signo", {{"Text5", "LU?ABC"}}, "a");
    // '_' is not a one-character wildcard here, so LU_ABC matches nothing.
    fila("guion bajo es literal", {{"Text5", "LU_ABC"}}, "");
    fila("banda ignora mayusculas", {{"Text7", "40M"}}, "ac");
    // Only a and d keep the default mode SSB; b is CW and c is FM.
    fila("modo tal como se escribe", {{"Text6", "ssb"}}, "ad");
    // A single blank is a real filter, not an empty box, so no row matches.
    fila("modo con blancos no es vacio", {{"Text6", " "}}, "");
    fila("observaciones en cualquier parte", {{"Text8", "nuevo"}}, "a");
    fila("observaciones con acento y mayusculas", {{"Text8", "año"}}, "a");
    fila("porcentaje literal", {{"Text8", "50%"}}, "b");
    fila("apostrofe en observaciones", {{"Text8", "o'b"}}, "c");
    fila("apostrofe en modo", {{"Text6", "'"}}, "");
    fila("apostrofe en banda", {{"Text7", "4'0"}}, "");
    fila("mi senal", {{"Text3", "LU8*"}}, "d");
    fila("operador", {{"Text4", "LU7OP"}}, "d");
    // The date bounds are inclusive: from 02/03/2024 keeps b, d and c.
    fila("desde inclusive", {{"Text1", "02/03/2024"}}, "bdc");
    fila("hasta inclusive", {{"Text2", "02/03/2024"}}, "ab");
    fila("mismo dia", {{"Text1", "03/03/2024"}, {"Text2", "03/03/2024"}}, "dc");
    fila("desde despues de hasta", {{"Text1", "03/03/2024"}, {"Text2", "01/03/2024"}}, "");
    // 2/3/24 reads as 02/03/2024.
    fila("fecha corta", {{"Text1", "2/3/24"}}, "bdc");
    // Two-digit years: 29 is 2029, 30 is 1930, as the date box always read them.
    fila("desde año 29 es 2029", {{"Text1", "1/1/29"}}, "");
    fila("desde año 30 es 1930", {{"Text1", "1/1/30"}}, "abdc");
    fila("hasta año 29 es 2029", {{"Text2", "31/12/29"}}, "abdc");
    fila("hasta año 30 es 1930", {{"Text2", "31/12/30"}}, "");
    fila("hasta año 99 es 1999", {{"Text2", "31/12/99"}}, "");
    fila("desde año 00 es 2000", {{"Text1", "1/1/00"}}, "abdc");
    // Only b has a satellite name.
    fila("satelite", {{"Check1", "1"}}, "b");
    fila("sota", {{"SOTA", "1"}}, "bc");
    // Both boxes together keep only the row that has SOTA and MYSOTA, which is c.
    fila("sota y my sota", {{"SOTA", "1"}, {"MYSOTA", "1"}}, "c");
    fila("iota oculto", {{"IOTA", "1"}}, "c");
    // EA1ZZZ (c) is the row left out.
    fila("argentinos todos", {{"Check2", "1"}}, "abd");
    // Within the Argentine rows, Option3 keeps the status 2 (a), Option2 keeps 1 (b) and Option1
    // keeps 0 (d).
    fila("argentinos confirmados", {{"Check2", "1"}, {"Option3", "1"}}, "a");
    fila("argentinos subidos", {{"Check2", "1"}, {"Option2", "1"}}, "b");
    fila("argentinos no subidos", {{"Check2", "1"}, {"Option1", "1"}}, "d");
    // Without Check2 the status options do not filter.
    fila("estado sin argentinos no filtra", {{"Option3", "1"}}, "abdc");
    fila("combinada", {{"Text5", "LU*"}, {"Text7", "40m"}, {"Text1", "01/03/2024"}, {"Text2", "02/03/2024"}}, "a");
    fila("combinada sin resultado", {{"Text5", "EA*"}, {"Text6", "SSB"}}, "");
}

void PruebaBusqueda::busquedas()
{
    QFETCH(Fila, filtros);
    QFETCH(QString, esperados);
    Ventana &v = compartida();
    const QMap<QChar, qint64> letras = {{'a', v.l.a}, {'b', v.l.b}, {'c', v.l.c}, {'d', v.l.d}};
    for (auto it = filtros.begin(); it != filtros.end(); ++it) {
        QObject *c = v.f->findChild<QObject *>(it.key());
        QVERIFY2(c, qPrintable(it.key()));
        if (auto *t = qobject_cast<QLineEdit *>(c))
            t->setText(it.value());
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            b->setChecked(true);
    }
    // Command3_Click runs the search with whatever the boxes now hold.
    v.f->Command3_Click();
    QList<qint64> esperadas;
    for (QChar c : esperados)
        esperadas << letras.value(c);
    QCOMPARE(v.ids(), esperadas);
    // Label6 and the global CuentaFilas both carry the number of rows found.
    QCOMPARE(v.f->Label6->text(), QString::number(esperadas.size()));
    QCOMPARE(CuentaFilas, esperadas.size());
    QVERIFY(v.f->Label13->isHidden());
    QVERIFY(!v.f->ListView2->isHidden());
    QVERIFY(v.e.guion.mostrados.isEmpty());
    // The export and upload buttons follow the count.
    for (QPushButton *b : {v.f->Command1, v.f->Command6, v.f->Command8})
        QCOMPARE(b->isEnabled(), !esperadas.isEmpty());
}

void PruebaBusqueda::textoDeLaConsulta()
{
    Ventana v;
    v.f->Command3_Click();
    // With no filters only the log name restricts the rows, and the order is ascending by date and
    // then time.
    QCOMPARE(v.f->Label7->text(),
             QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='General'  ORDER BY [Fecha] ASC, [Hora] ASC"));
    v.f->Text3->setText(QStringLiteral("lu1*"));
    v.f->Text4->setText(QStringLiteral("LU1AAA"));
    v.f->Text5->setText(QStringLiteral("LU2ABC"));
    v.f->Text6->setText(QStringLiteral("ssb"));
    v.f->Text7->setText(QStringLiteral("40M"));
    v.f->Text8->setText(QStringLiteral("año"));
    v.f->SOTA->setChecked(true);
    v.f->MYSOTA->setChecked(true);
    v.f->Check1->setChecked(true);
    v.f->Command3_Click();
    // The label shows the typed text in capitals and Obs wrapped in '*' so it matches anywhere;
    // each ticked box adds a condition that the column is not empty.
    QCOMPARE(v.f->Label7->text(),
             QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='General' AND [MyCall] LIKE 'LU1*' "
                            "AND [Operador] LIKE 'LU1AAA' AND [Estacion] LIKE 'LU2ABC' AND [Modo] LIKE 'SSB' "
                            "AND [Banda] LIKE '40M' AND [Obs] LIKE '*AÑO*' AND [SOTA] <>''AND [MYSOTA] <>''"
                            "AND [Nombre_Sat] <>''  ORDER BY [Fecha] ASC, [Hora] ASC"));
    // The label shows what was typed, quotes and all; the search still runs.
    v.f->Command4_Click();
    v.f->Text8->setText(QStringLiteral("o'b"));
    v.f->Command3_Click();
    QCOMPARE(v.f->Label7->text(), QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='General' "
                                                 "AND [Obs] LIKE '*O'B*'  ORDER BY [Fecha] ASC, [Hora] ASC"));
    // The search with the apostrophe still runs and finds c.
    QCOMPARE(v.f->Label6->text(), QStringLiteral("1"));
}

void PruebaBusqueda::columnasYColoresDeLaBusqueda()
{
    Ventana v;
    v.f->Text5->setText(QStringLiteral("EA1ZZZ"));
    v.f->Command3_Click();
    QCOMPARE(v.f->Filas(), 1);
    QCOMPARE(v.celda(0, 0), QStringLiteral("nombre1"));
    QCOMPARE(v.celda(0, kBusId), QString::number(v.l.c));
    QCOMPARE(v.celda(0, kBusFecha), QStringLiteral("03/03/2024"));
    QCOMPARE(v.celda(0, kBusHora), QStringLiteral("09:00"));
    // c's empty status is shown as 0 in the search result.
    QCOMPARE(v.celda(0, kBusRnT), QStringLiteral("0"));  // empty status as a number
    QCOMPARE(v.celda(0, kBusSOTA), QStringLiteral("LU/CB-002"));
    QCOMPARE(v.celda(0, kBusIOTA), QStringLiteral("SA-001"));
    QCOMPARE(v.celda(0, kBusMYSOTA), QStringLiteral("LU/CB-003"));
    // The satellite column is drawn in kVerde, while SOTA and Argento carry no colour.
    QCOMPARE(v.color(0, kBusNombreSat), kVerde);
    QVERIFY(!v.color(0, kBusArgento).isValid());
    QVERIFY(!v.color(0, kBusSOTA).isValid());
    // A row without references after one with them shows none.
    v.f->Text5->setText(QStringLiteral("*"));
    v.f->Command3_Click();
    const QStringList sota = v.columna(kBusSOTA);
    // In list order a, b, d, c, the d row shows an empty SOTA rather than b's value.
    QCOMPARE(sota, (QStringList{"", "LU/CB-001", "", "LU/CB-002"}));
    // The stored " AO-91 " appears trimmed.
    QCOMPARE(v.columna(kBusNombreSat).at(1), QStringLiteral("AO-91"));
    QCOMPARE(v.columna(kBusArgento).at(0), QStringLiteral("Buenos Aires"));
    // Headers and widths.
    QHeaderView *h = v.f->ListView2->header();
    QCOMPARE(v.f->ListView2->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Estación"));
    QCOMPARE(v.f->ListView2->model()->headerData(21, Qt::Horizontal).toString(), QStringLiteral("MYSOTA"));
    // Columns 0, 1 and 19 are there but given zero width.
    QCOMPARE(h->sectionSize(0), 0);
    QCOMPARE(h->sectionSize(1), 0);
    QCOMPARE(h->sectionSize(12), Tw(3000));
    QCOMPARE(h->sectionSize(19), 0);
}

void PruebaBusqueda::cotaDeFechaInvalida_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<bool>("logVacio");
    // When the message is empty the row expects no dialog and a count of "0".
    QTest::addColumn<QString>("mensaje");  // empty: the search ends with "0"
    QTest::addColumn<QString>("foco");
    QTest::newRow("desde mala") << "31/02/2024" << "" << false << "31/02/2024\nformato de fecha no válido!" << "Text1";
    QTest::newRow("desde con signo") << "1?/03/2024" << "" << false << "1?/03/2024\nformato de fecha no válido!" << "Text1";
    QTest::newRow("hasta mala") << "" << "99/99/9999" << false << "99/99/9999\nformato de fecha no válido!" << "Text2";
    // With both bounds bad, only the first one is reported, and focus goes to Text1.
    QTest::newRow("las dos malas") << "32/01/2024" << "0/0/0" << false << "32/01/2024\nformato de fecha no válido!" << "Text1";
    // With no QSOs in the log the search ends at "0" and the bad date raises no message.
    QTest::newRow("desde mala sin QSOs") << "31/02/2024" << "" << true << "" << "";
    // A from-date in 2030 leaves nothing, and then the bad to-date is not reported.
    QTest::newRow("hasta mala tras desde que deja nada") << "01/01/2030" << "xx" << false << "" << "";
}

void PruebaBusqueda::cotaDeFechaInvalida()
{
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(bool, logVacio);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    Ventana v(!logVacio);
    // The window is shown because the test later checks which box has the focus.
    v.f->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.f));
    v.f->Command3_Click();  // a first search leaves its text in Label7
    const QString antes = v.f->Label7->text();
    v.f->Text1->setText(desde);
    v.f->Text2->setText(hasta);
    v.f->Command3_Click();
    if (mensaje.isEmpty()) {
        QVERIFY(v.e.guion.mostrados.isEmpty());
        QCOMPARE(v.f->Label6->text(), QStringLiteral("0"));
        QVERIFY(!v.f->ListView2->isHidden());
        return;
    }
    QCOMPARE(v.e.guion.textos(), QStringList{mensaje});
    QCOMPARE(v.e.guion.mostrados.first().icono, Icono::Exclamacion);
    // A rejected date leaves "?" as the count, shows Label13, hides the list and keeps the
    // previous query text.
    QCOMPARE(v.f->Label6->text(), QStringLiteral("?"));
    QVERIFY(!v.f->Label13->isHidden());
    QVERIFY(v.f->ListView2->isHidden());
    QCOMPARE(v.f->Filas(), 0);
    QCOMPARE(v.f->Label7->text(), antes);
    QCOMPARE(CuentaFilas, 0);
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    for (QPushButton *b : {v.f->Command1, v.f->Command6, v.f->Command8})
        QVERIFY(!b->isEnabled());
    // Corrected, the next search runs normally.
    v.f->Text1->clear();
    v.f->Text2->clear();
    v.f->Command3_Click();
    // Once the boxes are cleared, the search lists all four QSOs again and Label13 is hidden.
    QCOMPARE(v.f->Label6->text(), QStringLiteral("4"));
    QVERIFY(v.f->Label13->isHidden());
}

void PruebaBusqueda::apertura()
{
    Ventana v;
    v.f1->SOTA->setText(QStringLiteral("LU/SF-001"));
    v.f1->MYSOTA->setText(QStringLiteral("LU/CB-009"));
    v.f->Text1->setText(QStringLiteral("01/01/2024"));
    v.f->Text5->setText(QStringLiteral("LU*"));
    bool visto = false;
    // The callback runs when Form6 is shown during eadif_Click; visto records that it ran.
    AlMostrarse(v.f, [&] {
        visto = true;
        Form6 *f = v.f;
        // While the search window is open, the main window's list and Label9 are hidden.
        QVERIFY(v.f1->ListView2->isHidden());
        QVERIFY(v.f1->Label9->isHidden());
        QCOMPARE(f->Text1->text(), QString());
        QCOMPARE(f->Text5->text(), QStringLiteral("LU*"));  // the other filters stay
        // The opening lists every QSO of the log, newest first (c, d, b, a), ignoring the Text5
        // filter it keeps.
        QCOMPARE(v.ids(), (QList<qint64>{v.l.c, v.l.d, v.l.b, v.l.a}));
        QCOMPARE(f->Label6->text(), QStringLiteral("4"));
        QCOMPARE(CuentaFilas, 4);
        QCOMPARE(f->Label7->text(), QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='General' ORDER BY [Fecha] DESC, [Hora] DESC"));
        for (QPushButton *b : {f->Command1, f->Command6, f->Command8})
            QVERIFY(b->isEnabled());
        // The opening shows the stored status as it is, and SOTA in green.
        QCOMPARE(v.celda(0, kBusRnT), QString());
        QCOMPARE(v.celda(1, kBusRnT), QStringLiteral("0"));
        QCOMPARE(v.color(0, kBusSOTA), kVerde);
        QVERIFY(!v.color(0, kBusMYSOTA).isValid());
        QVERIFY(!f->Frame5->isVisible());
        QTRY_VERIFY(!IgnorarRespuestas);  // the window was activated (late on a busy machine)
        f->hide();
    }, 3000);
    v.f1->eadif_Click();
    QVERIFY(visto);
    // The main window's reference boxes are the operator's: untouched.
    QCOMPARE(v.f1->SOTA->text(), QStringLiteral("LU/SF-001"));
    QCOMPARE(v.f1->MYSOTA->text(), QStringLiteral("LU/CB-009"));
    // Hiding leaves the window loaded.
    QVERIFY(Form6Cargado());  // hidden, not closed
}

// base0.mdb overwritten by another program while the program runs: opening
// the search says so in Spanish with SQLite's number, none of its English.
void PruebaBusqueda::baseDanadaSeDiceEnCastellano()
{
    Ventana v;
    // 8192 bytes of 'x' replace the database file on disk.
    v.e.escribe(QStringLiteral("base0.mdb"), QByteArray(8192, 'x'));
    v.e.guion.limpia();
    v.f1->eadif_Click();
    QCOMPARE(v.e.guion.mostrados.size(), 1);
    const QString m = v.e.guion.ultimo();
    QVERIFY2(m.startsWith(QStringLiteral("No se pudo cargar el log ")), qPrintable(m));
    QVERIFY2(m.endsWith(QStringLiteral("\n\nla base de datos está dañada (Error 26)")), qPrintable(m));
    QVERIFY2(InglesDelSistemaEn(m).isEmpty(), qPrintable(m));
    // After the message the search window is not shown.
    QVERIFY(!v.f->isVisible());
}

void PruebaBusqueda::aperturaSinQSOs()
{
    Ventana v(false);
    // Only a QSO of another log exists, so "General" has nothing to list.
    agrega({{"Nombre Log", "Otro"}});
    v.f1->eadif_Click();
    QCOMPARE(v.e.guion.textos(), QStringList{QStringLiteral("No hay QSOs para exportar!")});
    QCOMPARE(v.e.guion.mostrados.first().icono, Icono::Exclamacion);
    QVERIFY(v.f1->Label9->isHidden());
    QVERIFY(!v.f1->ListView2->isHidden());
    QVERIFY(!v.f->isVisible());
}

void PruebaBusqueda::cierreRecargaLaListaPrincipal()
{
    Ventana v;
    // Added after the window was created, so it only appears if closing reloads the main list.
    const qint64 nuevo = agrega({{"Fecha", "01/01/2025"}});
    AlMostrarse(v.f, [&] {
        v.f->Text5->setText(QStringLiteral("LU*"));
        v.f->close();
    }, 3000);
    v.f1->eadif_Click();
    // Closing unloads Form6, unlike hiding it.
    QVERIFY(!Form6Cargado());
    QVERIFY(!v.f1->ListView2->isHidden());
    QCOMPARE(v.f1->ListView2->topLevelItem(0)->text(1), QString::number(nuevo));
    // 5 QSOs are the four from the fixture plus the one just added; the header row is not counted.
    QCOMPARE(v.f1->Label6->text(), QStringLiteral("Log: General, con 5 QSOs"));
    // The next opening starts from the stored state.
    Form6 *f = form6();
    QCOMPARE(f->Text5->text(), QString());
    QVERIFY(f->Option4->isChecked());
    QVERIFY(!f->Command4->isEnabled());
    // Esc closes it as its close box does.
    bool siguioAbierta = false;
    AlMostrarse(f, [&] {
        QTest::keyClick(f->Text5, Qt::Key_Escape);
        siguioAbierta = f->isVisible();
        if (siguioAbierta)
            f->hide();
    }, 3000);
    v.f1->eadif_Click();
    QVERIFY(!siguioAbierta);
    QVERIFY(!Form6Cargado());
}

void PruebaBusqueda::ventanaOcultaConservaFiltros()
{
    Ventana v;
    // The first opening sets filters and hides the window, so the second opening shows what the
    // hidden window kept.
    AlMostrarse(v.f, [&] {
        v.f->Text5->setText(QStringLiteral("LU*"));
        v.f->Text1->setText(QStringLiteral("01/01/2024"));
        v.f->Check1->setChecked(true);
        v.f->hide();
    }, 3000);
    v.f1->eadif_Click();
    bool visto = false;
    AlMostrarse(v.f, [&] {
        visto = true;
        QCOMPARE(v.f->Text5->text(), QStringLiteral("LU*"));
        QVERIFY(v.f->Check1->isChecked());
        // Each opening empties the from-date while the other filters stay.
        QCOMPARE(v.f->Text1->text(), QString());
        QCOMPARE(v.f->Label6->text(), QStringLiteral("4"));  // the opening lists everything
        v.f->hide();
    }, 3000);
    v.f1->eadif_Click();
    QVERIFY(visto);
}

void PruebaBusqueda::ordenPorColumna()
{
    Ventana v;
    v.f->Command3_Click();
    QHeaderView *h = v.f->ListView2->header();
    // The first click sorts ascending, ignoring case: lu5xyz falls between LU2ABC and LU9DX.
    h->sectionClicked(2);  // "Estación"
    QCOMPARE(v.columna(kBusEstacion), (QStringList{"EA1ZZZ", "LU2ABC", "lu5xyz", "LU9DX"}));
    h->sectionClicked(2);
    QCOMPARE(v.columna(kBusEstacion), (QStringList{"LU9DX", "lu5xyz", "LU2ABC", "EA1ZZZ"}));
    // "ID" sorts by the band; rows of one band keep their order.
    h->sectionClicked(1);
    // Band order is text order, "20m" before "2m" before "40m". a stays before c because the two
    // 40m rows keep their order from the descending station sort.
    QCOMPARE(v.ids(), (QList<qint64>{v.l.b, v.l.d, v.l.a, v.l.c}));
    QCOMPARE(v.columna(kBusBanda), (QStringList{"20m", "2m", "40m", "40m"}));
    // The date by the calendar, not by its day-first text.
    agrega({{"Estacion", "LU3NEW"}, {"Fecha", "02/04/2023"}});
    // The new 2023 row would come last by text ("02/04" > "01/03") but comes last here only
    // because its date is the oldest.
    h->sectionClicked(8);
    v.f->Command3_Click();  // a new fill keeps the sort
    QCOMPARE(v.columna(kBusFecha), (QStringList{"03/03/2024", "03/03/2024", "02/03/2024", "01/03/2024", "02/04/2023"}));
    h->sectionClicked(8);
    QCOMPARE(v.columna(kBusFecha).first(), QStringLiteral("02/04/2023"));
    // The upload status sorts by the number the search shows ("" is "0").
    h->sectionClicked(15);
    // Descending by status: a is 2, b and the new row are 1, and c (empty, shown as 0) and d are
    // 0.
    QCOMPARE(v.columna(kBusRnT), (QStringList{"2", "1", "1", "0", "0"}));
}

void PruebaBusqueda::teclasDeFiltro_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");
    // The date box keeps digits, '?' and '/' and drops letters.
    QTest::newRow("fecha") << "Text1" << "ab1?/" << "1?/";
    QTest::newRow("fecha sin signo menos") << "Text2" << "01-02" << "0102";
    QTest::newRow("senal") << "Text3" << "q1/p*" << "Q1/P*";
    // The call box turns letters to capitals and drops 'ñ' and '-'.
    QTest::newRow("senal sin enie") << "Text3" << "lñu-" << "LU";
    QTest::newRow("operador") << "Text4" << "lu?x" << "LU?X";
    // The blank and the full stop are dropped.
    QTest::newRow("corresponsal") << "Text5" << "ea1 z." << "EA1Z";
    QTest::newRow("modo acepta todo") << "Text6" << "Ab -'" << "Ab -'";
}

void PruebaBusqueda::teclasDeFiltro()
{
    QFETCH(QString, caja);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    Ventana &v = compartida();
    auto *t = v.f->findChild<QLineEdit *>(caja);
    Teclea(t, teclas);
    QCOMPARE(t->text(), texto);
}

void PruebaBusqueda::normalizaBanda_data()
{
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QString>("queda");
    QTest::newRow("numero") << "20" << "20M";
    QTest::newRow("minuscula") << "40m" << "40M";
    QTest::newRow("blancos") << " 2 " << "2M";
    // Normalising happens when focus leaves Text7. The value is trimmed and turned to capitals, a
    // bare number such as 20 or 1.25 gets a trailing M, and blanks alone leave the box empty.
    QTest::newRow("centimetros") << "70cm" << "70CM";
    QTest::newRow("decimal") << "1.25" << "1.25M";
    QTest::newRow("solo blancos") << "   " << "";
}

void PruebaBusqueda::normalizaBanda()
{
    QFETCH(QString, escrito);
    QFETCH(QString, queda);
    Ventana &v = compartida();
    v.f->show();
    // The window has to be active for the focus change to reach Text7.
    QVERIFY(QTest::qWaitForWindowActive(v.f));
    v.f->Text7->setFocus();
    v.f->Text7->setText(escrito);
    v.f->Text8->setFocus();
    QCOMPARE(v.f->Text7->text(), queda);
}

void PruebaBusqueda::borrarFiltrosHabilitado_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("un blanco en modo") << "Text6" << " " << true;
    QTest::newRow("desde") << "Text1" << "0" << true;
    QTest::newRow("observaciones") << "Text8" << "x" << true;
    QTest::newRow("satelite") << "Check1" << "1" << true;
    QTest::newRow("solo argentinos") << "Check2" << "1" << true;
    QTest::newRow("sota sola no cuenta aun") << "SOTA" << "1" << false;
    QTest::newRow("my sota sola no cuenta aun") << "MYSOTA" << "1" << false;
}

void PruebaBusqueda::borrarFiltrosHabilitado()
{
    QFETCH(QString, control);
    QFETCH(QString, valor);
    QFETCH(bool, habilitado);
    Ventana &v = compartida();
    // Every row starts from cleared filters, so the button begins disabled.
    QVERIFY(!v.f->Command4->isEnabled());
    QObject *c = v.f->findChild<QObject *>(control);
    if (auto *t = qobject_cast<QLineEdit *>(c))
        t->setText(valor);
    else
        qobject_cast<QAbstractButton *>(c)->setChecked(true);
    QCOMPARE(v.f->Command4->isEnabled(), habilitado);
    // A ticked SOTA or MYSOTA box alone leaves the button as it was until some other filter
    // changes.
    if (!habilitado) {
        // The next change of another filter counts the ticked box.
        v.f->Text5->setText(QStringLiteral("X"));
        v.f->Text5->clear();
        QVERIFY(v.f->Command4->isEnabled());
    }
}

void PruebaBusqueda::borrarFiltrosLimpiaYBusca()
{
    Ventana v;
    for (QLineEdit *t : {v.f->Text1, v.f->Text2, v.f->Text3, v.f->Text4, v.f->Text5, v.f->Text6, v.f->Text7, v.f->Text8})
        t->setText(QStringLiteral("9"));
    for (QCheckBox *c : {v.f->Check1, v.f->Check2, v.f->Check3, v.f->SOTA, v.f->IOTA, v.f->POTA, v.f->MYSOTA})
        c->setChecked(true);
    v.f->Option3->setChecked(true);
    // Command4 clears every box and tick, then searches again.
    v.f->Command4->click();
    for (QLineEdit *t : {v.f->Text1, v.f->Text2, v.f->Text3, v.f->Text4, v.f->Text5, v.f->Text6, v.f->Text7, v.f->Text8})
        QCOMPARE(t->text(), QString());
    for (QCheckBox *c : {v.f->Check1, v.f->Check2, v.f->Check3, v.f->SOTA, v.f->IOTA, v.f->POTA, v.f->MYSOTA})
        QVERIFY(!c->isChecked());
    QVERIFY(v.f->Option3->isChecked());
    // Option3 stays chosen but is disabled, because Check2 was unticked.
    QVERIFY(!v.f->Option3->isEnabled());
    QCOMPARE(v.f->Label6->text(), QStringLiteral("4"));
    // The button's state is the one the last handled change worked out:
    // unticking "Solo Argentinos" saw the reference boxes still ticked.
    QVERIFY(v.f->Command4->isEnabled());
    v.f->Text5->setText(QStringLiteral("LU*"));
    v.f->Check1->setChecked(true);
    // After this clear, with no reference box ticked, the button ends disabled.
    v.f->Command4->click();
    QVERIFY(!v.f->Command4->isEnabled());
    QCOMPARE(v.f->Label6->text(), QStringLiteral("4"));
}

void PruebaBusqueda::enterBusca()
{
    Ventana v;
    v.f->show();
    QVERIFY(QTest::qWaitForWindowActive(v.f));
    for (QLineEdit *caja : {v.f->Text6, v.f->Text3}) {
        // Filters are cleared and Label7 is emptied, so a non-empty Label7 afterwards shows that
        // Return ran a search.
        v.f->Command4_Click();
        v.f->Label7->setText(QString());
        caja->setFocus();
        QTest::keyClicks(caja, caja == v.f->Text6 ? "SSB" : "LU1*");
        const QString antes = caja->text();
        QTest::keyClick(caja, Qt::Key_Return);
        QCOMPARE(caja->text(), antes);
        QVERIFY(v.f->isVisible());  // Enter is no default button
        QVERIFY(!v.f->Label7->text().isEmpty());
        // SSB finds a and d. LU1* in the MyCall box finds a, b and c, since d's MyCall is LU8ZZ.
        QCOMPARE(v.f->Label6->text(), caja == v.f->Text6 ? QStringLiteral("2") : QStringLiteral("3"));
    }
    QVERIFY(v.e.guion.mostrados.isEmpty());
}

void PruebaBusqueda::marcasDeSateliteYArgentinos()
{
    Ventana v;
    v.f->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.f));
    QVERIFY(!v.f->Image2->isVisible());
    v.f->Check1->setChecked(true);
    // Ticking the satellite box starts Timer1, and each tick toggles Image2.
    QVERIFY(v.f->Timer1->isActive());
    const bool antes = v.f->Image2->isVisible();
    v.f->Timer1_Timer();
    QCOMPARE(v.f->Image2->isVisible(), !antes);
    v.f->Check1->setChecked(false);
    QVERIFY(!v.f->Timer1->isActive());
    // Unticking stops the timer and leaves Image2 visible.
    QVERIFY(v.f->Image2->isVisible());

    QVERIFY(!v.f->Option3->isEnabled());
    v.f->Check2->setChecked(true);
    // Check2 enables the status options and shows Image1. Unticking it disables and hides them
    // again but keeps the chosen option.
    QVERIFY(v.f->Option3->isEnabled() && v.f->Option4->isEnabled());
    QVERIFY(v.f->Image1->isVisible());
    v.f->Option3->setChecked(true);
    v.f->Check2->setChecked(false);
    QVERIFY(!v.f->Option3->isEnabled() && !v.f->Image1->isVisible());
    QVERIFY(v.f->Option3->isChecked());
    QVERIFY(v.f->Option1->isHidden() && v.f->Option2->isHidden());
}

// "Confirmados" and "Todos" are blue while they can be chosen, grey while not.
void PruebaBusqueda::opcionesDeshabilitadasSeVenGrises()
{
    Ventana v;
    v.f->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.f));
    // Pixels of the caption's blue (&HC00000) in what the screen shows.
    auto azules = [](QWidget *w) {
        const QImage im = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) {
                const QColor c = im.pixelColor(x, y);
                n += c.blue() > 140 && c.red() < 70 && c.green() < 70;
            }
        return n;
    };
    for (QRadioButton *o : {v.f->Option3, v.f->Option4}) {
        QVERIFY(!o->isEnabled());
        // Disabled, the options use the application's own disabled colour and draw no blue.
        QCOMPARE(o->palette().color(QPalette::Disabled, QPalette::WindowText),
                 QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        QCOMPARE(azules(o), 0);
    }
    v.f->Check2->setChecked(true);
    for (QRadioButton *o : {v.f->Option3, v.f->Option4}) {
        QVERIFY(o->isEnabled());
        QCOMPARE(o->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0xC0));
        QVERIFY(azules(o) > 0);
    }
}

void PruebaBusqueda::fechaAlSalir()
{
    Ventana v;
    v.f->show();
    QVERIFY(QTest::qWaitForWindowActive(v.f));
    const struct {
        const char *texto;
        bool mensaje;
    } casos[] = {{"31/02/2024", true}, {"1?/03/2024", true}, {"   ", false}, {"05/03/2024", false}, {"5/3/24", false}};
    for (const auto &c : casos) {
        v.e.guion.limpia();
        v.f->Text1->setFocus();
        v.f->Text1->setText(QString::fromLatin1(c.texto));
        v.f->Text5->setFocus();
        if (c.mensaje) {
            QCOMPARE(v.e.guion.textos(), QStringList{QStringLiteral("Error en el formato de fecha!")});
            QCOMPARE(v.e.guion.mostrados.first().icono, Icono::Critico);
            QCOMPARE(QApplication::focusWidget(), v.f->Text1);
        } else {
            QVERIFY2(v.e.guion.mostrados.isEmpty(), c.texto);
        }
        // The check never rewrites what was typed.
        QCOMPARE(v.f->Text1->text(), QString::fromLatin1(c.texto));
    }
}

void PruebaBusqueda::dosFechasMalasNoSeRebotan()
{
    Ventana v;
    v.f->show();
    QVERIFY(QTest::qWaitForWindowActive(v.f));
    v.f->Text1->setText(QStringLiteral("99/99/2024"));
    v.f->Text2->setText(QStringLiteral("88/88/2024"));
    v.f->Text1->setFocus();
    // Leaving Text1 for Text2 raises one message and sends focus back to Text1, so Text2's own bad
    // date is not checked as well.
    v.f->Text2->setFocus();  // leaving Text1 for Text2
    // The short wait lets the focus changes that follow the message finish.
    QTest::qWait(50);
    QCOMPARE(v.e.guion.mostrados.size(), 1);
    QCOMPARE(QApplication::focusWidget(), v.f->Text1);
    v.f->Text2->setFocus();
    QTest::qWait(50);
    // Each further attempt to leave Text1 gives exactly one more message.
    QCOMPARE(v.e.guion.mostrados.size(), 2);
    QCOMPARE(QApplication::focusWidget(), v.f->Text1);
}

void PruebaBusqueda::editorDesdeLaLista()
{
    Ventana v;
    v.f->Command3_Click();
    // Arranges for the callback to run when the editor Form5 is shown, then opens it with a
    // double-click on the selected row. If the callback leaves the editor open, Descarga closes
    // it.
    auto conEditor = [&](std::function<void(Form5 *)> enEditor) {
        bool visto = false;
        Form5 *ed = form5();
        AlMostrarse(ed, [&] {
            visto = true;
            enEditor(ed);
            if (ed->isVisible())
                ed->Descarga();
        }, 1500);
        v.f->ListView2_DblClick();
        return visto;
    };
    const int r = v.f->Modelo->filaDeId(v.l.b);
    // In the ascending list a, b, d, c, b is row 1.
    QCOMPARE(r, 1);
    v.f->SeleccionaFila(r);
    v.f->Text1->setText(QStringLiteral("01/01/2020"));
    QVERIFY(conEditor([&](Form5 *ed) {
        QCOMPARE(ed->windowTitle(), QStringLiteral("Edición de QSO #%1").arg(v.l.b));
        QCOMPARE(ed->Text2->text(), QStringLiteral("lu5xyz"));
        QCOMPARE(ed->Text12->text(), QStringLiteral("AO-91"));
        ed->Text2->setText(QStringLiteral("LU4DQ"));
        ed->Command1->click();
    }));
    // The line is rewritten in place; the date filters are emptied.
    QCOMPARE(v.f->Modelo->filaDeId(v.l.b), 1);
    QCOMPARE(v.celda(1, kBusEstacion), QStringLiteral("LU4DQ"));
    // After the edit, the row's province follows the new call through ProvinciaDeSenal.
    QCOMPARE(v.celda(1, kBusArgento), ProvinciaDeSenal(QStringLiteral("LU4DQ")));
    QCOMPARE(v.celda(1, kBusRnT), QString());
    QCOMPARE(v.f->Text1->text(), QString());
    // The count is still 4, because the edited row is rewritten in place rather than searched
    // again.
    QCOMPARE(v.f->Label6->text(), QStringLiteral("4"));

    // A later sort keeps exactly the listed lines.
    v.f->Text5->setText(QStringLiteral("LU2ABC"));  // a filter the list no longer reflects
    v.f->ListView2->header()->sectionClicked(2);
    // The sort reorders only the four listed rows and does not apply the new Text5 filter.
    QCOMPARE(v.columna(kBusEstacion), (QStringList{"EA1ZZZ", "LU2ABC", "LU4DQ", "LU9DX"}));

    // Deleting removes the line and lowers the count, down to 0.
    for (qint64 id : {v.l.a, v.l.b, v.l.c, v.l.d}) {
        v.f->SeleccionaFila(v.f->Modelo->filaDeId(id));
        // RespSi answers the confirmation that the delete button asks for.
        v.e.guion.respuestas = {RespSi};
        QVERIFY(conEditor([&](Form5 *ed) { ed->Command2->click(); }));
        QCOMPARE(v.f->Modelo->filaDeId(id), -1);
    }
    QCOMPARE(v.f->Filas(), 0);
    QCOMPARE(v.f->Label6->text(), QStringLiteral("0"));
    for (QPushButton *b : {v.f->Command1, v.f->Command6, v.f->Command8})
        QVERIFY(!b->isEnabled());
}

void PruebaBusqueda::lineaDeRespuesta()
{
    Ventana v;
    AgregaLineaRespuesta(255, QStringLiteral("Error"));
    // The first argument sets the line's colour: 255 draws red and 0x4000 draws kVerde, as the
    // cursor checks inside each line show.
    AgregaLineaRespuesta(0x4000, QStringLiteral("OK"));
    QCOMPARE(v.f->RichTextBox1->toPlainText(), QStringLiteral("Error\nOK\n"));
    QTextCursor c(v.f->RichTextBox1->document());
    c.setPosition(2);
    QCOMPARE(c.charFormat().foreground().color(), QColor(255, 0, 0));
    c.setPosition(8);
    QCOMPARE(c.charFormat().foreground().color(), kVerde);
}

void PruebaBusqueda::listaLargaSeLeeAlDesplazar()
{
    Ventana v(false);
    {
        Base b;
        QVERIFY(b.abre());
        // One transaction for all 3000 inserts; rows are ten minutes apart, so each has a distinct
        // date and time.
        QVERIFY(b.empiezaTransaccion());
        for (int i = 0; i < 3000; ++i) {
            const QDateTime t = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(qint64(i) * 600);
            b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("CW")}, {2, QStringLiteral("20m")},
                                                    {4, QStringLiteral("Q%1").arg(i)},
                                                    {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                                                    {6, t.toString(QStringLiteral("hh:mm:ss"))},
                                                    {11, QStringLiteral("General")}});
        }
        QVERIFY(b.confirmaTransaccion());
    }
    v.f1->ListView2->clear();
    CargaLog(LogEnUso, 1);
    // The opening fills newest first, so row 0 is Q2999, row 1500 is Q1499 (2999 − 1500) and the
    // last row is Q0.
    QVERIFY(v.f->LlenaApertura());
    QCOMPARE(v.f->Filas(), 3000);
    v.f->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.f));
    QCOMPARE(v.celda(0, kBusEstacion), QStringLiteral("Q2999"));
    v.f->ListView2->scrollToBottom();
    // Processing events after scrolling lets the view fetch the rows near the bottom before they
    // are read.
    QCoreApplication::processEvents();
    QCOMPARE(v.celda(2999, kBusEstacion), QStringLiteral("Q0"));
    QCOMPARE(v.celda(1500, kBusEstacion), QStringLiteral("Q1499"));
    // The walk gives every row once, in list order.
    int n = 0;
    bool enOrden = true;
    // The callback gets each row's index and fields; returning true asks for the next row.
    QVERIFY(v.f->RecorreResultado([&](int fila, const QStringList &s) {
        enOrden = enOrden && fila == n && s.value(kBusEstacion) == QStringLiteral("Q%1").arg(2999 - n);
        ++n;
        return true;
    }));
    QCOMPARE(n, 3000);
    QVERIFY(enOrden);
    // The walk takes as many rows as the count says.
    v.f->Label6->setText(QStringLiteral("10"));
    n = 0;
    v.f->RecorreResultado([&](int, const QStringList &) { return ++n < 100000; });
    QCOMPARE(n, 10);
}

void PruebaBusqueda::rotulosEnteros()
{
    Ventana v;
    v.f->Check2->setChecked(true);
    v.f->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.f));
    // RotulosQueNoCaben names each label whose text is cut off. Check2 is ticked first, so the
    // status options are shown while they are measured.
    const QStringList cortados = RotulosQueNoCaben(v.f);
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QLatin1Char('\n'))));
    v.f->Frame5->show();
    // The labels must still fit with Frame5 shown.
    QVERIFY(RotulosQueNoCaben(v.f).isEmpty());
}

QTEST_MAIN(PruebaBusqueda)
#include "test_busqueda.moc"
