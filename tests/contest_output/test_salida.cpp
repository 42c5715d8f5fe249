#include "support/entorno.h"

#include "contest/form4.h"
#include "contest_output/form9.h"
#include "contest_output/salida_concurso.h"
#include "exchange/lectores_adif.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/dialogos.h"
#include "platform/reloj.h"
#include "platform/visor_texto.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

namespace {

struct QSOC {
    const char *modo, *banda, *estacion, *fecha, *hora, *rse, *rsr;
    const char *propio = "LU1AAA";
};

void Concurso(const QString &nombre, const QList<QSOC> &qsos, const QString &tipo = QStringLiteral("Incremental"))
{
    Base b;
    QVERIFY(b.abre());
    b.agregaFila(QStringLiteral("Tabla2"), {{11, nombre}, {13, nombre}, {14, tipo}});
    for (const QSOC &q : qsos)
        QVERIFY(b.agregaFila(QStringLiteral("Tabla2"),
                             {{1, q.modo}, {2, q.banda}, {3, q.propio}, {4, q.estacion}, {5, q.fecha}, {6, q.hora},
                              {7, q.rse}, {8, q.rsr}, {11, nombre}, {12, QString()}, {13, nombre}, {14, tipo}}) > 0);
}

// The rows of a query, each as its columns joined by "|".
QStringList Filas(const QString &sql, const QVariantList &valores = {})
{
    const int desde = sql.indexOf(QStringLiteral("SELECT ")) + 7;
    const int columnas = sql.mid(desde, sql.indexOf(QStringLiteral(" FROM ")) - desde).count(QLatin1Char(',')) + 1;
    Base b;
    b.abre();
    Consulta c(b, sql, valores);
    QStringList r;
    while (c.siguiente()) {
        QStringList f;
        for (int i = 0; i < columnas; ++i)
            f << c.campo(i);
        r << f.join(QLatin1Char('|'));
    }
    return r;
}

// Answers the file dialogs in order; an empty answer cancels.
struct GuionDialogos {
    QStringList respuestas;
    QStringList titulos, filtros;
    GuionDialogos()
    {
        FijaContestadorDialogos([this](bool, const QString &t, const QString &f) {
            titulos << t;
            filtros << f;
            return respuestas.isEmpty() ? QString() : respuestas.takeFirst();
        });
    }
};

// A program folder as the running program has it: the version is set at start-up.
struct Entorno : EntornoPrueba {
    Entorno() { VersionPrograma = QStringLiteral("2.1.27"); }
};

// Fills the header dialog once it shows, presses "Cabrillo" and closes it if
// it is still open.
void AlAbrirseEncabezado(std::function<void(Form9 *)> completa)
{
    AlMostrarse(form9(), [completa] {
        Form9 *f = form9();
        completa(f);
        f->Command1->click();
        if (f->isVisible())
            f->hide();
    });
}

} // namespace

class PruebaSalida : public QObject {
    Q_OBJECT
private slots:
    void init() { ReiniciaGlobales(); }
    void cleanup() { DestruyeFormularios(); }
    void cabrilloFono40m();
    void cabrilloCW160mCon2mYIndicativoLargo();
    void cabrilloEncabezadoVacioYSinNombre();
    void cabrilloOtraSenalNoEscribeNada();
    void cabrilloSinQSOs();
    void cabrilloSobregrabarNoVuelveAPreguntar();
    void adifConcurso();
    void adifConcursoOtraSenalNoEscribe();
    void adifConcursoSinQSOs();
    void menuDelConcurso();
    void transferencia();
    void transferenciaSinQSOsNoPregunta();
    void eliminar();
    void importaFT_data();
    void importaFT();
    void importaFTDuplicadosYBandas();
    void importaFTParaEnLineaCorta();
    void importaFTOtraSenal();
    void importaFTSinQSOs();
};

