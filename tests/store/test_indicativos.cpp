/*
 * Table-driven Qt tests for the call-sign helpers. They check whether a text counts as a call
 * sign, which Argentine province a suffix or a whole call maps to, how the suffix is cut from a
 * call, and which country or province a call yields. Every _data slot adds named rows that its
 * twin slot reads with QFETCH. The country lookups read the global TablaDXCC list, which each such
 * test fills itself with a small hand-made table, a 30,000-line synthetic one or the shipped
 * dxcc.txt, after building EntornoPrueba(false).
 */
#include "support/entorno.h"

#include "platform/ansi.h"
#include "store/globales.h"
#include "store/indicativos.h"

#include <QtTest>

class PruebaIndicativos : public QObject {
    Q_OBJECT
private slots:
    void esSenalDistintiva_data();
    void esSenalDistintiva();
    void provinciaDeSufijo_data();
    void provinciaDeSufijo();
    void sufijoDeSenal_data();
    void sufijoDeSenal();
    void provinciaDeSenal_data();
    void provinciaDeSenal();
    void paisDeIndicativo_data();
    void paisDeIndicativo();
    void paisDeIndicativoBuscaLaTablaEntera();
    void paisDeIndicativoSigueLosCambiosDeLaTabla();
    void paisDeIndicativoSinTabla();
    void paisLimitrofeOProvincia_data();
    void paisLimitrofeOProvincia();
    void paisDeIndicativoConElDxccEntregado_data();
    void paisDeIndicativoConElDxccEntregado();
};

void PruebaIndicativos::esSenalDistintiva_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("letras solas") << "LUABC" << false;
    QTest::newRow("digitos solos") << "12345" << false;
    // The rows call for at least one ASCII digit and at least one other character: 1/ passes,
    // while LUABC, 12345 and the empty text fail.
    QTest::newRow("digito y barra") << "1/" << true;
    QTest::newRow("vacio") << "" << false;
    QTest::newRow("senal comun") << "LU1ABC" << true;
    QTest::newRow("minusculas") << "lu1abc" << true;
    // Only 0 to 9 count as digits.
    QTest::newRow("digito arabigo") << QString::fromUtf8("LU\u0661") << false;
}

void PruebaIndicativos::esSenalDistintiva()
{
    QFETCH(QString, texto);
    QFETCH(bool, esperado);
    QCOMPARE(EsSenalDistintiva(texto), esperado);
}

void PruebaIndicativos::provinciaDeSufijo_data()
{
    QTest::addColumn<QString>("sufijo");
    QTest::addColumn<QString>("provincia");
    // The cases probe the edges of each first-letter range. G splits at N (GA to GM, a lone G, G5
    // and G/ give Chaco; GN to GZ give Formosa), and X splits the same way between Tierra del
    // Fuego and Santa Cruz.
    const struct {
        const char *sufijo, *provincia;
    } casos[] = {
        {"A", "Capital"},           {"BCD", "Capital"},        {"CZ", "Capital"},
        {"DX", "Buenos Aires"},     {"E", "Buenos Aires"},     {"FA", "Santa Fe"},
        {"G", "Chaco"},             {"GA", "Chaco"},           {"GM", "Chaco"},
        {"G5", "Chaco"},            {"G/", "Chaco"},           {"GN", "Formosa"},
        {"GP", "Formosa"},          {"GZ", "Formosa"},         {"Gp", "Formosa"},
        {"HA", "Córdoba"},          {"IA", "Misiones"},        {"JA", "Entre Ríos"},
        {"K", "Tucumán"},           {"LA", "Corrientes"},      {"MA", "Mendoza"},
        {"NA", "Santiago del Estero"}, {"OA", "Salta"},        {"PA", "San Juan"},
        {"QA", "San Luis"},         {"RA", "Catamarca"},       {"SA", "La Rioja"},
        {"TA", "Jujuy"},            {"UA", "La Pampa"},        {"VA", "Río Negro"},
        {"WA", "Chubut"},           {"X", "Tierra del Fuego"}, {"XM", "Tierra del Fuego"},
        {"X9", "Tierra del Fuego"}, {"XN", "Santa Cruz"},      {"XZ", "Santa Cruz"},
        {"xa", ""},                 {"YA", "Neuquén"},         {"ZA", "Antártida"},
        {"1AB", ""},                {"abc", ""},               {"/A", ""},
        {"", ""},                   {"Ñ", ""},
    };
    // QTest needs a non-empty row name, so the empty suffix row is named (vacio).
    for (const auto &c : casos)
        QTest::newRow(c.sufijo[0] ? c.sufijo : "(vacio)") << QString::fromUtf8(c.sufijo) << QString::fromUtf8(c.provincia);
}

