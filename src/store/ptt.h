#pragma once
#include <QString>

// Push-to-talk on the settings window's serial port: "DTR" or "RTS" (exact text).
// Both paint the "Tx" labels of the main and contest windows whatever the port did.
void PTTActivo(const QString &linea);
void PTTInactivo(const QString &linea);
// The line the settings choose for push-to-talk: "RTS" when ticked, else "DTR".
QString LineaPTTElegida();
// The voice CQ of the main and contest windows keys its line through these, so
// that a line still keyed is released however the program ends (a window
// destroyed, or the process leaving at once). `enUso` is the window's record
// of the line it keyed, empty when none.
void ActivaLineaCQ(QString &enUso, const QString &linea);
void SueltaLineaCQ(QString &enUso);  // the line keyed, if any, goes off
// Straight on the port, without touching any window: for destructors and exit.
void SueltaLineaCQPendiente(const QString &linea);
void SueltaLineasCQPendientes();
// The voice CQ player of a window (made once): push-to-talk goes up on the
// line the settings name, recorded in `enUso` (a member of `ventana`), once
// the player knows the file plays and before its sound starts; a file that
// cannot be played drops it and the operator is told why. The window connects the end of playback
// and the status notices itself.
// While the file is read and that takes a while, `rotulo` (the window's
// "Llamador CQ (F1)") says so, with the part of the file that has come.
class Reproductor;
class QLabel;
class QWidget;
Reproductor *ReproductorCQ(QWidget *ventana, QString &enUso, QLabel *rotulo);
// F1: the call under way stops and its line drops; then the settings' CQ file
// plays from its start. No file chosen: nothing more. A file that is missing,
// empty or cannot be opened plays nothing, keys nothing, and is told.
void LlamaCQ(Reproductor *jugador, QString &enUso);
// Tells the operator why the CQ file `archivo` does not play: the same words
// wherever it was asked to play.
void DiceQueElCQNoSuena(const QString &archivo, const QString &causa);
// The contest window's keying-port controls, locked while its keyer sends.
void DeshabilitaPuertoConcurso();
void HabilitaPuertoConcurso();
