#include "contest/form8.h"

#include "contest/comun.h"
#include "contest/concursos.h"
#include "contest/form4.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/mensajes.h"
#include "platform/reloj.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QCloseEvent>
#include <QHeaderView>

QString NombreConcurso;
QString TipoSerie;

using namespace concurso;

namespace {
Form8 *instancia8 = nullptr;

void Columnas(QTreeWidget *lista, const QList<std::pair<const char *, int>> &columnas)
{
    lista->clear();
    QStringList h;
    for (const auto &c : columnas)
        h << QString::fromUtf8(c.first);
    lista->setColumnCount(h.size());
    lista->setHeaderLabels(h);
    for (int i = 0; i < columnas.size(); ++i) {
        lista->setColumnWidth(i, Tw(columnas.at(i).second));
        lista->setColumnHidden(i, columnas.at(i).second == 0);
    }
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->header()->setSectionsClickable(false);
}
} // namespace

Form8 *form8() { return FormularioUnico(instancia8); }
bool Form8Cargado() { return instancia8 != nullptr; }

Form8::Form8() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Logs de Concursos ..."));
    setFixedSize(Tw(9015), Tw(4215));
    Frame1 = Crea<QGroupBox>(this, "Frame1", QStringLiteral("Existentes ..."));
    Ubica(Frame1, 120, 120, 5535, 3975);
    ListView1 = Crea<QTreeWidget>(Frame1, "ListView1");
    Ubica(ListView1, 120, 300, 5295, 3555);
    Frame3 = Crea<QGroupBox>(this, "Frame3", QStringLiteral("Crear uno nuevo ..."));
    Ubica(Frame3, 5760, 120, 3135, 3975);
    Label1 = Crea<QLabel>(Frame3, "Label1", QStringLiteral("Nombre"));
    Ubica(Label1, 120, 360, 2895, 255);
    Text1 = CreaCaja(Frame3, "Text1", 120, 600, 2895, 360);
    Frame2 = Crea<QGroupBox>(Frame3, "Frame2", QStringLiteral("Tipo de Serie"));
    Ubica(Frame2, 120, 1200, 2895, 1095);
    Option1 = Crea<QRadioButton>(Frame2, "Option1", QStringLiteral("Incremental"));
    Ubica(Option1, 240, 300, 2535, 300);
    Option2 = Crea<QRadioButton>(Frame2, "Option2", QStringLiteral("Fija"));
    Ubica(Option2, 240, 660, 2535, 300);
    Option1->setChecked(true);
    Command1 = Crea<QPushButton>(Frame3, "Command1", QStringLiteral("Aceptar"));
    Ubica(Command1, 120, 3000, 2895, 495);
    Command1->setAutoDefault(false);
    for (QWidget *w : std::initializer_list<QWidget *>{Frame1, ListView1, Frame3, Label1, Text1, Frame2, Option1,
                                                        Option2, Command1})
        Fuente(w, 9.75);
    InstalaFiltroTeclas(Text1, [](QChar c) { return c.toUpper(); });
    connect(Command1, &QPushButton::clicked, this, &Form8::Command1_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
}

void Form8::closeEvent(QCloseEvent *e)
{
    e->accept();
    // The close box unloads the chooser; each use of the menu fills it afresh.
    instancia8 = nullptr;
    deleteLater();
}

void Form8::CargaConcursos()
{
    Base b;
    if (!b.abre()) {
        MuestraErrorBase(QStringLiteral("No se pudo abrir la base de datos"), b.error());
        return;
    }
    // One pass: each name with the serial type of its header (of any row when
    // it has none) and its QSO rows.
    Consulta q(b, QStringLiteral(
                      "SELECT [Nombre Log], "
                      "COALESCE(MAX(CASE WHEN COALESCE([Modo],'')='' THEN [Nombre_Sat] END), MAX([Nombre_Sat])) AS tipo, "
                      "SUM(CASE WHEN [Modo]<>'' THEN 1 ELSE 0 END) AS n "
                      "FROM Tabla2 WHERE [Nombre Log]<>'' GROUP BY [QVLog] ORDER BY MIN([id])"));
    QList<QTreeWidgetItem *> filas;
    while (q.siguiente())
        filas << new QTreeWidgetItem(QStringList{QStringLiteral("nombre2"), q.campo(0).trimmed(),
                                                 q.campo(1).trimmed(), QString::number(q.entero(QStringLiteral("n")))});
    if (!q.ok())
        MuestraErrorBase(QStringLiteral("No se pudo leer la lista de concursos"), q.error());
    ListView1->addTopLevelItems(filas);
}

