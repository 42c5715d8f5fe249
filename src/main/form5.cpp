/*
 * The QSO editor: a single modal dialog that Abre fills from a 22-entry row (index 0 unused),
 * which comes from the main list, the search window or a database read. Abre records the text each
 * field showed. Guardar then writes only the changed columns, plus RnT and Argento, to the row
 * whose id is read back from the window title. Field checks run on focus-out through an event
 * filter; comprobando_ keeps one check's focus moves from starting another, and CargandoEdicion
 * holds back the band recalculation while a row loads. Escape, the close button and reject all go
 * through Descarga, which clears and hides. After saving or deleting, Refresca reloads the main
 * list page or updates the search row, as FormularioOrigen says.
 */
#include "main/form5.h"

#include "exchange/form6.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "store/apariencia.h"
#include "store/bandas.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"
#include "store/verificaciones.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <sqlite3.h>

// Set to "Form1" or "Form6" by whoever opens the editor; Refresca reads it to decide what to
// reload.
QString FormularioOrigen;
// True from the start of Abre until the window is activated (Form_Activate); while it is set,
// mhz_Click and Text9_LostFocus skip the band recalculation.
bool CargandoEdicion = false;

namespace {
Form5 *instancia = nullptr;
// The title prefix; the title also carries " #id", which IdDelTitulo parses back.
const QString kTituloEdicion = QStringLiteral("Edición de QSO");

// Only ASCII capitals count; the editor filters uppercase a key before testing it, so small
// letters pass as capitals.
bool EsLetra(QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; }
bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The editor's key filters: the key in capitals when it is of an allowed kind,
// Backspace and "?" always; anything else is dropped.
FiltroCaracter FiltroEdicion(std::function<bool(QChar)> pasa)
{
    // The key is uppercased before any test; code 8 (Backspace) and "?" always pass, and an empty
    // QChar tells the filter to drop the key.
    return [pasa](QChar c) -> QChar {
        const QChar m = c.toUpper();
        if (m.unicode() == 8 || m == QLatin1Char('?') || pasa(m))
            return m;
        return QChar();
    };
}

// Bold Tahoma at 9.75 points unless a size is given; the label is returned so callers can color
// it.
Etiqueta *rotulo(QWidget *padre, const QString &texto, int x, int y, int w, int h, double puntos = 9.75)
{
    auto *l = CreaRotulo(padre, texto, x, y, w, h);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(puntos);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit *caja(QWidget *padre, const char *nombre, int x, int y, int w, int h, int max, double puntos = 12)
{
    auto *t = CreaCaja(padre, nombre, x, y, w, h, max);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(puntos);
    f.setBold(true);
    t->setFont(f);
    return t;
}

// The MHz choices. Main-list order is 1 to 52, then 53, 54, 144 to 147, 430 to 439 and 220 to 224
// (35 entries). Search order leaves out 53 and 54 and puts 220 to 224 before 144 (33 entries).
QStringList entradasMHz(bool principal)
{
    QStringList r;
    for (int v : {1, 3, 5, 7, 10, 14, 18, 21, 24, 28, 29, 50, 51, 52})
        r << QString::number(v);
    QStringList dos, setenta, uno25;
    for (int v : {144, 145, 146, 147})
        dos << QString::number(v);
    for (int v = 430; v <= 439; ++v)
        setenta << QString::number(v);
    for (int v = 220; v <= 224; ++v)
        uno25 << QString::number(v);
    if (principal)
        return r << QStringLiteral("53") << QStringLiteral("54") << dos << setenta << uno25;
    return r << uno25 << dos << setenta;
}

bool soloDigitos(const QString &t)
{
    // An empty text is not a number here, so an empty MHz part is never added to the list.
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!EsDigito(c))
            return false;
    return true;
}

// A list line's sub-items 1 to 21, index 0 left empty.
QStringList filaDeItem(const QTreeWidgetItem *it)
{
    QStringList fila;
    // Position i holds column i, the same layout AbreEditor builds from the database.
    fila << QString();
    for (int i = 1; i <= 21; ++i)
        fila << it->text(i);
    return fila;
}

void avisoFecha(QLineEdit *c)
{
    // The focus is moved before the message box, so closing the box returns to the date box.
    c->setFocus(Qt::OtherFocusReason);
    MsgBox(QStringLiteral("Error Fecha!\nFormato: DD/MM/AAAA"), Botones::Ok, Icono::Exclamacion);
}
} // namespace

Form5 *form5() { return FormularioUnico(instancia); }

long long CuentaDeLabel6()
{
    // Kept by the list itself: the label's text cannot be read back reliably
    // when a log name holds ", con".
    return form1()->QSOsMostrados;
}

