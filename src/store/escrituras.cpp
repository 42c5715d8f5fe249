/*
 * Writes QSOs into Tabla1: new ones typed in the main window or moved from a contest, imported
 * ones, and replacements of existing rows. Each row is built as a map from column ordinal to text,
 * where ordinal 11 is the log in use unless an import names its own log; some columns are also set
 * by name. Functions without a Base argument open their own connection and tell the operator about
 * failures; their additions also run in their own transaction through guardaFila. The overloads
 * that take a Base leave the transaction and the reporting to the caller. Every successful
 * addition shows the new id in the main window's Label4, except the contest overload taking a
 * Base.
 */
#include "store/escrituras.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "store/basededatos.h"
#include "store/busquedas.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"

#include <QMap>

#include <iterator>

namespace {

// The columns every added QSO sets by ordinal: 1 Modo to 14 SuGrid, 11 being the log in use.
QMap<int, QString> columnasComunes(const QString &Estacion, const QString &Banda, const QString &Modo,
                                   const QString &RSE, const QString &RSR, const QString &Fecha,
                                   const QString &Hora, const QString &MyCall, const QString &Operador,
                                   const QString &Obs, const QString &Frecuencia, const QString &MiGrid,
                                   const QString &SuGrid)
{
    // Ordinal 11 takes the global LogEnUso at call time, so a QSO goes to whichever log is in use
    // when it is saved.
    return {{1, Modo},     {2, Banda},     {3, MyCall},  {4, Estacion},     {5, Fecha},
            {6, Hora},     {7, RSE},       {8, RSR},     {9, Obs},          {10, Operador},
            {11, LogEnUso}, {12, Frecuencia}, {13, MiGrid}, {14, SuGrid}};
}

QString queFallo(const QString &Estacion)
{
    return QStringLiteral("No se pudo guardar el QSO con %1 en el log %2.").arg(Estacion, LogEnUso);
}

// Adds the row and, when asked, completes the station's earlier locators, both or
// neither: a failure leaves the table as it was. Returns the new id, or -1 after
// telling the operator.
qint64 guardaFila(const QString &Estacion, const QMap<int, QString> &porOrdinal,
                  const QMap<QString, QString> &porNombre, const QString &gridParaAnteriores)
{
    Base base;
    ErrorBase error;
    qint64 id = -1;
    // The new row and the locator completion share one transaction. If opening or beginning fails,
    // nothing was started, so there is nothing to roll back.
    if (base.abre() && base.empiezaTransaccion()) {
        id = base.agregaFila(QStringLiteral("Tabla1"), porOrdinal, porNombre);
        if (id < 0)
            error = base.error();
        else if (!gridParaAnteriores.isEmpty() && !CompletaGridAnteriores(base, Estacion, gridParaAnteriores, &error))
            id = -1;
        else if (!base.confirmaTransaccion()) {
            error = base.error();
            id = -1;
        }
        // Every failure after the transaction began ends here, so neither the new row nor any
        // changed locator stays.
        if (id < 0)
            base.deshaceTransaccion();
    } else
        error = base.error();
    if (id < 0) {
        MuestraErrorBase(queFallo(Estacion), error);
        return -1;
    }
    // Reached only on success.
    form1()->Label4->setText(QString::number(id));
    return id;
}

// The row of a QSO of the main window or of a contest: upload state "1" and the
// station's province.
QMap<int, QString> columnasQSO(const QString &Estacion, const QString &Banda, const QString &Modo,
                               const QString &RSE, const QString &RSR, const QString &Fecha, const QString &Hora,
                               const QString &MyCall, const QString &Operador, const QString &Obs,
                               const QString &Frecuencia, const QString &MiGrid, const QString &SuGrid,
                               const QString &NombreSat)
{
    QMap<int, QString> porOrdinal =
        columnasComunes(Estacion, Banda, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs, Frecuencia, MiGrid, SuGrid);
    // Ordinal 18 is never set by this map.
    porOrdinal.insert(15, QStringLiteral("1"));
    porOrdinal.insert(16, NombreSat.trimmed());
    // The province comes from the call itself through ProvinciaDeSenal, not from any box on the
    // form.
    porOrdinal.insert(17, ProvinciaDeSenal(Estacion));
    return porOrdinal;
}

// A QSO of the main window or of a contest, with its locator given to the
// station's earlier QSOs that have none.
qint64 guardaQSO(const QString &Estacion, const QString &Banda, const QString &Modo, const QString &RSE,
                 const QString &RSR, const QString &Fecha, const QString &Hora, const QString &MyCall,
                 const QString &Operador, const QString &Obs, const QString &Frecuencia, const QString &MiGrid,
                 const QString &SuGrid, const QString &NombreSat, const QString &SOTA, const QString &IOTA,
                 const QString &POTA, const QString &MYSOTA)
{
    const QMap<int, QString> porOrdinal = columnasQSO(Estacion, Banda, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador,
                                                      Obs, Frecuencia, MiGrid, SuGrid, NombreSat);
    const QMap<QString, QString> porNombre = {{QStringLiteral("SOTA"), SOTA},
                                              {QStringLiteral("IOTA"), IOTA},
                                              {QStringLiteral("POTA"), POTA},
                                              {QStringLiteral("MYSOTA"), MYSOTA}};
    // A portable or mobile call is another station's call plus a suffix: its
    // locator says nothing about the home station's earlier QSOs.
    const bool completa = !Estacion.contains(QLatin1Char('/')) && !SuGrid.isEmpty();
    return guardaFila(Estacion, porOrdinal, porNombre, completa ? SuGrid : QString());
}

} // namespace

