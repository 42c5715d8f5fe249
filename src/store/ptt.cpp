#include "store/ptt.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "store/form2.h"
#include "store/formularios.h"

#include "platform/mensajes.h"
#include "platform/reproductor.h"

#include <QLabel>
#include <QPointer>
#include <cstdlib>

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

QString LineaPTTElegida() { return form2()->RTS->isChecked() ? QStringLiteral("RTS") : QStringLiteral("DTR"); }

void PTTActivo(const QString &linea) { fijaLinea(linea, true, 0x0000FF); }
void PTTInactivo(const QString &linea) { fijaLinea(linea, false, 0x000040); }

namespace {
// The lines a voice CQ keyed and nobody has released yet.
struct LineasPendientes {
    QPointer<Form2> ajustes;
    bool dtr = false, rts = false;
};
LineasPendientes &pendientes()
{
    static LineasPendientes p;
    return p;
}
void anota(const QString &linea, bool keyed)
{
    if (linea == QLatin1String("DTR"))
        pendientes().dtr = keyed;
    else if (linea == QLatin1String("RTS"))
        pendientes().rts = keyed;
}
} // namespace

void SueltaLineaCQPendiente(const QString &linea)
{
    LineasPendientes &p = pendientes();
    const bool keyed = linea == QLatin1String("DTR") ? p.dtr : linea == QLatin1String("RTS") && p.rts;
    if (keyed && p.ajustes) {
        if (linea == QLatin1String("DTR"))
            p.ajustes->MSComm1.fijaDTR(false);
        else
            p.ajustes->MSComm1.fijaRTS(false);
    }
    anota(linea, false);
}

void SueltaLineasCQPendientes()
{
    SueltaLineaCQPendiente(QStringLiteral("DTR"));
    SueltaLineaCQPendiente(QStringLiteral("RTS"));
}

void ActivaLineaCQ(QString &enUso, const QString &linea)
{
    static bool registrado = false;
    if (!registrado) {
        registrado = true;
        std::atexit(SueltaLineasCQPendientes);
    }
    pendientes().ajustes = form2();
    enUso = linea;
    anota(linea, true);
    PTTActivo(linea);
}

void SueltaLineaCQ(QString &enUso)
{
    if (enUso.isEmpty())
        return;
    const QString linea = enUso;
    enUso.clear();
    anota(linea, false);
    PTTInactivo(linea);
}

namespace {
// The file a player was last asked to play, for the message of a failure
// that comes later.
constexpr char kArchivoCQ[] = "archivoCQ";
} // namespace

void DiceQueElCQNoSuena(const QString &archivo, const QString &causa)
{
    // The path on a line of its own: a long one must not hide the cause.
    MsgBox(QStringLiteral("No se puede reproducir el archivo del CQ: ") + causa + QStringLiteral(".\n") + archivo,
           Botones::Ok, Icono::Exclamacion);
}

Reproductor *ReproductorCQ(QWidget *ventana, QString &enUso, QLabel *rotulo)
{
    Reproductor *j = CreaReproductor(ventana);
    QObject::connect(j, &Reproductor::leyendoArchivo, rotulo, [rotulo, titulo = rotulo->text()](bool enCurso) {
        rotulo->setText(enCurso ? QStringLiteral("Leyendo el CQ...") : titulo);
    });
    // A slow share takes many seconds: the operator sees it is coming. Short,
    // so that "100%" fits the contest window's caption in its large type.
    QObject::connect(j, &Reproductor::porcionLeida, rotulo, [rotulo](int porcentaje) {
        rotulo->setText(QStringLiteral("Leyendo CQ %1%").arg(porcentaje));
    });
    // Direct: the line is up when the slot returns, and only then does the sound start.
    QObject::connect(j, &Reproductor::listo, ventana, [&enUso] { ActivaLineaCQ(enUso, LineaPTTElegida()); },
                     Qt::DirectConnection);
    QObject::connect(j, &Reproductor::fallo, ventana, [j, &enUso](const QString &causa) {
        SueltaLineaCQ(enUso);
        DiceQueElCQNoSuena(j->property(kArchivoCQ).toString(), causa);
    });
    return j;
}

void LlamaCQ(Reproductor *jugador, QString &enUso)
{
    // F1 while a call plays starts it again: the line is released first, so a
    // file that then cannot be played leaves the transmitter unkeyed.
    jugador->cierra();
    SueltaLineaCQ(enUso);
    const QString archivo = form2()->Label6->text();
    if (archivo.isEmpty())
        return;
    jugador->setProperty(kArchivoCQ, archivo);
    // Opening starts reading the file and refuses at once what cannot even
    // be read; what the read refuses later comes as a failure to play.
    if (!jugador->abre(archivo)) {
        if (!jugador->errorMostrado())
            DiceQueElCQNoSuena(archivo, jugador->error());
        return;
    }
    jugador->reproduce();
}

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
