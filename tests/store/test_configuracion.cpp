#include "support/entorno.h"

#include "main/form1.h"
#include "platform/ajustes.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QFile>
#include <QtTest>

class PruebaConfiguracion : public QObject {
    Q_OBJECT
private slots:
    void cifraIdaYVuelta();
    void cifraCodigo255YModoInvalido();
    void guardaEscribeLas21LineasYCabecera();
    void leeClavesEnCualquierLugarYOrden();
    void valorConElNombreDeOtraClave_data();
    void valorConElNombreDeOtraClave();
    void leeArchivoVacioYClaveEnOtrasMayusculas();
    void grillaEnMinusculasSeRecortaEnLaCaja();
    void claveQueRomperiaLaLineaSeRechaza();
    void puertoInexistenteVuelveANinguno();
    void casillaConValorDos_data();
    void casillaConValorDos();
};

void PruebaConfiguracion::cifraIdaYVuelta()
{
    QString todo;
    for (int c = 1; c <= 254; ++c)
        todo += CaracterAnsi(c);
    const QString k = ClaveCifra();
    QCOMPARE(k.size(), 9);
    const QString cifrada = Cifra(todo, k, 0);
    QCOMPARE(cifrada.size(), todo.size());
    QVERIFY(cifrada != todo);
    QCOMPARE(Cifra(cifrada, k, -1), todo);
    QCOMPARE(Cifra(QString(), k, 0), QString());
    // Byte for byte, with a nine-character key used in turn (the tenth
    // character takes the key's first again).
    const QString fija = QStringLiteral("ABCDEFGHI");
    QCOMPARE(AAnsi(Cifra(QStringLiteral("abcdefghij"), fija, 0)), QByteArray("\xA2\xA4\xA6\xA8\xAA\xAC\xAE\xB0\xB2\xAB"));
    QCOMPARE(Cifra(DesdeAnsi(QByteArray("\xA2\xA4\xA6\xA8\xAA\xAC\xAE\xB0\xB2\xAB")), fija, -1), QStringLiteral("abcdefghij"));
}

void PruebaConfiguracion::cifraCodigo255YModoInvalido()
{
    // The wrap is by 255: code 255 scrambles to the key's own code and comes back as 0.
    const QString k = QStringLiteral("A23456789");
    const QString c = Cifra(QString(CaracterAnsi(255)), k, 0);
    QCOMPARE(CodigoAnsi(c.at(0)), int('A'));
    QCOMPARE(CodigoAnsi(Cifra(c, k, -1).at(0)), 0);
    QCOMPARE(Cifra(QStringLiteral("abc"), k, 1), QString());
    // The key's characters are used in turn.
    QCOMPARE(Cifra(QStringLiteral("\x01\x01"), QStringLiteral("AB"), 0), QStringLiteral("BC"));
}

