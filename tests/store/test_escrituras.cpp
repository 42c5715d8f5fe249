#include "base_actualizada.h"
#include "support/entorno.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "store/basededatos.h"
#include "store/busquedas.h"
#include "store/escrituras.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"

#include <QFile>
#include <QtTest>

namespace {
const QStringList kColumnas = {
    QStringLiteral("Modo"),     QStringLiteral("Banda"),      QStringLiteral("MyCall"),     QStringLiteral("Estacion"),
    QStringLiteral("Fecha"),    QStringLiteral("Hora"),       QStringLiteral("RSE"),        QStringLiteral("RSR"),
    QStringLiteral("Obs"),      QStringLiteral("Operador"),   QStringLiteral("Nombre Log"), QStringLiteral("Frecuencia"),
    QStringLiteral("MiGrid"),   QStringLiteral("SuGrid"),     QStringLiteral("RnT"),        QStringLiteral("Nombre_Sat"),
    QStringLiteral("Argento"),  QStringLiteral("Perfil"),     QStringLiteral("SOTA"),       QStringLiteral("IOTA"),
    QStringLiteral("POTA"),     QStringLiteral("MYSOTA")};

// One row of Tabla1 as the program reads it, column name -> text; empty when missing.
QMap<QString, QString> fila(qint64 id)
{
    QMap<QString, QString> r;
    Base b;
    if (!b.abre())
        return r;
    Consulta q(b, QStringLiteral("SELECT * FROM Tabla1 WHERE [id]=?"), {id});
    if (q.siguiente())
        for (const QString &c : kColumnas)
            r[c] = q.campo(c);
    return r;
}

qint64 cuentaFilas()
{
    Base b;
    b.abre();
    Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1"));
    return q.siguiente() ? q.entero(QStringLiteral("n")) : -1;
}

QString sqlUno(const QString &sql, const QVariantList &v)
{
    Base b;
    b.abre();
    Consulta q(b, sql, v);
    return q.siguiente() ? q.campo(0) : QStringLiteral("(nada)");
}

// A fresh folder, the main window loaded (its start-up upgrades the database),
// "General" in use and the four reference boxes filled.
struct Ventana {
    EntornoPrueba e;
    Form1 *f;
    Ventana()
    {
        PreparaBaseActualizada(e);
        f = form1();
        LogEnUso = QStringLiteral("General");
        llena(f);
    }
    static void llena(Form1 *f)
    {
        f->SOTA->setText(QStringLiteral("LU/BA-001"));
        f->IOTA->setText(QStringLiteral("SA-001"));
        f->POTA->setText(QStringLiteral("AR-0001"));
        f->MYSOTA->setText(QStringLiteral("LU/CB-002"));
    }
    bool referenciasIntactas() const
    {
        return f->SOTA->text() == QLatin1String("LU/BA-001") && f->IOTA->text() == QLatin1String("SA-001")
               && f->POTA->text() == QLatin1String("AR-0001") && f->MYSOTA->text() == QLatin1String("LU/CB-002");
    }
};

bool agrega(const QString &estacion, const QString &grid, const QString &hora = QStringLiteral("18:05:00"))
{
    return AgregaQSO(estacion, QStringLiteral("40m"), QStringLiteral("SSB"), QStringLiteral("59"),
                     QStringLiteral("57"), QStringLiteral("14/07/2024"), hora, QStringLiteral("LU9XYZ"),
                     QStringLiteral("LU9XYZ"), QString(), QStringLiteral("7.100"), QStringLiteral("GF05TJ"), grid,
                     QString(), QString(), QString(), QString(), QString());
}

// An earlier QSO written straight into the table, as any writer leaves it.
qint64 anterior(const QString &estacion, const QString &grid, const QString &log = QStringLiteral("General"))
{
    Base b;
    b.abre();
    return b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")},
                                                   {2, QStringLiteral("40m")},
                                                   {4, estacion},
                                                   {5, QStringLiteral("13/07/2024")},
                                                   {6, QStringLiteral("10:00:00")},
                                                   {11, log},
                                                   {14, grid}});
}

