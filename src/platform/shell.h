#pragma once
#include <QString>
#include <QUrl>
#include <functional>

// Opens a web address or a file with the desktop's default program and returns
// at once; nothing is waited for and no failure is reported. A text with an
// http, https or file scheme is taken as an address, anything else as a path.
void AbreConProgramaPredeterminado(const QString &direccionOArchivo);

// Tests record what would be opened instead of opening it; an empty function
// gives the desktop's opener back.
using Abridor = std::function<void(const QUrl &)>;
void FijaAbridor(Abridor a);
