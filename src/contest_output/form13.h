#pragma once
#include "contest_output/analisis.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>

// "Análisis": the contest logs of the database, and for the one double-clicked
// its QSOs, time, rate, duplicates and multipliers per class (CW and PHONE).
class Form13 : public QDialog {
    Q_OBJECT
public:
    Form13();
    void Form_Load() {}

    QGroupBox *Frame1, *Frame2;
    QRadioButton *Option1, *Option2;
    QCheckBox *Check1;
    QTreeWidget *ListView1;
    QProgressBar *ProgressBar1;
    QLabel *Label13;
    QLabel *Label1[2] = {};
    QLabel *Label2[10] = {};
    QLabel *Label3, *Label4, *Label5, *Label11, *Label6;   // CW values
    QLabel *Label10, *Label9, *Label8, *Label12, *Label7;  // PHONE values
    QListWidget *List1, *List2, *List3, *List4;

    void Form_Activate();
    void ListView1_DblClick();
    bool Form_KeyDown(QKeyEvent *e);

protected:
    void showEvent(QShowEvent *e) override;
};

Form13 *form13();

// The contest logs that hold at least one QSO: name, serial type and QSO count,
// in the database's order of names.
struct ConcursoListado {
    QString nombre, tipo;
    qint64 qsos = 0;
};
QVector<ConcursoListado> ConcursosConQSOs(bool *ok = nullptr);
// The QSOs of one contest in time order, for the analysis.
QVector<FilaAnalisis> FilasDeConcurso(const QString &nombre, bool *ok = nullptr);
