/*
 * Qt Test suite that drives the start, clock, lists and close of the main window through a test
 * environment. Each test creates its own EntornoPrueba, writes the files it needs into that folder
 * and calls form1(). Most tests then stop Timer2, so the deferred first load runs only when the
 * test calls Timer2_Timer itself. Answers to questions are queued in e.guion.respuestas before the
 * action that asks. The boxes shown are read back from e.guion.mostrados, and e.terminado records
 * whether the program asked to end. ZonaDelSistema scopes the TZ variable, agregaQsos fills
 * Tabla1, and tomaLaBase has the sqlite3 shell lock the database from outside.
 */
#include "support/entorno.h"
#include "support/ingles.h"
#include "support/proceso_hijo.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/causas.h"
#include "platform/reloj.h"
#include "store/basededatos.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"
#include "store/ptt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <ctime>
#include <unistd.h>
#include <QtTest>

// Each private slot is run by QTest in declaration order; a slot with a _data twin runs once per
// row that the twin adds.
class PruebaArranque : public QObject {
    Q_OBJECT
private slots:
    void arranqueConBaseBloqueadaOfreceReintentar_data();
    void arranqueConBaseBloqueadaOfreceReintentar();
    void esperaLargaListaElLogAlTerminar();
    void primerArranqueCancelarTermina();
    void primerArranqueGuardarEscribeConfiguracion();
    void primerArranqueTomaLaZonaDelSistema_data();
    void primerArranqueTomaLaZonaDelSistema();
    void configuracionExistenteConservaSuDiferencia_data();
    void configuracionExistenteConservaSuDiferencia();
    void cerrarAntesDeLeerConfigNoLaPisa();
    void arranqueConConfiguracionListaElLog();
    void relojMuestraUtc_data();
    void relojMuestraUtc();
    void horaManualDejaLosCamposEditables();
    void listasMasterYDxcc();
    void listasEnterasConOtrosFinesDeLinea();
    void sinMasterNoCargaLaVentanaDeConcursos();
    void cerrarPreguntaYGuarda();
    void salirNoGuardaConfiguracion();
    void cerrarSueltaElPtt();
    void arranqueBajaLasLineasGuardadas();
    void relojIgnoraElHorarioDeVerano();
    void baseFaltanteTerminaConMensaje_data();
    void baseFaltanteTerminaConMensaje();
    void carpetaNuevaDiceComoEmpezarUnLog_data();
    void carpetaNuevaDiceComoEmpezarUnLog();
    void enlaceSinDestinoLoNombraYDiceQueHacer_data();
    void enlaceSinDestinoLoNombraYDiceQueHacer();
    void configuracionDanadaAbreLaConfiguracion_data();
    void configuracionDanadaAbreLaConfiguracion();
    void configuracionDanadaSeCompletaYSigue();
    void nulEnValoresNoEntra();
    void sinSenalPropiaNoSeGuardaQSO();
    void cerrarSinPoderGuardarPregunta();
    void memoriaDeSateliteConValorDos();
    void carpetaSinEscrituraConBaseSinActualizar();
    void cerrarEnCarpetaSinEscrituraUnMensajePorCausa();
};

namespace {
// The 21 lines the program writes.
const QByteArray kConfig = "Estacion=LU1ABC\r\nOperador=LU2XYZ\r\nDiferUTC=-3\r\nLogenUso=Mi Log\r\nGridLoca=GF05TJ\r\n"
                           "UserRnT_=yo@example.org\r\nPassRnT_=clave\r\nNoBorrar=1\r\nPantalla=0\r\nHAMQuser=LU1ABC\r\n"
                           "HAMQpass=\r\nRNTQ_web=\r\nRNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\n"
                           "ArcAudio=cq.wav\r\nPuerto  =\r\nPinPTT  =0\r\nTAntes  =100\r\nTDespues=200\r\n";

// The system's time zone as TZ names it, for the life of the object.
class ZonaDelSistema {
public:
    // Records whether TZ was set and its old value before overwriting it, so the destructor can
    // tell an unset variable from an empty one.
    explicit ZonaDelSistema(const QByteArray &zona) : habia_(qEnvironmentVariableIsSet("TZ")), antes_(qgetenv("TZ"))
    {
        // tzset makes the C library reread TZ; without it, local-time conversions would keep the
        // zone that was read earlier.
        qputenv("TZ", zona);
        tzset();
    }
    // Puts TZ back exactly as it was, unsetting it when it was absent, then calls tzset again so
    // later tests see the original zone.
    ~ZonaDelSistema()
    {
        // Restores the old value, or unsets TZ when it was absent, so an empty TZ is never left
        // where there was none.
        if (habia_)
            qputenv("TZ", antes_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // True when TZ existed at construction, even if it held an empty value.
    bool habia_;
    // The TZ value at construction, meaningful only when habia_ is true.
    QByteArray antes_;
};

// Adds n QSOs to log `log` inside one transaction, one minute apart, starting desdeMinuto minutes
// after 01/01/2024 00:00. A failing QVERIFY here returns from the helper and marks the test
// failed, but the caller carries on.
void agregaQsos(const QString &log, int n, int desdeMinuto = 0)
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.empiezaTransaccion());
    for (int i = 0; i < n; ++i) {
        // Row time is the base time plus (desdeMinuto + i) minutes; with desdeMinuto 0 and i = 24
        // it is 01/01/2024 00:24:00, and the call is LU24AA.
        const QDateTime t = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(qint64(desdeMinuto + i) * 60);
        // Columns are set by index: 1 mode, 2 band, 4 call, 5 date as dd/MM/yyyy, 6 time as
        // hh:mm:ss, 11 log name, 12 frequency; agregaFila must return a positive value.
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"),
                             {{1, QStringLiteral("SSB")},
                              {2, QStringLiteral("40m")},
                              {4, QStringLiteral("LU%1AA").arg(i)},
                              {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                              {6, t.toString(QStringLiteral("hh:mm:ss"))},
                              {11, log},
                              {12, QStringLiteral("7.100")}})
                > 0);
    }
    // Nothing is stored unless the commit succeeds, so a failed row leaves the log as it was.
    QVERIFY(b.confirmaTransaccion());
}
// Another program, the sqlite3 shell, holding `ruta` locked until it is told
// "COMMIT;".
bool tomaLaBase(QProcess &otro, const QString &ruta)
{
    // The shell is looked up on PATH; when it is missing the function returns false and the caller
    // fails with its own message.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return false;
    // The database path is the shell's only argument, so the shell opens that file directly.
    otro.start(shell, {ruta});
    if (!otro.waitForStarted(10000))
        return false;
    // BEGIN EXCLUSIVE takes the write lock, and the SELECT echoes a marker only after the lock is
    // held.
    otro.write("BEGIN EXCLUSIVE;\nSELECT 'tomada';\n");
    QByteArray salida;
    // Output is read until the marker appears or 10 s pass with nothing new, so a shell that never
    // locks ends the loop.
    while (!salida.contains("tomada") && otro.waitForReadyRead(10000))
        salida += otro.readAllStandardOutput();
    return salida.contains("tomada");
}
} // namespace

// Two rows: the operator answers Yes to retry the locked database, or No and the program ends.
void PruebaArranque::arranqueConBaseBloqueadaOfreceReintentar_data()
{
    QTest::addColumn<bool>("reintenta");
    QTest::newRow("intenta de nuevo") << true;
    QTest::newRow("termina") << false;
}

