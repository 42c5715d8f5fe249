// The ADIF backup of all logs: the window that lists them, the file it writes
// and what the operator is asked and told.
#include "support/entorno.h"
#include "support/proceso_hijo.h"
#include "store/base_actualizada.h"

#include "exchange/form15.h"
#include "lectores_adif.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/causas.h"
#include "platform/dialogos.h"
#include "platform/reloj.h"
#include "platform/visor_texto.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QtTest>

#include <cerrno>

namespace {
using Fila = QMap<QString, QString>;

void Agrega(Base &b, const Fila &f) { QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {}, f) > 0); }

Fila Qso(const QString &log, const QString &call, const QString &modo, const QString &banda, const QString &frec,
         const QString &fecha, const QString &hora, const QString &rse, const QString &rsr, const QString &rnt)
{
    return {{"Nombre Log", log}, {"MyCall", "LU1ABC"}, {"Estacion", call}, {"Modo", modo}, {"Banda", banda},
            {"Frecuencia", frec}, {"Fecha", fecha}, {"Hora", hora}, {"RSE", rse}, {"RSR", rsr}, {"RnT", rnt}};
}

// Two logs with their header rows, upload states 0, 1, 2 and empty, an accented
// remark and log name, a satellite QSO, a QSO without own call, and a log that
// holds only its header.
void LlenaDosLogs()
{
    Base b;
    QVERIFY(b.abre());
    Agrega(b, {{"Nombre Log", "Base 1"}});
    Fila q = Qso("Base 1", "LU2XYZ", "SSB", "40m", "7.100", "24/07/2024", "14:05:00", "59", "57", "0");
    q["Obs"] = QStringLiteral("Saludos de Córdoba");
    q["Operador"] = "LU1ABC";
    q["MiGrid"] = "FF78";
    q["SuGrid"] = "GF05";
    q["Argento"] = QStringLiteral("Córdoba");
    Agrega(b, q);
    Agrega(b, Qso("Base 1", "LU3DEF", "CW", "20m", "14.025", "25/07/2024", "09:07:00", "599", "579", "1"));
    Agrega(b, {{"Nombre Log", QStringLiteral("Año 2025")}});
    q = Qso(QStringLiteral("Año 2025"), "LU4GHI", "FM", "2m", "145.850", "01/01/2025", "00:30:00", "59", "59", "2");
    q["Nombre_Sat"] = " SO-50 ";
    q["SOTA"] = " LU/BA-001 ";
    Agrega(b, q);
    q = Qso(QStringLiteral("Año 2025"), "LU5JKL", "Echo", "70cm", "438.500", "02/01/2025", "23:59:00", "59", "59", "");
    q["MyCall"] = "";
    Agrega(b, q);
    Agrega(b, {{"Nombre Log", QStringLiteral("Vacío")}});
}

void LlenaMuchos(int n)
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.empiezaTransaccion());
    for (int i = 0; i < n; ++i)
        b.agregaFila(QStringLiteral("Tabla1"), {},
                     Qso(i % 2 ? "Uno" : "Dos", "LU2XYZ", "SSB", "40m", "7.100", "24/07/2024", "14:05:00", "59", "59", "1"));
    QVERIFY(b.confirmaTransaccion());
}

QByteArray Golden(const char *nombre)
{
    // From the tests' root, which Qt passes to every test: under Ninja __FILE__
    // is relative and the lookup beside the source finds nothing.
    QFile f(QFINDTESTDATA(QStringLiteral("exchange/golden/") + QLatin1String(nombre)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Activa(QWidget *w)
{
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &e);
}

const QString kAviso = QStringLiteral("El ADIF tiene mas de 10.000 QSOs!\nNo podrá ser importado a Quenarix Vantelo, si para\n"
                                      "algún otro logger. Haga BackUp de la base.");
} // namespace

class PruebaBackup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void archivoDeTodosLosLogs();
    void archivoLoLeenDosLectores();
    void ventanaListaCadaLogConSuCuenta();
    void avisoPorEncimaDeDiezMil_data();
    void avisoPorEncimaDeDiezMil();
    void elAvisoNoSeRepiteAlVolverDeSiMismo();
    void hacerADIFEscribeYAvisa();
    void barraNoRetrocedeAlPasarAUtf8();
    void enterEnHacerADIFConFoco();
    void verElArchivoEnElEditorOEnLaVentana();
    void sobregrabarNoDejaElArchivo();
    void dialogoCanceladoNoEscribe();
    void falloNoDiceGuardado();
    void discoLlenoDiceLaCausa();
    void ordenPorColumna();
    void clicEnLaCabeceraOrdena();
    void ordenDeLogSinMayusculas();
    void respaldoSinQSOsNoQuedaOcupado();
    void menuDelPrograma();

private:
    std::unique_ptr<EntornoPrueba> e;
    QStringList vistos;
};