bool AgregaQSO(const QString &Estacion, const QString &Banda, const QString &Modo, const QString &RSE,
               const QString &RSR, const QString &Fecha, const QString &Hora, const QString &MyCall,
               const QString &Operador, const QString &Obs, const QString &Frecuencia, const QString &MiGrid,
               const QString &SuGrid, const QString &NombreSat, const QString &SOTA, const QString &IOTA,
               const QString &POTA, const QString &MYSOTA)
{
    // On failure the reference boxes keep their values, and guardaFila has already told the
    // operator.
    if (guardaQSO(Estacion, Banda, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs, Frecuencia, MiGrid, SuGrid,
                  NombreSat, SOTA, IOTA, POTA, MYSOTA) < 0)
        return false;
    // The references belong to one QSO; the own summit stays for the next one.
    Form1 *f = form1();
    f->SOTA->clear();
    f->POTA->clear();
    f->IOTA->clear();
    return true;
}

namespace {

void mapeaVozDigital(QString &Modo)
{
    // Modes are matched whole and case-sensitively: DMR becomes DVoice, while dmr or DMR-X stay as
    // they are.
    static const QStringList vozDigital = {QStringLiteral("DIGITALVOICE"), QStringLiteral("C4FM"),
                                           QStringLiteral("DMR"),          QStringLiteral("VOI"),
                                           QStringLiteral("DSTAR"),        QStringLiteral("FREEDV")};
    if (vozDigital.contains(Modo))
        Modo = QStringLiteral("DVoice");
}

Base::FilaPorOrdinal filaImportada(const QString &Estacion, const QString &Banda, const QString &Modo,
                                   const QString &RSE, const QString &RSR, const QString &Fecha, const QString &Hora,
                                   const QString &MyCall, const QString &Operador, const QString &Obs,
                                   const QString &Frecuencia, const QString &MiGrid, const QString &SuGrid,
                                   const QString &NombreSat, const QString &Rnt, const QString &Argento,
                                   const QString &SOTA, const QString &IOTA, const QString &POTA, const QString &MYSOTA)
{
    // Unlike columnasQSO, this row takes the imported RnT value at ordinal 15 and the imported
    // province, trimmed, at 17 instead of looking it up. The references go by ordinal 19 to 22,
    // and 18 is left unset.
    return {{1, Modo},
            {2, Banda},
            {3, MyCall},
            {4, Estacion},
            {5, Fecha},
            {6, Hora},
            {7, RSE},
            {8, RSR},
            {9, Obs},
            {10, Operador},
            {11, LogEnUso},
            {12, Frecuencia},
            {13, MiGrid},
            {14, SuGrid},
            {15, Rnt},
            {16, NombreSat.trimmed()},
            {17, Argento.trimmed()},
            {19, SOTA.trimmed()},
            {20, IOTA.trimmed()},
            {21, POTA.trimmed()},
            {22, MYSOTA.trimmed()}};
}

// The columns a replacement writes, in the order ActualizaQSO binds them.
const char *const kColumnasReemplazo[] = {"Modo",   "Banda",  "MyCall",     "Estacion",   "Fecha",
                                          "Hora",   "RSE",    "RSR",        "Obs",        "Operador",
                                          "MiGrid", "SuGrid", "Frecuencia", "RnT",        "Nombre_Sat",
                                          "Argento", "SOTA",  "IOTA",       "POTA",       "MYSOTA"};
// This is 20. Each index i ties kColumnasReemplazo[i] to valores[i] in ActualizaQSO and to field i
// of sqlIguales, so the three must keep one order.
constexpr int kNumReemplazo = int(std::size(kColumnasReemplazo));

// Which of those columns already hold, byte for byte, what is to be written.
const QString &sqlIguales()
{
    static const QString sql = [] {
        QStringList c;
        for (const char *n : kColumnasReemplazo)
            c << QStringLiteral("([%1] COLLATE BINARY IS ?)").arg(QLatin1String(n));
        // The query has twenty value placeholders and then the id. The bound list must hold the
        // values in kColumnasReemplazo order, followed by the id.
        return QStringLiteral("SELECT %1 FROM Tabla1 WHERE [id]=?").arg(c.join(QStringLiteral(", ")));
    }();
    return sql;
}

} // namespace

