#include "contest/form4.h"

#include "store/formularios.h"
#include "store/globales.h"
#include "store/temas.h"

#include <QKeyEvent>

namespace {
Form4 *instancia = nullptr;
}

Form4 *form4() { return FormularioUnico(instancia); }
bool Form4Cargado() { return instancia != nullptr; }

Form4::Form4() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Concursos"));
    resize(Tw(20250), Tw(10800));

    const char *const rotulos[11] = {"Corresponsal", "Serie Enviada", "Serie Recibida", "Mi Señal Distintiva",
                                     "Fecha          Hora", "MHz", "Banda", "", "Modo", "", "KHz"};
    for (int i = 0; i < 11; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(rotulos[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setProperty("indice", i);
    }
    Label1[5]->hide();
    Label1[10]->hide();
    Ubica(Label1[0], 240, 360, 2400, 255);
    Ubica(Label1[1], 2760, 360, 1400, 255);
    Ubica(Label1[2], 4280, 360, 1400, 255);
    Ubica(Label1[3], 12000, 360, 2400, 255);
    Ubica(Label1[4], 6000, 360, 2600, 255);
    Ubica(Label1[6], 240, 1320, 900, 255);
    Ubica(Label1[8], 1320, 1320, 900, 255);

    Corresponsal = CreaCaja(this, "Corresponsal", 240, 600, 2400, 420);
    RSE = CreaCaja(this, "RSE", 2760, 600, 1400, 420);
    RSR = CreaCaja(this, "RSR", 4280, 600, 1400, 420);
    Fecha = CreaCaja(this, "Fecha", 6000, 600, 1500, 420, 10);
    Hora = CreaCaja(this, "Hora", 7600, 600, 900, 420, 5);
    Text2 = CreaCaja(this, "Text2", 12000, 600, 2400, 420);
    Label11 = Crea<QLabel>(this, "Label11");
    Ubica(Label11, 240, 1080, 5000, 255);

    Label5[0] = new QLabel(QStringLiteral("Concurso:"), this);
    Label5[0]->setObjectName(QStringLiteral("Label5_0"));
    Ubica(Label5[0], 14700, 360, 1200, 255);
    Label5[1] = new QLabel(QStringLiteral("Serie Tipo:"), this);
    Label5[1]->setObjectName(QStringLiteral("Label5_1"));
    Ubica(Label5[1], 14700, 720, 1200, 255);
    Label2 = Crea<QLabel>(this, "Label2");
    Ubica(Label2, 15960, 360, 4000, 255);
    Label3 = Crea<QLabel>(this, "Label3");
    Ubica(Label3, 15960, 720, 4000, 255);

    Label8 = Crea<Etiqueta>(this, "Label8", QStringLiteral("Tx"));
    Ubica(Label8, 8700, 600, 600, 420);
    Label8->setAlignment(Qt::AlignCenter);
    PintaFondo(Label8, QColor(64, 0, 0));
    PintaTexto(Label8, Qt::white);

    Check2 = Crea<QCheckBox>(this, "Check2", QStringLiteral("QTR Manual"));
    Ubica(Check2, 6000, 1080, 1800, 300);
    Check7 = Crea<QCheckBox>(this, "Check7", QStringLiteral("&Fondo Oscuro"));
    Ubica(Check7, 9500, 1080, 1800, 300);
    Check8 = Crea<QCheckBox>(this, "Check8", QStringLiteral("MasterCheck"));
    Ubica(Check8, 11400, 1080, 1800, 300);

    Frame5 = Crea<QGroupBox>(this, "Frame5", QStringLiteral("Multiplicador CAHF"));
    Ubica(Frame5, 14700, 1200, 5300, 1500);
    Combo3 = Crea<ListaDesplegable>(Frame5, "Combo3");
    Ubica(Combo3, 120, 300, 1455, 315);
    Check3 = Crea<QCheckBox>(Frame5, "Check3", QStringLiteral("DTR"));
    Ubica(Check3, 1700, 300, 900, 300);
    Check4 = Crea<QCheckBox>(Frame5, "Check4", QStringLiteral("RTS"));
    Ubica(Check4, 2700, 300, 900, 300);

    Frame3 = Crea<QGroupBox>(this, "Frame3", QStringLiteral("Log ..."));
    Ubica(Frame3, 240, 2880, 13800, 7600);
    ListView2 = Crea<QTreeWidget>(Frame3, "ListView2");
    Ubica(ListView2, 120, 300, 13560, 7180);
    ListView2->setRootIsDecorated(false);

    Frame2 = Crea<QGroupBox>(this, "Frame2", QStringLiteral("MasterCheck"));
    Ubica(Frame2, 14700, 2880, 5300, 7600);

    connect(Combo3, &ListaDesplegable::seleccionCambiada, this, &Form4::Combo3_Click);
    connect(Check7, &QCheckBox::stateChanged, this, &Form4::Check7_Click);
    // The Ctrl flag is shared with the main window.
    InstalaVistaPreviaTeclas(this, [](QKeyEvent *k) {
        if (k->key() == Qt::Key_Control)
            TeclaCtrl = k->type() == QEvent::KeyPress;
        return false;
    });
}

void Form4::Form_Load()
{
    Ubicacion = LeeUbicaciones(this);
    AjustaFormAPantalla(this, height() * kTwipsPorPixel, width() * kTwipsPorPixel, x() * kTwipsPorPixel,
                        y() * kTwipsPorPixel, true);
}

void Form4::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    RedimensionaControles(this, Ubicacion, true);
}

void Form4::Check7_Click()
{
    if (Check7->checkState() == Qt::Checked)
        FondoOscuroConcurso();
    else
        FondoClaroConcurso();
    Corresponsal->setFocus();
}

void Form4::Combo3_Click()
{
    if (Cargando)
        return;
}
