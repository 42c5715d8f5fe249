/*
 * Tests the upload of a search window's listed QSOs to RnT (Command6) and to eQSL (Command8)
 * through Form6, using a local HTTP server that gives scripted pages per path. Subidas writes
 * plataforma.ini with both hosts on that server and fills both accounts. lista then writes QSOs
 * into Tabla1 and opens the window. Each test clicks a button and reads the requests the server
 * recorded, the response pane RichTextBox1 line by line with each line's colour, the progress bar
 * and the global counters. Totales, RevisarSiLlego and Seguidos build the expected closing lines,
 * failure advice and runs of distinct QSOs. The cases cover query encoding, the ADIF record, pane
 * colours and limits, and how each network failure is reported and never sent again.
 */
#include "support/entorno.h"
#include "support/servidor_http.h"

#include "exchange/form6.h"
#include "online/subidas.h"
#include "platform/basedatos.h"
#include "platform/web.h"
#include "store/basededatos.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QScrollBar>
#include <QTextLayout>
#include <QtTest>

namespace {

// The defaults make one SSB QSO on 40m. Tests change only the fields they exercise. The default
// date and time become QSO_DATE as year, month, day and TIME_ON as hhmm in the eQSL record.
struct QSOPrueba {
    QString estacion = QStringLiteral("LU2HAA");
    QString fecha = QStringLiteral("03/02/2024");
    QString hora = QStringLiteral("14:05:00");
    QString modo = QStringLiteral("SSB");
    QString frecuencia = QStringLiteral("7.100");
    QString banda = QStringLiteral("40m");
    QString rse = QStringLiteral("59");
    QString obs;
    QString satelite;
    QString miCall = QStringLiteral("LU1ABC");
};

using Valores = QList<QPair<QString, QString>>;

// One paragraph of the pane, with the colour of its first text fragment.
struct Linea {
    QString texto;
    QColor color;
};

// A search window listing the given QSOs (newest first) and a local server
// standing in for both services.
struct Subidas {
    EntornoPrueba e;
    ServidorHttp s;
    // f stays null until lista opens the window, and the destructor hides it only when it was
    // opened.
    Form6 *f = nullptr;

    Subidas()
    {
        // Both hosts point at the same server, so a single ServidorHttp sees RnT and eQSL
        // requests, and each test tells them apart by path.
        e.escribe(QStringLiteral("plataforma.ini"),
                  ("[Servicios]\nHostRnT=" + s.base() + "\nHostEQSL=" + s.base() + "\n").toUtf8());
        VerificaColumnasNuevas();
        LogEnUso = QStringLiteral("Subidas");
        // The ADIF header the tests expect carries this same program version.
        VersionPrograma = QStringLiteral("2.1.27");
        Form2 *c = form2();
        // Text8 and Text7 hold the RnT user and password, and Text9 and Text10 the eQSL ones, as
        // the rows of cuentaSinConfigurar show.
        c->Text8->setText(QStringLiteral("lu1abc"));
        c->Text7->setText(QStringLiteral("clave"));
        c->Text9->setText(QStringLiteral("LU1ABC"));
        c->Text10->setText(QStringLiteral("eclave"));
        // Any request with no scripted answer gets this "OK!" page.
        s.porDefecto = Pagina("<html><body>OK!</body></html>");
    }
    ~Subidas()
    {
        if (f)
            f->hide();
    }
    // Writes every QSO in one transaction into the log in use (column 11) and opens the search
    // window. LlenaApertura fills the window, and Label6 must equal the number of rows written.
    void lista(const QList<QSOPrueba> &qsos)
    {
        {
            Base b;
            QVERIFY(b.abre());
            b.empiezaTransaccion();
            for (const QSOPrueba &q : qsos)
                QVERIFY(b.agregaFila(QStringLiteral("Tabla1"),
                                     {{1, q.modo}, {2, q.banda}, {3, q.miCall}, {4, q.estacion}, {5, q.fecha},
                                      {6, q.hora}, {7, q.rse}, {8, QStringLiteral("57")}, {9, q.obs},
                                      {10, QStringLiteral("Op")}, {11, LogEnUso}, {12, q.frecuencia},
                                      {15, QStringLiteral("1")}, {16, q.satelite}})
                        > 0);
            QVERIFY(b.confirmaTransaccion());
        }
        f = form6();
        QVERIFY(f->LlenaApertura());
        QCOMPARE(f->Label6->text(), QString::number(qsos.size()));
        f->show();
        // Waiting until the window is exposed gives the pane its real width before any test
        // measures line wrapping.
        QVERIFY(QTest::qWaitForWindowExposed(f));
    }
    // Carriage returns are removed from each block's text. The empty block after the last newline
    // is skipped. A block with no fragments keeps an invalid QColor.
    QList<Linea> lineas() const
    {
        QList<Linea> r;
        for (QTextBlock b = f->RichTextBox1->document()->begin(); b.isValid(); b = b.next()) {
            QString t = b.text();
            t.remove(QLatin1Char('\r'));
            if (t.isEmpty() && !b.next().isValid())
                break;
            QColor c;
            // The loop stops after the first fragment, so a line's colour is the colour of its
            // start.
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                c = it.fragment().charFormat().foreground().color();
                break;
            }
            r << Linea{t, c};
        }
        return r;
    }
    QStringList textos() const
    {
        QStringList r;
        for (const Linea &l : lineas())
            r << l.texto;
        return r;
    }
};

// Returns the value of the first pair with this key. "<ausente>" tells a missing key apart from an
// empty value, which peticionRnTCompleta needs for x_qslMSG.
QString Valor(const Valores &v, const QString &clave)
{
    for (const auto &p : v)
        if (p.first == clave)
            return p.second;
    return QStringLiteral("<ausente>");
}

// Returns the keys in the order sent, so a test can check both which fields were sent and their
// order.
QStringList Claves(const Valores &v)
{
    QStringList r;
    for (const auto &p : v)
        r << p.first;
    return r;
}

// Builds the five lines that close every run: a rule of 28 dashes, the loaded count, the duplicate
// count, the line naming the service disconnected from, and another rule.
QStringList Totales(const QString &cargados, const QString &duplicados, const QString &servicio)
{
    const QString raya(28, QLatin1Char('-'));
    return {raya, QStringLiteral("QSOs   Cargados: ") + cargados, QStringLiteral("QSOs Duplicados: ") + duplicados,
            QStringLiteral("Desconectado de ") + servicio + QLatin1Char('.'), raya};
}

// The pane's colours as ColorVB gives them. Tests compare each line's first-fragment colour with
// these.
const QColor kNegro = ColorVB(0), kVerde = ColorVB(0x4000), kRojo = ColorVB(0xFF), kAzul = ColorVB(0xC00000);

// n QSOs a day apart from 1 February 2024 (n up to 28), or a minute apart when
// `porMinuto`; the list shows them newest first.
// What a failure's line says after its cause once the request went out: the
// QSO it was for (named unless the line named it already) and what to do.
QString RevisarSiLlego(const QString &qso, const QString &servicio)
{
    // An empty qso leaves the QSO out, for lines whose cause already named it. With "LU2HAA del
    // ..." the text reads "Puede que el QSO con LU2HAA del ... haya llegado: revise en RnT ...".
    return QStringLiteral("Puede que %1haya llegado: revise en %2 si quedó cargado (la próxima subida lo envía de nuevo).")
        .arg(qso.isEmpty() ? QString() : QStringLiteral("el QSO con ") + qso + QLatin1Char(' '), servicio);
}

// In minute steps, i = 75 gives hora "11:15:00", from 75 / 60 + 10 and 75 % 60, zero-padded.
// Otherwise i gives day i + 1 of the default month. Either way every QSO differs from the others,
// so each request's query is distinct.
QList<QSOPrueba> Seguidos(int n, bool porMinuto = false)
{
    QList<QSOPrueba> r;
    for (int i = 0; i < n; ++i) {
        QSOPrueba q;
        if (porMinuto)
            q.hora = QStringLiteral("%1:%2:00").arg(i / 60 + 10).arg(i % 60, 2, 10, QLatin1Char('0'));
        else
            q.fecha = QStringLiteral("%1/02/2024").arg(i + 1, 2, 10, QLatin1Char('0'));
        r << q;
    }
    return r;
}

} // namespace

