// Failure messages: the cause in Spanish first, the system's words kept after it.
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include "platform/causas.h"

class TestCausas : public QObject {
    Q_OBJECT
private slots:
    void errnoConocido_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("causa");
        QTest::newRow("disco lleno") << int(ENOSPC) << QStringLiteral("el disco está lleno");
        QTest::newRow("límite de tamaño") << int(EFBIG) << QStringLiteral("el archivo supera el tamaño");
        QTest::newRow("sólo lectura") << int(EROFS) << QStringLiteral("protegido contra escritura");
        QTest::newRow("sin permiso") << int(EACCES) << QStringLiteral("protegidos contra escritura");
        QTest::newRow("operación no permitida") << int(EPERM) << QStringLiteral("protegidos contra escritura");
    }
    void errnoConocido()
    {
        QFETCH(int, numero);
        QFETCH(QString, causa);
        const QString sistema = QString::fromLocal8Bit(std::strerror(numero));
        // From the number and from the words alike: Qt reports only the words.
        for (const QString &m : {CausaEnCastellano(numero), CausaEnCastellano(sistema),
                                 CausaEnCastellano(QStringLiteral("Error al escribir: ") + sistema)}) {
            QVERIFY2(m.contains(causa), qPrintable(m));
            QVERIFY2(m.contains(sistema), qPrintable(m));
            QVERIFY2(m.indexOf(causa) < m.indexOf(sistema), qPrintable(m));
        }
    }

    void desconocidoQuedaComoEsta()
    {
        QCOMPARE(CausaEnCastellano(QStringLiteral("algo raro")), QStringLiteral("algo raro"));
        QCOMPARE(CausaDeErrno(0), QString());
    }

    void sqlite_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("causa");
        QTest::newRow("bloqueada") << int(SQLITE_BUSY) << QStringLiteral("otro programa tiene en uso la base de datos");
        QTest::newRow("extendido") << int(SQLITE_BUSY_SNAPSHOT) << QStringLiteral("otro programa tiene en uso la base de datos");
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
        if (causa.isEmpty())
            QCOMPARE(m, msg);
        else
            QVERIFY2(m.contains(causa) && m.indexOf(causa) < m.indexOf(msg), qPrintable(m));
    }
};

QTEST_APPLESS_MAIN(TestCausas)
#include "test_causas.moc"
