/*
 * Keeps satelites.txt, whose lines hold name;uplink;downlink;mode;subtone and sometimes a
 * frequency, and runs the modal dialog that adds, edits and deletes them. PartesSatelite is the
 * one parser: both list loaders, the edit frame and the validity filter go through it. The dialog
 * fills List1 from the file, sorted by name. "Agregar" appends a line to the file as read, while
 * "Aceptar" and "Eliminar" change List1 and then write all of it back. After each write the main
 * window reloads its satellites through form1()->CargaSatelites(). Form_Load must run before the
 * dialog is used, and cargado_ tells the caller whether a load is still current.
 */
#include "main/form11.h"

#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QCloseEvent>
#include <QFileInfo>

// ---- the satellite list file --------------------------------------------------

Satelite PartesSatelite(const QString &linea)
{
    // A line needs four ";" to be valid. "A;B;C;D" has only three, so the search for the fourth
    // field's end fails and an empty, invalid Satelite comes back.
    Satelite s;
    QString *campos[4] = {&s.Nombre, &s.Subida, &s.Bajada, &s.Modo};
    qsizetype desde = 0;
    for (QString *c : campos) {
        const qsizetype hasta = linea.indexOf(QLatin1Char(';'), desde);
        if (hasta < 0)
            return Satelite();
        *c = linea.mid(desde, hasta - desde);
        desde = hasta + 1;
    }
    // Whatever follows the fourth ";" is split once more. In "AO-7;70cm;2m;SSB;100.4" the rest
    // "100.4" has no ";", so it is the subtone and Frecuencia stays empty. In "X;2m;70cm;FM;
    // ;145.900" the subtone is " " and the frequency is "145.900". Any later ";" stays inside
    // Frecuencia.
    const QString resto = linea.mid(desde);
    const qsizetype sep = resto.indexOf(QLatin1Char(';'));
    if (sep >= 0) {
        s.SubTono = resto.left(sep);
        s.Frecuencia = resto.mid(sep + 1);
        s.seisCampos = true;
    } else {
        s.SubTono = resto;
    }
    s.valida = true;
    return s;
}

FrecuenciaSatelite SubidaAEntrada(const QString &rotuloSubida)
{
    FrecuenciaSatelite f;
    // banda takes whatever number Val reads from the front of the text left after the label's
    // prefix. The frequency is the part after the first blank: "Subida: 70cm 435.800" gives
    // "435.800", so Mhz is "435" and Khz is "800".
    const QString resto = QString(rotuloSubida).remove(QStringLiteral("Subida: "));
    f.banda = int(Val(resto));
    const qsizetype blanco = resto.indexOf(QLatin1Char(' '));
    const QString parte = blanco < 0 ? QString() : resto.mid(blanco + 1);
    // MHz and kHz meet at the point, so that 23 cm ("1267.500") splits as 2 m and 70 cm do.
    const qsizetype punto = parte.indexOf(QLatin1Char('.'));
    if (punto >= 0) {
        f.Mhz = parte.left(punto);
        f.Khz = parte.mid(punto + 1, 3);
    } else {
        // When there is no point, the first three and the last three characters are taken. A text
        // shorter than six characters therefore shares characters between the two.
        f.Mhz = parte.left(3);
        f.Khz = parte.right(3);
    }
    // Only the 70 and 2 bands get a fallback frequency when none was found. Any other band keeps a
    // blank Mhz and Khz.
    if (f.Mhz.trimmed().isEmpty()) {
        if (f.banda == 70) {
            f.Mhz = QStringLiteral("435");
            f.Khz = QStringLiteral("550");
        } else if (f.banda == 2) {
            f.Mhz = QStringLiteral("145");
            f.Khz = QStringLiteral("550");
        }
    }
    return f;
}

QString RutaSatelites() { return RutaPrograma(QStringLiteral("satelites.txt")); }

