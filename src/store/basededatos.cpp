#include "store/basededatos.h"

#include "exchange/copia_base.h"
#include "platform/carpeta.h"
#include "platform/causas.h"
#include "platform/mensajes.h"
#include "platform/textos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
const char *const kTablas[3] = {"Tabla1", "Tabla2", "Tabla3"};
// The order of the upgrade: Perfil first in every table, then the rest table by table.
const char *const kAgregadas[15][2] = {
    {"Tabla1", "Perfil"}, {"Tabla2", "Perfil"}, {"Tabla3", "Perfil"}, {"Tabla1", "SOTA"},   {"Tabla1", "IOTA"},
    {"Tabla1", "POTA"},   {"Tabla1", "MYSOTA"}, {"Tabla2", "SOTA"},   {"Tabla2", "IOTA"},   {"Tabla2", "POTA"},
    {"Tabla2", "MYSOTA"}, {"Tabla3", "SOTA"},   {"Tabla3", "IOTA"},   {"Tabla3", "POTA"},   {"Tabla3", "MYSOTA"}};

bool tiene(const QStringList &cols, const QString &c)
{
    for (const QString &x : cols)
        if (x.compare(c, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

void AseguraIndice(Base &base, const char *nombre, const QString &definicion)
{
    const QString sql = QStringLiteral("CREATE INDEX %1 ON %2").arg(QLatin1String(nombre), definicion);
    {
        Consulta q(base, QStringLiteral("SELECT [sql] FROM sqlite_master WHERE [type]='index' AND [name]=?"),
                   {QString::fromLatin1(nombre)});
        if (q.siguiente() && q.campo(0) == sql)
            return;
    }
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(nombre)));
    base.ejecuta(sql);
}

namespace {

bool tieneClaveLog(Base &base, const QString &tabla)
{
    Consulta q(base, QStringLiteral("SELECT 1 FROM pragma_table_xinfo(?) WHERE [name]=?"),
               {tabla, QString::fromLatin1(kColumnaClaveLog)});
    return q.siguiente();
}

} // namespace

void AseguraClaveLog(Base &base)
{
    for (const char *t : {"Tabla1", "Tabla2"}) {
        const QString tabla = QString::fromLatin1(t);
        if (tiene(base.columnas(tabla), QStringLiteral("Nombre Log")) && !tieneClaveLog(base, tabla))
            for (const QString &sql : SqlAgregaClaveLog(tabla))
                base.ejecuta(sql);  // the intermediate column may be there already
    }
}

void AseguraIndices(Base &base, const std::function<void(int, int)> &avance)
{
    int hechos = 0;
    auto paso = [&] {
        if (avance)
            avance(++hechos, 7);
    };
    AseguraClaveLog(base);
    paso();
    // The list pages a log's QSOs newest first; header rows never show, so
    // they stay out of that index and a page is reached without table reads.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_log_fecha"));
    AseguraIndice(base, "ix_t1_qsos", QStringLiteral("Tabla1 ([QVLog], [Fecha], [Hora]) WHERE [Modo]<>''"));
    paso();
    AseguraIndice(base, "ix_t1_log_modo", QStringLiteral("Tabla1 ([QVLog], [Modo])"));
    paso();
    // A station's QSOs in a log by date and time: duplicates, earlier
    // locators, and the search list sorted by station, whose first screen
    // this index gives without sorting the log.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_estacion_fecha"));
    AseguraIndice(base, "ix_t1_log_estacion", QStringLiteral("Tabla1 ([QVLog], [Estacion], [Fecha], [Hora])"));
    paso();
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_estacion"));
    // A contest station's QSOs in one mode and band, newest first: the dupe
    // panel of every keystroke. Without the mode, band and time in the index
    // the planner walks the whole contest to skip the sort.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t2_log"));
    AseguraIndice(base, "ix_t2_estacion", QStringLiteral("Tabla2 ([QVLog], [Estacion], [Modo], [Banda], [Fecha], [Hora])"));
    paso();
    AseguraCuentas(base);
    paso();
    AseguraCuentasPorFecha(base);
    paso();
}

void AgregaColumnasNuevas()
{
    Base base;
    if (!base.abre())
        return;
    for (const auto &par : kAgregadas) {
        const QString tabla = QString::fromLatin1(par[0]);
        const QString col = QString::fromLatin1(par[1]);
        // On an upgraded file each statement would fail because the column
        // exists; asking first keeps that silent and harmless.
        if (tiene(base.columnas(tabla), col))
            continue;
        base.ejecuta(QStringLiteral("ALTER TABLE %1 ADD [%2] char(25) COLLATE NOCASE").arg(tabla, col));
    }
}

void AseguraCuentas(Base &base)
{
    // Each log's QSO count, kept by the database itself on every insert, delete
    // and change, so the list never counts a log row by row. Keyed by the
    // log's folded name, as the logs themselves are told apart.
    if (!tieneClaveLog(base, QStringLiteral("Tabla1")))
        return;
    if (tiene(base.columnas(QStringLiteral("QVCuentaLog")), QString::fromLatin1(kColumnaClaveLog))) {
        Consulta q(base, QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE [type]='trigger' "
                                        "AND [name] IN ('qv_t1_agrega', 'qv_t1_borra', 'qv_t1_cambia')"));
        if (q.siguiente() && q.entero(QStringLiteral("n")) == 3)
            return;
    }
    if (!base.empiezaTransaccion())
        return;
    const bool ok =
        base.ejecuta(QStringLiteral("DROP TRIGGER IF EXISTS qv_t1_agrega"))
        && base.ejecuta(QStringLiteral("DROP TRIGGER IF EXISTS qv_t1_borra"))
        && base.ejecuta(QStringLiteral("DROP TRIGGER IF EXISTS qv_t1_cambia"))
        && base.ejecuta(QStringLiteral("DROP TABLE IF EXISTS QVCuentaLog"))
        && base.ejecuta(QStringLiteral("CREATE TABLE QVCuentaLog ([QVLog] TEXT COLLATE NOCASE PRIMARY KEY, [n] INTEGER NOT NULL)"))
        && base.ejecuta(QStringLiteral("INSERT INTO QVCuentaLog ([QVLog], [n]) SELECT [QVLog], COUNT(*) FROM Tabla1 "
                                       "WHERE [Modo]<>'' AND [QVLog] IS NOT NULL GROUP BY [QVLog]"))
        && base.ejecuta(QStringLiteral(
            "CREATE TRIGGER qv_t1_agrega AFTER INSERT ON Tabla1 WHEN NEW.[Modo]<>'' AND NEW.[QVLog] IS NOT NULL BEGIN "
            "INSERT INTO QVCuentaLog ([QVLog], [n]) VALUES (NEW.[QVLog], 1) "
            "ON CONFLICT([QVLog]) DO UPDATE SET [n] = [n] + 1; END"))
        && base.ejecuta(QStringLiteral(
            "CREATE TRIGGER qv_t1_borra AFTER DELETE ON Tabla1 WHEN OLD.[Modo]<>'' AND OLD.[QVLog] IS NOT NULL BEGIN "
            "UPDATE QVCuentaLog SET [n] = [n] - 1 WHERE [QVLog] = OLD.[QVLog]; END"))
        && base.ejecuta(QStringLiteral(
            "CREATE TRIGGER qv_t1_cambia AFTER UPDATE OF [Modo], [Nombre Log] ON Tabla1 BEGIN "
            "UPDATE QVCuentaLog SET [n] = [n] - 1 WHERE OLD.[Modo]<>'' AND [QVLog] = OLD.[QVLog]; "
            "INSERT INTO QVCuentaLog ([QVLog], [n]) SELECT NEW.[QVLog], 1 "
            "WHERE NEW.[Modo]<>'' AND NEW.[QVLog] IS NOT NULL "
            "ON CONFLICT([QVLog]) DO UPDATE SET [n] = [n] + 1; END"));
    if (ok)
        base.confirmaTransaccion();
    else
        base.deshaceTransaccion();
}

