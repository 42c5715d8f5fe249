#include "support/entorno.h"

#include "platform/ansi.h"

#include <QFile>
#include <QtTest>

class PruebaAnsi : public QObject {
    Q_OBJECT
private slots:
    void idaYVueltaDeLos256Codigos();
    void caracteresFueraDeLaTablaSonSignoDePregunta();
    void leeCualquierFinDeLinea();
    void escribeCrLfYReemplazaEntero();
    void archivoPrivadoQuedaSoloParaElDueno();
    void numerosConBlancos();
};

void PruebaAnsi::idaYVueltaDeLos256Codigos()
{
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(char(i));
    QCOMPARE(AAnsi(DesdeAnsi(todos)), todos);
    QCOMPARE(DesdeAnsi(QByteArray("\x80\xD1\xF3")), QStringLiteral("€Ñó"));
}

void PruebaAnsi::caracteresFueraDeLaTablaSonSignoDePregunta()
{
    QCOMPARE(AAnsi(QStringLiteral("LU→中")), QByteArray("LU??"));
}

void PruebaAnsi::leeCualquierFinDeLinea()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("a.txt"), QByteArray("uno\r\ndos\nTres\rcuatro\xD1"));
    QStringList l;
    QVERIFY(LeeLineasAnsi(e.ruta(QStringLiteral("a.txt")), &l));
    QCOMPARE(l, (QStringList{"uno", "dos", "Tres", "cuatroÑ"}));
    QVERIFY(!LeeLineasAnsi(e.ruta(QStringLiteral("no.txt")), &l));
}

void PruebaAnsi::escribeCrLfYReemplazaEntero()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("b.txt"), QByteArray("viejo contenido largo\r\nmas\r\n"));
    QVERIFY(EscribeLineasAnsi(e.ruta(QStringLiteral("b.txt")), {QStringLiteral("Año"), QString()}));
    QCOMPARE(e.lee(QStringLiteral("b.txt")), QByteArray("A\xF1o\r\n\r\n"));
}

void PruebaAnsi::archivoPrivadoQuedaSoloParaElDueno()
{
    EntornoPrueba e;
    QVERIFY(EscribeArchivoSeguro(e.ruta(QStringLiteral("c.ini")), "x", true));
    const auto p = QFile::permissions(e.ruta(QStringLiteral("c.ini")));
    QVERIFY(p & QFileDevice::ReadOwner);
    QVERIFY(!(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
}

void PruebaAnsi::numerosConBlancos()
{
    QCOMPARE(NumeroComoTexto(1), QStringLiteral(" 1 "));
    QCOMPARE(NumeroComoTexto(-3), QStringLiteral("-3 "));
}

QTEST_MAIN(PruebaAnsi)
#include "test_ansi.moc"
