#include "exchange/adif_dialogos.h"

#include "platform/causas.h"
#include "platform/dialogos.h"
#include "platform/mensajes.h"
#include "platform/visor_texto.h"

#include <QFileInfo>

QString PideArchivoADIF()
{
    const QString ruta = DialogoGuardarArchivo(QStringLiteral("Exportar a ADIF ..."), QStringLiteral("ADIF (*.adi)|*.adi"),
                                               QString());
    if (ruta.isEmpty())
        return QString();
    if (QFileInfo::exists(ruta)
        && MsgBox(QStringLiteral("El archivo \n") + ruta + QStringLiteral("\nya existe!\n\nsobregraba?"), Botones::SiNo,
                  Icono::Pregunta, QString(), RespNo)
               != RespSi)
        return QString();
    return ruta;
}

void AvisaGuardadoADIF(const QString &ruta)
{
    if (MsgBox(ruta + QStringLiteral("\nGuardado!\n\nDesea verlo?"), Botones::SiNo, Icono::Exclamacion, QString(), RespNo)
        == RespSi)
        MuestraArchivoDeTexto(ruta);
}

void AvisaFalloADIF(const QString &ruta, const QString &motivo)
{
    MsgBox(QStringLiteral("No se pudo guardar el archivo\n") + ruta + QStringLiteral("\n\n") + CausaConConsejo(motivo),
           Botones::Ok, Icono::Critico);
}
