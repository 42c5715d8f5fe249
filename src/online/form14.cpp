#include "online/form14.h"

#include "platform/ajustes.h"
#include "platform/programa.h"
#include "platform/shell.h"
#include "platform/web.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QCollator>
#include <algorithm>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSet>

namespace {
Form14 *instancia = nullptr;

const QColor kVerde = ColorVB(0x8000);
const QColor kMarron = ColorVB(0x40C0);

// Data list headers and widths in twips.
const char *const kCabecerasDatos[18] = {"Indice", "ID", "Estación", "Banda", "Frec", "Modo", "RSe", "RSr", "Fecha",
                                         "Hora UTC", "MiCall", "Operador", "Observaciones", "Mi Grilla", "Su Grilla",
                                         "RnT", "Satélite", "Provincia"};
const int kAnchosDatos[18] = {0, 0, 1000, 750, 750, 750, 750, 750, 1300, 1000, 1000, 1000, 3000, 1000, 1000, 1000, 1000, 1000};

// Province names sort as an Argentine reader expects: "Córdoba" before "Corrientes".
class FilaGrilla : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &otra) const override
    {
        static const QCollator orden = [] {
            QCollator c(QLocale(QLocale::Spanish, QLocale::Argentina));
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        return orden.compare(text(col), otra.text(col)) < 0;
    }
};

// The three states as coloured marks: amber worked, blue uploaded, green confirmed.
QIcon IconoEstado(int n)
{
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor relleno = n == 1 ? QColor(232, 160, 0) : n == 2 ? QColor(30, 100, 220) : QColor(0, 150, 40);
    p.setPen(QPen(relleno.darker(150), 1));
    p.setBrush(relleno);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (n == 3) {
        QPainterPath v;
        v.moveTo(4.5, 8.5);
        v.lineTo(7, 11);
        v.lineTo(11.5, 5);
        p.drawPath(v);
    } else if (n == 2) {
        p.drawLine(QPointF(8, 11.5), QPointF(8, 4.5));
        p.drawLine(QPointF(5, 7.5), QPointF(8, 4.5));
        p.drawLine(QPointF(11, 7.5), QPointF(8, 4.5));
    }
    return QIcon(px);
}

// The web link's picture: a globe beside the service's name.
QPixmap DibujoWeb(int ancho, int alto)
{
    QPixmap px(ancho, alto);
    px.fill(QColor(235, 242, 250));
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF globo(ancho / 2.0 - 28, 12, 56, 56);
    p.setPen(QPen(QColor(20, 70, 150), 2));
    p.setBrush(QColor(150, 200, 240));
    p.drawEllipse(globo);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(globo.adjusted(16, 0, -16, 0));
    p.drawLine(QPointF(globo.center().x(), globo.top()), QPointF(globo.center().x(), globo.bottom()));
    p.drawLine(QPointF(globo.left(), globo.center().y()), QPointF(globo.right(), globo.center().y()));
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(13);
    p.setFont(f);
    p.setPen(QColor(20, 70, 150));
    p.drawText(QRectF(0, 74, ancho, 24), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Tornavia"));
    f.setBold(false);
    f.setPointSize(8);
    p.setFont(f);
    p.drawText(QRectF(0, 98, ancho, 18), Qt::AlignHCenter | Qt::AlignVCenter, HostRnT());
    return px;
}
} // namespace

const std::array<QString, 25> ProvinciasArgentinas = {
    QStringLiteral("Capital"),   QStringLiteral("Buenos Aires"),     QStringLiteral("Santa Fe"),
    QStringLiteral("Chaco"),     QStringLiteral("Formosa"),          QStringLiteral("Córdoba"),
    QStringLiteral("Misiones"),  QStringLiteral("Entre Ríos"),       QStringLiteral("Tucumán"),
    QStringLiteral("Corrientes"), QStringLiteral("Mendoza"),         QStringLiteral("Santiago del Estero"),
    QStringLiteral("Salta"),     QStringLiteral("San Juan"),         QStringLiteral("San Luis"),
    QStringLiteral("Catamarca"), QStringLiteral("La Rioja"),         QStringLiteral("Jujuy"),
    QStringLiteral("La Pampa"),  QStringLiteral("Río Negro"),        QStringLiteral("Chubut"),
    QStringLiteral("Tierra del Fuego"), QStringLiteral("Santa Cruz"), QStringLiteral("Neuquén"),
    QStringLiteral("Antártida")};

const std::array<QString, 12> Form14::ColumnasBanda = {
    QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("60m"), QStringLiteral("40m"),
    QStringLiteral("30m"),  QStringLiteral("20m"), QStringLiteral("17m"), QStringLiteral("15m"),
    QStringLiteral("12m"),  QStringLiteral("10m"), QStringLiteral("6m"),  QStringLiteral("Sat")};

