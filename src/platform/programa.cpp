#include "platform/programa.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {
std::function<void()> &finalPrograma()
{
    static std::function<void()> f;
    return f;
}
}

void EventosPendientes() { QCoreApplication::processEvents(); }

void FijaFinalPrograma(std::function<void()> f) { finalPrograma() = std::move(f); }

void TerminaPrograma()
{
    if (finalPrograma()) {
        finalPrograma()();
        return;
    }
    // Nothing else is to run: every file is written before this is called.
    std::exit(0);
}
