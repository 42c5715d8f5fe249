#include "exchange/form6.h"

#include "main/form5.h"
#include "store/formularios.h"

#include <QHeaderView>

namespace {
Form6 *instancia = nullptr;
}

Form6 *form6() { return FormularioUnico(instancia); }

Form6::Form6() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Exportar ..."));
    resize(Tw(15000), Tw(9000));

    ListView2 = Crea<QTreeWidget>(this, "ListView2");
    Ubica(ListView2, 120, 2400, 14760, 5880);
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setAllColumnsShowFocus(true);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setColumnCount(22);
    ListView2->header()->setMinimumSectionSize(0);
    connect(ListView2, &QTreeWidget::itemDoubleClicked, this, [this] { ListView2_DblClick(); });

    auto *rotulo = new QLabel(QStringLiteral("QSOs:"), this);
    Ubica(rotulo, 120, 8400, 700, 255);
    Label6 = new Etiqueta(QStringLiteral("0"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Ubica(Label6, 840, 8400, 1000, 255);
    Label7 = new Etiqueta(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Ubica(Label7, 2000, 8400, 12800, 255);
    Label13 = new Etiqueta(QStringLiteral("Buscando ..."), this);
    Label13->setObjectName(QStringLiteral("Label13"));
    Ubica(Label13, 6000, 4800, 3000, 300);
    Label13->hide();

    Text1 = CreaCaja(this, "Text1", 120, 360, 1400, 315);
    Text2 = CreaCaja(this, "Text2", 1620, 360, 1400, 315);
    Combo1 = Crea<ListaDesplegable>(this, "Combo1");
    Ubica(Combo1, 3120, 360, 1400, 315);
    Combo2 = Crea<ListaDesplegable>(this, "Combo2");
    Ubica(Combo2, 4620, 360, 1400, 315);
}

void Form6::ListView2_DblClick() { AbreEditorDesdeBusqueda(); }
