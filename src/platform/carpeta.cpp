#include "platform/carpeta.h"

#include "platform/cerrojo.h"
#include "platform/causas.h"
#include "platform/textos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString &carpetaFijada()
{
    static QString c;
    return c;
}
}

void FijaCarpetaPrograma(const QString &carpeta) { carpetaFijada() = carpeta; }

QString CarpetaPrograma()
{
    if (!carpetaFijada().isEmpty())
        return carpetaFijada();
    const QString env = qEnvironmentVariable("QUENARIX_CARPETA");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

namespace {
QString &entregadosFijada()
{
    static QString c;
    return c;
}
}

void FijaCarpetaEntregados(const QString &carpeta) { entregadosFijada() = carpeta; }

QString CarpetaEntregados()
{
    if (!entregadosFijada().isEmpty())
        return entregadosFijada();
    const QString programa = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(programa).filePath(QStringLiteral("entregados"));
}

QString RutaPrograma(const QString &nombre) { return QDir(CarpetaPrograma()).filePath(nombre); }

QString RutaReal(const QString &ruta)
{
    const QFileInfo info(ruta);
    if (!info.isSymLink())
        return ruta;
    const QString destino = info.canonicalFilePath();
    // A link to nothing yet: its target's name, where a new file would go.
    return destino.isEmpty() ? info.symLinkTarget() : destino;
}

QString RutaRealPrograma(const QString &nombre) { return RutaReal(RutaPrograma(nombre)); }

namespace {
// A path as a message names it: whole (the operator looks for it), without
// control characters.
QString nombrada(const QString &ruta) { return QLatin1Char('\'') + SinControles(ruta, QLatin1Char('?')) + QLatin1Char('\''); }

// What the link `enlace` names, as a path from the link's own folder.
QString leeEnlace(const QString &enlace)
{
    QByteArray destino(PATH_MAX, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(enlace).constData(), destino.data(), size_t(destino.size()));
    if (n < 0)
        return QString();
    const QString t = QFile::decodeName(destino.left(n));
    return QDir::cleanPath(QDir(QFileInfo(enlace).absolutePath()).absoluteFilePath(t));
}
} // namespace

namespace {
// A path as fstab and mountinfo write it: a blank, a tab, a line end and
// the backslash as octal escapes (\040).
QString sinEscapesOctales(const QByteArray &campo)
{
    QByteArray r;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        if (campo.at(i) == '\\' && i + 3 < campo.size()) {
            bool ok = false;
            const int c = campo.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && c < 256) {
                r += char(c);
                i += 3;
                continue;
            }
        }
        r += campo.at(i);
    }
    return QDir::cleanPath(QFile::decodeName(r));
}

// The mount points a table lists in its field `campo` (0-based; fstab's
// second, mountinfo's fifth). Comments and swap have none.
QStringList puntosDeMontaje(const QString &tabla, int campo)
{
    QStringList r;
    QFile f(tabla);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray &linea : f.readAll().split('\n')) {
        const QByteArray t = linea.trimmed();
        if (t.isEmpty() || t.startsWith('#'))
            continue;
        const QList<QByteArray> campos = t.simplified().split(' ');
        if (campos.size() > campo && campos.at(campo).startsWith('/'))
            r << sinEscapesOctales(campos.at(campo));
    }
    return r;
}
} // namespace

