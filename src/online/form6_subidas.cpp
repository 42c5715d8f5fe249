#include "exchange/form6.h"

#include "online/subidas.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "platform/textos.h"
#include "platform/web.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

bool RespuestaRecibida = false;
bool CortarSubida = false;
QString CargadosRnT = QStringLiteral("0");
QString DuplicadosRnT = QStringLiteral("0");
int CargadoseQSL = 0;
int DuplicadoseQSL = 0;
QString UltimaRespuesta;
quint32 ColorRespuesta = kColorRespuesta;

namespace {

enum class Servicio { RnT, eQSL };

// An upload's answer is a line or two ("OK! ...", "Result: 1 out of 1 ...").
constexpr qsizetype kMostradoEnPanel = 500;
constexpr int kLineasDelPanel = 5000;

// What the run and the answer handler share beyond the named variables.
struct EstadoCorrida {
    bool enCurso = false;
    bool esperando = false;      // a request waits: only its answer counts
    bool tiempoAgotado = false;  // the time-out ended the wait
    QEventLoop *bucle = nullptr;
    QString servicio;  // "RnT", "eQSL"
    QString qso;       // the QSO waiting, as a line names it: "LU3BBB del 02/02/2024 14:05"
};
EstadoCorrida corrida;

void TerminaEspera()
{
    if (corrida.bucle)
        corrida.bucle->quit();
}

// Hiding or closing the search window during a run stops it: what is left
// would run in a window nobody sees.
class GuardiaVentana : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // A minimised window is hidden by the system, not by the operator.
        if (e->type() == QEvent::Hide && !e->spontaneous()) {
            CortarSubida = true;
            RespuestaRecibida = true;
            TerminaEspera();
        }
        return false;
    }
};

Web *Navegador(Form6 *f)
{
    if (!f->WebBrowser1) {
        f->WebBrowser1 = new Web(f);
        QObject::connect(f->WebBrowser1, &Web::termino, f,
                         [f](const RespuestaWeb &r) { f->WebBrowser1_NavigateComplete2(r); });
    }
    return f->WebBrowser1;
}

void AvanzaBarra(Form6 *f)
{
    QProgressBar *b = f->ProgressBar1;
    if (b->value() < b->maximum())
        b->setValue(qMax(b->value(), b->minimum()) + 1);
}

QString Numero(const QString &texto, int suma) { return QString::number(static_cast<long long>(Val(texto)) + suma); }

// The pane's line for a QSO that got no page. "No connection" only when
// nothing reached the service: once a request went out, the operator reads
// what the service did instead (its answer was cut, malformed, sent back),
// and which QSO may be stored there.
QString LineaSinPagina(const RespuestaWeb &r)
{
    QString causa = CausaSinPagina(r);
    if (!r.enviado) {
        // Why no connection could be made (refused, no such host, a
        // time-out), as the client knows it.
        if (causa.isEmpty() && !r.error.isEmpty()) {
            causa = r.error;
            causa[0] = causa[0].toUpper();
            if (!causa.endsWith(QLatin1Char('.')))
                causa += QLatin1Char('.');
        }
        return causa.isEmpty() ? QStringLiteral("Sin conexión con el servicio.")
                               : QStringLiteral("Sin conexión con el servicio. ") + causa;
    }
    // A redirect not followed says itself what to check: the service sent
    // the request elsewhere rather than take it.
    if (r.fin == RespuestaWeb::Rechazada && r.estadoHttp >= 300 && r.estadoHttp < 400)
        return causa;
    // The service sent the request on, and that connection failed.
    if (causa.isEmpty())
        causa = r.error.isEmpty() ? QStringLiteral("El servicio no dio ninguna página.")
                                  : QStringLiteral("El servicio no dio ninguna página: ") + r.error + QLatin1Char('.');
    return causa + QLatin1Char(' ') + PuedeHaberLlegado(corrida.qso, corrida.servicio);
}

