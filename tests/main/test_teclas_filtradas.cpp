// Every way text reaches a filtered box goes through its filter: typed keys,
// Shift, Alt (a command, never text), Ctrl+Alt (AltGr on some keyboards) and
// the input method's commits (dead keys, compose), with accents and "ñ".
#include "support/entorno.h"
#include "support/ventana_principal.h"

#include "contest/concurso_prueba.h"
#include "main/form1.h"
#include "store/formularios.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QtTest>

namespace {

Qt::Key TeclaDe(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' || u == ':')
        return Qt::Key(u);
    return Qt::Key_unknown;
}

} // namespace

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
    QTest::addColumn<QString>("como");  // "tecla", "mayus", "alt", "altgr", "metodo"
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("menu");  // the menu the key opens, if any

    const auto fila = [](const char *ventana, const char *caja, const char *inicial, const char *como,
                         const QString &texto, const QString &queda, const char *menu = "") {
        QTest::addRow("%s %s %s %s", ventana, caja, como, qPrintable(texto))
            << QString::fromLatin1(ventana) << QString::fromLatin1(caja) << QString::fromUtf8(inicial)
            << QString::fromLatin1(como) << texto << queda << QString::fromLatin1(menu);
    };
    // Call sign: letters A to Z, digits, "/", upper-cased.
    fila("principal", "Corresponsal", "LU4", "tecla", "z", "LU4Z");
    fila("principal", "Corresponsal", "LU4", "mayus", "Z", "LU4Z");
    fila("principal", "Corresponsal", "LU4", "alt", "z", "LU4");
    fila("principal", "Corresponsal", "LU4", "alt", "a", "LU4", "archivo");
    fila("principal", "Corresponsal", "LU4", "alt", "y", "LU4", "ayuy");
    fila("principal", "Corresponsal", "LU4", "altgr", "z", "LU4Z");
    fila("principal", "Corresponsal", "LU4", "metodo", "z", "LU4Z");
    fila("principal", "Corresponsal", "LU1", "metodo", "á", "LU1");
    fila("principal", "Corresponsal", "LU1", "metodo", "ñ", "LU1");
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
    fila("principal", "RSE", "5", "metodo", "ñ", "5ñ");
    fila("principal", "RSE", "57", "alt", "a", "57", "archivo");
    // The contest window's exchanges of an incremental serial: digits only.
    fila("concurso", "RSE", "00", "tecla", "1", "001");
    fila("concurso", "RSE", "00", "mayus", "A", "00");
    fila("concurso", "RSE", "00", "alt", "1", "00");
    fila("concurso", "RSE", "00", "metodo", "á", "00");
    fila("concurso", "RSE", "00", "metodo", "12", "0012");
    fila("concurso", "RSR", "7", "alt", "o", "7", "opera");
    fila("concurso", "RSR", "7", "metodo", "ñ", "7");
    fila("concurso", "Corresponsal", "LU", "alt", "x", "LU");
    fila("concurso", "Corresponsal", "LU", "metodo", "ñ", "LU");
    fila("concurso", "Corresponsal", "LU", "metodo", "x", "LUX");
}

void PruebaTeclasFiltradas::cadaCamino()
{
    QFETCH(QString, ventana);
    QFETCH(QString, caja);
    QFETCH(QString, inicial);
    QFETCH(QString, como);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, menu);

    EntornoPrueba e;
    QWidget *v = nullptr;
    if (ventana == QLatin1String("principal")) {
        Form1 *f = VentanaPrincipal(true);
        QVERIFY(f);
        f->HabilitaMenuArchivo(QStringLiteral("1"));
        f->Check1->setChecked(true);  // date and time typed by hand
        v = f;
    } else {
        prueba::Cabecera(QStringLiteral("Prueba"), QStringLiteral("Incremental"));
        v = prueba::AbreConcurso(QStringLiteral("Prueba"), QStringLiteral("Incremental"));
        QVERIFY(v);
        QVERIFY(QTest::qWaitForWindowActive(v));
    }
    auto *c = v->findChild<QLineEdit *>(caja);
    QVERIFY(c);
    c->setFocus();
    c->setText(inicial);
    c->deselect();
    c->end(false);

    if (como == QLatin1String("metodo")) {
        QInputMethodEvent ev;
        ev.setCommitString(texto);
        QApplication::sendEvent(c, &ev);
    } else {
        const Qt::KeyboardModifiers mods = como == QLatin1String("alt")   ? Qt::AltModifier
                                           : como == QLatin1String("altgr") ? Qt::ControlModifier | Qt::AltModifier
                                           : como == QLatin1String("mayus") ? Qt::ShiftModifier
                                                                            : Qt::NoModifier;
        for (QChar ch : texto) {
            QTest::sendKeyEvent(QTest::Press, c, TeclaDe(ch), QString(ch), mods);
            QTest::sendKeyEvent(QTest::Release, c, TeclaDe(ch), QString(ch), mods);
        }
    }
    QCOMPARE(c->text(), queda);
    if (!menu.isEmpty()) {
        auto *m = v->findChild<QMenu *>(menu);
        QVERIFY(m);
        QTRY_VERIFY(m->isVisible());
        m->close();
    }
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
}

QTEST_MAIN(PruebaTeclasFiltradas)
#include "test_teclas_filtradas.moc"
