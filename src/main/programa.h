#pragma once

// The program's start once its application object exists: takes the
// program's folder, then prepares the looks and shows the main window (whose
// start-up reads the settings and the database). False when another program
// has the folder: the operator is told so, and nothing was read or changed.
bool ArrancaPrograma();
