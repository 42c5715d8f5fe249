#pragma once
#include "platform/salidas.h"
#include "platform/controles.h"
#include "contest/lista_concurso.h"
#include "contest/manipulador.h"
#include "platform/puertoserie.h"
#include "store/escalado.h"

#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

class Reproductor;

// State of the contest window shared with its helpers (macro editor, keyer, editor).
extern bool IgnorarCambioModo;  // the mode list's handler stays quiet until the next set-up
extern bool VuelveDeMacros;     // the macro editor closed through one of its buttons
extern QString MacrosConcurso[7];  // Macro1 .. Macro7, the texts of F1 .. F7 (contest/macros.cpp)
extern bool ErrorPuertoMostrado;   // the keying port failed once in this run
// The keying port ("COM3") and line boxes in force in this run, whether the
// operator chose them or the first set-up took them from varCW.cfg: a later
// set-up keeps them. Empty and -1 while nothing is in force yet.
extern QString PuertoManipulacionEnUso;
extern int LineasManipulacionEnUso;  // bit 1: "DTR" ticked, bit 2: "RTS" ticked
// Puts the contest window's shared state back to how a fresh program starts (tests).
void ReiniciaGlobalesConcurso();

// The contest window. Created hidden the first time one of its controls is
// touched; closing it unloads it, so the next contest starts from a fresh one.
class Form4 : public QMainWindow {
    Q_OBJECT
public:
    Form4();
    ~Form4() override;
    void Form_Load();

    // ---- menu "Operaciones" ----------------------------------------------------
    QMenu *opera;
    QAction *eca, *ead, *IMP_C_FT8, *elo, *tbp, *amc, *div, *sdc;

    // ---- own call, contest labels, options -------------------------------------
    QLineEdit *Text2;           // own call
    QLabel *Label1[11] = {};    // captions over the entry fields (7 and 9 unused)
    QLabel *Label5[2] = {};     // "Concurso:", "Serie Tipo:"
    QLabel *Label2;             // contest name ("Label2" until a contest is put in)
    QLabel *Label3;             // serial type, "Incremental" or "Fija"
    QLabel *Label4;             // hidden: the fixed exchange of a "Fija" contest
    QLabel *Label6;             // hidden band name of the MHz list
    QCheckBox *Check7;          // "&Fondo Oscuro"
    QCheckBox *Check8;          // "MasterCheck", hidden

    // ---- entry row ---------------------------------------------------------------
    ListaDesplegable *Combo1;   // mode
    ListaDesplegable *Combo2;   // band
    ListaDesplegable *mhz;      // hidden MHz list
    QLineEdit *Text1;           // hidden kHz box
    QLineEdit *Fecha, *Hora, *Corresponsal, *RSE, *RSR;
    QCheckBox *Check2;          // "QTR Manual"
    QLabel *Label7;             // "DUPLICADO"
    QLabel *Label9;             // QSO count "n QSOs "

    // ---- contest log and duplicate panel -----------------------------------------
    QGroupBox *Frame3;          // "Log ..."
    ListaConcurso *ListView2;   // every QSO of the contest, newest first
    QGroupBox *Frame4;          // duplicate panel
    QTreeWidget *ListView1;     // earlier QSOs with the typed station

    // ---- right-hand column ---------------------------------------------------------
    QGroupBox *Frame5;          // "Multiplicador CAHF"
    QLabel *Label11;            // country or province of the call
    QGroupBox *Frame2;          // "MasterCheck (n)"
    QTextEdit *MCheck;          // MasterCheck pane
    QListWidget *List1, *List2; // hidden lists of the calls shown in MCheck
    QPushButton *Command5;      // "Editar Macros"

    // ---- CW panel ("Macros CW") ------------------------------------------------------
    QGroupBox *Frame1;
    Etiqueta *macros[7] = {};   // "F1-CQ" .. "F7- NR?"
    QLabel *Label10;            // text being sent
    QCheckBox *Check6;          // "Peso"
    QCheckBox *Check5;          // "0T-9N"
    QScrollBar *HScroll1;       // keyer speed, 10 to 40 wpm
    QLabel *LabelVel;           // "Vel 20 ppm"
    ListaDesplegable *Combo3;   // keying port "COM1" .. "COM20"
    QCheckBox *Check3, *Check4; // "DTR", "RTS"
    Etiqueta *Picture1;         // manual key (Down arrow)
    QLabel *Image1, *Image2;    // key indicator: Image1 shown while the line is down

