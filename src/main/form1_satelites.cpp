/*
 * Builds and runs the satellite part of the main window: a check box that switches the entry into
 * satellite mode, a hidden group with the satellite list and four labels (uplink, downlink, mode,
 * subtone), a web button and an image that Timer9 scrolls. PreparaSatelites must run after the
 * controls and Timer9 exist. It creates the default list file when there is none, loads the names
 * sorted, and reselects the satellite saved last time. Choosing a satellite rereads the file,
 * fills the labels, saves the name and, once ProgramaListo is set, copies the uplink into the MHz
 * and kHz fields and its mode into Combo1. Turning the check box on saves the mode, MHz and kHz
 * fields and locks them; turning it off puts the saved values back.
 */
#include "main/form1.h"

#include "main/form11.h"
#include "platform/ajustes.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/shell.h"
#include "platform/web.h"
#include "store/apariencia.h"
#include "store/form10.h"
#include "store/form16.h"
#include "store/globales.h"
#include "store/memorias.h"

#include <QFileInfo>

namespace {
// Only the top position varies between the labels; left, width and height are fixed, so the four
// labels below sit 240 apart (660, 900, 1140, 1380).
Etiqueta *rotuloSatelite(QWidget *padre, const char *nombre, const QString &texto, int arriba)
{
    auto *l = Crea<Etiqueta>(padre, nombre, texto);
    Ubica(l, 120, arriba, 1935, 255);
    return l;
}

// The list is taken by value and the sorted copy is returned; stable_sort keeps names that differ
// only in letter case in the order the file gave them.
QStringList nombresOrdenados(QStringList nombres)
{
    // The list shows its entries sorted as a sorted list box does: letter case aside.
    std::stable_sort(nombres.begin(), nombres.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return nombres;
}
} // namespace

void Form1::CreaControlesSatelite()
{
    // Placed in the entry frame, not in the satellite group, so it stays visible while the group
    // is hidden; click focus keeps it out of the Tab path.
    Check2 = Crea<QCheckBox>(Frame1, "Check2", QStringLiteral("Vía Satélite"));
    Ubica(Check2, 120, 2040, 1500, 270);
    Check2->setFocusPolicy(Qt::ClickFocus);

    // Beside the entry frame.
    Frame2 = Crea<QGroupBox>(centralWidget(), "Frame2", QStringLiteral("Satélite"));
    Ubica(Frame2, 6720, 60, 2175, 2175);
    Combo3 = Crea<ListaDesplegable>(Frame2, "Combo3");
    Ubica(Combo3, 120, 240, 1935, 375);
    Combo3->setFocusPolicy(Qt::ClickFocus);
    Subida = rotuloSatelite(Frame2, "Subida", QStringLiteral("Subida:"), 660);
    Bajada = rotuloSatelite(Frame2, "Bajada", QStringLiteral("Bajada:"), 900);
    Modo = rotuloSatelite(Frame2, "Modo", QStringLiteral("Modo:"), 1140);
    Subtono = rotuloSatelite(Frame2, "Subtono", QStringLiteral("SubTono:"), 1380);
    Command1 = Crea<QPushButton>(Frame2, "Command1", QStringLiteral("Editar"));
    Ubica(Command1, 120, 1710, 1935, 360);
    Command1->setFocusPolicy(Qt::NoFocus);
    // Hidden until Check2 is checked; Check2_Click shows it and hides it again.
    Frame2->hide();

    Command15 = Crea<QPushButton>(centralWidget(), "Command15");
    Ubica(Command15, 8940, 180, 855, 735);
    PonIcono(Command15, QStringLiteral("web"), QStringLiteral("Pasos en AMSAT LU"));
    Command15->setFocusPolicy(Qt::NoFocus);
    // Shown and hidden together with Frame2 by Check2_Click.
    Command15->hide();

    // Timer9_Timer scrolls this image leftwards; turning satellite mode off hides it and stops
    // Timer9.
    Image2 = Crea<QLabel>(centralWidget(), "Image2");
    Ubica(Image2, 4080, 3480, 735, 375);
    Image2->hide();

    connect(Check2, &QCheckBox::toggled, this, &Form1::Check2_Click);
    connect(Combo3, &ListaDesplegable::seleccionCambiada, this, &Form1::Combo3_Click);
    // Picking the entry already shown also runs Combo3_Click, so its frequency and mode can be put
    // back into the entry.
    AlElegirDeNuevo(Combo3, [this] { Combo3_Click(); });
    Combo3->tecleoHacia(Corresponsal);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command15, &QPushButton::clicked, this, &Form1::Command15_Click);
    CreaControlesMantenimiento();
}

void Form1::PreparaSatelites()
{
    // The window's timers exist only once its controls do.
    connect(Timer9, &QTimer::timeout, this, &Form1::Timer9_Timer, Qt::UniqueConnection);
    // Default entries are written only when the file is absent; an existing file, even an empty
    // one, is read as it stands.
    if (!QFileInfo::exists(RutaSatelites()))
        CreaSatelitesPorDefecto();
    CargaSatelites();
    // The name kept by GuardaSatelite on the last choice; an empty one leaves nothing chosen in
    // the list.
    const QString ultimo = LeeSatelite();
    if (!ultimo.isEmpty())
        Combo3->selecciona(ultimo);
}

