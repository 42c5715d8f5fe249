#include "contest/form4.h"

#include "contest/comun.h"
#include "contest/macros.h"
#include "contest/manipulador.h"
#include "platform/mensajes.h"
#include "platform/reproductor.h"
#include "store/formularios.h"
#include "store/ptt.h"
#include "store/globales.h"
#include "store/temas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

bool IgnorarCambioModo = false;
bool VuelveDeMacros = false;
bool ErrorPuertoMostrado = false;
QString PuertoManipulacionEnUso;
int LineasManipulacionEnUso = -1;

void ReiniciaGlobalesConcurso()
{
    IgnorarCambioModo = false;
    VuelveDeMacros = false;
    PoneMacrosPorDefecto();
    ErrorPuertoMostrado = false;
    PuertoManipulacionEnUso.clear();
    LineasManipulacionEnUso = -1;
}

using namespace concurso;

namespace {
Form4 *instancia = nullptr;

QLabel *Rotulo(QWidget *padre, const QString &nombre, const QString &texto, int izq, int arriba, int ancho, int alto)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    Ubica(l, izq, arriba, ancho, alto);
    return l;
}

// A window's menu shortcuts come before its text boxes, which would take
// Ctrl+C, Ctrl+A and the like for themselves.
class GuardiaAtajos : public QObject {
public:
    GuardiaAtajos(QWidget *ventana, QList<QAction *> acciones)
        : QObject(ventana), ventana_(ventana), acciones_(std::move(acciones))
    {
        ventana->installEventFilter(this);
        for (QWidget *w : ventana->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::ShortcutOverride)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->window() != ventana_)
            return false;
        const QKeySequence pulsada(static_cast<QKeyEvent *>(e)->keyCombination());
        for (QAction *a : acciones_)
            if (a->isEnabled() && a->shortcut() == pulsada) {
                e->ignore();
                return true;
            }
        return false;
    }

private:
    QWidget *ventana_;
    QList<QAction *> acciones_;
};
} // namespace

Form4 *form4() { return FormularioUnico(instancia); }
bool Form4Cargado() { return instancia != nullptr; }

void DescargaForm4() { DescargaFormulario(instancia); }

Form4::Form4()
    : QMainWindow(nullptr), salidas_([this](QLineEdit *c) { return VerificaSalida(c); },
                                     [this](QLineEdit *c) { EntraEnCaja(c); },
                                     [this](QLineEdit *c) {
                                         // The own call and the frequency keep their colour.
                                         if (c != Text2 && c != Text1)
                                             PintaFondo(c, Qt::white);
                                     })
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Concurso"));
    setCentralWidget(new QWidget(this));
    CreaMenu();
    CreaControles();
    CreaPanelCW();
    resize(Tw(13170), Tw(7725) + menuBar()->sizeHint().height());
    ConectaEntrada();
    new GuardiaAtajos(this, opera->actions());
}

Form4::~Form4()
{
    if (instancia == this)
        instancia = nullptr;
    // The keyer's watch reads this window's boxes: it sees the hiding that
    // ends a pass while the window is whole, and goes before the boxes do.
    if (isVisible())
        hide();
    delete vigiaCW_;
    vigiaCW_ = nullptr;
    SueltaFocoSinAvisar(this);
    // A voice CQ still keyed, or a keying line still down, is released with the window.
    if (!lineaCQ_.isEmpty())
        SueltaLineaCQPendiente(lineaCQ_);
    CierraPuertoConcurso();
}

