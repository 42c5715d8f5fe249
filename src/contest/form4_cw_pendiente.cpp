// The contest window's hooks into the keyer, the CW macros and MasterCheck.
// The keyer is not wired in yet: the macro keys and the manual key send
// nothing. The keying lines are still switched, so a port opened here never
// keeps a line up.
#include "contest/form4.h"
#include "contest/macros.h"
#include "contest/mastercheck.h"
#include "store/globales.h"

void Form4::macros_Click(int) {}
void Form4::ManipulaAbajo() {}
void Form4::ManipulaArriba() {}
void Form4::HScroll1_Change() { LabelVel->setText(QStringLiteral("Vel %1 ppm").arg(HScroll1->value())); }
void Form4::CargaMacrosConcurso() { ::CargaMacrosConcurso(); }
void Form4::GuardaVarCW(const QString &puerto, int dtr) { ::GuardaVarCW(puerto, dtr); }
void Form4::GuardaVarOsc(int oscuro) { ::GuardaVarOsc(oscuro); }
void Form4::MasterCheck(const QString &parcial)
{
    MuestraMasterCheck(BuscaMasterCheck(parcial, ListaMaster), MCheck, List1, List2);
}
void Form4::MCheck_DblClick() {}
void Form4::Command5_Click() {}
void Form4::amc_Click() {}
void Form4::Timer4_Timer() {}
void Form4::LineaEncendida(const QString &linea)
{
    if (linea == QLatin1String("DTR"))
        MSComm1.fijaDTR(true);
    else if (linea == QLatin1String("RTS"))
        MSComm1.fijaRTS(true);
    Image1->show();
}
void Form4::LineaApagada(const QString &linea)
{
    if (linea == QLatin1String("DTR"))
        MSComm1.fijaDTR(false);
    else if (linea == QLatin1String("RTS"))
        MSComm1.fijaRTS(false);
    Image1->hide();
}
void Form4::LineaKeyerOn() { LineaEncendida(Check3->isChecked() ? QStringLiteral("DTR") : QStringLiteral("RTS")); }
void Form4::LineaKeyerOff() { LineaApagada(Check3->isChecked() ? QStringLiteral("DTR") : QStringLiteral("RTS")); }
