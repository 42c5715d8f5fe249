#include "main/form1.h"

#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "store/globales.h"

#include <QFileInfo>
#include <cmath>

namespace {
// The lines of a memory file; false when the file is missing or cannot be read.
bool leeMemoria(const char *nombre, QStringList *lineas)
{
    const QString ruta = RutaPrograma(QString::fromLatin1(nombre));
    return QFileInfo::exists(ruta) && LeeLineasAnsi(ruta, lineas);
}
} // namespace

// Frequency, band label and manual time of the last stored QSO.
void Form1::RestauraMemIni()
{
    QStringList l;
    if (!leeMemoria("mem.ini", &l)) {
        Text1->setText(QStringLiteral("650"));
        return;
    }
    const QString frecuencia = l.value(0);
    const qsizetype punto = frecuencia.indexOf(QLatin1Char('.'));
    if (punto >= 0)
        mhz->selecciona(frecuencia.left(punto));
    // Without a point the kHz are the line's first three characters.
    Text1->setText(frecuencia.mid(punto + 1, 3));
    Label7->setText(l.value(1));
    // Ticking the box puts in the present time; the start-up fills it again
    // once config.ini has given the operator's UTC difference.
    Check1->setChecked(Val(l.value(2)) != 0);
}

// Mode, MHz, kHz and satellite mode as the program was left; they win over mem.ini.
void Form1::RestauraMemoriasCfg()
{
    QStringList l;
    if (leeMemoria("memModo.cfg", &l))
        Combo1->selecciona(l.value(0));
    if (leeMemoria("memMhz.cfg", &l))
        mhz->selecciona(l.value(0));
    if (leeMemoria("memKhz.cfg", &l))
        Text1->setText(l.value(0));
    if (leeMemoria("memqSat.cfg", &l)) {
        // Halves round to even, as the stored value was always read.
        const double estado = std::nearbyint(Val(l.value(0)));
        // 2 is a check box's grey state: ticked, as everywhere the program reads one.
        if (estado == 0 || estado == 1 || estado == 2)
            Check2->setChecked(estado != 0);
    }
}