void Form4::CreaMenu()
{
    opera = menuBar()->addMenu(QStringLiteral("&Operaciones"));
    opera->setObjectName(QStringLiteral("opera"));
    auto item = [this](const char *nombre, const QString &texto, int tecla, void (Form4::*manejador)()) {
        auto *a = new QAction(texto, opera);
        a->setObjectName(QString::fromLatin1(nombre));
        if (tecla)
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(tecla)));
        opera->addAction(a);
        if (manejador)
            connect(a, &QAction::triggered, this, [this, manejador] { (this->*manejador)(); });
        return a;
    };
    eca = item("eca", QStringLiteral("Exportar Cabrillo"), Qt::Key_C, &Form4::Command1_Click);
    ead = item("ead", QStringLiteral("Exportar ADIF"), Qt::Key_A, &Form4::Command2_Click);
    IMP_C_FT8 = item("IMP_C_FT8", QStringLiteral("Importar Cabrillo FT4/FT8"), Qt::Key_F, &Form4::IMP_C_FT8_Click);
    elo = item("elo", QStringLiteral("Eliminar Log"), Qt::Key_E, &Form4::Command3_Click);
    tbp = item("tbp", QStringLiteral("Transferir a Base Principal"), Qt::Key_T, &Form4::Command4_Click);
    amc = item("amc", QString::fromUtf8("Actualización MasterCheck"), Qt::Key_M, &Form4::amc_Click);
    div = new QAction(opera);
    div->setObjectName(QStringLiteral("div"));
    div->setSeparator(true);
    opera->addAction(div);
    sdc = item("sdc", QStringLiteral("Salir de Concurso"), Qt::Key_S, &Form4::sdc_Click);
}