class PruebaSubidas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bandaParaSubida_data();
    void bandaParaSubida();
    void modosYBandas_data();
    void modosYBandas();
    void peticionRnTCompleta();
    void claveYUsuarioCodificados();
    void registroEQSL();
    void registroEQSLSinComentario();
    void panelRnT();
    void panelEQSL();
    void respuestaQueCortaLaSubida_data();
    void respuestaQueCortaLaSubida();
    void cuentaSinConfigurar_data();
    void cuentaSinConfigurar();
    void masDe50QSOs();
    void cincuentaNoAvisan();
    void sinQSOs();
    void sinRespuestaYRespuestaTardia();
    void respuestasIgnoradas();
    void botonesApagadosDuranteLaSubida();
    void respuestaComoTextoPlano();
    void cerrarLaVentanaCortaLaSubida();
    void sinConexion();
    void respuestaCortadaNoCuenta();
    void respuestaComprimidaCortadaNoCuenta_data();
    void respuestaComprimidaCortadaNoCuenta();
    void panelAcotadoConRespuestasEnormes();
    void cierreSinRespuestaSeEnviaUnaVez_data();
    void cierreSinRespuestaSeEnviaUnaVez();
    void lineaDeFallaDiceQueFallo_data();
    void lineaDeFallaDiceQueFallo();
    void troceadaMalaNoCuenta_data();
    void troceadaMalaNoCuenta();
    void panelGuardaSusUltimasLineas();
    void rechazoLargoSeLeeSinDesplazar();
    void lineasLargasSeLeenSinDesplazar();
};

void PruebaSubidas::initTestCase()
{
    // Every upload needs the delivered database; without it each test would
    // go on with no search window. CTest names its folder.
    QVERIFY2(QFileInfo::exists(DatosEntregados(QStringLiteral("base0.mdb"))),
             "QV_DATOS_ENTREGADOS must name the folder that holds the delivered base0.mdb");
}

// "x" as the listed band shows that a frequency the table knows always wins over it. The pairs
// 28.500/29.600, 52.000/55.999, 146.520/148.000 and 435.000/449.000 fix points within each band's
// range.
void PruebaSubidas::bandaParaSubida_data()
{
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<QString>("listada");
    QTest::addColumn<QString>("banda");
    QTest::newRow("1.830") << "1.830" << "x" << "160m";
    QTest::newRow("3.650") << "3.650" << "x" << "80m";
    QTest::newRow("7.100") << "7.100" << "x" << "40m";
    QTest::newRow("10.120") << "10.120" << "x" << "30m";
    QTest::newRow("14.200") << "14.200" << "x" << "20m";
    QTest::newRow("18.100") << "18.100" << "x" << "17m";
    QTest::newRow("21.300") << "21.300" << "x" << "15m";
    QTest::newRow("24.950") << "24.950" << "x" << "12m";
    QTest::newRow("28.500") << "28.500" << "x" << "10m";
    QTest::newRow("29.600") << "29.600" << "x" << "10m";
    QTest::newRow("52.000") << "52.000" << "x" << "6m";
    QTest::newRow("55.999") << "55.999" << "x" << "6m";
    QTest::newRow("146.520") << "146.520" << "x" << "2m";
    QTest::newRow("148.000") << "148.000" << "x" << "2m";
    QTest::newRow("435.000") << "435.000" << "x" << "70cm";
    QTest::newRow("449.000") << "449.000" << "x" << "70cm";
    // Bands the table does not know go with the QSO's own.
    QTest::newRow("5 MHz") << "5.357" << "60m" << "60m";
    QTest::newRow("222 MHz") << "222.100" << "1.25m" << "1.25m";
    QTest::newRow("1296 MHz") << "1296.200" << "23cm" << "23cm";
    QTest::newRow("sin frecuencia") << "" << "40m" << "40m";
    QTest::newRow("texto") << "abc" << "20m" << "20m";
}

void PruebaSubidas::bandaParaSubida()
{
    QFETCH(QString, frecuencia);
    QFETCH(QString, listada);
    QFETCH(QString, banda);
    QCOMPARE(BandaParaSubida(frecuencia, listada), banda);
}

// Each row gives the mode and band sent to RnT, the ADIF fields after TIME_ON, and the eQSL mode.
// IP modes send the band "VOIP" to RnT. Echo adds PROP_MODE ECH and goes to eQSL as FM. A
// satellite adds SAT and SAT_NAME, with the name's length.
void PruebaSubidas::modosYBandas_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<QString>("satelite");
    QTest::addColumn<QString>("modoRnT");
    QTest::addColumn<QString>("bandaRnT");
    QTest::addColumn<QString>("campos");  // what follows TIME_ON in the eQSL record
    QTest::addColumn<QString>("modoEQSL");
    QTest::newRow("SSB") << "SSB" << "7.100" << "" << "SSB" << "40m" << "" << "SSB";
    QTest::newRow("DVoice") << "DVoice" << "145.000" << "" << "DV" << "2m" << "" << "DIGITALVOICE";
    QTest::newRow("DV IP") << "DV IP" << "7.100" << "" << "DV" << "VOIP" << "" << "DIGITALVOICE";
    QTest::newRow("Echo") << "Echo" << "435.000" << "" << "ECHO" << "70cm" << "<PROP_MODE:3>ECH" << "FM";
    QTest::newRow("Echo IP") << "Echo IP" << "14.200" << "" << "ECHO" << "VOIP" << "<PROP_MODE:3>ECH" << "FM";
    QTest::newRow("satélite FM") << "FM" << "145.900" << "SO-50" << "Sat FM" << "2m"
                                 << "<PROP_MODE:3>SAT<SAT_NAME:5>SO-50" << "FM";
    QTest::newRow("satélite Echo") << "Echo" << "435.300" << "AO-91" << "Sat Echo" << "70cm"
                                   << "<PROP_MODE:3>ECH<PROP_MODE:3>SAT<SAT_NAME:5>AO-91" << "FM";
    QTest::newRow("satélite DVoice") << "DVoice" << "145.900" << "IO-117" << "Sat DV" << "2m"
                                     << "<PROP_MODE:3>SAT<SAT_NAME:6>IO-117" << "DIGITALVOICE";
    QTest::newRow("CW en 10m") << "CW" << "28.025" << "" << "CW" << "10m" << "" << "CW";
}

// The listed band is a label that no table knows, so the band always comes from the frequency. For
// "DV IP" at 7.100, RnT gets VOIP while the eQSL record gets the 40m that BandaParaSubida gives.
void PruebaSubidas::modosYBandas()
{
    QFETCH(QString, modo);
    QFETCH(QString, frecuencia);
    QFETCH(QString, satelite);
    QFETCH(QString, modoRnT);
    QFETCH(QString, bandaRnT);
    QFETCH(QString, campos);
    QFETCH(QString, modoEQSL);
    Subidas t;
    QSOPrueba q;
    q.modo = modo;
    q.frecuencia = frecuencia;
    q.banda = QStringLiteral("banda listada");
    q.satelite = satelite;
    t.lista({q});

    t.f->Command6_Click();
    QCOMPARE(t.s.peticiones.size(), 1);
    const Valores rnt = t.s.peticiones[0].valores();
    QCOMPARE(Valor(rnt, QStringLiteral("modo")), modoRnT);
    QCOMPARE(Valor(rnt, QStringLiteral("banda")), bandaRnT);

    t.f->Command8_Click();
    QCOMPARE(t.s.peticiones.size(), 2);
    const QString adif = Valor(t.s.peticiones[1].valores(), QStringLiteral("ADIFData"));
    const QString banda = BandaParaSubida(frecuencia, QString());
    // Each ADIF length is the value's length, so "DIGITALVOICE" becomes MODE:12 and "70cm" becomes
    // BAND:4.
    const QString esperado = QStringLiteral("<STATION_CALLSIGN:6>LU1ABC<CALL:6>LU2HAA<BAND:%1>%2<MODE:%3>%4"
                                            "<QSO_DATE:8>20240203<TIME_ON:4>1405")
                                 .arg(banda.size())
                                 .arg(banda)
                                 .arg(modoEQSL.size())
                                 .arg(modoEQSL)
                             + campos + QStringLiteral("<EOR><EOF>");
    QCOMPARE(adif, QStringLiteral("Quenarix Vantelo Ver 2.1.27<EOH>") + esperado);
}

