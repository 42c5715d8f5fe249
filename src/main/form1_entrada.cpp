#include "main/form1.h"

#include "platform/mensajes.h"
#include "platform/reloj.h"
#include "store/bandas.h"
#include "store/busquedas.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"
#include "store/memorias.h"
#include "store/verificaciones.h"

#include <QApplication>
#include <QTimer>
#include <memory>
#include <QMouseEvent>
#include <QRegularExpression>

namespace {

bool EsLetra(QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; }
bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool EsBorrado(QChar c) { return c.unicode() == 8; }

// A box's filter sees the typed character in upper case and types it so.
FiltroCaracter Filtro(std::function<bool(QChar)> pasa)
{
    return [pasa](QChar c) -> QChar {
        const QChar m = c.toUpper();
        return pasa(m) ? m : QChar();
    };
}

void Aviso(const QString &texto) { MsgBox(texto, Botones::Ok, Icono::Exclamacion); }

// Moves the focus, quietly doing nothing where the window cannot take it.
void Enfoca(QWidget *w)
{
    if (w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

// The present date and time for manual entry: UTC, or the operator's local
// time. Local is UTC plus the operator's own difference, not this computer's
// zone (a shack computer often keeps UTC): stored as it stands under "LU", it
// comes back to the present UTC.
void PonAhora(Form1 *f, bool utc)
{
    QDateTime t = AhoraUtc();
    if (!utc)
        t = t.addSecs(qint64(int(Val(form2()->Text3->text()))) * 3600);
    f->Fecha->setText(t.toString(QStringLiteral("dd/MM/yyyy")));
    f->Hora->setText(t.toString(QStringLiteral("hh:mm")));
}

const QColor kFondoConFoco(192, 192, 255);

// The main window's buttons take no focus, so a click on one would skip the
// leaving check of the box being edited: it runs on the press, and a refused
// value stops the click.
class SalidaAntesDeClic : public QObject {
public:
    explicit SalidaAntesDeClic(Form1 *f) : QObject(f), f_(f) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
            return false;
        if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton || !f_->cajaConFoco())
            return false;
        return !f_->SalidaDe(f_->cajaConFoco());
    }

private:
    Form1 *f_;
};

} // namespace

void AlElegirDeNuevo(ListaDesplegable *lista, std::function<void()> f)
{
    // A pick that changed the selection has already run the list's handler
    // (the change is reported first); the flag lives until the next event.
    auto cambio = std::make_shared<bool>(false);
    QObject::connect(lista, &ListaDesplegable::seleccionCambiada, lista, [lista, cambio] {
        *cambio = true;
        QTimer::singleShot(0, lista, [cambio] { *cambio = false; });
    });
    QObject::connect(lista, &QComboBox::activated, lista, [cambio, f](int) {
        if (*cambio)
            *cambio = false;
        else
            f();
    });
}

namespace {
// The length of the longest start of `t` that has the shape of a locator.
qsizetype InicioDeGrilla(const QString &t)
{
    qsizetype n = 0;
    for (; n < t.size() && n < 6; ++n)
        if ((n == 2 || n == 3) ? !EsDigito(t.at(n)) : !EsLetra(t.at(n)))
            break;
    return n;
}
} // namespace

QString GrillaAdmitida(const QString &nuevo, const QString &anterior)
{
    if (InicioDeGrilla(nuevo) == nuevo.size())
        return nuevo;
    // Text put in by code can come in small letters.
    const QString mayusculas = nuevo.toUpper();
    const qsizetype bien = InicioDeGrilla(mayusculas);
    if (bien == mayusculas.size())
        return mayusculas;
    // A key or a commit before the end (Home, then a digit) would push the
    // characters after it out of their places: that insertion is refused.
    qsizetype k = 0;
    while (k < anterior.size() && k < mayusculas.size() && anterior.at(k) == mayusculas.at(k))
        ++k;
    if (k < anterior.size() && mayusculas.size() > anterior.size() && mayusculas.endsWith(QStringView(anterior).mid(k)))
        return anterior;
    return mayusculas.left(bien);
}

