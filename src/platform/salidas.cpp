/*
 * Tracks which entry box holds a window's focus as cambia() is told of each gain and loss, running
 * the enter and leave callbacks and then the leaving check. verifica() runs one check at a time,
 * and a call made while a check is running answers true without checking.
 */
#include "platform/salidas.h"

#include <QLineEdit>

SalidasDeCajas::SalidasDeCajas(Verificacion verifica, Accion alEntrar, Accion alSalir)
    : verifica_(std::move(verifica)), alEntrar_(std::move(alEntrar)), alSalir_(std::move(alSalir))
{
}

void SalidasDeCajas::cambia(QLineEdit *caja, bool entra)
{
    if (entra) {
        if (caja_ == caja)
            return;
        if (caja_) {
            // The box before never saw itself left (the window was inactive
            // when the focus moved): its check still runs first.
            QLineEdit *antes = caja_;
            caja_ = nullptr;
            alSalir_(antes);
            if (!verifica(antes))
                return;
        }
        if (caja->window()->focusWidget() != caja)
            return;
        caja_ = caja;
        alEntrar_(caja);
        return;
    }
    // A loss is ignored while the window still names the box as its focus widget, as when only the
    // window lost its activation.
    if (caja_ != caja || caja->window()->focusWidget() == caja)
        return;
    caja_ = nullptr;
    alSalir_(caja);
    verifica(caja);
}

bool SalidasDeCajas::verifica(QLineEdit *caja)
{
    if (enVerificacion_)
        return true;
    enVerificacion_ = true;
    const bool ok = verifica_(caja);
    enVerificacion_ = false;
    return ok;
}
