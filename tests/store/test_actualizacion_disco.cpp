// The upgrade of base0.mdb against the file system it lives on: a really
// nearly full one (a small tmpfs of its own), a folder that cannot be
// written, a log owned by another user, a base0.mdb that is a link to the log
// kept elsewhere.
#include "support/entorno.h"
#include "support/ingles.h"
#include "support/proceso_hijo.h"
#include "base_antigua_prueba.h"

#include "exchange/adif_escritura.h"
#include "exchange/copia_base.h"
#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/causas.h"
#include "store/basededatos.h"
#include "store/escrituras.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

class PruebaActualizacionDisco : public QObject {
    Q_OBJECT
private slots:
    void lugarNombradoBastaYMenosSeRechaza_data();
    void lugarNombradoBastaYMenosSeRechaza();
    void cotaCubreLoQueTomaLaActualizacion_data();
    void cotaCubreLoQueTomaLaActualizacion();
    void sinLugarOSinEscrituraSeUsaYLuegoSeReconstruye_data();
    void sinLugarOSinEscrituraSeUsaYLuegoSeReconstruye();
    void reemplazoConservaDuenoYModo_data();
    void reemplazoConservaDuenoYModo();
    void enlaceSigueSiendoEnlace();
    void logAjenoSeDiceAlArrancar();
    void ordenParaPoderEscribirSegunLaCausa_data();
    void ordenParaPoderEscribirSegunLaCausa();
    void carpetaSoloLecturaDiceSuCausaUnaVez();
};

namespace {

enum Disposicion { Entregada, EntregadaActualizada, Anterior };

const QByteArray kConfig =
    "Estacion=LU1ABC\r\nOperador=LU1ABC\r\nDiferUTC=-3\r\nLogenUso=Log inicial\r\nGridLoca=GF05TJ\r\n"
    "UserRnT_=\r\nPassRnT_=\r\nNoBorrar=0\r\nPantalla=0\r\nHAMQuser=\r\nHAMQpass=\r\nRNTQ_web=http://127.0.0.1\r\n"
    "RNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\nArcAudio=\r\nPuerto  =NINGUNO\r\nPinPTT  =0\r\n"
    "TAntes  =0\r\nTDespues=0\r\n";

// `qsos` QSOs of the log "Log inicial" (in several spellings, with accents in
// the remarks) and a contest of a tenth as many, by SQL alone.
QString filas(int qsos)
{
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
               "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
               "[Nombre Log], [Frecuencia]) SELECT CASE i % 3 WHEN 0 THEN 'SSB' WHEN 1 THEN 'CW' ELSE 'FM' END, '40m', "
               "'LU1ABC', 'LU' || (1 + i % 9) || char(65 + (i / 9) % 26, 65 + (i / 234) % 26), "
               "date('2015-01-01', '+' || (i / 40) || ' days'), time(i * 377 % 86400, 'unixepoch'), '59', '59', "
               "CASE i % 4 WHEN 0 THEN 'José en Córdoba, AÑO nuevo 🎉' ELSE 'QSO número ' || i END, "
               "CASE i % 2 WHEN 0 THEN 'Log inicial' ELSE 'LOG INICIAL' END, '7.100' FROM n; "
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1 / 10) "
               "INSERT INTO Tabla2 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Nombre Log]) "
               "SELECT 'CW', '40m', 'LU1ABC', 'LU' || (1 + i % 9) || char(65 + i % 26), '2024-06-16', "
               "printf('%02d:%02d:00', i / 60 % 24, i % 60), '599 ' || i, '599', 'Día del Padre' FROM n")
        .arg(qsos);
}

