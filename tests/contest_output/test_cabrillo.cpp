/*
 * Tests the Cabrillo functions one at a time through data-driven slots: the QSO line and header
 * writers, the band category, the parsers and line classifiers for Cabrillo text, the call,
 * frequency and band helpers, and the mode mapping. The writer tests also pass their output
 * through AAnsi and the strict reader of lector_cabrillo.h and require no complaint.
 * lectorEstrictoSeQueja feeds that same reader bad files to show it does complain. Each _data slot
 * fills a table whose rows the slot of the same name runs through one call and a QCOMPARE.
 */
#include "lector_cabrillo.h"

#include "contest_output/cabrillo.h"
#include "platform/ansi.h"

#include <QtTest>

namespace {
// A header as the dialog fills it by default, with the band category chosen.
DatosEncabezado Encabezado(const QString &bandas)
{
    // Only call, operator, power, band, mode and overlay are set; CONTEST and the other fields are
    // written with empty values, which the strict reader accepts because none of them is in its
    // category table.
    DatosEncabezado d;
    d.Indicativo = QStringLiteral("LU1AAA");
    d.Operador = QStringLiteral("SINGLE-OP");
    d.Potencia = QStringLiteral("LOW");
    d.Bandas = bandas;
    d.Modo = QStringLiteral("SSB");
    d.Overlay = QStringLiteral("CLASSIC");
    return d;
}
} // namespace

class PruebaCabrillo : public QObject {
    Q_OBJECT
private slots:
    void lineaQSO_data();
    void lineaQSO();
    void encabezadoConValoresVacios();
    void categoriaBanda_data();
    void categoriaBanda();
    void lectorEstrictoSeQueja_data();
    void lectorEstrictoSeQueja();
    void parteLinea_data();
    void parteLinea();
    void lineasDeTexto_data();
    void lineasDeTexto();
    void esLineaQSO_data();
    void esLineaQSO();
    void tipoDeLinea_data();
    void tipoDeLinea();
    void motivoNoFT_data();
    void motivoNoFT();
    void indicativo_data();
    void indicativo();
    void kHzYMHz_data();
    void kHzYMHz();
    void banda_data();
    void banda();
    void modoFonia();
};

