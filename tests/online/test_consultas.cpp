/*
 * Runs the callbook look-ups end to end against a local HTTP server. Most tests build an Escena,
 * script the server's answers by path or with one handler, start a search from a button, a key or
 * a search function, and then check the requests that arrived, the result window's title, text and
 * width, the trace in Text4, and the messages the test environment collected. Two tests check
 * ResultadoQRZ and ArmaResultadoRnT directly, with no network. The rest put limits on what an
 * answer can do: its size, cut transfers, control and invisible characters, redirections and
 * certificates.
 */
#include "support/entorno.h"
#include "support/memoria.h"
#include "support/servidor_http.h"

#include "main/form1.h"
#include "main/form5.h"
#include "online/consultas.h"
#include "online/form33.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// Setup shared by most tests. Both members are built before the constructor body runs, so the
// server is pointed at the services before form1() first makes the main window. The main window's
// Timer1 and Timer2 are stopped, so a look-up only starts when the test starts it.
struct Escena {
    EntornoPrueba e;
    ServidorHttp s;
    Form1 *f = nullptr;
    Escena()
    {
        s.apuntaServicios(e.carpeta());
        // ReiniciaWeb runs at both ends of a scene. The tests also call it between two look-ups on
        // the same scene.
        ReiniciaWeb();
        // The wait for a look-up, in milliseconds. qrzSinRespuesta lowers it to 200 so that the
        // no-answer case ends quickly.
        MsEsperaConsulta = 5000;
        f = form1();
        f->Timer1->stop();
        f->Timer2->stop();
        f->Timer8->setInterval(20);  // the one-second delay before an RnT answer is read
        // rntAntesDeEstarListo sets this back to false. It checks that the request is still sent,
        // but the URL is traced instead of the result window being shown.
        ProgramaListo = true;
    }
    // Calls ReiniciaWeb again, as the constructor did, so the next test's scene starts from the
    // same call.
    ~Escena() { ReiniciaWeb(); }
    // What the result window shows when it opens; Esc hides it.
    struct Vista {
        // Stays false until the show hook runs. A view returned after Espera timed out therefore
        // says the window never opened.
        bool mostrada = false;
        QString titulo, texto;
        // The value Form33::Ancho() gives when shown. The tests expect 5910 for QRZ from either
        // window, 8000 for RnT from the main window and 5800 for RnT from the editor.
        int ancho = 0;
    };
    // Hooks the result window's show, then runs arranque and spins the event loop for up to 5 s
    // until the hook has run. The hook copies the title, text and width, runs adentro while the
    // window is up, and then presses Esc. Esc is what lets a modal window return to the code that
    // opened it. The last 50 ms wait lets queued events settle before the caller checks anything.
    Vista Espera(std::function<void()> arranque, std::function<void(Form33 *)> adentro = {})
    {
        Vista v;
        Form33 *w = form33();
        AlMostrarse(w, [&] {
            v.mostrada = true;
            v.titulo = w->windowTitle();
            v.texto = w->Text1->toPlainText();
            v.ancho = w->Ancho();
            // adentro runs before Esc, so it can click the window's buttons while they are still
            // on screen.
            if (adentro)
                adentro(w);
            QTest::keyClick(w->Text1, Qt::Key_Escape);
        });
        arranque();
        // On timeout the view comes back with mostrada false. Callers check that field instead of
        // failing here.
        if (!QTest::qWaitFor([&] { return v.mostrada; }, 5000))
            v.mostrada = false;
        QTest::qWait(50);
        return v;
    }
};

// A record with every field ResultadoQRZ formats. The expected text puts Estado before the country
// and ZIP after it, which is not the order of the tags.
const QByteArray kRegistroQRZ =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><QRZDatabase><Callsign><call>lu1xyz</call><aliases>lu1xy</aliases>"
    "<fname>Juan</fname><name>Pérez</name><addr1>Calle 1</addr1><addr2>Rosario</addr2><state>SF</state><zip>2000</zip>"
    "<country>Argentina</country><grid>FF97</grid><email>j@x.ar</email></Callsign></QRZDatabase>";

// A record answer repeats the session key, as the call book sends it.
const QByteArray kRegistroQRZConClave =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><QRZDatabase><Callsign><call>lu1xyz</call><fname>Juan</fname>"
    "<name>Pérez</name></Callsign><Session><Key>k3y+1</Key><Count>12</Count><SubExp>non-subscriber</SubExp>"
    "<Message>Session k3y+1 open</Message></Session></QRZDatabase>";

// An RnT record. ArmaResultadoRnT upper-cases call and aliases, prefixes the grid with "Grid
// Locator:" and ultimo with "último QSO:".
const QByteArray kRegistroRnT =
    "<?xml version=\"1.0\"?><rnt><call>lu1xyz</call><aliases>lu9x</aliases><name>Juan Pérez</name><addr1>Calle 1</addr1>"
    "<addr2>Rosario</addr2><grid>FF97PC</grid><email>j@x.ar</email><ultimo>01/02/2024</ultimo></rnt>";

}  // namespace

class PruebaConsultas : public QObject {
    Q_OBJECT
private slots:
    void resultadoQRZ_data();
    void resultadoQRZ();
    void resultadoRnT();

    void qrzSinCuentaNoEnvia();
    void qrzLoginConsultaYResultado();
    void qrzErrorDelServicio();
    void qrzNoEncontradoYRespuestaIlegible();
    void qrzSinRespuesta();
    void hamqthConCuentaDeAjustes();

    void rntDesdeVentanaConBotonesDeCopia();
    void rntDesdeEditorVaAlServicioYEsAngosta();
    void rntNoEncontradoEIlegible();
    void rntAntesDeEstarListo();
    void segundaRespuestaNoAbreOtraVentana();
    void escConservaBotonesCierreLosRestaura();

    void cuentaRnTRespuestaYTiempoAgotado();

    void rntEnElPrimerArranqueConCtrlL();
    void rntRespuestaEnormeSeRechaza();
    void rntRespuestaCortadaEsFalla_data();
    void rntRespuestaCortadaEsFalla();
    void trazaSoloConLasPrimerasLineas();
    void fechasSinHuecoTrasLaBarra();

    void palabraEnormeSeMuestraAcotada_data();
    void palabraEnormeSeMuestraAcotada();
    void controlesNoLleganAObs_data();
    void controlesNoLleganAObs();
    void causaNombrada_data();
    void causaNombrada();
    void lSigueUnaRedireccionDelMismoHost_data();
    void lSigueUnaRedireccionDelMismoHost();
    void cuentaRnTConPalabraEnorme();
    void cuentaRnTSeAlcanzaConTabYClic();
};