qint64 ultimoId() { return form1()->Label4->text().toLongLong(); }
} // namespace

class PruebaEscrituras : public QObject {
    Q_OBJECT
private slots:
    void agregaQSOGuardaCadaColumna();
    void agregaQSOCompletaGrillasAnteriores_data();
    void agregaQSOCompletaGrillasAnteriores();
    void agregaQSOSinBaseAvisaYNoTocaNada();
    void agregaQSONoGuardaAMediasSiFallaLaGrilla();
    void agregaQSOEnBaseSinActualizarNoGuardaNada();
    void pasaQSOConcursoNoVaciaLasReferencias();
    void importadoConservaRntYNormalizaVozDigital();
    void actualizaQSOReemplazaTodoMenosLogYPerfil();
    void actualizaQSOEscribeLoQueCambia_data();
    void actualizaQSOEscribeLoQueCambia();
    void actualizaQSOSinBaseAvisa();
    void cuentasPorFechaHechasComoSeCuentan();
};

void PruebaEscrituras::agregaQSOGuardaCadaColumna()
{
    Ventana v;
    const QString call = QStringLiteral("LU1DX");
    QVERIFY(AgregaQSO(call, QStringLiteral("40m"), QStringLiteral("CW"), QStringLiteral("599"), QStringLiteral("579"),
                      QStringLiteral("01/01/2025"), QStringLiteral("01:30:00"), QStringLiteral("LU9XYZ"),
                      QStringLiteral("LU2OPR"), QStringLiteral("Juan's rig"), QStringLiteral("7.010"),
                      QStringLiteral("GF05TJ"), QStringLiteral("FF78"), QStringLiteral("  AO-91 "),
                      v.f->SOTA->text(), v.f->IOTA->text(), v.f->POTA->text(), v.f->MYSOTA->text()));
    const qint64 id = ultimoId();
    QVERIFY(id > 0);
    const QMap<QString, QString> r = fila(id);
    const QMap<QString, QString> esperado = {
        {QStringLiteral("Modo"), QStringLiteral("CW")},           {QStringLiteral("Banda"), QStringLiteral("40m")},
        {QStringLiteral("MyCall"), QStringLiteral("LU9XYZ")},     {QStringLiteral("Estacion"), call},
        {QStringLiteral("Fecha"), QStringLiteral("01/01/2025")},  {QStringLiteral("Hora"), QStringLiteral("01:30:00")},
        {QStringLiteral("RSE"), QStringLiteral("599")},           {QStringLiteral("RSR"), QStringLiteral("579")},
        {QStringLiteral("Obs"), QStringLiteral("Juan's rig")},    {QStringLiteral("Operador"), QStringLiteral("LU2OPR")},
        {QStringLiteral("Nombre Log"), QStringLiteral("General")}, {QStringLiteral("Frecuencia"), QStringLiteral("7.010")},
        {QStringLiteral("MiGrid"), QStringLiteral("GF05TJ")},     {QStringLiteral("SuGrid"), QStringLiteral("FF78")},
        {QStringLiteral("RnT"), QStringLiteral("1")},             {QStringLiteral("Nombre_Sat"), QStringLiteral("AO-91")},
        {QStringLiteral("Argento"), QStringLiteral("Buenos Aires")},      {QStringLiteral("Perfil"), QString()},
        {QStringLiteral("SOTA"), QStringLiteral("LU/BA-001")},    {QStringLiteral("IOTA"), QStringLiteral("SA-001")},
        {QStringLiteral("POTA"), QStringLiteral("AR-0001")},      {QStringLiteral("MYSOTA"), QStringLiteral("LU/CB-002")}};
    QCOMPARE(r, esperado);
    // Kept in a form that sorts by time: the list's ORDER BY relies on it.
    QCOMPARE(sqlUno(QStringLiteral("SELECT [Fecha] || ' ' || [Hora] AS x FROM Tabla1 WHERE [id]=?"), {id}),
             QStringLiteral("2025-01-01 01:30:00"));
    // The references belong to this QSO; the own summit stays for the next one.
    QCOMPARE(v.f->SOTA->text(), QString());
    QCOMPARE(v.f->IOTA->text(), QString());
    QCOMPARE(v.f->POTA->text(), QString());
    QCOMPARE(v.f->MYSOTA->text(), QStringLiteral("LU/CB-002"));
    QVERIFY(v.e.guion.mostrados.isEmpty());

    QVERIFY(agrega(QStringLiteral("PY2AA"), QString()));
    QCOMPARE(ultimoId(), id + 1);
    QCOMPARE(fila(id + 1).value(QStringLiteral("Argento")), QString());
}