void PruebaSalida::cabrilloFono40m()
{
    Entorno e;
    Concurso(QStringLiteral("Aniversario"), {{"SSB", "40m", "LU2BB", "20240315", "0942", "001", "015"},
                                              {"FM", "40m", "LU3CC", "20240315", "0901", "002", "7"}});
    form4()->Text2->setText(QStringLiteral("LU1AAA"));
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("sale.log"));
    AlAbrirseEncabezado([](Form9 *f) {
        QCOMPARE(f->Text1->text(), QStringLiteral("LU1AAA"));
        QCOMPARE(f->Text3->text(), QStringLiteral("Aniversario"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Encabezado de Aniversario con 2 QSO(s)"));
        QVERIFY(!f->Text9->isEnabled());
        f->Text2->setText(QStringLiteral("Juan Pérez"));
        f->Text4->setText(QStringLiteral("Calle 1"));
        f->Text7->setText(QStringLiteral("juan@example.com"));
        f->Combo1->selecciona(QStringLiteral("MULTI-OP"));
        QVERIFY(f->Text9->isEnabled());
        f->Text9->setText(QStringLiteral("LU1AAA LU9ZZZ"));
    });
    ExportaCabrillo(QStringLiteral("Aniversario"), QStringLiteral("LU1AAA"));
    const QByteArray esperado =
        "START-OF-LOG: 3.0\r\nCALLSIGN: LU1AAA\r\nCONTEST: Aniversario\r\nCATEGORY-OPERATOR: MULTI-OP\r\n"
        "CATEGORY-POWER: LOW\r\nCATEGORY-BAND: ALL\r\nCATEGORY-MODE: SSB\r\nCATEGORY-OVERLAY: CLASSIC\r\n"
        "OPERATORS: LU1AAA LU9ZZZ\r\nNAME: Juan P\xe9rez\r\nADDRESS: Calle 1\r\nADDRESS: \r\nADDRESS: \r\n"
        "EMAIL: juan@example.com\r\nCREATED-BY: QX VANTELO 2.1.27\r\n"
        "QSO:  7000 PH 2024-03-15 0901 LU1AAA         59 002    LU3CC          59 7     \r\n"
        "QSO:  7000 PH 2024-03-15 0942 LU1AAA         59 001    LU2BB          59 015   \r\n"
        "END-OF-LOG:\r\n";
    QCOMPARE(e.lee(QStringLiteral("sale.log")), esperado);
    QCOMPARE(e.lee(QStringLiteral("datos.cbr")), QByteArray("Juan P\xe9rez\r\nCalle 1\r\n\r\n\r\njuan@example.com\r\n"));
    QCOMPARE(d.titulos, QStringList{QStringLiteral("Exportar a Cabrillo ...")});
    QVERIFY(e.guion.ultimo().endsWith(QStringLiteral("Guardado!\r\n\r\nDesea verlo?")));
    QVERIFY(!form9()->isVisible());

    // Answered yes, the written file is shown in the text viewer.
    QString visto;
    FijaAbridorEditor([&](const QString &r) {
        visto = r;
        return true;
    });
    d.respuestas << e.ruta(QStringLiteral("otro.log"));
    AlAbrirseEncabezado([](Form9 *f) { f->Text2->setText(QStringLiteral("Juan")); });
    e.guion.respuestas = {RespSi};
    ExportaCabrillo(QStringLiteral("Aniversario"), QStringLiteral("LU1AAA"));
    FijaAbridorEditor({});
    QCOMPARE(visto, e.ruta(QStringLiteral("otro.log")));
}

void PruebaSalida::cabrilloCW160mCon2mYIndicativoLargo()
{
    Entorno e;
    Concurso(QStringLiteral("Noche"), {{"CW", "160m", "CX3CC", "20241130", "2359", "12", "7"},
                                        {"CW", "2m", "LU5DD", "20241201", "0001", "13", "8"},
                                        {"CW", "160m", "VP2VABCDEFGHIJ", "20241201", "0002", "14", "9"}});
    // datos.cbr from an earlier export: three lines fill name and two address lines.
    e.escribe(QStringLiteral("datos.cbr"), "Ana\r\nDir 1\r\nDir 2\r\n");
    form4()->Text2->setText(QStringLiteral("LU1AAA"));
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("noche.log"));
    AlAbrirseEncabezado([](Form9 *f) {
        QCOMPARE(f->Text2->text(), QStringLiteral("Ana"));
        QCOMPARE(f->Text5->text(), QStringLiteral("Dir 2"));
        f->Combo4->selecciona(QStringLiteral("CW"));
        f->Combo3->selecciona(QStringLiteral("160m"));
    });
    ExportaCabrillo(QStringLiteral("Noche"), QStringLiteral("LU1AAA"));
    const QByteArray cuerpo = e.lee(QStringLiteral("noche.log"));
    QVERIFY(cuerpo.contains("CATEGORY-MODE: CW\r\nCATEGORY-OVERLAY: CLASSIC\r\nOPERATORS: \r\nNAME: Ana\r\n"
                            "ADDRESS: Dir 1\r\nADDRESS: Dir 2\r\nADDRESS: \r\nEMAIL: \r\n"));
    QVERIFY(cuerpo.endsWith("CREATED-BY: QX VANTELO 2.1.27\r\n"
                            "QSO:  1820 CW 2024-11-30 2359 LU1AAA        599 12     CX3CC         599 7     \r\n"
                            "QSO: 144000 CW 2024-12-01 0001 LU1AAA        599 13     LU5DD         599 8     \r\n"
                            "QSO:  1820 CW 2024-12-01 0002 LU1AAA        599 14     VP2VABCDEFGHIJ 599 9     \r\n"
                            "END-OF-LOG:\r\n"));
}

