#include "exchange/form6.h"
#include "store/escalado.h"

#include "main/form1.h"
#include "main/form5.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {
Form6 *instancia = nullptr;

const QColor kAzul = ColorVB(0xC00000);
const QColor kVerde = ColorVB(0x4000);

// Widths of the 22 columns in twips.
const int kAnchos[kColumnasBusqueda] = {0,    0,    1000, 750,  750,  750,  750,  750,  1300, 1000, 1000,
                                        1000, 3000, 1000, 1000, 1000, 1000, 1000, 1000, 0,    0,    1000};

QFont tahoma(int puntos = 8, bool negrita = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(puntos == 8 ? 8.25 : puntos);
    f.setBold(negrita);
    return f;
}

Etiqueta *rotulo(QWidget *padre, const char *nombre, const QString &texto, int izq, int arriba, int ancho, int alto)
{
    Etiqueta *l = CreaRotulo(padre, texto, izq, arriba, ancho, alto);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setFont(tahoma());
    PintaTexto(l, kAzul);
    return l;
}

QLineEdit *filtro(QWidget *padre, const char *nombre, int izq, int arriba, int ancho, int largoMax = 0)
{
    QLineEdit *t = CreaCaja(padre, nombre, izq, arriba, ancho, 315, largoMax);
    t->setFont(tahoma());
    PintaTexto(t, kVerde);
    return t;
}

template <class T> T *casilla(QWidget *padre, const char *nombre, const QString &texto, int izq, int arriba, int ancho)
{
    T *c = Crea<T>(padre, nombre, texto);
    Ubica(c, izq, arriba, ancho, 255);
    c->setFont(tahoma());
    PintaTexto(c, kAzul);
    // The blue marks a choice that can be made; a disabled one greys as
    // everywhere else in the program.
    QPalette p = c->palette();
    const QPalette comun = QApplication::palette();
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, comun.color(QPalette::Disabled, r));
    c->setPalette(p);
    return c;
}

QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto, int izq, int arriba, int ancho, int alto,
                   QStyle::StandardPixmap icono = QStyle::SP_CustomBase)
{
    auto *b = Crea<QPushButton>(padre, nombre, texto);
    Ubica(b, izq, arriba, ancho, alto);
    b->setFont(tahoma());
    // Enter belongs to the search, never to a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    if (icono != QStyle::SP_CustomBase) {
        b->setIcon(padre->style()->standardIcon(icono));
        b->setIconSize(QSize(24, 24));
    }
    return b;
}

// The two small pictures: a satellite and the Argentine flag.
QPixmap satelite()
{
    QPixmap p(24, 18);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 40, 120), 1));
    g.setBrush(QColor(70, 110, 200));
    g.drawRect(1, 6, 7, 5);
    g.drawRect(16, 6, 7, 5);
    g.setBrush(QColor(200, 200, 200));
    g.drawEllipse(QPointF(12, 8.5), 3.5, 3.5);
    g.drawLine(12, 12, 12, 17);
    return p;
}

QPixmap bandera()
{
    QPixmap p(36, 24);
    QPainter g(&p);
    const QColor celeste(116, 172, 223);
    g.fillRect(0, 0, 36, 8, celeste);
    g.fillRect(0, 8, 36, 8, Qt::white);
    g.fillRect(0, 16, 36, 8, celeste);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(200, 150, 20));
    g.setBrush(QColor(246, 180, 14));
    g.drawEllipse(QPointF(18, 12), 3, 3);
    g.setPen(Qt::gray);
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, 35, 23);
    return p;
}
} // namespace

Form6 *form6() { return FormularioUnico(instancia); }
bool Form6Cargado() { return instancia != nullptr; }

void DescargaForm6() { DescargaFormulario(instancia); }

void Form6::EtiquetaCuenta::setText(const QString &t)
{
    if (t == text())
        return;
    QLabel::setText(t);
    if (alCambiar)
        alCambiar();
}

Form6::~Form6() { SueltaFocoSinAvisar(this); }

Form6::Form6() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Exportar ..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Tw(16440), Tw(8520));
    setFont(tahoma());
    CreaControles();
}

