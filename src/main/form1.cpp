#include "main/form1.h"

#include "contest/form4.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "platform/reloj.h"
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

QDate leeFecha(const QString &t)
{
    const QString s = t.trimmed();
    for (const char *fmt : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "yyyy.MM.dd", "dd-MM-yyyy"}) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(fmt));
        if (d.isValid())
            return d;
    }
    return QDate();
}
} // namespace

Form1 *form1() { return FormularioUnico(instancia); }

bool Form1::ArranqueAutomatico = true;

Form1::Form1() : QMainWindow(nullptr)
{
    setObjectName(QStringLiteral("Form1"));
    CreaControles();
}

Form1::~Form1() = default;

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

    // Entry frame.
    FrameEntrada = Crea<QGroupBox>(central, "FrameEntrada");
    Ubica(FrameEntrada, 120, 60, 11400, 3420);
    QWidget *e = FrameEntrada;
    Command14 = boton(e, "Command14", QStringLiteral("L"), 240, 180, 375, 315);
    Command14->setToolTip(QStringLiteral("Buscar Corresponsal en RnT (Ctrl+L)"));
    Command13 = boton(e, "Command13", QStringLiteral("Q"), 660, 180, 375, 315);
    Command13->setToolTip(QStringLiteral("Buscar Corresponsal en QRZ (Ctrl+Q)"));
    Command7 = boton(e, "Command7", QStringLiteral("?"), 1080, 180, 375, 315);
    Command7->setToolTip(QStringLiteral("Buscar Corresponsal en log (Ctrl+X)"));
    for (QPushButton *b : {Command14, Command13, Command7})
        b->setEnabled(false);
    rotulo(e, QStringLiteral("Corresponsal"), 1560, 240, 1400, 255);
    Corresponsal = caja(e, "Corresponsal", 240, 600, 2775, 495, 15);
    QFont grande = Corresponsal->font();
    grande.setPointSize(14);
    grande.setBold(true);
    Corresponsal->setFont(grande);
    rotulo(e, QStringLiteral("        Fecha              Hora"), 3120, 360, 2800, 255);
    Label11 = rotulo(e, QStringLiteral("LU"), 5400, 120, 600, 255, "Label11");
    Label11->setToolTip(QStringLiteral("Clic para cambiar LU/UTC"));
    Label11->setAlignment(Qt::AlignCenter);
    PintaFondo(Label11, QColor(255, 0, 0));
    PintaTexto(Label11, Qt::white);
    Label11->hide();
    Fecha = caja(e, "Fecha", 3120, 600, 1695, 495, 10, true);
    Hora = caja(e, "Hora", 4920, 600, 1095, 495, 5, true);
    rotulo(e, QStringLiteral("RS(e)"), 6240, 360, 800, 255);
    RSE = caja(e, "RSE", 6120, 600, 855, 495, 3, true);
    rotulo(e, QStringLiteral("RS(r)"), 7200, 360, 800, 255);
    RSR = caja(e, "RSR", 7080, 600, 855, 495, 3, true);
    for (QLineEdit *t : {Fecha, Hora, RSE, RSR}) {
        QFont f = t->font();
        f.setPointSize(12);
        t->setFont(f);
    }
    RSE->setText(QStringLiteral("59"));
    RSR->setText(QStringLiteral("59"));
    Check1 = Crea<QCheckBox>(e, "Check1", QStringLiteral("QTR manual"));
    Ubica(Check1, 3120, 1140, 1700, 300);

    rotulo(e, QStringLiteral("Modo"), 240, 1500, 1000, 255);
    Combo1 = Crea<ListaDesplegable>(e, "Combo1");
    Ubica(Combo1, 240, 1740, 1335, 375);
    rotulo(e, QStringLiteral("MHz"), 1680, 1500, 800, 255);
    mhz = Crea<ListaDesplegable>(e, "mhz");
    Ubica(mhz, 1680, 1740, 975, 375);
    rotulo(e, QStringLiteral("KHz"), 2760, 1500, 800, 255);
    Text1 = caja(e, "Text1", 2760, 1740, 735, 375, 3, true);
    PintaTexto(Text1, QColor(0, 128, 0));
    rotulo(e, QStringLiteral("Banda"), 3600, 1500, 900, 255);
    Label7 = rotulo(e, QStringLiteral("80m"), 3600, 1740, 975, 375, "Label7");
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setFrameShape(QFrame::Panel);
    Label7->setFrameShadow(QFrame::Sunken);
    Combo2 = Crea<ListaDesplegable>(e, "Combo2");
    Ubica(Combo2, 3600, 2160, 975, 315);
    Combo2->hide();
    rotulo(e, QStringLiteral("SOTA"), 4680, 1500, 1000, 255);
    SOTA = caja(e, "SOTA", 4680, 1740, 1575, 375, 15);
    rotulo(e, QStringLiteral("GridLoc"), 6360, 1500, 1000, 255);
    Text2 = caja(e, "Text2", 6360, 1740, 1575, 375, 6, true);

    Check3 = Crea<QCheckBox>(e, "Check3", QStringLiteral("No Borrar"));
    Ubica(Check3, 2160, 2220, 1500, 300);
    rotulo(e, QStringLiteral("Observaciones"), 240, 2520, 2000, 255);
    Obs = caja(e, "Obs", 240, 2760, 7695, 375, 50);

    Command2 = boton(e, "Command2", QStringLiteral("Ingresar QSO"), 8160, 2640, 1575, 495);
    Command9 = boton(e, "Command9", QStringLiteral(""), 9840, 2640, 375, 375);
    Command9->hide();

    Frame8 = Crea<QGroupBox>(e, "Frame8", QStringLiteral("Campos Especiales"));
    Ubica(Frame8, 8160, 1380, 3120, 1140);
    rotulo(Frame8, QStringLiteral("POTA"), 120, 240, 1400, 255);
    POTA = caja(Frame8, "POTA", 120, 480, 1400, 375, 15);
    rotulo(Frame8, QStringLiteral("IOTA"), 1600, 240, 1400, 255);
    IOTA = caja(Frame8, "IOTA", 1600, 480, 1400, 375, 15);
    Frame8->hide();

    Label18 = rotulo(central, QString(), 360, 3540, 6000, 300, "Label18");
    PintaTexto(Label18, QColor(0, 128, 0));
    QFont f18 = Label18->font();
    f18.setBold(true);
    Label18->setFont(f18);

    // Station data.
    auto *estacion = Crea<QGroupBox>(central, "FrameEstacion", QStringLiteral("Estación"));
    Ubica(estacion, 11640, 60, 3480, 3420);
    rotulo(estacion, QStringLiteral("Mi Señal"), 120, 300, 1300, 255);
    Label2 = rotulo(estacion, QString(), 1440, 300, 1900, 255, "Label2");
    rotulo(estacion, QStringLiteral("Operador"), 120, 660, 1300, 255);
    Label3 = rotulo(estacion, QString(), 1440, 660, 1900, 255, "Label3");
    rotulo(estacion, QStringLiteral("Mi Grilla"), 120, 1020, 1300, 255);
    Label8 = rotulo(estacion, QString(), 1440, 1020, 1900, 255, "Label8");
    rotulo(estacion, QStringLiteral("MY SOTA REF"), 120, 1440, 1300, 255);
    MYSOTA = caja(estacion, "MYSOTA", 1440, 1380, 1900, 375, 15);
    rotulo(estacion, QStringLiteral("Último QSO"), 120, 1920, 1300, 255);
    Label4 = rotulo(estacion, QString(), 1440, 1920, 1900, 255, "Label4");
    Label13 = rotulo(estacion, QStringLiteral("Tx"), 120, 2400, 735, 375, "Label13");
    Label13->setAlignment(Qt::AlignCenter);
    PintaFondo(Label13, QColor(128, 0, 0));
    PintaTexto(Label13, Qt::white);
    Label12 = rotulo(estacion, QStringLiteral("Llamador CQ (F1)"), 120, 2880, 3220, 300, "Label12");
    Label12->setAlignment(Qt::AlignCenter);
    PintaFondo(Label12, QColor(0, 128, 0));
    PintaTexto(Label12, Qt::white);
    sFondo = Crea<Forma>(estacion, "sFondo");
    Ubica(sFondo, 960, 2520, 2415, 135);
    PintaFondo(sFondo, QColor(192, 192, 192));
    sPorcentaje = Crea<Forma>(estacion, "sPorcentaje");
    Ubica(sPorcentaje, 960, 2520, 15, 135);
    PintaFondo(sPorcentaje, QColor(0, 0, 255));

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
    ListView2 = Crea<QTreeWidget>(central, "ListView2");
    Ubica(ListView2, 120, 3900, 19980, 5280);
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setAllColumnsShowFocus(true);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->header()->setSectionsClickable(true);
    ListView2->header()->setMinimumSectionSize(0);
    connect(ListView2->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView2_ColumnClick(c + 1); });

    Frame1 = Crea<QGroupBox>(central, "Frame1");
    Ubica(Frame1, 120, 9240, 6500, 855);
    Label6 = rotulo(Frame1, QString(), 120, 300, 6200, 255, "Label6");
    Label9 = rotulo(central, QString(), 7800, 6000, 3000, 300, "Label9");
    Label9->hide();
    ProgressBar1 = Crea<QProgressBar>(central, "ProgressBar1");
    Ubica(ProgressBar1, 7800, 6360, 4000, 255);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    anterior = boton(central, "anterior", QStringLiteral("Primera"), 6840, 9420, 1095, 375);
    menos = boton(central, "menos", QStringLiteral("Anterior"), 8040, 9420, 1095, 375);
    mas = boton(central, "mas", QStringLiteral("Siguiente"), 9240, 9420, 1095, 375);
    ultima = boton(central, "ultima", QStringLiteral("Ultima"), 10440, 9420, 1095, 375);
    for (QPushButton *b : {anterior, menos, mas, ultima})
        b->setEnabled(false);
    rotulo(central, QStringLiteral("Página:"), 11760, 9480, 900, 255);
    txt_pagina = rotulo(central, QStringLiteral("0"), 12660, 9480, 700, 255, "txt_pagina");
    rotulo(central, QStringLiteral("Total:"), 13440, 9480, 800, 255);
    txt_total = rotulo(central, QStringLiteral("0"), 14240, 9480, 700, 255, "txt_total");
    for (QLabel *l : {static_cast<QLabel *>(txt_pagina), static_cast<QLabel *>(txt_total)})
        PintaTexto(l, QColor(0, 64, 0));
    Text3 = caja(central, "Text3", 15120, 9420, 735, 375, 4, true);
    Text3->setText(QStringLiteral("1"));
    Command8 = boton(central, "Command8", QStringLiteral("Ir"), 15960, 9420, 615, 375);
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
    for (int i = 0; i < 22; ++i) {
        ListView2->setColumnWidth(i, Tw(columnas[i].ancho));
        ListView2->setColumnHidden(i, columnas[i].ancho == 0);
    }

    Label11->setText(QStringLiteral("LU"));
    // 12-13: entry state of the last run and the satellite list.
    RestauraMemIni();
    PreparaSatelites();
    sPorcentaje->resize(0, sPorcentaje->height());
    traza.punto(3);
    // 16: mode, MHz, kHz and satellite choice win over mem.ini.
    RestauraMemoriasCfg();

    // 17: the MasterCheck calls.
    QStringList lineas;
    if (LeeLineasAnsi(RutaPrograma(QStringLiteral("master.txt")), &lineas)) {
        CuentaMaster = 0;
        ListaMaster.clear();
        ListaMaster.reserve(lineas.size());
        for (const QString &l : lineas) {
            const QString t = l.trimmed().toUpper();
            if (t.contains(QLatin1Char('#'))) {
                const QDate d = leeFecha(QString(t).remove(QLatin1Char('#')));
                if (d.isValid())
                    FechaMaster = d;
            } else {
                ListaMaster << t;
                ++CuentaMaster;
            }
        }
        form4()->Frame2->setTitle(QStringLiteral("MasterCheck (") + QString::number(CuentaMaster) + QLatin1Char(')'));
    }
    traza.punto(4);
    traza.cierra();

    // 19: the prefix table.
    if (LeeLineasAnsi(RutaPrograma(QStringLiteral("dxcc.txt")), &lineas)) {
        TablaDXCC.clear();
        for (int i = 0; i < lineas.size() && i < kTamTablaDXCC; ++i)
            TablaDXCC << lineas.at(i).trimmed();
    }
    Cargando = false;

    // 21: the database probe; a database that cannot be opened ends the program.
    ErrorBase error;
    if (!VerificaColumnasNuevas(&error)) {
        MsgBox(QStringLiteral("Error ") + QString::number(error.numero) + QStringLiteral("\n") + error.descripcion,
               Botones::Ok, Icono::Critico);
        TerminaPrograma();
    }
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
        f->exec();
        if (!PrimeraVez)
            HabilitaMenuArchivo(QStringLiteral("1"));
        return;
    }
    LeeConfig();
    HabilitaMenuArchivo(QStringLiteral("0"));
    ListView2->clear();
    CargaLog(LogEnUso, 1);
    HabilitaMenuArchivo(QStringLiteral("1"));
}