void PruebaEscrituras::agregaQSOCompletaGrillasAnteriores_data()
{
    QTest::addColumn<QString>("estacion");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("indicativo simple") << "LU1ABC" << "GF05" << "GF05";
    QTest::newRow("en minúsculas") << "lu1abc" << "GF05" << "GF05";
    QTest::newRow("sin grilla") << "LU1ABC" << "" << "";
    QTest::newRow("con barra") << "LU1ABC/P" << "GF05" << "";
}

void PruebaEscrituras::agregaQSOCompletaGrillasAnteriores()
{
    QFETCH(QString, estacion);
    QFETCH(QString, grid);
    QFETCH(QString, esperada);
    Ventana v;
    // Earlier QSOs whose call equals the new one (a portable call has its own earlier rows).
    const QString llamada = estacion.toUpper();
    const qint64 sinGrilla = anterior(llamada, QString());
    const qint64 conGrilla = anterior(llamada, QStringLiteral("FF78"));
    const qint64 otroLog = anterior(llamada, QString(), QStringLiteral("Otro"));

    QVERIFY(agrega(estacion, grid));
    QCOMPARE(fila(ultimoId()).value(QStringLiteral("SuGrid")), grid);
    QCOMPARE(fila(sinGrilla).value(QStringLiteral("SuGrid")), esperada);
    QCOMPARE(fila(conGrilla).value(QStringLiteral("SuGrid")), QStringLiteral("FF78"));
    QCOMPARE(fila(otroLog).value(QStringLiteral("SuGrid")), QString());
}

void PruebaEscrituras::agregaQSOSinBaseAvisaYNoTocaNada()
{
    Ventana v;
    QVERIFY(agrega(QStringLiteral("LU1ABC"), QString()));
    const QString antes = v.f->Label4->text();
    Ventana::llena(v.f);
    QVERIFY(QFile::remove(v.e.ruta(QStringLiteral("base0.mdb"))));
    QVERIFY(!AgregaQSO(QStringLiteral("LU2XX"), QStringLiteral("40m"), QStringLiteral("SSB"), QStringLiteral("59"),
                       QStringLiteral("59"), QStringLiteral("14/07/2024"), QStringLiteral("18:05:00"),
                       QStringLiteral("LU9XYZ"), QString(), QString(), QStringLiteral("7.100"), QString(), QString(),
                       QString(), v.f->SOTA->text(), v.f->IOTA->text(), v.f->POTA->text(), v.f->MYSOTA->text()));
    QCOMPARE(v.e.guion.mostrados.size(), 1);
    QVERIFY(v.e.guion.ultimo().contains(QStringLiteral("LU2XX")));
    QCOMPARE(v.e.guion.mostrados.last().icono, Icono::Critico);
    QCOMPARE(v.f->Label4->text(), antes);
    QVERIFY(v.referenciasIntactas());
    QVERIFY(!v.e.terminado);
}

void PruebaEscrituras::agregaQSONoGuardaAMediasSiFallaLaGrilla()
{
    Ventana v;
    const qint64 previa = anterior(QStringLiteral("LU1ABC"), QString());
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.ejecuta(QStringLiteral("CREATE TRIGGER bloquea BEFORE UPDATE ON Tabla1 "
                                         "BEGIN SELECT RAISE(ABORT, 'fila bloqueada'); END")));
    }
    const qint64 filas = cuentaFilas();
    const QString antes = v.f->Label4->text();
    QVERIFY(!agrega(QStringLiteral("LU1ABC"), QStringLiteral("GF05")));
    QCOMPARE(cuentaFilas(), filas);
    QCOMPARE(v.f->Label4->text(), antes);
    QVERIFY(v.referenciasIntactas());
    QCOMPARE(fila(previa).value(QStringLiteral("SuGrid")), QString());
    QCOMPARE(v.e.guion.mostrados.size(), 1);
    QVERIFY(v.e.guion.ultimo().contains(QStringLiteral("fila bloqueada")));
}

