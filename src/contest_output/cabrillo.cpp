#include "contest_output/cabrillo.h"

#include "platform/textos.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

namespace {
const QString kFin = QStringLiteral("\r\n");

const QHash<QString, QString> &TablaFrecuencias()
{
    static const QHash<QString, QString> tabla = {
        {QStringLiteral("160m"), QStringLiteral("1820")}, {QStringLiteral("80m"), QStringLiteral("3500")},
        {QStringLiteral("40m"), QStringLiteral("7000")},  {QStringLiteral("20m"), QStringLiteral("14000")},
        {QStringLiteral("15m"), QStringLiteral("21000")}, {QStringLiteral("10m"), QStringLiteral("28000")},
        {QStringLiteral("6m"), QStringLiteral("52000")},  {QStringLiteral("2m"), QStringLiteral("144000")},
    };
    return tabla;
}

// Cabrillo's band designators for the bands the table places.
struct Designador {
    const char *designador, *banda;
};
const Designador kDesignadores[] = {
    {"50", "6m"}, {"144", "2m"}, {"222", "1.25m"}, {"432", "70cm"}, {"902", "33cm"}, {"1.2G", "23cm"},
};

// The band table in whole kHz, edges included. Below 30 MHz the ranges are
// the patterns contest logs have always been read by ("7###" is 40 m).
struct Tramo {
    qint64 desde, hasta;
    const char *banda;
};
const Tramo kTramos[] = {
    {1000, 1999, "160m"},      {3000, 3999, "80m"},       {7000, 7999, "40m"},      {14000, 14999, "20m"},
    {21000, 21999, "15m"},     {28000, 29999, "10m"},     {50000, 53999, "6m"},     {144000, 147999, "2m"},
    {220000, 224999, "1.25m"}, {430000, 443999, "70cm"},  {902000, 927999, "33cm"}, {1240000, 1299999, "23cm"},
};

// The whole kHz of a frequency field in kHz ("14042.5" -> 14042); -1 when it is none.
qint64 KHzEnteros(const QString &frecuencia)
{
    static const QRegularExpression khz(QStringLiteral("^([0-9]{1,9})(\\.[0-9]+)?$"));
    const QRegularExpressionMatch m = khz.match(frecuencia.trimmed());
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}
}

QString FrecuenciaCabrillo(const QString &Banda) { return TablaFrecuencias().value(Banda, Banda); }

QString FrecuenciaCabrilloDeFila(const QString &Banda, const QString &Frecuencia)
{
    const auto fija = TablaFrecuencias().constFind(Banda);
    if (fija != TablaFrecuencias().constEnd())
        return fija.value();
    const qint64 khz = KHzEnteros(Frecuencia);
    if (khz > 0)
        return QString::number(khz);
    for (const Designador &d : kDesignadores)
        if (Banda == QLatin1String(d.banda))
            return QString::fromLatin1(d.designador);
    // The general log's other bands, at their lower edges as the table above
    // gives 7000 for 40 m.
    static const QHash<QString, QString> otras = {
        {QStringLiteral("60m"), QStringLiteral("5351")},  {QStringLiteral("30m"), QStringLiteral("10100")},
        {QStringLiteral("17m"), QStringLiteral("18068")}, {QStringLiteral("12m"), QStringLiteral("24890")},
    };
    return otras.value(Banda, Banda);
}

QString LineaQSOCabrillo(const FilaCabrillo &f)
{
    const bool fonia = f.Modo == QLatin1String("SSB") || f.Modo == QLatin1String("FM");
    const QString modo = fonia ? QStringLiteral("PH") : f.Modo;
    const QString rst = fonia ? QStringLiteral("59") : QStringLiteral("599");
    const QString fecha = f.Fecha.left(4) + QLatin1Char('-') + f.Fecha.mid(4, 2) + QLatin1Char('-') + f.Fecha.right(2);
    const QChar b(QLatin1Char(' '));
    return QStringLiteral("QSO: ") + FrecuenciaCabrilloDeFila(f.Banda, f.Frecuencia).rightJustified(5, b) + b + modo + b + fecha + b +
           f.Hora + b + f.MyCall.leftJustified(13, b) + b + rst.rightJustified(3, b) + b + f.RSE.leftJustified(6, b) +
           b + f.Estacion.leftJustified(13, b) + b + rst.rightJustified(3, b) + b + f.RSR.leftJustified(6, b);
}

