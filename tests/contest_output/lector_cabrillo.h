/*
 * Complaints pile up in one LogCabrilloLeido instead of stopping the read. LeeCabrilloEstricto
 * walks the bytes line by line, files each header value under its tag and checks category and
 * CALLSIGN values against the tables below. It hands every QSO line to LeeQSO, which adds a parsed
 * QSO only when all its checks pass. Both share a word count fixed by the first QSO line, so later
 * QSO lines must split into the same number of tokens. After the last line the caller checks for
 * END-OF-LOG, the once-only tags and the ADDRESS limit.
 */
#pragma once
// A Cabrillo 3.0 reader as strict as a contest sponsor's robot, written from
// the standard and nothing else: every line a known tag, every category value
// from the standard's lists, and every QSO line read token by token. The
// program's own Cabrillo files must read here without a single complaint.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

// One QSO line split into fields kept exactly as the tokens were written, so the date stays
// "yyyy-MM-dd" and the time "hhmm", the forms the callers compare against.
struct QSOCabrilloLeido {
    QString frecuencia, modo, fecha, hora, propio, estacion;
    QStringList enviado, recibido;  // the exchanges, RST included when written
};

struct LogCabrilloLeido {
    QStringList quejas;                  // empty: the file reads cleanly
    QMap<QString, QStringList> valores;  // tag -> the values of its lines, in order
    // Only QSO lines that passed every check in LeeQSO, in file order.
    QList<QSOCabrilloLeido> qsos;
};

