/*
 * Tests the satellite list editor, Form11, against the bytes of satelites.txt. Each test builds an
 * EntornoPrueba, and editor() writes the list, loads it into the main window and shows the editor.
 * The tests then drive the add boxes (Text1 name, Combo1 uplink, Combo2 downlink, Combo3 mode,
 * Text4 subtone, Frec_new frequency, stored by Command1) or the edit frame Frame3 (Text2, Combo8,
 * Combo7, Combo6, Text3, Text5; Command2 accepts, Command3 cancels, Command4 deletes). They check
 * three things: the messages recorded in e.guion, the file's exact bytes, and the names in the
 * main window's Combo3.
 */
#include "support/entorno.h"
#include "support/textos_tecleados.h"

#include "main/form1.h"
#include "main/form11.h"
#include "platform/ansi.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

namespace {
// Two five-field lines, plus one six-field line whose subtone is a single space and whose
// frequency follows it; the load shows five-field lines with a trailing empty field.
const QByteArray kTres = "SO-50;2m;70cm;FM;67.0\r\nAO-7;70cm;2m;SSB;100.4\r\nRS-44;2m;70cm;SSB; ;145.850\r\n";
const QString kMicroNoCabe = QStringLiteral("El nombre del satélite no puede tener el carácter \"µ\": se guarda en "
                                            "mayúsculas y satelites.txt no puede guardar su mayúscula.");

// The editor loaded over the given list, shown as the main window's "Editar" shows it.
Form11 *editor(EntornoPrueba &e, const QByteArray &lista = kTres)
{
    // The file is written before CargaSatelites reads it, so both windows start from this list.
    e.escribe("satelites.txt", lista);
    Form1 *f = form1();
    // Stopping both timers keeps their handlers from running while the test drives the windows.
    f->Timer1->stop();
    f->Timer2->stop();
    f->CargaSatelites();
    Form11 *ed = form11();
    ed->show();
    return ed;
}
// Returns the list's texts in display order, which is the order the tests compare against.
QStringList items(const Form11 *ed)
{
    QStringList r;
    for (int i = 0; i < ed->List1->count(); ++i)
        r << ed->List1->item(i)->text();
    return r;
}
// Returns the names the main window offers in Combo3; the tests use it to confirm that a save also
// reloaded that window.
QStringList nombresPrincipal()
{
    QStringList r;
    for (int i = 0; i < form1()->Combo3->count(); ++i)
        r << form1()->Combo3->itemText(i);
    return r;
}
// The name must be followed by ";", so "AO-7" does not open "AO-73". The double-click is what
// opens Frame3 for that row; with no match the test fails here.
void editaFila(Form11 *ed, const QString &nombre)
{
    for (int i = 0; i < ed->List1->count(); ++i)
        if (ed->List1->item(i)->text().startsWith(nombre + QLatin1Char(';'))) {
            ed->List1_DblClick(ed->List1->item(i));
            return;
        }
    QFAIL("no such item");
}
} // namespace

class PruebaEditorSatelites : public QObject {
    Q_OBJECT
private slots:
    void cargaListaOrdenadaYAgregadoVacio();
    void ordenPorNombre();
    void agregaLineaAlFinal();
    void agregaTrasUltimaLineaSinFin();
    void rechazosDeAgregar_data();
    void rechazosDeAgregar();
    void verificacionAlSalirDeFrecuencia_data();
    void verificacionAlSalirDeFrecuencia();
    void destruidaConFocoEnFrecuenciaFueraDeBanda();
    void separadoresSeRechazan_data();
    void separadoresSeRechazan();
    void separadorPuestoPorCodigoNoSeGuarda();
    void nombreYSubtonoComoSeTeclean_data();
    void nombreYSubtonoComoSeTeclean();
    void editaLineaDeCincoCampos();
    void aceptarVerificaComoAgregar_data();
    void aceptarVerificaComoAgregar();
    void eliminaYRecargaDelArchivo();
    void cancelarNoCambiaNada();
    void agregarConEdicionAbiertaNoTocaOtro_data();
    void agregarConEdicionAbiertaNoTocaOtro();
    void escTerminaLaEdicion();
    void mayusculaQueNoCabeSeNombraComoSeTecleo_data();
    void mayusculaQueNoCabeSeNombraComoSeTecleo();
    void loQueElArchivoNoGuardaSeRechaza_data();
    void loQueElArchivoNoGuardaSeRechaza();
    void archivoIlegibleNoSeReemplaza();
};

