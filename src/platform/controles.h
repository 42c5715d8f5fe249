#pragma once
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

// Window geometry is kept in twips, as the windows were designed: 15 twips a pixel.
constexpr int kTwipsPorPixel = 15;
inline int Tw(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPorPixel; }
// A colour given as the 32-bit value with red in the lowest byte.
inline QColor ColorVB(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }
// Places a control in twips within its parent.
void Ubica(QWidget *w, int izq, int arriba, int ancho, int alto);
// Creates a child control with its objectName set to the given name.
// What every control gets at its creation: a list's rows sized for accents
// on capitals (FilasParaAcentos).
void PreparaControl(QWidget *w);
template <class T, class... A> T *Crea(QWidget *padre, const char *nombre, A &&...args)
{
    T *w = new T(std::forward<A>(args)..., padre);
    w->setObjectName(QString::fromLatin1(nombre));
    PreparaControl(w);
    return w;
}
// The height a list's row needs to show `fuente` whole: the text is drawn
// centred in its row and cut at its edges, and some fonts (Tahoma among
// them) put the accent of a capital ("ÁÉÍÓÚÑ") above their ascent, so a row
// of the font's height shows "AÑO" as "ANO". Measured on the glyphs themselves.
int AltoFilaLista(const QFont &fuente);
class QAbstractItemView;
// The rows of a list (a tree, a list box) never lower than AltoFilaLista of
// the font they are drawn with, whatever font the list takes later.
void FilasParaAcentos(QAbstractItemView *lista);
class Etiqueta;
// A text box placed in twips; `largoMax` above 0 limits what it holds.
QLineEdit *CreaCaja(QWidget *padre, const char *nombre, int izq, int arriba, int ancho, int alto, int largoMax = 0);
// A caption label placed in twips.
Etiqueta *CreaRotulo(QWidget *padre, const QString &texto, int izq, int arriba, int ancho, int alto);
void PintaFondo(QWidget *w, const QColor &fondo);
void PintaTexto(QWidget *w, const QColor &texto);
QColor ColorFondo(const QWidget *w);
QColor ColorTexto(const QWidget *w);

// A label that reports clicks and presses.
class Etiqueta : public QLabel {
    Q_OBJECT
public:
    explicit Etiqueta(const QString &texto, QWidget *padre = nullptr) : QLabel(texto, padre) {}
    explicit Etiqueta(QWidget *padre = nullptr) : QLabel(padre) {}
signals:
    void clicked();
    void presionada();
    void soltada();
protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// A drop-down list whose text is always one of its entries. Adding the first
// entry does not select it, and emptying it does not report a selection.
class ListaDesplegable : public QComboBox {
    Q_OBJECT
public:
    explicit ListaDesplegable(QWidget *padre = nullptr);
    void agrega(const QString &texto);
    void vacia();
    // Selects the entry with exactly this text; false (nothing changes) when there is none.
    bool selecciona(const QString &texto);
    QString texto() const { return currentIndex() < 0 ? QString() : currentText(); }
    // The typing goes on in `caja` once the list has been used: a character
    // typed while the closed list holds the focus is typed there instead of
    // searching the list. Closing the drop-down moves no focus by itself:
    // Esc leaves it on the list, a click on another control of the window
    // gives that control the focus (a box the caret where it was clicked),
    // and only a pick runs the list's handler, which may move it.
    void tecleoHacia(QWidget *caja);
    void showPopup() override;
signals:
    // The selection changed to an existing entry (by the operator or by code).
    void seleccionCambiada();
protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
private:
    // The entry that typed characters name, from the entry `actual`: the one
    // equal to all typed within the keyboard interval, else the next one that
    // begins with it as Qt searches; -1 when none.
    int entradaTecleada(const QString &tecla, int actual);
    // A press the open drop-down got outside itself; true when handled here.
    bool clicAfuera(const QMouseEvent *e);
    // The list's window active again, once the drop-down has closed.
    void devuelveActivacion();
    QPointer<QWidget> tecleo_;
    QPointer<QWidget> desplegable_;
    QString buscado_;
    QElapsedTimer tecleadoHace_;
};

// A filled rectangle (shape control).
class Forma : public QFrame {
public:
    explicit Forma(QWidget *padre = nullptr);
};

#include <functional>
class QKeyEvent;

// A box's key filter: gets each typed character (Backspace as 8, Enter as 13),
// pasted text character by character as if typed, and returns it, another character to type in its place, or a null QChar to
// drop it. Keys that type nothing (arrows, Delete) are not filtered. Text is
// filtered by whole characters: one outside the basic plane (an emoji) is
// shown to the filter as U+FFFD and typed whole only when the filter gives
// that back unchanged.
using FiltroCaracter = std::function<QChar(QChar)>;
void InstalaFiltroTeclas(QLineEdit *caja, FiltroCaracter f);
// A filtered box that holds one word (a call): a paste puts in its first word
// only (up to the first blank, tab or line break), leaving out the format
// characters a web page or a chat hides in text (zero-width spaces and
// joiners, the soft hyphen, direction marks), and refuses, saying so, one
// that holds a character the filter drops, or that leaves in the box a text
// `puedeSer` refuses (the word of a spot line "DX de ..."). `que` names what
// the box holds in those messages ("una señal distintiva"). After
// InstalaFiltroTeclas.
void PegaUnaPalabra(QLineEdit *caja, const QString &que, std::function<bool(const QString &)> puedeSer);
// Key preview: the window sees every key before its focused control. The
// handler returns true to swallow the key.
void InstalaVistaPreviaTeclas(QWidget *ventana, std::function<bool(QKeyEvent *)> manejador);
// The program's own windows (those named "Form" and a number) get no default
// button: Qt makes the first button of a dialog an automatic default, so Enter
// in any box would click it. Installed once on the application; Qt's standard
// dialogs (message and input boxes, file dialogs) keep their own defaults, and
// a button a window makes its default itself stays one.
// Enter on a focused button of these windows presses it, as Space does.
void SinBotonesPorDefecto();
// Every box of the program keeps whole characters: a character outside the
// basic plane (an emoji) that its length limit would cut in two is refused
// whole, whether typed, pasted, composed or set by code. Installed once on the
// application; a box with a validator of its own keeps it, asked once the
// halves are gone.
void CaracteresEnteros();
// Runs `f` when the widget gets (true) or loses (false) the focus.
void AlCambiarFoco(QWidget *w, std::function<void(bool)> f);
// For a window's destructor, while the window is still whole: takes the
// focus from its boxes without running their AlCambiarFoco handlers. Those
// handlers are the window's own; left to the boxes' destruction they would
// run on a window already gone (and could even show a message).
void SueltaFocoSinAvisar(QWidget *ventana);
// A box that keeps only what `problema` finds nothing wrong with: a change it
// names (typed, pasted or composed) is undone, the caret goes back to where
// the refused text began, and the operator is told why in its words.
void CuidaTexto(QLineEdit *caja, std::function<QString(const QString &)> problema);
