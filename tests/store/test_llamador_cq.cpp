// The voice CQ of the main and the contest window with the real player (Qt
// Multimedia over GStreamer as the install script sets it up; no sound card
// needed), each call in a child process of its own: push-to-talk goes up
// only for a file that plays, before its sound starts, and stays up for its
// length; a file that cannot be played keys nothing, and the operator is
// told why in Spanish.
#include "support/audio.h"
#include "support/entorno.h"
#include "support/proceso_hijo.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "platform/reproductor.h"
#include "store/form2.h"
#include "store/formularios.h"

#include <QDeadlineTimer>
#include <QMediaPlayer>
#include <QtTest>
#include <random>

namespace {

const QString kCom1 = QStringLiteral("/dev/ttyS0");

// Bytes that no decoder takes for audio, the same in every run.
QByteArray Ruido(int bytes)
{
    std::mt19937 generador(51);
    QByteArray r(bytes, Qt::Uninitialized);
    for (char &c : r)
        c = char(generador() & 0xFF);
    return r;
}

} // namespace

class PruebaLlamadorCQ : public QObject {
    Q_OBJECT

private slots:
    void soloUnArchivoQueSuenaTransmite_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("causa");          // empty: the file plays
        const QByteArray texto = QByteArray("Llamada general, CQ CQ de LU1AAA.\n").repeated(20);
        // A recorder's tags (an odd-sized LIST chunk, padded) before the sound.
        QByteArray conLista = WavDeSilencio(600);
        conLista.insert(36, QByteArray("LIST\x05\0\0\0INFOx\0", 14));
        qToLittleEndian<quint32>(quint32(conLista.size() - 8), conLista.data() + 4);
        const struct {
            const char *fila, *nombre;
            bool existe;
            QByteArray contenido;
            const char *causa;
        } archivos[] = {
            {"WAV that plays", "cq con ñ.wav", true, WavDeSilencio(600), ""},
            {"text named .wav", "cq.wav", true, texto, "no es un archivo de audio que se pueda reproducir, o está dañado"},
            {"WAV header with no data", "cq.wav", true, WavDeSilencio(0), "el archivo no tiene sonido"},
            {"WAV cut after its header", "cq.wav", true, WavDeSilencio(600).left(44), "el archivo no tiene sonido"},
            {"WAV with a chunk before its sound", "cq.wav", true, conLista, ""},
            {"noise named .mp3", "cq.mp3", true, Ruido(3000),
             "no es un archivo de audio que se pueda reproducir, o está dañado"},
            {"missing file", "falta.wav", false, QByteArray(), "el archivo no existe"},
            {"empty file", "vacío.wav", true, QByteArray(), "el archivo está vacío"},
        };
        // Compressed files, whose length a decoder may learn only after it
        // calls them loaded.
        const auto tono = [](const char *nombre) {
            QFile f(QFINDTESTDATA(QStringLiteral("store/audio/") + QLatin1String(nombre)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray mp3 = tono("tono.mp3"), ogg = tono("tono.ogg");
        QVERIFY(!mp3.isEmpty() && !ogg.isEmpty());
        for (const char *ventana : {"main", "contest"}) {
            QTest::addRow("%s, MP3 that plays", ventana) << QString::fromLatin1(ventana) << QStringLiteral("cq.mp3")
                                                         << true << mp3 << QString();
            QTest::addRow("%s, Ogg Vorbis that plays", ventana)
                << QString::fromLatin1(ventana) << QStringLiteral("cq.ogg") << true << ogg << QString();
        }
        for (const char *ventana : {"main", "contest"})
            for (const auto &a : archivos)
                QTest::addRow("%s, %s", ventana, a.fila)
                    << QString::fromLatin1(ventana) << QString::fromUtf8(a.nombre) << a.existe << a.contenido
                    << QString::fromUtf8(a.causa);
    }
    void soloUnArchivoQueSuenaTransmite()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, nombre);
        QFETCH(bool, existe);
        QFETCH(QByteArray, contenido);
        QFETCH(QString, causa);
        EntornoPrueba e;
        if (existe)
            e.escribe(nombre, contenido);
        const QString archivo = e.ruta(nombre);
        const ResultadoHijo r = EnHijoConLimiteDeArchivo(1LL << 40, [&] {
            FijaFabricaReproductores({});
            Form2 *a = form2();
            a->Label6->setText(archivo);
            a->Puerto->vacia();
            a->Puerto->agrega(QStringLiteral("COM1"));
            a->Puerto->selecciona(QStringLiteral("COM1"));
            a->RTS->setChecked(true);
            Serie().limpia();
            QWidget *w = ventana == QLatin1String("main") ? static_cast<QWidget *>(form1()) : form4();
            // Where the window's player stood when push-to-talk went up.
            QString alSubir = QStringLiteral("sin subida");
            Serie().alCambiar = [w, &alSubir](const EventoLinea &ev) {
                if (ev.que != QLatin1String("RTS") || !ev.valor || alSubir != QLatin1String("sin subida"))
                    return;
                const QMediaPlayer *m = w->findChild<QMediaPlayer *>();
                alSubir = m ? QStringLiteral("%1 %2").arg(int(m->playbackState())).arg(m->position())
                            : QStringLiteral("sin reproductor");
            };
            if (ventana == QLatin1String("main"))
                form1()->LlamadorCQ();
            else
                form4()->LlamadorCQ();
            // Until the line has gone up and down, or a message came.
            const auto cambios = [] {
                QStringList c;
                for (const EventoLinea &ev : Serie().eventos)
                    if (ev.dispositivo == kCom1 && ev.que == QLatin1String("RTS"))
                        c << (ev.valor ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(ev.ns);
                return c;
            };
            QDeadlineTimer plazo(20000);
            while (!plazo.hasExpired() && e.guion.mostrados.isEmpty()
                   && !(cambios().size() >= 2 && !Serie().rts.value(kCom1)))
                QTest::qWait(20);
            // A line keyed late would show here.
            QTest::qWait(300);
            // Each text marked: the child hands back no empty one.
            Serie().alCambiar = {};
            return QStringList{QStringLiteral("líneas:") + cambios().join(u','),
                               QStringLiteral("mensajes:") + e.guion.textos().join(u'|'),
                               QStringLiteral("al subir:") + alSubir};
        });
        QVERIFY(r.terminoBien);
        QVERIFY(r.textos.value(0).startsWith(QStringLiteral("líneas:")));
        QVERIFY(r.textos.value(1).startsWith(QStringLiteral("mensajes:")));
        const QStringList cambios = r.textos.value(0).mid(7).split(u',', Qt::SkipEmptyParts);
        const QString mensajes = r.textos.value(1).mid(9);
        if (causa.isEmpty()) {
            // Played, not refused: up once, for the file's length at least.
            QCOMPARE(mensajes, QString());
            QCOMPARE(cambios.size(), 2);
            QVERIFY(cambios.at(0).startsWith(u'+') && cambios.at(1).startsWith(u'-'));
            const qint64 arriba = (cambios.at(1).mid(1).toLongLong() - cambios.at(0).mid(1).toLongLong()) / 1000000;
            QVERIFY2(arriba >= 500, qPrintable(QString::number(arriba)));
            // Up while the player was still stopped at the start: the
            // transmitter switches before the first sound reaches it.
            QCOMPARE(r.textos.value(2), QStringLiteral("al subir:%1 0").arg(int(QMediaPlayer::StoppedState)));
            return;
        }
        for (const QString &c : cambios)
            QVERIFY2(!c.startsWith(u'+'), qPrintable(r.textos.value(0)));
        QCOMPARE(mensajes, QStringLiteral("No se puede reproducir el archivo del CQ: ") + causa + QStringLiteral(".\n")
                               + archivo);
    }
};

QTEST_MAIN(PruebaLlamadorCQ)
#include "test_llamador_cq.moc"