// Each row pairs a QRZ answer with the exact text ResultadoQRZ builds from it for the searched
// call LU1XYZ.
void PruebaConsultas::resultadoQRZ_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("texto");
    QTest::newRow("completo") << QString::fromUtf8(kRegistroQRZ)
                              << QStringLiteral("LU1XYZ\r\nAlias: LU1XY\r\nJuan Pérez\r\nCalle 1\r\nRosario\r\nEstado: SF\r\n"
                                                "Argentina\r\nZIP: 2000\r\nGrid Locator: FF97\r\nemail: j@x.ar\r\n");
    // Traced from these rows: with no name tag, fname is followed by addr1 with no break, so "Ann"
    // and "Main" give "AnnMain". With only name, the line is fname, a space and name, so it starts
    // with a space.
    QTest::newRow("sólo fname") << "<call>k1a</call><fname>Ann</fname><addr1>Main</addr1>" << "K1A\r\nAnnMain\r\n";
    QTest::newRow("sólo name") << "<call>k1a</call><name>Lee</name>" << "K1A\r\n Lee\r\n";
    // An empty call still makes an empty first line, and a Count tag appears as a line of its own.
    // With no call tag at all, the text is the searched call plus the not-found phrase.
    QTest::newRow("call vacío") << "<call></call><Count>3</Count>" << "\r\n3\r\n";
    QTest::newRow("sin call") << "<Session><Error>Not found</Error></Session>" << "LU1XYZ No está en QRZ!";
}

void PruebaConsultas::resultadoQRZ()
{
    QFETCH(QString, xml);
    QFETCH(QString, texto);
    QCOMPARE(ResultadoQRZ(xml, QStringLiteral("LU1XYZ")), texto);
}

// Unlike QRZ, the last line (último QSO) has no trailing CRLF. nombre and email keep their CRLF,
// while grilla is the bare locator that gets copied to Text2.
void PruebaConsultas::resultadoRnT()
{
    ResultadoRnT r = ArmaResultadoRnT(QString::fromUtf8(kRegistroRnT), QStringLiteral("LU1XYZ"));
    QCOMPARE(r.texto, QStringLiteral("LU1XYZ\r\nAlias: LU9X\r\nJuan Pérez\r\nCalle 1\r\nRosario\r\nGrid Locator: FF97PC\r\n"
                                     "j@x.ar\r\núltimo QSO: 01/02/2024"));
    QCOMPARE(r.nombre, QStringLiteral("Juan Pérez\r\n"));
    QCOMPARE(r.email, QStringLiteral("j@x.ar\r\n"));
    QCOMPARE(r.grilla, QStringLiteral("FF97PC"));
    // An rnt element with no call gives only the not-found text, and all three copy fields stay
    // empty.
    r = ArmaResultadoRnT(QStringLiteral("<?xml version=\"1.0\"?><rnt/>"), QStringLiteral("LU1XYZ"));
    QCOMPARE(r.texto, QStringLiteral("LU1XYZ No está en Rnt!"));
    QVERIFY(r.nombre.isEmpty() && r.email.isEmpty() && r.grilla.isEmpty());
    // An empty call gives an empty first line. The email follows with no "email:" label.
    r = ArmaResultadoRnT(QStringLiteral("<?xml?><call></call><email>a@b</email>"), QStringLiteral("X"));
    QCOMPARE(r.texto, QStringLiteral("\r\na@b\r\n"));
    QVERIFY(r.nombre.isEmpty());
}

// A user in Text5 with no password in Text6 is refused with an exclamation icon. The searched call
// is still recorded, and after 100 ms the server has received nothing.
void PruebaConsultas::qrzSinCuentaNoEnvia()
{
    Escena x;
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    form2()->Text5->setText(QStringLiteral("yo"));
    x.f->Command13->click();
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("Sin configurar Usuario o Contraseña!"));
    QCOMPARE(x.e.guion.mostrados.last().icono, Icono::Exclamacion);
    QCOMPARE(IndicativoBuscado, QStringLiteral("LU1XYZ"));
    QTest::qWait(100);
    QCOMPARE(x.s.peticiones.size(), 0);
}

// Text5 and Text6 go into the login as username and password, separated by ';' and
// percent-encoded. For example, ';' becomes %3B, '&' becomes %26, the space becomes %20 and 'ñ'
// becomes %C3%B1. The key from the login goes into the second request as s, with '+' becoming %2B.
void PruebaConsultas::qrzLoginConsultaYResultado()
{
    Escena x;
    form2()->Text5->setText(QStringLiteral("lu1abc"));
    form2()->Text6->setText(QStringLiteral("p;a&s ñ"));
    x.s.guion(QStringLiteral("/xml/"), Xml("<?xml version=\"1.0\"?><QRZDatabase><Session><Key>k3y+1</Key></Session></QRZDatabase>"));
    x.s.guion(QStringLiteral("/xml/current/"), Xml(kRegistroQRZConClave));
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    const auto v = x.Espera([&] { x.f->Command13->click(); });
    QVERIFY(v.mostrada);
    QCOMPARE(x.s.peticiones.size(), 2);
    QCOMPARE(x.s.peticiones[0].consulta, QStringLiteral("username=lu1abc;password=p%3Ba%26s%20%C3%B1"));
    QCOMPARE(x.s.peticiones[1].consulta, QStringLiteral("s=k3y%2B1;callsign=LU1XYZ"));
    QCOMPARE(v.titulo, QStringLiteral("QRZ"));
    QCOMPARE(v.ancho, 5910);
    // The window's plain text uses LF, so the expected text is the function's output with each
    // CRLF turned into LF.
    QCOMPARE(v.texto, ResultadoQRZ(QString::fromUtf8(kRegistroQRZConClave), QStringLiteral("LU1XYZ")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The session key is never traced, neither from the login nor from the record.
    QVERIFY(x.f->Text4->toPlainText().contains(QLatin1String("<call>lu1xyz</call>")));
    QVERIFY2(!x.f->Text4->toPlainText().contains(QLatin1String("k3y")), qPrintable(x.f->Text4->toPlainText()));
    // A successful look-up raises no message.
    QVERIFY(x.e.guion.mostrados.isEmpty());
}

// The login answer carries both a Key and an Error. The Error wins: a critical message quotes it,
// and only the login request is made.
void PruebaConsultas::qrzErrorDelServicio()
{
    Escena x;
    form2()->Text5->setText(QStringLiteral("yo"));
    form2()->Text6->setText(QStringLiteral("mala"));
    x.s.guion(QStringLiteral("/xml/"), Xml("<?xml?><Session><Key>abc</Key><Error>Password incorrect</Error></Session>"));
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    x.f->Command13->click();
    QVERIFY(QTest::qWaitFor([&] { return !x.e.guion.mostrados.isEmpty(); }, 5000));
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("QRZ dice:\r\nPassword incorrect"));
    QCOMPARE(x.e.guion.mostrados.last().icono, Icono::Critico);
    QTest::qWait(100);
    QCOMPARE(x.s.peticiones.size(), 1);
}

void PruebaConsultas::qrzNoEncontradoYRespuestaIlegible()
{
    Escena x;
    form2()->Text5->setText(QStringLiteral("yo"));
    form2()->Text6->setText(QStringLiteral("clave"));
    // An empty Error beside a Key lets the login go on to the record query.
    x.s.guion(QStringLiteral("/xml/"), Xml("<?xml?><Session><Error></Error><Key>abc</Key></Session>"));
    x.s.guion(QStringLiteral("/xml/current/"), Xml("<?xml?><Session><Error>Not found: ZZ9</Error></Session>"));
    form5()->Text2->setText(QStringLiteral("ZZ9"));
    // The editor's QRZ button searches the call in form5's Text2. The not-found text names ZZ9 and
    // the window width is the same 5910.
    auto v = x.Espera([&] { form5()->Command13->click(); });
    QCOMPARE(v.texto, QStringLiteral("ZZ9 No está en QRZ!"));
    QCOMPARE(v.ancho, 5910);

    ReiniciaWeb();
    // responde replaces the per-path script with one handler for every request. Here that handler
    // returns an HTML page instead of XML.
    x.s.responde([](const PeticionHttp &) { return Pagina("<html><body>Mantenimiento</body></html>"); });
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    x.f->Command13->click();
    QVERIFY(QTest::qWaitFor([&] { return !x.e.guion.mostrados.isEmpty(); }, 5000));
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("La respuesta de QRZ no se pudo leer!"));
    // An unreadable answer gives a message and no result window.
    QVERIFY(!form33()->isVisible());
}