void PruebaEscrituras::agregaQSOEnBaseSinActualizarNoGuardaNada()
{
    Ventana v;
    // A file that never got the added columns: the row cannot be saved whole.
    QVERIFY(QFile::remove(v.e.ruta(QStringLiteral("base0.mdb"))));
    QVERIFY(QFile::copy(DatosEntregados(QStringLiteral("base0.mdb")), v.e.ruta(QStringLiteral("base0.mdb"))));
    QFile::setPermissions(v.e.ruta(QStringLiteral("base0.mdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!agrega(QStringLiteral("LU1ABC"), QString()));
    QCOMPARE(cuentaFilas(), 0);
    QCOMPARE(v.e.guion.mostrados.size(), 1);
    QVERIFY(v.referenciasIntactas());
}

void PruebaEscrituras::pasaQSOConcursoNoVaciaLasReferencias()
{
    Ventana v;
    const qint64 sinGrilla = anterior(QStringLiteral("LU1ABC"), QString());
    QVERIFY(PasaQSOConcursoALogPrincipal(QStringLiteral("x"), QStringLiteral("LU1ABC"), QStringLiteral("LU9XYZ"),
                                         QStringLiteral("599"), QStringLiteral("y"), QStringLiteral("05/05/2024"),
                                         QStringLiteral("12:34:56"), QStringLiteral("14.025"), QStringLiteral("20m"),
                                         QStringLiteral("CW"), QStringLiteral("Concurso Aniversario"),
                                         QStringLiteral("LU/SA-010"), QStringLiteral("AR-0002")));
    QVERIFY(v.referenciasIntactas());
    const QMap<QString, QString> r = fila(ultimoId());
    QVERIFY(ultimoId() > sinGrilla);
    QCOMPARE(r.value(QStringLiteral("RSE")), QStringLiteral("599"));
    QCOMPARE(r.value(QStringLiteral("RSR")), QStringLiteral("599"));
    QCOMPARE(r.value(QStringLiteral("Operador")), QString());
    QCOMPARE(r.value(QStringLiteral("MiGrid")), QString());
    QCOMPARE(r.value(QStringLiteral("SuGrid")), QString());
    QCOMPARE(r.value(QStringLiteral("Nombre_Sat")), QString());
    QCOMPARE(r.value(QStringLiteral("SOTA")), QStringLiteral("LU/SA-010"));
    QCOMPARE(r.value(QStringLiteral("IOTA")), QString());
    QCOMPARE(r.value(QStringLiteral("POTA")), QStringLiteral("AR-0002"));
    QCOMPARE(r.value(QStringLiteral("MYSOTA")), QString());
    QCOMPARE(r.value(QStringLiteral("RnT")), QStringLiteral("1"));
    QCOMPARE(r.value(QStringLiteral("Nombre Log")), QStringLiteral("General"));
    QCOMPARE(r.value(QStringLiteral("Fecha")), QStringLiteral("05/05/2024"));
    QCOMPARE(r.value(QStringLiteral("Hora")), QStringLiteral("12:34:56"));
    QCOMPARE(r.value(QStringLiteral("Obs")), QStringLiteral("Concurso Aniversario"));
    // The moved QSO is found as a duplicate by the next transfer.
    QCOMPARE(BuscaQSODuplicado(QStringLiteral("LU9XYZ"), QStringLiteral("LU1ABC"), QStringLiteral("05/05/2024"),
                               QStringLiteral("12:40:00"), QStringLiteral("20m"), QString(), QStringLiteral("CW"))
                 .valor(),
             ultimoId());
}

void PruebaEscrituras::importadoConservaRntYNormalizaVozDigital()
{
    Ventana v;
    const qint64 sinGrilla = anterior(QStringLiteral("LU1ABC"), QString());
    for (const auto &[dado, guardado] : {std::pair{"DMR", "DVoice"}, {"FREEDV", "DVoice"}, {"dmr", "dmr"}, {"FT8", "FT8"}}) {
        QString modo = QString::fromLatin1(dado);
        QVERIFY(AgregaQSOImportado(QStringLiteral("LU1ABC"), QStringLiteral("20m"), modo, QStringLiteral("-10"),
                                   QStringLiteral("-12"), QStringLiteral("03/03/2023"), QStringLiteral("09:07"),
                                   QStringLiteral("LU9XYZ"), QString(), QStringLiteral("imp"),
                                   QStringLiteral("14.074"), QString(), QStringLiteral("GF05"),
                                   QStringLiteral(" RS-44 "), QStringLiteral("2"), QStringLiteral(" Córdoba "),
                                   QStringLiteral(" LU/CB-001 "), QStringLiteral(" SA-002 "),
                                   QStringLiteral(" AR-0003 "), QStringLiteral(" LU/CB-009 ")));
        QCOMPARE(modo, QString::fromLatin1(guardado));
        const QMap<QString, QString> r = fila(ultimoId());
        QCOMPARE(r.value(QStringLiteral("Modo")), QString::fromLatin1(guardado));
        QCOMPARE(r.value(QStringLiteral("RnT")), QStringLiteral("2"));
        QCOMPARE(r.value(QStringLiteral("Hora")), QStringLiteral("09:07:00"));
        QCOMPARE(r.value(QStringLiteral("Nombre_Sat")), QStringLiteral("RS-44"));
        QCOMPARE(r.value(QStringLiteral("Argento")), QStringLiteral("Córdoba"));
        QCOMPARE(r.value(QStringLiteral("SOTA")), QStringLiteral("LU/CB-001"));
        QCOMPARE(r.value(QStringLiteral("IOTA")), QStringLiteral("SA-002"));
        QCOMPARE(r.value(QStringLiteral("POTA")), QStringLiteral("AR-0003"));
        QCOMPARE(r.value(QStringLiteral("MYSOTA")), QStringLiteral("LU/CB-009"));
        QCOMPARE(r.value(QStringLiteral("Nombre Log")), QStringLiteral("General"));
    }
    // An import completes no locators and leaves the main window alone.
    QCOMPARE(fila(sinGrilla).value(QStringLiteral("SuGrid")), QString());
    QString modo = QStringLiteral("SSB");
    QVERIFY(AgregaQSOImportado(QStringLiteral("LU1ABC"), QStringLiteral("20m"), modo, {}, {}, QStringLiteral("03/03/2023"),
                               QStringLiteral("09:07"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}));
    QVERIFY(v.referenciasIntactas());
}

void PruebaEscrituras::actualizaQSOReemplazaTodoMenosLogYPerfil()
{
    Ventana v;
    QVERIFY(agrega(QStringLiteral("LU1ABC"), QStringLiteral("GF05"), QStringLiteral("23:00:00")));
    const qint64 id = ultimoId();
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.ejecuta(QStringLiteral("UPDATE Tabla1 SET [Perfil]='p' WHERE [id]=?"), {id}));
    }
    QVERIFY(agrega(QStringLiteral("LU1ABC"), QString(), QStringLiteral("10:00:00")));
    const qint64 otra = ultimoId();
    QVERIFY(ActualizaQSO(QStringLiteral("PY2ZZ"), QStringLiteral("2m"), QStringLiteral("FM"), QStringLiteral("55"),
                         QStringLiteral("44"), QStringLiteral("02/01/2025"), QStringLiteral("07:08"),
                         QStringLiteral("LU8MY"), QStringLiteral("LU8OP"), QStringLiteral("d'Artagnan"),
                         QStringLiteral("145.500"), QStringLiteral("GF05TA"), QStringLiteral("FF78XB"), QStringLiteral("ISS"),
                         QStringLiteral("2"), QStringLiteral("Chaco"), QString::number(id), QStringLiteral("LU/BA-001"),
                         QStringLiteral("SA-002"), QStringLiteral("AR-0003"), QStringLiteral("LU/CB-004")));
    const QMap<QString, QString> r = fila(id);
    const QMap<QString, QString> esperado = {
        {QStringLiteral("Modo"), QStringLiteral("FM")},           {QStringLiteral("Banda"), QStringLiteral("2m")},
        {QStringLiteral("MyCall"), QStringLiteral("LU8MY")},      {QStringLiteral("Estacion"), QStringLiteral("PY2ZZ")},
        {QStringLiteral("Fecha"), QStringLiteral("02/01/2025")},  {QStringLiteral("Hora"), QStringLiteral("07:08:00")},
        {QStringLiteral("RSE"), QStringLiteral("55")},            {QStringLiteral("RSR"), QStringLiteral("44")},
        {QStringLiteral("Obs"), QStringLiteral("d'Artagnan")},    {QStringLiteral("Operador"), QStringLiteral("LU8OP")},
        {QStringLiteral("Nombre Log"), QStringLiteral("General")}, {QStringLiteral("Frecuencia"), QStringLiteral("145.500")},
        {QStringLiteral("MiGrid"), QStringLiteral("GF05TA")},    {QStringLiteral("SuGrid"), QStringLiteral("FF78XB")},
        {QStringLiteral("RnT"), QStringLiteral("2")},            {QStringLiteral("Nombre_Sat"), QStringLiteral("ISS")},
        {QStringLiteral("Argento"), QStringLiteral("Chaco")},    {QStringLiteral("Perfil"), QStringLiteral("p")},
        {QStringLiteral("SOTA"), QStringLiteral("LU/BA-001")},   {QStringLiteral("IOTA"), QStringLiteral("SA-002")},
        {QStringLiteral("POTA"), QStringLiteral("AR-0003")},     {QStringLiteral("MYSOTA"), QStringLiteral("LU/CB-004")}};
    QCOMPARE(r, esperado);
    // Empty values empty their columns too.
    QVERIFY(ActualizaQSO(QStringLiteral("PY2ZZ"), QStringLiteral("2m"), QStringLiteral("FM"), QStringLiteral("55"),
                         QStringLiteral("44"), QStringLiteral("02/01/2025"), QStringLiteral("07:08"), {}, {}, {}, {}, {},
                         {}, {}, {}, {}, QString::number(id), {}, {}, {}, {}));
    const QMap<QString, QString> vacia = fila(id);
    for (const char *c : {"MyCall", "Operador", "Obs", "Frecuencia", "MiGrid", "SuGrid", "RnT", "Nombre_Sat", "Argento",
                          "SOTA", "IOTA", "POTA", "MYSOTA"})
        QVERIFY2(vacia.value(QString::fromLatin1(c)).isEmpty(), c);
    QCOMPARE(vacia.value(QStringLiteral("Perfil")), QStringLiteral("p"));
    QCOMPARE(fila(otra).value(QStringLiteral("Estacion")), QStringLiteral("LU1ABC"));
    // The new date sorts after the untouched QSO of 2024.
    QCOMPARE(sqlUno(QStringLiteral("SELECT [id] FROM Tabla1 ORDER BY [Fecha] DESC, [Hora] DESC LIMIT 1"), {}),
             QString::number(id));
}

namespace {

// The kept counts of a log against a count of its rows: total, and per year,
// month and date.
QString cuentasDiscrepantes(const QString &log)
{
    Base b;
    b.abre();
    const QString frescas = QStringLiteral(
        "SELECT 0 AS nivel, substr([Fecha], 1, 4) AS clave, count(*) AS n FROM Tabla1 WHERE [QVLog]=qv_pliega(?1) "
        "AND [Modo]<>'' GROUP BY 2 UNION ALL "
        "SELECT 1, substr([Fecha], 1, 7), count(*) FROM Tabla1 WHERE [QVLog]=qv_pliega(?1) AND [Modo]<>'' GROUP BY 2 "
        "UNION ALL SELECT 2, [Fecha], count(*) FROM Tabla1 WHERE [QVLog]=qv_pliega(?1) AND [Modo]<>'' GROUP BY 2");
    const QString guardadas =
        QStringLiteral("SELECT [nivel], [clave], [n] FROM QVCuentaFecha WHERE [QVLog]=qv_pliega(?1) AND [n]<>0");
    Consulta q(b, QStringLiteral("SELECT (SELECT count(*) FROM (SELECT * FROM (%1) EXCEPT SELECT * FROM (%2))) + "
                                 "(SELECT count(*) FROM (SELECT * FROM (%2) EXCEPT SELECT * FROM (%1)))").arg(frescas, guardadas),
               {log});
    if (!q.siguiente() || q.campo(0) != QLatin1String("0"))
        return QStringLiteral("por fecha: %1 %2").arg(q.campo(0), q.error().descripcion);
    Consulta t(b, QStringLiteral("SELECT count(*) FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>''"), {log});
    t.siguiente();
    if (CuentaQSOsDeLog(b, log) != t.campo(0).toLongLong())
        return QStringLiteral("total: %1 guardado, %2 contado").arg(CuentaQSOsDeLog(b, log)).arg(t.campo(0));
    return QString();
}

} // namespace

void PruebaEscrituras::actualizaQSOEscribeLoQueCambia_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("nuevo");
    QTest::addColumn<QString>("guardado");
    // Only the case of a call or a remark: the columns compare without case,
    // the replacement must still write it.
    QTest::newRow("estacion en mayusculas") << "Estacion" << "LU1ABC" << "LU1ABC";
    QTest::newRow("obs con acento") << "Obs" << "JOSÉ" << "JOSÉ";
    QTest::newRow("fecha a otro mes") << "Fecha" << "02/03/2024" << "02/03/2024";
    QTest::newRow("hora") << "Hora" << "23:59" << "23:59:00";
    QTest::newRow("modo vacio: cabecera") << "Modo" << "" << "";
    QTest::newRow("nada cambia") << "" << "" << "";
}

