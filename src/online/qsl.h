#pragma once
// The QSL-card program: where it lives and what it is told.
#include <QString>

// The program's folder (plataforma.ini, Programas/CarpetaQartus) and its file
// (Programas/ProgramaQartus) within it.
QString CarpetaQartus();
QString ProgramaQartus();

struct DatosQSL {
    QString deCall, paraCall, fecha, hora, modo, banda, reporte, sat, nota;
};
// The program's single argument: the nine keys and values joined.
QString ArgumentoQartus(const DatosQSL &d);
// The card image's file name: no separator from the call survives.
QString NombreImagenQSL(const QString &paraCall, const QString &fecha);
// Whether a design file serves the own call (a line "SuCall=" + call).
bool DisenoSirve(const QString &archivo, const QString &miCall);
// Makes the card: the checks, the program's start, the offer to show the image.
void HaceQSL(const DatosQSL &d);
