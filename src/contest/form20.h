#pragma once
#include "platform/controles.h"

#include <QDialog>

// "Macros CW": the editor of the seven CW macros, modal over the contest window.
class Form20 : public QDialog {
    Q_OBJECT
public:
    Form20();
    void Form_Load() {}

    QGroupBox *Frame1, *Frame2;
    QLabel *Label1[7] = {};
    QLineEdit *Text1[7] = {};
    QLabel *Label2[8] = {};
    QLabel *Label3[8] = {};
    QPushButton *Command1, *Command2, *Command3;

    void Form_Activate();
    void Command1_Click();  // "Aceptar"
    void Command2_Click();  // "Cancelar"
    void Command3_Click();  // the panic button: the default macros
    bool Form_KeyDown(QKeyEvent *e);

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;
};

Form20 *form20();
// "Editar Macros": the editor shown modal.
void MuestraEditorMacros();
