#pragma once
#include "platform/basedatos.h"

#include <QString>

class Base;

// The writes of the general log (Tabla1). New rows always go to the log in use
// (LogEnUso); the id of the row added last is shown in Form1.Label4.
//
// Each returns whether the row was written. A database failure is shown to the
// operator and leaves the table as it was.

// A QSO typed in the main window. Also sets the station's province, gives its
// locator to earlier QSOs of the station that have none, and empties the main
// window's SOTA, IOTA and POTA boxes (MYSOTA stays for the next QSO).
bool AgregaQSO(const QString &Estacion, const QString &Banda, const QString &Modo, const QString &RSE,
               const QString &RSR, const QString &Fecha, const QString &Hora, const QString &MyCall,
               const QString &Operador, const QString &Obs, const QString &Frecuencia, const QString &MiGrid,
               const QString &SuGrid, const QString &NombreSat, const QString &SOTA, const QString &IOTA,
               const QString &POTA, const QString &MYSOTA);

// A record of an ADIF import. Digital-voice modes named by the file
// ("DMR", "C4FM" ...) become "DVoice"; the caller's Modo receives the change.
bool AgregaQSOImportado(const QString &Estacion, const QString &Banda, QString &Modo, const QString &RSE,
                        const QString &RSR, const QString &Fecha, const QString &Hora, const QString &MyCall,
                        const QString &Operador, const QString &Obs, const QString &Frecuencia,
                        const QString &MiGrid, const QString &SuGrid, const QString &NombreSat, const QString &Rnt,
                        const QString &Argento, const QString &SOTA, const QString &IOTA, const QString &POTA,
                        const QString &MYSOTA);

// Overwrites every column of the row `Id` but id, Nombre Log and Perfil.
bool ActualizaQSO(const QString &Estacion, const QString &Banda, const QString &Modo, const QString &RSE,
                  const QString &RSR, const QString &Fecha, const QString &Hora, const QString &MyCall,
                  const QString &Operador, const QString &Obs, const QString &Frecuencia, const QString &MiGrid,
                  const QString &SuGrid, const QString &NombreSat, const QString &Rnt, const QString &Argento,
                  const QString &Id, const QString &SOTA, const QString &IOTA, const QString &POTA,
                  const QString &MYSOTA);

// The same two writes on a base the caller keeps open, inside the caller's
// transaction (bulk loads): they show nothing, and false leaves the reason in
// base.error(). The QSO goes into the log `log` (empty: the log in use).
bool AgregaQSOImportado(Base &base, const QString &Estacion, const QString &Banda, QString &Modo,
                        const QString &RSE, const QString &RSR, const QString &Fecha, const QString &Hora,
                        const QString &MyCall, const QString &Operador, const QString &Obs,
                        const QString &Frecuencia, const QString &MiGrid, const QString &SuGrid,
                        const QString &NombreSat, const QString &Rnt, const QString &Argento, const QString &SOTA,
                        const QString &IOTA, const QString &POTA, const QString &MYSOTA,
                        const QString &log = QString());
bool ActualizaQSO(Base &base, const QString &Estacion, const QString &Banda, const QString &Modo,
                  const QString &RSE, const QString &RSR, const QString &Fecha, const QString &Hora,
                  const QString &MyCall, const QString &Operador, const QString &Obs, const QString &Frecuencia,
                  const QString &MiGrid, const QString &SuGrid, const QString &NombreSat, const QString &Rnt,
                  const QString &Argento, const QString &Id, const QString &SOTA, const QString &IOTA,
                  const QString &POTA, const QString &MYSOTA);

// Moves one contest QSO into the log in use: the one report goes to both
// report columns; the first and fifth values are not used.
bool PasaQSOConcursoALogPrincipal(const QString &NoUsado1, const QString &Estacion, const QString &MyCall,
                                  const QString &Reporte, const QString &NoUsado5, const QString &Fecha,
                                  const QString &Hora, const QString &Frecuencia, const QString &Banda,
                                  const QString &Modo, const QString &Obs, const QString &SOTA,
                                  const QString &POTA);
// The same for a whole contest moved at once: the row goes through the caller's
// opening (and transaction). Returns the new id, or -1 and *error.
qint64 PasaQSOConcursoALogPrincipal(Base &base, const QString &Estacion, const QString &MyCall, const QString &Reporte,
                                    const QString &Fecha, const QString &Hora, const QString &Frecuencia,
                                    const QString &Banda, const QString &Modo, const QString &Obs, ErrorBase *error);
