#pragma once
#include <QString>

// Rules that read a call sign. None of them shows anything.
bool EsSenalDistintiva(const QString &texto);
// The call boxes' own check, made as the operator leaves the box: at least one
// letter A to Z and one digit.
bool PareceSenal(const QString &texto);
// The suffix of an Argentine call; *esArgentina false for every other call.
QString SufijoDeSenal(const QString &senal, bool *esArgentina);
QString ProvinciaDeSufijo(const QString &sufijo);
QString ProvinciaDeSenal(const QString &senal);
QString PaisDeIndicativo(const QString &senal);
QString PaisLimitrofeOProvincia(const QString &senal);
