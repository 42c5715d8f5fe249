#pragma once
#include <QString>

// config.ini: the 21 station settings, kept at run time in the settings window.
// Scrambles (modo 0) or unscrambles (modo -1) a password with the key; any other
// mode gives an empty text.
QString Cifra(const QString &texto, const QString &clave, int modo);
// Writes config.ini from the live settings. False, after telling the operator,
// when the file could not be written (the old file then stays as it was).
bool GuardaConfig();
// Reads config.ini into the settings window and the shared values.
void LeeConfig();
// The RnT look-up's base address when config.ini names none: "http://" and the
// service's host, without a trailing "/". Start-up sets it, so the first run has it.
QString WebRnTPorDefecto();
// What the last LeeConfig found wrong with config.ini (unreadable, empty, no own
// call, no log in use), as the operator is told it; empty when the file was whole.
QString ProblemaDeConfig();
void AplicaPantalla(int valor);
// True once the live settings hold what the operator saved or what was read from
// config.ini; until then nothing may overwrite the file with design values.
bool ConfiguracionVigente();
void ReiniciaConfiguracion();
