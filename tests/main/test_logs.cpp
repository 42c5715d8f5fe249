/*
 * Drives the main window's log commands (open the chooser, create a log, delete a log) and checks
 * what each leaves in the Tabla1 rows, the global log in use, the window's labels and list, and
 * the LogenUso line of config.ini. Each test builds an EntornoPrueba first, seeds rows with
 * agrega, and points the window at a log with Ventana::usa or VentanaPrincipal. The dialogs are
 * then answered from the environment's script (guion), or, in one test, by pressing keys in the
 * real boxes. A row with only the name and no mode makes a log exist without counting as a QSO,
 * and a new log is stored that way. filasDe and logEnConfig read the results back without going
 * through the window.
 */
#include "support/entorno.h"
#include "support/textos_tecleados.h"
#include "support/ventana_principal.h"

#include "main/form1.h"
#include "main/form3.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QtTest>

namespace {
// Adds one row to Tabla1 for the given log. With an empty mode only the name is stored, giving a
// row the chooser lists but does not count: beta, with one such row and one SSB row, shows as
// "beta (1 QSOs)".
void agrega(const QString &log, const QString &modo = QStringLiteral("SSB"))
{
    Base b;
    b.abre();
    QMap<QString, QString> v = {{QStringLiteral("Nombre Log"), log}};
    if (!modo.isEmpty()) {
        v[QStringLiteral("Modo")] = modo;
        // Station, date and time are fixed values; filasDe reads back only the name and the mode
        // of these rows.
        v[QStringLiteral("Estacion")] = QStringLiteral("LU2BBB");
        v[QStringLiteral("Fecha")] = QStringLiteral("05/03/2024");
        v[QStringLiteral("Hora")] = QStringLiteral("10:00:00");
    }
    b.agregaFila(QStringLiteral("Tabla1"), {}, v);
}

// Lists each row of the log as "name|mode" in id order, so a name-only row reads "name|". The name
// is bound to the ? parameter, so apostrophes and quotes in it go to the query as part of the
// value.
QStringList filasDe(const QString &log)
{
    QStringList r;
    Base b;
    b.abre();
    Consulta q(b, QStringLiteral("SELECT [Nombre Log] AS n, [Modo] AS m FROM Tabla1 WHERE [Nombre Log]=? ORDER BY [id]"), {log});
    while (q.siguiente())
        r << q.campo(QStringLiteral("n")) + QLatin1Char('|') + q.campo(QStringLiteral("m"));
    return r;
}

// Returns the log in use as config.ini holds it. mid(9) drops the nine characters of "LogenUso=",
// DesdeAnsi turns the bytes back from the ANSI code page, and trimmed drops surrounding
// whitespace. Without such a line it returns "(sin config.ini)", which matches no log the tests
// compare with.
QString logEnConfig(const EntornoPrueba &e)
{
    for (const QByteArray &l : e.lee(QStringLiteral("config.ini")).split('\n'))
        if (l.startsWith("LogenUso="))
            return DesdeAnsi(l.mid(9)).trimmed();
    return QStringLiteral("(sin config.ini)");
}

// e is declared before f, so the environment is built before the constructor body calls form1().
struct Ventana {
    EntornoPrueba e;
    Form1 *f;
    Ventana()
    {
        f = form1();
        // The three timers are stopped so that nothing they run changes the window or the globals
        // while a test checks them.
        for (QTimer *t : {f->Timer1, f->Timer2, f->Timer7})
            t->stop();
    }
    // Sets the log in use and reloads the window's list from it. Tests that expect no config.ini
    // also call this, so loading a log here is not expected to write that file.
    void usa(const QString &log)
    {
        LogEnUso = log;
        f->ListView2->clear();
        CargaLog(LogEnUso, 1);
    }
};
} // namespace

class PruebaLogs : public QObject {
    Q_OBJECT
private slots:
    void abrirListaCadaLogConSuCuenta();
    void abrirSinLogs();
    void abrirLogConParentesisEnElNombre();
    void nuevoLog_data();
    void nuevoLog();
    void nombrePegadoEnLaCaja_data();
    void nombrePegadoEnLaCaja();
    void logConApostrofoGuardaYMuestraSusQSOs();
    void borrarLog();
    void borrarUnicoLogPasaABase1();
    void borrarRespondiendoNoNoCambiaNada();
};

