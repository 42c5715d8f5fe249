#include "exchange/adif_lectura.h"
#include "exchange/adif_registros.h"

#include "platform/ansi.h"
#include "platform/codificacion_texto.h"
#include "platform/textos.h"

#include <QDate>

#include <algorithm>
#include <cstring>

const char *const kHostEQSL = "eQSL.cc";

namespace {

// Marks of the end of a value, a record or the header.
bool esBlanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool esLetraDeNombre(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool esAscii(QByteArrayView v)
{
    for (char c : v)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// The writer turns every control character into a blank (a record stays on
// one line); a value read does the same, so that no NUL or line end is stored.
// True when there was one.
bool blanqueaControles(QString &s)
{
    bool hubo = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            s[i] = QLatin1Char(' ');
            hubo = true;
        }
    }
    return hubo;
}

// Whether bytes hold a control character once read in UTF-8 (C0, DEL, or a
// C1 as its pair C2 80-9F) or in Windows-1252 (C0, DEL, or a byte it leaves
// undefined, which reads as its C1 control), as blanqueaControles finds them.
bool controlEnUtf8(QByteArrayView v)
{
    for (qsizetype i = 0; i < v.size(); ++i) {
        const uchar c = uchar(v[i]);
        if (c < 0x20 || c == 0x7F || (c == 0xC2 && i + 1 < v.size() && uchar(v[i + 1]) <= 0x9F && uchar(v[i + 1]) >= 0x80))
            return true;
    }
    return false;
}
bool controlEnAnsi(QByteArrayView v)
{
    for (char ch : v) {
        const uchar c = uchar(ch);
        if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return true;
    }
    return false;
}

// The first `n` characters of a text, a pair of surrogates counting as one.
QString primerosPuntos(const QString &s, qsizetype n)
{
    qsizetype u = 0;
    for (qsizetype k = 0; k < n && u < s.size(); ++k)
        u += s.at(u).isHighSurrogate() && u + 1 < s.size() && s.at(u + 1).isLowSurrogate() ? 2 : 1;
    return s.left(u);
}

// A declared length: digits only. -1 when it is missing, negative or not a
// number, kLargoExcesivo when it is longer than any value may be.
constexpr qint64 kLargoExcesivo = -3;
qint64 leeLargo(QByteArrayView texto)
{
    texto = texto.trimmed();
    if (texto.isEmpty())
        return -1;
    qint64 v = 0;
    for (char c : texto) {
        if (c < '0' || c > '9')
            return -1;
        v = qMin<qint64>(v * 10 + (c - '0'), kLargoMaximoValorADIF + 1);
    }
    return v > kLargoMaximoValorADIF ? kLargoExcesivo : v;
}

bool esNombreDeTag(QByteArrayView nombre)
{
    if (nombre.isEmpty())
        return false;
    for (char c : nombre)
        if (esBlanco(c) || c == '<')
            return false;
    return true;
}

// The longest tag looked for between "<" and ">": a "<" with no ">" within
// this many bytes is text, so that a lone "<" never makes the reader hold
// what follows it.
constexpr qsizetype kLargoMaximoTag = 1024;

constexpr qsizetype kFaltaTexto = kFaltaTextoADIF;

// Blanks after a value that are enough to say it ended: waiting for the end
// of a longer run would hold it, and looking further for every field would
// cost that much per field.
constexpr qsizetype kBlancosBastan = 256;

// Whether a value may end at `pos`: only blanks up to the next tag or the end
// of the file. kFaltaTexto when the bytes at hand do not tell.
int terminaBien(const char *b, qsizetype n, qsizetype pos, bool ultimo)
{
    const qsizetype tope = pos + kBlancosBastan;
    while (pos < n && pos < tope && esBlanco(b[pos]))
        ++pos;
    if (pos >= tope)
        return 1;
    if (pos >= n)
        return ultimo ? 1 : int(kFaltaTexto);
    return b[pos] == '<' ? 1 : 0;
}

// Whether a value ends right where something else begins: a tag, a blank, a
// line end or the end of the file. kFaltaTexto when the bytes at hand do not tell.
int terminaEnLimite(const char *b, qsizetype n, qsizetype pos, bool ultimo)
{
    if (pos >= n)
        return ultimo ? 1 : int(kFaltaTexto);
    return b[pos] == '<' || esBlanco(b[pos]) ? 1 : 0;
}

// Whether "<EOR>" or "<EOH>", in any case, begins at `q`.
int esMarcaDeFin(const char *b, qsizetype n, qsizetype q, bool ultimo, bool soloEOR)
{
    if (q + 5 > n) {
        // What there is may still become one.
        static const char eor[] = "<eor>", eoh[] = "<eoh>";
        bool puede = !ultimo;
        for (qsizetype k = 0; puede && q + k < n; ++k) {
            const char c = char(b[q + k] | (k ? 0x20 : 0));
            puede = c == eor[k] || (!soloEOR && c == eoh[k]);
        }
        return puede ? int(kFaltaTexto) : 0;
    }
    if (b[q] != '<' || b[q + 4] != '>' || (b[q + 1] | 0x20) != 'e' || (b[q + 2] | 0x20) != 'o')
        return 0;
    const char x = char(b[q + 3] | 0x20);
    return x == 'r' || (!soloEOR && x == 'h') ? 1 : 0;
}

// Whether a data specifier begins at `q`: "<", a field name and ":".
int esEspecificador(const char *b, qsizetype n, qsizetype q, bool ultimo)
{
    if (b[q] != '<')
        return 0;
    qsizetype j = q + 1;
    while (j < n && j - q < kLargoMaximoTag && esLetraDeNombre(b[j]))
        ++j;
    if (j >= n)
        return ultimo ? 0 : int(kFaltaTexto);
    return j > q + 1 && b[j] == ':' ? 1 : 0;
}

// Visual Basic's Mid over a 0-based start: never fails on a short text.
QString mid(const QString &s, int desde, int n) { return desde >= s.size() ? QString() : s.mid(desde, n); }

bool fechaValida(const QString &ddmmyyyy)
{
    const QStringList p = ddmmyyyy.split(QLatin1Char('/'));
    if (p.size() != 3 || p.at(2).size() != 4 || p.at(0).isEmpty() || p.at(0).size() > 2 || p.at(1).isEmpty()
        || p.at(1).size() > 2)
        return false;
    for (const QString &x : p)
        for (QChar c : x)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
    return QDate(p.at(2).toInt(), p.at(1).toInt(), p.at(0).toInt()).isValid();
}

bool horaValida(const QString &hhmm)
{
    const QStringList p = hhmm.split(QLatin1Char(':'));
    if (p.size() != 2 || p.at(0).isEmpty() || p.at(0).size() > 2 || p.at(1).size() != 2)
        return false;
    for (const QString &x : p)
        for (QChar c : x)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
    return p.at(0).toInt() < 24 && p.at(1).toInt() < 60;
}

// The number a text begins with (blanks first allowed), 0 when none.
double numeroInicial(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    int j = i;
    bool punto = false;
    while (j < s.size() && (s.at(j).isDigit() || (!punto && s.at(j) == QLatin1Char('.')))) {
        if (s.at(j) == QLatin1Char('.'))
            punto = true;
        ++j;
    }
    return s.mid(i, j - i).toDouble();
}

} // namespace

LectorADIF::LectorADIF(bool guardaRegistros) : guarda_(guardaRegistros) {}

