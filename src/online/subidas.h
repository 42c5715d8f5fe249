#pragma once
#include <QString>
#include <QStringList>

// Uploads of the search result to the national log service (RnT) and to eQSL:
// one GET per QSO, each answer written in colour into the search window's
// answer pane, and the totals at the end of every run.

// What a run takes of one listed QSO (the search list's sub-items).
struct QSOSubida {
    QString estacion;    // 2
    QString banda;       // 3, the listed band
    QString frecuencia;  // 4, MHz text as "7.100"
    QString modo;        // 5
    QString rse;         // 6
    QString fecha;       // 8, "dd/mm/yyyy"
    QString hora;        // 9, "hh:mm"
    QString miCall;      // 10
    QString obs;         // 12
    QString satelite;    // 16
};
// From one row of the search list (item text, then sub-items 1 to 21).
QSOSubida QSODeFila(const QStringList &subItems);

// The band both services get: from the whole MHz of the frequency; a
// frequency the table does not know goes with the QSO's own listed band.
QString BandaParaSubida(const QString &frecuenciaMHz, const QString &bandaListada);
// "dd/mm/yyyy", and "hhmm" from "hh:mm".
QString FechaSubida(const QString &fecha);
QString HoraSubida(const QString &hora);

// The eQSL host (plataforma.ini, Servicios/HostEQSL).
QString HostEQSL();

// The RnT request: every value percent-encoded.
QString DireccionRnT(const QString &usuario, const QString &clave, const QSOSubida &q, bool comentarioComoQSLMSG);
// The eQSL record "<STATION_CALLSIGN:n>...<EOR><EOF>", its header, and the request.
QString RegistroEQSL(const QSOSubida &q, bool comentarioComoQSLMSG);
QString CabeceraEQSL();
QString DireccionEQSL(const QString &usuario, const QString &clave, const QString &registro);

// What the operator does about a QSO sent with no whole answer back (cut,
// or none in time): it may be stored in `servicio` ("RnT", "eQSL"), and it
// stays to be uploaded, so the next run sends it again. `qso`, as "LU3BBB
// del 02/02/2024 14:05", names it unless the text named it already (empty).
QString PuedeHaberLlegado(const QString &qso, const QString &servicio);

// Colours of the answer pane (&HBBGGRR).
enum : quint32 {
    kColorNegro = 0,
    kColorRespuesta = 0x4000,
    kColorError = 0xFF,
    kColorAzul = 0xC00000,
};

// State shared by a run and the answer handler.
extern bool RespuestaRecibida;  // the wait for the current request is over
extern bool CortarSubida;       // stop the run after the current QSO
extern QString CargadosRnT, DuplicadosRnT;
extern int CargadoseQSL, DuplicadoseQSL;
extern QString UltimaRespuesta;
extern quint32 ColorRespuesta;

// The two runs ("Subir a RnT", "Subir a eQSL").
void SubidaRnT();
void SubidaeQSL();
// Whether a run is under way.
bool SubidaEnCurso();