    // ---- phone panel -----------------------------------------------------------------
    Etiqueta *Label13;          // "Llamador CQ (F1)"; visible means a phone mode
    Forma *sFondo, *sPorcentaje;  // playback bar
    Etiqueta *Label8;           // "Tx"

    // ---- hidden output buttons (their handlers are the menu's) ---------------------------
    QPushButton *Command1, *Command2, *Command3, *Command4;

    // ---- timers, port, player ------------------------------------------------------------
    QTimer *Timer1;  // clock, 1 s
    QTimer *Timer2;  // one-shot panel switch, 500 ms
    QTimer *Timer3;  // "QTR Manual" blink, 250 ms
    QTimer *Timer4;  // master-list check, 5 s, never enabled
    PuertoManipulador MSComm1;        // the keying port, shared with the keyer's thread
    QString CausaPuertoCerrado;       // why the chosen keying port is not open (Spanish)
    Reproductor *MMControl1 = nullptr;  // voice CQ player, made on first use

    Ubicaciones Ubicacion;

    // ---- list columns ------------------------------------------------------------------------
    // A column of ListView2 or ListView1 as designed, in twips at the design
    // size: its width follows the window's scale, as the fonts do, and never
    // cuts the column's heading or the widest value it shows (a six-digit serial).
    void AnchoDeDiseno(QAbstractItemView *lista, int columna, int twips);
    // Applies the window's scale to every column given a design width.
    void EscalaColumnas();
    // The duplicate panel's part of that alone: its columns, and its type
    // stepped down from the design size until they fit.
    void EscalaPanelDuplicados();

    // ---- set-up on activation (form4_preparacion.cpp) -------------------------------------
    void Form_Activate();
    // Whether the set-up waits for the window's next activation, after one of
    // the contest's own windows closed (showing the window sets it up at once).
    bool PreparacionPendiente() const { return preparaAlActivar_; }
    // Runs the set-up when it waits.
    void PreparaSiPendiente();

    // ---- entry and storing (form4_entrada.cpp) ---------------------------------------------
    // Enter: checks the fields and stores the QSO; false when nothing was stored.
    bool Form_KeyPress_Enter();
    // Puts the exchange to send into RSE whole: the box's length limit is for
    // typing, and a serial past 999999 must not lose a digit.
    void PoneSerieEnviada(const QString &serie);
    void Corresponsal_Change();
    bool Corresponsal_LostFocus();
    bool Fecha_LostFocus();
    bool Hora_LostFocus();
    void Text2_Change();
    bool Text2_LostFocus();
    bool Text1_LostFocus();
    void Picture1_Click();

    // ---- keys, clock, panels, options (form4_teclas.cpp) -----------------------------------
    // True swallows the key.
    bool Form_KeyDown(QKeyEvent *e);
    bool Form_KeyUp(QKeyEvent *e);  // true: the key is taken
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Check2_Click();
    void Combo1_Click();
    void Combo2_Click() {}
    void mhz_Click();
    void CambiaPaneles();
    void LlamadorCQ();
    void DetieneCQ();
    void MMControl1_Done();
    void MMControl1_StatusUpdate();
    void Combo3_Click();
    void Check3_Click();
    void Check4_Click();
    void Check6_Click();
    void Check7_Click();
    void Check8_Click();
    void sdc_Click();
    // Drops both keying lines and closes the port.
    void CierraPuertoConcurso();

    // ---- contest QSO editor openers (form7.cpp) ----------------------------------------------
    void ListView2_DblClick();

    // ---- keyer, macros and MasterCheck: bodies in form4_cw.cpp ---------------------------------
    QObject *vigiaCW_ = nullptr;  // the keyer's watch on this window's events, once tied to it
    void macros_Click(int Index);       // F1..F7 in CW and a click on a macro label
    void DetieneCW();                   // Esc: the keyer stops after its character, a held key comes up
    // Down arrow pressed in CW. `suspensiones`: the program's stops counted
    // when the press arrived (SuspensionesDelPrograma), or -1 for now.
    void ManipulaAbajo(int suspensiones = -1);
    void ManipulaArriba();              // Down arrow released in CW
    void HScroll1_Change();             // speed bar moved
    void HScroll1_Accion();             // the operator works the speed bar with the mouse
    void CargaMacrosConcurso();         // set-up step: macros_concurso.cfg or the defaults
    void GuardaVarCW(const QString &puerto, int dtr);  // writes varCW.cfg
    // varCW.cfg and varOsc.cfg from the port, line and background boxes, as the closing writes them.
    bool GuardaAjustesCW();
    void GuardaVarOsc(int oscuro);      // writes varOsc.cfg
    void MasterCheck(const QString &parcial);  // fills MCheck, List1, List2
    void MCheck_DblClick();
    void Command5_Click();              // "Editar Macros"
    void amc_Click();                   // "Actualización MasterCheck"
    void Timer4_Timer();
    void LineaEncendida(const QString &linea);  // keying line on (and Image1 shown)
    void LineaApagada(const QString &linea);    // keying line off (and Image1 hidden)
    void LineaKeyerOn();
    void LineaKeyerOff();