// A start while another program (the sqlite3 shell) holds base0.mdb locked:
// the operator gives up the wait with Esc and is offered to try again; once
// the lock is gone the start goes on and lists the log.
void PruebaArranque::arranqueConBaseBloqueadaOfreceReintentar()
{
    // reintenta picks the answer queued for the retry question.
    QFETCH(bool, reintenta);
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    agregaQsos(QStringLiteral("Mi Log"), 3);
    QProcess otro;
    // The shell must hold the lock before form1() runs, or the start would never meet a locked
    // database.
    QVERIFY2(tomaLaBase(otro, e.ruta(QStringLiteral("base0.mdb"))),
             "the sqlite3 shell (scripts/instala.sh installs it) did not lock base0.mdb");
    // The only queued answer goes to the question that follows Esc: RespSi retries and RespNo ends
    // the program.
    e.guion.respuestas = {reintenta ? RespSi : RespNo};
    // Esc as soon as the wait shows its notice, however long the start took to
    // get there. The other program lets go only once the second try waits in
    // turn (its own notice is up after the question): that try waits for it.
    bool esc = false, soltada = false;
    // Polls the top-level widgets every 10 ms while form1() is still inside its wait, looking for
    // the visible notice named AvisoBaseOcupada.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("AvisoBaseOcupada") && w->isVisible()) {
                // The first notice seen gets Esc, which ends that wait and brings up the retry
                // question.
                if (!esc) {
                    QTest::keyClick(w, Qt::Key_Escape);
                    esc = true;
                } else if (!soltada && !e.guion.mostrados.isEmpty()) {
                    otro.write("COMMIT;\n");
                    soltada = true;
                }
            }
    });
    vigia.start();
    QElapsedTimer reloj;
    reloj.start();
    Form1 *f = form1();
    // Stops the deferred first load so the log is listed only by the explicit Timer2_Timer call in
    // the retry branch.
    f->Timer2->stop();
    QVERIFY(esc);
    // A wait that kept on past Esc would hold the start its whole 30 s.
    QVERIFY2(reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));
    // The first box must be the retry question, with the file name and the consequence of No in
    // its text.
    QVERIFY(e.guion.mostrados.size() >= 1);
    QCOMPARE(e.guion.mostrados.first().texto,
             QStringLiteral("Otro programa está usando la base de datos base0.mdb (el log) y la tiene bloqueada.\n\n"
                            "¿Intenta de nuevo? (No: el programa termina.)"));
    if (!reintenta) {
        // With No, the program ends after a second box that names the file and says another
        // program holds it.
        QVERIFY(e.terminado);
        QVERIFY(e.guion.ultimo().startsWith(QStringLiteral("No se puede abrir la base de datos base0.mdb")));
        QVERIFY(e.guion.ultimo().contains(QStringLiteral("otro programa está usando la base de datos base0.mdb")));
    } else {
        // With Yes, the second try opens the database, so the question is the only box shown.
        QCOMPARE(e.guion.mostrados.size(), 1);
        QVERIFY(!e.terminado);
        f->Timer2_Timer();
        // The three QSOs added before the lock are counted once the retry succeeds.
        QCOMPARE(f->Label6->text(), QStringLiteral("Log: Mi Log, con 3 QSOs"));
    }
    // The lock is released only on the retry path; with No, the second notice never appears and
    // soltada stays false.
    QCOMPARE(soltada, reintenta);
    // Closing stdin ends the shell; an open transaction is dropped when it exits, so
    // waitForFinished can return.
    otro.closeWriteChannel();
    QVERIFY(otro.waitForFinished(10000));
}

// The log's first page is due 900 ms after load; a start that waited longer
// for the database (a lock here, an upgrade on a first start) lists it as
// soon as the wait ends, not 900 ms later.
void PruebaArranque::esperaLargaListaElLogAlTerminar()
{
    // An Esc given to an earlier wait holds until the event loop turns.
    QTest::qWait(1);
    // Writes a full config.ini so the start goes straight to the log after opening the database.
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    agregaQsos(QStringLiteral("Mi Log"), 3);
    QProcess otro;
    QVERIFY2(tomaLaBase(otro, e.ruta(QStringLiteral("base0.mdb"))),
             "the sqlite3 shell (scripts/instala.sh installs it) did not lock base0.mdb");
    // Releases the lock 1.5 s after the start begins, so the start waits at least that long for
    // the database.
    QTimer::singleShot(1500, [&] { otro.write("COMMIT;\n"); });
    Form1::ArranqueAutomatico = true;
    QElapsedTimer reloj;
    reloj.start();
    Form1 *f = form1();
    // A threshold of 1000 ms under the 1500 ms release proves the start really waited for the
    // lock.
    QVERIFY2(reloj.elapsed() >= 1000, qPrintable(QString::number(reloj.elapsed())));
    // The lock was released before any wait notice took Esc, so no question or error box was
    // shown.
    QVERIFY(e.guion.mostrados.isEmpty());
    QVERIFY(f->Timer2->isActive());
    // remainingTime 0 means Timer2 was rearmed to fire at once after the long wait, not a further
    // 900 ms later.
    QCOMPARE(f->Timer2->remainingTime(), 0);
    // QTRY spins the event loop for up to 10 s, letting Timer2 fire and list the log.
    QTRY_COMPARE_WITH_TIMEOUT(f->Label6->text(), QStringLiteral("Log: Mi Log, con 3 QSOs"), 10000);
    // Timer2 fires once and stops, and its interval is left at 900 ms for later starts.
    QVERIFY(!f->Timer2->isActive());
    QCOMPARE(f->Timer2->interval(), 900);
    // The clock keeps its own second.
    QCOMPARE(f->Timer1->interval(), 1000);
    otro.closeWriteChannel();
    QVERIFY(otro.waitForFinished(10000));
}

