/*
 * Tests the main window's log list: pages of 20 QSOs, the four page buttons, the "go to page" box,
 * the header label with the QSO count, column sorting and how a log name is matched. Each test
 * slot first builds its own EntornoPrueba, takes the window through ventana, and writes rows
 * straight into Tabla1 with Base. It then loads a log through carga and reads the list's rows,
 * labels and button states back. The list shows the newest QSO first, so the oldest one closes the
 * last page.
 */
#include "support/entorno.h"

#include "main/form1.h"
#include "main/form5.h"
#include "platform/basedatos.h"
#include "store/formularios.h"
#include "store/basededatos.h"
#include "store/globales.h"

#include <QtTest>
#include <algorithm>

class PruebaListaLog : public QObject {
    Q_OBJECT
private slots:
    void paginasYBotones_data();
    void paginasYBotones();
    void recorreLasPaginas();
    void irAPagina_data();
    void irAPagina();
    void logVacioYCabecera();
    void mismaFechaPorHoraDescendente();
    void nombreConApostrofesYMayusculas();
    void celdaVaciaNoHeredaDeLaFilaAnterior();
    void baseSinColumnasNuevasSeActualizaAlListar();
    void ordenPorColumna();
    void ordenPorFechaYHora_data();
    void ordenPorFechaYHora();
    void filtroDeLaCajaDePagina();
    void nombreConComaNoConfundeLaCuenta();
};

namespace {
// Adds n QSOs to one log in a single transaction. Row i is stored 10 minutes after row i-1,
// starting at 31/12/2023 23:00, and gets the station "Q(i+1)". Q1 is therefore always the oldest
// and Qn the newest; for example, i = 6 gives 01/01/2024 00:00:00. The log argument goes in key
// 11, and carga lists rows by that same name.
void agregaQsos(const QString &log, int n)
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.empiezaTransaccion());
    for (int i = 0; i < n; ++i) {
        const QDateTime t = QDateTime(QDate(2023, 12, 31), QTime(23, 0)).addSecs(qint64(i) * 600);
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("CW")},
                                                        {2, QStringLiteral("20m")},
                                                        {4, QStringLiteral("Q%1").arg(i + 1)},
                                                        {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                                                        {6, t.toString(QStringLiteral("hh:mm:ss"))},
                                                        {11, log}})
                > 0);
    }
    QVERIFY(b.confirmaTransaccion());
}

// Every test slot that isn't a data function calls this before loading a log; it stops Timer2 and
// then hands back the window.
Form1 *ventana()
{
    Form1 *f = form1();
    f->Timer2->stop();
    return f;
}

// Clears the list before CargaLog so the rows of an earlier load are not kept alongside the new
// ones; page 1 is requested.
void carga(const QString &log)
{
    LogEnUso = log;
    form1()->ListView2->clear();
    CargaLog(LogEnUso, 1);
}

// Column 2 of each row holds the station, the Q1…Qn names written by agregaQsos.
QStringList estaciones()
{
    QStringList r;
    for (int i = 0; i < form1()->ListView2->topLevelItemCount(); ++i)
        r << form1()->ListView2->topLevelItem(i)->text(2);
    return r;
}

// Four digits for the enabled state of anterior, menos, mas and ultima, in that order. For
// example, "0011" on page 1 of several pages means first and previous are off while next and last
// are on.
QString botones()
{
    Form1 *f = form1();
    QString r;
    for (QPushButton *b : {f->anterior, f->menos, f->mas, f->ultima})
        r += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return r;
}
} // namespace

// With 20 rows per page: 20 QSOs fill one page, 21 make two with 1 row on the last, 40 make two
// full pages, and 41 make three with 1 row on the last.
void PruebaListaLog::paginasYBotones_data()
{
    QTest::addColumn<int>("qsos");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("botonesPagina1");
    QTest::addColumn<int>("filasUltima");
    QTest::newRow("20") << 20 << "1" << "0000" << 20;
    QTest::newRow("21") << 21 << "2" << "0011" << 1;
    QTest::newRow("40") << 40 << "2" << "0011" << 20;
    QTest::newRow("41") << 41 << "3" << "0011" << 1;
}

