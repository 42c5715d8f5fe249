#pragma once
#include <functional>

class QLineEdit;

// Follows which entry box of a window holds the focus, as the box's own
// handlers see it: a box that takes the focus runs `alEntrar`; one that loses
// it runs `alSalir` and then its leaving check. The window losing its
// activation (a message box, another window) is no leaving: the box still
// holds the window's focus. One check runs at a time: two boxes that both
// refuse their text must not throw the focus back and forth.
class SalidasDeCajas {
public:
    using Accion = std::function<void(QLineEdit *)>;
    using Verificacion = std::function<bool(QLineEdit *)>;  // false: the text is refused

    SalidasDeCajas(Verificacion verifica, Accion alEntrar, Accion alSalir);
    // The box got (entra) or lost the focus.
    void cambia(QLineEdit *caja, bool entra);
    // Runs the box's leaving check now; true while another check is showing.
    bool verifica(QLineEdit *caja);
    QLineEdit *conFoco() const { return caja_; }

private:
    Verificacion verifica_;
    Accion alEntrar_, alSalir_;
    QLineEdit *caja_ = nullptr;
    bool enVerificacion_ = false;
};