// Whether the file is UTF-8 from its first byte to its last, looked at as it
// comes: a character cut between two pieces waits for its other bytes.
void LectorADIF::revisaUtf8(QByteArrayView nuevo)
{
    if (!utf8Entero_)
        return;
    qsizetype i = 0;
    if (!colaUtf8_.isEmpty()) {
        const int k = LargoEsperadoUtf8(uchar(colaUtf8_.at(0)));
        i = qMin<qsizetype>(k - colaUtf8_.size(), nuevo.size());
        colaUtf8_ += nuevo.first(i);
        if (colaUtf8_.size() < k) {
            utf8Entero_ = !ultimo_;
            return;
        }
        if (LargoUtf8(colaUtf8_.constData(), k, 0) != k) {
            utf8Entero_ = false;
            return;
        }
        colaUtf8_.clear();
    }
    const char *b = nuevo.data();
    const qsizetype n = nuevo.size();
    while (i < n) {
        if (i + 8 <= n) {
            quint64 ocho;
            std::memcpy(&ocho, b + i, 8);
            if (!(ocho & 0x8080808080808080ULL)) {
                i += 8;
                continue;
            }
        }
        const int k = LargoEsperadoUtf8(uchar(b[i]));
        if (k == 0) {
            utf8Entero_ = false;
            return;
        }
        if (i + k > n) {
            colaUtf8_ = QByteArray(b + i, n - i);
            utf8Entero_ = !ultimo_;
            return;
        }
        if (k > 1 && LargoUtf8(b, n, i) != k) {
            utf8Entero_ = false;
            return;
        }
        i += k;
    }
}

void LectorADIF::guardaValor(const QString &nombre, QByteArrayView v, bool exacto)
{
    // Characters kept of the value; -1 for all of it.
    const auto largo = largos_.constFind(nombre);
    const qsizetype caracteres = largo == largos_.cend() ? -1 : qsizetype(*largo) + kMargenLargoGuardadoADIF;
    if (esAscii(v)) {
        const QByteArrayView guardado = caracteres >= 0 && v.size() > caracteres ? v.first(caracteres) : v;
        QString valor = QString::fromLatin1(guardado);
        if (blanqueaControles(valor) || (guardado.size() < v.size() && controlEnAnsi(v.sliced(guardado.size()))))
            actual_.conControles.append(nombre);
        actual_.campos.insert(nombre, valor);
        return;
    }
    // Its place is taken now, so that a repeated tag still gives way to it.
    actual_.campos.insert(nombre, QString());
    // In either encoding a character takes at most four bytes.
    if (caracteres < 0 || v.size() <= 4 * caracteres) {
        diferidos_.push_back({a_.registros.size(), nombre, v.toByteArray(), parte_, indiceParte_});
        diferidos_.back().exacto = exacto;
        return;
    }
    Diferido d{a_.registros.size(), nombre, v.first(4 * caracteres).toByteArray(), parte_, indiceParte_};
    d.cortado = true;
    d.exacto = exacto;
    if (!exacto) {
        d.peso = PesaLecturas(v);
        d.probable = d.peso.utf8Valido && EsUtf8Probable(QString::fromUtf8(v));
    }
    d.controlUtf8 = controlEnUtf8(v);
    d.controlAnsi = controlEnAnsi(v);
    diferidos_.push_back(std::move(d));
}

// A value of a field that is not kept still weighs in the encoding of a file
// an earlier version of the program wrote, or of another program's file, as
// the decoding at the end would judge it; it is judged now and let go.
// (Whether the whole file is UTF-8 is seen on its bytes as they come, kept
// or not.)
void LectorADIF::juzgaSinGuardar(const QString &nombre, QByteArrayView v)
{
    if (sinGuardar_.contains(nombre))
        return;
    sinGuardar_.insert(nombre);
    if (esAscii(v))
        return;
    if (!propio_)
        balanzaSinGuardar_.suma(PesaLecturas(v).preferida());
    if (EsUtf8Valido(v) && EsUtf8Probable(QString::fromUtf8(v)))
        ++probablesDelRegistro_;
    else
        ++improbablesDelRegistro_;
}

// The values kept for the record being read, when it is no record after all
// (the header, or fields that no <EOR> ends).
void LectorADIF::descartaDiferidos()
{
    while (!diferidos_.empty() && diferidos_.back().registro == a_.registros.size())
        diferidos_.pop_back();
}

