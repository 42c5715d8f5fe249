// Prints what the operator waits for in the search window, for a log of 1,000
// QSOs and one of 100,000 in one run: opening the window to its first rows
// drawn, a filtered search (a call with a wildcard, a band and one day), a
// remarks search that no index can serve, a sort by another column, the sort
// by the remarks (Spanish text, a sixth of it accented) against SQLite's own
// plain sort of the same rows, and
// scrolling a little past the first screens and to the end of the list.
#include "entregados.h"
#include "exchange/form6.h"
#include "main/form1.h"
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
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QDateTime kInicio(QDate(2015, 1, 1), QTime(0, 0));
constexpr int kPasoSeg = 377;  // one QSO every 377 s: ~229 a day, whatever the log's size

// Remarks as operators write them: Spanish, a sixth of them with accents or
// an eñe, in capitals or not, the rest plain ASCII; many repeat, as names and
// greetings do.
QString observacion(int i)
{
    static const char *const acentuadas[] = {
        "José en Córdoba", "AÑO nuevo, buena señal", "Señal débil desde Neuquén", "saludos a María y a Ñata",
        "QSL vía buró, Tucumán", "Ángel en Río Cuarto", "ÚLTIMO QSO DEL DÍA", "Muy buen audio, Bahía Blanca"};
    static const char *const llanas[] = {"Buena senal", "73 y buenos DX", "QSL directa", "Saludos a Juan",
                                         "Fuerte QSB", "Primer contacto", "Concurso de 40m", "Antena dipolo"};
    if (i % 6 == 0)
        return QStringLiteral("%1 %2").arg(QString::fromUtf8(acentuadas[(i / 6) % 8])).arg(i % 97);
    return QStringLiteral("%1 %2").arg(QLatin1String(llanas[i % 8])).arg(i % 97);
}

// `total` QSOs in the log in use at a steady rate, with varied calls, bands and remarks.
void llenaBase(const QString &carpeta, int total)
{
    PreparaCarpetaConfigurada(carpeta);
    VerificaColumnasNuevas();
    Base b;
    b.abre();
    b.empiezaTransaccion();
    const char *const bandas[] = {"40m", "20m", "80m", "15m", "10m"};
    for (int i = 0; i < total; ++i) {
        const QDateTime t = kInicio.addSecs(qint64(i) * kPasoSeg);
        const QString estacion = QStringLiteral("LU%1%2%3%4")
                                     .arg(1 + i % 9)
                                     .arg(QChar(u'A' + (i / 9) % 26))
                                     .arg(QChar(u'A' + (i / 234) % 26))
                                     .arg(QChar(u'A' + (i / 6084) % 26));
        b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")},
                                               {2, QString::fromLatin1(bandas[(i / 3) % 5])},
                                               {3, QStringLiteral("LU1ABC")},
                                               {4, estacion},
                                               {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                                               {6, t.toString(QStringLiteral("hh:mm:ss"))},
                                               {7, QStringLiteral("59")},
                                               {8, QStringLiteral("59")},
                                               {9, observacion(i)},
                                               {10, QStringLiteral("LU1ABC")},
                                               {11, QStringLiteral("Principal")},
                                               {12, QStringLiteral("7.100")},
                                               {15, QStringLiteral("1")}});
    }
    b.confirmaTransaccion();
}

// The list drawn as the operator sees it: rows are read for what is painted.
void dibuja(Form6 *f)
{
    QCoreApplication::processEvents();
    f->ListView2->viewport()->grab();
}

