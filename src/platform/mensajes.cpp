#include "platform/mensajes.h"

#include "platform/textos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>

const char *const kTituloPrograma = "Quenarix Vantelo";

namespace {
constexpr Qt::TextInteractionFlags kTextoSeleccionable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;

// Ctrl+A and Ctrl+C reach a box's text wherever the focus stands in the box
// (a button has it when the box shows): Ctrl+A selects the whole text, and
// Ctrl+C copies what is selected, or the whole text when nothing is. The
// focus stays where it was, so Return and Esc still answer the buttons.
class CopiaDelTexto : public QObject {
public:
    CopiaDelTexto(QLabel *rotulo, QObject *padre) : QObject(padre), rotulo_(rotulo) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        auto *tecla = static_cast<QKeyEvent *>(e);
        const bool todo = tecla->matches(QKeySequence::SelectAll), copia = tecla->matches(QKeySequence::Copy);
        if (!todo && !copia)
            return false;
        e->accept();
        if (e->type() == QEvent::ShortcutOverride)
            return true;  // the key comes as a key press, to be handled below
        if (todo || !rotulo_->hasSelectedText())
            rotulo_->setSelection(0, int(rotulo_->text().size()));
        if (copia) {
            // A selection spanning lines reads U+2029 between them.
            QString texto = rotulo_->selectedText();
            texto.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'))
                .replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
            QGuiApplication::clipboard()->setText(texto);
        }
        return true;
    }

private:
    QLabel *rotulo_;
};

// The text with its line ends as the box's label holds them: its document
// takes "\r\n" as one line end, so a selection by the text's own length ran
// past the end and selected nothing.
QString conSaltosDeLinea(QString texto)
{
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The height of a box's text as QMessageBox lays it out, or more: wrapped
// within about 500 pixels (a wider word makes the box wider, up to the screen
// less 480 pixels, and its rows longer). The icon and the margins take about
// 80. A word too long for a row is broken anywhere.
int altoDelTexto(const QString &texto, const QFont &letra, const QRect &pantalla)
{
    const QFontMetrics medida(letra);
    const QRect ancho(0, 0, qMin(pantalla.width() / 2, 500) - 80, INT_MAX);
    return qMax(medida.boundingRect(ancho, Qt::TextWordWrap, texto).height(),
                medida.boundingRect(ancho, Qt::TextWrapAnywhere, texto).height());
}

Contestador &contestador()
{
    static Contestador c;
    return c;
}
}

void FijaContestador(Contestador c) { contestador() = std::move(c); }

namespace {
bool sinCajas = false;
}

void MensajesSinCajas() { sinCajas = true; }

