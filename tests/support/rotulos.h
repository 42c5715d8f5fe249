#pragma once
// Looks at a window as an operator would: every caption whole.
#include <QStringList>

class QWidget;

// Every caption of the window's labels, check boxes, option buttons, push
// buttons and frames that does not fit its control at its present geometry
// (wider than the control, or a wrapped text taller than it), as
// "Ventana.Control: "texto" necesita N px, tiene M". Controls that would not
// show when the window is shown are skipped.
QStringList RotulosQueNoCaben(QWidget *ventana);
