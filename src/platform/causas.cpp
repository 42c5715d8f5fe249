/*
 * Turns failures reported as errno values, system wording or SQLite result codes into Spanish
 * causes for the operator's messages. kCausas maps each errno to a phrase, and ErrnoDePalabras
 * recognises the system's own wording by matching the words against strerror for numbers 1 to 199.
 * NumeroDeCausa also maps a phrase of the table back to its number, so text already put in Spanish
 * can still get advice. ConsejoDeCausa adds the advice, and CausaConConsejo and CausaSQLite join
 * cause and advice into one sentence. Text that names no known error passes through unchanged.
 */
#include "platform/causas.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace {

// One row of kCausas: an errno and its Spanish phrase, stored as UTF-8 and read back with
// QString::fromUtf8.
struct Causa {
    int numero;
    const char *texto;
};

// Every error a file, a folder, a serial port, the sound or the network can
// give the program, in the operator's words.
const Causa kCausas[] = {
    // Room and size.
    {ENOSPC, "el disco está lleno"},
    {EDQUOT, "se agotó el espacio asignado en el disco"},
    {EFBIG, "el archivo supera el tamaño que permite el sistema"},
    {EOVERFLOW, "el archivo es demasiado grande para leerlo"},
    {ENOMEM, "no hay memoria suficiente"},
    {ENOBUFS, "no hay memoria suficiente"},
    // Permissions.
    {EROFS, "el disco está protegido contra escritura"},
    {EACCES, "el archivo o la carpeta están protegidos contra escritura o no hay permiso"},
    {EPERM, "el archivo o la carpeta están protegidos contra escritura o no hay permiso"},
    // Names and paths.
    {ENOENT, "no existe el archivo o la carpeta"},
    {ENOTDIR, "una parte de la ruta no es una carpeta"},
    {EISDIR, "la ruta es una carpeta, no un archivo"},
    {EEXIST, "ya existe un archivo con ese nombre"},
    {ENOTEMPTY, "la carpeta no está vacía"},
    {ENAMETOOLONG, "el nombre del archivo es demasiado largo"},
    {ELOOP, "la ruta tiene demasiados enlaces encadenados"},
    {EXDEV, "no se puede mover el archivo a otro disco"},
    {EMLINK, "el archivo tiene demasiados enlaces"},
    {EILSEQ, "el nombre tiene caracteres que el sistema no acepta"},
    // In use, locked or busy.
    {EBUSY, "el archivo o el dispositivo está en uso"},
    {ETXTBSY, "el archivo está en uso"},
    {EAGAIN, "el recurso está ocupado por el momento; intente de nuevo"},
    {ENOLCK, "no se pudo bloquear el archivo"},
    {EDEADLK, "el archivo está bloqueado por otro programa"},
    {EINTR, "la operación fue interrumpida"},
    {ECANCELED, "la operación fue cancelada"},
    // Disks, devices and ports.
    {EIO, "error de lectura o escritura en el disco o el dispositivo"},
    {ENXIO, "el dispositivo no existe o no está conectado"},
    {ENODEV, "el dispositivo no existe o no está conectado"},
    {ENOMEDIUM, "no hay un disco en la unidad"},
    {EMEDIUMTYPE, "el disco de la unidad no es de un tipo que se pueda usar"},
    {ENOTTY, "el dispositivo no es un puerto serie"},
    {ESTALE, "el archivo de la red ya no está disponible"},
    {EREMOTEIO, "error de lectura o escritura en el dispositivo remoto"},
    {EMFILE, "hay demasiados archivos abiertos"},
    {ENFILE, "hay demasiados archivos abiertos"},
    {EBADF, "el archivo no está abierto para esta operación"},
    {EPIPE, "se cortó la comunicación con el otro programa o dispositivo"},
    {ESPIPE, "el archivo no permite esta operación"},
    {EINVAL, "el sistema rechazó un valor de la operación"},
    {ENOSYS, "el sistema no ofrece esta operación"},
    {EOPNOTSUPP, "el sistema no ofrece esta operación"},
    {ENOEXEC, "el archivo no es un programa que se pueda ejecutar"},
    {E2BIG, "la orden es demasiado larga"},
    {EFAULT, "el sistema rechazó la operación"},
    {ENOTBLK, "el dispositivo no es un disco"},
    // The network.
    {ENETDOWN, "la red no está disponible"},
    {ENETUNREACH, "no se puede llegar a la red"},
    {ENETRESET, "la red cortó la conexión"},
    {EHOSTDOWN, "el servidor no responde"},
    {EHOSTUNREACH, "no se puede llegar al servidor"},
    {ECONNREFUSED, "el servidor rechazó la conexión"},
    {ECONNRESET, "el servidor cortó la conexión"},
    {ECONNABORTED, "se cortó la conexión"},
    {ENOTCONN, "no hay conexión"},
    {ETIMEDOUT, "el servidor no respondió a tiempo"},
    {EADDRINUSE, "la dirección de red está en uso"},
    {EADDRNOTAVAIL, "la dirección de red no está disponible"},
    {EPROTO, "error en la comunicación con el servidor"},
    {ENOLINK, "se cortó el enlace con el otro equipo"},
    {ECOMM, "error en la comunicación con el otro equipo"},
};

