// A log kept on another disk and linked as base0.mdb: when the disk is not
// mounted, the link's target is missing from a folder that is where the
// disk goes, and the start says to mount it rather than that the log moved.
// Real folders, a real fstab of the test's own, and a real mounted folder.
#include "support/proceso_hijo.h"

#include "platform/carpeta.h"
#include "platform/mensajes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// This user's name, as the system mounts this user's disks under it.
QString Yo()
{
    const passwd *p = ::getpwuid(::geteuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : QString();
}
} // namespace

class PruebaMontaje : public QObject {
    Q_OBJECT
private slots:
    void discoSinMontar_data();
    void discoSinMontar();
    void enlaceAUnDiscoSinMontarDiceQueLoMonte_data();
    void enlaceAUnDiscoSinMontarDiceQueLoMonte();
    void enlaceAUnDiscoQuitadoNombraSuCarpeta();
    void enlaceAUnaCarpetaSinPermisoLaNombra_data();
    void enlaceAUnaCarpetaSinPermisoLaNombra();
};

void PruebaMontaje::discoSinMontar_data()
{
    // "T" stands for the test's folder. The folders made (a name ending in
    // "/*" gets a file inside), the fstab's lines, the log's path, and the
    // mount point found ("" for none) and whether fstab named it.
    QTest::addColumn<QStringList>("carpetas");
    QTest::addColumn<QString>("fstab");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("punto");
    QTest::addColumn<bool>("enFstab");
    const QString fstab = QStringLiteral("# <file system> <mount point> <type> <options> <dump> <pass>\n"
                                         "UUID=1234-ABCD  /  ext4  defaults  0 1\n"
                                         "UUID=5678-EF01  T/Disco\\040del\\040log  ext4  noauto,user  0 2\n"
                                         "/dev/sdb1\tT/respaldo\tvfat\tnoauto\t0\t0\n"
                                         "/swapfile none swap sw 0 0\n");
    QTest::newRow("punto de fstab, vacío") << QStringList{"T/Disco del log"} << fstab
                                           << "T/Disco del log/base0.mdb" << "T/Disco del log" << true;
    QTest::newRow("carpeta dentro de un punto de fstab")
        << QStringList{"T/respaldo/Radio/Año 2025/*"} << fstab << "T/respaldo/Radio/Año 2025/mi log.mdb"
        << "T/respaldo" << true;
    QTest::newRow("carpeta que falta bajo un punto de fstab")
        << QStringList{"T/respaldo"} << fstab << "T/respaldo/Radio/Año 2025/mi log.mdb" << "T/respaldo" << true;
    QTest::newRow("carpeta vacía donde se montan los discos")
        << QStringList{"T/media/USB LU1ABC"} << QString() << "T/media/USB LU1ABC/base0.mdb" << "T/media/USB LU1ABC"
        << false;
    QTest::newRow("carpeta vacía del usuario donde se montan los discos")
        << QStringList{"T/run/media/lu1abc/LOGS"} << QString() << "T/run/media/lu1abc/LOGS/base0.mdb"
        << "T/run/media/lu1abc/LOGS" << false;
    QTest::newRow("carpeta que falta en un disco vacío")
        << QStringList{"T/media/USB"} << QString() << "T/media/USB/Radio/base0.mdb" << "T/media/USB" << false;
    // A disk pulled out of /media/<usuario>/<disco> takes its folder with it:
    // the user's folder is left, empty or with the user's other disks.
    const QString yo = Yo();
    QTest::newRow("disco quitado de la carpeta del usuario")
        << QStringList{"T/media/" + yo} << QString() << "T/media/" + yo + "/LOGS LU1ABC/Radio/base0.mdb"
        << "T/media/" + yo + "/LOGS LU1ABC" << false;
    QTest::newRow("disco quitado junto a otro disco del usuario")
        << QStringList{"T/media/" + yo + "/OTRO/*"} << QString() << "T/media/" + yo + "/LOGS/base0.mdb"
        << "T/media/" + yo + "/LOGS" << false;
    QTest::newRow("disco quitado de /run/media del usuario")
        << QStringList{"T/run/media/" + yo} << QString() << "T/run/media/" + yo + "/Año 2025 – Ñandú/base0.mdb"
        << "T/run/media/" + yo + "/Año 2025 – Ñandú" << false;
    // A disk whose name is a system account's is a disk of its own.
    QTest::newRow("disco con nombre de una cuenta del sistema")
        << QStringList{"T/media/daemon"} << QString() << "T/media/daemon/Radio/base0.mdb" << "T/media/daemon" << false;
    // What is missing from a folder that holds other files, or from a folder
    // that is no place of a disk, moved or was deleted.
    QTest::newRow("carpeta de discos con archivos") << QStringList{"T/media/USB/*"} << QString()
                                                    << "T/media/USB/base0.mdb" << QString() << false;
    QTest::newRow("carpeta vacía cualquiera") << QStringList{"T/home/lu1abc/Radio"} << fstab
                                              << "T/home/lu1abc/Radio/base0.mdb" << QString() << false;
    QTest::newRow("demasiado adentro de la carpeta de discos")
        << QStringList{"T/mnt/USB/Radio/Logs"} << QString() << "T/mnt/USB/Radio/Logs/base0.mdb" << QString() << false;
    // A mounted folder ends the search: the file is missing from the disk.
    QTest::newRow("punto de fstab montado") << QStringList{} << QStringLiteral("tmpfs /dev/shm tmpfs defaults 0 0\n")
                                            << "/dev/shm/qv-prueba-falta/base0.mdb" << QString() << false;
}