Form5::Form5() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(kTituloEdicion);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Fixed size, and with the hints above there are no minimize or maximize buttons.
    setFixedSize(Tw(9765), Tw(4545));
    CreaControles();
}

void Form5::CreaControles()
{
    // Row 1: own station.
    rotulo(this, QStringLiteral("Mi Señal Distintiva"), 120, 120, 2415, 255);
    Text1 = caja(this, "Text1", 120, 360, 2415, 405, 0);
    rotulo(this, QStringLiteral("Mi Grilla"), 2640, 120, 1335, 255);
    Text10 = caja(this, "Text10", 2640, 360, 1335, 405, 6);
    rotulo(this, QStringLiteral("Operador"), 4080, 120, 2415, 255);
    Text3 = caja(this, "Text3", 4080, 360, 2415, 405, 0);
    Command3 = Crea<QPushButton>(this, "Command3");
    Ubica(Command3, 6600, 300, 495, 465);
    PonIcono(Command3, QStringLiteral("buscar"), QStringLiteral("Buscar Corresponsal en RnT"));
    Command13 = Crea<QPushButton>(this, "Command13");
    Ubica(Command13, 7200, 300, 495, 465);
    PonIcono(Command13, QStringLiteral("libreta"), QStringLiteral("Buscar Corresponsal en HamQTH"));
    Command13->setFocusPolicy(Qt::ClickFocus);

    // Row 2: the worked station and when.
    rotulo(this, QStringLiteral("Corresponsal"), 120, 840, 2415, 255);
    Text2 = caja(this, "Text2", 120, 1080, 2415, 405, 0);
    rotulo(this, QStringLiteral("Fecha UTC"), 2640, 840, 1695, 255);
    Text4 = caja(this, "Text4", 2640, 1080, 1695, 405, 10);
    rotulo(this, QStringLiteral("Hora UTC"), 4440, 840, 1095, 255);
    Text5 = caja(this, "Text5", 4440, 1080, 1095, 405, 5);
    auto *lMySota = rotulo(this, QStringLiteral("MY_SOTA_REF"), 5640, 840, 1935, 255);
    PintaTexto(lMySota, QColor(0, 128, 0));
    MYSOTA = caja(this, "MYSOTA", 5640, 1080, 1935, 405, 15);
    PintaFondo(MYSOTA, QColor(192, 255, 192));
    Command4 = Crea<QPushButton>(this, "Command4");
    Ubica(Command4, 7680, 1020, 495, 465);
    PonIcono(Command4, QStringLiteral("tarjeta"), QStringLiteral("Tarjeta QSL"));

    // Row 3: frequency, mode, reports, locator, references.
    rotulo(this, QStringLiteral("Banda"), 120, 1560, 975, 255);
    // Shows the band; Abre sets it from the row and MarcaBanda updates it when the frequency
    // changes.
    Label11 = rotulo(this, QString(), 120, 1800, 975, 375, 12);
    Label11->setObjectName(QStringLiteral("Label11"));
    PintaTexto(Label11, QColor(0, 0, 255));
    rotulo(this, QStringLiteral("MHz"), 1200, 1560, 855, 255, 8.25);
    mhz = Crea<ListaDesplegable>(this, "mhz");
    Ubica(mhz, 1200, 1800, 855, 375);
    PintaTexto(mhz, QColor(0, 128, 0));
    mhz->setFocusPolicy(Qt::ClickFocus);
    rotulo(this, QStringLiteral("KHz"), 2160, 1560, 615, 255, 8.25);
    Text9 = caja(this, "Text9", 2160, 1800, 615, 375, 3, 9);
    PintaTexto(Text9, QColor(0, 128, 0));
    // Only digits are accepted, up to the 3 characters the box allows.
    Text9->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Text9));
    rotulo(this, QStringLiteral("Modo"), 2880, 1560, 900, 255);
    Combo2 = Crea<ListaDesplegable>(this, "Combo2");
    Ubica(Combo2, 2880, 1800, 1215, 375);
    // A box with no text; toggling it shows or hides the satellite name field.
    Check1 = Crea<QCheckBox>(this, "Check1");
    Ubica(Check1, 3840, 1560, 255, 255);
    rotulo(this, QStringLiteral("RSe"), 4200, 1560, 615, 255);
    Text6 = caja(this, "Text6", 4200, 1800, 615, 375, 3);
    rotulo(this, QStringLiteral("RSr"), 4920, 1560, 615, 255);
    Text7 = caja(this, "Text7", 4920, 1800, 615, 375, 3);
    rotulo(this, QStringLiteral("Su Grilla"), 5640, 1560, 1095, 255);
    Text11 = caja(this, "Text11", 5640, 1800, 1095, 375, 6);
    auto *lSota = rotulo(this, QStringLiteral("SOTA"), 6840, 1560, 1455, 255);
    PintaTexto(lSota, QColor(0, 0, 255));
    SOTA = caja(this, "SOTA", 6840, 1800, 1455, 375, 15, 9.75);
    PintaFondo(SOTA, QColor(192, 224, 255));
    PintaTexto(SOTA, QColor(0, 0, 255));
    Label5_1 = rotulo(this, QStringLiteral("Satélite"), 8400, 1560, 1245, 255);
    Label5_1->setObjectName(QStringLiteral("Label5_1"));
    Text12 = caja(this, "Text12", 8400, 1800, 1245, 375, 0);
    // Hidden until Check1 is checked or a loaded row carries a satellite name.
    Label5_1->hide();
    Text12->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{Combo2})
        w->setFont(QFont(QStringLiteral("Tahoma"), 10));

    // Row 4: remarks.
    rotulo(this, QStringLiteral("Observaciones"), 120, 2280, 2000, 255);
    Text8 = caja(this, "Text8", 120, 2520, 9525, 405, 50);

    // Row 5: the two commands.
    Command2 = Crea<QPushButton>(this, "Command2", QStringLiteral("Eliminar"));
    Ubica(Command2, 2640, 3240, 1935, 855);
    Command1 = Crea<QPushButton>(this, "Command1", QStringLiteral("Guardar"));
    Ubica(Command1, 5160, 3240, 1935, 855);
    // Without autoDefault, Enter in a field does not press Guardar or Eliminar.
    for (QPushButton *b : {Command1, Command2}) {
        b->setAutoDefault(false);
        b->setIconSize(QSize(24, 24));
    }
    Command1->setIcon(Icono(QStringLiteral("guardar")));
    Command2->setIcon(Icono(QStringLiteral("eliminar")));

    // Never shown.
    IOTA = caja(this, "IOTA", 120, 4200, 1455, 375, 15, 9.75);
    POTA = caja(this, "POTA", 1680, 4200, 1455, 375, 15, 9.75);
    IOTA->hide();
    POTA->hide();
    File1 = Crea<QListWidget>(this, "File1");
    File1->hide();
    // Hidden together with its labels; Abre still sets the confirmed and uploaded labels from the
    // row's RnT value.
    Frame1 = Crea<QGroupBox>(this, "Frame1", QStringLiteral("Tornavia"));
    Ubica(Frame1, 8280, 3240, 1400, 855);
    Label15 = new Etiqueta(QStringLiteral("Confirmado:"), Frame1);
    Label15->setObjectName(QStringLiteral("Label15"));
    ConfARnt = new Etiqueta(QStringLiteral("NO"), Frame1);
    ConfARnt->setObjectName(QStringLiteral("ConfARnt"));
    Label14 = new Etiqueta(QStringLiteral("Subido:"), Frame1);
    Label14->setObjectName(QStringLiteral("Label14"));
    subidoARnt = new Etiqueta(QStringLiteral("NO"), Frame1);
    subidoARnt->setObjectName(QStringLiteral("subidoARnt"));
    ConfARnt->hide();
    subidoARnt->hide();
    Frame1->hide();

    // Tab goes from Text1 to Text3 and then through the array in order, so the two commands come
    // before the frequency, locator and reference boxes.
    setTabOrder(Text1, Text3);
    QWidget *orden[] = {Text3, Text2, Text4, Text5, Combo2, Text6, Text7, Text8, Command1, Command2, Text9, Text10,
                        Text11, Text12, Command3, Check1, Command4, SOTA, MYSOTA};
    QWidget *anterior = Text1;
    for (QWidget *w : orden) {
        setTabOrder(anterior, w);
        anterior = w;
    }

    // Key filters.
    const auto llamada = FiltroEdicion([](QChar c) { return EsLetra(c) || EsDigito(c) || c == QLatin1Char('/'); });
    for (QLineEdit *t : {Text1, Text2, Text3}) {
        InstalaFiltroTeclas(t, llamada);
        PegaUnaPalabra(t, QStringLiteral("una señal distintiva"), PareceSenal);
    }
    const auto grilla = FiltroEdicion([](QChar c) { return EsLetra(c) || EsDigito(c); });
    InstalaFiltroTeclas(Text10, grilla);
    InstalaFiltroTeclas(Text11, grilla);
    // Date keys are digits and "/", time keys digits and ":"; Backspace and "?" pass in both.
    InstalaFiltroTeclas(Text4, FiltroEdicion([](QChar c) { return EsDigito(c) || c == QLatin1Char('/'); }));
    InstalaFiltroTeclas(Text5, FiltroEdicion([](QChar c) { return EsDigito(c) || c == QLatin1Char(':'); }));
    // The reference boxes take any key and only uppercase it.
    const auto mayusculas = [](QChar c) { return c.toUpper(); };
    for (QLineEdit *t : {SOTA, POTA, MYSOTA})
        InstalaFiltroTeclas(t, mayusculas);

    // Each change of a locator reshapes it through FormaDeGrilla.
    connect(Text10, &QLineEdit::textChanged, this, [this] { Text10_Change(); });
    connect(Text11, &QLineEdit::textChanged, this, [this] { Text11_Change(); });
    connect(mhz, &ListaDesplegable::seleccionCambiada, this, [this] { mhz_Click(); });
    AlElegirDeNuevo(mhz, [this] { mhz_Click(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // These five boxes get their focus-out checks from eventFilter.
    for (QLineEdit *t : {Text10, Text11, Text4, Text5, Text9})
        t->installEventFilter(this);

    // Escape is consumed here and goes through Descarga, so the fields are cleared as well as the
    // window hidden.
    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *k) {
        if (k->type() == QEvent::KeyPress && k->key() == Qt::Key_Escape) {
            Descarga();
            return true;
        }
        return false;
    });
}