    // ---- contest output: bodies in src/contest_output ------------------------------------------
    void Command1_Click();  // Cabrillo
    void Command2_Click();  // ADIF
    void Command3_Click();  // delete the contest
    void Command4_Click();  // transfer into the general log
    void IMP_C_FT8_Click(); // FT4/FT8 Cabrillo import

    // A command of "Operaciones" pumps the window's events while it runs; it
    // holds the window meanwhile: the commands are greyed out and the close
    // box is refused, so that nothing deletes what the command still uses.
    // A deletion of the contest says so, for what is refused meanwhile.
    class Trabajo {
    public:
        explicit Trabajo(Form4 *f, bool eliminaConcurso = false);
        ~Trabajo();
        Trabajo(const Trabajo &) = delete;
        Trabajo &operator=(const Trabajo &) = delete;

    private:
        Form4 *f_;
        bool elimina_;
        QList<QAction *> apagadas_;
    };
    bool Ocupada() const { return trabajos_ > 0; }
    bool EliminandoConcurso() const { return eliminando_ > 0; }

    // Whether the window is running modal (shown by the chooser).
    bool EnModal() const { return enModal_; }
    // Shows the window modal; returns when it is closed or hidden.
    void MuestraModal();

signals:
    void ocultado();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void CreaControles();
    void CreaMenu();
    void CreaPanelCW();
    void ConectaEntrada();
    void EntraEnCaja(QLineEdit *caja);
    bool VerificaSalida(QLineEdit *caja);
    bool Form_QueryUnload();
    QString lineaCQ_;  // push-to-talk line keyed by the voice CQ, empty when none
    void SueltaPTTCQ();
    SalidasDeCajas salidas_;
    bool enModal_ = false;
    bool preparaAlActivar_ = false;
    friend void ConcursoTrasCerrarVentana();
    bool cerrandoPorMenu_ = false;
    bool cierreAceptado_ = false;
    int trabajos_ = 0;
    int eliminando_ = 0;
};

// One of the contest's own windows (the contest QSO editor, the Cabrillo header
// dialog, the macro editor) has closed: the contest window runs its set-up when
// it is active again, at once when it is active already. Other activations (a
// message box closed, a switch between programs) leave the window as it is.
void ConcursoTrasCerrarVentana();

// Unloads the contest window: its port is released and the next reference makes a fresh one.
void DescargaForm4();

// Whether the window system tells the repeats of a held key apart from its
// release (marked as repeats, or presses alone). Asked of the window system at
// the first press of the manual key; tests may say it (empty: ask).
void FijaRepeticionDetectable(std::optional<bool> detectable);
// The manual key (Down arrow) is down on this window.
bool TeclaManualAbajo(const Form4 *f);
int CajasConLaTeclaAbajo();  // its line boxes then, as LineasManipulacionEnUso
// The program was stopped from its terminal while the key was down, which
// dropped the line: the key keys again only when pressed afresh.
bool TeclaManualSoltadaPorSuspension(const Form4 *f);
// A press of the manual key that comes from before such a stop, and keys
// nothing. What the window system queued during the stop comes in a burst
// after it, the key's release last, and X11 hands the queued presses over
// unmarked as repeats: none of them can be told from a new press but by
// what follows. So after the stop the key stays up until its release has
// arrived; the first press of the burst lets it up. On X11 a press made
// before the program's last continue (`instante`, the event's timestamp:
// taps made while the program stood stopped, by Ctrl+Z or SIGSTOP) is one
// too, whether the key was down or not.
bool PulsacionDeAntesDeUnaParada(Form4 *f, quint64 instante);
