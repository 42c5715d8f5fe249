#include "platform/reloj.h"

#include <QElapsedTimer>
#include <algorithm>
#include <ctime>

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
ContadorVirtual &virtual_()
{
    static ContadorVirtual c;
    return c;
}
qint64 monotonoNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
// How long before a deadline sleeping gives way to spinning: the kernel's
// wake-up latency stays well below this on a machine that is not starved.
constexpr qint64 kMargenGiroNs = 400000;
// Sleeps are cut into slices so that an interruption is seen soon.
constexpr qint64 kTajadaNs = 5000000;
}

QDateTime AhoraUtc()
{
    if (relojFijo().isValid())
        return relojFijo().toUTC();
    return QDateTime::currentDateTimeUtc();
}

QDateTime AhoraLocal()
{
    if (relojFijo().isValid())
        return relojFijo().toLocalTime();
    return QDateTime::currentDateTime();
}

void FijaRelojPrueba(const QDateTime &t) { relojFijo() = t; }
qint64 TickMs() { return monotono().elapsed(); }

qint64 ContadorNs()
{
    if (virtual_().ahora)
        return virtual_().ahora();
    return monotonoNs();
}

void FijaContadorPrueba(ContadorVirtual c) { virtual_() = std::move(c); }

bool EsperaHastaNs(qint64 ns, const std::function<bool()> &interrumpe)
{
    if (virtual_().espera)
        return virtual_().espera(ns, interrumpe);
    for (;;) {
        if (interrumpe && interrumpe())
            return false;
        const qint64 falta = ns - monotonoNs();
        if (falta <= kMargenGiroNs)
            break;
        const qint64 hasta = monotonoNs() + std::min(falta - kMargenGiroNs, kTajadaNs);
        timespec ts{time_t(hasta / 1000000000), long(hasta % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
    }
    while (monotonoNs() < ns) {
    }
    return true;
}
