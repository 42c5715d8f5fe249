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
QLabel *rotuloConTexto(QWidget *v, const QString &t)
{
    for (QLabel *l : v->findChildren<QLabel *>())
        if (l->text() == t)
            return l;
    return nullptr;
}
// The main window's controls that the theme paints.
QList<QWidget *> pintadosPrincipal(Form1 *f)
{
    QList<QWidget *> r{f, f->findChild<QWidget *>(QStringLiteral("FrameEntrada")), f->Frame1, f->Frame2,
                       f->Check1, f->Check2, f->Check3, f->Label2, f->Label3, f->Label8, f->Label6, f->Label7,
                       f->Label9, f->Label18, f->txt_pagina, f->txt_total, f->Subida, f->Bajada, f->Modo, f->Subtono};
    for (const char *t : {"Corresponsal", "RS(e)", "RS(r)", "Observaciones", "MHz", "KHz", "GridLoc", "Página:"})
        r << rotuloConTexto(f, QString::fromUtf8(t));
    return r;
}
} // namespace

class PruebaTemas : public QObject {
    Q_OBJECT
private slots:
    void oscuraPintaLaVentanaPrincipal();
    void otroColorDejaLaListaConElColorDeVentana();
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
    for (QWidget *w : pintadosPrincipal(f)) {
        QVERIFY(w);
        QCOMPARE(fondoDe(w), QColor(64, 64, 64));
    }
    QCOMPARE(baseDe(f->ListView2), QColor(192, 192, 192));
    // Boxes, lists, buttons, text colours and controls of their own colour keep their look.
    QCOMPARE(baseDe(f->Corresponsal), caja);
    QCOMPARE(botonDe(f->Combo1), lista);
    QCOMPARE(botonDe(f->Command2), boton);
    QCOMPARE(fondoDe(f->Label13), tx);
    QCOMPARE(f->Label6->palette().color(QPalette::WindowText), texto);

    form2()->panta->setChecked(false);
    const QColor cara = QApplication::palette().color(QPalette::Window);
    for (QWidget *w : pintadosPrincipal(f))
        QCOMPARE(fondoDe(w), cara);
    QCOMPARE(baseDe(f->ListView2), QApplication::palette().color(QPalette::Base));
}

void PruebaTemas::otroColorDejaLaListaConElColorDeVentana()
{
    EntornoPrueba e;
    Form1 *f = form1();
    f->Timer2->stop();
    ColorFondoPrincipal(0xFF0000u);  // blue: red is the lowest byte
    for (QWidget *w : pintadosPrincipal(f))
        QCOMPARE(fondoDe(w), QColor(0, 0, 255));
    QCOMPARE(baseDe(f->ListView2), QApplication::palette().color(QPalette::Base));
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
