// Prints what the operator waits for on a contest of 5,000 QSOs: the Cabrillo
// lines, the contest ADIF file, the transfer into a general log of 100,000 QSOs, the FT4/FT8 import of
// a 5,000-line file and the analysis; beside them, one plain read of the same
// contest rows, so the figures can be compared on a noisy machine.
#include "entregados.h"
#include "pausas.h"
#include "support/memoria.h"
#include "contest_output/analisis.h"
#include "contest_output/cabrillo.h"
#include "contest_output/form13.h"
#include "contest_output/salida_concurso.h"
#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/dialogos.h"
#include "platform/mensajes.h"
#include "platform/visor_texto.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// kConcurso sets both the number of rows in the contest log and the number of lines in the FT file
// built below, so the import's count can be read against the same 5,000.
constexpr int kConcurso = 5000;
constexpr int kGeneral = 100000;
const QString kNombre = QStringLiteral("Prueba");

// Builds a call from a number: "LU", then the digit n % 9 + 1, then n in base 36, padded to four
// characters with 'A', all upper-cased. For n = 0 this gives "LU1AAA0", and for n = 35 it gives
// "LU9AAAZ".
QString estacion(int n) { return QStringLiteral("LU%1%2").arg(n % 9 + 1).arg(n, 4, 36, QLatin1Char('A')).toUpper(); }

// Fills a fresh copy of the delivered base in one transaction: the general rows in Tabla1, then a
// row naming the contest, then the contest rows in Tabla2. It returns false as soon as the copy,
// the open, an insert or the commit fails.
bool llenaBase(const QString &carpeta)
{
    if (!CopiaEntregados(carpeta, {"base0.mdb"}))
        return false;
    VerificaColumnasNuevas();
    Base b;
    if (!b.abre() || !b.empiezaTransaccion())
        return false;
    const QDateTime inicio(QDate(2015, 1, 1), QTime(0, 0));
    // 100,000 general rows at 600-second steps from 2015-01-01. The calls cycle over
    // estacion(0..19999), so each general call appears five times, always on 40m SSB.
    for (int i = 0; i < kGeneral; ++i) {
        const QDateTime t = inicio.addSecs(qint64(i) * 600);
        if (b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")},
                                                     {2, QStringLiteral("40m")},
                                                     {3, QStringLiteral("LU1ABC")},
                                                     {4, estacion(i % 20000)},
                                                     {5, t.toString(QStringLiteral("dd/MM/yyyy"))},
                                                     {6, t.toString(QStringLiteral("hh:mm:ss"))},
                                                     {11, QStringLiteral("Principal")},
                                                     {12, QStringLiteral("7.100")},
                                                     {15, QStringLiteral("1")}}) < 0)
            return false;
    }
    // This row carries only the log names and no mode, band or call. Its insert result is not
    // checked.
    b.agregaFila(QStringLiteral("Tabla2"), {{11, kNombre}, {13, kNombre}, {14, QStringLiteral("Incremental")}});
    const QDateTime concurso(QDate(2024, 6, 1), QTime(0, 0));
    const QStringList bandas = {QStringLiteral("40m"), QStringLiteral("20m"), QStringLiteral("80m")};
    // i % 3 picks the band and makes every third row CW, so the 5,000 rows give 1,667 CW and 3,333
    // SSB. Because 7 and 30,000 share no factor, i * 7 % 30000 gives a different call to each of
    // the 5,000 rows. At 20 s per row the contest spans 100,000 s, about 27.8 hours.
    for (int i = 0; i < kConcurso; ++i) {
        const QDateTime t = concurso.addSecs(qint64(i) * 20);
        if (b.agregaFila(QStringLiteral("Tabla2"),
                         {{1, i % 3 ? QStringLiteral("SSB") : QStringLiteral("CW")},
                          {2, bandas.at(i % 3)},
                          {3, QStringLiteral("LU1ABC")},
                          {4, estacion(i * 7 % 30000)},
                          {5, t.toString(QStringLiteral("yyyyMMdd"))},
                          {6, t.toString(QStringLiteral("hhmm"))},
                          {7, QString::number(i + 1)},
                          {8, QString::number(i % 500)},
                          {11, kNombre},
                          {13, kNombre},
                          {14, QStringLiteral("Incremental")}}) < 0)
            return false;
    }
    // Nothing is stored unless this commit succeeds.
    return b.confirmaTransaccion();
}

