#pragma once
#include "platform/codificacion_texto.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QSet>
#include <QStringList>

#include <vector>

// Reading ADIF (.adi) files as other loggers and web services write them:
// tags in any case, optional type indicators, any line ends, several records
// per line or one record over several lines, UTF-8 (with or without BOM,
// lengths counted in bytes or in characters) or Windows-1252.

// One record: the fields up to its <EOR>, by upper-case tag name. When a tag
// repeats, the first value counts.
struct RegistroADIFLeido {
    QHash<QString, QString> campos;
    // A field's length was missing, negative, unreadable or beyond any value's
    // size: the record is faulty.
    bool longitudErronea = false;
    // Fields whose lengths could not be read (the first few), and whether the
    // record held more fields than any record may: why it is faulty.
    QStringList largosIlegibles;
    bool demasiadosCampos = false;
    // Fields whose lengths were numbers beyond kLargoMaximoValorADIF (an
    // 8 MB remark): legible, too long for any value.
    QStringList largosExcesivos;
    // The CALL as far as the file shows it (up to the next tag or line
    // end), to name the QSO by when its value could not be taken.
    QString llamadaLegible;
    // The record's <EOR> was lost (deleted by hand): it ended where a second
    // CALL began the next QSO (`sigueOtroQSO`), at <EOF>, at a header that
    // comes again or at the end of its line at the end of the file.
    bool sinEOR = false;
    bool sigueOtroQSO = false;
    // A CALL tag was written, whether or not its length could be read: the
    // record is one of the file's QSOs.
    bool nombraLlamada = false;
    // Fields whose length ran over the record's end, past the file or into the
    // next field, in file order: their values were dropped, the rest of the
    // record stands.
    QStringList cortados;
    // Fields whose values held control characters (a NUL, a tab, a line end),
    // in file order: each became a blank, as the writer turns them.
    QStringList conControles;
    // Fields whose values were read as Windows-1252 against the encoding of
    // their file, in file order: no UTF-8 in a part of this program's own
    // file whose header declares UTF-8 (a record added by hand in another
    // encoding), or, in another program's file read as UTF-8, a value whose
    // Windows-1252 reading is the more probable (lecturaJuzgada).
    QStringList enAnsi;
    // Fields whose values were read as UTF-8 against the encoding of their
    // file: bytes Windows-1252 leaves undefined in a part of this program's
    // own file whose header declares it (a record pasted from a UTF-8 file),
    // or, in another program's file read as Windows-1252, a value whose UTF-8
    // reading is the more probable (lecturaJuzgada).
    QStringList enUtf8;
    // Fields of a part of this program's own file read in the encoding its
    // header declares, as every value that encoding can read is, whose other
    // reading is clearly the more probable ("PeÃ±a" pasted into a
    // Windows-1252 backup, "PERڅ" typed into a UTF-8 one): stored as read,
    // never converted, and named for the operator to check.
    QStringList pareceAnsi;  // in a UTF-8 part
    QStringList pareceUtf8;  // in a Windows-1252 part
    // enAnsi or enUtf8 tell another program's file's values read otherwise
    // than most of the file, judged from their content.
    bool lecturaJuzgada = false;
    bool tiene(const QString &tag) const { return campos.contains(tag); }
    QString valor(const QString &tag) const { return campos.value(tag); }
};

struct ArchivoADIFLeido {
    QList<RegistroADIFLeido> registros;  // every record ended by <EOR>, in file order
    QString programa;                    // the PROGRAMID value, header first, later records override
    bool mencionaEQSL = false;           // eQSL's host name appears in the file
    // Fields left after the last <EOR> that name a call: a record cut short.
    bool registroSinFin = false;
    QString llamadaSinFin;  // that record's CALL, when it was read
    // Another program's file with values beyond ASCII and no byte-order mark:
    // the encoding most of its values were read in, judged from their
    // content ("UTF-8" or "Windows-1252"); empty when nothing was judged.
    QString codificacionJuzgada;
};