QStringList SatelitesPorDefecto()
{
    return {QStringLiteral("AO-7;70cm;2m;SSB;100.4"),    QStringLiteral("AO-73;70cm;2m;SSB; "),
            QStringLiteral("XW-2A;70cm;2m;SSB; "),       QStringLiteral("XW-2B;70cm;2m;SSB; "),
            QStringLiteral("XW-2C;70cm;2m;SSB; "),       QStringLiteral("XW-2D;70cm;2m;SSB; "),
            QStringLiteral("XW-2F;70cm;2m;SSB; "),       QStringLiteral("CAS-4A;70cm;2m;SSB; "),
            QStringLiteral("CAS-4B;70cm;2m;SSB; "),      QStringLiteral("LILACSAT-2;2m;70cm;SSB;"),
            QStringLiteral("FO-29;2m;70cm;SSB; "),       QStringLiteral("SO-50;2m;70cm;FM;67.0"),
            QStringLiteral("AO-85;70cm;2m;FM;67.0"),     QStringLiteral("IO-86;2m;70cm;FM;88.5"),
            QStringLiteral("AO-91;70cm;2m;FM;67.0"),     QStringLiteral("AO-92;70cm;2m;FM;67.0")};
}

bool CreaSatelitesPorDefecto() { return EscribeLineasAnsi(RutaSatelites(), SatelitesPorDefecto()); }

// ---- the editor ----------------------------------------------------------------

