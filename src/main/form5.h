#pragma once
#include "platform/controles.h"

#include <QDialog>
#include <QListWidget>
#include <QStringList>

// "Edición de QSO": corrects or deletes one stored QSO of the log in use.
class Form5 : public QDialog {
    Q_OBJECT
public:
    Form5();
    void Form_Load() {}

    QLineEdit *Text1, *Text10, *Text3;                 // own call, own locator, operator
    QPushButton *Command3, *Command13;                 // look-ups
    QLineEdit *Text2, *Text4, *Text5, *MYSOTA;         // worked call, date, time, MY_SOTA_REF
    QPushButton *Command4;                             // QSL card
    Etiqueta *Label11;                                 // band
    ListaDesplegable *mhz, *Combo2;                    // MHz, mode
    QLineEdit *Text9;                                  // kHz
    QCheckBox *Check1;                                 // satellite switch
    QLineEdit *Text6, *Text7, *Text11, *SOTA, *Text12; // RSe, RSr, worked locator, SOTA, satellite
    Etiqueta *Label5_1;                                // "Satélite"
    QLineEdit *Text8;                                  // remarks
    QPushButton *Command2, *Command1;                  // "Eliminar", "Guardar"
    // Never shown.
    QLineEdit *IOTA, *POTA;
    QListWidget *File1;
    QGroupBox *Frame1;
    Etiqueta *Label15, *ConfARnt, *Label14, *subidoARnt;

    void Form_Activate();
    void Check1_Click();
    void Command1_Click();  // "Guardar"
    void Command2_Click();  // "Eliminar"
    // Look-ups and the QSL card (form5_consultas.cpp).
    void Command13_Click();
    void Command3_Click();
    void Command4_Click();
    // Esc: closes without writing; the next opening starts from the design state.
    void Descarga();

    // Field checks.
    void Text10_Change();
    void Text11_Change();
    void Text10_LostFocus();
    void Text11_LostFocus();
    void Text4_LostFocus();
    void Text5_LostFocus();
    void Text9_LostFocus();
    void mhz_Click();

    // Which list opened the editor and how it fills the mode and MHz lists.
    enum class Origen { ListaPrincipal, Busqueda, UltimoQSO };
    // Fills every field from a row laid out as the lists' sub-items (index 1 id
    // ... 21 MYSOTA; index 0 unused) and shows the window modal.
    void Abre(const QStringList &fila, Origen origen);

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void CreaControles();
    void FormaDeGrilla(QLineEdit *caja);
    // The own locator: empty or 6 characters; the worked one also 4.
    void LargoDeGrilla(QLineEdit *caja, bool admiteCuatro);
    bool Comprobando();
    void Refresca(qint64 id);
    qint64 IdDelTitulo() const;
    // What each field showed right after the opening, so that a field the
    // operator left alone is not written back.
    QMap<QLineEdit *, QString> mostrado_;
    QString modoMostrado_, mhzMostrado_, bandaMostrada_;
    bool enForma_ = false;
    bool comprobando_ = false;
    bool cerrando_ = false;
};

Form5 *form5();

// The list that opened the editor last: "Form1" or "Form6".
extern QString FormularioOrigen;
extern bool CargandoEdicion;

// Openers: the main list's and the search list's selected line.
void AbreEditorDesdeLista();
void AbreEditorDesdeBusqueda();
// Writes the band of the editor's frequency into Form5.Label11 and warns when
// it lies outside the band. Always 0.
int BandaDeFrecuenciaEdicion(const QString &MHz, const QString &kHz);
// Re-reads one QSO and rewrites or removes its line of the search list.
void ActualizaFilaExportar(qint64 id);
// The QSO count that Form1.Label6 states ("Log: X, con N QSOs").
long long CuentaDeLabel6();