// The PROGRAMID of the files this program writes.
inline constexpr char kProgramaADIF[] = "Quen Arix Vantelo";
// A header field of the program's own, which other readers pass over: its
// value names the encoding the part it heads was written in ("UTF-8" or
// "Windows-1252"), and the reader reads every value of that part that the
// encoding can read in it.
inline constexpr char kCampoCodificacionADIF[] = "APP_QUENARIX_CODIFICACION";

// A field of the program's own that its writer puts first in every record
// (ArchivoADIF::escribeLinea): "<bytes> <CRC-32>" of what follows it up to
// and including the record's <EOR>, the CRC taken over the name of the
// part's encoding and then those bytes (ControlRegistroADIF). A record whose
// check holds is what the writer wrote, untouched: the reader takes every
// length of it as written and weighs nothing (LectorADIF). Other readers
// pass over an application field.
inline constexpr char kCampoControlADIF[] = "APP_QUENARIX_CONTROL";
// The check value of a record's bytes as written in UTF-8 (`utf8`) or in
// Windows-1252: "312 9F3A0C12".
QByteArray ControlRegistroADIF(QByteArrayView registro, bool utf8);

// A field of the program's own in each record of its backup: the QSO's
// upload state (`RnT`) exactly as stored, "" included, which QSL_RCVD only
// hints at. The import of the program's own backup stores it as it comes.
inline constexpr char kCampoRnTADIF[] = "APP_QUENARIX_RNT";

// The most data specifiers one record may hold, whether read, repeated or
// overrunning. ADIF defines some two hundred QSO fields; beyond this many the
// record is faulty and the rest of its fields are passed over, so that no
// file makes the reader hold or search more than this per record.
constexpr int kMaximoCamposRegistroADIF = 2048;

// eQSL's host name as it appears in its downloads.
extern const char *const kHostEQSL;  // "eQSL.cc"

// The longest value a declared length may give, in characters. A longer
// length is no length (the record is faulty): no real field is that long, and
// honouring it would mean holding that much of the file.
constexpr qint64 kLargoMaximoValorADIF = 1 << 16;

