// The ADIF text the program writes: fields, header, value conversions and the
// two record layouts, checked as text and as the bytes that reach a file.
#include "exchange/adif_escritura.h"
#include "platform/ansi.h"
#include "platform/reloj.h"
#include "store/globales.h"
#include "support/entorno.h"

#include <QtTest>

// Qt Test fixture for the ADIF writer. Each private slot is a test, and a slot ending in _data
// feeds rows to the test of the same name, which reads them with QFETCH. Tests that set the
// program's version or the test clock rely on cleanup to reset them before the next test.
class PruebaAdifEscritura : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void campo_data();
    void campo();
    void campoCuentaLosBytesEscritos_data();
    void campoCuentaLosBytesEscritos();
    void bytesEnArchivo_data();
    void bytesEnArchivo();
    void campoOpcional_data();
    void campoOpcional();
    void encabezado();
    void encabezadoConOtraVersion();
    void fecha_data();
    void fecha();
    void hora();
    void modo_data();
    void modo();
    void satelite();
    void registroExportacion_data();
    void registroExportacion();
    void exportacionConFechaIlegibleNoDaRegistro();
    void registroRespaldo_data();
    void registroRespaldo();
    void archivoEnteroONada();
};

void PruebaAdifEscritura::cleanup()
{
    // Qt Test calls cleanup after every test function. encabezado and encabezadoConOtraVersion fix
    // the clock and set VersionPrograma, so without these two calls a later test would run with
    // their time and version.
    FijaRelojPrueba(QDateTime());
    ReiniciaGlobales();
}

