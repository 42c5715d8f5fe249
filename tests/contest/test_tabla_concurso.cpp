// The contest table: writes, queries, the contest list and the chooser.
#include "concurso_prueba.h"
#include "support/textos_tecleados.h"

#include "platform/reloj.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <sqlite3.h>

using namespace prueba;

// Drives the contest logging code through QtTest: the report, lookup, latest-serial and duplicate
// functions are called directly, and the contest window (Form4) and the contest chooser (Form8)
// are driven through their widgets, keys and clicks. Each test builds an EntornoPrueba first, then
// seeds the contest table with header rows (Cabecera) and QSOs before acting. Windows opened by a
// click are inspected from an AlMostrarse callback, which records what they show and then closes
// them so the test can go on. The last test holds a background SQLite read open through an
// auto-extension, so it can type into the main window while that read is running.
class PruebaTablaConcurso : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before every test function, so each one starts from reset contest
    // globals whatever the previous test left behind.
    void init() { ReiniciaGlobalesConcurso(); }
    void reportePorModo_data();
    void reportePorModo();
    void cabeceraSoloConNombreYTipo();
    void existeEnConcurso();
    void listaDelConcurso();
    void listaConNulos();
    void bandaDeLaFilaEnLaLista_data();
    void bandaDeLaFilaEnLaLista();
    void ultimaSerieYUltimoModo();
    void duplicados();
    void duplicadosSinBanda_data();
    void duplicadosSinBanda();
    void elegidorCuentaQSOs();
    void nuevoConcursoDesdeElegidor_data();
    void nuevoConcursoDesdeElegidor();
    void nombreRepetidoOVacioSeRechaza_data();
    void nombreRepetidoOVacioSeRechaza();
    void nombreSeGuardaComoSeTeclea_data();
    void nombreSeGuardaComoSeTeclea();
    void concursoConApostrofoGuardaSusQSOs();
    void dobleClicAbreElConcurso();
    void dobleClicSinSeleccionNoHaceNada();
    void nadaTecleadoLlegaMientrasSeLeeUnConcursoLargo();
};

// Only the exact strings "SSB" and "FM" give 59. Every other mode, the empty one and even
// lower-case "ssb" give 599, so the mode match is case-sensitive.
void PruebaTablaConcurso::reportePorModo_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("reporte");
    QTest::newRow("SSB") << "SSB" << "59";
    QTest::newRow("FM") << "FM" << "59";
    QTest::newRow("CW") << "CW" << "599";
    QTest::newRow("DG") << "DG" << "599";
    QTest::newRow("vacio") << "" << "599";
    QTest::newRow("minusculas") << "ssb" << "599";
}

void PruebaTablaConcurso::reportePorModo()
{
    QFETCH(QString, modo);
    QFETCH(QString, reporte);
    QCOMPARE(ReporteConcursoPorModo(modo), reporte);
}

// The header row that creates a contest holds only the name, in both Nombre Log and RnT, and the
// type in Nombre_Sat. Every other column must stay NULL, which Columna reports as "<null>" when
// its third argument is true. ConcursoTieneQSOs matches the whole name ignoring case, so "cq ww"
// finds it but "CQ" does not.
void PruebaTablaConcurso::cabeceraSoloConNombreYTipo()
{
    EntornoPrueba e;
    AgregaColumnasNuevas();
    const qint64 id = AgregaQSOConcurso(QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                        QString(), QStringLiteral("CQ WW"), QString(), QString(),
                                        QStringLiteral("CQ WW"), QStringLiteral("Fija"));
    QVERIFY(id > 0);
    QCOMPARE(Columna(id, QStringLiteral("Nombre Log")), QStringLiteral("CQ WW"));
    QCOMPARE(Columna(id, QStringLiteral("RnT")), QStringLiteral("CQ WW"));
    QCOMPARE(Columna(id, QStringLiteral("Nombre_Sat")), QStringLiteral("Fija"));
    for (const char *c : {"Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs", "Operador",
                          "Frecuencia", "Perfil", "SOTA"})
        QCOMPARE(Columna(id, QString::fromLatin1(c), true), QStringLiteral("<null>"));
    QVERIFY(ConcursoTieneQSOs(QStringLiteral("CQ WW")));
    QVERIFY(ConcursoTieneQSOs(QStringLiteral("cq ww")));
    QVERIFY(!ConcursoTieneQSOs(QStringLiteral("CQ")));
    // The header is no QSO: the window's list stays empty, the count 0.
    CargaListaConcurso(QStringLiteral("CQ WW"));
    QCOMPARE(form4()->ListView2->Filas(), 0);
    QCOMPARE(form4()->Label9->text(), QStringLiteral("0 QSOs "));
    // Label4, the first sent exchange, stays empty when there are no QSOs.
    QCOMPARE(form4()->Label4->text(), QString());
}