void LectorADIF::decodificaDiferidos()
{
    // What a value's whole bytes weigh, from them or, for a value cut, from
    // what was weighed as they passed.
    auto pesa = [](const Diferido &d) { return d.cortado ? d.peso : PesaLecturas(d.bytes); };
    auto valido = [](const Diferido &d) { return d.cortado ? d.peso.utf8Valido : EsUtf8Valido(d.bytes); };
    auto probable = [&](const Diferido &d) {
        return d.cortado ? d.probable : valido(d) && EsUtf8Probable(QString::fromUtf8(d.bytes));
    };
    Diferido programa{-1, QString(), programaCrudo_};
    // Our own file names its encoding in the header of each of its parts.
    const bool partesExactas = propio_ && codificacionExacta_;
    // Each value's weight, where the rule asks for it: in a part that
    // declares its encoding (what a value looks like) and in another
    // program's file (which reading it takes).
    std::vector<PesoLecturas> pesos(diferidos_.size());
    for (size_t k = 0; k < diferidos_.size(); ++k)
        if (!diferidos_[k].exacto && (!propio_ || (partesExactas && diferidos_[k].parte != Declarada::Nada)))
            pesos[k] = pesa(diferidos_[k]);
    const PesoLecturas pesoPrograma = programaDiferido_ && !propio_ ? PesaLecturas(programaCrudo_) : PesoLecturas();
    // An earlier version's own file: one encoding for the whole file.
    bool todoUtf8 = utf8Entero_;
    // The parts an earlier version wrote (no declaration in their header) in
    // a file that holds parts that declare theirs: each is read as that
    // version's reader read its file, UTF-8 where its values are all UTF-8
    // and read likely there.
    std::vector<std::pair<int, int>> probablesPorParte;  // probables, improbables
    std::vector<bool> invalidaPorParte;
    // Another program's file: the encoding most of its values are in.
    bool mayoriaUtf8 = utf8Entero_;
    if (partesExactas) {
        probablesPorParte = sinGuardarPorParte_;
        for (const Diferido &d : diferidos_) {
            if (d.parte != Declarada::Nada)
                continue;
            const size_t k = size_t(d.indiceParte);
            if (probablesPorParte.size() <= k)
                probablesPorParte.resize(k + 1);
            if (invalidaPorParte.size() <= k)
                invalidaPorParte.resize(k + 1, false);
            if (!valido(d))
                invalidaPorParte[k] = true;
            ++(probable(d) ? probablesPorParte[k].first : probablesPorParte[k].second);
        }
    } else if (propio_) {
        // An earlier version wrote Windows-1252 whenever the code page held
        // every value, so its file may be valid UTF-8 in Windows-1252: one
        // encoding per file, UTF-8 where its values read likely there.
        int probables = 0, improbables = 0;
        auto mira = [&](const Diferido &d) { ++(probable(d) ? probables : improbables); };
        for (const Diferido &d : diferidos_)
            mira(d);
        if (programaDiferido_)
            mira(programa);
        probables += probablesSinGuardar_;
        improbables += improbablesSinGuardar_;
        todoUtf8 = utf8Entero_ && (improbables == 0 || probables > improbables);
    } else {
        // Another program's file, valid UTF-8 or not, is weighed whole: a
        // Windows-1252 file whose accented capitals all happen to stand
        // before signs is valid UTF-8 by accident.
        BalanzaCodificacion balanza = balanzaSinGuardar_;
        for (const PesoLecturas &p : pesos)
            balanza.suma(p.preferida());
        if (programaDiferido_)
            balanza.suma(pesoPrograma.preferida());
        mayoriaUtf8 = balanza.mayoriaUtf8(utf8Entero_);
        // A byte-order mark said the encoding; else the operator is told
        // what the content made of it.
        if ((!diferidos_.empty() || programaDiferido_ || !balanza.vacia()) && !bomUtf8_ && !utf16_)
            a_.codificacionJuzgada = mayoriaUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
    }
    auto enUtf8 = [&](const Diferido &d, const PesoLecturas &peso) {
        if (d.exacto)
            return d.parte == Declarada::Utf8;
        // A part that declares its encoding was written by our writer, which
        // writes any value: every value its encoding can read is read so,
        // exact by construction. Only bytes it cannot read (no UTF-8 where
        // UTF-8 is declared; a byte Windows-1252 leaves undefined, which the
        // writer never writes) came from outside and take the other reading.
        if (partesExactas && d.parte == Declarada::Utf8)
            return peso.utf8Valido;
        if (partesExactas && d.parte == Declarada::Ansi)
            return !peso.ansiValido && peso.utf8Valido;
        if (partesExactas) {
            const size_t k = size_t(d.indiceParte);
            const auto [probables, improbables] =
                k < probablesPorParte.size() ? probablesPorParte[k] : std::pair<int, int>{0, 0};
            const bool invalida = k < invalidaPorParte.size() && invalidaPorParte[k];
            return !invalida && (improbables == 0 || probables > improbables) && valido(d);
        }
        if (propio_)
            return todoUtf8 && valido(d);
        // Another program's: the more probable reading, and where the two
        // weigh alike, the encoding most of the file is in.
        const Lectura l = peso.preferida();
        return l == Lectura::Utf8 || (l == Lectura::Empate && mayoriaUtf8);
    };
    auto decodifica = [&](const Diferido &d, bool utf8, bool *control) {
        QString valor = utf8 ? QString::fromUtf8(d.bytes) : DesdeAnsi(d.bytes);
        if (d.cortado)
            // What the start holds beyond the characters kept is a character
            // cut in two.
            valor = primerosPuntos(valor, (d.bytes.size() + 3) / 4);
        *control = blanqueaControles(valor) || (d.cortado && (utf8 ? d.controlUtf8 : d.controlAnsi));
        return valor;
    };
    for (size_t k = 0; k < diferidos_.size(); ++k) {
        const Diferido &d = diferidos_[k];
        RegistroADIFLeido &r = a_.registros[d.registro];
        const bool utf8 = enUtf8(d, pesos[k]);
        bool control = false;
        const QString valor = decodifica(d, utf8, &control);
        if (control && !r.conControles.contains(d.nombre))
            r.conControles.append(d.nombre);
        if (d.exacto) {
            // Read as its writer wrote it: nothing to tell.
        } else if (partesExactas && d.parte != Declarada::Nada) {
            const bool declaradaUtf8 = d.parte == Declarada::Utf8;
            if (utf8 != declaradaUtf8)
                (utf8 ? r.enUtf8 : r.enAnsi).append(d.nombre);
            // Read as declared, but the other reading is clearly the more
            // probable: kept as read, for the operator to check.
            else if (pesos[k].claramente() == (declaradaUtf8 ? Lectura::Ansi : Lectura::Utf8))
                (declaradaUtf8 ? r.pareceAnsi : r.pareceUtf8).append(d.nombre);
        } else if (!propio_ && utf8 != mayoriaUtf8) {
            (utf8 ? r.enUtf8 : r.enAnsi).append(d.nombre);
            r.lecturaJuzgada = true;
        }
        r.campos.insert(d.nombre, valor);
    }
    diferidos_.clear();
    if (programaDiferido_) {
        bool control = false;
        a_.programa = decodifica(programa, enUtf8(programa, pesoPrograma), &control);
    }
}

void LectorADIF::lee(QByteArrayView trozo, bool ultimo)
{
    ultimo_ = ultimo;
    const qsizetype antes = buf_.size();
    if (principio_) {
        pendiente16_ += trozo.toByteArray();
        // Three bytes tell every byte-order mark apart.
        if (pendiente16_.size() < 3 && !ultimo)
            return;
        principio_ = false;
        QByteArray inicio;
        inicio.swap(pendiente16_);
        QByteArrayView v(inicio);
        // Some Windows tools save "Unicode" text: UTF-16 with its byte-order mark.
        if (v.startsWith("\xFF\xFE") || v.startsWith("\xFE\xFF")) {
            utf16_ = true;
            utf16BE_ = v.startsWith("\xFE\xFF");
            v = v.sliced(2);
        } else if (v.startsWith("\xEF\xBB\xBF")) {
            v = v.sliced(3);
            bomUtf8_ = true;
        }
        if (!utf16_) {
            buf_ += v;
        } else {
            pendiente16_ = v.toByteArray();
        }
    } else if (!utf16_) {
        buf_ += trozo;
    } else {
        pendiente16_ += trozo.toByteArray();
    }
    if (utf16_) {
        // Whole UTF-16 units become UTF-8, which the rest reads as any other file.
        qsizetype par = pendiente16_.size() & ~qsizetype(1);
        // A pair of surrogates cut between two pieces waits for its second half.
        if (par >= 2 && !ultimo) {
            const uchar x = uchar(pendiente16_[par - 2]), y = uchar(pendiente16_[par - 1]);
            if (QChar::isHighSurrogate(utf16BE_ ? char16_t(x << 8 | y) : char16_t(y << 8 | x)))
                par -= 2;
        }
        QString t(par / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < par; i += 2) {
            const uchar x = uchar(pendiente16_[i]), y = uchar(pendiente16_[i + 1]);
            t[i / 2] = QChar(utf16BE_ ? char16_t(x << 8 | y) : char16_t(y << 8 | x));
        }
        pendiente16_.remove(0, par);
        buf_ += t.toUtf8();
    }
    revisaUtf8(QByteArrayView(buf_).sliced(antes));
    // eQSL's name may be cut between two pieces.
    if (!a_.mencionaEQSL) {
        const qsizetype largoHost = qsizetype(qstrlen(kHostEQSL));
        const QByteArrayView nuevo = QByteArrayView(buf_).sliced(antes);
        // Only the name's bytes around the seam are copied, not the piece.
        const QByteArray costura = cola_ + nuevo.first(qMin(nuevo.size(), largoHost - 1)).toByteArray();
        a_.mencionaEQSL = costura.contains(kHostEQSL) || nuevo.contains(kHostEQSL);
        cola_ = (nuevo.size() >= largoHost - 1 ? nuevo.last(largoHost - 1).toByteArray() : costura.right(largoHost - 1));
    }
    anotaFinDeLinea(antes);
    avanza();
    // What was read is let go, but for fields that may begin the next QSO.
    const qsizetype suelta = repetidos_.inicio >= 0 ? qMin(pos_, repetidos_.inicio) : pos_;
    if (suelta > 0 && (suelta > (1 << 16) || pos_ == buf_.size())) {
        buf_.remove(0, suelta);
        // The scans and the count stand where they stood, in the new places.
        for (Frontera *f : {&sospecha_, &registroNuevo_, &noAscii_, &finDeLinea_, &registroEnOtraLinea_, &campoNuevo_,
                           &textoCortado_}) {
            f->pos -= suelta;
            if (f->pos < 0)
                *f = Frontera();
        }
        if (contado_ >= suelta && inicioCuenta_ < suelta) {
            // Only what is still ahead of the reading is kept.
            caracteres_.erase(caracteres_.begin(), caracteres_.begin() + (suelta - inicioCuenta_));
            inicioCuenta_ = suelta;
        }
        inicioCuenta_ -= suelta;
        contado_ -= suelta;
        if (!caracteres_.empty() && caracteres_.front() != 0) {
            const qint32 base = caracteres_.front();
            for (qint32 &c : caracteres_)
                c -= base;
        }
        if (contado_ < 0) {
            caracteres_.clear();
            caracteres_.shrink_to_fit();
            contado_ = -1;
            inicioCuenta_ = 0;
        }
        pos_ -= suelta;
        if (repetidos_.inicio >= 0)
            repetidos_.inicio -= suelta;
    }
}

