#pragma once
#include <QString>
#include <QStringList>

// Starts a program with an argument list (never through a shell) and does not
// wait for it. False when it could not be started.
bool IniciaPrograma(const QString &programa, const QStringList &argumentos, const QString &carpeta = QString());
