#include "exchange/copia_base.h"

#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/causas.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "platform/reloj.h"
#include "store/basededatos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

QString NombreCopiaBase(const QDate &dia)
{
    return QStringLiteral("base0_") + dia.toString(QStringLiteral("dd_MM_yy")) + QStringLiteral(".mdb");
}

namespace {
// Pages copied per step; between steps the window's events run.
constexpr int kPaginasPorPaso = 256;

ResultadoCopia Falla(int numero, const QString &texto, int *numeroError, QString *error)
{
    if (numeroError)
        *numeroError = numero;
    if (error)
        *error = texto;
    return ResultadoCopia::Fallida;
}

// A failure of the new file in words, with what to do: SQLite calls a sync
// or a write the disk refused an input/output error ("Error 1034"); the
// system's errno behind it names the cause (a full disk) and its advice.
ResultadoCopia FallaSQLite(sqlite3 *destino, int codigo, const QString &texto, int *numeroError, QString *error)
{
    return Falla(codigo, CausaDeErrorBase(ErrorBase{codigo, texto, destino ? sqlite3_system_errno(destino) : 0}),
                 numeroError, error);
}

// Copies the open database `origen` into the file `ruta`, page by page.
ResultadoCopia CopiaPaginas(sqlite3 *origen, const QString &ruta, const std::function<bool(int, int)> &avance,
                            int *numeroError, QString *error)
{
    sqlite3 *destino = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        const QString t = QString::fromUtf8(destino ? sqlite3_errmsg(destino) : sqlite3_errstr(rc));
        const ResultadoCopia r = FallaSQLite(destino, rc, t, numeroError, error);
        sqlite3_close(destino);
        return r;
    }
    sqlite3_backup *copia = sqlite3_backup_init(destino, "main", origen, "main");
    if (!copia) {
        const ResultadoCopia r = FallaSQLite(destino, sqlite3_errcode(destino), QString::fromUtf8(sqlite3_errmsg(destino)),
                                             numeroError, error);
        sqlite3_close(destino);
        return r;
    }
    bool cancelada = false;
    int ocupada = 0;
    do {
        rc = sqlite3_backup_step(copia, kPaginasPorPaso);
        const int total = sqlite3_backup_pagecount(copia);
        if (avance && !avance(total - sqlite3_backup_remaining(copia), total)) {
            cancelada = true;
            break;
        }
        // Another connection writing: wait a little and go on, a few seconds at most.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++ocupada > 100)
                break;
            sqlite3_sleep(50);
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(copia);
    const int final = sqlite3_errcode(destino);
    const QString texto = QString::fromUtf8(sqlite3_errmsg(destino));
    ResultadoCopia r = ResultadoCopia::Creada;
    if (cancelada)
        r = ResultadoCopia::Cancelada;
    else if (rc != SQLITE_DONE)
        r = FallaSQLite(destino, rc, QString::fromUtf8(sqlite3_errstr(rc)), numeroError, error);
    else if (final != SQLITE_OK)
        r = FallaSQLite(destino, final, texto, numeroError, error);
    const int cierre = sqlite3_close(destino);
    if (r == ResultadoCopia::Creada && cierre != SQLITE_OK)
        r = Falla(cierre, CausaSQLite(cierre, QString::fromUtf8(sqlite3_errstr(cierre))), numeroError, error);
    return r;
}
} // namespace

namespace {
// The new file and the journal SQLite may leave beside it when a write failed.
void BorraArchivoNuevo(const QString &ruta)
{
    QFile::remove(ruta);
    QFile::remove(ruta + QStringLiteral("-journal"));
}

// Whether another process holds a lock on the file: a copy that is still running.
bool EnUsoPorOtro(const QString &ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    const bool usado = ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return usado;
}
} // namespace

