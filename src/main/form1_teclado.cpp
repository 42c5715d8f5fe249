#include "main/form1.h"

#include "platform/basedatos.h"
#include "platform/mensajes.h"
#include "platform/reproductor.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/ptt.h"
#include "store/verificaciones.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Lives as long as the main window and releases the line when it goes.
class GuardiaPTT : public QObject {
public:
    using QObject::QObject;
    ~GuardiaPTT() override { SueltaLineasCQPendientes(); }
};

void Enfoca(QWidget *w)
{
    if (w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace

bool Form1::EntradaAceptable()
{
    const QString queja = ValidaQSO();
    if (!queja.isEmpty()) {
        MsgBox(queja, Botones::Ok, Icono::Exclamacion);
        if (queja == QLatin1String("Falta el Corresponsal!"))
            Enfoca(Corresponsal);
        else if (queja == QStringLiteral("Reporte Recibido no válido!"))
            Enfoca(RSR);
        else if (queja == QStringLiteral("Reporte Enviado no válido!"))
            Enfoca(RSE);
        return false;
    }
    if (Check2->isChecked() && Combo3->texto().isEmpty()) {
        MsgBox(QStringLiteral("Elija un satélite!"), Botones::Ok, Icono::Exclamacion);
        Enfoca(Combo3);
        return false;
    }
    const QString senal = Corresponsal->text();
    if (senal == Label2->text()) {
        MsgBox(QStringLiteral("QSO con la propia estación???"), Botones::Ok, Icono::Critico);
        Enfoca(Corresponsal);
        return false;
    }
    if (senal == Label3->text()) {
        MsgBox(QStringLiteral("QSO con el Operador???"), Botones::Ok, Icono::Critico);
        Enfoca(Corresponsal);
        return false;
    }
    return true;
}

void Form1::CaminoEnter()
{
    if (!EntradaAceptable())
        return;
    QLineEdit *siguiente = nullptr;
    switch (CampoConFoco) {
    case 1: siguiente = Check1->isChecked() ? Fecha : RSE; break;
    case 2: siguiente = Hora; break;
    case 3: siguiente = RSE; break;
    case 4: siguiente = RSR; break;
    case 5: siguiente = Check2->isChecked() ? Text2 : Text1; break;
    case 6: siguiente = Text2; break;
    case 7: siguiente = Obs; break;
    default: GuardaQSO(); return;
    }
    Enfoca(siguiente);
    if (!siguiente->hasFocus() && QApplication::focusWidget())
        return;  // a leaving check kept the focus where it was
    if (siguiente == Fecha)
        Fecha->setSelection(0, 2);
    else if (siguiente == Hora)
        Hora->setSelection(3, 2);
    else if (siguiente == RSE || siguiente == RSR)
        siguiente->selectAll();
}

bool Form1::Form_KeyDown(QKeyEvent *e)
{
    const int k = e->key();
    if (k == Qt::Key_Control) {
        TeclaCtrl = true;
        return false;
    }
    // Ctrl is read from the key itself: a Ctrl let go while another window
    // was active must not turn plain letters into commands.
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    const bool senalLarga = Corresponsal->text().size() > 3;
    if (ctrl && senalLarga && (k == Qt::Key_L || k == Qt::Key_Q || k == Qt::Key_X)) {
        if (k == Qt::Key_L)
            Command14->click();
        else if (k == Qt::Key_Q)
            Command13->click();
        else
            Command7_Click();
        return true;
    }
    if (ctrl && k == Qt::Key_W) {
        Corresponsal->clear();
        Text2->clear();
        Enfoca(Corresponsal);
        return true;
    }
    if (k == Qt::Key_Escape)
        DetieneCQ();
    if (k == Qt::Key_F1)
        LlamadorCQ();
    // A page key pages while its button could, and goes on to the text box it
    // was pressed in: the keys typed next belong there (Home, End and the
    // figures after them in the kHz box, the remarks after Home), not in the
    // call box that a click on the button leads to. Anywhere else (the mode or
    // MHz list, a check box, the log list) the key would also step what that
    // control holds, which the operator never chose: it stops here.
    const struct {
        int tecla;
        QPushButton *boton;
        void (Form1::*paso)();
    } paginas[] = {{Qt::Key_PageDown, mas, &Form1::PaginaSiguiente},
                   {Qt::Key_PageUp, menos, &Form1::PaginaAnterior},
                   {Qt::Key_Home, anterior, &Form1::PrimeraPagina},
                   {Qt::Key_End, ultima, &Form1::UltimaPagina}};
    for (const auto &p : paginas) {
        if (k == p.tecla) {
            if (p.boton->isEnabled())
                (this->*p.paso)();
            return !qobject_cast<QLineEdit *>(QApplication::focusWidget());
        }
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        CaminoEnter();
    if (k == Qt::Key_F5) {
        EditaUltimoQSO();
        return true;
    }
    return false;
}

void Form1::Form_KeyUp(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        TeclaCtrl = false;
}

// ---- voice CQ ---------------------------------------------------------------

void Form1::LlamadorCQ()
{
    if (!MMControl1) {
        MMControl1 = ReproductorCQ(this, lineaCQ_, Label12);
        new GuardiaPTT(this);
        connect(MMControl1, &Reproductor::terminado, this, &Form1::MMControl1_Done);
        connect(MMControl1, &Reproductor::estado, this, &Form1::MMControl1_StatusUpdate);
    }
    LlamaCQ(MMControl1, lineaCQ_);
}

void Form1::SueltaPTTCQ() { SueltaLineaCQ(lineaCQ_); }

void Form1::MMControl1_StatusUpdate()
{
    if (!MMControl1 || !MMControl1->reproduciendo() || MMControl1->longitudMs() <= 0)
        return;
    const qint64 ancho = sFondo->width() * MMControl1->posicionMs() / MMControl1->longitudMs();
    sPorcentaje->resize(int(ancho), sPorcentaje->height());
}

void Form1::MMControl1_Done() { SueltaPTTCQ(); }

void Form1::DetieneCQ()
{
    // The line keyed by a CQ still playing goes off even when the settings
    // name another line by now; then the line the settings name.
    SueltaPTTCQ();
    PTTInactivo(LineaPTTElegida());
    if (MMControl1) {
        MMControl1->detiene();
        MMControl1->cierra();
    }
    sPorcentaje->resize(Tw(15), sPorcentaje->height());
}

// ---- F5: the QSO stored last in the editor -----------------------------------

void Form1::EditaUltimoQSO()
{
    // The count the list states, from the program's own state: a log name may
    // itself hold ", con".
    if (QSOsMostrados == 0) {
        MsgBox(QStringLiteral("No hay QSOs para Editar!"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    Base base;
    if (!base.abre()) {
        MuestraErrorBase(QStringLiteral("No se pudo abrir la base de datos"), base.error());
        return;
    }
    QString id;
    {
        const QString ultimo = Label4->text();
        Consulta q = ultimo.isEmpty()
            ? Consulta(base,
                       QStringLiteral("SELECT [id] FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' "
                                      "ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC LIMIT 1"),
                       {LogEnUso})
            : Consulta(base, QStringLiteral("SELECT [id] FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [id]=?"),
                       {LogEnUso, qint64(Val(ultimo))});
        if (q.siguiente())
            id = q.campo(QStringLiteral("id"));
        else if (!q.ok()) {
            MuestraErrorBase(QStringLiteral("No se pudo leer el último QSO"), q.error());
            return;
        }
    }
    base.cierra();
    if (!id.isEmpty())
        AbreEditor(id);
}
