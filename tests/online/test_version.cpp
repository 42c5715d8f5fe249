#include "support/entorno.h"
#include "support/servidor_http.h"

#include "main/form1.h"
#include "online/consultas.h"
#include "online/presencia.h"
#include "store/form2.h"
#include "online/version.h"
#include "platform/web.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

class PruebaVersion : public QObject {
    Q_OBJECT
private slots:
    void leeVersion_data();
    void leeVersion();
    void verifica_data();
    void verifica();
    void sinConexion();
    void copiaDelTemporizadorCallaSiEstaAlDia();
    void sitioMudadoAHttps_data();
    void sitioMudadoAHttps();
    void ctrlZDesdeUnaCaja();
    void archivoCortado_data();
    void archivoCortado();
    void lineaEnormeSeCitaAcotada_data();
    void lineaEnormeSeCitaAcotada();
};

void PruebaVersion::leeVersion_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::newRow("simple") << "2.1.27" << true << 2 << 1 << 27;
    QTest::newRow("palabras") << "2.1.27 beta final" << true << 2 << 1 << 27;
    QTest::newRow("blancos") << " 3. 0.x" << true << 3 << 0 << 0;
    QTest::newRow("un punto") << "2.1" << false << 0 << 0 << 0;
    QTest::newRow("vacío") << "" << false << 0 << 0 << 0;
}

void PruebaVersion::leeVersion()
{
    QFETCH(QString, texto);
    QFETCH(bool, valida);
    const VersionLeida v = LeeVersion(texto);
    QCOMPARE(v.valida, valida);
    if (valida) {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QCOMPARE(v.a, a);
        QCOMPARE(v.b, b);
        QCOMPARE(v.c, c);
    }
}

void PruebaVersion::verifica_data()
{
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("icono");
    const QString base = QStringLiteral("Su versión: 2.1.27\r\nen la Web: %1\r\n\r\n");
    const int excl = int(Icono::Exclamacion), crit = int(Icono::Critico);
    QTest::newRow("igual") << QByteArray("2.1.27") << base.arg("2.1.27") + "está actualizado" << excl;
    QTest::newRow("nueva") << QByteArray("2.1.28\r\notra linea") << base.arg("2.1.28") + "debe actualizar!" << excl;
    // The own minor number is newer: the later patch number on the web does not count.
    QTest::newRow("anterior") << QByteArray("2.0.30") << base.arg("2.0.30") + "está actualizado" << excl;
    QTest::newRow("mayor") << QByteArray("3.0.0\n") << base.arg("3.0.0") + "debe actualizar!" << excl;
    QTest::newRow("con palabras") << QByteArray("2.1.27 estable") << base.arg("2.1.27 estable") + "está actualizado" << excl;
    QTest::newRow("ilegible") << QByteArray("2.1") << QStringLiteral("No se pudo leer la versión publicada en la Web:\r\n2.1") << crit;
}

void PruebaVersion::verifica()
{
    QFETCH(QByteArray, archivo);
    QFETCH(QString, mensaje);
    QFETCH(int, icono);
    EntornoPrueba e;
    ServidorHttp s;
    s.apuntaServicios(e.carpeta());
    s.guion(QStringLiteral("/assets/vantelo/version.dat"), Pagina(archivo, "text/plain"));
    form1()->ac_Click();
    QCOMPARE(s.peticiones.size(), 1);
    QCOMPARE(s.peticiones[0].objetivo, QByteArray("/assets/vantelo/version.dat"));
    QCOMPARE(e.guion.mostrados.size(), 1);
    QCOMPARE(e.guion.ultimo(), mensaje);
    QCOMPARE(int(e.guion.mostrados[0].icono), icono);
    QCOMPARE(e.lee(QStringLiteral("webo.txt")), archivo + "\r\n");
}

