// The voice CQ file as it is read, with the real player and the stand-in for
// a share (tests/shim/cuelga_lectura.cpp), each call in a child process of
// its own: a share that delivers slowly, or in large pieces far apart, is
// read to its end and plays, the caption showing how much has come; one that
// stops is refused after the bound without a byte (two seconds here), and
// the window answers all the while; Esc and the close box during the read
// key nothing and leave no reader; ten F1 on a dead share leave one reader
// stuck; the settings window's "Reproducir" tells a refused file as F1 does;
// the reader is collected as it ends, before its refusal is told; Esc does
// not wait on a player stuck in its reading; the size limit holds at its
// edge.
#include "store/llamador_cq_prueba.h"
#include "support/audio.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QMediaPlayer>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace prueba_cq;

extern "C" void QvCuelgaYa();  // the stand-in's: every later read of the file gets stuck

namespace {

// How every caption of a read begins: "Leyendo el CQ...", "Leyendo CQ 40%".
const QString kLeyendo = QStringLiteral("Leyendo ");
const QString kTitulo = QStringLiteral("Llamador CQ (F1)");
// A share over a weak link: 200 KB a second.
constexpr qint64 kRitmo = 200000;
// The bound without a byte these tests give a read, but where said.
constexpr int kEsperaMs = 2000;
const QString kSinRecibir = QStringLiteral(" (2 segundos sin recibir nada)");

// The window's event loop, watched from before F1 on: the longest time
// between two turns of a 10 ms timer ("pausa") while the file is read, and
// when the CQ caption first said that the file is being read ("aviso", -1
// when it never did). The read is over once the caption, having said so,
// says something else: the turn that sees it is the player taking the file
// in memory, which is not the read.
class Vigia {
public:
    explicit Vigia(const QLabel *rotulo)
    {
        reloj_.start();
        tic_.setInterval(10);
        // The contest window's close box destroys its caption while this
        // still watches: it is looked at only while it is there.
        QObject::connect(&tic_, &QTimer::timeout, [this, vigilado = QPointer<const QLabel>(rotulo)] {
            const QLabel *rotulo = vigilado.data();
            const qint64 ahora = reloj_.elapsed();
            const bool leyendo = rotulo && rotulo->text().startsWith(kLeyendo);
            if (rotulo && (rotulos_.isEmpty() || rotulos_.last() != rotulo->text()))
                rotulos_ << rotulo->text();
            if (aviso_ >= 0 && !leyendo)
                tic_.stop();
            else
                pausa_ = std::max(pausa_, ahora - ultimo_);
            ultimo_ = ahora;
            if (aviso_ < 0 && leyendo)
                aviso_ = ahora;
        });
        tic_.start();
    }
    qint64 ms() const { return reloj_.elapsed(); }
    qint64 pausa() const { return pausa_; }
    qint64 aviso() const { return aviso_; }
    // The captions it saw, in order.
    QString rotulos() const { return rotulos_.join(u'|'); }

private:
    QElapsedTimer reloj_;
    QTimer tic_;
    QStringList rotulos_;
    qint64 ultimo_ = 0, pausa_ = 0, aviso_ = -1;
};

const QLabel *RotuloCQ(const QString &ventana)
{
    return ventana == QLatin1String("main") ? static_cast<const QLabel *>(form1()->Label12) : form4()->Label13;
}

// Waits in the event loop until `hecho` or `ms` have passed.
void EsperaHasta(const std::function<bool()> &hecho, int ms)
{
    QDeadlineTimer plazo(ms);
    while (!hecho() && !plazo.hasExpired())
        QTest::qWait(10);
}

bool Subio() { return CambiosRTS().join(u',').contains(u'+'); }

// The parts of the file a read showed, from the captions it went through:
// the window's own, then the read's growing part, then the window's own.
// Empty when they are not that.
QList<int> PartesMostradas(const QString &rotulos)
{
    const QStringList r = rotulos.split(u'|');
    QList<int> partes;
    if (r.size() < 3 || r.first() != kTitulo || r.last() != kTitulo)
        return {};
    static const QRegularExpression parte(QStringLiteral("^Leyendo CQ (\\d+)%$"));
    for (const QString &t : r.mid(1, r.size() - 2)) {
        const QRegularExpressionMatch m = parte.match(t);
        const int p = m.hasMatch() ? m.captured(1).toInt() : -1;
        if (p < 0 || p > 100 || (!partes.isEmpty() && p <= partes.last()))
            return {};
        partes << p;
    }
    return partes;
}

// The line went up once and is down again: Esc drops the settings' line
// once more, whatever it was.
bool ArribaYAbajo(const QString &lineas)
{
    const QStringList c = lineas.split(u',', Qt::SkipEmptyParts);
    return c.size() >= 2 && c.first().startsWith(u'+') && c.filter(QStringLiteral("+")).size() == 1
           && c.last().startsWith(u'-');
}

// A key as the keyboard gives it: to the box that holds the focus when the
// window has one, else to the window.
void Tecla(QWidget *w, Qt::Key k)
{
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == w->window() ? foco : w, k);
}

