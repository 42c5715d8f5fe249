#include "store/basededatos.h"

#include "platform/mensajes.h"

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
    // The list pages by log, newest first; counts by log; searches by call.
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_log_fecha ON Tabla1 ([Nombre Log], [Fecha], [Hora])"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_log_modo ON Tabla1 ([Nombre Log], [Modo])"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_estacion ON Tabla1 ([Estacion], [Nombre Log])"));
    // The duplicate check of every stored QSO: one station's QSOs of a day or two.
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_estacion_fecha ON Tabla1 ([Estacion], [Nombre Log], [Fecha], [Hora])"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t2_log ON Tabla2 ([Nombre Log], [Estacion])"));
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
