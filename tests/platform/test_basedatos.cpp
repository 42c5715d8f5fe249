#include "support/entorno.h"

#include "platform/basedatos.h"
#include "store/basededatos.h"

#include "main/form1.h"
#include "platform/causas.h"
#include "store/escrituras.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <sqlite3.h>

class PruebaBaseDatos : public QObject {
    Q_OBJECT
private slots:
    void comparaSinDistinguirMayusculas_data();
    void comparaSinDistinguirMayusculas();
    void likeConComodinesDeJet_data();
    void likeConComodinesDeJet();
    void fechasSeOrdenanCronologicamente();
    void agregaFilaPorOrdinalYDevuelveId();
    void valoresConApostrofeSeGuardanTalCual();
    void filasSeguidasGuardanCadaValorEntero_data();
    void filasSeguidasGuardanCadaValorEntero();
    void columnaDesconocidaEsError3265();
    void archivoFaltanteEsError3024();
    void sondaAgregaColumnasEnOrdenAunConTablaVacia();
    void sondaSobreBaseActualizadaNoCambiaNada();
    void tablaFaltanteImpideAbrir();
    void cuentaDeQsosSigueLosCambios();
    void ordenUnicodeIgualAlPliegueDeQt_data();
    void ordenUnicodeIgualAlPliegueDeQt();
    void ordenUnicodeIgualAlPliegueDeQtAlAzar();
    void bloqueoDeOtroProgramaNoCongelaLaVentana();
    void bloqueoPropioNoCulpaAOtroPrograma();
    void escrituraPropiaQueEsperaCulpaAlOtroPrograma();
    void escDejaDeEsperarYDiceQuienBloquea();
};

namespace {
qint64 agrega(Base &b, const QString &log, const QString &estacion, const QString &fecha = QStringLiteral("01/01/2024"),
              const QString &hora = QStringLiteral("10:00:00"))
{
    return b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")}, {4, estacion}, {5, fecha}, {6, hora}, {11, log}});
}
int cuenta(Base &b, const QString &sql, const QVariantList &v)
{
    Consulta q(b, sql, v);
    return q.siguiente() ? int(q.entero(QStringLiteral("n"))) : -1;
}
// The order QVNOCASE gives two texts, through SQLite: -1, 0 or 1.
int ordenEnSqlite(Base &b, const QByteArray &x, const QByteArray &y)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(b.db(), "SELECT CASE WHEN ?1 = ?2 COLLATE QVNOCASE THEN 0 "
                                    "WHEN ?1 < ?2 COLLATE QVNOCASE THEN -1 ELSE 1 END", -1, &st, nullptr) != SQLITE_OK)
        return 99;
    sqlite3_bind_text(st, 1, x.constData(), int(x.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, y.constData(), int(y.size()), SQLITE_STATIC);
    const int r = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 99;
    sqlite3_finalize(st);
    return r;
}

// What it must be: both texts folded whole by Qt, then compared.
int ordenDeQt(const QByteArray &x, const QByteArray &y)
{
    const int c = QString::fromUtf8(x).toCaseFolded().compare(QString::fromUtf8(y).toCaseFolded());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Another program (the sqlite3 shell) holding base0.mdb with BEGIN EXCLUSIVE.
struct ShellConBloqueo {
    QProcess p;
    // `orden`: how it holds the file; a read transaction that has read holds
    // it shared, which keeps any writer from committing.
    bool toma(const QString &ruta, const QByteArray &orden = "BEGIN EXCLUSIVE;")
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (shell.isEmpty())
            return false;
        p.start(shell, {ruta});
        if (!p.waitForStarted(10000))
            return false;
        p.write(orden + "\nSELECT 'tomada';\n");
        QByteArray salida;
        while (!salida.contains("tomada") && p.waitForReadyRead(10000))
            salida += p.readAllStandardOutput();
        return salida.contains("tomada");
    }
    // Asynchronous: the shell gets it when the event loop runs.
    void suelta() { p.write("COMMIT;\n.quit\n"); }
    ~ShellConBloqueo()
    {
        if (p.state() != QProcess::NotRunning) {
            p.write("COMMIT;\n.quit\n");
            p.closeWriteChannel();
            if (!p.waitForFinished(5000))
                p.kill();
            p.waitForFinished(5000);
        }
    }
};

