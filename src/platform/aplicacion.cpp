#include "platform/aplicacion.h"

#include "platform/mensajes.h"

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
