#pragma once
#include <QString>
#include <QStringList>

struct ErrorBase;

// What the contest window's "Operaciones" menu does with the whole contest:
// Cabrillo and ADIF files, the transfer into the general log in use, deletion,
// and the QSO lines of an FT4/FT8 Cabrillo log. Each takes the contest as the
// contest window shows it (name, own call, serial type).

// What a message quotes of a value that comes from a file, the database or a
// box: a few dozen characters at most ("…" for the rest), control characters
// shown as "?".
QString CitaEnMensaje(const QString &valor);
// A path as a message quotes it: whole when short, else "…" and its end,
// where the file's name stands.
QString RutaEnMensaje(const QString &ruta);

// What a Cabrillo file cannot hold: the values with characters outside
// Windows-1252 (Cyrillic, emoji), one entry each as the operator is told:
// where it stands (the header line's keyword, or the QSO's number, date and
// time), the value, and what the file holds in its place ("?" for each
// UTF-16 unit it cannot hold). Empty when everything fits.
QStringList CambiosCabrilloEnAnsi(const QStringList &encabezado, const QStringList &lineasQSO);
// The message that names them: the first 20, then how many more.
QString AvisoCambiosCabrillo(const QStringList &cambios);

// A failure of the database as the contest output shows it: what failed, then
// the cause in Spanish before SQLite's own words.
void AvisaFalloBaseConcurso(const QString &que, const ErrorBase &e);

// Contest band label to MHz text ("40m" -> "7.000"); empty for any other label.
QString FrecuenciaConcurso(const QString &Banda);

// The ADIF frequency (MHz) of a contest row: the band's from the table above;
// for any other band the row's own frequency in kHz, converted; else empty.
QString FrecuenciaADIFDeFila(const QString &Banda, const QString &Frecuencia);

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
                             const QString &RSR, const QString &concurso, const QString &Frecuencia = QString());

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

// Reads the "QSO:" lines of an FT4/FT8 Cabrillo log into the contest. A line
// that is no such QSO is refused and named in the closing message; a file in
// which no line is one (another contest's layout) stores nothing. Returns how
// many QSOs were added.
int ImportaCabrilloFT(const QString &archivo, const QString &concurso, const QString &tipoSerie,
                      const QString &propio);