// The rows are sorted, and each five-field line is shown with a trailing ";". The combos default
// to 2m, 70cm and FM. Frec_new allows 7 characters (MMM.KKK) until a 23cm uplink raises it to 8
// (MMMM.KKK).
void PruebaEditorSatelites::cargaListaOrdenadaYAgregadoVacio()
{
    EntornoPrueba e;
    Form11 *ed = editor(e);
    QCOMPARE(items(ed), QStringList({"AO-7;70cm;2m;SSB;100.4;", "RS-44;2m;70cm;SSB; ;145.850", "SO-50;2m;70cm;FM;67.0;"}));
    QCOMPARE(ed->Combo1->texto(), QStringLiteral("2m"));
    QCOMPARE(ed->Combo2->texto(), QStringLiteral("70cm"));
    QCOMPARE(ed->Combo3->texto(), QStringLiteral("FM"));
    QCOMPARE(ed->Frec_new->maxLength(), 7);
    ed->Combo1->selecciona(QStringLiteral("23cm"));
    QCOMPARE(ed->Frec_new->maxLength(), 8);
    QVERIFY(ed->Frame3->isHidden());
    QCOMPARE(ed->windowTitle(), QStringLiteral("Editar Satélites ..."));
}

void PruebaEditorSatelites::ordenPorNombre()
{
    EntornoPrueba e;
    Form11 *ed = editor(e, "AO-73;70cm;2m;SSB; \r\nao-8;2m;70cm;FM;67.0\r\nAO-7;70cm;2m;SSB;100.4\r\n");
    // The rows are sorted by name, not by whole line. Whole lines would put "AO-73;…" before
    // "AO-7;…", since '3' sorts below ';'; by name, "AO-7" is a prefix of "AO-73" and comes first.
    QCOMPARE(items(ed), QStringList({"AO-7;70cm;2m;SSB;100.4;", "AO-73;70cm;2m;SSB; ;", "ao-8;2m;70cm;FM;67.0;"}));
}

void PruebaEditorSatelites::agregaLineaAlFinal()
{
    EntornoPrueba e;
    Form11 *ed = editor(e);
    ed->Text1->setText(QStringLiteral("ao-27"));
    ed->Combo3->selecciona(QStringLiteral("FM"));
    ed->Text4->setText(QStringLiteral("67.0"));
    ed->Command1->click();
    QVERIFY(e.guion.mostrados.isEmpty());
    // The new line takes the capitalised name and the default bands and mode. Its empty frequency
    // is written as a single space field, and the line is appended after the old bytes, which are
    // left as they were.
    QCOMPARE(e.lee("satelites.txt"), kTres + "AO-27;2m;70cm;FM;67.0; \r\n");
    QVERIFY(nombresPrincipal().contains(QStringLiteral("AO-27")));
    // Reloaded in the form of the file's lines; the name and frequency are emptied.
    QCOMPARE(items(ed), QStringList({"AO-27;2m;70cm;FM;67.0; ", "AO-7;70cm;2m;SSB;100.4", "RS-44;2m;70cm;SSB; ;145.850",
                                     "SO-50;2m;70cm;FM;67.0"}));
    QCOMPARE(ed->Text1->text(), QString());
    // Only the name is cleared after storing; the subtone stays for the next add.
    QCOMPARE(ed->Text4->text(), QStringLiteral("67.0"));
    QVERIFY(ed->isVisible());

    // The same name again, typed in small letters.
    ed->Text1->setText(QStringLiteral("ao-27"));
    ed->Command1->click();
    // The duplicate check compares the capitalised name, so "ao-27" meets the stored "AO-27" and
    // nothing is written.
    QCOMPARE(e.guion.ultimo(), QStringLiteral("el satélite AO-27 ya está en la lista!"));
    QCOMPARE(e.lee("satelites.txt"), kTres + "AO-27;2m;70cm;FM;67.0; \r\n");

    // A 23 cm uplink with its eight-character frequency.
    ed->Text1->setText(QStringLiteral("ls-1"));
    ed->Combo1->selecciona(QStringLiteral("23cm"));
    ed->Combo3->selecciona(QStringLiteral("SSB"));
    ed->Text4->clear();
    ed->Frec_new->setText(QStringLiteral("1267.500"));
    ed->Command1->click();
    // With Text4 cleared, the empty subtone is stored as a space, like the empty frequency above.
    QVERIFY(e.lee("satelites.txt").endsWith("AO-27;2m;70cm;FM;67.0; \r\nLS-1;23cm;70cm;SSB; ;1267.500\r\n"));
}

