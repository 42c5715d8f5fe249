#include "exchange/adif_lectura.h"

#include "platform/ansi.h"

#include <QDate>
#include <QStringDecoder>

const char *const kHostEQSL = "eQSL.cc";

namespace {

// Bytes that a code point takes in UTF-8.
int bytesUtf8(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

// Reads one code point at `i`; returns the index after it.
int siguientePunto(const QString &t, int i, char32_t *cp)
{
    const QChar c = t.at(i);
    if (c.isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate()) {
        *cp = QChar::surrogateToUcs4(c, t.at(i + 1));
        return i + 2;
    }
    *cp = c.unicode();
    return i + 1;
}

// Whether a value may end at `pos`: what follows is only blanks up to the next
// tag or to the end of the file.
bool terminaBien(const QString &t, int pos)
{
    while (pos < t.size() && t.at(pos).isSpace())
        ++pos;
    return pos >= t.size() || t.at(pos) == QLatin1Char('<');
}

// Where a value of `largo` that starts at `ini` ends, or -1 when it runs past the
// end of the text. Writers disagree on what the length counts: characters or
// UTF-8 bytes (the two agree on plain ASCII). The reading that ends where the
// next tag or the end of the file begins is the one the writer meant.
int finDeValor(const QString &t, int ini, qint64 largo)
{
    if (largo == 0)
        return ini;
    const int n = t.size();
    int porCaracteres = -1, porBytes = -1;
    qint64 caracteres = 0, bytes = 0;
    int i = ini;
    while (i < n && (caracteres < largo || bytes < largo)) {
        char32_t cp;
        i = siguientePunto(t, i, &cp);
        ++caracteres;
        if (bytes < largo) {
            bytes += bytesUtf8(cp);
            if (bytes == largo)
                porBytes = i;
        }
        if (caracteres == largo)
            porCaracteres = i;
    }
    if (porBytes >= 0 && porBytes != porCaracteres && terminaBien(t, porBytes))
        return porBytes;
    if (porCaracteres >= 0)
        return porCaracteres;
    return porBytes;
}

// A declared length: digits only. -1 when it is missing, negative, not a number
// or too large to be the length of anything in a file.
qint64 leeLargo(QStringView texto)
{
    texto = texto.trimmed();
    if (texto.isEmpty() || texto.size() > 9)
        return -1;
    qint64 v = 0;
    for (QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

bool esNombreDeTag(QStringView nombre)
{
    if (nombre.isEmpty())
        return false;
    for (QChar c : nombre)
        if (c.isSpace() || c == QLatin1Char('<'))
            return false;
    return true;
}

// A value that swallows a record's end or the header's end comes from a length
// that overruns its field.
bool tragaMarca(QStringView v)
{
    return v.contains(QLatin1String("<EOR>"), Qt::CaseInsensitive) || v.contains(QLatin1String("<EOH>"), Qt::CaseInsensitive);
}

QString primeros(const QString &s, int n) { return s.left(n); }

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

QString TextoDeBytesADIF(const QByteArray &bytes)
{
    QByteArrayView v(bytes);
    // Some Windows tools save "Unicode" text: UTF-16 with its byte-order mark.
    if (v.startsWith("\xFF\xFE") || v.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(v.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16.decode(v.sliced(2));
    }
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(v);
    if (!utf8.hasError())
        return texto;
    return DesdeAnsi(v.toByteArray());
}

ArchivoADIFLeido LeeTextoADIF(const QString &t)
{
    ArchivoADIFLeido a;
    a.mencionaEQSL = t.contains(QLatin1String(kHostEQSL));
    RegistroADIFLeido actual;
    const int n = t.size();
    int i = 0;
    while (i < n) {
        const int abre = t.indexOf(QLatin1Char('<'), i);
        if (abre < 0)
            break;
        int cierra = -1, j = abre + 1;
        for (; j < n; ++j) {
            if (t.at(j) == QLatin1Char('>')) {
                cierra = j;
                break;
            }
            if (t.at(j) == QLatin1Char('<'))
                break;
        }
        if (cierra < 0) {
            // A "<" that closes no tag is text; a tag may start at the next "<".
            i = j;
            continue;
        }
        const QStringView cuerpo = QStringView(t).mid(abre + 1, cierra - abre - 1);
        const int dosPuntos = cuerpo.indexOf(QLatin1Char(':'));
        const QStringView nombreVista = (dosPuntos < 0 ? cuerpo : cuerpo.left(dosPuntos)).trimmed();
        if (!esNombreDeTag(nombreVista)) {
            i = abre + 1;
            continue;
        }
        const QString nombre = nombreVista.toString().toUpper();
        // The end marks count as such even when a writer gave them a length ("<EOR:0>").
        if (dosPuntos < 0 || nombre == QLatin1String("EOR") || nombre == QLatin1String("EOH")) {
            if (nombre == QLatin1String("EOR")) {
                a.registros.append(actual);
                actual = RegistroADIFLeido();
            } else if (nombre == QLatin1String("EOH"))
                actual = RegistroADIFLeido();  // what came before was the header
            i = cierra + 1;
            continue;
        }
        // The length, then an optional type indicator ("<CALL:5:S>").
        const QStringView resto = cuerpo.mid(dosPuntos + 1);
        const int tipo = resto.indexOf(QLatin1Char(':'));
        const qint64 largo = leeLargo(tipo < 0 ? resto : resto.left(tipo));
        const int ini = cierra + 1;
        const int fin = largo < 0 ? -1 : finDeValor(t, ini, largo);
        if (fin < 0 || tragaMarca(QStringView(t).mid(ini, fin - ini))) {
            // The record loses this field and counts as faulty; reading goes on
            // right after the tag, so the record's own <EOR> still ends it.
            actual.longitudErronea = true;
            i = ini;
            continue;
        }
        const QString valor = t.mid(ini, fin - ini);
        if (nombre == QLatin1String("PROGRAMID"))
            a.programa = valor;
        if (!actual.campos.contains(nombre))
            actual.campos.insert(nombre, valor);
        i = fin;
    }
    a.registroSinFin = actual.tiene(QStringLiteral("CALL"));
    return a;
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

QString ReporteDefectoADIF(const QString &modo)
{
    static const QStringList voz = {QStringLiteral("DVoice"), QStringLiteral("DATA"), QStringLiteral("FM"),
                                    QStringLiteral("SSB"),    QStringLiteral("LSB"),  QStringLiteral("USB")};
    return voz.contains(modo) ? QStringLiteral("59") : QStringLiteral("599");
}

QSOImportado ConvierteRegistroADIF(const RegistroADIFLeido &r, bool desdeRnT, const QString &senalForzada)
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
    q.Banda = r.valor(QStringLiteral("BAND"));
    q.Frecuencia = r.valor(QStringLiteral("FREQ"));
    q.Modo = r.valor(QStringLiteral("MODE"));
    if (vozDigital.contains(q.Modo))
        q.Modo = QStringLiteral("DVoice");
    else if (desdeRnT && q.Modo.compare(QLatin1String("SAT"), Qt::CaseInsensitive) == 0)
        q.Modo = QStringLiteral("FM");
    q.RSE = r.valor(QStringLiteral("RST_SENT"));
    q.RSR = r.valor(QStringLiteral("RST_RCVD"));
    q.Operador = r.valor(QStringLiteral("OPERATOR"));
    q.Obs = r.valor(QStringLiteral("COMMENT"));
    q.SuGrid = r.valor(QStringLiteral("GRIDSQUARE")).left(6).trimmed();
    q.MiGrid = r.valor(QStringLiteral("MY_GRIDSQUARE")).left(6).trimmed();
    q.NombreSat = r.valor(QStringLiteral("SAT_NAME"));
    q.PropMode = r.valor(QStringLiteral("PROP_MODE"));
    if (desdeRnT) {
        q.RnT = r.valor(QStringLiteral("QSL_RCVD"));
        if (q.RnT == QLatin1String("Y"))
            q.RnT = QStringLiteral("2");
        else if (q.RnT == QLatin1String("N"))
            q.RnT = QStringLiteral("1");
    }
    q.SOTA = r.valor(QStringLiteral("SOTA_REF"));
    q.MYSOTA = r.valor(QStringLiteral("MY_SOTA_REF"));
    q.IOTA = r.valor(QStringLiteral("IOTA_REF"));
    q.POTA = r.valor(QStringLiteral("SIG_INFO"));

    if (q.Banda.isEmpty() && q.Frecuencia.isEmpty())
        q.sinBandaNiFrecuencia = true;
    else if (q.Frecuencia.isEmpty())
        q.Frecuencia = FrecuenciaDeBandaADIF(q.Banda);
    else if (q.Banda.isEmpty())
        q.Banda = BandaDeMHzADIF(q.Frecuencia);

    if (q.Modo.compare(QLatin1String("SAT"), Qt::CaseInsensitive) == 0) {
        q.Modo = QStringLiteral("FM");
        if (q.PropMode.compare(QLatin1String("SAT"), Qt::CaseInsensitive) == 0 && q.NombreSat.isEmpty())
            q.NombreSat = QStringLiteral("Via Satelite");
    }
    const QString reporte = ReporteDefectoADIF(q.Modo);
    if (q.RSE.isEmpty())
        q.RSE = reporte;
    if (q.RSR.isEmpty())
        q.RSR = reporte;
    if (!senalForzada.isEmpty())
        q.MyCall = senalForzada;

    if (r.longitudErronea || q.Estacion.isEmpty() || !r.tiene(QStringLiteral("QSO_DATE")) || !r.tiene(QStringLiteral("TIME_ON"))) {
        q.error = ErrorImportacion::ADIF;
        return q;
    }
    if (q.PropMode == QLatin1String("SAT") && q.Modo.isEmpty()) {
        q.Modo = QStringLiteral("FM");
        if (q.NombreSat.isEmpty())
            q.NombreSat = QStringLiteral("Satélite");
    }
    q.Estacion = primeros(q.Estacion, 20);
    q.MyCall = primeros(q.MyCall, 20);
    q.Banda = primeros(q.Banda, 9);
    q.Frecuencia = primeros(q.Frecuencia, 10);
    q.Modo = primeros(q.Modo, 7);
    q.RSE = primeros(q.RSE, 3);
    q.RSR = primeros(q.RSR, 3);
    q.Operador = primeros(q.Operador, 50);
    q.Obs = primeros(q.Obs, 100);
    if (!fechaValida(q.Fecha))
        q.error = ErrorImportacion::Fecha;
    else if (!horaValida(q.Hora))
        q.error = ErrorImportacion::QTR;
    return q;
}
