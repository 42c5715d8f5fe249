#include "exchange/form6.h"

#include "platform/basedatos.h"
#include "store/basededatos.h"
#include "platform/carpeta.h"
#include "store/indicativos.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The ids of the first screens are read at once; the rest as the list is
// scrolled to them (aseguraId).
constexpr int kPrimerBloque = 512;
// Rows read around the one the view asks for.
constexpr int kAntes = 16, kDespues = 112;
constexpr int kMaxCache = 6000;

const char *const kColumnas =
    "[id], [Estacion], [Banda], [Frecuencia], [Modo], [RSE], [RSR], [Fecha], [Hora], [MyCall], [Operador], [Obs], "
    "[MiGrid], [SuGrid], [RnT], [Nombre_Sat], [Argento], [SOTA], [IOTA], [POTA], [MYSOTA]";

const char *const kEncabezados[kColumnasBusqueda] = {
    "Indice", "ID", "Estación", "Banda", "Frec", "Modo", "RSe", "RSr", "Fecha", "Hora UTC", "MiCall",
    "Operador", "Observaciones", "Mi Grilla", "Su Grilla", "RnT", "Satélite", "Provincia", "SOTA", "IOTA",
    "POTA", "MYSOTA"};

const char *const kNombresColumna[kColumnasBusqueda] = {
    "", "id", "Estacion", "Banda", "Frecuencia", "Modo", "RSE", "RSR", "Fecha", "Hora", "MyCall",
    "Operador", "Obs", "MiGrid", "SuGrid", "RnT", "Nombre_Sat", "Argento", "SOTA", "IOTA", "POTA", "MYSOTA"};

QString textoArg(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void funcionEstado(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, EstadoNumerico(textoArg(argv[0])));
}

void funcionProvincia(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QByteArray p = ProvinciaDeSenal(textoArg(argv[0])).toUtf8();
    sqlite3_result_text(ctx, p.constData(), int(p.size()), SQLITE_TRANSIENT);
}

bool abreBase(Base &base, QString *error)
{
    if (!base.abre()) {
        if (error)
            *error = CausaDeErrorBase(base.error());
        return false;
    }
    sqlite3_create_function(base.db(), "qv_estado", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, funcionEstado,
                            nullptr, nullptr);
    sqlite3_create_function(base.db(), "qv_provincia", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            funcionProvincia, nullptr, nullptr);
    return true;
}

} // namespace

// Opens base0.mdb with the search's own SQL functions.
bool AbreBaseBusqueda(Base &base, QString *error) { return abreBase(base, error); }

int EstadoNumerico(const QString &rnt)
{
    int i = 0;
    while (i < rnt.size() && rnt.at(i) == QLatin1Char(' '))
        ++i;
    long long n = 0;
    bool alguno = false;
    while (i < rnt.size() && rnt.at(i) >= QLatin1Char('0') && rnt.at(i) <= QLatin1Char('9') && n < 100000000) {
        n = n * 10 + (rnt.at(i).unicode() - '0');
        alguno = true;
        ++i;
    }
    return alguno ? int(n) : 0;
}

ModeloBusqueda::ModeloBusqueda(QObject *padre) : QAbstractTableModel(padre) {}

int ModeloBusqueda::rowCount(const QModelIndex &p) const { return p.isValid() ? 0 : total_; }
int ModeloBusqueda::columnCount(const QModelIndex &p) const { return p.isValid() ? 0 : kColumnasBusqueda; }

QVariant ModeloBusqueda::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || seccion < 0 || seccion >= kColumnasBusqueda)
        return {};
    if (rol == Qt::DisplayRole)
        return QString::fromUtf8(kEncabezados[seccion]);
    if (rol == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ModeloBusqueda::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid() || i.row() >= total_)
        return {};
    const int c = i.column();
    if (rol == Qt::DisplayRole) {
        if (c == 0)
            return QStringLiteral("nombre1");
        return fila(i.row()).value(c);
    }
    if (rol == Qt::ForegroundRole) {
        const bool verde = (c >= kBusId && c <= kBusNombreSat) || (consulta_.deApertura && c == kBusSOTA);
        if (verde)
            return QColor(0, 64, 0);
        return {};
    }
    return {};
}

void ModeloBusqueda::vacia()
{
    beginResetModel();
    consulta_ = ConsultaBusqueda{};
    conjunto_.clear();
    total_ = 0;
    ids_.clear();
    leidos_ = 0;
    cache_.clear();
    reescritas_.clear();
    endResetModel();
}