QWidget *avisoBaseOcupada()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("AvisoBaseOcupada") && w->isVisible())
            return w;
    return nullptr;
}
// Reads the wait's notice into `visto` as soon as it shows, however late a
// busy machine gets there, and then lets the lock go with `suelta`, once.
void LeeAvisoYSuelta(QTimer *vigia, QStringList *visto, std::function<void()> suelta)
{
    vigia->setInterval(10);
    QObject::connect(vigia, &QTimer::timeout, [visto, suelta] {
        QWidget *w = avisoBaseOcupada();
        if (w && visto->isEmpty()) {
            *visto << w->findChild<QLabel *>()->text();
            suelta();
        }
    });
    vigia->start();
}
} // namespace

void PruebaBaseDatos::comparaSinDistinguirMayusculas_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("buscado");
    QTest::addColumn<bool>("iguales");
    QTest::newRow("ascii") << "Log inicial" << "LOG INICIAL" << true;
    QTest::newRow("acento") << "Córdoba" << "CÓRDOBA" << true;
    QTest::newRow("eñe") << "año" << "AÑO" << true;
    QTest::newRow("distinto") << "Log 1" << "Log 2" << false;
    QTest::newRow("acento no es otra letra") << "Cordoba" << "Córdoba" << false;
}

void PruebaBaseDatos::comparaSinDistinguirMayusculas()
{
    QFETCH(QString, guardado);
    QFETCH(QString, buscado);
    QFETCH(bool, iguales);
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    QVERIFY(agrega(b, guardado, QStringLiteral("LU1AA")) > 0);
    // A log is found by its folded key, as every query of the program asks for it.
    QCOMPARE(cuenta(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [QVLog]=qv_pliega(?)"), {buscado}),
             iguales ? 1 : 0);
}

void PruebaBaseDatos::likeConComodinesDeJet_data()
{
    QTest::addColumn<QString>("patron");
    QTest::addColumn<int>("hallados");
    QTest::newRow("signo ? es un caracter") << "LU?AA" << 2;
    QTest::newRow("asterisco") << "LU*" << 3;
    QTest::newRow("minusculas") << "lu1aa" << 1;
    QTest::newRow("% es literal") << "LU%" << 0;
    QTest::newRow("_ es literal") << "LU_AA" << 0;
}

void PruebaBaseDatos::likeConComodinesDeJet()
{
    QFETCH(QString, patron);
    QFETCH(int, hallados);
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    for (const char *c : {"LU1AA", "LU2AA", "LU1ABC", "PY2XX"})
        agrega(b, QStringLiteral("L"), QString::fromLatin1(c));
    QCOMPARE(cuenta(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Estacion] LIKE ? ESCAPE '\\'"),
                    {PatronLikeDeJet(patron)}),
             hallados);
}

void PruebaBaseDatos::fechasSeOrdenanCronologicamente()
{
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    agrega(b, QStringLiteral("L"), QStringLiteral("A1"), QStringLiteral("02/01/2025"), QStringLiteral("00:10:00"));
    agrega(b, QStringLiteral("L"), QStringLiteral("A2"), QStringLiteral("31/12/2024"), QStringLiteral("23:59:00"));
    agrega(b, QStringLiteral("L"), QStringLiteral("A3"), QStringLiteral("01/02/2024"), QStringLiteral("12:00"));
    agrega(b, QStringLiteral("L"), QStringLiteral("A4"), QStringLiteral("02/01/2025"), QStringLiteral("09:05:00"));
    Consulta q(b, QStringLiteral("SELECT * FROM Tabla1 ORDER BY [Fecha] DESC, [Hora] DESC"));
    QStringList orden, fechas, horas;
    while (q.siguiente()) {
        orden << q.campo(QStringLiteral("Estacion"));
        fechas << q.campo(QStringLiteral("Fecha"));
        horas << q.campo(QStringLiteral("Hora"));
    }
    QCOMPARE(orden, (QStringList{"A4", "A1", "A2", "A3"}));
    QCOMPARE(fechas.last(), QStringLiteral("01/02/2024"));
    QCOMPARE(horas.last(), QStringLiteral("12:00:00"));
}