// Each row is Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR and, at index 8, an optional
// frequency in kHz. The line is fixed-width: the frequency right-aligned in 5 columns, each call
// padded to 13, each RST right-aligned in 3 and each exchange padded to 6, with one blank between
// fields. A longer value, as "1234567" or a 14-character call, pushes the rest right but keeps the
// single blank.
void PruebaCabrillo::lineaQSO_data()
{
    QTest::addColumn<QStringList>("fila");  // Modo Banda MyCall Estacion Fecha Hora RSE RSR
    QTest::addColumn<QString>("linea");
    //                                   1234567890123456789012345678901234567890123456789012345678901234567890123456789
    QTest::newRow("40m SSB") << QStringList{"SSB", "40m", "LU1AAA", "LU2BB", "20240315", "0942", "001", "015"}
                             << "QSO:  7000 PH 2024-03-15 0942 LU1AAA         59 001    LU2BB          59 015   ";
    // The 160m band is written as 1820.
    QTest::newRow("160m CW") << QStringList{"CW", "160m", "LU1AAA", "CX3CC", "20241130", "2359", "12", "7"}
                             << "QSO:  1820 CW 2024-11-30 2359 LU1AAA        599 12     CX3CC         599 7     ";
    // FM is written as PH with RST 59, while CW and DG get 599; the 2m band is written as 144000.
    QTest::newRow("FM es PH 59") << QStringList{"FM", "2m", "LU1AAA", "LU5DD", "20240101", "0000", "1", "2"}
                                 << "QSO: 144000 PH 2024-01-01 0000 LU1AAA         59 1      LU5DD          59 2     ";
    QTest::newRow("DG 599") << QStringList{"DG", "20m", "LU1AAA", "PY2EE", "20240101", "1200", "A", "B"}
                            << "QSO: 14000 DG 2024-01-01 1200 LU1AAA        599 A      PY2EE         599 B     ";
    QTest::newRow("indicativo de 14") << QStringList{"CW", "10m", "LU1AAA", "LU1AAA/MM/QRP", "20240101", "1200",
                                                     "1234567", "9"}
                                      << "QSO: 28000 CW 2024-01-01 1200 LU1AAA        599 1234567 LU1AAA/MM/QRP 599 9     ";
    QTest::newRow("14 caracteres") << QStringList{"CW", "15m", "LU1AAA", "VP2VABCDEFGHIJ", "20240101", "1200", "1", "2"}
                                   << "QSO: 21000 CW 2024-01-01 1200 LU1AAA        599 1      VP2VABCDEFGHIJ 599 2     ";
    // Without a band of the table the row's own frequency stands, in whole kHz;
    // else the band's designator or lower edge. Never a blank or a label.
    QTest::newRow("banda vacía: su frecuencia")
        << QStringList{"DG", "", "LU1AAA", "LU2BB", "20240101", "1200", "1", "2", "10136"}
        << "QSO: 10136 DG 2024-01-01 1200 LU1AAA        599 1      LU2BB         599 2     ";
    // A fraction in the row's own frequency is dropped: 18100.5 gives 18100.
    QTest::newRow("banda vacía: kHz con fracción")
        << QStringList{"DG", "", "LU1AAA", "LU2BB", "20240101", "1200", "1", "2", "18100.5"}
        << "QSO: 18100 DG 2024-01-01 1200 LU1AAA        599 1      LU2BB         599 2     ";
    QTest::newRow("30m sin frecuencia: su borde")
        << QStringList{"CW", "30m", "LU1AAA", "LU2BB", "20240101", "1200", "1", "2"}
        << "QSO: 10100 CW 2024-01-01 1200 LU1AAA        599 1      LU2BB         599 2     ";
    // With no frequency given, 70cm and 23cm are written as their designators, 432 and 1.2G.
    QTest::newRow("70cm por designador")
        << QStringList{"FM", "70cm", "LU1AAA", "LU2BB", "20240101", "1200", "1", "2", ""}
        << "QSO:   432 PH 2024-01-01 1200 LU1AAA         59 1      LU2BB          59 2     ";
    QTest::newRow("23cm por designador")
        << QStringList{"CW", "23cm", "LU1AAA", "LU2BB", "20240101", "1200", "1", "2", ""}
        << "QSO:  1.2G CW 2024-01-01 1200 LU1AAA        599 1      LU2BB         599 2     ";
    // For 70cm a frequency given in the row is written as it is, while for 40m the band's 7000 is
    // written even when the row holds 7023.
    QTest::newRow("70cm con kHz")
        << QStringList{"CW", "70cm", "LU1AAA", "LU2BB", "20240101", "1200", "1", "2", "432100"}
        << "QSO: 432100 CW 2024-01-01 1200 LU1AAA        599 1      LU2BB         599 2     ";
    QTest::newRow("banda de la tabla manda sobre la frecuencia")
        << QStringList{"CW", "40m", "LU1AAA", "LU2BB", "20240101", "1200", "1", "2", "7023"}
        << "QSO:  7000 CW 2024-01-01 1200 LU1AAA        599 1      LU2BB         599 2     ";
}

void PruebaCabrillo::lineaQSO()
{
    QFETCH(QStringList, fila);
    QFETCH(QString, linea);
    // fila.value(8) is empty when a row has no ninth field, so the frequency is optional.
    const FilaCabrillo f{fila[0], fila[1], fila[2], fila[3], fila[4], fila[5], fila[6], fila[7], fila.value(8)};
    QCOMPARE(LineaQSOCabrillo(f), linea);
    // And a contest robot reads the line.
    const LogCabrilloLeido log =
        LeeCabrilloEstricto(AAnsi(TextoCabrillo(Encabezado(QStringLiteral("ALL")), QStringLiteral("2.1.27"), {linea})));
    // The single line is read inside a full header and END-OF-LOG; matching the last received
    // token against RSR shows the exchange was split back at the right place.
    QVERIFY2(log.quejas.isEmpty(), qPrintable(log.quejas.join(QLatin1Char('\n'))));
    QCOMPARE(log.qsos.size(), 1);
    QCOMPARE(log.qsos.at(0).estacion, f.Estacion);
    QCOMPARE(log.qsos.at(0).recibido.last(), f.RSR);
}

