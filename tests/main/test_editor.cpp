/*
 * Drives the QSO editor window (Form5) end to end, each test in a fresh folder set up by
 * EntornoPrueba. Helpers insert Tabla1 rows with defaults, read them back by id, and open the main
 * window with its timers stopped. Most tests load the log into the main list, select a line, open
 * the editor by double click or AbreEditor, and act on it from a callback that conEditor runs
 * while it is shown. They then compare the stored row, the lists, shared globals such as
 * PrimerRegistro, PaginaActual and FormularioOrigen, and the dialogs in the environment's guion,
 * which lists each dialog shown and answers them from respuestas. Other tests show the editor
 * alone to check per-key filters, pasting, the checks run on leaving a field, and the shape of
 * locators.
 */
#include "support/entorno.h"
#include "support/textos_tecleados.h"

#include "exchange/form6.h"
#include "main/form1.h"
#include "main/form5.h"
#include "platform/basedatos.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace {
using Fila = QMap<QString, QString>;
// Columns that lee copies from a Tabla1 row and that the save tests compare one by one; id is not
// among them, so a row read back never carries its own key.
const QStringList kColumnas = {
    QStringLiteral("Modo"),   QStringLiteral("Banda"),      QStringLiteral("MyCall"),     QStringLiteral("Estacion"),
    QStringLiteral("Fecha"),  QStringLiteral("Hora"),       QStringLiteral("RSE"),        QStringLiteral("RSR"),
    QStringLiteral("Obs"),    QStringLiteral("Operador"),   QStringLiteral("Nombre Log"), QStringLiteral("Frecuencia"),
    QStringLiteral("MiGrid"), QStringLiteral("SuGrid"),     QStringLiteral("RnT"),        QStringLiteral("Nombre_Sat"),
    QStringLiteral("Argento"), QStringLiteral("SOTA"),      QStringLiteral("IOTA"),       QStringLiteral("POTA"),
    QStringLiteral("MYSOTA")};

// Inserts a QSO into Tabla1 and returns the id that agregaFila gives back. It starts from a full
// default row and lets each key in valores replace or add a column, so a caller names only the
// columns its test is about; columns missing from the defaults, such as Obs, the grids or MYSOTA,
// stay unset unless given.
qint64 agrega(const Fila &valores = {})
{
    // The defaults most tests expect: for example, a refused save must leave Estacion as LU2BBB,
    // and Hora carries seconds so the tests can see the editor show only HH:MM.
    Fila v = {{QStringLiteral("Modo"), QStringLiteral("SSB")},         {QStringLiteral("Banda"), QStringLiteral("40m")},
              {QStringLiteral("MyCall"), QStringLiteral("LU1AAA")},    {QStringLiteral("Estacion"), QStringLiteral("LU2BBB")},
              {QStringLiteral("Fecha"), QStringLiteral("05/03/2024")}, {QStringLiteral("Hora"), QStringLiteral("09:05:37")},
              {QStringLiteral("RSE"), QStringLiteral("59")},           {QStringLiteral("RSR"), QStringLiteral("57")},
              {QStringLiteral("Operador"), QStringLiteral("LU3CCC")},  {QStringLiteral("Nombre Log"), QStringLiteral("General")},
              {QStringLiteral("Frecuencia"), QStringLiteral("7.100")}, {QStringLiteral("RnT"), QStringLiteral("1")}};
    // A key that is already among the defaults is overwritten and a new key is added; an empty map
    // keeps the default row as it is.
    for (auto it = valores.begin(); it != valores.end(); ++it)
        v[it.key()] = it.value();
    Base b;
    b.abre();
    return b.agregaFila(QStringLiteral("Tabla1"), {}, v);
}

// A stored row as the program reads it; empty when there is none.
Fila lee(qint64 id)
{
    // Stays empty when the query finds no row, which the delete tests check with isEmpty.
    Fila r;
    Base b;
    b.abre();
    // The id is bound as a parameter, not pasted into the SQL text.
    Consulta q(b, QStringLiteral("SELECT * FROM Tabla1 WHERE [id]=?"), {id});
    // Only the first row found is read, and each column in kColumnas is copied as text through
    // campo, so comparisons are between strings such as "7.150".
    if (q.siguiente())
        for (const QString &c : kColumnas)
            r[c] = q.campo(c);
    return r;
}

// A fresh folder with the main window loaded (its start-up upgrades the
// database), its timers quiet and "General" in use.
struct Ventana {
    // Declared first, so it is set up before the constructor body calls form1().
    EntornoPrueba e;
    // The main window that form1() returns; this struct never deletes it.
    Form1 *f;
    Form5 *ed = nullptr;
    Ventana()
    {
        f = form1();
        // Timer1, Timer2 and Timer7 are stopped so none of them fires between the steps a test
        // takes.
        for (QTimer *t : {f->Timer1, f->Timer2, f->Timer7})
            t->stop();
        // The log that the loader and the editor use; agrega writes every row to General unless
        // told otherwise, so those are the rows loaded.
        LogEnUso = QStringLiteral("General");
    }
    // Clears the main list and reloads the log in use, starting at record number desde. Record 1
    // is the first page; in these tests page 2 starts at record 21.
    void carga(long long desde = 1)
    {
        f->ListView2->clear();
        CargaLog(LogEnUso, desde);
    }
    // Selects the main list's line of this id.
    void selecciona(qint64 id)
    {
        // Compares column 1 of every top-level line with the id as text. With no break, the last
        // matching line stays current, and when no line matches the selection is left as it was.
        for (int i = 0; i < f->ListView2->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = f->ListView2->topLevelItem(i);
            if (it->text(1) == QString::number(id)) {
                // Sets both the current item and the selection for the double-click handler to
                // find.
                f->ListView2->setCurrentItem(it);
                it->setSelected(true);
            }
        }
    }
    // Opens the editor through `abre` and runs `enEditor` while it is shown;
    // false when it never showed.
    bool conEditor(std::function<void()> abre, std::function<void(Form5 *)> enEditor)
    {
        // The watch can outlive this call when nothing opens: it must not act
        // on a later opening.
        struct Estado {
            // visto records that the editor showed while abre ran; vigente becomes false once abre
            // has returned, and from then on the watch does nothing.
            bool visto = false, vigente = true;
            // Held in the shared state, so the callback lives as long as the watch that may call
            // it.
            std::function<void(Form5 *)> enEditor;
        };
        // Shared by this call and the watch's lambda, so the state stays valid even if the watch
        // fires after conEditor has returned.
        auto estado = std::make_shared<Estado>();
        estado->enEditor = std::move(enEditor);
        // The watch is set on the window that form5() returns, before abre can show it.
        Form5 *ventana = form5();
        // When the window shows, the lambda runs the test's checks and then calls Descarga if the
        // checks left it visible, so every opening ends with the editor closed.
        AlMostrarse(ventana, [estado, ventana] {
            if (!estado->vigente)
                return;
            // Set before the checks run, so a QVERIFY that fails inside enEditor still counts the
            // editor as shown.
            estado->visto = true;
            estado->enEditor(ventana);
            if (ventana->isVisible())
                ventana->Descarga();
        }, 1500);
        // Any showing of the editor that happens inside abre reaches the watch; visto is read only
        // after abre returns.
        abre();
        estado->vigente = false;
        // False means the editor never showed during abre, which tests use to check that nothing
        // opened.
        return estado->visto;
    }
};
} // namespace

