// The contest window completes its state every time it becomes active.
#include "contest/comun.h"
#include "contest/concursos.h"
#include "contest/form4.h"

#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "store/globales.h"

#include <QFileInfo>

namespace {
const char *const kBandas[8] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
}

void Form4::Form_Activate()
{
    if (VuelveDeMacros) {
        VuelveDeMacros = false;
        return;
    }
    macros[3]->setText(QStringLiteral("F4-") + Text2->text());
    // The fields show UTC from the first moment, not a second later.
    if (Timer1->isActive())
        Timer1_Timer();

    // Keying port and line. Those in force in this run stay: a set-up never
    // moves the key to another device, nor closes and reopens the one in use
    // (a pass may be keying it). Before that, the ones saved when a contest
    // window was last closed. With none saved the list shows no port and
    // nothing is opened: whatever hangs on a port nobody chose would see a
    // blip of both lines.
    Combo3->vacia();
    for (int n = 1; n <= 20; ++n)
        Combo3->agrega(QStringLiteral("COM%1").arg(n));
    QString puerto = PuertoManipulacionEnUso;
    int cajas = LineasManipulacionEnUso;
    QStringList lineas;
    if ((puerto.isEmpty() || cajas < 0) && LeeLineasAnsi(RutaPrograma(QStringLiteral("varCW.cfg")), &lineas)) {
        // A file cut short, or naming a port the list lacks, names no port.
        if (puerto.isEmpty() && !lineas.isEmpty())
            puerto = lineas.at(0).trimmed();
        if (cajas < 0 && lineas.size() > 1)
            cajas = Val(lineas.at(1)) == 1 ? 1 : 2;
    }
    if (cajas < 0)
        cajas = 1;  // DTR keys unless told otherwise
    if (cajas & 1) {
        Check3->setChecked(true);
    } else if (cajas & 2) {
        Check4->setChecked(true);
    } else {
        Check3->setChecked(false);
        Check4->setChecked(false);
    }
    LineasManipulacionEnUso = cajas;
    if (!puerto.isEmpty())
        Combo3->selecciona(puerto);
    if (LeeLineasAnsi(RutaPrograma(QStringLiteral("varOsc.cfg")), &lineas) && !lineas.isEmpty()
        && Val(lineas.at(0)) == 1)
        Check7->setChecked(true);

    CargaMacrosConcurso();

    if (HScroll1->value() == 20)
        HScroll1_Change();
    else
        HScroll1->setValue(20);
    // The set-up follows a showing or one of the contest's own windows, never
    // typing: it leaves the operator in the call box, as a move of the bar does.
    concurso::Enfoca(Corresponsal);

    const QString banda = Combo2->texto();
    Combo2->vacia();
    for (const char *b : kBandas)
        Combo2->agrega(QString::fromLatin1(b));
    Combo2->selecciona(banda.isEmpty() ? QStringLiteral("80m") : banda);

    sPorcentaje->resize(0, sPorcentaje->height());

    const bool fija = Label3->text() == QLatin1String("Fija");
    if (fija)
        PoneSerieEnviada(Label4->text());
    const QString ultimaBanda = UltimoModoOBandaConcurso(QStringLiteral("B"));
    if (!ultimaBanda.isEmpty())
        Combo2->selecciona(ultimaBanda);
    const QString ultimoModo = UltimoModoOBandaConcurso(QStringLiteral("M"));
    if (!ultimoModo.isEmpty())
        Combo1->selecciona(ultimoModo);
    if (!fija) {
        const auto serie = UltimaSerieEnviada(Corresponsal->text(), Combo1->texto(), Combo2->texto());
        PoneSerieEnviada(QString::number(qint64(serie ? Val(*serie) : 0) + 1));
    }

    IgnorarCambioModo = false;
    Timer2->start();
    if (ListView2->columnCount() >= 12) {
        AnchoDeDiseno(ListView2, 5, 1000);
        AnchoDeDiseno(ListView2, 6, 1500);
        AnchoDeDiseno(ListView2, 11, 1500);
    }
}
