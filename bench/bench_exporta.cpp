// Prints what the operator waits for when writing ADIF files: the export of a
// whole search result (from the search window's list as the menu fills it) and the backup of all logs, each beside one plain SELECT
// of the same rows written to a file without formatting, for 1,000 and for
// 100,000 QSOs, with the ratio of the two.
#include "entregados.h"
#include "exchange/adif_escritura.h"
#include "exchange/form6.h"
#include "exchange/form6_exporta.h"
#include "exchange/form15.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// `total` QSOs: the log in use holds 80 %, four other logs share the rest.
void llenaBase(const QString &carpeta, int total)
{
    CopiaEntregados(carpeta, {"base0.mdb"});
    VerificaColumnasNuevas();
    Base b;
    b.abre();
    b.empiezaTransaccion();
    const QDateTime inicio(QDate(2015, 1, 1), QTime(0, 0));
    for (int i = 0; i < total; ++i) {
        const QString log = (i % 5 == 4) ? QStringLiteral("Otro %1").arg(i % 4) : QStringLiteral("Principal");
        const QDateTime t = inicio.addSecs(qint64(i) * 377);
        b.agregaFila(QStringLiteral("Tabla1"), {},
                     {{QStringLiteral("Modo"), i % 7 ? QStringLiteral("SSB") : QStringLiteral("Echo IP")},
                      {QStringLiteral("Banda"), QStringLiteral("40m")},
                      {QStringLiteral("MyCall"), QStringLiteral("LU1ABC")},
                      {QStringLiteral("Estacion"), QStringLiteral("LU%1XYZ").arg(i % 10)},
                      {QStringLiteral("Fecha"), t.toString(QStringLiteral("dd/MM/yyyy"))},
                      {QStringLiteral("Hora"), t.toString(QStringLiteral("hh:mm:ss"))},
                      {QStringLiteral("RSE"), QStringLiteral("59")},
                      {QStringLiteral("RSR"), QStringLiteral("59")},
                      {QStringLiteral("Obs"), i % 3 ? QString() : QStringLiteral("Saludos de Córdoba")},
                      {QStringLiteral("Operador"), QStringLiteral("LU1ABC")},
                      {QStringLiteral("Nombre Log"), log},
                      {QStringLiteral("Frecuencia"), QStringLiteral("7.100")},
                      {QStringLiteral("MiGrid"), QStringLiteral("FF78")},
                      {QStringLiteral("SuGrid"), i % 2 ? QStringLiteral("GF05") : QString()},
                      {QStringLiteral("RnT"), QString::number(i % 3)},
                      {QStringLiteral("Nombre_Sat"), i % 11 ? QString() : QStringLiteral("SO-50")}});
    }
    b.confirmaTransaccion();
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The plain loop: the same rows, every column joined by tabs, one line each.
double selectPlano(const QString &sql, const QVariantList &valores, const QString &ruta, long long *filas)
{
    QElapsedTimer t;
    t.start();
    Base b;
    b.abre();
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    Consulta c(b, sql, valores);
    QByteArray linea;
    long long n = 0;
    while (c.siguiente()) {
        linea.clear();
        for (int i = 0; i < 20; ++i) {
            linea += c.campo(i).toUtf8();
            linea += '\t';
        }
        linea += '\n';
        f.write(linea);
        ++n;
    }
    f.close();
    *filas = n;
    return t.nsecsElapsed() / 1e6;
}

void mide(int total)
{
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    llenaBase(dir.path(), total);
    VersionPrograma = QStringLiteral("2.1.27");

    // Each file and its plain SELECT run in turn, three times each, and the
    // medians are kept, so that a busy machine weighs on both alike.
    long long filasBusqueda = 0, filasTodas = 0;
    LogEnUso = QStringLiteral("Principal");
    Form6 *f = form6();
    QString error;
    long long escritos = 0;
    std::vector<double> planosBusqueda, exportas, planosTodas, respaldos;
    for (int vez = 0; vez < 3; ++vez) {
        planosBusqueda.push_back(selectPlano(
            QStringLiteral("SELECT %1 FROM Tabla1 WHERE [QVLog]=qv_pliega('Principal') AND [Modo]<>'' "
                           "ORDER BY [Fecha] DESC, [Hora] DESC").arg(QLatin1String(kColumnasRespaldo)),
            {}, dir.filePath(QStringLiteral("plano1.txt")), &filasBusqueda));
        f->LlenaApertura();  // the search window as the menu opens it: every QSO of the log in use
        QElapsedTimer t;
        t.start();
        EscribeResultadoBusqueda(f, dir.filePath(QStringLiteral("exporta.adi")), true, &error);
        exportas.push_back(t.nsecsElapsed() / 1e6);

        planosTodas.push_back(selectPlano(QStringLiteral("SELECT %1 FROM Tabla1").arg(QLatin1String(kColumnasRespaldo)), {},
                                          dir.filePath(QStringLiteral("plano2.txt")), &filasTodas));
        t.restart();
        EscribeRespaldoADIF(dir.filePath(QStringLiteral("respaldo.adi")), [](long long) {}, &error, &escritos);
        respaldos.push_back(t.nsecsElapsed() / 1e6);
    }
    const double planoBusqueda = mediana(planosBusqueda), exporta = mediana(exportas);
    const double planoTodas = mediana(planosTodas), respaldo = mediana(respaldos);
    QElapsedTimer t;

    // A file is put in place whole: one disk sync per file, whatever its size.
    t.start();
    {
        QSaveFile f(dir.filePath(QStringLiteral("sync.adi")));
        f.open(QIODevice::WriteOnly);
        f.write("<EOF>\r\n");
        f.commit();
    }
    const double sync = t.nsecsElapsed() / 1e6;

    std::printf("%7d QSOs  export %6lld rows: %8.1f ms   plain SELECT to file: %8.1f ms   ratio %.2f"
                "   (without the file's one disk sync, %.1f ms: ratio %.2f)\n",
                total, filasBusqueda, exporta, planoBusqueda, exporta / planoBusqueda, sync,
                (exporta - sync) / planoBusqueda);
    std::printf("%7d QSOs  backup %6lld rows: %8.1f ms   plain SELECT to file: %8.1f ms   ratio %.2f"
                "   (without the file's one disk sync, %.1f ms: ratio %.2f)\n",
                total, escritos, respaldo, planoTodas, respaldo / planoTodas, sync, (respaldo - sync) / planoTodas);
    std::fflush(stdout);
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FijaContestador([](const PeticionMensaje &, QString *) { return int(RespOk); });
    for (int n : {1000, 100000})
        mide(n);
    return 0;
}