// The errno whose system wording appears in `palabras`; 0 when none does.
// The longest wording wins, so that one that holds another is not mistaken
// for it.
int ErrnoDePalabras(const QString &palabras)
{
    if (palabras.isEmpty())
        return 0;
    int mejor = 0;
    qsizetype largo = 0;
    // Only numbers 1 to 199 are tried, so an error numbered 200 or more is never recognised from
    // its words.
    for (int n = 1; n < 200; ++n) {
        // strerror gives the C library's wording in the current locale, which is why it is decoded
        // with fromLocal8Bit.
        const QString texto = QString::fromLocal8Bit(std::strerror(n));
        // Numbers the C library has no words for all read "Unknown error N".
        if (texto.size() <= largo || texto.endsWith(QString::number(n)))
            continue;
        // The match is case-insensitive containment, so the wording may sit inside a longer
        // message. Because shorter or equal lengths were skipped above, a tie goes to the lowest
        // number.
        if (palabras.contains(texto, Qt::CaseInsensitive)) {
            mejor = n;
            largo = texto.size();
        }
    }
    return mejor;
}

// The errno a failure's words name: the system's wording of it, or this
// program's own phrase for it (words already put in Spanish); 0 for none.
int NumeroDeCausa(const QString &palabras)
{
    // The system's wording is tried first; only then does the whole text have to equal one of the
    // table's phrases.
    if (const int n = ErrnoDePalabras(palabras))
        return n;
    // The phrase must equal the whole text. Where two numbers share a phrase, the first row wins:
    // "no hay memoria suficiente" gives ENOMEM and never ENOBUFS.
    for (const Causa &c : kCausas)
        if (palabras == QString::fromUtf8(c.texto))
            return c.numero;
    return 0;
}

}  // namespace

// A linear scan of kCausas; an errno with no row gives an empty text, which callers test for.
QString CausaDeErrno(int numero)
{
    for (const Causa &c : kCausas)
        if (c.numero == numero)
            return QString::fromUtf8(c.texto);
    return QString();
}

QString CausaEnCastellano(int numero, const QString &palabrasDelSistema)
{
    // The text overload calls back here only with a nonzero number, so the two overloads cannot
    // call each other without end.
    if (numero == 0)
        return CausaEnCastellano(palabrasDelSistema);
    const QString causa = CausaDeErrno(numero);
    // A number without a row still reaches the operator: 9999 gives "error del sistema número
    // 9999".
    return causa.isEmpty() ? QStringLiteral("error del sistema número %1").arg(numero) : causa;
}

QString CausaEnCastellano(const QString &palabrasDelSistema)
{
    // Text that names no system error is the program's own (a row it could not
    // read, a cause already in Spanish): it stays as it is.
    const int numero = ErrnoDePalabras(palabrasDelSistema);
    // When no number is recognised, the words are returned unchanged.
    return numero != 0 ? CausaEnCastellano(numero) : palabrasDelSistema;
}

