// Lock files, on real files and folders, between real processes: a lock that
// another user's program made in the machine's lock folder still keeps this
// program out.
#include "support/traza_llamadas.h"

#include "platform/carpeta.h"
#include "platform/cerrojo.h"

#include <QtTest>
#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The user the tests start a program as (nobody); why not, when they cannot.
const char *otroUsuario(uid_t *usuario, gid_t *grupo)
{
    if (::geteuid() != 0)
        return "only the administrator can start a program as another user";
    const passwd *pw = ::getpwnam("nobody");
    if (!pw)
        return "this system has no user nobody";
    *usuario = pw->pw_uid;
    *grupo = pw->pw_gid;
    return nullptr;
}
} // namespace

class TestCerrojo : public QObject {
    Q_OBJECT

    enum Preparacion { Falta, TomadoPorOtro, CarpetaQueNoExiste, LaCarpetaMisma, Enlace };

private slots:
    void casos_data()
    {
        QTest::addColumn<int>("preparacion");
        QTest::addColumn<bool>("deTodos");
        QTest::addColumn<int>("esperado");  // 0: a descriptor that holds it
        QTest::addColumn<int>("modo");      // of the file made, -1: none made
        QTest::newRow("falta, para todos los usuarios") << int(Falta) << true << 0 << 0666;
        QTest::newRow("falta, para este usuario") << int(Falta) << false << 0 << 0644;
        QTest::newRow("tomado por otro") << int(TomadoPorOtro) << true << kCerrojoAjeno << -1;
        QTest::newRow("carpeta que no existe") << int(CarpetaQueNoExiste) << false << kSinCerrojo << -1;
        QTest::newRow("la carpeta misma") << int(LaCarpetaMisma) << false << 0 << -1;
        QTest::newRow("enlace en la carpeta de todos") << int(Enlace) << true << kSinCerrojo << -1;
        QTest::newRow("enlace en la carpeta propia") << int(Enlace) << false << 0 << -1;
    }
    void casos()
    {
        QFETCH(int, preparacion);
        QFETCH(bool, deTodos);
        QFETCH(int, esperado);
        QFETCH(int, modo);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString ruta = dir.filePath(QStringLiteral("quenarix-vantelo-línea-ñandú-📻.lock"));
        int otro = -1;
        switch (preparacion) {
        case TomadoPorOtro:
            otro = TomaCerrojo(ruta, false, deTodos);
            QVERIFY(otro >= 0);
            break;
        case CarpetaQueNoExiste:
            ruta = dir.filePath(QStringLiteral("no-existe/cerrojo.lock"));
            break;
        case LaCarpetaMisma:
            ruta = dir.path();
            break;
        case Enlace: {
            const QString destino = dir.filePath(QStringLiteral("destino.lock"));
            QFile f(destino);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(QFile::link(destino, ruta));
            break;
        }
        }
        const mode_t mascara = ::umask(022);
        const int c = TomaCerrojo(ruta, false, deTodos);
        ::umask(mascara);
        if (c >= 0)
            ::close(c);
        if (otro >= 0)
            ::close(otro);
        QCOMPARE(c >= 0 ? 0 : c, esperado);
        if (modo >= 0) {
            struct stat st {};
            QVERIFY(::stat(QFile::encodeName(ruta).constData(), &st) == 0);
            QCOMPARE(int(st.st_mode & 07777), modo);
        }
    }

    // Another user's program made the lock in a folder every user writes, the
    // way /run/lock is, and holds it: this program is kept out, and is never
    // asked the kernel to create the file (with fs.protected_regular set, as
    // Debian does, such an open is refused and the thing would go unguarded).
    // Waiting for the lock, it gets it once the other one lets go.
    void cerrojoDeOtroUsuarioEnCarpetaDeTodos()
    {
        uid_t usuario = 0;
        gid_t grupo = 0;
        if (const char *sinUsuario = otroUsuario(&usuario, &grupo))
            QSKIP(sinUsuario);
        QFile protegidos(QStringLiteral("/proc/sys/fs/protected_regular"));
        if (protegidos.open(QIODevice::ReadOnly))
            qInfo("fs.protected_regular = %s", protegidos.readAll().trimmed().constData());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
        const QString ruta = dir.filePath(QStringLiteral("quenarix-vantelo-línea-ñandú-📻.lock"));
        int listo[2], fin[2];
        QVERIFY(pipe2(listo, O_CLOEXEC) == 0 && pipe2(fin, O_CLOEXEC) == 0);
        const pid_t otro = fork();
        QVERIFY(otro >= 0);
        if (otro == 0) {
            ::close(listo[0]);
            ::close(fin[1]);
            if (::setgid(grupo) != 0 || ::setuid(usuario) != 0)
                _exit(3);
            if (TomaCerrojo(ruta, false, true) < 0 || ::write(listo[1], "x", 1) != 1)
                _exit(4);
            char c;
            while (::read(fin[0], &c, 1) > 0) {
            }
            // Lets go a moment after being told, so that the waiting one waits.
            ::usleep(300000);
            _exit(0);
        }
        ::close(listo[1]);
        ::close(fin[0]);
        char c;
        QVERIFY(::read(listo[0], &c, 1) == 1);
        ::close(listo[0]);
        const QByteArray r = QFile::encodeName(ruta);
        struct stat st {};
        QVERIFY(::stat(r.constData(), &st) == 0);
        QCOMPARE(st.st_uid, usuario);
        QCOMPARE(int(st.st_mode & 07777), 0666);

        QCOMPARE(TomaCerrojo(ruta, false, true), kCerrojoAjeno);
        const TrazaDeLlamadas t = TrazaHijo([&ruta](int) { _exit(TomaCerrojo(ruta, false, true) == kCerrojoAjeno ? 0 : 4); });
        if (t.funciona) {
            QVERIFY2(WIFEXITED(t.estado), qPrintable(QString::number(t.estado)));
            QCOMPARE(WEXITSTATUS(t.estado), 0);
            int aperturas = 0;
            for (const LlamadaSistema &l : t.llamadas) {
                if (l.numero != SYS_openat || l.ruta != r)
                    continue;
                ++aperturas;
                QVERIFY2(!(l.arg[2] & O_CREAT), qPrintable(QStringLiteral("open with flags %1").arg(l.arg[2], 0, 8)));
            }
            QVERIFY(aperturas > 0);
        }

        ::close(fin[1]);
        const int mio = TomaCerrojo(ruta, true, true);
        QVERIFY(mio >= 0);
        ::close(mio);
        int estado = 0;
        QCOMPARE(waitpid(otro, &estado, 0), otro);
        QVERIFY2(WIFEXITED(estado) && WEXITSTATUS(estado) == 0, qPrintable(QString::number(estado)));
    }

