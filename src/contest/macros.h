#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The macros themselves are MacrosConcurso (Macro1 to Macro7 at 0 to 6) and the
// editor's flag VuelveDeMacros, shared with the contest window (contest/form4.h).
// A fresh program starts with the default macros, so a file that lacks a key
// leaves the default in force.

std::array<QString, 7> MacrosPorDefecto();
// Applies the lines of macros_concurso.cfg: a line holding "macroN=" anywhere sets
// that macro to the line with every "macroN=" removed; the last such line wins;
// a key that no line holds leaves its macro as it was.
void AplicaLineasMacros(const QStringList &lineas, QString (&macros)[7]);
// The file as written: "macro1=" + text ... "macro7=" + text, CR LF line ends.
QByteArray ContenidoArchivoMacros(const QString (&macros)[7]);
// Puts the default macros in force.
void PoneMacrosPorDefecto();
// Reads macros_concurso.cfg into MacrosConcurso; false (nothing changes) when it is missing.
bool LeeArchivoMacros();
// Writes MacrosConcurso to macros_concurso.cfg; a failure is shown to the operator.
bool GuardaArchivoMacros();
// The contest window's set-up: read the file, or when it is missing put the
// defaults in force and write them.
void CargaMacrosConcurso();

// The window's fields that a macro key expands.
struct CamposMacro {
    QString miSenal;       // Text2, "#MISD#"
    QString suSenal;       // Corresponsal, "#SUSD#"
    QString serieEnviada;  // RSE, "#SERIE#"
    QString tipoSerie;     // Label3: "Incremental" or "Fija"
    bool cortes = false;   // "0T-9N" ticked: 0 keys as T and 9 as N
};
// The sent exchange as "#SERIE#" puts it in: an incremental serial padded to
// three places ("00" or "0" in front of the text), any other exchange as it stands.
QString SerieParaEnviar(const CamposMacro &c);
// "#RST#": " 599 ", or " 5NN " with cut numbers.
QString ReporteParaEnviar(bool cortes);
// The macro of key `indice` (0 = F1 ... 6 = F7) with that key's own placeholders
// expanded; the placeholders of other keys stay as written. For F3 every "#LOG#"
// is removed, and `registrar` tells whether there was one.
QString ExpandeMacro(int indice, const QString &macro, const CamposMacro &c, bool *registrar = nullptr);

// varCW.cfg (the keying port's text, then " 1 " when DTR keys, " 0 " when RTS
// does) and varOsc.cfg (" 1 " for the dark background); a failure is shown.
bool GuardaVarCW(const QString &puerto, int dtr);
bool GuardaVarOsc(int oscuro);
// Both files at once, as the contest window leaves: a cause that fails both is
// told in one message naming them.
bool GuardaVarCWYOsc(const QString &puerto, int dtr, int oscuro);
