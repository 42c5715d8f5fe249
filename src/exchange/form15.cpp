#include "exchange/form15.h"
#include "store/escalado.h"

#include "exchange/adif_dialogos.h"
#include "exchange/adif_escritura.h"
#include "platform/basedatos.h"
#include "platform/causas.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace {
Form15 *instancia = nullptr;

constexpr quint32 kVerdeOscuro = 0x4000;
// How many records go by between two looks at the window's events.
constexpr long long kCadaCuantos = 500;

// The "QSOs" column sorts by number; the log names as the window's first
// order (the store's QVNOCASE) does: case folded over Unicode, so that "alfa"
// and "Zeta" or "ñu" and "Ñandú" sort as words, not as capitals first.
class FilaLog : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &otra) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (c == 1)
            return text(1).toLongLong() < otra.text(1).toLongLong();
        const int r = text(c).toCaseFolded().compare(otra.text(c).toCaseFolded());
        return r != 0 ? r < 0 : text(c) < otra.text(c);
    }
};

// "hh:mm" of a stored time "hh:mm:ss"; any other text as it is.
QString HoraMinutos(const QString &h)
{
    if (h.size() == 8 && h.at(2) == QLatin1Char(':') && h.at(5) == QLatin1Char(':'))
        return h.left(5);
    return h;
}
} // namespace

Form15 *form15() { return FormularioUnico(instancia); }

Form15::Form15() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("Back Up ..."));
    setFixedSize(Tw(4530), Tw(4815));
    setModal(false);

    Frame2 = Crea<QGroupBox>(this, "Frame2");
    Ubica(Frame2, 120, 60, 4290, 3255);
    ListView1 = Crea<QTreeWidget>(Frame2, "ListView1");
    Ubica(ListView1, 120, 240, 4050, 2895);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setDefaultAlignment(Qt::AlignLeft);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });

    const QColor azul = ColorVB(0xC00000);
    Label4 = CreaRotulo(this, QStringLiteral("Logs:"), 120, 3420, 600, 255);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label1 = CreaRotulo(this, QString(), 720, 3420, 1200, 255);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = CreaRotulo(this, QStringLiteral("QSOs:"), 2160, 3420, 600, 255);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 = CreaRotulo(this, QString(), 2760, 3420, 1650, 255);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (Etiqueta *e : {Label4, Label3})
        PintaTexto(e, azul);
    for (Etiqueta *e : {Label1, Label2})
        PintaTexto(e, ColorVB(kVerdeOscuro));

    Command1 = Crea<QPushButton>(this, "Command1", QStringLiteral("Hacer ADIF"));
    Ubica(Command1, 120, 3840, 1695, 735);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    ProgressBar1 = Crea<QProgressBar>(this, "ProgressBar1");
    Ubica(ProgressBar1, 1920, 4020, 2490, 375);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);

    // A work list, kept below the window's visible area.
    Frame1 = Crea<QGroupBox>(this, "Frame1");
    Frame1->setTitle(QStringLiteral("Frame1"));
    Ubica(Frame1, 120, 5400, 4290, 1200);
    List1 = Crea<QListWidget>(Frame1, "List1");
    Ubica(List1, 120, 240, 4050, 855);
}

void Form15::Prepara()
{
    // A backup under way keeps its button off and its window as it is.
    if (respaldando_) {
        show();
        raise();
        return;
    }
    Command1->setEnabled(true);
    List1->clear();
    ListView1->clear();
    ListView1->setSortingEnabled(false);
    // Switching sorting off also makes the header deaf to clicks; the click
    // sorts by itself.
    ListView1->header()->setSectionsClickable(true);
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Log"), QStringLiteral("QSOs")});
    EscalaColumnasLista(ListView1, {3000, 1000}, 1.0);

    long long total = 0;
    Base base;
    if (!base.abre()) {
        MuestraErrorBase(QStringLiteral("No se pudieron leer los logs."), base.error());
    } else {
        // Every log, also one that holds only its header row, with its QSOs, in one pass.
        Consulta c(base, QStringLiteral("SELECT [Nombre Log] AS nombre, SUM(CASE WHEN [Modo]<>'' THEN 1 ELSE 0 END) AS n "
                                        "FROM Tabla1 GROUP BY [QVLog] ORDER BY [Nombre Log] COLLATE QVNOCASE ASC"));
        while (c.siguiente()) {
            EventosPendientes();
            const QString nombre = c.campo(0);
            const long long n = c.entero(QStringLiteral("n"));
            List1->addItem(nombre);
            auto *fila = new FilaLog(ListView1);
            fila->setText(0, nombre);
            fila->setText(1, QString::number(n));
            fila->setForeground(1, ColorVB(kVerdeOscuro));
            total += n;
        }
        if (!c.ok())
            MuestraErrorBase(QStringLiteral("No se pudieron leer los logs."), c.error());
    }
    CuentaFilas = 0;
    Label1->setText(QString::number(List1->count()));
    Label2->setText(QString::number(total));
    show();
    raise();
    activateWindow();
}

