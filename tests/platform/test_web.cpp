#include "support/entorno.h"
#include "support/memoria.h"
#include "support/servidor_http.h"

#include "platform/ajustes.h"
#include "platform/web.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <filesystem>

class PruebaWeb : public QObject {
    Q_OBJECT
private slots:
    void codificaClave_data();
    void codificaClave();
    void codificaValor();
    void etiquetaXML_data();
    void etiquetaXML();
    void textoDeHtml();
    void baseServicio();
    void puertoPorDefecto_data();
    void puertoPorDefecto();
    void hostsDesdePlataforma();

    void peticionExactaYUnaSolaRespuesta();
    void paginaDeErrorEsRespuesta_data();
    void paginaDeErrorEsRespuesta();
    void cierreSinRespuesta();
    void tiempoAgotado();
    void navegarDeNuevoDejaLaAnterior();
    void abortaNoEnviaNada();
    void direccionNoWebNoEnvia();
    void sinServidor();
    void juegoDeCaracteres();
    void redireccionAOtroHostNoSeSigue();
    void respuestaPasadaDelTope_data();
    void respuestaPasadaDelTope();
    void respuestaCortada_data();
    void respuestaCortada();
    void respuestaMalFormada_data();
    void respuestaMalFormada();
    void observadorVeCadaDireccion();

    void xmlTerminado_data();
    void xmlTerminado();
    void soloRespuestasSinComprimir_data();
    void soloRespuestasSinComprimir();
    void largoDeclaradoSeComprueba_data();
    void largoDeclaradoSeComprueba();
    void troceadaCortada_data();
    void troceadaCortada();
    void cadenaDeRedirecciones_data();
    void cadenaDeRedirecciones();
    void redireccionConLosMismosValores_data();
    void redireccionConLosMismosValores();
    void mensajeDeRedireccion_data();
    void mensajeDeRedireccion();
    void redireccionSegunLoQueLleva_data();
    void redireccionSegunLoQueLleva();
    void respuestasProvisionalesCuestanLoQuePesan_data();
    void respuestasProvisionalesCuestanLoQuePesan();
    void cadaPedidoCierraSusDescriptores();
    void certificadoAutofirmado();
    void httpsConfiable_data();
    void httpsConfiable();
    void sinControles();
};

void PruebaWeb::codificaClave_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("codificada");
    QTest::newRow("porcentaje y &") << "a%b&c" << "a%25b%26c";
    QTest::newRow("%26 escrito") << "%26" << "%2526";
    QTest::newRow("los 19") << "%!*'();:@&=+$,/?#[]" << "%25%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D";
    QTest::newRow("sin cambio") << "a b-c_d.e~fñ" << "a b-c_d.e~fñ";
    QTest::newRow("vacía") << "" << "";
}

void PruebaWeb::codificaClave()
{
    QFETCH(QString, clave);
    QFETCH(QString, codificada);
    QCOMPARE(CodificaClaveURL(clave), codificada);
    // What goes into an address agrees with it on every character it covers.
    const QString reservados = QStringLiteral("%!*'();:@&=+$,/?#[]");
    if (std::all_of(clave.begin(), clave.end(), [&](QChar c) { return reservados.contains(c) || c.isLetterOrNumber(); })
        && std::all_of(clave.begin(), clave.end(), [](QChar c) { return c.unicode() < 128; }))
        QCOMPARE(CodificaValorURL(clave), codificada);
}

void PruebaWeb::codificaValor()
{
    QCOMPARE(CodificaValorURL(QStringLiteral("LU1ABC/P")), QStringLiteral("LU1ABC%2FP"));
    QCOMPARE(CodificaValorURL(QStringLiteral("a b")), QStringLiteral("a%20b"));
    QCOMPARE(CodificaValorURL(QStringLiteral("ñ")), QStringLiteral("%C3%B1"));
    QCOMPARE(CodificaValorURL(QStringLiteral("x@y.com")), QStringLiteral("x%40y.com"));
    QCOMPARE(CodificaValorURL(QStringLiteral("-._~")), QStringLiteral("-._~"));
}

void PruebaWeb::etiquetaXML_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("presente");
    QTest::newRow("valor") << "<a><call>LU1X</call></a>" << "LU1X" << true;
    QTest::newRow("vacío presente") << "<call></call>" << "" << true;
    QTest::newRow("sin cierre") << "<call>LU1X" << "" << false;
    QTest::newRow("otra caja") << "<Call>LU1X</Call>" << "" << false;
    QTest::newRow("dos veces") << "<call>A</call><call>B</call>" << "A" << true;
    QTest::newRow("cierre antes") << "</call>x<call>" << "" << false;
    QTest::newRow("sólo cierre") << "x</call>" << "" << false;
}

void PruebaWeb::etiquetaXML()
{
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    QFETCH(bool, presente);
    const QString v = ValorEtiquetaXML(texto, QStringLiteral("call"));
    QCOMPARE(!v.isNull(), presente);
    QCOMPARE(EtiquetaPresente(texto, QStringLiteral("call")), presente);
    if (presente)
        QCOMPARE(v, valor);
}

void PruebaWeb::textoDeHtml()
{
    QCOMPARE(TextoDeHtml(QStringLiteral("Guardado ok")), QStringLiteral("Guardado ok"));
    QCOMPARE(TextoDeHtml(QStringLiteral("<html><head><title>T</title><script>var x=1;</script></head>"
                                        "<body><b>Usuario</b> correcto</body></html>")),
             QStringLiteral("Usuario correcto"));
    QCOMPARE(TextoDeHtml(QStringLiteral("<p>uno</p><p>dos &amp; tres</p>")), QStringLiteral("uno\ndos & tres"));
    // A picture leaves no mark in the text.
    QCOMPARE(TextoDeHtml(QStringLiteral("<html><body><img src=\"logo.png\">OK! <img src=\"x.gif\" alt=\"x\">listo</body></html>")),
             QStringLiteral("OK! listo"));
}

void PruebaWeb::baseServicio()
{
    QCOMPARE(BaseServicio(QStringLiteral("www.x.com"), QStringLiteral("https")), QStringLiteral("https://www.x.com"));
    QCOMPARE(BaseServicio(QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("https")), QStringLiteral("http://127.0.0.1:9"));
}

void PruebaWeb::puertoPorDefecto_data()
{
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<int>("puerto");
    QTest::newRow("http") << "http://www.tornavia.com.ar/php/x.php" << 80;
    QTest::newRow("https") << "https://www.tornavia.com.ar/php/x.php" << 443;
    QTest::newRow("HTTPS en mayúsculas") << "HTTPS://www.eqsl.cc/qslcard/x.cfm" << 443;
    QTest::newRow("http con puerto") << "http://127.0.0.1:8080/x" << 8080;
    QTest::newRow("https al puerto 80") << "https://127.0.0.1:80/x" << 80;
}

// Every service at its default address is reached on its scheme's port.
void PruebaWeb::puertoPorDefecto()
{
    QFETCH(QString, direccion);
    QFETCH(int, puerto);
    QCOMPARE(PuertoDe(QUrl(direccion)), puerto);
}

void PruebaWeb::hostsDesdePlataforma()
{
    EntornoPrueba e;
    QCOMPARE(HostQRZ(), QStringLiteral("xmldata.qrz.com"));
    QCOMPARE(ClaveHamQTH(), QStringLiteral("51936048"));
    ServidorHttp s;
    s.apuntaServicios(e.carpeta());
    for (const QString &h : {HostRnT(), HostQRZ(), HostHamQTH(), HostFabricante()})
        QCOMPARE(h, s.base());
}

void PruebaWeb::peticionExactaYUnaSolaRespuesta()
{
    ServidorHttp s;
    s.guion(QStringLiteral("/php/a.php"), Pagina("<html><body>Hola <i>mundo</i></body></html>"));
    Web w;
    QSignalSpy fin(&w, &Web::termino);
    const QString dir = s.base() + QStringLiteral("/php/a.php?user=") + CodificaValorURL(QStringLiteral("a@b.com"))
                        + QStringLiteral("&pass=") + CodificaValorURL(QStringLiteral("p&%ñ"));
    w.navega(dir, 5000);
    QVERIFY(w.ocupado());
    const RespuestaWeb r = w.espera();
    QVERIFY(r.completa());
    QCOMPARE(r.estadoHttp, 200);
    QCOMPARE(r.textoPagina, QStringLiteral("Hola mundo"));
    QCOMPARE(r.textoDocumento, QStringLiteral("<html><body>Hola <i>mundo</i></body></html>"));
    QCOMPARE(s.peticiones.size(), 1);
    QCOMPARE(s.peticiones[0].metodo, QStringLiteral("GET"));
    QCOMPARE(s.peticiones[0].ruta, QStringLiteral("/php/a.php"));
    QCOMPARE(s.peticiones[0].consulta, QStringLiteral("user=a%40b.com&pass=p%26%25%C3%B1"));
    const auto v = s.peticiones[0].valores();
    QCOMPARE(v.value(1).second, QStringLiteral("p&%ñ"));
    QTest::qWait(50);
    QCOMPARE(fin.size(), 1);
    QVERIFY(!w.ocupado());
}

