// The import window: opening a file into the staging table, the counters and
// error lines, the station-call question, duplicates and the load into the log.
#include "store/base_actualizada.h"
#include "support/entorno.h"
#include "support/ingles.h"
#include "support/proceso_hijo.h"

#include "exchange/adif_escritura.h"
#include "exchange/adif_lectura.h"
#include "exchange/form12.h"
#include "exchange/form15.h"
#include "exchange/form6.h"
#include "exchange/lectores_adif.h"
#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"
#include "platform/causas.h"
#include "platform/dialogos.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"

#include <QDir>
#include <QStringDecoder>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char *const kEncabezado = "Exportado por un programa\r\n<ADIF_VER:5>3.1.4\r\n<PROGRAMID:7>OtroLog\r\n<EOH>\r\n";

// One ADIF record with the usual fields; `extra` is added before <EOR>.
QByteArray qso(const QByteArray &call, const QByteArray &fecha, const QByteArray &hora,
               const QByteArray &extra = QByteArray(), const QByteArray &mycall = "LU1ABC")
{
    QByteArray r = "<CALL:" + QByteArray::number(call.size()) + ">" + call + " <QSO_DATE:" +
                   QByteArray::number(fecha.size()) + ">" + fecha + " <TIME_ON:" + QByteArray::number(hora.size()) +
                   ">" + hora + " <BAND:3>40m <MODE:3>SSB ";
    if (!mycall.isEmpty())
        r += "<STATION_CALLSIGN:" + QByteArray::number(mycall.size()) + ">" + mycall + " ";
    return r + extra + "<EOR>\r\n";
}

QStringList filas(const QString &sql, const QStringList &columnas, const QVariantList &valores = {})
{
    QStringList r;
    Base b;
    b.abre();
    Consulta q(b, sql, valores);
    while (q.siguiente()) {
        QStringList v;
        for (const QString &c : columnas)
            v << q.campo(c);
        r << v.join(QLatin1Char('|'));
    }
    return r;
}

const QStringList kColumnasEspera = {"Estacion", "MyCall", "Modo", "Banda", "Frecuencia", "Fecha", "Hora",
                                     "RSE",      "RSR",    "Obs",  "Argento", "RnT",       "Dupe"};
const QStringList kColumnasLog = {"Estacion", "MyCall", "Modo", "Banda", "Frecuencia", "Fecha", "Hora",
                                  "RSE",      "RSR",    "Obs",  "Argento", "RnT",       "Nombre Log"};

QStringList espera() { return filas(QStringLiteral("SELECT * FROM Tabla3 ORDER BY [id]"), kColumnasEspera); }
QStringList log(const QString &nombre = QStringLiteral("General"))
{
    return filas(QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' ORDER BY [id]"), kColumnasLog,
                 {nombre});
}

qint64 agregaAlLog(const QString &estacion, const QString &fecha, const QString &hora, const QString &rnt = "1",
                   const QString &modo = "SSB")
{
    Base b;
    b.abre();
    return b.agregaFila(QStringLiteral("Tabla1"), {{1, modo},
                                                   {2, QStringLiteral("40m")},
                                                   {3, QStringLiteral("LU1ABC")},
                                                   {4, estacion},
                                                   {5, fecha},
                                                   {6, hora},
                                                   {7, QStringLiteral("59")},
                                                   {8, QStringLiteral("59")},
                                                   {9, QStringLiteral("original")},
                                                   {11, QStringLiteral("General")},
                                                   {12, QStringLiteral("7.100")},
                                                   {15, rnt}});
}

struct Importacion {
    EntornoPrueba e;
    QTemporaryDir archivos;  // where the operator keeps the files to import
    Form1 *f1;
    Form12 *f;
    QString elegido;
    Importacion()
    {
        PreparaBaseActualizada(e);
        ImportandoADIF = CancelarImportacion = ReemplazarDuplicados = false;
        f1 = form1();
        for (QTimer *t : {f1->Timer1, f1->Timer2, f1->Timer7})
            t->stop();
        LogEnUso = QStringLiteral("General");
        f = form12();
        f->Reinicia();
        FijaContestadorDialogos([this](bool, const QString &, const QString &) { return elegido; });
    }
    QString escribe(const QByteArray &contenido, const QString &nombre = QStringLiteral("log.adi"))
    {
        const QString ruta = QDir(archivos.path()).filePath(nombre);
        QFile a(ruta);
        a.open(QIODevice::WriteOnly);
        a.write(contenido);
        return ruta;
    }
    void abre(const QByteArray &contenido)
    {
        elegido = escribe(contenido);
        f->Command1_Click();
    }
    QStringList lista2() const
    {
        QStringList r;
        for (int i = 0; i < f->List2->count(); ++i)
            r << f->List2->item(i)->text();
        return r;
    }
    QString etiquetas() const
    {
        return QStringList{f->Label2->text(), f->Label4->text(), f->Label5->text(), f->Label6->text(),
                           f->Label7->text(), f->Label9->text(), f->Label10->text()}
            .join(QLatin1Char('|'));
    }
};

const QStringList kColumnasIdaYVuelta = {"Estacion", "MyCall", "Modo", "Banda", "Frecuencia", "Fecha",
                                         "Hora",     "RSE",    "RSR",  "Obs",   "Operador",   "MiGrid",
                                         "SuGrid",   "Nombre_Sat", "SOTA", "IOTA", "POTA",       "MYSOTA"};

// The log's QSOs as kColumnasIdaYVuelta, in the order they were stored; the
// time to the minute, as a file carries it. Without a name, every log's.
QStringList qsosDelLog(const QString &nombre = QString())
{
    QStringList r;
    const QString sql = QStringLiteral("SELECT * FROM Tabla1 WHERE [Modo]<>''")
                        + (nombre.isEmpty() ? QString() : QStringLiteral(" AND [Nombre Log]=?"))
                        + QStringLiteral(" ORDER BY [id]");
    for (const QString &f : filas(sql, kColumnasIdaYVuelta, nombre.isEmpty() ? QVariantList() : QVariantList{nombre})) {
        QStringList v = f.split(QLatin1Char('|'));
        v[6] = v[6].left(5);
        r << v.join(QLatin1Char('|'));
    }
    return r;
}

// One QSO of the general log with the usual fields, its remark and operator.
void agregaQSOConTexto(int k, const QString &obs, const QString &operador, const QString &log = QStringLiteral("General"))
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.agregaFila(QStringLiteral("Tabla1"),
                         {{1, QStringLiteral("FT8")}, {2, QStringLiteral("20m")}, {3, QStringLiteral("LU1ABC")},
                          {4, QStringLiteral("K%1ABC").arg(k)}, {5, QStringLiteral("15/03/2024")},
                          {6, QStringLiteral("12:%1:00").arg(k * 6 % 60, 2, 10, QLatin1Char('0'))},
                          {7, QStringLiteral("-17")}, {8, QStringLiteral("-03")}, {9, obs}, {10, operador}, {11, log},
                          {12, QStringLiteral("14.075199")}, {13, QStringLiteral("GF05RK")}, {14, QStringLiteral("FN42")},
                          {15, QStringLiteral("2")}, {19, QStringLiteral("LU/BA-001")}})
            > 0);
}

// The writing end of a named pipe, once a reader has opened it (writes then
// wait for the reader); -1 when none comes within 20 s.
int abreTuberiaParaEscribir(const QByteArray &ruta)
{
    QElapsedTimer apertura;
    apertura.start();
    int fd = -1;
    while ((fd = ::open(ruta.constData(), O_WRONLY | O_NONBLOCK)) < 0 && apertura.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, 0);
    return fd;
}

