#pragma once
#include <QString>

// Checks of what the operator types before a QSO is stored. They return 1 for
// refused and 0 for accepted, and leave messages and focus to their callers;
// only FaltanDatosConcurso talks to the operator itself.

// The main window's entry as a whole (call, both reports for the mode in
// Form1.Combo1): empty when it may be stored, else the message to show.
QString ValidaQSO();
// One signal report of the main window, for the mode in Form1.Combo1.
int ReporteInvalido(const QString &reporte);
// The QSO editor's report check: it accepts every text.
int ReporteIncorrecto(const QString &reporte);
// "hh:mm".
int HoraInvalida(const QString &hora);
// "dd/mm/yyyy", an existing calendar day.
int FechaInvalida(const QString &fecha);
// The contest window's fields, in order: the first empty one is named in a
// message box and gets the focus (1); 0 when none is empty.
int FaltanDatosConcurso();

// Length of a signal report for a mode: 3 for exactly "CW" or "Sat CW", else 2.
int LargoReporte(const QString &modo);
