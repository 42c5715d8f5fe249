#pragma once
// Two ADIF readers written for the tests, apart from the program's writer, that
// read a written file back as other loggers would:
//  - LeeADIFEstricto reads the bytes by the ADI rules of ADIF 3 and lists every
//    deviation it finds: only data specifiers, <EOH> and <EOR> (no other mark),
//    each length counted in the file's bytes and nothing but a line end
//    between a value and the next tag; the header, the values of typed
//    fields, the characters and the line ends. ADIF's own characters for ADI
//    are ASCII 32-126 with a length that counts them, one byte each; the
//    reader also takes a file in printable Windows-1252 or a file whose
//    values are whole, well-formed UTF-8 (no C1 controls), lengths in bytes,
//    as loggers exchange them, but not the two in one file: a reader decodes
//    a file in one encoding;
//  - LeeADIFTolerante reads characters the way simple loggers do: a regular
//    expression finds each tag, the length counts characters of the text
//    decoded one byte to one character, and everything before <EOH> is skipped.
// A file is good when the strict reader finds nothing and both readers give the
// same records.
#include <QByteArray>
#include <algorithm>
#include <QDate>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTime>

struct CampoLeido {
    QString nombre;  // upper case
    QString valor;   // the bytes, one character each
    bool operator==(const CampoLeido &o) const { return nombre == o.nombre && valor == o.valor; }
};
using RegistroLeido = QList<CampoLeido>;

struct LecturaADIF {
    QString textoInicial;                 // free text before the header's first tag
    QList<CampoLeido> encabezado;
    QList<RegistroLeido> registros;
    bool terminaEnEOF = false;            // tolerant reader only: it stops at an "<EOF>"
    bool utf8 = false;                    // strict reader: some value is UTF-8 beyond ASCII
    QStringList problemas;                // strict reader only
};

inline QString ValorDe(const RegistroLeido &r, const QString &nombre)
{
    for (const CampoLeido &c : r)
        if (c.nombre == nombre)
            return c.valor;
    return QString();
}
// A value's text in the file's encoding (the strict reader's `utf8`; else
// one byte a character).
inline QString TextoDe(const LecturaADIF &l, const QString &valor)
{
    return l.utf8 ? QString::fromUtf8(valor.toLatin1()) : valor;
}
inline bool Tiene(const RegistroLeido &r, const QString &nombre)
{
    for (const CampoLeido &c : r)
        if (c.nombre == nombre)
            return true;
    return false;
}

