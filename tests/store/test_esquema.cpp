// The stored schema that any SQLite tool can open, and the rebuild of a file
// that an earlier version left with the program's own collation in it.
#include "support/entorno.h"
#include "support/proceso_hijo.h"
#include "base_antigua.h"

#include "exchange/form6.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/causas.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/escrituras.h"
#include "store/globales.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

class PruebaEsquema : public QObject {
    Q_OBJECT
private slots:
    void pliegueIgualEnSqliteYEnElPrograma_data();
    void pliegueIgualEnSqliteYEnElPrograma();
    void baseEntregadaSinColacionPropia();
    void migraBaseAntiguaSinPerderNada_data();
    void migraBaseAntiguaSinPerderNada();
    void shellDeSqliteUsaLaBaseMigrada();
    void shellReconstruyeLaBaseMigrada_data();
    void shellReconstruyeLaBaseMigrada();
    void actualizacionImposibleLeeLaBaseComoEsta_data();
    void actualizacionImposibleLeeLaBaseComoEsta();
    void arranqueBorraCopiasInterrumpidas();
    void actualizacionMatadaSeRetomaAlIniciar_data();
    void actualizacionMatadaSeRetomaAlIniciar();
};

namespace {

// The layouts a user's log may be in when the program starts.
enum Disposicion {
    // What an earlier version wrote and left after its start-up: every text
    // column with the collation QVNOCASE, the five added columns, the indexes
    // and the kept counts with their triggers, no log key.
    Anterior,
    // The delivered base0.mdb as another tool (the sqlite3 shell) fills it:
    // the log key computed on every read, without the five added columns.
    Entregada,
    // The delivered file as an earlier version brought it up to date: the five
    // added columns after the computed key, the indexes and the counts.
    EntregadaActualizada,
};

void agregaDisposiciones()
{
    QTest::addColumn<int>("disposicion");
    QTest::newRow("anterior, con su colación") << int(Anterior);
    QTest::newRow("entregada, con filas de otra herramienta") << int(Entregada);
    QTest::newRow("entregada y actualizada antes, clave calculada") << int(EntregadaActualizada);
}

void creaBaseAntigua(const QString &ruta, int disposicion = Anterior)
{
    // The delivered file is what the test's folder starts with.
    if (disposicion == Anterior)
        QFile::remove(ruta);
    if (disposicion == EntregadaActualizada) {
        AgregaColumnasNuevas();
        Base b;
        QVERIFY(b.abre(ruta));
        AseguraIndices(b);
    }
    Base b;
    QVERIFY(disposicion == Anterior ? b.crea(ruta) : b.abre(ruta));
    if (disposicion == Anterior)
        for (const QString &s : SentenciasEsquemaAntiguo())
            QVERIFY2(b.ejecuta(s), qPrintable(s + QStringLiteral(": ") + b.error().descripcion));
    // The delivered tables lack the five added columns, the last of each insert.
    const bool sinAgregadas = disposicion == Entregada;
    auto inserta = [&](const QString &tabla, QStringList columnas, const QList<QVariantList> &filas) {
        if (sinAgregadas)
            columnas = columnas.mid(0, columnas.size() - 5);
        QStringList marcas;
        for (const QString &c : columnas)
            marcas << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO %1 ([%2]) VALUES (%3)")
                                .arg(tabla, columnas.join(QStringLiteral("],[")), marcas.join(QLatin1Char(',')));
        for (const QVariantList &f : filas)
            QVERIFY2(b.ejecuta(sql, f.mid(0, columnas.size())), qPrintable(b.error().descripcion));
    };
    const QStringList c1 = {"Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs", "Operador",
                            "Nombre Log", "Frecuencia", "MiGrid", "SuGrid", "RnT", "Nombre_Sat",
                            "Argento", "Perfil", "SOTA", "IOTA", "POTA", "MYSOTA"};
    const QVariant nulo;
    const QList<QVariantList> filas1 = {
        {nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, "Año", nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo,
         nulo, nulo, nulo},
        {"SSB", "40m", "LU1ABC", "LU1AA", "2024-03-16", "14:03:00", "59", "57", "Señal fuerte, 73 de José", "LU1ABC", "Año",
         "7.100", "GF05TJ", "FF78", "1", "", "Córdoba", nulo, "LU/CB-001", "", nulo, ""},
        {"CW", "20m", "LU1ABC", "LU2BB", "2024-03-17", "01:30:00", "599", "599", "O'Higgins dijo \"hola\"", "", "AÑO",
         "14.025", "", "", "2", "AO-91", "", nulo, nulo, nulo, "AR-0001", nulo},
        {"FM", "2m", "LU1ABC", "LU3CC", "2024-03-18", "23:59:59", "59", "59", "", "", "año", "145.500", "", "", "", "", "",
         nulo, nulo, nulo, nulo, nulo},
        {"DVoice", "70cm", "LU1ABC", "PY2XX", "2024-01-01", "00:00:00", "59", "59", "ĄČĘ ẞ Ωμέγα", "", "Principal", "438.500",
         "", "", "0", "", "", nulo, nulo, nulo, nulo, nulo},
        {"SSB", "80m", "LU1ABC", "LU9ZZ", "2024-05-01", "10:00:00", "59", "59", "se borra", "", "Principal", "3.700", "", "",
         "", "", "", nulo, nulo, nulo, nulo, nulo},
    };
    inserta(QStringLiteral("Tabla1"), c1, filas1);
    // The last id was given and its row deleted: it must never come back.
    QVERIFY(b.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [Estacion]='LU9ZZ'")));

    const QStringList c2 = {"Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs", "Operador",
                            "Nombre Log", "Frecuencia", "RnT", "Nombre_Sat", "Perfil", "SOTA", "IOTA", "POTA", "MYSOTA"};
    const QList<QVariantList> filas2 = {
        {"", nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo, "Día del Padre", nulo, "Día del Padre", "Incremental", nulo,
         nulo, nulo, nulo, nulo},
        {"CW", "40m", "LU1ABC", "LU5XYZ", "20240616", "1201", "599 001", "599 014", "", "", "Día del Padre", "7025",
         "Día del Padre", "Incremental", nulo, "", "", "", ""},
        {"SSB", "80m", "LU1ABC", "CX1AA", "20240616", "2359", "59 002", "59 100", "", "", "DÍA DEL PADRE", "3750",
         "DÍA DEL PADRE", "Incremental", nulo, nulo, nulo, nulo, nulo},
    };
    inserta(QStringLiteral("Tabla2"), c2, filas2);

    const QStringList c3 = c1.mid(0, 17) + QStringList{"Dupe"} + c1.mid(17);
    const QList<QVariantList> filas3 = {
        {"CW", "40m", "LU1ABC", "W1AW", "2024-03-16", "01:30:00", "599", "599", "", "", "Año", "7.100", "", "FN42", "1", "",
         "", "VA", nulo, "", "", "", ""},
        {"SSB", "40m", "LU1ABC", "LU1AA", "2024-03-16", "14:05:00", "59", "57", "Señal", "", "Año", "7.100", "", "", "2", "",
         "Córdoba", "2", nulo, nulo, nulo, nulo, nulo},
    };
    inserta(QStringLiteral("Tabla3"), c3, filas3);
}

// The columns of the three tables, as the file has them now.
QMap<QString, QStringList> columnasDeTablas()
{
    Base b;
    b.abre();
    QMap<QString, QStringList> r;
    for (const char *t : {"Tabla1", "Tabla2", "Tabla3"})
        r.insert(QString::fromLatin1(t), b.columnas(QString::fromLatin1(t)));
    return r;
}

// Every row of a table as SQLite itself quotes its values (NULL apart from
// ''), by id, in the columns the table had before (`columnas`; empty: all it
// has now): what must come through.
QStringList filas(const QString &tabla, QStringList columnas = {})
{
    Base b;
    if (!b.abre())
        return {QStringLiteral("no abre")};
    if (columnas.isEmpty())
        columnas = b.columnas(tabla);
    QStringList cols;
    for (const QString &c : std::as_const(columnas))
        cols << QStringLiteral("quote([%1])").arg(c);
    Consulta q(b, QStringLiteral("SELECT %1 AS fila FROM [%2] ORDER BY [id]")
                      .arg(cols.join(QStringLiteral(" || '|' || ")), tabla));
    QStringList r;
    while (q.siguiente())
        r << q.campo(0);
    if (!q.ok())
        r << q.error().descripcion;
    return r;
}

QStringList secuencias()
{
    Base b;
    b.abre();
    Consulta q(b, QStringLiteral("SELECT [name] || '=' || [seq] FROM sqlite_sequence ORDER BY [name]"));
    QStringList r;
    while (q.siguiente())
        r << q.campo(0);
    return r;
}

// Every row of the three tables (in the columns `columnas` gives for each, or
// all) and the id counters, in one list.
QStringList contenido(const QMap<QString, QStringList> &columnas = {})
{
    QStringList r;
    for (const char *t : {"Tabla1", "Tabla2", "Tabla3"})
        r << QStringLiteral("== %1").arg(QLatin1String(t))
          << filas(QString::fromLatin1(t), columnas.value(QString::fromLatin1(t)));
    return r << QStringLiteral("== sqlite_sequence") << secuencias();
}

int conColacionPropia(Base &b)
{
    Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE instr(upper([sql]), 'QVNOCASE') > 0"));
    return q.siguiente() ? int(q.entero(QStringLiteral("n"))) : -1;
}

// integrity_check through SQLite alone, with none of the program's functions.
QString integridadSinElPrograma(const QString &ruta)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QString r;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
        r = QString::fromUtf8(sqlite3_errmsg(db));
    else
        while (sqlite3_step(st) == SQLITE_ROW)
            r += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

int paginasLibres(const QString &ruta)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

QStringList archivosBase(const EntornoPrueba &e);

// How each table of logs holds its key, read by SQLite alone: "Tabla1 3" is
// stored, "Tabla1 2" computed on every read (pragma table_xinfo's hidden).
QStringList formaDeLaClave(const QString &ruta)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QStringList r;
    if (sqlite3_prepare_v2(db, "SELECT [t], [hidden] FROM (SELECT 'Tabla1' AS t UNION ALL SELECT 'Tabla2'), "
                               "pragma_table_xinfo(t) WHERE [name] IN ('QVLog0', 'QVLog') ORDER BY t, [cid]",
                           -1, &st, nullptr)
        != SQLITE_OK)
        r << QString::fromUtf8(sqlite3_errmsg(db));
    else
        while (sqlite3_step(st) == SQLITE_ROW)
            r << QStringLiteral("%1 %2").arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))))
                     .arg(sqlite3_column_int(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// The file's identity: the upgrade puts a new file in place of the old one.
QString identidad(const QString &ruta)
{
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0
               ? QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino)
               : QString();
}

} // namespace