void PruebaBackup::init()
{
    e = std::make_unique<EntornoPrueba>();
    PreparaBaseActualizada(*e);
    VersionPrograma = QStringLiteral("2.1.27");
    FijaRelojPrueba(QDateTime(QDate(2025, 1, 3), QTime(10, 11, 12)));
    vistos.clear();
    FijaAbridorEditor([this](const QString &r) {
        vistos << r;
        return true;
    });
}

void PruebaBackup::cleanup()
{
    FijaAbridorEditor({});
    e.reset();
}

void PruebaBackup::archivoDeTodosLosLogs()
{
    LlenaDosLogs();
    const QString ruta = e->ruta(QStringLiteral("todo.adi"));
    QString error;
    long long n = -1;
    QList<long long> avances;
    QVERIFY2(EscribeRespaldoADIF(ruta, [&](long long k) { avances << k; }, &error, &n), qPrintable(error));
    QCOMPARE(n, 4LL);
    QCOMPARE(avances.last(), 4LL);
    QCOMPARE(e->lee(QStringLiteral("todo.adi")), Golden("respaldo_dos_logs.adi"));
}

void PruebaBackup::archivoLoLeenDosLectores()
{
    LlenaDosLogs();
    QString error;
    QVERIFY(EscribeRespaldoADIF(e->ruta(QStringLiteral("todo.adi")), {}, &error));
    const QByteArray bytes = e->lee(QStringLiteral("todo.adi"));
    const LecturaADIF estricta = LeeADIFEstricto(bytes);
    QVERIFY2(estricta.problemas.isEmpty(), qPrintable(estricta.problemas.join(QLatin1Char('\n'))));
    const LecturaADIF tolerante = LeeADIFTolerante(bytes);
    QCOMPARE(tolerante.registros, estricta.registros);
    // The file ends with its last record: no "<EOF>" for a reader to stop at.
    QVERIFY(!tolerante.terminaEnEOF);
    QVERIFY(bytes.endsWith("<EOR>\r\n"));
    QCOMPARE(estricta.registros.size(), 4);
    // The accented remark and log name come back whole, in Windows-1252.
    QCOMPARE(ValorDe(estricta.registros.at(0), "COMMENT"), QString::fromLatin1("Saludos de C\xF3rdoba"));
    QCOMPARE(ValorDe(estricta.registros.at(2), "LOG_NAME"), QString::fromLatin1("A\xF1o 2025"));
    QCOMPARE(ValorDe(estricta.registros.at(0), "QSL_RCVD"), QStringLiteral("N"));
    QVERIFY(!Tiene(estricta.registros.at(1), "QSL_RCVD"));
    QCOMPARE(ValorDe(estricta.registros.at(2), "QSL_RCVD"), QStringLiteral("Y"));
    // A QSO without own call is a QSO all the same.
    QCOMPARE(ValorDe(estricta.registros.at(3), "CALL"), QStringLiteral("LU5JKL"));
    QCOMPARE(ValorDe(estricta.registros.at(3), "STATION_CALLSIGN"), QString());
}