void PruebaAdifEscritura::campo_data()
{
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");
    // When the whole value fits in Windows-1252, the length counts characters, one byte each in
    // the file. "Año" is 3, and "a<b>c" keeps its brackets, because a reader takes exactly 5
    // characters after the tag without looking for marks inside them.
    QTest::newRow("reporte") << "RST_SENT" << "59" << "<RST_SENT:2>59";
    QTest::newRow("vacío") << "RST_SENT" << "" << "<RST_SENT:0>";
    QTest::newRow("acentos por carácter") << "COMMENT" << "Año" << "<COMMENT:3>Año";
    QTest::newRow("signos de etiqueta") << "COMMENT" << "a<b>c" << "<COMMENT:5>a<b>c";
    QTest::newRow("dos puntos") << "COMMENT" << "a:b" << "<COMMENT:3>a:b";
    QTest::newRow("blancos se guardan") << "QSLMSG" << "  " << "<QSLMSG:2>  ";
    QTest::newRow("diez caracteres") << "COMMENT" << "0123456789" << "<COMMENT:10>0123456789";
    // A value Windows-1252 cannot hold whole stays as it is; its length counts
    // the bytes of its UTF-8.
    QTest::newRow("fuera de Windows-1252, en UTF-8") << "NAME" << QString::fromUtf8("Zoë → 中") << "<NAME:12>Zoë → 中";
    // A character outside the basic plane is four UTF-8 bytes: a + 4 + b gives 6, and "73 😀" gives
    // 3 + 4 = 7. The flag's two regional indicators give 8, and each Cyrillic letter of "Иван" is
    // two bytes, 8 in all.
    QTest::newRow("fuera del plano básico, cuatro bytes") << "NAME" << QString::fromUtf8("a😀b") << "<NAME:6>a😀b";
    QTest::newRow("emoji en una observación") << "COMMENT" << QString::fromUtf8("73 😀") << "<COMMENT:7>73 😀";
    QTest::newRow("cirílico") << "NAME" << QString::fromUtf8("Иван") << "<NAME:8>Иван";
    QTest::newRow("bandera") << "COMMENT" << QString::fromUtf8("🇦🇷") << "<COMMENT:8>🇦🇷";
    // A lone high surrogate cannot be encoded, so it becomes U+FFFD, three bytes in UTF-8: x + 3 +
    // y gives the length 5.
    QTest::newRow("sustituto suelto") << "COMMENT" << (QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"))
                                      << (QStringLiteral("<COMMENT:5>x") + QChar(QChar::ReplacementCharacter) + QStringLiteral("y"));
    // CR, LF and tab each turn into one space, so "uno\r\ndos\tx" keeps its 10 characters and the
    // value cannot break the line.
    QTest::newRow("saltos de línea en blanco") << "COMMENT" << "uno\r\ndos\tx" << "<COMMENT:10>uno  dos x";
    // The euro sign is in Windows-1252, so the line stays one byte a character and the length is
    // 3, not the 5 it would be in UTF-8.
    QTest::newRow("euro cabe en Windows-1252") << "COMMENT" << "5 €" << "<COMMENT:3>5 €";
}

void PruebaAdifEscritura::campo()
{
    QFETCH(QString, etiqueta);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    QCOMPARE(CampoADIF(etiqueta, valor), esperado);
}

// Whatever the value holds, the number in the brackets is the number of bytes
// that follow the ">" in the file.
void PruebaAdifEscritura::campoCuentaLosBytesEscritos_data()
{
    QTest::addColumn<QString>("valor");
    QTest::newRow("eñe") << QStringLiteral("Muñoz");
    QTest::newRow("tildes") << QStringLiteral("Córdoba, Tucumán, Río Negro");
    QTest::newRow("cirílico") << QString::fromUtf8("Привет");
    QTest::newRow("emoji") << QString::fromUtf8("73 😀😀");
    // Control bytes and a line feed in the value. The test below only requires that no CR or LF
    // reaches the line and that the count still matches the bytes.
    QTest::newRow("controles") << QStringLiteral("a\x01\x7f\nb");
    QTest::newRow("sustituto suelto") << (QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"));
}

namespace {
// The bytes ArchivoADIF puts in a file for one line, without its CR LF.
QByteArray BytesDeLinea(const QString &linea)
{
    // The line goes through the program's own file writer in a temporary folder, so the test sees
    // the real encoding choice and byte counts rather than the QString. QTemporaryDir removes the
    // folder when the function returns.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("linea.adi"));
    QString error;
    if (!EscribeArchivoADIF(ruta, [&linea](ArchivoADIF &a) { return a.escribeLinea(linea) || a.pideUtf8(); }, &error))
        return QByteArray("(no se pudo escribir)");
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(no se pudo leer)");
    QByteArray b = f.readAll();
    if (!b.endsWith("\r\n"))
        return QByteArray("(sin CR LF) ") + b;
    // A missing CR LF is reported inside the returned bytes. Otherwise the two bytes are dropped,
    // so rows can give just the line.
    b.chop(2);
    return b;
}
} // namespace

void PruebaAdifEscritura::campoCuentaLosBytesEscritos()
{
    QFETCH(QString, valor);
    const QByteArray bytes = BytesDeLinea(CampoADIF(QStringLiteral("COMMENT"), valor));
    const qsizetype cierre = bytes.indexOf('>');
    // "<COMMENT:" is 9 bytes, so the digits of the length run from index 9 to the first '>'. For
    // "Muñoz" in Windows-1252 the line has 16 bytes with '>' at index 10, and 16 - 10 - 1 = 5
    // bytes follow.
    const int n = bytes.mid(9, cierre - 9).toInt();
    QCOMPARE(bytes.size() - cierre - 1, qsizetype(n));
    // Whatever the value held, no CR or LF is left inside the line that could split it.
    QVERIFY(!bytes.contains('\r') && !bytes.contains('\n'));
}

// The exact bytes of a line in the file: one byte a character as always
// when Windows-1252 holds the whole line, else the whole line in UTF-8 with
// each length counting its value's bytes.
void PruebaAdifEscritura::bytesEnArchivo_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QByteArray>("esperado");
    // Each field is built with CampoADIF from UTF-8 source text, so the expected bytes test the
    // field text and the file encoding together.
    auto c = [](const char *etiqueta, const char *valor) {
        return CampoADIF(QLatin1String(etiqueta), QString::fromUtf8(valor));
    };
    // In these two rows each accented letter and the euro sign is one byte, so the length 3 counts
    // both characters and bytes.
    QTest::newRow("acentos en Windows-1252") << c("COMMENT", "Año") << QByteArray("<COMMENT:3>A\xF1o");
    QTest::newRow("euro en Windows-1252") << c("COMMENT", "5 €") << QByteArray("<COMMENT:3>5 \x80");
    QTest::newRow("emoji en UTF-8") << c("COMMENT", "73 😀") << QByteArray("<COMMENT:7>73 \xF0\x9F\x98\x80");
    QTest::newRow("bandera en UTF-8") << c("COMMENT", "🇦🇷")
                                      << QByteArray("<COMMENT:8>\xF0\x9F\x87\xA6\xF0\x9F\x87\xB7");
    QTest::newRow("cirílico en UTF-8") << c("NAME", "Иван") << QByteArray("<NAME:8>\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD");
    // One character outside Windows-1252 switches the whole line to UTF-8, so the ë, which alone
    // would be one byte, is written as two. The 12 counts Z, o, 2, space, 3, space and 3.
    QTest::newRow("el valor entero en UTF-8, su ë también")
        << c("NAME", "Zoë → 中") << QByteArray("<NAME:12>Zo\xC3\xAB \xE2\x86\x92 \xE4\xB8\xAD");
    // The value holds "<EOR>" as text. A reader that takes 12 bytes after the tag keeps it as
    // data, not as the end of the record: "a <EOR> " is 8 bytes and the emoji 4.
    QTest::newRow("marca dentro de un valor en UTF-8")
        << c("COMMENT", "a <EOR> 😀") << QByteArray("<COMMENT:12>a <EOR> \xF0\x9F\x98\x80");
    // A record begins with its check: the bytes after it up to its <EOR>,
    // and their CRC-32 (as zlib's) over the encoding's name and them.
    QTest::newRow("registro: los demás valores también en UTF-8")
        << RegistroADIF(c("CALL", "K1ABC") + c("OPERATOR", "Peña") + c("COMMENT", "Córdoba 😀") + c("NAME", "Núñez <N:1>x"))
        << QByteArray("<APP_QUENARIX_CONTROL:11>83 DFACF304<CALL:5>K1ABC<OPERATOR:5>Pe\xC3\xB1" "a<COMMENT:13>C\xC3\xB3rdoba \xF0\x9F\x98\x80"
                      "<NAME:14>N\xC3\xBA\xC3\xB1" "ez <N:1>x<EOR>");
    // The number before the CRC is the byte count from the CALL tag through <EOR>. In the row
    // above it is 13 + 17 + 25 + 23 + 5 = 83 in UTF-8, where Peña makes OPERATOR 5 bytes. Here
    // Windows-1252 gives 13 + 16 + 18 + 5 = 52.
    QTest::newRow("registro en Windows-1252 entero")
        << RegistroADIF(c("CALL", "K1ABC") + c("OPERATOR", "Peña") + c("COMMENT", "5 € «ñ»"))
        << QByteArray("<APP_QUENARIX_CONTROL:11>52 6CEAD140<CALL:5>K1ABC<OPERATOR:4>Pe\xF1" "a<COMMENT:7>5 \x80 \xAB\xF1\xBB<EOR>");
    // The line arrives with its own tags. The type letter S is kept, and NAME's 8 already equals
    // its UTF-8 bytes. X's 1 becomes 2 because ñ is written as two bytes and the length is
    // recounted in the bytes written.
    QTest::newRow("indicador de tipo en UTF-8")
        << QStringLiteral("<NAME:8:S>Иван<X:1>ñ") << QByteArray("<NAME:8:S>\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD<X:2>\xC3\xB1");
}

void PruebaAdifEscritura::bytesEnArchivo()
{
    QFETCH(QString, linea);
    QFETCH(QByteArray, esperado);
    QCOMPARE(BytesDeLinea(linea), esperado);
}

void PruebaAdifEscritura::campoOpcional_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");
    // A value that is empty or only blanks gives no tag at all. Any other value is written
    // untrimmed, so " GF05 " keeps its 6 characters.
    QTest::newRow("vacío") << "" << "";
    QTest::newRow("sólo blancos") << "   " << "";
    QTest::newRow("con blancos, sin recortar") << " GF05 " << "<GRIDSQUARE:6> GF05 ";
    QTest::newRow("normal") << "GF05te" << "<GRIDSQUARE:6>GF05te";
}