namespace {
// Handed to FormularioUnico by form11(), which returns the dialog through it.
Form11 *instancia = nullptr;

// These are the choices of the band and mode lists in both frames. VerificaFrecuencia and the
// max-length handlers compare against these exact texts.
const QStringList kBandas = {QStringLiteral("2m"), QStringLiteral("70cm"), QStringLiteral("23cm")};
const QStringList kModos = {QStringLiteral("FM"), QStringLiteral("SSB")};

const QString kFaltaNombre = QStringLiteral("Falta el nombre del Satélite!");
const QString kBandasIguales = QStringLiteral("Banda de Subida igual a la de Bajada ?");

// A 23 cm frequency has four MHz digits, so its expected text is eight characters long instead of
// seven.
QString formato(bool es23)
{
    return es23 ? QStringLiteral("En 23 cm, el formato de la frecuencia es:\n\nMMMM.KKK")
                : QStringLiteral("El formato de la frecuencia es:\n\nMMM.KKK");
}

// The five labels of an add or edit frame, and the boxes beside them.
void rotulos(QWidget *marco)
{
    const char *textos[5] = {"Nombre:", "Subida:", "Bajada:", "Modo:", "Sub Tono:"};
    // These tops are the y positions of the boxes that the constructor places in each frame. The
    // +40 lowers each label to line up with its box.
    const int tops[5] = {300, 840, 1320, 1800, 2280};
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(QString::fromUtf8(textos[i]), marco);
        Ubica(l, 120, tops[i] + 40, 900, 255);
    }
}
// Every text box is 330 high; only its position and width vary.
QLineEdit *caja(QWidget *padre, const char *nombre, int x, int y, int w) { return CreaCaja(padre, nombre, x, y, w, 330); }
ListaDesplegable *lista(QWidget *padre, const char *nombre, int x, int y)
{
    auto *c = Crea<ListaDesplegable>(padre, nombre);
    Ubica(c, x, y, 975, 330);
    return c;
}
// The list is emptied first, so calling this again never duplicates choices.
void llena(ListaDesplegable *c, const QStringList &valores)
{
    c->vacia();
    for (const QString &v : valores)
        c->agrega(v);
}
// Shows a stored value that the choices lack by adding it first.
void muestra(ListaDesplegable *c, const QString &valor)
{
    // A value that the fixed choices lack, such as a band written by hand in the file, is added to
    // the list so that it is shown and saved back unchanged. Otherwise the selection could not
    // hold it.
    if (c->findText(valor, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        c->agrega(valor);
    c->selecciona(valor);
}
// On failure the path and the writer's error text are shown and false is returned. The callers
// then undo their change to the list.
bool escribeSatelites(const QStringList &lineas)
{
    QString error;
    if (EscribeLineasAnsi(RutaSatelites(), lineas, &error))
        return true;
    MsgBox(QStringLiteral("No se pudo guardar la lista de satélites:\n") + RutaSatelites() + QLatin1Char('\n') + error,
           Botones::Ok, Icono::Critico);
    return false;
}
// The name is the text before the first ";". An item with no ";" is all name.
QString nombreDeItem(const QString &item) { return item.section(QLatin1Char(';'), 0, 0); }
// A ";" or a line break would split the stored line differently when read
// back: refused, never dropped, so that what is stored is what was typed.
QString problemaDeSeparador(const QString &que, const QString &texto)
{
    if (texto.contains(QLatin1Char(';')))
        return QStringLiteral("%1 no puede tener el carácter \";\": satelites.txt lo usa para separar los datos.").arg(que);
    if (texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n')))
        return QStringLiteral("%1 no puede tener saltos de línea!").arg(que);
    return QString();
}
// The name is stored in capitals, so each character is checked as it will be
// stored, and named as the operator typed it: "µ" fits the file, its capital
// (the Greek "Μ") does not.
QString problemaDeNombre(const QString &nombre)
{
    const QString que = QStringLiteral("El nombre del satélite"), archivo = QStringLiteral("satelites.txt");
    if (const QString p = problemaDeSeparador(que, nombre); !p.isEmpty())
        return p;
    // The loop steps one code point at a time, taking a surrogate pair as one unit. That way the
    // ANSI check and the message see a whole character, not half of one.
    for (qsizetype i = 0; i < nombre.size();) {
        const qsizetype n =
            (nombre.at(i).isHighSurrogate() && i + 1 < nombre.size() && nombre.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QString car = nombre.mid(i, n);
        i += n;
        const QString problema = ProblemaDeCaracterAnsi(que, car, archivo);
        if (!problema.isEmpty())
            return problema;
        // The typed character is checked first and then its capital, because Text1 and Text2 are
        // uppercased before the line is built.
        if (!ProblemaDeCaracterAnsi(que, car.toUpper(), archivo).isEmpty())
            return QStringLiteral("%1 no puede tener el carácter \"%2\": se guarda en mayúsculas y %3 no puede "
                                  "guardar su mayúscula.")
                .arg(que, car, archivo);
    }
    return QString();
}
QString problemaDeSubtono(const QString &subtono)
{
    const QString que = QStringLiteral("El subtono");
    if (const QString p = problemaDeSeparador(que, subtono); !p.isEmpty())
        return p;
    return ProblemaDeCaracterAnsi(que, subtono, QStringLiteral("satelites.txt"));
}
// A value set by code is checked again before it is stored. The name box
// holds the name in capitals by now; a refused one goes back to what was
// typed, which the message names.
bool guardable(QLineEdit *nombre, const QString &tecleado, QLineEdit *subtono)
{
    // The name is checked before the subtone, and only the first problem found is reported. The
    // name is checked as typed, not as the box now holds it.
    for (const auto &[caja, problema] : {std::pair{nombre, problemaDeNombre(tecleado)},
                                         std::pair{subtono, problemaDeSubtono(subtono->text())}})
        if (!problema.isEmpty()) {
            if (caja == nombre)
                nombre->setText(tecleado);
            MsgBox(problema, Botones::Ok, Icono::Exclamacion);
            caja->setFocus();
            return false;
        }
    return true;
}
QChar filtroFrecuencia(QChar c)
{
    // Only digits, the point, character 8 (backspace) and "?" are passed through, and toUpper
    // leaves all of them unchanged. Every other key gets a null QChar back.
    if ((c.unicode() >= '0' && c.unicode() <= '9') || c == QLatin1Char('.') || c.unicode() == 8 || c == QLatin1Char('?'))
        return c.toUpper();
    return QChar();
}
} // namespace

Form11 *form11() { return FormularioUnico(instancia); }

Form11::~Form11() { SueltaFocoSinAvisar(this); }

Form11::Form11() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Editar Satélites ..."));
    setModal(true);
    // The height of 3060 fits one frame row. ReiniciaLista sets it again whenever the list is
    // reset.
    setFixedSize(Tw(9600), Tw(3060));

    Frame2 = Crea<QGroupBox>(this, "Frame2", QStringLiteral("Editar"));
    Ubica(Frame2, 240, 120, 4575, 2775);
    List1 = Crea<QListWidget>(Frame2, "List1");
    Ubica(List1, 120, 300, 4335, 2355);
    // Label2 is never shown: it holds, as text, the row of the item that the edit frame was opened
    // on.
    Label2 = Crea<QLabel>(Frame2, "Label2");
    Label2->hide();

    Frame1 = Crea<QGroupBox>(this, "Frame1", QStringLiteral("Agregar"));
    Ubica(Frame1, 5160, 120, 4095, 2775);
    rotulos(Frame1);
    Text1 = caja(Frame1, "Text1", 1080, 300, 1815);
    Combo1 = lista(Frame1, "Combo1", 1080, 840);
    Frec_new = caja(Frame1, "Frec_new", 2160, 840, 1215);
    Combo2 = lista(Frame1, "Combo2", 1080, 1320);
    Combo3 = lista(Frame1, "Combo3", 1080, 1800);
    Text4 = caja(Frame1, "Text4", 1080, 2280, 975);
    Command1 = Crea<QPushButton>(Frame1, "Command1", QStringLiteral("Agregar"));
    Ubica(Command1, 2760, 2220, 1215, 420);

    Frame3 = Crea<QGroupBox>(this, "Frame3", QStringLiteral("Editando ..."));
    // Frame3 starts below the window's fixed height. ReiniciaLista moves it up onto Frame2's spot,
    // which has the same x and the same size.
    Ubica(Frame3, 240, 3000, 4575, 2775);
    rotulos(Frame3);
    Text2 = caja(Frame3, "Text2", 1080, 300, 1815);
    Combo8 = lista(Frame3, "Combo8", 1080, 840);
    Text5 = caja(Frame3, "Text5", 2160, 840, 1215);
    Combo7 = lista(Frame3, "Combo7", 1080, 1320);
    Combo6 = lista(Frame3, "Combo6", 1080, 1800);
    Text3 = caja(Frame3, "Text3", 1080, 2280, 975);
    Command2 = Crea<QPushButton>(Frame3, "Command2", QStringLiteral("Aceptar"));
    Ubica(Command2, 3480, 300, 975, 420);
    Command4 = Crea<QPushButton>(Frame3, "Command4", QStringLiteral("Eliminar"));
    Ubica(Command4, 3480, 1260, 975, 420);
    Command3 = Crea<QPushButton>(Frame3, "Command3", QStringLiteral("Cancelar"));
    Ubica(Command3, 3480, 2220, 975, 420);
    // The edit frame covers the list while it is shown.
    Frame3->setAutoFillBackground(true);
    Frame3->hide();
    // Push buttons in a QDialog are auto-default, so Enter in a box would press one. Turning that
    // off leaves Enter with the boxes.
    for (QPushButton *b : {Command1, Command2, Command3, Command4})
        b->setAutoDefault(false);

    // satelites.txt holds what its code page has, anything else coming back
    // as "?", and splits its lines at ";". The name is stored in capitals, so
    // it is checked so. The frequency boxes' filters let no separator in.
    for (QLineEdit *t : {Text1, Text2})
        CuidaTexto(t, [](const QString &texto) { return problemaDeNombre(texto); });
    for (QLineEdit *t : {Text4, Text3})
        CuidaTexto(t, [](const QString &texto) { return problemaDeSubtono(texto); });
    InstalaFiltroTeclas(Frec_new, filtroFrecuencia);
    InstalaFiltroTeclas(Text5, filtroFrecuencia);
    // The band range is checked only when focus leaves a frequency box. The buttons check its
    // shape alone.
    AlCambiarFoco(Frec_new, [this](bool entra) {
        if (!entra)
            Frec_new_LostFocus();
    });
    AlCambiarFoco(Text5, [this](bool entra) {
        if (!entra)
            Text5_LostFocus();
    });
    connect(Combo1, &ListaDesplegable::seleccionCambiada, this, &Form11::Combo1_Click);
    connect(Combo8, &ListaDesplegable::seleccionCambiada, this, &Form11::Combo8_Change);
    connect(Command1, &QPushButton::clicked, this, &Form11::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form11::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form11::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form11::Command4_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &Form11::List1_DblClick);
}

void Form11::AgregaOrdenado(const QString &item)
{
    // Sorted by name as the main window's list is ("AO-7" before "AO-73"), letter
    // case aside; equal texts keep their order.
    auto despues = [&item](const QString &otro) {
        // Names are compared before whole lines because ";" sorts after "3". Comparing "AO-7;..."
        // with "AO-73;..." directly would put AO-73 first, while the names "AO-7" and "AO-73"
        // order as a prefix before its extension. Only on equal names is the rest of the line
        // compared.
        const int c = nombreDeItem(otro).compare(nombreDeItem(item), Qt::CaseInsensitive);
        return c > 0 || (c == 0 && otro.compare(item, Qt::CaseInsensitive) > 0);
    };
    int i = List1->count();
    // The insertion point moves back from the end while the item before it sorts after the new
    // one, so a new item lands after any item that compares equal to it.
    while (i > 0 && despues(List1->item(i - 1)->text()))
        --i;
    List1->insertItem(i, item);
}

void Form11::ReiniciaLista()
{
    // A reloaded list has other positions: an edit open on the old one ends.
    Frame3->hide();
    Label2->clear();
    editado_.clear();
    List1->clear();
    // Frame3 goes to the top of the window so that, when shown, it covers List1. Each reset moves
    // it there again.
    Frame3->move(Frame3->x(), Tw(120));
    setFixedHeight(Tw(3060));
}

void Form11::Form_Load()
{
    // The edit frame is closed and the list emptied first, so a second load does not duplicate the
    // items.
    ReiniciaLista();
    QStringList lineas;
    LeeLineasAnsi(RutaSatelites(), &lineas);
    for (const QString &linea : lineas) {
        const Satelite s = PartesSatelite(linea);
        if (!s.valida)
            continue;
        // An empty subtone becomes " " in the list item, so that field is never empty there.
        const QString sub = s.SubTono.isEmpty() ? QStringLiteral(" ") : s.SubTono;
        // Every item built here ends with ";" plus the frequency, even an empty one.
        // "AO-7;70cm;2m;SSB;100.4" is listed as "AO-7;70cm;2m;SSB;100.4;".
        AgregaOrdenado(s.Nombre + QLatin1Char(';') + s.Subida + QLatin1Char(';') + s.Bajada + QLatin1Char(';') + s.Modo +
                       QLatin1Char(';') + sub + QLatin1Char(';') + s.Frecuencia);
    }
    Frec_new->clear();
    Text1->clear();
    Text4->clear();
    llena(Combo1, kBandas);
    Combo1->selecciona(QStringLiteral("2m"));
    llena(Combo2, kBandas);
    Combo2->selecciona(QStringLiteral("70cm"));
    llena(Combo3, kModos);
    Combo3->selecciona(QStringLiteral("FM"));
    // The flag stays set until the dialog is closed through closeEvent or reject.
    cargado_ = true;
}

// The limit is 8 for "1267.500" in 23 cm and 7 for "145.900" in 2 m or 70 cm.
void Form11::Combo1_Click() { Frec_new->setMaxLength(Combo1->texto() == QLatin1String("23cm") ? 8 : 7); }

void Form11::Combo8_Change() { Text5->setMaxLength(Combo8->texto() == QLatin1String("23cm") ? 8 : 7); }

bool Form11::VerificaFrecuencia(QLineEdit *caja, ListaDesplegable *subida, bool conRango)
{
    const QString t = caja->text();
    const QString banda = subida->texto();
    const bool es23 = banda == QLatin1String("23cm");
    // A point is always needed. In 23 cm the text must be exactly 8 characters. Otherwise it must
    // be exactly 7 only when the range is checked; without the range check any length with a point
    // passes.
    const bool forma = t.contains(QLatin1Char('.')) && (es23 ? t.size() == 8 : (!conRango || t.size() == 7));
    if (!forma) {
        MsgBox(formato(es23), Botones::Ok, Icono::Exclamacion);
        caja->setFocus();
        return false;
    }
    if (!conRango)
        return true;
    // The MHz are the first 4 characters in 23 cm and the first 3 otherwise. "1267.500" gives
    // 1267, which is inside 1267–1268. "435.800" with 2m chosen gives 435, which is outside
    // 144–148.
    const double m = Val(t.left(es23 ? 4 : 3));
    QString fuera;
    if (banda == QLatin1String("2m") && (m < 144 || m > 148))
        fuera = QStringLiteral("No es de la banda de 2m!");
    else if (banda == QLatin1String("70cm") && (m < 430 || m > 440))
        fuera = QStringLiteral("No es de la banda de 70m!");
    else if (es23 && (m < 1267 || m > 1268))
        fuera = QStringLiteral("No es de la banda de satélites en 23cm!\ndebe estar en 1267MHz");
    if (fuera.isEmpty())
        return true;
    MsgBox(QStringLiteral("La frecuencia es ") + t + QLatin1Char('\n') + fuera, Botones::Ok, Icono::Exclamacion);
    caja->setFocus();
    return false;
}

void Form11::Frec_new_LostFocus()
{
    // A blank frequency is no frequency: the edit frame shows one for a line without it.
    if (verificando_ || Frec_new->text().trimmed().isEmpty())
        return;
    // While this flag is set, both focus-loss handlers skip their check. The message box and the
    // setFocus inside VerificaFrecuencia can move focus, and without the flag that could start a
    // second check and show a second message.
    verificando_ = true;
    VerificaFrecuencia(Frec_new, Combo1, true);
    verificando_ = false;
}

void Form11::Text5_LostFocus()
{
    if (verificando_ || Text5->text().trimmed().isEmpty())
        return;
    verificando_ = true;
    VerificaFrecuencia(Text5, Combo8, true);
    verificando_ = false;
}

bool Form11::NombreRepetido(const QString &nombre, int salvoFila) const
{
    // The comparison is exact and case-sensitive, on names only. salvoFila -1 checks every row;
    // otherwise that row is skipped so an edited item does not clash with itself.
    for (int i = 0; i < List1->count(); ++i)
        if (i != salvoFila && nombreDeItem(List1->item(i)->text()) == nombre)
            return true;
    return false;
}

bool Form11::GuardaLista()
{
    // Each item's text becomes one line, in the list's sorted order, and the whole file is
    // replaced.
    QStringList lineas;
    for (int i = 0; i < List1->count(); ++i)
        lineas << List1->item(i)->text();
    return escribeSatelites(lineas);
}

void Form11::Command1_Click()
{
    const QString tecleado = Text1->text();
    // The box is uppercased before any check, so the duplicate test and the stored line both use
    // the capitalised name.
    Text1->setText(tecleado.toUpper());
    const QString nombre = Text1->text();
    if (nombre.trimmed().isEmpty()) {
        MsgBox(kFaltaNombre, Botones::Ok, Icono::Exclamacion);
        Text1->setFocus();
        return;
    }
    if (Combo1->texto() == Combo2->texto()) {
        MsgBox(kBandasIguales, Botones::Ok, Icono::Exclamacion);
        Combo2->setFocus();
        return;
    }
    // A blank frequency is allowed. A non-blank one must only have the right shape here, since its
    // range is checked when focus leaves the box.
    if (!Frec_new->text().trimmed().isEmpty()) {
        verificando_ = true;
        const bool bien = VerificaFrecuencia(Frec_new, Combo1, false);
        verificando_ = false;
        if (!bien)
            return;
    }
    if (!guardable(Text1, tecleado, Text4))
        return;
    if (NombreRepetido(nombre, -1)) {
        MsgBox(QStringLiteral("el satélite ") + nombre + QStringLiteral(" ya está en la lista!"), Botones::Ok,
               Icono::Exclamacion);
        Text1->setFocus();
        return;
    }
    // Empty fields become " " in the boxes themselves, so the built line always has six fields.
    if (Frec_new->text().isEmpty())
        Frec_new->setText(QStringLiteral(" "));
    if (Text4->text().isEmpty())
        Text4->setText(QStringLiteral(" "));
    const QString nueva = nombre + QLatin1Char(';') + Combo1->texto() + QLatin1Char(';') + Combo2->texto() +
                          QLatin1Char(';') + Combo3->texto() + QLatin1Char(';') + Text4->text() + QLatin1Char(';') +
                          Frec_new->text();
    // The file is written whole, so a last line without its line end still gets one.
    QStringList lineas;
    // If the file is missing, lineas stays empty and the new file holds just the new line.
    // Appending to the lines as read keeps the file's own order and any lines that the list skips.
    if (QFileInfo::exists(RutaSatelites()) && !LeeLineasAnsi(RutaSatelites(), &lineas)) {
        // Writing the new line alone would lose every satellite of the file.
        MsgBox(QStringLiteral("No se pudo leer satelites.txt; el satélite no se agregó."), Botones::Ok, Icono::Critico);
        return;
    }
    lineas << nueva;
    if (!escribeSatelites(lineas))
        return;
    // The main window reloads first, then the dialog reloads its list from the file it just wrote.
    form1()->CargaSatelites();
    RecargaLista();
    Text1->clear();
    Frec_new->clear();
}

void Form11::List1_DblClick(QListWidgetItem *item)
{
    if (!item)
        return;
    // The lists are refilled for each opening, because muestra may have added odd values during
    // the last edit.
    llena(Combo8, kBandas);
    llena(Combo7, kBandas);
    llena(Combo6, kModos);
    Combo6->selecciona(QStringLiteral("FM"));
    Text3->setText(QStringLiteral(" "));
    // The row and the text together let ItemEditado find the item again, even if the list changes
    // while the frame is open.
    Label2->setText(QString::number(List1->row(item)));
    editado_ = item->text();
    const Satelite s = PartesSatelite(item->text());
    // setText cuts text longer than the maximum length. The limit must therefore follow the stored
    // uplink before the frequency is set, or a 23 cm "1267.500" left under a limit of 7 would
    // become "1267.50".
    Text5->setMaxLength(s.Subida == QLatin1String("23cm") ? 8 : 7);
    Text2->setText(s.Nombre);
    muestra(Combo8, s.Subida);
    muestra(Combo7, s.Bajada);
    muestra(Combo6, s.Modo);
    Text3->setText(s.SubTono);
    Text5->setText(s.Frecuencia);
    Frame3->show();
    Frame3->raise();
}

void Form11::Command2_Click()
{
    const QString tecleado = Text2->text();
    Text2->setText(tecleado.toUpper());
    const QString nombre = Text2->text();
    // toInt gives 0 when Label2 holds no number.
    const int fila = Label2->text().toInt();
    if (nombre.trimmed().isEmpty()) {
        MsgBox(kFaltaNombre, Botones::Ok, Icono::Exclamacion);
        Text2->setFocus();
        return;
    }
    // The edited line passes the same checks as a new one.
    if (Combo8->texto() == Combo7->texto()) {
        MsgBox(kBandasIguales, Botones::Ok, Icono::Exclamacion);
        Combo7->setFocus();
        return;
    }
    if (!Text5->text().trimmed().isEmpty()) {
        verificando_ = true;
        const bool bien = VerificaFrecuencia(Text5, Combo8, false);
        verificando_ = false;
        if (!bien)
            return;
    }
    if (!guardable(Text2, tecleado, Text3))
        return;
    // The edited item's current row is excluded; when that item is gone, the row stored in Label2
    // is excluded instead.
    if (NombreRepetido(nombre, ItemEditado() ? List1->row(ItemEditado()) : fila)) {
        MsgBox(QStringLiteral("el satélite ") + nombre + QStringLiteral(" ya está en la lista!"), Botones::Ok,
               Icono::Exclamacion);
        Text2->setFocus();
        return;
    }
    // If the opened item is no longer in the list, nothing is saved and the frame stays open.
    QListWidgetItem *item = ItemEditado();
    if (!item)
        return;
    if (Text3->text().isEmpty())
        Text3->setText(QStringLiteral(" "));
    if (Text5->text().isEmpty())
        Text5->setText(QStringLiteral(" "));
    // The old text is kept so that a failed write restores the list to match the file.
    const QString anterior = item->text();
    item->setText(nombre + QLatin1Char(';') + Combo8->texto() + QLatin1Char(';') + Combo7->texto() + QLatin1Char(';') +
                  Combo6->texto() + QLatin1Char(';') + Text3->text() + QLatin1Char(';') + Text5->text());
    if (!GuardaLista()) {
        item->setText(anterior);
        return;
    }
    // Only Frame3 and the dialog are hidden; cargado_ stays set, so the next opening can show the
    // edited list as it is.
    Frame3->hide();
    hide();
    form1()->CargaSatelites();
}

void Form11::Command3_Click()
{
    // Nothing is saved or reloaded here, and cargado_ is left set, unlike in closeEvent and
    // reject.
    Frame3->hide();
    hide();
}

void Form11::Command4_Click()
{
    // Any answer other than RespSi keeps the satellite.
    if (MsgBox(QStringLiteral("Elimina Satélite ") + Text2->text() + QLatin1Char('?'), Botones::SiNo, Icono::Pregunta,
               QString(), RespNo) != RespSi)
        return;
    QListWidgetItem *item = ItemEditado();
    if (!item)
        return;
    const int fila = List1->row(item);
    const QString quitado = item->text();
    // takeItem hands over the item, which is deleted here. On a failed write the same text goes
    // back into the same row.
    delete List1->takeItem(fila);
    if (!GuardaLista()) {
        List1->insertItem(fila, quitado);
        return;
    }
    Frame3->hide();
    form1()->CargaSatelites();
    RecargaLista();
}

void Form11::RecargaLista()
{
    ReiniciaLista();
    QStringList lineas;
    LeeLineasAnsi(RutaSatelites(), &lineas);
    for (const QString &linea : lineas) {
        if (!PartesSatelite(linea).valida)
            continue;
        // Fields from the fifth on are kept as one piece, including any frequency after its ";".
        // An empty piece becomes " ": "LILACSAT-2;2m;70cm;SSB;" is listed as
        // "LILACSAT-2;2m;70cm;SSB; ".
        const QString resto = linea.section(QLatin1Char(';'), 4);
        AgregaOrdenado(linea.section(QLatin1Char(';'), 0, 3) + QLatin1Char(';') +
                       (resto.isEmpty() ? QStringLiteral(" ") : resto));
    }
}

void Form11::closeEvent(QCloseEvent *e)
{
    // Closed through the title bar: the next opening loads the list afresh.
    cargado_ = false;
    // With Frame3 hidden, ItemEditado returns null until a new double click opens the frame.
    Frame3->hide();
    QDialog::closeEvent(e);
}

void Form11::reject()
{
    // Esc closes the window as its title bar does.
    cargado_ = false;
    Frame3->hide();
    QDialog::reject();
}

QListWidgetItem *Form11::ItemEditado() const
{
    // No item is returned unless the frame is open and an item was opened.
    if (Frame3->isHidden() || editado_.isEmpty())
        return nullptr;
    bool ok = false;
    const int fila = Label2->text().toInt(&ok);
    // First the stored row is tried, and only if it still holds the opened text is it used.
    // Otherwise the first item with that exact text is returned, for example one that a reload
    // moved from row 3 to row 5.
    if (ok && List1->item(fila) && List1->item(fila)->text() == editado_)
        return List1->item(fila);
    // The list changed under the edit: only the satellite that was opened.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == editado_)
            return List1->item(i);
    return nullptr;
}