template <class Es> qsizetype LectorADIF::busca(Frontera &f, qsizetype desde, Es es)
{
    if (f.pos < desde) {
        f.pos = desde;
        f.hallado = false;
    }
    if (f.hallado)
        return f.pos;
    const char *b = buf_.constData();
    const qsizetype n = buf_.size();
    while (f.pos < n) {
        const int r = es(b, n, f.pos);
        if (r == kFaltaTexto)
            return kFaltaTexto;  // `f.pos` is looked at again when more bytes come
        if (r == 1) {
            f.hallado = true;
            return f.pos;
        }
        ++f.pos;
    }
    return -1;
}

// Where `largo` characters that begin at `ini` end (-1 when the buffer ends
// first and nothing more comes), from a running count of the characters of
// the buffer, so that fields that begin one after the other never count the
// same bytes again. `ini` follows a ">", and every reading of UTF-8 steps on
// each ASCII byte, so a count that began earlier agrees with one begun there.
qsizetype LectorADIF::finPorCaracteres(qsizetype ini, qint64 largo)
{
    const char *b = buf_.constData();
    const qsizetype n = buf_.size();
    if (contado_ < ini || ini < inicioCuenta_) {
        inicioCuenta_ = ini;
        contado_ = ini;
        caracteres_.assign(1, 0);
    }
    const qint64 meta = qint64(caracteres_[ini - inicioCuenta_]) + largo;
    // Count on while the bytes at hand allow; a character cut at the end of
    // the piece would be counted wrong.
    qint32 c = caracteres_[contado_ - inicioCuenta_];
    while (contado_ < n && c < meta && (ultimo_ || contado_ + 4 <= n)) {
        const int k = LargoUtf8(b, n, contado_);
        ++c;
        caracteres_.resize(contado_ + k - inicioCuenta_ + 1, c);
        contado_ += k;
    }
    if (c < meta)
        return ultimo_ && contado_ >= n ? -1 : kFaltaTexto;
    // The first position whose count passes the goal, less one: the first
    // byte after the last character.
    const auto desde = caracteres_.begin() + (ini - inicioCuenta_);
    const auto pasa = std::upper_bound(desde, caracteres_.end(), qint32(meta));
    const qsizetype fin = inicioCuenta_ + (pasa - caracteres_.begin()) - 1;
    // What follows the value tells where it ends.
    if (!ultimo_ && fin + 4 > n)
        return kFaltaTexto;
    return fin;
}

// Where a value of `largo` that starts at `ini` ends; -1 when the length is
// an overrun (past the end of the file, over a record's or the header's end
// mark or into the next field without ending where something else begins,
// or over a record's end and into a new record in a file of another
// program); kFaltaTexto when more bytes must come first.
// Writers disagree on what the length counts: characters or UTF-8 bytes (the
// two agree on plain ASCII). The reading that ends where the next tag or the
// end of the file begins is the one the writer meant.
qsizetype LectorADIF::finDeValor(qsizetype ini, qint64 largo)
{
    const char *b = buf_.constData();
    const qsizetype n = buf_.size();
    if (largo == 0) {
        // In the program's own file the next tag follows even an empty value.
        if (!propio_)
            return ini;
        const int siguiente = esCampoSiguientePropio(ini, true);
        return siguiente == kFaltaTexto ? kFaltaTexto : siguiente ? ini : -1;
    }
    const qsizetype porBytes = ini + largo;
    if (porBytes > n)
        return ultimo_ ? -1 : kFaltaTexto;
    qsizetype fin = porBytes;
    const int bytesBien = terminaBien(b, n, porBytes, ultimo_);
    if (bytesBien == kFaltaTexto)
        return kFaltaTexto;
    if (!bytesBien) {
        // Only a value with bytes beyond ASCII has two readings.
        const qsizetype otro = busca(noAscii_, ini, [](const char *x, qsizetype, qsizetype q) {
            return uchar(x[q]) >= 0x80 ? 1 : 0;
        });
        if (otro >= 0 && otro < porBytes) {
            const qsizetype porCaracteres = finPorCaracteres(ini, largo);
            if (porCaracteres == kFaltaTexto)
                return kFaltaTexto;
            if (porCaracteres >= 0)
                fin = porCaracteres;
        }
    }
    // This program writes a record on one line and a line end in a value as
    // a blank: in its files a value that takes a line end has the wrong
    // length (a value edited by hand), whatever it ends on.
    if (propio_) {
        const qsizetype linea = busca(finDeLinea_, ini, [](const char *x, qsizetype, qsizetype q) {
            return x[q] == '\r' || x[q] == '\n' ? 1 : 0;
        });
        if (linea >= 0 && linea < fin)
            return -1;
        // It writes each field of a record once, the next right after each
        // value (a line end after the header's): a value that ends elsewhere
        // has the wrong length, and so has one that holds a data specifier
        // of a field its record has not had yet (it swallowed that field).
        const int siguiente = esCampoSiguientePropio(fin, true);
        if (siguiente != 1)
            return siguiente == kFaltaTexto ? kFaltaTexto : -1;
        const int traga = tragaCampoNuevo(ini, fin);
        if (traga != 0)
            return traga == kFaltaTexto ? kFaltaTexto : -1;
    }
    // An end mark that begins inside the value, or a data specifier that the
    // value swallows: the sender's text when the length ends where something
    // else begins ("<COMMENT:14>nota <EOH> fin"), else a length that ran on.
    const bool ultimo = ultimo_;
    const qsizetype sospechoso = busca(sospecha_, ini, [ultimo](const char *x, qsizetype m, qsizetype q) {
        if (x[q] != '<')
            return 0;
        const int marca = esMarcaDeFin(x, m, q, ultimo, false);
        return marca != 0 ? marca : esEspecificador(x, m, q, ultimo);
    });
    if (sospechoso == kFaltaTexto && sospecha_.pos < fin)
        return kFaltaTexto;
    if (sospechoso < 0 || sospechoso >= fin)
        return fin;
    const int limite = terminaEnLimite(b, n, fin, ultimo_);
    if (limite == kFaltaTexto)
        return kFaltaTexto;
    if (!limite)
        return -1;
    // A length that takes a record's end and the next record's first field
    // would make a QSO vanish into a remark. In the program's own files a
    // remark may hold "<EOR><CALL:4>x" on its line, but the next record
    // begins on the next line; in any other file the length is the wrong one.
    auto registroTrasFin = [ultimo](bool enOtraLinea) {
        return [ultimo, enOtraLinea](const char *x, qsizetype m, qsizetype q) {
            if (x[q] != '<')
                return 0;
            const int marca = esMarcaDeFin(x, m, q, ultimo, true);
            if (marca != 1)
                return marca;
            qsizetype p = q + 5;
            bool salto = false;
            while (p < m && p - q - 5 < kBlancosBastan && esBlanco(x[p])) {
                salto = salto || x[p] == '\r' || x[p] == '\n';
                ++p;
            }
            if (p >= m)
                return ultimo ? 0 : int(kFaltaTexto);
            return salto || !enOtraLinea ? esEspecificador(x, m, p, ultimo) : 0;
        };
    };
    Frontera &frontera = propio_ ? registroEnOtraLinea_ : registroNuevo_;
    const qsizetype nuevo = busca(frontera, ini, registroTrasFin(propio_));
    if (nuevo == kFaltaTexto && frontera.pos < fin)
        return kFaltaTexto;
    return nuevo >= 0 && nuevo < fin ? -1 : fin;
}