void PruebaBackup::ventanaListaCadaLogConSuCuenta()
{
    LlenaDosLogs();
    CuentaFilas = 7;
    Form15 *f = form15();
    f->Prepara();
    QVERIFY(f->isVisible());
    QVERIFY(!f->isModal());
    QCOMPARE(f->windowTitle(), QStringLiteral("Back Up ..."));
    QCOMPARE(f->ListView1->headerItem()->text(0), QStringLiteral("Log"));
    QCOMPARE(f->ListView1->headerItem()->text(1), QStringLiteral("QSOs"));
    QStringList filas;
    for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
        filas << f->ListView1->topLevelItem(i)->text(0) + "=" + f->ListView1->topLevelItem(i)->text(1);
    QCOMPARE(filas, (QStringList{QStringLiteral("Año 2025=2"), "Base 1=2", QStringLiteral("Vacío=0")}));
    QCOMPARE(f->List1->count(), 3);
    QCOMPARE(f->Label1->text(), QStringLiteral("3"));
    QCOMPARE(f->Label2->text(), QStringLiteral("4"));
    QCOMPARE(f->Label4->text(), QStringLiteral("Logs:"));
    QCOMPARE(f->Label3->text(), QStringLiteral("QSOs:"));
    QVERIFY(f->Command1->isEnabled());
    QCOMPARE(CuentaFilas, 0);
    QVERIFY(e->guion.mostrados.isEmpty());
}

void PruebaBackup::avisoPorEncimaDeDiezMil_data()
{
    QTest::addColumn<int>("qsos");
    QTest::addColumn<int>("avisos");
    QTest::newRow("10000") << 10000 << 0;
    QTest::newRow("10001") << 10001 << 2;
}

void PruebaBackup::avisoPorEncimaDeDiezMil()
{
    QFETCH(int, qsos);
    QFETCH(int, avisos);
    LlenaMuchos(qsos);
    Form15 *f = form15();
    f->Prepara();
    QCOMPARE(f->Label2->text(), QString::number(qsos));
    e->guion.limpia();
    Activa(f);
    Activa(f);
    QCOMPARE(e->guion.mostrados.size(), avisos);
    for (const PeticionMensaje &p : e->guion.mostrados) {
        QCOMPARE(p.texto, kAviso);
        QCOMPARE(p.icono, Icono::Exclamacion);
    }
    // The backup itself still works.
    e->guion.limpia();
    FijaContestadorDialogos([this](bool, const QString &, const QString &) { return e->ruta("grande.adi"); });
    f->Command1_Click();
    QCOMPARE(e->guion.ultimo(), e->ruta("grande.adi") + QStringLiteral("\nGuardado!\n\nDesea verlo?"));
    const LecturaADIF grande = LeeADIFEstricto(e->lee("grande.adi"));
    QVERIFY2(grande.problemas.isEmpty(), qPrintable(grande.problemas.mid(0, 5).join(QLatin1Char('\n'))));
    QCOMPARE(grande.registros.size(), qsos);
}

