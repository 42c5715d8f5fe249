#pragma once
#include "platform/controles.h"

#include <QDialog>
#include <QTreeWidget>

// "Exportar ...": the search and export window. Only the controls that the QSO
// editor reads and writes live here for now.
class Form6 : public QDialog {
    Q_OBJECT
public:
    Form6();
    void Form_Load() {}

    // The result list: item text, then sub-items 1 id, 2 Estacion, 3 Banda,
    // 4 Frecuencia, 5 Modo, 6 RSE, 7 RSR, 8 Fecha, 9 Hora, 10 MyCall,
    // 11 Operador, 12 Obs, 13 MiGrid, 14 SuGrid, 15 RnT, 16 Nombre_Sat,
    // 17 Argento, 18 SOTA, 19 IOTA, 20 POTA, 21 MYSOTA.
    QTreeWidget *ListView2;
    Etiqueta *Label6;   // number of QSOs in the list
    Etiqueta *Label7;   // the query behind the list
    Etiqueta *Label13;  // status: "Buscando ...", "Actualizando ..."
    QLineEdit *Text1, *Text2;  // "Desde", "Hasta"
    ListaDesplegable *Combo1, *Combo2;

    // Opens the QSO editor on the selected line.
    void ListView2_DblClick();
};

Form6 *form6();
// Sub-item positions of the result list.
enum ColumnaBusqueda : int {
    kBusId = 1, kBusEstacion, kBusBanda, kBusFrecuencia, kBusModo, kBusRSE, kBusRSR, kBusFecha, kBusHora,
    kBusMyCall, kBusOperador, kBusObs, kBusMiGrid, kBusSuGrid, kBusRnT, kBusNombreSat, kBusArgento,
    kBusSOTA, kBusIOTA, kBusPOTA, kBusMYSOTA
};