void PruebaEsquema::pliegueIgualEnSqliteYEnElPrograma_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("plegado");
    QTest::newRow("ascii queda") << "Log Principal 2024" << "Log Principal 2024";
    QTest::newRow("eñe") << "AÑO" << "AñO";
    QTest::newRow("latin-1") << "ÀÉÎÕÜÇÞ ×" << "àéîõüçþ ×";
    QTest::newRow("resto de windows-1252") << "ŠŒŽŸ" << "šœžÿ";
    QTest::newRow("fuera de windows-1252 queda") << "ŁŹ ΩΜΈΓΑ" << "ŁŹ ΩΜΈΓΑ";
    QTest::newRow("minusculas quedan") << "año ß ÿ" << "año ß ÿ";
    QTest::newRow("control") << "a\tÑ" << "a\tñ";
    // Each letter alone in a name with nothing else to fold: a set in the
    // column's test that leaves a letter out, or takes in a neighbour, shows here.
    QList<char16_t> letras;
    for (char16_t c = 0xBF; c <= 0xE0; ++c)
        letras << c;
    // Only the capitals of Windows-1252 fold; Ő, Ş, Ŷ, Ż beside them do not.
    const QList<char16_t> restoDe1252 = {0x152, 0x160, 0x178, 0x17D};
    letras << 0x150 << 0x152 << 0x153 << 0x15E << 0x160 << 0x161 << 0x176 << 0x178 << 0x17B << 0x17D << 0x17E;
    for (const char16_t c : std::as_const(letras)) {
        const QChar letra(c);
        const bool seDobla = letra.isUpper() && (c <= 0xDE || restoDe1252.contains(c));
        QTest::addRow("U+%04X", unsigned(c)) << QStringLiteral("%1 año").arg(letra)
                                             << QStringLiteral("%1 año").arg(seDobla ? letra.toLower() : letra);
    }
}

