// The contest QSO editor: opened by F12 or a double click, Guardar, Eliminar,
// the field checks and Esc.
#include "concurso_prueba.h"

#include "contest/form7.h"

#include <QPointer>
#include <QScrollBar>

using namespace prueba;

namespace {

// Types into a line edit the way an operator would: it takes focus, loses its old value and then
// receives the keys through Teclea. The field's own input handling therefore acts on the text,
// which setText would skip. seriesFijasConLetras relies on this when "b1a2" ends up as "12".
void Escribe(QLineEdit *caja, const QString &texto)
{
    caja->setFocus();
    // Clearing first makes the typed text replace the value the editor loaded from the QSO instead
    // of being appended to it.
    caja->clear();
    Teclea(caja, texto);
}

// Runs `abre` and `accion` in the editor each time it shows meanwhile; the
// number of showings. The editor is not made beforehand: the opener makes it,
// as the operator's first F12 does.
int EnEditor(std::function<void()> abre, std::function<void(Form7 *)> accion)
{
    // The watcher exists before `abre` runs, because the opener itself creates and shows the
    // editor. It therefore sees showings that happen inside the opener's call, such as one made
    // within the F12 key handler.
    VigiaAperturas vigia(QStringLiteral("Form7"), [accion](QWidget *w) {
        // The guard becomes null if `accion` makes the editor go away, so the check below never
        // touches a dangling pointer.
        QPointer<QWidget> ed(w);
        accion(static_cast<Form7 *>(w));
        // A failed check returns with the editor still up: closed, the test
        // fails at once instead of waiting for its time-out.
        if (QTest::currentTestFailed() && ed && ed->isVisible())
            ed->close();
    });
    // The count is read only after the opener has returned. A result of 0 means no editor was
    // shown at all, which the no-selection tests expect.
    abre();
    return vigia.veces();
}

void F12()
{
    // The key goes to whichever widget has focus, as a real key press would. When no widget has
    // focus it falls back to the contest window from form4().
    QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : form4();
    QTest::keyClick(w, Qt::Key_F12);
}

// Reports whether any open or close appears in the serial log. The F12 test clears the log just
// before opening the editor, so a true result means the round trip through the editor opened or
// closed the keying port.
bool PuertoTocado()
{
    for (const EventoLinea &ev : Serie().eventos)
        if (ev.que == QLatin1String("abre") || ev.que == QLatin1String("cierra"))
            return true;
    return false;
}

// A contest of `n` QSOs in CW (see QSOsSeguidos) open in the window; null
// when it could not be stored or opened.
Form4 *AbreConcursoSeguido(const QString &nombre, int n, const QString &primera, QList<qint64> *ids)
{
    *ids = QSOsSeguidos(nombre, n, QStringLiteral("CW"), primera, QStringLiteral("20241130"));
    // QSOsSeguidos returns one id per stored QSO, so any shortfall means storing failed. The
    // caller then gets null and its QVERIFY stops the test.
    if (ids->size() != n)
        return nullptr;
    return AbreConcurso(nombre, QStringLiteral("Incremental"));
}

// Column index of the worked call in the contest list. Rows are compared at .at(9) and
// .at(kCorresponsal) for the same value.
constexpr int kCorresponsal = 9;

// A list far narrower than its columns (a small screen): it shows the call
// with the report after it, but not with the columns before it nor with the
// whole exchange received. The operator then scrolls to the call of `fila`.
void AngostaHastaElIndicativo(ListaConcurso *l, int fila)
{
    // Lets the list reach its real size and layout before any column or viewport width is read.
    QApplication::processEvents();
    // The part of the widget the viewport does not cover, such as the frame and a vertical scroll
    // bar. Adding it back makes the viewport itself get the intended width.
    const int bordes = l->width() - l->viewport()->width();
    // The viewport is sized to the call column, plus column 10, plus half of column 11. For
    // example, with columns of 100, 60 and 80 px the viewport is 200 px wide. The call and column
    // 10 fit, column 11 is cut off, and columns 0 to 8 can only be seen by scrolling.
    l->resize(l->columnWidth(kCorresponsal) + l->columnWidth(10) + l->columnWidth(11) / 2 + bordes, l->height());
    QApplication::processEvents();
    // Column 9 lies to the right of columns 0 to 8, so bringing it into view forces a horizontal
    // offset above 0. The callers then check this with horizontalScrollBar()->value() > 0.
    l->scrollTo(l->Modelo()->index(fila, kCorresponsal));
    QApplication::processEvents();
}

// Empty when the call of `fila` is wholly in view, else where it stands.
QString IndicativoFueraDeVista(ListaConcurso *l, int fila)
{
    QApplication::processEvents();
    // The result is negative when the column starts to the left of the viewport, meaning it is
    // scrolled partly or wholly past.
    const int x = l->columnViewportPosition(kCorresponsal);
    const QRect celda = l->visualRect(l->Modelo()->index(fila, kCorresponsal));
    // The first two tests confirm the call column lies fully between the viewport's left and right
    // edges. The rectangle test also covers the row's vertical position, so a row scrolled above
    // or below the viewport fails too.
    if (x >= 0 && x + l->columnWidth(kCorresponsal) <= l->viewport()->width() && l->viewport()->rect().contains(celda))
        return QString();
    // Gives the row, the column's span and the viewport width. For example, "Corresponsal de la
    // fila 299 en -40..60 de 200" means the call starts 40 px left of the viewport.
    return QStringLiteral("Corresponsal de la fila %1 en %2..%3 de %4")
        .arg(fila)
        .arg(x)
        .arg(x + l->columnWidth(kCorresponsal))
        .arg(l->viewport()->width());
}

} // namespace

