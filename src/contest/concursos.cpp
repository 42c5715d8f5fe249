/*
 * Stores, checks and lists contest QSOs in Tabla2, where a contest is picked out by [QVLog]
 * compared with qv_pliega(?). It keeps the contest window form4 in step: a stored QSO is added to
 * the top of ListView2, CargaListaConcurso reloads the whole list, and ListaQSOsEstacionConcurso
 * fills the duplicate panel ListView1 for one station. When a row has no band, the band helpers
 * derive one from its frequency in kHz, so FT8 rows can still be compared. AseguraIndicesConcurso
 * builds the indexes these queries filter by.
 */
#include "contest/concursos.h"

#include "contest/form4.h"
#include "contest/lista_concurso.h"
#include "platform/basedatos.h"
#include "store/bandas.h"
#include "store/basededatos.h"
#include "store/formularios.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace {

// The contest name used when form4 is not loaded. AgregaFilaConcurso compares against it and then
// adds nothing to the list.
const QString kSinConcurso = QStringLiteral("Label2");

// "PH" becomes "SSB" and every other mode passes through unchanged. Only the serial and station
// queries apply this.
QString Normaliza(const QString &modo) { return modo == QLatin1String("PH") ? QStringLiteral("SSB") : modo; }

bool Abre(Base &b)
{
    if (b.abre())
        return true;
    return false;
}

} // namespace

QString ReporteConcursoPorModo(const QString &Modo)
{
    // "SSB" and "FM" give "59"; every other mode gives "599". For example "CW" gives "599", and so
    // does "PH", since it is not normalised here.
    return Modo == QLatin1String("SSB") || Modo == QLatin1String("FM") ? QStringLiteral("59") : QStringLiteral("599");
}

void AseguraIndicesConcurso(Base &base)
{
    AseguraClaveLog(base);
    AseguraIndice(base, "ix_t2_log_modo_fecha", QStringLiteral("Tabla2 ([QVLog], [Modo], [Fecha], [Hora])"));
    AseguraIndice(base, "ix_t2_log_fecha", QStringLiteral("Tabla2 ([QVLog], [Fecha], [Hora])"));
    // ix_t2_log is dropped. Each index built here starts with [QVLog].
    base.ejecuta(QStringLiteral("DROP INDEX IF EXISTS ix_t2_log"));
    // This index leads with log and call, which fits the per-station lookups below.
    AseguraIndice(base, "ix_t2_estacion", QStringLiteral("Tabla2 ([QVLog], [Estacion], [Modo], [Banda], [Fecha], [Hora])"));
}

qint64 AgregaQSOConcurso(const QString &Estacion, const QString &Banda, const QString &Modo, const QString &RSE,
                         const QString &RSR, const QString &Fecha, const QString &Hora, const QString &MyCall,
                         const QString &NombreLog, const QString &Obs, const QString &Frecuencia, const QString &RnT,
                         const QString &Nombre_Sat)
{
    QMap<int, QString> fila;
    const std::pair<int, const QString *> valores[] = {{1, &Modo},  {2, &Banda},  {3, &MyCall},     {4, &Estacion},
                                                       {5, &Fecha}, {6, &Hora},   {7, &RSE},        {8, &RSR},
                                                       {9, &Obs},   {11, &NombreLog}, {12, &Frecuencia}, {13, &RnT},
                                                       {14, &Nombre_Sat}};
    // Only non-null arguments become columns. A default QString() leaves its column out, while an
    // empty but non-null string stores an empty value.
    for (const auto &[ordinal, v] : valores)
        if (!v->isNull())
            fila.insert(ordinal, *v);
    Base b;
    // When the base will not open, the error is shown and -1 is returned, with the list left
    // untouched.
    if (!Abre(b)) {
        MuestraErrorBase(QStringLiteral("No se pudo abrir la base de datos para guardar el QSO"), b.error());
        return -1;
    }
    const qint64 id = b.agregaFila(QStringLiteral("Tabla2"), fila);
    if (id < 0) {
        MuestraErrorBase(QStringLiteral("No se pudo guardar el QSO del concurso"), b.error());
        return -1;
    }
    b.cierra();
    // Label2 is read only if form4 is already loaded. Otherwise kSinConcurso is used, so no list
    // row is added.
    const QString concurso = Form4Cargado() ? form4()->Label2->text() : kSinConcurso;
    AgregaFilaConcurso(concurso, Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, id, Frecuencia);
    // The new row id, which is also the id stored in the list row.
    return id;
}

void AgregaFilaConcurso(const QString &Concurso, const QString &Modo, const QString &Banda, const QString &MyCall,
                        const QString &Estacion, const QString &Fecha, const QString &Hora, const QString &RSE,
                        const QString &RSR, qint64 id, const QString &Frecuencia)
{
    // A header row is no QSO of the list.
    if (Concurso == kSinConcurso || Modo.isEmpty())
        return;
    // The newest QSO goes at the top of the list.
    form4()->ListView2->Modelo()->agregaArriba(
        CeldasDeQSOConcurso(id, Modo, Banda, Frecuencia, MyCall, Estacion, Fecha, Hora, RSE, RSR));
}

