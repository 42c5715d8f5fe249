#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// The small window that the start shows while base0.mdb is brought to the
// current layout, so that a long upgrade is not taken for a hang.
class AvisoActualizacion : public QWidget {
public:
    AvisoActualizacion();
    // Moves the bar and lets the window paint.
    void avanza(int porcentaje);

    QLabel *Texto;
    QProgressBar *Barra;
};
