#include "store/memorias.h"

#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/formularios.h"

#include <QCheckBox>

namespace {

void escribe(const QString &nombre, const QStringList &lineas)
{
    QString error;
    if (!EscribeLineasAnsi(RutaPrograma(nombre), lineas, &error))
        MsgBox(QStringLiteral("No se pudo escribir %1.\n\n%2").arg(nombre, error), Botones::Ok, Icono::Critico);
}

QString valorCasilla(const QCheckBox *c) { return NumeroComoTexto(c->isChecked() ? 1 : 0); }

} // namespace

void GuardaMemIni()
{
    Form1 *f = form1();
    escribe(QStringLiteral("mem.ini"), {f->mhz->texto() + QLatin1Char('.') + f->Text1->text(), f->Label7->text(),
                                        valorCasilla(f->Check1), QString()});
}

void GuardaMemoriasCfg()
{
    Form1 *f = form1();
    escribe(QStringLiteral("memModo.cfg"), {f->Combo1->texto()});
    escribe(QStringLiteral("memMhz.cfg"), {f->mhz->texto()});
    escribe(QStringLiteral("memKhz.cfg"), {f->Text1->text()});
    escribe(QStringLiteral("memqSat.cfg"), {valorCasilla(f->Check2)});
}

void GuardaSatelite(const QString &nombre) { escribe(QStringLiteral("memsat.ini"), {nombre}); }

QString LeeSatelite()
{
    QStringList lineas;
    if (!LeeLineasAnsi(RutaPrograma(QStringLiteral("memsat.ini")), &lineas))
        return QString();
    return lineas.value(0);
}
