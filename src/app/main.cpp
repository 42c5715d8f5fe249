/*
 * Starts the program: it ignores the file-size signal, builds the application, names it and runs
 * the start-up. If start-up fails it returns 1 without entering the event loop. Otherwise it runs
 * the loop and destroys the forms once the loop ends.
 */
#include "main/programa.h"
#include "store/formularios.h"

#include "platform/aplicacion.h"

int main(int argc, char **argv)
{
    IgnoraSenalDeTamanoDeArchivo();
    Aplicacion app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenarix Vantelo"));
    if (!ArrancaPrograma())
        return 1;
    const int r = app.exec();
    DestruyeFormularios();
    return r;
}
