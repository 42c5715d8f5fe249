#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Reading ADIF (.adi) files as other loggers and web services write them:
// tags in any case, optional type indicators, any line ends, several records
// per line or one record over several lines, UTF-8 (with or without BOM,
// lengths counted in bytes or in characters) or Windows-1252.

// One record: the fields up to its <EOR>, by upper-case tag name. When a tag
// repeats, the first value counts.
struct RegistroADIFLeido {
    QHash<QString, QString> campos;
    // A field's length was negative, unreadable, or ran past the record's end.
    bool longitudErronea = false;
    bool tiene(const QString &tag) const { return campos.contains(tag); }
    QString valor(const QString &tag) const { return campos.value(tag); }
};

struct ArchivoADIFLeido {
    QList<RegistroADIFLeido> registros;  // every record ended by <EOR>, in file order
    QString programa;                    // the PROGRAMID value, header first, later records override
    bool mencionaEQSL = false;           // eQSL's host name appears in the file
    // Fields left after the last <EOR> that name a call: a record cut short.
    bool registroSinFin = false;
};

// eQSL's host name as it appears in its downloads.
extern const char *const kHostEQSL;  // "eQSL.cc"

// The text of an ADIF file: UTF-16 when it begins with that byte-order mark,
// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), Windows-1252 otherwise.
QString TextoDeBytesADIF(const QByteArray &bytes);
// Reads every record of the file's text.
ArchivoADIFLeido LeeTextoADIF(const QString &texto);
inline ArchivoADIFLeido LeeBytesADIF(const QByteArray &bytes) { return LeeTextoADIF(TextoDeBytesADIF(bytes)); }

// What one record becomes in the staging table, before the duplicate check.
enum class ErrorImportacion { Ninguno, Fecha, QTR, ADIF };
struct QSOImportado {
    QString Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, Frecuencia, MiGrid, SuGrid, RnT,
        NombreSat, PropMode, SOTA, IOTA, POTA, MYSOTA;
    ErrorImportacion error = ErrorImportacion::Ninguno;
    bool sinBandaNiFrecuencia = false;  // counted under "Banda/Frec." even when the record is kept
};
// `desdeRnT`: the file comes from the national log service (its QSL_RCVD is the
// upload state); `senalForzada`: the station call the operator typed, or empty.
QSOImportado ConvierteRegistroADIF(const RegistroADIFLeido &r, bool desdeRnT, const QString &senalForzada);

// Band of a MHz text ("7.074" -> "40m"), "" outside the table.
QString BandaDeMHzADIF(const QString &mhz);
// A typical frequency of a band ("40m" -> "7.100"), "" for an unknown band.
QString FrecuenciaDeBandaADIF(const QString &banda);
// The default report of a mode: "59" for voice modes, "599" otherwise.
QString ReporteDefectoADIF(const QString &modo);
