#pragma once
#include <QDate>
#include <QString>
#include <functional>

// The dated copy of base0.mdb beside it: base0_dd_mm_yy.mdb, one per day.

// "base0_24_07_24.mdb" for 24 July 2024.
QString NombreCopiaBase(const QDate &dia);

enum class ResultadoCopia { Creada, Cancelada, Fallida };

// Copies the database, as it stands at one moment, to `destino`: through
// SQLite's online backup into a new file beside it, which then takes the
// place of `destino`. A failed or cancelled copy leaves `destino` as it was.
// `avance` gets (pages copied, pages in all) and returns false to cancel.
ResultadoCopia CopiaBase(const QString &destino, const std::function<bool(int, int)> &avance, int *numeroError,
                         QString *error);

// The new files that a copy or an upgrade of base0.mdb writes beside their
// target ("<name>.mdb.XXXXXX") and their journals, left behind by a copy that
// was killed or failed. Removes every such file in the program's folder that no
// running process holds locked; returns how many it removed.
int LimpiaCopiasInterrumpidas();

// The menu's "Base de Datos": the day's copy with its progress window and messages.
void CopiaDiariaBase();
