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
// At least one letter and one digit.
bool PareceSenal(const QString &texto);
} // namespace concurso
