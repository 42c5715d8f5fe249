#include "platform/basedatos.h"

#include "platform/carpeta.h"
#include "platform/retiene_entrada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QStringEncoder>
#include <sqlite3.h>
#include <sys/stat.h>
#include <atomic>
#include <memory>
#include <vector>

namespace {

const char *const kColacion = "QVNOCASE";

QString plegado(const char *p, int n)
{
    return QString::fromUtf8(p, n).toCaseFolded();
}

// The case fold of every character of the Basic Multilingual Plane, as
// QString::toCaseFolded gives it, when that is one character outside the
// surrogates; kSinPliegueSimple for the few whose fold is longer.
constexpr char32_t kSinPliegueSimple = 0xFFFFFFFF;
const char32_t *tablaPliegue()
{
    static const std::unique_ptr<char32_t[]> tabla = [] {
        auto t = std::make_unique<char32_t[]>(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000) {
                t[c] = kSinPliegueSimple;
                continue;
            }
            const QString f = QString(QChar(char16_t(c))).toCaseFolded();
            t[c] = f.size() == 1 && !f.at(0).isSurrogate() ? char32_t(f.at(0).unicode()) : kSinPliegueSimple;
        }
        return t;
    }();
    return tabla.get();
}

// One character of well-formed UTF-8 of at most three bytes (the Basic
// Multilingual Plane); false for anything else, which the caller leaves to Qt.
inline bool leeCaracter(const unsigned char *&p, const unsigned char *fin, char32_t *c)
{
    const unsigned b0 = p[0];
    if (b0 < 0x80) {
        *c = b0;
        ++p;
        return true;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (fin - p < 2 || (p[1] & 0xC0) != 0x80)
            return false;
        *c = ((b0 & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
        return true;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (fin - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
            return false;
        const char32_t v = ((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (v < 0x800 || (v >= 0xD800 && v < 0xE000))
            return false;
        *c = v;
        p += 3;
        return true;
    }
    return false;
}

int comparaSinCaso(void *, int na, const void *a, int nb, const void *b)
{
    // Character by character over a table of folds: the result of folding
    // both texts whole and comparing them, without building either. Folding
    // keeps every character of the plane (but the surrogates) in it, where
    // UTF-16 order is the characters' order. A character outside the plane,
    // one whose fold is longer than one character, or bytes that are not
    // UTF-8 send the whole comparison to Qt's folding.
    const unsigned char *x = static_cast<const unsigned char *>(a);
    const unsigned char *y = static_cast<const unsigned char *>(b);
    const unsigned char *const fx = x + na;
    const unsigned char *const fy = y + nb;
    const char32_t *pliegue = nullptr;
    bool lento = false;
    while (x < fx && y < fy) {
        char32_t cx = *x, cy = *y;
        if ((cx | cy) < 0x80) {
            // Plain ASCII folds byte by byte, as SQLite's own NOCASE does.
            ++x;
            ++y;
            if (cx == cy)
                continue;
            if (cx >= 'A' && cx <= 'Z')
                cx += 32;
            if (cy >= 'A' && cy <= 'Z')
                cy += 32;
            if (cx != cy)
                return cx < cy ? -1 : 1;
            continue;
        }
        if (!pliegue)
            pliegue = tablaPliegue();
        if (!leeCaracter(x, fx, &cx) || !leeCaracter(y, fy, &cy)) {
            lento = true;
            break;
        }
        cx = pliegue[cx];
        cy = pliegue[cy];
        if (cx == kSinPliegueSimple || cy == kSinPliegueSimple) {
            lento = true;
            break;
        }
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    if (!lento) {
        // One text is a prefix of the other (ignoring case); folding never
        // empties a character, so the longer one sorts last either way.
        const bool finX = x == fx, finY = y == fy;
        return finX && finY ? 0 : (finX ? -1 : 1);
    }
    const QString px = plegado(static_cast<const char *>(a), na);
    const QString py = plegado(static_cast<const char *>(b), nb);
    return px.compare(py);
}

// LIKE with '%' and '_' over case-folded text, with an optional escape
// character. The pattern is read once per statement into steps; matching is
// the greedy walk that only ever returns to the last '%': the text is walked
// at most once per step of the pattern, so no pattern can make a search hang.
struct PasoLike {
    enum Tipo : unsigned char { Literal, Uno, Varios } tipo;
    char32_t c;  // folded, for a literal
};

struct PatronLike {
    QByteArray texto;  // the pattern and its escape as given, to know it again
    std::vector<PasoLike> ascii;    // the steps over ASCII bytes; empty unless the pattern is ASCII
    std::vector<PasoLike> unicode;  // the steps over Unicode case folding
    bool esAscii = false;
};

char32_t bajaAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

void agregaLiteral(std::vector<PasoLike> *pasos, char32_t c)
{
    // Folding may give more than one character ("ß" is "ss").
    const QString f = QString::fromUcs4(&c, 1).toCaseFolded();
    for (char32_t x : f.toUcs4())
        pasos->push_back({PasoLike::Literal, x});
}

PatronLike *leePatronLike(const QByteArray &texto, const QList<uint> &patron, char32_t esc, bool hayEscape)
{
    auto *p = new PatronLike;
    p->texto = texto;
    p->esAscii = true;
    for (uint c : patron)
        if (c >= 0x80)
            p->esAscii = false;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        char32_t c = patron.at(i);
        PasoLike::Tipo tipo = PasoLike::Literal;
        if (hayEscape && c == esc && i + 1 < patron.size())
            c = patron.at(++i);
        else if (c == '%')
            tipo = PasoLike::Varios;
        else if (c == '_')
            tipo = PasoLike::Uno;
        if (tipo == PasoLike::Literal) {
            agregaLiteral(&p->unicode, c);
            if (p->esAscii)
                p->ascii.push_back({PasoLike::Literal, bajaAscii(c)});
        } else {
            p->unicode.push_back({tipo, 0});
            if (p->esAscii)
                p->ascii.push_back({tipo, 0});
        }
    }
    return p;
}

// `en(t)` gives the text's t-th character, already folded.
template <typename Caracter>
bool coincidePasos(const std::vector<PasoLike> &pasos, qsizetype nt, Caracter en)
{
    const qsizetype np = qsizetype(pasos.size());
    qsizetype p = 0, t = 0;
    qsizetype trasVarios = -1, desde = 0;  // the last '%' seen and where its run of text began
    while (t < nt) {
        if (p < np && pasos[p].tipo == PasoLike::Varios) {
            trasVarios = ++p;
            desde = t;
            continue;
        }
        if (p < np && (pasos[p].tipo == PasoLike::Uno || pasos[p].c == en(t))) {
            ++p;
            ++t;
            continue;
        }
        if (trasVarios < 0)
            return false;
        // The last '%' takes one more character of the text; earlier '%' never
        // need to: whatever they could take, the last one can take instead.
        p = trasVarios;
        t = ++desde;
    }
    while (p < np && pasos[p].tipo == PasoLike::Varios)
        ++p;
    return p == np;
}

bool esAscii(const unsigned char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80)
            return false;
    return true;
}

void funcionLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *p = sqlite3_value_text(argv[0]);
    const int np = sqlite3_value_bytes(argv[0]);
    const unsigned char *t = sqlite3_value_text(argv[1]);
    const int nt = sqlite3_value_bytes(argv[1]);
    char32_t esc = 0;
    bool hayEscape = false;
    QByteArray clave(reinterpret_cast<const char *>(p), np);
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QByteArray e(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])), sqlite3_value_bytes(argv[2]));
        const QList<uint> u = QString::fromUtf8(e).toUcs4();
        if (u.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = u.at(0);
        hayEscape = true;
        clave += '\0' + e;
    }
    // A pattern is the same for every row of a statement: read it once.
    const PatronLike *patron = static_cast<const PatronLike *>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<PatronLike> leido;
    if (!patron || patron->texto != clave) {
        leido.reset(leePatronLike(clave, QString::fromUtf8(reinterpret_cast<const char *>(p), np).toUcs4(), esc, hayEscape));
        patron = leido.get();
    }
    bool si;
    if (patron->esAscii && esAscii(t, nt)) {
        si = coincidePasos(patron->ascii, nt, [t](qsizetype i) { return bajaAscii(t[i]); });
    } else {
        const QList<uint> txt = QString::fromUtf8(reinterpret_cast<const char *>(t), nt).toCaseFolded().toUcs4();
        si = coincidePasos(patron->unicode, txt.size(), [&txt](qsizetype i) { return char32_t(txt.at(i)); });
    }
    if (leido)
        sqlite3_set_auxdata(ctx, 0, leido.release(), [](void *x) { delete static_cast<PatronLike *>(x); });
    sqlite3_result_int(ctx, si ? 1 : 0);
}

