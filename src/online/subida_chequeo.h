#pragma once
// Sends the log in use, QSO by QSO, to RnT's upload-and-check script and
// writes RnT's verdict back into each QSO's upload status.
#include <QString>

class QListWidget;
class QWidget;

extern bool TicSubida;  // pacing flag, set by every tick of Form1.Timer10

// The band as sent: "40m" as it stands, a frequency "7.074.0" as its band; any
// other value goes as stored.
QString BandaParaRnT(const QString &banda);
// Writes "1" or "2" into the QSO's upload status; a failure shows its text.
void ActualizaRnT(const QString &id, const QString &valor);

// The whole run. `panel` is the window shown while it runs, `lista` the list
// that gets one line per QSO.
void SubidaYChequeoRnT(QWidget *panel, QListWidget *lista);