void PruebaConfiguracion::guardaEscribeLas21LineasYCabecera()
{
    EntornoPrueba e;
    Form2 *f = form2();
    f->Text1->setText(QStringLiteral("lu1abc"));
    f->Text2->setText(QStringLiteral("lu2xyz"));
    f->Text4->setText(QStringLiteral("GF05TJ"));
    f->Text5->setText(QStringLiteral("quser"));
    f->Text6->setText(QStringLiteral("clave"));
    f->Label6->setText(QStringLiteral("/home/lu/cq.wav"));
    QVERIFY(LogEnUso.isEmpty());
    QVERIFY(GuardaConfig());
    QCOMPARE(LogEnUso, QStringLiteral("Log inicial"));
    QStringList l;
    QVERIFY(LeeLineasAnsi(e.ruta(QStringLiteral("config.ini")), &l));
    QCOMPARE(l.size(), 21);
    QCOMPARE(l.at(0), QStringLiteral("Estacion=LU1ABC"));
    QCOMPARE(l.at(1), QStringLiteral("Operador=LU2XYZ"));
    QCOMPARE(l.at(2), QStringLiteral("DiferUTC=-3"));
    QCOMPARE(l.at(3), QStringLiteral("LogenUso=Log inicial"));
    QCOMPARE(l.at(4), QStringLiteral("GridLoca=GF05TJ"));
    QCOMPARE(l.at(7), QStringLiteral("NoBorrar=0"));
    QCOMPARE(l.at(8), QStringLiteral("Pantalla=0"));
    // "clave" scrambled with the delivered key "QvLu7Rx29".
    QVERIFY(e.lee(QStringLiteral("config.ini")).contains("\r\nHAMQpass=\xB4\xE2\xAD\xEB\x9C\r\n"));
    // Saved before any config.ini was read, the look-up's address is its default.
    QCOMPARE(l.at(11), QStringLiteral("RNTQ_web=http://www.tornavia.com.ar"));
    QCOMPARE(l.at(13), QStringLiteral("RNTQpass="));
    QCOMPARE(l.at(16), QStringLiteral("ArcAudio=/home/lu/cq.wav"));
    QCOMPARE(l.at(17), QStringLiteral("Puerto  ="));
    QCOMPARE(l.at(18), QStringLiteral("PinPTT  =0"));
    QCOMPARE(l.at(20), QStringLiteral("TDespues="));
    QVERIFY(e.lee(QStringLiteral("config.ini")).endsWith("TDespues=\r\n"));
    QCOMPARE(form1()->Label2->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(form1()->Frame1->title(), QStringLiteral("Log inicial"));
    Base b;
    QVERIFY(b.abre());
    Consulta q(b, QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='Log inicial'"));
    QVERIFY(q.siguiente());
    QCOMPARE(q.campo(QStringLiteral("Modo")), QString());
    QVERIFY(!q.siguiente());
}

void PruebaConfiguracion::leeClavesEnCualquierLugarYOrden()
{
    EntornoPrueba e;
    const QString k = ClaveCifra();
    QByteArray ini;
    ini += "basura sin clave\r\n";
    ini += "PinPTT  =1\r\n";
    ini += "GridLoca=FF78AB\r\n";
    ini += "LogenUso=Concursos 2024\r\n";
    ini += "HAMQpass=" + AAnsi(Cifra(QStringLiteral("sécreto"), k, 0)) + "\r\n";
    ini += "xEstacion=LU9ZZZ\r\n";  // found anywhere; the value still starts at column 10
    ini += "Operador=LU5OP\r\n";
    ini += "NoBorrar=1\r\n";
    ini += "Puerto  =COM2\r\n";
    ini += "TAntes  =300\r\n";
    ini += "eQSLpass=" + AAnsi(Cifra(QStringLiteral("ñandú"), k, 0)) + "\r\n";
    e.escribe(QStringLiteral("config.ini"), ini);
    LeeConfig();
    Form2 *f = form2();
    QCOMPARE(f->Text1->text(), QStringLiteral("=LU9ZZZ"));
    QCOMPARE(f->Text2->text(), QStringLiteral("LU5OP"));
    QCOMPARE(LogEnUso, QStringLiteral("Concursos 2024"));
    QCOMPARE(f->Text6->text(), QStringLiteral("sécreto"));
    QCOMPARE(f->Text10->text(), QStringLiteral("ñandú"));
    QCOMPARE(f->Text7->text(), QString());
    QVERIFY(f->RTS->isChecked());
    QVERIFY(!f->DTR->isChecked());
    QCOMPARE(f->Puerto->texto(), QStringLiteral("COM2"));
    QCOMPARE(Serie().abierto, QStringLiteral("/dev/ttyS1"));
    QCOMPARE(f->Combo1->texto(), QStringLiteral("300"));
    QCOMPARE(f->Combo2->currentIndex(), -1);
    QCOMPARE(f->Puerto->count(), 21);
    QVERIFY(form1()->Check3->isChecked());
    QCOMPARE(form1()->Label8->text(), QStringLiteral("FF78AB"));
    QCOMPARE(form1()->Label3->text(), QStringLiteral("LU5OP"));
    QCOMPARE(form1()->Frame1->title(), QStringLiteral("Concursos 2024"));
    QVERIFY(WebRnT.startsWith(QLatin1String("http://")));
    QVERIFY(!WebRnT.endsWith(QLatin1Char('/')));

    // A save writes back exactly what was read.
    f->Text1->setText(QStringLiteral("LU9ZZZ"));
    QVERIFY(GuardaConfig());
    ReiniciaGlobales();
    DestruyeFormularios();
    LeeConfig();
    QCOMPARE(form2()->Text6->text(), QStringLiteral("sécreto"));
    QCOMPARE(form2()->Text10->text(), QStringLiteral("ñandú"));
    QCOMPARE(form2()->Text1->text(), QStringLiteral("LU9ZZZ"));
    QCOMPARE(LogEnUso, QStringLiteral("Concursos 2024"));
}

void PruebaConfiguracion::valorConElNombreDeOtraClave_data()
{
    QTest::addColumn<QString>("caja");  // "log" for the log in use
    QTest::addColumn<QString>("valor");
    QTest::newRow("log") << "log" << "Operador=LU5ABC";
    QTest::newRow("log con varias") << "log" << "Estacion=1 Pantalla=1 TAntes  =300";
    QTest::newRow("usuario") << "Text5" << "Estacion=LU9ZZZ";
    QTest::newRow("usuario con la propia") << "Text9" << "eQSLuser=x";
}

// A value that holds another setting's key (a log named "Operador=LU5ABC")
// comes back as typed at the next start, and changes no other setting.
void PruebaConfiguracion::valorConElNombreDeOtraClave()
{
    QFETCH(QString, caja);
    QFETCH(QString, valor);
    EntornoPrueba e;
    Form2 *f = form2();
    f->Text1->setText(QStringLiteral("LU1ABC"));
    f->Text2->setText(QStringLiteral("LU2XYZ"));
    f->Combo1->selecciona(QStringLiteral("100"));
    LogEnUso = QStringLiteral("General");
    if (caja == QLatin1String("log"))
        LogEnUso = valor;
    else
        f->findChild<QLineEdit *>(caja)->setText(valor);
    QVERIFY(GuardaConfig());
    const QByteArray guardado = e.lee(QStringLiteral("config.ini"));
    ReiniciaGlobales();
    DestruyeFormularios();
    LeeConfig();
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    f = form2();
    QCOMPARE(caja == QLatin1String("log") ? LogEnUso : f->findChild<QLineEdit *>(caja)->text(), valor);
    QCOMPARE(f->Text1->text(), QStringLiteral("LU1ABC"));
    QCOMPARE(f->Text2->text(), QStringLiteral("LU2XYZ"));
    // Saved again, every setting is what it was.
    QVERIFY(GuardaConfig());
    QCOMPARE(e.lee(QStringLiteral("config.ini")), guardado);
}

void PruebaConfiguracion::leeArchivoVacioYClaveEnOtrasMayusculas()
{
    EntornoPrueba e;
    Form2 *f = form2();
    f->Text6->setText(QStringLiteral("queda"));
    form1()->Label8->setText(QStringLiteral("GF05"));
    e.escribe(QStringLiteral("config.ini"), QByteArray());
    LeeConfig();
    QCOMPARE(f->Text6->text(), QStringLiteral("queda"));
    QCOMPARE(form1()->Label8->text(), QString());
    e.escribe(QStringLiteral("config.ini"), QByteArray("estacion=LU1AA\r\n"));
    LeeConfig();
    QCOMPARE(f->Text1->text(), QString());
    QCOMPARE(f->Text6->text(), QString());  // a file with lines empties the passwords it lacks
}

void PruebaConfiguracion::grillaEnMinusculasSeRecortaEnLaCaja()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), QByteArray("GridLoca=gf05tj\r\n"));
    LeeConfig();
    // Checked whole, as the main window's locator: only the letters' case was wrong.
    QCOMPARE(form2()->Text4->text(), QStringLiteral("GF05TJ"));
    QCOMPARE(form1()->Label8->text(), QStringLiteral("gf05tj"));
    e.escribe(QStringLiteral("config.ini"), QByteArray("GridLoca=GF0x\r\n"));
    LeeConfig();
    QCOMPARE(form2()->Text4->text(), QStringLiteral("GF0"));
}

