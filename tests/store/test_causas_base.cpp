// A database failure the operator sees names its cause in Spanish first,
// with SQLite's number and words after it, in either entry window.
#include "support/entorno.h"
#include "support/ingles.h"
#include "support/proceso_hijo.h"
#include "contest/concurso_prueba.h"

#include "platform/causas.h"
#include "store/basededatos.h"

#include <QtTest>

#include <cerrno>
#include <sqlite3.h>

using namespace prueba;

class PruebaCausasBase : public QObject {
    Q_OBJECT
private slots:
    void causaPrimero_data();
    void causaPrimero();
    void guardarConBaseDanada_data();
    void guardarConBaseDanada();
    void guardarEnCarpetaSoloLectura_data();
    void guardarEnCarpetaSoloLectura();
};

namespace {
// A QSO typed in the main window or in a contest's window, ready to store:
// the call box and what stores it.
void PreparaQSO(bool concurso, QLineEdit **senal, std::function<void()> *guarda)
{
    // senal receives the call box, so a test can check that the typed call survives a failed save;
    // guarda receives what performs the save. In the contest branch, a header for C1 is created
    // and its window opened, and saving goes through the window's Enter handler.
    if (concurso) {
        Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
        Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
        QVERIFY(f);
        f->Corresponsal->setText(QStringLiteral("LU7BBB"));
        f->RSR->setText(QStringLiteral("023"));
        *senal = f->Corresponsal;
        *guarda = [f] { f->Form_KeyPress_Enter(); };
    } else {
        // Both timers are stopped, and Timer1_Timer is run once directly after LogEnUso and Label2
        // are set; then the call and both reports are typed, and GuardaQSO performs the save.
        Form1 *f = form1();
        f->Timer1->stop();
        f->Timer2->stop();
        LogEnUso = QStringLiteral("Prueba");
        f->Label2->setText(QStringLiteral("LU1AAA"));
        f->Timer1_Timer();
        f->Corresponsal->setText(QStringLiteral("LU7BBB"));
        f->RSE->setText(QStringLiteral("59"));
        f->RSR->setText(QStringLiteral("59"));
        *senal = f->Corresponsal;
        *guarda = [f] { f->GuardaQSO(); };
    }
}
} // namespace