void PruebaWeb::paginaDeErrorEsRespuesta_data()
{
    QTest::addColumn<int>("estado");
    QTest::newRow("400") << 400;
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
}

void PruebaWeb::paginaDeErrorEsRespuesta()
{
    QFETCH(int, estado);
    ServidorHttp s;
    RespuestaGuion r = Pagina("<body>Error: usuario inexistente</body>");
    r.estado = estado;
    s.guion(QStringLiteral("/x"), r);
    Web w;
    const RespuestaWeb a = w.obtiene(s.base() + QStringLiteral("/x"), 5000);
    QVERIFY(a.completa());
    QCOMPARE(a.estadoHttp, estado);
    QCOMPARE(a.textoPagina, QStringLiteral("Error: usuario inexistente"));
    QVERIFY(a.error.isEmpty());
}

// A server that closes without answering may have acted on the request: it
// is never sent again, and the cause is named.
void PruebaWeb::cierreSinRespuesta()
{
    ServidorHttp s;
    RespuestaGuion corta;
    corta.corta = true;
    s.guion(QStringLiteral("/php/quenarix2Vantelo.php"), corta);
    Web w;
    for (int vez = 0; vez < 20; ++vez) {
        const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/php/quenarix2Vantelo.php?sucall=LU%1AB").arg(vez), 5000);
        QCOMPARE(r.fin, RespuestaWeb::SinConexion);
        QCOMPARE(r.error, QString::fromUtf8(kSinRespuesta));
        QCOMPARE(CausaSinPagina(r), r.error);
        QCOMPARE(s.peticiones.size(), vez + 1);
    }
    QTest::qWait(200);  // a request sent again would have come by now
    QCOMPARE(s.peticiones.size(), 20);
}

void PruebaWeb::tiempoAgotado()
{
    ServidorHttp s;
    s.guion(QStringLiteral("/lento"), SinRespuesta());
    Web w;
    QSignalSpy fin(&w, &Web::termino);
    const RespuestaWeb a = w.obtiene(s.base() + QStringLiteral("/lento"), 300);
    QCOMPARE(a.fin, RespuestaWeb::TiempoAgotado);
    QVERIFY(!w.ocupado());
    QTest::qWait(100);
    QCOMPARE(fin.size(), 1);
}

void PruebaWeb::navegarDeNuevoDejaLaAnterior()
{
    ServidorHttp s;
    RespuestaGuion tarde = Pagina("primera");
    tarde.demoraMs = 300;
    s.guion(QStringLiteral("/1"), tarde);
    s.guion(QStringLiteral("/2"), Pagina("segunda"));
    Web w;
    QList<RespuestaWeb> fines;
    connect(&w, &Web::termino, [&](const RespuestaWeb &r) { fines.append(r); });
    w.navega(s.base() + QStringLiteral("/1"), 5000);
    QVERIFY(s.esperaPeticiones(1));
    w.navega(s.base() + QStringLiteral("/2"), 5000);
    QVERIFY(QTest::qWaitFor([&] { return fines.size() == 2; }, 5000));
    QTest::qWait(500);  // the first page's late answer changes nothing
    QCOMPARE(fines.size(), 2);
    QCOMPARE(fines[0].fin, RespuestaWeb::Abortada);
    QVERIFY(fines[1].completa());
    QCOMPARE(fines[1].textoPagina, QStringLiteral("segunda"));
    QCOMPARE(w.ultima().textoPagina, QStringLiteral("segunda"));
}

void PruebaWeb::abortaNoEnviaNada()
{
    ServidorHttp s;
    s.guion(QStringLiteral("/a"), Pagina("a"));
    Web w;
    QVERIFY(w.obtiene(s.base() + QStringLiteral("/a"), 5000).completa());
    w.aborta();  // nothing under way: only the last page is forgotten
    QCOMPARE(w.ultima().fin, RespuestaWeb::Abortada);
    QTest::qWait(50);
    QCOMPARE(s.peticiones.size(), 1);
}

void PruebaWeb::direccionNoWebNoEnvia()
{
    Web w;
    QSignalSpy fin(&w, &Web::termino);
    w.navega(QStringLiteral("file:///etc/passwd"), 1000);
    QCOMPARE(fin.size(), 0);  // ends asynchronously, as any request does
    const RespuestaWeb r = w.espera();
    QCOMPARE(r.fin, RespuestaWeb::SinConexion);
    QCOMPARE(fin.size(), 1);
}

void PruebaWeb::sinServidor()
{
    quint16 libre;
    {
        QTcpServer t;
        QVERIFY(t.listen(QHostAddress::LocalHost, 0));
        libre = t.serverPort();
    }
    Web w;
    const RespuestaWeb r = w.obtiene(QStringLiteral("http://127.0.0.1:%1/x").arg(libre), 5000);
    QCOMPARE(r.fin, RespuestaWeb::SinConexion);
    QCOMPARE(r.error, QStringLiteral("el servidor rechazó la conexión"));
}

void PruebaWeb::juegoDeCaracteres()
{
    ServidorHttp s;
    s.guion(QStringLiteral("/l1"), Pagina("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><name>Jos\xe9</name>", "text/xml"));
    s.guion(QStringLiteral("/u8"), Pagina("<name>Jos\xc3\xa9</name>", "text/xml"));
    s.guion(QStringLiteral("/mal"), Pagina("<name>Mu\xf1oz</name>", "text/xml"));  // says nothing, is no UTF-8
    Web w;
    for (const char *ruta : {"/l1", "/u8"})
        QCOMPARE(ValorEtiquetaXML(w.obtiene(s.base() + QLatin1String(ruta), 5000).textoDocumento, QStringLiteral("name")),
                 QStringLiteral("José"));
    QCOMPARE(ValorEtiquetaXML(w.obtiene(s.base() + QStringLiteral("/mal"), 5000).textoDocumento, QStringLiteral("name")),
             QStringLiteral("Muñoz"));
}

void PruebaWeb::redireccionAOtroHostNoSeSigue()
{
    ServidorHttp s;
    // Another host name for the same server: a redirect there must not be followed.
    RespuestaGuion r;
    r.estado = 302;
    r.cabeceras.append(qMakePair(QByteArray("Location"), QStringLiteral("http://localhost:%1/destino").arg(s.puerto()).toUtf8()));
    s.guion(QStringLiteral("/r"), r);
    RespuestaGuion mismo;
    mismo.estado = 302;
    mismo.cabeceras.append(qMakePair(QByteArray("Location"), (s.base() + QStringLiteral("/destino")).toUtf8()));
    s.guion(QStringLiteral("/m"), mismo);
    s.guion(QStringLiteral("/destino"), Pagina("llegó"));
    Web w;
    const RespuestaWeb a = w.obtiene(s.base() + QStringLiteral("/r"), 5000);
    QVERIFY(a.textoPagina != QStringLiteral("llegó"));
    QCOMPARE(s.peticiones.size(), 1);
    QCOMPARE(w.obtiene(s.base() + QStringLiteral("/m"), 5000).textoPagina, QStringLiteral("llegó"));
    QCOMPARE(s.peticiones.size(), 3);
}


void PruebaWeb::respuestaPasadaDelTope_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("conLargo");
    QTest::addColumn<bool>("troceada");  // in chunks of 16 bytes, each far under the cap
    QTest::addColumn<bool>("completa");
    QTest::newRow("100 MB con largo") << qint64(100) * 1024 * 1024 << true << false << false;
    QTest::newRow("100 MB sin largo") << qint64(100) * 1024 * 1024 << false << false << false;
    QTest::newRow("un byte de más") << kTopeRespuestaWeb + 1 << false << false << false;
    QTest::newRow("justo el tope") << kTopeRespuestaWeb << true << false << true;
    // The cap is for the whole body, not for each chunk.
    QTest::newRow("6 MB en trozos pequeños") << qint64(6) * 1024 * 1024 << false << true << false;
    QTest::newRow("justo el tope en trozos pequeños") << kTopeRespuestaWeb << false << true << true;
}

