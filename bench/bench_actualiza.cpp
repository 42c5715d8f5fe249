// Prints what the operator waits for at the first start after the program was
// updated, on a log of 500,000 QSOs in each layout a user's log may be in:
// the delivered base0.mdb as another tool (the sqlite3 shell) filled it, that
// file as an earlier version brought it up to date, and the layout of an
// earlier version, with the program's own collation. Each is brought to the
// current layout until the main window shows its first page. Also the file's
// size before and after, and the time of a second start that finds nothing
// to do.
// Then the same on a real (virtual) display: the program started as a process
// of its own on an X server (Xvfb), from its start to the first painted page,
// with the longest pause of the progress window meanwhile. The log is flushed
// and dropped from memory before each first start, as a log written long ago
// would be.
#include "entregados.h"
#include "store/base_antigua.h"

#include "main/form1.h"
#include "main/programa.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <ctime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum Disposicion { Entregada, EntregadaActualizada, Anterior };
const char *const kNombres[3] = {"entregada, llenada por otra herramienta", "entregada y actualizada por una versión anterior",
                                 "de una versión anterior, con su colación"};

// The QSOs of a log: `qsos` of them spread over seven logs named in several
// spellings (most of them in two spellings of "Año 2024"), a header row per
// log, some deleted again, and a contest of a twentieth as many rows.
// Only the columns every layout has.
bool llenaFilas(Base &b, int qsos)
{
    const bool ok =
        b.empiezaTransaccion()
        && b.ejecuta(QStringLiteral("INSERT INTO Tabla1 ([Modo], [Nombre Log]) VALUES ('', 'Año 2024'), ('', 'Principal'), "
                                    "('', 'Córdoba Portátil'), ('', 'Satélites'), ('', 'Expedición Ñandú'), "
                                    "('', 'Día del Padre 2023'), ('', 'LU1ABC/P')"))
        && b.ejecuta(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
            "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], [Operador], "
            "[Nombre Log], [Frecuencia], [MiGrid], [SuGrid], [RnT], [Nombre_Sat], [Argento]) "
            "SELECT CASE i % 3 WHEN 0 THEN 'SSB' WHEN 1 THEN 'CW' ELSE 'FM' END, "
            "CASE i % 5 WHEN 0 THEN '40m' WHEN 1 THEN '20m' WHEN 2 THEN '80m' WHEN 3 THEN '15m' ELSE '10m' END, "
            "'LU1ABC', 'LU' || (1 + i % 9) || char(65 + (i / 9) % 26, 65 + (i / 234) % 26, 65 + (i / 6084) % 26), "
            "date('2015-01-01', '+' || (i * 377 / 86400) || ' days'), time(i * 377 % 86400, 'unixepoch'), '59', '59', "
            "CASE i % 6 WHEN 0 THEN 'José en Córdoba, AÑO nuevo' ELSE 'QSO numero ' || i END, 'LU1ABC', "
            "CASE i % 10 WHEN 0 THEN 'Año 2024' WHEN 1 THEN 'AÑO 2024' WHEN 2 THEN 'año 2024' WHEN 3 THEN 'Año 2024' "
            "WHEN 4 THEN 'Córdoba Portátil' WHEN 5 THEN 'Principal' WHEN 6 THEN 'SATÉLITES' WHEN 7 THEN 'Expedición Ñandú' "
            "WHEN 8 THEN 'Día del Padre 2023' ELSE 'LU1ABC/P' END, "
            "'7.100', 'GF05TJ', '', '1', '', CASE i % 7 WHEN 0 THEN 'Córdoba' ELSE '' END FROM n"),
                     {qsos})
        // Deleted QSOs leave gaps in the ids.
        && b.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [Modo]<>'' AND [id] % 1013 = 7"))
        && b.ejecuta(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
            "INSERT INTO Tabla2 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Nombre Log], "
            "[Frecuencia], [RnT], [Nombre_Sat]) "
            "SELECT 'CW', '40m', 'LU1ABC', 'LU' || (1 + i % 9) || char(65 + i % 26, 65 + (i / 26) % 26), '20240616', "
            "printf('%04d', i % 2400), '599 ' || i, '599 ' || (i + 7), "
            "CASE i % 2 WHEN 0 THEN 'Día del Padre' ELSE 'DÍA DEL PADRE' END, '7025', 'Día del Padre', 'Incremental' FROM n"),
                     {qsos / 20})
        && b.confirmaTransaccion();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(b.error().descripcion));
    return ok;
}

