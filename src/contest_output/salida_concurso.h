#pragma once
#include <QString>
#include <QStringList>

// What the contest window's "Operaciones" menu does with the whole contest:
// Cabrillo and ADIF files, the transfer into the general log in use, deletion,
// and the QSO lines of an FT4/FT8 Cabrillo log. Each takes the contest as the
// contest window shows it (name, own call, serial type).

// Contest band label to MHz text ("40m" -> "7.000"); empty for any other label.
QString FrecuenciaConcurso(const QString &Banda);

// The Cabrillo QSO lines of a contest in time order. A QSO logged with another
// own call stops it: *otraSenal is set and no line comes back.
enum class ResultadoLineas { Bien, SinQSOs, OtraSenal, FalloBase };
ResultadoLineas LineasCabrilloDeConcurso(const QString &concurso, const QString &propio, QStringList *lineas);

// Builds the QSO lines and opens the Cabrillo header dialog (modal).
void ExportaCabrillo(const QString &concurso, const QString &propio);

// The contest as an ADIF file the operator names; a QSO logged with another own
// call stops it before anything is written.
void ExportaADIFConcurso(const QString &concurso, const QString &propio);
// One contest record, "<EOR>" included. The exchanges go to STX and SRX when
// they are serial numbers, else to STX_STRING and SRX_STRING.
QString RegistroADIFConcurso(const QString &Modo, const QString &Banda, const QString &MyCall,
                             const QString &Estacion, const QString &Fecha, const QString &Hora, const QString &RSE,
                             const QString &RSR, const QString &concurso);

// Moves the contest into the general log in use, leaving out what that log
// already holds; asks first. `cuentaTexto` is the contest window's count label.
// Returns the copied and duplicate counts (both 0 when nothing was done).
struct ResultadoTransferencia {
    int copiados = 0, duplicados = 0;
    bool hecho = false;
};
ResultadoTransferencia TransfiereConcurso(const QString &concurso, const QString &cuentaTexto);

// Deletes the contest and its header row after asking; true when deleted.
bool EliminaConcurso(const QString &concurso);

// Reads the "QSO:" lines of a Cabrillo file into the contest. Returns how many
// QSOs were added.
int ImportaCabrilloFT(const QString &archivo, const QString &concurso, const QString &tipoSerie,
                      const QString &propio);
