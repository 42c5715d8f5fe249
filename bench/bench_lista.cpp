// Prints what the operator waits for with the log list: start-up to the first
// page shown, and the first, a middle and the last page, and "Ir" to pages all
// over the log, for databases of 1,000, 100,000 and 1,000,000 QSOs in one run,
// with the ratio of each figure to its cost at 1,000.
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
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// `total` QSOs, one every 377 s from 2015 on (~229 a day): the log in use
// holds 80 %, four other logs share the rest. One statement writes them all,
// through the same indexes and triggers as the program's own writes.
bool llenaBase(const QString &carpeta, int total)
{
    PreparaCarpetaConfigurada(carpeta);
    VerificaColumnasNuevas();
    Base b;
    if (!b.abre() || !b.empiezaTransaccion())
        return false;
    const bool ok = b.ejecuta(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
        "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Nombre Log], "
        "[Frecuencia], [RnT]) "
        "SELECT 'SSB', '40m', 'LU1ABC', 'LU' || (i % 10) || 'XYZ', strftime('%Y-%m-%d', 1420070400 + i * 377, 'unixepoch'), "
        "strftime('%H:%M:%S', 1420070400 + i * 377, 'unixepoch'), '59', '59', "
        "CASE WHEN i % 5 = 4 THEN 'Otro ' || (i % 4) ELSE 'Principal' END, '7.100', '1' FROM n"),
        {total});
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(b.error().descripcion));
        return false;
    }
    return b.confirmaTransaccion();
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median of `veces` runs, in ms.
double msDe(const std::function<void()> &f, int veces)
{
    std::vector<double> ms;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return mediana(ms);
}

struct Cifras {
    double arranque = 0, sonda = 0, primera = 0, media = 0, ultima = 0, ir = 0;
};

Cifras mide(int total, bool imprime = true)
{
    Cifras c;
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    QElapsedTimer t;
    t.start();
    if (!llenaBase(dir.path(), total))
        return c;
    const double llenado = double(t.elapsed());

    std::vector<double> arranques;
    for (int i = 0; i < 5; ++i) {
        DestruyeFormularios();
        ReiniciaGlobales();
        t.restart();
        Form1 *f = form1();
        f->Timer2->stop();
        f->Timer2_Timer();
        arranques.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    c.arranque = mediana(arranques);
    c.sonda = msDe([] { VerificaColumnasNuevas(); }, 5);
    Form1 *f = form1();
    const long long paginas = TotalPaginas;
    auto pagina = [&](long long p) {
        return msDe(
            [&] {
                f->ListView2->clear();
                PaginaActual = p;
                CargaLog(LogEnUso, (p - 1) * kQSOsPorPagina + 1);
            },
            31);
    };
    c.primera = pagina(1);
    c.media = pagina((paginas + 1) / 2);
    c.ultima = pagina(paginas);
    // "Ir" to pages spread over all the box can name (four digits).
    const long long alcance = qMin(paginas, 9999LL);
    QRandomGenerator azar(25);
    c.ir = msDe(
        [&] {
            long long p = 1 + static_cast<long long>(azar.bounded(quint64(alcance)));
            if (p == PaginaActual)
                p = p == 1 ? alcance : p - 1;
            f->Text3->setText(QString::number(p));
            f->Command8_Click();
        },
        101);
    if (imprime) {
        std::printf("%8d QSOs (%lld en el log en uso, %lld páginas; base llenada en %.0f ms)\n", total, f->QSOsMostrados,
                    paginas, llenado);
        std::printf("    arranque hasta la primera página:  %8.2f ms\n", c.arranque);
        std::printf("      de él, la sonda de la base:      %8.2f ms\n", c.sonda);
        std::printf("    página 1:                          %8.3f ms\n", c.primera);
        std::printf("    página del medio (%6lld):         %8.3f ms\n", (paginas + 1) / 2, c.media);
        std::printf("    última página (%6lld):            %8.3f ms\n", paginas, c.ultima);
        std::printf("    \"Ir\" a páginas 1 a %-6lld:         %8.3f ms\n", alcance, c.ir);
        std::fflush(stdout);
    }
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return c;
}

void razon(const char *titulo, const Cifras &g, const Cifras &ch)
{
    std::printf("\nrazón %s / 1.000 QSOs\n", titulo);
    std::printf("    arranque:          %.2f\n", g.arranque / ch.arranque);
    std::printf("    página 1:          %.2f\n", g.primera / ch.primera);
    std::printf("    página del medio:  %.2f\n", g.media / ch.media);
    std::printf("    última página:     %.2f\n", g.ultima / ch.ultima);
    std::printf("    \"Ir\":              %.2f\n", g.ir / ch.ir);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MuestraMensajes(RespOk);
    // The first window of a process pays for fonts and styles: not the log's doing.
    mide(100, false);
    if (argc > 1) {
        // Only the sizes asked for, without ratios.
        for (int i = 1; i < argc; ++i)
            mide(QByteArray(argv[i]).toInt());
        return 0;
    }
    const Cifras chico = mide(1000);
    const Cifras medio = mide(100000);
    const Cifras grande = mide(1000000);
    razon("100.000", medio, chico);
    razon("1.000.000", grande, chico);
    std::printf("\ncarga de la máquina: %s\n", CargaDeLaMaquina().constData());
    return 0;
}
