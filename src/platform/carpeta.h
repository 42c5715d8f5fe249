#pragma once
#include <QString>

// The folder that holds the database, the settings and the small state files:
// the executable's own folder unless QUENARIX_CARPETA names another one.
QString CarpetaPrograma();
// A file of the program's folder.
QString RutaPrograma(const QString &nombre);
// Lets tests point the program at a fresh folder without touching the environment.
void FijaCarpetaPrograma(const QString &carpeta);
