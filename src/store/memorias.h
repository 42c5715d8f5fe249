#pragma once
#include <QString>

// The main window's entry state kept between runs in six small files.
// A file that cannot be written keeps its old content; the operator is told
// once per cause (the files' names and the cause in one box), not at every
// store or once per file, until the files can be written again.
void GuardaMemIni();
// The same, told by the caller: the cause of a failure is handed back (empty
// when written) for `AvisaFalloDeMemIni`, or dropped when the caller's own
// message already says the action failed.
QString GuardaMemIniSinAviso();
void AvisaFalloDeMemIni(const QString &causa);
// `causaYaDicha`: a cause the operator was just told about in another message
// (the closing question about config.ini); files that fail for it add no box.
void GuardaMemoriasCfg(const QString &causaYaDicha = QString());
void GuardaSatelite(const QString &nombre);
QString LeeSatelite();
// Forgets the causes already told (a new run; tests).
void OlvidaCausasDeMemorias();