void PruebaIndicativos::provinciaDeSufijo()
{
    QFETCH(QString, sufijo);
    QFETCH(QString, provincia);
    QCOMPARE(ProvinciaDeSufijo(sufijo), provincia);
}

void PruebaIndicativos::sufijoDeSenal_data()
{
    QTest::addColumn<QString>("senal");
    QTest::addColumn<bool>("argentina");
    QTest::addColumn<QString>("sufijo");
    // For LU, LW, LO and L plus a digit from 1 to 9, the suffix is at most the two letters after
    // the digits; AY and AZ keep everything after the digit up to ten characters.
    QTest::newRow("LU digito tres letras") << "LU1ABC" << true << "AB";
    QTest::newRow("LU dos digitos") << "LU12ABC" << true << "AB";
    QTest::newRow("LW") << "LW3DKO" << true << "DK";
    QTest::newRow("LO") << "LO7H" << true << "H";
    QTest::newRow("L mas digito") << "L21ABC" << true << "AB";
    QTest::newRow("L9") << "L91XYZ" << true << "XY";
    QTest::newRow("AY") << "AY1ABC" << true << "ABC";
    QTest::newRow("AZ") << "AZ2XYZ" << true << "XYZ";
    QTest::newRow("AY a lo sumo 10") << "AY1ABCDEFGHIJKL" << true << "ABCDEFGHIJ";
    QTest::newRow("minusculas") << "lu1gpx" << true << "GP";
    QTest::newRow("sin sufijo") << "LU1" << true << "";
    // LU1234 gives 234, while LU12ABC gives AB; a lone prefix such as LO or LU1 is still Argentine
    // but has an empty suffix.
    QTest::newRow("solo digitos") << "LU1234" << true << "234";
    QTest::newRow("prefijo solo") << "LO" << true << "";
    // LA, LZ, LX, LN and L0 are not Argentine prefixes, so the flag is false and the suffix empty.
    QTest::newRow("LA") << "LA1ABC" << false << "";
    QTest::newRow("LZ") << "LZ1ABC" << false << "";
    QTest::newRow("LX") << "LX1ABC" << false << "";
    QTest::newRow("LN") << "LN1ABC" << false << "";
    QTest::newRow("L0") << "L01ABC" << false << "";
    QTest::newRow("L sola") << "L" << false << "";
    QTest::newRow("vacia") << "" << false << "";
    QTest::newRow("extranjera") << "K1ABC" << false << "";
}

void PruebaIndicativos::sufijoDeSenal()
{
    QFETCH(QString, senal);
    QFETCH(bool, argentina);
    QFETCH(QString, sufijo);
    // The flag starts as the opposite of the expected value, so the comparison proves that
    // SufijoDeSenal wrote it; the copy checks the call passed in is left unchanged.
    bool esArgentina = !argentina;
    const QString original = senal;
    QCOMPARE(SufijoDeSenal(senal, &esArgentina), sufijo);
    QCOMPARE(esArgentina, argentina);
    QCOMPARE(senal, original);
}

