// The main list's pages against one plain read of the whole log in list order:
// every page, however it is reached, shows exactly the rows at its positions,
// also with equal dates and times, rows without a date or time, and changes
// to the log between two pages.
#include "support/entorno.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

class PruebaPaginas : public QObject {
    Q_OBJECT
private slots:
    void cadaPosicionDaSuClave();
    void irACadaPagina();
    void recorridoConBotones();
    void cambiosEntrePaginas_data();
    void cambiosEntrePaginas();
    void fechasYHorasSinValor();
    void horaSinValorEnLaFechaDondeEmpiezaLaPagina();
    void baseSinCuentasPorFechaSeCuentaAlArrancar_data();
    void baseSinCuentasPorFechaSeCuentaAlArrancar();
};

namespace {

const char *const kFechas[] = {"31/12/2019", "01/01/2020", "31/01/2020", "01/02/2020",
                               "29/02/2020", "15/06/2023", "15/06/2023", "01/01/2024"};
const char *const kHoras[] = {"00:00:00", "12:00:00", "12:00:00", "23:59:59"};

// QSOs on few dates and times, so that most of them tie on both; some rows
// name the log in other capitals, and other logs and header rows share the dates.
void llena(int n, const QString &log = QStringLiteral("Largo"))
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.empiezaTransaccion());
    for (int i = 0; i < n; ++i) {
        const QString nombre = i % 9 == 0 ? log.toLower() : log;
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")},
                                                        {4, QStringLiteral("E%1").arg(i)},
                                                        {5, QString::fromLatin1(kFechas[(i * 5) % 8])},
                                                        {6, QString::fromLatin1(kHoras[(i * 3) % 4])},
                                                        {11, nombre}})
                > 0);
        if (i % 4 == 0)
            QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("CW")},
                                                            {5, QString::fromLatin1(kFechas[i % 8])},
                                                            {6, QString::fromLatin1(kHoras[i % 4])},
                                                            {11, QStringLiteral("Otro")}})
                    > 0);
        if (i % 25 == 0)
            QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{5, QString::fromLatin1(kFechas[i % 8])}, {11, log}}) > 0);
    }
    QVERIFY(b.confirmaTransaccion());
}

// The log's QSO ids in list order, read in one plain statement.
QList<qint64> referencia(const QString &log = QStringLiteral("Largo"))
{
    QList<qint64> r;
    Base b;
    if (!b.abre())
        return r;
    Consulta c(b, QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' "
                                 "ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC"),
               {log});
    while (c.siguiente())
        r << c.campo(0).toLongLong();
    return r;
}

QList<qint64> mostrados()
{
    QList<qint64> r;
    for (int i = 0; i < form1()->ListView2->topLevelItemCount(); ++i)
        r << form1()->ListView2->topLevelItem(i)->text(1).toLongLong();
    return r;
}

Form1 *abre(const QString &log = QStringLiteral("Largo"))
{
    Form1 *f = form1();
    f->Timer2->stop();
    LogEnUso = log;
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    return f;
}

void ir(Form1 *f, long long pagina)
{
    f->Text3->setText(QString::number(pagina));
    f->Command8_Click();
}

// The page shown is the one at PrimerRegistro of a fresh plain read.
void comparaPagina(Form1 *f, const char *donde)
{
    const QList<qint64> todos = referencia(LogEnUso);
    const QList<qint64> esperados = PrimerRegistro - 1 < todos.size()
                                        ? todos.mid(int(qMax(0LL, PrimerRegistro - 1)), kQSOsPorPagina)
                                        : QList<qint64>();
    if (mostrados() != esperados)
        qWarning("%s: página %lld, primer registro %lld", donde, PaginaActual, PrimerRegistro);
    QCOMPARE(mostrados(), esperados);
    QCOMPARE(f->txt_pagina->text(), QString::number(PaginaActual));
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: %1, con %2 QSOs").arg(LogEnUso).arg(todos.size()));
}

long long paginasDe(long long n) { return (n + kQSOsPorPagina - 1) / kQSOsPorPagina; }

} // namespace

void PruebaPaginas::cadaPosicionDaSuClave()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    llena(203);
    const QList<qint64> todos = referencia();
    QCOMPARE(todos.size(), 203);
    Base b;
    QVERIFY(b.abre());
    for (int s = 0; s < todos.size(); ++s) {
        ClaveDeLista k;
        QVERIFY2(ClaveEnPosicion(b, QStringLiteral("LARGO"), s, &k), qPrintable(QString::number(s)));
        QCOMPARE(k.id, todos.at(s));
    }
    ClaveDeLista k;
    QVERIFY(!ClaveEnPosicion(b, QStringLiteral("Largo"), todos.size(), &k));
    QVERIFY(!ClaveEnPosicion(b, QStringLiteral("Nadie"), 0, &k));
}

