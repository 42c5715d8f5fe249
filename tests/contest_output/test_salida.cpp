#include "support/entorno.h"

#include "ida_y_vuelta.h"

#include "contest/concursos.h"
#include "contest/form4.h"
#include "contest/form7.h"
#include "contest_output/form13.h"
#include "contest_output/form9.h"
#include "contest_output/salida_concurso.h"
#include "exchange/adif_lectura.h"
#include "exchange/lectores_adif.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/causas.h"
#include "platform/dialogos.h"
#include "platform/reloj.h"
#include "platform/visor_texto.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QThread>
#include <QPointer>
#include <QStringEncoder>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace {

struct QSOC {
    const char *modo, *banda, *estacion, *fecha, *hora, *rse, *rsr;
    const char *propio = "LU1AAA";
    const char *frecuencia = "";
};

void Concurso(const QString &nombre, const QList<QSOC> &qsos, const QString &tipo = QStringLiteral("Incremental"))
{
    Base b;
    QVERIFY(b.abre());
    b.agregaFila(QStringLiteral("Tabla2"), {{11, nombre}, {13, nombre}, {14, tipo}});
    for (const QSOC &q : qsos)
        QVERIFY(b.agregaFila(QStringLiteral("Tabla2"),
                             {{1, q.modo}, {2, q.banda}, {3, q.propio}, {4, q.estacion}, {5, q.fecha}, {6, q.hora},
                              {7, q.rse}, {8, q.rsr}, {11, nombre}, {12, q.frecuencia}, {13, nombre}, {14, tipo}}) > 0);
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

// A program folder as the running program has it: the version is set at
// start-up. Whatever contest a test leaves behind must still be written as a
// Cabrillo file that a contest robot reads.
struct Entorno : EntornoPrueba {
    Entorno() { VersionPrograma = QStringLiteral("2.1.27"); }
    ~Entorno() { VerificaCabrilloDeConcursos(); }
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

// An FT8 log of `n` QSOs of LU1AAA with LU000ZZ, LU001ZZ..., one a minute,
// written as ft8.log in the program folder; its path.
QString LogFT8(EntornoPrueba &e, int n)
{
    QByteArray t;
    for (int i = 0; i < n; ++i)
        t += QStringLiteral("QSO: 14074 DG 2024-06-01 %1 LU1AAA -10 GF05 LU%2ZZ +03 GG66\r\n")
                 .arg(i / 60 * 100 + i % 60, 4, 10, QLatin1Char('0'))
                 .arg(i, 3, 10, QLatin1Char('0'))
                 .toLatin1();
    e.escribe(QStringLiteral("ft8.log"), t);
    return e.ruta(QStringLiteral("ft8.log"));
}

// The contest window shown with the contest "Digi" of LU1AAA, empty unless
// given its QSOs, as an import into it starts.
Form4 *VentanaDeConcursoVacio(const QList<QSOC> &qsos = {})
{
    Concurso(QStringLiteral("Digi"), qsos);
    Form4 *f = form4();
    f->Label2->setText(QStringLiteral("Digi"));
    f->Label3->setText(QStringLiteral("Incremental"));
    f->Label9->setText(QStringLiteral("0 QSOs "));
    f->Text2->setText(QStringLiteral("LU1AAA"));
    if (!qsos.isEmpty()) {
        f->ListView2->clear();
        CargaListaConcurso(QStringLiteral("Digi"));
    }
    f->show();
    return f;
}

// The same window with `n` FT8 QSOs of LU1AAA with LU0ZZ, LU1ZZ... stored in
// the contest, one a minute, and listed.
Form4 *VentanaDeConcursoCon(int n)
{
    Form4 *f = VentanaDeConcursoVacio();
    Base b;
    if (!b.abre() || !b.empiezaTransaccion())
        return nullptr;
    for (int i = 0; i < n; ++i)
        if (b.agregaFila(QStringLiteral("Tabla2"),
                         {{1, QStringLiteral("DG")}, {2, QStringLiteral("20m")}, {3, QStringLiteral("LU1AAA")},
                          {4, QStringLiteral("LU%1ZZ").arg(i)}, {5, QStringLiteral("20240601")},
                          {6, QStringLiteral("%1%2").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))},
                          {7, QStringLiteral("-05")}, {8, QStringLiteral("+01")}, {11, QStringLiteral("Digi")},
                          {13, QStringLiteral("Digi")}, {14, QStringLiteral("Incremental")}})
            < 0)
            return nullptr;
    if (!b.confirmaTransaccion())
        return nullptr;
    f->ListView2->clear();
    CargaListaConcurso(QStringLiteral("Digi"));
    return f;
}

// A QSO with CE3ÑAB typed in the contest window and Enter pressed.
void GuardaQSOConEnter(Form4 *f)
{
    f->Fecha->setText(QStringLiteral("01/06/2024"));
    f->Hora->setText(QStringLiteral("18:30"));
    f->Corresponsal->setText(QStringLiteral("CE3ÑAB"));
    f->RSE->setText(QStringLiteral("123456"));
    f->RSR->setText(QStringLiteral("0042"));
    f->Corresponsal->setFocus();
    QTest::keyClick(f->Corresponsal, Qt::Key_Return);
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
    void cabrilloDiceLoQueNoCabe_data();
    void cabrilloDiceLoQueNoCabe();
    void datosDelEncabezadoComoSeEscribieron();
    void cabrilloSobregrabarNoVuelveAPreguntar();
    void adifConcurso();
    void adifConcursoIntercambioEnUTF8();
    void adifConcursoOtraSenalNoEscribe();
    void adifConcursoSinQSOs();
    void adifYCabrilloFrecuenciaDeLaFila();
    void fallosConCausaEnCastellano();
    void menuDelConcurso();
    void transferencia();
    void transferenciaSinQSOsNoPregunta();
    void transferenciaVentanaDeDuplicados_data();
    void transferenciaVentanaDeDuplicados();
    void nombresEnOtraGrafia();
    void eliminar();
    void importaFT_data();
    void importaFT();
    void importaFTDuplicadosYBandas();
    void importaFTParaEnLineaCorta();
    void importaFTOtraSenal();
    void importaFTFallaLaBusquedaDeRepetidos();
    void importaFTSinQSOs();
    void importaFormasDeLog_data();
    void importaFormasDeLog();
    void importaMuchasLineasRechazadas_data();
    void importaMuchasLineasRechazadas();
    void cerrarDuranteLaImportacion();
    void transferenciaLlevaBandaYFrecuencia();
    void transferenciaTrasUnaAnteriorSinBanda();
    void importaSinBanda_data();
    void importaSinBanda();
    void importaDosVecesElMismoLog();
    void importaLogGrandeAtiendeLaVentana();
    void fueraDelPlanImportadoYTransferidoDosVeces();
    void transferenciaConFilaAnteriorSinBanda_data();
    void transferenciaConFilaAnteriorSinBanda();
    void importaUTF16_data();
    void importaUTF16();
    void mensajesConUnMegabyte();
    void enterDuranteLaImportacion();
    void importacionLargaMuestraAvanceYAtiende();
    void editorRehusadoDuranteLaImportacion();
    void eliminarLargoAtiendeYRehusaElEditor();
    void senalTecleadaDuranteEliminarNombraLaEliminacion();
    void trasEliminarOtroConcursoGuardaConEnter();
    void transferenciaLargaMuestraAvance();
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

void PruebaSalida::datosDelEncabezadoComoSeEscribieron()
{
    // The Cabrillo file cannot hold a Cyrillic name or an emoji; datos.cbr,
    // which only the dialog reads, keeps them as typed, and the next export's
    // dialog opens with them. Values Windows-1252 holds keep that file as it
    // always was.
    Entorno e;
    Concurso(QStringLiteral("Aniversario"), {{"SSB", "40m", "LU2BB", "20240315", "0942", "001", "015"}});
    form4()->Text2->setText(QStringLiteral("LU1AAA"));
    const QStringList escritos{QStringLiteral("ИванΩMEG"), QStringLiteral("Calle Ñandú 📻 12"), QString(),
                               QStringLiteral("Ушуайя"), QStringLiteral("ivan@example.com")};
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("uno.log")) << e.ruta(QStringLiteral("dos.log"))
                 << e.ruta(QStringLiteral("tres.log"));
    AlAbrirseEncabezado([&](Form9 *f) {
        QLineEdit *campos[] = {f->Text2, f->Text4, f->Text5, f->Text6, f->Text7};
        for (int i = 0; i < 5; ++i)
            campos[i]->setText(escritos.at(i));
    });
    ExportaCabrillo(QStringLiteral("Aniversario"), QStringLiteral("LU1AAA"));
    QVERIFY(e.lee(QStringLiteral("uno.log")).contains("NAME: ?????MEG\r\n"));
    QCOMPARE(e.lee(QStringLiteral("datos.cbr")), QByteArray("\xEF\xBB\xBF") + escritos.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    QStringList vistos;
    AlAbrirseEncabezado([&](Form9 *f) {
        for (QLineEdit *c : {f->Text2, f->Text4, f->Text5, f->Text6, f->Text7})
            vistos << c->text();
        f->Text2->setText(QStringLiteral("Iván Pérez"));
    });
    ExportaCabrillo(QStringLiteral("Aniversario"), QStringLiteral("LU1AAA"));
    QCOMPARE(vistos, escritos);
    // Back to values the code page holds: the file is Windows-1252 again.
    AlAbrirseEncabezado([](Form9 *f) {
        f->Text4->setText(QStringLiteral("Ñorquincó"));
        f->Text6->clear();
    });
    ExportaCabrillo(QStringLiteral("Aniversario"), QStringLiteral("LU1AAA"));
    QCOMPARE(e.lee(QStringLiteral("datos.cbr")), QByteArray("Iv\xe1n P\xe9rez\r\n\xd1orquinc\xf3\r\n\r\n\r\nivan@example.com\r\n"));
}

void PruebaSalida::cabrilloDiceLoQueNoCabe_data()
{
    // Exchanges a contest window or an import may hold that Windows-1252
    // cannot: Cyrillic and emoji. The file keeps "?" in their place, and the
    // operator is told which QSOs and values, the first 20 then how many more.
    // The name in the header and the last QSO (Cyrillic) are two more values.
    QTest::addColumn<int>("cambiados");
    QTest::addColumn<QString>("final");
    const QString moscu = QStringLiteral("(2024-03-15 1000): \"МОСКВА\" quedó \"??????\"");
    QTest::newRow("uno") << 1 << QStringLiteral("QSO 3 ") + moscu;
    QTest::newRow("20 valores") << 18 << QStringLiteral("QSO 20 ") + moscu;
    QTest::newRow("27 valores") << 25 << QStringLiteral("QSO 20 (2024-03-15 0919): \"🇦🇷🎉\" quedó \"??????\"\r\ny 7 más");
}

void PruebaSalida::cabrilloDiceLoQueNoCabe()
{
    QFETCH(int, cambiados);
    QFETCH(QString, final);
    Entorno e;
    QList<QSOC> qsos{{"SSB", "40m", "LU2BB", "20240315", "0900", "001", "015"}};
    QList<QByteArray> horas;
    for (int i = 0; i < cambiados; ++i)
        horas << QStringLiteral("09%1").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1();
    for (int i = 0; i < cambiados; ++i)
        qsos.append({"CW", "20m", "LU3CC", "20240315", horas.at(i).constData(), "002", "🇦🇷🎉"});
    qsos.append({"CW", "20m", "UA3AAA", "20240315", "1000", "003", "МОСКВА"});
    Concurso(QStringLiteral("Aniversario"), qsos);
    form4()->Text2->setText(QStringLiteral("LU1AAA"));
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("sale.log"));
    AlAbrirseEncabezado([](Form9 *f) {
        f->Text2->setText(QStringLiteral("Иван Pérez"));
        f->Text4->setText(QStringLiteral("Ñorquincó"));
    });
    ExportaCabrillo(QStringLiteral("Aniversario"), QStringLiteral("LU1AAA"));
    const QByteArray archivo = e.lee(QStringLiteral("sale.log"));
    QVERIFY(archivo.contains("NAME: ???? P\xe9rez\r\n"));
    QVERIFY(archivo.contains("ADDRESS: \xd1orquinc\xf3\r\n"));
    QVERIFY(archivo.contains(" UA3AAA        599 ??????\r\n"));
    QCOMPARE(archivo.count("599 ??????\r\n"), cambiados + 1);  // the emoji and the Cyrillic exchanges
    QCOMPARE(e.guion.mostrados.size(), 2);
    const QString aviso = e.guion.mostrados.at(0).texto;
    QCOMPARE(e.guion.mostrados.at(0).icono, Icono::Exclamacion);
    const QStringList lineas = aviso.split(QStringLiteral("\r\n"));
    QCOMPARE(lineas.value(0), QStringLiteral("Cabrillo es texto de Windows-1252: estos valores tienen caracteres que "
                                             "no caben y en el archivo quedaron con \"?\" en su lugar:"));
    QCOMPARE(lineas.value(1), QStringLiteral("NAME: \"Иван Pérez\" quedó \"???? Pérez\""));
    QVERIFY2(aviso.endsWith(final), qPrintable(aviso));
    QVERIFY2(!aviso.contains(QStringLiteral("Ñorquincó")), qPrintable(aviso));
    // The Cyrillic QSO is the last one: named when the list has room for it.
    const int valores = cambiados + 2;
    QCOMPARE(aviso.contains(QStringLiteral("МОСКВА")), valores <= 20);
    QCOMPARE(lineas.size(), 1 + qMin(20, valores) + (valores > 20 ? 1 : 0));
    QVERIFY2(!aviso.contains(QStringLiteral(" 0 más")), qPrintable(aviso));
    QVERIFY(e.guion.ultimo().endsWith(QStringLiteral("Guardado!\r\n\r\nDesea verlo?")));
    // The environment's end writes every contest left in the database and
    // reads it back expecting each QSO as stored; here the "?" in place of
    // the exchanges is the very point, so the contest goes before that check.
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.ejecuta(QStringLiteral("DELETE FROM Tabla2")));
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
        QCOMPARE(f->Combo3->texto(), QStringLiteral("160m"));  // the list keeps its items
    });
    ExportaCabrillo(QStringLiteral("Noche"), QStringLiteral("LU1AAA"));
    const QByteArray cuerpo = e.lee(QStringLiteral("noche.log"));
    QVERIFY(cuerpo.contains("\r\nCATEGORY-BAND: 160M\r\n"));
    const LogCabrilloLeido leido = LeeCabrilloEstricto(cuerpo);
    QVERIFY2(leido.quejas.isEmpty(), qPrintable(leido.quejas.join(QLatin1Char('\n'))));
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
        "<ADIF_VER:5>3.0.4\r\n<CREATED_TIMESTAMP:15>20240724 233005\r\n"
        "<APP_QUENARIX_CODIFICACION:12>Windows-1252\r\n<EOH>\r\n"
        // Each record begins with the program's own check of its bytes.
        "<APP_QUENARIX_CONTROL:12>171 2AF80A6E<STATION_CALLSIGN:6>LU1AAA<CALL:5>LU2BB<QSO_DATE:8>20240315<TIME_ON:4>0942<MODE:3>SSB<FREQ:5>7.000"
        "<RST_SENT:2>59<STX:3>001<RST_RCVD:2>59<SRX:3>015<CONTEST_ID:6>Patria<EOR>\r\n"
        "<APP_QUENARIX_CONTROL:12>171 338C9524<STATION_CALLSIGN:6>LU1AAA<CALL:5>LU3CC<QSO_DATE:8>20240315<TIME_ON:4>0950<MODE:2>FM<FREQ:7>144.000"
        "<RST_SENT:3>599<STX:3>002<RST_RCVD:3>599<SRX:0><CONTEST_ID:6>Patria<EOR>\r\n"
        "<APP_QUENARIX_CONTROL:12>178 CBB34662<STATION_CALLSIGN:6>LU1AAA<CALL:5>LU4DD<QSO_DATE:8>20240315<TIME_ON:4>1000<MODE:2>CW<FREQ:5>3.500"
        "<RST_SENT:3>599<STX:3>003<RST_RCVD:3>599<SRX_STRING:2>BA<CONTEST_ID:6>Patria<EOR>\r\n"
        "<APP_QUENARIX_CONTROL:12>165 82D91FAF<STATION_CALLSIGN:6>LU1AAA<CALL:5>LU5EE<QSO_DATE:8>20240315<TIME_ON:4>1001<MODE:2>DG<FREQ:0>"
        "<RST_SENT:3>599<STX:3>004<RST_RCVD:3>599<SRX:1>5<CONTEST_ID:6>Patria<EOR>\r\n";
    QCOMPARE(e.lee(QStringLiteral("patria.adi")), esperado);
    QCOMPARE(visto, e.ruta(QStringLiteral("patria.adi")));
    // Read by the standard's rules, as contest robots read it.
    const LecturaADIF l = LeeADIFEstricto(e.lee(QStringLiteral("patria.adi")));
    QVERIFY2(l.problemas.isEmpty(), qPrintable(l.problemas.join(QLatin1Char('\n'))));
    QCOMPARE(l.registros.size(), 4);
}