// A QSO counts as already in the contest when call, band and mode match, ignoring case, on any
// date. A portable suffix makes it another call, an empty date finds nothing, and a contest with
// no rows finds nothing.
void PruebaTablaConcurso::existeEnConcurso()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO(QStringLiteral("C1"), QStringLiteral("CW"), QStringLiteral("40m"), QStringLiteral("LU5XYZ"),
        QStringLiteral("20240101"), QStringLiteral("1000"), QStringLiteral("1"));
    // Only call, band, mode and date vary here; the own call LU1AAA, the hour "0000" and the
    // contest C1 stay fixed.
    const auto existe = [](const char *senal, const char *banda, const char *modo, const char *fecha) {
        return ExisteEnConcurso(QStringLiteral("LU1AAA"), QString::fromLatin1(senal), QString::fromLatin1(fecha),
                                QStringLiteral("0000"), QStringLiteral("C1"), QString::fromLatin1(banda),
                                QString::fromLatin1(modo));
    };
    QVERIFY(existe("LU5XYZ", "40m", "CW", "20240105"));   // days later still counts
    QVERIFY(existe("lu5xyz", "40M", "cw", "20240105"));   // letter case ignored
    QVERIFY(!existe("LU5XYZ", "20m", "CW", "20240105"));
    QVERIFY(!existe("LU5XYZ", "40m", "SSB", "20240105"));
    QVERIFY(!existe("LU5XYZ/P", "40m", "CW", "20240105"));
    QVERIFY(!existe("LU5XYZ", "40m", "CW", ""));
    QVERIFY(!ExisteEnConcurso(QStringLiteral("LU1AAA"), QStringLiteral("LU5XYZ"), QStringLiteral("20240105"),
                              QString(), QStringLiteral("OTRO"), QStringLiteral("40m"), QStringLiteral("CW")));
}

// Rows come newest stored first (c, b, a by id), not by date: c, dated 2023, is still row 0. Row a
// shows the twelve columns in order: marker, id, band, mode, date, hour, LU1AAA, the report 59 and
// exchange BA, the worked call, its report and exchange CF.
void PruebaTablaConcurso::listaDelConcurso()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Fija"));
    Cabecera(QStringLiteral("C2"), QStringLiteral("Fija"));
    const qint64 a = QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1000", "BA", "CF", "Fija");
    QSO("C2", "SSB", "40m", "LU5ZZZ", "20240102", "1000", "XX", "CF", "Fija");
    const qint64 b = QSO("C1", "CW", "20m", "LU6BBB", "20240102", "1100", "SF", "ER", "Fija");
    // Imported later but dated earlier: still listed on top.
    const qint64 c = QSO("C1", "DG", "10m", "LU7CCC", "20230101", "0900", "SF", "TU", "Fija");
    CargaListaConcurso(QStringLiteral("C1"));
    Form4 *f = form4();
    QCOMPARE(f->ListView2->Filas(), 3);
    QCOMPARE(Fila(f->ListView2, 0).mid(0, 2), (QStringList{"nombre1", QString::number(c)}));
    QCOMPARE(Fila(f->ListView2, 1).at(1), QString::number(b));
    QCOMPARE(Fila(f->ListView2, 2),
             (QStringList{"nombre1", QString::number(a), "40m", "SSB", "20240102", "1000", "LU1AAA", "59", "BA",
                          "LU5AAA", "59", "CF"}));
    // b is CW, so its report in column 7 reads 599. c is DG, so its report in column 10 does too,
    // while the SSB row a has 59 in both.
    QCOMPARE(Fila(f->ListView2, 1).at(7), QStringLiteral("599"));
    QCOMPARE(Fila(f->ListView2, 0).at(10), QStringLiteral("599"));
    QCOMPARE(f->ListView2->Modelo()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 64, 0));
    // Label9 counts the three C1 QSOs and leaves out C2's QSO and both header rows. When the list
    // is loaded, the count ends in a trailing space.
    QCOMPARE(f->Label9->text(), QStringLiteral("3 QSOs "));
    // The exchange sent in the earliest stored QSO.
    QCOMPARE(f->Label4->text(), QStringLiteral("BA"));
}

