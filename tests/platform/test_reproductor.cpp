// The real audio player (Qt Multimedia over GStreamer): a machine without the
// GStreamer plug-ins gets a message and no crash.
#include "support/entorno.h"
#include "support/proceso_hijo.h"

#include "platform/reproductor.h"

#include <QtTest>
#include <cstdlib>

namespace {

// A WAV file of `ms` milliseconds of silence, 8 kHz, 16-bit mono.
QByteArray Wav(int ms)
{
    const quint32 datos = quint32(8 * ms * 2);
    QByteArray w;
    QDataStream s(&w, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + datos);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << datos;
    w.append(QByteArray(int(datos), '\0'));
    return w;
}

} // namespace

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
        e.escribe(QStringLiteral("cq.wav"), Wav(300));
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
        // The operator is told.
        QVERIFY2(r.textos.value(2).startsWith(QStringLiteral("No se puede reproducir audio: a GStreamer le faltan")),
                 qPrintable(r.textos.value(2)));
    }
};

QTEST_MAIN(TestReproductor)
#include "test_reproductor.moc"