namespace lectores_adif_detalle {

// QSO fields of ADIF 3 that the program's writers use (the contest export's
// too); LOG_NAME is the program's own.
inline const QSet<QString> &CamposQSO()
{
    static const QSet<QString> s = {"STATION_CALLSIGN", "CALL", "MODE", "BAND", "FREQ", "QSO_DATE", "TIME_ON",
                                    "RST_SENT", "RST_RCVD", "PROP_MODE", "SAT_NAME", "BAND_RX", "OPERATOR",
                                    "COMMENT", "QSLMSG", "MY_GRIDSQUARE", "GRIDSQUARE", "SOTA_REF", "SIG_INFO",
                                    "MY_SOTA_REF", "IOTA_REF", "QSL_RCVD", "LOG_NAME", "CONTEST_ID", "STX",
                                    "STX_STRING", "SRX", "SRX_STRING"};
    return s;
}
inline const QSet<QString> &CamposEncabezado()
{
    static const QSet<QString> s = {"ADIF_VER", "CREATED_TIMESTAMP", "PROGRAMID", "PROGRAMVERSION"};
    return s;
}
inline const QSet<QString> &Bandas()
{
    static const QSet<QString> s = {"2190M", "630M", "560M", "160M", "80M", "60M", "40M", "30M", "20M",
                                    "17M",   "15M",  "12M",  "10M",  "6M",  "4M",  "2M",  "1.25M", "70CM",
                                    "33CM",  "23CM", "13CM", "9CM",  "6CM", "3CM", "1.25CM", "6MM", "4MM",
                                    "2.5MM", "2MM",  "1MM"};
    return s;
}
inline const QSet<QString> &ModosPropagacion()
{
    static const QSet<QString> s = {"AS", "AUE", "AUR", "BS", "ECH", "EME", "ES", "F2", "FAI", "INTERNET",
                                    "ION", "IRL", "LOS", "MS", "RPT", "RS", "SAT", "TEP", "TR"};
    return s;
}

// A byte that may stand in a value: printable Windows-1252, no control codes.
inline bool ByteImprimible(uchar b)
{
    if (b < 0x20 || b == 0x7F)
        return false;
    return !(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D);
}

// True when the bytes of `v` at or above 0x80 are all whole UTF-8 sequences
// (no overlong form, no surrogate, no C1 control) and there is at least one.
inline bool EsUtf8NoAscii(const QByteArray &v)
{
    bool alguno = false;
    for (qsizetype i = 0; i < v.size();) {
        const uchar c = uchar(v.at(i));
        if (c < 0x80) {
            ++i;
            continue;
        }
        int k = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (k == 0 || i + k > v.size())
            return false;
        char32_t u = c & (0xFF >> (k + 1));
        for (int j = 1; j < k; ++j) {
            const uchar d = uchar(v.at(i + j));
            if ((d & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (d & 0x3F);
        }
        if ((k == 3 && u < 0x800) || (k == 4 && (u < 0x10000 || u > 0x10FFFF)) || (u >= 0xD800 && u <= 0xDFFF)
            || (u >= 0x80 && u <= 0x9F))
            return false;
        alguno = true;
        i += k;
    }
    return alguno;
}

inline void RevisaValor(const QString &campo, const QString &v, QStringList *p)
{
    auto mal = [&](const char *que) { p->append(campo + QStringLiteral(": ") + QLatin1String(que) + " '" + v + "'"); };
    if (campo == QLatin1String("QSO_DATE")) {
        const QDate d = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
        if (v.size() != 8 || !d.isValid() || d < QDate(1930, 1, 1))
            mal("fecha no válida");
    } else if (campo == QLatin1String("TIME_ON")) {
        const bool ok = (v.size() == 4 && QTime::fromString(v, QStringLiteral("hhmm")).isValid())
                        || (v.size() == 6 && QTime::fromString(v, QStringLiteral("hhmmss")).isValid());
        if (!ok)
            mal("hora no válida");
    } else if (campo == QLatin1String("BAND") || campo == QLatin1String("BAND_RX")) {
        if (!Bandas().contains(v.toUpper()))
            mal("banda desconocida");
    } else if (campo == QLatin1String("PROP_MODE")) {
        if (!ModosPropagacion().contains(v.toUpper()))
            mal("propagación desconocida");
    } else if (campo == QLatin1String("QSL_RCVD")) {
        if (!QStringList{"Y", "N", "R", "I", "V"}.contains(v.toUpper()))
            mal("estado QSL desconocido");
    } else if (campo == QLatin1String("FREQ")) {
        static const QRegularExpression num(QStringLiteral("^\\d+(\\.\\d*)?$|^\\.\\d+$"));
        if (!v.isEmpty() && !num.match(v).hasMatch())
            mal("frecuencia no numérica");
    }
}
} // namespace lectores_adif_detalle

// Reads the bytes by the ADI rules. Every deviation goes into `problemas`.
// `enWindows1252`: the file is known to be Windows-1252, where an upper-case
// accented letter and a sign after it ("Ú…") are also a valid UTF-8 pair.
inline LecturaADIF LeeADIFEstricto(const QByteArray &b, bool enWindows1252 = false)
{
    using namespace lectores_adif_detalle;
    LecturaADIF r;
    QStringList &p = r.problemas;
    // Line ends: CR LF only, the last line included.
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b.at(i) == '\r' && (i + 1 >= b.size() || b.at(i + 1) != '\n'))
            p << QStringLiteral("CR sin LF en el byte %1").arg(i);
        if (b.at(i) == '\n' && (i == 0 || b.at(i - 1) != '\r'))
            p << QStringLiteral("LF sin CR en el byte %1").arg(i);
    }
    if (!b.endsWith("\r\n"))
        p << QStringLiteral("la última línea no termina en CR LF");
    if (b.contains("\r\n\r\n"))
        p << QStringLiteral("línea en blanco");

