#include "store/escalado.h"

// Filled in with window scaling.
Ubicaciones LeeUbicaciones(QWidget *) { return {}; }
void AjustaFormAPantalla(QWidget *, int, int, int, int, bool) {}
void RedimensionaControles(QWidget *, const Ubicaciones &, bool) {}
