#pragma once
#include "platform/controles.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QProgressBar>
#include <QRadioButton>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

class Base;

class Web;
struct RespuestaWeb;

// Sub-item positions of the result list (column k of the model; column 0 is
// the item text "nombre1").
enum ColumnaBusqueda : int {
    kBusId = 1, kBusEstacion, kBusBanda, kBusFrecuencia, kBusModo, kBusRSE, kBusRSR, kBusFecha, kBusHora,
    kBusMyCall, kBusOperador, kBusObs, kBusMiGrid, kBusSuGrid, kBusRnT, kBusNombreSat, kBusArgento,
    kBusSOTA, kBusIOTA, kBusPOTA, kBusMYSOTA
};
constexpr int kColumnasBusqueda = 22;

// What fills the result list: the rows of Tabla1 that a WHERE clause selects,
// in a base order, shown the way the opening or the search shows them.
struct ConsultaBusqueda {
    QString condicion;        // SQL after WHERE, values as "?"
    QVariantList valores;
    bool ascendente = false;  // base order by Fecha, Hora, id
    bool deApertura = true;   // the opening's texts and colours, else the search's
};

// The result list's rows, read from the database as the view needs them: the
// ids in list order are read in blocks, the row texts in small batches by id.
// A list of 100,000 QSOs costs only the rows on screen.
class ModeloBusqueda : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloBusqueda(QObject *padre = nullptr);

    int rowCount(const QModelIndex &p = {}) const override;
    int columnCount(const QModelIndex &p = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

    // Refills the list. With `total` below 0 every id is read now and counted;
    // otherwise `total` is taken as the number of rows and ids are read lazily.
    // False (with *error) when the database refuses.
    bool llena(const ConsultaBusqueda &c, long long total, QString *error);
    void vacia();
    // Orders by a sub-item's displayed text (1 to 21; 0 keeps the base order),
    // rows with equal texts in base order. Kept for later fills.
    bool ordena(int subitem, Qt::SortOrder orden, QString *error = nullptr);
    int claveOrden() const { return claveOrden_; }
    Qt::SortOrder ordenActual() const { return orden_; }

    // Sub-items 0 to 21 of a row (0 = "nombre1"); empty texts past the end.
    QStringList fila(int r) const;
    // Row of a QSO id, -1 when it is not listed.
    int filaDeId(qint64 id);
    // Rewrites sub-items 2 to 21 of a listed QSO (the texts given, index 0..21).
    void reescribe(qint64 id, const QStringList &subitems);
    // Removes a listed QSO's line.
    void quita(qint64 id);
    // Every row in list order, read in batches; `f` returns false to stop.
    bool recorre(const std::function<bool(int fila, const QStringList &subitems)> &f, QString *error = nullptr);
    bool deApertura() const { return consulta_.deApertura; }

private:
    QString ordenSql() const;
    QString expresionOrden(int subitem) const;
    QString sqlIds(QVariantList *valores) const;
    bool ordenaTodo() const;
    bool leeIds(int desde, int cuantos, QString *error) const;  // cuantos < 0: all the rest
    void aseguraId(int r) const;
    void leeFilas(int r) const;
    QHash<qint64, QStringList> leePorIds(const QVector<qint64> &ids, QString *error) const;
    QStringList textos(const QStringList &crudos) const;

    ConsultaBusqueda consulta_;
    QString conjunto_;  // the listed ids as JSON once the list was changed by hand
    int total_ = 0;
    int claveOrden_ = -1;
    Qt::SortOrder orden_ = Qt::DescendingOrder;
    mutable QVector<qint64> ids_;  // 0 = not read yet
    mutable int leidos_ = 0;       // ids_[0 .. leidos_-1] are read
    mutable QHash<qint64, QStringList> cache_;
    QHash<qint64, QStringList> reescritas_;
    // One connection for the list's reads while the window lives: a sort, a
    // scroll or an export reads from pages it has already read. It is opened
    // again when base0.mdb is another file than the one it holds; a reader
    // keeps the one it was given until it is done.
    std::shared_ptr<Base> conexion(QString *error) const;
    mutable std::shared_ptr<Base> base_;
    mutable QString rutaBase_;
    mutable quint64 dispositivo_ = 0, nodo_ = 0;
};

// "Exportar ...": the search-and-export window over the log in use.
class Form6 : public QDialog {
    Q_OBJECT
public:
    Form6();
    ~Form6() override;
    void Form_Load() {}