// The capitals the log key folds: those of Windows-1252, the code page in
// which config.ini keeps the log in use, each with its small letter.
const QList<QPair<QChar, QChar>> &paresPliegue()
{
    static const QList<QPair<QChar, QChar>> pares = [] {
        QList<QPair<QChar, QChar>> r;
        for (char16_t c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7)  // the multiplication sign
                r.append({QChar(c), QChar(char16_t(c + 0x20))});
        for (const auto &[mayus, minus] : {std::pair<char16_t, char16_t>{0x160, 0x161}, {0x152, 0x153},
                                           {0x17D, 0x17E}, {0x178, 0xFF}})
            r.append({QChar(mayus), QChar(minus)});
        return r;
    }();
    return pares;
}

void funcionPliega(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *t = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (esAscii(t, n)) {
        sqlite3_result_text(ctx, reinterpret_cast<const char *>(t), n, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray b = PliegaNombreLog(QString::fromUtf8(reinterpret_cast<const char *>(t), n)).toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

QString textoSqlite(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

struct SinActualizar {
    QString motivo;
    QStringList vistas;
    // The errno that kept the upgrade from being written (0 when none), so
    // that a refused write names what holds: a full disk, not a protection.
    int sistema = 0;
    // The file that could not be upgraded: while base0.mdb is that file it is
    // read through the views; a file put in its place is read as it is.
    dev_t dispositivo = 0;
    ino_t inodo = 0;
};
SinActualizar &sinActualizar()
{
    static SinActualizar s;
    return s;
}

bool gEsperaCancelada = false;
bool gCanceladaAhora = false;
int gEsperando = 0;  // nesting of waits on the window thread
// Connections of this program holding a write transaction they began.
std::atomic<int> gTransaccionesPropias{0};
// Those of them that delete a contest.
std::atomic<int> gEliminacionesPropias{0};

// SQLite asks again after each refusal; the first ask of a wait has veces == 0.
// `propia`: the lock is held by a write transaction of this program's own.
int esperaOcupada(bool propia, int veces)
{
    static QElapsedTimer inicio;
    const bool hiloVentanas = qApp && QThread::currentThread() == qApp->thread();
    if (!hiloVentanas) {
        // Another thread has no window to keep alive: a plain wait, as long as
        // SQLite's own time-out always was.
        if (veces * 20 >= 5000)
            return 0;
        sqlite3_sleep(20);
        return 1;
    }
    // A database operation started by an event run inside a wait does not
    // wait in turn: the outer wait already shows the window.
    if (gEsperando > 0)
        return 0;
    // Esc gave up the wait: the rest of the same operation gives up too,
    // until the window thread is back in its event loop.
    if (gCanceladaAhora)
        return 0;
    if (veces == 0) {
        inicio.start();
        gEsperaCancelada = false;
    }
    if (inicio.elapsed() >= kEsperaBaseOcupadaMs)
        return 0;
    ++gEsperando;
    // Input for the windows is held back (a click could start more database
    // work inside the wait); Esc ends the wait.
    RetieneEntrada filtro;
    qApp->installEventFilter(&filtro);
    static QPointer<QWidget> aviso;
    if (!aviso && inicio.elapsed() >= 200) {
        auto *w = new QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
        w->setObjectName(QStringLiteral("AvisoBaseOcupada"));
        w->setWindowTitle(QStringLiteral("Quenarix Vantelo"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        auto *l = new QVBoxLayout(w);
        auto *t = new QLabel(propia ? TextoBaseOcupadaPorElPrograma() : TextoBaseOcupada(), w);
        t->setObjectName(QStringLiteral("TextoBaseOcupada"));
        t->setWordWrap(true);
        l->addWidget(t);
        w->resize(360, 90);
        // SQLite asks no more once the lock is free: the window goes when
        // the asks stop.
        auto *fin = new QTimer(w);
        fin->setObjectName(QStringLiteral("FinAviso"));
        fin->setSingleShot(true);
        fin->setInterval(300);
        QObject::connect(fin, &QTimer::timeout, w, &QWidget::close);
        w->show();
        aviso = w;
    }
    if (aviso)
        if (auto *fin = aviso->findChild<QTimer *>(QStringLiteral("FinAviso")))
            fin->start();
    // About 50 ms of waiting with the events running, in short slices.
    QElapsedTimer tramo;
    tramo.start();
    while (tramo.elapsed() < 50 && !filtro.escPulsada) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        sqlite3_sleep(5);
    }
    qApp->removeEventFilter(&filtro);
    --gEsperando;
    const bool sigue = !filtro.escPulsada && inicio.elapsed() < kEsperaBaseOcupadaMs;
    if (filtro.escPulsada) {
        gEsperaCancelada = true;
        gCanceladaAhora = true;
        QTimer::singleShot(0, qApp, [] { gCanceladaAhora = false; });
    }
    if (!sigue && aviso)
        aviso->close();
    return sigue ? 1 : 0;
}

// The connection's last failure, with the errno SQLite keeps for an
// input/output or open failure.
ErrorBase errorDe(sqlite3 *db)
{
    ErrorBase e{sqlite3_errcode(db), textoSqlite(db)};
    if ((e.numero & 0xff) == SQLITE_IOERR || (e.numero & 0xff) == SQLITE_CANTOPEN)
        e.sistema = sqlite3_system_errno(db);
    return e;
}

bool enlaza(sqlite3_stmt *st, const QVariantList &valores)
{
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant &v = valores.at(i);
        int rc;
        if (v.isNull())
            rc = sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
                 || v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::Bool)
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
        else {
            const QByteArray b = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

bool esTablaDeFechas(const QString &tabla)
{
    return tabla.compare(QLatin1String("Tabla1"), Qt::CaseInsensitive) == 0
           || tabla.compare(QLatin1String("Tabla3"), Qt::CaseInsensitive) == 0;
}

} // namespace

struct Base::Sentencias {
    explicit Sentencias(sqlite3 *d) : db(d) {}
    ~Sentencias()
    {
        for (sqlite3_stmt *st : std::as_const(libres))
            sqlite3_finalize(st);
    }
    sqlite3_stmt *toma(const QString &sql, int *rc)
    {
        if (sqlite3_stmt *st = libres.take(sql)) {
            *rc = SQLITE_OK;
            return st;
        }
        sqlite3_stmt *st = nullptr;
        const QByteArray s = sql.toUtf8();
        *rc = sqlite3_prepare_v2(db, s.constData(), int(s.size()), &st, nullptr);
        return *rc == SQLITE_OK ? st : nullptr;
    }
    void devuelve(const QString &sql, sqlite3_stmt *st)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (libres.size() < kMaximo && !libres.contains(sql))
            libres.insert(sql, st);
        else
            sqlite3_finalize(st);
    }
    static constexpr int kMaximo = 64;
    sqlite3 *db;
    QHash<QString, sqlite3_stmt *> libres;  // prepared, reset and ready
};

namespace {
bool digitos(const QString &t, std::initializer_list<int> posiciones)
{
    for (int p : posiciones)
        if (!t.at(p).isDigit() || t.at(p).unicode() > '9')
            return false;
    return true;
}
} // namespace

QString FechaParaBase(const QString &ddmmyyyy)
{
    // The usual form without the pattern's cost (bulk writes convert every row).
    if (ddmmyyyy.size() == 10 && ddmmyyyy.at(2) == QLatin1Char('/') && ddmmyyyy.at(5) == QLatin1Char('/')
        && digitos(ddmmyyyy, {0, 1, 3, 4, 6, 7, 8, 9})) {
        QString r(10, QLatin1Char('-'));
        const int de[8] = {6, 7, 8, 9, 3, 4, 0, 1}, a[8] = {0, 1, 2, 3, 5, 6, 8, 9};
        for (int k = 0; k < 8; ++k)
            r[a[k]] = ddmmyyyy.at(de[k]);
        return r;
    }
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = re.match(ddmmyyyy);
    if (!m.hasMatch())
        return ddmmyyyy;
    return m.captured(3) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(1);
}

QString FechaDesdeBase(const QString &guardada)
{
    if (guardada.size() == 10 && guardada.at(4) == QLatin1Char('-') && guardada.at(7) == QLatin1Char('-'))
        return guardada.mid(8, 2) + QLatin1Char('/') + guardada.mid(5, 2) + QLatin1Char('/') + guardada.left(4);
    return guardada;
}

QString HoraParaBase(const QString &hhmm)
{
    if (hhmm.size() == 8 && hhmm.at(2) == QLatin1Char(':') && hhmm.at(5) == QLatin1Char(':')
        && digitos(hhmm, {0, 1, 3, 4, 6, 7}))
        return hhmm;
    if (hhmm.size() == 5 && hhmm.at(2) == QLatin1Char(':') && digitos(hhmm, {0, 1, 3, 4}))
        return hhmm + QLatin1String(":00");
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(hhmm);
    if (!m.hasMatch())
        return hhmm;
    const QString s = m.captured(3).isEmpty() ? QStringLiteral("00") : m.captured(3);
    return m.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') + m.captured(2) + QLatin1Char(':') + s;
}

QString PatronLikeDeJet(const QString &jet)
{
    QString r;
    for (QChar c : jet) {
        if (c == QLatin1Char('*'))
            r += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            r += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
            r += QLatin1Char('\\');
            r += c;
        } else
            r += c;
    }
    return r;
}

QString PliegaNombreLog(const QString &nombre)
{
    static const QHash<QChar, QChar> mapa = [] {
        QHash<QChar, QChar> m;
        for (const auto &[mayus, minus] : paresPliegue())
            m.insert(mayus, minus);
        return m;
    }();
    QString r = nombre;
    for (QChar &c : r)
        if (c.unicode() >= 0x80)
            c = mapa.value(c, c);
    return r;
}

QStringList SqlAgregaClaveLog(const QString &tabla)
{
    // SQLite's parser takes some twenty nested calls at most, so the folds are
    // split between an intermediate generated column and the key. Each half
    // runs only for a name that holds one of its own capitals: a name of
    // ASCII or small accented letters alone (nearly every one) skips them, so
    // that an index or a count built over many rows folds almost nothing.
    const QList<QPair<QChar, QChar>> &pares = paresPliegue();
    const int mitad = int(pares.size() + 1) / 2;
    const QString columnas[2] = {QStringLiteral("[Nombre Log]"), QStringLiteral("[QVLog0]")};
    const QString nombres[2] = {QStringLiteral("QVLog0"), QLatin1String(kColumnaClaveLog)};
    QStringList r;
    for (int etapa = 0; etapa < 2; ++etapa) {
        QString e = columnas[etapa];
        QString mayusculas;
        for (int i = etapa * mitad; i < qMin(int(pares.size()), (etapa + 1) * mitad); ++i) {
            e = QStringLiteral("replace(%1,'%2','%3')").arg(e, pares.at(i).first, pares.at(i).second);
            mayusculas += pares.at(i).first;
        }
        // Runs of capitals as ranges: GLOB tries every member of its set at
        // every letter of the name, and the upgrade does so for each stored QSO.
        QString conjunto;
        for (int i = 0; i < mayusculas.size();) {
            int j = i;
            while (j + 1 < mayusculas.size() && mayusculas.at(j + 1).unicode() == mayusculas.at(j).unicode() + 1)
                ++j;
            conjunto += j - i >= 2 ? QStringLiteral("%1-%2").arg(mayusculas.at(i), mayusculas.at(j))
                                   : mayusculas.mid(i, j - i + 1);
            i = j + 1;
        }
        r << QStringLiteral("ALTER TABLE [%1] ADD [%2] TEXT COLLATE NOCASE GENERATED ALWAYS AS "
                            "(CASE WHEN %3 GLOB '*[%5]*' THEN %4 ELSE %3 END) VIRTUAL")
                 .arg(tabla, nombres[etapa], columnas[etapa], e, conjunto);
    }
    return r;
}

Base::~Base() { cierra(); }

void Base::fijaError(int numero, const QString &texto)
{
    error_.numero = numero;
    error_.descripcion = texto;
    error_.sistema = 0;
    // SQLite keeps the errno only for these two, taken at the failure itself.
    if (db_ && ((numero & 0xff) == SQLITE_IOERR || (numero & 0xff) == SQLITE_CANTOPEN))
        error_.sistema = sqlite3_system_errno(db_);
}

int EsperaDeConexion(void *base, int veces);

bool Base::preparaConexion()
{
    sentencias_ = std::make_shared<Sentencias>(db_);
    columnas_.clear();
    olvidaInserciones();
    sqlite3_busy_handler(db_, EsperaDeConexion, this);
    // A statement that may fire the count triggers keeps a statement journal;
    // in memory it costs nothing, on disk it made every insert several times
    // slower. The cache holds the indexes a bulk write of a large log touches
    // (it grows only as pages are read). Synchronous commits and the rollback
    // journal stay as SQLite sets them: a committed row survives a crash.
    sqlite3_exec(db_, "PRAGMA temp_store=MEMORY; PRAGMA cache_size=-262144", nullptr, nullptr, nullptr);
    // Queries may still name QVNOCASE (a Unicode order or comparison), and a
    // file of the earlier layout needs it to be read and rebuilt.
    sqlite3_create_collation(db_, kColacion, SQLITE_UTF8, nullptr, comparaSinCaso);
    sqlite3_create_function(db_, "qv_pliega", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                            funcionPliega, nullptr, nullptr);
    sqlite3_create_function(db_, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, funcionLike, nullptr, nullptr);
    sqlite3_create_function(db_, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, funcionLike, nullptr, nullptr);
    return true;
}

bool Base::abre(const QString &ruta)
{
    cierra();
    error_ = {};
    const QString archivo = ruta.isEmpty() ? RutaPrograma(QStringLiteral("base0.mdb")) : ruta;
    if (!QFileInfo::exists(archivo)) {
        // A link to the log kept elsewhere whose target is gone (a disk not
        // mounted) is named by its target, with what to do.
        const QString enlace = EnlaceSinDestino(archivo);
        fijaError(ErrArchivoNoEncontrado,
                  enlace.isEmpty() ? QStringLiteral("No se pudo encontrar el archivo '%1'.").arg(archivo) : enlace);
        return false;
    }
    const QByteArray nombre = archivo.toUtf8();
    const int rc = sqlite3_open_v2(nombre.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        fijaError(rc, db_ ? textoSqlite(db_) : QStringLiteral("No se pudo abrir la base de datos."));
        cierra();
        return false;
    }
    preparaConexion();
    // A file that is not a database shows up at the first read, not at open.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK
        || sqlite3_step(st) != SQLITE_ROW) {
        fijaError(sqlite3_errcode(db_), textoSqlite(db_));
        sqlite3_finalize(st);
        cierra();
        return false;
    }
    sqlite3_finalize(st);
    if (ruta.isEmpty() && !sinActualizar().motivo.isEmpty() && !preparaLecturaSinActualizar()) {
        fijaError(sqlite3_errcode(db_), textoSqlite(db_));
        cierra();
        return false;
    }
    return true;
}

bool Base::preparaLecturaSinActualizar()
{
    // The upgrade only ever replaces the file: one that another start has
    // brought up to date in the meantime is another file, read and written as
    // usual. The same file keeps its layout, whatever parts of the current
    // one it already has (the delivered file has the log key, not the added
    // columns).
    struct stat st {};
    if (::stat(QFile::encodeName(RutaPrograma(QStringLiteral("base0.mdb"))).constData(), &st) == 0
        && (st.st_dev != sinActualizar().dispositivo || st.st_ino != sinActualizar().inodo))
        return true;
    for (const QString &v : std::as_const(sinActualizar().vistas))
        if (sqlite3_exec(db_, v.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    soloLectura_ = true;
    return true;
}

bool Base::rechazaEscritura(sqlite3_stmt *st)
{
    if (!soloLectura_ || sqlite3_stmt_readonly(st))
        return false;
    fijaError(SQLITE_READONLY, sinActualizar().motivo);
    error_.sistema = sinActualizar().sistema;
    return true;
}

void FijaBaseSinActualizar(const QString &motivo, const QStringList &vistas, int sistema)
{
    sinActualizar().motivo = motivo;
    sinActualizar().vistas = motivo.isEmpty() ? QStringList() : vistas;
    sinActualizar().sistema = motivo.isEmpty() ? 0 : sistema;
    struct stat st {};
    const bool hay = !motivo.isEmpty()
                     && ::stat(QFile::encodeName(RutaPrograma(QStringLiteral("base0.mdb"))).constData(), &st) == 0;
    sinActualizar().dispositivo = hay ? st.st_dev : 0;
    sinActualizar().inodo = hay ? st.st_ino : 0;
}

QString MotivoBaseSinActualizar() { return sinActualizar().motivo; }

// A write transaction holds at least the RESERVED lock, which no other
// program can then hold: while one of ours is open (other than the waiting
// connection's own), whatever refuses the waiting connection is ours.
int EsperaDeConexion(void *base, int veces)
{
    const int propias = gTransaccionesPropias.load() - (static_cast<Base *>(base)->transaccion_ ? 1 : 0);
    return esperaOcupada(propias > 0, veces);
}

QString TextoBaseOcupadaPorElPrograma()
{
    // The whole count first: a deletion it holds is counted already.
    const int todas = gTransaccionesPropias.load();
    const int eliminaciones = gEliminacionesPropias.load();
    const bool guardados = todas > eliminaciones;
    if (eliminaciones > 0 && guardados)
        return QString::fromUtf8("Quenarix Vantelo está eliminando un concurso de la base de datos base0.mdb (Eliminar "
                                 "Log) y guardando QSOs en ella (una importación o una transferencia). Esperando a que "
                                 "terminen...\n\nEsc deja de esperar.");
    if (eliminaciones > 0)
        return QString::fromUtf8("Quenarix Vantelo está eliminando un concurso de la base de datos base0.mdb (Eliminar "
                                 "Log). Esperando a que termine...\n\nEsc deja de esperar.");
    return QString::fromUtf8("Quenarix Vantelo está guardando QSOs en la base de datos base0.mdb (una importación o "
                             "una transferencia). Esperando a que termine...\n\nEsc deja de esperar.");
}

QString TextoBaseOcupada()
{
    return QStringLiteral("Otro programa está usando la base de datos base0.mdb (el log) y la tiene bloqueada. "
                          "Esperando a que la libere...\n\nEsc deja de esperar.");
}

bool EsperaBaseCancelada() { return gEsperaCancelada; }

bool Base::crea(const QString &ruta)
{
    cierra();
    error_ = {};
    const QByteArray nombre = ruta.toUtf8();
    const int rc = sqlite3_open_v2(nombre.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        fijaError(rc, db_ ? textoSqlite(db_) : QStringLiteral("No se pudo crear la base de datos."));
        cierra();
        return false;
    }
    return preparaConexion();
}

void Base::cierra()
{
    soloLectura_ = false;
    // A Consulta still walking keeps its own statement and finalizes it itself.
    sentencias_.reset();
    columnas_.clear();
    olvidaInserciones();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    terminaTransaccion();
}

sqlite3_stmt *Base::tomaSentencia(const QString &sql, int *rc) { return sentencias_->toma(sql, rc); }

void Base::devuelveSentencia(const QString &sql, sqlite3_stmt *st) { sentencias_->devuelve(sql, st); }

bool Base::ejecuta(const QString &sql, const QVariantList &valores)
{
    error_ = {};
    if (!db_) {
        fijaError(ErrArchivoNoEncontrado, QStringLiteral("La base de datos no está abierta."));
        return false;
    }
    int rc;
    sqlite3_stmt *st = tomaSentencia(sql, &rc);
    if (!st) {
        fijaError(sqlite3_errcode(db_), textoSqlite(db_));
        return false;
    }
    if (rechazaEscritura(st)) {
        devuelveSentencia(sql, st);
        return false;
    }
    const QStringView inicio = QStringView(sql).trimmed().left(6);
    if (inicio.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)
        || inicio.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
        || inicio.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive)) {
        columnas_.clear();
        olvidaInserciones();
    }
    if (!enlaza(st, valores)) {
        fijaError(sqlite3_errcode(db_), textoSqlite(db_));
        devuelveSentencia(sql, st);
        return false;
    }
    do {
        rc = sqlite3_step(st);
    } while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE) {
        fijaError(sqlite3_errcode(db_), textoSqlite(db_));
        devuelveSentencia(sql, st);
        return false;
    }
    devuelveSentencia(sql, st);
    return true;
}

QStringList Base::columnas(const QString &tabla)
{
    QStringList r;
    if (!db_)
        return r;
    const auto guardadas = columnas_.constFind(tabla);
    if (guardadas != columnas_.constEnd())
        return *guardadas;
    sqlite3_stmt *st = nullptr;
    const QByteArray s = QStringLiteral("PRAGMA table_info([%1])").arg(tabla).toUtf8();
    if (sqlite3_prepare_v2(db_, s.constData(), -1, &st, nullptr) != SQLITE_OK)
        return r;
    while (sqlite3_step(st) == SQLITE_ROW)
        r << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    if (!r.isEmpty())
        columnas_.insert(tabla, r);
    return r;
}

qint64 Base::agregaFila(const QString &tabla, const QMap<int, QString> &porOrdinal,
                        const QMap<QString, QString> &porNombre)
{
    error_ = {};
    const QStringList cols = columnas(tabla);
    if (cols.isEmpty()) {
        fijaError(ErrTablaNoEncontrada, QStringLiteral("No se encuentra la tabla '%1'.").arg(tabla));
        return -1;
    }
    if (porNombre.isEmpty()) {
        FilaPorOrdinal fila;
        for (auto it = porOrdinal.cbegin(); it != porOrdinal.cend(); ++it)
            fila.append({it.key(), it.value()});
        return agregaPorOrdinal(tabla, cols, fila);
    }
    QMap<QString, QString> valores;  // column name -> value, in the column's own spelling
    for (auto it = porOrdinal.begin(); it != porOrdinal.end(); ++it) {
        if (it.key() <= 0 || it.key() >= cols.size()) {
            fijaError(ErrColumnaNoEncontrada, QStringLiteral("No se encontró el elemento en esta colección (columna %1).").arg(it.key()));
            return -1;
        }
        valores[cols.at(it.key())] = it.value();
    }
    for (auto it = porNombre.begin(); it != porNombre.end(); ++it) {
        int k = -1;
        for (int i = 0; i < cols.size(); ++i)
            if (cols.at(i).compare(it.key(), Qt::CaseInsensitive) == 0)
                k = i;
        if (k <= 0) {
            fijaError(ErrColumnaNoEncontrada, QStringLiteral("No se encontró el elemento en esta colección (%1).").arg(it.key()));
            return -1;
        }
        valores[cols.at(k)] = it.value();
    }
    const bool conFechas = esTablaDeFechas(tabla);
    QStringList nombres, marcas;
    QVariantList datos;
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        QString v = it.value();
        if (conFechas && it.key().compare(QLatin1String("Fecha"), Qt::CaseInsensitive) == 0)
            v = FechaParaBase(v);
        else if (conFechas && it.key().compare(QLatin1String("Hora"), Qt::CaseInsensitive) == 0)
            v = HoraParaBase(v);
        nombres << QLatin1Char('[') + it.key() + QLatin1Char(']');
        marcas << QStringLiteral("?");
        datos << v;
    }
    const QString sql = nombres.isEmpty()
                            ? QStringLiteral("INSERT INTO [%1] DEFAULT VALUES").arg(tabla)
                            : QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(tabla, nombres.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
    if (!ejecuta(sql, datos))
        return -1;
    return sqlite3_last_insert_rowid(db_);
}

qint64 Base::agregaFilaPorOrdinal(const QString &tabla, const FilaPorOrdinal &fila)
{
    error_ = {};
    const QStringList cols = columnas(tabla);
    if (cols.isEmpty()) {
        fijaError(ErrTablaNoEncontrada, QStringLiteral("No se encuentra la tabla '%1'.").arg(tabla));
        return -1;
    }
    for (qsizetype i = 1; i < fila.size(); ++i)
        if (fila.at(i).first <= fila.at(i - 1).first) {
            // Out of order or repeated: the map's way, where the last value of an ordinal counts.
            QMap<int, QString> m;
            for (const auto &v : fila)
                m.insert(v.first, v.second);
            return agregaFila(tabla, m);
        }
    return agregaPorOrdinal(tabla, cols, fila);
}

void Base::olvidaInserciones()
{
    for (const Insercion &i : std::as_const(inserciones_))
        sqlite3_finalize(i.st);
    inserciones_.clear();
}

qint64 Base::agregaPorOrdinal(const QString &tabla, const QStringList &cols, const FilaPorOrdinal &fila)
{
    // The bulk writers' path: the statement and the conversions are worked out
    // once per set of ordinals, and each row only binds its values.
    quint64 mascara = 0;
    for (const auto &v : fila) {
        if (v.first <= 0 || v.first >= cols.size() || v.first >= 64) {
            fijaError(ErrColumnaNoEncontrada, QStringLiteral("No se encontró el elemento en esta colección (columna %1).").arg(v.first));
            return -1;
        }
        mascara |= quint64(1) << v.first;
    }
    const std::pair<QString, quint64> clave(tabla, mascara);
    auto plan = inserciones_.find(clave);
    if (plan == inserciones_.end()) {
        const bool conFechas = esTablaDeFechas(tabla);
        Insercion nueva;
        QStringList nombres, marcas;
        for (const auto &v : fila) {
            const QString &c = cols.at(v.first);
            nombres << QLatin1Char('[') + c + QLatin1Char(']');
            marcas << QStringLiteral("?");
            nueva.conversion << (!conFechas ? 0
                                 : c.compare(QLatin1String("Fecha"), Qt::CaseInsensitive) == 0 ? 1
                                 : c.compare(QLatin1String("Hora"), Qt::CaseInsensitive) == 0  ? 2
                                                                                                : 0);
        }
        nueva.sql = nombres.isEmpty() ? QStringLiteral("INSERT INTO [%1] DEFAULT VALUES").arg(tabla)
                                      : QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                            .arg(tabla, nombres.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
        plan = inserciones_.insert(clave, nueva);
    }
    if (!plan->st) {
        const QByteArray s = plan->sql.toUtf8();
        if (sqlite3_prepare_v2(db_, s.constData(), int(s.size()), &plan->st, nullptr) != SQLITE_OK) {
            fijaError(sqlite3_errcode(db_), textoSqlite(db_));
            sqlite3_finalize(plan->st);
            plan->st = nullptr;
            return -1;
        }
    }
    sqlite3_stmt *st = plan->st;
    if (rechazaEscritura(st))
        return -1;
    // Every value's UTF-8 goes into one buffer sized for the row before any
    // is written, so the bound pointers stay valid until the step.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    qsizetype espacio = 0;
    for (const auto &v : fila)
        espacio += utf8.requiredSpace(qMax<qsizetype>(v.second.size(), 10));
    if (enlaces_.size() < espacio)
        enlaces_.resize(espacio);
    char *p = enlaces_.data();
    int rc = SQLITE_OK;
    for (qsizetype i = 0; i < fila.size(); ++i) {
        const QString &valor = fila.at(i).second;
        const int conversion = plan->conversion.at(i);
        char *const inicio = p;
        p = conversion == 1   ? utf8.appendToBuffer(p, FechaParaBase(valor))
            : conversion == 2 ? utf8.appendToBuffer(p, HoraParaBase(valor))
                              : utf8.appendToBuffer(p, valor);
        rc = sqlite3_bind_text(st, int(i) + 1, inicio, int(p - inicio), SQLITE_STATIC);
        if (rc != SQLITE_OK)
            break;
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    const bool bien = rc == SQLITE_DONE;
    if (!bien)
        fijaError(sqlite3_errcode(db_), textoSqlite(db_));
    sqlite3_reset(st);
    // The buffer may move before the next row: nothing may point into it.
    sqlite3_clear_bindings(st);
    return bien ? sqlite3_last_insert_rowid(db_) : -1;
}

bool Base::empiezaTransaccion(Obra obra)
{
    const bool ok = ejecuta(QStringLiteral("BEGIN IMMEDIATE"));
    if (ok && !transaccion_) {
        transaccion_ = true;
        obra_ = obra;
        // Counted as a deletion before it counts at all: a wait that sees
        // the transaction sees what it does.
        if (obra_ == Obra::EliminaConcurso)
            ++gEliminacionesPropias;
        ++gTransaccionesPropias;
    }
    return ok;
}

bool Base::confirmaTransaccion()
{
    // A COMMIT refused (readers still in) leaves the transaction open.
    const bool ok = ejecuta(QStringLiteral("COMMIT"));
    if (ok)
        terminaTransaccion();
    return ok;
}

void Base::deshaceTransaccion()
{
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    terminaTransaccion();
}

void Base::terminaTransaccion()
{
    if (transaccion_) {
        transaccion_ = false;
        --gTransaccionesPropias;
        if (obra_ == Obra::EliminaConcurso)
            --gEliminacionesPropias;
    }
}

Consulta::Consulta(Base &base, const QString &sql, const QVariantList &valores)
{
    if (!base.abierta()) {
        error_ = {ErrArchivoNoEncontrado, QStringLiteral("La base de datos no está abierta.")};
        return;
    }
    int rc;
    st_ = base.tomaSentencia(sql, &rc);
    if (!st_) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(base.db()));
        error_ = errorDe(base.db());
        if (msg.startsWith(QLatin1String("no such column")))
            error_ = {int(ErrColumnaNoEncontrada), msg};
        st_ = nullptr;
        return;
    }
    origen_ = base.sentencias_;
    sql_ = sql;
    if (!enlaza(st_, valores)) {
        error_ = errorDe(base.db());
        return;
    }
    const int n = sqlite3_column_count(st_);
    for (int i = 0; i < n; ++i)
        nombres_ << QString::fromUtf8(sqlite3_column_name(st_, i));
}

Consulta::~Consulta()
{
    if (!st_)
        return;
    if (const auto s = origen_.lock())
        s->devuelve(sql_, st_);
    else
        sqlite3_finalize(st_);
}

bool Consulta::siguiente()
{
    if (!st_ || error_.hay())
        return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        error_ = errorDe(sqlite3_db_handle(st_));
    }
    return false;
}