// The dialog's lower-case "m" becomes the standard's upper-case "M", and "ALL" stays as it is.
void PruebaCabrillo::categoriaBanda_data()
{
    QTest::addColumn<QString>("elegida");
    QTest::addColumn<QString>("escrita");
    // The header dialog's list as the operator sees it, and the standard's values.
    const QStringList lista = {"ALL", "160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
    const QStringList cabrillo = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "2M"};
    for (int i = 0; i < lista.size(); ++i)
        QTest::newRow(qPrintable(lista.at(i))) << lista.at(i) << cabrillo.at(i);
}

void PruebaCabrillo::categoriaBanda()
{
    QFETCH(QString, elegida);
    QFETCH(QString, escrita);
    QCOMPARE(CategoriaBandaCabrillo(elegida), escrita);
    // An empty QSO list still gives a file the reader accepts, with CATEGORY-BAND written exactly
    // once.
    const LogCabrilloLeido log =
        LeeCabrilloEstricto(AAnsi(TextoCabrillo(Encabezado(elegida), QStringLiteral("2.1.27"), {})));
    QVERIFY2(log.quejas.isEmpty(), qPrintable(log.quejas.join(QLatin1Char('\n'))));
    QCOMPARE(log.valores.value(QStringLiteral("CATEGORY-BAND")), QStringList{escrita});
}

// The reader in these tests must itself refuse what a robot refuses, or its
// silence would prove nothing.
void PruebaCabrillo::lectorEstrictoSeQueja_data()
{
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QString>("queja");
    // cabeza and fin are shared by every row; buena is a clean QSO line of 11 tokens that fixes
    // the word count for any QSO line after it.
    const QByteArray cabeza = "START-OF-LOG: 3.0\r\nCALLSIGN: LU1AAA\r\n";
    const QByteArray buena = "QSO:  7000 CW 2024-01-01 1200 LU1AAA        599 1      LU2BB         599 2     \r\n";
    const QByteArray fin = "END-OF-LOG:\r\n";
    QTest::newRow("limpio") << cabeza + buena + fin << "";
    // The blank frequency is never checked as a frequency: that line splits into 10 tokens against
    // buena's 11, so the word count check fires first.
    QTest::newRow("frecuencia en blanco")
        << cabeza + buena + "QSO:       CW 2024-01-01 1201 LU1AAA        599 1      LU3CC         599 2     \r\n" + fin
        << "uneven exchange";
    // "80m" is not in the CATEGORY-BAND list, and the comparison is case-sensitive.
    QTest::newRow("banda en minúsculas") << cabeza + "CATEGORY-BAND: 80m\r\n" + buena + fin << "CATEGORY-BAND";
    QTest::newRow("etiqueta desconocida") << cabeza + "CATEGORIA: X\r\n" + buena + fin << "etiqueta desconocida";
    QTest::newRow("fecha imposible")
        << cabeza + "QSO:  7000 CW 2019-13-45 1200 LU1AAA        599 1      LU2BB         599 2     \r\n" + fin
        << "fecha";
    QTest::newRow("modo desconocido")
        << cabeza + "QSO:  7000 CW/DIGITAL 2024-01-01 1200 LU1AAA 599 1 LU2BB 599 2\r\n" + fin << "modo";
    // IO93 ends in a digit, so it fails as a call.
    QTest::newRow("indicativo que no lo es")
        << cabeza + "QSO:  7000 CW 2024-01-01 1200 LU1AAA        599 1      IO93          599 2     \r\n" + fin
        << "indicativo";
    QTest::newRow("sin fin") << cabeza + buena << "END-OF-LOG";
    QTest::newRow("línea después del fin") << cabeza + buena + fin + "SOAPBOX: 73\r\n" << "después de END-OF-LOG";
    QTest::newRow("no empieza por START-OF-LOG") << "CALLSIGN: LU1AAA\r\n" + buena + fin << "START-OF-LOG: 3.0";
    QTest::newRow("versión 2.0") << "START-OF-LOG: 2.0\r\nCALLSIGN: LU1AAA\r\n" + buena + fin
                                 << "START-OF-LOG: 3.0";
    QTest::newRow("CALLSIGN repetida") << cabeza + "CALLSIGN: LU1AAA\r\n" + buena + fin << "CALLSIGN repetida";
    QTest::newRow("CALLSIGN que no lo es") << "START-OF-LOG: 3.0\r\nCALLSIGN: 1234\r\n" + buena + fin
                                           << "CALLSIGN no es un indicativo";
    QTest::newRow("siete ADDRESS") << cabeza + QByteArray("ADDRESS: x\r\n").repeated(7) + buena + fin
                                   << "más de 6 líneas ADDRESS";
    // A blank line has no colon, so it has no tag.
    QTest::newRow("línea en blanco") << cabeza + "\r\n" + buena + fin << "sin etiqueta";
    QTest::newRow("sin blanco tras QSO:")
        << cabeza + "QSO:7000 CW 2024-01-01 1200 LU1AAA 599 1 LU2BB 599 2\r\n" + fin << "falta el blanco";
    // Seven tokens are fewer than the eight the reader needs.
    QTest::newRow("QSO incompleto") << cabeza + "QSO: 7000 CW 2024-01-01 1200 LU1AAA LU2BB\r\n" + fin
                                    << "QSO incompleto";
    // Six tokens follow the own call; an even count whose last token "2" is not a transmitter
    // number is uneven.
    QTest::newRow("intercambios desparejos")
        << cabeza + "QSO:  7000 CW 2024-01-01 1200 LU1AAA        599 1 A    LU2BB         599 2     \r\n" + fin
        << "uneven exchange";
    QTest::newRow("hora 2400")
        << cabeza + "QSO:  7000 CW 2024-01-01 2400 LU1AAA        599 1      LU2BB         599 2     \r\n" + fin
        << "hora";
    QTest::newRow("minúsculas")
        << cabeza + "QSO:  7000 CW 2024-01-01 1200 LU1AAA        599 1      lu2bb         599 2     \r\n" + fin
        << "minúsculas";
    // A tab is outside the printable range, so the line is refused before it is split.
    QTest::newRow("tabulador")
        << cabeza + "QSO:  7000 CW 2024-01-01 1200 LU1AAA\t599 1      LU2BB         599 2     \r\n" + fin
        << "fuera de ASCII";
    QTest::newRow("indicativo propio que no lo es")
        << cabeza + "QSO:  7000 CW 2024-01-01 1200 GF05          599 1      LU2BB         599 2     \r\n" + fin
        << "indicativo propio";
    // 11:59 after 12:00 on the same date is out of order even though both lines parse.
    QTest::newRow("QSOs fuera de orden")
        << cabeza + buena + "QSO:  7000 CW 2024-01-01 1159 LU1AAA        599 3      LU3CC         599 4     \r\n" + fin
        << "fuera de orden";
    // With every CR gone, each line draws its own complaint and none is read further.
    QTest::newRow("solo LF") << QByteArray(cabeza + buena + fin).replace("\r\n", "\n") << "CR LF";
}

