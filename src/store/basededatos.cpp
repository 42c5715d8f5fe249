#include "store/basededatos.h"

#include "exchange/copia_base.h"
#include "platform/carpeta.h"
#include "platform/causas.h"
#include "platform/mensajes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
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

void AseguraIndices(Base &base)
{
    AseguraClaveLog(base);
    // The list pages a log's QSOs newest first; header rows never show, so
    // they stay out of that index and a page is reached without table reads.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_log_fecha"));
    AseguraIndice(base, "ix_t1_qsos", QStringLiteral("Tabla1 ([QVLog], [Fecha], [Hora]) WHERE [Modo]<>''"));
    AseguraIndice(base, "ix_t1_log_modo", QStringLiteral("Tabla1 ([QVLog], [Modo])"));
    // A station's QSOs in a log by date and time: duplicates, earlier
    // locators, and the search list sorted by station, whose first screen
    // this index gives without sorting the log.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_estacion_fecha"));
    AseguraIndice(base, "ix_t1_log_estacion", QStringLiteral("Tabla1 ([QVLog], [Estacion], [Fecha], [Hora])"));
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_estacion"));
    // A contest station's QSOs in one mode and band, newest first: the dupe
    // panel of every keystroke. Without the mode, band and time in the index
    // the planner walks the whole contest to skip the sort.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t2_log"));
    AseguraIndice(base, "ix_t2_estacion", QStringLiteral("Tabla2 ([QVLog], [Estacion], [Modo], [Banda], [Fecha], [Hora])"));
    AseguraCuentas(base);
    AseguraCuentasPorFecha(base);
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
    const char *const prefijos[3] = {"substr([Fecha], 1, 4)", "substr([Fecha], 1, 7)", "[Fecha]"};
    for (int nivel = 0; nivel < 3 && ok; ++nivel)
        ok = base.ejecuta(QStringLiteral("INSERT INTO QVCuentaFecha ([QVLog], [nivel], [clave], [n]) "
                                         "SELECT [QVLog], %1, %2, count(*) FROM Tabla1 WHERE %3 "
                                         "GROUP BY [QVLog], %2")
                              .arg(nivel)
                              .arg(QLatin1String(prefijos[nivel]), condicionAlta));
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

bool VerificaColumnasNuevas(ErrorBase *error, QString *sinActualizar)
{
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
    bool falta = false;
    for (const char *t : kTablas) {
        const QStringList cols = base.columnas(QString::fromLatin1(t));
        if (cols.isEmpty())
            continue;
        for (const auto &par : kAgregadas)
            if (QString::fromLatin1(par[0]) == QLatin1String(t) && !tiene(cols, QString::fromLatin1(par[1])))
                falta = true;
    }
    if (falta) {
        base.cierra();
        AgregaColumnasNuevas();
        base.abre();
        // An upgrade that could not be written leaves every store failing on a
        // missing column: the caller names the real cause once.
        bool sigueFaltando = false;
        for (const auto &par : kAgregadas) {
            const QStringList cols = base.columnas(QString::fromLatin1(par[0]));
            if (!cols.isEmpty() && !tiene(cols, QString::fromLatin1(par[1])))
                sigueFaltando = true;
        }
        if (sigueFaltando && sinActualizar)
            *sinActualizar = QStringLiteral("La base de datos base0.mdb no se pudo actualizar, y no se podrán guardar QSOs.\n\n")
                             + CausaSinEscrituraDeBase();
    }
    if (TieneEsquemaAntiguo(base)) {
        base.cierra();
        ErrorBase e;
        if (!ReconstruyeEsquemaAntiguo(&e))
            // The log stays as it was and the program goes on with it; the
            // next start tries again.
            MuestraErrorBase(QStringLiteral("No se pudo pasar base0.mdb al formato nuevo; la base queda como estaba "
                                            "y su copia en %1.")
                                 .arg(QLatin1String(kCopiaAntesDeReconstruir)),
                             e);
        base.abre();
    }
    AseguraIndices(base);
    return true;
}

QString CausaSinEscrituraDeBase()
{
    // SQLite writes its journal beside the file: both must be writable.
    const QString ruta = RutaPrograma(QStringLiteral("base0.mdb"));
    const QString carpeta = QFileInfo(ruta).absolutePath();
    const QByteArray prueba = QFile::encodeName(carpeta + QStringLiteral("/.qv_prueba_escritura"));
    const int fd = ::open(prueba.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        return QStringLiteral("No se puede escribir en la carpeta del programa (%1): %2.")
            .arg(QDir::toNativeSeparators(carpeta), CausaEnCastellano(errno));
    if (fd >= 0) {
        ::close(fd);
        ::unlink(prueba.constData());
    }
    const int fb = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CLOEXEC);
    if (fb < 0)
        return QStringLiteral("No se puede escribir en base0.mdb: %1.").arg(CausaEnCastellano(errno));
    ::close(fb);
    return QStringLiteral("No se pudo escribir en base0.mdb.");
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
    return q.siguiente() ? q.entero(QStringLiteral("n")) : -1;
}

// One table rebuilt with SQLite's NOCASE in place of the program's collation:
// the same columns in the same order, every row with its id, and the id
// counter where it stood, so that no id is ever given twice.
bool reconstruyeTabla(Base &base, const QString &tabla, const QString &sql)
{
    static const QRegularExpression propia(QStringLiteral("\\bQVNOCASE\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString nueva = QStringLiteral("qv_nueva_") + tabla;
    const int parentesis = sql.indexOf(QLatin1Char('('));
    if (parentesis < 0)
        return false;
    QString definicion = sql.mid(parentesis);
    definicion.replace(propia, QStringLiteral("NOCASE"));
    QStringList columnas;
    for (const QString &c : base.columnas(tabla))
        columnas << QLatin1Char('[') + c + QLatin1Char(']');
    const QString lista = columnas.join(QStringLiteral(", "));
    const qint64 filas = numero(base, QStringLiteral("SELECT COUNT(*) AS n FROM [%1]").arg(tabla));
    const qint64 secuencia =
        numero(base, QStringLiteral("SELECT [seq] AS n FROM sqlite_sequence WHERE [name]=?"), {tabla});
    const bool ok = filas >= 0 && base.ejecuta(QStringLiteral("DROP TABLE IF EXISTS [%1]").arg(nueva))
                    && base.ejecuta(QStringLiteral("CREATE TABLE [%1] %2").arg(nueva, definicion))
                    && base.ejecuta(QStringLiteral("INSERT INTO [%1] (%2) SELECT %2 FROM [%3] ORDER BY [id]")
                                        .arg(nueva, lista, tabla))
                    && numero(base, QStringLiteral("SELECT COUNT(*) AS n FROM [%1]").arg(nueva)) == filas
                    && base.ejecuta(QStringLiteral("DROP TABLE [%1]").arg(tabla))
                    && base.ejecuta(QStringLiteral("ALTER TABLE [%1] RENAME TO [%2]").arg(nueva, tabla));
    if (!ok)
        return false;
    if (secuencia < 0)
        return true;
    return base.ejecuta(QStringLiteral("DELETE FROM sqlite_sequence WHERE [name]=?"), {tabla})
           && base.ejecuta(QStringLiteral("INSERT INTO sqlite_sequence ([name], [seq]) "
                                          "SELECT ?, max(?, ifnull((SELECT max([id]) FROM [%1]), 0))")
                               .arg(tabla),
                           {tabla, secuencia});
}

} // namespace

bool ReconstruyeEsquemaAntiguo(ErrorBase *error)
{
    const QString copia = RutaPrograma(QLatin1String(kCopiaAntesDeReconstruir));
    int numeroError = 0;
    QString texto;
    if (CopiaBase(copia, {}, &numeroError, &texto) != ResultadoCopia::Creada) {
        if (error)
            *error = {numeroError ? numeroError : 1, texto};
        return false;
    }
    Base base;
    if (!base.abre() || !base.empiezaTransaccion()) {
        if (error)
            *error = base.error();
        return false;
    }
    QList<QPair<QString, QString>> tablas;
    {
        Consulta q(base, QStringLiteral("SELECT [name], [sql] FROM sqlite_master WHERE [type]='table' "
                                        "AND instr(upper([sql]), 'QVNOCASE') > 0 ORDER BY [name]"));
        while (q.siguiente())
            tablas.append({q.campo(0), q.campo(1)});
    }
    // The counts are made again from the rows once the log tables stand anew.
    bool ok = base.ejecuta(QStringLiteral("DROP TRIGGER IF EXISTS qv_t1_agrega"))
              && base.ejecuta(QStringLiteral("DROP TRIGGER IF EXISTS qv_t1_borra"))
              && base.ejecuta(QStringLiteral("DROP TRIGGER IF EXISTS qv_t1_cambia"))
              && base.ejecuta(QStringLiteral("DROP TABLE IF EXISTS QVCuentaLog"));
    for (const auto &[tabla, sql] : std::as_const(tablas))
        if (ok && tabla != QLatin1String("QVCuentaLog"))
            ok = reconstruyeTabla(base, tabla, sql);
    // An index the program made on a column of its own collation went with its
    // table; one that names the collation itself goes too and is made again.
    if (ok) {
        QStringList indices;
        {
            Consulta q(base, QStringLiteral("SELECT [name] FROM sqlite_master WHERE [type]='index' "
                                            "AND instr(upper([sql]), 'QVNOCASE') > 0"));
            while (q.siguiente())
                indices << q.campo(0);
        }
        for (const QString &i : std::as_const(indices))
            ok = ok && base.ejecuta(QStringLiteral("DROP INDEX [%1]").arg(i));
    }
    if (!ok || !base.confirmaTransaccion()) {
        if (error)
            *error = base.error();
        base.deshaceTransaccion();
        return false;
    }
    base.cierra();
    QFile::remove(copia);
    return true;
}

QString CausaDeErrorBase(const ErrorBase &e)
{
    const QString numero = QStringLiteral("Error ") + QString::number(e.numero);
    // The program's own numbers (a missing file, table or column) carry
    // Spanish words already.
    if (e.numero == ErrArchivoNoEncontrado || e.numero == ErrColumnaNoEncontrada || e.numero == ErrTablaNoEncontrada)
        return e.descripcion + QStringLiteral(" (") + numero + QLatin1Char(')');
    // A file that may not grow and a full disk are what an operator can act
    // on; SQLite calls the first one a plain input/output error.
    QString causa = CausaDeErrno(e.sistema);
    if (causa.isEmpty())
        causa = CausaSQLite(e.numero, QString());
    if (causa.isEmpty())
        causa = QStringLiteral("la base de datos rechazó la operación");
    return causa + QStringLiteral(" (") + numero + QStringLiteral(": ") + e.descripcion + QLatin1Char(')');
}

void MuestraErrorBase(const QString &que, const ErrorBase &e)
{
    MsgBox(que + QStringLiteral("\n\n") + CausaDeErrorBase(e), Botones::Ok, Icono::Critico);
}
