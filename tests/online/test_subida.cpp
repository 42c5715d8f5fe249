/*
 * Tests the single-log upload-and-check routine SubidaYChequeoRnT, and the main window's presence
 * and close steps, against a local HTTP server. Each test builds an Escena, which prepares a test
 * environment, points the services at the server, stops the main window's timers and fills the
 * account fields. QSOs go straight into Tabla1 through Qso, and RnTDe reads their RnT mark back
 * afterwards. Message boxes go through the environment's script (guion): its queued answers decide
 * each question, and the tests compare the last text it showed. The server records every request,
 * so a test can count what was sent and check each query.
 */
#include "support/entorno.h"
#include "support/servidor_http.h"

#include "main/form1.h"
#include "online/consultas.h"
#include "online/presencia.h"
#include "online/subida_chequeo.h"
#include "platform/basedatos.h"
#include "platform/web.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QListWidget>
#include <QtTest>

namespace {

// Inserts one row into Tabla1 and returns its id. The numbered columns take mode, band, own call,
// station, date, time, report and log name; the named columns take the RnT mark, the province in
// Argento and the satellite. As nadaQueSubir shows, an empty argento or a /MM call leaves the row
// out of the stations to upload, and an RnT of "2" counts it as already done.
qint64 Qso(const QString &estacion, const QString &banda, const QString &rnt, const QString &argento,
           const QString &sat = QString(), const QString &micall = QStringLiteral("LU1AAA"),
           const QString &hora = QStringLiteral("14:05"))
{
    // Each helper opens its own Base and keeps nothing open between calls.
    Base b;
    b.abre();
    return b.agregaFila(QStringLiteral("Tabla1"),
                        {{1, QStringLiteral("SSB")}, {2, banda}, {3, micall}, {4, estacion}, {5, QStringLiteral("05/05/2024")},
                         {6, hora}, {7, QStringLiteral("59")}, {11, QStringLiteral("Prueba")}},
                        {{QStringLiteral("RnT"), rnt}, {QStringLiteral("Argento"), argento}, {QStringLiteral("Nombre_Sat"), sat}});
}

// What a run cut after sending LU4DDD's QSO says to do about it.
const QString kPuedeHaberLlegado = QStringLiteral(
    "Puede que el QSO con LU4DDD del 05/05/2024 14:05 haya llegado: revise en RnT si quedó cargado (la próxima subida "
    "lo envía de nuevo).");

// Returns the RnT column of the row with this id. An empty result means the upload never marked
// it.
QString RnTDe(qint64 id)
{
    Base b;
    b.abre();
    Consulta q(b, QStringLiteral("SELECT [RnT] FROM Tabla1 WHERE [id]=?"), {id});
    // siguiente moves onto the single matching row before campo can read it.
    q.siguiente();
    return q.campo(QStringLiteral("RnT"));
}

// The members are built in declaration order, so the environment exists before the server uses its
// folder. panel and lista are the widgets SubidaYChequeoRnT shows its work in.
struct Escena {
    EntornoPrueba e;
    ServidorHttp s;
    QWidget panel;
    QListWidget lista;
    Escena()
    {
        // Writes this server's address as the service address into the environment's folder.
        s.apuntaServicios(e.carpeta());
        ReiniciaWeb();
        Form1 *f = form1();
        // Timer1 and Timer2 are stopped so the main window's periodic work cannot run in the
        // middle of a test.
        f->Timer1->stop();
        f->Timer2->stop();
        // "Prueba" is the same log name that Qso writes into column 11, so the upload picks up
        // those rows.
        LogEnUso = QStringLiteral("Prueba");
        form2()->user_rnt->setText(QStringLiteral("yo@mail.com"));
        // The "&" in the password makes the query encoding visible: subidaCompleta expects it sent
        // as a%26b.
        form2()->pass_rnt->setText(QStringLiteral("a&b"));
        form2()->Text1->setText(QStringLiteral("LU1AAA"));
    }
};

}  // namespace

