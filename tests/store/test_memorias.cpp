/*
 * Checks how the entry state of Form1 is saved to and restored from small text files in the
 * EntornoPrueba folder. GuardaMemIni writes mem.ini, GuardaMemoriasCfg writes the four .cfg files,
 * GuardaSatelite and LeeSatelite keep a satellite name in memsat.ini, and creating the window with
 * form1() reads them back. Files are compared or seeded byte by byte with CRLF endings, flags as "
 * 0 " or " 1 ". Data-driven rows trace defaults and values the lists do not offer, and the
 * manual-time test fixes the clock in UTC through FijaRelojPrueba.
 */
#include "support/entorno.h"

#include "main/form1.h"
#include "platform/reloj.h"
#include "store/formularios.h"
#include "store/memorias.h"

#include <QDir>
#include <QtTest>

class PruebaMemorias : public QObject {
    Q_OBJECT
private slots:
    void guardaMemIniByteAByte_data();
    void guardaMemIniByteAByte();
    void guardaMemoriasCfgEscribeLasCuatro();
    void archivoQueNoSePuedeEscribirAvisaYSigue();
    void sateliteIdaYVueltaEnWindows1252();
    void leeSateliteSinArchivoOVacio();
    void arranqueRestauraLaEntrada_data();
    void arranqueRestauraLaEntrada();
    void arranqueConHoraManualTomaUtcMasLaDiferencia_data();
    void arranqueConHoraManualTomaUtcMasLaDiferencia();
    void arranqueConModoSateliteLoEnciende();
};

void PruebaMemorias::guardaMemIniByteAByte_data()
{
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QString>("banda");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QByteArray>("esperado");
    // MHz and kHz are joined with a dot, then come the band, the manual-time flag as a digit
    // between spaces, and an empty last line.
    QTest::newRow("40m sin hora manual") << "7" << "100" << "40m" << false << QByteArray("7.100\r\n40m\r\n 0 \r\n\r\n");
    QTest::newRow("20m con hora manual") << "14" << "250" << "20m" << true << QByteArray("14.250\r\n20m\r\n 1 \r\n\r\n");
}

void PruebaMemorias::guardaMemIniByteAByte()
{
    QFETCH(QString, mhz);
    QFETCH(QString, khz);
    QFETCH(QString, banda);
    QFETCH(bool, manual);
    QFETCH(QByteArray, esperado);
    EntornoPrueba e;
    Form1 *f = form1();
    // The MHz value must be one the list offers.
    QVERIFY(f->mhz->selecciona(mhz));
    f->Text1->setText(khz);
    f->Label7->setText(banda);
    f->Check1->setChecked(manual);
    GuardaMemIni();
    QCOMPARE(e.lee(QStringLiteral("mem.ini")), esperado);
}

void PruebaMemorias::guardaMemoriasCfgEscribeLasCuatro()
{
    EntornoPrueba e;
    Form1 *f = form1();
    QVERIFY(f->Combo1->selecciona(QStringLiteral("CW")));
    QVERIFY(f->mhz->selecciona(QStringLiteral("14")));
    // The kHz text is saved as typed, leading zero included.
    f->Text1->setText(QStringLiteral("025"));
    GuardaMemoriasCfg();
    QCOMPARE(e.lee(QStringLiteral("memModo.cfg")), QByteArray("CW\r\n"));
    QCOMPARE(e.lee(QStringLiteral("memMhz.cfg")), QByteArray("14\r\n"));
    QCOMPARE(e.lee(QStringLiteral("memKhz.cfg")), QByteArray("025\r\n"));
    // Check2 starts unchecked, written as 0.
    QCOMPARE(e.lee(QStringLiteral("memqSat.cfg")), QByteArray(" 0 \r\n"));
    f->Check2->setChecked(true);
    GuardaMemoriasCfg();
    QCOMPARE(e.lee(QStringLiteral("memqSat.cfg")), QByteArray(" 1 \r\n"));
}