// Yes turns the remark into x_qslMSG. The request is a GET carrying ten values in a fixed order,
// with the time sent without its colon.
void PruebaSubidas::peticionRnTCompleta()
{
    Subidas t;
    QSOPrueba q;
    q.obs = QStringLiteral("Gracias & 73 #1 +qsl");
    q.rse = QStringLiteral("599");
    q.hora = QStringLiteral("09:07:00");
    q.fecha = QStringLiteral("31/12/2023");
    t.lista({q});
    t.e.guion.respuestas = {RespSi};  // COMMENT as QSLMSG
    t.f->Command6_Click();
    QCOMPARE(t.e.guion.textos(), QStringList{"Desea usar el campo COMMENT como QSLMSG?"});
    QCOMPARE(t.e.guion.mostrados[0].icono, Icono::Pregunta);
    QCOMPARE(t.e.guion.mostrados[0].botones, Botones::SiNo);
    QCOMPARE(t.s.peticiones.size(), 1);
    const PeticionHttp &p = t.s.peticiones[0];
    QCOMPARE(p.metodo, QStringLiteral("GET"));
    QCOMPARE(p.ruta, QStringLiteral("/php/quenarix2Vantelo.php"));
    QCOMPARE(p.valores(), (Valores{{"user", "lu1abc"},
                                   {"pass", "clave"},
                                   {"micall", "LU1ABC"},
                                   {"sucall", "LU2HAA"},
                                   {"banda", "40m"},
                                   {"modo", "SSB"},
                                   {"fecha", "31/12/2023"},
                                   {"hora", "0907"},
                                   {"rst", "599"},
                                   {"x_qslMSG", "Gracias & 73 #1 +qsl"}}));
    // The remark's "&", "#" and "+" stay inside its value.
    QVERIFY(p.consulta.endsWith(QStringLiteral("&x_qslMSG=Gracias%20%26%2073%20%231%20%2Bqsl")));
    // A raw "#" would start a URL fragment, and the rest of the query would not reach the service.
    QVERIFY(!p.consulta.contains(QLatin1Char('#')));

    // "No": the key stays, empty.
    t.s.peticiones.clear();
    t.f->Command6_Click();
    QCOMPARE(t.s.peticiones.size(), 1);
    QCOMPARE(Claves(t.s.peticiones[0].valores()),
             (QStringList{"user", "pass", "micall", "sucall", "banda", "modo", "fecha", "hora", "rst", "x_qslMSG"}));
    QCOMPARE(Valor(t.s.peticiones[0].valores(), QStringLiteral("x_qslMSG")), QString());
    QVERIFY(t.s.peticiones[0].consulta.endsWith(QStringLiteral("&x_qslMSG=")));
}

// Both credentials hold characters that are reserved in a query, plus "ñ". The decoded values come
// back intact, and the raw query shows each one percent-encoded, with "ñ" as its two UTF-8 bytes.
void PruebaSubidas::claveYUsuarioCodificados()
{
    Subidas t;
    form2()->Text8->setText(QStringLiteral("lu1abc&x=1"));
    form2()->Text7->setText(QStringLiteral("p%&x#+ñ"));
    form2()->Text10->setText(QStringLiteral("%26"));
    t.lista({QSOPrueba()});
    t.f->Command6_Click();
    t.f->Command8_Click();
    QCOMPARE(t.s.peticiones.size(), 2);
    const PeticionHttp &rnt = t.s.peticiones[0];
    QCOMPARE(Valor(rnt.valores(), QStringLiteral("user")), QStringLiteral("lu1abc&x=1"));
    QCOMPARE(Valor(rnt.valores(), QStringLiteral("pass")), QStringLiteral("p%&x#+ñ"));
    QVERIFY(rnt.consulta.contains(QStringLiteral("&pass=p%25%26x%23%2B%C3%B1&")));
    QVERIFY(rnt.consulta.startsWith(QStringLiteral("user=lu1abc%26x%3D1&")));
    // A "%" the encoding wrote is not encoded again.
    QVERIFY(t.s.peticiones[1].consulta.endsWith(QStringLiteral("&EQSL_PSWD=%2526")));
    QCOMPARE(Valor(t.s.peticiones[1].valores(), QStringLiteral("EQSL_PSWD")), QStringLiteral("%26"));
    // The eQSL request carries exactly three keys: the record and the two credentials.
    QCOMPARE(Claves(t.s.peticiones[1].valores()), (QStringList{"ADIFData", "EQSL_USER", "EQSL_PSWD"}));
    // Neither password shows in the pane.
    const QString pane = t.f->RichTextBox1->toPlainText();
    QVERIFY(!pane.contains(QStringLiteral("p%&x")));
    QVERIFY(!pane.contains(QStringLiteral("EQSL_PSWD")));
    QVERIFY(!pane.contains(QStringLiteral("pass=")));
}

// A satellite FM QSO with a remark, answered Yes. COMMENT and QSLMSG both carry the remark, and
// its length 11 counts every character of "Tnx & 73 #5".
void PruebaSubidas::registroEQSL()
{
    Subidas t;
    QSOPrueba q;
    q.obs = QStringLiteral("Tnx & 73 #5");
    q.satelite = QStringLiteral("AO-91");
    q.modo = QStringLiteral("FM");
    q.frecuencia = QStringLiteral("435.250");
    q.estacion = QStringLiteral("LU9ZZZ/P");
    t.lista({q});
    t.e.guion.respuestas = {RespSi};
    t.s.guion(QStringLiteral("/qslcard/importADIF.cfm"), Pagina("<body>Result: 1 out of 1 records added</body>"));
    t.f->Command8_Click();
    QCOMPARE(t.s.peticiones.size(), 1);
    const PeticionHttp &p = t.s.peticiones[0];
    QCOMPARE(p.ruta, QStringLiteral("/qslcard/importADIF.cfm"));
    const QString registro = QStringLiteral(
        "<STATION_CALLSIGN:6>LU1ABC<CALL:8>LU9ZZZ/P<BAND:4>70cm<MODE:2>FM<QSO_DATE:8>20240203<TIME_ON:4>1405"
        "<PROP_MODE:3>SAT<SAT_NAME:5>AO-91<COMMENT:11>Tnx & 73 #5<QSLMSG:11>Tnx & 73 #5<EOR><EOF>");
    QCOMPARE(p.valores(), (Valores{{"ADIFData", QStringLiteral("Quenarix Vantelo Ver 2.1.27<EOH>") + registro},
                                   {"EQSL_USER", "LU1ABC"},
                                   {"EQSL_PSWD", "eclave"}}));
    // The pane holds four lines before the five closing ones: the header, a rule of 26 dashes, the
    // record cut to 75 characters plus " ..." in blue, and the answer.
    QCOMPARE(t.lineas().size(), 4 + 5);
    QCOMPARE(t.textos().mid(0, 4), (QStringList{"Conectando con eQSL ...", QString(26, QLatin1Char('-')),
                                               registro.left(75) + " ...", "Result: 1 out of 1 records added"}));
    QCOMPARE(t.lineas()[2].color, kAzul);
    QCOMPARE(t.textos().mid(4), Totales("1", "0", "eQSL"));
}

void PruebaSubidas::registroEQSLSinComentario()
{
    Subidas t;
    QSOPrueba conObs, sinObs;
    conObs.obs = QStringLiteral("hola");
    conObs.fecha = QStringLiteral("01/01/2024");
    sinObs.fecha = QStringLiteral("02/01/2024");
    t.lista({conObs, sinObs});
    // The first request is the newest QSO, the one with no remark, so it carries neither COMMENT
    // nor QSLMSG. The second carries the remark as COMMENT only.
    t.f->Command8_Click();  // "No" to the COMMENT question
    QCOMPARE(t.s.peticiones.size(), 2);
    // Newest first, as the list shows them.
    const QString primero = Valor(t.s.peticiones[0].valores(), QStringLiteral("ADIFData"));
    const QString segundo = Valor(t.s.peticiones[1].valores(), QStringLiteral("ADIFData"));
    QVERIFY(primero.contains(QStringLiteral("<QSO_DATE:8>20240102")));
    QVERIFY(!primero.contains(QStringLiteral("COMMENT")));
    QVERIFY(!primero.contains(QStringLiteral("QSLMSG")));
    QVERIFY(segundo.contains(QStringLiteral("<COMMENT:4>hola<EOR><EOF>")));
    QVERIFY(!segundo.contains(QStringLiteral("QSLMSG")));
}

// The five scripted pages answer the five requests in order. Two count as loaded and one as a
// duplicate. The colour list gives each pane line's expected colour, from the header to the last
// rule.
void PruebaSubidas::panelRnT()
{
    Subidas t;
    t.lista(Seguidos(5));
    for (const char *r : {"<body>Cargado OK!</body>", "<body>QSO duplicado! OK!</body>", "<body>Error: fecha</body>",
                          "<body>Call ni Alias</body>", "<body>Listo</body>"})
        t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"), Pagina(r));
    t.f->Command6_Click();
    QCOMPARE(t.s.peticiones.size(), 5);
    QCOMPARE(t.f->Frame5->title(), QStringLiteral("Respuesta de Tornavia ..."));
    QVERIFY(t.f->Frame5->isVisible());
    const QList<Linea> l = t.lineas();
    QCOMPARE(t.textos(), QStringList({"Conectando con RnT ...", "Cargado OK!", "QSO duplicado! OK!", "Error: fecha",
                                      "Call ni Alias", "Listo"})
                             + Totales("2", "1", "RnT"));
    const QList<QColor> colores = {kNegro, kVerde, kRojo, kRojo, kRojo, kVerde, kAzul, kAzul, kAzul, kAzul, kAzul};
    for (int i = 0; i < l.size(); ++i)
        QCOMPARE(l[i].color, colores[i]);
    QCOMPARE(CargadosRnT, QStringLiteral("2"));
    QCOMPARE(DuplicadosRnT, QStringLiteral("1"));
    // The progress maximum is the number of QSOs, and the value counts the answers received.
    QCOMPARE(t.f->ProgressBar1->maximum(), 5);
    QCOMPARE(t.f->ProgressBar1->value(), 5);
    QVERIFY(t.f->Command7->isEnabled());

    // A second run starts its counts afresh and empties the pane.
    t.s.peticiones.clear();
    t.f->Command6_Click();
    QCOMPARE(t.textos().first(), QStringLiteral("Conectando con RnT ..."));
    QCOMPARE(t.textos().mid(6), Totales("0", "0", "RnT"));
}

