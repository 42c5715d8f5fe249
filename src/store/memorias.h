#pragma once
#include <QString>

// The main window's entry state kept between runs in six small files.
void GuardaMemIni();
void GuardaMemoriasCfg();
void GuardaSatelite(const QString &nombre);
QString LeeSatelite();
