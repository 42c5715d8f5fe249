// The upgrade of base0.mdb against what happens around it: another start that
// puts the upgraded file in place while this one waits for the lock, a new
// file the disk never got, and the delivered file in a folder that cannot be
// written, with rows another tool added.
#include "support/entorno.h"
#include "support/proceso_hijo.h"
#include "base_antigua_prueba.h"

#include "exchange/form6.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/causas.h"
#include "platform/carpeta.h"
#include "platform/dialogos.h"
#include "store/basededatos.h"
#include "store/formularios.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

class PruebaActualizacion : public QObject {
    Q_OBJECT
private slots:
    void archivoPuestoEnSuLugarNoSeCopia();
    void archivoNuevoSinSyncNoReemplaza_data();
    void archivoNuevoSinSyncNoReemplaza();
    void carpetaSincronizadaTrasElCambio();
    void ordenaSinLugarEnLaCarpetaTemporal();
    void barraAvanzaDuranteLaCopia();
    void baseEntregadaEnCarpetaSoloLectura_data();
    void baseEntregadaEnCarpetaSoloLectura();
};

namespace {

void creaBaseAntigua(const QString &ruta)
{
    CreaBaseAntiguaCon(ruta,
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 3000) "
                                      "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [Obs], "
                                      "[Nombre Log]) SELECT 'CW', '20m', 'LU1ABC', 'LU' || (1 + i % 9) || 'ZZ', "
                                      "date('2016-01-01', '+' || (i / 20) || ' days'), '12:00:00', 'Córdoba ' || i, 'Año' "
                                      "FROM n"));
}

QStringList estaciones(const QString &ruta, const QString &donde)
{
    Base b;
    if (!b.abre(ruta))
        return {b.error().descripcion};
    Consulta q(b, QStringLiteral("SELECT [Estacion] FROM Tabla1 WHERE %1 ORDER BY [id]").arg(donde));
    QStringList r;
    while (q.siguiente())
        r << q.campo(0);
    if (!q.ok())
        r << q.error().descripcion;
    return r;
}

} // namespace