void PruebaArranque::primerArranqueCancelarTermina()
{
    // No config.ini is written, so this is the first run.
    EntornoPrueba e;
    Form1::ArranqueAutomatico = true;
    Form1 *f = form1();
    // The start writes four numbered step lines to debug.txt, each as " n " followed by CRLF.
    QCOMPARE(e.lee(QStringLiteral("debug.txt")), QByteArray(" 1 \r\n 2 \r\n 3 \r\n 4 \r\n"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Quenarix Vantelo V2.1.27"));
    QCOMPARE(f->Combo1->texto(), QStringLiteral("SSB"));
    // Before any configuration the band defaults to 3 MHz, shown as 80m, in SSB.
    QCOMPARE(f->mhz->texto(), QStringLiteral("3"));
    QCOMPARE(f->Label7->text(), QStringLiteral("80m"));
    QCOMPARE(f->ListView2->columnCount(), 22);
    // The file menu stays disabled until a configuration exists.
    QVERIFY(!f->archivo->isEnabled());
    QVERIFY(f->Timer2->isActive());
    QCOMPARE(f->Timer2->interval(), 900);
    {
        Base b;
        QVERIFY(b.abre());
        // The table in the database has 23 columns while the list view shows 22, so the two counts
        // are checked separately.
        QCOMPARE(b.columnas(QStringLiteral("Tabla1")).size(), 23);
    }
    bool vista = false;
    // AlMostrarse runs the lambda when form2 shows; Command2 is the settings window's cancel
    // button.
    AlMostrarse(form2(), [&] {
        vista = true;
        QCOMPARE(form2()->Puerto->count(), 0);  // lists stay empty at the first run
        form2()->Command2->click();
    });
    // Waits up to 3 s for Timer2 to open the settings window on its own.
    QTRY_VERIFY_WITH_TIMEOUT(vista, 3000);
    QVERIFY(e.terminado);
    // Cancelling the first run writes no config.ini.
    QVERIFY(!e.existe(QStringLiteral("config.ini")));
}

void PruebaArranque::primerArranqueGuardarEscribeConfiguracion()
{
    EntornoPrueba e;
    Form1 *f = form1();
    // Stops Timer2 so the settings window opens only inside the explicit Timer2_Timer call below.
    f->Timer2->stop();
    AlMostrarse(form2(), [] {
        // A callsign is entered before Command1 saves, because the station callsign is required.
        form2()->Text1->setText(QStringLiteral("LU1ABC"));
        form2()->Command1->click();
    });
    // Runs the first load; the settings window opens, is filled and saved inside this call.
    f->Timer2_Timer();
    QVERIFY(!e.terminado);
    QVERIFY(!PrimeraVez);
    QVERIFY(f->archivo->isEnabled());
    QStringList l;
    QVERIFY(LeeLineasAnsi(e.ruta(QStringLiteral("config.ini")), &l));
    QCOMPARE(l.size(), 21);
    QCOMPARE(l.at(3), QStringLiteral("LogenUso=Log inicial"));
    // A new log has no QSOs, so the list view is empty.
    QCOMPARE(f->ListView2->topLevelItemCount(), 0);
}

void PruebaArranque::primerArranqueTomaLaZonaDelSistema_data()
{
    // zona is the TZ value; local is the system clock's local time at 00:19 UTC on 15/12/2026;
    // diferencia is the value expected in Text3 and in DiferUTC.
    QTest::addColumn<QByteArray>("zona");
    QTest::addColumn<QDateTime>("local");  // the system clock's local time at 00:19 UTC
    QTest::addColumn<QString>("diferencia");
    QTest::addColumn<QString>("hora");  // what the clock shows
    const QDate dia(2026, 12, 15);
    // A clock kept on UTC tells nothing of the operator's own offset.
    QTest::newRow("reloj en UTC") << QByteArray("UTC") << QDateTime(dia, QTime(0, 19)) << "-3" << "00:19";
    // Buenos Aires is UTC-3, so 00:19 UTC on the 15th is 21:19 local on the 14th, and the
    // difference read is -3.
    QTest::newRow("Argentina") << QByteArray("America/Argentina/Buenos_Aires") << QDateTime(dia.addDays(-1), QTime(21, 19))
                               << "-3" << "00:19";
    // Tokyo is UTC+9, so 00:19 UTC is 09:19 local, and the difference saved is 9.
    QTest::newRow("Japón") << QByteArray("Asia/Tokyo") << QDateTime(dia, QTime(9, 19)) << "9" << "00:19";
    // What cannot be told keeps the design value; the clock is the system's UTC all the same.
    QTest::newRow("zona que no existe") << QByteArray("Nada/Ninguna") << QDateTime(dia, QTime(0, 19)) << "-3" << "00:19";
    // Kolkata is UTC+5:30, so the local time is 05:49; a half-hour offset is not taken, and -3 is
    // kept.
    QTest::newRow("media hora") << QByteArray("Asia/Kolkata") << QDateTime(dia, QTime(5, 49)) << "-3" << "00:19";
}

// The first config.ini takes the operator's UTC difference from the system's
// time zone where it can; the clock shows the system's UTC in every zone.
void PruebaArranque::primerArranqueTomaLaZonaDelSistema()
{
    QFETCH(QByteArray, zona);
    QFETCH(QDateTime, local);
    QFETCH(QString, diferencia);
    QFETCH(QString, hora);
    // The zone is set before EntornoPrueba and form1() so the start reads it. Being declared
    // first, it is destroyed last, after the environment.
    ZonaDelSistema z(zona);
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    // Fixes the test clock at this local time, interpreted in the zone just set.
    FijaRelojPrueba(local);
    QString vista, reloj;
    AlMostrarse(form2(), [&] {
        // Text3 holds the UTC difference the first run proposes; it is read before saving.
        vista = form2()->Text3->text();
        // One clock tick while the settings window is still open shows the hour the clock displays
        // at that point.
        f->Timer1_Timer();
        reloj = f->Hora->text();
        form2()->Text1->setText(QStringLiteral("LU1ABC"));
        form2()->Command1->click();
    });
    f->Timer2_Timer();
    QCOMPARE(vista, diferencia);
    QCOMPARE(reloj, hora);
    QStringList l;
    QVERIFY(LeeLineasAnsi(e.ruta(QStringLiteral("config.ini")), &l));
    QCOMPARE(l.value(2), QStringLiteral("DiferUTC=") + diferencia);
}

void PruebaArranque::configuracionExistenteConservaSuDiferencia_data()
{
    QTest::addColumn<QByteArray>("zona");
    QTest::newRow("reloj en UTC") << QByteArray("UTC");
    QTest::newRow("Japón") << QByteArray("Asia/Tokyo");
}

// A config.ini already made keeps the difference the operator saved.
void PruebaArranque::configuracionExistenteConservaSuDiferencia()
{
    QFETCH(QByteArray, zona);
    // The system zone differs from the saved -3 in both rows, so any change to the value would
    // show.
    ZonaDelSistema z(zona);
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    Form1 *f = form1();
    f->Timer2->stop();
    // Runs the first load, which reads the existing config.ini into the settings window.
    f->Timer2_Timer();
    QCOMPARE(form2()->Text3->text(), QStringLiteral("-3"));
    // Writing the configuration back must keep the -3 that was read, not the system zone's offset.
    QVERIFY(GuardaConfig());
    QStringList l;
    QVERIFY(LeeLineasAnsi(e.ruta(QStringLiteral("config.ini")), &l));
    QCOMPARE(l.value(2), QStringLiteral("DiferUTC=-3"));
}

void PruebaArranque::cerrarAntesDeLeerConfigNoLaPisa()
{
    EntornoPrueba e;
    // The exact bytes written here are compared with the file after closing.
    e.escribe(QStringLiteral("config.ini"), kConfig);
    Form1 *f = form1();
    // With Timer2 stopped, config.ini is never read before the close.
    f->Timer2->stop();
    // Yes to the exit question ends the program; the unread settings must not overwrite the file.
    e.guion.respuestas = {RespSi};
    f->close();
    QVERIFY(e.terminado);
    // A byte-for-byte comparison: even line ends and padding must be left unchanged.
    QCOMPARE(e.lee(QStringLiteral("config.ini")), kConfig);
}

void PruebaArranque::arranqueConConfiguracionListaElLog()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    // 25 QSOs in the log in use and 3 in another log; only the first 25 may be counted or listed.
    agregaQsos(QStringLiteral("Mi Log"), 25);
    agregaQsos(QStringLiteral("Otro"), 3);
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    QCOMPARE(f->Label2->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(f->Label3->text(), QStringLiteral("LU2XYZ"));
    QCOMPARE(f->Label8->text(), QStringLiteral("GF05TJ"));
    QCOMPARE(f->Frame1->title(), QStringLiteral("Mi Log"));
    // The count is for "Mi Log" only, 25 and not 28.
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: Mi Log, con 25 QSOs"));
    // A page holds 20 rows, so 25 QSOs give 2 pages, and the first page shows rows 1 to 20.
    QCOMPARE(f->ListView2->topLevelItemCount(), 20);
    QCOMPARE(f->ListView2->topLevelItem(0)->text(2), QStringLiteral("LU24AA"));  // newest first
    // Newest first: row 0 is LU24AA at 00:24, and row 19 is LU5AA (24 − 19 = 5).
    QCOMPARE(f->ListView2->topLevelItem(19)->text(2), QStringLiteral("LU5AA"));
    QCOMPARE(f->ListView2->topLevelItem(0)->text(0), QStringLiteral("nombre1"));
    QCOMPARE(f->ListView2->topLevelItem(0)->text(8), QStringLiteral("01/01/2024"));
    // The time column shows hh:mm, dropping the seconds stored as 00:24:00.
    QCOMPARE(f->ListView2->topLevelItem(0)->text(9), QStringLiteral("00:24"));
    QCOMPARE(f->txt_pagina->text(), QStringLiteral("1"));
    QCOMPARE(f->txt_total->text(), QStringLiteral("2"));
    // On page 1 of 2, going back is disabled and going to the last page is enabled.
    QVERIFY(!f->anterior->isEnabled());
    QVERIFY(f->ultima->isEnabled());
    QVERIFY(f->archivo->isEnabled());
    QVERIFY(!f->ListView2->isHidden());
}

void PruebaArranque::relojMuestraUtc_data()
{
    // zona is the TZ value, local the system clock's local time, diferencia the text put in Text3,
    // and fecha/hora what the clock must show.
    QTest::addColumn<QByteArray>("zona");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("diferencia");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    const QByteArray argentina("America/Argentina/Buenos_Aires");
    // Buenos Aires 22:30:41 on 31/12/2024 is 01:30:41 UTC, so the date rolls over to the new year.
    QTest::newRow("fin de año") << argentina << QDateTime(QDate(2024, 12, 31), QTime(22, 30, 41)) << "-3" << "01/01/2025"
                                << "01:30";
    // The operator's difference converts typed times only; the clock is the system's UTC.
    QTest::newRow("sin diferencia") << argentina << QDateTime(QDate(2024, 7, 14), QTime(18, 5)) << "0" << "14/07/2024"
                                    << "21:05";
    QTest::newRow("computadora en UTC") << QByteArray("UTC") << QDateTime(QDate(2024, 3, 1), QTime(1, 0)) << "-3"
                                        << "01/03/2024" << "01:00";
    // Berlin is UTC+1 in March, so 00:30 on 01/03/2024 is 23:30 on 29/02, a day that exists in the
    // leap year 2024.
    QTest::newRow("zona al este") << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 3, 1), QTime(0, 30)) << "-3"
                                  << "29/02/2024" << "23:30";
    // Kolkata 01:00 minus 5:30 is 19:30 on 29/02, and an empty difference changes nothing.
    QTest::newRow("vacia") << QByteArray("Asia/Kolkata") << QDateTime(QDate(2024, 3, 1), QTime(1, 0)) << "" << "29/02/2024"
                           << "19:30";
}