void PruebaConsultas::qrzSinRespuesta()
{
    Escena x;
    MsEsperaConsulta = 200;
    form2()->Text5->setText(QStringLiteral("yo"));
    form2()->Text6->setText(QStringLiteral("clave"));
    // The login request never gets an answer, so the 200 ms wait set above runs out.
    x.s.guion(QStringLiteral("/xml/"), SinRespuesta());
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    x.f->Command13->click();
    QVERIFY(QTest::qWaitFor([&] { return !x.e.guion.mostrados.isEmpty(); }, 5000));
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("No parace haber conexión con internet!"));
    // Waiting past the 200 ms limit proves that the timeout and any late end of the transfer do
    // not both report.
    QTest::qWait(300);
    QCOMPARE(x.e.guion.mostrados.size(), 1);  // one end, one message
}

void PruebaConsultas::hamqthConCuentaDeAjustes()
{
    Escena x;
    // Command12 searches HamQTH. The test sets no account, and the query is compared with a fixed
    // literal. The field name Corresponsal is left empty, so the searched call is whatever
    // IndicativoHamQTH() gives.
    x.s.guion(QStringLiteral("/xml.php"), Xml("<?xml?><HamQTH><session><error>Wrong user name or password</error></session></HamQTH>"));
    x.f->Command12->click();
    QVERIFY(x.s.esperaPeticiones(1));
    QCOMPARE(x.s.peticiones[0].consulta, QStringLiteral("u=lu9qvx&p=51936048"));
    QCOMPARE(IndicativoBuscado, IndicativoHamQTH());
}

// Command14 searches RnT from the main window. The call is sent as typed, with '/' encoded as %2F.
// Each copy button replaces Obs: the name replaces "previo", then the email replaces the name, and
// neither copy keeps the CRLF. After the three buttons, Text2 holds the locator and all three
// buttons are disabled.
void PruebaConsultas::rntDesdeVentanaConBotonesDeCopia()
{
    Escena x;
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), Xml(kRegistroRnT));
    x.f->Obs->setText(QStringLiteral("previo"));
    x.f->Corresponsal->setText(QStringLiteral("lu1xyz/p"));
    QString obsTrasNombre, obsTrasEmail;
    bool botonesVisibles = false;
    const auto v = x.Espera([&] { x.f->Command14->click(); },
                            [&](Form33 *w) {
                                // The copy buttons count as visible only if they are shown and
                                // Frame1 ends inside the window's width.
                                botonesVisibles = w->Command1->isVisible() && w->Frame1->geometry().right() < w->width();
                                w->Command1->click();
                                obsTrasNombre = x.f->Obs->text();
                                w->Command2->click();
                                obsTrasEmail = x.f->Obs->text();
                                w->Command4->click();
                            });
    QVERIFY(v.mostrada);
    QCOMPARE(x.s.peticiones.size(), 1);
    QCOMPARE(x.s.peticiones[0].consulta, QStringLiteral("qrz=lu1xyz%2Fp"));
    QCOMPARE(v.titulo, QStringLiteral("Tornavia"));
    QCOMPARE(v.ancho, 8000);
    QVERIFY(botonesVisibles);
    QVERIFY(v.texto.startsWith(QStringLiteral("LU1XYZ\nAlias: LU9X\nJuan Pérez\n")));
    QCOMPARE(obsTrasNombre, QStringLiteral("Juan Pérez"));
    QCOMPARE(obsTrasEmail, QStringLiteral("j@x.ar"));
    QCOMPARE(x.f->Text2->text(), QStringLiteral("FF97PC"));
    QVERIFY(!form33()->Command1->isEnabled() && !form33()->Command2->isEnabled() && !form33()->Command4->isEnabled());
    QVERIFY(!BusquedaDesdeEdicion);
    QVERIFY(x.f->Text4->toPlainText().contains(QLatin1String("<ultimo>")));
}

void PruebaConsultas::rntDesdeEditorVaAlServicioYEsAngosta()
{
    Escena x;
    // The editor's RnT search reaches the local server even though WebRnT points at a .invalid
    // host.
    WebRnT = QStringLiteral("http://otro.invalid");  // the editor does not use the settings' base
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), Xml(kRegistroRnT));
    form5()->Text2->setText(QStringLiteral("LU1XYZ"));
    const auto v = x.Espera([&] { form5()->Command3->click(); });
    QVERIFY(v.mostrada);
    QCOMPARE(v.ancho, 5800);
    QVERIFY(BusquedaDesdeEdicion);
    // 5760 / 15 is 384, so the window is narrower than 384 px, which the comment says leaves the
    // copy buttons outside.
    QVERIFY(form33()->width() * 15 < 5760);  // the copy buttons lie outside the window

    // With WebRnT back on the server, the same record searched from the main window opens 8000
    // wide.
    WebRnT = x.s.base();
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    QCOMPARE(x.Espera([&] { x.f->Command14->click(); }).ancho, 8000);
}

void PruebaConsultas::rntNoEncontradoEIlegible()
{
    Escena x;
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), Xml("<?xml version=\"1.0\"?><rnt></rnt>"));
    x.f->Corresponsal->setText(QStringLiteral("LU5ZZZ"));
    QCOMPARE(x.Espera([&] { x.f->Command14->click(); }).texto, QStringLiteral("LU5ZZZ No está en Rnt!"));

    ReiniciaWeb();
    // An HTTP 500 carrying HTML gives the unreadable-answer message naming the service, and no
    // window.
    x.s.responde([](const PeticionHttp &) {
        RespuestaGuion r = Pagina("<html><body>Error interno</body></html>");
        r.estado = 500;
        return r;
    });
    x.f->Command14->click();
    QVERIFY(QTest::qWaitFor([&] { return !x.e.guion.mostrados.isEmpty(); }, 5000));
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("La respuesta de Tornavia no se pudo leer!"));
    QVERIFY(!form33()->isVisible());
}

void PruebaConsultas::rntAntesDeEstarListo()
{
    Escena x;
    // ProgramaListo is false from here on. The request is still made, but the trace receives the
    // full request URL and no window is shown.
    ProgramaListo = false;
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), Xml(kRegistroRnT));
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    x.f->Command14->click();
    QVERIFY(x.s.esperaPeticiones(1));
    QVERIFY(QTest::qWaitFor([&] { return !x.f->Text4->toPlainText().isEmpty(); }, 5000));
    QTest::qWait(100);
    QCOMPARE(x.f->Text4->toPlainText().trimmed(), x.s.base() + QStringLiteral("/php/quenarix_rnt.php?qrz=LU1XYZ"));
    QVERIFY(!Form33Cargado() || !form33()->isVisible());
}

