#pragma once
#include <QString>

class Form6;

// Writes rows 1 to Val(Label6) of the search window's list, in list order,
// into an ADIF file, whole or not at all. False with *error when the file
// cannot be written or a row's date is no date; false with an empty *error
// when the list could not be read (the operator has been told).
bool EscribeResultadoBusqueda(Form6 *f, const QString &ruta, bool comentarioComoQSLMSG, QString *error);
