#include "platform/textos.h"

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

// A zero-width joiner between two pictographs is what makes them one emoji
// (a family, a profession): it stays there and nowhere else.
bool UneEmoji(char32_t antes, char32_t despues)
{
    const bool pictografoAntes = QChar::category(antes) == QChar::Symbol_Other || antes == 0xFE0F
                                 || (antes >= 0x1F3FB && antes <= 0x1F3FF);
    return pictografoAntes && QChar::category(despues) == QChar::Symbol_Other;
}
}  // namespace

QString SinControles(const QString &valor, QChar enSuLugar)
{
    QString r;
    r.reserve(valor.size());
    char32_t anterior = 0;
    for (qsizetype i = 0, n = 0; i < valor.size(); i += n) {
        const char32_t u = CodigoEn(valor, i, &n);
        qsizetype m = 0;
        const bool queda = !Invisible(u)
                           || (u == 0x200D && i + n < valor.size() && UneEmoji(anterior, CodigoEn(valor, i + n, &m)));
        if (queda)
            r += QStringView(valor).mid(i, n);
        else if (!enSuLugar.isNull())
            r += enSuLugar;
        anterior = u;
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

QString AcotaMensaje(const QString &texto, int maxLineas, qsizetype maxPorLinea)
{
    // Fast path: short texts are the rule and come back untouched.
    if (texto.size() <= maxPorLinea && !texto.contains(QLatin1Char('\n')))
        return texto;
    QStringList salida;
    qsizetype inicio = 0;
    int lineas = 0;
    qsizetype restantes = 0;
    while (inicio <= texto.size()) {
        qsizetype fin = texto.indexOf(QLatin1Char('\n'), inicio);
        if (fin < 0)
            fin = texto.size();
        if (lineas < maxLineas) {
            // Read no more of a long line than is shown.
            const qsizetype largo = fin - inicio;
            if (largo > maxPorLinea)
                salida << AcotaLinea(texto, inicio, fin, maxPorLinea);
            else
                salida << texto.mid(inicio, largo);
        } else {
            ++restantes;
        }
        ++lineas;
        if (fin >= texto.size())
            break;
        inicio = fin + 1;
    }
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
