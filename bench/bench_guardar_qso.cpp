// Prints what the operator waits for when a QSO is stored: the duplicate search,
// the row with its province and the locator given to the station's earlier QSOs,
// in a log of 1,000,000 QSOs next to one of 1,000. Every station has 5
// earlier QSOs in both, so a difference comes from the size of the log alone.
#include "entregados.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/basededatos.h"
#include "store/busquedas.h"
#include "store/escrituras.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Five QSOs per station, so a log of 1,000 has 200 stations and one of 1,000,000 has 200,000.
constexpr int kQSOsPorEstacion = 5;
constexpr int kGuardados = 200;
constexpr int kGrande = 1000000;
const QDateTime kInicio(QDate(2015, 1, 1), QTime(0, 0));

QString estacion(int n) { return QStringLiteral("LU%1%2").arg(n % 9 + 1).arg(n, 4, 36, QLatin1Char('A')).toUpper(); }

// `total` QSOs of the log "Principal", written in one transaction; every other
// one of a station carries no locator.
bool llenaBase(const QString &carpeta, int total)
{
    // The copied empty base must gain the newer columns before any row is written to it.
    if (!CopiaEntregados(carpeta, {"base0.mdb"}))
        return false;
    VerificaColumnasNuevas();
    Base b;
    if (!b.abre() || !b.empiezaTransaccion())
        return false;
    const int estaciones = total / kQSOsPorEstacion;
    for (int i = 0; i < total; ++i) {
        const QDateTime t = kInicio.addSecs(qint64(i) * 600);
        // Station n gets rows n, n+estaciones, … n+4·estaciones. With 1,000 QSOs, station 7 gets
        // rows 7, 207, 407, 607 and 807.
        const int n = i % estaciones;
        const QMap<int, QString> fila = {{1, QStringLiteral("SSB")},
                                         {2, QStringLiteral("40m")},
                                         {3, QStringLiteral("LU1ABC")},
                                         {4, estacion(n)},
                                         {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                                         {6, t.toString(QStringLiteral("hh:mm:ss"))},
                                         {7, QStringLiteral("59")},
                                         {8, QStringLiteral("59")},
                                         {11, QStringLiteral("Principal")},
                                         {12, QStringLiteral("7.100")},
                                         {14, (i / estaciones) % 2 ? QStringLiteral("GF05") : QString()},
                                         {15, QStringLiteral("1")}};
        // A negative result from agregaFila means the row failed. Returning here leaves the
        // transaction unconfirmed.
        if (b.agregaFila(QStringLiteral("Tabla1"), fila) < 0)
            return false;
    }
    return b.confirmaTransaccion();
}

// Prints each detail row of SQLite's query plan for the duplicate search, with the same filters
// and sample values.
void planDeLaBusqueda()
{
    Base b;
    b.abre();
    Consulta q(b,
               QStringLiteral("EXPLAIN QUERY PLAN SELECT [id], [Fecha], [Hora] FROM Tabla1 WHERE [Estacion]=? "
                              "AND [QVLog]=qv_pliega(?) AND [Fecha] BETWEEN ? AND ? AND [Modo]=? AND [Banda]=? "
                              "AND [MyCall]=? ORDER BY [id]"),
               {QStringLiteral("LU1AAAA"), QStringLiteral("Principal"), QStringLiteral("2024-01-01"),
                QStringLiteral("2024-01-02"), QStringLiteral("SSB"), QStringLiteral("40m"), QStringLiteral("LU1ABC")});
    while (q.siguiente())
        std::printf("  plan de la búsqueda de duplicados: %s\n", q.campo(QStringLiteral("detail")).toUtf8().constData());
}

struct Tiempos {
    double duplicado = 0, guardado = 0;
};

Tiempos mide(int total)
{
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    Tiempos r;
    // If the fill fails, the times stay at zero.
    if (!llenaBase(dir.path(), total))
        return r;
    // The windows and globals of the previous run are dropped after the new folder is set. The
    // main window is then made again against the new base.
    DestruyeFormularios();
    ReiniciaGlobales();
    form1();
    LogEnUso = QStringLiteral("Principal");
    // The plan is printed only for the million-row log.
    if (total == kGrande)
        planDeLaBusqueda();

    const int estaciones = total / kQSOsPorEstacion;
    // The saves start one hour after the last generated QSO, so each one falls later than every
    // logged QSO.
    const QDateTime despues = kInicio.addSecs(qint64(total) * 600 + 3600);
    int duplicados = 0, guardados = 0;
    QElapsedTimer reloj;
    qint64 nsDuplicado = 0, nsGuardado = 0;
    for (int k = 0; k < kGuardados; ++k) {
        // 7919 shares no factor with 200 or 200,000, so the 200 saves hit 200 different stations.
        // With 1,000 QSOs that is each station exactly once; for example, k=1 gives station 119.
        const QString call = estacion((k * 7919) % estaciones);
        const QDateTime t = despues.addSecs(qint64(k) * 60);
        const QString fecha = t.toString(QStringLiteral("dd/MM/yyyy"));
        const QString hora = t.toString(QStringLiteral("hh:mm:ss"));
        // start() restarts the clock, so the duplicate search and the save are summed apart in
        // nanoseconds.
        reloj.start();
        const ResultadoDuplicado d = BuscaQSODuplicado(QStringLiteral("LU1ABC"), call, fecha, hora, QStringLiteral("40m"),
                                                       QStringLiteral("7.100"), QStringLiteral("SSB"));
        nsDuplicado += reloj.nsecsElapsed();
        duplicados += d.esDuplicado() ? 1 : 0;
        reloj.start();
        // Each save uses the locator GF05TJ, while the station's logged QSOs have GF05 or none.
        guardados += AgregaQSO(call, QStringLiteral("40m"), QStringLiteral("SSB"), QStringLiteral("59"),
                               QStringLiteral("59"), fecha, hora, QStringLiteral("LU1ABC"), QStringLiteral("LU1ABC"),
                               QString(), QStringLiteral("7.100"), QStringLiteral("GF05TJ"), QStringLiteral("FF78"),
                               QString(), QString(), QString(), QString(), QString())
                         ? 1
                         : 0;
        nsGuardado += reloj.nsecsElapsed();
    }
    // Nanoseconds to milliseconds, then averaged over the 200 saves.
    r.duplicado = double(nsDuplicado) / 1e6 / kGuardados;
    r.guardado = double(nsGuardado) / 1e6 / kGuardados;
    std::printf("  %d QSOs: %d guardados, %d duplicados encontrados\n", total, guardados, duplicados);
    DestruyeFormularios();
    // The folder is cleared before the QTemporaryDir goes out of scope and removes it.
    FijaCarpetaPrograma(QString());
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every message the program raises is answered with OK, so no dialog waits.
    MuestraMensajes(RespOk);
    std::printf("Guardar un QSO (búsqueda de duplicado + AgregaQSO con grillas anteriores), promedio de %d:\n",
                kGuardados);
    // The small log runs first, each in its own temporary folder.
    const Tiempos chico = mide(1000);
    const Tiempos grande = mide(kGrande);
    std::printf("%-16s %18s %18s %12s\n", "log", "duplicado (ms)", "guardar (ms)", "total (ms)");
    std::printf("%-16s %18.3f %18.3f %12.3f\n", "1.000 QSOs", chico.duplicado, chico.guardado,
                chico.duplicado + chico.guardado);
    std::printf("%-16s %18.3f %18.3f %12.3f\n", "1.000.000 QSOs", grande.duplicado, grande.guardado,
                grande.duplicado + grande.guardado);
    // The first ratio covers the whole save with its duplicate search and must stay at or below
    // 1.5. The second ratio isolates AgregaQSO.
    std::printf("guardar un QSO a 1.000.000 / a 1.000: %.2f (debe ser <= 1.5); solo AgregaQSO: %.2f\n",
                (grande.duplicado + grande.guardado) / (chico.duplicado + chico.guardado),
                grande.guardado / chico.guardado);
    std::printf("carga de la máquina: %s\n", CargaDeLaMaquina().constData());
    return 0;
}
