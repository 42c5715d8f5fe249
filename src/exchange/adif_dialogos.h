#pragma once
#include <QString>

// The questions and messages around writing an ADIF file, shared by the
// search result's export and the backup of all logs.

// The save dialog "Exportar a ADIF ..." and, for an existing file, the question
// whether to overwrite it. Empty when the operator cancels or answers No.
QString PideArchivoADIF();
// "<file> Guardado! Desea verlo?"; Yes shows the file in the text editor.
void AvisaGuardadoADIF(const QString &ruta);
// The file could not be written; the old file, if any, is as it was.
void AvisaFalloADIF(const QString &ruta, const QString &motivo);
