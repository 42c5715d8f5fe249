/*
 * Records a window's design layout, rescales the window to the screen and to later window sizes,
 * and sizes list columns so their contents fit. LeeUbicaciones walks the window once, depth first,
 * into an Ubicaciones whose element 0 is the window's own size in twips. RedimensionaControles
 * later divides the window's current size by that element, places every recorded control again and
 * leaves the ratios in RazonAlto and RazonAncho. AjustaFormAPantalla scales a window size designed
 * for a 1366 by 768 screen to the real screen, which TamanoPantalla reads unless
 * FijaTamanoPantalla has set one. A column's width is the largest of its scaled design width, its
 * heading and the sample values kept for that heading.
 */
#include "store/escalado.h"

#include "platform/controles.h"

#include <QAction>
#include <algorithm>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <QHash>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QStyle>
#include <QWidget>
#include <cmath>
#include <limits>

double RazonAlto = 1.0;
double RazonAncho = 1.0;

namespace {
// The size FijaTamanoPantalla sets. While it is invalid or empty, TamanoPantalla asks the real
// screen instead.
QSize pantallaFija;

// The screen size that designed window geometry refers to. It is also the answer when no screen
// can be found at all.
constexpr double kPantallaAncho = 1366.0;
constexpr double kPantallaAlto = 768.0;

// Stored as whole numbers, halves to the even neighbour; a value beyond the
// 16-bit range cannot be recorded and stays 0.
int redondeo16(double v)
{
    const double r = std::nearbyint(v);
    // A NaN or infinite input also gives 0, as do 32768 and -32769.
    if (!std::isfinite(r) || r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return 0;
    return int(r);
}

// Converts twips back to pixels. lround rounds halves away from zero, unlike redondeo16.
int pixeles(double twips) { return int(std::lround(twips / kTwipsPorPixel)); }

QWidget *centralDe(QWidget *ventana)
{
    // Only a QMainWindow has a central widget. Any other window gives null, which no child widget
    // pointer equals.
    auto *mw = qobject_cast<QMainWindow *>(ventana);
    return mw ? mw->centralWidget() : nullptr;
}

// Containers whose children are controls of the window; the parts that make up
// a list, a combo box or a text box are not.
bool esContenedor(const QWidget *w)
{
    // The class must match exactly. QLabel and the scroll areas behind lists derive from QFrame
    // but are not QFrame itself, so their insides are not walked.
    const QMetaObject *m = w->metaObject();
    return qobject_cast<const QGroupBox *>(w) || m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject;
}

int indiceDe(const QObject *o)
{
    // A control's place within a group of same-named controls, read from a dynamic property. -1
    // means it belongs to no group, and when matching by name -1 accepts any index.
    const QVariant v = o->property("indice");
    return v.isValid() ? v.toInt() : -1;
}

// Walks depth first, so each container is recorded before its children. Top-level windows
// (dialogs, popup menus), Qt's own "qt_" helpers and the menu bar are left out. The central widget
// is entered but not recorded, so its children count as direct controls of the window.
void recorre(QWidget *contenedor, QWidget *central, std::vector<QWidget *> &controles)
{
    for (QObject *o : contenedor->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (w == central) {
            recorre(w, central, controles);
            continue;
        }
        if (qobject_cast<QMenuBar *>(w))
            continue;
        controles.push_back(w);
        if (esContenedor(w))
            recorre(w, central, controles);
    }
}
} // namespace

void FijaTamanoPantalla(const QSize &pixeles) { pantallaFija = pixeles; }

QSize TamanoPantalla(const QWidget *ventana)
{
    if (pantallaFija.isValid() && !pantallaFija.isEmpty())
        return pantallaFija;
    QScreen *s = ventana ? ventana->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    // With a null window, no screen of its own and no primary screen, this gives the design size,
    // which makes the fit ratio 1.
    return s ? s->size() : QSize(int(kPantallaAncho), int(kPantallaAlto));
}

Ubicaciones LeeUbicaciones(QWidget *ventana)
{
    Ubicaciones u;
    PosicionControl forma;
    forma.Name = QStringLiteral("TheForm");
    forma.Index = 0;
    // RedimensionaControles and RazonDeEscala refuse to scale when either side of element 0 is 0.
    // That includes a size that overflowed redondeo16.
    forma.Height = redondeo16(double(ventana->height()) * kTwipsPorPixel);
    forma.Width = redondeo16(double(ventana->width()) * kTwipsPorPixel);
    u.push_back(forma);

    std::vector<QWidget *> controles;
    recorre(ventana, centralDe(ventana), controles);
    for (QWidget *w : controles) {
        PosicionControl p;
        p.Name = w->objectName();
        p.Index = indiceDe(w);
        p.Control = w;
        const double puntos = w->font().pointSizeF();
        // A font sized in pixels reports -1 points and is stored as 0. A rescale leaves such a
        // font alone.
        p.FontSize = puntos > 0 ? redondeo16(puntos) : 0;
        // Positions are relative to the parent widget, as Qt geometry is, so a child of a group
        // box scales within that box.
        p.Left = redondeo16(double(w->x()) * kTwipsPorPixel);
        p.Top = redondeo16(double(w->y()) * kTwipsPorPixel);
        p.Width = redondeo16(double(w->width()) * kTwipsPorPixel);
        p.Height = redondeo16(double(w->height()) * kTwipsPorPixel);
        u.push_back(p);
    }
    // Timers and menu items have neither place nor type: recorded by name only.
    for (QObject *o : ventana->findChildren<QObject *>()) {
        // findChildren searches all descendants, so nested menus and actions are found too.
        // Unnamed ones are skipped because they could not be matched by name.
        if (o->objectName().isEmpty() || !(qobject_cast<QTimer *>(o) || qobject_cast<QAction *>(o) || qobject_cast<QMenu *>(o)))
            continue;
        PosicionControl p;
        p.Name = o->objectName();
        p.Index = indiceDe(o);
        p.Control = o;
        u.push_back(p);
    }
    return u;
}

void AjustaFormAPantalla(QWidget *ventana, int alto, int ancho, int izq, int arriba, bool mantieneProporcion)
{
    const QSize pantalla = TamanoPantalla(ventana);
    // These are the ratios of the real screen to the 1366 by 768 design. On a 1920 by 1080 screen
    // they are 1.40556 across and 1.40625 down. When proportions are kept, both become 1.40556, so
    // the window is not stretched.
    float vertical = float(pantalla.height() / kPantallaAlto);
    double horizontal = pantalla.width() / kPantallaAncho;
    if (mantieneProporcion) {
        const double menor = std::min(double(vertical), horizontal);
        vertical = float(menor);
        horizontal = menor;
    }
    // The arguments are twips on the design screen. They are scaled first and then turned into
    // pixels.
    ventana->resize(pixeles(float(ancho * horizontal)), pixeles(float(alto * vertical)));
    ventana->move(pixeles(float(izq * horizontal)), pixeles(float(arriba * vertical)));
}

void RedimensionaControles(QWidget *ventana, const Ubicaciones &ubicaciones, bool mantieneProporcion)
{
    // Without a usable element 0 nothing is scaled, and RazonAlto and RazonAncho keep their
    // previous values.
    if (ubicaciones.empty() || ubicaciones[0].Height <= 0 || ubicaciones[0].Width <= 0)
        return;
    const double altoActual = double(ventana->height()) * kTwipsPorPixel;
    const double anchoActual = double(ventana->width()) * kTwipsPorPixel;
    const PosicionControl &forma = ubicaciones[0];
    // These stay in the globals for other code to read. When proportions are kept, positions and
    // fonts use r, the smaller of the two.
    RazonAlto = altoActual / forma.Height;
    RazonAncho = anchoActual / forma.Width;
    const double r = RazonAncho < RazonAlto ? RazonAncho : RazonAlto;
    QWidget *central = centralDe(ventana);

    for (size_t i = 1; i < ubicaciones.size(); ++i) {
        const PosicionControl &e = ubicaciones[i];
        QList<QWidget *> destinos;
        // The recorded pointer wins. Only when it is null (never set, or the control was
        // destroyed) is the name looked up, and that can reach several same-named controls. Timers
        // and actions fail the widget cast, and menus are windows, so those entries move nothing.
        if (e.Control) {
            if (auto *w = qobject_cast<QWidget *>(e.Control.data()); w && !w->isWindow())
                destinos << w;
        } else if (!e.Name.isEmpty()) {
            for (QWidget *w : ventana->findChildren<QWidget *>(e.Name))
                if (!w->isWindow() && (e.Index == -1 || indiceDe(w) == e.Index))
                    destinos << w;
        }
        for (QWidget *w : destinos) {
            double izq, arriba, ancho, alto, puntos;
            if (!mantieneProporcion) {
                // When stretching, horizontal measures follow the width ratio, while vertical
                // measures and the font follow the height ratio.
                puntos = e.FontSize * RazonAlto;
                izq = e.Left * RazonAncho;
                ancho = e.Width * RazonAncho;
                alto = e.Height * RazonAlto;
                arriba = e.Top * RazonAlto;
            } else {
                puntos = e.FontSize * r;
                QWidget *padre = w->parentWidget();
                if (padre == ventana || (central && padre == central)) {
                    // Controls placed directly on the window shift along the axis with spare room
                    // by (current - recorded)/2 × (ratio - r)/ratio. Recorded 1000 twips wide, now
                    // 2000 wide with r = 1, gives 500 × 1/2 = 250. Along the axis whose ratio is r
                    // the shift is 0. Nested controls move only with their container.
                    izq = e.Left * r + ((anchoActual - forma.Width) / 2) * (RazonAncho - r) / RazonAncho;
                    arriba = e.Top * r + ((altoActual - forma.Height) / 2) * (RazonAlto - r) / RazonAlto;
                } else {
                    izq = e.Left * r;
                    arriba = e.Top * r;
                }
                ancho = e.Width * r;
                alto = e.Height * r;
            }
            // A FontSize of 0 (unknown or pixel-sized) keeps the current font.
            if (puntos > 0) {
                QFont f = w->font();
                f.setPointSizeF(puntos);
                w->setFont(f);
            }
            w->setGeometry(pixeles(izq), pixeles(arriba), pixeles(ancho), pixeles(alto));
        }
    }
}

double RazonDeEscala(const QWidget *ventana, const Ubicaciones &ubicaciones)
{
    if (ubicaciones.empty() || ubicaciones[0].Height <= 0 || ubicaciones[0].Width <= 0)
        return 1.0;
    // This is the same smaller ratio RedimensionaControles uses as r, computed without touching
    // the globals.
    return std::min(double(ventana->height()) * kTwipsPorPixel / ubicaciones[0].Height,
                    double(ventana->width()) * kTwipsPorPixel / ubicaciones[0].Width);
}

QStringList MuestrasDeIndicativo(int largoMax)
{
    // Wide letters (W, M, Q) in a prefix, a call and a suffix, at each length a
    // call box can end on; digits and "/" are narrower, so a shorter call of
    // wide letters may outgrow a longer one.
    static const QStringList todas = {QStringLiteral("LU9WWW/MM"),   QStringLiteral("XE1/WW1WWW"),
                                      QStringLiteral("CE0Y/LU1ZZZ"), QStringLiteral("XE1/WW1WWW/M"),
                                      QStringLiteral("VP8/LU1ZZZ/MM"), QStringLiteral("VP2M/WW1WWW/M"),
                                      QStringLiteral("VP2M/WW1WWW/MM"), QStringLiteral("VP2M/WW1WWW/QRP")};
    QStringList r;
    // For example, largoMax 12 keeps the first four samples (9 to 12 characters), and the default
    // 15 keeps all eight.
    for (const QString &s : todas)
        if (s.size() <= largoMax)
            r << s;
    return r;
}

namespace {
// The headings of the columns that show calls.
const QString kColumnasDeIndicativo[] = {QStringLiteral("Estación"), QStringLiteral("Corresponsal"),
                                         QStringLiteral("MiCall"), QStringLiteral("Operador")};

// The widest values a column of each heading shows, in any of the lists.
// Free text (remarks, log names) keeps its designed room.
const QStringList &MuestrasDeColumna(const QString &titulo)
{
    // Built on first use. An unknown heading gets the empty list, so only its designed width and
    // its heading count.
    static const QStringList indicativo = MuestrasDeIndicativo();
    static const QStringList serie = {QStringLiteral("9999999")};
    static const QHash<QString, QStringList> muestras = {
        {kColumnasDeIndicativo[0], indicativo},
        {kColumnasDeIndicativo[1], indicativo},
        {kColumnasDeIndicativo[2], indicativo},
        {kColumnasDeIndicativo[3], indicativo},
        {QStringLiteral("Banda"), {QStringLiteral("1.25m"), QStringLiteral("160m"), QStringLiteral("70cm")}},
        {QStringLiteral("Frec"), {QStringLiteral("1296.000"), QStringLiteral("1.25m"), QStringLiteral("160m")}},
        {QStringLiteral("Modo"), {QStringLiteral("DVoice"), QStringLiteral("Echo IP"), QStringLiteral("DV IP")}},
        {QStringLiteral("RSe"), {QStringLiteral("599"), QStringLiteral("59+")}},
        {QStringLiteral("RSr"), {QStringLiteral("599"), QStringLiteral("59+")}},
        {QStringLiteral("SerieE"), serie},
        {QStringLiteral("SerieR"), serie},
        {QStringLiteral("QSOs"), serie},
        {QStringLiteral("Fecha"), {QStringLiteral("28/02/2024"), QStringLiteral("20240228")}},
        {QStringLiteral("Hora"), {QStringLiteral("23:58"), QStringLiteral("2358")}},
        {QStringLiteral("Hora UTC"), {QStringLiteral("23:58")}},
        {QStringLiteral("Mi Grilla"), {QStringLiteral("MM88WW")}},
        {QStringLiteral("Su Grilla"), {QStringLiteral("MM88WW")}},
        {QStringLiteral("RnT"), {QStringLiteral("2")}},
        {QStringLiteral("Satélite"), {QStringLiteral("AO-91"), QStringLiteral("MO-122")}},
        {QStringLiteral("Argentina"), {QStringLiteral("Santiago del Estero"), QStringLiteral("Tierra del Fuego")}},
        {QStringLiteral("Provincia"), {QStringLiteral("Santiago del Estero"), QStringLiteral("Tierra del Fuego")}},
        {QStringLiteral("SOTA"), {QStringLiteral("LU/BA-001"), QStringLiteral("W4G/NG-001")}},
        {QStringLiteral("MYSOTA"), {QStringLiteral("LU/BA-001"), QStringLiteral("W4G/NG-001")}},
        {QStringLiteral("IOTA"), {QStringLiteral("SA-022")}},
        {QStringLiteral("POTA"), {QStringLiteral("AR-0001"), QStringLiteral("US-10000")}},
    };
    static const QStringList ninguna;
    const auto i = muestras.constFind(titulo);
    return i == muestras.constEnd() ? ninguna : i.value();
}
} // namespace

int AnchoCeldaLista(const QAbstractItemView *lista, const QString &texto)
{
    // The item delegate leaves the focus frame's margin and a pixel on each side.
    const int margen = 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1) + 4;
    return QFontMetrics(lista->font()).horizontalAdvance(texto) + margen;
}

