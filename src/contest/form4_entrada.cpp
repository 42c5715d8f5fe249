// The contest window's entry fields and the storing of a QSO with Enter.
#include "contest/concursos.h"
#include "contest/form4.h"
#include "contest/comun.h"
#include "contest_output/salida_concurso.h"

#include "platform/mensajes.h"
#include "store/bandas.h"
#include "store/globales.h"
#include "store/indicativos.h"
#include "store/verificaciones.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>

using namespace concurso;

namespace {

const QColor kFondoConFoco = ColorVB(0xFFC0C0);

} // namespace

void Form4::ConectaEntrada()
{
    const auto senal = Filtro([](QChar c) { return EsLetra(c) || EsDigito(c) || c == QLatin1Char('/'); });
    InstalaFiltroTeclas(Corresponsal, senal);
    InstalaFiltroTeclas(Text2, senal);
    // A spot line or a spreadsheet row pasted here must not join its report
    // to the call, as in the main window.
    for (QLineEdit *c : {Corresponsal, Text2})
        PegaUnaPalabra(c, QStringLiteral("una señal distintiva"), PareceSenal);
    InstalaFiltroTeclas(Fecha, Filtro([](QChar c) { return EsDigito(c) || c == QLatin1Char('/'); }));
    InstalaFiltroTeclas(Hora, Filtro([](QChar c) { return EsDigito(c) || c == QLatin1Char(':'); }));
    InstalaFiltroTeclas(Text1, Filtro(EsDigito));
    const auto serie = Filtro([this](QChar c) {
        return EsDigito(c) || (Label3->text() != QLatin1String("Incremental") && EsLetra(c));
    });
    InstalaFiltroTeclas(RSE, serie);
    InstalaFiltroTeclas(RSR, serie);

    for (QLineEdit *c : {Fecha, Hora, Corresponsal, RSE, RSR, Text2, Text1})
        AlCambiarFoco(c, [this, c](bool entra) { salidas_.cambia(c, entra); });
    setTabOrder(Fecha, Hora);
    setTabOrder(Hora, Corresponsal);
    setTabOrder(Corresponsal, RSE);
    setTabOrder(RSE, RSR);
    setTabOrder(RSR, Combo1);

    connect(Corresponsal, &QLineEdit::textChanged, this, &Form4::Corresponsal_Change);
    connect(Text2, &QLineEdit::textChanged, this, &Form4::Text2_Change);
    connect(Combo1, &ListaDesplegable::seleccionCambiada, this, &Form4::Combo1_Click);
    connect(Combo2, &ListaDesplegable::seleccionCambiada, this, &Form4::Combo2_Click);
    connect(mhz, &ListaDesplegable::seleccionCambiada, this, &Form4::mhz_Click);
    connect(Combo3, &ListaDesplegable::seleccionCambiada, this, &Form4::Combo3_Click);
    // The operator picking the entry that is shown already: a port that was
    // lost or could not be opened is tried again (no change event comes).
    connect(Combo3, &QComboBox::activated, this, [this] {
        if (!MSComm1.abierto())
            Combo3_Click();
    });
    // The next call is typed right after a list was used, picked or not: the
    // band list's own keyboard search would switch the band on a call's
    // leading digit.
    for (ListaDesplegable *l : {Combo1, Combo2, Combo3})
        l->tecleoHacia(Corresponsal);
    connect(Check2, &QCheckBox::toggled, this, &Form4::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &Form4::Check3_Click);
    connect(Check4, &QCheckBox::toggled, this, &Form4::Check4_Click);
    connect(Check6, &QCheckBox::toggled, this, &Form4::Check6_Click);
    connect(Check7, &QCheckBox::toggled, this, &Form4::Check7_Click);
    connect(Check8, &QCheckBox::toggled, this, &Form4::Check8_Click);
    connect(Command5, &QPushButton::clicked, this, &Form4::Command5_Click);
    connect(ListView2, &QAbstractItemView::doubleClicked, this, [this] { ListView2_DblClick(); });

    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *k) {
        if (k->type() == QEvent::KeyRelease)
            return Form_KeyUp(k);
        return Form_KeyDown(k);
    });
}

