/*
 * Tests for the About window and the profiles window. The About window is modal: each test queues
 * its checks with a zero-delay timer before opening it, and it is deleted when closed. The
 * profiles window reads Perfiles.cfg each time Form_Activate runs and fills three boxes. A filled
 * box enables its Cargar button, and an empty box enables its Crear button. A Crear click writes
 * all three boxes back to the file in upper case.
 */
#include "support/entorno.h"

#include "main/form1.h"
#include "store/form10.h"
#include "store/form16.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QLabel>
#include <QtTest>

class PruebaAcercaYPerfiles : public QObject {
    Q_OBJECT
private slots:
    void acercaDeMuestraVersionYParpadea();
    void perfilesSeLeen();
    void perfilesSeGuardanEnMayusculas();
    void sinArchivoDePerfiles();
};

void PruebaAcercaYPerfiles::acercaDeMuestraVersionYParpadea()
{
    EntornoPrueba e;
    // Stops the main window's timer so that its handler does not run inside the About window's
    // modal loop.
    form1()->Timer2->stop();
    int aperturas = 0;
    QPointer<Form10> primera;
    auto revisa = [&] {
        Form10 *f = AcercaDeAbierto();
        QVERIFY(f);
        ++aperturas;
        QCOMPARE(f->windowTitle(), QStringLiteral("Acerca de ..."));
        QCOMPARE(f->Label1->text(), QStringLiteral("Versión 2.1.27"));
        QCOMPARE(f->Label2->text().count(QLatin1Char('\n')), 4);
        QVERIFY(!f->Label4->text().isEmpty());
        QVERIFY(!f->Label4->isHidden());
        QVERIFY(f->Timer1->isActive());
        QCOMPARE(f->Timer1->interval(), 250);
        // Shown 500 ms, hidden 100 ms, in turn.
        f->Timer1_Timer();
        QVERIFY(f->Label4->isHidden());
        QCOMPARE(f->Timer1->interval(), 100);
        // Only the first opening walks the full cycle: 250, then 100, 500 and 100. The second
        // opening proves that a new window starts visible again at 250 ms.
        if (aperturas == 1) {
            f->Timer1_Timer();
            QVERIFY(!f->Label4->isHidden());
            QCOMPARE(f->Timer1->interval(), 500);
            f->Timer1_Timer();
            QVERIFY(f->Label4->isHidden());
            primera = f;
        }
        f->close();  // closed while the note is hidden
    };
    // Runs revisa once MuestraAcercaDe has entered its loop, because MuestraAcercaDe returns only
    // after the window closes.
    QTimer::singleShot(0, revisa);
    MuestraAcercaDe();
    QCOMPARE(aperturas, 1);
    QVERIFY(!AcercaDeAbierto());
    // A null QPointer shows that the form was deleted, not just hidden.
    QVERIFY(primera.isNull());  // unloaded on closing
    QTimer::singleShot(0, revisa);
    MuestraAcercaDe();
    QCOMPARE(aperturas, 2);
}

void PruebaAcercaYPerfiles::perfilesSeLeen()
{
    EntornoPrueba e;
    // Perfil3 appears twice; the later line, MOVIL, wins.
    e.escribe("Perfiles.cfg", "Perfil1=CASA\r\nPerfil2=\r\nPerfil3=PORTATIL\r\nPerfil3=MOVIL\r\n");
    Form16 *f = form16();
    f->show();
    QCOMPARE(f->Perfil1[0]->text(), QStringLiteral("CASA"));
    QCOMPARE(f->Perfil1[1]->text(), QString());
    QCOMPARE(f->Perfil1[2]->text(), QStringLiteral("MOVIL"));
    QVERIFY(!f->Crear[0]->isEnabled());
    QVERIFY(f->Cargar[0]->isEnabled());
    QVERIFY(f->Crear[1]->isEnabled());
    QVERIFY(!f->Cargar[1]->isEnabled());
    QVERIFY(!f->Crear[2]->isEnabled());
    // Object names count from 1, and the arrays count from 0.
    QCOMPARE(f->findChild<QPushButton *>(QStringLiteral("Crear2")), f->Crear[1]);
    QCOMPARE(f->windowTitle(), QStringLiteral("Perfiles"));
}

void PruebaAcercaYPerfiles::perfilesSeGuardanEnMayusculas()
{
    EntornoPrueba e;
    Form16 *f = form16();
    f->show();
    f->Perfil1[0]->setText(QStringLiteral("casa"));
    f->Perfil1[2]->setText(QStringLiteral("Móvil"));
    f->Crear[1]->click();
    // The saved text is upper-cased, and Ó is written as a single byte.
    QCOMPARE(e.lee("Perfiles.cfg"), QByteArray("Perfil1=CASA\r\nPerfil2=\r\nPerfil3=M\xd3VIL\r\n"));
    // The buttons follow only at the next activation.
    QVERIFY(f->Crear[0]->isEnabled());
    f->Form_Activate();
    QVERIFY(!f->Crear[0]->isEnabled());
    QVERIFY(f->Crear[1]->isEnabled());
    QCOMPARE(f->Perfil1[2]->text(), QStringLiteral("MÓVIL"));
}

void PruebaAcercaYPerfiles::sinArchivoDePerfiles()
{
    EntornoPrueba e;
    Form16 *f = form16();
    // Text left in a box is cleared when activation finds no file.
    f->Perfil1[1]->setText(QStringLiteral("X"));
    f->Form_Activate();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(f->Perfil1[i]->text(), QString());
        QVERIFY(f->Crear[i]->isEnabled());
        QVERIFY(!f->Cargar[i]->isEnabled());
    }
    // A missing file is not reported to the operator.
    QVERIFY(e.guion.mostrados.isEmpty());
}

QTEST_MAIN(PruebaAcercaYPerfiles)
#include "test_form10_form16.moc"
