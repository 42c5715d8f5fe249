#pragma once
// The contest window as the keyer's window tests and bench want it: in CW,
// keying the DTR line of COM1 as varCW.cfg saved it, shown. The program's
// folder must hold the delivered database.
#include "contest/form4.h"
#include "contest/manipulador.h"
#include "main/form1.h"
#include "platform/carpeta.h"
#include "store/formularios.h"

#include <QFile>

// Null when the keying port did not open.
inline Form4 *VentanaDeConcursoEnCW()
{
    QFile cw(RutaPrograma(QStringLiteral("varCW.cfg")));
    if (!cw.open(QIODevice::WriteOnly) || cw.write("COM1\r\n 1 \r\n") < 0)
        return nullptr;
    cw.close();
    ReiniciaGlobalesConcurso();
    // The main window is there before any contest, as in the program; its
    // start-up timer would ask for the first settings where none are saved.
    form1()->Timer2->stop();
    Form4 *f = form4();
    f->Label2->setText(QStringLiteral("Prueba"));
    f->Timer1->stop();
    f->Combo1->vacia();
    for (const char *m : {"SSB", "CW"})
        f->Combo1->agrega(QString::fromLatin1(m));
    f->show();
    f->Combo1->selecciona(QStringLiteral("CW"));
    f->CambiaPaneles();
    return manipulador().conPuerto([](PuertoSerie &p) { return p.abierto(); }) ? f : nullptr;
}