void PruebaConsultas::segundaRespuestaNoAbreOtraVentana()
{
    Escena x;
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), Xml(kRegistroRnT));
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), Xml("<?xml?><call>lu2bbb</call>"));
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    int vecesMostrada = 0;
    QString textoFinal;
    // Counts Show events on the result window without filtering them out, because it returns
    // false.
    struct Cuenta : QObject {
        int *n;
        explicit Cuenta(int *c) : n(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Show)
                ++*n;
            return false;
        }
    } cuenta(&vecesMostrada);
    form33()->installEventFilter(&cuenta);
    x.Espera([&] { x.f->Command14->click(); },
             [&](Form33 *w) {
                 x.f->Corresponsal->setText(QStringLiteral("LU2BBB"));
                 // A second search while the first window is up reuses that window. Its text
                 // becomes the second record and it is shown only once.
                 x.f->Command14_Click();  // a second answer while the first is on screen
                 QVERIFY(QTest::qWaitFor([&] { return w->Text1->toPlainText().startsWith(QLatin1String("LU2BBB")); }, 5000));
                 textoFinal = w->Text1->toPlainText();
             });
    QCOMPARE(textoFinal, QStringLiteral("LU2BBB\n"));
    QCOMPARE(vecesMostrada, 1);
}

void PruebaConsultas::escConservaBotonesCierreLosRestaura()
{
    Escena x;
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), Xml(kRegistroRnT));
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    // The first pass clicks Command1 and then Esc hides the window. The second pass reads Command1
    // on the next show.
    x.Espera([&] { x.f->Command14->click(); }, [](Form33 *w) { w->Command1->click(); });
    bool nombreHabilitado = true;
    x.Espera([&] { x.f->Command14->click(); }, [&](Form33 *w) { nombreHabilitado = w->Command1->isEnabled(); });
    QVERIFY(!nombreHabilitado);  // Esc only hid the window

    Form33 *w = form33();
    // close() instead of Esc. The wait ends when Form33Cargado reports no window or form33() gives
    // a new one. The new window has Command1 enabled again and Label1 back at its designer text.
    AlMostrarse(w, [w] { w->close(); });
    x.f->Command14->click();
    QVERIFY(QTest::qWaitFor([&] { return !Form33Cargado() || form33() != w; }, 5000));
    QTest::qWait(50);
    QVERIFY(form33()->Command1->isEnabled());  // the close box unloaded it
    QCOMPARE(form33()->Label1->text(), QStringLiteral("Label1"));
}

void PruebaConsultas::cuentaRnTRespuestaYTiempoAgotado()
{
    Escena x;
    Form2 *f2 = form2();
    // The account check (Command4 on the settings window) sends user, pass and micall. '@' becomes
    // %40 and '&' becomes %26.
    f2->user_rnt->setText(QStringLiteral("yo@mail.com"));
    f2->pass_rnt->setText(QStringLiteral("p@ss&1"));
    f2->Text1->setText(QStringLiteral("LU1ABC"));
    RespuestaGuion respuesta = Pagina("<html><body><b>Usuario</b> válido</body></html>");
    x.s.responde([&](const PeticionHttp &) { return respuesta; });
    f2->Command4->click();
    // The request is already counted when click() returns, so the check waits on the answer within
    // the click.
    QCOMPARE(x.s.peticiones.size(), 1);
    QCOMPARE(x.s.peticiones[0].consulta, QStringLiteral("user=yo%40mail.com&pass=p%40ss%261&micall=LU1ABC"));
    // Tags are dropped from the HTML, so "<b>Usuario</b> válido" shows as "Usuario válido" in
    // black. The button is enabled again and the ticker is stopped and reset.
    QCOMPARE(f2->Label3->text(), QStringLiteral("Usuario válido"));
    QCOMPARE(ColorTexto(f2->Label3), QColor(0, 0, 0));
    QVERIFY(f2->Command4->isEnabled());
    QVERIFY(!f2->Timer1->isActive());
    QCOMPARE(f2->TicsEspera, 0);

    respuesta = SinRespuesta();
    // A 10 ms interval makes the ticker run out quickly when no answer arrives. The label then
    // turns red, the counters and ProgressBar1 go back to zero, and no message box is raised.
    f2->Timer1->setInterval(10);  // the ticker's seconds, shortened
    f2->Command4->click();
    QCOMPARE(f2->Label3->text(), QStringLiteral("No parace haber conexión con internet!"));
    QCOMPARE(ColorTexto(f2->Label3), QColor(255, 0, 0));
    QVERIFY(f2->Command4->isEnabled());
    QVERIFY(!f2->Timer1->isActive());
    QCOMPARE(f2->TicsEspera, 0);
    QCOMPARE(f2->ProgressBar1->value(), 0);
    QVERIFY(x.e.guion.mostrados.isEmpty());

    // A later good answer turns the label black again.
    respuesta = Pagina("ok");
    f2->Command4->click();
    QCOMPARE(f2->Label3->text(), QStringLiteral("ok"));
    QCOMPARE(ColorTexto(f2->Label3), QColor(0, 0, 0));
}

// Runs without an Escena, because there must be no config.ini. The first start opens the settings
// window, and the show hook enters a call and saves.
void PruebaConsultas::rntEnElPrimerArranqueConCtrlL()
{
    EntornoPrueba e;
    ServidorHttp s;
    s.apuntaServicios(e.carpeta());
    ReiniciaWeb();
    s.guion(QStringLiteral("/php/quenarix_rnt.php"), Xml(kRegistroRnT));
    Form1 *f = form1();
    f->Timer1->stop();
    f->Timer2->stop();
    // No config.ini: the settings window opens and the operator saves it.
    AlMostrarse(form2(), [] {
        form2()->Text1->setText(QStringLiteral("LU1ABC"));
        form2()->Command1->click();
    });
    f->Timer2_Timer();
    QVERIFY(!PrimeraVez);
    // The window is shown and made active so that Ctrl+L, pressed in Corresponsal, reaches its
    // shortcut.
    f->show();
    QApplication::setActiveWindow(f);
    f->Corresponsal->setFocus();
    f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    QTest::keyClick(f->Corresponsal, Qt::Key_L, Qt::ControlModifier);
    QVERIFY2(s.esperaPeticiones(1), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    QTest::qWait(100);
    QCOMPARE(s.peticiones.size(), 1);
    // Exactly one request, to the RnT script with the call as qrz, and no message.
    QCOMPARE(s.peticiones[0].objetivo, QByteArray("/php/quenarix_rnt.php?qrz=LU1XYZ"));
    QVERIFY(e.guion.mostrados.isEmpty());
    // The saved settings carry the address too.
    QVERIFY2(e.lee(QStringLiteral("config.ini")).contains(("RNTQ_web=" + s.base() + "\r\n").toLatin1()),
             e.lee(QStringLiteral("config.ini")).constData());
    // With no Escena to do it, the test resets the web state and hides the window itself.
    ReiniciaWeb();
    f->hide();
}

void PruebaConsultas::rntRespuestaEnormeSeRechaza()
{
    Escena x;
    // A 100 MiB streaming answer. The limits checked below are under 50 MiB streamed, under 64 MiB
    // of peak memory growth, under 4000 characters of trace and pauses under 2 s.
    constexpr qint64 kCienMB = qint64(100) * 1024 * 1024;
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), Enorme(kCienMB, false));
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    // The window keeps serving its events while the answer streams and after it.
    QElapsedTimer reloj;
    qint64 ultimo = 0, mayorPausa = 0;
    QTimer latido;
    latido.setInterval(10);
    // Each tick records the largest gap since the previous tick, so a blocked event loop shows up
    // as a long gap.
    QObject::connect(&latido, &QTimer::timeout, [&] {
        mayorPausa = qMax(mayorPausa, reloj.elapsed() - ultimo);
        ultimo = reloj.elapsed();
    });
    const qint64 antes = MemoriaResidenteKB();
    // The peak is reset after the baseline is read, so crecioKB measures only this look-up.
    ReiniciaPicoMemoria();
    reloj.start();
    latido.start();
    x.f->Command14->click();
    // 60 s allows for the whole 100 MiB arriving before the refusal. The assertions that follow
    // require it to stop well before that.
    QVERIFY(QTest::qWaitFor([&] { return !x.e.guion.mostrados.isEmpty(); }, 60000));
    QTest::qWait(100);
    latido.stop();
    const qint64 crecioKB = PicoMemoriaKB() - antes;
    qInfo("100 MB answer: refused after %lld bytes streamed, memory grew %lld KiB, longest pause %lld ms",
          x.s.rellenoEnviado, crecioKB, mayorPausa);
    // The only message is the excess-size text. The connection error text never appears.
    QCOMPARE(x.e.guion.textos(), QStringList{QString::fromUtf8(kRespuestaExcedida)});
    QVERIFY(!Form33Cargado() || !form33()->isVisible());
    QVERIFY(x.s.rellenoEnviado < kCienMB / 2);
    QVERIFY2(crecioKB < 64 * 1024, qPrintable(QString::number(crecioKB)));
    QVERIFY2(x.f->Text4->toPlainText().size() < 4000, qPrintable(QString::number(x.f->Text4->toPlainText().size())));
    QVERIFY2(mayorPausa < 2000, qPrintable(QString::number(mayorPausa)));
}