// The reader processes among this process's children that have ended and
// not been collected, and those still running: "zombis:pid ... vivos:pid ...".
QString LectoresHijos()
{
    QStringList zombis, vivos;
    const QDir tareas(QStringLiteral("/proc/self/task"));
    for (const QString &t : tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tareas.filePath(t) + QStringLiteral("/children"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : f.readAll().split(' ')) {
            if (pid.trimmed().isEmpty())
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.trimmed())));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray s = stat.readAll();
            // "pid (name) state ...": the name may hold anything but ends at the last ')'.
            const int fin = s.lastIndexOf(')');
            const QByteArray nombre = s.mid(s.indexOf('(') + 1, fin - s.indexOf('(') - 1);
            if (!nombre.startsWith("quenarix_lector"))
                continue;
            (s.mid(fin + 2, 1) == "Z" ? zombis : vivos) << QString::fromLatin1(pid.trimmed());
        }
    }
    return QStringLiteral("zombis:%1 vivos:%2").arg(zombis.join(u' '), vivos.join(u' '));
}

// A WAV of 8 kHz 16-bit mono silence whose file is `bytes` long, its sound
// left as a hole in the file: the size limit is tried without writing it.
void EscribeWavHueco(const QString &ruta, qint64 bytes)
{
    QByteArray cabecera = WavDeSilencio(0);
    qToLittleEndian<quint32>(quint32(bytes - 8), cabecera.data() + 4);
    qToLittleEndian<quint32>(quint32(bytes - cabecera.size()), cabecera.data() + 40);
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(cabecera), qint64(cabecera.size()));
    QVERIFY(f.resize(bytes));
}

} // namespace

class PruebaLecturaCQ : public QObject {
    Q_OBJECT

private slots:
    // A dead share is given up sooner here than the program's own 30 s.
    void initTestCase() { FijaEsperaSinBytes(kEsperaMs); }

