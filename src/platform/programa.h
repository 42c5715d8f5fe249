#pragma once
#include <functional>

// Lets pending window events run, as the long loops of the program do.
void EventosPendientes();
// Ends the whole program at once. Tests replace the ending to watch it happen.
void TerminaPrograma();
void FijaFinalPrograma(std::function<void()> f);  // empty: the real exit
