#include "online/presencia.h"

#include "main/form1.h"
#include "online/consultas.h"
#include "platform/programa.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

int CuentaCierre = 0;

namespace {
Form18 *instancia = nullptr;
const QString kCerrando = QStringLiteral("Aguarde, cerrando Quenarix Vantelo2 ...");
}

Form18 *form18() { return FormularioUnico(instancia); }

Form18::Form18() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form18"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(Tw(5775), Tw(1305));
    PintaFondo(this, ColorVB(0x8000));
    Label1 = Crea<Etiqueta>(this, "Label1", kCerrando);
    Ubica(Label1, 120, 240, 5535, 375);
    PintaFondo(Label1, ColorVB(0x8000));
    PintaTexto(Label1, ColorVB(0xFFFFFF));
    QFont letra(QStringLiteral("Tahoma"));
    letra.setPointSizeF(14.25);
    Label1->setFont(letra);
    ProgressBar1 = Crea<QProgressBar>(this, "ProgressBar1");
    Ubica(ProgressBar1, 360, 720, 5175, 255);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
}

QString DireccionPresencia(const QString &indicativo, const QString &comando)
{
    return BaseServicio(HostFabricante(), QStringLiteral("http")) + QStringLiteral("/quenarix.php?qrz=")
           + CodificaValorURL(indicativo) + QStringLiteral("&prog=") + CodificaValorURL(QStringLiteral("Quenarix Vantelo 2"))
           + QStringLiteral("&ver=") + CodificaValorURL(VersionPrograma) + QStringLiteral("&comando=") + comando;
}

void AvisoPresencia(const QString &comando)
{
    const QString indicativo = form2()->Text1->text();
    if (indicativo.isEmpty())
        return;
    // Nobody reads the answer; the time-out only frees the control.
    WebBrowser1().navega(DireccionPresencia(indicativo, comando), MsEsperaConsulta, Pedido::Consulta);
}

void AvisoPresenciaInicio()
{
    Form1 *f = form1();
    f->Timer5->stop();
    if (form2()->Text1->text().isEmpty())
        return;
    AvisoPresencia(QStringLiteral("on"));
    f->setWindowTitle(QStringLiteral("Quenarix Vantelo V") + VersionPrograma + QLatin1Char('*'));
}

void EmpiezaCuentaCierre()
{
    WebBrowser1().navega(BaseServicio(HostFabricante(), QStringLiteral("http")), MsEsperaConsulta, Pedido::Consulta);
    form1()->Timer6->start();
}

void PasoCuentaCierre()
{
    const int n = ++CuentaCierre;
    Form18 *f = form18();
    f->Label1->setText(kCerrando + QString::number(n) + QStringLiteral("/25"));
    f->ProgressBar1->setValue(qMin(n, 100));
    EventosPendientes();
    if (n >= 25) {
        form1()->Timer6->stop();
        AvisoPresencia(QStringLiteral("off"));
    }
}

void RecargaPaginaLog()
{
    Form1 *f = form1();
    f->ListView2->clear();
    CargaLog(LogEnUso, PrimerRegistro);
    f->Corresponsal->setFocus();
}