// An exchange Windows-1252 cannot hold makes the whole file UTF-8, every
// length in bytes: the accents beside it too, so that a reader decodes the
// file in one encoding.
void PruebaSalida::adifConcursoIntercambioEnUTF8()
{
    Entorno e;
    FijaRelojPrueba(QDateTime(QDate(2024, 7, 24), QTime(23, 30, 5)));
    Concurso(QStringLiteral("Patria"), {{"SSB", "40m", "R1ABC", "20240315", "0942", "Córdoba", "Москва \U0001F600"}});
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("patria.adi"));
    FijaAbridorEditor([](const QString &) { return true; });
    e.guion.respuestas = {RespNo};
    ExportaADIFConcurso(QStringLiteral("Patria"), QStringLiteral("LU1AAA"));
    FijaAbridorEditor({});
    FijaRelojPrueba(QDateTime());
    const QByteArray archivo = e.lee(QStringLiteral("patria.adi"));
    const QByteArray registro =
        "<APP_QUENARIX_CONTROL:12>205 E6824077<STATION_CALLSIGN:6>LU1AAA<CALL:5>R1ABC<QSO_DATE:8>20240315<TIME_ON:4>0942<MODE:3>SSB<FREQ:5>7.000"
        "<RST_SENT:2>59<STX_STRING:8>C\xC3\xB3rdoba<RST_RCVD:2>59"
        "<SRX_STRING:17>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xF0\x9F\x98\x80"
        "<CONTEST_ID:6>Patria<EOR>\r\n";
    QVERIFY2(archivo.endsWith("<EOH>\r\n" + registro), archivo.constData());
    const LecturaADIF l = LeeADIFEstricto(archivo);
    QVERIFY2(l.problemas.isEmpty(), qPrintable(l.problemas.join(QLatin1Char('\n'))));
    QCOMPARE(l.registros.size(), 1);
    QVERIFY(l.utf8);
    QCOMPARE(TextoDe(l, ValorDe(l.registros.at(0), "STX_STRING")), QStringLiteral("Córdoba"));
    QCOMPARE(TextoDe(l, ValorDe(l.registros.at(0), "SRX_STRING")), QStringLiteral("Москва \U0001F600"));
    // The program's own import reads the same values back.
    const ArchivoADIFLeido leido = LeeBytesADIF(archivo);
    QCOMPARE(leido.registros.size(), 1);
    QCOMPARE(leido.registros.at(0).valor(QStringLiteral("STX_STRING")), QStringLiteral("Córdoba"));
    QCOMPARE(leido.registros.at(0).valor(QStringLiteral("SRX_STRING")), QStringLiteral("Москва \U0001F600"));
    QCOMPARE(leido.registros.at(0).valor(QStringLiteral("CALL")), QStringLiteral("R1ABC"));
    QVERIFY(leido.registros.at(0).cortados.isEmpty() && !leido.registros.at(0).longitudErronea);
    // Cabrillo is ASCII: this exchange is the ADIF file's matter only, so the
    // contest goes before the environment checks every contest's Cabrillo.
    e.guion.respuestas = {RespSi};
    QVERIFY(EliminaConcurso(QStringLiteral("Patria")));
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
    QCOMPARE(f->ListView2->Filas(), 2);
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

// The look-up of a line that may repeat a QSO fails (here the station column
// asks for a collation the program does not register, which only a comparison
// of that column needs): nothing is stored and the message names the cause.
void PruebaSalida::importaFTFallaLaBusquedaDeRepetidos()
{
    Entorno e;
    Concurso(QStringLiteral("Digi"), {{"DG", "20m", "PY2BB", "20240601", "0800", "1", "2"}});
    const QString columna = QStringLiteral("[Estacion] TEXT COLLATE NOCASE");
    const QString rota = QStringLiteral("[Estacion] TEXT COLLATE ñandú");
    auto cambiaEsquema = [](const QString &de, const QString &a) {
        Base b;
        return b.abre() && b.ejecuta(QStringLiteral("PRAGMA writable_schema=ON"))
               && b.ejecuta(QStringLiteral("UPDATE sqlite_master SET sql=replace(sql, ?, ?) WHERE name='Tabla2'"),
                            {de, a});
    };
    QVERIFY(cambiaEsquema(columna, rota));
    QCOMPARE(Filas(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE instr(sql, 'ñandú') > 0")),
             QStringList{QStringLiteral("1")});
    e.escribe(QStringLiteral("ft8.log"), "QSO: 14074 DG 2024-06-01 0800 LU1AAA 1 PY2BB 2\n"
                                         "QSO: 7074 DG 2024-06-01 1201 LU1AAA 1 PY3CC 2\n");
    QCOMPARE(ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                               QStringLiteral("LU1AAA")),
             0);
    const QString aviso = e.guion.ultimo();
    QVERIFY2(aviso.contains(QStringLiteral("ñandú")), qPrintable(aviso));
    QVERIFY(cambiaEsquema(rota, columna));
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion] FROM Tabla2 WHERE [Modo]<>''")), QStringList{"PY2BB"});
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

void PruebaSalida::adifYCabrilloFrecuenciaDeLaFila()
{
    // QSOs whose band is none of the contest window's keep their frequency in
    // both files, and a robot reads the Cabrillo file whole.
    Entorno e;
    QSOC sinBanda{"DG", "", "LU2BB", "20240601", "1200", "1", "2"};
    sinBanda.frecuencia = "10136";
    QSOC fraccion{"DG", "", "LU3CC", "20240601", "1201", "3", "4"};
    fraccion.frecuencia = "14042.5";
    QSOC designada{"SSB", "70cm", "LU4DD", "20240601", "1202", "5", "6"};
    QSOC conKHz{"CW", "23cm", "LU5EE", "20240601", "1203", "7", "8"};
    conKHz.frecuencia = "1296100";
    Concurso(QStringLiteral("Mixto"), {sinBanda, fraccion, designada, conKHz});
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("mixto.adi"));
    ExportaADIFConcurso(QStringLiteral("Mixto"), QStringLiteral("LU1AAA"));
    const QByteArray adif = e.lee(QStringLiteral("mixto.adi"));
    QVERIFY(adif.contains("<CALL:5>LU2BB<QSO_DATE:8>20240601<TIME_ON:4>1200<MODE:2>DG<FREQ:6>10.136<"));
    QVERIFY(adif.contains("<CALL:5>LU3CC<QSO_DATE:8>20240601<TIME_ON:4>1201<MODE:2>DG<FREQ:7>14.0425<"));
    QVERIFY(adif.contains("<CALL:5>LU4DD<QSO_DATE:8>20240601<TIME_ON:4>1202<MODE:3>SSB<FREQ:7>432.000<"));
    QVERIFY(adif.contains("<CALL:5>LU5EE<QSO_DATE:8>20240601<TIME_ON:4>1203<MODE:2>CW<FREQ:8>1296.100<"));
    QVERIFY(!adif.contains("<FREQ:0>"));
    const LecturaADIF leido = LeeADIFEstricto(adif);
    QVERIFY2(leido.problemas.isEmpty(), qPrintable(leido.problemas.join(QLatin1Char('\n'))));
    QCOMPARE(leido.registros.size(), 4);

    QStringList lineas;
    QCOMPARE(LineasCabrilloDeConcurso(QStringLiteral("Mixto"), QStringLiteral("LU1AAA"), &lineas),
             ResultadoLineas::Bien);
    QCOMPARE(lineas, (QStringList{
                         "QSO: 10136 DG 2024-06-01 1200 LU1AAA        599 1      LU2BB         599 2     ",
                         "QSO: 14042 DG 2024-06-01 1201 LU1AAA        599 3      LU3CC         599 4     ",
                         "QSO:   432 PH 2024-06-01 1202 LU1AAA         59 5      LU4DD          59 6     ",
                         "QSO: 1296100 CW 2024-06-01 1203 LU1AAA        599 7      LU5EE         599 8     ",
                     }));
}

