#pragma once
// The ADIF (.adi) text that the program writes: fields, records, the header and
// the value conversions the file writers share. Pure functions over text. A
// file has one encoding: Windows-1252, one byte per character, when the code
// page holds every value and those bytes are no UTF-8 (or plain ASCII); else
// the whole file is UTF-8 and every length counts the bytes of its value. So
// the bytes alone tell a file's encoding, to our reader and to any other
// (EscribeArchivoADIF).
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <functional>

// A value as it goes into a file: a control character (CR, LF, tab ...)
// becomes a blank, so a record stays on one line, and half a surrogate pair
// becomes U+FFFD; every other character stays as it is.
QString ValorADIF(const QString &valor);
// The length a data specifier declares for a value cleaned by ValorADIF: its
// number of characters when Windows-1252 holds them all (one byte each), else
// the number of bytes of its UTF-8.
qsizetype LargoValorADIF(const QString &valorLimpio);

// "<TAG:n>value", n the LargoValorADIF of the cleaned value; "<TAG:0>" for an empty one.
QString CampoADIF(const QString &etiqueta, const QString &valor);
// The field only when the value with blanks removed at both ends is not empty
// (a control character counts as a blank, as ValorADIF writes it; a no-break
// space does not); the value is then written as given (untrimmed). Otherwise
// an empty text.
QString CampoOpcionalADIF(const QString &etiqueta, const QString &valor);
// The fields of one QSO followed by "<EOR>".
QString RegistroADIF(const QString &campos);

// The header lines every ADIF file of the program begins with, without line
// ends: a line of free text (a file whose first character is "<" has no
// header), PROGRAMID, PROGRAMVERSION (from VersionPrograma), ADIF_VER,
// CREATED_TIMESTAMP (the local clock, AhoraLocal(), "yyyymmdd hhmmss"), the
// program's own kCampoCodificacionADIF ("UTF-8" or "Windows-1252", as
// `utf8`: ArchivoADIF::utf8()), <EOH>.
// A file ends with its last record (an old "<EOF>" line is no ADIF).
QStringList EncabezadoADIF(bool utf8);

// "dd/mm/yyyy" (day first; one-digit day and month accepted) as "yyyymmdd";
// an empty text and *ok false when the text is no calendar date.
QString FechaADIF(const QString &fecha, bool *ok = nullptr);
// The time with every ":" removed: "14:05" gives "1405".
QString HoraADIF(const QString &hora);
// The MODE field of a stored mode, with PROP_MODE where the mode is carried by
// a repeater network: "Echo" FM/ECH, "Echo IP" VOI/ECH, "DV IP"
// DIGITALVOICE/INTERNET, "DVoice" DIGITALVOICE; any other text (exact case)
// one MODE field with the text as stored.
QString ModoADIF(const QString &modo);
// "<PROP_MODE:3>SAT" and SAT_NAME; with `conBandaRx`, BAND_RX: 70cm when the
// QSO's band is exactly "2m", else 2m.
QString SateliteADIF(const QString &nombreSat, const QString &banda = QString(), bool conBandaRx = false);

// One QSO as the two file writers take it.
struct QSOADIF {
    QString myCall, estacion, modo, banda, frecuencia, fecha /* dd/mm/yyyy */, hora /* hh:mm */;
    QString rse, rsr, nombreSat, operador, obs, miGrid, suGrid, sota, iota, pota, mysota;
    QString rnt;        // upload state, backup only
    QString nombreLog;  // backup only
};

// The record line of the search result's export; false (and *linea untouched)
// when the date is no calendar date.
bool RegistroExportacionADIF(const QSOADIF &q, bool comentarioComoQSLMSG, QString *linea);
// The record line of the backup of all logs. An unreadable date gives an empty
// QSO_DATE and the rest of the record. The upload state goes as stored in
// kCampoRnTADIF, before LOG_NAME, besides QSL_RCVD.
QString RegistroRespaldoADIF(const QSOADIF &q);

// An ADIF file written whole or not at all: lines go to a new file beside the
// target, and only `confirma` puts it in place of the old one.
class ArchivoADIF {
public:
    // `utf8`: the whole file in UTF-8, every length counting bytes.
    explicit ArchivoADIF(const QString &ruta, bool utf8 = false);
    bool abre();                           // false when the file cannot be created
    // The line and CR LF. In Windows-1252, false without writing it when one
    // of its characters has no byte there (`pideUtf8`): the file must be
    // written again in UTF-8. In UTF-8 each data specifier's length is made
    // the count of its value's bytes. A record (a line that ends in "<EOR>")
    // is written with kCampoControlADIF first, its check over the bytes
    // written.
    bool escribeLinea(const QString &linea);
    bool pideUtf8() const { return pideUtf8_; }
    bool utf8() const { return utf8_; }
    // In Windows-1252: the bytes written so far go beyond ASCII and are all
    // valid UTF-8, so a reader could not tell the file's encoding; the file
    // must be written again in UTF-8.
    bool ambiguo() const { return !utf8_ && noAscii_ && !noUtf8_; }
    bool confirma();                       // false when it could not be put in place
    void cancela();
    QString error() const;

private:
    QSaveFile f_;
    QByteArray buf_;
    bool utf8_ = false;
    bool pideUtf8_ = false;
    bool noAscii_ = false;  // some byte written is beyond ASCII
    bool noUtf8_ = false;   // some line written is no UTF-8
    bool fallo_ = false;
    QString causa_;  // the system's words when a write or the flush failed
    void anotaFallo();
    bool vacia();
};

// Writes one ADIF file whole, in one encoding: `escribe` writes every line
// into the file it is handed, stops when a line is refused, and returns
// false only when its own source failed (and then says why itself). When a
// line needs more than Windows-1252, or when the whole file in Windows-1252
// turns out valid UTF-8 beyond ASCII, the file is begun again in UTF-8 and
// `escribe` called once more. False when the file was not written: *error
// holds the file's reason, or is empty when the source failed.
bool EscribeArchivoADIF(const QString &ruta, const std::function<bool(ArchivoADIF &)> &escribe, QString *error);

// The search result's export file: header, one record per QSO that `recorre`
// hands over (it calls its argument once per QSO, in order, stops when that
// returns false, and itself returns false when its source failed); whole or
// not at all. False with *error when the file cannot be written or a
// QSO's date is no calendar date; false with an empty *error when the source
// failed.
using CadaQSOADIF = std::function<bool(const QSOADIF &)>;
using RecorridoQSOs = std::function<bool(const CadaQSOADIF &)>;
bool EscribeExportacionADIF(const QString &ruta, const RecorridoQSOs &recorre, bool comentarioComoQSLMSG,
                            QString *error);
