/*
 * Finds an earlier QSO that would duplicate a new one, and reads and writes the station locator
 * (SuGrid) of Tabla1 rows. The duplicate search turns date and time into a whole-minute UTC moment
 * with minutoDe, asks the database only for the station's rows on the dates the window reaches,
 * and then compares each row's minute with the candidate's. The public functions either open their
 * own Base and show failures to the operator, or work on a Base the caller holds and report
 * through ErrorBase.
 */
#include "store/busquedas.h"

#include "store/basededatos.h"
#include "store/globales.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// A date read day first ("d/m/yyyy", "-" also accepted) and a time read as
// hours, minutes and optional seconds, joined and cut to the whole minute.
// Invalid when either cannot be read.
QDateTime minutoDe(const QString &fecha, const QString &hora)
{
    // The forms the program itself stores, read without the patterns' cost:
    // an import checks every record against the log.
    auto dos = [](const QString &t, int i) {
        // Reads the two characters at i and i+1 as a number from 0 to 99, or gives -1 when either
        // is not an ASCII digit: "07" gives 7 and "7:" gives -1.
        const char16_t a = t.at(i).unicode(), b = t.at(i + 1).unicode();
        return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
    };
    // Fast path for exactly "dd/mm/yyyy" with "hh:mm" or "hh:mm:ss". The seconds are only checked
    // to be digits and are then dropped. The size test comes first, so at(2) always exists.
    if (fecha.size() == 10 && fecha.at(2) == QLatin1Char('/') && fecha.at(5) == QLatin1Char('/')
        && (hora.size() == 5 || (hora.size() == 8 && hora.at(5) == QLatin1Char(':') && dos(hora, 6) >= 0))
        && hora.at(2) == QLatin1Char(':')) {
        const int d = dos(fecha, 0), m = dos(fecha, 3), a1 = dos(fecha, 6), a2 = dos(fecha, 8), h = dos(hora, 0),
                  mi = dos(hora, 3);
        if (d >= 0 && m >= 0 && a1 >= 0 && a2 >= 0 && h >= 0 && mi >= 0) {
            // The year is built from two pairs: "2024" gives 20*100+24. A day or month out of
            // range (such as 31/02) makes the QDate invalid, and an invalid result is returned
            // without trying the patterns.
            const QDate dia(a1 * 100 + a2, m, d);
            const QTime t(h, mi);
            return dia.isValid() && t.isValid() ? QDateTime(dia, t, Qt::UTC) : QDateTime();
        }
    }
    // Slow path: one- or two-digit fields, '/' or '-' as separators and spaces around them are
    // accepted. An optional seconds group is matched but never used.
    static const QRegularExpression reFecha(QStringLiteral("^\\s*(\\d{1,2})[/-](\\d{1,2})[/-](\\d{4})\\s*$"));
    static const QRegularExpression reHora(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const auto f = reFecha.match(fecha);
    const auto h = reHora.match(hora);
    if (!f.hasMatch() || !h.hasMatch())
        return QDateTime();
    // The groups are day first: group 1 is the day, 2 the month, 3 the year.
    const QDate d(f.captured(3).toInt(), f.captured(2).toInt(), f.captured(1).toInt());
    const QTime t(h.captured(1).toInt(), h.captured(2).toInt());
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t, Qt::UTC);
}

// A date as Tabla1 stores it (yyyy-mm-dd), without the format parser.
QString fechaGuardada(const QDate &d)
{
    // Years without four digits fall back to toString. Any other year is written into "----------"
    // at places 0-3, 5-6 and 8-9, so 7 March 2024 gives "2024-03-07".
    if (d.year() < 1000 || d.year() > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString r(10, QLatin1Char('-'));
    int a = d.year();
    for (int i = 3; i >= 0; --i, a /= 10)
        r[i] = QLatin1Char(char('0' + a % 10));
    r[5] = QLatin1Char(char('0' + d.month() / 10));
    r[6] = QLatin1Char(char('0' + d.month() % 10));
    r[8] = QLatin1Char(char('0' + d.day() / 10));
    r[9] = QLatin1Char(char('0' + d.day() % 10));
    return r;
}

bool actualizaSuGrid(Base &base, const QString &Grilla, qint64 id, ErrorBase *error)
{
    if (base.ejecuta(QStringLiteral("UPDATE Tabla1 SET [SuGrid]=? WHERE [id]=?"), {Grilla, id}))
        return true;
    if (error)
        *error = base.error();
    return false;
}

} // namespace

ResultadoDuplicado BuscaQSODuplicado(const QString &MyCall, const QString &Estacion, const QString &Fecha,
                                     const QString &Hora, const QString &Banda, const QString &, const QString &Modo,
                                     const QString &, const QString &, const QString &, const QString &,
                                     const QString &, const QString &, const QString &)
{
    // Checked before opening the base, so an unreadable date costs no opening. It returns neither
    // an id nor an error.
    if (Fecha.isEmpty() || !minutoDe(Fecha, Hora).isValid())
        return ResultadoDuplicado();
    Base base;
    if (!base.abre()) {
        ResultadoDuplicado r;
        r.error = base.error();
        return r;
    }
    return BuscaQSODuplicado(base, MyCall, Estacion, Fecha, Hora, Banda, Modo);
}