QString CausaSQLiteConocida(int codigo)
{
    // Extended codes carry the primary code in their low byte: SQLITE_IOERR_READ (266) masks to
    // SQLITE_IOERR (10) and gets the disk-error phrase.
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("otro programa está usando la base de datos base0.mdb y la tiene bloqueada");
    case SQLITE_READONLY:
        return QStringLiteral("la base de datos o su carpeta están protegidas contra escritura");
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno");
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se puede abrir la base de datos (no existe o no hay permiso)");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("la base de datos está dañada");
    case SQLITE_IOERR:
        return QStringLiteral("error de lectura o escritura en el disco");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("no hay permiso para escribir en la base de datos");
    case SQLITE_NOMEM:
        return QStringLiteral("no hay memoria suficiente");
    case SQLITE_TOOBIG:
        return QStringLiteral("el dato es demasiado grande para la base de datos");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("la operación fue interrumpida");
    default:
        return QString();
    }
}

// The message is compared with both the extended and the primary code's stock text, since either
// may have been reported. An empty message is never stock text.
bool EsTextoFijoDeSQLite(int codigo, const QString &mensaje)
{
    return !mensaje.isEmpty()
           && (mensaje == QString::fromUtf8(sqlite3_errstr(codigo))
               || mensaje == QString::fromUtf8(sqlite3_errstr(codigo & 0xff)));
}

// EDQUOT is tested before the full-disk case, so a quota that ran out gets the quota advice and
// not the general one.
QString ConsejoDeCausa(int codigoSQLite, int numeroDeSistema)
{
    // The system's number says which room ran out; SQLite calls both full.
    if (numeroDeSistema == EDQUOT)
        return QStringLiteral(" Libere espacio de su cuota en ese disco (borre o mueva archivos que no necesite) o "
                              "pida más al administrador, y vuelva a intentarlo.");
    // The sentence starts with a blank because callers join it straight after the cause and a
    // period.
    if ((codigoSQLite & 0xff) == SQLITE_FULL || numeroDeSistema == ENOSPC)
        return QStringLiteral(" Libere espacio en ese disco (borre o mueva archivos que no necesite) y vuelva a "
                              "intentarlo.");
    return QString();
}

QString CausaConConsejo(int numero, const QString &palabrasDelSistema)
{
    // A missing number is looked up from the words, the table's own phrases included. So "el disco
    // está lleno" maps back to ENOSPC and still gets its advice.
    if (numero == 0)
        numero = NumeroDeCausa(palabrasDelSistema);
    const QString causa = numero != 0 ? CausaEnCastellano(numero) : palabrasDelSistema;
    // Passing 0 as the SQLite code lets only the errno choose the advice.
    const QString consejo = ConsejoDeCausa(0, numero);
    return consejo.isEmpty() ? causa : causa + QLatin1Char('.') + consejo;
}

QString CausaConConsejo(const QString &palabras) { return CausaConConsejo(0, palabras); }

QString CausaSQLite(int codigo, const QString &mensajeSQLite)
{
    const QString causa = CausaSQLiteConocida(codigo);
    // SQLite's stock words for a code only repeat it, in English: the
    // number stays, for a helper.
    if (EsTextoFijoDeSQLite(codigo, mensajeSQLite))
    {
        // Only the code can choose advice here, because no errno is known.
        const QString consejo = ConsejoDeCausa(codigo, 0);
        // For SQLITE_FULL (13) with its stock text, the result is "el disco está lleno (Error 13).
        // Libere espacio en ese disco ...". An unnamed code gives the generic phrase with its
        // number.
        return (causa.isEmpty() ? QStringLiteral("la base de datos rechazó la operación") : causa)
               + QStringLiteral(" (Error %1)").arg(codigo) + (consejo.isEmpty() ? QString() : QLatin1Char('.') + consejo);
    }
    // A code with no phrase of its own keeps the database's message, which may name the row or
    // rule that failed.
    if (causa.isEmpty())
        return mensajeSQLite;
    // A known cause with a message becomes "cause (message)"; with no message, the cause alone.
    return mensajeSQLite.isEmpty() ? causa : causa + QStringLiteral(" (") + mensajeSQLite + QLatin1Char(')');
}