void PruebaMemorias::archivoQueNoSePuedeEscribirAvisaYSigue()
{
    EntornoPrueba e;
    form1();
    // A folder in the way of the file: it cannot be replaced.
    QVERIFY(QDir(e.carpeta()).mkdir(QStringLiteral("mem.ini")));
    GuardaMemIni();
    QCOMPARE(e.guion.mostrados.size(), 1);
    // The warning names the failing file and uses the critical icon, and the program is not ended.
    QVERIFY(e.guion.ultimo().contains(QStringLiteral("mem.ini")));
    QCOMPARE(e.guion.mostrados.last().icono, Icono::Critico);
    QVERIFY(!e.terminado);
    // The other files are still written.
    GuardaMemoriasCfg();
    // SSB is the mode the window starts with when no file sets one.
    QCOMPARE(e.lee(QStringLiteral("memModo.cfg")), QByteArray("SSB\r\n"));
}

void PruebaMemorias::sateliteIdaYVueltaEnWindows1252()
{
    EntornoPrueba e;
    GuardaSatelite(QStringLiteral("Satélite Ñ"));
    // Written in Windows-1252: é and Ñ take one byte each, 0xE9 and 0xD1, then CRLF.
    QCOMPARE(e.lee(QStringLiteral("memsat.ini")), QByteArray("Sat\xe9lite \xd1\r\n"));
    QCOMPARE(LeeSatelite(), QStringLiteral("Satélite Ñ"));
    // A lone CR also ends a line, and only the first line is read.
    e.escribe(QStringLiteral("memsat.ini"), "AO-91\rISS\r");
    QCOMPARE(LeeSatelite(), QStringLiteral("AO-91"));
}

void PruebaMemorias::leeSateliteSinArchivoOVacio()
{
    EntornoPrueba e;
    // A missing file and an empty one both read as an empty name.
    QCOMPARE(LeeSatelite(), QString());
    e.escribe(QStringLiteral("memsat.ini"), QByteArray());
    QCOMPARE(LeeSatelite(), QString());
}

void PruebaMemorias::arranqueRestauraLaEntrada_data()
{
    QTest::addColumn<QByteArray>("memIni");
    QTest::addColumn<QByteArray>("modo");
    QTest::addColumn<QByteArray>("mhz");
    QTest::addColumn<QByteArray>("khz");
    QTest::addColumn<QString>("modoVisto");
    QTest::addColumn<QString>("mhzVisto");
    QTest::addColumn<QString>("khzVisto");
    QTest::addColumn<QString>("bandaVista");  // empty: not compared (a later MHz recomputes it)
    const QByteArray no;  // a null array: the file is not written
    // With no files the window shows its defaults: SSB, 3 MHz, 650 kHz, 80m.
    QTest::newRow("sin archivos") << no << no << no << no << "SSB" << "3" << "650" << "80m";
    QTest::newRow("mem.ini 14.250") << QByteArray("14.250\r\n20m\r\n 0 \r\n\r\n") << no << no << no << "SSB" << "14"
                                    << "250" << "20m";
    // Without a dot the MHz stays at its default and the kHz box shows 710, while the band still
    // comes from the second line.
    QTest::newRow("mem.ini sin punto") << QByteArray("7100\r\n40m\r\n 0 \r\n") << no << no << no << "SSB" << "3"
                                       << "710" << "40m";
    // 9 is not in the MHz list, so MHz stays 3, while the kHz after the dot and the band are still
    // taken.
    QTest::newRow("MHz que la lista no ofrece") << QByteArray("9.100\r\n30m\r\n") << no << no << no << "SSB" << "3"
                                                << "100" << "30m";
    // Values in the .cfg files override mem.ini for mode, MHz and kHz.
    QTest::newRow("los .cfg ganan") << QByteArray("7.100\r\n40m\r\n 0 \r\n\r\n") << QByteArray("CW\r\n")
                                    << QByteArray("21\r\n") << QByteArray("030\r\n") << "CW" << "21" << "030" << "";
    // A mode the combo does not offer leaves SSB.
    QTest::newRow("modo desconocido") << no << QByteArray("PSK31\r\n") << no << no << "SSB" << "3" << "650" << "80m";
}

