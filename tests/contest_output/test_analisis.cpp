/*
 * Checks the contest analysis at two levels: AnalizaConcurso fed FilaAnalisis rows built in
 * memory, and the analysis window Form13 reading rows written to the test database. The tests that
 * use the database hold an Entorno. When it leaves scope, its destructor writes every contest the
 * test stored as Cabrillo and reads it back, so a stored row the Cabrillo writer cannot express
 * fails the test that stored it. init resets the globals and cleanup destroys the forms between
 * slots.
 */
#include "support/entorno.h"

#include "ida_y_vuelta.h"

#include "contest_output/analisis.h"
#include "contest_output/form13.h"
#include "platform/basedatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

namespace {

// Builds one analysis row; the arguments come in a different order from the row's fields, and the
// exchange, date and own call have defaults, so each test states only what it varies.
FilaAnalisis F(const char *modo, const char *estacion, const char *hora, const char *rsr = "1",
               const char *fecha = "20240601", const char *propio = "LU1AAA")
{
    return {QString::fromUtf8(modo),  QString::fromUtf8(propio), QString::fromUtf8(estacion),
            QString::fromUtf8(fecha), QString::fromUtf8(hora),   QString::fromUtf8(rsr)};
}

// Stores one QSO of the named contest with band 40m, own call LU1AAA and the fixed value "001"
// beside the given values; the contest name goes in two columns.
void FilaConcurso(Base &b, const QString &concurso, const QString &modo, const QString &estacion,
                  const QString &fecha, const QString &hora, const QString &rsr = QStringLiteral("1"),
                  const QString &tipo = QStringLiteral("Incremental"))
{
    b.agregaFila(QStringLiteral("Tabla2"),
                 {{1, modo}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1AAA")}, {4, estacion}, {5, fecha},
                  {6, hora}, {7, QStringLiteral("001")}, {8, rsr}, {11, concurso}, {13, concurso}, {14, tipo}});
}

// Every contest these tests build must also be written as a Cabrillo file a
// contest robot reads.
struct Entorno : EntornoPrueba {
    ~Entorno() { VerificaCabrilloDeConcursos(); }
};

// A row with only the contest name and type and no mode; the window does not list a contest that
// has only such a row, and the Cabrillo check skips it because its query needs a mode.
void Cabecera(Base &b, const QString &concurso, const QString &tipo = QStringLiteral("Incremental"))
{
    b.agregaFila(QStringLiteral("Tabla2"), {{11, concurso}, {13, concurso}, {14, tipo}});
}

} // namespace

class PruebaAnalisis : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciaGlobales(); }
    void cleanup() { DestruyeFormularios(); }
    void tiempoYRate_data();
    void tiempoYRate();
    void duplicadosPorClase();
    void fmCuentaFoniaSinDuplicadosNiMultiplicadores();
    void valenPropios();
    void serieRecibidaDejaFueraLaPropia();
    void ventanaListaYAnaliza();
    void soloCWDejaVaciaFonia();
    void escOculta();
};

// Rate is QSOs per hour over the minutes from first to last QSO, kept whole: two QSOs over 40
// minutes give 2 × 60 / 40 = 3. With both QSOs in the same minute the rate text has no number, and
// a single QSO shows neither time nor rate.
void PruebaAnalisis::tiempoYRate_data()
{
    QTest::addColumn<QStringList>("horas");
    QTest::addColumn<QString>("minutos");
    QTest::addColumn<QString>("rate");
    QTest::newRow("tres en una hora") << QStringList{"1000", "1030", "1100"} << "60 min." << "3 QSOs/h.";
    QTest::newRow("parte entera") << QStringList{"1000", "1040"} << "40 min." << "3 QSOs/h.";
    QTest::newRow("mismo minuto") << QStringList{"1000", "1000"} << "0 min." << " QSOs/h.";
    QTest::newRow("uno solo") << QStringList{"1000"} << "" << "";
}

void PruebaAnalisis::tiempoYRate()
{
    QFETCH(QStringList, horas);
    QFETCH(QString, minutos);
    QFETCH(QString, rate);
    QVector<FilaAnalisis> filas;
    int i = 0;
    // Each row gets its own call, LU1ZZ, LU2ZZ and so on, so no row counts as a duplicate.
    for (const QString &h : horas)
        filas << F("CW", QStringLiteral("LU%1ZZ").arg(++i).toUtf8().constData(), h.toUtf8().constData());
    const ResultadoAnalisis r = AnalizaConcurso(filas, {});
    QCOMPARE(r.cw.qsos, horas.size());
    QCOMPARE(TextoMinutos(r.cw), minutos);
    QCOMPARE(TextoRate(r.cw), rate);
    QCOMPARE(r.fonia.qsos, 0);
}