bool Form5::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::FocusOut)
        return QDialog::eventFilter(o, e);
    // Only focus-out events are handled here; everything else passes to QDialog.
    const auto razon = static_cast<QFocusEvent *>(e)->reason();
    // Only the operator moving within the window leaves a field; a message box
    // or the window closing does not.
    if (cerrando_ || !isVisible() || razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
        return false;
    // Each box has its own check; false is returned so the focus-out still reaches the box.
    if (o == Text10)
        Text10_LostFocus();
    else if (o == Text11)
        Text11_LostFocus();
    else if (o == Text4)
        Text4_LostFocus();
    else if (o == Text5)
        Text5_LostFocus();
    else if (o == Text9)
        Text9_LostFocus();
    return false;
}

void Form5::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Form_Activate runs both on showing and whenever the window becomes active, clearing
    // CargandoEdicion.
    Form_Activate();
}

void Form5::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void Form5::Form_Activate() { CargandoEdicion = false; }

// The close button and Escape go through Descarga rather than a plain hide.
void Form5::reject() { Descarga(); }

void Form5::Descarga()
{
    // Set while the fields are emptied and the window hides, so focus-out checks do not run on the
    // cleared boxes.
    cerrando_ = true;
    for (QLineEdit *t : {Text1, Text10, Text3, Text2, Text4, Text5, MYSOTA, Text9, Text6, Text7, Text11, SOTA, Text12,
                         Text8, IOTA, POTA})
        t->clear();
    mhz->vacia();
    Combo2->vacia();
    Label11->clear();
    Check1->setChecked(false);
    Text12->hide();
    Label5_1->hide();
    ConfARnt->setText(QStringLiteral("NO"));
    subidoARnt->setText(QStringLiteral("NO"));
    setWindowTitle(kTituloEdicion);
    mostrado_.clear();
    hide();
    cerrando_ = false;
}