    qsizetype i = 0;
    if (b.isEmpty() || b.at(0) == '<')
        p << QStringLiteral("el archivo empieza con '<': ADIF lo lee sin encabezado");
    while (i < b.size() && b.at(i) != '<')
        ++i;
    r.textoInicial = QString::fromLatin1(b.left(i));

    bool enEncabezado = true;
    bool vistoEOH = false;
    bool enAnsi = false;  // some value is Windows-1252 beyond ASCII
    RegistroLeido actual;
    QSet<QString> enRegistro;
    auto saltaFinDeLinea = [&](const char *tras) {
        if (b.mid(i, 2) == "\r\n")
            i += 2;
        else if (i < b.size())
            p << QStringLiteral("texto tras %1 en el byte %2").arg(QLatin1String(tras)).arg(i);
    };
    while (i < b.size()) {
        if (b.at(i) != '<') {
            // Between the header's lines only their line ends.
            if (enEncabezado && b.mid(i, 2) == "\r\n") {
                i += 2;
                continue;
            }
            p << QStringLiteral("texto fuera de un campo en el byte %1").arg(i);
            ++i;
            continue;
        }
        const qsizetype cierre = b.indexOf('>', i);
        if (cierre < 0) {
            p << QStringLiteral("etiqueta sin '>' en el byte %1").arg(i);
            break;
        }
        const QByteArray dentro = b.mid(i + 1, cierre - i - 1);
        const QString marca = QString::fromLatin1(dentro).toUpper();
        i = cierre + 1;
        if (marca == QLatin1String("EOH")) {
            if (!enEncabezado || vistoEOH)
                p << QStringLiteral("<EOH> fuera de lugar");
            if (dentro != "EOH")
                p << QStringLiteral("<EOH> en minúsculas");
            enEncabezado = false;
            vistoEOH = true;
            saltaFinDeLinea("<EOH>");
            continue;
        }
        if (marca == QLatin1String("EOR")) {
            if (enEncabezado)
                p << QStringLiteral("<EOR> dentro del encabezado");
            r.registros << actual;
            actual.clear();
            enRegistro.clear();
            saltaFinDeLinea("<EOR>");
            continue;
        }
        if (!dentro.contains(':')) {
            // ADI knows only two marks; anything else ("<EOF>") is no ADIF,
            // and a reader that keeps to the standard stops there.
            p << QStringLiteral("marca <%1> que ADIF no tiene, en el byte %2").arg(QString::fromLatin1(dentro)).arg(cierre - dentro.size() - 1);
            continue;
        }
        const QList<QByteArray> partes = dentro.split(':');
        // NAME:LENGTH, or NAME:LENGTH:TYPE with one of the standard's type letters.
        static const QByteArray tipos = "ABCDEGILMNPSTUZ";
        if (partes.size() < 2 || partes.size() > 3
            || (partes.size() == 3 && (partes.at(2).size() != 1 || !tipos.contains(partes.at(2).toUpper())))) {
            p << QStringLiteral("especificador '%1' no es NOMBRE:LARGO[:TIPO]").arg(QString::fromLatin1(dentro));
            continue;
        }
        const QString nombre = QString::fromLatin1(partes.at(0));
        static const QRegularExpression nombreValido(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
        static const QRegularExpression largoValido(QStringLiteral("^(0|[1-9][0-9]*)$"));
        if (!nombreValido.match(nombre).hasMatch())
            p << QStringLiteral("nombre de campo '%1'").arg(nombre);
        if (!largoValido.match(QString::fromLatin1(partes.at(1))).hasMatch()) {
            p << QStringLiteral("largo '%1' de %2").arg(QString::fromLatin1(partes.at(1)), nombre);
            continue;
        }
        const qsizetype largo = partes.at(1).toLongLong();
        if (i + largo > b.size()) {
            p << QStringLiteral("%1 pasa el fin del archivo").arg(nombre);
            break;
        }
        const QByteArray valor = b.mid(i, largo);
        i += largo;
        // A value is Windows-1252 or, whole, UTF-8 (its length in bytes, as
        // above); ASCII control codes are refused in either.
        const bool utf8 = !enWindows1252 && EsUtf8NoAscii(valor);
        if (utf8)
            r.utf8 = true;
        else if (std::any_of(valor.cbegin(), valor.cend(), [](char c) { return uchar(c) >= 0x80; }))
            enAnsi = true;
        for (char c : valor)
            if (utf8 ? uchar(c) < 0x20 || uchar(c) == 0x7F : !ByteImprimible(uchar(c)))
                p << QStringLiteral("%1: byte 0x%2 no permitido").arg(nombre).arg(uchar(c), 2, 16, QLatin1Char('0'));
        const CampoLeido campo{nombre.toUpper(), QString::fromLatin1(valor)};
        if (enEncabezado) {
            // A field of the writing program's own (APP_) is one other readers pass over.
            if (!CamposEncabezado().contains(campo.nombre) && !campo.nombre.startsWith(QLatin1String("APP_")))
                p << QStringLiteral("%1 no es un campo de encabezado").arg(campo.nombre);
            if (campo.nombre == QLatin1String("ADIF_VER")
                && !QRegularExpression(QStringLiteral("^3\\.[0-9]\\.[0-9]$")).match(campo.valor).hasMatch())
                p << QStringLiteral("ADIF_VER '%1' no tiene la forma 3.Y.Z").arg(campo.valor);
            if (campo.nombre == QLatin1String("CREATED_TIMESTAMP")
                && !QDateTime::fromString(campo.valor, QStringLiteral("yyyyMMdd hhmmss")).isValid())
                p << QStringLiteral("CREATED_TIMESTAMP '%1'").arg(campo.valor);
            r.encabezado << campo;
            if (b.mid(i, 2) == "\r\n")
                i += 2;
            continue;
        }
        // So is one in a record: the writer's own check and upload state.
        if (campo.nombre.startsWith(QLatin1String("APP_")))
            continue;
        if (CamposEncabezado().contains(campo.nombre))
            p << QStringLiteral("%1 dentro de un registro").arg(campo.nombre);
        else if (!CamposQSO().contains(campo.nombre))
            p << QStringLiteral("campo desconocido %1").arg(campo.nombre);
        if (enRegistro.contains(campo.nombre))
            p << QStringLiteral("%1 repetido en un registro").arg(campo.nombre);
        enRegistro.insert(campo.nombre);
        RevisaValor(campo.nombre, campo.valor, &p);
        actual << campo;
    }
    if (!vistoEOH)
        p << QStringLiteral("sin <EOH>");
    if (enAnsi && r.utf8)
        p << QStringLiteral("valores en Windows-1252 y en UTF-8 en un archivo");
    if (!actual.isEmpty())
        p << QStringLiteral("registro sin <EOR> al final");
    return r;
}

// The strict reader as a logger that decodes a whole file in one encoding
// reads it: UTF-8 when every byte of the file is UTF-8, else Windows-1252.
inline LecturaADIF LeeADIFUnaCodificacion(const QByteArray &b)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8(b);
    return LeeADIFEstricto(b, utf8.hasError());
}

