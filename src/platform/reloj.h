#pragma once
#include <QDateTime>
#include <functional>

// The present instant as the program sees it; tests fix it. AhoraUtc is the
// system's own UTC, right whatever time zone the computer keeps; AhoraLocal
// is the same instant on this computer's wall clock.
QDateTime AhoraUtc();
QDateTime AhoraLocal();
void FijaRelojPrueba(const QDateTime &t);  // an invalid time restores the real clock
// Milliseconds of a monotonic clock.
qint64 TickMs();
// A high-resolution monotonic counter for precise waits (nanoseconds).
qint64 ContadorNs();
// Waits until ContadorNs() reaches `ns`, an absolute deadline: sleeps most of the
// way and spins the last stretch, so the deadline is met to a few microseconds.
// `interrumpe`, looked at every few milliseconds, ends the wait early (false).
bool EsperaHastaNs(qint64 ns, const std::function<bool()> &interrumpe = {});
// Tests put a virtual counter in place of the real one: `ahora` reads it and
// `espera` moves it on to a deadline instead of waiting, with the same
// interruption and result as EsperaHastaNs.
struct ContadorVirtual {
    std::function<qint64()> ahora;
    std::function<bool(qint64, const std::function<bool()> &)> espera;
};
void FijaContadorPrueba(ContadorVirtual c);  // empty functions: the real counter
