// "Probar": sends the RnT upload account and the station call to the account
// test and shows the service's answer in the settings window.
#include "store/form2.h"

#include "online/consultas.h"
#include "platform/ajustes.h"

#include <QEventLoop>

void Form2::Command4_Click()
{
    constexpr int kTicsLimite = 15;
    PintaTexto(Label3, QColor(0, 0, 0));
    ProgressBar1->setMaximum(kTicsLimite);
    ProgressBar1->setValue(0);
    TicsEspera = 0;
    Timer1->start();
    Command4->setEnabled(false);
    Web &web = WebBrowser1();
    web.aborta();
    const QString usuario = user_rnt->text(), llamada = Text1->text();
    // The password travels only over TLS.
    const QString direccion = BaseServicio(HostRnT(), QStringLiteral("https")) + QStringLiteral("/php/quenarix_c2.php?user=")
                              + CodificaValorURL(usuario) + QStringLiteral("&pass=") + CodificaValorURL(pass_rnt->text())
                              + QStringLiteral("&micall=") + CodificaValorURL(llamada);
    Label3->setTextFormat(Qt::PlainText);  // an answer is never rendered as markup
    Label3->setText(QStringLiteral("user=") + usuario + QStringLiteral("\r\nmicall=") + llamada + QStringLiteral("\r\n"));
    web.navega(direccion);

    // The page, or the ticker's limit: whichever comes first.
    bool completa = false;
    QString causa;
    QEventLoop bucle;
    auto c1 = connect(&web, &Web::termino, &bucle, [&](const RespuestaWeb &r) {
        completa = r.completa();
        causa = CausaSinPagina(r);
        bucle.quit();
    });
    auto c2 = connect(Timer1, &QTimer::timeout, &bucle, [&] {
        ProgressBar1->setValue(qMin<int>(TicsEspera, kTicsLimite));
        if (TicsEspera >= kTicsLimite)
            bucle.quit();
    });
    bucle.exec();
    disconnect(c1);
    disconnect(c2);

    if (completa) {
        // A bounded start only: a label lays out one long word slowly.
        Label3->setText(InicioMostrable(web.ultima().textoPagina));
    } else {
        web.aborta();
        ProgressBar1->setValue(0);
        PintaTexto(Label3, QColor(255, 0, 0));
        Label3->setText(causa.isEmpty() ? QString::fromUtf8(kSinConexion) : causa);
    }
    Command4->setEnabled(true);
    TicsEspera = 0;
    Timer1->stop();
}