// Each row gives an error as the database layer records it (number, SQLite's text and the system
// errno) together with the sentence the operator must read.
void PruebaCausasBase::causaPrimero_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<int>("sistema");
    QTest::addColumn<QString>("esperado");
    const QString libere = QStringLiteral(". Libere espacio en ese disco (borre o mueva archivos que no necesite) y "
                                          "vuelva a intentarlo.");
    // SQLite's stock English for a code says no more than its number: it goes.
    QTest::newRow("disco lleno") << int(SQLITE_FULL) << "database or disk is full" << 0
                                 << "el disco está lleno (Error 13)" + libere;
    // A nonzero errno decides the cause over the SQLite code. With EFBIG, the system's own words
    // for it are used; with ENOSPC, the same I/O error reads as a full disk and adds the advice to
    // free space.
    QTest::newRow("límite de tamaño") << int(SQLITE_IOERR) << "disk I/O error" << EFBIG
                                      << CausaDeErrno(EFBIG) + " (Error 10)";
    QTest::newRow("disco lleno al escribir") << int(SQLITE_IOERR) << "disk I/O error" << ENOSPC
                                             << "el disco está lleno (Error 10)" + libere;
    // EDQUOT gets its own advice, about the quota rather than the whole disk.
    QTest::newRow("cuota agotada") << int(SQLITE_FULL) << "database or disk is full" << EDQUOT
                                   << CausaDeErrno(EDQUOT)
                                          + " (Error 13). Libere espacio de su cuota en ese disco (borre o mueva archivos "
                                            "que no necesite) o pida más al administrador, y vuelva a intentarlo.";
    QTest::newRow("falla del disco") << int(SQLITE_IOERR) << "disk I/O error" << 0
                                     << "error de lectura o escritura en el disco (Error 10)";
    // An extended code keeps its full number in parentheses while reading with the words of its
    // primary code in the low byte. Here 1034 = 10 + 4×256 reads as an I/O error, and 1544
    // likewise reads as read-only (8).
    QTest::newRow("falla del disco, código extendido") << int(SQLITE_IOERR_FSYNC) << "disk I/O error" << 0
                                                       << "error de lectura o escritura en el disco (Error 1034)";
    QTest::newRow("dañada") << int(SQLITE_NOTADB) << "file is not a database" << 0
                            << "la base de datos está dañada (Error 26)";
    // Both locking codes name base0.mdb as the file held by another program.
    QTest::newRow("en uso") << int(SQLITE_BUSY) << "database is locked" << 0
                            << "otro programa está usando la base de datos base0.mdb y la tiene bloqueada (Error 5)";
    QTest::newRow("tabla bloqueada") << int(SQLITE_LOCKED) << "database table is locked" << 0
                                     << "otro programa está usando la base de datos base0.mdb y la tiene bloqueada (Error 6)";
    QTest::newRow("carpeta de sólo lectura") << int(SQLITE_READONLY) << "attempt to write a readonly database" << 0
                                             << "la base de datos o su carpeta están protegidas contra escritura (Error 8)";
    QTest::newRow("sólo lectura, código extendido")
        << int(SQLITE_READONLY_DIRECTORY) << "attempt to write a readonly database" << 0
        << "la base de datos o su carpeta están protegidas contra escritura (Error 1544)";
    QTest::newRow("carpeta sin permiso") << int(SQLITE_CANTOPEN) << "unable to open database file" << EACCES
                                         << CausaDeErrno(EACCES) + " (Error 14)";
    // SQLite's generic words for a bare code are dropped, as with a full disk.
    QTest::newRow("sin nombre propio") << int(SQLITE_CONSTRAINT) << "constraint failed" << 0
                                       << "la base de datos rechazó la operación (Error 19)";
    // Words of its own name the rule or row that failed: they stay.
    QTest::newRow("regla que falló") << int(SQLITE_CONSTRAINT_NOTNULL) << "NOT NULL constraint failed: Tabla1.Fecha" << 0
                                     << "la base de datos rechazó la operación (Error 1299: NOT NULL constraint failed: "
                                        "Tabla1.Fecha)";
    // The program's own missing-file error already carries Spanish words, so they are kept whole
    // and only the number is appended.
    QTest::newRow("archivo que falta") << int(ErrArchivoNoEncontrado) << "No se pudo encontrar el archivo 'base0.mdb'." << 0
                                       << "No se pudo encontrar el archivo 'base0.mdb'. (Error 3024)";
}

// Builds an ErrorBase from the row and compares the single sentence CausaDeErrorBase produces for
// it.
void PruebaCausasBase::causaPrimero()
{
    QFETCH(int, numero);
    QFETCH(QString, descripcion);
    QFETCH(int, sistema);
    QFETCH(QString, esperado);
    ErrorBase e;
    e.numero = numero;
    e.descripcion = descripcion;
    e.sistema = sistema;
    QCOMPARE(CausaDeErrorBase(e), esperado);
}

void PruebaCausasBase::guardarConBaseDanada_data()
{
    QTest::addColumn<bool>("concurso");
    QTest::newRow("ventana principal") << false;
    QTest::newRow("ventana del concurso") << true;
}

