#pragma once
#include <QDialog>
#include <QListWidget>

// "Abrir Log ...": the log chooser. Each entry reads "name (N QSOs)"; a double
// click makes that log the log in use.
class Form3 : public QDialog {
    Q_OBJECT
public:
    Form3();
    void Form_Load() {}
    QListWidget *List1;
    void List1_DblClick();
};

Form3 *form3();

// The names of every general log, header rows included, in the database's
// text order; a failure to read them is told to the operator.
QStringList NombresDeLogs();
