#include "platform/controles.h"

#include <QCheckBox>
#include <QRadioButton>

#include <QPalette>

void Ubica(QWidget *w, int izq, int arriba, int ancho, int alto)
{
    w->setGeometry(Tw(izq), Tw(arriba), Tw(ancho), Tw(alto));
}

QLineEdit *CreaCaja(QWidget *padre, const char *nombre, int izq, int arriba, int ancho, int alto, int largoMax)
{
    auto *t = Crea<QLineEdit>(padre, nombre);
    Ubica(t, izq, arriba, ancho, alto);
    if (largoMax > 0)
        t->setMaxLength(largoMax);
    return t;
}

Etiqueta *CreaRotulo(QWidget *padre, const QString &texto, int izq, int arriba, int ancho, int alto)
{
    auto *l = new Etiqueta(texto, padre);
    Ubica(l, izq, arriba, ancho, alto);
    return l;
}

namespace {
// A check box or option button keeps its white box and dark mark whatever the
// colours around it: on a dark panel a box painted like the panel vanishes.
bool TieneCasilla(const QWidget *w) { return qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w); }
}

void PintaFondo(QWidget *w, const QColor &fondo)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fondo);
    if (TieneCasilla(w)) {
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
    } else {
        p.setColor(QPalette::Base, fondo);
    }
    p.setColor(QPalette::Button, fondo);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void PintaTexto(QWidget *w, const QColor &texto)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, texto);
    if (!TieneCasilla(w))
        p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::ButtonText, texto);
    w->setPalette(p);
}

QColor ColorFondo(const QWidget *w) { return w->palette().color(QPalette::Window); }
QColor ColorTexto(const QWidget *w) { return w->palette().color(QPalette::WindowText); }

void Etiqueta::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit presionada();
    QLabel::mousePressEvent(e);
}

void Etiqueta::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        emit soltada();
        if (rect().contains(e->position().toPoint()))
            emit clicked();
    }
    QLabel::mouseReleaseEvent(e);
}

ListaDesplegable::ListaDesplegable(QWidget *padre) : QComboBox(padre)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            emit seleccionCambiada();
    });
}

void ListaDesplegable::agrega(const QString &texto)
{
    const int antes = currentIndex();
    const bool b = blockSignals(true);
    addItem(texto);
    if (antes < 0)
        setCurrentIndex(-1);
    blockSignals(b);
}

void ListaDesplegable::vacia()
{
    const bool b = blockSignals(true);
    clear();
    blockSignals(b);
}

bool ListaDesplegable::selecciona(const QString &texto)
{
    const int i = findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

Forma::Forma(QWidget *padre) : QFrame(padre)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
}

#include <QAbstractItemView>
#include <QHash>
#include <QStyledItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <memory>

#include "platform/mensajes.h"
#include "platform/textos.h"

