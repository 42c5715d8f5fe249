#include "store/basededatos.h"

#include "platform/mensajes.h"

#include <sqlite3.h>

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

void AseguraIndices(Base &base)
{
    // The list pages a log's QSOs newest first; header rows never show, so
    // they stay out of that index and a page is reached without table reads.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_log_fecha"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_qsos ON Tabla1 ([Nombre Log], [Fecha], [Hora]) WHERE [Modo]<>''"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_log_modo ON Tabla1 ([Nombre Log], [Modo])"));
    // A station's QSOs in a log by date and time: duplicates, earlier
    // locators, and the search list sorted by station, whose first screen
    // this index gives without sorting the log.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_estacion_fecha"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_log_estacion ON Tabla1 ([Nombre Log], [Estacion], [Fecha], [Hora])"));
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_estacion"));
    // A contest station's QSOs in one mode and band, newest first: the dupe
    // panel of every keystroke. Without the mode, band and time in the index
    // the planner walks the whole contest to skip the sort.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t2_log"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t2_estacion ON Tabla2 ([Nombre Log], [Estacion], [Modo], [Banda], [Fecha], [Hora])"));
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
        base.ejecuta(QStringLiteral("ALTER TABLE %1 ADD [%2] char(25) COLLATE QVNOCASE").arg(tabla, col));
    }
}

void AseguraCuentas(Base &base)
{
    // Each log's QSO count, kept by the database itself on every insert, delete
    // and change, so the list never counts a log row by row.
    if (!base.columnas(QStringLiteral("QVCuentaLog")).isEmpty())
        return;
    if (!base.empiezaTransaccion())
        return;
    const bool ok =
        base.ejecuta(QStringLiteral("CREATE TABLE QVCuentaLog ([Nombre Log] TEXT COLLATE QVNOCASE PRIMARY KEY, [n] INTEGER NOT NULL)"))
        && base.ejecuta(QStringLiteral("INSERT INTO QVCuentaLog ([Nombre Log], [n]) SELECT [Nombre Log], COUNT(*) FROM Tabla1 "
                                       "WHERE [Modo]<>'' AND [Nombre Log] IS NOT NULL GROUP BY [Nombre Log]"))
        && base.ejecuta(QStringLiteral(
            "CREATE TRIGGER qv_t1_agrega AFTER INSERT ON Tabla1 WHEN NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL BEGIN "
            "INSERT INTO QVCuentaLog ([Nombre Log], [n]) VALUES (NEW.[Nombre Log], 1) "
            "ON CONFLICT([Nombre Log]) DO UPDATE SET [n] = [n] + 1; END"))
        && base.ejecuta(QStringLiteral(
            "CREATE TRIGGER qv_t1_borra AFTER DELETE ON Tabla1 WHEN OLD.[Modo]<>'' AND OLD.[Nombre Log] IS NOT NULL BEGIN "
            "UPDATE QVCuentaLog SET [n] = [n] - 1 WHERE [Nombre Log] = OLD.[Nombre Log]; END"))
        && base.ejecuta(QStringLiteral(
            "CREATE TRIGGER qv_t1_cambia AFTER UPDATE OF [Modo], [Nombre Log] ON Tabla1 BEGIN "
            "UPDATE QVCuentaLog SET [n] = [n] - 1 WHERE OLD.[Modo]<>'' AND [Nombre Log] = OLD.[Nombre Log]; "
            "INSERT INTO QVCuentaLog ([Nombre Log], [n]) SELECT NEW.[Nombre Log], 1 "
            "WHERE NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT NULL "
            "ON CONFLICT([Nombre Log]) DO UPDATE SET [n] = [n] + 1; END"));
    if (ok)
        base.confirmaTransaccion();
    else
        base.deshaceTransaccion();
}