namespace lector_cabrillo {

// Tags accepted as they stand; the caller also lets through any other tag starting with "X-", so
// only this set and that prefix avoid "etiqueta desconocida".
inline const QSet<QString> &Etiquetas()
{
    static const QSet<QString> e = {
        "START-OF-LOG", "END-OF-LOG", "CALLSIGN", "CONTEST", "CATEGORY-ASSISTED", "CATEGORY-BAND",
        "CATEGORY-MODE", "CATEGORY-OPERATOR", "CATEGORY-POWER", "CATEGORY-STATION", "CATEGORY-TIME",
        "CATEGORY-TRANSMITTER", "CATEGORY-OVERLAY", "CERTIFICATE", "CLAIMED-SCORE", "CLUB", "CREATED-BY",
        "EMAIL", "GRID-LOCATOR", "LOCATION", "NAME", "ADDRESS", "ADDRESS-CITY", "ADDRESS-STATE-PROVINCE",
        "ADDRESS-POSTALCODE", "ADDRESS-COUNTRY", "OPERATORS", "OFFTIME", "SOAPBOX", "QSO", "X-QSO", "DEBUG",
    };
    return e;
}

// Tags whose value must equal one of the listed strings exactly and case-sensitively, so "80m" or
// an empty value draws a complaint; tags outside this map take any value.
inline const QMap<QString, QSet<QString>> &Categorias()
{
    static const QMap<QString, QSet<QString>> c = {
        {"CATEGORY-ASSISTED", {"ASSISTED", "NON-ASSISTED"}},
        {"CATEGORY-BAND",
         {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "4M", "2M", "222", "432", "902", "1.2G", "2.3G",
          "3.4G", "5.7G", "10G", "24G", "47G", "75G", "122G", "134G", "241G", "LIGHT", "VHF-3-BAND", "VHF-FM-ONLY"}},
        {"CATEGORY-MODE", {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"}},
        {"CATEGORY-OPERATOR", {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}},
        {"CATEGORY-POWER", {"HIGH", "LOW", "QRP"}},
        {"CATEGORY-STATION",
         {"DISTRIBUTED", "FIXED", "MOBILE", "PORTABLE", "ROVER", "ROVER-LIMITED", "ROVER-UNLIMITED", "EXPEDITION",
          "HQ", "SCHOOL", "EXPLORER"}},
        {"CATEGORY-TIME", {"6-HOURS", "8-HOURS", "12-HOURS", "24-HOURS"}},
        {"CATEGORY-TRANSMITTER", {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"}},
        {"CATEGORY-OVERLAY", {"CLASSIC", "ROOKIE", "TB-WIRES", "YOUTH", "NOVICE-TECH", "YL", "OVER-50"}},
    };
    return c;
}

// Accepts a designator from the set or a whole number of kHz: "7000" passes, "74" fails the digit
// pattern, "1799" fits the pattern but is under 1800, and "14042.5" fails because a fraction is
// not whole kHz.
inline bool EsFrecuencia(const QString &f)
{
    static const QSet<QString> designadores = {"50",  "70",  "144", "222", "432", "902", "1.2G", "2.3G", "3.4G",
                                               "5.7G", "10G", "24G", "47G", "75G", "122G", "134G", "241G", "LIGHT"};
    if (designadores.contains(f))
        return true;
    // Whole kHz, from the 160 m band up.
    static const QRegularExpression khz(QStringLiteral("^[1-9][0-9]{3,8}$"));
    // The pattern allows 4 to 9 digits with no leading zero; the bound then drops 1000 to 1799.
    return khz.match(f).hasMatch() && f.toLongLong() >= 1800;
}

// A call is one or more letter-and-digit parts joined by "/", and at least one part must hold a
// letter, a later digit and end in a letter: "K1ABC/P" passes through "K1ABC", "IO93" and "GF05"
// end in a digit, "1234" has no letter, and "LU1AAA/" fails on its empty part.
inline bool EsIndicativo(const QString &t)
{
    static const QRegularExpression partes(QStringLiteral("^[A-Z0-9]+(/[A-Z0-9]+)*$"));
    static const QRegularExpression base(QStringLiteral("^[A-Z0-9]*[A-Z][A-Z0-9]*[0-9][A-Z0-9]*[A-Z]$"));
    if (!partes.match(t).hasMatch())
        return false;
    for (const QString &p : t.split(QLatin1Char('/')))
        if (base.match(p).hasMatch())
            return true;
    return false;
}

inline void LeeQSO(const QString &linea, int numero, int *palabrasPorLinea, LogCabrilloLeido *log)
{
    // Each complaint carries the line number and the whole line; returning the lambda's void
    // result ends the function without adding the QSO.
    auto queja = [&](const QString &q) { log->quejas << QStringLiteral("línea %1: %2: %3").arg(numero).arg(q, linea); };
    // Printable ASCII only, so a tab is refused here, before the split, which breaks tokens on
    // blanks alone.
    static const QRegularExpression ascii(QStringLiteral("^[\\x20-\\x7E]*$"));
    if (!ascii.match(linea).hasMatch())
        return queja(QStringLiteral("carácter fuera de ASCII"));
    if (linea != linea.toUpper())
        return queja(QStringLiteral("minúsculas"));
    const QStringList t = linea.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // QSO: freq mo date time call exch... call exch... [t]
    if (t.size() < 8)
        return queja(QStringLiteral("QSO incompleto"));
    // The first line to reach here fixes the count for the rest of the log even if it fails a
    // later check; a later line with a blank frequency has one token fewer and is reported as
    // uneven.
    if (*palabrasPorLinea == 0)
        *palabrasPorLinea = t.size();
    else if (t.size() != *palabrasPorLinea)
        return queja(QStringLiteral("uneven exchange"));
    // Fields are taken by position; t.at(0) is the "QSO:" tag itself.
    QSOCabrilloLeido q;
    q.frecuencia = t.at(1);
    q.modo = t.at(2);
    q.fecha = t.at(3);
    q.hora = t.at(4);
    q.propio = t.at(5);
    if (!EsFrecuencia(q.frecuencia))
        return queja(QStringLiteral("frecuencia"));
    if (!QStringList{"CW", "PH", "FM", "RY", "DG"}.contains(q.modo))
        return queja(QStringLiteral("modo"));
    static const QRegularExpression fecha(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!fecha.match(q.fecha).hasMatch() || !QDate::fromString(q.fecha, QStringLiteral("yyyy-MM-dd")).isValid())
        return queja(QStringLiteral("fecha"));
    static const QRegularExpression hora(QStringLiteral("^([01][0-9]|2[0-3])[0-5][0-9]$"));
    if (!hora.match(q.hora).hasMatch())
        return queja(QStringLiteral("hora"));
    if (!EsIndicativo(q.propio))
        return queja(QStringLiteral("indicativo propio"));
    // After the own call: the sent exchange, the worked call and the received
    // exchange, both exchanges the same length, then maybe a transmitter number.
    QStringList resto = t.mid(6);
    // Sent exchange, worked call and received exchange make an odd count, so an even count is
    // allowed only when a final "0" or "1" transmitter number explains it. Example: "599 1 LU2BB
    // 599 2" has 5 tokens, n is 2, sent is "599 1", the call LU2BB and received "599 2".
    if (resto.size() % 2 == 0) {
        if (resto.last() != QLatin1String("0") && resto.last() != QLatin1String("1"))
            return queja(QStringLiteral("uneven exchange"));
        resto.removeLast();
    }
    // With just "X 1" after the own call, the transmitter number is dropped, one token is left, n
    // is 0 and the line has no exchange.
    const int n = (resto.size() - 1) / 2;
    if (n < 1)
        return queja(QStringLiteral("sin intercambio"));
    q.enviado = resto.mid(0, n);
    q.estacion = resto.at(n);
    q.recibido = resto.mid(n + 1);
    if (!EsIndicativo(q.estacion))
        return queja(QStringLiteral("indicativo"));
    log->qsos << q;
}

} // namespace lector_cabrillo

// Reads a whole file as the robots do: bytes in, complaints and values out.
inline LogCabrilloLeido LeeCabrilloEstricto(const QByteArray &bytes)
{
    using namespace lector_cabrillo;
    LogCabrilloLeido log;
    // Only the file's end is checked here; each line's own CR is checked in the loop.
    if (!bytes.endsWith("\r\n"))
        log.quejas << QStringLiteral("la última línea no termina en CR LF");
    // Splitting on LF leaves an empty piece after a final LF; dropping it keeps that piece from
    // being taken as a line without CR LF.
    QList<QByteArray> lineas = bytes.split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    int palabras = 0;
    // Date and time of the last accepted QSO; it starts empty, and any real moment compares above
    // that.
    QString ultimoMomento;
    bool terminado = false;
    for (int i = 0; i < lineas.size(); ++i) {
        const int numero = i + 1;
        QByteArray b = lineas.at(i);
        // A line without CR is skipped whole, so none of its other checks runs, the first-line
        // check included.
        if (!b.endsWith('\r')) {
            log.quejas << QStringLiteral("línea %1: no termina en CR LF").arg(numero);
            continue;
        }
        b.chop(1);
        const QString linea = QString::fromLatin1(b);
        // Once END-OF-LOG has been seen, every later line is a complaint whatever it holds.
        if (terminado) {
            log.quejas << QStringLiteral("línea %1: después de END-OF-LOG:").arg(numero);
            continue;
        }
        const int dosPuntos = linea.indexOf(QLatin1Char(':'));
        // Zero also means no tag, so a line starting with ":" has none; an empty line has no colon
        // at all.
        if (dosPuntos <= 0) {
            log.quejas << QStringLiteral("línea %1: sin etiqueta: %2").arg(numero).arg(linea);
            continue;
        }
        const QString etiqueta = linea.left(dosPuntos);
        if (!Etiquetas().contains(etiqueta) && !etiqueta.startsWith(QLatin1String("X-"))) {
            log.quejas << QStringLiteral("línea %1: etiqueta desconocida %2").arg(numero).arg(etiqueta);
            continue;
        }
        QString valor = linea.mid(dosPuntos + 1);
        if (!valor.isEmpty() && !valor.startsWith(QLatin1Char(' '))) {
            log.quejas << QStringLiteral("línea %1: falta el blanco después de %2:").arg(numero).arg(etiqueta);
            continue;
        }
        // Drops the blank after the colon; an empty value, as in "END-OF-LOG:", stays empty.
        valor = valor.mid(1);
        // Reached only when the first line passed the CR, tag and blank checks; a first line that
        // fails those draws their complaint instead.
        if (i == 0 && linea != QLatin1String("START-OF-LOG: 3.0"))
            log.quejas << QStringLiteral("la primera línea no es START-OF-LOG: 3.0");
        if (etiqueta == QLatin1String("END-OF-LOG")) {
            terminado = true;
            continue;
        }
        // QSO lines never go into valores; they feed only qsos.
        if (etiqueta == QLatin1String("QSO")) {
            const int antes = log.qsos.size();
            lector_cabrillo::LeeQSO(linea, numero, &palabras, &log);
            if (log.qsos.size() > antes) {
                // "yyyy-MM-dd" followed by "hhmm" has a fixed width, so comparing strings orders
                // by time: "2024-01-011159" sorts before "2024-01-011200". Lines LeeQSO refused
                // leave the last moment as it was.
                const QString momento = log.qsos.last().fecha + log.qsos.last().hora;
                if (momento < ultimoMomento)
                    log.quejas << QStringLiteral("línea %1: QSO fuera de orden").arg(numero);
                ultimoMomento = momento;
            }
            continue;
        }
        log.valores[etiqueta] << valor;
        if (Categorias().contains(etiqueta) && !Categorias().value(etiqueta).contains(valor))
            log.quejas << QStringLiteral("línea %1: %2 no admite \"%3\"").arg(numero).arg(etiqueta, valor);
        if (etiqueta == QLatin1String("CALLSIGN") && !EsIndicativo(valor))
            log.quejas << QStringLiteral("línea %1: CALLSIGN no es un indicativo").arg(numero);
    }
    if (!terminado)
        log.quejas << QStringLiteral("falta END-OF-LOG:");
    // Each of these tags may appear at most once; a missing one draws no complaint here.
    for (const char *unica : {"START-OF-LOG", "CALLSIGN", "CONTEST", "CATEGORY-BAND", "CATEGORY-MODE",
                              "CATEGORY-OPERATOR", "CATEGORY-POWER", "CREATED-BY"})
        if (log.valores.value(QString::fromLatin1(unica)).size() > 1)
            log.quejas << QStringLiteral("%1 repetida").arg(QString::fromLatin1(unica));
    if (log.valores.value(QStringLiteral("ADDRESS")).size() > 6)
        log.quejas << QStringLiteral("más de 6 líneas ADDRESS");
    return log;
}
