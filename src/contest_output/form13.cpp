#include "contest_output/form13.h"

#include "contest_output/salida_concurso.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/controles.h"
#include "platform/programa.h"
#include "store/basededatos.h"
#include "store/formularios.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {
Form13 *instancia = nullptr;

QLabel *Valor(QWidget *padre, const char *nombre, int izq, int arriba, const QString &texto = QString())
{
    auto *l = Crea<QLabel>(padre, nombre, texto);
    Ubica(l, izq, arriba, 1455, 255);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    PintaTexto(l, ColorVB(0x800000));
    return l;
}

QLabel *Encabezado(QWidget *padre, const QString &texto, int izq)
{
    auto *l = Crea<QLabel>(padre, "Label1", texto);
    Ubica(l, izq, 600, 2415, 375);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(12);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    PintaFondo(l, ColorVB(0x400000));
    PintaTexto(l, ColorVB(0xFFFFFF));
    return l;
}
} // namespace

Form13 *form13() { return FormularioUnico(instancia); }

Form13::Form13() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Análisis"));
    setFixedSize(Tw(5940), Tw(7470));
    QFont tahoma = font();
    tahoma.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    setFont(tahoma);

    Frame1 = Crea<QGroupBox>(this, "Frame1", QStringLiteral("Multiplicador"));
    Ubica(Frame1, 120, 120, 5655, 1095);
    Option1 = Crea<QRadioButton>(Frame1, "Option1", QStringLiteral("Provincia/País Corresponsal"));
    Ubica(Option1, 240, 360, 3135, 255);
    Option2 = Crea<QRadioButton>(Frame1, "Option2", QStringLiteral("Serie Recibida"));
    Ubica(Option2, 240, 720, 3135, 255);
    Check1 = Crea<QCheckBox>(Frame1, "Check1", QStringLiteral("Valen Propios"));
    Ubica(Check1, 3480, 360, 2055, 255);

    ListView1 = Crea<QTreeWidget>(this, "ListView1");
    Ubica(ListView1, 120, 1320, 5655, 1815);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });

    ProgressBar1 = Crea<QProgressBar>(this, "ProgressBar1");
    Ubica(ProgressBar1, 120, 3120, 5655, 255);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Frame2 = Crea<QGroupBox>(this, "Frame2");
    Ubica(Frame2, 120, 3360, 5655, 3975);
    Label13 = Crea<QLabel>(Frame2, "Label13");
    Ubica(Label13, 120, 120, 5415, 375);
    {
        QFont f = Label13->font();
        f.setBold(true);
        f.setPointSize(12);
        Label13->setFont(f);
        Label13->setAlignment(Qt::AlignCenter);
        PintaFondo(Label13, ColorVB(0xFF));
        PintaTexto(Label13, ColorVB(0xFFFFFF));
    }
    Label1[0] = Encabezado(Frame2, QStringLiteral("CW"), 120);
    Label1[1] = Encabezado(Frame2, QStringLiteral("PHONE"), 3120);
    const QStringList filas = {QStringLiteral("QSOs:"), QStringLiteral("Tiempo:"), QStringLiteral("Rate:"),
                               QStringLiteral("Dupes:"), QStringLiteral("Mult's:")};
    for (int i = 0; i < 5; ++i) {
        const int arriba = 1080 + 240 * i;
        Label2[i] = Crea<QLabel>(Frame2, "Label2", filas.at(i));
        Ubica(Label2[i], 120, arriba, 840, 255);
        Label2[i + 5] = Crea<QLabel>(Frame2, "Label2", filas.at(i));
        Ubica(Label2[i + 5], 3120, arriba, 840, 255);
    }
    Label3 = Valor(Frame2, "Label3", 960, 1080, QStringLiteral("0"));
    Label4 = Valor(Frame2, "Label4", 960, 1320);
    Label5 = Valor(Frame2, "Label5", 960, 1560);
    Label11 = Valor(Frame2, "Label11", 960, 1800);
    Label6 = Valor(Frame2, "Label6", 960, 2040);
    Label10 = Valor(Frame2, "Label10", 3960, 1080, QStringLiteral("0"));
    Label9 = Valor(Frame2, "Label9", 3960, 1320);
    Label8 = Valor(Frame2, "Label8", 3960, 1560);
    Label12 = Valor(Frame2, "Label12", 3960, 1800);
    Label7 = Valor(Frame2, "Label7", 3960, 2040);
    PintaTexto(Label11, ColorVB(0xFF));
    PintaTexto(Label12, ColorVB(0xFF));

    List1 = Crea<QListWidget>(Frame2, "List1");
    Ubica(List1, 240, 2400, 2175, 1425);
    List3 = Crea<QListWidget>(Frame2, "List3");
    Ubica(List3, 3240, 2400, 2295, 1425);
    // The calls worked per class only serve the duplicate count: never shown.
    List2 = Crea<QListWidget>(this, "List2");
    List4 = Crea<QListWidget>(this, "List4");
    List2->hide();
    List4->hide();

    InstalaVistaPreviaTeclas(this, [this](QKeyEvent *e) { return Form_KeyDown(e); });
}

