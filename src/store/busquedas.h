#pragma once
#include "platform/basedatos.h"

#include <QString>
#include <optional>

// What the duplicate search found.
struct ResultadoDuplicado {
    std::optional<qint64> id;  // the earlier QSO's id; empty when there is none
    ErrorBase error;           // the search could not be made: `id` then means nothing
    bool esDuplicado() const { return id.has_value(); }
    bool fallo() const { return error.hay(); }
    // The id, or 0 when there is no duplicate (as the contest transfer counts).
    qint64 valor() const { return id.value_or(0); }
};

// A QSO of the log in use with the same mode, band, own call and station less
// than 10 whole minutes away (seconds dropped) in either direction. Fecha is
// "dd/mm/yyyy", Hora "hh:mm" or "hh:mm:ss"; an empty or unreadable date or time
// finds nothing. Only MyCall, Estacion, Fecha, Hora, Banda and Modo are used.
ResultadoDuplicado BuscaQSODuplicado(const QString &MyCall, const QString &Estacion, const QString &Fecha,
                                     const QString &Hora, const QString &Banda, const QString &Frecuencia,
                                     const QString &Modo, const QString &RSE = QString(),
                                     const QString &RSR = QString(), const QString &Operador = QString(),
                                     const QString &ModoPropagacion = QString(),
                                     const QString &NombreSat = QString(), const QString &QSLRecibida = QString(),
                                     const QString &Obs = QString());
// The same search on a base the caller keeps open (bulk imports), in the
// log `log` (empty: the log in use).
ResultadoDuplicado BuscaQSODuplicado(Base &base, const QString &MyCall, const QString &Estacion,
                                     const QString &Fecha, const QString &Hora, const QString &Banda,
                                     const QString &Modo, const QString &log = QString());

// The locator of the station from its earlier QSOs in the log in use (the
// first one, in the order they were stored, that has one); empty when none.
// A database failure is shown to the operator and gives an empty text.
QString GridDeEstacion(const QString &Estacion);

// Gives Grid to the earlier QSOs of the station in the log in use that have no
// locator; rows that hold one keep it. A failure is shown to the operator.
void CompletaGridAnteriores(const QString &Estacion, const QString &Grid);
// The same, inside the caller's opening (and transaction); false and *error on failure.
bool CompletaGridAnteriores(Base &base, const QString &Estacion, const QString &Grid, ErrorBase *error);

// Writes the locator of one row (Id read as a number: its leading digits).
void ActualizaSuGrid(const QString &Grilla, const QString &Id);
