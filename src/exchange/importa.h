#pragma once
#include "exchange/adif_lectura.h"
#include "platform/basedatos.h"

#include <QStringList>

#include <functional>

// The ADIF import apart from its window: what a file holds, the staging table
// Tabla3, and the load of the staged rows into the log in use.

// Above this many lines (the program line and one per record) a file is refused.
constexpr int kMaximoLineasImportacion = 10000;

struct ResumenImportacion {
    QList<RegistroADIFLeido> registros;  // the records that name a call: the file's QSOs
    int lineas = 0;                      // the program line and one line per record
    QString programa;                    // who wrote the file
    QStringList senales;                 // distinct STATION_CALLSIGN values, first appearance first
    bool registroSinFin = false;         // a record cut short before its <EOR>
    QString codificacionJuzgada;         // ArchivoADIFLeido::codificacionJuzgada
    QString llamadaSinFin;               // its CALL, when it was read
};
ResumenImportacion ResumeADIF(const ArchivoADIFLeido &a);

// What is read of the chosen file at a time.
constexpr qint64 kTrozoLecturaImportacion = 1 << 18;

enum class LecturaImportacion { Leida, Excede, Detenida, Fallo };
// Reads the chosen file a piece at a time: first it counts the records, and a
// file over the limit is refused (Excede) before it is ever held; then it
// reads them. `avance` runs after every piece (with true in the second pass),
// and every tenth of a second while the file keeps the reading waiting (a
// pipe that stalls), and returns false to stop (Detenida). Fallo with the cause in *error when the file cannot be read.
LecturaImportacion LeeArchivoImportacion(const QString &ruta, ArchivoADIFLeido *archivo,
                                         const std::function<bool(bool)> &avance, QString *error);

struct ContadoresImportacion {
    int nuevos = 0, duplicados = 0;
    int fecha = 0, qtr = 0, banda = 0, adif = 0;
    // One line per staged QSO that lost a field to an overrunning length
    // (its call and the fields dropped), or whose fields held control
    // characters (now blanks, or dropped from FREQ, BAND, MODE and the
    // reports), or were read as Windows-1252 against the file's declared
    // UTF-8, and per record refused for a CALL or MODE that held one, or
    // whose <EOR> was lost, in the order of the file.
    QStringList cortados;
    // The error lines of the import window, in their order; counters at 0 give
    // none; the QSOs with a field dropped follow.
    QStringList lineasDeError() const;
};
// The error line of a staged QSO whose fields `campos` were dropped.
QString LineaDeCampoCortado(const QString &estacion, const QStringList &campos);
// The error line of a staged QSO whose fields `campos` held control characters.
QString LineaDeControles(const QString &estacion, const QStringList &campos);
// The error line of a record whose FREQ, BAND, MODE or report `campos` were
// dropped for a control character.
QString LineaDeValorConControles(const QString &estacion, const QStringList &campos);
// The error line of a staged QSO whose fields `campos` were no UTF-8 in a
// file of ours that declares UTF-8, and were read as Windows-1252.
QString LineaDeValorEnAnsi(const QString &estacion, const QStringList &campos);
// The error line of a staged QSO whose fields `campos` read as UTF-8 in a
// file of ours that declares Windows-1252.
QString LineaDeValorEnUtf8(const QString &estacion, const QStringList &campos);
// The error line of a staged QSO of another program's file whose fields
// `campos` were read in `codificacion`, the rest of the file in `resto`:
// their content weighed so.
QString LineaDeLecturaJuzgada(const QString &estacion, const QStringList &campos, const QString &codificacion,
                              const QString &resto);
// The error line of a staged QSO of our own backup whose fields `campos`
// were read in the encoding its header declares, `declarada`, though they
// look like `parece`: stored as read, for the operator to check.
QString LineaDeValorQueParece(const QString &estacion, const QStringList &campos, const QString &parece,
                              const QString &declarada);
// The line that tells in which encoding another program's file was read,
// when its content decided it.
QString LineaDeCodificacionJuzgada(const QString &codificacion);
// The error line of a record refused for `motivo` (QSOImportado::motivoRechazo).
QString LineaDeRechazo(const QString &estacion, const QString &motivo);
// The error line of a record refused because its CALL or its MODE held a
// control character (`campo`).
QString LineaDeRechazoPorControles(const QString &estacion, const QString &campo);
// The line of a record whose <EOR> was lost (RegistroADIFLeido::sinEOR):
// with `siguiente`, the call of the QSO that followed it and was read as a
// QSO of its own.
QString LineaDeEORPerdido(const QString &estacion, const QString &siguiente);

enum class FinEtapa { Completa, Cancelada, Fallo };

// Hooks of a running step: `cancelar` runs before each kept record is written
// and returns true to stop there; `avance` runs after each record with its
// index (from 0) and returns false to stop.
struct SeguimientoImportacion {
    std::function<bool()> cancelar;
    std::function<bool(int, const ContadoresImportacion &)> avance;
};

// Empties the staging table (adding the newer columns when they are missing).
bool VaciaTabla3(ErrorBase *error);

// Converts every record, checks it against the log it goes into as it
// stands, and stages the kept ones with "VA" or the id of the QSO they
// repeat. That log is the log in use, but for a record of the program's own
// backup (`propio`) that names its log (LOG_NAME): there the QSO goes into
// that log, and its upload state stays as it was stored. The rows staged
// before a stop or a failure stay in Tabla3.
FinEtapa LlenaTabla3(const QList<RegistroADIFLeido> &registros, bool desdeRnT, const QString &senalForzada,
                     ContadoresImportacion *contadores, const SeguimientoImportacion &seguimiento, ErrorBase *error,
                     bool propio = false);

struct ResultadoCarga {
    int cargados = 0;  // QSOs added or replaced, and kept in the log
    // The same by log, in the order the logs first took one.
    QList<std::pair<QString, int>> porLog;
    FinEtapa fin = FinEtapa::Completa;
    ErrorBase error;
};
// "24 QSOs en el log Casa, 3 QSOs en el log Log inicial"; with none loaded,
// "0 QSOs en el log `enUso`".
QString CargadosPorLog(const ResultadoCarga &r, const QString &enUso);
// Moves the staged rows into their log (the log in use, or the log a row of
// the program's own backup names, made as the named-log window makes one
// when it does not exist yet): new ones are added, duplicates
// replace their QSO only when `reemplazar`. A replacement adds to or corrects
// the logged QSO and never loses what it holds: a value the file did not
// carry (empty, or made up by the conversion, as a default report) or a less
// precise form of the logged one (a grid that begins the logged grid, a
// frequency equal to the logged one at the file's precision, a remark cut
// from the logged one) keeps the logged value. One transaction: the log gets every
// QSO written before a stop or a failure, and none on a failure to commit.
ResultadoCarga CargaTabla3(bool reemplazar, const std::function<bool(int)> &avance);