// QtTest runs these slots in the order they are declared. Each test builds its own Ventana or
// EntornoPrueba, so no test works on another test's folder.
class PruebaEditor : public QObject {
    Q_OBJECT
private slots:
    void abreDesdeListaPrincipalConCadaCampo();
    void guardarSinTocarConservaLoGuardado();
    void guardarCambioDeKhzSolo();
    void guardarEscribeLoEditadoYRecargaLaPagina();
    // Each slot ending in _data fills the rows that QFETCH reads in the slot of the same name.
    void observacionesSeGuardanComoSeTeclean_data();
    void observacionesSeGuardanComoSeTeclean();
    void guardarFallidoDejaElEditorAbierto();
    void guardarUnQSOBorradoLoDice();
    void comprobacionesDeGuardar_data();
    void comprobacionesDeGuardar();
    void filtrosDeTeclas_data();
    void filtrosDeTeclas();
    void salidaDeCampos_data();
    void salidaDeCampos();
    void enterEnCadaCajaNoPulsaNada();
    void grillaEnteraEnCadaCambio_data();
    void grillaEnteraEnCadaCambio();
    void elegirElMismoMhzRefrescaLaBanda();
    void khzSeCompletaYRefrescaLaBanda();
    void eliminarPreguntaYBorra();
    void eliminarUltimaFilaMuestraNuevaUltimaPagina();
    void eliminarUltimaFilaDeTresPaginas();
    void abreEditorUltimoONuevo();
    void filasRarasNoFallan();
    void desdeLaBusquedaActualizaSuLinea();
    void escDescargaAlEstadoDeDiseno();
    void trasElEditorSigueLaSenal_data();
    void trasElEditorSigueLaSenal();
    void reportesNoGuardanMedioCaracter_data();
    void reportesNoGuardanMedioCaracter();
    void enterEnGuardarConFocoGuarda();
    void pegarEnLasSenalesTomaLaPrimeraPalabra_data();
    void pegarEnLasSenalesTomaLaPrimeraPalabra();
};

void PruebaEditor::abreDesdeListaPrincipalConCadaCampo()
{
    Ventana v;
    // Sixty letters, ten more than the 50 that the editor's remark box is expected to show.
    const QString obs = QString(60, QLatin1Char('x'));
    // Values chosen to show the conversions made on opening: a frequency with a comma, a
    // lower-case locator and MYSOTA, a satellite name with spaces around it, and RnT 2.
    const qint64 id = agrega({{QStringLiteral("Modo"), QStringLiteral("DG")},
                              {QStringLiteral("Banda"), QStringLiteral("20m")},
                              {QStringLiteral("Frecuencia"), QStringLiteral("14,0745")},
                              {QStringLiteral("Obs"), obs},
                              {QStringLiteral("MiGrid"), QStringLiteral("FF78AB")},
                              {QStringLiteral("SuGrid"), QStringLiteral("gf05tj")},
                              {QStringLiteral("Nombre_Sat"), QStringLiteral("  AO-91 ")},
                              {QStringLiteral("RnT"), QStringLiteral("2")},
                              {QStringLiteral("SOTA"), QStringLiteral("LU/BA-001")},
                              {QStringLiteral("IOTA"), QStringLiteral("SA-001")},
                              {QStringLiteral("POTA"), QStringLiteral("AR-0001")},
                              {QStringLiteral("MYSOTA"), QStringLiteral("lu/cb-002")}});
    v.carga();
    v.selecciona(id);
    // Opens by double click on the selected line; the checks below run while the editor is up.
    const bool visto = v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        QCOMPARE(ed->windowTitle(), QStringLiteral("Edición de QSO #") + QString::number(id));
        QCOMPARE(ed->Text1->text(), QStringLiteral("LU1AAA"));
        QCOMPARE(ed->Text3->text(), QStringLiteral("LU3CCC"));
        QCOMPARE(ed->Text2->text(), QStringLiteral("LU2BBB"));
        QCOMPARE(ed->Text4->text(), QStringLiteral("05/03/2024"));
        // The stored 09:05:37 is shown without its seconds.
        QCOMPARE(ed->Text5->text(), QStringLiteral("09:05"));
        QCOMPARE(ed->Text6->text(), QStringLiteral("59"));
        QCOMPARE(ed->Text7->text(), QStringLiteral("57"));
        QCOMPARE(ed->Text8->text(), obs.left(50));
        QCOMPARE(ed->Text10->text(), QStringLiteral("FF78AB"));
        // The other station's locator and, below, MYSOTA are shown in capitals.
        QCOMPARE(ed->Text11->text(), QStringLiteral("GF05TJ"));
        // 14,0745 is split into the MHz choice 14 and kHz 074, so the fourth decimal is dropped
        // from the box.
        QCOMPARE(ed->mhz->texto(), QStringLiteral("14"));
        QCOMPARE(ed->mhz->count(), 35);
        QCOMPARE(ed->Text9->text(), QStringLiteral("074"));
        QCOMPARE(ed->Label11->text(), QStringLiteral("20m"));
        // The stored mode DG ends a list of eight modes and is the one chosen.
        QCOMPARE(ed->Combo2->count(), 8);
        QCOMPARE(ed->Combo2->itemText(7), QStringLiteral("DG"));
        QCOMPARE(ed->Combo2->texto(), QStringLiteral("DG"));
        // Trimmed of its spaces; for this row both the satellite box and its label are shown.
        QCOMPARE(ed->Text12->text(), QStringLiteral("AO-91"));
        QVERIFY(!ed->Text12->isHidden());
        QVERIFY(!ed->Label5_1->isHidden());
        QCOMPARE(ed->SOTA->text(), QStringLiteral("LU/BA-001"));
        QCOMPARE(ed->IOTA->text(), QStringLiteral("SA-001"));
        QCOMPARE(ed->POTA->text(), QStringLiteral("AR-0001"));
        QCOMPARE(ed->MYSOTA->text(), QStringLiteral("LU/CB-002"));
        // RnT 2 shows as SI in both RnT fields.
        QCOMPARE(ed->subidoARnt->text(), QStringLiteral("SI"));
        QCOMPARE(ed->ConfARnt->text(), QStringLiteral("SI"));
        // The loading flag is back to false by the time the editor is shown.
        QVERIFY(!CargandoEdicion);
    });
    QVERIFY(visto);
    // The main window is recorded as the place the editor was opened from.
    QCOMPARE(FormularioOrigen, QStringLiteral("Form1"));
}

void PruebaEditor::guardarSinTocarConservaLoGuardado()
{
    Ventana v;
    // Longer than 50 letters, so a save that wrote the box's text back would cut it; the
    // comparison below shows the stored text survives.
    const QString obs = QStringLiteral("una observación muy larga que no cabe en la caja de cincuenta letras");
    const qint64 id = agrega({{QStringLiteral("Modo"), QStringLiteral("JT65")},
                              {QStringLiteral("Frecuencia"), QStringLiteral("14.0745")},
                              {QStringLiteral("Banda"), QStringLiteral("20m")},
                              {QStringLiteral("Obs"), obs},
                              {QStringLiteral("SuGrid"), QStringLiteral("gf05tj")},
                              {QStringLiteral("MYSOTA"), QStringLiteral("lu/cb-002")},
                              {QStringLiteral("Estacion"), QStringLiteral("LU1ABC")},
                              {QStringLiteral("RnT"), QStringLiteral("2")}});
    // A second row with a different frequency and date, saved the same way.
    const qint64 otro = agrega({{QStringLiteral("Frecuencia"), QStringLiteral("1296.100")},
                                {QStringLiteral("Fecha"), QStringLiteral("01/01/2024")}});
    v.carga();
    // Each row is opened, saved untouched, and read back against its state before.
    for (qint64 cual : {id, otro}) {
        const Fila antes = lee(cual);
        v.selecciona(cual);
        QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
            ed->Command1->click();
            QVERIFY(!ed->isVisible());
        }));
        Fila despues = lee(cual);
        // A save clears RnT even when nothing was edited.
        QCOMPARE(despues.value(QStringLiteral("RnT")), QString());
        // LU1ABC and LU2BBB: suffixes A and B are the Capital.
        QCOMPARE(despues.value(QStringLiteral("Argento")), QStringLiteral("Capital"));
        // Every other column, including the long remark and the lower-case grid and MYSOTA, must
        // be stored exactly as before.
        for (const QString &c : kColumnas)
            if (c != QLatin1String("RnT") && c != QLatin1String("Argento"))
                QCOMPARE(despues.value(c), antes.value(c));
    }
    // Neither save showed a dialog.
    QVERIFY(v.e.guion.mostrados.isEmpty());
}

void PruebaEditor::guardarCambioDeKhzSolo()
{
    Ventana v;
    const qint64 id = agrega({{QStringLiteral("Frecuencia"), QStringLiteral("7.100")},
                              {QStringLiteral("Banda"), QStringLiteral("40m")}});
    v.carga();
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        // Only the kHz part changes. The save joins it to MHz 7 as 7.150, and the band stays 40m.
        ed->Text9->setText(QStringLiteral("150"));
        ed->Command1->click();
        QVERIFY(!ed->isVisible());
    }));
    QCOMPARE(lee(id).value(QStringLiteral("Frecuencia")), QStringLiteral("7.150"));
    QCOMPARE(lee(id).value(QStringLiteral("Banda")), QStringLiteral("40m"));
}

