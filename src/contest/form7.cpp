#include "contest/form7.h"

#include "contest/comun.h"
#include "contest/concursos.h"
#include "contest/form4.h"
#include "platform/basedatos.h"
#include "platform/mensajes.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>

using namespace concurso;

namespace {
Form7 *instancia7 = nullptr;

const char *const kBandas[8] = {"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
const char *const kModos[4] = {"SSB", "FM", "CW", "DG"};
const QString kTitulo = QString::fromUtf8("Edición de Registro #");

void Llena(ListaDesplegable *l, const char *const *items, int n)
{
    l->vacia();
    for (int i = 0; i < n; ++i)
        l->agrega(QString::fromLatin1(items[i]));
}

// A QSO the contest took in on a band or in a mode the lists lack (an FT8 QSO
// kept by its frequency alone, a band an import wrote) must still be
// correctable: its own value is offered after the list, so a save that leaves
// it alone writes it back unchanged.
void SeleccionaOAgrega(ListaDesplegable *l, const QString &valor)
{
    if (l->selecciona(valor))
        return;
    l->agrega(valor);
    l->setCurrentIndex(l->count() - 1);
}

// While a command of the contest window runs (an import or a transfer writes
// the contest, pumping the window's events) no QSO is opened for correction:
// the editor's own wait would stop the command under it, and its Guardar
// would wait for that command's write and then fail. The operator is told why.
bool EdicionRehusadaPorTrabajo()
{
    if (!Form4Cargado() || !form4()->Ocupada())
        return false;
    if (form4()->EliminandoConcurso()) {
        MsgBox(QString::fromUtf8("El concurso se está eliminando: no se puede corregir ninguno de sus QSOs."),
               Botones::Ok, Icono::Informacion);
        return true;
    }
    MsgBox(QString::fromUtf8("El concurso está ocupado guardando QSOs de un archivo, pasándolos al log o "
                             "exportándolos: no se puede corregir un QSO mientras tanto.\r\nAbra el QSO otra vez "
                             "cuando termine."),
           Botones::Ok, Icono::Informacion);
    return true;
}

QLabel *Rotulo(QWidget *padre, const QString &texto, int izq, int arriba, int ancho, Qt::Alignment a = Qt::AlignCenter)
{
    auto *l = new QLabel(texto, padre);
    Ubica(l, izq, arriba, ancho, 255);
    l->setAlignment(a);
    Fuente(l, 9.75);
    return l;
}
} // namespace

Form7 *form7() { return FormularioUnico(instancia7); }
bool Form7Cargado() { return instancia7 != nullptr; }

Form7::~Form7() { SueltaFocoSinAvisar(this); }

Form7::Form7() : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Form7"));
    resize(Tw(7905), Tw(2805));
    // Stored first, the band list lies on top of the frequency box.
    Combo1 = Crea<ListaDesplegable>(this, "Combo1");
    Ubica(Combo1, 360, 2160, 1455, 360);
    Text3 = CreaCaja(this, "Text3", 360, 2160, 1335, 375, 6);
    Text3->setFocusPolicy(Qt::ClickFocus);
    Text3->stackUnder(Combo1);
    Text1 = CreaCaja(this, "Text1", 240, 480, 2055, 375);
    Text2 = CreaCaja(this, "Text2", 240, 1320, 2055, 375);
    Text4 = CreaCaja(this, "Text4", 2400, 1320, 1695, 375, 8);
    Text5 = CreaCaja(this, "Text5", 4320, 1320, 1095, 375, 4);
    Combo2 = Crea<ListaDesplegable>(this, "Combo2");
    Ubica(Combo2, 2160, 2160, 855, 360);
    Text6 = CreaCaja(this, "Text6", 3240, 2160, 1335, 375, 6);
    Text7 = CreaCaja(this, "Text7", 4680, 2160, 1215, 375, 6);
    Command1 = Crea<QPushButton>(this, "Command1", QStringLiteral("Guardar"));
    Ubica(Command1, 6240, 960, 1455, 735);
    Command2 = Crea<QPushButton>(this, "Command2", QStringLiteral("Eliminar"));
    Ubica(Command2, 6240, 1800, 1455, 735);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command2->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    for (QPushButton *b : {Command1, Command2}) {
        b->setAutoDefault(false);
        Fuente(b, 9.75);
    }
    Rotulo(this, QStringLiteral("Concurso:"), 3360, 120, 1095, Qt::AlignRight | Qt::AlignVCenter);
    Rotulo(this, QStringLiteral("Tipo:"), 3360, 360, 1095, Qt::AlignRight | Qt::AlignVCenter);
    Label3 = Rotulo(this, QString(), 4480, 120, 3255, Qt::AlignLeft | Qt::AlignVCenter);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label10 = Rotulo(this, QString(), 4480, 360, 3255, Qt::AlignLeft | Qt::AlignVCenter);
    Label10->setObjectName(QStringLiteral("Label10"));
    PintaTexto(Label3, ColorVB(0xFF));
    PintaTexto(Label10, ColorVB(0xFF));
    Label11 = Rotulo(this, QStringLiteral("Label11"), 2520, 240, 495);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->hide();
    Rotulo(this, QString::fromUtf8("Mi Señal Distintiva"), 240, 240, 2055);
    Rotulo(this, QStringLiteral("Corresponsal"), 240, 1080, 2055);
    Rotulo(this, QStringLiteral("Fecha UTC"), 2400, 840, 1695);
    Rotulo(this, QStringLiteral("AAAAMMDD"), 2400, 1080, 1695);
    Rotulo(this, QStringLiteral("Hora UTC"), 4320, 840, 1095);
    Rotulo(this, QStringLiteral("HHMM"), 4320, 1080, 1095);
    Rotulo(this, QStringLiteral("Banda"), 360, 1920, 1455);
    Rotulo(this, QStringLiteral("Modo"), 2160, 1920, 855);
    Rotulo(this, QStringLiteral("Serie E"), 3240, 1920, 1335);
    Rotulo(this, QStringLiteral("Serie R"), 4680, 1920, 1215);
    for (QLineEdit *t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7})
        Fuente(t, 12);
    Fuente(Combo1, 9.75);
    Fuente(Combo2, 9.75);

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Combo1);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Text6);
    setTabOrder(Text6, Text7);
    setTabOrder(Text7, Command1);
    setTabOrder(Command1, Command2);

    const auto senal = Filtro([](QChar c) { return EsLetra(c) || EsDigito(c) || c == QLatin1Char('/'); });
    InstalaFiltroTeclas(Text1, senal);
    InstalaFiltroTeclas(Text2, senal);
    for (QLineEdit *t : {Text3, Text4, Text5})
        InstalaFiltroTeclas(t, Filtro(EsDigito));
    const auto serie = Filtro([this](QChar c) {
        return EsDigito(c) || (Label10->text() != QLatin1String("Incremental") && EsLetra(c));
    });
    InstalaFiltroTeclas(Text6, serie);
    InstalaFiltroTeclas(Text7, serie);

    // Leaving a checked field runs its check; a refused text keeps the focus.
    const std::pair<QLineEdit *, bool (Form7::*)()> chequeos[] = {
        {Text3, &Form7::Text3_LostFocus}, {Text4, &Form7::Text4_LostFocus}, {Text5, &Form7::Text5_LostFocus}};
    for (const auto &[caja, chequeo] : chequeos) {
        auto enCheck = std::make_shared<bool>(false);
        AlCambiarFoco(caja, [this, caja, chequeo, enCheck](bool entra) {
            if (entra || *enCheck || !isVisible() || focusWidget() == caja)
                return;
            // A click on the buttons checks the fields itself.
            if (focusWidget() == Command1 || focusWidget() == Command2)
                return;
            *enCheck = true;
            (this->*chequeo)();
            *enCheck = false;
        });
    }
    // Esc from any field leaves without writing (the fields' filters drop it).
    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *k) {
        if (k->type() != QEvent::KeyPress || k->key() != Qt::Key_Escape)
            return false;
        close();
        return true;
    });
    connect(Command1, &QPushButton::clicked, this, &Form7::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form7::Command2_Click);
}

