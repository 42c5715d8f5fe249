// The contest window's CW side: the keyer's controls, the macro keys, the
// macro editor's button, and the MasterCheck panel and its update.
#include "contest/comun.h"
#include "contest/form20.h"
#include "contest/form4.h"
#include "contest/macros.h"
#include "contest/manipulador.h"
#include "contest/mastercheck.h"
#include "platform/hora_x.h"
#include "platform/mensajes.h"
#include "platform/textos.h"

#include "store/formularios.h"
#include "store/globales.h"
#include "store/ptt.h"

#include <QEvent>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextCursor>

using namespace concurso;

namespace {

// The manual key is down (Down arrow held) on this window, on this line.
QPointer<Form4> teclaManualAbajo;
LineaCW lineaManual = LineaCW::Ninguna;
int cajasManual = 0;  // the line boxes at the press, as LineasManipulacionEnUso
int suspensionesManual = 0;  // the program's suspensions at the press
// A stop let the key up on this window: no press keys it until a release.
QPointer<Form4> soltarTrasParada;
// The speed bar is being moved to what the keyer reported: the keyer has it already.
bool velocidadDelManipulador = false;
// The operator moved the speed bar itself with the mouse (an arrow, the track,
// the thumb, the wheel): the value it is being set to is that move's.
bool velocidadEnLaBarra = false;

LineaCW LineaElegida(const Form4 *f)
{
    if (f->Combo3->texto() == QLatin1String("Ninguno"))
        return LineaCW::Ninguna;
    return f->Check3->isChecked() ? LineaCW::DTR : LineaCW::RTS;
}

// Whether a key that keys the line may go on: with no keying port chosen, or
// with the chosen one not open, nothing would reach the transmitter, and a
// pass that only looked sent would mislead the operator. One message per key.
bool PuedeManipular(Form4 *f)
{
    if (LineaElegida(f) == LineaCW::Ninguna)
        return true;  // only the indicator, as asked
    if (f->Combo3->currentIndex() < 0) {
        MsgBox(QStringLiteral("No se transmite: no hay un puerto de manipulación elegido.\n"
                              "Elija el puerto del manipulador en la lista de puertos del panel CW."),
               Botones::Ok, Icono::Exclamacion);
        return false;
    }
    if (f->MSComm1.abierto())
        return true;
    QString texto = QStringLiteral("No se transmite: el puerto de manipulación ") + f->Combo3->texto()
                    + QStringLiteral(" no está abierto");
    if (!f->CausaPuertoCerrado.isEmpty())
        texto += QStringLiteral(" (") + Acota(f->CausaPuertoCerrado, 200) + QLatin1Char(')');
    texto += QStringLiteral(".\n") + ConsejoPuertoCerrado(f->MSComm1.fallo());
    MsgBox(texto, Botones::Ok, Icono::Exclamacion);
    return false;
}

// What the window must see of the keyer, and the ways a key may be left down:
// the window losing the activation or going away lets it up, and hiding the
// window ends a pass at once.
class VigiaCW : public QObject {
public:
    explicit VigiaCW(Form4 *f) : QObject(f), f_(f) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == f_->MCheck->viewport() && e->type() == QEvent::MouseButtonDblClick) {
            const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
            f_->MCheck->setTextCursor(f_->MCheck->cursorForPosition(p));
            f_->MCheck_DblClick();
            return true;
        }
        if (o == f_ && e->type() == QEvent::WindowDeactivate) {
            if (teclaManualAbajo == f_)
                f_->ManipulaArriba();
            // The key's release, if it comes, goes to another window now.
            if (soltarTrasParada == f_)
                soltarTrasParada = nullptr;
        }
        if (o == f_ && e->type() == QEvent::Hide && !static_cast<QHideEvent *>(e)->spontaneous()) {
            teclaManualAbajo = nullptr;
            // Never an element cut short: a pass still running ends after it.
            if (Manipulador *m = manipuladorExistente())
                m->TerminaAlFinDelElemento();
        }
        return false;
    }

private:
    Form4 *f_;
};

