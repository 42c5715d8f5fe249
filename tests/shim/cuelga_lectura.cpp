// A share that stops answering: read() or pread() of the file named by
// QV_CUELGA_RUTA (a name ending in '*' stands for every name it starts with)
// at or past byte QV_CUELGA_DESDE never returns, as on a network mount whose
// server went away; a read that would cross that byte returns the part
// before it; with QV_CUELGA_HASTA, reads from that byte on are served again
// (a decoder that looks at the file's end before it plays); `QvCuelgaYa`
// makes every later read get stuck. With QV_CUELGA_RITMO (bytes a second) the
// bytes that are served come at that pace, in small reads, as from a slow
// link; with QV_CUELGA_ENTERO as well, each read comes whole after the time
// of all its bytes; with QV_CUELGA_TROZO (bytes) instead, the file comes in
// pieces of that size, each whole after the time of all its bytes, whatever
// the reads ask, as a network file system hands a file over (one file per
// process). Each process that gets stuck appends its pid as a line to
// QV_CUELGA_MARCA, if named. A stuck process ends once its parent has gone,
// so that none outlives the test. With QV_CUELGA_TERCO, a SIGKILL sent by
// kill() to a process listed there is held, as the kernel holds one for a
// process waiting on a share that does not answer.
//
// Loaded with LD_PRELOAD into a child, or linked into a test program, where
// it only acts while QV_CUELGA_RUTA is set.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

std::atomic<bool> ya{false};

bool esElArchivo(int fd)
{
    const char *nombre = std::getenv("QV_CUELGA_RUTA");
    if (!nombre || !*nombre)
        return false;
    char enlace[64], ruta[4096];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(enlace, ruta, sizeof ruta - 1);
    if (n <= 0)
        return false;
    ruta[n] = '\0';
    const size_t largo = std::strlen(nombre);
    if (nombre[largo - 1] == '*')
        return std::strncmp(ruta, nombre, largo - 1) == 0;
    return std::strcmp(ruta, nombre) == 0;
}

off_t desde()
{
    const char *d = std::getenv("QV_CUELGA_DESDE");
    return d ? off_t(std::atoll(d)) : 0;
}

[[noreturn]] void cuelga()
{
    if (const char *marca = std::getenv("QV_CUELGA_MARCA")) {
        const int fd = ::open(marca, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char linea[32];
            const int n = std::snprintf(linea, sizeof linea, "%d\n", int(::getpid()));
            [[maybe_unused]] const ssize_t w = ::write(fd, linea, size_t(n));
            ::close(fd);
        }
    }
    const pid_t padre = ::getppid();
    while (::getppid() == padre)
        ::usleep(100000);
    ::_exit(1);
}

// How much of a read of `n` bytes at `pos` may be served; hangs when none.
size_t permitido(int fd, off_t pos, size_t n)
{
    if (!esElArchivo(fd))
        return n;
    const off_t limite = ya.load() ? 0 : desde();
    const char *hasta = std::getenv("QV_CUELGA_HASTA");
    if (pos >= limite && (!hasta || pos < off_t(std::atoll(hasta))))
        cuelga();
    if (pos < limite && size_t(pos) + n > size_t(limite))
        n = size_t(limite - pos);
    if (const char *r = std::getenv("QV_CUELGA_RITMO"); r && n > 0) {
        const long long ritmo = std::atoll(r);
        const char *trozo = std::getenv("QV_CUELGA_TROZO");
        struct stat st {};
        if (ritmo > 0 && trozo && std::atoll(trozo) > 0 && ::fstat(fd, &st) == 0) {
            // The end of what has been handed over so far.
            static off_t servido = 0;
            if (pos >= servido && pos < st.st_size) {
                const off_t pieza = std::atoll(trozo), inicio = pos - pos % pieza;
                servido = std::min<off_t>(inicio + pieza, st.st_size);
                ::usleep(useconds_t(1000000LL * (long long)(servido - inicio) / ritmo));
            }
            if (pos < servido)
                n = std::min<size_t>(n, size_t(servido - pos));
        } else if (ritmo > 0 && std::getenv("QV_CUELGA_ENTERO") && ::fstat(fd, &st) == 0) {
            // Each read answered whole at its end, as a network file system
            // answers a block: the time of every byte it brings.
            const long long trae = std::max(0LL, std::min<long long>((long long)n, (long long)st.st_size - pos));
            ::usleep(useconds_t(1000000LL * trae / ritmo));
        } else if (ritmo > 0) {
            // Twenty reads a second at most, each taking its share of the time.
            n = std::min<size_t>(n, size_t(std::max(1LL, ritmo / 20)));
            ::usleep(useconds_t(1000000LL * (long long)n / ritmo));
        }
    }
    return n;
}

} // namespace

// From now on every read of the file (up to QV_CUELGA_HASTA) gets stuck:
// for a program that links this in, at the moment it chooses.
extern "C" void QvCuelgaYa() { ya = true; }

extern "C" ssize_t read(int fd, void *destino, size_t n)
{
    using Real = ssize_t (*)(int, void *, size_t);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "read"));
    if (std::getenv("QV_CUELGA_RUTA"))
        n = permitido(fd, ::lseek(fd, 0, SEEK_CUR), n);
    return real(fd, destino, n);
}

extern "C" ssize_t pread(int fd, void *destino, size_t n, off_t pos)
{
    using Real = ssize_t (*)(int, void *, size_t, off_t);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pread"));
    if (std::getenv("QV_CUELGA_RUTA"))
        n = permitido(fd, pos, n);
    return real(fd, destino, n, pos);
}

// A SIGKILL for a process stuck in the share waits, as for one in the kernel.
extern "C" int kill(pid_t pid, int senal)
{
    using Real = int (*)(pid_t, int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "kill"));
    const char *marca = std::getenv("QV_CUELGA_MARCA");
    if (senal == SIGKILL && pid > 0 && marca && std::getenv("QV_CUELGA_TERCO")) {
        if (FILE *f = std::fopen(marca, "re")) {
            bool colgado = false;
            for (int p = 0; !colgado && std::fscanf(f, "%d", &p) == 1;)
                colgado = p == pid;
            std::fclose(f);
            if (colgado)
                return 0;
        }
    }
    return real(pid, senal);
}

extern "C" ssize_t pread64(int fd, void *destino, size_t n, off_t pos) { return pread(fd, destino, n, pos); }
