#include "contest/macros.h"

#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/globales.h"

std::array<QString, 7> MacrosConcurso = MacrosPorDefecto();
bool VuelveDeMacros = false;

namespace {
const QString kArchivoMacros = QStringLiteral("macros_concurso.cfg");

QString clave(int i) { return QStringLiteral("macro%1=").arg(i + 1); }

bool escribe(const QString &nombre, const QByteArray &contenido)
{
    QString error;
    if (EscribeArchivoSeguro(RutaPrograma(nombre), contenido, false, &error))
        return true;
    MsgBox(QStringLiteral("No se pudo guardar ") + nombre + QStringLiteral("\n") + error, Botones::Ok,
           Icono::Exclamacion);
    return false;
}
} // namespace

std::array<QString, 7> MacrosPorDefecto()
{
    return {QStringLiteral("CQ #MISD# #MISD# >>TEST<<"), QStringLiteral("#SUSD# #RST# #SERIE# #SERIE#"),
            QStringLiteral("#SUSD# TU #LOG#"),            QStringLiteral("#MISD#"),
            QStringLiteral("#SUSD#"),                     QStringLiteral("AGN PSE"),
            QStringLiteral("NR?")};
}

void AplicaLineasMacros(const QStringList &lineas, std::array<QString, 7> &macros)
{
    for (const QString &l : lineas)
        for (int i = 0; i < 7; ++i)
            if (l.contains(clave(i)))
                macros[i] = QString(l).remove(clave(i));
}

QByteArray ContenidoArchivoMacros(const std::array<QString, 7> &macros)
{
    QByteArray b;
    for (int i = 0; i < 7; ++i)
        b += AAnsi(clave(i) + macros[i]) + "\r\n";
    return b;
}

bool LeeArchivoMacros()
{
    QStringList lineas;
    if (!LeeLineasAnsi(RutaPrograma(kArchivoMacros), &lineas))
        return false;
    AplicaLineasMacros(lineas, MacrosConcurso);
    return true;
}

bool GuardaArchivoMacros() { return escribe(kArchivoMacros, ContenidoArchivoMacros(MacrosConcurso)); }

void CargaMacrosConcurso()
{
    if (LeeArchivoMacros())
        return;
    MacrosConcurso = MacrosPorDefecto();
    GuardaArchivoMacros();
}

QString SerieParaEnviar(const CamposMacro &c)
{
    QString s = c.serieEnviada;
    if (c.tipoSerie == QLatin1String("Incremental")) {
        const double v = Val(s);
        if (v < 10)
            s.prepend(QStringLiteral("00"));
        else if (v < 100)
            s.prepend(QLatin1Char('0'));
    }
    if (c.cortes)
        s.replace(QLatin1Char('0'), QLatin1Char('T')).replace(QLatin1Char('9'), QLatin1Char('N'));
    return s;
}

QString ReporteParaEnviar(bool cortes) { return cortes ? QStringLiteral(" 5NN ") : QStringLiteral(" 599 "); }

QString ExpandeMacro(int indice, const QString &macro, const CamposMacro &c, bool *registrar)
{
    static const QString misd = QStringLiteral("#MISD#"), susd = QStringLiteral("#SUSD#"),
                         rst = QStringLiteral("#RST#"), serie = QStringLiteral("#SERIE#"),
                         log = QStringLiteral("#LOG#");
    QString t = macro;
    if (registrar)
        *registrar = false;
    switch (indice) {
    case 0:
    case 3:
        t.replace(misd, c.miSenal);
        break;
    case 1:
        t.replace(susd, c.suSenal);
        t.replace(rst, ReporteParaEnviar(c.cortes));
        t.replace(serie, SerieParaEnviar(c));
        break;
    case 2:
        t.replace(susd, c.suSenal);
        if (t.contains(log)) {
            t.remove(log);
            if (registrar)
                *registrar = true;
        }
        break;
    case 4:
        t.replace(susd, c.suSenal);
        break;
    default:
        break;
    }
    return t;
}

VarCW LeeVarCW()
{
    VarCW v;
    QStringList lineas;
    if (!LeeLineasAnsi(RutaPrograma(QStringLiteral("varCW.cfg")), &lineas))
        return v;
    if (!lineas.isEmpty() && !lineas.at(0).trimmed().isEmpty())
        v.puerto = lineas.at(0).trimmed();
    if (lineas.size() > 1)
        v.dtr = Val(lineas.at(1)) == 1;
    return v;
}

bool GuardaVarCW(const QString &puerto, int dtr)
{
    return escribe(QStringLiteral("varCW.cfg"), AAnsi(puerto + QStringLiteral("\r\n") + NumeroComoTexto(dtr) +
                                                     QStringLiteral("\r\n")));
}

bool LeeVarOsc(bool *oscuro)
{
    QStringList lineas;
    if (!LeeLineasAnsi(RutaPrograma(QStringLiteral("varOsc.cfg")), &lineas))
        return false;
    *oscuro = !lineas.isEmpty() && Val(lineas.at(0)) == 1;
    return true;
}

bool GuardaVarOsc(int oscuro)
{
    return escribe(QStringLiteral("varOsc.cfg"), AAnsi(NumeroComoTexto(oscuro) + QStringLiteral("\r\n")));
}