void PruebaSalida::fallosConCausaEnCastellano()
{
    Entorno e;
    // A file that cannot be written: the cause in Spanish, without the system's words.
    Concurso(QStringLiteral("C"), {{"CW", "20m", "LU2BB", "20240101", "1200", "1", "2"}});
    form4()->Text2->setText(QStringLiteral("LU1AAA"));
    QVERIFY(QDir(e.carpeta()).mkdir(QStringLiteral("datos.cbr")));  // the header's own file cannot be replaced
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("no/existe/c.log"));
    AlAbrirseEncabezado([](Form9 *f) { f->Text2->setText(QStringLiteral("N")); });
    ExportaCabrillo(QStringLiteral("C"), QStringLiteral("LU1AAA"));
    const QString archivo = e.guion.textos().join(QLatin1Char('|'));
    QVERIFY2(archivo.contains(QStringLiteral("no existe el archivo o la carpeta")), qPrintable(archivo));
    QVERIFY2(!archivo.contains(QString::fromLocal8Bit(std::strerror(ENOENT))), qPrintable(archivo));
    // Each cause is said once.
    QCOMPARE(archivo.count(QStringLiteral("no existe el archivo o la carpeta")), 1);
    const QString esCarpeta = CausaEnCastellano(EISDIR);
    QVERIFY2(archivo.contains(QStringLiteral("datos.cbr:\r\n") + esCarpeta), qPrintable(archivo));
    QCOMPARE(archivo.count(esCarpeta.section(QStringLiteral(" ("), 0, 0)), 1);
    // The same for the ADIF file and for a log that cannot be read.
    e.guion.limpia();
    d.respuestas << e.ruta(QStringLiteral("no/existe/c.adi"));
    ExportaADIFConcurso(QStringLiteral("C"), QStringLiteral("LU1AAA"));
    QVERIFY2(e.guion.ultimo().endsWith(QStringLiteral("no existe el archivo o la carpeta")),
             qPrintable(e.guion.ultimo()));
    QVERIFY(!e.existe(QStringLiteral("no/existe/c.adi")));
    e.guion.limpia();
    ImportaCabrilloFT(e.ruta(QStringLiteral("falta.log")), QStringLiteral("C"), QStringLiteral("Fija"),
                      QStringLiteral("LU1AAA"));
    QVERIFY2(e.guion.ultimo().endsWith(QStringLiteral(":\r\nno existe el archivo o la carpeta")),
             qPrintable(e.guion.ultimo()));

    // A database that is not one: its cause in Spanish before SQLite's words.
    e.escribe(QStringLiteral("ft8.log"), "QSO: 14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n");
    e.escribe(QStringLiteral("base0.mdb"), QByteArray(4096, 'x'));
    e.guion.limpia();
    QCOMPARE(ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), QStringLiteral("C"), QStringLiteral("Fija"),
                               QStringLiteral("LU1AAA")),
             0);
    const QString base = e.guion.ultimo();
    QVERIFY2(base.contains(QStringLiteral("la base de datos está dañada (Error 26)")), qPrintable(base));
    QVERIFY2(base.startsWith(QStringLiteral("No se pudieron incluir los QSOs de ")), qPrintable(base));
}

void PruebaSalida::transferenciaVentanaDeDuplicados_data()
{
    // Two contest QSOs with the same call, own call and mode; the second is a
    // duplicate when the first is less than 10 minutes away on the same band.
    // A QSO the contest keeps without a band counts by its frequency's band.
    QTest::addColumn<QString>("banda1");
    QTest::addColumn<QString>("hora1");
    QTest::addColumn<QString>("banda2");
    QTest::addColumn<QString>("fecha2");
    QTest::addColumn<QString>("hora2");
    QTest::addColumn<int>("duplicados");
    QTest::addColumn<QString>("frecuencia1");
    QTest::addColumn<QString>("frecuencia2");
    const QString f1 = QStringLiteral("10110"), f2 = QStringLiteral("18080");
    QTest::newRow("9 minutos después") << "40m" << "1000" << "40m" << "20240315" << "1009" << 1 << f1 << f2;
    QTest::newRow("10 minutos después") << "40m" << "1000" << "40m" << "20240315" << "1010" << 0 << f1 << f2;
    QTest::newRow("9 minutos antes") << "40m" << "1000" << "40m" << "20240315" << "0951" << 1 << f1 << f2;
    QTest::newRow("10 minutos antes") << "40m" << "1000" << "40m" << "20240315" << "0950" << 0 << f1 << f2;
    QTest::newRow("mismo minuto") << "40m" << "1000" << "40m" << "20240315" << "1000" << 1 << f1 << f2;
    QTest::newRow("9 minutos pasando la medianoche")
        << "40m" << "2355" << "40m" << "20240316" << "0004" << 1 << f1 << f2;
    QTest::newRow("otra banda") << "40m" << "1000" << "20m" << "20240315" << "1001" << 0 << f1 << f2;
    QTest::newRow("sin banda: 30 m y 17 m") << "" << "1000" << "" << "20240315" << "1001" << 0 << f1 << f2;
    QTest::newRow("sin banda: 30 m a 3 kHz, 1 minuto")
        << "" << "1000" << "" << "20240315" << "1001" << 1 << "10136" << "10139";
    QTest::newRow("sin banda: 30 m a 3 kHz, 10 minutos")
        << "" << "1000" << "" << "20240315" << "1010" << 0 << "10136" << "10139";
    QTest::newRow("40 m y otra sin banda en 7074") << "40m" << "1000" << "" << "20240315" << "1005" << 1 << "" << "7074";
    QTest::newRow("fuera del plan: 2500 kHz dos veces")
        << "" << "1000" << "" << "20240315" << "1001" << 1 << "2500" << "2500";
    QTest::newRow("fuera del plan: 2500 y 2510 kHz") << "" << "1000" << "" << "20240315" << "1001" << 0 << "2500" << "2510";
    QTest::newRow("4 m a 6 kHz, 1 minuto") << "" << "1000" << "" << "20240315" << "1001" << 1 << "70154" << "70160";
    QTest::newRow("13 cm y 3 cm") << "" << "1000" << "" << "20240315" << "1001" << 0 << "2320000" << "10368100";
}

void PruebaSalida::transferenciaVentanaDeDuplicados()
{
    QFETCH(QString, banda1);
    QFETCH(QString, hora1);
    QFETCH(QString, banda2);
    QFETCH(QString, fecha2);
    QFETCH(QString, hora2);
    QFETCH(int, duplicados);
    QFETCH(QString, frecuencia1);
    QFETCH(QString, frecuencia2);
    Entorno e;
    LogEnUso = QStringLiteral("Base 1");
    const QByteArray b1 = banda1.toLatin1(), h1 = hora1.toLatin1(), b2 = banda2.toLatin1(), f2 = fecha2.toLatin1(),
                     h2 = hora2.toLatin1(), k1 = frecuencia1.toLatin1(), k2 = frecuencia2.toLatin1();
    QSOC primero{"CW", b1.constData(), "LU2BB", "20240315", h1.constData(), "1", "2"};
    QSOC segundo{"CW", b2.constData(), "LU2BB", f2.constData(), h2.constData(), "3", "4"};
    primero.frecuencia = k1.constData();
    segundo.frecuencia = k2.constData();
    Concurso(QStringLiteral("Borde"), {primero, segundo});
    e.guion.respuestas = {RespSi, RespOk};
    const ResultadoTransferencia r = TransfiereConcurso(QStringLiteral("Borde"), QStringLiteral("2 QSOs "));
    QVERIFY(r.hecho);
    QCOMPARE(r.duplicados, duplicados);
    QCOMPARE(r.copiados, 2 - duplicados);
    QCOMPARE(Filas(QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Modo]<>''")).size(), 2 - duplicados);
}

void PruebaSalida::nombresEnOtraGrafia()
{
    // A contest or a log is one however its name is capitalised, accented
    // letters included: every command takes the rows of "Año" for "AÑO".
    Entorno e;
    LogEnUso = QStringLiteral("Ñandú");
    Concurso(QStringLiteral("Año"), {{"SSB", "40m", "LU2BB", "20240315", "0942", "001", "015"}});
    e.guion.respuestas = {RespSi, RespOk};
    QCOMPARE(TransfiereConcurso(QStringLiteral("Año"), QStringLiteral("1 QSOs ")).copiados, 1);
    Concurso(QStringLiteral("AÑO"), {{"SSB", "40m", "LU2BB", "20240315", "0945", "002", "016"},
                                      {"CW", "20m", "LU3CC", "20240315", "0950", "003", "017"}});

    QStringList lineas;
    QCOMPARE(LineasCabrilloDeConcurso(QStringLiteral("año"), QStringLiteral("LU1AAA"), &lineas),
             ResultadoLineas::Bien);
    QCOMPARE(lineas.size(), 3);
    QCOMPARE(FilasDeConcurso(QStringLiteral("año")).size(), 3);
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("anio.adi"));
    e.guion.respuestas = {RespNo};
    ExportaADIFConcurso(QStringLiteral("año"), QStringLiteral("LU1AAA"));
    QCOMPARE(e.lee(QStringLiteral("anio.adi")).count("<EOR>"), 3);

    // The general log's QSO under "Ñandú" is the one the new LU2BB repeats.
    LogEnUso = QStringLiteral("ñandú");
    e.guion.respuestas = {RespSi, RespOk};
    const ResultadoTransferencia r = TransfiereConcurso(QStringLiteral("año"), QStringLiteral("3 QSOs "));
    QVERIFY(r.hecho);
    QCOMPARE(r.duplicados, 2);
    QCOMPARE(r.copiados, 1);
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Hora],[Nombre Log] FROM Tabla1 WHERE [Modo]<>'' ORDER BY [id]")),
             (QStringList{QStringLiteral("LU2BB|09:42:00|Ñandú"), QStringLiteral("LU3CC|09:50:00|ñandú")}));

    VerificaCabrilloDeConcursos();
    e.guion.respuestas = {RespSi};
    QVERIFY(EliminaConcurso(QStringLiteral("año")));
    QCOMPARE(Filas(QStringLiteral("SELECT [id] FROM Tabla2")), QStringList());
}

