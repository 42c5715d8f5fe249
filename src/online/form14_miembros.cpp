#include "online/form14.h"

#include "platform/ajustes.h"
#include "platform/mensajes.h"
#include "platform/web.h"

void Form14::Command1_Click() { MiembrosRnT(); }

// The service's member list, one line per page: "<call> <name>><last upload>"
// from a page "<call>?nomo:<name>?ultimar:<last upload>".
void Form14::MiembrosRnT()
{
    Command1->setEnabled(false);
    Frame5->show();
    Frame5->raise();
    if (!WebBrowser1)
        WebBrowser1 = new Web(this);
    const RespuestaWeb r =
        WebBrowser1->obtiene(BaseServicio(HostRnT(), QStringLiteral("http")) + QStringLiteral("/php/quenarix55.php?"),
                             15000, Pedido::Consulta);
    if (!r.completa()) {
        // Waiting on for a page that may never come would keep the panel
        // busy for good; the button can try again.
        MsgBox(QStringLiteral("No parace haber conexión con internet!"), Botones::Ok, Icono::Exclamacion);
        Command1->setEnabled(true);
        return;
    }
    const QString texto = r.textoPagina;
    const qsizetype nomo = texto.indexOf(QLatin1String("nomo:"));
    const qsizetype ultimar = texto.indexOf(QLatin1String("ultimar:"));
    if (nomo < 0 || ultimar < nomo) {
        List3->addItem(texto);
        return;
    }
    const QString indicativo = texto.left(nomo);
    const QString nombre = texto.mid(nomo + 5, ultimar - nomo - 5);
    List3->addItem(indicativo.chopped(qMin<qsizetype>(1, indicativo.size())) + QLatin1Char(' ')
                   + nombre.chopped(qMin<qsizetype>(1, nombre.size())) + QLatin1Char('>') + texto.mid(ultimar + 8));
}
