#pragma once
#include <functional>

// Lets pending window events run, as the long loops of the program do.
void EventosPendientes();
// Ends the whole program at once. Tests replace the ending to watch it happen.
void TerminaPrograma();
void FijaFinalPrograma(std::function<void()> f);  // empty: the real exit

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl+C) ask the
// program to end. From this call on, such a signal drops and keeps down every
// line at once, in its handler (SueltaLineasParaTerminar), and then
// `alTerminar` runs on this thread from its event loop, to write what a
// normal close writes and end with TerminaPorSenal. A second one before that
// ends the program at once.
void AtiendeSenalesDeFin(std::function<void(int senal)> alTerminar);
// Ends the program as `senal` would have ended it (the status the shell or the
// session sees). Tests replace the ending as for TerminaPrograma.
void TerminaPorSenal(int senal);