void Form1::Timer1_Timer()
{
    ProgramaListo = true;
    if (!Check1->isChecked()) {
        Fecha->setEnabled(false);
        Hora->setEnabled(false);
        QDateTime t = AhoraLocal();
        // Wall-clock arithmetic: the UTC difference is whole hours, whatever
        // daylight saving this machine's time zone has.
        t = QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()), Qt::UTC);
        const int diferencia = int(Val(form2()->Text3->text()));
        const QDateTime u = t.addSecs(-qint64(diferencia) * 3600);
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

void Form1::closeEvent(QCloseEvent *e)
{
    e->ignore();
    if (MsgBox(QStringLiteral("Sale de Quen Arix Vantelo?"), Botones::SiNo, Icono::Pregunta, QString(), RespNo) != RespSi)
        return;
    // Before the settings were read (or first saved) the window holds design
    // values: writing them would replace what the operator stored.
    if (ConfiguracionVigente())
        GuardaConfig();
    EventosPendientes();
    GuardaMemoriasCfg();
    DetieneCQ();
    TerminaPrograma();
}

void Form1::salir_Click()
{
    if (MsgBox(QStringLiteral("Sale de Quen Arix Vantelo?"), Botones::SiNo, Icono::Pregunta, QString(), RespNo) != RespSi)
        return;
    EventosPendientes();
    GuardaMemoriasCfg();
    DetieneCQ();
    TerminaPrograma();
}

void Form1::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    RedimensionaControles(this, Ubicacion, true);
}
