// The real audio player (Qt Multimedia over GStreamer): a machine without the
// GStreamer plug-ins gets a message and no crash.
#include "support/audio.h"
#include "support/entorno.h"
#include "support/proceso_hijo.h"

#include "platform/reproductor.h"

#include <QtTest>
#include <cstdlib>

class TestReproductor : public QObject {
    Q_OBJECT

private slots:
    // GStreamer finds no plug-in at all, or only its core elements: the
    // program goes on, plays nothing, and says why in Spanish.
    void sinComplementosDeGStreamer_data()
    {
        QTest::addColumn<QString>("complementos");  // what GStreamer may load
        QTest::newRow("none") << QString();
        QTest::newRow("core elements only") << QStringLiteral("libgstcoreelements.so");
    }
    void sinComplementosDeGStreamer()
    {
        QFETCH(QString, complementos);
        EntornoPrueba e;
        e.escribe(QStringLiteral("cq.wav"), WavDeSilencio(300));
        QDir(e.carpeta()).mkdir(QStringLiteral("vacia"));
        const QString vacia = e.ruta(QStringLiteral("vacia"));
        QString sistema = vacia;
        if (!complementos.isEmpty()) {
            const QString c = QStringLiteral("/usr/lib/x86_64-linux-gnu/gstreamer-1.0/") + complementos;
            if (!QFile::exists(c))
                QSKIP("no GStreamer core elements on this machine");
            QDir(e.carpeta()).mkdir(QStringLiteral("nucleo"));
            sistema = e.ruta(QStringLiteral("nucleo"));
            QVERIFY(QFile::link(c, sistema + u'/' + complementos));
        }
        const QString archivo = e.ruta(QStringLiteral("cq.wav")), registro = e.ruta(QStringLiteral("registro.bin"));
        const ResultadoHijo r = EnHijoConLimiteDeArchivo(1LL << 40, [&] {
            qputenv("GST_PLUGIN_SYSTEM_PATH", QFile::encodeName(sistema));
            qputenv("GST_PLUGIN_SYSTEM_PATH_1_0", QFile::encodeName(sistema));
            qputenv("GST_PLUGIN_PATH", QFile::encodeName(vacia));
            qputenv("GST_PLUGIN_PATH_1_0", QFile::encodeName(vacia));
            qputenv("GST_REGISTRY", QFile::encodeName(registro));
            qputenv("GST_REGISTRY_1_0", QFile::encodeName(registro));
            qunsetenv("QT_MEDIA_BACKEND");
            FijaFabricaReproductores({});
            Reproductor *p = CreaReproductor(nullptr);
            const bool abierto = p->abre(archivo);
            if (abierto)
                p->reproduce();
            QTest::qWait(300);
            return QStringList{abierto ? QStringLiteral("abierto") : QStringLiteral("no abierto"), p->error(),
                               e.guion.ultimo()};
        });
        QVERIFY2(r.terminoBien, "the child did not survive");
        QCOMPARE(r.textos.value(0), QStringLiteral("no abierto"));
        QVERIFY2(r.textos.value(1).startsWith(QStringLiteral("No se puede reproducir audio")),
                 qPrintable(r.textos.value(1)));
        QVERIFY(r.textos.value(1).contains(QStringLiteral("gstreamer1.0-plugins-base")));
        if (!complementos.isEmpty())
            QVERIFY2(!r.textos.value(1).contains(QStringLiteral("queue")), qPrintable(r.textos.value(1)));
        // The operator is told, what to do included: the shown text ends with it.
        QVERIFY2(r.textos.value(2).startsWith(QStringLiteral("No se puede reproducir audio: a GStreamer le faltan")),
                 qPrintable(r.textos.value(2)));
        QVERIFY2(r.textos.value(2).endsWith(QStringLiteral("gstreamer1.0-plugins-good (scripts/instala.sh).")),
                 qPrintable(r.textos.value(2)));
    }

    // The reader of CQ files missing, or there but ending without an answer
    // (killed, out of memory): each said as it is, so that the operator does
    // not look for a program that is in its place.
    void lectorAusenteOTerminadoSinRespuesta_data()
    {
        QTest::addColumn<QString>("lector");  // relative: inside the test folder
        QTest::addColumn<QString>("causa");
        QTest::newRow("missing") << QStringLiteral("no-esta")
                                 << QStringLiteral("no se puede leer el archivo (falta el programa "
                                                   "quenarix_lector_audio junto al programa)");
        QTest::newRow("ends at once") << QStringLiteral("/bin/false")
                                      << QStringLiteral("no se puede leer el archivo (el programa "
                                                        "quenarix_lector_audio terminó sin responder)");
        QTest::newRow("killed") << QStringLiteral("se-mata")
                                << QStringLiteral("no se puede leer el archivo (el programa "
                                                  "quenarix_lector_audio terminó sin responder)");
    }
    void lectorAusenteOTerminadoSinRespuesta()
    {
        QFETCH(QString, lector);
        QFETCH(QString, causa);
        EntornoPrueba e;
        e.escribe(QStringLiteral("cq.wav"), WavDeSilencio(300));
        e.escribe(QStringLiteral("se-mata"), "#!/bin/sh\nkill -KILL $$\n");
        QFile::setPermissions(e.ruta(QStringLiteral("se-mata")), QFile::ReadOwner | QFile::ExeOwner);
        FijaLectorDeAudio(lector.startsWith(u'/') ? lector : e.ruta(lector));
        const QString dicho = CausaDeArchivoDeAudio(e.ruta(QStringLiteral("cq.wav")));
        FijaLectorDeAudio(QString());
        QCOMPARE(dicho, causa);
    }
};

QTEST_MAIN(TestReproductor)
#include "test_reproductor.moc"