// QtTest runs each private slot as a test and calls init before every one. Each _data slot
// supplies the rows for the slot of the same name without the suffix.
class PruebaEditorConcurso : public QObject {
    Q_OBJECT
private slots:
    // Globals such as IgnorarCambioModo are reset before every test, so one test's state cannot
    // leak into the next.
    void init() { ReiniciaGlobalesConcurso(); }
    void f12AbreElUltimoPorFechaYHora();
    void f12SinQSOsNoAbre();
    void f12SinEditorCargadoAbreUnaVez_data();
    void f12SinEditorCargadoAbreUnaVez();
    void guardarEscribeYConservaFrecuencia();
    void guardarBloqueadoPorFechaOHora_data();
    void guardarBloqueadoPorFechaOHora();
    void chequeosAlSalir_data();
    void chequeosAlSalir();
    void eliminar();
    void dobleClicAbreYSeleccionaAlGuardar();
    void dobleClicSinSeleccionNoAbre();
    void dobleClicTrasQuitarLaSeleccionNoAbre();
    void primerQSODeUnConcursoLargo();
    void inicioYFinLlevanALosExtremos_data();
    void inicioYFinLlevanALosExtremos();
    void correccionDejaElIndicativoALaVista();
    void escNoEscribe();
    void seriesFijasConLetras();
};

void PruebaEditorConcurso::f12AbreElUltimoPorFechaYHora()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    // Stored first but at 1205, later than the 1150 QSO stored after it. The editor must show this
    // one, proving F12 picks by date and time and not by storing order.
    const qint64 tarde = QSO("C1", "DG", "20m", "LU5AAA", "20240102", "1205", "7", "3");
    QSO("C1", "CW", "40m", "LU5BBB", "20240102", "1150", "8", "4");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QStringList visto;
    EnEditor(F12,
             [&](Form7 *ed) {
                 visto << ed->windowTitle() << ed->Combo1->texto() << ed->Combo2->texto() << ed->Text4->text()
                       << ed->Text5->text() << ed->Text1->text() << ed->Text2->text() << ed->Text6->text()
                       << ed->Text7->text() << ed->Label3->text() << ed->Label10->text() << ed->Text3->text();
                 // The flag is set while the editor is up. After the editor closes, the test waits
                 // for the contest window's set-up to clear it again.
                 QVERIFY(IgnorarCambioModo);
                 ed->close();
             });
    // "LU1AAA" and "3650" are not passed to QSO() here. The editor shows the title with the id,
    // then band, mode, date, time and the remaining fields read in the order above.
    QCOMPARE(visto, (QStringList{QString::fromUtf8("Edición de Registro #") + QString::number(tarde), "20m", "DG",
                                 "20240102", "1205", "LU1AAA", "LU5AAA", "7", "3", "C1", "Incremental", "3650"}));
    // Back in the contest window its set-up ran again.
    QTRY_VERIFY(!IgnorarCambioModo);
}

void PruebaEditorConcurso::f12SinQSOsNoAbre()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    // Only the header row exists, so there is no QSO for the editor to open.
    EditaUltimoQSOConcurso();
    // The editor may have been created but never shown, so passing only needs it to be either not
    // loaded or hidden.
    QVERIFY(!Form7Cargado() || !form7()->isVisible());
    // No message box may be shown either.
    QVERIFY(e.guion.mostrados.isEmpty());
}

// The first F12 of a run makes the editor inside the key's handler: each
// ending opens nothing more, and the contest window comes back set up, its
// keying port left as it was.
void PruebaEditorConcurso::f12SinEditorCargadoAbreUnaVez_data()
{
    // Each row names the way the operator leaves the editor.
    QTest::addColumn<QString>("accion");
    QTest::newRow("Guardar") << "Guardar";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Eliminar") << "Eliminar";
}