long long CuentaQSOsDeLog(Base &base, const QString &log, ErrorBase *error)
{
    {
        Consulta c(base, QStringLiteral("SELECT [n] FROM QVCuentaLog WHERE [QVLog]=qv_pliega(?)"), {log});
        if (c.ok()) {
            const long long n = c.siguiente() ? c.entero(QStringLiteral("n")) : 0;
            if (c.ok())
                return n;
        }
    }
    Consulta c(base, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>''"), {log});
    const long long n = c.siguiente() ? c.entero(QStringLiteral("n")) : -1;
    if (!c.ok()) {
        if (error)
            *error = c.error();
        return -1;
    }
    return n;
}

namespace {
// The collation a column is declared with ("BINARY" when none), so that a
// table keyed by the folded log name compares names exactly as Tabla1 does.
QString colacionDe(Base &base, const char *tabla, const char *columna)
{
    const char *colacion = nullptr;
    if (sqlite3_table_column_metadata(base.db(), "main", tabla, columna, nullptr, &colacion, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || !colacion)
        return QString();
    return QString::fromUtf8(colacion);
}

const char *const kDisparadoresFecha[4] = {"qv_t1f_agrega", "qv_t1f_borra", "qv_t1f_sale", "qv_t1f_entra"};

// The three levels of a stored date: its year, its month and the date itself.
// A text shorter than that is its own key at every level.
QString nivelesDe(const QString &fila)
{
    return QStringLiteral("(%1.[QVLog], 0, substr(%1.[Fecha], 1, 4), 1), "
                          "(%1.[QVLog], 1, substr(%1.[Fecha], 1, 7), 1), (%1.[QVLog], 2, %1.[Fecha], 1)")
        .arg(fila);
}

QString restaDe(const QString &fila)
{
    return QStringLiteral("UPDATE QVCuentaFecha SET [n] = [n] - 1 WHERE [QVLog] = %1.[QVLog] "
                          "AND (([nivel] = 0 AND [clave] = substr(%1.[Fecha], 1, 4)) "
                          "OR ([nivel] = 1 AND [clave] = substr(%1.[Fecha], 1, 7)) OR ([nivel] = 2 AND [clave] = %1.[Fecha])); ")
        .arg(fila);
}
} // namespace

void AseguraCuentasPorFecha(Base &base)
{
    const QString colacion = colacionDe(base, "Tabla1", "QVLog");
    if (colacion.isEmpty())
        return;
    int disparadores = 0;
    {
        Consulta c(base, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND tbl_name='Tabla1' "
                                        "AND name IN ('%1', '%2', '%3', '%4')")
                             .arg(QLatin1String(kDisparadoresFecha[0]), QLatin1String(kDisparadoresFecha[1]),
                                  QLatin1String(kDisparadoresFecha[2]), QLatin1String(kDisparadoresFecha[3])));
        if (c.siguiente())
            disparadores = int(c.campo(0).toLongLong());
    }
    // A rebuilt Tabla1 loses its triggers, and a log name compared otherwise
    // than the table's own would split or merge logs: both count again.
    if (disparadores == 4 && colacionDe(base, "QVCuentaFecha", "QVLog") == colacion)
        return;
    if (!base.empiezaTransaccion())
        return;
    QString nombreColacion = colacion;
    nombreColacion.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QString condicionAlta = QStringLiteral("[Modo]<>'' AND [QVLog] IS NOT NULL AND [Fecha] IS NOT NULL");
    auto condicion = [](const QString &fila) {
        return QStringLiteral("%1.[Modo]<>'' AND %1.[QVLog] IS NOT NULL AND %1.[Fecha] IS NOT NULL").arg(fila);
    };
    bool ok = true;
    for (const char *d : kDisparadoresFecha)
        ok = ok && base.ejecuta(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(d)));
    ok = ok && base.ejecuta(QStringLiteral("DROP TABLE IF EXISTS QVCuentaFecha"))
         && base.ejecuta(QStringLiteral("CREATE TABLE QVCuentaFecha ([QVLog] TEXT COLLATE \"%1\" NOT NULL, "
                                        "[nivel] INTEGER NOT NULL, [clave] TEXT NOT NULL, [n] INTEGER NOT NULL, "
                                        "PRIMARY KEY ([QVLog], [nivel], [clave])) WITHOUT ROWID")
                             .arg(nombreColacion));
    // The log is read once, in the order of its list index, for the dates;
    // the months and the years add up those few rows.
    ok = ok
         && base.ejecuta(QStringLiteral("INSERT INTO QVCuentaFecha ([QVLog], [nivel], [clave], [n]) "
                                        "SELECT [QVLog], 2, [Fecha], count(*) FROM Tabla1 WHERE %1 "
                                        "GROUP BY [QVLog], [Fecha]")
                             .arg(condicionAlta));
    for (int nivel = 1; nivel >= 0 && ok; --nivel)
        ok = base.ejecuta(QStringLiteral("INSERT INTO QVCuentaFecha ([QVLog], [nivel], [clave], [n]) "
                                         "SELECT [QVLog], %1, substr([clave], 1, %2), sum([n]) FROM QVCuentaFecha "
                                         "WHERE [nivel] = 2 GROUP BY [QVLog], substr([clave], 1, %2)")
                              .arg(nivel)
                              .arg(nivel == 0 ? 4 : 7));
    const QString suma = QStringLiteral("INSERT INTO QVCuentaFecha ([QVLog], [nivel], [clave], [n]) VALUES %1 "
                                        "ON CONFLICT DO UPDATE SET [n] = [n] + 1; ")
                             .arg(nivelesDe(QStringLiteral("NEW")));
    // An edit that moves a QSO is one row out of its old date and one into its new one.
    ok = ok
         && base.ejecuta(QStringLiteral("CREATE TRIGGER qv_t1f_agrega AFTER INSERT ON Tabla1 WHEN %1 BEGIN %2END")
                             .arg(condicion(QStringLiteral("NEW")), suma))
         && base.ejecuta(QStringLiteral("CREATE TRIGGER qv_t1f_borra AFTER DELETE ON Tabla1 WHEN %1 BEGIN %2END")
                             .arg(condicion(QStringLiteral("OLD")), restaDe(QStringLiteral("OLD"))))
         && base.ejecuta(QStringLiteral("CREATE TRIGGER qv_t1f_sale AFTER UPDATE OF [Modo], [Nombre Log], [Fecha] ON Tabla1 "
                                        "WHEN %1 BEGIN %2END")
                             .arg(condicion(QStringLiteral("OLD")), restaDe(QStringLiteral("OLD"))))
         && base.ejecuta(QStringLiteral("CREATE TRIGGER qv_t1f_entra AFTER UPDATE OF [Modo], [Nombre Log], [Fecha] ON Tabla1 "
                                        "WHEN %1 BEGIN %2END")
                             .arg(condicion(QStringLiteral("NEW")), suma));
    if (ok)
        base.confirmaTransaccion();
    else
        base.deshaceTransaccion();
}

bool ClaveEnPosicion(Base &base, const QString &log, long long salto, ClaveDeLista *clave, ErrorBase *error)
{
    if (salto < 0)
        return false;
    // Year, then month, then day: each level walks only the few keys of the
    // one above it that holds the position.
    long long resto = salto;
    QString prefijo;
    const int largos[3] = {0, 4, 7};
    for (int nivel = 0; nivel < 3; ++nivel) {
        QString sql = QStringLiteral("SELECT [clave], [n] FROM QVCuentaFecha WHERE [QVLog]=qv_pliega(?) AND [nivel]=%1").arg(nivel);
        QVariantList valores = {log};
        if (nivel > 0) {
            sql += QStringLiteral(" AND [clave]>=? AND [clave]<?||char(1114111) AND substr([clave], 1, %1)=?").arg(largos[nivel]);
            valores << prefijo << prefijo << prefijo;
        }
        Consulta c(base, sql + QStringLiteral(" ORDER BY [clave] DESC"), valores);
        bool hallado = false;
        while (c.siguiente()) {
            const long long n = c.campo(1).toLongLong();
            if (resto < n) {
                prefijo = c.campo(0);
                hallado = true;
                break;
            }
            resto -= qMax(0LL, n);
        }
        if (!c.ok()) {
            if (error)
                *error = c.error();
            return false;
        }
        if (!hallado)
            return false;
    }
    Consulta c(base,
               // A QSO of that date without a time follows every timed one in
               // the list, yet compares with no key: such a date gives none.
               QStringLiteral("SELECT [Hora] IS NULL OR EXISTS (SELECT 1 FROM Tabla1 WHERE [QVLog]=qv_pliega(?1) "
                              "AND [Modo]<>'' AND [Fecha]=?2 AND [Hora] IS NULL), [Hora], [id] FROM Tabla1 "
                              "WHERE [QVLog]=qv_pliega(?1) AND [Modo]<>'' AND [Fecha]=?2 "
                              "ORDER BY [Hora] DESC, [id] DESC LIMIT 1 OFFSET ?3"),
               {log, prefijo, resto});
    if (!c.siguiente()) {
        if (!c.ok() && error)
            *error = c.error();
        return false;
    }
    if (c.campo(0).toLongLong() != 0)
        return false;
    clave->fecha = prefijo;
    clave->hora = c.campo(1);
    clave->id = c.campo(2).toLongLong();
    return true;
}

