#include "online/form33.h"

#include "main/form1.h"
#include "platform/web.h"
#include "store/formularios.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

namespace {
Form33 *instancia = nullptr;
bool descargar = false;  // the close box was used: the next look-up starts afresh
// The frame of a fixed single-border window, in twips, both sides together.
constexpr int kBordes = 90;
constexpr int kAltoCliente = 3855;
}

Form33 *form33() { return FormularioUnico(instancia); }
bool Form33Cargado() { return instancia != nullptr; }

Form33::Form33() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form33"));
    setWindowTitle(QStringLiteral("Form33"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    Text1 = Crea<QPlainTextEdit>(this, "Text1");
    Ubica(Text1, 240, 240, 5295, 3375);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PintaFondo(Text1, QColor(224, 224, 224));
    PintaTexto(Text1, QColor(0, 0, 255));
    QFont letra(QStringLiteral("Tahoma"));
    letra.setPointSize(12);
    letra.setBold(true);
    Text1->setFont(letra);

    Frame1 = Crea<QGroupBox>(this, "Frame1", QStringLiteral("Agregar a Obs."));
    Ubica(Frame1, 5760, 240, 1935, 1575);
    Command1 = Crea<QPushButton>(Frame1, "Command1", QStringLiteral("Nombre"));
    Ubica(Command1, 240, 360, 1335, 495);
    Command2 = Crea<QPushButton>(Frame1, "Command2", QStringLiteral("eMail"));
    Ubica(Command2, 240, 960, 1335, 495);
    Frame2 = Crea<QGroupBox>(this, "Frame2", QStringLiteral("Agregar"));
    Ubica(Frame2, 5760, 1920, 1935, 975);
    Command4 = Crea<QPushButton>(Frame2, "Command4", QStringLiteral("Grilla"));
    Ubica(Command4, 240, 360, 1335, 495);

    Label1 = Crea<Etiqueta>(this, "Label1", QStringLiteral("Label1"));
    Label2 = Crea<Etiqueta>(this, "Label2", QStringLiteral("Label2"));
    Label3 = Crea<Etiqueta>(this, "Label3", QStringLiteral("Label3"));
    int arriba = 3000;
    for (Etiqueta *l : {Label1, Label2, Label3}) {
        Ubica(l, 5760, arriba, 1935, 255);
        l->setTextFormat(Qt::PlainText);
        l->hide();
        arriba += 255;
    }

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *e) { return e->type() == QEvent::KeyPress && Form_KeyDown(e); });
    FijaAncho(5835);
}

void Form33::FijaAncho(int twips)
{
    ancho_ = twips;
    setFixedSize(Tw(twips - kBordes), Tw(kAltoCliente));
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Form33::FijaResultado(const QString &texto)
{
    // Only a bounded start of what came: an answer can hold a word megabytes long.
    QString t = InicioMostrable(texto);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(t);  // plain text: nothing in an answer is rendered as markup
}

void Form33::Command1_Click()
{
    Command1->setEnabled(false);
    form1()->Obs->setText(QString(Label1->text()).remove(QStringLiteral("\r\n")));
}

void Form33::Command2_Click()
{
    Command2->setEnabled(false);
    form1()->Obs->setText(QString(Label2->text()).remove(QStringLiteral("\r\n")));
}

void Form33::Command4_Click()
{
    Command4->setEnabled(false);
    form1()->Text2->setText(Label3->text());
}

bool Form33::Form_KeyDown(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Escape)
        return false;
    hide();
    return true;
}

void Form33::closeEvent(QCloseEvent *e)
{
    descargar = true;
    QDialog::closeEvent(e);
}

void MuestraForm33()
{
    Form33 *f = form33();
    if (f->isVisible())
        return;
    descargar = false;
    QPointer<Form33> vivo(f);
    f->exec();
    if (vivo && descargar && instancia == f) {
        descargar = false;
        instancia = nullptr;
        f->deleteLater();
    }
}
