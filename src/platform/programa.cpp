#include "platform/programa.h"

#include "platform/puertoserie.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {
std::function<void()> &finalPrograma()
{
    static std::function<void()> f;
    return f;
}

// The handler tells the window's thread through a pipe: nothing else it could
// call is safe there.
int tuboFin[2] = {-1, -1};
std::atomic<int> senalDeFin{0};
constexpr int kSenalesDeFin[] = {SIGTERM, SIGINT, SIGHUP};

void alPedirFin(int senal)
{
    const int numeroError = errno;
    SueltaLineasParaTerminar();
    int ninguna = 0;
    if (!senalDeFin.compare_exchange_strong(ninguna, senal)) {
        // Asked again: the program may be stuck; it ends now, as the signal
        // ends it once this handler returns.
        ::signal(senal, SIG_DFL);
        ::raise(senal);
    } else {
        const char c = char(senal);
        [[maybe_unused]] const ssize_t n = ::write(tuboFin[1], &c, 1);
    }
    errno = numeroError;
}
}

void EventosPendientes() { QCoreApplication::processEvents(); }

void FijaFinalPrograma(std::function<void()> f) { finalPrograma() = std::move(f); }

void TerminaPrograma()
{
    if (finalPrograma()) {
        finalPrograma()();
        return;
    }
    // Nothing else is to run: every file is written before this is called.
    std::exit(0);
}

void AtiendeSenalesDeFin(std::function<void(int senal)> alTerminar)
{
    if (tuboFin[0] >= 0 || ::pipe2(tuboFin, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *aviso = new QSocketNotifier(tuboFin[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, aviso, [aviso, alTerminar = std::move(alTerminar)] {
        char c = 0;
        if (::read(tuboFin[0], &c, 1) != 1)
            return;
        // Once: what the ending does may run the event loop again.
        aviso->setEnabled(false);
        alTerminar(int(uchar(c)));
    });
    struct sigaction nueva {};
    nueva.sa_handler = alPedirFin;
    nueva.sa_flags = SA_RESTART;
    sigemptyset(&nueva.sa_mask);
    for (int s : kSenalesDeFin)
        sigaddset(&nueva.sa_mask, s);
    for (int s : kSenalesDeFin) {
        // One the program was told to ignore (nohup) stays ignored.
        struct sigaction actual {};
        if (::sigaction(s, nullptr, &actual) == 0 && !(actual.sa_flags & SA_SIGINFO) && actual.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &nueva, nullptr);
    }
}

void TerminaPorSenal(int senal)
{
    if (finalPrograma()) {
        finalPrograma()();
        return;
    }
    std::fflush(nullptr);
    ::signal(senal, SIG_DFL);
    sigset_t esta;
    sigemptyset(&esta);
    sigaddset(&esta, senal);
    ::pthread_sigmask(SIG_UNBLOCK, &esta, nullptr);
    ::raise(senal);
    std::_Exit(128 + senal);
}