void PruebaEditorConcurso::f12SinEditorCargadoAbreUnaVez()
{
    QFETCH(QString, accion);
    EntornoPrueba e;
    // A serial port exists and varCW.cfg is written before the window opens. The contest window
    // then opens its keying port, which the check below confirms.
    Serie().existentes = {QStringLiteral("/dev/ttyS0")};
    e.escribe(QStringLiteral("varCW.cfg"), "COM1\r\n 1 \r\n");
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    const qint64 ultimo = QSO("C1", "CW", "40m", "LU5AAA", "20240102", "1205", "7", "3");
    const qint64 anterior = QSO("C1", "SSB", "20m", "LU5BBB", "20240102", "1150", "8", "4");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QVERIFY(f->MSComm1.abierto());
    // The case under test needs the editor not to exist yet, so that the F12 key handler has to
    // create it.
    QVERIFY(!Form7Cargado());
    // Puts focus on the call field, as during logging, so F12() sends the key from there.
    f->Corresponsal->setFocus();
    // Empties the port log so PuertoTocado only sees what happens from this point on.
    Serie().limpia();
    // One scripted Yes, which answers the delete confirmation in the Eliminar row.
    e.guion.respuestas = {RespSi};
    QStringList abiertos;
    // Each row leaves the editor differently: Guardar changes RSR and saves, Esc goes to the
    // focused field, and Eliminar clicks delete.
    const int veces = EnEditor(F12, [&](Form7 *ed) {
        abiertos << ed->windowTitle();
        if (accion == QLatin1String("Guardar")) {
            ed->Text7->setText(QStringLiteral("99"));
            ed->Command1->click();
        } else if (accion == QLatin1String("Esc")) {
            ed->Text2->setFocus();
            QTest::keyClick(ed->Text2, Qt::Key_Escape);
        } else {
            ed->Command2->click();
        }
    });
    // Exactly one showing: creating the editor inside the key handler must not lead to a second
    // showing.
    QCOMPARE(veces, 1);
    // The id in the title is that of the 1205 QSO, the latest by time, even though the 1150 QSO
    // was stored after it.
    QCOMPARE(abiertos, QStringList{QString::fromUtf8("Edición de Registro #") + QString::number(ultimo)});
    // QTRY_ because the editor may only close once the event loop has run.
    QTRY_VERIFY(!Form7Cargado() || !form7()->isVisible());
    if (accion == QLatin1String("Guardar")) {
        QCOMPARE(Columna(ultimo, QStringLiteral("RSR")), QStringLiteral("99"));
    } else if (accion == QLatin1String("Esc")) {
        QCOMPARE(Columna(ultimo, QStringLiteral("RSR")), QStringLiteral("3"));
        // After Esc the editor is also unloaded. After Guardar, as
        // guardarEscribeYConservaFrecuencia checks, it stays loaded but hidden.
        QTRY_VERIFY(!Form7Cargado());
    } else {
        // The confirmation names the call of the QSO to be deleted.
        QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("Elimina el QSO con LU5AAA?")});
        QCOMPARE(Columna(ultimo, QStringLiteral("Estacion")), QStringLiteral("<sin fila>"));
    }
    // In every row the other QSO stays as stored.
    QCOMPARE(Columna(anterior, QStringLiteral("Estacion")), QStringLiteral("LU5BBB"));
    // Back in the contest window its set-up ran; the port it had open stayed open.
    QTRY_VERIFY(!IgnorarCambioModo);
    // The port stayed open and, as PuertoTocado shows, was never closed and reopened.
    QVERIFY(f->MSComm1.abierto());
    QVERIFY(!PuertoTocado());
}

void PruebaEditorConcurso::guardarEscribeYConservaFrecuencia()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    const qint64 id = QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1205", "7", "3");
    QSO("C1", "SSB", "40m", "LU5BBB", "20240101", "1100", "6", "3");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    EnEditor([] { EditaUltimoQSOConcurso(); },
             [&](Form7 *ed) {
                 // The list's row 1 must show this quoted call after the reload below.
                 ed->Text2->setText(QStringLiteral("LU5A'B"));  // pasted: a quote must not break the write
                 ed->Combo1->selecciona(QStringLiteral("15m"));
                 ed->Combo2->selecciona(QStringLiteral("CW"));
                 ed->Text7->setText(QStringLiteral("99"));
                 ed->Command1->click();
             });
    QCOMPARE(Columna(id, QStringLiteral("Estacion")), QStringLiteral("LU5A'B"));
    QCOMPARE(Columna(id, QStringLiteral("Banda")), QStringLiteral("15m"));
    QCOMPARE(Columna(id, QStringLiteral("Modo")), QStringLiteral("CW"));
    QCOMPARE(Columna(id, QStringLiteral("RSR")), QStringLiteral("99"));
    // The band changed to 15m, yet the stored frequency stays at 3650: saving does not derive the
    // frequency from the band.
    QCOMPARE(Columna(id, QStringLiteral("Frecuencia")), QStringLiteral("3650"));
    QCOMPARE(Columna(id, QStringLiteral("Nombre_Sat")), QStringLiteral("Incremental"));
    // The list reloaded once, newest stored first; a freshly loaded editor selects nothing.
    QCOMPARE(f->ListView2->Filas(), 2);
    // LU5BBB was stored after the edited QSO, so with the newest first it is row 0 and the edited
    // QSO is row 1.
    QCOMPARE(Fila(f->ListView2, 1).at(9), QStringLiteral("LU5A'B"));
    QCOMPARE(f->Label9->text(), QStringLiteral("2 QSOs "));
    QCOMPARE(f->ListView2->FilaSeleccionada(), -1);
    QVERIFY(!f->ListView2->selectionModel()->hasSelection());
    // A save leaves the editor loaded but hidden, unlike Esc.
    QVERIFY(Form7Cargado() && !form7()->isVisible());
}