void PruebaTablaConcurso::bandaDeLaFilaEnLaLista_data()
{
    // The band column shows the band the duplicate check compares the QSO by:
    // its own, else the band its frequency lies in, else its kHz.
    QTest::addColumn<QString>("banda");
    // Worked cases: 24915.5 kHz still falls in 12m despite the fraction. 2500 kHz lies in no band,
    // so the cell shows the number followed by " kHz". With neither band nor frequency the cell is
    // empty.
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<QString>("muestra");
    QTest::newRow("40 m de la lista") << "40m" << "7074" << "40m";
    QTest::newRow("30 m") << "" << "10136" << "30m";
    QTest::newRow("60 m") << "" << "5357" << "60m";
    QTest::newRow("17 m") << "" << "18100" << "17m";
    QTest::newRow("12 m con fracción") << "" << "24915.5" << "12m";
    QTest::newRow("4 m") << "" << "70154" << "4m";
    QTest::newRow("13 cm") << "" << "2320000" << "13cm";
    QTest::newRow("3 cm") << "" << "10368100" << "3cm";
    QTest::newRow("fuera de toda banda") << "" << "2500" << "2500 kHz";
    QTest::newRow("sin banda ni frecuencia") << "" << "" << "";
}

void PruebaTablaConcurso::bandaDeLaFilaEnLaLista()
{
    QFETCH(QString, banda);
    QFETCH(QString, frecuencia);
    QFETCH(QString, muestra);
    EntornoPrueba e;
    Cabecera(QStringLiteral("Digi"), QStringLiteral("Incremental"));
    qint64 guardado = 0;
    {
        // The row goes in through Base by column position, so band and frequency land exactly as
        // given. The inner braces end b's life before the window reads the table.
        Base b;
        QVERIFY(b.abre());
        guardado = b.agregaFila(QStringLiteral("Tabla2"), {{1, QStringLiteral("DG")}, {2, banda}, {3, QStringLiteral("LU1AAA")},
                                                           {4, QStringLiteral("PY2BB")}, {5, QStringLiteral("20240601")},
                                                           {6, QStringLiteral("1200")}, {11, QStringLiteral("Digi")},
                                                           {12, frecuencia}});
        QVERIFY(guardado > 0);
    }
    Form4 *f = AbreConcurso(QStringLiteral("Digi"), QStringLiteral("Incremental"));
    QVERIFY(f);
    // mid(1, 3) takes the id, the band cell and the mode.
    QCOMPARE(Fila(f->ListView2, 0).mid(1, 3), (QStringList{QString::number(guardado), muestra, "DG"}));
    // A QSO stored while the window is open goes on top the same way.
    const qint64 nuevo = AgregaQSOConcurso(QStringLiteral("PY3CC"), banda, QStringLiteral("DG"), QStringLiteral("1"),
                                           QStringLiteral("2"), QStringLiteral("20240601"), QStringLiteral("1201"),
                                           QStringLiteral("LU1AAA"), QStringLiteral("Digi"), QString(), frecuencia,
                                           QStringLiteral("Digi"), QStringLiteral("Incremental"));
    // The QSO added while the window is open gets a larger id, and the open list grows to two rows
    // with it in row 0.
    QVERIFY(nuevo > guardado);
    QCOMPARE(f->ListView2->Filas(), 2);
    QCOMPARE(Fila(f->ListView2, 0).mid(1, 3), (QStringList{QString::number(nuevo), muestra, "DG"}));
}

// A row written with only mode, band, call and contest, all else NULL, must still load. Its NULL
// cells show as empty text (column 11 here), and it counts as one QSO.
void PruebaTablaConcurso::listaConNulos()
{
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    b.agregaFila(QStringLiteral("Tabla2"), {{1, "CW"}, {2, "40m"}, {4, "LU5AAA"}, {11, "C1"}});
    b.cierra();
    CargaListaConcurso(QStringLiteral("C1"));
    QCOMPARE(form4()->ListView2->Filas(), 1);
    QCOMPARE(Fila(form4()->ListView2, 0).at(11), QString());
    QCOMPARE(form4()->Label9->text(), QStringLiteral("1 QSOs "));
}

