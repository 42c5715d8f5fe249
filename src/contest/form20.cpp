#include "contest/form20.h"

#include "contest/form4.h"
#include "contest/macros.h"
#include "contest/manipulador.h"
#include "platform/ansi.h"
#include "store/formularios.h"

#include <QKeyEvent>

namespace {
Form20 *instancia = nullptr;
}

Form20 *form20() { return FormularioUnico(instancia); }

void MuestraEditorMacros()
{
    form20()->exec();
    ConcursoTrasCerrarVentana();
}

Form20::Form20() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form20"));
    setWindowTitle(QStringLiteral("Macros CW"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Tw(10560), Tw(4920));

    Frame1 = Crea<QGroupBox>(this, "Frame1", QStringLiteral("Macros"));
    Ubica(Frame1, 120, 60, 6600, 3900);
    // Elements of a control array are named "Label1_0" and so on.
    auto elemento = [](QWidget *w, const char *nombre, int i) {
        w->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(nombre)).arg(i));
    };
    for (int i = 0; i < 7; ++i) {
        Label1[i] = CreaRotulo(Frame1, QStringLiteral("F%1").arg(i + 1), 240, 390 + i * 480, 420, 285);
        elemento(Label1[i], "Label1", i);
        Text1[i] = CreaCaja(Frame1, "Text1", 720, 330 + i * 480, 5700, 375);
        elemento(Text1[i], "Text1", i);
        // macros_concurso.cfg holds what its code page has: anything else
        // would come back as "?", so it is refused where it is typed.
        CuidaTexto(Text1[i], [i](const QString &t) {
            return ProblemaDeCaracterAnsi(QStringLiteral("La macro F%1").arg(i + 1), t,
                                          QStringLiteral("macros_concurso.cfg"));
        });
    }

    Frame2 = Crea<QGroupBox>(this, "Frame2", QStringLiteral("Variables"));
    Ubica(Frame2, 6840, 60, 3600, 3900);
    for (int i = 0; i < 8; ++i) {
        Label2[i] = CreaRotulo(Frame2, QString(), 120, 330 + i * 420, 2400, 285);
        elemento(Label2[i], "Label2", i);
        Label3[i] = CreaRotulo(Frame2, QString(), 2520, 330 + i * 420, 960, 285);
        elemento(Label3[i], "Label3", i);
    }

    Command1 = Crea<QPushButton>(this, "Command1", QStringLiteral("Aceptar"));
    Ubica(Command1, 120, 4140, 1560, 495);
    Command2 = Crea<QPushButton>(this, "Command2", QStringLiteral("Cancelar"));
    Ubica(Command2, 1800, 4140, 1560, 495);
    Command3 = Crea<QPushButton>(this, "Command3", QStringLiteral("Botón de Pánico (marcros default)"));
    Ubica(Command3, 6840, 4140, 3600, 495);
    for (QPushButton *b : {Command1, Command2, Command3})
        b->setAutoDefault(false);

    connect(Command1, &QPushButton::clicked, this, &Form20::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form20::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form20::Command3_Click);
    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *e) { return e->type() == QEvent::KeyPress && Form_KeyDown(e); });
}

void Form20::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void Form20::Form_Activate()
{
    static const char *const leyenda[8][2] = {
        {"VARIABLES:", ""},         {"Mi Señal Distintiva:", "#MISD#"}, {"Su Señal Distintiva:", "#SUSD#"},
        {"Serie Enviada:", "#SERIE#"}, {"RST:", "#RST#"},                {"Cargar QSO:", "#LOG#"},
        {"Subir velocidad 4ppm:", ""}, {"Bajar velocidad 4ppm:", ""}};
    for (int i = 0; i < 8; ++i) {
        Label2[i]->setText(QString::fromUtf8(leyenda[i][0]));
        Label3[i]->setText(QString::fromUtf8(leyenda[i][1]));
    }
    Label3[6]->setText(QString(kSubeVelocidad));
    Label3[7]->setText(QString(kBajaVelocidad));
    // A file removed meanwhile leaves the macros in force as they are.
    LeeArchivoMacros();
    for (int i = 0; i < 7; ++i)
        Text1[i]->setText(MacrosConcurso[i]);
}

void Form20::Command1_Click()
{
    for (int i = 0; i < 7; ++i)
        MacrosConcurso[i] = Text1[i]->text();
    GuardaArchivoMacros();
    VuelveDeMacros = true;
    hide();
}

void Form20::Command2_Click()
{
    VuelveDeMacros = true;
    hide();
}

void Form20::Command3_Click()
{
    PoneMacrosPorDefecto();
    for (int i = 0; i < 7; ++i)
        Text1[i]->setText(MacrosConcurso[i]);
    GuardaArchivoMacros();
}

// Esc and the close box leave without touching the macros, and the contest
// window's next activation runs its whole set-up.
void Form20::reject() { hide(); }

bool Form20::Form_KeyDown(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Escape)
        return false;
    reject();
    return true;
}
