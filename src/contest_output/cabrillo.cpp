#include "contest_output/cabrillo.h"

#include <QRegularExpression>

namespace {
const QString kFin = QStringLiteral("\r\n");

bool SonDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
}

QString FrecuenciaCabrillo(const QString &Banda)
{
    static const QHash<QString, QString> tabla = {
        {QStringLiteral("160m"), QStringLiteral("1820")}, {QStringLiteral("80m"), QStringLiteral("3500")},
        {QStringLiteral("40m"), QStringLiteral("7000")},  {QStringLiteral("20m"), QStringLiteral("14000")},
        {QStringLiteral("15m"), QStringLiteral("21000")}, {QStringLiteral("10m"), QStringLiteral("28000")},
        {QStringLiteral("6m"), QStringLiteral("52000")},  {QStringLiteral("2m"), QStringLiteral("144000")},
    };
    return tabla.value(Banda, Banda);
}

QString LineaQSOCabrillo(const FilaCabrillo &f)
{
    const bool fonia = f.Modo == QLatin1String("SSB") || f.Modo == QLatin1String("FM");
    const QString modo = fonia ? QStringLiteral("PH") : f.Modo;
    const QString rst = fonia ? QStringLiteral("59") : QStringLiteral("599");
    const QString fecha = f.Fecha.left(4) + QLatin1Char('-') + f.Fecha.mid(4, 2) + QLatin1Char('-') + f.Fecha.right(2);
    const QChar b(QLatin1Char(' '));
    return QStringLiteral("QSO: ") + FrecuenciaCabrillo(f.Banda).rightJustified(5, b) + b + modo + b + fecha + b +
           f.Hora + b + f.MyCall.leftJustified(13, b) + b + rst.rightJustified(3, b) + b + f.RSE.leftJustified(6, b) +
           b + f.Estacion.leftJustified(13, b) + b + rst.rightJustified(3, b) + b + f.RSR.leftJustified(6, b);
}

QStringList EncabezadoCabrillo(const DatosEncabezado &d, const QString &version)
{
    return {
        QStringLiteral("START-OF-LOG: 3.0"),
        QStringLiteral("CALLSIGN: ") + d.Indicativo,
        QStringLiteral("CONTEST: ") + d.Concurso,
        QStringLiteral("CATEGORY-OPERATOR: ") + d.Operador,
        QStringLiteral("CATEGORY-POWER: ") + d.Potencia,
        QStringLiteral("CATEGORY-BAND: ") + d.Bandas,
        QStringLiteral("CATEGORY-MODE: ") + d.Modo,
        QStringLiteral("CATEGORY-OVERLAY: ") + d.Overlay,
        QStringLiteral("OPERATORS: ") + d.Operadores,
        QStringLiteral("NAME: ") + d.Nombre,
        QStringLiteral("ADDRESS: ") + d.Domicilio1,
        QStringLiteral("ADDRESS: ") + d.Domicilio2,
        QStringLiteral("ADDRESS: ") + d.Domicilio3,
        QStringLiteral("EMAIL: ") + d.Correo,
        QStringLiteral("CREATED-BY: QX VANTELO ") + version,
    };
}

QString TextoCabrillo(const DatosEncabezado &d, const QString &version, const QStringList &lineasQSO)
{
    QString t;
    for (const QString &l : EncabezadoCabrillo(d, version))
        t += l + kFin;
    for (const QString &l : lineasQSO)
        t += l + kFin;
    t += QStringLiteral("END-OF-LOG:") + kFin;
    return t;
}

QStringList LineasDeTexto(const QString &texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lineas = t.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

namespace {
QStringList Palabras(const QString &linea)
{
    static const QRegularExpression separador(QStringLiteral("[ \\t]+"));
    return linea.toUpper().split(separador, Qt::SkipEmptyParts);
}
}

bool EsLineaQSOCabrillo(const QString &linea)
{
    const QStringList p = Palabras(linea);
    return !p.isEmpty() && p.first() == QLatin1String("QSO:");
}

std::array<QString, 11> ParteLineaCabrillo(const QString &linea)
{
    std::array<QString, 11> e;
    QStringList t = Palabras(linea);
    if (!t.isEmpty())
        t.removeFirst();  // "QSO:"
    for (QString &p : t)
        p.truncate(100);
    if (t.size() < 8) {
        e[0] = QStringLiteral("*");
        return e;
    }
    for (int i = 1; i <= 5; ++i)
        e[i] = t.at(i - 1);
    if (t.size() >= 10) {
        for (int i = 6; i <= 10; ++i)
            e[i] = t.at(i - 1);
    } else {
        e[6] = QStringLiteral("599");
        e[7] = t.at(5);
        e[8] = t.at(6);
        e[9] = QStringLiteral("599");
        e[10] = t.at(7);
    }
    return e;
}

QString BandaDeFrecuenciaCabrillo(const QString &frecuencia)
{
    const QString f = frecuencia.trimmed();
    if (!SonDigitos(f))
        return {};
    // VHF bands may be given by their designator instead of the frequency.
    if (f == QLatin1String("50"))
        return QStringLiteral("6m");
    if (f == QLatin1String("144"))
        return QStringLiteral("2m");
    const QString p2 = f.left(2);
    switch (f.size()) {
    case 4:
        if (f.startsWith(QLatin1Char('1')))
            return QStringLiteral("160m");
        if (f.startsWith(QLatin1Char('3')))
            return QStringLiteral("80m");
        if (f.startsWith(QLatin1Char('7')))
            return QStringLiteral("40m");
        break;
    case 5:
        if (p2 == QLatin1String("14"))
            return QStringLiteral("20m");
        if (p2 == QLatin1String("21"))
            return QStringLiteral("15m");
        if (p2 == QLatin1String("28") || p2 == QLatin1String("29"))
            return QStringLiteral("10m");
        if (p2 >= QLatin1String("50") && p2 <= QLatin1String("53"))
            return QStringLiteral("6m");
        break;
    case 6: {
        const int mhz = f.left(3).toInt();
        if (mhz >= 144 && mhz <= 147)
            return QStringLiteral("2m");
        break;
    }
    default:
        break;
    }
    return {};
}

QString ModoDeCabrillo(const QString &modo, const QString &modoFonia)
{
    if (modo == QLatin1String("PH"))
        return modoFonia.isEmpty() ? QStringLiteral("SSB") : modoFonia;
    return modo;
}
