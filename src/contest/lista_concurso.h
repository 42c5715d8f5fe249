#pragma once
// The contest window's log list: every QSO of the contest, newest stored
// first, read from Tabla2 only for the rows in view. A contest of any size
// keeps only its ids in memory (8 bytes a QSO); a QSO stored from the window
// goes on top without reading anything back.
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QTableView>

#include <array>
#include <utility>
#include <vector>

class QHeaderView;
struct ErrorBase;

// What the list shows of one QSO, in the columns' order: "nombre1", the id,
// the band the duplicate tests compare it by, mode, date, time, own call,
// report sent, exchange sent, worked call, report received, exchange received.
inline constexpr int kColumnasListaConcurso = 12;
using CeldasConcurso = std::array<QString, kColumnasListaConcurso>;
CeldasConcurso CeldasDeQSOConcurso(qint64 id, const QString &Modo, const QString &Banda, const QString &Frecuencia,
                                   const QString &MyCall, const QString &Estacion, const QString &Fecha,
                                   const QString &Hora, const QString &RSE, const QString &RSR);

class ModeloConcurso : public QAbstractTableModel {
public:
    explicit ModeloConcurso(QObject *padre = nullptr);

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    int columnCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &i, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;

    void fijaEncabezados(const QStringList &encabezados);

    // Lists the contest's QSOs (header row left out) in place of what the
    // list held; *primeraSerie gets the exchange sent in its earliest stored
    // QSO. On a failure the list is left empty and *error says why.
    bool carga(const QString &concurso, QString *primeraSerie, ErrorBase *error);
    void vacia();
    // A QSO just stored, on top.
    void agregaArriba(const CeldasConcurso &celdas);

    qint64 idDeFila(int fila) const;
    const CeldasConcurso &celdas(int fila) const;

private:
    void leeAlrededor(int fila) const;
    std::vector<qint64> ids_;  // in storing order: the list's last row first
    QStringList encabezados_;
    mutable QHash<qint64, CeldasConcurso> leidas_;
};

class ListaConcurso : public QTableView {
public:
    explicit ListaConcurso(QWidget *padre = nullptr);

    ModeloConcurso *Modelo() const { return modelo_; }
    // Empties the list (the contest is loaded again through CargaListaConcurso).
    void clear() { modelo_->vacia(); }
    int Filas() const { return modelo_->rowCount(); }
    int columnCount() const { return modelo_->columnCount(); }
    QHeaderView *header() const { return horizontalHeader(); }
    // Headings and widths in twips (0 hides the column), replacing the columns it had.
    void PoneColumnas(const QList<std::pair<const char *, int>> &columnas);
    // The texts of a row, as its cells show them.
    QStringList Fila(int fila) const;
    // The selected row, -1 when none.
    int FilaSeleccionada() const;
    void SeleccionaFila(int fila);

protected:
    void changeEvent(QEvent *e) override;
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers modificadores) override;

private:
    void AltoDeFilas();
    int PrimeraColumnaVisible() const;
    int ColumnaDeLlegada() const;  // where a row is reached: its call
    ModeloConcurso *modelo_;
};