// Each eQSL QSO adds two lines, its record and the answer, so the pane has 2 + 3 × 2 + 5 = 13
// lines. The duplicate answer counts as a duplicate, and the account error shows in red.
void PruebaSubidas::panelEQSL()
{
    Subidas t;
    t.lista(Seguidos(3));
    for (const char *r : {"<body>Result: 1 out of 1 records added</body>", "<body>Result: 0 out of 1 records added; Duplicate</body>",
                          "<body>Error: No match on eQSL_User/eQSL_Pswd</body>"})
        t.s.guion(QStringLiteral("/qslcard/importADIF.cfm"), Pagina(r));
    t.f->Command8_Click();
    QCOMPARE(t.s.peticiones.size(), 3);
    QCOMPARE(t.f->Frame5->title(), QStringLiteral("Respuesta de Log eQSL ..."));
    const QList<Linea> l = t.lineas();
    QCOMPARE(l.size(), 2 + 6 + 5);
    QCOMPARE(l[0].texto, QStringLiteral("Conectando con eQSL ..."));
    QCOMPARE(l[1].color, kNegro);
    QCOMPARE(l[3].texto, QStringLiteral("Result: 1 out of 1 records added"));
    QCOMPARE(l[3].color, kVerde);
    QCOMPARE(l[5].color, kVerde);
    QCOMPARE(l[7].texto, QStringLiteral("Error: No match on eQSL_User/eQSL_Pswd"));
    QCOMPARE(l[7].color, kRojo);
    for (int i : {2, 4, 6})
        QVERIFY(l[i].texto.startsWith(QStringLiteral("<STATION_CALLSIGN:6>LU1ABC")) && l[i].texto.endsWith(" ..."));
    QCOMPARE(t.textos().mid(8), Totales("1", "1", "eQSL"));
    QCOMPARE(CargadoseQSL, 1);
    QCOMPARE(DuplicadoseQSL, 1);
    // Both upload buttons are enabled again when the run ends.
    QVERIFY(t.f->Command8->isEnabled());
    QVERIFY(t.f->Command6->isEnabled());
}

void PruebaSubidas::respuestaQueCortaLaSubida_data()
{
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<QString>("texto");
    QTest::newRow("contraseña") << QByteArray("<body>Error de Contraseña!</body>") << "Error de Contraseña!";
    QTest::newRow("no existe") << QByteArray("<body>LU1ABC NO existe en RnT!</body>") << "LU1ABC NO existe en RnT!";
}

// A password error or a missing account ends the run after the first of three QSOs. The progress
// stays at 1 of 3 and the button comes back.
void PruebaSubidas::respuestaQueCortaLaSubida()
{
    QFETCH(QByteArray, respuesta);
    QFETCH(QString, texto);
    Subidas t;
    t.lista(Seguidos(3));
    t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"), Pagina(respuesta));
    t.f->Command6_Click();
    QTest::qWait(100);
    QCOMPARE(t.s.peticiones.size(), 1);
    QCOMPARE(t.textos(), QStringList({"Conectando con RnT ...", texto}) + Totales("0", "0", "RnT"));
    QCOMPARE(t.lineas()[1].color, kRojo);
    QCOMPARE(t.f->ProgressBar1->value(), 1);
    QCOMPARE(t.f->ProgressBar1->maximum(), 3);
    QVERIFY(t.f->Command6->isEnabled());
}

void PruebaSubidas::cuentaSinConfigurar_data()
{
    QTest::addColumn<bool>("rnt");
    QTest::addColumn<QString>("vacia");
    QTest::newRow("eQSL sin clave") << false << "Text10";
    QTest::newRow("eQSL sin usuario") << false << "Text9";
    QTest::newRow("RnT sin clave") << true << "Text7";
    QTest::newRow("RnT sin usuario") << true << "Text8";
}

// Each row clears one of the four fields, found by its object name. The message shows with the
// exclamation icon, nothing is sent, and the line "antes" added beforehand stays alone in the
// pane.
void PruebaSubidas::cuentaSinConfigurar()
{
    QFETCH(bool, rnt);
    QFETCH(QString, vacia);
    Subidas t;
    t.lista({QSOPrueba()});
    form2()->findChild<QLineEdit *>(vacia)->clear();
    AgregaLineaRespuesta(0, QStringLiteral("antes"));
    // The other service's account is complete and plays no part.
    rnt ? t.f->Command6_Click() : t.f->Command8_Click();
    QCOMPARE(t.e.guion.textos(), QStringList{"Sin configurar Usuario o Contraseña!"});
    QCOMPARE(t.e.guion.mostrados[0].icono, Icono::Exclamacion);
    QTest::qWait(50);
    QVERIFY(t.s.peticiones.isEmpty());
    QCOMPARE(t.textos(), QStringList{"antes"});
    // The other upload goes.
    t.e.guion.limpia();
    rnt ? t.f->Command8_Click() : t.f->Command6_Click();
    QCOMPARE(t.s.peticiones.size(), 1);
}

