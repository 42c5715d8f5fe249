#include "contest/lista_concurso.h"

#include "contest/comun.h"
#include "contest/concursos.h"
#include "platform/basedatos.h"
#include "platform/controles.h"

#include <QColor>
#include <QEvent>
#include <QHeaderView>
#include <QTimer>
#include <sqlite3.h>

#include <algorithm>

namespace {

// Rows read around the one the view asks for: a screen and more either way,
// so that scrolling reads a block every few screens.
constexpr int kAntes = 64, kDespues = 192;
// Rows kept read; beyond this the kept ones are dropped and read again when shown.
constexpr int kMaxLeidas = 8192;

ErrorBase ErrorDe(sqlite3 *db, int rc)
{
    ErrorBase e;
    e.numero = rc;
    e.descripcion = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    return e;
}

} // namespace

CeldasConcurso CeldasDeQSOConcurso(qint64 id, const QString &Modo, const QString &Banda, const QString &Frecuencia,
                                   const QString &MyCall, const QString &Estacion, const QString &Fecha,
                                   const QString &Hora, const QString &RSE, const QString &RSR)
{
    const QString rep = ReporteConcursoPorModo(Modo);
    return {QStringLiteral("nombre1"), QString::number(id), BandaDeComparacionConcurso(Banda, Frecuencia), Modo, Fecha,
            Hora, MyCall, rep, RSE, Estacion, rep, RSR};
}

ModeloConcurso::ModeloConcurso(QObject *padre)
    : QAbstractTableModel(padre),
      encabezados_{QStringLiteral("Indice"), QStringLiteral("ID"),       QStringLiteral("Frec"),
                   QStringLiteral("Modo"),   QStringLiteral("Fecha"),    QStringLiteral("Hora"),
                   QString::fromUtf8("Estación"), QStringLiteral("RSe"), QStringLiteral("SerieE"),
                   QStringLiteral("Corresponsal"), QStringLiteral("RSr"), QStringLiteral("SerieR")}
{
}

int ModeloConcurso::rowCount(const QModelIndex &p) const { return p.isValid() ? 0 : int(ids_.size()); }

int ModeloConcurso::columnCount(const QModelIndex &p) const { return p.isValid() ? 0 : int(encabezados_.size()); }

QVariant ModeloConcurso::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || seccion < 0 || seccion >= encabezados_.size())
        return {};
    if (rol == Qt::DisplayRole)
        return encabezados_.at(seccion);
    if (rol == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ModeloConcurso::flags(const QModelIndex &i) const
{
    return QAbstractTableModel::flags(i) | Qt::ItemNeverHasChildren;
}

QVariant ModeloConcurso::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= rowCount() || i.column() >= kColumnasListaConcurso)
        return {};
    if (rol == Qt::DisplayRole)
        return celdas(i.row()).at(i.column());
    if (rol == Qt::ForegroundRole && i.column() >= 1)
        return ColorVB(0x4000);
    return {};
}

void ModeloConcurso::fijaEncabezados(const QStringList &encabezados)
{
    beginResetModel();
    encabezados_ = encabezados;
    ids_.clear();
    leidas_.clear();
    endResetModel();
}

void ModeloConcurso::vacia()
{
    beginResetModel();
    ids_.clear();
    leidas_.clear();
    endResetModel();
}

