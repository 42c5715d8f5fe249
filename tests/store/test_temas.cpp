#include "support/entorno.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/temas.h"

#include <QApplication>
#include <QtTest>

namespace {
QColor fondoDe(const QWidget *w) { return w->palette().color(QPalette::Window); }
QColor baseDe(const QWidget *w) { return w->palette().color(QPalette::Base); }
QColor botonDe(const QWidget *w) { return w->palette().color(QPalette::Button); }
// The main window's controls that the theme paints, by their names.
const char *const kPintados[] = {"Frame1",    "Frame2",    "Frame3",    "Frame4",    "Frame5",     "Check1",
                                 "Check2",    "Check3",    "Label1_0",  "Label1_1",  "Label1_2",   "Label1_3",
                                 "Label1_4",  "Label1_5",  "Label1_6",  "Label1_7",  "Label1_8",   "Label1_9",
                                 "Label1_10", "Label1_11", "Label2",    "Label3",    "Label8",     "Label6",
                                 "Label7",    "Label9",    "Label18",   "Label10_0", "Label10_1",  "Label10_2",
                                 "txt_pagina", "txt_total", "Subida",   "Bajada",    "Modo",       "Subtono"};
QList<QWidget *> pintadosPrincipal(Form1 *f)
{
    QList<QWidget *> r{f};
    for (const char *n : kPintados)
        r << f->findChild<QWidget *>(QString::fromLatin1(n));
    return r;
}
// Each control took the colour itself: a colour it only inherits from its
// frame would pass a colour comparison and still show another background
// where it fills its own area.
void comparaPintados(Form1 *f, const QColor &c)
{
    const QList<QWidget *> todos = pintadosPrincipal(f);
    for (int i = 0; i < todos.size(); ++i) {
        QWidget *w = todos.at(i);
        const QString nombre = i == 0 ? QStringLiteral("Form1") : QString::fromLatin1(kPintados[i - 1]);
        QVERIFY2(w, qPrintable(nombre));
        QVERIFY2(w->testAttribute(Qt::WA_SetPalette) && w->autoFillBackground(), qPrintable(nombre));
        QVERIFY2(fondoDe(w) == c, qPrintable(nombre));
    }
}
} // namespace

class PruebaTemas : public QObject {
    Q_OBJECT
private slots:
    void oscuraPintaLaVentanaPrincipal();
    void otroColorDejaLaListaConElColorDeVentana();
    void controlQueFaltaSeInforma();
    void concursoOscuroYClaro();
    void valoresDeColor();
};

void PruebaTemas::oscuraPintaLaVentanaPrincipal()
{
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    const QColor caja = baseDe(f->Corresponsal), lista = botonDe(f->Combo1), boton = botonDe(f->Command2);
    const QColor tx = fondoDe(f->Label13);
    const QColor texto = f->Label6->palette().color(QPalette::WindowText);
    form2()->panta->setChecked(true);
    comparaPintados(f, QColor(64, 64, 64));
    QCOMPARE(baseDe(f->ListView2), QColor(192, 192, 192));
    // Boxes, lists, buttons, text colours and controls of their own colour keep their look.
    QCOMPARE(baseDe(f->Corresponsal), caja);
    QCOMPARE(botonDe(f->Combo1), lista);
    QCOMPARE(botonDe(f->Command2), boton);
    QCOMPARE(fondoDe(f->Label13), tx);
    QCOMPARE(f->Label6->palette().color(QPalette::WindowText), texto);

    form2()->panta->setChecked(false);
    comparaPintados(f, QApplication::palette().color(QPalette::Window));
    QCOMPARE(baseDe(f->ListView2), QApplication::palette().color(QPalette::Base));
}

void PruebaTemas::otroColorDejaLaListaConElColorDeVentana()
{
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    QCOMPARE(ColorFondoPrincipal(0xFF0000u), QStringList());  // blue: red is the lowest byte
    comparaPintados(f, QColor(0, 0, 255));
    QCOMPARE(baseDe(f->ListView2), QApplication::palette().color(QPalette::Base));
}

void PruebaTemas::controlQueFaltaSeInforma()
{
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    f->Label1[3]->setObjectName(QStringLiteral("Label1_3_renombrado"));
    QTest::ignoreMessage(QtWarningMsg, "ColorFondoPrincipal: no existe el control Label1_3");
    QCOMPARE(ColorFondoPrincipal(0x404040u), QStringList{QStringLiteral("Label1_3")});
    f->Label1[3]->setObjectName(QStringLiteral("Label1_3"));
}

void PruebaTemas::concursoOscuroYClaro()
{
    EntornoPrueba e;
    Form4 *c = form4();
    const QList<QWidget *> pintados{c,           c->Label1[0], c->Label1[1], c->Label1[2], c->Label1[3], c->Label1[4],
                                    c->Label1[6], c->Label1[8], c->Label5[0], c->Label5[1], c->Label2,    c->Label3,
                                    c->Check2,    c->Check7,    c->Check8,    c->Frame2,    c->Frame3,    c->Frame5};
    const QColor caja = baseDe(c->Corresponsal);
    FondoOscuroConcurso();
    for (QWidget *w : pintados)
        QCOMPARE(fondoDe(w), QColor(128, 128, 128));
    QCOMPARE(baseDe(c->ListView2), QColor(128, 128, 128));
    QCOMPARE(baseDe(c->Corresponsal), caja);
    // The hidden MHz and kHz headings are left alone.
    QVERIFY(!c->Label1[5]->autoFillBackground());
    QVERIFY(!c->Label1[10]->autoFillBackground());

    FondoClaroConcurso();
    const QColor cara = QApplication::palette().color(QPalette::Window);
    for (QWidget *w : pintados)
        QCOMPARE(fondoDe(w), cara);
    QCOMPARE(baseDe(c->ListView2), QColor(255, 255, 255));
}

void PruebaTemas::valoresDeColor()
{
    QCOMPARE(ColorDeValor(0x404040u), QColor(64, 64, 64));
    QCOMPARE(ColorDeValor(0x0000FFu), QColor(255, 0, 0));
    QCOMPARE(ColorDeValor(0x8000000Fu), QApplication::palette().color(QPalette::Window));
    QCOMPARE(ColorDeValor(0x80000005u), QApplication::palette().color(QPalette::Base));
}

QTEST_MAIN(PruebaTemas)
#include "test_temas.moc"
