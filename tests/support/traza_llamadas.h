#pragma once
// Runs a function in a forked child under ptrace and records its system calls
// as the kernel sees them, the way strace does: which call, its first three
// arguments, its result and when it was made. Only the child's first thread is
// followed; x86-64 only (elsewhere `funciona` stays false).
#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

struct LlamadaSistema {
    long numero = -1;
    unsigned long long arg[3] = {};
    long long resultado = 0;
    QByteArray ruta;          // openat: the path opened
    int apuntado = 0;         // ioctl: the int its third argument points to
    qint64 entradaNs = 0, salidaNs = 0;
    bool trasAviso = false;   // made after the child said it was ready
};

struct TrazaDeLlamadas {
    bool funciona = false;  // the child could be traced
    int estado = 0;         // the child's end, as waitpid gives it
    QList<LlamadaSistema> llamadas;
};

namespace traza_detalle {
inline qint64 ahoraNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
inline QByteArray leeTexto(pid_t pid, unsigned long long dir)
{
    QByteArray r;
    for (int i = 0; i < 64; ++i) {
        errno = 0;
        const long palabra = ptrace(PTRACE_PEEKDATA, pid, dir + i * sizeof(long), nullptr);
        if (errno)
            break;
        const char *c = reinterpret_cast<const char *>(&palabra);
        for (size_t j = 0; j < sizeof(long); ++j) {
            if (!c[j])
                return r;
            r += c[j];
        }
    }
    return r;
}
} // namespace traza_detalle

// `hijo` runs in the child and may write one byte to `aviso` once it is ready;
// the parent then runs `alAviso` with the child's pid (to send it a signal, say).
// The child ends with _exit(0) when `hijo` returns.
inline TrazaDeLlamadas TrazaHijo(const std::function<void(int aviso)> &hijo,
                                 const std::function<void(pid_t)> &alAviso = {})
{
    TrazaDeLlamadas t;
#if defined(__x86_64__)
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0)
        return t;
    const pid_t pid = fork();
    if (pid < 0)
        return t;
    if (pid == 0) {
        ::close(tubo[0]);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(99);
        raise(SIGSTOP);
        hijo(tubo[1]);
        _exit(0);
    }
    ::close(tubo[1]);
    fcntl(tubo[0], F_SETFL, O_NONBLOCK);
    int st = 0;
    if (waitpid(pid, &st, 0) != pid || !WIFSTOPPED(st)) {
        t.estado = st;
        ::close(tubo[0]);
        return t;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    t.funciona = true;
    bool dentro = false, avisado = false;
    int senal = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void *>(long(senal)));
        senal = 0;
        if (waitpid(pid, &st, 0) != pid)
            break;
        if (WIFEXITED(st) || WIFSIGNALED(st)) {
            t.estado = st;
            break;
        }
        if (!WIFSTOPPED(st))
            continue;
        if (WSTOPSIG(st) != (SIGTRAP | 0x80)) {
            senal = WSTOPSIG(st);  // a signal for the child: hand it on
            continue;
        }
        const qint64 ahora = traza_detalle::ahoraNs();
        user_regs_struct r{};
        ptrace(PTRACE_GETREGS, pid, nullptr, &r);
        if (!dentro) {
            LlamadaSistema l;
            l.numero = long(r.orig_rax);
            l.arg[0] = r.rdi;
            l.arg[1] = r.rsi;
            l.arg[2] = r.rdx;
            l.entradaNs = ahora;
            l.trasAviso = avisado;
            if (l.numero == SYS_openat)
                l.ruta = traza_detalle::leeTexto(pid, r.rsi);
            if (l.numero == SYS_ioctl) {
                errno = 0;
                const long v = ptrace(PTRACE_PEEKDATA, pid, r.rdx, nullptr);
                l.apuntado = errno ? 0 : int(v & 0xffffffff);
            }
            t.llamadas.append(l);
        } else if (!t.llamadas.isEmpty()) {
            t.llamadas.last().resultado = static_cast<long long>(r.rax);
            t.llamadas.last().salidaNs = ahora;
        }
        dentro = !dentro;
        char c;
        if (!avisado && ::read(tubo[0], &c, 1) == 1) {
            avisado = true;
            if (alAviso)
                alAviso(pid);
        }
    }
    ::close(tubo[0]);
#else
    Q_UNUSED(hijo);
    Q_UNUSED(alAviso);
#endif
    return t;
}