void PruebaWeb::respuestaPasadaDelTope()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, conLargo);
    QFETCH(bool, troceada);
    QFETCH(bool, completa);
    ServidorHttp s;
    s.guion(QStringLiteral("/enorme"), troceada ? Troceada(QByteArray(bytes, 'x'), CorteTroceado::Ninguno, "text/plain")
                                                : Enorme(bytes, conLargo));
    Web w;
    QSignalSpy fin(&w, &Web::termino);
    const qint64 antes = MemoriaResidenteKB();
    ReiniciaPicoMemoria();
    const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/enorme"), 60000);
    const qint64 crecioKB = PicoMemoriaKB() - antes;
    qInfo("%lld bytes: memory grew %lld KiB at the peak, %lld bytes streamed", bytes, crecioKB, s.rellenoEnviado);
    if (completa) {
        QVERIFY(r.completa());
        QCOMPARE(r.cuerpo.size(), bytes);
    } else {
        QCOMPARE(r.fin, RespuestaWeb::Excedida);
        QCOMPARE(r.error, QString::fromUtf8(kRespuestaExcedida));
        QVERIFY(r.cuerpo.isEmpty());
        QVERIFY(r.textoDocumento.isEmpty());
        // Reading stopped at the cap: the rest was never taken from the server.
        QVERIFY2(s.rellenoEnviado < bytes || bytes < 2 * kTopeRespuestaWeb, qPrintable(QString::number(s.rellenoEnviado)));
        QVERIFY2(s.rellenoEnviado < 40 * 1024 * 1024, qPrintable(QString::number(s.rellenoEnviado)));
    }
    // The answer is held a few times over at most, never the whole stream.
    QVERIFY2(crecioKB < 64 * 1024, qPrintable(QString::number(crecioKB)));
    QTest::qWait(50);
    QCOMPARE(fin.size(), 1);
    QVERIFY(!w.ocupado());
}

void PruebaWeb::respuestaCortada_data()
{
    // What the server writes before it drops the connection; empty: half of a
    // page that declares its whole length.
    QTest::addColumn<QByteArray>("crudo");
    QTest::addColumn<int>("cierre");
    QTest::newRow("más corta que su largo") << QByteArray() << int(Cierre::Fin);
    QTest::newRow("conexión rota tras la primera línea")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 500\r\n\r\n<?xml") << int(Cierre::Fin);
    // An error page is an answer only when it came whole.
    QTest::newRow("página de error cortada")
        << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 500\r\n\r\n<html><body>No")
        << int(Cierre::Fin);
    // With neither length nor chunks the close ends the page, but a reset is
    // no end: its "OK!" must not count.
    QTest::newRow("sin largo, terminada por un RST")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>OK! QSO gu") << int(Cierre::Reinicio);
    QTest::newRow("HTTP/1.0 sin largo, terminada por un RST")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nOK! QSO gu") << int(Cierre::Reinicio);
    QTest::newRow("cabecera a medias, terminada por un RST")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Ty") << int(Cierre::Reinicio);
}

void PruebaWeb::respuestaCortada()
{
    QFETCH(QByteArray, crudo);
    QFETCH(int, cierre);
    ServidorHttp s;
    const QByteArray entera = "<?xml version=\"1.0\"?><rnt><call>lu1xyz</call><name>Juan</name></rnt>";
    RespuestaGuion g = Cortada(entera);
    if (!crudo.isEmpty()) {
        g.crudo = crudo;
        g.cierre = Cierre(cierre);
    }
    s.guion(QStringLiteral("/x"), g);
    Web w;
    for (int vez = 0; vez < 10; ++vez) {
        const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/x"), 5000);
        QCOMPARE(r.fin, RespuestaWeb::SinConexion);
        QCOMPARE(r.error, QString::fromUtf8(kRespuestaCortada));
        QVERIFY(r.textoDocumento.isEmpty());
        QVERIFY(!r.completa());
    }
    QCOMPARE(s.peticiones.size(), 10);
}

// An answer that is no HTTP/1.x, or whose framing cannot be told, is refused
// with that cause (nothing was lost): the same whether it comes in one piece
// or in many.
void PruebaWeb::respuestaMalFormada_data()
{
    QTest::addColumn<QByteArray>("crudo");
    QTest::addColumn<int>("pieza");     // 0: in one piece
    QTest::addColumn<QString>("error");  // empty: a whole page
    const QString mal = QString::fromUtf8(kRespuestaMalFormada), grande = QString::fromUtf8(kCabeceraExcedida);
    const QByteArray pagina = "Content-Type: text/plain\r\nContent-Length: 3\r\n\r\nOK!";
    QTest::newRow("línea de estado basura") << QByteArray("hola mundo\r\n\r\nOK!") << 0 << mal;
    QTest::newRow("basura sin fin de línea") << QByteArray("<html><body>OK! QSO") << 0 << mal;
    QTest::newRow("HTTP/2.0") << "HTTP/2.0 200 OK\r\n" + pagina << 0 << mal;
    QTest::newRow("HTTP/2.0 de a un byte") << "HTTP/2.0 200 OK\r\n" + pagina << 1 << mal;
    QTest::newRow("estado que no es número") << "HTTP/1.1 2OO OK\r\n" + pagina << 0 << mal;
    QTest::newRow("dos Content-Length distintos")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 3\r\n\r\nOK!xx") << 0 << mal;
    QTest::newRow("Content-Length abc") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nOK!") << 0 << mal;
    QTest::newRow("Content-Length 12, 12")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12, 12\r\n\r\nOK! QSO bien") << 0 << mal;
    QTest::newRow("Content-Length negativo") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nOK!") << 0 << mal;
    const QByteArray relleno70 = "X-Relleno: " + QByteArray(70 * 1024, 'r') + "\r\n";
    const QByteArray relleno60 = "X-Relleno: " + QByteArray(60 * 1024, 'r') + "\r\n";
    QTest::newRow("cabecera de 70 KB de una vez") << "HTTP/1.1 200 OK\r\n" + relleno70 + pagina << 0 << grande;
    QTest::newRow("cabecera de 70 KB en trozos de 4 KB") << "HTTP/1.1 200 OK\r\n" + relleno70 + pagina << 4096 << grande;
    QTest::newRow("cabecera de 60 KB de una vez") << "HTTP/1.1 200 OK\r\n" + relleno60 + pagina << 0 << QString();
    QTest::newRow("cabecera de 60 KB en trozos de 4 KB") << "HTTP/1.1 200 OK\r\n" + relleno60 + pagina << 4096 << QString();
    QTest::newRow("HTTP/1.0 de a un byte") << "HTTP/1.0 200 OK\r\n" + pagina << 1 << QString();
}

void PruebaWeb::respuestaMalFormada()
{
    QFETCH(QByteArray, crudo);
    QFETCH(int, pieza);
    QFETCH(QString, error);
    ServidorHttp s;
    RespuestaGuion g;
    g.crudo = crudo;
    g.pieza = pieza;
    s.guion(QStringLiteral("/x"), g);
    Web w;
    const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/x"), 5000);
    QCOMPARE(s.peticiones.size(), 1);
    if (error.isEmpty()) {
        QVERIFY2(r.completa(), qPrintable(r.error));
        QCOMPARE(r.cuerpo, QByteArray("OK!"));
        return;
    }
    QCOMPARE(r.error, error);
    QCOMPARE(r.fin, RespuestaWeb::Rechazada);
    QCOMPARE(CausaSinPagina(r), error);
    QVERIFY(r.textoDocumento.isEmpty());
}

void PruebaWeb::observadorVeCadaDireccion()
{
    ServidorHttp s;
    QStringList vistas;
    FijaObservadorWeb([&](const QString &d) { vistas << d; });
    Web w;
    w.obtiene(s.base() + QStringLiteral("/a?x=1"), 5000);
    w.obtiene(QStringLiteral("ftp://otro/b"), 5000);
    FijaObservadorWeb({});
    w.obtiene(s.base() + QStringLiteral("/c"), 5000);
    QCOMPARE(vistas, (QStringList{s.base() + QStringLiteral("/a?x=1"), QStringLiteral("ftp://otro/b")}));
}