DiscoSinMontar BuscaDiscoSinMontar(const QString &ruta, const QString &fstab, const QList<LugarDeMontaje> &lugares)
{
    QString carpeta = QDir::cleanPath(QFileInfo(ruta).absolutePath());
    while (!QFileInfo(carpeta).isDir() && carpeta != QLatin1String("/"))
        carpeta = QDir::cleanPath(QFileInfo(carpeta).absolutePath());
    const QStringList montados = puntosDeMontaje(QStringLiteral("/proc/self/mountinfo"), 4);
    const QStringList listados = puntosDeMontaje(fstab, 1);
    auto montado = [&](const QString &c) {
        if (c == QLatin1String("/") || montados.contains(c))
            return true;
        struct stat st {}, padre {};
        return ::stat(QFile::encodeName(c).constData(), &st) == 0
               && ::stat(QFile::encodeName(QFileInfo(c).absolutePath()).constData(), &padre) == 0
               && st.st_dev != padre.st_dev;
    };
    const bool vacia = QDir(carpeta).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The folders of the file's path below `c`.
    const QStringList debajo = QDir::cleanPath(QFileInfo(ruta).absolutePath()).mid(carpeta.size() + 1)
                                   .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString c = carpeta; !montado(c); c = QDir::cleanPath(QFileInfo(c).absolutePath())) {
        if (listados.contains(c))
            return {c, true};
        if (c != carpeta)
            continue;
        // A user's own folder where the system mounts that user's disks
        // (/media/<usuario>): the disk's folder below it went with the disk,
        // and it is the mount point, not the user's folder. The user is this
        // one or a person's account, not a system one ("backup" is also a
        // name a disk may have).
        for (const LugarDeMontaje &l : lugares) {
            const QString base = QDir::cleanPath(l.carpeta);
            if (l.profundidad != 2 || !c.startsWith(base + QLatin1Char('/')) || debajo.isEmpty())
                continue;
            const QString usuario = c.mid(base.size() + 1);
            const passwd *p = usuario.contains(QLatin1Char('/')) ? nullptr : ::getpwnam(QFile::encodeName(usuario).constData());
            if (p && (p->pw_uid == ::geteuid() || (p->pw_uid >= 1000 && p->pw_uid < 65534)))
                return {c + QLatin1Char('/') + debajo.first(), false};
        }
        if (vacia)
            for (const LugarDeMontaje &l : lugares) {
                const QString base = QDir::cleanPath(l.carpeta);
                if (!c.startsWith(base + QLatin1Char('/')))
                    continue;
                if (c.mid(base.size() + 1).split(QLatin1Char('/')).size() == l.profundidad)
                    return {c, false};
            }
    }
    return {};
}