bool ejecutaTodo(Base &b, const QString &sql)
{
    return sqlite3_exec(b.db(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// base0.mdb of the program's folder in a layout a user's log may be in: the
// delivered file filled by another tool, that file as an earlier version
// brought it up to date (key computed, not stored), or the earlier layout.
void creaLog(const QString &carpeta, int disposicion, int qsos)
{
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("base0.mdb"));
    Base b;
    if (disposicion == Anterior) {
        CreaBaseAntiguaCon(ruta, QStringLiteral("SELECT 1"));
        QVERIFY(b.abre(ruta));
    } else {
        QFile::remove(ruta);
        QVERIFY(QFile::copy(DatosEntregados(QStringLiteral("base0.mdb")), ruta));
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(b.abre(ruta));
    }
    QVERIFY2(ejecutaTodo(b, filas(qsos)), sqlite3_errmsg(b.db()));
    b.cierra();
    if (disposicion == EntregadaActualizada) {
        const QString antes = CarpetaPrograma();
        FijaCarpetaPrograma(carpeta);
        AgregaColumnasNuevas();
        QVERIFY(b.abre(ruta));
        AseguraIndices(b);
        b.cierra();
        FijaCarpetaPrograma(antes);
    }
}

qint64 cuenta(const QString &ruta, const QString &sql)
{
    Base b;
    if (!b.abre(ruta))
        return -1;
    Consulta q(b, sql);
    return q.siguiente() ? q.campo(0).toLongLong() : -1;
}

// Whether the file is in the current layout: the log key stored.
bool claveGuardada(const QString &ruta)
{
    return cuenta(ruta, QStringLiteral("SELECT count(*) FROM pragma_table_xinfo('Tabla1') WHERE [name]='QVLog' "
                                       "AND [hidden]=3"))
           == 1;
}

QByteArray leeArchivo(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file system of its own, as small as the test wants it: a tmpfs mounted
// on a fresh folder (only root may mount), unmounted at the end.
class DiscoChico {
public:
    explicit DiscoChico(qint64 bytes)
    {
        const QByteArray opciones = "size=" + QByteArray::number((bytes + 4095) / 4096 * 4) + "k";
        montado_ = punto_.isValid()
                   && ::mount("tmpfs", QFile::encodeName(punto_.path()).constData(), "tmpfs", 0, opciones.constData()) == 0;
        if (!montado_)
            porQueNo_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~DiscoChico()
    {
        if (montado_)
            ::umount2(QFile::encodeName(punto_.path()).constData(), MNT_DETACH);
    }
    bool montado() const { return montado_; }
    QString porQueNo() const { return porQueNo_; }
    QString carpeta() const { return punto_.path(); }
    qint64 libre() const
    {
        struct statvfs s {};
        return ::statvfs(QFile::encodeName(carpeta()).constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize) : -1;
    }
    // Exactly `bytes` (whole blocks) left free, the rest taken by a file of
    // its own.
    bool dejaLibre(qint64 bytes)
    {
        const QByteArray relleno = QFile::encodeName(QDir(carpeta()).filePath(QStringLiteral(".relleno")));
        ::unlink(relleno.constData());
        const qint64 sobra = libre() - bytes;
        if (sobra < 0)
            return false;
        if (sobra > 0) {
            const int fd = ::open(relleno.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            const bool ok = fd >= 0 && ::posix_fallocate(fd, 0, sobra) == 0;
            if (fd >= 0)
                ::close(fd);
            if (!ok)
                return false;
        }
        return libre() == bytes;
    }

private:
    QTemporaryDir punto_;
    bool montado_ = false;
    QString porQueNo_;
};

// The names created in a folder (the kernel's own account, inotify) from
// now on.
class CreadosEn {
public:
    explicit CreadosEn(const QString &carpeta) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, QFile::encodeName(carpeta).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~CreadosEn()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool vigila() const { return fd_ >= 0; }
    QStringList nombres()
    {
        alignas(inotify_event) char buf[8192];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (char *p = buf; p < buf + n;) {
                const auto *ev = reinterpret_cast<const inotify_event *>(p);
                if (ev->len > 0)
                    nombres_ << QFile::decodeName(ev->name);
                p += sizeof(inotify_event) + ev->len;
            }
        return nombres_;
    }

private:
    int fd_;
    QStringList nombres_;
};

QString megas(qint64 bytes) { return QString::number((bytes + 999999) / 1000000); }

} // namespace

void PruebaActualizacionDisco::lugarNombradoBastaYMenosSeRechaza_data()
{
    QTest::addColumn<int>("disposicion");
    QTest::newRow("entregada, llenada por otra herramienta") << int(Entregada);
    QTest::newRow("entregada y actualizada por una versión anterior") << int(EntregadaActualizada);
    QTest::newRow("de una versión anterior") << int(Anterior);
}

// A log larger than the room check's sample, on a file system of its own:
// with no room the upgrade names the room it needs; with a block less than
// that it is refused before anything is written, the start naming the
// figure; with exactly that room it completes.
void PruebaActualizacionDisco::lugarNombradoBastaYMenosSeRechaza()
{
    QFETCH(int, disposicion);
    EntornoPrueba e(false);
    const int qsos = 40000;
    creaLog(e.carpeta(), disposicion, qsos);
    const qint64 tamano = QFileInfo(e.ruta(QStringLiteral("base0.mdb"))).size();
    DiscoChico disco(4 * tamano + (4 << 20));
    if (!disco.montado())
        QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here (%1); this test needs root").arg(disco.porQueNo())));
    const QString ruta = QDir(disco.carpeta()).filePath(QStringLiteral("base0.mdb"));
    QVERIFY(QFile::copy(e.ruta(QStringLiteral("base0.mdb")), ruta));
    FijaCarpetaPrograma(disco.carpeta());
    const QByteArray antes = leeArchivo(ruta);

    QVERIFY(disco.dejaLibre(4096));
    qint64 necesario = 0;
    ErrorBase error;
    QVERIFY(!ActualizaBase({}, &error, &necesario));
    QVERIFY2(necesario > 0, qPrintable(error.descripcion));
    const qint64 justo = (necesario + 4095) / 4096 * 4096;

    QVERIFY(disco.dejaLibre(justo - 4096));
    {
        CreadosEn creados(disco.carpeta());
        QVERIFY(creados.vigila());
        qint64 nombrado = 0;
        QVERIFY(!ActualizaBase({}, &error, &nombrado));
        QCOMPARE(nombrado, necesario);
        // What is needed and what is free, in MB: the free figure rounded
        // down, so that it never reads as the needed one.
        const QString falta = QStringLiteral("no hay lugar suficiente en el disco: la actualización necesita unos %1 MB "
                                             "libres y hay %2 MB libres")
                                  .arg(megas(necesario))
                                  .arg((justo - 4096) / 1000000);
        QCOMPARE(error.descripcion, falta);
        QString sinActualizar;
        QVERIFY(VerificaColumnasNuevas(&error, &sinActualizar));
        // The start tells the operator what to free; a file that serves as it
        // is (the key computed) goes on without the rebuild.
        if (disposicion != EntregadaActualizada) {
            QVERIFY2(sinActualizar.contains(QStringLiteral("necesita unos %1 MB libres").arg(megas(necesario))),
                     qPrintable(sinActualizar));
            QVERIFY2(sinActualizar.contains(falta), qPrintable(sinActualizar));
            QVERIFY2(!sinActualizar.contains(QStringLiteral("el disco está lleno")), qPrintable(sinActualizar));
        }
        const QStringList nuevos = creados.nombres().filter(QRegularExpression(QStringLiteral("^base0")));
        QVERIFY2(nuevos.isEmpty(), qPrintable(nuevos.join(QLatin1Char(' '))));
    }
    FijaBaseSinActualizar(QString());
    QVERIFY(leeArchivo(ruta) == antes);

    QVERIFY(disco.dejaLibre(justo));
    QVERIFY2(ActualizaBase({}, &error), qPrintable(QStringLiteral("%1 (%2 libres para %3 de base0.mdb)")
                                                       .arg(error.descripcion)
                                                       .arg(justo)
                                                       .arg(antes.size())));
    QVERIFY(claveGuardada(ruta));
    QCOMPARE(cuenta(ruta, QStringLiteral("SELECT count(*) FROM Tabla1 WHERE [QVLog]='log inicial'")), qint64(qsos));
    QCOMPARE(cuenta(ruta, QStringLiteral("SELECT count(*) FROM Tabla2")), qint64(qsos / 10));
    QCOMPARE(QDir(disco.carpeta()).entryList({QStringLiteral("base0*")}, QDir::Files), QStringList{QStringLiteral("base0.mdb")});
    FijaCarpetaPrograma(e.carpeta());
}

void PruebaActualizacionDisco::cotaCubreLoQueTomaLaActualizacion_data()
{
    // Rows added to the delivered base0.mdb: the logs that grow most in the
    // upgrade, where the log's name (which the key, the indexes and the
    // counts repeat) is most of a row, or a row is nearly nothing.
    QTest::addColumn<QString>("filas");
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) ");
    QTest::newRow("un log de nombre largo por QSO")
        << n.arg(6000)
               + "INSERT INTO Tabla1 ([Modo], [Nombre Log], [Fecha], [Hora]) SELECT 'CW', "
                 "'Expedición Ñandú a Ærø ' || printf('%0180d', i), date('2000-01-01', '+' || i || ' days'), '10:00:00' FROM n";
    QTest::newRow("nombres largos en mayúsculas acentuadas")
        << n.arg(6000)
               + "INSERT INTO Tabla1 ([Modo], [Nombre Log], [Estacion], [Fecha], [Hora]) SELECT 'SSB', "
                 "'AÑO ' || (i % 50) || ' ' || replace(printf('%090d', 0), '0', 'ÑÉ'), 'LU' || i, "
                 "date('2000-01-01', '+' || i || ' days'), time(i * 7, 'unixepoch') FROM n";
    QTest::newRow("filas casi vacías")
        << n.arg(60000)
               + "INSERT INTO Tabla1 ([Modo], [Nombre Log], [Fecha], [Hora]) SELECT 'CW', 'a', "
                 "date('2000-01-01', '+' || (i / 3) || ' days'), time(i, 'unixepoch') FROM n";
    QTest::newRow("concursos de nombre largo")
        << n.arg(8000)
               + "INSERT INTO Tabla2 ([Modo], [Nombre Log], [Estacion], [Fecha], [Hora]) SELECT 'CW', "
                 "'Concurso Día del Padre ' || printf('%0150d', i % 400), 'LU' || i, '20240616', '1200' FROM n";
}

// The bound of the room that lets the upgrade go on without measuring holds
// for the logs that grow most: the new file never takes more, nor does the
// measure ask more, than its part that grows with the file.
void PruebaActualizacionDisco::cotaCubreLoQueTomaLaActualizacion()
{
    QFETCH(QString, filas);
    EntornoPrueba e(false);
    const QString ruta = e.ruta(QStringLiteral("base0.mdb"));
    QVERIFY(QFile::copy(DatosEntregados(QStringLiteral("base0.mdb")), ruta));
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        Base b;
        QVERIFY(b.abre(ruta));
        QVERIFY2(ejecutaTodo(b, filas), sqlite3_errmsg(b.db()));
    }
    const qint64 antes = QFileInfo(ruta).size();
    const qint64 proporcional = CotaDeLugarParaActualizar(antes) - CotaDeLugarParaActualizar(0);
    const qint64 medido = LugarParaActualizarBase();
    QVERIFY(medido > 0);
    ErrorBase error;
    QVERIFY2(ActualizaBase({}, &error), qPrintable(error.descripcion));
    QVERIFY(claveGuardada(ruta));
    // The new file only grows until it takes the old one's place.
    const qint64 nuevo = QFileInfo(ruta).size();
    QVERIFY2(nuevo <= proporcional && medido <= proporcional,
             qPrintable(QStringLiteral("base0.mdb %1 bytes, nuevo %2, medido %3, cota %4").arg(antes).arg(nuevo).arg(medido).arg(proporcional)));
}

void PruebaActualizacionDisco::sinLugarOSinEscrituraSeUsaYLuegoSeReconstruye_data()
{
    QTest::addColumn<int>("disposicion");
    QTest::addColumn<bool>("soloLectura");
    QTest::addColumn<bool>("guarda");
    QTest::newRow("entregada, disco lleno") << int(Entregada) << false << false;
    QTest::newRow("entregada, carpeta de sólo lectura") << int(Entregada) << true << false;
    QTest::newRow("entregada y actualizada, disco lleno") << int(EntregadaActualizada) << false << true;
    QTest::newRow("entregada y actualizada, carpeta de sólo lectura") << int(EntregadaActualizada) << true << false;
}

// A log in the delivered layout whose upgrade cannot be made (a disk with
// room for a QSO but not for the new file, a folder that cannot be written):
// the start opens it and lists it; a QSO is stored where the file and the
// folder allow it and refused where not; the next start with room makes the
// new file, with every row.
void PruebaActualizacionDisco::sinLugarOSinEscrituraSeUsaYLuegoSeReconstruye()
{
    QFETCH(int, disposicion);
    QFETCH(bool, soloLectura);
    QFETCH(bool, guarda);
    EntornoPrueba e(false);
    const int qsos = 3000;
    creaLog(e.carpeta(), disposicion, qsos);
    e.escribe(QStringLiteral("config.ini"), kConfig);
    std::unique_ptr<DiscoChico> disco;
    QString carpeta = e.carpeta();
    if (!soloLectura) {
        disco = std::make_unique<DiscoChico>(8 * QFileInfo(e.ruta(QStringLiteral("base0.mdb"))).size() + (4 << 20));
        if (!disco->montado())
            QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here (%1); this test needs root").arg(disco->porQueNo())));
        carpeta = disco->carpeta();
        for (const QString &n : {QStringLiteral("base0.mdb"), QStringLiteral("config.ini")})
            QVERIFY(QFile::copy(e.ruta(n), QDir(carpeta).filePath(n)));
        FijaCarpetaPrograma(carpeta);
        QVERIFY(disco->dejaLibre(4096));
        qint64 necesario = 0;
        QVERIFY(!ActualizaBase({}, nullptr, &necesario));
        // Room for a QSO, not for the new file.
        QVERIFY(disco->dejaLibre(necesario / 2 / 4096 * 4096));
    } else {
        QFile::setPermissions(e.ruta(QStringLiteral("base0.mdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("base0.mdb"));
    auto arranca = [&] {
        GuionMensajes &guion = e.guion;
        guion.limpia();
        Form1 *f = form1();
        f->Timer1->stop();
        f->Timer2->stop();
        f->Timer2_Timer();
        const QStringList r = {QString::number(f->ListView2->topLevelItemCount()), f->Label6->text(),
                               AgregaQSO(QStringLiteral("LU7ÑÑ"), QStringLiteral("40m"), QStringLiteral("SSB"),
                                         QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("01/02/2025"),
                                         QStringLiteral("10:00:00"), QStringLiteral("LU1ABC"), QStringLiteral("LU1ABC"),
                                         QStringLiteral("Año nuevo"), QStringLiteral("7.100"), QString(), QString(),
                                         QString(), QString(), QString(), QString(), QString())
                                   ? QStringLiteral("guardado")
                                   : QStringLiteral("no guardado"),
                               e.terminado ? QStringLiteral("el programa terminó") : QStringLiteral("sigue")};
        DestruyeFormularios();
        return r + guion.textos();
    };
    QStringList dicho;
    if (soloLectura) {
        const ResultadoHijo h = EnHijoConCarpetaSoloLectura(carpeta, arranca);
        QVERIFY2(h.terminoBien, qPrintable(h.espera));
        dicho = h.textos;
    } else {
        dicho = arranca();
    }
    QVERIFY2(dicho.size() >= 4, qPrintable(dicho.join(QLatin1Char('\n'))));
    QVERIFY2(dicho.at(3) == QStringLiteral("sigue"), qPrintable(dicho.join(QLatin1Char('\n'))));
    for (const QString &m : dicho.mid(4))
        QVERIFY2(!m.startsWith(QStringLiteral("No se puede abrir")), qPrintable(m));
    QCOMPARE(dicho.at(0), QStringLiteral("20"));
    QCOMPARE(dicho.at(1), QStringLiteral("Log: Log inicial, con %1 QSOs").arg(qsos));
    QCOMPARE(dicho.at(2), guarda ? QStringLiteral("guardado") : QStringLiteral("no guardado"));
    QVERIFY(!claveGuardada(ruta));

    // The next start, with room and a folder it may write.
    if (disco)
        QVERIFY(disco->dejaLibre(disco->libre() + QFileInfo(QDir(carpeta).filePath(QStringLiteral(".relleno"))).size()));
    ErrorBase error;
    QString sinActualizar;
    QVERIFY2(VerificaColumnasNuevas(&error, &sinActualizar), qPrintable(error.descripcion));
    QVERIFY2(sinActualizar.isEmpty(), qPrintable(sinActualizar));
    QVERIFY(claveGuardada(ruta));
    QCOMPARE(cuenta(ruta, QStringLiteral("SELECT count(*) FROM Tabla1 WHERE [QVLog]='log inicial'")),
             qint64(qsos + (guarda ? 1 : 0)));
    FijaCarpetaPrograma(e.carpeta());
}

void PruebaActualizacionDisco::reemplazoConservaDuenoYModo_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("modo");
    QTest::newRow("base0.mdb actualizada") << QStringLiteral("base0.mdb") << 0600;
    QTest::newRow("config.ini") << QStringLiteral("config.ini") << 0600;
    QTest::newRow("archivo de texto") << QStringLiteral("Satelites.txt") << 0640;
    QTest::newRow("copia de la base del día") << QStringLiteral("base0_01_02_25.mdb") << 0640;
    QTest::newRow("copia ADIF") << QStringLiteral("backup.adi") << 0604;
}

// A start as root replaces files of the operator's folder by new files and a
// rename: each keeps the owner, group and mode of the file it replaces.
void PruebaActualizacionDisco::reemplazoConservaDuenoYModo()
{
    QFETCH(QString, nombre);
    QFETCH(int, modo);
    if (::geteuid() != 0)
        QSKIP("giving a file to another user takes root");
    EntornoPrueba e(false);
    creaLog(e.carpeta(), Entregada, 200);
    const QString ruta = e.ruta(nombre);
    if (!QFileInfo::exists(ruta))
        e.escribe(nombre, QByteArrayLiteral("antes\r\n"));
    const QByteArray archivo = QFile::encodeName(ruta);
    QCOMPARE(::chown(archivo.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(archivo.constData(), mode_t(modo)), 0);
    struct stat antes {};
    QCOMPARE(::stat(archivo.constData(), &antes), 0);

    QString error;
    if (nombre == QLatin1String("base0.mdb")) {
        ErrorBase fallo;
        QVERIFY2(ActualizaBase({}, &fallo), qPrintable(fallo.descripcion));
    } else if (nombre == QLatin1String("config.ini")) {
        QVERIFY2(EscribeArchivoSeguro(ruta, kConfig, true, &error), qPrintable(error));
    } else if (nombre.endsWith(QLatin1String(".txt"))) {
        QVERIFY2(EscribeLineasAnsi(ruta, {QStringLiteral("AO-91"), QStringLiteral("Ñandú-Sat")}, &error), qPrintable(error));
    } else if (nombre.endsWith(QLatin1String(".mdb"))) {
        int numero = 0;
        QVERIFY2(CopiaBase(ruta, [](int, int) { return true; }, &numero, &error) == ResultadoCopia::Creada, qPrintable(error));
    } else {
        QVERIFY2(EscribeArchivoADIF(ruta, [](ArchivoADIF &a) { return a.escribeLinea(QStringLiteral("<CALL:6>LU7ÑÑ <EOR>")); },
                                    &error),
                 qPrintable(error));
    }
    struct stat despues {};
    QCOMPARE(::stat(archivo.constData(), &despues), 0);
    QVERIFY2(despues.st_ino != antes.st_ino, "the file was written in place, not replaced");
    QCOMPARE(despues.st_uid, uid_t(65534));
    QCOMPARE(despues.st_gid, gid_t(65534));
    QCOMPARE(int(despues.st_mode & 07777), modo);
}

// The log kept in another folder, base0.mdb a link to it: the upgrade makes
// the new file beside the log and puts it in the log's place; base0.mdb stays
// the same link, nothing is left in either folder.
void PruebaActualizacionDisco::enlaceSigueSiendoEnlace()
{
    EntornoPrueba e(false);
    QTemporaryDir sincronizada;
    const QString log = QDir(sincronizada.path()).filePath(QStringLiteral("Mi log de Año Nuevo.mdb"));
    creaLog(sincronizada.path(), Entregada, 500);
    QVERIFY(QFile::rename(QDir(sincronizada.path()).filePath(QStringLiteral("base0.mdb")), log));
    const QString enlace = e.ruta(QStringLiteral("base0.mdb"));
    QCOMPARE(::symlink(QFile::encodeName(log).constData(), QFile::encodeName(enlace).constData()), 0);

    ErrorBase error;
    QString sinActualizar;
    QVERIFY2(VerificaColumnasNuevas(&error, &sinActualizar), qPrintable(error.descripcion));
    QVERIFY2(sinActualizar.isEmpty(), qPrintable(sinActualizar));
    QVERIFY(QFileInfo(enlace).isSymLink());
    QCOMPARE(QFileInfo(enlace).symLinkTarget(), log);
    QVERIFY(claveGuardada(log));
    QCOMPARE(cuenta(log, QStringLiteral("SELECT count(*) FROM Tabla1 WHERE [QVLog]='log inicial'")), qint64(500));
    QCOMPARE(QDir(sincronizada.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(log).fileName()});
    QCOMPARE(QDir(e.carpeta()).entryList({QStringLiteral("base0*")}, QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("base0.mdb")});
}

// A log left to root (a start with sudo) that the operator's own start cannot
// write: the start says so in Spanish, whose the file is and what to do,
// before any QSO is refused.
void PruebaActualizacionDisco::logAjenoSeDiceAlArrancar()
{
    if (::geteuid() != 0)
        QSKIP("a log of another user takes root to make");
    EntornoPrueba e;
    QVERIFY(VerificaColumnasNuevas());
    QVERIFY(claveGuardada(e.ruta(QStringLiteral("base0.mdb"))));
    QCOMPARE(::chmod(QFile::encodeName(e.carpeta()).constData(), 0777), 0);
    QCOMPARE(::chmod(QFile::encodeName(e.ruta(QStringLiteral("base0.mdb"))).constData(), 0644), 0);
    const ResultadoHijo h = EnHijoSinPrivilegios([] {
        ErrorBase error;
        QString sinActualizar;
        return QStringList{VerificaColumnasNuevas(&error, &sinActualizar) ? QStringLiteral("abierta") : error.descripcion,
                           sinActualizar};
    });
    QVERIFY2(h.terminoBien, qPrintable(h.espera));
    QCOMPARE(h.textos.value(0), QStringLiteral("abierta"));
    const QString aviso = h.textos.value(1);
    QVERIFY2(aviso.startsWith(QStringLiteral("No se podrán guardar QSOs en el log (base0.mdb).")), qPrintable(aviso));
    QVERIFY2(aviso.contains(QStringLiteral("base0.mdb pertenece al usuario root, no a nobody.")), qPrintable(aviso));
    QVERIFY2(aviso.contains(QStringLiteral("sudo chown nobody:")), qPrintable(aviso));
}

void PruebaActualizacionDisco::ordenParaPoderEscribirSegunLaCausa_data()
{
    // Owner (0 root, 65534 nobody) and mode of the log's folder and of
    // base0.mdb; what the operator (nobody) is told to run, "carpeta" and
    // "archivo" standing for the two paths, whole and quoted.
    QTest::addColumn<int>("duenoCarpeta");
    QTest::addColumn<int>("modoCarpeta");
    QTest::addColumn<int>("duenoArchivo");
    QTest::addColumn<int>("modoArchivo");
    QTest::addColumn<QStringList>("ordenes");
    QTest::newRow("archivo de otro usuario") << 65534 << 0755 << 0 << 0644 << QStringList{"sudo chown nobody: archivo"};
    QTest::newRow("archivo propio de sólo lectura") << 65534 << 0755 << 65534 << 0444 << QStringList{"chmod u+w archivo"};
    QTest::newRow("carpeta de otro usuario") << 0 << 0755 << 65534 << 0644 << QStringList{"sudo chown nobody: carpeta"};
    QTest::newRow("carpeta propia de sólo lectura") << 65534 << 0555 << 65534 << 0644 << QStringList{"chmod u+w carpeta"};
    QTest::newRow("carpeta y archivo de otro usuario")
        << 0 << 0755 << 0 << 0644 << QStringList{"sudo chown nobody: carpeta", "sudo chown nobody: archivo"};
    QTest::newRow("carpeta ajena, archivo propio de sólo lectura")
        << 0 << 0755 << 65534 << 0400 << QStringList{"sudo chown nobody: carpeta", "chmod u+w archivo"};
    // Another user's and read-only: the owner given back cannot write it
    // either, so both commands come in the one advice.
    QTest::newRow("archivo de otro usuario y de sólo lectura")
        << 65534 << 0755 << 0 << 0444 << QStringList{"sudo chown nobody: archivo", "chmod u+w archivo"};
    QTest::newRow("carpeta de otro usuario y de sólo lectura")
        << 0 << 0555 << 65534 << 0644 << QStringList{"sudo chown nobody: carpeta", "chmod u+w carpeta"};
    QTest::newRow("carpeta y archivo de otro usuario, de sólo lectura")
        << 0 << 0555 << 0 << 0444
        << QStringList{"sudo chown nobody: carpeta", "chmod u+w carpeta", "sudo chown nobody: archivo", "chmod u+w archivo"};
}

// The start's advice for a log this user cannot write, deep in folders whose
// names have blanks, accents and a quote: the command fits the cause (the
// owner given back only when another user owns it, the permission when the
// user owns it already), names each path whole and quoted, and, run as it
// is written, lets the next start write the log.
void PruebaActualizacionDisco::ordenParaPoderEscribirSegunLaCausa()
{
    QFETCH(int, duenoCarpeta);
    QFETCH(int, modoCarpeta);
    QFETCH(int, duenoArchivo);
    QFETCH(int, modoArchivo);
    QFETCH(QStringList, ordenes);
    if (::geteuid() != 0)
        QSKIP("files of another user take root to make");
    EntornoPrueba e(false);
    QString carpeta = e.carpeta();
    // Over 300 characters: each command is shown whole, however long its line.
    for (int i = 0; i < 8; ++i)
        carpeta += QStringLiteral("/Radioclub de Córdoba, Año %1 Ñandú").arg(2020 + i);
    carpeta += QStringLiteral("/Log de L'Hospitalet – Ærø");
    QVERIFY(QDir().mkpath(carpeta));
    for (QString c = carpeta; c.startsWith(e.carpeta()); c = QFileInfo(c).absolutePath())
        QCOMPARE(::chmod(QFile::encodeName(c).constData(), 0755), 0);
    creaLog(carpeta, EntregadaActualizada, 10);
    const QString archivo = QDir(carpeta).filePath(QStringLiteral("base0.mdb"));
    QCOMPARE(::chown(QFile::encodeName(archivo).constData(), uid_t(duenoArchivo), gid_t(duenoArchivo)), 0);
    QCOMPARE(::chmod(QFile::encodeName(archivo).constData(), mode_t(modoArchivo)), 0);
    QCOMPARE(::chown(QFile::encodeName(carpeta).constData(), uid_t(duenoCarpeta), gid_t(duenoCarpeta)), 0);
    QCOMPARE(::chmod(QFile::encodeName(carpeta).constData(), mode_t(modoCarpeta)), 0);
    FijaCarpetaPrograma(carpeta);
    const ResultadoHijo h = EnHijoSinPrivilegios([] { return QStringList{AvisoBaseSinEscritura()}; });
    QVERIFY2(h.terminoBien, qPrintable(h.espera));
    // As the box shows it, every line whole.
    MsgBox(h.textos.value(0), Botones::Ok, Icono::Critico);
    const QString aviso = e.guion.ultimo();
    QCOMPARE(aviso, h.textos.value(0));
    QVERIFY2(aviso.startsWith(QStringLiteral("No se podrán guardar QSOs en el log (base0.mdb).")), qPrintable(aviso));
    QVERIFY2(InglesDelSistemaEn(aviso).isEmpty(), qPrintable(aviso));
    // Each path between single quotes, the quote in its name written '\''.
    auto comillas = [](QString r) { return QLatin1Char('\'') + r.replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\''); };
    QStringList esperadas;
    for (QString o : std::as_const(ordenes))
        esperadas << o.replace(QLatin1String("carpeta"), comillas(carpeta)).replace(QLatin1String("archivo"), comillas(archivo));
    // The commands stand on lines of their own, right after the advice.
    const QStringList lineas = aviso.split(QLatin1Char('\n'));
    const qsizetype desde = lineas.indexOf(esperadas.first());
    QVERIFY2(desde > 0, qPrintable(aviso));
    QCOMPARE(lineas.mid(desde, esperadas.size()), esperadas);
    QCOMPARE(aviso.count(QStringLiteral("chown")), esperadas.filter(QStringLiteral("chown")).size());
    QCOMPARE(aviso.count(QStringLiteral("chmod")), esperadas.filter(QStringLiteral("chmod")).size());

    // What the operator would type (root needs no sudo), through a shell.
    for (const QString &o : std::as_const(esperadas)) {
        QProcess sh;
        sh.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString(o).remove(QStringLiteral("sudo "))});
        QVERIFY(sh.waitForFinished(10000));
        QVERIFY2(sh.exitCode() == 0, sh.readAllStandardError().constData());
    }
    const ResultadoHijo despues = EnHijoSinPrivilegios([] { return QStringList{AvisoBaseSinEscritura()}; });
    QVERIFY2(despues.terminoBien, qPrintable(despues.espera));
    QVERIFY2(despues.textos.value(0).isEmpty(), qPrintable(despues.textos.value(0)));
    FijaCarpetaPrograma(e.carpeta());
}

// Storing a QSO in a folder that cannot be written, deep in folders with
// long names: the message gives its cause once, and of the path only its
// beginning is left out.
void PruebaActualizacionDisco::carpetaSoloLecturaDiceSuCausaUnaVez()
{
    EntornoPrueba e(false);
    QString carpeta = e.carpeta();
    for (int i = 0; i < 6; ++i)
        carpeta += QStringLiteral("/Radioclub de Córdoba, Año %1 Ñandú").arg(2020 + i);
    QVERIFY(QDir().mkpath(carpeta));
    for (QString c = carpeta; c.size() > 1; c = QFileInfo(c).absolutePath())
        if (c.startsWith(e.carpeta()))
            ::chmod(QFile::encodeName(c).constData(), 0755);
    creaLog(carpeta, Entregada, 10);
    QFile::setPermissions(QDir(carpeta).filePath(QStringLiteral("base0.mdb")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    FijaCarpetaPrograma(carpeta);
    const ResultadoHijo h = EnHijoConCarpetaSoloLectura(carpeta, [&] {
        LogEnUso = QStringLiteral("Log inicial");
        const bool abierta = VerificaColumnasNuevas();
        e.guion.limpia();
        const bool guardado = AgregaQSO(QStringLiteral("LU7ÑÑ"), QStringLiteral("40m"), QStringLiteral("SSB"),
                                        QStringLiteral("59"), QStringLiteral("59"), QStringLiteral("01/02/2025"),
                                        QStringLiteral("10:00:00"), QStringLiteral("LU1ABC"), QStringLiteral("LU1ABC"),
                                        QString(), QStringLiteral("7.100"), QString(), QString(), QString(), QString(),
                                        QString(), QString(), QString());
        DestruyeFormularios();
        return QStringList{abierta && !guardado ? QStringLiteral("no guardado") : QStringLiteral("guardado")}
               + e.guion.textos();
    });
    FijaCarpetaPrograma(e.carpeta());
    QVERIFY2(h.terminoBien, qPrintable(h.espera));
    QVERIFY2(h.textos.size() == 2, qPrintable(h.textos.join(QLatin1Char('\n'))));
    QCOMPARE(h.textos.at(0), QStringLiteral("no guardado"));
    const QString mensaje = h.textos.at(1);
    QVERIFY2(mensaje.startsWith(QStringLiteral("No se pudo guardar el QSO con LU7ÑÑ en el log Log inicial.")),
             qPrintable(mensaje));
    QVERIFY2(mensaje.count(CausaEnCastellano(EACCES)) == 1, qPrintable(mensaje));
    // Of the path only its beginning gives way to the one "…" of the message.
    QVERIFY2(mensaje.count(QChar(0x2026)) == 1, qPrintable(mensaje));
    const QRegularExpressionMatch ruta = QRegularExpression(QStringLiteral("\\(\u2026([^\\n]+)\\): ")).match(mensaje);
    QVERIFY2(ruta.hasMatch(), qPrintable(mensaje));
    QVERIFY2(carpeta.endsWith(ruta.captured(1)) && ruta.captured(1).size() >= 40, qPrintable(mensaje));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PruebaActualizacionDisco prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_actualizacion_disco.moc"
