#include "store/ptt.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "store/form2.h"
#include "store/formularios.h"

namespace {
void fijaLinea(const QString &linea, bool encendida, quint32 fondo)
{
    PuertoSerie &p = form2()->MSComm1;
    // A closed port refuses the change; the labels still show what was asked.
    if (linea == QLatin1String("DTR"))
        p.fijaDTR(encendida);
    if (linea == QLatin1String("RTS"))
        p.fijaRTS(encendida);
    PintaFondo(form4()->Label8, ColorVB(fondo));
    PintaFondo(form1()->Label13, ColorVB(fondo));
    PintaTexto(form4()->Label8, ColorVB(0xFFFFFF));
    PintaTexto(form1()->Label13, ColorVB(0xFFFFFF));
}
} // namespace

void PTTActivo(const QString &linea) { fijaLinea(linea, true, 0x0000FF); }
void PTTInactivo(const QString &linea) { fijaLinea(linea, false, 0x000040); }

void DeshabilitaPuertoConcurso()
{
    Form4 *f = form4();
    f->Combo3->setEnabled(false);
    f->Check3->setEnabled(false);
    f->Check4->setEnabled(false);
}

void HabilitaPuertoConcurso()
{
    Form4 *f = form4();
    f->Combo3->setEnabled(true);
    f->Check3->setEnabled(true);
    f->Check4->setEnabled(true);
}
