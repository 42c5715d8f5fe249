#pragma once
#include <QString>
#include <QStringList>
#include <array>

// Cabrillo 3.0 text of a contest log, as contest sponsors' robots read it.

// Band label of the contest window to the frequency field in kHz ("40m" ->
// "7000"); any other text comes back unchanged.
QString FrecuenciaCabrillo(const QString &Banda);

// The values of one contest row that a QSO line uses.
struct FilaCabrillo {
    QString Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR;
};

// One fixed-column "QSO:" line, without its line end. A value wider than its
// column is written whole and pushes the rest of the line to the right.
QString LineaQSOCabrillo(const FilaCabrillo &f);

// The header fields the operator completes.
struct DatosEncabezado {
    QString Indicativo, Concurso, Operador, Potencia, Bandas, Modo, Overlay, Operadores;
    QString Nombre, Domicilio1, Domicilio2, Domicilio3, Correo;
};
// The header lines from "START-OF-LOG: 3.0" to "CREATED-BY: ...", without line ends.
QStringList EncabezadoCabrillo(const DatosEncabezado &d, const QString &version);

// The whole file: header, QSO lines and "END-OF-LOG:", each line ending in CR LF.
QString TextoCabrillo(const DatosEncabezado &d, const QString &version, const QStringList &lineasQSO);

// ---- Reading the "QSO:" lines of a Cabrillo log (FT4/FT8 programs write them).

// Splits a text into lines at CR LF, LF or CR.
QStringList LineasDeTexto(const QString &texto);

// Whether a line is a QSO line: its first word is "QSO:" in any case. "X-QSO:"
// lines (QSOs the sender asks the sponsor to ignore) are not.
bool EsLineaQSOCabrillo(const QString &linea);

// The 11 elements of one QSO line, upper-cased: 0 "*" when the line has fewer
// than eight words after "QSO:", else empty; 1 frequency, 2 mode, 3 date,
// 4 time, 5 own call, 6 RST sent ("599" when the line has none), 7 exchange
// sent, 8 worked call, 9 RST received ("599" when none), 10 exchange received.
// Words are separated by runs of blanks and tabs.
std::array<QString, 11> ParteLineaCabrillo(const QString &linea);

// Band label of a Cabrillo frequency in kHz ("14074" -> "20m", also "50" or
// "50313" -> "6m", "144" or "144174" -> "2m"); empty when no band of the
// contest window holds it.
QString BandaDeFrecuenciaCabrillo(const QString &frecuencia);

// Mode of the contest window for a Cabrillo mode: "PH" becomes the phone mode
// the contest already uses ("FM" when it uses FM and never SSB, else "SSB").
QString ModoDeCabrillo(const QString &modo, const QString &modoFonia);
