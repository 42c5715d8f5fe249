// No window of the program has a default button: Enter in one of its boxes
// clicks nothing. Qt's own boxes (messages, questions) keep theirs.
#include "support/entorno.h"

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
#include "store/form10.h"
#include "store/form16.h"
#include "store/form2.h"
#include "store/formularios.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QPushButton>
#include <QtTest>

namespace {
using Accesor = std::function<QDialog *()>;
}
// Registering the std::function type lets QTest carry it in a data column; each row holds a getter
// rather than a window, so the window is only made when the test calls it, after its EntornoPrueba
// exists.
Q_DECLARE_METATYPE(Accesor)

class PruebaBotonesPorDefecto : public QObject {
    Q_OBJECT
private slots:
    void ventanaSinBotonPorDefecto_data();
    void ventanaSinBotonPorDefecto();
    void acercaDeSinBotonPorDefecto();
    void cajaDeMensajeConservaElSuyo();
    void enterPulsaElBotonConFoco_data();
    void enterPulsaElBotonConFoco();
};

// One row per window of the program. Every getter casts to QDialog so that all rows fit the single
// column type.
void PruebaBotonesPorDefecto::ventanaSinBotonPorDefecto_data()
{
    QTest::addColumn<Accesor>("ventana");
    QTest::newRow("Form2") << Accesor([] { return static_cast<QDialog *>(form2()); });
    QTest::newRow("Form3") << Accesor([] { return static_cast<QDialog *>(form3()); });
    QTest::newRow("Form5") << Accesor([] { return static_cast<QDialog *>(form5()); });
    QTest::newRow("Form6") << Accesor([] { return static_cast<QDialog *>(form6()); });
    QTest::newRow("Form7") << Accesor([] { return static_cast<QDialog *>(form7()); });
    QTest::newRow("Form8") << Accesor([] { return static_cast<QDialog *>(form8()); });
    QTest::newRow("Form9") << Accesor([] { return static_cast<QDialog *>(form9()); });
    QTest::newRow("Form11") << Accesor([] { return static_cast<QDialog *>(form11()); });
    QTest::newRow("Form12") << Accesor([] { return static_cast<QDialog *>(form12()); });
    QTest::newRow("Form13") << Accesor([] { return static_cast<QDialog *>(form13()); });
    QTest::newRow("Form14") << Accesor([] { return static_cast<QDialog *>(form14()); });
    QTest::newRow("Form15") << Accesor([] { return static_cast<QDialog *>(form15()); });
    QTest::newRow("Form16") << Accesor([] { return static_cast<QDialog *>(form16()); });
    QTest::newRow("Form17") << Accesor([] { return static_cast<QDialog *>(form17()); });
    QTest::newRow("Form18") << Accesor([] { return static_cast<QDialog *>(form18()); });
    QTest::newRow("Form20") << Accesor([] { return static_cast<QDialog *>(form20()); });
    QTest::newRow("Form33") << Accesor([] { return static_cast<QDialog *>(form33()); });
}

void PruebaBotonesPorDefecto::ventanaSinBotonPorDefecto()
{
    QFETCH(Accesor, ventana);
    EntornoPrueba e;
    // Stops form1's Timer2 so that its timeouts do not fire while the window is open and its
    // buttons are read.
    form1()->Timer2->stop();
    QDialog *d = ventana();
    QVERIFY(d);
    // The window is shown before its buttons are read, so the default state checked is the one a
    // visible window has.
    d->show();
    const QList<QPushButton *> botones = d->findChildren<QPushButton *>();
    QStringList conDefecto;
    // autoDefault counts as well as isDefault, because in Qt an autoDefault button in a dialog
    // becomes the default once it gets the focus. Each offender is reported as "objectName text".
    for (QPushButton *b : botones)
        if (b->isDefault() || b->autoDefault())
            conDefecto << b->objectName() + QLatin1Char(' ') + b->text();
    // Hidden before QVERIFY2, which returns on failure and would otherwise leave the window shown.
    d->hide();
    QVERIFY2(conDefecto.isEmpty(), qPrintable(conDefecto.join(QStringLiteral(", "))));
}

void PruebaBotonesPorDefecto::acercaDeSinBotonPorDefecto()
{
    EntornoPrueba e;
    QStringList conDefecto;
    bool visto = false;
    // A zero-delay timer fires only from an event loop, so it runs inside MuestraAcercaDe while
    // the About window is open. If MuestraAcercaDe runs no loop, visto stays false and the check
    // below fails.
    QTimer::singleShot(0, [&] {
        Form10 *d = AcercaDeAbierto();
        // With no About window found, visto stays false, and that is reported by the check after
        // MuestraAcercaDe.
        if (!d)
            return;
        visto = true;
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->isDefault() || b->autoDefault())
                conDefecto << b->objectName();
        // Rejecting ends the About window, so MuestraAcercaDe returns and the checks below run.
        d->reject();
    });
    MuestraAcercaDe();
    QVERIFY(visto);
    QVERIFY2(conDefecto.isEmpty(), qPrintable(conDefecto.join(QStringLiteral(", "))));
}