void PruebaBackup::elAvisoNoSeRepiteAlVolverDeSiMismo()
{
    LlenaMuchos(10001);
    Form15 *f = form15();
    f->Prepara();
    e->guion.limpia();
    // The warning box takes the focus from the window and gives it back: that
    // return is no new activation.
    FijaContestador([this, f](const PeticionMensaje &p, QString *) {
        e->guion.mostrados << p;
        QEvent fuera(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(f, &fuera);
        return int(RespOk);
    });
    Activa(f);
    Activa(f);
    QCOMPARE(e->guion.mostrados.size(), 1);
    Activa(f);
    QCOMPARE(e->guion.mostrados.size(), 2);
}

void PruebaBackup::hacerADIFEscribeYAvisa()
{
    LlenaDosLogs();
    Form15 *f = form15();
    f->Prepara();
    QStringList titulos;
    FijaContestadorDialogos([&](bool guardar, const QString &titulo, const QString &filtro) {
        titulos << QString::number(guardar) + "|" + titulo + "|" + filtro;
        return e->ruta("copia");
    });
    e->guion.respuestas = {RespNo};
    f->Command1_Click();
    QCOMPARE(titulos, QStringList{QStringLiteral("1|Exportar a ADIF ...|ADIF (*.adi)|*.adi")});
    // The name is used as given: no extension is added.
    QCOMPARE(e->lee("copia"), Golden("respaldo_dos_logs.adi"));
    QVERIFY(!f->isVisible());
    QVERIFY(!f->Command1->isEnabled());
    QCOMPARE(f->ProgressBar1->value(), 4);
    QCOMPARE(e->guion.mostrados.size(), 1);
    const PeticionMensaje &p = e->guion.mostrados.first();
    QCOMPARE(p.texto, e->ruta("copia") + QStringLiteral("\nGuardado!\n\nDesea verlo?"));
    QCOMPARE(p.botones, Botones::SiNo);
    QCOMPARE(p.defecto, int(RespNo));
    QCOMPARE(p.icono, Icono::Exclamacion);
    QVERIFY(vistos.isEmpty());
    // Only the menu's next preparation switches the button on again.
    f->Prepara();
    QVERIFY(f->Command1->isEnabled());
}

// Windows-1252 QSOs first and one the code page cannot hold last: the file is
// written again in UTF-8, and the bar goes on from where it was.
void PruebaBackup::barraNoRetrocedeAlPasarAUtf8()
{
    LlenaMuchos(1200);
    {
        Base b;
        QVERIFY(b.abre());
        Fila q = Qso("Uno", "LU9ZZZ", "SSB", "40m", "7.100", "25/07/2024", "15:00:00", "59", "59", "1");
        q["Obs"] = QStringLiteral("Saludos desde Ushuaia 📻");
        Agrega(b, q);
    }
    Form15 *f = form15();
    f->Prepara();
    QList<int> valores;
    connect(f->ProgressBar1, &QProgressBar::valueChanged, f, [&valores](int v) { valores << v; });
    FijaContestadorDialogos([this](bool, const QString &, const QString &) { return e->ruta("utf8.adi"); });
    e->guion.respuestas = {RespNo};
    f->Command1_Click();
    QCOMPARE(valores, (QList<int>{500, 1000, 1201}));
    const QByteArray bytes = e->lee("utf8.adi");
    QVERIFY(bytes.contains(QStringLiteral("<COMMENT:26>Saludos desde Ushuaia 📻").toUtf8()));
    QCOMPARE(LeeADIFEstricto(bytes).registros.size(), 1201);
}

// The operator tabs to "Hacer ADIF" and presses Enter: the backup is written,
// as with a click or Space.
void PruebaBackup::enterEnHacerADIFConFoco()
{
    LlenaDosLogs();
    Form15 *f = form15();
    f->Prepara();
    QVERIFY(f->isVisible());
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    FijaContestadorDialogos([&](bool, const QString &, const QString &) { return e->ruta("copia"); });
    e->guion.respuestas = {RespNo};
    for (int i = 0; i < 10 && QApplication::focusWidget() != f->Command1; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Command1));
    QTest::keyClick(f->Command1, Qt::Key_Return);
    QTRY_COMPARE(e->lee("copia"), Golden("respaldo_dos_logs.adi"));
    QCOMPARE(e->guion.textos(), QStringList{e->ruta("copia") + QStringLiteral("\nGuardado!\n\nDesea verlo?")});
}

void PruebaBackup::verElArchivoEnElEditorOEnLaVentana()
{
    LlenaDosLogs();
    Form15 *f = form15();
    f->Prepara();
    FijaContestadorDialogos([this](bool, const QString &, const QString &) { return e->ruta("a.adi"); });
    e->guion.respuestas = {RespSi};
    f->Command1_Click();
    QCOMPARE(vistos, QStringList{e->ruta("a.adi")});

    // No editor opens: the file is shown read-only inside the program.
    FijaAbridorEditor([](const QString &) { return false; });
    f->Prepara();
    e->guion.respuestas = {RespSi, RespSi};
    f->Command1_Click();
    QDialog *visor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("VisorTexto") && w->isVisible())
            visor = qobject_cast<QDialog *>(w);
    QVERIFY(visor);
    auto *texto = visor->findChild<QPlainTextEdit *>(QStringLiteral("Texto"));
    QVERIFY(texto->isReadOnly());
    QVERIFY(texto->toPlainText().contains(QStringLiteral("<COMMENT:18>Saludos de Córdoba")));
    QVERIFY(texto->toPlainText().contains(QStringLiteral("<LOG_NAME:8>Año 2025<EOR>")));
    visor->close();
}

