#include "main/form1.h"

// The QSO editor opens here.
void Form1::AbreEditor(const QString &) {}
