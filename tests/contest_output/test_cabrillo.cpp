#include "contest_output/cabrillo.h"

#include <QtTest>

class PruebaCabrillo : public QObject {
    Q_OBJECT
private slots:
    void lineaQSO_data();
    void lineaQSO();
    void encabezadoConValoresVacios();
    void parteLinea_data();
    void parteLinea();
    void lineasDeTexto_data();
    void lineasDeTexto();
    void esLineaQSO_data();
    void esLineaQSO();
    void banda_data();
    void banda();
    void modoFonia();
};

void PruebaCabrillo::lineaQSO_data()
{
    QTest::addColumn<QStringList>("fila");  // Modo Banda MyCall Estacion Fecha Hora RSE RSR
    QTest::addColumn<QString>("linea");
    //                                   1234567890123456789012345678901234567890123456789012345678901234567890123456789
    QTest::newRow("40m SSB") << QStringList{"SSB", "40m", "LU1AAA", "LU2BB", "20240315", "0942", "001", "015"}
                             << "QSO:  7000 PH 2024-03-15 0942 LU1AAA         59 001    LU2BB          59 015   ";
    QTest::newRow("160m CW") << QStringList{"CW", "160m", "LU1AAA", "CX3CC", "20241130", "2359", "12", "7"}
                             << "QSO:  1820 CW 2024-11-30 2359 LU1AAA        599 12     CX3CC         599 7     ";
    QTest::newRow("FM es PH 59") << QStringList{"FM", "2m", "LU1AAA", "LU5DD", "20240101", "0000", "1", "2"}
                                 << "QSO: 144000 PH 2024-01-01 0000 LU1AAA         59 1      LU5DD          59 2     ";
    QTest::newRow("DG 599") << QStringList{"DG", "20m", "LU1AAA", "PY2EE", "20240101", "1200", "A", "B"}
                            << "QSO: 14000 DG 2024-01-01 1200 LU1AAA        599 A      PY2EE         599 B     ";
    QTest::newRow("indicativo de 14") << QStringList{"CW", "10m", "LU1AAA", "LU1AAA/MM/QRP", "20240101", "1200",
                                                     "1234567", "9"}
                                      << "QSO: 28000 CW 2024-01-01 1200 LU1AAA        599 1234567 LU1AAA/MM/QRP 599 9     ";
    QTest::newRow("14 caracteres") << QStringList{"CW", "15m", "LU1AAA", "VP2VABCDEFGHIJ", "20240101", "1200", "1", "2"}
                                   << "QSO: 21000 CW 2024-01-01 1200 LU1AAA        599 1      VP2VABCDEFGHIJ 599 2     ";
    QTest::newRow("banda vacía") << QStringList{"CW", "", "LU1AAA", "LU2BB", "20240101", "1200", "1", "2"}
                                 << "QSO:       CW 2024-01-01 1200 LU1AAA        599 1      LU2BB         599 2     ";
    QTest::newRow("otra banda tal cual") << QStringList{"CW", "30m", "LU1AAA", "LU2BB", "20240101", "1200", "1", "2"}
                                         << "QSO:   30m CW 2024-01-01 1200 LU1AAA        599 1      LU2BB         599 2     ";
}

void PruebaCabrillo::lineaQSO()
{
    QFETCH(QStringList, fila);
    QFETCH(QString, linea);
    const FilaCabrillo f{fila[0], fila[1], fila[2], fila[3], fila[4], fila[5], fila[6], fila[7]};
    QCOMPARE(LineaQSOCabrillo(f), linea);
}

void PruebaCabrillo::encabezadoConValoresVacios()
{
    DatosEncabezado d;
    d.Indicativo = QStringLiteral("LU1AAA");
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
    QTest::newRow("8 columnas")
        << "QSO: 14074 DG 2024-06-01 1200 LU1AAA 001 PY2BB 015"
        << QStringList{"", "14074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "001", "PY2BB", "599", "015"};
    QTest::newRow("9 columnas: transmisor ignorado")
        << "QSO: 14074 DG 2024-06-01 1200 LU1AAA 001 PY2BB 015 0"
        << QStringList{"", "14074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "001", "PY2BB", "599", "015"};
    QTest::newRow("10 columnas con RST")
        << "QSO: 7074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66"
        << QStringList{"", "7074", "DG", "2024-06-01", "1200", "LU1AAA", "-10", "GF05", "PY2BB", "+03", "GG66"};
    QTest::newRow("11 columnas: el resto no cuenta")
        << "QSO: 7074 DG 2024-06-01 1200 LU1AAA 599 1 PY2BB 599 2 1"
        << QStringList{"", "7074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "1", "PY2BB", "599", "2"};
    QTest::newRow("espacios y tabuladores de relleno")
        << "  QSO:\t 14074  DG   2024-06-01\t1200  LU1AAA   001  PY2BB    015   "
        << QStringList{"", "14074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "001", "PY2BB", "599", "015"};
    QTest::newRow("minúsculas")
        << "qso: 14074 dg 2024-06-01 1200 lu1aaa 001 py2bb gf05"
        << QStringList{"", "14074", "DG", "2024-06-01", "1200", "LU1AAA", "599", "001", "PY2BB", "599", "GF05"};
    QTest::newRow("7 columnas") << "QSO: 14074 DG 2024-06-01 1200 LU1AAA 001 PY2BB"
                                << QStringList{"*", "", "", "", "", "", "", "", "", "", ""};
}

void PruebaCabrillo::parteLinea()
{
    QFETCH(QString, linea);
    QFETCH(QStringList, elementos);
    const auto e = ParteLineaCabrillo(linea);
    QCOMPARE(QStringList(e.begin(), e.end()), elementos);
}

void PruebaCabrillo::lineasDeTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("lineas");
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CR") << "a\rb\r" << QStringList{"a", "b"};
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
    QTest::newRow("QSO") << "QSO: 14074 DG" << true;
    QTest::newRow("con blancos delante") << "   qso: 14074" << true;
    QTest::newRow("X-QSO") << "X-QSO: 14074 DG" << false;
    QTest::newRow("soapbox") << "SOAPBOX: mi mejor QSO: fue" << false;
    QTest::newRow("QSO sin dos puntos") << "QSO 14074" << false;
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
    QTest::newRow("6 kHz") << "50313" << "6m";
    QTest::newRow("6 designador") << "50" << "6m";
    QTest::newRow("2 kHz") << "144174" << "2m";
    QTest::newRow("2 designador") << "144" << "2m";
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
    QCOMPARE(ModoDeCabrillo(QStringLiteral("PH"), QString()), QStringLiteral("SSB"));
    QCOMPARE(ModoDeCabrillo(QStringLiteral("PH"), QStringLiteral("FM")), QStringLiteral("FM"));
    QCOMPARE(ModoDeCabrillo(QStringLiteral("DG"), QStringLiteral("FM")), QStringLiteral("DG"));
    QCOMPARE(ModoDeCabrillo(QStringLiteral("CW"), QString()), QStringLiteral("CW"));
}

QTEST_MAIN(PruebaCabrillo)
#include "test_cabrillo.moc"