void PruebaBaseDatos::agregaFilaPorOrdinalYDevuelveId()
{
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    const qint64 a = agrega(b, QStringLiteral("L"), QStringLiteral("LU1AA"));
    const qint64 c = agrega(b, QStringLiteral("L"), QStringLiteral("LU2BB"));
    QVERIFY(a > 0);
    QCOMPARE(c, a + 1);
    QVERIFY(b.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [id]=?"), {c}));
    // Ids never repeat, not even the last one deleted.
    QCOMPARE(agrega(b, QStringLiteral("L"), QStringLiteral("LU3CC")), c + 1);
    Consulta q(b, QStringLiteral("SELECT * FROM Tabla1 WHERE [id]=?"), {a});
    QVERIFY(q.siguiente());
    QCOMPARE(q.campo(QStringLiteral("ESTACION")), QStringLiteral("LU1AA"));
    QCOMPARE(q.campo(QStringLiteral("Obs")), QString());  // NULL reads as ""
}

void PruebaBaseDatos::valoresConApostrofeSeGuardanTalCual()
{
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    const QString log = QStringLiteral("O'Higgins'); DROP TABLE Tabla1; --");
    QVERIFY(agrega(b, log, QStringLiteral("LU1AA")) > 0);
    QCOMPARE(cuenta(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Nombre Log]=?"), {log}), 1);
}

void PruebaBaseDatos::filasSeguidasGuardanCadaValorEntero_data()
{
    QTest::addColumn<QString>("estacion");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("fechaGuardada");
    QTest::addColumn<QString>("horaGuardada");
    const QString largo = QString(5000, QLatin1Char('x')) + QStringLiteral("ñ");
    QTest::newRow("largo") << "LU1AA" << largo << "14/07/2024" << "9:05" << "2024-07-14" << "09:05:00";
    QTest::newRow("vacios") << "" << "" << "" << "" << "" << "";
    QTest::newRow("acentos") << "LU2ÑÑ" << "ñandú, José" << "01/01/2025" << "23:59" << "2025-01-01" << "23:59:00";
    QTest::newRow("fuera del plano basico") << "EA3X" << "𝄞 clave de sol 🎵" << "29/02/2024" << "10:00:00"
                                            << "2024-02-29" << "10:00:00";
    QTest::newRow("fecha de otro programa") << "K1ABC" << "x" << "2024-07-14" << "1005" << "2024-07-14" << "1005";
    // Text in the shape of a date or time is kept as written, not rearranged.
    QTest::newRow("ni fecha ni hora") << "K2X" << "x" << "ab/cd/2024" << "hh:mm" << "ab/cd/2024" << "hh:mm";
    QTest::newRow("corto tras largo") << "W" << "y" << "1/2/2024" << "7:08:09" << "1/2/2024" << "07:08:09";
}

// The bulk writer binds each row's values from one reused buffer: every value
// of every row, long after short and short after long, comes back whole, and
// an empty value is stored as empty text, not as NULL.
void PruebaBaseDatos::filasSeguidasGuardanCadaValorEntero()
{
    QFETCH(QString, estacion);
    QFETCH(QString, obs);
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    QFETCH(QString, fechaGuardada);
    QFETCH(QString, horaGuardada);
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.empiezaTransaccion());
    // A long row first, then the row under test, then a short one.
    const QString relleno(3000, QChar(u'é'));
    QVERIFY(b.agregaFilaPorOrdinal(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")}, {4, relleno}, {9, relleno},
                                                               {11, QStringLiteral("L")}})
            > 0);
    const qint64 id = b.agregaFilaPorOrdinal(
        QStringLiteral("Tabla1"), {{1, QStringLiteral("CW")}, {4, estacion}, {5, fecha}, {6, hora}, {9, obs}, {11, QStringLiteral("L")}});
    QVERIFY(id > 0);
    QVERIFY(b.agregaFilaPorOrdinal(QStringLiteral("Tabla1"), {{1, QStringLiteral("FM")}, {4, QStringLiteral("Z")},
                                                               {9, QStringLiteral("z")}, {11, QStringLiteral("L")}})
            > 0);
    QVERIFY(b.confirmaTransaccion());
    Consulta q(b,
               QStringLiteral("SELECT [Modo], [Estacion], [Obs], [Fecha], [Hora], typeof([Obs]) AS t, "
                              "typeof([Estacion]) AS te FROM Tabla1 WHERE [id]=?"),
               {id});
    QVERIFY(q.siguiente());
    QCOMPARE(q.campo(0), QStringLiteral("CW"));
    QCOMPARE(q.campo(1), estacion);
    QCOMPARE(q.campo(2), obs);
    QCOMPARE(q.campo(QStringLiteral("t")), QStringLiteral("text"));
    QCOMPARE(q.campo(QStringLiteral("te")), QStringLiteral("text"));
    Consulta crudo(b, QStringLiteral("SELECT [Fecha] || '|' || [Hora] FROM Tabla1 WHERE [id]=?"), {id});
    QVERIFY(crudo.siguiente());
    QCOMPARE(crudo.campo(0), fechaGuardada + QLatin1Char('|') + horaGuardada);
}