// The generated column is computed by whatever tool writes the row, and the
// program finds the row through its own function: both must fold alike.
void PruebaEsquema::pliegueIgualEnSqliteYEnElPrograma()
{
    QFETCH(QString, nombre);
    QFETCH(QString, plegado);
    QCOMPARE(PliegaNombreLog(nombre), plegado);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE t ([Nombre Log] TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const QString &s : SqlAgregaClaveLog(QStringLiteral("t")))
        QCOMPARE(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1)", -1, &st, nullptr), SQLITE_OK);
    const QByteArray v = nombre.toUtf8();
    sqlite3_bind_text(st, 1, v.constData(), int(v.size()), SQLITE_STATIC);
    QCOMPARE(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT [QVLog] FROM t", -1, &st, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    const QString enSqlite = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    QCOMPARE(enSqlite, plegado);
}

void PruebaEsquema::baseEntregadaSinColacionPropia()
{
    EntornoPrueba e;
    {
        Base b;
        QVERIFY(b.abre());
        QCOMPARE(conColacionPropia(b), 0);
    }
    QVERIFY(VerificaColumnasNuevas());
    Base b;
    QVERIFY(b.abre());
    QCOMPARE(conColacionPropia(b), 0);
    QCOMPARE(integridadSinElPrograma(e.ruta(QStringLiteral("base0.mdb"))), QStringLiteral("ok"));
}

void PruebaEsquema::migraBaseAntiguaSinPerderNada_data() { agregaDisposiciones(); }

// Whatever layout the log is in, the start-up brings it to one: every row of
// every table as it was, the five added columns, the log key stored.
void PruebaEsquema::migraBaseAntiguaSinPerderNada()
{
    QFETCH(int, disposicion);
    EntornoPrueba e;
    const QString ruta = e.ruta(QStringLiteral("base0.mdb"));
    creaBaseAntigua(ruta, disposicion);
    QCOMPARE(filas(QStringLiteral("Tabla1")).size(), 5);
    QCOMPARE(filas(QStringLiteral("Tabla2")).size(), 3);
    QCOMPARE(filas(QStringLiteral("Tabla3")).size(), 2);
    if (disposicion == Anterior)
        QVERIFY(integridadSinElPrograma(ruta) != QStringLiteral("ok"));

    const QMap<QString, QStringList> columnasAntes = columnasDeTablas();
    const QStringList antes = contenido(columnasAntes);

    QVERIFY(VerificaColumnasNuevas());
    QCOMPARE(e.guion.textos(), QStringList());
    QCOMPARE(contenido(columnasAntes), antes);
    QCOMPARE(archivosBase(e), QStringList{QStringLiteral("base0.mdb")});
    QCOMPARE(integridadSinElPrograma(ruta), QStringLiteral("ok"));
    // The old tables' pages are not kept as free space.
    QCOMPARE(paginasLibres(ruta), 0);
    // The columns the file lacked are there, and empty.
    const QMap<QString, QStringList> columnasDespues = columnasDeTablas();
    for (auto t = columnasAntes.cbegin(); t != columnasAntes.cend(); ++t) {
        QStringList agregadas = columnasDespues.value(t.key());
        for (const QString &c : t.value())
            agregadas.removeAll(c);
        const QStringList esperadas =
            disposicion == Entregada ? QStringList{"Perfil", "SOTA", "IOTA", "POTA", "MYSOTA"} : QStringList();
        QCOMPARE(agregadas, esperadas);
        for (const QString &c : std::as_const(agregadas)) {
            const QStringList valores = filas(t.key(), {c});
            QCOMPARE(valores, QStringList(valores.size(), QStringLiteral("NULL")));
        }
    }
    // The key is stored; the column it is folded through is computed.
    QCOMPARE(formaDeLaClave(ruta), (QStringList{"Tabla1 2", "Tabla1 3", "Tabla2 2", "Tabla2 3"}));

    Base b;
    QVERIFY(b.abre());
    QCOMPARE(conColacionPropia(b), 0);
    // The spellings of one log are still one log, counted and found as before.
    QCOMPARE(CuentaQSOsDeLog(b, QStringLiteral("año")), 3LL);
    QCOMPARE(CuentaQSOsDeLog(b, QStringLiteral("PRINCIPAL")), 1LL);
    {
        Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>''"),
                   {QStringLiteral("día del padre")});
        QVERIFY(q.siguiente());
        QCOMPARE(q.entero(QStringLiteral("n")), 2);
    }
    // The next id follows the highest ever given, not the highest left.
    const qint64 siguiente = b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("CW")}, {11, QStringLiteral("Año")}});
    QCOMPARE(siguiente, 7);
    QCOMPARE(CuentaQSOsDeLog(b, QStringLiteral("AÑO")), 4LL);
    b.cierra();

    // A second start finds nothing to do: the file stays the one it is.
    const QString archivo = identidad(ruta);
    QVERIFY(VerificaColumnasNuevas());
    QCOMPARE(e.guion.textos(), QStringList());
    QCOMPARE(identidad(ruta), archivo);
}

