#pragma once
#include <QString>
#include <functional>

// Shows a text file the program wrote: in the desktop's default editor, without
// waiting for it; where none opens, in a read-only view inside the program
// (Windows-1252 text). Nothing is reported either way.
void MuestraArchivoDeTexto(const QString &ruta);

// Tests decide whether the desktop "opens" the file (return true) or not, and
// see which file was asked for. An empty function gives the desktop back.
using AbridorEditor = std::function<bool(const QString &ruta)>;
void FijaAbridorEditor(AbridorEditor a);