void PruebaBaseDatos::columnaDesconocidaEsError3265()
{
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    agrega(b, QStringLiteral("L"), QStringLiteral("LU1AA"));
    {
        Consulta q(b, QStringLiteral("SELECT * FROM Tabla1"));
        QVERIFY(q.siguiente());
        q.campo(QStringLiteral("SOTA"));
        QCOMPARE(q.error().numero, int(ErrColumnaNoEncontrada));
    }
    Consulta q2(b, QStringLiteral("SELECT [SOTA] FROM Tabla1"));
    QCOMPARE(q2.error().numero, int(ErrColumnaNoEncontrada));
}

void PruebaBaseDatos::archivoFaltanteEsError3024()
{
    EntornoPrueba e(false);
    Base b;
    QVERIFY(!b.abre());
    QCOMPARE(b.error().numero, int(ErrArchivoNoEncontrado));
    QVERIFY(!e.existe(QStringLiteral("base0.mdb")));  // never created by opening
}

void PruebaBaseDatos::sondaAgregaColumnasEnOrdenAunConTablaVacia()
{
    EntornoPrueba e;
    {
        Base b;
        QVERIFY(b.abre());
        QCOMPARE(b.columnas(QStringLiteral("Tabla1")).size(), 18);
    }
    QVERIFY(VerificaColumnasNuevas());
    Base b;
    QVERIFY(b.abre());
    const QStringList t1 = b.columnas(QStringLiteral("Tabla1"));
    QCOMPARE(t1, (QStringList{"id", "Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs", "Operador",
                              "Nombre Log", "Frecuencia", "MiGrid", "SuGrid", "RnT", "Nombre_Sat", "Argento", "Perfil", "SOTA",
                              "IOTA", "POTA", "MYSOTA"}));
    const QStringList cinco = {"Perfil", "SOTA", "IOTA", "POTA", "MYSOTA"};
    QCOMPARE(b.columnas(QStringLiteral("Tabla2")).mid(15), cinco);
    QCOMPARE(b.columnas(QStringLiteral("Tabla3")).mid(19), cinco);
    QCOMPARE(b.columnas(QStringLiteral("Tabla3")).at(18), QStringLiteral("Dupe"));
}

void PruebaBaseDatos::sondaSobreBaseActualizadaNoCambiaNada()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    {
        Base b;
        QVERIFY(b.abre());
        agrega(b, QStringLiteral("L"), QStringLiteral("LU1AA"));
    }
    AgregaColumnasNuevas();
    QVERIFY(VerificaColumnasNuevas());
    Base b;
    QVERIFY(b.abre());
    QCOMPARE(b.columnas(QStringLiteral("Tabla1")).size(), 23);
    QCOMPARE(cuenta(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Estacion]=?"), {QStringLiteral("lu1aa")}), 1);
}

void PruebaBaseDatos::tablaFaltanteImpideAbrir()
{
    EntornoPrueba e;
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.ejecuta(QStringLiteral("DROP TABLE Tabla1")));
    }
    ErrorBase err;
    QVERIFY(!VerificaColumnasNuevas(&err));
    QVERIFY(err.hay());
}