// Ties a window to the keyer once.
void Conecta(Form4 *f)
{
    if (f->vigiaCW_)
        return;
    auto *vigia = new VigiaCW(f);
    f->vigiaCW_ = vigia;
    f->installEventFilter(vigia);
    f->MCheck->viewport()->installEventFilter(vigia);
    Manipulador &k = manipulador();
    k.fijaVelocidad(f->HScroll1->value());
    // The keyer's thread reports without ever waiting for this window, in its order.
    auto *avisos = new AvisosManipulador(k, f);
    QObject::connect(avisos, &AvisosManipulador::caracterTomado, f,
                     [f](QChar c) { f->Label10->setText(f->Label10->text() + c); });
    QObject::connect(avisos, &AvisosManipulador::velocidadCambiada, f, [f](int ppm) {
        velocidadDelManipulador = true;
        f->HScroll1->setValue(ppm);
        velocidadDelManipulador = false;
        f->LabelVel->setText(QStringLiteral("Vel=%1 ppm").arg(ppm));
    });
    QObject::connect(avisos, &AvisosManipulador::indicador, f, [f](bool abajo) { f->Image1->setVisible(abajo); });
    QObject::connect(avisos, &AvisosManipulador::puertoPerdido, f, [f](const QString &dispositivo, const QString &causa) {
        f->CausaPuertoCerrado = causa;
        MsgBox(QStringLiteral("Se perdió el puerto de manipulación ") + f->Combo3->texto() + QStringLiteral(" (")
                   + dispositivo + QStringLiteral("): ") + causa
                   + QStringLiteral(".\nSe detuvo la transmisión y se cerró el puerto."),
               Botones::Ok, Icono::Exclamacion);
    });
    QObject::connect(avisos, &AvisosManipulador::pasadaTerminada, f, [] {
        // A pass started meanwhile keeps the port locked. A window closed
        // meanwhile is left alone: asking for it would make a new one.
        if (Form4Cargado() && !manipulador().enviando())
            HabilitaPuertoConcurso();
    });
}

} // namespace

void Form4::HScroll1_Change()
{
    LabelVel->setText(QStringLiteral("Vel %1 ppm").arg(HScroll1->value()));
    // A report of the keyer arrives late: it must not undo a later command.
    if (!velocidadDelManipulador)
        manipulador().fijaVelocidad(HScroll1->value());
    // Only a move on the bar itself sends the operator back to the call. A
    // speed command of a macro or PgUp/PgDn comes while the exchange is being
    // typed: the keys that follow belong to the box they are typed in.
    if (velocidadEnLaBarra) {
        velocidadEnLaBarra = false;
        Enfoca(Corresponsal);
    }
}

void Form4::HScroll1_Accion()
{
    // Emitted before the new value is set; a move that changes nothing (an
    // arrow at the end of the bar) brings no change to consume the mark.
    velocidadEnLaBarra = HScroll1->sliderPosition() != HScroll1->value();
}

void Form4::macros_Click(int Index)
{
    if (Index < 0 || Index > 6)
        return;
    Conecta(this);
    if (!PuedeManipular(this))
        return;
    const CamposMacro campos{Text2->text(), Corresponsal->text(), RSE->text(), Label3->text(), Check5->isChecked()};
    bool registrar = false;
    // Expanded before the QSO is stored, so the text still names the station.
    const QString texto = ExpandeMacro(Index, MacrosConcurso[Index], campos, &registrar);
    // Thanks for a QSO go out only for one that is in the log.
    if (registrar && (Corresponsal->text().isEmpty() || RSR->text().isEmpty() || !Form_KeyPress_Enter()))
        return;
    if (manipulador().TransmiteCW(texto, LineaElegida(this))) {
        Label10->clear();
        // Port and line stay as they are while a pass sends.
        DeshabilitaPuertoConcurso();
    }
}

void Form4::DetieneCW()
{
    if (Manipulador *m = manipuladorExistente())
        m->Detiene();
    if (teclaManualAbajo == this)
        ManipulaArriba();
}

bool TeclaManualAbajo(const Form4 *f) { return f && teclaManualAbajo == f; }
int CajasConLaTeclaAbajo() { return cajasManual; }
bool TeclaManualSoltadaPorSuspension(const Form4 *f)
{
    return TeclaManualAbajo(f) && suspensionesManual != SuspensionesDelPrograma();
}

namespace {

// The X server's clock at the program's last continue, and which continue it
// was reckoned for.
int continuacionMedida = 0;
std::optional<quint32> horaXAlContinuar;

// The window system holds the key's events while the program is stopped and
// hands them over after the continue, each with the time it was made: a press
// made before the last continue was made while the program could not act.
bool HechaAntesDeContinuar(quint64 instante)
{
    const int veces = ContinuacionesDelPrograma();
    // Off X11 a press's time cannot be placed against the program's clock.
    if (veces == 0 || !VentanasEnX11())
        return false;
    if (veces != continuacionMedida || !horaXAlContinuar) {
        // Taken before the server is asked: the continue is placed no
        // earlier than it came, so a press near it counts as before it.
        const qint64 desde = NsDesdeLaUltimaContinuacion();
        horaXAlContinuar = HoraDelServidorX(250);
        // A server that does not say its time: nothing keys, and the next
        // press asks again.
        if (!horaXAlContinuar)
            return true;
        *horaXAlContinuar -= quint32(desde / 1000000);
        continuacionMedida = veces;
    }
    // The server's clock is 32 bits of milliseconds and wraps.
    return qint32(quint32(instante) - *horaXAlContinuar) <= 0;
}

} // namespace

