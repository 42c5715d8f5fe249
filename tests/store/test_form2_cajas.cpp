// The settings window's boxes hold only what config.ini gives back: typed on
// the shown window, composed by the input method or pasted with Ctrl+V, then
// saved, and read again at the next start.
#include "support/entorno.h"
#include "support/textos_tecleados.h"

#include "main/form1.h"
#include "platform/ajustes.h"
#include "platform/ansi.h"
#include "platform/dialogos.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

namespace {

// Puts text into the focused box as the operator would: "teclas" one key per
// whole character ("⇱" is Home, "⇲" End), "metodo" one input-method commit,
// "pega" the clipboard with Ctrl+V.
void Escribe(QLineEdit *c, const QString &como, const QString &texto)
{
    if (como == QLatin1String("metodo")) {
        ConfirmaMetodoDeEntrada(c, texto);
    } else if (como == QLatin1String("pega")) {
        PegaConCtrlV(c, texto);
    } else {
        for (char32_t cp : texto.toUcs4()) {
            if (cp == U'⇱') {
                QTest::keyClick(c, Qt::Key_Home);
                continue;
            }
            if (cp == U'⇲') {
                QTest::keyClick(c, Qt::Key_End);
                continue;
            }
            Teclea(c, QString::fromUcs4(&cp, 1));
        }
    }
}

// The settings window shown and active, as the menu "Configuración" leaves it.
Form2 *Configuracion()
{
    Form2 *f = form2();
    f->Text1->setText(QStringLiteral("LU1ABC"));
    f->show();
    QApplication::setActiveWindow(f);
    if (!QTest::qWaitForWindowActive(f))
        return nullptr;
    return f;
}

// Guardar, then a new start of the program on the same folder.
void GuardaYArranca()
{
    form2()->Command1->click();
    DestruyeFormularios();
    ReiniciaGlobales();
    ReiniciaConfiguracion();
    Form1 *f = form1();
    f->Timer1->stop();
    f->Timer2->stop();
    f->Timer2_Timer();
}

// A character whose scrambled code, as a password's first character, is a line feed.
QString CaracterQueCifraUnSalto()
{
    return QString(CaracterAnsi(255 + 10 - CodigoAnsi(ClaveCifra().at(0))));
}

} // namespace

class PruebaForm2Cajas : public QObject {
    Q_OBJECT
private slots:
    void grillaSeRevisaEntera_data();
    void grillaSeRevisaEntera();
    void cuentasSoloLoQueConfigGuarda_data();
    void cuentasSoloLoQueConfigGuarda();
    void archivoDeAudioQueConfigNoGuarda();
    void grillaIncompletaNoSeGuarda_data();
    void grillaIncompletaNoSeGuarda();
    void diferenciaUTCDeMenos12AMas14_data();
    void diferenciaUTCDeMenos12AMas14();
};

void PruebaForm2Cajas::grillaSeRevisaEntera_data()
{
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("luego");  // typed after
    QTest::addColumn<QString>("queda");
    QTest::newRow("cifra delante, tecleada") << "" << 0 << "teclas" << "GF0⇱1" << "⇲5TJ" << "GF05TJ";
    QTest::newRow("letra delante, compuesta") << "GF05" << 0 << "metodo" << "X" << "⇲TJ" << "GF05TJ";
    QTest::newRow("cifra delante, pegada") << "GF" << 0 << "pega" << "1" << "⇲05TJ" << "GF05TJ";
    QTest::newRow("letra entre las cifras") << "GF05" << 3 << "teclas" << "T" << "⇲TJ" << "GF05TJ";
    QTest::newRow("minúsculas pegadas") << "" << 0 << "pega" << "gf05tj" << "" << "GF05TJ";
    QTest::newRow("al final, tecleada") << "GF05" << 4 << "teclas" << "7TJ" << "" << "GF05TJ";
    QTest::newRow("todo reemplazado, pegado") << "GF05TJ" << -1 << "pega" << "1FF78WW" << "" << "FF78WW";
}

