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
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("esperado");
        const QString bloqueada = QStringLiteral("otro programa está usando la base de datos base0.mdb y la tiene bloqueada");
        const QString libere = QStringLiteral(". Libere espacio en ese disco (borre o mueva archivos que no necesite) y "
                                              "vuelva a intentarlo.");
        // SQLite's stock English for the code gives way to its number.
        QTest::newRow("bloqueada") << int(SQLITE_BUSY) << "database is locked" << bloqueada + " (Error 5)";
        QTest::newRow("extendido") << int(SQLITE_BUSY_SNAPSHOT) << "database is locked" << bloqueada + " (Error 517)";
        QTest::newRow("sólo lectura") << int(SQLITE_READONLY_DIRECTORY) << "attempt to write a readonly database"
                                      << "la base de datos o su carpeta están protegidas contra escritura (Error 1544)";
        QTest::newRow("disco lleno") << int(SQLITE_FULL) << "database or disk is full"
                                     << "el disco está lleno (Error 13)" + libere;
        QTest::newRow("dañada") << int(SQLITE_CORRUPT) << "database disk image is malformed"
                                << "la base de datos está dañada (Error 11)";
        QTest::newRow("regla, texto fijo") << int(SQLITE_CONSTRAINT) << "constraint failed"
                                           << "la base de datos rechazó la operación (Error 19)";
        // Words of its own (the rule that failed, the program's own cause) stay.
        QTest::newRow("regla que falló") << int(SQLITE_CONSTRAINT_UNIQUE) << "UNIQUE constraint failed: Tabla1.id"
                                         << "UNIQUE constraint failed: Tabla1.id";
        QTest::newRow("causa propia") << int(SQLITE_BUSY) << "base0.mdb cambia de archivo sin parar"
                                      << bloqueada + " (base0.mdb cambia de archivo sin parar)";
        QTest::newRow("sin mensaje") << int(SQLITE_FULL) << QString() << "el disco está lleno";
    }
    void sqlite()
    {
        QFETCH(int, codigo);
        QFETCH(QString, mensaje);
        QFETCH(QString, esperado);
        QCOMPARE(CausaSQLite(codigo, mensaje), esperado);
    }
};

QTEST_APPLESS_MAIN(TestCausas)
#include "test_causas.moc"
