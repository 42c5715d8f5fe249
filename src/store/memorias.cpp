#include "store/memorias.h"

#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/formularios.h"

#include <QCheckBox>
#include <QMap>
#include <QSet>

namespace {

QSet<QString> causasDichas;

struct Escritura {
    QString nombre;
    QStringList lineas;
};

// Writes each file; the failures are told in one box per cause, naming the
// files, unless that cause was told before. A round in which every file was
// written forgets the causes told, so a new failure is told again.
void escribe(const QList<Escritura> &archivos, const QString &causaYaDicha = QString())
{
    QStringList causas;
    QMap<QString, QStringList> porCausa;
    for (const Escritura &a : archivos) {
        QString error;
        if (EscribeLineasAnsi(RutaPrograma(a.nombre), a.lineas, &error))
            continue;
        if (!porCausa.contains(error))
            causas << error;
        porCausa[error] << a.nombre;
    }
    if (causas.isEmpty()) {
        causasDichas.clear();
        return;
    }
    for (const QString &causa : causas) {
        if (causa == causaYaDicha || causasDichas.contains(causa))
            continue;
        causasDichas.insert(causa);
        const QStringList &nombres = porCausa.value(causa);
        QString lista = nombres.first();
        if (nombres.size() > 1)
            lista = QStringList(nombres.mid(0, nombres.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" y ")
                    + nombres.last();
        MsgBox(QStringLiteral("No se pudo escribir %1.\n\n%2").arg(lista, causa), Botones::Ok, Icono::Critico);
    }
}

QString valorCasilla(const QCheckBox *c) { return NumeroComoTexto(c->isChecked() ? 1 : 0); }

} // namespace

void OlvidaCausasDeMemorias() { causasDichas.clear(); }

void GuardaMemIni()
{
    Form1 *f = form1();
    escribe({{QStringLiteral("mem.ini"), {f->mhz->texto() + QLatin1Char('.') + f->Text1->text(), f->Label7->text(),
                                          valorCasilla(f->Check1), QString()}}});
}

void GuardaMemoriasCfg(const QString &causaYaDicha)
{
    Form1 *f = form1();
    escribe({{QStringLiteral("memModo.cfg"), {f->Combo1->texto()}},
             {QStringLiteral("memMhz.cfg"), {f->mhz->texto()}},
             {QStringLiteral("memKhz.cfg"), {f->Text1->text()}},
             {QStringLiteral("memqSat.cfg"), {valorCasilla(f->Check2)}}},
            causaYaDicha);
}

void GuardaSatelite(const QString &nombre) { escribe({{QStringLiteral("memsat.ini"), {nombre}}}); }

QString LeeSatelite()
{
    QStringList lineas;
    if (!LeeLineasAnsi(RutaPrograma(QStringLiteral("memsat.ini")), &lineas))
        return QString();
    return lineas.value(0);
}
