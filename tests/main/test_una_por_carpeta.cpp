// Two programs started on one folder, as real processes: the second one ends
// at once, saying why, and touches nothing; every QSO the first one says it
// stored is in the file afterwards, whatever the second one did.
#include "support/entorno.h"
#include "store/base_antigua_prueba.h"

#include "main/form1.h"
#include "main/programa.h"
#include "platform/aplicacion.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "platform/puertoserie.h"
#include "store/escrituras.h"
#include "store/formularios.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class PruebaUnaPorCarpeta : public QObject {
    Q_OBJECT
private slots:
    void segundoProgramaTerminaYNoSePierdeNingunQSO();
    void segundoProgramaNoTocaLaCarpeta();
    void programaMatadoNoImpideElSiguiente();
    void avisoDelSegundoDiceAceptar();
};

namespace {

const QByteArray kConfig =
    "Estacion=LU1ABC\r\nOperador=LU2XYZ\r\nDiferUTC=-3\r\nLogenUso=Año 2024\r\nGridLoca=GF05TJ\r\n"
    "UserRnT_=\r\nPassRnT_=\r\nNoBorrar=0\r\nPantalla=0\r\nHAMQuser=\r\n"
    "HAMQpass=\r\nRNTQ_web=http://127.0.0.1\r\nRNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\n"
    "ArcAudio=\r\nPuerto  =NINGUNO\r\nPinPTT  =0\r\nTAntes  =0\r\nTDespues=0\r\n";

// config.ini is Windows-1252.
QByteArray configuracion()
{
    QByteArray c = kConfig;
    c.replace("Año", "A\xf1o");
    return c;
}

// A log of the earlier layout, as the previous version left it: the first
// start upgrades it.
void creaBaseAntigua(const QString &ruta, int qsos)
{
    CreaBaseAntiguaCon(ruta,
                       QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                           "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
                           "[Nombre Log], [Frecuencia]) SELECT 'SSB', '40m', 'LU1ABC', 'LU' || (1 + i % 9) || 'AA', "
                           "date('2015-01-01', '+' || (i / 50) || ' days'), time(i * 97 % 86400, 'unixepoch'), '59', '59', "
                           "'Señal de José ' || i, CASE i % 2 WHEN 0 THEN 'Año 2024' ELSE 'AÑO 2024' END, '7.100' FROM n"),
                       {qsos});
}

// The calls stored in Tabla1 of the file, read by SQLite alone.
QStringList estacionesEnArchivo(const QString &ruta)
{
    Base b;
    if (!b.abre(ruta))
        return {b.error().descripcion};
    Consulta q(b, QStringLiteral("SELECT [Estacion] FROM Tabla1 WHERE [Obs]='guardado por el programa' ORDER BY [id]"));
    QStringList r;
    while (q.siguiente())
        r << q.campo(0);
    return r;
}

// Every file of the folder with its bytes and modification time.
QStringList fotoDeCarpeta(const QString &carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile f(it.filePath());
        QByteArray bytes;
        if (it.fileInfo().isFile() && f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        r << QStringLiteral("%1 %2 %3")
                 .arg(it.filePath())
                 .arg(it.fileInfo().lastModified().toMSecsSinceEpoch())
                 .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    }
    r.sort();
    return r;
}

// A start of the program on `carpeta`, in its own process.
class Programa {
public:
    explicit Programa(const QString &carpeta)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QUENARIX_CARPETA"), carpeta);
        proceso.setProcessEnvironment(entorno);
        proceso.setProcessChannelMode(QProcess::SeparateChannels);
        proceso.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--programa")});
    }
    ~Programa()
    {
        if (proceso.state() != QProcess::NotRunning) {
            proceso.kill();
            proceso.waitForFinished(5000);
        }
    }
    // Waits for a line starting with `inicio`; every line read is kept.
    bool espera(const QString &inicio, int msMax = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < msMax) {
            while (proceso.canReadLine()) {
                const QString l = QString::fromUtf8(proceso.readLine()).trimmed();
                lineas << l;
                if (l.startsWith(inicio))
                    return true;
            }
            if (proceso.state() == QProcess::NotRunning)
                return false;
            proceso.waitForReadyRead(100);
        }
        return false;
    }
    void envia(const QByteArray &linea) { proceso.write(linea + '\n'); }

    QProcess proceso;
    QStringList lineas;
};