void PruebaAdifEscritura::campoOpcional()
{
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    QCOMPARE(CampoOpcionalADIF(QStringLiteral("GRIDSQUARE"), valor), esperado);
}

void PruebaAdifEscritura::encabezado()
{
    // The version and the clock feed the header: PROGRAMVERSION's length 6 and the yyyyMMdd hhmmss
    // timestamp come from them.
    VersionPrograma = QStringLiteral("2.1.27");
    FijaRelojPrueba(QDateTime(QDate(2024, 7, 24), QTime(23, 30, 5)));
    const QStringList e = EncabezadoADIF(false);
    QCOMPARE(e, (QStringList{"ADIF de Quen Arix Vantelo", "<PROGRAMID:17>Quen Arix Vantelo",
                             "<PROGRAMVERSION:6>2.1.27", "<ADIF_VER:5>3.0.4",
                             "<CREATED_TIMESTAMP:15>20240724 233005",
                             "<APP_QUENARIX_CODIFICACION:12>Windows-1252", "<EOH>"}));
    // The argument chooses the encoding named in APP_QUENARIX_CODIFICACION, the sixth line.
    QCOMPARE(EncabezadoADIF(true).at(5), QStringLiteral("<APP_QUENARIX_CODIFICACION:5>UTF-8"));
    // A header is only a header when the file does not begin with "<".
    QVERIFY(!e.first().startsWith(QLatin1Char('<')));
    // The first line holds no '<' anywhere, so a reader that takes the text up to the first tag as
    // free text gets all of it.
    QVERIFY(!e.first().contains(QLatin1Char('<')));
}

