#include "exchange/adif_escritura.h"

#include "exchange/adif_lectura.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/reloj.h"
#include "store/globales.h"

#include <QDate>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

QString ValorADIF(const QString &valor)
{
    // Most values are plain printable ASCII and go as they are, without a copy.
    bool simple = true;
    for (QChar c : valor)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F) {
            simple = false;
            break;
        }
    if (simple)
        return valor;
    QString s;
    s.reserve(valor.size());
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        if (c.isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate()) {
            s.append(c);
            s.append(valor.at(++i));
            continue;
        }
        if (c.isSurrogate()) {
            // Half a pair is no character: UTF-8 cannot carry it.
            s.append(QChar(QChar::ReplacementCharacter));
            continue;
        }
        const int k = CodigoAnsi(c);
        if (k < 0 && c.category() == QChar::Other_Control)
            s.append(QLatin1Char(' '));  // a C1 control the code page has no byte for
        else if (k >= 0 && (k < 0x20 || k == 0x7F))
            s.append(QLatin1Char(' '));
        else
            s.append(c);
    }
    return s;
}

qsizetype LargoValorADIF(const QString &valorLimpio)
{
    if (CabeEnAnsi(valorLimpio))
        return valorLimpio.size();
    qsizetype n = 0;
    for (qsizetype i = 0; i < valorLimpio.size(); ++i) {
        const char16_t u = valorLimpio.at(i).unicode();
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < valorLimpio.size() && valorLimpio.at(i + 1).isLowSurrogate()) {
            n += 4;
            ++i;
        } else
            n += 3;
    }
    return n;
}

namespace {
// Appends one field to a record being built, without a temporary text.
void AgregaCampo(QString &s, QLatin1String etiqueta, const QString &valor)
{
    const QString v = ValorADIF(valor);
    s += QLatin1Char('<');
    s += etiqueta;
    s += QLatin1Char(':');
    s += QString::number(LargoValorADIF(v));
    s += QLatin1Char('>');
    s += v;
}

// A value that writes nothing but blanks: blanks and the control characters
// ValorADIF makes blanks. A no-break space or any other character typed is
// something (QString::trimmed would take U+00A0 and its kind for blanks).
bool SoloBlancos(const QString &valor)
{
    return std::all_of(valor.cbegin(), valor.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u <= 0x20 || (u >= 0x7F && u <= 0x9F);
    });
}

void AgregaOpcional(QString &s, QLatin1String etiqueta, const QString &valor)
{
    if (!SoloBlancos(valor))
        AgregaCampo(s, etiqueta, valor);
}
} // namespace

QString CampoADIF(const QString &etiqueta, const QString &valor)
{
    const QString v = ValorADIF(valor);
    return QLatin1Char('<') + etiqueta + QLatin1Char(':') + QString::number(LargoValorADIF(v)) + QLatin1Char('>') + v;
}

QString CampoOpcionalADIF(const QString &etiqueta, const QString &valor)
{
    if (SoloBlancos(valor))
        return QString();
    return CampoADIF(etiqueta, valor);
}

QString RegistroADIF(const QString &campos) { return campos + QStringLiteral("<EOR>"); }