void PruebaBackup::sobregrabarNoDejaElArchivo()
{
    LlenaDosLogs();
    e->escribe("viejo.adi", "contenido anterior");
    Form15 *f = form15();
    f->Prepara();
    FijaContestadorDialogos([this](bool, const QString &, const QString &) { return e->ruta("viejo.adi"); });
    e->guion.respuestas = {RespNo};
    f->Command1_Click();
    QCOMPARE(e->lee("viejo.adi"), QByteArray("contenido anterior"));
    QCOMPARE(e->guion.mostrados.size(), 1);
    const PeticionMensaje &p = e->guion.mostrados.first();
    QCOMPARE(p.texto, QStringLiteral("El archivo \n") + e->ruta("viejo.adi") + QStringLiteral("\nya existe!\n\nsobregraba?"));
    QCOMPARE(p.botones, Botones::SiNo);
    QCOMPARE(p.defecto, int(RespNo));
    QVERIFY(f->Command1->isEnabled());
    QVERIFY(f->isVisible());

    e->guion.respuestas = {RespSi, RespNo};
    f->Command1_Click();
    QCOMPARE(e->lee("viejo.adi"), Golden("respaldo_dos_logs.adi"));
}

void PruebaBackup::dialogoCanceladoNoEscribe()
{
    LlenaDosLogs();
    Form15 *f = form15();
    f->Prepara();
    const QStringList antes = QDir(e->carpeta()).entryList(QDir::Files);
    f->Command1_Click();  // the fixture's dialog answers with no name
    QCOMPARE(QDir(e->carpeta()).entryList(QDir::Files), antes);
    QVERIFY(e->guion.mostrados.isEmpty());
    QVERIFY(f->Command1->isEnabled());
    QVERIFY(f->isVisible());
}

void PruebaBackup::falloNoDiceGuardado()
{
    LlenaDosLogs();
    Form15 *f = form15();
    f->Prepara();
    const QString ruta = e->ruta("no/existe/todo.adi");
    FijaContestadorDialogos([&](bool, const QString &, const QString &) { return ruta; });
    f->Command1_Click();
    QCOMPARE(e->guion.mostrados.size(), 1);
    QVERIFY(e->guion.ultimo().startsWith(QStringLiteral("No se pudo guardar el archivo\n") + ruta));
    QVERIFY(!e->guion.ultimo().contains(QStringLiteral("Guardado!")));
    // The cause in Spanish, without the system's own (English) words.
    QVERIFY2(e->guion.ultimo().endsWith(QStringLiteral("\n\nno existe el archivo o la carpeta")),
             qPrintable(e->guion.ultimo()));
    QCOMPARE(e->guion.mostrados.first().icono, Icono::Critico);
    QVERIFY(f->isVisible());
    QVERIFY(f->Command1->isEnabled());

    // A database that cannot be read: no file, no "Guardado!".
    QFile::remove(e->ruta("base0.mdb"));
    e->guion.limpia();
    FijaContestadorDialogos([this](bool, const QString &, const QString &) { return e->ruta("b.adi"); });
    f->Command1_Click();
    QVERIFY(!e->existe("b.adi"));
    QCOMPARE(e->guion.mostrados.size(), 1);
    QVERIFY(!e->guion.ultimo().contains(QStringLiteral("Guardado!")));
}

// The disk fills while the backup is written: the operator reads the cause,
// and the file that was there stays whole.
void PruebaBackup::discoLlenoDiceLaCausa()
{
    LlenaDosLogs();
    Form15 *f = form15();
    f->Prepara();
    e->escribe("todo.adi", "anterior");
    FijaContestadorDialogos([this](bool, const QString &, const QString &) { return e->ruta("todo.adi"); });
    e->guion.limpia();
    e->guion.respuestas = {RespSi};  // it is overwritten
    const ResultadoHijo r = EnHijoConLimiteDeArchivo(100, [&] {
        f->Command1_Click();
        return e->guion.textos();
    });
    QVERIFY(r.terminoBien);
    QCOMPARE(r.textos.size(), 2);
    QCOMPARE(r.textos.at(1), QStringLiteral("No se pudo guardar el archivo\n") + e->ruta("todo.adi")
                                 + QStringLiteral("\n\n") + CausaEnCastellano(EFBIG));
    QCOMPARE(e->lee("todo.adi"), QByteArray("anterior"));
}