void PruebaEsquema::shellDeSqliteUsaLaBaseMigrada()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!shell.isEmpty(), "the sqlite3 shell is missing (scripts/instala.sh installs it)");
    EntornoPrueba e;
    creaBaseAntigua(e.ruta(QStringLiteral("base0.mdb")));
    QVERIFY(VerificaColumnasNuevas());

    QProcess p;
    p.start(shell, {QStringLiteral("-bail"), e.ruta(QStringLiteral("base0.mdb"))});
    QVERIFY(p.waitForStarted());
    p.write("PRAGMA integrity_check;\n"
            "SELECT [Estacion], [Nombre Log] FROM Tabla1 WHERE [Estacion]='lu1aa';\n"
            "INSERT INTO Tabla1 ([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Nombre Log],[RnT]) "
            "VALUES ('CW','20m','LU1ABC','LU8SHL','2030-01-02','03:04:05','599','599','AÑO','');\n"
            "UPDATE Tabla1 SET [Obs]='cambiada en el shell' WHERE [Estacion]='LU2BB';\n"
            "DELETE FROM Tabla1 WHERE [Estacion]='LU3CC';\n"
            "DELETE FROM Tabla2 WHERE [Estacion]='CX1AA';\n"
            "UPDATE Tabla3 SET [Dupe]='VA' WHERE [Estacion]='LU1AA';\n"
            "PRAGMA integrity_check;\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{"ok", "LU1AA|Año", "ok"}));

    // The program starts on the changed file and lists what the shell wrote.
    QVERIFY(VerificaColumnasNuevas());
    Form1 *f = form1();
    f->Timer2->stop();
    LogEnUso = QStringLiteral("año");
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    QStringList estaciones;
    for (int i = 0; i < f->ListView2->topLevelItemCount(); ++i)
        estaciones << f->ListView2->topLevelItem(i)->text(2);
    QCOMPARE(estaciones, (QStringList{"LU8SHL", "LU2BB", "LU1AA"}));
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: año, con 3 QSOs"));
    Base b;
    QVERIFY(b.abre());
    Consulta q(b, QStringLiteral("SELECT [Obs] FROM Tabla1 WHERE [Estacion]=?"), {QStringLiteral("lu2bb")});
    QVERIFY(q.siguiente());
    QCOMPARE(q.campo(0), QStringLiteral("cambiada en el shell"));
}