// Seeds three logs with 3, 1 and 0 QSO rows, picks the second one from the chooser, and checks
// that every view of the log in use moves to it.
void PruebaLogs::abrirListaCadaLogConSuCuenta()
{
    Ventana v;
    for (int i = 0; i < 3; ++i)
        agrega(QStringLiteral("Alfa"));
    agrega(QStringLiteral("beta"), QString());
    agrega(QStringLiteral("beta"));
    agrega(QStringLiteral("Vacío"), QString());
    v.usa(QStringLiteral("Alfa"));
    // PaginaActual is set to 3 so that the later check for 1 shows that the pick reset the page.
    v.f->mas->setEnabled(false);
    PaginaActual = 3;
    QStringList vistas;
    // AlMostrarse runs the lambda when the chooser shows, which happens inside alog_Click. The
    // lambda reads the entries and double-clicks row 1, the way the operator picks.
    AlMostrarse(form3(), [&] {
        Form3 *f3 = form3();
        for (int i = 0; i < f3->List1->count(); ++i)
            vistas << f3->List1->item(i)->text();
        f3->List1->setCurrentRow(1);
        // Emitting the signal checks that the double-click is wired to the pick. The second pick
        // below calls List1_DblClick directly.
        emit f3->List1->itemDoubleClicked(f3->List1->item(1));
    });
    v.f->alog_Click();
    QCOMPARE(vistas, (QStringList{"Alfa (3 QSOs)", "beta (1 QSOs)", "Vacío (0 QSOs)"}));
    QVERIFY(!form3()->isVisible());
    QCOMPARE(LogEnUso, QStringLiteral("beta"));
    QCOMPARE(CuentaFilas, 0);
    QCOMPARE(PaginaActual, 1LL);
    QCOMPARE(v.f->Label6->text(), QStringLiteral("Log: beta, con 1 QSOs"));
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 1);
    QCOMPARE(v.f->Frame1->title(), QStringLiteral("beta"));
    QCOMPARE(logEnConfig(v.e), QStringLiteral("beta"));

    // An empty log opens as an empty list.
    AlMostrarse(form3(), [&] {
        form3()->List1->setCurrentRow(2);
        form3()->List1_DblClick();
    });
    v.f->alog_Click();
    QCOMPARE(LogEnUso, QStringLiteral("Vacío"));
    QCOMPARE(v.f->Label6->text(), QStringLiteral("Log: Vacío, con 0 QSOs"));
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 0);
    // No message box may appear on either pick, not even for a log with no QSOs.
    QVERIFY(v.e.guion.mostrados.isEmpty());
}

// A name ending in parentheses looks like the chooser's " (n QSOs)" suffix. Picking "Portable
// (2024) (2 QSOs)" must give back the whole name, not "Portable".
void PruebaLogs::abrirLogConParentesisEnElNombre()
{
    Ventana v;
    agrega(QStringLiteral("Portable"));
    agrega(QStringLiteral("Portable (2024)"));
    agrega(QStringLiteral("Portable (2024)"));
    v.usa(QStringLiteral("Portable"));
    QStringList vistas;
    AlMostrarse(form3(), [&] {
        Form3 *f3 = form3();
        for (int i = 0; i < f3->List1->count(); ++i)
            vistas << f3->List1->item(i)->text();
        f3->List1->setCurrentRow(1);
        emit f3->List1->itemDoubleClicked(f3->List1->item(1));
    });
    v.f->alog_Click();
    QCOMPARE(vistas, (QStringList{"Portable (1 QSOs)", "Portable (2024) (2 QSOs)"}));
    QCOMPARE(LogEnUso, QStringLiteral("Portable (2024)"));
    QCOMPARE(v.f->Label6->text(), QStringLiteral("Log: Portable (2024), con 2 QSOs"));
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 2);
    QCOMPARE(v.f->Frame1->title(), QStringLiteral("Portable (2024)"));
    QCOMPARE(logEnConfig(v.e), QStringLiteral("Portable (2024)"));
}

void PruebaLogs::abrirSinLogs()
{
    Ventana v;
    // Starts at -1, so a chooser that never shows fails the check instead of passing as 0.
    int entradas = -1;
    AlMostrarse(form3(), [&] {
        entradas = form3()->List1->count();
        // Hiding the chooser closes it without a pick, so alog_Click can return.
        form3()->hide();
    });
    v.f->alog_Click();
    QCOMPARE(entradas, 0);
}

