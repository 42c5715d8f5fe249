#pragma once
// The contest window as the keyer's window tests want it: in CW, keying the
// DTR line of COM1 as varCW.cfg saved it, shown.
#include "support/entorno.h"

#include "contest/form4.h"
#include "contest/manipulador.h"
#include "main/form1.h"
#include "store/formularios.h"

// Null when the keying port did not open.
inline Form4 *VentanaDeConcursoEnCW(EntornoPrueba &entorno)
{
    entorno.escribe(QStringLiteral("varCW.cfg"), "COM1\r\n 1 \r\n");
    ReiniciaGlobalesConcurso();
    // The main window is there before any contest, as in the program.
    form1();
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