void PruebaEsquema::shellReconstruyeLaBaseMigrada_data()
{
    QTest::addColumn<QString>("orden");
    QTest::newRow("volcado") << QStringLiteral(".dump");
    QTest::newRow("recuperacion") << QStringLiteral(".recover");
}

// What an operator does with a damaged log: the shell writes it out as SQL and
// a new file is built from that. The program must take the new file as its own.
void PruebaEsquema::shellReconstruyeLaBaseMigrada()
{
    QFETCH(QString, orden);
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!shell.isEmpty(), "the sqlite3 shell is missing (scripts/instala.sh installs it)");
    EntornoPrueba e;
    creaBaseAntigua(e.ruta(QStringLiteral("base0.mdb")));
    QVERIFY(VerificaColumnasNuevas());
    const QString base = e.ruta(QStringLiteral("base0.mdb"));
    if (orden == QLatin1String(".recover")) {
        // Some builds of the shell lack the page reader .recover stands on.
        QProcess prueba;
        prueba.start(shell, {base, QStringLiteral("SELECT count(*) FROM sqlite_dbpage")});
        QVERIFY(prueba.waitForFinished(30000));
        if (prueba.exitCode() != 0)
            QSKIP("this sqlite3 shell is built without sqlite_dbpage, so its .recover reads no file");
    }
    const QStringList antes = contenido();

    QProcess sale;
    sale.start(shell, {QStringLiteral("-bail"), base, orden});
    QVERIFY(sale.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(sale.readAllStandardError()), QString());
    QCOMPARE(sale.exitCode(), 0);
    const QByteArray sql = sale.readAllStandardOutput();
    QVERIFY(sql.contains("INSERT INTO"));

    const QString nueva = e.ruta(QStringLiteral("nueva.mdb"));
    QProcess entra;
    entra.start(shell, {QStringLiteral("-bail"), nueva});
    QVERIFY(entra.waitForStarted());
    entra.write(sql);
    entra.write("\nPRAGMA integrity_check;\n");
    entra.closeWriteChannel();
    QVERIFY(entra.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(entra.readAllStandardError()), QString());
    QCOMPARE(entra.exitCode(), 0);
    QVERIFY2(entra.readAllStandardOutput().trimmed().endsWith("ok"), "integrity_check of the rebuilt file");

    QVERIFY(QFile::remove(base));
    QVERIFY(QFile::rename(nueva, base));
    QVERIFY(VerificaColumnasNuevas());
    QCOMPARE(e.guion.textos(), QStringList());
    QCOMPARE(contenido(), antes);
    Base b;
    QVERIFY(b.abre());
    QCOMPARE(CuentaQSOsDeLog(b, QStringLiteral("AÑO")), 3LL);
    // The counts came back with their triggers: a new QSO is counted.
    QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("CW")}, {11, QStringLiteral("año")}}) > 0);
    QCOMPARE(CuentaQSOsDeLog(b, QStringLiteral("Año")), 4LL);
}