ResultadoDuplicado BuscaQSODuplicado(Base &base, const QString &MyCall, const QString &Estacion,
                                     const QString &Fecha, const QString &Hora, const QString &Banda,
                                     const QString &Modo, const QString &log)
{
    ResultadoDuplicado r;
    if (Fecha.isEmpty())
        return r;
    const QDateTime candidato = minutoDe(Fecha, Hora);
    if (!candidato.isValid())
        return r;
    // Only the station's QSOs of the dates the 10-minute window touches are read,
    // through the index on station, log, date and time.
    const QDateTime desde = candidato.addSecs(-9 * 60);
    // The ±9 minutes only choose which dates are read. For example, a candidate at 00:05 on 08/03
    // gives desde 23:56 on 07/03, so both days are read. Because both moments are whole minutes,
    // the test below accepts differences of up to 9 minutes.
    const QDateTime hasta = candidato.addSecs(9 * 60);
    // An empty log means LogEnUso. ORDER BY id makes the earliest stored match the one reported.
    Consulta q(base,
               QStringLiteral("SELECT [id], [Fecha], [Hora] FROM Tabla1 WHERE [Estacion]=? AND [QVLog]=qv_pliega(?) "
                              "AND [Fecha] BETWEEN ? AND ? AND [Modo]=? AND [Banda]=? AND [MyCall]=? ORDER BY [id]"),
               {Estacion, log.isEmpty() ? LogEnUso : log, fechaGuardada(desde.date()), fechaGuardada(hasta.date()),
                Modo, Banda, MyCall});
    while (q.siguiente()) {
        const QDateTime fila = minutoDe(q.campo(QStringLiteral("Fecha")), q.campo(QStringLiteral("Hora")));
        // A row whose date or time cannot be read is skipped; it is never counted as a duplicate.
        if (!fila.isValid())
            continue;
        if (qAbs(fila.secsTo(candidato)) < 10 * 60) {
            r.id = q.entero(QStringLiteral("id"));
            return r;
        }
    }
    // A read failure part-way through gives an error with id still empty.
    if (!q.ok())
        r.error = q.error();
    return r;
}

QString GridDeEstacion(const QString &Estacion)
{
    Base base;
    if (base.abre()) {
        Consulta q(base,
                   QStringLiteral("SELECT [SuGrid] FROM Tabla1 WHERE [Estacion]=? AND [QVLog]=qv_pliega(?) AND [SuGrid]<>'' "
                                  "ORDER BY [id] LIMIT 1"),
                   {Estacion, LogEnUso});
        // The first row in id order whose SuGrid is neither '' nor NULL (in SQL, NULL<>'' is never
        // true).
        if (q.siguiente())
            return q.campo(0);
        if (q.ok())
            return QString();
        MuestraErrorBase(QStringLiteral("No se pudo buscar la grilla de %1.").arg(Estacion), q.error());
        return QString();
    }
    MuestraErrorBase(QStringLiteral("No se pudo buscar la grilla de %1.").arg(Estacion), base.error());
    return QString();
}

bool CompletaGridAnteriores(Base &base, const QString &Estacion, const QString &Grid, ErrorBase *error)
{
    QList<qint64> ids;
    {
        // The ids are gathered and the query is ended, by the end of this scope, before any UPDATE
        // writes to Tabla1.
        Consulta q(base,
                   QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Estacion]=? AND [QVLog]=qv_pliega(?) "
                                  "AND ([SuGrid] IS NULL OR [SuGrid]='') ORDER BY [id]"),
                   {Estacion, LogEnUso});
        while (q.siguiente())
            ids << q.entero(QStringLiteral("id"));
        if (!q.ok()) {
            if (error)
                *error = q.error();
            return false;
        }
    }
    // Stops at the first failed update. Rows already written stay written unless the caller rolls
    // back.
    for (qint64 id : ids)
        if (!actualizaSuGrid(base, Grid, id, error))
            return false;
    return true;
}

void CompletaGridAnteriores(const QString &Estacion, const QString &Grid)
{
    Base base;
    ErrorBase error;
    // All rows change inside one transaction, so a failure rolls back and no row is left
    // half-updated.
    bool ok = base.abre() && base.empiezaTransaccion();
    if (!ok)
        error = base.error();
    else if (!CompletaGridAnteriores(base, Estacion, Grid, &error) || !base.confirmaTransaccion()) {
        // Keeps the first error recorded; the base's own error is used only when none was
        // recorded, as after a failed commit.
        if (!error.hay())
            error = base.error();
        base.deshaceTransaccion();
        ok = false;
    }
    if (!ok)
        MuestraErrorBase(QStringLiteral("No se pudo completar la grilla de los QSOs anteriores con %1.").arg(Estacion),
                         error);
}

void ActualizaSuGrid(const QString &Grilla, const QString &Id)
{
    Base base;
    ErrorBase error;
    if (!base.abre())
        error = base.error();
    else
        actualizaSuGrid(base, Grilla, qint64(Val(Id)), &error);
    if (error.hay())
        MuestraErrorBase(QStringLiteral("No se pudo guardar la grilla del QSO %1.").arg(Id), error);
}
