// Loaded with LD_PRELOAD into a child: fsync() or close() of a file whose
// name holds QV_FALLA_NOMBRE fails with EIO, as a disk or network file system
// that reports its failure only there. QV_FALLA says which call: "fsync",
// "fdatasync" (SQLite's sync), "close" (the descriptor is still closed, as
// the kernel does), or "write" (every write to it, as a full disk refuses
// them). QV_FALLA_ERRNO, when set, is the error number given in place of
// EIO (28: ENOSPC, a full disk).
// QV_REGISTRO names a file to which every fsync() (the path of what it syncs)
// and rename() is appended as a line, in the order they were made:
// "fsync <path>", "rename <from> <to>".
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int esElArchivo(int fd)
{
    const char *nombre = std::getenv("QV_FALLA_NOMBRE");
    char enlace[64], ruta[4096];
    ssize_t n;
    if (!nombre || !*nombre)
        return 0;
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    n = readlink(enlace, ruta, sizeof ruta - 1);
    if (n <= 0)
        return 0;
    ruta[n] = '\0';
    return std::strstr(ruta, nombre) != nullptr;
}

void registra(const char *linea)
{
    const char *registro = std::getenv("QV_REGISTRO");
    if (!registro || !*registro)
        return;
    const int fd = ::open(registro, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const ssize_t escrito = ::write(fd, linea, std::strlen(linea));
    (void)escrito;  // a record that could not be written shows as a missing line
    static int (*cierra)(int);
    if (!cierra)
        cierra = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
    cierra(fd);
}

bool falla(const char *llamada)
{
    const char *cual = std::getenv("QV_FALLA");
    return cual && std::strcmp(cual, llamada) == 0;
}

int numeroDeFalla()
{
    const char *n = std::getenv("QV_FALLA_ERRNO");
    return n && *n ? std::atoi(n) : EIO;
}

} // namespace

extern "C" int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (std::getenv("QV_REGISTRO")) {
        char enlace[64], ruta[4096], linea[4200];
        std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(enlace, ruta, sizeof ruta - 1);
        ruta[n > 0 ? n : 0] = '\0';
        std::snprintf(linea, sizeof linea, "fsync %s\n", ruta);
        registra(linea);
    }
    if (falla("fsync") && esElArchivo(fd)) {
        errno = numeroDeFalla();
        return -1;
    }
    return real(fd);
}

// SQLite syncs its files with fdatasync(): "fdatasync" refuses those, as a
// file system that reports a lost write only at the sync.
extern "C" int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    if (falla("fdatasync") && esElArchivo(fd)) {
        errno = numeroDeFalla();
        return -1;
    }
    return real(fd);
}

extern "C" int close(int fd)
{
    static int (*real)(int);
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
    const bool suyo = falla("close") && esElArchivo(fd);
    if (real(fd) != 0)
        return -1;
    if (suyo) {
        errno = numeroDeFalla();
        return -1;
    }
    return 0;
}

extern "C" ssize_t write(int fd, const void *datos, size_t n)
{
    static ssize_t (*real)(int, const void *, size_t);
    if (!real)
        real = reinterpret_cast<ssize_t (*)(int, const void *, size_t)>(dlsym(RTLD_NEXT, "write"));
    if (falla("write") && esElArchivo(fd)) {
        errno = numeroDeFalla();
        return -1;
    }
    return real(fd, datos, n);
}

extern "C" int rename(const char *origen, const char *destino)
{
    static int (*real)(const char *, const char *);
    if (!real)
        real = reinterpret_cast<int (*)(const char *, const char *)>(dlsym(RTLD_NEXT, "rename"));
    const int r = real(origen, destino);
    if (r == 0 && std::getenv("QV_REGISTRO")) {
        char linea[8300];
        std::snprintf(linea, sizeof linea, "rename %s %s\n", origen, destino);
        registra(linea);
    }
    return r;
}
