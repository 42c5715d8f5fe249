#include "support/entorno.h"

#include "main/form1.h"
#include "main/form11.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

namespace {
// The main window ready for the operator, without its start-up timers.
Form1 *ventanaLista()
{
    Form1 *f = form1();
    f->Timer1->stop();
    f->Timer2->stop();
    ProgramaListo = true;
    return f;
}
QStringList entradas(ListaDesplegable *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}
} // namespace

class PruebaSatelites : public QObject {
    Q_OBJECT
private slots:
    void listaPorDefectoSeEscribeByteAByte();
    void listaExistenteNoSeReemplaza();
    void elegirSateliteLlenaRotulosYEntrada_data();
    void elegirSateliteLlenaRotulosYEntrada();
    void subidaSeParteEnElPunto_data();
    void subidaSeParteEnElPunto();
    void entrarYSalirDevuelveModoYFrecuencia();
    void entrarTomaLaSubidaDelUltimoSatelite();
    void alArrancarElRecordadoSoloFijaRotulos();
    void editorSinCambiosDejaSinSatelite();
    void lineasMalFormadasSeSaltan();
    void elegirElMismoSateliteVuelveAElegirlo();
};

void PruebaSatelites::listaPorDefectoSeEscribeByteAByte()
{
    EntornoPrueba e;
    Form1 *f = form1();
    const QByteArray esperado =
        "AO-7;70cm;2m;SSB;100.4\r\nAO-73;70cm;2m;SSB; \r\nXW-2A;70cm;2m;SSB; \r\nXW-2B;70cm;2m;SSB; \r\n"
        "XW-2C;70cm;2m;SSB; \r\nXW-2D;70cm;2m;SSB; \r\nXW-2F;70cm;2m;SSB; \r\nCAS-4A;70cm;2m;SSB; \r\n"
        "CAS-4B;70cm;2m;SSB; \r\nLILACSAT-2;2m;70cm;SSB;\r\nFO-29;2m;70cm;SSB; \r\nSO-50;2m;70cm;FM;67.0\r\n"
        "AO-85;70cm;2m;FM;67.0\r\nIO-86;2m;70cm;FM;88.5\r\nAO-91;70cm;2m;FM;67.0\r\nAO-92;70cm;2m;FM;67.0\r\n";
    QCOMPARE(e.lee("satelites.txt"), esperado);
    // Sorted names, nothing chosen, the labels show the file's last line.
    QCOMPARE(entradas(f->Combo3),
             QStringList({"AO-7", "AO-73", "AO-85", "AO-91", "AO-92", "CAS-4A", "CAS-4B", "FO-29", "IO-86", "LILACSAT-2",
                          "SO-50", "XW-2A", "XW-2B", "XW-2C", "XW-2D", "XW-2F"}));
    QCOMPARE(f->Combo3->currentIndex(), -1);
    QCOMPARE(f->Subida->text(), QStringLiteral("Subida: 70cm "));
    QCOMPARE(f->Subtono->text(), QStringLiteral("SubTono: 67.0"));
    QVERIFY(f->Frame2->isHidden());
    QVERIFY(f->Command15->isHidden());
    QCOMPARE(f->Check2->text(), QStringLiteral("Vía Satélite"));
}

void PruebaSatelites::listaExistenteNoSeReemplaza()
{
    EntornoPrueba e;
    e.escribe("satelites.txt", "RS-44;2m;70cm;SSB; ;145.935\r\n");
    Form1 *f = form1();
    QCOMPARE(e.lee("satelites.txt"), QByteArray("RS-44;2m;70cm;SSB; ;145.935\r\n"));
    QCOMPARE(entradas(f->Combo3), QStringList{"RS-44"});
}

void PruebaSatelites::elegirSateliteLlenaRotulosYEntrada_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("subida");
    QTest::addColumn<QString>("bajada");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("subtono");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("khz");
    QTest::newRow("AO-7") << "AO-7" << "Subida: 70cm " << "Bajada: 2m" << "Modo: SSB" << "SubTono: 100.4" << "435" << "550";
    QTest::newRow("SO-50") << "SO-50" << "Subida: 2m " << "Bajada: 70cm" << "Modo: FM" << "SubTono: 67.0" << "145" << "550";
    QTest::newRow("LILACSAT-2") << "LILACSAT-2" << "Subida: 2m " << "Bajada: 70cm" << "Modo: SSB" << "SubTono: " << "145"
                                << "550";
    QTest::newRow("seis campos") << "RS-44" << "Subida: 2m 145.850" << "Bajada: 70cm" << "Modo: SSB" << "SubTono: 67.0"
                                 << "145" << "850";
    QTest::newRow("cinco tras seis") << "ZZ-1" << "Subida: 70cm " << "Bajada: 2m" << "Modo: FM" << "SubTono: 88.5"
                                     << "435" << "550";
}