void PruebaEditor::guardarEscribeLoEditadoYRecargaLaPagina()
{
    Ventana v;
    // 25 rows plus the one below make 26, which fills two pages of 20: page 2 starts at record 21
    // and holds 6 lines.
    for (int i = 0; i < 25; ++i)
        agrega({{QStringLiteral("Hora"), QStringLiteral("10:%1:00").arg(i, 2, 10, QLatin1Char('0'))}});
    // The oldest date, so this row is expected on page 2.
    const qint64 id = agrega({{QStringLiteral("Fecha"), QStringLiteral("01/01/2020")}});
    v.carga();
    // Moves to page 2 before editing, so the reload after saving must keep that page.
    v.f->mas_Click();
    QCOMPARE(PrimerRegistro, 21LL);
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        ed->Text2->setText(QStringLiteral("LU5DXX"));
        // Apostrophes in the remark must reach the database unchanged.
        ed->Text8->setText(QStringLiteral("con 'comillas'"));
        // MHz 14 with kHz 074 should be saved as 14.074 with band 20m.
        ed->mhz->selecciona(QStringLiteral("14"));
        ed->Text9->setText(QStringLiteral("074"));
        ed->Text4->setText(QStringLiteral("06/03/2024"));
        ed->Text5->setText(QStringLiteral("10:15"));
        // SOTA is saved trimmed of its spaces, while IOTA keeps the spaces it was given.
        ed->SOTA->setText(QStringLiteral("  LU/BA-001 "));
        ed->IOTA->setText(QStringLiteral(" SA-001 "));
        // A lower-case satellite name is saved in capitals.
        ed->Text12->setText(QStringLiteral("ao-7"));
        ed->Combo2->selecciona(QStringLiteral("CW"));
        ed->Command1->click();
        QVERIFY(!ed->isVisible());
        // After saving, the boxes still hold what was saved: the remark as typed and SOTA trimmed.
        QCOMPARE(ed->Text8->text(), QStringLiteral("con 'comillas'"));
        QCOMPARE(ed->SOTA->text(), QStringLiteral("LU/BA-001"));
    }));
    const Fila r = lee(id);
    QCOMPARE(r.value(QStringLiteral("Estacion")), QStringLiteral("LU5DXX"));
    QCOMPARE(r.value(QStringLiteral("Obs")), QStringLiteral("con 'comillas'"));
    QCOMPARE(r.value(QStringLiteral("Frecuencia")), QStringLiteral("14.074"));
    QCOMPARE(r.value(QStringLiteral("Banda")), QStringLiteral("20m"));
    QCOMPARE(r.value(QStringLiteral("Fecha")), QStringLiteral("06/03/2024"));
    // The HH:MM from the box is stored with :00 seconds.
    QCOMPARE(r.value(QStringLiteral("Hora")), QStringLiteral("10:15:00"));
    QCOMPARE(r.value(QStringLiteral("SOTA")), QStringLiteral("LU/BA-001"));
    QCOMPARE(r.value(QStringLiteral("IOTA")), QStringLiteral(" SA-001 "));
    QCOMPARE(r.value(QStringLiteral("Nombre_Sat")), QStringLiteral("AO-7"));
    QCOMPARE(r.value(QStringLiteral("Modo")), QStringLiteral("CW"));
    QCOMPARE(r.value(QStringLiteral("RnT")), QString());
    // Argento follows the new station LU5DXX.
    QCOMPARE(r.value(QStringLiteral("Argento")), QStringLiteral("Buenos Aires"));
    // The page in view was reloaded: the edited QSO moved, page 2 still shown.
    QCOMPARE(PrimerRegistro, 21LL);
    // 26 QSOs, less the 20 on page 1, leave 6 lines.
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 6);
    // The loader hid the list while it read the page and showed it again.
    QVERIFY(v.f->ListView2->isVisibleTo(v.f));
    QCOMPARE(v.f->Label6->text(), QStringLiteral("Log: General, con 26 QSOs"));
}

void PruebaEditor::observacionesSeGuardanComoSeTeclean_data()
{
    QTest::addColumn<QString>("guardada");  // the remark stored before the editor opens
    QTest::addColumn<QString>("tecleado");  // typed at its end
    // Two rows for each text from TextosTecleados: one where it is typed into an empty remark, and
    // one where it is already stored and " corregido" is typed after it.
    for (const TextoTecleado &t : TextosTecleados()) {
        QTest::addRow("%s, tecleado", t.fila) << QString() << t.texto;
        QTest::addRow("%s, corregido", t.fila) << t.texto << QStringLiteral(" corregido");
    }
    // A stored remark with an ellipsis and apostrophes, extended with " x".
    QTest::newRow("antena entre apóstrofos") << QStringLiteral("... 'yagi' 3el pg") << QStringLiteral(" x");
}

// A remark is saved as the operator left it: typed apostrophes, quotes and
// backslashes, and those already stored that the operator did not touch.
void PruebaEditor::observacionesSeGuardanComoSeTeclean()
{
    QFETCH(QString, guardada);
    QFETCH(QString, tecleado);
    Ventana v;
    const qint64 id = agrega({{QStringLiteral("Obs"), guardada}});
    v.carga();
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        // The stored remark is shown as it is, before anything is typed.
        QCOMPARE(ed->Text8->text(), guardada);
        ed->Text8->setFocus();
        // Puts the cursor at the end, so the typed text is appended.
        ed->Text8->end(false);
        Teclea(ed->Text8, tecleado);
        ed->Command1->click();
        QVERIFY(!ed->isVisible());
        // After the save the box holds the stored text followed by the typed text.
        QCOMPARE(ed->Text8->text(), guardada + tecleado);
    }));
    // If dialogs were shown, the failure message lists their texts joined by |.
    QVERIFY2(v.e.guion.mostrados.isEmpty(), qPrintable(v.e.guion.textos().join(QLatin1Char('|'))));
    QCOMPARE(lee(id).value(QStringLiteral("Obs")), guardada + tecleado);
}

void PruebaEditor::guardarFallidoDejaElEditorAbierto()
{
    Ventana v;
    const qint64 id = agrega();
    v.carga();
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        ed->Text2->setText(QStringLiteral("LU9ZZZ"));
        // Renaming base0.mdb away while the editor is open makes the save fail.
        QVERIFY(QFile::rename(v.e.ruta(QStringLiteral("base0.mdb")), v.e.ruta(QStringLiteral("otra.mdb"))));
        ed->Command1->click();
        // A failed save keeps the editor open with the edit intact and shows one critical dialog
        // that names the QSO id.
        QVERIFY(ed->isVisible());
        QCOMPARE(ed->Text2->text(), QStringLiteral("LU9ZZZ"));
        QCOMPARE(v.e.guion.mostrados.size(), 1);
        QCOMPARE(v.e.guion.mostrados.first().icono, Icono::Critico);
        QVERIFY(v.e.guion.ultimo().contains(QString::number(id)));
        // Renamed back inside the callback, so the read below finds the database again.
        QVERIFY(QFile::rename(v.e.ruta(QStringLiteral("otra.mdb")), v.e.ruta(QStringLiteral("base0.mdb"))));
    }));
    // The stored row still has the old station.
    QCOMPARE(lee(id).value(QStringLiteral("Estacion")), QStringLiteral("LU2BBB"));
}

// The main list can still show a QSO deleted from the search window; saving
// it must not look like success.
void PruebaEditor::guardarUnQSOBorradoLoDice()
{
    Ventana v;
    const qint64 id = agrega();
    const qint64 otro = agrega({{QStringLiteral("Estacion"), QStringLiteral("LU4DDD")}});
    v.carga();
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        Base b;
        b.abre();
        // Deletes the row through a separate Base while the editor has it open.
        QVERIFY(b.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [id]=?"), {id}));
        b.cierra();
        ed->Text2->setText(QStringLiteral("LU9ZZZ"));
        // The save must report the deletion with an exclamation dialog and write nothing; the
        // other row stays as it was.
        ed->Command1->click();
    }));
    QCOMPARE(v.e.guion.textos(),
             QStringList{QStringLiteral("El QSO #%1 ya no existe en el log: fue borrado. No se guardó nada.").arg(id)});
    QCOMPARE(v.e.guion.mostrados.first().icono, Icono::Exclamacion);
    QVERIFY(lee(id).isEmpty());
    QCOMPARE(lee(otro).value(QStringLiteral("Estacion")), QStringLiteral("LU4DDD"));
    // The list is reloaded: the deleted QSO is gone from it.
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 1);
}