void PruebaTablaConcurso::ultimaSerieYUltimoModo()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    // Label2 names the contest these lookups read. With only the header present, mode and band
    // come back empty and there is no serial.
    form4()->Label2->setText(QStringLiteral("C1"));
    QCOMPARE(UltimoModoOBandaConcurso(QStringLiteral("M")), QString());
    QCOMPARE(UltimoModoOBandaConcurso(QStringLiteral("B")), QString());
    QVERIFY(!UltimaSerieEnviada(QString(), QStringLiteral("CW"), QString()).has_value());

    QSO("C1", "CW", "40m", "LU5AAA", "20240102", "1000", "014");
    QSO("C1", "CW", "20m", "LU5BBB", "20240102", "1200", "015");
    // Entered later, dated earlier: not the latest.
    QSO("C1", "CW", "80m", "LU5CCC", "20240101", "2300", "099");
    QSO("C1", "SSB", "15m", "LU5DDD", "20240102", "1100", "007");
    // "099" is dated 20240101 2300, which is before "015" at 20240102 1200. So CW resolves to 015
    // even though 099 has the larger id.
    QCOMPARE(*UltimaSerieEnviada(QString(), QStringLiteral("CW"), QString()), QStringLiteral("015"));
    // "PH" finds the SSB QSO's 007, so the phone query covers SSB. No FM QSO exists, so FM gives
    // no value.
    QCOMPARE(*UltimaSerieEnviada(QString(), QStringLiteral("PH"), QString()), QStringLiteral("007"));
    QVERIFY(!UltimaSerieEnviada(QString(), QStringLiteral("FM"), QString()).has_value());
    // The latest QSO by date and hour is LU5BBB at 1200, which gives mode CW and band 20m.
    QCOMPARE(UltimoModoOBandaConcurso(QStringLiteral("M")), QStringLiteral("CW"));
    QCOMPARE(UltimoModoOBandaConcurso(QStringLiteral("B")), QStringLiteral("20m"));
    // A later QSO without a sent exchange leaves the one before in force.
    QSO("C1", "CW", "20m", "LU5EEE", "20240102", "1300", "");
    QCOMPARE(*UltimaSerieEnviada(QString(), QStringLiteral("CW"), QString()), QStringLiteral("015"));
}

void PruebaTablaConcurso::duplicados()
{
    EntornoPrueba e;
    Form4 *f = form4();
    f->Label2->setText(QStringLiteral("C1"));
    QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1000", "1");
    const qint64 segundo = QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1130", "5");
    QSO("C1", "SSB", "20m", "LU5AAA", "20240102", "1200", "6");
    QSO("C2", "SSB", "40m", "LU5AAA", "20240102", "1300", "1");
    // "PH" matches the SSB rows. The 20m row and the C2 row are left out, which leaves two QSOs,
    // newest first. Finding any fills ListView1 with ten columns and shows Frame4.
    QVERIFY(ListaQSOsEstacionConcurso(QStringLiteral("LU5AAA"), QStringLiteral("PH"), QStringLiteral("40m")));
    QVERIFY(!f->Frame4->isHidden());
    QCOMPARE(f->ListView1->columnCount(), 10);
    QCOMPARE(f->ListView1->topLevelItemCount(), 2);
    QCOMPARE(Fila(f->ListView1, 0),
             (QStringList{"nombre2", QString::number(segundo), "40m", "SSB", "20240102", "1130", "LU1AAA", "5",
                          "LU5AAA", "1"}));
    f->Frame4->hide();
    // There is no CW QSO with LU5AAA, so the call returns false and clears the list, and the
    // hidden panel stays hidden.
    QVERIFY(!ListaQSOsEstacionConcurso(QStringLiteral("LU5AAA"), QStringLiteral("CW"), QStringLiteral("40m")));
    QCOMPARE(f->ListView1->topLevelItemCount(), 0);
    QVERIFY(f->Frame4->isHidden());
    // Stored out of time order (a QSO typed in later by hand): the newest still comes first.
    const qint64 tarde = QSO("C1", "CW", "40m", "LU5ÑAA", "20240102", "1130", "7");
    QSO("C1", "CW", "40m", "LU5ÑAA", "20240102", "1000", "8");
    QVERIFY(ListaQSOsEstacionConcurso(QStringLiteral("LU5ÑAA"), QStringLiteral("CW"), QStringLiteral("40m")));
    QCOMPARE(f->ListView1->topLevelItemCount(), 2);
    // The 1130 QSO, stored first, heads the list over the 1000 one stored after it. The panel
    // orders by date and hour, unlike the contest list, which orders by id.
    QCOMPARE(Fila(f->ListView1, 0).at(1), QString::number(tarde));
    QCOMPARE(Fila(f->ListView1, 0).at(5), QStringLiteral("1130"));
    QCOMPARE(Fila(f->ListView1, 1).at(5), QStringLiteral("1000"));
}

void PruebaTablaConcurso::duplicadosSinBanda_data()
{
    // An FT8 log read into the contest keeps its 30, 60, 17 and 12 m QSOs
    // without a band and with their frequency: the panel places them by it.
    QTest::addColumn<QString>("banda");
    // Worked cases: 10136 and 10139.5 kHz both fall in 30m, so asking for 30m lists 1005 then
    // 1000. 7074 kHz counts as 40m beside the QSO stored with 40m. Nothing lies in 12m. An empty
    // band lists nothing, not even the 1015 QSO that has neither band nor frequency.
    QTest::addColumn<QStringList>("horas"); // the QSOs the panel lists, newest first
    QTest::newRow("30 m") << "30m" << QStringList{"1005", "1000"};
    QTest::newRow("17 m") << "17m" << QStringList{"1010"};
    QTest::newRow("40 m: la propia y la que lo dice su frecuencia") << "40m" << QStringList{"1030", "1020"};
    QTest::newRow("12 m: ninguna") << "12m" << QStringList{};
    QTest::newRow("sin banda: nunca") << "" << QStringList{};
}