// 51 QSOs in minute steps, since day steps stop at 28. The warning offers OK or Cancel and
// defaults to Cancel, and Cancel leaves both the server and the pane untouched.
void PruebaSubidas::masDe50QSOs()
{
    Subidas t;
    t.lista(Seguidos(51, true));
    AgregaLineaRespuesta(0, QStringLiteral("antes"));
    t.e.guion.respuestas = {RespCancelar};
    t.f->Command6_Click();
    QCOMPARE(t.e.guion.mostrados.size(), 1);
    const PeticionMensaje &m = t.e.guion.mostrados[0];
    QCOMPARE(m.texto, QStringLiteral("Más de 50 QSOs para subir!\n\npuede que domore mucho tiempo, prosigue o Cancela?"
                                     "\n\nSUGERENCIA: Filre por fecha para subilos en etapas"));
    QCOMPARE(m.icono, Icono::Exclamacion);
    QCOMPARE(m.botones, Botones::OkCancelar);
    QCOMPARE(m.defecto, int(RespCancelar));
    QTest::qWait(50);
    QVERIFY(t.s.peticiones.isEmpty());
    QCOMPARE(t.textos(), QStringList{"antes"});

    // OK goes on to the question and sends all 51.
    t.e.guion.limpia();
    t.e.guion.respuestas = {RespOk, RespNo};
    t.f->Command8_Click();
    QCOMPARE(t.e.guion.mostrados.size(), 2);
    QCOMPARE(t.e.guion.mostrados[1].texto, QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"));
    QCOMPARE(t.s.peticiones.size(), 51);
}

// Exactly 50 QSOs bring no warning. The header and 50 answers make the 51 lines before the totals.
void PruebaSubidas::cincuentaNoAvisan()
{
    Subidas t;
    t.lista(Seguidos(50, true));
    t.f->Command6_Click();
    QCOMPARE(t.e.guion.textos(), QStringList{"Desea usar el campo COMMENT como QSLMSG?"});
    QCOMPARE(t.s.peticiones.size(), 50);
    QCOMPARE(t.textos().mid(51), Totales("50", "0", "RnT"));
}

// With Label6 at "0", Command6 is disabled. A direct call to SubidaRnT still asks the COMMENT
// question first, then says there is nothing to export and sends no request.
void PruebaSubidas::sinQSOs()
{
    Subidas t;
    t.lista({QSOPrueba()});
    t.f->Label6->setText(QStringLiteral("0"));
    QVERIFY(!t.f->Command6->isEnabled());
    SubidaRnT();
    QCOMPARE(t.e.guion.textos(),
             (QStringList{"Desea usar el campo COMMENT como QSLMSG?", "No hay QSOs para exportar!"}));
    QCOMPARE(t.e.guion.mostrados[1].icono, Icono::Exclamacion);
    QTest::qWait(50);
    QVERIFY(t.s.peticiones.isEmpty());
}

// The newest QSO, LU3BBB, is sent first and answered after 900 ms, past the 300 ms wait, so its
// line is the timeout one. The second QSO gets "OK!".
void PruebaSubidas::sinRespuestaYRespuestaTardia()
{
    Subidas t;
    QSOPrueba a, b;
    a.estacion = QStringLiteral("LU2AAA");
    a.fecha = QStringLiteral("01/02/2024");
    b.estacion = QStringLiteral("LU3BBB");
    b.fecha = QStringLiteral("02/02/2024");
    t.lista({a, b});
    t.f->Timer2->setInterval(300);  // the 5 s of the window, shortened for the test
    RespuestaGuion tarde = Pagina("<body>tarde OK!</body>");
    tarde.demoraMs = 900;
    t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"), tarde);
    t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"), Pagina("<body>OK!</body>"));
    t.f->Command6_Click();
    QCOMPARE(t.s.peticiones.size(), 2);
    // The late answer must neither add a line nor raise the counts.
    QTest::qWait(1200);  // the late answer would have come by now
    const QList<Linea> l = t.lineas();
    QCOMPARE(t.textos(), QStringList({"Conectando con RnT ...",
                                      "Sin respuesta en 5 segundos para el QSO con LU3BBB del 02/02/2024 14:05. "
                                          + RevisarSiLlego(QString(), "RnT"),
                                      "OK!"})
                             + Totales("1", "0", "RnT"));
    QCOMPARE(l[1].color, kRojo);
    // One answer short of the maximum.
    QCOMPARE(t.f->ProgressBar1->maximum(), 2);
    QCOMPARE(t.f->ProgressBar1->value(), 1);
    QVERIFY(!t.f->Timer2->isActive());
}

// IgnorarRespuestas drops every answer, so the wait runs out even though a page was sent.
void PruebaSubidas::respuestasIgnoradas()
{
    Subidas t;
    t.lista({QSOPrueba()});
    t.f->Timer2->setInterval(200);
    IgnorarRespuestas = true;
    t.f->Command6_Click();
    QCOMPARE(t.s.peticiones.size(), 1);
    QCOMPARE(t.textos(), QStringList({"Conectando con RnT ...",
                                      "Sin respuesta en 5 segundos para el QSO con LU2HAA del 03/02/2024 14:05. "
                                          + RevisarSiLlego(QString(), "RnT")})
                             + Totales("0", "0", "RnT"));
    // All slots run in one process, so the global must be reset or later tests would see no
    // answers.
    IgnorarRespuestas = false;
}

// The server's handler runs while the upload waits. For each of the two requests it records the
// three buttons, which must all be disabled. It also calls SubidaeQSL, which must neither start a
// run nor show a message.
void PruebaSubidas::botonesApagadosDuranteLaSubida()
{
    Subidas t;
    t.lista(Seguidos(2));
    QList<bool> estados;
    int mensajesDurante = -1;
    t.s.responde([&](const PeticionHttp &) {
        estados << t.f->Command6->isEnabled() << t.f->Command8->isEnabled() << t.f->Command7->isEnabled();
        // A second run asked for meanwhile does not start.
        mensajesDurante = int(t.e.guion.mostrados.size());
        SubidaeQSL();
        mensajesDurante = int(t.e.guion.mostrados.size()) - mensajesDurante;
        return Pagina("<body>OK!</body>");
    });
    t.f->Command6_Click();
    QCOMPARE(estados, (QList<bool>{false, false, false, false, false, false}));
    QCOMPARE(mensajesDurante, 0);
    QCOMPARE(t.s.peticiones.size(), 2);
    for (const PeticionHttp &p : t.s.peticiones)
        QCOMPARE(p.ruta, QStringLiteral("/php/quenarix2Vantelo.php"));
    QVERIFY(t.f->Command6->isEnabled());
    QVERIFY(t.f->Command8->isEnabled());
    QVERIFY(t.f->Command7->isEnabled());
    QVERIFY(!SubidaEnCurso());
}

// The HTML answer becomes plain text: tags and the title are dropped and entities are decoded. The
// decoded "<b>" is shown as text, not bold, and "OK!" still counts as loaded.
void PruebaSubidas::respuestaComoTextoPlano()
{
    Subidas t;
    t.lista({QSOPrueba()});
    t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"),
              Pagina("<html><head><title>RnT</title></head><body>&lt;b&gt;OK!&lt;/b&gt; <i>listo</i></body></html>"));
    t.f->Command6_Click();
    QCOMPARE(t.textos().at(1), QStringLiteral("<b>OK!</b> listo"));
    QVERIFY(!t.f->RichTextBox1->document()->toHtml().contains(QStringLiteral("font-weight:700")));
    QCOMPARE(CargadosRnT, QStringLiteral("1"));
}

// The server never answers. On the first request it arrives at, the window is closed from a
// zero-delay timer, after the handler returns. The run must end long before Timer2's 30 s wait,
// with only the header and totals in the pane.
void PruebaSubidas::cerrarLaVentanaCortaLaSubida()
{
    Subidas t;
    t.lista(Seguidos(3));
    RespuestaGuion nunca = SinRespuesta();
    t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"), nunca);
    connect(&t.s, &ServidorHttp::llego, t.f, [&] { QTimer::singleShot(0, t.f, [&] { t.f->close(); }); });
    // A run held until its time-out then stands far from a loaded machine's slow one.
    QPointer<QTimer> espera = t.f->Timer2;
    espera->setInterval(30000);
    // The guard restores the 5 s interval even when a check fails, and the QPointer keeps it from
    // touching a timer that has been deleted.
    const auto repone = qScopeGuard([espera] {
        if (espera)
            espera->setInterval(5000);
    });
    QElapsedTimer reloj;
    reloj.start();
    t.f->Command6_Click();
    QVERIFY2(reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));  // not held until the time-out
    QTest::qWait(100);
    QCOMPARE(t.s.peticiones.size(), 1);
    QCOMPARE(t.textos(), QStringList{"Conectando con RnT ..."} + Totales("0", "0", "RnT"));
    QVERIFY(!SubidaEnCurso());
}

// A listener bound to a free port is destroyed at the end of the block, so nothing is listening on
// cerrado. Each QSO's line gives the refusal, and the pane never shows a password.
void PruebaSubidas::sinConexion()
{
    Subidas t;
    quint16 cerrado;
    {
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost, 0));
        cerrado = s.serverPort();
    }
    t.e.escribe(QStringLiteral("plataforma.ini"),
                QStringLiteral("[Servicios]\nHostRnT=http://127.0.0.1:%1\n").arg(cerrado).toUtf8());
    t.lista(Seguidos(2));
    t.f->Command6_Click();
    // The pane says why no connection was made.
    const QString sinConexion = QStringLiteral("Sin conexión con el servicio. El servidor rechazó la conexión.");
    QCOMPARE(t.textos(), QStringList({"Conectando con RnT ...", sinConexion, sinConexion}) + Totales("0", "0", "RnT"));
    QCOMPARE(t.lineas()[1].color, kRojo);
    QVERIFY(!t.f->RichTextBox1->toPlainText().contains(QStringLiteral("clave")));
}

// The newest QSO, day 2, goes first and gets the cut page, so its failure line names it. The
// second QSO loads, which leaves Cargados at 1.
void PruebaSubidas::respuestaCortadaNoCuenta()
{
    Subidas t;
    t.lista(Seguidos(2));
    // The first answer stops half-way, after its "OK!": that QSO is not loaded.
    t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"),
              Cortada("<html><body>Cargado OK! " + QByteArray(200, 'x') + "</body></html>"));
    t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"), Pagina("<body>Cargado OK!</body>"));
    t.f->Command6_Click();
    QCOMPARE(t.textos(), QStringList({QStringLiteral("Conectando con RnT ..."),
                                      QString::fromUtf8(kRespuestaCortada) + QLatin1Char(' ')
                                          + RevisarSiLlego(QStringLiteral("LU2HAA del 02/02/2024 14:05"), "RnT"),
                                      QStringLiteral("Cargado OK!")})
                             + Totales("1", "0", "RnT"));
    QCOMPARE(t.lineas()[1].color, kRojo);
    QCOMPARE(CargadosRnT, QStringLiteral("1"));
}

// A gzip stream cut half-way decompresses to a plausible start: with its
// "OK!" or "Result: 1" already in it, it must still not count.
void PruebaSubidas::respuestaComprimidaCortadaNoCuenta_data()
{
    QTest::addColumn<bool>("rnt");
    QTest::newRow("RnT") << true;
    QTest::newRow("eQSL") << false;
}