// base0.mdb of `carpeta` (the delivered file there) in the given layout,
// filled by SQL alone.
bool creaBase(const QString &carpeta, int qsos, int disposicion)
{
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("base0.mdb"));
    Base b;
    if (disposicion == Anterior) {
        QFile::remove(ruta);
        if (!b.crea(ruta))
            return false;
        for (const QString &s : SentenciasEsquemaAntiguo())
            if (!b.ejecuta(s)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(s), qPrintable(b.error().descripcion));
                return false;
            }
        return llenaFilas(b, qsos);
    }
    if (!CopiaEntregados(carpeta, {"base0.mdb"}) || !b.abre(ruta) || !llenaFilas(b, qsos))
        return false;
    if (disposicion == EntregadaActualizada) {
        // What the earlier version's start-up added to the delivered file:
        // the five columns after the computed key, the indexes and the counts.
        b.cierra();
        FijaCarpetaPrograma(carpeta);
        AgregaColumnasNuevas();
        if (!b.abre(ruta))
            return false;
        AseguraIndices(b);
    }
    return true;
}

struct Cifras {
    double primeraPagina = 0, segundoArranque = 0;
    qint64 antes = 0, despues = 0;
    qint64 pedido = 0, usado = 0;  // room the upgrade asks of the folder, and the new file's largest size
    double msMedida = 0;            // what measuring the room took
    int filas = 0;
};