void PruebaEditorConcurso::guardarBloqueadoPorFechaOHora_data()
{
    // Each row is a bad date or time plus the first message that saving must show.
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("primerMensaje");
    // Month and day are each within range, but 31 February is not a calendar date, so the message
    // differs from the range errors.
    QTest::newRow("31 de febrero") << "20240231" << "1200" << QString::fromUtf8("la Fecha 20240231 no es válida!");
    QTest::newRow("mes 13") << "20241301" << "1200" << "Error en la fecha, mes 13!";
    QTest::newRow("hora 24") << "20240102" << "2400" << "Error en la HORA 24!";
    // Three digits: saving reports the HHMM format before anything else.
    QTest::newRow("corta") << "20240102" << "930" << "Error en la HORA, formato HHMM!";
}

void PruebaEditorConcurso::guardarBloqueadoPorFechaOHora()
{
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    QFETCH(QString, primerMensaje);
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    const qint64 id = QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1205", "7", "3");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    bool sigueAbierto = false;
    EnEditor([] { EditaUltimoQSOConcurso(); },
             [&](Form7 *ed) {
                 ed->Text4->setText(fecha);
                 ed->Text5->setText(hora);
                 // Emptying the message log right before the save means only the save's messages
                 // are compared.
                 e.guion.limpia();
                 ed->Command1_Click();
                 // Read before closing: still visible means the check blocked the save.
                 sigueAbierto = ed->isVisible();
                 ed->close();
             });
    QVERIFY(sigueAbierto);
    QVERIFY(!e.guion.mostrados.isEmpty());
    QCOMPARE(e.guion.mostrados.first().texto, primerMensaje);
    // The stored date and time keep their old values.
    QCOMPARE(Columna(id, QStringLiteral("Fecha")), QStringLiteral("20240102"));
    QCOMPARE(Columna(id, QStringLiteral("Hora")), QStringLiteral("1205"));
}

void PruebaEditorConcurso::chequeosAlSalir_data()
{
    // Rows give a field's object name, the text put in it, and the messages its leave-field check
    // must show, in order. An empty list means the check passes.
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("mensajes");
    // Six digits produce two messages, in this order.
    QTest::newRow("fecha corta") << "Text4" << "202401"
                                 << QStringList{"Error en la fecha, formato AAAAMMDD!",
                                                QString::fromUtf8("Error en la fecha, día 0!")};
    QTest::newRow("mes") << "Text4" << "20241301" << QStringList{"Error en la fecha, mes 13!"};
    // The check on leaving the field shows nothing for 31 February, although saving rejects it
    // (see guardarBloqueadoPorFechaOHora).
    QTest::newRow("sin calendario") << "Text4" << "20240231" << QStringList{};
    QTest::newRow("hora y minutos") << "Text5" << "2460"
                                    << QStringList{"Error en la HORA 24!", "Error en los MINUTOS 60!"};
    QTest::newRow("tres cifras") << "Text5" << "123" << QStringList{"Error en la HORA, formato HHMM!"};
    // After the format message, the hour is taken from the first two characters, which give 93.
    QTest::newRow("930") << "Text5" << "930" << QStringList{"Error en la HORA, formato HHMM!", "Error en la HORA 93!"};
    QTest::newRow("frecuencia baja") << "Text3" << "999" << QStringList{"999 KHz NO ES BANDA DE CONCURSO!"};
    QTest::newRow("frecuencia vacia") << "Text3" << "" << QStringList{"Ingrese la frecuencia en KHZ!"};
    // 150000 KHz passes, so this value is not rejected as too high.
    QTest::newRow("frecuencia alta ok") << "Text3" << "150000" << QStringList{};
}

void PruebaEditorConcurso::chequeosAlSalir()
{
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    QFETCH(QStringList, mensajes);
    EntornoPrueba e;
    // The editor is taken straight from form7() without a QSO or F12, because the checks are
    // called directly.
    Form7 *ed = form7();
    auto *c = ed->findChild<QLineEdit *>(caja);
    c->setText(texto);
    // Each LostFocus handler returns true when the text passes its check.
    const bool ok = caja == QLatin1String("Text3") ? ed->Text3_LostFocus()
                    : caja == QLatin1String("Text4") ? ed->Text4_LostFocus()
                                                     : ed->Text5_LostFocus();
    QCOMPARE(ok, mensajes.isEmpty());
    QCOMPARE(e.guion.textos(), mensajes);
    // A failed check leaves the typed text as it was.
    QCOMPARE(c->text(), texto);
}

