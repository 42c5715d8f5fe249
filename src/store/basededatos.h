#pragma once
#include "platform/basedatos.h"

// The start-up probe: upgrades the columns when the file lacks them. Returns
// false when the database cannot be opened or has no Tabla1; the caller then
// shows the error and ends the program.
// `sinActualizar` gets, when the columns could not be added (a folder or file
// that cannot be written), the message that names the cause.
bool VerificaColumnasNuevas(ErrorBase *error = nullptr, QString *sinActualizar = nullptr);
// Why base0.mdb cannot be written: its folder (where the journal goes) or the file.
QString CausaSinEscrituraDeBase();
// Adds Perfil, SOTA, IOTA, POTA and MYSOTA to the three tables where missing.
void AgregaColumnasNuevas();
// Indexes that the windows' queries rely on, and the kept QSO count of each
// log; created when missing.
void AseguraIndices(Base &base);
void AseguraCuentas(Base &base);
// The QSOs (header rows aside) of a log, name compared ignoring case; -1 on error.
long long CuentaQSOsDeLog(Base &base, const QString &log, ErrorBase *error = nullptr);
// Shows a database failure to the operator: what failed and the engine's words.
void MuestraErrorBase(const QString &que, const ErrorBase &e);