void Form4::PoneSerieEnviada(const QString &serie)
{
    if (serie.size() > RSE->maxLength())
        RSE->setMaxLength(serie.size());
    RSE->setText(serie);
}

// A box that takes the focus is painted and named in CampoConFoco.
void Form4::EntraEnCaja(QLineEdit *caja)
{
    if (caja == Text2 || caja == Text1)
        return;
    PintaFondo(caja, kFondoConFoco);
    const QLineEdit *codigos[5] = {Fecha, Hora, Corresponsal, RSE, RSR};
    for (int i = 0; i < 5; ++i)
        if (codigos[i] == caja)
            CampoConFoco = i + 1;
    if (caja == Hora)
        Hora->setSelection(3, 2);
}

// The leaving check of one box.
bool Form4::VerificaSalida(QLineEdit *caja)
{
    if (caja == Corresponsal)
        return Corresponsal_LostFocus();
    if (caja == Fecha)
        return Fecha_LostFocus();
    if (caja == Hora)
        return Hora_LostFocus();
    if (caja == Text2)
        return Text2_LostFocus();
    if (caja == Text1)
        return Text1_LostFocus();
    return true;
}

void Form4::Corresponsal_Change()
{
    const QString senal = Corresponsal->text();
    List1->clear();
    List2->clear();
    Frame4->hide();
    Label7->hide();
    if (ListaQSOsEstacionConcurso(senal, Combo1->texto(), Combo2->texto()))
        Label7->show();
    if (senal.size() > 2)
        MasterCheck(senal);
    if (senal.isEmpty()) {
        Frame4->hide();
        Label11->clear();
    }
    if (senal.size() > 2)
        Label11->setText(PaisDeIndicativo(senal));
    if (!senal.isEmpty()) {
        macros[4]->setText(QStringLiteral("F5-") + senal);
    } else {
        macros[4]->setText(QStringLiteral("F5-SuCall"));
        MCheck->clear();
    }
}

bool Form4::Corresponsal_LostFocus()
{
    const QString senal = Corresponsal->text();
    if (senal.isEmpty())
        return true;
    if (senal == Text2->text()) {
        Aviso(QStringLiteral("QSO con ") + senal + QStringLiteral(" ???"));
        return true;
    }
    if (!PareceSenal(senal)) {
        Aviso(senal + QString::fromUtf8(" NO Parece ser una Señal distintiva Válida!"));
        Enfoca(Corresponsal);
        return false;
    }
    if (ListaQSOsEstacionConcurso(senal, Combo1->texto(), Combo2->texto()))
        Label7->show();
    return true;
}

bool Form4::Fecha_LostFocus()
{
    QString t = Fecha->text();
    if (Val(t.mid(6, 4)) == 0) {
        t = t.left(6) + QStringLiteral("2000");
        Fecha->setText(t);
    }
    if (FechaInvalida(t) != 0) {
        Aviso(QStringLiteral("la Fecha ") + t + QString::fromUtf8(" no es válida!\r\n\r\nFormato: dd/mm/aaaa"));
        Enfoca(Fecha);
        return false;
    }
    return true;
}

bool Form4::Hora_LostFocus()
{
    QString t = Hora->text();
    // A text that reads as a time of day is written as two-digit hours and minutes.
    for (const char *forma : {"H:m", "H:m:s", "HH:mm", "HH:mm:ss"}) {
        const QTime h = QTime::fromString(t, QString::fromLatin1(forma));
        if (h.isValid()) {
            t = h.toString(QStringLiteral("HH:mm"));
            Hora->setText(t);
            break;
        }
    }
    if (HoraInvalida(t) != 0) {
        Aviso(QStringLiteral("la Hora ") + t + QString::fromUtf8(" no es válida!\r\n\r\nFormato: hh:mm"));
        Enfoca(Hora);
        return false;
    }
    return true;
}

