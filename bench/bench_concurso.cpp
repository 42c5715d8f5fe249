// Prints what the contest operator waits for, in a database that also holds
// 100,000 general QSOs: one keystroke in the call field (duplicate check and
// country label) and storing one QSO with Enter (list update included), for a
// contest of 5,000 QSOs and one of 200,000 (a big FT8 log imported), with
// their ratios. The first Enter after the list is loaded is shown apart: it
// is the one an operator meets after an import. Then opening a contest of
// 750,000 QSOs from the chooser: how long until the window is shown with
// every QSO listed, and the longest the window left its events waiting.
#include "entregados.h"
#include "pausas.h"
#include "contest/concursos.h"
#include "contest/form4.h"
#include "contest/form8.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "platform/reloj.h"
#include "store/basededatos.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kGenerales = 100000;
constexpr int kTeclas = 400;
constexpr int kGuardados = 100;
constexpr int kChico = 5000;
constexpr int kGrande = 200000;
constexpr int kEnorme = 750000;

QString estacion(int n) { return QStringLiteral("LU%1%2").arg(n % 9 + 1).arg(n, 4, 36, QLatin1Char('A')).toUpper(); }

bool llenaGenerales(const QString &carpeta)
{
    if (!CopiaEntregados(carpeta, {"base0.mdb", "dxcc.txt"}))
        return false;
    VerificaColumnasNuevas();
    Base b;
    if (!b.abre() || !b.empiezaTransaccion())
        return false;
    const QDateTime inicio(QDate(2015, 1, 1), QTime(0, 0));
    for (int i = 0; i < kGenerales; ++i) {
        const QDateTime t = inicio.addSecs(qint64(i) * 600);
        if (b.agregaFila(QStringLiteral("Tabla1"),
                         {{1, QStringLiteral("SSB")}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1ABC")},
                          {4, estacion(i % 20000)}, {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                          {6, t.toString(QStringLiteral("hh:mm:ss"))}, {11, QStringLiteral("Principal")}})
            < 0)
            return false;
    }
    return b.confirmaTransaccion();
}

// A contest of `n` QSOs; every station worked twice on 40m SSB.
void llenaConcurso(const QString &nombre, int n)
{
    Base b;
    b.abre();
    b.empiezaTransaccion();
    b.agregaFila(QStringLiteral("Tabla2"), {{11, nombre}, {13, nombre}, {14, QStringLiteral("Incremental")}});
    for (int i = 0; i < n; ++i)
        b.agregaFila(QStringLiteral("Tabla2"),
                     {{1, QStringLiteral("SSB")}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1ABC")},
                      {4, estacion(i / 2)}, {5, QStringLiteral("20241130")},
                      {6, QStringLiteral("%1%2").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))},
                      {7, QString::number(i + 1)}, {8, QString::number(i + 7)}, {11, nombre}, {12, QStringLiteral("3650")},
                      {13, nombre}, {14, QStringLiteral("Incremental")}});
    b.confirmaTransaccion();
}

struct Cifras {
    double tecla = 0, guardado = 0, primero = 0;
    int duplicados = 0;
};

Cifras mide(const QString &nombre, int n)
{
    Cifras c;
    AbreConcursos();
    form8()->hide();
    Form4 *f = form4();
    f->ListView2->clear();
    CargaListaConcurso(nombre);
    f->Label2->setText(nombre);
    f->Label3->setText(QStringLiteral("Incremental"));
    f->show();
    f->Form_Activate();
    f->Timer1->stop();
    f->Timer1_Timer();
    QApplication::processEvents();
    // One keystroke: the field's change runs the duplicate check and the country label.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kTeclas; ++i) {
        f->Corresponsal->setText(estacion((i * 37) % (n / 2)));
        c.duplicados += f->Label7->isVisible();
    }
    c.tecla = double(t.nsecsElapsed()) / 1e6 / kTeclas;
    f->Corresponsal->setText(estacion(299999));
    f->RSR->setText(QStringLiteral("1"));
    t.restart();
    f->Form_KeyPress_Enter();
    QApplication::processEvents();
    c.primero = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    for (int i = 0; i < kGuardados; ++i) {
        f->Corresponsal->setText(estacion(300000 + i));
        f->RSR->setText(QString::number(i + 1));
        if (!f->Form_KeyPress_Enter())
            std::fprintf(stderr, "no se guardó el QSO %d\n", i);
        QApplication::processEvents();
    }
    c.guardado = double(t.nsecsElapsed()) / 1e6 / kGuardados;
    std::printf("  %5d QSOs: %d de %d teclas marcaron duplicado, lista con %d filas\n", n, c.duplicados, kTeclas,
                f->ListView2->Filas());
    f->Corresponsal->clear();
    f->close();
    QApplication::processEvents();
    return c;
}

// Opens the contest as a double click in the chooser does, without the modal
// loop: the list loaded, the window shown and set up, its first paint done.
struct Apertura {
    double total = 0, pausa = 0;
    int filas = 0;
};
Apertura abre(const QString &nombre)
{
    Apertura a;
    AbreConcursos();
    form8()->hide();
    QApplication::processEvents();
    VigiaPausas vigia;
    QElapsedTimer t;
    t.start();
    Form4 *f = form4();
    f->ListView2->clear();
    f->Label2->setText(nombre);
    CargaListaConcurso(nombre);
    f->Label3->setText(QStringLiteral("Incremental"));
    f->show();
    f->repaint();
    QApplication::processEvents();
    a.total = double(t.nsecsElapsed()) / 1e6;
    a.pausa = vigia.termina();
    a.filas = f->ListView2->Filas();
    f->close();
    QApplication::processEvents();
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MuestraMensajes(RespSi);
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    Form1::ArranqueAutomatico = false;
    if (!llenaGenerales(dir.path()))
        return 1;
    llenaConcurso(QStringLiteral("CHICO"), kChico);
    llenaConcurso(QStringLiteral("GRANDE"), kGrande);
    llenaConcurso(QStringLiteral("ENORME"), kEnorme);
    form1()->Label2->setText(QStringLiteral("LU1ABC"));
    form2()->Text3->setText(QStringLiteral("-3"));
    std::printf("Concurso en una base con %d QSOs generales (promedios de %d teclas y %d QSOs guardados):\n",
                kGenerales, kTeclas, kGuardados);
    std::printf("carga de la máquina: %s\n", CargaDeLaMaquina().constData());
    const Cifras chico = mide(QStringLiteral("CHICO"), kChico);
    const Cifras grande = mide(QStringLiteral("GRANDE"), kGrande);
    std::printf("%-16s %24s %24s %24s\n", "concurso", "tecla en indicativo (ms)", "primer Enter (ms)",
                "guardar con Enter (ms)");
    std::printf("%-16s %24.3f %24.3f %24.3f\n", "5.000 QSOs", chico.tecla, chico.primero, chico.guardado);
    std::printf("%-16s %24.3f %24.3f %24.3f\n", "200.000 QSOs", grande.tecla, grande.primero, grande.guardado);
    std::printf("%-16s %24.2f %24.2f %24.2f  (meta: Enter dentro de 1,5)\n", "razón 200000/5000",
                grande.tecla / chico.tecla, grande.primero / chico.primero, grande.guardado / chico.guardado);
    const Apertura enorme = abre(QStringLiteral("ENORME"));
    std::printf("abrir un concurso de 750.000 QSOs: %.1f ms, pausa más larga de la ventana %.1f ms, lista con %d "
                "filas  (meta: ninguna pausa de más de 500 ms)\n",
                enorme.total, enorme.pausa, enorme.filas);
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return 0;
}
