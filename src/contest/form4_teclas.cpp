// The contest window's key map, clock, mode panels, options, keying port and voice CQ.
#include "contest/concursos.h"
#include "contest/form4.h"
#include "contest/comun.h"
#include "contest/form7.h"

#include "platform/reloj.h"
#include "platform/reproductor.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/ptt.h"
#include "store/temas.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTimer>
#include <dlfcn.h>

using namespace concurso;

namespace {

std::optional<bool> repeticionDetectableFijada;
bool repeticionDetectable = true;

// X11 sends a held key as pairs of release and press unless the client asks
// for detectable auto-repeat; Qt marks only some of those pairs as repeats,
// and each unmarked one would lift the manual key for a moment. Other window
// systems mark every repeat.
void PideRepeticionDetectable()
{
    static bool pedida = false;
    if (pedida)
        return;
    pedida = true;
#if QT_CONFIG(xcb)
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return;
    // Looked up at run time: the program builds and runs where there is no X11.
    using Funcion = int (*)(Display *, int, int *);
    auto f = reinterpret_cast<Funcion>(dlsym(RTLD_DEFAULT, "XkbSetDetectableAutoRepeat"));
    int soportada = 0;
    if (f)
        f(x11->display(), 1, &soportada);
    repeticionDetectable = soportada != 0;
#endif
}

bool RepeticionDetectable()
{
    return repeticionDetectableFijada ? *repeticionDetectableFijada : repeticionDetectable;
}

// Where the pairs still come, a release of the manual key waits one repeat
// interval: a press of the key within it means the key never came up.
int IntervaloDeRepeticionMs()
{
    const int porSegundo = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    return porSegundo > 0 ? (1000 + porSegundo - 1) / porSegundo : 50;
}

QTimer *SueltaPendiente(Form4 *f)
{
    auto *t = f->findChild<QTimer *>(QStringLiteral("sueltaManual"), Qt::FindDirectChildrenOnly);
    if (!t) {
        t = new QTimer(f);
        t->setObjectName(QStringLiteral("sueltaManual"));
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, f, &Form4::ManipulaArriba);
    }
    return t;
}

} // namespace

bool Form4::Form_KeyDown(QKeyEvent *e)
{
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        Form_KeyPress_Enter();
        return true;  // no field types Enter
    }
    if (k == Qt::Key_F8) {
        // Hiding the list hands its focus on to the next box: the operator
        // left it there.
        const bool conFoco = ListView2->hasFocus();
        ListView2->hide();
        ListView2->show();
        if (conFoco)
            ListView2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (k == Qt::Key_Control) {
        TeclaCtrl = true;
        return false;
    }
    if (k == Qt::Key_F12)
        EditaUltimoQSOConcurso();
    // The keyer's speed and nothing else: a list or a box with the focus
    // would page or step on it as well.
    if (k == Qt::Key_PageDown) {
        if (HScroll1->value() < 40)
            HScroll1->setValue(HScroll1->value() + 1);
        return true;
    }
    if (k == Qt::Key_PageUp) {
        if (HScroll1->value() > 10)
            HScroll1->setValue(HScroll1->value() - 1);
        return true;
    }
    // Ctrl is read from the key itself: a Ctrl let go while another window was
    // active must not turn a plain W into a command.
    if (k == Qt::Key_W && e->modifiers().testFlag(Qt::ControlModifier)) {
        Corresponsal->clear();
        Enfoca(Corresponsal);
        return true;
    }
    // While the CW panel shows, the arrow is the key and nothing else: going on
    // to a focused list it would step the mode, band or port under the key.
    if (k == Qt::Key_Down && (Frame1->isVisible() || TeclaManualAbajo(this))) {
        // Before any look: a stop landing from here on dropped the line too.
        const int suspensiones = SuspensionesDelPrograma();
        PideRepeticionDetectable();
        QTimer *suelta = SueltaPendiente(this);
        if (suelta->isActive())
            suelta->stop();  // the release just before was a repeat
        // A press queued during a stop that dropped the line keys nothing.
        else if (!PulsacionDeAntesDeUnaParada(this, e->timestamp()) && !e->isAutoRepeat() && Frame1->isVisible())
            ManipulaAbajo(suspensiones);
        return true;
    }
    if (k == Qt::Key_Escape) {
        if (Frame4->isVisible()) {
            Frame4->hide();
            Label7->hide();
        }
        DetieneCW();
        DetieneCQ();
        return false;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F7 && Label13->isHidden()) {
        macros_Click(k - Qt::Key_F1);
        return true;
    }
    if (k == Qt::Key_F1 && !Label13->isHidden()) {
        LlamadorCQ();
        return true;
    }
    return false;
}