// Every change is checked whole, as the main window's locator: what is put in
// before the end cannot push the others out of their places.
void PruebaForm2Cajas::grillaSeRevisaEntera()
{
    QFETCH(QString, inicial);
    QFETCH(int, cursor);
    QFETCH(QString, como);
    QFETCH(QString, texto);
    QFETCH(QString, luego);
    QFETCH(QString, queda);
    EntornoPrueba e;
    Form2 *f = Configuracion();
    QVERIFY(f);
    f->Text4->setFocus();
    f->Text4->setText(inicial);
    if (cursor < 0)
        f->Text4->selectAll();
    else
        f->Text4->setCursorPosition(cursor);
    Escribe(f->Text4, como, texto);
    // What was put in before the end pushed nothing out of its place.
    QVERIFY2(queda.isEmpty() || queda.startsWith(f->Text4->text()), qPrintable(f->Text4->text()));
    Escribe(f->Text4, QStringLiteral("teclas"), luego);
    QCOMPARE(f->Text4->text(), queda);
    GuardaYArranca();
    QCOMPARE(form2()->Text4->text(), queda);
    QCOMPARE(form1()->Label8->text(), queda);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
}

void PruebaForm2Cajas::cuentasSoloLoQueConfigGuarda_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");  // empty: taken with no message
    const QString salto = QStringLiteral(" no puede tener saltos de línea ni tabulaciones!");
    QTest::newRow("emoji tecleado") << "Text8" << "teclas" << "x😀" << "x"
                                    << "El usuario de Tornavia no puede tener el carácter \"😀\": config.ini no puede guardarlo.";
    QTest::newRow("emoji en la contraseña") << "Text6" << "teclas" << "ñandú😀" << "ñandú"
                                            << "La contraseña de QRZ no puede tener el carácter \"😀\": config.ini no puede guardarlo.";
    QTest::newRow("cirílico compuesto") << "Text5" << "metodo" << "Жуков" << ""
                                        << "El usuario de QRZ no puede tener el carácter \"Ж\": config.ini no puede guardarlo.";
    QTest::newRow("saltos pegados") << "Text9" << "pega" << "a\nb\tc" << "" << "El usuario de eQSL" + salto;
    QTest::newRow("salto pegado en la contraseña") << "Text10" << "pega" << "clave\r\n" << ""
                                                   << "La contraseña de eQSL" + salto;
    QTest::newRow("tabulación pegada en RnT") << "pass_rnt" << "pega" << "uno\tdos" << ""
                                              << "La contraseña de RnT" + salto;
    QTest::newRow("demasiado largo") << "Text8" << "pega" << QString(101, QLatin1Char('a')) << ""
                                     << "El usuario de Tornavia puede tener hasta 100 caracteres!";
    QTest::newRow("cifrado partiría la línea") << "Text7" << "teclas" << "\x01" << ""
                                               << "La contraseña de Tornavia tiene caracteres que no se pueden guardar "
                                                  "en config.ini.\nUse otra contraseña.";
    QTest::newRow("correo pegado") << "user_rnt" << "pega" << "operadora.núñez@example.org"
                                   << "operadora.núñez@example.org" << "";
    QTest::newRow("acentos compuestos") << "Text7" << "metodo" << "pingüino€" << "pingüino€" << "";
    QTest::newRow("cien caracteres") << "Text9" << "pega" << QString(100, QLatin1Char('b')) << QString(100, QLatin1Char('b'))
                                     << "";
    // Apostrophes, quotes and backslashes come back as typed; other scripts are refused whole.
    for (const TextoTecleado &t : TextosTecleados()) {
        const struct {
            const char *caja, *que;
        } cajas[] = {{"Text5", "El usuario de QRZ"}, {"Text9", "El usuario de eQSL"}};
        for (const auto &c : cajas) {
            if (CabeEnAnsi(t.texto))
                QTest::addRow("%s, %s", t.fila, c.caja) << c.caja << "teclas" << t.texto << t.texto << "";
            else
                QTest::addRow("%s, %s", t.fila, c.caja)
                    << c.caja << "pega" << t.texto << ""
                    << QStringLiteral("%1 no puede tener el carácter \"%2\": config.ini no puede guardarlo.")
                           .arg(QString::fromUtf8(c.que), t.texto.left(1));
        }
    }
}