void AbreConcursos()
{
    AgregaColumnasNuevas();
    {
        Base b;
        if (b.abre())
            AseguraIndicesConcurso(b);
    }
    // A contest window left hidden (its contest deleted) gives way to a fresh one.
    if (Form4Cargado() && !form4()->isVisible() && form4()->Label2->text() != QLatin1String("Label2"))
        DescargaForm4();
    IgnorarCambioModo = true;
    Form4 *f = form4();
    Form8 *c = form8();
    f->Combo1->vacia();
    c->ListView1->clear();
    c->Text1->clear();
    for (const char *m : {"SSB", "FM", "CW", "DG"})
        f->Combo1->agrega(QString::fromLatin1(m));
    f->Combo1->selecciona(QStringLiteral("SSB"));
    f->mhz->vacia();
    for (const char *m : {"1", "3", "7", "14", "21", "28", "6", "2"})
        f->mhz->agrega(QString::fromLatin1(m));
    f->mhz->selecciona(QStringLiteral("3"));
    f->Text1->setText(QStringLiteral("650"));
    f->ListView2->PoneColumnas({{"Indice", 0}, {"ID", 0}, {"Frec", 750}, {"Modo", 750}, {"Fecha", 1500}, {"Hora", 750},
                                {"Estación", 1000}, {"RSe", 750}, {"SerieE", 900}, {"Corresponsal", 2000},
                                {"RSr", 750}, {"SerieR", 750}});
    // Given at the design size; the contest window scales them with its fonts.
    for (int i = 0; i < f->ListView2->columnCount(); ++i)
        f->AnchoDeDiseno(f->ListView2, i, f->ListView2->isColumnHidden(i) ? 0 : f->ListView2->columnWidth(i) * kTwipsPorPixel);
    f->Text2->setText(form1()->Label2->text());
    Columnas(c->ListView1, {{"Nombref", 0}, {"Nombre", 2000}, {"Tipo", 1500}, {"QSOSs", 750}});
    c->CargaConcursos();
    c->show();
    c->raise();
    c->activateWindow();
}

void Form8::Command1_Click()
{
    if (Text1->text().isEmpty()) {
        Text1->setFocus();
        return;
    }
    QString nombre = Text1->text();
    // Blanks around the name would make a contest that its own list row cannot name.
    nombre = nombre.trimmed();
    Text1->setText(nombre);
    if (nombre.isEmpty()) {
        Text1->setFocus();
        return;
    }
    if (ConcursoTieneQSOs(nombre)) {
        MsgBox(QStringLiteral("Ya existe un concurso creado con el nombre ") + nombre
                   + QStringLiteral("\r\n\r\nElija otro nombre!"),
               Botones::Ok, Icono::Exclamacion);
        return;
    }
    TipoSerie = Option1->isChecked() ? QStringLiteral("Incremental") : QStringLiteral("Fija");
    NombreConcurso = nombre;
    if (AgregaQSOConcurso(QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                          NombreConcurso, QString(), QString(), NombreConcurso, TipoSerie)
        < 0)
        return;
    hide();
    Form4 *f = form4();
    f->Label2->setText(NombreConcurso);
    f->Label3->setText(TipoSerie);
    const bool incremental = TipoSerie == QLatin1String("Incremental");
    f->RSE->setText(incremental ? QStringLiteral("1") : QString());
    f->Label4->setText(incremental ? QStringLiteral("0") : QString());
    f->MuestraModal();
}

void Form8::ListView1_DblClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    if (!it || !it->isSelected())
        return;
    const QString nombre = it->text(1);
    const QString tipo = it->text(2);
    hide();
    Form4 *f = form4();
    // What the contest clock shows, so that a QSO stored before its first
    // tick, or in manual time, gets UTC as every contest row holds.
    const QDateTime ahora = AhoraUtc();
    f->Fecha->setText(ahora.date().toString(QStringLiteral("dd/MM/yyyy")));
    f->Hora->setText(ahora.time().toString(QStringLiteral("HH:mm")));
    f->ListView2->clear();
    f->Label2->setText(nombre);
    CargaListaConcurso(nombre);
    f->Label3->setText(tipo);
    f->MuestraModal();
}