void PruebaEditorSatelites::agregaTrasUltimaLineaSinFin()
{
    EntornoPrueba e;
    // The file's last line has no CRLF; CRLF is written before the new line so the two do not run
    // together.
    Form11 *ed = editor(e, "SO-50;2m;70cm;FM;67.0");
    ed->Text1->setText(QStringLiteral("AO-27"));
    ed->Command1->click();
    QCOMPARE(e.lee("satelites.txt"), QByteArray("SO-50;2m;70cm;FM;67.0\r\nAO-27;2m;70cm;FM; ; \r\n"));
    QCOMPARE(nombresPrincipal(), QStringList({"AO-27", "SO-50"}));
}

// Each row gives the one expected message and the objectName of the box that must hold the focus
// afterwards. "145850" lacks the point, and "1267.5" has too few decimals for the 23cm form.
void PruebaEditorSatelites::rechazosDeAgregar_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("subida");
    QTest::addColumn<QString>("bajada");
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");
    QTest::newRow("sin nombre") << "" << "2m" << "70cm" << "" << "Falta el nombre del Satélite!" << "Text1";
    QTest::newRow("bandas iguales") << "X-1" << "2m" << "2m" << "145" << "Banda de Subida igual a la de Bajada ?" << "Combo2";
    QTest::newRow("sin punto") << "X-1" << "2m" << "70cm" << "145850" << "El formato de la frecuencia es:\n\nMMM.KKK"
                               << "Frec_new";
    QTest::newRow("23cm corta") << "X-1" << "23cm" << "70cm" << "1267.5"
                                << "En 23 cm, el formato de la frecuencia es:\n\nMMMM.KKK" << "Frec_new";
    QTest::newRow("repetido") << "so-50" << "2m" << "70cm" << "" << "el satélite SO-50 ya está en la lista!" << "Text1";
    // Put in by code, past the box's own refusal.
    QTest::newRow("emoji en el nombre") << "rs-44é😀" << "2m" << "70cm" << ""
                                        << "El nombre del satélite no puede tener el carácter \"😀\": satelites.txt no "
                                           "puede guardarlo."
                                        << "Text1";
    // Only the capital form lacks a byte: the micro sign becomes a Greek Mu.
    QTest::newRow("letra cuya mayúscula no cabe") << "µsat" << "2m" << "70cm" << "" << kMicroNoCabe << "Text1";
}

void PruebaEditorSatelites::rechazosDeAgregar()
{
    QFETCH(QString, nombre);
    QFETCH(QString, subida);
    QFETCH(QString, bajada);
    QFETCH(QString, frecuencia);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    EntornoPrueba e;
    Form11 *ed = editor(e);
    QApplication::setActiveWindow(ed);
    ed->Text1->setText(nombre);
    ed->Combo1->selecciona(subida);
    ed->Combo2->selecciona(bajada);
    ed->Frec_new->setText(frecuencia);
    ed->Command1->click();
    // Exactly one message, with the exclamation icon, and the file bytes unchanged.
    QCOMPARE(e.guion.textos(), QStringList{mensaje});
    QCOMPARE(e.guion.mostrados.last().icono, Icono::Exclamacion);
    QCOMPARE(e.lee("satelites.txt"), kTres);
    // A null focus widget gives an empty name, which matches no row's expected box.
    QCOMPARE(ed->focusWidget() ? ed->focusWidget()->objectName() : QString(), foco);
}

void PruebaEditorSatelites::verificacionAlSalirDeFrecuencia_data()
{
    QTest::addColumn<QString>("subida");
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<QString>("mensaje");
    const QString formato = QStringLiteral("El formato de la frecuencia es:\n\nMMM.KKK");
    // The limits the rows pin down: 2m takes 144.000 and 148.000 but not 149.000; 70cm takes
    // 440.000 but not 441.000; 23cm takes 1267.500 but not 1269.000. An empty box gives no
    // message.
    QTest::newRow("2m seis") << "2m" << "145.85" << formato;
    QTest::newRow("2m 149") << "2m" << "149.000" << "La frecuencia es 149.000\nNo es de la banda de 2m!";
    QTest::newRow("2m 148") << "2m" << "148.000" << "";
    QTest::newRow("2m 144") << "2m" << "144.000" << "";
    QTest::newRow("70cm 440") << "70cm" << "440.000" << "";
    QTest::newRow("70cm 441") << "70cm" << "441.000" << "La frecuencia es 441.000\nNo es de la banda de 70m!";
    QTest::newRow("23cm 1267.500") << "23cm" << "1267.500" << "";
    QTest::newRow("23cm 1269") << "23cm" << "1269.000"
                               << "La frecuencia es 1269.000\nNo es de la banda de satélites en 23cm!\ndebe estar en 1267MHz";
    QTest::newRow("23cm siete") << "23cm" << "1267.50" << "En 23 cm, el formato de la frecuencia es:\n\nMMMM.KKK";
    QTest::newRow("vacia") << "2m" << "" << "";
}

