// Every address the program opens is built from its host setting, whether the
// setting names a bare host or carries its own scheme.
#include "support/entorno.h"
#include "support/servidor_http.h"

#include "contest/mastercheck.h"
#include "main/form1.h"
#include "main/form5.h"
#include "online/consultas.h"
#include "online/form14.h"
#include "online/subida_chequeo.h"
#include "online/subidas.h"
#include "platform/basedatos.h"
#include "platform/shell.h"
#include "platform/web.h"
#include "store/basededatos.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QListWidget>
#include <QSettings>
#include <QtTest>

namespace {

// One case in the table: a step that makes the program open or build one address, plus what the
// loop expects the result to start with.
struct Apertura {
    const char *nombre;
    const char *esquema;  // the scheme used when the setting names none
    QString ruta;         // what follows the host in the address, at least its start
    // Opens the address; a builder whose address a later step sends returns it instead.
    std::function<QString()> abre;
    bool enviada = true;  // false: the desktop opens it, or only built here
};

// The empty result tells the loop that the address is caught by the web observer or the opener
// rather than returned.
QString Nada() { return QString(); }

// Takes the environment by reference because the checked-upload step captures it to script its
// answer, so e must outlive the returned list.
QList<Apertura> Aperturas(EntornoPrueba &e)
{
    // Used only to compose the expected paths; the steps themselves capture nothing and repeat the
    // literal.
    const QString llamada = QStringLiteral("LU1XYZ");
    return {
        {"QRZ: ingreso", "https", QStringLiteral("/xml/?username=yo;password=clave"),
         [] {
             // The login address is built from these two form fields, which the expected path
             // shows as username=yo;password=clave.
             form2()->Text5->setText(QStringLiteral("yo"));
             form2()->Text6->setText(QStringLiteral("clave"));
             BusquedaQRZ(QStringLiteral("LU1XYZ"));
             return Nada();
         }},
        {"QRZ: consulta", "https", QStringLiteral("/xml/current/?s=k1;callsign=LU1XYZ"),
         [] {
             // A completed login reply carrying session key k1; the look-up that follows must put
             // s=k1 ahead of the callsign.
             RespuestaWeb r;
             r.fin = RespuestaWeb::Completa;
             r.textoDocumento = QStringLiteral("<Session><Key>k1</Key></Session>");
             IndicativoBuscado = QStringLiteral("LU1XYZ");
             // The flag is raised only around the reply, so later steps run with the value set
             // before the loop.
             ProgramaListo = true;
             RespuestaLoginQRZ(r);
             ProgramaListo = false;  // the answer is not shown
             return Nada();
         }},
        {"HamQTH", "http", QStringLiteral("/xml.php?u="), [] {
             LoginHamQTH();
             return Nada();
         }},
        {"RnT: consulta de la ventana principal", "http", QStringLiteral("/php/quenarix_rnt.php?qrz=") + llamada,
         [] {
             form1()->Corresponsal->setText(QStringLiteral("LU1XYZ"));
             form1()->Command14_Click();
             return Nada();
         }},
        {"RnT: consulta del editor", "https", QStringLiteral("/php/quenarix_rnt.php?qrz=") + llamada,
         [] {
             form5()->Text2->setText(QStringLiteral("LU1XYZ"));
             form5()->Command3_Click();
             return Nada();
         }},
        {"RnT: prueba de la cuenta", "https", QStringLiteral("/php/quenarix_c2.php?user=yo%40mail.com&pass="),
         [] {
             form2()->user_rnt->setText(QStringLiteral("yo@mail.com"));
             form2()->pass_rnt->setText(QStringLiteral("x"));
             form2()->Command4_Click();
             return Nada();
         }},
        {"RnT: subida con chequeo", "https", QStringLiteral("/php/quenarix3.php?user=yo%40mail.com&pass="),
         [&e] {
             // Scripts the environment to answer RespSi to the prompt it receives during this
             // step.
             e.guion.respuestas = {RespSi};
             form2()->user_rnt->setText(QStringLiteral("yo@mail.com"));
             form2()->pass_rnt->setText(QStringLiteral("x"));
             form2()->Text1->setText(QStringLiteral("LU1AAA"));
             LogEnUso = QStringLiteral("Prueba");
             {
                 // The inner block ends the database object before the upload reads the row it
                 // added under LogEnUso.
                 Base b;
                 b.abre();
                 b.agregaFila(QStringLiteral("Tabla1"),
                              {{1, QStringLiteral("SSB")}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1AAA")},
                               {4, QStringLiteral("LU4DDD")}, {5, QStringLiteral("05/05/2024")}, {6, QStringLiteral("14:05")},
                               {7, QStringLiteral("59")}, {11, LogEnUso}},
                              {{QStringLiteral("Argento"), QStringLiteral("Salta")}});
             }
             // Both widgets live only until the step returns, so the upload must have sent its
             // request by then or keep no pointer to them.
             QWidget panel;
             QListWidget lista;
             SubidaYChequeoRnT(&panel, &lista);
             // Stopped so the timer does not keep running into the following cases.
             form1()->Timer10->stop();
             return Nada();
         }},
        {"RnT: subida de la búsqueda", "https", QStringLiteral("/php/quenarix2Vantelo.php?"), [] {
             // This and the eQSL case only build an address, so the loop checks the returned
             // string and expects no request.
             QSOSubida q;
             q.estacion = QStringLiteral("LU4DDD");
             return DireccionRnT(QStringLiteral("yo"), QStringLiteral("x"), q, false);
         },
         false},
        {"eQSL: subida de la búsqueda", "https", QStringLiteral("/qslcard/importADIF.cfm?ADIFData="), [] {
             return DireccionEQSL(QStringLiteral("yo"), QStringLiteral("x"), QStringLiteral("<CALL:3>K1A<EOR>"));
         },
         false},
        {"Versión", "http", QStringLiteral("/assets/vantelo/version.dat"), [] {
             form1()->ac_Click();
             return Nada();
         }},
        {"Lista MasterCheck", "https", QStringLiteral("/assets/vantelo/master.txt"), [] {
             DescargaListaMaster();
             return Nada();
         }},
        {"Aviso de presencia", "http", QStringLiteral("/quenarix.php?qrz=LU1ABC"), [] {
             form2()->Text1->setText(QStringLiteral("LU1ABC"));
             form1()->Timer5_Timer();
             return Nada();
         }},
        {"Página del fabricante (botón oculto)", "http", QString(), [] {
             form1()->Command10_Click();
             // Timer6 is stopped so it does not run on into later cases.
             form1()->Timer6->stop();
             return Nada();
         }},
        {"Miembros de RnT", "http", QStringLiteral("/php/quenarix55.php?"), [] {
             form14()->MiembrosRnT();
             return Nada();
         }},
        {"Premio: la web de RnT", "http", QString(), [] {
             form14()->Image4_DblClick();
             return Nada();
         },
         false},
        {"Ayuda en la web", "https", QStringLiteral("/ayuda"), [] {
             form1()->aywebo_Click();
             return Nada();
         },
         false},
        {"Logo: la web del fabricante", "https", QStringLiteral("/"), [] {
             form1()->Image1_DblClick();
             return Nada();
         },
         false},
        {"Pasos de satélites", "https", QStringLiteral("/pass.htm"), [] {
             form1()->Command15_Click();
             return Nada();
         },
         false},
    };
}

}  // namespace

