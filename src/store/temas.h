#pragma once
#include <QtGlobal>

// Colours of the main window's background (a 32-bit colour, red in the lowest
// byte; 0x8000000F is the system's button face).
void ColorFondoPrincipal(quint32 color);
