/*
 * Reads call signs without showing anything: a hash of the DXCC prefix table answers
 * longest-prefix country lookups, and Argentine calls are mapped from their suffix letter to a
 * province. SufijoDeSenal decides whether a call is Argentine and extracts its suffix, and
 * ProvinciaDeSufijo turns the suffix's first letter into a province. ProvinciaDeSenal,
 * PaisDeIndicativo and PaisLimitrofeOProvincia build on those two. The hash lives in a
 * function-local static that is rebuilt on the next lookup whenever TablaDXCC no longer shares the
 * copied data.
 */
#include "store/indicativos.h"

#include "store/globales.h"

#include <QHash>

namespace {

// ASCII 0 to 9 only, unlike QChar::isDigit, which also accepts other scripts' digits.
bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The prefix table as a hash, rebuilt whenever TablaDXCC changes. The copy
// shares TablaDXCC's data, so any change to TablaDXCC detaches it and shows
// up as a different data pointer.
struct IndiceDXCC {
    QStringList fuente;
    bool hecho = false;
    QHash<QString, QString> paises;  // prefix -> country of its first line
    qsizetype largoMaximo = 0;

    // The hecho flag keeps a never-built index from counting as current, since an empty default
    // copy could otherwise match an empty TablaDXCC.
    bool vigente() const
    {
        return hecho && fuente.size() == TablaDXCC.size() && fuente.constData() == TablaDXCC.constData();
    }

    // Each line gives a prefix up to its first ";" and a country after its last ";", at most 100
    // characters. For example "LU;x;Argentina" maps LU to Argentina. largoMaximo keeps the longest
    // prefix so lookups never try longer keys.
    void reconstruye()
    {
        fuente = TablaDXCC;
        paises.clear();
        largoMaximo = 0;
        for (qsizetype i = 0; i < fuente.size(); ++i) {
            const QString &linea = fuente.at(i);
            if (linea.isEmpty())
                break;  // an empty line ends the searchable table
            const qsizetype primero = linea.indexOf(QLatin1Char(';'));
            if (primero < 0)
                continue;  // a line without a country cannot be found
            const QString prefijo = linea.left(primero);
            if (paises.contains(prefijo))
                continue;  // the first line in file order wins
            paises.insert(prefijo, linea.mid(linea.lastIndexOf(QLatin1Char(';')) + 1, 100));
            largoMaximo = qMax(largoMaximo, prefijo.size());
        }
        hecho = true;
    }
};

// Currency is checked on every call, so each lookup sees TablaDXCC as it is now.
IndiceDXCC &Indice()
{
    static IndiceDXCC indice;
    if (!indice.vigente())
        indice.reconstruye();
    return indice;
}

// The suffix that the country and neighbour lookups read: after the first "/"
// (at most 5 characters), else from the fourth character (at most 10).
QString SufijoDespuesDelPrefijo(const QString &senal)
{
    // "LU/W" gives "W"; "LU1ABC" gives "ABC" (from index 3).
    const qsizetype barra = senal.indexOf(QLatin1Char('/'));
    if (barra >= 0)
        return senal.mid(barra + 1, 5);
    return senal.mid(3, 10);
}

} // namespace

// Only uppercase A to Z count as letters, so "lu1abc" fails while "LU1ABC" passes.
bool PareceSenal(const QString &texto)
{
    int letras = 0, digitos = 0;
    for (QChar c : texto) {
        letras += c.unicode() >= 'A' && c.unicode() <= 'Z';
        digitos += EsDigito(c);
    }
    return letras > 0 && digitos > 0;
}

// Anything that is not an ASCII digit counts as "other", so "1-" passes while "123" and "ABC"
// fail.
bool EsSenalDistintiva(const QString &texto)
{
    int digitos = 0, otros = 0;
    for (QChar c : texto) {
        if (EsDigito(c))
            ++digitos;
        else
            ++otros;
    }
    return digitos > 0 && otros > 0;
}

// The call is upper-cased first. AZ and AY take everything from the fourth character on. An L
// followed by 1 to 9 or O to W skips the digits that start at the fourth character and keeps up to
// two characters, so "LU1ABC" gives "AB" and "LU10ABC" also gives "AB". Every other call gives an
// empty suffix and false.
QString SufijoDeSenal(const QString &senal, bool *esArgentina)
{
    const QString s = senal.toUpper();
    bool argentina = false;
    QString sufijo;
    if (s.startsWith(QLatin1String("AZ")) || s.startsWith(QLatin1String("AY"))) {
        argentina = true;
        sufijo = s.mid(3, 10);
    } else if (s.size() >= 2 && s.at(0) == QLatin1Char('L')
               && ((s.at(1).unicode() >= '1' && s.at(1).unicode() <= '9')
                   || (s.at(1).unicode() >= 'O' && s.at(1).unicode() <= 'W'))) {
        argentina = true;
        const QString t = s.mid(3, 10);
        qsizetype i = 0;
        while (i < t.size() && EsDigito(t.at(i)))
            ++i;
        // When everything after the third character is digits (or nothing), that remainder is
        // returned as it is.
        sufijo = i < t.size() ? t.mid(i, 2) : t;
    }
    if (esArgentina)
        *esArgentina = argentina;
    return sufijo;
}