// What config.ini cannot hold on its line is refused where it is put in, with
// the reason; what it can hold comes back after Guardar and a new start.
void PruebaForm2Cajas::cuentasSoloLoQueConfigGuarda()
{
    QFETCH(QString, caja);
    QFETCH(QString, como);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    if (texto == QLatin1String("\x01"))
        texto = CaracterQueCifraUnSalto();
    Form2 *f = Configuracion();
    QVERIFY(f);
    auto *c = f->findChild<QLineEdit *>(caja);
    QVERIFY(c);
    c->setFocus();
    Escribe(c, como, texto);
    QCOMPARE(c->text(), queda);
    QCOMPARE(e.guion.textos().join(QLatin1Char('|')), mensaje);
    if (!mensaje.isEmpty())
        QCOMPARE(e.guion.mostrados.last().icono, Icono::Exclamacion);
    // The box goes on taking keys after a refusal, up to what config.ini keeps.
    e.guion.limpia();
    Teclea(c, QStringLiteral("z"));
    if (queda.size() < kLargoValorConfig)
        queda += QLatin1Char('z');
    QCOMPARE(c->text(), queda);
    e.guion.limpia();
    GuardaYArranca();
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    QCOMPARE(form2()->findChild<QLineEdit *>(caja)->text(), queda);
}

// The audio file's path is stored in config.ini too: one it cannot hold is not taken.
void PruebaForm2Cajas::archivoDeAudioQueConfigNoGuarda()
{
    EntornoPrueba e;
    Form2 *f = form2();
    f->Label6->setText(QStringLiteral("/home/operador/cq.wav"));
    QString elegido = QStringLiteral("/home/operador/Звуки/cq.wav");
    FijaContestadorDialogos([&elegido](bool, const QString &, const QString &) { return elegido; });
    f->Command5_Click();
    QCOMPARE(f->Label6->text(), QStringLiteral("/home/operador/cq.wav"));
    QCOMPARE(e.guion.ultimo(),
             QStringLiteral("La ruta del archivo de audio no puede tener el carácter \"З\": config.ini no puede guardarlo."));
    elegido = QStringLiteral("/home/operador/Llamadas de prueba/cq señal.wav");
    f->Command5_Click();
    QCOMPARE(f->Label6->text(), elegido);
    f->Text1->setText(QStringLiteral("LU1ABC"));
    GuardaYArranca();
    QCOMPARE(form2()->Label6->text(), elegido);
}

void PruebaForm2Cajas::grillaIncompletaNoSeGuarda_data()
{
    QTest::addColumn<QString>("tecleada");
    QTest::addColumn<QString>("como");  // "enter" in the locator box, or a click on "guardar" or "cancelar"
    for (const char *grilla : {"gf0", "gf05r", "g"})
        for (const char *como : {"enter", "guardar", "cancelar"})
            QTest::addRow("%s, %s", grilla, como) << QString::fromLatin1(grilla) << QString::fromLatin1(como);
}