QHeaderView *CabeceraDeLista(const QAbstractItemView *lista)
{
    if (const auto *t = qobject_cast<const QTableView *>(lista))
        return t->horizontalHeader();
    // Anything that is not a table view is cast as a tree view, so only those two kinds may be
    // passed.
    return static_cast<const QTreeView *>(lista)->header();
}

int AnchoTituloLista(const QAbstractItemView *lista, const QString &titulo)
{
    const QHeaderView *h = CabeceraDeLista(lista);
    // The heading margin on both sides, plus a fixed 6 pixels.
    int margen = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 6;
    // A sorted column draws its arrow beside the heading.
    if (h->isSortIndicatorShown())
        margen += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + 4;
    return QFontMetrics(h->font()).horizontalAdvance(titulo) + margen;
}

QString IndicativoMasAncho(const QFont &fuente, int largo)
{
    const QFontMetrics fm(fuente);
    // Starts from W and switches only to a strictly wider character. In a tie, W or the earlier
    // character in the list stays.
    QChar ancha = QLatin1Char('W');
    for (QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/"))
        if (fm.horizontalAdvance(c) > fm.horizontalAdvance(ancha))
            ancha = c;
    // For example, largo 15 with W widest gives fifteen W's.
    return QString(largo, ancha);
}

int AnchoColumnaLista(const QAbstractItemView *lista, const QString &titulo, int twips, double razon,
                      const QHash<QString, QStringList> *propias)
{
    // The design width is scaled by razon and turned into pixels, rounding half up for positive
    // values. It is only a floor, which the heading and each sample below may widen.
    int ancho = int(twips * razon / kTwipsPorPixel + 0.5);
    ancho = std::max(ancho, AnchoTituloLista(lista, titulo));
    // A heading listed in propias replaces the shared samples and also drops the widest-call text
    // added below.
    const bool suyas = propias && propias->contains(titulo);
    QStringList muestras = suyas ? propias->value(titulo) : MuestrasDeColumna(titulo);
    // Real calls hold several wide letters in a row (MW0WWW/WW1WWW/M), and
    // which letter is widest depends on the type: a call column takes as many
    // of the widest as a call box does.
    if (!suyas && std::find(std::begin(kColumnasDeIndicativo), std::end(kColumnasDeIndicativo), titulo)
                      != std::end(kColumnasDeIndicativo))
        muestras << IndicativoMasAncho(lista->font());
    for (const QString &m : std::as_const(muestras))
        ancho = std::max(ancho, AnchoCeldaLista(lista, m));
    return ancho;
}

void EscalaColumnasLista(QTreeView *lista, const QList<int> &twips, double razon)
{
    const QAbstractItemModel *m = lista->model();
    if (!m)
        return;
    // Columns beyond the shorter of the twips list and the model's column count are left as they
    // are.
    for (int c = 0; c < twips.size() && c < m->columnCount(); ++c) {
        // A nonzero width also shows again a column that an earlier call hid.
        lista->setColumnHidden(c, twips.at(c) == 0);
        if (twips.at(c) == 0)
            continue;
        // This is the heading the model gives for the display role. It picks the samples, so a
        // renamed heading loses them.
        const QString titulo = m->headerData(c, Qt::Horizontal).toString();
        lista->header()->resizeSection(c, AnchoColumnaLista(lista, titulo, twips.at(c), razon));
    }
}
