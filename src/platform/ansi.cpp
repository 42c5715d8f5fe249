#include "platform/ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (permisosPropietario)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(contenido) != contenido.size()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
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