void PruebaCabrillo::lectorEstrictoSeQueja()
{
    QFETCH(QByteArray, archivo);
    QFETCH(QString, queja);
    const QStringList quejas = LeeCabrilloEstricto(archivo).quejas;
    // An empty expected complaint requires no complaint at all; otherwise the text only has to
    // appear somewhere in the joined list.
    if (queja.isEmpty())
        QVERIFY2(quejas.isEmpty(), qPrintable(quejas.join(QLatin1Char('\n'))));
    else
        QVERIFY2(quejas.join(QLatin1Char('\n')).contains(queja), qPrintable(quejas.join(QLatin1Char('\n'))));
}

void PruebaCabrillo::encabezadoConValoresVacios()
{
    DatosEncabezado d;
    d.Indicativo = QStringLiteral("LU1AAA");
    // With only the call set, every header tag is still written with its blank and an empty value,
    // ADDRESS three times, CREATED-BY with the given version, and the QSO lines copied unchanged
    // before END-OF-LOG, each line ending in CR LF.
    const QString t = TextoCabrillo(d, QStringLiteral("2.1.27"), {QStringLiteral("QSO: x")});
    QCOMPARE(t, QStringLiteral("START-OF-LOG: 3.0\r\nCALLSIGN: LU1AAA\r\nCONTEST: \r\nCATEGORY-OPERATOR: \r\n"
                               "CATEGORY-POWER: \r\nCATEGORY-BAND: \r\nCATEGORY-MODE: \r\nCATEGORY-OVERLAY: \r\n"
                               "OPERATORS: \r\nNAME: \r\nADDRESS: \r\nADDRESS: \r\nADDRESS: \r\nEMAIL: \r\n"
                               "CREATED-BY: QX VANTELO 2.1.27\r\nQSO: x\r\nEND-OF-LOG:\r\n"));
}

