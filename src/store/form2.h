#pragma once
#include "platform/controles.h"
#include "platform/puertoserie.h"

#include <QDialog>
#include <QProgressBar>
#include <QTimer>

class Reproductor;

// "Configuración": the station settings. Its controls are the live settings
// that config.ini is written from and read into; it is never unloaded.
class Form2 : public QDialog {
    Q_OBJECT
public:
    Form2();
    ~Form2() override;
    void Form_Load() {}

    // Frame2: station
    QGroupBox *Frame2;
    QLineEdit *Text1, *Text2, *Text3, *Text4;
    QPushButton *Command1, *Command2;
    QGroupBox *Frame3;
    QCheckBox *panta;
    // Accounts
    QGroupBox *Frame6, *Frame7, *Frame4;
    QLineEdit *Text8, *Text7, *Text9, *Text10, *Text5, *Text6;
    Etiqueta *Image1, *Image2, *Image3;
    // Voice CQ and push-to-talk
    QGroupBox *Frame5;
    Etiqueta *Label6, *Label7;
    QPushButton *Command5, *Command6, *Command7, *Command8;
    Forma *sFondo, *sPorcentaje;
    ListaDesplegable *Puerto;
    QCheckBox *DTR, *RTS;
    // Out of sight: the RnT upload account and its test
    QGroupBox *Frame1;
    QLineEdit *user_rnt, *pass_rnt;
    QPushButton *Command3, *Command4;
    QTimer *Timer1;
    ListaDesplegable *Combo1, *Combo2;
    Etiqueta *Label3;
    QProgressBar *ProgressBar1;

    PuertoSerie MSComm1;
    Reproductor *MMControl1 = nullptr;
    int TicsEspera = 0;

    void Command1_Click();
    void Command2_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_MouseDown();
    void Command8_MouseUp();
    void Puerto_Click();
    void DTR_Click();
    void RTS_Click();
    void panta_Click();
    void Text4_Change();
    void Text4_LostFocus();
    void MMControl1_Done();
    void MMControl1_StatusUpdate();
    // "Probar": the RnT upload account's test (online/cuenta_rnt.cpp).
    void Command4_Click();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool ValidaEstacion();
    bool GrillaCompleta();
    bool DiferenciaValida();
    void CuidaValorConfig(QLineEdit *caja, const QString &que, const QString &servicioCifrado = QString());
    bool enText4LostFocus_ = false;
    QString archivoSonando_;  // the file "Reproducir" last asked for, for a failure told later
};
