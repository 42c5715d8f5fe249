// The voice CQ of the main and the contest window with the real player (Qt
// Multimedia over GStreamer as the install script sets it up; no sound card
// needed), each call in a child process of its own: push-to-talk goes up
// only for a file that plays, before its sound starts, and stays up for its
// length; a file that cannot be played keys nothing, and the operator is
// told why in Spanish.
#include "store/llamador_cq_prueba.h"
#include "support/audio.h"

#include "platform/programa.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace prueba_cq;

extern "C" void QvCuelgaYa();  // the stand-in's: every later read of the file gets stuck

namespace {

// Bytes that no decoder takes for audio, the same in every run.
QByteArray Ruido(int bytes)
{
    std::mt19937 generador(51);
    QByteArray r(bytes, Qt::Uninitialized);
    for (char &c : r)
        c = char(generador() & 0xFF);
    return r;
}

// F1 in `ventana` ("main" or "contest") with `archivo` as the settings' CQ
// file and the real player, in a child process, until the line has gone up
// and down or a message came. `alListo` runs in the child when the player
// says the file can play, right after push-to-talk went up. The texts: how
// long F1 took ("ms:"), the line's changes ("líneas:+ns,-ns"), the messages,
// where the player stood when the line went up ("al subir:"), and whether it
// ever played ("sonó:").
// `despues`, given, runs in the child once that is over, with the window and
// its F1; what it returns follows those texts.
using Despues = std::function<QStringList(QWidget *ventana, const std::function<void()> &f1)>;
ResultadoHijo CQEnHijo(EntornoPrueba &e, const QString &ventana, const QString &archivo,
                       const std::function<void(Reproductor *)> &alListo = {}, const Despues &despues = {})
{
    return EnHijoConLimiteDeArchivo(1LL << 40, [&] {
        const VentanaCQ v = PreparaVentanaCQ(ventana, archivo);
        QWidget *w = v.w;
        const std::function<void()> f1 = v.f1;
        Reproductor *j = v.j;
        if (alListo && j)
            QObject::connect(j, &Reproductor::listo, w, [j, alListo] { alListo(j); }, Qt::DirectConnection);
        // Where the window's player stood when push-to-talk went up.
        QString alSubir = QStringLiteral("sin subida");
        bool sono = false;
        Serie().alCambiar = [w, &alSubir](const EventoLinea &ev) {
            if (ev.que != QLatin1String("RTS") || !ev.valor || alSubir != QLatin1String("sin subida"))
                return;
            const QMediaPlayer *m = w->findChild<QMediaPlayer *>();
            alSubir = m ? QStringLiteral("%1 %2").arg(int(m->playbackState())).arg(m->position())
                        : QStringLiteral("sin reproductor");
        };
        QElapsedTimer reloj;
        reloj.start();
        f1();
        const qint64 ms = reloj.elapsed();
        // The player is made once the file is in memory, after F1 returned.
        QMetaObject::Connection alSonar;
        const auto espera = [&](int ms) {
            QTest::qWait(ms);
            const QMediaPlayer *m = w->findChild<QMediaPlayer *>();
            if (!m)
                return;
            sono = sono || m->playbackState() == QMediaPlayer::PlayingState;
            if (!alSonar)
                alSonar = QObject::connect(m, &QMediaPlayer::playbackStateChanged, w,
                                           [&sono](QMediaPlayer::PlaybackState s) {
                                               sono = sono || s == QMediaPlayer::PlayingState;
                                           });
        };
        const auto cambios = CambiosRTS;
        // A call stopped as it is announced never ends by itself.
        QDeadlineTimer plazo(alListo && !despues ? 3000 : 20000);
        while (!plazo.hasExpired() && e.guion.mostrados.isEmpty()
               && !(cambios().size() >= 2 && !Serie().rts.value(kCom1)))
            espera(20);
        // A line keyed late, or a sound started late, would show here.
        for (int i = 0; i < 15; ++i)
            espera(20);
        // Each text marked: the child hands back no empty one.
        Serie().alCambiar = {};
        QObject::disconnect(alSonar);
        QStringList textos{QStringLiteral("líneas:") + cambios().join(u','),
                           QStringLiteral("mensajes:") + e.guion.textos().join(u'|'),
                           QStringLiteral("al subir:") + alSubir, QStringLiteral("ms:%1").arg(ms),
                           QStringLiteral("sonó:%1").arg(sono ? QStringLiteral("sí") : QStringLiteral("no"))};
        if (despues)
            textos << despues(w, f1);
        return textos;
    });
}

// In the child, after a call: Esc in the window, F1 again (when given), and a
// SIGTERM as a logout sends it, each timed ("esc:", "f1:" ms, "fin:" ms or
// "fin:no"); what the second F1 said ("dicho:"), and this process ("pid:").
QStringList EscF1YSenal(EntornoPrueba &e, QWidget *w, const std::function<void()> &f1)
{
    QElapsedTimer reloj;
    reloj.start();
    QTest::keyClick(w, Qt::Key_Escape);
    const qint64 esc = reloj.restart();
    const int antes = int(e.guion.textos().size());
    if (f1)
        f1();
    const qint64 otraVez = reloj.restart();
    const QString dicho = e.guion.textos().mid(antes).join(u'|');
    AtiendeSenalesDeFin([](int senal) { form1()->SalePorSenal(senal); });
    reloj.restart();
    ::kill(::getpid(), SIGTERM);
    QDeadlineTimer plazo(5000);
    while (!e.terminado && !plazo.hasExpired())
        QTest::qWait(10);
    return {QStringLiteral("esc:%1").arg(esc), QStringLiteral("f1:%1").arg(otraVez), QStringLiteral("dicho:") + dicho,
            e.terminado ? QStringLiteral("fin:%1").arg(reloj.elapsed()) : QStringLiteral("fin:no"),
            QStringLiteral("pid:%1").arg(::getpid())};
}

} // namespace

