#include "online/qsl.h"

#include "platform/ajustes.h"
#include "platform/ansi.h"
#include "platform/mensajes.h"
#include "platform/proceso.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>

QString CarpetaQartus()
{
    return AjustePlataforma(QStringLiteral("Programas/CarpetaQartus"), QDir::home().filePath(QStringLiteral("Qartus")));
}

QString ProgramaQartus()
{
    return QDir(CarpetaQartus()).filePath(AjustePlataforma(QStringLiteral("Programas/ProgramaQartus"), QStringLiteral("qartus")));
}

QString ArgumentoQartus(const DatosQSL &d)
{
    return QStringLiteral("Qartu$de=") + d.deCall + QStringLiteral("$para=") + d.paraCall + QStringLiteral("$fecha=") + d.fecha
           + QStringLiteral("$hora=") + d.hora + QStringLiteral("$modo=") + d.modo + QStringLiteral("$banda=") + d.banda
           + QStringLiteral("$reporte=") + d.reporte + QStringLiteral("$sat=") + d.sat.toUpper() + QStringLiteral("$nota=")
           + d.nota;
}

QString NombreImagenQSL(const QString &paraCall, const QString &fecha)
{
    QString llamada = paraCall;
    for (QChar separador : {QLatin1Char('/'), QLatin1Char('\\')})
        llamada.replace(separador, QLatin1Char('_'));
    if (llamada == QLatin1String(".") || llamada == QLatin1String(".."))
        llamada = QStringLiteral("_");
    return llamada + QLatin1Char('_') + QString(fecha).remove(QLatin1Char('/')).remove(QLatin1Char('\\')) + QStringLiteral(".jpg");
}

bool DisenoSirve(const QString &archivo, const QString &miCall)
{
    QStringList lineas;
    if (!LeeLineasAnsi(archivo, &lineas))
        return false;  // an unreadable design serves nobody
    for (const QString &l : lineas)
        if (l.contains(QLatin1String("SuCall=")) && QString(l).remove(QStringLiteral("SuCall=")) == miCall)
            return true;
    return false;
}

void HaceQSL(const DatosQSL &d)
{
    const QString programa = ProgramaQartus();
    if (!QFileInfo(programa).isFile()) {
        MsgBox(QStringLiteral("No se encuentra programa Qartus"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    const QDir disenos(QDir(CarpetaQartus()).filePath(QStringLiteral("MisQSLs")));
    bool hay = false;
    for (const QString &nombre : disenos.entryList({QStringLiteral("*.qsl")}, QDir::Files, QDir::Name)) {
        if (DisenoSirve(disenos.filePath(nombre), d.deCall)) {
            hay = true;
            break;
        }
    }
    if (!hay) {
        MsgBox(QStringLiteral("El programa Qartus no tiene Diseño de QSL para ") + d.deCall, Botones::Ok, Icono::Exclamacion);
        return;
    }
    if (!IniciaPrograma(programa, {ArgumentoQartus(d)}, CarpetaQartus())) {
        MsgBox(QStringLiteral("No se pudo iniciar el programa Qartus"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    // The program makes the card on its own time: it may not be there yet.
    const QString salida = QDir(CarpetaQartus()).filePath(QStringLiteral("Salida"));
    const QString imagen = QDir(salida).filePath(NombreImagenQSL(d.paraCall, d.fecha));
    const QString mostrado = d.paraCall + QLatin1Char('_') + QString(d.fecha).remove(QLatin1Char('/')) + QStringLiteral(".jpg");
    if (MsgBox(QStringLiteral("Qartus está haciendo la QSL ") + mostrado + QStringLiteral(" en ") + salida
                   + QStringLiteral("/\r\n\r\nDesea verla?"),
               Botones::SiNo, Icono::Pregunta, QString(), RespSi)
        != RespSi)
        return;
    if (!QFileInfo(imagen).isFile()) {
        MsgBox(QStringLiteral("La QSL todavía no está en ") + imagen, Botones::Ok, Icono::Exclamacion);
        return;
    }
    AbreConProgramaPredeterminado(imagen);
}