// Another start opened the file of the earlier layout and waits for its lock
// while this one upgrades it, puts the new file in place and stores a QSO in
// it. When the lock is let go, the waiting upgrade must not copy the new file
// and put its copy over it: the QSO stored meanwhile would be gone.
void PruebaActualizacion::archivoPuestoEnSuLugarNoSeCopia()
{
    EntornoPrueba e;
    const QString ruta = e.ruta(QStringLiteral("base0.mdb"));
    creaBaseAntigua(ruta);
    // The first start: holds the old file's lock while it upgrades a copy. (The
    // copy is made first: closing any descriptor of the file would let go of
    // this process's locks on it.)
    QTemporaryDir otra;
    QVERIFY(QFile::copy(ruta, QDir(otra.path()).filePath(QStringLiteral("base0.mdb"))));
    sqlite3 *primero = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(ruta).constData(), &primero), SQLITE_OK);
    QCOMPARE(sqlite3_exec(primero, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const QString copiada = e.ruta(QStringLiteral("copiada"));
    const QString sigue = e.ruta(QStringLiteral("sigue"));
    // The second start, in a process of its own: opens the old file and waits
    // for the lock; once its rows are copied it waits for the QSO to be stored.
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QUENARIX_CARPETA"), e.carpeta());
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--actualiza"), copiada, sigue});
    QVERIFY(hijo.waitForStarted(10000));
    // Long enough for the second start to be waiting for the lock; should it
    // open later, it finds the new file and must leave it as well.
    QThread::msleep(500);
    FijaCarpetaPrograma(otra.path());
    const bool actualizada = ActualizaBase();
    FijaCarpetaPrograma(e.carpeta());
    QVERIFY(actualizada);
    QVERIFY(::rename(QFile::encodeName(QDir(otra.path()).filePath(QStringLiteral("base0.mdb"))).constData(),
                     QFile::encodeName(ruta).constData())
            == 0);
    sqlite3_exec(primero, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(primero);

    // The QSO goes in once the waiting start has copied its rows, or has ended.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(copiada) && hijo.state() != QProcess::NotRunning && t.elapsed() < 60000)
        hijo.waitForFinished(10);
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY2(b.ejecuta(QStringLiteral("INSERT INTO Tabla1 ([Modo], [Estacion], [Nombre Log]) VALUES ('SSB', 'LU6DOS', 'Año')")),
                 qPrintable(b.error().descripcion));
    }
    QFile(sigue).open(QIODevice::WriteOnly);
    QVERIFY(hijo.state() == QProcess::NotRunning || hijo.waitForFinished(60000));
    QCOMPARE(hijo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(hijo.readAllStandardOutput()), QStringLiteral("actualizada"));
    QCOMPARE(estaciones(ruta, QStringLiteral("[Estacion]='LU6DOS'")), QStringList{QStringLiteral("LU6DOS")});
    QCOMPARE(estaciones(ruta, QStringLiteral("[Modo]='CW'")).size(), 3000);
    QCOMPARE(QDir(e.carpeta()).entryList({QStringLiteral("base0*")}, QDir::Files), QStringList{QStringLiteral("base0.mdb")});
}

void PruebaActualizacion::archivoNuevoSinSyncNoReemplaza_data()
{
    QTest::addColumn<QString>("falla");
    QTest::newRow("el disco guarda") << QString();
    QTest::newRow("fsync del archivo nuevo falla") << QStringLiteral("fsync");
}

// The new file must be on the disk before it takes base0.mdb's place: a power
// cut after the rename would otherwise leave a log without its rows. A child
// whose fsync of the new file fails (as a failing disk reports it) keeps
// base0.mdb byte for byte and says why; a child that never asks for the sync
// does not see it fail and replaces the file.
void PruebaActualizacion::archivoNuevoSinSyncNoReemplaza()
{
    QFETCH(QString, falla);
    EntornoPrueba e;
    const QString ruta = e.ruta(QStringLiteral("base0.mdb"));
    creaBaseAntigua(ruta);
    const QByteArray antes = e.lee(QStringLiteral("base0.mdb"));
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_FALLA_ESCRITURA));
    entorno.insert(QStringLiteral("QV_FALLA"), falla);
    entorno.insert(QStringLiteral("QV_FALLA_NOMBRE"), QStringLiteral("/base0.mdb."));
    entorno.insert(QStringLiteral("QUENARIX_CARPETA"), e.carpeta());
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--actualiza")});
    QVERIFY(hijo.waitForFinished(60000));
    const QString dicho = QString::fromUtf8(hijo.readAllStandardOutput());
    QCOMPARE(QDir(e.carpeta()).entryList({QStringLiteral("base0*")}, QDir::Files), QStringList{QStringLiteral("base0.mdb")});
    if (falla.isEmpty()) {
        QCOMPARE(dicho, QStringLiteral("actualizada"));
        QVERIFY(e.lee(QStringLiteral("base0.mdb")) != antes);
        QCOMPARE(estaciones(ruta, QStringLiteral("[Modo]='CW'")).size(), 3000);
        return;
    }
    QCOMPARE(dicho, CausaEnCastellano(EIO));
    QVERIFY(e.lee(QStringLiteral("base0.mdb")) == antes);
}

