/*
 * Checks how band names come from a frequency typed as MHz and kHz strings, both as a plain lookup
 * and through the main window. Data rows feed BandaDeMHz directly. The window tests work in a
 * fixed order: they put values into the form's MHz list and kHz box with those widgets' signals
 * blocked, set the global Cargando flag and clear the recorded messages. They then call
 * BandaDeFrecuencia and read back the band label, any warning shown and where the keyboard focus
 * ended up.
 */
#include "support/entorno.h"

#include "main/form1.h"
#include "store/bandas.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QtTest>

class PruebaBandas : public QObject {
    Q_OBJECT
private slots:
    void bandaDeMHz_data();
    void bandaDeMHz();
    void bandaDeFrecuencia_data();
    void bandaDeFrecuencia();
    void bandaDeFrecuenciaEnVentanaVisibleLlevaElFocoAlKHz();
};

// Each row pairs an MHz string with the band BandaDeMHz must return. Only the whole-MHz part is
// given, so the rows probe where each band starts and stops: for example, 50 through 54 give 6m,
// while 49 and 55 give nothing.
void PruebaBandas::bandaDeMHz_data()
{
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<bool>("con23cm");
    QTest::addColumn<QString>("banda");
    const struct {
        const char *mhz, *banda;
    } casos[] = {
        {"0", ""},      {"1", "160m"},   {"2", ""},      {"3", "80m"},     {"4", ""},      {"5", "60m"},
        {"6", ""},      {"7", "40m"},    {"8", ""},      {"10", "30m"},    {"14", "20m"},  {"18", "17m"},
        {"21", "15m"},  {"24", "12m"},   {"27", ""},     {"28", "10m"},    {"29", "10m"},  {"30", ""},
        {"49", ""},     {"50", "6m"},    {"52", "6m"},   {"54", "6m"},     {"55", ""},     {"143", ""},
        {"144", "2m"},  {"147", "2m"},   {"148", ""},    {"219", ""},      {"220", "1.25m"}, {"224", "1.25m"},
        {"225", ""},    {"429", ""},     {"430", "70cm"}, {"443", "70cm"}, {"444", ""},    {"1266", ""},
        {"1268", ""},   {"", ""},        {"abc", ""},    {" 7", "40m"},    {"7abc", "40m"}, {"-7", ""},
    };
    // An empty mhz would give the row an empty tag, so that row is named "(vacio)" instead. The
    // lenient rows show that a leading space or trailing letters still read as 7 MHz, while a
    // minus sign gives no band.
    for (const auto &c : casos)
        QTest::newRow(c.mhz[0] ? c.mhz : "(vacio)") << QString::fromLatin1(c.mhz) << true << QString::fromLatin1(c.banda);
    // 1267 is the one value whose band depends on the second argument: with it true the result is
    // 23cm, and with it false the result is empty.
    QTest::newRow("1267 tras la carga") << "1267" << true << "23cm";
    QTest::newRow("1267 cargando") << "1267" << false << "";
}

void PruebaBandas::bandaDeMHz()
{
    QFETCH(QString, mhz);
    QFETCH(bool, con23cm);
    QFETCH(QString, banda);
    QCOMPARE(BandaDeMHz(mhz, con23cm), banda);
}

// The aviso column says whether an out-of-band warning is expected. Edges are checked just outside
// and exactly on the limit: 3.450 warns but 3.500 does not, 10.251 warns but 10.250 does not, and
// 14.999 and 28.000 never warn. With cargando true, the same 3.450 gives its band without a
// warning and 1267 gives no band.
void PruebaBandas::bandaDeFrecuencia_data()
{
    QTest::addColumn<bool>("cargando");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QString>("banda");
    QTest::addColumn<bool>("aviso");
    QTest::newRow("40m") << false << "7" << "100" << "40m" << false;
    QTest::newRow("80m debajo") << false << "3" << "450" << "80m" << true;
    QTest::newRow("80m borde") << false << "3" << "500" << "80m" << false;
    QTest::newRow("30m arriba") << false << "10" << "251" << "30m" << true;
    QTest::newRow("30m borde") << false << "10" << "250" << "30m" << false;
    QTest::newRow("12m debajo") << false << "24" << "889" << "12m" << true;
    QTest::newRow("12m borde") << false << "24" << "890" << "12m" << false;
    QTest::newRow("20m sin bordes") << false << "14" << "999" << "20m" << false;
    QTest::newRow("10m sin bordes") << false << "28" << "000" << "10m" << false;
    QTest::newRow("80m cargando") << true << "3" << "450" << "80m" << false;
    QTest::newRow("12m cargando") << true << "24" << "100" << "12m" << false;
    QTest::newRow("23cm") << false << "1267" << "100" << "23cm" << false;
    QTest::newRow("23cm cargando") << true << "1267" << "100" << "" << false;
    QTest::newRow("fuera del plan") << false << "148" << "000" << "" << false;
    QTest::newRow("MHz vacio") << false << "" << "100" << "" << false;
}

