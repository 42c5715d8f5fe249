#pragma once
#include "platform/controles.h"

#include <QDialog>

// The contest QSO editor: corrects or deletes one stored contest QSO.
class Form7 : public QDialog {
    Q_OBJECT
public:
    Form7();
    ~Form7() override;
    void Form_Load() {}

    ListaDesplegable *Combo1;  // band
    ListaDesplegable *Combo2;  // mode
    QLineEdit *Text1;          // own call
    QLineEdit *Text2;          // worked call
    QLineEdit *Text3;          // frequency in kHz (lies under the band list)
    QLineEdit *Text4;          // date "yyyymmdd"
    QLineEdit *Text5;          // time "hhmm"
    QLineEdit *Text6, *Text7;  // sent and received exchange
    QPushButton *Command1;     // "Guardar"
    QPushButton *Command2;     // "Eliminar"
    QLabel *Label3;            // contest name
    QLabel *Label10;           // serial type
    QLabel *Label11;           // hidden: list position of the row being edited

    // Fills the fields from a row and shows the editor modal; false (nothing
    // shown, the operator told why) while a command of the contest window runs.
    bool Abre(const QString &id, const QString &banda, const QString &modo, const QString &fecha,
              const QString &hora, const QString &miSenal, const QString &rse, const QString &senal,
              const QString &rsr);
    void Command1_Click();
    void Command2_Click();
    // The leaving checks; false after a message (the focus goes back to the field).
    bool Text3_LostFocus();
    bool Text4_LostFocus();
    bool Text5_LostFocus();
    // The record id held in the caption.
    qint64 IdRegistro() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

Form7 *form7();
bool Form7Cargado();

// The contest window's F12: the contest's latest QSO by date and time in the editor.
void EditaUltimoQSOConcurso();
