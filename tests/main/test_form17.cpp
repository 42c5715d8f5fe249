#include "support/entorno.h"

#include "main/form1.h"
#include "main/form17.h"
#include "platform/basedatos.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

namespace {

void Fila(Base &b, const QString &log, const QString &estacion, const QString &fecha, const QString &hora,
          const QString &banda = QStringLiteral("40m"), const QString &modo = QStringLiteral("SSB"))
{
    b.agregaFila(QStringLiteral("Tabla1"), {{1, modo}, {2, banda}, {3, QStringLiteral("LU1AAA")}, {4, estacion},
                                            {5, fecha}, {6, hora}, {11, log}});
}

Form1 *Ventana()
{
    Form1 *f = form1();
    f->Timer1->stop();
    f->Timer2->stop();
    LogEnUso = QStringLiteral("Prueba");
    return f;
}

// Runs the listing for a call and returns the lines the window showed (empty
// when it did not open); Esc closes it.
QStringList Lista(Form1 *f, const QString &senal, QString *titulo = nullptr)
{
    f->Corresponsal->setText(senal);
    QStringList lineas;
    AlMostrarse(form17(), [&] {
        for (int i = 0; i < form17()->List1->count(); ++i)
            lineas << form17()->List1->item(i)->text();
        if (titulo)
            *titulo = form17()->windowTitle();
        QTest::keyClick(form17()->List1, Qt::Key_Escape);
    });
    f->Command7_Click();
    return lineas;
}

} // namespace

class PruebaForm17 : public QObject {
    Q_OBJECT
private slots:
    void rellenaEspacios_data();
    void rellenaEspacios();
    void listaQSOsAnterioresDelLogEnUso();
    void comodinYMayusculas();
    void sinQSOs();
};

void PruebaForm17::rellenaEspacios_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("corto") << "abc" << 5 << "abc   ";
    QTest::newRow("justo") << "abcde" << 5 << "abcde ";
    QTest::newRow("largo") << "abcdef" << 5 << "abcdef";
    QTest::newRow("vacío") << "" << 3 << "    ";
}

void PruebaForm17::rellenaEspacios()
{
    QFETCH(QString, texto);
    QFETCH(int, ancho);
    QFETCH(QString, esperado);
    QCOMPARE(RellenaEspacios(texto, ancho), esperado);
}

void PruebaForm17::listaQSOsAnterioresDelLogEnUso()
{
    EntornoPrueba e;
    {
        Base b;
        QVERIFY(b.abre());
        Fila(b, QStringLiteral("Prueba"), QStringLiteral("LU5ABC"), QStringLiteral("03/05/2024"), QStringLiteral("10:00:00"));
        Fila(b, QStringLiteral("Prueba"), QStringLiteral("LU5ABD"), QStringLiteral("01/05/2024"), QStringLiteral("11:30:00"),
             QString(), QStringLiteral("CW"));
        Fila(b, QStringLiteral("Prueba"), QStringLiteral("LU5ABC/P"), QStringLiteral("02/05/2024"), QStringLiteral("09:15:00"));
        Fila(b, QStringLiteral("Otro"), QStringLiteral("LU5ABC"), QStringLiteral("01/01/2024"), QStringLiteral("08:00:00"));
        Fila(b, QStringLiteral("Prueba"), QStringLiteral("LU6ABC"), QStringLiteral("01/01/2024"), QStringLiteral("08:00:00"));
        b.agregaFila(QStringLiteral("Tabla1"), {{11, QStringLiteral("Prueba")}});  // header row of the log
    }
    Form1 *f = Ventana();
    QString titulo;
    const QStringList lineas = Lista(f, QStringLiteral("LU5AB"), &titulo);
    QCOMPARE(titulo, QStringLiteral("LU5AB"));
    QCOMPARE(lineas.size(), 4);
    QCOMPARE(lineas.at(0), QStringLiteral("MiCall           SuCall           Banda  Modo   Fecha    Hora   "));
    QCOMPARE(lineas.at(1), QStringLiteral("LU1AAA          |LU5ABD          |      |CW    |01/05/2024|11:30:00"));
    QCOMPARE(lineas.at(2), QStringLiteral("LU1AAA          |LU5ABC/P        |40m   |SSB   |02/05/2024|09:15:00"));
    QCOMPARE(lineas.at(3), QStringLiteral("LU1AAA          |LU5ABC          |40m   |SSB   |03/05/2024|10:00:00"));
    QVERIFY(form17()->isHidden());
    QVERIFY(e.guion.mostrados.isEmpty());
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU5AB"));
    // The next listing starts empty.
    QCOMPARE(Lista(f, QStringLiteral("LU6")).size(), 2);
}

void PruebaForm17::comodinYMayusculas()
{
    EntornoPrueba e;
    {
        Base b;
        QVERIFY(b.abre());
        Fila(b, QStringLiteral("Prueba"), QStringLiteral("lu5abc"), QStringLiteral("03/05/2024"), QStringLiteral("10:00:00"));
        Fila(b, QStringLiteral("Prueba"), QStringLiteral("LU5XBC"), QStringLiteral("04/05/2024"), QStringLiteral("10:00:00"));
        Fila(b, QStringLiteral("Prueba"), QStringLiteral("LU5AXC"), QStringLiteral("05/05/2024"), QStringLiteral("10:00:00"));
        Fila(b, QStringLiteral("Prueba"), QStringLiteral("LU5A_C%"), QStringLiteral("06/05/2024"), QStringLiteral("10:00:00"));
        // Two characters where "?" stands: only a one-character wildcard leaves it out.
        Fila(b, QStringLiteral("Prueba"), QStringLiteral("LU5XYBC"), QStringLiteral("07/05/2024"), QStringLiteral("10:00:00"));
    }
    Form1 *f = Ventana();
    const QStringList lineas = Lista(f, QStringLiteral("LU5?BC"));
    QCOMPARE(lineas.size(), 3);
    QVERIFY(lineas.at(1).contains(QStringLiteral("|lu5abc ")));
    QVERIFY(lineas.at(2).contains(QStringLiteral("|LU5XBC ")));
    // SQL wildcards typed by code match only themselves.
    const QStringList literal = Lista(f, QStringLiteral("LU5A_C"));
    QCOMPARE(literal.size(), 2);
    QVERIFY(literal.at(1).contains(QStringLiteral("LU5A_C%")));
}

void PruebaForm17::sinQSOs()
{
    EntornoPrueba e;
    Form1 *f = Ventana();
    QVERIFY(Lista(f, QStringLiteral("XX1")).isEmpty());
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("Sin QSOs con XX1")});
    QCOMPARE(e.guion.mostrados.first().icono, Icono::Exclamacion);
    QVERIFY(form17()->isHidden());
}

QTEST_MAIN(PruebaForm17)
#include "test_form17.moc"