void PruebaMontaje::discoSinMontar()
{
    QFETCH(QStringList, carpetas);
    QFETCH(QString, fstab);
    QFETCH(QString, log);
    QFETCH(QString, punto);
    QFETCH(bool, enFstab);
    if (!QFileInfo(QStringLiteral("/dev/shm")).isDir())
        QSKIP("no /dev/shm here");
    QTemporaryDir t;
    auto real = [&](QString r) { return r.startsWith(QLatin1String("T/")) ? r.replace(0, 1, t.path()) : r; };
    for (const QString &c : std::as_const(carpetas)) {
        const bool conArchivo = c.endsWith(QLatin1String("/*"));
        const QString carpeta = real(conArchivo ? c.chopped(2) : c);
        QVERIFY(QDir().mkpath(carpeta));
        if (conArchivo) {
            QFile f(QDir(carpeta).filePath(QStringLiteral("otro.txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    const QString tabla = QDir(t.path()).filePath(QStringLiteral("fstab"));
    QFile f(tabla);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QString(fstab).replace(QLatin1String(" T/"), QLatin1Char(' ') + t.path() + QLatin1Char('/'))
                .replace(QLatin1String("\tT/"), QLatin1Char('\t') + t.path() + QLatin1Char('/'))
                .toUtf8());
    f.close();
    const QList<LugarDeMontaje> lugares{{real(QStringLiteral("T/media")), 1},
                                        {real(QStringLiteral("T/media")), 2},
                                        {real(QStringLiteral("T/run/media")), 2},
                                        {real(QStringLiteral("T/mnt")), 1}};
    const DiscoSinMontar d = BuscaDiscoSinMontar(real(log), tabla, lugares);
    QCOMPARE(d.punto, punto.isEmpty() ? QString() : real(punto));
    QCOMPARE(d.enFstab, enFstab);
}

void PruebaMontaje::enlaceAUnDiscoSinMontarDiceQueLoMonte_data()
{
    QTest::addColumn<bool>("vacia");
    QTest::newRow("disco sin montar") << true;
    QTest::newRow("log borrado del disco") << false;
}

// base0.mdb linking to a log in an empty folder of /mnt, where the system
// mounts disks: the start names the mount point and says to mount the disk;
// with other files beside the missing log, it says the log moved.
void PruebaMontaje::enlaceAUnDiscoSinMontarDiceQueLoMonte()
{
    QFETCH(bool, vacia);
    const QString punto = QStringLiteral("/mnt/qv-prueba-%1").arg(::getpid());
    if (!QDir().mkpath(punto))
        QSKIP("/mnt cannot be written here");
    QTemporaryDir programa;
    const QString enlace = QDir(programa.path()).filePath(QStringLiteral("base0.mdb"));
    const QString destino = punto + QStringLiteral("/Radio LU1ABC.mdb");
    if (!vacia) {
        QFile otro(punto + QStringLiteral("/otro log.mdb"));
        QVERIFY(otro.open(QIODevice::WriteOnly));
    }
    QCOMPARE(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(enlace).constData()), 0);
    const QString m = EnlaceSinDestino(enlace);
    QDir(punto).removeRecursively();
    const QStringList lineas = m.split(QLatin1Char('\n'));
    QVERIFY2(lineas.contains(QStringLiteral("Apunta a: '%1'").arg(destino)), qPrintable(m));
    if (vacia) {
        QVERIFY2(lineas.contains(QStringLiteral("Punto de montaje: '%1'").arg(punto)), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("está en un disco que no está montado")), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("Para usar el log, monte ese disco")), qPrintable(m));
        QVERIFY2(!m.contains(QStringLiteral("se movió")), qPrintable(m));
    } else {
        QVERIFY2(m.contains(QStringLiteral("El archivo no existe: se movió, se borró")), qPrintable(m));
        QVERIFY2(!m.contains(QStringLiteral("monte")), qPrintable(m));
    }
}

// A disk mounted at /media/<usuario>/<disco> and pulled out: the message
// names the disk's own folder as the mount point, and says it is gone with
// the disk.
void PruebaMontaje::enlaceAUnDiscoQuitadoNombraSuCarpeta()
{
    const QString usuario = QStringLiteral("/media/") + Yo();
    const bool hecha = !QFileInfo(usuario).isDir();
    if (hecha && !QDir().mkpath(usuario))
        QSKIP("/media cannot be written here");
    const QString punto = usuario + QStringLiteral("/qv-prueba-%1 Año").arg(::getpid());
    QTemporaryDir programa;
    const QString enlace = QDir(programa.path()).filePath(QStringLiteral("base0.mdb"));
    const QString destino = punto + QStringLiteral("/Radio/LU1ABC.mdb");
    QCOMPARE(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(enlace).constData()), 0);
    const QString m = EnlaceSinDestino(enlace);
    if (hecha)
        QDir().rmdir(usuario);
    const QStringList lineas = m.split(QLatin1Char('\n'));
    QVERIFY2(lineas.contains(QStringLiteral("Punto de montaje: '%1'").arg(punto)), qPrintable(m));
    QVERIFY2(m.contains(QStringLiteral("no existe: su disco no está montado")), qPrintable(m));
    QVERIFY2(m.contains(QStringLiteral("Para usar el log, monte ese disco")), qPrintable(m));
}

