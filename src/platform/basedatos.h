#pragma once
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVarLengthArray>
#include <QVariantList>
#include <memory>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// What a failed database operation reports: a number and the engine's words.
struct ErrorBase {
    int numero = 0;
    QString descripcion;
    // The system's errno behind an input/output or open failure (0 when none):
    // SQLite calls a file that may not grow and a failing disk alike "disk I/O error".
    int sistema = 0;
    bool hay() const { return numero != 0; }
};

// Error numbers the program's code tests for.
enum : int {
    ErrArchivoNoEncontrado = 3024,  // the database file is missing
    ErrColumnaNoEncontrada = 3265,  // a column asked for by name does not exist
    ErrTablaNoEncontrada = 3078,
};

// One opening of base0.mdb (an SQLite file). Every operation opens it, does one
// thing and lets it go (the search list alone keeps one for its reads). The stored schema uses only what any SQLite tool knows:
// text columns compare with SQLite's NOCASE (ASCII letters), and a log's name
// is compared through its folded key (see ColumnaClaveLog). LIKE ignores case
// over Unicode on the program's connections, and the collation QVNOCASE may be
// named in a query (never in the schema) for a Unicode comparison or order.
class Base {
public:
    Base() = default;
    ~Base();
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;

    // Opens base0.mdb in the program's folder, or the given file. The file must exist.
    bool abre(const QString &ruta = QString());
    // Creates a new file; only the tool that writes the delivered database uses it.
    bool crea(const QString &ruta);
    void cierra();
    bool abierta() const { return db_ != nullptr; }
    const ErrorBase &error() const { return error_; }
    sqlite3 *db() const { return db_; }

    // Runs one statement with bound values. False (and error()) when it fails.
    bool ejecuta(const QString &sql, const QVariantList &valores = {});
    // Adds one row: values by ordinal and/or by column name. Dates and times of
    // Tabla1 and Tabla3 are converted to the stored form. Returns the new id, or -1.
    qint64 agregaFila(const QString &tabla, const QMap<int, QString> &porOrdinal,
                      const QMap<QString, QString> &porNombre = {});
    // The bulk writers' form of it: values by ordinal, ordinals ascending.
    using FilaPorOrdinal = QVarLengthArray<std::pair<int, QString>, 32>;
    qint64 agregaFilaPorOrdinal(const QString &tabla, const FilaPorOrdinal &fila);
    // Column names of a table in order; empty when the table does not exist.
    QStringList columnas(const QString &tabla);
    // Several writes that must land together (or not at all). `obra` is what
    // they do, as a wait of another connection meanwhile names it.
    enum class Obra { GuardaQSOs, EliminaConcurso };
    bool empiezaTransaccion(Obra obra = Obra::GuardaQSOs);
    bool confirmaTransaccion();
    void deshaceTransaccion();

    // Prepared statements are kept per SQL text while the base is open, so a
    // statement run once per row is compiled once (see Consulta too).
    struct Sentencias;

private:
    friend class Consulta;
    bool preparaLecturaSinActualizar();
    bool rechazaEscritura(sqlite3_stmt *st);
    bool soloLectura_ = false;  // base0.mdb read in its earlier layout: every write refused
    // This connection holds a write transaction it began (an import, a
    // transfer): while any does, a wait of another connection is for the
    // program's own work, not for another program.
    bool transaccion_ = false;
    Obra obra_ = Obra::GuardaQSOs;
    void terminaTransaccion();
    friend int EsperaDeConexion(void *base, int veces);
    void fijaError(int numero, const QString &texto);
    bool preparaConexion();
    sqlite3_stmt *tomaSentencia(const QString &sql, int *rc);
    void devuelveSentencia(const QString &sql, sqlite3_stmt *st);
    sqlite3 *db_ = nullptr;
    ErrorBase error_;
    std::shared_ptr<Sentencias> sentencias_;
    QMap<QString, QStringList> columnas_;  // table -> column names, dropped on any schema change
    // An insert by ordinals alone, prepared once per table and set of ordinals:
    // its statement text and, per bound value, 1 for a date, 2 for a time.
    struct Insercion {
        QString sql;
        QList<int> conversion;
        sqlite3_stmt *st = nullptr;  // kept prepared while the base is open
    };
    void olvidaInserciones();
    qint64 agregaPorOrdinal(const QString &tabla, const QStringList &cols, const FilaPorOrdinal &fila);
    QHash<std::pair<QString, quint64>, Insercion> inserciones_;  // by table and set of ordinals; dropped with columnas_
    QByteArray enlaces_;  // the UTF-8 of one row's values, bound without copies
};

