#pragma once
#include <QString>

// Failure messages name the cause in Spanish first and keep the system's own
// words after it, so the operator knows what to do and a helper still sees
// the exact error.

// The Spanish cause of a system error number (errno), or an empty text when
// it is not one the operator can act on by name.
QString CausaDeErrno(int numero);

// "<Spanish cause> (<system words>)" for a failure that Qt or the C library
// reported as text; the cause is recognised from the system's wording of the
// common errno values. When none is recognised, the system's words alone.
QString CausaEnCastellano(const QString &palabrasDelSistema);

// The same for an errno captured right after the failing call.
QString CausaEnCastellano(int numero, const QString &palabrasDelSistema = QString());

// The Spanish cause of an SQLite result code (primary or extended), with
// SQLite's own message after it.
QString CausaSQLite(int codigo, const QString &mensajeSQLite);
