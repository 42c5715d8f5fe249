// Loaded with LD_PRELOAD into a child: fsync() or close() of a file whose
// name holds QV_FALLA_NOMBRE fails with EIO, as a disk or network file system
// that reports its failure only there. QV_FALLA says which call: "fsync" or
// "close" (the descriptor is still closed, as the kernel does).
#include <dlfcn.h>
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

bool falla(const char *llamada)
{
    const char *cual = std::getenv("QV_FALLA");
    return cual && std::strcmp(cual, llamada) == 0;
}

} // namespace

extern "C" int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (falla("fsync") && esElArchivo(fd)) {
        errno = EIO;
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
        errno = EIO;
        return -1;
    }
    return 0;
}
