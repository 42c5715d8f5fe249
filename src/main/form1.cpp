#include "main/form1.h"

#include "main/aviso_actualizacion.h"

#include <QElapsedTimer>

#include "contest/form4.h"
#include "contest/manipulador.h"
#include "contest/mastercheck.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/causas.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "platform/puertoserie.h"
#include "platform/reloj.h"
#include "platform/reproductor.h"
#include "store/basededatos.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/memorias.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <memory>
#include <sqlite3.h>

namespace {
Form1 *instancia = nullptr;

QLineEdit *caja(QWidget *padre, const char *nombre, int x, int y, int w, int h, int max, bool centrada = false)
{
    auto *t = CreaCaja(padre, nombre, x, y, w, h, max);
    if (centrada)
        t->setAlignment(Qt::AlignCenter);
    return t;
}
Etiqueta *rotulo(QWidget *padre, const QString &texto, int x, int y, int w, int h, const char *nombre = nullptr)
{
    auto *l = CreaRotulo(padre, texto, x, y, w, h);
    if (nombre)
        l->setObjectName(QString::fromLatin1(nombre));
    return l;
}
QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto, int x, int y, int w, int h)
{
    auto *b = Crea<QPushButton>(padre, nombre, texto);
    Ubica(b, x, y, w, h);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
QTimer *temporizador(QObject *padre, const char *nombre, int ms, bool activo)
{
    auto *t = new QTimer(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setInterval(ms);
    if (activo)
        t->start();
    return t;
}

// Starts `t` again after a wait that held it; a tick that fell due during the
// wait comes at once, and the later ones at its own interval.
void ReanudaTemporizador(QTimer *t, bool vencido)
{
    if (vencido) {
        const int intervalo = t->interval();
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, t, [t, intervalo] { t->setInterval(intervalo); }, Qt::SingleShotConnection);
    }
    t->start();
}

// Checkpoints of the start-up, rewritten at every start.
class Traza {
public:
    void abre()
    {
        f_.setFileName(RutaPrograma(QStringLiteral("debug.txt")));
        abierta_ = f_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    void punto(int n)
    {
        if (!abierta_)
            return;
        f_.write(AAnsi(NumeroComoTexto(n)) + "\r\n");
        f_.flush();
    }
    void cierra()
    {
        if (abierta_)
            f_.close();
        abierta_ = false;
    }

private:
    QFile f_;
    bool abierta_ = false;
};

} // namespace

Form1 *form1() { return FormularioUnico(instancia); }

bool Form1::ArranqueAutomatico = true;

Form1::Form1()
    : QMainWindow(nullptr), salidas_([this](QLineEdit *c) { return VerificaSalida(c); },
                                     [this](QLineEdit *c) { EntraEnCaja(c); },
                                     [](QLineEdit *c) { PintaFondo(c, Qt::white); })
{
    setObjectName(QStringLiteral("Form1"));
    CreaControles();
}

Form1::~Form1() { SueltaFocoSinAvisar(this); }

void Form1::CreaControles()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    setCentralWidget(central);
    resize(Tw(20250), Tw(10650));

    archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    archivo->setObjectName(QStringLiteral("archivo"));
    salir = new QAction(QStringLiteral("Salir"), this);
    salir->setObjectName(QStringLiteral("salir"));
    archivo->addAction(salir);
    connect(salir, &QAction::triggered, this, &Form1::salir_Click);

    // Entry frame: its caption is the log in use.
    Frame1 = Crea<QGroupBox>(central, "Frame1");
    Ubica(Frame1, 120, 60, 6500, 3180);
    QWidget *e = Frame1;
    // Field headings, by their index.
    const struct {
        const char *texto;
        QWidget *padre;
        int x, y, w;
    } encabezados[12] = {{"Corresponsal", e, 1320, 330, 1200},
                         {"RS(e)", e, 4920, 330, 660},
                         {"RS(r)", e, 5640, 330, 660},
                         {"Observaciones", e, 120, 2340, 1500},
                         {"        Fecha              Hora", e, 2580, 330, 2280},
                         {"MHz", e, 1320, 1380, 780},
                         {"Estación", nullptr, 120, 330, 1500},
                         {"Operador", nullptr, 120, 750, 1500},
                         {"Modo", e, 120, 1380, 1140},
                         {"Banda", e, 2820, 1380, 780},
                         {"KHz", e, 2160, 1380, 600},
                         {"GridLoc", e, 5220, 1380, 1080}};
    Frame5 = Crea<QGroupBox>(central, "Frame5");
    Ubica(Frame5, 9960, 60, 5160, 3180);
    for (int i = 0; i < 12; ++i) {
        const auto &c = encabezados[i];
        Label1[i] = rotulo(c.padre ? c.padre : Frame5, QString::fromUtf8(c.texto), c.x, c.y, c.w, 240);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setProperty("indice", i);
    }

    Command14 = boton(e, "Command14", QStringLiteral("L"), 120, 270, 360, 300);
    Command14->setToolTip(QStringLiteral("Buscar Corresponsal en RnT (Ctrl+L)"));
    Command13 = boton(e, "Command13", QStringLiteral("Q"), 510, 270, 360, 300);
    Command13->setToolTip(QStringLiteral("Buscar Corresponsal en QRZ (Ctrl+Q)"));
    Command7 = boton(e, "Command7", QStringLiteral("?"), 900, 270, 360, 300);
    Command7->setToolTip(QStringLiteral("Buscar Corresponsal en log (Ctrl+X)"));
    PintaFondo(Command7, QColor(255, 255, 0));
    for (QPushButton *b : {Command14, Command13, Command7})
        b->setEnabled(false);
    Corresponsal = caja(e, "Corresponsal", 120, 600, 2400, 435, 15);
    QFont grande = Corresponsal->font();
    grande.setPointSize(12);
    grande.setBold(true);
    Corresponsal->setFont(grande);
    Label11 = rotulo(e, QStringLiteral("LU"), 3900, 90, 480, 240, "Label11");
    Label11->setToolTip(QStringLiteral("Clic para cambiar LU/UTC"));
    Label11->setAlignment(Qt::AlignCenter);
    PintaFondo(Label11, QColor(255, 0, 0));
    PintaTexto(Label11, Qt::white);
    Label11->hide();
    Fecha = caja(e, "Fecha", 2580, 600, 1380, 435, 10, true);
    Hora = caja(e, "Hora", 4020, 600, 840, 435, 5, true);
    RSE = caja(e, "RSE", 4920, 600, 660, 435, 3, true);
    RSR = caja(e, "RSR", 5640, 600, 660, 435, 3, true);
    for (QLineEdit *t : {Fecha, Hora, RSE, RSR}) {
        QFont f = t->font();
        f.setPointSize(11);
        t->setFont(f);
    }
    RSE->setText(QStringLiteral("59"));
    RSR->setText(QStringLiteral("59"));
    Check1 = Crea<QCheckBox>(e, "Check1", QStringLiteral("QTR manual"));
    Ubica(Check1, 2580, 1065, 1500, 270);

    Combo1 = Crea<ListaDesplegable>(e, "Combo1");
    Ubica(Combo1, 120, 1620, 1140, 360);
    mhz = Crea<ListaDesplegable>(e, "mhz");
    Ubica(mhz, 1320, 1620, 780, 360);
    Text1 = caja(e, "Text1", 2160, 1620, 600, 360, 3, true);
    PintaTexto(Text1, QColor(0, 128, 0));
    Label7 = rotulo(e, QStringLiteral("80m"), 2820, 1620, 780, 360, "Label7");
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setFrameShape(QFrame::Panel);
    Label7->setFrameShadow(QFrame::Sunken);
    Combo2 = Crea<ListaDesplegable>(e, "Combo2");
    Ubica(Combo2, 2820, 2040, 780, 315);
    Combo2->hide();
    rotulo(e, QStringLiteral("SOTA"), 3660, 1380, 1500, 240);
    SOTA = caja(e, "SOTA", 3660, 1620, 1500, 360, 15);
    Text2 = caja(e, "Text2", 5220, 1620, 1080, 360, 6, true);

    Check3 = Crea<QCheckBox>(e, "Check3", QStringLiteral("No Borrar"));
    Ubica(Check3, 1740, 2040, 1320, 270);
    Obs = caja(e, "Obs", 120, 2580, 6180, 375, 50);

    Frame8 = Crea<QGroupBox>(e, "Frame8", QStringLiteral("Campos Especiales"));
    Ubica(Frame8, 3180, 1980, 3120, 1140);
    rotulo(Frame8, QStringLiteral("POTA"), 120, 240, 1400, 255);
    POTA = caja(Frame8, "POTA", 120, 480, 1400, 375, 15);
    rotulo(Frame8, QStringLiteral("IOTA"), 1600, 240, 1400, 255);
    IOTA = caja(Frame8, "IOTA", 1600, 480, 1400, 375, 15);
    Frame8->hide();

    // Beside the entry frame, under the satellite frame.
    Command2 = boton(central, "Command2", QStringLiteral("Ingresar QSO"), 6720, 2640, 2175, 480);
    Command9 = boton(central, "Command9", QString(), 8940, 2640, 375, 375);
    Command9->hide();

    Label18 = rotulo(central, QString(), 240, 3270, 9000, 270, "Label18");
    PintaTexto(Label18, QColor(0, 128, 0));
    QFont f18 = Label18->font();
    f18.setBold(true);
    Label18->setFont(f18);

    // Station frame: own call, operator, own locator and own SOTA reference.
    QFont dato = Label18->font();
    dato.setPointSize(11);
    Label2 = rotulo(Frame5, QString(), 1680, 300, 3300, 300, "Label2");
    Label3 = rotulo(Frame5, QString(), 1680, 720, 3300, 300, "Label3");
    rotulo(Frame5, QStringLiteral("Mi Grilla"), 120, 1170, 1500, 240);
    Label8 = rotulo(Frame5, QString(), 1680, 1140, 3300, 300, "Label8");
    for (QLabel *l : {static_cast<QLabel *>(Label2), static_cast<QLabel *>(Label3), static_cast<QLabel *>(Label8)})
        l->setFont(dato);
    rotulo(Frame5, QStringLiteral("MY SOTA REF"), 120, 1620, 1500, 240);
    MYSOTA = caja(Frame5, "MYSOTA", 1680, 1560, 1800, 375, 15);
    // The last stored QSO's id: kept for F5, never shown.
    Label4 = rotulo(Frame5, QString(), 1680, 2160, 1800, 255, "Label4");
    Label4->hide();

    CreaListaLog();
    CreaControlesSatelite();
    CreaMenu();

    Timer1 = temporizador(this, "Timer1", 1000, true);
    Timer2 = temporizador(this, "Timer2", 900, ArranqueAutomatico);
    Timer3 = temporizador(this, "Timer3", 250, false);
    Timer4 = temporizador(this, "Timer4", 5000, false);
    Timer5 = temporizador(this, "Timer5", 5000, false);
    Timer6 = temporizador(this, "Timer6", 200, false);
    Timer7 = temporizador(this, "Timer7", 20000, true);
    Timer8 = temporizador(this, "Timer8", 1000, false);
    Timer9 = temporizador(this, "Timer9", 150, false);
    Timer10 = temporizador(this, "Timer10", 2, false);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Form1::Timer2_Timer);
    connect(Timer7, &QTimer::timeout, this, &Form1::Timer7_Timer);
    CreaControlesWeb();

    setTabOrder(Corresponsal, Fecha);
    setTabOrder(Fecha, Hora);
    setTabOrder(Hora, RSE);
    setTabOrder(RSE, RSR);
    setTabOrder(RSR, Text2);
    setTabOrder(Text2, Obs);
    for (QWidget *w : std::initializer_list<QWidget *>{Text1, SOTA, POTA, IOTA, MYSOTA, Combo1, mhz, Combo2, Check1, Check3})
        w->setFocusPolicy(Qt::ClickFocus);
    ConectaEntrada();
}