// Runs every case in Aperturas once for each form of host setting.
class PruebaDirecciones : public QObject {
    Q_OBJECT
private slots:
    void cadaDireccionDesdeSuAjuste_data();
    void cadaDireccionDesdeSuAjuste();
};

void PruebaDirecciones::cadaDireccionDesdeSuAjuste_data()
{
    QTest::addColumn<QString>("forma");  // the setting, "%1" standing for 127.0.0.1:port
    QTest::newRow("sin esquema") << QStringLiteral("%1");
    QTest::newRow("con esquema") << QStringLiteral("http://%1");
    QTest::newRow("con esquema y barra") << QStringLiteral("http://%1/");
}

void PruebaDirecciones::cadaDireccionDesdeSuAjuste()
{
    QFETCH(QString, forma);
    EntornoPrueba e;
    ServidorHttp s;
    s.porDefecto = Pagina("<html><body>nada</body></html>");
    const QString host = QStringLiteral("127.0.0.1:%1").arg(s.puerto());
    {
        // The block destroys the QSettings object, which writes the file before ReiniciaWeb and
        // form1 read it.
        QSettings p(e.ruta(QStringLiteral("plataforma.ini")), QSettings::IniFormat);
        for (const char *clave : {"HostRnT", "HostQRZ", "HostHamQTH", "HostFabricante", "HostEQSL", "SitioAmsat"})
            p.setValue(QStringLiteral("Servicios/") + QLatin1String(clave), forma.arg(host));
    }
    // A setting with its own scheme overrides each case's default, so even https cases are
    // expected over http.
    const bool conEsquema = forma.startsWith(QLatin1String("http://"));
    ReiniciaWeb();
    MsEsperaConsulta = 5000;
    Form1 *f = form1();  // start-up takes the look-up's address from the settings
    // These timers are stopped so they cannot open addresses between cases and be taken for a
    // case's result.
    for (QTimer *t : {f->Timer1, f->Timer2, f->Timer7})
        t->stop();
    ProgramaListo = false;
    // The account test and the checked upload keep their own one-second ticks:
    // every request here ends at once (a page, or TLS turned away), and a
    // shortened limit gave up on a request a loaded machine had not yet sent.

    QStringList vistas;
    // Both hooks append to vistas, which a step's returned address joins at the end; only the
    // first entry is checked.
    FijaObservadorWeb([&](const QString &d) { vistas << d; });
    FijaAbridor([&](const QUrl &u) { vistas << u.toString(); });
    for (const Apertura &a : Aperturas(e)) {
        vistas.clear();
        // Counts taken before the step, so the later waits see only the requests this case caused.
        const int peticiones = int(s.peticiones.size());
        const int tls = s.conexionesTls;
        const QString construida = a.abre();
        if (!construida.isEmpty())
            vistas << construida;
        // Polls for up to five seconds because some steps send their request after the event loop
        // runs.
        QTRY_VERIFY2_WITH_TIMEOUT(!vistas.isEmpty(), a.nombre, 5000);
        const QString esquema = conEsquema ? QStringLiteral("http") : QString::fromLatin1(a.esquema);
        const QString esperada = esquema + QStringLiteral("://") + host + a.ruta;
        const QString vista = vistas.first();
        // A non-empty path is only a prefix, since query values such as the password follow it.
        QVERIFY2(a.ruta.isEmpty() ? vista == esperada : vista.startsWith(esperada),
                 qPrintable(QStringLiteral("%1: %2, not %3").arg(QLatin1String(a.nombre), vista, esperada)));
        QVERIFY2(vista.count(QStringLiteral("://")) == 1, qPrintable(vista));
        // What the program sends itself reaches the host the setting names, over
        // that scheme (this server turns TLS away, but sees it arrive).
        if (a.enviada && esquema == QLatin1String("http"))
            QTRY_VERIFY2_WITH_TIMEOUT(s.peticiones.size() > peticiones, a.nombre, 5000);
        else if (a.enviada)
            QTRY_VERIFY2_WITH_TIMEOUT(s.conexionesTls > tls, a.nombre, 5000);
        // Reset after each case so state from one address does not carry into the next.
        ReiniciaWeb();
    }
    // The hooks capture vistas by reference and are cleared before it goes out of scope.
    FijaObservadorWeb({});
    FijaAbridor({});
}

// Generates main; Qt Test runs the data slot first, then the test once per row.
QTEST_MAIN(PruebaDirecciones)
#include "test_direcciones.moc"