void PruebaBaseDatos::cuentaDeQsosSigueLosCambios()
{
    EntornoPrueba e;
    {
        Base b;
        QVERIFY(b.abre());
        agrega(b, QStringLiteral("Año"), QStringLiteral("LU1AA"));  // before the counts exist
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{11, QStringLiteral("Año")}}) > 0);  // header row
    }
    QVERIFY(VerificaColumnasNuevas());
    Base b;
    QVERIFY(b.abre());
    auto cuenta = [&](const char *log) { return CuentaQSOsDeLog(b, QString::fromUtf8(log)); };
    QCOMPARE(cuenta("AÑO"), 1LL);
    const qint64 id = agrega(b, QStringLiteral("año"), QStringLiteral("LU2BB"));
    agrega(b, QStringLiteral("Otro"), QStringLiteral("LU3CC"));
    QCOMPARE(cuenta("Año"), 2LL);
    QVERIFY(b.ejecuta(QStringLiteral("UPDATE Tabla1 SET [Nombre Log]=? WHERE [id]=?"), {QStringLiteral("Otro"), id}));
    QCOMPARE(cuenta("año"), 1LL);
    QCOMPARE(cuenta("OTRO"), 2LL);
    QVERIFY(b.ejecuta(QStringLiteral("UPDATE Tabla1 SET [Modo]='' WHERE [id]=?"), {id}));
    QCOMPARE(cuenta("Otro"), 1LL);
    QVERIFY(b.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [QVLog]=qv_pliega(?)"), {QStringLiteral("AÑO")}));
    QCOMPARE(cuenta("Año"), 0LL);
    QCOMPARE(cuenta("Nunca existió"), 0LL);
    // The kept counts agree with counting row by row.
    Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Nombre Log]='Otro' AND [Modo]<>''"));
    QVERIFY(q.siguiente());
    QCOMPARE(q.entero(QStringLiteral("n")), 1);
}

void PruebaBaseDatos::ordenUnicodeIgualAlPliegueDeQt_data()
{
    QTest::addColumn<QByteArray>("x");
    QTest::addColumn<QByteArray>("y");
    QTest::newRow("ascii") << QByteArray("Buena senal") << QByteArray("BUENA SENAL 2");
    QTest::newRow("acento y mayuscula") << QByteArray("José en Córdoba") << QByteArray("JOSÉ EN CÓRDOBA");
    QTest::newRow("eñe antes de o") << QByteArray("AÑO nuevo") << QByteArray("año Nuevo");
    QTest::newRow("acento tras ascii") << QByteArray("Cordoba") << QByteArray("Córdoba");
    QTest::newRow("prefijo") << QByteArray("Señal") << QByteArray("SEÑAL débil");
    QTest::newRow("griego") << QByteArray("ΩΜΈΓΑ") << QByteArray("ωμέγα");
    QTest::newRow("sigma final") << QByteArray("ΟΔΟΣ") << QByteArray("οδος");
    QTest::newRow("eszett largo") << QByteArray("Straße") << QByteArray("STRASSE");
    QTest::newRow("i con punto") << QByteArray("İstanbul") << QByteArray("istanbul");
    QTest::newRow("emoji") << QByteArray("73 \xF0\x9F\x98\x80 QSL") << QByteArray("73 \xEF\xBF\xBD QSL");
    QTest::newRow("emoji antes") << QByteArray("\xF0\x9F\x93\xBB radio") << QByteArray("\xEE\x80\x80 radio");
    QTest::newRow("no utf-8") << QByteArray("Se\xF1" "al") << QByteArray("Se\xD1" "al");
    QTest::newRow("utf-8 cortado") << QByteArray("a\xC3") << QByteArray("A\xC3\xB1");
    QTest::newRow("vacio") << QByteArray() << QByteArray("\xC3\x81");
    QTest::newRow("cirilico") << QByteArray("ЖУРНАЛ") << QByteArray("журнал");
    QTest::newRow("ancho completo") << QByteArray("\xEF\xBC\xA1") << QByteArray("\xEF\xBD\x81");
}

