#pragma once
#include <QString>

// Rules that read a call sign. None of them shows anything.
bool EsSenalDistintiva(const QString &texto);
// The suffix of an Argentine call; *esArgentina false for every other call.
QString SufijoDeSenal(const QString &senal, bool *esArgentina);
QString ProvinciaDeSufijo(const QString &sufijo);
QString ProvinciaDeSenal(const QString &senal);
QString PaisDeIndicativo(const QString &senal);
QString PaisLimitrofeOProvincia(const QString &senal);