// A named pipe whose writer stalls: `parte` is written once the reading opens
// the pipe, then nothing comes until the test lets go (or 10 s); from then on
// whatever still reads the pipe finds its end, so that a reading the window
// failed to stop ends too, late. SIGPIPE is ignored meanwhile.
class TuberiaDetenida {
public:
    TuberiaDetenida(const QString &archivo, const QByteArray &parte) : ruta_(QFile::encodeName(archivo))
    {
        creada_ = ::mkfifo(ruta_.constData(), 0600) == 0;
        sigpipe_ = ::signal(SIGPIPE, SIG_IGN);
        escritor_ = std::thread([this, parte] {
            QElapsedTimer reloj;
            reloj.start();
            const int fd = abreTuberiaParaEscribir(ruta_);
            if (fd < 0)
                return;
            [[maybe_unused]] const ssize_t n = ::write(fd, parte.constData(), size_t(parte.size()));
            escrito_ = true;
            while (!suelta_ && reloj.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::close(fd);
            while (!suelta_ && reloj.elapsed() < 60000) {
                const int otro = ::open(ruta_.constData(), O_WRONLY | O_NONBLOCK);
                if (otro >= 0)
                    ::close(otro);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~TuberiaDetenida() { suelta(); }
    TuberiaDetenida(const TuberiaDetenida &) = delete;
    TuberiaDetenida &operator=(const TuberiaDetenida &) = delete;
    bool creada() const { return creada_; }
    // The part has gone into the pipe.
    bool escrito() const { return escrito_; }
    // The writer ends; the pipe is closed.
    void suelta()
    {
        suelta_ = true;
        if (escritor_.joinable())
            escritor_.join();
        ::signal(SIGPIPE, sigpipe_);
    }

private:
    QByteArray ruta_;
    bool creada_ = false;
    void (*sigpipe_)(int) = SIG_DFL;
    std::atomic<bool> escrito_{false}, suelta_{false};
    std::thread escritor_;
};

// The program's backup of every log and its export of every QSO, as the operator makes them.
void escribeRespaldoYExportacion(const QString &respaldo, const QString &exportado)
{
    QString error;
    QVERIFY2(EscribeRespaldoADIF(respaldo, {}, &error), qPrintable(error));
    QVERIFY2(EscribeExportacionADIF(
                 exportado,
                 [](const CadaQSOADIF &cada) {
                     Base b;
                     b.abre();
                     Consulta c(b, QStringLiteral("SELECT ") + QLatin1String(kColumnasRespaldo)
                                       + QStringLiteral(" FROM Tabla1 WHERE [Modo]<>'' ORDER BY [id]"));
                     while (c.siguiente()) {
                         QSOADIF q;
                         QSODeFila(c, &q);
                         if (!cada(q))
                             return false;
                     }
                     return c.ok();
                 },
                 false, &error),
             qPrintable(error));
}

// Every log emptied, its header too, so that a backup restores its QSOs into
// logs that do not exist yet, as into a fresh folder.
void vaciaLogs()
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.ejecuta(QStringLiteral("DELETE FROM Tabla1")));
}

// Every row of Tabla1, header rows too, with every column but the id (and
// the keys the database derives), sorted: what a restore must give back.
QStringList filasDeTodosLosLogs()
{
    QStringList columnas;
    {
        Base b;
        b.abre();
        for (const QString &c : b.columnas(QStringLiteral("Tabla1")))
            if (c != QLatin1String("id") && !c.startsWith(QLatin1String("QVLog")))
                columnas << c;
    }
    QStringList r = filas(QStringLiteral("SELECT * FROM Tabla1"), columnas);
    r.sort();
    return r;
}

// The program's backup of every log, written as the operator makes it, and
// its bytes; empty when it could not be written.
QByteArray bytesDelRespaldo(const QString &ruta)
{
    QString error;
    if (!EscribeRespaldoADIF(ruta, {}, &error)) {
        qWarning("%s", qPrintable(error));
        return QByteArray();
    }
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class PruebaVentanaImportacion : public QObject {
    Q_OBJECT
private slots:
    // Files as loggers and services write them: every QSO reaches the staging
    // table with the sender's text, whatever the line ends, case or encoding.
    void archivosReales_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("etiquetas");  // Label2|Label4|Label5|Label6|Label7|Label9|Label10
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QStringList>("errores");
        QTest::newRow("WSJT-X: minúsculas, todo en una línea por QSO")
            << QByteArray("WSJT-X ADIF Export<eoh>\n"
                          "<call:5>K1ABC <gridsquare:4>FN42 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-12 "
                          "<qso_date:8>20240315 <time_on:6>120015 <qso_date_off:8>20240315 <time_off:6>120115 "
                          "<band:3>20m <freq:9>14.075123 <station_callsign:6>LU1ABC <my_gridsquare:6>GF05TJ <eor>\n"
                          "<call:6>LU5FXX <mode:4>MFSK <submode:3>FT4 <rst_sent:3>+02 <rst_rcvd:3>-05 "
                          "<qso_date:8>20240315 <time_on:6>121500 <band:3>20m <freq:9>14.080000 "
                          "<station_callsign:6>LU1ABC <eor>\n")
            << "log.adi||3|2|LU1ABC |2|0"
            << QStringList{"K1ABC|LU1ABC|FT8|20m|14.075123|15/03/2024|12:00:00|-10|-12||||VA",
                           "LU5FXX|LU1ABC|MFSK|20m|14.080000|15/03/2024|12:15:00|+02|-05||Santa Fe||VA"}
            << QStringList{};
        QTest::newRow("LoTW: encabezado largo, un campo por línea, APP_")
            << QByteArray("ARRL Logbook of the World Status Report\r\nGenerated at 2024-03-20 10:11:12\r\n"
                          "for lu1abc\r\nQuery:\r\n    QSL ONLY: YES\r\n\r\n<PROGRAMID:4>LoTW\r\n"
                          "<APP_LoTW_LASTQSL:19>2024-03-20 10:11:12\r\n\r\n<APP_LoTW_NUMREC:1>2\r\n\r\n<eoh>\r\n\r\n"
                          "<APP_LoTW_OWNCALL:6>LU1ABC\r\n<STATION_CALLSIGN:6>LU1ABC\r\n<CALL:5>K1ABC\r\n<BAND:3>20M\r\n"
                          "<FREQ:8>14.07400\r\n<MODE:3>FT8\r\n<APP_LoTW_MODEGROUP:4>DATA\r\n<QSO_DATE:8>20240315\r\n"
                          "<TIME_ON:6>120000\r\n<QSL_RCVD:1>Y\r\n<QSLRDATE:8>20240320\r\n<eor>\r\n\r\n"
                          "<APP_LoTW_OWNCALL:6>LU1ABC\r\n<STATION_CALLSIGN:6>LU1ABC\r\n<CALL:4>W1AW\r\n<BAND:3>40M\r\n"
                          "<MODE:2>CW\r\n<QSO_DATE:8>20240316\r\n<TIME_ON:4>0130\r\n<QSL_RCVD:1>Y\r\n<eor>\r\n")
            << "log.adi|LoTW|3|2|LU1ABC |2|0"
            << QStringList{"K1ABC|LU1ABC|FT8|20m|14.07400|15/03/2024|12:00:00|599|599||||VA",
                           "W1AW|LU1ABC|CW|40m|7.100|16/03/2024|01:30:00|599|599||||VA"}
            << QStringList{};
        QTest::newRow("N1MM+: varios registros por línea, tipo, operador")
            << QByteArray("N1MM+ ADIF Export\r\n<ADIF_VER:5>3.1.0 <PROGRAMID:5>N1MM+ <EOH>\r\n"
                          "<CALL:4:S>W1AW <QSO_DATE:8:D>20240316 <TIME_ON:6>140302 <BAND:3>40M <FREQ:6>7.0255 "
                          "<CONTEST_ID:10>ARRL-DX-CW <MODE:2>CW <RST_SENT:3>599 <RST_RCVD:3>599 <OPERATOR:6>LU1ABC "
                          "<STATION_CALLSIGN:6>LU1ABC <APP_N1MM_EXCHANGE1:3>100 <EOR> "
                          "<CALL:5>VE3XX <QSO_DATE:8>20240316 <TIME_ON:6>140410 <BAND:3>40M <FREQ:6>7.0261 <MODE:2>CW "
                          "<STATION_CALLSIGN:6>LU1ABC <EOR>\r\n")
            << "log.adi|N1MM+|3|2|LU1ABC |2|0"
            << QStringList{"W1AW|LU1ABC|CW|40m|7.0255|16/03/2024|14:03:00|599|599||||VA",
                           "VE3XX|LU1ABC|CW|40m|7.0261|16/03/2024|14:04:00|599|599||||VA"}
            << QStringList{};
        QTest::newRow("UTF-8 con BOM, largos en bytes, sólo CR")
            << QByteArray("\xEF\xBB\xBF" "Log4OM export\r<PROGRAMID:6>Log4OM\r<EOH>\r"
                          "<CALL:6>LU2DKN\r<QSO_DATE:8>20240401\r<TIME_ON:4>2210\r<FREQ:5>7.150\r<MODE:3>SSB\r"
                          "<STATION_CALLSIGN:6>LU1ABC\r<COMMENT:23>Señal fuerte, 73 José\r<EOR>\r")
            << "log.adi|Log4OM|2|1|LU1ABC |1|0"
            << QStringList{"LU2DKN|LU1ABC|SSB|40m|7.150|01/04/2024|22:10:00|59|59|Señal fuerte, 73 José|Buenos Aires||VA"}
            << QStringList{};
        QTest::newRow("Windows-1252, sin encabezado, errores contados")
            << QByteArray("<CALL:6>LU3HZZ<QSO_DATE:8>20240401<TIME_ON:4>2210<BAND:3>80m<MODE:3>SSB"
                          "<STATION_CALLSIGN:6>LU1ABC<COMMENT:11>Se\xF1" "al d\xE9" "bil<EOR>\r\n"
                          "<CALL:5>K2XYZ<QSO_DATE:10>2024-04-01<TIME_ON:4>2210<BAND:3>80m<MODE:2>CW<EOR>\r\n"
                          "<CALL:5>K3XYZ<QSO_DATE:8>20240401<TIME_ON:4>2560<BAND:3>80m<MODE:2>CW<EOR>\r\n"
                          "<CALL:5>K4XYZ<QSO_DATE:8>20240401<TIME_ON:4>2215<MODE:2>CW<EOR>\r\n"
                          "<CALL:5>K5XYZ<TIME_ON:4>2215<MODE:2>CW<BAND:3>80m<EOR>\r\n"
                          "<CALL:5>K6XYZ<QSO_DATE:8>20240401<TIME_ON:4>2216<MODE:2>CW<BAND:3>80m<NAME:-4>Juan<EOR>\r\n"
                          "<CALL:5>K7XYZ<QSO_DATE:8>20240401<TIME_ON:4>2217<MODE:2>CW<BAND:3>80m<COMMENT:90>corto<EOR>\r\n"
                          "<CALL:5>K8XYZ<QSO_DATE:8>20240401<TIME_ON:4>2218<MODE:2>CW<BAND:3>80m<EOR>\r\n"
                          "<QSO_DATE:8>20240401<TIME_ON:4>2219<MODE:2>CW<BAND:3>80m<EOR>\r\n")
            << "log.adi||10|8|LU1ABC |4|0"
            << QStringList{"LU3HZZ|LU1ABC|SSB|80m|3.600|01/04/2024|22:10:00|59|59|Señal débil|Córdoba||VA",
                           "K4XYZ||CW|||01/04/2024|22:15:00|599|599||||VA",
                           "K7XYZ||CW|80m|3.600|01/04/2024|22:17:00|599|599||||VA",
                           "K8XYZ||CW|80m|3.600|01/04/2024|22:18:00|599|599||||VA"}
            << QStringList{"> 1 error(es) Fecha", "> 1 error(es) QTR", "> 1 error(es) Banda/Frec.",
                           "> 2 error(es) ADIF.", "> El archivo se leyó como Windows-1252, juzgado por su contenido",
                           "> K2XYZ: QSO_DATE «2024-04-01» no es una fecha, no se importó",
                           "> K3XYZ: TIME_ON «2560» no es una hora, no se importó",
                           "> K5XYZ: falta QSO_DATE, no se importó", "> K6XYZ: largo ilegible en NAME, no se importó",
                           "> K7XYZ: se descartó COMMENT (largo erróneo)"};
        QTest::newRow("eQSL y un registro cortado al final")
            << QByteArray("ADIF 3 Export from eQSL.cc\r\n<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<EOH>\r\n"
                          "<CALL:5>DL1XX<QSO_DATE:8>20240301<TIME_ON:4>1015<BAND:3>20M<MODE:3>SSB<RST_SENT:2>59"
                          "<STATION_CALLSIGN:6>LU1ABC<EOR>\r\n<CALL:5>DL2XX<QSO_DATE:8>20240301")
            << "log.adi|Export from eQSL.cc|2|1|LU1ABC |1|0"
            << QStringList{"DL1XX|LU1ABC|SSB|20m|14.100|01/03/2024|10:15:00|59|59||||VA"}
            << QStringList{"> 1 error(es) ADIF.", "> DL2XX: el archivo termina antes de su <EOR>, no se importó"};
        // A record without a mode would be stored as a log's header, invisible
        // to every list; a length that runs into the next field loses its own
        // value only (not "M0NOM <", and the grid stays); a Windows-1252 byte
        // in a UTF-8 file must garble nothing but its own value.
        QTest::newRow("sin MODE, largo que invade, un byte Windows-1252 en UTF-8")
            << QByteArray(kEncabezado) + "<CALL:6>EA1ABC<QSO_DATE:8>20240401<TIME_ON:4>1000<BAND:3>20m<MODE:3>SSB"
                   "<STATION_CALLSIGN:6>LU1ABC<COMMENT:12>" + QStringLiteral("Señor José").toUtf8() + "<EOR>\r\n"
                   "<CALL:6>EA1ABD<QSO_DATE:8>20240401<TIME_ON:4>1001<BAND:3>20m<MODE:3>SSB"
                   "<STATION_CALLSIGN:6>LU1ABC<COMMENT:8>A Coru\xF1" "a<EOR>\r\n"
                   "<CALL:6>EA1ABE<QSO_DATE:8>20240401<TIME_ON:4>1002<BAND:3>20m"
                   "<STATION_CALLSIGN:6>LU1ABC<EOR>\r\n"
                   "<CALL:6>EA1ABF<QSO_DATE:8>20240401<TIME_ON:4>1003<BAND:3>20m<MODE:2>CW"
                   "<STATION_CALLSIGN:6>LU1ABC<OPERATOR:7>M0NOM <MY_GRIDSQUARE:6>IO64NI<EOR>\r\n"
            << "log.adi|OtroLog|5|4|LU1ABC |3|0"
            << QStringList{"EA1ABC|LU1ABC|SSB|20m|14.100|01/04/2024|10:00:00|59|59|Señor José|||VA",
                           "EA1ABD|LU1ABC|SSB|20m|14.100|01/04/2024|10:01:00|59|59|A Coruña|||VA",
                           "EA1ABF|LU1ABC|CW|20m|14.100|01/04/2024|10:03:00|599|599||||VA"}
            // One value each way: the file, no UTF-8, is Windows-1252, and the
            // value read otherwise is named.
            << QStringList{"> 1 error(es) ADIF.", "> El archivo se leyó como Windows-1252, juzgado por su contenido",
                           "> EA1ABC: COMMENT se leyó como UTF-8, el resto del archivo como Windows-1252",
                           "> EA1ABE: falta MODE, no se importó", "> EA1ABF: se descartó OPERATOR (largo erróneo)"};
        QTest::newRow("copia antigua del programa, terminada en <EOF>")
            << QByteArray("ADIF de Quen Arix Vantelo\r\n<PROGRAMID:17>Quen Arix Vantelo\r\n<EOH>\r\n"
                          "<STATION_CALLSIGN:6>LU1ABC<CALL:6>LU2ABC<MODE:2>CW<BAND:3>40m<FREQ:5>7.020"
                          "<QSO_DATE:8>20240101<TIME_ON:4>1200<RST_SENT:3>599<RST_RCVD:3>579<EOR>\r\n<EOF>\r\n")
            << "log.adi|Quen Arix Vantelo|2|1|LU1ABC |1|0"
            << QStringList{"LU2ABC|LU1ABC|CW|40m|7.020|01/01/2024|12:00:00|599|579||Capital||VA"}
            << QStringList{};
        // A NUL is no character of a call; in a remark it becomes a blank, as
        // the writer makes every control character, and is listed.
        QTest::newRow("NUL en CALL y en la observación")
            << QByteArray(kEncabezado) + qso(QByteArray("LU3N\0L", 6), "20240501", "1000")
                   + qso("LU4AAA", "20240501", "1010", QByteArray("<COMMENT:8>a\0b\tc 73 ", 20))
            << "log.adi|OtroLog|3|2|LU1ABC |1|0"
            << QStringList{"LU4AAA|LU1ABC|SSB|40m|7.100|01/05/2024|10:10:00|59|59|a b c 73|Capital||VA"}
            << QStringList{"> 1 error(es) ADIF.", "> LU3N L: CALL con caracteres de control, no se importó",
                           "> LU4AAA: caracteres de control cambiados por blancos en COMMENT"};
        // In a frequency or a band a control character makes no value: it is
        // dropped and named, and the QSO stored as if the file lacked it.
        QTest::newRow("tab en FREQ, salto en un reporte")
            << QByteArray(kEncabezado) + qso("LU5AAA", "20240501", "1000", "<FREQ:6>7.0\t74")
                   + qso("LU6AAA", "20240501", "1010", "<FREQ:5>7.074<RST_SENT:3>5\r9")
            << "log.adi|OtroLog|3|2|LU1ABC |2|0"
            << QStringList{"LU5AAA|LU1ABC|SSB|40m|7.100|01/05/2024|10:00:00|59|59||Capital||VA",
                           "LU6AAA|LU1ABC|SSB|40m|7.074|01/05/2024|10:10:00|59|59||Capital||VA"}
            << QStringList{"> LU5AAA: se descartó FREQ (caracteres de control)",
                           "> LU6AAA: se descartó RST_SENT (caracteres de control)"};
        // Without its mode the QSO is refused: it is listed as refused, with
        // its call and the cause, not as a value dropped from a stored QSO.
        QTest::newRow("tab en MODE: no se importó")
            << QByteArray(kEncabezado)
                   + "<CALL:6>LU9CTL<QSO_DATE:8>20240501<TIME_ON:4>1020<BAND:3>40m<FREQ:6>7.0\t74<MODE:3>S\tB"
                     "<STATION_CALLSIGN:6>LU1ABC<EOR>\r\n"
                   + qso("LU7AAA", "20240501", "1030")
            << "log.adi|OtroLog|3|2|LU1ABC |1|0"
            << QStringList{"LU7AAA|LU1ABC|SSB|40m|7.100|01/05/2024|10:30:00|59|59||Capital||VA"}
            << QStringList{"> 1 error(es) ADIF.", "> LU9CTL: MODE con caracteres de control, no se importó"};
        QTest::newRow("NUL en MODE de un QSO por satélite: no se importó")
            << QByteArray(kEncabezado)
                   + QByteArray("<CALL:6>LU9SAT<QSO_DATE:8>20240501<TIME_ON:4>1020<FREQ:7>145.900<PROP_MODE:3>SAT"
                                "<SAT_NAME:4>AO-7<MODE:2>F\0M<STATION_CALLSIGN:6>LU1ABC<EOR>\r\n", 140)
                   + qso("LU7AAA", "20240501", "1030")
            << "log.adi|OtroLog|3|2|LU1ABC |1|0"
            << QStringList{"LU7AAA|LU1ABC|SSB|40m|7.100|01/05/2024|10:30:00|59|59||Capital||VA"}
            << QStringList{"> 1 error(es) ADIF.", "> LU9SAT: MODE con caracteres de control, no se importó"};
        QTest::newRow("apóstrofo en el comentario")
            << QByteArray(kEncabezado) + qso("LU4AAA", "20240501", "1010", "<COMMENT:16>O'Brien's rig 73 ")
            << "log.adi|OtroLog|2|1|LU1ABC |1|0"
            << QStringList{"LU4AAA|LU1ABC|SSB|40m|7.100|01/05/2024|10:10:00|59|59|O'Brien's rig 73|Capital||VA"}
            << QStringList{};
    }
    void archivosReales()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, etiquetas);
        QFETCH(QStringList, filas);
        QFETCH(QStringList, errores);
        Importacion i;
        i.abre(archivo);
        QCOMPARE(i.etiquetas(), etiquetas);
        QCOMPARE(espera(), filas);
        QCOMPARE(i.lista2(), errores);
        QVERIFY(i.f->Command3->isEnabled());
        QVERIFY(i.f->Command1->isEnabled());
        QVERIFY(!ImportandoADIF);
        QVERIFY(i.e.guion.mostrados.isEmpty());
        // The chosen file is only read, and no working copy is left behind.
        QCOMPARE(QDir(i.archivos.path()).entryList(QDir::Files), QStringList{"log.adi"});
        QVERIFY(QDir(i.e.carpeta()).entryList({"modificado_*"}, QDir::Files).isEmpty());

        i.f->Command3_Click();
        QStringList esperado;
        for (const QString &fila : filas) {
            QStringList v = fila.split(QLatin1Char('|'));
            v[11] = QString::number(int(Val(v[11])));  // the upload state becomes a number
            v[12] = QStringLiteral("General");
            esperado << v.join(QLatin1Char('|'));
        }
        QCOMPARE(log(), esperado);
        QVERIFY(i.f1->Label6->text().contains(QStringLiteral(", con %1 QSOs").arg(filas.size())));
        QVERIFY(!i.f->isVisible());
        QVERIFY(!i.f->Command3->isEnabled());
    }

    void archivoDeRnT()
    {
        Importacion i;
        i.abre("<PROGRAMID:10>RnT Export<EOH>" + qso("LU1AAA", "20240101", "1000", "<QSL_RCVD:1>Y ") +
               qso("LU2AAA", "20240101", "1001", "<QSL_RCVD:1>N ") + qso("LU3AAA", "20240101", "1002"));
        QCOMPARE(filas("SELECT [RnT] FROM Tabla3 ORDER BY [id]", {"RnT"}), QStringList({"2", "1", ""}));
        i.f->Command3_Click();
        QCOMPARE(filas("SELECT [RnT] FROM Tabla1 WHERE [Modo]<>'' ORDER BY [id]", {"RnT"}), QStringList({"2", "1", "0"}));
    }

    void sinArchivoOVacio()
    {
        Importacion i;
        agregaAlLog("LU9ZZZ", "01/01/2024", "10:00");
        i.elegido.clear();
        i.f->Command1_Click();  // the dialog cancelled
        QVERIFY(i.e.guion.mostrados.isEmpty());
        QVERIFY(i.f->Command1->isEnabled());
        QVERIFY(!i.f->Command3->isEnabled());
        QVERIFY(!ImportandoADIF);  // nothing runs: closing asks nothing

        i.abre(QByteArray(kEncabezado) + "<QSO_DATE:8>20240101<EOR>");
        QCOMPARE(i.e.guion.ultimo(), QStringLiteral("El Archivo log.adi no tiene QSOss!"));
        QCOMPARE(i.e.guion.mostrados.last().icono, Icono::Exclamacion);
        QVERIFY(!ImportandoADIF);
        QVERIFY(!i.f->Command3->isEnabled());
        QVERIFY(i.f->Label8->isHidden());
    }

    // The dialog cancelled: no import runs, so the close box closes the
    // window without asking to cancel one.
    void cierreTrasCancelarElDialogoNoPregunta()
    {
        Importacion i;
        i.f->show();
        i.elegido.clear();
        i.f->Command1_Click();
        i.f->close();
        QVERIFY2(i.e.guion.textos().isEmpty(), qPrintable(i.e.guion.textos().join(QLatin1Char('|'))));
        QVERIFY(!i.f->isVisible());
    }

    // Above 10,000 lines (the program line and one per record) the file is refused whole.
    void limiteDeLineas_data()
    {
        QTest::addColumn<int>("registros");
        QTest::addColumn<bool>("aceptado");
        QTest::newRow("9999 registros: 10000 líneas") << 9999 << true;
        QTest::newRow("10000 registros: 10001 líneas") << 10000 << false;
    }
    void limiteDeLineas()
    {
        QFETCH(int, registros);
        QFETCH(bool, aceptado);
        Importacion i;
        QByteArray a = kEncabezado;
        for (int k = 0; k < registros; ++k)
            a += "<CALL:3>K" + QByteArray::number(k % 10) + "A<STATION_CALLSIGN:6>LU1ABC<EOR>";  // no date: cheap to reject
        i.abre(a);
        if (aceptado) {
            QCOMPARE(i.f->Label5->text(), QStringLiteral("10000"));
            QCOMPARE(i.e.guion.textos(), QStringList());
            // Each refused QSO is named with its cause, after the counters.
            const QStringList lista = i.lista2();
            QCOMPARE(lista.size(), 2 + registros);
            QCOMPARE(lista.mid(0, 3), QStringList({QStringLiteral("> %1 error(es) Banda/Frec.").arg(registros),
                                                   QStringLiteral("> %1 error(es) ADIF.").arg(registros),
                                                   QStringLiteral("> K0A: faltan QSO_DATE, TIME_ON, no se importó")}));
            QCOMPARE(lista.last(), QStringLiteral("> K8A: faltan QSO_DATE, TIME_ON, no se importó"));
        } else {
            QCOMPARE(i.e.guion.ultimo(), QStringLiteral("El archivo:\n") + i.elegido + QStringLiteral("\ntiene mas de 10.000 QSOs!"));
            QCOMPARE(i.e.guion.mostrados.last().icono, Icono::Critico);
            QCOMPARE(i.f->Label5->text(), QString());
            QCOMPARE(i.f->Label6->text(), QString());
            QVERIFY(!i.f->Command3->isEnabled());
            QVERIFY(espera().isEmpty());
        }
    }

    void senalForzada_data()
    {
        QTest::addColumn<QList<int>>("respuestas");
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QString>("mycall");  // of every staged row; empty when nothing was staged
        QTest::newRow("No") << QList<int>{RespNo} << QStringList{} << "" << "";
        QTest::newRow("Sí y vacía") << QList<int>{RespSi} << QStringList{"   "}
                                    << "sin Señal Distintiva se anula la carga de log.adi !" << "";
        QTest::newRow("Sí y cancelada") << QList<int>{RespSi} << QStringList{}
                                        << "sin Señal Distintiva se anula la carga de log.adi !" << "";
        QTest::newRow("Sí y una señal") << QList<int>{RespSi} << QStringList{" lu1zz "} << "" << "LU1ZZ";
    }
    void senalForzada()
    {
        QFETCH(QList<int>, respuestas);
        QFETCH(QStringList, entradas);
        QFETCH(QString, ultimo);
        QFETCH(QString, mycall);
        Importacion i;
        for (int r : respuestas)
            i.e.guion.respuestas.push_back(r);
        for (const QString &s : entradas)
            i.e.guion.entradas.push_back(s);
        i.abre(QByteArray(kEncabezado) + qso("LU1AAA", "20240101", "1000", {}, {}) +
               qso("LU2AAA", "20240101", "1001", "<OPERATOR:4>LU1X ", {}));
        const QString pregunta = QStringLiteral("El Archivo log.adi no tiene el campo <STATION_CALLSIGN:\nContinua con la carga?");
        QCOMPARE(i.e.guion.mostrados.first().texto, pregunta);
        QCOMPARE(i.e.guion.mostrados.first().botones, Botones::SiNo);
        if (!ultimo.isEmpty())
            QCOMPARE(i.e.guion.ultimo(), ultimo);
        if (mycall.isEmpty()) {
            QVERIFY(espera().isEmpty());
            QVERIFY(!i.f->Command3->isEnabled());
            QVERIFY(!ImportandoADIF);
            return;
        }
        QCOMPARE(i.lista2(), QStringList{"<STATION_CALLSIGN:" + mycall});
        QCOMPARE(filas("SELECT [MyCall] FROM Tabla3 ORDER BY [id]", {"MyCall"}), QStringList({mycall, mycall}));
        i.f->Command3_Click();
        QCOMPARE(filas("SELECT [MyCall] FROM Tabla1 WHERE [Modo]<>'' ORDER BY [id]", {"MyCall"}),
                 QStringList({mycall, mycall}));
    }

    // A QSO of the same call (case ignored), mode, band and own call less than
    // 10 minutes from a logged one is a duplicate.
    void duplicados()
    {
        Importacion i;
        const qint64 id = agregaAlLog("LU5AAA", "10/02/2024", "12:00:00");
        agregaAlLog("LU6AAA", "10/02/2024", "12:00:00");
        i.abre(QByteArray(kEncabezado) + qso("lu5aaa", "20240210", "120900") + qso("LU6AAA", "20240210", "1210") +
               qso("LU6AAA", "20240210", "1150") + qso("LU7AAA", "20240210", "1200") + qso("LU7AAA", "20240210", "1200"));
        QCOMPARE(filas("SELECT [Estacion], [Dupe] FROM Tabla3 ORDER BY [id]", {"Estacion", "Dupe"}),
                 QStringList({"lu5aaa|" + QString::number(id), "LU6AAA|VA", "LU6AAA|VA", "LU7AAA|VA", "LU7AAA|VA"}));
        QCOMPARE(i.f->Label9->text(), QStringLiteral("4"));
        QCOMPARE(i.f->Label10->text(), QStringLiteral("1"));
    }

    void reemplazo_data()
    {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<QString>("estadoAntes");
        QTest::addColumn<QString>("primero");  // the logged QSO after the load
        QTest::newRow("No: queda como estaba") << int(RespNo) << "2" << "LU5AAA|SSB|original|2";
        QTest::newRow("Sí: reemplaza, la confirmación queda") << int(RespSi) << "2" << "lu5aaa|SSB|nuevo O'Neil|2";
        QTest::newRow("Sí: estado vacío pasa a 0") << int(RespSi) << "" << "lu5aaa|SSB|nuevo O'Neil|0";
    }
    void reemplazo()
    {
        QFETCH(int, respuesta);
        QFETCH(QString, estadoAntes);
        QFETCH(QString, primero);
        Importacion i;
        const qint64 id = agregaAlLog("LU5AAA", "10/02/2024", "12:00:00", estadoAntes);
        i.abre(QByteArray(kEncabezado) + qso("lu5aaa", "20240210", "1205", "<COMMENT:12>nuevo O'Neil ") +
               qso("LU8AAA", "20240210", "1300") + "<CALL:3>BAD<QSO_DATE:8>20241310<TIME_ON:4>1300<EOR>");
        i.e.guion.respuestas.push_back(respuesta);
        i.f->Command3_Click();
        QCOMPARE(i.e.guion.mostrados.size(), 1);
        QCOMPARE(i.e.guion.ultimo(),
                 QStringLiteral("de 3 QSOs hay 1 DUPlLICADOS\n\nLos desea Reemplazar?\n\nNota:\nSe consideran "
                                "DUPLICADOS los QSOs en un entorno de 10 minutos"));
        QCOMPARE(i.e.guion.mostrados.last().defecto, int(RespNo));
        QCOMPARE(filas("SELECT * FROM Tabla1 WHERE [id]=?", {"Estacion", "Modo", "Obs", "RnT"}, {id}), QStringList{primero});
        QCOMPARE(filas("SELECT [Estacion] FROM Tabla1 WHERE [Modo]<>'' ORDER BY [id]", {"Estacion"}).size(), 2);
        QCOMPARE(ReemplazarDuplicados, respuesta == RespSi);
    }

    // A record whose length is broken is counted and listed, never passed
    // over; a length that runs into the next field costs that value alone.
    void largosRotos_data()
    {
        QTest::addColumn<QByteArray>("registro");
        QTest::addColumn<QStringList>("errores");
        QTest::addColumn<QString>("espera");  // the broken record's staged row: Estacion|Operador|MiGrid|SuGrid
        const QByteArray resto = "<QSO_DATE:8>20240401<TIME_ON:4>1003<BAND:3>20m<MODE:2>CW<STATION_CALLSIGN:6>LU1ABC";
        // The call that stands in the file names the QSO, whatever its length says.
        const QStringList ilegible = {"> 1 error(es) ADIF.", "> M0ABCD: largo ilegible en CALL, no se importó"};
        QTest::newRow("CALL de largo negativo") << "<CALL:-6>M0ABCD" + resto + "<EOR>\r\n" << ilegible << "";
        QTest::newRow("CALL de largo ilegible") << "<CALL:xx>M0ABCD" + resto + "<EOR>\r\n" << ilegible << "";
        QTest::newRow("CALL de largo desmedido")
            << "<CALL:999999999>M0ABCD" + resto + "<EOR>\r\n"
            << QStringList{"> 1 error(es) ADIF.",
                           "> M0ABCD: largo excesivo en CALL (más de 65536 caracteres), no se importó"}
            << "";
        QTest::newRow("CALL de largo uno de más")
            << "<CALL:7>M0ABCD" + resto + "<EOR>\r\n"
            << QStringList{"> 1 error(es) ADIF.", "> M0ABCD: largo erróneo en CALL, no se importó"} << "";
        {
            // A remark pasted from a long text, its length right.
            QByteArray largo;
            while (largo.size() < 8 * 1024 * 1024)
                largo += "Antena dipolo a 12 m, 100 W, QSB profundo toda la tarde. ";
            QTest::newRow("COMMENT de 8 MB con su largo")
                << "<CALL:5>M0ABC" + resto + "<COMMENT:" + QByteArray::number(largo.size()) + ">" + largo + "<EOR>\r\n"
                << QStringList{"> 1 error(es) ADIF.",
                               "> M0ABC: largo excesivo en COMMENT (más de 65536 caracteres), no se importó"}
                << "";
        }
        // The limit of fields in a record: up to it the QSO is read, past it
        // it is refused and named with its cause.
        for (int campos : {kMaximoCamposRegistroADIF, kMaximoCamposRegistroADIF + 1}) {
            QByteArray registro = "<CALL:5>M0ABC" + resto;  // six fields
            for (int k = 6; k < campos; ++k)
                registro += "<APP_X_" + QByteArray::number(k) + ":1>x";
            QTest::addRow("%d campos", campos)
                << registro + "<EOR>\r\n"
                << (campos > kMaximoCamposRegistroADIF
                        ? QStringList{"> 1 error(es) ADIF.", "> M0ABC: más de 2048 campos, no se importó"}
                        : QStringList{})
                << (campos > kMaximoCamposRegistroADIF ? "" : "M0ABC|||");
        }
        QTest::newRow("QSO_DATE de largo ilegible, el resto leído")
            << QByteArray("<CALL:6>M0ABCD<QSO_DATE:8x>20240401<TIME_ON:4>1003<BAND:3>20m<MODE:2>CW<EOR>\r\n")
            << QStringList{"> 1 error(es) ADIF.", "> M0ABCD: largo ilegible en QSO_DATE, no se importó"} << "";
        QTest::newRow("CALL que pasa el fin del archivo")
            << resto + "<CALL:40>M0ABCD<EOR>\r\n"
            << QStringList{"> 1 error(es) ADIF.", "> M0ABCD: largo erróneo en CALL, no se importó"} << "";
        // As another logger wrote it: the operator's length counts a blank
        // that is not there.
        QTest::newRow("OPERATOR que invade MY_GRIDSQUARE")
            << "<CALL:5>M0ABC" + resto + "<OPERATOR:7>M0NOM <MY_GRIDSQUARE:6>IO64NI<GRIDSQUARE:4>GF05<EOR>\r\n"
            << QStringList{"> M0ABC: se descartó OPERATOR (largo erróneo)"} << "M0ABC||IO64NI|GF05";
        QTest::newRow("COMMENT que cruza el fin del registro")
            << "<CALL:5>M0ABC" + resto + "<MY_GRIDSQUARE:6>IO64NI<COMMENT:8>corto<EOR>\r\n"
            << QStringList{"> M0ABC: se descartó COMMENT (largo erróneo)"} << "M0ABC||IO64NI|";
    }
    void largosRotos()
    {
        QFETCH(QByteArray, registro);
        QFETCH(QStringList, errores);
        QFETCH(QString, espera);
        Importacion i;
        i.abre(QByteArray(kEncabezado) + qso("LU1AAA", "20240101", "1000") + registro);
        QCOMPARE(i.f->Label6->text(), QStringLiteral("2"));  // both records are QSOs of the file
        QCOMPARE(i.lista2(), errores);
        QStringList esperadas{"LU1AAA|||"};
        if (!espera.isEmpty())
            esperadas << espera;
        QCOMPARE(filas(QStringLiteral("SELECT * FROM Tabla3 ORDER BY [id]"), {"Estacion", "Operador", "MiGrid", "SuGrid"}),
                 esperadas);
        QCOMPARE(i.f->Label9->text(), QString::number(esperadas.size()));
    }

    // "Sí" to replacing duplicates adds to or corrects the logged QSO, and
    // never loses what the file does not carry.
    void reemplazoConservaLoRegistrado_data()
    {
        QTest::addColumn<QByteArray>("campos");  // what the file carries beyond call, date, time, band, mode, own call
        QTest::addColumn<QString>("despues");    // Hora|RSE|RSR|Obs|Operador|MiGrid|SuGrid|Frecuencia|SOTA|RnT
        const QString registrado = "12:00:35|-17|-03|Gracias José, 73 de Córdoba|LU1ABC|GF05RK|FN42|14.075199|LU/BA-001|";
        // A QSL service's confirmation: no report, no remark, a 4-character
        // own grid, the frequency to five decimals, the confirmation.
        QTest::newRow("confirmación de un servicio de QSL")
            << QByteArray("<FREQ:8>14.07520<MY_GRIDSQUARE:4>GF05<QSL_RCVD:1>Y")
            << "12:00:35|-17|-03|Gracias José, 73 de Córdoba|LU1ABC|GF05RK|FN42|14.075199|LU/BA-001|2";
        QTest::newRow("campos vacíos") << QByteArray("<RST_SENT:0><RST_RCVD:0><COMMENT:0><OPERATOR:0><MY_GRIDSQUARE:0>"
                                                     "<GRIDSQUARE:0><FREQ:0><SOTA_REF:0>")
                                       << registrado + "0";
        QTest::newRow("el archivo corrige") << QByteArray("<RST_SENT:3>-10<RST_RCVD:3>-12<COMMENT:9>Hola Ana!"
                                                          "<MY_GRIDSQUARE:6>GF05RL<FREQ:6>14.076<SOTA_REF:9>LU/BA-002")
                                            << "12:00:35|-10|-12|Hola Ana!|LU1ABC|GF05RL|FN42|14.076|LU/BA-002|0";
        QTest::newRow("el archivo agrega precisión") << QByteArray("<GRIDSQUARE:6>FN42ab<FREQ:10>14.0751994")
                                                      << "12:00:35|-17|-03|Gracias José, 73 de Córdoba|LU1ABC|GF05RK|"
                                                         "FN42ab|14.0751994|LU/BA-001|0";
        QTest::newRow("la misma frecuencia con más ceros") << QByteArray("<FREQ:10>14.0751990") << registrado + "0";
        QTest::newRow("comentario cortado del registrado, minutos iguales")
            << QByteArray("<COMMENT:13>Gracias José,<TIME_ON:4>1200") << registrado + "0";
        QTest::newRow("otro minuto") << QByteArray("<TIME_ON:4>1203<RST_SENT:3>599")
                                     << "12:03:00|599|-03|Gracias José, 73 de Córdoba|LU1ABC|GF05RK|FN42|14.075199|"
                                        "LU/BA-001|0";
    }
    void reemplazoConservaLoRegistrado()
    {
        QFETCH(QByteArray, campos);
        QFETCH(QString, despues);
        Importacion i;
        Base b;
        QVERIFY(b.abre());
        const qint64 id = b.agregaFila(
            QStringLiteral("Tabla1"),
            {{1, QStringLiteral("FT8")}, {2, QStringLiteral("20m")}, {3, QStringLiteral("LU1ABC")},
             {4, QStringLiteral("K1ABC")}, {5, QStringLiteral("15/03/2024")}, {6, QStringLiteral("12:00:35")},
             {7, QStringLiteral("-17")}, {8, QStringLiteral("-03")}, {9, QStringLiteral("Gracias José, 73 de Córdoba")},
             {10, QStringLiteral("LU1ABC")}, {11, QStringLiteral("General")}, {12, QStringLiteral("14.075199")},
             {13, QStringLiteral("GF05RK")}, {14, QStringLiteral("FN42")}, {15, QString()},
             {19, QStringLiteral("LU/BA-001")}});
        b.cierra();
        QByteArray registro = "<CALL:5>K1ABC<QSO_DATE:8>20240315<BAND:3>20M<MODE:3>FT8<STATION_CALLSIGN:6>LU1ABC" + campos;
        if (!campos.contains("TIME_ON"))
            registro += "<TIME_ON:6>120000";
        i.abre("<PROGRAMID:10>RnT Export<EOH>\r\n" + registro + "<EOR>\r\n");
        QCOMPARE(i.f->Label10->text(), QStringLiteral("1"));
        i.e.guion.respuestas.push_back(RespSi);
        i.f->Command3_Click();
        QCOMPARE(filas(QStringLiteral("SELECT * FROM Tabla1 WHERE [id]=?"),
                       {"Hora", "RSE", "RSR", "Obs", "Operador", "MiGrid", "SuGrid", "Frecuencia", "SOTA", "RnT"}, {id}),
                 QStringList{despues});
        QCOMPARE(log().size(), 1);
    }

    // A logged frequency or grid that the file only says with less keeps its
    // own digits and letters on "Sí": compared as written, not as binary
    // numbers nor by case.
    void reemplazoGuardaLoMasPreciso_data()
    {
        QTest::addColumn<QString>("frecuencia");  // logged
        QTest::addColumn<QString>("grid");        // logged
        QTest::addColumn<QByteArray>("campos");   // the file's FREQ and GRIDSQUARE
        QTest::addColumn<QString>("despues");     // Frecuencia|SuGrid after the load
        // Logged values halfway at the file's precision: a double holds them
        // just below or above their half.
        for (const auto &[r, a] : {std::pair{"18.100585", "18.10059"}, {"18.101345", "18.10135"},
                                   {"7.074745", "7.07475"}, {"14.076085", "14.07609"}, {"18.100585", "18.10058"},
                                   {"7.074745", "7.07474"}, {"14.076085", "14.0761"}, {"14.0750", "14.075"}})
            QTest::addRow("%s registrado, %s en el archivo", r, a)
                << QString::fromLatin1(r) << "FN42AB" << "<FREQ:" + QByteArray::number(qstrlen(a)) + ">" + a
                << QString::fromLatin1(r) + "|FN42AB";
        QTest::newRow("otra frecuencia reemplaza") << "18.100585" << "FN42AB" << QByteArray("<FREQ:8>18.10060")
                                                   << "18.10060|FN42AB";
        QTest::newRow("una frecuencia más precisa reemplaza")
            << "18.1006" << "FN42AB" << QByteArray("<FREQ:9>18.100585") << "18.100585|FN42AB";
        QTest::newRow("grid del archivo en minúsculas") << "14.074" << "FN42AB" << QByteArray("<GRIDSQUARE:4>fn42")
                                                        << "14.074|FN42AB";
        QTest::newRow("grid registrado en minúsculas") << "14.074" << "fn42ab" << QByteArray("<GRIDSQUARE:4>FN42")
                                                       << "14.074|fn42ab";
        QTest::newRow("otro grid reemplaza") << "14.074" << "FN42AB" << QByteArray("<GRIDSQUARE:4>fn43")
                                             << "14.074|fn43";
    }
    void reemplazoGuardaLoMasPreciso()
    {
        QFETCH(QString, frecuencia);
        QFETCH(QString, grid);
        QFETCH(QByteArray, campos);
        QFETCH(QString, despues);
        Importacion i;
        Base b;
        QVERIFY(b.abre());
        const QString banda = BandaDeMHzADIF(frecuencia);
        const qint64 id = b.agregaFila(
            QStringLiteral("Tabla1"),
            {{1, QStringLiteral("FT8")}, {2, banda}, {3, QStringLiteral("LU1ABC")}, {4, QStringLiteral("K1ABC")},
             {5, QStringLiteral("15/03/2024")}, {6, QStringLiteral("12:00:35")}, {7, QStringLiteral("-17")},
             {8, QStringLiteral("-03")}, {9, QString()}, {10, QStringLiteral("LU1ABC")}, {11, QStringLiteral("General")},
             {12, frecuencia}, {13, QStringLiteral("GF05RK")}, {14, grid}, {15, QString()}});
        b.cierra();
        i.abre("<PROGRAMID:6>WSJT-X<EOH>\r\n<CALL:5>K1ABC<QSO_DATE:8>20240315<TIME_ON:6>120015<BAND:"
               + QByteArray::number(banda.size()) + ">" + banda.toLatin1() + "<MODE:3>FT8<STATION_CALLSIGN:6>LU1ABC"
               + campos + "<EOR>\r\n");
        QCOMPARE(i.f->Label10->text(), QStringLiteral("1"));
        i.e.guion.respuestas.push_back(RespSi);
        i.f->Command3_Click();
        QCOMPARE(filas(QStringLiteral("SELECT * FROM Tabla1 WHERE [id]=?"), {"Frecuencia", "SuGrid"}, {id}),
                 QStringList{despues});
        QCOMPARE(log().size(), 1);
    }

    // Several records of the file near one logged QSO: with "Sí" the nearest
    // replaces it and the others are QSOs of their own; with "No" none is written.
    void variosCercaDeUnQSO_data()
    {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<QString>("registrado");     // the logged QSO after the load: time|remark
        QTest::addColumn<QStringList>("agregados");  // the rows added, in order: call|time|remark
        QTest::newRow("Sí: el más cercano reemplaza, los demás se agregan")
            << int(RespSi) << "12:02:00|dos" << QStringList{"LU5AAA|11:55:00|uno", "LU5AAA|12:07:00|tres", "LU8AAA|13:00:00|"};
        QTest::newRow("No: nada reemplaza") << int(RespNo) << "12:00:00|original" << QStringList{"LU8AAA|13:00:00|"};
    }
    void variosCercaDeUnQSO()
    {
        QFETCH(int, respuesta);
        QFETCH(QString, registrado);
        QFETCH(QStringList, agregados);
        Importacion i;
        const qint64 id = agregaAlLog("LU5AAA", "10/02/2024", "12:00:00");
        i.abre(QByteArray(kEncabezado) + qso("LU5AAA", "20240210", "1155", "<COMMENT:3>uno ")
               + qso("LU5AAA", "20240210", "1202", "<COMMENT:3>dos ") + qso("LU5AAA", "20240210", "1207", "<COMMENT:4>tres ")
               + qso("LU8AAA", "20240210", "1300"));
        QCOMPARE(i.f->Label10->text(), QStringLiteral("3"));
        i.e.guion.respuestas.push_back(respuesta);
        i.f->Command3_Click();
        QCOMPARE(filas("SELECT * FROM Tabla1 WHERE [id]=?", {"Hora", "Obs"}, {id}), QStringList{registrado});
        QCOMPARE(filas("SELECT * FROM Tabla1 WHERE [Modo]<>'' AND [id]<>? ORDER BY [Hora]", {"Estacion", "Hora", "Obs"}, {id}),
                 agregados);
    }

    // A file over the limit is refused while it is read, never held whole.
    void archivoDeMasDeDiezMilSinRetenerlo()
    {
        Importacion i;
        qint64 tamano = 0;
        {
            // Records with a long remark, as a contest log with notes: about 12 MB.
            const QByteArray nota = "<COMMENT:1000>" + QByteArray(1000, 'x');
            QByteArray a = kEncabezado;
            for (int k = 0; k < 10001; ++k)
                a += qso("K" + QByteArray::number(k) + "X", "20240101", "1200", nota);
            tamano = a.size();
            i.elegido = i.escribe(a);
        }
        auto kB = [](const char *campo) {
            QFile f(QStringLiteral("/proc/self/status"));
            f.open(QIODevice::ReadOnly);
            for (const QByteArray &l : f.readAll().split('\n'))
                if (l.startsWith(campo))
                    return l.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong();
            return -1LL;
        };
        // The peak is measured from here on.
        QFile borra(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY(borra.open(QIODevice::WriteOnly));
        borra.write("5");
        borra.close();
        const qint64 antes = kB("VmRSS:");
        i.f->Command1_Click();
        const qint64 pico = kB("VmHWM:");
        QCOMPARE(i.e.guion.ultimo(), QStringLiteral("El archivo:\n") + i.elegido + QStringLiteral("\ntiene mas de 10.000 QSOs!"));
        QCOMPARE(i.e.guion.mostrados.last().icono, Icono::Critico);
        QVERIFY(espera().isEmpty());
        QVERIFY(i.f->Label8->isHidden());
        QVERIFY(i.f->Command1->isEnabled());
        QVERIFY2((pico - antes) * 1024 < 4 * tamano,
                 qPrintable(QStringLiteral("%1 kB más para un archivo de %2 kB").arg(pico - antes).arg(tamano / 1024)));
    }

    // A file that comes slowly (a network folder, a sleeping disk; here a
    // pipe that holds back half of it): the window keeps answering while it
    // waits, and the file opens whole once the rest comes.
    void lecturaLentaSinDetenerLaVentana()
    {
        Importacion i;
        QByteArray a = kEncabezado;
        for (int k = 0; k < 20; ++k)
            a += qso("K" + QByteArray::number(k) + "X", "20240101", "1200",
                     "<COMMENT:" + QByteArray::number(QByteArray("Aloha, José Núñez").size()) + ">Aloha, José Núñez ");
        i.elegido = QDir(i.archivos.path()).filePath(QStringLiteral("lento.adi"));
        const QByteArray ruta = QFile::encodeName(i.elegido);
        QCOMPARE(::mkfifo(ruta.constData(), 0600), 0);
        // A write with no reader must fail, not end the test.
        const auto sigpipe = ::signal(SIGPIPE, SIG_IGN);
        auto atendido = std::make_shared<std::atomic<bool>>(false);
        auto segundaPasada = std::make_shared<std::atomic<bool>>(false);
        qint64 esperaMs = -1;
        // The window's thread tells the writer when the second pass shows.
        QTimer mira;
        QObject::connect(&mira, &QTimer::timeout, &mira, [&i, segundaPasada] {
            if (i.f->Label8->text() == QLatin1String("Cargando ..."))
                *segundaPasada = true;
        });
        mira.start(5);
        // Whether a descriptor of this process but `salvo` is open on the pipe.
        const QByteArray destino = QFile::encodeName(QFileInfo(i.elegido).canonicalFilePath());
        auto abiertoAqui = [&destino](int salvo) {
            for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System)) {
                if (fd.toInt() == salvo)
                    continue;
                char enlace[4096];
                const ssize_t n = ::readlink(QFile::encodeName("/proc/self/fd/" + fd).constData(), enlace, sizeof enlace);
                if (n > 0 && QByteArrayView(enlace, n) == destino)
                    return true;
            }
            return false;
        };
        std::thread escritor([&] {
            auto escribe = [](int fd, const char *b, qsizetype n) {
                while (n > 0) {
                    const ssize_t k = ::write(fd, b, size_t(n));
                    if (k <= 0)
                        return;
                    b += k;
                    n -= k;
                }
            };
            // The import reads the file twice; the second time half of it
            // waits until the window thread has served an event.
            for (int pasada = 0; pasada < 2; ++pasada) {
                const int fd = abreTuberiaParaEscribir(ruta);
                if (fd < 0)
                    return;
                const qsizetype mitad = pasada ? a.size() / 2 : a.size();
                escribe(fd, a.constData(), mitad);
                if (pasada) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    QElapsedTimer espera;
                    espera.start();
                    QMetaObject::invokeMethod(qApp, [atendido] { *atendido = true; }, Qt::QueuedConnection);
                    while (!*atendido && espera.elapsed() < 5000)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    esperaMs = espera.elapsed();
                    escribe(fd, a.constData() + mitad, a.size() - mitad);
                }
                // The next opening must find the reader of the second pass:
                // the first one, once its opening has ended, closes first.
                // The second opens without waiting for a writer and waits
                // in its reading, asking the window on: once the window shows
                // the second pass, the reader open is the second one.
                QElapsedTimer cierre;
                cierre.start();
                while (!abiertoAqui(fd) && cierre.elapsed() < 20000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ::close(fd);
                while (abiertoAqui(-1) && !*segundaPasada && cierre.elapsed() < 20000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        i.f->Command1_Click();
        escritor.join();
        ::signal(SIGPIPE, sigpipe);
        // Read on the window's thread, the window waited for the whole file.
        QVERIFY2(esperaMs >= 0 && esperaMs < 2500, qPrintable(QStringLiteral("la ventana esperó %1 ms").arg(esperaMs)));
        QCOMPARE(i.f->Label6->text(), QStringLiteral("20"));
        QCOMPARE(i.f->Label9->text(), QStringLiteral("20"));
        QCOMPARE(espera().size(), 20);
        QVERIFY(espera().at(0).contains(QStringLiteral("|Aloha, José Núñez|")));
    }

    // A file that stops coming (a pipe whose writer stalls): the close box
    // stops the reading within moments and the window closes, though not a
    // byte more comes.
    void cierreDetieneUnaLecturaDetenida()
    {
        Importacion i;
        QByteArray a = kEncabezado;
        for (int k = 0; k < 50; ++k)
            a += qso("K" + QByteArray::number(k) + "X", "20240101", "1200", "<COMMENT:10>Aloha 73! ");
        i.elegido = QDir(i.archivos.path()).filePath(QStringLiteral("detenido.adi"));
        // Half the file, then nothing.
        TuberiaDetenida tuberia(i.elegido, a.left(a.size() / 2));
        QVERIFY(tuberia.creada());
        QPointer<Form12> ventana = i.f;
        QElapsedTimer desdeLoEscrito, desdeElCierre;
        QTimer cierre;
        QObject::connect(&cierre, &QTimer::timeout, &cierre, [&] {
            if (!tuberia.escrito() || desdeElCierre.isValid() || !ventana)
                return;
            // Once the reading waits on the stalled pipe.
            if (!desdeLoEscrito.isValid())
                desdeLoEscrito.start();
            if (desdeLoEscrito.elapsed() < 300)
                return;
            desdeElCierre.start();
            ventana->close();
        });
        cierre.start(20);
        AlMostrarse(i.f, [&] { ventana->Command1_Click(); });
        i.e.guion.respuestas.push_back(RespSi);  // "Cancela el proceso?"
        i.f1->iadif->trigger();
        const qint64 ms = desdeElCierre.isValid() ? desdeElCierre.elapsed() : -1;
        cierre.stop();
        tuberia.suelta();
        QVERIFY2(ms >= 0 && ms < 5000, qPrintable(QStringLiteral("la lectura siguió %1 ms tras el cierre").arg(ms)));
        QVERIFY(!ventana || !ventana->isVisible());
        QCOMPARE(i.e.guion.textos(), QStringList{"Cancela el proceso?"});
        QVERIFY(espera().isEmpty());
        QVERIFY(!ImportandoADIF);
    }

    // Closed in the middle of a step, the window opens fresh the next time.
    void cerradaEnMedioDeUnPasoVuelveLimpia()
    {
        Importacion i;
        QByteArray a = kEncabezado;
        for (int k = 0; k < 200; ++k)
            a += qso("K" + QByteArray::number(k) + "X", "20240101", "1200");
        i.elegido = i.escribe(a);
        Form12 *primera = i.f;
        bool cerrada = false;
        QObject::connect(primera->ProgressBar1, &QProgressBar::valueChanged, primera, [&](int v) {
            if (!cerrada && v >= 100 && primera->Label8->text() == QLatin1String("Procesando ...")) {
                cerrada = true;
                primera->close();
            }
        });
        AlMostrarse(primera, [&] { primera->Command1_Click(); });
        i.e.guion.respuestas.push_back(RespSi);  // "Cancela el proceso?"
        i.f1->iadif->trigger();
        QVERIFY(cerrada);
        QCOMPARE(i.e.guion.textos(), QStringList{"Cancela el proceso?"});

        Form12 *segunda = form12();
        QVERIFY(segunda != primera);
        QString visto;
        AlMostrarse(segunda, [&] {
            visto = QStringList{segunda->Label8->isHidden() ? "oculta" : "visible", segunda->Label8->text(),
                                QString::number(segunda->ProgressBar1->value() <= segunda->ProgressBar1->minimum()),
                                segunda->Label2->text(), segunda->Label9->text()}
                        .join(QLatin1Char('|'));
            segunda->close();
        });
        i.f1->iadif->trigger();
        QCOMPARE(visto, QStringLiteral("oculta|Procesando ...|1||"));
    }

    // A duplicate whose logged QSO was deleted before the load is added, not lost.
    void duplicadoBorradoAntesDeCargar()
    {
        Importacion i;
        const qint64 id = agregaAlLog("LU5AAA", "10/02/2024", "12:00:00");
        i.abre(QByteArray(kEncabezado) + qso("LU5AAA", "20240210", "1205"));
        Base b;
        b.abre();
        b.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [id]=?"), {id});
        i.e.guion.respuestas.push_back(RespSi);
        i.f->Command3_Click();
        QCOMPARE(filas("SELECT [Estacion] FROM Tabla1 WHERE [Modo]<>''", {"Estacion"}), QStringList{"LU5AAA"});
    }

    // A database failure mid-load stops with the count of QSOs kept, and the list shows them.
    void falloDuranteLaCarga()
    {
        Importacion i;
        i.abre(QByteArray(kEncabezado) + qso("LU1AAA", "20240101", "1000") + qso("LU2AAA", "20240101", "1001") +
               qso("FALLA", "20240101", "1002") + qso("LU3AAA", "20240101", "1003"));
        Base b;
        b.abre();
        QVERIFY(b.ejecuta(QStringLiteral("CREATE TRIGGER prueba_falla BEFORE INSERT ON Tabla1 WHEN NEW.[Estacion]='FALLA' "
                                         "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")));
        b.cierra();
        i.f->Command3_Click();
        QCOMPARE(i.e.guion.mostrados.size(), 1);
        QVERIFY(i.e.guion.ultimo().startsWith(QStringLiteral("La carga se detuvo por un error: se cargaron 2 QSOs en el log General.")));
        QVERIFY(i.e.guion.ultimo().contains(QStringLiteral("disco lleno")));
        QCOMPARE(filas("SELECT [Estacion] FROM Tabla1 WHERE [Modo]<>'' ORDER BY [id]", {"Estacion"}),
                 QStringList({"LU1AAA", "LU2AAA"}));
        QVERIFY(i.f1->Label6->text().contains(QStringLiteral(", con 2 QSOs")));
        QVERIFY(!i.f->isVisible());
    }

    // Emptying the staging table fails on a full disk: the operator reads
    // what failed and why in Spanish, and nothing is read from the file.
    void vaciarLaTablaFallaEnCastellano()
    {
        Importacion i;
        i.abre(QByteArray(kEncabezado) + qso("LU1AAA", "20240101", "1000") + qso("LU2AAA", "20240101", "1001"));
        QCOMPARE(filas("SELECT [Estacion] FROM Tabla3", {"Estacion"}).size(), 2);
        i.f->Reinicia();
        i.e.guion.limpia();
        i.elegido = i.escribe(QByteArray(kEncabezado) + qso("LU9ZZZ", "20240101", "1100"), QStringLiteral("otro.adi"));
        const ResultadoHijo r = EnHijoConLimiteDeArchivo(1, [&] {
            i.f->Command1_Click();
            return i.e.guion.textos();
        });
        QVERIFY(r.terminoBien);
        QCOMPARE(r.textos.size(), 1);
        QVERIFY2(r.textos[0].startsWith(QStringLiteral("No se pudo vaciar la tabla de importación: no se importó nada.\n\n")),
                 qPrintable(r.textos[0]));
        QVERIFY2(r.textos[0].contains(CausaEnCastellano(EFBIG)), qPrintable(r.textos[0]));
        QCOMPARE(InglesDelSistemaEn(r.textos[0]), QString());
        QCOMPARE(filas("SELECT [Estacion] FROM Tabla3", {"Estacion"}), QStringList({"LU1AAA", "LU2AAA"}));
    }

    // A failure at "Abrir" ends the step: closing the window then asks
    // nothing, as no import runs, and the window goes.
    void cierreTrasUnFalloAlAbrirNoPregunta_data()
    {
        QTest::addColumn<bool>("discoLleno");  // else the staging table refuses its rows
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("disco lleno al vaciar la tabla")
            << true << QStringLiteral("No se pudo vaciar la tabla de importación: no se importó nada.");
        QTest::newRow("la tabla rechaza los QSOs")
            << false << QStringLiteral("No se pudo preparar la importación: los QSOs leídos hasta aquí quedan en espera.");
    }
    void cierreTrasUnFalloAlAbrirNoPregunta()
    {
        QFETCH(bool, discoLleno);
        QFETCH(QString, mensaje);
        Importacion i;
        if (discoLleno) {
            i.abre(QByteArray(kEncabezado) + qso("LU1AAA", "20240101", "1000"));
        } else {
            Base b;
            QVERIFY(b.abre());
            QVERIFY(b.ejecuta(QStringLiteral("CREATE TRIGGER prueba_falla BEFORE INSERT ON Tabla3 "
                                             "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")));
        }
        i.f->Reinicia();
        i.f->show();
        i.e.guion.limpia();
        i.elegido = i.escribe(QByteArray(kEncabezado) + qso("LU9ZZZ", "20240101", "1100"), QStringLiteral("otro.adi"));
        const auto accion = [&] {
            i.f->Command1_Click();
            i.f->close();
            return i.e.guion.textos() << QStringLiteral("abierta: %1").arg(i.f->isVisible());
        };
        // The full disk in a child; the reading's thread needs the test's own process.
        ResultadoHijo r{true, {}, {}};
        if (discoLleno)
            r = EnHijoConLimiteDeArchivo(1, accion);
        else
            r.textos = accion();
        QVERIFY(r.terminoBien);
        QCOMPARE(r.textos.size(), 2);
        QVERIFY2(r.textos[0].startsWith(mensaje), qPrintable(r.textos[0]));
        QCOMPARE(r.textos[1], QStringLiteral("abierta: 0"));
    }

    // Esc during the load asks; Yes keeps the QSOs written so far.
    void escDuranteLaCarga()
    {
        Importacion i;
        QByteArray a = kEncabezado;
        for (int k = 0; k < 5; ++k)
            a += qso("LU" + QByteArray::number(k + 1) + "AAA", "20240101", "100" + QByteArray::number(k));
        i.abre(a);
        CancelarImportacion = true;  // pressed after the parse, before "Cargar"
        i.e.guion.respuestas.push_back(RespSi);
        i.f->Command3_Click();
        QCOMPARE(i.e.guion.textos(), QStringList{"Cancela el proceso?"});
        QCOMPARE(log().size(), 1);
        QVERIFY(!CancelarImportacion);
        QVERIFY(!ImportandoADIF);
    }

    void escDuranteLaEspera()
    {
        Importacion i;
        CancelarImportacion = true;
        i.e.guion.respuestas.push_back(RespSi);
        i.abre(QByteArray(kEncabezado) + qso("LU1AAA", "20240101", "1000") + qso("LU2AAA", "20240101", "1001"));
        QCOMPARE(i.e.guion.textos(), QStringList{"Cancela el proceso?"});
        QVERIFY(espera().isEmpty());
        QVERIFY(!i.f->Command3->isEnabled());
        QVERIFY(!ImportandoADIF);
    }

    void escNoCierraYCierreCancela()
    {
        Importacion i;
        QTest::keyClick(i.f, Qt::Key_Escape);
        QVERIFY(CancelarImportacion);
        i.f->show();
        i.e.guion.respuestas.push_back(RespNo);
        i.f->close();
        QVERIFY(i.f->isVisible());
        QCOMPARE(i.e.guion.textos(), QStringList{"Cancela el proceso?"});
        QVERIFY(!CancelarImportacion);
        i.f->close();  // nothing running: closes without asking
        QVERIFY(!i.f->isVisible());
        QCOMPARE(i.e.guion.mostrados.size(), 1);
    }

    // What the program exports, imported into an empty log, gives the same QSOs back.
    void exportacionDeIdaYVuelta()
    {
        Importacion i;
        auto q = [](const char *call, const char *modo, const char *banda, const char *mhz, const char *fecha,
                    const char *hora, const char *rse, const char *rsr) {
            QSOADIF x;
            x.myCall = QStringLiteral("LU1ABC");
            x.estacion = QString::fromUtf8(call);
            x.modo = QString::fromUtf8(modo);
            x.banda = QString::fromUtf8(banda);
            x.frecuencia = QString::fromUtf8(mhz);
            x.fecha = QString::fromUtf8(fecha);
            x.hora = QString::fromUtf8(hora);
            x.rse = QString::fromUtf8(rse);
            x.rsr = QString::fromUtf8(rsr);
            return x;
        };
        QList<QSOADIF> qsos = {q("LU2HAB", "SSB", "40m", "7.100", "05/03/2024", "22:10", "59", "57"),
                               q("K1ABC", "CW", "20m", "14.025", "06/03/2024", "00:05", "599", "579"),
                               q("LU5FXX", "FM", "2m", "145.900", "07/03/2024", "13:45", "59", "59"),
                               q("EA4ZZ", "DVoice", "70cm", "438.500", "31/12/2023", "23:59", "59", "59"),
                               q("PY2XYZ", "DG", "10m", "28.074", "01/01/2024", "00:00", "599", "599")};
        qsos[0].obs = QStringLiteral("José, 73 de O'Brien ñandú");
        qsos[0].operador = QStringLiteral("LU1ABC");
        qsos[0].miGrid = QStringLiteral("GF05TJ");
        qsos[0].suGrid = QStringLiteral("FF78AB");
        qsos[0].sota = QStringLiteral("LU/BA-001");
        qsos[0].iota = QStringLiteral("SA-001");
        qsos[0].pota = QStringLiteral("AR-0001");
        qsos[0].mysota = QStringLiteral("LU/CB-002");
        qsos[2].nombreSat = QStringLiteral("AO-91");
        const QString ruta = QDir(i.archivos.path()).filePath(QStringLiteral("exportado.adi"));
        QString error;
        QVERIFY(EscribeExportacionADIF(
            ruta,
            [&](const CadaQSOADIF &cada) {
                for (const QSOADIF &x : qsos)
                    if (!cada(x))
                        return false;
                return true;
            },
            false, &error));
        {
            QFile escrito(ruta);
            QVERIFY(escrito.open(QIODevice::ReadOnly));
            const LecturaADIF l = LeeADIFEstricto(escrito.readAll());
            QVERIFY2(l.problemas.isEmpty(), qPrintable(l.problemas.join(QLatin1Char('\n'))));
            QCOMPARE(l.registros.size(), qsos.size());
        }
        LogEnUso = QStringLiteral("Copia");
        i.elegido = ruta;
        i.f->Command1_Click();
        QCOMPARE(i.lista2(), QStringList());
        i.f->Command3_Click();
        QStringList esperado;
        for (const QSOADIF &x : qsos)
            esperado << QStringList{x.estacion, x.myCall, x.modo,     x.banda,  x.frecuencia, x.fecha,
                                    x.hora,     x.rse,    x.rsr,      x.obs,    x.operador,   x.miGrid,
                                    x.suGrid,   x.nombreSat, x.sota,  x.iota,   x.pota,       x.mysota}
                            .join(QLatin1Char('|'));
        QStringList visto;
        for (const QString &f : filas(QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='Copia' AND [Modo]<>'' ORDER BY [id]"),
                                      {"Estacion", "MyCall", "Modo", "Banda", "Frecuencia", "Fecha", "Hora", "RSE", "RSR",
                                       "Obs", "Operador", "MiGrid", "SuGrid", "Nombre_Sat", "SOTA", "IOTA", "POTA", "MYSOTA"})) {
            QStringList v = f.split(QLatin1Char('|'));
            v[6] = v[6].left(5);
            visto << v.join(QLatin1Char('|'));
        }
        QCOMPARE(visto, esperado);
    }

    // QSOs whose remarks and operators hold end marks, tags, accents, emoji,
    // a flag and Cyrillic go out in the search export and in the backup and
    // come back from each into a fresh log exactly as they were: a value
    // Windows-1252 cannot hold goes whole as UTF-8. So do remarks whose
    // upper-case accented letter and the sign after it are also a UTF-8 pair
    // ("PERÚ…"): the writer puts them in Windows-1252 only where those bytes
    // are no UTF-8, so each file reads back exactly, through our import and
    // through a reader that decodes a whole file in one encoding.
    void marcasEnLosValoresIdaYVuelta_data()
    {
        QTest::addColumn<QStringList>("obs");
        QTest::addColumn<QStringList>("operadores");
        QTest::addColumn<bool>("utf8");  // the files must be UTF-8
        QTest::newRow("marcas, emoji y cirílico")
            << QStringList{"nota <EOH> fin", "a <EOR> b", "<EOF>", "ver <CALL:4>EVIL",
                           QStringLiteral("Gracias José, 73 de Córdoba \U0001F600"), "fin <EOR>",
                           QStringLiteral("73 \U0001F600"), QStringLiteral("Bandera \U0001F1E6\U0001F1F7 ñandú <EOR>"),
                           QStringLiteral("Привет из Москвы"), QStringLiteral("Año 2024, 5 € y «ñ»"), "<EOR><CALL:4>EVIL"}
            << QStringList{"Ana <EOR>", "<EOH>", QStringLiteral("José Núñez"), "<CALL:4>EVIL",
                           QStringLiteral("Peña \U0001F600"), "x<EOR>", QStringLiteral("Иван Петров"),
                           QStringLiteral("\U0001F1E6\U0001F1F7 Ñandú"), QStringLiteral("Zoë → 中"), QStringLiteral("Muñoz"),
                           "EVIL<EOR>"}
            << true;
        const QStringList cuatro = {QStringLiteral("Saludos desde PERÚ…"), QStringLiteral("Dijo JOSÉ”"),
                                    QStringLiteral("Estoy AQUÍ…"), QStringLiteral("73 DESDE PERÚ…")};
        const QStringList operadores = {QStringLiteral("JOSÉ”"), QStringLiteral("ÑANDÚ»"), QStringLiteral("Ana"),
                                        QStringLiteral("PEÑA ÜÑ°")};
        QTest::newRow("Windows-1252: mayúscula acentuada y signo") << cuatro << operadores << false;
        QTest::newRow("Windows-1252: y otros acentos")
            << cuatro + QStringList{QStringLiteral("Córdoba, 73")} << operadores + QStringList{QStringLiteral("Peña")}
            << false;
        QTest::newRow("UTF-8: mayúscula acentuada y signo")
            << cuatro + QStringList{QStringLiteral("73 \U0001F600")} << operadores + QStringList{QStringLiteral("Иван")}
            << true;
        // A name for each QSO's operator, plain ASCII.
        auto nombres = [](const QStringList &obs) {
            QStringList r;
            for (int k = 0; k < obs.size(); ++k)
                r << QStringLiteral("Op %1").arg(k);
            return r;
        };
        const QStringList okina = {QStringLiteral("Aloha from Hawaiʻi"), QStringLiteral("QTH Oʻahu, KH6"),
                                   QStringLiteral("Kauaʻi – Hanalei")};
        QTest::newRow("ʻokina") << okina << nombres(okina) << true;
        const QStringList okinaYCastellano =
            okina + QStringList{QStringLiteral("José Núñez, 73"), QStringLiteral("Año nuevo en Córdoba")};
        QTest::newRow("ʻokina y castellano")
            << okinaYCastellano << QStringList{QStringLiteral("Keʻala"), QStringLiteral("José"), QStringLiteral("Núñez"),
                                                QStringLiteral("Peña"), QStringLiteral("Muñoz")}
            << true;
        // Windows-1252 bytes that are all valid UTF-8: the file is UTF-8.
        const QStringList nordicos = {QStringLiteral("VI SES PÅ…"), QStringLiteral("PERCHÈ…"),
                                      QStringLiteral("ATE AMANHÃ”"), QStringLiteral("KIITOS, HYVÄ…"),
                                      QStringLiteral("GRAZIE NICOLÒ…")};
        QTest::newRow("Å Ä Ã È Ò y signo, solos") << nordicos << nombres(nordicos) << true;
        QStringList pares, paresEspanol;
        for (QChar signo : QStringLiteral("…”’«»°ºª·–—€™\u00A0")) {
            for (QChar letra : QStringLiteral("ÅÄÃÆÇÈÌÒ"))
                pares << QStringLiteral("DESDE AB") + letra + signo + QStringLiteral(" fin");
            for (QChar letra : QStringLiteral("ÉÍÓÚÑÜ"))
                paresEspanol << QStringLiteral("DESDE AB") + letra + signo + QStringLiteral(" fin");
        }
        QTest::newRow("Å Ä Ã Æ Ç È Ì Ò con cada signo, solos") << pares << nombres(pares) << true;
        QTest::newRow("É Í Ó Ú Ñ Ü con cada signo, solos") << paresEspanol << nombres(paresEspanol) << true;
        // The writer's Windows-1252 values that are valid UTF-8 as well
        // ("È’" is "Ȓ" there), beside one that keeps the file in Windows-1252:
        // read as written, nothing listed.
        QTest::newRow("Windows-1252: NOÈ’s, MOSÈ’s, GIOSUÈ’s, KOÇ’s junto a Peña")
            << QStringList{QStringLiteral("NOÈ’s dipole"), QStringLiteral("MOSÈ’s QTH"), QStringLiteral("GIOSUÈ’s son"),
                           QStringLiteral("KOÇ’s tower"), QStringLiteral("CAFFÈ… grazie"), QStringLiteral("Peña")}
            << QStringList{QStringLiteral("GIOSUÈ’s son"), QStringLiteral("KOÇ"), QStringLiteral("NOÈ"),
                           QStringLiteral("Peña"), QStringLiteral("MOSÈ’s"), QStringLiteral("JOSÉ’s son")}
            << false;
        QTest::newRow("Windows-1252: un par que sólo UTF-8 leería como texto")
            << QStringList{QStringLiteral("MARCA CAFÉ®"), QStringLiteral("Peña")} << QStringList{"Ana", "Op"} << false;
        QTest::newRow("É Í Ó Ú Ñ Ü con cada signo, y otros acentos")
            << paresEspanol + QStringList{QStringLiteral("Córdoba")} << nombres(paresEspanol) + QStringList{"Ana"}
            << false;
        const QStringList emojiYCJK = {QStringLiteral("73 \U0001F600 \U0001F44D"), QStringLiteral("JA1ABCさん 73"),
                                       QStringLiteral("北京 73"), QStringLiteral("서울에서 73")};
        QTest::newRow("emoji y CJK") << emojiYCJK << nombres(emojiYCJK) << true;
    }
    void marcasEnLosValoresIdaYVuelta()
    {
        QFETCH(QStringList, obs);
        QFETCH(QStringList, operadores);
        QFETCH(bool, utf8);
        Importacion i;
        for (int k = 0; k < obs.size(); ++k)
            agregaQSOConTexto(k, obs.at(k), operadores.at(k));
        const QStringList esperado = qsosDelLog(QStringLiteral("General"));
        QCOMPARE(esperado.size(), obs.size());

        const QString respaldo = QDir(i.archivos.path()).filePath(QStringLiteral("respaldo.adi"));
        const QString exportado = QDir(i.archivos.path()).filePath(QStringLiteral("exportado.adi"));
        escribeRespaldoYExportacion(respaldo, exportado);
        // Each file is in one encoding, lengths in bytes: a reader that counts
        // bytes finds every record and every value as logged.
        for (const QString &ruta : {exportado, respaldo}) {
            QFile escrito(ruta);
            QVERIFY(escrito.open(QIODevice::ReadOnly));
            const QByteArray bytes = escrito.readAll();
            const LecturaADIF l = LeeADIFUnaCodificacion(bytes);
            QVERIFY2(l.problemas.isEmpty(), qPrintable(l.problemas.join(QLatin1Char('\n'))));
            QStringDecoder decodifica(QStringDecoder::Utf8);
            const QString decodificado = decodifica(bytes);
            // A Windows-1252 file of ours is never valid UTF-8: a reader can tell.
            QCOMPARE(decodifica.hasError(), !utf8);
            QCOMPARE(l.utf8, utf8);
            QCOMPARE(l.registros.size(), obs.size());
            for (int k = 0; k < obs.size(); ++k) {
                const RegistroLeido &r = l.registros.at(k);
                // Each value's bytes in the file's one encoding.
                const auto texto = [&](const char *campo) {
                    const QString v = ValorDe(r, campo);
                    return utf8 ? TextoDe(l, v) : DesdeAnsi(v.toLatin1());
                };
                QCOMPARE(texto("COMMENT"), obs.at(k));
                QCOMPARE(texto("OPERATOR"), operadores.at(k));
                QCOMPARE(ValorDe(r, "CALL"), QStringLiteral("K%1ABC").arg(k));
                QCOMPARE(ValorDe(r, "STATION_CALLSIGN"), QStringLiteral("LU1ABC"));
                QCOMPARE(ValorDe(r, "QSO_DATE"), QStringLiteral("20240315"));
                QCOMPARE(ValorDe(r, "TIME_ON"), QStringLiteral("12%1").arg(k * 6 % 60, 2, 10, QLatin1Char('0')));
                QCOMPARE(ValorDe(r, "FREQ"), QStringLiteral("14.075199"));
                QCOMPARE(ValorDe(r, "GRIDSQUARE"), QStringLiteral("FN42"));
                QCOMPARE(ValorDe(r, "SOTA_REF"), QStringLiteral("LU/BA-001"));
            }
        }
        // The export goes into the log in use, the backup into the log each
        // QSO names.
        vaciaLogs();
        for (const auto &[ruta, destino] : {std::pair{exportado, QStringLiteral("Copia exportada")},
                                            std::pair{respaldo, QStringLiteral("General")}}) {
            LogEnUso = QStringLiteral("Copia exportada");
            i.f->Reinicia();
            i.elegido = ruta;
            i.f->Command1_Click();
            QCOMPARE(i.lista2(), QStringList());
            QCOMPARE(i.f->Label6->text(), QString::number(obs.size()));
            i.f->Command3_Click();
            QCOMPARE(qsosDelLog(destino), esperado);
        }
        QCOMPARE(i.e.guion.textos(), QStringList{QStringLiteral("Se cargaron %1 QSOs en el log General.").arg(obs.size())});
    }

    // Names the writer puts into a Windows-1252 backup as bytes that are
    // valid UTF-8 too ("È’" is "Ȓ" there), beside one that keeps the file in
    // Windows-1252, and the same in a UTF-8 backup: the backup of every log
    // (Archivo > Hacer BackUp > ADIF) and the search window's "Exportar ADIF"
    // (Ctrl+B), made through their windows, come back into a fresh log
    // through the import window with every column equal and nothing listed.
    void nombresConSignosPorLasVentanas_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("Windows-1252") << false;
        QTest::newRow("UTF-8") << true;
    }
    void nombresConSignosPorLasVentanas()
    {
        QFETCH(bool, utf8);
        Importacion i;
        QStringList obs = {QStringLiteral("NOÈ’s dipole"), QStringLiteral("MOSÈ’s QTH"), QStringLiteral("GIOSUÈ’s son"),
                           QStringLiteral("KOÇ’s tower, beside Peña"), QStringLiteral("CAFFÈ… grazie"),
                           QStringLiteral("Saludos desde PERÚ…"), QStringLiteral("Dijo JOSÉ”"), QStringLiteral("Peña")};
        QStringList ops = {QStringLiteral("GIOSUÈ’s son"), QStringLiteral("MOSÈ"), QStringLiteral("NOÈ’s"),
                           QStringLiteral("KOÇ"), QStringLiteral("Núñez"), QStringLiteral("ZOË’s"),
                           QStringLiteral("JOSÉ’s son"), QStringLiteral("Peña")};
        if (utf8) {
            obs << QStringLiteral("73 \U0001F600");
            ops << QStringLiteral("Ana");
        }
        for (int k = 0; k < obs.size(); ++k)
            agregaQSOConTexto(k, obs.at(k), ops.at(k));
        QStringList esperado = qsosDelLog(QStringLiteral("General"));
        QCOMPARE(esperado.size(), obs.size());
        esperado.sort();

        // Archivo > Hacer BackUp > ADIF.
        const QString respaldo = QDir(i.archivos.path()).filePath(QStringLiteral("respaldo.adi"));
        i.elegido = respaldo;
        i.e.guion.respuestas = {RespNo};  // "Desea verlo?"
        Form15 *copia = form15();
        copia->Prepara();
        copia->Command1_Click();
        // Ctrl+B, "Exportar ADIF", without COMMENT as QSLMSG.
        const QString exportado = QDir(i.archivos.path()).filePath(QStringLiteral("exportado.adi"));
        i.elegido = exportado;
        i.e.guion.respuestas = {RespNo, RespNo};
        Form6 *busqueda = form6();
        QVERIFY(busqueda->LlenaApertura());
        busqueda->Command1_Click();
        QCOMPARE(i.e.guion.textos(),
                 (QStringList{respaldo + QStringLiteral("\nGuardado!\n\nDesea verlo?"),
                              QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"),
                              exportado + QStringLiteral("\nGuardado!\n\nDesea verlo?")}));
        for (const QString &ruta : {respaldo, exportado}) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains(QByteArray("<") + kCampoCodificacionADIF
                                         + (utf8 ? ":5>UTF-8" : ":12>Windows-1252")));
        }
        vaciaLogs();
        for (const auto &[ruta, destino] : {std::pair{respaldo, QStringLiteral("General")},
                                            std::pair{exportado, QStringLiteral("De la exportación")}}) {
            LogEnUso = QStringLiteral("De la exportación");
            i.f->Reinicia();
            i.elegido = ruta;
            i.f->Command1_Click();
            QCOMPARE(i.lista2(), QStringList());
            QCOMPARE(i.f->Label6->text(), QString::number(obs.size()));
            i.f->Command3_Click();
            QStringList vistos;
            for (QString q : qsosDelLog(destino))
                vistos << q;
            vistos.sort();
            QCOMPARE(vistos, esperado);
        }
    }

    // A backup of ours whose header declares UTF-8 but that is no longer
    // wholly UTF-8: a record added by hand in Windows-1252, or two backups
    // of ours, one in each encoding, joined into one file. Each value reads
    // as its part's header declares; one that is no UTF-8 where UTF-8 is
    // declared reads as Windows-1252 and is listed with its call. Read by
    // the program's own reader and imported through the window.
    void respaldoPropioConOtraCodificacion_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("UTF-8 con un registro agregado a mano en Windows-1252") << "a mano";
        QTest::newRow("UTF-8 con PERÚ… agregado a mano en Windows-1252") << "a mano, pares UTF-8";
        QTest::newRow("Windows-1252 con un registro pegado de un archivo UTF-8") << "pegado en UTF-8";
        QTest::newRow("UTF-8 y Windows-1252 unidos") << "utf8+ansi";
        QTest::newRow("Windows-1252 y UTF-8 unidos") << "ansi+utf8";
        QTest::newRow("UTF-8 y una copia de la versión anterior unidos") << "utf8+anterior";
        QTest::newRow("una copia de la versión anterior y UTF-8 unidos") << "anterior+utf8";
    }
    void respaldoPropioConOtraCodificacion()
    {
        QFETCH(QString, como);
        Importacion i;
        const QStringList obsUtf8 = {QStringLiteral("Aloha from Hawaiʻi"), QStringLiteral("Año nuevo en Córdoba \U0001F389"),
                                     QStringLiteral("Åsa Ødegård, 73 \U0001F600"), QStringLiteral("PERÚ…")};
        const QStringList opsUtf8 = {QStringLiteral("Keʻala"), QStringLiteral("Gruß \U0001F44D"), QStringLiteral("José"),
                                     QStringLiteral("Ana")};
        const QStringList obsAnsi = {QStringLiteral("Año nuevo en Córdoba"), QStringLiteral("Åsa Ødegård"),
                                     QStringLiteral("Gruß aus Köln"), QStringLiteral("Dijo JOSÉ”")};
        const QStringList opsAnsi = {QStringLiteral("Peña"), QStringLiteral("Ødegård"), QStringLiteral("Groß"),
                                     QStringLiteral("Núñez")};
        // Each backup as the operator makes it, of the QSOs the log then holds.
        auto respaldo = [&](const QStringList &obs, const QStringList &ops, int primero, const QString &nombre,
                            QStringList *qsos) {
            for (int k = 0; k < obs.size(); ++k)
                agregaQSOConTexto(primero + k, obs.at(k), ops.at(k));
            *qsos = qsosDelLog(QStringLiteral("General"));
            const QString ruta = QDir(i.archivos.path()).filePath(nombre);
            QString error;
            [&] { QVERIFY2(EscribeRespaldoADIF(ruta, {}, &error), qPrintable(error)); }();
            Base b;
            b.abre();
            b.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [Modo]<>''"));
            QFile f(ruta);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        };
        QStringList qsosUtf8, qsosAnsi;
        const QByteArray utf8 = respaldo(obsUtf8, opsUtf8, 0, QStringLiteral("utf8.adi"), &qsosUtf8);
        const QByteArray ansi = respaldo(obsAnsi, opsAnsi, 10, QStringLiteral("ansi.adi"), &qsosAnsi);
        QCOMPARE(qsosUtf8.size(), obsUtf8.size());
        QCOMPARE(qsosAnsi.size(), obsAnsi.size());
        QVERIFY(utf8.contains(QByteArray("<") + kCampoCodificacionADIF + ":5>UTF-8"));
        QVERIFY(ansi.contains(QByteArray("<") + kCampoCodificacionADIF + ":12>Windows-1252"));
        for (const auto &[bytes, valido] : {std::pair{utf8, true}, std::pair{ansi, false}}) {
            QStringDecoder decodifica(QStringDecoder::Utf8);
            const QString texto = decodifica(bytes);
            QCOMPARE(decodifica.hasError(), !valido);
        }

        QByteArray archivo;
        QStringList esperado, errores;
        // What the load tells: the QSOs of each log.
        const QString general = QStringLiteral("%1 QSOs en el log General");
        QString cargados = general.arg(8);
        if (como == QLatin1String("a mano")) {
            // An editor left in Windows-1252 adds a QSO at the end.
            archivo = utf8 + AAnsi(QStringLiteral(
                "<STATION_CALLSIGN:6>LU1ABC<CALL:6>EA1MAN<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100<QSO_DATE:8>20240316"
                "<TIME_ON:4>1000<RST_SENT:2>59<RST_RCVD:2>59<COMMENT:20>Año nuevo en Córdoba<OPERATOR:4>Peña<EOR>\r\n"));
            esperado = qsosUtf8
                       + QStringList{QStringLiteral("EA1MAN|LU1ABC|SSB|40m|7.100|16/03/2024|10:00|59|59|"
                                                    "Año nuevo en Córdoba|Peña|||||||")};
            errores = QStringList{QStringLiteral("> EA1MAN: COMMENT, OPERATOR no eran UTF-8, se leyeron como Windows-1252")};
            cargados = general.arg(4) + QStringLiteral(", 1 QSOs en el log Copia");
        } else if (como == QLatin1String("a mano, pares UTF-8")) {
            // Windows-1252 bytes that happen to be UTF-8: "Ú…" would read "څ".
            archivo = utf8 + AAnsi(QStringLiteral(
                "<STATION_CALLSIGN:6>LU1ABC<CALL:6>OA4MAN<MODE:3>SSB<BAND:3>20m<FREQ:6>14.200<QSO_DATE:8>20240317"
                "<TIME_ON:4>1100<RST_SENT:2>59<RST_RCVD:2>59<COMMENT:19>Saludos desde PERÚ…<OPERATOR:10>JOSÉ’s son<EOR>\r\n"));
            // Valid UTF-8 where UTF-8 is declared: stored as UTF-8 reads it,
            // never converted, and named for the operator to check.
            esperado = qsosUtf8
                       + QStringList{QStringLiteral("OA4MAN|LU1ABC|SSB|20m|14.200|17/03/2024|11:00|59|59|")
                                     + QString::fromUtf8(AAnsi(QStringLiteral("Saludos desde PERÚ…"))) + QLatin1Char('|')
                                     + QString::fromUtf8(AAnsi(QStringLiteral("JOSÉ’s son"))) + QStringLiteral("|||||||")};
            errores = QStringList{QStringLiteral("> OA4MAN: COMMENT, OPERATOR parecen Windows-1252; se guardaron tal "
                                                 "como los lee UTF-8, revíselos")};
            cargados = general.arg(4) + QStringLiteral(", 1 QSOs en el log Copia");
        } else if (como == QLatin1String("pegado en UTF-8")) {
            // A QSO copied from another program's UTF-8 file, as that program
            // wrote it, into the backup open in an editor.
            archivo = ansi + QStringLiteral(
                "<call:6>DL5UTF <qso_date:8>20240318 <time_on:4>1200 <band:3>20m <freq:6>14.250 <mode:3>SSB "
                "<rst_sent:2>59 <rst_rcvd:2>59 <station_callsign:6>LU1ABC <comment:26>Peña en Córdoba, Grüße <operator:8>François "
                "<eor>\r\n").toUtf8();
            // Every byte of it is Windows-1252, as declared: stored as
            // Windows-1252 reads it, never converted, and named.
            esperado = qsosAnsi
                       + QStringList{QStringLiteral("DL5UTF|LU1ABC|SSB|20m|14.250|18/03/2024|12:00|59|59|")
                                     + DesdeAnsi(QStringLiteral("Peña en Córdoba, Grüße").toUtf8()) + QLatin1Char('|')
                                     + DesdeAnsi(QStringLiteral("François").toUtf8()) + QStringLiteral("|||||||")};
            errores = QStringList{QStringLiteral("> DL5UTF: COMMENT, OPERATOR parecen UTF-8; se guardaron tal "
                                                 "como los lee Windows-1252, revíselos")};
            cargados = general.arg(4) + QStringLiteral(", 1 QSOs en el log Copia");
        } else if (como.contains(QLatin1String("anterior"))) {
            // A backup of an earlier version: no declared encoding, Windows-1252
            // whose bytes are all UTF-8 ("PERÚ…"), read by that version's rule
            // whatever the part before it declared.
            QFile g(QFINDTESTDATA(QStringLiteral("exchange/golden/respaldo_2_1_27_windows1252.adi")));
            QVERIFY(g.open(QIODevice::ReadOnly));
            const QByteArray anterior = g.readAll();
            QVERIFY(!anterior.contains(kCampoCodificacionADIF));
            const QStringList qsosAnterior = {
                QStringLiteral("OA4AA0|LU1ABC|SSB|20m|14.200|01/03/2024|12:00|59|59|Saludos desde PERÚ…|||FH17|||||"),
                QStringLiteral("OA4AA1|LU1ABC|SSB|20m|14.200|02/03/2024|12:00|59|59|Dijo JOSÉ”|||FH17|||||"),
                QStringLiteral("OA4AA2|LU1ABC|SSB|20m|14.200|03/03/2024|12:00|59|59|Estoy AQUÍ…|||FH17|||||")};
            const bool antes = como.startsWith(QLatin1String("anterior"));
            archivo = antes ? anterior + utf8 : utf8 + anterior;
            esperado = antes ? qsosAnterior + qsosUtf8 : qsosUtf8 + qsosAnterior;
            const QString base1 = QStringLiteral("3 QSOs en el log Base 1");
            cargados = antes ? base1 + QStringLiteral(", ") + general.arg(4) : general.arg(4) + QStringLiteral(", ") + base1;
        } else if (como == QLatin1String("utf8+ansi")) {
            archivo = utf8 + ansi;
            esperado = qsosUtf8 + qsosAnsi;
        } else {
            QCOMPARE(como, QStringLiteral("ansi+utf8"));
            archivo = ansi + utf8;
            esperado = qsosAnsi + qsosUtf8;
        }
        const QString ruta = i.escribe(archivo, QStringLiteral("unido.adi"));

        // The program's own reader.
        const ArchivoADIFLeido leido = LeeBytesADIF(archivo);
        QStringList vistos, enAnsi;
        for (const RegistroADIFLeido &r : leido.registros) {
            QVERIFY(r.cortados.isEmpty() && !r.longitudErronea);
            vistos << r.valor(QStringLiteral("COMMENT")) + QLatin1Char('|') + r.valor(QStringLiteral("OPERATOR"));
            if (!r.enAnsi.isEmpty())
                enAnsi << r.valor(QStringLiteral("CALL")) + QLatin1Char(':') + r.enAnsi.join(QLatin1Char(','));
        }
        QStringList valores;
        for (const QString &q : esperado)
            valores << q.section(QLatin1Char('|'), 9, 10);
        QCOMPARE(vistos, valores);
        if (como == QLatin1String("a mano"))
            QCOMPARE(enAnsi, QStringList{"EA1MAN:COMMENT,OPERATOR"});
        else
            QCOMPARE(enAnsi, QStringList());

        // The import window.
        LogEnUso = QStringLiteral("Copia");
        i.f->Reinicia();
        i.elegido = ruta;
        i.f->Command1_Click();
        QCOMPARE(i.lista2(), errores);
        QCOMPARE(i.f->Label6->text(), QString::number(esperado.size()));
        i.f->Command3_Click();
        // Each backup's QSOs into the log they name, the records added by
        // hand without LOG_NAME into the log in use.
        QCOMPARE(qsosDelLog(), esperado);
        QCOMPARE(i.e.guion.textos(), QStringList{QStringLiteral("Se cargaron ") + cargados + QLatin1Char('.')});
    }