// ---- data list -------------------------------------------------------------

int ModeloDatosPremio::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : filas(); }
int ModeloDatosPremio::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : 18; }

QVariant ModeloDatosPremio::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || rol != Qt::DisplayRole)
        return {};
    if (i.column() == 0)
        return QStringLiteral("nombre1");
    return filas_[size_t(i.row())].sub[size_t(i.column())];
}

QVariant ModeloDatosPremio::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion >= 18)
        return {};
    return QString::fromUtf8(kCabecerasDatos[seccion]);
}

void ModeloDatosPremio::vacia() { reemplaza({}); }

void ModeloDatosPremio::reemplaza(std::vector<FilaDatosPremio> filas)
{
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

// ---- window ------------------------------------------------------------------

Form14 *form14() { return FormularioUnico(instancia); }
bool Form14Cargado() { return instancia != nullptr; }

Form14::Form14() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Argentina en RnT"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Tw(13260), Tw(8280));

    for (int n = 1; n <= 3; ++n)
        ImageList1[size_t(n)] = IconoEstado(n);

    ListView2 = Crea<QTreeWidget>(this, "ListView2");
    Ubica(ListView2, 120, 360, 9975, 7095);
    ListView2->setRootIsDecorated(false);
    ListView2->setIndentation(0);
    ListView2->setUniformRowHeights(true);
    ListView2->setIconSize(QSize(16, 16));
    QFont letraGrilla = ListView2->font();
    letraGrilla.setPointSize(8);
    ListView2->setFont(letraGrilla);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->header()->setSectionsClickable(true);
    ListView2->header()->setStretchLastSection(false);
    ListView2->header()->setMinimumSectionSize(0);
    ListView2->header()->setSectionResizeMode(QHeaderView::Fixed);
    connect(ListView2->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView2_ColumnClick(c); });

    ProgressBar1 = Crea<QProgressBar>(this, "ProgressBar1");
    Ubica(ProgressBar1, 360, 120, 3135, 375);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    // Legend: each meaning beside its icon.
    auto leyenda = [this](QLabel *&icono, Etiqueta *&rotulo, const char *nombreIcono, const char *nombre,
                          const QString &texto, int izq, int ancho, int n) {
        icono = Crea<QLabel>(this, nombreIcono);
        Ubica(icono, izq - 300, 240, 255, 255);
        icono->setPixmap(ImageList1[size_t(n)].pixmap(16, 16));
        rotulo = CreaRotulo(this, texto, izq, 240, ancho, 255);
        rotulo->setObjectName(QString::fromLatin1(nombre));
    };
    leyenda(Image2, Label2, "Image2", "Label2", QStringLiteral(" Subido (aún no Confirmado)"), 4080, 2800, 2);
    leyenda(Image1, Label1, "Image1", "Label1", QStringLiteral("Trabajado"), 7320, 1100, 1);
    leyenda(Image3, Label3, "Image3", "Label3", QStringLiteral("Confirmado"), 8760, 1300, 3);

    Image4 = new Etiqueta(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Ubica(Image4, 10680, 840, 2415, 2055);
    Image4->setPixmap(DibujoWeb(Tw(2415), Tw(2055)));
    Image4->setToolTip(QStringLiteral("Ir a la web (doble clic)"));
    Image4->setCursor(Qt::PointingHandCursor);
    Image4->installEventFilter(this);

    Frame4 = Crea<QGroupBox>(this, "Frame4", QStringLiteral("Grillas"));
    Ubica(Frame4, 10680, 3120, 2415, 4935);
    auto marco = [this](QGroupBox *&f, QListWidget *&l, const char *nf, const char *nl, const QString &titulo,
                        int arriba, quint32 color) {
        f = Crea<QGroupBox>(Frame4, nf, titulo);
        Ubica(f, 240, arriba, 1935, 2175);
        l = Crea<QListWidget>(f, nl);
        Ubica(l, 360, 360, 1215, 1740);
        PintaFondo(l, ColorVB(0xE0E0E0));
        PintaTexto(l, ColorVB(color));
    };
    marco(Frame2, List1, "Frame2", "List1", QStringLiteral("Confirmadas (0)"), 360, 0x8000);
    marco(Frame3, List2, "Frame3", "List2", QStringLiteral("Trabajadas (0)"), 2640, 0x80);

    // Members panel, out of reach: its button is stored invisible.
    Command1 = Crea<QPushButton>(this, "Command1", QStringLiteral("Miembros"));
    Ubica(Command1, 10680, 240, 2415, 375);
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Frame5 = Crea<QGroupBox>(this, "Frame5", QStringLiteral("Miembros de RnT"));
    Ubica(Frame5, 3120, 4800, 10095, 7215);
    Frame5->hide();
    List3 = Crea<QListWidget>(Frame5, "List3");
    Ubica(List3, 240, 360, 8400, 5760);
    Command2 = Crea<QPushButton>(Frame5, "Command2", QStringLiteral("Command2"));
    Ubica(Command2, 8880, 6360, 1095, 375);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    DatosPremio = new ModeloDatosPremio(this);
    ListView1 = Crea<QTreeView>(Frame5, "ListView1");
    Ubica(ListView1, 240, 6240, 8400, 855);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setModel(DatosPremio);
    ListView1->header()->setMinimumSectionSize(0);
    for (int c = 0; c < 18; ++c)
        ListView1->header()->resizeSection(c, Tw(kAnchosDatos[c]));

    ColumnasDeGrilla();
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Form14::ColumnasDeGrilla()
{
    ListView2->clear();
    QStringList cabeceras = {QStringLiteral("Indice"), QStringLiteral("ID"), QStringLiteral("Provincia")};
    for (const QString &b : ColumnasBanda)
        cabeceras << b;
    ListView2->setColumnCount(int(cabeceras.size()));
    ListView2->setHeaderLabels(cabeceras);
    const int anchos[15] = {0, 0, 2500, 700, 600, 600, 600, 600, 600, 600, 600, 600, 600, 500, 500};
    for (int c = 0; c < 15; ++c)
        ListView2->header()->resizeSection(c, Tw(anchos[c]));
}

void Form14::Form_Activate() { Construye(true); }

void Form14::Construye(bool conPausas)
{
    if (construyendo_)
        return;
    construyendo_ = true;
    desactivada_ = false;

    Frame4->hide();
    if (conPausas)
        EventosPendientes();
    List1->clear();
    List2->clear();
    ProgressBar1->show();
    ColumnasDeGrilla();
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(26);

    // One pass over the QSOs, in 25 slices so that the bar still takes a
    // step per province.
    QHash<QString, int> provincia;
    for (int p = 0; p < 25; ++p)
        provincia.insert(ProvinciasArgentinas[size_t(p)], p);
    QHash<QString, int> columna;
    for (int c = 0; c < 11; ++c)
        columna.insert(ColumnasBanda[size_t(c)], c);
    constexpr int kSat = 11;
    std::array<std::array<int, 12>, 25> celda;
    for (auto &fila : celda)
        fila.fill(-1);
    QStringList confirmadas, trabajadas;
    QSet<QString> enConfirmadas, enTrabajadas;

    // A count beyond the list would read rows that are not there.
    const int n = qBound(0, CuentaFilas, DatosPremio->filas());
    for (int paso = 0; paso < 25; ++paso) {
        const int desde = int(qint64(n) * paso / 25) + 1;
        const int hasta = int(qint64(n) * (paso + 1) / 25);
        for (int r = desde; r <= hasta; ++r) {
            const int estado = qBound(0, int(Val(DatosPremio->subItem(r, kPremioRnT))), 2);
            const auto p = provincia.constFind(DatosPremio->subItem(r, kPremioProvincia));
            if (p != provincia.constEnd()) {
                auto &fila = celda[size_t(*p)];
                const auto c = columna.constFind(DatosPremio->subItem(r, kPremioBanda).toLower());
                if (c != columna.constEnd())
                    fila[size_t(*c)] = qMax(fila[size_t(*c)], estado);
                if (!DatosPremio->subItem(r, kPremioSatelite).isEmpty())
                    fila[kSat] = qMax(fila[kSat], estado);
            }
            const QString cuadro = DatosPremio->subItem(r, kPremioSuGrid).left(4);
            if (cuadro.trimmed().isEmpty())
                continue;
            if (estado == 2) {
                if (!enConfirmadas.contains(cuadro)) {
                    enConfirmadas.insert(cuadro);
                    confirmadas << cuadro;
                }
            } else if (!enTrabajadas.contains(cuadro)) {
                enTrabajadas.insert(cuadro);
                trabajadas << cuadro;
            }
        }
        ProgressBar1->setValue(paso + 1);
        if (conPausas)
            EventosPendientes();
    }

    const int altoFila = AltoFilaConIcono();
    QList<QTreeWidgetItem *> filas;
    std::array<int, 12> cuentaConfirmadas{}, cuentaSubidas{};
    for (int p = 0; p < 25; ++p) {
        auto *it = new FilaGrilla();
        it->setSizeHint(2, QSize(0, altoFila));
        it->setText(0, QStringLiteral("nombre1"));
        it->setText(2, ProvinciasArgentinas[size_t(p)]);
        bool confirmada = false;
        for (int c = 0; c < 12; ++c) {
            const int v = celda[size_t(p)][size_t(c)];
            if (v < 0)
                continue;
            it->setIcon(3 + c, ImageList1[size_t(v + 1)]);
            confirmada = confirmada || v == 2;
            cuentaConfirmadas[size_t(c)] += v == 2;
            cuentaSubidas[size_t(c)] += v == 1;
        }
        it->setForeground(2, confirmada ? kVerde : kMarron);
        filas << it;
    }
    auto *totales = new FilaGrilla();
    totales->setSizeHint(2, QSize(0, altoFila));
    totales->setText(0, QStringLiteral("nombre1"));
    totales->setText(2, QStringLiteral("Confirmados/Trabajados"));
    for (int c = 0; c < 12; ++c)
        totales->setText(3 + c, QString::number(cuentaConfirmadas[size_t(c)]) + QLatin1Char('/')
                                    + QString::number(cuentaSubidas[size_t(c)]));
    filas << totales;
    ListView2->addTopLevelItems(filas);
    if (columnaOrden_ >= 0)
        ListView2->sortItems(columnaOrden_, orden_);

    trabajadas.removeIf([&](const QString &c) { return enConfirmadas.contains(c); });
    List1->addItems(confirmadas);
    List2->addItems(trabajadas);
    Frame2->setTitle(QStringLiteral("Confirmadas (") + QString::number(List1->count()) + QLatin1Char(')'));
    Frame3->setTitle(QStringLiteral("Trabajadas (") + QString::number(List2->count()) + QLatin1Char(')'));

    DisponeGrilla(altoFila);
    Frame4->show();
    ListView2->show();
    ListView2->update();
    ProgressBar1->hide();
    construyendo_ = false;
}

int Form14::AltoFilaConIcono()
{
    // The grid keeps one height for all rows, taken from its first row; a row
    // with an icon can stand taller than a text row, and sorting changes which
    // row is first. Every row gets the height the style gives a row with an icon.
    auto *muestra = new QTreeWidgetItem();
    muestra->setText(2, QStringLiteral("Confirmados/Trabajados"));
    muestra->setText(3, QStringLiteral("0/0"));
    muestra->setIcon(4, ImageList1[3]);
    ListView2->addTopLevelItem(muestra);
    const int alto = ListView2->sizeHintForRow(ListView2->indexOfTopLevelItem(muestra));
    delete muestra;
    return qMax(alto, ListView2->iconSize().height() + 1);
}

void Form14::DisponeGrilla(int altoFila)
{
    // The legend stands above the grid's header, not over it.
    const int altoLeyenda = std::max({Label1->sizeHint().height(), Label2->sizeHint().height(), 16});
    int arribaGrilla = Tw(360);
    int arribaLeyenda = arribaGrilla - 2 - altoLeyenda;
    if (arribaLeyenda < 2) {
        arribaLeyenda = 2;
        arribaGrilla = arribaLeyenda + altoLeyenda + 2;
    }
    for (Etiqueta *w : {Label1, Label2, Label3})
        w->setGeometry(w->x(), arribaLeyenda, w->width(), altoLeyenda);
    for (QLabel *i : {Image1, Image2, Image3})
        i->setGeometry(i->x(), arribaLeyenda + (altoLeyenda - 16) / 2, i->width(), 16);
    // The 25 provinces and the totals, as drawn, without a scroll bar.
    const int marco = ListView2->frameWidth();
    const int alto = ListView2->header()->sizeHint().height() + 26 * altoFila + 2 * marco;
    int ancho = 2 * marco;
    for (int c = 0; c < ListView2->columnCount(); ++c)
        ancho += ListView2->header()->sectionSize(c);
    ListView2->setGeometry(ListView2->x(), arribaGrilla, qMax(Tw(9975), ancho), alto);
    const int abajo = qMax(ListView2->geometry().bottom(), Frame4->geometry().bottom()) + Tw(120);
    if (abajo > height())
        setFixedHeight(abajo);
}

void Form14::ListView2_ColumnClick(int columna)
{
    columnaOrden_ = columna == 1 ? 3 : columna;
    orden_ = orden_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ListView2->header()->setSortIndicatorShown(true);
    ListView2->sortItems(columnaOrden_, orden_);
}

void Form14::Image4_DblClick() { AbreConProgramaPredeterminado(BaseServicio(HostRnT(), QStringLiteral("http"))); }

void Form14::Command2_Click()
{
    Command1->setEnabled(true);
    Frame5->hide();
}

bool Form14::eventFilter(QObject *o, QEvent *e)
{
    if (o == Image4 && e->type() == QEvent::MouseButtonDblClick) {
        Image4_DblClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Form14::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Shown modal, the window's own event loop does not run yet: a close
    // handled now would leave exec() waiting on a hidden window. The build is
    // one pass over the list, so it needs no pauses here.
    Construye(false);
}

void Form14::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    desactivada_ = true;
}

void Form14::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow())
        desactivada_ = true;
    else if (desactivada_)
        Form_Activate();
}