void PruebaListaLog::paginasYBotones()
{
    QFETCH(int, qsos);
    QFETCH(QString, total);
    QFETCH(QString, botonesPagina1);
    QFETCH(int, filasUltima);
    EntornoPrueba e;
    ventana();
    agregaQsos(QStringLiteral("L"), qsos);
    carga(QStringLiteral("L"));
    QCOMPARE(form1()->txt_total->text(), total);
    QCOMPARE(botones(), botonesPagina1);
    form1()->ultima_Click();
    QCOMPARE(form1()->ListView2->topLevelItemCount(), filasUltima);
    QCOMPARE(estaciones().last(), QStringLiteral("Q1"));  // the oldest QSO closes the last page
    // With a single page, ultima moves nothing and the buttons stay "0000", so the check only
    // applies when there is more than one page.
    if (qsos > 20)
        QCOMPARE(botones(), QStringLiteral("1100"));
}

// 65 QSOs make four pages (20, 20, 20, 5). Page 2 starts at record 21, whose station is Q45 (65 -
// 20). A middle page enables all four buttons, and page 4 holds Q5 down to Q1.
void PruebaListaLog::recorreLasPaginas()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    agregaQsos(QStringLiteral("L"), 65);
    carga(QStringLiteral("L"));
    QCOMPARE(estaciones().first(), QStringLiteral("Q65"));
    f->mas_Click();
    QCOMPARE(PaginaActual, 2LL);
    QCOMPARE(PrimerRegistro, 21LL);
    QCOMPARE(estaciones().first(), QStringLiteral("Q45"));
    QCOMPARE(botones(), QStringLiteral("1111"));
    f->mas_Click();
    f->mas_Click();
    QCOMPARE(f->txt_pagina->text(), QStringLiteral("4"));
    QCOMPARE(estaciones(), (QStringList{"Q5", "Q4", "Q3", "Q2", "Q1"}));
    f->menos_Click();
    QCOMPARE(estaciones().first(), QStringLiteral("Q25"));
    f->anterior_Click();
    QCOMPARE(estaciones().first(), QStringLiteral("Q65"));
    // The label counts every QSO of the log, not just those on the page shown.
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: L, con 65 QSOs"));
}

// Each row gives the text typed, the page the box shows afterwards, and that page's first station.
// Page 3 starts at Q25 (65 - 40). "0" is raised to 1, "99" is cut to the 4 pages there are, and
// "?" is read as zero, so it also ends on page 1.
void PruebaListaLog::irAPagina_data()
{
    QTest::addColumn<QString>("pedida");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("primera");
    QTest::newRow("pagina 3") << "3" << "3" << "Q25";
    QTest::newRow("cero es uno") << "0" << "1" << "Q65";
    QTest::newRow("mas alla del total") << "99" << "4" << "Q5";
    QTest::newRow("signo ? es cero") << "?" << "1" << "Q65";
}

void PruebaListaLog::irAPagina()
{
    QFETCH(QString, pedida);
    QFETCH(QString, caja);
    QFETCH(QString, primera);
    EntornoPrueba e;
    Form1 *f = ventana();
    agregaQsos(QStringLiteral("L"), 65);
    carga(QStringLiteral("L"));
    f->mas_Click();  // start from page 2
    f->Text3->setText(pedida);
    // Command8 reads Text3 and writes the page it settles on back into both Text3 and txt_pagina.
    f->Command8_Click();
    QCOMPARE(f->Text3->text(), caja);
    QCOMPARE(estaciones().first(), primera);
    QCOMPARE(f->txt_pagina->text(), caja);
}

void PruebaListaLog::logVacioYCabecera()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    {
        Base b;
        QVERIFY(b.abre());
        // A row holding only the log name is not counted or shown, so "Vacio" lists 0 QSOs. The 3
        // QSOs of "Otro" check that another log's rows stay out.
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{11, QStringLiteral("Vacio")}}) > 0);
    }
    agregaQsos(QStringLiteral("Otro"), 3);
    carga(QStringLiteral("Vacio"));
    QCOMPARE(f->ListView2->topLevelItemCount(), 0);
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: Vacio, con 0 QSOs"));
    QCOMPARE(f->txt_pagina->text(), QStringLiteral("1"));
    QCOMPARE(f->txt_total->text(), QStringLiteral("1"));
    QCOMPARE(botones(), QStringLiteral("0000"));
    f->Text3->setText(QStringLiteral("1"));
    f->Command8_Click();  // "Ir" on an empty log clamps to 0 pages
    QCOMPARE(f->Text3->text(), QStringLiteral("0"));
    QCOMPARE(f->txt_pagina->text(), QStringLiteral("0"));
    QCOMPARE(f->ListView2->topLevelItemCount(), 0);
}