void PruebaArranque::relojMuestraUtc()
{
    QFETCH(QByteArray, zona);
    QFETCH(QDateTime, local);
    QFETCH(QString, diferencia);
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    ZonaDelSistema z(zona);
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    // The operator's difference is set before the tick to show that the clock ignores it.
    form2()->Text3->setText(diferencia);
    // The time is rebuilt from its date and time so that it is taken as local time in the zone set
    // just above.
    FijaRelojPrueba(QDateTime(local.date(), local.time()));
    f->Timer1_Timer();
    // The first clock tick marks the program as ready.
    QVERIFY(ProgramaListo);
    QCOMPARE(f->Fecha->text(), fecha);
    QCOMPARE(f->Hora->text(), hora);
    // In automatic mode the date and time fields are disabled, so the clock cannot be typed over.
    QVERIFY(!f->Fecha->isEnabled());
    QVERIFY(!f->Hora->isEnabled());
}

void PruebaArranque::horaManualDejaLosCamposEditables()
{
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    // Check1 turns on manual time: the typed date and time must survive a clock tick.
    f->Check1->setChecked(true);
    f->Fecha->setText(QStringLiteral("31/12/2024"));
    f->Hora->setText(QStringLiteral("22:30"));
    FijaRelojPrueba(QDateTime(QDate(2025, 5, 5), QTime(10, 0)));
    f->Timer1_Timer();
    // In manual mode both fields stay enabled and keep their text, not the test clock's 05/05/2025
    // 10:00.
    QVERIFY(f->Fecha->isEnabled());
    QVERIFY(f->Hora->isEnabled());
    QCOMPARE(f->Fecha->text(), QStringLiteral("31/12/2024"));
    QCOMPARE(f->Hora->text(), QStringLiteral("22:30"));
}

void PruebaArranque::listasMasterYDxcc()
{
    EntornoPrueba e;
    // The first entry is lowercase with spaces around it, followed by a date line, a blank line
    // and PY2XX.
    QByteArray master = "  lu1aa \r\n#15/03/2024\r\n\r\nPY2XX\r\n";
    // 3000 more calls K0Z to K2999Z; the four header lines plus these give the 3003 entries
    // checked below.
    for (int i = 0; i < 3000; ++i)
        master += "K" + QByteArray::number(i) + "Z\r\n";
    e.escribe(QStringLiteral("master.txt"), master);
    e.escribe(QStringLiteral("dxcc.txt"), "  LU;Argentina  \r\nPY;Brazil\r\n");
    // The lists are read during form1(); stopping Timer2 keeps the deferred first load out of the
    // test.
    form1()->Timer2->stop();
    // Every call is kept: a cut would make MasterCheck silently wrong.
    QCOMPARE(CuentaMaster, 3003L);
    QCOMPARE(ListaMaster.size(), 3003);
    // Entries are trimmed and upper-cased: "  lu1aa " becomes LU1AA.
    QCOMPARE(ListaMaster.at(0), QStringLiteral("LU1AA"));
    // Index 1 holds an empty string rather than a call.
    QCOMPARE(ListaMaster.at(1), QString());
    QCOMPARE(ListaMaster.last(), QStringLiteral("K2999Z"));
    // The date after "#" becomes FechaMaster.
    QCOMPARE(FechaMaster, QDate(2024, 3, 15));
    // With a master list present, the contest window is loaded and its frame shows the count.
    QVERIFY(Form4Cargado());
    QCOMPARE(form4()->Frame2->title(), QStringLiteral("MasterCheck (3003)"));
    // Leading and trailing spaces are trimmed from each dxcc line.
    QCOMPARE(TablaDXCC, (QStringList{"LU;Argentina", "PY;Brazil"}));
}

// master.txt with the LF CR line ends the update describes, a date with a
// time, and a dxcc.txt longer than 23,001 lines: all of it is kept.
void PruebaArranque::listasEnterasConOtrosFinesDeLinea()
{
    EntornoPrueba e;
    // Lines end in LF CR, and the date line carries a time after the date.
    e.escribe(QStringLiteral("master.txt"), "#15/03/2024 18:45\n\rLU1AA\n\rPY2XX\n\r");
    QByteArray dxcc;
    for (int i = 0; i < 27000; ++i)
        dxcc += "P" + QByteArray::number(i) + ";Relleno\r\n";
    // The line after the 27,000 filler lines must still be read and found by call.
    dxcc += "R1255F;Kaliningrado\r\n";
    e.escribe(QStringLiteral("dxcc.txt"), dxcc);
    form1()->Timer2->stop();
    // With LF CR line ends, no stray CR is left on any call, and no empty entries appear.
    QCOMPARE(ListaMaster, (QStringList{"LU1AA", "PY2XX"}));
    QCOMPARE(CuentaMaster, 2L);
    // The time after the date is ignored; only 15/03/2024 is kept.
    QCOMPARE(FechaMaster, QDate(2024, 3, 15));
    // 27,000 filler lines plus the last one give 27,001 entries, none lost.
    QCOMPARE(TablaDXCC.size(), 27001);
    QCOMPARE(PaisDeIndicativo(QStringLiteral("R1255F")), QStringLiteral("Kaliningrado"));
}

