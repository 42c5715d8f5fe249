#pragma once
#include "platform/controles.h"

#include <QDialog>
#include <QListWidget>

// One line of satelites.txt: name;uplink;downlink;mode;subtone[;frequency].
struct Satelite {
    QString Nombre, Subida, Bajada, Modo, SubTono, Frecuencia;
    bool valida = false;      // the line has at least four ";"
    bool seisCampos = false;  // a ";" follows the subtone
};
// Splits a line: the first four fields end at the next ";"; a further ";" in
// the rest separates the subtone from the frequency, else the rest is the subtone.
Satelite PartesSatelite(const QString &linea);

// Whole MHz and kHz of the uplink shown in the main window's label "Subida: ...".
struct FrecuenciaSatelite {
    int banda = 0;  // 2, 70 or 23
    QString Mhz, Khz;
};
FrecuenciaSatelite SubidaAEntrada(const QString &rotuloSubida);

// satelites.txt in the program's folder.
QString RutaSatelites();
QStringList SatelitesPorDefecto();
// Writes the default list, replacing any file of that name.
bool CreaSatelitesPorDefecto();

// "Editar Satélites ...": adds, changes and deletes the satellites of satelites.txt.
class Form11 : public QDialog {
    Q_OBJECT
public:
    Form11();
    ~Form11() override;
    void Form_Load();
    bool cargado() const { return cargado_; }

    QGroupBox *Frame1, *Frame2, *Frame3;
    QListWidget *List1;
    QLabel *Label2;
    QLineEdit *Text1, *Frec_new, *Text4;
    ListaDesplegable *Combo1, *Combo2, *Combo3;
    QPushButton *Command1;
    QLineEdit *Text2, *Text5, *Text3;
    ListaDesplegable *Combo8, *Combo7, *Combo6;
    QPushButton *Command2, *Command3, *Command4;

    void Combo1_Click();
    void Combo8_Change();
    void Frec_new_LostFocus();
    void Text5_LostFocus();
    void Command1_Click();
    void List1_DblClick(QListWidgetItem *item);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void ReiniciaLista();
    void RecargaLista();
    void AgregaOrdenado(const QString &item);
    bool VerificaFrecuencia(QLineEdit *caja, ListaDesplegable *subida, bool conRango);
    bool NombreRepetido(const QString &nombre, int salvoFila) const;
    // The item the edit frame was opened on, found by the text it had; none
    // when it is no longer in the list or no edit is open.
    QListWidgetItem *ItemEditado() const;
    QString editado_;
    bool GuardaLista();
    bool cargado_ = false;
    bool verificando_ = false;
};
Form11 *form11();