class PruebaSubida : public QObject {
    Q_OBJECT
private slots:
    void bandaParaRnT_data();
    void bandaParaRnT();
    void faltaCuenta();
    void logSinQSOs();
    void nadaQueSubir();
    void subidaCompleta();
    void respondeNo();
    void sinRespuesta();
    void respuestaEnormeOCortada();
    void presenciaAlArrancar();
    void cuentaDeCierre();
};

void PruebaSubida::bandaParaRnT_data()
{
    QTest::addColumn<QString>("banda");
    QTest::addColumn<QString>("enviada");
    QTest::newRow("40m") << "40m" << "40m";
    QTest::newRow("70cm") << "70cm" << "70cm";
    QTest::newRow("7.074.0") << "7.074.0" << "40m";
    QTest::newRow("144.300.0") << "144.300.0" << "2m";
    QTest::newRow("50.125.0") << "50.125.0" << "6m";
    QTest::newRow("1.840.0") << "1.840.0" << "160m";
    QTest::newRow("desconocida") << "432.100.0" << "432.100.0";
}

void PruebaSubida::bandaParaRnT()
{
    QFETCH(QString, banda);
    QFETCH(QString, enviada);
    QCOMPARE(BandaParaRnT(banda), enviada);
}

// A missing user, and then a missing password, each give their own message and open the settings
// window. Neither case sends any request.
void PruebaSubida::faltaCuenta()
{
    Escena x;
    form2()->user_rnt->clear();
    SubidaYChequeoRnT(&x.panel, &x.lista);
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("Falta configurar el usuario de RnT!"));
    QVERIFY(form2()->isVisible());
    // The settings window is hidden again so the next check starts with it closed.
    form2()->hide();
    form2()->user_rnt->setText(QStringLiteral("yo"));
    form2()->pass_rnt->clear();
    SubidaYChequeoRnT(&x.panel, &x.lista);
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("Falta configurar la contraseña de RnT!"));
    form2()->hide();
    QCOMPARE(x.s.peticiones.size(), 0);
}

// An empty log stops the routine before any question or request.
void PruebaSubida::logSinQSOs()
{
    Escena x;
    SubidaYChequeoRnT(&x.panel, &x.lista);
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("No hay QSOs en el log Prueba"));
    QCOMPARE(x.s.peticiones.size(), 0);
}

// The first pair holds no station to upload: one has no province and the other is maritime mobile.
// The third row is Argentine but already marked "2", which gives the other message. None of the
// three cases reaches the server.
void PruebaSubida::nadaQueSubir()
{
    Escena x;
    Qso(QStringLiteral("K1ABC"), QStringLiteral("40m"), QString(), QString());
    Qso(QStringLiteral("LU2BBB/MM"), QStringLiteral("40m"), QString(), QStringLiteral("Córdoba"));
    SubidaYChequeoRnT(&x.panel, &x.lista);
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("No hay estaciones argentinas en\r\nLog: Prueba"));
    Qso(QStringLiteral("LU3CCC"), QStringLiteral("40m"), QStringLiteral("2"), QStringLiteral("Salta"));
    SubidaYChequeoRnT(&x.panel, &x.lista);
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("No hay estaciones argentinas que no se hayan subido a RnT en\r\nLog: Prueba"));
    QCOMPARE(x.s.peticiones.size(), 0);
}

