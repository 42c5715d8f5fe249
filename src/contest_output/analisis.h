#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The counts of a contest log per class: CW (mode "CW") and PHONE (every other
// mode; its duplicates and multipliers count SSB QSOs only).

struct FilaAnalisis {
    QString Modo, MyCall, Estacion, Fecha, Hora, RSR;  // Fecha "yyyymmdd", Hora "hhmm"
};

struct ClaseAnalisis {
    int qsos = 0;
    bool conTiempo = false;     // the class has a first QSO time
    qint64 minutos = 0;         // first to last QSO of the class
    int duplicados = 0;
    QStringList multiplicadores;  // in the order found
    QStringList estaciones;       // calls worked (duplicate check)
    QSet<QString> vistas, claves; // the same two lists, for look-ups
    // Whole QSOs per hour; -1 when the minutes are 0.
    qint64 rate() const { return minutos != 0 ? qint64(qsos) * 60 / minutos : -1; }
};

struct ResultadoAnalisis {
    QString propio;  // own call of the log (its first QSO's)
    int qsos = 0;
    ClaseAnalisis cw, fonia;
};

// Rows in time order. `porPais`: the multiplier is the country or province of
// the call, else the exchange received. `valenPropios`: the own country or
// province counts as a multiplier. The two look-ups are passed in so that the
// counting stays a pure function.
struct OpcionesAnalisis {
    bool porPais = false;
    bool valenPropios = false;
};
ResultadoAnalisis AnalizaConcurso(const QVector<FilaAnalisis> &filas, const OpcionesAnalisis &opciones);

// Label texts of one class, as the analysis window shows them.
QString TextoMinutos(const ClaseAnalisis &c);  // "60 min.", "" for one QSO
QString TextoRate(const ClaseAnalisis &c);     // "3 QSOs/h.", " QSOs/h." for 0 minutes, "" for one QSO