// Reads an ADIF file a piece at a time, so that a large file is never held
// whole, in one pass whatever the bytes: what is kept beyond the piece at hand
// is at most one value of kLargoMaximoValorADIF characters. Tags are ASCII
// whatever the file's encoding; the values beyond ASCII are decoded once the
// whole file has been seen, because in Windows-1252 an upper-case accented
// letter and a sign after it ("Ú…") are also a valid UTF-8 pair:
// - this program's own file with kCampoCodificacionADIF in its header is
//   read as that field declares, part by part (a header that comes again,
//   two files joined, starts a part with its own): every value the declared
//   encoding can read is read in it, so the writer's own values come back
//   exact whatever they hold; a value it cannot read (no UTF-8 in a UTF-8
//   part, a byte Windows-1252 leaves undefined in a Windows-1252 part) came
//   from outside, takes the other reading and is named in its record
//   (RegistroADIFLeido::enAnsi, enUtf8); a value read as declared whose
//   other reading is clearly the more probable (PesaLecturas) is named too
//   (pareceAnsi, pareceUtf8), never converted; a part whose header declares
//   nothing (an earlier version's backup joined to a newer one) is read by
//   that version's rule, below, on its own values;
// - an own file of an earlier version (no such field) is read in one
//   encoding as that version's reader did: UTF-8 when it is wholly valid
//   UTF-8 and no value, or fewer than half, reads unlikely there
//   (EsUtf8Probable), else Windows-1252;
// - another program's file is weighed whole, valid UTF-8 or not: each value
//   takes the reading that weighs the more probable (PesaLecturas), and one
//   whose readings weigh alike the encoding most of the file's values are
//   in (BalanzaCodificacion); the values read otherwise are named, and the
//   file's encoding so judged is told (ArchivoADIFLeido::codificacionJuzgada).
// A file that begins with a UTF-16 byte-order mark is read as UTF-16.
class LectorADIF {
public:
    // `guardaRegistros` false only counts the records (and finds the program).
    explicit LectorADIF(bool guardaRegistros = true);
    // Reads what the new bytes complete; `ultimo` with the file's last piece.
    void lee(QByteArrayView trozo, bool ultimo = false);
    // Keeps of each record only the fields named (upper case); an empty set
    // keeps every field. The others are read past as ever (their lengths
    // checked, their number counted against kMaximoCamposRegistroADIF) and
    // their values still tell the file's encoding, but nothing of them is
    // held, so that a file of many fields the caller has no use for costs no
    // memory. Call before the first piece.
    void guardaSolo(QSet<QString> campos) { soloCampos_ = std::move(campos); }
    // Keeps of each field named no more than the caller stores of it: its
    // first `caracteres` characters and kMargenLargoGuardadoADIF more, so
    // that the last is not cut from its accents or joiners. What lies beyond
    // is not held, but still tells what the whole value tells (its encoding,
    // a control character in it). Call before the first piece.
    void guardaHasta(QHash<QString, int> caracteres) { largos_ = std::move(caracteres); }
    // Records ended by <EOR> so far, whether they name a call or not.
    qsizetype registrosLeidos() const { return leidos_; }
    // What was read; call once, after the last piece.
    ArchivoADIFLeido resultado();

private:
    // What the header of a part of the program's own file declares.
    enum class Declarada : unsigned char { Nada, Utf8, Ansi };
    // A kept value beyond ASCII, decoded once the file's encoding is known.
    struct Diferido {
        qsizetype registro;  // index in a_.registros, -1 for the PROGRAMID
        QString nombre;
        QByteArray bytes;  // the value, or only its start when guardaHasta cut it
        Declarada parte = Declarada::Nada;
        int indiceParte = 0;  // which part of the file: one more after each <EOH>
        // A value cut: what its whole bytes weighed, judged as they passed.
        bool cortado = false;
        PesoLecturas peso;
        bool probable = false;  // EsUtf8Probable
        bool controlUtf8 = false, controlAnsi = false;  // a control character, read in each
        // Of a record whose check held: read as its part declares, nothing weighed.
        bool exacto = false;
    };
    void guardaValor(const QString &nombre, QByteArrayView v, bool exacto = false);
    // A record of the program's own whose check holds (adif_exacto.cpp).
    qsizetype leeRegistroExacto(qsizetype ini, qint64 largo);
    void juzgaSinGuardar(const QString &nombre, QByteArrayView v);
    void descartaDiferidos();
    void revisaUtf8(QByteArrayView nuevo);
    void decodificaDiferidos();
    // Where a scan for one kind of position stands: every position from where
    // it began up to `pos` has been looked at and is not one, and `hallado`
    // says `pos` itself is one. Reading only goes forward, so each byte is
    // looked at once however many fields ask.
    struct Frontera {
        qsizetype pos = 0;
        bool hallado = false;
    };
    template <class Es> qsizetype busca(Frontera &f, qsizetype desde, Es es);
    qsizetype finDeValor(qsizetype ini, qint64 largo);
    qsizetype finPorCaracteres(qsizetype ini, qint64 largo);
    void avanza();
    Frontera sospecha_;     // a "<" that begins an end mark or a data specifier
    Frontera registroNuevo_;  // an <EOR> that a new record's data specifier follows
    Frontera noAscii_;      // a byte of a character beyond ASCII
    Frontera finDeLinea_;   // a CR or LF
    Frontera registroEnOtraLinea_;  // an <EOR>, then a line end and a new record's data specifier
    // In the program's own file: a data specifier of a field the record being
    // read has not had yet. Positions passed over stay so while the record
    // lasts, since its fields only add up.
    Frontera campoNuevo_;
    Frontera textoCortado_;  // own file: where the writer's next field begins (esCampoSiguientePropio)
    QSet<QString> nombresRegistro_;  // own file: the fields of the record being read
    int tragaCampoNuevo(qsizetype desde, qsizetype fin);
    int esCampoSiguientePropio(qsizetype q, bool trasBlancos);
    qsizetype finDeTextoCortado(qsizetype ini);
    // caracteres_[p] - caracteres_[q]: the characters between q and p, for
    // positions of the buffer from inicioCuenta_ up to contado_ (each the
    // first byte of a character); only filled where a value holds bytes
    // beyond ASCII.
    std::vector<qint32> caracteres_;
    qsizetype inicioCuenta_ = 0;
    qsizetype contado_ = -1;
    bool propio_ = false;  // the header says this program wrote the file
    bool codificacionExacta_ = false;  // and names its encoding (kCampoCodificacionADIF)
    Declarada declaradaEncabezado_ = Declarada::Nada;  // in the header being read
    Declarada parte_ = Declarada::Nada;                // by the header of the part being read
    int indiceParte_ = 0;                              // the part being read
    // Per part, the verdicts on the values of fields not kept (as
    // probablesSinGuardar_), for a part an earlier version wrote in a file
    // that also holds parts that declare their encoding.
    std::vector<std::pair<int, int>> sinGuardarPorParte_;
    QHash<QString, int> largos_;  // guardaHasta
    bool utf8Entero_ = true;  // every byte so far is UTF-8
    bool bomUtf8_ = false;    // the file began with UTF-8's byte-order mark
    // Another program's file: how the values of fields not kept weigh.
    BalanzaCodificacion balanzaSinGuardar_;
    QByteArray colaUtf8_;     // a UTF-8 character cut at the end of the last piece
    std::vector<Diferido> diferidos_;
    QByteArray programaCrudo_;  // the last PROGRAMID, when it is beyond ASCII
    bool programaDiferido_ = false;
    int campos_ = 0;       // data specifiers of the record being read
    QSet<QString> soloCampos_;  // the fields kept; empty for all
    // Fields of the record being read that were not kept: as with a kept
    // field, only the first value of a repeated tag counts.
    QSet<QString> sinGuardar_;
    // How the values beyond ASCII of fields not kept read in UTF-8 (likely or
    // not, as a kept value is judged), of the records ended so far and of
    // the record being read: only the verdicts are held.
    int probablesSinGuardar_ = 0, improbablesSinGuardar_ = 0;
    int probablesDelRegistro_ = 0, improbablesDelRegistro_ = 0;
    QSet<QString> nombresCortados_;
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
    // A record whose <EOR> was lost (adif_registros.cpp). A second CALL in
    // a record begins the next QSO, together with the run of fields the
    // record had already had right before it (another program, or this one,
    // writes some fields before the CALL); reading goes back to that run's
    // start, which the buffer keeps (a bounded span). What the run added to
    // the record is taken back then.
    struct Repetidos {
        qsizetype inicio = -1;  // in buf_; -1 when no run is being read
        qsizetype cortados = 0, ilegibles = 0, excesivos = 0, controles = 0;
        size_t diferidos = 0;
        int probables = 0, improbables = 0;
        bool longitudErronea = false, demasiadosCampos = false;
        QStringList guardados;  // fields first kept during the run
    };
    Repetidos repetidos_;
    QSet<QString> vistos_;  // fields of the record being read (up to kMaximoCamposRegistroADIF)
    bool terminaEnLinea_ = false;  // the bytes so far end in a line end, blanks aside
    qsizetype finSinEOR(const QString &nombre, bool especificador, qsizetype abre, qsizetype cierra);
    void anotaCampo(const QString &nombre, bool llamada);
    bool anotaLlamadaLegible(qsizetype ini);
    int siguienteQSOPropio(qsizetype q, bool llamadaSola);
    void anotaFinDeLinea(qsizetype desde);
    void cierraUltimoSinEOR();
};

