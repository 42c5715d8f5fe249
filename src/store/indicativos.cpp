#include "store/indicativos.h"

bool EsSenalDistintiva(const QString &texto)
{
    int digitos = 0, otros = 0;
    for (QChar c : texto) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            ++digitos;
        else
            ++otros;
    }
    return digitos > 0 && otros > 0;
}

QString SufijoDeSenal(const QString &, bool *esArgentina)
{
    if (esArgentina)
        *esArgentina = false;
    return QString();
}
QString ProvinciaDeSufijo(const QString &) { return QString(); }
QString ProvinciaDeSenal(const QString &) { return QString(); }
QString PaisDeIndicativo(const QString &) { return QString(); }
QString PaisLimitrofeOProvincia(const QString &) { return QString(); }