namespace {

// A key a list hands on to its box: the window's key preview saw it already.
const QEvent *teclaReenviada = nullptr;

// The whole characters of a text: a character outside the basic plane (most
// emoji) is two UTF-16 units and one character.
QList<QStringView> Caracteres(const QString &texto)
{
    QList<QStringView> r;
    for (qsizetype i = 0; i < texto.size();) {
        const qsizetype n =
            (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ? 2 : 1;
        r << QStringView(texto).mid(i, n);
        i += n;
    }
    return r;
}

// Whether text put in at the caret (over the selection) fits the box whole.
bool CabeEnCaja(const QLineEdit *caja, const QString &texto)
{
    return caja->text().size() - caja->selectedText().size() + texto.size() <= caja->maxLength();
}

// What the last refusal at a box's limit left out, from the start of a whole
// character: the rest of that character may still come as keys of its own
// (a family emoji typed one member per key, a joiner, an accent).
struct Rechazo {
    QPointer<QLineEdit> caja;
    QString texto;   // the box's text right after the refusal
    int cursor = -1;
    QString fuera;
};
Rechazo &UltimoRechazo()
{
    static Rechazo r;
    return r;
}

// How many units at the start of `texto`, typed next, would still belong to
// the character the box refused last: they are refused with it, or the box
// would keep a loose joiner or the last member of a family.
qsizetype ContinuaLoRechazado(const QLineEdit *caja, const QString &texto)
{
    Rechazo &r = UltimoRechazo();
    if (r.caja != caja || caja->text() != r.texto || caja->cursorPosition() != r.cursor || caja->hasSelectedText()
        || texto.isEmpty())
        return 0;
    const QString junto = r.fuera + texto;
    QTextBoundaryFinder grafemas(QTextBoundaryFinder::Grapheme, junto);
    grafemas.setPosition(r.fuera.size());
    if (grafemas.isAtBoundary())
        return 0;
    const qsizetype fin = grafemas.toNextBoundary();
    const qsizetype n = (fin < 0 ? junto.size() : fin) - r.fuera.size();
    r.fuera += texto.left(n);
    return n;
}

// Puts `texto` in at the caret, over the selection, as the box would, but cut
// at a whole character of what the box then holds, not at the unit its length
// limit falls on: a flag, a family, a letter with its accent that does not fit
// whole is refused whole, together with its part already before the caret (a
// flag's first half typed as a key of its own, a letter whose accent comes next).
void InsertaEnteros(QLineEdit *caja, const QString &texto)
{
    if (CabeEnCaja(caja, texto)) {
        caja->insert(texto);
        return;
    }
    const QString actual = caja->text();
    const qsizetype desde = caja->hasSelectedText() ? caja->selectionStart() : caja->cursorPosition();
    const qsizetype hasta = desde + caja->selectedText().size();
    const qsizetype lugar = std::max<qsizetype>(0, caja->maxLength() - (actual.size() - (hasta - desde)));
    const QString hastaElFin = actual.left(desde) + texto;
    const qsizetype corte = FinDeCaracterEntero(hastaElFin, desde + lugar);
    if (corte >= desde) {
        caja->insert(texto.left(corte - desde));
    } else {
        caja->setSelection(int(corte), int(hasta - corte));
        caja->insert(QString());
    }
    UltimoRechazo() = Rechazo{caja, caja->text(), caja->cursorPosition(), hastaElFin.mid(corte)};
}

class FiltroTeclasCaja : public QObject {
public:
    FiltroTeclasCaja(QLineEdit *caja, FiltroCaracter f) : QObject(caja), caja_(caja), f_(std::move(f)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Pasted text goes through the filter as if typed, so that a paste
        // cannot put into the box what the keyboard could not.
        if (e->type() == QEvent::ContextMenu) {
            QMenu *menu = caja_->createStandardContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            for (QAction *pegar : menu->actions()) {
                // Named in newer Qt versions; by its (translated) text in older ones.
                if (pegar->objectName() != QLatin1String("edit-paste")
                    && pegar->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste"))
                    continue;
                QObject::disconnect(pegar, &QAction::triggered, caja_, nullptr);
                QObject::connect(pegar, &QAction::triggered, this, [this] { pega(QClipboard::Clipboard); });
            }
            menu->popup(static_cast<QContextMenuEvent *>(e)->globalPos());
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection()) {
            pega(QClipboard::Selection);
            return true;
        }
        if (e->type() == QEvent::InputMethod)
            return metodoDeEntrada(static_cast<QInputMethodEvent *>(e));
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->matches(QKeySequence::Paste)) {
            pega(QClipboard::Clipboard);
            return true;
        }
        const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (mods == Qt::ControlModifier)
            return false;
        const QString texto = k->text();
        const bool imprimible = !texto.isEmpty() && texto.at(0).unicode() >= 32 && texto.at(0).unicode() != 127;
        // Alt with a key is a command (a menu's access key reaches its menu
        // before the box sees the key): it types nothing. Ctrl+Alt is how some
        // keyboards give AltGr, whose characters are typed and filtered.
        if (mods == Qt::AltModifier)
            return imprimible;
        QChar c;
        if (k->key() == Qt::Key_Backspace)
            c = QChar(8);
        else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            c = QChar(13);
        else if (k->key() == Qt::Key_Escape)
            c = QChar(27);
        else if (imprimible)
            return tecleado(texto);
        else
            return false;
        const QChar r = f_(c);
        // A dropped Esc still belongs to the window (it closes a dialog).
        if (r.isNull())
            return c.unicode() != 27;
        if (r == c)
            return false;
        if (r.unicode() == 8) {
            caja_->backspace();
            return true;
        }
        if (r.unicode() >= 32)
            inserta(QString(r));
        return true;
    }

    // What the filter makes of one whole character; empty when it is dropped.
    // A character outside the basic plane reaches the filter as U+FFFD, which
    // no filter takes for a letter, digit or sign: a filter that lets every
    // character through gives it back, and the whole character is typed.
    QString filtra(QStringView car) const
    {
        const char32_t codigo = car.size() == 2 ? QChar::surrogateToUcs4(car.at(0), car.at(1)) : car.at(0).unicode();
        // Control characters, and half a character, type nothing.
        if (codigo < 32 || codigo == 127 || (car.size() == 1 && car.at(0).isSurrogate()))
            return QString();
        const QChar dado = car.size() == 2 ? QChar(QChar::ReplacementCharacter) : car.at(0);
        const QChar r = f_(dado);
        if (r.isNull() || r.unicode() < 32 || r.unicode() == 127)
            return QString();
        return r == dado ? car.toString() : QString(r);
    }

    QString filtraTexto(const QString &texto) const
    {
        QString r;
        for (QStringView car : Caracteres(texto))
            r += filtra(car);
        return r;
    }

    // A key's text, whatever its length: a key can type a character of two
    // units, or more than one character.
    bool tecleado(const QString &texto)
    {
        const QString r = filtraTexto(texto);
        if (r == texto && cabe(r))
            return false;
        inserta(r);
        return true;
    }

    // Whether text fits the box whole: the box would cut it at a unit, which
    // can split a character in two.
    bool cabe(const QString &texto) const { return CabeEnCaja(caja_, texto); }

    // Types text into the box, cut at a whole character to the room left.
    void inserta(const QString &texto)
    {
        if (!texto.isEmpty())
            InsertaEnteros(caja_, texto);
    }

    // Text composed by the input method (dead keys, compose, an on-screen
    // keyboard, emoji pickers) arrives as a commit, never as keys: it goes
    // through the filter character by character as typed text does. The
    // preedit shown while composing is left alone; only what would enter the
    // box is filtered.
    bool metodoDeEntrada(QInputMethodEvent *ev)
    {
        if (reenviando_ || ev->commitString().isEmpty())
            return false;
        QString filtrado = filtraTexto(ev->commitString());
        if (filtrado == ev->commitString() && cabe(filtrado))
            return false;
        if (!cabe(filtrado) && ev->preeditString().isEmpty() && ev->replacementLength() == 0) {
            inserta(filtrado);
            ev->accept();
            return true;
        }
        if (!cabe(filtrado)) {
            const qsizetype lugar = caja_->maxLength() - (caja_->text().size() - caja_->selectedText().size());
            filtrado.truncate(FinDeCaracterEntero(filtrado, std::max<qsizetype>(0, lugar)));
        }
        QInputMethodEvent otro(ev->preeditString(), ev->attributes());
        otro.setCommitString(filtrado, ev->replacementStart(), ev->replacementLength());
        reenviando_ = true;
        QCoreApplication::sendEvent(caja_, &otro);
        reenviando_ = false;
        ev->accept();
        return true;
    }

    // Types the clipboard's text character by character through the filter;
    // line breaks and other control characters type nothing.
    void pega(QClipboard::Mode modo)
    {
        if (caja_->isReadOnly())
            return;
        // One whole character at a time, as if typed: a character of several
        // code points (a flag, a family) is kept or refused whole.
        QString texto = QGuiApplication::clipboard()->text(modo);
        if (!palabra_.isEmpty() && !primeraPalabra(&texto))
            return;
        QTextBoundaryFinder grafemas(QTextBoundaryFinder::Grapheme, texto);
        for (qsizetype desde = 0, hasta; (hasta = grafemas.toNextBoundary()) > 0; desde = hasta)
            inserta(filtraTexto(texto.mid(desde, hasta - desde)));
    }

    // For a box of one word (a call): what names it in a refusal, and what
    // the box may be left holding.
    QString palabra_;
    std::function<bool(const QString &)> puedeSer_;

private:
    // A call copied from a spreadsheet or a spot line comes with what
    // follows it ("LU8ABC 59"): only the first word is pasted, and one
    // holding a character the box refuses is refused whole with a word,
    // since dropping that character would join the rest into another call.
    // The format characters a page or a chat hides in a call are no such
    // character: they are left out. A line whose first word leaves no call
    // in the box ("DX de CE3ABC: ...") is refused with a word too, rather than
    // put in as if it were one.
    bool primeraPalabra(QString *texto) const
    {
        *texto = SinFormato(*texto);
        qsizetype desde = 0;
        while (desde < texto->size() && texto->at(desde).isSpace())
            ++desde;
        qsizetype hasta = desde;
        while (hasta < texto->size() && !texto->at(hasta).isSpace())
            ++hasta;
        *texto = texto->mid(desde, hasta - desde);
        // The word as a message quotes it: a character that cannot be seen
        // is marked where it stands and named after.
        const auto rechaza = [this, texto](const QString &causa) {
            MsgBox(QStringLiteral("No se pegó \"%1\": %2")
                       .arg(Acota(SinControles(*texto, QChar(QChar::ReplacementCharacter)), 40), causa),
                   Botones::Ok, Icono::Exclamacion);
            return false;
        };
        const auto esPosible = [this](const QString &palabra) {
            return palabra.isEmpty() || !puedeSer_ || puedeSer_(queda(filtraTexto(palabra)));
        };
        const QString noEs = QStringLiteral("la primera palabra de lo pegado no es %1.").arg(palabra_);
        QString admitidos;
        QStringView primerRechazado;
        for (QStringView car : Caracteres(*texto)) {
            if (!filtra(car).isEmpty())
                admitidos += car;
            else if (primerRechazado.isEmpty())
                primerRechazado = car;
        }
        // A word that would be no call even without the characters a call
        // cannot have (the frequency "14025.0" of a spot line) is named for
        // what it is, not for its "."; one that would (LU5-ABC) is refused
        // for the character, which dropping would join into another call.
        if (!primerRechazado.isEmpty())
            return rechaza(esPosible(admitidos)
                               ? QStringLiteral("%1 no puede tener el %2.").arg(palabra_, NombreDeCaracter(primerRechazado))
                               : noEs);
        return esPosible(*texto) || rechaza(noEs);
    }

    // What the box holds once `texto` is put in at the caret, over the
    // selection, cut as the box cuts it.
    QString queda(QString texto) const
    {
        const qsizetype lugar = caja_->maxLength() - (caja_->text().size() - caja_->selectedText().size());
        texto.truncate(FinDeCaracterEntero(texto, std::max<qsizetype>(0, lugar)));
        const int desde = caja_->hasSelectedText() ? caja_->selectionStart() : caja_->cursorPosition();
        return caja_->text().replace(desde, caja_->selectedText().size(), texto);
    }

    QLineEdit *caja_;
    FiltroCaracter f_;
    bool reenviando_ = false;
};

class VistaPrevia : public QObject {
public:
    VistaPrevia(QWidget *v, std::function<bool(QKeyEvent *)> m) : QObject(v), ventana_(v), m_(std::move(m))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A new key press begins with its shortcut check: what was handled
        // before cannot be this key, even if its event lies at the same address.
        if (e->type() == QEvent::ShortcutOverride) {
            entrega_ = Entrega();
            return false;
        }
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) || e == teclaReenviada)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->window() != ventana_)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        const Entrega esta{e, k->key(), k->timestamp(), e->type()};
        // The key was taken already when it comes back to its first receiver
        // or goes on to that receiver's parents. It comes back when an
        // application filter was installed while the key was handled (a window
        // created by the handler): Qt then calls this filter once more for the
        // same delivery. The focus may have moved meanwhile (a modal window
        // opened and closed), so the first receiver is remembered.
        if (entrega_ == esta && receptor_ && (w == receptor_ || w->isAncestorOf(receptor_)))
            return false;
        QWidget *foco = QApplication::focusWidget();
        if (foco && w != foco && (foco == ventana_ || ventana_->isAncestorOf(foco)))
            return false;
        entrega_ = esta;
        receptor_ = w;
        const bool r = m_(k);
        // Keys handled inside a modal window that the handler ran came by here too.
        entrega_ = esta;
        receptor_ = w;
        return r;
    }

