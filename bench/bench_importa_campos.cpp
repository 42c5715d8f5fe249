// Prints what the operator meets when the import window opens a file whose
// QSOs carry many fields the import does not use (application fields other
// loggers add): 9,999 valid QSOs with 1,000 distinct application fields each,
// about 160 MB, and the same records in a smaller file. For each: the time
// the window takes to open the file (reading and the staging with its
// duplicate check against a log of 100,000 QSOs), the longest the window
// thread left its events waiting meanwhile, and the memory at its peak.
// Arguments, when given: the sizes in records (default 4000 and 9999).
#include "entregados.h"
#include "pausas.h"
#include "support/memoria.h"
#include "exchange/form12.h"
#include "exchange/importa.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/dialogos.h"
#include "platform/mensajes.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int kLog = 100000;
constexpr int kCamposDeAplicacion = 1000;

// The log the file is checked against: one QSO every 10 minutes from 2015 on,
// with other calls than the file's.
bool llenaLog()
{
    Base b;
    if (!b.abre() || !b.empiezaTransaccion())
        return false;
    const QDateTime inicio(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < kLog; ++i) {
        const QDateTime t = inicio.addSecs(qint64(i) * 600);
        if (b.agregaFila(QStringLiteral("Tabla1"),
                         {{1, QStringLiteral("SSB")}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1ABC")},
                          {4, QStringLiteral("LU%1AA").arg(i % 20000)}, {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                          {6, t.toString(QStringLiteral("hh:mm:ss"))}, {7, QStringLiteral("59")},
                          {8, QStringLiteral("59")}, {11, QStringLiteral("Principal")}, {12, QStringLiteral("7.100")},
                          {15, QStringLiteral("1")}})
            < 0)
            return false;
    }
    return b.confirmaTransaccion();
}

// `registros` QSOs in UTF-8, each with the fields the import stores and
// kCamposDeAplicacion application fields of its logger (one in ten of them
// beyond ASCII); bytes written.
qint64 escribeArchivo(const QString &ruta, int registros)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    QByteArray bloque = "Exportado por otro programa\r\n<ADIF_VER:5>3.1.4\r\n<PROGRAMID:7>OtroLog\r\n<EOH>\r\n";
    qint64 bytes = 0;
    const QDateTime inicio(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    for (int k = 0; k < registros; ++k) {
        const QDateTime t = inicio.addSecs(qint64(k) * 120);
        const QByteArray call = "K" + QByteArray::number(k) + "X";
        const QByteArray fecha = t.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray hora = t.toString(QStringLiteral("hhmmss")).toLatin1();
        bloque += "<CALL:" + QByteArray::number(call.size()) + ">" + call + "<QSO_DATE:8>" + fecha + "<TIME_ON:6>" +
                  hora + "<BAND:3>20m<FREQ:6>14.200<MODE:3>SSB<RST_SENT:2>59<RST_RCVD:2>57"
                         "<STATION_CALLSIGN:6>LU1ABC<COMMENT:26>Señal fuerte, 73 de José\r\n";
        for (int c = 0; c < kCamposDeAplicacion; ++c) {
            char campo[40];
            const int n = c % 10 ? std::snprintf(campo, sizeof campo, "<APP_X_%03d:3>%03d", c, c % 1000)
                                 : std::snprintf(campo, sizeof campo, "<APP_X_%03d:3>a\xC3\xB1", c);
            bloque.append(campo, n);
        }
        bloque += "<EOR>\r\n";
        if (bloque.size() > (1 << 20)) {
            bytes += f.write(bloque);
            bloque.clear();
        }
    }
    bytes += f.write(bloque);
    return f.flush() ? bytes : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MuestraMensajes(RespOk);
    std::vector<int> tamanos;
    for (int i = 1; i < argc; ++i)
        tamanos.push_back(QByteArray(argv[i]).toInt());
    if (tamanos.empty())
        tamanos = {4000, kMaximoLineasImportacion - 1};
    QTemporaryDir dir;
    if (!CopiaEntregados(dir.path(), {"base0.mdb"}))
        return 1;
    FijaCarpetaPrograma(dir.path());
    if (!VerificaColumnasNuevas() || !llenaLog()) {
        std::fprintf(stderr, "no se pudo preparar el log de %d QSOs\n", kLog);
        return 1;
    }
    ReiniciaGlobales();
    Form1 *f1 = form1();
    for (QTimer *t : {f1->Timer1, f1->Timer2, f1->Timer7})
        t->stop();
    LogEnUso = QStringLiteral("Principal");
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("campos.adi"));
    FijaContestadorDialogos([&ruta](bool, const QString &, const QString &) { return ruta; });

    std::printf("Abrir en la ventana de importación un archivo de QSOs con %d campos de aplicación cada uno,\n"
                "en un log de %d QSOs (carga de la máquina: %s):\n",
                kCamposDeAplicacion, kLog, CargaDeLaMaquina().constData());
    double segundosPorMB = 0;
    for (int registros : tamanos) {
        const qint64 bytes = escribeArchivo(ruta, registros);
        if (bytes < 0)
            return 1;
        Form12 *f = form12();
        f->Reinicia();
        malloc_trim(0);
        ReiniciaPicoMemoria();
        const qint64 antes = MemoriaResidenteKB();
        QElapsedTimer reloj;
        reloj.start();
        double pausa = 0;
        {
            VigiaPausas vigia;
            f->Command1_Click();
            pausa = vigia.termina() / 1000;
        }
        const double s = reloj.nsecsElapsed() / 1e9;
        const qint64 pico = PicoMemoriaKB();
        const double megas = bytes / 1e6;
        const bool completo = f->Label9->text().toInt() == registros && f->Command3->isEnabled();
        std::printf("  %5d QSOs (%6.1f MB): %s en %7.2f s (%5.1f ms/MB), pausa mayor de la ventana %7.3f s "
                    "(debe ser <= 0.5), memoria %7.1f MB sobre la de antes, pico %7.1f MB (debe ser < 300)\n",
                    registros, megas, completo ? "abierto" : "NO ABIERTO ENTERO", s, s * 1000 / megas, pausa,
                    (pico - antes) / 1024.0, pico / 1024.0);
        if (segundosPorMB > 0)
            std::printf("    tiempo por MB / el del archivo anterior: %.2f (lineal: cerca de 1)\n",
                        (s / megas) / segundosPorMB);
        segundosPorMB = s / megas;
        DescargaForm12();
        QFile::remove(ruta);
    }
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return 0;
}
