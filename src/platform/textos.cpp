#include "platform/textos.h"

#include <algorithm>

#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {
const QChar kPuntos(0x2026);
}

qsizetype FinDeCaracterEntero(const QString &texto, qsizetype hasta)
{
    if (hasta >= texto.size())
        return texto.size();
    if (hasta <= 0)
        return 0;
    // Only a short stretch around the cut is looked at: the boundary finder
    // reads all it is given, and the text may be megabytes long.
    const qsizetype desde = qMax<qsizetype>(0, hasta - 32);
    const QString tramo = texto.mid(desde, hasta - desde + 32);
    QTextBoundaryFinder buscador(QTextBoundaryFinder::Grapheme, tramo);
    buscador.setPosition(hasta - desde);
    if (buscador.isAtBoundary())
        return hasta;
    const qsizetype anterior = buscador.toPreviousBoundary();
    if (anterior > 0)
        return desde + anterior;
    // No boundary within the stretch (a run of marks); at least never split a pair.
    qsizetype corte = hasta;
    if (texto.at(corte).isLowSurrogate() && texto.at(corte - 1).isHighSurrogate())
        --corte;
    return corte;
}

QString Acota(const QString &texto, qsizetype maximo)
{
    if (texto.size() <= maximo)
        return texto;
    if (maximo <= 1)
        return QString(kPuntos);
    return texto.left(FinDeCaracterEntero(texto, maximo - 1)) + kPuntos;
}

namespace {
// Characters that change how the text around them is shown without being
// seen: the direction marks, embeddings, overrides and isolates, the line
// and paragraph separators, which break a line as a line feed does, every
// format character (zero-width space and joiners, word joiner, byte order
// mark, soft hyphen, tags) and the Hangul fillers, which show as nothing.
bool Invisible(char32_t u)
{
    const auto categoria = QChar::category(u);
    return categoria == QChar::Other_Control || categoria == QChar::Other_Format || u == 0x2028 || u == 0x2029
           || u == 0x115F || u == 0x1160 || u == 0x3164 || u == 0xFFA0;
}

// The code point at `i` and how many UTF-16 units it takes (a lone
// surrogate is taken as itself).
char32_t CodigoEn(const QString &t, qsizetype i, qsizetype *unidades)
{
    const QChar c = t.at(i);
    if (c.isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate()) {
        *unidades = 2;
        return QChar::surrogateToUcs4(c, t.at(i + 1));
    }
    *unidades = 1;
    return c.unicode();
}

// Whether `u`, followed by a zero-width joiner and a known pictograph
// (after `antes`), makes one character on screen with them.
bool UnidoAUnPictografo(const QString &antes, char32_t u)
{
    QString t = antes + QString::fromUcs4(&u, 1);
    t += QChar(0x200D);
    t += QStringLiteral("\U0001F642");
    QTextBoundaryFinder buscador(QTextBoundaryFinder::Grapheme, t);
    buscador.setPosition(t.size() - 2);
    return !buscador.isAtBoundary();
}

// Whether `u` is a pictograph as the emoji rules mean it
// (Extended_Pictographic), whatever its category: an arrow (U+2194), a
// letter (U+2139) or a dash (U+3030) is one, the degree sign is not. Qt
// keeps that property only within its rule for what one character on
// screen is (Unicode's GB11: a pictograph, marks, a joiner, a pictograph), so
// the rule answers: a joiner between `u` and a known pictograph makes one of
// them only when `u` is one.
bool Pictografo(char32_t u)
{
    return u >= 0xA9 && UnidoAUnPictografo(QString(), u);  // the first pictograph is the copyright sign
}

// Whether `u` extends the character before it within that rule (a variation
// selector, a skin tone, a combining mark), so that a pictograph before it
// still joins.
bool Extiende(char32_t u)
{
    // The first such mark is U+0300; a joiner is no mark.
    return u >= 0x300 && u != 0x200D && UnidoAUnPictografo(QStringLiteral("\U0001F642"), u);
}

// The answers of Pictografo and Extiende for the code points one text
// holds: a text of megabytes of emoji sequences asks about a few of them
// over and over.
class Pictografos {
public:
    bool pictografo(char32_t u) { return pregunta(u, pictografos_, Pictografo); }
    bool extiende(char32_t u) { return pregunta(u, extensiones_, Extiende); }

private:
    static bool pregunta(char32_t u, QHash<char32_t, bool> &sabidos, bool (*regla)(char32_t))
    {
        if (u < 0xA9)  // neither, and most of any text
            return false;
        auto it = sabidos.constFind(u);
        if (it == sabidos.constEnd())
            it = sabidos.insert(u, regla(u));
        return it.value();
    }
    QHash<char32_t, bool> pictografos_, extensiones_;
};

bool EsMarca(char32_t u)
{
    const auto c = QChar::category(u);
    return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining || c == QChar::Mark_Enclosing;
}

// The script of `u` when it is a letter of a script whose words need the
// zero-width non-joiner and joiner (Arabic and Persian, Syriac, N'Ko,
// Mongolian, Devanagari and the other Indic scripts): there they choose how
// two letters join, as written. QChar::Script_Unknown otherwise.
QChar::Script EscrituraQueUne(char32_t u)
{
    // A mark of its own script counts: a virama or a vowel sign may follow
    // the joiner (Bengali writes ra, joiner, virama, ya).
    if (!QChar::isLetter(u) && !EsMarca(u))
        return QChar::Script_Unknown;
    switch (const QChar::Script e = QChar::script(u)) {
    case QChar::Script_Arabic:
    case QChar::Script_Syriac:
    case QChar::Script_Nko:
    case QChar::Script_Mongolian:
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
        return e;
    default:
        return QChar::Script_Unknown;
    }
}

// The code point that ends at `fin` in `t` and where it begins.
char32_t CodigoAntes(const QString &t, qsizetype fin, qsizetype *inicio)
{
    const QChar c = t.at(fin - 1);
    if (c.isLowSurrogate() && fin >= 2 && t.at(fin - 2).isHighSurrogate()) {
        *inicio = fin - 2;
        return QChar::surrogateToUcs4(t.at(fin - 2), c);
    }
    *inicio = fin - 1;
    return c.unicode();
}
}  // namespace