void PruebaEditor::comprobacionesDeGuardar_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("satelite");
    QTest::addColumn<QString>("propia");
    QTest::addColumn<QString>("corresponsal");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("rse");
    QTest::addColumn<QString>("rsr");
    QTest::addColumn<QString>("mensaje");  // empty: saved
    // objectName of the box that should have the focus after a refused save.
    QTest::addColumn<QString>("foco");

    // In Sat mode a satellite name of only spaces is refused, with the focus on the satellite box.
    QTest::newRow("Sat sin satélite") << "Sat" << "   " << "LU1AAA" << "LU2BBB" << "" << "59" << "59"
                                      << "Debe agregar el nombre del Satélite" << "Text12";
    // Sat with a name is saved, and the name is stored in capitals.
    QTest::newRow("Sat con satélite") << "Sat" << "ao-91" << "LU1AAA" << "LU2BBB" << "" << "59" << "59" << "" << "";
    // Outside Sat mode an empty satellite name is accepted.
    QTest::newRow("FM sin satélite") << "FM" << "" << "LU1AAA" << "LU2BBB" << "" << "59" << "59" << "" << "";
    // All three calls empty gives the same message as a QSO with one's own call.
    QTest::newRow("todo vacío") << "SSB" << "" << "" << "" << "" << "59" << "59" << "QSO con la propia estación???"
                                << "Text2";
    QTest::newRow("propia") << "SSB" << "" << "LU1AAA" << "LU1AAA" << "LU3CCC" << "59" << "59"
                            << "QSO con la propia estación???" << "Text2";
    // A /P suffix makes the two calls differ, so the row is saved.
    QTest::newRow("propia /P pasa") << "SSB" << "" << "LU1AAA" << "LU1AAA/P" << "LU3CCC" << "59" << "59" << "" << "";
    // With the own call set and both other calls empty, the message is about the operator instead.
    QTest::newRow("operador") << "SSB" << "" << "LU1AAA" << "" << "" << "59" << "59" << "QSO con el Operador???"
                              << "Text2";
    // A one-digit report is accepted; a blank or empty one is refused, with the focus on that
    // report's box.
    QTest::newRow("RSe de una cifra") << "SSB" << "" << "LU1AAA" << "LU2BBB" << "" << "5" << "59" << "" << "";
    QTest::newRow("RSe en blanco") << "SSB" << "" << "LU1AAA" << "LU2BBB" << "" << " " << "59"
                                   << "Reporte incorrecto!" << "Text6";
    QTest::newRow("RSr vacío") << "SSB" << "" << "LU1AAA" << "LU2BBB" << "" << "59" << "" << "Reporte incorrecto!"
                               << "Text7";
}

void PruebaEditor::comprobacionesDeGuardar()
{
    QFETCH(QString, modo);
    QFETCH(QString, satelite);
    QFETCH(QString, propia);
    QFETCH(QString, corresponsal);
    QFETCH(QString, operador);
    QFETCH(QString, rse);
    QFETCH(QString, rsr);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    Ventana v;
    const qint64 id = agrega();
    v.carga();
    v.f->show();
    // Opens by id through AbreEditor instead of the list.
    QVERIFY(v.conEditor([&] { v.f->AbreEditor(QString::number(id)); }, [&](Form5 *ed) {
        QVERIFY(ed->Combo2->selecciona(modo));
        ed->Check1->setChecked(true);
        ed->Text12->setText(satelite);
        ed->Text1->setText(propia);
        ed->Text2->setText(corresponsal);
        ed->Text3->setText(operador);
        ed->Text6->setText(rse);
        ed->Text7->setText(rsr);
        // Calls the save handler directly instead of clicking the button.
        ed->Command1_Click();
        // A satellite name is put in capitals even when a later check refuses.
        QCOMPARE(ed->Text12->text(), mensaje.startsWith(QLatin1String("Debe")) ? satelite : satelite.toUpper());
        if (mensaje.isEmpty()) {
            QVERIFY(!ed->isVisible());
            QVERIFY(v.e.guion.mostrados.isEmpty());
        } else {
            QVERIFY(ed->isVisible());
            QCOMPARE(v.e.guion.textos(), QStringList{mensaje});
            // The editor's own focus field: under load the window may not be
            // the active one yet when the check looks.
            QCOMPARE(ed->focusWidget() ? ed->focusWidget()->objectName() : QString(), foco);
        }
    }));
    // A refused save leaves the row untouched: the old station, and RnT still 1.
    const Fila r = lee(id);
    if (mensaje.isEmpty()) {
        QCOMPARE(r.value(QStringLiteral("Estacion")), corresponsal);
        QCOMPARE(r.value(QStringLiteral("Modo")), modo);
        // toUpper also covers the rows with no satellite name, where both sides are empty.
        QCOMPARE(r.value(QStringLiteral("Nombre_Sat")), satelite.toUpper());
    } else {
        QCOMPARE(r.value(QStringLiteral("Estacion")), QStringLiteral("LU2BBB"));
        QCOMPARE(r.value(QStringLiteral("RnT")), QStringLiteral("1"));
    }
}

void PruebaEditor::filtrosDeTeclas_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("queda");
    QTest::newRow("indicativo") << "Text2" << "lu1abc/p" << "LU1ABC/P";
    // Spaces, the dash and ñ are dropped from a call, while the question mark stays.
    QTest::newRow("indicativo rechaza") << "Text2" << "a b-\u00f1?" << "AB?";
    // A dot is dropped from the own call.
    QTest::newRow("propia") << "Text1" << "lu1.x" << "LU1X";
    QTest::newRow("operador") << "Text3" << "lu3 ccc" << "LU3CCC";
    QTest::newRow("grilla") << "Text10" << "gf05tj" << "GF05TJ";
    // A locator cannot start with a digit, so 1 is dropped and g is kept in capitals.
    QTest::newRow("grilla cifra primero") << "Text10" << "1g" << "G";
    // The fourth place takes only a digit, so x is dropped and 5 fills it.
    QTest::newRow("grilla letra cuarta") << "Text11" << "gf0x5" << "GF05";
    // The date box keeps digits and slashes only: the dash and the letter are dropped.
    QTest::newRow("fecha") << "Text4" << "05/03-2024a" << "05/032024";
    // The time box keeps digits and the colon only.
    QTest::newRow("hora") << "Text5" << "1a2:34" << "12:34";
    QTest::newRow("SOTA en mayúsculas") << "SOTA" << "lu/ba-001" << "LU/BA-001";
    // MYSOTA keeps the space, unlike the call boxes.
    QTest::newRow("MYSOTA") << "MYSOTA" << "lu/cb-2 x" << "LU/CB-2 X";
    QTest::newRow("kHz sólo cifras") << "Text9" << "1a2" << "12";
    // Remarks are not filtered.
    QTest::newRow("observaciones libres") << "Text8" << "hola, qué tal?" << "hola, qué tal?";
}

