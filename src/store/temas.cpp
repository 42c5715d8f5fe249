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

// The field headings of the main window, by their index and caption.
const char *const kEncabezados[12] = {"Corresponsal", "RS(e)", "RS(r)", "Observaciones", "Fecha", "MHz",
                                      "Estación",     "Operador", "Modo", "Banda", "KHz", "GridLoc"};
const char *const kPaginas[3] = {"Página:", "Total:", "Página"};

// A heading found by its name (Label1_3), else by its caption.
QLabel *rotulo(QWidget *ventana, const QString &nombre, const QString &texto, bool empieza = false)
{
    if (auto *l = ventana->findChild<QLabel *>(nombre))
        return l;
    const auto todos = ventana->findChildren<QLabel *>();
    for (QLabel *l : todos) {
        const QString t = l->text().trimmed();
        if (l->objectName().isEmpty() && (empieza ? t.startsWith(texto) : t == texto))
            return l;
    }
    return nullptr;
}
} // namespace

void ColorFondoPrincipal(quint32 color)
{
    Form1 *f = form1();
    const QColor c = ColorDeValor(color);
    fondo(f, c);
    // The menu bar is no part of the window's background.
    QPalette menu = f->menuBar()->palette();
    menu.setColor(QPalette::Window, QApplication::palette(f->menuBar()).color(QPalette::Window));
    f->menuBar()->setPalette(menu);
    if (QWidget *central = f->centralWidget())
        fondo(central, c);
    for (const char *marco : {"FrameEntrada", "Frame1", "Frame2", "Frame3", "Frame4", "Frame5", "FrameEstacion"})
        fondo(f->findChild<QGroupBox *>(QString::fromLatin1(marco)), c);
    for (QWidget *w : std::initializer_list<QWidget *>{f->Check1, f->Check2, f->Check3, f->Label2, f->Label3, f->Label8,
                                                       f->Label6, f->Label7, f->Label9, f->Label18, f->txt_pagina,
                                                       f->txt_total, f->Subida, f->Bajada, f->Modo, f->Subtono})
        fondo(w, c);
    for (int i = 0; i < 12; ++i)
        fondo(rotulo(f, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(kEncabezados[i]), i == 4), c);
    for (int i = 0; i < 3; ++i)
        fondo(rotulo(f, QStringLiteral("Label10_%1").arg(i), QString::fromUtf8(kPaginas[i])), c);
    fondoLista(f->ListView2, ColorDeValor(color == 0x404040u ? 0xC0C0C0u : 0x80000005u));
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
