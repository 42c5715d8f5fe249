// The keyer, the CW macros and MasterCheck of the contest window are not built
// yet: these bodies keep the window working without them (nothing is sent, the
// macros and the MasterCheck pane stay empty). The keying lines are still
// switched, so a port opened here never keeps a line up.
#include "contest/form4.h"

void Form4::macros_Click(int) {}
void Form4::ManipulaAbajo() {}
void Form4::ManipulaArriba() {}
void Form4::HScroll1_Change() { LabelVel->setText(QStringLiteral("Vel %1 ppm").arg(HScroll1->value())); }
void Form4::CargaMacrosConcurso() {}
void Form4::GuardaVarCW(const QString &, int) {}
void Form4::GuardaVarOsc(int) {}
void Form4::MasterCheck(const QString &) {}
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
