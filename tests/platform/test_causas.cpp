// Failure messages name their cause in Spanish only, whether the error came
// as a number or as the system's words; one without a phrase of its own
// still gives its number.
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include "platform/causas.h"
#include "support/ingles.h"

class TestCausas : public QObject {
    Q_OBJECT
private slots:
    void errnoConocido_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("causa");
        QTest::newRow("disco lleno") << int(ENOSPC) << QStringLiteral("el disco está lleno");
        QTest::newRow("límite de tamaño") << int(EFBIG) << QStringLiteral("el archivo supera el tamaño que permite el sistema");
        QTest::newRow("sólo lectura") << int(EROFS) << QStringLiteral("el disco está protegido contra escritura");
        QTest::newRow("sin permiso") << int(EACCES)
                                     << QStringLiteral("el archivo o la carpeta están protegidos contra escritura o no hay permiso");
        QTest::newRow("operación no permitida") << int(EPERM)
                                                << QStringLiteral("el archivo o la carpeta están protegidos contra escritura o no hay permiso");
        QTest::newRow("dispositivo ocupado") << int(EBUSY) << QStringLiteral("el archivo o el dispositivo está en uso");
        QTest::newRow("sin dispositivo") << int(ENODEV) << QStringLiteral("el dispositivo no existe o no está conectado");
        QTest::newRow("conexión rechazada") << int(ECONNREFUSED) << QStringLiteral("el servidor rechazó la conexión");
    }
    void errnoConocido()
    {
        QFETCH(int, numero);
        QFETCH(QString, causa);
        const QString sistema = QString::fromLocal8Bit(std::strerror(numero));
        // From the number and from the words alike (Qt reports only the words),
        // with the words alone or inside a sentence of Qt's.
        for (const QString &m : {CausaEnCastellano(numero), CausaEnCastellano(numero, sistema), CausaEnCastellano(sistema),
                                 CausaEnCastellano(QStringLiteral("Error al escribir: ") + sistema)})
            QCOMPARE(m, causa);
        QCOMPARE(CausaDeErrno(numero), causa);
    }

    // Every error number the system has gives Spanish words and nothing of
    // the system's own.
    void ningunaCausaEnIngles()
    {
        for (int n = 1; n < 134; ++n) {
            const QString sistema = QString::fromLocal8Bit(std::strerror(n));
            for (const QString &m : {CausaEnCastellano(n), CausaEnCastellano(sistema)}) {
                QVERIFY2(!m.isEmpty(), qPrintable(QString::number(n)));
                QVERIFY2(InglesDelSistemaEn(m).isEmpty(), qPrintable(QString::number(n) + QStringLiteral(": ") + m));
            }
        }
    }

    // A number without a phrase of its own still says which error it was.
    void sinFraseDaElNumero()
    {
        const int numero = EBADRQC;
        QCOMPARE(CausaDeErrno(numero), QString());
        const QString esperado = QStringLiteral("error del sistema número %1").arg(numero);
        QCOMPARE(CausaEnCastellano(numero), esperado);
        QCOMPARE(CausaEnCastellano(QString::fromLocal8Bit(std::strerror(numero))), esperado);
    }

    // The program's own words (already Spanish) pass as they are.
    void palabrasQueNoNombranUnError()
    {
        QCOMPARE(CausaEnCastellano(QStringLiteral("fecha ilegible en el QSO con LU2AAA")),
                 QStringLiteral("fecha ilegible en el QSO con LU2AAA"));
        QCOMPARE(CausaDeErrno(0), QString());
    }

    void sqlite_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("causa");
        QTest::newRow("bloqueada") << int(SQLITE_BUSY) << QStringLiteral("otro programa está usando la base de datos base0.mdb");
        QTest::newRow("extendido") << int(SQLITE_BUSY_SNAPSHOT) << QStringLiteral("otro programa está usando la base de datos base0.mdb");
        QTest::newRow("sólo lectura") << int(SQLITE_READONLY_DIRECTORY) << QStringLiteral("protegidas contra escritura");
        QTest::newRow("disco lleno") << int(SQLITE_FULL) << QStringLiteral("el disco está lleno");
        QTest::newRow("otro") << int(SQLITE_CONSTRAINT) << QString();
    }
    void sqlite()
    {
        QFETCH(int, codigo);
        QFETCH(QString, causa);
        const QString msg = QStringLiteral("database is locked");
        const QString m = CausaSQLite(codigo, msg);
        QVERIFY(m.endsWith(msg) || m.endsWith(msg + QLatin1Char(')')));
        QVERIFY(CausaSQLiteConocida(codigo).contains(causa));
        if (causa.isEmpty())
            QCOMPARE(m, msg);
        else
            QVERIFY2(m.contains(causa) && m.indexOf(causa) < m.indexOf(msg), qPrintable(m));
    }
};

QTEST_APPLESS_MAIN(TestCausas)
#include "test_causas.moc"