QString CategoriaBandaCabrillo(const QString &banda)
{
    static const QRegularExpression metros(QStringLiteral("^[0-9]+m$"));
    return metros.match(banda).hasMatch() ? banda.toUpper() : banda;
}

QStringList EncabezadoCabrillo(const DatosEncabezado &d, const QString &version)
{
    return {
        QStringLiteral("START-OF-LOG: 3.0"),
        QStringLiteral("CALLSIGN: ") + d.Indicativo,
        QStringLiteral("CONTEST: ") + d.Concurso,
        QStringLiteral("CATEGORY-OPERATOR: ") + d.Operador,
        QStringLiteral("CATEGORY-POWER: ") + d.Potencia,
        QStringLiteral("CATEGORY-BAND: ") + CategoriaBandaCabrillo(d.Bandas),
        QStringLiteral("CATEGORY-MODE: ") + d.Modo,
        QStringLiteral("CATEGORY-OVERLAY: ") + d.Overlay,
        QStringLiteral("OPERATORS: ") + d.Operadores,
        QStringLiteral("NAME: ") + d.Nombre,
        QStringLiteral("ADDRESS: ") + d.Domicilio1,
        QStringLiteral("ADDRESS: ") + d.Domicilio2,
        QStringLiteral("ADDRESS: ") + d.Domicilio3,
        QStringLiteral("EMAIL: ") + d.Correo,
        QStringLiteral("CREATED-BY: QX VANTELO ") + version,
    };
}

QString TextoCabrillo(const DatosEncabezado &d, const QString &version, const QStringList &lineasQSO)
{
    QString t;
    for (const QString &l : EncabezadoCabrillo(d, version))
        t += l + kFin;
    for (const QString &l : lineasQSO)
        t += l + kFin;
    t += QStringLiteral("END-OF-LOG:") + kFin;
    return t;
}

QStringList LineasDeTexto(const QString &texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lineas = t.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

namespace {
QStringList Palabras(const QString &linea)
{
    // The words a QSO line is read by are upper-cased; any further ones are
    // only counted and quoted, and stay as written, so that a line padded
    // with a megabyte costs no more than a scan.
    constexpr int kLeidas = 12;
    QStringList p;
    for (qsizetype i = 0, n = linea.size(); i < n;) {
        while (i < n && (linea.at(i) == QLatin1Char(' ') || linea.at(i) == QLatin1Char('\t')))
            ++i;
        const qsizetype desde = i;
        while (i < n && linea.at(i) != QLatin1Char(' ') && linea.at(i) != QLatin1Char('\t'))
            ++i;
        if (i > desde) {
            const QStringView palabra = QStringView(linea).sliced(desde, i - desde);
            p << (p.size() < kLeidas ? palabra.toString().toUpper() : palabra.toString());
        }
    }
    // "QSO:14074 DG ...": the tag and the frequency are two words.
    if (!p.isEmpty() && p.first().size() > 4 && p.first().startsWith(QLatin1String("QSO:"))) {
        const QString resto = p.first().mid(4);
        p.first() = QStringLiteral("QSO:");
        p.insert(1, resto);
    }
    return p;
}

bool Coincide(const QRegularExpression &re, const QString &t) { return re.match(t).hasMatch(); }

bool EsReporte(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,3}|R?[+-][0-9]{1,2})$"));
    return Coincide(re, t);
}

// A report, a serial or zone number, or a 4-character locator.
bool EsIntercambioFT(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,4}|R?[+-][0-9]{1,2}|[A-R]{2}[0-9]{2})$"));
    return Coincide(re, t);
}

bool EsTransmisor(const QString &t) { return t == QLatin1String("0") || t == QLatin1String("1"); }