    // "Mi estación"
    QGroupBox *Frame2;
    Etiqueta *Label1, *Label2;
    QLineEdit *Text3, *Text4;  // own call, operator
    // "QSOs"
    QGroupBox *Frame3;
    Etiqueta *Label8, *Label9, *Label10, *Label11, *Label3, *Label4;
    QLineEdit *Text5, *Text6, *Text7, *Text8;  // worked call, mode, band, remarks
    QLineEdit *Text1, *Text2;                  // "Desde", "Hasta"
    QCheckBox *Check1;                         // "Satélite"
    QLabel *Image2;                            // satellite picture
    QTimer *Timer1;                            // its blink
    QCheckBox *SOTA, *MYSOTA, *IOTA, *POTA, *Check3;
    QGroupBox *Frame4;                         // "Rnt"
    QCheckBox *Check2;                         // "Solo Argentinos"
    QRadioButton *Option1, *Option2, *Option3, *Option4;  // No Subidos, Subidos, Confirmados, Todos
    QLabel *Image1;                            // the flag
    QPushButton *Command3, *Command4;          // "Buscar", "Borrar Filtros"
    QPushButton *Command1;                     // "Exportar ADIF"
    QPushButton *Command6, *Command8;          // "Subir a RnT", "Subir a eQSL"
    Etiqueta *Label13, *Label12;
    // The count: every change of its text runs Label6_Change.
    class EtiquetaCuenta : public Etiqueta {
    public:
        using Etiqueta::Etiqueta;
        void setText(const QString &t);
        std::function<void()> alCambiar;
    };
    EtiquetaCuenta *Label6;
    QGroupBox *Frame1;
    // The result list. Column 0 "Indice", columns 1 to 21 the sub-items
    // (ColumnaBusqueda); rows come from `Modelo`.
    QTreeView *ListView2;
    ModeloBusqueda *Modelo;
    // The answer pane of the uploads.
    QGroupBox *Frame5;            // "Respuesta"
    QTextEdit *RichTextBox1;
    QProgressBar *ProgressBar1;
    QPushButton *Command7;        // "Cerrar"
    QTimer *Timer2;               // 5000 ms answer time-out, off
    Web *WebBrowser1 = nullptr;  // the uploads' browser, made by their first request
    // Not shown to the operator.
    Etiqueta *Label7;             // the SQL text of the last fill
    Etiqueta *Label5;
    QPushButton *Command2, *Command5;
    ListaDesplegable *Combo1, *Combo2;
    QWidget *List1;

    // Count handling: export and upload buttons on while the count is not 0.
    void Label6_Change();
    void ListView2_ColumnClick(int columna);  // columna 1 = "Indice"
    void ListView2_DblClick();
    void Form_Activate();
    void Form_QueryUnload();
    void Command7_Click();  // hides the answer frame

    // The search ("Buscar"), also run by Enter and "Borrar Filtros".
    void Command3_Click();
    // Filters.
    void Command4_Click();
    void Check1_Click();
    void Check2_Click();
    void HabilitaBorrarFiltros();
    void Timer1_Timer();
    void Text1_LostFocus();
    void Text2_LostFocus();
    void Text7_LostFocus();
    void Form_KeyDown(int tecla);

    // Handlers whose bodies live with the export and the uploads.
    void Command1_Click();  // "Exportar ADIF"
    void Command6_Click();  // "Subir a RnT"
    void Command8_Click();  // "Subir a eQSL"
    void Timer2_Timer();    // answer time-out
    void WebBrowser1_NavigateComplete2(const RespuestaWeb &r);  // an upload's answer

    // Fills the list as the menu's opening does (every QSO of the log in use,
    // newest first) without showing the window. False when it could not.
    bool LlenaApertura();
    // The selected line's sub-items 0 to 21; empty when no line is selected.
    QStringList FilaSeleccionada() const;
    // Selects the line of a row (0-based).
    void SeleccionaFila(int fila);
    // Walks rows 1 to Val(Label6) of the list in list order with sub-items 0
    // to 21 each (0 = "nombre1"); `f` gets the 0-based row and returns false
    // to stop. False when the database failed (already shown to the operator).
    bool RecorreResultado(const std::function<bool(int fila, const QStringList &subitems)> &f);
    // Number of lines in the list.
    int Filas() const { return Modelo->rowCount(); }

    bool Cerrada() const { return cerrada_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    void changeEvent(QEvent *e) override;

private:
    void CreaControles();
    void ConectaFiltros();
    void ComprobarFecha(QLineEdit *caja);
    bool cerrada_ = false;
    bool comprobandoFecha_ = false;
    bool buscando_ = false;
};

Form6 *form6();
// Whether the window exists now, without creating it.
bool Form6Cargado();
// Ends the window (its closing): the next use starts from its stored state.
void DescargaForm6();

// Appends one line in a colour (&HBBGGRR) to the answer pane.
void AgregaLineaRespuesta(quint32 Color, const QString &Texto);

// The search's reading of a date bound ("dd/mm/yyyy", also d/m/yy, "-" or
// "." as separators, or day and month of the current year).
bool LeeFechaBusqueda(const QString &texto, QDate *fecha);
// The upload status as a number: the value of its leading digits, 0 without.
int EstadoNumerico(const QString &rnt);
// The statement text that the search shows in Label7 for the window's filters.
QString TextoConsultaBusqueda(const Form6 *f);
