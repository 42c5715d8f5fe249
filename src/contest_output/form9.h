#pragma once
#include "platform/controles.h"

#include <QDialog>
#include <QStringList>

// "Encabezado de ...": the Cabrillo header the operator completes before the
// contest is written as a Cabrillo file.
class Form9 : public QDialog {
    Q_OBJECT
public:
    Form9();
    void Form_Load() {}

    QGroupBox *Frame1;
    QLabel *t;
    QLabel *Label2[10] = {};
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text9;
    ListaDesplegable *Combo1, *Combo2, *Combo3, *Combo4, *Combo5;
    QPushButton *Command1;
    // The QSO lines the contest window built, in order, without line ends.
    QStringList LineasQSO;

    void Form_Activate();
    void Combo1_Click();
    void Command1_Click();

protected:
    void showEvent(QShowEvent *e) override;
};

Form9 *form9();
