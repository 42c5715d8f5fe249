#pragma once
// The process's resident memory from /proc, for tests that show a bound.
#include <QtGlobal>

// Resident memory now, and the highest since the last ReiniciaPicoMemoria, in KiB.
qint64 MemoriaResidenteKB();
qint64 PicoMemoriaKB();
// Starts counting the peak afresh from the memory resident now.
void ReiniciaPicoMemoria();