private:
    struct Entrega {
        const QEvent *evento = nullptr;
        int tecla = 0;
        quint64 instante = 0;
        QEvent::Type tipo = QEvent::None;
        bool operator==(const Entrega &) const = default;
    };
    QWidget *ventana_;
    std::function<bool(QKeyEvent *)> m_;
    Entrega entrega_;
    QPointer<QWidget> receptor_;
};

int gFocoSinAvisar = 0;  // inside SueltaFocoSinAvisar

class VigiaFoco : public QObject {
public:
    VigiaFoco(QWidget *w, std::function<void(bool)> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (gFocoSinAvisar > 0)
            return false;
        if (e->type() == QEvent::FocusIn)
            f_(true);
        else if (e->type() == QEvent::FocusOut)
            f_(false);
        return false;
    }

private:
    std::function<void(bool)> f_;
};

class VigiaBotonesPorDefecto : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            return enterEnBoton(o, static_cast<QKeyEvent *>(e));
        // A dialog picks its automatic default right after its Show event.
        if (e->type() != QEvent::Show)
            return false;
        auto *d = qobject_cast<QDialog *>(o);
        if (!d || !d->isWindow() || !esVentanaDelPrograma(d))
            return false;
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->window() == d && !b->isDefault())
                b->setAutoDefault(false);
        return false;
    }