// Whether the writer's next field begins at `q` in the program's own file: a
// data specifier of a field the record being read has not had yet, an end
// mark that ends its line, a line end (after a header's value) or the end of
// the file. With `trasBlancos`, blanks may come first: a record pasted from
// another program's file, or typed, puts them between its fields as ADIF
// allows, and the writer's own records read the same either way.
// kFaltaTexto when the bytes at hand do not tell.
int LectorADIF::esCampoSiguientePropio(qsizetype q, bool trasBlancos)
{
    const char *b = buf_.constData();
    const qsizetype n = buf_.size();
    auto esBlancoDeLinea = [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; };
    if (trasBlancos) {
        // As after any value, a run this long says it ended.
        const qsizetype tope = q + kBlancosBastan;
        while (q < n && q < tope && esBlancoDeLinea(b[q]))
            ++q;
        if (q >= tope)
            return 1;
    }
    if (q >= n)
        return ultimo_ ? 1 : int(kFaltaTexto);
    if (b[q] == '\r' || b[q] == '\n')
        return 1;
    if (b[q] != '<')
        return 0;
    const int marca = esMarcaDeFin(b, n, q, ultimo_, false);
    if (marca == kFaltaTexto)
        return kFaltaTexto;
    if (marca == 1) {
        qsizetype p = q + 5;
        const qsizetype tope = p + kBlancosBastan;
        while (trasBlancos && p < n && p < tope && esBlancoDeLinea(b[p]))
            ++p;
        if (p >= n)
            return ultimo_ ? 1 : int(kFaltaTexto);
        if (b[p] == '\r' || b[p] == '\n')
            return 1;
        // Or the next QSO right after it: two lines joined by hand.
        const int junto = b[p] == '<' ? siguienteQSOPropio(p, false) : 0;
        return junto < 0 ? int(kFaltaTexto) : junto;
    }
    const int e = esEspecificador(b, n, q, ultimo_);
    if (e != 1)
        return e;
    const qsizetype dosPuntos = buf_.indexOf(':', q);
    const QString nombre = QString::fromLatin1(b + q + 1, dosPuntos - q - 1).toUpper();
    if (!nombresRegistro_.contains(nombre))
        return 1;
    // A field the record had: the next QSO's, when the record's <EOR> was lost.
    const int otro = siguienteQSOPropio(q, repetidos_.inicio >= 0);
    return otro < 0 ? int(kFaltaTexto) : otro;
}

// Where the text of a value whose length was wrong ends in the program's own
// file: where the writer's next field begins (esCampoSiguientePropio).
// Reading goes on from there, so nothing of the value's text ("<EOR><CALL:4>x"
// in a remark) is read as tags. `ini` when none comes within the longest
// value there may be; kFaltaTexto when the bytes at hand do not tell.
qsizetype LectorADIF::finDeTextoCortado(qsizetype ini)
{
    // What was passed over stays so while the record lasts, so however many
    // values are cut each byte is looked at once.
    Frontera &f = textoCortado_;
    if (f.pos < ini)
        f.pos = ini;
    const qsizetype tope = ini + 4 * kLargoMaximoValorADIF + kLargoMaximoTag;
    for (; f.pos < tope; ++f.pos) {
        const int r = esCampoSiguientePropio(f.pos, false);
        if (r == kFaltaTexto)
            return kFaltaTexto;
        if (r == 1)
            return f.pos < buf_.size() ? f.pos : ini;
    }
    return ini;
}

// 1 when a data specifier of a field the record being read has not had yet
// begins between `desde` and `fin`, 0 when none does, kFaltaTexto when the
// bytes at hand do not tell.
int LectorADIF::tragaCampoNuevo(qsizetype desde, qsizetype fin)
{
    const char *b = buf_.constData();
    const qsizetype n = buf_.size();
    Frontera &f = campoNuevo_;
    if (f.pos < desde)
        f.pos = desde;
    for (; f.pos < fin; ++f.pos) {
        if (b[f.pos] != '<')
            continue;
        const int e = esEspecificador(b, n, f.pos, ultimo_);
        if (e == kFaltaTexto)
            return kFaltaTexto;
        if (e != 1)
            continue;
        const qsizetype dosPuntos = buf_.indexOf(':', f.pos);
        const QString nombre = QString::fromLatin1(b + f.pos + 1, dosPuntos - f.pos - 1).toUpper();
        // The position is looked at again on the next call: by then the
        // record may have had that field.
        if (!nombresRegistro_.contains(nombre))
            return 1;
    }
    return 0;
}