bool AgregaQSOImportado(const QString &Estacion, const QString &Banda, QString &Modo, const QString &RSE,
                        const QString &RSR, const QString &Fecha, const QString &Hora, const QString &MyCall,
                        const QString &Operador, const QString &Obs, const QString &Frecuencia,
                        const QString &MiGrid, const QString &SuGrid, const QString &NombreSat, const QString &Rnt,
                        const QString &Argento, const QString &SOTA, const QString &IOTA, const QString &POTA,
                        const QString &MYSOTA)
{
    // Modo is passed by reference, so the caller's variable changes too.
    mapeaVozDigital(Modo);
    QMap<int, QString> porOrdinal;
    // The pairs become a map keyed by ordinal. No references go by name and no locators are
    // completed, so an import never alters other QSOs.
    for (const auto &v : filaImportada(Estacion, Banda, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs, Frecuencia,
                                       MiGrid, SuGrid, NombreSat, Rnt, Argento, SOTA, IOTA, POTA, MYSOTA))
        porOrdinal.insert(v.first, v.second);
    return guardaFila(Estacion, porOrdinal, {}, QString()) >= 0;
}

bool AgregaQSOImportado(Base &base, const QString &Estacion, const QString &Banda, QString &Modo,
                        const QString &RSE, const QString &RSR, const QString &Fecha, const QString &Hora,
                        const QString &MyCall, const QString &Operador, const QString &Obs,
                        const QString &Frecuencia, const QString &MiGrid, const QString &SuGrid,
                        const QString &NombreSat, const QString &Rnt, const QString &Argento, const QString &SOTA,
                        const QString &IOTA, const QString &POTA, const QString &MYSOTA, const QString &log)
{
    mapeaVozDigital(Modo);
    Base::FilaPorOrdinal fila = filaImportada(Estacion, Banda, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs,
                                              Frecuencia, MiGrid, SuGrid, NombreSat, Rnt, Argento, SOTA, IOTA, POTA,
                                              MYSOTA);
    // A non-empty log replaces ordinal 11, putting the QSO in that log instead of the one in use.
    if (!log.isEmpty())
        for (auto &v : fila)
            if (v.first == 11)
                v.second = log;
    // There is no transaction or message here. The caller owns the Base and any transaction on it,
    // and deals with a false return.
    const qint64 id = base.agregaFilaPorOrdinal(QStringLiteral("Tabla1"), fila);
    if (id < 0)
        return false;
    form1()->Label4->setText(QString::number(id));
    return true;
}

