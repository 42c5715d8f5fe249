// Reads the voice CQ file for the program, in a process of its own: a file on
// a share that stops answering blocks this process in the file system, never
// the program, which gives it up after a bounded wait and can always end.
//
//   quenarix_lector_audio FILE
//
// The file's bytes go to descriptor 3 (a memory file the program made); on
// standard output, once the file is open, "=" and its size in bytes on a
// line of its own, then one line: "0" when the whole file was read, or "1"
// and the reason it cannot be a CQ, in Spanish. Only a regular file is
// opened, and without waiting for a writer or a device.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A CQ lasts seconds: a minute of CD-quality stereo WAV is about 10 MB.
constexpr off_t kMaximo = 32LL * 1024 * 1024;
constexpr int kDestino = 3;

const char *const kNoEsArchivo = "no es un archivo común (es una carpeta, una tubería o un dispositivo)";
const char *const kSinPermiso = "no hay permiso para leer el archivo";
const char *const kGrande = "el archivo es demasiado grande para un CQ (más de 32 MB)";

bool EscribeTodo(int fd, const char *p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

int Responde(const std::string &causa)
{
    const std::string linea = causa.empty() ? std::string("0\n") : "1" + causa + "\n";
    return EscribeTodo(1, linea.data(), linea.size()) ? 0 : 1;
}

uint32_t Le32(const unsigned char *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char *p) { return uint16_t(p[0] | (p[1] << 8)); }

// A WAV file whose sound chunk holds not one whole sample (a header alone, a
// recording cut before the end of its first sample): the player cannot tell
// it before it plays from a compressed file whose length it learns only then.
bool WavSinMuestras(const std::string &d)
{
    const auto *b = reinterpret_cast<const unsigned char *>(d.data());
    if (d.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return false;
    // The bytes of one sample of every channel, as the format chunk gives it.
    uint32_t muestra = 1;
    uint64_t pos = 12;
    // The chunks in their order, up to the sound's; a few of them at most.
    for (int trozos = 0; trozos < 64; ++trozos) {
        if (pos + 8 > d.size())
            return true;  // no sound chunk at all
        const uint32_t largo = Le32(b + pos + 4);
        const bool formato = std::memcmp(b + pos, "fmt ", 4) == 0, sonido = std::memcmp(b + pos, "data", 4) == 0;
        pos += 8;
        if (formato && largo >= 16 && pos + 16 <= d.size() && Le16(b + pos + 12) > 0)
            muestra = Le16(b + pos + 12);
        if (sonido)
            return std::min<uint64_t>(largo, d.size() - pos) < muestra;
        pos += uint64_t(largo) + (largo & 1);
    }
    return false;
}

std::string Lee(const char *archivo)
{
    struct stat st {};
    if (::stat(archivo, &st) != 0)
        return "el archivo no existe";
    // A pipe or a device would keep its opener waiting for a writer or for
    // the device; only a regular file is opened.
    if (!S_ISREG(st.st_mode))
        return kNoEsArchivo;
    if (st.st_size == 0)
        return "el archivo está vacío";
    if (::access(archivo, R_OK) != 0)
        return kSinPermiso;
    // Without waiting, should the name have become a pipe since it was looked at.
    const int fd = ::open(archivo, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? kSinPermiso : "no se puede leer el archivo";
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return kNoEsArchivo;
    if (st.st_size > kMaximo)
        return kGrande;
    // For the program to show how much has come; it still reads without it.
    const std::string tamano = "=" + std::to_string(st.st_size) + "\n";
    EscribeTodo(1, tamano.data(), tamano.size());
    std::string datos;
    datos.reserve(size_t(st.st_size));
    // Small reads: the program counts the bytes as they land in memory, and
    // gives a file up when none has come for a while, so no single read
    // should take longer than the link needs for it.
    char bloque[16384];
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return "no se puede leer el archivo";
        if (n == 0)
            break;
        datos.append(bloque, size_t(n));
        // A file that grows while it is read.
        if (off_t(datos.size()) > kMaximo)
            return kGrande;
        // As it comes: the program tells a file that stopped answering
        // half-way from one that never answered.
        if (!EscribeTodo(kDestino, bloque, size_t(n)))
            return "no hay memoria para leer el archivo";
    }
    ::close(fd);
    if (datos.empty())
        return "el archivo está vacío";
    if (WavSinMuestras(datos))
        return "el archivo no tiene sonido";
    return std::string();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    return Responde(Lee(argv[1]));
}
