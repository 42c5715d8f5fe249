// The dated copy of the database beside it.
#include "support/entorno.h"
#include "support/proceso_hijo.h"
#include "store/base_actualizada.h"

#include "exchange/copia_base.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/reloj.h"
#include "store/formularios.h"

#include <QDir>
#include <QtTest>

namespace {
// Adds one QSO to Tabla1 of the default database with fixed values and the given Estacion. A
// failed QVERIFY here only leaves this helper, so the calling test goes on after the failure is
// recorded.
void AgregaQso(const QString &call)
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {},
                         {{"Nombre Log", "Base 1"}, {"Modo", "SSB"}, {"MyCall", "LU1ABC"}, {"Estacion", call},
                          {"Fecha", "24/07/2024"}, {"Hora", "14:05:00"}, {"Obs", QStringLiteral("Año")}})
            > 0);
}

// Every row of Tabla1 as text, in id order.
QStringList Filas(const QString &ruta)
{
    Base b;
    // A database that will not open yields one marker line instead of an empty list, so comparing
    // it with a real database's rows fails visibly.
    if (!b.abre(ruta))
        return {QStringLiteral("no abre")};
    Consulta c(b, QStringLiteral("SELECT * FROM Tabla1 ORDER BY id"));
    QStringList r;
    while (c.siguiente()) {
        QStringList v;
        // The first 23 columns, joined with '|', so two rows compare equal only when every one of
        // those fields matches.
        for (int i = 0; i < 23; ++i)
            v << c.campo(i);
        r << v.join(QLatin1Char('|'));
    }
    return r;
}

// Returns the main window ready for the badeda action to be triggered by a test.
Form1 *MenuListo()
{
    Form1 *m = form1();
    // Stopping these timers keeps them from running during the test.
    for (QTimer *t : {m->Timer1, m->Timer2, m->Timer7})
        t->stop();
    m->HabilitaMenuArchivo(QStringLiteral("1"));
    return m;
}
} // namespace

class PruebaCopiaBase : public QObject {
    Q_OBJECT
private slots:
    void nombreDelDia_data();
    void nombreDelDia();
    void copiaConLasMismasFilas();
    void segundaCopiaDelDiaLaReemplaza();
    void copiaCanceladaConservaLaAnterior();
    void copiaCoherenteAunqueOtroEscriba();
    void sinBaseMuestraElNumero();
    void copiaEnDiscoLlenoNoDejaArchivos();
};

void PruebaCopiaBase::nombreDelDia_data()
{
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("24 de julio de 2024") << QDate(2024, 7, 24) << "base0_24_07_24.mdb";
    // Day and month are zero-padded and the year has two digits: 5 January 2025 gives
    // base0_05_01_25.mdb.
    QTest::newRow("5 de enero de 2025") << QDate(2025, 1, 5) << "base0_05_01_25.mdb";
    QTest::newRow("6 de enero de 2025") << QDate(2025, 1, 6) << "base0_06_01_25.mdb";
}

void PruebaCopiaBase::nombreDelDia()
{
    QFETCH(QDate, dia);
    QFETCH(QString, nombre);
    QCOMPARE(NombreCopiaBase(dia), nombre);
}

void PruebaCopiaBase::copiaConLasMismasFilas()
{
    EntornoPrueba e;
    PreparaBaseActualizada(e);
    AgregaQso("LU2XYZ");
    AgregaQso("LU3DEF");
    // 23:50 local time: the copy carries that local day.
    FijaRelojPrueba(QDateTime(QDate(2024, 7, 24), QTime(23, 50)));
    MenuListo()->badeda->trigger();
    const QString copia = e.ruta("base0_24_07_24.mdb");
    QCOMPARE(e.guion.textos(), QStringList{copia + QStringLiteral(" creada!")});
    QCOMPARE(e.guion.mostrados.first().icono, Icono::Informacion);
    QCOMPARE(Filas(copia).size(), 2);
    // The copy holds the same rows as base0.mdb, field by field.
    QCOMPARE(Filas(copia), Filas(e.ruta("base0.mdb")));
    // Nothing else is left beside them.
    QCOMPARE(QDir(e.carpeta()).entryList({"base0*"}, QDir::Files),
             (QStringList{"base0.mdb", "base0_24_07_24.mdb"}));
}