// Reads the elapsed time in milliseconds without stopping or restarting the timer.
double ms(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    // This must be set before QApplication is built, so the windows can exist with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // During setup every question the program asks is answered yes.
    FijaContestador([](const PeticionMensaje &, QString *) { return int(RespSi); });
    QTemporaryDir dir;
    // The program folder becomes the temporary one, so the base that llenaBase copies there is the
    // one every later Base opens.
    FijaCarpetaPrograma(dir.path());
    if (!llenaBase(dir.path()))
        return 1;
    ReiniciaGlobales();
    // The import pumps window events; the main window's first-start timer would
    // open the settings dialog in the middle of it, as it never does in a
    // program that started long before.
    form1()->Timer2->stop();
    // TextoCabrillo receives this version below.
    VersionPrograma = QStringLiteral("2.1.27");
    // "Principal" is the log name the general rows carry in column 11.
    LogEnUso = QStringLiteral("Principal");
    std::printf("Concurso de %d QSOs en una base con %d QSOs generales:\n", kConcurso, kGeneral);

    // The baseline: one query for the contest rows, columns 1 to 8 joined by spaces and written to
    // a file. The timer is read after the block, so closing the file and the base is counted too.
    QElapsedTimer t;
    t.start();
    {
        Base b;
        b.abre();
        Consulta c(b, QStringLiteral("SELECT * FROM Tabla2 WHERE [Nombre Log]=?"), {kNombre});
        QByteArray plano;
        while (c.siguiente())
            for (int i = 1; i <= 8; ++i)
                plano += c.campo(i).toUtf8() + ' ';
        QFile f(dir.filePath(QStringLiteral("plano.txt")));
        f.open(QIODevice::WriteOnly);
        f.write(plano);
    }
    const double plano = ms(t);
    std::printf("  %-44s %9.1f ms\n", "lectura simple de las filas a un archivo", plano);

    // The Cabrillo time covers building the lines, wrapping them with an empty header, converting
    // with AAnsi and writing the file.
    t.start();
    QStringList lineas;
    LineasCabrilloDeConcurso(kNombre, QStringLiteral("LU1ABC"), &lineas);
    EscribeArchivoSeguro(dir.filePath(QStringLiteral("c.log")),
                         AAnsi(TextoCabrillo(DatosEncabezado{}, VersionPrograma, lineas)));
    const double cabrillo = ms(t);
    std::printf("  %-44s %9.1f ms  (%.1f x la lectura simple)\n", "exportación Cabrillo", cabrillo, cabrillo / plano);

    // The file dialog names the file; the written file is not shown.
    FijaContestadorDialogos([&dir](bool, const QString &, const QString &) {
        // The save dialog is answered with a path in the temporary folder, so the export never
        // waits on a window.
        return dir.filePath(QStringLiteral("c.adi"));
    });
    // The editor opener reports success without opening anything.
    FijaAbridorEditor([](const QString &) { return true; });
    t.start();
    ExportaADIFConcurso(kNombre, QStringLiteral("LU1ABC"));
    const double adif = ms(t);
    std::printf("  %-44s %9.1f ms  (%.1f x la lectura simple)\n", "exportación ADIF", adif, adif / plano);

    t.start();
    // This time includes reading the rows back as well as analysing them.
    const QVector<FilaAnalisis> filas = FilasDeConcurso(kNombre);
    const ResultadoAnalisis r = AnalizaConcurso(filas, {});
    const double analisis = ms(t);
    std::printf("  %-44s %9.1f ms  (%d QSOs CW, %d de fonía)\n", "análisis", analisis, r.cw.qsos, r.fonia.qsos);

    t.start();
    // The second argument has the "N QSOs " form that CargaListaConcurso writes to Label9.
    const ResultadoTransferencia tr = TransfiereConcurso(kNombre, QString::number(kConcurso) + QStringLiteral(" QSOs "));
    const double transferencia = ms(t);
    std::printf("  %-44s %9.1f ms  (%d copiados, %d duplicados)\n", "transferencia al log de 100.000", transferencia,
                tr.copiados, tr.duplicados);

    // Time field example: i = 61 gives 61 % 1440 / 60 * 100 + 61 % 60 = 101, written as "0101".
    // The times wrap every 1,440 lines, from 0000 to 2359.
    QByteArray ft;
    for (int i = 0; i < kConcurso; ++i)
        ft += QStringLiteral("QSO: 14074 DG 2024-06-02 %1 LU1ABC -10 GF05 %2 +03 GG66\r\n")
                  .arg(i % 1440 / 60 * 100 + i % 60, 4, 10, QLatin1Char('0'))
                  .arg(estacion(i) + QLatin1Char('Z'))  // a call ends in a letter
                  .toLatin1();
    QFile f(dir.filePath(QStringLiteral("ft8.log")));
    f.open(QIODevice::WriteOnly);
    f.write(ft);
    // The file is closed before the import, so every line is on disk when it is read.
    f.close();
    t.start();
    const int agregados = ImportaCabrilloFT(f.fileName(), kNombre, QStringLiteral("Incremental"), QStringLiteral("LU1ABC"));
    const double ft8 = ms(t);
    std::printf("  %-44s %9.1f ms  (%d agregados)\n", "importación FT4/FT8 de 5.000 líneas", ft8, agregados);

    // The messages an operator meets with a hostile or broken file: how long
    // from the start of the import until the box is laid out, and how large it
    // is against 1366 x 768. The first file is the second without its
    // megabyte: what is left is the database's share.
    std::printf("Mensajes con valores enormes:\n");
    // Repeats seven UTF-16 units until there are at least 1,048,576 of them. In UTF-8 the Ñ and ú
    // take two bytes each and the emoji four, so the bytes written exceed the unit count.
    QString mega;
    while (mega.size() < (1 << 20))
        mega += QStringLiteral("Ñandú📻");
    const QByteArray bueno = "QSO: 14074 DG 2024-06-03 1200 LU1ABC -10 GF05 PY2BBZ +03 GG66\r\n";
    QByteArray rechazadas = bueno;
    // Each of these lines differs from the good one only in its frequency and time fields.
    for (int i = 0; i < 2000; ++i)
        rechazadas += "QSO: 10136 DG 2024-06-03 1261 LU1ABC -10 GF05 PY2BBZ +03 GG66\r\n";
    const struct {
        const char *que;
        QByteArray archivo;
    } casos[] = {
        {"las mismas líneas sin la columna de 1 MB",
         bueno + "QSO: 14074 DG 2024-06-03 1201 LU1ABC -10 GF05 PY3CCZ +03 GG66\r\n"},
        {"línea con una columna de 1 MB", bueno + "QSO: 14074 DG 2024-06-03 1201 LU1ABC -10 GF05 PY3CCZ +03 GG66 " +
                                               mega.toUtf8() + "\r\n"},
        {"indicativo de 1 MB", "QSO: 14074 DG 2024-06-03 1201 LU1ABC -10 GF05 " + mega.toUtf8() + " +03 GG66\r\n"},
        {"2.000 líneas rechazadas", rechazadas},
    };
    for (const auto &caso : casos) {
        QString texto;
        // A new answerer is installed for each case: it keeps the text of the last message and
        // answers OK, so a case that shows no message prints 0 characters.
        FijaContestador([&texto](const PeticionMensaje &m, QString *) {
            texto = m.texto;
            return int(RespOk);
        });
        QFile g(dir.filePath(QStringLiteral("hostil.log")));
        g.open(QIODevice::WriteOnly);
        g.write(caso.archivo);
        g.close();
        t.start();
        ImportaCabrilloFT(g.fileName(), kNombre, QStringLiteral("Incremental"), QStringLiteral("LU1ABC"));
        // The box is built from the captured text, and sizeHint lays it out. The time is read only
        // after that, so the layout is counted.
        QMessageBox caja;
        caja.setText(texto);
        caja.setIcon(QMessageBox::Warning);
        const QSize tam = caja.sizeHint();
        const double hasta = ms(t);
        std::printf("  %-44s %9.1f ms  (caja de %dx%d, %lld caracteres)\n", caso.que, hasta, tam.width(),
                    tam.height(), qint64(texto.size()));
    }
    // A 50 MB FT8 log: how long until the window answers its first event, the
    // longest the window left its events waiting from start to summary, and
    // how much memory the import takes at its peak (the peak is reset first).
    {
        // This import only reports, so every message is answered OK.
        FijaContestador([](const PeticionMensaje &, QString *) { return int(RespOk); });
        QFile g(dir.filePath(QStringLiteral("grande.log")));
        g.open(QIODevice::WriteOnly);
        qint64 escritos = 0;
        // Each line is 65 bytes, because the call is always seven characters plus "Q". The loop
        // stops once 50 MiB are reached, after 806,597 lines. Since i % 1000000 never wraps here,
        // no call repeats.
        for (int i = 0; escritos < 50LL * 1024 * 1024; ++i) {
            const QByteArray l = QStringLiteral("QSO: 14074 DG 2024-06-04 %1 LU1ABC -10 GF05 %2 +03 GG66\r\n")
                                     .arg(i % 1440 / 60 * 100 + i % 60, 4, 10, QLatin1Char('0'))
                                     .arg(estacion(i % 1000000) + QStringLiteral("Q"))
                                     .toLatin1();
            g.write(l);
            escritos += l.size();
        }
        g.close();
        // The peak is reset here so the VmHWM read afterwards belongs to the import.
        ReiniciaPicoMemoria();
        double primerEvento = -1;
        QElapsedTimer reloj;
        // Posted before the import, this fires at the first moment the event loop is served. If
        // the import never serves events, it fires in termina's processEvents instead, after total
        // has been taken.
        QTimer::singleShot(0, [&] { primerEvento = ms(reloj); });
        reloj.start();
        VigiaPausas vigia;
        const int n = ImportaCabrilloFT(g.fileName(), kNombre, QStringLiteral("Incremental"), QStringLiteral("LU1ABC"));
        const double total = ms(reloj);
        // Stops the posting thread and serves the events still pending, so the last waits are
        // included in the longest pause.
        const double pausa = vigia.termina();
        const qint64 pico = PicoMemoriaKB();
        std::printf("Importación FT4/FT8 de %.0f MB (%d agregados), carga de la máquina %s:\n",
                    double(escritos) / 1048576.0, n, CargaDeLaMaquina().constData());
        std::printf("  %-44s %9.1f ms\n", "primer evento atendido", primerEvento);
        std::printf("  %-44s %9.1f ms\n", "importación entera", total);
        std::printf("  %-44s %9.1f ms\n", "pausa más larga de la ventana", pausa);
        std::printf("  %-44s %9lld kB\n", "pico de memoria (VmHWM)", (long long)pico);
    }
    // A "no" answerer and an empty program folder are left behind before the temporary folder is
    // removed.
    FijaContestador([](const PeticionMensaje &, QString *) { return int(RespNo); });
    FijaCarpetaPrograma(QString());
    return 0;
}