private:
    // Without its automatic default a button ignores Enter even with the
    // focus on it: Enter presses the focused button, as Space does, and still
    // presses nothing from a box.
    bool enterEnBoton(QObject *o, QKeyEvent *k)
    {
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *b = qobject_cast<QPushButton *>(o);
        if (!b || b->autoDefault() || b->isDefault() || !b->hasFocus() || !b->isEnabled())
            return false;
        // A window that the click opens can install an application filter,
        // and Qt then calls this one again for the same key.
        if (k == pulsando_)
            return true;
        const QEvent *antes = pulsando_;
        pulsando_ = k;
        b->click();
        pulsando_ = antes;
        return true;
    }

    const QEvent *pulsando_ = nullptr;

    static bool esVentanaDelPrograma(const QWidget *w)
    {
        const QString n = w->objectName();
        if (!n.startsWith(QLatin1String("Form")) || n.size() == 4)
            return false;
        for (qsizetype i = 4; i < n.size(); ++i)
            if (!n.at(i).isDigit())
                return false;
        return true;
    }
};

} // namespace

void SinBotonesPorDefecto()
{
    static QPointer<QObject> vigia;
    if (vigia || !qApp)
        return;
    vigia = new VigiaBotonesPorDefecto(qApp);
    qApp->installEventFilter(vigia);
}