void PruebaSalida::cabrilloEncabezadoVacioYSinNombre()
{
    Entorno e;
    Concurso(QStringLiteral("C"), {{"SSB", "20m", "LU2BB", "20240101", "1200", "1", "2"}});
    form4()->Text2->setText(QStringLiteral("LU1AAA"));
    GuionDialogos d;
    AlMostrarse(form9(), [&] {
        Form9 *f = form9();
        f->Text4->setText(QStringLiteral("Dirección"));
        f->Command1->click();  // no name: datos.cbr is still written
        QCOMPARE(e.guion.ultimo(), QStringLiteral("Falta su Nombre!"));
        QCOMPARE(e.lee(QStringLiteral("datos.cbr")), QByteArray("\r\nDirecci\xf3n\r\n\r\n\r\n\r\n"));
        QVERIFY(d.titulos.isEmpty());
        f->Text1->clear();
        f->Command1->click();
        QCOMPARE(e.guion.ultimo(), QStringLiteral("Falta su Señal Distintiva!"));
        f->Text1->setText(QStringLiteral("LU1AAA"));
        f->Text2->setText(QStringLiteral("X"));
        f->Command1->click();  // cancelled save dialog: the dialog stays open
        QCOMPARE(d.titulos.size(), 1);
        QVERIFY(f->isVisible());
        d.respuestas << e.ruta(QStringLiteral("c.log"));
        f->Command1->click();
        QVERIFY(!f->isVisible());
    });
    ExportaCabrillo(QStringLiteral("C"), QStringLiteral("LU1AAA"));
    const QByteArray t = e.lee(QStringLiteral("c.log"));
    QCOMPARE(t.count("START-OF-LOG: 3.0"), 1);
    QCOMPARE(t.count("END-OF-LOG:"), 1);
    QVERIFY(t.contains("\r\nCONTEST: C\r\n"));
    QVERIFY(t.contains("\r\nEMAIL: \r\n"));
}

void PruebaSalida::cabrilloOtraSenalNoEscribeNada()
{
    Entorno e;
    QSOC otro{"SSB", "20m", "LU3CC", "20240101", "1300", "2", "3"};
    otro.propio = "LU9ZZZ";
    Concurso(QStringLiteral("C"), {{"SSB", "20m", "LU2BB", "20240101", "1200", "1", "2"}, otro});
    GuionDialogos d;
    ExportaCabrillo(QStringLiteral("C"), QStringLiteral("LU1AAA"));
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Error!\r\nEn el log distinta Señal Distintiva"));
    QCOMPARE(e.guion.mostrados.last().icono, Icono::Critico);
    QVERIFY(d.titulos.isEmpty());
    QVERIFY(!form9()->isVisible());
}

void PruebaSalida::cabrilloSinQSOs()
{
    Entorno e;
    Concurso(QStringLiteral("Vacío"), {});
    ExportaCabrillo(QStringLiteral("Vacío"), QStringLiteral("LU1AAA"));
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("No hay ningún QSO para exportar a Cabrillo!")});
}