// The rename that puts the new file in base0.mdb's place is an entry of the
// folder: until the folder itself is synced, a power cut may leave the name
// on the old file, and the QSOs stored in the new one since would be gone.
// The new file is synced before the rename, the folder after it.
void PruebaActualizacion::carpetaSincronizadaTrasElCambio()
{
    EntornoPrueba e;
    const QString ruta = e.ruta(QStringLiteral("base0.mdb"));
    creaBaseAntigua(ruta);
    QTemporaryDir otra;
    const QString registro = QDir(otra.path()).filePath(QStringLiteral("llamadas.txt"));
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_FALLA_ESCRITURA));
    entorno.insert(QStringLiteral("QV_REGISTRO"), registro);
    entorno.insert(QStringLiteral("QUENARIX_CARPETA"), e.carpeta());
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--actualiza")});
    QVERIFY(hijo.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(hijo.readAllStandardOutput()), QStringLiteral("actualizada"));
    QFile f(registro);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList llamadas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString carpeta = QFileInfo(e.carpeta()).canonicalFilePath();
    const QString destino = QStringLiteral(" ") + ruta;
    const auto cambio = std::find_if(llamadas.cbegin(), llamadas.cend(), [&](const QString &l) {
        return l.startsWith(QLatin1String("rename ")) && l.endsWith(destino);
    });
    QVERIFY2(cambio != llamadas.cend(), qPrintable(llamadas.join(QLatin1Char('\n'))));
    const QString nuevo = cambio->mid(7, cambio->size() - 7 - destino.size());
    const QString nuevoCanonico = QFileInfo(QFileInfo(nuevo).absolutePath()).canonicalFilePath() + QLatin1Char('/')
                                  + QFileInfo(nuevo).fileName();
    QVERIFY2(std::find(llamadas.cbegin(), cambio, QStringLiteral("fsync ") + nuevoCanonico) != cambio,
             qPrintable(llamadas.join(QLatin1Char('\n'))));
    QVERIFY2(std::find(cambio, llamadas.cend(), QStringLiteral("fsync ") + carpeta) != llamadas.cend(),
             qPrintable(llamadas.join(QLatin1Char('\n'))));
    QCOMPARE(estaciones(ruta, QStringLiteral("[Modo]='CW'")).size(), 3000);
}

// The indexes of a large log sort in files of SQLite's temporary folder only
// when it has room for them; a folder that reports none (as /proc does, though
// root may write it) leaves the sorts in memory and the upgrade goes through.
void PruebaActualizacion::ordenaSinLugarEnLaCarpetaTemporal()
{
    EntornoPrueba e;
    const QString ruta = e.ruta(QStringLiteral("base0.mdb"));
    // Enough rows for each index to outgrow the sort's memory and spill.
    CreaBaseAntiguaCon(ruta,
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 80000) "
                                      "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [Obs], "
                                      "[Nombre Log]) SELECT 'SSB', '40m', 'LU1ABC', 'LU' || (i * 7919 % 80000) || 'ZZ', "
                                      "date('2016-01-01', '+' || (i / 20) || ' days'), '12:00:00', 'Ñandú ' || i, 'Año' "
                                      "FROM n"));
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("SQLITE_TMPDIR"), QStringLiteral("/proc"));
    entorno.insert(QStringLiteral("QUENARIX_CARPETA"), e.carpeta());
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--actualiza")});
    QVERIFY(hijo.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(hijo.readAllStandardOutput()), QStringLiteral("actualizada"));
    QCOMPARE(estaciones(ruta, QStringLiteral("[Modo]='SSB'")).size(), 80000);
    QCOMPARE(estaciones(ruta, QStringLiteral("[QVLog]='año' AND [Estacion]='LU7919ZZ'")),
             QStringList{QStringLiteral("LU7919ZZ")});
}

// The copy of a large table is one statement of seconds: the bar moves during
// it, never goes back, and ends at 100 with every row copied.
void PruebaActualizacion::barraAvanzaDuranteLaCopia()
{
    EntornoPrueba e;
    const QString ruta = e.ruta(QStringLiteral("base0.mdb"));
    CreaBaseAntiguaCon(ruta,
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 30000) "
                                      "INSERT INTO Tabla1 ([Modo], [Estacion], [Fecha], [Hora], [Nombre Log]) "
                                      "SELECT 'CW', 'LU' || i || 'ÑÜ', '2024-03-15', '12:00:00', 'Año 😀' FROM n"));
    QList<int> vistos;
    ErrorBase error;
    QVERIFY2(ActualizaBase([&](int p) { vistos << p; }, &error), qPrintable(error.descripcion));
    QStringList texto;
    for (int p : std::as_const(vistos))
        texto << QString::number(p);
    QVERIFY2(std::is_sorted(vistos.cbegin(), vistos.cend()), qPrintable(texto.join(QLatin1Char(' '))));
    QCOMPARE(vistos.last(), 100);
    // The rows are 60 % of the bar, all in Tabla1.
    const QSet<int> durante(vistos.cbegin(), std::find_if(vistos.cbegin(), vistos.cend(), [](int p) { return p >= 60; }));
    QVERIFY2(durante.size() >= 5, qPrintable(texto.join(QLatin1Char(' '))));
    QCOMPARE(estaciones(ruta, QStringLiteral("[Modo]='CW'")).size(), 30000);
}

