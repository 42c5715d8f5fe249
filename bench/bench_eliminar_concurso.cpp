// Prints what the operator waits for when the contest window deletes a whole
// contest ("Eliminar Log") of 200,000 and of 750,000 QSOs: the whole time,
// the longest the window left its events waiting, and whether the progress
// showed; beside it, for the larger one, how long the same DELETE holds the
// window thread when run on it (run first, on another contest of that size). Then the transfer of a contest of 100,000 QSOs
// into the general log ("Transferir a Base Principal"): its whole time, the
// longest pause, and how often its progress changed on screen.
#include "entregados.h"
#include "pausas.h"
#include "contest/concursos.h"
#include "contest/form4.h"
#include "contest/form8.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kGrande = 200000;
constexpr int kEnorme = 750000;
constexpr int kPase = 100000;

QString estacion(int n) { return QStringLiteral("LU%1%2").arg(n % 9 + 1).arg(n, 4, 36, QLatin1Char('A')).toUpper(); }

// A contest of `n` QSOs on 40m SSB, one a minute.
bool llenaConcurso(const QString &nombre, int n)
{
    Base b;
    if (!b.abre() || !b.empiezaTransaccion())
        return false;
    b.agregaFila(QStringLiteral("Tabla2"), {{11, nombre}, {13, nombre}, {14, QStringLiteral("Incremental")}});
    for (int i = 0; i < n; ++i)
        if (b.agregaFila(QStringLiteral("Tabla2"),
                         {{1, QStringLiteral("SSB")}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1ABC")},
                          {4, estacion(i)}, {5, QStringLiteral("2024%1%2").arg(i / 1440 / 28 % 12 + 1, 2, 10, QLatin1Char('0')).arg(i / 1440 % 28 + 1, 2, 10, QLatin1Char('0'))},
                          {6, QStringLiteral("%1%2").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))},
                          {7, QString::number(i + 1)}, {8, QString::number(i + 7)}, {11, nombre},
                          {12, QStringLiteral("7050")}, {13, nombre}, {14, QStringLiteral("Incremental")}})
            < 0)
            return false;
    return b.confirmaTransaccion();
}

// The contest window with the contest loaded, as the chooser leaves it (not modal).
Form4 *abre(const QString &nombre, int n)
{
    AbreConcursos();
    form8()->hide();
    Form4 *f = form4();
    f->ListView2->clear();
    f->Label2->setText(nombre);
    CargaListaConcurso(nombre);
    f->Label3->setText(QStringLiteral("Incremental"));
    f->Label9->setText(QString::number(n) + QStringLiteral(" QSOs "));
    f->Text2->setText(QStringLiteral("LU1ABC"));
    f->show();
    QApplication::processEvents();
    return f;
}

struct Medida {
    double total = 0, pausa = 0;
    int avances = 0;  // changes of the progress text seen on screen
    bool visto = false;
};

// Runs one command of the contest window while watching its progress window.
Medida mide(Form4 *f, const char *aviso, void (Form4::*comando)())
{
    Medida m;
    QString ultimo;
    QTimer mira;
    mira.setInterval(50);
    QObject::connect(&mira, &QTimer::timeout, [&] {
        auto *w = f->findChild<QWidget *>(QLatin1String(aviso));
        if (!w || !w->isVisible())
            return;
        m.visto = true;
        const QString t = w->findChild<QLabel *>(QStringLiteral("Texto"))->text();
        if (t != ultimo)
            ++m.avances;
        ultimo = t;
    });
    mira.start();
    VigiaPausas vigia;
    QElapsedTimer t;
    t.start();
    (f->*comando)();
    m.total = double(t.nsecsElapsed()) / 1e6;
    m.pausa = vigia.termina();
    return m;
}

void imprime(const char *que, const Medida &m)
{
    std::printf("%-36s %12.0f %18.1f %10s %10d\n", que, m.total, m.pausa, m.visto ? "sí" : "no", m.avances);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MuestraMensajes(RespSi);
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    Form1::ArranqueAutomatico = false;
    if (!CopiaEntregados(dir.path(), {"base0.mdb", "dxcc.txt"}))
        return 1;
    VerificaColumnasNuevas();
    LogEnUso = QStringLiteral("Principal");
    form1()->Label2->setText(QStringLiteral("LU1ABC"));
    if (!llenaConcurso(QStringLiteral("GRANDE"), kGrande) || !llenaConcurso(QStringLiteral("ENORME"), kEnorme)
        || !llenaConcurso(QStringLiteral("REFERENCIA"), kEnorme) || !llenaConcurso(QStringLiteral("PASE"), kPase)) {
        std::fprintf(stderr, "no se pudieron escribir los concursos\n");
        return 1;
    }
    std::printf("carga de la máquina: %s\n", CargaDeLaMaquina().constData());
    std::printf("%-36s %12s %18s %10s %10s\n", "operación", "total (ms)", "pausa mayor (ms)", "avance", "cambios");
    const Medida grande = mide(abre(QStringLiteral("GRANDE"), kGrande), "AvisoEliminacion", &Form4::Command3_Click);
    imprime("Eliminar Log, 200.000 QSOs", grande);
    // The same DELETE of 750,000 QSOs run on the window thread: all of it is a pause.
    Medida referencia;
    {
        VigiaPausas vigia;
        QElapsedTimer t;
        t.start();
        Base b;
        b.abre();
        b.ejecuta(QStringLiteral("DELETE FROM Tabla2 WHERE [QVLog]=qv_pliega(?)"), {QStringLiteral("REFERENCIA")});
        referencia.total = double(t.nsecsElapsed()) / 1e6;
        referencia.pausa = vigia.termina();
    }
    const Medida enorme = mide(abre(QStringLiteral("ENORME"), kEnorme), "AvisoEliminacion", &Form4::Command3_Click);
    imprime("Eliminar Log, 750.000 QSOs", enorme);
    imprime("DELETE en el hilo de la ventana, 750.000", referencia);
    std::printf("razón pausa mayor / la del DELETE en la ventana (750.000): %.4f; razón de los totales: %.2f  (meta: "
                "ninguna pausa de más de 500 ms)\n",
                enorme.pausa / referencia.pausa, enorme.total / referencia.total);
    const Medida pase = mide(abre(QStringLiteral("PASE"), kPase), "AvisoTransferencia", &Form4::Command4_Click);
    imprime("Transferir 100.000 QSOs al log", pase);
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return 0;
}