void LectorADIF::avanza()
{
    const char *b = buf_.constData();
    const qsizetype n = buf_.size();
    qsizetype i = pos_;
    while (i < n) {
        const qsizetype abre = buf_.indexOf('<', i);
        if (abre < 0) {
            i = n;
            break;
        }
        qsizetype cierra = -1, j = abre + 1;
        const qsizetype tope = qMin(n, abre + kLargoMaximoTag);
        for (; j < tope; ++j) {
            if (b[j] == '>') {
                cierra = j;
                break;
            }
            if (b[j] == '<')
                break;
        }
        if (j >= n && !ultimo_) {
            i = abre;  // the tag goes on in the next piece
            break;
        }
        if (cierra < 0) {
            // A "<" that closes no tag is text; a tag may start at the next "<".
            i = j;
            continue;
        }
        const QByteArrayView cuerpo(b + abre + 1, cierra - abre - 1);
        const qsizetype dosPuntos = cuerpo.indexOf(':');
        const QByteArrayView nombreVista = (dosPuntos < 0 ? cuerpo : cuerpo.first(dosPuntos)).trimmed();
        if (!esNombreDeTag(nombreVista)) {
            i = abre + 1;
            continue;
        }
        const QString leido = QString::fromLatin1(nombreVista).toUpper();
        // A record whose <EOR> was lost ends here all the same; reading goes
        // on where the next QSO begins.
        const qsizetype reanuda = finSinEOR(leido, dosPuntos >= 0, abre, cierra);
        const QString nombre = reanuda >= 0 ? QStringLiteral("EOR") : leido;
        // The end marks count as such even when a writer gave them a length ("<EOR:0>").
        if (dosPuntos < 0 || nombre == QLatin1String("EOR") || nombre == QLatin1String("EOH")) {
            if (nombre == QLatin1String("EOR")) {
                ++leidos_;
                if (guarda_)
                    a_.registros.append(actual_);
                actual_ = RegistroADIFLeido();
                conLlamada_ = false;
            } else if (nombre == QLatin1String("EOH")) {
                descartaDiferidos();
                actual_ = RegistroADIFLeido();  // what came before was the header
                conLlamada_ = false;
                // A header that comes again (two files joined) starts a part
                // in the encoding it declares.
                parte_ = declaradaEncabezado_;
                ++indiceParte_;
            }
            if (nombre == QLatin1String("EOR") || nombre == QLatin1String("EOH")) {
                declaradaEncabezado_ = Declarada::Nada;
                campos_ = 0;
                nombresCortados_.clear();
                nombresRegistro_.clear();
                campoNuevo_ = Frontera();
                textoCortado_ = Frontera();
                // A record's values count for the encoding as its kept ones
                // do: the header's are let go.
                if (nombre == QLatin1String("EOR")) {
                    probablesSinGuardar_ += probablesDelRegistro_;
                    improbablesSinGuardar_ += improbablesDelRegistro_;
                    if (probablesDelRegistro_ || improbablesDelRegistro_) {
                        if (sinGuardarPorParte_.size() <= size_t(indiceParte_))
                            sinGuardarPorParte_.resize(size_t(indiceParte_) + 1);
                        sinGuardarPorParte_[size_t(indiceParte_)].first += probablesDelRegistro_;
                        sinGuardarPorParte_[size_t(indiceParte_)].second += improbablesDelRegistro_;
                    }
                }
                probablesDelRegistro_ = improbablesDelRegistro_ = 0;
                sinGuardar_.clear();
                vistos_.clear();
                repetidos_ = Repetidos();
            }
            i = reanuda >= 0 ? reanuda : cierra + 1;
            continue;
        }
        // The length, then an optional type indicator ("<CALL:5:S>").
        const QByteArrayView resto = cuerpo.sliced(dosPuntos + 1);
        const qsizetype tipo = resto.indexOf(':');
        const qint64 largo = leeLargo(tipo < 0 ? resto : resto.first(tipo));
        const qsizetype ini = cierra + 1;
        // A record of ours that nobody changed begins with its check: read
        // by its lengths, as its part declares, up to its <EOR>.
        if (propio_ && parte_ != Declarada::Nada && vistos_.isEmpty() && largo >= 0
            && nombre == QLatin1String(kCampoControlADIF)) {
            const qsizetype eor = leeRegistroExacto(ini, largo);
            if (eor == kFaltaTexto) {
                i = abre;
                break;
            }
            if (eor >= 0) {
                i = eor;
                continue;
            }
        }
        const bool llamada = nombre == QLatin1String("CALL");
        if (llamada && guarda_ && !anotaLlamadaLegible(ini)) {
            i = abre;
            break;
        }
        if (largo < 0) {
            // No length: the record is faulty. Reading goes on right after the
            // tag, so the record's own <EOR> still ends it.
            anotaCampo(nombre, llamada);
            actual_.longitudErronea = true;
            QStringList &malos = largo == kLargoExcesivo ? actual_.largosExcesivos : actual_.largosIlegibles;
            if (!malos.contains(nombre) && malos.size() < 8)
                malos.append(nombre);
            i = ini;
            continue;
        }
        if (propio_)
            nombresRegistro_.insert(nombre);
        const qsizetype fin = finDeValor(ini, largo);
        if (fin == kFaltaTexto) {
            i = abre;
            break;
        }
        // Where reading goes on after a value whose length was wrong: right
        // after its tag, or in the program's own file where its text ends.
        const qsizetype sigue = fin < 0 && propio_ ? finDeTextoCortado(ini) : ini;
        if (sigue == kFaltaTexto) {
            i = abre;
            break;
        }
        anotaCampo(nombre, llamada);
        // Past the limit the record is faulty: its fields are only passed
        // over, up to its <EOR>.
        const bool guardaCampo = ++campos_ <= kMaximoCamposRegistroADIF;
        if (!guardaCampo) {
            actual_.longitudErronea = true;
            actual_.demasiadosCampos = true;
        }
        if (fin < 0) {
            // The next data specifier or end mark shows where the field really
            // ends: only this value is lost, the record keeps its other fields.
            if (guardaCampo && !nombresCortados_.contains(nombre)) {
                nombresCortados_.insert(nombre);
                actual_.cortados.append(nombre);
            }
            i = sigue;
            continue;
        }
        const bool programa = nombre == QLatin1String("PROGRAMID");
        const bool util = soloCampos_.isEmpty() || soloCampos_.contains(nombre);
        const bool nuevo = guarda_ && guardaCampo && util && !actual_.campos.contains(nombre);
        const QByteArrayView valor(b + ini, fin - ini);
        if (nombre == QLatin1String(kCampoCodificacionADIF)) {
            codificacionExacta_ = true;
            declaradaEncabezado_ =
                valor.trimmed().compare("UTF-8", Qt::CaseInsensitive) == 0 ? Declarada::Utf8 : Declarada::Ansi;
        }
        if (programa) {
            propio_ = valor == QByteArrayView(kProgramaADIF);
            if (propio_)
                nombresRegistro_.insert(nombre);
            programaDiferido_ = !esAscii(valor);
            if (programaDiferido_) {
                programaCrudo_ = valor.toByteArray();
            } else {
                a_.programa = QString::fromLatin1(valor);
                blanqueaControles(a_.programa);
            }
        }
        if (nuevo && repetidos_.inicio >= 0)
            repetidos_.guardados << nombre;
        if (nuevo)
            guardaValor(nombre, valor);
        else if (guarda_ && guardaCampo && !util)
            juzgaSinGuardar(nombre, valor);
        i = fin;
    }
    pos_ = i;
}

ArchivoADIFLeido LectorADIF::resultado()
{
    if (!ultimo_)
        lee(QByteArrayView(), true);
    cierraUltimoSinEOR();
    descartaDiferidos();
    decodificaDiferidos();
    a_.registroSinFin = conLlamada_;
    if (conLlamada_)
        a_.llamadaSinFin = LlamadaDeRegistroADIF(actual_);
    return std::move(a_);
}

ArchivoADIFLeido LeeBytesADIF(const QByteArray &bytes)
{
    LectorADIF l;
    l.lee(bytes, true);
    return l.resultado();
}

QString BandaDeMHzADIF(const QString &mhz)
{
    struct Rango {
        double desde, hasta;
        const char *banda;
    };
    static const Rango tabla[] = {{1, 2, "160m"},   {3, 4, "80m"},   {5, 6, "60m"},   {7, 8, "40m"},   {10, 11, "30m"},
                                  {14, 15, "20m"},  {18, 19, "17m"}, {21, 22, "15m"}, {24, 25, "12m"}, {28, 30, "10m"},
                                  {50, 55, "6m"},   {144, 148, "2m"}, {430, 440, "70cm"}};
    const double v = numeroInicial(mhz);
    for (const Rango &r : tabla)
        if (v >= r.desde && v <= r.hasta)
            return QString::fromLatin1(r.banda);
    return QString();
}