void Form1::CreaListaLog()
{
    QWidget *central = centralWidget();
    Frame3 = Crea<QGroupBox>(central, "Frame3", QStringLiteral("Log ..."));
    Ubica(Frame3, 120, 3540, 19980, 5400);
    ListView2 = Crea<QTreeWidget>(Frame3, "ListView2");
    Ubica(ListView2, 120, 270, 19740, 5010);
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setAllColumnsShowFocus(true);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->header()->setSectionsClickable(true);
    ListView2->header()->setMinimumSectionSize(0);
    connect(ListView2->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView2_ColumnClick(c + 1); });
    Label9 = rotulo(Frame3, QString(), 7800, 2160, 3000, 300, "Label9");
    Label9->hide();
    ProgressBar1 = Crea<QProgressBar>(Frame3, "ProgressBar1");
    Ubica(ProgressBar1, 7800, 2520, 4000, 255);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    // Bottom frame: the log's status line, the page controls and the CQ caller.
    Frame4 = Crea<QGroupBox>(central, "Frame4");
    Ubica(Frame4, 120, 9000, 19980, 780);
    QWidget *p = Frame4;
    Label6 = rotulo(p, QString(), 120, 300, 5400, 255, "Label6");
    anterior = boton(p, "anterior", QStringLiteral("Primera"), 5640, 210, 1095, 405);
    menos = boton(p, "menos", QStringLiteral("Anterior"), 6780, 210, 1095, 405);
    mas = boton(p, "mas", QStringLiteral("Siguiente"), 7920, 210, 1095, 405);
    ultima = boton(p, "ultima", QStringLiteral("Ultima"), 9060, 210, 1095, 405);
    for (QPushButton *b : {anterior, menos, mas, ultima})
        b->setEnabled(false);
    const struct {
        const char *texto;
        int x, w;
    } paginas[3] = {{"Página:", 10320, 840}, {"Total:", 11820, 720}, {"Página", 13260, 780}};
    for (int i = 0; i < 3; ++i) {
        Label10[i] = rotulo(p, QString::fromUtf8(paginas[i].texto), paginas[i].x, 300, paginas[i].w, 255);
        Label10[i]->setObjectName(QStringLiteral("Label10_%1").arg(i));
        Label10[i]->setProperty("indice", i);
    }
    txt_pagina = rotulo(p, QStringLiteral("0"), 11160, 300, 600, 255, "txt_pagina");
    txt_total = rotulo(p, QStringLiteral("0"), 12540, 300, 600, 255, "txt_total");
    for (QLabel *l : {static_cast<QLabel *>(txt_pagina), static_cast<QLabel *>(txt_total)})
        PintaTexto(l, QColor(0, 64, 0));
    Text3 = caja(p, "Text3", 14100, 240, 660, 345, 4, true);
    Text3->setText(QStringLiteral("1"));
    Command8 = boton(p, "Command8", QStringLiteral("Ir"), 14820, 210, 540, 405);

    Label12 = rotulo(p, QStringLiteral("Llamador CQ (F1)"), 15600, 180, 2415, 270, "Label12");
    Label12->setAlignment(Qt::AlignCenter);
    PintaFondo(Label12, QColor(0, 128, 0));
    PintaTexto(Label12, Qt::white);
    sFondo = Crea<Forma>(p, "sFondo");
    Ubica(sFondo, 15600, 510, 2415, 135);
    PintaFondo(sFondo, QColor(192, 192, 192));
    sPorcentaje = Crea<Forma>(p, "sPorcentaje");
    Ubica(sPorcentaje, 15600, 510, 15, 135);
    PintaFondo(sPorcentaje, QColor(0, 0, 255));
    Label13 = rotulo(p, QStringLiteral("Tx"), 18240, 210, 600, 405, "Label13");
    Label13->setAlignment(Qt::AlignCenter);
    PintaFondo(Label13, QColor(128, 0, 0));
    PintaTexto(Label13, Qt::white);

    InstalaFiltroTeclas(Text3, [](QChar c) -> QChar {
        if ((c.unicode() >= '0' && c.unicode() <= '9') || c.unicode() == 8 || c == QLatin1Char('?'))
            return c;
        return QChar();
    });
    connect(anterior, &QPushButton::clicked, this, &Form1::anterior_Click);
    connect(menos, &QPushButton::clicked, this, &Form1::menos_Click);
    connect(mas, &QPushButton::clicked, this, &Form1::mas_Click);
    connect(ultima, &QPushButton::clicked, this, &Form1::ultima_Click);
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
}

