/*
 * Exercises the QSO searches on a real database: duplicate detection, finding a station's earlier
 * locator, and filling in or updating the locator column. Each test starts a Log, then inserts
 * rows with agrega from a Fila whose defaults describe one QSO, so a test changes only the field
 * it is about. busca turns a Fila into a BuscaQSODuplicado call, and gridDe reads the stored
 * locator back by id. Several tests delete base0.mdb to see how each search reports a missing
 * database.
 */
#include "base_actualizada.h"
#include "support/entorno.h"

#include "platform/basedatos.h"
#include "store/busquedas.h"
#include "store/globales.h"

#include <QFile>
#include <QtTest>

namespace {
const QString kLog = QStringLiteral("General");

// A fresh program folder with an upgraded, indexed database and "General" in use.
struct Log {
    // Declared as the first member so the environment exists before the constructor body prepares
    // the database inside it.
    EntornoPrueba e;
    Log()
    {
        PreparaBaseActualizada(e);
        LogEnUso = kLog;
    }
};

// The defaults form one QSO in the General log at 10:00 on 14/07/2024. Tests copy it and change
// one field to build a near-duplicate. grid stays null unless a test sets it.
struct Fila {
    QString estacion = QStringLiteral("LU1ABC");
    QString fecha = QStringLiteral("14/07/2024");
    QString hora = QStringLiteral("10:00:00");
    QString modo = QStringLiteral("SSB");
    QString banda = QStringLiteral("40m");
    QString miCall = QStringLiteral("LU9XYZ");
    QString log = kLog;
    QString grid;
};

// Inserts the Fila into Tabla1 under the numbered columns shown and returns the new row's id. It
// returns -1 when the database cannot be opened, so tests treat any id above zero as a stored row.
qint64 agrega(const Fila &f)
{
    Base b;
    if (!b.abre())
        return -1;
    return b.agregaFila(QStringLiteral("Tabla1"), {{1, f.modo},
                                                   {2, f.banda},
                                                   {3, f.miCall},
                                                   {4, f.estacion},
                                                   {5, f.fecha},
                                                   {6, f.hora},
                                                   {11, f.log},
                                                   {14, f.grid}});
}

// The frequency is fixed at 7.100, so searches differ only in the fields taken from the Fila.
ResultadoDuplicado busca(const Fila &f)
{
    return BuscaQSODuplicado(f.miCall, f.estacion, f.fecha, f.hora, f.banda, QStringLiteral("7.100"), f.modo);
}

// Returns "(sin fila)" when the id matches no row, so a missing row never compares equal to an
// empty or null locator.
QString gridDe(qint64 id)
{
    Base b;
    b.abre();
    Consulta q(b, QStringLiteral("SELECT [SuGrid] FROM Tabla1 WHERE [id]=?"), {id});
    return q.siguiente() ? q.campo(0) : QStringLiteral("(sin fila)");
}
} // namespace

class PruebaBusquedas : public QObject {
    Q_OBJECT
private slots:
    void duplicadoPorDistanciaEnMinutos_data();
    void duplicadoPorDistanciaEnMinutos();
    void duplicadoSoloConMismoModoBandaIndicativoYLog_data();
    void duplicadoSoloConMismoModoBandaIndicativoYLog();
    void duplicadoDevuelveElPrimeroGuardado();
    void duplicadoBuscaEnElLogEnUsoAunqueTengaComa();
    void duplicadoSinFechaNoAbreLaBase();
    void duplicadoFechaIlegibleNoEsDuplicado();
    void duplicadoConBaseFaltanteInformaElError();
    void gridDeEstacionTomaLaPrimeraConGrilla();
    void gridDeEstacionSinQSOsOEnOtroLog();
    void gridDeEstacionConBaseFaltanteAvisa();
    void completaSoloLasFilasSinGrillaDeEsaEstacionYLog();
    void actualizaSuGridTomaElNumeroDelId();
};