void PruebaIndicativos::provinciaDeSenal_data()
{
    QTest::addColumn<QString>("senal");
    QTest::addColumn<QString>("provincia");
    QTest::newRow("GP") << "LU1GPX" << "Formosa";
    QTest::newRow("GP minusculas") << "lu1gpx" << "Formosa";
    // A single letter after a slash takes over from the suffix (GP would be Formosa, /W gives
    // Chubut), while /MM, /MA, a digit or a leading slash give no province.
    QTest::newRow("barra W") << "LU1GPX/W" << "Chubut";
    QTest::newRow("barra w minuscula") << "lu1gpx/w" << "Chubut";
    QTest::newRow("barra P") << "LU1ABC/P" << "San Juan";
    QTest::newRow("MM") << "LU1GPX/MM" << "";
    QTest::newRow("MA") << "LU1GPX/MA" << "";
    QTest::newRow("mm minusculas") << "lu1mda/mm" << "";
    QTest::newRow("extranjera barra argentina") << "CX/LU1ABC" << "";
    QTest::newRow("barra digito") << "LU1ABC/1" << "";
    // Two slashes give nothing, yet three slashes fall back to the call's own suffix, so
    // LU1HBC/W/X/Y is Córdoba.
    QTest::newRow("dos barras") << "LU1ABC/P/QRP" << "";
    QTest::newRow("barra al comienzo") << "/LU1ABC" << "";
    QTest::newRow("tres barras") << "LU1HBC/W/X/Y" << "Córdoba";
    QTest::newRow("dos digitos") << "LU12MDA" << "Mendoza";
    QTest::newRow("AY") << "AY5ZAB" << "Antártida";
    QTest::newRow("sin sufijo") << "LU1" << "";
    QTest::newRow("extranjera") << "K1ABC" << "";
    QTest::newRow("vacia") << "" << "";
}

void PruebaIndicativos::provinciaDeSenal()
{
    QFETCH(QString, senal);
    QFETCH(QString, provincia);
    QCOMPARE(ProvinciaDeSenal(senal), provincia);
}

namespace {
// A small table with the cases that the prefix search must tell apart.
QStringList TablaDePrueba()
{
    // Each line is prefix;...;country, and the country is the last field, as in the EA line. The
    // two XX lines test which duplicate wins, and the QQ line has a 150-character country. The
    // empty line hides ZZ and CE3 from any search.
    return {
        QStringLiteral("CE;Chile"),
        QStringLiteral("CE0;Easter Island"),
        QStringLiteral("XX;Primera"),
        QStringLiteral("XX;Segunda"),
        QStringLiteral("EA;14;37;Spain"),
        QStringLiteral("LU;Argentina"),
        QStringLiteral("K;United States"),
        QStringLiteral("QQ;") + QString(150, QLatin1Char('x')),
        QStringLiteral("SINPUNTOYCOMA"),
        QStringLiteral(""),
        QStringLiteral("ZZ;Oculta"),
        QStringLiteral("CE3;Oculta"),
    };
}
} // namespace

void PruebaIndicativos::paisDeIndicativo_data()
{
    QTest::addColumn<QString>("senal");
    QTest::addColumn<QString>("pais");
    // The longest matching prefix wins: CE0Y finds Easter Island, while CE3ABC falls back to CE
    // because the CE3 entry sits past the empty line.
    QTest::newRow("prefijo largo") << "CE0Y" << "Easter Island";
    QTest::newRow("prefijo corto") << "CE3ABC" << "Chile";
    QTest::newRow("senal igual al prefijo") << "CE" << "Chile";
    QTest::newRow("primera de iguales") << "XX1A" << "Primera";
    QTest::newRow("campos del medio") << "EA1ABC" << "Spain";
    QTest::newRow("una letra") << "K1ABC" << "United States";
    // The country text is expected to be cut to 100 characters.
    QTest::newRow("pais a lo sumo 100") << "QQ1" << QString(100, QLatin1Char('x'));
    QTest::newRow("linea sin punto y coma") << "SINPUNTOYCOMA" << "";
    QTest::newRow("tras linea vacia") << "ZZ1A" << "";
    // Matching is case-sensitive, so a lower-case call finds nothing.
    QTest::newRow("minusculas") << "ce3abc" << "";
    QTest::newRow("vacia") << "" << "";
    QTest::newRow("desconocida") << "JA1ABC" << "";
    // LU calls are expected to give a province, not the table's Argentina line, with /MM still
    // giving Mendoza; LU12ABC and a bare LU give nothing.
    QTest::newRow("argentina provincia") << "LU1ABC" << "Capital";
    QTest::newRow("argentina MM") << "LU1MDA/MM" << "Mendoza";
    QTest::newRow("argentina barra") << "LU1ABC/W" << "Chubut";
    QTest::newRow("argentina dos digitos") << "LU12ABC" << "";
    QTest::newRow("argentina sin sufijo") << "LU" << "";
}