// A replacement writes what differs from the stored QSO and nothing else, and
// the kept counts follow it.
void PruebaEscrituras::actualizaQSOEscribeLoQueCambia()
{
    QFETCH(QString, columna);
    QFETCH(QString, nuevo);
    QFETCH(QString, guardado);
    Ventana v;
    QVERIFY(agrega(QStringLiteral("LU1ABC"), QStringLiteral("GF05"), QStringLiteral("23:00:00")));
    QVERIFY(agrega(QStringLiteral("LU2XYZ"), QString(), QStringLiteral("10:00:00")));
    const qint64 id = ultimoId();
    {
        Base b;
        QVERIFY(b.abre());
        // As another tool may leave it: a call in small letters, a NULL remark.
        QVERIFY(b.ejecuta(QStringLiteral("UPDATE Tabla1 SET [Estacion]='lu1abc', [Obs]=NULL, [Perfil]='p' WHERE [id]=?"),
                          {id}));
    }
    QMap<QString, QString> antes = fila(id);
    QMap<QString, QString> v20 = antes;
    v20[QStringLiteral("Obs")] = QStringLiteral("josé");
    v20[QStringLiteral("Fecha")] = v20.value(QStringLiteral("Fecha"));
    v20[QStringLiteral("Hora")] = v20.value(QStringLiteral("Hora")).left(5);
    if (!columna.isEmpty())
        v20[columna] = nuevo;
    auto c = [&v20](const char *n) { return v20.value(QString::fromLatin1(n)); };
    const QString modo = c("Modo");
    if (columna.isEmpty()) {
        // The remark first, so that the next call finds nothing to change.
        QVERIFY(ActualizaQSO(c("Estacion"), c("Banda"), modo, c("RSE"), c("RSR"), c("Fecha"), c("Hora"), c("MyCall"),
                             c("Operador"), c("Obs"), c("Frecuencia"), c("MiGrid"), c("SuGrid"), c("Nombre_Sat"),
                             c("RnT"), c("Argento"), QString::number(id), c("SOTA"), c("IOTA"), c("POTA"),
                             c("MYSOTA")));
        antes = fila(id);
    }
    QVERIFY(ActualizaQSO(c("Estacion"), c("Banda"), modo, c("RSE"), c("RSR"), c("Fecha"), c("Hora"), c("MyCall"),
                         c("Operador"), c("Obs"), c("Frecuencia"), c("MiGrid"), c("SuGrid"), c("Nombre_Sat"), c("RnT"),
                         c("Argento"), QString::number(id), c("SOTA"), c("IOTA"), c("POTA"), c("MYSOTA")));
    QMap<QString, QString> esperado = antes;
    esperado[QStringLiteral("Obs")] = QStringLiteral("josé");
    if (!columna.isEmpty())
        esperado[columna] = guardado;
    QCOMPARE(fila(id), esperado);
    // The NULL remark was written as text.
    QCOMPARE(sqlUno(QStringLiteral("SELECT [Obs] IS NULL FROM Tabla1 WHERE [id]=?"), {id}), QStringLiteral("0"));
    QCOMPARE(cuentasDiscrepantes(QStringLiteral("General")), QString());
}