namespace {

// A box cuts what does not fit at a UTF-16 unit, which can leave the first
// half of a character outside the basic plane (an emoji): that half goes, so a
// character that does not fit whole is refused whole.
class SinMediosCaracteres : public QValidator {
public:
    // `propio`: the box's own validator, asked after the halves are gone.
    explicit SinMediosCaracteres(QValidator *propio = nullptr, QObject *padre = nullptr)
        : QValidator(padre), propio_(propio)
    {
    }
    void fixup(QString &texto) const override
    {
        if (propio_)
            propio_->fixup(texto);
    }
    State validate(QString &texto, int &pos) const override
    {
        for (qsizetype i = 0; i < texto.size();) {
            const QChar c = texto.at(i);
            if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
                i += 2;
            } else if (c.isSurrogate()) {
                texto.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        return propio_ ? propio_->validate(texto, pos) : Acceptable;
    }

private:
    QPointer<QValidator> propio_;
};

// A box with a key filter of its own puts text in through it.
bool TieneFiltroDeTeclas(const QLineEdit *caja)
{
    for (const QObject *h : caja->children())
        if (dynamic_cast<const FiltroTeclasCaja *>(h))
            return true;
    return false;
}

// The text a key press or an input method's commit would put into a box
// with a length limit; empty when it puts in none (or the box cuts nothing).
QString TextoQueEntra(QLineEdit *caja, QEvent *e)
{
    if (caja->isReadOnly() || !caja->inputMask().isEmpty() || caja->maxLength() >= 32767
        || TieneFiltroDeTeclas(caja))
        return QString();
    if (e->type() == QEvent::InputMethod) {
        const auto *ev = static_cast<QInputMethodEvent *>(e);
        // A commit that also replaces text or goes on composing is left to the box.
        return ev->preeditString().isEmpty() && ev->replacementLength() == 0 ? ev->commitString() : QString();
    }
    const auto *k = static_cast<QKeyEvent *>(e);
    if (k->matches(QKeySequence::Paste))
        return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier || mods == Qt::AltModifier)
        return QString();
    const QString texto = k->text();
    if (texto.isEmpty() || texto.at(0).unicode() < 32 || texto.at(0).unicode() == 127)
        return QString();
    return texto;
}

// A key or a commit that goes on with the character refused last at this
// box's limit is refused too, so what did not fit whole stays out whole
// however many keys it takes; the rest of such a text is put in as if typed
// alone. Any other key ends the refusal.
bool SigueAlRechazo(QLineEdit *caja, QEvent *e)
{
    if (UltimoRechazo().caja != caja || caja->isReadOnly())
        return false;
    QString texto;
    if (e->type() == QEvent::InputMethod) {
        const auto *ev = static_cast<QInputMethodEvent *>(e);
        if (ev->preeditString().isEmpty() && ev->replacementLength() == 0)
            texto = ev->commitString();
    } else {
        const auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (mods != Qt::ControlModifier && mods != Qt::AltModifier && !k->text().isEmpty()
            && k->text().at(0).unicode() >= 32 && k->text().at(0).unicode() != 127)
            texto = k->text();
        // Shift and the other modifiers alone type nothing and end nothing.
        const int tecla = k->key();
        if (texto.isEmpty()
            && (tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta
                || tecla == Qt::Key_AltGr || tecla == Qt::Key_CapsLock))
            return false;
    }
    const qsizetype n = ContinuaLoRechazado(caja, texto);
    if (n == 0) {
        UltimoRechazo() = Rechazo();
        return false;
    }
    e->accept();
    if (n == texto.size())
        return true;
    if (e->type() == QEvent::InputMethod) {
        QInputMethodEvent resto;
        resto.setCommitString(texto.mid(n));
        QCoreApplication::sendEvent(caja, &resto);
    } else {
        const auto *k = static_cast<QKeyEvent *>(e);
        QKeyEvent resto(k->type(), Qt::Key_unknown, k->modifiers(), texto.mid(n));
        const QEvent *antes = teclaReenviada;
        teclaReenviada = &resto;
        QCoreApplication::sendEvent(caja, &resto);
        teclaReenviada = antes;
    }
    return true;
}

class VigiaCajas : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Text typed, pasted or composed that the box would cut is put in cut
        // at a whole character instead.
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::InputMethod) {
            auto *caja = qobject_cast<QLineEdit *>(o);
            if (caja && SigueAlRechazo(caja, e))
                return true;
            const QString texto = caja ? TextoQueEntra(caja, e) : QString();
            if (texto.isEmpty() || CabeEnCaja(caja, texto))
                return false;
            InsertaEnteros(caja, texto);
            e->accept();
            return true;
        }
        // Every box is polished before it is first shown, whatever made it.
        if (e->type() != QEvent::Polish)
            return false;
        auto *caja = qobject_cast<QLineEdit *>(o);
        // A spin box or a combo box checks its own text.
        if (!caja || dynamic_cast<const SinMediosCaracteres *>(caja->validator())
            || (caja->parentWidget() && caja->parentWidget()->inherits("QAbstractSpinBox"))
            || (caja->parentWidget() && caja->parentWidget()->inherits("QComboBox")))
            return false;
        caja->setValidator(new SinMediosCaracteres(const_cast<QValidator *>(caja->validator()), caja));
        // Text put in before the box was shown was cut the same way.
        QString t = caja->text();
        int pos = caja->cursorPosition();
        if (SinMediosCaracteres().validate(t, pos) == QValidator::Acceptable && t != caja->text())
            caja->setText(t);
        return false;
    }
};

} // namespace