// A forward, read-only walk over a SELECT.
class Consulta {
public:
    Consulta(Base &base, const QString &sql, const QVariantList &valores = {});
    ~Consulta();
    Consulta(const Consulta &) = delete;
    Consulta &operator=(const Consulta &) = delete;

    bool ok() const { return !error_.hay(); }
    const ErrorBase &error() const { return error_; }
    // Moves to the next row; false at the end or on an error (see error()).
    bool siguiente();
    // A column of the current row by name, ignoring case. NULL reads as "".
    // A name that the result does not hold sets error 3265 and gives "".
    QString campo(const QString &nombre);
    QString campo(int indice);
    qint64 entero(const QString &nombre);
    bool tieneColumna(const QString &nombre) const;

private:
    int indiceDe(const QString &nombre) const;
    sqlite3_stmt *st_ = nullptr;
    std::weak_ptr<Base::Sentencias> origen_;  // where the statement goes back when done
    QString sql_;
    ErrorBase error_;
    QStringList nombres_;
};

// Stored forms of Fecha ("yyyy-mm-dd") and Hora ("hh:mm:ss") in Tabla1 and Tabla3,
// so that ORDER BY is chronological. Texts that do not have the shown form are
// kept as they are.
QString FechaParaBase(const QString &ddmmyyyy);
QString FechaDesdeBase(const QString &guardada);
QString HoraParaBase(const QString &hhmm);

// A Jet LIKE pattern ("*" any run, "?" one character) as an SQL LIKE pattern
// to be used with ESCAPE '\'.
QString PatronLikeDeJet(const QString &jet);

// The generated column of Tabla1 and Tabla2 that holds the log's (contest's)
// name with the accented capitals of Windows-1252 turned into small letters;
// it compares with NOCASE, so that "AÑO" and "año" are one log. A query finds
// a log by it, through its index: "[QVLog]=qv_pliega(?)". (An intermediate
// generated column, QVLog0, holds half of the folds.)
inline constexpr const char *kColumnaClaveLog = "QVLog";
// The fold of that column, as the program's function qv_pliega computes it.
QString PliegaNombreLog(const QString &nombre);
// The "ALTER TABLE ... ADD" statements of the key for a table that has
// [Nombre Log]: built-in functions only, so that any SQLite tool computes it.
QStringList SqlAgregaClaveLog(const QString &tabla);

// When base0.mdb could not be brought to the current layout, the program
// reads it as it stands: every opening of it shows its tables through the
// given temporary views (`vistas`, CREATE TEMP VIEW statements that give the
// current columns over the stored ones) and refuses every write with error
// SQLITE_READONLY and `motivo` (Spanish) as its description, and `sistema`
// (the errno that kept the upgrade from being written, 0 when none) as its
// ErrorBase::sistema. It holds for the file that is base0.mdb now; a file
// put in its place later is read as usual. An empty motivo ends it. Nothing
// of it is written to the file.
void FijaBaseSinActualizar(const QString &motivo, const QStringList &vistas = {}, int sistema = 0);
QString MotivoBaseSinActualizar();

// A lock that another program holds on base0.mdb is waited for without
// freezing the windows: the window thread keeps painting and running its
// timers, a small window says that another program holds the log, and Esc
// gives up the wait (the operation then fails with SQLITE_BUSY). Keys and
// clicks meant for other windows are held back meanwhile, so no other
// database work starts inside the wait. At most this long:
inline constexpr int kEsperaBaseOcupadaMs = 30000;
// The text of that window.
QString TextoBaseOcupada();
// Its text while the lock is the program's own: one of its connections holds
// a write transaction (an import or a transfer saving its QSOs, "Eliminar
// Log" deleting a contest), so every other connection's wait is for that
// work, which the text names.
QString TextoBaseOcupadaPorElPrograma();
// Whether the last wait ended because the operator pressed Esc.
bool EsperaBaseCancelada();

// The layout of the database as delivered: Tabla1 with ordinals 0 to 17,
// Tabla2 and Tabla3 without the five columns that the upgrade adds.
bool CreaBaseEntregada(const QString &ruta, QString *error = nullptr);
