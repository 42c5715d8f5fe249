// The ADIF reader and the record conversion, as pure functions over bytes.
#include "exchange/adif_escritura.h"
#include "exchange/adif_lectura.h"
#include "exchange/adif_registros.h"
#include "exchange/importa.h"
#include "platform/ansi.h"

#include "exchange/adif_escritura.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A record summary: its CALL, or "!" + CALL when one of its lengths was
// faulty, then "~" and each field whose overrunning value was dropped.
QStringList resumen(const ArchivoADIFLeido &a)
{
    QStringList r;
    for (const RegistroADIFLeido &x : a.registros) {
        QString s = (x.longitudErronea ? QStringLiteral("!") : QString()) + x.valor(QStringLiteral("CALL"));
        for (const QString &c : x.cortados)
            s += QLatin1Char('~') + c;
        r << s;
    }
    return r;
}

RegistroADIFLeido registro(const QByteArray &campos) { return LeeBytesADIF(campos + "<EOR>").registros.value(0); }

// The same file handed to the reader in pieces of `trozo` bytes, as a file is
// read; with `solo`, keeping only those fields.
ArchivoADIFLeido enTrozos(const QByteArray &archivo, int trozo, const QSet<QString> &solo = {})
{
    LectorADIF l;
    l.guardaSolo(solo);
    for (qsizetype i = 0; i < archivo.size(); i += trozo)
        l.lee(QByteArrayView(archivo).sliced(i, qMin<qsizetype>(trozo, archivo.size() - i)));
    return l.resultado();
}

QStringList valores(const ArchivoADIFLeido &a)
{
    QStringList r;
    for (const RegistroADIFLeido &x : a.registros) {
        QStringList campos;
        for (auto it = x.campos.cbegin(); it != x.campos.cend(); ++it)
            campos << it.key() + QLatin1Char('=') + it.value();
        campos.sort();
        r << campos.join(QLatin1Char(';'));
    }
    return r;
}

// Memory of this process in kB, from /proc/self/status ("VmRSS:", "VmHWM:").
qint64 memoriaKB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The file read as the import reads it; *masKB the memory its peak took
// beyond what was resident before.
LecturaImportacion leeMidiendoMemoria(const QString &ruta, ArchivoADIFLeido *a, qint64 *masKB)
{
    QFile borra(QStringLiteral("/proc/self/clear_refs"));
    if (borra.open(QIODevice::WriteOnly))
        borra.write("5");
    borra.close();
    const qint64 rss = memoriaKB("VmRSS:");
    QString causa;
    const LecturaImportacion r = LeeArchivoImportacion(ruta, a, {}, &causa);
    *masKB = memoriaKB("VmHWM:") - rss;
    return r;
}

// What the import takes of a record: the fields it reads, and what the
// reader noted of them and of the record.
QString loQueImporta(const RegistroADIFLeido &r)
{
    const QSet<QString> &usados = CamposQueLeeLaImportacionADIF();
    QStringList campos, controles;
    for (const QString &c : usados)
        if (r.tiene(c))
            campos << c + QLatin1Char('=') + r.valor(c);
    campos.sort();
    for (const QString &c : r.conControles)
        if (usados.contains(c))
            controles << c;
    return campos.join(QLatin1Char(';')) + QStringLiteral(" | cortados ") + r.cortados.join(QLatin1Char(','))
           + QStringLiteral(" | controles ") + controles.join(QLatin1Char(',')) + (r.longitudErronea ? " | largo" : "")
           + (r.nombraLlamada ? " | llamada" : "");
}

// Every column and flag of a converted QSO.
QString convertido(const QSOImportado &q)
{
    return QStringList{q.Modo,       q.Banda,  q.MyCall,   q.Estacion, q.Fecha,     q.Hora,     q.RSE,
                       q.RSR,        q.Obs,    q.Operador, q.Frecuencia, q.MiGrid,  q.SuGrid,   q.RnT,
                       q.NombreSat,  q.PropMode, q.SOTA,   q.IOTA,     q.POTA,      q.MYSOTA,
                       QString::number(int(q.error)), QString::number(q.sinBandaNiFrecuencia),
                       QString::number(q.rellenados), q.cortados.join(QLatin1Char(',')),
                       q.conControles.join(QLatin1Char(','))}
        .join(QLatin1Char('|'));
}

// An ADIF field of a text in UTF-8 or Windows-1252, its length in bytes.
QByteArray campoTexto(const char *nombre, const QString &valor, bool utf8 = true)
{
    const QByteArray v = utf8 ? valor.toUtf8() : AAnsi(valor);
    return '<' + QByteArray(nombre) + ':' + QByteArray::number(v.size()) + '>' + v;
}

// Remarks as operators type them, shaped like the file's own syntax.
const QStringList kObservacionesConSintaxis = {
    QStringLiteral("SWR <1:5 en 40m"), QStringLiteral("ROE <1:2 ok"),       QStringLiteral("x <12:30 UTC"),
    QStringLiteral("precio <10:00 hs"), QStringLiteral("ant <5: dipolo"),   QStringLiteral("Peña<1:1"),
    QStringLiteral("<2:ab"),           QStringLiteral("nota <3:abc>"),      QStringLiteral("QTH <4:ABCD> fin"),
    QStringLiteral("x<y:z>"),          QStringLiteral("<QTH:6>Madrid"),     QStringLiteral("<A1:2>xy"),
    QStringLiteral("<EOR><CALL:4>EVIL"), QStringLiteral("fin <EOR> <CALL:5>LU9ZZ")};

// A QSO of the log as the writers take it: K<k>ABC on 20 m CW.
QSOADIF qsoDePrueba(int k)
{
    QSOADIF q;
    q.myCall = QStringLiteral("LU1ABC");
    q.estacion = QStringLiteral("K%1ABC").arg(k);
    q.modo = QStringLiteral("CW");
    q.banda = QStringLiteral("20m");
    q.frecuencia = QStringLiteral("14.020");
    q.fecha = QStringLiteral("05/05/2024");
    q.hora = QStringLiteral("10:00");
    q.rse = q.rsr = QStringLiteral("599");
    q.obs = QStringLiteral("Muy buena señal, 73");
    q.rnt = QStringLiteral("1");
    q.nombreLog = QStringLiteral("Log inicial");
    return q;
}

// A file of the program's own with these QSOs, through the writer functions
// of Hacer BackUp > ADIF (`respaldo`) or of the search window's "Exportar
// ADIF".
QByteArray archivoPropio(const QList<QSOADIF> &qsos, bool respaldo)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("propio.adi"));
    QString error;
    const bool escrito =
        respaldo ? EscribeArchivoADIF(
                       ruta,
                       [&](ArchivoADIF &a) {
                           for (const QString &l : EncabezadoADIF(a.utf8()))
                               if (!a.escribeLinea(l))
                                   return true;
                           for (const QSOADIF &q : qsos)
                               if (!a.escribeLinea(RegistroRespaldoADIF(q)))
                                   return true;
                           return true;
                       },
                       &error)
                 : EscribeExportacionADIF(
                       ruta,
                       [&](const CadaQSOADIF &cada) {
                           return std::all_of(qsos.cbegin(), qsos.cend(), [&](const QSOADIF &q) { return cada(q); });
                       },
                       false, &error);
    QFile f(ruta);
    if (!escrito || !f.open(QIODevice::ReadOnly)) {
        qWarning() << "no se escribió" << error;
        return QByteArray();
    }
    return f.readAll();
}

// The fields a record of that writer carries for a QSO, as it means them.
QHash<QString, QString> camposEscritos(const QSOADIF &q, bool respaldo)
{
    QHash<QString, QString> c = {
        {"STATION_CALLSIGN", q.myCall}, {"CALL", q.estacion},  {"MODE", q.modo},
        {"BAND", q.banda},              {"FREQ", q.frecuencia}, {"QSO_DATE", FechaADIF(q.fecha)},
        {"TIME_ON", HoraADIF(q.hora)},  {"RST_SENT", q.rse},    {"RST_RCVD", q.rsr}};
    auto opcional = [&c](const char *campo, const QString &v) {
        if (!std::all_of(v.cbegin(), v.cend(), [](QChar x) { return x == QLatin1Char(' '); }))
            c.insert(QLatin1String(campo), v);
    };
    const QString sat = respaldo ? q.nombreSat.trimmed() : q.nombreSat;
    if (!sat.isEmpty()) {
        c.insert(QStringLiteral("PROP_MODE"), QStringLiteral("SAT"));
        c.insert(QStringLiteral("SAT_NAME"), sat);
        if (!respaldo)
            c.insert(QStringLiteral("BAND_RX"), q.banda == QLatin1String("2m") ? QStringLiteral("70cm") : QStringLiteral("2m"));
    }
    opcional("OPERATOR", q.operador);
    opcional("COMMENT", q.obs);
    opcional("MY_GRIDSQUARE", q.miGrid);
    opcional("GRIDSQUARE", q.suGrid);
    // The backup writes its references without their outer blanks.
    opcional("SOTA_REF", respaldo ? q.sota.trimmed() : q.sota);
    opcional("SIG_INFO", respaldo ? q.pota.trimmed() : q.pota);
    opcional("IOTA_REF", respaldo ? q.iota.trimmed() : q.iota);
    opcional("MY_SOTA_REF", respaldo ? q.mysota.trimmed() : q.mysota);
    if (respaldo) {
        c.insert(QLatin1String(kCampoRnTADIF), q.rnt);
        c.insert(QStringLiteral("LOG_NAME"), q.nombreLog);
    }
    return c;
}

// What a record read holds of those fields, and what the reader noted of it:
// empty notes for a record read exactly.
QString leidoConNotas(const RegistroADIFLeido &r, const QHash<QString, QString> &escritos)
{
    QStringList v;
    for (auto it = r.campos.cbegin(); it != r.campos.cend(); ++it)
        if (escritos.contains(it.key()) || (it.key() != QLatin1String(kCampoControlADIF) && it.key() != QLatin1String("QSL_RCVD")))
            v << it.key() + QLatin1Char('=') + it.value();
    v.sort();
    const QStringList notas = r.cortados + r.conControles + r.enAnsi + r.enUtf8 + r.pareceAnsi + r.pareceUtf8
                              + r.largosIlegibles + r.largosExcesivos;
    return v.join(QStringLiteral(" | ")) + (notas.isEmpty() && !r.longitudErronea && !r.sinEOR && r.tiene(QLatin1String(kCampoControlADIF))
                                                 ? QString()
                                                 : QStringLiteral(" || notas: ") + notas.join(QLatin1Char(','))
                                                       + (r.sinEOR ? " sinEOR" : "") + (r.longitudErronea ? " largo" : "")
                                                       + (r.tiene(QLatin1String(kCampoControlADIF)) ? "" : " sin control"));
}
QString esperadoSinNotas(const QHash<QString, QString> &escritos)
{
    QStringList v;
    for (auto it = escritos.cbegin(); it != escritos.cend(); ++it)
        v << it.key() + QLatin1Char('=') + it.value();
    v.sort();
    return v.join(QStringLiteral(" | "));
}

// A random text of pieces of the file's own syntax, field names, digits,
// letters, blanks, accented letters and signs; with `utf8`, characters
// Windows-1252 has not too.
QString valorConSintaxis(QRandomGenerator &azar, bool utf8)
{
    static const QStringList piezas = {
        "<", ">", ":", ":", "<", "0", "1", "5", "9", "12", "a", "b", "x", "Z", "Q", " ", " ", "  ",
        "<EOR>", "<eor>", "<EOH>", "<EOF>", "CALL", "EOR", "EOH", "LOG_NAME", "STATION_CALLSIGN", "COMMENT",
        "<CALL:", "<CALL:5>", "<call:6>", "<COMMENT:3>", "<LOG_NAME:11>", "<STATION_CALLSIGN:6>",
        "<APP_QUENARIX_CONTROL:12>", "<APP_QUENARIX_RNT:1>", "<QSO_DATE:8>", ":5>", "<1:", "1:5",
        "á", "é", "ñ", "Ñ", "Ú", "È", "Ç", "ü", "ß", "Ø", "€", "…", "’", "“", "”", "«", "»", "°", "½", "¿", "–",
        "\u00A0", "©", "µ", "Ã", "±"};
    static const QStringList soloUtf8 = {"Ж", "ʻ", "\U0001F600", "中", "ğ", "Ω", "ם"};
    QString v;
    const int n = 1 + azar.bounded(10);
    for (int k = 0; k < n; ++k)
        v += utf8 && azar.bounded(6) == 0 ? soloUtf8.at(azar.bounded(soloUtf8.size()))
                                          : piezas.at(azar.bounded(piezas.size()));
    return v;
}

} // namespace