QString FrecuenciaDeBandaADIF(const QString &banda)
{
    static const QHash<QString, QString> tabla = {
        {QStringLiteral("160"), QStringLiteral("1.820")},  {QStringLiteral("80"), QStringLiteral("3.600")},
        {QStringLiteral("60"), QStringLiteral("5.100")},   {QStringLiteral("40"), QStringLiteral("7.100")},
        {QStringLiteral("30"), QStringLiteral("10.100")},  {QStringLiteral("20"), QStringLiteral("14.100")},
        {QStringLiteral("17"), QStringLiteral("18.100")},  {QStringLiteral("15"), QStringLiteral("21.100")},
        {QStringLiteral("12"), QStringLiteral("24.900")},  {QStringLiteral("10"), QStringLiteral("28.500")},
        {QStringLiteral("6"), QStringLiteral("52.000")},   {QStringLiteral("2"), QStringLiteral("145.000")},
        {QStringLiteral("70"), QStringLiteral("435.100")}};
    const double v = numeroInicial(banda);
    if (v != qint64(v))
        return QString();  // "1.25m" has no row
    return tabla.value(QString::number(qint64(v)));
}

QString BandaADIFNormalizada(const QString &banda)
{
    // ADIF's band names; the program writes them in small letters.
    static const QSet<QString> bandas = {
        QStringLiteral("2190m"), QStringLiteral("630m"),  QStringLiteral("560m"),  QStringLiteral("160m"),
        QStringLiteral("80m"),   QStringLiteral("60m"),   QStringLiteral("40m"),   QStringLiteral("30m"),
        QStringLiteral("20m"),   QStringLiteral("17m"),   QStringLiteral("15m"),   QStringLiteral("12m"),
        QStringLiteral("10m"),   QStringLiteral("8m"),    QStringLiteral("6m"),    QStringLiteral("5m"),
        QStringLiteral("4m"),    QStringLiteral("2m"),    QStringLiteral("1.25m"), QStringLiteral("70cm"),
        QStringLiteral("33cm"),  QStringLiteral("23cm"),  QStringLiteral("13cm"),  QStringLiteral("9cm"),
        QStringLiteral("6cm"),   QStringLiteral("3cm"),   QStringLiteral("1.25cm"), QStringLiteral("6mm"),
        QStringLiteral("4mm"),   QStringLiteral("2.5mm"), QStringLiteral("2mm"),   QStringLiteral("1mm"),
        QStringLiteral("submm")};
    const QString minusculas = banda.toLower();
    return bandas.contains(minusculas) ? minusculas : banda;
}

QString PrimerosCaracteresADIF(const QString &s, int n)
{
    if (s.size() <= n)
        return s;
    // n characters, a pair of surrogates counting as one ...
    qsizetype u = 0;
    for (int k = 0; k < n && u < s.size(); ++k)
        u += s.at(u).isHighSurrogate() && u + 1 < s.size() && s.at(u + 1).isLowSurrogate() ? 2 : 1;
    // ... and never the first half of what the eye reads as one.
    return s.left(FinDeCaracterEntero(s, u));
}

QString ReporteDefectoADIF(const QString &modo)
{
    static const QStringList voz = {QStringLiteral("DVoice"), QStringLiteral("DATA"), QStringLiteral("FM"),
                                    QStringLiteral("SSB"),    QStringLiteral("LSB"),  QStringLiteral("USB")};
    return voz.contains(modo) ? QStringLiteral("59") : QStringLiteral("599");
}