QString EnlaceSinDestino(const QString &ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat st {};
    if (::lstat(nombre.constData(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(nombre.constData(), &st) == 0)
        return QString();
    // Each path stands on a line of its own, whole: a message cuts only the
    // middle of a line too long for its box, and the operator looks for it.
    const QString arreglo = QStringLiteral("corrija el enlace para que apunte al log, o bórrelo y ponga el log en su "
                                           "lugar; luego vuelva a iniciar el programa.");
    // The links one after the other, to the first name that is not there or
    // back to one already passed.
    QStringList cadena{ruta};
    QString actual = ruta;
    for (int paso = 0; paso < 40; ++paso) {
        const QString siguiente = leeEnlace(actual);
        if (siguiente.isEmpty())
            break;
        if (cadena.contains(siguiente)) {
            cadena << siguiente;
            QStringList lineas;
            for (const QString &c : std::as_const(cadena))
                lineas << (lineas.isEmpty() ? QStringLiteral("Enlace: ") : QStringLiteral("    \u2192 ")) + nombrada(c);
            return QStringLiteral("No se pudo abrir el log: el enlace simbólico base0.mdb forma un ciclo (cada enlace "
                                  "apunta al siguiente y el último al primero) y no lleva a ningún archivo.\n%1\n\n"
                                  "Para usar el log, %2")
                .arg(lineas.join(QLatin1Char('\n')), arreglo);
        }
        cadena << siguiente;
        if (::lstat(QFile::encodeName(siguiente).constData(), &st) != 0) {
            if (errno != ENOENT)
                break;
            const bool sinCarpeta = !QFileInfo(QFileInfo(siguiente).absolutePath()).isDir();
            const DiscoSinMontar disco = BuscaDiscoSinMontar(siguiente);
            if (!disco.punto.isEmpty())
                return QStringLiteral("No se pudo encontrar el log al que apunta el enlace simbólico base0.mdb: está en "
                                      "un disco que no está montado.\nEnlace: %1\nApunta a: %2\nPunto de montaje: %3\n%4\n\n"
                                      "Para usar el log, monte ese disco (conéctelo, o ábralo en el administrador de "
                                      "archivos) y vuelva a iniciar el programa. Si el log ya no está en ese disco, %5")
                    .arg(nombrada(ruta), nombrada(siguiente), nombrada(disco.punto),
                         disco.enFstab ? QStringLiteral("Esa carpeta es donde /etc/fstab monta un disco, y ahora no hay "
                                                        "ningún disco montado en ella.")
                         : QFileInfo(disco.punto).isDir()
                             ? QStringLiteral("Esa carpeta, donde el sistema monta los discos que se conectan, está "
                                              "vacía: su disco no está montado.")
                             : QStringLiteral("Esa carpeta, donde el sistema monta el disco cuando se conecta, no "
                                              "existe: su disco no está montado."),
                         arreglo);
            return QStringLiteral("No se pudo encontrar el log al que apunta el enlace simbólico base0.mdb.\n"
                                  "Enlace: %1\nApunta a: %2\n%3\n\nPara usar el log, %4")
                .arg(nombrada(ruta), nombrada(siguiente),
                     sinCarpeta ? QStringLiteral("No existe su carpeta: un disco que no está montado, o una carpeta "
                                                 "que se movió o se borró.")
                                : QStringLiteral("El archivo no existe: se movió, se borró o se le cambió el nombre."),
                     sinCarpeta ? QStringLiteral("monte el disco que lo tiene (o conecte esa carpeta), o ") + arreglo
                                : arreglo);
        }
        if (!S_ISLNK(st.st_mode))
            break;
        actual = siguiente;
    }
    // A loop or a missing folder further in the target's path, or a target
    // the user may not reach: the system's cause, with the target.
    const int e = (::stat(nombre.constData(), &st) == 0) ? 0 : errno;
    if (e == EACCES) {
        // The first folder of the target's path this user may not enter,
        // named with its owner and what mends it.
        QString carpeta;
        const QStringList partes = QFileInfo(cadena.last()).absolutePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString &p : partes) {
            carpeta += QLatin1Char('/') + p;
            if (::faccessat(AT_FDCWD, QFile::encodeName(carpeta).constData(), X_OK, AT_EACCESS) != 0)
                break;
        }
        const uid_t yo = ::geteuid();
        struct stat deCarpeta {};
        const bool suya = ::stat(QFile::encodeName(carpeta).constData(), &deCarpeta) == 0 && deCarpeta.st_uid == yo;
        auto usuario = [](uid_t uid) {
            const passwd *p = ::getpwuid(uid);
            return p && p->pw_name ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
        };
        const QString paraUsar =
            suya ? QStringLiteral("Para usar el log, dele permiso de entrada a esa carpeta, que es suya (con esta orden "
                                  "en una terminal), y vuelva a iniciar el programa:\n\nchmod u+rwx %1\n\nSi el log ya "
                                  "no está allí, %2")
                       .arg(ComillasDeShell(carpeta), arreglo)
                 : QStringLiteral("Para usar el log, pida al usuario %1, dueño de esa carpeta (o a quien administra la "
                                  "computadora), que le dé permiso al usuario %2 para entrar en ella, y vuelva a iniciar el "
                                  "programa. Si el log ya no está allí, %3")
                       .arg(usuario(deCarpeta.st_uid), usuario(yo), arreglo);
        return QStringLiteral("No se pudo abrir el log al que apunta el enlace simbólico base0.mdb: el usuario %1 no "
                              "puede leer una de las carpetas que llevan a él (no tiene permiso para entrar en ella).\n"
                              "Enlace: %2\nApunta a: %3\nCarpeta sin permiso: %4\n\n%5")
            .arg(usuario(yo), nombrada(ruta), nombrada(cadena.last()), nombrada(carpeta), paraUsar);
    }
    return QStringLiteral("No se pudo abrir el log al que apunta el enlace simbólico base0.mdb: %1.\n"
                          "Enlace: %2\nApunta a: %3\n\nPara usar el log, %4")
        .arg(CausaEnCastellano(e), nombrada(ruta), nombrada(cadena.last()), arreglo);
}

bool TomaDuenoYModo(int fd, const QString &reemplazada, unsigned modo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(reemplazada).constData(), &st) != 0)
        return modo == 0 || ::fchmod(fd, mode_t(modo)) == 0;
    struct stat nuevo {};
    if (::fstat(fd, &nuevo) == 0 && (nuevo.st_uid != st.st_uid || nuevo.st_gid != st.st_gid)) {
        // The group alone where the owner is not ours to give.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), st.st_gid);
    }
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(fd, modo != 0 ? mode_t(modo) : st.st_mode & 07777) == 0;
}

bool TomaCarpetaPrograma(QString *motivo)
{
    static int tomada = -1;
    if (tomada >= 0)
        return true;
    const QString carpeta = CarpetaPrograma();
    int fd = TomaCerrojo(QDir(carpeta).filePath(QString::fromLatin1(kArchivoCarpetaEnUso)), false, false);
    // In a folder the program cannot write, the folder itself is locked; one
    // that cannot even be opened is named by the database's own failure a
    // moment later, and a file system without locks keeps the program from
    // nothing.
    if (fd == kSinCerrojo)
        fd = TomaCerrojo(carpeta, false, false);
    if (fd == kCerrojoAjeno) {
        if (motivo)
            *motivo = QStringLiteral("Quenarix Vantelo ya está abierto con la carpeta %1 (su log base0.mdb, su "
                                     "configuración y sus puertos).\n\nDos programas no pueden usar la misma carpeta a la "
                                     "vez: cierre el otro antes de abrir este. Este inicio termina sin cambiar nada.")
                          .arg(QDir::toNativeSeparators(carpeta));
        return false;
    }
    if (fd >= 0)
        tomada = fd;
    return true;
}