// The first answer is gzip, cut part-way, and at least 64 KiB of numbered lines long, even though
// the request asked for identity encoding. The second is a whole page. Only the second counts.
void PruebaSubidas::respuestaComprimidaCortadaNoCuenta()
{
    QFETCH(bool, rnt);
    Subidas t;
    t.lista(Seguidos(2));
    const QString ruta = rnt ? QStringLiteral("/php/quenarix2Vantelo.php") : QStringLiteral("/qslcard/importADIF.cfm");
    const QByteArray marca = rnt ? "Cargado OK!" : "Result: 1 out of 1 records added";
    QByteArray relleno;
    for (int i = 0; relleno.size() < 64 * 1024; ++i)
        relleno += "<p>línea " + QByteArray::number(i * 7919 % 100003) + "</p>\n";
    t.s.guion(ruta, Gzip("<html><body>" + marca + relleno + "</body></html>", true));
    t.s.guion(ruta, Pagina("<body>" + marca + "</body>"));
    if (rnt)
        t.f->Command6_Click();
    else
        t.f->Command8_Click();
    const QStringList textos = t.textos();
    QVERIFY2(textos.contains(QString::fromUtf8(kRespuestaCortada) + QLatin1Char(' ')
                             + RevisarSiLlego(QStringLiteral("LU2HAA del 02/02/2024 14:05"), rnt ? "RnT" : "eQSL")),
             qPrintable(textos.join(QLatin1Char('|')).left(2000)));
    QCOMPARE(t.s.peticiones.size(), 2);
    QCOMPARE(t.s.peticiones[0].cabecera("Accept-Encoding"), QByteArray("identity"));
    if (rnt)
        QCOMPARE(CargadosRnT, QStringLiteral("1"));
    else
        QCOMPARE(CargadoseQSL, 1);
    QVERIFY(textos.contains(QStringLiteral("QSOs   Cargados: 1")));
}

// Answers of a megabyte in one word: the pane shows a bounded start of each,
// stays responsive, and does not pile them up.
void PruebaSubidas::panelAcotadoConRespuestasEnormes()
{
    // Forty distinct QSOs each get 1 MiB of plain text starting with "OK!". All forty count as
    // loaded. Each line is cut to at most 1,000 characters ending in "…", and the whole document
    // stays under 40,000 characters.
    Subidas t;
    t.lista(Seguidos(20, true) + Seguidos(20));
    const QByteArray palabra = "OK!" + QByteArray(1024 * 1024, 'x');
    t.s.porDefecto = Pagina(palabra, "text/plain; charset=utf-8");
    QElapsedTimer reloj;
    qint64 ultimo = 0, mayorPausa = 0;
    QTimer latido;
    latido.setInterval(10);
    // The 10 ms tick records the longest gap between two ticks, which shows how long the upload
    // held the event loop.
    QObject::connect(&latido, &QTimer::timeout, [&] {
        mayorPausa = qMax(mayorPausa, reloj.elapsed() - ultimo);
        ultimo = reloj.elapsed();
    });
    reloj.start();
    latido.start();
    t.f->Command6_Click();
    latido.stop();
    QCOMPARE(t.s.peticiones.size(), 40);
    QCOMPARE(CargadosRnT, QStringLiteral("40"));
    const QStringList textos = t.textos();
    QCOMPARE(textos.size(), 1 + 40 + 5);
    for (int i = 1; i <= 40; ++i) {
        QVERIFY2(textos[i].startsWith(QLatin1String("OK!xxx")) && textos[i].endsWith(QStringLiteral("…")), qPrintable(textos[i].left(40)));
        QVERIFY2(textos[i].size() <= 1000, qPrintable(QString::number(textos[i].size())));
    }
    QVERIFY2(t.f->RichTextBox1->document()->characterCount() < 40 * 1000, qPrintable(QString::number(t.f->RichTextBox1->document()->characterCount())));
    qInfo("40 answers of 1 MB: longest pause %lld ms", mayorPausa);
    // A whole answer in the pane held the window for seconds each time (16 s
    // on a loaded machine); a sound run pauses well under 100 ms there.
    QVERIFY2(mayorPausa < 2000, qPrintable(QString::number(mayorPausa)));
}

// A service that closes without answering may have stored the QSO: it is
// never sent again in the run, and each one is a failure with its cause. So
// with a redirect back to the request's own address, and with an answer
// without length that a reset cut after its "OK!".
void PruebaSubidas::cierreSinRespuestaSeEnviaUnaVez_data()
{
    // Builds every case for both services. %h and %s are replaced with the real ports in the test.
    QTest::addColumn<bool>("rnt");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("causa");  // %h: the service's port, %s: the TLS server's
    const QString circular = QStringLiteral("El servidor mandó el pedido de vuelta a una dirección ya pedida "
                                            "(http://127.0.0.1:%h): no se volvió a enviar. Revise en el servicio si los "
                                            "datos llegaron antes de enviarlos otra vez; si sigue pasando, avise al servicio.");
    const QString repite = QStringLiteral("El servidor mandó el pedido a otra dirección con los mismos datos "
                                          "(http://127.0.0.1:%h): no se volvió a enviar. Revise en el servicio si los "
                                          "datos llegaron antes de enviarlos otra vez; si sigue pasando, avise al servicio.");
    for (const bool rnt : {true, false}) {
        const QByteArray n = rnt ? "RnT, " : "eQSL, ";
        QTest::newRow(n + "cierre sin respuesta") << rnt << "cierre" << QString::fromUtf8(kSinRespuesta);
        QTest::newRow(n + "redirección a la misma dirección") << rnt << "redireccion" << circular;
        // The same values written another way reach the same script.
        QTest::newRow(n + "redirección con los valores en otro orden") << rnt << "otro orden" << circular;
        QTest::newRow(n + "redirección con un valor más") << rnt << "uno de mas" << repite;
        QTest::newRow(n + "redirección a otro script con los mismos valores (A → B → A)") << rnt << "otro script" << repite;
        // What a look-up follows, an upload does not: the service moved to
        // https on its own host, the same script with a trailing slash.
        QTest::newRow(n + "redirección 301 a https en el mismo host")
            << rnt << "https"
            << "El servidor mandó el pedido a otra dirección (https://127.0.0.1:%s): no se siguió, para no enviar los "
               "datos dos veces ni a otro lugar. Si el servicio cambió de dirección, corríjala en plataforma.ini (sección "
               "[Servicios]) o instale una versión más nueva del programa.";
        QTest::newRow(n + "redirección al mismo script con barra final") << rnt << "barra" << repite;
        QTest::newRow(n + "sin largo, cortada por un RST") << rnt << "reinicio" << QString::fromUtf8(kRespuestaCortada);
    }
}

// A refusal of 230 characters and more, its advice at the end: the pane
// wraps it at its width, every word of it in view without scrolling sideways.
void PruebaSubidas::rechazoLargoSeLeeSinDesplazar()
{
    // Every request is redirected with 301 to the same path on the TLS server, and no case may
    // follow it. Each of the two QSOs gets a refusal line of more than 230 characters that names
    // plataforma.ini.
    const ConfiaEnElServidor confia;
    Subidas t;
    ServidorHttp tls(true);
    t.lista(Seguidos(2, true));
    t.s.responde([&tls](const PeticionHttp &p) {
        RespuestaGuion r = Redirige(tls.base().toUtf8() + p.objetivo);
        r.estado = 301;
        return r;
    });
    t.f->Command6_Click();
    QTextEdit *panel = t.f->RichTextBox1;
    QTest::qWait(50);
    int rechazos = 0;
    for (QTextBlock b = panel->document()->begin(); b.isValid(); b = b.next()) {
        if (!b.text().contains(QStringLiteral("El servidor mandó el pedido a otra dirección")))
            continue;
        ++rechazos;
        QVERIFY2(b.text().size() > 230, qPrintable(b.text()));
        QVERIFY2(b.text().contains(QLatin1String("plataforma.ini")), qPrintable(b.text()));
        // The cursor before the block's last character must end inside the viewport, the block
        // must span more than one layout line, and the pane must have no sideways scroll range.
        QTextCursor fin(b);
        fin.movePosition(QTextCursor::EndOfBlock);
        fin.movePosition(QTextCursor::PreviousCharacter);
        QVERIFY2(panel->cursorRect(fin).right() <= panel->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(panel->cursorRect(fin).right()).arg(panel->viewport()->width())));
        QVERIFY(b.layout()->lineCount() > 1);
    }
    QVERIFY2(rechazos == 2, qPrintable(t.textos().join(QLatin1Char('\n'))));
    QCOMPARE(panel->horizontalScrollBar()->maximum(), 0);
}

