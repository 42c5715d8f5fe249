#include "exchange/form6.h"

// "Exportar ADIF" does nothing until the export is built.
void Form6::Command1_Click() {}