void AjustaGrilla(QLineEdit *caja)
{
    static const char *const kValida = "grillaValida";
    const QString t = caja->text();
    const QString r = GrillaAdmitida(t, caja->property(kValida).toString());
    caja->setProperty(kValida, r);
    if (r == t)
        return;
    // Setting the text is a change too: it comes back here and fits.
    caja->setText(r);
    caja->deselect();
    caja->setCursorPosition(int(r.size()));
}

QString Form1::ReporteInicialPorModo(const QString &modo)
{
    return (modo == QLatin1String("CW") || modo == QLatin1String("Sat CW")) ? QStringLiteral("599")
                                                                            : QStringLiteral("59");
}

void Form1::ConectaEntrada()
{
    const auto alfanumerico = [](QChar c) { return EsLetra(c) || EsDigito(c) || EsBorrado(c) || c == QLatin1Char('?'); };
    InstalaFiltroTeclas(Corresponsal, Filtro([=](QChar c) { return alfanumerico(c) || c == QLatin1Char('/'); }));
    // A "?" stands for any one character in the search of earlier QSOs: a
    // pattern pasted for it passes when some call matches it.
    PegaUnaPalabra(Corresponsal, QStringLiteral("una señal distintiva"), [](const QString &t) {
        return PareceSenal(QString(t).replace(QLatin1Char('?'), QLatin1Char('0')))
               || PareceSenal(QString(t).replace(QLatin1Char('?'), QLatin1Char('A')));
    });
    InstalaFiltroTeclas(Text2, Filtro(alfanumerico));
    InstalaFiltroTeclas(Fecha, Filtro([](QChar c) {
                            return EsDigito(c) || c == QLatin1Char('/') || EsBorrado(c) || c == QLatin1Char('?');
                        }));
    InstalaFiltroTeclas(Hora, Filtro([](QChar c) {
                            return EsDigito(c) || c == QLatin1Char(':') || EsBorrado(c) || c == QLatin1Char('?');
                        }));
    InstalaFiltroTeclas(Text1, Filtro([](QChar c) { return EsDigito(c) || EsBorrado(c) || c == QLatin1Char('?'); }));
    for (QLineEdit *t : {SOTA, POTA, IOTA, MYSOTA})
        InstalaFiltroTeclas(t, Filtro([](QChar) { return true; }));

    for (QLineEdit *t : {Corresponsal, Fecha, Hora, RSE, RSR, Text1, Text2, Obs}) {
        PintaFondo(t, Qt::white);
        AlCambiarFoco(t, [this, t](bool entra) { salidas_.cambia(t, entra); });
    }

    connect(Corresponsal, &QLineEdit::textChanged, this, &Form1::Corresponsal_Change);
    // The third figure typed moves on to the remarks; the zeros that leaving
    // the box fills in, or a frequency set by a memory or a satellite, are no
    // typing: the focus stays where the operator put it (the box clicked).
    connect(Text1, &QLineEdit::textEdited, this, &Form1::Text1_Change);
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(Combo1, &ListaDesplegable::seleccionCambiada, this, &Form1::Combo1_Click);
    connect(Combo2, &ListaDesplegable::seleccionCambiada, this, &Form1::Combo2_Click);
    connect(mhz, &ListaDesplegable::seleccionCambiada, this, &Form1::mhz_Click);
    // Picking the entry already shown is a pick too: the focus must leave the
    // list, or the call typed next would search the list instead.
    AlElegirDeNuevo(Combo1, [this] { Combo1_Click(); });
    AlElegirDeNuevo(mhz, [this] { mhz_Click(); });
    // A list closed without a pick (Esc, a click outside) hands the typing back too.
    for (ListaDesplegable *l : {Combo1, mhz, Combo2})
        l->tecleoHacia(Corresponsal);
    connect(Check1, &QCheckBox::toggled, this, &Form1::Check1_Click);
    connect(Check3, &QCheckBox::toggled, this, &Form1::Check3_Click);
    connect(Label11, &Etiqueta::clicked, this, &Form1::Label11_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    // "Ingresar QSO" runs the check in its own handler, also when code clicks it.
    auto *salida = new SalidaAntesDeClic(this);
    for (QPushButton *b : {Command7, Command13, Command14, anterior, menos, mas, ultima, Command8, Command1, Command15})
        b->installEventFilter(salida);

    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *e) {
        if (e->type() == QEvent::KeyRelease) {
            Form_KeyUp(e);
            return false;
        }
        return Form_KeyDown(e);
    });
}