// Whether another process holds the folder's lock.
bool carpetaTomada(const QString &carpeta)
{
    const QByteArray archivo = QFile::encodeName(QDir(carpeta).filePath(QString::fromLatin1(kArchivoCarpetaEnUso)));
    const int fd = ::open(archivo.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool tomada = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return tomada;
}

QString textoDeAviso(const QStringList &lineas)
{
    for (const QString &l : lineas)
        if (l.startsWith(QLatin1String("mensaje: ")))
            return l.mid(9);
    return QString();
}

// A folder as the previous version left it: its log of `qsos` QSOs in the
// earlier layout, and its settings.
bool carpetaConLogAntiguo(const QString &carpeta, int qsos)
{
    creaBaseAntigua(QDir(carpeta).filePath(QStringLiteral("base0.mdb")), qsos);
    QFile ini(QDir(carpeta).filePath(QStringLiteral("config.ini")));
    return ini.open(QIODevice::WriteOnly) && ini.write(configuracion()) > 0;
}

} // namespace

// The first program upgrades an earlier log and stores QSOs; the second,
// started while the first upgrades, says why it ends and ends. Every QSO the
// first one said it stored is in the file when both are gone.
void PruebaUnaPorCarpeta::segundoProgramaTerminaYNoSePierdeNingunQSO()
{
    QTemporaryDir dir;
    const QString carpeta = dir.path();
    QVERIFY(carpetaConLogAntiguo(carpeta, 20000));

    Programa primero(carpeta);
    QTRY_VERIFY_WITH_TIMEOUT(carpetaTomada(carpeta) || primero.proceso.state() == QProcess::NotRunning, 30000);
    QVERIFY2(carpetaTomada(carpeta), qPrintable(QString::fromUtf8(primero.proceso.readAllStandardError())));
    Programa segundo(carpeta);
    QVERIFY(segundo.proceso.waitForFinished(30000));
    segundo.espera(QStringLiteral("fin"), 1000);
    QCOMPARE(segundo.proceso.exitStatus(), QProcess::NormalExit);
    QCOMPARE(segundo.proceso.exitCode(), 1);
    const QString aviso = textoDeAviso(segundo.lineas);
    QVERIFY2(aviso.startsWith(QStringLiteral("Quenarix Vantelo ya está abierto con la carpeta ")
                              + QDir::toNativeSeparators(carpeta)),
             qPrintable(segundo.lineas.join(QLatin1Char('\n'))));
    QVERIFY2(aviso.contains(QStringLiteral("Este inicio termina sin cambiar nada.")), qPrintable(aviso));
    QVERIFY2(!segundo.lineas.contains(QStringLiteral("iniciado")), qPrintable(segundo.lineas.join(QLatin1Char('\n'))));

    QVERIFY2(primero.espera(QStringLiteral("listo")), qPrintable(primero.lineas.join(QLatin1Char('\n'))));
    QCOMPARE(primero.lineas.last(), QStringLiteral("listo Log: Año 2024, con 20000 QSOs"));
    const QStringList llamadas = {QStringLiteral("LU6DOS"), QStringLiteral("LU7ÑÑ"), QStringLiteral("R9ЖЖ"),
                                  QStringLiteral("LU1AA"),  QStringLiteral("CX2AB"), QStringLiteral("PY2XX")};
    QStringList guardadas;
    for (const QString &c : llamadas) {
        primero.envia("guarda " + c.toUtf8());
        QVERIFY2(primero.espera(QStringLiteral("guardado")), qPrintable(primero.lineas.join(QLatin1Char('\n'))));
        QCOMPARE(primero.lineas.last(), QStringLiteral("guardado ") + c);
        guardadas << c;
    }
    primero.envia("fin");
    QVERIFY(primero.proceso.waitForFinished(30000));
    QCOMPARE(primero.proceso.exitCode(), 0);
    QCOMPARE(estacionesEnArchivo(QDir(carpeta).filePath(QStringLiteral("base0.mdb"))), guardadas);
    QCOMPARE(QDir(carpeta).entryList({QStringLiteral("base0*")}, QDir::Files), QStringList{QStringLiteral("base0.mdb")});
}

