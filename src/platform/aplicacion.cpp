#include "platform/aplicacion.h"

#include "platform/mensajes.h"

#include <csignal>
#include <exception>

bool Aplicacion::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception &e) {
        MsgBox(QStringLiteral("Error inesperado: ") + QString::fromLocal8Bit(e.what()), Botones::Ok, Icono::Critico);
    } catch (...) {
        MsgBox(QStringLiteral("Error inesperado."), Botones::Ok, Icono::Critico);
    }
    return false;
}

void IgnoraSenalDeTamanoDeArchivo()
{
    struct sigaction a = {};
    a.sa_handler = SIG_IGN;
    sigemptyset(&a.sa_mask);
    ::sigaction(SIGXFSZ, &a, nullptr);
}