void PruebaSatelites::elegirSateliteLlenaRotulosYEntrada()
{
    QFETCH(QString, nombre);
    EntornoPrueba e;
    QByteArray lista = SatelitesPorDefecto().join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
    lista += "RS-44;2m;70cm;SSB;67.0;145.850\r\nZZ-1;70cm;2m;FM;88.5\r\n";
    e.escribe("satelites.txt", lista);
    Form1 *f = ventanaLista();
    f->Combo1->selecciona(QStringLiteral("CW"));
    QVERIFY(f->Combo3->selecciona(nombre));
    QTEST(f->Subida->text(), "subida");
    QTEST(f->Bajada->text(), "bajada");
    QTEST(f->Modo->text(), "modo");
    QTEST(f->Subtono->text(), "subtono");
    QTEST(f->mhz->texto(), "mhz");
    QTEST(f->Text1->text(), "khz");
    QCOMPARE(f->Combo1->texto(), f->Modo->text().mid(6));
    QCOMPARE(e.lee("memsat.ini"), nombre.toLatin1() + "\r\n");
}

void PruebaSatelites::subidaSeParteEnElPunto_data()
{
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("khz");
    QTest::newRow("2m") << "Subida: 2m 145.850" << "145" << "850";
    QTest::newRow("70cm") << "Subida: 70cm 435.250" << "435" << "250";
    QTest::newRow("23cm") << "Subida: 23cm 1267.500" << "1267" << "500";
    QTest::newRow("70cm sin") << "Subida: 70cm " << "435" << "550";
    QTest::newRow("2m blanco") << "Subida: 2m  " << "145" << "550";
}

void PruebaSatelites::subidaSeParteEnElPunto()
{
    QFETCH(QString, rotulo);
    const FrecuenciaSatelite f = SubidaAEntrada(rotulo);
    QTEST(f.Mhz, "mhz");
    QTEST(f.Khz, "khz");
}

void PruebaSatelites::entrarYSalirDevuelveModoYFrecuencia()
{
    EntornoPrueba e;
    Form1 *f = ventanaLista();
    f->Combo1->selecciona(QStringLiteral("CW"));
    f->mhz->selecciona(QStringLiteral("7"));
    f->Text1->setText(QStringLiteral("025"));
    f->Check2->setChecked(true);
    QVERIFY(!f->Frame2->isHidden());
    QVERIFY(!f->Command15->isHidden());
    for (QWidget *w : std::initializer_list<QWidget *>{f->Combo1, f->mhz, f->Text1})
        QVERIFY(!w->isEnabled());
    QVERIFY(f->Combo3->selecciona(QStringLiteral("SO-50")));
    QCOMPARE(f->Combo1->texto(), QStringLiteral("FM"));
    QCOMPARE(f->mhz->texto(), QStringLiteral("145"));
    QCOMPARE(f->Text1->text(), QStringLiteral("550"));
    // What a QSO stored now takes: the satellite's name and the mode of its label.
    QCOMPARE(f->Combo3->texto(), QStringLiteral("SO-50"));
    QCOMPARE(f->Modo->text().remove(QStringLiteral("Modo: ")), QStringLiteral("FM"));

    f->Check2->setChecked(false);
    QCOMPARE(f->Combo1->texto(), QStringLiteral("CW"));
    QCOMPARE(f->mhz->texto(), QStringLiteral("7"));
    QCOMPARE(f->Text1->text(), QStringLiteral("025"));
    for (QWidget *w : std::initializer_list<QWidget *>{f->Combo1, f->mhz, f->Text1})
        QVERIFY(w->isEnabled());
    QVERIFY(f->Frame2->isHidden());
    QVERIFY(f->Command15->isHidden());
    QVERIFY(!f->Timer9->isActive());
}

void PruebaSatelites::entrarTomaLaSubidaDelUltimoSatelite()
{
    EntornoPrueba e;
    e.escribe("satelites.txt", "SO-50;2m;70cm;FM;67.0\r\nRS-44;2m;70cm;SSB; ;145.935\r\n");
    Form1 *f = ventanaLista();
    f->mhz->selecciona(QStringLiteral("7"));
    f->Text1->setText(QStringLiteral("100"));
    f->Check2->setChecked(true);
    // No satellite chosen: the labels still show the file's last line.
    QCOMPARE(f->Combo3->currentIndex(), -1);
    QCOMPARE(f->mhz->texto(), QStringLiteral("145"));
    QCOMPARE(f->Text1->text(), QStringLiteral("935"));
}