void PruebaEscrituras::actualizaQSOSinBaseAvisa()
{
    Ventana v;
    QVERIFY(QFile::remove(v.e.ruta(QStringLiteral("base0.mdb"))));
    QVERIFY(!ActualizaQSO({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("1"), {}, {}, {},
                          {}));
    QCOMPARE(v.e.guion.mostrados.size(), 1);
}

// The counts made from a whole log at once (an upgrade, a file whose triggers
// were lost) equal a count of its rows at every level, over logs whose names
// differ only in case or accents, dates short or empty, and header rows.
void PruebaEscrituras::cuentasPorFechaHechasComoSeCuentan()
{
    Ventana v;
    const QStringList logs = {QStringLiteral("General"), QStringLiteral("Año 2024"), QStringLiteral("AÑO 2024"),
                              QStringLiteral("año 2024"), QStringLiteral("Ñandú 🦤")};
    const QStringList fechas = {QStringLiteral("2024-03-15"), QStringLiteral("2024-03-16"), QStringLiteral("2024-04-01"),
                                QStringLiteral("2023-12-31"), QStringLiteral("2024"),       QStringLiteral("2024-0"),
                                QString(""),                  QStringLiteral("15/03/2024")};
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.empiezaTransaccion());
        int n = 0;
        for (const QString &log : logs)
            for (int i = 0; i < fechas.size() * 3; ++i, ++n)
                QVERIFY(b.ejecuta(QStringLiteral("INSERT INTO Tabla1 ([Modo], [Estacion], [Fecha], [Hora], [Nombre Log]) "
                                                 "VALUES (?, ?, ?, '10:00:00', ?)"),
                                  {n % 7 == 0 ? QString("") : QStringLiteral("CW"), QStringLiteral("LU%1X").arg(n),
                                   fechas.at((n * 5) % fechas.size()), log}));
        QVERIFY(b.confirmaTransaccion());
        for (const char *s : {"DROP TRIGGER qv_t1f_agrega", "DROP TRIGGER qv_t1f_borra", "DROP TRIGGER qv_t1f_sale",
                              "DROP TRIGGER qv_t1f_entra", "DROP TABLE QVCuentaFecha"})
            QVERIFY(b.ejecuta(QString::fromLatin1(s)));
        AseguraCuentasPorFecha(b);
        QCOMPARE(sqlUno(QStringLiteral("SELECT count(*) FROM QVCuentaFecha"), {}) != QLatin1String("0"), true);
    }
    for (const QString &log : logs)
        QVERIFY2(cuentasDiscrepantes(log).isEmpty(), qPrintable(log + QStringLiteral(": ") + cuentasDiscrepantes(log)));
    // And the triggers are back: a QSO added later is counted too.
    QVERIFY(agrega(QStringLiteral("LU1ABC"), QString()));
    const QString general = cuentasDiscrepantes(QStringLiteral("General"));
    QVERIFY2(general.isEmpty(), qPrintable(general));
}

QTEST_MAIN(PruebaEscrituras)
#include "test_escrituras.moc"