void PruebaCabrillo::parteLinea_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QStringList>("elementos");
    // ParteLineaCabrillo returns eleven fields: a status first, empty when the line was read and
    // "*" when it was not, then frequency, mode, date, time, own call, sent RST, sent exchange,
    // worked call, received RST and received exchange. With 8 tokens after "QSO:" each exchange is
    // one token and "599" stands in for both RSTs.
    QTest::newRow("8 columnas")
        << "QSO: 14074 DG 2024-06-01 1200 LU1AAA 001 PY2BB 015"
        << QStringList{"", "14074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "001", "PY2BB", "599", "015"};
    // A ninth token is taken as a transmitter number and dropped; with 10 tokens the RSTs are read
    // as given, and anything past the tenth is ignored.
    QTest::newRow("9 columnas: transmisor ignorado")
        << "QSO: 14074 DG 2024-06-01 1200 LU1AAA 001 PY2BB 015 0"
        << QStringList{"", "14074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "001", "PY2BB", "599", "015"};
    QTest::newRow("10 columnas con RST")
        << "QSO: 7074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66"
        << QStringList{"", "7074", "DG", "2024-06-01", "1200", "LU1AAA", "-10", "GF05", "PY2BB", "+03", "GG66"};
    QTest::newRow("11 columnas: el resto no cuenta")
        << "QSO: 7074 DG 2024-06-01 1200 LU1AAA 599 1 PY2BB 599 2 1"
        << QStringList{"", "7074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "1", "PY2BB", "599", "2"};
    // Leading blanks, tabs, runs of blanks, lower case and a missing blank after the colon are all
    // tolerated, and values come back upper-cased.
    QTest::newRow("espacios y tabuladores de relleno")
        << "  QSO:\t 14074  DG   2024-06-01\t1200  LU1AAA   001  PY2BB    015   "
        << QStringList{"", "14074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "001", "PY2BB", "599", "015"};
    QTest::newRow("minúsculas")
        << "qso: 14074 dg 2024-06-01 1200 lu1aaa 001 py2bb gf05"
        << QStringList{"", "14074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "001", "PY2BB", "599", "GF05"};
    QTest::newRow("sin blanco después de QSO:")
        << "QSO:14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66"
        << QStringList{"", "14074", "DG", "2024-06-01", "1200", "LU1AAA", "-10", "GF05", "PY2BB", "+03", "GG66"};
    QTest::newRow("7 columnas") << "QSO: 14074 DG 2024-06-01 1200 LU1AAA 001 PY2BB"
                                << QStringList{"*", "", "", "", "", "", "", "", "", "", ""};
}

void PruebaCabrillo::parteLinea()
{
    QFETCH(QString, linea);
    QFETCH(QStringList, elementos);
    const auto e = ParteLineaCabrillo(linea);
    // Comparing the whole list checks the status and all ten values at once.
    QCOMPARE(QStringList(e.begin(), e.end()), elementos);
}

void PruebaCabrillo::lineasDeTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("lineas");
    // CR LF, lone LF and lone CR each end a line, and a terminator at the very end adds no empty
    // line.
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb\r" << QStringList{"a", "b"};
    // The CR LF counts as one break, so only the LF after it yields an empty line.
    QTest::newRow("mezcla y vacías") << "a\r\n\nb\rc" << QStringList{"a", "", "b", "c"};
}

void PruebaCabrillo::lineasDeTexto()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, lineas);
    QCOMPARE(LineasDeTexto(texto), lineas);
}

void PruebaCabrillo::esLineaQSO_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<bool>("es");
    // Only "QSO:" at the start of the line, after optional blanks and in any case, marks a QSO
    // line; "X-QSO:" and a "QSO:" inside soapbox text do not.
    QTest::newRow("QSO") << "QSO: 14074 DG" << true;
    QTest::newRow("con blancos delante") << "   qso: 14074" << true;
    QTest::newRow("X-QSO") << "X-QSO: 14074 DG" << false;
    QTest::newRow("soapbox") << "SOAPBOX: mi mejor QSO: fue" << false;
    QTest::newRow("QSO sin dos puntos") << "QSO 14074" << false;
    QTest::newRow("sin blanco tras los dos puntos") << "QSO:14074 DG" << true;
}

