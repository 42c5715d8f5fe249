#pragma once
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <vector>

class QAbstractItemView;
class QFont;
class QHeaderView;
class QTreeView;
class QWidget;

// The design geometry of one control, in twips (font size in whole points).
// Element 0 of a layout is the window itself ("TheForm").
struct PosicionControl {
    QString Name;
    int Index = -1;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int FontSize = 0;
    // The control itself: controls without a name of their own are matched by it.
    QPointer<QObject> Control;
};
using Ubicaciones = std::vector<PosicionControl>;

// Ratios of the window's size to its recorded size at the last rescale (either window).
extern double RazonAlto;
extern double RazonAncho;

Ubicaciones LeeUbicaciones(QWidget *ventana);
void AjustaFormAPantalla(QWidget *ventana, int alto, int ancho, int izq, int arriba, bool mantieneProporcion);
void RedimensionaControles(QWidget *ventana, const Ubicaciones &ubicaciones, bool mantieneProporcion);

// The screen size in pixels that window fitting uses; an empty size (the
// default) asks the window's screen. Tests give their own.
void FijaTamanoPantalla(const QSize &pixeles);
QSize TamanoPantalla(const QWidget *ventana);

// The ratio a window's fonts were scaled by at its last rescale
// (RedimensionaControles keeping proportions): 1 at the recorded size.
double RazonDeEscala(const QWidget *ventana, const Ubicaciones &ubicaciones);

// List columns follow the fonts: a column's designed width (twips) scaled by
// `razon`, never narrower than its heading or than the widest value a column
// of that heading holds in the program's lists (a call, a province, a
// frequency, a seven-digit serial), measured in the list's own font.
// `propias` gives a list's own widest values for some headings, in place of the shared ones.
int AnchoColumnaLista(const QAbstractItemView *lista, const QString &titulo, int twips, double razon,
                      const QHash<QString, QStringList> *propias = nullptr);
// The widest calls of at most `largoMax` characters (the call boxes take 15),
// for sizing a column that shows calls.
QStringList MuestrasDeIndicativo(int largoMax = 15);
// `largo` times the character calls use (A-Z, 0-9, "/") that is widest in
// `fuente`: room for any call of that length.
QString IndicativoMasAncho(const QFont &fuente, int largo = 15);
// What a cell or a heading needs to show a text whole, margins included.
int AnchoCeldaLista(const QAbstractItemView *lista, const QString &texto);
// The column headings of a tree or table view.
QHeaderView *CabeceraDeLista(const QAbstractItemView *lista);
int AnchoTituloLista(const QAbstractItemView *lista, const QString &titulo);
// Every column of `lista` by its heading: the designed widths in twips (0
// hides the column), scaled by `razon`.
void EscalaColumnasLista(QTreeView *lista, const QList<int> &twips, double razon);
