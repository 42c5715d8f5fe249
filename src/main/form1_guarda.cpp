#include "main/form1.h"

#include "platform/mensajes.h"
#include "store/escrituras.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/memorias.h"
#include "store/verificaciones.h"

#include <QDateTime>

// "Ingresar QSO": the button stores nothing that Enter would refuse. The box
// being edited keeps the focus when the button is clicked, so its own leaving
// check runs here first.
void Form1::Command2_Click()
{
    if (cajaConFoco() && !SalidaDe(cajaConFoco()))
        return;
    if (!EntradaAceptable())
        return;
    GuardaQSO();
}

// Stores the entry as a new QSO of the log in use. The entry fields are
// emptied only once the row is written: a failed write keeps what was typed.
bool Form1::GuardaQSO()
{
    const QString estacion = Corresponsal->text();
    const QString banda = Label7->text();
    QString modo = Combo1->texto();
    const QString rse = RSE->text();
    const QString rsr = RSR->text();
    const QString fecha = Fecha->text();
    const QString hora = Hora->text();
    const QString miCall = Label2->text();
    const QString operador = Label3->text();
    const QString obs = Obs->text();
    const QString frecuencia = mhz->texto() + QLatin1Char('.') + Text1->text();
    const QString suGrid = Text2->text();
    const QString miGrid = Label8->text();
    QString satelite;
    if (!Frame2->isHidden()) {
        satelite = Combo3->texto();
        modo = Modo->text().remove(QStringLiteral("Modo: "));
    }

    // A QSO without the own call or without a log would be stored where no
    // list shows it and with no station: the settings must be completed first.
    if (miCall.trimmed().isEmpty() || LogEnUso.trimmed().isEmpty()) {
        MsgBox(miCall.trimmed().isEmpty()
                   ? QStringLiteral("Falta la señal distintiva de la estación: complétela en Configuración antes de ingresar QSOs.")
                   : QStringLiteral("No hay un log en uso: abra o cree un log antes de ingresar QSOs."),
               Botones::Ok, Icono::Exclamacion);
        return false;
    }

    // In manual time the button can come here with a date or time that no
    // check has seen; such a QSO is not stored.
    if (FechaInvalida(fecha) != 0) {
        MsgBox(QStringLiteral("la Fecha ") + fecha + QStringLiteral(" no es válida!\n\nFormato: dd/mm/aaaa"),
               Botones::Ok, Icono::Exclamacion);
        if (Fecha->isEnabled())
            Fecha->setFocus();
        return false;
    }
    if (HoraInvalida(hora) != 0) {
        MsgBox(QStringLiteral("la Hora ") + hora + QStringLiteral(" no es válida!\n\nFormato: hh:mm"), Botones::Ok,
               Icono::Exclamacion);
        if (Hora->isEnabled())
            Hora->setFocus();
        return false;
    }

    // mem.ini is written first, but a failure is told only once the QSO is
    // stored: when the store fails too, its own message is the one message.
    const QString falloMemIni = GuardaMemIniSinAviso();

    // A typed local time becomes UTC. The arithmetic is on the wall clock, so
    // that no daylight-saving rule of this machine shifts it.
    const QDateTime t(QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy")),
                      QTime::fromString(hora, QStringLiteral("hh:mm")), Qt::UTC);
    int desfase = 0;
    if (!Label11->isHidden() && Label11->text() == QLatin1String("LU"))
        desfase = int(Val(form2()->Text3->text()));
    const QDateTime u = t.addSecs(-qint64(desfase) * 3600);

    if (!AgregaQSO(estacion, banda, modo, rse, rsr, u.toString(QStringLiteral("dd/MM/yyyy")),
                   u.toString(QStringLiteral("hh:mm:ss")), miCall, operador, obs, frecuencia, miGrid, suGrid,
                   satelite, SOTA->text(), IOTA->text(), POTA->text(), MYSOTA->text()))
        return false;
    AvisaFalloDeMemIni(falloMemIni);

    Corresponsal->clear();
    if (!Check3->isChecked())
        Obs->clear();
    Text2->clear();
    ListView2->clear();
    CargaLog(LogEnUso, 1);
    if (Corresponsal->isEnabled())
        Corresponsal->setFocus();
    return true;
}