void Form1::CargaSatelites()
{
    // Emptied first, so reloading from Command1_Click does not add each name twice.
    Combo3->vacia();
    QStringList lineas;
    // A list deleted while the program runs reads as an empty one.
    if (!LeeLineasAnsi(RutaSatelites(), &lineas))
        return;
    QStringList nombres;
    for (const QString &linea : lineas) {
        const Satelite s = PartesSatelite(linea);
        // Lines that PartesSatelite marks as not valid add no name and leave the labels alone.
        if (!s.valida)
            continue;
        nombres << s.Nombre;
        // The labels are overwritten on every valid line, so after the loop they show the last
        // valid line of the file until a satellite is chosen.
        Subida->setText(QStringLiteral("Subida: ") + s.Subida + QLatin1Char(' ') + s.Frecuencia);
        Bajada->setText(QStringLiteral("Bajada: ") + s.Bajada);
        Modo->setText(QStringLiteral("Modo: ") + s.Modo);
        Subtono->setText(QStringLiteral("SubTono: ") + s.SubTono);
    }
    // Names go into the list in case-insensitive order, not in file order.
    for (const QString &n : nombresOrdenados(nombres))
        Combo3->agrega(n);
}

void Form1::Check2_Click()
{
    if (Check2->isChecked()) {
        Combo1->setEnabled(false);
        mhz->setEnabled(false);
        Text1->setEnabled(false);
        // Saved before the uplink is written into mhz and Text1, so unchecking restores what the
        // operator had entered.
        ModoAntesSatelite = Combo1->texto();
        MhzAntesSatelite = mhz->texto();
        KhzAntesSatelite = Text1->text();
        Frame2->show();
        Command15->show();
        // The frequency is parsed back from the label text, so it follows whatever the labels
        // show; straight after CargaSatelites that is the file's last valid line.
        const FrecuenciaSatelite f = SubidaAEntrada(Subida->text());
        // A frequency the MHz list does not offer (23 cm) leaves both fields as they were.
        if (!f.Mhz.trimmed().isEmpty() && mhz->selecciona(f.Mhz) && !f.Khz.trimmed().isEmpty())
            Text1->setText(f.Khz);
        Corresponsal->setFocus();
        return;
    }
    // The saved values go back before the fields are enabled again.
    Combo1->selecciona(ModoAntesSatelite);
    mhz->selecciona(MhzAntesSatelite);
    Text1->setText(KhzAntesSatelite);
    Combo1->setEnabled(true);
    mhz->setEnabled(true);
    Text1->setEnabled(true);
    Frame2->hide();
    Command15->hide();
    Image2->hide();
    Timer9->stop();
    Corresponsal->setFocus();
}

void Form1::Combo3_Click()
{
    const QString nombre = Combo3->texto();
    QStringList lineas;
    // An empty choice or an unreadable file changes nothing.
    if (nombre.isEmpty() || !LeeLineasAnsi(RutaSatelites(), &lineas))
        return;
    Satelite elegido;
    for (const QString &linea : lineas) {
        const Satelite s = PartesSatelite(linea);
        // The comparison is case-sensitive and the first matching line wins, so a later line with
        // the same name is never used.
        if (s.valida && s.Nombre == nombre) {
            elegido = s;
            break;
        }
    }
    // A name that left the file keeps the labels, the memory and the entry as they were.
    if (!elegido.valida)
        return;
    Subida->setText(QStringLiteral("Subida: ") + elegido.Subida + QLatin1Char(' ') + elegido.Frecuencia);
    Bajada->setText(QStringLiteral("Bajada: ") + elegido.Bajada);
    Modo->setText(QStringLiteral("Modo: ") + elegido.Modo);
    Subtono->setText(QStringLiteral("SubTono: ") + elegido.SubTono);
    // Saved even before ProgramaListo, so PreparaSatelites finds the choice at the next start.
    GuardaSatelite(nombre);
    // Before the program is ready only the labels and the saved name change; the entry fields are
    // left untouched.
    if (!ProgramaListo)
        return;
    const FrecuenciaSatelite f = SubidaAEntrada(Subida->text());
    // The kHz part is written only when the MHz list offers the MHz part.
    if (mhz->selecciona(f.Mhz))
        Text1->setText(f.Khz);
    Combo1->selecciona(elegido.Modo);
    Corresponsal->setFocus();
}

void Form1::Command1_Click()
{
    // The list is reloaded before the editor opens, which also clears the current choice.
    CargaSatelites();
    Form11 *f = form11();
    // Form_Load runs only the first time the editor is opened.
    if (!f->cargado())
        f->Form_Load();
    f->exec();
}

void Form1::Command15_Click()
{
    // The site comes from the platform setting, with the built-in site as fallback; "/pass.htm" is
    // appended to the base that BaseServicio derives from it.
    const QString sitio = AjustePlataforma(QStringLiteral("Servicios/SitioAmsat"), QStringLiteral("https://www.amsat.org.ar"));
    AbreConProgramaPredeterminado(BaseServicio(sitio, QStringLiteral("https")) + QStringLiteral("/pass.htm"));
}

void Form1::Timer9_Timer()
{
    // The position is compared in twips: once the left edge is at or beyond -1000 twips, the image
    // jumps back to its starting left of 4080.
    if (Image2->x() * kTwipsPorPixel <= -1000)
        Image2->move(Tw(4080), Image2->y());
    // Runs on every tick, wrap included, so after a wrap the image stands 30 twips left of 4080.
    Image2->move(Image2->x() - Tw(30), Image2->y());
}

void Form1::AbreAcercaDe() { MuestraAcercaDe(); }
void Form1::AbrePerfiles() { MuestraPerfiles(); }
