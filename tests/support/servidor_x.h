#pragma once
// A real X server for one test (Xvfb on a display of its own), keys sent to
// it through XTest as a keyboard would, and this same test program run again
// as a child against it with Qt's xcb platform: what the window gets is then
// what a real X server sends, queued presses and auto-repeat included.
// No X header is seen here: their macros (KeyPress, None, Bool) clash with Qt's.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <sys/types.h>

class QWidget;

class ServidorX {
public:
    // Starts Xvfb with a screen of `tamano` ("1366x768x24") and connects;
    // funciona() tells whether it did.
    explicit ServidorX(const char *tamano = "1024x768x24");
    ~ServidorX();  // disconnects and stops the server
    ServidorX(const ServidorX &) = delete;
    ServidorX &operator=(const ServidorX &) = delete;

    bool funciona() const { return conexion_ != nullptr; }
    QString error() const { return error_; }
    QString pantalla() const { return pantalla_; }  // ":N", for DISPLAY

    // A key by its X name ("Down", "F1", "a") goes down or up, as the keyboard
    // sends it; the server has taken it when these return.
    bool pulsa(const char *tecla);
    bool suelta(const char *tecla);
    // The server's keyboard auto-repeat: the first repeat after `demoraMs`,
    // then one every `intervaloMs`.
    bool fijaRepeticion(int demoraMs, int intervaloMs);
    // The mouse goes to (x, y) of the screen; its button `boton` (1 the
    // left one) goes down or up where it stands.
    bool mueveRaton(int x, int y);
    bool boton(int boton, bool abajo);
    // The pointer moves to a point of the screen and the left button is
    // pressed and released there, as a mouse does it.
    bool clic(int x, int y);

private:
    bool cambia(const char *tecla, bool abajo);
    pid_t pid_ = -1;
    void *conexion_ = nullptr;  // Display *
    QString pantalla_, error_;
};

// For the child: one whole line on its standard output, whatever thread
// writes it (the child ends at once when it cannot).
void EscribeLinea(const QString &texto);
// In the child: the window shown and made active on the test's server, as the
// operator finds it; false, with an "error:" line written, when the server
// did not make it active within 10 s.
bool ActivaEnX(QWidget *ventana);

// The environment variable that tells a test program it runs as the child.
inline constexpr char kPapelEnX[] = "QV_PAPEL_EN_X";
// The role this test program was started to play by a ProgramaEnX; empty
// when it runs as the test itself. A test program with roles calls it first
// thing in main().
QString PapelEnX();

// This same test program run as a child process against `servidor`, with
// QT_QPA_PLATFORM=xcb, to play `papel`; it is in a process group of its own
// (a stop sent to it stops it wherever the test runs). What it writes on its
// standard output comes back line by line. Killed, if still running, when
// this object goes.
class ProgramaEnX {
public:
    ProgramaEnX(const ServidorX &servidor, const QString &papel);
    ~ProgramaEnX();
    pid_t pid() const { return pid_t(proceso_.processId()); }
    // The next line the child writes, waiting up to `msMax`; empty on time-out
    // or when the child ended.
    QString linea(int msMax);
    // The lines the child writes within `ms`.
    QStringList lineasDurante(int ms);
    // Reads lines until one that starts with `prefijo` and returns it, up to
    // `msMax`; empty on time-out. Every line read is added to `vistas`.
    QString hasta(const QString &prefijo, int msMax, QStringList *vistas = nullptr);
    // Waits up to `msMax` until the child stands stopped by a signal.
    bool esperaDetenido(int msMax);
    // What the child wrote on its standard error so far.
    QString errores();

private:
    QProcess proceso_;
    QByteArray pendiente_;
};
