#pragma once
#include "exchange/adif_lectura.h"
#include "platform/controles.h"

#include <QDialog>
#include <QListWidget>
#include <QProgressBar>

#include <atomic>

class QCloseEvent;

// "Importar ADIF ...": opens an ADIF file, stages its QSOs in Tabla3 with the
// duplicate check, and loads them into the log in use.
class Form12 : public QDialog {
    Q_OBJECT
public:
    Form12();
    void Form_Load() {}

    QGroupBox *Frame1;
    Etiqueta *Label1[9];   // captions: "Archivo:", "Path:", "Programa:", "Lineas:", "QSOs:", "Station Call:", "QSOs:", "QSOs Duplicados:", "QSOs:"
    Etiqueta *Label2;      // file name
    Etiqueta *Label3;      // full path (hidden)
    Etiqueta *Label4;      // program that wrote the file
    Etiqueta *Label5;      // lines
    Etiqueta *Label6;      // records
    Etiqueta *Label7;      // station calls, each followed by a blank
    Etiqueta *Label8;      // status
    Etiqueta *Label9;      // new QSOs
    Etiqueta *Label10;     // duplicate QSOs
    Etiqueta *Label11;     // hidden, unused
    QListWidget *List1;    // station calls (never shown)
    QListWidget *List2;    // forced call and error lines
    QProgressBar *ProgressBar1;
    QPushButton *Command1;  // "Abrir"
    QPushButton *Command2;  // the parser (hidden)
    QPushButton *Command3;  // "Cargar"
    QPushButton *Command4;  // hidden: enables "Cargar"
    QPushButton *Command5;  // hidden twin of "Abrir"

    // The menu's reset: "Abrir" on, "Cargar" off, counters empty.
    void Reinicia();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    bool Form_KeyPress(int codigo);
    // Closed with its close box (not hidden by "Cargar"): the window is unloaded.
    bool Cerrada() const { return descargar_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void abre(bool gemelo);
    void finComun();
    bool bombeo(bool forzado = false);  // lets the window breathe; false once the window was closed mid-step
    QList<RegistroADIFLeido> RegistrosImportados;
    bool registroSinFin_ = false;
    QString llamadaSinFin_;
    QString codificacionJuzgada_;  // ResumenImportacion::codificacionJuzgada
    std::atomic<bool> cerrada_{false};  // closed by the operator while a step ran (the reading's thread looks)
    bool descargar_ = false;
    bool detenido_ = false;  // the last parse stopped before its end
    // Steps running (the reading, the parse, the load): the question's No
    // clears ImportandoADIF, but a close while one runs still ends it.
    int pasos_ = 0;
    qint64 ultimoBombeo_ = 0;
};

Form12 *form12();
// Lets the window go; the next reference loads it from its stored state.
void DescargaForm12();

// The import's shared flags.
extern bool ImportandoADIF;
extern bool CancelarImportacion;
extern bool ReemplazarDuplicados;