void Form4::CreaControles()
{
    QWidget *c = centralWidget();

    // Own call, options, contest labels.
    Text2 = CreaCaja(c, "Text2", 360, 360, 2655, 360, 15);
    Fuente(Text2, 9.75);
    Check7 = Crea<QCheckBox>(c, "Check7", QStringLiteral("&Fondo Oscuro"));
    // Wider than its first design, as are the captions over the serials and
    // the right-hand frames: the free Tahoma is broader than the original, and
    // a master list of 85,000 calls makes the frame's caption longer.
    Ubica(Check7, 3840, 360, 1800, 300);
    Fuente(Check7, 9.75);
    Check8 = Crea<QCheckBox>(c, "Check8", QStringLiteral("MasterCheck"));
    Ubica(Check8, 3960, 720, 1575, 300);
    Check8->setChecked(true);
    Check8->hide();
    Label5[0] = Rotulo(c, QStringLiteral("Label5_0"), QStringLiteral("Concurso:"), 5640, 360, 1215, 300);
    Label5[1] = Rotulo(c, QStringLiteral("Label5_1"), QStringLiteral("Serie Tipo:"), 5640, 720, 1215, 300);
    for (int i = 0; i < 2; ++i) {
        Label5[i]->setProperty("indice", i);
        Label5[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Fuente(Label5[i], 9.75);
        PintaTexto(Label5[i], ColorVB(0x80));
    }
    Label2 = Rotulo(c, QStringLiteral("Label2"), QStringLiteral("Label2"), 6960, 360, 4095, 300);
    Label3 = Rotulo(c, QStringLiteral("Label3"), QStringLiteral("Label3"), 6960, 720, 4095, 300);
    Fuente(Label2, 9.75);
    Fuente(Label3, 9.75);
    Label4 = Rotulo(c, QStringLiteral("Label4"), QString(), 9240, 720, 1095, 255);
    Label4->hide();

    // Captions over the fields.
    const struct {
        int indice;
        const char *texto;
        int izq, arriba, ancho;
    } rotulos[] = {{8, "Modo", 240, 1080, 975},
                   {6, "Banda", 1440, 1080, 975},
                   {4, "        Fecha              Hora", 2640, 1080, 2415},
                   {0, "Corresponsal", 5160, 1080, 2655},
                   {1, "Serie Enviada", 7815, 1080, 1305},
                   {2, "Serie Recibida", 9120, 1080, 1335},
                   {3, "Mi Señal Distintiva", 360, 120, 2655},
                   {10, "KHz", 2040, 1080, 495},
                   {5, "MHz", 1320, 1080, 615}};
    for (const auto &r : rotulos) {
        QLabel *l = Rotulo(c, QStringLiteral("Label1_%1").arg(r.indice), QString::fromUtf8(r.texto), r.izq, r.arriba,
                           r.ancho, 240);
        l->setProperty("indice", r.indice);
        l->setAlignment(r.indice == 4 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        Fuente(l, 8.25);
        Label1[r.indice] = l;
    }
    Label1[5]->hide();
    Label1[10]->hide();

    // The entry row.
    Combo1 = Crea<ListaDesplegable>(c, "Combo1");
    Ubica(Combo1, 240, 1320, 975, 360);
    Combo2 = Crea<ListaDesplegable>(c, "Combo2");
    Ubica(Combo2, 1440, 1320, 975, 360);
    for (ListaDesplegable *l : {Combo1, Combo2}) {
        Fuente(l, 9.75);
        PintaTexto(l, ColorVB(0xC00000));
    }
    mhz = Crea<ListaDesplegable>(c, "mhz");
    Ubica(mhz, 1320, 1320, 615, 360);
    mhz->hide();
    Text1 = CreaCaja(c, "Text1", 2040, 1320, 495, 360, 3);
    Fuente(Text1, 9);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->hide();
    Label6 = Rotulo(c, QStringLiteral("Label6"), QString(), 1320, 1700, 615, 255);
    Label6->hide();
    Fecha = CreaCaja(c, "Fecha", 2640, 1320, 1575, 360, 10);
    Hora = CreaCaja(c, "Hora", 4320, 1320, 735, 360, 5);
    Corresponsal = CreaCaja(c, "Corresponsal", 5160, 1320, 2655, 360, 15);
    RSE = CreaCaja(c, "RSE", 7920, 1320, 1095, 360, 6);
    RSR = CreaCaja(c, "RSR", 9240, 1320, 1095, 360, 6);
    for (QLineEdit *t : {Fecha, Hora, Corresponsal, RSE, RSR}) {
        Fuente(t, 9.75);
        PintaFondo(t, Qt::white);
    }
    PintaFondo(Text2, Qt::white);
    for (QLineEdit *t : {Fecha, Hora, RSE, RSR})
        t->setAlignment(Qt::AlignCenter);
    Fecha->setEnabled(false);
    Hora->setEnabled(false);

    Check2 = Crea<QCheckBox>(c, "Check2", QStringLiteral("QTR Manual"));
    Ubica(Check2, 2880, 1700, 2535, 375);
    Fuente(Check2, 9.75);
    PintaTexto(Check2, ColorVB(0xFF));
    Label7 = Rotulo(c, QStringLiteral("Label7"), QStringLiteral("DUPLICADO"), 5520, 1740, 2295, 255);
    Label7->setAlignment(Qt::AlignCenter);
    Fuente(Label7, 9.75);
    PintaFondo(Label7, ColorVB(0xFF));
    PintaTexto(Label7, Qt::white);
    Label7->hide();
    Label9 = Rotulo(c, QStringLiteral("Label9"), QStringLiteral("0 QSOs "), 7920, 1740, 2415, 255);
    Label9->setAlignment(Qt::AlignCenter);
    Fuente(Label9, 9.75);
    PintaFondo(Label9, ColorVB(0x4000));
    PintaTexto(Label9, Qt::white);

    // The contest log and the duplicate panel over it.
    Frame3 = Crea<QGroupBox>(c, "Frame3", QStringLiteral("Log ..."));
    Ubica(Frame3, 0, 2040, 11055, 3735);
    Fuente(Frame3, 9.75);
    ListView2 = Crea<ListaConcurso>(Frame3, "ListView2");
    Ubica(ListView2, 120, 360, 10815, 3255);
    Fuente(ListView2, 12);
    // The duplicate panel spans the log list and shows a few rows: every
    // column fits, so no horizontal scroll bar hides the rows.
    Frame4 = Crea<QGroupBox>(Frame3, "Frame4");
    Ubica(Frame4, 120, 400, 10815, 1935);
    PintaFondo(Frame4, ColorVB(0xC0C0C0));
    ListView1 = Crea<QTreeWidget>(Frame4, "ListView1");
    Ubica(ListView1, 120, 240, 10575, 1575);
    Fuente(ListView1, 12);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    PintaFondo(ListView1, ColorVB(0x404040));
    PintaTexto(ListView1, Qt::white);
    {
        QPalette p = ListView1->palette();
        p.setColor(QPalette::Text, Qt::white);
        ListView1->setPalette(p);
    }
    Frame4->hide();

    // Right-hand column.
    Frame5 = Crea<QGroupBox>(c, "Frame5", QStringLiteral("Multiplicador CAHF"));
    Ubica(Frame5, 11070, 840, 2085, 975);
    Fuente(Frame5, 8.25);
    PintaTexto(Frame5, ColorVB(0x800000));
    Label11 = Rotulo(Frame5, QStringLiteral("Label11"), QString(), 120, 360, 1845, 495);
    Label11->setAlignment(Qt::AlignCenter);
    Label11->setWordWrap(true);
    Fuente(Label11, 9, false);
    PintaFondo(Label11, ColorVB(0x800000));
    PintaTexto(Label11, Qt::white);
    Frame2 = Crea<QGroupBox>(c, "Frame2", QStringLiteral("MasterCheck"));
    // A window loaded again after a contest keeps showing the size of the master list.
    if (CuentaMaster > 0)
        Frame2->setTitle(QStringLiteral("MasterCheck (") + QString::number(CuentaMaster) + QLatin1Char(')'));
    Ubica(Frame2, 11070, 2040, 2085, 2775);
    Fuente(Frame2, 8.25);
    PintaTexto(Frame2, ColorVB(0x4000));
    MCheck = Crea<QTextEdit>(Frame2, "MCheck");
    Ubica(MCheck, 120, 240, 1845, 2415);
    MCheck->setReadOnly(true);
    Fuente(MCheck, 9.75);
    List1 = Crea<QListWidget>(Frame2, "List1");
    Ubica(List1, 120, 240, 735, 255);
    List1->hide();
    List2 = Crea<QListWidget>(Frame2, "List2");
    Ubica(List2, 960, 240, 735, 255);
    List2->hide();
    Command5 = Crea<QPushButton>(c, "Command5", QStringLiteral("Editar Macros"));
    Ubica(Command5, 11070, 7080, 2085, 495);
    Fuente(Command5, 9.75);

    // Phone panel.
    sFondo = Crea<Forma>(c, "sFondo");
    Ubica(sFondo, 4200, 6240, 2895, 255);
    PintaFondo(sFondo, ColorVB(0xC0C0C0));
    sFondo->setFrameShape(QFrame::Box);
    sPorcentaje = Crea<Forma>(c, "sPorcentaje");
    Ubica(sPorcentaje, 4200, 6240, 105, 255);
    PintaFondo(sPorcentaje, ColorVB(0xFF0000));
    Label13 = Crea<Etiqueta>(c, "Label13", QStringLiteral("Llamador CQ (F1)"));
    Ubica(Label13, 4200, 6480, 2895, 375);
    Label13->setAlignment(Qt::AlignCenter);
    Fuente(Label13, 14.25);
    PintaFondo(Label13, ColorVB(0x8000));
    PintaTexto(Label13, Qt::white);
    Label8 = Crea<Etiqueta>(c, "Label8", QStringLiteral("Tx"));
    Ubica(Label8, 7080, 6240, 255, 255);
    Label8->setAlignment(Qt::AlignCenter);
    Fuente(Label8, 6.75);
    PintaFondo(Label8, ColorVB(0x40));
    PintaTexto(Label8, Qt::white);

    // Hidden output buttons.
    const char *const botones[4][2] = {{"Command1", "Cabrillo"}, {"Command2", "ADIF"}, {"Command3", "Eliminar"},
                                       {"Command4", "LogPPal"}};
    QPushButton **destino[4] = {&Command1, &Command2, &Command3, &Command4};
    for (int i = 0; i < 4; ++i) {
        *destino[i] = Crea<QPushButton>(c, botones[i][0], QString::fromLatin1(botones[i][1]));
        Ubica(*destino[i], 11280 + 0, 5000 + i * 480, 1815, 375);
        (*destino[i])->hide();
    }
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form4::Command4_Click);

    // Timers.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(250);
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &Form4::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Form4::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &Form4::Timer3_Timer);
    connect(Timer4, &QTimer::timeout, this, &Form4::Timer4_Timer);
    Timer1->start();
}