// What contests exchange besides calls: what the FT reader takes, a report,
// a locator of four, six or eight characters, or an IOTA reference ("EU-005").
bool EsIntercambioCualquiera(const QString &t)
{
    static const QRegularExpression re(
        QStringLiteral("^([A-R]{2}[0-9]{2}([A-X]{2}([0-9]{2})?)?|(AF|AN|AS|EU|NA|OC|SA)-[0-9]{3})$"));
    return EsIntercambioFT(t) || EsReporte(t) || Coincide(re, t);
}

// A word as the message shows it: control characters would make the line
// look right in the box while it is not.
QString Visible(const QString &t) { return SinControles(t, QLatin1Char('?')); }
}

bool PareceIndicativo(const QString &texto)
{
    // Every part between strokes is letters and digits; one of them carries a
    // prefix with a letter, a digit and a suffix ending in a letter.
    static const QRegularExpression partes(QStringLiteral("^[A-Z0-9]+(/[A-Z0-9]+)*$"));
    static const QRegularExpression base(QStringLiteral("^[A-Z0-9]*[A-Z][A-Z0-9]*[0-9][A-Z0-9]*[A-Z]$"));
    if (!Coincide(partes, texto))
        return false;
    for (const QString &p : texto.split(QLatin1Char('/')))
        if (p.size() >= 3 && Coincide(base, p))
            return true;
    return false;
}

TipoLineaCabrillo TipoDeLineaCabrillo(const QString &linea)
{
    if (!linea.contains(QLatin1String("QSO:"), Qt::CaseInsensitive))
        return TipoLineaCabrillo::Otra;
    // Only the first word counts: a line of a megabyte is not split for it.
    qsizetype desde = 0;
    while (desde < linea.size() && (linea.at(desde) == QLatin1Char(' ') || linea.at(desde) == QLatin1Char('\t')))
        ++desde;
    qsizetype hasta = desde;
    while (hasta < linea.size() && linea.at(hasta) != QLatin1Char(' ') && linea.at(hasta) != QLatin1Char('\t'))
        ++hasta;
    const QString primera = Palabras(linea.mid(desde, hasta - desde)).value(0);
    if (primera == QLatin1String("QSO:"))
        return TipoLineaCabrillo::QSO;
    if (primera.startsWith(QLatin1String("X-QSO:")))
        return TipoLineaCabrillo::XQSO;
    // Any other tag ("SOAPBOX:") may well talk about a QSO.
    static const QRegularExpression etiqueta(QStringLiteral("^[A-Z][A-Z0-9-]*:"));
    return Coincide(etiqueta, primera) ? TipoLineaCabrillo::Otra : TipoLineaCabrillo::Desconocida;
}

bool EsLineaQSOCabrillo(const QString &linea) { return TipoDeLineaCabrillo(linea) == TipoLineaCabrillo::QSO; }

std::array<QString, 11> ParteLineaCabrillo(const QString &linea)
{
    std::array<QString, 11> e;
    QStringList t = Palabras(linea);
    if (!t.isEmpty())
        t.removeFirst();  // "QSO:"
    for (QString &p : t)
        p.truncate(100);
    if (t.size() < 8) {
        e[0] = QStringLiteral("*");
        return e;
    }
    for (int i = 1; i <= 5; ++i)
        e[i] = t.at(i - 1);
    if (t.size() >= 10) {
        for (int i = 6; i <= 10; ++i)
            e[i] = t.at(i - 1);
    } else {
        e[6] = QStringLiteral("599");
        e[7] = t.at(5);
        e[8] = t.at(6);
        e[9] = QStringLiteral("599");
        e[10] = t.at(7);
    }
    return e;
}