namespace {
// config.ini of a station whose log in use is "Año" (the file is Windows-1252).
const QByteArray kConfigAnio = "Estacion=LU1ABC\r\nOperador=\r\nDiferUTC=-3\r\nLogenUso=A\xf1o\r\nGridLoca=\r\nUserRnT_=\r\n"
                               "PassRnT_=\r\nNoBorrar=0\r\nPantalla=0\r\nHAMQuser=\r\nHAMQpass=\r\nRNTQ_web=\r\nRNTQuser=\r\n"
                               "RNTQpass=\r\neQSLuser=\r\neQSLpass=\r\nArcAudio=\r\nPuerto  =\r\nPinPTT  =0\r\nTAntes  =\r\n"
                               "TDespues=\r\n";

QStringList archivosBase(const EntornoPrueba &e)
{
    return QDir(e.carpeta()).entryList({QStringLiteral("base0*")}, QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

void PruebaEsquema::actualizacionImposibleLeeLaBaseComoEsta_data()
{
    QTest::addColumn<bool>("discoLleno");
    QTest::addColumn<QString>("causa");
    // The cause a refused store names, once.
    QTest::addColumn<QString>("causaAlGuardar");
    QTest::newRow("carpeta de solo lectura") << false << QStringLiteral("No se puede escribir en la carpeta del programa")
                                             << CausaDeErrno(EACCES);
    QTest::newRow("disco lleno") << true << QString() << CausaDeErrno(EFBIG);
}

// The upgrade cannot be written: the file stays byte for byte as it was, one
// message says why and how much room the upgrade needs, the log is listed and
// searched as it stands, and storing says in Spanish why it cannot.
void PruebaEsquema::actualizacionImposibleLeeLaBaseComoEsta()
{
    QFETCH(bool, discoLleno);
    QFETCH(QString, causa);
    QFETCH(QString, causaAlGuardar);
    EntornoPrueba e;
    const QString ruta = e.ruta(QStringLiteral("base0.mdb"));
    creaBaseAntigua(ruta);
    e.escribe(QStringLiteral("config.ini"), kConfigAnio);
    const QByteArray antes = e.lee(QStringLiteral("base0.mdb"));
    const QStringList archivosAntes = archivosBase(e);

    const auto accion = [&] {
        Form1 *f = form1();
        f->Timer1->stop();
        f->Timer2->stop();
        QStringList r;
        r << QString::number(e.guion.mostrados.size()) << e.guion.ultimo();
        f->Timer2_Timer();
        QStringList estaciones;
        for (int i = 0; i < f->ListView2->topLevelItemCount(); ++i)
            estaciones << f->ListView2->topLevelItem(i)->text(2);
        r << estaciones.join(QLatin1Char(',')) << f->Label6->text();
        Form6 *b = form6();
        b->LlenaApertura();
        r << QString::number(b->Filas());
        b->Text5->setText(QStringLiteral("lu2*"));
        b->Command3_Click();
        r << QString::number(b->Filas());
        e.guion.limpia();
        const bool guardado = AgregaQSO(QStringLiteral("LU7ZZ"), QStringLiteral("40m"), QStringLiteral("SSB"),
                                        QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("01/02/2025"),
                                        QStringLiteral("10:00:00"), QStringLiteral("LU1ABC"), QString(), QString(),
                                        QStringLiteral("7.100"), QString(), QString(), QString(), QString(), QString(),
                                        QString(), QString());
        r << (guardado ? QStringLiteral("guardado") : QStringLiteral("no guardado")) << e.guion.textos().join(QLatin1Char('|'));
        DestruyeFormularios();
        return r;
    };
    // Room for nothing of the size of the file: the new file cannot be written.
    const ResultadoHijo h = discoLleno ? EnHijoConLimiteDeArchivo(antes.size() / 4, accion)
                                       : EnHijoConCarpetaSoloLectura(e.carpeta(), accion);
    QVERIFY(h.terminoBien);
    QVERIFY2(h.textos.size() == 8, qPrintable(h.textos.join(QLatin1Char('\n'))));
    QCOMPARE(h.textos.at(0), QStringLiteral("1"));
    const QString &mensaje = h.textos.at(1);
    QVERIFY2(mensaje.startsWith(QStringLiteral("La base de datos base0.mdb no se pudo actualizar, y no se podrán guardar QSOs.")),
             qPrintable(mensaje));
    QVERIFY2(mensaje.contains(causa), qPrintable(mensaje));
    QVERIFY2(mensaje.contains(QRegularExpression(QStringLiteral("necesita unos \\d+ MB libres"))), qPrintable(mensaje));
    QVERIFY2(!mensaje.contains(QLatin1String("QVLog")) && !mensaje.contains(QLatin1String("Perfil")), qPrintable(mensaje));
    // The log in use, all its spellings, newest first, with its count.
    QCOMPARE(h.textos.at(2), QStringLiteral("LU3CC,LU2BB,LU1AA"));
    QCOMPARE(h.textos.at(3), QStringLiteral("Log: Año, con 3 QSOs"));
    QCOMPARE(h.textos.at(4), QStringLiteral("3"));
    QCOMPARE(h.textos.at(5), QStringLiteral("1"));
    QCOMPARE(h.textos.at(6), QStringLiteral("no guardado"));
    QVERIFY2(h.textos.at(7).contains(QStringLiteral("no se pudo actualizar al formato nuevo, y no se pueden guardar cambios")),
             qPrintable(h.textos.at(7)));
    QVERIFY2(!h.textos.at(7).contains(QStringLiteral("|")), qPrintable(h.textos.at(7)));
    // The refusal gives its cause once.
    QVERIFY2(h.textos.at(7).section(QStringLiteral("\n\n"), 1).count(causaAlGuardar) == 1, qPrintable(h.textos.at(7)));
    if (discoLleno)
        QVERIFY2(!h.textos.at(7).contains(QStringLiteral("protegid")), qPrintable(h.textos.at(7)));

    QVERIFY(e.lee(QStringLiteral("base0.mdb")) == antes);
    QCOMPARE(archivosBase(e), archivosAntes);

    // Once the folder can be written and has room, the next start upgrades it.
    e.guion.limpia();
    QVERIFY(VerificaColumnasNuevas());
    QCOMPARE(e.guion.textos(), QStringList());
    Base b;
    QVERIFY(b.abre());
    QCOMPARE(conColacionPropia(b), 0);
    QCOMPARE(CuentaQSOsDeLog(b, QStringLiteral("AÑO")), 3LL);
}

// A start killed while the new file was being written, and copies killed
// before they were whole, leave their files beside base0.mdb: the next start
// removes them, and nothing else.
void PruebaEsquema::arranqueBorraCopiasInterrumpidas()
{
    EntornoPrueba e;
    creaBaseAntigua(e.ruta(QStringLiteral("base0.mdb")));
    const QStringList sobrantes = {QStringLiteral("base0.mdb.a1B2c3"), QStringLiteral("base0.mdb.a1B2c3-journal"),
                                   QStringLiteral("base0_antes_de_actualizar.mdb.Xy7Zq9"),
                                   QStringLiteral("base0_16_03_24.mdb.QwErTy"), QStringLiteral("base0_16_03_24.mdb.QwErTy-journal")};
    const QStringList ajenos = {QStringLiteral("base0_16_03_24.mdb"), QStringLiteral("base0.mdb.copia"),
                                QStringLiteral("base0.mdb.bak"), QStringLiteral("mi_base0.mdb.a1B2c3")};
    for (const QString &n : sobrantes + ajenos)
        e.escribe(n, QByteArray(4096, 'x'));
    QVERIFY(VerificaColumnasNuevas());
    QCOMPARE(e.guion.textos(), QStringList());
    for (const QString &n : sobrantes)
        QVERIFY2(!e.existe(n), qPrintable(n));
    for (const QString &n : ajenos)
        QVERIFY2(e.existe(n), qPrintable(n));
}

void PruebaEsquema::actualizacionMatadaSeRetomaAlIniciar_data() { agregaDisposiciones(); }

// A kill in the middle of the upgrade: base0.mdb is untouched, and the next
// start removes what the killed one left and finishes the upgrade.
void PruebaEsquema::actualizacionMatadaSeRetomaAlIniciar()
{
    QFETCH(int, disposicion);
    EntornoPrueba e;
    creaBaseAntigua(e.ruta(QStringLiteral("base0.mdb")), disposicion);
    const QByteArray antes = e.lee(QStringLiteral("base0.mdb"));
    const QMap<QString, QStringList> columnasAntes = columnasDeTablas();
    const QStringList contenidoAntes = contenido(columnasAntes);
    const ResultadoHijo h = EnHijoConLimiteDeArchivo(1LL << 40, [] {
        ActualizaBase([](int porcentaje) {
            if (porcentaje >= 62)
                ::kill(::getpid(), SIGKILL);
        });
        return QStringList();
    });
    QVERIFY(!h.terminoBien);
    QCOMPARE(e.lee(QStringLiteral("base0.mdb")), antes);
    QCOMPARE(archivosBase(e).size(), 2);  // base0.mdb and the new file the kill cut short
    QVERIFY(VerificaColumnasNuevas());
    QCOMPARE(e.guion.textos(), QStringList());
    QCOMPARE(archivosBase(e), QStringList{QStringLiteral("base0.mdb")});
    QCOMPARE(contenido(columnasAntes), contenidoAntes);
    QCOMPARE(formaDeLaClave(e.ruta(QStringLiteral("base0.mdb"))), (QStringList{"Tabla1 2", "Tabla1 3", "Tabla2 2", "Tabla2 3"}));
}

QTEST_MAIN(PruebaEsquema)
#include "test_esquema.moc"