void Form4::Text2_Change() { macros[3]->setText(QStringLiteral("F4-") + Text2->text()); }

bool Form4::Text2_LostFocus()
{
    const QString t = Text2->text();
    if (t.isEmpty() || PareceSenal(t))
        return true;
    Aviso(t + QString::fromUtf8(" NO Parece ser una Señal distintiva Válida!"));
    Enfoca(Text2);
    return false;
}

bool Form4::Text1_LostFocus()
{
    QString t = Text1->text();
    if (t.size() < 3)
        Text1->setText(t + QString(3 - t.size(), QLatin1Char('0')));
    return true;
}

void Form4::Picture1_Click() { Enfoca(Corresponsal); }

bool Form4::Form_KeyPress_Enter()
{
    if (FaltanDatosConcurso() != 0)
        return false;
    // An import or a transfer of this window holds the database while it
    // writes; the QSO would wait for it and then fail. It stays in the boxes.
    if (EliminandoConcurso()) {
        MsgBox(QString::fromUtf8("El concurso se está eliminando: este QSO no se guardó."), Botones::Ok,
               Icono::Informacion);
        return false;
    }
    if (Ocupada()) {
        MsgBox(QString::fromUtf8("El concurso está guardando QSOs de un archivo o pasándolos al log: este QSO no se "
                                 "guardó todavía.\r\nQueda en las casillas; presione Enter otra vez cuando termine."),
               Botones::Ok, Icono::Informacion);
        return false;
    }
    // The clock keeps both fields at UTC; a time typed by hand is taken as UTC.
    // Text that is no date or time (typed by hand, its box not yet left) is not stored.
    const QDate dia = QDate::fromString(Fecha->text(), QStringLiteral("dd/MM/yyyy"));
    const QTime hora = QTime::fromString(Hora->text(), QStringLiteral("HH:mm"));
    if (FechaInvalida(Fecha->text()) != 0 || !dia.isValid()) {
        Aviso(QStringLiteral("la Fecha ") + Fecha->text() + QString::fromUtf8(" no es válida!\r\n\r\nFormato: dd/mm/aaaa"));
        Enfoca(Fecha);
        return false;
    }
    if (HoraInvalida(Hora->text()) != 0 || !hora.isValid()) {
        Aviso(QStringLiteral("la Hora ") + Hora->text() + QString::fromUtf8(" no es válida!\r\n\r\nFormato: hh:mm"));
        Enfoca(Hora);
        return false;
    }
    const QString fecha = dia.toString(QStringLiteral("yyyyMMdd"));
    const QString hhmm = hora.toString(QStringLiteral("HHmm"));
    QString frecuencia = mhz->texto() + Text1->text();
    // The hidden MHz and kHz boxes keep the frequency the window was given;
    // a QSO on another band is stored with that band's frequency, never with
    // one outside its band.
    if (BandaDeMHz(mhz->texto()) != Combo2->texto() && !FrecuenciaConcurso(Combo2->texto()).isEmpty())
        frecuencia = FrecuenciaConcurso(Combo2->texto());
    frecuencia.remove(QLatin1Char('.'));
    const qint64 id = AgregaQSOConcurso(Corresponsal->text(), Combo2->texto(), Combo1->texto(), RSE->text(),
                                        RSR->text(), fecha, hhmm, Text2->text(), Label2->text(), QString(), frecuencia,
                                        Label2->text(), Label3->text());
    if (id < 0)
        return false;  // the fields stay as typed; the operator was told why
    Label9->setText(QString::number(qint64(Val(Label9->text())) + 1) + QStringLiteral(" QSOs"));
    Corresponsal->clear();
    if (Label3->text() == QLatin1String("Incremental"))
        PoneSerieEnviada(QString::number(qint64(Val(RSE->text())) + 1));
    RSR->clear();
    Enfoca(Check2->isChecked() ? Hora : Corresponsal);
    return true;
}
