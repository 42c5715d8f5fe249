// Prints what the operator waits for with "Provincias Argentinas": the log read
// into the award window's data list, and the window built from it, for logs of
// 1,000 and 100,000 QSOs, beside one plain SELECT of the same rows.
#include "entregados.h"
#include "main/form1.h"
#include "online/form14.h"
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
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char *const kProvincias[] = {"Capital", "Buenos Aires", "Santa Fe", "Córdoba", "Mendoza", "Salta", "Chubut", ""};
const char *const kBandas[] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};

// `total` QSOs in the log in use, 7 of 8 with a province, and as many again in another log.
void llenaBase(const QString &carpeta, int total)
{
    CopiaEntregados(carpeta, {"base0.mdb"});
    VerificaColumnasNuevas();
    Base b;
    b.abre();
    b.empiezaTransaccion();
    const QDateTime inicio(QDate(2015, 1, 1), QTime(0, 0));
    for (int i = 0; i < 2 * total; ++i) {
        const QDateTime t = inicio.addSecs(qint64(i) * 377);
        b.agregaFila(QStringLiteral("Tabla1"),
                     {{1, QStringLiteral("SSB")},
                      {2, QString::fromLatin1(kBandas[i % 8])},
                      {3, QStringLiteral("LU1ABC")},
                      {4, QStringLiteral("LU%1XYZ").arg(i % 10)},
                      {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                      {6, t.toString(QStringLiteral("hh:mm:ss"))},
                      {7, QStringLiteral("59")},
                      {8, QStringLiteral("59")},
                      {11, i % 2 ? QStringLiteral("Otro") : QStringLiteral("Principal")},
                      {12, QStringLiteral("7.100")},
                      {14, QStringLiteral("GF%1").arg(i % 97, 2, 10, QLatin1Char('0'))},
                      {15, QString::number(i % 3)},
                      {16, i % 11 == 0 ? QStringLiteral("AO-91") : QString()},
                      {17, QString::fromUtf8(kProvincias[(i / 2) % 8])}});
    }
    b.confirmaTransaccion();
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void mide(int total, bool imprime = true)
{
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    llenaBase(dir.path(), total);
    DestruyeFormularios();
    ReiniciaGlobales();
    LogEnUso = QStringLiteral("Principal");
    Form1 *f = form1();
    f->Timer2->stop();
    f->QSOsMostrados = total;

    // One plain SELECT of the same rows, every column read, and the load
    // alone: the log read into the data list's rows, the main window's bar
    // stepped once per row as the menu does. The two run in turn, five times
    // each, and the medians are kept, so that a busy machine weighs on both.
    QElapsedTimer t;
    long long leidas = 0;
    std::vector<double> selects, cargas;
    for (int vez = 0; vez < 5; ++vez) {
        t.start();
        leidas = 0;
        {
            Base b;
            b.abre();
            Consulta q(b,
                       QStringLiteral("SELECT [id], [Estacion], [Banda], [Frecuencia], [Modo], [RSE], [RSR], [Fecha], [Hora], "
                                      "[MyCall], [Operador], [Obs], [MiGrid], [SuGrid], [RnT], [Nombre_Sat], [Argento] "
                                      "FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' AND [Argento]<>'' "
                                      "ORDER BY [Fecha] ASC, [Hora] ASC"),
                       {LogEnUso});
            while (q.siguiente()) {
                for (int c = 0; c < 17; ++c)
                    leidas += q.campo(c).size();
            }
        }
        selects.push_back(ms(t));
        t.restart();
        {
            std::vector<FilaDatosPremio> filas;
            filas.reserve(size_t(total));
            ErrorBase error;
            LeeDatosPremio(LogEnUso, &filas, &error, {}, [f] {
                const int v = f->ProgressBar1->value();
                f->ProgressBar1->setValue(v < 500 ? v + 1 : 0);
            });
            cargas.push_back(ms(t));
        }
    }
    std::sort(selects.begin(), selects.end());
    std::sort(cargas.begin(), cargas.end());
    const double select = selects[2], carga = cargas[2];

    // The menu entry: read the log, show the window (which builds the grid), close it.
    double construccion = 0;
    Form14 *v = form14();
    QTimer cierre;
    cierre.setInterval(0);
    QObject::connect(&cierre, &QTimer::timeout, [&] {
        if (v->isVisible()) {
            cierre.stop();
            v->hide();
        }
    });
    cierre.start();
    t.restart();
    f->parg_Click();
    const double menu = ms(t);
    const int filas = CuentaFilas;

    // The window alone, built again as each activation does.
    t.restart();
    v->Form_Activate();
    construccion = ms(t);

    if (imprime) {
        std::printf("%7d QSOs en el log en uso (%d con provincia; %lld caracteres leídos)\n", total, filas, leidas);
        std::printf("    SELECT simple de las mismas filas:       %9.2f ms\n", select);
        std::printf("    carga del log en la lista de datos:      %9.2f ms   (%.2f veces el SELECT)\n", carga,
                    carga / select);
        std::printf("    menú hasta la ventana armada:            %9.2f ms   (%.2f veces el SELECT)\n", menu,
                    menu / select);
        std::printf("    armado de la ventana (cada activación):  %9.2f ms\n", construccion);
    }
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MuestraMensajes(RespOk);
    // The first window of a process pays for fonts and styles: not the log's doing.
    mide(100, false);
    mide(1000);
    mide(100000);
    return 0;
}