void PruebaIndicativos::paisDeIndicativo()
{
    QFETCH(QString, senal);
    QFETCH(QString, pais);
    EntornoPrueba e(false);
    // TablaDXCC is global, so each lookup test assigns it afresh after building its environment.
    TablaDXCC = TablaDePrueba();
    QCOMPARE(PaisDeIndicativo(senal), pais);
}

// The whole table is searched, however long: whole-call entries stand far down.
void PruebaIndicativos::paisDeIndicativoBuscaLaTablaEntera()
{
    EntornoPrueba e(false);
    QStringList tabla;
    // Filler rows P0 to P29999; the rows at 22900, 22901 and 29999 are then replaced, so a search
    // that stopped near index 22900 would miss the last two.
    for (int i = 0; i < 30000; ++i)
        tabla << QStringLiteral("P%1;Relleno").arg(i);
    tabla[22900] = QStringLiteral("AAA;Ultima de antes");
    tabla[22901] = QStringLiteral("BBB;Pasado el indice 22900");
    tabla[29999] = QStringLiteral("R1255F;Kaliningrado");
    TablaDXCC = tabla;
    QCOMPARE(PaisDeIndicativo(QStringLiteral("AAA1")), QStringLiteral("Ultima de antes"));
    QCOMPARE(PaisDeIndicativo(QStringLiteral("BBB1")), QStringLiteral("Pasado el indice 22900"));
    QCOMPARE(PaisDeIndicativo(QStringLiteral("R1255F")), QStringLiteral("Kaliningrado"));
    QCOMPARE(PaisDeIndicativo(QStringLiteral("P7")), QStringLiteral("Relleno"));
}

void PruebaIndicativos::paisDeIndicativoSigueLosCambiosDeLaTabla()
{
    EntornoPrueba e(false);
    TablaDXCC = TablaDePrueba();
    QCOMPARE(PaisDeIndicativo(QStringLiteral("CE3ABC")), QStringLiteral("Chile"));
    // The edit is seen by the very next lookup, so no earlier result may be kept between calls.
    TablaDXCC[0] = QStringLiteral("CE;Chile continental");
    QCOMPARE(PaisDeIndicativo(QStringLiteral("CE3ABC")), QStringLiteral("Chile continental"));
    // Removing the empty line uncovers the lines after it.
    TablaDXCC.removeAll(QString());
    QCOMPARE(PaisDeIndicativo(QStringLiteral("ZZ1A")), QStringLiteral("Oculta"));
    QCOMPARE(PaisDeIndicativo(QStringLiteral("CE3ABC")), QStringLiteral("Oculta"));
    // An empty table gives a null QString, and reloading it restores the first answer.
    TablaDXCC.clear();
    QCOMPARE(PaisDeIndicativo(QStringLiteral("CE3ABC")), QString());
    TablaDXCC = TablaDePrueba();
    QCOMPARE(PaisDeIndicativo(QStringLiteral("CE3ABC")), QStringLiteral("Chile"));
}

void PruebaIndicativos::paisDeIndicativoSinTabla()
{
    EntornoPrueba e(false);
    // With no table loaded even LU1ABC gives nothing, although with a table it gives Capital, so
    // the province answer also depends on TablaDXCC being filled.
    QCOMPARE(PaisDeIndicativo(QStringLiteral("LU1ABC")), QString());
    QCOMPARE(PaisDeIndicativo(QStringLiteral("K1ABC")), QString());
}