// Every long line of the pane wraps at its width: a cut answer's, with the
// QSO and what to do at its end, and an answer that is one long word (a
// service that answers with the record it refused, no blank in it).
void PruebaSubidas::lineasLargasSeLeenSinDesplazar()
{
    Subidas t;
    t.lista(Seguidos(2));
    // "Error:" plus twelve 28-character chunks makes a single word of 342 characters with no blank
    // in it.
    QByteArray registro = "Error:";
    for (int i = 0; i < 12; ++i)
        registro += "LU2HAA40mSSB7100030220241405";
    t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"), Cortada("<html><body>Cargado OK! " + QByteArray(200, 'x') + "</body></html>"));
    t.s.guion(QStringLiteral("/php/quenarix2Vantelo.php"), Pagina("<body>" + registro + "</body>"));
    t.f->Command6_Click();
    QTextEdit *panel = t.f->RichTextBox1;
    QTest::qWait(50);
    QStringList largas;
    for (QTextBlock b = panel->document()->begin(); b.isValid(); b = b.next()) {
        // Only the cut answer's line and the refused record reach 150 characters, so exactly two
        // blocks are measured.
        if (b.text().size() < 150)
            continue;
        largas << b.text();
        QTextCursor fin(b);
        fin.movePosition(QTextCursor::EndOfBlock);
        fin.movePosition(QTextCursor::PreviousCharacter);
        QVERIFY2(panel->cursorRect(fin).right() <= panel->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2: %3").arg(panel->cursorRect(fin).right()).arg(panel->viewport()->width()).arg(b.text())));
        QVERIFY2(b.layout()->lineCount() > 1, qPrintable(b.text()));
    }
    QCOMPARE(largas.size(), 2);
    QVERIFY2(largas.first().endsWith(QStringLiteral("(la próxima subida lo envía de nuevo).")), qPrintable(largas.first()));
    QCOMPARE(largas.last(), QString::fromLatin1(registro));
    QCOMPARE(panel->horizontalScrollBar()->maximum(), 0);
}

// 50 QSOs in minute steps. The TLS server's default page holds both success markers, so a followed
// redirect would count as loaded. Zero requests there proves no redirect was followed.
void PruebaSubidas::cierreSinRespuestaSeEnviaUnaVez()
{
    QFETCH(bool, rnt);
    QFETCH(QString, caso);
    QFETCH(QString, causa);
    const ConfiaEnElServidor confia;
    Subidas t;
    ServidorHttp tls(true);
    tls.porDefecto = Pagina("<html><body>Cargado OK! Result: 1 out of 1 records added</body></html>");
    causa.replace(QStringLiteral("%h"), QString::number(t.s.puerto())).replace(QStringLiteral("%s"), QString::number(tls.puerto()));
    t.lista(Seguidos(50, true));
    if (caso == QLatin1String("cierre")) {
        RespuestaGuion corta;
        // corta makes the server close the connection without sending any response.
        corta.corta = true;
        t.s.porDefecto = corta;
    } else if (caso == QLatin1String("redireccion")) {
        t.s.responde([](const PeticionHttp &p) { return Redirige(p.objetivo); });
    } else if (caso == QLatin1String("otro orden")) {
        t.s.responde([](const PeticionHttp &p) {
            QStringList pares = p.consulta.split(QLatin1Char('&'));
            std::reverse(pares.begin(), pares.end());
            // The same pairs, reversed, reach the same script. The expected message therefore
            // calls it a return to an address already asked for.
            return Redirige((p.ruta + QLatin1Char('?') + pares.join(QLatin1Char('&'))).toLatin1());
        });
    } else if (caso == QLatin1String("uno de mas")) {
        t.s.responde([](const PeticionHttp &p) { return Redirige(p.objetivo + "&lb=1"); });
    } else if (caso == QLatin1String("https")) {
        t.s.responde([&tls](const PeticionHttp &p) {
            RespuestaGuion r = Redirige(tls.base().toUtf8() + p.objetivo);
            r.estado = 301;
            return r;
        });
    } else if (caso == QLatin1String("barra")) {
        t.s.responde([](const PeticionHttp &p) {
            return Redirige((p.ruta + QStringLiteral("/?") + p.consulta).toLatin1());
        });
    } else if (caso == QLatin1String("otro script")) {
        // The script sends it to a second one with the same query, which sends it back.
        t.s.responde([](const PeticionHttp &p) {
            const QString otro = p.ruta == QLatin1String("/otro.php") ? QStringLiteral("/php/quenarix2Vantelo.php")
                                                                       : QStringLiteral("/otro.php");
            return Redirige((otro + QLatin1Char('?') + p.consulta).toLatin1());
        });
    } else {
        // A raw response with no Content-Length, cut part-way through its text and ended by a
        // reset.
        RespuestaGuion cortada;
        cortada.crudo = rnt ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>Cargado OK! QSO gu")
                            : QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>Result: 1 out of 1 rec");
        cortada.cierre = Cierre::Reinicio;
        t.s.porDefecto = cortada;
    }
    if (rnt)
        t.f->Command6_Click();
    else
        t.f->Command8_Click();
    // 50 distinct queries mean that no QSO was sent twice.
    QTest::qWait(200);  // a request sent again would have come by now
    QCOMPARE(t.s.peticiones.size(), 50);
    QCOMPARE(tls.peticiones.size(), 0);
    QSet<QString> enviados;
    for (const PeticionHttp &p : t.s.peticiones)
        enviados.insert(p.consulta);
    QCOMPARE(enviados.size(), 50);
    // Each QSO's line for an answer cut or none names it and says to look
    // for it in the service; a redirect's says that itself.
    const bool revisa = caso == QLatin1String("cierre") || caso == QLatin1String("reinicio");
    QSet<QString> fallas50;
    for (const QSOPrueba &q : Seguidos(50, true))
        fallas50.insert(causa + QLatin1Char(' ')
                        + RevisarSiLlego(q.estacion + QStringLiteral(" del ") + q.fecha + QLatin1Char(' ') + q.hora.left(5),
                                         rnt ? QStringLiteral("RnT") : QStringLiteral("eQSL")));
    const QList<Linea> l = t.lineas();
    int fallas = 0;
    for (const Linea &x : l)
        if (revisa ? fallas50.remove(x.texto) : x.texto == causa) {
            ++fallas;
            QCOMPARE(x.color, kRojo);
        }
    QCOMPARE(fallas, 50);
    QCOMPARE(t.textos().mid(l.size() - 5), Totales("0", "0", rnt ? "RnT" : "eQSL"));
    // Each failure still moves the progress bar, so it reaches 50.
    QCOMPARE(t.f->ProgressBar1->value(), 50);
}

// A failed QSO's line says "no connection" only when nothing reached the
// service; when something did, the line starts with what went wrong, since
// the service may have stored the QSO.
void PruebaSubidas::lineaDeFallaDiceQueFallo_data()
{
    // Each row's inicio is the start its failure line must have. The cases range from no
    // connection at all to an answer that is broken in some way.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("inicio");  // the line's first words
    const QString sinConexion = QStringLiteral("Sin conexión con el servicio.");
    // What kept the connection from being made is said.
    QTest::newRow("sin servidor") << "sin servidor" << sinConexion + " El servidor rechazó la conexión.";
    QTest::newRow("servidor inexistente")
        << "inexistente"
        << sinConexion + " No se encontró el servidor (revise la dirección o la conexión a internet).";
    QTest::newRow("certificado no confiable") << "certificado" << sinConexion + " El certificado del servidor no es de confianza";
    QTest::newRow("cierre sin respuesta") << "cierre" << "El servidor cerró la conexión sin responder.";
    QTest::newRow("respuesta cortada") << "cortada" << "La respuesta del servidor llegó cortada";
    QTest::newRow("respuesta mal formada") << "mal formada" << "La respuesta del servidor está mal formada";
    QTest::newRow("cabecera de 70 KB") << "cabecera" << "La cabecera de la respuesta del servidor pasa de 64 KB";
    QTest::newRow("respuesta de 5 MB") << "enorme" << "La respuesta del servidor pasa de 4 MB";
    QTest::newRow("respuesta comprimida") << "comprimida" << "La respuesta del servidor llegó comprimida";
    QTest::newRow("redirección circular") << "circular" << "El servidor mandó el pedido de vuelta";
    QTest::newRow("redirección con los mismos valores") << "mismos valores"
                                                         << "El servidor mandó el pedido a otra dirección con los mismos datos";
    QTest::newRow("redirección a otro servidor") << "otro servidor"
                                                 << "El servidor mandó el pedido a otra dirección (http://localhost:";
    QTest::newRow("redirección sin destino") << "sin destino" << "El servidor no dio ninguna página (estado HTTP 302)";
    // The service had the request, then the address it sent it on to refused it.
    QTest::newRow("redirigida a un puerto que ya no escucha")
        << "ya no escucha" << "El servicio no dio ninguna página: el servidor rechazó la conexión.";
}

void PruebaSubidas::lineaDeFallaDiceQueFallo()
{
    QFETCH(QString, caso);
    QFETCH(QString, inicio);
    Subidas t;
    ServidorHttp tls(true);
    quint16 cerrado;
    {
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost, 0));
        cerrado = s.serverPort();
    }
    // A server that answers its one connection with a redirect to itself,
    // then stops listening.
    QTcpServer unaVez;
    QVERIFY(unaVez.listen(QHostAddress::LocalHost, 0));
    connect(&unaVez, &QTcpServer::newConnection, &unaVez, [&unaVez] {
        QTcpSocket *c = unaVez.nextPendingConnection();
        unaVez.close();
        connect(c, &QTcpSocket::readyRead, c, [c] {
            if (!c->readAll().contains("\r\n\r\n"))
                return;
            c->write("HTTP/1.1 302 Found\r\nLocation: /otra.php\r\nContent-Length: 0\r\n\r\n");
            c->disconnectFromHost();
        });
    });
    if (caso == QLatin1String("ya no escucha"))
        cerrado = unaVez.serverPort();
    // The certificate case points at the TLS server without ConfiaEnElServidor, so its certificate
    // is not trusted.
    if (caso == QLatin1String("sin servidor") || caso == QLatin1String("certificado") || caso == QLatin1String("ya no escucha"))
        t.e.escribe(QStringLiteral("plataforma.ini"),
                    ("[Servicios]\nHostRnT="
                     + (caso == QLatin1String("certificado") ? tls.base() : QStringLiteral("http://127.0.0.1:%1").arg(cerrado))
                     + "\n")
                        .toUtf8());
    // A name that no resolver knows (the .invalid domain is reserved for that).
    if (caso == QLatin1String("inexistente"))
        t.e.escribe(QStringLiteral("plataforma.ini"), "[Servicios]\nHostRnT=http://quenarix-prueba.invalid\n");
    RespuestaGuion g;
    if (caso == QLatin1String("cierre")) {
        g.corta = true;
    } else if (caso == QLatin1String("cortada")) {
        g = Cortada("<html><body>Cargado OK! " + QByteArray(200, 'x') + "</body></html>");
    } else if (caso == QLatin1String("mal formada")) {
        // The status code has letters where digits belong.
        g.crudo = "HTTP/1.1 2OO OK\r\nContent-Length: 3\r\n\r\nOK!";
    } else if (caso == QLatin1String("cabecera")) {
        // A 70 KiB header goes past the 64 KB limit, and a 5 MiB body goes past the 4 MB one.
        g.crudo = "HTTP/1.1 200 OK\r\nX-Relleno: " + QByteArray(70 * 1024, 'r') + "\r\nContent-Length: 3\r\n\r\nOK!";
    } else if (caso == QLatin1String("enorme")) {
        g = Pagina("<html><body>Cargado OK! " + QByteArray(5 * 1024 * 1024, 'x') + "</body></html>");
    } else if (caso == QLatin1String("comprimida")) {
        g = Gzip("<html><body>Cargado OK!</body></html>", false);
    } else if (caso == QLatin1String("circular")) {
        t.s.responde([](const PeticionHttp &p) { return Redirige(p.objetivo); });
    } else if (caso == QLatin1String("mismos valores")) {
        t.s.responde([](const PeticionHttp &p) { return Redirige(p.objetivo + "&lb=1"); });
    } else if (caso == QLatin1String("otro servidor")) {
        g = Redirige(QStringLiteral("http://localhost:%1/php/quenarix2Vantelo.php").arg(t.s.puerto()).toUtf8());
    } else if (caso == QLatin1String("sin destino")) {
        // A 302 with no Location header leads nowhere.
        g = Pagina("<html><body>Movido</body></html>");
        g.estado = 302;
    }
    t.s.porDefecto = g;
    // The one-shot server takes a single connection, so that case lists one QSO. A second QSO
    // would meet a closed port instead.
    const int n = caso == QLatin1String("ya no escucha") ? 1 : 2;
    t.lista(Seguidos(n));
    t.f->Command6_Click();
    const QList<Linea> l = t.lineas();
    QCOMPARE(l.size(), 1 + n + 5);
    // Once the request went out, the QSO may be stored in the service: the
    // line names it and says to look for it there; with no connection, not.
    // A redirect not followed says itself to look in the service.
    const bool enviado = !inicio.startsWith(QStringLiteral("Sin conexión")) && !inicio.contains(QStringLiteral("mandó el pedido"))
                         && !inicio.contains(QStringLiteral("estado HTTP 302"));
    for (int i = 1; i <= n; ++i) {
        QVERIFY2(l[i].texto.startsWith(inicio), qPrintable(l[i].texto));
        // The list holds the newest QSO first.
        const QString consejo = RevisarSiLlego(
            QStringLiteral("LU2HAA del %1/02/2024 14:05").arg(n + 1 - i, 2, 10, QLatin1Char('0')), QStringLiteral("RnT"));
        if (enviado)
            QVERIFY2(l[i].texto.endsWith(QLatin1Char(' ') + consejo), qPrintable(l[i].texto));
        else
            QVERIFY2(!l[i].texto.contains(QStringLiteral("Puede que")), qPrintable(l[i].texto));
        QCOMPARE(l[i].color, kRojo);
    }
    QCOMPARE(t.textos().mid(1 + n), Totales("0", "0", "RnT"));
}