    // A 30 s call (480 KB) from a share that delivers 200 KB a second: read
    // whole, it plays, push-to-talk up before its first sound; so does a
    // short one from a share ten times slower, and one from a share that
    // hands it over in 32 KiB pieces 2.7 s apart (a network file system's
    // 128 KiB at 16 KB/s, scaled down), with the program's own bound. The
    // same share stopping after 64 KiB: refused the bound after its last
    // byte, which the line says, nothing keyed. The window answers
    // throughout, says half a second in that it is reading the file, and
    // shows how much of it has come.
    void unArchivoLento_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<qint64>("desde");  // the first byte that never comes
        QTest::addColumn<qint64>("ritmo");  // bytes a second
        QTest::addColumn<bool>("entero");   // each read answered whole at its end
        QTest::addColumn<qint64>("trozo");  // the share's pieces, 0: none
        QTest::addColumn<int>("ms");        // the call's length
        for (const char *ventana : {"main", "contest"}) {
            QTest::addRow("%s, read whole at 200 KB/s", ventana)
                << QString::fromLatin1(ventana) << (qint64(1) << 40) << kRitmo << false << qint64(0) << 30000;
            QTest::addRow("%s, stops after 64 KiB", ventana)
                << QString::fromLatin1(ventana) << qint64(65536) << kRitmo << false << qint64(0) << 30000;
            // 40 KB: a piece, and the rest of one.
            QTest::addRow("%s, 32 KiB pieces at 12 KB/s", ventana)
                << QString::fromLatin1(ventana) << (qint64(1) << 40) << qint64(12000) << false << qint64(32768) << 2500;
        }
        // A link so slow that one large read would take more than the two
        // seconds: 24 KB at 10 KB/s, read by read.
        QTest::newRow("main, 10 KB/s, each read answered whole")
            << QStringLiteral("main") << (qint64(1) << 40) << qint64(10000) << true << qint64(0) << 1500;
    }
    void unArchivoLento()
    {
        QFETCH(QString, ventana);
        QFETCH(qint64, desde);
        QFETCH(qint64, ritmo);
        QFETCH(bool, entero);
        QFETCH(qint64, trozo);
        QFETCH(int, ms);
        EntornoPrueba e;
        e.escribe(QStringLiteral("cq por la red.wav"), WavDeSilencio(ms));
        if (entero)
            qputenv("QV_CUELGA_ENTERO", "1");
        if (trozo > 0)
            qputenv("QV_CUELGA_TROZO", QByteArray::number(trozo));
        const QString archivo = e.ruta(QStringLiteral("cq por la red.wav"));
        const QString marca = e.ruta(QStringLiteral("colgados.txt"));
        const QString canonico = QFileInfo(archivo).canonicalFilePath();
        const ResultadoHijo r = Colgado(canonico, desde, marca, true, [&] {
            return EnHijoConLimiteDeArchivo(1LL << 40, [&] {
                // Pieces this far apart are the program's own bound's to wait for.
                if (trozo > 0)
                    FijaEsperaSinBytes(0);
                const VentanaCQ v = PreparaVentanaCQ(ventana, archivo);
                QString alSubir = QStringLiteral("sin subida");
                Serie().alCambiar = [&v, &alSubir](const EventoLinea &ev) {
                    if (ev.que != QLatin1String("RTS") || !ev.valor || alSubir != QLatin1String("sin subida"))
                        return;
                    const QMediaPlayer *m = v.w->findChild<QMediaPlayer *>();
                    alSubir = m ? QStringLiteral("%1 %2").arg(int(m->playbackState())).arg(m->position())
                                : QStringLiteral("sin reproductor");
                };
                Vigia vigia(RotuloCQ(ventana));
                v.f1();
                EsperaHasta([&] { return Subio() || !e.guion.mostrados.isEmpty(); }, 15000);
                const qint64 fin = vigia.ms(), pausa = vigia.pausa();
                const qint64 dicho = e.guion.mostrados.isEmpty() ? 0 : QDateTime::currentMSecsSinceEpoch();
                const QString rotulo = RotuloCQ(ventana)->text();
                Serie().alCambiar = {};
                // A call that plays is stopped once it sounds: its length proves nothing here.
                if (Subio()) {
                    QTest::qWait(300);
                    Tecla(v.w, Qt::Key_Escape);
                }
                QTest::qWait(300);
                return QStringList{QStringLiteral("líneas:") + CambiosRTS().join(u','),
                                   QStringLiteral("mensajes:") + e.guion.textos().join(u'|'),
                                   QStringLiteral("al subir:") + alSubir,
                                   QStringLiteral("pausa:%1").arg(pausa),
                                   QStringLiteral("aviso:%1").arg(vigia.aviso()),
                                   QStringLiteral("fin:%1").arg(fin),
                                   QStringLiteral("rótulo:") + rotulo,
                                   QStringLiteral("dicho:%1").arg(dicho),
                                   QStringLiteral("rótulos:") + vigia.rotulos()};
            });
        }, ritmo);
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        const QString mensajes = r.textos.value(1).mid(9);
        const qint64 pausa = r.textos.value(3).mid(6).toLongLong(), aviso = r.textos.value(4).mid(6).toLongLong();
        // A read on the window's thread stops it for the two seconds before
        // giving up, or the whole read: a bound well short of that, and far
        // above a busy machine's pauses.
        QVERIFY2(pausa < 1000, qPrintable(r.textos.join(u' ')));
        // Told half a second in, not at once (the read takes longer either way).
        QVERIFY2(aviso >= 450 && aviso < 2000, qPrintable(r.textos.join(u' ')));
        // And the caption is the window's own again once the read is over.
        QCOMPARE(r.textos.value(6), QStringLiteral("rótulo:") + kTitulo);
        // Meanwhile it showed the part that had come, growing.
        const QList<int> partes = PartesMostradas(r.textos.value(8).mid(8));
        QVERIFY2(!partes.isEmpty(), qPrintable(r.textos.value(8)));
        // Half a second into the first piece nothing has come; a whole piece, then.
        if (trozo > 0)
            QVERIFY2(partes.first() == 0 && partes.value(1) > 0 && partes.value(1) < 100, qPrintable(r.textos.value(8)));
        if (desde > 65536) {
            QCOMPARE(mensajes, QString());
            // Up once the file was whole, before the player had started.
            QVERIFY2(ArribaYAbajo(r.textos.value(0).mid(7)), qPrintable(r.textos.value(0)));
            QCOMPARE(r.textos.value(2), QStringLiteral("al subir:%1 0").arg(int(QMediaPlayer::StoppedState)));
            return;
        }
        QVERIFY2(!r.textos.value(0).contains(u'+'), qPrintable(r.textos.value(0)));
        QCOMPARE(mensajes, Mensaje(QStringLiteral("el archivo dejó de responder") + kSinRecibir, archivo));
        // The reader marked the moment it got stuck: right after its last byte.
        const qint64 ultimoByte = QFileInfo(marca).lastModified().toMSecsSinceEpoch();
        const qint64 tras = r.textos.value(7).mid(6).toLongLong() - ultimoByte;
        QVERIFY2(tras >= kEsperaMs - 100 && tras < kEsperaMs + 3000,
                 qPrintable(QStringLiteral("%1 ms after the last byte").arg(tras)));
    }

    // Esc, or the close box, while a slow share delivers the file (3 s of
    // reading): the read ends there and nothing is keyed then or when the
    // file would have come; the reader goes with it, and the caption is the
    // window's own again, both looked at a second later while the file is
    // still coming. The main window's close box asks first (the operator
    // keeps the window here); the contest window closes.
    void escOCierreDuranteLaLectura_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("como");
        for (const char *ventana : {"main", "contest"})
            for (const char *como : {"Esc", "close box"})
                QTest::addRow("%s, %s", ventana, como) << QString::fromLatin1(ventana) << QString::fromLatin1(como);
    }
    void escOCierreDuranteLaLectura()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, como);
        EntornoPrueba e;
        // 48 KB at 16 KB/s.
        e.escribe(QStringLiteral("cq.wav"), WavDeSilencio(3000));
        const QString archivo = e.ruta(QStringLiteral("cq.wav"));
        const QString canonico = QFileInfo(archivo).canonicalFilePath();
        const ResultadoHijo r = Colgado(canonico, 1LL << 40, e.ruta(QStringLiteral("colgados.txt")), true, [&] {
            return EnHijoConLimiteDeArchivo(1LL << 40, [&] {
                const VentanaCQ v = PreparaVentanaCQ(ventana, archivo);
                v.w->show();
                Vigia vigia(RotuloCQ(ventana));
                v.f1();
                // Half a second in the caption says so; at most a second and a half.
                EsperaHasta([&] { return vigia.aviso() >= 0 || Subio(); }, 1500);
                const qint64 cuando = vigia.ms();
                if (como == QLatin1String("Esc"))
                    Tecla(v.w, Qt::Key_Escape);
                else
                    v.w->close();
                // Half-way through the file's coming.
                QTest::qWait(1000);
                QString rotulo = QStringLiteral("sin ventana");
                if (ventana == QLatin1String("main") || Form4Cargado())
                    rotulo = RotuloCQ(ventana)->text();
                const QString lectores = LectoresHijos();
                const qint64 mirado = vigia.ms();
                // Past the moment the whole file would have come.
                QTest::qWait(int(std::max<qint64>(0, 3500 - vigia.ms())));
                return QStringList{QStringLiteral("líneas:") + CambiosRTS().join(u','),
                                   QStringLiteral("mensajes:") + e.guion.textos().join(u'|'),
                                   QStringLiteral("cuando:%1").arg(cuando), QStringLiteral("pausa:%1").arg(vigia.pausa()),
                                   QStringLiteral("rótulo:") + rotulo, lectores, QStringLiteral("mirado:%1").arg(mirado)};
            });
        }, 16000);
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        // Looked at while the file was still coming.
        QVERIFY2(r.textos.value(6).mid(7).toLongLong() < 2800, qPrintable(r.textos.join(u' ')));
        QVERIFY2(!r.textos.value(0).contains(u'+'), qPrintable(r.textos.join(u' ')));
        const QString esperado = ventana == QLatin1String("main") && como != QLatin1String("Esc")
                                     ? QStringLiteral("Sale de Quen Arix Vantelo?")
                                     : QString();
        QCOMPARE(r.textos.value(1).mid(9), esperado);
        // Before the file came, and the window answering.
        QVERIFY2(r.textos.value(2).mid(7).toLongLong() < 1200, qPrintable(r.textos.join(u' ')));
        // A read on the window's thread would stop it for the 3 s of the read.
        QVERIFY2(r.textos.value(3).mid(6).toLongLong() < 1000, qPrintable(r.textos.join(u' ')));
        if (r.textos.value(4) != QStringLiteral("rótulo:sin ventana"))
            QCOMPARE(r.textos.value(4), QStringLiteral("rótulo:") + kTitulo);
        QCOMPARE(r.textos.value(5), QStringLiteral("zombis: vivos:"));
    }

    // Ten F1 in two seconds on a share that stopped answering, whose readers
    // a kill does not end while they wait on it: the first reader is the only
    // one, every later F1 says the file still does not answer, nothing is
    // keyed, and the window answers all the while.
    void diezF1EnUnArchivoMuerto_data() { FilasPorVentana(); }
    void diezF1EnUnArchivoMuerto()
    {
        QFETCH(QString, ventana);
        EntornoPrueba e;
        e.escribe(QStringLiteral("cq.wav"), WavDeSilencio(3000));
        const QString archivo = e.ruta(QStringLiteral("cq.wav"));
        const QString marca = e.ruta(QStringLiteral("colgados.txt"));
        qputenv("QV_CUELGA_TERCO", "1");
        const ResultadoHijo r = Colgado(QFileInfo(archivo).canonicalFilePath(), 0, marca, true, [&] {
            return EnHijoConLimiteDeArchivo(1LL << 40, [&] {
                const VentanaCQ v = PreparaVentanaCQ(ventana, archivo);
                Vigia vigia(nullptr);
                for (int vez = 0; vez < 10; ++vez) {
                    v.f1();
                    QTest::qWait(200);
                }
                return QStringList{QStringLiteral("líneas:") + CambiosRTS().join(u','),
                                   QStringLiteral("mensajes:") + e.guion.textos().join(u'|'),
                                   QStringLiteral("pausa:%1").arg(vigia.pausa()), LectoresHijos()};
            });
        });
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        QVERIFY2(!r.textos.value(0).contains(u'+'), qPrintable(r.textos.join(u' ')));
        const QStringList colgados = QString::fromLatin1(e.lee(QStringLiteral("colgados.txt"))).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(colgados.size(), 1);
        QCOMPARE(r.textos.value(3), QStringLiteral("zombis: vivos:") + colgados.first());
        const QString sigue = Mensaje(QStringLiteral("el archivo sigue sin responder desde el intento anterior"), archivo);
        QCOMPARE(r.textos.value(1).mid(9), QStringList(9, sigue).join(u'|'));
        // The second F1 gives the killed reader its moment to end; none waits longer.
        QVERIFY2(r.textos.value(2).mid(6).toLongLong() < 1000, qPrintable(r.textos.join(u' ')));
    }

    // F1 again while a slow share delivers the file: the read under way
    // ends, its reader killed, and the file is read again and plays; a reader
    // killed this way is no stuck one.
    void f1DuranteLaLecturaEmpiezaOtra()
    {
        EntornoPrueba e;
        // 48 KB at 40 KB/s.
        e.escribe(QStringLiteral("cq.wav"), WavDeSilencio(3000));
        const QString archivo = e.ruta(QStringLiteral("cq.wav"));
        const ResultadoHijo r = Colgado(QFileInfo(archivo).canonicalFilePath(), 1LL << 40,
                                        e.ruta(QStringLiteral("colgados.txt")), true, [&] {
            return EnHijoConLimiteDeArchivo(1LL << 40, [&] {
                const VentanaCQ v = PreparaVentanaCQ(QStringLiteral("main"), archivo);
                v.f1();
                QTest::qWait(300);
                const QString antes = LectoresHijos();
                v.f1();
                EsperaHasta([&] { return Subio() || !e.guion.mostrados.isEmpty(); }, 5000);
                Tecla(v.w, Qt::Key_Escape);
                return QStringList{QStringLiteral("líneas:") + CambiosRTS().join(u','),
                                   QStringLiteral("mensajes:") + e.guion.textos().join(u'|'), antes};
            });
        }, 40000);
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        QVERIFY2(r.textos.value(2).startsWith(QStringLiteral("zombis: vivos:")) && r.textos.value(2).size() > 14,
                 qPrintable(r.textos.join(u' ')));
        QCOMPARE(r.textos.value(1), QStringLiteral("mensajes:"));
        QVERIFY2(ArribaYAbajo(r.textos.value(0).mid(7)), qPrintable(r.textos.value(0)));
    }

    // "Reproducir" in the settings window, twice, on a file it cannot play:
    // the operator gets the line F1 gives for the same file, and the window
    // answers all the while (a dead share's two seconds included); the
    // buttons come back to "Reproducir".
    void reproducirDicePorQueNoSuena_data()
    {
        QTest::addColumn<QString>("que");
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("causa2");  // the second click's
        const QString noEs = QStringLiteral("no es un archivo común (es una carpeta, una tubería o un dispositivo)");
        const QString dañado = QStringLiteral("no es un archivo de audio que se pueda reproducir, o está dañado");
        const QString sinSonido = QStringLiteral("el archivo no tiene sonido");
        QTest::newRow("FIFO") << QStringLiteral("FIFO") << noEs << noEs;
        QTest::newRow("text named .wav") << QStringLiteral("texto") << dañado << dañado;
        QTest::newRow("WAV cut in its first sample") << QStringLiteral("cortado") << sinSonido << sinSonido;
        QTest::newRow("empty file") << QStringLiteral("vacio") << QStringLiteral("el archivo está vacío")
                                    << QStringLiteral("el archivo está vacío");
        QTest::newRow("dead share") << QStringLiteral("red") << QStringLiteral("el archivo no responde") + kSinRecibir
                                    << QStringLiteral("el archivo sigue sin responder desde el intento anterior");
    }
    void reproducirDicePorQueNoSuena()
    {
        QFETCH(QString, que);
        QFETCH(QString, causa);
        QFETCH(QString, causa2);
        EntornoPrueba e;
        const QString archivo = e.ruta(QStringLiteral("cq de LU1ÑAÑ.wav"));
        if (que == QLatin1String("FIFO"))
            QVERIFY(::mkfifo(QFile::encodeName(archivo).constData(), 0600) == 0);
        else if (que == QLatin1String("texto"))
            e.escribe(QFileInfo(archivo).fileName(), QByteArray("CQ CQ de LU1AAA, llamada general.\n").repeated(30));
        else if (que == QLatin1String("cortado"))
            e.escribe(QFileInfo(archivo).fileName(), WavDeSilencio(600).left(45));
        else if (que == QLatin1String("vacio"))
            e.escribe(QFileInfo(archivo).fileName(), QByteArray());
        else
            e.escribe(QFileInfo(archivo).fileName(), WavDeSilencio(3000));
        const QString canonico = QFileInfo(archivo).canonicalFilePath();
        const auto prueba = [&] {
            return EnHijoConLimiteDeArchivo(1LL << 40, [&] {
                FijaFabricaReproductores({});
                Form2 *a = form2();
                a->Label6->setText(archivo);
                a->show();
                QStringList textos;
                for (int vez = 0; vez < 2; ++vez) {
                    e.guion.limpia();
                    Vigia vigia(nullptr);
                    a->Command6->click();
                    EsperaHasta([&] { return !e.guion.mostrados.isEmpty(); }, 5000);
                    // Anything the click left to come.
                    QTest::qWait(200);
                    textos << QStringLiteral("mensajes:") + e.guion.textos().join(u'|')
                           << QStringLiteral("pausa:%1").arg(vigia.pausa())
                           << QStringLiteral("botones:%1 %2").arg(a->Command6->isEnabled()).arg(a->Command7->isEnabled());
                }
                return textos;
            });
        };
        const ResultadoHijo r = que == QLatin1String("red")
                                    ? Colgado(canonico, 0, e.ruta(QStringLiteral("colgados.txt")), true, prueba)
                                    : prueba();
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        for (int vez = 0; vez < 2; ++vez) {
            QCOMPARE(r.textos.value(3 * vez).mid(9), Mensaje(vez == 0 ? causa : causa2, archivo));
            // Where the fault lands: a dead share held the window two seconds.
            QVERIFY2(r.textos.value(3 * vez + 1).mid(6).toLongLong() < 1000, qPrintable(r.textos.join(u' ')));
            QCOMPARE(r.textos.value(3 * vez + 2), QStringLiteral("botones:1 0"));
        }
    }

    // A reader that has ended is collected as it ends: after a file that
    // plays, after one it refused, and after one stuck on a dead share whose
    // reader ends later (killed here, as an unmounted share ends it). One
    // that refused the file itself is gone before the box that tells it.
    void elLectorTerminadoSeRecoge_data()
    {
        QTest::addColumn<QString>("que");
        QTest::newRow("file that plays") << QStringLiteral("suena");
        QTest::newRow("text named .wav") << QStringLiteral("texto");
        QTest::newRow("WAV cut in its first sample") << QStringLiteral("cortado");
        QTest::newRow("empty file") << QStringLiteral("vacio");
        QTest::newRow("dead share, reader ended later") << QStringLiteral("red");
    }
    void elLectorTerminadoSeRecoge()
    {
        QFETCH(QString, que);
        EntornoPrueba e;
        const QString archivo = e.ruta(QStringLiteral("cq.wav"));
        e.escribe(QStringLiteral("cq.wav"), que == QLatin1String("texto")     ? QByteArray("no es audio\n").repeated(50)
                                            : que == QLatin1String("cortado") ? WavDeSilencio(600).left(45)
                                            : que == QLatin1String("vacio")   ? QByteArray()
                                                                              : WavDeSilencio(3000));
        const QString marca = e.ruta(QStringLiteral("colgados.txt"));
        const auto prueba = [&] {
            return EnHijoConLimiteDeArchivo(1LL << 40, [&] {
                const VentanaCQ v = PreparaVentanaCQ(QStringLiteral("main"), archivo);
                // The readers as the box shows.
                QString alAvisar = QStringLiteral("sin aviso");
                e.guion.alMostrar = [&alAvisar](const PeticionMensaje &) { alAvisar = LectoresHijos(); };
                v.f1();
                EsperaHasta([&] { return Subio() || !e.guion.mostrados.isEmpty(); }, 5000);
                if (que == QLatin1String("red")) {
                    const pid_t lector = e.lee(QStringLiteral("colgados.txt")).trimmed().toInt();
                    if (lector > 0)
                        ::kill(lector, SIGKILL);
                }
                // Collected as it ends: a bound far above that, far below "never".
                QString hijos;
                QDeadlineTimer plazo(3000);
                do {
                    QTest::qWait(50);
                    hijos = LectoresHijos();
                } while (hijos != QLatin1String("zombis: vivos:") && !plazo.hasExpired());
                Tecla(v.w, Qt::Key_Escape);
                e.guion.alMostrar = {};
                return QStringList{QStringLiteral("líneas:") + CambiosRTS().join(u','),
                                   QStringLiteral("mensajes:") + e.guion.textos().join(u'|'), hijos,
                                   QStringLiteral("al avisar:") + alAvisar};
            });
        };
        const ResultadoHijo r = que == QLatin1String("red")
                                    ? Colgado(QFileInfo(archivo).canonicalFilePath(), 0, marca, true, prueba)
                                    : prueba();
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        // Each row got where it was meant to.
        if (que == QLatin1String("suena"))
            QVERIFY2(r.textos.value(0).contains(u'+'), qPrintable(r.textos.join(u' ')));
        else
            QVERIFY2(!r.textos.value(1).mid(9).isEmpty(), qPrintable(r.textos.join(u' ')));
        QCOMPARE(r.textos.value(2), QStringLiteral("zombis: vivos:"));
        // A stuck reader is alive when its box shows; every other has gone.
        if (que != QLatin1String("suena") && que != QLatin1String("red"))
            QCOMPARE(r.textos.value(3), QStringLiteral("al avisar:zombis: vivos:"));
    }

    // The player's own reading gets stuck once the call sounds; Esc comes
    // while its position has stood still for 0.7 s, before the window gives
    // it up on its own (1.5 s): Esc gives it up at once, never waits on it,
    // and the line drops.
    void escConElReproductorAtascado_data() { FilasPorVentana(); }
    void escConElReproductorAtascado()
    {
        QFETCH(QString, ventana);
        EntornoPrueba e;
        const QByteArray wav = WavDeSilencio(20000);
        e.escribe(QStringLiteral("cq.wav"), wav);
        const QString archivo = e.ruta(QStringLiteral("cq.wav"));
        // Its end is read before it plays, and answers.
        qputenv("QV_CUELGA_HASTA", QByteArray::number(wav.size() - 1024));
        const ResultadoHijo r = Colgado(QStringLiteral("/memfd:*"), wav.size(), e.ruta(QStringLiteral("colgados.txt")),
                                        false, [&] {
            return EnHijoConLimiteDeArchivo(1LL << 40, [&] {
                const VentanaCQ v = PreparaVentanaCQ(ventana, archivo);
                QObject::connect(v.j, &Reproductor::listo, v.w, [] { QvCuelgaYa(); }, Qt::DirectConnection);
                v.f1();
                EsperaHasta(Subio, 10000);
                // Where the sound stops coming: the position stands still.
                qint64 ultima = -1;
                QElapsedTimer quieta;
                quieta.start();
                EsperaHasta([&] {
                    const QMediaPlayer *m = v.w->findChild<QMediaPlayer *>();
                    const qint64 p = m ? m->position() : -1;
                    if (p != ultima) {
                        ultima = p;
                        quieta.restart();
                    }
                    return p > 0 && quieta.elapsed() >= 700;
                }, 10000);
                const QString antes = e.guion.textos().join(u'|');
                const qint64 quietaMs = quieta.elapsed();
                QElapsedTimer reloj;
                reloj.start();
                Tecla(v.w, Qt::Key_Escape);
                const qint64 esc = reloj.elapsed();
                QTest::qWait(200);
                return QStringList{QStringLiteral("líneas:") + CambiosRTS().join(u','),
                                   QStringLiteral("antes:") + antes, QStringLiteral("quieta:%1").arg(quietaMs),
                                   QStringLiteral("esc:%1").arg(esc)};
            });
        });
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        // Esc came into the stall, not after the window gave the call up.
        QCOMPARE(r.textos.value(1), QStringLiteral("antes:"));
        const qint64 quieta = r.textos.value(2).mid(7).toLongLong();
        QVERIFY2(quieta >= 300 && quieta < 1500, qPrintable(r.textos.join(u' ')));
        // A hang guard: a stop that waited would never come back.
        QVERIFY2(r.textos.value(3).mid(4).toLongLong() < 1000, qPrintable(r.textos.join(u' ')));
        QVERIFY2(ArribaYAbajo(r.textos.value(0).mid(7)), qPrintable(r.textos.value(0)));
    }

    // The size limit at its edge: a WAV of 32 MiB less 2 bytes plays (stopped
    // once the line is up), one of 32 MiB and 2 bytes is refused.
    void elLimiteDeTamano_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("suena");
        QTest::newRow("just under 32 MiB") << (qint64(32) * 1024 * 1024 - 2) << true;
        QTest::newRow("just over 32 MiB") << (qint64(32) * 1024 * 1024 + 2) << false;
    }
    void elLimiteDeTamano()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, suena);
        EntornoPrueba e;
        const QString archivo = e.ruta(QStringLiteral("cq largo.wav"));
        EscribeWavHueco(archivo, bytes);
        const ResultadoHijo r = EnHijoConLimiteDeArchivo(1LL << 40, [&] {
            const VentanaCQ v = PreparaVentanaCQ(QStringLiteral("main"), archivo);
            v.f1();
            EsperaHasta([&] { return Subio() || !e.guion.mostrados.isEmpty(); }, 10000);
            Tecla(v.w, Qt::Key_Escape);
            QTest::qWait(100);
            return QStringList{QStringLiteral("líneas:") + CambiosRTS().join(u','),
                               QStringLiteral("mensajes:") + e.guion.textos().join(u'|')};
        });
        QVERIFY2(r.terminoBien, qPrintable(r.espera));
        if (suena) {
            QCOMPARE(r.textos.value(1), QStringLiteral("mensajes:"));
            QVERIFY2(ArribaYAbajo(r.textos.value(0).mid(7)), qPrintable(r.textos.value(0)));
            return;
        }
        QVERIFY2(!r.textos.value(0).contains(u'+'), qPrintable(r.textos.value(0)));
        QCOMPARE(r.textos.value(1).mid(9),
                 Mensaje(QStringLiteral("el archivo es demasiado grande para un CQ (más de 32 MB)"), archivo));
    }
};

QTEST_MAIN(PruebaLecturaCQ)
#include "test_llamador_cq_lectura.moc"
