#pragma once
// The layout an earlier version wrote and left after its start-up: every text
// column with the collation QVNOCASE, the five added columns, the indexes and
// the kept counts with their triggers. Built by SQL, not by the program.
#include <QString>
#include <QStringList>

inline QStringList SentenciasEsquemaAntiguo()
{
    auto lista = [](const QStringList &cols) {
        QStringList r;
        for (const QString &c : cols)
            r << QStringLiteral("[%1] TEXT%2").arg(c, c == QLatin1String("Fecha") || c == QLatin1String("Hora")
                                                          ? QString()
                                                          : QStringLiteral(" COLLATE QVNOCASE"));
        return r.join(QStringLiteral(", "));
    };
    const QStringList comunes = {"Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs", "Operador",
                                 "Nombre Log", "Frecuencia"};
    const QStringList t1 = comunes + QStringList{"MiGrid", "SuGrid", "RnT", "Nombre_Sat", "Argento"};
    const QStringList t2 = comunes + QStringList{"RnT", "Nombre_Sat"};
    const QStringList t3 = t1 + QStringList{"Dupe"};
    return {
        QStringLiteral("CREATE TABLE Tabla1 ([id] INTEGER PRIMARY KEY AUTOINCREMENT, %1)").arg(lista(t1)),
        QStringLiteral("CREATE TABLE Tabla2 ([id] INTEGER PRIMARY KEY AUTOINCREMENT, %1)").arg(lista(t2)),
        QStringLiteral("CREATE TABLE Tabla3 ([id] INTEGER PRIMARY KEY AUTOINCREMENT, %1)").arg(lista(t3)),
        QStringLiteral("ALTER TABLE Tabla1 ADD [Perfil] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla2 ADD [Perfil] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla3 ADD [Perfil] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla1 ADD [SOTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla1 ADD [IOTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla1 ADD [POTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla1 ADD [MYSOTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla2 ADD [SOTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla2 ADD [IOTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla2 ADD [POTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla2 ADD [MYSOTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla3 ADD [SOTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla3 ADD [IOTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla3 ADD [POTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("ALTER TABLE Tabla3 ADD [MYSOTA] char(25) COLLATE QVNOCASE"),
        QStringLiteral("CREATE INDEX ix_t1_qsos ON Tabla1 ([Nombre Log], [Fecha], [Hora]) WHERE [Modo]<>''"),
        QStringLiteral("CREATE INDEX ix_t1_log_modo ON Tabla1 ([Nombre Log], [Modo])"),
        QStringLiteral("CREATE INDEX ix_t1_estacion_fecha ON Tabla1 ([Estacion], [Nombre Log], [Fecha], [Hora])"),
        QStringLiteral("CREATE INDEX ix_t2_estacion ON Tabla2 ([Nombre Log], [Estacion], [Modo], [Banda], [Fecha], [Hora])"),
        QStringLiteral("CREATE INDEX ix_t2_log_fecha ON Tabla2 ([Nombre Log], [Fecha], [Hora])"),
        QStringLiteral("CREATE INDEX ix_t3_obs ON Tabla3 ([Obs] COLLATE QVNOCASE)"),
        QStringLiteral("CREATE TABLE QVCuentaLog ([Nombre Log] TEXT COLLATE QVNOCASE PRIMARY KEY, [n] INTEGER NOT NULL)"),
        QStringLiteral("CREATE TRIGGER qv_t1_agrega AFTER INSERT ON Tabla1 WHEN NEW.[Modo]<>'' AND NEW.[Nombre Log] IS NOT "
                       "NULL BEGIN INSERT INTO QVCuentaLog ([Nombre Log], [n]) VALUES (NEW.[Nombre Log], 1) "
                       "ON CONFLICT([Nombre Log]) DO UPDATE SET [n] = [n] + 1; END"),
        QStringLiteral("CREATE TRIGGER qv_t1_borra AFTER DELETE ON Tabla1 WHEN OLD.[Modo]<>'' AND OLD.[Nombre Log] IS NOT "
                       "NULL BEGIN UPDATE QVCuentaLog SET [n] = [n] - 1 WHERE [Nombre Log] = OLD.[Nombre Log]; END"),
    };
}