// An answer whose chunks are broken or stop short is never counted, however
// much of its "OK!" or "Result: 1" came: the same in every one of 50 QSOs.
void PruebaSubidas::troceadaMalaNoCuenta_data()
{
    // Each service gets four ways of breaking the chunks and one whole answer as the control.
    QTest::addColumn<bool>("rnt");
    QTest::addColumn<int>("corte");
    for (const bool rnt : {true, false}) {
        const QByteArray n = rnt ? "RnT, " : "eQSL, ";
        QTest::newRow(n + "tamaño de trozo malformado") << rnt << int(CorteTroceado::TamanoMalo);
        QTest::newRow(n + "RST 0,2 s dentro de un trozo") << rnt << int(CorteTroceado::ReinicioEnTrozo);
        QTest::newRow(n + "cortada dentro de un trozo") << rnt << int(CorteTroceado::MitadDeTrozo);
        QTest::newRow(n + "FIN tras trozos enteros") << rnt << int(CorteTroceado::Fin);
        QTest::newRow(n + "entera") << rnt << int(CorteTroceado::Ninguno);
    }
}

void PruebaSubidas::troceadaMalaNoCuenta()
{
    QFETCH(bool, rnt);
    QFETCH(int, corte);
    const auto c = CorteTroceado(corte);
    Subidas t;
    t.lista(Seguidos(50, true));
    const QByteArray marca = rnt ? "Cargado OK! " : "Result: 1 out of 1 records added. ";
    // The body ends in UTF-8 accented letters, so the whole answer also checks that text split
    // across chunks decodes back correctly.
    t.s.porDefecto = Troceada("<html><body>" + marca + "LU1XYZ 40m SSB Jos\xc3\xa9 P\xc3\xa9rez</body></html>", c,
                              "text/html; charset=utf-8");
    if (rnt)
        t.f->Command6_Click();
    else
        t.f->Command8_Click();
    QCOMPARE(t.s.peticiones.size(), 50);
    // Val turns the RnT count, which is held as text, into a number to compare with eQSL's
    // integer.
    const int cargados = rnt ? int(Val(CargadosRnT)) : CargadoseQSL;
    const QString falla = QString::fromUtf8(kRespuestaCortada);
    const QString entera = QString::fromUtf8(marca + "LU1XYZ 40m SSB José Pérez");
    int fallas = 0, enteras = 0;
    for (const Linea &x : t.lineas()) {
        // All 50 QSOs fall on the same day, so this prefix matches each failure line whatever the
        // time.
        fallas += x.texto.startsWith(falla + QStringLiteral(" Puede que el QSO con LU2HAA del 03/02/2024 "));
        enteras += x.texto == entera;
    }
    if (c == CorteTroceado::Ninguno) {
        QCOMPARE(cargados, 50);
        QCOMPARE(enteras, 50);
        QCOMPARE(fallas, 0);
    } else {
        QCOMPARE(cargados, 0);
        QCOMPARE(fallas, 50);
        // No broken answer shows any of its text in the pane.
        QVERIFY(!t.textos().join(QLatin1Char('|')).contains(QStringLiteral("LU1XYZ 40m")));
    }
}

// However long the run, the pane keeps only its last 5,000 lines, the
// totals among them.
void PruebaSubidas::panelGuardaSusUltimasLineas()
{
    // 50 answers of 120 "OK!" lines make 6,000 lines plus the header and totals. The pane drops
    // its oldest lines, so the header is gone and the totals come last. At least 4,990 lines
    // remain, and every QSO still counts.
    Subidas t;
    t.lista(Seguidos(50, true));
    // 50 answers of 120 lines each: 6,000 lines and more.
    QByteArray respuesta;
    for (int i = 0; i < 120; ++i)
        respuesta += "OK!\n";
    t.s.porDefecto = Pagina(respuesta, "text/plain; charset=utf-8");
    t.f->Command6_Click();
    QCOMPARE(t.s.peticiones.size(), 50);
    QCOMPARE(CargadosRnT, QStringLiteral("50"));
    const QStringList textos = t.textos();
    QVERIFY2(t.f->RichTextBox1->document()->blockCount() <= 5000,
             qPrintable(QString::number(t.f->RichTextBox1->document()->blockCount())));
    QVERIFY2(textos.size() >= 4990, qPrintable(QString::number(textos.size())));
    QVERIFY(textos.first() != QStringLiteral("Conectando con RnT ..."));
    QCOMPARE(textos.mid(textos.size() - 5), Totales("50", "0", "RnT"));
}

// QTEST_MAIN builds the application and runs each private slot in declaration order.
QTEST_MAIN(PruebaSubidas)
#include "test_subidas.moc"
