#include "online/version.h"

#include "online/consultas.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/causas.h"
#include "platform/mensajes.h"
#include "platform/textos.h"
#include "platform/web.h"
#include "store/globales.h"

#include <QFile>

namespace {
bool enCurso = false;
// A version line is a few characters; a box quotes no more of whatever came.
constexpr qsizetype kCitaVersion = 60;

int NumeroInicial(const QString &t)
{
    qsizetype i = 0;
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    long long n = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128 && n < 1000000000)
        n = n * 10 + (t[i++].unicode() - '0');
    return int(n);
}

// Downloads the version text, keeps it in webo.txt and gives back that file's
// first line. False, with the reason, when nothing could be downloaded or written.
bool DescargaVersion(QString *lineaWeb, QString *error)
{
    static Web *inet = nullptr;
    if (!inet)
        inet = new Web(&WebBrowser1());
    const RespuestaWeb r = inet->obtiene(
        BaseServicio(HostFabricante(), QStringLiteral("http")) + QStringLiteral("/assets/vantelo/version.dat"), MsEsperaConsulta,
        Pedido::Consulta);
    if (!r.completa()) {
        const QString causa = CausaSinPagina(r);
        *error = causa.isEmpty() ? QString::fromUtf8(kSinConexion) + QStringLiteral("\r\n") + r.error : causa;
        return false;
    }
    // A file sent without a declared length is whole only with its first line
    // ended: "2.1.2" may be "2.1.27" cut short.
    if (!r.largoComprobado && !r.textoDocumento.contains(QLatin1Char('\n')) && !r.textoDocumento.contains(QLatin1Char('\r'))) {
        *error = QString::fromUtf8(kRespuestaCortada);
        return false;
    }
    const QString ruta = RutaPrograma(QStringLiteral("webo.txt"));
    QString fallo;
    if (!EscribeArchivoSeguro(ruta, AAnsi(r.textoDocumento + QStringLiteral("\r\n")), false, &fallo)) {
        *error = QStringLiteral("No se pudo escribir ") + ruta + QStringLiteral("\r\n") + fallo;
        return false;
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se pudo leer ") + ruta + QStringLiteral("\r\n") + CausaEnCastellano(f.errorString());
        return false;
    }
    const QString texto = DesdeAnsi(f.readAll());
    qsizetype fin = texto.indexOf(QLatin1Char('\r'));
    const qsizetype lf = texto.indexOf(QLatin1Char('\n'));
    if (lf >= 0 && (fin < 0 || lf < fin))
        fin = lf;
    *lineaWeb = fin < 0 ? texto : texto.left(fin);
    return true;
}

void Verifica(bool callada)
{
    if (enCurso)
        return;  // Ctrl+Z again while the file is still coming
    enCurso = true;
    QString lineaWeb, error;
    const bool bajada = DescargaVersion(&lineaWeb, &error);
    enCurso = false;
    if (!bajada) {
        if (!callada)
            MsgBox(error, Botones::Ok, Icono::Critico);
        return;
    }
    const VersionLeida web = LeeVersion(lineaWeb), propia = LeeVersion(VersionPrograma);
    if (!web.valida || !propia.valida) {
        if (!callada)
            MsgBox(QStringLiteral("No se pudo leer la versión publicada en la Web:\r\n") + Acota(lineaWeb, kCitaVersion),
                   Botones::Ok, Icono::Critico);
        return;
    }
    const bool anticuada = VersionAnterior(propia, web);
    if (callada && !anticuada)
        return;
    MsgBox(QStringLiteral("Su versión: ") + VersionPrograma + QStringLiteral("\r\nen la Web: ") + Acota(lineaWeb, kCitaVersion)
               + QStringLiteral("\r\n\r\n") + (anticuada ? QStringLiteral("debe actualizar!") : QStringLiteral("está actualizado")),
           Botones::Ok, Icono::Exclamacion);
}
}  // namespace

VersionLeida LeeVersion(const QString &texto)
{
    VersionLeida v;
    const qsizetype p1 = texto.indexOf(QLatin1Char('.'));
    if (p1 < 0)
        return v;
    const QString resto = texto.mid(p1 + 1, 10);
    const qsizetype p2 = resto.indexOf(QLatin1Char('.'));
    if (p2 < 0)
        return v;
    v.valida = true;
    v.a = NumeroInicial(texto.left(p1));
    v.b = NumeroInicial(resto.left(p2));
    v.c = NumeroInicial(resto.mid(p2 + 1, 10));
    return v;
}

bool VersionAnterior(const VersionLeida &propia, const VersionLeida &web)
{
    if (propia.a != web.a)
        return propia.a < web.a;
    if (propia.b != web.b)
        return propia.b < web.b;
    return propia.c < web.c;
}

void VerificaVersion() { Verifica(false); }
void VerificaVersionCallada() { Verifica(true); }