void PruebaBandas::bandaDeFrecuencia()
{
    QFETCH(bool, cargando);
    QFETCH(QString, mhz);
    QFETCH(QString, khz);
    QFETCH(QString, banda);
    QFETCH(bool, aviso);
    EntornoPrueba e;
    Form1 *f = form1();
    {
        // Blocking the signals lets the MHz list and kHz box be filled without running their
        // connected handlers. A value not yet in the list is added first so that selecciona can
        // pick it.
        QSignalBlocker b1(f->mhz), b2(f->Text1);
        if (!mhz.isEmpty() && !f->mhz->selecciona(mhz)) {
            f->mhz->agrega(mhz);
            QVERIFY(f->mhz->selecciona(mhz));
        }
        f->Text1->setText(khz);
    }
    // The label gets a value no band has, so the comparison proves BandaDeFrecuencia wrote the
    // label, including when it writes it empty.
    f->Label7->setText(QStringLiteral("anterior"));
    Cargando = cargando;
    // Cleared after setup, so only messages raised by the call under test are counted.
    e.guion.limpia();

    QCOMPARE(BandaDeFrecuencia(mhz, khz), 0);
    QCOMPARE(f->Label7->text(), banda);
    if (!aviso) {
        QVERIFY(e.guion.mostrados.isEmpty());
        return;
    }
    // The warning joins the typed values as MHz.kHz and is shown with an exclamation icon and a
    // single OK button.
    QCOMPARE(e.guion.textos(), QStringList{mhz + "." + khz + " KHz\n\nFuera de banda!"});
    QCOMPARE(e.guion.mostrados.first().icono, Icono::Exclamacion);
    QCOMPARE(e.guion.mostrados.first().botones, Botones::Ok);
}

void PruebaBandas::bandaDeFrecuenciaEnVentanaVisibleLlevaElFocoAlKHz()
{
    EntornoPrueba e;
    Form1 *f = form1();
    // No start-up: it would open the settings window on an empty folder.
    f->Timer1->stop();
    f->Timer2->stop();
    // The window is shown and made active because focus moves only between widgets of an active
    // window. QTRY_VERIFY keeps processing events until the focus change arrives or its timeout
    // runs out.
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    {
        QSignalBlocker b1(f->mhz), b2(f->Text1);
        QVERIFY(f->mhz->selecciona(QStringLiteral("3")));
        f->Text1->setText(QStringLiteral("450"));
    }
    Cargando = false;
    f->Obs->setFocus();
    QTRY_VERIFY(f->Obs->hasFocus());
    e.guion.limpia();

    // 3.450 lies below the 80m edge, so this call warns and must move the focus to the kHz box.
    BandaDeFrecuencia(QStringLiteral("3"), QStringLiteral("450"));
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("3.450 KHz\n\nFuera de banda!")});
    QTRY_VERIFY(f->Text1->hasFocus());

    // Within the band the focus stays where it was. The kHz box is corrected
    // first: leaving it with 450 would warn again.
    {
        QSignalBlocker b(f->Text1);
        f->Text1->setText(QStringLiteral("500"));
    }
    f->Obs->setFocus();
    QTRY_VERIFY(f->Obs->hasFocus());
    e.guion.limpia();
    BandaDeFrecuencia(QStringLiteral("3"), QStringLiteral("500"));
    QVERIFY(e.guion.mostrados.isEmpty());
    QVERIFY(f->Obs->hasFocus());
    // The band label is still written even though no warning was shown.
    QCOMPARE(f->Label7->text(), QStringLiteral("80m"));
}

QTEST_MAIN(PruebaBandas)
#include "test_bandas.moc"
