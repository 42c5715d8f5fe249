// The contest window's key map, clock, mode panels, options, keying port and voice CQ.
#include "contest/concursos.h"
#include "contest/form4.h"
#include "contest/comun.h"
#include "contest/form7.h"

#include "platform/reloj.h"
#include "platform/reproductor.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/ptt.h"
#include "store/temas.h"

#include <QFileInfo>
#include <QKeyEvent>

using namespace concurso;

bool Form4::Form_KeyDown(QKeyEvent *e)
{
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        Form_KeyPress_Enter();
        return true;  // no field types Enter
    }
    if (k == Qt::Key_F8) {
        ListView2->hide();
        ListView2->show();
        return false;
    }
    if (k == Qt::Key_Control) {
        TeclaCtrl = true;
        return false;
    }
    if (k == Qt::Key_F12)
        EditaUltimoQSOConcurso();
    if (k == Qt::Key_PageDown) {
        if (HScroll1->value() < 40)
            HScroll1->setValue(HScroll1->value() + 1);
        return false;
    }
    if (k == Qt::Key_PageUp) {
        if (HScroll1->value() > 10)
            HScroll1->setValue(HScroll1->value() - 1);
        return false;
    }
    // Ctrl is read from the key itself: a Ctrl let go while another window was
    // active must not turn a plain W into a command.
    if (k == Qt::Key_W && e->modifiers().testFlag(Qt::ControlModifier)) {
        Corresponsal->clear();
        Enfoca(Corresponsal);
        return true;
    }
    if (k == Qt::Key_Down && Frame1->isVisible()) {
        if (!e->isAutoRepeat())
            ManipulaAbajo();
        return false;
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

void Form4::Form_KeyUp(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        TeclaCtrl = false;
    if (e->key() == Qt::Key_Down && Frame1->isVisible())
        ManipulaArriba();
}

// ---- clock ---------------------------------------------------------------------

void Form4::Timer1_Timer()
{
    QDateTime t = AhoraLocal();
    t = QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
    // Wall-clock arithmetic: no daylight-saving rule of this machine applies.
    const qint64 diferencia = qint64(Val(form2()->Text3->text()));
    const QDateTime utc = QDateTime(t.date(), t.time(), Qt::UTC).addSecs(-diferencia * 3600);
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
    // The set-up chooses the saved port again: a port already open on it is
    // left alone, since every opening blips both lines on real hardware.
    if (MSComm1.abierto() && MSComm1.commPort() == numero) {
        Enfoca(Corresponsal);
        return;
    }
    CierraPuertoConcurso();
    MSComm1.setCommPort(numero);
    QString error;
    // Opening raises both lines on Linux; the port layer drops them at once.
    if (!MSComm1.abre(&error)) {
        ErrorPuertoMostrado = true;
        return;
    }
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

void Form4::Check3_Click()
{
    if (Check3->isChecked())
        Check4->setChecked(false);
    Enfoca(Corresponsal);
}

void Form4::Check4_Click()
{
    if (Check4->isChecked())
        Check3->setChecked(false);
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
        MMControl1 = CreaReproductor(this);
        connect(MMControl1, &Reproductor::terminado, this, &Form4::MMControl1_Done);
        connect(MMControl1, &Reproductor::estado, this, &Form4::MMControl1_StatusUpdate);
        connect(MMControl1, &Reproductor::fallo, this, &Form4::SueltaPTTCQ);
    }
    // F1 while a call plays starts it again: the line is released first, so a
    // file that then cannot be played leaves the transmitter unkeyed.
    MMControl1->cierra();
    SueltaPTTCQ();
    const QString archivo = form2()->Label6->text();
    if (archivo.isEmpty() || !MMControl1->abre(archivo) || QFileInfo(archivo).size() == 0)
        return;
    // Push-to-talk goes on before the audio starts.
    ActivaLineaCQ(lineaCQ_, LineaPTTElegida());
    MMControl1->reproduce();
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
