#include "store/memorias.h"

#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/formularios.h"

#include <QCheckBox>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace {

QSet<QString> causasDichas;

QString valorCasilla(const QCheckBox *c) { return NumeroComoTexto(c->isChecked() ? 1 : 0); }

struct Escritura {
    QString nombre;
    QStringList lineas;
};

using FallosPorCausa = QList<QPair<QString, QStringList>>;  // cause, the files that failed for it

// Writes each file. A round in which every file was written forgets the
// causes told, so a new failure is told again.
FallosPorCausa escribeSinAviso(const QList<Escritura> &archivos)
{
    FallosPorCausa fallos;
    for (const Escritura &a : archivos) {
        QString error;
        if (EscribeLineasAnsi(RutaPrograma(a.nombre), a.lineas, &error))
            continue;
        auto it = std::find_if(fallos.begin(), fallos.end(), [&](const auto &f) { return f.first == error; });
        if (it == fallos.end())
            fallos.append({error, {a.nombre}});
        else
            it->second << a.nombre;
    }
    if (fallos.isEmpty())
        causasDichas.clear();
    return fallos;
}

// One box per cause, naming the files, unless that cause was told before.
void avisa(const FallosPorCausa &fallos, const QString &causaYaDicha = QString())
{
    for (const auto &[causa, nombres] : fallos) {
        if (causa == causaYaDicha || causasDichas.contains(causa))
            continue;
        causasDichas.insert(causa);
        QString lista = nombres.first();
        if (nombres.size() > 1)
            lista = QStringList(nombres.mid(0, nombres.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" y ")
                    + nombres.last();
        MsgBox(QStringLiteral("No se pudo escribir %1.\n\n%2").arg(lista, causa), Botones::Ok, Icono::Critico);
    }
}

void escribe(const QList<Escritura> &archivos, const QString &causaYaDicha = QString())
{
    avisa(escribeSinAviso(archivos), causaYaDicha);
}

QList<Escritura> archivoMemIni()
{
    Form1 *f = form1();
    return {{QStringLiteral("mem.ini"), {f->mhz->texto() + QLatin1Char('.') + f->Text1->text(), f->Label7->text(),
                                         valorCasilla(f->Check1), QString()}}};
}

} // namespace

void OlvidaCausasDeMemorias() { causasDichas.clear(); }

void GuardaMemIni() { escribe(archivoMemIni()); }

QString GuardaMemIniSinAviso()
{
    const FallosPorCausa fallos = escribeSinAviso(archivoMemIni());
    return fallos.isEmpty() ? QString() : fallos.first().first;
}

void AvisaFalloDeMemIni(const QString &causa)
{
    if (!causa.isEmpty())
        avisa({{causa, {QStringLiteral("mem.ini")}}});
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