QString MotivoLineaNoFT(const QString &linea)
{
    QStringList t = Palabras(linea);
    if (!t.isEmpty())
        t.removeFirst();
    const int n = t.size();
    if (n < 8)
        return QStringLiteral("le faltan columnas");
    auto motivo = [](const char *que, const QString &valor) {
        // A reason names what is wrong; a few dozen characters of it show which.
        return QString::fromUtf8(que) + QStringLiteral(" (") + Visible(Acota(valor, 40)) + QLatin1Char(')');
    };
    const QString &frecuencia = t.at(0);
    if (BandaDeFrecuenciaCabrillo(frecuencia).isEmpty() && KHzEnteros(frecuencia) < 1000)
        return motivo("frecuencia no válida", frecuencia);
    static const QStringList modos = {QStringLiteral("CW"), QStringLiteral("PH"), QStringLiteral("FM"),
                                      QStringLiteral("DG")};
    if (!modos.contains(t.at(1)))
        return motivo("modo no admitido", t.at(1));
    static const QRegularExpression formaFecha(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!Coincide(formaFecha, t.at(2)) || !QDate::fromString(t.at(2), QStringLiteral("yyyy-MM-dd")).isValid())
        return motivo("fecha no válida", t.at(2));
    static const QRegularExpression formaHora(QStringLiteral("^([01][0-9]|2[0-3])[0-5][0-9]$"));
    if (!Coincide(formaHora, t.at(3)))
        return motivo("hora no válida", t.at(3));
    if (!PareceIndicativo(t.at(4)))
        return motivo("indicativo propio no válido", t.at(4));
    // With both reports: RST, exchange, call, RST, exchange; without: exchange,
    // call, exchange. A transmitter number may follow.
    const bool conRST = n >= 10;
    const int enviado = conRST ? 6 : 5, estacion = enviado + 1, recibido = estacion + (conRST ? 2 : 1);
    if (conRST && !EsReporte(t.at(5)))
        return motivo("reporte no válido", t.at(5));
    if (!EsIntercambioFT(t.at(enviado)))
        return motivo("intercambio enviado no válido", t.at(enviado));
    if (!PareceIndicativo(t.at(estacion))) {
        // An exchange of more words (a serial and an IOTA reference, a serial
        // and a time) or a line cut short puts an exchange where the call
        // goes: the line has no call there, and that word is no call at all.
        if (EsIntercambioCualquiera(t.at(estacion)))
            return QStringLiteral("le falta el indicativo del corresponsal, en su lugar hay ") + t.at(estacion);
        return motivo("indicativo no válido", t.at(estacion));
    }
    if (conRST && !EsReporte(t.at(8)))
        return motivo("reporte no válido", t.at(8));
    if (!EsIntercambioFT(t.at(recibido)))
        return motivo("intercambio recibido no válido", t.at(recibido));
    if (n > recibido + 2 || (n == recibido + 2 && !EsTransmisor(t.at(recibido + 1))))
        return motivo("columnas de más", t.mid(recibido + 1).join(QLatin1Char(' ')));
    return QString();
}

QString BandaDeFrecuenciaCabrillo(const QString &frecuencia)
{
    const QString f = frecuencia.trimmed().toUpper();
    for (const Designador &d : kDesignadores)
        if (f == QLatin1String(d.designador))
            return QString::fromLatin1(d.banda);
    const qint64 khz = KHzEnteros(f);
    for (const Tramo &t : kTramos)
        if (khz >= t.desde && khz <= t.hasta)
            return QString::fromLatin1(t.banda);
    return {};
}

QString KHzDeFrecuenciaCabrillo(const QString &frecuencia)
{
    const QString f = frecuencia.trimmed();
    for (const Designador &d : kDesignadores)
        if (f.compare(QLatin1String(d.designador), Qt::CaseInsensitive) == 0)
            return {};
    return KHzEnteros(f) >= 0 ? f : QString();
}

QString MHzDeKHz(const QString &kHz)
{
    const qint64 khz = KHzEnteros(kHz);
    if (khz < 0)
        return {};
    const QString t = kHz.trimmed();
    const int punto = t.indexOf(QLatin1Char('.'));
    const QString fraccion = punto < 0 ? QString() : t.mid(punto + 1);
    return QString::number(khz / 1000) + QLatin1Char('.') + QStringLiteral("%1").arg(khz % 1000, 3, 10, QLatin1Char('0')) +
           fraccion;
}

QString ModoDeCabrillo(const QString &modo, const QString &modoFonia)
{
    if (modo == QLatin1String("PH"))
        return modoFonia.isEmpty() ? QStringLiteral("SSB") : modoFonia;
    return modo;
}