void PruebaIndicativos::paisLimitrofeOProvincia_data()
{
    QTest::addColumn<QString>("senal");
    QTest::addColumn<QString>("resultado");
    // Neighbouring-country prefixes map to Spanish country names (CX and CW to Uruguay, PY, PP and
    // PU to Brasil, and so on) without any table.
    QTest::newRow("CX") << "CX1AA" << "Uruguay";
    QTest::newRow("CW") << "CW5X" << "Uruguay";
    QTest::newRow("PY") << "PY2ABC" << "Brasil";
    QTest::newRow("PP") << "PP5AA" << "Brasil";
    QTest::newRow("PU") << "PU1ABC" << "Brasil";
    QTest::newRow("CE") << "CE3ABC" << "Chile";
    QTest::newRow("3G") << "3G1A" << "Chile";
    QTest::newRow("CA") << "CA3A" << "Chile";
    QTest::newRow("CB") << "CB3A" << "Chile";
    QTest::newRow("ZP") << "ZP5AA" << "Paraguay";
    QTest::newRow("OA") << "OA4ABC" << "Perú";
    QTest::newRow("argentina A") << "LU1ABC" << "Capital";
    QTest::newRow("AY") << "AY1WAB" << "Chubut";
    QTest::newRow("argentina barra") << "LU1ABC/W" << "Chubut";
    // A distant foreign call such as EA1DAB is expected to give Buenos Aires, while a lower-case
    // neighbour or an empty call gives nothing.
    QTest::newRow("argentina dos digitos") << "LU12ABC" << "";
    QTest::newRow("extranjera lejana") << "EA1DAB" << "Buenos Aires";
    QTest::newRow("limitrofe minusculas") << "cx1aa" << "";
    QTest::newRow("vacia") << "" << "";
}

void PruebaIndicativos::paisLimitrofeOProvincia()
{
    QFETCH(QString, senal);
    QFETCH(QString, resultado);
    QCOMPARE(PaisLimitrofeOProvincia(senal), resultado);
}

void PruebaIndicativos::paisDeIndicativoConElDxccEntregado_data()
{
    QTest::addColumn<QString>("senal");
    QTest::addColumn<QString>("pais");
    QTest::newRow("LU") << "LU1HBC" << "Córdoba";
    QTest::newRow("LW") << "LW2DTZ" << "Buenos Aires";
    QTest::newRow("AY") << "AY7XAB" << "Tierra del Fuego";
    QTest::newRow("PY") << "PY2ABC" << "Brasil";
    QTest::newRow("K") << "K1ABC" << "Estados Unidos de América";
    QTest::newRow("EA") << "EA1ABC" << "España";
    QTest::newRow("DL") << "DL1ABC" << "Alemania";
    QTest::newRow("VP8") << "VP8LP" << "Islas Malvinas";
    QTest::newRow("UA") << "UA3ABC" << "Rusia europea";
    // A whole-call entry far down the file, past its 23,001st line.
    QTest::newRow("R1255F") << "R1255F" << "Kaliningrado";
    QTest::newRow("CE") << "CE3ABC" << "Chile";
    QTest::newRow("CX") << "CX2AB" << "Uruguay";
}

void PruebaIndicativos::paisDeIndicativoConElDxccEntregado()
{
    QFETCH(QString, senal);
    QFETCH(QString, pais);
    EntornoPrueba e(false);
    QStringList lineas;
    // The shipped dxcc.txt is read with LeeLineasAnsi; requiring more than 23001 lines makes sure
    // the R1255F row really tests an entry that deep in the file.
    QVERIFY(LeeLineasAnsi(DatosEntregados(QStringLiteral("dxcc.txt")), &lineas));
    QVERIFY(lineas.size() > 23001);
    for (const QString &l : lineas)
        TablaDXCC << l.trimmed();
    QCOMPARE(PaisDeIndicativo(senal), pais);
}

// The class is declared in this .cpp with Q_OBJECT, so its moc output is included after
// QTEST_MAIN.
QTEST_MAIN(PruebaIndicativos)
#include "test_indicativos.moc"
