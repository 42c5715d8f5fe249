#pragma once
#include "platform/controles.h"

#include <QDialog>
#include <QTimer>

// "Perfiles": names three station profiles and keeps them in Perfiles.cfg.
class Form16 : public QDialog {
    Q_OBJECT
public:
    Form16();
    void Form_Load() {}
    void Form_Activate();
    void Crear_Click();

    QGroupBox *Frame1;
    QLineEdit *Perfil1[3] = {};
    QPushButton *Crear[3] = {};   // Crear1, Crear2, Crear3
    QPushButton *Cargar[3] = {};  // Cargar1, Cargar2, Cargar3
    QComboBox *Combo1;
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
};
Form16 *form16();

// What the menu entry "Perfiles" would open (the entry is stored switched off).
void MuestraPerfiles();