namespace {
// The contest's QSO ids, from its mode index (it holds them): no row of the
// table is read for a QSO not in view.
bool LeeIds(const QString &concurso, std::vector<qint64> *ids, QString *primeraSerie, ErrorBase *error)
{
    Base b;
    if (!b.abre()) {
        *error = b.error();
        return false;
    }
    // Each index page is read once: a small cache, not the connection's
    // 256 MiB, which would be allocated page by page (on a thread of its own,
    // that alone took longer than the read).
    sqlite3_exec(b.db(), "PRAGMA cache_size=-4096", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(b.db(), "SELECT [id] FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>''", -1, &st,
                                nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray nombre = concurso.toUtf8();
        sqlite3_bind_text(st, 1, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            ids->push_back(sqlite3_column_int64(st, 0));
    }
    if (rc != SQLITE_DONE)
        *error = ErrorDe(b.db(), rc);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        ids->clear();
        return false;
    }
    std::sort(ids->begin(), ids->end());
    if (ids->empty())
        return true;
    Consulta q(b, QStringLiteral("SELECT [RSE] FROM Tabla2 WHERE [id]=?"), {ids->front()});
    if (q.siguiente())
        *primeraSerie = q.campo(0);
    if (!q.ok())
        *error = q.error();
    return q.ok();
}
} // namespace

bool ModeloConcurso::carga(const QString &concurso, QString *primeraSerie, ErrorBase *error)
{
    // Read apart: a contest of 750,000 QSOs takes most of a second, which
    // the windows spend painting; their input waits until the list is there.
    std::vector<qint64> ids;
    QString serie;
    bool ok = false;
    SinDetenerVentanas([&] { ok = LeeIds(concurso, &ids, &serie, error); }, true);
    beginResetModel();
    ids_.swap(ids);
    leidas_.clear();
    *primeraSerie = serie;
    endResetModel();
    return ok;
}

void ModeloConcurso::agregaArriba(const CeldasConcurso &c)
{
    const qint64 id = c.at(1).toLongLong();
    beginInsertRows(QModelIndex(), 0, 0);
    ids_.push_back(id);
    if (leidas_.size() >= kMaxLeidas)
        leidas_.clear();
    leidas_.insert(id, c);
    endInsertRows();
}

qint64 ModeloConcurso::idDeFila(int fila) const
{
    if (fila < 0 || fila >= rowCount())
        return -1;
    return ids_[ids_.size() - 1 - size_t(fila)];
}

const CeldasConcurso &ModeloConcurso::celdas(int fila) const
{
    static const CeldasConcurso vacias;
    const qint64 id = idDeFila(fila);
    if (id < 0)
        return vacias;
    auto it = leidas_.constFind(id);
    if (it == leidas_.constEnd()) {
        leeAlrededor(fila);
        it = leidas_.constFind(id);
    }
    return it == leidas_.constEnd() ? vacias : *it;
}

// Reads the rows around `fila` in one statement. A read the database refuses
// for the moment (a long write of another connection holds it) is not waited
// for inside a paint: the cells stay empty and are asked again shortly.
void ModeloConcurso::leeAlrededor(int fila) const
{
    const int desde = std::max(0, fila - kAntes), hasta = std::min(rowCount(), fila + kDespues);
    QByteArray lista = "[";
    for (int r = desde; r < hasta; ++r) {
        if (leidas_.contains(idDeFila(r)))
            continue;
        if (lista.size() > 1)
            lista += ',';
        lista += QByteArray::number(idDeFila(r));
    }
    lista += ']';
    Base b;
    if (!b.abre())
        return;
    sqlite3_busy_handler(b.db(), nullptr, nullptr);
    Consulta q(b,
               QStringLiteral("SELECT [id], [Modo], [Banda], [Frecuencia], [MyCall], [Estacion], [Fecha], [Hora], "
                              "[RSE], [RSR] FROM Tabla2 WHERE [id] IN (SELECT value FROM json_each(?))"),
               {QString::fromLatin1(lista)});
    QHash<qint64, CeldasConcurso> nuevas;
    while (q.siguiente()) {
        const qint64 id = q.campo(0).toLongLong();
        nuevas.insert(id, CeldasDeQSOConcurso(id, q.campo(1), q.campo(2), q.campo(3), q.campo(4), q.campo(5),
                                              q.campo(6), q.campo(7), q.campo(8), q.campo(9)));
    }
    if (!q.ok()) {
        auto *yo = const_cast<ModeloConcurso *>(this);
        QTimer::singleShot(250, yo, [yo] {
            if (yo->rowCount() > 0)
                emit yo->dataChanged(yo->index(0, 0), yo->index(yo->rowCount() - 1, yo->columnCount() - 1));
        });
        return;
    }
    if (leidas_.size() + (hasta - desde) > kMaxLeidas)
        leidas_.clear();
    for (int r = desde; r < hasta; ++r) {
        const qint64 id = idDeFila(r);
        // A row gone from the table since the list was loaded shows its id alone.
        leidas_.insert(id, nuevas.contains(id) ? nuevas.value(id)
                                               : CeldasConcurso{QStringLiteral("nombre1"), QString::number(id)});
    }
}

ListaConcurso::ListaConcurso(QWidget *padre) : QTableView(padre), modelo_(new ModeloConcurso(this))
{
    setModel(modelo_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Every row is one line of the list's type: the view never measures them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    AltoDeFilas();
}

void ListaConcurso::AltoDeFilas()
{
    const int alto = qMax(fontMetrics().height() + 4, AltoFilaLista(font()));
    verticalHeader()->setMinimumSectionSize(alto);
    verticalHeader()->setDefaultSectionSize(alto);
}

void ListaConcurso::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        AltoDeFilas();
}

void ListaConcurso::PoneColumnas(const QList<std::pair<const char *, int>> &columnas)
{
    QStringList h;
    for (const auto &c : columnas)
        h << QString::fromUtf8(c.first);
    modelo_->fijaEncabezados(h);
    for (int i = 0; i < columnas.size(); ++i) {
        setColumnWidth(i, Tw(columnas.at(i).second));
        setColumnHidden(i, columnas.at(i).second == 0);
    }
}

QStringList ListaConcurso::Fila(int fila) const
{
    QStringList r;
    if (fila < 0 || fila >= Filas())
        return r;
    for (const QString &t : modelo_->celdas(fila))
        r << t;
    return r;
}

int ListaConcurso::FilaSeleccionada() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !selectionModel()->isRowSelected(i.row(), QModelIndex()))
        return -1;
    return i.row();
}

// The view scrolls only to a cell it shows: the first columns are hidden.
int ListaConcurso::PrimeraColumnaVisible() const
{
    int columna = 0;
    while (columna + 1 < modelo_->columnCount() && isColumnHidden(columna))
        ++columna;
    return columna;
}

// A row is reached on its worked call, so the view scrolls only as far as it
// takes to show the call, never out to the first or the last columns where
// the row shows just the frequency or the exchange.
int ListaConcurso::ColumnaDeLlegada() const
{
    constexpr int kColumnaCorresponsal = 9;
    const bool conCorresponsal =
        kColumnaCorresponsal < modelo_->columnCount() && !isColumnHidden(kColumnaCorresponsal);
    return conCorresponsal ? kColumnaCorresponsal : PrimeraColumnaVisible();
}

// A list of QSOs, not a sheet: Home and End (with Ctrl or not) go to the
// newest and the oldest QSO.
QModelIndex ListaConcurso::moveCursor(CursorAction accion, Qt::KeyboardModifiers modificadores)
{
    if ((accion != MoveHome && accion != MoveEnd) || Filas() == 0)
        return QTableView::moveCursor(accion, modificadores);
    return modelo_->index(accion == MoveHome ? 0 : Filas() - 1, ColumnaDeLlegada());
}

void ListaConcurso::SeleccionaFila(int fila)
{
    if (fila < 0 || fila >= Filas())
        return;
    const QModelIndex i = modelo_->index(fila, ColumnaDeLlegada());
    scrollTo(i);
    setCurrentIndex(i);
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