// One request and its wait for the QSO `q`.
void EsperaRespuesta(Form6 *f, const QString &direccion, const QSOSubida &q)
{
    corrida.qso = q.estacion + QStringLiteral(" del ") + q.fecha + QLatin1Char(' ') + q.hora;
    RespuestaRecibida = false;
    corrida.tiempoAgotado = false;
    f->Timer2->start();
    corrida.esperando = true;
    Web *w = Navegador(f);
    w->navega(direccion);
    if (!RespuestaRecibida) {
        QEventLoop bucle;
        corrida.bucle = &bucle;
        bucle.exec();
        corrida.bucle = nullptr;
    }
    corrida.esperando = false;
    f->Timer2->stop();
    // A request given up on is dropped, so its late answer never counts.
    if (w->ocupado())
        w->aborta();
    if (corrida.tiempoAgotado)
        AgregaLineaRespuesta(kColorError, QStringLiteral("Sin respuesta en 5 segundos para el QSO con %1. %2")
                                              .arg(corrida.qso, PuedeHaberLlegado(QString(), corrida.servicio)));
    EventosPendientes();
}

void Subida(Servicio s)
{
    if (corrida.enCurso)
        return;
    Form6 *f = form6();
    const bool rnt = s == Servicio::RnT;
    auto cuenta = [rnt] {
        Form2 *c = form2();
        return rnt ? std::make_pair(c->Text8->text(), c->Text7->text())
                   : std::make_pair(c->Text9->text(), c->Text10->text());
    };
    auto [usuario, clave] = cuenta();
    if (usuario.isEmpty() || clave.isEmpty()) {
        MsgBox(QStringLiteral("Sin configurar Usuario o Contraseña!"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    if (Val(f->Label6->text()) > 50) {
        const int r = MsgBox(QStringLiteral("Más de 50 QSOs para subir!\n\npuede que domore mucho tiempo, prosigue o "
                                            "Cancela?\n\nSUGERENCIA: Filre por fecha para subilos en etapas"),
                             Botones::OkCancelar, Icono::Exclamacion, QString(), RespCancelar);
        if (r != RespOk)
            return;
    }
    ComentarioComoQSLMSG = false;
    if (MsgBox(QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"), Botones::SiNo, Icono::Pregunta) == RespSi)
        ComentarioComoQSLMSG = true;
    const int n = int(Val(f->Label6->text()));
    if (n <= 0) {
        MsgBox(QStringLiteral("No hay QSOs para exportar!"), Botones::Ok, Icono::Exclamacion);
        return;
    }

    corrida.enCurso = true;
    const QString nombre = rnt ? QStringLiteral("RnT") : QStringLiteral("eQSL");
    corrida.servicio = nombre;
    f->Frame5->setTitle(rnt ? QStringLiteral("Respuesta de Tornavia ...") : QStringLiteral("Respuesta de Log eQSL ..."));
    f->RichTextBox1->clear();
    // However long the run, the pane keeps its last lines only.
    f->RichTextBox1->document()->setMaximumBlockCount(kLineasDelPanel);
    // One run at a time, and the pane stays until its totals are written.
    f->Command6->setEnabled(false);
    f->Command8->setEnabled(false);
    f->Command7->setEnabled(false);
    AgregaLineaRespuesta(kColorNegro, QStringLiteral("Conectando con ") + nombre + QStringLiteral(" ..."));
    if (!rnt)
        AgregaLineaRespuesta(kColorNegro, QString(26, QLatin1Char('-')));
    CortarSubida = false;
    EventosPendientes();
    if (rnt) {
        CargadosRnT = QStringLiteral("0");
        DuplicadosRnT = QStringLiteral("0");
    } else {
        CargadoseQSL = 0;
        DuplicadoseQSL = 0;
    }
    std::tie(usuario, clave) = cuenta();
    f->Frame5->show();
    f->Frame5->raise();
    f->ProgressBar1->setMinimum(0);
    f->ProgressBar1->setMaximum(n);
    f->ProgressBar1->setValue(0);

    // The run's own copy of the list: a search started meanwhile does not change it.
    std::vector<QSOSubida> qsos;
    qsos.reserve(size_t(n));
    const bool leida = f->RecorreResultado([&](int, const QStringList &sub) {
        qsos.push_back(QSODeFila(sub));
        return int(qsos.size()) < n;
    });

    auto *guardia = new GuardiaVentana(f);
    f->installEventFilter(guardia);
    if (leida) {
        for (const QSOSubida &q : qsos) {
            if (!f->isVisible())
                break;
            QString direccion;
            if (rnt) {
                direccion = DireccionRnT(usuario, clave, q, ComentarioComoQSLMSG);
            } else {
                const QString registro = RegistroEQSL(q, ComentarioComoQSLMSG);
                AgregaLineaRespuesta(kColorAzul, registro.left(75) + QStringLiteral(" ..."));
                direccion = DireccionEQSL(usuario, clave, registro);
            }
            EsperaRespuesta(f, direccion, q);
            if (CortarSubida)
                break;
        }
    }
    delete guardia;

    const bool hay = Val(f->Label6->text()) != 0;
    f->Command6->setEnabled(hay);
    f->Command8->setEnabled(hay);
    f->Command7->setEnabled(true);
    const QString raya(28, QLatin1Char('-'));
    AgregaLineaRespuesta(kColorAzul, raya);
    AgregaLineaRespuesta(kColorAzul, QStringLiteral("QSOs   Cargados: ")
                                         + (rnt ? CargadosRnT : QString::number(CargadoseQSL)));
    AgregaLineaRespuesta(kColorAzul, QStringLiteral("QSOs Duplicados: ")
                                         + (rnt ? DuplicadosRnT : QString::number(DuplicadoseQSL)));
    AgregaLineaRespuesta(kColorAzul, QStringLiteral("Desconectado de ") + nombre + QLatin1Char('.'));
    AgregaLineaRespuesta(kColorAzul, raya);
    corrida.enCurso = false;
}

} // namespace

bool SubidaEnCurso() { return corrida.enCurso; }
void SubidaRnT() { Subida(Servicio::RnT); }
void SubidaeQSL() { Subida(Servicio::eQSL); }

void Form6::Command6_Click() { SubidaRnT(); }
void Form6::Command8_Click() { SubidaeQSL(); }

void Form6::Timer2_Timer()
{
    corrida.tiempoAgotado = corrida.esperando;
    RespuestaRecibida = true;
    TerminaEspera();
}

void Form6::WebBrowser1_NavigateComplete2(const RespuestaWeb &r)
{
    if (IgnorarRespuestas || !corrida.esperando || r.fin == RespuestaWeb::Abortada)
        return;
    if (r.fin != RespuestaWeb::Completa) {
        // No answer page at all. The reason may quote the address, which
        // carries the password: it is not shown.
        AgregaLineaRespuesta(kColorError, LineaSinPagina(r));
        AvanzaBarra(this);
        RespuestaRecibida = true;
        TerminaEspera();
        return;
    }
    UltimaRespuesta = r.textoPagina;
    ColorRespuesta = kColorRespuesta;
    const QString &t = UltimaRespuesta;
    if (t.contains(QStringLiteral("Error de Contraseña!")) || t.contains(QLatin1String("NO existe en RnT!"))) {
        ColorRespuesta = kColorError;
        CortarSubida = true;
    }
    if (t.contains(QLatin1String("Error:")) || t.contains(QLatin1String("duplicado!"))
        || t.contains(QLatin1String("Call ni Alias")))
        ColorRespuesta = kColorError;
    AvanzaBarra(this);
    if (t.contains(QLatin1String("duplicado!")))
        DuplicadosRnT = Numero(DuplicadosRnT, 1);
    if (t.contains(QLatin1String("OK!")))
        CargadosRnT = Numero(CargadosRnT, 1);
    if (t.contains(QLatin1String("Duplicate")))
        ++DuplicadoseQSL;
    if (t.contains(QLatin1String("Result: 1")))
        ++CargadoseQSL;
    // The pane shows a bounded start of each answer: a page megabytes long
    // would stall the window at every QSO and pile up in the pane.
    AgregaLineaRespuesta(ColorRespuesta, Acota(UltimaRespuesta, kMostradoEnPanel));
    RespuestaRecibida = true;
    TerminaEspera();
}
