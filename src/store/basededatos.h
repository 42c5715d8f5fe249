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
// A file of the earlier layout names the program's own collation in its
// schema, which no other SQLite tool can read. Rebuilding it keeps every row,
// value and id, in one transaction; the file is first copied to
// kCopiaAntesDeReconstruir beside it, and the copy is removed once the rebuild
// is committed (kept when it failed). The probe runs it when needed.
inline constexpr const char *kCopiaAntesDeReconstruir = "base0_antes_de_actualizar.mdb";
bool TieneEsquemaAntiguo(Base &base);
bool ReconstruyeEsquemaAntiguo(ErrorBase *error = nullptr);
// The generated log key (kColumnaClaveLog) of Tabla1 and Tabla2, added where missing.
void AseguraClaveLog(Base &base);
// Adds Perfil, SOTA, IOTA, POTA and MYSOTA to the three tables where missing.
void AgregaColumnasNuevas();
// Indexes that the windows' queries rely on, and the kept QSO count of each
// log; created when missing.
void AseguraIndices(Base &base);
// Creates the index `nombre` ON `definicion` ("Tabla1 ([QVLog], [Fecha])"), or
// makes it again when one of that name has another definition.
void AseguraIndice(Base &base, const char *nombre, const QString &definicion);
void AseguraCuentas(Base &base);
// The QSOs (header rows aside) of a log, name compared ignoring case; -1 on error.
long long CuentaQSOsDeLog(Base &base, const QString &log, ErrorBase *error = nullptr);

// Each log's QSOs counted per year, month and day, kept by the database like
// the log counts, so that a QSO's position in the newest-first list leads to
// its row without walking the rows before it.
void AseguraCuentasPorFecha(Base &base);

// Where a QSO stands in the list's order (date, time and id, newest first).
struct ClaveDeLista {
    QString fecha, hora;  // as stored
    qint64 id = 0;
};
// The key of the QSO at 0-based position `salto` of a log, newest first.
// False when the counts cannot place it (a date or time that is empty of
// value, a date that holds a QSO without time, or no such position); *error
// is set only when the database failed.
bool ClaveEnPosicion(Base &base, const QString &log, long long salto, ClaveDeLista *clave, ErrorBase *error = nullptr);
// A database failure in the operator's words: the cause in Spanish first, then
// the engine's number and words ("el disco está lleno (Error 13: database or
// disk is full)").
QString CausaDeErrorBase(const ErrorBase &e);
// Shows a database failure to the operator: what failed, then its cause.
void MuestraErrorBase(const QString &que, const ErrorBase &e);
