#include "support/memoria.h"

#include <QFile>

namespace {
qint64 Campo(const char *nombre)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(nombre))
            return l.mid(qstrlen(nombre)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
} // namespace

qint64 MemoriaResidenteKB() { return Campo("VmRSS:"); }
qint64 PicoMemoriaKB() { return Campo("VmHWM:"); }

void ReiniciaPicoMemoria()
{
    // "5" resets the peak resident size to the present one (Linux 4.0 and later).
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
