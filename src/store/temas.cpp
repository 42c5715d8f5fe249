#include "store/temas.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "store/formularios.h"

#include <QApplication>
#include <QMenuBar>
#include <QPalette>

QColor ColorDeValor(quint32 valor)
{
    if (!(valor & 0x80000000u))
        return ColorVB(valor);
    const QPalette p = QApplication::palette();
    switch (valor & 0xFF) {
    case 5:  // window background
        return p.color(QPalette::Base);
    case 8:  // window text
        return p.color(QPalette::Text);
    case 15: // button face
    default:
        return p.color(QPalette::Window);
    }
}

namespace {
// Only the background: text, fonts and the boxes and buttons inside keep their look.
void fondo(QWidget *w, const QColor &c)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    // A check box fills its area with its own role (the button colour).
    if (qobject_cast<QCheckBox *>(w))
        w->setBackgroundRole(QPalette::Window);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
void fondoLista(QWidget *lista, const QColor &c)
{
    QPalette p = lista->palette();
    p.setColor(QPalette::Base, c);
    lista->setPalette(p);
}

} // namespace

QStringList ControlesTemaPrincipal()
{
    QStringList r = {QStringLiteral("Form1"),   QStringLiteral("Frame1"), QStringLiteral("Frame2"),
                     QStringLiteral("Frame3"),  QStringLiteral("Frame4"), QStringLiteral("Frame5"),
                     QStringLiteral("Check1"),  QStringLiteral("Check2"), QStringLiteral("Check3")};
    for (int i = 0; i < 12; ++i)
        r << QStringLiteral("Label1_%1").arg(i);
    r << QStringLiteral("Label2") << QStringLiteral("Label3") << QStringLiteral("Label8") << QStringLiteral("Label6")
      << QStringLiteral("Label7") << QStringLiteral("Label9") << QStringLiteral("Label18");
    for (int i = 0; i < 3; ++i)
        r << QStringLiteral("Label10_%1").arg(i);
    r << QStringLiteral("txt_pagina") << QStringLiteral("txt_total") << QStringLiteral("Subida") << QStringLiteral("Bajada")
      << QStringLiteral("Modo") << QStringLiteral("Subtono");
    return r;
}

QStringList ColorFondoPrincipal(quint32 color)
{
    Form1 *f = form1();
    const QColor c = ColorDeValor(color);
    QStringList faltan;
    for (const QString &nombre : ControlesTemaPrincipal()) {
        QWidget *w = nombre == QLatin1String("Form1") ? f : f->findChild<QWidget *>(nombre);
        if (!w) {
            // A control renamed or dropped would silently keep its old colour.
            qWarning("ColorFondoPrincipal: no existe el control %s", qPrintable(nombre));
            faltan << nombre;
            continue;
        }
        fondo(w, c);
    }
    // The menu bar is no part of the window's background; the central area is.
    QPalette menu = f->menuBar()->palette();
    menu.setColor(QPalette::Window, QApplication::palette(f->menuBar()).color(QPalette::Window));
    f->menuBar()->setPalette(menu);
    if (QWidget *central = f->centralWidget())
        fondo(central, c);
    fondoLista(f->ListView2, ColorDeValor(color == 0x404040u ? 0xC0C0C0u : 0x80000005u));
    return faltan;
}

namespace {
void pintaConcurso(quint32 color, quint32 colorLista)
{
    Form4 *f = form4();
    const QColor c = ColorDeValor(color);
    fondo(f, c);
    fondoLista(f->ListView2, ColorDeValor(colorLista));
    for (int i : {0, 1, 2, 3, 4, 6, 8})
        fondo(f->Label1[i], c);
    for (QWidget *w : std::initializer_list<QWidget *>{f->Label5[0], f->Label5[1], f->Label2, f->Label3, f->Check2,
                                                       f->Check7, f->Check8, f->Frame2, f->Frame3, f->Frame5})
        fondo(w, c);
}
} // namespace

void FondoOscuroConcurso() { pintaConcurso(0x808080u, 0x808080u); }
void FondoClaroConcurso() { pintaConcurso(0x8000000Fu, 0xFFFFFFu); }
