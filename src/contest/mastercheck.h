#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QListWidget;
class QTextEdit;

// One call shown in the MasterCheck panel. A prefix match (first pass) is all
// blue; a match of the second pass marks each character that differs from the
// partial call (red) or agrees with it (blue).
struct LineaMasterCheck {
    QString indicativo;
    QList<bool> diferente;  // empty for a prefix match
};
struct ResultadoMasterCheck {
    QList<LineaMasterCheck> lineas;  // in panel order; List1 and List2 hold the same calls
    int contador = 0;                // matches counted by both passes
};
// Pass 2 stops once more than this many matches have been counted.
constexpr int kLimiteMasterCheck = 15;

// The two passes over a master list, in list order, up to its first empty entry:
// every call that begins with `parcial`; then the calls that fit its first two
// characters, any third character and its characters 4 to 13 (a "?" in the partial
// call stands for any character), not yet shown, until the count passes the limit.
ResultadoMasterCheck BuscaMasterCheck(const QString &parcial, const QStringList &lista);
// Shows a result in the panel and fills the two hidden lists.
void MuestraMasterCheck(const ResultadoMasterCheck &r, QTextEdit *panel, QListWidget *lista1, QListWidget *lista2);

// A master-list file read as the start-up reads it: lines trimmed and upper-cased,
// a line holding "#" gives the date, every other line (empty ones too) is an entry.
struct ListaMasterLeida {
    QStringList entradas;
    QDate fecha;  // invalid when no date line could be read
};
ListaMasterLeida InterpretaListaMaster(const QStringList &lineas);
// The date of a date line (every "#" removed), which may carry a time after
// the date; invalid when it is no date.
QDate FechaDeLineaMaster(const QString &texto);
// A master-list file's lines: CR LF, LF CR, CR and LF each end a line.
QStringList LineasListaMaster(const QByteArray &contenido);
// Reads master.txt into ListaMaster, CuentaMaster and FechaMaster and writes the
// count into the contest window's MasterCheck caption; false when there is no file.
bool CargaListaMaster();

// The checks of a downloaded list before it may replace master.txt.
struct ListaDescargada {
    bool valida = false;
    QString motivo;        // why it was refused
    QDate fecha;           // the web date: up to 11 characters after the leading "#"
    QStringList lineas;    // the list's lines, date line first
};
ListaDescargada RevisaListaDescargada(const QByteArray &cuerpo, long cuentaActual);
// The update from a downloaded body: keeps webomc.txt, replaces master.txt whole
// when the web list is newer, tells the operator, reloads the list.
void ActualizaListaMaster(const QByteArray &cuerpo);
// "Actualización MasterCheck": downloads the list from the maker's host and
// updates from it; a failed download is told and changes nothing.
void DescargaListaMaster();
// The contest window's list check: when the web list is newer the operator is
// asked whether to update now.
void RevisaListaMasterEnLaWeb();
