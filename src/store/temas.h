#pragma once
#include <QColor>
#include <QStringList>
#include <QtGlobal>

// Colours of the main window's background (a 32-bit colour, red in the lowest
// byte; 0x8000000F is the system's button face). Gives the names of the
// controls it was to paint and did not find (none when the window is whole).
QStringList ColorFondoPrincipal(quint32 color);
// The object names of the main window's controls that take the background.
QStringList ControlesTemaPrincipal();
// The contest window's dark and normal backgrounds.
void FondoOscuroConcurso();
void FondoClaroConcurso();

// A 32-bit colour as the screen shows it: RGB with red in the lowest byte, or,
// with the top bit set, the system colour of that index (15 button face,
// 5 window background).
QColor ColorDeValor(quint32 valor);