void PruebaVersion::sinConexion()
{
    EntornoPrueba e;
    ServidorHttp s;
    s.apuntaServicios(e.carpeta());
    MsEsperaConsulta = 200;
    s.guion(QStringLiteral("/assets/vantelo/version.dat"), SinRespuesta());
    VerificaVersion();
    MsEsperaConsulta = 15000;
    QCOMPARE(e.guion.mostrados.size(), 1);
    QVERIFY(e.guion.ultimo().startsWith(QStringLiteral("No parace haber conexión con internet!\r\n")));
    QCOMPARE(e.guion.mostrados[0].icono, Icono::Critico);
    QVERIFY(!e.existe(QStringLiteral("webo.txt")));
}

void PruebaVersion::copiaDelTemporizadorCallaSiEstaAlDia()
{
    EntornoPrueba e;
    ServidorHttp s;
    s.apuntaServicios(e.carpeta());
    QByteArray version = "2.1.27";
    s.responde([&](const PeticionHttp &) { return Pagina(version, "text/plain"); });
    Form1 *f = form1();
    f->Timer4->start();
    f->Timer4_Timer();
    QVERIFY(!f->Timer4->isActive());
    QCOMPARE(s.peticiones.size(), 1);
    QVERIFY(e.guion.mostrados.isEmpty());
    version = "2.2";
    f->Timer4_Timer();
    QVERIFY(e.guion.mostrados.isEmpty());
    version = "2.1.30";
    f->Timer4_Timer();
    QCOMPARE(e.guion.mostrados.size(), 1);
    QVERIFY(e.guion.ultimo().endsWith(QStringLiteral("debe actualizar!")));
}

// The maker's site moved to https and answers http with a permanent
// redirect on the same host, path and query: the version check at start
// still announces a new version, and the presence notice still arrives, each
// once at the TLS server.
void PruebaVersion::sitioMudadoAHttps_data()
{
    QTest::addColumn<bool>("presencia");
    QTest::newRow("versión al arrancar") << false;
    QTest::newRow("aviso de presencia") << true;
}

void PruebaVersion::sitioMudadoAHttps()
{
    QFETCH(bool, presencia);
    const ConfiaEnElServidor confia;
    EntornoPrueba e;
    ServidorHttp s, tls(true);
    s.apuntaServicios(e.carpeta());
    s.responde([&tls](const PeticionHttp &p) {
        RespuestaGuion r = Redirige(tls.base().toUtf8() + p.objetivo);
        r.estado = 301;
        return r;
    });
    tls.porDefecto = Pagina("2.1.30\r\n", "text/plain");
    Form1 *f = form1();
    if (presencia) {
        ReiniciaWeb();
        form2()->Text1->setText(QStringLiteral("LU1AAA"));
        AvisoPresencia(QStringLiteral("on"));
        QVERIFY(tls.esperaPeticiones(1));
        QVERIFY(QTest::qWaitFor([] { return !WebBrowser1().ocupado(); }, 5000));
        QVERIFY2(WebBrowser1().ultima().completa(), qPrintable(WebBrowser1().ultima().error));
        QCOMPARE(tls.peticiones[0].ruta, QStringLiteral("/quenarix.php"));
        QCOMPARE(tls.peticiones[0].consulta, QStringLiteral("qrz=LU1AAA&prog=Quenarix%20Vantelo%202&ver=2.1.27&comando=on"));
    } else {
        f->Timer4->start();
        f->Timer4_Timer();
        QCOMPARE(e.guion.mostrados.size(), 1);
        QCOMPARE(e.guion.ultimo(), QStringLiteral("Su versión: 2.1.27\r\nen la Web: 2.1.30\r\n\r\ndebe actualizar!"));
        QCOMPARE(tls.peticiones[0].objetivo, QByteArray("/assets/vantelo/version.dat"));
    }
    QTest::qWait(50);
    QCOMPARE(s.peticiones.size(), 1);
    QCOMPARE(tls.peticiones.size(), 1);
}

