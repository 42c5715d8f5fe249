#include "contest_output/analisis.h"

#include "store/indicativos.h"

#include <QDateTime>

namespace {
struct Tiempos {
    QDateTime primero, ultimo;
};

QDateTime Momento(const QString &fecha, const QString &hora)
{
    const QDate d = QDate::fromString(fecha, QStringLiteral("yyyyMMdd"));
    const QTime t = QTime::fromString(hora, QStringLiteral("HHmm"));
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::UTC);
}

void Cuenta(ClaseAnalisis &c, Tiempos &t, const FilaAnalisis &f, bool cuentaDupesYMults, const QString &clave,
            const QString &clavePropia)
{
    ++c.qsos;
    if (cuentaDupesYMults) {
        if (c.vistas.contains(f.Estacion))
            ++c.duplicados;
        else {
            c.vistas.insert(f.Estacion);
            c.estaciones << f.Estacion;
        }
        if (!c.claves.contains(clave) && !(!clavePropia.isEmpty() && clave == clavePropia)) {
            c.claves.insert(clave);
            c.multiplicadores << clave;
        }
    }
    const QDateTime m = Momento(f.Fecha, f.Hora);
    if (m.isValid()) {
        t.ultimo = m;
        if (!t.primero.isValid())
            t.primero = m;
    }
}

void Cierra(ClaseAnalisis &c, const Tiempos &t)
{
    c.conTiempo = t.primero.isValid();
    if (c.conTiempo)
        c.minutos = t.primero.secsTo(t.ultimo) / 60;
}
}

ResultadoAnalisis AnalizaConcurso(const QVector<FilaAnalisis> &filas, const OpcionesAnalisis &opciones)
{
    ResultadoAnalisis r;
    Tiempos tcw, tfonia;
    QString clavePropia;
    for (const FilaAnalisis &f : filas) {
        if (f.Modo.isEmpty())
            continue;
        if (++r.qsos == 1) {
            r.propio = f.MyCall;
            if (!opciones.valenPropios)
                clavePropia = PaisLimitrofeOProvincia(f.MyCall);
        }
        const QString clave = opciones.porPais ? PaisDeIndicativo(f.Estacion) : f.RSR;
        if (f.Modo == QLatin1String("CW"))
            Cuenta(r.cw, tcw, f, true, clave, clavePropia);
        else
            Cuenta(r.fonia, tfonia, f, f.Modo == QLatin1String("SSB"), clave, clavePropia);
    }
    Cierra(r.cw, tcw);
    Cierra(r.fonia, tfonia);
    return r;
}

QString TextoMinutos(const ClaseAnalisis &c)
{
    if (c.qsos == 1 || !c.conTiempo)
        return {};
    return QString::number(c.minutos) + QStringLiteral(" min.");
}

QString TextoRate(const ClaseAnalisis &c)
{
    if (c.qsos == 1 || !c.conTiempo)
        return {};
    const qint64 r = c.rate();
    return (r < 0 ? QString() : QString::number(r)) + QStringLiteral(" QSOs/h.");
}