void PruebaTablaConcurso::duplicadosSinBanda()
{
    QFETCH(QString, banda);
    QFETCH(QStringList, horas);
    EntornoPrueba e;
    Form4 *f = form4();
    f->Label2->setText(QStringLiteral("Digi"));
    // Every QSO is PY2BB in mode DG on 20240601 in contest Digi; only band, hour and kHz change.
    auto qso = [](const char *banda, const char *hora, const char *khz) {
        QVERIFY(AgregaQSOConcurso(QStringLiteral("PY2BB"), QString::fromLatin1(banda), QStringLiteral("DG"),
                                  QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("20240601"),
                                  QString::fromLatin1(hora), QStringLiteral("LU1AAA"), QStringLiteral("Digi"),
                                  QString(), QString::fromLatin1(khz), QStringLiteral("Digi"),
                                  QStringLiteral("Incremental")) > 0);
    };
    qso("", "1000", "10136");
    qso("", "1005", "10139.5");
    qso("", "1010", "18100");
    qso("", "1015", "");
    qso("", "1016", "2500"); // in no band at all
    qso("", "1020", "7074");
    qso("40m", "1030", "");
    // The panel is hidden first, so the isHidden check below proves the call itself shows it.
    f->Frame4->hide();
    QCOMPARE(ListaQSOsEstacionConcurso(QStringLiteral("PY2BB"), QStringLiteral("DG"), banda), !horas.isEmpty());
    QStringList vistas;
    for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
        vistas << f->ListView1->topLevelItem(i)->text(5);
    QCOMPARE(vistas, horas);
    // The panel is shown exactly when something was listed.
    QCOMPARE(f->Frame4->isHidden(), horas.isEmpty());
    // Another mode is another QSO whatever the band.
    QVERIFY(!ListaQSOsEstacionConcurso(QStringLiteral("PY2BB"), QStringLiteral("CW"), banda));
}

// The chooser lists each contest header with its name, type and QSO count. The header itself is
// not counted, so VACIO shows 0 and DOCE shows 12.
void PruebaTablaConcurso::elegidorCuentaQSOs()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("VACIO"), QStringLiteral("Fija"));
    Cabecera(QStringLiteral("DOCE"), QStringLiteral("Incremental"));
    for (int i = 0; i < 12; ++i)
        QSO("DOCE", "CW", "40m", QStringLiteral("LU%1AA").arg(i), "20240102", "1000", QString::number(i + 1));
    AbreConcursos();
    AbreConcursos();  // twice: the lists are rebuilt, not doubled
    Form8 *c = form8();
    QVERIFY(c->isVisible());
    QCOMPARE(c->windowTitle(), QStringLiteral("Logs de Concursos ..."));
    QCOMPARE(c->ListView1->topLevelItemCount(), 2);
    QCOMPARE(Fila(c->ListView1, 0), (QStringList{"nombre2", "VACIO", "Fija", "0"}));
    QCOMPARE(Fila(c->ListView1, 1), (QStringList{"nombre2", "DOCE", "Incremental", "12"}));
    // Opening the chooser also prepares the contest window. It sets the 12-column list, the
    // starting mode, MHz, band and Text1 values checked here, and raises IgnorarCambioModo.
    QCOMPARE(form4()->ListView2->columnCount(), 12);
    QCOMPARE(form4()->Combo1->texto(), QStringLiteral("SSB"));
    QCOMPARE(form4()->mhz->texto(), QStringLiteral("3"));
    QCOMPARE(form4()->Label6->text(), QStringLiteral("80m"));
    QCOMPARE(form4()->Text1->text(), QStringLiteral("650"));
    QVERIFY(IgnorarCambioModo);
    // The menu upgraded the delivered database first.
    Base b;
    b.abre();
    QVERIFY(b.columnas(QStringLiteral("Tabla2")).contains(QStringLiteral("MYSOTA")));
}

void PruebaTablaConcurso::nuevoConcursoDesdeElegidor_data()
{
    // An incremental contest opens with serial 1 ready to send and Label4 at 0; a fixed one leaves
    // both empty.
    QTest::addColumn<bool>("fija");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QString>("label4");
    QTest::newRow("incremental") << false << "Incremental" << "1" << "0";
    QTest::newRow("fija") << true << "Fija" << "" << "";
}

