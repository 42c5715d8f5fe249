/*
 * Checks the maintenance buttons of Form1, each test against a fresh EntornoPrueba. Command17
 * merges the in-memory ListaMaster with datos6.txt into master_hoy.txt and reports its counts on
 * Label14 to Label17. Command5 empties Tabla1 to Tabla3 only after a Yes answer, and Command4 and
 * Command6 must only read. Rows are seeded through Base with the helpers agrega and cuenta, and
 * ventana stops both timers first so their handlers cannot run between steps. Dialogs are answered
 * from e.guion.respuestas and recorded in e.guion.mostrados.
 */
#include "support/entorno.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/mantenimiento.h"

#include <QtTest>

namespace {
// Adds one row with the given Modo and Banda and a fixed Nombre Log, returning what agregaFila
// returns; the tests treat it as the new row's id, positive on success.
qint64 agrega(Base &b, const QString &tabla, const QString &modo, const QString &banda)
{
    return b.agregaFila(tabla, {}, {{QStringLiteral("Modo"), modo}, {QStringLiteral("Banda"), banda},
                                     {QStringLiteral("Nombre Log"), QStringLiteral("PRUEBA")}});
}
// Returns the table's row count, or -1 when the query yields no row; the table name is spliced
// into the SQL as it stands.
qint64 cuenta(Base &b, const QString &tabla)
{
    Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(tabla));
    return q.siguiente() ? q.entero(QStringLiteral("n")) : -1;
}
Form1 *ventana()
{
    Form1 *f = form1();
    f->Timer1->stop();
    f->Timer2->stop();
    return f;
}
} // namespace

class PruebaMantenimiento : public QObject {
    Q_OBJECT
private slots:
    void fusionaListaMaster();
    void vaciarTablasPideConfirmacion();
    void lecturasNoCambianNada();
    void botonesFueraDeAlcance();
};

void PruebaMantenimiento::fusionaListaMaster()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    ListaMaster.clear();
    QByteArray esperado;
    for (int i = 0; i < 100; ++i) {
        ListaMaster << QStringLiteral("LU%1AA").arg(i);
        esperado += QStringLiteral("LU%1AA\r\n").arg(i).toLatin1();
    }
    // The empty entry ends the list: NO-LLEGA after it is neither counted in ACTUAL nor written to
    // master_hoy.txt.
    ListaMaster << QString() << QStringLiteral("NO-LLEGA");
    // Three non-empty lines give NUEVO 3; LU5AA is already in ListaMaster, while lu7aa differs in
    // case and is added, so AGREGA is 2 and QUEDA is 100 + 2.
    e.escribe("datos6.txt", "LU5AA\r\nlu7aa\r\n\r\nLW9ZZ\r\n");
    f->Command17_Click();
    QCOMPARE(f->Label14->text(), QStringLiteral("NUEVO 3"));
    QCOMPARE(f->Label15->text(), QStringLiteral("ACTUAL 100"));
    QCOMPARE(f->Label16->text(), QStringLiteral("AGREGA 2"));
    QCOMPARE(f->Label17->text(), QStringLiteral("QUEDA 102"));
    // The master list is written first, in order, then the added calls with their case as read,
    // each ending in CRLF.
    QCOMPARE(e.lee("master_hoy.txt"), esperado + "lu7aa\r\nLW9ZZ\r\n");
    // The lists are not emptied: a second run adds to them.
    f->Command17_Click();
    QCOMPARE(f->Label14->text(), QStringLiteral("NUEVO 6"));
}

void PruebaMantenimiento::vaciarTablasPideConfirmacion()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    {
        Base b;
        QVERIFY(b.abre());
        for (const char *t : {"Tabla1", "Tabla2", "Tabla3"})
            for (int i = 0; i < 3; ++i)
                QVERIFY(agrega(b, QString::fromLatin1(t), QStringLiteral("SSB"), QStringLiteral("40m")) > 0);
    }
    // One queued answer per dialog; No must leave every row in place.
    e.guion.respuestas = {RespNo};
    f->Command5_Click();
    QCOMPARE(e.guion.mostrados.size(), 1);
    QCOMPARE(e.guion.mostrados.last().botones, Botones::SiNo);
    QCOMPARE(e.guion.mostrados.last().defecto, int(RespNo));
    {
        Base b;
        QVERIFY(b.abre());
        QCOMPARE(cuenta(b, QStringLiteral("Tabla1")), 3);
    }
    e.guion.respuestas = {RespSi};
    f->Command5_Click();
    QCOMPARE(e.guion.mostrados.size(), 2);
    Base b;
    QVERIFY(b.abre());
    for (const char *t : {"Tabla1", "Tabla2", "Tabla3"}) {
        QCOMPARE(cuenta(b, QString::fromLatin1(t)), 0);
        // After emptying, the next row gets id 1 again, so the tables' numbering restarts as well
        // as their rows.
        QCOMPARE(agrega(b, QString::fromLatin1(t), QStringLiteral("CW"), QStringLiteral("20m")), 1);
    }
}

void PruebaMantenimiento::lecturasNoCambianNada()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    {
        Base b;
        QVERIFY(b.abre());
        agrega(b, QStringLiteral("Tabla1"), QStringLiteral("SSB"), QStringLiteral("40m"));
        agrega(b, QStringLiteral("Tabla1"), QStringLiteral("CW"), QStringLiteral("40m"));
        agrega(b, QStringLiteral("Tabla3"), QStringLiteral("FM"), QStringLiteral("40m"));
        agrega(b, QStringLiteral("Tabla3"), QStringLiteral("FM"), QStringLiteral("2m"));
    }
    // Taken after b is closed, so the byte comparison below catches any write by either button.
    const QByteArray antes = e.lee("base0.mdb");
    QCOMPARE(f->Command4_Click(), 2);
    // id, Modo, Banda and Nombre Log of the first rows of Tabla1 and Tabla3.
    QCOMPARE(f->Command6_Click(), 8);
    QCOMPARE(e.lee("base0.mdb"), antes);
    // Neither read shows a dialog.
    QVERIFY(e.guion.mostrados.isEmpty());
}

void PruebaMantenimiento::botonesFueraDeAlcance()
{
    EntornoPrueba e;
    Form1 *f = ventana();
    // These controls exist but stay hidden, and Command17 is reached inside Frame6.
    for (QWidget *w : std::initializer_list<QWidget *>{f->Command3, f->Command4, f->Command5, f->Command6, f->Frame6})
        QVERIFY(w->isHidden());
    QCOMPARE(f->Command17->parentWidget(), f->Frame6);
    QCOMPARE(f->Command5->text(), QStringLiteral("Hacer Tabla!"));
}

QTEST_MAIN(PruebaMantenimiento)
#include "test_mantenimiento.moc"