void PruebaEditorConcurso::eliminar()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    const qint64 id = QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1205", "7", "3");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    // No first, so the QSO must survive this round.
    e.guion.respuestas = {RespNo};
    EnEditor([] { EditaUltimoQSOConcurso(); }, [](Form7 *ed) { ed->Command2->click(); });
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Elimina el QSO con LU5AAA?"));
    // No is the confirmation's default button, so a plain Enter keeps the QSO.
    QCOMPARE(e.guion.mostrados.last().defecto, int(RespNo));
    QCOMPARE(Columna(id, QStringLiteral("Estacion")), QStringLiteral("LU5AAA"));
    e.guion.respuestas = {RespSi};
    EnEditor([] { EditaUltimoQSOConcurso(); }, [](Form7 *ed) { ed->Command2->click(); });
    QCOMPARE(Columna(id, QStringLiteral("Estacion")), QStringLiteral("<sin fila>"));
    QCOMPARE(f->ListView2->Filas(), 0);
    QCOMPARE(f->Label9->text(), QStringLiteral("0 QSOs "));
    // Counts table rows: the header from Cabecera stays after its only QSO is deleted.
    QCOMPARE(Filas(), 1);  // the header stays
}

void PruebaEditorConcurso::dobleClicAbreYSeleccionaAlGuardar()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1205", "7", "3");
    const qint64 id = QSO("C1", "FM", "2m", "LU5BBB", "20240102", "1300", "8", "4");
    QSO("C1", "SSB", "40m", "LU5CCC", "20240102", "1400", "9", "5");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    // Row 1 is LU5BBB, because rows run newest first and LU5CCC was stored last.
    f->ListView2->SeleccionaFila(1);
    QStringList visto;
    EnEditor([f] { f->ListView2_DblClick(); },
             [&](Form7 *ed) {
                 visto << ed->windowTitle() << ed->Combo1->texto() << ed->Combo2->texto() << ed->Text2->text()
                       << ed->Label11->text();
                 ed->Text6->setText(QStringLiteral("80"));
                 ed->Command1->click();
             });
    QCOMPARE(visto, (QStringList{QString::fromUtf8("Edición de Registro #") + QString::number(id), "2m", "FM", "LU5BBB",
                                 "2"}));
    QCOMPARE(Columna(id, QStringLiteral("RSE")), QStringLiteral("80"));
    // After saving, the same single row is selected again and still holds the edited id.
    QCOMPARE(f->ListView2->FilaSeleccionada(), 1);
    QCOMPARE(f->ListView2->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(Fila(f->ListView2, 1).at(1), QString::number(id));
    // Rows whose band or mode the editor does not list (an FT8 QSO kept by its
    // frequency alone, shown on 30 m; one an import stored as 30m and FT8)
    // open too, showing what the row holds, and a save keeps it.
    const qint64 ft8 = QSO("C1", "DG", "", "PY2BB", "20240102", "1500", "1", "2");
    const qint64 importado = QSO("C1", "FT8", "30m", "PY2CC", "20240102", "1600", "2", "3");
    {
        Base b;
        QVERIFY(b.abre());
        // Both frequencies are set directly in the table, with the ids bound to the two
        // placeholders.
        QVERIFY(b.ejecuta(QStringLiteral("UPDATE Tabla2 SET [Frecuencia]='10136' WHERE [id] IN (?, ?)"),
                          {ft8, importado}));
    }
    // The list is cleared and reloaded so the rows pick up the new frequency. Row 1, the DG QSO,
    // then shows 30m.
    f->ListView2->clear();
    CargaListaConcurso(QStringLiteral("C1"));
    QCOMPARE(Fila(f->ListView2, 1).mid(1, 2), (QStringList{QString::number(ft8), "30m"}));
    struct Caso {
        qint64 id;
        int fila;
        QString banda, modo, nuevo;
    };
    // importado is row 0, stored last. The DG QSO is row 1 and must open with an empty band even
    // though the list shows 30m for it.
    for (const Caso &c : {Caso{importado, 0, "30m", "FT8", "PY2CCC"}, Caso{ft8, 1, "", "DG", "PY2BBB"}}) {
        f->ListView2->SeleccionaFila(c.fila);
        QStringList abierto;
        const int veces = EnEditor([f] { f->ListView2_DblClick(); },
                                   [&](Form7 *ed) {
                                       abierto << ed->Combo1->texto() << ed->Combo2->texto() << ed->Text2->text();
                                       ed->Text2->setText(c.nuevo);
                                       ed->Command1->click();
                                   });
        QCOMPARE(veces, 1);
        // Only band and mode are compared, because the call is changed before saving.
        QCOMPARE(abierto.mid(0, 2), (QStringList{c.banda, c.modo}));
        QCOMPARE(Columna(c.id, QStringLiteral("Estacion")), c.nuevo);
        QCOMPARE(Columna(c.id, QStringLiteral("Banda")), c.banda);
        QCOMPARE(Columna(c.id, QStringLiteral("Modo")), c.modo);
        // Neither save alters the frequency set above.
        QCOMPARE(Columna(c.id, QStringLiteral("Frecuencia")), QStringLiteral("10136"));
    }
    // The DG row still shows 30m, because its band stays empty and the list falls back to the
    // frequency.
    QCOMPARE(Fila(f->ListView2, 1).at(2), QStringLiteral("30m"));
}