// Median of several runs, in ms.
double mediana(const std::function<void()> &preparar, const std::function<void()> &medir, int veces)
{
    std::vector<double> ms;
    for (int i = 0; i < veces; ++i) {
        preparar();
        QElapsedTimer t;
        t.start();
        medir();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

struct Cifras {
    double apertura, filtrada, observaciones, orden, ordenObs, selectObs, selectObsLista, pasadas, alFinal;
    int filasFiltradas, filasObs;
};

Cifras mide(int total)
{
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    llenaBase(dir.path(), total);
    DestruyeFormularios();
    ReiniciaGlobales();
    Form1 *f1 = form1();
    f1->Timer2->stop();
    f1->Timer2_Timer();

    Cifras c{};
    // Opening: the window made anew, filled and drawn.
    c.apertura = mediana(
        [] {
            DescargaForm6();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        [] {
            Form6 *f = form6();
            f->LlenaApertura();
            f->show();
            dibuja(f);
        },
        11);
    Form6 *f = form6();
    // One day in the middle of the log, a call pattern and a band.
    const QDate dia = kInicio.addSecs(qint64(total / 2) * kPasoSeg).date();
    c.filtrada = mediana(
        [&] {
            f->Text1->setText(dia.toString(QStringLiteral("dd/MM/yyyy")));
            f->Text2->setText(dia.toString(QStringLiteral("dd/MM/yyyy")));
            f->Text5->setText(QStringLiteral("LU1*"));
            f->Text7->setText(QStringLiteral("40M"));
        },
        [&] {
            f->Command3_Click();
            dibuja(f);
        },
        11);
    c.filasFiltradas = f->Filas();
    c.observaciones = mediana(
        [&] {
            for (QLineEdit *t : {f->Text1, f->Text2, f->Text5, f->Text7})
                t->clear();
            f->Text8->setText(QStringLiteral("Córdoba"));
        },
        [&] {
            f->Command3_Click();
            dibuja(f);
        },
        5);
    c.filasObs = f->Filas();
    f->Text8->clear();
    f->LlenaApertura();
    dibuja(f);
    c.orden = mediana([] {},
                      [&] {
                          f->ListView2_ColumnClick(3);  // "Estación"
                          dibuja(f);
                      },
                      11);
    c.ordenObs = mediana([] {},
                         [&] {
                             f->ListView2_ColumnClick(13);  // "Observaciones"
                             dibuja(f);
                         },
                         11);
    // SQLite alone: the ids of the same rows in the order of the remarks,
    // plainly and with the list's ties (equal remarks in the list's order).
    // One connection kept open, as the window keeps its own, so that both read
    // from pages already in their cache.
    Base b;
    b.abre();
    auto soloSQLite = [&](const char *orden) {
        return mediana([] {},
                       [&] {
                           Consulta q(b,
                                      QStringLiteral("SELECT [id] FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' ORDER BY %1")
                                          .arg(QLatin1String(orden)),
                                      {LogEnUso});
                           long long n = 0;
                           while (q.siguiente())
                               n += q.campo(0).size();
                       },
                       5);
    };
    c.selectObs = soloSQLite("[Obs]");
    c.selectObsLista = soloSQLite("[Obs], [Fecha] DESC, [Hora] DESC, [id] DESC");
    f->ListView2_ColumnClick(1);  // back to a plain order for the scroll: "Indice" sorts by nothing

    // A little past the first screens: only the rows up to there are read,
    // however long the log.
    c.pasadas = mediana(
        [&] {
            f->LlenaApertura();
            dibuja(f);
        },
        [&] {
            f->ListView2->scrollTo(f->Modelo->index(700, 0));
            dibuja(f);
        },
        5);
    c.alFinal = mediana(
        [&] {
            f->LlenaApertura();
            dibuja(f);
        },
        [&] {
            f->ListView2->scrollToBottom();
            dibuja(f);
        },
        5);
    std::printf("%7d QSOs\n", total);
    std::printf("    abrir la ventana hasta ver las primeras filas: %8.2f ms\n", c.apertura);
    std::printf("    búsqueda filtrada (LU1*, 40M, un día; %d filas): %8.2f ms\n", c.filasFiltradas, c.filtrada);
    std::printf("    búsqueda en observaciones (*Córdoba*; %d filas): %8.2f ms\n", c.filasObs, c.observaciones);
    std::printf("    ordenar por estación (con índice):             %8.2f ms\n", c.orden);
    std::printf("    ordenar por observaciones (sin índice):        %8.2f ms\n", c.ordenObs);
    std::printf("    SELECT id ... ORDER BY [Obs] solo:             %8.2f ms   (ordenar / SELECT: %.2f)\n", c.selectObs,
                c.ordenObs / c.selectObs);
    std::printf("    el mismo con los empates de la lista:          %8.2f ms\n", c.selectObsLista);
    std::printf("    desplazarse a la fila 700:                     %8.2f ms\n", c.pasadas);
    std::printf("    desplazarse hasta el final:                    %8.2f ms\n", c.alFinal);
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MuestraMensajes(RespOk);
    // The first window of a process pays for fonts and styles: not the log's doing.
    mide(200);
    std::printf("(calentamiento)\n\n");
    const Cifras chico = mide(1000);
    const Cifras grande = mide(100000);
    std::printf("\nrazón 100.000 / 1.000\n");
    std::printf("    abrir:                    %.2f\n", grande.apertura / chico.apertura);
    std::printf("    búsqueda filtrada:        %.2f\n", grande.filtrada / chico.filtrada);
    std::printf("    búsqueda en observaciones: %.2f (recorre todo el log: sin índice posible)\n",
                grande.observaciones / chico.observaciones);
    std::printf("    ordenar por estación:     %.2f\n", grande.orden / chico.orden);
    std::printf("    ordenar por observaciones: %.2f (ordena todo el log: sin índice)\n", grande.ordenObs / chico.ordenObs);
    std::printf("    ordenar por observaciones / SELECT id ORDER BY [Obs], a 100.000: %.2f\n",
                grande.ordenObs / grande.selectObs);
    std::printf("    hasta la fila 700:        %.2f\n", grande.pasadas / chico.pasadas);
    std::printf("    hasta el final:           %.2f\n", grande.alFinal / chico.alFinal);
    return 0;
}