void Form5::Check1_Click()
{
    const bool si = Check1->isChecked();
    Text12->setVisible(si);
    Label5_1->setVisible(si);
}

// ---- opening ------------------------------------------------------------

void Form5::Abre(const QStringList &filaDada, Origen origen)
{
    QStringList fila = filaDada;
    // Padded to 22 entries, so reading index 21 never fails on a shorter row.
    while (fila.size() < 22)
        fila << QString();
    // Rows from the main list and from the last QSO count as main; only the search window differs.
    const bool principal = origen != Origen::Busqueda;
    CargandoEdicion = true;

    // Indexes follow the column order of AbreEditor: 1 id, 2 station, 3 band, 4 frequency, 5 mode,
    // 6 and 7 reports, 8 date, 9 time, 10 MyCall, 11 operator, 12 remarks, 13 and 14 locators, 15
    // RnT, 16 satellite, 18 to 21 the references; index 17 is not shown.
    Text2->setText(fila.at(2));
    Text6->setText(fila.at(6));
    Text7->setText(fila.at(7));
    Text4->setText(fila.at(8));
    Text5->setText(fila.at(9));
    Text1->setText(fila.at(10));
    Text3->setText(fila.at(11));
    Text8->setText(fila.at(12));
    // A stored locator in small letters is shown in capitals rather than cut
    // back by the shape check.
    Text10->setText(fila.at(13).toUpper());
    Text11->setText(fila.at(14).toUpper());
    SOTA->setText(fila.at(18));
    IOTA->setText(fila.at(19));
    POTA->setText(fila.at(20));
    // MYSOTA is shown in capitals only for main-list origins; from the search window it is shown
    // as stored.
    MYSOTA->setText(principal ? fila.at(21).toUpper() : fila.at(21));
    const QString banda = fila.at(3);
    QString frecuencia = fila.at(4);
    const QString modo = fila.at(5);
    const qint64 id = qint64(Val(fila.at(1)));
    const int estado = int(Val(fila.at(15)));

    // The satellite name is trimmed, and its box shows only when something is left.
    Text12->setText(fila.at(16).trimmed());
    const bool conSatelite = !Text12->text().isEmpty();
    Text12->setVisible(conSatelite);
    Label5_1->setVisible(conSatelite);

    setWindowTitle(kTituloEdicion + QStringLiteral(" #") + QString::number(id));

    Combo2->vacia();
    QStringList modos;
    // The mode list depends on the origin; a stored mode missing from it is appended, so "RTTY"
    // from the main list becomes an eighth entry and stays selected.
    if (origen == Origen::ListaPrincipal)
        modos = {QStringLiteral("SSB"), QStringLiteral("CW"), QStringLiteral("FM"), QStringLiteral("DVoice"),
                 QStringLiteral("DV IP"), QStringLiteral("Echo"), QStringLiteral("Echo IP")};
    else if (origen == Origen::Busqueda)
        modos = {QStringLiteral("SSB"), QStringLiteral("CW"), QStringLiteral("FM"), QStringLiteral("DVoice")};
    else
        modos = {QStringLiteral("SSB"), QStringLiteral("FM"), QStringLiteral("CW"), QStringLiteral("Sat")};
    if (!modos.contains(modo))
        modos << modo;
    for (const QString &m : modos)
        Combo2->agrega(m);
    Combo2->selecciona(modo);

    mhz->vacia();
    for (const QString &v : entradasMHz(principal))
        mhz->agrega(v);
    // Only main-list origins turn a comma into a dot: "145,800" becomes "145.800", giving MHz
    // "145" and kHz "800". From the search window a comma frequency has no dot to split on.
    if (principal)
        frecuencia.replace(QLatin1Char(','), QLatin1Char('.'));
    const int punto = int(frecuencia.indexOf(QLatin1Char('.')));
    const QString parteMHz = punto >= 0 ? frecuencia.left(punto) : frecuencia;
    // Imported QSOs can carry other MHz values: shown as they are.
    if (!mhz->selecciona(parteMHz) && soloDigitos(parteMHz)) {
        mhz->agrega(parteMHz);
        mhz->selecciona(parteMHz);
    }
    // With no dot the kHz box is left empty.
    Text9->setText(punto >= 0 ? frecuencia.mid(punto + 1) : QString());
    Label11->setText(banda);

    // Only RnT values 0, 1 and 2 change the labels: 1 marks uploaded, 2 marks uploaded and
    // confirmed. Any other value leaves the "NO" that Descarga set.
    if (estado == 0 || estado == 1 || estado == 2) {
        subidoARnt->setText(estado >= 1 ? QStringLiteral("SI") : QStringLiteral("NO"));
        ConfARnt->setText(estado == 2 ? QStringLiteral("SI") : QStringLiteral("NO"));
    }

    // The snapshot is taken after filling, so uppercased locators or padded text count as
    // unchanged and are not written back on save.
    mostrado_.clear();
    for (QLineEdit *t : {Text1, Text10, Text3, Text2, Text4, Text5, MYSOTA, Text9, Text6, Text7, Text11, SOTA, Text12,
                         Text8, IOTA, POTA})
        mostrado_[t] = t->text();
    modoMostrado_ = Combo2->texto();
    mhzMostrado_ = mhz->texto();
    bandaMostrada_ = Label11->text();

    // The control that had the focus gets it back when the editor closes, as
    // the opener expects to go on where it was.
    QPointer<QWidget> activa = QApplication::activeWindow();
    QPointer<QWidget> previo = QApplication::focusWidget();
    Text1->setFocus(Qt::OtherFocusReason);
    // Blocks until Descarga, Guardar or Eliminar hides the window.
    exec();
    if (activa && activa->isVisible() && activa != this)
        QApplication::setActiveWindow(activa);
    // The main list hands the focus back through VuelveALaEntrada; the other origins restore the
    // previous focus directly.
    if (origen == Origen::ListaPrincipal)
        form1()->VuelveALaEntrada(previo);
    else if (previo && previo->isVisible())
        previo->setFocus(Qt::OtherFocusReason);
}