// Focus colour, focus code and selection on getting the focus.
void Form1::EntraEnCaja(QLineEdit *caja)
{
    PintaFondo(caja, kFondoConFoco);
    static const QList<QLineEdit *Form1::*> orden = {&Form1::Corresponsal, &Form1::Fecha, &Form1::Hora, &Form1::RSE,
                                                     &Form1::RSR, &Form1::Text1, &Form1::Text2, &Form1::Obs};
    for (int i = 0; i < orden.size(); ++i)
        if (this->*orden.at(i) == caja)
            CampoConFoco = i + 1;
    if (caja == Fecha)
        caja->setSelection(0, 2);
    else if (caja == Hora)
        caja->setSelection(3, 2);
    else if (caja == RSE || caja == RSR || caja == Text1)
        caja->selectAll();
}

// The leaving check of one box.
bool Form1::VerificaSalida(QLineEdit *caja)
{
    if (caja == Corresponsal)
        return Corresponsal_LostFocus();
    if (caja == Fecha)
        return Fecha_LostFocus();
    if (caja == Hora)
        return Hora_LostFocus();
    if (caja == RSE)
        return RSE_LostFocus();
    if (caja == RSR)
        return RSR_LostFocus();
    if (caja == Text1)
        return Text1_LostFocus();
    if (caja == Text2)
        return Text2_LostFocus();
    return true;
}

void Form1::Corresponsal_Change()
{
    const QString t = Corresponsal->text();
    const bool hay = !t.isEmpty();
    for (QPushButton *b : {Command7, Command13, Command14})
        b->setEnabled(hay);
    // A locator the program took from another call's QSOs is not this call's:
    // leaving the box fills it again from the corrected call, or leaves it empty.
    if (!grillaDeSenal_.isEmpty() && t != grillaDeSenal_)
        Text2->clear();
    if (!hay) {
        Label18->clear();
        return;
    }
    if (t.size() >= 3) {
        const QString pais = PaisDeIndicativo(t);
        Label18->setText(pais.isEmpty() ? QStringLiteral("Argentina") : pais);
    }
}

bool Form1::Corresponsal_LostFocus()
{
    const QString t = Corresponsal->text();
    if (t.isEmpty())
        return true;
    if (!PareceSenal(t)) {
        Aviso(t + QStringLiteral(" NO Parece ser una Señal distintiva Válida!"));
        Enfoca(Corresponsal);
        return false;
    }
    if (!t.contains(QLatin1Char('/')) && Text2->text().isEmpty()) {
        llenandoGrilla_ = true;
        Text2->setText(GridDeEstacion(t));
        llenandoGrilla_ = false;
        if (!Text2->text().isEmpty())
            grillaDeSenal_ = t;
    }
    return true;
}

bool Form1::Fecha_LostFocus()
{
    QString t = Fecha->text();
    if (t.isEmpty()) {
        Aviso(QStringLiteral("la Fecha  no es válida!\n\nFormato: dd/mm/aaaa"));
        Enfoca(Fecha);
        return false;
    }
    if (Val(t.mid(6, 4)) == 0) {
        t = t.left(6) + QStringLiteral("2000");
        Fecha->setText(t);
    }
    const bool invalida = FechaInvalida(t) != 0;
    if (t.contains(QLatin1Char('-'))) {
        t.replace(QLatin1Char('-'), QLatin1Char('/'));
        Fecha->setText(t);
    }
    if (invalida) {
        Aviso(QStringLiteral("la Fecha ") + t + QStringLiteral(" no es válida!\n\nFormato: dd/mm/aaaa"));
        Enfoca(Fecha);
        return false;
    }
    return true;
}