void PruebaVersion::ctrlZDesdeUnaCaja()
{
    EntornoPrueba e;
    ServidorHttp s;
    s.apuntaServicios(e.carpeta());
    s.guion(QStringLiteral("/assets/vantelo/version.dat"), Pagina("2.1.27", "text/plain"));
    Form1 *f = form1();
    f->Timer1->stop();
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->Corresponsal->setFocus();
    QTest::keyClick(f->Corresponsal, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([&] { return !e.guion.mostrados.isEmpty(); }, 5000));
    QCOMPARE(s.peticiones.size(), 1);
    QVERIFY(e.guion.ultimo().endsWith(QStringLiteral("está actualizado")));
    f->hide();
}

// A version file sent without its length is whole only with its first line
// ended: cut anywhere before that, it is a failure, never a version.
void PruebaVersion::archivoCortado_data()
{
    QTest::addColumn<int>("corte");
    QTest::addColumn<QString>("mensaje");  // empty: the cut is the message
    const QString alDia = QStringLiteral("Su versión: 2.1.27\r\nen la Web: 2.1.27 publicada el 24/07/2024 para Debian 12\r\n\r\n"
                                         "está actualizado");
    QTest::newRow("FIN") << int(CorteTroceado::Fin) << QString();
    QTest::newRow("RST") << int(CorteTroceado::Reinicio) << QString();
    QTest::newRow("dentro de un trozo") << int(CorteTroceado::MitadDeTrozo) << QString();
    QTest::newRow("tamaño malformado") << int(CorteTroceado::TamanoMalo) << QString();
    QTest::newRow("entera") << int(CorteTroceado::Ninguno) << alDia;
}

void PruebaVersion::archivoCortado()
{
    QFETCH(int, corte);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    ServidorHttp s;
    s.apuntaServicios(e.carpeta());
    // The cut comes half-way, inside the first line.
    s.guion(QStringLiteral("/assets/vantelo/version.dat"),
            Troceada("2.1.27 publicada el 24/07/2024 para Debian 12\r\n", CorteTroceado(corte), "text/plain"));
    for (int vez = 0; vez < 10; ++vez) {
        e.guion.limpia();
        form1()->ac_Click();
        QCOMPARE(e.guion.mostrados.size(), 1);
        if (mensaje.isEmpty()) {
            QCOMPARE(e.guion.ultimo(), QString::fromUtf8(kRespuestaCortada));
            QCOMPARE(e.guion.mostrados[0].icono, Icono::Critico);
        } else {
            QCOMPARE(e.guion.ultimo(), mensaje);
        }
    }
}

// A version line of a megabyte: the box quotes a few dozen characters of it.
void PruebaVersion::lineaEnormeSeCitaAcotada_data()
{
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QString>("final");
    QTest::newRow("legible") << "2.1.28 " + QByteArray(1024 * 1024, 'x') + "\r\n" << QStringLiteral("debe actualizar!");
    QTest::newRow("ilegible") << "2" + QByteArray(1024 * 1024, 'x') + "\r\n" << QStringLiteral("…");
}

void PruebaVersion::lineaEnormeSeCitaAcotada()
{
    QFETCH(QByteArray, archivo);
    QFETCH(QString, final);
    EntornoPrueba e;
    ServidorHttp s;
    s.apuntaServicios(e.carpeta());
    s.guion(QStringLiteral("/assets/vantelo/version.dat"), Pagina(archivo, "text/plain"));
    form1()->ac_Click();
    QCOMPARE(e.guion.mostrados.size(), 1);
    QVERIFY2(e.guion.ultimo().size() < 200, qPrintable(QString::number(e.guion.ultimo().size())));
    QVERIFY(e.guion.ultimo().endsWith(final));
    QVERIFY(e.guion.ultimo().contains(QStringLiteral("xxxxxxxx…")));
    // webo.txt keeps what came, whole.
    QVERIFY(e.lee(QStringLiteral("webo.txt")).startsWith(archivo.trimmed()));
}

QTEST_MAIN(PruebaVersion)
#include "test_version.moc"
