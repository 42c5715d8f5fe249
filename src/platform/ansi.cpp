#include "platform/ansi.h"

#include "platform/carpeta.h"
#include "platform/causas.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined codes.
const char16_t k80[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}

int CodigoAnsi(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (k80[i] == u && u != 0)
            return 0x80 + i;
    // The five undefined codes travel as their C1 control characters.
    if (u >= 0x80 && u <= 0x9F && k80[u - 0x80] == 0)
        return u;
    return -1;
}

bool CabeEnAnsi(QStringView texto)
{
    for (QChar c : texto)
        if (c.unicode() >= 0x80 && CodigoAnsi(c) < 0)
            return false;
    return true;
}

QString ProblemaDeCaracterAnsi(const QString &que, const QString &valor, const QString &archivo)
{
    for (qsizetype i = 0; i < valor.size(); ++i) {
        if (CodigoAnsi(valor.at(i)) >= 0)
            continue;
        const qsizetype n =
            (valor.at(i).isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate()) ? 2 : 1;
        return QStringLiteral("%1 no puede tener el carácter \"%2\": %3 no puede guardarlo.")
            .arg(que, valor.mid(i, n), archivo);
    }
    return QString();
}

QChar CaracterAnsi(int codigo)
{
    codigo &= 0xFF;
    if (codigo >= 0x80 && codigo <= 0x9F && k80[codigo - 0x80] != 0)
        return QChar(k80[codigo - 0x80]);
    return QChar(char16_t(codigo));
}

QByteArray AAnsi(const QString &texto)
{
    QByteArray b;
    b.reserve(texto.size());
    for (QChar c : texto) {
        const int k = CodigoAnsi(c);
        b.append(k < 0 ? '?' : char(k));
    }
    return b;
}

QString DesdeAnsi(const QByteArray &bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char ch : bytes)
        s.append(CaracterAnsi(uchar(ch)));
    return s;
}

bool LeeLineasAnsi(const QString &ruta, QStringList *lineas)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray todo = f.readAll();
    lineas->clear();
    QByteArray actual;
    for (qsizetype i = 0; i < todo.size(); ++i) {
        const char c = todo.at(i);
        if (c == '\r' || c == '\n') {
            lineas->append(DesdeAnsi(actual));
            actual.clear();
            if (c == '\r' && i + 1 < todo.size() && todo.at(i + 1) == '\n')
                ++i;
        } else {
            actual.append(c);
        }
    }
    if (!actual.isEmpty())
        lineas->append(DesdeAnsi(actual));
    return true;
}

bool EscribeArchivoSeguro(const QString &ruta, const QByteArray &contenido, bool permisosPropietario,
                          QString *error)
{
    // Written by hand rather than through QSaveFile: its buffered write fails
    // only inside commit(), which then still renames the short temporary file
    // over the old one. Here every write, the sync and the close are checked
    // before the rename, and the old file stays whole on any failure.
    const QFileInfo info(RutaReal(ruta));
    const QByteArray destino = QFile::encodeName(info.absoluteFilePath());
    // Ports write their file from the keyer's thread too.
    static std::atomic<unsigned> serie{0};
    QByteArray temporal;
    int fd = -1;
    for (int intento = 0; fd < 0 && intento < 100; ++intento) {
        temporal = destino + ".~" + QByteArray::number(qint64(::getpid())) + '.' + QByteArray::number(++serie);
        fd = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    const auto falla = [&](bool borra) {
        const int numero = errno;
        if (fd >= 0)
            ::close(fd);
        if (borra)
            ::unlink(temporal.constData());
        if (error)
            *error = CausaConConsejo(numero);
        errno = numero;
        return false;
    };
    if (fd < 0)
        return falla(false);
    // The replacement keeps the old file's owner and permissions, as an edit
    // in place would.
    if (!TomaDuenoYModo(fd, info.absoluteFilePath(), permisosPropietario ? S_IRUSR | S_IWUSR : 0))
        return falla(true);
    const char *p = contenido.constData();
    qint64 falta = contenido.size();
    while (falta > 0) {
        const ssize_t n = ::write(fd, p, size_t(falta));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return falla(true);
        }
        p += n;
        falta -= n;
    }
    if (::fsync(fd) != 0 && errno != EINVAL)
        return falla(true);
    const int cerrado = ::close(fd);
    fd = -1;
    if (cerrado != 0)
        return falla(true);
    if (::rename(temporal.constData(), destino.constData()) != 0)
        return falla(true);
    // The rename itself reaches the disk with the folder's own sync.
    const QByteArray carpeta = QFile::encodeName(info.absolutePath());
    const int dfd = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

int BorraTemporalesHuerfanos(const QString &carpeta)
{
    static const QRegularExpression forma(QStringLiteral("^.+\\.~([0-9]{1,10})\\.[0-9]+$"));
    const QDir dir(carpeta);
    int borrados = 0;
    for (const QString &nombre : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = forma.match(nombre);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == qint64(::getpid()))
            continue;
        // A process by that number may be writing it still: only one that is
        // gone for certain left it.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray ruta = QFile::encodeName(dir.filePath(nombre));
        struct stat st {};
        if (::lstat(ruta.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(ruta.constData()) == 0)
            ++borrados;
    }
    return borrados;
}

bool EscribeLineasAnsi(const QString &ruta, const QStringList &lineas, QString *error)
{
    QByteArray b;
    for (const QString &l : lineas) {
        b += AAnsi(l);
        b += "\r\n";
    }
    return EscribeArchivoSeguro(ruta, b, false, error);
}

QString NumeroComoTexto(long long n)
{
    return n < 0 ? QString::number(n) + QLatin1Char(' ') : QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ');
}
