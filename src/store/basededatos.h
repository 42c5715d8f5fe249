#pragma once
#include "platform/basedatos.h"

#include <functional>

// What the upgrade reports as it goes: how far it is, 0 to 100. It is also
// called again with the same value from inside long steps, so that a window
// showing it can keep painting.
using AvanceActualizacion = std::function<void(int porcentaje)>;

// The start-up probe: brings the file to the current layout when it lacks it
// (ActualizaBase). Returns false when the database cannot be opened or has no
// Tabla1; the caller then shows the error and ends the program.
// `sinActualizar` gets, when the upgrade could not be made (a folder or file
// that cannot be written, a full disk), the one message that says why and how
// much room it needs; the program then reads the file as it is and stores
// nothing (FijaBaseSinActualizar). When the file needs nothing but cannot be
// written by this user, `sinActualizar` gets AvisoBaseSinEscritura. A file that lacks only the stored key is
// used as it is when its upgrade cannot be made.
bool VerificaColumnasNuevas(ErrorBase *error = nullptr, QString *sinActualizar = nullptr,
                            const AvanceActualizacion &avance = {});
// The start's warning when this user cannot write the log (base0.mdb or its
// folder): why, whose they are, and what to do. Empty when it can be written.
QString AvisoBaseSinEscritura();
// The start's advice when the program's folder has no base0.mdb at all (a
// new folder, for a second station): where the delivered empty log is and
// that a copy of it there starts a new log. Empty when base0.mdb is there,
// or is a link (whose own message names its target).
QString AvisoCarpetaSinLog();
// Why base0.mdb cannot be written: its folder (where the journal goes) or the file.
QString CausaSinEscrituraDeBase();
// A file of the earlier layout names the program's own collation in its
// schema, which no other SQLite tool can read.
bool TieneEsquemaAntiguo(Base &base);
// The upgrade of a file that lacks the added columns, SQLite's own collation or
// the log key stored (not computed on every read): a new file beside base0.mdb (base0.mdb.XXXXXX) is made from it,
// every row with its id and the id counters where they stood, with its indexes
// and counts, and then takes its place in one rename. base0.mdb is never
// written, so a failure (read-only folder, full disk, a kill) leaves it byte
// for byte as it was; the new file is removed. The new file has no free pages.
// `necesario` gets the room in bytes the upgrade needs in the folder: the
// measure where the room may be short or the upgrade failed, the bound
// (CotaDeLugarParaActualizar) when the folder plainly had it.
bool ActualizaBase(const AvanceActualizacion &avance = {}, ErrorBase *error = nullptr, qint64 *necesario = nullptr);
// More room than the upgrade of a file of `tamano` bytes can ever take in
// its folder, known without reading the file: where the folder has it, the
// upgrade goes on without measuring (LugarParaActualizarBase).
qint64 CotaDeLugarParaActualizar(qint64 tamano);
// The room in bytes that the upgrade of base0.mdb asks of the log's folder:
// the new file at its largest, measured on a sample of the log made into the
// current layout, with a margin. -1 when it cannot be measured.
qint64 LugarParaActualizarBase();
// The generated log key (kColumnaClaveLog) of Tabla1 and Tabla2, added where missing.
void AseguraClaveLog(Base &base);
// Adds Perfil, SOTA, IOTA, POTA and MYSOTA to the three tables where missing.
void AgregaColumnasNuevas();
// Indexes that the windows' queries rely on, and the kept QSO count of each
// log; created when missing.
// `avance` gets (steps done, steps in all).
void AseguraIndices(Base &base, const std::function<void(int, int)> &avance = {});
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
// disk is full)"); a write refused for a protection gives the number alone
// ("la base de datos o su carpeta están protegidas contra escritura (Error 8)"),
// SQLite's words for it being only its stock English.
QString CausaDeErrorBase(const ErrorBase &e);
// Shows a database failure to the operator: what failed, then its cause.
void MuestraErrorBase(const QString &que, const ErrorBase &e);