void PruebaSalida::cabrilloSobregrabarNoVuelveAPreguntar()
{
    Entorno e;
    Concurso(QStringLiteral("C"), {{"CW", "20m", "LU2BB", "20240101", "1200", "1", "2"}});
    e.escribe(QStringLiteral("viejo.log"), "viejo");
    form4()->Text2->setText(QStringLiteral("LU1AAA"));
    e.guion.respuestas = {RespNo, RespSi, RespNo};
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("viejo.log")) << e.ruta(QStringLiteral("viejo.log"));
    AlAbrirseEncabezado([](Form9 *f) { f->Text2->setText(QStringLiteral("N")); });
    ExportaCabrillo(QStringLiteral("C"), QStringLiteral("LU1AAA"));
    // "No" to the overwrite question asks for another name; "Yes" replaces the file whole.
    QCOMPARE(d.titulos.size(), 2);
    QVERIFY(e.lee(QStringLiteral("viejo.log")).startsWith("START-OF-LOG: 3.0\r\n"));
    QVERIFY(e.guion.textos().at(0).endsWith(QStringLiteral("ya existe!\r\n\r\nsobregraba?")));
}

void PruebaSalida::adifConcurso()
{
    Entorno e;
    FijaRelojPrueba(QDateTime(QDate(2024, 7, 24), QTime(23, 30, 5)));
    Concurso(QStringLiteral("Patria"), {{"SSB", "40m", "LU2BB", "20240315", "0942", "001", "015"},
                                         {"FM", "2m", "LU3CC", "20240315", "0950", "002", ""},
                                         {"CW", "80m", "LU4DD", "20240315", "1000", "003", "BA"},
                                         {"DG", "30m", "LU5EE", "20240315", "1001", "004", "5"}});
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("patria.adi"));
    QString visto;
    FijaAbridorEditor([&](const QString &r) {
        visto = r;
        return true;
    });
    e.guion.respuestas = {RespSi};
    ExportaADIFConcurso(QStringLiteral("Patria"), QStringLiteral("LU1AAA"));
    FijaAbridorEditor({});
    FijaRelojPrueba(QDateTime());
    const QByteArray esperado =
        "ADIF de Quen Arix Vantelo\r\n<PROGRAMID:17>Quen Arix Vantelo\r\n<PROGRAMVERSION:6>2.1.27\r\n"
        "<ADIF_VER:5>3.0.4\r\n<CREATED_TIMESTAMP:15>20240724 233005\r\n<EOH>\r\n"
        "<STATION_CALLSIGN:6>LU1AAA<CALL:5>LU2BB<QSO_DATE:8>20240315<TIME_ON:4>0942<MODE:3>SSB<FREQ:5>7.000"
        "<RST_SENT:2>59<STX:3>001<RST_RCVD:2>59<SRX:3>015<CONTEST_ID:6>Patria<EOR>\r\n"
        "<STATION_CALLSIGN:6>LU1AAA<CALL:5>LU3CC<QSO_DATE:8>20240315<TIME_ON:4>0950<MODE:2>FM<FREQ:7>144.000"
        "<RST_SENT:3>599<STX:3>002<RST_RCVD:3>599<SRX:0><CONTEST_ID:6>Patria<EOR>\r\n"
        "<STATION_CALLSIGN:6>LU1AAA<CALL:5>LU4DD<QSO_DATE:8>20240315<TIME_ON:4>1000<MODE:2>CW<FREQ:5>3.500"
        "<RST_SENT:3>599<STX:3>003<RST_RCVD:3>599<SRX_STRING:2>BA<CONTEST_ID:6>Patria<EOR>\r\n"
        "<STATION_CALLSIGN:6>LU1AAA<CALL:5>LU5EE<QSO_DATE:8>20240315<TIME_ON:4>1001<MODE:2>DG<FREQ:0>"
        "<RST_SENT:3>599<STX:3>004<RST_RCVD:3>599<SRX:1>5<CONTEST_ID:6>Patria<EOR>\r\n";
    QCOMPARE(e.lee(QStringLiteral("patria.adi")), esperado);
    QCOMPARE(visto, e.ruta(QStringLiteral("patria.adi")));
    // Read by the standard's rules, as contest robots read it.
    const LecturaADIF l = LeeADIFEstricto(e.lee(QStringLiteral("patria.adi")));
    QVERIFY2(l.problemas.isEmpty(), qPrintable(l.problemas.join(QLatin1Char('\n'))));
    QCOMPARE(l.registros.size(), 4);
}