    // A program folder its user cannot write (installed by the administrator,
    // say): the lock file cannot be made there, so the folder itself is
    // locked. Of two programs that user starts on it, the second is kept out
    // and says why; nothing is made in the folder; once the first ends, the
    // next one starts.
    void carpetaSoloLecturaUnProgramaALaVez()
    {
        uid_t usuario = 0;
        gid_t grupo = 0;
        if (const char *sinUsuario = otroUsuario(&usuario, &grupo))
            QSKIP(sinUsuario);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString carpeta = dir.filePath(QStringLiteral("Programa ñandú 📻"));
        QVERIFY(QDir().mkdir(carpeta));
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(carpeta).constData(), 0555) == 0);
        // A program as that user: tells through `dice` whether it got the
        // folder (or why not), then holds it until `fin` closes.
        auto programa = [&](int dice, int fin, int otroExtremo) {
            if (otroExtremo >= 0)
                ::close(otroExtremo);
            if (::setgid(grupo) != 0 || ::setuid(usuario) != 0)
                _exit(3);
            FijaCarpetaPrograma(carpeta);
            QString motivo;
            const QByteArray r = TomaCarpetaPrograma(&motivo) ? QByteArray("tomada") : motivo.toUtf8();
            if (::write(dice, r.constData(), size_t(r.size())) != r.size())
                _exit(4);
            ::close(dice);
            char c;
            while (fin >= 0 && ::read(fin, &c, 1) > 0) {
            }
            _exit(0);
        };
        // Starts one that holds the folder until `fin` closes (the child lets
        // go of the pipe's other end); what it said, and its pid.
        auto arranca = [&](int fin, int otroExtremo, pid_t *pid) {
            int dice[2];
            if (pipe2(dice, O_CLOEXEC) != 0)
                return QString();
            *pid = fork();
            if (*pid == 0) {
                ::close(dice[0]);
                programa(dice[1], fin, otroExtremo);
            }
            ::close(dice[1]);
            QByteArray r;
            char b[512];
            ssize_t n;
            while ((n = ::read(dice[0], b, sizeof b)) > 0)
                r.append(b, n);
            ::close(dice[0]);
            return QString::fromUtf8(r);
        };
        int fin[2];
        QVERIFY(pipe2(fin, O_CLOEXEC) == 0);
        pid_t primero = -1, segundo = -1, tercero = -1;
        const QString dichoPrimero = arranca(fin[0], fin[1], &primero);
        ::close(fin[0]);
        const QString dichoSegundo = arranca(-1, -1, &segundo);
        ::close(fin[1]);
        int estado = 0;
        QCOMPARE(waitpid(primero, &estado, 0), primero);
        QCOMPARE(waitpid(segundo, &estado, 0), segundo);
        const QString dichoTercero = arranca(-1, -1, &tercero);
        QCOMPARE(waitpid(tercero, &estado, 0), tercero);
        ::chmod(QFile::encodeName(carpeta).constData(), 0755);

        QCOMPARE(dichoPrimero, QStringLiteral("tomada"));
        QVERIFY2(dichoSegundo.startsWith(QStringLiteral("Quenarix Vantelo ya está abierto con la carpeta %1 ")
                                             .arg(QDir::toNativeSeparators(carpeta))),
                 qPrintable(dichoSegundo));
        QCOMPARE(dichoTercero, QStringLiteral("tomada"));
        QCOMPARE(QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCerrojo)
#include "test_cerrojo.moc"
