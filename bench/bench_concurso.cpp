// Prints what the contest operator waits for, in a database that also holds
// 100,000 general QSOs: one keystroke in the call field (duplicate check and
// country label) and storing one QSO with Enter (list update included), for a
// contest of 50 QSOs and one of 5,000, with their ratios.
#include "entregados.h"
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
    double tecla = 0, guardado = 0;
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
    t.restart();
    for (int i = 0; i < kGuardados; ++i) {
        f->Corresponsal->setText(estacion(50000 + i));
        f->RSR->setText(QString::number(i + 1));
        if (!f->Form_KeyPress_Enter())
            std::fprintf(stderr, "no se guardó el QSO %d\n", i);
        QApplication::processEvents();
    }
    c.guardado = double(t.nsecsElapsed()) / 1e6 / kGuardados;
    std::printf("  %5d QSOs: %d de %d teclas marcaron duplicado, lista con %d filas\n", n, c.duplicados, kTeclas,
                f->ListView2->topLevelItemCount());
    f->Corresponsal->clear();
    f->close();
    QApplication::processEvents();
    return c;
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
    llenaConcurso(QStringLiteral("CHICO"), 50);
    llenaConcurso(QStringLiteral("GRANDE"), 5000);
    form1()->Label2->setText(QStringLiteral("LU1ABC"));
    form2()->Text3->setText(QStringLiteral("-3"));
    std::printf("Concurso en una base con %d QSOs generales (promedios de %d teclas y %d QSOs guardados):\n",
                kGenerales, kTeclas, kGuardados);
    const Cifras chico = mide(QStringLiteral("CHICO"), 50);
    const Cifras grande = mide(QStringLiteral("GRANDE"), 5000);
    std::printf("%-14s %22s %22s\n", "concurso", "tecla en indicativo (ms)", "guardar con Enter (ms)");
    std::printf("%-14s %22.3f %22.3f\n", "50 QSOs", chico.tecla, chico.guardado);
    std::printf("%-14s %22.3f %22.3f\n", "5.000 QSOs", grande.tecla, grande.guardado);
    std::printf("%-14s %22.2f %22.2f\n", "razón 5000/50", grande.tecla / chico.tecla, grande.guardado / chico.guardado);
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return 0;
}
