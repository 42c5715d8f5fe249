// A log kept on another disk and linked as base0.mdb: when the disk is not
// mounted, the link's target is missing from a folder that is where the
// disk goes, and the start says to mount it rather than that the log moved.
// Real folders, a real fstab of the test's own, and a real mounted folder.
#include "platform/carpeta.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class PruebaMontaje : public QObject {
    Q_OBJECT
private slots:
    void discoSinMontar_data();
    void discoSinMontar();
    void enlaceAUnDiscoSinMontarDiceQueLoMonte_data();
    void enlaceAUnDiscoSinMontarDiceQueLoMonte();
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

QTEST_GUILESS_MAIN(PruebaMontaje)
#include "test_montaje.moc"