void PruebaEditorConcurso::dobleClicSinSeleccionNoAbre()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1205", "7", "3");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    // Both the selection and the current index are emptied, so the double-click handler finds no
    // row at all.
    f->ListView2->clearSelection();
    f->ListView2->setCurrentIndex(QModelIndex());
    f->ListView2_DblClick();
    QVERIFY(!Form7Cargado() || !form7()->isVisible());
    QVERIFY(e.guion.mostrados.isEmpty());
}

// A double click with Ctrl on the selected row: its first press takes the
// selection off (the list still stands on the row), so nothing is selected
// when the double click comes and no editor opens, not even on that row.
void PruebaEditorConcurso::dobleClicTrasQuitarLaSeleccionNoAbre()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1205", "7", "3");
    QSO("C1", "SSB", "40m", "LU5BBB", "20240102", "1300", "8", "4");
    QSO("C1", "SSB", "40m", "LU5CCC", "20240102", "1400", "9", "5");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    ListaConcurso *l = f->ListView2;
    // Centre of the call cell in row 1, the target of all the clicks below.
    const QPoint centro = l->visualRect(l->Modelo()->index(1, 9)).center();
    // A plain click selects row 1, the precondition for the Ctrl click to remove the selection.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centro);
    QCOMPARE(l->FilaSeleccionada(), 1);
    const int veces = EnEditor(
        [&] {
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, centro);
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, centro);
        },
        [](Form7 *ed) { ed->close(); });
    QVERIFY(!l->selectionModel()->hasSelection());
    // The current index stays on row 1 although nothing is selected.
    QCOMPARE(l->currentIndex().row(), 1);
    QCOMPARE(veces, 0);
    QVERIFY(e.guion.mostrados.isEmpty());
}

// A contest of 6,000 QSOs (a long multi-operator weekend): its first QSO is
// reached at the end of the window's list, opened from it with a double
// click, corrected and then deleted; the list and the count follow each time.
void PruebaEditorConcurso::primerQSODeUnConcursoLargo()
{
    EntornoPrueba e;
    constexpr int n = 6000;
    QList<qint64> ids;
    // The first call contains Ñ, so a non-ASCII call must survive storing, the list and the
    // editor.
    Form4 *f = AbreConcursoSeguido(QStringLiteral("Maratón"), n, QStringLiteral("CE3ÑAA"), &ids);
    QVERIFY(f);
    QCOMPARE(f->Label9->text(), QStringLiteral("6000 QSOs "));
    QCOMPARE(f->ListView2->Filas(), n);
    // The operator scrolls to the end of the list and double-clicks the call
    // of its last row.
    auto dobleClicEnElUltimo = [f](int filas) {
        // Rows run newest first, so the last row holds the earliest QSO, ids.first().
        const QModelIndex ultimo = f->ListView2->Modelo()->index(filas - 1, kCorresponsal);
        f->ListView2->scrollTo(ultimo);
        QApplication::processEvents();
        const QRect celda = f->ListView2->visualRect(ultimo);
        // The cell must really be on screen before the click, since a point outside the viewport
        // would hit no row.
        QVERIFY(f->ListView2->viewport()->rect().contains(celda));
        // A single click selects first, as an operator's does; the double click then opens the
        // editor.
        QTest::mouseClick(f->ListView2->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::mouseDClick(f->ListView2->viewport(), Qt::LeftButton, {}, celda.center());
    };
    QStringList visto;
    QCOMPARE(EnEditor([&] { dobleClicEnElUltimo(n); },
                      [&](Form7 *ed) {
                          visto << ed->windowTitle() << ed->Text2->text() << ed->Text6->text() << ed->Label11->text();
                          ed->Text2->setText(QStringLiteral("CE3ÑAB"));
                          ed->Text7->setText(QStringLiteral("599"));
                          ed->Command1->click();
                      }),
             1);
    QCOMPARE(visto, (QStringList{QString::fromUtf8("Edición de Registro #") + QString::number(ids.first()), "CE3ÑAA",
                                 "1", "6000"}));
    QCOMPARE(Columna(ids.first(), QStringLiteral("Estacion")), QStringLiteral("CE3ÑAB"));
    QCOMPARE(Columna(ids.first(), QStringLiteral("RSR")), QStringLiteral("599"));
    // The next QSO keeps its own RSR, so only the edited row was written.
    QCOMPARE(Columna(ids.at(1), QStringLiteral("RSR")), QStringLiteral("1"));
    // The list shows the correction where the QSO was, selected and in view.
    QCOMPARE(f->Label9->text(), QStringLiteral("6000 QSOs "));
    QCOMPARE(f->ListView2->Filas(), n);
    QCOMPARE(Fila(f->ListView2, n - 1),
             (QStringList{"nombre1", QString::number(ids.first()), "40m", "CW", "20241130", "0000", "LU1AAA", "599", "1",
                          "CE3ÑAB", "599", "599"}));
    // The reload selects the corrected QSO again at its old position, n - 1.
    QCOMPARE(f->ListView2->FilaSeleccionada(), n - 1);
    QApplication::processEvents();
    // Intersects, not contains: at least part of the corrected call must be in view.
    QVERIFY(f->ListView2->viewport()->rect().intersects(
        f->ListView2->visualRect(f->ListView2->Modelo()->index(n - 1, kCorresponsal))));
    // Row 0 is still the newest QSO.
    QCOMPARE(Fila(f->ListView2, 0).at(1), QString::number(ids.last()));

    e.guion.respuestas = {RespSi};
    QCOMPARE(EnEditor([&] { dobleClicEnElUltimo(n); }, [](Form7 *ed) { ed->Command2->click(); }), 1);
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Elimina el QSO con CE3ÑAB?"));
    QCOMPARE(Columna(ids.first(), QStringLiteral("Estacion")), QStringLiteral("<sin fila>"));
    QCOMPARE(f->Label9->text(), QStringLiteral("5999 QSOs "));
    QCOMPARE(f->ListView2->Filas(), n - 1);
    // With the earliest QSO gone, the second stored one moves up to the last row, n - 2.
    QCOMPARE(Fila(f->ListView2, n - 2).mid(1, 2), (QStringList{QString::number(ids.at(1)), "40m"}));
    QCOMPARE(Fila(f->ListView2, n - 2).at(9), QStringLiteral("LU1AA"));
    QCOMPARE(Fila(f->ListView2, 0).at(1), QString::number(ids.last()));
    // The exchange the earliest QSO left is the one now first.
    QCOMPARE(f->Label4->text(), QStringLiteral("2"));
}

void PruebaEditorConcurso::inicioYFinLlevanALosExtremos_data()
{
    // The key is stored as int and cast back to Qt::Key when sent.
    QTest::addColumn<int>("tecla");
    QTest::addColumn<Qt::KeyboardModifiers>("modificadores");
    QTest::addColumn<bool>("alMasNuevo");
    // Home reaches row 0, the newest QSO; End reaches n - 1, the oldest.
    QTest::newRow("Inicio") << int(Qt::Key_Home) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Fin") << int(Qt::Key_End) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Ctrl+Inicio") << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Fin") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
}