namespace {

// Whether the file lacks anything of the current layout that only a rebuild
// gives at once: the added columns, SQLite's own collation, the log key.
bool necesitaActualizacion(Base &base)
{
    for (const auto &par : kAgregadas) {
        const QStringList cols = base.columnas(QString::fromLatin1(par[0]));
        if (!cols.isEmpty() && !tiene(cols, QString::fromLatin1(par[1])))
            return true;
    }
    if (TieneEsquemaAntiguo(base))
        return true;
    for (const char *t : {"Tabla1", "Tabla2"}) {
        const QString tabla = QString::fromLatin1(t);
        if (tiene(base.columnas(tabla), QStringLiteral("Nombre Log")) && !tieneClaveLog(base, tabla))
            return true;
    }
    return false;
}

// Whether a table of logs computes its key on every read instead of storing
// it: the layout of the delivered file and of every log an earlier version
// brought up to date. Such a file works; the rebuild stores the key.
bool claveSinGuardar(Base &base)
{
    for (const char *t : {"Tabla1", "Tabla2"}) {
        const QString tabla = QString::fromLatin1(t);
        if (!tiene(base.columnas(tabla), QStringLiteral("Nombre Log")))
            continue;
        // pragma_table_xinfo's hidden: 2 for a computed column, 3 for a stored one.
        Consulta q(base, QStringLiteral("SELECT [hidden] FROM pragma_table_xinfo(?) WHERE [name]=?"),
                   {tabla, QString::fromLatin1(kColumnaClaveLog)});
        if (!q.siguiente() || q.campo(0).toInt() != 3)
            return true;
    }
    return false;
}

// The views through which a file left in its earlier layout is read: the
// current columns over the stored ones (the added ones empty, the log key
// folded by the program's function), and the kept counts computed from them.
QStringList vistasSinActualizar(Base &base)
{
    QStringList r;
    bool conClave = false;
    for (const char *t : kTablas) {
        const QString tabla = QString::fromLatin1(t);
        const QStringList cols = base.columnas(tabla);
        if (cols.isEmpty())
            continue;
        QStringList campos;
        for (const QString &c : cols)
            campos << QLatin1Char('[') + c + QLatin1Char(']');
        for (const auto &par : kAgregadas)
            if (QLatin1String(par[0]) == tabla && !tiene(cols, QString::fromLatin1(par[1])))
                campos << QStringLiteral("NULL AS [%1]").arg(QLatin1String(par[1]));
        if (tiene(cols, QStringLiteral("Nombre Log"))) {
            campos << (tieneClaveLog(base, tabla) ? QStringLiteral("[QVLog]")
                                                  : QStringLiteral("qv_pliega([Nombre Log]) COLLATE NOCASE AS [QVLog]"));
            conClave = conClave || tabla == QLatin1String("Tabla1");
        }
        r << QStringLiteral("CREATE TEMP VIEW [%1] AS SELECT %2 FROM main.[%1]").arg(tabla, campos.join(QStringLiteral(", ")));
    }
    if (!conClave)
        return r;
    const QString alta = QStringLiteral("[Modo]<>'' AND [QVLog] IS NOT NULL");
    r << QStringLiteral("CREATE TEMP VIEW QVCuentaLog AS SELECT [QVLog], count(*) AS [n] FROM temp.Tabla1 WHERE %1 "
                        "GROUP BY [QVLog]")
             .arg(alta);
    QStringList niveles;
    const char *const claves[3] = {"substr([Fecha], 1, 4)", "substr([Fecha], 1, 7)", "[Fecha]"};
    for (int nivel = 0; nivel < 3; ++nivel)
        niveles << QStringLiteral("SELECT [QVLog], %1 AS [nivel], %2 AS [clave], count(*) AS [n] FROM temp.Tabla1 "
                                  "WHERE %3 AND [Fecha] IS NOT NULL GROUP BY [QVLog], %2")
                       .arg(nivel)
                       .arg(QLatin1String(claves[nivel]), alta);
    r << QStringLiteral("CREATE TEMP VIEW QVCuentaFecha AS %1").arg(niveles.join(QStringLiteral(" UNION ALL ")));
    return r;
}

QString megas(qint64 bytes) { return QString::number(qMax<qint64>(1, (bytes + 999999) / 1000000)); }

// A folder with less room than the upgrade needs, in the operator's figures:
// what is needed rounded up, what is free rounded down, so that the two never
// read alike.
QString faltaLugar(qint64 libre, qint64 necesario)
{
    return QStringLiteral("no hay lugar suficiente en el disco: la actualización necesita unos %1 MB libres y hay %2 MB "
                          "libres")
        .arg(megas(necesario), QString::number(qMax<qint64>(0, libre) / 1000000));
}

} // namespace

bool VerificaColumnasNuevas(ErrorBase *error, QString *sinActualizar, const AvanceActualizacion &avance)
{
    // A file that an earlier probe of this run could not upgrade is looked at afresh.
    FijaBaseSinActualizar(QString());
    Base base;
    if (!base.abre()) {
        if (error)
            *error = base.error();
        return false;
    }
    if (base.columnas(QStringLiteral("Tabla1")).isEmpty()) {
        if (error)
            *error = {ErrTablaNoEncontrada, QStringLiteral("El motor de base de datos no encuentra la tabla 'Tabla1'.")};
        return false;
    }
    // What a copy or an upgrade killed on an earlier run left beside the file.
    LimpiaCopiasInterrumpidas();
    const bool debe = necesitaActualizacion(base);
    if (!debe && claveSinGuardar(base)) {
        // The file serves as it is: when the rebuild cannot be made now (no
        // room, a folder that cannot be written, another program on it) the
        // program goes on with it, and the next start tries again.
        base.cierra();
        ActualizaBase(avance);
        if (!base.abre()) {
            if (error)
                *error = base.error();
            return false;
        }
    } else if (debe) {
        base.cierra();
        ErrorBase fallo;
        qint64 necesario = 0;
        const bool hecha = ActualizaBase(avance, &fallo, &necesario);
        if (!base.abre()) {
            if (error)
                *error = base.error();
            return false;
        }
        if (!hecha && ((fallo.numero & 0xff) == SQLITE_BUSY || (fallo.numero & 0xff) == SQLITE_LOCKED)) {
            // Another program holds the file: a lock passes, the caller may try again.
            if (error)
                *error = fallo;
            return false;
        }
        if (!hecha) {
            // The file stays exactly as it was, and the program reads it so:
            // the log is listed, searched and exported; nothing is stored.
            const QString carpeta =
                AcotaRuta(QDir::toNativeSeparators(QFileInfo(RutaRealPrograma(QStringLiteral("base0.mdb"))).absolutePath()));
            FijaBaseSinActualizar(QStringLiteral("La base de datos base0.mdb no se pudo actualizar al formato nuevo, y no se "
                                                 "pueden guardar cambios en ella hasta que se actualice:\n%1")
                                      .arg(fallo.descripcion),
                                  vistasSinActualizar(base), fallo.sistema);
            base.abre();
            if (sinActualizar)
                *sinActualizar =
                    QStringLiteral("La base de datos base0.mdb no se pudo actualizar, y no se podrán guardar QSOs.\n\n%1\n\n"
                                   "El log se puede ver, buscar y exportar tal como está; el archivo quedó sin cambios. "
                                   "La actualización necesita unos %2 MB libres en %3 y poder escribir allí; se intentará "
                                   "de nuevo al iniciar el programa.")
                        .arg(fallo.descripcion, megas(necesario), carpeta);
            return true;
        }
    }
    AseguraIndices(base);
    // A log this user cannot write (left to root by a start with sudo, or
    // in a protected folder) is said now, not at the first QSO refused.
    if (sinActualizar && sinActualizar->isEmpty())
        *sinActualizar = AvisoBaseSinEscritura();
    return true;
}



