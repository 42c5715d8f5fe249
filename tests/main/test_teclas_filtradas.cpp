// Every way text reaches a filtered box goes through its filter: typed keys,
// Shift, Alt (a command, never text), Ctrl+Alt (AltGr on some keyboards) and
// the input method's commits (dead keys, compose), pastes, with accents, "ñ"
// and emoji.
#include "support/entorno.h"
#include "support/ventana_principal.h"

#include "contest/concurso_prueba.h"
#include "main/form1.h"
#include "store/formularios.h"

#include <QApplication>
#include <QMenu>
#include <QtTest>

namespace {

// Maps a character to the Qt key code a real keyboard would send, upper-casing first so 'z'
// becomes 0x5A, which is Qt::Key_Z; only A to Z, 0 to 9, '/' and ':' get a key, and anything else,
// such as 'ñ' or half of an emoji, becomes Qt::Key_unknown, so the filters are tested on the
// event's text alone.
Qt::Key TeclaDe(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    // Qt's key codes for these characters equal their character codes, so the cast needs no table.
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' || u == ':')
        return Qt::Key(u);
    return Qt::Key_unknown;
}

} // namespace

// Data-driven Qt Test case: cadaCamino_data lists the rows and Qt Test runs cadaCamino once for
// each of them.
class PruebaTeclasFiltradas : public QObject {
    Q_OBJECT
private slots:
    void cadaCamino_data();
    void cadaCamino();
};