void PruebaCopiaBase::segundaCopiaDelDiaLaReemplaza()
{
    EntornoPrueba e;
    PreparaBaseActualizada(e);
    AgregaQso("LU2XYZ");
    FijaRelojPrueba(QDateTime(QDate(2025, 1, 5), QTime(9, 0)));
    Form1 *m = MenuListo();
    m->badeda->trigger();
    AgregaQso("LU3DEF");
    FijaRelojPrueba(QDateTime(QDate(2025, 1, 5), QTime(18, 0)));
    // A second copy on the same day overwrites the first without asking.
    m->badeda->trigger();
    // No question: two success boxes.
    QCOMPARE(e.guion.mostrados.size(), 2);
    // Two rows means the file now holds the state at 18:00, not the one-row copy made at 09:00.
    QCOMPARE(Filas(e.ruta("base0_05_01_25.mdb")).size(), 2);
    FijaRelojPrueba(QDateTime(QDate(2025, 1, 6), QTime(9, 0)));
    // A new day gives a new file, and the earlier day's copy stays.
    m->badeda->trigger();
    QCOMPARE(QDir(e.carpeta()).entryList({"base0*"}, QDir::Files),
             (QStringList{"base0.mdb", "base0_05_01_25.mdb", "base0_06_01_25.mdb"}));
}

void PruebaCopiaBase::copiaCanceladaConservaLaAnterior()
{
    EntornoPrueba e;
    PreparaBaseActualizada(e);
    AgregaQso("LU2XYZ");
    const QString destino = e.ruta("base0_24_07_24.mdb");
    // Both pointers may be null, and an empty callback means no progress checks.
    QCOMPARE(CopiaBase(destino, {}, nullptr, nullptr), ResultadoCopia::Creada);
    const QByteArray antes = e.lee("base0_24_07_24.mdb");
    AgregaQso("LU3DEF");
    int pasos = 0;
    // The callback's first call gives ++pasos < 1, that is 1 < 1, false, so the copy is cancelled
    // at its first step.
    QCOMPARE(CopiaBase(destino, [&](int, int) { return ++pasos < 1; }, nullptr, nullptr), ResultadoCopia::Cancelada);
    // The earlier copy survives byte for byte, and no other base0 file is left behind.
    QCOMPARE(e.lee("base0_24_07_24.mdb"), antes);
    QCOMPARE(Filas(destino).size(), 1);
    QCOMPARE(QDir(e.carpeta()).entryList({"base0*"}, QDir::Files), (QStringList{"base0.mdb", "base0_24_07_24.mdb"}));

    // A copy that cannot be written leaves the earlier one too.
    int numero = 0;
    QString error;
    // A destination inside a folder that does not exist fails and fills in both a non-zero number
    // and a text.
    QCOMPARE(CopiaBase(e.ruta("no/existe.mdb"), {}, &numero, &error), ResultadoCopia::Fallida);
    QVERIFY(numero != 0);
    QVERIFY(!error.isEmpty());
}

void PruebaCopiaBase::copiaCoherenteAunqueOtroEscriba()
{
    EntornoPrueba e;
    PreparaBaseActualizada(e);
    AgregaQso("LU2XYZ");
    // Another connection is in the middle of a write that it has not committed.
    Base otra;
    QVERIFY(otra.abre());
    QVERIFY(otra.empiezaTransaccion());
    QVERIFY(otra.agregaFila(QStringLiteral("Tabla1"), {}, {{"Nombre Log", "Base 1"}, {"Modo", "CW"}}) > 0);
    QCOMPARE(CopiaBase(e.ruta("copia.mdb"), {}, nullptr, nullptr), ResultadoCopia::Creada);
    otra.deshaceTransaccion();
    // One row, equal to base0.mdb after the rollback, shows that the uncommitted insert never
    // reached the copy.
    QCOMPARE(Filas(e.ruta("copia.mdb")).size(), 1);
    QCOMPARE(Filas(e.ruta("copia.mdb")), Filas(e.ruta("base0.mdb")));
}