bool ActualizaQSO(Base &base, const QString &Estacion, const QString &Banda, const QString &Modo,
                  const QString &RSE, const QString &RSR, const QString &Fecha, const QString &Hora,
                  const QString &MyCall, const QString &Operador, const QString &Obs, const QString &Frecuencia,
                  const QString &MiGrid, const QString &SuGrid, const QString &NombreSat, const QString &Rnt,
                  const QString &Argento, const QString &Id, const QString &SOTA, const QString &IOTA,
                  const QString &POTA, const QString &MYSOTA)
{
    // Date and time go through FechaParaBase and HoraParaBase, so they are compared and stored in
    // the base's form. The order of this list must match kColumnasReemplazo.
    const QVariantList valores = {Modo,      Banda,  MyCall,    Estacion, FechaParaBase(Fecha), HoraParaBase(Hora),
                                  RSE,       RSR,    Obs,       Operador, MiGrid,               SuGrid,
                                  Frecuencia, Rnt,   NombreSat, Argento,  SOTA,                 IOTA,
                                  POTA,      MYSOTA};
    const qint64 id = qint64(Val(Id));
    // Only the columns that change are written: an import replaces thousands
    // of QSOs that differ in a few fields, and every column named in the SET
    // rewrites its indexes and fires its count triggers even when its value
    // stays the same.
    QVariantList consulta = valores;
    consulta << id;
    QStringList asignaciones;
    QVariantList cambios;
    {
        // The enclosing block ends this read before the UPDATE runs.
        Consulta q(base, sqlIguales(), consulta);
        const bool hay = q.siguiente();
        // A read that succeeded but found no row means the id does not exist.
        if (!hay && q.ok())
            return true;  // no such QSO: nothing to replace, as an UPDATE of no row
        // A read that fails leaves every column to the UPDATE, whose own error
        // is the one the caller reports.
        for (int i = 0; i < kNumReemplazo; ++i)
            if (!hay || q.campo(i) != QLatin1String("1")) {
                asignaciones << QStringLiteral("[%1]=?").arg(QLatin1String(kColumnasReemplazo[i]));
                cambios << valores.at(i);
            }
    }
    // When every column is already equal, nothing is written and the call succeeds.
    if (asignaciones.isEmpty())
        return true;
    cambios << id;
    return base.ejecuta(QStringLiteral("UPDATE Tabla1 SET %1 WHERE [id]=?").arg(asignaciones.join(QStringLiteral(", "))),
                        cambios);
}

bool ActualizaQSO(const QString &Estacion, const QString &Banda, const QString &Modo, const QString &RSE,
                  const QString &RSR, const QString &Fecha, const QString &Hora, const QString &MyCall,
                  const QString &Operador, const QString &Obs, const QString &Frecuencia, const QString &MiGrid,
                  const QString &SuGrid, const QString &NombreSat, const QString &Rnt, const QString &Argento,
                  const QString &Id, const QString &SOTA, const QString &IOTA, const QString &POTA,
                  const QString &MYSOTA)
{
    Base base;
    // A failed open and a failed replacement give the same message, carrying the base's error.
    if (!base.abre()
        || !ActualizaQSO(base, Estacion, Banda, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs, Frecuencia, MiGrid,
                         SuGrid, NombreSat, Rnt, Argento, Id, SOTA, IOTA, POTA, MYSOTA)) {
        MuestraErrorBase(QStringLiteral("No se pudo reemplazar el QSO %1 con %2.").arg(Id, Estacion), base.error());
        return false;
    }
    return true;
}

bool PasaQSOConcursoALogPrincipal(const QString &, const QString &Estacion, const QString &MyCall,
                                  const QString &Reporte, const QString &, const QString &Fecha,
                                  const QString &Hora, const QString &Frecuencia, const QString &Banda,
                                  const QString &Modo, const QString &Obs, const QString &SOTA,
                                  const QString &POTA)
{
    // Not through AgregaQSO: the main window's reference boxes belong to the
    // QSO being typed there, not to the contest log being moved.
    return guardaQSO(Estacion, Banda, Modo, Reporte, Reporte, Fecha, Hora, MyCall, QString(), Obs, Frecuencia,
                     QString(), QString(), QString(), SOTA, QString(), POTA, QString())
           >= 0;
}

qint64 PasaQSOConcursoALogPrincipal(Base &base, const QString &Estacion, const QString &MyCall, const QString &Reporte,
                                    const QString &Fecha, const QString &Hora, const QString &Frecuencia,
                                    const QString &Banda, const QString &Modo, const QString &Obs, ErrorBase *error)
{
    // Builds the same row as a main-window QSO but without SOTA, IOTA, POTA or MYSOTA. There is no
    // transaction of its own, no message and no Label4 update. A failure gives a negative id and,
    // when error is given, copies the base's error into it.
    const qint64 id = base.agregaFila(QStringLiteral("Tabla1"),
                                      columnasQSO(Estacion, Banda, Modo, Reporte, Reporte, Fecha, Hora, MyCall,
                                                  QString(), Obs, Frecuencia, QString(), QString(), QString()));
    if (id < 0 && error)
        *error = base.error();
    return id;
}
