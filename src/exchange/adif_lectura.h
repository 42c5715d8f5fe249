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
    // A field's length was negative, unreadable, or ran past the record's end or
    // into the next field.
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

// Reads an ADIF file a piece at a time, so that a large file is never held
// whole. Tags are ASCII whatever the file's encoding; each value is decoded on
// its own: valid UTF-8 is UTF-8, anything else Windows-1252 (one stray byte
// garbles nothing but its own value). A file that begins with a UTF-16
// byte-order mark is read as UTF-16.
class LectorADIF {
public:
    // `guardaRegistros` false only counts the records (and finds the program).
    explicit LectorADIF(bool guardaRegistros = true);
    // Reads what the new bytes complete; `ultimo` with the file's last piece.
    void lee(QByteArrayView trozo, bool ultimo = false);
    // Records ended by <EOR> so far, whether they name a call or not.
    qsizetype registrosLeidos() const { return leidos_; }
    // What was read; call once, after the last piece.
    ArchivoADIFLeido resultado();

private:
    void avanza();
    bool guarda_;
    bool ultimo_ = false;
    bool principio_ = true;  // nothing looked at yet: a byte-order mark may come
    bool utf16_ = false;
    bool utf16BE_ = false;
    QByteArray pendiente16_;  // an odd byte of UTF-16 waiting for its pair
    QByteArray buf_;
    qsizetype pos_ = 0;
    qsizetype leidos_ = 0;
    QByteArray cola_;  // the last bytes looked at, for eQSL's name cut between two pieces
    bool conLlamada_ = false;
    ArchivoADIFLeido a_;
    RegistroADIFLeido actual_;
};

// Reads every record of a file held in memory.
ArchivoADIFLeido LeeBytesADIF(const QByteArray &bytes);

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