QStringList EncabezadoADIF(bool utf8)
{
    const QString programa = QLatin1String(kProgramaADIF);
    return {QStringLiteral("ADIF de ") + programa,
            CampoADIF(QStringLiteral("PROGRAMID"), programa),
            CampoADIF(QStringLiteral("PROGRAMVERSION"), VersionPrograma),
            QStringLiteral("<ADIF_VER:5>3.0.4"),
            CampoADIF(QStringLiteral("CREATED_TIMESTAMP"),
                      AhoraLocal().toString(QStringLiteral("yyyyMMdd hhmmss"))),
            CampoADIF(QLatin1String(kCampoCodificacionADIF),
                      utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252")),
            QStringLiteral("<EOH>")};
}

QString FechaADIF(const QString &fecha, bool *ok)
{
    // Day first: "dd/mm/yyyy", one-digit day and month accepted.
    const QStringView t = QStringView(fecha).trimmed();
    int parte[3] = {0, 0, 0};
    int digitos[3] = {0, 0, 0};
    int n = 0;
    bool bien = !t.isEmpty();
    for (QChar c : t) {
        if (c == QLatin1Char('/')) {
            if (++n > 2) {
                bien = false;
                break;
            }
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digitos[n] < 4) {
            parte[n] = parte[n] * 10 + (c.unicode() - '0');
            ++digitos[n];
        } else {
            bien = false;
            break;
        }
    }
    bien = bien && n == 2 && digitos[0] >= 1 && digitos[0] <= 2 && digitos[1] >= 1 && digitos[1] <= 2 && digitos[2] == 4
           && QDate::isValid(parte[2], parte[1], parte[0]);
    if (ok)
        *ok = bien;
    if (!bien)
        return QString();
    return QStringLiteral("%1%2%3")
        .arg(parte[2], 4, 10, QLatin1Char('0'))
        .arg(parte[1], 2, 10, QLatin1Char('0'))
        .arg(parte[0], 2, 10, QLatin1Char('0'));
}

QString HoraADIF(const QString &hora)
{
    QString h = hora;
    h.remove(QLatin1Char(':'));
    return h;
}

QString ModoADIF(const QString &modo)
{
    if (modo == QLatin1String("Echo"))
        return QStringLiteral("<MODE:2>FM<PROP_MODE:3>ECH");
    if (modo == QLatin1String("Echo IP"))
        return QStringLiteral("<MODE:3>VOI<PROP_MODE:3>ECH");
    if (modo == QLatin1String("DV IP"))
        return QStringLiteral("<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET");
    if (modo == QLatin1String("DVoice"))
        return QStringLiteral("<MODE:12>DIGITALVOICE");
    return CampoADIF(QStringLiteral("MODE"), modo);
}

QString SateliteADIF(const QString &nombreSat, const QString &banda, bool conBandaRx)
{
    QString s = QStringLiteral("<PROP_MODE:3>SAT") + CampoADIF(QStringLiteral("SAT_NAME"), nombreSat);
    if (conBandaRx)
        s += banda == QLatin1String("2m") ? QStringLiteral("<BAND_RX:4>70cm") : QStringLiteral("<BAND_RX:2>2m");
    return s;
}

namespace {
// The nine fields every record carries, empty ones too, but MODE.
QString CamposIniciales(const QSOADIF &q, const QString &modo, const QString &fechaADIF)
{
    QString s;
    s.reserve(256);
    AgregaCampo(s, QLatin1String("STATION_CALLSIGN"), q.myCall);
    AgregaCampo(s, QLatin1String("CALL"), q.estacion);
    s += modo;
    AgregaCampo(s, QLatin1String("BAND"), q.banda);
    AgregaCampo(s, QLatin1String("FREQ"), q.frecuencia);
    AgregaCampo(s, QLatin1String("QSO_DATE"), fechaADIF);
    AgregaCampo(s, QLatin1String("TIME_ON"), HoraADIF(q.hora));
    AgregaCampo(s, QLatin1String("RST_SENT"), q.rse);
    AgregaCampo(s, QLatin1String("RST_RCVD"), q.rsr);
    return s;
}
} // namespace

bool RegistroExportacionADIF(const QSOADIF &q, bool comentarioComoQSLMSG, QString *linea)
{
    bool ok = false;
    const QString fecha = FechaADIF(q.fecha, &ok);
    if (!ok)
        return false;
    const bool satelite = !q.nombreSat.isEmpty();
    QString modo = ModoADIF(q.modo);
    // A record holds each field once: a satellite QSO's propagation is SAT,
    // so the network's PROP_MODE of its mode gives way.
    if (satelite) {
        const qsizetype p = modo.indexOf(QLatin1String("<PROP_MODE:"));
        if (p >= 0)
            modo.truncate(p);
    }
    QString s = CamposIniciales(q, modo, fecha);
    if (satelite)
        s += SateliteADIF(q.nombreSat, q.banda, true);
    AgregaOpcional(s, QLatin1String("OPERATOR"), q.operador);
    AgregaOpcional(s, QLatin1String("COMMENT"), q.obs);
    if (comentarioComoQSLMSG && !q.obs.isEmpty())
        AgregaCampo(s, QLatin1String("QSLMSG"), q.obs);
    AgregaOpcional(s, QLatin1String("MY_GRIDSQUARE"), q.miGrid);
    AgregaOpcional(s, QLatin1String("GRIDSQUARE"), q.suGrid);
    AgregaOpcional(s, QLatin1String("SOTA_REF"), q.sota);
    AgregaOpcional(s, QLatin1String("SIG_INFO"), q.pota);
    AgregaOpcional(s, QLatin1String("MY_SOTA_REF"), q.mysota);
    AgregaOpcional(s, QLatin1String("IOTA_REF"), q.iota);
    s += QLatin1String("<EOR>");
    *linea = s;
    return true;
}

QString RegistroRespaldoADIF(const QSOADIF &q)
{
    QString s = CamposIniciales(q, CampoADIF(QStringLiteral("MODE"), q.modo), FechaADIF(q.fecha));
    const QString sat = q.nombreSat.trimmed();
    if (!sat.isEmpty())
        s += SateliteADIF(sat);
    AgregaOpcional(s, QLatin1String("OPERATOR"), q.operador);
    AgregaOpcional(s, QLatin1String("COMMENT"), q.obs);
    AgregaOpcional(s, QLatin1String("MY_GRIDSQUARE"), q.miGrid);
    AgregaOpcional(s, QLatin1String("SOTA_REF"), q.sota.trimmed());
    AgregaOpcional(s, QLatin1String("SIG_INFO"), q.pota.trimmed());
    AgregaOpcional(s, QLatin1String("IOTA_REF"), q.iota.trimmed());
    AgregaOpcional(s, QLatin1String("MY_SOTA_REF"), q.mysota.trimmed());
    AgregaOpcional(s, QLatin1String("GRIDSQUARE"), q.suGrid);
    const QString rnt = q.rnt.trimmed();
    if (!rnt.isEmpty()) {
        const double v = Val(rnt);
        if (v == 0)
            s += QStringLiteral("<QSL_RCVD:1>N");
        else if (v == 2)
            s += QStringLiteral("<QSL_RCVD:1>Y");
    }
    AgregaCampo(s, QLatin1String(kCampoRnTADIF), q.rnt);
    AgregaCampo(s, QLatin1String("LOG_NAME"), q.nombreLog);
    s += QLatin1String("<EOR>");
    return s;
}

ArchivoADIF::ArchivoADIF(const QString &ruta, bool utf8) : f_(ruta), utf8_(utf8) {}

bool ArchivoADIF::abre()
{
    buf_.clear();
    pideUtf8_ = false;
    noAscii_ = noUtf8_ = false;
    buf_.reserve((1 << 16) + 4096);
    fallo_ = false;
    causa_.clear();
    return f_.open(QIODevice::WriteOnly);
}

void ArchivoADIF::anotaFallo()
{
    // The system's words at the failure itself: a failed flush leaves Qt no
    // text of its own ("Unknown error"), and cancelling the file afterwards
    // puts its own words in place of whatever there was.
    const int numero = errno;
    fallo_ = true;
    causa_ = numero != 0 ? QString::fromLocal8Bit(std::strerror(numero)) : f_.errorString();
}

bool ArchivoADIF::vacia()
{
    if (buf_.isEmpty() || fallo_)
        return !fallo_;
    errno = 0;
    if (f_.write(buf_) != buf_.size())
        anotaFallo();
    buf_.clear();
    return !fallo_;
}

namespace {
// Where the data specifier that begins at `i` ("<NAME:n>" or "<NAME:n:T>")
// ends, and its n, whose digits run from *digitos to *finDigitos; -1 when there
// is none at `i`.
qsizetype FinDeEspecificador(const QString &l, qsizetype i, qint64 *largo, qsizetype *digitos, qsizetype *finDigitos)
{
    qsizetype j = i + 1;
    auto letraONumero = [](char16_t u) {
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
    };
    const qsizetype inicioNombre = j;
    while (j < l.size() && letraONumero(l.at(j).unicode()))
        ++j;
    if (j == inicioNombre || j >= l.size() || l.at(j) != QLatin1Char(':'))
        return -1;
    ++j;
    qint64 n = 0;
    const qsizetype inicioLargo = j;
    while (j < l.size() && l.at(j).isDigit() && l.at(j).unicode() < 0x80 && j - inicioLargo < 10)
        n = n * 10 + (l.at(j++).unicode() - '0');
    if (j == inicioLargo || j >= l.size())
        return -1;
    const qsizetype finLargo = j;
    if (l.at(j) == QLatin1Char(':') && j + 2 < l.size() && letraONumero(l.at(j + 1).unicode()))
        j += 2;
    if (l.at(j) != QLatin1Char('>'))
        return -1;
    *largo = n;
    *digitos = inicioLargo;
    *finDigitos = finLargo;
    return j + 1;
}

void AgregaAnsi(char *&p, QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) {
        *p++ = char(u);
    } else {
        const int k = CodigoAnsi(c);
        *p++ = k < 0 ? '?' : char(k);
    }
}

// Where the value of `largo` that begins at `ini` ends, as LargoValorADIF
// counted it: `largo` characters the code page holds, or characters whose
// UTF-8 takes `largo` bytes. The first `largo` characters of the second kind
// hold one the code page cannot, so the two never mix up.
qsizetype FinDeValorEscrito(const QString &linea, qsizetype ini, qint64 largo)
{
    if (ini + largo <= linea.size() && CabeEnAnsi(QStringView(linea).mid(ini, largo)))
        return ini + largo;
    qsizetype i = ini;
    qint64 bytes = 0;
    while (i < linea.size() && bytes < largo) {
        const char16_t u = linea.at(i++).unicode();
        if (QChar::isHighSurrogate(u) && i < linea.size() && linea.at(i).isLowSurrogate()) {
            ++i;
            bytes += 4;
        } else {
            bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
    }
    return i;
}

char *Copia(char *p, const QByteArray &bytes)
{
    std::memcpy(p, bytes.constData(), size_t(bytes.size()));
    return p + bytes.size();
}
} // namespace

bool ArchivoADIF::escribeLinea(const QString &linea)
{
    if (fallo_ || pideUtf8_)
        return false;
    const bool todoAnsi = CabeEnAnsi(linea);
    if (!utf8_ && !todoAnsi) {
        pideUtf8_ = true;
        return false;
    }
    // One byte a character in Windows-1252, at most three a UTF-16 unit in
    // UTF-8 (a longer length's digits are paid by the value's bytes): the
    // buffer grows once a line, and the bytes are written in place.
    const qsizetype antes = buf_.size();
    buf_.resize(antes + (utf8_ ? linea.size() * 3 + 16 : linea.size()) + 2);
    char *p = buf_.data() + antes;
    if (!utf8_) {
        // ASCII goes byte for byte; the rest through the code page's table.
        for (QChar c : linea)
            AgregaAnsi(p, c);
        // Once a line is no UTF-8 the file is none: the rest need no look.
        if (!noUtf8_) {
            const QByteArrayView escrito(buf_.constData() + antes, p - (buf_.constData() + antes));
            if (std::any_of(escrito.begin(), escrito.end(), [](char c) { return uchar(c) >= 0x80; })) {
                noAscii_ = true;
                noUtf8_ = !EsUtf8Valido(escrito);
            }
        }
    } else {
        // The line walked field by field: each length becomes its value's bytes.
        qsizetype i = 0;
        while (i < linea.size()) {
            qint64 largo = 0;
            qsizetype digitos = 0, finDigitos = 0;
            const qsizetype ini =
                linea.at(i) == QLatin1Char('<') ? FinDeEspecificador(linea, i, &largo, &digitos, &finDigitos) : -1;
            if (ini < 0) {
                qsizetype j = linea.indexOf(QLatin1Char('<'), i + 1);
                if (j < 0)
                    j = linea.size();
                p = Copia(p, QStringView(linea).mid(i, j - i).toUtf8());
                i = j;
                continue;
            }
            const qsizetype fin = FinDeValorEscrito(linea, ini, largo);
            const QByteArray valor = QStringView(linea).mid(ini, fin - ini).toUtf8();
            // The name and the type indicator are ASCII.
            for (qsizetype k = i; k < digitos; ++k)
                *p++ = char(linea.at(k).unicode());
            p = Copia(p, QByteArray::number(valor.size()));
            for (qsizetype k = finDigitos; k < ini; ++k)
                *p++ = char(linea.at(k).unicode());
            p = Copia(p, valor);
            i = fin;
        }
    }
    buf_.resize(p - buf_.data());
    // A record begins with its check, so that our reader knows it untouched
    // and reads it exactly whatever its values hold.
    if (linea.endsWith(QLatin1String("<EOR>"))) {
        const QByteArray valor = ControlRegistroADIF(QByteArrayView(buf_).sliced(antes), utf8_);
        buf_.insert(antes, '<' + QByteArray(kCampoControlADIF) + ':' + QByteArray::number(valor.size()) + '>' + valor);
    }
    buf_.append("\r\n");
    if (buf_.size() >= (1 << 16))
        return vacia();
    return !fallo_;
}

bool ArchivoADIF::confirma()
{
    // QSaveFile's commit() would put a file whose last buffered bytes failed
    // to reach the disk in place of the old one: the flush is checked first.
    errno = 0;
    if (!vacia() || !f_.flush()) {
        if (!fallo_)
            anotaFallo();
        f_.cancelWriting();
        return false;
    }
    // A file replaced (a backup made again) keeps its owner, as its mode.
    if (!TomaDuenoYModo(f_.handle(), RutaReal(f_.fileName()))) {
        anotaFallo();
        f_.cancelWriting();
        return false;
    }
    // A disk that reports a lost write only at the sync (a network file
    // system out of room): commit() ignores the sync's failure and would
    // say the file was saved.
    errno = 0;
    if (::fsync(f_.handle()) != 0) {
        anotaFallo();
        f_.cancelWriting();
        return false;
    }
    return f_.commit();
}

void ArchivoADIF::cancela()
{
    buf_.clear();
    f_.cancelWriting();
    if (f_.isOpen())
        f_.commit();  // after cancelWriting a commit only removes the new file
}

QString ArchivoADIF::error() const { return causa_.isEmpty() ? f_.errorString() : causa_; }

bool EscribeArchivoADIF(const QString &ruta, const std::function<bool(ArchivoADIF &)> &escribe, QString *error)
{
    error->clear();
    for (const bool utf8 : {false, true}) {
        ArchivoADIF archivo(ruta, utf8);
        if (!archivo.abre()) {
            *error = archivo.error();
            return false;
        }
        const bool fuente = escribe(archivo);
        if (archivo.pideUtf8()) {
            archivo.cancela();
            continue;
        }
        if (!fuente) {
            archivo.cancela();
            return false;
        }
        // Windows-1252 bytes that are also UTF-8 ("PERÚ…" alone) would leave
        // every reader to guess: such a file is written in UTF-8.
        if (archivo.ambiguo()) {
            archivo.cancela();
            continue;
        }
        if (!archivo.confirma()) {
            *error = archivo.error();
            archivo.cancela();
            return false;
        }
        return true;
    }
    return false;  // a UTF-8 file takes every line
}

bool EscribeExportacionADIF(const QString &ruta, const RecorridoQSOs &recorre, bool comentarioComoQSLMSG,
                            QString *error)
{
    QString fechaMala;
    const bool escrito = EscribeArchivoADIF(
        ruta,
        [&](ArchivoADIF &archivo) {
            bool bien = true;
            for (const QString &l : EncabezadoADIF(archivo.utf8()))
                bien = bien && archivo.escribeLinea(l);
            QString linea;
            // The file ends after its last record: "<EOF>" is no ADIF, and
            // readers that keep to the standard refuse the whole file for it.
            return !bien || (recorre([&](const QSOADIF &q) {
                if (!RegistroExportacionADIF(q, comentarioComoQSLMSG, &linea)) {
                    fechaMala = QStringLiteral("La fecha \"%1\" del QSO con %2 no es válida.").arg(q.fecha, q.estacion);
                    return false;
                }
                return archivo.escribeLinea(linea);
            }) && fechaMala.isEmpty());
        },
        error);
    if (!escrito && error->isEmpty())
        *error = fechaMala;
    return escrito;
}