void PruebaTablaConcurso::nuevoConcursoDesdeElegidor()
{
    QFETCH(bool, fija);
    QFETCH(QString, tipo);
    QFETCH(QString, serie);
    QFETCH(QString, label4);
    EntornoPrueba e;
    AbreConcursos();
    Form8 *c = form8();
    c->Text1->setFocus();
    Teclea(c->Text1, QStringLiteral("cq 'test"));
    // Keys typed in lower case appear as capitals, and the apostrophe is kept.
    QCOMPARE(c->Text1->text(), QStringLiteral("CQ 'TEST"));
    (fija ? c->Option2 : c->Option1)->setChecked(true);
    QStringList visto;
    // The callback reads the values while the window is shown and then closes it, so
    // Command1_Click can return to the checks.
    AlMostrarse(form4(), [&] {
        Form4 *f = form4();
        visto << f->Label2->text() << f->Label3->text() << f->RSE->text() << f->Label4->text()
              << QString::number(f->ListView2->Filas()) << f->Label9->text();
        f->close();
    });
    c->Command1_Click();
    QCOMPARE(visto, (QStringList{"CQ 'TEST", tipo, serie, label4, "0", "0 QSOs "}));
    // Creating a contest writes exactly one row, the header, with the name in both name columns
    // and the chosen type.
    QCOMPARE(Filas(), 1);
    QCOMPARE(Filas(QStringLiteral("WHERE [Nombre Log]=? AND [RnT]=? AND [Nombre_Sat]=?"), {"CQ 'TEST", "CQ 'TEST", tipo}), 1);
}

void PruebaTablaConcurso::nombreRepetidoOVacioSeRechaza_data()
{
    // A name that matches an existing one ignoring case is refused with a message giving it in
    // capitals. A blank name is refused with no message.
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("otra caja") << "cq ww" << "Ya existe un concurso creado con el nombre CQ WW\r\n\r\nElija otro nombre!";
    QTest::newRow("blancos") << "   " << "";
}

