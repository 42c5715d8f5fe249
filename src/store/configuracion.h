#pragma once
#include <QString>

// config.ini: the 21 station settings, kept at run time in the settings window.
// A value is read back to this many characters, the audio file's path to
// kLargoRutaAudio.
constexpr int kLargoValorConfig = 100;
constexpr int kLargoRutaAudio = 1000;
// Why config.ini could not keep `valor` on its line as it stands, in the
// operator's words, with `que` naming the value ("El nombre del log"): a line
// break or tab would split or change the line, and a character Windows-1252
// lacks (an emoji, Cyrillic) would come back as "?". Empty when it can.
QString ProblemaDeValorConfig(const QString &que, const QString &valor);
// Why the password of `servicio` cannot be stored scrambled: some of its
// characters scramble to a line end. Empty when it can.
QString ProblemaDeClaveCifrada(const QString &servicio, const QString &clave);
// Scrambles (modo 0) or unscrambles (modo -1) a password with the key; any other
// mode gives an empty text.
QString Cifra(const QString &texto, const QString &clave, int modo);
// Writes config.ini from the live settings. False, after telling the operator,
// when the file could not be written (the old file then stays as it was).
// With `fallo` the operator is not told here: the cause goes there, for the
// caller to say in its own message.
bool GuardaConfig(QString *fallo = nullptr);
// Writes config.ini from the settings in force (the settings window's values
// as last saved through its checks or read from config.ini) and the main
// window's "No Borrar" as it stands: what a close writes, never an edit the
// settings window holds open. Tells nothing; false when nothing is in force
// or the file could not be written.
bool GuardaConfigEnVigor();
// Reads config.ini into the settings window and the shared values.
void LeeConfig();
// The UTC difference a first config.ini starts with: the operator's own offset,
// which only converts times typed as local (the clock reads the system's UTC).
// The system time zone's whole hours from UTC now (-3 in Argentina, 9 in
// Japan), or "-3" when the zone is UTC itself, cannot be read, or is not a
// whole number of hours off (India, Nepal).
QString DiferenciaUtcInicial();
// The RnT look-up's base address when config.ini names none: "http://" and the
// service's host, without a trailing "/". Start-up sets it, so the first run has it.
QString WebRnTPorDefecto();
// What the last LeeConfig found wrong with config.ini (unreadable, empty, no own
// call, no log in use, lines missing), as the operator is told it; empty when the
// file was whole.
QString ProblemaDeConfig();
void AplicaPantalla(int valor);
// True once the live settings hold what the operator saved or what was read from
// config.ini; until then nothing may overwrite the file with design values.
bool ConfiguracionVigente();
void ReiniciaConfiguracion();