// Each row stores one QSO and then searches with another date and time; a match needs fewer than
// 10 whole minutes between them. Seconds are dropped before measuring: 10:15:00 and 10:05:59
// become 10:15 and 10:05, ten minutes apart, so there is no duplicate even though only 9 min 1 s
// separate them. By the same rule, 10:14:59 and 10:05:00 count as 9 minutes. The window also
// crosses midnight, a year end and 29 February.
void PruebaBusquedas::duplicadoPorDistanciaEnMinutos_data()
{
    QTest::addColumn<QString>("fechaGuardada");
    QTest::addColumn<QString>("horaGuardada");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<bool>("duplicado");
    const QString d = QStringLiteral("14/07/2024");
    QTest::newRow("9 min después") << d << "10:00:00" << d << "10:09" << true;
    QTest::newRow("10 min después") << d << "10:00:00" << d << "10:10" << false;
    QTest::newRow("9 min antes") << d << "10:00:00" << d << "09:51" << true;
    QTest::newRow("10 min antes") << d << "10:00:00" << d << "09:50" << false;
    QTest::newRow("mismo minuto") << d << "10:00:00" << d << "10:00:59" << true;
    QTest::newRow("segundos cortados, 10") << d << "10:15:00" << d << "10:05:59" << false;
    QTest::newRow("segundos cortados, 9") << d << "10:14:59" << d << "10:05:00" << true;
    QTest::newRow("fin de año, 9") << "31/12/2025" << "23:55:00" << "01/01/2026" << "00:04" << true;
    QTest::newRow("fin de año, 10") << "31/12/2025" << "23:55:00" << "01/01/2026" << "00:05" << false;
    QTest::newRow("fin de año hacia atrás") << "01/01/2026" << "00:04:00" << "31/12/2025" << "23:55:30" << true;
    QTest::newRow("medianoche bisiesta") << "28/02/2024" << "23:58:00" << "29/02/2024" << "00:03" << true;
    QTest::newRow("otro día, misma hora") << d << "10:00:00" << "15/07/2024" << "10:00" << false;
    QTest::newRow("hora guardada sin segundos") << d << "10:00" << d << "10:09:59" << true;
    // Forms other programs write, and values no clock shows.
    QTest::newRow("hora de una cifra") << d << "10:00:00" << d << "9:55" << true;
    QTest::newRow("fecha con guiones") << d << "10:00:00" << "14-07-2024" << "10:05" << true;
    QTest::newRow("día de una cifra") << "04/07/2024" << "10:00:00" << "4/7/2024" << "10:05" << true;
    // Out-of-range parts make the typed time or date unreadable, and an unreadable value never
    // matches.
    QTest::newRow("hora imposible") << d << "23:59:00" << d << "24:01" << false;
    QTest::newRow("día imposible") << d << "10:00:00" << "32/07/2024" << "10:00" << false;
    QTest::newRow("segundos imposibles") << d << "10:00:00" << d << "10:00:x9" << false;
}

// A duplicate returns the stored row's id and anything else returns 0; neither case counts as a
// failure.
void PruebaBusquedas::duplicadoPorDistanciaEnMinutos()
{
    QFETCH(QString, fechaGuardada);
    QFETCH(QString, horaGuardada);
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    QFETCH(bool, duplicado);
    Log l;
    Fila guardada;
    guardada.fecha = fechaGuardada;
    guardada.hora = horaGuardada;
    const qint64 id = agrega(guardada);
    QVERIFY(id > 0);
    Fila candidato;
    candidato.fecha = fecha;
    candidato.hora = hora;
    const ResultadoDuplicado r = busca(candidato);
    QVERIFY(!r.fallo());
    QCOMPARE(r.esDuplicado(), duplicado);
    QCOMPARE(r.valor(), duplicado ? id : 0);
}

// Changing one field of the candidate shows which fields must match. A different mode, band, own
// call or station stops the match, while the same text in other letter case still matches.
void PruebaBusquedas::duplicadoSoloConMismoModoBandaIndicativoYLog_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("duplicado");
    QTest::newRow("otro modo") << "modo" << "CW" << false;
    QTest::newRow("otra banda") << "banda" << "20m" << false;
    QTest::newRow("otro indicativo propio") << "miCall" << "LU8QQQ" << false;
    QTest::newRow("otra estación") << "estacion" << "LU1ABD" << false;
    QTest::newRow("estación en minúsculas") << "estacion" << "lu1abc" << true;
    QTest::newRow("modo y banda en otras mayúsculas") << "modo" << "ssb" << true;
    QTest::newRow("banda en mayúsculas") << "banda" << "40M" << true;
    QTest::newRow("indicativo propio en minúsculas") << "miCall" << "lu9xyz" << true;
}