int LimpiaCopiasInterrumpidas()
{
    // QTemporaryFile's six characters after the target's name, and the journal
    // of such a file; base0.mdb's own journal never matches.
    const QString base = RutaPrograma(QStringLiteral("base0.mdb"));
    QList<QPair<QDir, QRegularExpression>> dondes = {
        {QDir(QFileInfo(base).absolutePath()), QRegularExpression(QStringLiteral("^base0.*\\.mdb\\.[A-Za-z0-9]{6}(-journal)?$"))}};
    // A base0.mdb that links to the log elsewhere is upgraded beside the log.
    const QFileInfo real(RutaRealPrograma(QStringLiteral("base0.mdb")));
    if (real.absoluteFilePath() != QFileInfo(base).absoluteFilePath())
        dondes.append({real.absoluteDir(), QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(real.fileName())
                                                              + QStringLiteral("\\.[A-Za-z0-9]{6}(-journal)?$"))});
    int borrados = 0;
    for (const auto &[carpeta, nuevo] : std::as_const(dondes)) {
        const QStringList nombres = carpeta.entryList(QDir::Files | QDir::Hidden);
        for (const QString &n : nombres) {
            if (!nuevo.match(n).hasMatch())
                continue;
            const QString ruta = carpeta.filePath(n);
            QString principal = ruta;
            if (principal.endsWith(QLatin1String("-journal")))
                principal.chop(8);
            if (EnUsoPorOtro(principal) || EnUsoPorOtro(ruta))
                continue;
            if (QFile::remove(ruta))
                ++borrados;
        }
    }
    return borrados;
}

ResultadoCopia CopiaBase(const QString &destino, const std::function<bool(int, int)> &avance, int *numeroError,
                         QString *error)
{
    Base base;
    if (!base.abre())
        return Falla(base.error().numero, CausaSQLite(base.error().numero, base.error().descripcion), numeroError,
                     error);

    // A new file beside the target; the day's earlier copy stays until this one is whole.
    QString temporal;
    {
        QTemporaryFile t(destino + QStringLiteral(".XXXXXX"));
        t.setAutoRemove(false);
        if (!t.open()) {
            const int e = errno;
            return Falla(e, CausaConConsejo(e, t.errorString()), numeroError, error);
        }
        temporal = t.fileName();
    }
    const ResultadoCopia r = CopiaPaginas(base.db(), temporal, avance, numeroError, error);
    base.cierra();
    if (r != ResultadoCopia::Creada) {
        BorraArchivoNuevo(temporal);
        return r;
    }
    // A copy replaced keeps its owner and mode; a new one takes the log's, so
    // that a copy made by root belongs to whom the log belongs.
    {
        const int fd = ::open(QFile::encodeName(temporal).constData(), O_RDWR | O_CLOEXEC);
        const bool tomado =
            fd >= 0
            && TomaDuenoYModo(fd, QFileInfo::exists(destino) ? destino : RutaRealPrograma(QStringLiteral("base0.mdb")));
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        if (!tomado) {
            BorraArchivoNuevo(temporal);
            return Falla(e, CausaConConsejo(e), numeroError, error);
        }
    }
    // rename() puts the new file in place of the old one in one step.
    if (std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0) {
        const int e = errno;
        BorraArchivoNuevo(temporal);
        return Falla(e, CausaConConsejo(e), numeroError, error);
    }
    return ResultadoCopia::Creada;
}

void CopiaDiariaBase()
{
    EventosPendientes();
    const QString destino = RutaPrograma(NombreCopiaBase(AhoraLocal().date()));
    QProgressDialog progreso(QStringLiteral("Copiando base0.mdb ..."), QStringLiteral("Cancelar"), 0, 100,
                             QApplication::activeWindow());
    progreso.setObjectName(QStringLiteral("ProgresoCopia"));
    progreso.setWindowTitle(QString::fromLatin1(kTituloPrograma));
    progreso.setWindowModality(Qt::WindowModal);
    progreso.setMinimumDuration(500);
    progreso.setAutoClose(false);
    progreso.setAutoReset(false);
    int numero = 0;
    QString error;
    const ResultadoCopia r = CopiaBase(
        destino,
        [&progreso](int hechas, int total) {
            progreso.setMaximum(qMax(total, 1));
            progreso.setValue(qMin(hechas, qMax(total, 1)));
            EventosPendientes();
            return !progreso.wasCanceled();
        },
        &numero, &error);
    progreso.close();
    switch (r) {
    case ResultadoCopia::Fallida:
        // The cause in words: the number alone told the operator nothing, and
        // not every number was the system's.
        MsgBox(QStringLiteral("No se pudo crear ") + destino + QStringLiteral(":\n") + error);
        break;
    case ResultadoCopia::Cancelada:
        MsgBox(QStringLiteral("Operation Failed"));
        break;
    case ResultadoCopia::Creada:
        MsgBox(destino + QStringLiteral(" creada!"), Botones::Ok, Icono::Informacion);
        break;
    }
}