void PruebaAnalisis::duplicadosPorClase()
{
    // The same call twice in CW is one duplicate; once in CW and once in SSB none.
    const QVector<FilaAnalisis> filas = {F("CW", "LU2BB", "1000"), F("CW", "LU2BB", "1001"),
                                         F("SSB", "LU3CC", "1002"), F("CW", "LU3CC", "1003"),
                                         F("SSB", "LU4DD", "1004"), F("SSB", "LU4DD", "1010")};
    const ResultadoAnalisis r = AnalizaConcurso(filas, {});
    QCOMPARE(r.cw.duplicados, 1);
    QCOMPARE(r.fonia.duplicados, 1);
    QCOMPARE(r.cw.qsos, 3);
    QCOMPARE(r.fonia.qsos, 3);
    QCOMPARE(r.qsos, 6);
}

// SSB, FM and DG all count as phone, giving three QSOs and 60 minutes from 10:00 to 11:00; the
// same call in SSB and FM is no duplicate, and only the SSB row's exchange "7" becomes a
// multiplier.
void PruebaAnalisis::fmCuentaFoniaSinDuplicadosNiMultiplicadores()
{
    const QVector<FilaAnalisis> filas = {F("SSB", "LU2BB", "1000", "7"), F("FM", "LU2BB", "1030", "9"),
                                         F("DG", "LU5EE", "1100", "8")};
    const ResultadoAnalisis r = AnalizaConcurso(filas, {});
    QCOMPARE(r.fonia.qsos, 3);
    QCOMPARE(r.fonia.minutos, qint64(60));  // FM and DG set the PHONE times
    QCOMPARE(r.fonia.duplicados, 0);
    QCOMPARE(r.fonia.multiplicadores, QStringList{"7"});
}

void PruebaAnalisis::valenPropios()
{
    // Each TablaDXCC entry is a prefix and a country separated by ";". With porPais, LU2AB counts
    // only once valenPropios is set, because it shares the own call's Capital; CX1AA gives Uruguay
    // either way.
    TablaDXCC = QStringList{QStringLiteral("LU;Argentina"), QStringLiteral("CX;Uruguay")};
    // The own call and the first worked call are both in Capital (suffix A).
    QVector<FilaAnalisis> filas = {F("CW", "LU2AB", "1000"), F("CW", "CX1AA", "1001")};
    OpcionesAnalisis op;
    op.porPais = true;
    QStringList sin = AnalizaConcurso(filas, op).cw.multiplicadores;
    QCOMPARE(sin, QStringList{QStringLiteral("Uruguay")});
    op.valenPropios = true;
    QCOMPARE(AnalizaConcurso(filas, op).cw.multiplicadores, (QStringList{"Capital", "Uruguay"}));
}

void PruebaAnalisis::serieRecibidaDejaFueraLaPropia()
{
    // With the received exchange as multiplier, an exchange that names the own
    // province is left out; an empty exchange counts once.
    const QVector<FilaAnalisis> filas = {F("SSB", "LU2BB", "1000", "Capital"), F("SSB", "LU3CC", "1001", "Chaco"),
                                         F("SSB", "LU4DD", "1002", ""), F("SSB", "LU5EE", "1003", ""),
                                         F("SSB", "LU6FF", "1004", "Chaco")};
    const ResultadoAnalisis r = AnalizaConcurso(filas, {});
    // Multipliers keep the order of first appearance, "Chaco" at 10:01 before the empty exchange
    // at 10:02, each once.
    QCOMPARE(r.fonia.multiplicadores, (QStringList{"Chaco", ""}));
}