// Each row gives the answers typed into successive input boxes, the other messages expected in
// order, and the log that ends up created. When the answers run out before a name is taken,
// nothing is created, as in the CÓRDOBA, emoji and cancelado rows.
void PruebaLogs::nuevoLog_data()
{
    QTest::addColumn<QStringList>("respuestas");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QString>("creado");  // empty: none
    QTest::newRow("nombre nuevo") << QStringList{"Portable 2024"} << QStringList{} << "Portable 2024";
    // The name check ignores letter case: ALFA is refused against Alfa, the box asks again, and
    // Otro is taken.
    QTest::newRow("existe en otras letras") << QStringList{"ALFA", "Otro"}
                                            << QStringList{"El log ALFA ya existe!"} << "Otro";
    // Córdoba is seeded by nuevoLog, so the case-blind comparison must also match accented
    // capitals.
    QTest::newRow("existe con acentos en otras letras") << QStringList{"CÓRDOBA"}
                                                        << QStringList{"El log CÓRDOBA ya existe!"} << "";
    QTest::newRow("con apóstrofos") << QStringList{"O'Higgins'"} << QStringList{} << "O'Higgins'";
    // The apostrophe is part of the name: "al'fa" is not "Alfa".
    QTest::newRow("apóstrofo en otro log") << QStringList{"al'fa"} << QStringList{} << "al'fa";
    QTest::newRow("sólo blancos") << QStringList{"   "} << QStringList{"El nombre del log no puede quedar vacío!"}
                                  << "";
    // Kept as typed where config.ini can hold it; refused, saying why, where it cannot.
    for (const TextoTecleado &t : TextosTecleados()) {
        // Names from the shared typed-text set are expected to pass when CabeEnAnsi says
        // config.ini can store them. Otherwise they are refused with a message quoting the text's
        // first character.
        if (CabeEnAnsi(t.texto))
            QTest::addRow("tecleado: %s", t.fila) << QStringList{t.texto} << QStringList{} << t.texto;
        else
            QTest::addRow("tecleado: %s", t.fila)
                << QStringList{t.texto}
                << QStringList{QStringLiteral("El nombre del log no puede tener el carácter \"%1\": "
                                              "config.ini no puede guardarlo.")
                                   .arg(t.texto.left(1))}
                << "";
    }
    QTest::newRow("cancelado") << QStringList{} << QStringList{} << "";
    // config.ini gives the log in use back to 100 characters.
    QTest::newRow("100 caracteres") << QStringList{QString(100, QLatin1Char('L'))} << QStringList{}
                                    << QString(100, QLatin1Char('L'));
    // One character past the limit is refused with a message and the box asks again, so the Otro
    // that follows is created.
    QTest::newRow("101 caracteres")
        << QStringList{QString(101, QLatin1Char('L')), "Otro"}
        << QStringList{"El nombre del log puede tener hasta 100 caracteres!"} << "Otro";
    // config.ini is one line of Windows-1252 per setting.
    QTest::newRow("acentos y eñe") << QStringList{"Peñarol ñandú"} << QStringList{} << "Peñarol ñandú";
    QTest::newRow("emoji") << QStringList{QString::fromUtf8("Log \U0001F600")}
                           << QStringList{QString::fromUtf8("El nombre del log no puede tener el carácter \"\U0001F600\": "
                                                            "config.ini no puede guardarlo.")}
                           << "";
    QTest::newRow("griego") << QStringList{QString::fromUtf8("Log Ω"), "Otro"}
                            << QStringList{QString::fromUtf8("El nombre del log no puede tener el carácter \"Ω\": "
                                                             "config.ini no puede guardarlo.")}
                            << "Otro";
    // A line break or a tab gets its own message. With no further answer nothing is made, while
    // the tab row then takes "Log Nuevo".
    QTest::newRow("salto de línea") << QStringList{"Log\nNuevo"}
                                    << QStringList{"El nombre del log no puede tener saltos de línea ni tabulaciones!"}
                                    << "";
    QTest::newRow("tabulación") << QStringList{"Log\tNuevo", "Log Nuevo"}
                                << QStringList{"El nombre del log no puede tener saltos de línea ni tabulaciones!"}
                                << "Log Nuevo";
}

