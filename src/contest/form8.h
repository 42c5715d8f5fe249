#pragma once
#include "platform/controles.h"

#include <QDialog>
#include <QRadioButton>
#include <QTreeWidget>

// The contest log chooser: lists every contest with its serial type and QSO
// count, and creates new ones.
class Form8 : public QDialog {
    Q_OBJECT
public:
    Form8();
    void Form_Load() {}

    QGroupBox *Frame1;       // "Existentes ..."
    QTreeWidget *ListView1;  // one row per contest
    QGroupBox *Frame3;       // "Crear uno nuevo ..."
    QLabel *Label1;          // "Nombre"
    QLineEdit *Text1;        // name of a new contest
    QGroupBox *Frame2;       // "Tipo de Serie"
    QRadioButton *Option1, *Option2;  // "Incremental", "Fija"
    QPushButton *Command1;   // "Aceptar"

    void Command1_Click();
    void ListView1_DblClick();
    // Fills the list with every contest of Tabla2.
    void CargaConcursos();

protected:
    void closeEvent(QCloseEvent *e) override;
};

Form8 *form8();
bool Form8Cargado();

// The main window's menu "Concursos": prepares the contest window and shows the chooser.
void AbreConcursos();

// Module state of the chooser: the contest being created.
extern QString NombreConcurso;
extern QString TipoSerie;
