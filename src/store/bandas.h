#pragma once
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// Band label of a whole-MHz frequency text ("7" -> "40m"), empty when it lies
// in no band. 1267 MHz gives "23cm" only when con23cm is true.
QString BandaDeMHz(const QString &MHz, bool con23cm = true);
// Whether the kHz part lies outside the edges of a band whose edges are
// checked (80m, 30m, 12m); every other band is never out of band.
bool FueraDeBanda(const QString &banda, const QString &kHz);

// The main window: writes the band into Form1.Label7 and, once loading is
// over, warns "Fuera de banda!" and sends the focus to the kHz box. Always 0.
int BandaDeFrecuencia(const QString &MHz, const QString &kHz);

// The same work for any window: `cargando` leaves 23cm and the edge warning
// out; the warning shows the texts of cajaMHz and cajaKHz, and the focus goes
// to cajaKHz. Always 0.
int MarcaBanda(const QString &MHz, const QString &kHz, bool cargando, QWidget *cajaMHz, QLineEdit *cajaKHz,
               QLabel *etiqueta);
