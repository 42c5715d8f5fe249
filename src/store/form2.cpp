/*
 * Builds the settings dialog: station data, dark screen, three service accounts, a CQ audio player
 * with a progress bar, a serial port for PTT and an RnT account test. The close box and Esc do
 * nothing, so the window is left only through Guardar (Command1) or Cancelar (Command2). Both run
 * the station, locator and UTC checks in that order and then GuardaConfig. The exception is
 * Cancelar on the first run, which ends the program. Key filters limit what the station boxes
 * accept, and every box that reaches config.ini is guarded where it is typed. MSComm1 stays open
 * between uses and is closed by the destructor or by choosing NINGUNO.
 */
#include "store/form2.h"

#include "main/form1.h"
#include "platform/carpeta.h"
#include "platform/dialogos.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "platform/reproductor.h"
#include "store/apariencia.h"
#include "store/configuracion.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"
#include "store/ptt.h"
#include "store/temas.h"

#include <QCloseEvent>
#include <memory>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {
Form2 *instancia = nullptr;

// Where the RnT account test begins, right of the station settings.
constexpr int kIzquierdaRnT = 6135;

// Only ASCII letters and digits pass, compared by code unit, so an accented letter still fails
// after toUpper.
bool esLetraAZ(QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; }
bool esDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

} // namespace

Form2 *form2() { return FormularioUnico(instancia); }

