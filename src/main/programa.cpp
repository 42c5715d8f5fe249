#include "main/programa.h"

#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "store/apariencia.h"
#include "store/formularios.h"

bool ArrancaPrograma()
{
    // Qt's own words in Spanish from the first box on.
    CargaTraduccionesQt();
    // Before the database, the settings or any port is touched.
    QString motivo;
    if (!TomaCarpetaPrograma(&motivo)) {
        MsgBox(motivo, Botones::Ok, Icono::Exclamacion);
        return false;
    }
    // The folder is this run's: what a run ended in the middle of a write
    // left beside its files goes.
    BorraTemporalesHuerfanos(CarpetaPrograma());
    // A logout, a shutdown or kill: the settings are kept as at a close.
    AtiendeSenalesDeFin([](int senal) { form1()->SalePorSenal(senal); });
    PreparaAspecto();
    form1()->show();
    return true;
}
