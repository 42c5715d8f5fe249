#pragma once
#include "platform/basedatos.h"

// Maintenance of the database that the main window keeps out of the operator's reach.

// Empties Tabla1, Tabla2 and Tabla3, header rows included, and restarts their
// id numbering at 1; all or nothing.
bool VaciaTablas(ErrorBase *error = nullptr);
// Walks the rows of Tabla1 joined to Tabla3 on the band, reading each row's
// fields; keeps nothing. Returns the rows walked, -1 when the join cannot run.
int RecorreUnionTablas();
// Reads the first row of each of the three tables; keeps nothing. Returns the
// number of non-empty values read.
int LeePrimerasFilas();