// base0.mdb linking to a log in a folder this user may not enter: the
// message says the folder cannot be read by this user, names it, and says
// what to do; the command it gives, when the folder is the user's own, run
// as written, lets the next start open the log.
void PruebaMontaje::enlaceAUnaCarpetaSinPermisoLaNombra_data()
{
    QTest::addColumn<bool>("propia");
    QTest::newRow("carpeta del usuario") << true;
    QTest::newRow("carpeta de otro usuario") << false;
}

void PruebaMontaje::enlaceAUnaCarpetaSinPermisoLaNombra()
{
    QFETCH(bool, propia);
    // The child runs as nobody when the test is root, as this user otherwise.
    const bool root = ::geteuid() == 0;
    if (!propia && !root)
        QSKIP("only root can leave a folder to another user");
    QTemporaryDir t;
    // Open to all but the one folder, as a home folder is to its user.
    QCOMPARE(::chmod(QFile::encodeName(t.path()).constData(), 0755), 0);
    const QString programa = t.path() + QStringLiteral("/programa");
    // A long path: the box shows it and its command whole, however long the line.
    const QString encima = t.path() + QStringLiteral("/Estación LU1ABC, Radioclub de Córdoba – Año 2024");
    QVERIFY(QDir().mkpath(encima));
    QCOMPARE(::chmod(QFile::encodeName(encima).constData(), 0755), 0);
    const QString cerrada = encima + QLatin1Char('/') + QStringLiteral("Radio de L'Hospitalet – Ñandú ").repeated(7).trimmed();
    QVERIFY(QDir().mkpath(programa));
    QVERIFY(QDir().mkpath(cerrada + QStringLiteral("/logs")));
    QFile log(cerrada + QStringLiteral("/logs/mi log.mdb"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();
    const QString enlace = programa + QStringLiteral("/base0.mdb");
    QCOMPARE(::symlink(QFile::encodeName(log.fileName()).constData(), QFile::encodeName(enlace).constData()), 0);
    if (propia && root)
        QCOMPARE(::chown(QFile::encodeName(cerrada).constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(QFile::encodeName(cerrada).constData(), 0), 0);
    // As the user the program runs as (root gives up its rights in the child).
    const ResultadoHijo r = EnHijoSinPrivilegios([&] {
        // What the box is given to show.
        QString m;
        FijaContestador([&m](const PeticionMensaje &p, QString *) {
            m = p.texto;
            return int(RespOk);
        });
        const QString aviso = EnlaceSinDestino(enlace);
        MsgBox(aviso, Botones::Ok, Icono::Critico);
        const passwd *p = ::getpwuid(::geteuid());
        QStringList dicho{m, p ? QString::fromLocal8Bit(p->pw_name) : QString(), aviso};
        // The command given, run by this same user, and what the link does then.
        for (const QString &l : m.split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("chmod "))) {
                QProcess sh;
                sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), l});
                sh.waitForFinished(10000);
                dicho << QStringLiteral("después: ") + EnlaceSinDestino(enlace);
            }
        return dicho;
    });
    ::chmod(QFile::encodeName(cerrada).constData(), 0755);
    QVERIFY(r.terminoBien);
    const QString m = r.textos.value(0), usuario = r.textos.value(1);
    // Every line whole: no path, command or advice cut in its middle.
    QCOMPARE(m, r.textos.value(2));
    const QStringList lineas = m.split(QLatin1Char('\n'));
    QVERIFY2(lineas.value(0) == QStringLiteral("No se pudo abrir el log al que apunta el enlace simbólico base0.mdb: el "
                                                "usuario %1 no puede leer una de las carpetas que llevan a él (no tiene "
                                                "permiso para entrar en ella).")
                                     .arg(usuario),
             qPrintable(m));
    QVERIFY2(lineas.contains(QStringLiteral("Carpeta sin permiso: '%1'").arg(cerrada)), qPrintable(m));
    QVERIFY2(!m.contains(QStringLiteral("protegido")), qPrintable(m));
    QVERIFY2(m.endsWith(QStringLiteral("luego vuelva a iniciar el programa.")), qPrintable(m));
    if (!propia) {
        // The folder is root's: its owner is asked for the permission.
        QVERIFY2(m.contains(QStringLiteral("pida al usuario root, dueño de esa carpeta")), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("permiso al usuario %1 para entrar en ella").arg(usuario)), qPrintable(m));
    } else {
        // The user's own folder: the command, run as written, mends it.
        QVERIFY2(m.contains(QStringLiteral("\n\nchmod u+rwx ")), qPrintable(m));
        QCOMPARE(r.textos.size(), 4);
        QCOMPARE(r.textos.at(3), QStringLiteral("después: "));
    }
}

QTEST_GUILESS_MAIN(PruebaMontaje)
#include "test_montaje.moc"