// A Unicode sort (the search list's remarks) is the order of the texts as Qt
// folds them, whatever path the comparison takes.
void PruebaBaseDatos::ordenUnicodeIgualAlPliegueDeQt()
{
    QFETCH(QByteArray, x);
    QFETCH(QByteArray, y);
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    QCOMPARE(ordenEnSqlite(b, x, y), ordenDeQt(x, y));
    QCOMPARE(ordenEnSqlite(b, y, x), ordenDeQt(y, x));
    QCOMPARE(ordenEnSqlite(b, x, x), 0);
}

void PruebaBaseDatos::ordenUnicodeIgualAlPliegueDeQtAlAzar()
{
    // Short texts over an alphabet that mixes every path: ASCII, accented
    // letters of both cases, letters whose fold is longer, other planes,
    // broken UTF-8.
    const QList<QByteArray> piezas = {"a", "A", "z", "Z", " ", "0", "~", "\xC3\xB1", "\xC3\x91", "\xC3\xA9", "\xC3\x89",
                                      "\xC3\x9F", "\xC5\x92", "\xC5\x93", "\xCE\xA3", "\xCF\x82", "\xC4\xB0",
                                      "\xE1\xBA\x9E", "\xEF\xAC\x80", "\xF0\x9F\x98\x80", "\xF0\x90\x90\x80",
                                      "\xC3", "\xFF", "\xED\xA0\x80", "\xE2\x82\xAC"};
    QRandomGenerator azar(35);
    auto texto = [&] {
        QByteArray t;
        const int n = int(azar.bounded(6));
        for (int i = 0; i < n; ++i)
            t += piezas.at(int(azar.bounded(piezas.size())));
        return t;
    };
    EntornoPrueba e;
    Base b;
    QVERIFY(b.abre());
    for (int i = 0; i < 20000; ++i) {
        const QByteArray x = texto();
        const QByteArray y = azar.bounded(4) == 0 ? x.toUpper() : texto();
        if (ordenEnSqlite(b, x, y) != ordenDeQt(x, y))
            QFAIL(qPrintable(QStringLiteral("%1 / %2: %3, Qt %4")
                                 .arg(QString::fromLatin1(x.toHex(' ')), QString::fromLatin1(y.toHex(' ')))
                                 .arg(ordenEnSqlite(b, x, y))
                                 .arg(ordenDeQt(x, y))));
    }
}

// While another program holds the log locked, the wait runs the window
// thread's events (a timer fires and paints) and says who holds it; when the
// lock goes the write goes through.
void PruebaBaseDatos::bloqueoDeOtroProgramaNoCongelaLaVentana()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    ShellConBloqueo otro;
    QVERIFY2(otro.toma(e.ruta(QStringLiteral("base0.mdb"))), "the sqlite3 shell could not take the lock");
    QStringList visto;
    QTimer vigia;
    LeeAvisoYSuelta(&vigia, &visto, [&] { otro.suelta(); });
    QElapsedTimer reloj;
    reloj.start();
    Base b;
    QVERIFY(b.abre());
    const qint64 id = agrega(b, QStringLiteral("Año"), QStringLiteral("LU1AA"));
    QVERIFY2(id > 0, qPrintable(b.error().descripcion));
    QCOMPARE(visto, QStringList{TextoBaseOcupada()});
    QVERIFY(TextoBaseOcupada().startsWith(QStringLiteral("Otro programa está usando la base de datos base0.mdb")));
    QVERIFY(reloj.elapsed() < kEsperaBaseOcupadaMs);
    // The window goes once the lock is free.
    QTRY_VERIFY_WITH_TIMEOUT(!avisoBaseOcupada(), 5000);
}

