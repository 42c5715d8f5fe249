#pragma once
#include <QDialog>
#include <QTimer>

class QLabel;

// "Acerca de ...": the version, this edition and its credits; the update note blinks.
class Form10 : public QDialog {
    Q_OBJECT
public:
    Form10();
    void Form_Load();
    void Timer1_Timer();

    QLabel *Image1, *Label1, *Label2, *Label3, *Label4;
    QTimer *Timer1;

protected:
    void done(int r) override;
};

// Loads the about box afresh, shows it modal and unloads it when it closes.
void MuestraAcercaDe();
// The box while it is shown (tests), else null.
Form10 *AcercaDeAbierto();