void PruebaConsultas::rntRespuestaCortadaEsFalla_data()
{
    QTest::addColumn<bool>("desdeEditor");
    // Each row picks the server answer: Cortada when forma is -1, a truncated Gzip when it is -2,
    // otherwise Troceada with the CorteTroceado value stored in the int.
    QTest::addColumn<int>("forma");  // -1: shorter than its length, -2: gzip cut; else how a chunked answer stops
    QTest::newRow("ventana principal") << false << -1;
    QTest::newRow("editor") << true << -1;
    QTest::newRow("gzip cortado") << false << -2;
    QTest::newRow("troceada, FIN") << false << int(CorteTroceado::Fin);
    QTest::newRow("troceada, RST") << false << int(CorteTroceado::Reinicio);
    QTest::newRow("troceada, dentro de un trozo") << false << int(CorteTroceado::MitadDeTrozo);
    QTest::newRow("troceada, tamaño malformado") << true << int(CorteTroceado::TamanoMalo);
}

// A cut answer is no answer: the operator is told it came cut, and the
// result window never opens on half a record.
void PruebaConsultas::rntRespuestaCortadaEsFalla()
{
    QFETCH(bool, desdeEditor);
    QFETCH(int, forma);
    Escena x;
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), forma == -1   ? Cortada(kRegistroRnT)
                                                       : forma == -2 ? Gzip(kRegistroRnT, true)
                                                                     : Troceada(kRegistroRnT, CorteTroceado(forma)));
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    // Both fields hold the same call, so either path searches LU1XYZ.
    form5()->Text2->setText(QStringLiteral("LU1XYZ"));
    // Half a record taken for the answer would open the modal result window:
    // it is closed at once, so that the test fails instead of waiting on it.
    bool resultado = false;
    AlMostrarse(form33(), [&] {
        resultado = true;
        form33()->hide();
    });
    if (desdeEditor)
        BusquedaRnT(x.s.base(), QStringLiteral("LU1XYZ"), true);
    else
        x.f->Command14->click();
    // A result window also ends the wait, so a half record shown instead of refused fails quickly.
    QVERIFY(QTest::qWaitFor([&] { return !x.e.guion.mostrados.isEmpty() || resultado; }, 5000));
    QTest::qWait(100);
    // Exactly one message, the cut-answer text.
    QCOMPARE(x.e.guion.textos(), QStringList{QString::fromUtf8(kRespuestaCortada)});
    QVERIFY(!resultado);
    QVERIFY(!Form33Cargado() || !form33()->isVisible());
}

void PruebaConsultas::trazaSoloConLasPrimerasLineas()
{
    Escena x;
    // The record is followed by 5000 filler lines. The window still shows the record, while the
    // trace keeps at most 25 newlines and not the last filler.
    QByteArray largo = kRegistroRnT + "\r\n";
    for (int i = 0; i < 5000; ++i)
        largo += "<relleno>" + QByteArray::number(i) + "</relleno>\r\n";
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"), Xml(largo));
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    const auto v = x.Espera([&] { x.f->Command14->click(); });
    QVERIFY(v.mostrada);
    QVERIFY(v.texto.startsWith(QLatin1String("LU1XYZ\n")));
    const QString traza = x.f->Text4->toPlainText();
    QVERIFY(traza.contains(QLatin1String("<call>lu1xyz</call>")));
    QVERIFY2(traza.count(QLatin1Char('\n')) <= 25, qPrintable(QString::number(traza.count(QLatin1Char('\n')))));
    QVERIFY(!traza.contains(QLatin1String("<relleno>4999</relleno>")));
}

void PruebaConsultas::fechasSinHuecoTrasLaBarra()
{
    // Only the environment is needed. The windows are made here only to read their fonts.
    EntornoPrueba e;
    // The result window and the editor's date field write dates in bold Tahoma:
    // after "/" there is no more room than the regular face leaves.
    for (QWidget *w : std::initializer_list<QWidget *>{form33()->Text1, form5()->Text4}) {
        const QFont negrita = w->font();
        QVERIFY(negrita.bold());
        QCOMPARE(QFontInfo(negrita).family(), QStringLiteral("Tahoma"));
        QFont normal = negrita;
        normal.setBold(false);
        // The room after '/' is the advance minus the right edge of the glyph's box. The bold face
        // may leave at most 1 px more than the regular one.
        auto hueco = [](const QFont &f) {
            const QFontMetricsF m(f);
            return m.horizontalAdvance(QLatin1Char('/')) - m.boundingRect(QLatin1Char('/')).right();
        };
        QVERIFY2(hueco(negrita) <= hueco(normal) + 1.0,
                 qPrintable(QStringLiteral("%1: %2 px after \"/\" in bold, %3 in the regular face")
                                .arg(w->objectName())
                                .arg(hueco(negrita))
                                .arg(hueco(normal))));
        // The digits keep the bold face's own widths.
        QVERIFY(QFontMetricsF(negrita).horizontalAdvance(QLatin1Char('0')) > QFontMetricsF(normal).horizontalAdvance(QLatin1Char('0')));
    }
}

namespace {
// Notes the longest time the event loop went without serving a 10 ms timer.
struct Latido {
    QElapsedTimer reloj;
    // ultimo starts at 0 while reloj starts in the constructor, so the first gap counts from
    // construction. Ticks stop when the object and its timer go away.
    qint64 ultimo = 0, mayorPausa = 0;
    QTimer t;
    Latido()
    {
        t.setInterval(10);
        QObject::connect(&t, &QTimer::timeout, [this] {
            mayorPausa = qMax(mayorPausa, reloj.elapsed() - ultimo);
            ultimo = reloj.elapsed();
        });
        reloj.start();
        t.start();
    }
};

// One mebibyte of 'x' with no spaces, so it is a single word with no break point.
const QByteArray kPalabraEnorme = QByteArray(1024 * 1024, 'x');
}  // namespace

