#pragma once
#include <QColor>
#include <QtGlobal>

// Colours of the main window's background (a 32-bit colour, red in the lowest
// byte; 0x8000000F is the system's button face).
void ColorFondoPrincipal(quint32 color);
// The contest window's dark and normal backgrounds.
void FondoOscuroConcurso();
void FondoClaroConcurso();

// A 32-bit colour as the screen shows it: RGB with red in the lowest byte, or,
// with the top bit set, the system colour of that index (15 button face,
// 5 window background).
QColor ColorDeValor(quint32 valor);