// A locator of 1 to 5 characters is refused by every way out that saves:
// config.ini keeps the whole one it had, and the window stays open on the box.
void PruebaForm2Cajas::grillaIncompletaNoSeGuarda()
{
    QFETCH(QString, tecleada);
    QFETCH(QString, como);
    EntornoPrueba e;
    Form2 *f = Configuracion();
    QVERIFY(f);
    f->Text4->setText(QStringLiteral("GF05TJ"));
    QVERIFY(GuardaConfig());
    const QByteArray antes = e.lee(QStringLiteral("config.ini"));
    QVERIFY(antes.contains("GridLoca=GF05TJ\r\n"));
    f->Text4->setFocus();
    QTRY_VERIFY(f->Text4->hasFocus());
    f->Text4->selectAll();
    Escribe(f->Text4, QStringLiteral("teclas"), tecleada);
    QCOMPARE(f->Text4->text(), tecleada.toUpper());
    // The buttons are clicked as code clicks them: the focus stays in the box.
    if (como == QLatin1String("enter"))
        QTest::keyClick(f->Text4, Qt::Key_Return);
    else if (como == QLatin1String("guardar"))
        f->Command1->click();
    else
        f->Command2->click();
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("Grilla incorrecta!")});
    QCOMPARE(e.lee(QStringLiteral("config.ini")), antes);
    QVERIFY(f->isVisible());
    QTRY_VERIFY(f->Text4->hasFocus());
    QCOMPARE(form1()->Label8->text(), QStringLiteral("GF05TJ"));
    f->hide();
}

void PruebaForm2Cajas::diferenciaUTCDeMenos12AMas14_data()
{
    QTest::addColumn<QString>("tecleada");
    QTest::addColumn<QString>("como");  // "enter", "guardar", "cancelar": every way out that saves
    QTest::addColumn<bool>("guarda");
    for (const char *como : {"enter", "guardar", "cancelar"}) {
        const QString c = QString::fromLatin1(como);
        QTest::addRow("-13, %s", como) << "-13" << c << false;
        QTest::addRow("-12, %s", como) << "-12" << c << true;
        QTest::addRow("14, %s", como) << "14" << c << true;
        QTest::addRow("15, %s", como) << "15" << c << false;
        QTest::addRow("-39, %s", como) << "-39" << c << false;
        QTest::addRow("vacía, %s", como) << "" << c << false;
        QTest::addRow("signo suelto, %s", como) << "-" << c << false;
    }
}

// Every time typed as local is converted by this difference: a typo of
// "-39" would put each one 36 h off. Zones go from -12 to +14; anything else
// is refused by every way out that saves, and config.ini keeps what it had.
void PruebaForm2Cajas::diferenciaUTCDeMenos12AMas14()
{
    QFETCH(QString, tecleada);
    QFETCH(QString, como);
    QFETCH(bool, guarda);
    EntornoPrueba e;
    Form2 *f = Configuracion();
    QVERIFY(f);
    f->Text3->setText(QStringLiteral("-3"));
    QVERIFY(GuardaConfig());
    const QByteArray antes = e.lee(QStringLiteral("config.ini"));
    QVERIFY(antes.contains("DiferUTC=-3\r\n"));
    f->Text3->setFocus();
    QTRY_VERIFY(f->Text3->hasFocus());
    f->Text3->selectAll();
    QTest::keyClick(f->Text3, Qt::Key_Backspace);
    Escribe(f->Text3, QStringLiteral("teclas"), tecleada);
    QCOMPARE(f->Text3->text(), tecleada);
    if (como == QLatin1String("enter"))
        QTest::keyClick(f->Text3, Qt::Key_Return);
    else if (como == QLatin1String("guardar"))
        f->Command1->click();
    else
        f->Command2->click();
    if (guarda) {
        QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
        QVERIFY(e.lee(QStringLiteral("config.ini")).contains("DiferUTC=" + tecleada.toLatin1() + "\r\n"));
        QVERIFY(!f->isVisible());
        return;
    }
    QCOMPARE(e.guion.textos(),
             QStringList{QStringLiteral("La Diferencia UTC debe ser un número entero de horas entre -12 y +14!")});
    QCOMPARE(e.guion.mostrados.first().icono, Icono::Exclamacion);
    QCOMPARE(e.lee(QStringLiteral("config.ini")), antes);
    QVERIFY(f->isVisible());
    QTRY_VERIFY(f->Text3->hasFocus());
    f->hide();
}

QTEST_MAIN(PruebaForm2Cajas)
#include "test_form2_cajas.moc"
