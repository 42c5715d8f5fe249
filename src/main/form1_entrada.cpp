#include "main/form1.h"

// Handlers of the entry fields.
void Form1::ConectaEntrada() {}
