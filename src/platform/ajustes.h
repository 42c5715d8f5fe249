#pragma once
#include <QString>

// Settings that the program always had built in (the password scrambling key,
// service hosts, serial devices) live in the optional file plataforma.ini of the
// program's folder; without it, or without a key, the built-in value holds.
QString AjustePlataforma(const QString &clave, const QString &porDefecto = QString());

// The 9-character key that scrambles the stored passwords.
QString ClaveCifra();
// The host of the national log service, without scheme or path.
QString HostRnT();
