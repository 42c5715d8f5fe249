#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of the program are Windows-1252 with CR LF line ends.
QByteArray AAnsi(const QString &texto);      // characters it cannot hold become '?'
QString DesdeAnsi(const QByteArray &bytes);
int CodigoAnsi(QChar c);                      // 0..255, or -1 when not representable
bool CabeEnAnsi(QStringView texto);           // every character has a byte
QChar CaracterAnsi(int codigo);
// The operator's reason why `valor` cannot go into `archivo`, a text file of
// the program, when it holds a character the code page lacks (an emoji, a
// Cyrillic letter): "<que> no puede tener el carácter "x": <archivo> no puede
// guardarlo."; empty when every character has a byte.
QString ProblemaDeCaracterAnsi(const QString &que, const QString &valor, const QString &archivo);

// Reads a text file line by line; accepts CR LF, LF or CR. False when it cannot be opened.
bool LeeLineasAnsi(const QString &ruta, QStringList *lineas);
// Replaces a file whole: writes a new file beside it, then renames it over the old one.
// `permisosPropietario` leaves the file readable and writable by its owner only.
// On any failure the old file stays as it was and `error` gets the cause in
// Spanish with the system's words (the same text for the same cause).
bool EscribeArchivoSeguro(const QString &ruta, const QByteArray &contenido,
                          bool permisosPropietario = false, QString *error = nullptr);
// Removes from `carpeta` the new files EscribeArchivoSeguro left there
// unrenamed ("memMhz.cfg.~<pid>.<n>") when its process was ended in the
// middle of a write: only those whose process no longer runs; a process by
// that number that runs (another program's, or one that still writes) keeps
// its files. How many went.
int BorraTemporalesHuerfanos(const QString &carpeta);
// Each line followed by CR LF.
bool EscribeLineasAnsi(const QString &ruta, const QStringList &lineas, QString *error = nullptr);
// A whole number as the program always wrote it into text files: " 1 ", "-3 ".
QString NumeroComoTexto(long long n);