void PruebaSalida::adifConcursoOtraSenalNoEscribe()
{
    Entorno e;
    QSOC otro{"CW", "20m", "LU3CC", "20240101", "1300", "2", "3"};
    otro.propio = "LU9ZZZ";
    Concurso(QStringLiteral("C"), {{"CW", "20m", "LU2BB", "20240101", "1200", "1", "2"},
                                    {"CW", "20m", "LU4DD", "20240101", "1210", "2", "3"}, otro});
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("c.adi"));
    ExportaADIFConcurso(QStringLiteral("C"), QStringLiteral("LU1AAA"));
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("Error!\r\nEn el log distinta Señal Distintiva")});
    QVERIFY(d.titulos.isEmpty());
    QVERIFY(!e.existe(QStringLiteral("c.adi")));
}

void PruebaSalida::adifConcursoSinQSOs()
{
    Entorno e;
    Concurso(QStringLiteral("Vacío"), {});
    GuionDialogos d;
    ExportaADIFConcurso(QStringLiteral("Vacío"), QStringLiteral("LU1AAA"));
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("No hay ningún QSO para exportar a ADIF!")});
    QVERIFY(d.titulos.isEmpty());
}

void PruebaSalida::menuDelConcurso()
{
    // The window's own entries act on the contest it shows.
    Entorno e;
    LogEnUso = QStringLiteral("Base 1");
    Concurso(QStringLiteral("Patria"), {{"CW", "20m", "LU2BB", "20240101", "1200", "1", "2"}});
    Form4 *f = form4();
    f->Label2->setText(QStringLiteral("Patria"));
    f->Label3->setText(QStringLiteral("Incremental"));
    f->Label9->setText(QStringLiteral("1 QSOs "));
    f->Text2->setText(QStringLiteral("LU1AAA"));
    e.escribe(QStringLiteral("ft.log"), "QSO: 7074 DG 2024-06-01 1200 LU1AAA 1 PY2BB 2\n");
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("ft.log"));
    f->IMP_C_FT8_Click();
    QCOMPARE(d.titulos, QStringList{QStringLiteral("Incluir Cabrillo ...")});
    QCOMPARE(f->ListView2->topLevelItemCount(), 2);
    QCOMPARE(int(Val(f->Label9->text())), 2);

    e.guion.respuestas = {RespSi, RespOk};
    f->Command4_Click();
    QCOMPARE(form1()->Label6->text(), QStringLiteral("Log: Base 1, con 2 QSOs"));

    f->show();
    e.guion.respuestas = {RespSi};
    f->Command3_Click();
    QVERIFY(!f->isVisible());
    QCOMPARE(Filas(QStringLiteral("SELECT [id] FROM Tabla2")).size(), 0);
}