// A later date always wins over the time of day: 13/07 23:59 is listed after every QSO of 14/07.
// Within one day the rows are ordered by time, newest first, whatever order they were stored in.
void PruebaListaLog::mismaFechaPorHoraDescendente()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    {
        // Stored out of time order: the first row of the day is the latest.
        Base b;
        QVERIFY(b.abre());
        for (const char *hora : {"12:00:00", "09:00:00", "10:30:00"})
            QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")},
                                                            {4, QStringLiteral("LU%1A").arg(QString::fromLatin1(hora).left(2))},
                                                            {5, QStringLiteral("14/07/2024")},
                                                            {6, QString::fromLatin1(hora)},
                                                            {11, QStringLiteral("Dia")}})
                    > 0);
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")},
                                                        {4, QStringLiteral("LU13B")},
                                                        {5, QStringLiteral("13/07/2024")},
                                                        {6, QStringLiteral("23:59:00")},
                                                        {11, QStringLiteral("Dia")}})
                > 0);
    }
    carga(QStringLiteral("Dia"));
    QStringList horas;
    for (int i = 0; i < f->ListView2->topLevelItemCount(); ++i)
        horas << f->ListView2->topLevelItem(i)->text(8) + QLatin1Char(' ') + f->ListView2->topLevelItem(i)->text(9);
    QCOMPARE(horas, (QStringList{"14/07/2024 12:00", "14/07/2024 10:30", "14/07/2024 09:00", "13/07/2024 23:59"}));
}

void PruebaListaLog::nombreConApostrofesYMayusculas()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    // The apostrophes are part of the name: the log without them is another.
    agregaQsos(QStringLiteral("dx de año"), 2);
    agregaQsos(QStringLiteral("d'x de a'ño"), 3);
    carga(QStringLiteral("D'X DE A'ÑO"));
    QCOMPARE(LogEnUso, QStringLiteral("D'X DE A'ÑO"));
    QCOMPARE(f->ListView2->topLevelItemCount(), 3);
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: D'X DE A'ÑO, con 3 QSOs"));
    QCOMPARE(f->QSOsMostrados, 3LL);
}

void PruebaListaLog::celdaVaciaNoHeredaDeLaFilaAnterior()
{
    EntornoPrueba e;
    ventana();
    // Column 19 is written only after the new columns are known to exist.
    QVERIFY(VerificaColumnasNuevas());
    {
        Base b;
        QVERIFY(b.abre());
        b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")}, {4, QStringLiteral("NUEVO")}, {5, QStringLiteral("02/01/2024")},
                                               {6, QStringLiteral("10:00:00")}, {11, QStringLiteral("L")}});
        b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")}, {4, QStringLiteral("VIEJO")}, {5, QStringLiteral("01/01/2024")},
                                               {6, QStringLiteral("10:00:00")}, {11, QStringLiteral("L")}, {19, QStringLiteral("LU/CB-001 ")}});
    }
    carga(QStringLiteral("L"));
    QCOMPARE(estaciones(), (QStringList{"NUEVO", "VIEJO"}));
    // NUEVO is listed first and keeps its cell empty, while VIEJO shows its value with the
    // trailing blank trimmed.
    QCOMPARE(form1()->ListView2->topLevelItem(0)->text(18), QString());
    QCOMPARE(form1()->ListView2->topLevelItem(1)->text(18), QStringLiteral("LU/CB-001"));
    QCOMPARE(form1()->ListView2->topLevelItem(1)->foreground(3).color(), QColor(0, 64, 0));
}

void PruebaListaLog::baseSinColumnasNuevasSeActualizaAlListar()
{
    EntornoPrueba e;
    agregaQsos(QStringLiteral("L"), 2);
    {
        // An old file: the columns vanish after start-up's probe.
        ventana();
        Base b;
        QVERIFY(b.abre());
        // The window was created before the drop, so only the listing can put MYSOTA back.
        QVERIFY(b.ejecuta(QStringLiteral("ALTER TABLE Tabla1 DROP COLUMN [MYSOTA]")));
    }
    carga(QStringLiteral("L"));
    QCOMPARE(form1()->ListView2->topLevelItemCount(), 2);
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.columnas(QStringLiteral("Tabla1")).contains(QStringLiteral("MYSOTA")));
}