// One unbroken word of a megabyte, where an answer is shown: a bounded start
// of it, and the window serves its events all along.
void PruebaConsultas::palabraEnormeSeMuestraAcotada_data()
{
    QTest::addColumn<QString>("servicio");
    QTest::newRow("RnT, en el nombre") << "rnt";
    QTest::newRow("QRZ, en el nombre") << "qrz";
    QTest::newRow("QRZ, en el error") << "error";
}

void PruebaConsultas::palabraEnormeSeMuestraAcotada()
{
    QFETCH(QString, servicio);
    Escena x;
    form2()->Text5->setText(QStringLiteral("lu1abc"));
    form2()->Text6->setText(QStringLiteral("clave"));
    // The rows put the word in the RnT name, in the QRZ record's name, or in the QRZ login Error.
    if (servicio == QLatin1String("rnt")) {
        x.s.guion(QStringLiteral("/php/quenarix_rnt.php"),
                  Xml("<?xml version=\"1.0\"?><rnt><call>lu1xyz</call><name>" + kPalabraEnorme + "</name></rnt>"));
    } else if (servicio == QLatin1String("qrz")) {
        x.s.guion(QStringLiteral("/xml/"), Xml("<?xml?><QRZDatabase><Session><Key>abc</Key></Session></QRZDatabase>"));
        x.s.guion(QStringLiteral("/xml/current/"), Xml("<?xml?><QRZDatabase><Callsign><call>lu1xyz</call><name>" + kPalabraEnorme
                                                       + "</name></Callsign></QRZDatabase>"));
    } else {
        x.s.guion(QStringLiteral("/xml/"), Xml("<?xml?><QRZDatabase><Session><Error>" + kPalabraEnorme
                                               + "</Error></Session></QRZDatabase>"));
    }
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    Latido latido;
    QString nombre;
    const auto v = x.Espera(
        [&] {
            // QRZ is searched through BusquedaQRZ, with Text5 and Text6 filled above so the login
            // goes ahead.
            if (servicio == QLatin1String("rnt"))
                x.f->Command14->click();
            else
                BusquedaQRZ(QStringLiteral("LU1XYZ"));
            // For the error row no window opens. The message is awaited here, and Espera then runs
            // out its own 5 s wait with mostrada false.
            if (servicio == QLatin1String("error"))
                QVERIFY(QTest::qWaitFor([&] { return !x.e.guion.mostrados.isEmpty(); }, 5000));
        },
        [&](Form33 *w) { nombre = w->Label1->text(); });
    qInfo("a 1 MB word: longest pause %lld ms", latido.mayorPausa);
    // The whole word laid out froze the window for about a minute; a busy
    // machine stretches a sound run's pauses to a few hundred ms.
    QVERIFY2(latido.mayorPausa < 5000, qPrintable(QString::number(latido.mayorPausa)));
    // The trace keeps a bounded start too.
    QVERIFY2(x.f->Text4->toPlainText().size() < 4000, qPrintable(QString::number(x.f->Text4->toPlainText().size())));
    if (servicio == QLatin1String("error")) {
        QVERIFY(!v.mostrada);
        QCOMPARE(x.e.guion.mostrados.size(), 1);
        // The error row gets one message that quotes the word's start and stays under 300
        // characters.
        QVERIFY(x.e.guion.ultimo().startsWith(QStringLiteral("QRZ dice:\r\nxxx")));
        QVERIFY2(x.e.guion.ultimo().size() < 300, qPrintable(QString::number(x.e.guion.ultimo().size())));
        return;
    }
    QVERIFY(v.mostrada);
    QVERIFY(v.texto.startsWith(QStringLiteral("LU1XYZ\n")));
    QVERIFY(v.texto.contains(QStringLiteral("xxxxxxxx")));
    // The shown text and Label1 both stay within kMostradoDeRespuesta and end with an ellipsis.
    QVERIFY2(v.texto.size() <= kMostradoDeRespuesta, qPrintable(QString::number(v.texto.size())));
    QVERIFY(v.texto.endsWith(QStringLiteral("…")));
    QVERIFY2(nombre.size() <= kMostradoDeRespuesta, qPrintable(QString::number(nombre.size())));
    QVERIFY(x.e.guion.mostrados.isEmpty());
}

// What an answer holds between the tags reaches the log's remarks without
// its control characters, and without the invisible ones that would show a
// remark reversed or over two lines; `otros` goes into every other field.
void PruebaConsultas::controlesNoLleganAObs_data()
{
    QTest::addColumn<QByteArray>("nombre");
    QTest::addColumn<QByteArray>("email");
    QTest::addColumn<QByteArray>("otros");
    QTest::addColumn<QString>("obsNombre");
    QTest::addColumn<QString>("obsEmail");
    // The explicit length 6 keeps both NUL bytes in the name.
    QTest::newRow("NUL en el nombre") << QByteArray("Ju\0\0an", 6) << QByteArray("j@x.ar") << QByteArray() << "Juan"
                                      << "j@x.ar";
    // ESC and BEL are removed but the "[2J" text after ESC stays. In the email, CR and DEL are
    // removed.
    QTest::newRow("escape y campana") << QByteArray("Jos\xc3\xa9\x1b[2J\x07 \xf0\x9f\x93\xbb") << QByteArray("a\rb\x7f@x.ar")
                                      << QByteArray() << QStringLiteral("José[2J 📻") << "ab@x.ar";
    QTest::newRow("U+202E") << QStringLiteral("Juan \u202EzeréP").toUtf8() << QStringLiteral("j\u202E@x.ar").toUtf8()
                            << QStringLiteral("\u202E").toUtf8() << QStringLiteral("Juan zeréP") << "j@x.ar";
    QTest::newRow("U+2066 a U+2069") << QStringLiteral("\u2066Juan\u2067 \u2068Pérez\u2069").toUtf8()
                                     << QStringLiteral("\u2066j@x\u2069.ar\u2067\u2068").toUtf8()
                                     << QStringLiteral("\u2066\u2067\u2068\u2069").toUtf8() << QStringLiteral("Juan Pérez")
                                     << "j@x.ar";
    QTest::newRow("U+2028 y U+2029") << QStringLiteral("Juan\u2028Pérez\u2029 📻").toUtf8()
                                     << QStringLiteral("j@x\u2029.ar\u2028").toUtf8()
                                     << QStringLiteral("\u2028\u2029").toUtf8() << QStringLiteral("JuanPérez 📻") << "j@x.ar";
    QTest::newRow("marcas U+200E, U+200F, U+061C, U+202A a U+202D")
        << QStringLiteral("\u200EJuan\u200F \u061C\u202BשלוםPérez\u202C\u202A\u202D").toUtf8()
        << QStringLiteral("\u200Fj@x.ar\u200E").toUtf8() << QStringLiteral("\u202D\u061C").toUtf8()
        << QStringLiteral("Juan שלוםPérez") << "j@x.ar";
    // Zero-width and format characters and the Hangul fillers, one at a
    // time: in the grid one would show there and cut the stored locator.
    for (const char32_t u : {0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF, 0x00AD, 0xE0001, 0xE0041, 0xE007F, 0x115F, 0x1160,
                             0x3164, 0xFFA0}) {
        const QString c = QString::fromUcs4(&u, 1);
        // The row name is the code point in upper-case hex padded to four digits, for example
        // 0x200B gives "U+200B" and 0xE0001 gives "U+E0001".
        QTest::newRow(qPrintable(QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper()))
            << (QStringLiteral("Juan") + c + QStringLiteral(" Pérez 📻") + c).toUtf8() << (QStringLiteral("j") + c + QStringLiteral("@x.ar")).toUtf8()
            << c.toUtf8() << QStringLiteral("Juan Pérez 📻") << "j@x.ar";
    }
    // Names whose script needs them keep the non-joiner and the joiner
    // between two letters; a grid or an address in Latin letters does not.
    QTest::newRow("nombre persa con U+200C y hindi con U+200D")
        << QStringLiteral("مهدی\u200Cزاده \u200Cक्\u200Dषमा").toUtf8() << QByteArray("m@x.ir")
        << QStringLiteral("\u200C").toUtf8() << QStringLiteral("مهدی\u200Cزاده क्\u200Dषमा") << "m@x.ir";
}