void PruebaEditorSatelites::verificacionAlSalirDeFrecuencia()
{
    QFETCH(QString, subida);
    QFETCH(QString, frecuencia);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form11 *ed = editor(e);
    // Both boxes: the add frame's and the edit frame's.
    ed->Combo1->selecciona(subida);
    ed->Frec_new->setText(frecuencia);
    QCOMPARE(ed->Frec_new->text(), frecuencia);
    // The leaving check is called directly and must leave the box text as it was, whatever it
    // reports.
    ed->Frec_new_LostFocus();
    QCOMPARE(e.guion.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    QCOMPARE(ed->Frec_new->text(), frecuencia);
    // Clearing the record makes the edit-frame check below count only its own messages.
    e.guion.limpia();
    editaFila(ed, QStringLiteral("AO-7"));
    ed->Combo8->selecciona(subida);
    ed->Text5->setText(frecuencia);
    ed->Text5_LostFocus();
    QCOMPARE(e.guion.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
}

void PruebaEditorSatelites::destruidaConFocoEnFrecuenciaFueraDeBanda()
{
    // The program ending with the editor open, the focus in a frequency its
    // leaving check refuses: the editor goes without a word. The check would
    // run on a window already half gone.
    EntornoPrueba e;
    Form11 *ed = editor(e);
    QApplication::setActiveWindow(ed);
    // Waiting for activation lets setFocus give real focus, which the hasFocus check then confirms
    // before the windows are destroyed.
    QVERIFY(QTest::qWaitForWindowActive(ed));
    ed->Combo1->selecciona(QStringLiteral("2m"));
    ed->Frec_new->setFocus();
    ed->Frec_new->setText(QStringLiteral("149.000"));
    QVERIFY(ed->Frec_new->hasFocus());
    DestruyeFormularios();
    QCOMPARE(e.guion.textos(), QStringList());
}

void PruebaEditorSatelites::separadoresSeRechazan_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("como");  // "teclas" one key per character, "pega" Ctrl+V
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");  // in the box
    QTest::addColumn<QString>("mensaje");
    const QString nombre = QStringLiteral("El nombre del satélite no puede tener el carácter \";\": satelites.txt lo "
                                          "usa para separar los datos.");
    const QString subtono = QStringLiteral("El subtono no puede tener el carácter \";\": satelites.txt lo usa para "
                                           "separar los datos.");
    // Typed, only the ";" key is refused and the rest goes in ("ao;7" leaves "ao7"). Pasted, the
    // whole paste is refused and the box stays empty.
    QTest::newRow("nombre, tecleado") << "Text1" << "teclas" << "ao;7" << "ao7" << nombre;
    QTest::newRow("nombre, pegado") << "Text1" << "pega" << "ao;7" << "" << nombre;
    QTest::newRow("subtono, tecleado") << "Text4" << "teclas" << "67;0" << "670" << subtono;
    QTest::newRow("subtono, pegado") << "Text4" << "pega" << "67;0" << "" << subtono;
    QTest::newRow("editar nombre, pegado") << "Text2" << "pega" << "SO;50" << "" << nombre;
    QTest::newRow("editar subtono, tecleado") << "Text3" << "teclas" << "6;7" << "67" << subtono;
}

// A ";" would split the stored line differently when read back: it is
// refused where it is typed or pasted, saying why, never dropped unseen.
void PruebaEditorSatelites::separadoresSeRechazan()
{
    QFETCH(QString, caja);
    QFETCH(QString, como);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form11 *ed = editor(e);
    // Text2 and Text3 belong to the edit frame, which exists only after a row is opened.
    if (caja == QLatin1String("Text2") || caja == QLatin1String("Text3"))
        editaFila(ed, QStringLiteral("SO-50"));
    auto *c = ed->findChild<QLineEdit *>(caja);
    QVERIFY(c);
    // The edit boxes come filled from SO-50; clearing them makes "queda" the whole box text.
    c->clear();
    c->setFocus();
    if (como == QLatin1String("pega"))
        PegaConCtrlV(c, texto);
    else
        Teclea(c, texto);
    QCOMPARE(e.guion.textos(), QStringList{mensaje});
    QCOMPARE(c->text(), queda);
    // The frequency boxes take figures and the point alone.
    ed->Frec_new->setFocus();
    // The letter, the ";" and the space are not kept: only the digits and the point reach the box.
    QTest::keyClicks(ed->Frec_new, QStringLiteral("14a5;.8 50"));
    QCOMPARE(ed->Frec_new->text(), QStringLiteral("145.850"));
}

// A separator that reached a box by code is refused at storing, the file untouched.
void PruebaEditorSatelites::separadorPuestoPorCodigoNoSeGuarda()
{
    EntornoPrueba e;
    Form11 *ed = editor(e);
    // setText skips the per-key check, so the refusal has to come from Command1 when it stores.
    ed->Text1->setText(QStringLiteral("a;b"));
    ed->Command1->click();
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("El nombre del satélite no puede tener el carácter \";\": "
                                                          "satelites.txt lo usa para separar los datos.")});
    QCOMPARE(e.lee("satelites.txt"), kTres);
    e.guion.limpia();
    editaFila(ed, QStringLiteral("SO-50"));
    // A CRLF set by code into the edit subtone is refused by Command2 with its own message.
    ed->Text3->setText(QStringLiteral("67\r\n0"));
    ed->Command2->click();
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("El subtono no puede tener saltos de línea!")});
    QCOMPARE(e.lee("satelites.txt"), kTres);
}