void PruebaMemorias::arranqueRestauraLaEntrada()
{
    QFETCH(QByteArray, memIni);
    QFETCH(QByteArray, modo);
    QFETCH(QByteArray, mhz);
    QFETCH(QByteArray, khz);
    QFETCH(QString, modoVisto);
    QFETCH(QString, mhzVisto);
    QFETCH(QString, khzVisto);
    QFETCH(QString, bandaVista);
    EntornoPrueba e;
    const std::pair<const char *, QByteArray> archivos[] = {
        {"mem.ini", memIni}, {"memModo.cfg", modo}, {"memMhz.cfg", mhz}, {"memKhz.cfg", khz}};
    // Only non-null contents are written, so a null column leaves its file absent rather than
    // empty.
    for (const auto &[nombre, contenido] : archivos)
        if (!contenido.isNull())
            e.escribe(QString::fromLatin1(nombre), contenido);
    // The files must exist before form1() is called, since the assertions right after it already
    // see them applied.
    Form1 *f = form1();
    QCOMPARE(f->Combo1->texto(), modoVisto);
    QCOMPARE(f->mhz->texto(), mhzVisto);
    QCOMPARE(f->Text1->text(), khzVisto);
    if (!bandaVista.isEmpty())
        QCOMPARE(f->Label7->text(), bandaVista);
    // No row sets the manual flag, so Check1 stays off, including the mem.ini with no third line.
    QVERIFY(!f->Check1->isChecked());
}

void PruebaMemorias::arranqueConHoraManualTomaUtcMasLaDiferencia_data()
{
    QTest::addColumn<QByteArray>("diferencia");  // as config.ini holds it
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    // The computer's own zone plays no part: the clock is fixed in UTC.
    QTest::newRow("Argentina") << QByteArray("-3") << "01/01/2025" << "01:30";
    QTest::newRow("UTC") << QByteArray("0") << "01/01/2025" << "04:30";
    QTest::newRow("Japón") << QByteArray("9") << "01/01/2025" << "13:30";
    // 4:30 UTC minus 10 hours crosses midnight, so the date also moves back a day.
    QTest::newRow("Hawái, el día anterior") << QByteArray("-10") << "31/12/2024" << "18:30";
}

// Manual time left on at the last run shows, once config.ini is read, what
// ticking the box shows: UTC plus the operator's difference, as "LU".
void PruebaMemorias::arranqueConHoraManualTomaUtcMasLaDiferencia()
{
    QFETCH(QByteArray, diferencia);
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    EntornoPrueba e;
    // Fixed at 04:30:15 UTC; Hora shows only hours and minutes, so the seconds never appear.
    FijaRelojPrueba(QDateTime(QDate(2025, 1, 1), QTime(4, 30, 15), Qt::UTC));
    e.escribe(QStringLiteral("mem.ini"), "7.100\r\n40m\r\n 1 \r\n\r\n");
    // Every key is padded to eight characters; only DiferUTC varies between rows.
    e.escribe(QStringLiteral("config.ini"), "Estacion=LU1ABC\r\nOperador=\r\nDiferUTC=" + diferencia
                                                + "\r\nLogenUso=Prueba\r\nGridLoca=\r\nUserRnT_=\r\nPassRnT_=\r\n"
                                                  "NoBorrar=0\r\nPantalla=0\r\nHAMQuser=\r\nHAMQpass=\r\nRNTQ_web=\r\n"
                                                  "RNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\nArcAudio=\r\n"
                                                  "Puerto  =NINGUNO\r\nPinPTT  =0\r\nTAntes  =0\r\nTDespues=0\r\n");
    Form1 *f = form1();
    // With the timers stopped, Timer2_Timer is called once by hand, so the clock labels are
    // updated exactly once before checking.
    f->Timer1->stop();
    f->Timer2->stop();
    // The 1 flag in mem.ini turns manual time on at start.
    QVERIFY(f->Check1->isChecked());
    f->Timer2_Timer();
    QCOMPARE(f->Label11->text(), QStringLiteral("LU"));
    QCOMPARE(f->Fecha->text(), fecha);
    QCOMPARE(f->Hora->text(), hora);
    // If any dialog appeared, its texts are joined with | into the failure message.
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    // An invalid QDateTime is passed to release the fixed clock before later rows.
    FijaRelojPrueba(QDateTime());
}

void PruebaMemorias::arranqueConModoSateliteLoEnciende()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("memqSat.cfg"), " 1 \r\n");
    Form1 *f = form1();
    // The 1 in memqSat.cfg switches satellite mode on at start.
    QVERIFY(f->Check2->isChecked());
    // Saving at the end writes the state back as it was read.
    GuardaMemoriasCfg();
    QCOMPARE(e.lee(QStringLiteral("memqSat.cfg")), QByteArray(" 1 \r\n"));
}

QTEST_MAIN(PruebaMemorias)
#include "test_memorias.moc"
