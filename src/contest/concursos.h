#pragma once
#include <QString>
#include <optional>

class Base;
class QTreeWidgetItem;

// The contest logs of Tabla2. A contest is the rows sharing one [Nombre Log];
// its header row has an empty Modo and carries only the name (also in RnT) and
// the serial type ("Incremental" or "Fija") in Nombre_Sat.

// The signal report that goes with a contest QSO: "59" for exactly "SSB" or "FM", else "599".
QString ReporteConcursoPorModo(const QString &Modo);

// Adds one row to Tabla2; an argument that is a null QString leaves its column
// without a value (a header row passes only NombreLog, RnT and Nombre_Sat).
// The stored row is then put on top of the contest window's list when a contest
// is open there. Returns the new id, or -1 after telling the operator why the
// row could not be written.
qint64 AgregaQSOConcurso(const QString &Estacion, const QString &Banda, const QString &Modo, const QString &RSE,
                         const QString &RSR, const QString &Fecha, const QString &Hora, const QString &MyCall,
                         const QString &NombreLog, const QString &Obs, const QString &Frecuencia, const QString &RnT,
                         const QString &Nombre_Sat);
// Puts one stored row on top of Form4.ListView2 unless no contest has been put
// into the window ("Label2").
void AgregaFilaConcurso(const QString &Concurso, const QString &Modo, const QString &Banda, const QString &MyCall,
                        const QString &Estacion, const QString &Fecha, const QString &Hora, const QString &RSE,
                        const QString &RSR, qint64 id, const QString &Frecuencia = QString());
// The band a contest row is compared by in the duplicate tests: its own band,
// else the band of the general log's band plan that its frequency (kHz) lies
// in ("10136" -> "30m"); empty when neither gives one. Rows whose bands are
// both empty are never the same QSO for that alone.
QString BandaDeFilaConcurso(const QString &Banda, const QString &Frecuencia);
// What the duplicate tests compare a contest row by, beside mode and calls: the
// band of BandaDeFilaConcurso, else the amateur band outside the general log's
// plan that its frequency (kHz) lies in ("70154" -> "4m", "2320000" -> "13cm"),
// else the frequency itself to the kHz ("2500 kHz"). Empty only for a row with
// neither band nor frequency, which is never a duplicate for that alone.
QString BandaDeComparacionConcurso(const QString &Banda, const QString &Frecuencia);
// The same for a row without a band whose frequency is `khz` kHz.
QString BandaDeComparacionKHz(qint64 khz);
// Whether any row (header included) carries this contest name, in any letter case.
bool ConcursoTieneQSOs(const QString &NombreLog);
// Whether the contest holds a QSO with the same mode, band, own call and call,
// at any date; false for an empty date and on any failure.
bool ExisteEnConcurso(const QString &MyCall, const QString &Estacion, const QString &Fecha, const QString &Hora,
                      const QString &NombreLog, const QString &Banda, const QString &Modo);

// Lists the contest's QSOs in Form4.ListView2, newest stored first, and sets
// Form4.Label9 ("n QSOs ") and Form4.Label4 (the exchange sent in the earliest QSO).
void CargaListaConcurso(const QString &Concurso);

// The open contest's (Form4.Label2) last mode ("M") or band (anything else) in
// date order; empty when it holds no QSO.
QString UltimoModoOBandaConcurso(const QString &Que);
// The exchange sent in the open contest's latest QSO of the mode ("PH" is
// "SSB"); no value when the contest holds no QSO of that mode.
std::optional<QString> UltimaSerieEnviada(const QString &Senal, const QString &Modo, const QString &Banda);
// The duplicate check: refills Form4.ListView1 with the open contest's QSOs with
// that station on that mode and band, shows Form4.Frame4 when there are any,
// and says whether there were.
bool ListaQSOsEstacionConcurso(const QString &Estacion, const QString &Modo, const QString &Banda);

// Indexes the contest queries rely on; created when missing.
void AseguraIndicesConcurso(Base &base);
