#include "store/temas.h"

// Filled in with the colour themes.
void ColorFondoPrincipal(quint32) {}