void PruebaSalida::importaFormasDeLog_data()
{
    // One small log per layout a contest program writes. Only FT4/FT8 QSOs
    // become rows; every other QSO line is named in the message.
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QStringList>("filas");  // Estacion|Banda|Frecuencia|Modo|RSE|RSR|Fecha|Hora
    QTest::addColumn<QStringList>("mensaje");  // parts of the last message; %1 is the file

    const QByteArray cabeza = "START-OF-LOG: 3.0\r\nCALLSIGN: LU1AAA\r\nCREATED-BY: OTRO 1.0\r\n";
    const QByteArray fin = "END-OF-LOG:\r\n";
    auto noEsFT = [](int linea, const char *motivo) {
        return QStringList{QStringLiteral("El archivo %1\r\nno es un log de FT4/FT8: la línea ") + QString::number(linea) +
                           QStringLiteral(" no es un QSO de FT4/FT8 (") + QString::fromUtf8(motivo) +
                           QStringLiteral(").\r\nNo se agregó ningún QSO.")};
    };

    QTest::newRow("FT4/FT8")
        << cabeza + "QSO: 14080 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                    "QSO: 7047 DG 2024-06-01 1201 LU1AAA R-05 GF05 CX3CC R+02 GF15 0\r\n" + fin
        << QStringList{"PY2BB|20m|14080|DG|GF05|GG66|20240601|1200", "CX3CC|40m|7047|DG|GF05|GF15|20240601|1201"}
        << QStringList{"Se agregaron 2 QSOs de %1."};
    QTest::newRow("Sweepstakes")
        << cabeza + "QSO: 21000 PH 2019-11-16 2100 LU1AAA 1 A 74 CT K9XYZ 12 B 67 IL\r\n"
                    "QSO: 21000 PH 2019-11-16 2101 LU1AAA 2 A 74 CT W1AW 75 Q 34 CT\r\n" + fin
        << QStringList{} << noEsFT(4, "intercambio enviado no válido (A)");
    QTest::newRow("IOTA")
        << cabeza + "QSO: 14000 CW 2019-07-27 1200 LU1AAA 599 001 EU-005 G3ABC 599 002 EU-005\r\n"
                    "QSO: 14000 CW 2019-07-27 1201 LU1AAA 599 002 EU-005 K1XYZ 599 003 NA-001\r\n" + fin
        << QStringList{} << noEsFT(4, "le falta el indicativo del corresponsal, en su lugar hay EU-005");
    QTest::newRow("serie y hora")
        << cabeza + "QSO: 7012 CW 2019-03-02 1728 LU1AAA 599 001 1728 DL1ABC 599 045 1728\r\n" + fin
        << QStringList{} << noEsFT(4, "le falta el indicativo del corresponsal, en su lugar hay 1728");
    QTest::newRow("nombre y QTH")
        << cabeza + "QSO: 14000 CW 2019-09-08 0000 LU1AAA 1 JUAN TX K9XYZ 2 BOB IL\r\n" + fin
        << QStringList{} << noEsFT(4, "intercambio enviado no válido (JUAN)");
    QTest::newRow("VHF por designadores")
        << cabeza + "QSO: 50 PH 2024-06-08 1800 LU1AAA GF05 LU2BB GF15\r\n"
                    "QSO: 144 PH 2024-06-08 1801 LU1AAA GF05 LU2BB GF15\r\n"
                    "QSO: 222 PH 2024-06-08 1802 LU1AAA GF05 LU2BB GF15\r\n"
                    "QSO: 432 PH 2024-06-08 1803 LU1AAA GF05 LU2BB GF15\r\n"
                    "QSO: 902 PH 2024-06-08 1804 LU1AAA GF05 LU2BB GF15\r\n"
                    "QSO: 1.2G PH 2024-06-08 1805 LU1AAA GF05 LU2BB GF15\r\n"
                    "QSO: 432100 PH 2024-06-08 1806 LU1AAA GF05 LU3CC GF16\r\n" + fin
        << QStringList{"LU2BB|6m||SSB|GF05|GF15|20240608|1800",    "LU2BB|2m||SSB|GF05|GF15|20240608|1801",
                       "LU2BB|1.25m||SSB|GF05|GF15|20240608|1802", "LU2BB|70cm||SSB|GF05|GF15|20240608|1803",
                       "LU2BB|33cm||SSB|GF05|GF15|20240608|1804",  "LU2BB|23cm||SSB|GF05|GF15|20240608|1805",
                       "LU3CC|70cm|432100|SSB|GF05|GF16|20240608|1806"}
        << QStringList{"Se agregaron 7 QSOs de %1."};
    QTest::newRow("kHz con fracción")
        << cabeza + "QSO: 14042.5 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                    "QSO: 7074.3 DG 2024-06-01 1201 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                    "QSO: 10136 DG 2024-06-01 1202 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                    "QSO: 10136.5 DG 2024-06-01 1203 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + fin
        << QStringList{"PY2BB|20m|14042.5|DG|GF05|GG66|20240601|1200", "PY2BB|40m|7074.3|DG|GF05|GG66|20240601|1201",
                       "PY2BB||10136|DG|GF05|GG66|20240601|1202"}
        << QStringList{"Se agregaron 3 QSOs de %1.", "No se agregaron 1 QSOs por estar repetidos en %1",
                       "Agregados sin banda (frecuencia fuera de las bandas del concurso), líneas: 6"};
    QTest::newRow("línea cortada")
        << cabeza + "QSO: 14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                    "QSO: 14074 DG 2024-06-01 1201 LU1AAA +00 IO93 G6"
        << QStringList{"PY2BB|20m|14074|DG|GF05|GG66|20240601|1200"}
        << QStringList{"Se agregaron 1 QSOs de %1.",
                       "No se agregaron estas líneas, que no son QSOs de FT4/FT8:\r\nlínea 5: le falta el indicativo del "
                       "corresponsal, en su lugar hay IO93"};
    QTest::newRow("QSO: sin blanco, X-QSO y línea numerada")
        << cabeza + "QSO:14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                    "X-QSO: 7074 DG 2024-06-01 1201 LU1AAA -10 GF05 PY3CC +03 GG66\r\n"
                    "12 QSO: 7074 DG 2024-06-01 1202 LU1AAA -10 GF05 PY4DD +03 GG66\r\n" + fin
        << QStringList{"PY2BB|20m|14074|DG|GF05|GG66|20240601|1200"}
        << QStringList{"Se agregaron 1 QSOs de %1.", "línea 6: no empieza con \"QSO:\"",
                       "No se incluyeron las líneas X-QSO (el log pide no contarlas): 5"};
    QTest::newRow("fecha, hora, modo, indicativo y frecuencia malos")
        << cabeza + "QSO: 14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                    "QSO: 14074 DG 2019-13-45 1200 LU1AAA -10 GF05 PY3CC +03 GG66\r\n"
                    "QSO: 14074 DG 2024-06-01 9999 LU1AAA -10 GF05 PY4DD +03 GG66\r\n"
                    "QSO: 14074 DG 17-09-2019 1200 LU1AAA -10 GF05 PY5EE +03 GG66\r\n"
                    "QSO: 14074 CW/DIGITAL 2024-06-01 1200 LU1AAA -10 GF05 PY6FF +03 GG66\r\n"
                    "QSO: 14074 DG 2024-06-01 1201 LU1AAA -10 GF05 PY7\x01GG +03 GG66\r\n"
                    "QSO: 74 DG 2024-06-01 1202 LU1AAA -10 GF05 PY8HH +03 GG66\r\n" + fin
        << QStringList{"PY2BB|20m|14074|DG|GF05|GG66|20240601|1200"}
        << QStringList{"Se agregaron 1 QSOs de %1.", "línea 5: fecha no válida (2019-13-45)",
                       "línea 6: hora no válida (9999)", "línea 7: fecha no válida (17-09-2019)",
                       "línea 8: modo no admitido (CW/DIGITAL)", "línea 9: indicativo no válido (PY7?GG)",
                       "línea 10: frecuencia no válida (74)"};
}

void PruebaSalida::importaFormasDeLog()
{
    QFETCH(QByteArray, archivo);
    QFETCH(QStringList, filas);
    QFETCH(QStringList, mensaje);
    Entorno e;
    Concurso(QStringLiteral("Digi"), {});
    e.escribe(QStringLiteral("otro.log"), archivo);
    const QString ruta = e.ruta(QStringLiteral("otro.log"));
    QCOMPARE(ImportaCabrilloFT(ruta, QStringLiteral("Digi"), QStringLiteral("Incremental"), QStringLiteral("LU1AAA")),
             filas.size());
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia],[Modo],[RSE],[RSR],[Fecha],[Hora] "
                                  "FROM Tabla2 WHERE [Modo]<>'' ORDER BY [id]")),
             filas);
    QCOMPARE(e.guion.mostrados.size(), 1);
    const QString texto = e.guion.ultimo();
    for (const QString &parte : mensaje)
        QVERIFY2(texto.contains(parte.arg(ruta)), qPrintable(texto));
    QCOMPARE(e.guion.mostrados.last().titulo, QStringLiteral("Quenarix te informa"));
}

void PruebaSalida::importaMuchasLineasRechazadas_data()
{
    QTest::addColumn<int>("rechazadas");
    QTest::addColumn<QString>("final");
    // A long list names every line; 2,000 name the first with their reason,
    // the next by number and count the rest, so the message keeps within the screen.
    QTest::newRow("20") << 20 << QStringLiteral("\r\nlínea 21: hora no válida (1261)");
    QTest::newRow("30") << 30 << QStringLiteral(", 30, 31");
    // After the 20 spelled out, a list of exactly 20 numbers and one of 21.
    QTest::newRow("40") << 40 << QStringLiteral(", 40, 41");
    QTest::newRow("41") << 41 << QStringLiteral(", 40, 41 y 1 más");
    QTest::newRow("2000") << 2000 << QStringLiteral(", 40, 41 y 1960 más");
}

void PruebaSalida::importaMuchasLineasRechazadas()
{
    QFETCH(int, rechazadas);
    QFETCH(QString, final);
    Entorno e;
    Concurso(QStringLiteral("Digi"), {});
    QByteArray t = "QSO: 14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n";
    for (int i = 0; i < rechazadas; ++i)
        t += "QSO: 14074 DG 2024-06-01 1261 LU1AAA -10 GF05 PY2BB +03 GG66\r\n";
    e.escribe(QStringLiteral("ft8.log"), t);
    QCOMPARE(ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                               QStringLiteral("LU1AAA")),
             1);
    const QString texto = e.guion.ultimo();
    QCOMPARE(texto.contains(QStringLiteral("\r\nlínea 21: hora no válida (1261)\r\ny las líneas 22, 23, ")),
             rechazadas > 20);
    QVERIFY2(!texto.contains(QStringLiteral(" 0 más")), qPrintable(texto));
    QVERIFY2(texto.endsWith(final), qPrintable(texto));
    QCOMPARE(e.guion.mostrados.last().icono, Icono::Exclamacion);
    for (const QString &linea : texto.split(QStringLiteral("\r\n")))
        QVERIFY2(linea.size() <= 200, qPrintable(linea));
}

void PruebaSalida::cerrarDuranteLaImportacion()
{
    // "Salir de Concurso" and the close box, asked for while the import pumps
    // the window's events, leave the window to the import: it is not deleted
    // under it, and its commands wait until the import ends.
    Entorno e;
    Form4 *f = VentanaDeConcursoVacio();
    const int n = 450;  // enough lines for the import to pump events
    GuionDialogos d;
    d.respuestas << LogFT8(e, n);
    bool pedido = false;
    QStringList habilitados;
    QTimer::singleShot(0, f, [&] {
        pedido = true;
        for (QAction *a : f->opera->actions())
            if (a->isEnabled() && !a->isSeparator())
                habilitados << a->objectName();
        f->sdc->trigger();
        f->close();
    });
    QPointer<Form4> ventana(f);
    f->IMP_C_FT8_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pedido);
    QVERIFY(habilitados.isEmpty());
    QVERIFY(ventana);
    QVERIFY(Form4Cargado());
    QVERIFY(f->isVisible());
    QCOMPARE(int(Val(f->Label9->text())), n);
    QCOMPARE(Filas(QStringLiteral("SELECT [id] FROM Tabla2 WHERE [Modo]<>''")).size(), n);
    // Once the import is over the window closes as always.
    QVERIFY(f->sdc->isEnabled());
    f->sdc->trigger();
    QVERIFY(!Form4Cargado());
}

void PruebaSalida::transferenciaLlevaBandaYFrecuencia()
{
    // FT8 QSOs on 30, 60, 17 and 12 m stand in the contest without a band and
    // with their kHz; in the general log they take their band and frequency.
    Entorno e;
    LogEnUso = QStringLiteral("Estación móvil");
    auto qso = [](const char *modo, const char *banda, const char *estacion, const char *hora, const char *khz) {
        QSOC q{modo, banda, estacion, "20240601", hora, "1", "2"};
        q.frecuencia = khz;
        return q;
    };
    Concurso(QStringLiteral("Digi 2024"), {qso("DG", "", "PY2BB", "1200", "10136"),
                                           qso("DG", "", "PY2BB", "1201", "10136"), // the same QSO twice
                                           qso("DG", "", "PY2BB", "1203", "10139"), // 3 kHz up, 3 minutes on
                                           qso("DG", "", "PY3CC", "1204", "5357"),
                                           qso("DG", "", "PY4DD", "1205", "18100"),
                                           qso("CW", "", "PY5EE", "1206", "24915.5"),
                                           qso("SSB", "70cm", "LU2BB", "1207", "432174"),
                                           qso("SSB", "40m", "LU3CC", "1208", "7074")});
    e.guion.respuestas = {RespSi, RespOk};
    const ResultadoTransferencia r = TransfiereConcurso(QStringLiteral("Digi 2024"), QStringLiteral("8 QSOs "));
    QVERIFY(r.hecho);
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Transferencia:\r\nCopiados: 6\r\nDuplicados: 2"));
    const QString sql = QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia],[Modo],[RSE],[Fecha],[Hora],[Obs] "
                                       "FROM Tabla1 WHERE [Modo]<>'' ORDER BY [id]");
    const QStringList esperadas{
        "PY2BB|30m|10.136|DG|599|01/06/2024|12:00:00|Concurso Digi 2024",
        "PY3CC|60m|5.357|DG|599|01/06/2024|12:04:00|Concurso Digi 2024",
        "PY4DD|17m|18.100|DG|599|01/06/2024|12:05:00|Concurso Digi 2024",
        "PY5EE|12m|24.9155|CW|599|01/06/2024|12:06:00|Concurso Digi 2024",
        "LU2BB|70cm|432.174|SSB|59|01/06/2024|12:07:00|Concurso Digi 2024",
        "LU3CC|40m|7.000|SSB|59|01/06/2024|12:08:00|Concurso Digi 2024",
    };
    QCOMPARE(Filas(sql), esperadas);
    // A second transfer copies nothing, and the contest is as it was.
    e.guion.respuestas = {RespSi, RespOk};
    const ResultadoTransferencia otra = TransfiereConcurso(QStringLiteral("Digi 2024"), QStringLiteral("8 QSOs "));
    QCOMPARE(otra.copiados, 0);
    QCOMPARE(otra.duplicados, 8);
    QCOMPARE(Filas(sql), esperadas);
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia] FROM Tabla2 WHERE [Modo]<>'' ORDER BY [id]")),
             (QStringList{"PY2BB||10136", "PY2BB||10136", "PY2BB||10139", "PY3CC||5357", "PY4DD||18100",
                          "PY5EE||24915.5", "LU2BB|70cm|432174", "LU3CC|40m|7074"}));
}

