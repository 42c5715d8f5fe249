/*
 * Readies the main window for a test: Argentine wall clock fixed, timers stopped, log and -3
 * difference set, then shown and activated on request.
 */
#include "ventana_principal.h"

#include "main/form1.h"
#include "platform/reloj.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QTest>
#include <QTimeZone>

Form1 *VentanaPrincipal(bool mostrar, const QString &log, const QDateTime &local)
{
    // The operator's wall clock in Argentina, whatever zone this computer keeps.
    FijaRelojPrueba(QDateTime(local.date(), local.time(), QTimeZone(QByteArrayLiteral("America/Argentina/Buenos_Aires"))));
    Form1 *f = form1();
    f->Timer1->stop();
    f->Timer2->stop();
    if (!log.isEmpty())
        LogEnUso = log;
    form2()->Text3->setText(QStringLiteral("-3"));
    // A single manual tick, taken after the difference is set; the stopped timers add none.
    f->Timer1_Timer();
    if (mostrar) {
        f->show();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f))
            return nullptr;
    }
    return f;
}