void PruebaAdifEscritura::encabezadoConOtraVersion()
{
    // A three-digit patch number and a time with leading zeros show that the length is counted, 7
    // here, and that every part of the timestamp is zero-padded.
    VersionPrograma = QStringLiteral("2.1.127");
    FijaRelojPrueba(QDateTime(QDate(2025, 1, 5), QTime(9, 7, 3)));
    const QStringList e = EncabezadoADIF(false);
    QCOMPARE(e.at(2), QStringLiteral("<PROGRAMVERSION:7>2.1.127"));
    QCOMPARE(e.at(4), QStringLiteral("<CREATED_TIMESTAMP:15>20250105 090703"));
}

void PruebaAdifEscritura::fecha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("ok");
    // The input is day/month/year, and one-digit day and month are accepted. Anything unreadable,
    // an impossible date or ISO order included, gives an empty string and false.
    QTest::newRow("normal") << "24/07/2024" << "20240724" << true;
    QTest::newRow("día primero") << "05/01/2025" << "20250105" << true;
    QTest::newRow("un dígito") << "5/1/2025" << "20250105" << true;
    QTest::newRow("vacía") << "" << "" << false;
    QTest::newRow("30 de febrero") << "30/02/2024" << "" << false;
    QTest::newRow("texto") << "ayer" << "" << false;
    QTest::newRow("iso") << "2024-07-24" << "" << false;
}

void PruebaAdifEscritura::fecha()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QFETCH(bool, ok);
    // The flag starts opposite to the expected value, so the test passes only if FechaADIF writes
    // it on success and on failure alike.
    bool leida = !ok;
    QCOMPARE(FechaADIF(texto, &leida), esperado);
    QCOMPARE(leida, ok);
}

void PruebaAdifEscritura::hora()
{
    // The colon is dropped; seconds, when given, are kept in a six-digit time.
    QCOMPARE(HoraADIF(QStringLiteral("14:05")), QStringLiteral("1405"));
    QCOMPARE(HoraADIF(QStringLiteral("09:07")), QStringLiteral("0907"));
    QCOMPARE(HoraADIF(QStringLiteral("14:05:00")), QStringLiteral("140500"));
}