void PruebaSalida::transferenciaTrasUnaAnteriorSinBanda()
{
    // A log into which an earlier version moved the contest: its 30 m QSO went
    // in with neither band nor frequency. Transferred again, that QSO is the
    // one already there; a QSO without a band from another source is not.
    Entorno e;
    LogEnUso = QStringLiteral("Base 1");
    {
        Base b;
        QVERIFY(b.abre());
        const std::pair<const char *, const char *> filas[] = {{"PY2BB", "Concurso Digi"}, {"PY3CC", "Diplomas"}};
        for (const auto &[estacion, obs] : filas)
            QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("DG")},
                                                             {2, QString()},
                                                             {3, QStringLiteral("LU1AAA")},
                                                             {4, QString::fromLatin1(estacion)},
                                                             {5, QStringLiteral("01/06/2024")},
                                                             {6, QStringLiteral("12:00:00")},
                                                             {9, QString::fromLatin1(obs)},
                                                             {11, LogEnUso},
                                                             {12, QString()},
                                                             {15, QStringLiteral("1")}}) > 0);
    }
    QSOC treinta{"DG", "", "PY2BB", "20240601", "1200", "1", "2"};
    treinta.frecuencia = "10136";
    QSOC otro{"DG", "", "PY3CC", "20240601", "1200", "3", "4"};
    otro.frecuencia = "18100";
    Concurso(QStringLiteral("Digi"), {treinta, otro});
    e.guion.respuestas = {RespSi, RespOk};
    const ResultadoTransferencia r = TransfiereConcurso(QStringLiteral("Digi"), QStringLiteral("2 QSOs "));
    QCOMPARE(r.copiados, 1);
    QCOMPARE(r.duplicados, 1);
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia],[Obs] FROM Tabla1 WHERE [Modo]<>'' "
                                  "ORDER BY [id]")),
             (QStringList{"PY2BB|||Concurso Digi", "PY3CC|||Diplomas", "PY3CC|17m|18.100|Concurso Digi"}));
}

void PruebaSalida::importaSinBanda_data()
{
    // The import's duplicate is a QSO with the same mode, band, own call and
    // call at any hour; a QSO on a band the contest list lacks counts by its
    // frequency's band.
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QStringList>("filas"); // Estacion|Banda|Frecuencia|Modo|Hora
    QTest::addColumn<int>("duplicados");
    const QByteArray q = "QSO: ";
    QTest::newRow("la misma línea de 30 m dos veces")
        << q + "10136 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "10136 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
        << QStringList{"PY2BB||10136|DG|1200"} << 1;
    QTest::newRow("30 m a 3 kHz y media hora en el mismo modo")
        << q + "10136 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "10139 DG 2024-06-01 1230 LU1AAA -07 GF05 PY2BB +01 GG66\r\n"
        << QStringList{"PY2BB||10136|DG|1200"} << 1;
    QTest::newRow("30 m en dos modos")
        << q + "10136 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "10110 CW 2024-06-01 1230 LU1AAA 599 001 PY2BB 599 002\r\n"
        << QStringList{"PY2BB||10136|DG|1200", "PY2BB||10110|CW|1230"} << 0;
    QTest::newRow("30, 17 y 12 m")
        << q + "10136 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "18100 DG 2024-06-01 1201 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "24915 DG 2024-06-01 1202 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
        << QStringList{"PY2BB||10136|DG|1200", "PY2BB||18100|DG|1201", "PY2BB||24915|DG|1202"} << 0;
    QTest::newRow("60 m dos veces y otra estación")
        << q + "5357 DG 2024-06-01 1200 LU1AAA -10 GF05 CX2ABC +03 GF15\r\n" + q +
               "5357 DG 2024-06-01 1210 LU1AAA -10 GF05 CX2ABC +03 GF15\r\n" + q +
               "5357 DG 2024-06-01 1211 LU1AAA -10 GF05 CX3DEF +03 GF15\r\n"
        << QStringList{"CX2ABC||5357|DG|1200", "CX3DEF||5357|DG|1211"} << 1;
    QTest::newRow("fuera del plan: 2500 kHz dos veces")
        << q + "2500 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "2500 DG 2024-06-01 1201 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
        << QStringList{"PY2BB||2500|DG|1200"} << 1;
    QTest::newRow("fuera del plan: 2500 y 2600 kHz")
        << q + "2500 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "2600 DG 2024-06-01 1201 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
        << QStringList{"PY2BB||2500|DG|1200", "PY2BB||2600|DG|1201"} << 0;
    QTest::newRow("4 m dos veces en la banda")
        << q + "70154 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "70200 DG 2024-06-01 1300 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
        << QStringList{"PY2BB||70154|DG|1200"} << 1;
    QTest::newRow("4 m, 13 cm y 3 cm")
        << q + "70154 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "2320000 DG 2024-06-01 1201 LU1AAA -10 GF05 PY2BB +03 GG66\r\n" + q +
               "10368100 DG 2024-06-01 1202 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
        << QStringList{"PY2BB||70154|DG|1200", "PY2BB||2320000|DG|1201", "PY2BB||10368100|DG|1202"} << 0;
}

void PruebaSalida::importaSinBanda()
{
    QFETCH(QByteArray, archivo);
    QFETCH(QStringList, filas);
    QFETCH(int, duplicados);
    Entorno e;
    Concurso(QStringLiteral("Digi"), {});
    e.escribe(QStringLiteral("ft8.log"), archivo);
    QCOMPARE(ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), QStringLiteral("Digi"), QStringLiteral("Incremental"),
                               QStringLiteral("LU1AAA")),
             filas.size());
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia],[Modo],[Hora] FROM Tabla2 WHERE [Modo]<>'' "
                                  "ORDER BY [id]")),
             filas);
    const QString texto = e.guion.ultimo();
    QCOMPARE(texto.contains(QStringLiteral("No se agregaron %1 QSOs por estar repetidos").arg(duplicados)),
             duplicados > 0);
    QVERIFY2(duplicados > 0 || !texto.contains(QStringLiteral("repetidos")), qPrintable(texto));
}

void PruebaSalida::importaDosVecesElMismoLog()
{
    // The same log read twice, into a contest that holds one of its 30 m QSOs
    // already (stored without a band, as an earlier import left it).
    Entorno e;
    QSOC previo{"DG", "", "ZP5XYZ", "20240601", "0900", "GF05", "GG20"};
    previo.frecuencia = "10138";
    Concurso(QStringLiteral("Digi"), {previo});
    e.escribe(QStringLiteral("ft8.log"), "START-OF-LOG: 3.0\r\nCALLSIGN: LU1AAA\r\n"
                                         "QSO: 10136 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                                         "QSO: 18100 DG 2024-06-01 1201 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                                         "QSO: 14074 DG 2024-06-01 1202 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                                         "QSO: 10140 DG 2024-06-01 1203 LU1AAA -12 GF05 ZP5XYZ -01 GG20\r\n"
                                         "END-OF-LOG:\r\n");
    const QString ruta = e.ruta(QStringLiteral("ft8.log"));
    QCOMPARE(ImportaCabrilloFT(ruta, QStringLiteral("Digi"), QStringLiteral("Fija"), QStringLiteral("LU1AAA")), 3);
    QVERIFY2(e.guion.ultimo().contains(QStringLiteral("No se agregaron 1 QSOs por estar repetidos")),
             qPrintable(e.guion.ultimo()));
    // The repeated 30 m line (6) was not added, so it is not listed as added without a band.
    QVERIFY2(e.guion.ultimo().endsWith(QStringLiteral("las bandas del concurso), líneas: 3, 4")),
             qPrintable(e.guion.ultimo()));
    const QStringList filas{"ZP5XYZ||10138|0900", "PY2BB||10136|1200", "PY2BB||18100|1201", "PY2BB|20m|14074|1202"};
    const QString sql = QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia],[Hora] FROM Tabla2 WHERE [Modo]<>'' "
                                       "ORDER BY [id]");
    QCOMPARE(Filas(sql), filas);
    QCOMPARE(ImportaCabrilloFT(ruta, QStringLiteral("Digi"), QStringLiteral("Fija"), QStringLiteral("LU1AAA")), 0);
    // Nothing was added: no line is listed as added without a band.
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Se agregaron 0 QSOs de %1.\r\nNo se agregaron 4 QSOs por estar "
                                              "repetidos en %1")
                                   .arg(ruta));
    QCOMPARE(Filas(sql), filas);
}

void PruebaSalida::importaLogGrandeAtiendeLaVentana()
{
    // 8 MB of soapbox before two QSO lines: the window is served while the
    // file is read, before any line is stored, and lines are numbered right
    // where a CR LF falls across two pieces of the reading.
    Entorno e;
    Concurso(QStringLiteral("Digi"), {});
    QByteArray t = "START-OF-LOG: 3.0\r\nSOAPBOX: " + QByteArray(115, 'a') + "\r\n";
    constexpr int n = 80000;
    const QByteArray relleno = "SOAPBOX: Ñandú " + QByteArray(98 - 17, 'x') + "\r\n";
    QCOMPARE(relleno.size(), 100);
    for (int i = 0; i < n; ++i)
        t += relleno;
    t += "QSO: 14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
         "QSO: 14074 DG 2024-06-01 1261 LU1AAA -10 GF05 PY3CC +03 GG66\r\n";
    e.escribe(QStringLiteral("ft8.log"), t);
    bool enCurso = false, atendida = false;
    int filasAlAtender = -1;
    QTimer::singleShot(0, [&] {
        atendida = enCurso;
        filasAlAtender = Filas(QStringLiteral("SELECT [id] FROM Tabla2 WHERE [Modo]<>''")).size();
    });
    enCurso = true;
    QCOMPARE(ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                               QStringLiteral("LU1AAA")),
             1);
    enCurso = false;
    QVERIFY(atendida);
    QCOMPARE(filasAlAtender, 0);
    QVERIFY2(e.guion.ultimo().contains(QStringLiteral("\r\nlínea %1: hora no válida (1261)").arg(n + 4)),
             qPrintable(e.guion.ultimo()));
}

void PruebaSalida::fueraDelPlanImportadoYTransferidoDosVeces()
{
    // An FT8 log with QSOs on bands the general log's plan lacks: 4 m (busy
    // with FT8), an off-plan 2500 kHz, 13 cm and 3 cm. Read twice and moved
    // twice, each QSO stands once in the contest and once in the general log.
    Entorno e;
    LogEnUso = QStringLiteral("Señales de Ñandú");
    Concurso(QStringLiteral("Digi"), {});
    e.escribe(QStringLiteral("ft8.log"), "START-OF-LOG: 3.0\r\nCALLSIGN: LU1AAA\r\n"
                                         "QSO: 70154 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                                         "QSO: 70154 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                                         "QSO: 2500 DG 2024-06-01 1201 LU1AAA -10 GF05 PY3CC +03 GG66\r\n"
                                         "QSO: 2500 DG 2024-06-01 1201 LU1AAA -10 GF05 PY3CC +03 GG66\r\n"
                                         "QSO: 2320000 DG 2024-06-01 1202 LU1AAA -10 GF05 PY4DD +03 GG66\r\n"
                                         "QSO: 10368100 DG 2024-06-01 1203 LU1AAA -10 GF05 PY4DD +03 GG66\r\n"
                                         "END-OF-LOG:\r\n");
    const QString ruta = e.ruta(QStringLiteral("ft8.log"));
    QCOMPARE(ImportaCabrilloFT(ruta, QStringLiteral("Digi"), QStringLiteral("Fija"), QStringLiteral("LU1AAA")), 4);
    QCOMPARE(ImportaCabrilloFT(ruta, QStringLiteral("Digi"), QStringLiteral("Fija"), QStringLiteral("LU1AAA")), 0);
    QCOMPARE(e.guion.ultimo(),
             QStringLiteral("Se agregaron 0 QSOs de %1.\r\nNo se agregaron 6 QSOs por estar repetidos en %1").arg(ruta));
    const QStringList concurso{"PY2BB||70154", "PY3CC||2500", "PY4DD||2320000", "PY4DD||10368100"};
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia] FROM Tabla2 WHERE [Modo]<>'' ORDER BY [id]")),
             concurso);
    e.guion.respuestas = {RespSi, RespOk};
    QCOMPARE(TransfiereConcurso(QStringLiteral("Digi"), QStringLiteral("4 QSOs ")).copiados, 4);
    e.guion.respuestas = {RespSi, RespOk};
    const ResultadoTransferencia otra = TransfiereConcurso(QStringLiteral("Digi"), QStringLiteral("4 QSOs "));
    QCOMPARE(otra.copiados, 0);
    QCOMPARE(otra.duplicados, 4);
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Transferencia:\r\nCopiados: 0\r\nDuplicados: 4"));
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia],[Hora] FROM Tabla1 WHERE [Modo]<>'' "
                                  "ORDER BY [id]")),
             (QStringList{"PY2BB||70.154|12:00:00", "PY3CC||2.500|12:01:00", "PY4DD||2320.000|12:02:00",
                          "PY4DD||10368.100|12:03:00"}));
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia] FROM Tabla2 WHERE [Modo]<>'' ORDER BY [id]")),
             concurso);
}