// base0.mdb overwritten by another program while the window is open: the
// store says so in Spanish and the typed call stays.
void PruebaCausasBase::guardarConBaseDanada()
{
    QFETCH(bool, concurso);
    EntornoPrueba e;
    QLineEdit *senal = nullptr;
    std::function<void()> guarda;
    PreparaQSO(concurso, &senal, &guarda);
    // 8192 bytes of 'x' replace base0.mdb with content that is not a database. The messages are
    // cleared afterwards so only those raised by the save count.
    e.escribe(QStringLiteral("base0.mdb"), QByteArray(8192, 'x'));
    e.guion.limpia();
    guarda();
    // Exactly one message must appear, and the part after its first blank line must start with the
    // damaged-database cause. The call box must still hold LU7BBB.
    QCOMPARE(e.guion.textos().size(), 1);
    const QString m = e.guion.ultimo();
    QVERIFY2(m.section(QStringLiteral("\n\n"), 1).startsWith(QStringLiteral("la base de datos está dañada (Error 26)")),
             qPrintable(m));
    QCOMPARE(senal->text(), QStringLiteral("LU7BBB"));
}

// With only the folder read-only, the cause uses the system's words for EACCES (Error 14). With
// base0.mdb read-only as well, the cause is the protected-database sentence (Error 8).
void PruebaCausasBase::guardarEnCarpetaSoloLectura_data()
{
    QTest::addColumn<bool>("concurso");
    QTest::addColumn<bool>("archivoTambien");
    QTest::addColumn<QString>("causa");
    const QString carpeta = CausaDeErrno(EACCES) + QStringLiteral(" (Error 14)");
    const QString archivo = QStringLiteral("la base de datos o su carpeta están protegidas contra escritura (Error 8)");
    QTest::newRow("ventana principal, carpeta") << false << false << carpeta;
    QTest::newRow("ventana principal, carpeta y archivo") << false << true << archivo;
    QTest::newRow("ventana del concurso, carpeta") << true << false << carpeta;
    QTest::newRow("ventana del concurso, carpeta y archivo") << true << true << archivo;
}

// The log up to date, its folder (and base0.mdb too) made read-only
// afterwards: storing says why in Spanish with the error's number, and
// nothing of SQLite's English ("attempt to write a readonly database",
// "unable to open database file"); the typed call stays.
void PruebaCausasBase::guardarEnCarpetaSoloLectura()
{
    QFETCH(bool, concurso);
    QFETCH(bool, archivoTambien);
    QFETCH(QString, causa);
    EntornoPrueba e;
    // VerificaColumnasNuevas must succeed while the folder is still writable; write access is
    // removed only after it.
    QVERIFY(VerificaColumnasNuevas());
    QLineEdit *senal = nullptr;
    std::function<void()> guarda;
    PreparaQSO(concurso, &senal, &guarda);
    if (archivoTambien)
        QVERIFY(QFile::setPermissions(e.ruta(QStringLiteral("base0.mdb")),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    e.guion.limpia();
    // The save runs in a child process whose folder is read-only. The lambda returns the messages
    // shown followed by the call box's text, so two entries mean exactly one message plus the
    // call.
    const ResultadoHijo h = EnHijoConCarpetaSoloLectura(e.carpeta(), [&] {
        guarda();
        return e.guion.textos() << senal->text();
    });
    // terminoBien is false when the child did not finish normally, and espera then carries the
    // explanation.
    QVERIFY2(h.terminoBien, qPrintable(h.espera));
    QVERIFY2(h.textos.size() == 2, qPrintable(h.textos.join(QLatin1Char('\n'))));
    const QString m = h.textos.first();
    // The cause must close the message after its blank line. None of the listed English fragments
    // may appear anywhere in the message, and InglesDelSistemaEn must also find nothing in it.
    QVERIFY2(m.endsWith(QStringLiteral("\n\n") + causa), qPrintable(m));
    for (const char *ingles : {"readonly", "attempt", "unable", "database file"})
        QVERIFY2(!m.contains(QLatin1String(ingles)), qPrintable(m));
    QVERIFY2(InglesDelSistemaEn(m).isEmpty(), qPrintable(m));
    QCOMPARE(h.textos.last(), QStringLiteral("LU7BBB"));
}

QTEST_MAIN(PruebaCausasBase)
#include "test_causas_base.moc"