void PruebaCabrillo::tipoDeLinea_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<int>("tipo");
    QTest::newRow("QSO") << "QSO: 14074 DG" << int(TipoLineaCabrillo::QSO);
    QTest::newRow("QSO pegado") << "qso:14074 DG" << int(TipoLineaCabrillo::QSO);
    QTest::newRow("X-QSO") << "X-QSO: 14074 DG" << int(TipoLineaCabrillo::XQSO);
    QTest::newRow("soapbox") << "SOAPBOX: mi mejor QSO: fue" << int(TipoLineaCabrillo::Otra);
    QTest::newRow("encabezado") << "CALLSIGN: LU1AAA" << int(TipoLineaCabrillo::Otra);
    // Anything before "QSO:", as a leading number, makes the line Desconocida; an empty line and
    // any header are Otra.
    QTest::newRow("numerada") << "12 QSO: 14074 DG" << int(TipoLineaCabrillo::Desconocida);
    QTest::newRow("vacía") << "" << int(TipoLineaCabrillo::Otra);
}

void PruebaCabrillo::tipoDeLinea()
{
    QFETCH(QString, linea);
    QFETCH(int, tipo);
    // The enum goes through int because the data table stores it that way.
    QCOMPARE(int(TipoDeLineaCabrillo(linea)), tipo);
}

void PruebaCabrillo::motivoNoFT_data()
{
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("motivo");
    const QString q = QStringLiteral("QSO: ");
    // An empty reason means the function finds nothing wrong with the line; FT-style RSTs with an
    // "R", a transmitter number, designators and fractional kHz are all accepted.
    QTest::newRow("FT8 con RST y locator") << q + "14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66" << "";
    QTest::newRow("FT4 R y transmisor") << q + "7047 DG 2024-06-01 1200 LU1AAA R-05 GF05 PY2BB R+03 GG66 0" << "";
    QTest::newRow("8 columnas con serie") << q + "14074 DG 2024-06-01 1200 LU1AAA 001 PY2BB 015" << "";
    QTest::newRow("9 columnas con transmisor") << q + "14074 DG 2024-06-01 1200 LU1AAA 001 PY2BB 015 1" << "";
    QTest::newRow("VHF por designador") << q + "1.2G PH 2024-06-08 1800 LU1AAA GF05 LU2BB GF15" << "";
    QTest::newRow("kHz con fracción") << q + "14042.5 CW 2024-06-01 1200 LU1AAA 599 001 PY2BB 599 002" << "";
    QTest::newRow("30 m: sin banda pero kHz") << q + "10136 DG 2024-06-01 1200 LU1AAA 001 PY2BB 015" << "";
    QTest::newRow("Sweepstakes") << q + "21000 PH 2019-11-16 2100 LU1AAA 1 A 74 CT K9XYZ 1 B 67 IL"
                                 << "intercambio enviado no válido (A)";
    // The token after the RST and the exchange must be the worked call; here a third exchange
    // token, EU-005, stands in its place.
    QTest::newRow("IOTA") << q + "14000 CW 2019-07-27 1200 LU1AAA 599 001 EU-005 G3ABC 599 002 EU-005"
                          << "le falta el indicativo del corresponsal, en su lugar hay EU-005";
    QTest::newRow("serie y hora") << q + "7012 CW 2019-03-02 1728 LU1AAA 599 001 1728 DL1ABC 599 045 1728"
                                  << "le falta el indicativo del corresponsal, en su lugar hay 1728";
    QTest::newRow("nombre y QTH") << q + "14000 CW 2019-09-08 0000 LU1AAA 1 JUAN TX K9XYZ 2 BOB IL"
                                  << "intercambio enviado no válido (JUAN)";
    QTest::newRow("QSO party") << q + "7000 CW 2019-09-08 0000 LU1AAA 599 MA W9XYZ 599 IL"
                               << "intercambio enviado no válido (MA)";
    // Cut after 8 tokens, the line has IO93 where the call belongs.
    QTest::newRow("cortada en 8") << q + "14074 DG 2024-06-01 1201 LU1AAA +00 IO93 G6"
                                  << "le falta el indicativo del corresponsal, en su lugar hay IO93";
    QTest::newRow("cortada a media palabra") << q + "14074 DG 2024-06-01 1201 LU1AAA -10 GF05 PY2BB +03 GG6"
                                             << "intercambio recibido no válido (GG6)";
    QTest::newRow("fecha imposible") << q + "14074 DG 2019-13-45 1200 LU1AAA -10 GF05 PY2BB +03 GG66"
                                     << "fecha no válida (2019-13-45)";
    QTest::newRow("fecha al revés") << q + "14074 DG 17-09-2019 1200 LU1AAA -10 GF05 PY2BB +03 GG66"
                                    << "fecha no válida (17-09-2019)";
    QTest::newRow("hora imposible") << q + "14074 DG 2024-06-01 9999 LU1AAA -10 GF05 PY2BB +03 GG66"
                                    << "hora no válida (9999)";
    QTest::newRow("hora 2400") << q + "14074 DG 2024-06-01 2400 LU1AAA -10 GF05 PY2BB +03 GG66"
                               << "hora no válida (2400)";
    QTest::newRow("modo compuesto") << q + "14074 CW/DIGITAL 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66"
                                    << "modo no admitido (CW/DIGITAL)";
    // An unprintable character is shown as "?" in the reason.
    QTest::newRow("carácter de control") << q + "14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2\x01" "BB +03 GG66"
                                         << "indicativo no válido (PY2?BB)";
    QTest::newRow("frecuencia que no lo es") << q + "74 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66"
                                             << "frecuencia no válida (74)";
    // A designator with no band in the table, as 2.3G, is refused as a frequency.
    QTest::newRow("designador sin banda") << q + "2.3G DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66"
                                          << "frecuencia no válida (2.3G)";
    QTest::newRow("columnas de más") << q + "14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66 0 X"
                                     << "columnas de más (0 X)";
}

