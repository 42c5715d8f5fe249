/*
 * Shared helpers for the contest windows: a Tahoma font setter, A–Z and 0–9 tests, a key filter,
 * an exclamation notice and a guarded focus move. SinDetenerVentanas runs a job on a thread of its
 * own while the window thread keeps serving events until the job ends.
 */
#include "contest/comun.h"

#include "platform/mensajes.h"
#include "platform/retiene_entrada.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>

namespace concurso {

void Fuente(QWidget *w, double puntos, bool negrita)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    w->setFont(f);
}

bool EsLetra(QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; }
bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

FiltroCaracter Filtro(std::function<bool(QChar)> pasa)
{
    return [pasa](QChar c) -> QChar {
        const QChar m = c.toUpper();
        // Code 8 is Backspace. A key that fails the test comes back as a null QChar.
        if (m.unicode() == 8 || m == QLatin1Char('?') || pasa(m))
            return m;
        return QChar();
    };
}

void Aviso(const QString &texto) { MsgBox(texto, Botones::Ok, Icono::Exclamacion); }

void Enfoca(QWidget *w)
{
    if (w->isEnabled() && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace concurso


void SinDetenerVentanas(const std::function<void()> &trabajo, bool reteniendoEntrada)
{
    // With no application, or when already off the window thread, the job runs inline and no
    // events are served.
    if (!qApp || QThread::currentThread() != qApp->thread()) {
        trabajo();
        return;
    }
    // Qt removes an event filter when the filter object is destroyed, so input is let through
    // again once this function returns.
    RetieneEntrada filtro;
    if (reteniendoEntrada)
        qApp->installEventFilter(&filtro);
    std::atomic<bool> listo{false};
    std::thread hilo([&] {
        trabajo();
        listo = true;
        // Wakes the wait below.
        QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
    });
    // WaitForMoreEvents blocks until some event arrives. The empty call the thread posts after
    // setting listo makes sure this loop wakes and sees it.
    while (!listo.load())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    hilo.join();
}
