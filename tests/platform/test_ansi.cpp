#include "support/entorno.h"

#include "platform/ansi.h"

#include "platform/causas.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <cstdio>

class PruebaAnsi : public QObject {
    Q_OBJECT
private slots:
    void idaYVueltaDeLos256Codigos();
    void caracteresFueraDeLaTablaSonSignoDePregunta();
    void leeCualquierFinDeLinea();
    void escribeCrLfYReemplazaEntero();
    void archivoPrivadoQuedaSoloParaElDueno();
    void numerosConBlancos();
    void fallaDeSyncOCierreConservaElArchivo_data();
    void fallaDeSyncOCierreConservaElArchivo();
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

void PruebaAnsi::fallaDeSyncOCierreConservaElArchivo_data()
{
    QTest::addColumn<QString>("llamada");
    QTest::newRow("fsync") << QStringLiteral("fsync");
    QTest::newRow("close") << QStringLiteral("close");
    QTest::newRow("ninguna") << QString();
}

// A file system that reports a lost write only at the sync or at the close:
// the new file is not put in the old one's place, nothing is left beside it,
// and the cause is told. The child runs the writer with the failing calls
// preloaded.
void PruebaAnsi::fallaDeSyncOCierreConservaElArchivo()
{
    QFETCH(QString, llamada);
    EntornoPrueba e;
    const QByteArray viejo = "Estacion=LU1ABC\r\nOperador=LU2XYZ\r\n";
    e.escribe(QStringLiteral("config.ini"), viejo);
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_FALLA_ESCRITURA));
    entorno.insert(QStringLiteral("QV_FALLA"), llamada);
    entorno.insert(QStringLiteral("QV_FALLA_NOMBRE"), QStringLiteral("config.ini.~"));
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--escribe-seguro"), e.ruta(QStringLiteral("config.ini"))});
    QVERIFY(hijo.waitForFinished(20000));
    QCOMPARE(hijo.exitStatus(), QProcess::NormalExit);
    const QString dicho = QString::fromUtf8(hijo.readAllStandardOutput());
    QCOMPARE(QDir(e.carpeta()).entryList({QStringLiteral("*.~*")}, QDir::Files), QStringList());
    if (llamada.isEmpty()) {
        QCOMPARE(hijo.exitCode(), 0);
        QCOMPARE(e.lee(QStringLiteral("config.ini")), QByteArray("Estacion=LU9ZZZ\r\n"));
        return;
    }
    QCOMPARE(hijo.exitCode(), 1);
    QCOMPARE(dicho, CausaEnCastellano(EIO));
    QCOMPARE(e.lee(QStringLiteral("config.ini")), viejo);
}

// The child of fallaDeSyncOCierreConservaElArchivo: writes the file, prints
// the failure's words.
int EscribeEnHijo(const char *ruta)
{
    QString error;
    const bool bien = EscribeArchivoSeguro(QString::fromLocal8Bit(ruta), "Estacion=LU9ZZZ\r\n", false, &error);
    std::fputs(error.toUtf8().constData(), stdout);
    return bien ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--escribe-seguro") == 0)
        return EscribeEnHijo(argv[2]);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    PruebaAnsi prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_ansi.moc"