void PruebaEditorSatelites::nombreYSubtonoComoSeTeclean_data()
{
    QTest::addColumn<QString>("texto");
    for (const TextoTecleado &t : TextosTecleados())
        QTest::addRow("%s", t.fila) << t.texto;
}

// What the file's code page holds is stored as typed (the name in capitals),
// apostrophes, quotes and backslashes included, and reads back the same; the
// rest is refused with the reason, nothing stored.
void PruebaEditorSatelites::nombreYSubtonoComoSeTeclean()
{
    QFETCH(QString, texto);
    EntornoPrueba e;
    Form11 *ed = editor(e);
    // Names are stored in capitals, so the expected name is the upper-case form of the row text.
    const QString nombre = texto.toUpper();
    // A text the file's code page cannot hold is pasted; the expected message names its first
    // character, and the box stays empty.
    if (!CabeEnAnsi(texto)) {
        ed->Text1->setFocus();
        PegaConCtrlV(ed->Text1, texto);
        QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("El nombre del satélite no puede tener el carácter "
                                                              "\"%1\": satelites.txt no puede guardarlo.")
                                                   .arg(texto.left(1))});
        QCOMPARE(ed->Text1->text(), QString());
        return;
    }
    ed->Text1->setFocus();
    Teclea(ed->Text1, texto);
    ed->Text4->setFocus();
    Teclea(ed->Text4, texto);
    ed->Command1->click();
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    // The line is kTres plus, in the file's code page, the capitalised name, the default bands and
    // mode, the subtone as typed and " " for the empty frequency; the CRLF is added outside. For
    // example, "o'k" gives "O'K;2m;70cm;FM;o'k; ".
    QCOMPARE(e.lee("satelites.txt"), kTres + AAnsi(nombre + QStringLiteral(";2m;70cm;FM;") + texto + QStringLiteral("; ")) + "\r\n");
    QVERIFY(nombresPrincipal().contains(nombre));
    // Reopening the stored row proves the round trip: the name comes back in capitals and the
    // subtone exactly as typed.
    editaFila(ed, nombre);
    QCOMPARE(ed->Text2->text(), nombre);
    QCOMPARE(ed->Text3->text(), texto);
}

void PruebaEditorSatelites::editaLineaDeCincoCampos()
{
    EntornoPrueba e;
    Form11 *ed = editor(e);
    editaFila(ed, QStringLiteral("AO-7"));
    QVERIFY(!ed->Frame3->isHidden());
    QCOMPARE(ed->Text2->text(), QStringLiteral("AO-7"));
    QCOMPARE(ed->Combo8->texto(), QStringLiteral("70cm"));
    QCOMPARE(ed->Combo7->texto(), QStringLiteral("2m"));
    QCOMPARE(ed->Combo6->texto(), QStringLiteral("SSB"));
    QCOMPARE(ed->Text3->text(), QStringLiteral("100.4"));
    // AO-7 has no sixth field, so the frequency box opens empty.
    QCOMPARE(ed->Text5->text(), QString());
    QCOMPARE(ed->Text5->maxLength(), 7);
    ed->Text2->setText(QStringLiteral("ao-7b"));
    ed->Text5->setText(QStringLiteral("435.100"));
    ed->Command2->click();
    QVERIFY(e.guion.mostrados.isEmpty());
    // Written in the list's order: the edited item keeps its place.
    QCOMPARE(e.lee("satelites.txt"),
             QByteArray("AO-7B;70cm;2m;SSB;100.4;435.100\r\nRS-44;2m;70cm;SSB; ;145.850\r\nSO-50;2m;70cm;FM;67.0;\r\n"));
    QVERIFY(ed->isHidden());
    QVERIFY(ed->Frame3->isHidden());
    QCOMPARE(nombresPrincipal(), QStringList({"AO-7B", "RS-44", "SO-50"}));
    // An edited item of 23 cm takes eight characters.
    editaFila(ed, QStringLiteral("RS-44"));
    ed->Combo8->selecciona(QStringLiteral("23cm"));
    QCOMPARE(ed->Text5->maxLength(), 8);
}