long long CuentaQSOsDeLog(Base &base, const QString &log, ErrorBase *error)
{
    {
        Consulta c(base, QStringLiteral("SELECT [n] FROM QVCuentaLog WHERE [Nombre Log]=?"), {log});
        if (c.ok()) {
            const long long n = c.siguiente() ? c.entero(QStringLiteral("n")) : 0;
            if (c.ok())
                return n;
        }
    }
    Consulta c(base, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''"), {log});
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
// table keyed by log name compares names exactly as Tabla1 does.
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
    return QStringLiteral("(%1.[Nombre Log], 0, substr(%1.[Fecha], 1, 4), 1), "
                          "(%1.[Nombre Log], 1, substr(%1.[Fecha], 1, 7), 1), (%1.[Nombre Log], 2, %1.[Fecha], 1)")
        .arg(fila);
}

QString restaDe(const QString &fila)
{
    return QStringLiteral("UPDATE QVCuentaFecha SET [n] = [n] - 1 WHERE [Nombre Log] = %1.[Nombre Log] "
                          "AND (([nivel] = 0 AND [clave] = substr(%1.[Fecha], 1, 4)) "
                          "OR ([nivel] = 1 AND [clave] = substr(%1.[Fecha], 1, 7)) OR ([nivel] = 2 AND [clave] = %1.[Fecha])); ")
        .arg(fila);
}
} // namespace

void AseguraCuentasPorFecha(Base &base)
{
    const QString colacion = colacionDe(base, "Tabla1", "Nombre Log");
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
    if (disparadores == 4 && colacionDe(base, "QVCuentaFecha", "Nombre Log") == colacion)
        return;
    if (!base.empiezaTransaccion())
        return;
    QString nombreColacion = colacion;
    nombreColacion.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QString condicionAlta = QStringLiteral("[Modo]<>'' AND [Nombre Log] IS NOT NULL AND [Fecha] IS NOT NULL");
    auto condicion = [](const QString &fila) {
        return QStringLiteral("%1.[Modo]<>'' AND %1.[Nombre Log] IS NOT NULL AND %1.[Fecha] IS NOT NULL").arg(fila);
    };
    bool ok = true;
    for (const char *d : kDisparadoresFecha)
        ok = ok && base.ejecuta(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(d)));
    ok = ok && base.ejecuta(QStringLiteral("DROP TABLE IF EXISTS QVCuentaFecha"))
         && base.ejecuta(QStringLiteral("CREATE TABLE QVCuentaFecha ([Nombre Log] TEXT COLLATE \"%1\" NOT NULL, "
                                        "[nivel] INTEGER NOT NULL, [clave] TEXT NOT NULL, [n] INTEGER NOT NULL, "
                                        "PRIMARY KEY ([Nombre Log], [nivel], [clave])) WITHOUT ROWID")
                             .arg(nombreColacion));
    const char *const prefijos[3] = {"substr([Fecha], 1, 4)", "substr([Fecha], 1, 7)", "[Fecha]"};
    for (int nivel = 0; nivel < 3 && ok; ++nivel)
        ok = base.ejecuta(QStringLiteral("INSERT INTO QVCuentaFecha ([Nombre Log], [nivel], [clave], [n]) "
                                         "SELECT [Nombre Log], %1, %2, count(*) FROM Tabla1 WHERE %3 "
                                         "GROUP BY [Nombre Log], %2")
                              .arg(nivel)
                              .arg(QLatin1String(prefijos[nivel]), condicionAlta));
    const QString suma = QStringLiteral("INSERT INTO QVCuentaFecha ([Nombre Log], [nivel], [clave], [n]) VALUES %1 "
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
        QString sql = QStringLiteral("SELECT [clave], [n] FROM QVCuentaFecha WHERE [Nombre Log]=? AND [nivel]=%1").arg(nivel);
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
               QStringLiteral("SELECT [Hora] IS NULL, [Hora], [id] FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' "
                              "AND [Fecha]=? ORDER BY [Hora] DESC, [id] DESC LIMIT 1 OFFSET ?"),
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

bool VerificaColumnasNuevas(ErrorBase *error)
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
    }
    AseguraIndices(base);
    return true;
}

void MuestraErrorBase(const QString &que, const ErrorBase &e)
{
    MsgBox(que + QStringLiteral("\n\nError ") + QString::number(e.numero) + QStringLiteral(": ") + e.descripcion,
           Botones::Ok, Icono::Critico);
}