void PruebaPaginas::irACadaPagina()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    llena(203);
    Form1 *f = abre();
    QCOMPARE(TotalPaginas, 11LL);
    comparaPagina(f, "primera");
    // Last, first, middle, and every page from far and near.
    for (long long p : {11LL, 1LL, 6LL, 2LL, 10LL, 3LL, 9LL, 4LL, 8LL, 5LL, 7LL, 11LL, 11LL, 1LL}) {
        ir(f, p);
        QCOMPARE(PaginaActual, p);
        QCOMPARE(f->Text3->text(), QString::number(p));
        comparaPagina(f, "Ir");
    }
    QCOMPARE(f->ListView2->topLevelItemCount(), kQSOsPorPagina);
    ir(f, 11);
    QCOMPARE(f->ListView2->topLevelItemCount(), 3);
}

void PruebaPaginas::recorridoConBotones()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    llena(160);  // exactly 8 full pages
    Form1 *f = abre();
    for (int i = 1; i < 8; ++i) {
        f->mas_Click();
        comparaPagina(f, "Siguiente");
    }
    QVERIFY(!f->mas->isEnabled());
    QCOMPARE(f->ListView2->topLevelItemCount(), kQSOsPorPagina);
    for (int i = 1; i < 8; ++i) {
        f->menos_Click();
        comparaPagina(f, "Anterior");
    }
    f->ultima_Click();
    QCOMPARE(PrimerRegistro, 141LL);
    comparaPagina(f, "Ultima");
    f->anterior_Click();
    comparaPagina(f, "Primera");
}

void PruebaPaginas::cambiosEntrePaginas_data()
{
    QTest::addColumn<QString>("cambio");
    // Each statement changes the log while page 4 is shown; the next page
    // command must show the rows now at its positions.
    QTest::newRow("borra de paginas anteriores")
        << "DELETE FROM Tabla1 WHERE [id] IN (SELECT [id] FROM Tabla1 WHERE [Nombre Log]='Largo' AND [Modo]<>'' "
           "ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC LIMIT 7 OFFSET 3)";
    QTest::newRow("agrega empates con la pagina")
        << "INSERT INTO Tabla1 ([Modo], [Estacion], [Fecha], [Hora], [Nombre Log]) SELECT 'FM', 'NUEVO', [Fecha], [Hora], "
           "'Largo' FROM Tabla1 WHERE [Nombre Log]='Largo' AND [Modo]<>'' ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC "
           "LIMIT 13 OFFSET 55";
    QTest::newRow("agrega mas nuevos") << "INSERT INTO Tabla1 ([Modo], [Fecha], [Hora], [Nombre Log]) "
                                          "VALUES ('CW', '2025-03-01', '10:00:00', 'LARGO'), ('CW', '2025-03-01', '10:00:00', 'Largo')";
    QTest::newRow("cambia la fecha de una fila")
        << "UPDATE Tabla1 SET [Fecha]='2030-01-01' WHERE [id] = (SELECT [id] FROM Tabla1 WHERE [Nombre Log]='Largo' "
           "AND [Modo]<>'' ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC LIMIT 1)";
    QTest::newRow("una fila pasa a cabecera")
        << "UPDATE Tabla1 SET [Modo]='' WHERE [id] = (SELECT max([id]) FROM Tabla1 WHERE [Nombre Log]='Largo' AND [Modo]<>'')";
    QTest::newRow("una fila pasa a otro log")
        << "UPDATE Tabla1 SET [Nombre Log]='Otro' WHERE [id] = (SELECT min([id]) FROM Tabla1 WHERE [Nombre Log]='Largo' "
           "AND [Modo]<>'')";
    QTest::newRow("una cabecera pasa a QSO")
        << "UPDATE Tabla1 SET [Modo]='SSB', [Hora]='12:00:00' WHERE [id] = (SELECT min([id]) FROM Tabla1 "
           "WHERE [Nombre Log]='Largo' AND ifnull([Modo], '')='')";
}

void PruebaPaginas::cambiosEntrePaginas()
{
    QFETCH(QString, cambio);
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    llena(203);
    Form1 *f = abre();
    ir(f, 4);
    comparaPagina(f, "antes");
    const long long antes = referencia().size();
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY2(b.ejecuta(cambio), qPrintable(b.error().descripcion));
    }
    QVERIFY(referencia().size() != antes || cambio.startsWith(QLatin1String("UPDATE Tabla1 SET [Fecha]")));
    f->mas_Click();
    comparaPagina(f, "Siguiente");
    f->menos_Click();
    comparaPagina(f, "Anterior");
    ir(f, 9);
    comparaPagina(f, "Ir");
    f->ultima_Click();
    comparaPagina(f, "Ultima");
    QCOMPARE(TotalPaginas, paginasDe(referencia().size()));
}