// "Vacio" has only a header row and is not listed; Patagonia's count column shows its four QSO
// rows. In CW the rows are taken in time order, 10:00, 10:30, 11:00, so LU2BB's second contact is
// one duplicate and the exchanges "1" and "5" are two multipliers.
void PruebaAnalisis::ventanaListaYAnaliza()
{
    Entorno e;
    {
        Base b;
        QVERIFY(b.abre());
        Cabecera(b, QStringLiteral("Vacio"), QStringLiteral("Fija"));
        Cabecera(b, QStringLiteral("Patagonia"));
        FilaConcurso(b, QStringLiteral("Patagonia"), QStringLiteral("CW"), QStringLiteral("LU2BB"),
                     QStringLiteral("20240601"), QStringLiteral("1100"));
        FilaConcurso(b, QStringLiteral("Patagonia"), QStringLiteral("CW"), QStringLiteral("LU3CC"),
                     QStringLiteral("20240601"), QStringLiteral("1000"));
        FilaConcurso(b, QStringLiteral("Patagonia"), QStringLiteral("CW"), QStringLiteral("LU2BB"),
                     QStringLiteral("20240601"), QStringLiteral("1030"), QStringLiteral("5"));
        FilaConcurso(b, QStringLiteral("Patagonia"), QStringLiteral("SSB"), QStringLiteral("LU4DD"),
                     QStringLiteral("20240602"), QStringLiteral("0900"));
    }
    Form13 *f = form13();
    f->show();
    f->show();  // a second showing lists every contest once
    QCOMPARE(f->ListView1->topLevelItemCount(), 1);
    QTreeWidgetItem *it = f->ListView1->topLevelItem(0);
    QCOMPARE(it->text(1), QStringLiteral("Patagonia"));
    QCOMPARE(it->text(2), QStringLiteral("Incremental"));
    QCOMPARE(it->text(3), QStringLiteral("4"));
    QVERIFY(f->ListView1->isColumnHidden(0));

    // The option is set before the double click, so the analysis runs with it on.
    f->Option2->setChecked(true);
    f->ListView1->setCurrentItem(it);
    f->ListView1_DblClick();
    QCOMPARE(f->Label13->text(), QStringLiteral("LU1AAA"));
    QCOMPARE(f->Label3->text(), QStringLiteral("3"));
    QCOMPARE(f->Label4->text(), QStringLiteral("60 min."));  // ordered by time: 10:00 to 11:00
    QCOMPARE(f->Label5->text(), QStringLiteral("3 QSOs/h."));
    QCOMPARE(f->Label11->text(), QStringLiteral("1"));
    QCOMPARE(f->Label6->text(), QStringLiteral("2"));  // exchanges "1" and "5"
    QCOMPARE(f->Label10->text(), QStringLiteral("1"));
    QCOMPARE(f->Label9->text(), QString());  // one PHONE QSO: no time, no rate
    QCOMPARE(f->Label8->text(), QString());
    QCOMPARE(f->Label12->text(), QString());
    QCOMPARE(f->Label7->text(), QStringLiteral("1"));
    // The progress bar ends full, and the list is enabled again after the analysis.
    QCOMPARE(f->ProgressBar1->value(), 100);
    QVERIFY(f->ListView1->isEnabled());
}

void PruebaAnalisis::soloCWDejaVaciaFonia()
{
    Entorno e;
    {
        Base b;
        QVERIFY(b.abre());
        Cabecera(b, QStringLiteral("Solo CW"));
        FilaConcurso(b, QStringLiteral("Solo CW"), QStringLiteral("CW"), QStringLiteral("LU2BB"),
                     QStringLiteral("20240601"), QStringLiteral("1000"));
    }
    Form13 *f = form13();
    f->show();
    f->ListView1->setCurrentItem(f->ListView1->topLevelItem(0));
    f->ListView1_DblClick();
    QCOMPARE(f->Label3->text(), QStringLiteral("1"));
    // With no phone rows, every phone label stays empty rather than showing zero.
    for (QLabel *l : {f->Label10, f->Label9, f->Label8, f->Label12, f->Label7})
        QCOMPARE(l->text(), QString());
    // A double click with nothing selected does nothing.
    f->ListView1->setCurrentItem(nullptr);
    f->ListView1_DblClick();
    QCOMPARE(f->Label3->text(), QStringLiteral("1"));
}

// Escape pressed on the list hides the whole window.
void PruebaAnalisis::escOculta()
{
    Entorno e;
    Form13 *f = form13();
    f->show();
    QVERIFY(f->isVisible());
    QTest::keyClick(f->ListView1, Qt::Key_Escape);
    QVERIFY(!f->isVisible());
}

QTEST_MAIN(PruebaAnalisis)
#include "test_analisis.moc"