// Seeds Alfa and Córdoba, makes Alfa the log in use, queues the row's answers, and runs the
// new-log command once.
void PruebaLogs::nuevoLog()
{
    QFETCH(QStringList, respuestas);
    QFETCH(QStringList, mensajes);
    QFETCH(QString, creado);
    Ventana v;
    agrega(QStringLiteral("Alfa"));
    agrega(QStringLiteral("Córdoba"));
    v.usa(QStringLiteral("Alfa"));
    for (const QString &r : respuestas)
        v.e.guion.entradas.push_back(r);
    v.f->nuevo_Click();
    QStringList vistos;
    // Input boxes are left out so that only the refusal messages are compared with mensajes.
    for (const auto &m : v.e.guion.mostrados)
        if (!m.esEntrada)
            vistos << m.texto;
    QCOMPARE(vistos, mensajes);
    QCOMPARE(v.e.guion.mostrados.first().texto, QStringLiteral("Ingrese el nombre del nuevo Log"));
    // The box takes more than the name may hold, so a longer name is told, not cut unseen.
    QVERIFY(v.e.guion.mostrados.first().largoMax > 100);
    // When nothing is made, the log in use, Alfa's single row and the missing config.ini show that
    // no partial change was written.
    if (creado.isEmpty()) {
        QCOMPARE(LogEnUso, QStringLiteral("Alfa"));
        QVERIFY(!v.e.existe(QStringLiteral("config.ini")));
        QCOMPARE(filasDe(QStringLiteral("Alfa")).size(), 1);
    } else {
        QCOMPARE(LogEnUso, creado);
        // A new log is stored as one name-only row, so it shows with 0 QSOs.
        QCOMPARE(filasDe(creado), QStringList{creado + QLatin1Char('|')});
        QCOMPARE(logEnConfig(v.e), creado);
        QCOMPARE(v.f->Label6->text(), QStringLiteral("Log: %1, con 0 QSOs").arg(creado));
        QCOMPARE(v.f->ListView2->topLevelItemCount(), 0);
        // The next start reads the same log in use back.
        LogEnUso.clear();
        LeeConfig();
        QCOMPARE(LogEnUso, creado);
    }
}

// Each row gives a name pasted into the real box, the refusal expected, and the text the box holds
// when it comes back.
void PruebaLogs::nombrePegadoEnLaCaja_data()
{
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("propuesto");  // what the box holds when asked again
    const QString largo = QStringLiteral("Expedición DX a la Isla de los Estados ").repeated(4);  // 156 characters
    QTest::newRow("emoji") << QString::fromUtf8("Portable \U0001F600")
                           << QString::fromUtf8("El nombre del log no puede tener el carácter \"\U0001F600\": "
                                                "config.ini no puede guardarlo.")
                           << "";
    QTest::newRow("salto de línea") << "Portable\n2024"
                                    << "El nombre del log no puede tener saltos de línea ni tabulaciones!" << "";
    QTest::newRow("tabulación") << "Portable\t2024"
                                << "El nombre del log no puede tener saltos de línea ni tabulaciones!" << "";
    // A 150-character name comes back cut to its first 100 characters for the operator to edit.
    // The other refused names come back empty.
    QTest::newRow("150 caracteres") << largo.left(150) << "El nombre del log puede tener hasta 100 caracteres!"
                                    << largo.left(100);
}

// The operator pastes the name into the real input box (Ctrl+V, then Enter):
// a name config.ini cannot hold is refused, saying why, and nothing is made.
void PruebaLogs::nombrePegadoEnLaCaja()
{
    QFETCH(QString, pegado);
    QFETCH(QString, mensaje);
    QFETCH(QString, propuesto);
    Ventana v;
    agrega(QStringLiteral("Alfa"));
    v.usa(QStringLiteral("Alfa"));
    FijaContestador({});  // the real boxes
    QStringList cajas;  // "entrada:<text it held>" or "mensaje:<text>", in order
    int pasos = 0;
    // nuevo_Click does not return while its boxes are open, so this timer polls every 20 ms for
    // the active modal box, records it and answers it.
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || ++pasos > 250)  // five seconds at most: then every box is cancelled
            return;
        if (auto *d = qobject_cast<QInputDialog *>(w)) {
            auto *caja = d->findChild<QLineEdit *>();
            cajas << QStringLiteral("entrada:") + d->textValue();
            // Only the first input box gets the paste and Enter. Any later one is cancelled, so
            // the command ends after one refusal.
            if (cajas.size() == 1 && caja && pasos < 250) {
                caja->setFocus();
                caja->selectAll();
                PegaConCtrlV(caja, pegado);
                QTest::keyClick(caja, Qt::Key_Return);
            } else {
                d->reject();
            }
        } else if (auto *m = qobject_cast<QMessageBox *>(w)) {
            cajas << QStringLiteral("mensaje:") + m->text();
            // Enter dismisses the message, after which the command shows the input box again.
            QTest::keyClick(m, Qt::Key_Return);
        } else {
            // Any other modal window is closed so that the command does not wait on it.
            w->close();
        }
    });
    t.start();
    v.f->nuevo_Click();
    t.stop();
    // Expected order: an empty box, the refusal, then the box again holding propuesto. The checks
    // after it show that cancelling that box made nothing.
    QCOMPARE(cajas, (QStringList{QStringLiteral("entrada:"), QStringLiteral("mensaje:") + mensaje,
                                 QStringLiteral("entrada:") + propuesto}));
    QCOMPARE(LogEnUso, QStringLiteral("Alfa"));
    QVERIFY(!v.e.existe(QStringLiteral("config.ini")));
    QCOMPARE(filasDe(QStringLiteral("Alfa")).size(), 1);
}