void PruebaWeb::xmlTerminado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("terminado");
    const QString entero = QStringLiteral("<?xml version=\"1.0\"?><rnt><call>lu1xyz</call><name>José 🙂</name></rnt>");
    QTest::newRow("entero") << entero << true;
    QTest::newRow("con blancos al final") << entero + QStringLiteral("\r\n\r\n") << true;
    QTest::newRow("raíz que se cierra sola") << QStringLiteral("<?xml version=\"1.0\"?>\n<rnt/>") << true;
    QTest::newRow("comentario y tipo antes de la raíz")
        << QStringLiteral("\xFEFF<?xml version=\"1.0\"?><!-- a > b --><!DOCTYPE rnt><rnt a=\"1\"><x/></rnt >") << true;
    QTest::newRow("sin declaración no es documento") << QStringLiteral("<call>lu1xyz") << true;
    QTest::newRow("cortado tras un elemento interior") << entero.left(entero.indexOf(QStringLiteral("<name>"))) << false;
    QTest::newRow("cortado en la etiqueta de cierre") << entero.left(entero.size() - 3) << false;
    QTest::newRow("cierre de otro elemento") << QStringLiteral("<?xml?><rnt><call>x</call><email>y</email>") << false;
    QTest::newRow("solo la declaración") << QStringLiteral("<?xml version=\"1.0\"?>") << false;
    QTest::newRow("declaración cortada") << QStringLiteral("<?xml vers") << false;
}

void PruebaWeb::xmlTerminado()
{
    QFETCH(QString, texto);
    QFETCH(bool, terminado);
    QCOMPARE(XmlTerminado(texto), terminado);
}

namespace {
const QByteArray kRegistro = "<?xml version=\"1.0\" encoding=\"utf-8\"?><rnt><call>lu1xyz</call><aliases>lu9x</aliases>"
                             "<name>Juan P\xc3\xa9rez \xf0\x9f\x93\xbb</name><addr1>Calle 1</addr1><grid>FF57</grid>"
                             "<email>juan@example.com</email><ultimo>2024-07-24</ultimo></rnt>";
}

// A compressed stream that stops early reads as whole: only plain answers,
// which can be held against their length, are asked for and taken.
void PruebaWeb::soloRespuestasSinComprimir_data()
{
    QTest::addColumn<bool>("cortada");
    QTest::addColumn<bool>("sinLargo");
    QTest::addColumn<int>("fin");
    QTest::addColumn<QString>("error");
    const QString cortada = QString::fromUtf8(kRespuestaCortada), codificada = QString::fromUtf8(kCodificacionNoPedida);
    QTest::newRow("gzip cortado a la mitad") << true << false << int(RespuestaWeb::SinConexion) << cortada;
    QTest::newRow("gzip cortado y sin largo") << true << true << int(RespuestaWeb::Rechazada) << codificada;
    QTest::newRow("gzip entero sin pedirlo") << false << false << int(RespuestaWeb::Rechazada) << codificada;
}

void PruebaWeb::soloRespuestasSinComprimir()
{
    QFETCH(bool, cortada);
    QFETCH(bool, sinLargo);
    QFETCH(int, fin);
    QFETCH(QString, error);
    ServidorHttp s;
    s.guion(QStringLiteral("/x"), Gzip(kRegistro, cortada, sinLargo));
    Web w;
    const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/x"), 5000);
    QCOMPARE(s.peticiones.size(), 1);
    QCOMPARE(s.peticiones[0].cabecera("Accept-Encoding"), QByteArray("identity"));
    QVERIFY(!r.completa());
    QCOMPARE(int(r.fin), fin);
    QCOMPARE(r.error, error);
    QVERIFY(r.textoDocumento.isEmpty());
    QCOMPARE(CausaSinPagina(r), error);
}

// A 204 has no body by HTTP: it ends at its header, also when the server
// keeps the connection; one that declares a body contradicts itself. Any
// other answer ends at its declared length.
void PruebaWeb::largoDeclaradoSeComprueba_data()
{
    QTest::addColumn<int>("estado");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<qint64>("largo");  // -1: no Content-Length
    QTest::addColumn<bool>("abierta");  // the server keeps the connection after the answer
    QTest::addColumn<QString>("error");  // empty: a whole answer
    const QString mal = QString::fromUtf8(kRespuestaMalFormada);
    QTest::newRow("204 que declara 100 bytes") << 204 << QByteArray() << qint64(100) << false << mal;
    QTest::newRow("204 que declara 100 bytes, conexión abierta") << 204 << QByteArray() << qint64(100) << true << mal;
    QTest::newRow("204 sin nada") << 204 << QByteArray() << qint64(0) << false << QString();
    QTest::newRow("204 sin largo, conexión abierta") << 204 << QByteArray() << qint64(-1) << true << QString();
    QTest::newRow("204 con largo 0, conexión abierta") << 204 << QByteArray() << qint64(0) << true << QString();
    QTest::newRow("200 entera") << 200 << kRegistro << qint64(kRegistro.size()) << false << QString();
    QTest::newRow("200 entera, conexión abierta") << 200 << kRegistro << qint64(kRegistro.size()) << true << QString();
}

void PruebaWeb::largoDeclaradoSeComprueba()
{
    QFETCH(int, estado);
    QFETCH(QByteArray, cuerpo);
    QFETCH(qint64, largo);
    QFETCH(bool, abierta);
    QFETCH(QString, error);
    ServidorHttp s;
    RespuestaGuion g = Xml(cuerpo);
    g.estado = estado;
    g.largoDeclarado = largo;
    g.sinLargo = largo < 0;
    g.cierre = abierta ? Cierre::Ninguno : Cierre::Fin;
    s.guion(QStringLiteral("/x"), g);
    Web w;
    // Far past a healthy answer's few milliseconds: only a wait for the
    // connection's end runs into it.
    const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/x"), 5000);
    QVERIFY2(r.fin != RespuestaWeb::TiempoAgotado, "the answer was waited on until the time-out");
    QCOMPARE(r.completa(), error.isEmpty());
    QCOMPARE(s.peticiones.size(), 1);
    if (error.isEmpty()) {
        QCOMPARE(r.cuerpo, cuerpo);
        QCOMPARE(r.estadoHttp, estado);
        QVERIFY(r.largoComprobado);
    } else {
        QCOMPARE(r.error, error);
    }
}

// A chunked answer that ends before its last chunk, or whose framing is
// broken, is no answer, the same every time: an XML answer and a page alike.
void PruebaWeb::troceadaCortada_data()
{
    QTest::addColumn<int>("corte");
    QTest::addColumn<bool>("pagina");  // an HTML page, which has no known end of its own
    QTest::newRow("FIN tras trozos enteros") << int(CorteTroceado::Fin) << false;
    QTest::newRow("RST tras trozos enteros") << int(CorteTroceado::Reinicio) << false;
    QTest::newRow("cortada dentro de un trozo") << int(CorteTroceado::MitadDeTrozo) << false;
    QTest::newRow("tamaño de trozo malformado") << int(CorteTroceado::TamanoMalo) << false;
    QTest::newRow("trozo más largo que su tamaño") << int(CorteTroceado::TamanoCorto) << false;
    QTest::newRow("RST 0,2 s dentro de un trozo") << int(CorteTroceado::ReinicioEnTrozo) << false;
    QTest::newRow("entera") << int(CorteTroceado::Ninguno) << false;
    QTest::newRow("página, FIN tras trozos enteros") << int(CorteTroceado::Fin) << true;
    QTest::newRow("página, cortada dentro de un trozo") << int(CorteTroceado::MitadDeTrozo) << true;
    QTest::newRow("página, tamaño de trozo malformado") << int(CorteTroceado::TamanoMalo) << true;
    QTest::newRow("página, trozo más largo que su tamaño") << int(CorteTroceado::TamanoCorto) << true;
    QTest::newRow("página, RST 0,2 s dentro de un trozo") << int(CorteTroceado::ReinicioEnTrozo) << true;
    QTest::newRow("página entera") << int(CorteTroceado::Ninguno) << true;
}