void AbreEditorDesdeLista()
{
    Form1 *f1 = form1();
    // The origin is set before the checks, so it changes even when nothing opens.
    FormularioOrigen = QStringLiteral("Form1");
    if (CuentaDeLabel6() == 0)
        return;
    QTreeWidgetItem *it = f1->ListView2->currentItem();
    // An empty list, or a current line that is not selected, opens nothing.
    if (!it || !it->isSelected())
        return;
    form5()->Abre(filaDeItem(it), Form5::Origen::ListaPrincipal);
}

void AbreEditorDesdeBusqueda()
{
    FormularioOrigen = QStringLiteral("Form6");
    // The count is the main window's QSOsMostrados, even though the row comes from the search
    // window.
    if (CuentaDeLabel6() == 0) {
        MsgBox(QStringLiteral("No hay QSOs para exportar!"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    const QStringList fila = form6()->FilaSeleccionada();
    // An empty row from the search window opens nothing.
    if (fila.isEmpty())
        return;
    form5()->Abre(fila, Form5::Origen::Busqueda);
}

void Form1::AbreEditor(const QString &id)
{
    // With no QSO stored in this run the newest QSO of the log is the one meant.
    Base base;
    if (!base.abre()) {
        MuestraErrorBase(QStringLiteral("No se pudo abrir el QSO."), base.error());
        return;
    }
    // Rows with an empty Modo are left out, so a log's header row is never opened.
    const QString columnas = QStringLiteral(
        "SELECT [id], [Estacion], [Banda], [Frecuencia], [Modo], [RSE], [RSR], [Fecha], [Hora], [MyCall], "
        "[Operador], [Obs], [MiGrid], [SuGrid], [RnT], [Nombre_Sat], [Argento], [SOTA], [IOTA], [POTA], [MYSOTA] "
        "FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>''");
    QVariantList valores = {LogEnUso};
    QString sql;
    // A blank id opens the newest QSO by date, time and id; otherwise that id, but only within the
    // log in use.
    if (id.trimmed().isEmpty())
        sql = columnas + QStringLiteral(" ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC LIMIT 1");
    else {
        sql = columnas + QStringLiteral(" AND [id]=?");
        valores << qint64(Val(id));
    }
    QStringList fila;
    {
        Consulta c(base, sql, valores);
        if (!c.siguiente()) {
            if (!c.ok())
                MuestraErrorBase(QStringLiteral("No se pudo leer el QSO."), c.error());
            return;
        }
        // An empty entry and then the 21 columns, so the layout matches filaDeItem.
        fila << QString();
        for (int i = 0; i < 21; ++i)
            fila << c.campo(i);
    }
    base.cierra();
    // The time is cut to its first five characters: "14:05:33" becomes "14:05".
    fila[kBusHora] = fila.at(kBusHora).left(5);
    // Refresca then reloads the main list after saving or deleting.
    FormularioOrigen = QStringLiteral("Form1");
    form5()->Abre(fila, Form5::Origen::UltimoQSO);
}

// ---- field checks ------------------------------------------------------

void Form5::FormaDeGrilla(QLineEdit *c)
{
    // AjustaGrilla can change the text and fire textChanged again; the flag stops that nested
    // call.
    if (enForma_)
        return;
    enForma_ = true;
    AjustaGrilla(c);
    enForma_ = false;
}

void Form5::Text10_Change() { FormaDeGrilla(Text10); }
void Form5::Text11_Change() { FormaDeGrilla(Text11); }

bool Form5::Comprobando()
{
    // A check that sends the focus back must not start the check of the field
    // the focus leaves on its way.
    return comprobando_;
}

// Empty and six characters always pass; four pass only where admiteCuatro is set. "GF05" is
// refused in Text10 and accepted in Text11.
void Form5::LargoDeGrilla(QLineEdit *caja, bool admiteCuatro)
{
    if (Comprobando())
        return;
    const auto n = caja->text().size();
    if (n == 0 || n == 6 || (admiteCuatro && n == 4))
        return;
    // Held during the message and the focus return, so the focus-out of the box being left does
    // not start its own check.
    comprobando_ = true;
    MsgBox(QStringLiteral("Grilla incorrecta!"), Botones::Ok, Icono::Exclamacion);
    caja->setFocus(Qt::OtherFocusReason);
    comprobando_ = false;
}

void Form5::Text10_LostFocus() { LargoDeGrilla(Text10, false); }
void Form5::Text11_LostFocus() { LargoDeGrilla(Text11, true); }

void Form5::Text4_LostFocus()
{
    if (Comprobando())
        return;
    const QString t = Text4->text();
    // The main entry's own date check: the same dates pass in both windows.
    if (FechaInvalida(t) == 0)
        return;
    comprobando_ = true;
    avisoFecha(Text4);
    comprobando_ = false;
}

void Form5::Text5_LostFocus()
{
    if (Comprobando())
        return;
    const QString t = Text5->text();
    // Value of the leading digits only: "2a" gives 2, "ab" gives 0.
    auto numero = [](const QString &s) {
        int n = 0;
        while (n < s.size() && EsDigito(s.at(n)))
            ++n;
        return s.left(n).toInt();
    };
    QString aviso;
    // "9:30" fails the shape check because it has four characters; "24:00" passes the shape but
    // fails with hours over 23.
    if (t.size() != 5 || t.at(2) != QLatin1Char(':'))
        aviso = QStringLiteral("Error Hora!\nFormato: HH:MM");
    else if (numero(t.left(2)) > 23)
        aviso = QStringLiteral("Error Hora!\nMayor de 23.");
    else if (numero(t.right(2)) > 59)
        aviso = QStringLiteral("Error Minutos!\nMayor de 59.");
    if (aviso.isEmpty())
        return;
    comprobando_ = true;
    Text5->setFocus(Qt::OtherFocusReason);
    MsgBox(aviso, Botones::Ok, Icono::Exclamacion);
    comprobando_ = false;
}

void Form5::Text9_LostFocus()
{
    if (Comprobando())
        return;
    const QString t = Text9->text();
    // Padded on the right to three digits: "8" becomes "800" and "05" becomes "050", even while a
    // row is loading.
    if (t.size() < 3)
        Text9->setText(t + QString(3 - t.size(), QLatin1Char('0')));
    // During loading the band label keeps the stored band.
    if (CargandoEdicion)
        return;
    comprobando_ = true;
    BandaDeFrecuenciaEdicion(mhz->texto(), Text9->text());
    comprobando_ = false;
}

void Form5::mhz_Click()
{
    if (CargandoEdicion || Comprobando())
        return;
    comprobando_ = true;
    BandaDeFrecuenciaEdicion(mhz->texto(), Text9->text());
    comprobando_ = false;
}

int BandaDeFrecuenciaEdicion(const QString &MHz, const QString &kHz)
{
    Form5 *f = form5();
    // Works on the single editor's MHz list, kHz box and band label.
    return MarcaBanda(MHz, kHz, false, f->mhz, f->Text9, f->Label11);
}

// ---- saving and deleting -----------------------------------------------

qint64 Form5::IdDelTitulo() const
{
    // Removes the title prefix and reads the rest as a number; after Descarga resets the title
    // this gives 0.
    QString t = windowTitle();
    t.remove(kTituloEdicion + QStringLiteral(" #"));
    return qint64(Val(t));
}

void Form5::Command1_Click()
{
    // What the operator changed, seen before this handler trims or capitalises.
    auto cambiado = [this](QLineEdit *c) { return c->text() != mostrado_.value(c); };
    QMap<QLineEdit *, bool> editado;
    for (auto it = mostrado_.cbegin(); it != mostrado_.cend(); ++it)
        editado[it.key()] = cambiado(it.key());
    const bool modoEditado = Combo2->texto() != modoMostrado_;
    // The frequency counts as changed when either the MHz choice or the kHz text differs from what
    // was shown.
    const bool frecuenciaEditada = mhz->texto() != mhzMostrado_ || editado.value(Text9);

    // The mode "Sat" needs a satellite name.
    if (Combo2->texto() == QLatin1String("Sat") && Text12->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe agregar el nombre del Satélite"), Botones::Ok, Icono::Critico);
        Text12->setFocus();
        return;
    }
    Text12->setText(Text12->text().toUpper());
    if (Text2->text() == Text1->text()) {
        MsgBox(QStringLiteral("QSO con la propia estación???"), Botones::Ok, Icono::Critico);
        Text2->setFocus();
        return;
    }
    if (Text2->text() == Text3->text()) {
        MsgBox(QStringLiteral("QSO con el Operador???"), Botones::Ok, Icono::Critico);
        Text2->setFocus();
        return;
    }
    for (QLineEdit *r : {Text6, Text7}) {
        // Both reports are checked on every save, edited or not: a blank report or a
        // ReporteIncorrecto result of 1 stops the save.
        if (ReporteIncorrecto(r->text()) == 1 || r->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Reporte incorrecto!"), Botones::Ok, Icono::Exclamacion);
            r->setFocus();
            return;
        }
    }
    // A date or time the operator changed must be one, or the row's order breaks.
    const QDate fecha = QDate::fromString(Text4->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // The date and time are checked only when edited, so an odd stored value that is left alone
    // still saves.
    if (editado.value(Text4) && FechaInvalida(Text4->text().trimmed()) != 0) {
        avisoFecha(Text4);
        return;
    }
    if (editado.value(Text5) && HoraInvalida(Text5->text()) == 1) {
        Text5->setFocus();
        MsgBox(QStringLiteral("Error Hora!\nFormato: HH:MM"), Botones::Ok, Icono::Exclamacion);
        return;
    }

    // Argento is derived from the worked station on every save and always written.
    const QString argento = ProvinciaDeSenal(Text2->text());
    // References are trimmed only when edited, keeping unedited stored values untouched.
    for (QLineEdit *t : {SOTA, POTA, MYSOTA})
        if (editado.value(t))
            t->setText(t->text().trimmed());
    const qint64 id = IdDelTitulo();

    // Only what the operator changed is written: a field that could not show
    // the stored value whole (a long remark, a fourth kHz digit, seconds of the
    // time) keeps it.
    QStringList asignaciones;
    QVariantList valores;
    // Each change appends "[column]=?" and its value in step; the id is appended last to match the
    // WHERE placeholder.
    auto pon = [&](const char *columna, const QString &valor) {
        asignaciones << QStringLiteral("[%1]=?").arg(QString::fromLatin1(columna));
        valores << valor;
    };
    if (modoEditado)
        pon("Modo", Combo2->texto());
    if (Label11->text() != bandaMostrada_)
        pon("Banda", Label11->text());
    const struct {
        const char *columna;
        QLineEdit *caja;
    } textos[] = {{"MyCall", Text1}, {"Estacion", Text2}, {"RSE", Text6},     {"RSR", Text7},
                  {"Obs", Text8},    {"Operador", Text3}, {"MiGrid", Text10}, {"SuGrid", Text11},
                  {"Nombre_Sat", Text12}, {"SOTA", SOTA}, {"IOTA", IOTA},     {"POTA", POTA}, {"MYSOTA", MYSOTA}};
    for (const auto &t : textos)
        if (editado.value(t.caja))
            pon(t.columna, t.caja->text());
    // The date goes through FechaParaBase from the parsed value, not the raw text.
    if (editado.value(Text4))
        pon("Fecha", FechaParaBase(fecha.toString(QStringLiteral("dd/MM/yyyy"))));
    if (editado.value(Text5))
        pon("Hora", HoraParaBase(Text5->text()));
    // Written as MHz, a dot and kHz: "145" and "800" give "145.800".
    if (frecuenciaEditada)
        pon("Frecuencia", mhz->texto() + QLatin1Char('.') + Text9->text());
    // RnT is cleared on every save, so the SET list is never empty and the UPDATE is always well
    // formed.
    pon("RnT", QString());
    pon("Argento", argento);
    valores << id;

    Base base;
    if (!base.abre()
        || !base.ejecuta(QStringLiteral("UPDATE Tabla1 SET %1 WHERE [id]=?").arg(asignaciones.join(QStringLiteral(", "))),
                         valores)) {
        MuestraErrorBase(QStringLiteral("No se pudo guardar el QSO #") + QString::number(id) + QLatin1Char('.'),
                         base.error());
        return;
    }
    // The list the editor came from can show a QSO deleted since (from the
    // search window): the update then touches no row, and that is said.
    const bool existia = sqlite3_changes(base.db()) > 0;
    base.cierra();
    if (!existia)
        MsgBox(QStringLiteral("El QSO #") + QString::number(id)
                   + QStringLiteral(" ya no existe en el log: fue borrado. No se guardó nada."),
               Botones::Ok, Icono::Exclamacion);
    // The window hides and refreshes even when the row was gone.
    cerrando_ = true;
    hide();
    cerrando_ = false;
    Refresca(id);
}

void Form5::Command2_Click()
{
    const qint64 id = IdDelTitulo();
    const int r = MsgBox(QStringLiteral("Elimina el QSO #") + QString::number(id)
                             + QStringLiteral("?\n\nLos datos no se podrán recuperar!"),
                         Botones::SiNo, Icono::Pregunta, QString(), RespNo);
    // Answering No still closes the editor and refreshes the origin.
    if (r == RespSi) {
        Base base;
        if (!base.abre() || !base.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE ([id] = ?)"), {id})) {
            MuestraErrorBase(QStringLiteral("No se pudo eliminar el QSO #") + QString::number(id) + QLatin1Char('.'),
                             base.error());
            return;
        }
    }
    cerrando_ = true;
    hide();
    cerrando_ = false;
    Refresca(id);
}

void Form5::Refresca(qint64 id)
{
    if (FormularioOrigen == QLatin1String("Form1")) {
        Form1 *f1 = form1();
        f1->ListView2->hide();
        // The current page is reloaded from PrimerRegistro, so the list stays on the page the
        // operator was viewing.
        f1->ListView2->clear();
        CargaLog(LogEnUso, PrimerRegistro);
        // The page in view can vanish when its only QSO was deleted: show the
        // page that is now the last one.
        if (f1->ListView2->topLevelItemCount() == 0 && PrimerRegistro > 1) {
            PaginaActual = TotalPaginas > 0 ? TotalPaginas : 1;
            PrimerRegistro = (PaginaActual - 1) * kQSOsPorPagina + 1;
            f1->ListView2->clear();
            CargaLog(LogEnUso, PrimerRegistro);
        }
    }
    // For the search window only the row with this id is updated.
    if (FormularioOrigen == QLatin1String("Form6"))
        ActualizaFilaExportar(id);
}