// The largest size the upgrade's new file (base0.mdb.XXXXXX beside the log)
// reaches while `trabajo` runs, looked at every few milliseconds.
qint64 mayorArchivoNuevo(const QString &carpeta, const std::function<void()> &trabajo)
{
    std::atomic<bool> fin{false};
    std::atomic<qint64> mayor{0};
    std::thread vigia([&] {
        const QDir d(carpeta);
        while (!fin) {
            for (const QFileInfo &f : d.entryInfoList({QStringLiteral("base0.mdb.*")}, QDir::Files | QDir::Hidden))
                if (!f.fileName().endsWith(QLatin1String("-journal")))
                    mayor = qMax<qint64>(mayor, f.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    trabajo();
    fin = true;
    vigia.join();
    return mayor;
}

// From the main window's making (its start-up runs the probe) to the first
// page of the log in use in its list.
double arranca(int *filas)
{
    DestruyeFormularios();
    ReiniciaGlobales();
    QElapsedTimer t;
    t.start();
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *filas = f->ListView2->topLevelItemCount();
    return ms;
}

// An operator's log was written long before the new version starts: its
// pages are on the disk, and not in memory, as after a restart of the computer.
void comoEnElDisco(const QString &ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The configured folder's log in use becomes "Año 2024", the log most of the
// earlier QSOs are in.
void UsaLogConAcento(const QString &carpeta)
{
    QFile ini(QDir(carpeta).filePath(QStringLiteral("config.ini")));
    QByteArray texto;
    if (ini.open(QIODevice::ReadOnly))
        texto = ini.readAll();
    ini.close();
    texto.replace("LogenUso=Principal", "LogenUso=A\xf1o 2024");  // config.ini is Windows-1252
    if (ini.open(QIODevice::WriteOnly))
        ini.write(texto);
    ini.close();
}

Cifras mide(int qsos, int disposicion)
{
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    PreparaCarpetaConfigurada(dir.path());
    UsaLogConAcento(dir.path());
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("base0.mdb"));
    Cifras c;
    if (!creaBase(dir.path(), qsos, disposicion))
        return c;
    QElapsedTimer medida;
    medida.start();
    c.pedido = LugarParaActualizarBase();
    c.msMedida = double(medida.nsecsElapsed()) / 1e6;
    comoEnElDisco(ruta);
    c.antes = QFileInfo(ruta).size();
    const QByteArray carga = CargaDeLaMaquina();
    c.usado = mayorArchivoNuevo(dir.path(), [&] { c.primeraPagina = arranca(&c.filas); });
    c.despues = QFileInfo(ruta).size();
    int filas = 0;
    c.segundoArranque = arranca(&filas);
    std::printf("%7d QSOs (más %d de concurso), base %s; carga antes %s, después %s\n", qsos, qsos / 20,
                kNombres[disposicion], carga.constData(), CargaDeLaMaquina().constData());
    std::printf("    primer arranque hasta la primera página (%d filas): %9.0f ms\n", c.filas, c.primeraPagina);
    std::printf("    segundo arranque hasta la primera página:          %9.0f ms\n", c.segundoArranque);
    std::printf("    base0.mdb antes: %.1f MB, después: %.1f MB (%.2f)\n", c.antes / 1e6, c.despues / 1e6,
                double(c.despues) / double(qMax<qint64>(c.antes, 1)));
    // The new file is the room the upgrade takes beside the log; its largest
    // size seen, and the file it became.
    std::printf("    lugar pedido a la carpeta: %.1f MB; usado: %.1f MB (archivo nuevo, el mayor visto; final %.1f MB); "
                "pedido/usado %.2f (medido en %.0f ms)\n",
                c.pedido / 1e6, c.usado / 1e6, c.despues / 1e6, double(c.pedido) / double(qMax(qMax(c.usado, c.despues), qint64(1))),
                c.msMedida);
    const QStringList sobrantes = QDir(dir.path()).entryList({QStringLiteral("base0*")}, QDir::Files);
    std::printf("    archivos base0* en la carpeta: %s\n", qPrintable(sobrantes.join(QStringLiteral(", "))));
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return c;
}


qint64 ahoraNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}


// The child on the X server: the program's own start; prints when the first
// page is painted and how long the progress window went without painting
// or without its event loop turning.
class Vigia : public QObject {
public:
    qint64 inicioAviso = 0, ultimaPintura = 0, pausaPintura = 0, ultimoTic = 0, pausaTic = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        QWidget *w = qobject_cast<QWidget *>(o);
        if (!w)
            return false;
        const qint64 t = ahoraNs();
        if (w->window()->objectName() == QLatin1String("AvisoActualizacion")) {
            if (!inicioAviso)
                inicioAviso = t;
            if (ultimaPintura)
                pausaPintura = qMax(pausaPintura, t - ultimaPintura);
            ultimaPintura = t;
            return false;
        }
        Form1 *f = formularioCargado1();
        if (f && o == f->ListView2->viewport() && f->ListView2->topLevelItemCount() > 0) {
            std::printf("%lld %lld %lld %lld %d\n", t, inicioAviso, pausaPintura, pausaTic, f->ListView2->topLevelItemCount());
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
    static Form1 *&formularioCargado1()
    {
        static Form1 *f = nullptr;
        return f;
    }
};

int arrancaEnPantalla(int argc, char **argv)
{
    QApplication app(argc, argv);
    MuestraMensajes(RespOk);
    Vigia vigia;
    app.installEventFilter(&vigia);
    // The progress window repaints on its own and its loop turns: both are timed.
    QTimer tic;
    QObject::connect(&tic, &QTimer::timeout, [&] {
        const qint64 t = ahoraNs();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("AvisoActualizacion") && w->isVisible()) {
                if (vigia.ultimoTic)
                    vigia.pausaTic = qMax(vigia.pausaTic, t - vigia.ultimoTic);
                vigia.ultimoTic = t;
                w->update();
            }
    });
    tic.start(10);
    if (!ArrancaPrograma())
        return 1;
    Vigia::formularioCargado1() = form1();
    return app.exec();
}

// Starts an X server on a free display; its number, or -1.
int iniciaXvfb(QProcess &x)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return -1;
    for (int n = 90; n < 110; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        x.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!x.waitForStarted(5000))
            return -1;
        for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i)
            QThread::msleep(50);
        if (x.state() == QProcess::Running)
            return n;
    }
    return -1;
}