    // A log with two named logs and every upload state, its backup made
    // through Hacer BackUp > ADIF and restored through the import window into
    // a fresh folder: every row of every log back with every column as it
    // was (the upload state "", "0", "1" or "2" as stored, a remark of a
    // no-break space, remarks shaped like ADIF's syntax), each log made as
    // the named-log window makes one, and the load telling how many QSOs
    // went into each log. Restored once more, with a third log in use, each
    // QSO is a duplicate in its own log.
    void respaldoRestauradoEnCarpetaNueva()
    {
        QTemporaryDir guardado;
        const QString copia = QDir(guardado.path()).filePath(QStringLiteral("respaldo.adi"));
        QStringList original;
        const QStringList logs = {QStringLiteral("Log inicial"), QStringLiteral("Casa <1:2> Peña")};
        const QStringList estados = {QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
        const QStringList obs = {QString(QChar(0xA0)), QStringLiteral("SWR <1:5 en 40m"), QStringLiteral("nota <3:abc>"),
                                 QStringLiteral("Año nuevo, QTH <4:ABCD> fin")};
        {
            Importacion i;
            Base b;
            QVERIFY(b.abre());
            int n = 0;
            for (const QString &log : logs) {
                // As the named-log window makes a log: a row with its name alone.
                QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{11, log}}) > 0);
                for (int k = 0; k < estados.size(); ++k, ++n) {
                    const QString call = QStringLiteral("LU%1XYZ").arg(n + 1);
                    QVERIFY(b.agregaFila(QStringLiteral("Tabla1"),
                                         {{1, QStringLiteral("SSB")},  {2, QStringLiteral("40m")},
                                          {3, QStringLiteral("LU1ABC")}, {4, call},
                                          {5, QStringLiteral("%1/03/2024").arg(10 + n)}, {6, QStringLiteral("12:34:00")},
                                          {7, QStringLiteral("59")}, {8, QStringLiteral("57")}, {9, obs.at(k)},
                                          {10, QStringLiteral("Ana")}, {11, log}, {12, QStringLiteral("7.150")},
                                          {13, QStringLiteral("GF05TJ")}, {14, QStringLiteral("FF78")},
                                          {15, estados.at(k)}, {17, ProvinciaDeSenal(call)}})
                            > 0);
                }
            }
            b.cierra();
            original = filasDeTodosLosLogs();
            QCOMPARE(original.size(), 10);
            i.elegido = copia;
            i.e.guion.respuestas = {RespNo};  // "Desea verlo?"
            Form15 *respaldo = form15();
            respaldo->Prepara();
            respaldo->Command1_Click();
            QCOMPARE(i.e.guion.textos(), QStringList{copia + QStringLiteral("\nGuardado!\n\nDesea verlo?")});
        }
        Importacion i;
        QCOMPARE(filasDeTodosLosLogs(), QStringList());
        LogEnUso = QStringLiteral("General");
        i.elegido = copia;
        i.f->Command1_Click();
        QCOMPARE(i.lista2(), QStringList());
        QCOMPARE(i.f->Label9->text(), QStringLiteral("8"));
        i.f->Command3_Click();
        QCOMPARE(filasDeTodosLosLogs(), original);
        QCOMPARE(i.e.guion.textos(),
                 QStringList{QStringLiteral("Se cargaron 4 QSOs en el log Log inicial, 4 QSOs en el log Casa <1:2> Peña.")});
        // Again: each QSO is already in its log, none in the log in use.
        i.e.guion.limpia();
        i.f->Reinicia();
        i.f->Command1_Click();
        QCOMPARE(i.f->Label9->text(), QStringLiteral("0"));
        QCOMPARE(i.f->Label10->text(), QStringLiteral("8"));
        i.f->Command3_Click();  // "Los desea Reemplazar?": No
        QCOMPARE(filasDeTodosLosLogs(), original);
    }

    // The program's backup edited by hand, a length left as it was: the
    // value that now runs into the next line is dropped and listed, and every
    // QSO of the file is still staged and loaded.
    void respaldoEditadoAMano_data()
    {
        QTest::addColumn<QByteArray>("busca");      // the field the edit shortens, in the first QSO's line
        QTest::addColumn<QByteArray>("hasta");      // where the old length now ends: the next line's first "<", " " or "\r\n"
        QTest::addColumn<QString>("linea");         // the error line
        QTest::addColumn<QString>("obs");           // the first QSO's remark as loaded
        const QString largo = QStringLiteral("Saludos desde Córdoba, ") + QString(500, QLatin1Char('x'));
        QTest::newRow("LOG_NAME cambiado por uno más corto")
            << QByteArray("<LOG_NAME:") << QByteArray("<") << "> K0ABC: se descartó LOG_NAME (largo erróneo)"
            << PrimerosCaracteresADIF(largo, 100);
        QTest::newRow("observación acortada, el largo termina en un blanco")
            << QByteArray("<COMMENT:") << QByteArray(" ") << "> K0ABC: se descartó COMMENT (largo erróneo)" << "";
        QTest::newRow("observación acortada, el largo termina en el fin de la línea siguiente")
            << QByteArray("<COMMENT:") << QByteArray("\r\n") << "> K0ABC: se descartó COMMENT (largo erróneo)" << "";
    }
    void respaldoEditadoAMano()
    {
        QFETCH(QByteArray, busca);
        QFETCH(QByteArray, hasta);
        QFETCH(QString, linea);
        QFETCH(QString, obs);
        Importacion i;
        const QString largo = QStringLiteral("Saludos desde Córdoba, ") + QString(500, QLatin1Char('x'));
        const QStringList textos = {largo, QStringLiteral("Muy buena señal"), QStringLiteral("73 y buenos DX"),
                                    QStringLiteral("QSL vía buró")};
        for (int k = 0; k < textos.size(); ++k)
            agregaQSOConTexto(k, textos.at(k), QStringLiteral("Ana María"), QStringLiteral("Log inicial"));
        QStringList esperado = qsosDelLog(QStringLiteral("Log inicial"));
        const QString respaldo = QDir(i.archivos.path()).filePath(QStringLiteral("respaldo.adi"));
        escribeRespaldoYExportacion(respaldo, QDir(i.archivos.path()).filePath(QStringLiteral("exportado.adi")));
        QByteArray bytes;
        {
            QFile f(respaldo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        // The first QSO's value, and where its length would now end: in the next line.
        const qsizetype especificador = bytes.indexOf(busca, bytes.indexOf("<CALL:5>K0ABC"));
        QVERIFY(especificador > 0);
        const qsizetype digitos = especificador + busca.size();
        const qsizetype ini = bytes.indexOf('>', digitos) + 1;
        const qsizetype fin = ini + bytes.mid(digitos, ini - 1 - digitos).toLongLong();
        const qsizetype siguiente = bytes.indexOf("\r\n", fin) + 2;
        const qsizetype meta = bytes.indexOf(hasta, siguiente);
        QVERIFY(meta >= siguiente && meta - fin < fin - ini);
        bytes.replace(ini, fin - ini, QByteArray(fin - ini - (meta - fin), 'a'));
        {
            QFile f(respaldo);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        vaciaLogs();
        LogEnUso = QStringLiteral("Copia");
        i.elegido = respaldo;
        i.f->Command1_Click();
        QCOMPARE(i.f->Label6->text(), QString::number(textos.size()));
        QCOMPARE(i.lista2(), QStringList{linea});
        QCOMPARE(i.f->Label9->text(), QString::number(textos.size()));
        i.f->Command3_Click();
        for (int k = 0; k < esperado.size(); ++k) {
            QStringList v = esperado.at(k).split(QLatin1Char('|'));
            v[9] = k == 0 ? obs : PrimerosCaracteresADIF(v[9], 100);
            esperado[k] = v.join(QLatin1Char('|'));
        }
        // Into the log each QSO names; the one whose LOG_NAME was dropped into
        // the log in use.
        QCOMPARE(qsosDelLog(), esperado);
        QCOMPARE(qsosDelLog(QStringLiteral("Copia")).size(), busca.startsWith("<LOG_NAME") ? 1 : 0);
    }

    // The program's backup and export edited by hand at every cut length of
    // one remark: its text shortened with its length kept, or its length
    // shortened with its text kept. Every QSO of the file reads back with
    // every field as written, or loses that remark alone and lists it.
    void cadaCorteDeUnaObservacion_data()
    {
        QTest::addColumn<QString>("obs");
        QTest::addColumn<bool>("acortaTexto");  // else the length
        const QString utf8 = QStringLiteral("Aloha from Hawaiʻi, QTH Oʻahu – José Núñez 73 <EOR><CALL:4>EVIL ")
                             + QString(80, QLatin1Char('x')) + QStringLiteral(" fin");
        const QString ansi = QStringLiteral("Saludos desde Córdoba, José Núñez 73 <EOR><CALL:4>EVIL ")
                             + QString(80, QLatin1Char('x')) + QStringLiteral(" fin");
        QTest::newRow("UTF-8, texto acortado") << utf8 << true;
        QTest::newRow("UTF-8, largo acortado") << utf8 << false;
        QTest::newRow("Windows-1252, texto acortado") << ansi << true;
        QTest::newRow("Windows-1252, largo acortado") << ansi << false;
    }
    void cadaCorteDeUnaObservacion()
    {
        QFETCH(QString, obs);
        QFETCH(bool, acortaTexto);
        Importacion i;
        const QStringList textos = {QStringLiteral("Muy buena señal"), obs, QStringLiteral("73 y buenos DX")};
        for (int k = 0; k < textos.size(); ++k)
            agregaQSOConTexto(k, textos.at(k), QStringLiteral("Ana María"), QStringLiteral("Log inicial"));
        const QString respaldo = QDir(i.archivos.path()).filePath(QStringLiteral("respaldo.adi"));
        const QString exportado = QDir(i.archivos.path()).filePath(QStringLiteral("exportado.adi"));
        escribeRespaldoYExportacion(respaldo, exportado);
        for (const QString &ruta : {respaldo, exportado}) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            const bool utf8 = bytes.contains("Windows-1252") == false;
            const ArchivoADIFLeido original = LeeBytesADIF(bytes);
            QCOMPARE(original.registros.size(), textos.size());
            QCOMPARE(original.registros.at(1).valor(QStringLiteral("COMMENT")), obs);
            const qsizetype especificador = bytes.indexOf("<COMMENT:", bytes.indexOf("<CALL:5>K1ABC"));
            const qsizetype digitos = especificador + 9;
            const qsizetype ini = bytes.indexOf('>', digitos) + 1;
            const qsizetype largo = bytes.mid(digitos, ini - 1 - digitos).toLongLong();
            const int cortes = acortaTexto ? int(obs.size()) : int(largo);
            int listados = 0, exactos = 0;
            for (int corte = 1; corte <= cortes; ++corte) {
                QByteArray editado = bytes;
                if (acortaTexto) {
                    // An editor cuts whole characters, in the file's encoding.
                    const QString resto = obs.left(obs.size() - corte);
                    editado.replace(ini, largo, utf8 ? resto.toUtf8() : AAnsi(resto));
                } else {
                    editado.replace(digitos, ini - 1 - digitos, QByteArray::number(largo - corte));
                }
                const ArchivoADIFLeido a = LeeBytesADIF(editado);
                const QString donde = QStringLiteral("%1, corte %2").arg(QFileInfo(ruta).fileName()).arg(corte);
                QVERIFY2(a.registros.size() == textos.size(), qPrintable(donde));
                for (int k = 0; k < textos.size(); ++k) {
                    const RegistroADIFLeido &r = a.registros.at(k), &o = original.registros.at(k);
                    QVERIFY2(!r.longitudErronea, qPrintable(donde));
                    QSet<QString> tags(o.campos.keyBegin(), o.campos.keyEnd());
                    tags.unite(QSet<QString>(r.campos.keyBegin(), r.campos.keyEnd()));
                    for (const QString &tag : tags)
                        QVERIFY2(r.valor(tag) == o.valor(tag) || r.cortados.contains(tag),
                                 qPrintable(donde + QStringLiteral(": ") + tag + QStringLiteral(" = ") + r.valor(tag)));
                    // Only the edited remark is ever dropped.
                    QVERIFY2(r.cortados.isEmpty() || (k == 1 && r.cortados == QStringList{"COMMENT"}), qPrintable(donde));
                    listados += !r.cortados.isEmpty();
                }
                // A length cut to the remark's count of characters reads it whole.
                exactos += a.registros.at(1).valor(QStringLiteral("COMMENT")) == obs;
            }
            // Every cut either reads the remark exactly or lists it.
            QCOMPARE(listados + exactos, cortes);
        }
    }

    // QSOs pasted or typed into the program's own backup, in the styles other
    // programs write: blanks, tabs and line ends between the fields, tags in
    // small letters, <EOR> on a line of its own. Each reads as it would from
    // that program's file; a line end inside a declared length still drops
    // that value, and a QSO refused is named with its cause.
    void registrosPegadosEnUnRespaldo_data()
    {
        QTest::addColumn<bool>("utf8");        // the backup's encoding (and the editor's)
        QTest::addColumn<bool>("alFinal");     // else pasted before the backup's first QSO
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QStringList>("qsos");  // the pasted QSOs as loaded
        QTest::addColumn<QStringList>("lista");
        const QString blancos = QStringLiteral(
            "<call:6>DL5PAS <qso_date:8>20240802 <time_on:6>153000 <band:3>20m <freq:6>14.250 <mode:3>SSB "
            "<rst_sent:2>59 <rst_rcvd:2>57 <station_callsign:6>LU1ABC <comment:14>Grüße aus Köln <eor>\r\n");
        const QString dl5pas = QStringLiteral("DL5PAS|LU1ABC|SSB|20m|14.250|02/08/2024|15:30|59|57|Grüße aus Köln||||||||");
        const QString lineas = QStringLiteral(
            "<CALL:5>F4ABC\r\n<QSO_DATE:8>20240803\r\n<TIME_ON:4>0915\r\n<BAND:3>40m\r\n<MODE:2>CW\r\n"
            "<STATION_CALLSIGN:6>LU1ABC\r\n<OPERATOR:6>Hélène\r\n<EOR>\r\n");
        const QString f4abc = QStringLiteral("F4ABC|LU1ABC|CW|40m|7.100|03/08/2024|09:15|599|599||Hélène|||||||");
        const QString tabs = QStringLiteral(
            "<call:5>EA7XX\t<qso_date:8>20240804\t<time_on:4>2000\t<band:3>15m\t<mode:3>FT8\t"
            "<station_callsign:6>LU1ABC\t<gridsquare:4>IM76  \t <eor>\n");
        const QString ea7xx = QStringLiteral("EA7XX|LU1ABC|FT8|15m|21.100|04/08/2024|20:00|599|599||||IM76|||||");
        QTest::newRow("UTF-8, blancos entre campos, al final") << true << true << blancos << QStringList{dl5pas} << QStringList{};
        QTest::newRow("Windows-1252, blancos entre campos, al final") << false << true << blancos << QStringList{dl5pas}
                                                                      << QStringList{};
        QTest::newRow("UTF-8, un campo por línea, al principio") << true << false << lineas << QStringList{f4abc} << QStringList{};
        QTest::newRow("Windows-1252, un campo por línea, al final") << false << true << lineas << QStringList{f4abc}
                                                                    << QStringList{};
        QTest::newRow("UTF-8, tabuladores y minúsculas, al principio") << true << false << tabs << QStringList{ea7xx}
                                                                      << QStringList{};
        QTest::newRow("Windows-1252, los tres estilos") << false << true << blancos + lineas + tabs
                                                        << QStringList{dl5pas, f4abc, ea7xx} << QStringList{};
        // A line end inside the declared length: that value is dropped.
        QTest::newRow("UTF-8, salto dentro de un largo")
            << true << true
            << QStringLiteral("<call:6>DL5PAS <qso_date:8>20240802 <time_on:6>153000 <band:3>20m <mode:3>SSB "
                              "<comment:15>Grüße aus\r\nKöln <eor>\r\n")
            << QStringList{QStringLiteral("DL5PAS||SSB|20m|14.100|02/08/2024|15:30|59|59|||||||||")}
            << QStringList{"> DL5PAS: se descartó COMMENT (largo erróneo)"};
        // Blanks after the <eor>, before its line end, as editors leave them.
        QString conBlancos = blancos;
        conBlancos.replace(QStringLiteral("<eor>\r\n"), QStringLiteral("<eor>  \t\r\n"));
        QTest::newRow("UTF-8, blancos tras <eor>, al principio") << true << false << conBlancos << QStringList{dl5pas}
                                                                 << QStringList{};
        QTest::newRow("Windows-1252, blancos tras <eor>, al final") << false << true << conBlancos + lineas
                                                                    << QStringList{dl5pas, f4abc} << QStringList{};
        QTest::newRow("Windows-1252, un QSO sin fecha")
            << false << true << QStringLiteral("<call:5>K1NOD <time_on:4>1200 <band:3>20m <mode:2>CW <eor>\r\n") + blancos
            << QStringList{dl5pas} << QStringList{"> 1 error(es) ADIF.", "> K1NOD: falta QSO_DATE, no se importó"};
    }
    void registrosPegadosEnUnRespaldo()
    {
        QFETCH(bool, utf8);
        QFETCH(bool, alFinal);
        QFETCH(QString, pegado);
        QFETCH(QStringList, qsos);
        QFETCH(QStringList, lista);
        Importacion i;
        const QStringList textos = {utf8 ? QStringLiteral("Aloha from Hawaiʻi") : QStringLiteral("Saludos desde Córdoba"),
                                    QStringLiteral("Muy buena señal"), QStringLiteral("73 y buenos DX")};
        for (int k = 0; k < textos.size(); ++k)
            agregaQSOConTexto(k, textos.at(k), QStringLiteral("Ana María"), QStringLiteral("Log inicial"));
        const QStringList delRespaldo = qsosDelLog(QStringLiteral("Log inicial"));
        QByteArray bytes = bytesDelRespaldo(QDir(i.archivos.path()).filePath(QStringLiteral("respaldo.adi")));
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(bytes.contains("Windows-1252"), !utf8);
        const QByteArray texto = utf8 ? pegado.toUtf8() : AAnsi(pegado);
        if (alFinal) {
            bytes += texto;
        } else {
            const qsizetype primero = bytes.indexOf("<EOH>") + 7;
            QVERIFY(primero > 7);
            bytes.insert(primero, texto);
        }
        // Into the logs the backup names, in a fresh folder; what it does not
        // name into the log in use.
        vaciaLogs();
        LogEnUso = QStringLiteral("Copia");
        i.abre(bytes);
        QCOMPARE(i.lista2(), lista);
        i.f->Command3_Click();
        QStringList cargados = qsosDelLog();
        QStringList esperado = alFinal ? delRespaldo + qsos : qsos + delRespaldo;
        QCOMPARE(cargados, esperado);
    }

    // The program's own backup, in either encoding, with a record's <EOR>
    // deleted by hand: with its line end kept, with it too (the lines
    // joined), at the end of the file, or where two backups were joined.
    // No QSO is lost: the next one begins at the second CALL, every QSO
    // loads as written, and the list names the calls and the lost <EOR>.
    void eorBorradoEnUnRespaldo_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QList<int>>("registros");  // whose <EOR> is edited, from 0
        QTest::addColumn<QByteArray>("borrado");    // what goes: "<EOR>", with its line end, or the line end
        QTest::addColumn<bool>("dosRespaldos");     // two backups joined, the first's last <EOR> gone
        QTest::addColumn<QStringList>("lista");
        const QString k2k3 = "> K2ABC y K3ABC: faltaba el <EOR> entre los dos QSOs, se leyeron por separado";
        for (bool utf8 : {true, false}) {
            const char *cod = utf8 ? "UTF-8" : "Windows-1252";
            QTest::addRow("%s, el tercero", cod) << utf8 << QList<int>{2} << QByteArray("<EOR>") << false
                                                 << QStringList{k2k3};
            QTest::addRow("%s, el tercero con su fin de línea", cod)
                << utf8 << QList<int>{2} << QByteArray("<EOR>\r\n") << false << QStringList{k2k3};
            // Two lines joined, the <EOR> kept: nothing was lost.
            QTest::addRow("%s, el fin de línea del tercero", cod)
                << utf8 << QList<int>{2} << QByteArray("\r\n") << false << QStringList{};
            QTest::addRow("%s, el primero y el segundo", cod)
                << utf8 << QList<int>{0, 1} << QByteArray("<EOR>") << false
                << QStringList{"> K0ABC y K1ABC: faltaba el <EOR> entre los dos QSOs, se leyeron por separado",
                               "> K1ABC y K2ABC: faltaba el <EOR> entre los dos QSOs, se leyeron por separado"};
            QTest::addRow("%s, el último", cod) << utf8 << QList<int>{4} << QByteArray("<EOR>") << false
                                                << QStringList{"> K4ABC: faltaba su <EOR>"};
            QTest::addRow("%s, dos respaldos unidos", cod) << utf8 << QList<int>{} << QByteArray() << true
                                                           << QStringList{"> K4ABC: faltaba su <EOR>"};
        }
    }
    void eorBorradoEnUnRespaldo()
    {
        QFETCH(bool, utf8);
        QFETCH(QList<int>, registros);
        QFETCH(QByteArray, borrado);
        QFETCH(bool, dosRespaldos);
        QFETCH(QStringList, lista);
        Importacion i;
        const QStringList textos = {utf8 ? QStringLiteral("Aloha from Hawaiʻi") : QStringLiteral("Saludos desde Córdoba"),
                                    QStringLiteral("Muy buena señal"), QString(), QStringLiteral("73 y buenos DX, Núñez"),
                                    QStringLiteral("QSL vía buró")};
        for (int k = 0; k < textos.size(); ++k)
            agregaQSOConTexto(k, textos.at(k), k == 2 ? QString() : QStringLiteral("Ana María"),
                              QStringLiteral("Log inicial"));
        QStringList esperado = qsosDelLog(QStringLiteral("Log inicial"));
        QByteArray bytes = bytesDelRespaldo(QDir(i.archivos.path()).filePath(QStringLiteral("respaldo.adi")));
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(bytes.contains("Windows-1252"), !utf8);
        const QByteArray original = bytes;
        if (dosRespaldos) {
            QVERIFY(bytes.endsWith("<EOR>\r\n"));
            bytes.chop(7);
            bytes += "\r\n" + original;
            esperado += esperado;
        }
        // The operator deletes the marks from the last to the first.
        QList<qsizetype> marcas;
        for (qsizetype p = bytes.indexOf("<EOR>"); p >= 0; p = bytes.indexOf("<EOR>", p + 1))
            marcas << p;
        for (qsizetype k = registros.size() - 1; k >= 0; --k)
            bytes.remove(marcas.at(registros.at(k)) + (borrado.startsWith('<') ? 0 : 5), borrado.size());
        // Into the logs the backup names, in a fresh folder; what it does not
        // name into the log in use.
        vaciaLogs();
        LogEnUso = QStringLiteral("Copia");
        i.abre(bytes);
        QCOMPARE(i.f->Label6->text(), QString::number(esperado.size()));
        QCOMPARE(i.lista2(), lista);
        i.f->Command3_Click();
        QCOMPARE(qsosDelLog(), esperado);
    }

    // Another program's file whose <EOR> was lost between two QSOs, in the
    // layouts loggers write: a record per line with the CALL first, a field
    // per line with the station's call before the CALL, several records on
    // one line. Both QSOs are staged, each with its own fields.
    void eorPerdidoEnArchivosDeOtros_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QStringList>("lista");
        QTest::newRow("WSJT-X: un registro por línea")
            << QByteArray("WSJT-X ADIF Export<eoh>\n"
                          "<call:5>K1ABC <gridsquare:4>FN42 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-12 "
                          "<qso_date:8>20240315 <time_on:6>120015 <band:3>20m <freq:9>14.075123 "
                          "<station_callsign:6>LU1ABC <my_gridsquare:6>GF05TJ \n"
                          "<call:6>LU5FXX <mode:4>MFSK <submode:3>FT4 <rst_sent:3>+02 <rst_rcvd:3>-05 "
                          "<qso_date:8>20240315 <time_on:6>121500 <band:3>20m <freq:9>14.080000 "
                          "<station_callsign:6>LU1ABC <eor>\n")
            << QStringList{"K1ABC|LU1ABC|FT8|20m|14.075123|15/03/2024|12:00:00|-10|-12||||VA",
                           "LU5FXX|LU1ABC|MFSK|20m|14.080000|15/03/2024|12:15:00|+02|-05||Santa Fe||VA"}
            << QStringList{"> K1ABC y LU5FXX: faltaba el <EOR> entre los dos QSOs, se leyeron por separado"};
        QTest::newRow("LoTW: un campo por línea, la señal propia antes del CALL")
            << QByteArray("ARRL Logbook of the World Status Report\r\n<PROGRAMID:4>LoTW\r\n<eoh>\r\n\r\n"
                          "<APP_LoTW_OWNCALL:6>LU1ABC\r\n<STATION_CALLSIGN:6>LU1ABC\r\n<CALL:5>K1ABC\r\n<BAND:3>20M\r\n"
                          "<FREQ:8>14.07400\r\n<MODE:3>FT8\r\n<QSO_DATE:8>20240315\r\n<TIME_ON:6>120000\r\n"
                          "<QSL_RCVD:1>Y\r\n<QSLRDATE:8>20240320\r\n\r\n"
                          "<APP_LoTW_OWNCALL:6>LU2ABC\r\n<STATION_CALLSIGN:6>LU2ABC\r\n<CALL:4>W1AW\r\n<BAND:3>40M\r\n"
                          "<MODE:2>CW\r\n<QSO_DATE:8>20240316\r\n<TIME_ON:4>0130\r\n<QSL_RCVD:1>Y\r\n<eor>\r\n")
            << QStringList{"K1ABC|LU1ABC|FT8|20m|14.07400|15/03/2024|12:00:00|599|599||||VA",
                           "W1AW|LU2ABC|CW|40m|7.100|16/03/2024|01:30:00|599|599||||VA"}
            << QStringList{"> K1ABC y W1AW: faltaba el <EOR> entre los dos QSOs, se leyeron por separado"};
        QTest::newRow("N1MM+: varios registros en una línea")
            << QByteArray("N1MM+ ADIF Export\r\n<ADIF_VER:5>3.1.0 <PROGRAMID:5>N1MM+ <EOH>\r\n"
                          "<CALL:4:S>W1AW <QSO_DATE:8:D>20240316 <TIME_ON:6>140302 <BAND:3>40M <FREQ:6>7.0255 "
                          "<MODE:2>CW <STATION_CALLSIGN:6>LU1ABC <APP_N1MM_EXCHANGE1:3>100 "
                          "<CALL:5>VE3XX <QSO_DATE:8>20240316 <TIME_ON:6>140410 <BAND:3>40M <FREQ:6>7.0261 <MODE:2>CW "
                          "<STATION_CALLSIGN:6>LU1ABC <EOR>\r\n")
            << QStringList{"W1AW|LU1ABC|CW|40m|7.0255|16/03/2024|14:03:00|599|599||||VA",
                           "VE3XX|LU1ABC|CW|40m|7.0261|16/03/2024|14:04:00|599|599||||VA"}
            << QStringList{"> W1AW y VE3XX: faltaba el <EOR> entre los dos QSOs, se leyeron por separado"};
    }
    void eorPerdidoEnArchivosDeOtros()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, filas);
        QFETCH(QStringList, lista);
        Importacion i;
        i.abre(archivo);
        QCOMPARE(i.lista2(), lista);
        QCOMPARE(espera(), filas);
    }

    // The program's own backup with a CALL's length or a remark edited by
    // hand: a length one too long or too short names the call as it stands
    // in the file; a remark of 8 MB with its right length is named as too
    // long. Only that QSO is refused; every other loads as written.
    void llamadaYObservacionEditadasEnUnRespaldo_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("edicion");
        QTest::addColumn<QString>("motivo");
        for (bool utf8 : {true, false}) {
            const char *cod = utf8 ? "UTF-8" : "Windows-1252";
            QTest::addRow("%s, largo del CALL uno de más", cod) << utf8 << "+1" << "largo erróneo en CALL";
            QTest::addRow("%s, largo del CALL uno de menos", cod) << utf8 << "-1" << "largo erróneo en CALL";
            QTest::addRow("%s, largo del CALL ilegible", cod) << utf8 << "x" << "largo ilegible en CALL";
            QTest::addRow("%s, observación de 8 MB", cod)
                << utf8 << "8MB" << "largo excesivo en COMMENT (más de 65536 caracteres)";
        }
    }
    void llamadaYObservacionEditadasEnUnRespaldo()
    {
        QFETCH(bool, utf8);
        QFETCH(QString, edicion);
        QFETCH(QString, motivo);
        Importacion i;
        const QStringList textos = {utf8 ? QStringLiteral("Aloha from Hawaiʻi") : QStringLiteral("Saludos desde Córdoba"),
                                    QStringLiteral("Muy buena señal"), QStringLiteral("Peña, 73"),
                                    QStringLiteral("73 y buenos DX")};
        for (int k = 0; k < textos.size(); ++k)
            agregaQSOConTexto(k, textos.at(k), QStringLiteral("Ana María"), QStringLiteral("Log inicial"));
        QStringList esperado = qsosDelLog(QStringLiteral("Log inicial"));
        esperado.removeAt(2);
        QByteArray bytes = bytesDelRespaldo(QDir(i.archivos.path()).filePath(QStringLiteral("respaldo.adi")));
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(bytes.contains("Windows-1252"), !utf8);
        const qsizetype llamada = bytes.indexOf("<CALL:5>K2ABC");
        QVERIFY(llamada > 0);
        if (edicion == QLatin1String("+1"))
            bytes.replace(llamada, 8, "<CALL:6>");
        else if (edicion == QLatin1String("-1"))
            bytes.replace(llamada, 8, "<CALL:4>");
        else if (edicion == QLatin1String("x"))
            bytes.replace(llamada, 8, "<CALL:x>");
        else {
            // Pasted from a text of many pages, its length counted right.
            const QString pagina = QStringLiteral("Señal de 59 toda la tarde, antena dipolo, 100 W. ");
            QString largo;
            while (largo.size() < 8 * 1024 * 1024)
                largo += pagina;
            const QByteArray valor = utf8 ? largo.toUtf8() : AAnsi(largo);
            const qsizetype campo = bytes.indexOf("<COMMENT:", llamada);
            const qsizetype ini = bytes.indexOf('>', campo) + 1;
            const qsizetype antes = bytes.mid(campo + 9, ini - 1 - campo - 9).toLongLong();
            bytes.replace(campo, ini - campo + antes, "<COMMENT:" + QByteArray::number(valor.size()) + ">" + valor);
        }
        // Into the logs the backup names, in a fresh folder; what it does not
        // name into the log in use.
        vaciaLogs();
        LogEnUso = QStringLiteral("Copia");
        i.abre(bytes);
        QCOMPARE(i.f->Label6->text(), QStringLiteral("4"));
        QCOMPARE(i.lista2(), (QStringList{"> 1 error(es) ADIF.", "> K2ABC: " + motivo + ", no se importó"}));
        i.f->Command3_Click();
        QCOMPARE(qsosDelLog(), esperado);
    }

    // A backup whose record lost its <EOR> and whose next record's CALL has
    // its length edited: the list names both calls, the second as the file
    // shows it, and that QSO's refusal.
    void eorPerdidoAntesDeUnaLlamadaErronea_data()
    {
        QTest::addColumn<QByteArray>("llamada");
        QTest::newRow("uno de más") << QByteArray("<CALL:6>");
        QTest::newRow("uno de menos") << QByteArray("<CALL:4>");
        QTest::newRow("ilegible") << QByteArray("<CALL:x>");
    }
    void eorPerdidoAntesDeUnaLlamadaErronea()
    {
        QFETCH(QByteArray, llamada);
        Importacion i;
        for (int k = 0; k < 4; ++k)
            agregaQSOConTexto(k, QStringLiteral("Muy buena señal"), QStringLiteral("Ana"), QStringLiteral("Log inicial"));
        QByteArray bytes = bytesDelRespaldo(QDir(i.archivos.path()).filePath(QStringLiteral("respaldo.adi")));
        const qsizetype k3 = bytes.indexOf("<CALL:5>K3ABC");
        const qsizetype eor = bytes.lastIndexOf("<EOR>", k3);
        QVERIFY(k3 > 0 && eor > bytes.indexOf("<CALL:5>K2ABC"));
        bytes.replace(k3, 8, llamada);
        bytes.remove(eor, 5);
        vaciaLogs();
        i.abre(bytes);
        const QString motivo = llamada.contains('x') ? QStringLiteral("largo ilegible en CALL") : QStringLiteral("largo erróneo en CALL");
        QCOMPARE(i.lista2(), (QStringList{"> 1 error(es) ADIF.",
                                          "> K2ABC y K3ABC: faltaba el <EOR> entre los dos QSOs, se leyeron por separado",
                                          "> K3ABC: " + motivo + ", no se importó"}));
        QCOMPARE(i.f->Label9->text(), QStringLiteral("3"));
    }

    // Whatever an operator deletes or breaks by hand in any record of the
    // program's backup (its <EOR>, its line end, both, its CALL's length one
    // more, one less, unreadable or far too long), every QSO of the file is
    // staged or named in the list by its call: none goes unnamed, and a
    // remark's "<EOR><CALL:4>EVIL" is never read as a QSO.
    void ningunQSOSeCallaEnUnRespaldoEditado_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("UTF-8") << true;
        QTest::newRow("Windows-1252") << false;
    }
    void ningunQSOSeCallaEnUnRespaldoEditado()
    {
        QFETCH(bool, utf8);
        Importacion i;
        const QStringList textos = {utf8 ? QStringLiteral("Aloha from Hawaiʻi") : QStringLiteral("Saludos desde Córdoba"),
                                    QStringLiteral("Muy buena señal"), QStringLiteral("<EOR><CALL:4>EVIL 73"),
                                    QStringLiteral("73 y buenos DX")};
        for (int k = 0; k < textos.size(); ++k)
            agregaQSOConTexto(k, textos.at(k), QStringLiteral("Ana María"), QStringLiteral("Log inicial"));
        QByteArray bytes = bytesDelRespaldo(QDir(i.archivos.path()).filePath(QStringLiteral("respaldo.adi")));
        QVERIFY(!bytes.isEmpty());
        const QStringList llamadas = {"K0ABC", "K1ABC", "K2ABC", "K3ABC"};
        const QList<std::pair<QByteArray, QByteArray>> ediciones = {
            {"<EOR>", ""},           {"<EOR>\r\n", ""},       {"\r\n", ""},
            {"<CALL:5>", "<CALL:6>"}, {"<CALL:5>", "<CALL:4>"}, {"<CALL:5>", "<CALL:x>"},
            {"<CALL:5>", "<CALL:55>"}};
        for (int k = 0; k < llamadas.size(); ++k) {
            const qsizetype linea = bytes.indexOf("<CALL:5>" + llamadas.at(k).toLatin1());
            for (const auto &[que, por] : ediciones) {
                QByteArray editado = bytes;
                const qsizetype donde = editado.indexOf(que, que.startsWith("<CALL") ? linea : linea + 1);
                editado.replace(donde, que.size(), por);
                i.abre(editado);
                const QString caso = QStringLiteral("%1, %2 por %3").arg(llamadas.at(k), QString::fromLatin1(que),
                                                                           QString::fromLatin1(por));
                const QStringList lista = i.lista2();
                const QStringList filas = espera();
                for (const QString &l : llamadas) {
                    const bool enLista = std::any_of(lista.cbegin(), lista.cend(), [&](const QString &x) {
                        return x.contains(QStringLiteral("> ") + l) || x.contains(QStringLiteral(" y ") + l);
                    });
                    const bool staged = std::any_of(filas.cbegin(), filas.cend(),
                                                    [&](const QString &f) { return f.startsWith(l + QLatin1Char('|')); });
                    QVERIFY2(enLista || staged, qPrintable(caso + QStringLiteral(": ") + l + QStringLiteral(" perdido; ")
                                                           + lista.join(QStringLiteral(" / "))));
                }
                // The remark's text is never read as a QSO.
                QVERIFY2(!std::any_of(filas.cbegin(), filas.cend(), [](const QString &f) { return f.startsWith("EVIL"); }),
                         qPrintable(caso));
            }
        }
    }

    // Another program's Windows-1252 file (its other values show it: "Peña")
    // that mixes in values in UTF-8. An accented capital and ’ ‘ “ µ ½ make a
    // valid UTF-8 pair whose character stands as no text beside its
    // neighbours: those values read as Windows-1252, while real UTF-8 text,
    // of any script, reads as UTF-8.
    void valoresRealesEnUnArchivoMezclado()
    {
        Importacion i;
        const QList<std::pair<QString, bool>> valores = {  // text, written in UTF-8
            {QStringLiteral("Peña"), false},
            {QStringLiteral("JOSÉ’s son"), false},
            {QStringLiteral("ZOË’s QTH"), false},
            {QStringLiteral("RENÉ’s rig"), false},
            {QStringLiteral("QSL via ANDRÉ’s bureau"), false},
            {QStringLiteral("NOÉ’s antenna"), false},
            {QStringLiteral("PERÚ’s DX"), false},
            {QStringLiteral("Coax Ø½ pulgada"), false},
            {QStringLiteral("CHLOË‘s shack"), false},
            {QStringLiteral("RENÉ“73”"), false},
            {QStringLiteral("JOSÉµW"), false},
            {QStringLiteral("Saludos desde PERÚ…"), false},
            {QStringLiteral("Dijo JOSÉ”"), false},
            {QStringLiteral("Gruß…"), false},
            {QStringLiteral("Aloha from Hawaiʻi"), true},
            {QStringLiteral("Kaʻū district"), true},
            {QStringLiteral("Ærøskøbing"), true},
            {QStringLiteral("Tórshavn, Føroyar"), true},
            {QStringLiteral("Łódź, Gdańsk, Żółć"), true},
            {QStringLiteral("Привет из Москвы"), true},
            {QStringLiteral("Καλημέρα από Αθήνα"), true},
            {QStringLiteral("こんにちは 73"), true},
            {QStringLiteral("73 \U0001F600"), true},
            {QStringLiteral("Grüße, Straße"), true},
            {QStringLiteral("2×5 el. ACME® ©LU1ABC"), true},
            {QStringLiteral("4.7kΩ load"), true},
            {QStringLiteral("İstanbul, Şişli"), true},
        };
        QByteArray a = "<ADIF_VER:5>3.1.4<PROGRAMID:6>Log4OM<EOH>\r\n";
        for (int k = 0; k < valores.size(); ++k) {
            const QByteArray v = valores.at(k).second ? valores.at(k).first.toUtf8() : AAnsi(valores.at(k).first);
            a += qso("K" + QByteArray::number(k) + "AA", "20240801", QByteArray::number(1000 + k),
                     "<COMMENT:" + QByteArray::number(v.size()) + ">" + v + " ");
        }
        {
            // The file as a whole is no UTF-8.
            QStringDecoder decodifica(QStringDecoder::Utf8);
            const QString texto = decodifica(a);
            QVERIFY(decodifica.hasError());
        }
        i.abre(a);
        // Most of the file is Windows-1252: the operator is told so, and
        // every value read as UTF-8 is named.
        QStringList lista = {QStringLiteral("> El archivo se leyó como Windows-1252, juzgado por su contenido")};
        for (int k = 0; k < valores.size(); ++k)
            if (valores.at(k).second)
                lista << QStringLiteral("> K%1AA: COMMENT se leyó como UTF-8, el resto del archivo como Windows-1252").arg(k);
        QCOMPARE(i.lista2(), lista);
        QStringList vistos, esperados;
        for (const QString &f : filas(QStringLiteral("SELECT [Obs] FROM Tabla3 ORDER BY [id]"), {"Obs"}))
            vistos << f;
        for (const auto &[texto, utf8] : valores)
            esperados << texto;
        QCOMPARE(vistos, esperados);
    }

    // A close while the reading waits, answered No, then the close box again:
    // the window goes and so does the reading, and Ctrl+I opens it anew.
    void segundoCierreTrasNoDetieneLaLectura()
    {
        Importacion i;
        i.elegido = QDir(i.archivos.path()).filePath(QStringLiteral("detenido.adi"));
        // Part of a record, then nothing.
        TuberiaDetenida tuberia(i.elegido, QByteArray(kEncabezado) + "<CALL:6>LU1AAA<QSO_DATE:8>2024");
        QVERIFY(tuberia.creada());
        QPointer<Form12> ventana = i.f;
        QElapsedTimer desdeElCierre;
        int cierres = 0;
        QTimer cierre;
        QObject::connect(&cierre, &QTimer::timeout, &cierre, [&] {
            if (!tuberia.escrito() || !ventana || cierres >= 2)
                return;
            ++cierres;
            if (cierres == 2)
                desdeElCierre.start();
            ventana->close();
        });
        cierre.start(300);
        AlMostrarse(i.f, [&] { ventana->Command1_Click(); });
        i.e.guion.respuestas.push_back(RespNo);  // "Cancela el proceso?": No, then the close box again
        i.f1->iadif->trigger();
        const qint64 ms = desdeElCierre.isValid() ? desdeElCierre.elapsed() : -1;
        cierre.stop();
        tuberia.suelta();
        QCOMPARE(cierres, 2);
        QVERIFY2(ms >= 0 && ms < 5000, qPrintable(QStringLiteral("la lectura siguió %1 ms tras el cierre").arg(ms)));
        QCOMPARE(i.e.guion.textos(), QStringList{"Cancela el proceso?"});
        QVERIFY(espera().isEmpty());
        // The menu opens the window again.
        Form12 *otra = form12();
        bool vista = false;
        AlMostrarse(otra, [&] {
            vista = otra->isVisible() && otra->Command1->isEnabled();
            otra->close();
        });
        i.f1->iadif->trigger();
        QVERIFY(vista);
    }

    // A named pipe no program writes to, chosen as the file: the opening
    // must not wait for a writer, so the close box stops it at once.
    void tuberiaSinEscritorSeDetieneAlCerrar()
    {
        Importacion i;
        i.elegido = QDir(i.archivos.path()).filePath(QStringLiteral("sin_escritor.adi"));
        const QByteArray ruta = QFile::encodeName(i.elegido);
        QCOMPARE(::mkfifo(ruta.constData(), 0600), 0);
        std::atomic<bool> suelta{false};
        // Should the opening wait for a writer after all, one comes after 10 s
        // and closes at once, so that the test ends, late, and fails.
        std::thread rescate([&] {
            QElapsedTimer reloj;
            reloj.start();
            while (!suelta && reloj.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            while (!suelta) {
                const int fd = ::open(ruta.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        QPointer<Form12> ventana = i.f;
        QElapsedTimer desdeElCierre;
        QTimer::singleShot(400, i.f, [&] {
            desdeElCierre.start();
            ventana->close();
        });
        AlMostrarse(i.f, [&] { ventana->Command1_Click(); });
        i.e.guion.respuestas.push_back(RespSi);  // "Cancela el proceso?"
        i.f1->iadif->trigger();
        const qint64 ms = desdeElCierre.isValid() ? desdeElCierre.elapsed() : -1;
        suelta = true;
        rescate.join();
        QVERIFY2(ms >= 0 && ms < 5000, qPrintable(QStringLiteral("la lectura siguió %1 ms tras el cierre").arg(ms)));
        QCOMPARE(i.e.guion.textos(), QStringList{"Cancela el proceso?"});
        QVERIFY(!ventana || !ventana->isVisible());
        QVERIFY(espera().isEmpty());
    }

    // Ctrl+I's menu item resets the window and shows it modal.
    void menu()
    {
        Importacion i;
        i.f->Label6->setText(QStringLiteral("12"));
        i.f->Command3->setEnabled(true);
        i.f->Command1->setEnabled(false);
        bool visto = false;
        AlMostrarse(i.f, [&] {
            visto = i.f->isModal() && i.f->Label6->text().isEmpty() && i.f->Command1->isEnabled()
                    && !i.f->Command3->isEnabled();
            i.f->close();
        });
        i.f1->iadif->trigger();
        QVERIFY(visto);
        QCOMPARE(i.f1->iadif->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    }
};

QTEST_MAIN(PruebaVentanaImportacion)
#include "test_importa_ventana.moc"