void Form4::CreaPanelCW()
{
    QWidget *c = centralWidget();
    Frame1 = Crea<QGroupBox>(c, "Frame1", QStringLiteral("Macros CW"));
    Ubica(Frame1, 0, 5760, 11055, 1815);
    Fuente(Frame1, 9.75);
    PintaFondo(Frame1, ColorVB(0xC00000));
    PintaTexto(Frame1, ColorVB(0xC0C0C0));

    const char *const titulos[7] = {"F1-CQ", "F2-Serie", "F3-TU", "F4-Mi Call", "F5-SuCall", "F6-AGN?", "F7- NR?"};
    for (int i = 0; i < 7; ++i) {
        macros[i] = Crea<Etiqueta>(Frame1, "macros", QString::fromLatin1(titulos[i]));
        macros[i]->setObjectName(QStringLiteral("macros_%1").arg(i));
        macros[i]->setProperty("indice", i);
        Ubica(macros[i], 120 + i * 1560, 300, 1455, 315);
        macros[i]->setAlignment(Qt::AlignCenter);
        Fuente(macros[i], 9.75);
        PintaFondo(macros[i], ColorVB(0xFFFFC0));
        PintaTexto(macros[i], Qt::black);
        connect(macros[i], &Etiqueta::clicked, this, [this, i] { macros_Click(i); });
    }
    Label10 = Rotulo(Frame1, QStringLiteral("Label10"), QString(), 120, 690, 10815, 315);
    Fuente(Label10, 9.75);
    PintaFondo(Label10, ColorVB(0xC0FFC0));
    PintaTexto(Label10, ColorVB(0x4000));

    auto casilla = [&](QCheckBox *&destino, const char *nombre, const char *texto, int izq, int arriba) {
        destino = Crea<QCheckBox>(Frame1, nombre, QString::fromUtf8(texto));
        Ubica(destino, izq, arriba, 735, 300);
        Fuente(destino, 9.75);
        PintaFondo(destino, ColorVB(0xC00000));
        PintaTexto(destino, ColorVB(0xC0C0C0));
    };
    casilla(Check6, "Check6", "Peso", 120, 1080);
    Check6->resize(Tw(840), Check6->height());
    casilla(Check5, "Check5", "0T-9N", 120, 1440);
    Check5->resize(Tw(1095), Check5->height());
    HScroll1 = Crea<QScrollBar>(Frame1, "HScroll1", Qt::Horizontal);
    Ubica(HScroll1, 960, 1110, 2295, 255);
    HScroll1->setRange(10, 40);
    HScroll1->setPageStep(1);
    HScroll1->setValue(20);
    LabelVel = Rotulo(Frame1, QStringLiteral("LabelVel"), QStringLiteral("Vel 20 ppm"), 960, 1440, 2295, 255);
    LabelVel->setAlignment(Qt::AlignCenter);
    Fuente(LabelVel, 9.75);
    PintaFondo(LabelVel, ColorVB(0xC00000));
    PintaTexto(LabelVel, ColorVB(0xC0C0C0));
    Combo3 = Crea<ListaDesplegable>(Frame1, "Combo3");
    Ubica(Combo3, 3480, 1080, 1335, 315);
    Fuente(Combo3, 8.25);
    // The line boxes start left of the port list so that both captions fit.
    casilla(Check3, "Check3", "DTR", 3360, 1440);
    casilla(Check4, "Check4", "RTS", 4170, 1440);
    Check3->resize(Tw(780), Check3->height());
    Check4->resize(Tw(780), Check4->height());
    Check3->setChecked(true);
    Picture1 = Crea<Etiqueta>(Frame1, "Picture1", QStringLiteral("⇩"));
    Ubica(Picture1, 5040, 1080, 495, 495);
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setToolTip(QStringLiteral("Keyer Manual (flecha abajo)"));
    Fuente(Picture1, 14.25);
    PintaFondo(Picture1, ColorVB(0xE0E0E0));
    Image2 = Rotulo(Frame1, QStringLiteral("Image2"), QString(), 5760, 1140, 375, 375);
    PintaFondo(Image2, ColorVB(0x404040));
    Image1 = Rotulo(Frame1, QStringLiteral("Image1"), QString(), 5760, 1140, 375, 375);
    PintaFondo(Image1, ColorVB(0x00FF00));
    Image1->hide();
    Image1->raise();
    Frame1->hide();

    connect(HScroll1, &QScrollBar::actionTriggered, this, &Form4::HScroll1_Accion);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form4::HScroll1_Change);
    connect(Picture1, &Etiqueta::clicked, this, &Form4::Picture1_Click);
}