// The watch leaves Qt's own boxes alone: a question's default answer stays.
void PruebaBotonesPorDefecto::cajaDeMensajeConservaElSuyo()
{
    EntornoPrueba e;
    form1()->Timer2->stop();
    QMessageBox caja(QMessageBox::Question, QStringLiteral("Quenarix Vantelo"), QStringLiteral("¿Seguro?"),
                     QMessageBox::Yes | QMessageBox::No);
    caja.setDefaultButton(QMessageBox::No);
    caja.show();
    // QMessageBox::button returns a QAbstractButton. The cast gives null if it is not a push
    // button, and the next check catches that.
    auto *no = qobject_cast<QPushButton *>(caja.button(QMessageBox::No));
    auto *si = qobject_cast<QPushButton *>(caja.button(QMessageBox::Yes));
    QVERIFY(no && si);
    QVERIFY(no->isDefault());
    // Yes still has the autoDefault that QMessageBox gives its buttons, so the program has not
    // cleared it.
    QVERIFY(si->autoDefault());
    caja.hide();
}

void PruebaBotonesPorDefecto::enterPulsaElBotonConFoco_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("mods");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Keypad Enter arrives as Key_Enter with KeypadModifier, so both Enter keys are checked the
    // same way.
    QTest::newRow("Enter del teclado numerico") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// In a window of the program Enter presses the button that has the focus, as
// Space does, and nothing from a box; Shift+Enter presses nothing.
void PruebaBotonesPorDefecto::enterPulsaElBotonConFoco()
{
    QFETCH(int, tecla);
    QFETCH(int, mods);
    EntornoPrueba e;
    form1()->Timer2->stop();
    QDialog d;
    d.setObjectName(QStringLiteral("Form99"));
    auto *caja = new QLineEdit(&d);
    auto *uno = new QPushButton(QStringLiteral("Uno"), &d);
    auto *dos = new QPushButton(QStringLiteral("Dos"), &d);
    auto *lay = new QVBoxLayout(&d);
    // The widgets were created in the order box, Uno, Dos, and Tab follows that order, as the Tab
    // steps below rely on.
    for (QWidget *w : std::initializer_list<QWidget *>{caja, uno, dos})
        lay->addWidget(w);
    QStringList pulsados;
    for (QPushButton *b : {uno, dos})
        connect(b, &QPushButton::clicked, &d, [&pulsados, b] { pulsados << b->text(); });
    d.show();
    // Key events and focus only act as they would for a user once the dialog is the active window.
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    caja->setFocus();
    QTRY_VERIFY(caja->hasFocus());
    QTest::keyClick(caja, Qt::Key(tecla), Qt::KeyboardModifiers(mods));
    // Enter in the box clicks nothing, and the dialog stays open because no default button accepts
    // it.
    QCOMPARE(pulsados, QStringList());
    QVERIFY(d.isVisible());
    QTest::keyClick(caja, Qt::Key_Tab);
    QTRY_VERIFY(uno->hasFocus());
    QTest::keyClick(uno, Qt::Key(tecla), Qt::KeyboardModifiers(mods));
    QCOMPARE(pulsados, QStringList{QStringLiteral("Uno")});
    QTest::keyClick(uno, Qt::Key_Tab);
    QTRY_VERIFY(dos->hasFocus());
    QTest::keyClick(dos, Qt::Key(tecla), Qt::KeyboardModifiers(mods) | Qt::ShiftModifier);
    QTest::keyClick(dos, Qt::Key_Space);
    QTest::keyClick(dos, Qt::Key(tecla), Qt::KeyboardModifiers(mods));
    // Trace: Shift+Enter on Dos adds nothing, Space adds "Dos", and Enter adds "Dos" again, giving
    // Uno, Dos, Dos.
    QCOMPARE(pulsados, (QStringList{QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Dos")}));
    // Still no default: Enter from the box again presses nothing.
    caja->setFocus();
    QTRY_VERIFY(caja->hasFocus());
    QTest::keyClick(caja, Qt::Key(tecla), Qt::KeyboardModifiers(mods));
    QCOMPARE(pulsados.size(), 3);
    // Uno had the focus and was pressed, yet it still did not become default or autoDefault.
    QVERIFY(!uno->isDefault() && !dos->isDefault() && !uno->autoDefault());
}

QTEST_MAIN(PruebaBotonesPorDefecto)
#include "test_botones_por_defecto.moc"