class PruebaLlamadorCQ : public QObject {
    Q_OBJECT

private slots:
    // A dead share is given up after two seconds here, not the program's 30.
    void initTestCase() { FijaEsperaSinBytes(2000); }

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
            {"WAV cut one byte into its first sample", "cq.wav", true, WavDeSilencio(600).left(45),
             "el archivo no tiene sonido"},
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
        const ResultadoHijo r = CQEnHijo(e, ventana, archivo);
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
        QCOMPARE(mensajes, Mensaje(causa, archivo));
    }

    // A FIFO, a folder or a device named as the CQ file: opening a FIFO
    // waits for a writer, and the window with it. F1 comes back at once,
    // keys nothing and says why. (A child stuck in the open is killed when
    // its time runs out, and fails here.)
    void loQueNoEsUnArchivoNoSeAbre_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("que");
        for (const char *ventana : {"main", "contest"})
            for (const char *que : {"FIFO", "folder"})
                QTest::addRow("%s, %s", ventana, que) << QString::fromLatin1(ventana) << QString::fromLatin1(que);
        QTest::newRow("main, /dev/zero") << QStringLiteral("main") << QStringLiteral("/dev/zero");
    }
    void loQueNoEsUnArchivoNoSeAbre()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, que);
        EntornoPrueba e;
        QString archivo = que;
        if (que == QLatin1String("FIFO")) {
            archivo = e.ruta(QStringLiteral("cq de LU1ÑAÑ.wav"));
            QVERIFY(::mkfifo(QFile::encodeName(archivo).constData(), 0600) == 0);
        } else if (que == QLatin1String("folder")) {
            archivo = e.ruta(QStringLiteral("cq.wav"));
            QVERIFY(QDir().mkdir(archivo));
        }
        const ResultadoHijo r = CQEnHijo(e, ventana, archivo);
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        QVERIFY2(!r.textos.value(0).contains(u'+'), qPrintable(r.textos.value(0)));
        QCOMPARE(r.textos.value(1).mid(9),
                 Mensaje(QStringLiteral("no es un archivo común (es una carpeta, una tubería o un dispositivo)"), archivo));
        // At once: a hang guard, far above a healthy run.
        QVERIFY2(r.textos.value(3).mid(3).toLongLong() < 5000, qPrintable(r.textos.value(3)));
    }

    // The CQ file on a share that stops answering, from its first byte or
    // in the middle of its sound (a 30 s call, 64 KiB in): F1 comes back
    // within the window's bounded wait and says so, and the transmitter is
    // never keyed over silence. Nothing of the program waits on the file:
    // Esc answers, F1 again starts no second read of the stuck file and
    // says why, and a SIGTERM ends the program.
    void unArchivoQueDejaDeResponder_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<int>("desde");  // the first byte that never comes
        QTest::addColumn<QString>("causa");
        for (const char *ventana : {"main", "contest"}) {
            QTest::addRow("%s, nothing answers", ventana)
                << QString::fromLatin1(ventana) << 0
                << QStringLiteral("el archivo no responde (2 segundos sin recibir nada)");
            QTest::addRow("%s, stops answering in the sound", ventana)
                << QString::fromLatin1(ventana) << 65536
                << QStringLiteral("el archivo dejó de responder (2 segundos sin recibir nada)");
        }
    }
    void unArchivoQueDejaDeResponder()
    {
        QFETCH(QString, ventana);
        QFETCH(int, desde);
        QFETCH(QString, causa);
        EntornoPrueba e;
        e.escribe(QStringLiteral("cq en la red.wav"), WavDeSilencio(30000));
        const QString archivo = e.ruta(QStringLiteral("cq en la red.wav"));
        const QString marca = e.ruta(QStringLiteral("colgados.txt"));
        const QString canonico = QFileInfo(archivo).canonicalFilePath();
        const ResultadoHijo r = Colgado(canonico, desde, marca, true, [&] {
            return CQEnHijo(e, ventana, archivo, {}, [&](QWidget *w, const std::function<void()> &f1) {
                // What the stuck reader holds open, but for what it was given
                // and the file: nothing of the program (its folder's lock above all).
                QStringList ajenos;
                const QString lector = QString::fromLatin1(e.lee(QStringLiteral("colgados.txt"))).trimmed();
                const QDir fds(QStringLiteral("/proc/%1/fd").arg(lector));
                for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                    char destino[4096];
                    const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), destino, sizeof destino);
                    const QString a = QFile::decodeName(QByteArray(destino, int(std::max<ssize_t>(n, 0))));
                    const bool suyo = (fd == QLatin1String("0") || fd == QLatin1String("2")) ? a == QLatin1String("/dev/null")
                                      : fd == QLatin1String("1") ? a.startsWith(QLatin1String("pipe:"))
                                      : fd == QLatin1String("3") ? a.startsWith(QLatin1String("/memfd:"))
                                                                 : a == canonico;
                    if (!suyo)
                        ajenos << fd + u'=' + a;
                }
                return QStringList{QStringLiteral("ajenos:%1 en %2").arg(ajenos.join(u' '), fds.path())}
                       + EscF1YSenal(e, w, f1);
            });
        });
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        QVERIFY2(!r.textos.value(0).contains(u'+'), qPrintable(r.textos.value(0)));
        QCOMPARE(r.textos.value(1).mid(9), Mensaje(causa, archivo));
        // Hang guards, far above the window's own wait.
        QVERIFY2(r.textos.value(3).mid(3).toLongLong() < 15000, qPrintable(r.textos.value(3)));
        QVERIFY2(r.textos.value(5).startsWith(QStringLiteral("ajenos: en /proc/")), qPrintable(r.textos.value(5)));
        QVERIFY2(r.textos.value(6).mid(4).toLongLong() < 5000, qPrintable(r.textos.value(6)));
        QVERIFY2(r.textos.value(7).mid(3).toLongLong() < 5000, qPrintable(r.textos.value(7)));
        QCOMPARE(r.textos.value(8).mid(6),
                 Mensaje(QStringLiteral("el archivo sigue sin responder desde el intento anterior"), archivo));
        QVERIFY2(r.textos.value(9) != QStringLiteral("fin:no"), qPrintable(r.textos.value(9)));
        // One reader stuck for both F1s, and never the program itself.
        const QStringList colgados = QString::fromLatin1(e.lee(QStringLiteral("colgados.txt"))).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(colgados.size(), 1);
        QVERIFY2(colgados.first() != r.textos.value(10).mid(4), qPrintable(r.textos.join(u' ')));
    }

    // The player's own reading of a 20 s call gets stuck: before it sounds
    // (40 % in, while it fills its buffers) or once it sounds. The call is given up in a bounded time,
    // the line, if up, drops and the operator is told; neither Esc nor a
    // SIGTERM waits for the stuck reading.
    void unReproductorAtascadoNoRetieneNada_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<double>("desde");  // where the reading gets stuck, in parts of the file; 1: once it sounds
        QTest::addColumn<QString>("causa");
        for (const char *ventana : {"main", "contest"}) {
            QTest::addRow("%s, before it sounds", ventana)
                << QString::fromLatin1(ventana) << 0.4 << QStringLiteral("el reproductor no pudo prepararlo");
            QTest::addRow("%s, once it sounds", ventana)
                << QString::fromLatin1(ventana) << 1.0
                << QStringLiteral("el sonido se detuvo antes del final del archivo");
        }
    }
    void unReproductorAtascadoNoRetieneNada()
    {
        QFETCH(QString, ventana);
        QFETCH(double, desde);
        QFETCH(QString, causa);
        EntornoPrueba e;
        const int ms = 20000;
        const QByteArray wav = WavDeSilencio(ms);
        e.escribe(QStringLiteral("cq.wav"), wav);
        const QString archivo = e.ruta(QStringLiteral("cq.wav"));
        const QString marca = e.ruta(QStringLiteral("colgados.txt"));
        // The player reads the call from memory, wherever the file was; its
        // end is read before it plays, and answers.
        qputenv("QV_CUELGA_HASTA", QByteArray::number(wav.size() - 1024));
        const ResultadoHijo r = Colgado(QStringLiteral("/memfd:*"), int(wav.size() * desde), marca, false, [&] {
            const auto alSonar = [](Reproductor *) { QvCuelgaYa(); };
            return CQEnHijo(e, ventana, archivo, desde < 1 ? std::function<void(Reproductor *)>() : alSonar,
                            [&e](QWidget *w, const std::function<void()> &) { return EscF1YSenal(e, w, {}); });
        });
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        QVERIFY2(e.existe(QStringLiteral("colgados.txt")), "the player's reading never got stuck");
        QCOMPARE(r.textos.value(1).mid(9), Mensaje(causa, archivo));
        const QStringList cambios = r.textos.value(0).mid(7).split(u',', Qt::SkipEmptyParts);
        if (desde < 0.5) {
            QVERIFY2(cambios.isEmpty(), qPrintable(r.textos.value(0)));
        } else {
            // Up while what it had read sounded, down once the sound stopped
            // coming, long before the call's own end would have dropped it
            // (a healthy run drops it about 3 s after the start: the sound
            // read ahead, then the player's 1.5 s without progress).
            QCOMPARE(cambios.size(), 2);
            QVERIFY(cambios.at(0).startsWith(u'+') && cambios.at(1).startsWith(u'-'));
            const qint64 arriba = (cambios.at(1).mid(1).toLongLong() - cambios.at(0).mid(1).toLongLong()) / 1000000;
            QVERIFY2(arriba < ms / 2, qPrintable(QString::number(arriba)));
        }
        QVERIFY2(r.textos.value(5).mid(4).toLongLong() < 5000, qPrintable(r.textos.value(5)));
        QVERIFY2(r.textos.value(8) != QStringLiteral("fin:no"), qPrintable(r.textos.value(8)));
    }

    // A receiver of `listo` that stops the player: the sound does not start
    // behind its back.
    void detenidoAlAnunciarNoSuena_data() { FilasPorVentana(); }
    void detenidoAlAnunciarNoSuena()
    {
        QFETCH(QString, ventana);
        EntornoPrueba e;
        e.escribe(QStringLiteral("cq.wav"), WavDeSilencio(600));
        const ResultadoHijo r = CQEnHijo(e, ventana, e.ruta(QStringLiteral("cq.wav")), [](Reproductor *j) { j->detiene(); });
        QVERIFY(r.terminoBien);
        // It was announced (the line went up), and never played.
        QVERIFY2(r.textos.value(0).contains(u'+'), qPrintable(r.textos.value(0)));
        QCOMPARE(r.textos.value(1), QStringLiteral("mensajes:"));
        QCOMPARE(r.textos.value(4), QStringLiteral("sonó:no"));
    }
};

QTEST_MAIN(PruebaLlamadorCQ)
#include "test_llamador_cq.moc"
