// The QSO editor's look-ups and QSL card: they act on the fields as shown,
// saved or not, and change nothing in the log.
#include "main/form5.h"

#include "online/consultas.h"
#include "online/qsl.h"
#include "platform/ajustes.h"

void Form5::Command13_Click() { BusquedaQRZ(Text2->text()); }

void Form5::Command3_Click()
{
    // The editor always asks the service itself over TLS, whatever base the settings hold.
    BusquedaRnT(BaseServicio(HostRnT(), QStringLiteral("https")), Text2->text(), true);
}

void Form5::Command4_Click()
{
    DatosQSL d;
    d.deCall = Text1->text();
    d.paraCall = Text2->text();
    d.fecha = Text4->text();
    d.hora = Text5->text();
    d.modo = Combo2->currentText();
    d.banda = Label11->text();
    d.reporte = Text6->text();
    d.sat = Text12->text();
    d.nota = Text8->text();
    HaceQSL(d);
}
