#include "exchange/form6.h"

#include "platform/mensajes.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool esLetraAZ(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

QChar teclaFecha(QChar c)
{
    const QChar u = c.toUpper();
    if (esDigito(u) || u == QLatin1Char('/') || u.unicode() == 8 || u == QLatin1Char('?'))
        return u;
    return QChar();
}

QChar teclaIndicativo(QChar c)
{
    const QChar u = c.toUpper();
    if (esLetraAZ(u) || esDigito(u) || u == QLatin1Char('/') || u.unicode() == 8 || u == QLatin1Char('?')
        || u == QLatin1Char('*'))
        return u;
    return QChar();
}
} // namespace

void Form6::ConectaFiltros()
{
    InstalaFiltroTeclas(Text1, teclaFecha);
    InstalaFiltroTeclas(Text2, teclaFecha);
    for (QLineEdit *t : {Text3, Text4, Text5})
        InstalaFiltroTeclas(t, teclaIndicativo);
    // Leaving a box for another control of this window; the focus that goes
    // to another window (a message box, another program) leaves nothing.
    auto alSalir = [this](QLineEdit *caja, void (Form6::*manejador)()) {
        AlCambiarFoco(caja, [this, manejador](bool entra) {
            QWidget *foco = QApplication::focusWidget();
            if (!entra && foco && foco->window() == this)
                (this->*manejador)();
        });
    };
    alSalir(Text1, &Form6::Text1_LostFocus);
    alSalir(Text2, &Form6::Text2_LostFocus);
    alSalir(Text7, &Form6::Text7_LostFocus);
    for (QLineEdit *t : {Text1, Text2, Text8})
        connect(t, &QLineEdit::textChanged, this, [this] { Check1_Click(); });
    for (QLineEdit *t : {Text3, Text4, Text5, Text6, Text7})
        connect(t, &QLineEdit::textChanged, this, [this] { HabilitaBorrarFiltros(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *k) {
        if (k->type() == QEvent::KeyPress)
            Form_KeyDown(k->key());
        return false;
    });
}

void Form6::Form_KeyDown(int tecla)
{
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
        Command3_Click();
}

void Form6::Check1_Click()
{
    if (Check1->isChecked()) {
        Timer1->start();
    } else {
        Timer1->stop();
        Image2->show();
    }
    HabilitaBorrarFiltros();
}

void Form6::Check2_Click()
{
    const bool si = Check2->isChecked();
    for (QRadioButton *o : {Option1, Option2, Option3, Option4})
        o->setEnabled(si);
    Image1->setVisible(si);
    Check1_Click();
}

void Form6::Timer1_Timer() { Image2->setVisible(Image2->isHidden()); }

void Form6::HabilitaBorrarFiltros()
{
    bool hay = false;
    for (QLineEdit *t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        hay = hay || !t->text().isEmpty();
    for (QCheckBox *c : {Check1, Check2, SOTA, IOTA, POTA, MYSOTA})
        hay = hay || c->isChecked();
    Command4->setEnabled(hay);
}

void Form6::ComprobarFecha(QLineEdit *caja)
{
    // The box that gets the focus back must not send the other date box into
    // its own check, and so on without end.
    if (comprobandoFecha_ || caja->text().trimmed().isEmpty())
        return;
    QDate d;
    if (LeeFechaBusqueda(caja->text(), &d))
        return;
    comprobandoFecha_ = true;
    MsgBox(QStringLiteral("Error en el formato de fecha!"), Botones::Ok, Icono::Critico);
    caja->setFocus(Qt::OtherFocusReason);
    comprobandoFecha_ = false;
}

void Form6::Text1_LostFocus() { ComprobarFecha(Text1); }
void Form6::Text2_LostFocus() { ComprobarFecha(Text2); }

void Form6::Text7_LostFocus()
{
    QString t = Text7->text().toUpper().trimmed();
    if (!t.isEmpty() && !t.contains(QLatin1Char('M')))
        t += QLatin1Char('M');
    Text7->setText(t);
}

void Form6::Command4_Click()
{
    for (QLineEdit *t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        t->clear();
    for (QCheckBox *c : {Check1, Check2, Check3, SOTA, IOTA, POTA, MYSOTA})
        c->setChecked(false);
    Command3_Click();
}