bool Form1::Hora_LostFocus()
{
    static const QRegularExpression hora(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = hora.match(Hora->text());
    if (m.hasMatch()) {
        const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
        if (h <= 23 && min <= 59)
            Hora->setText(QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0')));
    }
    if (HoraInvalida(Hora->text()) != 0) {
        Aviso(QStringLiteral("la Hora ") + Hora->text() + QStringLiteral(" no es válida!\n\nFormato: hh:mm"));
        Enfoca(Hora);
        return false;
    }
    return true;
}

namespace {
// A refused report goes back to the initial report of the mode, so that a CW
// report is not replaced by one that the same check refuses again.
bool VerificaReporte(Form1 *f, QLineEdit *caja)
{
    if (ReporteInvalido(caja->text()) == 0)
        return true;
    Aviso(QStringLiteral("el Reporte ") + caja->text() + QStringLiteral(" no es válido!"));
    caja->setText(Form1::ReporteInicialPorModo(f->Combo1->texto()));
    Enfoca(caja);
    return false;
}
} // namespace

bool Form1::RSE_LostFocus() { return VerificaReporte(this, RSE); }
bool Form1::RSR_LostFocus() { return VerificaReporte(this, RSR); }

void Form1::Text1_Change()
{
    if (Text1->text().size() == 3 && ProgramaListo)
        Enfoca(Obs);
}

bool Form1::Text1_LostFocus()
{
    const QString t = Text1->text();
    if (t.size() != 3)
        Text1->setText(t.leftJustified(3, QLatin1Char('0'), true));
    BandaDeFrecuencia(mhz->texto(), Text1->text());
    return true;
}

// The whole text is checked, not only its last character: a commit of several
// characters or a key typed before the end must not leave a wrong shape.
void Form1::Text2_Change()
{
    // Any change but the program's own filling makes the locator the operator's.
    if (!llenandoGrilla_)
        grillaDeSenal_.clear();
    AjustaGrilla(Text2);
}

bool Form1::Text2_LostFocus()
{
    const int n = Text2->text().size();
    if (n == 0 || n == 4 || n == 6)
        return true;
    Aviso(QStringLiteral("Grilla incorrecta!"));
    Enfoca(Text2);
    return false;
}

void Form1::Combo1_Click()
{
    const QString r = ReporteInicialPorModo(Combo1->texto());
    RSE->setText(r);
    RSR->setText(r);
    Enfoca(Corresponsal);
}

void Form1::Combo2_Click() { Enfoca(Corresponsal); }

void Form1::mhz_Click()
{
    if (Text1->text().isEmpty())
        return;
    BandaDeFrecuencia(mhz->texto(), Text1->text());
    // "Fuera de banda!" has given the kHz box the focus for the correction;
    // moving on to the call would turn the corrected kHz into a call.
    if (!Cargando && FueraDeBanda(BandaDeMHz(mhz->texto()), Text1->text()))
        return;
    Enfoca(Corresponsal);
}

void Form1::Check1_Click()
{
    const bool manual = Check1->isChecked();
    Label11->setVisible(manual);
    // The clock does the same at its next tick; doing it now lets Enter reach
    // the date at once.
    Fecha->setEnabled(manual);
    Hora->setEnabled(manual);
    if (manual) {
        PonHoraManualAhora();
        Timer3->start();
    } else {
        Timer3->stop();
    }
    if (ProgramaListo) {
        Enfoca(Corresponsal);
        GuardaMemIni();
    }
}

void Form1::Check3_Click() { Enfoca(Corresponsal); }

void Form1::Label11_Click()
{
    Label11->setText(Label11->text() == QLatin1String("UTC") ? QStringLiteral("LU") : QStringLiteral("UTC"));
    PonHoraManualAhora();
}

void Form1::PonHoraManualAhora() { PonAhora(this, Label11->text() != QLatin1String("LU")); }