void PruebaCabrillo::motivoNoFT()
{
    QFETCH(QString, linea);
    QFETCH(QString, motivo);
    QCOMPARE(MotivoLineaNoFT(linea), motivo);
}

void PruebaCabrillo::indicativo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("es");
    // Calls with a portable part before or after, and calls starting with a digit, are accepted.
    for (const char *si : {"LU1AAA", "K1ABC/P", "VP2V/K1ABC", "4X1AB", "3DA0XX", "9A1A", "2E0ABC", "LU1AAA/MM"})
        QTest::newRow(si) << si << true;
    // Locators, numbers, IOTA references, an empty string, a trailing "/" and a control character
    // are refused.
    for (const char *no : {"IO93", "G6", "74", "1728", "TX", "EU-005", "GF05", "599", "", "LU1AAA/", "PY2\x01" "BB"})
        QTest::newRow(qPrintable(QStringLiteral("no ") + QString::fromLatin1(no))) << no << false;
}

void PruebaCabrillo::indicativo()
{
    QFETCH(QString, texto);
    QFETCH(bool, es);
    QCOMPARE(PareceIndicativo(texto), es);
}

void PruebaCabrillo::kHzYMHz_data()
{
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QString>("mhz");
    // KHzDeFrecuenciaCabrillo keeps a kHz value as written, fraction included; MHzDeKHz divides by
    // 1000, so 10136 gives "10.136" and 14042.5 gives "14.0425".
    QTest::newRow("entera") << "10136" << "10136" << "10.136";
    QTest::newRow("fracción") << "14042.5" << "14042.5" << "14.0425";
    // Three decimals are kept even when they end in zeros: 432100 gives "432.100".
    QTest::newRow("VHF") << "432100" << "432100" << "432.100";
    // The designator 432 has no kHz form, yet MHzDeKHz reads it as kHz and gives "0.432"; a G
    // designator and text give empty strings from both.
    QTest::newRow("designador") << "432" << "" << "0.432";
    QTest::newRow("designador G") << "1.2G" << "" << "";
    QTest::newRow("texto") << "14O74" << "" << "";
}

void PruebaCabrillo::kHzYMHz()
{
    QFETCH(QString, frecuencia);
    QFETCH(QString, khz);
    QFETCH(QString, mhz);
    QCOMPARE(KHzDeFrecuenciaCabrillo(frecuencia), khz);
    QCOMPARE(MHzDeKHz(frecuencia), mhz);
}

void PruebaCabrillo::esLineaQSO()
{
    QFETCH(QString, linea);
    QFETCH(bool, es);
    QCOMPARE(EsLineaQSOCabrillo(linea), es);
}