QString SinFormato(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0, n = 0; i < texto.size(); i += n)
        if (QChar::category(CodigoEn(texto, i, &n)) != QChar::Other_Format)
            r += QStringView(texto).mid(i, n);
    return r;
}

QString NombreDeCaracter(QStringView car)
{
    qsizetype n = 0;
    const QString texto = car.toString();
    const char32_t u = texto.isEmpty() ? 0 : CodigoEn(texto, 0, &n);
    const QString codigo =
        QStringLiteral("(U+%1)").arg(QString::number(uint(u), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    const auto categoria = QChar::category(u);
    if (categoria == QChar::Other_Control)
        return QStringLiteral("carácter de control ") + codigo;
    // Alone, a combining mark falls on the quote before it.
    if (categoria == QChar::Mark_NonSpacing || categoria == QChar::Mark_Enclosing)
        return QStringLiteral("signo combinante ") + codigo;
    if (Invisible(u) || !QChar::isPrint(u) || u == 0x2800)
        return QStringLiteral("carácter invisible ") + codigo;
    return QStringLiteral("carácter \"%1\"").arg(texto);
}

QString SinControles(const QString &valor, QChar enSuLugar)
{
    QString r;
    r.reserve(valor.size());
    // A joiner is judged on what is kept: it stays when the kept text ends
    // in a pictograph (and its marks) and the next character kept is one.
    // Whether the kept text ends so is known up to `juzgado` units of it,
    // so that a run of joiners or marks is never walked twice.
    qsizetype juzgado = 0;
    bool terminaEnPictografo = false;
    qsizetype proximo = -1;  // the next character kept after a dropped one, once looked for
    Pictografos reglas;
    // The script of the letter the kept text ends in (its marks after it, a
    // virama or a vowel sign, still end in it), when a joiner may follow it.
    QChar::Script ultimaLetra = QChar::Script_Unknown;
    // Whether the kept text ends in a virama of Malayalam or Bengali: a
    // joiner after it at a word's end is the older spelling of a chillu
    // (അവന്\u200D) or of khanda ta (ত্\u200D), and shows as that letter.
    bool trasVirama = false;
    for (qsizetype i = 0, n = 0; i < valor.size(); i += n) {
        const char32_t u = CodigoEn(valor, i, &n);
        bool queda = !Invisible(u);
        if (u == 0x200D && trasVirama) {
            queda = true;
        } else if ((u == 0x200C || u == 0x200D) && i + n < valor.size()) {
            // With a mark in place of each dropped character, the next one
            // kept is the one that follows.
            if (!enSuLugar.isNull()) {
                proximo = i + n;
            } else if (proximo <= i) {
                proximo = i + n;
                qsizetype m = 0;
                while (proximo < valor.size() && Invisible(CodigoEn(valor, proximo, &m)))
                    proximo += m;
            }
            qsizetype m = 0;
            const char32_t despues = proximo < valor.size() ? CodigoEn(valor, proximo, &m) : 0;
            // Between two letters of one script that needs it, either joiner
            // stays: it decides how they join.
            if (proximo < valor.size() && ultimaLetra != QChar::Script_Unknown && !Invisible(despues)
                && EscrituraQueUne(despues) == ultimaLetra) {
                queda = true;
            } else if (u == 0x200D && proximo < valor.size() && !Invisible(despues) && reglas.pictografo(despues)) {
                qsizetype fin = r.size();
                bool juicio = terminaEnPictografo;
                while (fin > juzgado) {
                    qsizetype inicio = 0;
                    const char32_t c = CodigoAntes(r, fin, &inicio);
                    if (reglas.pictografo(c)) {
                        juicio = true;
                        break;
                    }
                    if (!reglas.extiende(c)) {
                        juicio = false;
                        break;
                    }
                    fin = inicio;
                }
                juzgado = r.size();
                terminaEnPictografo = juicio;
                queda = juicio;
            }
        }
        if (queda) {
            r += QStringView(valor).mid(i, n);
            if (!EsMarca(u))
                ultimaLetra = EscrituraQueUne(u);
            trasVirama = u == 0x0D4D || u == 0x09CD;
        } else if (!enSuLugar.isNull()) {
            r += enSuLugar;
            ultimaLetra = QChar::Script_Unknown;
            trasVirama = false;
        }
    }
    return r;
}

namespace {
// The line texto[inicio, fin) in at most `maximo` units: its beginning and its
// end, with "…" for the middle. A message's line names what failed first and
// the cause last; what grows is the path or the value quoted between them.
QString AcotaLinea(const QString &texto, qsizetype inicio, qsizetype fin, qsizetype maximo)
{
    const qsizetype cola = maximo / 3;
    const QString cabeza = Acota(texto.mid(inicio, maximo - cola + 1), maximo - cola);
    // The end begins at a whole character: the first boundary at or after
    // where `cola` units from the end would begin.
    const qsizetype desde = fin - cola;
    const qsizetype antes = qMin<qsizetype>(32, desde - inicio);
    QTextBoundaryFinder buscador(QTextBoundaryFinder::Grapheme, texto.mid(desde - antes, cola + antes));
    buscador.setPosition(antes);
    qsizetype comienzo = buscador.isAtBoundary() ? antes : buscador.toNextBoundary();
    if (comienzo < 0)
        comienzo = antes + cola;
    return cabeza + texto.mid(desde - antes + comienzo, fin - (desde - antes + comienzo));
}
} // namespace

QString AcotaMensaje(const QString &texto, int maxLineas, int maxRenglones, qsizetype porRenglon)
{
    // Fast path: short texts are the rule and come back untouched.
    if (texto.size() <= porRenglon && !texto.contains(QLatin1Char('\n')))
        return texto;
    // The lines shown, as [inicio, fin) of the text; only their ends are
    // looked for, however long they are.
    QList<QPair<qsizetype, qsizetype>> lineas;
    qsizetype restantes = 0;
    for (qsizetype inicio = 0;;) {
        qsizetype fin = texto.indexOf(QLatin1Char('\n'), inicio);
        if (fin < 0)
            fin = texto.size();
        if (lineas.size() < maxLineas)
            lineas.append({inicio, fin});
        else
            ++restantes;
        if (fin >= texto.size())
            break;
        inicio = fin + 1;
    }
    auto renglones = [porRenglon](qsizetype largo) { return qMax<qsizetype>(1, (largo + porRenglon - 1) / porRenglon); };
    // A line is cut only when the whole would not fit: a path or a command
    // cut is one the operator cannot use. The shortest lines take their rows
    // first; each longer one takes at most an even share of what is left, so
    // that what gives way is the one outsized value, not the advice.
    QList<qsizetype> orden(lineas.size());
    for (qsizetype i = 0; i < orden.size(); ++i)
        orden[i] = i;
    auto largo = [&lineas](qsizetype i) { return lineas.at(i).second - lineas.at(i).first; };
    std::stable_sort(orden.begin(), orden.end(), [&](qsizetype a, qsizetype b) { return largo(a) < largo(b); });
    QList<qsizetype> tope(lineas.size(), -1);  // -1: whole
    qsizetype libres = maxRenglones - (restantes > 0 ? 1 : 0);
    qsizetype quedan = orden.size();
    for (const qsizetype i : std::as_const(orden)) {
        const qsizetype parte = qMax<qsizetype>(1, libres / quedan--);
        const qsizetype usa = renglones(largo(i));
        if (usa > parte)
            tope[i] = parte * porRenglon;
        libres -= qMin(usa, parte);
    }
    QStringList salida;
    for (qsizetype i = 0; i < lineas.size(); ++i)
        salida << (tope.at(i) < 0 ? texto.mid(lineas.at(i).first, largo(i))
                                  : AcotaLinea(texto, lineas.at(i).first, lineas.at(i).second, tope.at(i)));
    if (restantes > 0)
        salida << QStringLiteral("%1 (%2 líneas más)").arg(kPuntos).arg(restantes);
    return salida.join(QLatin1Char('\n'));
}

QString AcotaRuta(const QString &ruta, qsizetype maximo)
{
    if (ruta.size() <= maximo)
        return SinControles(ruta, QLatin1Char('?'));
    return QChar(0x2026) + SinControles(ruta.mid(FinDeCaracterEntero(ruta, ruta.size() - (maximo - 1))), QLatin1Char('?'));
}

QString ComillasDeShell(const QString &texto)
{
    bool controles = false;
    for (QChar c : texto)
        controles = controles || c.unicode() < 0x20 || c.unicode() == 0x7f;
    if (!controles) {
        QString r = texto;
        r.replace(QLatin1Char('\''), QLatin1String("'\\''"));
        return QLatin1Char('\'') + r + QLatin1Char('\'');
    }
    QString r = QStringLiteral("$'");
    for (QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            r += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r + QLatin1Char('\'');
}