// In a contest longer than a page, Home and End (with Ctrl or not) on the
// list reach its newest and its oldest QSO, the worked call still in view;
// a double click there edits that QSO.
void PruebaEditorConcurso::inicioYFinLlevanALosExtremos()
{
    QFETCH(int, tecla);
    QFETCH(Qt::KeyboardModifiers, modificadores);
    QFETCH(bool, alMasNuevo);
    EntornoPrueba e;
    constexpr int n = 300;
    QList<qint64> ids;
    Form4 *f = AbreConcursoSeguido(QStringLiteral("Noche"), n, QStringLiteral("LU9AA"), &ids);
    QVERIFY(f);
    ListaConcurso *l = f->ListView2;
    // The operator scrolls to a row's call and clicks it, then presses the key.
    AngostaHastaElIndicativo(l, 5);
    // The bottom visible row is not the last one, so the list is longer than a page and Home or
    // End has to scroll.
    QVERIFY(l->rowAt(l->viewport()->height() - 1) < n - 1);
    // The view is scrolled sideways, so reaching a row must keep the call column in view and not
    // jump back to column 0.
    QVERIFY(l->horizontalScrollBar()->value() > 0);
    const QRect celda = l->visualRect(l->Modelo()->index(5, kCorresponsal));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, celda.center());
    QCOMPARE(l->FilaSeleccionada(), 5);
    // The key goes to the list itself, where the row 5 click left focus.
    QTest::keyClick(l, Qt::Key(tecla), modificadores);
    QApplication::processEvents();
    const int fila = alMasNuevo ? 0 : n - 1;
    QCOMPARE(l->FilaSeleccionada(), fila);
    const QString fuera = IndicativoFueraDeVista(l, fila);
    QVERIFY2(fuera.isEmpty(), qPrintable(fuera));
    // Taken after the key's scrolling, so the clicks below land on the reached row.
    const QRect alcanzada = l->visualRect(l->Modelo()->index(fila, kCorresponsal));
    QString titulo;
    QCOMPARE(EnEditor(
                 [&] {
                     QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, alcanzada.center());
                     QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, alcanzada.center());
                 },
                      [&](Form7 *ed) {
                          titulo = ed->windowTitle();
                          ed->close();
                      }),
             1);
    // The newest QSO is the last stored, ids.last(); the oldest is ids.first().
    QCOMPARE(titulo, QString::fromUtf8("Edición de Registro #") + QString::number(alMasNuevo ? ids.last() : ids.first()));
}

