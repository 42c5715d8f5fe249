#include "contest/macros.h"

#include "contest/form4.h"

#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/globales.h"

namespace {
const char *const kDefecto[7] = {"CQ #MISD# #MISD# >>TEST<<", "#SUSD# #RST# #SERIE# #SERIE#", "#SUSD# TU #LOG#",
                                 "#MISD#", "#SUSD#", "AGN PSE", "NR?"};
}

QString MacrosConcurso[7] = {QString::fromLatin1(kDefecto[0]), QString::fromLatin1(kDefecto[1]),
                             QString::fromLatin1(kDefecto[2]), QString::fromLatin1(kDefecto[3]),
                             QString::fromLatin1(kDefecto[4]), QString::fromLatin1(kDefecto[5]),
                             QString::fromLatin1(kDefecto[6])};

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

QByteArray contenidoVarCW(const QString &puerto, int dtr)
{
    return AAnsi(puerto + QStringLiteral("\r\n") + NumeroComoTexto(dtr) + QStringLiteral("\r\n"));
}

QByteArray contenidoVarOsc(int oscuro) { return AAnsi(NumeroComoTexto(oscuro) + QStringLiteral("\r\n")); }
} // namespace

std::array<QString, 7> MacrosPorDefecto()
{
    std::array<QString, 7> d;
    for (int i = 0; i < 7; ++i)
        d[i] = QString::fromLatin1(kDefecto[i]);
    return d;
}

void PoneMacrosPorDefecto()
{
    const auto d = MacrosPorDefecto();
    std::copy(d.begin(), d.end(), std::begin(MacrosConcurso));
}

void AplicaLineasMacros(const QStringList &lineas, QString (&macros)[7])
{
    for (const QString &l : lineas) {
        // A line that begins with a key, as the editor writes every line, is
        // that macro's text whole: a macro may hold another key's text.
        bool propia = false;
        for (int i = 0; i < 7 && !propia; ++i)
            if (l.startsWith(clave(i))) {
                macros[i] = l.mid(clave(i).size());
                propia = true;
            }
        for (int i = 0; i < 7 && !propia; ++i)
            if (l.contains(clave(i)))
                macros[i] = QString(l).remove(clave(i));
    }
}

QByteArray ContenidoArchivoMacros(const QString (&macros)[7])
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
    PoneMacrosPorDefecto();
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

bool GuardaVarCW(const QString &puerto, int dtr) { return escribe(QStringLiteral("varCW.cfg"), contenidoVarCW(puerto, dtr)); }

bool GuardaVarOsc(int oscuro) { return escribe(QStringLiteral("varOsc.cfg"), contenidoVarOsc(oscuro)); }

bool GuardaVarCWYOsc(const QString &puerto, int dtr, int oscuro)
{
    const QString nombres[2] = {QStringLiteral("varCW.cfg"), QStringLiteral("varOsc.cfg")};
    const QByteArray contenidos[2] = {contenidoVarCW(puerto, dtr), contenidoVarOsc(oscuro)};
    QString errores[2];
    bool bien[2];
    for (int i = 0; i < 2; ++i)
        bien[i] = EscribeArchivoSeguro(RutaPrograma(nombres[i]), contenidos[i], false, &errores[i]);
    // The writer gives the same words for the same cause.
    if (!bien[0] && !bien[1] && errores[0] == errores[1]) {
        MsgBox(QStringLiteral("No se pudo guardar ") + nombres[0] + QStringLiteral(" ni ") + nombres[1] +
                   QStringLiteral("\n") + errores[0],
               Botones::Ok, Icono::Exclamacion);
        return false;
    }
    for (int i = 0; i < 2; ++i)
        if (!bien[i])
            MsgBox(QStringLiteral("No se pudo guardar ") + nombres[i] + QStringLiteral("\n") + errores[i], Botones::Ok,
                   Icono::Exclamacion);
    return bien[0] && bien[1];
}
