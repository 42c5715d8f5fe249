#pragma once
#include <QString>
#include <functional>

// The common file dialog: returns the chosen path, or an empty text when the
// operator cancels. Tests answer in its place.
QString DialogoAbrirArchivo(const QString &titulo, const QString &filtro, const QString &carpeta);
QString DialogoGuardarArchivo(const QString &titulo, const QString &filtro, const QString &carpeta,
                              const QString &nombre = QString());
// A filter written "description|patterns|..." (patterns split by ";") as the
// Qt dialog wants it: "Audio| *.mp3; *.wav" gives "Audio (*.mp3 *.wav)".
QString FiltroQt(const QString &filtro);
using ContestadorDialogos = std::function<QString(bool guardar, const QString &titulo, const QString &filtro)>;
void FijaContestadorDialogos(ContestadorDialogos c);