bool ModeloBusqueda::llena(const ConsultaBusqueda &c, long long total, QString *error)
{
    beginResetModel();
    consulta_ = c;
    conjunto_.clear();
    ids_.clear();
    leidos_ = 0;
    total_ = 0;
    cache_.clear();
    reescritas_.clear();
    bool ok = true;
    if (total < 0) {
        ok = leeIds(0, -1, error);
    } else {
        total_ = int(qMin<long long>(total, INT_MAX));
        ids_.fill(0, total_);
    }
    if (!ok) {
        ids_.clear();
        leidos_ = 0;
        total_ = 0;
    }
    endResetModel();
    return ok;
}

QString ModeloBusqueda::expresionOrden(int k) const
{
    switch (k) {
    case kBusFecha:
    case kBusHora:
        // Stored "yyyy-mm-dd" and "hh:mm:ss": their own order is the
        // calendar's and the clock's, which the shown "dd/mm/yyyy" is not.
        return QStringLiteral("[%1]").arg(QString::fromLatin1(kNombresColumna[k]));
    case kBusRnT:
        if (!consulta_.deApertura)
            return QStringLiteral("CAST(qv_estado([RnT]) AS TEXT)");
        [[fallthrough]];
    case kBusNombreSat:
    case kBusArgento:
    case kBusSOTA:
    case kBusIOTA:
    case kBusPOTA:
    case kBusMYSOTA:
        return QStringLiteral("trim(ifnull([%1],'')) COLLATE QVNOCASE").arg(QString::fromLatin1(kNombresColumna[k]));
    case kBusEstacion:
    case kBusModo:
    case kBusBanda:
    case kBusMyCall:
    case kBusOperador:
        // Calls, modes and bands: the column's own comparison, which its
        // index shares (ASCII case is all they need).
        return QStringLiteral("[%1]").arg(QString::fromLatin1(kNombresColumna[k]));
    default:
        if (k >= kBusEstacion && k <= kBusMYSOTA)
            return QStringLiteral("[%1] COLLATE QVNOCASE").arg(QString::fromLatin1(kNombresColumna[k]));
        return QString();
    }
}