bool Form4::Form_KeyUp(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        TeclaCtrl = false;
    // A key that went down comes up even when the CW panel went away meanwhile.
    if (e->key() != Qt::Key_Down || (!Frame1->isVisible() && !TeclaManualAbajo(this)))
        return false;
    if (e->isAutoRepeat())
        return true;
    // Where repeats are told apart, a release that is no repeat's is the key
    // coming up, and the line follows it at once: a short tap keys short.
    if (RepeticionDetectable()) {
        ManipulaArriba();
        return true;
    }
    SueltaPendiente(this)->start(IntervaloDeRepeticionMs());
    return true;
}

void FijaRepeticionDetectable(std::optional<bool> detectable) { repeticionDetectableFijada = detectable; }

// ---- clock ---------------------------------------------------------------------

void Form4::Timer1_Timer()
{
    // The system's own UTC, whatever zone it keeps (the settings' difference
    // is the operator's, for times typed as local in the main window).
    const QDateTime utc = AhoraUtc();
    Fecha->setText(utc.date().toString(QStringLiteral("dd/MM/yyyy")));
    Hora->setText(utc.time().toString(QStringLiteral("HH:mm")));
}

void Form4::Check2_Click()
{
    if (Check2->isChecked()) {
        Timer3->start();
        Fecha->setEnabled(true);
        Hora->setEnabled(true);
        Timer1->stop();
    } else {
        Timer3->stop();
        Fecha->setEnabled(false);
        Hora->setEnabled(false);
        PintaFondo(Check2, ColorDeValor(0x8000000Fu));
        Timer1->start();
    }
}

void Form4::Timer3_Timer()
{
    PintaFondo(Check2, ColorFondo(Check2) == QColor(Qt::white) ? ColorDeValor(0x8000000Fu) : QColor(Qt::white));
}

// ---- mode panels ----------------------------------------------------------------

void Form4::CambiaPaneles()
{
    const bool cw = Combo1->texto() == QLatin1String("CW");
    Frame1->setVisible(cw);
    Command5->setVisible(cw);
    for (QWidget *w : std::initializer_list<QWidget *>{sFondo, sPorcentaje, Label8, Label13})
        w->setVisible(!cw);
}

void Form4::Timer2_Timer()
{
    Timer2->stop();
    CambiaPaneles();
}

void Form4::Combo1_Click()
{
    if (IgnorarCambioModo)
        return;
    CambiaPaneles();
    Enfoca(Corresponsal);
    Label7->hide();
    if (ListaQSOsEstacionConcurso(Corresponsal->text(), Combo1->texto(), Combo2->texto()))
        Label7->show();
    if (Label3->text() != QLatin1String("Fija")) {
        const auto serie = UltimaSerieEnviada(Corresponsal->text(), Combo1->texto(), Combo2->texto());
        PoneSerieEnviada(QString::number(qint64(serie ? Val(*serie) : 0) + 1));
    }
}

void Form4::mhz_Click()
{
    static const QMap<QString, QString> bandas = {{"1", "160m"}, {"3", "80m"}, {"7", "40m"},
                                                  {"14", "20m"}, {"21", "15m"}, {"28", "10m"}};
    const auto b = bandas.constFind(mhz->texto());
    if (b != bandas.constEnd())
        Label6->setText(*b);
    Enfoca(Corresponsal);
}

// ---- options and keying port ------------------------------------------------------

