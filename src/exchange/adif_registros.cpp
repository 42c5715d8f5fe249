#include "exchange/adif_registros.h"

#include "platform/ansi.h"

#include <QStringDecoder>

namespace {
const QString kCall = QStringLiteral("CALL");
bool esBlancoADIF(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
} // namespace

// A record whose <EOR> was lost is ended by what cannot belong to it: a
// second CALL (no record has two), "<EOF>", or a header that comes again
// (two files joined). Reading then goes on where the next QSO begins: for a
// second CALL, at the start of the run of fields the record had already had
// right before it (the next QSO's fields that come before its CALL), else
// right after the mark. -1 when the record goes on.
qsizetype LectorADIF::finSinEOR(const QString &nombre, bool especificador, qsizetype abre, qsizetype cierra)
{
    if (!actual_.nombraLlamada)
        return -1;
    if (nombre == QLatin1String("EOH")) {
        // Before the file's first header the fields are that header's; after
        // a record, the QSO stands, and the header is read as ever.
        if (leidos_ > 0 || indiceParte_ > 0) {
            actual_.sinEOR = true;
            ++leidos_;
            if (guarda_)
                a_.registros.append(actual_);
        }
        return -1;
    }
    if (nombre == QLatin1String("EOF")) {
        actual_.sinEOR = true;
        return cierra + 1;
    }
    if (!especificador)
        return -1;
    Repetidos &r = repetidos_;
    if (nombre == kCall) {
        if (r.inicio >= 0) {
            // What the run added belongs to the next QSO, read again.
            actual_.cortados.resize(r.cortados);
            actual_.largosIlegibles.resize(r.ilegibles);
            actual_.largosExcesivos.resize(r.excesivos);
            actual_.conControles.resize(r.controles);
            actual_.longitudErronea = r.longitudErronea;
            actual_.demasiadosCampos = r.demasiadosCampos;
            for (const QString &c : std::as_const(r.guardados))
                actual_.campos.remove(c);
            diferidos_.resize(r.diferidos);
            probablesDelRegistro_ = r.probables;
            improbablesDelRegistro_ = r.improbables;
        }
        actual_.sinEOR = actual_.sigueOtroQSO = true;
        // Reading goes back: what the scans passed over is looked at anew.
        for (Frontera *f : {&sospecha_, &registroNuevo_, &noAscii_, &finDeLinea_, &registroEnOtraLinea_})
            *f = Frontera();
        return r.inicio >= 0 ? r.inicio : abre;
    }
    // In the program's own file the fields its writer puts before a CALL
    // begin the next QSO's run even when this record had none of them (a
    // record pasted from elsewhere, without the station's call): and the
    // check, first in each record, always begins one.
    const bool control = propio_ && nombre == QLatin1String(kCampoControlADIF);
    const bool antesDeLlamada = control || (propio_ && nombre == QLatin1String("STATION_CALLSIGN"));
    if (!vistos_.contains(nombre) && !antesDeLlamada) {
        r = Repetidos();
    } else if (r.inicio < 0 || abre - r.inicio > kTramoRepetidosADIF || control) {
        r = Repetidos{abre,
                      actual_.cortados.size(),
                      actual_.largosIlegibles.size(),
                      actual_.largosExcesivos.size(),
                      actual_.conControles.size(),
                      diferidos_.size(),
                      probablesDelRegistro_,
                      improbablesDelRegistro_,
                      actual_.longitudErronea,
                      actual_.demasiadosCampos,
                      {}};
    }
    return -1;
}

void LectorADIF::anotaCampo(const QString &nombre, bool llamada)
{
    if (llamada)
        actual_.nombraLlamada = conLlamada_ = true;
    if (vistos_.size() < kMaximoCamposRegistroADIF)
        vistos_.insert(nombre);
}

// The text after a CALL's tag up to the next tag or line end: the call as
// the operator sees it, whatever its length says. False when the bytes at
// hand do not reach that far yet.
bool LectorADIF::anotaLlamadaLegible(qsizetype ini)
{
    constexpr qsizetype kMaximo = 64;
    const char *b = buf_.constData();
    const qsizetype n = buf_.size();
    qsizetype j = ini;
    while (j < n && j - ini < kMaximo && b[j] != '<' && b[j] != '\r' && b[j] != '\n')
        ++j;
    if (j >= n && j - ini < kMaximo && !ultimo_)
        return false;
    const QByteArray v(b + ini, j - ini);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8(v);
    if (utf8.hasError())
        t = DesdeAnsi(v);
    for (QChar &c : t)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            c = QLatin1Char(' ');
    actual_.llamadaLegible = t.simplified();
    return true;
}

// In the program's own file, at `q` a data specifier of a field the record
// being read already had (right after a value, or after its <EOR> on the
// same line): 1 when it begins the next QSO, because the record's <EOR> or
// line end was lost (deleted by hand), 0 when not, -1 when the bytes at
// hand do not tell. The writer begins a record with fields a record has
// once and then its CALL: the next QSO is a run of such fields that reaches
// a CALL, each hopped by its length in bytes, as the writer counts. A CALL
// right at `q` begins it only with `llamadaSola`, when the value just read
// is itself of such a run: otherwise it is text of a value ("<EOR><CALL:4>x"
// in a remark).
int LectorADIF::siguienteQSOPropio(qsizetype q, bool llamadaSola)
{
    if (!actual_.nombraLlamada)
        return 0;
    const char *b = buf_.constData();
    const qsizetype n = buf_.size();
    const qsizetype tope = q + kTramoRepetidosADIF;
    auto esLetra = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    };
    for (int saltos = 0; saltos < 32 && q < tope; ++saltos) {
        while (q < n && esBlancoADIF(b[q]))
            ++q;
        if (q >= n)
            return ultimo_ ? 0 : -1;
        if (b[q] != '<')
            return 0;
        qsizetype j = q + 1;
        while (j < n && j - q < 64 && esLetra(b[j]))
            ++j;
        if (j >= n)
            return ultimo_ ? 0 : -1;
        if (b[j] != ':')
            return 0;
        const QString campo = QString::fromLatin1(b + q + 1, j - q - 1).toUpper();
        if (campo == kCall)
            return saltos > 0 || llamadaSola ? 1 : 0;
        if (!nombresRegistro_.contains(campo))
            return 0;
        const qsizetype digitos = ++j;
        qint64 largo = 0;
        while (j < n && j - digitos < 9 && b[j] >= '0' && b[j] <= '9')
            largo = largo * 10 + (b[j++] - '0');
        if (j >= n)
            return ultimo_ ? 0 : -1;
        if (j == digitos || b[j] != '>')
            return 0;
        q = j + 1 + largo;
    }
    return 0;
}