void PruebaWeb::troceadaCortada()
{
    QFETCH(int, corte);
    QFETCH(bool, pagina);
    const auto c = CorteTroceado(corte);
    const QByteArray cuerpo =
        pagina ? QByteArray("<html><body>Result: 1 out of 1 records added. Cargado OK! LU1XYZ 40m SSB Jos\xc3\xa9</body></html>")
               : kRegistro;
    ServidorHttp s;
    s.guion(QStringLiteral("/x"), pagina ? Troceada(cuerpo, c, "text/html; charset=utf-8") : Troceada(cuerpo, c));
    Web w;
    for (int vez = 0; vez < 50; ++vez) {
        const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/x"), 5000);
        const QByteArray que = QByteArray("vez ") + QByteArray::number(vez) + ": " + r.error.toUtf8() + " / " + r.cuerpo;
        if (c == CorteTroceado::Ninguno) {
            QVERIFY2(r.completa(), que.constData());
            QCOMPARE(r.cuerpo, cuerpo);
            QVERIFY(r.largoComprobado);
        } else {
            QVERIFY2(!r.completa(), que.constData());
            QCOMPARE(r.fin, RespuestaWeb::SinConexion);
            QCOMPARE(r.error, QString::fromUtf8(kRespuestaCortada));
            QVERIFY(r.textoDocumento.isEmpty());
        }
    }
    QCOMPARE(s.peticiones.size(), 50);
}

// One redirect on the same host and scheme is followed; a second one, or one
// elsewhere, ends the request with its cause, and no address is asked twice.
namespace {
// A row's expected error: its text, or the message of a refused redirect
// given as the number of its RedireccionNoSeguida, to `donde`.
QString Esperado(const QString &error, Pedido pedido, const QString &donde)
{
    bool esMotivo = false;
    const int motivo = error.toInt(&esMotivo);
    return esMotivo ? MensajeRedireccion(RedireccionNoSeguida(motivo), pedido, QUrl(donde)) : error;
}
}  // namespace

void PruebaWeb::cadenaDeRedirecciones_data()
{
    QTest::addColumn<int>("saltos");      // redirects on the same host before the page
    QTest::addColumn<QString>("destino");  // where the first one points ("" = the next in the chain)
    QTest::addColumn<QString>("error");    // empty: the page comes; a number: that RedireccionNoSeguida
    QTest::addColumn<QString>("dondeError");  // where the refused redirect pointed
    QTest::addColumn<int>("pedidos");
    const QString demasiadas = QString::number(int(RedireccionNoSeguida::Demasiadas));
    const QString rechazada = QString::number(int(RedireccionNoSeguida::OtraDireccion));
    const QString circular = QString::number(int(RedireccionNoSeguida::Circular));
    QTest::newRow("una") << 1 << QString() << QString() << QString() << 2;
    QTest::newRow("dos") << 2 << QString() << demasiadas << QStringLiteral("http://127.0.0.1:%1") << 2;
    QTest::newRow("cincuenta") << 50 << QString() << demasiadas << QStringLiteral("http://127.0.0.1:%1") << 2;
    QTest::newRow("a otro host") << 1 << QStringLiteral("http://localhost:%1/pagina") << rechazada
                                 << QStringLiteral("http://localhost:%1") << 1;
    // Back to the address asked: the request, with its password, leaves once.
    QTest::newRow("a la misma dirección") << 1 << QStringLiteral("/r0") << circular << QStringLiteral("http://127.0.0.1:%1") << 1;
    QTest::newRow("a la misma dirección, entera")
        << 1 << QStringLiteral("http://127.0.0.1:%1/r0") << circular << QStringLiteral("http://127.0.0.1:%1") << 1;
    QTest::newRow("a la misma dirección, escrita de otro modo")
        << 1 << QStringLiteral("HTTP://127.0.0.1:%1/otra/../r0#arriba") << circular << QStringLiteral("http://127.0.0.1:%1") << 1;
    QTest::newRow("a https en el mismo host")
        << 1 << QStringLiteral("https://127.0.0.1:%1/pagina") << rechazada << QStringLiteral("https://127.0.0.1:%1") << 1;
    // %2: the port of a second server on the same host, which has the page too.
    QTest::newRow("a otro puerto en el mismo host")
        << 1 << QStringLiteral("http://127.0.0.1:%2/pagina") << rechazada << QStringLiteral("http://127.0.0.1:%2") << 1;
    // A redirect with nowhere to go is no page either.
    QTest::newRow("sin destino") << 1 << QStringLiteral("-")
                                 << QStringLiteral("El servidor no dio ninguna página (estado HTTP 302).") << QString() << 1;
}

void PruebaWeb::cadenaDeRedirecciones()
{
    QFETCH(int, saltos);
    QFETCH(QString, destino);
    QFETCH(QString, error);
    QFETCH(QString, dondeError);
    QFETCH(int, pedidos);
    ServidorHttp s, otro;
    otro.guion(QStringLiteral("/pagina"), Pagina("<html><body>Guardado</body></html>"));
    for (QString *t : {&destino, &dondeError})
        t->replace(QStringLiteral("%1"), QString::number(s.puerto())).replace(QStringLiteral("%2"), QString::number(otro.puerto()));
    error = Esperado(error, Pedido::Envio, dondeError);
    for (int i = 0; i < saltos; ++i) {
        if (destino == QLatin1String("-")) {
            RespuestaGuion r = Pagina("<html><body>Movido</body></html>");
            r.estado = 302;
            s.guion(QStringLiteral("/r0"), r);
            break;
        }
        const QString siguiente = i + 1 < saltos ? QStringLiteral("/r%1").arg(i + 1) : QStringLiteral("/pagina");
        s.guion(QStringLiteral("/r%1").arg(i), Redirige(i == 0 && !destino.isEmpty() ? destino.toUtf8()
                                                                                     : siguiente.toUtf8()));
    }
    s.guion(QStringLiteral("/pagina"), Pagina("<html><body>Guardado</body></html>"));
    Web w;
    const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/r0"), 5000);
    QTest::qWait(100);  // a request that was still to come would have come
    QCOMPARE(s.peticiones.size(), pedidos);
    QVERIFY(otro.peticiones.isEmpty());
    QSet<QByteArray> pedidas;
    for (const PeticionHttp &p : s.peticiones)
        QVERIFY2(!std::exchange(pedidas, pedidas + QSet<QByteArray>{p.objetivo}).contains(p.objetivo), p.objetivo.constData());
    if (error.isEmpty()) {
        QVERIFY(r.completa());
        QCOMPARE(r.textoPagina, QStringLiteral("Guardado"));
    } else {
        QCOMPARE(r.error, error);
        QCOMPARE(r.fin, RespuestaWeb::Rechazada);
        QCOMPARE(CausaSinPagina(r), error);
        QVERIFY(r.textoDocumento.isEmpty());
    }
}

namespace {
// An upload's query as the service's script gets it.
const QString kConsultaSubida = QStringLiteral("user=lu1abc&pass=p%26%25%C3%B1&sucall=LU2HAA&banda=40m&modo=SSB"
                                               "&fecha=03%2F02%2F2024&nombre=Jos%C3%A9%20P%C3%A9rez&x_qslMSG=");

// A query's values as a script reads them ("+" a blank), each once, those
// with no value left out.
QSet<QPair<QString, QString>> ValoresDelScript(const QString &consulta)
{
    QSet<QPair<QString, QString>> r;
    for (QString par : consulta.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        par.replace(QLatin1Char('+'), QLatin1Char(' '));
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        const QString valor = igual < 0 ? QString() : QUrl::fromPercentEncoding(par.mid(igual + 1).toUtf8());
        if (!valor.isEmpty())
            r.insert({QUrl::fromPercentEncoding(par.left(igual).toUtf8()), valor});
    }
    return r;
}
}  // namespace