void CaracteresEnteros()
{
    static QPointer<QObject> vigia;
    if (vigia || !qApp)
        return;
    vigia = new VigiaCajas(qApp);
    qApp->installEventFilter(vigia);
}

void InstalaFiltroTeclas(QLineEdit *caja, FiltroCaracter f)
{
    // Dropped text would pass the filter by.
    caja->setAcceptDrops(false);
    caja->installEventFilter(new FiltroTeclasCaja(caja, std::move(f)));
}

void PegaUnaPalabra(QLineEdit *caja, const QString &que, std::function<bool(const QString &)> puedeSer)
{
    for (QObject *h : caja->children())
        if (auto *filtro = dynamic_cast<FiltroTeclasCaja *>(h)) {
            filtro->palabra_ = que;
            filtro->puedeSer_ = puedeSer;
        }
}

void InstalaVistaPreviaTeclas(QWidget *ventana, std::function<bool(QKeyEvent *)> manejador)
{
    new VistaPrevia(ventana, std::move(manejador));
}

void AlCambiarFoco(QWidget *w, std::function<void(bool)> f) { new VigiaFoco(w, std::move(f)); }

void SueltaFocoSinAvisar(QWidget *ventana)
{
    QWidget *conFoco = ventana->focusWidget();
    if (!conFoco)
        return;
    ++gFocoSinAvisar;
    conFoco->clearFocus();
    --gFocoSinAvisar;
}

void CuidaTexto(QLineEdit *caja, std::function<QString(const QString &)> problema)
{
    auto aceptado = std::make_shared<QString>(caja->text());
    QObject::connect(caja, &QLineEdit::textChanged, caja, [aceptado, problema](const QString &t) {
        if (problema(t).isEmpty())
            *aceptado = t;
    });
    QObject::connect(caja, &QLineEdit::textEdited, caja, [caja, aceptado, problema](const QString &t) {
        const QString p = problema(t);
        if (p.isEmpty())
            return;
        qsizetype comun = 0;
        while (comun < aceptado->size() && comun < t.size() && aceptado->at(comun) == t.at(comun))
            ++comun;
        caja->setText(*aceptado);
        caja->setCursorPosition(int(comun));
        MsgBox(p, Botones::Ok, Icono::Exclamacion);
    });
}

void ListaDesplegable::tecleoHacia(QWidget *caja) { tecleo_ = caja; }

void ListaDesplegable::showPopup()
{
    buscado_.clear();
    QComboBox::showPopup();
    QWidget *d = view() ? view()->window() : nullptr;
    if (d && d != window() && d != desplegable_) {
        desplegable_ = d;
        d->installEventFilter(this);
        view()->installEventFilter(this);
    }
}

