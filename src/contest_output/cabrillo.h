#pragma once
#include <QString>
#include <QStringList>
#include <array>

// Cabrillo 3.0 text of a contest log, as contest sponsors' robots read it.

// Band label of the contest window to the frequency field in kHz ("40m" ->
// "7000"); any other text comes back unchanged.
QString FrecuenciaCabrillo(const QString &Banda);

// The frequency field of a row: the band's when the contest window has that
// band; otherwise the row's own frequency in whole kHz ("14042.5" -> "14042"),
// else the band's Cabrillo designator ("70cm" -> "432") or lower edge ("30m"
// -> "10100"). A robot rejects a line whose frequency is blank or a label.
QString FrecuenciaCabrilloDeFila(const QString &Banda, const QString &Frecuencia);

// The values of one contest row that a QSO line uses; `Frecuencia` (kHz) only
// counts where the band gives none.
struct FilaCabrillo {
    QString Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Frecuencia;
};

// One fixed-column "QSO:" line, without its line end. A value wider than its
// column is written whole and pushes the rest of the line to the right.
QString LineaQSOCabrillo(const FilaCabrillo &f);

// The header fields the operator completes.
struct DatosEncabezado {
    QString Indicativo, Concurso, Operador, Potencia, Bandas, Modo, Overlay, Operadores;
    QString Nombre, Domicilio1, Domicilio2, Domicilio3, Correo;
};
// The band category as Cabrillo lists it: the header dialog offers "80m",
// the robots read "80M"; "ALL" and unknown texts stay as they are.
QString CategoriaBandaCabrillo(const QString &banda);

// The header lines from "START-OF-LOG: 3.0" to "CREATED-BY: ...", without line ends.
QStringList EncabezadoCabrillo(const DatosEncabezado &d, const QString &version);

// The whole file: header, QSO lines and "END-OF-LOG:", each line ending in CR LF.
QString TextoCabrillo(const DatosEncabezado &d, const QString &version, const QStringList &lineasQSO);

// ---- Reading the "QSO:" lines of a Cabrillo log (FT4/FT8 programs write them).

// Splits a text into lines at CR LF, LF or CR.
QStringList LineasDeTexto(const QString &texto);

// Whether a line is a QSO line: its first word is "QSO:" in any case, also
// when the frequency follows the colon without a blank ("QSO:14074").
// "X-QSO:" lines (QSOs the sender asks the sponsor to ignore) are not.
bool EsLineaQSOCabrillo(const QString &linea);

// What kind of line a log line is for the import.
enum class TipoLineaCabrillo {
    Otra,       // header, soapbox, anything without "QSO:"
    QSO,        // a QSO line
    XQSO,       // "X-QSO:": a QSO the sender asks not to count
    Desconocida // holds "QSO:" but starts with no tag: it cannot be read
};
TipoLineaCabrillo TipoDeLineaCabrillo(const QString &linea);

// Why a QSO line with at least eight words is not a QSO of an FT4/FT8 log,
// in Spanish, or an empty text when it is one: a known mode, a frequency the
// band table places (or a kHz value), a calendar date "yyyy-mm-dd", a time
// "hhmm", a call where a call stands, and a report or a 4-character locator
// where the exchanges stand.
QString MotivoLineaNoFT(const QString &linea);

// Whether a text has the form of a call sign ("LU1AAA", "K1ABC/P", "4X1AB"):
// a locator, a report, a number, a section or a name has not.
bool PareceIndicativo(const QString &texto);

// The 11 elements of one QSO line, upper-cased: 0 "*" when the line has fewer
// than eight words after "QSO:", else empty; 1 frequency, 2 mode, 3 date,
// 4 time, 5 own call, 6 RST sent ("599" when the line has none), 7 exchange
// sent, 8 worked call, 9 RST received ("599" when none), 10 exchange received.
// Words are separated by runs of blanks and tabs.
std::array<QString, 11> ParteLineaCabrillo(const QString &linea);

// Band label of a Cabrillo frequency in kHz, a fraction allowed ("14074" or
// "14042.5" -> "20m", "50313" -> "6m", "432100" -> "70cm"), or of a band
// designator ("50", "144", "222", "432", "902", "1.2G"); empty when the band
// table holds none (30, 17 and 12 m among them).
QString BandaDeFrecuenciaCabrillo(const QString &frecuencia);

// The kHz value of a Cabrillo frequency field as the contest keeps it
// ("14042.5"), or empty for a band designator, which names no frequency.
QString KHzDeFrecuenciaCabrillo(const QString &frecuencia);

// MHz text of a frequency in kHz ("10136" -> "10.136", "14042.5" ->
// "14.0425"); empty when the text is no kHz value.
QString MHzDeKHz(const QString &kHz);

// Mode of the contest window for a Cabrillo mode: "PH" becomes the phone mode
// the contest already uses ("FM" when it uses FM and never SSB, else "SSB").
QString ModoDeCabrillo(const QString &modo, const QString &modoFonia);
