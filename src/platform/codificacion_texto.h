#pragma once
#include <QByteArrayView>
#include <QStringView>

// What a text's bytes are, when they come from outside without saying: UTF-8
// or Windows-1252. The two share ASCII, and in Windows-1252 an upper-case
// accented letter and a sign after it ("Ú…", "È’") are also a valid UTF-8
// pair, so no test of the bytes alone tells them apart. What tells is which
// reading makes text: each character beyond ASCII is weighed beside its
// neighbours in either reading, and the reading with the fewer oddities is
// the more probable (PesaLecturas). A file of one writer is in one encoding:
// where a value's two readings weigh alike, the encoding most of the file is
// in decides (BalanzaCodificacion).

// Bytes of the UTF-8 character that starts at `i`, or 1 when the bytes there
// are no UTF-8 (no overlong form, no surrogate).
int LargoUtf8(const char *b, qsizetype n, qsizetype i);
// Bytes a UTF-8 character that begins with `c` takes; 0 when no character
// begins with it.
int LargoEsperadoUtf8(unsigned char c);

// Whether bytes are UTF-8 as the readers take it: the ADIF writer asks the
// same of a file it writes in Windows-1252.
bool EsUtf8Valido(QByteArrayView bytes);
// Whether bytes hold none of the five bytes Windows-1252 leaves undefined
// (81, 8D, 8F, 90, 9D): no text of that code page holds one, while UTF-8
// writes Á, Í, Ï, Ð, Ý and many letters beyond Latin-1 with them.
bool EsAnsiValido(QByteArrayView bytes);

// Which reading of a value's bytes is the more probable.
enum class Lectura : unsigned char { Empate, Utf8, Ansi };

// What a value's bytes weigh in each reading: whether each can read them at
// all, and the oddities each reading makes (a phonetic letter inside a Latin
// word, a capital between small letters, a letter of another script beside
// a Latin one, a sign inside a word, two unrelated signs together...).
struct PesoLecturas {
    bool utf8Valido = false;
    bool ansiValido = true;
    int rarezasUtf8 = 0;
    int rarezasAnsi = 0;
    // The reading a value that only one of them can read has; else the one
    // with clearly fewer oddities; else Empate.
    Lectura preferida() const;
    // Stricter, for a value whose writer named its encoding: the reading
    // only one of them can make; else one that makes at most two oddities
    // where the other makes seven more, more than one pair of UTF-8 read as
    // Windows-1252 does ("IRMÃ…" may be Portuguese); else Empate.
    Lectura claramente() const;
};
PesoLecturas PesaLecturas(QByteArrayView bytes);
// The same weighing without its shortcut for Latin text with an accent here
// and there: every character beyond ASCII weighed beside its neighbours. For
// the tests that hold the shortcut to it.
PesoLecturas PesaLecturasCaracterACaracter(QByteArrayView bytes);

// For the benchmark that shows what the weighing costs a read: with false,
// PesaLecturas only tells which readings can read the bytes, their oddities
// left at 0 as if both weighed alike. The program never turns it off.
void PesaRarezas(bool pesar);

// The encoding most of a file's values are in: each value beyond ASCII
// counts for the reading it prefers; those whose readings weigh alike do
// not count.
class BalanzaCodificacion {
public:
    void suma(Lectura l)
    {
        if (l == Lectura::Utf8)
            ++utf8_;
        else if (l == Lectura::Ansi)
            ++ansi_;
    }
    void suma(const BalanzaCodificacion &otra)
    {
        utf8_ += otra.utf8_;
        ansi_ += otra.ansi_;
    }
    // The encoding the more values prefer; with as many each way (none
    // either way), UTF-8 when the whole file is valid UTF-8, else
    // Windows-1252.
    bool mayoriaUtf8(bool archivoUtf8Entero) const
    {
        return utf8_ != ansi_ ? utf8_ > ansi_ : archivoUtf8Entero;
    }
    bool vacia() const { return utf8_ == 0 && ansi_ == 0; }

private:
    int utf8_ = 0, ansi_ = 0;
};

// Earlier versions' rule for their own backups, which declare no encoding:
// whether a text decoded from UTF-8 reads as text someone wrote rather than
// a Windows-1252 letter and sign taken for one character: false where, right
// after a Latin letter, it puts a character of another script (East Asian
// scripts aside, which are written next to Latin letters), a phonetic or
// modifier letter (U+0240-U+02FF) or a combining mark from U+0340 on, and
// where a combining diacritic follows no letter.
bool EsUtf8Probable(QStringView texto);