namespace {
// The whole kHz of a contest row's frequency ("7074", "7074.5"); none when it
// is not a number of kHz.
std::optional<qint64> KHzDeFila(const QString &Frecuencia)
{
    // Accepts one to nine digits with an optional fraction and surrounding spaces. "7074.5" gives
    // 7074, while "7,074" and "7 074" give none.
    static const QRegularExpression khz(QStringLiteral("^\\s*([0-9]{1,9})(\\.[0-9]+)?\\s*$"));
    const QRegularExpressionMatch m = khz.match(Frecuencia);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}
} // namespace

// A stored band always wins. Otherwise the whole MHz goes to the plan, so "14074" looks up
// BandaDeMHz("14"). A frequency that is not a number gives an empty band.
QString BandaDeFilaConcurso(const QString &Banda, const QString &Frecuencia)
{
    if (!Banda.isEmpty())
        return Banda;
    const std::optional<qint64> k = KHzDeFila(Frecuencia);
    return k ? BandaDeMHz(QString::number(*k / 1000)) : QString();
}

// Same as above, but an unknown frequency still yields a name to compare with, through
// BandaDeComparacionKHz.
QString BandaDeComparacionConcurso(const QString &Banda, const QString &Frecuencia)
{
    if (!Banda.isEmpty())
        return Banda;
    const std::optional<qint64> k = KHzDeFila(Frecuencia);
    return k ? BandaDeComparacionKHz(*k) : QString();
}

QString BandaDeComparacionKHz(qint64 k)
{
    const QString plan = BandaDeMHz(QString::number(k / 1000));
    if (!plan.isEmpty())
        return plan;
    // Bands FT8 and contest logs use that the general log's plan leaves out;
    // two QSOs on one of them are on the same band wherever in it they lie.
    static const struct {
        qint64 desde, hasta;
        const char *banda;
    } otras[] = {
        {135, 138, "2200m"},          {472, 479, "630m"},           {40000, 42999, "8m"},
        {69900, 70500, "4m"},         {902000, 928000, "33cm"},     {1240000, 1300000, "23cm"},
        {2300000, 2450000, "13cm"},   {3300000, 3500000, "9cm"},    {5650000, 5925000, "6cm"},
        {10000000, 10500000, "3cm"},  {24000000, 24250000, "1.25cm"},
    };
    // The limits are inclusive, so 135 and 138 kHz both count as 2200m.
    for (const auto &o : otras)
        if (k >= o.desde && k <= o.hasta)
            return QString::fromLatin1(o.banda);
    // Outside every known band, two rows match only on the same whole kHz, for example "5357 kHz".
    return QString::number(k) + QStringLiteral(" kHz");
}

bool ConcursoTieneQSOs(const QString &NombreLog)
{
    Base b;
    if (!Abre(b))
        return false;
    // Only whether a row exists matters. A base that will not open also counts as empty.
    Consulta q(b, QStringLiteral("SELECT [id] FROM Tabla2 WHERE [QVLog]=qv_pliega(?) LIMIT 1"), {NombreLog});
    return q.siguiente();
}

bool ExisteEnConcurso(const QString &MyCall, const QString &Estacion, const QString &Fecha, const QString &,
                      const QString &NombreLog, const QString &Banda, const QString &Modo)
{
    // The date must only be non-empty; the match itself is on log, mode, band, own call and call.
    if (Fecha.isEmpty())
        return false;
    Base b;
    if (!Abre(b))
        return false;
    Consulta q(b,
               QStringLiteral("SELECT [id] FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Modo]=? AND [Banda]=? AND [MyCall]=? "
                              "AND [Estacion]=? LIMIT 1"),
               {NombreLog, Modo, Banda, MyCall, Estacion});
    return q.siguiente();
}

void CargaListaConcurso(const QString &Concurso)
{
    Form4 *f = form4();
    QString primeraSerie;
    ErrorBase error;
    // If loading fails the error is shown, but both labels are still set from whatever the model
    // holds.
    if (!f->ListView2->Modelo()->carga(Concurso, &primeraSerie, &error))
        MuestraErrorBase(QStringLiteral("No se pudo leer el concurso"), error);
    f->Label9->setText(QString::number(f->ListView2->Filas()) + QStringLiteral(" QSOs "));
    f->Label4->setText(primeraSerie);
}

QString UltimoModoOBandaConcurso(const QString &Que)
{
    // "M" selects the mode column; any other value selects the band.
    const QString columna = Que == QLatin1String("M") ? QStringLiteral("[Modo]") : QStringLiteral("[Banda]");
    Base b;
    if (!Abre(b))
        return QString();
    // The log comes from form4's Label2. Empty values are skipped, so a row without a band does
    // not hide the last band used.
    Consulta q(b,
               QStringLiteral("SELECT %1 FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND %1<>'' "
                              "ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC LIMIT 1")
                   .arg(columna),
               {form4()->Label2->text()});
    return q.siguiente() ? q.campo(0) : QString();
}