int Consulta::indiceDe(const QString &nombre) const
{
    for (int i = 0; i < nombres_.size(); ++i)
        if (nombres_.at(i).compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Consulta::tieneColumna(const QString &nombre) const { return indiceDe(nombre) >= 0; }

QString Consulta::campo(int i)
{
    if (!st_ || i < 0 || i >= nombres_.size())
        return QString();
    if (sqlite3_column_type(st_, i) == SQLITE_NULL)
        return QString();
    const unsigned char *t = sqlite3_column_text(st_, i);
    QString v = QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(st_, i));
    if (nombres_.at(i).compare(QLatin1String("Fecha"), Qt::CaseInsensitive) == 0)
        v = FechaDesdeBase(v);
    return v;
}

QString Consulta::campo(const QString &nombre)
{
    const int i = indiceDe(nombre);
    if (i < 0) {
        error_ = {ErrColumnaNoEncontrada, QStringLiteral("No se encontró el elemento en esta colección (%1).").arg(nombre)};
        return QString();
    }
    return campo(i);
}

qint64 Consulta::entero(const QString &nombre)
{
    const int i = indiceDe(nombre);
    if (i < 0) {
        error_ = {ErrColumnaNoEncontrada, QStringLiteral("No se encontró el elemento en esta colección (%1).").arg(nombre)};
        return 0;
    }
    return st_ ? sqlite3_column_int64(st_, i) : 0;
}

bool CreaBaseEntregada(const QString &ruta, QString *error)
{
    QFile::remove(ruta);
    Base b;
    if (!b.crea(ruta)) {
        if (error)
            *error = b.error().descripcion;
        return false;
    }
    // SQLite's own NOCASE, so that any SQLite tool can read, check and change the file.
    const QString t = QStringLiteral(" TEXT COLLATE NOCASE");
    const QStringList comunes = {QStringLiteral("[Modo]"), QStringLiteral("[Banda]"), QStringLiteral("[MyCall]"),
                                 QStringLiteral("[Estacion]")};
    auto lista = [&](const QStringList &cols) {
        QStringList r;
        for (const QString &c : cols)
            r << c + ((c == QLatin1String("[Fecha]") || c == QLatin1String("[Hora]")) ? QStringLiteral(" TEXT") : t);
        return r.join(QStringLiteral(", "));
    };
    const QStringList t1 = comunes + QStringList{QStringLiteral("[Fecha]"), QStringLiteral("[Hora]"), QStringLiteral("[RSE]"),
                                                 QStringLiteral("[RSR]"), QStringLiteral("[Obs]"), QStringLiteral("[Operador]"),
                                                 QStringLiteral("[Nombre Log]"), QStringLiteral("[Frecuencia]"),
                                                 QStringLiteral("[MiGrid]"), QStringLiteral("[SuGrid]"), QStringLiteral("[RnT]"),
                                                 QStringLiteral("[Nombre_Sat]"), QStringLiteral("[Argento]")};
    const QStringList t2 = comunes + QStringList{QStringLiteral("[Fecha]"), QStringLiteral("[Hora]"), QStringLiteral("[RSE]"),
                                                 QStringLiteral("[RSR]"), QStringLiteral("[Obs]"), QStringLiteral("[Operador]"),
                                                 QStringLiteral("[Nombre Log]"), QStringLiteral("[Frecuencia]"),
                                                 QStringLiteral("[RnT]"), QStringLiteral("[Nombre_Sat]")};
    const QStringList t3 = t1 + QStringList{QStringLiteral("[Dupe]")};
    // Tabla2 keeps its own date and time texts ("yyyymmdd", "hhmm"): plain text.
    const QString sql2 = lista(t2);
    // The log key is generated, so it takes no ordinal: the columns that the
    // upgrade adds still come at 18 to 22.
    const bool ok = b.ejecuta(QStringLiteral("CREATE TABLE Tabla1 ([id] INTEGER PRIMARY KEY AUTOINCREMENT, %1)").arg(lista(t1)))
                    && b.ejecuta(QStringLiteral("CREATE TABLE Tabla2 ([id] INTEGER PRIMARY KEY AUTOINCREMENT, %1)").arg(sql2))
                    && b.ejecuta(QStringLiteral("CREATE TABLE Tabla3 ([id] INTEGER PRIMARY KEY AUTOINCREMENT, %1)").arg(lista(t3)))
                    && b.ejecuta(SqlAgregaClaveLog(QStringLiteral("Tabla1")).at(0))
                    && b.ejecuta(SqlAgregaClaveLog(QStringLiteral("Tabla1")).at(1))
                    && b.ejecuta(SqlAgregaClaveLog(QStringLiteral("Tabla2")).at(0))
                    && b.ejecuta(SqlAgregaClaveLog(QStringLiteral("Tabla2")).at(1));
    if (!ok && error)
        *error = b.error().descripcion;
    return ok;
}
