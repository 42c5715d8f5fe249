#include "online/form14.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/programa.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QElapsedTimer>

namespace {
// Columns in the order of the data list's sub-items 1 to 17.
const char *const kConsultaProvincias =
    "SELECT [id], [Estacion], [Banda], [Frecuencia], [Modo], [RSE], [RSR], [Fecha], [Hora], [MyCall], [Operador], "
    "[Obs], [MiGrid], [SuGrid], [RnT], [Nombre_Sat], [Argento] FROM Tabla1 "
    "WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' AND [Argento]<>'' ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC";

} // namespace

bool LeeDatosPremio(const QString &log, std::vector<FilaDatosPremio> *filas, ErrorBase *error,
                    const std::function<void(long long)> &pulso, const std::function<void()> &cadaFila)
{
    Base base;
    if (!base.abre()) {
        *error = base.error();
        return false;
    }
    Consulta q(base, QString::fromLatin1(kConsultaProvincias), {log});
    // The main window repaints while a long log is read; letting it do so
    // every few milliseconds keeps it as responsive as after every row, at a
    // fraction of the cost.
    QElapsedTimer reloj;
    reloj.start();
    long long listadas = 0;
    while (q.siguiente()) {
        FilaDatosPremio fila;
        for (int k = 1; k <= 17; ++k)
            fila.sub[size_t(k)] = q.campo(k - 1);
        QString &hora = fila.sub[9];
        if (!hora.isEmpty())
            hora.truncate(5);
        fila.sub[8].replace(QLatin1Char('-'), QLatin1Char('/'));
        fila.sub[kPremioSuGrid] = fila.sub[kPremioSuGrid].toUpper();
        for (int k : {int(kPremioRnT), int(kPremioSatelite), int(kPremioProvincia)})
            fila.sub[size_t(k)] = fila.sub[size_t(k)].trimmed();
        if (fila.sub[5].isEmpty() || fila.sub[kPremioProvincia].isEmpty())
            continue;
        filas->push_back(std::move(fila));
        ++listadas;
        if (cadaFila)
            cadaFila();
        if (pulso && reloj.elapsed() >= 30) {
            pulso(listadas);
            reloj.restart();
        }
    }
    if (!q.ok()) {
        *error = q.error();
        return false;
    }
    return true;
}

void CargaProvincias()
{
    // The main window stays usable while the log is read; a second choice of
    // the entry meanwhile is dropped.
    static bool enCurso = false;
    if (enCurso)
        return;
    enCurso = true;

    Form1 *f = form1();
    f->Label9->setText(QStringLiteral("Procesando ..."));
    f->Label9->show();
    f->ProgressBar1->setMaximum(500);
    f->ProgressBar1->show();
    f->ListView2->hide();
    EventosPendientes();
    CuentaFilas = 0;

    Form14 *premio = form14();
    premio->DatosPremio->vacia();

    std::vector<FilaDatosPremio> filas;
    // The log's QSO count bounds the rows: one allocation for a long log.
    filas.reserve(size_t(qBound(0LL, f->QSOsMostrados, 1000000LL)));
    ErrorBase error;
    // The bar steps once per listed row, wrapping from 500 to 0; it is drawn
    // when the window repaints, not at every step (a visible bar would paint
    // itself on every fifth row).
    QProgressBar *barra = f->ProgressBar1;
    barra->setUpdatesEnabled(false);
    const bool leido = LeeDatosPremio(
        LogEnUso, &filas, &error,
        [barra](long long) {
            barra->setUpdatesEnabled(true);
            EventosPendientes();
            barra->setUpdatesEnabled(false);
        },
        [barra] {
            const int v = barra->value();
            barra->setValue(v < 500 ? v + 1 : 0);
        });
    barra->setUpdatesEnabled(true);
    CuentaFilas = int(filas.size());
    premio->DatosPremio->reemplaza(std::move(filas));

    f->Label9->hide();
    f->ProgressBar1->hide();
    f->ListView2->show();
    if (!leido) {
        MuestraErrorBase(QStringLiteral("No se pudo leer el log ") + LogEnUso, error);
        CuentaFilas = 0;
        premio->DatosPremio->vacia();
    } else {
        premio->exec();
    }
    enCurso = false;
}
