#include "platform/reloj.h"

#include <QElapsedTimer>

namespace {
QDateTime &relojFijo()
{
    static QDateTime t;
    return t;
}
QElapsedTimer &monotono()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}
}

QDateTime AhoraLocal()
{
    if (relojFijo().isValid())
        return relojFijo();
    return QDateTime::currentDateTime();
}

void FijaRelojPrueba(const QDateTime &t) { relojFijo() = t; }
qint64 TickMs() { return monotono().elapsed(); }
qint64 ContadorNs() { return monotono().nsecsElapsed(); }