void midePantalla(int qsos, int disposicion)
{
    QProcess x;
    const int pantalla = iniciaXvfb(x);
    if (pantalla < 0) {
        std::printf("sin Xvfb: no se mide en pantalla (scripts/instala.sh lo instala)\n");
        return;
    }
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    PreparaCarpetaConfigurada(dir.path());
    FijaCarpetaPrograma(QString());
    UsaLogConAcento(dir.path());
    for (int vez = 0; vez < 2; ++vez) {
        if (vez == 0 && !creaBase(dir.path(), qsos, disposicion))
            return;
        FijaCarpetaPrograma(QString());
        if (vez == 0)
            comoEnElDisco(QDir(dir.path()).filePath(QStringLiteral("base0.mdb")));
        const QByteArray cargaAntes = CargaDeLaMaquina();
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(pantalla));
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        entorno.insert(QStringLiteral("QUENARIX_CARPETA"), dir.path());
        p.setProcessEnvironment(entorno);
        const qint64 inicio = ahoraNs();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--pantalla")});
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            std::printf("el programa no mostró su primera página en 300 s\n");
            break;
        }
        const QList<QByteArray> c = p.readAllStandardOutput().trimmed().split(' ');
        if (c.size() < 5) {
            std::printf("el programa terminó sin primera página: %s\n", p.readAllStandardError().constData());
            break;
        }
        const double pagina = (c[0].toLongLong() - inicio) / 1e6;
        std::printf("%s arranque en pantalla (X virtual :%d, %d QSOs, base %s), carga antes %s, después %s:\n",
                    vez == 0 ? "primer" : "segundo", pantalla, qsos, kNombres[disposicion], cargaAntes.constData(),
                    CargaDeLaMaquina().constData());
        std::printf("    del inicio del programa a la primera página pintada (%s filas): %9.0f ms\n", c[4].constData(), pagina);
        if (c[1].toLongLong() > 0) {
            std::printf("    ventana de progreso a los:                                   %9.0f ms\n",
                        (c[1].toLongLong() - inicio) / 1e6);
            std::printf("    pausa más larga de la ventana de progreso (pintura):         %9.0f ms\n", c[2].toLongLong() / 1e6);
            std::printf("    pausa más larga de su bucle de eventos:                      %9.0f ms\n", c[3].toLongLong() / 1e6);
        }
    }
    x.terminate();
    x.waitForFinished(5000);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && QByteArray(argv[1]) == "--pantalla")
        return arrancaEnPantalla(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MuestraMensajes(RespOk);
    // "--deja <carpeta> <qsos> [<layout 0, 1 or 2>]": only writes the log
    // there (the delivered layout unless told), to start the program on it
    // and watch its first start.
    if (argc > 3 && QByteArray(argv[1]) == "--deja")
        return creaBase(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                        argc > 4 ? qBound(0, QByteArray(argv[4]).toInt(), 2) : int(Entregada))
                   ? 0
                   : 1;
    // "[<qsos> [<layout 0, 1 or 2>]]": the size of the large log, and one
    // layout alone.
    int total = 500000;
    if (argc > 1)
        total = QByteArray(argv[1]).toInt();
    QList<int> disposiciones = {Entregada, EntregadaActualizada, Anterior};
    if (argc > 2)
        disposiciones = {qBound(0, QByteArray(argv[2]).toInt(), 2)};
    for (int d : std::as_const(disposiciones)) {
        mide(50000, d);
        std::printf("\n");
        mide(total, d);
        std::printf("\n");
    }
    std::printf("carga de la máquina: %s\n\n", CargaDeLaMaquina().constData());
    for (int d : std::as_const(disposiciones)) {
        midePantalla(total, d);
        std::printf("\n");
    }
    return 0;
}