void PruebaBusquedas::duplicadoSoloConMismoModoBandaIndicativoYLog()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(bool, duplicado);
    Log l;
    QVERIFY(agrega(Fila()) > 0);
    Fila c;
    if (campo == QLatin1String("modo"))
        c.modo = valor;
    else if (campo == QLatin1String("banda"))
        c.banda = valor;
    else if (campo == QLatin1String("miCall"))
        c.miCall = valor;
    else
        c.estacion = valor;
    QCOMPARE(busca(c).esDuplicado(), duplicado);
}

// Three rows are stored: one in another log saved first, one at 10:05 saved next, and one at 10:00
// saved last. The search for 10:00 must return the 10:05 row, the first saved in this log, not the
// closest in time. It must never return the other log's row, even though that row's id is lower.
void PruebaBusquedas::duplicadoDevuelveElPrimeroGuardado()
{
    Log l;
    Fila otroLog;
    otroLog.log = QStringLiteral("Concursos");
    QVERIFY(agrega(otroLog) > 0);
    Fila tarde;
    tarde.hora = QStringLiteral("10:05:00");
    const qint64 primero = agrega(tarde);
    QVERIFY(agrega(Fila()) > primero);
    QCOMPARE(busca(Fila()).valor(), primero);

    // The same QSO in another log is no duplicate of this one.
    LogEnUso = QStringLiteral("Vacío");
    QVERIFY(!busca(Fila()).esDuplicado());
}

// A log name containing a comma and a call containing an apostrophe must still be found by their
// exact text. A log named like the part before the comma matches nothing.
void PruebaBusquedas::duplicadoBuscaEnElLogEnUsoAunqueTengaComa()
{
    Log l;
    Fila f;
    f.log = QStringLiteral("Expedición, 2024");
    f.estacion = QStringLiteral("O'BRIEN");
    const qint64 id = agrega(f);
    LogEnUso = f.log;
    QCOMPARE(busca(f).valor(), id);
    LogEnUso = QStringLiteral("Expedición");
    QVERIFY(!busca(f).esDuplicado());
}

// base0.mdb is deleted first. Had the search opened it, the result would be a failure, as in the
// missing-database test, so an empty date must be answered without touching the file.
void PruebaBusquedas::duplicadoSinFechaNoAbreLaBase()
{
    Log l;
    QVERIFY(QFile::remove(l.e.ruta(QStringLiteral("base0.mdb"))));
    Fila f;
    f.fecha.clear();
    const ResultadoDuplicado r = busca(f);
    QVERIFY(!r.esDuplicado());
    QVERIFY(!r.fallo());
}

void PruebaBusquedas::duplicadoFechaIlegibleNoEsDuplicado()
{
    Log l;
    QVERIFY(agrega(Fila()) > 0);
    // An impossible day, a year-first date and a plain word are each searched against the stored
    // 14/07/2024 row; none may match or fail.
    for (const char *fecha : {"31/02/2024", "2024-07-14", "hoy"}) {
        Fila f;
        f.fecha = QString::fromLatin1(fecha);
        const ResultadoDuplicado r = busca(f);
        QVERIFY2(!r.esDuplicado() && !r.fallo(), fecha);
    }
}

// A missing file comes back as a failure with ErrArchivoNoEncontrado in error.numero, and no
// message is shown to the operator.
void PruebaBusquedas::duplicadoConBaseFaltanteInformaElError()
{
    Log l;
    QVERIFY(agrega(Fila()) > 0);
    QVERIFY(QFile::remove(l.e.ruta(QStringLiteral("base0.mdb"))));
    const ResultadoDuplicado r = busca(Fila());
    QVERIFY(r.fallo());
    QCOMPARE(r.error.numero, int(ErrArchivoNoEncontrado));
    QVERIFY(!r.esDuplicado());
    QVERIFY(l.e.guion.mostrados.isEmpty());  // the caller decides what to tell
}

// Two rows have no locator, then come GF05 and FF78. The lower-case lookup must skip the empty
// rows and return the first locator saved, not the last.
void PruebaBusquedas::gridDeEstacionTomaLaPrimeraConGrilla()
{
    Log l;
    Fila f;
    agrega(f);
    agrega(f);
    f.grid = QStringLiteral("GF05");
    agrega(f);
    f.grid = QStringLiteral("FF78");
    agrega(f);
    QCOMPARE(GridDeEstacion(QStringLiteral("lu1abc")), QStringLiteral("GF05"));
}