void PruebaActualizacion::baseEntregadaEnCarpetaSoloLectura_data()
{
    QTest::addColumn<QStringList>("preparacion");
    QTest::newRow("la base entregada") << QStringList();
    // The layout before the log key: the file a copy of the delivered one
    // made by an earlier build, or by hand, holds.
    QStringList sinClave;
    for (const char *t : {"Tabla1", "Tabla2"})
        sinClave << QStringLiteral("ALTER TABLE %1 DROP COLUMN [QVLog]").arg(QLatin1String(t))
                 << QStringLiteral("ALTER TABLE %1 DROP COLUMN [QVLog0]").arg(QLatin1String(t));
    QTest::newRow("sin la clave de log") << sinClave;
    QTest::newRow("con las columnas nuevas") << QStringList{
        QStringLiteral("ALTER TABLE Tabla1 ADD [Perfil] char(25)"), QStringLiteral("ALTER TABLE Tabla1 ADD [SOTA] char(25)"),
        QStringLiteral("ALTER TABLE Tabla1 ADD [IOTA] char(25)"), QStringLiteral("ALTER TABLE Tabla1 ADD [POTA] char(25)"),
        QStringLiteral("ALTER TABLE Tabla1 ADD [MYSOTA] char(25)")};
}

// The delivered base0.mdb in a folder the program cannot write, with two QSOs
// another tool (the sqlite3 shell) added: the log is listed, searched and
// exported as it stands, and nothing the operator reads is in English.
void PruebaActualizacion::baseEntregadaEnCarpetaSoloLectura()
{
    QFETCH(QStringList, preparacion);
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!shell.isEmpty(), "the sqlite3 shell is missing (scripts/instala.sh installs it)");
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"),
              "Estacion=LU1ABC\r\nOperador=LU1ABC\r\nDiferUTC=-3\r\nLogenUso=Log inicial\r\nGridLoca=GF05TJ\r\n"
              "UserRnT_=\r\nPassRnT_=\r\nNoBorrar=0\r\nPantalla=0\r\nHAMQuser=\r\nHAMQpass=\r\nRNTQ_web=http://127.0.0.1\r\n"
              "RNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\nArcAudio=\r\nPuerto  =NINGUNO\r\nPinPTT  =0\r\n"
              "TAntes  =0\r\nTDespues=0\r\n");
    QStringList sql = preparacion;
    sql << QStringLiteral("INSERT INTO Tabla1 ([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Obs],"
                          "[Nombre Log],[Frecuencia]) VALUES ('SSB','40m','LU1ABC','LU2ÑA','2025-03-01','10:00:00','59',"
                          "'59','José en Córdoba 🎉','Log inicial','7.100')")
        << QStringLiteral("INSERT INTO Tabla1 ([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Obs],"
                          "[Nombre Log],[Frecuencia]) VALUES ('CW','20m','LU1ABC','R9ЖЖ','2025-03-02','11:30:00','599',"
                          "'599','Привет','LOG INICIAL','14.025')");
    QProcess otro;
    otro.start(shell, {e.ruta(QStringLiteral("base0.mdb"))});
    QVERIFY(otro.waitForStarted(10000));
    otro.write((sql.join(QStringLiteral(";\n")) + QStringLiteral(";\n.quit\n")).toUtf8());
    otro.closeWriteChannel();
    QVERIFY(otro.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(otro.readAllStandardError()), QString());
    const QByteArray antes = e.lee(QStringLiteral("base0.mdb"));
    // Installed by another user: everyone may read the database, nobody else write it.
    QVERIFY(QFile::setPermissions(e.ruta(QStringLiteral("base0.mdb")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther));

    QTemporaryDir salida;
    QFile::setPermissions(salida.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString adif = QDir(salida.path()).filePath(QStringLiteral("log.adi"));
    const ResultadoHijo h = EnHijoConCarpetaSoloLectura(e.carpeta(), [&] {
        FijaContestadorDialogos([&](bool, const QString &, const QString &) { return adif; });
        Form1 *f = form1();
        f->Timer1->stop();
        f->Timer2->stop();
        f->Timer2_Timer();
        QStringList r;
        QStringList lista;
        for (int i = 0; i < f->ListView2->topLevelItemCount(); ++i)
            lista << f->ListView2->topLevelItem(i)->text(2);
        r << lista.join(QLatin1Char(',')) << f->Label6->text();
        // Ctrl+B: the search window over the log in use, a search, the export.
        Form6 *b = form6();
        AlMostrarse(b, [&] {
            r << QString::number(b->Filas());
            e.guion.respuestas = {RespNo};
            b->Command1_Click();
            b->Text5->setText(QStringLiteral("r9*"));
            b->Command3_Click();
            r << QString::number(b->Filas());
            b->close();
        });
        f->eadif_Click();
        r << e.guion.textos();
        DestruyeFormularios();
        return r;
    });
    QVERIFY2(h.terminoBien, qPrintable(h.espera));
    QVERIFY2(h.textos.size() >= 4, qPrintable(h.textos.join(QLatin1Char('\n'))));
    QVERIFY2(h.textos.at(0) == QStringLiteral("R9ЖЖ,LU2ÑA"), qPrintable(h.textos.join(QLatin1Char('\n'))));
    QCOMPARE(h.textos.at(1), QStringLiteral("Log: Log inicial, con 2 QSOs"));
    QCOMPARE(h.textos.at(2), QStringLiteral("2"));
    QCOMPARE(h.textos.at(3), QStringLiteral("1"));
    const QStringList mensajes = h.textos.mid(4);
    QVERIFY2(mensajes.size() == 3, qPrintable(mensajes.join(QLatin1Char('\n'))));
    QVERIFY2(mensajes.at(0).contains(QStringLiteral("El log se puede ver, buscar y exportar tal como está")),
             qPrintable(mensajes.at(0)));
    QCOMPARE(mensajes.at(1), QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"));
    for (const QString &m : mensajes)
        for (const char *ingles : {"no such", "column", "table", "Error 3265", "readonly", "database"})
            QVERIFY2(!m.contains(QLatin1String(ingles), Qt::CaseInsensitive), qPrintable(m));
    QFile exportado(adif);
    QVERIFY(exportado.open(QIODevice::ReadOnly));
    const QByteArray texto = exportado.readAll();
    QCOMPARE(texto.count("<CALL:"), 2);
    QVERIFY2(texto.contains(">R9") && texto.contains(">LU2"), texto.constData());
    QVERIFY(e.lee(QStringLiteral("base0.mdb")) == antes);
}

namespace {
// The child of archivoNuevoSinSyncNoReemplaza and archivoPuestoEnSuLugarNoSeCopia:
// upgrades the folder QUENARIX_CARPETA names and prints the failure's cause,
// or "actualizada". Given two files, it makes the first once its rows are
// copied and then waits for the second.
int ActualizaEnHijo(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString copiada = argc > 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString sigue = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    ErrorBase error;
    const bool hecha = ActualizaBase(
        [&](int porcentaje) {
            if (copiada.isEmpty() || porcentaje < 62 || QFile::exists(copiada))
                return;
            QFile(copiada).open(QIODevice::WriteOnly);
            QElapsedTimer t;
            t.start();
            while (!QFile::exists(sigue) && t.elapsed() < 60000)
                QThread::msleep(10);
        },
        &error);
    std::fputs(hecha ? "actualizada" : error.descripcion.toUtf8().constData(), stdout);
    return hecha ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--actualiza") == 0)
        return ActualizaEnHijo(argc, argv);
    QApplication app(argc, argv);
    PruebaActualizacion prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_actualizacion.moc"