QString ModeloBusqueda::ordenSql() const
{
    const QString base = consulta_.ascendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString r;
    const QString clave = expresionOrden(claveOrden_);
    if (!clave.isEmpty())
        r = clave + (orden_ == Qt::AscendingOrder ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, "));
    return r + QStringLiteral("[Fecha]") + base + QStringLiteral(", [Hora]") + base + QStringLiteral(", [id]") + base;
}

// The listed ids in list order; LIMIT and OFFSET are bound last.
QString ModeloBusqueda::sqlIds(QVariantList *valores) const
{
    QString condicion = consulta_.condicion;
    *valores = consulta_.valores;
    if (!conjunto_.isEmpty()) {
        condicion = QStringLiteral("[id] IN (SELECT value FROM json_each(?))");
        *valores = {conjunto_};
    }
    return QStringLiteral("SELECT [id] FROM Tabla1 WHERE %1 ORDER BY %2 LIMIT ? OFFSET ?")
        .arg(condicion.isEmpty() ? QStringLiteral("1") : condicion, ordenSql());
}

std::shared_ptr<Base> ModeloBusqueda::conexion(QString *error) const
{
    const QString ruta = RutaPrograma(QStringLiteral("base0.mdb"));
    struct stat st {};
    const bool hay = ::stat(QFile::encodeName(ruta).constData(), &st) == 0;
    if (base_ && base_->abierta() && hay && ruta == rutaBase_ && quint64(st.st_dev) == dispositivo_
        && quint64(st.st_ino) == nodo_)
        return base_;
    base_.reset();
    auto nueva = std::make_shared<Base>();
    if (!abreBase(*nueva, error))
        return nullptr;
    base_ = nueva;
    rutaBase_ = ruta;
    dispositivo_ = hay ? quint64(st.st_dev) : 0;
    nodo_ = hay ? quint64(st.st_ino) : 0;
    return base_;
}

// Whether SQLite has to sort every listed row for the current order, no
// index giving it: then the whole list is read in that one sort.
bool ModeloBusqueda::ordenaTodo() const
{
    const std::shared_ptr<Base> b = conexion(nullptr);
    if (!b)
        return false;
    Base &base = *b;
    QVariantList valores;
    const QString sql = sqlIds(&valores);
    valores << qint64(kPrimerBloque) << qint64(0);
    Consulta q(base, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, valores);
    while (q.siguiente())
        if (q.campo(QStringLiteral("detail")).startsWith(QLatin1String("USE TEMP B-TREE FOR ORDER BY")))
            return true;
    return false;
}

bool ModeloBusqueda::leeIds(int desde, int cuantos, QString *error) const
{
    const std::shared_ptr<Base> b = conexion(error);
    if (!b)
        return false;
    Base &base = *b;
    QVariantList valores;
    const QString sql = sqlIds(&valores);
    valores << qint64(cuantos) << qint64(desde);
    Consulta q(base, sql, valores);
    const bool todos = cuantos < 0;
    int r = desde;
    while (q.siguiente()) {
        const qint64 id = q.entero(QStringLiteral("id"));
        if (todos && desde == 0 && total_ == 0 && ids_.size() <= r) {
            // Counting while reading: the list grows with the rows.
            ids_.append(id);
        } else if (r < ids_.size()) {
            ids_[r] = id;
        } else {
            break;
        }
        ++r;
    }
    if (!q.ok()) {
        if (error)
            *error = CausaDeErrorBase(q.error());
        return false;
    }
    if (todos && desde == 0 && total_ == 0)
        const_cast<ModeloBusqueda *>(this)->total_ = int(ids_.size());
    // What the database no longer holds stays empty; nothing is read twice.
    leidos_ = todos ? int(ids_.size()) : qMax(leidos_, qMin(int(ids_.size()), desde + cuantos));
    return true;
}

void ModeloBusqueda::aseguraId(int r) const
{
    if (r < leidos_)
        return;
    if (leidos_ == 0 && r < kPrimerBloque) {
        leeIds(0, kPrimerBloque, nullptr);
    } else {
        // The rest as it is reached: up to the row asked for and a screenful
        // more, in blocks at least as long as what is read already. Each block
        // walks the rows before it again (OFFSET), so doubling keeps the whole
        // list within twice one full read, and a jump to the end is one read.
        leeIds(leidos_, qMax(r + 1 - leidos_ + kPrimerBloque, leidos_), nullptr);
    }
    if (leidos_ <= r)
        leidos_ = int(ids_.size());  // never ask again for rows the database cannot give
}

QStringList ModeloBusqueda::textos(const QStringList &crudos) const
{
    QStringList t;
    t.reserve(kColumnasBusqueda);
    t << QStringLiteral("nombre1");
    for (int k = 1; k < kColumnasBusqueda; ++k) {
        QString v = crudos.value(k - 1);
        switch (k) {
        case kBusFecha:
            v.replace(QLatin1Char('-'), QLatin1Char('/'));
            v.replace(QLatin1Char(' '), QLatin1Char('/'));
            break;
        case kBusHora:
            v = v.left(5);
            break;
        case kBusRnT:
            v = consulta_.deApertura ? v.trimmed() : QString::number(EstadoNumerico(v.trimmed()));
            break;
        case kBusNombreSat:
        case kBusArgento:
        case kBusSOTA:
        case kBusIOTA:
        case kBusPOTA:
        case kBusMYSOTA:
            v = v.trimmed();
            break;
        default:
            break;
        }
        t << v;
    }
    return t;
}

QHash<qint64, QStringList> ModeloBusqueda::leePorIds(const QVector<qint64> &ids, QString *error) const
{
    QHash<qint64, QStringList> r;
    if (ids.isEmpty())
        return r;
    const std::shared_ptr<Base> b = conexion(error);
    if (!b)
        return r;
    Base &base = *b;
    QStringList marcas;
    QVariantList valores;
    for (qint64 id : ids) {
        marcas << QStringLiteral("?");
        valores << id;
    }
    Consulta q(base,
               QStringLiteral("SELECT %1 FROM Tabla1 WHERE [id] IN (%2)")
                   .arg(QString::fromLatin1(kColumnas), marcas.join(QLatin1Char(','))),
               valores);
    while (q.siguiente()) {
        QStringList crudos;
        crudos.reserve(21);
        for (int i = 0; i < 21; ++i)
            crudos << q.campo(i);
        r.insert(crudos.at(0).toLongLong(), textos(crudos));
    }
    if (!q.ok() && error)
        *error = CausaDeErrorBase(q.error());
    return r;
}

void ModeloBusqueda::leeFilas(int r) const
{
    const int desde = qMax(0, r - kAntes);
    const int hasta = qMin(total_, r + kDespues);
    aseguraId(hasta - 1);
    if (cache_.size() > kMaxCache)
        cache_.clear();
    QVector<qint64> faltan;
    for (int i = desde; i < hasta; ++i) {
        const qint64 id = ids_.value(i);
        if (id > 0 && !cache_.contains(id) && !reescritas_.contains(id))
            faltan << id;
    }
    const QHash<qint64, QStringList> leidas = leePorIds(faltan, nullptr);
    for (qint64 id : faltan)
        cache_.insert(id, leidas.value(id));  // a row the database lost reads empty, once
}

QStringList ModeloBusqueda::fila(int r) const
{
    if (r < 0 || r >= total_)
        return QStringList();
    aseguraId(r);
    const qint64 id = ids_.value(r);
    if (id <= 0)
        return QStringList();
    auto w = reescritas_.constFind(id);
    if (w != reescritas_.constEnd())
        return *w;
    auto c = cache_.constFind(id);
    if (c == cache_.constEnd()) {
        leeFilas(r);
        c = cache_.constFind(id);
        if (c == cache_.constEnd())
            return QStringList();
    }
    return *c;
}

int ModeloBusqueda::filaDeId(qint64 id)
{
    if (total_ == 0)
        return -1;
    aseguraId(total_ - 1);
    return int(ids_.indexOf(id));
}

namespace {
QString jsonDeIds(const QVector<qint64> &ids)
{
    QByteArray j;
    j.reserve(ids.size() * 8 + 2);
    j += '[';
    for (int i = 0; i < ids.size(); ++i) {
        if (i)
            j += ',';
        j += QByteArray::number(ids.at(i));
    }
    j += ']';
    return QString::fromLatin1(j);
}
} // namespace

void ModeloBusqueda::reescribe(qint64 id, const QStringList &subitems)
{
    const int r = filaDeId(id);
    if (r < 0)
        return;
    QStringList t = fila(r);
    while (t.size() < kColumnasBusqueda)
        t << QString();
    t[0] = QStringLiteral("nombre1");
    for (int k = kBusEstacion; k <= kBusMYSOTA; ++k)
        t[k] = subitems.value(k);
    reescritas_.insert(id, t);
    // The line now stands for itself: a later sort keeps exactly these lines.
    conjunto_ = jsonDeIds(ids_);
    emit dataChanged(index(r, 0), index(r, kColumnasBusqueda - 1));
}

void ModeloBusqueda::quita(qint64 id)
{
    const int r = filaDeId(id);
    if (r < 0)
        return;
    beginRemoveRows({}, r, r);
    ids_.remove(r);
    --total_;
    leidos_ = int(ids_.size());
    cache_.remove(id);
    reescritas_.remove(id);
    conjunto_ = jsonDeIds(ids_);
    endRemoveRows();
}

bool ModeloBusqueda::ordena(int subitem, Qt::SortOrder orden, QString *error)
{
    beginResetModel();
    claveOrden_ = subitem;
    orden_ = orden;
    bool ok = true;
    if (total_ > 0) {
        // Where an index serves the order the first screens come first and
        // cost no more in a long log than in a short one; the rest is read
        // when scrolled to. Without one, SQLite sorts the whole list once and
        // it is all read then. The lines themselves stay cached.
        ids_.fill(0, total_);
        leidos_ = 0;
        ok = leeIds(0, ordenaTodo() ? -1 : qMin(total_, kPrimerBloque), error);
    }
    endResetModel();
    return ok;
}

bool ModeloBusqueda::recorre(const std::function<bool(int, const QStringList &)> &f, QString *error)
{
    if (total_ == 0)
        return true;
    aseguraId(total_ - 1);
    QString e;
    const std::shared_ptr<Base> b = conexion(&e);
    if (!b) {
        if (error)
            *error = e;
        return false;
    }
    Base &base = *b;
    // Exactly the listed lines, in list order, in one statement: what the
    // database changed since the search (an upload's state) does not add or
    // drop lines, and a line that the editor rewrote is given as shown.
    Consulta q(base,
               QStringLiteral("SELECT %1 FROM json_each(?) AS j JOIN Tabla1 AS t ON t.[id] = j.value ORDER BY j.key")
                   .arg(QString::fromLatin1(kColumnas).replace(QLatin1String("["), QLatin1String("t.["))),
               {jsonDeIds(ids_)});
    QStringList crudos;
    int i = 0;
    while (i < total_ && q.siguiente()) {
        const qint64 id = q.campo(0).toLongLong();
        auto w = reescritas_.constFind(id);
        QStringList t;
        if (w != reescritas_.constEnd()) {
            t = *w;
        } else {
            crudos.clear();
            for (int c = 0; c < 21; ++c)
                crudos << q.campo(c);
            t = textos(crudos);
        }
        while (t.size() < kColumnasBusqueda)
            t << QString();
        t[0] = QStringLiteral("nombre1");
        if (!f(i, t))
            return true;
        ++i;
    }
    if (!q.ok()) {
        if (error)
            *error = CausaDeErrorBase(q.error());
        return false;
    }
    return true;
}
