#include "store/basededatos.h"

#include "platform/carpeta.h"
#include "platform/causas.h"
#include "platform/mensajes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

void AseguraIndices(Base &base)
{
    // The list pages a log's QSOs newest first; header rows never show, so
    // they stay out of that index and a page is reached without table reads.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_log_fecha"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_qsos ON Tabla1 ([Nombre Log], [Fecha], [Hora]) WHERE [Modo]<>''"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_log_modo ON Tabla1 ([Nombre Log], [Modo])"));
    // A station's QSOs by date and time: duplicates and earlier locators.
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t1_estacion_fecha ON Tabla1 ([Estacion], [Nombre Log], [Fecha], [Hora])"));
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t1_estacion"));
    // A contest station's QSOs in one mode and band, newest first: the dupe
    // panel of every keystroke. Without the mode, band and time in the index
    // the planner walks the whole contest to skip the sort.
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t2_log"));
    base.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_t2_estacion ON Tabla2 ([Nombre Log], [Estacion], [Modo], [Banda], [Fecha], [Hora])"));
    AseguraCuentas(base);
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

void MuestraErrorBase(const QString &que, const ErrorBase &e)
{
    MsgBox(que + QStringLiteral("\n\nError ") + QString::number(e.numero) + QStringLiteral(": ") + e.descripcion,
           Botones::Ok, Icono::Critico);
}