// A locator stored only in another log is not returned for the log in use, and an unknown call
// gives an empty string. Neither case shows a message.
void PruebaBusquedas::gridDeEstacionSinQSOsOEnOtroLog()
{
    Log l;
    Fila f;
    f.log = QStringLiteral("Otro");
    f.grid = QStringLiteral("GF05");
    agrega(f);
    QCOMPARE(GridDeEstacion(f.estacion), QString());
    QCOMPARE(GridDeEstacion(QStringLiteral("LU2AAA")), QString());
    QVERIFY(l.e.guion.mostrados.isEmpty());
}

// Unlike the duplicate search, a missing database here shows exactly one message, and that message
// names the call searched.
void PruebaBusquedas::gridDeEstacionConBaseFaltanteAvisa()
{
    Log l;
    QVERIFY(QFile::remove(l.e.ruta(QStringLiteral("base0.mdb"))));
    QCOMPARE(GridDeEstacion(QStringLiteral("LU1ABC")), QString());
    QCOMPARE(l.e.guion.mostrados.size(), 1);
    QVERIFY(l.e.guion.ultimo().contains(QStringLiteral("LU1ABC")));
}

// Builds rows that must be filled (an empty locator, a lower-case call, a locator never set) and
// rows that must not be (one that already has a locator, one in another log, a longer call sharing
// the prefix).
void PruebaBusquedas::completaSoloLasFilasSinGrillaDeEsaEstacionYLog()
{
    Log l;
    Fila f;
    const qint64 sinGrilla1 = agrega(f);
    f.grid = QStringLiteral("GF05");
    const qint64 conGrilla = agrega(f);
    f.grid.clear();
    f.estacion = QStringLiteral("lu1abc");
    const qint64 sinGrilla2 = agrega(f);
    // A row whose locator was never set at all (NULL).
    Base b;
    b.abre();
    // Only the mode, station and log columns are given, so this row's locator stays NULL rather
    // than empty.
    const qint64 nula = b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("CW")},
                                                               {4, QStringLiteral("LU1ABC")},
                                                               {11, kLog}});
    b.cierra();
    Fila otroLog;
    otroLog.log = QStringLiteral("Otro");
    const qint64 enOtroLog = agrega(otroLog);
    Fila otra;
    otra.estacion = QStringLiteral("LU1ABCD");
    const qint64 otraEstacion = agrega(otra);

    // Only the three rows in General for LU1ABC, in any letter case, that lack a locator receive
    // FF78; every other row keeps what it had.
    CompletaGridAnteriores(QStringLiteral("LU1ABC"), QStringLiteral("FF78"));
    QCOMPARE(gridDe(sinGrilla1), QStringLiteral("FF78"));
    QCOMPARE(gridDe(sinGrilla2), QStringLiteral("FF78"));
    QCOMPARE(gridDe(nula), QStringLiteral("FF78"));
    QCOMPARE(gridDe(conGrilla), QStringLiteral("GF05"));
    QCOMPARE(gridDe(enOtroLog), QString());
    QCOMPARE(gridDe(otraEstacion), QString());
    QVERIFY(l.e.guion.mostrados.isEmpty());
}

// The id is passed as "<id> x" and the update still reaches that row, so the trailing text after
// the number does not stop it. Once base0.mdb is deleted, the same call shows one message.
void PruebaBusquedas::actualizaSuGridTomaElNumeroDelId()
{
    Log l;
    const qint64 id = agrega(Fila());
    ActualizaSuGrid(QStringLiteral("GF05tj"), QString::number(id) + QStringLiteral(" x"));
    QCOMPARE(gridDe(id), QStringLiteral("GF05tj"));
    QVERIFY(QFile::remove(l.e.ruta(QStringLiteral("base0.mdb"))));
    ActualizaSuGrid(QStringLiteral("GF05"), QString::number(id));
    QCOMPARE(l.e.guion.mostrados.size(), 1);
}

QTEST_MAIN(PruebaBusquedas)
#include "test_busquedas.moc"
