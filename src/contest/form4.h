#pragma once
#include "platform/controles.h"
#include "store/escalado.h"

#include <QTreeWidget>
#include <QWidget>

// The contest window. Created hidden the first time one of its controls is touched.
class Form4 : public QWidget {
    Q_OBJECT
public:
    Form4();
    void Form_Load();

    QLineEdit *Corresponsal, *RSE, *RSR, *Fecha, *Hora, *Text2;
    QTreeWidget *ListView2;
    QLabel *Label1[11] = {};
    QLabel *Label5[2] = {};
    QLabel *Label2, *Label3, *Label11;
    Etiqueta *Label8;  // "Tx"
    QCheckBox *Check2, *Check3, *Check4, *Check7, *Check8;
    ListaDesplegable *Combo3;
    QGroupBox *Frame2, *Frame3, *Frame5;

    Ubicaciones Ubicacion;

    void Combo3_Click();
    void Check7_Click();

protected:
    void resizeEvent(QResizeEvent *e) override;
};