void PruebaCopiaBase::sinBaseMuestraElNumero()
{
    EntornoPrueba e;
    PreparaBaseActualizada(e);
    FijaRelojPrueba(QDateTime(QDate(2024, 7, 24), QTime(12, 0)));
    Form1 *m = MenuListo();
    // With the database gone, the copy must fail, show one message with no icon and create no
    // file.
    QFile::remove(e.ruta("base0.mdb"));
    e.guion.limpia();
    m->badeda->trigger();
    QCOMPARE(e.guion.mostrados.size(), 1);
    // The cause in words, not a bare number that may not even be the system's.
    QVERIFY2(e.guion.ultimo().startsWith(QStringLiteral("No se pudo crear ") + e.ruta("base0_24_07_24.mdb")
                                         + QStringLiteral(":\nNo se pudo encontrar el archivo '")),
             qPrintable(e.guion.ultimo()));
    QCOMPARE(e.guion.mostrados.first().icono, Icono::Ninguno);
    QVERIFY(!e.existe("base0_24_07_24.mdb"));

    // A copy that cannot take the day's name: the cause in Spanish, then the system's words.
    PreparaBaseActualizada(e);
    // A non-empty folder with the copy's name stands in the way, so the copy cannot take that
    // name.
    QVERIFY(QDir(e.carpeta()).mkpath(QStringLiteral("base0_24_07_24.mdb/dentro")));
    e.guion.limpia();
    m->badeda->trigger();
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("No se pudo crear ") + e.ruta("base0_24_07_24.mdb")
                                           + QStringLiteral(":\nla ruta es una carpeta, no un archivo")});
}

// A copy that meets a full disk fails and leaves nothing of itself beside the
// database: neither its new file nor that file's journal.
void PruebaCopiaBase::copiaEnDiscoLlenoNoDejaArchivos()
{
    EntornoPrueba e;
    PreparaBaseActualizada(e);
    // 200 QSOs make the database large enough that a third of its size cannot hold the copy.
    for (int i = 0; i < 200; ++i)
        AgregaQso(QStringLiteral("LU%1AA").arg(i));
    // Hidden files are listed too, so a journal left beside the copy would also show up as a
    // difference.
    const QStringList antes = QDir(e.carpeta()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    const qint64 tamano = QFileInfo(e.ruta(QStringLiteral("base0.mdb"))).size();
    const QString destino = e.ruta(NombreCopiaBase(QDate(2024, 7, 24)));
    // The copy runs through EnHijoConLimiteDeArchivo with a limit of a third of the database's
    // size. The lambda reports its outcome as text, and that text comes back in h.textos.
    const ResultadoHijo h = EnHijoConLimiteDeArchivo(tamano / 3, [&] {
        int numero = 0;
        QString error;
        const ResultadoCopia r = CopiaBase(destino, {}, &numero, &error);
        return QStringList{r == ResultadoCopia::Fallida ? QStringLiteral("fallida") : QStringLiteral("otra"), error};
    });
    QVERIFY(h.terminoBien);
    QCOMPARE(h.textos.value(0), QStringLiteral("fallida"));
    // The folder matches the listing taken before the copy, so the copy left no file of its own.
    QCOMPARE(QDir(e.carpeta()).entryList(QDir::Files | QDir::Hidden, QDir::Name), antes);
}

QTEST_MAIN(PruebaCopiaBase)
#include "test_backup_base.moc"
