#pragma once
// A real full disk for one action: a child process whose files cannot grow
// past a given size. The kernel refuses the write that would cross it (EFBIG,
// with SIGXFSZ ignored) exactly where a full disk refuses with ENOSPC.
#include <QStringList>

#include <functional>

struct ResultadoHijo {
    bool terminoBien = false;  // the child ran the action and ended normally
    QStringList textos;        // what the action returned, in order
    // What the child was still waiting for when its time ran out and it was
    // killed (the windows it had open, or where it was blocked); empty when
    // it ended by itself.
    QString espera;
};

// Every child gets this long (milliseconds) to end. One that is still running
// then (a modal window waiting for a click nobody gives, a wait with no end) is
// killed, and the test fails with what the child was waiting for.
extern int MsLimiteHijo;
// Only the tests of this limit itself turn the failure off, to look at `espera`.
extern bool FallaAlAgotarseHijo;

// Forks; the child lowers RLIMIT_FSIZE to `limiteBytes`, runs `accion` and
// hands back the texts it returns (the message boxes it showed, say). Files
// the child left on disk are there for the parent to read.
ResultadoHijo EnHijoConLimiteDeArchivo(long long limiteBytes, const std::function<QStringList()> &accion);

// A folder the program cannot write: the child gives up root (when it has it,
// permissions bind it no more) and runs `accion` with `carpeta` made read-only
// for that run; the parent gets the folder's permissions back.
ResultadoHijo EnHijoConCarpetaSoloLectura(const QString &carpeta, const std::function<QStringList()> &accion);

// An ordinary user's run: the child gives up root when it has it (nobody),
// so that what binds only users (permissions, a device kept for one program
// alone) binds it, and runs `accion`.
ResultadoHijo EnHijoSinPrivilegios(const std::function<QStringList()> &accion);

// Leaves a terminal device as an ordinary user meets a port that does not
// serve: "sin permiso" makes it root's alone (0600); "exclusivo" opens it to
// all (0666) and has another holder keep it for itself (TIOCEXCL), whose
// descriptor is returned for the test to close; anything else opens it to
// all. -1 when there is no holder, -2 when the device could not be set so.
int DispositivoNegado(const QByteArray &dispositivo, const QString &como);

// A program ended from outside: the child runs `accion`, which returns true
// once it is where the test wants it (a line keyed, say); the parent then
// sends it `senal` and waits for its end. The child never returns from there
// on its own. `listo` tells whether the child got that far within `msMax`;
// the result is the child's status as waitpid gives it.
int EnHijoHastaSenal(const std::function<bool()> &accion, int senal, bool *listo, int msMax = 10000);
