#pragma once
#include <QString>

// A lock file: its flock says which process has the thing it stands for, and
// the kernel lets go of it when that process ends in any way, a kill too.

// What TomaCerrojo gives instead of a descriptor.
inline constexpr int kCerrojoAjeno = -1;  // another process holds it
inline constexpr int kSinCerrojo = -2;    // none can be taken: no such folder, one the program cannot
                                          // write, a file system without locks

// Takes the lock of the file `ruta`, creating it when missing (an existing
// folder may stand for it: the folder itself is locked). The descriptor that
// holds it, until it is closed, or kCerrojoAjeno / kSinCerrojo. `espera`: waits
// for the holder to let go instead of answering kCerrojoAjeno. `deTodos`: a
// file in the machine's lock folder, which every user writes: every user's
// program can take it, and a link in its place is not followed.
int TomaCerrojo(const QString &ruta, bool espera, bool deTodos);