void PruebaEditor::filtrosDeTeclas()
{
    QFETCH(QString, campo);
    QFETCH(QString, tecleado);
    QFETCH(QString, queda);
    EntornoPrueba e;
    Form5 *ed = form5();
    ed->show();
    QVERIFY(QTest::qWaitForWindowActive(ed));
    auto *caja = ed->findChild<QLineEdit *>(campo);
    QVERIFY(caja);
    caja->setFocus();
    // ASCII characters go through keyClick, which takes a char; others such as ñ are sent as a key
    // press that carries only their text.
    for (QChar c : tecleado) {
        if (c.unicode() < 128) {
            QTest::keyClick(caja, char(c.unicode()));
        } else {
            QKeyEvent pulsa(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(caja, &pulsa);
        }
    }
    QCOMPARE(caja->text(), queda);
    // Unloads the editor for the next row.
    ed->Descarga();
}

void PruebaEditor::pegarEnLasSenalesTomaLaPrimeraPalabra_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");  // the refusal; empty when none
    // Only the first word of a paste stays: a space, tab or line break ends it.
    QTest::newRow("corresponsal y reporte") << "Text2" << "lu8abc 59" << "LU8ABC" << "";
    QTest::newRow("propia de una planilla") << "Text1" << "lu1aaa\tGF05" << "LU1AAA" << "";
    QTest::newRow("operador y salto") << "Text3" << "lu3ccc\r\n" << "LU3CCC" << "";
    // A first word with a character no call has is refused whole; the box stays empty and
    // PegadoRechazado's message is shown.
    QTest::newRow("corresponsal con eñe")
        << "Text2" << QStringLiteral("ñu5abc 59") << "" << PegadoRechazado(QStringLiteral("ñu5abc"), QStringLiteral("carácter \"ñ\""));
    QTest::newRow("operador con acento")
        << "Text3" << QStringLiteral("lu3cçc") << "" << PegadoRechazado(QStringLiteral("lu3cçc"), QStringLiteral("carácter \"ç\""));
    // Zero-width characters that a chat hides are removed before the check.
    QTest::newRow("corresponsal de un chat") << "Text2" << QStringLiteral("\u200Blu8\u2060abc\u200B") << "LU8ABC" << "";
    // A soft hyphen is removed the same way.
    QTest::newRow("operador con guion suave") << "Text3" << QStringLiteral("lu3\u00ADccc") << "LU3CCC" << "";
    // A control character is refused; the message shows the word with U+FFFD in its place and
    // names the code.
    QTest::newRow("propia con control")
        << "Text1" << QStringLiteral("lu1\u001Baaa") << ""
        << PegadoRechazado(QStringLiteral("lu1\uFFFDaaa"), QStringLiteral("carácter de control (U+001B)"));
    // A cluster line: its first word, DX, is not taken as a call and is refused.
    QTest::newRow("corresponsal de un cluster")
        << "Text2" << "DX de CE3ABC:  14025.0  LU7ABD  CW 599" << "" << PegadoRechazado(QStringLiteral("DX"));
}

// The editor's call boxes paste as the main window's: the first word only,
// without what a chat hides in it, and none with a character no call has or
// that is no call.
void PruebaEditor::pegarEnLasSenalesTomaLaPrimeraPalabra()
{
    QFETCH(QString, campo);
    QFETCH(QString, pegado);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form5 *ed = form5();
    ed->show();
    QVERIFY(QTest::qWaitForWindowActive(ed));
    auto *caja = ed->findChild<QLineEdit *>(campo);
    QVERIFY(caja);
    caja->setFocus();
    // Emptied before pasting, so queda is the result of the paste alone.
    caja->clear();
    PegaConCtrlV(caja, pegado);
    QCOMPARE(caja->text(), queda);
    // Expects exactly one refusal message, or none.
    QCOMPARE(e.guion.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    ed->Descarga();
}

// Enter has no meaning in the editor: in no box does it click a button (the
// first of them would look the call up at RnT).
void PruebaEditor::enterEnCadaCajaNoPulsaNada()
{
    Ventana v;
    // Valid locators of six and four characters, so moving the focus from box to box raises no
    // locator message (see salidaDeCampos).
    const qint64 id = agrega({{QStringLiteral("MiGrid"), QStringLiteral("GF05TJ")},
                              {QStringLiteral("SuGrid"), QStringLiteral("FF78")}});
    v.carga();
    v.selecciona(id);
    QStringList pulsados, cajas;
    const bool visto = v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        // Each button records its own name in pulsados when clicked.
        for (QPushButton *b : ed->findChildren<QPushButton *>())
            QObject::connect(b, &QPushButton::clicked, ed, [&pulsados, b] { pulsados << b->objectName(); });
        for (QLineEdit *c : ed->findChildren<QLineEdit *>()) {
            // Hidden or disabled boxes are skipped; only the others are counted in cajas.
            if (!c->isVisible() || !c->isEnabled())
                continue;
            cajas << c->objectName();
            c->setFocus();
            // Both Return and keypad Enter are tried in each box.
            QTest::keyClick(c, Qt::Key_Return);
            QTest::keyClick(c, Qt::Key_Enter, Qt::KeypadModifier);
        }
        QVERIFY(ed->isVisible());
    });
    QVERIFY(visto);
    QCOMPARE(cajas.size(), 13);  // every box shown but the satellite
    QVERIFY2(pulsados.isEmpty(), qPrintable(pulsados.join(QLatin1Char(','))));
    QVERIFY2(v.e.guion.mostrados.isEmpty(), qPrintable(v.e.guion.textos().join(QLatin1Char('|'))));
}

void PruebaEditor::grillaEnteraEnCadaCambio_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<bool>("inicio");  // Home before the text
    QTest::addColumn<QString>("commit");  // one input-method commit; typed key by key when empty
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("queda");
    // A six-letter commit into an empty box keeps only ZZ, because the third place takes a digit.
    QTest::newRow("mi grilla, commit de seis letras") << "Text10" << "" << false << "ZZZZZZ" << "" << "ZZ";
    // From AA, the commit A1 is refused whole and AA stays.
    QTest::newRow("su grilla, commit tras dos letras") << "Text11" << "AA" << false << "A1" << "" << "AA";
    // 05TJ completes GF into a six-place locator.
    QTest::newRow("su grilla, commit que completa") << "Text11" << "GF" << false << "05TJ" << "" << "GF05TJ";
    // A digit typed at Home, before GF05, is refused.
    QTest::newRow("su grilla, Inicio y cifra") << "Text11" << "GF05" << true << "" << "1" << "GF05";
    // A commit at the start is refused in the same way.
    QTest::newRow("mi grilla, Inicio y commit") << "Text10" << "FF78" << true << "9A" << "" << "FF78";
}

// The editor's locator boxes keep the shape whatever way their text changes.
void PruebaEditor::grillaEnteraEnCadaCambio()
{
    QFETCH(QString, campo);
    QFETCH(QString, inicial);
    QFETCH(bool, inicio);
    QFETCH(QString, commit);
    QFETCH(QString, tecleado);
    QFETCH(QString, queda);
    EntornoPrueba e;
    Form5 *ed = form5();
    ed->show();
    QVERIFY(QTest::qWaitForWindowActive(ed));
    auto *caja = ed->findChild<QLineEdit *>(campo);
    QVERIFY(caja);
    caja->setFocus();
    // Text set, then the cursor moved to the end; Home below moves it back to the start when
    // inicio is set.
    caja->setText(inicial);
    caja->end(false);
    if (inicio)
        QTest::keyClick(caja, Qt::Key_Home);
    if (!commit.isEmpty())
        ConfirmaMetodoDeEntrada(caja, commit);
    for (QChar c : tecleado)
        QTest::keyClick(caja, char(c.unicode()));
    QCOMPARE(caja->text(), queda);
    ed->Descarga();
}

void PruebaEditor::elegirElMismoMhzRefrescaLaBanda()
{
    EntornoPrueba e;
    Form5 *ed = form5();
    // Set to false first, since the test needs the band refreshed by the selections below.
    CargandoEdicion = false;
    for (const char *m : {"7", "14"})
        ed->mhz->agrega(QString::fromLatin1(m));
    ed->Text9->setText(QStringLiteral("100"));
    QVERIFY(ed->mhz->selecciona(QStringLiteral("7")));
    QCOMPARE(ed->Label11->text(), QStringLiteral("40m"));
    // The band label is set wrong by hand, to see whether picking 7 again restores it.
    ed->Label11->setText(QStringLiteral("20m"));
    QTest::qWait(5);  // the operator picks again later, not within the same event
    // activated is emitted even when the same entry is picked again, unlike a change of index; the
    // band must be refreshed from it.
    emit ed->mhz->activated(ed->mhz->currentIndex());
    QCOMPARE(ed->Label11->text(), QStringLiteral("40m"));
}