void Form6::CreaControles()
{
    // "Mi estación"
    Frame2 = Crea<QGroupBox>(this, "Frame2", QStringLiteral("Mi estación"));
    Ubica(Frame2, 120, 120, 1695, 1575);
    PintaTexto(Frame2, kAzul);
    Label1 = rotulo(Frame2, "Label1", QStringLiteral("Señal Distintiva"), 120, 240, 1455, 255);
    Text3 = filtro(Frame2, "Text3", 120, 480, 1455);
    Label2 = rotulo(Frame2, "Label2", QStringLiteral("Operador"), 120, 900, 1455, 255);
    Text4 = filtro(Frame2, "Text4", 120, 1140, 1455);

    // "QSOs"
    Frame3 = Crea<QGroupBox>(this, "Frame3", QStringLiteral("QSOs"));
    Ubica(Frame3, 1920, 120, 8175, 3135);
    PintaTexto(Frame3, kAzul);
    Label8 = rotulo(Frame3, "Label8", QStringLiteral("Corresponsal"), 120, 300, 1815, 255);
    Text5 = filtro(Frame3, "Text5", 120, 540, 1815);
    Label9 = rotulo(Frame3, "Label9", QStringLiteral("Modo"), 2055, 300, 1215, 255);
    Text6 = filtro(Frame3, "Text6", 2055, 540, 1215);
    Label10 = rotulo(Frame3, "Label10", QStringLiteral("Banda"), 3390, 300, 1215, 255);
    Text7 = filtro(Frame3, "Text7", 3390, 540, 1215);
    Label11 = rotulo(Frame3, "Label11", QStringLiteral("Observaciones"), 4725, 300, 3330, 255);
    Text8 = filtro(Frame3, "Text8", 4725, 540, 3330);

    Label3 = rotulo(Frame3, "Label3", QStringLiteral("Desde"), 120, 1020, 1455, 255);
    Text1 = filtro(Frame3, "Text1", 120, 1260, 1455, 10);
    Text1->setAlignment(Qt::AlignCenter);
    Label4 = rotulo(Frame3, "Label4", QStringLiteral("Hasta"), 1695, 1020, 1455, 255);
    Text2 = filtro(Frame3, "Text2", 1695, 1260, 1455, 10);
    Text2->setAlignment(Qt::AlignCenter);

    Image2 = Crea<QLabel>(Frame3, "Image2");
    Image2->setPixmap(satelite());
    Ubica(Image2, 3390, 960, 360, 270);
    Image2->hide();
    Check1 = casilla<QCheckBox>(Frame3, "Check1", QStringLiteral("Satélite"), 3390, 1290, 1215);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    SOTA = casilla<QCheckBox>(Frame3, "SOTA", QStringLiteral("SOTA"), 4725, 1290, 1095);
    MYSOTA = casilla<QCheckBox>(Frame3, "MYSOTA", QStringLiteral("MY SOTA"), 5940, 1290, 1215);
    IOTA = casilla<QCheckBox>(Frame3, "IOTA", QStringLiteral("IOTA"), 4725, 1620, 1095);
    POTA = casilla<QCheckBox>(Frame3, "POTA", QStringLiteral("POTA"), 5940, 1620, 1215);
    IOTA->hide();
    POTA->hide();
    Check3 = casilla<QCheckBox>(Frame3, "Check3", QStringLiteral("Distintas Provincias"), 4725, 2400, 2000);
    Check3->hide();

    Frame4 = Crea<QGroupBox>(Frame3, "Frame4", QStringLiteral("Rnt"));
    Ubica(Frame4, 120, 1740, 3990, 1275);
    PintaTexto(Frame4, kAzul);
    Check2 = casilla<QCheckBox>(Frame4, "Check2", QStringLiteral("Solo Argentinos"), 120, 300, 2400);
    Option1 = casilla<QRadioButton>(Frame4, "Option1", QStringLiteral("No Subidos"), 120, 900, 1815);
    Option2 = casilla<QRadioButton>(Frame4, "Option2", QStringLiteral("Subidos"), 2055, 900, 1815);
    Option3 = casilla<QRadioButton>(Frame4, "Option3", QStringLiteral("Confirmados"), 120, 660, 1815);
    Option4 = casilla<QRadioButton>(Frame4, "Option4", QStringLiteral("Todos"), 2055, 660, 1815);
    Option4->setChecked(true);
    for (QRadioButton *o : {Option1, Option2, Option3, Option4})
        o->setEnabled(false);
    Option1->hide();
    Option2->hide();
    Image1 = Crea<QLabel>(Frame3, "Image1");
    Image1->setPixmap(bandera());
    Ubica(Image1, 4260, 2040, 540, 360);
    Image1->hide();

    Command3 = boton(this, "Command3", QStringLiteral("Buscar"), 120, 1800, 1695, 855, QStyle::SP_FileDialogContentsView);
    Command4 = boton(this, "Command4", QStringLiteral("Borrar Filtros"), 120, 2880, 1695, 375);
    Command4->setEnabled(false);
    Command1 = boton(this, "Command1", QStringLiteral("Exportar ADIF"), 10200, 240, 3495, 975, QStyle::SP_DialogSaveButton);
    Command6 = boton(this, "Command6", QStringLiteral("Subir a RnT"), 10200, 1320, 1695, 1695, QStyle::SP_ArrowUp);
    Command8 = boton(this, "Command8", QStringLiteral("Subir a eQSL"), 12000, 1320, 1695, 1695, QStyle::SP_ArrowUp);

    Label13 = CreaRotulo(this, QStringLiteral("Buscando ..."), 120, 3360, 3720, 255);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setFont(tahoma());
    PintaTexto(Label13, kVerde);
    Label13->hide();
    Label12 = rotulo(this, "Label12", QStringLiteral("QSOs:"), 3960, 3360, 735, 255);
    Label12->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label6 = new EtiquetaCuenta(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Ubica(Label6, 4800, 3360, 1500, 255);
    Label6->setFont(tahoma(8, true));
    PintaTexto(Label6, kVerde);
    Label6->alCambiar = [this] { Label6_Change(); };

    Frame1 = Crea<QGroupBox>(this, "Frame1", QString());
    Ubica(Frame1, 120, 3720, 16095, 4695);
    ListView2 = Crea<QTreeView>(Frame1, "ListView2");
    Ubica(ListView2, 120, 240, 15735, 4335);
    Modelo = new ModeloBusqueda(ListView2);
    Modelo->setObjectName(QStringLiteral("Modelo"));
    ListView2->setModel(Modelo);
    ListView2->setRootIsDecorated(false);
    ListView2->setItemsExpandable(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setAllColumnsShowFocus(true);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setSortingEnabled(false);
    QHeaderView *h = ListView2->header();
    h->setMinimumSectionSize(0);
    h->setStretchLastSection(false);
    h->setSectionsClickable(true);
    h->setSectionsMovable(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Never narrower than the heading or the widest value the column holds.
    EscalaColumnasLista(ListView2, QList<int>(std::begin(kAnchos), std::end(kAnchos)), 1.0);
    connect(h, &QHeaderView::sectionClicked, this, [this](int i) { ListView2_ColumnClick(i + 1); });
    connect(ListView2, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            ListView2_DblClick();
    });

    // The answer frame: hidden until an upload shows it.
    Frame5 = Crea<QGroupBox>(this, "Frame5", QStringLiteral("Respuesta"));
    Ubica(Frame5, 120, 45, 13575, 9000);
    PintaFondo(Frame5, palette().color(QPalette::Window));
    RichTextBox1 = Crea<QTextEdit>(Frame5, "RichTextBox1");
    Ubica(RichTextBox1, 120, 300, 13335, 7080);
    RichTextBox1->setReadOnly(true);
    PintaFondo(RichTextBox1, Qt::white);
    RichTextBox1->setAcceptRichText(false);
    // A service's refusal ends with what to do about it: a long line wraps
    // at the pane's width, so that its end is read without scrolling.
    RichTextBox1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichTextBox1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    {
        QFont fija(QStringLiteral("Fixedsys"));
        fija.setStyleHint(QFont::Monospace);
        fija.setFixedPitch(true);
        fija.setPointSize(9);
        RichTextBox1->setFont(fija);
    }
    ProgressBar1 = Crea<QProgressBar>(Frame5, "ProgressBar1");
    Ubica(ProgressBar1, 120, 7560, 10935, 375);
    ProgressBar1->setTextVisible(false);
    Command7 = boton(Frame5, "Command7", QStringLiteral("Cerrar"), 11280, 7500, 2175, 495);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(5000);
    Frame5->hide();

    // Below the client area or hidden.
    Label7 = CreaRotulo(this, QStringLiteral("Label7"), 120, 8760, 16095, 255);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label5 = CreaRotulo(this, QStringLiteral("Label5"), 120, 9120, 16095, 255);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->hide();
    Command2 = boton(this, "Command2", QStringLiteral("Buscar"), 13800, 240, 1200, 375);
    Command2->hide();
    Command5 = boton(this, "Command5", QString(), 13800, 2400, 600, 600);
    Command5->hide();
    Combo1 = Crea<ListaDesplegable>(this, "Combo1");
    Ubica(Combo1, 13800, 660, 1800, 315);
    Combo1->hide();
    Combo2 = Crea<ListaDesplegable>(this, "Combo2");
    Ubica(Combo2, 13800, 1020, 1800, 315);
    Combo2->hide();
    List1 = Crea<QWidget>(this, "List1");
    List1->hide();

    ConectaFiltros();

    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
}

void Form6::Label6_Change()
{
    const bool hay = Val(Label6->text()) != 0;
    Command1->setEnabled(hay);
    Command6->setEnabled(hay);
    Command8->setEnabled(hay);
}

void Form6::ListView2_ColumnClick(int columna)
{
    int clave = columna - 1;
    if (clave == 1)
        clave = kBusBanda;
    const Qt::SortOrder orden =
        Modelo->ordenActual() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    QString error;
    if (!Modelo->ordena(clave, orden, &error))
        MsgBox(QStringLiteral("No se pudo ordenar la lista.\n\n") + error, Botones::Ok, Icono::Critico);
}

void Form6::ListView2_DblClick() { AbreEditorDesdeBusqueda(); }

QStringList Form6::FilaSeleccionada() const
{
    const QModelIndex i = ListView2->currentIndex();
    if (!i.isValid() || !ListView2->selectionModel()->isRowSelected(i.row(), {}))
        return QStringList();
    QStringList t = Modelo->fila(i.row());
    while (t.size() < kColumnasBusqueda)
        t << QString();
    return t;
}

void Form6::SeleccionaFila(int fila)
{
    ListView2->setCurrentIndex(Modelo->index(fila, 0));
}

bool Form6::RecorreResultado(const std::function<bool(int, const QStringList &)> &f)
{
    const int n = qMin<long long>(static_cast<long long>(Val(Label6->text())), Modelo->rowCount());
    QString error;
    const bool ok = Modelo->recorre([&](int fila, const QStringList &t) { return fila < n && f(fila, t); }, &error);
    if (!ok)
        MsgBox(QStringLiteral("No se pudo leer la lista.\n\n") + error, Botones::Ok, Icono::Critico);
    return ok;
}

void Form6::Form_Activate()
{
    IgnorarRespuestas = false;
    Frame5->move(Tw(120), Tw(45));
}

void Form6::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QDialog::changeEvent(e);
}

void Form6::Command7_Click() { Frame5->hide(); }

void Form6::Form_QueryUnload()
{
    Form1 *f1 = form1();
    f1->ListView2->clear();
    CargaLog(LogEnUso, 1);
    f1->ListView2->show();
}

void Form6::closeEvent(QCloseEvent *e)
{
    Form_QueryUnload();
    Timer1->stop();
    Timer2->stop();
    cerrada_ = true;
    e->accept();
    done(0);
}

// Esc closes the window as its close box does, with the same reload of the
// main window's list.
void Form6::reject() { close(); }

void AgregaLineaRespuesta(quint32 Color, const QString &Texto)
{
    QTextEdit *p = form6()->RichTextBox1;
    QTextCursor c = p->textCursor();
    c.movePosition(QTextCursor::End);
    QTextCharFormat formato;
    formato.setForeground(ColorVB(Color));
    c.insertText(Texto + QStringLiteral("\r\n"), formato);
    p->setTextCursor(c);
}