// Reads every record of a file held in memory.
ArchivoADIFLeido LeeBytesADIF(const QByteArray &bytes);

// The fields the import reads of a record (ConvierteRegistroADIF and the
// station calls the window lists): the only ones it needs to keep.
const QSet<QString> &CamposQueLeeLaImportacionADIF();
// The fields of which the import stores only a start, and how many
// characters of it: the remark, the operator, the grids.
const QHash<QString, int> &LargosQueGuardaLaImportacionADIF();
// The characters kept beyond such a start (LectorADIF::guardaHasta): a
// character with more marks or joiners than this is cut there.
constexpr int kMargenLargoGuardadoADIF = 64;

// What one record becomes in the staging table, before the duplicate check.
enum class ErrorImportacion { Ninguno, Fecha, QTR, ADIF };
struct QSOImportado {
    QString Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, Frecuencia, MiGrid, SuGrid, RnT,
        NombreSat, PropMode, SOTA, IOTA, POTA, MYSOTA;
    // Of the program's own backup: the log its LOG_NAME names (empty: the
    // log in use), and whether RnT is the upload state as it was stored
    // (kCampoRnTADIF), to be kept as it is, "" included.
    QString NombreLog;
    bool rntExacto = false;
    ErrorImportacion error = ErrorImportacion::Ninguno;
    bool sinBandaNiFrecuencia = false;  // counted under "Banda/Frec." even when the record is kept
    // The columns whose values the conversion made up because the file did
    // not carry them (RellenoADIF flags).
    unsigned rellenados = 0;
    QStringList cortados;  // fields of the record whose values were dropped for an overrunning length
    QStringList conControles;  // stored fields whose control characters became blanks
    // FREQ, BAND, MODE or a report that held a control character: dropped.
    QStringList descartados;
    // Stored fields whose values were read in the other encoding than their
    // file's, or read as declared though they look like the other
    // (RegistroADIFLeido::enAnsi, enUtf8, pareceAnsi, pareceUtf8).
    QStringList enAnsi, enUtf8, pareceAnsi, pareceUtf8;
    bool lecturaJuzgada = false;  // RegistroADIFLeido::lecturaJuzgada
    // "CALL" or "MODE" when a control character there refused the record (an
    // ADIF error): no call has a blank, and a QSO without a mode is no QSO.
    QString rechazoPorControles;
    // Why any other refused record was refused ("falta MODE", "QSO_DATE
    // «2024031» no es una fecha"), for the window's list.
    QString motivoRechazo;
};
enum RellenoADIF : unsigned {
    RellenoRSE = 1u << 0,         // the mode's default report
    RellenoRSR = 1u << 1,
    RellenoFrecuencia = 1u << 2,  // the band's typical frequency
    RellenoBanda = 1u << 3,       // the band of the frequency
    RellenoModo = 1u << 4,        // FM for a satellite QSO without a mode
    RellenoNombreSat = 1u << 5,   // "Via Satelite" or "Satélite"
};
// `desdeRnT`: the file comes from the national log service (its QSL_RCVD is the
// upload state); `senalForzada`: the station call the operator typed, or empty;
// `propio`: the file is the program's own (its header names the program), whose
// LOG_NAME and kCampoRnTADIF give the QSO's log and upload state.
// A CALL that held a control character is no call: the record is an ADIF error.
QSOImportado ConvierteRegistroADIF(const RegistroADIFLeido &r, bool desdeRnT, const QString &senalForzada,
                                   bool propio = false);

// An ADIF band name in the program's spelling, whatever its case ("40M" ->
// "40m", "70CM" -> "70cm"); any other text as it is.
QString BandaADIFNormalizada(const QString &banda);
// Band of a MHz text ("7.074" -> "40m"), "" outside the table.
QString BandaDeMHzADIF(const QString &mhz);
// A typical frequency of a band ("40m" -> "7.100"), "" for an unknown band.
QString FrecuenciaDeBandaADIF(const QString &banda);
// The first `n` characters of a text, never cutting one in two (a pair of
// surrogates, a letter and its accent, an emoji sequence).
QString PrimerosCaracteresADIF(const QString &s, int n);
// The default report of a mode: "59" for voice modes, "599" otherwise.
QString ReporteDefectoADIF(const QString &modo);