void PruebaEditor::salidaDeCampos_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje");
    const QString fecha = QStringLiteral("Error Fecha!\nFormato: DD/MM/AAAA");
    QTest::newRow("fecha corta") << "Text4" << "1/2/2024" << fecha;
    QTest::newRow("fecha vacía") << "Text4" << "" << fecha;
    // A day that the month does not have is refused.
    QTest::newRow("fecha inexistente") << "Text4" << "31/02/2024" << fecha;
    QTest::newRow("fecha sin barras") << "Text4" << "05-03-2024" << fecha;
    QTest::newRow("fecha buena") << "Text4" << "05/03/2024" << "";
    // Years before 0100 are refused, and 0100 itself is accepted.
    QTest::newRow("año antes de 0100") << "Text4" << "05/03/0099" << fecha;
    QTest::newRow("año 0100") << "Text4" << "05/03/0100" << "";
    QTest::newRow("hora corta") << "Text5" << "9:05" << "Error Hora!\nFormato: HH:MM";
    QTest::newRow("hora 24") << "Text5" << "24:00" << "Error Hora!\nMayor de 23.";
    QTest::newRow("minutos 60") << "Text5" << "23:60" << "Error Minutos!\nMayor de 59.";
    QTest::newRow("hora buena") << "Text5" << "23:59" << "";
    QTest::newRow("hora de signos") << "Text5" << "??:??" << "";
    // The own locator is refused at four characters but accepted empty; the other station's
    // accepts four or six but not three.
    QTest::newRow("mi grilla de 4") << "Text10" << "GF05" << "Grilla incorrecta!";
    QTest::newRow("mi grilla vacía") << "Text10" << "" << "";
    QTest::newRow("su grilla de 4") << "Text11" << "GF05" << "";
    QTest::newRow("su grilla de 3") << "Text11" << "GF0" << "Grilla incorrecta!";
    QTest::newRow("su grilla de 6") << "Text11" << "GF05TJ" << "";
}

void PruebaEditor::salidaDeCampos()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form5 *ed = form5();
    ed->show();
    QVERIFY(QTest::qWaitForWindowActive(ed));
    auto *caja = ed->findChild<QLineEdit *>(campo);
    // The text is set before the focus arrives, so only leaving the box can run its check.
    caja->setText(texto);
    caja->setFocus();
    // Leaving the field for another by the keyboard runs its check.
    ed->Text8->setFocus(Qt::TabFocusReason);
    if (mensaje.isEmpty()) {
        QVERIFY(e.guion.mostrados.isEmpty());
        // With no message the focus moves on to the remarks; with one it stays in the box that was
        // checked.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->Text8));
    } else {
        QCOMPARE(e.guion.textos(), QStringList{mensaje});
        QCOMPARE(e.guion.mostrados.first().icono, Icono::Exclamacion);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(caja));
    }
    ed->Descarga();
}

void PruebaEditor::khzSeCompletaYRefrescaLaBanda()
{
    Ventana v;
    const qint64 id = agrega({{QStringLiteral("Banda"), QStringLiteral("rara")}});
    v.carga();
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        // The filling selected 7 MHz without refreshing the band.
        QCOMPARE(ed->Label11->text(), QStringLiteral("rara"));
        const struct {
            const char *tecleado, *queda;
        } casos[] = {{"5", "500"}, {"25", "250"}, {"", "000"}, {"123", "123"}};
        for (const auto &c : casos) {
            ed->Text9->setText(QString::fromLatin1(c.tecleado));
            ed->Text9_LostFocus();
            QCOMPARE(ed->Text9->text(), QString::fromLatin1(c.queda));
        }
        // Leaving the kHz box also refreshes the band from MHz 7, giving 40m.
        QCOMPARE(ed->Label11->text(), QStringLiteral("40m"));
        // Picking MHz 28 gives 10m, and 3 gives 80m.
        ed->mhz->selecciona(QStringLiteral("28"));
        QCOMPARE(ed->Label11->text(), QStringLiteral("10m"));
        ed->mhz->selecciona(QStringLiteral("3"));
        QCOMPARE(ed->Label11->text(), QStringLiteral("80m"));
        // The last dialog, shown for MHz 3 with kHz 123, ends with "Fuera de banda!".
        QVERIFY(v.e.guion.ultimo().endsWith(QStringLiteral("Fuera de banda!")));
    }));
}

void PruebaEditor::eliminarPreguntaYBorra()
{
    Ventana v;
    const qint64 id = agrega();
    const qint64 otro = agrega({{QStringLiteral("Estacion"), QStringLiteral("LU4DDD")}});
    v.carga();
    v.selecciona(id);
    // The scripted answer to the confirmation is No, so the row must survive.
    v.e.guion.respuestas = {RespNo};
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        ed->Command2->click();
        QVERIFY(!ed->isVisible());
    }));
    QCOMPARE(v.e.guion.textos(),
             QStringList{QStringLiteral("Elimina el QSO #%1?\n\nLos datos no se podrán recuperar!").arg(id)});
    // No is the question's default button.
    QCOMPARE(v.e.guion.mostrados.first().defecto, int(RespNo));
    QVERIFY(!lee(id).isEmpty());

    v.selecciona(id);
    // Answered Yes, the row is deleted, and the list and count label are reloaded with the other
    // row alone.
    v.e.guion.respuestas = {RespSi};
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) { ed->Command2->click(); }));
    QVERIFY(lee(id).isEmpty());
    QVERIFY(!lee(otro).isEmpty());
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 1);
    QCOMPARE(v.f->Label6->text(), QStringLiteral("Log: General, con 1 QSOs"));
}

void PruebaEditor::eliminarUltimaFilaMuestraNuevaUltimaPagina()
{
    Ventana v;
    qint64 viejo = 0;
    // 21 rows dated 21/01 down to 01/01, so the last one added is the oldest and sits alone on
    // page 2.
    for (int i = 0; i < 21; ++i)
        viejo = agrega({{QStringLiteral("Fecha"), QStringLiteral("%1/01/2024").arg(21 - i, 2, 10, QLatin1Char('0'))}});
    v.carga();
    // Goes to the last page, which holds only that row.
    v.f->ultima_Click();
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 1);
    v.selecciona(viejo);
    v.e.guion.respuestas = {RespSi};
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) { ed->Command2->click(); }));
    // Deleting the only row of the last page goes back to page 1 and its 20 rows.
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 20);
    QCOMPARE(PaginaActual, 1LL);
    QCOMPARE(PrimerRegistro, 1LL);
    QCOMPARE(v.f->txt_pagina->text(), QStringLiteral("1"));
    // 20 QSOs left: one page, no page button to press.
    for (QPushButton *b : {v.f->anterior, v.f->menos, v.f->mas, v.f->ultima})
        QVERIFY(!b->isEnabled());
}

void PruebaEditor::eliminarUltimaFilaDeTresPaginas()
{
    Ventana v;
    qint64 viejo = 0;
    for (int i = 0; i < 41; ++i)
        viejo = agrega({{QStringLiteral("Fecha"), QDate(2024, 3, 1).addDays(-i).toString(QStringLiteral("dd/MM/yyyy"))}});
    v.carga();
    v.f->ultima_Click();
    QCOMPARE(PaginaActual, 3LL);
    v.selecciona(viejo);
    v.e.guion.respuestas = {RespSi};
    // After deleting it two pages remain, and page 2 is shown starting at record 21.
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) { ed->Command2->click(); }));
    QCOMPARE(v.f->ListView2->topLevelItemCount(), 20);
    QCOMPARE(PaginaActual, 2LL);
    QCOMPARE(PrimerRegistro, 21LL);
    QCOMPARE(v.f->txt_pagina->text(), QStringLiteral("2"));
    QCOMPARE(v.f->txt_total->text(), QStringLiteral("2"));
    // On the last page only the backward buttons are enabled.
    QVERIFY(v.f->anterior->isEnabled() && v.f->menos->isEnabled());
    QVERIFY(!v.f->mas->isEnabled() && !v.f->ultima->isEnabled());
}

void PruebaEditor::abreEditorUltimoONuevo()
{
    Ventana v;
    const qint64 viejo = agrega({{QStringLiteral("Fecha"), QStringLiteral("01/01/2020")}});
    // The newest date, in mode DG: the row that AbreEditor opens when given no id.
    const qint64 nuevo = agrega({{QStringLiteral("Fecha"), QStringLiteral("01/01/2025")}, {QStringLiteral("Modo"), QStringLiteral("DG")}});
    // In log Otro, not the log in use.
    const qint64 ajeno = agrega({{QStringLiteral("Nombre Log"), QStringLiteral("Otro")}});
    v.carga();
    // Set to Form6 to show that opening from the main window puts Form1 back.
    FormularioOrigen = QStringLiteral("Form6");
    QVERIFY(v.conEditor([&] { v.f->AbreEditor(QString()); }, [&](Form5 *ed) {
        QCOMPARE(ed->windowTitle(), QStringLiteral("Edición de QSO #%1").arg(nuevo));
        QStringList modos;
        for (int i = 0; i < ed->Combo2->count(); ++i)
            modos << ed->Combo2->itemText(i);
        // Here the mode list is SSB, FM, CW, Sat and DG.
        QCOMPARE(modos, (QStringList{"SSB", "FM", "CW", "Sat", "DG"}));
        QCOMPARE(ed->Text5->text(), QStringLiteral("09:05"));
    }));
    QCOMPARE(FormularioOrigen, QStringLiteral("Form1"));
    QVERIFY(v.conEditor([&] { v.f->AbreEditor(QString::number(viejo)); }, [&](Form5 *ed) {
        QCOMPARE(ed->windowTitle(), QStringLiteral("Edición de QSO #%1").arg(viejo));
    }));
    // A QSO of another log is not opened.
    QVERIFY(!v.conEditor([&] { v.f->AbreEditor(QString::number(ajeno)); }, [](Form5 *) {}));
    // The refused opening shows no dialog either.
    QVERIFY(v.e.guion.mostrados.isEmpty());
}

