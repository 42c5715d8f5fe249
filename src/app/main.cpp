#include "main/form1.h"
#include "store/apariencia.h"
#include "store/formularios.h"

#include "platform/aplicacion.h"

int main(int argc, char **argv)
{
    IgnoraSenalDeTamanoDeArchivo();
    Aplicacion app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenarix Vantelo"));
    PreparaAspecto();
    CargaTraduccionesQt();
    Form1 *f = form1();
    f->show();
    const int r = app.exec();
    DestruyeFormularios();
    return r;
}