// A request reaches the service at most once with its values, however a
// redirect writes them: in another order, encoded otherwise, with one more,
// or by way of another script. The address is judged by what its script
// reads, not by its spelling.
void PruebaWeb::redireccionConLosMismosValores_data()
{
    QTest::addColumn<QStringList>("destinos");  // where /r0 and /r1 send the request
    QTest::addColumn<QString>("error");          // empty: the page comes
    QTest::addColumn<int>("pedidos");            // requests the server gets
    const QString circular = QString::number(int(RedireccionNoSeguida::Circular));
    const QString repite = QString::number(int(RedireccionNoSeguida::RepiteValores));
    const QString mismos = QStringLiteral("?modo=SSB&banda=40m&sucall=LU2HAA&pass=p%26%25%C3%B1&user=lu1abc"
                                         "&nombre=Jos%C3%A9%20P%C3%A9rez&fecha=03%2F02%2F2024&x_qslMSG=");
    QTest::newRow("mismos valores en otro orden") << QStringList{"/r0" + mismos} << circular << 1;
    QTest::newRow("mismos valores codificados de otro modo")
        << QStringList{QStringLiteral("/r0?user=lu1%61bc&pass=p%26%25%c3%b1&sucall=LU2HAA&banda=%340m&modo=SSB"
                                      "&fecha=03/02/2024&nombre=Jos%C3%A9+P%C3%A9rez&x_qslMSG=")}
        << circular << 1;
    QTest::newRow("mismos valores sin el vacío") << QStringList{"/r0" + mismos.chopped(10)} << repite << 1;
    QTest::newRow("un valor más") << QStringList{"/r0?" + kConsultaSubida + "&lb=1"} << repite << 1;
    QTest::newRow("a otro script con los mismos valores (A → B → A)")
        << QStringList{"/r1?" + kConsultaSubida, "/r0?" + kConsultaSubida} << repite << 1;
    QTest::newRow("a otro script con los mismos valores y uno más")
        << QStringList{"/r1" + mismos + "&lb=1"} << repite << 1;
    // What holds already: back to the address asked, or by a second redirect.
    QTest::newRow("a la misma dirección") << QStringList{"/r0?" + kConsultaSubida} << circular << 1;
    QTest::newRow("A → B sin valores → A")
        << QStringList{QStringLiteral("/r1"), "/r0?" + kConsultaSubida} << circular << 2;
    // A redirect that does not carry the values again is followed.
    QTest::newRow("a otra dirección con parte de los valores")
        << QStringList{QStringLiteral("/pagina?user=lu1abc&sucall=LU2HAA")} << QString() << 2;
}

void PruebaWeb::redireccionConLosMismosValores()
{
    QFETCH(QStringList, destinos);
    QFETCH(QString, error);
    QFETCH(int, pedidos);
    ServidorHttp s;
    for (qsizetype i = 0; i < destinos.size(); ++i)
        s.guion(QStringLiteral("/r%1").arg(i), Redirige(destinos[i].toUtf8()));
    s.guion(QStringLiteral("/pagina"), Pagina("<html><body>Guardado</body></html>"));
    error = Esperado(error, Pedido::Envio, s.base());
    Web w;
    const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/r0?") + kConsultaSubida, 5000);
    QTest::qWait(100);  // a request that was still to come would have come
    const auto valores = ValoresDelScript(kConsultaSubida);
    int conValores = 0;
    for (const PeticionHttp &p : s.peticiones)
        conValores += ValoresDelScript(p.consulta).contains(valores);
    QCOMPARE(conValores, 1);
    QCOMPARE(s.peticiones.size(), pedidos);
    if (error.isEmpty()) {
        QVERIFY2(r.completa(), qPrintable(r.error));
        QCOMPARE(r.textoPagina, QStringLiteral("Guardado"));
        return;
    }
    QCOMPARE(r.fin, RespuestaWeb::Rechazada);
    QCOMPARE(r.error, error);
    QCOMPARE(CausaSinPagina(r), error);
    QVERIFY(r.enviado);
}

// A refused redirect names what was asked, the target's scheme and host
// (never its path or query, which carry the password) and what to do.
void PruebaWeb::mensajeDeRedireccion_data()
{
    QTest::addColumn<int>("motivo");
    QTest::addColumn<int>("pedido");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("mensaje");
    // No window holds the address: the message names the file and section that do.
    const QString mudado = QStringLiteral("Si el servicio cambió de dirección, corríjala en plataforma.ini (sección "
                                          "[Servicios]) o instale una versión más nueva del programa.");
    QTest::newRow("subida a https") << int(RedireccionNoSeguida::OtraDireccion) << int(Pedido::Envio)
                                    << "https://127.0.0.1:4443/php/quenarix3.php?user=yo&pass=secreta&sucall=LU2HAA"
                                    << "El servidor mandó el pedido a otra dirección (https://127.0.0.1:4443): no se siguió, "
                                       "para no enviar los datos dos veces ni a otro lugar. " + mudado;
    QTest::newRow("consulta a otro servidor") << int(RedireccionNoSeguida::OtraDireccion) << int(Pedido::Consulta)
                                              << "http://www.tornavia.com.ar/php/quenarix_rnt.php?qrz=LU1XYZ"
                                              << "El servidor mandó la consulta a otra dirección (http://www.tornavia.com.ar): "
                                                 "no se siguió, porque es otro servidor o una conexión menos segura. " + mudado;
    QTest::newRow("consulta con usuario y clave en la dirección")
        << int(RedireccionNoSeguida::OtraDireccion) << int(Pedido::Consulta) << "http://yo:secreta@Otro.Example.com/x"
        << "El servidor mandó la consulta a otra dirección (http://otro.example.com): no se siguió, porque es otro "
           "servidor o una conexión menos segura. " + mudado;
    QTest::newRow("subida de vuelta") << int(RedireccionNoSeguida::Circular) << int(Pedido::Envio)
                                      << "https://www.tornavia.com.ar/php/quenarix3.php?user=yo&pass=secreta"
                                      << "El servidor mandó el pedido de vuelta a una dirección ya pedida "
                                         "(https://www.tornavia.com.ar): no se volvió a enviar. Revise en el servicio si "
                                         "los datos llegaron antes de enviarlos otra vez; si sigue pasando, avise al servicio.";
    QTest::newRow("consulta de vuelta") << int(RedireccionNoSeguida::Circular) << int(Pedido::Consulta)
                                        << "https://xmldata.qrz.com/xml/current/?s=k3y;callsign=LU1XYZ"
                                        << "El servidor mandó la consulta de vuelta a una dirección ya pedida "
                                           "(https://xmldata.qrz.com): no se volvió a pedir. Pruebe más tarde; si sigue "
                                           "pasando, avise al servicio.";
    QTest::newRow("subida con los mismos datos") << int(RedireccionNoSeguida::RepiteValores) << int(Pedido::Envio)
                                                 << "http://127.0.0.1:8080/otro.php?user=yo&pass=secreta"
                                                 << "El servidor mandó el pedido a otra dirección con los mismos datos "
                                                    "(http://127.0.0.1:8080): no se volvió a enviar. Revise en el servicio si "
                                                    "los datos llegaron antes de enviarlos otra vez; si sigue pasando, avise "
                                                    "al servicio.";
    QTest::newRow("consulta, dos redirecciones") << int(RedireccionNoSeguida::Demasiadas) << int(Pedido::Consulta)
                                                 << "https://www.quenarix.com.ar/assets/vantelo/version.dat"
                                                 << "El servidor mandó la consulta a otra dirección más de una vez "
                                                    "(https://www.quenarix.com.ar): no se siguió. " + mudado;
    QTest::newRow("subida, dos redirecciones") << int(RedireccionNoSeguida::Demasiadas) << int(Pedido::Envio)
                                               << "https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData=x&EQSL_USER=yo"
                                               << "El servidor mandó el pedido a otra dirección más de una vez "
                                                  "(https://www.eqsl.cc): no se siguió. " + mudado;
}

void PruebaWeb::mensajeDeRedireccion()
{
    QFETCH(int, motivo);
    QFETCH(int, pedido);
    QFETCH(QString, destino);
    QFETCH(QString, mensaje);
    QCOMPARE(MensajeRedireccion(RedireccionNoSeguida(motivo), Pedido(pedido), QUrl(destino)), mensaje);
}

