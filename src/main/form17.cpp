/*
 * Lists the QSOs of the log in use with the station in the main window's call box, in a fixed-size
 * dialog of green bold text on grey, centred on the primary screen and hidden with Esc.
 * Form1::Command7_Click fills List1 with a header row and one row per matching QSO from the
 * database. It then shows the dialog modally, titled with the call. RellenaEspacios pads the
 * fields to rough columns.
 */
#include "main/form17.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/mensajes.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {
Form17 *instancia = nullptr;
}

Form17 *form17() { return FormularioUnico(instancia); }

QString RellenaEspacios(const QString &texto, int ancho)
{
    // A text longer than the width is returned unchanged. Any other text is padded to width + 1
    // characters: "Banda" at width 5 becomes "Banda ". Over-long values therefore shift the
    // columns after them.
    if (texto.size() > ancho)
        return texto;
    return texto + QString(ancho - texto.size() + 1, QLatin1Char(' '));
}

Form17::Form17() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Form17"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Tw(7950), Tw(3090));
    Frame1 = Crea<QGroupBox>(this, "Frame1");
    Ubica(Frame1, 120, 0, 7710, 2970);
    List1 = Crea<QListWidget>(Frame1, "List1");
    Ubica(List1, 120, 240, 7470, 2610);
    List1->setSortingEnabled(false);
    PintaFondo(List1, QColor(128, 128, 128));
    PintaTexto(List1, QColor(0, 255, 0));
    QFont letra(QStringLiteral("Arial"));
    letra.setPointSizeF(9.75);
    letra.setBold(true);
    List1->setFont(letra);
    // This runs after setFixedSize, because rect() must already have the final size for the centre
    // to come out right. Without a primary screen the window is not moved.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *e) { return e->type() == QEvent::KeyPress && Form_KeyDown(e); });
}

bool Form17::Form_KeyDown(QKeyEvent *e)
{
    // Only Esc is handled: the dialog is hidden and true is returned. Every other key gives false.
    if (e->key() != Qt::Key_Escape)
        return false;
    hide();
    return true;
}

// "?" and Ctrl+X: the QSOs of the log in use whose call begins with the text
// of the call box; "?" typed there stands for any one character.
void Form1::Command7_Click()
{
    const QString senal = Corresponsal->text();
    Form17 *f = form17();
    f->List1->clear();
    const QString sep = QStringLiteral(" ");
    // The header row joins its columns with spaces, while the data rows use "|". Its last two
    // columns are padded to 7 and 6, which the data rows do not pad.
    f->List1->addItem(RellenaEspacios(QStringLiteral("MiCall"), 15) + sep + RellenaEspacios(QStringLiteral("SuCall"), 15)
                      + sep + RellenaEspacios(QStringLiteral("Banda"), 5) + sep
                      + RellenaEspacios(QStringLiteral("Modo"), 5) + sep + RellenaEspacios(QStringLiteral("Fecha"), 7)
                      + sep + RellenaEspacios(QStringLiteral("Hora"), 6));
    Base base;
    if (!base.abre()) {
        MuestraErrorBase(QStringLiteral("No se pudo abrir la base de datos"), base.error());
        return;
    }
    int cuenta = 0;
    {
        // Rows with an empty mode are left out. Fecha, Hora and then id fix the order, so QSOs at
        // the same moment keep their id order. The call pattern gets a trailing "*", so any call
        // starting with the typed text matches.
        Consulta q(base,
                   QStringLiteral("SELECT [MyCall], [Estacion], [Fecha], [Hora], [Banda], [Modo] FROM Tabla1 "
                                  "WHERE [QVLog]=qv_pliega(?) AND [Estacion] LIKE ? ESCAPE '\\' AND [Modo]<>'' "
                                  "ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC"),
                   {LogEnUso, PatronLikeDeJet(senal + QLatin1Char('*'))});
        if (!q.ok()) {
            MuestraErrorBase(QStringLiteral("No se pudo buscar los QSOs con ") + senal, q.error());
            return;
        }
        const QString barra = QStringLiteral("|");
        while (q.siguiente()) {
            QString fecha = q.campo(QStringLiteral("Fecha"));
            // The date's "-" separators become "/".
            fecha.replace(QLatin1Char('-'), QLatin1Char('/'));
            f->List1->addItem(RellenaEspacios(q.campo(QStringLiteral("MyCall")), 15) + barra
                              + RellenaEspacios(q.campo(QStringLiteral("Estacion")), 15) + barra
                              + RellenaEspacios(q.campo(QStringLiteral("Banda")), 5) + barra
                              + RellenaEspacios(q.campo(QStringLiteral("Modo")), 5) + barra + fecha + barra
                              + q.campo(QStringLiteral("Hora")));
            ++cuenta;
        }
    }
    // The block has already ended the query's lifetime before the base is closed here.
    base.cierra();
    // With no matches a message is shown and the dialog stays hidden, though List1 already holds
    // the header.
    if (cuenta == 0) {
        MsgBox(QStringLiteral("Sin QSOs con ") + senal, Botones::Ok, Icono::Exclamacion);
        return;
    }
    f->setWindowTitle(senal);
    // exec blocks until the dialog is hidden, for example by Esc through Form_KeyDown.
    f->exec();
}