int MsgBox(const QString &texto, Botones botones, Icono icono, const QString &titulo, int defecto)
{
    PeticionMensaje p;
    // However long what a message quotes, the box is laid out at once.
    p.texto = AcotaMensaje(texto);
    p.titulo = titulo.isEmpty() ? QString::fromUtf8(kTituloPrograma) : titulo;
    p.icono = icono;
    p.botones = botones;
    p.defecto = defecto;
    if (contestador())
        return contestador()(p, nullptr);
    if (sinCajas) {
        std::fprintf(stderr, "%s\n", p.texto.toLocal8Bit().constData());
        if (defecto)
            return defecto;
        return botones == Botones::Ok ? RespOk
               : botones == Botones::OkCancelar ? RespCancelar
               : botones == Botones::SiNo ? RespNo
                                           : RespCancelar;
    }

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(p.titulo);
    // Shown as written: a path or a cause may hold what reads as markup.
    box.setTextFormat(Qt::PlainText);
    // However wide its characters, the box fits the screen, with room for
    // a title bar and a panel: while its text would not, long lines give way
    // further, in their middles.
    QString mostrado = conSaltosDeLinea(p.texto);
    const QScreen *pantalla = QGuiApplication::screenAt(QCursor::pos());
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    if (pantalla) {
        const QRect libre = pantalla->availableGeometry();
        for (qsizetype porRenglon = 96; porRenglon >= 16 && altoDelTexto(mostrado, box.font(), libre) > libre.height() - 160;
             porRenglon = porRenglon * 2 / 3)
            mostrado = conSaltosDeLinea(AcotaMensaje(p.texto, 30, 48, porRenglon));
    }
    box.setText(mostrado);
    // The operator copies what a box says (a command to run, a path, a
    // cause to send to a helper): by mouse, or Ctrl+A and Ctrl+C.
    box.setTextInteractionFlags(kTextoSeleccionable);
    switch (icono) {
    case Icono::Critico: box.setIcon(QMessageBox::Critical); break;
    case Icono::Pregunta: box.setIcon(QMessageBox::Question); break;
    case Icono::Exclamacion: box.setIcon(QMessageBox::Warning); break;
    case Icono::Informacion: box.setIcon(QMessageBox::Information); break;
    case Icono::Ninguno: break;
    }
    QMessageBox::StandardButtons b = QMessageBox::Ok;
    if (botones == Botones::OkCancelar)
        b = QMessageBox::Ok | QMessageBox::Cancel;
    else if (botones == Botones::SiNo)
        b = QMessageBox::Yes | QMessageBox::No;
    else if (botones == Botones::SiNoCancelar)
        b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    box.setStandardButtons(b);
    // The buttons' words are the program's own, not Qt's: a box shown before
    // Qt's translations are loaded (a second start) says them too.
    if (box.button(QMessageBox::Ok))
        box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    if (box.button(QMessageBox::Yes))
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    if (box.button(QMessageBox::No))
        box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    if (box.button(QMessageBox::Cancel))
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    for (QLabel *rotulo : box.findChildren<QLabel *>())
        if (rotulo->text() == mostrado) {
            auto *copia = new CopiaDelTexto(rotulo, &box);
            box.installEventFilter(copia);
            for (QWidget *w : box.findChildren<QWidget *>())
                w->installEventFilter(copia);
            break;
        }
    if (defecto == RespNo)
        box.setDefaultButton(QMessageBox::No);
    else if (defecto == RespSi)
        box.setDefaultButton(QMessageBox::Yes);
    else if (defecto == RespCancelar)
        box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return RespSi;
    case QMessageBox::No: return RespNo;
    case QMessageBox::Cancel: return RespCancelar;
    default: return botones == Botones::SiNo ? RespNo : RespOk;
    }
}

QString InputBox(const QString &texto, const QString &titulo, const QString &valorInicial, bool *cancelado,
                 int largoMax)
{
    PeticionMensaje p;
    p.texto = AcotaMensaje(texto);
    p.titulo = titulo.isEmpty() ? QString::fromUtf8(kTituloPrograma) : titulo;
    p.esEntrada = true;
    p.valorInicial = valorInicial;
    p.botones = Botones::OkCancelar;
    p.largoMax = largoMax;
    if (contestador()) {
        QString r;
        const int resp = contestador()(p, &r);
        if (cancelado)
            *cancelado = resp == RespCancelar;
        return resp == RespCancelar ? QString() : r;
    }
    if (sinCajas) {
        if (cancelado)
            *cancelado = true;
        return QString();
    }
    QInputDialog dialogo(QApplication::activeWindow());
    dialogo.setWindowTitle(p.titulo);
    dialogo.setLabelText(p.texto);
    dialogo.setTextValue(valorInicial);
    dialogo.setOkButtonText(QStringLiteral("Aceptar"));
    dialogo.setCancelButtonText(QStringLiteral("Cancelar"));
    if (largoMax > 0)
        if (auto *caja = dialogo.findChild<QLineEdit *>())
            caja->setMaxLength(largoMax);
    // The question is copied as a message box's text is; the typing box
    // keeps the focus.
    for (QLabel *rotulo : dialogo.findChildren<QLabel *>())
        rotulo->setTextInteractionFlags(kTextoSeleccionable);
    const bool ok = dialogo.exec() == QDialog::Accepted;
    if (cancelado)
        *cancelado = !ok;
    return ok ? dialogo.textValue() : QString();
}