void PruebaEditorSatelites::aceptarVerificaComoAgregar_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("bajada");
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<QString>("mensaje");
    // Each row breaks one rule that Command2 shares with Command1: AO-7 goes up on 70cm, so a 70cm
    // downlink matches it, and "so-50" is another row's name. The frame and the window stay open.
    QTest::newRow("sin nombre") << "" << "2m" << "" << "Falta el nombre del Satélite!";
    QTest::newRow("bandas iguales") << "AO-7" << "70cm" << "" << "Banda de Subida igual a la de Bajada ?";
    QTest::newRow("formato") << "AO-7" << "2m" << "435100" << "El formato de la frecuencia es:\n\nMMM.KKK";
    QTest::newRow("nombre de otro") << "so-50" << "2m" << "" << "el satélite SO-50 ya está en la lista!";
    QTest::newRow("emoji en el nombre") << "rs-44é😀" << "2m" << ""
                                        << "El nombre del satélite no puede tener el carácter \"😀\": satelites.txt no "
                                           "puede guardarlo.";
}

void PruebaEditorSatelites::aceptarVerificaComoAgregar()
{
    QFETCH(QString, nombre);
    QFETCH(QString, bajada);
    QFETCH(QString, frecuencia);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form11 *ed = editor(e);
    editaFila(ed, QStringLiteral("AO-7"));
    ed->Text2->setText(nombre);
    ed->Combo7->selecciona(bajada);
    ed->Text5->setText(frecuencia);
    ed->Command2->click();
    QCOMPARE(e.guion.textos(), QStringList{mensaje});
    QCOMPARE(e.lee("satelites.txt"), kTres);
    QVERIFY(!ed->Frame3->isHidden());
    QVERIFY(ed->isVisible());
}

void PruebaEditorSatelites::eliminaYRecargaDelArchivo()
{
    EntornoPrueba e;
    Form11 *ed = editor(e);
    editaFila(ed, QStringLiteral("RS-44"));
    // The answers are queued before the click. "No" leaves the file as it was, and the question
    // offers No as its default.
    e.guion.respuestas = {RespNo};
    ed->Command4->click();
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Elimina Satélite RS-44?"));
    QCOMPARE(e.guion.mostrados.last().defecto, int(RespNo));
    QCOMPARE(e.lee("satelites.txt"), kTres);
    e.guion.respuestas = {RespSi};
    ed->Command4->click();
    // "Yes" rewrites the remaining lines in five-field form with a trailing ";". The editor stays
    // open, unlike after Accept, and only the frame closes.
    QCOMPARE(e.lee("satelites.txt"), QByteArray("AO-7;70cm;2m;SSB;100.4;\r\nSO-50;2m;70cm;FM;67.0;\r\n"));
    QVERIFY(ed->isVisible());
    QVERIFY(ed->Frame3->isHidden());
    QCOMPARE(items(ed), QStringList({"AO-7;70cm;2m;SSB;100.4;", "SO-50;2m;70cm;FM;67.0;"}));
    QCOMPARE(nombresPrincipal(), QStringList({"AO-7", "SO-50"}));
}

void PruebaEditorSatelites::cancelarNoCambiaNada()
{
    EntornoPrueba e;
    Form11 *ed = editor(e);
    editaFila(ed, QStringLiteral("SO-50"));
    ed->Text2->setText(QStringLiteral("OTRO"));
    // Cancel hides the editor and discards "OTRO": the row keeps its loaded text.
    ed->Command3->click();
    QVERIFY(ed->isHidden());
    QCOMPARE(e.lee("satelites.txt"), kTres);
    QCOMPARE(items(ed).last(), QStringLiteral("SO-50;2m;70cm;FM;67.0;"));
}

void PruebaEditorSatelites::agregarConEdicionAbiertaNoTocaOtro_data()
{
    QTest::addColumn<bool>("eliminar");
    QTest::newRow("Eliminar") << true;
    QTest::newRow("Aceptar") << false;
}