void PruebaArranque::sinMasterNoCargaLaVentanaDeConcursos()
{
    EntornoPrueba e;
    form1()->Timer2->stop();
    // Without master.txt the contest window is not loaded, and the count is 0.
    QVERIFY(!Form4Cargado());
    QCOMPARE(CuentaMaster, 0L);
}

void PruebaArranque::cerrarPreguntaYGuarda()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    // No to the first exit question keeps the program running.
    e.guion.respuestas = {RespNo};
    f->close();
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Sale de Quen Arix Vantelo?"));
    // The question uses the question icon, with No as the default button.
    QCOMPARE(e.guion.mostrados.last().icono, Icono::Pregunta);
    QCOMPARE(e.guion.mostrados.last().defecto, int(RespNo));
    QVERIFY(!e.terminado);
    // Check3 is changed while the window is open, before the exit that saves.
    f->Check3->setChecked(true);  // "No Borrar" is kept when the window is closed
    e.guion.respuestas = {RespSi};
    f->close();
    QVERIFY(e.terminado);
    QStringList l;
    QVERIFY(LeeLineasAnsi(e.ruta(QStringLiteral("config.ini")), &l));
    QCOMPARE(l.size(), 21);
    QCOMPARE(l.at(7), QStringLiteral("NoBorrar=1"));
}

void PruebaArranque::salirNoGuardaConfiguracion()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    // Changes a setting that a saving close would write.
    f->Check3->setChecked(true);
    e.guion.respuestas = {RespSi};
    // The salir action ends with Yes but leaves config.ini byte-for-byte as written.
    f->salir->trigger();
    QVERIFY(e.terminado);
    QCOMPARE(e.lee(QStringLiteral("config.ini")), kConfig);
}

void PruebaArranque::baseFaltanteTerminaConMensaje_data()
{
    // falta: no base0.mdb at all; otherwise 4096 bytes of 'x' that are not a database. causa is
    // the text expected after the heading.
    QTest::addColumn<bool>("falta");
    QTest::addColumn<QString>("causa");
    QTest::newRow("falta") << true << QStringLiteral("No se pudo encontrar el archivo");
    QTest::newRow("dañada") << false << QStringLiteral("la base de datos está dañada (Error 26)");
}

// One message in Spanish with the engine's words after it, then the end: no
// timer of the window may run meanwhile and stack its own failure.
void PruebaArranque::baseFaltanteTerminaConMensaje()
{
    QFETCH(bool, falta);
    QFETCH(QString, causa);
    // The environment is built with false; the falta row writes no base0.mdb, and the other row
    // writes it as garbage.
    EntornoPrueba e(false);
    if (!falta)
        e.escribe(QStringLiteral("base0.mdb"), QByteArray(4096, 'x'));
    Form1::ArranqueAutomatico = true;
    Form1 *f = form1();
    // A failed database open ends the program during form1().
    QVERIFY(e.terminado);
    // The three timers must all be stopped, so none adds its own failure after the end.
    for (QTimer *t : {f->Timer1, f->Timer2, f->Timer7})
        QVERIFY(!t->isActive());
    // Waits past Timer2's 900 ms, so a timer that was still armed would show a second box.
    QTest::qWait(1200);
    QCOMPARE(e.guion.mostrados.size(), 1);
    const QString m = e.guion.ultimo();
    // The cause in Spanish first, the engine's number and words after it.
    QVERIFY2(m.startsWith(QStringLiteral("No se puede abrir la base de datos base0.mdb, y el programa no puede seguir.\n\n")
                          + causa),
             qPrintable(m));
    // The message must end a line with "(Error n)", optionally followed by ": " and at least four
    // characters.
    QVERIFY2(m.contains(QRegularExpression(QStringLiteral("\\(Error \\d+(: .{4,})?\\)$"),
                                           QRegularExpression::MultilineOption)),
             qPrintable(m));
    QCOMPARE(e.guion.mostrados.last().icono, Icono::Critico);
    // Ending at the database error writes no config.ini.
    QVERIFY(!e.existe(QStringLiteral("config.ini")));
}

void PruebaArranque::carpetaNuevaDiceComoEmpezarUnLog_data()
{
    // carpeta is the name of the new folder; entregados says whether the folder of delivered files
    // holds base0.mdb.
    QTest::addColumn<QString>("carpeta");
    QTest::addColumn<bool>("entregados");
    QTest::newRow("carpeta nueva") << QStringLiteral("estación 2") << true;
    // A name with an apostrophe, a dash and accents tests the quoting of the cp command that is
    // run below.
    QTest::newRow("nombre con comilla y acentos") << QStringLiteral("L'Hospitalet – Ærø, Año 2025") << true;
    QTest::newRow("sin los archivos entregados") << QStringLiteral("estación 2") << false;
}

// QUENARIX_CARPETA naming a new, empty folder (a second station): the start
// keeps its error and its end, and says where the delivered empty log is
// and how a copy of it there starts a new log. The command, run as written,
// gives a log the next start opens.
void PruebaArranque::carpetaNuevaDiceComoEmpezarUnLog()
{
    QFETCH(QString, carpeta);
    QFETCH(bool, entregados);
    EntornoPrueba e(false);
    // The new folder is made inside the test's folder, so it is removed with it.
    const QString nueva = QDir(e.carpeta()).filePath(carpeta);
    QVERIFY(QDir().mkpath(nueva));
    // Points the program at the empty folder, which has no base0.mdb.
    FijaCarpetaPrograma(nueva);
    QTemporaryDir sinNada;
    // Either the real folder of the delivered database or an empty temporary folder.
    FijaCarpetaEntregados(entregados ? QFileInfo(DatosEntregados(QStringLiteral("base0.mdb"))).absolutePath()
                                     : sinNada.path());
    Form1::ArranqueAutomatico = true;
    form1();
    QVERIFY(e.terminado);
    QCOMPARE(e.guion.mostrados.size(), 1);
    QCOMPARE(e.guion.mostrados.last().icono, Icono::Critico);
    const QString m = e.guion.ultimo();
    const QString ruta = QDir(nueva).filePath(QStringLiteral("base0.mdb"));
    // The heading, then the missing path in quotes with Error 3024, and then the advice.
    QVERIFY2(m.startsWith(QStringLiteral("No se puede abrir la base de datos base0.mdb, y el programa no puede seguir.\n\n"
                                         "No se pudo encontrar el archivo '%1'. (Error 3024)\n\n")
                              .arg(ruta)),
             qPrintable(m));
    QVERIFY2(m.contains(QStringLiteral("Para empezar un log nuevo en ella, copie allí el log vacío que se entrega con el "
                                       "programa")),
             qPrintable(m));
    // An empty result means no English system text got into the message.
    QVERIFY2(InglesDelSistemaEn(m).isEmpty(), qPrintable(m));
    const QStringList lineas = m.split(QLatin1Char('\n'));
    // Only lines beginning with "cp " are commands the operator could paste.
    const QStringList copias = lineas.filter(QRegularExpression(QStringLiteral("^cp ")));
    if (!entregados) {
        // Without the delivered file no command is offered, only a description of where the file
        // should be.
        QVERIFY2(copias.isEmpty(), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("(base0.mdb de la carpeta entregados, junto al programa)")), qPrintable(m));
    } else {
        QCOMPARE(copias.size(), 1);
        QProcess sh;
        // Runs the offered command exactly as written in bash, so its quoting must hold for the
        // name with the apostrophe.
        sh.start(QStringLiteral("bash"), {QStringLiteral("-c"), copias.first()});
        QVERIFY(sh.waitForFinished(10000));
        QVERIFY2(sh.exitCode() == 0, sh.readAllStandardError().constData());
        // After the copy the folder has a log, so there is no warning, and the new columns check
        // passes.
        QVERIFY(AvisoCarpetaSinLog().isEmpty());
        QVERIFY(VerificaColumnasNuevas());
    }
    // Restores both folders so later tests use the environment's own folder.
    FijaCarpetaEntregados(QString());
    FijaCarpetaPrograma(e.carpeta());
}