void PruebaListaLog::ordenPorColumna()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    agregaQsos(QStringLiteral("L"), 3);
    carga(QStringLiteral("L"));
    f->ListView2_ColumnClick(3);  // "Estación": ascending first
    // Single-digit names sort the same as text, so Q1, Q2, Q3 is ascending. The second click on
    // the same column reverses the order.
    QCOMPARE(estaciones(), (QStringList{"Q1", "Q2", "Q3"}));
    f->ListView2_ColumnClick(3);
    QCOMPARE(estaciones(), (QStringList{"Q3", "Q2", "Q1"}));
    f->ListView2_ColumnClick(2);  // "ID" sorts by "Banda"
    QCOMPARE(f->ListView2->sortColumn(), 3);
}

void PruebaListaLog::ordenPorFechaYHora_data()
{
    QTest::addColumn<int>("columna");
    QTest::addColumn<QStringList>("ascendente");
    // Shown as text, these dates would order by day (01/09, 01/10, 02/09)
    // and the two QSOs of one minute would tie.
    QTest::newRow("Fecha") << 9 << QStringList{"LU1A", "LU2B", "LU3C", "LU4D", "LU5E"};
    // Ascending by time only: 00:10, 09:30:05, 09:30:40, 12:00, 23:59. LU2B and LU3C share the
    // shown minute 09:30 and are told apart only by their seconds.
    QTest::newRow("Hora UTC") << 10 << QStringList{"LU5E", "LU2B", "LU3C", "LU1A", "LU4D"};
}

void PruebaListaLog::ordenPorFechaYHora()
{
    QFETCH(int, columna);
    QFETCH(QStringList, ascendente);
    EntornoPrueba e;
    Form1 *f = ventana();
    {
        Base b;
        QVERIFY(b.abre());
        const char *const filas[][3] = {{"LU1A", "31/12/2023", "12:00:00"},
                                        {"LU2B", "01/09/2024", "09:30:05"},
                                        {"LU3C", "02/09/2024", "09:30:40"},
                                        {"LU4D", "01/10/2024", "23:59:00"},
                                        {"LU5E", "15/01/2025", "00:10:00"}};
        for (const auto &r : filas)
            QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")},
                                                            {4, QString::fromLatin1(r[0])},
                                                            {5, QString::fromLatin1(r[1])},
                                                            {6, QString::fromLatin1(r[2])},
                                                            {11, QStringLiteral("F")}})
                    > 0);
    }
    carga(QStringLiteral("F"));
    f->ListView2_ColumnClick(columna);
    QCOMPARE(estaciones(), ascendente);
    f->ListView2_ColumnClick(columna);
    // A second click on the same column gives the exact reverse.
    std::reverse(ascendente.begin(), ascendente.end());
    QCOMPARE(estaciones(), ascendente);
}

void PruebaListaLog::filtroDeLaCajaDePagina()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    f->Text3->clear();
    // The letter is refused while digits and "?" are kept, which leaves "1?2". The carriage return
    // adds nothing, "3" takes the fourth place, and "4" is dropped.
    Teclea(f->Text3, QStringLiteral("1a?2\r34"));
    QCOMPARE(f->Text3->text(), QStringLiteral("1?23"));  // at most 4 characters
}

void PruebaListaLog::nombreConComaNoConfundeLaCuenta()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    // The name itself contains ", con 0 amigos", so the count must come from the label's final ",
    // con N QSOs".
    agregaQsos(QStringLiteral("Prueba, con 0 amigos"), 2);
    carga(QStringLiteral("Prueba, con 0 amigos"));
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: Prueba, con 0 amigos, con 2 QSOs"));
    QCOMPARE(CuentaDeLabel6(), 2LL);
    bool abierto = false;
    // The editor is hidden as soon as it shows, so the test goes on without closing it by hand.
    AlMostrarse(form5(), [&] {
        abierto = true;
        form5()->hide();
    });
    f->EditaUltimoQSO();  // F5
    QVERIFY(abierto);
    // Opening the editor with F5 must not record any message in the environment's script.
    QVERIFY(e.guion.mostrados.isEmpty());
}

QTEST_MAIN(PruebaListaLog)
#include "test_listalog.moc"
