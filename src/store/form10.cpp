/*
 * Builds and runs the modal about box: a banner, the program version, a description and an update
 * note that blinks. MuestraAcercaDe creates the dialog on its own stack and fills the texts
 * through Form_Load. It records the dialog in `abierto` only while exec runs. Timer1_Timer hides
 * and shows Label4 in turn, with each state lasting a different time. done stops the timer before
 * the dialog closes.
 */
#include "store/form10.h"

#include "platform/controles.h"
#include "store/globales.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {
// Points at the dialog in MuestraAcercaDe's stack frame, and only while its exec runs. It is null
// before and after, so AcercaDeAbierto never returns a destroyed box.
Form10 *abierto = nullptr;

// Makes a word-wrapped, top-left aligned label placed through Ubica and coloured with `texto`, the
// shared look of the four text labels.
QLabel *rotulo(QWidget *padre, const char *nombre, int x, int y, int w, int h, const QColor &texto)
{
    auto *l = Crea<QLabel>(padre, nombre);
    Ubica(l, x, y, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PintaTexto(l, texto);
    return l;
}
} // namespace

Form10::Form10() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                        Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Acerca de ..."));
    setModal(true);
    setFixedSize(Tw(9840), Tw(6990));

    // The banner: the program's name over the colours of the flag.
    Image1 = Crea<QLabel>(this, "Image1", QStringLiteral("Quenarix Vantelo"));
    Ubica(Image1, 0, 0, 9855, 2505);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setStyleSheet(QStringLiteral(
        "QLabel { color: #1f3f7a; font-size: 34pt; font-weight: bold; font-style: italic;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #74acdf, stop:0.33 #74acdf,"
        " stop:0.34 #ffffff, stop:0.66 #ffffff, stop:0.67 #74acdf, stop:1 #74acdf); }"));

    Label1 = rotulo(this, "Label1", 5040, 2520, 4695, 615, Qt::black);
    QFont grande = Label1->font();
    grande.setPointSize(18);
    grande.setBold(true);
    Label1->setFont(grande);
    Label3 = rotulo(this, "Label3", 240, 3000, 9255, 375, QColor(0, 0, 255));
    Label2 = rotulo(this, "Label2", 240, 3480, 9255, 2415, QColor(0, 128, 0));
    Label4 = rotulo(this, "Label4", 240, 5760, 9255, 1335, QColor(255, 128, 0));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &Form10::Timer1_Timer);
}

void Form10::Form_Load()
{
    // Set again here so the first blink always comes 250 ms after the box opens, before the uneven
    // blink rhythm takes over.
    Timer1->setInterval(250);
    Timer1->start();
    Label1->setText(QStringLiteral("Versión ") + VersionPrograma);
    Label3->setText(QStringLiteral("Quenarix Vantelo: libro de guardia de radioaficionados, hecho en Argentina."));
    Label2->setText(QStringLiteral(
        "Esta es una versión muy simplificada del libro de guardia.\n"
        "No tiene macros, ni puertos, ni control CAT del equipo: es rápida para quienes anotan sus QSOs en papel y "
        "luego quieren un libro de guardia simple, cargándolos después con fecha y hora a mano, para generar "
        "archivos ADIF y subirlos a RnT, eQSL, LoTW, Club Log o donde quieran.\n"
        "También carga logs de concursos y los exporta en archivos Cabrillo para el organizador.\n"
        "Modo satélite e importación ADIF: aportes de colaboradores de la comunidad.\n"
        "Manejo del teclado: aportes de operadores que usan el programa a diario."));
    Label4->setText(QStringLiteral("Novedades de esta actualización: modo satélite con editor de satélites y "
                                   "temas de color, gracias a las pruebas de un colaborador de la comunidad."));
    Label4->show();
    // Centres the box on the primary screen's usable area; without a screen it stays where Qt puts
    // it.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Uneven rhythm: a shown note hides for 100 ms, then shows for 500 ms, so after the first tick it
// is visible about five sixths of each 600 ms cycle.
void Form10::Timer1_Timer()
{
    if (!Label4->isHidden()) {
        Label4->hide();
        Timer1->setInterval(100);
    } else {
        Label4->show();
        Timer1->setInterval(500);
    }
}

// Every close, by button or close box, passes through done, so the blink timer never fires on a
// closed box.
void Form10::done(int r)
{
    Timer1->stop();
    QDialog::done(r);
}

Form10 *AcercaDeAbierto() { return abierto; }

void MuestraAcercaDe()
{
    Form10 f;
    f.Form_Load();
    // Set after the texts are filled and cleared as soon as exec returns, before `f` goes out of
    // scope.
    abierto = &f;
    f.exec();
    abierto = nullptr;
}
