#include "store/memorias.h"

// Filled in with the entry memory files.
void GuardaMemIni() {}
void GuardaMemoriasCfg() {}
void GuardaSatelite(const QString &) {}
QString LeeSatelite() { return QString(); }