void PruebaSalida::transferencia()
{
    Entorno e;
    LogEnUso = QStringLiteral("Base 1");
    Concurso(QStringLiteral("Patria"), {{"SSB", "40m", "LU2BB", "20240315", "0942", "001", "015"},
                                         {"SSB", "20m", "LU3CC", "20240315", "0950", "002", "016"},
                                         {"CW", "15m", "LU4DD", "20240315", "1000", "003", "017"},
                                         {"SSB", "40m", "LU2BB", "20240315", "0948", "004", "018"}});
    e.guion.respuestas = {RespSi, RespOk};
    const ResultadoTransferencia r = TransfiereConcurso(QStringLiteral("Patria"), QStringLiteral("4 QSOs "));
    QVERIFY(r.hecho);
    QCOMPARE(r.copiados, 3);
    QCOMPARE(r.duplicados, 1);  // LU2BB six minutes after the first, same band and mode
    QCOMPARE(e.guion.textos().at(0), QStringLiteral("Pasa el log de concurso Patria con 4 QSOs \r\nal log base Base 1?"));
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Transferencia:\r\nCopiados: 3\r\nDuplicados: 1"));
    const QStringList filas =
        Filas(QStringLiteral("SELECT [Estacion],[Banda],[Modo],[RSE],[RSR],[Fecha],[Hora],[MyCall],[Obs],"
                             "[Frecuencia],[RnT],[Nombre Log],[Operador],[SuGrid] FROM Tabla1 WHERE [Modo]<>'' "
                             "ORDER BY [id]"));
    QCOMPARE(filas, (QStringList{
                        "LU2BB|40m|SSB|59|59|15/03/2024|09:42:00|LU1AAA|Concurso Patria|7.000|1|Base 1||",
                        "LU3CC|20m|SSB|59|59|15/03/2024|09:50:00|LU1AAA|Concurso Patria|14.000|1|Base 1||",
                        "LU4DD|15m|CW|599|599|15/03/2024|10:00:00|LU1AAA|Concurso Patria|21.000|1|Base 1||",
                    }));
    // A second transfer copies nothing.
    e.guion.respuestas = {RespSi, RespOk};
    const ResultadoTransferencia otra = TransfiereConcurso(QStringLiteral("Patria"), QStringLiteral("4 QSOs "));
    QCOMPARE(otra.copiados, 0);
    QCOMPARE(otra.duplicados, 4);
    // "No" stores nothing.
    e.guion.respuestas = {RespNo};
    QVERIFY(!TransfiereConcurso(QStringLiteral("Patria"), QStringLiteral("4 QSOs ")).hecho);
    QCOMPARE(Filas(QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Modo]<>''")).size(), 3);
}

void PruebaSalida::transferenciaSinQSOsNoPregunta()
{
    Entorno e;
    LogEnUso = QStringLiteral("Base 1");
    QVERIFY(!TransfiereConcurso(QStringLiteral("Vacío"), QStringLiteral("0 QSOs ")).hecho);
    QCOMPARE(e.guion.textos(),
             QStringList{QStringLiteral("el log de concurso Vacío no tiene QSOs para pasar al log Base Base 1")});
}

void PruebaSalida::eliminar()
{
    Entorno e;
    Concurso(QStringLiteral("Uno"), {{"CW", "20m", "LU2BB", "20240101", "1200", "1", "2"}});
    Concurso(QStringLiteral("Dos"), {{"CW", "20m", "LU2BB", "20240101", "1200", "1", "2"}});
    e.guion.respuestas = {RespNo};
    QVERIFY(!EliminaConcurso(QStringLiteral("Uno")));
    QCOMPARE(Filas(QStringLiteral("SELECT [id] FROM Tabla2")).size(), 4);
    e.guion.respuestas = {RespSi};
    QVERIFY(EliminaConcurso(QStringLiteral("Uno")));
    QCOMPARE(e.guion.textos().last(), QStringLiteral("Elimina log Uno?"));
    QCOMPARE(Filas(QStringLiteral("SELECT DISTINCT [Nombre Log] FROM Tabla2")), QStringList{QStringLiteral("Dos")});
}

void PruebaSalida::importaFT_data()
{
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QStringList>("filas");
    const QString fila1 = QStringLiteral("DG|20m|LU1AAA|PY2BB|20240601|1200|GF05|GG66||14074|Digi|Incremental");
    QTest::newRow("8 columnas, CR LF")
        << QByteArray("START-OF-LOG: 3.0\r\nCALLSIGN: LU1AAA\r\nQSO: 14074 DG 2024-06-01 1200 LU1AAA GF05 PY2BB GG66\r\n"
                      "END-OF-LOG:\r\n")
        << QStringList{fila1};
    QTest::newRow("9 columnas, LF")
        << QByteArray("START-OF-LOG: 3.0\nQSO: 14074 DG 2024-06-01 1200 LU1AAA GF05 PY2BB GG66 0\nEND-OF-LOG:\n")
        << QStringList{fila1};
    QTest::newRow("10 columnas con RST, CR")
        << QByteArray("QSO: 14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r")
        << QStringList{fila1};
    QTest::newRow("relleno, tabuladores, minúsculas y X-QSO")
        << QByteArray("X-QSO: 7074 DG 2024-06-01 1100 LU1AAA 1 LU9XX 2\r\n"
                      "qso:  14074\tdg  2024-06-01  1200  lu1aaa   gf05   py2bb    gg66   \r\n")
        << QStringList{fila1};
    QTest::newRow("PH es SSB")
        << QByteArray("QSO: 7050 PH 2024-06-01 1200 LU1AAA 59 001 LU2BB 59 015\n")
        << QStringList{QStringLiteral("SSB|40m|LU1AAA|LU2BB|20240601|1200|001|015||7050|Digi|Incremental")};
}

void PruebaSalida::importaFT()
{
    QFETCH(QByteArray, archivo);
    QFETCH(QStringList, filas);
    Entorno e;
    Concurso(QStringLiteral("Digi"), {});
    e.escribe(QStringLiteral("ft8.log"), archivo);
    const int n = ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), QStringLiteral("Digi"),
                                    QStringLiteral("Incremental"), QStringLiteral("LU1AAA"));
    QCOMPARE(n, filas.size());
    QCOMPARE(Filas(QStringLiteral("SELECT [Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Obs],"
                                  "[Frecuencia],[Nombre Log],[Nombre_Sat] FROM Tabla2 WHERE [Modo]<>'' ORDER BY [id]")),
             filas);
    QCOMPARE(e.lee(QStringLiteral("ft8.log")), archivo);  // the operator's file is never written
    QVERIFY(e.guion.ultimo().startsWith(QStringLiteral("Se agregaron %1 QSOs de ").arg(filas.size())));
}