void LectorADIF::anotaFinDeLinea(qsizetype desde)
{
    for (qsizetype k = buf_.size(); k > desde; --k) {
        const char c = buf_.at(k - 1);
        if (c != ' ' && c != '\t') {
            terminaEnLinea_ = c == '\r' || c == '\n';
            return;
        }
    }
}

// The program's own file holds a record on one line: one that names a call
// and whose line ends the file is whole, its <EOR> alone lost. (Fields cut
// off before their line's end are a file cut short: that record is refused.)
void LectorADIF::cierraUltimoSinEOR()
{
    if (!conLlamada_ || !propio_ || !terminaEnLinea_)
        return;
    actual_.sinEOR = true;
    ++leidos_;
    if (guarda_)
        a_.registros.append(actual_);
    actual_ = RegistroADIFLeido();
    conLlamada_ = false;
}

QString LlamadaDeRegistroADIF(const RegistroADIFLeido &r)
{
    const QString valor = r.valor(kCall);
    return valor.isEmpty() ? r.llamadaLegible : valor;
}

QString MotivoRechazoADIF(const RegistroADIFLeido &r, const QString &estacion)
{
    if (r.demasiadosCampos)
        return QStringLiteral("más de %1 campos").arg(kMaximoCamposRegistroADIF);
    auto lista = [](const QStringList &campos, const char *uno, const char *varios) -> QString {
        return QLatin1String(campos.size() == 1 ? uno : varios) + campos.join(QStringLiteral(", "));
    };
    QStringList motivos;
    if (!r.largosIlegibles.isEmpty())
        motivos << lista(r.largosIlegibles, "largo ilegible en ", "largos ilegibles en ");
    // A length beyond any value's is legible: the value is too long.
    if (!r.largosExcesivos.isEmpty())
        motivos << lista(r.largosExcesivos, "largo excesivo en ", "largos excesivos en ")
                       + QStringLiteral(" (más de %1 caracteres)").arg(kLargoMaximoValorADIF);
    if (!motivos.isEmpty())
        return motivos.join(QStringLiteral("; "));
    // A field the record needs: missing, or dropped for its length.
    QStringList cortados, faltan;
    if (estacion.isEmpty() && r.cortados.contains(kCall))
        cortados << kCall;
    for (const QString &c : {QStringLiteral("QSO_DATE"), QStringLiteral("TIME_ON")})
        if (!r.tiene(c))
            (r.cortados.contains(c) ? cortados : faltan) << c;
    if (estacion.isEmpty() && cortados.isEmpty())
        motivos << QStringLiteral("CALL vacío");
    if (!cortados.isEmpty())
        motivos << QStringLiteral("largo erróneo en ") + cortados.join(QStringLiteral(", "));
    if (!faltan.isEmpty())
        motivos << lista(faltan, "falta ", "faltan ");
    return motivos.join(QStringLiteral("; "));
}