// The edit frame is open on RS-44 (second in the list); adding AA-1, which sorts
// first, moves every position: neither "Eliminar" nor "Aceptar" may then touch
// AO-7, which now stands where RS-44 stood.
void PruebaEditorSatelites::agregarConEdicionAbiertaNoTocaOtro()
{
    QFETCH(bool, eliminar);
    EntornoPrueba e;
    Form11 *ed = editor(e);
    editaFila(ed, QStringLiteral("RS-44"));
    QVERIFY(!ed->Frame3->isHidden());
    ed->Text1->setText(QStringLiteral("AA-1"));
    ed->Command1_Click();
    const QByteArray despuesDeAgregar = e.lee("satelites.txt");
    QVERIFY(despuesDeAgregar.endsWith("AA-1;2m;70cm;FM; ; \r\n"));
    // The reloaded list ended the edit.
    QVERIFY(ed->Frame3->isHidden());
    // A queued "Yes" means any confirmation asked would go ahead, so an unchanged file shows that
    // nothing aimed at a row at all.
    e.guion.respuestas.push_back(RespSi);
    ed->Text2->setText(QStringLiteral("CAMBIADO"));
    if (eliminar)
        ed->Command4_Click();
    else
        ed->Command2_Click();
    // The file and both rows are unchanged, so neither the old RS-44 position nor AO-7 was
    // touched.
    QCOMPARE(e.lee("satelites.txt"), despuesDeAgregar);
    QVERIFY(items(ed).contains(QStringLiteral("AO-7;70cm;2m;SSB;100.4")));
    QVERIFY(items(ed).contains(QStringLiteral("RS-44;2m;70cm;SSB; ;145.850")));
}

void PruebaEditorSatelites::escTerminaLaEdicion()
{
    EntornoPrueba e;
    Form11 *ed = editor(e);
    QApplication::setActiveWindow(ed);
    QVERIFY(QTest::qWaitForWindowActive(ed));
    editaFila(ed, QStringLiteral("SO-50"));
    QVERIFY(!ed->Frame3->isHidden());
    // Esc both hides the window and closes the open frame.
    QTest::keyClick(ed, Qt::Key_Escape);
    QVERIFY(!ed->isVisible());
    QVERIFY(ed->Frame3->isHidden());
    // As after closing the window, the next opening reads the list afresh.
    QVERIFY(!ed->cargado());
    QCOMPARE(e.lee("satelites.txt"), kTres);
}

void PruebaEditorSatelites::archivoIlegibleNoSeReemplaza()
{
    EntornoPrueba e;
    Form11 *ed = editor(e);
    // A folder in the file's place: it exists and cannot be read as a file.
    QFile::remove(e.ruta(QStringLiteral("satelites.txt")));
    QVERIFY(QDir(e.carpeta()).mkdir(QStringLiteral("satelites.txt")));
    ed->Text1->setText(QStringLiteral("AA-1"));
    // With the file unreadable, adding reports it, and the folder is still there, so nothing was
    // written in its place.
    ed->Command1_Click();
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("No se pudo leer satelites.txt; el satélite no se agregó.")});
    QVERIFY(QFileInfo(e.ruta(QStringLiteral("satelites.txt"))).isDir());
}

void PruebaEditorSatelites::mayusculaQueNoCabeSeNombraComoSeTecleo_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("como");  // "teclas", "pega" Ctrl+V, "metodo" an input method's commit, "codigo" set by code, then stored
    // Eight rows: the two name boxes, each filled in the four ways.
    for (const char *caja : {"Text1", "Text2"})
        for (const char *como : {"teclas", "pega", "metodo", "codigo"})
            QTest::addRow("%s, %s", caja, como) << QString::fromLatin1(caja) << QString::fromLatin1(como);
}

