#pragma once
#include "platform/basedatos.h"
#include "platform/controles.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QIcon>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeView>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <vector>

class Web;

// The 25 provinces in the award table's order, as ProvinciaDeSufijo names them.
extern const std::array<QString, 25> ProvinciasArgentinas;

// One QSO handed from the log to the award window: sub-items 1 to 17
// (id, Estacion, Banda, Frecuencia, Modo, RSE, RSR, Fecha, Hora, MyCall,
// Operador, Obs, MiGrid, SuGrid, RnT, Nombre_Sat, Argento); index 0 unused.
struct FilaDatosPremio {
    std::array<QString, 18> sub;
};
enum ColumnaDatosPremio : int { kPremioBanda = 3, kPremioSuGrid = 14, kPremioRnT = 15, kPremioSatelite = 16, kPremioProvincia = 17 };

// The award window's data list: 18 report columns, item text "nombre1" on
// every row. A log of 100,000 QSOs is handed over without a widget item per cell.
class ModeloDatosPremio : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    int columnCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &i, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

    void vacia();
    void reemplaza(std::vector<FilaDatosPremio> filas);
    int filas() const { return int(filas_.size()); }
    // Sub-item k (1 to 17) of row `fila`, counting rows from 1.
    const QString &subItem(int fila, int k) const { return filas_[size_t(fila - 1)].sub[size_t(k)]; }

private:
    std::vector<FilaDatosPremio> filas_;
};

// "Argentina en RnT": the provinces worked, uploaded and confirmed per band,
// and the grid squares confirmed and only worked. Every activation builds it
// again from the data list.
class Form14 : public QDialog {
    Q_OBJECT
public:
    Form14();
    void Form_Load() {}

    // The grid: "Indice", "ID", "Provincia", the eleven bands, "6m", "Sat".
    QTreeWidget *ListView2;
    QProgressBar *ProgressBar1;
    QGroupBox *Frame4;               // "Grillas"
    QGroupBox *Frame2, *Frame3;      // "Confirmadas (n)", "Trabajadas (n)"
    QListWidget *List1, *List2;      // the squares of each
    Etiqueta *Label1, *Label2, *Label3;  // legend: "Trabajado", " Subido (aún no Confirmado)", "Confirmado"
    QLabel *Image1, *Image2, *Image3;    // the legend's icons
    Etiqueta *Image4;                // the web link
    // Icons 1 worked, 2 uploaded, 3 confirmed (index 0 unused).
    std::array<QIcon, 4> ImageList1;

    // The members panel: stored hidden, and nothing shows its button.
    QPushButton *Command1;  // "Miembros"
    QGroupBox *Frame5;      // "Miembros de RnT"
    QTreeView *ListView1;   // the data list handed over by the menu entry
    ModeloDatosPremio *DatosPremio;
    QListWidget *List3;
    QPushButton *Command2;
    Web *WebBrowser1 = nullptr;  // the panel's browser, made by its first request

    void Form_Activate();
    void ListView2_ColumnClick(int columna);
    void Image4_DblClick();
    void Command1_Click();  // "Miembros": MiembrosRnT
    void Command2_Click();
    void MiembrosRnT();

    // Header texts of the grid's columns 3 to 14.
    static const std::array<QString, 12> ColumnasBanda;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ColumnasDeGrilla();
    int AltoFilaConIcono();
    void DisponeGrilla(int altoFila);
    // The build; `conPausas` lets window events run after each province.
    void Construye(bool conPausas);
    bool construyendo_ = false;
    bool desactivada_ = true;  // an activation after this rebuilds
    int columnaOrden_ = -1;
    Qt::SortOrder orden_ = Qt::DescendingOrder;
};

Form14 *form14();
bool Form14Cargado();

// "Provincias Argentinas": reads the QSOs of the log in use that carry a
// province into the award window's data list and shows the window modal.
// The caller has checked that the log holds QSOs.
void CargaProvincias();
// The rows of a log that carry an Argentine province, as the data list holds
// them, read in one statement; `cadaFila` runs after each listed row, `pulso`
// every few milliseconds with the number listed so far. False (with *error)
// when the database fails.
bool LeeDatosPremio(const QString &log, std::vector<FilaDatosPremio> *filas, ErrorBase *error,
                    const std::function<void(long long)> &pulso = {}, const std::function<void()> &cadaFila = {});