// There are six rows. The question counts five of them, because the one already marked "2" is left
// out. One of the five is not Argentine, which leaves four to send. The handler answers each
// request by its sucall: LU4DDD is stored (RnT goes from empty to "1"), LU5EEE is confirmed (from
// "1" to "2"), LU6FFF gets a password error, and LU7GGG is rejected. The last two keep their empty
// mark.
void PruebaSubida::subidaCompleta()
{
    Escena x;
    const qint64 a = Qso(QStringLiteral("LU4DDD"), QStringLiteral("7.074.0"), QString(), QStringLiteral("Salta"), QStringLiteral("so-50"));
    const qint64 b = Qso(QStringLiteral("LU5EEE"), QStringLiteral("20m"), QStringLiteral("1"), QStringLiteral("Jujuy"), QString(),
                         QStringLiteral("LU1AAA/P"), QStringLiteral("15:00"));
    const qint64 c = Qso(QStringLiteral("LU6FFF"), QStringLiteral("20m"), QString(), QStringLiteral("Chaco"), QString(),
                         QStringLiteral("LU1AAA"), QStringLiteral("16:00"));
    const qint64 d = Qso(QStringLiteral("LU7GGG"), QStringLiteral("20m"), QString(), QStringLiteral("Chaco"), QString(),
                         QStringLiteral("LU1AAA"), QStringLiteral("17:00"));
    const qint64 confirmado = Qso(QStringLiteral("LU8HHH"), QStringLiteral("20m"), QStringLiteral("2"), QStringLiteral("Chaco"));
    Qso(QStringLiteral("W1AW"), QStringLiteral("20m"), QString(), QString());
    x.s.responde([](const PeticionHttp &p) {
        // value(3) is the fourth query pair, sucall, and it picks the page to answer with.
        const QString su = p.valores().value(3).second;
        if (su == QLatin1String("LU4DDD"))
            return Pagina("<html><body>LU1AAA LU4DDD 40m Sat 05/05/2024 1405 duplicado!N Guardado</body></html>");
        if (su == QLatin1String("LU5EEE"))
            return Pagina("<body>LU1AAA/P LU5EEE 20m SSB 05/05/2024 1500 duplicado!S</body>");
        if (su == QLatin1String("LU6FFF"))
            return Pagina("<body>Contraseña incorrecta</body>");
        return Pagina("<body>No es de Argentina</body>");
    });
    // The one queued Yes answers the single confirmation, whose default button must still be No.
    x.e.guion.respuestas = {RespSi};
    SubidaYChequeoRnT(&x.panel, &x.lista);

    QCOMPARE(x.e.guion.mostrados.size(), 1);
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("log Prueba con 5 QSO(s)\r\n\r\nEstaciones NO Argentinas: 1\r\nEstaciones Móviles: 0\r\n\r\n"
                                                 "2 Calls: LU1AAA LU1AAA/P \r\nAquellos Alias de los 2 que no estén registrados en RnT"
                                                 " No serán subidos.\r\n\r\nSube a RnT el log Prueba con 4 QSO(s)?"));
    QCOMPARE(x.e.guion.mostrados[0].defecto, int(RespNo));
    QCOMPARE(x.s.peticiones.size(), 4);
    QCOMPARE(x.s.peticiones[0].ruta, QStringLiteral("/php/quenarix3.php"));
    // The query shows how the QSO is converted: band 7.074.0 goes as 40m, the satellite makes the
    // mode "Sat", the time loses its colon, and "@", "&" and "/" are percent-encoded.
    QCOMPARE(x.s.peticiones[0].consulta,
             QStringLiteral("user=yo%40mail.com&pass=a%26b&micall=LU1AAA&sucall=LU4DDD&banda=40m&modo=Sat&fecha=05%2F05%2F2024"
                            "&hora=1405&rst=59"));
    // The second request carries the portable own call LU1AAA/P, so the QSO's own call is sent
    // rather than the configured one.
    QCOMPARE(x.s.peticiones[1].valores().value(2).second, QStringLiteral("LU1AAA/P"));
    QCOMPARE(x.lista.count(), 4);
    QCOMPARE(x.lista.item(0)->text(), QStringLiteral("1 LU1AAA>LU4DDD 40m/Sat >Subido!"));
    QCOMPARE(x.lista.item(1)->text(), QStringLiteral("2 LU1AAA/P>LU5EEE 20m/SSB >Chequeado, Confirmado!"));
    QCOMPARE(x.lista.item(2)->text(), QStringLiteral("3 Contraseña incorrecta"));
    QCOMPARE(x.lista.item(3)->text(), QStringLiteral("4 LU7GGG No lo considera RnT"));
    // The list is left with its current row on the confirmed line.
    QCOMPARE(x.lista.currentRow(), 1);
    QCOMPARE(RnTDe(a), QStringLiteral("1"));
    QCOMPARE(RnTDe(b), QStringLiteral("2"));
    QCOMPARE(RnTDe(c), QString());
    QCOMPARE(RnTDe(d), QString());
    QCOMPARE(RnTDe(confirmado), QStringLiteral("2"));
    // After the run the panel is visible and neither wait timer is left running.
    QVERIFY(x.panel.isVisible());
    QVERIFY(!form1()->Timer10->isActive());
    QVERIFY(!form2()->Timer1->isActive());
}