// A log whose name holds an apostrophe and quotes: created, left, chosen
// again, QSOs stored into it from the entry, read back at the next start,
// and deleted without touching the log whose name lacks them.
void PruebaLogs::logConApostrofoGuardaYMuestraSusQSOs()
{
    EntornoPrueba e;
    agrega(QStringLiteral("Alfa"));
    // The same name without the apostrophe, seeded so that choosing and deleting the new log must
    // match its exact name.
    agrega(QStringLiteral("DAubigné \"DX\""));
    Form1 *f = VentanaPrincipal(false, QStringLiteral("Alfa"));
    QVERIFY(f);
    form2()->Text1->setText(QStringLiteral("LU1AAA"));
    const QString nombre = QStringLiteral("D'Aubigné \"DX\"");
    e.guion.entradas.push_back(nombre);
    f->nuevo_Click();
    // Only the name prompt may appear: the apostrophe and the quotes raise no message.
    QVERIFY2(e.guion.textos() == QStringList{QStringLiteral("Ingrese el nombre del nuevo Log")},
             qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    QCOMPARE(LogEnUso, nombre);
    QCOMPARE(logEnConfig(e), nombre);

    // Two QSOs typed into the entry, their remarks with apostrophes too.
    const QStringList obs = {QStringLiteral("O'Brien"), QStringLiteral("'yagi' 3el")};
    for (int i = 0; i < obs.size(); ++i) {
        f->Corresponsal->setText(QStringLiteral("LU%1ABC").arg(i + 5));
        f->RSE->setText(QStringLiteral("59"));
        f->RSR->setText(QStringLiteral("59"));
        f->mhz->selecciona(QStringLiteral("7"));
        f->Text1->setText(QStringLiteral("100"));
        f->Obs->clear();
        f->Obs->setFocus();
        // Teclea types the remark key by key into Obs, as the operator would, before
        // Command2_Click stores the QSO.
        Teclea(f->Obs, obs.at(i));
        f->Command2_Click();
    }
    // Still one dialog after both QSOs, so storing them raised no message.
    QVERIFY2(e.guion.mostrados.size() == 1, qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    // The name-only row from creation comes first, then the two QSOs, both stored with mode SSB.
    QCOMPARE(filasDe(nombre), (QStringList{nombre + QStringLiteral("|"), nombre + QStringLiteral("|SSB"),
                                          nombre + QStringLiteral("|SSB")}));
    {
        Base b;
        QVERIFY(b.abre());
        // Modo<>'' skips the name-only row, leaving the remarks of the two QSOs in id order.
        Consulta q(b, QStringLiteral("SELECT [Obs] FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY [id]"),
                   {nombre});
        QStringList guardadas;
        while (q.siguiente())
            guardadas << q.campo(0);
        QCOMPARE(guardadas, obs);
    }
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: %1, con 2 QSOs").arg(nombre));

    // Another log, then this one again from the chooser.
    auto elige = [&](const QString &log) {
        AlMostrarse(form3(), [&] {
            Form3 *f3 = form3();
            for (int i = 0; i < f3->List1->count(); ++i)
                if (f3->List1->item(i)->text().startsWith(log + QStringLiteral(" ("))) {
                    f3->List1->setCurrentRow(i);
                    f3->List1_DblClick();
                }
        });
        f->alog_Click();
    };
    elige(QStringLiteral("Alfa"));
    QCOMPARE(LogEnUso, QStringLiteral("Alfa"));
    elige(nombre);
    QCOMPARE(LogEnUso, nombre);
    QCOMPARE(f->Label6->text(), QStringLiteral("Log: %1, con 2 QSOs").arg(nombre));
    QCOMPARE(f->Frame1->title(), nombre);
    QCOMPARE(f->ListView2->topLevelItemCount(), 2);
    QCOMPARE(logEnConfig(e), nombre);

    // The next start opens the same log.
    LogEnUso.clear();
    LeeConfig();
    QCOMPARE(LogEnUso, nombre);

    e.guion.limpia();
    e.guion.respuestas = {RespSi};
    // Confirms the deletion with Yes. Only the rows of nombre go; the seeded name without the
    // apostrophe and Alfa each keep their row.
    f->borralog_Click();
    QVERIFY(filasDe(nombre).isEmpty());
    QCOMPARE(filasDe(QStringLiteral("DAubigné \"DX\"")).size(), 1);
    QCOMPARE(filasDe(QStringLiteral("Alfa")).size(), 1);
}

// Medio has a name-only row and two QSOs, so the confirmation says 2. After the deletion the log
// in use moves to Beta, not to Zeta, which was seeded first.
void PruebaLogs::borrarLog()
{
    Ventana v;
    agrega(QStringLiteral("Zeta"));
    agrega(QStringLiteral("Medio"), QString());
    agrega(QStringLiteral("Medio"));
    agrega(QStringLiteral("Medio"));
    agrega(QStringLiteral("Beta"));
    v.usa(QStringLiteral("medio"));  // the log in use in other letters still names it
    v.e.guion.respuestas = {RespSi};
    v.f->borralog_Click();
    QCOMPARE(v.e.guion.textos(),
             QStringList{QStringLiteral("Esta seguro de borrar Log: medio, con 2 QSOs\n\nlos QSOs no podrán recuperarse!")});
    // The question has a question icon and No as its default button, so Enter alone does not
    // delete.
    QCOMPARE(v.e.guion.mostrados.first().icono, Icono::Pregunta);
    QCOMPARE(v.e.guion.mostrados.first().defecto, int(RespNo));
    QVERIFY(filasDe(QStringLiteral("Medio")).isEmpty());
    QCOMPARE(filasDe(QStringLiteral("Zeta")).size(), 1);
    QCOMPARE(LogEnUso, QStringLiteral("Beta"));
    QCOMPARE(logEnConfig(v.e), QStringLiteral("Beta"));
    QCOMPARE(v.f->Label6->text(), QStringLiteral("Log: Beta, con 1 QSOs"));

    // A log in use without rows: nothing deleted, the first log takes over.
    v.usa(QStringLiteral("Base 1"));
    v.e.guion.respuestas = {RespSi};
    v.f->borralog_Click();
    QCOMPARE(LogEnUso, QStringLiteral("Beta"));
    QCOMPARE(filasDe(QStringLiteral("Zeta")).size(), 1);
}

// Deleting the only log leaves Base 1 in use, with no row made for it, an empty list, and
// config.ini naming it.
void PruebaLogs::borrarUnicoLogPasaABase1()
{
    Ventana v;
    agrega(QStringLiteral("Solo"));
    v.usa(QStringLiteral("Solo"));
    v.e.guion.respuestas = {RespSi};
    v.f->borralog_Click();
    QCOMPARE(LogEnUso, QStringLiteral("Base 1"));
    QVERIFY(filasDe(QStringLiteral("Solo")).isEmpty());
    QVERIFY(filasDe(QStringLiteral("Base 1")).isEmpty());
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 0);
    QCOMPARE(v.f->Label6->text(), QStringLiteral("Log: Base 1, con 0 QSOs"));
    QCOMPARE(logEnConfig(v.e), QStringLiteral("Base 1"));
}

void PruebaLogs::borrarRespondiendoNoNoCambiaNada()
{
    Ventana v;
    agrega(QStringLiteral("Solo"));
    v.usa(QStringLiteral("Solo"));
    v.f->borralog_Click();  // the script answers No
    QCOMPARE(v.e.guion.mostrados.size(), 1);
    QCOMPARE(filasDe(QStringLiteral("Solo")).size(), 1);
    QCOMPARE(LogEnUso, QStringLiteral("Solo"));
    // Answering No writes nothing, config.ini included.
    QVERIFY(!v.e.existe(QStringLiteral("config.ini")));
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot of
// PruebaLogs as a test.
QTEST_MAIN(PruebaLogs)
#include "test_logs.moc"