void Form4::Form_Load()
{
    Ubicacion = LeeUbicaciones(this);
    AjustaFormAPantalla(this, height() * kTwipsPorPixel, width() * kTwipsPorPixel, x() * kTwipsPorPixel,
                        y() * kTwipsPorPixel, true);
}

void Form4::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    RedimensionaControles(this, Ubicacion, true);
    EscalaColumnas();
    ListView2->hide();
    ListView2->show();
}

namespace {
const char *const kAnchosDiseno = "anchosDiseno";
} // namespace

void Form4::AnchoDeDiseno(QAbstractItemView *lista, int columna, int twips)
{
    QVariantList anchos = lista->property(kAnchosDiseno).toList();
    while (anchos.size() <= columna)
        anchos << QVariant();
    anchos[columna] = twips;
    lista->setProperty(kAnchosDiseno, anchos);
    EscalaColumnas();
}

namespace {
// What the contest's columns hold: its bands and modes, its stored date and time.
const QHash<QString, QStringList> &ValoresPropios()
{
    static const QHash<QString, QStringList> propias = {
        {QStringLiteral("Frec"), {QStringLiteral("160m")}},
        {QStringLiteral("Modo"), {QStringLiteral("SSB"), QStringLiteral("DG")}},
        {QStringLiteral("Fecha"), {QStringLiteral("20240228")}},
        {QStringLiteral("Hora"), {QStringLiteral("2358")}}};
    return propias;
}

// Gives each column of `lista` with a design width its width at the ratio
// `r`; returns their sum.
int EscalaLista(QAbstractItemView *lista, const QHash<QString, QStringList> &suyas, double r)
{
    int total = 0;
    const QVariantList anchos = lista->property(kAnchosDiseno).toList();
    const QAbstractItemModel *m = lista->model();
    QHeaderView *cabecera = CabeceraDeLista(lista);
    for (int c = 0; c < anchos.size() && c < m->columnCount(); ++c) {
        if (!anchos.at(c).isValid())
            continue;
        const int twips = anchos.at(c).toInt();
        cabecera->setSectionHidden(c, twips == 0);
        if (twips == 0)
            continue;
        const int ancho = AnchoColumnaLista(lista, m->headerData(c, Qt::Horizontal).toString(), twips, r, &suyas);
        cabecera->resizeSection(c, ancho);
        total += ancho;
    }
    return total;
}
} // namespace

