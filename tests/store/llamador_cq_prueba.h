#pragma once
// Helpers of the voice CQ tests with the real player: a window whose F1
// plays a given file with push-to-talk on COM1's RTS line, the line's changes
// as recorded, the operator's message, and the stand-in for a share that
// stops answering (tests/shim/cuelga_lectura.cpp).
#include "support/entorno.h"
#include "support/proceso_hijo.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "platform/reproductor.h"
#include "store/form2.h"
#include "store/formularios.h"

#include <QFile>
#include <QStringList>
#include <QTest>
#include <functional>

namespace prueba_cq {

const QString kCom1 = QStringLiteral("/dev/ttyS0");

// A window ready for F1, in the child that runs the call.
struct VentanaCQ {
    QWidget *w = nullptr;
    std::function<void()> f1;    // the window's F1
    Reproductor *j = nullptr;    // the window's player, made by a first F1 with no file chosen
};

// `ventana` is "main" or "contest"; `archivo` becomes the settings' CQ file,
// push-to-talk on COM1's RTS line, the real player.
inline VentanaCQ PreparaVentanaCQ(const QString &ventana, const QString &archivo)
{
    FijaFabricaReproductores({});
    Form2 *a = form2();
    a->Puerto->vacia();
    a->Puerto->agrega(QStringLiteral("COM1"));
    a->Puerto->selecciona(QStringLiteral("COM1"));
    a->RTS->setChecked(true);
    Serie().limpia();
    const bool principal = ventana == QLatin1String("main");
    VentanaCQ v;
    v.w = principal ? static_cast<QWidget *>(form1()) : form4();
    v.f1 = [principal] {
        if (principal)
            form1()->LlamadorCQ();
        else
            form4()->LlamadorCQ();
    };
    // With no file chosen F1 only makes the window's player.
    a->Label6->clear();
    v.f1();
    v.j = principal ? form1()->MMControl1 : form4()->MMControl1;
    a->Label6->setText(archivo);
    return v;
}

// One row for each window with a voice CQ.
inline void FilasPorVentana()
{
    QTest::addColumn<QString>("ventana");
    QTest::newRow("main") << QStringLiteral("main");
    QTest::newRow("contest") << QStringLiteral("contest");
}

// The changes of COM1's RTS line so far: "+ns" up, "-ns" down.
inline QStringList CambiosRTS()
{
    QStringList c;
    for (const EventoLinea &ev : Serie().eventos)
        if (ev.dispositivo == kCom1 && ev.que == QLatin1String("RTS"))
            c << (ev.valor ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(ev.ns);
    return c;
}

// What the operator is told for a CQ file that does not play.
inline QString Mensaje(const QString &causa, const QString &archivo)
{
    return QStringLiteral("No se puede reproducir el archivo del CQ: ") + causa + QStringLiteral(".\n") + archivo;
}

// Runs `prueba` with reads of `ruta` (see the stand-in's own notes) stuck
// from byte `desde` on, in this program and, with `enLector`, in the CQ
// file's reader; every process that gets stuck is written to `marca`. With
// `ritmo` (bytes a second) the bytes before come at that pace.
inline ResultadoHijo Colgado(const QString &ruta, qint64 desde, const QString &marca, bool enLector,
                             const std::function<ResultadoHijo()> &prueba, qint64 ritmo = 0)
{
    qputenv("QV_CUELGA_RUTA", QFile::encodeName(ruta));
    qputenv("QV_CUELGA_DESDE", QByteArray::number(desde));
    qputenv("QV_CUELGA_MARCA", QFile::encodeName(marca));
    if (ritmo > 0)
        qputenv("QV_CUELGA_RITMO", QByteArray::number(ritmo));
    if (enLector)
        qputenv("LD_PRELOAD", QV_CUELGA_LECTURA);
    const ResultadoHijo r = prueba();
    for (const char *v : {"QV_CUELGA_RUTA", "QV_CUELGA_DESDE", "QV_CUELGA_HASTA", "QV_CUELGA_MARCA", "QV_CUELGA_RITMO",
                          "QV_CUELGA_ENTERO", "QV_CUELGA_TROZO", "QV_CUELGA_TERCO", "LD_PRELOAD"})
        qunsetenv(v);
    return r;
}

} // namespace prueba_cq