void PruebaSalida::transferenciaConFilaAnteriorSinBanda_data()
{
    // The general log holds a QSO an earlier version moved from this contest
    // with neither band nor frequency (a 30 m QSO at 12:00). It stands for a
    // contest QSO kept without a band, once; a QSO with a band is never it.
    QTest::addColumn<QStringList>("qsos");  // Banda|Frecuencia|Hora of the contest's QSOs with PY2BB
    QTest::addColumn<QStringList>("copiadas");  // Banda|Frecuencia|Hora of the rows the transfer adds
    // The general-log row's frequency: a row that has one was never moved that way.
    QTest::addColumn<QString>("frecuenciaGeneral");
    QTest::newRow("20 m 3 minutos después") << QStringList{"20m|14074|1203"} << QStringList{"20m|14.000|12:03:00"}
                                            << "";
    QTest::newRow("30 m y 20 m 3 minutos después")
        << QStringList{"|10136|1200", "20m|14074|1203"} << QStringList{"20m|14.000|12:03:00"} << "";
    QTest::newRow("30 m y 17 m sin banda") << QStringList{"|10136|1200", "|18100|1202"}
                                           << QStringList{"17m|18.100|12:02:00"} << "";
    QTest::newRow("30 m 12 minutos después") << QStringList{"|10136|1212"} << QStringList{"30m|10.136|12:12:00"}
                                             << "";
    QTest::newRow("30 m 9 minutos después") << QStringList{"|10136|1209"} << QStringList{} << "";
    QTest::newRow("30 m 10 minutos después") << QStringList{"|10136|1210"} << QStringList{"30m|10.136|12:10:00"}
                                             << "";
    QTest::newRow("30 m 10 minutos antes") << QStringList{"|10136|1150"} << QStringList{"30m|10.136|11:50:00"}
                                           << "";
    QTest::newRow("fila general con frecuencia de 20 m") << QStringList{"|10136|1201"}
                                                         << QStringList{"30m|10.136|12:01:00"} << "14.074";
}

void PruebaSalida::transferenciaConFilaAnteriorSinBanda()
{
    QFETCH(QStringList, qsos);
    QFETCH(QStringList, copiadas);
    QFETCH(QString, frecuenciaGeneral);
    Entorno e;
    LogEnUso = QStringLiteral("Base 1");
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("DG")},
                                                         {3, QStringLiteral("LU1AAA")},
                                                         {4, QStringLiteral("PY2BB")},
                                                         {5, QStringLiteral("01/06/2024")},
                                                         {6, QStringLiteral("12:00:00")},
                                                         {9, QStringLiteral("Concurso Digi")},
                                                         {11, LogEnUso},
                                                         {12, frecuenciaGeneral},
                                                         {15, QStringLiteral("1")}}) > 0);
    }
    QList<QByteArray> textos;
    QList<QSOC> filas;
    for (const QString &q : qsos)
        for (const QString &parte : q.split(QLatin1Char('|')))
            textos << parte.toLatin1();
    for (int i = 0; i < qsos.size(); ++i) {
        QSOC c{"DG", textos.at(3 * i).constData(), "PY2BB", "20240601", textos.at(3 * i + 2).constData(), "1", "2"};
        c.frecuencia = textos.at(3 * i + 1).constData();
        filas << c;
    }
    Concurso(QStringLiteral("Digi"), filas);
    e.guion.respuestas = {RespSi, RespOk};
    const ResultadoTransferencia r = TransfiereConcurso(QStringLiteral("Digi"), QString::number(qsos.size()) + " QSOs ");
    QCOMPARE(r.copiados, copiadas.size());
    QCOMPARE(r.duplicados, qsos.size() - copiadas.size());
    QCOMPARE(Filas(QStringLiteral("SELECT [Banda],[Frecuencia],[Hora] FROM Tabla1 WHERE [Modo]<>'' AND [Banda]<>'' "
                                  "ORDER BY [id]")),
             copiadas);
}

void PruebaSalida::importaUTF16_data()
{
    // What an editor saves as "Unicode": UTF-16 with its byte-order mark,
    // either byte order, the calls and a soapbox with accents and emoji.
    QTest::addColumn<int>("codificacion");
    QTest::newRow("UTF-16 LE") << int(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 BE") << int(QStringConverter::Utf16BE);
    QTest::newRow("UTF-8 con BOM") << int(QStringConverter::Utf8);
}

void PruebaSalida::importaUTF16()
{
    QFETCH(int, codificacion);
    Entorno e;
    Concurso(QStringLiteral("Digi"), {});
    const QString texto = QStringLiteral("START-OF-LOG: 3.0\r\nCALLSIGN: LU1AAA\r\n"
                                         "SOAPBOX: Desde Ñorquincó, 73 📻\r\n"
                                         "QSO: 14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n"
                                         "QSO: 10136 DG 2024-06-01 1201 LU1AAA R-05 GF05 CX3CC R+02 GF15 0\r\n"
                                         "END-OF-LOG:\r\n");
    QStringEncoder codifica(QStringConverter::Encoding(codificacion), QStringConverter::Flag::WriteBom);
    const QByteArray bytes = codifica.encode(texto);
    QCOMPARE(bytes.at(0) == '\xFF' || bytes.at(0) == '\xFE' || bytes.at(0) == '\xEF', true);
    e.escribe(QStringLiteral("unicode.log"), bytes);
    QCOMPARE(ImportaCabrilloFT(e.ruta(QStringLiteral("unicode.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                               QStringLiteral("LU1AAA")),
             2);
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[Banda],[Frecuencia],[RSE],[RSR],[Fecha],[Hora] FROM Tabla2 "
                                  "WHERE [Modo]<>'' ORDER BY [id]")),
             (QStringList{"PY2BB|20m|14074|GF05|GG66|20240601|1200", "CX3CC||10136|GF05|GF15|20240601|1201"}));
    QVERIFY2(e.guion.ultimo().startsWith(QStringLiteral("Se agregaron 2 QSOs de ")), qPrintable(e.guion.ultimo()));
}

namespace {
// The longest run of characters of `texto` that belong to `valor`'s alphabet.
int TramoMasLargo(const QString &texto, const QString &valor)
{
    QSet<QChar> letras;
    for (QChar c : valor.left(64))
        letras << c << c.toUpper();
    int mayor = 0, actual = 0;
    for (QChar c : texto) {
        actual = letras.contains(c) ? actual + 1 : 0;
        mayor = qMax(mayor, actual);
    }
    return mayor;
}

// Shows the message in a real box and gives the size of its frame.
QSize MarcoDeCaja(const PeticionMensaje &m)
{
    QMessageBox caja;
    caja.setWindowTitle(m.titulo);
    caja.setText(m.texto);
    caja.setIcon(QMessageBox::Critical);
    caja.setStandardButtons(m.botones == Botones::Ok ? QMessageBox::Ok : QMessageBox::Yes | QMessageBox::No);
    caja.show();
    const QSize marco = caja.frameGeometry().size();
    caja.hide();
    return marco;
}
} // namespace

void PruebaSalida::mensajesConUnMegabyte()
{
    // A megabyte where a value stands (a column of a log line, the own call,
    // the contest's or the log's name, a path): every message of the contest
    // output quotes a few dozen characters of it and fits a 1366 x 768 screen.
    Entorno e;
    QString mega;
    while (mega.size() < (1 << 20))
        mega += QStringLiteral("Ñandú📻");
    const QByteArray megaUtf8 = mega.toUtf8();
    const QString bueno = QStringLiteral("QSO: 14074 DG 2024-06-01 1200 LU1AAA -10 GF05 PY2BB +03 GG66\r\n");
    QStringList situaciones;
    QList<PeticionMensaje> mensajes;
    auto recoge = [&](const QString &situacion) {
        QVERIFY2(!e.guion.mostrados.isEmpty(), qPrintable(situacion));
        for (const PeticionMensaje &m : e.guion.mostrados) {
            situaciones << situacion;
            mensajes << m;
        }
        e.guion.limpia();
    };

    Concurso(QStringLiteral("Digi"), {});
    e.escribe(QStringLiteral("larga.log"),
              bueno.toUtf8() + "QSO: 14074 DG 2024-06-01 1201 LU1AAA -10 GF05 PY3CC +03 GG66 " + megaUtf8 + "\r\n");
    ImportaCabrilloFT(e.ruta(QStringLiteral("larga.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                      QStringLiteral("LU1AAA"));
    recoge(QStringLiteral("columna de más en una línea"));
    e.escribe(QStringLiteral("sola.log"),
              "QSO: 14074 DG 2024-06-01 1201 LU1AAA -10 GF05 " + megaUtf8 + " +03 GG66\r\n");
    ImportaCabrilloFT(e.ruta(QStringLiteral("sola.log")), QStringLiteral("Digi"), QStringLiteral("Fija"),
                      QStringLiteral("LU1AAA"));
    recoge(QStringLiteral("indicativo de un megabyte"));
    e.escribe(QStringLiteral("otra.log"), "QSO: 14074 DG 2024-06-01 1201 " + megaUtf8 + " -10 GF05 PY2BB +03 GG66\r\n");
    ImportaCabrilloFT(e.ruta(QStringLiteral("otra.log")), QStringLiteral("Digi"), QStringLiteral("Fija"), mega);
    recoge(QStringLiteral("señal propia de un megabyte"));
    ImportaCabrilloFT(e.carpeta() + QLatin1Char('/') + mega + QStringLiteral(".log"), QStringLiteral("Digi"),
                      QStringLiteral("Fija"), QStringLiteral("LU1AAA"));
    recoge(QStringLiteral("ruta de un megabyte"));

    LogEnUso = mega;
    Concurso(mega, {{"CW", "20m", "LU2BB", "20240101", "1200", "1", "2"}});
    QVERIFY(!TransfiereConcurso(mega, QStringLiteral("0 QSOs ") + mega).hecho);
    recoge(QStringLiteral("concurso sin QSOs"));
    e.guion.respuestas = {RespNo};
    QVERIFY(!TransfiereConcurso(mega, QStringLiteral("1 QSOs ") + mega).hecho);
    recoge(QStringLiteral("pregunta de la transferencia"));
    e.guion.respuestas = {RespNo};
    QVERIFY(!EliminaConcurso(mega));
    recoge(QStringLiteral("pregunta de la eliminación"));
    {
        GuionDialogos d;
        d.respuestas << e.carpeta() + QStringLiteral("/no/existe/") + mega + QStringLiteral(".adi");
        ExportaADIFConcurso(mega, QStringLiteral("LU1AAA"));
        recoge(QStringLiteral("ADIF que no se puede escribir"));
        d.respuestas << e.carpeta() + QStringLiteral("/no/existe/") + mega + QStringLiteral(".log");
        AlAbrirseEncabezado([](Form9 *f) { f->Text2->setText(QStringLiteral("Núñez")); });
        ExportaCabrillo(mega, QStringLiteral("LU1AAA"));
        recoge(QStringLiteral("Cabrillo que no se puede escribir"));
    }
    const QString titulo = form9()->windowTitle();

    // A database that fails: its messages name the contest, the log and the file.
    e.escribe(QStringLiteral("base0.mdb"), QByteArray(4096, 'x'));
    e.escribe(QStringLiteral("ft8.log"), bueno.toUtf8());
    ImportaCabrilloFT(e.ruta(QStringLiteral("ft8.log")), mega, QStringLiteral("Fija"), QStringLiteral("LU1AAA"));
    recoge(QStringLiteral("importación con la base dañada"));
    e.guion.respuestas = {RespSi};
    TransfiereConcurso(mega, QStringLiteral("1 QSOs "));
    recoge(QStringLiteral("transferencia con la base dañada"));
    QStringList lineas;
    LineasCabrilloDeConcurso(mega, QStringLiteral("LU1AAA"), &lineas);
    recoge(QStringLiteral("Cabrillo con la base dañada"));
    e.guion.respuestas = {RespSi};
    EliminaConcurso(mega);
    recoge(QStringLiteral("eliminación con la base dañada"));
    FilasDeConcurso(mega);
    recoge(QStringLiteral("análisis con la base dañada"));

    for (int i = 0; i < mensajes.size(); ++i) {
        const QString &texto = mensajes.at(i).texto;
        const QString donde = situaciones.at(i) + QStringLiteral(": ") + texto.left(400);
        QVERIFY2(TramoMasLargo(texto, mega) <= 64, qPrintable(donde));
        const QSize marco = MarcoDeCaja(mensajes.at(i));
        QVERIFY2(marco.width() <= 1366 && marco.height() <= 768,
                 qPrintable(donde + QStringLiteral(" %1x%2").arg(marco.width()).arg(marco.height())));
    } // The header dialog's caption names the contest as briefly.
    QVERIFY2(TramoMasLargo(titulo, mega) <= 64, qPrintable(titulo.left(400)));
}

namespace {
// Whether a key reaches the windows now (below).
bool TeclaAtendida();
} // namespace

void PruebaSalida::enterDuranteLaImportacion()
{
    // Enter in the contest window while an import writes: the QSO is not
    // stored, the operator is told why in Spanish, and the boxes keep it.
    Entorno e;
    Form4 *f = VentanaDeConcursoVacio();
    // The import pumps the events every 200 lines while it reads the file and
    // again while it stores the rows: the fourth pump falls in the writing.
    const int n = 650;
    GuionDialogos d;
    d.respuestas << LogFT8(e, n);
    bool pulsado = false;
    int bombeos = 0;
    std::function<void()> cuenta = [&] {
        // A wait for the log on a busy machine holds the keys back: Enter is
        // pressed while the window takes it.
        if (++bombeos < 4 || !TeclaAtendida()) {
            QTimer::singleShot(0, f, cuenta);
            return;
        }
        pulsado = true;
        GuardaQSOConEnter(f);
    };
    QTimer::singleShot(0, f, cuenta);
    f->IMP_C_FT8_Click();
    QVERIFY(pulsado);
    const QString avisos = e.guion.textos().join(QLatin1Char('|'));
    QVERIFY2(avisos.contains(QStringLiteral("El concurso está guardando QSOs de un archivo")), qPrintable(avisos));
    QVERIFY2(!avisos.contains(QStringLiteral("locked")), qPrintable(avisos));
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("CE3ÑAB"));
    QCOMPARE(f->RSE->text(), QStringLiteral("123456"));
    QCOMPARE(f->RSR->text(), QStringLiteral("0042"));
    QCOMPARE(Filas(QStringLiteral("SELECT [id] FROM Tabla2 WHERE [Modo]<>''")).size(), n);
    // Once the import is over, the same Enter stores the QSO.
    e.guion.limpia();
    QTest::keyClick(f->Corresponsal, Qt::Key_Return);
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion],[RSE],[RSR],[Fecha],[Hora] FROM Tabla2 WHERE [Estacion]=?"),
                   {QStringLiteral("CE3ÑAB")}),
             QStringList{QStringLiteral("CE3ÑAB|123456|0042|20240601|1830")});
    QCOMPARE(f->Corresponsal->text(), QString());
}