QString ProvinciaDeSufijo(const QString &sufijo)
{
    if (sufijo.isEmpty())
        return QString();
    // For G and X the second letter splits the range at "M"; a lone letter
    // counts as followed by "A".
    const bool hastaM = sufijo.size() < 2 || sufijo.at(1).unicode() <= 'M';
    switch (sufijo.at(0).unicode()) {
    case 'A':
    case 'B':
    case 'C': return QStringLiteral("Capital");
    case 'D':
    case 'E': return QStringLiteral("Buenos Aires");
    case 'F': return QStringLiteral("Santa Fe");
    case 'G': return hastaM ? QStringLiteral("Chaco") : QStringLiteral("Formosa");
    case 'H': return QStringLiteral("Córdoba");
    case 'I': return QStringLiteral("Misiones");
    case 'J': return QStringLiteral("Entre Ríos");
    case 'K': return QStringLiteral("Tucumán");
    case 'L': return QStringLiteral("Corrientes");
    case 'M': return QStringLiteral("Mendoza");
    case 'N': return QStringLiteral("Santiago del Estero");
    case 'O': return QStringLiteral("Salta");
    case 'P': return QStringLiteral("San Juan");
    case 'Q': return QStringLiteral("San Luis");
    case 'R': return QStringLiteral("Catamarca");
    case 'S': return QStringLiteral("La Rioja");
    case 'T': return QStringLiteral("Jujuy");
    case 'U': return QStringLiteral("La Pampa");
    case 'V': return QStringLiteral("Río Negro");
    case 'W': return QStringLiteral("Chubut");
    case 'X': return hastaM ? QStringLiteral("Tierra del Fuego") : QStringLiteral("Santa Cruz");
    case 'Y': return QStringLiteral("Neuquén");
    case 'Z': return QStringLiteral("Antártida");
    default: return QString();
    }
}

// With one "/", the part after it is the suffix, used only when the part before is Argentine:
// "lu1abc/h" gives Córdoba, and "K1ABC/H" gives nothing. Two slashes give nothing. With no slash,
// the call's own suffix is used.
QString ProvinciaDeSenal(const QString &senal)
{
    const QString s = senal.toUpper();
    const qsizetype barras = s.count(QLatin1Char('/'));
    bool argentina = false;
    if (barras == 1) {
        const qsizetype barra = s.indexOf(QLatin1Char('/'));
        const QString despues = s.mid(barra + 1, 20);
        // Maritime and aeronautical mobiles have no province.
        if (despues == QLatin1String("MM") || despues == QLatin1String("MA"))
            return QString();
        SufijoDeSenal(s.left(barra), &argentina);
        return argentina ? ProvinciaDeSufijo(despues) : QString();
    }
    if (barras == 2)
        return QString();
    const QString sufijo = SufijoDeSenal(s, &argentina);
    return argentina ? ProvinciaDeSufijo(sufijo) : QString();
}

// Tries prefixes from the longest the table holds down to one character, and the first hit wins.
// An Argentina hit is replaced by the province of the suffix, so this never returns "Argentina"
// itself. If the table maps LU to Argentina, "LU1HAB" reads "HAB" and gives Córdoba. A suffix that
// starts with no letter A to Z gives an empty result.
QString PaisDeIndicativo(const QString &senal)
{
    if (senal.isEmpty())
        return QString();
    const IndiceDXCC &indice = Indice();
    // With an empty or unbuilt table, largoMaximo is 0, the loop does not run and the result is
    // empty.
    for (qsizetype largo = qMin(senal.size(), indice.largoMaximo); largo > 0; --largo) {
        const auto hallado = indice.paises.constFind(senal.left(largo));
        if (hallado == indice.paises.constEnd())
            continue;
        if (*hallado == QLatin1String("Argentina"))
            return ProvinciaDeSufijo(SufijoDespuesDelPrefijo(senal));
        return *hallado;
    }
    return QString();
}

// Calls starting with L or AY skip the neighbour checks. The two-character prefix is compared
// case-sensitively. Any other call falls through to the province of its suffix: "DL1ABC" reads
// "ABC" and gives Capital.
QString PaisLimitrofeOProvincia(const QString &senal)
{
    if (!senal.startsWith(QLatin1Char('L')) && !senal.startsWith(QLatin1String("AY"))) {
        const QString dos = senal.left(2);
        if (dos == QLatin1String("CW") || dos == QLatin1String("CX"))
            return QStringLiteral("Uruguay");
        if (dos == QLatin1String("PP") || dos == QLatin1String("PU") || dos == QLatin1String("PY"))
            return QStringLiteral("Brasil");
        if (dos == QLatin1String("3G") || dos == QLatin1String("CB") || dos == QLatin1String("CA")
            || dos == QLatin1String("CE"))
            return QStringLiteral("Chile");
        if (dos == QLatin1String("ZP"))
            return QStringLiteral("Paraguay");
        if (dos == QLatin1String("OA"))
            return QStringLiteral("Perú");
    }
    return ProvinciaDeSufijo(SufijoDespuesDelPrefijo(senal));
}