void Form4::EscalaColumnas()
{
    // The log list's band column also shows the band of a QSO stored by its
    // frequency alone ("1.25cm", or its kHz off every band).
    static const QHash<QString, QStringList> delLog = [] {
        QHash<QString, QStringList> v = ValoresPropios();
        v[QStringLiteral("Frec")] << QStringLiteral("1.25cm") << QStringLiteral("47088000 kHz");
        return v;
    }();
    // The ratio RedimensionaControles gives the fonts.
    EscalaLista(ListView2, delLog, RazonDeEscala(this, Ubicacion));
    EscalaPanelDuplicados();
}

void Form4::EscalaPanelDuplicados()
{
    const double r = RazonDeEscala(this, Ubicacion);
    // The duplicate panel holds a few rows, refilled on every change of the
    // call: its columns fit the values it holds (its worked call is never
    // longer than the call box takes), not every call there may be.
    QHash<QString, QStringList> delPanel = ValoresPropios();
    for (int c = 0; c < ListView1->columnCount(); ++c) {
        QStringList valores = delPanel.value(ListView1->headerItem()->text(c));
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            valores << ListView1->topLevelItem(i)->text(c);
        delPanel.insert(ListView1->headerItem()->text(c), valores);
    }
    // The panel shows a few rows over the log: a horizontal scroll bar would
    // hide them and the columns off to the right. Where the longest own call
    // and the longest worked call together outgrow its width, its type steps
    // down until every column fits whole; room for a vertical bar is kept for
    // when the rows outnumber the panel.
    const int disponible = ListView1->width() - 2 * ListView1->frameWidth()
                           - ListView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1);
    for (const PosicionControl &e : Ubicacion)
        if ((e.Control == ListView1 || (!e.Control && e.Name == QLatin1String("ListView1"))) && e.FontSize > 0) {
            QFont f = ListView1->font();
            f.setPointSizeF(e.FontSize * r);
            ListView1->setFont(f);
        }
    while (EscalaLista(ListView1, delPanel, r) > disponible && ListView1->font().pointSizeF() > 6.0) {
        QFont f = ListView1->font();
        f.setPointSizeF(f.pointSizeF() - 0.25);
        ListView1->setFont(f);
    }
}