void Form7::closeEvent(QCloseEvent *e)
{
    // The close box unloads the editor; nothing is written.
    e->accept();
    instancia7 = nullptr;
    deleteLater();
}

void Form7::keyPressEvent(QKeyEvent *e)
{
    // Enter presses no button here.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

qint64 Form7::IdRegistro() const
{
    QString t = windowTitle();
    t.remove(kTitulo);
    return qint64(Val(t));
}

bool Form7::Abre(const QString &id, const QString &banda, const QString &modo, const QString &fecha,
                 const QString &hora, const QString &miSenal, const QString &rse, const QString &senal,
                 const QString &rsr)
{
    if (EdicionRehusadaPorTrabajo())
        return false;
    // The band and mode as stored: the list shows a band-less QSO under the
    // band of its frequency, which is not what the row holds.
    QString bandaGuardada = banda;
    QString modoGuardado = modo;
    Text3->clear();
    {
        Base b;
        if (b.abre()) {
            Consulta q(b, QStringLiteral("SELECT [Frecuencia], [Banda], [Modo] FROM Tabla2 WHERE [id]=?"),
                       {qint64(Val(id))});
            if (q.siguiente()) {
                // Fresh from the stored row: a save never writes a frequency nobody filled.
                Text3->setText(q.campo(0));
                bandaGuardada = q.campo(1);
                modoGuardado = q.campo(2);
            }
        }
    }
    Llena(Combo1, kBandas, 8);
    SeleccionaOAgrega(Combo1, bandaGuardada);
    Text5->setText(hora);
    Text4->setText(fecha);
    Text1->setText(miSenal);
    Text6->setText(rse);
    Text2->setText(senal);
    Text7->setText(rsr);
    setWindowTitle(kTitulo + id);
    Llena(Combo2, kModos, 4);
    SeleccionaOAgrega(Combo2, modoGuardado);
    Form4 *f = form4();
    Label3->setText(f->Label2->text());
    Label10->setText(f->Label3->text());
    Enfoca(Text1);
    exec();
    // Back to the contest window, whose activation runs its set-up again.
    ConcursoTrasCerrarVentana();
    if (Form4Cargado() && form4()->isVisible() && QApplication::activeWindow() != form4())
        form4()->activateWindow();
    return true;
}

void Form4::ListView2_DblClick()
{
    if (EdicionRehusadaPorTrabajo())
        return;
    IgnorarCambioModo = true;
    const int fila = ListView2->FilaSeleccionada();
    if (fila < 0)
        return;
    const QStringList t = ListView2->Fila(fila);
    Form7 *e = form7();
    e->Label11->setText(QString::number(fila + 1));
    e->Abre(QString::number(qint64(Val(t.at(1)))), t.at(2), t.at(3), t.at(4), t.at(5), t.at(6), t.at(8), t.at(9),
            t.at(11));
}

void EditaUltimoQSOConcurso()
{
    // Refused before the read: a read during the command's COMMIT would wait for it.
    if (EdicionRehusadaPorTrabajo())
        return;
    QString id, banda, modo, fecha, hora, miSenal, rse, senal, rsr;
    {
        Base b;
        if (!b.abre()) {
            MuestraErrorBase(QStringLiteral("No se pudo abrir la base de datos"), b.error());
            return;
        }
        Consulta q(b,
                   QStringLiteral("SELECT [id], [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR] "
                                  "FROM Tabla2 WHERE [QVLog]=qv_pliega(?) "
                                  "ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC LIMIT 1"),
                   {form4()->Label2->text()});
        if (!q.siguiente())
            return;
        id = q.campo(0);
        modo = q.campo(1);
        banda = q.campo(2);
        miSenal = q.campo(3);
        senal = q.campo(4);
        fecha = q.campo(5);
        hora = q.campo(6);
        rse = q.campo(7);
        rsr = q.campo(8);
    }
    // The header row alone: the contest holds no QSO yet.
    if (modo.isEmpty())
        return;
    IgnorarCambioModo = true;
    form7()->Abre(id, banda, modo, fecha, hora, miSenal, rse, senal, rsr);
}

bool Form7::Text3_LostFocus()
{
    const double mhz = Val(Text3->text()) / 1000.0;
    if (mhz == 0) {
        Aviso(QStringLiteral("Ingrese la frecuencia en KHZ!"));
        Enfoca(Text3);
        return false;
    }
    if (mhz < 1 || mhz > 150) {
        Aviso(Text3->text() + QStringLiteral(" KHz NO ES BANDA DE CONCURSO!"));
        Enfoca(Text3);
        return false;
    }
    return true;
}

bool Form7::Text4_LostFocus()
{
    const QString t = Text4->text();
    bool ok = true;
    if (t.size() != 8) {
        Aviso(QStringLiteral("Error en la fecha, formato AAAAMMDD!"));
        ok = false;
    }
    const qint64 dia = qint64(Val(t.mid(6, 2)));
    const qint64 mes = qint64(Val(t.mid(4, 2)));
    if (dia < 1 || dia > 31) {
        Aviso(QString::fromUtf8("Error en la fecha, día ") + QString::number(dia) + QLatin1Char('!'));
        ok = false;
    } else if (mes < 1 || mes > 12) {
        Aviso(QStringLiteral("Error en la fecha, mes ") + QString::number(mes) + QLatin1Char('!'));
        ok = false;
    }
    if (!ok)
        Enfoca(Text4);
    return ok;
}

bool Form7::Text5_LostFocus()
{
    const QString t = Text5->text();
    bool ok = true;
    if (t.size() != 4) {
        Aviso(QStringLiteral("Error en la HORA, formato HHMM!"));
        ok = false;
    }
    const qint64 hora = qint64(Val(t.left(2)));
    if (hora > 23) {
        Aviso(QStringLiteral("Error en la HORA ") + QString::number(hora) + QLatin1Char('!'));
        ok = false;
    }
    const qint64 minutos = qint64(Val(t.right(2)));
    if (minutos > 59) {
        Aviso(QStringLiteral("Error en los MINUTOS ") + QString::number(minutos) + QLatin1Char('!'));
        ok = false;
    }
    if (!ok)
        Enfoca(Text5);
    return ok;
}

void Form7::Command1_Click()
{
    // A date or time that its check refuses is never written.
    if (!Text4_LostFocus() || !Text5_LostFocus())
        return;
    if (!QDate::fromString(Text4->text(), QStringLiteral("yyyyMMdd")).isValid()) {
        Aviso(QStringLiteral("la Fecha ") + Text4->text() + QString::fromUtf8(" no es válida!"));
        Enfoca(Text4);
        return;
    }
    const qint64 id = IdRegistro();
    Base b;
    if (!b.abre()) {
        MuestraErrorBase(QStringLiteral("No se pudo abrir la base de datos"), b.error());
        return;
    }
    QString sql = QStringLiteral("UPDATE Tabla2 SET [Modo]=?, [Banda]=?, [MyCall]=?, [Estacion]=?, [Fecha]=?, "
                                 "[Hora]=?, [RSE]=?, [RSR]=?, ");
    QVariantList valores{Combo2->texto(), Combo1->texto(), Text1->text(), Text2->text(), Text4->text(),
                         Text5->text(),   Text6->text(),   Text7->text()};
    // The frequency box holds the stored value unless someone changed it.
    if (!Text3->text().isEmpty()) {
        sql += QStringLiteral("[Frecuencia]=?, ");
        valores << Text3->text();
    }
    sql += QStringLiteral("[RnT]=?, [Nombre_Sat]=? WHERE [id]=?");
    valores << Label3->text() << Label10->text() << id;
    if (!b.ejecuta(sql, valores)) {
        MuestraErrorBase(QStringLiteral("No se pudo guardar el QSO"), b.error());
        return;
    }
    b.cierra();
    Form4 *f = form4();
    f->ListView2->clear();
    CargaListaConcurso(f->Label2->text());
    bool esNumero = false;
    const int pos = Label11->text().toInt(&esNumero);
    if (esNumero && pos >= 1 && pos <= f->ListView2->Filas())
        f->ListView2->SeleccionaFila(pos - 1);
    hide();
}

void Form7::Command2_Click()
{
    const qint64 id = IdRegistro();
    if (MsgBox(QStringLiteral("Elimina el QSO con ") + Text2->text() + QLatin1Char('?'), Botones::SiNo,
               Icono::Pregunta, QString(), RespNo)
        != RespSi) {
        hide();
        return;
    }
    Base b;
    if (!b.abre() || !b.ejecuta(QStringLiteral("DELETE FROM Tabla2 WHERE ([id] = ?)"), {id})) {
        MuestraErrorBase(QStringLiteral("No se pudo eliminar el QSO"), b.error());
        return;
    }
    b.cierra();
    Form4 *f = form4();
    f->ListView2->clear();
    CargaListaConcurso(f->Label2->text());
    hide();
}