void PruebaAdifEscritura::modo_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("esperado");
    // Only the exact names Echo, Echo IP and DV IP gain a PROP_MODE, and Echo becomes FM, Echo IP
    // becomes VOI. "echo" in lower case and imported modes such as FT8 are written unchanged, and
    // an empty mode still gives <MODE:0>.
    QTest::newRow("Echo") << "Echo" << "<MODE:2>FM<PROP_MODE:3>ECH";
    QTest::newRow("Echo IP") << "Echo IP" << "<MODE:3>VOI<PROP_MODE:3>ECH";
    QTest::newRow("DV IP") << "DV IP" << "<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET";
    QTest::newRow("DVoice") << "DVoice" << "<MODE:12>DIGITALVOICE";
    QTest::newRow("SSB") << "SSB" << "<MODE:3>SSB";
    QTest::newRow("echo en minúsculas") << "echo" << "<MODE:4>echo";
    QTest::newRow("importado") << "FT8" << "<MODE:3>FT8";
    QTest::newRow("vacío") << "" << "<MODE:0>";
}

void PruebaAdifEscritura::modo()
{
    QFETCH(QString, modo);
    QFETCH(QString, esperado);
    QCOMPARE(ModoADIF(modo), esperado);
}

void PruebaAdifEscritura::satelite()
{
    // With true, the receive band is the other of 2m and 70cm, so 2m gives BAND_RX 70cm and back.
    // Without that argument no BAND_RX is written.
    QCOMPARE(SateliteADIF(QStringLiteral("SO-50"), QStringLiteral("2m"), true),
             QStringLiteral("<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<BAND_RX:4>70cm"));
    QCOMPARE(SateliteADIF(QStringLiteral("SO-50"), QStringLiteral("70cm"), true),
             QStringLiteral("<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<BAND_RX:2>2m"));
    QCOMPARE(SateliteADIF(QStringLiteral("AO-91")), QStringLiteral("<PROP_MODE:3>SAT<SAT_NAME:5>AO-91"));
}

namespace {
QSOADIF qsoBase()
{
    // The QSO the rows share. kInicio and kMedio hold its fields in output order with MODE left
    // out between them, so each row can supply its own mode part.
    QSOADIF q;
    q.myCall = QStringLiteral("LU1ABC");
    q.estacion = QStringLiteral("LU2XYZ");
    q.modo = QStringLiteral("SSB");
    q.banda = QStringLiteral("40m");
    q.frecuencia = QStringLiteral("7.100");
    q.fecha = QStringLiteral("24/07/2024");
    q.hora = QStringLiteral("14:05");
    q.rse = QStringLiteral("59");
    q.rsr = QStringLiteral("57");
    return q;
}
const QString kInicio = QStringLiteral("<STATION_CALLSIGN:6>LU1ABC<CALL:6>LU2XYZ");
const QString kMedio = QStringLiteral("<BAND:3>40m<FREQ:5>7.100<QSO_DATE:8>20240724<TIME_ON:4>1405<RST_SENT:2>59<RST_RCVD:2>57");
} // namespace