// A long write of the program's own (an import's transaction that no longer
// fits the cache holds the file exclusively, as its COMMIT does) refuses the
// other connections of the program: the notice of the wait names that work
// and never another program; once it is saved the read goes through.
void PruebaBaseDatos::bloqueoPropioNoCulpaAOtroPrograma()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    Base propia;
    QVERIFY(propia.abre());
    QVERIFY(propia.ejecuta(QStringLiteral("PRAGMA cache_size=1")));
    QVERIFY(propia.empiezaTransaccion());
    for (int i = 0; i < 2000; ++i)
        QVERIFY(agrega(propia, QStringLiteral("Importado"), QStringLiteral("LU%1ZZ").arg(i)) > 0);
    QStringList visto;
    QTimer vigia;
    LeeAvisoYSuelta(&vigia, &visto, [&] { QVERIFY(propia.confirmaTransaccion()); });
    Base b;
    QVERIFY(b.abre());
    QCOMPARE(cuenta(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Nombre Log]=?"),
                    {QStringLiteral("Importado")}),
             2000);
    QCOMPARE(visto.size(), 1);
    QVERIFY2(!visto.first().contains(QStringLiteral("Otro programa")), qPrintable(visto.first()));
    QVERIFY2(visto.first().startsWith(QString::fromUtf8("Quenarix Vantelo está guardando QSOs en la base de datos")),
             qPrintable(visto.first()));
    QTRY_VERIFY_WITH_TIMEOUT(!avisoBaseOcupada(), 5000);
    // With no write of its own open, a wait is for another program again.
    QCOMPARE(TextoBaseOcupada().left(13), QStringLiteral("Otro programa"));
}

// The program's own write (an import's transaction) kept from its COMMIT by
// another program that is reading the log: the wait is for that program,
// and the notice says so; the program's own open transaction is the one
// waiting, not the one in the way.
void PruebaBaseDatos::escrituraPropiaQueEsperaCulpaAlOtroPrograma()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    Base propia;
    QVERIFY(propia.abre());
    QVERIFY(propia.empiezaTransaccion());
    for (int i = 0; i < 50; ++i)
        QVERIFY(agrega(propia, QStringLiteral("Importación Ñandú"), QStringLiteral("LU%1ÑA").arg(i)) > 0);
    ShellConBloqueo otro;
    QVERIFY2(otro.toma(e.ruta(QStringLiteral("base0.mdb")), "BEGIN; SELECT count(*) FROM Tabla1;"),
             "the sqlite3 shell could not take the log");
    QStringList visto;
    QTimer vigia;
    LeeAvisoYSuelta(&vigia, &visto, [&] { otro.suelta(); });
    QVERIFY2(propia.confirmaTransaccion(), qPrintable(propia.error().descripcion));
    QCOMPARE(visto, QStringList{TextoBaseOcupada()});
    QTRY_VERIFY_WITH_TIMEOUT(!avisoBaseOcupada(), 5000);
    Base b;
    QVERIFY(b.abre());
    QCOMPARE(cuenta(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Nombre Log]=?"),
                    {QStringLiteral("Importación Ñandú")}),
             50);
}

// Esc during the wait gives it up at once; storing then names the cause in Spanish.
void PruebaBaseDatos::escDejaDeEsperarYDiceQuienBloquea()
{
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    Form1 *f = form1();  // storing empties its boxes
    f->Timer1->stop();
    f->Timer2->stop();
    e.guion.limpia();
    ShellConBloqueo otro;
    QVERIFY2(otro.toma(e.ruta(QStringLiteral("base0.mdb"))), "the sqlite3 shell could not take the lock");
    // Esc as soon as the wait shows its notice, however late a busy machine gets there.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget *w = avisoBaseOcupada()) {
            vigia.stop();
            QTest::keyClick(w, Qt::Key_Escape);
        }
    });
    vigia.start();
    QElapsedTimer reloj;
    reloj.start();
    LogEnUso = QStringLiteral("Año");
    const bool guardado = AgregaQSO(QStringLiteral("LU7ZZ"), QStringLiteral("40m"), QStringLiteral("SSB"),
                                    QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("01/02/2025"),
                                    QStringLiteral("10:00:00"), QStringLiteral("LU1ABC"), QString(), QString(),
                                    QStringLiteral("7.100"), QString(), QString(), QString(), QString(), QString(),
                                    QString(), QString());
    QVERIFY(!guardado);
    QVERIFY(EsperaBaseCancelada());
    QVERIFY2(reloj.elapsed() < 5000, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(e.guion.mostrados.size(), 1);
    QVERIFY2(e.guion.ultimo().contains(QStringLiteral("otro programa está usando la base de datos base0.mdb")),
             qPrintable(e.guion.ultimo()));
}

QTEST_MAIN(PruebaBaseDatos)
#include "test_basedatos.moc"