namespace {
// The COMMIT of a connection that has stored at least this many rows waits
// kEsperaCommitMs before it goes on, as a large write does on a slow disk.
std::atomic<int> gFilasParaEsperar{0};
constexpr int kEsperaCommitMs = 3000;

int CommitLento(void *db)
{
    const int minimo = gFilasParaEsperar.load();
    if (minimo > 0 && sqlite3_total_changes(static_cast<sqlite3 *>(db)) >= minimo) {
        gFilasParaEsperar = 0;
        QThread::msleep(kEsperaCommitMs);
    }
    return 0;
}

int InstalaCommitLento(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_commit_hook(db, CommitLento, db);
    return SQLITE_OK;
}
} // namespace

void PruebaSalida::importacionLargaMuestraAvanceYAtiende()
{
    // A long import shows how far it is (the share of the file read, the
    // lines read and QSOs stored) with the pointer busy, and the window keeps
    // answering to the end, through a COMMIT as slow as a large one on disk;
    // then the list and the count show every QSO.
    Entorno e;
    Form4 *f = VentanaDeConcursoVacio();
    constexpr int n = 20000;
    QByteArray t;
    for (int i = 0; i < n; ++i) {
        QString sufijo;
        for (int k = i, c = 0; c < 4; ++c, k /= 26)
            sufijo.prepend(QChar(u'A' + k % 26));
        t += QStringLiteral("QSO: 14074 DG 2024-06-01 %1 LU1AAA -10 GF05 LU7%2 +03 GG66\r\n")
                 .arg(i % 1440 / 60 * 100 + i % 60, 4, 10, QLatin1Char('0'))
                 .arg(sufijo)
                 .toLatin1();
    }
    e.escribe(QStringLiteral("ft8.log"), t);
    GuionDialogos d;
    d.respuestas << e.ruta(QStringLiteral("ft8.log"));

    QStringList textos;
    QList<int> barra;
    int ocupado = 0, vueltasGuardando = 0;
    qint64 mayorPausa = 0;
    QElapsedTimer reloj;
    QTimer mira;
    mira.setInterval(20);
    QObject::connect(&mira, &QTimer::timeout, [&] {
        mayorPausa = qMax(mayorPausa, reloj.restart());
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor)
            ++ocupado;
        auto *aviso = f->findChild<QWidget *>(QStringLiteral("AvisoImportacion"));
        if (!aviso || !aviso->isVisible())
            return;
        const QString texto = aviso->findChild<QLabel *>(QStringLiteral("Texto"))->text();
        if (texto.startsWith(QStringLiteral("Guardando ")))
            ++vueltasGuardando;
        if (textos.isEmpty() || textos.last() != texto)
            textos << texto;
        barra << aviso->findChild<QProgressBar *>(QStringLiteral("Barra"))->value();
    });
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));
    gFilasParaEsperar = n;
    reloj.start();
    mira.start();
    f->IMP_C_FT8_Click();
    mira.stop();
    gFilasParaEsperar = 0;
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));

    const QString vistos = textos.join(QStringLiteral(" | "));
    // The slow COMMIT ran while the window went on answering.
    QVERIFY2(vueltasGuardando >= kEsperaCommitMs / 20 / 4, qPrintable(vistos));
    QVERIFY2(mayorPausa < kEsperaCommitMs / 2, qPrintable(QString::number(mayorPausa)));
    QVERIFY(ocupado > 0);
    // Reading, the share of the file grows and so do the lines and QSOs.
    QVERIFY2(std::any_of(barra.cbegin(), barra.cend(), [](int v) { return v > 0 && v < 100; }), qPrintable(vistos));
    QStringList leyendo;
    for (const QString &x : textos)
        if (x.startsWith(QStringLiteral("Leyendo ")))
            leyendo << x;
    QVERIFY2(leyendo.size() >= 2, qPrintable(vistos));
    static const QRegularExpression cifras(QStringLiteral("(\\d+)% del archivo\r\n(\\d+) líneas leídas, (\\d+) QSOs agregados$"));
    int antes = -1;
    for (const QString &x : leyendo) {
        const QRegularExpressionMatch m = cifras.match(x);
        QVERIFY2(m.hasMatch(), qPrintable(x));
        QVERIFY(m.captured(2).toInt() > antes);
        QVERIFY(m.captured(3).toInt() <= m.captured(2).toInt());
        antes = m.captured(2).toInt();
    }
    QVERIFY2(textos.last().startsWith(QStringLiteral("Guardando 20000 QSOs")), qPrintable(vistos));
    // Done: no progress left, the pointer as it was, the list and count whole.
    QVERIFY(!f->findChild<QWidget *>(QStringLiteral("AvisoImportacion")));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(e.guion.ultimo().left(24), QStringLiteral("Se agregaron 20000 QSOs "));
    QCOMPARE(f->Label9->text(), QStringLiteral("20000 QSOs "));
    QCOMPARE(f->ListView2->Filas(), n);
    QCOMPARE(f->ListView2->Fila(n - 1).at(9), QStringLiteral("LU7AAAA"));
}

void PruebaSalida::editorRehusadoDuranteLaImportacion()
{
    // A double click on the contest list or F12 while an import reads its
    // file and while its slow COMMIT runs: no editor opens (it would stop the
    // import under it, and its Guardar would wait for the import and fail),
    // the operator is told why in Spanish each time, no notice blames another
    // program, and the import ends whole.
    Entorno e;
    Form4 *f = VentanaDeConcursoVacio({{"DG", "20m", "PY2AA", "20240601", "1200", "-05", "+01"}});
    QCOMPARE(f->ListView2->Filas(), 1);
    const qint64 id = f->ListView2->Modelo()->idDeFila(0);
    const int n = 650;
    GuionDialogos d;
    d.respuestas << LogFT8(e, n);

    int editores = 0;
    VigiaAperturas vigia(QStringLiteral("Form7"), [&](QWidget *w) {
        ++editores;
        w->close();
    });
    QStringList intentos;
    bool avisoAjeno = false;
    auto intenta = [&](const QString &cuando) {
        intentos << cuando;
        e.guion.limpia();
        const QRect celda = f->ListView2->visualRect(f->ListView2->Modelo()->index(0, 9));
        QTest::mouseClick(f->ListView2->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::mouseDClick(f->ListView2->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::keyClick(f->Corresponsal, Qt::Key_F12);
        const QStringList textos = e.guion.textos();
        QCOMPARE(textos.size(), 2);
        for (const QString &x : textos)
            QVERIFY2(x.startsWith(QString::fromUtf8("El concurso está ocupado guardando QSOs de un archivo, pasándolos "
                                                    "al log o exportándolos: no se puede corregir un QSO")),
                     qPrintable(x));
    };
    // Each pump of the import runs the watch once; the fourth falls in the
    // writing of the rows, and the watch then looks for the COMMIT.
    int bombeos = 0;
    QTimer mira;
    mira.setInterval(0);
    QObject::connect(&mira, &QTimer::timeout, [&] {
        // A wait for the import's own COMMIT may show (a paint of the list
        // on a busy machine); it must not name another program.
        for (QWidget *w : QApplication::topLevelWidgets())
            avisoAjeno |= w->objectName() == QLatin1String("AvisoBaseOcupada") && w->isVisible()
                          && w->findChild<QLabel *>(QStringLiteral("TextoBaseOcupada"))->text().startsWith(
                              QStringLiteral("Otro programa"));
        // A wait for the log on a busy machine holds the clicks and keys
        // back: the operator's tries are made while the window takes them.
        if (!TeclaAtendida())
            return;
        if (++bombeos == 4) {
            intenta(QStringLiteral("leyendo"));
            mira.setInterval(20);
        }
        auto *aviso = f->findChild<QWidget *>(QStringLiteral("AvisoImportacion"));
        if (aviso && !intentos.contains(QStringLiteral("guardando"))
            && aviso->findChild<QLabel *>(QStringLiteral("Texto"))->text().startsWith(QStringLiteral("Guardando ")))
            intenta(QStringLiteral("guardando"));
    });
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));
    gFilasParaEsperar = n;
    mira.start();
    f->IMP_C_FT8_Click();
    mira.stop();
    gFilasParaEsperar = 0;
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));

    QCOMPARE(intentos, (QStringList{QStringLiteral("leyendo"), QStringLiteral("guardando")}));
    QCOMPARE(editores, 0);
    QVERIFY(!Form7Cargado() || !form7()->isVisible());
    QVERIFY(!avisoAjeno);
    QCOMPARE(e.guion.ultimo().left(22), QStringLiteral("Se agregaron 650 QSOs "));
    QCOMPARE(f->ListView2->Filas(), n + 1);
    QCOMPARE(f->Label9->text(), QStringLiteral("651 QSOs "));
    // Once the import is over, the same double click opens the editor.
    const int fila = f->ListView2->Filas() - 1;
    QCOMPARE(f->ListView2->Modelo()->idDeFila(fila), id);
    f->ListView2->scrollToBottom();
    QApplication::processEvents();
    const QRect celda = f->ListView2->visualRect(f->ListView2->Modelo()->index(fila, 9));
    QTest::mouseClick(f->ListView2->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(f->ListView2->viewport(), Qt::LeftButton, {}, celda.center());
    QCOMPARE(editores, 1);
}

namespace {
// Watches a command of the contest window through its progress window
// `nombre`, every `intervalo` ms while it runs: the texts the window showed in
// turn, its bar, how often the pointer was busy, the longest the window
// thread kept the watch waiting and when the window first showed.
// `alVerse` runs at each look while it shows.
class MiraAvance {
public:
    MiraAvance(Form4 *f, const QString &nombre, int intervalo)
    {
        mira_.setInterval(intervalo);
        QObject::connect(&mira_, &QTimer::timeout, [this, f, nombre] {
            mayorPausa = qMax(mayorPausa, reloj_.elapsed() - ultimo_);
            ultimo_ = reloj_.elapsed();
            if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor)
                ++ocupado;
            auto *aviso = f->findChild<QWidget *>(nombre);
            if (!aviso || !aviso->isVisible())
                return;
            if (desde < 0)
                desde = reloj_.elapsed();
            const QString texto = aviso->findChild<QLabel *>(QStringLiteral("Texto"))->text();
            if (textos.isEmpty() || textos.last() != texto)
                textos << texto;
            barra << aviso->findChild<QProgressBar *>(QStringLiteral("Barra"))->value();
            if (alVerse)
                alVerse();
        });
    }
    void empieza()
    {
        reloj_.start();
        mira_.start();
    }
    void termina() { mira_.stop(); }
    QString vistos() const { return textos.join(QStringLiteral(" | ")); }

    QStringList textos;
    QList<int> barra;
    int ocupado = 0;
    qint64 mayorPausa = 0, desde = -1;
    std::function<void()> alVerse;

private:
    QTimer mira_;
    QElapsedTimer reloj_;
    qint64 ultimo_ = 0;
};

