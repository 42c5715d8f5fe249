// The records of the program's own files that nobody changed: the writer
// puts a check first in each (kCampoControlADIF), and a record whose check
// holds is read by its lengths alone, in the encoding its part declares,
// without any of the rules for damage or the weighing of encodings.
#include "exchange/adif_lectura.h"
#include "exchange/adif_registros.h"

#include <array>
#include <vector>

namespace {

// CRC-32 (ISO 3309, as zlib's), a table of the 256 bytes.
constexpr std::array<quint32, 256> tablaCrc()
{
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<quint32, 256> kTablaCrc = tablaCrc();

quint32 sigueCrc(quint32 crc, QByteArrayView bytes)
{
    for (char c : bytes)
        crc = kTablaCrc[(crc ^ uchar(c)) & 0xFF] ^ (crc >> 8);
    return crc;
}

bool esLetraDeNombre(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The longest check value: up to seven digits, a blank and eight of the CRC.
constexpr qint64 kLargoMaximoControl = 16;

} // namespace

QByteArray ControlRegistroADIF(QByteArrayView registro, bool utf8)
{
    // The encoding's name goes into the CRC: a record pasted from a part in
    // the other encoding is no record of the part it now stands in.
    quint32 crc = sigueCrc(0xFFFFFFFFu, utf8 ? QByteArrayView("UTF-8") : QByteArrayView("Windows-1252"));
    crc = sigueCrc(crc, registro) ^ 0xFFFFFFFFu;
    return QByteArray::number(registro.size()) + ' ' + QByteArray::number(crc, 16).toUpper().rightJustified(8, '0');
}

// At `ini` the value of a record's first field, kCampoControlADIF, whose
// length is `largo`: when its check holds for the bytes that follow it up to
// and including an <EOR>, every field of the record up to there is taken as
// its length says and kept as a value of its part's declared encoding, and
// the <EOR>'s position is returned. -1 when the check does not hold (the
// record was changed, or is no record the writer wrote whole): it is read as
// any other, with the rules for damage. kFaltaTextoADIF when the record's bytes
// have not all come yet.
qsizetype LectorADIF::leeRegistroExacto(qsizetype ini, qint64 largo)
{
    const char *b = buf_.constData();
    const qsizetype n = buf_.size();
    if (largo > kLargoMaximoControl)
        return -1;
    if (ini + largo > n)
        return ultimo_ ? -1 : kFaltaTextoADIF;
    const QByteArrayView valor(b + ini, largo);
    const qsizetype blanco = valor.indexOf(' ');
    if (blanco <= 0)
        return -1;
    qint64 bytes = 0;
    for (char c : valor.first(blanco)) {
        if (c < '0' || c > '9')
            return -1;
        bytes = bytes * 10 + (c - '0');
    }
    // The span the reader keeps at hand anyway for a record's fields
    // (kTramoRepetidosADIF): a longer record is read as any other.
    const qsizetype desde = ini + largo;
    if (bytes < 5 || bytes > kTramoRepetidosADIF)
        return -1;
    const qsizetype hasta = desde + qsizetype(bytes);
    if (hasta > n)
        return ultimo_ ? -1 : kFaltaTextoADIF;
    const QByteArrayView registro(b + desde, hasta - desde);
    if (!registro.endsWith("<EOR>") || ControlRegistroADIF(registro, parte_ == Declarada::Utf8) != valor)
        return -1;
    // The writer's fields one after the other, each "<NAME:n>" and n bytes,
    // up to the <EOR>.
    struct Campo {
        qsizetype nombre, largoNombre, valor, largo;
    };
    std::vector<Campo> campos;
    const qsizetype eor = hasta - 5;
    qsizetype p = desde;
    while (p < eor) {
        if (b[p] != '<' || qsizetype(campos.size()) + 1 >= kMaximoCamposRegistroADIF)
            return -1;
        qsizetype j = p + 1;
        while (j < eor && esLetraDeNombre(b[j]))
            ++j;
        if (j == p + 1 || j >= eor || b[j] != ':')
            return -1;
        qsizetype k = j + 1;
        qint64 l = 0;
        while (k < eor && k - j <= 7 && b[k] >= '0' && b[k] <= '9')
            l = l * 10 + (b[k++] - '0');
        if (k == j + 1 || k >= eor || b[k] != '>' || l > kLargoMaximoValorADIF || k + 1 + l > eor)
            return -1;
        campos.push_back({p + 1, j - p - 1, k + 1, qsizetype(l)});
        p = k + 1 + qsizetype(l);
    }
    if (p != eor)
        return -1;
    auto toma = [&](const QString &nombre, qsizetype v, qsizetype l) {
        const bool llamada = nombre == QLatin1String("CALL");
        anotaCampo(nombre, llamada);
        if (llamada && guarda_)
            anotaLlamadaLegible(v);
        ++campos_;
        nombresRegistro_.insert(nombre);
        if (guarda_ && (soloCampos_.isEmpty() || soloCampos_.contains(nombre)) && !actual_.campos.contains(nombre))
            guardaValor(nombre, QByteArrayView(b + v, l), true);
    };
    toma(QLatin1String(kCampoControlADIF), ini, largo);
    for (const Campo &c : campos)
        toma(QString::fromLatin1(b + c.nombre, c.largoNombre).toUpper(), c.valor, c.largo);
    return eor;
}