void PruebaEditor::filasRarasNoFallan()
{
    Ventana v;
    // One frequency with no decimal point and one with MHz 2400.
    const qint64 sinPunto = agrega({{QStringLiteral("Frecuencia"), QStringLiteral("7")}});
    const qint64 mhzRaro = agrega({{QStringLiteral("Frecuencia"), QStringLiteral("2400.100")}});
    v.carga();
    // No line selected: nothing opens.
    v.f->ListView2->setCurrentItem(nullptr);
    v.f->ListView2->clearSelection();
    QVERIFY(!v.conEditor([&] { v.f->ListView2_DblClick(); }, [](Form5 *) {}));

    v.selecciona(sinPunto);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        QCOMPARE(ed->mhz->texto(), QStringLiteral("7"));
        // With no point the kHz box is empty, and saving keeps the stored 7.
        QCOMPARE(ed->Text9->text(), QString());
        ed->Command1->click();
    }));
    QCOMPARE(lee(sinPunto).value(QStringLiteral("Frecuencia")), QStringLiteral("7"));
    v.selecciona(mhzRaro);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        QCOMPARE(ed->mhz->texto(), QStringLiteral("2400"));
        QCOMPARE(ed->Text9->text(), QStringLiteral("100"));
    }));
    // With no QSO in the log the main list opens nothing and says nothing.
    v.f->Label6->setText(QStringLiteral("Log: General, con 0 QSOs"));
    // QSOsMostrados is set to zero along with the label; the double click then opens nothing even
    // with a line selected.
    v.f->QSOsMostrados = 0;
    v.selecciona(mhzRaro);
    QVERIFY(!v.conEditor([&] { v.f->ListView2_DblClick(); }, [](Form5 *) {}));
    QVERIFY(v.e.guion.mostrados.isEmpty());
}

void PruebaEditor::desdeLaBusquedaActualizaSuLinea()
{
    Ventana v;
    // Mode Echo on 53 MHz, with MYSOTA in lower case.
    const qint64 id = agrega({{QStringLiteral("Modo"), QStringLiteral("Echo")},
                              {QStringLiteral("Frecuencia"), QStringLiteral("53.100")},
                              {QStringLiteral("MYSOTA"), QStringLiteral("lu/cb-002")}});
    const qint64 otro = agrega({{QStringLiteral("Estacion"), QStringLiteral("LU4DDD")}});
    v.carga();
    // The search window, from form6().
    Form6 *b = form6();
    // The search list as the window's opening fills it.
    QVERIFY(b->LlenaApertura());
    // Label6 holds the number of lines, 2 here.
    QCOMPARE(b->Label6->text(), QStringLiteral("2"));
    // A date is put in Text1; after the save it is expected to be empty.
    b->Text1->setText(QStringLiteral("01/01/2024"));
    b->SeleccionaFila(b->Modelo->filaDeId(id));
    QVERIFY(v.conEditor([&] { b->ListView2_DblClick(); }, [&](Form5 *ed) {
        QStringList modos;
        for (int i = 0; i < ed->Combo2->count(); ++i)
            modos << ed->Combo2->itemText(i);
        // The modes differ from those seen when opening from the main list: SSB, CW, FM, DVoice
        // and Echo.
        QCOMPARE(modos, (QStringList{"SSB", "CW", "FM", "DVoice", "Echo"}));
        QCOMPARE(ed->mhz->count(), 34);  // 33 entries and the stored 53
        QCOMPARE(ed->mhz->texto(), QStringLiteral("53"));
        // Opened from the search, MYSOTA keeps its lower case, while the main-list opening showed
        // it in capitals.
        QCOMPARE(ed->MYSOTA->text(), QStringLiteral("lu/cb-002"));
        ed->Text2->setText(QStringLiteral("LU7EEE"));
        ed->Command1->click();
    }));
    // Opening from the search records Form6 as the origin.
    QCOMPARE(FormularioOrigen, QStringLiteral("Form6"));
    // The search line for this id is refreshed in place: new station, RnT cleared, Argento
    // recomputed, time as HH:MM.
    const QStringList linea = b->Modelo->fila(b->Modelo->filaDeId(id));
    QCOMPARE(linea.value(kBusEstacion), QStringLiteral("LU7EEE"));
    QCOMPARE(linea.value(kBusRnT), QString());
    QCOMPARE(linea.value(kBusArgento), QStringLiteral("Buenos Aires"));
    QCOMPARE(linea.value(kBusHora), QStringLiteral("09:05"));
    QCOMPARE(b->Text1->text(), QString());
    QCOMPARE(b->Label6->text(), QStringLiteral("2"));
    QVERIFY(b->Label13->isHidden());
    // Label7 then shows the query for this one QSO in the General log.
    QCOMPARE(b->Label7->text(), QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='General' AND [id]=%1").arg(id));

    // Deleting from the search list removes its line.
    b->SeleccionaFila(b->Modelo->filaDeId(id));
    v.e.guion.respuestas = {RespSi};
    // Deleting from the editor opened through the search removes the line, and the count drops to
    // 1.
    QVERIFY(v.conEditor([&] { b->ListView2_DblClick(); }, [&](Form5 *ed) { ed->Command2->click(); }));
    QCOMPARE(b->Filas(), 1);
    QCOMPARE(b->Modelo->filaDeId(id), -1);
    QCOMPARE(b->Label6->text(), QStringLiteral("1"));
    QVERIFY(lee(id).isEmpty());

    // With no QSO in the main label the search list only says so.
    v.e.guion.limpia();
    v.f->Label6->setText(QStringLiteral("Log: General, con 0 QSOs"));
    v.f->QSOsMostrados = 0;
    b->SeleccionaFila(0);
    QVERIFY(!v.conEditor([&] { b->ListView2_DblClick(); }, [](Form5 *) {}));
    // With the main label's count at 0, the search list shows this message and opens nothing.
    QCOMPARE(v.e.guion.textos(), QStringList{QStringLiteral("No hay QSOs para exportar!")});
    QCOMPARE(v.e.guion.mostrados.first().icono, Icono::Exclamacion);
}

void PruebaEditor::escDescargaAlEstadoDeDiseno()
{
    Ventana v;
    const qint64 id = agrega({{QStringLiteral("Nombre_Sat"), QStringLiteral("AO-91")}});
    v.carga();
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        ed->Check1->setChecked(true);
        ed->Text2->setText(QStringLiteral("LU9ZZZ"));
        // Escape in a box unloads the editor without saving: the boxes are emptied, Check1 is
        // cleared, and the title loses its id.
        QTest::keyClick(ed->Text6, Qt::Key_Escape);
        QVERIFY(!ed->isVisible());
        QCOMPARE(ed->Text2->text(), QString());
        QVERIFY(!ed->Check1->isChecked());
        QCOMPARE(ed->windowTitle(), QStringLiteral("Edición de QSO"));
    }));
    QCOMPARE(lee(id).value(QStringLiteral("Estacion")), QStringLiteral("LU2BBB"));
    // After "Guardar" the next opening finds the box as the operator left it.
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        ed->Check1->setChecked(true);
        // Saved with Check1 ticked, so the next opening must find it ticked.
        ed->Command1->click();
    }));
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) { QVERIFY(ed->Check1->isChecked()); }));
}

// Creates the application object and runs every slot of PruebaEditor.
QTEST_MAIN(PruebaEditor)
#include "test_editor.moc"

void PruebaEditor::trasElEditorSigueLaSenal_data()
{
    QTest::addColumn<QString>("boton");
    QTest::newRow("Guardar") << "Command1";
    QTest::newRow("Eliminar") << "Command2";
}