void PruebaTablaConcurso::nombreRepetidoOVacioSeRechaza()
{
    QFETCH(QString, nombre);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Cabecera(QStringLiteral("CQ WW"), QStringLiteral("Fija"));
    AbreConcursos();
    Form8 *c = form8();
    c->Text1->setFocus();
    Teclea(c->Text1, nombre);
    c->Command1_Click();
    // e.guion records the messages shown. Below, the table keeps only the first header, the
    // chooser stays open and the contest window never shows.
    QCOMPARE(e.guion.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QCOMPARE(Filas(), 1);
    QVERIFY(c->isVisible());
    QVERIFY(!form4()->isVisible());
}

namespace {
// A new contest typed into the chooser and accepted; what the contest window
// showed as its name (empty when it did not open).
QString CreaConcurso(const QString &tecleado)
{
    AbreConcursos();
    Form8 *c = form8();
    c->Text1->setFocus();
    Teclea(c->Text1, tecleado);
    // visto stays empty unless the contest window shows, which is how a refused name reads back.
    QString visto;
    AlMostrarse(form4(), [&] {
        visto = form4()->Label2->text();
        form4()->close();
    });
    c->Command1_Click();
    return visto;
}
} // namespace

void PruebaTablaConcurso::nombreSeGuardaComoSeTeclea_data()
{
    QTest::addColumn<QString>("nombre");
    // One data row per typed text from TextosTecleados, each named by its fila.
    for (const TextoTecleado &t : TextosTecleados())
        QTest::addRow("%s", t.fila) << t.texto;
}

// The name is kept as typed (in capitals, key by key): apostrophes, quotes and
// backslashes included, in the header row and in the window it opens.
void PruebaTablaConcurso::nombreSeGuardaComoSeTeclea()
{
    QFETCH(QString, nombre);
    EntornoPrueba e;
    // Keys come out as capitals, so the expected name is the upper-cased input.
    const QString mayusculas = nombre.toUpper();
    QCOMPARE(CreaConcurso(nombre), mayusculas);
    QCOMPARE(form8()->Text1->text(), mayusculas);
    // No message may appear. On failure, the texts shown are joined with '|' into the report.
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    QCOMPARE(Filas(), 1);
    QCOMPARE(Filas(QStringLiteral("WHERE [Nombre Log]=? AND [RnT]=?"), {mayusculas, mayusculas}), 1);
}

// A contest named with apostrophes stores its QSOs under that name, lists
// them, and the chooser counts and opens it.
void PruebaTablaConcurso::concursoConApostrofoGuardaSusQSOs()
{
    EntornoPrueba e;
    // An existing header with the same name minus its apostrophes: a name that lost them on the
    // way would clash with this one and be refused.
    Cabecera(QStringLiteral("DAUBIGNÉ TEST"), QStringLiteral("Incremental"));
    const QString nombre = QStringLiteral("D'AUBIGNÉ 'TEST'");
    QCOMPARE(CreaConcurso(QStringLiteral("d'Aubigné 'test'")), nombre);
    // QTRY_VERIFY polls until the window is unloaded, before it is opened again.
    QTRY_VERIFY(!Form4Cargado());
    Form4 *f = AbreConcurso(nombre, QStringLiteral("Incremental"));
    QVERIFY(f);
    // Each pass types a call, then report 5, then Return, which stores one QSO.
    for (const char *senal : {"lu7bbb", "lu8ccc"}) {
        f->Corresponsal->setFocus();
        Teclea(f->Corresponsal, QString::fromLatin1(senal));
        f->RSR->setFocus();
        Teclea(f->RSR, QStringLiteral("5"));
        QTest::keyClick(f->RSR, Qt::Key_Return);
    }
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    // [Modo]<>'' leaves out the header row, which has no mode.
    QCOMPARE(Filas(QStringLiteral("WHERE [Nombre Log]=? AND [RnT]=? AND [Modo]<>''"), {nombre, nombre}), 2);
    QCOMPARE(f->ListView2->Filas(), 2);
    // After entering QSOs, the count reads without the trailing space that loading the list
    // leaves.
    QCOMPARE(f->Label9->text(), QStringLiteral("2 QSOs"));
    f->close();
    QTRY_VERIFY(!Form4Cargado());

    AbreConcursos();
    Form8 *c = form8();
    QTreeWidgetItem *fila = nullptr;
    for (int i = 0; i < c->ListView1->topLevelItemCount(); ++i)
        if (c->ListView1->topLevelItem(i)->text(1) == nombre)
            fila = c->ListView1->topLevelItem(i);
    QVERIFY(fila);
    // The chooser counts both QSOs under the apostrophe name.
    QCOMPARE(fila->text(3), QStringLiteral("2"));
    c->ListView1->setCurrentItem(fila);
    QStringList visto;
    AlMostrarse(form4(), [&] {
        visto << form4()->Label2->text() << QString::number(form4()->ListView2->Filas());
        form4()->close();
    });
    c->ListView1_DblClick();
    QCOMPARE(visto, (QStringList{nombre, "2"}));
}

void PruebaTablaConcurso::dobleClicAbreElConcurso()
{
    EntornoPrueba e;
    // An Argentine evening: in UTC it is already the next day.
    FijaRelojPrueba(QDateTime(QDate(2024, 3, 9), QTime(21, 7, 30), QTimeZone(-3 * 3600)));
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Cabecera(QStringLiteral("C2"), QStringLiteral("Incremental"));
    QSO("C1", "CW", "20m", "LU5AAA", "20240102", "1000", "015");
    QSO("C2", "SSB", "40m", "LU5BBB", "20240102", "1100", "3");
    AbreConcursos();
    Form8 *c = form8();
    c->ListView1->setCurrentItem(c->ListView1->topLevelItem(0));
    QStringList visto;
    AlMostrarse(form4(), [&] {
        Form4 *f = form4();
        visto << f->Label2->text() << f->Label3->text() << f->Label9->text() << f->RSE->text() << f->Combo1->texto()
              << f->Combo2->texto() << QString::number(f->ListView2->Filas())
              << QString::number(f->isModal() || f->windowModality() == Qt::ApplicationModal)
              << f->Fecha->text() << f->Hora->text();
        f->close();
    });
    c->ListView1_DblClick();
    QCOMPARE(visto, (QStringList{"C1", "Incremental", "1 QSOs ", "16", "CW", "20m", "1", "1", "10/03/2024",
                                 "00:07"}));
    // The chooser closes once a contest is opened from it.
    QVERIFY(!c->isVisible());
    // Closed, the window is unloaded: the next contest starts from a fresh one.
    QTRY_VERIFY(!Form4Cargado());
}

void PruebaTablaConcurso::dobleClicSinSeleccionNoHaceNada()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    AbreConcursos();
    // With no current item, the double-click neither opens the contest window, nor closes the
    // chooser, nor shows a message.
    form8()->ListView1->clearSelection();
    form8()->ListView1->setCurrentItem(nullptr);
    form8()->ListView1_DblClick();
    QVERIFY(form8()->isVisible());
    QVERIFY(!form4()->isVisible());
    QVERIFY(e.guion.mostrados.isEmpty());
}