void PruebaAdifEscritura::registroExportacion_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("qslmsg");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("mínimo") << "minimo" << false << kInicio + "<MODE:3>SSB" + kMedio + "<EOR>";
    QTest::newRow("comentario sin QSLMSG") << "gracias" << false
                                           << kInicio + "<MODE:3>SSB" + kMedio + "<COMMENT:7>Gracias<EOR>";
    QTest::newRow("comentario y QSLMSG") << "gracias" << true
                                         << kInicio + "<MODE:3>SSB" + kMedio + "<COMMENT:7>Gracias<QSLMSG:7>Gracias<EOR>";
    // A blank remark gives no COMMENT, yet QSLMSG keeps its two blanks.
    QTest::newRow("comentario en blanco con QSLMSG") << "blancos" << true
                                                     << kInicio + "<MODE:3>SSB" + kMedio + "<QSLMSG:2>  <EOR>";
    QTest::newRow("DV IP") << "dvip" << false
                           << kInicio + "<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET" + kMedio + "<EOR>";
    QTest::newRow("satélite 2m en FM")
        << "sat2m" << false
        << kInicio + "<MODE:2>FM<BAND:2>2m<FREQ:7>145.850<QSO_DATE:8>20240724<TIME_ON:4>1405<RST_SENT:2>59<RST_RCVD:2>57"
               "<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<BAND_RX:4>70cm<EOR>";
    // Echo on a satellite is written as FM, and the only PROP_MODE is SAT, not ECH as well.
    QTest::newRow("Echo por satélite: una sola PROP_MODE")
        << "echosat" << false
        << kInicio + "<MODE:2>FM<BAND:4>70cm<FREQ:7>436.795<QSO_DATE:8>20240724<TIME_ON:4>1405<RST_SENT:2>59<RST_RCVD:2>57"
               "<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<BAND_RX:2>2m<EOR>";
    // Empty reports still give their tags, with length 0.
    QTest::newRow("reportes vacíos") << "sinreportes" << false
                                     << kInicio
                                            + "<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100<QSO_DATE:8>20240724<TIME_ON:4>1405"
                                              "<RST_SENT:0><RST_RCVD:0><EOR>";
    // The optional fields come in this fixed order, and the pota value is written as SIG_INFO.
    QTest::newRow("opcionales en su orden")
        << "todos" << false
        << kInicio + "<MODE:3>SSB" + kMedio
               + "<OPERATOR:6>LU1ABC<COMMENT:3>Año<MY_GRIDSQUARE:6>FF78ab<GRIDSQUARE:4>GF05"
                 "<SOTA_REF:9>LU/BA-001<SIG_INFO:7>AR-0001<MY_SOTA_REF:9>LU/CB-002<IOTA_REF:6>SA-001<EOR>";
}

void PruebaAdifEscritura::registroExportacion()
{
    QFETCH(QString, caso);
    QFETCH(bool, qslmsg);
    QFETCH(QString, esperado);
    QSOADIF q = qsoBase();
    // The caso column picks which fields of the base QSO a row changes. Any other text, such as
    // "minimo", leaves the QSO as it is.
    if (caso == QLatin1String("gracias"))
        q.obs = QStringLiteral("Gracias");
    else if (caso == QLatin1String("blancos"))
        q.obs = QStringLiteral("  ");
    else if (caso == QLatin1String("dvip"))
        q.modo = QStringLiteral("DV IP");
    else if (caso == QLatin1String("sat2m") || caso == QLatin1String("echosat")) {
        q.modo = caso == QLatin1String("sat2m") ? QStringLiteral("FM") : QStringLiteral("Echo");
        q.banda = caso == QLatin1String("sat2m") ? QStringLiteral("2m") : QStringLiteral("70cm");
        q.frecuencia = caso == QLatin1String("sat2m") ? QStringLiteral("145.850") : QStringLiteral("436.795");
        q.nombreSat = QStringLiteral("SO-50");
    } else if (caso == QLatin1String("sinreportes")) {
        q.rse.clear();
        q.rsr.clear();
    } else if (caso == QLatin1String("todos")) {
        q.operador = QStringLiteral("LU1ABC");
        q.obs = QStringLiteral("Año");
        q.miGrid = QStringLiteral("FF78ab");
        q.suGrid = QStringLiteral("GF05");
        q.sota = QStringLiteral("LU/BA-001");
        q.pota = QStringLiteral("AR-0001");
        q.mysota = QStringLiteral("LU/CB-002");
        q.iota = QStringLiteral("SA-001");
    }
    QString linea;
    QVERIFY(RegistroExportacionADIF(q, qslmsg, &linea));
    QCOMPARE(linea, esperado);
}

void PruebaAdifEscritura::exportacionConFechaIlegibleNoDaRegistro()
{
    QSOADIF q = qsoBase();
    q.fecha.clear();
    QString linea = QStringLiteral("sin tocar");
    // An empty date makes the export refuse the QSO: it returns false and leaves the caller's
    // string untouched. The backup record below instead writes an unreadable date as an empty
    // QSO_DATE.
    QVERIFY(!RegistroExportacionADIF(q, false, &linea));
    QCOMPARE(linea, QStringLiteral("sin tocar"));
}