// The editor opened with a double click on the log list: once it closes, the
// next call typed lands in the call box, not on the list nor in the page box.
void PruebaEditor::trasElEditorSigueLaSenal()
{
    QFETCH(QString, boton);
    Ventana v;
    // 25 rows make two pages, so the main window's Text3 shows a page number, which the typed keys
    // must leave at 1.
    for (int i = 0; i < 25; ++i)
        agrega({{QStringLiteral("Hora"), QStringLiteral("10:%1:00").arg(i, 2, 10, QLatin1Char('0'))}});
    v.carga();
    v.f->show();
    // Makes the main window active so the clicks and keys reach it.
    QApplication::setActiveWindow(v.f);
    QVERIFY(QTest::qWaitForWindowActive(v.f));
    // The third line, on the first page.
    QTreeWidgetItem *it = v.f->ListView2->topLevelItem(2);
    QVERIFY(it);
    const qint64 id = it->text(1).toLongLong();
    v.e.guion.respuestas = {RespSi};
    QWidget *vista = v.f->ListView2->viewport();
    // The centre of the line's rectangle in viewport coordinates, where the mouse clicks.
    const QPoint punto = v.f->ListView2->visualItemRect(it).center();
    QVERIFY(v.conEditor(
        [&] {
            // A single click first gives the list the focus, as an operator's clicks would, before
            // the double click opens the editor.
            QTest::mouseClick(vista, Qt::LeftButton, Qt::NoModifier, punto);
            QVERIFY(v.f->ListView2->hasFocus());
            QTest::mouseDClick(vista, Qt::LeftButton, Qt::NoModifier, punto);
        },
        [&](Form5 *ed) {
            auto *b = ed->findChild<QPushButton *>(boton);
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
            QVERIFY(!ed->isVisible());
        }));
    // Waits until the main window is active again after the editor closes.
    QTRY_VERIFY(v.f->isActiveWindow());
    // Keys go to whatever widget has the focus now; the call must end up in Corresponsal, in
    // capitals.
    for (QChar c : QStringLiteral("lu2abc"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCOMPARE(v.f->Corresponsal->text(), QStringLiteral("LU2ABC"));
    QCOMPARE(v.f->Text3->text(), QStringLiteral("1"));
    // The row survives Guardar and is gone after Eliminar.
    QCOMPARE(lee(id).isEmpty(), boton == QLatin1String("Command2"));
}

void PruebaEditor::reportesNoGuardanMedioCaracter_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("como");  // "tecla" one key, "teclas" a key per code point, "pega"
    QTest::addColumn<QString>("puesto");
    QTest::addColumn<QString>("guardado");
    // One code point beyond U+FFFF, stored in a QString as two UTF-16 units.
    const QString emoji = QString::fromUtf8("\U0001F600");
    // With 59 there is no room for the emoji, so it is refused whole; with 5 there is room and it
    // is kept whole.
    QTest::newRow("RS(e) 59") << "Text6" << "RSE" << "59" << "tecla" << emoji << "59";
    QTest::newRow("RS(r) 5") << "Text7" << "RSR" << "5" << "tecla" << emoji << QString(QStringLiteral("5") + emoji);
    // 49 letters leave one of the remarks' 50 units, room for only half the emoji, so it is
    // refused.
    QTest::newRow("Observaciones 49") << "Text8" << "Obs" << QString(49, QLatin1Char('x')) << "tecla" << emoji
                                      << QString(49, QLatin1Char('x'));
    // With room, an emoji after accented text is kept.
    QTest::newRow("Observaciones con tildes") << "Text8" << "Obs" << QStringLiteral("Año nuevo ") << "tecla" << emoji
                                              << QString(QStringLiteral("Año nuevo ") + emoji);
    // Characters of several code points at the remarks' limit: whole or not at all.
    const QString x = QStringLiteral("x");
    const struct {
        const char *nombre;
        QString puesto;
    } compuestos[] = {{"bandera", QString::fromUtf8("\U0001F1E6\U0001F1F7")},
                      {"familia", QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467")},
                      {"e y su acento", QStringLiteral("e\u0301")}};
    for (const auto &c : compuestos)
        for (const char *como : {"teclas", "pega"}) {
            // One unit short of the whole sequence: 50 minus its size plus 1 letters, for example
            // 47 for the four-unit flag, so nothing of it is kept.
            const QString sinLugar = x.repeated(50 - c.puesto.size() + 1);
            QTest::addRow("Observaciones, %s, %s, sin lugar", c.nombre, como)
                << "Text8" << "Obs" << sinLugar << como << c.puesto << sinLugar;
            // Exactly enough room, for example 46 letters for the flag, so the whole sequence is
            // kept.
            const QString conLugar = x.repeated(50 - c.puesto.size());
            QTest::addRow("Observaciones, %s, %s, justo", c.nombre, como)
                << "Text8" << "Obs" << conLugar << como << c.puesto << conLugar + c.puesto;
        }
    // Typed one code point per key, wherever the limit falls within it: no
    // member, joiner or half of one stays behind.
    const QString familia = compuestos[1].puesto;
    // Room for 1 to 6 units, which always falls inside the sequence; the expected text is the
    // letters alone.
    for (int lugar = 1; lugar < familia.size() - 1; ++lugar)
        QTest::addRow("Observaciones, familia, teclas, lugar para %d", lugar)
            << "Text8" << "Obs" << x.repeated(50 - lugar) << "teclas" << familia << x.repeated(50 - lugar);
}

// The editor's reports and remarks keep whole characters up to their limit:
// an emoji typed where only half of it fits is refused, never saved as "?".
void PruebaEditor::reportesNoGuardanMedioCaracter()
{
    QFETCH(QString, caja);
    QFETCH(QString, columna);
    QFETCH(QString, antes);
    QFETCH(QString, como);
    QFETCH(QString, puesto);
    QFETCH(QString, guardado);
    Ventana v;
    const qint64 id = agrega();
    v.carga();
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        auto *c = ed->findChild<QLineEdit *>(caja);
        QVERIFY(c);
        c->setFocus();
        c->setText(antes);
        c->end(false);
        if (como == QLatin1String("pega")) {
            PegaConCtrlV(c, puesto);
        } else if (como == QLatin1String("teclas")) {
            Teclea(c, puesto);
        } else {
            // "tecla" sends the whole string as the text of a single key press and release.
            QTest::sendKeyEvent(QTest::Press, c, Qt::Key_unknown, puesto, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, c, Qt::Key_unknown, puesto, Qt::NoModifier);
        }
        // Before saving, the box already holds what the save must store.
        QCOMPARE(c->text(), guardado);
        ed->Command1->click();
        QVERIFY(!ed->isVisible());
    }));
    QVERIFY2(v.e.guion.mostrados.isEmpty(), qPrintable(v.e.guion.textos().join(QLatin1Char('|'))));
    // The stored column equals what the box held, and no dialog was shown.
    QCOMPARE(lee(id).value(columna), guardado);
}

// Tab to "Guardar" and Enter saves, as Space does; Enter in a box still does not.
void PruebaEditor::enterEnGuardarConFocoGuarda()
{
    Ventana v;
    const qint64 id = agrega();
    v.carga();
    v.selecciona(id);
    QVERIFY(v.conEditor([&] { v.f->ListView2_DblClick(); }, [&](Form5 *ed) {
        // Keys reach the window the operator sees in front; a busy machine
        // shows it before it makes it the active one.
        ed->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ed));
        ed->Text8->setFocus();
        QTest::keyClicks(ed->Text8, QStringLiteral("Buen QSO"));
        // Return in the remarks box must not save.
        QTest::keyClick(ed->Text8, Qt::Key_Return);
        QVERIFY(ed->isVisible());
        // Remarks, then "Guardar" in the tab order.
        QTest::keyClick(ed->Text8, Qt::Key_Tab);
        // Tab from the remarks lands on Command1.
        QCOMPARE(ed->focusWidget(), static_cast<QWidget *>(ed->Command1));
        // Return on the focused button saves and closes the editor.
        QTest::keyClick(ed->Command1, Qt::Key_Return);
        QVERIFY(!ed->isVisible());
    }));
    QVERIFY2(v.e.guion.mostrados.isEmpty(), qPrintable(v.e.guion.textos().join(QLatin1Char('|'))));
    QCOMPARE(lee(id).value(QStringLiteral("Obs")), QStringLiteral("Buen QSO"));
}
