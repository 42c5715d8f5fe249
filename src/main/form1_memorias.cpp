#include "main/form1.h"

// Start-up restores the entry state of the last run here.
void Form1::RestauraMemIni()
{
    Text1->setText(QStringLiteral("650"));
}

void Form1::RestauraMemoriasCfg() {}
