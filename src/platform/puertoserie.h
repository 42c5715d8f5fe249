#pragma once
#include <QString>
#include <functional>
#include <memory>

// Why a port did not open, as far as the operator can do something about it.
enum class FalloPuerto {
    Ninguno,     // it opened, or no open was tried
    NoExiste,    // unplugged, or no such device (and any cause not below)
    EnUso,       // another program holds it (another Quenarix Vantelo, or one that asked for it alone)
    SinPermiso,  // the user may not open it
};

// One serial device, used only for its DTR and RTS control lines.
class LineaSerie {
public:
    virtual ~LineaSerie() = default;
    virtual bool abre(const QString &dispositivo, QString *error) = 0;
    // After a failed abre: its cause.
    virtual FalloPuerto fallo() const { return FalloPuerto::NoExiste; }
    virtual void cierra() = 0;
    virtual bool abierta() const = 0;
    virtual bool fijaDTR(bool encendida) = 0;
    virtual bool fijaRTS(bool encendida) = 0;
    // The device went away while open (adapter pulled, line hung up): no later
    // switch can work, so the owner should close it and tell the operator.
    virtual bool desaparecida() const { return false; }
    // Why, in Spanish with the system's words after it.
    virtual QString causaDesaparicion() const { return QString(); }
    // The device was open already (another port object holds it): this open
    // reached nothing, and the lines are that other holder's business.
    virtual bool compartida() const { return false; }
};

// The serial-port control of the settings and contest windows: a port is "COM"
// and a number; only the two control lines are switched, nothing is sent or read.
// Every open of a tty raises both lines in the kernel until the program drops
// them, so a port is opened as seldom as possible: asking to open the device
// that is already open does nothing at all.
class PuertoSerie {
public:
    PuertoSerie();
    ~PuertoSerie();
    void setCommPort(int n) { commPort_ = n; }
    int commPort() const { return commPort_; }
    // Opens the port and drops both lines. When this object already has the
    // same device open, nothing happens and the lines stay as they are.
    bool abre(QString *error);
    void cierra();
    bool abierto() const;
    // Why the last abre failed; Ninguno once one succeeded.
    FalloPuerto fallo() const { return fallo_; }
    QString dispositivo() const { return abierto() ? dispositivo_ : QString(); }
    // Switching a line of a closed port fails (false) and changes nothing.
    bool fijaDTR(bool encendida);
    bool fijaRTS(bool encendida);
    // The open device went away (see LineaSerie); it stays so until closed.
    bool desaparecido() const;
    QString causaDesaparicion() const;

private:
    int commPort_ = 1;
    FalloPuerto fallo_ = FalloPuerto::Ninguno;
    QString dispositivo_;
    std::unique_ptr<LineaSerie> linea_;
};

// The Linux device of "COM" n: the platform settings' table, else /dev/ttyS(n-1).
QString DispositivoDeCom(int n);
// What the operator can do about a port that did not open, by its cause
// (waiting for the adapter helps only when it is unplugged): one line, shown
// after the cause, which never carries advice of its own.
QString ConsejoPuertoCerrado(FalloPuerto fallo);
// The port lists offer COM1 to this one.
inline constexpr int kUltimoPuertoCom = 20;
// Whether the name is a terminal's character device that can be a serial
// port, told from its numbers alone (stat, no open): not /dev/null or another
// device, not /dev/tty, /dev/console, /dev/ptmx or a virtual console, not a
// FIFO or a file.
bool EsTerminalSinAbrirlo(const QString &dispositivo);
// Tests replace the serial devices with a fake.
using FabricaLineas = std::function<std::unique_ptr<LineaSerie>()>;
void FijaFabricaLineas(FabricaLineas f);  // empty: real serial ports

// Drops DTR and RTS on every serial device the program holds open. Only
// system calls on saved descriptors: safe inside a signal handler. Once a port
// was opened, every signal that ends the program does this first: SIGTERM,
// SIGINT and SIGHUP, and the crashes SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL.
void SueltaLineasDeTodosLosPuertos();

// How many times the program was stopped from its terminal (Ctrl+Z: SIGTSTP,
// and SIGTTIN, SIGTTOU), or asked to end (SueltaLineasParaTerminar). Once a
// port was opened, such a stop drops both lines of every open port first; a
// key held across it must be pressed afresh, and a pass under way ends.
int SuspensionesDelPrograma();
// How many times the program was continued after a stop (SIGCONT, after
// Ctrl+Z or SIGSTOP), and how long ago the last continue came; counted once a
// port was opened.
int ContinuacionesDelPrograma();
qint64 NsDesdeLaUltimaContinuacion();

// The program is to end (a signal asked for it): drops both lines of every
// open device now, ends the pass under way (see SuspensionesDelPrograma), and
// from now on no port raises a line. Safe inside a signal handler.
void SueltaLineasParaTerminar();

// The program's folder names in this file every device a port of the program
// holds open, from the moment it opens until it closes (the file is gone when
// none is open). A run killed outright leaves it behind.
inline constexpr char kArchivoPuertosEnUso[] = "puertos_en_uso.cfg";
// At start-up: opens each device a killed run left named there and not open
// now, which drops both lines, and closes it again; only a name a COM port has
// now (DispositivoDeCom of 1 to kUltimoPuertoCom) and, for real lines, a
// terminal (EsTerminalSinAbrirlo). The file is read only up to a few
// kilobytes: a longer one, or one that is not our text, names nothing and is
// renamed "puertos_en_uso.cfg.dañado", with a line in debug.txt.
void SueltaLineasDePuertosQueQuedaronAbiertos();