void PruebaAdifEscritura::registroRespaldo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("esperado");
    const QString base = kInicio + "<MODE:3>SSB" + kMedio;
    // Every backup record ends with APP_QUENARIX_RNT and LOG_NAME, even when both are empty.
    // QSL_RCVD follows the trimmed state: 2 gives Y and 0 gives N, while 1 and empty give none.
    // The state itself is written untrimmed, so " 0 " keeps its length of 3.
    QTest::newRow("log y estado vacío") << "" << base + "<APP_QUENARIX_RNT:0><LOG_NAME:6>Base 1<EOR>";
    QTest::newRow("confirmado") << "rnt2" << base + "<QSL_RCVD:1>Y<APP_QUENARIX_RNT:1>2<LOG_NAME:6>Base 1<EOR>";
    QTest::newRow("no subido") << "rnt0" << base + "<QSL_RCVD:1>N<APP_QUENARIX_RNT:3> 0 <LOG_NAME:6>Base 1<EOR>";
    QTest::newRow("subido") << "rnt1" << base + "<APP_QUENARIX_RNT:1>1<LOG_NAME:6>Base 1<EOR>";
    // Unlike the export, the backup keeps the mode as typed: Echo, with no PROP_MODE.
    QTest::newRow("Echo sin conversión")
        << "echo"
        << kInicio + "<MODE:4>Echo" + kMedio + "<APP_QUENARIX_RNT:0><LOG_NAME:6>Base 1<EOR>";
    // The satellite name is trimmed, " SO-50 " to 5 characters, and no BAND_RX is written.
    QTest::newRow("satélite sin BAND_RX, recortado")
        << "sat" << base + "<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<APP_QUENARIX_RNT:0><LOG_NAME:6>Base 1<EOR>";
    QTest::newRow("fecha ilegible: el resto del registro")
        << "sinfecha"
        << kInicio + "<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100<QSO_DATE:0><TIME_ON:4>1405<RST_SENT:2>59<RST_RCVD:2>57"
                     "<APP_QUENARIX_RNT:0><LOG_NAME:6>Base 1<EOR>";
    // The backup's optional order differs from the export's: IOTA_REF comes before MY_SOTA_REF,
    // and GRIDSQUARE after them. " LU/BA-001" and "AR-0001 " lose their blanks, giving 9 and 7.
    QTest::newRow("opcionales en su orden, referencias recortadas")
        << "todos"
        << base
               + "<OPERATOR:5>LU1AB<COMMENT:14>Muñoz, Córdoba<MY_GRIDSQUARE:6>FF78ab<SOTA_REF:9>LU/BA-001"
                 "<SIG_INFO:7>AR-0001<IOTA_REF:6>SA-001<MY_SOTA_REF:9>LU/CB-002<GRIDSQUARE:4>GF05<QSL_RCVD:1>Y"
                 "<APP_QUENARIX_RNT:1>2<LOG_NAME:6>Base 1<EOR>";
    QTest::newRow("log sin nombre") << "sinlog" << base + "<APP_QUENARIX_RNT:0><LOG_NAME:0><EOR>";
    // A remark of a no-break space alone is something typed: it is written.
    QTest::newRow("observación de un espacio duro")
        << "nbsp" << base + QString::fromUtf8("<COMMENT:1>\u00A0<APP_QUENARIX_RNT:0><LOG_NAME:6>Base 1<EOR>");
    // Spaces, tab, CR and LF alone give no COMMENT at all, unlike the no-break space above.
    QTest::newRow("observación de blancos y controles")
        << "blancos" << base + "<APP_QUENARIX_RNT:0><LOG_NAME:6>Base 1<EOR>";
}

