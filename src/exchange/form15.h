#pragma once
#include "platform/controles.h"

#include <QDialog>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

#include <functional>

class Consulta;
struct QSOADIF;

// "Back Up ...": every general log with its QSO count, and the ADIF file that
// holds all of them. Modeless: the main window stays usable meanwhile.
class Form15 : public QDialog {
    Q_OBJECT
public:
    Form15();
    void Form_Load() {}

    QGroupBox *Frame2;
    QTreeWidget *ListView1;      // text: log name; column 1: its QSOs
    Etiqueta *Label4, *Label1;   // "Logs:" and their number
    Etiqueta *Label3, *Label2;   // "QSOs:" and the total
    QPushButton *Command1;       // "Hacer ADIF"
    QProgressBar *ProgressBar1;
    QGroupBox *Frame1;           // below the visible area
    QListWidget *List1;          // the log names, a work list

    // Fills the window from the database and shows it (the menu's "ADIF").
    void Prepara();
    void Form_Activate();
    void Command1_Click();
    void ListView1_ColumnClick(int columna);

    bool respaldando() const { return respaldando_; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool respaldando_ = false;
    bool avisando_ = false;
    bool desactivadoPorAviso_ = false;
    Qt::SortOrder orden_ = Qt::DescendingOrder;
};

Form15 *form15();

// Writes every QSO of every general log (rows with a mode) of base0.mdb into an
// ADIF file, whole or not at all. `avance` gets the number of records written
// so far now and then and may let window events run. False with *error when
// the database cannot be read or the file cannot be written; the file named is
// then left as it was.
bool EscribeRespaldoADIF(const QString &ruta, const std::function<void(long long)> &avance, QString *error,
                         long long *escritos = nullptr);

// The columns the backup reads, in the order `QSODeFila` takes them.
extern const char *const kColumnasRespaldo;
// The current row of a query over kColumnasRespaldo as the writer takes it.
void QSODeFila(Consulta &c, QSOADIF *q);
