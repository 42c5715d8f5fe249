#include "platform/codificacion_texto.h"

#include "platform/ansi.h"

#include <QChar>

#include <atomic>
#include <cstring>

int LargoUtf8(const char *b, qsizetype n, qsizetype i)
{
    const uchar c = uchar(b[i]);
    const int k = LargoEsperadoUtf8(c);
    if (k <= 1 || i + k > n)
        return 1;
    for (int j = 1; j < k; ++j)
        if ((uchar(b[i + j]) & 0xC0) != 0x80)
            return 1;
    // Overlong forms and surrogates are no UTF-8.
    const uchar d = uchar(b[i + 1]);
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
        return 1;
    return k;
}

int LargoEsperadoUtf8(unsigned char c)
{
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

namespace {
// Whether the eight bytes from `i` are all ASCII: long values are mostly so.
bool ochoAscii(const char *b, qsizetype n, qsizetype i)
{
    if (i + 8 > n)
        return false;
    quint64 ocho;
    std::memcpy(&ocho, b + i, 8);
    return !(ocho & 0x8080808080808080ULL);
}
} // namespace

bool EsUtf8Valido(QByteArrayView v)
{
    for (qsizetype i = 0; i < v.size();) {
        if (ochoAscii(v.data(), v.size(), i)) {
            i += 8;
            continue;
        }
        if (uchar(v[i]) < 0x80) {
            ++i;
            continue;
        }
        const int k = LargoUtf8(v.data(), v.size(), i);
        if (k == 1)
            return false;
        i += k;
    }
    return true;
}

namespace {
bool indefinidoEnAnsi(uchar b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }
} // namespace

bool EsAnsiValido(QByteArrayView v)
{
    for (qsizetype i = 0; i < v.size();) {
        if (ochoAscii(v.data(), v.size(), i)) {
            i += 8;
            continue;
        }
        if (indefinidoEnAnsi(uchar(v[i++])))
            return false;
    }
    return true;
}

namespace {

// Scripts whose writing sets their characters right beside Latin letters
// ("JA1ABCさん"): next to one they say nothing of the encoding.
bool junto(QChar::Script s)
{
    switch (s) {
    case QChar::Script_Latin:
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

// ---- Weighing a reading ---------------------------------------------------
//
// Each character beyond ASCII is looked at with the two before it and the
// one after it (0 where the value begins or ends), and each oddity it makes
// there counts. The figures only rank: a reading is preferred when the
// other makes clearly more oddities. The two readings differ only where the
// bytes go beyond ASCII: in Windows-1252 a UTF-8 character reads as an
// accented letter (Â, Ã, a capital, ×, ß; a small letter before a character
// of three or four bytes) and one to three signs or letters; in UTF-8 a
// Windows-1252 capital and a sign read as one character of Latin Extended,
// the phonetic letters, Greek, Cyrillic, Hebrew, Arabic or beyond.

// Kinds of signs, by where text puts them.
enum class Signo {
    Ninguno,
    Cierre,    // after a word: … ” ’ » › ® © ™ ° ª º
    Apertura,  // before a word: “ ‘ „ ‚ « ‹ ¡ ¿
    Numero,    // beside figures: ± × ÷ ½ ¼ ¾ ² ³ ¹ ‰ µ
    Moneda,    // € £ ¥ ¢ ¤
    Raya,      // – —
    Blanco,    // no-break space
    Medio,     // · •
    Raro,      // ¦ § ¨ ¬ soft hyphen ¯ ´ ¸ ¶ † ‡ ˆ ˜: seldom typed anywhere
    Otro,      // any other sign beyond ASCII (arrows, emoji, CJK punctuation)
};

Signo tipoDeSigno(char32_t c)
{
    switch (c) {
    case 0x2026: case 0x201D: case 0x2019: case 0xBB: case 0x203A: case 0xAE: case 0xA9: case 0x2122:
    case 0xB0: case 0xAA: case 0xBA:
        return Signo::Cierre;
    case 0x201C: case 0x2018: case 0x201E: case 0x201A: case 0xAB: case 0x2039: case 0xA1: case 0xBF:
        return Signo::Apertura;
    case 0xB1: case 0xD7: case 0xF7: case 0xBD: case 0xBC: case 0xBE: case 0xB2: case 0xB3: case 0xB9:
    case 0x2030: case 0xB5:
        return Signo::Numero;
    case 0x20AC: case 0xA3: case 0xA5: case 0xA2: case 0xA4:
        return Signo::Moneda;
    case 0x2013: case 0x2014:
        return Signo::Raya;
    case 0xA0:
        return Signo::Blanco;
    case 0xB7: case 0x2022:
        return Signo::Medio;
    case 0xA6: case 0xA7: case 0xA8: case 0xAC: case 0xAD: case 0xAF: case 0xB4: case 0xB8: case 0xB6:
    case 0x2020: case 0x2021: case 0x2C6: case 0x2DC:
        return Signo::Raro;
    default:
        break;
    }
    if (c < 0x80 || QChar::isLetter(c) || QChar::isMark(c))
        return Signo::Ninguno;
    return Signo::Otro;
}

// Most neighbours are ASCII: their answers need no table of Unicode's.
bool mayusculaAscii(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool minusculaAscii(char32_t c) { return c >= 'a' && c <= 'z'; }
bool letra(char32_t c)
{
    if (c < 0x80)
        return mayusculaAscii(c) || minusculaAscii(c);
    return tipoDeSigno(c) == Signo::Ninguno && QChar::isLetter(c);
}
bool latina(char32_t c) { return c < 0x80 ? letra(c) : letra(c) && QChar::script(c) == QChar::Script_Latin; }
bool mayuscula(char32_t c) { return c < 0x80 ? mayusculaAscii(c) : letra(c) && QChar::isUpper(c); }
// ß is no small letter among capitals: German writes it there ("STRAßE").
bool minuscula(char32_t c) { return c < 0x80 ? minusculaAscii(c) : letra(c) && QChar::isLower(c) && c != 0xDF; }
bool digito(char32_t c) { return c >= '0' && c <= '9'; }
bool blanco(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0 || (c > 0x7F && QChar::category(c) == QChar::Separator_Space); }
// A sign beyond ASCII, of any kind.
bool signo(char32_t c) { return c >= 0x80 && tipoDeSigno(c) != Signo::Ninguno; }

// Letters of Latin Extended-B and the phonetic block that languages write
// words with: Romanian ș ț, Pinyin ǎ ǐ ǒ ǔ ǖ-ǜ, Vietnamese ơ ư, Azerbaijani
// and Pan-Nigerian ə, the open e and o and the African ɖ, ǧ, ǵ.
bool extendidaComun(char32_t c)
{
    return (c >= 0x218 && c <= 0x21B) || (c >= 0x1CD && c <= 0x1DC) || c == 0x1A0 || c == 0x1A1 || c == 0x1AF
           || c == 0x1B0 || c == 0x18F || c == 0x259 || c == 0x190 || c == 0x25B || c == 0x186 || c == 0x254
           || c == 0x189 || c == 0x256 || c == 0x1E6 || c == 0x1E7 || c == 0x1F4 || c == 0x1F5;
}

// Capitals of Latin-1 that are no word by themselves in any language the
// code page writes: alone between blanks or signs they are the first byte
// of a UTF-8 pair read in Windows-1252 ("Ã…" for "Å", "Î©" for "Ω").
bool mayusculaQueNoEsPalabra(char32_t c)
{
    switch (c) {
    case 0xC2: case 0xC3: case 0xC6: case 0xC7: case 0xCA: case 0xCB: case 0xCE: case 0xCF: case 0xD0:
    case 0xD1: case 0xD5: case 0xD9: case 0xDB: case 0xDD: case 0xDE: case 0x152: case 0x160: case 0x17D:
    case 0x178: case 0x192:
        return true;
    default:
        return false;
    }
}

// The oddities of a letter `c` (or a combining mark) beyond ASCII.
int rarezasDeLetra(char32_t pp, char32_t p, char32_t c, char32_t n)
{
    int r = 0;
    const bool junto_latina = latina(p) || latina(n);
    if (QChar::isMark(c)) {
        if (c >= 0x300 && c <= 0x36F) {
            // A diacritic rides a letter; those from U+0340 on no Latin letter takes.
            if (!(letra(p) || QChar::isMark(p)) || (c >= 0x340 && latina(p)))
                return 6;
            // The overlays and the rarer marks below are seldom typed.
            return c >= 0x332 ? 4 : 0;
        }
        if (p && QChar::script(p) == QChar::script(c))
            return 0;
        return latina(p) ? 10 : 4;
    }
    if (c >= 0x2B0 && c <= 0x2FF) {
        // Modifier letters and signs: the ʻokina, the apostrophe letter and
        // the marks of transliteration are written inside words; no other is.
        if (c == 0x2BB || c == 0x2BC || c == 0x2BE || c == 0x2BF)
            return 0;
        return 4 + (junto_latina ? 4 : 0);
    }
    const QChar::Script s = QChar::script(c);
    if (s == QChar::Script_Latin) {
        if ((c >= 0xC0 && c <= 0x17F) || (c >= 0x1E00 && c <= 0x1EFF))
            r = 0;
        else if (c == 0x192)
            r = 3;
        else if (extendidaComun(c))
            r = 1;
        else if (c >= 0x180 && c <= 0x24F)
            r = 4;
        else if (c >= 0x250 && c <= 0x2AF)
            r = 4 + (junto_latina ? 4 : 0);  // a phonetic letter inside a word
        else
            r = 2;
    } else if (s == QChar::Script_Greek) {
        // Greek letters stand alone as signs ("50 Ω", "λ/4", "4.7kΩ").
        const bool griega = (letra(p) && QChar::script(p) == s) || (letra(n) && QChar::script(n) == s);
        r = griega ? 0 : 1 + (latina(p) && latina(n) ? 3 : 0);
    } else if (s == QChar::Script_Cyrillic) {
        const bool cirilica = (letra(p) && QChar::script(p) == s) || (letra(n) && QChar::script(n) == s);
        r = cirilica ? 0 : junto_latina ? 6 : 1;
    } else if (s == QChar::Script_Han || s == QChar::Script_Hiragana || s == QChar::Script_Katakana
               || s == QChar::Script_Hangul || s == QChar::Script_Bopomofo) {
        r = 0;
    } else {
        // A letter of another script: among its own, or no text.
        auto suya = [s](char32_t x) { return x >= 0x80 && (QChar::script(x) == s || QChar::isMark(x)); };
        r = suya(p) || suya(n) ? 0 : junto_latina ? 8 : 4;
    }
    // A Greek letter alone is a sign, whatever its case ("4.7kΩ").
    if (s == QChar::Script_Greek && r > 0)
        return r;
    // Case: a capital after a small letter ("JosÃ©"), a small letter after
    // two capitals ("KOǒs"), a capital between a capital and a small letter
    // ("NOȒs").
    if (mayuscula(c) && minuscula(p))
        r += 3;
    if (minuscula(c) && mayuscula(p) && mayuscula(pp))
        r += 3;
    if (mayuscula(c) && mayuscula(p) && minuscula(n))
        r += 3;
    if (mayusculaQueNoEsPalabra(c) && !letra(p) && !letra(n) && !QChar::isMark(n))
        r += 3;
    return r;
}

// Ã, Â, Ä, Å, Ð and Ñ are the first bytes of UTF-8's pairs for Latin-1,
// Latin Extended-A and Cyrillic, and the pair's second byte is one of
// Windows-1252's 80-BF: its signs, Š Œ Ž Ÿ š œ ž, the no-break space. Text
// puts none of those right after them ("Ã…", "Ã–", "ÃŸ", "Ã©", "Ð¿"): such
// a pair is UTF-8 read as Windows-1252, and weighs more than a letter of
// another script alone in the UTF-8 reading. Ø and × begin the pairs of
// Arabic and Hebrew, whose letters weigh by their script, and are signs in
// Windows-1252 text ("Coax Ø½", "2×½"): they are no such mark.
bool parDeUtf8(char32_t c, char32_t n)
{
    switch (c) {
    case 0xC2: case 0xC3: case 0xC4: case 0xC5: case 0xD0: case 0xD1:
        break;
    default:
        return false;
    }
    if (n < 0x80 || n > 0xFFFF)
        return false;
    const int b = CodigoAnsi(QChar(char16_t(n)));
    return b >= 0x80 && b <= 0xBF;
}
constexpr int kRarezaParDeUtf8 = 6;
// A reading that is clearly more probable makes no more oddities than text
// does now and then, and more than one pair of UTF-8 fewer than the other.
constexpr int kRarezasDeTexto = 2;
constexpr int kRarezasClaras = kRarezaParDeUtf8 + 1;

// The oddities of a sign `c` beyond ASCII.
int rarezasDeSigno(char32_t p, char32_t c, char32_t n)
{
    const Signo t = tipoDeSigno(c);
    const bool pLetra = letra(p), nLetra = letra(n);
    const bool pNum = digito(p), nNum = digito(n);
    switch (t) {
    case Signo::Cierre: {
        int r = 0;
        if (signo(p) && tipoDeSigno(p) != Signo::Cierre)
            r += 2;
        else if (!p && c != 0xA9 && c != 0xAE)
            r += 1;
        else if (blanco(p) && c != 0xA9 && c != 0xAE && c != 0xB0)
            r += 1;
        if (nLetra) {
            // An apostrophe between letters; an ordinal or a degree before a letter ("Nº", "°C").
            const bool apostrofo = c == 0x2019 && pLetra;
            const bool grado = (c == 0xB0 || c == 0xBA || c == 0xAA) && (pNum || blanco(p) || !p);
            if (!apostrofo && !grado)
                r += 3;
        } else if (nNum) {
            r += 1;
        } else if (signo(n) && tipoDeSigno(n) != Signo::Cierre && tipoDeSigno(n) != Signo::Blanco) {
            r += 2;
        }
        return r;
    }
    case Signo::Apertura: {
        int r = 0;
        if (pLetra || pNum)
            r += 4;
        else if (signo(p) && tipoDeSigno(p) != Signo::Apertura && tipoDeSigno(p) != Signo::Blanco)
            r += 2;
        if (!n || blanco(n))
            r += 3;
        else if (signo(n) && tipoDeSigno(n) != Signo::Apertura)
            r += 2;
        return r;
    }
    case Signo::Numero: {
        if (c == 0xB2 || c == 0xB3 || c == 0xB9)  // exponents: "m²", "10³"
            return pLetra || pNum ? 0 : 2;
        int r = 0;
        if (c == 0xB5)  // "10 µF", "µV"
            return pLetra ? 3 : signo(p) ? 3 : 0;
        if (c == 0x2030)
            return pNum ? 0 : blanco(p) ? 1 : 4;
        if (pLetra || signo(p))
            r += 3;
        if (nLetra)
            r += 2;
        else if (signo(n) && tipoDeSigno(n) != Signo::Blanco)
            r += 3;
        return r;
    }
    case Signo::Moneda: {
        int r = 0;
        if (pLetra)
            r += 3;
        else if (signo(p) && tipoDeSigno(p) != Signo::Blanco)
            r += 2;
        if (nLetra)
            r += 2;
        else if (signo(n) && tipoDeSigno(n) != Signo::Blanco)
            r += 2;
        return r;
    }
    case Signo::Raya:
        return (signo(p) && tipoDeSigno(p) != Signo::Blanco ? 3 : 0)
               + (signo(n) && tipoDeSigno(n) != Signo::Blanco ? 3 : 0);
    case Signo::Blanco: {
        int r = 0;
        if (!p || !n)
            r += 2;
        if (signo(p) && tipoDeSigno(p) != Signo::Cierre)
            r += 3;
        if (signo(n) && tipoDeSigno(n) != Signo::Apertura && tipoDeSigno(n) != Signo::Raya)
            r += 3;
        return r;
    }
    case Signo::Medio:
        if (c == 0xB7)
            return (pLetra && nLetra) || (blanco(p) && blanco(n)) ? 0 : 2;
        return !p || blanco(p) ? 0 : 2;
    case Signo::Raro:
        return 4;
    case Signo::Otro:
    case Signo::Ninguno:
        return 0;
    }
    return 0;
}

// The oddities of `c` beside its neighbours, the pairs of UTF-8 aside.
int rarezasSolas(char32_t pp, char32_t p, char32_t c, char32_t n)
{
    // A character Unicode has not assigned or one for private use is no
    // text; a control character (a C1 from UTF-8's C2 80-9F) becomes a blank
    // either way, and only weighs as one in an odd place.
    const QChar::Category cat = QChar::category(c);
    if (cat == QChar::Other_NotAssigned || cat == QChar::Other_Surrogate)
        return 50;
    if (cat == QChar::Other_Control)
        return 3;
    if (cat == QChar::Other_PrivateUse)
        return 20;
    // The modifier signs and the signs and figures of the scripts a UTF-8
    // pair reads as (Greek to NKo) weigh as those scripts' letters do.
    const bool deEscritura = (c >= 0x2B0 && c <= 0x2FF) || (c >= 0x370 && c < 0x800);
    if (tipoDeSigno(c) != Signo::Ninguno && !(deEscritura && tipoDeSigno(c) == Signo::Otro))
        return rarezasDeSigno(p, c, n);
    if (QChar::isLetter(c) || QChar::isMark(c) || deEscritura)
        return rarezasDeLetra(pp, p, c, n);
    return 0;
}

int rarezas(char32_t pp, char32_t p, char32_t c, char32_t n)
{
    if (c < 0x80)
        return 0;
    return rarezasSolas(pp, p, c, n) + (parDeUtf8(c, n) ? kRarezaParDeUtf8 : 0);
}

// The character of one reading that begins at byte `i`, and the bytes it
// takes. A NUL inside a value ends nothing: it reads as a blank would.
struct Caracter {
    char32_t c;
    int largo;
};
Caracter caracterEn(const char *b, qsizetype n, qsizetype i, bool utf8)
{
    const uchar x = uchar(b[i]);
    if (x < 0x80)
        return {x ? char32_t(x) : char32_t(' '), 1};
    if (!utf8)
        return {char32_t(CaracterAnsi(x).unicode()), 1};
    const int k = LargoUtf8(b, n, i);
    char32_t u = x & (0x7F >> k);
    for (int j = 1; j < k; ++j)
        u = u << 6 | (uchar(b[i + j]) & 0x3F);
    return {u, k};
}

// Where the character before the one at `i` (> 0) begins.
qsizetype anterior(const char *b, qsizetype i, bool utf8)
{
    --i;
    while (utf8 && i > 0 && (uchar(b[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

// The oddities of one reading of bytes it reads whole: each character beyond
// ASCII beside the two before it and the one after it. Only those weigh, so
// the runs of ASCII between them are passed eight bytes at a time.
int sumaRarezas(const char *b, qsizetype n, bool utf8)
{
    int total = 0;
    for (qsizetype i = 0; i < n;) {
        if (ochoAscii(b, n, i)) {
            i += 8;
            continue;
        }
        if (uchar(b[i]) < 0x80) {
            ++i;
            continue;
        }
        const Caracter c = caracterEn(b, n, i, utf8);
        char32_t p = 0, pp = 0;
        if (i > 0) {
            const qsizetype ip = anterior(b, i, utf8);
            p = caracterEn(b, n, ip, utf8).c;
            if (ip > 0)
                pp = caracterEn(b, n, anterior(b, ip, utf8), utf8).c;
        }
        const char32_t sigue = i + c.largo < n ? caracterEn(b, n, i + c.largo, utf8).c : 0;
        total += rarezas(pp, p, c.c, sigue);
        i += c.largo;
    }
    return total;
}

} // namespace

Lectura PesoLecturas::preferida() const
{
    if (utf8Valido != ansiValido)
        return utf8Valido ? Lectura::Utf8 : Lectura::Ansi;
    if (!utf8Valido)
        return Lectura::Ansi;  // neither: the undefined bytes read as the controls they stand for
    // One oddity apart is no evidence either way.
    if (rarezasUtf8 + 2 <= rarezasAnsi)
        return Lectura::Utf8;
    if (rarezasAnsi + 2 <= rarezasUtf8)
        return Lectura::Ansi;
    return Lectura::Empate;
}

Lectura PesoLecturas::claramente() const
{
    if (utf8Valido != ansiValido || !utf8Valido)
        return preferida();
    if (rarezasUtf8 <= kRarezasDeTexto && rarezasUtf8 + kRarezasClaras <= rarezasAnsi)
        return Lectura::Utf8;
    if (rarezasAnsi <= kRarezasDeTexto && rarezasAnsi + kRarezasClaras <= rarezasUtf8)
        return Lectura::Ansi;
    return Lectura::Empate;
}

namespace {

// ---- The common case at the cost of a scan ----------------------------------
//
// Most values beyond ASCII are Latin text with an accent here and there:
// each a pair of UTF-8 of Latin-1 or Latin Extended-A (first byte C2-C5)
// with ASCII on either side. There both readings see the pair's character
// (or the Â, Ã, Ä, Å and the sign it reads as in Windows-1252) beside ASCII
// only, and the weighing asks an ASCII neighbour nothing but which of six
// kinds it is: none (the value begins or ends), a capital, a small letter, a
// figure, a blank (a NUL reads as one) or any other. So what such a pair
// weighs in both readings, for each kind of its two neighbours before and
// its one after, is taken once from the weighing itself and kept.

enum VecinoAscii : uchar { kNinguno, kMayuscula, kMinuscula, kCifra, kBlanco, kOtro, kVecinos };
constexpr char32_t kRepresentante[kVecinos] = {0, 'A', 'a', '0', ' ', '.'};

constexpr uchar claseAscii(uchar x)
{
    return x >= 'A' && x <= 'Z'   ? kMayuscula
           : x >= 'a' && x <= 'z' ? kMinuscula
           : x >= '0' && x <= '9' ? kCifra
           : x == ' ' || x == '\t' || x == 0 ? kBlanco
                                             : kOtro;
}

constexpr uchar kPrimerByteDeprisa = 0xC2, kUltimoByteDeprisa = 0xC5;
constexpr int kContextos = kVecinos * kVecinos * kVecinos;
// Bit 31 once known; the UTF-8 reading's oddities in bits 16-30, the
// Windows-1252 reading's in 0-15. Two threads that fill one entry at once
// fill it alike.
std::atomic<quint32> pesosDePar[(kUltimoByteDeprisa - kPrimerByteDeprisa + 1) * 64 * kContextos];

quint32 pesoDePar(uchar primero, uchar segundo, uchar antesDeAntes, uchar antes, uchar despues)
{
    const int k = ((primero - kPrimerByteDeprisa) * 64 + (segundo & 0x3F)) * kContextos
                  + (antesDeAntes * kVecinos + antes) * kVecinos + despues;
    quint32 w = pesosDePar[k].load(std::memory_order_relaxed);
    if (w)
        return w;
    const char32_t pp = kRepresentante[antesDeAntes], p = kRepresentante[antes], n = kRepresentante[despues];
    const char32_t u = char32_t(primero & 0x1F) << 6 | (segundo & 0x3F);
    const char32_t a = CaracterAnsi(primero).unicode(), b = CaracterAnsi(segundo).unicode();
    const int enUtf8 = rarezas(pp, p, u, n);
    const int enAnsi = rarezas(pp, p, a, b) + rarezas(p, a, b, n);
    w = 0x80000000u | quint32(enUtf8) << 16 | quint32(enAnsi);
    pesosDePar[k].store(w, std::memory_order_relaxed);
    return w;
}

// The whole weighing of bytes whose every character beyond ASCII is such a
// pair, the bytes two before it, one before it and one after it ASCII (or
// none); false, nothing said, for any other bytes.
bool pesaDeprisa(QByteArrayView v, PesoLecturas *peso)
{
    const char *b = v.data();
    const qsizetype n = v.size();
    auto ascii = [b, n](qsizetype i) { return i < 0 || i >= n || uchar(b[i]) < 0x80; };
    auto clase = [b, n](qsizetype i) { return i < 0 || i >= n ? uchar(kNinguno) : claseAscii(uchar(b[i])); };
    bool ansiValido = true;
    int enUtf8 = 0, enAnsi = 0;
    for (qsizetype i = 0; i < n;) {
        if (ochoAscii(b, n, i)) {
            i += 8;
            continue;
        }
        const uchar x = uchar(b[i]);
        if (x < 0x80) {
            ++i;
            continue;
        }
        // A byte beyond ASCII right after the pair fails at its own turn.
        if (x < kPrimerByteDeprisa || x > kUltimoByteDeprisa || i + 1 >= n || (uchar(b[i + 1]) & 0xC0) != 0x80
            || !ascii(i - 2) || !ascii(i - 1))
            return false;
        const uchar y = uchar(b[i + 1]);
        if (indefinidoEnAnsi(y)) {
            ansiValido = false;
        } else if (ansiValido) {
            const quint32 w = pesoDePar(x, y, clase(i - 2), clase(i - 1), clase(i + 2));
            enUtf8 += int(w >> 16 & 0x7FFF);
            enAnsi += int(w & 0xFFFF);
        }
        i += 2;
    }
    // Where only UTF-8 can read them there is nothing to weigh.
    *peso = PesoLecturas{true, ansiValido, ansiValido ? enUtf8 : 0, ansiValido ? enAnsi : 0};
    return true;
}

void pesaTramo(QByteArrayView v, PesoLecturas *peso, bool atajo)
{
    PesoLecturas deprisa;
    if (atajo && pesaDeprisa(v, &deprisa)) {
        peso->rarezasUtf8 = deprisa.rarezasUtf8;
        peso->rarezasAnsi = deprisa.rarezasAnsi;
        return;
    }
    if (peso->ansiValido)
        peso->rarezasAnsi = sumaRarezas(v.data(), v.size(), false);
    if (peso->utf8Valido)
        peso->rarezasUtf8 = sumaRarezas(v.data(), v.size(), true);
}

// Oddities that far apart settle a value: what more of it could add does not
// turn them, so a long value (a remark of 60,000 characters) is weighed on
// its start, four times longer each time until they do.
constexpr int kRarezasQueDeciden = 40;
constexpr qsizetype kPrimerTramo = 4096;

bool pesaRarezas = true;
} // namespace

void PesaRarezas(bool pesar) { pesaRarezas = pesar; }

namespace {
PesoLecturas pesa(QByteArrayView v, bool atajo)
{
    PesoLecturas peso;
    // A value weighed whole, as a short one is, in one pass.
    if (atajo && pesaRarezas && v.size() <= kPrimerTramo && pesaDeprisa(v, &peso))
        return peso;
    peso.utf8Valido = EsUtf8Valido(v);
    peso.ansiValido = EsAnsiValido(v);
    // Only one reading, or none: nothing to weigh.
    if (!peso.utf8Valido || !peso.ansiValido || !pesaRarezas)
        return peso;
    for (qsizetype largo = kPrimerTramo;; largo *= 4) {
        if (largo >= v.size()) {
            pesaTramo(v, &peso, atajo);
            break;
        }
        // The start ends where a character of UTF-8 does.
        qsizetype fin = largo;
        while (fin > 0 && (uchar(v[fin]) & 0xC0) == 0x80)
            --fin;
        pesaTramo(v.first(fin), &peso, atajo);
        if (qAbs(peso.rarezasUtf8 - peso.rarezasAnsi) >= kRarezasQueDeciden)
            break;
    }
    return peso;
}
} // namespace

PesoLecturas PesaLecturas(QByteArrayView v) { return pesa(v, true); }

PesoLecturas PesaLecturasCaracterACaracter(QByteArrayView v) { return pesa(v, false); }

bool EsUtf8Probable(QStringView texto)
{
    char32_t antes = 0;  // 0 at the start
    for (qsizetype i = 0; i < texto.size();) {
        char32_t c = texto.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texto.at(i), texto.at(i + 1));
            ++i;
        }
        ++i;
        if (c >= 0x80) {
            const bool trasLatina = antes && QChar::isLetter(antes) && QChar::script(antes) == QChar::Script_Latin;
            if (c >= 0x300 && c <= 0x36F) {
                // Windows-1252's Í with a sign after it: a combining diacritic
                // that follows no letter, or that no Latin letter takes.
                if (!antes || !(QChar::isLetter(antes) || QChar::isMark(antes)) || (trasLatina && c >= 0x340))
                    return false;
            } else if (trasLatina) {
                // É with a sign after it gives a phonetic or modifier letter;
                // Ó, Ñ, Ú, Ü give Cyrillic, Arabic or Syriac.
                if ((c >= 0x240 && c <= 0x2FF) || !junto(QChar::script(c)))
                    return false;
            }
        }
        antes = c;
    }
    return true;
}