void Form4::Combo3_Click()
{
    if (Cargando)
        return;
    QString puerto = Combo3->texto();
    const int numero = int(Val(puerto.remove(QStringLiteral("COM"))));
    // Every open raises both lines for a moment (a blip on the transmitter),
    // and a pass may be keying this port: choosing the port that is open
    // already (the window's set-up does) changes nothing, the focus included.
    if (MSComm1.abierto() && MSComm1.commPort() == numero) {
        PuertoManipulacionEnUso = Combo3->texto();
        return;
    }
    // While a pass sends or the manual key is down, port and line stay as they
    // are, whoever asks.
    if (Manipulador *m = manipuladorExistente(); (m && m->enviando()) || TeclaManualAbajo(this)) {
        const bool b = Combo3->blockSignals(true);
        if (!Combo3->selecciona(PuertoManipulacionEnUso))
            Combo3->setCurrentIndex(-1);
        Combo3->blockSignals(b);
        return;
    }
    PuertoManipulacionEnUso = Combo3->texto();
    CierraPuertoConcurso();
    MSComm1.setCommPort(numero);
    QString error;
    // The port layer drops both lines as its very next step after the open.
    if (!MSComm1.abre(&error)) {
        CausaPuertoCerrado = error;
        ErrorPuertoMostrado = true;
        return;
    }
    CausaPuertoCerrado.clear();
    LineaApagada(QStringLiteral("DTR"));
    LineaApagada(QStringLiteral("RTS"));
    Enfoca(Corresponsal);
}

void Form4::CierraPuertoConcurso()
{
    if (!MSComm1.abierto())
        return;
    MSComm1.fijaDTR(false);
    MSComm1.fijaRTS(false);
    MSComm1.cierra();
}

// While the manual key is down the line boxes stay as the press found them:
// the release must drop the line the press raised.
static bool LineasFijasPorLaTecla(Form4 *f)
{
    if (!TeclaManualAbajo(f))
        return false;
    const bool b3 = f->Check3->blockSignals(true), b4 = f->Check4->blockSignals(true);
    f->Check3->setChecked(CajasConLaTeclaAbajo() & 1);
    f->Check4->setChecked(CajasConLaTeclaAbajo() & 2);
    f->Check3->blockSignals(b3);
    f->Check4->blockSignals(b4);
    return true;
}

void Form4::Check3_Click()
{
    if (LineasFijasPorLaTecla(this))
        return;
    if (Check3->isChecked())
        Check4->setChecked(false);
    LineasManipulacionEnUso = (Check3->isChecked() ? 1 : 0) | (Check4->isChecked() ? 2 : 0);
    Enfoca(Corresponsal);
}

void Form4::Check4_Click()
{
    if (LineasFijasPorLaTecla(this))
        return;
    if (Check4->isChecked())
        Check3->setChecked(false);
    LineasManipulacionEnUso = (Check3->isChecked() ? 1 : 0) | (Check4->isChecked() ? 2 : 0);
    Enfoca(Corresponsal);
}

void Form4::Check6_Click() { Enfoca(Corresponsal); }

void Form4::Check7_Click()
{
    if (Check7->isChecked())
        FondoOscuroConcurso();
    else
        FondoClaroConcurso();
    Enfoca(Corresponsal);
}

void Form4::Check8_Click()
{
    resize(Tw(Check8->isChecked() ? 13260 : 11355), height());
    Enfoca(Corresponsal);
}

// ---- voice CQ ----------------------------------------------------------------------

void Form4::LlamadorCQ()
{
    if (!MMControl1) {
        MMControl1 = ReproductorCQ(this, lineaCQ_, Label13);
        connect(MMControl1, &Reproductor::terminado, this, &Form4::MMControl1_Done);
        connect(MMControl1, &Reproductor::estado, this, &Form4::MMControl1_StatusUpdate);
    }
    LlamaCQ(MMControl1, lineaCQ_);
}

void Form4::SueltaPTTCQ() { SueltaLineaCQ(lineaCQ_); }

void Form4::MMControl1_Done() { SueltaPTTCQ(); }

void Form4::MMControl1_StatusUpdate()
{
    if (!MMControl1 || !MMControl1->reproduciendo() || MMControl1->longitudMs() <= 0)
        return;
    const qint64 ancho = sFondo->width() * MMControl1->posicionMs() / MMControl1->longitudMs();
    sPorcentaje->resize(int(ancho), sPorcentaje->height());
}

void Form4::DetieneCQ()
{
    // The line keyed by a CQ still playing goes off even when the settings
    // name another line by now; then the line the settings name.
    SueltaPTTCQ();
    if (Form4Cargado() && form4() == this)
        PTTInactivo(LineaPTTElegida());
    if (MMControl1) {
        MMControl1->detiene();
        MMControl1->cierra();
    }
    sPorcentaje->resize(Tw(15), sPorcentaje->height());
}