// Reads characters as a simple logger does: everything up to <EOH> is header,
// a tag's length counts characters, text between fields is ignored.
inline LecturaADIF LeeADIFTolerante(const QByteArray &bytes)
{
    LecturaADIF r;
    const QString t = QString::fromLatin1(bytes);
    static const QRegularExpression etiqueta(QStringLiteral("<([A-Za-z0-9_]+)(?::(\\d+)(?::[A-Za-z])?)?>"));
    qsizetype i = 0;
    const qsizetype eoh = t.indexOf(QStringLiteral("<eoh>"), 0, Qt::CaseInsensitive);
    if (eoh >= 0)
        i = eoh + 5;
    RegistroLeido actual;
    while (true) {
        const QRegularExpressionMatch m = etiqueta.match(t, i);
        if (!m.hasMatch())
            break;
        const QString nombre = m.captured(1).toUpper();
        i = m.capturedEnd();
        if (nombre == QLatin1String("EOR")) {
            r.registros << actual;
            actual.clear();
            continue;
        }
        if (nombre == QLatin1String("EOF")) {
            r.terminaEnEOF = true;
            break;
        }
        if (m.captured(2).isEmpty())
            continue;
        const int largo = m.captured(2).toInt();
        // An application's field is passed over, as the strict reader does.
        if (!nombre.startsWith(QLatin1String("APP_")))
            actual << CampoLeido{nombre, t.mid(i, largo)};
        i += largo;
    }
    return r;
}
