// Prints what the operator meets when the import window opens a file whose
// QSOs carry many fields the import does not use (application fields other
// loggers add): 9,999 valid QSOs with 1,000 distinct application fields each,
// about 160 MB, and the same records in a smaller file. For each: the time
// the window takes to open the file (reading and the staging with its
// duplicate check against a log of 100,000 QSOs), the longest the window
// thread left its events waiting meanwhile, and the memory at its peak.
// Then the same for 9,999 QSOs whose remarks are 60,000 characters long
// (about 600 MB), in plain ASCII and in UTF-8 with accents: the import keeps
// 100 characters of a remark, and the memory must follow that, not the file.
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
#include <functional>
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

// `registros` QSOs of another logger in UTF-8, one every two minutes: the
// fields every QSO carries, then what `resto` adds to each; bytes written.
qint64 escribeQSOs(const QString &ruta, int registros, const std::function<void(QByteArray &)> &resto)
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
        bloque += "<CALL:" + QByteArray::number(call.size()) + ">" + call + "<QSO_DATE:8>"
                  + t.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "<TIME_ON:6>"
                  + t.toString(QStringLiteral("hhmmss")).toLatin1()
                  + "<BAND:3>20m<FREQ:6>14.200<MODE:3>SSB<STATION_CALLSIGN:6>LU1ABC";
        resto(bloque);
        bloque += "<EOR>\r\n";
        if (bloque.size() > (1 << 22)) {
            bytes += f.write(bloque);
            bloque.clear();
        }
    }
    bytes += f.write(bloque);
    return f.flush() ? bytes : -1;
}

// Each QSO with the fields the import stores and kCamposDeAplicacion
// application fields of its logger (one in ten of them beyond ASCII).
qint64 escribeArchivo(const QString &ruta, int registros)
{
    return escribeQSOs(ruta, registros, [](QByteArray &bloque) {
        bloque += "<RST_SENT:2>59<RST_RCVD:2>57<COMMENT:26>Señal fuerte, 73 de José\r\n";
        for (int c = 0; c < kCamposDeAplicacion; ++c) {
            char campo[40];
            const int n = c % 10 ? std::snprintf(campo, sizeof campo, "<APP_X_%03d:3>%03d", c, c % 1000)
                                 : std::snprintf(campo, sizeof campo, "<APP_X_%03d:3>a\xC3\xB1", c);
            bloque.append(campo, n);
        }
    });
}

// Each QSO with a remark of `caracteres` characters, in ASCII or in UTF-8
// with accents (its length in bytes, within the longest a value may have).
qint64 escribeArchivoDeObservacionesLargas(const QString &ruta, int registros, int caracteres, bool utf8)
{
    const QString frase = utf8 ? QStringLiteral("Señal fuerte desde Córdoba, 73 de Jose Nunez. ")
                               : QStringLiteral("Senal fuerte desde Cordoba, 73 de Jose Nunez. ");
    QString texto;
    while (texto.size() < caracteres)
        texto += frase;
    const QByteArray obs = "<COMMENT:" + QByteArray::number(texto.left(caracteres).toUtf8().size()) + ">"
                           + texto.left(caracteres).toUtf8();
    return escribeQSOs(ruta, registros, [&obs](QByteArray &bloque) { bloque += obs; });
}

struct Apertura {
    bool completo = false;
    double segundos = 0, pausa = 0;
    qint64 antesKB = 0, picoKB = 0;
};

// The import window opens the file at `ruta` as the operator does it.
Apertura abreEnLaVentana(int registros)
{
    Form12 *f = form12();
    f->Reinicia();
    malloc_trim(0);
    ReiniciaPicoMemoria();
    Apertura a;
    a.antesKB = MemoriaResidenteKB();
    QElapsedTimer reloj;
    reloj.start();
    {
        VigiaPausas vigia;
        f->Command1_Click();
        a.pausa = vigia.termina() / 1000;
    }
    a.segundos = reloj.nsecsElapsed() / 1e9;
    a.picoKB = PicoMemoriaKB();
    a.completo = f->Label9->text().toInt() == registros && f->Command3->isEnabled();
    DescargaForm12();
    return a;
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
        const Apertura a = abreEnLaVentana(registros);
        const double s = a.segundos;
        const double megas = bytes / 1e6;
        std::printf("  %5d QSOs (%6.1f MB): %s en %7.2f s (%5.1f ms/MB), pausa mayor de la ventana %7.3f s "
                    "(debe ser <= 0.5), memoria %7.1f MB sobre la de antes, pico %7.1f MB (debe ser < 300)\n",
                    registros, megas, a.completo ? "abierto" : "NO ABIERTO ENTERO", s, s * 1000 / megas, a.pausa,
                    (a.picoKB - a.antesKB) / 1024.0, a.picoKB / 1024.0);
        if (segundosPorMB > 0)
            std::printf("    tiempo por MB / el del archivo anterior: %.2f (lineal: cerca de 1)\n",
                        (s / megas) / segundosPorMB);
        segundosPorMB = s / megas;
        QFile::remove(ruta);
    }
    constexpr int kRegistrosLargos = kMaximoLineasImportacion - 1, kCaracteresObs = 60000;
    std::printf("Abrir %d QSOs con observaciones de %d caracteres (la importación guarda 100):\n", kRegistrosLargos,
                kCaracteresObs);
    for (const bool utf8 : {false, true}) {
        const qint64 bytes = escribeArchivoDeObservacionesLargas(ruta, kRegistrosLargos, kCaracteresObs, utf8);
        if (bytes < 0)
            return 1;
        const Apertura a = abreEnLaVentana(kRegistrosLargos);
        std::printf("  %-12s (%6.1f MB): %s en %7.2f s, pausa mayor de la ventana %7.3f s (debe ser <= 0.5), "
                    "memoria %7.1f MB sobre la de antes, pico %7.1f MB (debe ser < 300)\n",
                    utf8 ? "UTF-8" : "ASCII", bytes / 1e6, a.completo ? "abierto" : "NO ABIERTO ENTERO", a.segundos,
                    a.pausa, (a.picoKB - a.antesKB) / 1024.0, a.picoKB / 1024.0);
        QFile::remove(ruta);
    }
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return 0;
}