namespace {
// A character typed to search a list: no command (Ctrl, Alt, Meta), no blank
// (Space opens the list), no control.
QString CaracterDeBusqueda(const QKeyEvent *e)
{
    const QString t = e->text();
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (t.isEmpty() || t.at(0).unicode() <= 32 || t.at(0).unicode() == 127 || mods != Qt::NoModifier)
        return QString();
    return t;
}
} // namespace

// Qt's search moves on from the current entry to the next one that begins
// with what was typed: "14" typed over 146 gives 147, a wrong frequency for
// an operator who types the figure without looking; and it takes a key typed
// twice ("22") for the same key again, stepping from 21 on to 24. An entry
// equal to the typed text wins; else the current entry stays when it begins
// with it (220 is kept through "2" and "22", never left for 221 and 222);
// else the first entry that begins with it. A text that begins no entry
// leaves the current entry: the pick is never an entry that does not begin
// with what was typed. A key typed anew after the interval steps on to the
// next entry that begins with it.
int ListaDesplegable::entradaTecleada(const QString &tecla, int actual)
{
    const bool nueva = !tecleadoHace_.isValid() || tecleadoHace_.elapsed() > QApplication::keyboardInputInterval();
    buscado_ = nueva ? tecla : buscado_ + tecla;
    tecleadoHace_.start();
    const int n = count();
    for (int i = 0; i < n; ++i)
        if (itemText(i).compare(buscado_, Qt::CaseInsensitive) == 0)
            return i;
    if (actual >= 0 && actual < n && itemText(actual).startsWith(buscado_, Qt::CaseInsensitive))
        return actual;
    const int desde = (actual < 0 || buscado_ != tecla) ? 0 : actual + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (desde + k) % n;
        if (itemText(i).startsWith(buscado_, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

namespace {
// Enter or Esc closes an open drop-down on its shortcut check, before the key
// itself is delivered; by then the drop-down is gone, and the key would reach
// the window as well: an Enter that picked would also run the window's Enter
// (the walk to the next box), an Esc would close the window. That key has
// been used: it goes no further.
class TeclaUsada : public QObject {
public:
    TeclaUsada(const QKeyEvent *k) : QObject(qApp), tecla_(k->key()), instante_(k->timestamp())
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        const auto *k = static_cast<const QKeyEvent *>(e);
        const bool esta = e->type() == QEvent::KeyPress && k->key() == tecla_ && k->timestamp() == instante_;
        // One press at most, and none after another key.
        if (esta || e->type() == QEvent::KeyPress || k->key() == tecla_) {
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return esta;
    }

private:
    int tecla_;
    quint64 instante_;
};
} // namespace

bool ListaDesplegable::eventFilter(QObject *o, QEvent *e)
{
    if ((o == view() || o == desplegable_) && e->type() == QEvent::ShortcutOverride && desplegable_
        && desplegable_->isVisible()) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape)
            new TeclaUsada(k);
    }
    // Keys typed while the drop-down was closing (a pick by Enter, a click
    // elsewhere) were sent by the X server to it: they belong where the focus
    // is now, with the window's own key handling, as if typed there.
    if ((o == view() || o == desplegable_)
        && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride)
        && desplegable_ && !desplegable_->isVisible()) {
        // Not even its shortcut check: Qt would take an Enter for a pick of
        // the entry the closed list shows.
        if (e->type() == QEvent::ShortcutOverride)
            return true;
        devuelveActivacion();
        QWidget *foco = window()->focusWidget();
        if (!foco || foco->window() != window())
            return true;
        auto *k = static_cast<QKeyEvent *>(e);
        QKeyEvent copia(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                        k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count());
        QCoreApplication::sendEvent(foco, &copia);
        return true;
    }
    // Typing in the open list moves its mark; Enter or a click picks.
    if (o == view() && e->type() == QEvent::KeyPress) {
        const QString t = CaracterDeBusqueda(static_cast<QKeyEvent *>(e));
        if (!t.isEmpty()) {
            const int i = entradaTecleada(t, view()->currentIndex().row());
            if (i >= 0)
                view()->setCurrentIndex(model()->index(i, modelColumn(), rootModelIndex()));
            return true;
        }
    }
    if (o == desplegable_ && e->type() == QEvent::MouseButtonPress && clicAfuera(static_cast<QMouseEvent *>(e)))
        return true;
    // The window system may make the drop-down the active window just after
    // it closed (its focus came late): the window it belongs to stays active,
    // with the focus where it was.
    if (o == desplegable_ && e->type() == QEvent::WindowActivate && !desplegable_->isVisible())
        devuelveActivacion();
    return QComboBox::eventFilter(o, e);
}

void ListaDesplegable::devuelveActivacion()
{
    QWidget *ventana = window();
    if (QApplication::activeWindow() == ventana || !ventana->isVisible())
        return;
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
}