void PruebaTeclasFiltradas::cadaCamino_data()
{
    QTest::addColumn<QString>("ventana");  // "principal" or "concurso"
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("como");  // "tecla", "mayus", "alt", "altgr", "metodo", "pega" (Ctrl+V)
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("menu");  // the menu the key opens, if any

    // Row name joins window, box, method and text, leaving out the initial and expected text; an
    // omitted menu stays empty, and the menu check is then skipped.
    const auto fila = [](const char *ventana, const char *caja, const char *inicial, const char *como,
                         const QString &texto, const QString &queda, const char *menu = "") {
        QTest::addRow("%s %s %s %s", ventana, caja, como, qPrintable(texto))
            << QString::fromLatin1(ventana) << QString::fromLatin1(caja) << QString::fromUtf8(inicial)
            << QString::fromLatin1(como) << texto << queda << QString::fromLatin1(menu);
    };
    // Call sign: letters A to Z, digits, "/", upper-cased.
    fila("principal", "Corresponsal", "LU4", "tecla", "z", "LU4Z");
    // With Shift the text column already holds the capital, as the event's text would.
    fila("principal", "Corresponsal", "LU4", "mayus", "Z", "LU4Z");
    fila("principal", "Corresponsal", "LU4", "alt", "z", "LU4");
    // Alt+A must leave the text alone and show the menu object named "archivo".
    fila("principal", "Corresponsal", "LU4", "alt", "a", "LU4", "archivo");
    fila("principal", "Corresponsal", "LU4", "alt", "y", "LU4", "ayuy");
    fila("principal", "Corresponsal", "LU4", "altgr", "z", "LU4Z");
    fila("principal", "Corresponsal", "LU4", "metodo", "z", "LU4Z");
    fila("principal", "Corresponsal", "LU1", "metodo", "á", "LU1");
    fila("principal", "Corresponsal", "LU1", "metodo", "ñ", "LU1");
    // Of the committed "Ñá/p" only "/" and "p" pass, and "p" is upper-cased, giving "LU1" + "/P".
    fila("principal", "Corresponsal", "LU1", "metodo", "Ñá/p", "LU1/P");
    // Locator: letters and digits.
    fila("principal", "Text2", "GF05", "tecla", "t", "GF05T");
    fila("principal", "Text2", "GF05", "mayus", "T", "GF05T");
    fila("principal", "Text2", "GF05", "alt", "t", "GF05");
    fila("principal", "Text2", "GF05", "metodo", "é", "GF05");
    fila("principal", "Text2", "GF05", "metodo", "ñ", "GF05");
    fila("principal", "Text2", "GF05", "metodo", "tj", "GF05TJ");
    // kHz: digits only.
    fila("principal", "Text1", "1", "tecla", "5", "15");
    fila("principal", "Text1", "1", "tecla", "a", "1");
    fila("principal", "Text1", "1", "mayus", "A", "1");
    // Alt+5 inserts nothing, yet Ctrl+Alt+5 on the next row inserts the 5, as AltGr sends it.
    fila("principal", "Text1", "1", "alt", "5", "1");
    fila("principal", "Text1", "1", "altgr", "5", "15");
    fila("principal", "Text1", "1", "altgr", "a", "1");
    fila("principal", "Text1", "1", "metodo", "5", "15");
    fila("principal", "Text1", "1", "metodo", "á", "1");
    fila("principal", "Text1", "1", "metodo", "a", "1");
    // Date and time (typed by hand).
    fila("principal", "Fecha", "14/07/", "tecla", "2", "14/07/2");
    fila("principal", "Fecha", "14/07/", "tecla", "a", "14/07/");
    fila("principal", "Fecha", "14/07/", "alt", "2", "14/07/");
    fila("principal", "Fecha", "14/07/", "metodo", "ñ", "14/07/");
    fila("principal", "Fecha", "14/07/", "metodo", "2024", "14/07/2024");
    fila("principal", "Hora", "14:", "tecla", "3", "14:3");
    fila("principal", "Hora", "14:", "alt", "3", "14:");
    fila("principal", "Hora", "14:", "metodo", "á", "14:");
    fila("principal", "Hora", "14:", "metodo", "30", "14:30");
    // The main window's reports take every character as typed; Alt+A is the menu's.
    fila("principal", "RSE", "5", "tecla", "9", "59");
    // Here the same "ñ" that the call sign and locator drop is kept.
    fila("principal", "RSE", "5", "metodo", "ñ", "5ñ");
    fila("principal", "RSE", "57", "alt", "a", "57", "archivo");
    // The contest window's exchanges of an incremental serial: digits only.
    fila("concurso", "RSE", "00", "tecla", "1", "001");
    fila("concurso", "RSE", "00", "mayus", "A", "00");
    fila("concurso", "RSE", "00", "alt", "1", "00");
    fila("concurso", "RSE", "00", "metodo", "á", "00");
    // A commit of "12" is appended whole to "00", giving "0012".
    fila("concurso", "RSE", "00", "metodo", "12", "0012");
    fila("concurso", "RSR", "7", "alt", "o", "7", "opera");
    fila("concurso", "RSR", "7", "metodo", "ñ", "7");
    fila("concurso", "Corresponsal", "LU", "alt", "x", "LU");
    fila("concurso", "Corresponsal", "LU", "metodo", "ñ", "LU");
    fila("concurso", "Corresponsal", "LU", "metodo", "x", "LUX");

    // Characters outside the basic plane are one character of two units: a
    // filter that takes no emoji drops the whole of it, by key, commit or paste.
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString bandera = QString::fromUtf8("\U0001F1E6\U0001F1F7");  // two characters, one flag
    // Sent as two key events: the emoji's is dropped, then "x" is upper-cased, giving "LU1X".
    fila("principal", "Corresponsal", "LU1", "tecla", emoji + "x", "LU1X");
    fila("principal", "Corresponsal", "LU1", "metodo", emoji + "x", "LU1X");
    fila("principal", "Corresponsal", "LU1", "altgr", emoji, "LU1");
    fila("principal", "Corresponsal", "LU1", "alt", emoji, "LU1");
    fila("principal", "Text2", "GF", "tecla", emoji, "GF");
    // Both code points of the flag are dropped and "05" survives.
    fila("principal", "Text2", "GF", "metodo", bandera + "05", "GF05");
    fila("principal", "Text1", "3", "tecla", emoji + "0", "30");
    fila("principal", "Text1", "3", "metodo", emoji + "0", "30");
    // Pasting "3", emoji, "0" into an empty kHz box keeps "30".
    fila("principal", "Text1", "", "pega", "3" + emoji + "0", "30");
    fila("principal", "Fecha", "14/07/", "tecla", emoji, "14/07/");
    fila("principal", "Hora", "14:", "metodo", emoji + "3", "14:3");
    // A box that takes every character takes an emoji whole, never half of it.
    fila("principal", "SOTA", "LU/BA", "tecla", emoji, "LU/BA" + emoji);
    // With 14 characters already in the box, the expected text shows the emoji is left out whole
    // rather than as one of its two units.
    fila("principal", "SOTA", "ABCDEFGHIJKLMN", "tecla", emoji, "ABCDEFGHIJKLMN");
    // Of two emoji committed together, the expected text keeps exactly one.
    fila("principal", "MYSOTA", "ABCDEFGHIJKLM", "metodo", emoji + emoji, "ABCDEFGHIJKLM" + emoji);
    fila("principal", "IOTA", "ABCDEFGHIJKLMN", "pega", emoji, "ABCDEFGHIJKLMN");
    fila("concurso", "RSR", "5", "tecla", emoji, "5");
    fila("concurso", "RSR", "5", "metodo", emoji, "5");
    fila("concurso", "RSR", "", "pega", "5" + emoji, "5");
    fila("concurso", "RSE", "00", "tecla", emoji + "1", "001");
    fila("concurso", "Corresponsal", "LU", "tecla", emoji + "x", "LUX");
    fila("concurso", "Corresponsal", "LU", "metodo", emoji, "LU");
    fila("concurso", "Text2", "LU", "tecla", emoji, "LU");
    fila("concurso", "Text1", "7", "tecla", emoji + "1", "71");
    fila("concurso", "Fecha", "14/07/", "metodo", emoji, "14/07/");
    fila("concurso", "Hora", "14", "tecla", emoji, "14");
}

