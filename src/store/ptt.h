#pragma once
#include <QString>

// Push-to-talk on the settings window's serial port: "DTR" or "RTS" (exact text).
// Both paint the "Tx" labels of the main and contest windows whatever the port did.
void PTTActivo(const QString &linea);
void PTTInactivo(const QString &linea);
// The contest window's keying-port controls, locked while its keyer sends.
void DeshabilitaPuertoConcurso();
void HabilitaPuertoConcurso();
