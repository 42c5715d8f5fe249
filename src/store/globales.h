#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// Program-wide state that the windows share.
extern QString LogEnUso;        // the general log in use
extern QString VersionPrograma; // "2.1.27"
extern QString WebRnT;          // base address of the RnT call look-up
extern bool PrimeraVez;         // first run: no config.ini yet
extern bool Cargando;           // the main window is loading
extern bool ProgramaListo;      // the clock has ticked at least once
extern int CampoConFoco;        // focus code of the entry box that last got the focus
extern bool TeclaCtrl;          // a Ctrl key is held (main and contest windows)
extern int CuentaFilas;
extern QString IndicativoBuscado;
extern bool BusquedaDesdeEdicion;
extern bool IgnorarRespuestas;
extern bool ComentarioComoQSLMSG;

// Reference lists read at start-up.
struct EntradaDXCC {
    QString Prefijo;
    QString Pais;
};
extern QStringList TablaDXCC;   // trimmed lines of dxcc.txt, in file order, the whole file
extern QStringList ListaMaster; // every call of master.txt
extern long CuentaMaster;
extern QDate FechaMaster;

// Puts every shared value back to how a fresh program starts (tests).
void ReiniciaGlobales();

// A text read as a number: leading blanks, an optional sign, digits and a
// decimal point; 0 when it begins with no number.
double Val(const QString &texto);
