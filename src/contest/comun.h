#pragma once
// Small helpers the contest windows share.
#include "platform/controles.h"

#include <functional>

class QWidget;

namespace concurso {
// Tahoma at this size, bold unless told.
void Fuente(QWidget *w, double puntos, bool negrita = true);
bool EsLetra(QChar c);   // "A" to "Z"
bool EsDigito(QChar c);  // "0" to "9"
// A field's key filter: the character upper-cased when it passes; Backspace
// and "?" pass every field.
FiltroCaracter Filtro(std::function<bool(QChar)> pasa);
// An exclamation message with OK.
void Aviso(const QString &texto);
// Moves the focus, quietly doing nothing where the window cannot take it.
void Enfoca(QWidget *w);
} // namespace concurso

// Runs `trabajo` on a thread of its own and returns when it is done; this
// thread meanwhile keeps the windows painting and their timers running, for
// a long database step (reading a contest of 750,000 QSOs, the COMMIT of a
// large import). With `reteniendoEntrada` the keys, clicks and close boxes
// that come meanwhile are dropped, so that nothing acts on what is still
// being built. `trabajo` must not touch windows.
void SinDetenerVentanas(const std::function<void()> &trabajo, bool reteniendoEntrada);