// A second start while the folder is taken reads, writes and opens nothing:
// the log stays in its earlier layout, byte for byte, and so does every
// other file of the folder, the keying ports' file too.
void PruebaUnaPorCarpeta::segundoProgramaNoTocaLaCarpeta()
{
    QTemporaryDir dir;
    const QString carpeta = dir.path();
    creaBaseAntigua(QDir(carpeta).filePath(QStringLiteral("base0.mdb")), 100);
    for (const auto &[nombre, contenido] : QList<QPair<QString, QByteArray>>{
             {QStringLiteral("config.ini"), configuracion()},
             {QString::fromLatin1(kArchivoPuertosEnUso), QByteArray("/dev/ttyUSB0\r\n")},
             {QStringLiteral("base0.mdb.Xy7Zq9"), QByteArray(4096, 'x')}}) {
        QFile f(QDir(carpeta).filePath(nombre));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    // The folder held as a running program holds it.
    const QByteArray archivo = QFile::encodeName(QDir(carpeta).filePath(QString::fromLatin1(kArchivoCarpetaEnUso)));
    const int fd = ::open(archivo.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const QStringList antes = fotoDeCarpeta(carpeta);

    Programa segundo(carpeta);
    const bool termino = segundo.proceso.waitForFinished(30000);
    segundo.espera(QStringLiteral("fin"), 1000);
    ::close(fd);
    QVERIFY2(termino, qPrintable(segundo.lineas.join(QLatin1Char('\n'))));
    QCOMPARE(segundo.proceso.exitCode(), 1);
    QVERIFY2(textoDeAviso(segundo.lineas).contains(QDir::toNativeSeparators(carpeta)),
             qPrintable(segundo.lineas.join(QLatin1Char('\n'))));
    QCOMPARE(fotoDeCarpeta(carpeta), antes);
}

// The kernel lets go of a killed program's folder: the next start runs.
void PruebaUnaPorCarpeta::programaMatadoNoImpideElSiguiente()
{
    QTemporaryDir dir;
    const QString carpeta = dir.path();
    QVERIFY(carpetaConLogAntiguo(carpeta, 100));
    {
        Programa matado(carpeta);
        QVERIFY2(matado.espera(QStringLiteral("listo")), qPrintable(matado.lineas.join(QLatin1Char('\n'))));
        QVERIFY(carpetaTomada(carpeta));
        ::kill(pid_t(matado.proceso.processId()), SIGKILL);
        QVERIFY(matado.proceso.waitForFinished(10000));
    }
    QVERIFY(!carpetaTomada(carpeta));
    Programa siguiente(carpeta);
    QVERIFY2(siguiente.espera(QStringLiteral("listo")), qPrintable(siguiente.lineas.join(QLatin1Char('\n'))));
    siguiente.envia("guarda LU6DOS");
    QVERIFY(siguiente.espera(QStringLiteral("guardado")));
    siguiente.envia("fin");
    QVERIFY(siguiente.proceso.waitForFinished(30000));
    QCOMPARE(estacionesEnArchivo(QDir(carpeta).filePath(QStringLiteral("base0.mdb"))), QStringList{QStringLiteral("LU6DOS")});
}

// The second start's box is shown before anything else of the program, Qt's
// translations too: its button says "Aceptar" all the same.
void PruebaUnaPorCarpeta::avisoDelSegundoDiceAceptar()
{
    QTemporaryDir dir;
    const QByteArray archivo = QFile::encodeName(QDir(dir.path()).filePath(QString::fromLatin1(kArchivoCarpetaEnUso)));
    const int fd = ::open(archivo.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    QProcess segundo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QUENARIX_CARPETA"), dir.path());
    segundo.setProcessEnvironment(entorno);
    segundo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--caja")});
    const bool termino = segundo.waitForFinished(30000);
    ::close(fd);
    const QString dicho = QString::fromUtf8(segundo.readAllStandardOutput());
    QVERIFY2(termino, qPrintable(dicho));
    QCOMPARE(segundo.exitCode(), 1);
    QVERIFY2(dicho.startsWith(QStringLiteral("Quenarix Vantelo ya está abierto con la carpeta ")), qPrintable(dicho));
    QVERIFY2(dicho.endsWith(QStringLiteral("\nbotones: Aceptar\n")), qPrintable(dicho));
}

namespace {

// The child of avisoDelSegundoDiceAceptar: the program's own start with the
// real message boxes; each box's text and buttons go to the standard output
// before it is accepted.
int ProgramaConCajas(int argc, char **argv)
{
    Aplicacion app(argc, argv);
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        QStringList botones;
        for (QAbstractButton *b : caja->buttons())
            botones << b->text();
        std::fputs((caja->text() + QStringLiteral("\nbotones: ") + botones.join(QLatin1Char(',')) + QLatin1Char('\n'))
                       .toUtf8()
                       .constData(),
                   stdout);
        std::fflush(stdout);
        caja->accept();
    });
    vigia.start(20);
    return ArrancaPrograma() ? 0 : 1;
}

// The child: the program's own start on the folder QUENARIX_CARPETA names.
// Every message box goes to the standard output, answered by its default;
// "guarda CALL" on the standard input stores a QSO as the main window does,
// "fin" ends.
int Programa(int argc, char **argv)
{
    IgnoraSenalDeTamanoDeArchivo();
    Aplicacion app(argc, argv);
    auto dice = [](const QString &texto) {
        std::fputs((texto + QLatin1Char('\n')).toUtf8().constData(), stdout);
        std::fflush(stdout);
    };
    FijaContestador([&](const PeticionMensaje &p, QString *) {
        dice(QStringLiteral("mensaje: ") + QString(p.texto).replace(QLatin1Char('\n'), QLatin1Char('|')));
        return (p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar) ? int(RespNo) : int(RespOk);
    });
    if (!ArrancaPrograma()) {
        dice(QStringLiteral("fin"));
        return 1;
    }
    dice(QStringLiteral("iniciado"));
    Form1 *f = form1();
    QElapsedTimer t;
    t.start();
    while (!f->Label6->text().startsWith(QLatin1String("Log:")) && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    dice(QStringLiteral("listo ") + f->Label6->text());
    char linea[512];
    while (std::fgets(linea, sizeof linea, stdin)) {
        const QString orden = QString::fromUtf8(linea).trimmed();
        if (orden == QLatin1String("fin"))
            break;
        if (!orden.startsWith(QLatin1String("guarda ")))
            continue;
        const QString estacion = orden.mid(7);
        const bool bien = AgregaQSO(estacion, QStringLiteral("40m"), QStringLiteral("SSB"), QStringLiteral("59"),
                                    QStringLiteral("59"), QStringLiteral("01/02/2025"), QStringLiteral("10:00:00"),
                                    QStringLiteral("LU1ABC"), QStringLiteral("LU2XYZ"),
                                    QStringLiteral("guardado por el programa"), QStringLiteral("7.100"), QString(),
                                    QString(), QString(), QString(), QString(), QString(), QString());
        dice((bien ? QStringLiteral("guardado ") : QStringLiteral("no guardado ")) + estacion);
        QCoreApplication::processEvents();
    }
    DestruyeFormularios();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--programa") == 0)
        return Programa(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--caja") == 0)
        return ProgramaConCajas(argc, argv);
    QApplication app(argc, argv);
    PruebaUnaPorCarpeta prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_una_por_carpeta.moc"