// No answer is queued for the question, so the run stops there. The question names the single
// call, the panel stays hidden, and even after a short wait no request arrives.
void PruebaSubida::respondeNo()
{
    Escena x;
    Qso(QStringLiteral("LU4DDD"), QStringLiteral("40m"), QString(), QStringLiteral("Salta"));
    SubidaYChequeoRnT(&x.panel, &x.lista);
    QVERIFY(x.e.guion.ultimo().contains(QStringLiteral("Call: LU1AAA \r\n")));
    QVERIFY(!x.panel.isVisible());
    QTest::qWait(50);
    QCOMPARE(x.s.peticiones.size(), 0);
}

// The upload script never answers, and form2's Timer1 is cut to 10 ms so the wait ends quickly.
// The run ends with the no-connection message plus the may-have-arrived advice. The wait counter
// TicsEspera is back at zero and the QSO stays unmarked.
void PruebaSubida::sinRespuesta()
{
    Escena x;
    const qint64 a = Qso(QStringLiteral("LU4DDD"), QStringLiteral("40m"), QString(), QStringLiteral("Salta"));
    x.s.guion(QStringLiteral("/php/quenarix3.php"), SinRespuesta());
    form2()->Timer1->setInterval(10);
    x.e.guion.respuestas = {RespSi};
    SubidaYChequeoRnT(&x.panel, &x.lista);
    // The request reached the service: the QSO may be stored there.
    QCOMPARE(x.e.guion.ultimo(), QStringLiteral("No parace haber conexión con internet!\n\n") + kPuedeHaberLlegado);
    QVERIFY(!x.panel.isVisible());
    QVERIFY(!form2()->Timer1->isActive());
    QCOMPARE(form2()->TicsEspera, 0);
    QCOMPARE(RnTDe(a), QString());
    // Timer10 is stopped so it does not keep running into the next test.
    form1()->Timer10->stop();
}