void PruebaArranque::enlaceSinDestinoLoNombraYDiceQueHacer_data()
{
    // Links from base0.mdb, one after the other; a name starting with "/"
    // stands for the test's own folder of that name. The target's path as
    // the message names it, and what the message must say besides.
    QTest::addColumn<QStringList>("enlaces");
    // destino is the target the message must name; dice lists texts the message must contain.
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QStringList>("dice");
    const QString disco = QStringLiteral("/Disco externo/Radio/Año 2025 – Ñandú/mi log.mdb");
    QTest::newRow("disco sin montar") << QStringList{disco} << disco
                                       << QStringList{QStringLiteral("No existe su carpeta: un disco que no está montado"),
                                                      QStringLiteral("monte el disco que lo tiene"),
                                                      QStringLiteral("corrija el enlace")};
    const QString borrado = QStringLiteral("/Córdoba/log borrado.mdb");
    QTest::newRow("archivo borrado") << QStringList{borrado} << borrado
                                      << QStringList{QStringLiteral("El archivo no existe"),
                                                     QStringLiteral("corrija el enlace")};
    // The first link leads to another link, which points at the unmounted disc; the message names
    // the last target.
    QTest::newRow("dos enlaces hasta el disco") << QStringList{QStringLiteral("/Córdoba/intermedio.mdb"), disco} << disco
                                                << QStringList{QStringLiteral("No existe su carpeta"),
                                                               QStringLiteral("monte el disco")};
    // base0.mdb → vuelta.mdb → base0.mdb: the chain returns to its start.
    QTest::newRow("ciclo") << QStringList{QStringLiteral("/Córdoba/vuelta.mdb"), QStringLiteral("base0.mdb")}
                           << QStringLiteral("/Córdoba/vuelta.mdb")
                           << QStringList{QStringLiteral("forma un ciclo"), QStringLiteral("corrija el enlace")};
    // base0.mdb points at itself, the shortest possible cycle.
    QTest::newRow("a sí mismo") << QStringList{QStringLiteral("base0.mdb")} << QStringLiteral("base0.mdb")
                                << QStringList{QStringLiteral("forma un ciclo")};
}

// base0.mdb a link to the log kept elsewhere that leads nowhere: the start
// names the target the link points to and what to do, and the program ends
// after that one message, as with a missing file.
void PruebaArranque::enlaceSinDestinoLoNombraYDiceQueHacer()
{
    QFETCH(QStringList, enlaces);
    QFETCH(QString, destino);
    QFETCH(QStringList, dice);
    EntornoPrueba e(false);
    QTemporaryDir otra;
    QVERIFY(QDir().mkpath(otra.path() + QStringLiteral("/Córdoba")));
    // Names starting with "/" resolve under the temporary folder; others resolve in the test's
    // folder.
    auto ruta = [&](const QString &n) { return n.startsWith(QLatin1Char('/')) ? otra.path() + n : e.ruta(n); };
    QString desde = e.ruta(QStringLiteral("base0.mdb"));
    for (const QString &n : std::as_const(enlaces)) {
        // symlink(target, link): the link sits at `desde` and points at the next name, and that
        // name becomes the next link's place.
        QCOMPARE(::symlink(QFile::encodeName(ruta(n)).constData(), QFile::encodeName(desde).constData()), 0);
        // Moves on, so the next link is created where this one points.
        desde = ruta(n);
    }
    Form1::ArranqueAutomatico = true;
    Form1 *f = form1();
    QVERIFY(e.terminado);
    // As with a missing file, no timer may remain armed after the end.
    for (QTimer *t : {f->Timer1, f->Timer2, f->Timer7})
        QVERIFY(!t->isActive());
    QCOMPARE(e.guion.mostrados.size(), 1);
    QCOMPARE(e.guion.mostrados.last().icono, Icono::Critico);
    const QString m = e.guion.ultimo();
    QVERIFY2(m.startsWith(QStringLiteral("No se puede abrir la base de datos base0.mdb, y el programa no puede seguir.\n\n")),
             qPrintable(m));
    // The number follows the error it belongs to, the line that says it,
    // not the advice at the end.
    const QStringList lineas = m.split(QLatin1Char('\n'));
    QVERIFY2(lineas.value(2).startsWith(QStringLiteral("No se pudo ")) && lineas.value(2).endsWith(QStringLiteral(". (Error 3024)")),
             qPrintable(m));
    QCOMPARE(m.count(QStringLiteral("Error 3024")), 1);
    QVERIFY2(m.endsWith(QStringLiteral("vuelva a iniciar el programa.")), qPrintable(m));
    // The link and its target whole, quoted, each on a line of its own.
    QVERIFY2(lineas.contains(QStringLiteral("Enlace: '%1'").arg(e.ruta(QStringLiteral("base0.mdb")))), qPrintable(m));
    // The target may be named as "Apunta a:" or, for a chain, on an arrow line indented by four
    // spaces.
    QVERIFY2(lineas.contains(QStringLiteral("Apunta a: '%1'").arg(ruta(destino)))
                 || lineas.contains(QStringLiteral("    \u2192 '%1'").arg(ruta(destino))),
             qPrintable(m));
    for (const QString &d : std::as_const(dice))
        QVERIFY2(m.contains(d), qPrintable(m));
    QVERIFY2(InglesDelSistemaEn(m).isEmpty(), qPrintable(m));
    // Ending at the link error writes no config.ini.
    QVERIFY(!e.existe(QStringLiteral("config.ini")));
}

