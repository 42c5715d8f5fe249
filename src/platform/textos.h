#pragma once
#include <QString>

// Text that comes from outside (a file, a web answer, a paste) can be of any
// length and hold any character. What the program shows or cuts of it goes
// through here, so that no cut splits a character (a surrogate pair, an accent
// written as a combining mark, an emoji sequence) and nothing shown grows with
// what a sender chose to send.

// The largest position not past `hasta` (UTF-16 units) where a whole
// character ends: cutting `texto` there leaves no half of anything.
qsizetype FinDeCaracterEntero(const QString &texto, qsizetype hasta);

// `texto` cut to at most `maximo` UTF-16 units at a whole character, with "…"
// in place of what was left out; whole when it already fits.
QString Acota(const QString &texto, qsizetype maximo);

// `valor` without control characters (NUL, escapes, line breaks), format
// characters (the direction controls U+200E/200F, U+061C, U+202A-202E,
// U+2066-2069; zero-width spaces and joiners, U+2060, U+FEFF, the soft hyphen,
// the tags U+E0000-E007F), the Hangul fillers and the line and paragraph
// separators (U+2028/2029), or with `enSuLugar` in place of each: what comes
// from outside must not look like a message's own lines, show reversed or
// reach a box or the log with characters nobody typed or sees. A zero-width
// joiner between two pictographs (Extended_Pictographic, whatever their
// category; marks such as U+FE0F may follow the first) stays: it makes them
// one emoji. So does a zero-width non-joiner or joiner between two letters of
// one script whose words need them (Arabic and Persian, Syriac, N'Ko,
// Mongolian, Devanagari and the other Indic scripts; marks such as a virama
// may follow the first letter): it decides how they join. Both are judged on
// the characters kept.
QString SinControles(const QString &valor, QChar enSuLugar = QChar());

// `texto` without its format characters (zero-width spaces and joiners,
// U+2060, U+FEFF, the soft hyphen, the direction marks, the tags): a web
// page or a chat hides them in what is copied from it, and they are never
// part of a call, a date or a figure.
QString SinFormato(const QString &texto);

// How a message names one character (one code point): "carácter" and the
// character between quotes when it can be seen; else what it is and its
// code, since between quotes it would show as nothing or as another sign
// ("carácter de control (U+0007)", "signo combinante (U+0301)",
// "carácter invisible (U+3164)").
QString NombreDeCaracter(QStringView car);

// A message's text bounded to what a box lays out at once: at most
// `maxLineas` lines (the lines left out are counted in a last line) and
// `maxRenglones` rows of `porRenglon` units, each line taking one row at
// least. No line is cut while the whole fits; beyond that the longest lines
// give way, each keeping its beginning and its end (where a message puts the
// cause) and losing its middle.
QString AcotaMensaje(const QString &texto, int maxLineas = 30, int maxRenglones = 48, qsizetype porRenglon = 128);

// A path as a message quotes it: its end (the file and the folders nearest
// it) at most `maximo` units long, with "…" in place of its beginning, and
// without control characters ("?" in their place).
QString AcotaRuta(const QString &ruta, qsizetype maximo = 64);

// `texto` (a path) as one word of a shell command the operator can copy:
// between single quotes, a quote inside written '\'' ; with a control
// character in it (a line break in a name), in bash's $'…' form, so that
// the command stays on one line and names exactly that path.
QString ComillasDeShell(const QString &texto);