bool Form15::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate && avisando_)
        desactivadoPorAviso_ = true;
    if (e->type() == QEvent::WindowActivate) {
        // The window comes back from its own warning: that is no new activation.
        if (desactivadoPorAviso_)
            desactivadoPorAviso_ = false;
        else if (!avisando_)
            Form_Activate();
    }
    return QDialog::event(e);
}

void Form15::Form_Activate()
{
    if (Val(Label2->text()) <= 10000)
        return;
    avisando_ = true;
    desactivadoPorAviso_ = false;
    MsgBox(QStringLiteral("El ADIF tiene mas de 10.000 QSOs!\nNo podrá ser importado a Quenarix Vantelo, si para\n"
                          "algún otro logger. Haga BackUp de la base."),
           Botones::Ok, Icono::Exclamacion);
    avisando_ = false;
}

void Form15::closeEvent(QCloseEvent *e)
{
    // The backup lets window events run; the window stays until it is done.
    if (respaldando_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void Form15::Command1_Click()
{
    if (respaldando_)
        return;
    const QString ruta = PideArchivoADIF();
    if (ruta.isEmpty())
        return;
    Command1->setEnabled(false);
    respaldando_ = true;
    // A maximum of 0 would turn the bar into a busy indicator that never stops.
    ProgressBar1->setMaximum(int(qBound<double>(1.0, Val(Label2->text()), 2147483647.0)));
    ProgressBar1->setValue(0);
    QString error;
    const bool bien = EscribeRespaldoADIF(
        ruta,
        [this](long long escritos) {
            ProgressBar1->setValue(int(qMin<long long>(escritos, ProgressBar1->maximum())));
            EventosPendientes();
        },
        &error);
    respaldando_ = false;
    if (!bien) {
        // The operator may choose another file.
        Command1->setEnabled(true);
        AvisaFalloADIF(ruta, error);
        return;
    }
    hide();
    AvisaGuardadoADIF(ruta);
}

void Form15::ListView1_ColumnClick(int columna)
{
    orden_ = orden_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ListView1->sortItems(columna, orden_);
}

const char *const kColumnasRespaldo =
    "[MyCall], [Estacion], [Modo], [Banda], [Frecuencia], [Fecha], [Hora], [RSE], [RSR], [Nombre_Sat], [Operador], "
    "[Obs], [MiGrid], [SOTA], [POTA], [IOTA], [MYSOTA], [SuGrid], [RnT], [Nombre Log]";

void QSODeFila(Consulta &c, QSOADIF *q)
{
    q->myCall = c.campo(0);
    q->estacion = c.campo(1);
    q->modo = c.campo(2);
    q->banda = c.campo(3);
    q->frecuencia = c.campo(4);
    q->fecha = c.campo(5);
    q->hora = HoraMinutos(c.campo(6));
    q->rse = c.campo(7);
    q->rsr = c.campo(8);
    q->nombreSat = c.campo(9);
    q->operador = c.campo(10);
    q->obs = c.campo(11);
    q->miGrid = c.campo(12);
    q->sota = c.campo(13);
    q->pota = c.campo(14);
    q->iota = c.campo(15);
    q->mysota = c.campo(16);
    q->suGrid = c.campo(17);
    q->rnt = c.campo(18);
    q->nombreLog = c.campo(19);
}

bool EscribeRespaldoADIF(const QString &ruta, const std::function<void(long long)> &avance, QString *error,
                         long long *escritos)
{
    long long n = 0;
    // A file that needs UTF-8 is written again from its first row: the count
    // starts over, but the operator's bar only goes forward.
    long long informado = 0;
    if (escritos)
        *escritos = 0;
    Base base;
    if (!base.abre()) {
        *error = CausaSQLite(base.error().numero, base.error().descripcion);
        return false;
    }
    QString causaBase;
    const bool escrito = EscribeArchivoADIF(
        ruta,
        [&](ArchivoADIF &archivo) {
            n = 0;
            bool bien = true;
            for (const QString &l : EncabezadoADIF(archivo.utf8()))
                bien = bien && archivo.escribeLinea(l);
            // Columns by position, resolved once; the rows in the order they were stored.
            Consulta c(base, QStringLiteral("SELECT %1 FROM Tabla1").arg(QLatin1String(kColumnasRespaldo)));
            QSOADIF q;
            bien = bien && c.ok();
            while (bien && c.siguiente()) {
                // A row without a mode is a log's header, not a QSO.
                if (c.campo(2).isEmpty())
                    continue;
                QSODeFila(c, &q);
                bien = archivo.escribeLinea(RegistroRespaldoADIF(q));
                ++n;
                if (avance && n % kCadaCuantos == 0 && n > informado) {
                    avance(n);
                    informado = n;
                }
            }
            if (!c.ok()) {
                causaBase = CausaSQLite(c.error().numero, c.error().descripcion);
                return false;
            }
            return true;
        },
        error);
    if (!escrito) {
        if (error->isEmpty())
            *error = causaBase;
        return false;
    }
    if (avance)
        avance(n);
    if (escritos)
        *escritos = n;
    return true;
}