void PruebaConfiguracion::claveQueRomperiaLaLineaSeRechaza()
{
    EntornoPrueba e;
    const QString k = ClaveCifra();
    // A character whose scrambled code is a line feed.
    const int codigo = 255 + 10 - CodigoAnsi(k.at(0));
    form2()->Text1->setText(QStringLiteral("LU1AA"));
    QVERIFY(GuardaConfig());
    const QByteArray antes = e.lee(QStringLiteral("config.ini"));
    form2()->Text6->setText(QString(CaracterAnsi(codigo)));
    QVERIFY(!GuardaConfig());
    QVERIFY(e.guion.ultimo().contains(QStringLiteral("QRZ")));
    QCOMPARE(e.lee(QStringLiteral("config.ini")), antes);
}

void PruebaConfiguracion::puertoInexistenteVuelveANinguno()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), QByteArray("Puerto  =COM9\r\n"));
    LeeConfig();
    QCOMPARE(form2()->Puerto->texto(), QStringLiteral("NINGUNO"));
    QVERIFY(e.guion.ultimo().startsWith(QStringLiteral("COM9\n")));
    QCOMPARE(e.guion.mostrados.last().icono, Icono::Exclamacion);
    QVERIFY(Serie().abierto.isEmpty());
}

void PruebaConfiguracion::casillaConValorDos_data()
{
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<int>("estado");  // -1: unchanged
    QTest::newRow("0") << QByteArray("0") << 0;
    QTest::newRow("1") << QByteArray("1") << 1;
    QTest::newRow("2 (gris)") << QByteArray("2") << 1;
    QTest::newRow("3") << QByteArray("3") << -1;
    QTest::newRow("texto") << QByteArray("si") << 0;
}

// "No Borrar" as a check box keeps it: 2 is its grey state, read as ticked.
void PruebaConfiguracion::casillaConValorDos()
{
    QFETCH(QByteArray, valor);
    QFETCH(int, estado);
    for (bool antes : {false, true}) {
        EntornoPrueba e;
        form1()->Timer2->stop();
        form1()->Check3->setChecked(antes);
        e.escribe(QStringLiteral("config.ini"), "Estacion=LU1ABC\r\nLogenUso=A\r\nNoBorrar=" + valor + "\r\n");
        LeeConfig();
        QCOMPARE(form1()->Check3->isChecked(), estado < 0 ? antes : estado == 1);
    }
}

QTEST_MAIN(PruebaConfiguracion)
#include "test_configuracion.moc"
