#pragma once
#include <QDateTime>

// The local clock as the program sees it; tests fix it.
QDateTime AhoraLocal();
void FijaRelojPrueba(const QDateTime &t);  // an invalid time restores the real clock
// Milliseconds of a monotonic clock.
qint64 TickMs();
// A high-resolution counter for precise waits (nanoseconds).
qint64 ContadorNs();
