#pragma once
#include "platform/salidas.h"
#include "platform/controles.h"
#include "store/escalado.h"

#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

class Reproductor;

// The main logging window: its loading starts the program and closing it ends it.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    Form1();
    ~Form1() override;
    void Form_Load();

    // ---- menu (form1_menu.cpp) -------------------------------------------
    QMenu *archivo;
    QAction *salir;
    QAction *ppeerr, *conf, *alog, *nuevo, *borralog, *aaa, *eadif, *rnt2, *suych, *ssub, *parg, *div2, *iadif,
        *ttt, *cabro, *anacal, *div, *badeda, *badif, *lll, *aywebo, *ac, *aaa888, *acerca;
    QMenu *lados, *hbdd, *ayuy;  // submenus "Tornavia", "Hacer BackUp", "Ayuda"
    Etiqueta *Image1;            // the logo; a double click opens the maker's home page

    // ---- frames: entry (captioned with the log in use), list, bottom, station
    QGroupBox *Frame1, *Frame3, *Frame4, *Frame5;
    // Field headings Label1(0..11) and page headings Label10(0..2).
    Etiqueta *Label1[12];
    Etiqueta *Label10[3];

    // ---- entry fields -----------------------------------------------------
    QLineEdit *Corresponsal, *Fecha, *Hora, *RSE, *RSR, *Text1, *Text2, *Obs;
    QLineEdit *SOTA, *POTA, *IOTA, *MYSOTA;
    QGroupBox *Frame8;
    ListaDesplegable *Combo1, *mhz, *Combo2;
    Etiqueta *Label7, *Label11, *Label18;
    QCheckBox *Check1, *Check3;
    QPushButton *Command2, *Command7, *Command13, *Command14, *Command9;
    // Station data from the settings, last stored QSO, push-to-talk state.
    Etiqueta *Label2, *Label3, *Label8, *Label4, *Label13;
    Etiqueta *Label12;  // "Llamador CQ (F1)"
    Forma *sFondo, *sPorcentaje;

    // ---- log list ---------------------------------------------------------
    QTreeWidget *ListView2;
    Etiqueta *Label6, *Label9, *txt_pagina, *txt_total;
    QProgressBar *ProgressBar1;
    QPushButton *anterior, *menos, *mas, *ultima, *Command8;
    QLineEdit *Text3;

    // ---- timers -----------------------------------------------------------
    QTimer *Timer1, *Timer2, *Timer3, *Timer4, *Timer5, *Timer6, *Timer7, *Timer8, *Timer9, *Timer10;

    Ubicaciones Ubicacion;
    // The log list's designed column widths in twips (0: hidden), scaled with the fonts.
    QList<int> anchosLista_;

    // Whether a new main window starts its start-up timer (tests drive it by hand).
    static bool ArranqueAutomatico;

    // The QSO count of the log shown, as Label6 states it.
    long long QSOsMostrados = 0;

    // Start-up and shutdown.
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer7_Timer();
    void Command9_Click() {}
    void salir_Click();
    // A signal asked the program to end (a logout, a shutdown, kill).
    void SalePorSenal(int senal);
    void HabilitaMenuArchivo(const QString &valor);

    // Paged log list.
    void anterior_Click();
    void menos_Click();
    void mas_Click();
    void ultima_Click();
    void Command8_Click();
    void ListView2_ColumnClick(int columna);

    // Entry state kept between runs (memory files, form1_memorias.cpp).
    void RestauraMemIni();
    void RestauraMemoriasCfg();

    // ---- entry fields, storing, keys and voice CQ (form1_entrada.cpp, form1_teclado.cpp)
    void ConectaEntrada();
    // "599" for exactly "CW" or "Sat CW", else "59".
    static QString ReporteInicialPorModo(const QString &modo);
    // Entry boxes. A leaving check returns false when it refused the text and
    // sent the focus back to its box.
    void Corresponsal_Change();
    bool Corresponsal_LostFocus();
    bool Fecha_LostFocus();
    bool Hora_LostFocus();
    bool RSE_LostFocus();
    bool RSR_LostFocus();
    void Text1_Change();
    bool Text1_LostFocus();
    void Text2_Change();
    bool Text2_LostFocus();
    // The call whose earlier QSOs filled the locator box, while the box holds
    // what the program put there; empty once the operator or other code set it.
    QString grillaDeSenal_;
    bool llenandoGrilla_ = false;
    void Combo1_Click();
    void Combo2_Click();
    void mhz_Click();
    void Check1_Click();
    void Check3_Click();
    void Label11_Click();
    // Manual time: the date and time boxes get the present moment, in UTC or
    // in the operator's local time (UTC plus the settings' difference) as the
    // LU/UTC label reads.
    void PonHoraManualAhora();
    void HoraManualConDiferenciaLeida();
    // The checks Enter makes before it walks on; false after a message.
    bool EntradaAceptable();
    // Storing (form1_guarda.cpp): "Ingresar QSO" checks like Enter, then stores.
    void Command2_Click();
    bool GuardaQSO();
    // Earlier QSOs with the station (form17.cpp).
    void Command7_Click();
    // Key map (form1_teclado.cpp); true swallows the key.
    bool Form_KeyDown(QKeyEvent *e);
    void Form_KeyUp(QKeyEvent *e);
    void CaminoEnter();
    void EditaUltimoQSO();
    // Voice CQ: F1 plays the settings' audio file with push-to-talk keyed, Esc stops it.
    Reproductor *MMControl1 = nullptr;
    void LlamadorCQ();
    void DetieneCQ();
    void MMControl1_StatusUpdate();
    void MMControl1_Done();
    void SueltaPTTCQ();
    bool PTTCQActivo() const { return !lineaCQ_.isEmpty(); }
    QString lineaCQ_;                  // line keyed by the voice CQ, empty when none
    // The entry box holding the focus, as its handlers saw it, and its leaving checks.
    SalidasDeCajas salidas_;
    QLineEdit *cajaConFoco() const { return salidas_.conFoco(); }
    void EntraEnCaja(QLineEdit *caja);
    bool VerificaSalida(QLineEdit *caja);
    bool SalidaDe(QLineEdit *caja) { return salidas_.verifica(caja); }

    // ---- menu (form1_menu.cpp) ---------------------------------------------
    void CreaMenu();
    void conf_Click();
    void alog_Click();      // form3.cpp
    void nuevo_Click();     // form3.cpp
    void borralog_Click();  // form3.cpp
    void eadif_Click();
    void parg_Click();
    void iadif_Click();
    void cabro_Click();
    void anacal_Click();
    void badeda_Click();
    void badif_Click();
    void ac_Click();
    void acerca_Click();
    void ppeerr_Click();
    void aywebo_Click();
    void Image1_DblClick();
    void AbreManual();

    // ---- QSO editor (form5.cpp): opens the general-log row with this id -----
    // of the log in use; an empty id opens the newest QSO of the log.
    void AbreEditor(const QString &id);
    void ListView2_DblClick();
    // After a window opened from this one closes: the box being typed in
    // (`previo`) gets the focus back; from anywhere else (the log list, the
    // page box) the next QSO starts in the call box.
    void VuelveALaEntrada(QWidget *previo);

    // ---- satellite mode (form1_satelites.cpp) ------------------------------
    void CreaControlesSatelite();
    void PreparaSatelites();
    QCheckBox *Check2;          // "Vía Satélite"
    QGroupBox *Frame2;          // "Satélite"
    ListaDesplegable *Combo3;   // satellite names
    QPushButton *Command1;      // "Editar"
    Etiqueta *Subida, *Bajada, *Modo, *Subtono;
    QPushButton *Command15;     // passes page
    QLabel *Image2;
    QString ModoAntesSatelite, MhzAntesSatelite, KhzAntesSatelite;
    void CargaSatelites();
    void Check2_Click();
    void Combo3_Click();
    void Command1_Click();
    void Command15_Click();
    void Timer9_Timer();
    // Menu entry "Acerca de ..." and the satellite editor.
    void AbreAcercaDe();
    void AbreEditorSatelites() { Command1_Click(); }
    void AbrePerfiles();
    // Maintenance commands no operator reaches (store/mantenimiento.cpp).
    QGroupBox *Frame6;
    QListWidget *List1, *List2, *List3, *List4;
    QLabel *Label14, *Label15, *Label16, *Label17;
    QPushButton *Command3, *Command4, *Command5, *Command6, *Command17;
    void CreaControlesMantenimiento();
    void Command17_Click();
    void Command3_Click();
    int Command4_Click();
    void Command5_Click();
    int Command6_Click();

    // ---- web look-ups, version check, presence (form1_consultas.cpp) -----
    void CreaControlesWeb();
    QPlainTextEdit *Text4 = nullptr;  // trace of the look-ups, never shown
    QPushButton *Command10 = nullptr, *Command11 = nullptr, *Command12 = nullptr;  // never shown
    void Command13_Click();  // "Q"
    void Command14_Click();  // "L"
    void Command12_Click();
    void Command10_Click();
    void Command11_Click();
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer();
    void Timer10_Timer();
    void suych_Click();

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void CreaControles();
    void CreaListaLog();
    void CambiaPagina();
    // The page steps of the buttons and keys, without the buttons' focus step.
    void PrimeraPagina();
    void PaginaAnterior();
    void PaginaSiguiente();
    void UltimaPagina();
    bool memoriasLeidas_ = false;  // the entry state of the last run is in the controls
    int columnaOrden_ = -1;
    Qt::SortOrder ordenActual_ = Qt::DescendingOrder;
    friend void CargaLog(QString &, long long);
    friend void ReaplicaOrden(Form1 *);
};

// Page state of the log list (1 = newest page).
extern long long TotalPaginas;
extern long long PaginaActual;
extern long long PrimerRegistro;
constexpr int kQSOsPorPagina = 20;

// Loads one 20-QSO page of the log in use into the main list, newest first,
// from the given position (1 = newest). The caller empties the list first.
void CargaLog(QString &NombreLog, long long Desde);
// "Log: X, con N QSOs"
QString TextoLabel6(const QString &log, long long cuenta);
// Runs `f` when the operator picks the entry that is already selected: the list
// reports no change then, yet the pick is a click as any other.
void AlElegirDeNuevo(ListaDesplegable *lista, std::function<void()> f);
// A locator box holds only a start of letter, letter, digit, digit, letter,
// letter. Given the box's new text and the text it held before, the text it
// keeps: the new one when it fits (in capitals when only the case was wrong);
// with characters put in before the end that break the shape, the text held
// before; otherwise the part at the start that fits.
QString GrillaAdmitida(const QString &nuevo, const QString &anterior);
// Applies GrillaAdmitida to a locator box after a change of its text.
void AjustaGrilla(QLineEdit *caja);