void PruebaArranque::configuracionDanadaAbreLaConfiguracion_data()
{
    // contenido is written as config.ini; mensaje is the expected box text before the fixed
    // suffix; senal is what Text1 shows when the settings window opens.
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("senal");
    const QString vacio = QStringLiteral("El archivo config.ini está vacío o dañado: no tiene ninguna configuración.");
    const QString sinSenal = QStringLiteral("Al archivo config.ini le falta la señal distintiva de la estación (Estacion=).");
    const QString sinLog = QStringLiteral("Al archivo config.ini le falta el log en uso (LogenUso=).");
    // 600 bytes from (i·37 + 11) mod 256, so the file has no readable settings.
    QByteArray binario;
    for (int i = 0; i < 600; ++i)
        binario += char((i * 37 + 11) % 256);
    QTest::newRow("vacío") << QByteArray() << vacio << "";
    QTest::newRow("binario") << binario << vacio << "";
    // Cut in the middle of the second line: the callsign is read, but the log in use is missing.
    QTest::newRow("cortado") << QByteArray("Estacion=LU1ABC\r\nOperador=LU2") << sinLog << "LU1ABC";
    QTest::newRow("sin Estacion") << QByteArray("Operador=LU2XYZ\r\nLogenUso=Mi Log\r\n") << sinSenal << "";
    QTest::newRow("Estacion vacía") << QByteArray("Estacion=\r\nLogenUso=Mi Log\r\n") << sinSenal << "";
    // Both required settings missing: the two messages are joined with a line break, the callsign
    // one first.
    QTest::newRow("sin ninguna") << QByteArray("DiferUTC=-3\r\n") << sinSenal + QLatin1Char('\n') + sinLog << "";
    // A marker for the test: a folder named config.ini is created instead of a file.
    QTest::newRow("carpeta") << QByteArray("<carpeta>") << QStringLiteral("No se puede leer el archivo config.ini.") << "";
    // Cut after the log in use: the 17 settings after it are lost.
    QTest::newRow("cortado tras LogenUso")
        << kConfig.left(kConfig.indexOf("GridLoca="))
        << QStringLiteral("El archivo config.ini está incompleto o dañado: le faltan 17 de sus 21 líneas (GridLoca=, "
                          "UserRnT_=, PassRnT_=, Pantalla=, NoBorrar=, RNTQ_web=, HAMQuser=, HAMQpass=, RNTQuser=, "
                          "RNTQpass=, eQSLuser=, eQSLpass=, ArcAudio=, Puerto=, PinPTT=, TAntes=, TDespues=).")
        << "LU1ABC";
    // Only the last of the 21 lines is missing, and it is named.
    QTest::newRow("sin la última línea") << kConfig.left(kConfig.indexOf("TDespues="))
                                         << QStringLiteral("El archivo config.ini está incompleto o dañado: le falta una "
                                                           "de sus 21 líneas (TDespues=).")
                                         << "LU1ABC";
}

// Said, then the settings window as at the first run with what could be read
// filled in; Cancelar ends the program and leaves the file as it was.
void PruebaArranque::configuracionDanadaAbreLaConfiguracion()
{
    QFETCH(QByteArray, contenido);
    QFETCH(QString, mensaje);
    QFETCH(QString, senal);
    EntornoPrueba e;
    // The "<carpeta>" marker makes config.ini a directory, so it cannot be read.
    if (contenido == "<carpeta>")
        QVERIFY(QDir(e.carpeta()).mkdir(QStringLiteral("config.ini")));
    else
        e.escribe(QStringLiteral("config.ini"), contenido);
    Form1 *f = form1();
    f->Timer2->stop();
    QString vista = QStringLiteral("(no se mostró)");
    // Records the callsign shown, then cancels; Command2 is the settings window's cancel button.
    AlMostrarse(form2(), [&] {
        vista = form2()->Text1->text();
        form2()->Command2->click();
        // The program would end here; the test only records the end.
        if (e.terminado)
            form2()->hide();
    });
    f->Timer2_Timer();
    // Exactly one box: the cause, a blank line and the request to complete and save.
    QCOMPARE(e.guion.textos(), QStringList{mensaje + QStringLiteral("\n\nComplete la configuración y presione Guardar.")});
    QCOMPARE(vista, senal);
    QVERIFY(e.terminado);
    // The log is not listed after a cancel.
    QCOMPARE(f->ListView2->topLevelItemCount(), 0);
    // A cancel leaves the damaged file unchanged; the folder row has no file to compare.
    if (contenido != "<carpeta>")
        QCOMPARE(e.lee(QStringLiteral("config.ini")), contenido);
}

