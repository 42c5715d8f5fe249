#include "platform/puertoserie.h"

#include "platform/ajustes.h"

#include <QSerialPort>

namespace {

class LineaReal : public LineaSerie {
public:
    bool abre(const QString &dispositivo, QString *error) override
    {
        puerto_.setPortName(dispositivo);
        if (!puerto_.open(QIODevice::ReadWrite)) {
            if (error)
                *error = puerto_.errorString();
            return false;
        }
        return true;
    }
    void cierra() override
    {
        if (puerto_.isOpen())
            puerto_.close();
    }
    bool abierta() const override { return puerto_.isOpen(); }
    bool fijaDTR(bool e) override { return puerto_.isOpen() && puerto_.setDataTerminalReady(e); }
    bool fijaRTS(bool e) override { return puerto_.isOpen() && puerto_.setRequestToSend(e); }

private:
    QSerialPort puerto_;
};

FabricaLineas &fabrica()
{
    static FabricaLineas f;
    return f;
}

} // namespace

void FijaFabricaLineas(FabricaLineas f) { fabrica() = std::move(f); }

QString DispositivoDeCom(int n)
{
    const QString d = AjustePlataforma(QStringLiteral("Puertos/COM%1").arg(n));
    if (!d.isEmpty())
        return d;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

PuertoSerie::PuertoSerie() = default;
PuertoSerie::~PuertoSerie() { cierra(); }

bool PuertoSerie::abre(QString *error)
{
    cierra();
    linea_ = fabrica() ? fabrica()() : std::make_unique<LineaReal>();
    if (commPort_ < 1) {
        if (error)
            *error = QStringLiteral("Número de puerto no válido");
        linea_.reset();
        return false;
    }
    if (!linea_->abre(DispositivoDeCom(commPort_), error)) {
        linea_.reset();
        return false;
    }
    linea_->fijaDTR(false);
    linea_->fijaRTS(false);
    return true;
}

void PuertoSerie::cierra()
{
    if (linea_) {
        linea_->cierra();
        linea_.reset();
    }
}

bool PuertoSerie::abierto() const { return linea_ && linea_->abierta(); }
bool PuertoSerie::fijaDTR(bool e) { return abierto() && linea_->fijaDTR(e); }
bool PuertoSerie::fijaRTS(bool e) { return abierto() && linea_->fijaRTS(e); }
