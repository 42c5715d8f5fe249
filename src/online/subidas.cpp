#include "online/subidas.h"

#include "exchange/adif_escritura.h"
#include "exchange/form6.h"
#include "platform/ajustes.h"
#include "platform/web.h"
#include "store/globales.h"

QSOSubida QSODeFila(const QStringList &s)
{
    QSOSubida q;
    q.estacion = s.value(kBusEstacion);
    q.banda = s.value(kBusBanda);
    q.frecuencia = s.value(kBusFrecuencia);
    q.modo = s.value(kBusModo);
    q.rse = s.value(kBusRSE);
    q.fecha = s.value(kBusFecha);
    q.hora = s.value(kBusHora);
    q.miCall = s.value(kBusMyCall);
    q.obs = s.value(kBusObs);
    q.satelite = s.value(kBusNombreSat);
    return q;
}

QString BandaParaSubida(const QString &frecuenciaMHz, const QString &bandaListada)
{
    const double f = Val(frecuenciaMHz);
    const long long mhz = f >= 0 ? static_cast<long long>(f) : -1;
    struct Tramo {
        long long desde, hasta;
        const char *banda;
    };
    static const Tramo kTabla[] = {{1, 1, "160m"},   {3, 3, "80m"},    {7, 7, "40m"},   {10, 10, "30m"},
                                   {14, 14, "20m"},  {18, 18, "17m"},  {21, 21, "15m"}, {24, 24, "12m"},
                                   {28, 29, "10m"},  {50, 55, "6m"},   {144, 148, "2m"}, {430, 450, "70cm"}};
    for (const Tramo &t : kTabla)
        if (mhz >= t.desde && mhz <= t.hasta)
            return QString::fromLatin1(t.banda);
    return bandaListada;
}

QString FechaSubida(const QString &fecha)
{
    QString r = fecha;
    const QDate d = QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy"));
    if (d.isValid())
        r = d.toString(QStringLiteral("dd/MM/yyyy"));
    r.replace(QLatin1Char(' '), QLatin1Char('/'));
    return r;
}

QString HoraSubida(const QString &hora) { return hora.right(5).remove(QLatin1Char(':')); }

QString HostEQSL() { return AjustePlataforma(QStringLiteral("Servicios/HostEQSL"), QStringLiteral("www.eqsl.cc")); }

QString DireccionRnT(const QString &usuario, const QString &clave, const QSOSubida &q, bool comentarioComoQSLMSG)
{
    QString modo = q.modo;
    if (modo == QLatin1String("DVoice"))
        modo = QStringLiteral("DV");
    QString banda = BandaParaSubida(q.frecuencia, q.banda);
    if (!q.satelite.isEmpty())
        modo = QStringLiteral("Sat ") + modo;
    if (modo == QLatin1String("DV IP")) {
        modo = QStringLiteral("DV");
        banda = QStringLiteral("VOIP");
    } else if (modo == QLatin1String("Echo IP")) {
        modo = QStringLiteral("ECHO");
        banda = QStringLiteral("VOIP");
    } else if (modo == QLatin1String("Echo")) {
        modo = QStringLiteral("ECHO");
    }
    const QList<QPair<const char *, QString>> valores = {
        {"user", usuario},
        {"pass", clave},
        {"micall", q.miCall},
        {"sucall", q.estacion},
        {"banda", banda},
        {"modo", modo},
        {"fecha", FechaSubida(q.fecha)},
        {"hora", HoraSubida(q.hora)},
        {"rst", q.rse},
        {"x_qslMSG", comentarioComoQSLMSG ? q.obs : QString()}};
    QString consulta;
    for (const auto &[clave_, valor] : valores) {
        if (!consulta.isEmpty())
            consulta += QLatin1Char('&');
        consulta += QString::fromLatin1(clave_) + QLatin1Char('=') + CodificaValorURL(valor);
    }
    return BaseServicio(HostRnT(), QStringLiteral("https")) + QStringLiteral("/php/quenarix2Vantelo.php?") + consulta;
}

QString RegistroEQSL(const QSOSubida &q, bool comentarioComoQSLMSG)
{
    QString modo = q.modo;
    bool eco = false;
    if (modo == QLatin1String("DV IP") || modo == QLatin1String("DVoice")) {
        modo = QStringLiteral("DIGITALVOICE");
    } else if (modo == QLatin1String("Echo") || modo == QLatin1String("Echo IP")) {
        modo = QStringLiteral("FM");
        eco = true;
    }
    const QString fecha = FechaSubida(q.fecha);
    QString r = CampoADIF(QStringLiteral("STATION_CALLSIGN"), q.miCall) + CampoADIF(QStringLiteral("CALL"), q.estacion)
                + CampoADIF(QStringLiteral("BAND"), BandaParaSubida(q.frecuencia, q.banda))
                + CampoADIF(QStringLiteral("MODE"), modo)
                + CampoADIF(QStringLiteral("QSO_DATE"), fecha.mid(6, 4) + fecha.mid(3, 2) + fecha.mid(0, 2))
                + CampoADIF(QStringLiteral("TIME_ON"), HoraSubida(q.hora));
    if (eco)
        r += CampoADIF(QStringLiteral("PROP_MODE"), QStringLiteral("ECH"));
    if (!q.satelite.isEmpty())
        r += CampoADIF(QStringLiteral("PROP_MODE"), QStringLiteral("SAT")) + CampoADIF(QStringLiteral("SAT_NAME"), q.satelite);
    if (!q.obs.isEmpty()) {
        r += CampoADIF(QStringLiteral("COMMENT"), q.obs);
        if (comentarioComoQSLMSG)
            r += CampoADIF(QStringLiteral("QSLMSG"), q.obs);
    }
    return r + QStringLiteral("<EOR><EOF>");
}

QString CabeceraEQSL() { return QStringLiteral("Quenarix Vantelo Ver ") + VersionPrograma + QStringLiteral("<EOH>"); }

QString DireccionEQSL(const QString &usuario, const QString &clave, const QString &registro)
{
    return BaseServicio(HostEQSL(), QStringLiteral("https")) + QStringLiteral("/qslcard/importADIF.cfm?ADIFData=")
           + CodificaValorURL(CabeceraEQSL() + registro) + QStringLiteral("&EQSL_USER=") + CodificaValorURL(usuario)
           + QStringLiteral("&EQSL_PSWD=") + CodificaValorURL(clave);
}

QString PuedeHaberLlegado(const QString &qso, const QString &servicio)
{
    return QStringLiteral("Puede que %1haya llegado: revise en %2 si quedó cargado (la próxima subida lo envía de "
                          "nuevo).")
        .arg(qso.isEmpty() ? QString() : QStringLiteral("el QSO con ") + qso + QLatin1Char(' '), servicio);
}