void Form1::Form_Load()
{
    Traza traza;
    // 1-2: layout for scaling, fitted to the screen.
    Ubicacion = LeeUbicaciones(this);
    AjustaFormAPantalla(this, height() * kTwipsPorPixel, width() * kTwipsPorPixel, x() * kTwipsPorPixel,
                        y() * kTwipsPorPixel, true);
    traza.abre();
    traza.punto(1);
    Cargando = true;
    VersionPrograma = QStringLiteral("2.1.27");
    // The first run opens the settings window without reading config.ini: the
    // look-up's address must not wait for a file that does not exist yet.
    if (WebRnT.isEmpty())
        WebRnT = WebRnTPorDefecto();
    PrimeraVez = false;
    HabilitaMenuArchivo(QStringLiteral("0"));
    setWindowTitle(QStringLiteral("Quenarix Vantelo V") + VersionPrograma);
    Frame1->resize(Tw(6500), Frame1->height());

    for (const char *m : {"SSB", "FM", "CW", "DG", "DVoice", "DV IP", "Echo", "Echo IP"})
        Combo1->agrega(QString::fromLatin1(m));
    Combo1->selecciona(QStringLiteral("SSB"));
    Label7->setText(QStringLiteral("80m"));
    QStringList valores = {QStringLiteral("1"),  QStringLiteral("3"),  QStringLiteral("5"),  QStringLiteral("7"),
                           QStringLiteral("10"), QStringLiteral("14"), QStringLiteral("18"), QStringLiteral("21"),
                           QStringLiteral("24"), QStringLiteral("28"), QStringLiteral("29"), QStringLiteral("50"),
                           QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"), QStringLiteral("54"),
                           QStringLiteral("144"), QStringLiteral("145"), QStringLiteral("146"), QStringLiteral("147")};
    for (int v = 430; v <= 439; ++v)
        valores << QString::number(v);
    for (int v = 220; v <= 224; ++v)
        valores << QString::number(v);
    for (const QString &v : valores)
        mhz->agrega(v);
    mhz->selecciona(QStringLiteral("3"));
    traza.punto(2);

    for (const char *b : {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m", "70cm"})
        Combo2->agrega(QString::fromLatin1(b));
    Combo2->selecciona(QStringLiteral("80m"));

    // 10: the log list's 22 columns.
    ListView2->clear();
    static const struct {
        const char *cabecera;
        int ancho;
    } columnas[22] = {{"Indice", 0},    {"ID", 0},          {"Estación", 1000},      {"Banda", 750},     {"Frec", 1000},
                      {"Modo", 750},     {"RSe", 500},        {"RSr", 500},            {"Fecha", 1500},    {"Hora UTC", 1000},
                      {"MiCall", 1000},  {"Operador", 1000},  {"Observaciones", 3000}, {"Mi Grilla", 1000}, {"Su Grilla", 1000},
                      {"RnT", 1000},     {"Satélite", 1000},  {"Argentina", 1000},     {"SOTA", 750},      {"IOTA", 0},
                      {"POTA", 0},       {"MYSOTA", 750}};
    QStringList cab;
    for (const auto &c : columnas)
        cab << QString::fromUtf8(c.cabecera);
    ListView2->setColumnCount(22);
    ListView2->setHeaderLabels(cab);
    anchosLista_.clear();
    for (const auto &c : columnas)
        anchosLista_ << c.ancho;
    EscalaColumnasLista(ListView2, anchosLista_, RazonDeEscala(this, Ubicacion));

    Label11->setText(QStringLiteral("LU"));
    // 12-13: entry state of the last run and the satellite list.
    RestauraMemIni();
    PreparaSatelites();
    sPorcentaje->resize(0, sPorcentaje->height());
    traza.punto(3);
    // 16: mode, MHz, kHz and satellite choice win over mem.ini.
    RestauraMemoriasCfg();
    memoriasLeidas_ = true;

    // 17: the MasterCheck calls.
    QStringList lineas;
    CargaListaMaster();
    traza.punto(4);
    traza.cierra();

    // 19: the prefix table.
    if (LeeLineasAnsi(RutaPrograma(QStringLiteral("dxcc.txt")), &lineas)) {
        TablaDXCC.clear();
        // The whole file: whole-call entries stand after the prefixes, far down.
        TablaDXCC.reserve(lineas.size());
        for (const QString &l : std::as_const(lineas))
            TablaDXCC << l.trimmed();
    }
    Cargando = false;
    // A line left up by a program that was killed goes down now. The keying
    // port itself waits for the contest window: other programs of the shack
    // may key it meanwhile.
    SueltaLineasDePuertosQueQuedaronAbiertos();

    // 21: the database probe; a database that cannot be opened ends the program.
    // An upgrade shows its progress; the timers wait for it, since the log
    // cannot be read before it ends.
    // A timer that fell due during a long probe (the log's first page, 900 ms
    // after load, behind an upgrade) fires as soon as the probe ends, not a
    // whole interval later.
    QList<QPair<QTimer *, int>> activos;
    QElapsedTimer sondeo;
    sondeo.start();
    for (QTimer *t : {Timer1, Timer2, Timer3, Timer7})
        if (t->isActive()) {
            activos.append({t, t->remainingTime()});
            t->stop();
        }
    // A small log is upgraded in a blink: the window shows only once the
    // upgrade has taken long enough to be noticed, not as a flash.
    std::unique_ptr<AvisoActualizacion> aviso;
    QElapsedTimer desdeElInicio;
    const AvanceActualizacion avance = [&aviso, &desdeElInicio](int porcentaje) {
        if (!desdeElInicio.isValid())
            desdeElInicio.start();
        if (!aviso && desdeElInicio.elapsed() < 300)
            return;
        if (!aviso)
            aviso = std::make_unique<AvisoActualizacion>();
        aviso->avanza(porcentaje);
    };
    ErrorBase error;
    QString sinActualizar;
    bool abierta = VerificaColumnasNuevas(&error, &sinActualizar, avance);
    // A lock that another program holds may pass: the operator may try again.
    while (!abierta && ((error.numero & 0xff) == SQLITE_BUSY || (error.numero & 0xff) == SQLITE_LOCKED)
           && MsgBox(QStringLiteral("Otro programa está usando la base de datos base0.mdb (el log) y la tiene "
                                    "bloqueada.\n\n¿Intenta de nuevo? (No: el programa termina.)"),
                     Botones::SiNo, Icono::Exclamacion)
                  == RespSi) {
        // A new try, not the rest of the wait the operator gave up.
        EventosPendientes();
        abierta = VerificaColumnasNuevas(&error, &sinActualizar, avance);
    }
    aviso.reset();
    if (!abierta) {
        // The program ends after this one message: no timer may run meanwhile
        // and stack its own failure over it.
        QString mensaje = QStringLiteral("No se puede abrir la base de datos base0.mdb, y el programa no puede seguir.\n\n")
                          + CausaDeErrorBase(error);
        if (error.numero == ErrArchivoNoEncontrado)
            if (const QString nuevo = AvisoCarpetaSinLog(); !nuevo.isEmpty())
                mensaje += QStringLiteral("\n\n") + nuevo;
        MsgBox(mensaje, Botones::Ok, Icono::Critico);
        TerminaPrograma();
        return;
    }
    for (const auto &[t, resto] : std::as_const(activos))
        ReanudaTemporizador(t, sondeo.elapsed() >= resto);
    if (!sinActualizar.isEmpty())
        MsgBox(sinActualizar, Botones::Ok, Icono::Critico);
}

void Form1::HabilitaMenuArchivo(const QString &valor)
{
    const bool on = valor != QLatin1String("0");
    archivo->setEnabled(on);
    archivo->menuAction()->setEnabled(on);
}

void Form1::Timer2_Timer()
{
    Timer2->stop();
    if (!QFileInfo::exists(RutaPrograma(QStringLiteral("config.ini")))) {
        PrimeraVez = true;
        Form2 *f = form2();
        // A computer whose clock keeps UTC would log every QSO three hours
        // off with the design value: the first settings take the system's zone.
        f->Text3->setText(DiferenciaUtcInicial());
        f->exec();
        if (!PrimeraVez) {
            HabilitaMenuArchivo(QStringLiteral("1"));
            HoraManualConDiferenciaLeida();
        }
        return;
    }
    LeeConfig();
    const QString problema = ProblemaDeConfig();
    if (!problema.isEmpty()) {
        // A damaged file would start the program with no own call or no log:
        // the operator completes the settings as at the first run, with what
        // could be read filled in; Cancelar ends the program.
        MsgBox(problema + QStringLiteral("\n\nComplete la configuración y presione Guardar."), Botones::Ok,
               Icono::Exclamacion);
        PrimeraVez = true;
        form2()->exec();
        if (PrimeraVez)
            return;
    }
    HoraManualConDiferenciaLeida();
    HabilitaMenuArchivo(QStringLiteral("0"));
    ListView2->clear();
    CargaLog(LogEnUso, 1);
    HabilitaMenuArchivo(QStringLiteral("1"));
}

// Manual time left on at the last run was filled before config.ini was read,
// with the design difference: the time shown as "LU" must be the operator's.
void Form1::HoraManualConDiferenciaLeida()
{
    if (Check1->isChecked())
        PonHoraManualAhora();
}

void Form1::Timer1_Timer()
{
    ProgramaListo = true;
    if (!Check1->isChecked()) {
        Fecha->setEnabled(false);
        Hora->setEnabled(false);
        // The system knows UTC whatever zone it keeps; the settings' difference
        // is the operator's own and only converts times typed as local.
        const QDateTime u = AhoraUtc();
        Fecha->setText(u.toString(QStringLiteral("dd/MM/yyyy")));
        Hora->setText(u.toString(QStringLiteral("hh:mm")));
    } else {
        Fecha->setEnabled(true);
        Hora->setEnabled(true);
    }
}

void Form1::Timer7_Timer()
{
    Timer7->stop();
    Command9_Click();
}

namespace {
// A CW pass the operator's leaving interrupts ends as Esc would have ended it,
// with the element under way keyed whole: a cut element garbles the call.
void TerminaCW()
{
    if (Manipulador *m = manipuladorExistente())
        m->TerminaAlFinDelElemento();
}
} // namespace

void Form1::closeEvent(QCloseEvent *e)
{
    e->ignore();
    // A CQ file still coming must not key the line behind the question.
    if (MMControl1 && MMControl1->leyendo())
        DetieneCQ();
    if (MsgBox(QStringLiteral("Sale de Quen Arix Vantelo?"), Botones::SiNo, Icono::Pregunta, QString(), RespNo) != RespSi)
        return;
    TerminaCW();
    // Before the settings were read (or first saved) the window holds design
    // values: writing them would replace what the operator stored.
    // One message per cause: the question names why config.ini failed, and
    // memory files that fail for the same reason add no box of their own.
    QString fallo;
    if (ConfiguracionVigente() && !GuardaConfig(&fallo)
        && MsgBox(QStringLiteral("La configuración no se pudo guardar en config.ini.\n") + fallo
                      + QStringLiteral("\n\n¿Sale igual de Quen Arix Vantelo?"),
                  Botones::SiNo, Icono::Pregunta, QString(), RespNo)
               != RespSi)
        return;
    EventosPendientes();
    GuardaMemoriasCfg(fallo);
    DetieneCQ();
    TerminaPrograma();
}

void Form1::salir_Click()
{
    if (MsgBox(QStringLiteral("Sale de Quen Arix Vantelo?"), Botones::SiNo, Icono::Pregunta, QString(), RespNo) != RespSi)
        return;
    TerminaCW();
    EventosPendientes();
    GuardaMemoriasCfg();
    DetieneCQ();
    TerminaPrograma();
}

// "Salir" without its question, writing what a closing writes: whoever sent
// the signal waits for no answer. The lines went down in the signal's handler
// and no port raises them again.
void Form1::SalePorSenal(int senal)
{
    MensajesSinCajas();
    // The keyer lets go of what it holds; a line of a stand-in port (no
    // descriptor for the handler) goes down here.
    if (Manipulador *m = manipuladorExistente())
        m->SueltaTodo();
    // A raise under way as the signal came is down now as well.
    SueltaLineasParaTerminar();
    // This run's keying port and line, as the contest window's closing keeps
    // them; a window loaded but never set up holds no choice of the operator.
    if (Form4Cargado() && LineasManipulacionEnUso >= 0)
        form4()->GuardaAjustesCW();
    // What a close of the window leaves, and nothing the operator has not
    // confirmed: the settings in force, never the boxes of a settings window
    // left open; the entry memories a close writes, not mem.ini, which only
    // a stored QSO writes. Before the settings or the memories were read the
    // window holds design values.
    if (ConfiguracionVigente())
        GuardaConfigEnVigor();
    if (memoriasLeidas_)
        GuardaMemoriasCfg();
    DetieneCQ();
    TerminaPorSenal(senal);
}

void Form1::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    RedimensionaControles(this, Ubicacion, true);
    // The columns grow with the list's font.
    EscalaColumnasLista(ListView2, anchosLista_, RazonDeEscala(this, Ubicacion));
}