void PruebaBackup::ordenPorColumna()
{
    LlenaDosLogs();
    Base b;
    QVERIFY(b.abre());
    for (int i = 0; i < 10; ++i)
        Agrega(b, Qso("Diez", "LU2XYZ", "SSB", "40m", "7.100", "24/07/2024", "14:05:00", "59", "59", "1"));
    b.cierra();
    Form15 *f = form15();
    f->Prepara();
    auto columna = [f](int c) {
        QStringList r;
        for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
            r << f->ListView1->topLevelItem(i)->text(c);
        return r;
    };
    f->ListView1_ColumnClick(0);
    QCOMPARE(columna(0), (QStringList{QStringLiteral("Año 2025"), "Base 1", "Diez", QStringLiteral("Vacío")}));
    f->ListView1_ColumnClick(0);
    QCOMPARE(columna(0), (QStringList{QStringLiteral("Vacío"), "Diez", "Base 1", QStringLiteral("Año 2025")}));
    // QSOs by number, not as text ("10" after "2").
    f->ListView1_ColumnClick(1);
    QCOMPARE(columna(1), (QStringList{"0", "2", "2", "10"}));
}

// The "Log" column sorts as the window's first order does: capitals and
// small letters alike, over accented letters too.
void PruebaBackup::ordenDeLogSinMayusculas()
{
    Base b;
    QVERIFY(b.abre());
    for (const char *log : {"Zeta", "alfa", "Ñandú", "ñu", "Bravo", "árbol", "Árbol grande", "BRAVO 2"})
        Agrega(b, Qso(QString::fromUtf8(log), "LU2XYZ", "SSB", "40m", "7.100", "24/07/2024", "14:05:00", "59", "59", "1"));
    b.cierra();
    Form15 *f = form15();
    f->Prepara();
    auto columna = [f] {
        QStringList r;
        for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
            r << f->ListView1->topLevelItem(i)->text(0);
        return r;
    };
    const QStringList primerOrden = columna();
    QCOMPARE(primerOrden, (QStringList{"alfa", "Bravo", "BRAVO 2", "Zeta", QStringLiteral("árbol"),
                                       QStringLiteral("Árbol grande"), QStringLiteral("Ñandú"), QStringLiteral("ñu")}));
    f->ListView1_ColumnClick(0);
    QCOMPARE(columna(), primerOrden);
    f->ListView1_ColumnClick(0);
    QStringList alReves = primerOrden;
    std::reverse(alReves.begin(), alReves.end());
    QCOMPARE(columna(), alReves);
}

// The operator sorts with the mouse: the header must take the click.
void PruebaBackup::clicEnLaCabeceraOrdena()
{
    LlenaDosLogs();
    Form15 *f = form15();
    f->Prepara();
    QHeaderView *h = f->ListView1->header();
    QVERIFY(h->sectionsClickable());
    auto columna = [f] {
        QStringList r;
        for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
            r << f->ListView1->topLevelItem(i)->text(0);
        return r;
    };
    const QPoint log(h->sectionViewportPosition(0) + 10, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, log);
    QCOMPARE(columna(), (QStringList{QStringLiteral("Año 2025"), "Base 1", QStringLiteral("Vacío")}));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, log);
    QCOMPARE(columna(), (QStringList{QStringLiteral("Vacío"), "Base 1", QStringLiteral("Año 2025")}));
}

// A backup of no QSO at all ends with a still bar, not a busy one.
void PruebaBackup::respaldoSinQSOsNoQuedaOcupado()
{
    Form15 *f = form15();
    f->Prepara();
    QCOMPARE(f->Label2->text(), QStringLiteral("0"));
    FijaContestadorDialogos([this](bool, const QString &, const QString &) { return e->ruta("nada.adi"); });
    e->guion.respuestas = {RespNo};
    f->Command1_Click();
    QVERIFY(f->ProgressBar1->maximum() > f->ProgressBar1->minimum());
    const LecturaADIF l = LeeADIFEstricto(e->lee("nada.adi"));
    QVERIFY2(l.problemas.isEmpty(), qPrintable(l.problemas.join(QLatin1Char('\n'))));
    QVERIFY(l.registros.isEmpty());
}

void PruebaBackup::menuDelPrograma()
{
    LlenaDosLogs();
    Form1 *m = form1();
    for (QTimer *t : {m->Timer1, m->Timer2, m->Timer7})
        t->stop();
    m->HabilitaMenuArchivo(QStringLiteral("1"));
    QCOMPARE(m->badif->text(), QStringLiteral("ADIF"));
    QCOMPARE(m->badif->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    m->badif->trigger();
    QVERIFY(form15()->isVisible());
    QCOMPARE(form15()->Label2->text(), QStringLiteral("4"));
}

QTEST_MAIN(PruebaBackup)
#include "test_backup.moc"