void PruebaAdifEscritura::registroRespaldo()
{
    QFETCH(QString, caso);
    QFETCH(QString, esperado);
    QSOADIF q = qsoBase();
    q.nombreLog = QStringLiteral("Base 1");
    if (caso == QLatin1String("rnt2"))
        q.rnt = QStringLiteral("2");
    else if (caso == QLatin1String("rnt0"))
        q.rnt = QStringLiteral(" 0 ");
    else if (caso == QLatin1String("rnt1"))
        q.rnt = QStringLiteral("1");
    else if (caso == QLatin1String("echo"))
        q.modo = QStringLiteral("Echo");
    else if (caso == QLatin1String("sat"))
        q.nombreSat = QStringLiteral(" SO-50 ");
    else if (caso == QLatin1String("sinfecha"))
        q.fecha = QStringLiteral("??");
    else if (caso == QLatin1String("sinlog"))
        q.nombreLog.clear();
    else if (caso == QLatin1String("nbsp"))
        q.obs = QString(QChar(0xA0));
    else if (caso == QLatin1String("blancos"))
        q.obs = QStringLiteral(" \t\r\n ");
    else if (caso == QLatin1String("todos")) {
        q.operador = QStringLiteral("LU1AB");
        q.obs = QStringLiteral("Muñoz, Córdoba");
        q.miGrid = QStringLiteral("FF78ab");
        q.suGrid = QStringLiteral("GF05");
        q.sota = QStringLiteral(" LU/BA-001");
        q.pota = QStringLiteral("AR-0001 ");
        q.mysota = QStringLiteral("LU/CB-002");
        q.iota = QStringLiteral("SA-001");
        q.rnt = QStringLiteral("2");
    }
    QCOMPARE(RegistroRespaldoADIF(q), esperado);
}

void PruebaAdifEscritura::archivoEnteroONada()
{
    EntornoPrueba e;
    const QString ruta = e.ruta(QStringLiteral("log.adi"));
    // The target already holds other bytes, so the test can see whether a cancelled or unconfirmed
    // write touches it.
    e.escribe(QStringLiteral("log.adi"), "anterior");
    {
        ArchivoADIF a(ruta);
        QVERIFY(a.abre());
        QVERIFY(a.escribeLinea(QStringLiteral("<COMMENT:3>Año<EOR>")));
        // cancela drops the written line, and the file keeps its old content.
        a.cancela();
    }
    QCOMPARE(e.lee(QStringLiteral("log.adi")), QByteArray("anterior"));
    {
        ArchivoADIF a(ruta);
        QVERIFY(a.abre());
        QVERIFY(a.escribeLinea(QStringLiteral("<COMMENT:3>Año<EOR>")));
        // Nothing reaches the target before it is confirmed.
        QCOMPARE(e.lee(QStringLiteral("log.adi")), QByteArray("anterior"));
        QVERIFY(a.escribeLinea(QStringLiteral("<CALL:5>LU1AA<EOR>")));
        // Only confirma replaces the target, with both lines at once.
        QVERIFY(a.confirma());
    }
    // Each line gains a control field and CR LF, and the text is Windows-1252, so Año is three
    // bytes. The number before the CRC counts the bytes after the control through <EOR>: 11 + 3 +
    // 5 = 19 and 8 + 5 + 5 = 18.
    QCOMPARE(e.lee(QStringLiteral("log.adi")), QByteArray("<APP_QUENARIX_CONTROL:11>19 C5DB684E<COMMENT:3>A\xF1o<EOR>\r\n"
                                                          "<APP_QUENARIX_CONTROL:11>18 D8D79CFE<CALL:5>LU1AA<EOR>\r\n"));
    // A folder that does not exist: nothing can be created.
    ArchivoADIF b(e.ruta(QStringLiteral("no/existe/log.adi")));
    // abre fails when the folder is missing.
    QVERIFY(!b.abre());
    // Leaving without confirming writes nothing either.
    {
        // c is destroyed at the closing brace without confirma.
        ArchivoADIF c(e.ruta(QStringLiteral("otro.adi")));
        QVERIFY(c.abre());
        QVERIFY(c.escribeLinea(QStringLiteral("x")));
    }
    QVERIFY(!e.existe(QStringLiteral("otro.adi")));
    // No other file matching *.adi* is left in the folder, so an unconfirmed write leaves no side
    // file behind either.
    QCOMPARE(QDir(e.carpeta()).entryList(QStringList{QStringLiteral("*.adi*")}, QDir::Files),
             QStringList{QStringLiteral("log.adi")});
}

// QTEST_MAIN supplies main, which runs every slot. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(PruebaAdifEscritura)
#include "test_adif_escritura.moc"
