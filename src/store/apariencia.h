#pragma once
#include <QIcon>
#include <QString>

class QAbstractButton;

// The look every window shares: fonts whose metrics match the ones the windows
// were designed with, pictures for the picture buttons, and Qt's own texts
// (dialog buttons, context menus) in Spanish.

// Registers the fonts and sets the windows' default font, and keeps automatic
// default buttons out of the program's dialogs. Runs once; every window's
// creation calls it, so the program and the tests lay out and behave alike.
void PreparaAspecto();
// Loads Qt's Spanish translations into the application. False when none was found.
bool CargaTraduccionesQt();
// The family that stands for a design font ("Arial", "Tahoma", "MS Sans Serif").
QString FamiliaDe(const QString &disenada);

// A picture that says what a button does: from the desktop's free icon set when
// it is installed, else drawn by the program. Names: "buscar", "libreta",
// "tarjeta", "guardar", "eliminar", "ver", "abrir", "reproducir", "detener",
// "ptt", "web".
QIcon Icono(const QString &nombre);
// Whether the picture came from the icon set (false: drawn here).
bool IconoDelTema(const QString &nombre);
// Gives a picture button its picture and tool tip.
void PonIcono(QAbstractButton *boton, const QString &nombre, const QString &ayuda);