void PruebaConsultas::controlesNoLleganAObs()
{
    QFETCH(QByteArray, nombre);
    QFETCH(QByteArray, email);
    QFETCH(QByteArray, otros);
    QFETCH(QString, obsNombre);
    QFETCH(QString, obsEmail);
    Escena x;
    // otros goes into call, aliases, both address lines, grid and the date, so each of them is
    // checked for being stripped too.
    x.s.guion(QStringLiteral("/php/quenarix_rnt.php"),
              Xml("<?xml version=\"1.0\"?><rnt><call>lu1xyz" + otros + "</call><aliases>lu9x" + otros + "</aliases><name>"
                  + nombre + "</name><addr1>Calle " + otros + "1</addr1><addr2>Rosario" + otros + "</addr2><grid>FF97"
                  + otros + "PC</grid><email>" + email + "</email><ultimo>01/02" + otros + "/2024</ultimo></rnt>"));
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    QString trasNombre, trasEmail;
    const auto v = x.Espera([&] { x.f->Command14->click(); },
                            [&](Form33 *w) {
                                w->Command1->click();
                                trasNombre = x.f->Obs->text();
                                w->Command2->click();
                                trasEmail = x.f->Obs->text();
                                w->Command4->click();
                            });
    QVERIFY(v.mostrada);
    QCOMPARE(trasNombre, obsNombre);
    QCOMPARE(trasEmail, obsEmail);
    // The locator stored is the one shown.
    QCOMPARE(x.f->Text2->text(), QStringLiteral("FF97PC"));
    for (const QString &linea : {QStringLiteral("Alias: LU9X"), QStringLiteral("Calle 1"), QStringLiteral("Rosario"),
                                 QStringLiteral("Grid Locator: FF97PC"), QStringLiteral("último QSO: 01/02/2024")})
        QVERIFY2(v.texto.contains(linea), qPrintable(v.texto));
    // Every code point of the shown text is scanned. Only '\n' may be a control, and format
    // characters, U+2028, U+2029 and the Hangul fillers are rejected. The exception is U+200C or
    // U+200D when the expected name keeps it.
    for (const char32_t u : v.texto.toUcs4()) {
        if ((u == 0x200C || u == 0x200D) && obsNombre.contains(QChar(u)))
            continue;  // kept between letters of the name, as the row says
        const auto categoria = QChar::category(u);
        const bool invisible = categoria == QChar::Other_Format || u == 0x2028 || u == 0x2029 || u == 0x115F
                               || u == 0x1160 || u == 0x3164 || u == 0xFFA0;
        QVERIFY2(u == '\n' || (categoria != QChar::Other_Control && !invisible), qPrintable(QString::number(uint(u), 16)));
    }
}

// Every refusal says its own cause, never that there is no connection.
void PruebaConsultas::causaNombrada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("causa");  // %1: the local server's port
    QTest::newRow("L, redirección a otro host")
        << "otroHost"
        << "El servidor mandó la consulta a otra dirección (http://localhost:%1): no se siguió, porque es otro servidor o "
           "una conexión menos segura. Si el servicio cambió de dirección, corríjala en plataforma.ini (sección "
           "[Servicios]) o instale una versión más nueva del programa.";
    QTest::newRow("L, dos redirecciones")
        << "dos"
        << "El servidor mandó la consulta a otra dirección más de una vez (http://127.0.0.1:%1): no se siguió. Si el "
           "servicio cambió de dirección, corríjala en plataforma.ini (sección [Servicios]) o instale una versión más "
           "nueva del programa.";
    QTest::newRow("Q, certificado autofirmado") << "certificado" << QString::fromUtf8(kCertificadoNoConfiable);
}

void PruebaConsultas::causaNombrada()
{
    QFETCH(QString, caso);
    QFETCH(QString, causa);
    Escena x;
    ServidorHttp tls(true);
    causa.replace(QStringLiteral("%1"), QString::number(x.s.puerto()));
    const QString ruta = QStringLiteral("/php/quenarix_rnt.php");
    if (caso == QLatin1String("otroHost")) {
        x.s.guion(ruta, Redirige(QStringLiteral("http://localhost:%1/otra").arg(x.s.puerto()).toUtf8()));
    } else if (caso == QLatin1String("dos")) {
        // /uno is followed and /dos is refused, so the record at /dos is never requested.
        x.s.guion(ruta, Redirige("/uno"));
        x.s.guion(QStringLiteral("/uno"), Redirige("/dos"));
        x.s.guion(QStringLiteral("/dos"), Xml(kRegistroRnT));
    } else {
        // Only the certificate row points the services at the TLS server. The other rows keep it
        // unused, and it must receive nothing in every row.
        tls.apuntaServicios(x.e.carpeta());
        form2()->Text5->setText(QStringLiteral("lu1abc"));
        form2()->Text6->setText(QStringLiteral("clave"));
    }
    bool resultado = false;
    AlMostrarse(form33(), [&] {
        resultado = true;
        form33()->hide();
    });
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    if (caso == QLatin1String("certificado"))
        BusquedaQRZ(QStringLiteral("LU1XYZ"));
    else
        x.f->Command14->click();
    QVERIFY(QTest::qWaitFor([&] { return !x.e.guion.mostrados.isEmpty(); }, 5000));
    QTest::qWait(100);
    QCOMPARE(x.e.guion.textos(), QStringList{causa});
    QVERIFY(!resultado);
    QVERIFY(tls.peticiones.isEmpty());
    // The plain server sees at most the first request and the one followed redirect.
    QVERIFY(x.s.peticiones.size() <= 2);
}

// "L" reads only: a service that moved to https on its own host, or that
// sends the look-up to its script with a trailing slash or a session value
// added, still answers it, each request counted where it lands.
void PruebaConsultas::lSigueUnaRedireccionDelMismoHost_data()
{
    QTest::addColumn<QString>("destino");  // %s: the TLS server's port, %q: the query asked
    QTest::addColumn<int>("pedidosLlano");
    QTest::addColumn<int>("pedidosTls");
    // A 301 to https on the same host takes one plain request and one TLS request. Same-script
    // destinations take two plain requests and none over TLS.
    QTest::newRow("301 a https, misma ruta y valores") << "https://127.0.0.1:%s/php/quenarix_rnt.php?%q" << 1 << 1;
    QTest::newRow("al mismo script con barra final") << "/php/quenarix_rnt.php/?%q" << 2 << 0;
    QTest::newRow("con un valor de sesión") << "/php/quenarix_rnt.php?%q&sid=7a61" << 2 << 0;
}

