#pragma once
#include <QDateTime>

class Form1;

// The main window with its timers stopped (the clock is driven by hand), the
// clock at a fixed local time in Argentina, a UTC difference of -3 and the log `log` in use
// (none when empty). Shown and active when asked; null when it never became active.
Form1 *VentanaPrincipal(bool mostrar, const QString &log = QStringLiteral("Prueba"),
                        const QDateTime &local = QDateTime(QDate(2024, 7, 14), QTime(14, 30)));