bool PulsacionDeAntesDeUnaParada(Form4 *f, quint64 instante)
{
    if (TeclaManualSoltadaPorSuspension(f) || (f && HechaAntesDeContinuar(instante))) {
        if (TeclaManualAbajo(f))
            f->ManipulaArriba();
        soltarTrasParada = f;
    }
    return f && soltarTrasParada == f;
}

// Key down on the chosen line, key up on the line the key went down on (the
// boxes are held meanwhile, but a release must never leave a line up); with
// no port only the indicator moves.
static void TeclaManual(Form4 *f, bool abajo, int suspensionesAlPulsar = -1)
{
    const bool estabaAbajo = teclaManualAbajo == f;
    // A stop from the terminal that lands while a press is being handled has
    // dropped the line already, and the key may come up meanwhile: the press
    // raises nothing after it. Counted from the first press of a held key,
    // or from this press's arrival.
    int referencia = SuspensionesDelPrograma();
    if (estabaAbajo)
        referencia = suspensionesManual;
    else if (suspensionesAlPulsar >= 0)
        referencia = suspensionesAlPulsar;
    const auto paradaDesdeLaPulsacion = [&] {
        if (SuspensionesDelPrograma() == referencia)
            return false;
        if (teclaManualAbajo == f)
            TeclaManual(f, false);
        soltarTrasParada = f;
        return true;
    };
    if (abajo && paradaDesdeLaPulsacion())
        return;
    const LineaCW l = abajo || !estabaAbajo ? LineaElegida(f) : lineaManual;
    teclaManualAbajo = abajo ? f : nullptr;
    lineaManual = abajo ? l : LineaCW::Ninguna;
    if (abajo && !estabaAbajo)
        cajasManual = (f->Check3->isChecked() ? 1 : 0) | (f->Check4->isChecked() ? 2 : 0);
    if (abajo)
        suspensionesManual = referencia;
    const QString linea = l == LineaCW::DTR ? QStringLiteral("DTR") : QStringLiteral("RTS");
    if (l == LineaCW::Ninguna)
        f->Image1->setVisible(abajo);
    else if (abajo)
        f->LineaEncendida(linea);
    else
        f->LineaApagada(linea);
    // A stop between the look above and the line going up: down again at once.
    if (abajo)
        paradaDesdeLaPulsacion();
}

void Form4::ManipulaAbajo(int suspensiones)
{
    Conecta(this);
    if (!PuedeManipular(this))
        return;
    TeclaManual(this, true, suspensiones);
}

void Form4::ManipulaArriba()
{
    // Every way the key comes up ends what a stop left waiting for it.
    if (soltarTrasParada == this)
        soltarTrasParada = nullptr;
    TeclaManual(this, false);
}

// "DTR" or "RTS" of the keying port switched, any other text none; the
// indicator follows in every case.
static void CambiaLinea(Form4 *f, const QString &linea, bool encendida)
{
    if (linea == QLatin1String("DTR"))
        f->MSComm1.fijaDTR(encendida);
    else if (linea == QLatin1String("RTS"))
        f->MSComm1.fijaRTS(encendida);
    f->Image1->setVisible(encendida);
}

void Form4::LineaEncendida(const QString &linea) { CambiaLinea(this, linea, true); }
void Form4::LineaApagada(const QString &linea) { CambiaLinea(this, linea, false); }

void Form4::LineaKeyerOn() { LineaEncendida(Check3->isChecked() ? QStringLiteral("DTR") : QStringLiteral("RTS")); }
void Form4::LineaKeyerOff() { LineaApagada(Check3->isChecked() ? QStringLiteral("DTR") : QStringLiteral("RTS")); }

void Form4::CargaMacrosConcurso() { ::CargaMacrosConcurso(); }
void Form4::GuardaVarCW(const QString &puerto, int dtr) { ::GuardaVarCW(puerto, dtr); }
void Form4::GuardaVarOsc(int oscuro) { ::GuardaVarOsc(oscuro); }
void Form4::Command5_Click() { MuestraEditorMacros(); }

void Form4::MasterCheck(const QString &parcial)
{
    Conecta(this);
    MuestraMasterCheck(BuscaMasterCheck(parcial, ListaMaster), MCheck, List1, List2);
}

void Form4::MCheck_DblClick()
{
    const QListWidgetItem *item = List1->item(MCheck->textCursor().blockNumber());
    if (!item)
        return;
    Corresponsal->setText(QString(item->text()).remove(QLatin1Char('\n')));
    Enfoca(RSR);
}

void Form4::amc_Click() { DescargaListaMaster(); }

void Form4::Timer4_Timer()
{
    Timer4->stop();
    RevisaListaMasterEnLaWeb();
}
