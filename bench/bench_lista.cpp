// Prints what the operator waits for with the log list: start-up to the first
// page shown, and loading the first, a middle and the last page, for a database
// of 100,000 QSOs and for one of 1,000.
#include "entregados.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/formularios.h"
#include "store/basededatos.h"
#include "store/globales.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// `total` QSOs: the log in use holds 80 %, four other logs share the rest.
void llenaBase(const QString &carpeta, int total)
{
    PreparaCarpetaConfigurada(carpeta);
    VerificaColumnasNuevas();
    Base b;
    b.abre();
    b.empiezaTransaccion();
    const QDateTime inicio(QDate(2015, 1, 1), QTime(0, 0));
    for (int i = 0; i < total; ++i) {
        const QString log = (i % 5 == 4) ? QStringLiteral("Otro %1").arg(i % 4) : QStringLiteral("Principal");
        const QDateTime t = inicio.addSecs(qint64(i) * 377);
        b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")},
                                               {2, QStringLiteral("40m")},
                                               {3, QStringLiteral("LU1ABC")},
                                               {4, QStringLiteral("LU%1XYZ").arg(i % 10)},
                                               {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                                               {6, t.toString(QStringLiteral("hh:mm:ss"))},
                                               {7, QStringLiteral("59")},
                                               {8, QStringLiteral("59")},
                                               {11, log},
                                               {12, QStringLiteral("7.100")},
                                               {15, QStringLiteral("1")}});
    }
    b.confirmaTransaccion();
}

double msDe(const std::function<void()> &f, int veces)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i)
        f();
    return double(t.nsecsElapsed()) / 1e6 / veces;
}

void mide(int total, bool imprime = true)
{
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    QElapsedTimer t;
    t.start();
    llenaBase(dir.path(), total);
    const double llenado = double(t.elapsed());

    DestruyeFormularios();
    ReiniciaGlobales();
    t.restart();
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    const double arranque = double(t.nsecsElapsed()) / 1e6;
    const long long paginas = TotalPaginas;
    auto pagina = [&](long long p) {
        return msDe(
            [&] {
                f->ListView2->clear();
                PaginaActual = p;
                CargaLog(LogEnUso, (p - 1) * kQSOsPorPagina + 1);
            },
            50);
    };
    const double primera = pagina(1), media = pagina((paginas + 1) / 2), ultima = pagina(paginas);
    if (!imprime) {
        DestruyeFormularios();
        FijaCarpetaPrograma(QString());
        return;
    }
    std::printf("%7d QSOs (%lld en el log en uso, %lld páginas; base llenada en %.0f ms)\n", total, f->QSOsMostrados,
                paginas, llenado);
    std::printf("    arranque hasta la primera página: %8.2f ms\n", arranque);
    std::printf("    página 1:                         %8.3f ms\n", primera);
    std::printf("    página del medio (%5lld):         %8.3f ms\n", (paginas + 1) / 2, media);
    std::printf("    última página (%5lld):            %8.3f ms\n", paginas, ultima);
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
