#pragma once
// What the benchmarks share: the delivered files, where the build leaves them
// (QV_DATOS_ENTREGADOS, else the build's entregados folder beside bench/), and
// how they answer the program's messages.
#include "platform/mensajes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <initializer_list>

inline QString datosEntregados(const QString &nombre)
{
    QString d = qEnvironmentVariable("QV_DATOS_ENTREGADOS");
    if (d.isEmpty())
        d = QCoreApplication::applicationDirPath() + QStringLiteral("/../entregados");
    return QDir(d).filePath(nombre);
}

// Copies delivered files into `carpeta`, writable by their owner (the build
// may leave them read-only); names the first one missing and returns false.
inline bool CopiaEntregados(const QString &carpeta, std::initializer_list<const char *> nombres)
{
    for (const char *n : nombres) {
        const QString destino = QDir(carpeta).filePath(QString::fromLatin1(n));
        QFile::remove(destino);
        if (!QFile::copy(datosEntregados(QString::fromLatin1(n)), destino)) {
            std::fprintf(stderr, "No encuentro %s (QV_DATOS_ENTREGADOS o la carpeta de compilación)\n", n);
            return false;
        }
        QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

// The load average, so the figures can be read against a busy machine.
inline QByteArray CargaDeLaMaquina()
{
    // The 1, 5 and 15 minute averages; the file goes on with process counts.
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

// Every message the program shows goes to stderr, answered with `respuesta`.
inline void MuestraMensajes(int respuesta)
{
    FijaContestador([respuesta](const PeticionMensaje &p, QString *) {
        std::fprintf(stderr, "mensaje: %s\n", p.texto.toUtf8().constData());
        return respuesta;
    });
}

// The delivered database, prefix list and master list in `carpeta`, with the
// settings of a station already configured (LU1ABC at UTC-3, log "Principal").
inline bool PreparaCarpetaConfigurada(const QString &carpeta)
{
    if (!CopiaEntregados(carpeta, {"base0.mdb", "dxcc.txt", "master.txt"}))
        return false;
    QFile ini(QDir(carpeta).filePath(QStringLiteral("config.ini")));
    // All 21 lines, as the program writes them: a shorter file is taken for a
    // damaged one and the start-up stops to ask for the settings.
    return ini.open(QIODevice::WriteOnly)
           && ini.write("Estacion=LU1ABC\r\nOperador=\r\nDiferUTC=-3\r\nLogenUso=Principal\r\nGridLoca=\r\n"
                        "UserRnT_=\r\nPassRnT_=\r\nNoBorrar=0\r\nPantalla=0\r\nHAMQuser=\r\nHAMQpass=\r\n"
                        "RNTQ_web=\r\nRNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\nArcAudio=\r\n"
                        "Puerto  =\r\nPinPTT  =0\r\nTAntes  =\r\nTDespues=\r\n")
                  > 0;
}
