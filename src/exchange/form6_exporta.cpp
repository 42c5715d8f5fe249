// "Exportar ADIF" of the search window: the listed QSOs, in list order, into
// an ADIF file the operator names.
#include "exchange/adif_dialogos.h"
#include "exchange/adif_escritura.h"
#include "exchange/form6.h"
#include "exchange/form6_exporta.h"
#include "main/form1.h"
#include "platform/mensajes.h"
#include "store/formularios.h"
#include "store/globales.h"

namespace {
QSOADIF QSODeFila(const QStringList &s)
{
    QSOADIF q;
    q.myCall = s.value(kBusMyCall);
    q.estacion = s.value(kBusEstacion);
    q.modo = s.value(kBusModo);
    q.banda = s.value(kBusBanda);
    q.frecuencia = s.value(kBusFrecuencia);
    q.fecha = s.value(kBusFecha);
    q.hora = s.value(kBusHora);
    q.rse = s.value(kBusRSE);
    q.rsr = s.value(kBusRSR);
    q.nombreSat = s.value(kBusNombreSat);
    q.operador = s.value(kBusOperador);
    q.obs = s.value(kBusObs);
    q.miGrid = s.value(kBusMiGrid);
    q.suGrid = s.value(kBusSuGrid);
    q.sota = s.value(kBusSOTA);
    q.iota = s.value(kBusIOTA);
    q.pota = s.value(kBusPOTA);
    q.mysota = s.value(kBusMYSOTA);
    return q;
}

// The search window hid the main list while it filled; it comes back however the export ends.
struct MuestraListaPrincipal {
    ~MuestraListaPrincipal() { form1()->ListView2->setVisible(true); }
};
} // namespace

bool EscribeResultadoBusqueda(Form6 *f, const QString &ruta, bool comentarioComoQSLMSG, QString *error)
{
    const int cuantos = int(Val(f->Label6->text()));
    // The list's rows read once, in list order, each written as it comes.
    return EscribeExportacionADIF(
        ruta,
        [f, cuantos](const CadaQSOADIF &cada) {
            return f->RecorreResultado([&cada, cuantos](int fila, const QStringList &s) {
                return fila < cuantos && cada(QSODeFila(s));
            });
        },
        comentarioComoQSLMSG, error);
}

void Form6::Command1_Click()
{
    MuestraListaPrincipal alFinal;
    ComentarioComoQSLMSG = false;
    ComentarioComoQSLMSG = MsgBox(QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"), Botones::SiNo,
                                  Icono::Pregunta, QString(), RespSi)
                           == RespSi;
    const int cuantos = int(Val(Label6->text()));
    if (cuantos <= 0) {
        MsgBox(QStringLiteral("No hay QSOs para exportar!"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    const QString ruta = PideArchivoADIF();
    if (ruta.isEmpty())
        return;

    QString error;
    const bool escrito = EscribeResultadoBusqueda(this, ruta, ComentarioComoQSLMSG, &error);
    if (!escrito) {
        // An empty reason: the list could not be read, and the operator has been told.
        if (!error.isEmpty())
            AvisaFalloADIF(ruta, error);
        return;
    }
    hide();
    AvisaGuardadoADIF(ruta);
}