void PruebaCabrillo::banda_data()
{
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<QString>("banda");
    QTest::newRow("160") << "1840" << "160m";
    QTest::newRow("80") << "3573" << "80m";
    QTest::newRow("40") << "7074" << "40m";
    QTest::newRow("20") << "14074" << "20m";
    QTest::newRow("15") << "21074" << "15m";
    QTest::newRow("10") << "28074" << "10m";
    QTest::newRow("10 alto") << "29600" << "10m";
    QTest::newRow("20 con fracción") << "14042.5" << "20m";
    QTest::newRow("6 kHz") << "50313" << "6m";
    // Designators and kHz values map to the same band names; the letter in a designator may be
    // lower case.
    QTest::newRow("6 designador") << "50" << "6m";
    QTest::newRow("2 kHz") << "144174" << "2m";
    QTest::newRow("2 designador") << "144" << "2m";
    QTest::newRow("1.25 designador") << "222" << "1.25m";
    QTest::newRow("70 designador") << "432" << "70cm";
    QTest::newRow("33 designador") << "902" << "33cm";
    QTest::newRow("23 designador") << "1.2G" << "23cm";
    QTest::newRow("23 designador minúsculas") << "1.2g" << "23cm";
    QTest::newRow("1.25 kHz") << "222100" << "1.25m";
    QTest::newRow("70 kHz") << "432100" << "70cm";
    QTest::newRow("33 kHz") << "903100" << "33cm";
    QTest::newRow("23 kHz") << "1296100" << "23cm";
    // The designators 70 and 2.3G have no band in the table.
    QTest::newRow("4 m designador sin banda") << "70" << "";
    QTest::newRow("2.3G sin banda") << "2.3G" << "";
    // Each edge of the table, just inside and just outside.
    const struct {
        const char *banda;
        qint64 desde, hasta;
    } bordes[] = {
        {"160m", 1000, 1999},      {"80m", 3000, 3999},       {"40m", 7000, 7999},      {"20m", 14000, 14999},
        {"15m", 21000, 21999},     {"10m", 28000, 29999},     {"6m", 50000, 53999},     {"2m", 144000, 147999},
        {"1.25m", 220000, 224999}, {"70cm", 430000, 443999},  {"33cm", 902000, 927999}, {"23cm", 1240000, 1299999},
    };
    for (const auto &b : bordes) {
        const QString banda = QString::fromLatin1(b.banda);
        QTest::newRow(qPrintable(banda + QStringLiteral(" desde"))) << QString::number(b.desde) << banda;
        QTest::newRow(qPrintable(banda + QStringLiteral(" hasta"))) << QString::number(b.hasta) << banda;
        // A fraction past the upper edge still belongs to the band: for 160m, "1999.9" still gives
        // 160m.
        QTest::newRow(qPrintable(banda + QStringLiteral(" hasta y fracción")))
            << QString::number(b.hasta) + QStringLiteral(".9") << banda;
        // One kHz below the lower edge or above the upper edge gives no band.
        QTest::newRow(qPrintable(banda + QStringLiteral(" antes"))) << QString::number(b.desde - 1) << "";
        QTest::newRow(qPrintable(banda + QStringLiteral(" después"))) << QString::number(b.hasta + 1) << "";
    }
    // 10136, 18100 and 24915 fall in no row of the table, so they get no band, as do text and an
    // empty string.
    QTest::newRow("30 sin banda") << "10136" << "";
    QTest::newRow("17 sin banda") << "18100" << "";
    QTest::newRow("12 sin banda") << "24915" << "";
    QTest::newRow("texto") << "14O74" << "";
    QTest::newRow("vacía") << "" << "";
}

void PruebaCabrillo::banda()
{
    QFETCH(QString, frecuencia);
    QFETCH(QString, banda);
    QCOMPARE(BandaDeFrecuenciaCabrillo(frecuencia), banda);
}

void PruebaCabrillo::modoFonia()
{
    // PH becomes SSB unless the second argument says FM.
    QCOMPARE(ModoDeCabrillo(QStringLiteral("PH"), QString()), QStringLiteral("SSB"));
    QCOMPARE(ModoDeCabrillo(QStringLiteral("PH"), QStringLiteral("FM")), QStringLiteral("FM"));
    // The second argument changes nothing for other modes, so DG stays DG.
    QCOMPARE(ModoDeCabrillo(QStringLiteral("DG"), QStringLiteral("FM")), QStringLiteral("DG"));
    QCOMPARE(ModoDeCabrillo(QStringLiteral("CW"), QString()), QStringLiteral("CW"));
}

QTEST_MAIN(PruebaCabrillo)
#include "test_cabrillo.moc"