namespace {
// While one lives, a connection opened off the window thread (the contest's
// ids are read on a thread of their own) waits until `suelta()`, at most a
// few seconds: the read of a long contest lasts until the test lets it go on.
std::atomic<bool> gLecturaRetenida{false};
// Set by a held connection so the test knows the background read has begun. It is atomic because
// it is written off the window thread.
std::atomic<bool> gLecturaEmpezada{false};
// Thread id of the test's window thread; connections opened on it are let through without being
// held.
Qt::HANDLE gHiloVentanas = nullptr;

// SQLite runs each registered auto-extension entry point when a connection opens. This one returns
// at once on the window thread. Otherwise it flags the start and sleeps in 1 ms steps until
// released or until 5000 ms pass, which caps the wait if the test never releases it.
int RetieneLecturaAparte(sqlite3 *, char **, const sqlite3_api_routines *)
{
    if (QThread::currentThreadId() == gHiloVentanas)
        return SQLITE_OK;
    gLecturaEmpezada = true;
    QElapsedTimer espera;
    espera.start();
    while (gLecturaRetenida && espera.elapsed() < 5000)
        QThread::msleep(1);
    return SQLITE_OK;
}

struct LecturaRetenida {
    LecturaRetenida()
    {
        // The constructing thread is taken as the window thread, so the object must be built on
        // it.
        gHiloVentanas = QThread::currentThreadId();
        gLecturaEmpezada = false;
        gLecturaRetenida = true;
        // sqlite3_auto_extension takes a void(*)() pointer, hence the cast. It applies to every
        // connection opened afterwards in the whole process.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(RetieneLecturaAparte));
    }
    ~LecturaRetenida()
    {
        // Unregistering first stops new connections from being held; suelta then frees any
        // connection already waiting.
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(RetieneLecturaAparte));
        suelta();
    }
    bool empezada() const { return gLecturaEmpezada; }
    void suelta() { gLecturaRetenida = false; }
};
} // namespace

// The operator double-clicks a long contest in the chooser and at once types
// its first call, Enter, and clicks, while the contest's ids are still being
// read. The window system gives the keys to the main window under the
// chooser: none of it may reach it (the call would be typed into the general
// log's entry), and the contest opens whole.
void PruebaTablaConcurso::nadaTecleadoLlegaMientrasSeLeeUnConcursoLargo()
{
    EntornoPrueba e;
    constexpr int n = 3000;
    // 3000 QSOs in one contest make the read of its ids long enough to type during it.
    QCOMPARE(QSOsSeguidos(QStringLiteral("Largo"), n, QStringLiteral("SSB"), QStringLiteral("CE3ÑAA"),
                          QStringLiteral("20241130")).size(), n);
    Form1 *p = form1();
    // The main window is made active first, so it lies under the chooser, as it does for the
    // operator.
    p->show();
    QApplication::setActiveWindow(p);
    QVERIFY(QTest::qWaitForWindowActive(p));
    AbreConcursos();
    Form8 *c = form8();
    QApplication::setActiveWindow(c);
    QVERIFY(QTest::qWaitForWindowActive(c));
    c->ListView1->setCurrentItem(c->ListView1->topLevelItem(0));
    LecturaRetenida lectura;
    // vida parents the retry timers, so any still pending are dropped when the test function
    // returns.
    QObject vida;
    bool tecleado = false;
    std::function<void()> teclea = [&] {
        // The ids' read has not opened its connection yet: look again shortly.
        if (!lectura.empezada()) {
            QTimer::singleShot(1, &vida, teclea);
            return;
        }
        // tecleado records that the keys are sent while the contest list is still empty, that is,
        // during the read.
        tecleado = form4()->ListView2->Filas() == 0;
        QApplication::setActiveWindow(p);
        p->Corresponsal->setFocus();
        QTest::mouseClick(p->Corresponsal, Qt::LeftButton);
        QTest::keyClicks(p->Corresponsal, QStringLiteral("lu5abc"));
        QTest::keyClick(p->Corresponsal, Qt::Key_Return);
        // The read is released only after the click and keys are sent, so they all arrive while it
        // is held.
        lectura.suelta();
    };
    QTimer::singleShot(0, &vida, teclea);
    QStringList visto;
    AlMostrarse(form4(), [&] {
        Form4 *f = form4();
        visto << f->Label9->text() << QString::number(f->ListView2->Filas()) << f->Corresponsal->text();
        f->close();
    });
    c->ListView1_DblClick();
    QVERIFY(tecleado);
    // The main window's call entry stays empty and no message is shown. The contest window still
    // opened with all 3000 QSOs and an empty call entry of its own.
    QCOMPARE(p->Corresponsal->text(), QString());
    QVERIFY(e.guion.mostrados.isEmpty());
    QCOMPARE(visto, (QStringList{"3000 QSOs ", "3000", ""}));
}

// QTEST_MAIN supplies main(), creating the application object and running each private slot as a
// test.
QTEST_MAIN(PruebaTablaConcurso)
#include "test_tabla_concurso.moc"