// Opens the requested window, primes the named box, sends the text by the row's method, then
// checks the box's text, the menu if one is named, and that nothing was shown.
void PruebaTeclasFiltradas::cadaCamino()
{
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, inicial);
    QFETCH(QString, como);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, menu);

    // Its guion is checked at the very end.
    EntornoPrueba e;
    QWidget *v = nullptr;
    if (ventana == QLatin1String("principal")) {
        Form1 *f = VentanaPrincipal(true);
        QVERIFY(f);
        f->HabilitaMenuArchivo(QStringLiteral("1"));
        f->Check1->setChecked(true);  // date and time typed by hand
        v = f;
    } else {
        // The contest heading is set up before the contest window opens with the same two names.
        prueba::Cabecera(QStringLiteral("Prueba"), QStringLiteral("Incremental"));
        v = prueba::AbreConcurso(QStringLiteral("Prueba"), QStringLiteral("Incremental"));
        QVERIFY(v);
        // Keys go to the focused widget of an active window, so the test waits until the contest
        // window is active.
        QVERIFY(QTest::qWaitForWindowActive(v));
    }
    // Boxes are found by object name, so the caja column must match a QLineEdit's name exactly.
    auto *c = v->findChild<QLineEdit *>(caja);
    QVERIFY(c);
    c->setFocus();
    // Every expected result extends the initial text, so the cursor must sit at its end with
    // nothing selected; a selection would be replaced instead.
    c->setText(inicial);
    c->deselect();
    c->end(false);

    if (como == QLatin1String("metodo")) {
        ConfirmaMetodoDeEntrada(c, texto);
    } else if (como == QLatin1String("pega")) {
        PegaConCtrlV(c, texto);
    } else {
        // Any method other than alt, altgr or mayus, such as "tecla", sends no modifier.
        const Qt::KeyboardModifiers mods = como == QLatin1String("alt")   ? Qt::AltModifier
                                           : como == QLatin1String("altgr") ? Qt::ControlModifier | Qt::AltModifier
                                           : como == QLatin1String("mayus") ? Qt::ShiftModifier
                                                                            : Qt::NoModifier;
        // One key per whole character: an emoji key's text is both its halves.
        for (char32_t cp : texto.toUcs4()) {
            // A code point above U+FFFF becomes two UTF-16 units here, so an emoji's key carries
            // both halves in one event.
            const QString ch = QString::fromUcs4(&cp, 1);
            // The key code comes from the first unit only, which for an emoji is Qt::Key_unknown.
            QTest::sendKeyEvent(QTest::Press, c, TeclaDe(ch.at(0)), ch, mods);
            QTest::sendKeyEvent(QTest::Release, c, TeclaDe(ch.at(0)), ch, mods);
        }
    }
    // Checked before the menu so a wrong text fails even when a menu opened.
    QCOMPARE(c->text(), queda);
    if (!menu.isEmpty()) {
        auto *m = v->findChild<QMenu *>(menu);
        QVERIFY(m);
        // Retried while events are processed, since the menu may show after the key is handled.
        QTRY_VERIFY(m->isVisible());
        // Closed so an open menu does not linger past the row.
        m->close();
    }
    // On failure the message joins the shown texts with '|'.
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
}

// Builds the application object and runs every row of cadaCamino_data through cadaCamino.
QTEST_MAIN(PruebaTeclasFiltradas)
#include "test_teclas_filtradas.moc"