// What a redirect may do depends on what the request carries. A look-up
// follows a service that moved to https on its own host (same path and
// query), or to the same script with a trailing slash or a session value
// added; an upload, which carries a QSO or a password, follows none of them.
// Neither goes to another host, back from https to http, or twice.
// Requests are counted at the plain server and at the TLS one.
void PruebaWeb::redireccionSegunLoQueLleva_data()
{
    QTest::addColumn<int>("pedido");
    QTest::addColumn<bool>("desdeTls");   // the request starts at the TLS server
    QTest::addColumn<QString>("destino");  // %h: the plain server's port, %s: the TLS server's; %q the query asked
    QTest::addColumn<QString>("error");    // empty: the page comes; a number: that RedireccionNoSeguida
    QTest::addColumn<QString>("dondeError");
    QTest::addColumn<int>("pedidosLlano");
    QTest::addColumn<int>("pedidosTls");
    const QString otra = QString::number(int(RedireccionNoSeguida::OtraDireccion));
    const QString repite = QString::number(int(RedireccionNoSeguida::RepiteValores));
    const QString circular = QString::number(int(RedireccionNoSeguida::Circular));
    const QString demasiadas = QString::number(int(RedireccionNoSeguida::Demasiadas));
    struct Caso {
        const char *nombre;
        bool desdeTls;
        QString destino;
        QString dondeError;
        // consulta: error, plain, TLS; envío: error, plain, TLS
        QString errorConsulta;
        int llanoConsulta, tlsConsulta;
        QString errorEnvio;
        int llanoEnvio, tlsEnvio;
    };
    const QList<Caso> casos{
        {"a https en el mismo host, misma ruta y valores", false, "https://127.0.0.1:%s/php/x.php?%q",
         "https://127.0.0.1:%s", QString(), 1, 1, otra, 1, 0},
        {"a https en el mismo host, con barra final", false, "https://127.0.0.1:%s/php/x.php/?%q",
         "https://127.0.0.1:%s", QString(), 1, 1, otra, 1, 0},
        {"al mismo script con barra final", false, "/php/x.php/?%q", "http://127.0.0.1:%h", QString(), 2, 0, repite, 1, 0},
        {"al mismo script con un valor de sesión", false, "/php/x.php?%q&PHPSESSID=9f3a1c", "http://127.0.0.1:%h",
         QString(), 2, 0, repite, 1, 0},
        {"de vuelta a la misma dirección", false, "/php/x.php?%q", "http://127.0.0.1:%h", circular, 1, 0, circular, 1, 0},
        {"a https en otro host", false, "https://localhost:%s/php/x.php?%q", "https://localhost:%s", otra, 1, 0, otra, 1, 0},
        {"a otro puerto http del mismo host", false, "http://127.0.0.1:%s/php/x.php?%q", "http://127.0.0.1:%s", otra, 1, 0,
         otra, 1, 0},
        {"de https a http en el mismo host", true, "http://127.0.0.1:%h/php/x.php?%q", "http://127.0.0.1:%h", otra, 0, 1,
         otra, 0, 1},
        {"a https, que redirige otra vez", false, "https://127.0.0.1:%s/r1?%q", "https://127.0.0.1:%s", demasiadas, 1, 1,
         otra, 1, 0},
    };
    for (const Caso &c : casos) {
        QTest::newRow((QByteArray("consulta, ") + c.nombre).constData())
            << int(Pedido::Consulta) << c.desdeTls << c.destino << c.errorConsulta << c.dondeError << c.llanoConsulta
            << c.tlsConsulta;
        QTest::newRow((QByteArray("envío, ") + c.nombre).constData())
            << int(Pedido::Envio) << c.desdeTls << c.destino << c.errorEnvio << c.dondeError << c.llanoEnvio << c.tlsEnvio;
    }
}

void PruebaWeb::redireccionSegunLoQueLleva()
{
    QFETCH(int, pedido);
    QFETCH(bool, desdeTls);
    QFETCH(QString, destino);
    QFETCH(QString, error);
    QFETCH(QString, dondeError);
    QFETCH(int, pedidosLlano);
    QFETCH(int, pedidosTls);
    const ConfiaEnElServidor confia;
    ServidorHttp llano, tls(true);
    // The query a look-up carries (a call, a name with an accent) and what an
    // upload carries (its password).
    const QString consulta = QStringLiteral("qrz=LU1XYZ&nombre=Jos%C3%A9&pass=p%26%25%C3%B1");
    for (QString *t : {&destino, &dondeError})
        t->replace(QStringLiteral("%h"), QString::number(llano.puerto()))
            .replace(QStringLiteral("%s"), QString::number(tls.puerto()))
            .replace(QStringLiteral("%q"), consulta);
    error = Esperado(error, Pedido(pedido), dondeError);
    ServidorHttp &primero = desdeTls ? tls : llano;
    const QString pagina = QStringLiteral("<html><body>LU1XYZ José Muñoz ✓</body></html>");
    for (ServidorHttp *s : {&llano, &tls})
        s->responde([&, s](const PeticionHttp &p) {
            if (s == &primero && s->peticiones.size() == 1) {
                RespuestaGuion r = Redirige(destino.toUtf8());
                r.estado = 301;
                return r;
            }
            if (p.ruta == QLatin1String("/r1"))
                return Redirige("/php/x.php?" + consulta.toUtf8());
            return Pagina(pagina.toUtf8());
        });
    Web w;
    const RespuestaWeb r = w.obtiene(primero.base() + QStringLiteral("/php/x.php?") + consulta, 5000, Pedido(pedido));
    QTest::qWait(100);  // a request that was still to come would have come
    QCOMPARE(llano.peticiones.size(), pedidosLlano);
    QCOMPARE(tls.peticiones.size(), pedidosTls);
    // Every request reaches the script with the values asked.
    for (const ServidorHttp *s : {&llano, &tls})
        for (const PeticionHttp &p : s->peticiones)
            QVERIFY2(p.valores().mid(0, 3)
                         == (QList<QPair<QString, QString>>{{"qrz", "LU1XYZ"}, {"nombre", "José"}, {"pass", "p&%ñ"}}),
                     p.objetivo.constData());
    if (error.isEmpty()) {
        QVERIFY2(r.completa(), qPrintable(r.error));
        QCOMPARE(r.textoPagina, QStringLiteral("LU1XYZ José Muñoz ✓"));
        return;
    }
    QCOMPARE(r.fin, RespuestaWeb::Rechazada);
    QCOMPARE(r.error, error);
    QVERIFY2(r.error.contains(dondeError + QLatin1Char(')')), qPrintable(r.error));
    for (const char *oculto : {"x.php", "LU1XYZ", "pass", "p%26"})
        QVERIFY2(!r.error.contains(QLatin1String(oculto)), qPrintable(r.error));
}

// Interim answers (1xx) before the real one: each costs what it weighs, so
// 20,000 of them take about what a plain answer of their size takes. Each
// one searched the whole unread rest for the end of its header: seconds.
// A header that comes in many pieces is searched once: a search that starts
// again from its first byte at every read looks at it over and over.
void PruebaWeb::respuestasProvisionalesCuestanLoQuePesan_data()
{
    QTest::addColumn<QByteArray>("provisional");
    QTest::addColumn<int>("veces");
    QTest::addColumn<int>("pieza");  // > 0: the server writes the answers in pieces of this size, 5 ms apart
    QTest::newRow("100 Continue") << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") << 20000 << 0;
    QTest::newRow("100 Continue con LF solo") << QByteArray("HTTP/1.1 100 Continue\n\n") << 20000 << 0;
    QTest::newRow("103 Early Hints") << QByteArray("HTTP/1.1 103 Early Hints\r\nLink: </estilo.css>; rel=preload\r\n\r\n")
                                     << 20000 << 0;
    // Just under the cap of a header, each in 15 pieces.
    const QByteArray enlaces = QByteArray("Link: </estilo-de-la-p\xc3\xa1gina.css>; rel=preload\r\n").repeated(1200);
    QTest::newRow("103 Early Hints de 60 KB, en piezas de 4 KB")
        << QByteArray("HTTP/1.1 103 Early Hints\r\n" + enlaces + "\r\n") << 8 << 4096;
}