QSOImportado ConvierteRegistroADIF(const RegistroADIFLeido &r, bool desdeRnT, const QString &senalForzada, bool propio)
{
    static const QStringList vozDigital = {QStringLiteral("DIGITALVOICE"), QStringLiteral("C4FM"),
                                           QStringLiteral("DMR"),          QStringLiteral("VOI"),
                                           QStringLiteral("DSTAR"),        QStringLiteral("FREEDV")};
    QSOImportado q;
    q.Estacion = r.valor(QStringLiteral("CALL"));
    q.MyCall = r.valor(QStringLiteral("STATION_CALLSIGN"));
    const QString fecha = r.valor(QStringLiteral("QSO_DATE"));
    q.Fecha = mid(fecha, 6, 2) + QLatin1Char('/') + mid(fecha, 4, 2) + QLatin1Char('/') + fecha.left(4);
    const QString hora = r.valor(QStringLiteral("TIME_ON"));
    q.Hora = hora.left(2) + QLatin1Char(':') + mid(hora, 2, 2);
    // A value that held a control character is no frequency, band, mode or
    // report ("14.0 74", "20m "): it is dropped, the QSO is converted as if
    // the file lacked it, and the window lists it.
    auto sinControles = [&r, &q](const QString &tag) {
        if (!r.conControles.contains(tag))
            return r.valor(tag);
        q.descartados << tag;
        return QString();
    };
    q.Banda = BandaADIFNormalizada(sinControles(QStringLiteral("BAND")));
    q.Frecuencia = sinControles(QStringLiteral("FREQ"));
    q.Modo = sinControles(QStringLiteral("MODE"));
    if (vozDigital.contains(q.Modo))
        q.Modo = QStringLiteral("DVoice");
    else if (desdeRnT && q.Modo.compare(QLatin1String("SAT"), Qt::CaseInsensitive) == 0)
        q.Modo = QStringLiteral("FM");
    q.RSE = sinControles(QStringLiteral("RST_SENT"));
    q.RSR = sinControles(QStringLiteral("RST_RCVD"));
    q.Operador = r.valor(QStringLiteral("OPERATOR"));
    q.Obs = r.valor(QStringLiteral("COMMENT"));
    const QHash<QString, int> &largos = LargosQueGuardaLaImportacionADIF();
    q.SuGrid = PrimerosCaracteresADIF(r.valor(QStringLiteral("GRIDSQUARE")), largos.value(QStringLiteral("GRIDSQUARE"))).trimmed();
    q.MiGrid = PrimerosCaracteresADIF(r.valor(QStringLiteral("MY_GRIDSQUARE")), largos.value(QStringLiteral("MY_GRIDSQUARE"))).trimmed();
    q.NombreSat = r.valor(QStringLiteral("SAT_NAME"));
    q.PropMode = r.valor(QStringLiteral("PROP_MODE"));
    if (desdeRnT) {
        q.RnT = r.valor(QStringLiteral("QSL_RCVD"));
        if (q.RnT == QLatin1String("Y"))
            q.RnT = QStringLiteral("2");
        else if (q.RnT == QLatin1String("N"))
            q.RnT = QStringLiteral("1");
    }
    // The program's own backup keeps each QSO's log and upload state.
    const QString campoRnT = QLatin1String(kCampoRnTADIF);
    if (propio) {
        const QString log = r.valor(QStringLiteral("LOG_NAME"));
        if (!log.trimmed().isEmpty())
            q.NombreLog = log;
        if (r.tiene(campoRnT)) {
            q.RnT = r.valor(campoRnT);
            q.rntExacto = true;
        }
    }
    q.SOTA = r.valor(QStringLiteral("SOTA_REF"));
    q.MYSOTA = r.valor(QStringLiteral("MY_SOTA_REF"));
    q.IOTA = r.valor(QStringLiteral("IOTA_REF"));
    q.POTA = r.valor(QStringLiteral("SIG_INFO"));

    if (q.Banda.isEmpty() && q.Frecuencia.isEmpty()) {
        q.sinBandaNiFrecuencia = true;
    } else if (q.Frecuencia.isEmpty()) {
        q.Frecuencia = FrecuenciaDeBandaADIF(q.Banda);
        q.rellenados |= RellenoFrecuencia;
    } else if (q.Banda.isEmpty()) {
        q.Banda = BandaDeMHzADIF(q.Frecuencia);
        q.rellenados |= RellenoBanda;
    }

    if (q.Modo.compare(QLatin1String("SAT"), Qt::CaseInsensitive) == 0) {
        q.Modo = QStringLiteral("FM");
        if (q.PropMode.compare(QLatin1String("SAT"), Qt::CaseInsensitive) == 0 && q.NombreSat.isEmpty()) {
            q.NombreSat = QStringLiteral("Via Satelite");
            q.rellenados |= RellenoNombreSat;
        }
    }
    const QString reporte = ReporteDefectoADIF(q.Modo);
    if (q.RSE.isEmpty()) {
        q.RSE = reporte;
        q.rellenados |= RellenoRSE;
    }
    if (q.RSR.isEmpty()) {
        q.RSR = reporte;
        q.rellenados |= RellenoRSR;
    }
    q.cortados = r.cortados;
    // The stored fields: those the import reads but the call, which a control
    // character makes an error.
    const QSet<QString> &guardados = CamposQueLeeLaImportacionADIF();
    auto guardado = [&](const QString &c) {
        return guardados.contains(c) && (desdeRnT || c != QLatin1String("QSL_RCVD"))
               && (propio || (c != QLatin1String("LOG_NAME") && c != campoRnT))
               && (senalForzada.isEmpty() || c != QLatin1String("STATION_CALLSIGN"));
    };
    for (const QString &c : r.conControles)
        if (guardado(c) && c != QLatin1String("CALL") && !q.descartados.contains(c))
            q.conControles << c;
    for (const QString &c : r.enAnsi)
        if (guardado(c))
            q.enAnsi << c;
    for (const QString &c : r.enUtf8)
        if (guardado(c))
            q.enUtf8 << c;
    for (const QString &c : r.pareceAnsi)
        if (guardado(c))
            q.pareceAnsi << c;
    for (const QString &c : r.pareceUtf8)
        if (guardado(c))
            q.pareceUtf8 << c;
    q.lecturaJuzgada = r.lecturaJuzgada;
    if (!senalForzada.isEmpty())
        q.MyCall = senalForzada;

    if (r.longitudErronea || r.conControles.contains(QStringLiteral("CALL")) || q.Estacion.isEmpty() || !r.tiene(QStringLiteral("QSO_DATE")) || !r.tiene(QStringLiteral("TIME_ON"))) {
        q.error = ErrorImportacion::ADIF;
        if (r.conControles.contains(QStringLiteral("CALL")))
            q.rechazoPorControles = QStringLiteral("CALL");
        else
            q.motivoRechazo = MotivoRechazoADIF(r, q.Estacion);
        // The QSO is named in the list by its call as far as the file shows it.
        if (q.Estacion.isEmpty())
            q.Estacion = r.llamadaLegible;
        return q;
    }
    // A satellite QSO without a mode is FM; one whose mode was dropped for a
    // control character had a mode, unreadable: it is refused as any other.
    if (q.PropMode == QLatin1String("SAT") && q.Modo.isEmpty() && !q.descartados.contains(QStringLiteral("MODE"))) {
        q.Modo = QStringLiteral("FM");
        q.rellenados |= RellenoModo;
        if (q.NombreSat.isEmpty()) {
            q.NombreSat = QStringLiteral("Satélite");
            q.rellenados |= RellenoNombreSat;
        }
    }
    q.Estacion = PrimerosCaracteresADIF(q.Estacion, 20);
    q.MyCall = PrimerosCaracteresADIF(q.MyCall, 20);
    q.Banda = PrimerosCaracteresADIF(q.Banda, 9);
    q.Frecuencia = PrimerosCaracteresADIF(q.Frecuencia, 10);
    q.Modo = PrimerosCaracteresADIF(q.Modo, 7);
    q.RSE = PrimerosCaracteresADIF(q.RSE, 3);
    q.RSR = PrimerosCaracteresADIF(q.RSR, 3);
    q.Operador = PrimerosCaracteresADIF(q.Operador, largos.value(QStringLiteral("OPERATOR")));
    q.Obs = PrimerosCaracteresADIF(q.Obs, largos.value(QStringLiteral("COMMENT")));
    // A QSO_DATE is eight digits, yyyymmdd: fechaValida takes one-digit days
    // and months, so a shorter text would be read into another date
    // ("2024031" as 1 March) and stored.
    if (fecha.trimmed().size() != 8 || !fechaValida(q.Fecha)) {
        q.error = ErrorImportacion::Fecha;
        q.motivoRechazo = QStringLiteral("QSO_DATE «") + Acota(fecha, 20) + QStringLiteral("» no es una fecha");
    } else if (!horaValida(q.Hora)) {
        q.error = ErrorImportacion::QTR;
        q.motivoRechazo = QStringLiteral("TIME_ON «") + Acota(hora, 20) + QStringLiteral("» no es una hora");
    }
    // A row without a mode is a log's header: every list, count and search
    // would pass the QSO over. Its record is an error like a missing field.
    else if (q.Modo.isEmpty()) {
        q.error = ErrorImportacion::ADIF;
        if (q.descartados.contains(QStringLiteral("MODE")))
            q.rechazoPorControles = QStringLiteral("MODE");
        else
            q.motivoRechazo = QStringLiteral("falta MODE");
    }
    return q;
}

const QHash<QString, int> &LargosQueGuardaLaImportacionADIF()
{
    static const QHash<QString, int> largos = {{QStringLiteral("COMMENT"), 100},
                                                {QStringLiteral("OPERATOR"), 50},
                                                {QStringLiteral("GRIDSQUARE"), 6},
                                                {QStringLiteral("MY_GRIDSQUARE"), 6}};
    return largos;
}

const QSet<QString> &CamposQueLeeLaImportacionADIF()
{
    static const QSet<QString> campos = {
        QStringLiteral("CALL"),        QStringLiteral("STATION_CALLSIGN"), QStringLiteral("QSO_DATE"),
        QStringLiteral("TIME_ON"),     QStringLiteral("BAND"),             QStringLiteral("FREQ"),
        QStringLiteral("MODE"),        QStringLiteral("RST_SENT"),         QStringLiteral("RST_RCVD"),
        QStringLiteral("OPERATOR"),    QStringLiteral("COMMENT"),          QStringLiteral("GRIDSQUARE"),
        QStringLiteral("MY_GRIDSQUARE"), QStringLiteral("SAT_NAME"),       QStringLiteral("PROP_MODE"),
        QStringLiteral("QSL_RCVD"),    QStringLiteral("SOTA_REF"),         QStringLiteral("MY_SOTA_REF"),
        QStringLiteral("IOTA_REF"),    QStringLiteral("SIG_INFO"),         QStringLiteral("LOG_NAME"),
        QLatin1String(kCampoRnTADIF)};
    return campos;
}