Form2::Form2() : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Configuración"));
    // The width is Frame1's left edge plus its width plus a margin: 6135 + 4935 + 120 = 11190.
    setFixedSize(Tw(kIzquierdaRnT + 4935 + 120), Tw(8385));
    setModal(true);

    Frame2 = Crea<QGroupBox>(this, "Frame2");
    Ubica(Frame2, 120, 0, 4335, 2295);
    CreaRotulo(Frame2, QStringLiteral("Estación"), 120, 240, 1500, 255);
    Text1 = CreaCaja(Frame2, "Text1", 120, 480, 2055, 495, 15);
    CreaRotulo(Frame2, QStringLiteral("Operador"), 2280, 240, 1500, 255);
    Text2 = CreaCaja(Frame2, "Text2", 2280, 480, 1935, 495, 15);
    CreaRotulo(Frame2, QStringLiteral("Grid Locator"), 120, 1200, 1500, 255);
    Text4 = CreaCaja(Frame2, "Text4", 120, 1440, 2055, 495, 6);
    CreaRotulo(Frame2, QStringLiteral("Diferencia UTC"), 2280, 1200, 1700, 255);
    Text3 = CreaCaja(Frame2, "Text3", 2280, 1440, 1095, 495, 3);
    Text3->setText(QStringLiteral("-3"));
    Text3->setAlignment(Qt::AlignCenter);
    for (QLineEdit *t : {Text1, Text2, Text4}) {
        t->setAlignment(Qt::AlignCenter);
        QFont f = t->font();
        f.setBold(true);
        f.setPointSize(12);
        t->setFont(f);
        PintaTexto(t, QColor(0, 128, 0));
    }

    Command1 = Crea<QPushButton>(this, "Command1", QStringLiteral("Guardar"));
    Ubica(Command1, 4920, 120, 1095, 615);
    Command2 = Crea<QPushButton>(this, "Command2", QStringLiteral("Cancelar"));
    Ubica(Command2, 4920, 840, 1095, 615);
    // Neither button becomes default on focus; Enter goes to the window-wide key preview installed
    // below, which always saves.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    Frame3 = Crea<QGroupBox>(this, "Frame3", QStringLiteral("Pantalla"));
    Ubica(Frame3, 4560, 1560, 1455, 735);
    panta = Crea<QCheckBox>(Frame3, "panta", QStringLiteral("Oscura"));
    Ubica(panta, 120, 300, 1200, 300);

    // Builds one account group: a user box, a masked password box and a press-to-see image. The
    // reference arguments receive the new widgets, so the members are set by the call.
    auto cuenta = [this](const char *nf, const QString &titulo, int y, const char *nu, const char *np, const char *ni,
                         QLineEdit *&u, QLineEdit *&p, Etiqueta *&img) {
        auto *f = Crea<QGroupBox>(this, nf, titulo);
        Ubica(f, 120, y, 5895, 1215);
        CreaRotulo(f, QStringLiteral("Usuario"), 120, 300, 1000, 255);
        u = CreaCaja(f, nu, 1200, 240, 2400, 375, 0);
        CreaRotulo(f, QStringLiteral("Contraseña"), 120, 720, 1000, 255);
        p = CreaCaja(f, np, 1200, 660, 2400, 375, 0);
        p->setEchoMode(QLineEdit::Password);
        img = Crea<Etiqueta>(f, ni);
        Ubica(img, 3700, 660, 375, 375);
        img->setPixmap(Icono(QStringLiteral("ver")).pixmap(20, 20));
        img->setAlignment(Qt::AlignCenter);
        img->setToolTip(QStringLiteral("Mantener presionado para ver la contraseña"));
        return f;
    };
    // The groups stand 1200 apart (2400, 3600, 4800), each 1215 high.
    Frame6 = cuenta("Frame6", QStringLiteral("Tornavia"), 2400, "Text8", "Text7", "Image2", Text8, Text7, Image2);
    Frame7 = cuenta("Frame7", QStringLiteral("eQSL"), 3600, "Text9", "Text10", "Image3", Text9, Text10, Image3);
    Frame4 = cuenta("Frame4", QStringLiteral("QRZ.com"), 4800, "Text5", "Text6", "Image1", Text5, Text6, Image1);

    Frame5 = Crea<QGroupBox>(this, "Frame5", QStringLiteral("Llamador CQ ..."));
    Ubica(Frame5, 120, 6000, 5895, 2295);
    Label6 = Crea<Etiqueta>(Frame5, "Label6");
    Ubica(Label6, 120, 240, 5655, 300);
    PintaTexto(Label6, Qt::white);
    PintaFondo(Label6, QColor(64, 64, 64));
    Command5 = Crea<QPushButton>(Frame5, "Command5");
    Ubica(Command5, 120, 600, 495, 375);
    PonIcono(Command5, QStringLiteral("abrir"), QStringLiteral("Elegir Archivo de audio"));
    Command6 = Crea<QPushButton>(Frame5, "Command6");
    Ubica(Command6, 720, 600, 495, 375);
    PonIcono(Command6, QStringLiteral("reproducir"), QStringLiteral("Reproducir"));
    Command7 = Crea<QPushButton>(Frame5, "Command7");
    Ubica(Command7, 1320, 600, 495, 375);
    PonIcono(Command7, QStringLiteral("detener"), QStringLiteral("Detener"));
    Command7->setEnabled(false);
    // The progress track: sFondo is the full grey width, and the blue sPorcentaje starts 15 wide
    // and is stretched by MMControl1_StatusUpdate.
    sFondo = Crea<Forma>(Frame5, "sFondo");
    Ubica(sFondo, 120, 1080, 5655, 135);
    PintaFondo(sFondo, QColor(192, 192, 192));
    sPorcentaje = Crea<Forma>(Frame5, "sPorcentaje");
    Ubica(sPorcentaje, 120, 1080, 15, 135);
    PintaFondo(sPorcentaje, QColor(0, 0, 255));
    Label7 = Crea<Etiqueta>(Frame5, "Label7",
                            QStringLiteral("Si no desea usar un puerto Serie para el PTT, puede usar el VOX del equipo de radio."));
    Ubica(Label7, 1920, 540, 3855, 495);
    Label7->setWordWrap(true);
    PintaTexto(Label7, Qt::white);
    PintaFondo(Label7, QColor(192, 0, 0));
    CreaRotulo(Frame5, QStringLiteral("Puerto"), 120, 1440, 700, 255);
    Puerto = Crea<ListaDesplegable>(Frame5, "Puerto");
    Ubica(Puerto, 840, 1380, 1455, 375);
    DTR = Crea<QCheckBox>(Frame5, "DTR", QStringLiteral("DTR (4)"));
    Ubica(DTR, 2400, 1440, 1000, 300);
    RTS = Crea<QCheckBox>(Frame5, "RTS", QStringLiteral("RTS (7)"));
    Ubica(RTS, 3480, 1440, 1000, 300);
    Command8 = Crea<QPushButton>(Frame5, "Command8", QStringLiteral("Prueba de PTT"));
    Ubica(Command8, 2400, 1800, 2000, 375);
    PonIcono(Command8, QStringLiteral("ptt"), QString());

    // The RnT account test stands right of the settings, under its answer:
    // the operator reaches every box and button by click and by Tab.
    Frame1 = Crea<QGroupBox>(this, "Frame1", QStringLiteral("RnT"));
    Ubica(Frame1, kIzquierdaRnT, 1560, 4935, 2055);
    CreaRotulo(Frame1, QStringLiteral("Usuario (email):"), 120, 300, 1500, 255);
    user_rnt = CreaCaja(Frame1, "user_rnt", 1680, 240, 3000, 375, 0);
    CreaRotulo(Frame1, QStringLiteral("Contraseña:"), 120, 720, 1500, 255);
    pass_rnt = CreaCaja(Frame1, "pass_rnt", 1680, 660, 2400, 375, 0);
    pass_rnt->setEchoMode(QLineEdit::Password);
    Command3 = Crea<QPushButton>(Frame1, "Command3", QStringLiteral("?"));
    Ubica(Command3, 4200, 660, 375, 375);
    Command4 = Crea<QPushButton>(Frame1, "Command4", QStringLiteral("Probar"));
    Ubica(Command4, 1680, 1200, 1200, 375);
    // StrongFocus lets the RnT boxes and buttons take focus by both Tab and click.
    for (QWidget *w : {static_cast<QWidget *>(user_rnt), static_cast<QWidget *>(pass_rnt),
                       static_cast<QWidget *>(Command3), static_cast<QWidget *>(Command4)})
        w->setFocusPolicy(Qt::StrongFocus);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    Combo1 = Crea<ListaDesplegable>(this, "Combo1");
    Ubica(Combo1, 3840, 8880, 1000, 315);
    Combo2 = Crea<ListaDesplegable>(this, "Combo2");
    Ubica(Combo2, 4920, 8880, 1000, 315);
    Label3 = Crea<Etiqueta>(this, "Label3");
    Ubica(Label3, kIzquierdaRnT, 120, 4935, 1035);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProgressBar1 = Crea<QProgressBar>(this, "ProgressBar1");
    Ubica(ProgressBar1, kIzquierdaRnT, 1200, 4935, 255);
    ProgressBar1->setMaximum(15);

    // The tab order runs through the station boxes, the screen option, the accounts, the CQ and
    // PTT controls, Guardar and Cancelar, and ends in the RnT test.
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text4);
    setTabOrder(Text4, Text3);
    setTabOrder(Text3, panta);
    setTabOrder(panta, Text8);
    setTabOrder(Text8, Text7);
    setTabOrder(Text7, Text5);
    setTabOrder(Text5, Text6);
    setTabOrder(Text6, Text9);
    setTabOrder(Text9, Text10);
    setTabOrder(Text10, Command5);
    setTabOrder(Command5, Command6);
    setTabOrder(Command6, Command7);
    setTabOrder(Command7, Puerto);
    setTabOrder(Puerto, DTR);
    setTabOrder(DTR, RTS);
    setTabOrder(RTS, Command8);
    setTabOrder(Command8, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, user_rnt);
    setTabOrder(user_rnt, pass_rnt);
    setTabOrder(pass_rnt, Command3);
    setTabOrder(Command3, Command4);

    // Key filters of the four station boxes.
    auto llamada = [](QChar c) -> QChar {
        const QChar u = c.toUpper();
        if (esLetraAZ(u) || esDigito(u) || u == QLatin1Char('/') || u.unicode() == 8 || u == QLatin1Char('?'))
            return u;
        return QChar();
    };
    InstalaFiltroTeclas(Text1, llamada);
    InstalaFiltroTeclas(Text2, llamada);
    // Digits, '-', '?' and backspace only, so a positive offset is typed without '+'.
    InstalaFiltroTeclas(Text3, [](QChar c) -> QChar {
        if (esDigito(c) || c == QLatin1Char('-') || c.unicode() == 8 || c == QLatin1Char('?'))
            return c;
        return QChar();
    });
    // Locator filter: letters and digits upper-cased, with no '/'; typing "gf05" gives "GF05".
    InstalaFiltroTeclas(Text4, [](QChar c) -> QChar {
        const QChar u = c.toUpper();
        if (esLetraAZ(u) || esDigito(u) || u.unicode() == 8 || u == QLatin1Char('?'))
            return u;
        return QChar();
    });
    // Enter anywhere in the window saves.
    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *k) {
        if (k->type() == QEvent::KeyPress && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            Command1_Click();
            return true;
        }
        return false;
    });

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command5, &QPushButton::clicked, this, &Form2::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form2::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form2::Command7_Click);
    // The PTT line is keyed only while the button is held down.
    connect(Command8, &QPushButton::pressed, this, &Form2::Command8_MouseDown);
    connect(Command8, &QPushButton::released, this, &Form2::Command8_MouseUp);
    connect(Puerto, &ListaDesplegable::seleccionCambiada, this, &Form2::Puerto_Click);
    connect(DTR, &QCheckBox::toggled, this, &Form2::DTR_Click);
    connect(RTS, &QCheckBox::toggled, this, &Form2::RTS_Click);
    connect(panta, &QCheckBox::stateChanged, this, &Form2::panta_Click);
    connect(Text4, &QLineEdit::textChanged, this, &Form2::Text4_Change);
    // Whatever reaches config.ini must come back from it as typed.
    CuidaValorConfig(Text8, QStringLiteral("El usuario de Tornavia"));
    CuidaValorConfig(Text7, QStringLiteral("La contraseña de Tornavia"), QStringLiteral("Tornavia"));
    CuidaValorConfig(Text9, QStringLiteral("El usuario de eQSL"));
    CuidaValorConfig(Text10, QStringLiteral("La contraseña de eQSL"), QStringLiteral("eQSL"));
    CuidaValorConfig(Text5, QStringLiteral("El usuario de QRZ"));
    CuidaValorConfig(Text6, QStringLiteral("La contraseña de QRZ"), QStringLiteral("QRZ"));
    CuidaValorConfig(user_rnt, QStringLiteral("El usuario de RnT"));
    CuidaValorConfig(pass_rnt, QStringLiteral("La contraseña de RnT"));
    AlCambiarFoco(Text4, [this](bool entra) {
        if (!entra)
            Text4_LostFocus();
    });
    // Holding the image shows the password in clear, and releasing it masks it again; the "?"
    // button does the same for RnT.
    auto mostrar = [](Etiqueta *img, QLineEdit *t) {
        connect(img, &Etiqueta::presionada, t, [t] { t->setEchoMode(QLineEdit::Normal); });
        connect(img, &Etiqueta::soltada, t, [t] { t->setEchoMode(QLineEdit::Password); });
    };
    mostrar(Image1, Text6);
    mostrar(Image2, Text7);
    mostrar(Image3, Text10);
    connect(Command3, &QPushButton::pressed, pass_rnt, [this] { pass_rnt->setEchoMode(QLineEdit::Normal); });
    connect(Command3, &QPushButton::released, pass_rnt, [this] { pass_rnt->setEchoMode(QLineEdit::Password); });
    connect(Timer1, &QTimer::timeout, this, [this] { TicsEspera = qint16(TicsEspera + 1); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    MMControl1 = CreaReproductor(this);
    connect(MMControl1, &Reproductor::terminado, this, &Form2::MMControl1_Done);
    // A file that does not play is told as F1 tells it.
    connect(MMControl1, &Reproductor::fallo, this, [this](const QString &causa) {
        MMControl1_Done();
        DiceQueElCQNoSuena(archivoSonando_, causa);
    });
    connect(MMControl1, &Reproductor::estado, this, &Form2::MMControl1_StatusUpdate);
}

Form2::~Form2()
{
    // Focus is given up through SueltaFocoSinAvisar before the serial port used for PTT is closed.
    SueltaFocoSinAvisar(this);
    MSComm1.cierra();
}

// Refusing close and making reject empty blocks the close box and Esc, so only the two buttons
// leave.
void Form2::closeEvent(QCloseEvent *e) { e->ignore(); }
void Form2::reject() {}

bool Form2::ValidaEstacion()
{
    // An empty station warns without moving focus. A filled but invalid one focuses the box. The
    // operator field may stay empty, but if filled it must also be a callsign.
    if (Text1->text().isEmpty()) {
        MsgBox(QStringLiteral("La Señal Distintiva de la Estación es obligatiria!"), Botones::Ok, Icono::Exclamacion);
        return false;
    }
    if (!EsSenalDistintiva(Text1->text())) {
        MsgBox(Text1->text() + QStringLiteral(" no es una señal distintiva!"), Botones::Ok, Icono::Critico);
        Text1->setFocus();
        return false;
    }
    if (!Text2->text().isEmpty() && !EsSenalDistintiva(Text2->text())) {
        MsgBox(Text2->text() + QStringLiteral(" no es una señal distintiva!"), Botones::Ok, Icono::Critico);
        Text2->setFocus();
        return false;
    }
    return true;
}

// The own locator goes into every QSO and every export: however the window
// is left with a save (Enter, "Guardar", "Cancelar"), one of 1 to 5
// characters is not saved, as leaving the box refuses it.
bool Form2::GrillaCompleta()
{
    // Only an empty locator or a full six-character one passes; "GF05" fails.
    const qsizetype n = Text4->text().size();
    if (n == 0 || n == 6)
        return true;
    // The flag covers the message box and the return of focus, so Text4 losing focus to them does
    // not raise a second warning through Text4_LostFocus.
    enText4LostFocus_ = true;
    MsgBox(QStringLiteral("Grilla incorrecta!"), Botones::Ok, Icono::Exclamacion);
    Text4->setFocus();
    enText4LostFocus_ = false;
    return false;
}

// The difference converts every time typed as local: a typo ("-39") would
// put each such QSO days off. Zones run from UTC-12 to UTC+14.
bool Form2::DiferenciaValida()
{
    // An optional minus and one or two digits: "+3" and "007" fail the pattern, and "-39" passes
    // it but fails the range.
    static const QRegularExpression horas(QStringLiteral("^-?[0-9]{1,2}$"));
    const QString t = Text3->text();
    if (horas.match(t).hasMatch() && t.toInt() >= -12 && t.toInt() <= 14)
        return true;
    MsgBox(QStringLiteral("La Diferencia UTC debe ser un número entero de horas entre -12 y +14!"), Botones::Ok,
           Icono::Exclamacion);
    Text3->setFocus();
    Text3->selectAll();
    return false;
}

void Form2::Command1_Click()
{
    // The checks stop at the first failure, so only one message shows and nothing is saved.
    if (!ValidaEstacion() || !GrillaCompleta() || !DiferenciaValida())
        return;
    if (!GuardaConfig())
        return;
    // After a save Cancelar no longer ends the program; Timer7 is started and the window hides.
    PrimeraVez = false;
    form1()->Timer7->start();
    hide();
}

void Form2::Command2_Click()
{
    // On the first run Cancelar ends the program without checking or saving.
    if (PrimeraVez) {
        TerminaPrograma();
        return;
    }
    if (!ValidaEstacion() || !GrillaCompleta() || !DiferenciaValida())
        return;
    // Timer7 is stopped unless the settings are being loaded.
    if (!Cargando)
        form1()->Timer7->stop();
    // The close box and Esc are refused, so Cancelar is the way out even when
    // config.ini cannot be written (a full disk): the file keeps what it had.
    QString fallo;
    if (!GuardaConfig(&fallo)) {
        // A failure whose text begins "La contraseña" is a value problem and is shown as it is;
        // any other text is a write error and gets the config.ini prefix.
        const bool deEscritura = !fallo.startsWith(QStringLiteral("La contraseña"));
        MsgBox((deEscritura ? QStringLiteral("No se pudo guardar config.ini:\n") + fallo : fallo)
                   + QStringLiteral("\n\nconfig.ini queda como estaba."),
               Botones::Ok, Icono::Critico);
    }
    hide();
}

// The whole locator is checked, as the main window's: a character put in
// before the end (Home, then a digit) would otherwise push the others out of
// their places unseen, and the result goes into every QSO.
void Form2::Text4_Change() { AjustaGrilla(Text4); }

// A value config.ini cannot hold on its line is refused where it is typed,
// pasted or composed, and the operator is told why; the box keeps what it had.
void Form2::CuidaValorConfig(QLineEdit *caja, const QString &que, const QString &servicioCifrado)
{
    // The checks run in order: the config line format, then the length over kLargoValorConfig,
    // then the encrypted-password check when a service is named. The first message found wins, and
    // an empty result accepts the text.
    auto problema = [que, servicioCifrado](const QString &t) {
        QString p = ProblemaDeValorConfig(que, t);
        if (p.isEmpty() && t.size() > kLargoValorConfig)
            p = QStringLiteral("%1 puede tener hasta %2 caracteres!").arg(que).arg(kLargoValorConfig);
        if (p.isEmpty() && !servicioCifrado.isEmpty())
            p = ProblemaDeClaveCifrada(servicioCifrado, t);
        return p;
    };
    CuidaTexto(caja, problema);
}

void Form2::Text4_LostFocus()
{
    // A hidden window, or a check already showing its message, gives no warning.
    if (enText4LostFocus_ || !isVisible())
        return;
    GrillaCompleta();
}

void Form2::Command5_Click()
{
    const QString r = DialogoAbrirArchivo(QStringLiteral("Abrir Archivo de Audio ..."), QStringLiteral("Audio| *.mp3; *.wav"),
                                          CarpetaPrograma());
    if (r.isEmpty())
        return;
    // A path config.ini cannot hold would come back changed, and the CQ would not play after the next start.
    QString problema = ProblemaDeValorConfig(QStringLiteral("La ruta del archivo de audio"), r);
    // The length limit is checked only after the line format passes, so a single message is shown.
    if (problema.isEmpty() && r.size() > kLargoRutaAudio)
        problema = QStringLiteral("La ruta del archivo de audio puede tener hasta %1 caracteres!").arg(kLargoRutaAudio);
    if (!problema.isEmpty()) {
        MsgBox(problema, Botones::Ok, Icono::Exclamacion);
        return;
    }
    Label6->setText(r);
}

void Form2::Command6_Click()
{
    // Without a chosen file the button does nothing.
    if (Label6->text().isEmpty())
        return;
    Command6->setEnabled(false);
    Command7->setEnabled(true);
    // Any earlier sound is closed first; archivoSonando_ keeps the path so a later failure message
    // names the right file.
    MMControl1->cierra();
    archivoSonando_ = Label6->text();
    // The file is read while the window goes on; "Detener" ends the read too.
    if (!MMControl1->abre(archivoSonando_)) {
        MMControl1_Done();
        // The message is shown only if the player has not shown one itself.
        if (!MMControl1->errorMostrado())
            DiceQueElCQNoSuena(archivoSonando_, MMControl1->error());
        return;
    }
    MMControl1->reproduce();
}

void Form2::MMControl1_StatusUpdate()
{
    // Width = track width × position ÷ length; a 400-pixel track at 30 s of 120 s gives 100. The
    // length must be positive, so there is no division by zero.
    if (MMControl1->reproduciendo() && MMControl1->longitudMs() > 0) {
        const int ancho = int(sFondo->width() * MMControl1->posicionMs() / MMControl1->longitudMs());
        sPorcentaje->resize(ancho, sPorcentaje->height());
    }
}

void Form2::MMControl1_Done()
{
    Command6->setEnabled(true);
    Command7->setEnabled(false);
}

void Form2::Command7_Click()
{
    MMControl1->detiene();
    MMControl1->cierra();
    // The bar goes back to its starting width of 15.
    sPorcentaje->resize(Tw(15), sPorcentaje->height());
    Command6->setEnabled(true);
}

// The line is RTS when ticked and DTR otherwise, including when neither box is ticked.
void Form2::Command8_MouseDown() { PTTActivo(RTS->isChecked() ? QStringLiteral("RTS") : QStringLiteral("DTR")); }
void Form2::Command8_MouseUp() { PTTInactivo(RTS->isChecked() ? QStringLiteral("RTS") : QStringLiteral("DTR")); }

void Form2::DTR_Click()
{
    // Ticking one line unticks the other; unticking one leaves the other as it is.
    if (DTR->isChecked())
        RTS->setChecked(false);
}

void Form2::RTS_Click()
{
    if (RTS->isChecked())
        DTR->setChecked(false);
}

void Form2::Puerto_Click()
{
    // Ignored while the settings are loading.
    if (Cargando)
        return;
    const QString entrada = Puerto->texto();
    if (entrada != QLatin1String("NINGUNO")) {
        QString numero = entrada;
        // The port number is what remains after "COM" is removed: "COM5" gives 5.
        numero.remove(QStringLiteral("COM"));
        // Reading the settings again chooses the same port: an open port is
        // left alone (every open blips the lines, and a call may be on air).
        if (MSComm1.abierto() && MSComm1.commPort() == int(Val(numero)))
            return;
        MSComm1.setCommPort(int(Val(numero)));
        QString error;
        if (!MSComm1.abre(&error)) {
            // On failure both lines are lowered and the choice returns to NINGUNO, so no port
            // stays selected that is not open.
            MsgBox(entrada + QStringLiteral("\n") + error + QStringLiteral("\n") + ConsejoPuertoCerrado(MSComm1.fallo()),
                   Botones::Ok, Icono::Exclamacion);
            PTTInactivo(QStringLiteral("RTS"));
            PTTInactivo(QStringLiteral("DTR"));
            Puerto->selecciona(QStringLiteral("NINGUNO"));
            return;
        }
        // Both lines are lowered right after opening so the transmitter is not left keyed.
        PTTInactivo(QStringLiteral("RTS"));
        PTTInactivo(QStringLiteral("DTR"));
    } else {
        MSComm1.cierra();
    }
}

// A grey box (a stored value of 2) counts as ticked.
void Form2::panta_Click() { ColorFondoPrincipal(panta->checkState() != Qt::Unchecked ? 0x404040u : 0x8000000Fu); }
