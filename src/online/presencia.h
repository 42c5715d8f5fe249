#pragma once
// Presence notices to the maker's web host, the closing countdown and the
// main window's hidden reload button.
#include "platform/controles.h"

#include <QDialog>
#include <QProgressBar>
#include <QString>

// "Aguarde, cerrando ...": the closing notice; it is filled but never shown.
class Form18 : public QDialog {
    Q_OBJECT
public:
    Form18();
    void Form_Load() {}
    Etiqueta *Label1;
    QProgressBar *ProgressBar1;
};
Form18 *form18();

extern int CuentaCierre;  // ticks of the closing countdown, never reset

// The address of a presence notice ("on" or "off") for `indicativo`.
QString DireccionPresencia(const QString &indicativo, const QString &comando);
void AvisoPresencia(const QString &comando);
// Form1.Timer5: the "on" notice, once.
void AvisoPresenciaInicio();
// Form1.Command10: opens the maker's home page and starts the countdown.
void EmpiezaCuentaCierre();
// Form1.Timer6: one countdown step; the 25th sends the "off" notice.
void PasoCuentaCierre();
// Form1.Command11: reloads the page of the log list shown.
void RecargaPaginaLog();