// A correction made in the editor, opened from the call of a row in a list
// narrower than its columns: the list selects the row again with its
// corrected call in view, as Home and End reach a row.
void PruebaEditorConcurso::correccionDejaElIndicativoALaVista()
{
    EntornoPrueba e;
    constexpr int n = 300;
    QList<qint64> ids;
    Form4 *f = AbreConcursoSeguido(QStringLiteral("Noche"), n, QStringLiteral("LU9AA"), &ids);
    QVERIFY(f);
    ListaConcurso *l = f->ListView2;
    // A row well inside the list, so the list has to scroll to it.
    constexpr int fila = 40;
    AngostaHastaElIndicativo(l, fila);
    QVERIFY(l->horizontalScrollBar()->value() > 0);
    const QRect celda = l->visualRect(l->Modelo()->index(fila, kCorresponsal));
    QCOMPARE(EnEditor(
                 [&] {
                     QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, celda.center());
                     QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, celda.center());
                 },
                 [](Form7 *ed) {
                     // A non-ASCII call, which must show correctly in the list after the reload.
                     ed->Text2->setText(QStringLiteral("ÖH2ÅÄ"));
                     ed->Command1->click();
                 }),
             1);
    // Rows run newest first, so row 40 of 300 is the stored QSO at index 300 - 1 - 40 = 259.
    QCOMPARE(Columna(ids.at(n - 1 - fila), QStringLiteral("Estacion")), QStringLiteral("ÖH2ÅÄ"));
    QCOMPARE(l->FilaSeleccionada(), fila);
    QCOMPARE(Fila(l, fila).at(kCorresponsal), QStringLiteral("ÖH2ÅÄ"));
    const QString fuera = IndicativoFueraDeVista(l, fila);
    // The corrected call is checked to be fully visible, using the same test as for Home and End.
    QVERIFY2(fuera.isEmpty(), qPrintable(fuera));
}

void PruebaEditorConcurso::escNoEscribe()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("C1"), QStringLiteral("Incremental"));
    const qint64 id = QSO("C1", "SSB", "40m", "LU5AAA", "20240102", "1205", "7", "3");
    Form4 *f = AbreConcurso(QStringLiteral("C1"), QStringLiteral("Incremental"));
    QVERIFY(f);
    EnEditor([] { EditaUltimoQSOConcurso(); },
             [](Form7 *ed) {
                 // Typed, not set, so the field has really changed before Esc is pressed.
                 Escribe(ed->Text2, QStringLiteral("LU9ZZZ"));
                 // To the field just typed in: on a busy machine the focus may
                 // not have reached the editor when it is first seen.
                 QTest::keyClick(ed->Text2, Qt::Key_Escape);
             });
    // Esc discards the typed call; the stored one is unchanged.
    QCOMPARE(Columna(id, QStringLiteral("Estacion")), QStringLiteral("LU5AAA"));
    QTRY_VERIFY(!Form7Cargado());
}

void PruebaEditorConcurso::seriesFijasConLetras()
{
    EntornoPrueba e;
    Cabecera(QStringLiteral("F1"), QStringLiteral("Fija"));
    // A QSO of the "Fija" contest, with letters in its exchange fields.
    const qint64 id = QSO("F1", "SSB", "40m", "LU5AAA", "20240102", "1205", "SF", "CF", "Fija");
    Form4 *f = AbreConcurso(QStringLiteral("F1"), QStringLiteral("Fija"));
    QVERIFY(f);
    EnEditor([] { EditaUltimoQSOConcurso(); },
             [](Form7 *ed) {
                 // Lower-case input in both fields is stored in upper case, as checked below.
                 Escribe(ed->Text7, QStringLiteral("ba"));
                 Escribe(ed->Text2, QStringLiteral("lu6x"));
                 ed->Command1->click();
             });
    QCOMPARE(Columna(id, QStringLiteral("RSR")), QStringLiteral("BA"));
    QCOMPARE(Columna(id, QStringLiteral("Estacion")), QStringLiteral("LU6X"));
    // The contest window's Label3 is switched to Incremental before the editor opens again. The
    // same field then drops letters, so "b1a2" leaves "12".
    form4()->Label3->setText(QStringLiteral("Incremental"));
    EnEditor([] { EditaUltimoQSOConcurso(); },
             [](Form7 *ed) {
                 Escribe(ed->Text7, QStringLiteral("b1a2"));
                 QCOMPARE(ed->Text7->text(), QStringLiteral("12"));
                 // Nothing is saved: the editor is closed right after the check.
                 ed->close();
             });
}

// QTEST_MAIN creates the application and runs every test slot. The .moc include supplies the
// meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(PruebaEditorConcurso)
#include "test_editor_concurso.moc"