void PruebaSalida::importaFTDuplicadosYBandas()
{
    Entorno e;
    Concurso(QStringLiteral("Digi"), {{"DG", "20m", "PY2BB", "20240601", "0800", "1", "2"}});
    e.escribe(QStringLiteral("ft8.log"), "QSO: 14074 DG 2024-06-01 1200 LU1AAA 1 PY2BB 2\n"   // in the contest hours earlier
                                         "QSO: 7074 DG 2024-06-01 1201 LU1AAA 1 PY3CC 2\n"
                                         "QSO: 7074 DG 2024-06-01 1202 LU1AAA 1 PY3CC 2\n"    // twice in the file
                                         "QSO: 10136 DG 2024-06-01 1203 LU1AAA 1 PY4DD 2\n"); // 30 m: no band
    const int n = ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                                    QStringLiteral("LU1AAA"));
    QCOMPARE(n, 2);
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia] FROM Tabla2 WHERE [Modo]<>'' ORDER BY [id]")),
             (QStringList{"PY2BB|20m|", "PY3CC|40m|7074", "PY4DD||10136"}));
    const QString r = e.guion.ultimo();
    QVERIFY2(r.contains(QStringLiteral("Se agregaron 2 QSOs")), qPrintable(r));
    QVERIFY2(r.contains(QStringLiteral("No se agregaron 2 QSOs por estar repetidos en ")), qPrintable(r));
    QVERIFY2(r.contains(QStringLiteral("líneas: 4")), qPrintable(r));
    QCOMPARE(e.guion.mostrados.last().titulo, QStringLiteral("Quenarix te informa"));
}

void PruebaSalida::importaFTParaEnLineaCorta()
{
    Entorno e;
    Concurso(QStringLiteral("Digi"), {});
    e.escribe(QStringLiteral("ft8.log"), "QSO: 14074 DG 2024-06-01 1200 LU1AAA 1 PY2BB 2\r\n"
                                         "QSO: 14074 DG 2024-06-01 1201 LU1AAA 1 PY3CC\r\n"
                                         "QSO: 14074 DG 2024-06-01 1202 LU1AAA 1 PY4DD 2\r\n");
    ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                      QStringLiteral("LU1AAA"));
    QVERIFY(e.guion.textos().contains(QStringLiteral("Al archivo ") + e.ruta(QStringLiteral("ft8.log")) +
                                      QStringLiteral("\r\nle faltan demasiadas columnas!")));
    // The QSO before the short line stays; nothing after it is read.
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion] FROM Tabla2 WHERE [Modo]<>''")), QStringList{"PY2BB"});
}

void PruebaSalida::importaFTOtraSenal()
{
    Entorno e;
    Concurso(QStringLiteral("Digi"), {});
    e.escribe(QStringLiteral("ft8.log"), "QSO: 14074 DG 2024-06-01 1200 LU9ZZZ 1 PY2BB 2\n");
    QCOMPARE(ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                               QStringLiteral("LU1AAA")),
             0);
    QVERIFY(e.guion.textos().contains(QStringLiteral("LU9ZZZ no es la SD LU1AAA")));
    QVERIFY(Filas(QStringLiteral("SELECT [id] FROM Tabla2 WHERE [Modo]<>''")).isEmpty());
}

void PruebaSalida::importaFTSinQSOs()
{
    Entorno e;
    e.escribe(QStringLiteral("vacio.log"), "START-OF-LOG: 3.0\r\nEND-OF-LOG:\r\n");
    ImportaCabrilloFT(e.ruta(QStringLiteral("vacio.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                      QStringLiteral("LU1AAA"));
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("No se encontaron QSOs en el archivo ") +
                                           e.ruta(QStringLiteral("vacio.log")) + QStringLiteral("\r\npara incluir!")});
}

QTEST_MAIN(PruebaSalida)
#include "test_salida.moc"