void Form13::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

bool Form13::Form_KeyDown(QKeyEvent *e)
{
    if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return false;
}

QVector<ConcursoListado> ConcursosConQSOs(bool *ok)
{
    QVector<ConcursoListado> r;
    Base base;
    bool bien = base.abre();
    if (bien) {
        // One pass: the QSO count leaves the header row out by its empty mode.
        Consulta c(base, QStringLiteral("SELECT [Nombre Log] AS nombre, MAX(TRIM([Nombre_Sat])) AS tipo, "
                                        "SUM(CASE WHEN [Modo]<>'' THEN 1 ELSE 0 END) AS n FROM Tabla2 "
                                        "WHERE [Nombre Log]<>'' GROUP BY [QVLog]"));
        while (c.siguiente()) {
            const qint64 n = c.entero(QStringLiteral("n"));
            if (n > 0)
                r.push_back({c.campo(QStringLiteral("nombre")).trimmed(), c.campo(QStringLiteral("tipo")), n});
        }
        bien = c.ok();
        if (!bien)
            AvisaFalloBaseConcurso(QStringLiteral("No se pudieron leer los concursos."), c.error());
    } else
        AvisaFalloBaseConcurso(QStringLiteral("No se pudieron leer los concursos."), base.error());
    if (ok)
        *ok = bien;
    return r;
}

QVector<FilaAnalisis> FilasDeConcurso(const QString &nombre, bool *ok)
{
    QVector<FilaAnalisis> filas;
    Base base;
    bool bien = base.abre();
    if (bien) {
        Consulta c(base,
                   QStringLiteral("SELECT [Modo], [MyCall], [Estacion], [Fecha], [Hora], [RSR] FROM Tabla2 "
                                  "WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC"),
                   {nombre});
        while (c.siguiente())
            filas.push_back({c.campo(0), c.campo(1), c.campo(2), c.campo(3), c.campo(4), c.campo(5)});
        bien = c.ok();
        if (!bien)
            AvisaFalloBaseConcurso(
                QStringLiteral("No se pudo leer el concurso ") + CitaEnMensaje(nombre) + QLatin1Char('.'), c.error());
    } else
        AvisaFalloBaseConcurso(
            QStringLiteral("No se pudo leer el concurso ") + CitaEnMensaje(nombre) + QLatin1Char('.'), base.error());
    if (ok)
        *ok = bien;
    return filas;
}

void Form13::Form_Activate()
{
    ListView1->clear();
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("Nombref"), QStringLiteral("Nombre"), QStringLiteral("Tipo"),
                                QStringLiteral("QSOSs")});
    ListView1->setColumnHidden(0, true);
    ListView1->setColumnWidth(1, Tw(2200));
    ListView1->setColumnWidth(2, Tw(1800));
    ListView1->setColumnWidth(3, Tw(1200));
    for (const ConcursoListado &c : ConcursosConQSOs()) {
        auto *it = new QTreeWidgetItem(ListView1);
        it->setText(0, QStringLiteral("nombre2"));
        it->setText(1, c.nombre);
        it->setText(2, c.tipo);
        it->setText(3, QString::number(c.qsos));
    }
}

void Form13::ListView1_DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it)
        return;
    const QString nombre = it->text(1);
    ProgressBar1->setValue(0);
    for (QListWidget *l : {List1, List2, List3, List4})
        l->clear();
    Label3->setText(QStringLiteral("0"));
    Label10->setText(QStringLiteral("0"));
    for (QLabel *l : {Label4, Label5, Label11, Label6, Label9, Label8, Label12, Label7, Label13})
        l->clear();
    ListView1->setEnabled(false);
    EventosPendientes();

    bool ok = false;
    const QVector<FilaAnalisis> filas = FilasDeConcurso(nombre, &ok);
    OpcionesAnalisis op;
    op.porPais = Option1->isChecked();
    op.valenPropios = Check1->isChecked();
    const ResultadoAnalisis r = AnalizaConcurso(filas, op);

    Label13->setText(r.propio);
    Label3->setText(QString::number(r.cw.qsos));
    if (r.cw.qsos > 0) {
        Label4->setText(TextoMinutos(r.cw));
        Label5->setText(TextoRate(r.cw));
        Label11->setText(r.cw.duplicados ? QString::number(r.cw.duplicados) : QString());
        List1->addItems(r.cw.multiplicadores);
        List2->addItems(r.cw.estaciones);
        Label6->setText(QString::number(List1->count()));
    }
    if (r.fonia.qsos > 0) {
        Label10->setText(QString::number(r.fonia.qsos));
        Label9->setText(TextoMinutos(r.fonia));
        Label8->setText(TextoRate(r.fonia));
        Label12->setText(r.fonia.duplicados ? QString::number(r.fonia.duplicados) : QString());
        List3->addItems(r.fonia.multiplicadores);
        List4->addItems(r.fonia.estaciones);
        Label7->setText(QString::number(List3->count()));
    } else
        Label10->clear();
    ProgressBar1->setValue(100);
    ListView1->setEnabled(true);
}

void Form1::anacal_Click() { form13()->exec(); }