void PruebaSatelites::alArrancarElRecordadoSoloFijaRotulos()
{
    {
        EntornoPrueba e;
        e.escribe("memsat.ini", "IO-86\r\n");
        Form1 *f = form1();
        f->Timer1->stop();
        f->Timer2->stop();
        QCOMPARE(f->Combo3->texto(), QStringLiteral("IO-86"));
        QCOMPARE(f->Subtono->text(), QStringLiteral("SubTono: 88.5"));
        // Not ready yet: the entry keeps the start-up values.
        QCOMPARE(f->Combo1->texto(), QStringLiteral("SSB"));
        QCOMPARE(f->mhz->texto(), QStringLiteral("3"));
        QCOMPARE(f->Text1->text(), QStringLiteral("650"));
        QVERIFY(f->Frame2->isHidden());
    }
    // Satellite mode restored afterwards takes the remembered satellite's uplink.
    EntornoPrueba e;
    e.escribe("memsat.ini", "IO-86\r\n");
    e.escribe("memqSat.cfg", " 1 \r\n");
    Form1 *f = form1();
    f->Timer1->stop();
    f->Timer2->stop();
    QVERIFY(f->Check2->isChecked());
    QVERIFY(!f->Frame2->isHidden());
    QVERIFY(!f->mhz->isEnabled());
    QCOMPARE(f->mhz->texto(), QStringLiteral("145"));
    QCOMPARE(f->Text1->text(), QStringLiteral("550"));
    QCOMPARE(f->Combo1->texto(), QStringLiteral("SSB"));
    // Leaving gives back what start-up had before.
    f->Check2->setChecked(false);
    QCOMPARE(f->mhz->texto(), QStringLiteral("3"));
    QCOMPARE(f->Text1->text(), QStringLiteral("650"));
}

void PruebaSatelites::editorSinCambiosDejaSinSatelite()
{
    EntornoPrueba e;
    Form1 *f = ventanaLista();
    f->Check2->setChecked(true);
    QVERIFY(f->Combo3->selecciona(QStringLiteral("AO-7")));
    const QByteArray antes = e.lee("satelites.txt");
    bool visto = false;
    AlMostrarse(form11(), [&] {
        visto = true;
        QVERIFY(form11()->Frame3->isHidden());
        form11()->Command3->click();
    });
    f->Command1->click();
    QVERIFY(visto);
    QCOMPARE(f->Combo3->currentIndex(), -1);
    QCOMPARE(f->Combo3->texto(), QString());
    QCOMPARE(e.lee("satelites.txt"), antes);
}

void PruebaSatelites::lineasMalFormadasSeSaltan()
{
    EntornoPrueba e;
    e.escribe("satelites.txt", "\r\nhecho a mano\r\nSO-50;2m;70cm;FM;67.0\r\nA;B\r\n");
    Form1 *f = ventanaLista();
    QCOMPARE(entradas(f->Combo3), QStringList{"SO-50"});
    QFile::remove(e.ruta("satelites.txt"));
    // A list deleted while the program runs reads as empty; the last choice stays.
    f->CargaSatelites();
    QCOMPARE(f->Combo3->count(), 0);
    QCOMPARE(f->Subida->text(), QStringLiteral("Subida: 2m "));
}

// Picking the satellite already chosen is a click as any other: the entry
// fields take its uplink and mode again, and the call box gets the focus.
void PruebaSatelites::elegirElMismoSateliteVuelveAElegirlo()
{
    EntornoPrueba e;
    Form1 *f = ventanaLista();
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    QVERIFY(f->Combo3->selecciona(QStringLiteral("SO-50")));
    QCOMPARE(f->mhz->texto(), QStringLiteral("145"));
    f->mhz->selecciona(QStringLiteral("7"));
    f->Text1->setText(QStringLiteral("100"));
    f->Combo1->selecciona(QStringLiteral("CW"));
    QFile::remove(e.ruta(QStringLiteral("memsat.ini")));
    f->Obs->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f->Obs);
    QTest::qWait(5);  // the operator picks again later, not within the same event
    emit f->Combo3->activated(f->Combo3->currentIndex());
    QCOMPARE(f->mhz->texto(), QStringLiteral("145"));
    QCOMPARE(f->Text1->text(), QStringLiteral("550"));
    QCOMPARE(f->Combo1->texto(), QStringLiteral("FM"));
    QCOMPARE(e.lee("memsat.ini"), QByteArray("SO-50\r\n"));
    QCOMPARE(QApplication::focusWidget(), f->Corresponsal);
    // A pick that changes the satellite: the change runs the handler.
    const int ao7 = f->Combo3->findText(QStringLiteral("AO-7"));
    f->Combo3->setCurrentIndex(ao7);
    emit f->Combo3->activated(ao7);
    QCOMPARE(f->mhz->texto(), QStringLiteral("435"));
    QCOMPARE(e.lee("memsat.ini"), QByteArray("AO-7\r\n"));
}

QTEST_MAIN(PruebaSatelites)
#include "test_satelites.moc"