namespace {
// Why this user cannot write the log's folder (the upgrade's new file and
// SQLite's journal go there): the errno of a probe file's creation, 0 when
// it can.
int errnoDeCarpeta(const QString &carpeta)
{
    const QByteArray prueba = QFile::encodeName(carpeta + QStringLiteral("/.qv_prueba_escritura"));
    const int fd = ::open(prueba.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? 0 : errno;
    ::close(fd);
    ::unlink(prueba.constData());
    return 0;
}

// Why this user cannot write the file itself; 0 when it can.
int errnoDeArchivo(const QString &ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// The cause when the file or its folder cannot be written; empty when both
// can. `sistema` gets the errno behind it.
QString causaSinEscritura(int *sistema = nullptr)
{
    // The upgrade writes a new file beside base0.mdb and puts it in its place,
    // and SQLite writes its journal there: both must be writable.
    const QString ruta = RutaRealPrograma(QStringLiteral("base0.mdb"));
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (sistema)
        *sistema = 0;
    // A base0.mdb that links to the log elsewhere is written in the log's folder.
    const bool enlazada = QFileInfo(ruta).absoluteFilePath()
                          != QFileInfo(RutaPrograma(QStringLiteral("base0.mdb"))).absoluteFilePath();
    if (const int fallo = errnoDeCarpeta(carpeta)) {
        if (sistema)
            *sistema = fallo;
        return (enlazada ? QStringLiteral("No se puede escribir en la carpeta del log (%1): %2.")
                         : QStringLiteral("No se puede escribir en la carpeta del programa (%1): %2."))
            .arg(AcotaRuta(QDir::toNativeSeparators(carpeta)), CausaEnCastellano(fallo));
    }
    if (const int e = errnoDeArchivo(ruta)) {
        if (sistema)
            *sistema = e;
        return QStringLiteral("No se puede escribir en base0.mdb: %1.").arg(CausaEnCastellano(e));
    }
    return QString();
}
} // namespace

QString AvisoCarpetaSinLog()
{
    const QString ruta = RutaPrograma(QStringLiteral("base0.mdb"));
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) == 0 || errno != ENOENT)
        return QString();
    const QString carpeta = QDir::toNativeSeparators(CarpetaPrograma());
    const QString vacio = QDir(CarpetaEntregados()).filePath(QStringLiteral("base0.mdb"));
    // The command names both paths whole, for a terminal; where the
    // delivered file is not beside the program, its name says what to look for.
    const QString copia =
        QFileInfo(vacio).isFile()
            ? QStringLiteral("copie allí el log vacío que se entrega con el programa (con esta orden en una terminal) "
                             "y vuelva a iniciar el programa:\n\ncp %1 %2")
                  .arg(ComillasDeShell(QDir::toNativeSeparators(vacio)),
                       ComillasDeShell(QDir::toNativeSeparators(ruta)))
            : QStringLiteral("copie allí el log vacío que se entrega con el programa (base0.mdb de la carpeta "
                             "entregados, junto al programa) y vuelva a iniciar el programa.");
    return QStringLiteral("La carpeta del programa no tiene un log (base0.mdb):\n%1\n\nPara empezar un log nuevo en "
                          "ella, %2\n\nSi ya tiene un log, póngalo en esa carpeta con el nombre base0.mdb (o un enlace "
                          "simbólico a él).")
        .arg(ComillasDeShell(carpeta), copia);
}

QString CausaSinEscrituraDeBase()
{
    const QString causa = causaSinEscritura();
    return causa.isEmpty() ? QStringLiteral("No se pudo escribir en base0.mdb.") : causa;
}

namespace {
QString nombreDeUsuario(uid_t uid)
{
    const passwd *p = ::getpwuid(uid);
    return p && p->pw_name ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}
} // namespace

QString AvisoBaseSinEscritura()
{
    const QString causa = causaSinEscritura();
    if (causa.isEmpty())
        return QString();
    const QString ruta = RutaRealPrograma(QStringLiteral("base0.mdb"));
    const QString carpeta = QFileInfo(ruta).absolutePath();
    const uid_t yo = ::geteuid();
    const QString usuario = nombreDeUsuario(yo);
    struct stat archivo {}, deCarpeta {};
    const bool hayArchivo = ::stat(QFile::encodeName(ruta).constData(), &archivo) == 0;
    const bool hayCarpeta = ::stat(QFile::encodeName(carpeta).constData(), &deCarpeta) == 0;
    QString duenos;
    if (hayArchivo && archivo.st_uid != yo)
        duenos += QStringLiteral(" base0.mdb pertenece al usuario %1, no a %2.").arg(nombreDeUsuario(archivo.st_uid), usuario);
    if (hayCarpeta && deCarpeta.st_uid != yo)
        duenos += QStringLiteral(" Su carpeta pertenece al usuario %1.").arg(nombreDeUsuario(deCarpeta.st_uid));
    // What mends each refusal: a file or folder of another user goes back to
    // this one (root's work, with sudo), and gets the owner's permission to
    // write too when it lacks it, so that one start after the advice can
    // write; one of this user's that is read-only gets the permission back.
    // A refusal of another kind (a disk mounted read-only) has no command;
    // its cause says it. Each command names its path whole, quoted for the
    // shell, on a line of its own.
    QStringList que, ordenes;
    auto arregla = [&](int fallo, const struct stat &st, bool hay, const QString &camino, const QString &cual) {
        if (fallo != EACCES && fallo != EPERM)
            return;
        const bool esAjeno = hay && st.st_uid != yo;
        const bool sinPermiso = !hay || (st.st_mode & S_IWUSR) == 0;
        if (esAjeno) {
            que << (sinPermiso ? QStringLiteral("devuelva %1 a este usuario con permiso de escritura")
                               : QStringLiteral("devuelva %1 a este usuario"))
                       .arg(cual);
            ordenes << QStringLiteral("sudo chown %1: %2").arg(usuario, ComillasDeShell(camino));
        } else {
            que << QStringLiteral("dele permiso de escritura a %1").arg(cual);
        }
        if (!esAjeno || sinPermiso)
            ordenes << QStringLiteral("chmod u+w %1").arg(ComillasDeShell(camino));
    };
    arregla(errnoDeCarpeta(carpeta), deCarpeta, hayCarpeta, carpeta, QStringLiteral("la carpeta del log"));
    arregla(hayArchivo ? errnoDeArchivo(ruta) : 0, archivo, hayArchivo, ruta, QStringLiteral("base0.mdb"));
    const QString paraGuardar =
        ordenes.isEmpty()
            ? QStringLiteral("Para guardarlos, haga que el usuario %1 pueda escribir en base0.mdb y en su carpeta, y "
                             "vuelva a iniciar el programa.")
                  .arg(usuario)
            : QStringLiteral("Para guardarlos, %1 (%2 en una terminal) y vuelva a iniciar el programa:\n\n%3")
                  .arg(que.join(QStringLiteral(" y ")),
                       ordenes.size() == 1 ? QStringLiteral("con esta orden") : QStringLiteral("con estas órdenes"),
                       ordenes.join(QLatin1Char('\n')));
    return QStringLiteral("No se podrán guardar QSOs en el log (base0.mdb).\n\n%1%2\n\n%3\n\n"
                          "Mientras tanto el log se puede ver, buscar y exportar.")
        .arg(causa, duenos, paraGuardar);
}

bool TieneEsquemaAntiguo(Base &base)
{
    Consulta q(base, QStringLiteral("SELECT 1 FROM sqlite_master WHERE instr(upper([sql]), 'QVNOCASE') > 0 LIMIT 1"));
    return q.siguiente();
}

