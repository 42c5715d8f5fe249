// Every box with a length limit, in every window, keeps whole characters: an
// emoji that does not fit whole is refused, whether typed, pasted, composed
// or put in by code, and none is ever cut to half a character.
#include "support/entorno.h"
#include "support/ventana_principal.h"

#include "contest/concurso_prueba.h"
#include "contest/form20.h"
#include "contest/form7.h"
#include "contest/form8.h"
#include "contest_output/form13.h"
#include "contest_output/form9.h"
#include "exchange/form12.h"
#include "exchange/form15.h"
#include "exchange/form6.h"
#include "main/form1.h"
#include "main/form11.h"
#include "main/form17.h"
#include "main/form3.h"
#include "main/form5.h"
#include "online/form14.h"
#include "online/form33.h"
#include "online/presencia.h"
#include "store/form16.h"
#include "store/form2.h"
#include "store/formularios.h"

#include <QLineEdit>
#include <QtTest>

namespace {
using Accesor = std::function<QWidget *()>;

// Returns true for any surrogate unit that is not a high one directly followed by a low one. For
// example, "11" plus a lone high surrogate at the end fails the i + 1 < size test and is caught as
// a surrogate. A complete pair is skipped whole by the ++i.
bool TieneMedioCaracter(const QString &t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate())
            ++i;
        else if (t.at(i).isSurrogate())
            return true;
    }
    return false;
}

// The code point is above U+FFFF, so the QString holds two UTF-16 units, and maxLength counts
// units.
const QString kEmoji = QString::fromUtf8("\U0001F600");
} // namespace
Q_DECLARE_METATYPE(Accesor)

class PruebaCajasLimitadas : public QObject {
    Q_OBJECT
private slots:
    void emojiEnElLimite_data();
    void emojiEnElLimite();
};

void PruebaCajasLimitadas::emojiEnElLimite_data()
{
    QTest::addColumn<Accesor>("ventana");
    QTest::addColumn<QString>("como");  // "tecla", "pega", "metodo", "codigo"
    // Eight windows times four ways of input gives 32 rows, each named like "Form4 pega".
    const QList<std::pair<const char *, Accesor>> ventanas = {
        {"Form1", [] { return static_cast<QWidget *>(VentanaPrincipal(true)); }},
        {"Form2", [] { return static_cast<QWidget *>(form2()); }},
        {"Form4",
         [] {
             // Form4 comes from prueba::AbreConcurso, which is called after prueba::Cabecera with
             // the same two strings.
             prueba::Cabecera(QStringLiteral("Prueba"), QStringLiteral("Incremental"));
             return static_cast<QWidget *>(prueba::AbreConcurso(QStringLiteral("Prueba"), QStringLiteral("Incremental")));
         }},
        {"Form5", [] { return static_cast<QWidget *>(form5()); }},
        {"Form6", [] { return static_cast<QWidget *>(form6()); }},
        {"Form7", [] { return static_cast<QWidget *>(form7()); }},
        {"Form9", [] { return static_cast<QWidget *>(form9()); }},
        {"Form11", [] { return static_cast<QWidget *>(form11()); }},
    };
    for (const auto &[nombre, accesor] : ventanas)
        for (const char *como : {"tecla", "pega", "metodo", "codigo"})
            QTest::addRow("%s %s", nombre, como) << accesor << QString::fromLatin1(como);
}

void PruebaCajasLimitadas::emojiEnElLimite()
{
    QFETCH(Accesor, ventana);
    QFETCH(QString, como);
    EntornoPrueba e;
    form1()->Timer2->stop();
    QWidget *v = ventana();
    QVERIFY(v);
    v->show();
    // Typed, pasted and composed text only reaches the focused box once the window is active.
    QApplication::setActiveWindow(v);
    QVERIFY(QTest::qWaitForWindowActive(v));
    QStringList vistas, fallas;
    for (QLineEdit *c : v->findChildren<QLineEdit *>()) {
        // 32767 is QLineEdit's default maxLength, so a box at that value has no limit of its own.
        // Hidden, disabled and read-only boxes cannot be typed into.
        if (c->maxLength() >= 32767 || !c->isVisible() || !c->isEnabled() || c->isReadOnly())
            continue;
        const int limite = c->maxLength();
        vistas << c->objectName();
        c->setFocus();
        // One unit short of the limit: the emoji's two units do not fit.
        const QString relleno(limite - 1, QLatin1Char('1'));
        c->setText(relleno);
        // Moves the cursor to the end with no selection, so the input is appended rather than
        // replacing text.
        c->end(false);
        const QString antes = c->text();
        if (como == QLatin1String("tecla")) {
            // Key_unknown with text sends the character the way a keyboard delivers one that has
            // no key code.
            QTest::sendKeyEvent(QTest::Press, c, Qt::Key_unknown, kEmoji, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, c, Qt::Key_unknown, kEmoji, Qt::NoModifier);
        } else if (como == QLatin1String("pega")) {
            PegaConCtrlV(c, kEmoji);
        } else if (como == QLatin1String("metodo")) {
            ConfirmaMetodoDeEntrada(c, kEmoji);
        } else {
            // setText truncates to maxLength. Ten units cut from the 11 here would end on a lone
            // high surrogate, which is exactly what is checked below.
            c->setText(relleno + kEmoji);
        }
        const QString queda = c->text();
        // Any half character or kept emoji fails. Every way except setText must also leave the
        // text unchanged.
        if (TieneMedioCaracter(queda) || queda.contains(kEmoji) || (como != QLatin1String("codigo") && queda != antes))
            fallas << QStringLiteral("%1 (%2): %3").arg(c->objectName()).arg(limite).arg(queda);
        // Room for the whole emoji: it is kept whole or refused whole.
        c->setText(QString(qMax(0, limite - 2), QLatin1Char('1')));
        c->end(false);
        QTest::sendKeyEvent(QTest::Press, c, Qt::Key_unknown, kEmoji, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, c, Qt::Key_unknown, kEmoji, Qt::NoModifier);
        if (TieneMedioCaracter(c->text()))
            fallas << QStringLiteral("%1 (%2) con lugar: %3").arg(c->objectName()).arg(limite).arg(c->text());
    }
    // Hidden before QVERIFY2, so a failure does not leave the window shown.
    v->hide();
    // Logs which boxes were checked, so a run shows whether each window had any.
    qInfo("%s", qPrintable(vistas.join(QLatin1Char(' '))));
    QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(QStringLiteral(" | "))));
}

QTEST_MAIN(PruebaCajasLimitadas)
#include "test_cajas_limitadas.moc"