void PruebaPaginas::fechasYHorasSinValor()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    llena(90);
    {
        // Rows that other tools wrote: no date, no time, or neither.
        Base b;
        QVERIFY(b.abre());
        for (int i = 0; i < 12; ++i)
            QVERIFY(b.ejecuta(QStringLiteral("INSERT INTO Tabla1 ([Modo], [Estacion], [Fecha], [Hora], [Nombre Log]) "
                                             "VALUES ('SSB', ?, ?, ?, 'Largo')"),
                              {QStringLiteral("N%1").arg(i), i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("2020-01-01")),
                               i % 2 == 0 ? QVariant() : QVariant(QStringLiteral("12:00:00"))}));
    }
    Form1 *f = abre();
    QCOMPARE(referencia().size(), 102);
    for (long long p = 1; p <= 6; ++p) {
        ir(f, p);
        comparaPagina(f, "Ir");
    }
    for (long long p = 5; p >= 1; --p) {
        f->menos_Click();
        comparaPagina(f, "Anterior");
    }
}

// A page that starts on a date some of whose QSOs have no time: those come
// after the timed ones of that date, before the older dates. The next page
// ends in QSOs without a date, after every dated one.
void PruebaPaginas::horaSinValorEnLaFechaDondeEmpiezaLaPagina()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    {
        Base b;
        QVERIFY(b.abre());
        const QString sql = QStringLiteral("INSERT INTO Tabla1 ([Modo], [Estacion], [Fecha], [Hora], [Nombre Log]) "
                                           "VALUES ('SSB', ?, ?, ?, 'Largo')");
        for (int i = 0; i < 20; ++i)  // page 1
            QVERIFY(b.ejecuta(sql, {QStringLiteral("A%1").arg(i), QStringLiteral("2024-01-02"), QStringLiteral("10:00:00")}));
        for (int i = 0; i < 5; ++i)  // page 2 starts here, timed rows first
            QVERIFY(b.ejecuta(sql, {QStringLiteral("B%1").arg(i), QStringLiteral("2024-01-01"),
                                    i < 3 ? QVariant(QStringLiteral("10:00:00")) : QVariant()}));
        for (int i = 0; i < 30; ++i)
            QVERIFY(b.ejecuta(sql, {QStringLiteral("C%1").arg(i), QStringLiteral("2023-12-31"), QStringLiteral("10:00:00")}));
        for (int i = 0; i < 2; ++i)  // the end of page 3: no date at all
            QVERIFY(b.ejecuta(sql, {QStringLiteral("D%1").arg(i), QVariant(), QStringLiteral("10:00:00")}));
    }
    Form1 *f = abre();
    ir(f, 2);
    comparaPagina(f, "Ir");
    f->mas_Click();
    comparaPagina(f, "Siguiente");
    f->menos_Click();
    comparaPagina(f, "Anterior");
}

void PruebaPaginas::baseSinCuentasPorFechaSeCuentaAlArrancar_data()
{
    QTest::addColumn<QString>("quita");
    QTest::newRow("sin tabla ni disparadores")
        << "DROP TRIGGER qv_t1f_agrega; DROP TRIGGER qv_t1f_borra; DROP TRIGGER qv_t1f_sale; DROP TRIGGER qv_t1f_entra; DROP TABLE QVCuentaFecha";
    // A rebuilt Tabla1 keeps the counts' table but not its triggers.
    QTest::newRow("sin disparadores") << "DROP TRIGGER qv_t1f_agrega; DROP TRIGGER qv_t1f_borra; DROP TRIGGER qv_t1f_sale; DROP TRIGGER qv_t1f_entra";
}

void PruebaPaginas::baseSinCuentasPorFechaSeCuentaAlArrancar()
{
    QFETCH(QString, quita);
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    llena(60);
    {
        Base b;
        QVERIFY(b.abre());
        for (const QString &s : quita.split(QStringLiteral("; ")))
            QVERIFY2(b.ejecuta(s), qPrintable(b.error().descripcion));
    }
    llena(83);  // written while nothing counted them
    QVERIFY(VerificaColumnasNuevas());
    Form1 *f = abre();
    QCOMPARE(TotalPaginas, 8LL);
    for (long long p : {8LL, 4LL, 2LL, 7LL}) {
        ir(f, p);
        comparaPagina(f, "Ir");
    }
}

QTEST_MAIN(PruebaPaginas)
#include "test_paginas.moc"