// There are three outcomes: the latest non-empty RSE of the mode; an empty string when the mode
// has QSOs but none with an RSE; or nothing when the mode has no QSO or the base will not open.
std::optional<QString> UltimaSerieEnviada(const QString &, const QString &Modo, const QString &)
{
    Base b;
    if (!Abre(b))
        return std::nullopt;
    const QVariantList valores{form4()->Label2->text(), Normaliza(Modo)};
    // The latest QSO of the mode that carries a sent exchange; an empty one leaves the one before in force.
    Consulta q(b,
               QStringLiteral("SELECT [RSE] FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Modo]=? AND [RSE]<>'' "
                              "ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC LIMIT 1"),
               valores);
    if (q.siguiente())
        return q.campo(0);
    Consulta hay(b, QStringLiteral("SELECT [id] FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Modo]=? LIMIT 1"), valores);
    if (hay.siguiente())
        return QString();
    return std::nullopt;
}

bool ListaQSOsEstacionConcurso(const QString &Estacion, const QString &Modo, const QString &Banda)
{
    Form4 *f = form4();
    QTreeWidget *lista = f->ListView1;
    lista->clear();
    static const char *const encabezados[10] = {"Indice", "ID",      "Frec",         "Modo",  "Fecha",
                                                "Hora",   "Estación", "SerieE", "Corresponsal", "SerieR"};
    // All of them fit the panel: the call and the serial received are what the operator looks for.
    static const int anchos[10] = {0, 0, 750, 750, 1500, 750, 1000, 750, 2000, 750};
    // The headers and widths are set only when the column count is not 10, so they are set once.
    if (lista->columnCount() != 10) {
        QStringList h;
        for (const char *e : encabezados)
            h << QString::fromUtf8(e);
        lista->setColumnCount(10);
        lista->setHeaderLabels(h);
        for (int i = 0; i < 10; ++i)
            f->AnchoDeDiseno(lista, i, anchos[i]);
    }
    Base b;
    // The list stays cleared when the base will not open.
    if (!Abre(b))
        return false;
    // The query names no order: sorted by date in the database, it would walk
    // the whole contest by its date index on every keystroke; the station's
    // own index finds its few rows, sorted here.
    Consulta q(b,
               QStringLiteral("SELECT [id], [Banda], [Modo], [Fecha], [Hora], [MyCall], [RSE], [Estacion], [RSR], "
                              "[Frecuencia] FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Estacion]=? AND [Modo]=? "
                              "AND ([Banda]=? OR [Banda]='' OR [Banda] IS NULL)"),
               {f->Label2->text(), Estacion, Normaliza(Modo), Banda});
    struct Previo {
        QStringList columnas;
        qint64 id;
    };
    QList<Previo> previos;
    while (q.siguiente()) {
        // A row without a band (an FT8 QSO on 30 m) counts by its frequency's band.
        if (q.campo(1).isEmpty()
            && (Banda.isEmpty()
                || BandaDeComparacionConcurso(QString(), q.campo(9)).compare(Banda, Qt::CaseInsensitive) != 0))
            continue;
        // The column headed Frec shows the band, Estación shows the own call and Corresponsal the
        // station worked. Columns 4 and 5 hold the date and time that the sort below compares.
        previos.append({QStringList{QStringLiteral("nombre2"), q.campo(0), q.campo(1), q.campo(2), q.campo(3),
                                    q.campo(4), q.campo(5), q.campo(6), q.campo(7), q.campo(8)},
                        q.campo(0).toLongLong()});
    }
    // Newest first: date, time, then the order of storing.
    std::sort(previos.begin(), previos.end(), [](const Previo &a, const Previo &b) {
        // Text comparison gives time order only for zero-padded, year-first values such as
        // 20240601 and 0000.
        const int fecha = QString::compare(a.columnas.at(4), b.columnas.at(4));
        if (fecha != 0)
            return fecha > 0;
        const int hora = QString::compare(a.columnas.at(5), b.columnas.at(5));
        if (hora != 0)
            return hora > 0;
        return a.id > b.id;
    });
    QList<QTreeWidgetItem *> filas;
    for (const Previo &p : previos) {
        auto *it = new QTreeWidgetItem(p.columnas);
        it->setForeground(1, ColorVB(0x4000));
        filas << it;
    }
    // With no matching rows the result is false and Frame4 is not shown.
    if (filas.isEmpty())
        return false;
    lista->addTopLevelItems(filas);
    // Run at every keystroke in the call box: the log list's columns stay as they are.
    f->EscalaPanelDuplicados();
    f->Frame4->show();
    return true;
}