// A double click on a row of the contest list and F12, as the operator tries them.
void IntentaAbrirEditor(Form4 *f)
{
    if (f->ListView2->Filas() > 0) {
        const QRect celda = f->ListView2->visualRect(f->ListView2->Modelo()->index(0, 9));
        QTest::mouseClick(f->ListView2->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::mouseDClick(f->ListView2->viewport(), Qt::LeftButton, {}, celda.center());
    } else {
        QTest::mouseDClick(f->ListView2->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    }
    QTest::keyClick(f->Corresponsal, Qt::Key_F12);
}
} // namespace

void PruebaSalida::eliminarLargoAtiendeYRehusaElEditor()
{
    // "Eliminar Log" of a contest whose writing takes seconds (a COMMIT as
    // slow as that of 750,000 QSOs on disk): the window keeps answering, shows
    // how far the deletion is once it has lasted a second, with the pointer
    // busy, and while it runs a double click on the list, F12 and the menu
    // open no editor and start nothing, and Enter stores nothing, the
    // operator told why. Afterwards the
    // hidden window holds no row of the contest: shown again, neither way
    // opens anything. Another contest is left whole.
    Entorno e;
    constexpr int n = 650;
    Concurso(QStringLiteral("Otro"), {{"CW", "20m", "LU2BB", "20240101", "1200", "1", "2"}});
    Form4 *f = VentanaDeConcursoCon(n);
    QVERIFY(f);
    QCOMPARE(f->ListView2->Filas(), n);

    int editores = 0;
    VigiaAperturas vigia(QStringLiteral("Form7"), [&](QWidget *w) {
        ++editores;
        w->close();
    });
    QStringList avisosDurante, esperas;
    bool menuApagado = true, intentado = false, retenida = false;
    MiraAvance mira(f, QStringLiteral("AvisoEliminacion"), 20);
    mira.alVerse = [&] {
        if (intentado)
            return;
        // On a busy machine a paint of the list may find the log locked and
        // wait for it, holding the keys and clicks back: tried once the
        // window takes them again.
        if (!TeclaAtendida()) {
            retenida = true;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("AvisoBaseOcupada") && w->isVisible())
                    esperas << w->findChild<QLabel *>(QStringLiteral("TextoBaseOcupada"))->text();
            return;
        }
        intentado = true;
        e.guion.limpia();
        IntentaAbrirEditor(f);
        for (QAction *a : f->opera->actions()) {
            menuApagado = menuApagado && (a->isSeparator() || !a->isEnabled());
            a->trigger();
        }
        // A QSO typed meanwhile is not stored into the contest being deleted.
        GuardaQSOConEnter(f);
        avisosDurante = e.guion.textos();
    };
    e.guion.respuestas = {RespSi};
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));
    gFilasParaEsperar = n;
    mira.empieza();
    f->Command3_Click();
    mira.termina();
    gFilasParaEsperar = 0;
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));

    QVERIFY2(intentado || retenida, qPrintable(mira.vistos()));
    QVERIFY2(mira.desde >= 1000, qPrintable(QString::number(mira.desde)));
    if (intentado) {
        const QString rehusado =
            QString::fromUtf8("El concurso se está eliminando: no se puede corregir ninguno de sus QSOs.");
        QVERIFY2(avisosDurante == (QStringList{rehusado, rehusado,
                                               QString::fromUtf8("El concurso se está eliminando: este QSO no se "
                                                                 "guardó.")}),
                 qPrintable(avisosDurante.join(QStringLiteral(" | "))));
        QCOMPARE(f->Corresponsal->text(), QStringLiteral("CE3ÑAB"));
        QVERIFY(menuApagado);
    } else {
        // Held back through the whole COMMIT: the wait said whose it was.
        esperas.removeDuplicates();
        QCOMPARE(esperas, QStringList{QString::fromUtf8("Quenarix Vantelo está eliminando un concurso de la base de "
                                                        "datos base0.mdb (Eliminar Log). Esperando a que termine..."
                                                        "\n\nEsc deja de esperar.")});
    }
    QCOMPARE(editores, 0);
    QVERIFY2(mira.mayorPausa < kEsperaCommitMs / 2, qPrintable(QString::number(mira.mayorPausa)));
    QVERIFY(mira.ocupado > 0);
    QCOMPARE(mira.textos.last(),
             QStringLiteral("Eliminando %1 filas del concurso Digi, espere, por favor...").arg(n + 1));
    QCOMPARE(mira.barra.last(), 100);
    // Done: the contest gone, the window hidden with nothing of it listed.
    QVERIFY(!f->findChild<QWidget *>(QStringLiteral("AvisoEliminacion")));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!f->isVisible());
    QCOMPARE(Filas(QStringLiteral("SELECT DISTINCT [Nombre Log] FROM Tabla2")), QStringList{QStringLiteral("Otro")});
    QCOMPARE(f->ListView2->Filas(), 0);
    f->show();
    QApplication::processEvents();
    e.guion.limpia();
    IntentaAbrirEditor(f);
    QApplication::processEvents();
    QCOMPARE(editores, 0);
    QCOMPARE(e.guion.textos(), QStringList());
}

namespace {
// A connection opened off the window thread (the deletion's own) keeps a
// cache of one page whatever it asks for: its writes spill to the file at
// once and take the lock that keeps readers out, as a deletion too large for
// its cache does.
int DenegaTamanoDeCache(void *, int accion, const char *pragma, const char *, const char *, const char *)
{
    return accion == SQLITE_PRAGMA && pragma && qstricmp(pragma, "cache_size") == 0 ? SQLITE_IGNORE : SQLITE_OK;
}

int InstalaCacheMinimaFueraDeLaVentana(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    if (QThread::currentThread() == qApp->thread())
        return SQLITE_OK;
    sqlite3_exec(db, "PRAGMA cache_size=1", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, DenegaTamanoDeCache, nullptr);
    return SQLITE_OK;
}

// Whether a key reaches the windows now: a wait for the log that runs the
// events (the list painting rows it reads from the log, say) drops them.
bool TeclaAtendida()
{
    struct Sonda : QObject {
        bool llego = false;
        bool event(QEvent *e) override
        {
            llego |= e->type() == QEvent::KeyPress;
            return QObject::event(e);
        }
    } sonda;
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F20, Qt::NoModifier);
    QApplication::sendEvent(&sonda, &tecla);
    return sonda.llego;
}
} // namespace

void PruebaSalida::senalTecleadaDuranteEliminarNombraLaEliminacion()
{
    // A call typed while "Eliminar Log" writes, with the log locked against
    // readers: the look-ups of the call wait for the deletion, and the notice
    // of that wait names the deletion, neither an import nor a transfer nor
    // another program. The call is in the box once the deletion is over.
    Entorno e;
    constexpr int n = 650;
    Form4 *f = VentanaDeConcursoCon(n);
    QVERIFY(f);
    f->Corresponsal->clear();
    QStringList avisos;
    bool tecleado = false, retenida = false;
    MiraAvance mira(f, QStringLiteral("AvisoEliminacion"), 20);
    mira.alVerse = [&] {
        // All rows gone through: the deletion holds the lock through its
        // COMMIT. Typed as the operator types, between the window's waits.
        if (tecleado || !mira.textos.last().startsWith(QStringLiteral("Eliminando %1 filas").arg(n + 1)))
            return;
        if (!TeclaAtendida()) {
            retenida = true;
            return;
        }
        tecleado = true;
        f->Corresponsal->setFocus();
        QTest::keyClicks(f->Corresponsal, QStringLiteral("lu7abd"));
    };
    const auto avisoVisible = []() -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("AvisoBaseOcupada") && w->isVisible())
                return w;
        return nullptr;
    };
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget *w = avisoVisible()) {
            const QString t = w->findChild<QLabel *>(QStringLiteral("TextoBaseOcupada"))->text();
            if (!avisos.contains(t))
                avisos << t;
        }
    });
    e.guion.respuestas = {RespSi};
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstalaCacheMinimaFueraDeLaVentana));
    gFilasParaEsperar = n;
    vigia.start();
    mira.empieza();
    f->Command3_Click();
    mira.termina();
    vigia.stop();
    gFilasParaEsperar = 0;
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstalaCacheMinimaFueraDeLaVentana));
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));

    // On a busy machine the window may already wait for the log through the
    // whole COMMIT (a paint of the list reads its rows), holding the keys
    // back: that wait brings the same notice, which is what is judged here.
    QVERIFY2(tecleado || retenida, qPrintable(mira.vistos()));
    QCOMPARE(avisos, QStringList{QString::fromUtf8("Quenarix Vantelo está eliminando un concurso de la base de datos "
                                                   "base0.mdb (Eliminar Log). Esperando a que termine...\n\nEsc deja "
                                                   "de esperar.")});
    if (tecleado)
        QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU7ABD"));
    QCOMPARE(Filas(QStringLiteral("SELECT COUNT(*) FROM Tabla2 WHERE [Nombre Log]='Digi'")), QStringList{"0"});
    // The notice goes once the waits are over.
    QTRY_VERIFY(!avisoVisible());
}

void PruebaSalida::trasEliminarOtroConcursoGuardaConEnter()
{
    // Once "Eliminar Log" is over, the window opened on another contest
    // stores the QSO typed there with Enter, as before any deletion.
    Entorno e;
    Concurso(QStringLiteral("Otro"), {{"CW", "20m", "LU2BB", "20240101", "1200", "1", "2"}});
    Form4 *f = VentanaDeConcursoVacio({{"DG", "20m", "PY2AA", "20240601", "1200", "-05", "+01"}});
    e.guion.respuestas = {RespSi};
    f->Command3_Click();
    QVERIFY(!f->isVisible());
    QCOMPARE(Filas(QStringLiteral("SELECT DISTINCT [Nombre Log] FROM Tabla2")), QStringList{QStringLiteral("Otro")});
    e.guion.limpia();
    f->Label2->setText(QStringLiteral("Otro"));
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    GuardaQSOConEnter(f);
    QCOMPARE(e.guion.textos(), QStringList());
    QCOMPARE(Filas(QStringLiteral("SELECT [Estacion] FROM Tabla2 WHERE [Nombre Log]='Otro' AND [Estacion]<>'' "
                                  "ORDER BY [id]")),
             (QStringList{QStringLiteral("LU2BB"), QStringLiteral("CE3ÑAB")}));
}

void PruebaSalida::transferenciaLargaMuestraAvance()
{
    // A transfer of thousands of QSOs shows how far it is (the QSOs gone
    // through out of all, the copied and duplicate ones so far), then that it
    // writes them, through a COMMIT as slow as a large one on disk, with the
    // pointer busy and the window answering; then the closing message counts
    // them all.
    Entorno e;
    LogEnUso = QStringLiteral("Base 1");
    constexpr int n = 4000;
    Form4 *f = VentanaDeConcursoCon(n);
    QVERIFY(f);
    f->Label9->setText(QStringLiteral("4000 QSOs "));
    MiraAvance mira(f, QStringLiteral("AvisoTransferencia"), 5);
    e.guion.respuestas = {RespSi, RespOk};
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));
    gFilasParaEsperar = n;
    mira.empieza();
    f->Command4_Click();
    mira.termina();
    gFilasParaEsperar = 0;
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstalaCommitLento));

    const QString vistos = mira.vistos();
    static const QRegularExpression cifras(
        QStringLiteral("^Pasando el concurso Digi al log Base 1: (\\d+) de 4000 QSOs\r\n(\\d+) copiados, 0 duplicados$"));
    int antes = 0, pasando = 0;
    for (const QString &x : mira.textos) {
        const QRegularExpressionMatch m = cifras.match(x);
        if (!m.hasMatch())
            continue;
        ++pasando;
        QVERIFY2(m.captured(1).toInt() > antes, qPrintable(vistos));
        QCOMPARE(m.captured(2), m.captured(1));
        antes = m.captured(1).toInt();
    }
    QVERIFY2(pasando >= 2, qPrintable(vistos));
    QVERIFY2(std::any_of(mira.barra.cbegin(), mira.barra.cend(), [](int v) { return v > 0 && v < 100; }),
             qPrintable(vistos));
    QCOMPARE(mira.textos.last(), QStringLiteral("Guardando 4000 QSOs en el log Base 1, espere, por favor..."));
    QVERIFY2(mira.mayorPausa < kEsperaCommitMs / 2, qPrintable(QString::number(mira.mayorPausa)));
    QVERIFY(mira.ocupado > 0);
    QVERIFY(!f->findChild<QWidget *>(QStringLiteral("AvisoTransferencia")));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(e.guion.ultimo(), QStringLiteral("Transferencia:\r\nCopiados: 4000\r\nDuplicados: 0"));
    QCOMPARE(Filas(QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE [Obs]='Concurso Digi'")),
             QStringList{QStringLiteral("4000")});
}

QTEST_MAIN(PruebaSalida)
#include "test_salida.moc"
