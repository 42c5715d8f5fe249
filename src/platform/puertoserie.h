#pragma once
#include <QString>
#include <functional>
#include <memory>

// One serial device, used only for its DTR and RTS control lines.
class LineaSerie {
public:
    virtual ~LineaSerie() = default;
    virtual bool abre(const QString &dispositivo, QString *error) = 0;
    virtual void cierra() = 0;
    virtual bool abierta() const = 0;
    virtual bool fijaDTR(bool encendida) = 0;
    virtual bool fijaRTS(bool encendida) = 0;
};

// The serial-port control of the settings and contest windows: a port is "COM"
// and a number; only the two control lines are switched, nothing is sent or read.
class PuertoSerie {
public:
    PuertoSerie();
    ~PuertoSerie();
    void setCommPort(int n) { commPort_ = n; }
    int commPort() const { return commPort_; }
    // Opens the port; on Linux opening raises both lines, so they are dropped at once.
    bool abre(QString *error);
    void cierra();
    bool abierto() const;
    // Switching a line of a closed port fails (false) and changes nothing.
    bool fijaDTR(bool encendida);
    bool fijaRTS(bool encendida);

private:
    int commPort_ = 1;
    std::unique_ptr<LineaSerie> linea_;
};

// The Linux device of "COM" n: the platform settings' table, else /dev/ttyS(n-1).
QString DispositivoDeCom(int n);
// Tests replace the serial devices with a fake.
using FabricaLineas = std::function<std::unique_ptr<LineaSerie>()>;
void FijaFabricaLineas(FabricaLineas f);  // empty: real serial ports