void PruebaWeb::respuestasProvisionalesCuestanLoQuePesan()
{
    QFETCH(QByteArray, provisional);
    QFETCH(int, veces);
    QFETCH(int, pieza);
    QVERIFY(provisional.size() < kTopeCabeceraWeb);
    const QByteArray final = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 9\r\n\r\nOK! Jos\xc3\xa9";
    RespuestaGuion inundacion;
    inundacion.crudo = provisional.repeated(veces) + final;
    inundacion.pieza = pieza;
    // A plain answer of the same size, its body lines of text.
    const QByteArray cabecera = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: ";
    const qsizetype largo = inundacion.crudo.size() - cabecera.size() - 4 - 7;
    QByteArray cuerpo = QByteArray("una linea de la respuesta\r\n").repeated(largo / 27 + 1).left(largo);
    RespuestaGuion llana;
    llana.crudo = cabecera + QByteArray::number(largo).rightJustified(7, '0') + "\r\n\r\n" + cuerpo;
    llana.pieza = pieza;
    QCOMPARE(llana.crudo.size(), inundacion.crudo.size());
    ServidorHttp s;
    s.guion(QStringLiteral("/llana"), llana);
    s.guion(QStringLiteral("/provisionales"), inundacion);
    Web w;
    QVERIFY(w.obtiene(s.base() + QStringLiteral("/llana"), 30000).completa());  // warms the connection's setup
    QElapsedTimer reloj;
    reloj.start();
    const RespuestaWeb a = w.obtiene(s.base() + QStringLiteral("/llana"), 30000);
    const qint64 msLlana = qMax<qint64>(reloj.restart(), 1);
    const qint64 revisadosAntes = BytesRevisadosEnCabeceras();
    const RespuestaWeb b = w.obtiene(s.base() + QStringLiteral("/provisionales"), 30000);
    const qint64 msInundacion = reloj.elapsed();
    const qint64 revisados = BytesRevisadosEnCabeceras() - revisadosAntes;
    qInfo("%lld bytes: plain answer %lld ms, %d interim answers %lld ms, %lld bytes of headers searched",
          qint64(llana.crudo.size()), msLlana, veces, msInundacion, revisados);
    QVERIFY2(a.completa(), qPrintable(a.error));
    QCOMPARE(a.cuerpo, cuerpo);
    QVERIFY2(b.completa(), qPrintable(b.error));
    QCOMPARE(b.estadoHttp, 200);
    QCOMPARE(b.textoDocumento, QStringLiteral("OK! José"));
    QCOMPARE(s.peticiones.size(), 3);
    // Each byte of the headers is looked at about once, however the network
    // cuts them up; searching each header again from its first byte at every
    // read looks at the 60 KB ones eight times over.
    QVERIFY2(revisados <= 2 * inundacion.crudo.size(),
             qPrintable(QStringLiteral("%1 bytes searched in an answer of %2").arg(revisados).arg(inundacion.crudo.size())));
    // Linear, it stays within a few plain answers' time; the search over the
    // whole rest took over a second.
    QVERIFY2(msInundacion < 10 * msLlana + 200, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(msInundacion).arg(msLlana)));
}

// Every request lets go of every descriptor it opened (its socket and the
// copy kept to tell a reset from an orderly end): a long upload run must not
// end in "too many open files".
void PruebaWeb::cadaPedidoCierraSusDescriptores()
{
    const auto abiertos = [] {
        qsizetype n = 0;
        for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    };
    const auto sueltaLosBorrados = [] {
        QTest::qWait(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    {
        // Whatever the first request sets up for good is open before counting.
        ServidorHttp s;
        Web w;
        QVERIFY(w.obtiene(s.base() + QStringLiteral("/x"), 5000).completa());
    }
    sueltaLosBorrados();
    const qsizetype antes = abiertos();
    {
        ServidorHttp s;
        s.guion(QStringLiteral("/pagina"), Pagina("<html><body>OK!</body></html>"));
        s.guion(QStringLiteral("/movida"), Redirige("/pagina"));
        RespuestaGuion corta;
        corta.corta = true;
        s.guion(QStringLiteral("/corta"), corta);
        Web w;
        for (int vez = 0; vez < 1000; ++vez) {
            QVERIFY(w.obtiene(s.base() + QStringLiteral("/pagina?sucall=LU%1AB").arg(vez), 5000).completa());
            QVERIFY(w.obtiene(s.base() + QStringLiteral("/movida?sucall=LU%1AB").arg(vez), 5000).completa());
            QCOMPARE(w.obtiene(s.base() + QStringLiteral("/corta?sucall=LU%1AB").arg(vez), 5000).error,
                     QString::fromUtf8(kSinRespuesta));
        }
        QCOMPARE(s.peticiones.size(), 4000);
    }
    sueltaLosBorrados();
    const qsizetype despues = abiertos();
    qInfo("open descriptors: %lld before 3,000 requests, %lld after", qint64(antes), qint64(despues));
    // One left open per request would be thousands.
    QVERIFY2(despues <= antes + 10, qPrintable(QStringLiteral("%1 before, %2 after").arg(antes).arg(despues)));
}

// A certificate nobody vouches for: nothing is sent, and the cause is named.
void PruebaWeb::certificadoAutofirmado()
{
    ServidorHttp s(true);
    Web w;
    const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/php/quenarix_c2.php?user=yo&pass=secreta"), 5000);
    QCOMPARE(r.fin, RespuestaWeb::Rechazada);
    QCOMPARE(r.error, QString::fromUtf8(kCertificadoNoConfiable));
    QCOMPARE(CausaSinPagina(r), r.error);
    QVERIFY(s.peticiones.isEmpty());
}

void PruebaWeb::httpsConfiable_data()
{
    QTest::addColumn<bool>("troceada");
    QTest::addColumn<bool>("sinLargo");
    QTest::addColumn<int>("cierre");
    QTest::addColumn<bool>("completa");
    QTest::newRow("con largo") << false << false << int(Cierre::Fin) << true;
    QTest::newRow("troceada") << true << false << int(Cierre::Fin) << true;
    QTest::newRow("hasta el cierre") << false << true << int(Cierre::Fin) << true;
    // Only TLS's own end (close_notify) ends an answer that has no length:
    // a bare TCP end or a reset may have cut it anywhere.
    QTest::newRow("hasta un cierre sin close_notify") << false << true << int(Cierre::SinCierreTls) << false;
    QTest::newRow("hasta un RST") << false << true << int(Cierre::Reinicio) << false;
    QTest::newRow("con largo, cierre sin close_notify") << false << false << int(Cierre::SinCierreTls) << true;
}

// Every real service is HTTPS: a server whose certificate is trusted is
// answered through TLS, each way an answer can end, to the last byte.
void PruebaWeb::httpsConfiable()
{
    QFETCH(bool, troceada);
    QFETCH(bool, sinLargo);
    QFETCH(int, cierre);
    QFETCH(bool, completa);
    const QByteArray cuerpo = "<html><body>Confirmación de José Muñoz, año 2024 📻</body></html>";
    RespuestaGuion respuesta = troceada ? Troceada(cuerpo, CorteTroceado::Ninguno, "text/html; charset=utf-8")
                                        : Pagina(cuerpo);
    respuesta.sinLargo = sinLargo;
    respuesta.cierre = Cierre(cierre);
    const ConfiaEnElServidor confia;
    ServidorHttp s(true);
    s.guion(QStringLiteral("/php/quenarix_c2.php"), respuesta);
    Web w;
    for (int vez = 0; vez < 5; ++vez) {
        const RespuestaWeb r = w.obtiene(s.base() + QStringLiteral("/php/quenarix_c2.php?user=Jos%C3%A9"), 5000);
        QCOMPARE(s.peticiones.size(), vez + 1);
        QCOMPARE(s.peticiones[vez].valores().value(0).second, QStringLiteral("José"));
        if (!completa) {
            QCOMPARE(r.fin, RespuestaWeb::SinConexion);
            QCOMPARE(r.error, QString::fromUtf8(kRespuestaCortada));
            QVERIFY(r.textoDocumento.isEmpty());
            continue;
        }
        QVERIFY2(r.completa(), qPrintable(r.error));
        QCOMPARE(r.estadoHttp, 200);
        QCOMPARE(r.textoDocumento, QString::fromUtf8(cuerpo));
        QCOMPARE(r.textoPagina, QStringLiteral("Confirmación de José Muñoz, año 2024 📻"));
    }
}

void PruebaWeb::sinControles()
{
    QCOMPARE(SinControles(QStringLiteral("Ju\u0000\u0000an\u001B[31m\r\n\u007F\u0085 Pérez 🙂")),
             QStringLiteral("Juan[31m Pérez 🙂"));
    QCOMPARE(InicioMostrable(QString(kMostradoDeRespuesta, QLatin1Char('a'))).size(), kMostradoDeRespuesta);
    const QString largo = QString(kMostradoDeRespuesta - 1, QLatin1Char('a')) + QStringLiteral("🙂🙂");
    const QString mostrado = InicioMostrable(largo);
    QVERIFY(mostrado.size() <= kMostradoDeRespuesta);
    QVERIFY(mostrado.endsWith(QStringLiteral("…")));
    QVERIFY(!mostrado.at(mostrado.size() - 2).isHighSurrogate());
}

QTEST_MAIN(PruebaWeb)
#include "test_web.moc"