bool Form4::event(QEvent *e)
{
    // Only the activations that follow a showing or one of the contest's own
    // windows run the set-up: it reopens the keying port and puts band, mode,
    // speed and serial back, which a message box or a switch to another
    // program must never do.
    if (e->type() == QEvent::WindowActivate)
        PreparaSiPendiente();
    return QMainWindow::event(e);
}

void Form4::PreparaSiPendiente()
{
    if (!preparaAlActivar_)
        return;
    preparaAlActivar_ = false;
    Form_Activate();
}

void Form4::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Shown by the chooser: set up at once, before anything can look at it
    // (its activation comes later, from the window system).
    if (!e->spontaneous()) {
        preparaAlActivar_ = true;
        PreparaSiPendiente();
    }
}

void ConcursoTrasCerrarVentana()
{
    Form4 *f = instancia;
    if (!f || !f->isVisible())
        return;
    f->preparaAlActivar_ = true;
    if (QApplication::activeWindow() == f)
        f->PreparaSiPendiente();
}

void Form4::hideEvent(QHideEvent *e)
{
    QMainWindow::hideEvent(e);
    if (!e->spontaneous())
        emit ocultado();
}

void Form4::MuestraModal()
{
    QPointer<Form4> yo(this);
    setWindowModality(Qt::ApplicationModal);
    enModal_ = true;
    QEventLoop espera;
    connect(this, &Form4::ocultado, &espera, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &espera, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    if (isVisible())
        espera.exec();
    if (yo) {
        enModal_ = false;
        setWindowModality(Qt::NonModal);
    }
}

// The close box and "Salir de Concurso" end here: with a call typed the
// operator may keep the window; otherwise the keyer settings are written and
// the window is unloaded.
bool Form4::Form_QueryUnload()
{
    const QString senal = Corresponsal->text();
    if (!senal.isEmpty()) {
        const int r = MsgBox(senal + QStringLiteral(" sin registrar, lo descarta?"), Botones::SiNo, Icono::Pregunta,
                             QString(), RespNo);
        if (r != RespSi)
            return false;
    }
    // A pass under way ends with its element keyed whole before anything is
    // written: a slow disk, or a box saying the keyer settings could not be
    // saved, must not keep the transmitter keying after the operator left.
    if (Manipulador *m = manipuladorExistente())
        m->TerminaAlFinDelElemento();
    GuardaAjustesCW();
    return true;
}

bool Form4::GuardaAjustesCW()
{
    return GuardaVarCWYOsc(Combo3->texto(), Check3->isChecked() ? 1 : 0, Check7->isChecked() ? 1 : 0);
}

void Form4::closeEvent(QCloseEvent *e)
{
    // A CQ file still coming must not key the line behind the question.
    if (MMControl1 && MMControl1->leyendo())
        DetieneCQ();
    if (Ocupada()) {
        e->ignore();
        return;
    }
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
    DetieneCQ();
    CierraPuertoConcurso();
    DescargaForm4();
}

void Form4::sdc_Click()
{
    if (Ocupada())
        return;
    // The closing writes varCW.cfg and varOsc.cfg; writing them here as well
    // would only tell the same failure twice.
    close();
}