// With no own call, Timer5_Timer stops Timer5 and sends nothing, and the title is unchanged. With
// the call set, it sends one presence request ending in comando=on and the window title gains an
// asterisk.
void PruebaSubida::presenciaAlArrancar()
{
    Escena x;
    Form1 *f = form1();
    const QString titulo = f->windowTitle();
    form2()->Text1->clear();
    f->Timer5->start();
    f->Timer5_Timer();
    QVERIFY(!f->Timer5->isActive());
    QTest::qWait(50);
    QCOMPARE(x.s.peticiones.size(), 0);
    QCOMPARE(f->windowTitle(), titulo);

    form2()->Text1->setText(QStringLiteral("LU1AAA"));
    f->Timer5_Timer();
    // esperaPeticiones waits for the request instead of counting at once, because it arrives after
    // Timer5_Timer returns.
    QVERIFY(x.s.esperaPeticiones(1));
    QCOMPARE(x.s.peticiones[0].ruta, QStringLiteral("/quenarix.php"));
    QCOMPARE(x.s.peticiones[0].consulta, QStringLiteral("qrz=LU1AAA&prog=Quenarix%20Vantelo%202&ver=2.1.27&comando=on"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Quenarix Vantelo V2.1.27*"));
}

// Timer6 is cut to 5 ms. Command10_Click runs the close count to 25, which shows in form18's label
// and progress bar, and then form18 is hidden. Exactly one comando=off request must reach the
// server.
void PruebaSubida::cuentaDeCierre()
{
    Escena x;
    Form1 *f = form1();
    f->Timer6->setInterval(5);
    CuentaCierre = 0;
    f->Command10_Click();
    QVERIFY(QTest::qWaitFor([&] { return !f->Timer6->isActive(); }, 5000));
    QCOMPARE(CuentaCierre, 25);
    QCOMPARE(form18()->Label1->text(), QStringLiteral("Aguarde, cerrando Quenarix Vantelo2 ...25/25"));
    QCOMPARE(form18()->ProgressBar1->value(), 25);
    QVERIFY(!form18()->isVisible());
    // The page opened at the start may reach the server first: wait for the goodbye itself.
    QVERIFY(QTest::qWaitFor([&] { return x.s.peticiones.size() && x.s.peticiones.last().consulta.endsWith(QStringLiteral("&comando=off")); }, 5000));
    // The extra wait gives a possible second goodbye time to arrive before the count below.
    QTest::qWait(100);
    const PeticionHttp &ultima = x.s.peticiones.last();
    QCOMPARE(ultima.ruta, QStringLiteral("/quenarix.php"));
    QVERIFY(ultima.consulta.endsWith(QStringLiteral("&comando=off")));
    // Counts every recorded request that ends in comando=off. The run must have sent exactly one.
    int apagados = 0;
    for (const PeticionHttp &p : x.s.peticiones)
        apagados += p.consulta.endsWith(QStringLiteral("comando=off"));
    QCOMPARE(apagados, 1);
}

// A megabyte word in the answer: its row quotes a bounded start. A cut answer
// ends the run saying it came cut, and the QSO stays as it was.
void PruebaSubida::respuestaEnormeOCortada()
{
    Escena x;
    const qint64 a = Qso(QStringLiteral("LU4DDD"), QStringLiteral("40m"), QString(), QStringLiteral("Salta"));
    // A single word of 1 MiB follows "Contraseña". The list line quotes it after its number, and
    // the whole line must stay within 310 characters.
    const QByteArray palabra(1024 * 1024, 'x');
    x.s.guion(QStringLiteral("/php/quenarix3.php"), Pagina("<body>Contraseña " + palabra + "</body>"));
    x.e.guion.respuestas = {RespSi};
    SubidaYChequeoRnT(&x.panel, &x.lista);
    QCOMPARE(x.lista.count(), 1);
    QVERIFY(x.lista.item(0)->text().startsWith(QStringLiteral("1 Contraseña xxx")));
    QVERIFY2(x.lista.item(0)->text().size() <= 310, qPrintable(QString::number(x.lista.item(0)->text().size())));

    // The list and the message script are emptied so the second run is checked on its own.
    x.lista.clear();
    x.e.guion.limpia();
    x.s.responde([](const PeticionHttp &) {
        // This page is cut after "Guardado", which marks a stored QSO in a whole answer. Only two
        // messages appear, the question and the failure, and the list stays empty.
        return Cortada("<html><body>LU1AAA LU4DDD 40m SSB 05/05/2024 1405 Guardado " + QByteArray(200, 'x') + "</body></html>");
    });
    x.e.guion.respuestas = {RespSi};
    SubidaYChequeoRnT(&x.panel, &x.lista);
    QCOMPARE(x.e.guion.ultimo(), QString::fromUtf8(kRespuestaCortada) + QStringLiteral("\n\n") + kPuedeHaberLlegado);
    QCOMPARE(x.e.guion.mostrados.size(), 2);
    QCOMPARE(x.lista.count(), 0);
    QCOMPARE(RnTDe(a), QString());
}

// QTEST_MAIN builds the application and runs each private slot in declaration order.
QTEST_MAIN(PruebaSubida)
#include "test_subida.moc"