class PruebaLecturaADIF : public QObject {
    Q_OBJECT
private slots:
    void registros_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("llamadas");
        QTest::addColumn<QString>("programa");
        QTest::addColumn<bool>("sinFin");
        const QByteArray enc = "Log de prueba\r\n<ADIF_VER:5>3.1.4\r\n<PROGRAMID:6>WSJT-X\r\n<EOH>\r\n";
        QTest::newRow("un registro por línea, CR LF")
            << enc + "<CALL:5>LU1AA <QSO_DATE:8>20240101 <EOR>\r\n<CALL:4>K1AB <EOR>\r\n"
            << QStringList{"LU1AA", "K1AB"} << "WSJT-X" << false;
        QTest::newRow("todo en una línea")
            << QByteArray("<PROGRAMID:4>LoTW<EOH><CALL:5>LU1AA<EOR><CALL:5>LU2BB<EOR><CALL:5>LU3CC<EOR>")
            << QStringList{"LU1AA", "LU2BB", "LU3CC"} << "LoTW" << false;
        QTest::newRow("LF solo") << QByteArray("<EOH>\n<CALL:5>LU1AA\n<EOR>\n<CALL:5>LU2BB\n<EOR>\n")
                                  << QStringList{"LU1AA", "LU2BB"} << "" << false;
        QTest::newRow("CR solo") << QByteArray("<EOH>\r<CALL:5>LU1AA\r<EOR>\r<CALL:5>LU2BB\r<EOR>\r")
                                  << QStringList{"LU1AA", "LU2BB"} << "" << false;
        QTest::newRow("registro en varias líneas")
            << QByteArray("<eoh>\r\n<call:5>LU1AA\r\n<qso_date:8>20240101\r\n<time_on:4>1200\r\n<eor>\r\n")
            << QStringList{"LU1AA"} << "" << false;
        QTest::newRow("tags en minúscula y programa en minúscula")
            << QByteArray("<programid:5>N1MM+<eoh><Call:5>LU1AA<eor>") << QStringList{"LU1AA"} << "N1MM+" << false;
        QTest::newRow("indicador de tipo") << QByteArray("<CALL:5:S>LU1AA<QSO_DATE:8:D>20240101<EOR>")
                                           << QStringList{"LU1AA"} << "" << false;
        QTest::newRow("sin encabezado") << QByteArray("<CALL:5>LU1AA<EOR>\r\n<CALL:5>LU2BB<EOR>")
                                        << QStringList{"LU1AA", "LU2BB"} << "" << false;
        QTest::newRow("encabezado con texto y signos <>")
            << QByteArray("Exportado <por> alguien < raro\r\n<ADIF_VER:5>3.1.0<EOH><CALL:5>LU1AA<EOR>")
            << QStringList{"LU1AA"} << "" << false;
        QTest::newRow("un tag dentro de un valor no es un campo")
            << QByteArray("<COMMENT:16>ver <CALL:4>XXXX<CALL:5>LU1AA<EOR>") << QStringList{"LU1AA"} << "" << false;
        QTest::newRow("campos APP_ y desconocidos")
            << QByteArray("<APP_N1MM_EXCHANGE1:3>599<APP_LOGGER_X:0><CALL:5>LU1AA<EOR>") << QStringList{"LU1AA"} << ""
            << false;
        QTest::newRow("largo negativo: error del registro y sigue")
            << QByteArray("<EOH><CALL:5>LU1AA<NAME:-3>Ana<EOR><CALL:5>LU2BB<EOR>") << QStringList{"!LU1AA", "LU2BB"}
            << "" << false;
        QTest::newRow("largo enorme") << QByteArray("<CALL:5>LU1AA<NAME:99999999999>Ana<EOR><CALL:5>LU2BB<EOR>")
                                      << QStringList{"!LU1AA", "LU2BB"} << "" << false;
        QTest::newRow("largo que pasa el fin de registro")
            << QByteArray("<CALL:5>LU1AA<COMMENT:40>corto<EOR><CALL:5>LU2BB<EOR><CALL:5>LU3CC<EOR>")
            << QStringList{"LU1AA~COMMENT", "LU2BB", "LU3CC"} << "" << false;
        QTest::newRow("largo que pasa el fin del archivo")
            << QByteArray("<CALL:5>LU1AA<EOR><CALL:5>LU2BB<COMMENT:400>corto<EOR>") << QStringList{"LU1AA", "LU2BB~COMMENT"}
            << "" << false;
        QTest::newRow("largo que entra en el campo siguiente")
            << QByteArray("<CALL:5>LU1AA<OPERATOR:7>M0NOM <MY_GRIDSQUARE:6>IO64NI<EOR><CALL:5>LU2BB<EOR>")
            << QStringList{"LU1AA~OPERATOR", "LU2BB"} << "" << false;
        QTest::newRow("largo que se come el nombre del campo siguiente")
            << QByteArray("<NAME:6>Ana<CALL:5>LU1AA<EOR>") << QStringList{"LU1AA~NAME"} << "" << false;
        // The length wins when it ends where something else begins: what it
        // holds is the sender's text, end marks and tags included.
        QTest::newRow("EOH dentro del largo, termina en un tag")
            << QByteArray("<PROGRAMID:4>Otro<EOH><COMMENT:14>nota <EOH> fin<CALL:5>LU1AA<EOR><CALL:5>LU2BB<EOR>")
            << QStringList{"LU1AA", "LU2BB"} << "Otro" << false;
        QTest::newRow("EOR dentro del largo, termina en un blanco")
            << QByteArray("<CALL:5>LU1AA<COMMENT:11>a <EOR> b c <EOR>\r\n<CALL:5>LU2BB<EOR>") << QStringList{"LU1AA", "LU2BB"}
            << "" << false;
        QTest::newRow("EOR dentro del largo, termina en un fin de línea")
            << QByteArray("<CALL:5>LU1AA<COMMENT:9>a <EOR> b\r\n<EOR>") << QStringList{"LU1AA"} << "" << false;
        QTest::newRow("EOR dentro del largo, termina en el fin del archivo")
            << QByteArray("<CALL:5>LU1AA<EOR><CALL:5>LU2BB<EOR><COMMENT:5><EOR>") << QStringList{"LU1AA", "LU2BB"} << ""
            << false;
        QTest::newRow("un CALL dentro del largo")
            << QByteArray("<COMMENT:16>ver <CALL:4>EVIL <CALL:5>LU1AA<EOR>") << QStringList{"LU1AA"} << "" << false;
        QTest::newRow("largo que cruza un EOR y termina en medio de un valor")
            << QByteArray("<CALL:5>LU1AA<COMMENT:12>corto<EOR><CALL:5>LU2BB<EOR>") << QStringList{"LU1AA~COMMENT", "LU2BB"}
            << "" << false;
        // A length that takes a record's end and a new record's first field
        // would make that QSO vanish into a remark: in another program's file
        // it is the wrong length, in the program's own it is the remark.
        {
            const QByteArray valor = "abc <eor>\r\n<call:6>LU2BBB";
            const QByteArray siguiente = " <qso_date:8>20240101 <time_on:4>1200 <eor>\r\n<call:6>LU3CCC <eor>\r\n";
            QTest::newRow("largo que se come el registro siguiente y termina en un blanco")
                << "<PROGRAMID:6>WSJT-X<EOH>\r\n<call:6>LU1AAA <comment:" + QByteArray::number(valor.size()) + ">"
                       + valor + siguiente
                << QStringList{"LU1AAA~COMMENT", "LU2BBB", "LU3CCC"} << "WSJT-X" << false;
            QTest::newRow("largo que se come el registro siguiente, sin encabezado")
                << "<call:6>LU1AAA <comment:" + QByteArray::number(valor.size()) + ">" + valor + siguiente
                << QStringList{"LU1AAA~COMMENT", "LU2BBB", "LU3CCC"} << "" << false;
        }
        QTest::newRow("largo que se come un EOR y el campo que lo sigue, termina en un tag")
            << QByteArray("<CALL:5>LU1AA<COMMENT:9>abc <EOR><CALL:5>LU2BB<EOR>")
            << QStringList{"LU1AA~COMMENT", "LU2BB"} << "" << false;
        QTest::newRow("un EOR y un CALL en la observación de un archivo propio")
            << QByteArray("<PROGRAMID:17>Quen Arix Vantelo<EOH>\r\n<CALL:5>LU1AA<COMMENT:20>a <EOR> <CALL:4>EVIL<EOR>\r\n"
                          "<CALL:5>LU2BB<EOR>\r\n")
            << QStringList{"LU1AA", "LU2BB"} << "Quen Arix Vantelo" << false;
        QTest::newRow("el mismo EOR y CALL en el archivo de otro programa")
            << QByteArray("<PROGRAMID:6>WSJT-X<EOH>\r\n<CALL:5>LU1AA<COMMENT:20>a <EOR> <CALL:4>EVIL<EOR>\r\n"
                          "<CALL:5>LU2BB<EOR>\r\n")
            << QStringList{"LU1AA~COMMENT", "EVIL", "LU2BB"} << "WSJT-X" << false;
        // The program writes a record on one line: in its own file a length
        // edited by hand that takes a line end costs that value, never the
        // next QSO, while a remark with end marks on its line stays whole.
        {
            const QByteArray propio = "ADIF de Quen Arix Vantelo\r\n<PROGRAMID:17>Quen Arix Vantelo\r\n<EOH>\r\n";
            const QByteArray siguientes = "<EOR>\r\n<CALL:5>LU2BB<COMMENT:9>a b c d e<EOR>\r\n<CALL:5>LU3CC<EOR>\r\n";
            auto hasta = [&](const QByteArray &texto, const char *fin) {
                // The remark "texto" under the length of everything up to `fin` in what follows.
                const QByteArray resto = texto + siguientes;
                const qsizetype largo = resto.indexOf(fin, texto.size());
                return propio + "<CALL:5>LU1AA<COMMENT:" + QByteArray::number(largo) + ">" + resto;
            };
            const QStringList tres = {"LU1AA~COMMENT", "LU2BB", "LU3CC"};
            QTest::newRow("archivo propio: LOG_NAME acortado hasta el fin de línea")
                << propio + "<CALL:5>LU1AA<LOG_NAME:11>Casa<EOR>\r\n<CALL:5>LU2BB<LOG_NAME:11>Log inicial<EOR>\r\n"
                << QStringList{"LU1AA~LOG_NAME", "LU2BB"} << kProgramaADIF << false;
            QTest::newRow("archivo propio: observación acortada hasta un blanco del registro siguiente")
                << hasta("hola", " b") << tres << kProgramaADIF << false;
            QTest::newRow("archivo propio: observación acortada hasta el fin de la línea siguiente")
                << hasta("hola", "\r\n<CALL:5>LU3CC") << tres << kProgramaADIF << false;
            QTest::newRow("archivo propio: observación acortada hasta su propio EOR")
                << hasta("hola", "\r\n<CALL:5>LU2BB") << tres << kProgramaADIF << false;
            QTest::newRow("archivo propio: observación acortada hasta el fin del archivo")
                << propio + "<CALL:5>LU1AA<EOR>\r\n<CALL:5>LU2BB<COMMENT:9>ab<EOR>\r\n"
                << QStringList{"LU1AA", "LU2BB~COMMENT"} << kProgramaADIF << false;
            QTest::newRow("archivo propio: EOR y CALL pegados en la observación")
                << propio + "<CALL:5>LU1AA<COMMENT:17><EOR><CALL:4>EVIL<EOR>\r\n<CALL:5>LU2BB<COMMENT:10>fin <EOR> <EOR>\r\n"
                << QStringList{"LU1AA", "LU2BB"} << kProgramaADIF << false;
        }
        // A CALL whose length cannot be read is a record all the same: the
        // import counts it as faulty instead of passing it over.
        QTest::newRow("CALL de largo negativo") << QByteArray("<CALL:-6>LU1AA<QSO_DATE:8>20240101<EOR>")
                                                << QStringList{"!"} << "" << false;
        QTest::newRow("CALL de largo ilegible") << QByteArray("<CALL:xx>LU1AA<EOR><CALL:5>LU2BB<EOR>")
                                                << QStringList{"!", "LU2BB"} << "" << false;
        QTest::newRow("CALL de largo desmedido") << QByteArray("<CALL:999999999>LU1AA<EOR><CALL:5>LU2BB<EOR>")
                                                 << QStringList{"!", "LU2BB"} << "" << false;
        QTest::newRow("un < suelto antes de los registros")
            << QByteArray("nota: 3 < 4 ") + QByteArray(3000, 'x') + "<CALL:5>LU1AA<EOR>" << QStringList{"LU1AA"} << ""
            << false;
        QTest::newRow("una dirección entre <> no es un campo")
            << QByteArray("<COMMENT:22>web <http://lu1aa.ar> <CALL:5>LU1AA<EOR>") << QStringList{"LU1AA"} << ""
            << false;
        QTest::newRow("largo ilegible") << QByteArray("<CALL:5>LU1AA<NAME:x>Ana<EOR>") << QStringList{"!LU1AA"} << ""
                                        << false;
        QTest::newRow("registro cortado sin EOR")
            << QByteArray("<CALL:5>LU1AA<EOR><CALL:5>LU2BB<QSO_DATE:8>20240101") << QStringList{"LU1AA"} << "" << true;
        // <EOF> ends a record whose <EOR> was lost, in any file.
        QTest::newRow("EOF tras un registro sin EOR, otro programa")
            << QByteArray("<PROGRAMID:6>WSJT-X<EOH>\r\n<CALL:5>LU1AA <QSO_DATE:8>20240101 <EOR>\r\n"
                          "<CALL:5>LU2BB <QSO_DATE:8>20240102 \r\n<EOF>\r\n")
            << QStringList{"LU1AA", "LU2BB"} << "WSJT-X" << false;
        // Only the program's own file holds a record on a line: another
        // program's file that ends inside a record, a line end after it, is
        // cut short.
        QTest::newRow("otro programa cortado en su último registro, tras un fin de línea")
            << QByteArray("<PROGRAMID:6>WSJT-X<EOH>\r\n<CALL:5>LU1AA<EOR>\r\n<CALL:5>LU2BB <QSO_DATE:8>20240102\r\n")
            << QStringList{"LU1AA"} << "WSJT-X" << true;
        QTest::newRow("texto tras el último EOR sin llamada")
            << QByteArray("<CALL:5>LU1AA<EOR>\r\n<EOF>\r\n") << QStringList{"LU1AA"} << "" << false;
        QTest::newRow("dos archivos pegados")
            << QByteArray("<PROGRAMID:1>A<EOH><CALL:5>LU1AA<EOR><PROGRAMID:1>B<EOH><CALL:5>LU2BB<EOR>")
            << QStringList{"LU1AA", "LU2BB"} << "B" << false;
        QTest::newRow("EOR con largo") << QByteArray("<CALL:5>LU1AA<EOR:0><CALL:5>LU2BB<eor:0>")
                                       << QStringList{"LU1AA", "LU2BB"} << "" << false;
        QTest::newRow("vacío") << QByteArray() << QStringList{} << "" << false;
    }
    void registros()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, llamadas);
        QFETCH(QString, programa);
        QFETCH(bool, sinFin);
        const ArchivoADIFLeido a = LeeBytesADIF(archivo);
        QCOMPARE(resumen(a), llamadas);
        QCOMPARE(a.programa, programa);
        QCOMPARE(a.registroSinFin, sinFin);
        // Read a piece at a time, wherever the pieces are cut, the file gives the same.
        for (int trozo : {1, 2, 3, 7, 64}) {
            const ArchivoADIFLeido b = enTrozos(archivo, trozo);
            QCOMPARE(resumen(b), llamadas);
            QCOMPARE(valores(b), valores(a));
            QCOMPARE(b.programa, programa);
            QCOMPARE(b.registroSinFin, sinFin);
        }
        // Counting alone gives every record, those without a call too.
        LectorADIF cuenta(false);
        cuenta.lee(archivo, true);
        QCOMPARE(cuenta.registrosLeidos(), a.registros.size());
        QVERIFY(cuenta.resultado().registros.isEmpty());
        // Every record that names a call is one of the file's QSOs, whether its
        // call could be read or not.
        QCOMPARE(ResumeADIF(a).registros.size(), llamadas.size());
    }

    // The text the sender meant, whatever the encoding and whatever the length counts.
    // A length of 65536 characters is a value; one more is no length.
    void largoMaximoDeUnValor()
    {
        const QByteArray justo(kLargoMaximoValorADIF, 'x');
        const RegistroADIFLeido r = registro("<CALL:5>LU1AA<COMMENT:65536>" + justo);
        QCOMPARE(r.valor(QStringLiteral("COMMENT")).size(), kLargoMaximoValorADIF);
        QVERIFY(!r.longitudErronea);
        const RegistroADIFLeido s = registro("<CALL:5>LU1AA<COMMENT:65537>" + justo + 'x');
        QVERIFY(s.longitudErronea);
        QCOMPARE(s.largosExcesivos, QStringList{"COMMENT"});
        QCOMPARE(MotivoRechazoADIF(s, QStringLiteral("LU1AA")), QStringLiteral("largo excesivo en COMMENT (más de 65536 caracteres)"));
    }

    void codificacion_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("siguiente");
        const QString jose = QStringLiteral("José Peña");
        const QByteArray u = jose.toUtf8();  // 11 bytes, 9 characters
        QTest::newRow("UTF-8, largo en bytes") << "<NAME:11>" + u + "<CALL:5>LU1AA<EOR>" << jose << "LU1AA";
        QTest::newRow("UTF-8, largo en caracteres") << "<NAME:9>" + u + "<CALL:5>LU1AA<EOR>" << jose << "LU1AA";
        QTest::newRow("UTF-8 con BOM, en bytes")
            << "\xEF\xBB\xBF<NAME:11>" + u + " <CALL:5>LU1AA<EOR>" << jose << "LU1AA";
        QTest::newRow("UTF-8 en bytes, salto de línea detrás")
            << "<NAME:11>" + u + "\r\n<CALL:5>LU1AA<EOR>" << jose << "LU1AA";
        QTest::newRow("Windows-1252") << QByteArray("<NAME:9>Jos\xE9 Pe\xF1" "a<CALL:5>LU1AA<EOR>") << jose << "LU1AA";
        const QString emoji = QStringLiteral("ok \U0001F600");
        QTest::newRow("fuera del plano básico, en bytes")
            << "<NAME:7>" + emoji.toUtf8() + "<CALL:5>LU1AA<EOR>" << emoji << "LU1AA";
        QTest::newRow("fuera del plano básico, en caracteres")
            << "<NAME:4>" + emoji.toUtf8() + "<CALL:5>LU1AA<EOR>" << emoji << "LU1AA";
        const QString utf16 = QStringLiteral("<NAME:9>") + jose + QStringLiteral("<CALL:5>LU1AA<EOR>");
        QTest::newRow("UTF-16 LE con BOM")
            << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
            << jose << "LU1AA";
        QTest::newRow("valor con < dentro") << QByteArray("<NAME:3>a<b<CALL:5>LU1AA<EOR>") << "a<b" << "LU1AA";
        // Bytes 0x80-0x9F are letters and signs in Windows-1252 (control codes in Latin-1).
        QTest::newRow("Windows-1252: comillas, raya y euro")
            << QByteArray("<NAME:16>\x93" "Caf\xE9\x94 \x96 5\x80 \x91ok\x92<CALL:5>LU1AA<EOR>")
            << QStringLiteral("“Café” – 5€ ‘ok’") << "LU1AA";
    }
    void codificacion()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, nombre);
        QFETCH(QString, siguiente);
        for (int trozo : {0, 1, 2, 5}) {
            const ArchivoADIFLeido a = trozo ? enTrozos(archivo, trozo) : LeeBytesADIF(archivo);
            QCOMPARE(a.registros.size(), 1);
            QCOMPARE(a.registros.at(0).valor(QStringLiteral("NAME")), nombre);
            QCOMPARE(a.registros.at(0).valor(QStringLiteral("CALL")), siguiente);
            QVERIFY(!a.registros.at(0).longitudErronea);
        }
    }

    // Each value is read in its own encoding: one Windows-1252 byte garbles
    // only its own value, never the UTF-8 of the others.
    void codificacionPorValor()
    {
        const QByteArray archivo = "<PROGRAMID:6>Log4OM<EOH><NAME:11>" + QStringLiteral("José Peña").toUtf8()
                                   + "<QTH:8>A Coru\xF1" "a<COMMENT:7>" + QStringLiteral("73 Año").toUtf8()
                                   + "<CALL:5>EA1AA<EOR>";
        for (int trozo : {0, 1, 4}) {
            const ArchivoADIFLeido a = trozo ? enTrozos(archivo, trozo) : LeeBytesADIF(archivo);
            QCOMPARE(a.registros.size(), 1);
            const RegistroADIFLeido &r = a.registros.at(0);
            QVERIFY(!r.longitudErronea);
            QCOMPARE(r.valor(QStringLiteral("NAME")), QStringLiteral("José Peña"));
            QCOMPARE(r.valor(QStringLiteral("QTH")), QStringLiteral("A Coruña"));
            QCOMPARE(r.valor(QStringLiteral("COMMENT")), QStringLiteral("73 Año"));
            QCOMPARE(r.valor(QStringLiteral("CALL")), QStringLiteral("EA1AA"));
        }
    }

    // A file is read in one encoding when it has one. In Windows-1252 an
    // upper-case accented letter and a sign after it ("Ú…") are also a valid
    // UTF-8 pair: such a value is read as UTF-8 only where that gives likely
    // text, and this program's file, written in one encoding, is read in one.
    void codificacionDelArchivo_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("comentarios");  // COMMENT of each record
        const QStringList cuatro = {QStringLiteral("Saludos desde PERÚ…"), QStringLiteral("Dijo JOSÉ”"),
                                    QStringLiteral("Estoy AQUÍ…"), QStringLiteral("73 DESDE PERÚ…")};
        // Each upper-case letter of Spanish with each sign that makes a UTF-8 pair of it.
        QStringList pares;
        for (QChar letra : QStringLiteral("ÉÍÓÚÑÜ"))
            for (QChar signo : QStringLiteral("…”’«»°ºª·–—€™\u00A0"))
                pares << QStringLiteral("DESDE AB") + letra + signo + QStringLiteral(" fin");
        const QStringList utf8Probable = {QStringLiteral("JA1ABCさん 73"), QStringLiteral("Привет из Москвы"),
                                          QStringLiteral("Jose\u0301 (acento aparte)"), QStringLiteral("73 \u2764\uFE0F"),
                                          QStringLiteral("«Año» 5 € — ok"), QStringLiteral("Καλημέρα")};
        auto registros = [](const QStringList &textos, bool utf8) {
            QByteArray a;
            for (int k = 0; k < textos.size(); ++k) {
                const QByteArray v = utf8 ? textos.at(k).toUtf8() : AAnsi(textos.at(k));
                a += "<CALL:5>LU" + QByteArray::number(k % 10) + "AA<COMMENT:" + QByteArray::number(v.size()) + ">" + v
                     + "<EOR>\r\n";
            }
            return a;
        };
        auto archivo = [&](const QByteArray &programa, const QStringList &textos, bool utf8) {
            return "Encabezado\r\n<PROGRAMID:" + QByteArray::number(programa.size()) + ">" + programa + "<EOH>\r\n"
                   + registros(textos, utf8);
        };
        const QByteArray propio = kProgramaADIF;
        const QStringList conEne = cuatro + QStringList{QStringLiteral("Peña, Ñandú y Córdoba")};
        // The program's own files as this version writes them: the header
        // field says the bytes tell the encoding.
        auto exacto = [&](const QStringList &textos, bool utf8) {
            return "Encabezado\r\n<PROGRAMID:17>" + propio + "<" + QByteArray(kCampoCodificacionADIF)
                   + (utf8 ? ":5>UTF-8" : ":12>Windows-1252") + "<EOH>\r\n" + registros(textos, utf8);
        };
        QTest::newRow("propio en Windows-1252, con otros acentos") << exacto(conEne, false) << conEne;
        // A pair that only UTF-8 would read as text is still Windows-1252 in
        // a file that is no UTF-8.
        const QStringList marca = {QStringLiteral("MARCA CAFÉ®"), QStringLiteral("Peña")};
        QTest::newRow("propio en Windows-1252, CAFÉ® y Peña") << exacto(marca, false) << marca;
        QTest::newRow("propio en Windows-1252, cada letra con cada signo y un acento")
            << exacto(pares + QStringList{QStringLiteral("Córdoba")}, false) << pares + QStringList{QStringLiteral("Córdoba")};
        QTest::newRow("propio en UTF-8, cada letra con cada signo") << exacto(pares, true) << pares;
        const QStringList okina = {QStringLiteral("Aloha from Hawaiʻi"), QStringLiteral("QTH Oʻahu, KH6"),
                                   QStringLiteral("Kauaʻi – Hanalei"), QStringLiteral("José Núñez, 73"),
                                   QStringLiteral("Año nuevo en Córdoba")};
        QTest::newRow("propio en UTF-8, ʻokina y castellano") << exacto(okina, true) << okina;
        QTest::newRow("propio en UTF-8, texto que sólo UTF-8 da") << exacto(utf8Probable + cuatro, true)
                                                                  << utf8Probable + cuatro;

        // Own files of an earlier version, whose header lacks that field:
        // read as that version did, one encoding per file.
        QTest::newRow("propio anterior en Windows-1252, sólo los cuatro (todo UTF-8 válido)")
            << archivo(propio, cuatro, false) << cuatro;
        QTest::newRow("propio anterior en Windows-1252, con otros acentos") << archivo(propio, conEne, false) << conEne;
        QTest::newRow("propio anterior en Windows-1252, cada letra con cada signo")
            << archivo(propio, pares, false) << pares;
        // Each pair alone: its UTF-8 reading must be unlikely by itself.
        for (const QString &par : pares)
            QTest::newRow(qPrintable(QStringLiteral("propio anterior en Windows-1252, sólo ") + par.mid(8, 2)))
                << archivo(propio, {par}, false) << QStringList{par};
        // More values likely in UTF-8 than not, but the file is not wholly
        // UTF-8: Windows-1252, one encoding for the file.
        const QStringList mayoria = {QStringLiteral("VI SES PÅ…"), QStringLiteral("KIITOS, HYVÄ…"), QStringLiteral("Peña")};
        QTest::newRow("propio anterior en Windows-1252, PÅ… y HYVÄ… con Peña") << archivo(propio, mayoria, false) << mayoria;
        const QStringList conEmoji = cuatro + QStringList{QStringLiteral("73 \U0001F600")};
        QTest::newRow("propio anterior en UTF-8") << archivo(propio, conEmoji, true) << conEmoji;
        QTest::newRow("propio anterior en UTF-8, cada letra con cada signo")
            << archivo(propio, pares + QStringList{QStringLiteral("\U0001F600")}, true)
            << pares + QStringList{QStringLiteral("\U0001F600")};
        QTest::newRow("propio anterior en UTF-8, con texto que sólo UTF-8 da")
            << archivo(propio, utf8Probable + cuatro, true) << utf8Probable + cuatro;

        // Another program's Windows-1252 whose bytes are all valid UTF-8 by
        // accident: weighed whole, it is Windows-1252.
        QTest::newRow("otro programa en Windows-1252 todo UTF-8 válido, sólo los cuatro")
            << archivo("OtroLog", cuatro, false) << cuatro;
        QTest::newRow("otro programa en Windows-1252, con otros acentos") << archivo("OtroLog", conEne, false) << conEne;
        // Ñ before a sign is a Cyrillic letter of UTF-8 read as
        // Windows-1252: no text of another program's file.
        QStringList paresSinEnie;
        for (const QString &par : pares)
            if (!par.contains(QChar(0xD1)))
                paresSinEnie << par;
        QTest::newRow("otro programa en Windows-1252, cada letra con cada signo y un acento")
            << archivo("OtroLog", paresSinEnie + QStringList{QStringLiteral("Córdoba")}, false)
            << paresSinEnie + QStringList{QStringLiteral("Córdoba")};
        QTest::newRow("otro programa en UTF-8") << archivo("OtroLog", conEne, true) << conEne;
        QTest::newRow("otro programa en UTF-8, cada letra con cada signo") << archivo("OtroLog", pares, true) << pares;
        QTest::newRow("otro programa en UTF-8, con texto que sólo UTF-8 da")
            << archivo("OtroLog", utf8Probable, true) << utf8Probable;
        // Values written each in its own encoding by another program.
        const QByteArray mezcla = archivo("OtroLog", conEne, false) + registros(utf8Probable + conEmoji, true);
        QTest::newRow("otro programa, mezcla de las dos") << mezcla << conEne + utf8Probable + conEmoji;
    }
    void codificacionDelArchivo()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, comentarios);
        for (int trozo : {0, 1, 3, 64}) {
            const ArchivoADIFLeido a = trozo ? enTrozos(archivo, trozo) : LeeBytesADIF(archivo);
            QStringList vistos;
            for (const RegistroADIFLeido &r : a.registros) {
                QVERIFY(r.cortados.isEmpty() && !r.longitudErronea);
                vistos << r.valor(QStringLiteral("COMMENT"));
            }
            QCOMPARE(vistos, comentarios);
        }
    }

    // Other programs' files: one wholly valid UTF-8 is UTF-8; one that is
    // not is Windows-1252, but for the values that only UTF-8 reads as text
    // (a file that really mixes the two). `codificaciones` holds "u" (UTF-8)
    // or "w" (Windows-1252) per value, as the sender wrote it.
    void archivosDeOtrosProgramas_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QString>("codificaciones");
        const QStringList utf8 = {QStringLiteral("Hawaiʻi"),
                                  QStringLiteral("Oʻahu"),
                                  QStringLiteral("Kauaʻi"),
                                  QStringLiteral("4.7kΩ"),
                                  QStringLiteral("Tnx 73 ДЕ RА3АВС"),
                                  QStringLiteral("José Núñez"),
                                  QStringLiteral("Ελλάδα"),
                                  QStringLiteral("GRAZIE NICOLÒ"),
                                  QStringLiteral("VI SES PÅ"),
                                  QStringLiteral("50 Ω"),
                                  QStringLiteral("Zürich – 73"),
                                  QStringLiteral("73 \U0001F600")};
        QTest::newRow("UTF-8") << utf8 << QString(utf8.size(), QLatin1Char('u'));
        // Values whose bytes are each an ambiguous pair, alone in the file.
        const QStringList ambiguos = {QStringLiteral("VI SES PÅ"), QStringLiteral("GRAZIE NICOLÒ"),
                                      QStringLiteral("ALLÔ")};
        QTest::newRow("UTF-8, sólo pares ambiguos") << ambiguos << QStringLiteral("uuu");
        // Ã, Å or Ä before a sign ("AMANHÃ”", "PÅ…") is the mark of UTF-8
        // read as Windows-1252 ("VI SES PÃ…" for "VI SES PÅ"): in another
        // program's file it reads as UTF-8 whatever most of the file is in.
        const QStringList ansi = {QStringLiteral("PERCHÈ…"),       QStringLiteral("GRAZIE NICOLÒ…"),
                                  QStringLiteral("São Paulo"),     QStringLiteral("Göteborg"),
                                  QStringLiteral("Peña"),          QStringLiteral("Crème brûlée"),
                                  QStringLiteral("Saludos desde PERÚ…"), QStringLiteral("Dijo JOSÉ”"),
                                  QStringLiteral("CAFÉ® de Peña")};
        QTest::newRow("Windows-1252") << ansi << QString(ansi.size(), QLatin1Char('w'));
        QStringList pares;
        // « opens a word and € stands beside figures: right after a word
        // they are no text. Å, Ä, Ã and Ñ before any of these signs are UTF-8
        // read as Windows-1252 ("ABÅ…" is "ABŅ").
        for (QChar letra : QStringLiteral("ÆÇÈÌÒÉÍÓÚÜ"))
            for (QChar signo : QStringLiteral("…”’»°ºª·–—™\u00A0"))
                pares << QStringLiteral("DESDE AB") + letra + signo + QStringLiteral(" fin");
        QTest::newRow("Windows-1252, cada letra con cada signo y un acento")
            << pares + QStringList{QStringLiteral("Peña")} << QString(pares.size() + 1, QLatin1Char('w'));
        // A mixed file: each UTF-8 value is text only in UTF-8 for one reason.
        QTest::newRow("mezcla: tres bytes") << QStringList{QStringLiteral("Peña"), QStringLiteral("SALUDOS – 73"), QStringLiteral("PERÚ…")}
                                            << QStringLiteral("wuw");
        QTest::newRow("mezcla: un byte que no es signo de fin de palabra")
            << QStringList{QStringLiteral("Peña"), QStringLiteral("CAFÉ"), QStringLiteral("PERCHÈ…")} << QStringLiteral("wuw");
        QTest::newRow("mezcla: tras una minúscula")
            << QStringList{QStringLiteral("Peña"), QStringLiteral("Perú"), QStringLiteral("ALLÔ…")} << QStringLiteral("wuw");
        QTest::newRow("mezcla: antes de una letra")
            << QStringList{QStringLiteral("Peña"), QStringLiteral("Oʻahu"), QStringLiteral("NICOLÒ…")} << QStringLiteral("wuw");
        // ß is a small letter and ends German words before any sign; ® and ©
        // end a trade name as ™ does.
        QTest::newRow("mezcla: ß y ® junto a un valor que no es UTF-8")
            << QStringList{QStringLiteral("Gruß…"), QStringLiteral("Schloß’"), QStringLiteral("NESCAFÉ®"),
                           QStringLiteral("„Gruß“ aus Köln"), QStringLiteral("PERÚ©"), QStringLiteral("Peña")}
            << QStringLiteral("wwwwww");
        // Â ends no word: with a sign after it, it is a sign of Latin-1 in UTF-8.
        QTest::newRow("mezcla: signos de Latin-1 en UTF-8")
            << QStringList{QStringLiteral("Peña"), QStringLiteral("ACME®"), QStringLiteral("© LU1ABC"),
                           QStringLiteral("QTH 45°"), QStringLiteral("Gruß…")}
            << QStringLiteral("wuuuw");
        QTest::newRow("mezcla: cirílico con R latina y emoji")
            << QStringList{QStringLiteral("Tnx 73 ДЕ RА3АВС"), QStringLiteral("São Paulo"), QStringLiteral("73 \U0001F600")}
            << QStringLiteral("uwu");
    }
    void archivosDeOtrosProgramas()
    {
        QFETCH(QStringList, textos);
        QFETCH(QString, codificaciones);
        QByteArray archivo = "<ADIF_VER:5>3.1.4<PROGRAMID:6>Log4OM<EOH>\r\n";
        for (int k = 0; k < textos.size(); ++k) {
            const QByteArray v = codificaciones.at(k) == QLatin1Char('u') ? textos.at(k).toUtf8() : AAnsi(textos.at(k));
            archivo += "<CALL:5>LU" + QByteArray::number(k % 10) + "AA<COMMENT:" + QByteArray::number(v.size()) + ">" + v
                       + "<EOR>\r\n";
        }
        for (int trozo : {0, 1, 7}) {
            const ArchivoADIFLeido a = trozo ? enTrozos(archivo, trozo) : LeeBytesADIF(archivo);
            QStringList vistos;
            for (const RegistroADIFLeido &r : a.registros)
                vistos << r.valor(QStringLiteral("COMMENT"));
            QCOMPARE(vistos, textos);
        }
    }

    // Which bytes weigh clearly more probable as UTF-8, for each class of
    // Windows-1252 byte a two-byte pair may read as: Â, a capital, ×, ß, and
    // after it a sign that ends a word, another sign, a letter or an
    // undefined byte.
    void pesoPorClase_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ASCII") << QByteArray("LU1ABC 73") << false;
        QTest::newRow("no es UTF-8: Peña") << QByteArray("Pe\xF1" "a") << false;
        QTest::newRow("no es UTF-8: À y Á, que no empiezan ninguno") << QByteArray("\xC0\x85 \xC1\xA9") << false;
        QTest::newRow("no es UTF-8: ð a ÿ con signos") << QByteArray("\xF5\x80\x80\x80") << false;
        QTest::newRow("no es UTF-8: un signo solo") << QByteArray("73\x85") << false;
        QTest::newRow("tres bytes: raya") << QByteArray("SALUDOS \xE2\x80\x93 73") << true;
        QTest::newRow("cuatro bytes: emoji") << QByteArray("73 \xF0\x9F\x98\x80") << true;
        // Each sign that ends a word, after É at the end of a capital word.
        for (const uchar signo : {0x80, 0x85, 0x92, 0x94, 0x96, 0x97, 0x99, 0xA0, 0xA9, 0xAA, 0xAB, 0xAE, 0xB0, 0xB7,
                                  0xBA, 0xBB})
            QTest::newRow(qPrintable(QStringLiteral("mayúscula y %1").arg(DesdeAnsi(QByteArray(1, char(signo))))))
                << QByteArray("JOS\xC9") + char(signo) << false;
        QTest::newRow("mayúscula y signo tras una minúscula") << QByteArray("Jos\xC3\xA9") << true;
        QTest::newRow("mayúscula y signo antes de una letra") << QByteArray("\xC3\xBAltimo") << true;
        // Opening signs, signs of numbers, letters and undefined bytes, after
        // the capital whose pairs are the letters of Latin-1, inside a word
        // ("João" is "JoÃ£o" in Windows-1252).
        for (const uchar otro : {0x82, 0x84, 0xA1, 0xBF, 0xA7, 0xA3, 0x89, 0xB1, 0xB2, 0xBD, 0x93, 0x8A, 0xB5,
                                 0x81, 0x8D, 0x8F, 0x90, 0x9D})
            QTest::newRow(qPrintable(QStringLiteral("mayúscula y byte %1").arg(otro, 2, 16)))
                << QByteArray("Jo\xC3") + char(otro) + "o" << true;
        QTest::newRow("Ó al principio: ÓSCAR") << QByteArray("\xC3\x93SCAR") << true;
        // After É, Ë, Ú or Ø the same bytes make a phonetic letter, a spacing
        // modifier or an Arabic letter, which no word mixes with Latin
        // letters and no Arabic word is made of alone: no sign of UTF-8.
        for (const uchar otro : {0xA1, 0xBF, 0xA7, 0xA3, 0xB1, 0xB2, 0xBD, 0x93, 0x91, 0x9C, 0xB5})
            QTest::newRow(qPrintable(QStringLiteral("É y byte %1 en una palabra").arg(otro, 2, 16)))
                << QByteArray("JOS\xC9") + char(otro) + "s" << false;
        QTest::newRow("Ë y ’ en una palabra") << QByteArray("ZO\xCB\x92s QTH") << false;
        QTest::newRow("Ú y ’ tras una letra") << QByteArray("PER\xDA\x92s") << false;
        QTest::newRow("Ú y … tras una letra") << QByteArray("Saludos desde PER\xDA\x85") << false;
        QTest::newRow("Ø y ½ entre blancos") << QByteArray("antena \xD8\xBD onda") << false;
        // The letters that do stand there: the ʻokina inside a word, Latin
        // letters beyond Latin-1, Cyrillic and Greek among their own, a
        // Greek letter alone as a sign, Arabic among Arabic.
        QTest::newRow("ʻokina") << QByteArray("Hawai\xCA\xBBi") << true;
        QTest::newRow("ʻokina y ū") << QByteArray("Ka\xCA\xBB\xC5\xAB") << true;
        QTest::newRow("polaco") << QByteArray("Gda\xC5\x84sk") << true;
        QTest::newRow("turco: İ antes de una letra") << QByteArray("\xC4\xB0stanbul") << true;
        QTest::newRow("cirílico") << QByteArray("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82") << true;
        QTest::newRow("griego como signo tras una letra: 4.7kΩ") << QByteArray("4.7k\xCE\xA9") << true;
        QTest::newRow("griego como signo antes de una letra: Ωhm") << QByteArray("50 \xCE\xA9hm") << true;
        QTest::newRow("árabe") << QByteArray("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7") << true;
        QTest::newRow("Â y °") << QByteArray("QTH 45\xC2\xB0") << true;
        QTest::newRow("Â y ®") << QByteArray("ACME\xC2\xAE") << true;
        QTest::newRow("Â y nbsp tras mayúscula") << QByteArray("AB\xC2\xA0") << true;
        QTest::newRow("ß y …") << QByteArray("Gru\xDF\x85") << false;
        QTest::newRow("ß y ’ antes de una letra") << QByteArray("Schlo\xDF\x92s") << false;
        QTest::newRow("ß y “") << QByteArray("Gru\xDF\x93") << false;
        QTest::newRow("ß y ®") << QByteArray("Stra\xDF\xAE") << false;
        QTest::newRow("ß y š") << QByteArray("Gro\xDF\x9A") << false;
        QTest::newRow("ß y un byte indefinido") << QByteArray("Gro\xDF\x81") << true;
        QTest::newRow("× y … tras una minúscula") << QByteArray("x\xD7\x85") << false;
        QTest::newRow("× y ” antes de una letra") << QByteArray("3\xD7\x94m") << false;
        QTest::newRow("× y letras hebreas") << QByteArray("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D") << true;
        QTest::newRow("× y ½: sin carácter asignado") << QByteArray("2\xD7\xBD") << false;
        // Latin Extended between capitals and before a small letter is no
        // text; the letters languages write with are.
        QTest::newRow("È y ’ entre mayúsculas: NOȒs") << QByteArray("NO\xC8\x92s dipole") << false;
        QTest::newRow("Ç y ’ tras mayúsculas: KOǒs") << QByteArray("KO\xC7\x92s tower") << false;
        QTest::newRow("rumano: ș ț") << QStringLiteral("București, Timișoara, Constanța").toUtf8() << true;
        QTest::newRow("pinyin: ǎ ǒ") << QStringLiteral("nǐ hǎo, Lǒu").toUtf8() << true;
        QTest::newRow("vietnamita: ơ ư") << QStringLiteral("Trường Sơn, cơ").toUtf8() << true;
    }
    void pesoPorClase()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const PesoLecturas p = PesaLecturas(bytes);
        QVERIFY2((p.preferida() == Lectura::Utf8) == utf8,
                 qPrintable(QStringLiteral("UTF-8 %1, Windows-1252 %2").arg(p.rarezasUtf8).arg(p.rarezasAnsi)));
    }

    // The program's own files come back exact by construction: every value
    // the writer puts into a part is read in the encoding its header
    // declares, whatever else the value's bytes could be. Each letter or
    // sign of Windows-1252 beyond ASCII followed by each of them, then a
    // letter, a blank or the value's end, after capitals and after small
    // letters ("NOÈ’s" is valid UTF-8 too); and random values of every
    // character each encoding holds.
    void propioExactoPorConstruccion_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("Windows-1252") << false;
        QTest::newRow("UTF-8") << true;
    }
    void propioExactoPorConstruccion()
    {
        QFETCH(bool, utf8);
        QString ansi;
        for (int b = 0x80; b <= 0xFF; ++b)
            if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
                ansi += CaracterAnsi(b);
        QStringList valores;
        for (QChar x : ansi)
            for (QChar y : ansi)
                for (const char *fin : {"s", " s", ""})
                    for (const char *antes : {"NO", "no"})
                        valores << QLatin1String(antes) + x + y + QLatin1String(fin);
        QRandomGenerator azar(74);
        QString imprimibles = ansi;
        for (char c = 0x20; c < 0x7F; ++c)
            imprimibles += QLatin1Char(c);
        for (int k = 0; k < 3000; ++k) {
            QString v;
            const int largo = 1 + azar.bounded(16);
            for (int j = 0; j < largo; ++j) {
                if (!utf8 || azar.bounded(2)) {
                    v += imprimibles.at(azar.bounded(imprimibles.size()));
                    continue;
                }
                // Any character but a control and half a surrogate pair.
                char32_t u;
                do
                    u = char32_t(0xA0 + azar.bounded(0x110000 - 0xA0));
                while (u >= 0xD800 && u <= 0xDFFF);
                v += QString::fromUcs4(&u, 1);
            }
            valores << v;
        }
        // What keeps the whole file in its encoding.
        valores << (utf8 ? QStringLiteral("73 \U0001F600") : QStringLiteral("Peña"));

        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("propio.adi"));
        constexpr int kPorRegistro = 100;
        QString error;
        QVERIFY2(EscribeArchivoADIF(
                     ruta,
                     [&](ArchivoADIF &a) {
                         for (const QString &l : EncabezadoADIF(a.utf8()))
                             if (!a.escribeLinea(l))
                                 return true;
                         for (int i = 0; i < valores.size(); i += kPorRegistro) {
                             QString campos = CampoADIF(QStringLiteral("CALL"), QStringLiteral("LU%1AA").arg(i));
                             for (int j = i; j < qMin(i + kPorRegistro, int(valores.size())); ++j)
                                 campos += CampoADIF(QStringLiteral("APP_V%1").arg(j - i), valores.at(j));
                             if (!a.escribeLinea(RegistroADIF(campos)))
                                 return true;
                         }
                         return true;
                     },
                     &error),
                 qPrintable(error));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains(QByteArray("<") + kCampoCodificacionADIF + (utf8 ? ":5>UTF-8" : ":12>Windows-1252")));
        const ArchivoADIFLeido a = LeeBytesADIF(bytes);
        QCOMPARE(a.registros.size(), (valores.size() + kPorRegistro - 1) / kPorRegistro);
        QCOMPARE(a.codificacionJuzgada, QString());
        int distintos = 0;
        for (int i = 0; i < valores.size(); ++i) {
            const RegistroADIFLeido &r = a.registros.at(i / kPorRegistro);
            QVERIFY(r.enAnsi.isEmpty() && r.enUtf8.isEmpty() && r.cortados.isEmpty() && !r.longitudErronea);
            const QString leido = r.valor(QStringLiteral("APP_V%1").arg(i % kPorRegistro));
            if (leido != valores.at(i) && ++distintos <= 10)
                qWarning() << "escrito" << valores.at(i) << "leído" << leido;
        }
        QCOMPARE(distintos, 0);
    }

    // The program's own records read exactly by construction: the backup's
    // and the search export's records of QSOs whose every text field holds
    // random pieces of ADIF's syntax (tags, end marks, the writer's own field
    // names, "<1:5"), blanks, accents and signs, and the remarks operators
    // type that way, come back field by field as written and with nothing
    // noted, in either encoding, read whole or a piece at a time.
    void propioExactoConSintaxisEnLosValores_data()
    {
        QTest::addColumn<bool>("respaldo");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("respaldo, Windows-1252") << true << false;
        QTest::newRow("respaldo, UTF-8") << true << true;
        QTest::newRow("exportación, Windows-1252") << false << false;
        QTest::newRow("exportación, UTF-8") << false << true;
    }
    void propioExactoConSintaxisEnLosValores()
    {
        QFETCH(bool, respaldo);
        QFETCH(bool, utf8);
        QRandomGenerator azar(79);
        QList<QSOADIF> qsos;
        auto qso = [&](int k) {
            QSOADIF q;
            QString *textos[] = {&q.myCall,   &q.estacion, &q.modo,  &q.banda, &q.frecuencia, &q.hora,
                                 &q.rse,      &q.rsr,      &q.nombreSat, &q.operador, &q.obs,    &q.miGrid,
                                 &q.suGrid,   &q.sota,     &q.iota,  &q.pota,  &q.mysota,     &q.rnt,
                                 &q.nombreLog};
            for (QString *t : textos)
                *t = valorConSintaxis(azar, utf8);
            q.fecha = QDate(2020, 1, 1).addDays(k % 1500).toString(QStringLiteral("dd/MM/yyyy"));
            return q;
        };
        // The named remarks, as remark, operator and log name.
        for (int k = 0; k < kObservacionesConSintaxis.size(); ++k) {
            QSOADIF q = qso(k);
            q.obs = q.operador = q.nombreLog = kObservacionesConSintaxis.at(k);
            qsos << q;
        }
        while (qsos.size() < 1500)
            qsos << qso(int(qsos.size()));
        const QByteArray bytes = archivoPropio(qsos, respaldo);
        QVERIFY(bytes.contains(QByteArray("<") + kCampoCodificacionADIF + (utf8 ? ":5>UTF-8" : ":12>Windows-1252")));
        QStringList esperado;
        for (const QSOADIF &q : qsos)
            esperado << esperadoSinNotas(camposEscritos(q, respaldo));
        for (int trozo : {0, 61, 4099}) {
            const ArchivoADIFLeido a = trozo ? enTrozos(bytes, trozo) : LeeBytesADIF(bytes);
            QCOMPARE(a.registros.size(), qsos.size());
            QVERIFY(!a.registroSinFin);
            QCOMPARE(a.codificacionJuzgada, QString());
            int distintos = 0;
            for (int k = 0; k < qsos.size(); ++k) {
                const QString leido = leidoConNotas(a.registros.at(k), camposEscritos(qsos.at(k), respaldo));
                if (leido != esperado.at(k) && ++distintos <= 5)
                    qWarning().noquote() << "trozo" << trozo << "QSO" << k << "\nescrito" << esperado.at(k) << "\nleído  "
                                         << leido;
            }
            QCOMPARE(distintos, 0);
        }
    }

    // A backup edited by hand in one record (its <EOR>, its line end, both,
    // its CALL's length, its remark lengthened or shortened with the length
    // kept), or with a QSO pasted before one of its records without the
    // station's call and with its <eor> lost, in the four styles other
    // programs write: every record the edit did not touch reads exactly, its
    // remark full of ADIF's syntax as it is, and the edited or pasted QSO is
    // read as a QSO of its own, however the file is cut into pieces.
    void danoJuntoARegistrosExactos_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("edicion");
        for (bool utf8 : {false, true})
            for (const char *e : {"sin <EOR>", "sin <EOR> ni fin de línea", "sin fin de línea", "CALL uno de más",
                                  "CALL uno de menos", "CALL ilegible", "observación alargada", "observación acortada",
                                  "pegado: blancos", "pegado: minúsculas en una línea", "pegado: un campo por línea",
                                  "pegado: tabuladores"})
                QTest::addRow("%s, %s", utf8 ? "UTF-8" : "Windows-1252", e) << utf8 << QString::fromLatin1(e);
    }
    void danoJuntoARegistrosExactos()
    {
        QFETCH(bool, utf8);
        QFETCH(QString, edicion);
        QList<QSOADIF> qsos;
        for (int k = 0; k < 6; ++k) {
            QSOADIF q = qsoDePrueba(k);
            q.hora = QStringLiteral("10:0%1").arg(k);
            q.obs = kObservacionesConSintaxis.at(k) + (utf8 ? QStringLiteral(" Жора") : QStringLiteral(" Peña"));
            q.operador = kObservacionesConSintaxis.at(k + 6);
            q.suGrid = QStringLiteral("GF05");
            q.rnt = QString::number(k % 3);
            q.nombreLog = k % 2 ? QStringLiteral("Casa <1:2>") : QStringLiteral("Log inicial");
            qsos << q;
        }
        QByteArray bytes = archivoPropio(qsos, true);
        QVERIFY(bytes.contains(utf8 ? "UTF-8" : "Windows-1252"));
        // The third record edited; or a QSO pasted before it.
        const qsizetype linea = bytes.indexOf("<CALL:5>K2ABC");
        const qsizetype inicio = bytes.lastIndexOf("\r\n", linea) + 2;
        const qsizetype eor = bytes.indexOf("<EOR>", linea);
        const qsizetype comentario = bytes.indexOf("<COMMENT:", linea);
        const qsizetype valor = bytes.indexOf('>', comentario) + 1;
        QVERIFY(linea > 0 && eor > linea && comentario > linea && valor < eor);
        bool pegado = false;
        if (edicion == QLatin1String("sin <EOR>"))
            bytes.remove(eor, 5);
        else if (edicion == QLatin1String("sin <EOR> ni fin de línea"))
            bytes.remove(eor, 7);
        else if (edicion == QLatin1String("sin fin de línea"))
            bytes.remove(eor + 5, 2);
        else if (edicion.startsWith(QLatin1String("CALL")))
            bytes.replace(linea, 8, edicion.endsWith(QLatin1String("más")) ? "<CALL:6>" : edicion.endsWith(QLatin1String("menos")) ? "<CALL:4>" : "<CALL:x>");
        else if (edicion == QLatin1String("observación alargada"))
            bytes.insert(valor + 3, " y algo más");
        else if (edicion == QLatin1String("observación acortada"))
            bytes.remove(valor + 2, 2);
        else {
            pegado = true;
            const QString estilo = edicion.mid(8);
            const QString texto =
                estilo == QLatin1String("blancos")
                    ? QStringLiteral("<QSO_DATE:8>20240505 <TIME_ON:4>1015 <CALL:6>OH2XYZ <BAND:3>20m <MODE:2>CW "
                                     "<COMMENT:14>from Jyväskylä \r\n")
                : estilo == QLatin1String("minúsculas en una línea")
                    ? QStringLiteral("<qso_date:8>20240505<time_on:4>1015<call:6>OH2XYZ<band:3>20m<mode:2>CW"
                                     "<comment:14>from Jyväskylä\r\n")
                : estilo == QLatin1String("un campo por línea")
                    ? QStringLiteral("<qso_date:8>20240505\r\n<time_on:4>1015\r\n<call:6>OH2XYZ\r\n<band:3>20m\r\n"
                                     "<mode:2>CW\r\n<comment:14>from Jyväskylä\r\n")
                    : QStringLiteral("<qso_date:8>20240505\t<time_on:4>1015\t<call:6>OH2XYZ\t<band:3>20m\t<mode:2>CW\t"
                                     "<comment:14>from Jyväskylä\t\r\n");
            bytes.insert(inicio, utf8 ? texto.toUtf8() : AAnsi(texto));
        }
        const QHash<QString, QString> oh2xyz = {{"QSO_DATE", "20240505"}, {"TIME_ON", "1015"}, {"CALL", "OH2XYZ"},
                                                {"BAND", "20m"},         {"MODE", "CW"},
                                                {"COMMENT", QStringLiteral("from Jyväskylä")}};
        for (int trozo : {1, 3, 64, 4096, int(bytes.size())}) {
            const ArchivoADIFLeido a = enTrozos(bytes, trozo);
            const QString donde = QStringLiteral("%1 en trozos de %2").arg(edicion).arg(trozo);
            QVERIFY2(a.registros.size() == qsos.size() + (pegado ? 1 : 0), qPrintable(donde));
            QVERIFY2(!a.registroSinFin, qPrintable(donde));
            int k = 0;
            for (const RegistroADIFLeido &r : a.registros) {
                if (pegado && r.valor(QStringLiteral("CALL")) == QLatin1String("OH2XYZ")) {
                    // The pasted QSO with its own fields alone, its <eor> named lost.
                    QCOMPARE(esperadoSinNotas(r.campos), esperadoSinNotas(oh2xyz));
                    QVERIFY(r.sinEOR && r.sigueOtroQSO);
                    continue;
                }
                const QHash<QString, QString> escritos = camposEscritos(qsos.at(k), true);
                if (pegado || k != 2)
                    QVERIFY2(leidoConNotas(r, escritos) == esperadoSinNotas(escritos),
                             qPrintable(donde + QStringLiteral(": ") + leidoConNotas(r, escritos)));
                else
                    QVERIFY2(LlamadaDeRegistroADIF(r) == QLatin1String("K2ABC"), qPrintable(donde));
                ++k;
            }
        }
    }

    // Another program's file whose accented values all happen to be valid
    // UTF-8 (capitals before signs) is weighed whole: Windows-1252, and the
    // file's encoding so judged is told. Real UTF-8 files stay UTF-8.
    void otroProgramaPesadoEntero_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<bool>("utf8");
        const QStringList porAccidente = {
            QStringLiteral("JOSÉ’s son"),   QStringLiteral("ZOË’s QTH"),       QStringLiteral("Saludos desde PERÚ…"),
            QStringLiteral("CAFÉ½ taza"),   QStringLiteral("NICOLÒ’s rig"),    QStringLiteral("JOSÉ”"),
            QStringLiteral("ATÉ·LOGO"),     QStringLiteral("NOÈ’s dipole"),   QStringLiteral("MOSÈ’s QTH"),
            QStringLiteral("GIOSUÈ’s son"), QStringLiteral("KOÇ’s tower"),     QStringLiteral("CAFFÈ… grazie"),
            QStringLiteral("Estoy AQUÍ…"),  QStringLiteral("Gruß…"),           QStringLiteral("NESCAFÉ®")};
        QTest::newRow("Windows-1252 válido en UTF-8 por accidente") << porAccidente << false;
        QTest::newRow("los mismos en UTF-8") << porAccidente << true;
        const QStringList reales = {QStringLiteral("José Núñez"), QStringLiteral("Dummy load 50 Ω"),
                                    QStringLiteral("λ/4 dipole"), QStringLiteral("Å i Lofoten"),
                                    QStringLiteral("À la prochaine"), QStringLiteral("חנה"),
                                    QStringLiteral("GRAZIE NICOLÒ"), QStringLiteral("VI SES PÅ")};
        QTest::newRow("UTF-8 real, con pares que se leen en las dos") << reales << true;
    }
    void otroProgramaPesadoEntero()
    {
        QFETCH(QStringList, textos);
        QFETCH(bool, utf8);
        QByteArray archivo = "Exportado por OtroLog\r\n<PROGRAMID:7>OtroLog<EOH>\r\n";
        for (int k = 0; k < textos.size(); ++k) {
            const QByteArray v = utf8 ? textos.at(k).toUtf8() : AAnsi(textos.at(k));
            archivo += "<CALL:5>LU" + QByteArray::number(k % 10) + "AA <COMMENT:" + QByteArray::number(v.size()) + ">" + v
                       + " <EOR>\r\n";
        }
        QCOMPARE(QStringDecoder(QStringDecoder::Utf8).decode(archivo).operator QString().contains(QChar(0xFFFD)), false);
        for (int trozo : {0, 1, 7}) {
            const ArchivoADIFLeido a = trozo ? enTrozos(archivo, trozo) : LeeBytesADIF(archivo);
            QStringList vistos;
            for (const RegistroADIFLeido &r : a.registros) {
                vistos << r.valor(QStringLiteral("COMMENT"));
                QVERIFY(r.enAnsi.isEmpty() && r.enUtf8.isEmpty());
            }
            QCOMPARE(vistos, textos);
            QCOMPARE(a.codificacionJuzgada, utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"));
        }
    }

    // A remark of which the import keeps only a start is weighed on what it
    // holds, whole or cut, in either encoding; a long one settles on its
    // start.
    void observacionLargaPesada_data()
    {
        QTest::addColumn<QString>("frase");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("NOÈ’s, KOÇ’s en Windows-1252") << QStringLiteral("NOÈ’s dipole, KOÇ’s tower; ") << false;
        QTest::newRow("NOÈ’s, KOÇ’s en UTF-8") << QStringLiteral("NOÈ’s dipole, KOÇ’s tower; ") << true;
        QTest::newRow("50 Ω y λ/4 en UTF-8") << QStringLiteral("Dummy load 50 Ω, λ/4; ") << true;
    }
    void observacionLargaPesada()
    {
        QFETCH(QString, frase);
        QFETCH(bool, utf8);
        for (const int veces : {1, 40, 1500}) {
            const QString obs = frase.repeated(veces);
            const QByteArray v = utf8 ? obs.toUtf8() : AAnsi(obs);
            const QByteArray archivo = "<PROGRAMID:7>OtroLog<EOH>\r\n<CALL:5>LU1AA<QSO_DATE:8>20240101<TIME_ON:4>1200"
                                       "<MODE:2>CW<COMMENT:" + QByteArray::number(v.size()) + ">" + v + "<EOR>\r\n";
            LectorADIF l;
            l.guardaSolo(CamposQueLeeLaImportacionADIF());
            l.guardaHasta(LargosQueGuardaLaImportacionADIF());
            l.lee(archivo, true);
            const ArchivoADIFLeido a = l.resultado();
            QCOMPARE(a.registros.size(), 1);
            QCOMPARE(a.codificacionJuzgada, utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"));
            QCOMPARE(ConvierteRegistroADIF(a.registros.first(), false, QString()).Obs,
                     PrimerosCaracteresADIF(obs, LargosQueGuardaLaImportacionADIF().value(QStringLiteral("COMMENT"))));
        }
    }

    // Names, places and words of many languages and the signs operators
    // type, each as it is written in UTF-8 and, where the code page holds
    // it, in Windows-1252, in files of one encoding and files that mix the
    // two: each value reads as written, and each one read otherwise than
    // most of the file is named.
    void tablaDeIdiomas_data()
    {
        QTest::addColumn<QString>("como");
        for (const char *c : {"Windows-1252 con otros acentos", "Windows-1252 sin otros acentos", "UTF-8", "mezcla",
                              "UTF-8 con un registro en Windows-1252"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    void tablaDeIdiomas()
    {
        QFETCH(QString, como);
        const QStringList tabla = {
            // Spanish, Portuguese, French, Italian, German, Dutch
            QStringLiteral("José Peña"), QStringLiteral("Córdoba"), QStringLiteral("¿Cómo estás? ¡Hola!"),
            QStringLiteral("JOSÉ’s son"), QStringLiteral("Saludos desde PERÚ…"), QStringLiteral("São Paulo"),
            QStringLiteral("João"), QStringLiteral("ATÉ·LOGO"), QStringLiteral("Crème brûlée"), QStringLiteral("À bientôt"),
            QStringLiteral("Noël, garçon"), QStringLiteral("À la prochaine"), QStringLiteral("Perché"),
            QStringLiteral("NOÈ’s dipole"), QStringLiteral("GIOSUÈ’s son"), QStringLiteral("CAFFÈ… grazie"),
            QStringLiteral("NICOLÒ’s rig"), QStringLiteral("Grüße aus Köln"), QStringLiteral("Straße"), QStringLiteral("Ruïne"),
            // Swedish, Norwegian, Danish, Finnish, Icelandic, Catalan, Albanian
            QStringLiteral("Göteborg"), QStringLiteral("Å i Lofoten"), QStringLiteral("Tromsø"), QStringLiteral("Ødegård"),
            QStringLiteral("Æbleskiver"), QStringLiteral("Hyvää päivää"), QStringLiteral("Reykjavík"),
            QStringLiteral("Þórshöfn"), QStringLiteral("col·legi"), QStringLiteral("ZOË’s QTH"), QStringLiteral("Tiranë"),
            // Turkish, Polish, Czech, Romanian, Hungarian, Esperanto, Vietnamese, Pinyin, Hawaiian
            QStringLiteral("KOÇ’s tower"), QStringLiteral("İstanbul"), QStringLiteral("Şanlıurfa"), QStringLiteral("Łódź"),
            QStringLiteral("Kraków"), QStringLiteral("Gdańsk"), QStringLiteral("Dvořák"), QStringLiteral("Plzeň"),
            QStringLiteral("București"), QStringLiteral("Timișoara"), QStringLiteral("Győr"), QStringLiteral("ĉu vi"),
            QStringLiteral("Hà Nội"), QStringLiteral("Trường Sơn"), QStringLiteral("nǐ hǎo"), QStringLiteral("Hawaiʻi"),
            // Greek, Russian, Ukrainian, Hebrew, Arabic, Japanese, Chinese, Korean
            QStringLiteral("Ελλάδα"), QStringLiteral("Αθήνα"), QStringLiteral("Москва"), QStringLiteral("Київ"),
            QStringLiteral("חנה"), QStringLiteral("שלום"), QStringLiteral("مرحبا"), QStringLiteral("東京"),
            QStringLiteral("さようなら"), QStringLiteral("北京"), QStringLiteral("서울"),
            // Signs
            QStringLiteral("Dummy load 50 Ω"), QStringLiteral("λ/4 dipole"), QStringLiteral("10 µF"),
            QStringLiteral("QTH 45°"), QStringLiteral("±0.5 dB"), QStringLiteral("½ onda"), QStringLiteral("CAFÉ½ taza"),
            QStringLiteral("“73”"), QStringLiteral("‘QRZ’"), QStringLiteral("Hasta luego…"), QStringLiteral("ACME®"),
            QStringLiteral("© LU1ABC"), QStringLiteral("5 €"), QStringLiteral("4.7kΩ"), QStringLiteral("SWR 1,5 – ok"),
            QStringLiteral("JOSÉ”"), QStringLiteral("25 °C")};
        // Each value's encoding as the file's writer wrote it: 'u' or 'w'.
        QStringList textos;
        QString codificaciones;
        auto agrega = [&](const QString &t, QChar c) {
            textos << t;
            codificaciones += c;
        };
        bool mayoriaUtf8 = true;
        if (como.startsWith(QLatin1String("Windows-1252"))) {
            mayoriaUtf8 = false;
            for (const QString &t : tabla)
                if (CabeEnAnsi(t) && (como.contains(QLatin1String("con otros")) || !EsUtf8Valido(AAnsi(t)) == false))
                    agrega(t, QLatin1Char('w'));
            if (como.contains(QLatin1String("con otros")))
                agrega(QStringLiteral("Peña y Ñandú"), QLatin1Char('w'));
        } else if (como == QLatin1String("mezcla")) {
            int k = 0;
            for (const QString &t : tabla)
                agrega(t, CabeEnAnsi(t) && k++ % 2 ? QLatin1Char('w') : QLatin1Char('u'));
        } else {
            for (const QString &t : tabla)
                agrega(t, QLatin1Char('u'));
        }
        QByteArray archivo = "<ADIF_VER:5>3.1.4<PROGRAMID:7>OtroLog<EOH>\r\n";
        QStringList listados;
        for (int k = 0; k < textos.size(); ++k) {
            const bool u = codificaciones.at(k) == QLatin1Char('u');
            const QByteArray v = u ? textos.at(k).toUtf8() : AAnsi(textos.at(k));
            archivo += "<CALL:6>LU" + QByteArray::number(1000 + k) + "<COMMENT:" + QByteArray::number(v.size()) + ">" + v
                       + "<EOR>\r\n";
            if (u != mayoriaUtf8)
                listados << QStringLiteral("LU%1:COMMENT").arg(1000 + k);
        }
        QStringList otros;  // the record of the other encoding: QTH, NAME, COMMENT
        if (como.contains(QLatin1String("con un registro"))) {
            otros = {QStringLiteral("KOÇ’s tower"), QStringLiteral("Peña"), QStringLiteral("GIOSUÈ’s son")};
            archivo += "<CALL:5>IK0WR<QTH:" + QByteArray::number(otros.at(0).size()) + ">" + AAnsi(otros.at(0))
                       + "<NAME:4>" + AAnsi(otros.at(1)) + "<COMMENT:" + QByteArray::number(otros.at(2).size()) + ">"
                       + AAnsi(otros.at(2)) + "<EOR>\r\n";
            listados << QStringLiteral("IK0WR:QTH,NAME,COMMENT");
        }
        const ArchivoADIFLeido a = LeeBytesADIF(archivo);
        QCOMPARE(a.codificacionJuzgada, mayoriaUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"));
        QStringList vistos, nombrados, mal;
        for (const RegistroADIFLeido &r : a.registros) {
            const QStringList &otra = mayoriaUtf8 ? r.enAnsi : r.enUtf8;
            QVERIFY((mayoriaUtf8 ? r.enUtf8 : r.enAnsi).isEmpty());
            if (!otra.isEmpty())
                nombrados << r.valor(QStringLiteral("CALL")) + QLatin1Char(':') + otra.join(QLatin1Char(','));
            if (r.valor(QStringLiteral("CALL")) != QLatin1String("IK0WR"))
                vistos << r.valor(QStringLiteral("COMMENT"));
        }
        for (int k = 0; k < textos.size(); ++k)
            if (k >= vistos.size() || vistos.at(k) != textos.at(k))
                mal << codificaciones.at(k) + QStringLiteral(" ") + textos.at(k) + QStringLiteral(" → ") + vistos.value(k);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
        QCOMPARE(vistos.size(), textos.size());
        if (!otros.isEmpty()) {
            const RegistroADIFLeido &r = a.registros.last();
            QCOMPARE((QStringList{r.valor(QStringLiteral("QTH")), r.valor(QStringLiteral("NAME")),
                                  r.valor(QStringLiteral("COMMENT"))}),
                     otros);
        }
        QCOMPARE(nombrados, listados);
    }

    // A backup this program's previous version wrote in Windows-1252, whose
    // bytes happen to be all valid UTF-8 ("PERÚ…" alone), still reads exactly.
    void respaldoDeLaVersionAnterior()
    {
        QFile f(QFINDTESTDATA(QStringLiteral("exchange/golden/respaldo_2_1_27_windows1252.adi")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.contains(kCampoCodificacionADIF));
        const ArchivoADIFLeido a = LeeBytesADIF(bytes);
        QStringList vistos;
        for (const RegistroADIFLeido &r : a.registros) {
            QVERIFY(r.cortados.isEmpty() && !r.longitudErronea);
            QCOMPARE(r.valor(QStringLiteral("GRIDSQUARE")), QStringLiteral("FH17"));
            vistos << r.valor(QStringLiteral("COMMENT"));
        }
        QCOMPARE(vistos, (QStringList{QStringLiteral("Saludos desde PERÚ…"), QStringLiteral("Dijo JOSÉ”"),
                                      QStringLiteral("Estoy AQUÍ…")}));
    }

    // The same backup of an earlier version (no check in its records) with a
    // QSO pasted before its second record, without the station's call and
    // with its <eor> lost: the second CALL begins the next QSO with its
    // station's call; none is lost or takes another's fields.
    void pegadoSinEstacionEnRespaldoAnterior()
    {
        QFile f(QFINDTESTDATA(QStringLiteral("exchange/golden/respaldo_2_1_27_windows1252.adi")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        QVERIFY(!bytes.contains(kCampoControlADIF));
        const qsizetype segundo = bytes.indexOf("<STATION_CALLSIGN:6>LU1ABC<CALL:6>OA4AA1");
        QVERIFY(segundo > 0);
        bytes.insert(segundo, "<qso_date:8>20240505 <time_on:4>1015 <call:6>OH2XYZ <band:3>20m <mode:2>CW "
                              "<comment:14>from Jyv\xE4skyl\xE4 \r\n");
        for (int trozo : {1, 7, int(bytes.size())}) {
            QStringList vistos;
            for (const RegistroADIFLeido &r : enTrozos(bytes, trozo).registros)
                vistos << r.valor(QStringLiteral("CALL")) + QLatin1Char('/') + r.valor(QStringLiteral("STATION_CALLSIGN"))
                              + QLatin1Char('/') + r.valor(QStringLiteral("TIME_ON")) + QLatin1Char('/')
                              + r.valor(QStringLiteral("LOG_NAME")) + (r.cortados.isEmpty() ? "" : " cortados");
            QCOMPARE(vistos, (QStringList{"OA4AA0/LU1ABC/1200/Base 1", "OH2XYZ//1015/", "OA4AA1/LU1ABC/1200/Base 1",
                                          "OA4AA2/LU1ABC/1200/Base 1"}));
        }
    }

    // No control character is kept in a value: each becomes a blank, as the
    // writer makes it, and the record names the fields that held one.
    void controles_data()
    {
        QTest::addColumn<QByteArray>("campos");
        QTest::addColumn<QString>("llamada");
        QTest::addColumn<QString>("obs");
        QTest::addColumn<QStringList>("conControles");  // as the reader lists them
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("guardados");  // stored fields that held one
        const QByteArray resto = "<QSO_DATE:8>20240315<TIME_ON:4>1200<BAND:3>40m<MODE:2>CW";
        const int ok = int(ErrorImportacion::Ninguno), adif = int(ErrorImportacion::ADIF);
        // "~" stands for a NUL byte.
        auto nul = [&resto](QByteArray b) { return resto + b.replace('~', '\0'); };
        QTest::newRow("NUL en CALL") << nul("<CALL:6>LU3N~L") << "LU3N L" << "" << QStringList{"CALL"}
                                     << adif << QStringList{};
        QTest::newRow("NUL en la observación")
            << nul("<CALL:5>LU3NL<COMMENT:6>a~b~~c") << "LU3NL" << "a b  c"
            << QStringList{"COMMENT"} << ok << QStringList{"COMMENT"};
        QTest::newRow("tab y saltos de línea en la observación de otro programa")
            << resto + "<CALL:5>LU3NL<COMMENT:13>linea 1\r\n\tdos" << "LU3NL" << "linea 1   dos" << QStringList{"COMMENT"}
            << ok << QStringList{"COMMENT"};
        QTest::newRow("DEL y un control C1 en UTF-8, con acentos")
            << resto + "<CALL:5>LU3NL<COMMENT:11>Peña\x7F\xC2\x85" "fin" << "LU3NL" << QStringLiteral("Peña  fin")
            << QStringList{"COMMENT"} << ok << QStringList{"COMMENT"};
        QTest::newRow("NUL en Windows-1252 con acentos")
            << nul("<CALL:5>LU3NL<COMMENT:7>Pe\xF1" "a~ok") << "LU3NL" << QStringLiteral("Peña ok")
            << QStringList{"COMMENT"} << ok << QStringList{"COMMENT"};
        QTest::newRow("NUL en un campo que no se guarda")
            << nul("<CALL:5>LU3NL<NAME:3>A~B") << "LU3NL" << "" << QStringList{"NAME"} << ok
            << QStringList{};
        QTest::newRow("sin controles") << resto + "<CALL:5>LU3NL<COMMENT:5>a b c" << "LU3NL" << "a b c" << QStringList{}
                                       << ok << QStringList{};
    }
    void controles()
    {
        QFETCH(QByteArray, campos);
        QFETCH(QString, llamada);
        QFETCH(QString, obs);
        QFETCH(QStringList, conControles);
        QFETCH(int, error);
        QFETCH(QStringList, guardados);
        const RegistroADIFLeido r = registro(campos);
        QCOMPARE(r.valor(QStringLiteral("CALL")), llamada);
        QCOMPARE(r.conControles, conControles);
        for (const QString &v : r.campos)
            for (QChar c : v)
                QVERIFY(c.category() != QChar::Other_Control);
        const QSOImportado q = ConvierteRegistroADIF(r, false, QString());
        QCOMPARE(int(q.error), error);
        QCOMPARE(q.conControles, guardados);
        if (error == int(ErrorImportacion::Ninguno))
            QCOMPARE(q.Obs, obs);
    }

    // A control character in a frequency, band, mode or report makes no
    // such value ("14.0 74"): the value is dropped and named, and the QSO is
    // converted as if the file lacked it.
    void controlesEnValoresDelQSO_data()
    {
        QTest::addColumn<QByteArray>("campos");
        QTest::addColumn<QString>("esperado");  // Modo|Banda|Frecuencia|RSE|RSR
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("descartados");
        const QByteArray base = "<CALL:5>LU3NL<QSO_DATE:8>20240315<TIME_ON:4>1200";
        const int ok = int(ErrorImportacion::Ninguno), adif = int(ErrorImportacion::ADIF);
        QTest::newRow("tab en FREQ") << base + "<FREQ:7>14.0\t74<BAND:3>20m<MODE:2>CW" << "CW|20m|14.100|599|599" << ok
                                     << QStringList{"FREQ"};
        QTest::newRow("salto en BAND") << base + "<FREQ:6>14.074<BAND:4>20m\n<MODE:3>FT8" << "FT8|20m|14.074|599|599"
                                       << ok << QStringList{"BAND"};
        QTest::newRow("NUL en MODE") << base + QByteArray("<FREQ:6>14.074<BAND:3>20m<MODE:3>F\0T", 36) << "|20m|14.074|599|599"
                                     << adif << QStringList{"MODE"};
        // A satellite QSO had a mode, unreadable: it is not made FM.
        QTest::newRow("NUL en MODE de un QSO por satélite")
            << base + QByteArray("<FREQ:7>145.900<PROP_MODE:3>SAT<SAT_NAME:4>AO-7<MODE:2>F\0", 57) + "M"
            << "|2m|145.900|599|599" << adif << QStringList{"MODE"};
        QTest::newRow("DEL en los reportes")
            << base + "<FREQ:6>14.200<BAND:3>20m<MODE:3>SSB<RST_SENT:3>5\x7F" "9<RST_RCVD:3>57\x1F" << "SSB|20m|14.200|59|59"
            << ok << QStringList{"RST_SENT", "RST_RCVD"};
        QTest::newRow("sin controles") << base + "<FREQ:6>14.200<BAND:3>20m<MODE:3>SSB<RST_SENT:2>57"
                                       << "SSB|20m|14.200|57|59" << ok << QStringList{};
    }
    void controlesEnValoresDelQSO()
    {
        QFETCH(QByteArray, campos);
        QFETCH(QString, esperado);
        QFETCH(int, error);
        QFETCH(QStringList, descartados);
        const QSOImportado q = ConvierteRegistroADIF(registro(campos), false, QString());
        QCOMPARE(int(q.error), error);
        QCOMPARE(q.descartados, descartados);
        QVERIFY(q.conControles.isEmpty());
        QCOMPARE(QStringList({q.Modo, q.Banda, q.Frecuencia, q.RSE, q.RSR}).join(QLatin1Char('|')), esperado);
    }

    // Whatever the bytes, the file is read in one pass holding no more than
    // a piece or so: neither a lone "<" nor a length nothing ends makes the
    // reader keep what follows.
    void sinRetenerLoQueSigue_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("despues");
        QTest::addColumn<QStringList>("llamadas");
        QTest::newRow("un < sin cerrar") << QByteArray("<CALL:5>LU1AA<EOR> 3 < 4 ") << QByteArray("<CALL:5>LU2BB<EOR>")
                                        << QStringList{"LU1AA", "LU2BB"};
        QTest::newRow("un largo de 999999999") << QByteArray("<CALL:5>LU1AA<COMMENT:999999999>")
                                               << QByteArray("<EOR><CALL:5>LU2BB<EOR>") << QStringList{"!LU1AA", "LU2BB"};
        QTest::newRow("un largo de 60000 en medio del texto") << QByteArray("<CALL:5>LU1AA<COMMENT:60000>")
                                                              << QByteArray("<EOR><CALL:5>LU2BB<EOR>")
                                                              << QStringList{"LU1AA", "LU2BB"};
    }
    void sinRetenerLoQueSigue()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, despues);
        QFETCH(QStringList, llamadas);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("largo.adi"));
        constexpr int kMegas = 24;
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<PROGRAMID:4>Otro<EOH>\r\n" + antes);
            // Text without tags, in lines, as a pasted note would be.
            QByteArray mega;
            for (int k = 0; k < 16384; ++k)
                mega += QByteArray(62, 'x') + "\r\n";
            for (int k = 0; k < kMegas; ++k)
                f.write(mega);
            f.write(despues);
        }
        ArchivoADIFLeido a;
        qint64 masKB = 0;
        QCOMPARE(leeMidiendoMemoria(ruta, &a, &masKB), LecturaImportacion::Leida);
        QCOMPARE(resumen(a), llamadas);
        QVERIFY2(masKB < 8 * 1024,
                 qPrintable(QStringLiteral("%1 kB más para leer un archivo de %2 MB").arg(masKB).arg(kMegas)));
    }

    // Of a long remark the import holds only what it stores, yet reads it as
    // the whole value would read: in its encoding, found on bytes far past
    // what is held, with a control character there still named.
    void observacionLargaAcotada_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        auto repite = [](const QByteArray &trozo, const QByteArray &fin) {
            QByteArray v;
            while (v.size() + trozo.size() + fin.size() <= 60000)
                v += trozo;
            return v + fin;
        };
        auto registro = [](const QByteArray &call, const QByteArray &obs) {
            return "<CALL:" + QByteArray::number(call.size()) + ">" + call
                   + "<QSO_DATE:8>20240315<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB<OPERATOR:4>Ana "
                     "<COMMENT:" + QByteArray::number(obs.size()) + ">" + obs + "<EOR>\r\n";
        };
        const QByteArray otro = "<PROGRAMID:7>OtroLog<EOH>\r\n";
        const QByteArray propio = "ADIF de Quen Arix Vantelo\r\n<PROGRAMID:17>Quen Arix Vantelo\r\n<"
                                  + QByteArray(kCampoCodificacionADIF) + ":5>UTF-8\r\n<EOH>\r\n";
        QTest::newRow("ASCII con un tab al final") << otro + registro("LU1AA", repite("73 de LU ", "\t"));
        // Pairs that read as text in either, then a character of three bytes.
        QTest::newRow("UTF-8 que sólo al final es inequívoco")
            << otro + registro("LU1AA", "Pe\xF1" "a") + registro("LU2AA", repite("PER\xDA\xB7 ", "\xE2\x80\x93"));
        QTest::newRow("UTF-8 que al final deja de serlo")
            << otro + registro("LU1AA", repite("Saludos \xE2\x80\x93 73 ", "Pe\xF1" "a"));
        QTest::newRow("control C1 de UTF-8 al final") << otro + registro("LU1AA", repite("Se\xC3\xB1or ", "\xC2\x85"));
        QTest::newRow("archivo propio en UTF-8, un byte Windows-1252 al final")
            << propio + registro("LU1AA", repite("A\xC3\xB1o \xE2\x80\x93 ", "Pe\xF1" "a"))
                   + registro("LU2AA", repite("A\xC3\xB1o ", ""));
    }
    void observacionLargaAcotada()
    {
        QFETCH(QByteArray, archivo);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("largo.adi"));
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(archivo);
        }
        ArchivoADIFLeido importado;
        QString causa;
        QCOMPARE(LeeArchivoImportacion(ruta, &importado, {}, &causa), LecturaImportacion::Leida);
        const ArchivoADIFLeido entero = LeeBytesADIF(archivo);
        QCOMPARE(importado.registros.size(), entero.registros.size());
        const int guardado = LargosQueGuardaLaImportacionADIF().value(QStringLiteral("COMMENT"));
        for (qsizetype k = 0; k < entero.registros.size(); ++k) {
            const RegistroADIFLeido &a = importado.registros.at(k), &b = entero.registros.at(k);
            QVERIFY2(a.valor(QStringLiteral("COMMENT")).size() <= guardado + kMargenLargoGuardadoADIF,
                     qPrintable(QString::number(a.valor(QStringLiteral("COMMENT")).size())));
            QVERIFY(b.valor(QStringLiteral("COMMENT")).startsWith(a.valor(QStringLiteral("COMMENT"))));
            QCOMPARE(a.conControles, b.conControles);
            QCOMPARE(a.enAnsi, b.enAnsi);
            QCOMPARE(convertido(ConvierteRegistroADIF(a, false, QString())),
                     convertido(ConvierteRegistroADIF(b, false, QString())));
        }
    }

    // One record of very many fields, each with a name of its own: the reader
    // goes through it once, holds no more than a piece or so, and stops
    // keeping fields past a limit, the record then being faulty.
    void muchosCamposEnUnRegistro_data()
    {
        QTest::addColumn<QByteArray>("formato");  // one field, %d its number
        QTest::addColumn<int>("campos");
        QTest::newRow("200.000 campos que se pasan") << QByteArray("<F%d:60000>x") << 200000;
        QTest::newRow("100.000 campos que se pasan, con acentos") << QByteArray("<F%d:60000>\xC3\xA9") << 100000;
        QTest::newRow("1.000.000 campos distintos") << QByteArray("<F%d:1>x") << 1000000;
    }
    void muchosCamposEnUnRegistro()
    {
        QFETCH(QByteArray, formato);
        QFETCH(int, campos);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("campos.adi"));
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bloque = "<PROGRAMID:4>Otro<EOH>\r\n<CALL:5>LU1AA";
            const QByteArray antesDelNumero = formato.left(formato.indexOf("%d"));
            const QByteArray trasElNumero = formato.mid(formato.indexOf("%d") + 2);
            for (int k = 0; k < campos; ++k) {
                bloque += antesDelNumero + QByteArray::number(k) + trasElNumero;
                if (bloque.size() > (1 << 20)) {
                    f.write(bloque);
                    bloque.clear();
                }
            }
            f.write(bloque + "<QSO_DATE:8>20240101<EOR>\r\n<CALL:5>LU2BB<EOR>\r\n");
        }
        QFile borra(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY(borra.open(QIODevice::WriteOnly));
        borra.write("5");
        borra.close();
        const qint64 rss = memoriaKB("VmRSS:");
        QElapsedTimer reloj;
        reloj.start();
        int pausas = 0;
        ArchivoADIFLeido a;
        QString causa;
        QCOMPARE(LeeArchivoImportacion(ruta, &a, [&pausas](bool) { return ++pausas > 0; }, &causa),
                 LecturaImportacion::Leida);
        const qint64 ms = reloj.elapsed();
        const qint64 pico = memoriaKB("VmHWM:");
        QCOMPARE(a.registros.size(), 2);
        const RegistroADIFLeido &r = a.registros.at(0);
        QCOMPARE(r.valor(QStringLiteral("CALL")), QStringLiteral("LU1AA"));
        QVERIFY(r.longitudErronea);
        QVERIFY(r.campos.size() <= kMaximoCamposRegistroADIF + 1);
        QVERIFY(r.cortados.size() <= kMaximoCamposRegistroADIF);
        QVERIFY(!r.tiene(QStringLiteral("QSO_DATE")));  // past the limit
        QCOMPARE(a.registros.at(1).valor(QStringLiteral("CALL")), QStringLiteral("LU2BB"));
        QVERIFY(!a.registros.at(1).longitudErronea);
        // The record is counted as faulty, not lost.
        QCOMPARE(ResumeADIF(a).registros.size(), 2);
        // Two passes, a pause for the window after each piece.
        QVERIFY(pausas >= 2 * (QFileInfo(ruta).size() / kTrozoLecturaImportacion));
        // Reading many fields cost minutes and a gigabyte before.
        QVERIFY2(ms < 30000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QVERIFY2(pico - rss < 16 * 1024, qPrintable(QStringLiteral("%1 kB más").arg(pico - rss)));
    }

    // Another logger's QSOs with a thousand fields of its own each: the import
    // keeps of every record only the fields it reads, so that what it holds
    // follows its own needs and not the file's field count.
    void soloLosCamposQueUsa()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("campos.adi"));
        constexpr int kRegistros = 1000, kCampos = 1000;
        const QString nota = QStringLiteral("José Núñez, 73 desde Córdoba");
        qint64 bytes = 0;
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray a = "Otro\r\n<PROGRAMID:7>OtroLog<EOH>\r\n";
            for (int k = 0; k < kRegistros; ++k) {
                a += "<CALL:5>KH6" + QByteArray::number(10 + k % 90) + "<QSO_DATE:8>20240101<TIME_ON:4>1200"
                     "<BAND:3>20m<MODE:3>SSB<STATION_CALLSIGN:6>LU1ABC" + campoTexto("COMMENT", nota);
                for (int c = 0; c < kCampos; ++c)
                    a += "<APP_X_" + QByteArray::number(c) + (c % 10 ? ":3>abc" : ":3>a\xC3\xB1");
                a += "<EOR>\r\n";
                if (a.size() > (1 << 20)) {
                    bytes += f.write(a);
                    a.clear();
                }
            }
            bytes += f.write(a);
        }
        ArchivoADIFLeido a;
        qint64 masKB = 0;
        QCOMPARE(leeMidiendoMemoria(ruta, &a, &masKB), LecturaImportacion::Leida);
        QCOMPARE(a.registros.size(), kRegistros);
        for (const RegistroADIFLeido &r : std::as_const(a.registros)) {
            QCOMPARE(r.campos.size(), 7);
            QCOMPARE(r.valor(QStringLiteral("COMMENT")), nota);
        }
        // Every field kept, 1,007 per QSO, took some 150 MB for this 16 MB file.
        QVERIFY2(masKB < 48 * 1024,
                 qPrintable(QStringLiteral("%1 kB más para un archivo de %2 MB").arg(masKB).arg(bytes / 1000000)));
    }

    // The values of the fields that are not kept still tell the file's
    // encoding, as they did when every field was kept: those of the records,
    // once per field as a kept field counts, and not those of the header or
    // of fields no <EOR> ends.
    void codificacionConCamposSinGuardar_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("comentarios");
        const QByteArray propio = "Quenarix Vantelo\r\n<PROGRAMID:" + QByteArray::number(qstrlen(kProgramaADIF)) + ">"
                                  + kProgramaADIF;
        auto qso = [](const char *call, const QByteArray &campos) {
            return "<CALL:5>" + QByteArray(call) + "<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>40m<MODE:3>SSB"
                   + campos + "<EOR>\r\n";
        };
        const QString kauai = QStringLiteral("Kauaʻi – Hanalei"), oahu = QStringLiteral("QTH Oʻahu, KH6");
        const QString ano = QStringLiteral("Año nuevo en Córdoba");
        QTest::newRow("los nombres de log en UTF-8 cuentan")
            << propio + "<EOH>\r\n" + qso("KH6AA", campoTexto("COMMENT", kauai) + campoTexto("LOG_NAME", ano))
                   + qso("KH6BB", campoTexto("LOG_NAME", ano))
            << QStringList{kauai, QString()};
        const QString amanha = QStringLiteral("ATE AMANHÃ”"), peru = QStringLiteral("PERÚ…");
        QTest::newRow("los nombres de log en Windows-1252 cuentan")
            << propio + "<EOH>\r\n" + qso("PY1AA", campoTexto("COMMENT", amanha, false) + campoTexto("LOG_NAME", peru, false))
                   + qso("PY1BB", campoTexto("LOG_NAME", peru, false))
            << QStringList{amanha, QString()};
        QTest::newRow("los campos del encabezado no cuentan")
            << propio + campoTexto("APP_Q_UNO", kauai) + campoTexto("APP_Q_DOS", oahu) + "<EOH>\r\n"
                   + qso("LU1AA", campoTexto("COMMENT", ano))
            << QStringList{ano};
        QTest::newRow("de un campo repetido cuenta el primero")
            << propio + "<EOH>\r\n" + qso("LU1AA", campoTexto("COMMENT", ano) + "<NAME:4>Jose" + campoTexto("NAME", kauai))
            << QStringList{ano};
        QTest::newRow("lo que ningún <EOR> cierra no cuenta")
            << propio + "<EOH>\r\n" + qso("LU1AA", campoTexto("COMMENT", ano)) + campoTexto("NAME", kauai)
                   + campoTexto("QTH", oahu) + "\r\n"
            << QStringList{ano};
    }
    void codificacionConCamposSinGuardar()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, comentarios);
        const ArchivoADIFLeido todos = LeeBytesADIF(archivo);
        QStringList esperado;
        for (const RegistroADIFLeido &r : todos.registros)
            esperado << loQueImporta(r);
        for (int trozo : {1, 3, 64, int(archivo.size())}) {
            const ArchivoADIFLeido a = enTrozos(archivo, trozo, CamposQueLeeLaImportacionADIF());
            QStringList vistos, notas;
            for (const RegistroADIFLeido &r : a.registros) {
                vistos << loQueImporta(r);
                notas << r.valor(QStringLiteral("COMMENT"));
            }
            QCOMPARE(notas, comentarios);
            QCOMPARE(vistos, esperado);
            QCOMPARE(a.programa, todos.programa);
            QCOMPARE(a.registroSinFin, todos.registroSinFin);
        }
    }

    // A record with every field the conversion reads, among fields of other
    // loggers (one with a control character, one with a length that runs
    // into the next field): kept alone, its fields convert as they did whole.
    void conversionConSoloLosCamposQueLee()
    {
        const QByteArray archivo =
            "<PROGRAMID:7>OtroLog<EOH>\r\n<NAME:10>José\tNúñez<CALL:6>KH6ABC<QSO_DATE:8>20240315<TIME_ON:6>134512"
            "<APP_N1MM_RADIO:1>1<BAND:3>20m<FREQ:9>14.200123<MODE:3>SSB<RST_SENT:2>59<RST_RCVD:3>57\x01"
            "<STATION_CALLSIGN:6>LU1ABC<OPERATOR:6>LU2DEF<QTH:40>Oʻahu<COMMENT:16>Aloha 73 Hawaiʻi"
            "<GRIDSQUARE:6>BL11bh<MY_GRIDSQUARE:6>GF05tj<SAT_NAME:4>AO-7<PROP_MODE:3>SAT<QSL_RCVD:1>Y"
            "<SOTA_REF:10>W7A/AE-001<MY_SOTA_REF:9>LU/BA-001<IOTA_REF:6>OC-019<SIG_INFO:6>K-0001"
            "<APP_LOTW_2XQSL:1>Y<EOR>\r\n";
        const ArchivoADIFLeido todos = LeeBytesADIF(archivo);
        const ArchivoADIFLeido solo = enTrozos(archivo, 5, CamposQueLeeLaImportacionADIF());
        QCOMPARE(solo.registros.size(), 1);
        QVERIFY(!solo.registros.at(0).tiene(QStringLiteral("NAME")));
        QVERIFY(solo.registros.at(0).tiene(QStringLiteral("SIG_INFO")));
        QCOMPARE(solo.registros.at(0).cortados, QStringList{"QTH"});
        QCOMPARE(solo.registros.at(0).conControles, QStringList{"RST_RCVD"});
        for (bool desdeRnT : {false, true})
            QCOMPARE(convertido(ConvierteRegistroADIF(solo.registros.at(0), desdeRnT, QString())),
                     convertido(ConvierteRegistroADIF(todos.registros.at(0), desdeRnT, QString())));
    }

    // A record whose <EOR> was lost, read a piece at a time at every seam:
    // the reading goes back to where the next QSO began (its fields before
    // its CALL, which the buffer keeps however the pieces fall), and every
    // record reads as a whole file read at once gives it.
    void eorPerdidoEnTrozos_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("llamadas");  // each record's CALL, "*" after one whose <EOR> was lost
        QTest::addColumn<QStringList>("sinEOR");     // the same file with its <EOR>s: what each record holds
        for (bool utf8 : {true, false}) {
            const QStringList obs = {utf8 ? QStringLiteral("Aloha from Hawaiʻi") : QStringLiteral("Saludos desde Córdoba"),
                                     QStringLiteral("Muy buena señal"), QStringLiteral("<EOR><CALL:4>EVIL 73"),
                                     QStringLiteral("Peña"), QStringLiteral("QSL vía buró")};
            QByteArray completo;
            for (const QString &l : EncabezadoADIF(utf8))
                completo += (utf8 ? l.toUtf8() : AAnsi(l)) + "\r\n";
            for (int k = 0; k < obs.size(); ++k) {
                QSOADIF q;
                q.myCall = QStringLiteral("LU1ABC");
                q.estacion = QStringLiteral("K%1ABC").arg(k);
                q.modo = QStringLiteral("FT8");
                q.banda = QStringLiteral("20m");
                q.frecuencia = QStringLiteral("14.074");
                q.fecha = QStringLiteral("15/03/2024");
                q.hora = QStringLiteral("12:0%1").arg(k);
                q.obs = obs.at(k);
                q.operador = QStringLiteral("Ana María");
                q.nombreLog = QStringLiteral("Log inicial");
                const QString linea = RegistroRespaldoADIF(q);
                completo += (utf8 ? linea.toUtf8() : AAnsi(linea)) + "\r\n";
            }
            // The second and third <EOR> deleted, the fourth with its line end.
            QByteArray editado = completo;
            QList<qsizetype> marcas;
            for (qsizetype p = editado.indexOf("<EOR>\r\n"); p >= 0; p = editado.indexOf("<EOR>\r\n", p + 1))
                marcas << p;
            editado.remove(marcas.at(3), 7);
            editado.remove(marcas.at(2), 5);
            editado.remove(marcas.at(1), 5);
            QTest::addRow("respaldo %s", utf8 ? "UTF-8" : "Windows-1252")
                << editado << QStringList{"K0ABC", "K1ABC*", "K2ABC*", "K3ABC*", "K4ABC"} << valores(LeeBytesADIF(completo));
        }
        // Another program's QSO whose fields before its CALL span more than
        // the reader lets go at once.
        const QByteArray nota(60000, 'n');
        const QByteArray a = "<STATION_CALLSIGN:6>LU1ABC<APP_X_NOTE:60000>" + nota + "<CALL:5>K1ABC<QSO_DATE:8>20240101";
        const QByteArray b = "<STATION_CALLSIGN:6>LU2ABC<APP_X_NOTE:60000>" + nota + "<CALL:5>K2ABC<QSO_DATE:8>20240102";
        QTest::newRow("otro programa, campos largos antes del CALL")
            << "<PROGRAMID:4>Otro<EOH>\r\n" + a + "\r\n" + b + "<EOR>\r\n" << QStringList{"K1ABC*", "K2ABC"}
            << valores(LeeBytesADIF("<PROGRAMID:4>Otro<EOH>\r\n" + a + "<EOR>\r\n" + b + "<EOR>\r\n"));
    }
    void eorPerdidoEnTrozos()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, llamadas);
        QFETCH(QStringList, sinEOR);
        for (int trozo : {1, 2, 3, 7, 64, 4096, 70000, int(archivo.size())}) {
            const ArchivoADIFLeido a = enTrozos(archivo, trozo);
            QStringList vistas;
            for (const RegistroADIFLeido &r : a.registros)
                vistas << r.valor(QStringLiteral("CALL")) + (r.sinEOR ? "*" : "");
            QCOMPARE(vistas, llamadas);
            QCOMPARE(valores(a), sinEOR);
            QVERIFY(!a.registroSinFin);
        }
    }

    // An own file of more than one piece of the import's reading (the
    // backup, or the search export whose records end with their remark), one
    // record's remark lengthened by hand (its length kept) and the line end
    // after its <EOR> deleted: wherever a piece ends between that <EOR> and
    // the next record's CALL, the look for joined lines waits for the bytes
    // it needs, and every QSO is read as the whole file gives it: the edited
    // one loses its remark alone, none its <EOR> or another field.
    void lineasUnidasEnElLimiteDeUnTrozo_data()
    {
        QTest::addColumn<bool>("respaldo");
        QTest::addColumn<bool>("anterior");  // as an earlier version wrote it: no check, no declared encoding
        QTest::newRow("respaldo") << true << false;
        QTest::newRow("exportación") << false << false;
        QTest::newRow("respaldo de la versión anterior") << true << true;
        QTest::newRow("exportación de la versión anterior") << false << true;
    }
    void lineasUnidasEnElLimiteDeUnTrozo()
    {
        QFETCH(bool, respaldo);
        QFETCH(bool, anterior);
        QList<QSOADIF> qsos;
        for (int k = 0; k < 1800; ++k)
            qsos << qsoDePrueba(k);
        QByteArray bytes = archivoPropio(qsos, respaldo);
        if (anterior) {
            QString texto = QString::fromLatin1(bytes);
            texto.remove(QRegularExpression(QStringLiteral("<APP_QUENARIX_[A-Z]+:\\d+>[^<\r\n]*(\r\n(?=<EOH>))?")));
            bytes = texto.toLatin1();
            QVERIFY(!bytes.contains("APP_QUENARIX"));
        }
        const qsizetype limite = kTrozoLecturaImportacion;
        QVERIFY(bytes.size() > limite + 4096);
        // The record whose <EOR> ends last before the first piece's end, less
        // the span the look needs.
        const qsizetype llamada = bytes.lastIndexOf("<CALL:", bytes.lastIndexOf("<EOR>\r\n", limite - 120));
        const QString call = QString::fromLatin1(bytes.mid(llamada + 8, bytes.indexOf('<', llamada + 8) - llamada - 8));
        QByteArray editado = bytes;
        const qsizetype valor = editado.indexOf('>', editado.indexOf("<COMMENT:", llamada)) + 1;
        editado.insert(valor + 4, "y algo mas ");
        const qsizetype eor = editado.indexOf("<EOR>\r\n", valor);
        editado.remove(eor + 5, 2);
        const qsizetype siguiente = editado.indexOf("<CALL:", eor) + 6;
        // The whole file as the import's reader keeps it.
        LectorADIF lector;
        lector.guardaSolo(CamposQueLeeLaImportacionADIF());
        lector.guardaHasta(LargosQueGuardaLaImportacionADIF());
        lector.lee(editado, true);
        // Each record's values, the fields it lost and whether its <EOR> was lost.
        auto conMarcas = [](const ArchivoADIFLeido &x) {
            QStringList r = valores(x);
            for (int k = 0; k < r.size(); ++k)
                r[k] += QStringLiteral(" | cortados ") + x.registros.at(k).cortados.join(QLatin1Char(','))
                        + (x.registros.at(k).sinEOR ? QStringLiteral(" | sin <EOR>") : QString());
            return r;
        };
        const QStringList entero = conMarcas(lector.resultado());
        QCOMPARE(entero.size(), qsos.size());
        for (const RegistroADIFLeido &r : LeeBytesADIF(editado).registros)
            QVERIFY(!r.sinEOR && r.cortados == (r.valor(QStringLiteral("CALL")) == call ? QStringList{"COMMENT"} : QStringList()));
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("propio.adi"));
        // Every place a piece may end, from the <EOR> to past the next CALL's tag.
        for (qsizetype corte = eor; corte <= siguiente + 2; ++corte) {
            QByteArray archivo = editado;
            archivo.insert(archivo.indexOf("\r\n"), QByteArray(limite - corte, ' '));  // the free text of the first line
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(archivo);
            f.close();
            ArchivoADIFLeido a;
            QString causa;
            QCOMPARE(LeeArchivoImportacion(ruta, &a, {}, &causa), LecturaImportacion::Leida);
            const QStringList leidos = conMarcas(a);
            QVERIFY2(leidos.size() == entero.size(), qPrintable(QString::number(corte - eor)));
            int distintos = 0;
            for (int k = 0; k < leidos.size(); ++k)
                if (leidos.at(k) != entero.at(k) && ++distintos == 1)
                    qWarning().noquote() << "pieza cortada en el byte" << corte - eor << "tras el <EOR>:" << leidos.at(k);
            QCOMPARE(distintos, 0);
        }
    }

    void eqsl()
    {
        QVERIFY(LeeBytesADIF("ADIF 3 Export from eQSL.cc\r\n<PROGRAMID:21>eQSL.cc DownloadInBox<EOH>").mencionaEQSL);
        QVERIFY(enTrozos("ADIF 3 Export from eQSL.cc\r\n<EOH>", 3).mencionaEQSL);
        QVERIFY(!LeeBytesADIF("<PROGRAMID:4>EQSL<EOH>").mencionaEQSL);
    }

    // The record's fields in the staging row's forms.
    void conversion_data()
    {
        QTest::addColumn<QByteArray>("campos");
        QTest::addColumn<bool>("desdeRnT");
        QTest::addColumn<QString>("forzada");
        QTest::addColumn<QString>("esperado");  // Modo|Banda|Frecuencia|Fecha|Hora|RSE|RSR|MyCall|Nombre_Sat|RnT
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("sinBanda");
        const QByteArray base = "<CALL:5>lu1aa<QSO_DATE:8>20240315<TIME_ON:6>134512";
        const int ok = int(ErrorImportacion::Ninguno);
        QTest::newRow("fecha, hora y mayúsculas del archivo")
            << base + "<BAND:3>20M<MODE:3>SSB<STATION_CALLSIGN:6>LU9XYZ" << false << ""
            << "SSB|20m|14.100|15/03/2024|13:45|59|59|LU9XYZ||" << ok << false;
        // ADIF's band names in any case are stored as the program writes them.
        QTest::newRow("banda 40M") << base + "<BAND:3>40M<MODE:2>CW<FREQ:5>7.025" << false << ""
                                   << "CW|40m|7.025|15/03/2024|13:45|599|599|||" << ok << false;
        QTest::newRow("banda 2M") << base + "<BAND:2>2M<MODE:2>FM" << false << ""
                                  << "FM|2m|145.000|15/03/2024|13:45|59|59|||" << ok << false;
        QTest::newRow("banda 70CM") << base + "<BAND:4>70CM<MODE:2>FM<FREQ:7>435.000" << false << ""
                                    << "FM|70cm|435.000|15/03/2024|13:45|59|59|||" << ok << false;
        QTest::newRow("banda 13Cm") << base + "<BAND:4>13Cm<MODE:2>CW<FREQ:8>2304.100" << false << ""
                                    << "CW|13cm|2304.100|15/03/2024|13:45|599|599|||" << ok << false;
        QTest::newRow("banda que ADIF no tiene, como viene") << base + "<BAND:4>11M!<MODE:2>CW<FREQ:6>27.025" << false << ""
                                                             << "CW|11M!|27.025|15/03/2024|13:45|599|599|||" << ok << false;
        QTest::newRow("frecuencia sin banda") << base + "<FREQ:5>7.074<MODE:3>FT8" << false << ""
                                              << "FT8|40m|7.074|15/03/2024|13:45|599|599|||" << ok << false;
        QTest::newRow("frecuencia fuera de tabla") << base + "<FREQ:3>9.5<MODE:2>CW" << false << ""
                                                   << "CW||9.5|15/03/2024|13:45|599|599|||" << ok << false;
        QTest::newRow("sin banda ni frecuencia") << base + "<MODE:2>CW" << false << ""
                                                 << "CW|||15/03/2024|13:45|599|599|||" << ok << true;
        QTest::newRow("C4FM es DVoice") << base + "<MODE:4>C4FM<BAND:2>2m" << false << ""
                                        << "DVoice|2m|145.000|15/03/2024|13:45|59|59|||" << ok << false;
        QTest::newRow("DigitalVoice mixto se corta") << base + "<MODE:12>DigitalVoice<BAND:2>2m" << false << ""
                                                     << "Digital|2m|145.000|15/03/2024|13:45|599|599|||" << ok << false;
        QTest::newRow("sat con PROP_MODE") << base + "<MODE:3>sat<PROP_MODE:3>SAT<BAND:2>2m" << false << ""
                                           << "FM|2m|145.000|15/03/2024|13:45|59|59||Via Satelite|" << ok << false;
        QTest::newRow("sat desde RnT") << base + "<MODE:3>sat<PROP_MODE:3>SAT<BAND:2>2m" << true << ""
                                       << "FM|2m|145.000|15/03/2024|13:45|59|59|||" << ok << false;
        QTest::newRow("sin modo con PROP_MODE SAT") << base + "<PROP_MODE:3>SAT<BAND:2>2m" << false << ""
                                                    << "FM|2m|145.000|15/03/2024|13:45|599|599||Satélite|" << ok << false;
        // A QSO stored without a mode would be a log's header row, lost to the operator.
        QTest::newRow("PROP_MODE sat minúscula sin modo: ADIF")
            << base + "<PROP_MODE:3>sat<BAND:2>2m" << false << "" << "" << int(ErrorImportacion::ADIF) << false;
        QTest::newRow("sin MODE: ADIF") << base + "<BAND:3>40m" << false << "" << "" << int(ErrorImportacion::ADIF)
                                        << false;
        QTest::newRow("MODE vacío: ADIF") << base + "<BAND:3>40m<MODE:0>" << false << "" << ""
                                          << int(ErrorImportacion::ADIF) << false;
        QTest::newRow("RnT Y") << base + "<MODE:2>CW<BAND:3>40m<QSL_RCVD:1>Y" << true << ""
                               << "CW|40m|7.100|15/03/2024|13:45|599|599|||2" << ok << false;
        QTest::newRow("RnT N") << base + "<MODE:2>CW<BAND:3>40m<QSL_RCVD:1>N" << true << ""
                               << "CW|40m|7.100|15/03/2024|13:45|599|599|||1" << ok << false;
        QTest::newRow("RnT y minúscula") << base + "<MODE:2>CW<BAND:3>40m<QSL_RCVD:1>y" << true << ""
                                         << "CW|40m|7.100|15/03/2024|13:45|599|599|||y" << ok << false;
        QTest::newRow("QSL_RCVD de otro programa") << base + "<MODE:2>CW<BAND:3>40m<QSL_RCVD:1>Y" << false << ""
                                                   << "CW|40m|7.100|15/03/2024|13:45|599|599|||" << ok << false;
        QTest::newRow("señal forzada") << base + "<MODE:2>CW<BAND:3>40m<STATION_CALLSIGN:5>OTHER" << false << "LU1ZZ"
                                       << "CW|40m|7.100|15/03/2024|13:45|599|599|LU1ZZ||" << ok << false;
        QTest::newRow("fecha con guiones") << QByteArray("<CALL:5>LU1AA<QSO_DATE:10>2024-03-15<TIME_ON:4>1200<BAND:3>40m")
                                           << false << "" << "" << int(ErrorImportacion::Fecha) << false;
        QTest::newRow("hora 25:60") << QByteArray("<CALL:5>LU1AA<QSO_DATE:8>20240315<TIME_ON:4>2560<BAND:3>40m") << false
                                    << "" << "" << int(ErrorImportacion::QTR) << false;
        QTest::newRow("fecha y hora malas: sólo Fecha")
            << QByteArray("<CALL:5>LU1AA<QSO_DATE:8>20241315<TIME_ON:4>2560<BAND:3>40m") << false << "" << ""
            << int(ErrorImportacion::Fecha) << false;
        // A date is eight digits and a day of the calendar, nothing else.
        const int fechaMala = int(ErrorImportacion::Fecha);
        for (const char *f : {"2024031", "202403151", "2024315", "20240230", "20230229", "2024 315", "2024031a",
                              "+2024031", "00000101"})
            QTest::addRow("fecha %s: Fecha", f)
                << "<CALL:5>LU1AA<TIME_ON:4>1200<BAND:3>40m<MODE:2>CW<QSO_DATE:" + QByteArray::number(qstrlen(f)) + ">"
                       + f
                << false << "" << "" << fechaMala << false;
        QTest::newRow("29 de febrero bisiesto")
            << QByteArray("<CALL:5>lu1aa<QSO_DATE:8>20240229<TIME_ON:4>0001<BAND:3>40m<MODE:2>CW") << false << ""
            << "CW|40m|7.100|29/02/2024|00:01|599|599|||" << ok << false;
        QTest::newRow("sin fecha: ADIF") << QByteArray("<CALL:5>LU1AA<TIME_ON:4>1200<BAND:3>40m") << false << "" << ""
                                         << int(ErrorImportacion::ADIF) << false;
        QTest::newRow("sin hora: ADIF") << QByteArray("<CALL:5>LU1AA<QSO_DATE:8>20240315<BAND:3>40m") << false << ""
                                        << "" << int(ErrorImportacion::ADIF) << false;
        QTest::newRow("llamada vacía: ADIF") << QByteArray("<CALL:0><QSO_DATE:8>20240315<TIME_ON:4>1200<BAND:3>40m")
                                             << false << "" << "" << int(ErrorImportacion::ADIF) << false;
        QTest::newRow("fecha vacía: Fecha") << QByteArray("<CALL:5>LU1AA<QSO_DATE:0><TIME_ON:4>1200<BAND:3>40m") << false
                                            << "" << "" << int(ErrorImportacion::Fecha) << false;
        QTest::newRow("largo erróneo: ADIF")
            << QByteArray("<CALL:5>LU1AA<QSO_DATE:8>20240315<TIME_ON:4>1200<BAND:3>40m<NAME:-1>x") << false << "" << ""
            << int(ErrorImportacion::ADIF) << false;
    }
    void conversion()
    {
        QFETCH(QByteArray, campos);
        QFETCH(bool, desdeRnT);
        QFETCH(QString, forzada);
        QFETCH(QString, esperado);
        QFETCH(int, error);
        QFETCH(bool, sinBanda);
        const QSOImportado q = ConvierteRegistroADIF(registro(campos), desdeRnT, forzada);
        QCOMPARE(int(q.error), error);
        QCOMPARE(q.sinBandaNiFrecuencia, sinBanda);
        if (error == int(ErrorImportacion::Ninguno)) {
            const QString visto = QStringList{q.Modo, q.Banda, q.Frecuencia, q.Fecha, q.Hora, q.RSE,
                                              q.RSR, q.MyCall, q.NombreSat, q.RnT}
                                      .join(QLatin1Char('|'));
            QCOMPARE(visto, esperado);
            QCOMPARE(q.Estacion, QStringLiteral("lu1aa"));  // the file's own case
        }
    }

    void cortes()
    {
        const QByteArray largo(150, 'x');
        const QSOImportado q = ConvierteRegistroADIF(
            registro("<CALL:25>LU1" + QByteArray(22, 'A') + "<QSO_DATE:8>20240315<TIME_ON:4>1200<BAND:3>40m<RST_SENT:5>59999"
                     "<COMMENT:150>" + largo + "<GRIDSQUARE:9> GF05tj12<MY_GRIDSQUARE:8>FF78ab12<SOTA_REF:9>LU/BA-001"
                     "<MY_SOTA_REF:9>LU/CB-002<IOTA_REF:6>SA-001<SIG_INFO:7>AR-0001"),
            false, QString());
        QCOMPARE(q.Estacion.size(), 20);
        QCOMPARE(q.RSE, QStringLiteral("599"));
        QCOMPARE(q.Obs.size(), 100);
        QCOMPARE(q.SuGrid, QStringLiteral("GF05t"));
        QCOMPARE(q.MiGrid, QStringLiteral("FF78ab"));
        QCOMPARE(QStringList({q.SOTA, q.MYSOTA, q.IOTA, q.POTA}),
                 QStringList({"LU/BA-001", "LU/CB-002", "SA-001", "AR-0001"}));
    }

    // The cuts keep whole characters: a character that the eye reads as one
    // is kept whole or left out whole, never split into a replacement sign.
    void cortesEnCaracteresEnteros_data()
    {
        QTest::addColumn<QString>("comentario");
        QTest::addColumn<QString>("obs");
        const QString x99(99, QLatin1Char('x'));
        QTest::newRow("emoji en la posición 100") << x99 + QStringLiteral("\U0001F600zz") << x99 + QStringLiteral("\U0001F600");
        QTest::newRow("emoji en la posición 101") << x99 + QStringLiteral("x\U0001F600") << x99 + QStringLiteral("x");
        QTest::newRow("emoji con tono de piel en 99 y 100")
            << QString(98, QLatin1Char('x')) + QStringLiteral("\U0001F44D\U0001F3FDz")
            << QString(98, QLatin1Char('x')) + QStringLiteral("\U0001F44D\U0001F3FD");
        QTest::newRow("bandera partida en 100") << x99 + QStringLiteral("\U0001F1E6\U0001F1F7") << x99;
        QTest::newRow("acento combinado partido en 100") << x99 + QStringLiteral("e\u0301z") << x99;
        QTest::newRow("ñ en la posición 100") << x99 + QStringLiteral("ñandú") << x99 + QStringLiteral("ñ");
    }
    void cortesEnCaracteresEnteros()
    {
        QFETCH(QString, comentario);
        QFETCH(QString, obs);
        const QByteArray v = comentario.toUtf8();
        const QSOImportado q = ConvierteRegistroADIF(
            registro("<CALL:5>LU1AA<QSO_DATE:8>20240315<TIME_ON:4>1200<BAND:3>40m<MODE:3>FT8<COMMENT:"
                     + QByteArray::number(v.size()) + ">" + v + "<OPERATOR:" + QByteArray::number(v.size()) + ">" + v),
            false, QString());
        QCOMPARE(q.error, ErrorImportacion::Ninguno);
        QCOMPARE(q.Obs, obs);
        QVERIFY(!q.Obs.contains(QChar(QChar::ReplacementCharacter)));
        // The operator's cut at 50 keeps whole characters too.
        QCOMPARE(q.Operador, QStringView(obs).left(50).toString());
    }

    void tablasDeBanda_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("frecuencia");
        QTest::newRow("7.074") << "7.074" << "40m" << "";
        QTest::newRow("30") << "30" << "10m" << "10.100";
        QTest::newRow("9.5") << "9.5" << "" << "";
        QTest::newRow("40M") << "40M" << "" << "7.100";
        QTest::newRow("70cm") << "70cm" << "" << "435.100";
        QTest::newRow("1.25m") << "1.25m" << "160m" << "";
        QTest::newRow("23cm") << "23cm" << "" << "";
        QTest::newRow("144.3") << "144.3" << "2m" << "";
    }
    void tablasDeBanda()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, banda);
        QFETCH(QString, frecuencia);
        QCOMPARE(BandaDeMHzADIF(entrada), banda);
        QCOMPARE(FrecuenciaDeBandaADIF(entrada), frecuencia);
    }
};

QTEST_GUILESS_MAIN(PruebaLecturaADIF)
#include "test_importa_lectura.moc"
