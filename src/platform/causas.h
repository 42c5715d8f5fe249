#pragma once
#include <QString>

// Failure messages name their cause in Spanish only: the operator reads
// Spanish, and the system's own words (English on most computers) would sit
// in the middle of a Spanish sentence. A cause without a phrase of its own
// still carries the error's number, which is what a helper asks for.

// The Spanish cause of a system error number (errno), or an empty text when
// the table has no phrase for it.
QString CausaDeErrno(int numero);

// The Spanish cause of a failure that Qt or the C library reported as text:
// the error is recognised from the system's wording of it. Text that names no
// system error (the program's own words) comes back as it is.
QString CausaEnCastellano(const QString &palabrasDelSistema);

// The same for an errno captured right after the failing call: its phrase, or
// the error's number in Spanish words when the table has none. With no number
// (0) the cause comes from `palabrasDelSistema`, as above.
QString CausaEnCastellano(int numero, const QString &palabrasDelSistema = QString());

// The Spanish cause of an SQLite result code (primary or extended), or an
// empty text when it is not one the operator can act on by name.
QString CausaSQLiteConocida(int codigo);

// The Spanish cause of an SQLite result code with the database's own message
// after it (what a helper needs to find the row or rule that failed); the
// message alone for a code without a cause of its own. A message that is only
// SQLite's stock English for the code gives way to the code's number, and
// a full disk says to free room.
QString CausaSQLite(int codigo, const QString &mensajeSQLite = QString());
// Whether `mensaje` is SQLite's stock English for `codigo` (sqlite3_errstr),
// which says nothing the code does not.
bool EsTextoFijoDeSQLite(int codigo, const QString &mensaje);
// What the operator can do about a cause, as a sentence to put after it
// (starting with a blank): free room on a full disk. Empty for the others.
QString ConsejoDeCausa(int codigoSQLite, int numeroDeSistema);
// A failure's cause as the last words of a message, with what to do about it
// after it: CausaEnCastellano's phrase, then ConsejoDeCausa's sentence when
// there is one ("el disco está lleno. Libere espacio en ese disco ...").
// The error is the errno when given, else the one the words name, in the
// system's wording or as the phrase this program gives it.
QString CausaConConsejo(int numero, const QString &palabrasDelSistema = QString());
QString CausaConConsejo(const QString &palabras);
