#include "platform/causas.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace {

struct Causa {
    int numero;
    const char *texto;
};

// Only the causes an operator can do something about; anything else keeps
// the system's words alone.
const Causa kCausas[] = {
    {ENOSPC, "el disco está lleno"},
    {EDQUOT, "se agotó el espacio asignado en el disco"},
    {EFBIG, "el archivo supera el tamaño que permite el sistema"},
    {EROFS, "el disco está protegido contra escritura"},
    {EACCES, "el archivo o la carpeta están protegidos contra escritura o no hay permiso"},
    {EPERM, "el archivo o la carpeta están protegidos contra escritura o no hay permiso"},
    {ENOENT, "no existe el archivo o la carpeta"},
    {ENOTDIR, "una parte de la ruta no es una carpeta"},
    {EISDIR, "la ruta es una carpeta, no un archivo"},
    {EBUSY, "el archivo está en uso"},
    {ETXTBSY, "el archivo está en uso"},
    {EIO, "error de lectura o escritura en el disco"},
    {ENAMETOOLONG, "el nombre del archivo es demasiado largo"},
    {EMFILE, "hay demasiados archivos abiertos"},
    {ENFILE, "hay demasiados archivos abiertos"},
};

QString Junta(const QString &causa, const QString &sistema)
{
    if (causa.isEmpty())
        return sistema;
    if (sistema.isEmpty())
        return causa;
    return causa + QStringLiteral(" (") + sistema + QLatin1Char(')');
}

}  // namespace

QString CausaDeErrno(int numero)
{
    for (const Causa &c : kCausas)
        if (c.numero == numero)
            return QString::fromUtf8(c.texto);
    return QString();
}

QString CausaEnCastellano(int numero, const QString &palabrasDelSistema)
{
    QString sistema = palabrasDelSistema;
    if (sistema.isEmpty() && numero != 0)
        sistema = QString::fromLocal8Bit(std::strerror(numero));
    return Junta(CausaDeErrno(numero), sistema);
}

QString CausaEnCastellano(const QString &palabrasDelSistema)
{
    for (const Causa &c : kCausas) {
        const QString texto = QString::fromLocal8Bit(std::strerror(c.numero));
        if (palabrasDelSistema.contains(texto, Qt::CaseInsensitive))
            return Junta(QString::fromUtf8(c.texto), palabrasDelSistema);
    }
    return palabrasDelSistema;
}

QString CausaSQLite(int codigo, const QString &mensajeSQLite)
{
    QString causa;
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        causa = QStringLiteral("otro programa tiene en uso la base de datos");
        break;
    case SQLITE_READONLY:
        causa = QStringLiteral("la base de datos o su carpeta están protegidas contra escritura");
        break;
    case SQLITE_FULL:
        causa = QStringLiteral("el disco está lleno");
        break;
    case SQLITE_CANTOPEN:
        causa = QStringLiteral("no se puede abrir la base de datos (no existe o no hay permiso)");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        causa = QStringLiteral("la base de datos está dañada");
        break;
    case SQLITE_IOERR:
        causa = QStringLiteral("error de lectura o escritura en el disco");
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        causa = QStringLiteral("no hay permiso para escribir en la base de datos");
        break;
    default:
        break;
    }
    return Junta(causa, mensajeSQLite);
}
