#pragma once
#include <QString>

// config.ini: the 21 station settings, kept at run time in the settings window.
// A value is read back to this many characters (the audio file's path to 1000).
constexpr int kLargoValorConfig = 100;
// Scrambles (modo 0) or unscrambles (modo -1) a password with the key; any other
// mode gives an empty text.
QString Cifra(const QString &texto, const QString &clave, int modo);
// Writes config.ini from the live settings. False, after telling the operator,
// when the file could not be written (the old file then stays as it was).
// With `fallo` the operator is not told here: the cause goes there, for the
// caller to say in its own message.
bool GuardaConfig(QString *fallo = nullptr);
// Reads config.ini into the settings window and the shared values.
void LeeConfig();
// The UTC difference a first config.ini starts with: the system time zone's
// whole hours from UTC now (0 on a clock kept at UTC, -3 in Argentina), or
// "-3" when the zone cannot be read or is not a whole number of hours off.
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