bool ListaDesplegable::clicAfuera(const QMouseEvent *e)
{
    // The drop-down holds the mouse while it is open: a press anywhere comes
    // to it, also one that the X server sent before a pick by the keyboard
    // had closed it. A press outside it closes it, and Qt drops it there,
    // which would leave the keys meant for the box clicked in the list (and
    // so in the box it hands typing to). The box clicked gets the focus and
    // the caret where it was clicked, as a click on it does with the list
    // closed.
    const QPoint global = e->globalPosition().toPoint();
    if (desplegable_->isVisible() && desplegable_->rect().contains(desplegable_->mapFromGlobal(global)))
        return false;
    if (rect().contains(mapFromGlobal(global)))
        return false;
    if (desplegable_->isVisible())
        hidePopup();
    QWidget *ventana = window();
    QWidget *w = ventana->childAt(ventana->mapFromGlobal(global));
    while (w && w != ventana && !(w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)))
        w = w->parentWidget();
    if (!w || w == ventana || !w->isVisible() || w == this)
        return true;
    w->setFocus(Qt::MouseFocusReason);
    if (auto *caja = qobject_cast<QLineEdit *>(w); caja && caja->hasFocus())
        caja->setCursorPosition(caja->cursorPositionAt(caja->mapFromGlobal(global)));
    return true;
}

void ListaDesplegable::keyPressEvent(QKeyEvent *e)
{
    // The list's own keyboard search would take the first letter or digit of
    // a call for an entry (a "4" picks "40m"); Space still opens the list.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString t = e->text();
    const bool caracter = !t.isEmpty() && t.at(0).unicode() > 32 && t.at(0).unicode() != 127;
    QWidget *caja = tecleo_;
    if (!caja || !caracter || (mods != Qt::NoModifier && mods != (Qt::ControlModifier | Qt::AltModifier))
        || !caja->isEnabled() || !caja->isVisible()) {
        const QString busca = CaracterDeBusqueda(e);
        if (busca.isEmpty()) {
            QComboBox::keyPressEvent(e);
            return;
        }
        // A pick by typing is a pick as the operator's click is.
        const int i = entradaTecleada(busca, currentIndex());
        if (i >= 0 && i != currentIndex()) {
            setCurrentIndex(i);
            emit activated(i);
            emit textActivated(itemText(i));
        }
        e->accept();
        return;
    }
    caja->setFocus(Qt::OtherFocusReason);
    QKeyEvent copia(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                    e->nativeModifiers(), t, e->isAutoRepeat(), e->count());
    teclaReenviada = &copia;
    QCoreApplication::sendEvent(caja, &copia);
    teclaReenviada = nullptr;
    e->accept();
}

namespace {
// Text with the accents that rise highest over capitals, and the letters
// that reach lowest.
const QString kMuestraAlto = QStringLiteral("ÁÉÍÓÚÑÂÊÔÅÄÖÜÇgjpqy");

class DelegadoConAcentos : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(opcion, indice);
        QFont fuente = opcion.font;
        const QVariant propia = indice.data(Qt::FontRole);
        if (propia.isValid())
            fuente = qvariant_cast<QFont>(propia);
        s.setHeight(qMax(s.height(), AltoFilaLista(fuente)));
        return s;
    }
};
} // namespace

int AltoFilaLista(const QFont &fuente)
{
    static QHash<QString, int> medidos;
    const QString clave = fuente.key();
    const auto hallado = medidos.constFind(clave);
    if (hallado != medidos.cend())
        return *hallado;
    const QFontMetrics fm(fuente);
    // The ink relative to the baseline (its top negative), against the line
    // the text is centred by (ascent over, descent under the baseline).
    const QRect tinta = fm.boundingRect(kMuestraAlto);
    const int exceso = qMax(0, qMax(-tinta.top() - fm.ascent(), tinta.bottom() + 1 - fm.descent()));
    // A pixel of air at each edge, as the style's own rows have.
    const int alto = fm.height() + 2 * exceso + 2 + (fm.height() % 2);
    medidos.insert(clave, alto);
    return alto;
}

void FilasParaAcentos(QAbstractItemView *lista)
{
    // Only the plain delegate: a list with one of its own sizes its rows itself.
    if (lista->itemDelegate() && lista->itemDelegate()->metaObject() == &QStyledItemDelegate::staticMetaObject)
        lista->setItemDelegate(new DelegadoConAcentos(lista));
}

void PreparaControl(QWidget *w)
{
    if (auto *lista = qobject_cast<QAbstractItemView *>(w))
        FilasParaAcentos(lista);
}