void PruebaConsultas::lSigueUnaRedireccionDelMismoHost()
{
    QFETCH(QString, destino);
    QFETCH(int, pedidosLlano);
    QFETCH(int, pedidosTls);
    // Declared before the scene, so it is built first and destroyed last.
    const ConfiaEnElServidor confia;
    Escena x;
    ServidorHttp tls(true);
    destino.replace(QStringLiteral("%s"), QString::number(tls.puerto()));
    for (ServidorHttp *s : {&x.s, &tls})
        s->responde([&x, s, &destino](const PeticionHttp &p) {
            if (s == &x.s && s->peticiones.size() == 1) {
                RespuestaGuion r = Redirige(QString(destino).replace(QStringLiteral("%q"), p.consulta).toUtf8());
                r.estado = 301;
                return r;
            }
            return Xml(kRegistroRnT);
        });
    x.f->Corresponsal->setText(QStringLiteral("LU1XYZ"));
    const auto v = x.Espera([&] { x.f->Command14->click(); });
    QVERIFY(x.e.guion.mostrados.isEmpty());
    QVERIFY(v.mostrada);
    QCOMPARE(v.titulo, QStringLiteral("Tornavia"));
    QVERIFY2(v.texto.contains(QStringLiteral("Juan Pérez")), qPrintable(v.texto));
    QCOMPARE(x.s.peticiones.size(), pedidosLlano);
    QCOMPARE(tls.peticiones.size(), pedidosTls);
    // Every request that landed, on either server, carries qrz=LU1XYZ as its first value, so the
    // query survived the redirect.
    for (const ServidorHttp *s : {&x.s, &tls})
        for (const PeticionHttp &p : s->peticiones)
            QCOMPARE(p.valores().value(0), (QPair<QString, QString>{"qrz", "LU1XYZ"}));
}

void PruebaConsultas::cuentaRnTConPalabraEnorme()
{
    Escena x;
    Form2 *f2 = form2();
    f2->user_rnt->setText(QStringLiteral("yo@mail.com"));
    f2->pass_rnt->setText(QStringLiteral("clave"));
    f2->Text1->setText(QStringLiteral("LU1ABC"));
    // The settings window is shown and exposed, so the huge label is laid out for real while the
    // pauses are measured.
    f2->show();
    QVERIFY(QTest::qWaitForWindowExposed(f2));
    RespuestaGuion respuesta = Pagina("<html><body>Cuenta " + kPalabraEnorme + "</body></html>");
    x.s.responde([&](const PeticionHttp &) { return respuesta; });
    {
        Latido latido;
        f2->Command4->click();
        QTest::qWait(50);
        qInfo("account test, a 1 MB word: longest pause %lld ms", latido.mayorPausa);
        // As above: a freeze of about a minute, not a loaded machine's few hundred ms.
        QVERIFY2(latido.mayorPausa < 5000, qPrintable(QString::number(latido.mayorPausa)));
    }
    QVERIFY(f2->Label3->text().startsWith(QStringLiteral("Cuenta xxx")));
    QVERIFY2(f2->Label3->text().size() <= kMostradoDeRespuesta, qPrintable(QString::number(f2->Label3->text().size())));
    QCOMPARE(ColorTexto(f2->Label3), QColor(0, 0, 0));

    // Past the cap: the cause, not "no connection".
    respuesta = Enorme(kTopeRespuestaWeb + 1, true);
    f2->Command4->click();
    QCOMPARE(f2->Label3->text(), QString::fromUtf8(kRespuestaExcedida));
    QCOMPARE(ColorTexto(f2->Label3), QColor(255, 0, 0));

    // A certificate nobody vouches for: named, and nothing is sent.
    ServidorHttp tls(true);
    // Once the services point at the TLS server, its certificate is named in the label, no request
    // reaches it and no message box is raised.
    tls.apuntaServicios(x.e.carpeta());
    f2->Command4->click();
    QCOMPARE(f2->Label3->text(), QString::fromUtf8(kCertificadoNoConfiable));
    QVERIFY(tls.peticiones.isEmpty());
    QVERIFY(x.e.guion.mostrados.isEmpty());
    f2->hide();
}

// The account test's boxes and buttons are in the window: Tab goes through
// them after Cancelar, a click puts the typing where it was clicked, and the
// answer stands where it can be read.
void PruebaConsultas::cuentaRnTSeAlcanzaConTabYClic()
{
    Escena x;
    Form2 *f2 = form2();
    f2->user_rnt->clear();
    f2->pass_rnt->clear();
    f2->Text6->setText(QStringLiteral("qrz"));
    f2->show();
    QApplication::setActiveWindow(f2);
    QVERIFY(QTest::qWaitForWindowActive(f2));
    // Each widget's rectangle, mapped into f2, must lie inside f2's own rectangle, and the widget
    // must be visible.
    for (QWidget *w : std::initializer_list<QWidget *>{f2->user_rnt, f2->pass_rnt, f2->Command3, f2->Command4, f2->Label3}) {
        const QRect r(w->mapTo(f2, QPoint(0, 0)), w->size());
        QVERIFY2(f2->rect().contains(r), qPrintable(w->objectName()));
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    }
    f2->Command2->setFocus();
    QStringList orden;
    // Four Tabs starting from Command2 record the focus order.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        orden << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(orden, (QStringList{"user_rnt", "pass_rnt", "Command3", "Command4"}));

    QTest::mouseClick(f2->user_rnt, Qt::LeftButton);
    Teclea(QApplication::focusWidget(), QStringLiteral("josé@correo.ar"));
    QTest::mouseClick(f2->pass_rnt, Qt::LeftButton);
    Teclea(QApplication::focusWidget(), QStringLiteral("ñandú"));
    QCOMPARE(f2->user_rnt->text(), QStringLiteral("josé@correo.ar"));
    QCOMPARE(f2->pass_rnt->text(), QStringLiteral("ñandú"));
    // Text6 is unchanged, so the typing went only where the clicks put it.
    QCOMPARE(f2->Text6->text(), QStringLiteral("qrz"));

    x.s.responde([](const PeticionHttp &) { return Pagina("<html><body>Cuenta válida</body></html>"); });
    f2->Command4->setFocus();
    QTest::keyClick(f2->Command4, Qt::Key_Space);
    QVERIFY(QTest::qWaitFor([&] { return f2->Label3->text() == QStringLiteral("Cuenta válida"); }, 5000));
    QCOMPARE(x.s.peticiones.size(), 1);
    // The typed text is sent as UTF-8 and percent-encoded: 'é' becomes %C3%A9, '@' becomes %40,
    // 'ñ' becomes %C3%B1 and 'ú' becomes %C3%BA.
    QVERIFY(x.s.peticiones[0].consulta.startsWith(QStringLiteral("user=jos%C3%A9%40correo.ar&pass=%C3%B1and%C3%BA")));
    f2->hide();
}

QTEST_MAIN(PruebaConsultas)
#include "test_consultas.moc"