namespace {

qint64 numero(Base &base, const QString &sql, const QVariantList &valores = {})
{
    Consulta q(base, sql, valores);
    return q.siguiente() ? q.campo(0).toLongLong() : -1;
}

// The definitions of a CREATE TABLE's list (its text between the outer
// parentheses), split at the commas that are not inside parentheses, quotes
// or brackets.
QStringList partesDeDefinicion(const QString &lista)
{
    QStringList r;
    int nivel = 0, inicio = 0;
    QChar cierre;  // inside a quoted name or text until this character
    for (int i = 0; i < lista.size(); ++i) {
        const QChar c = lista.at(i);
        if (!cierre.isNull()) {
            if (c == cierre)
                cierre = QChar();  // a doubled quote closes and opens again
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            cierre = c;
        else if (c == QLatin1Char('['))
            cierre = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++nivel;
        else if (c == QLatin1Char(')'))
            --nivel;
        else if (c == QLatin1Char(',') && nivel == 0) {
            r << lista.mid(inicio, i - inicio);
            inicio = i + 1;
        }
    }
    r << lista.mid(inicio);
    return r;
}

// The column a definition of that list names, without its quotes.
QString nombreDeParte(const QString &parte)
{
    const QString t = parte.trimmed();
    if (t.isEmpty())
        return t;
    const QChar abre = t.at(0);
    const QChar cierra = abre == QLatin1Char('[') ? QLatin1Char(']') : abre;
    if (abre == QLatin1Char('[') || abre == QLatin1Char('"') || abre == QLatin1Char('`') || abre == QLatin1Char('\'')) {
        const int fin = t.indexOf(cierra, 1);
        return fin < 0 ? t.mid(1) : t.mid(1, fin - 1);
    }
    const int fin = t.indexOf(QRegularExpression(QStringLiteral("\\s")));
    return fin < 0 ? t : t.left(fin);
}

// The definition of a table as it stands in the new file: SQLite's NOCASE for
// the program's collation and, for a table of logs, the log key with it.
// The key is stored, computed once per row as the rows are copied and once
// per QSO stored later: as a computed column every index build, count and
// query on it folded every name again. A key the old file held (computed or
// stored, of whatever version) gives way to the current one, where it stood.
QString definicionNueva(const QString &tabla, const QString &sql, bool conClave)
{
    static const QRegularExpression propia(QStringLiteral("\\bQVNOCASE\\b"), QRegularExpression::CaseInsensitiveOption);
    const int inicio = sql.indexOf(QLatin1Char('('));
    const int fin = sql.lastIndexOf(QLatin1Char(')'));
    if (inicio < 0 || fin < inicio)
        return QString();
    QString lista = sql.mid(inicio + 1, fin - inicio - 1);
    lista.replace(propia, QStringLiteral("NOCASE"));
    QStringList partes = partesDeDefinicion(lista);
    if (!conClave)
        return QLatin1Char('(') + partes.join(QLatin1Char(',')) + QLatin1Char(')');
    int donde = -1;
    for (int i = partes.size() - 1; i >= 0; --i) {
        const QString nombre = nombreDeParte(partes.at(i));
        if (nombre.compare(QLatin1String(kColumnaClaveLog), Qt::CaseInsensitive) == 0
            || nombre.compare(QLatin1String("QVLog0"), Qt::CaseInsensitive) == 0) {
            partes.removeAt(i);
            donde = i;
        }
    }
    if (donde < 0)
        donde = int(partes.size());
    const QString agrega = QStringLiteral("ALTER TABLE [%1] ADD ").arg(tabla);
    const QStringList columnas = SqlAgregaClaveLog(tabla);
    for (int i = 0; i < columnas.size(); ++i) {
        QString c = QLatin1Char(' ') + columnas.at(i).mid(agrega.size());
        if (i == columnas.size() - 1 && c.endsWith(QLatin1String(" VIRTUAL")))
            c = c.left(c.size() - 8) + QStringLiteral(" STORED");
        partes.insert(donde + i, c);
    }
    return QLatin1Char('(') + partes.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

namespace {

// Which file a path names now: the upgrade puts a new file in place of the
// old one, so a path opened a moment ago may name another file.
struct Identidad {
    dev_t dispositivo = 0;
    ino_t inodo = 0;
    bool hay = false;
    bool operator==(const Identidad &o) const { return hay && o.hay && dispositivo == o.dispositivo && inodo == o.inodo; }
};

Identidad identidadDe(const QString &ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

// The steps of the upgrade, from its thread to the window's: each step waits
// until the window's thread has shown it, so that what the bar says has
// happened and nothing further (a kill in the middle leaves what it says).
class Pasos {
public:
    void publica(int porcentaje)
    {
        std::unique_lock<std::mutex> l(m_);
        porcentaje_ = porcentaje;
        const int n = ++publicados_;
        cv_.notify_all();
        cv_.wait(l, [&] { return vistos_ >= n; });
    }
    void termina()
    {
        std::lock_guard<std::mutex> l(m_);
        terminada_ = true;
        cv_.notify_all();
    }
    // Waits up to `ms` for a new step; false once the work has ended.
    bool espera(int ms, int *porcentaje, int *numero)
    {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait_for(l, std::chrono::milliseconds(ms), [&] { return terminada_ || publicados_ > vistos_; });
        *porcentaje = porcentaje_;
        *numero = publicados_;
        return !(terminada_ && publicados_ == vistos_);
    }
    void visto(int numero)
    {
        std::lock_guard<std::mutex> l(m_);
        vistos_ = numero;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int porcentaje_ = 0, publicados_ = 0, vistos_ = 0;
    bool terminada_ = false;
};

// The bar during a table's copy, one statement that may take seconds: the
// statement's own filter counts the rows it reads and shows every few
// thousand of them.
struct AvanceDeCopia {
    Pasos *pasos = nullptr;
    qint64 antes = 0;   // weight of the tables already copied
    qint64 peso = 0;    // this table's weight
    qint64 total = 1;   // all tables' weight
    qint64 leidas = 0;  // rows of this table read so far
    int mostrado = -1;
};

void cuentaFilaCopiada(sqlite3_context *ctx, int, sqlite3_value **)
{
    auto *a = static_cast<AvanceDeCopia *>(sqlite3_user_data(ctx));
    if (++a->leidas % 4096 == 0) {
        const int p = int(60 * (a->antes + qMin(a->leidas, a->peso)) / a->total);
        if (p > a->mostrado) {
            a->mostrado = p;
            a->pasos->publica(p);
        }
    }
    sqlite3_result_int(ctx, 1);
}

struct FalloCopia {
    int numero = 0;
    QString texto;
    int sistema = 0;  // errno of a write the system refused
};

// Where SQLite writes the files of a sort that outgrows its cache: the first
// of these folders that is there and can be written (sqlite.org/tempfiles.html).
QByteArray carpetaTemporalDeSqlite()
{
    for (const QByteArray &c : {qgetenv("SQLITE_TMPDIR"), qgetenv("TMPDIR"), QByteArray("/var/tmp"),
                                QByteArray("/usr/tmp"), QByteArray("/tmp"), QByteArray(".")}) {
        struct stat st {};
        if (!c.isEmpty() && ::stat(c.constData(), &st) == 0 && S_ISDIR(st.st_mode)
            && ::access(c.constData(), W_OK | X_OK) == 0)
            return c;
    }
    return {};
}

// Whether the indexes of an upgrade needing `estimado` bytes in `carpeta` may
// sort in files: the room that the upgrade asked of its folder does not count
// them, so their own folder must hold as much again.
bool hayLugarParaOrdenar(const QString &carpeta, qint64 estimado)
{
    const QByteArray temporal = carpetaTemporalDeSqlite();
    struct statvfs disco {};
    if (temporal.isEmpty() || ::statvfs(temporal.constData(), &disco) != 0)
        return false;
    struct stat a {}, b {};
    const bool mismoDisco = ::stat(temporal.constData(), &a) == 0
                            && ::stat(QFile::encodeName(carpeta).constData(), &b) == 0 && a.st_dev == b.st_dev;
    return qint64(disco.f_bavail) * qint64(disco.f_frsize) >= (mismoDisco ? 2 : 1) * estimado;
}

// The tables of the old file (attached as "viejo") that the new file takes;
// the counts are made anew from the rows.
QList<QPair<QString, QString>> tablasDeViejo(Base &nueva, bool *ok)
{
    QList<QPair<QString, QString>> tablas;
    Consulta q(nueva, QStringLiteral("SELECT [name], [sql] FROM viejo.sqlite_master WHERE [type]='table' "
                                     "AND [name] NOT LIKE 'sqlite!_%' ESCAPE '!' "
                                     "AND [name] NOT IN ('QVCuentaLog', 'QVCuentaFecha') ORDER BY [name]"));
    while (q.siguiente())
        tablas.append({q.campo(0), q.campo(1)});
    *ok = *ok && q.ok();
    return tablas;
}

// The table `tabla` of the old file made in the new one, in the current
// layout; `lista` gets the old columns a copy takes over, `conId` whether
// they hold the id.
bool creaTablaNueva(Base &nueva, const QString &tabla, const QString &sql, QStringList *lista, bool *conId)
{
    QStringList columnas;
    {
        Consulta q(nueva, QStringLiteral("SELECT [name] FROM pragma_table_info(?, 'viejo')"), {tabla});
        while (q.siguiente())
            columnas << q.campo(0);
    }
    const bool conClave = tiene(columnas, QStringLiteral("Nombre Log"))
                          && (tabla == QLatin1String("Tabla1") || tabla == QLatin1String("Tabla2"));
    const QString definicion = definicionNueva(tabla, sql, conClave);
    // The key is the new table's own, computed from the copied name.
    if (conClave)
        columnas.removeIf([](const QString &c) {
            return c.compare(QLatin1String(kColumnaClaveLog), Qt::CaseInsensitive) == 0
                   || c.compare(QLatin1String("QVLog0"), Qt::CaseInsensitive) == 0;
        });
    lista->clear();
    for (const QString &c : std::as_const(columnas))
        *lista << QLatin1Char('[') + c + QLatin1Char(']');
    *conId = tiene(columnas, QStringLiteral("id"));
    bool ok = !definicion.isEmpty() && nueva.ejecuta(QStringLiteral("CREATE TABLE main.[%1] %2").arg(tabla, definicion));
    for (const auto &par : kAgregadas)
        if (ok && QLatin1String(par[0]) == tabla && !tiene(columnas, QString::fromLatin1(par[1])))
            ok = nueva.ejecuta(QStringLiteral("ALTER TABLE main.[%1] ADD [%2] char(25) COLLATE NOCASE")
                                   .arg(tabla, QLatin1String(par[1])));
    return ok;
}

// Rows of each table the room's measure copies, in slices spread over the ids.
constexpr qint64 kFilasDeMuestra = 16384;
constexpr qint64 kTajadasDeMuestra = 64;

// The room the new file takes in its folder at its largest (it only grows
// until its rename), measured by doing the work on part of the log: a sample
// of each table's rows, slices spread evenly over its ids, made into the
// current layout in memory with the indexes and counts. Each table's pages
// and those of its indexes are scaled by the share of the ids the sample
// covers; a log up to the sample's size is measured whole. The margin covers
// rows that differ from one part of the log to another. -1 when the sample
// could not be made.
qint64 lugarParaActualizar(const QString &ruta, qint64 pagina)
{
    Base muestra;
    if (!muestra.crea(QStringLiteral(":memory:")))
        return -1;
    muestra.ejecuta(QStringLiteral("PRAGMA page_size=%1").arg(pagina));
    bool ok = muestra.ejecuta(QStringLiteral("ATTACH DATABASE ? AS viejo"), {ruta});
    const QList<QPair<QString, QString>> tablas = tablasDeViejo(muestra, &ok);
    QHash<QString, double> escala;
    for (const auto &[tabla, sql] : tablas) {
        QStringList lista;
        bool conId = false;
        ok = ok && creaTablaNueva(muestra, tabla, sql, &lista, &conId);
        if (!ok)
            break;
        const QString copia = QStringLiteral("INSERT INTO main.[%1] (%2) SELECT %2 FROM viejo.[%1]")
                                  .arg(tabla, lista.join(QStringLiteral(", ")));
        Consulta q(muestra, QStringLiteral("SELECT min(rowid), max(rowid) FROM viejo.[%1]").arg(tabla));
        // A table without rowid is taken whole, as is a small one.
        const bool conFilas = q.siguiente() && q.ok();
        const qint64 primera = conFilas ? q.campo(0).toLongLong() : 0;
        const qint64 ids = conFilas ? q.campo(1).toLongLong() - primera + 1 : 0;
        if (!conFilas || ids <= kFilasDeMuestra) {
            ok = muestra.ejecuta(copia);
            escala.insert(tabla, 1.0);
            continue;
        }
        const qint64 ancho = kFilasDeMuestra / kTajadasDeMuestra;
        for (qint64 j = 0; ok && j < kTajadasDeMuestra; ++j) {
            const qint64 desde = primera + ids * j / kTajadasDeMuestra;
            ok = muestra.ejecuta(copia + QStringLiteral(" WHERE rowid BETWEEN ?1 AND ?2"), {desde, desde + ancho - 1});
        }
        escala.insert(tabla, double(ids) / double(kFilasDeMuestra));
    }
    ok = ok && muestra.ejecuta(QStringLiteral("DETACH DATABASE viejo"));
    if (!ok)
        return -1;
    AseguraIndices(muestra);
    // The counts per date grow with the log's dates, at most as its rows.
    escala.insert(QStringLiteral("QVCuentaFecha"), escala.value(QStringLiteral("Tabla1"), 1.0));
    QHash<QString, QString> tablaDe;
    {
        Consulta q(muestra, QStringLiteral("SELECT [name], [tbl_name] FROM sqlite_master"));
        while (q.siguiente())
            tablaDe.insert(q.campo(0), q.campo(1));
    }
    double paginas = 0;
    {
        Consulta q(muestra, QStringLiteral("SELECT [name], count(*) FROM dbstat GROUP BY [name]"));
        while (q.siguiente())
            paginas += double(q.campo(1).toLongLong()) * escala.value(tablaDe.value(q.campo(0), q.campo(0)), 1.0);
        if (!q.ok()) {
            // Without the page statistics every page is scaled as the largest table is.
            double mayor = 1.0;
            for (double e : std::as_const(escala))
                mayor = qMax(mayor, e);
            paginas = double(numero(muestra, QStringLiteral("PRAGMA page_count"))) * mayor;
        }
    }
    return (qint64(paginas * 1.1) + 64) * pagina;
}

// The new file made from the old one, from its first row to its rename over
// base0.mdb. Runs on its own thread with its own connections; the caller holds
// the old file's lock meanwhile. `porcentaje` follows the work.
bool copiaActualizada(const QString &ruta, const QString &temporal, qint64 pagina, bool ordenEnArchivos, Pasos &pasos,
                      FalloCopia *fallo)
{
    auto descarta = [&](int numero, const QString &texto, int sistema) {
        QFile::remove(temporal);
        QFile::remove(temporal + QStringLiteral("-journal"));
        *fallo = {numero ? numero : SQLITE_ERROR, texto, sistema};
        return false;
    };
    auto paso = [&](int p) { pasos.publica(p); };
    {
        Base nueva;
        if (!nueva.abre(temporal))
            return descarta(nueva.error().numero, nueva.error().descripcion, nueva.error().sistema);
        // A scratch file until it is complete: its journal in memory, no syncs
        // but the one before it takes the old file's place, no locks asked of
        // the system for every statement. The old file is read, not mapped:
        // a read error of a failing disk is then an error, not a crash.
        nueva.ejecuta(QStringLiteral("PRAGMA page_size=%1").arg(pagina));
        nueva.ejecuta(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        nueva.ejecuta(QStringLiteral("PRAGMA synchronous=OFF"));
        nueva.ejecuta(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        // The indexes' sorts may use a few more cores. They do so only when a
        // sort spills out of the cache: with the connection's large cache each
        // index was one sort on one core, and the upgrade took twice as long.
        // The copy reads each page once, so SQLite's own small cache loses
        // nothing there. The spilled runs go to files where there is room
        // for them; in memory they are slower.
        nueva.ejecuta(QStringLiteral("PRAGMA threads=4"));
        nueva.ejecuta(QStringLiteral("PRAGMA cache_size=-2000"));
        nueva.ejecuta(ordenEnArchivos ? QStringLiteral("PRAGMA temp_store=FILE")
                                      : QStringLiteral("PRAGMA temp_store=MEMORY"));
        bool ok = nueva.ejecuta(QStringLiteral("ATTACH DATABASE ? AS viejo"), {ruta});
        const QList<QPair<QString, QString>> tablas = tablasDeViejo(nueva, &ok);
        // Rows are most of the work: 60 % of the bar, by table size. The
        // highest id weighs a table without reading it.
        qint64 totalFilas = 0;
        QList<qint64> pesos;
        for (const auto &t : std::as_const(tablas)) {
            pesos << qMax<qint64>(0, numero(nueva, QStringLiteral("SELECT max(rowid) FROM viejo.[%1]").arg(t.first)));
            totalFilas += pesos.last();
        }
        AvanceDeCopia avanceCopia;
        avanceCopia.pasos = &pasos;
        avanceCopia.total = qMax<qint64>(1, totalFilas);
        ok = ok
             && sqlite3_create_function(nueva.db(), "qv_fila_copiada", 0, SQLITE_UTF8, &avanceCopia, cuentaFilaCopiada,
                                        nullptr, nullptr)
                    == SQLITE_OK;
        qint64 copiadas = 0;
        for (int i = 0; ok && i < tablas.size(); ++i) {
            const QString &tabla = tablas.at(i).first;
            QStringList lista;
            bool conId = false;
            ok = creaTablaNueva(nueva, tabla, tablas.at(i).second, &lista, &conId);
            // The copy must hold every row the old table holds; nothing else
            // writes it while the old file's lock is held.
            const qint64 enOrigen = ok ? numero(nueva, QStringLiteral("SELECT count(*) FROM viejo.[%1]").arg(tabla)) : -1;
            avanceCopia.antes = copiadas;
            avanceCopia.peso = pesos.at(i);
            avanceCopia.leidas = 0;
            ok = ok
                 && nueva.ejecuta(QStringLiteral("INSERT INTO main.[%1] (%2) SELECT %2 FROM viejo.[%1] WHERE qv_fila_copiada()%3")
                                      .arg(tabla, lista.join(QStringLiteral(", ")),
                                           conId ? QStringLiteral(" ORDER BY [id]") : QString()))
                 && sqlite3_changes64(nueva.db()) == enOrigen;
            copiadas += pesos.at(i);
            if (int(60 * copiadas / avanceCopia.total) > avanceCopia.mostrado) {
                avanceCopia.mostrado = int(60 * copiadas / avanceCopia.total);
                paso(avanceCopia.mostrado);
            }
        }
        // Every id counter where it stood, so that no id is ever given twice.
        if (ok && numero(nueva, QStringLiteral("SELECT count(*) FROM viejo.sqlite_master WHERE [name]='sqlite_sequence'")) > 0) {
            QList<QPair<QString, qint64>> secuencias;
            {
                Consulta q(nueva, QStringLiteral("SELECT [name], [seq] FROM viejo.sqlite_sequence"));
                while (q.siguiente())
                    secuencias.append({q.campo(0), q.campo(1).toLongLong()});
            }
            for (const auto &[tabla, seq] : std::as_const(secuencias)) {
                if (!ok || numero(nueva, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE [type]='table' AND [name]=?"), {tabla}) <= 0)
                    continue;
                ok = nueva.ejecuta(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE [name]=?"), {tabla})
                     && nueva.ejecuta(QStringLiteral("INSERT INTO main.sqlite_sequence ([name], [seq]) "
                                                     "SELECT ?1, max(?2, ifnull((SELECT max(rowid) FROM main.[%1]), 0))")
                                          .arg(tabla),
                                      {tabla, seq});
            }
        }
        ok = ok && nueva.ejecuta(QStringLiteral("DETACH DATABASE viejo"));
        if (!ok) {
            const ErrorBase e = nueva.error();
            return descarta(e.hay() ? e.numero : SQLITE_ERROR,
                            e.hay() ? e.descripcion : QStringLiteral("la copia no tiene todas las filas"),
                            e.sistema ? e.sistema : sqlite3_system_errno(nueva.db()));
        }
        paso(62);
        AseguraIndices(nueva, [&](int hechos, int total) { paso(62 + 36 * hechos / qMax(1, total)); });
        // AseguraIndices goes on past a failed statement: what it must have
        // made is checked before the file is taken.
        const qint64 hechos = numero(
            nueva, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE [name] IN ('ix_t1_qsos', 'ix_t1_log_modo', "
                                  "'ix_t1_log_estacion', 'ix_t2_estacion', 'QVCuentaLog', 'QVCuentaFecha', 'qv_t1_agrega', "
                                  "'qv_t1_borra', 'qv_t1_cambia', 'qv_t1f_agrega', 'qv_t1f_borra', 'qv_t1f_sale', "
                                  "'qv_t1f_entra')"));
        const qint64 esperados = 13 - (tiene(nueva.columnas(QStringLiteral("Tabla2")), QStringLiteral("Nombre Log")) ? 0 : 1);
        if (hechos != esperados) {
            const ErrorBase e = nueva.error();
            return descarta(e.hay() ? e.numero : SQLITE_FULL,
                            e.hay() ? e.descripcion : QStringLiteral("no se pudieron crear los índices"),
                            e.sistema ? e.sistema : sqlite3_system_errno(nueva.db()));
        }
        nueva.cierra();
    }
    // On disk before it takes the old file's place, in one step.
    const QByteArray nombreNuevo = QFile::encodeName(temporal);
    const int fd = ::open(nombreNuevo.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || !TomaDuenoYModo(fd, ruta) || ::fsync(fd) != 0) {
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        return descarta(SQLITE_IOERR, CausaEnCastellano(e), e);
    }
    ::close(fd);
    if (std::rename(nombreNuevo.constData(), QFile::encodeName(ruta).constData()) != 0) {
        const int e = errno;
        return descarta(SQLITE_IOERR, CausaEnCastellano(e), e);
    }
    const int dir = ::open(QFile::encodeName(QFileInfo(ruta).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace

bool ActualizaBase(const AvanceActualizacion &avance, ErrorBase *error, qint64 *necesario)
{
    // A base0.mdb that links to the log kept elsewhere: the new file is made
    // beside the log and takes its place there; the link stays.
    const QString ruta = RutaRealPrograma(QStringLiteral("base0.mdb"));
    auto falla = [&](int numero, const QString &texto, int sistema = 0) {
        if (error)
            *error = {numero ? numero : SQLITE_ERROR, texto, sistema};
        return false;
    };
    Base origen;
    // The file opened, the file locked and the file copied must be one: a
    // start that waited for the lock while another one put the upgraded file
    // in place would copy that file and put its copy over the QSOs stored in
    // it meanwhile. So the file is looked at again under the lock, and a file
    // that is no longer the one opened is opened afresh.
    for (int intento = 0;; ++intento) {
        const Identidad antes = identidadDe(ruta);
        if (!origen.abre(ruta))
            return falla(origen.error().numero, CausaSQLite(origen.error().numero, origen.error().descripcion),
                         origen.error().sistema);
        const Identidad abierta = identidadDe(ruta);
        int errnoSinEscritura = 0;
        const QString sinEscritura = causaSinEscritura(&errnoSinEscritura);
        if (!sinEscritura.isEmpty()) {
            if (necesario)
                *necesario = lugarParaActualizar(ruta, numero(origen, QStringLiteral("PRAGMA page_size")));
            return falla(SQLITE_READONLY, sinEscritura, errnoSinEscritura);
        }
        // No other program writes while the new file is made from this one.
        if (!origen.empiezaTransaccion())
            return falla(origen.error().numero, CausaSQLite(origen.error().numero, origen.error().descripcion),
                         origen.error().sistema);
        if (antes == abierta && abierta == identidadDe(ruta)) {
            if (!necesitaActualizacion(origen) && !claveSinGuardar(origen)) {
                origen.deshaceTransaccion();
                return true;
            }
            break;
        }
        origen.deshaceTransaccion();
        origen.cierra();
        if (intento >= 20)
            return falla(SQLITE_BUSY, CausaSQLite(SQLITE_BUSY, QStringLiteral("base0.mdb cambia de archivo sin parar")));
    }
    // The old file stays until the new one, complete, takes its place: the
    // folder must hold the new file beside it. Nothing is written before the
    // room is known to be there.
    const qint64 pagina = numero(origen, QStringLiteral("PRAGMA page_size"));
    const bool hiloVentanas = qApp && QThread::currentThread() == qApp->thread();
    const QString carpeta = QFileInfo(ruta).absolutePath();
    auto libre = [&carpeta]() -> qint64 {
        struct statvfs disco {};
        return ::statvfs(QFile::encodeName(carpeta).constData(), &disco) == 0
                   ? qint64(disco.f_bavail) * qint64(disco.f_frsize)
                   : -1;
    };
    // The measure reads a few hundred milliseconds of a large log: on a
    // thread of its own, the window painting meanwhile.
    auto mide = [&]() -> qint64 {
        qint64 r = -1;
        std::atomic<bool> medido{false};
        std::thread medida([&] {
            r = lugarParaActualizar(ruta, pagina);
            medido = true;
        });
        while (!medido) {
            if (avance)
                avance(0);
            else if (hiloVentanas)
                QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        medida.join();
        return r;
    };
    // A folder (and a place for the sorts) with room for the bound of what
    // the new file can take needs no measure: nearly every start is so, and
    // the measure was a fifth of the upgrade of a large log. Where the room
    // may be short the measure decides, and a failure is measured to be named.
    // The copy reads the whole log, most of it in order: the system is asked
    // to read it ahead now, at its own pace, rather than page by page as the
    // copy reaches it. A log written long ago is on the disk, not in memory,
    // and the measure's sample used to bring much of it in on the way.
    if (const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
        ::close(fd);
    }
    const qint64 cota = CotaDeLugarParaActualizar(QFileInfo(ruta).size());
    const bool holgado = libre() >= cota && hayLugarParaOrdenar(carpeta, cota);
    qint64 estimado = holgado ? cota : mide();
    if (estimado < 0) {
        origen.deshaceTransaccion();
        return falla(SQLITE_ERROR, CausaSQLite(SQLITE_ERROR, QStringLiteral("no se pudo medir el lugar que necesita la actualización")));
    }
    if (necesario)
        *necesario = estimado;
    if (const qint64 hay = libre(); hay >= 0 && hay < estimado) {
        origen.deshaceTransaccion();
        return falla(SQLITE_FULL, faltaLugar(hay, estimado), ENOSPC);
    }

    QString temporal;
    {
        QTemporaryFile t(ruta + QStringLiteral(".XXXXXX"));
        t.setAutoRemove(false);
        if (!t.open())
            return falla(SQLITE_CANTOPEN, CausaEnCastellano(t.errorString()));
        temporal = t.fileName();
    }
    const bool ordenEnArchivos = hayLugarParaOrdenar(carpeta, estimado);
    // The long work runs on a thread of its own; this one keeps the window
    // painting and answering, and holds the old file's lock until the new
    // file has taken its place.
    Pasos pasos;
    FalloCopia fallo;
    bool hecha = false;
    std::thread hilo([&] {
        hecha = copiaActualizada(ruta, temporal, pagina, ordenEnArchivos, pasos, &fallo);
        pasos.termina();
    });
    int p = 0, n = 0;
    while (pasos.espera(15, &p, &n)) {
        if (avance)
            avance(p);
        else if (hiloVentanas)
            QCoreApplication::processEvents();
        pasos.visto(n);
    }
    hilo.join();
    origen.deshaceTransaccion();
    if (!hecha && holgado) {
        // The bound is no figure to give the operator: the measure is.
        if (const qint64 medido = mide(); medido >= 0) {
            estimado = medido;
            if (necesario)
                *necesario = medido;
        }
    }
    if (!hecha) {
        // SQLite keeps no errno for a write refused in its sort files: a
        // failed write with the room or the size limit short of what the
        // upgrade needs was refused for that.
        const int codigo = fallo.numero & 0xff;
        if (fallo.sistema == 0 && (codigo == SQLITE_IOERR || codigo == SQLITE_FULL)) {
            struct rlimit limite {};
            if (::getrlimit(RLIMIT_FSIZE, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY
                && qint64(limite.rlim_cur) < estimado)
                fallo.sistema = EFBIG;
            else if (const qint64 hay = libre(); hay >= 0 && hay < estimado)
                fallo.sistema = ENOSPC;
            else if (codigo == SQLITE_FULL)
                fallo.sistema = ENOSPC;
        }
        // A disk that filled meanwhile: what is free against what is needed.
        if (const qint64 hay = libre(); fallo.sistema == ENOSPC && hay >= 0 && hay < estimado)
            return falla(fallo.numero, faltaLugar(hay, estimado), ENOSPC);
        // A write the system refused (a full disk) is named by its own cause.
        if (fallo.sistema != 0 && !CausaDeErrno(fallo.sistema).isEmpty())
            return falla(fallo.numero, CausaEnCastellano(fallo.sistema), fallo.sistema);
        return falla(fallo.numero, CausaSQLite(fallo.numero, fallo.texto), fallo.sistema);
    }
    if (avance)
        avance(100);
    return true;
}

qint64 CotaDeLugarParaActualizar(qint64 tamano)
{
    // What the upgrade adds grows with what a row holds, the log's name most:
    // the stored key repeats it, three indexes and the counts per log and per
    // date hold it again, some ten times the name where every QSO has a log
    // of its own; the rest of a row grows less. Sixteen times the file, and a
    // margin for the fixed parts of a small log, is more than any log takes.
    return 16 * qMax<qint64>(0, tamano) + (qint64(64) << 20);
}

qint64 LugarParaActualizarBase()
{
    const QString ruta = RutaRealPrograma(QStringLiteral("base0.mdb"));
    Base base;
    if (!base.abre(ruta))
        return -1;
    const qint64 pagina = numero(base, QStringLiteral("PRAGMA page_size"));
    base.cierra();
    return lugarParaActualizar(ruta, pagina);
}

QString CausaDeErrorBase(const ErrorBase &e)
{
    const QString numero = QStringLiteral("Error ") + QString::number(e.numero);
    // The program's own numbers (a missing file, table or column) carry
    // Spanish words already. The number follows the error it belongs to,
    // the first line, not the paths and advice that come after it (a link
    // whose log is on a disk not mounted).
    if (e.numero == ErrArchivoNoEncontrado || e.numero == ErrColumnaNoEncontrada || e.numero == ErrTablaNoEncontrada) {
        QString texto = e.descripcion;
        const qsizetype fin = texto.indexOf(QLatin1Char('\n'));
        return texto.insert(fin < 0 ? texto.size() : fin, QStringLiteral(" (") + numero + QLatin1Char(')'));
    }
    // A write refused while the file waits for its upgrade: the reason names
    // its cause itself, and is said once.
    if (e.numero == SQLITE_READONLY && !e.descripcion.isEmpty() && e.descripcion == MotivoBaseSinActualizar())
        return e.descripcion;
    // A file that may not grow and a full disk are what an operator can act
    // on; SQLite calls the first one a plain input/output error.
    QString causa = CausaDeErrno(e.sistema);
    if (causa.isEmpty())
        causa = CausaSQLite(e.numero, QString());
    if (causa.isEmpty())
        causa = QStringLiteral("la base de datos rechazó la operación");
    // A write refused for a protection (a read-only file, a folder where the
    // journal cannot be made): SQLite's stock English for it ("attempt to
    // write a readonly database", "unable to open database file") only
    // repeats the cause.
    // Neither does any other code's stock text ("database or disk is full"):
    // only its own words (the rule or row that failed) follow the number.
    const QString consejo = ConsejoDeCausa(e.numero, e.sistema);
    if (e.descripcion.isEmpty() || EsTextoFijoDeSQLite(e.numero, e.descripcion))
        return causa + QStringLiteral(" (") + numero + QLatin1Char(')') + (consejo.isEmpty() ? QString() : QLatin1Char('.') + consejo);
    return causa + QStringLiteral(" (") + numero + QStringLiteral(": ") + e.descripcion + QLatin1Char(')')
           + (consejo.isEmpty() ? QString() : QLatin1Char('.') + consejo);
}

void MuestraErrorBase(const QString &que, const ErrorBase &e)
{
    MsgBox(que + QStringLiteral("\n\n") + CausaDeErrorBase(e), Botones::Ok, Icono::Critico);
}