// The name is stored in capitals, and the capital of "µ" (the Greek "Μ") is
// what satelites.txt cannot hold: the refusal names the character the
// operator typed, and the box shows what was typed.
void PruebaEditorSatelites::mayusculaQueNoCabeSeNombraComoSeTecleo()
{
    QFETCH(QString, caja);
    QFETCH(QString, como);
    EntornoPrueba e;
    Form11 *ed = editor(e);
    QApplication::setActiveWindow(ed);
    if (caja == QLatin1String("Text2")) {
        // For the edit box a row is opened. For the add box the bands are set apart, so the only
        // fault left is the name.
        editaFila(ed, QStringLiteral("AO-7"));
    } else {
        ed->Combo1->selecciona(QStringLiteral("2m"));
        ed->Combo2->selecciona(QStringLiteral("70cm"));
    }
    auto *c = ed->findChild<QLineEdit *>(caja);
    QVERIFY(c);
    c->setFocus();
    c->setText(QStringLiteral("uo-"));
    // The cursor moves to the end so that the "µ" is added after "uo-".
    c->end(false);
    const QString micro = QStringLiteral("µ");
    if (como == QLatin1String("pega"))
        PegaConCtrlV(c, micro);
    else if (como == QLatin1String("metodo"))
        ConfirmaMetodoDeEntrada(c, micro);
    else if (como == QLatin1String("teclas"))
        Teclea(c, micro);
    else
        c->setText(QStringLiteral("uo-µ"));
    // Set by code, the text passes unchecked until the store click, which must refuse it.
    if (como == QLatin1String("codigo")) {
        QVERIFY(e.guion.mostrados.isEmpty());
        (caja == QLatin1String("Text2") ? ed->Command2 : ed->Command1)->click();
    }
    QCOMPARE(e.guion.textos(), QStringList{kMicroNoCabe});
    // Refused on entry, the box keeps "uo-". Refused only at store, it keeps what the code set.
    QCOMPARE(c->text(), como == QLatin1String("codigo") ? QStringLiteral("uo-µ") : QStringLiteral("uo-"));
    QCOMPARE(e.lee("satelites.txt"), kTres);
}

void PruebaEditorSatelites::loQueElArchivoNoGuardaSeRechaza_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("como");  // "teclas" one key per character, "pega" Ctrl+V, "metodo" an input method's commit
    QTest::addColumn<QString>("queda");  // in the box
    QTest::addColumn<QByteArray>("guardada");  // the satellite's line in satelites.txt
    // "nueva" is the line Command1 writes with its defaults; "editada" is AO-7's line renamed,
    // with its bands, mode and subtone and a space for its empty frequency.
    const QByteArray nueva = "RS-44\xc9;2m;70cm;FM; ; \r\n";
    const QByteArray editada = "RS-44\xc9;70cm;2m;SSB;100.4; \r\n";
    // Typed, the characters before the emoji go in; pasted or composed, the text goes whole or not at all.
    QTest::newRow("agregar, tecleado") << "Text1" << "teclas" << "rs-44é" << nueva;
    QTest::newRow("agregar, pegado") << "Text1" << "pega" << "" << QByteArray();
    QTest::newRow("agregar, compuesto") << "Text1" << "metodo" << "" << QByteArray();
    QTest::newRow("editar, tecleado") << "Text2" << "teclas" << "rs-44é" << editada;
    QTest::newRow("editar, pegado") << "Text2" << "pega" << "" << QByteArray();
}

// A name satelites.txt cannot hold ("😀" would come back as "??") is refused
// where it is typed, with the reason the account boxes give.
void PruebaEditorSatelites::loQueElArchivoNoGuardaSeRechaza()
{
    QFETCH(QString, caja);
    QFETCH(QString, como);
    QFETCH(QString, queda);
    QFETCH(QByteArray, guardada);
    EntornoPrueba e;
    Form11 *ed = editor(e);
    if (caja == QLatin1String("Text2"))
        editaFila(ed, QStringLiteral("AO-7"));
    auto *c = ed->findChild<QLineEdit *>(caja);
    QVERIFY(c);
    c->clear();
    c->setFocus();
    const QString nombre = QStringLiteral("rs-44é😀");
    if (como == QLatin1String("pega"))
        PegaConCtrlV(c, nombre);
    else if (como == QLatin1String("metodo"))
        ConfirmaMetodoDeEntrada(c, nombre);
    else
        Teclea(c, nombre);
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("El nombre del satélite no puede tener el carácter \"😀\": "
                                                          "satelites.txt no puede guardarlo.")});
    QCOMPARE(c->text(), queda);
    // An empty expected line means nothing reached the box, so there is nothing to store.
    if (guardada.isEmpty())
        return;
    e.guion.limpia();
    (caja == QLatin1String("Text2") ? ed->Command2 : ed->Command1)->click();
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    QVERIFY2(e.lee("satelites.txt").contains(guardada), e.lee("satelites.txt").constData());
    // No "?" in the file means no character was replaced on the way to the code page.
    QVERIFY(!e.lee("satelites.txt").contains('?'));
    // Read back as it was typed, in capitals.
    QVERIFY(nombresPrincipal().contains(QStringLiteral("RS-44É")));
}

QTEST_MAIN(PruebaEditorSatelites)
#include "test_form11.moc"