void PruebaArranque::configuracionDanadaSeCompletaYSigue()
{
    EntornoPrueba e;
    // Estacion= is missing, so the settings window opens; the log in use and the operator are
    // kept.
    e.escribe(QStringLiteral("config.ini"), "Operador=LU2XYZ\r\nLogenUso=Mi Log\r\n");
    agregaQsos(QStringLiteral("Mi Log"), 3);
    Form1 *f = form1();
    f->Timer2->stop();
    AlMostrarse(form2(), [] {
        // The operator read from the damaged file is already filled in.
        QCOMPARE(form2()->Text2->text(), QStringLiteral("LU2XYZ"));
        form2()->Text1->setText(QStringLiteral("LU1ABC"));
        form2()->Command1->click();
    });
    // The window is completed and saved inside this call, and the start goes on to list the log.
    f->Timer2_Timer();
    QVERIFY(!e.terminado);
    QVERIFY(f->archivo->isEnabled());
    QCOMPARE(f->Label2->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(f->Frame1->title(), QStringLiteral("Mi Log"));
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: Mi Log, con 3 QSOs"));
    QStringList l;
    QVERIFY(LeeLineasAnsi(e.ruta(QStringLiteral("config.ini")), &l));
    // The saved file is complete again, all 21 lines, with the typed callsign first.
    QCOMPARE(l.size(), 21);
    QCOMPARE(l.at(0), QStringLiteral("Estacion=LU1ABC"));
    QCOMPARE(l.at(3), QStringLiteral("LogenUso=Mi Log"));
}

void PruebaArranque::nulEnValoresNoEntra()
{
    EntornoPrueba e;
    const QByteArray nul(1, '\0');
    // NUL and 0x01 bytes inside values and a tab before the operator; the rest of the lines come
    // from kConfig.
    e.escribe(QStringLiteral("config.ini"), "Estacion=LU1" + nul + "ABC\x01\r\nOperador=\tLU2XYZ\r\nDiferUTC=-3\r\nLogenUso=Mi"
                                              + nul + " Log\r\n" + kConfig.mid(kConfig.indexOf("GridLoca=")));
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    // These bytes do not count as damage: no box is shown.
    QVERIFY(e.guion.mostrados.isEmpty());
    // "LU1", NUL, "ABC", 0x01 is read as LU1ABC, and "Mi", NUL, " Log" as "Mi Log".
    QCOMPARE(form2()->Text1->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(f->Label2->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(f->Label3->text(), QStringLiteral("LU2XYZ"));
    QCOMPARE(LogEnUso, QStringLiteral("Mi Log"));
}

void PruebaArranque::sinSenalPropiaNoSeGuardaQSO()
{
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer1_Timer();
    // A log in use is set, but the station callsign is cleared.
    LogEnUso = QStringLiteral("Mi Log");
    f->Label2->clear();
    f->Corresponsal->setText(QStringLiteral("LU5ABC"));
    // Without a callsign GuardaQSO refuses and says so once.
    QVERIFY(!f->GuardaQSO());
    QCOMPARE(e.guion.textos(),
             QStringList{QStringLiteral("Falta la señal distintiva de la estación: complétela en Configuración antes de ingresar QSOs.")});
    f->Label2->setText(QStringLiteral("LU1ABC"));
    // Now with a callsign but no log in use, it refuses again with its own message.
    LogEnUso.clear();
    QVERIFY(!f->GuardaQSO());
    QCOMPARE(e.guion.ultimo(), QStringLiteral("No hay un log en uso: abra o cree un log antes de ingresar QSOs."));
    Base b;
    QVERIFY(b.abre());
    Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1"));
    QVERIFY(q.siguiente());
    // Neither refusal stored a row: Tabla1 is still empty.
    QCOMPARE(q.campo(QStringLiteral("n")), QStringLiteral("0"));
}

void PruebaArranque::cerrarSinPoderGuardarPregunta()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    // The file cannot be replaced: a folder stands in its place.
    QVERIFY(QFile::remove(e.ruta(QStringLiteral("config.ini"))));
    QVERIFY(QDir(e.carpeta()).mkdir(QStringLiteral("config.ini")));
    // Yes to exit, then No to exiting anyway: the program stays open.
    e.guion.respuestas = {RespSi, RespNo};
    f->close();
    QVERIFY(!e.terminado);
    // The question itself names the cause: no box of its own before it.
    QCOMPARE(e.guion.mostrados.size(), 2);
    // The second box has the failure, the Spanish cause for EISDIR, and the question whether to
    // exit anyway.
    QCOMPARE(e.guion.mostrados.at(1).texto,
             QStringLiteral("La configuración no se pudo guardar en config.ini.\n") + CausaEnCastellano(EISDIR)
                 + QStringLiteral("\n\n¿Sale igual de Quen Arix Vantelo?"));
    // Yes to both questions ends the program.
    e.guion.respuestas = {RespSi, RespSi};
    f->close();
    QVERIFY(e.terminado);
    // memqSat.cfg is still written even though config.ini could not be.
    QVERIFY(e.existe(QStringLiteral("memqSat.cfg")));
}

void PruebaArranque::memoriaDeSateliteConValorDos()
{
    EntornoPrueba e;
    // The satellite memory file holds 2.
    e.escribe(QStringLiteral("memqSat.cfg"), " 2 \r\n");
    Form1 *f = form1();
    f->Timer2->stop();
    // The value 2 turns Check2 on and shows Frame2.
    QVERIFY(f->Check2->isChecked());
    QVERIFY(!f->Frame2->isHidden());
}

void PruebaArranque::cerrarSueltaElPtt()
{
    EntornoPrueba e;
    // The appended line comes after kConfig's empty "Puerto  =" and sets COM1.
    e.escribe(QStringLiteral("config.ini"), kConfig + "Puerto  =COM1\r\n");
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    PTTActivo(QStringLiteral("DTR"));
    // COM1 is opened as /dev/ttyS0; keying the push-to-talk raises DTR there.
    QVERIFY(Serie().dtr[QStringLiteral("/dev/ttyS0")]);
    e.guion.respuestas = {RespSi};
    f->salir->trigger();
    QVERIFY(e.terminado);
    // Exiting through salir drops DTR before the program ends.
    QVERIFY(!Serie().dtr[QStringLiteral("/dev/ttyS0")]);
}

// The configured push-to-talk port is opened with the settings, which drops
// both lines; the saved keying port waits for the contest window.
void PruebaArranque::arranqueBajaLasLineasGuardadas()
{
    EntornoPrueba e;
    // Push-to-talk port COM3, while varCW.cfg saves COM2 for keying.
    e.escribe(QStringLiteral("config.ini"), kConfig + "Puerto  =COM3\r\n");
    e.escribe(QStringLiteral("varCW.cfg"), "COM2\r\n 1 \r\n");
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    // Lists the line changes for one device as name plus sign, for example "DTR-" when DTR goes
    // low.
    auto cambios = [](const QString &d) {
        QStringList r;
        for (const EventoLinea &ev : Serie().eventos)
            if (ev.dispositivo == d)
                r << ev.que + (ev.valor ? u'+' : u'-');
        return r;
    };
    // The keying port, /dev/ttyS1 for COM2, is not touched at start.
    QCOMPARE(cambios(QStringLiteral("/dev/ttyS1")), QStringList());
    // The push-to-talk port, /dev/ttyS2 for COM3, is opened and then has DTR and RTS lowered, in
    // that order.
    QCOMPARE(cambios(QStringLiteral("/dev/ttyS2")).mid(0, 3), (QStringList{"abre+", "DTR-", "RTS-"}));
    QVERIFY(!Serie().dtr.value(QStringLiteral("/dev/ttyS2")) && !Serie().rts.value(QStringLiteral("/dev/ttyS2")));
    // Reading the settings again does not open the push-to-talk port again.
    Serie().limpia();
    LeeConfig();
    QVERIFY(Serie().eventos.isEmpty());
}

void PruebaArranque::relojIgnoraElHorarioDeVerano()
{
    // A time zone with daylight saving: the clock follows the system's UTC
    // across the change, whatever the operator's difference says.
    qputenv("TZ", "Europe/Madrid");
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    // A difference of 2 in Text3 does not move the clock.
    form2()->Text3->setText(QStringLiteral("2"));
    // Madrid local time 04:30 CEST is UTC+2, so the clock shows 02:30 on the same day.
    FijaRelojPrueba(QDateTime(QDate(2024, 3, 31), QTime(4, 30)));  // two hours after the change
    f->Timer1_Timer();
    QCOMPARE(f->Fecha->text(), QStringLiteral("31/03/2024"));
    QCOMPARE(f->Hora->text(), QStringLiteral("02:30"));
    qunsetenv("TZ");
}

// The delivered database lacks the newer columns; in a folder the program
// cannot write they cannot be added. The start says so once, naming the
// folder, instead of a missing column at every store.
void PruebaArranque::carpetaSinEscrituraConBaseSinActualizar()
{
    // config.ini is written while the folder can still be written.
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    // Installed by another user: everyone may read the database, nobody else write it.
    QVERIFY(QFile::setPermissions(e.ruta(QStringLiteral("base0.mdb")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther));
    // The returned texts and terminoBien come back in r; the lambda stops Timer2 and collects the
    // boxes shown.
    const ResultadoHijo r = EnHijoConCarpetaSoloLectura(e.carpeta(), [&] {
        form1()->Timer2->stop();
        return e.guion.textos();
    });
    QVERIFY(r.terminoBien);
    // One box: the database could not be updated, naming the folder and the Spanish cause for
    // EACCES.
    QCOMPARE(r.textos.size(), 1);
    QVERIFY2(r.textos.first().startsWith(
                 QStringLiteral("La base de datos base0.mdb no se pudo actualizar, y no se podrán guardar QSOs.")),
             qPrintable(r.textos.first()));
    QVERIFY2(r.textos.first().contains(QStringLiteral("No se puede escribir en la carpeta del programa")),
             qPrintable(r.textos.first()));
    QVERIFY2(r.textos.first().contains(CausaEnCastellano(EACCES)), qPrintable(r.textos.first()));
    // No English system text may appear in that message.
    QVERIFY2(InglesDelSistemaEn(r.textos.first()).isEmpty(), qPrintable(r.textos.first()));
}

// Closing in a folder that cannot be written: the question about config.ini
// names the cause, and the four memory files that fail for it add no box.
void PruebaArranque::cerrarEnCarpetaSinEscrituraUnMensajePorCausa()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    Form1 *f = form1();
    f->Timer2->stop();
    // The configuration is read while the folder is writable, before it is made read-only.
    f->Timer2_Timer();
    // Clears the recorded boxes, so only those from the close are compared.
    e.guion.limpia();
    const ResultadoHijo r = EnHijoConCarpetaSoloLectura(e.carpeta(), [&] {
        // Yes to exit, then Yes to exiting anyway.
        e.guion.respuestas = {RespSi, RespSi};
        f->close();
        return e.guion.textos();
    });
    QVERIFY(r.terminoBien);
    // Exactly two boxes in order; the memory files that fail for the same cause add none.
    QCOMPARE(r.textos,
             (QStringList{QStringLiteral("Sale de Quen Arix Vantelo?"),
                          QStringLiteral("La configuración no se pudo guardar en config.ini.\n") + CausaEnCastellano(EACCES)
                              + QStringLiteral("\n\n¿Sale igual de Quen Arix Vantelo?")}));
    QVERIFY2(InglesDelSistemaEn(r.textos.last()).isEmpty(), qPrintable(r.textos.last()));
    // The failed save leaves config.ini as it was.
    QCOMPARE(e.lee(QStringLiteral("config.ini")), kConfig);
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because
// PruebaArranque is a Q_OBJECT declared in a .cpp file.
QTEST_MAIN(PruebaArranque)
#include "test_arranque.moc"
