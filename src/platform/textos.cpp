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
// seen: the direction marks, embeddings, overrides and isolates, and the line
// and paragraph separators, which break a line as a line feed does.
bool Invisible(QChar c)
{
    const char16_t u = c.unicode();
    return c.category() == QChar::Other_Control || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)
           || u == 0x200E || u == 0x200F || u == 0x061C || u == 0x2028 || u == 0x2029;
}
}  // namespace

QString SinControles(const QString &valor, QChar enSuLugar)
{
    QString r;
    r.reserve(valor.size());
    for (QChar c : valor) {
        if (!Invisible(c))
            r += c;
        else if (!enSuLugar.isNull())
            r += enSuLugar;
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
