// Writes what is delivered beside the program: the empty database in its
// original layout, dxcc.txt ("prefix;country" lines, the countries named in
// Spanish) from cty.dat, and master.txt (a "#" date line, then one call a
// line) from MASTER.SCP.
#include "platform/ansi.h"
#include "platform/basedatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

namespace {

// The operator reads country names beside Argentine province names, so they
// are given in Spanish. cty.dat names each country in English; a country that
// a later cty.dat adds keeps its English name until it is added here, and the
// generator says so.
const struct {
    // English country name exactly as cty.dat writes it before the first ':' of a header line;
    // lookup is an exact, case-sensitive match, so any change of spelling in cty.dat falls through
    // to the warning in PaisEnCastellano.
    const char *ingles;
    // Spanish name written into dxcc.txt; the literal is decoded as UTF-8, so the accents only
    // survive while this source stays UTF-8.
    const char *castellano;
} kPaises[] = {
    {"Sov Mil Order of Malta", "Soberana Orden Militar de Malta"},
    {"Spratly Islands", "Islas Spratly"},
    {"Monaco", "Mónaco"},
    {"Agalega & St. Brandon", "Agalega y San Brandón"},
    {"Mauritius", "Mauricio"},
    {"Rodriguez Island", "Isla Rodrigues"},
    {"Equatorial Guinea", "Guinea Ecuatorial"},
    {"Annobon Island", "Isla de Annobón"},
    {"Fiji", "Fiyi"},
    {"Conway Reef", "Arrecife Conway"},
    {"Rotuma Island", "Isla Rotuma"},
    {"Kingdom of Eswatini", "Reino de Esuatini"},
    {"Tunisia", "Túnez"},
    {"Vietnam", "Vietnam"},
    {"Guinea", "Guinea"},
    {"Bouvet", "Isla Bouvet"},
    {"Peter 1 Island", "Isla Pedro I"},
    {"Azerbaijan", "Azerbaiyán"},
    {"Georgia", "Georgia"},
    {"Montenegro", "Montenegro"},
    {"Sri Lanka", "Sri Lanka"},
    {"ITU HQ", "Sede de la UIT"},
    {"United Nations HQ", "Sede de las Naciones Unidas"},
    {"Vienna Intl Ctr", "Centro Internacional de Viena"},
    {"Timor - Leste", "Timor Oriental"},
    {"Israel", "Israel"},
    {"Libya", "Libia"},
    {"Cyprus", "Chipre"},
    {"Tanzania", "Tanzania"},
    {"Nigeria", "Nigeria"},
    {"Madagascar", "Madagascar"},
    {"Mauritania", "Mauritania"},
    {"Niger", "Níger"},
    {"Togo", "Togo"},
    {"Samoa", "Samoa"},
    {"Uganda", "Uganda"},
    {"Kenya", "Kenia"},
    {"Senegal", "Senegal"},
    {"Jamaica", "Jamaica"},
    {"Yemen", "Yemen"},
    {"Lesotho", "Lesoto"},
    {"Malawi", "Malaui"},
    {"Algeria", "Argelia"},
    {"Barbados", "Barbados"},
    {"Maldives", "Maldivas"},
    {"Guyana", "Guyana"},
    {"Croatia", "Croacia"},
    {"Ghana", "Ghana"},
    {"Malta", "Malta"},
    {"Zambia", "Zambia"},
    {"Kuwait", "Kuwait"},
    {"Sierra Leone", "Sierra Leona"},
    {"West Malaysia", "Malasia Occidental"},
    {"East Malaysia", "Malasia Oriental"},
    {"Nepal", "Nepal"},
    {"Dem. Rep. of the Congo", "Rep. Democrática del Congo"},
    {"Burundi", "Burundi"},
    {"Singapore", "Singapur"},
    {"Rwanda", "Ruanda"},
    {"Trinidad & Tobago", "Trinidad y Tobago"},
    {"Botswana", "Botsuana"},
    {"Tonga", "Tonga"},
    {"Oman", "Omán"},
    {"Bhutan", "Bután"},
    {"United Arab Emirates", "Emiratos Árabes Unidos"},
    {"Qatar", "Catar"},
    {"Bahrain", "Baréin"},
    {"Pakistan", "Pakistán"},
    {"Scarborough Reef", "Arrecife Scarborough"},
    {"Taiwan", "Taiwán"},
    {"Pratas Island", "Isla Pratas"},
    {"China", "China"},
    {"Nauru", "Nauru"},
    {"Andorra", "Andorra"},
    {"The Gambia", "Gambia"},
    {"Bahamas", "Bahamas"},
    {"Mozambique", "Mozambique"},
    {"Chile", "Chile"},
    {"San Felix & San Ambrosio", "San Félix y San Ambrosio"},
    {"Easter Island", "Isla de Pascua"},
    {"Juan Fernandez Islands", "Islas Juan Fernández"},
    {"Antarctica", "Antártida"},
    {"Cuba", "Cuba"},
    {"Morocco", "Marruecos"},
    {"Bolivia", "Bolivia"},
    {"Portugal", "Portugal"},
    {"Madeira Islands", "Islas Madeira"},
    {"Azores", "Azores"},
    {"Uruguay", "Uruguay"},
    {"Sable Island", "Isla Sable"},
    {"St. Paul Island", "Isla San Pablo"},
    {"Angola", "Angola"},
    {"Cape Verde", "Cabo Verde"},
    {"Comoros", "Comoras"},
    {"Fed. Rep. of Germany", "Alemania"},
    {"Philippines", "Filipinas"},
    {"Eritrea", "Eritrea"},
    {"Palestine", "Palestina"},
    {"North Cook Islands", "Islas Cook del Norte"},
    {"South Cook Islands", "Islas Cook del Sur"},
    {"Niue", "Niue"},
    {"Bosnia-Herzegovina", "Bosnia y Herzegovina"},
    {"Spain", "España"},
    {"Balearic Islands", "Islas Baleares"},
    {"Canary Islands", "Islas Canarias"},
    {"Ceuta & Melilla", "Ceuta y Melilla"},
    {"Ireland", "Irlanda"},
    {"Armenia", "Armenia"},
    {"Liberia", "Liberia"},
    {"Iran", "Irán"},
    {"Moldova", "Moldavia"},
    {"Estonia", "Estonia"},
    {"Ethiopia", "Etiopía"},
    {"Belarus", "Bielorrusia"},
    {"Kyrgyzstan", "Kirguistán"},
    {"Tajikistan", "Tayikistán"},
    {"Turkmenistan", "Turkmenistán"},
    {"France", "Francia"},
    {"Guadeloupe", "Guadalupe"},
    {"Mayotte", "Mayotte"},
    {"St. Barthelemy", "San Bartolomé"},
    {"New Caledonia", "Nueva Caledonia"},
    {"Chesterfield Islands", "Islas Chesterfield"},
    {"Martinique", "Martinica"},
    {"French Polynesia", "Polinesia Francesa"},
    {"Austral Islands", "Islas Australes"},
    {"Clipperton Island", "Isla Clipperton"},
    {"Marquesas Islands", "Islas Marquesas"},
    {"St. Pierre & Miquelon", "San Pedro y Miquelón"},
    {"Reunion Island", "Isla Reunión"},
    {"St. Martin", "San Martín"},
    {"Glorioso Islands", "Islas Gloriosas"},
    {"Juan de Nova, Europa", "Juan de Nova y Europa"},
    {"Tromelin Island", "Isla Tromelin"},
    {"Crozet Island", "Islas Crozet"},
    {"Kerguelen Islands", "Islas Kerguelen"},
    {"Amsterdam & St. Paul Is.", "Islas Ámsterdam y San Pablo"},
    {"Wallis & Futuna Islands", "Islas Wallis y Futuna"},
    {"French Guiana", "Guayana Francesa"},
    {"England", "Inglaterra"},
    {"Isle of Man", "Isla de Man"},
    {"Northern Ireland", "Irlanda del Norte"},
    {"Jersey", "Jersey"},
    {"Scotland", "Escocia"},
    {"Shetland Islands", "Islas Shetland"},
    {"Guernsey", "Guernsey"},
    {"Wales", "Gales"},
    {"Solomon Islands", "Islas Salomón"},
    {"Temotu Province", "Provincia de Temotu"},
    {"Hungary", "Hungría"},
    {"Switzerland", "Suiza"},
    {"Liechtenstein", "Liechtenstein"},
    {"Ecuador", "Ecuador"},
    {"Galapagos Islands", "Islas Galápagos"},
    {"Haiti", "Haití"},
    {"Dominican Republic", "República Dominicana"},
    {"Colombia", "Colombia"},
    {"San Andres & Providencia", "San Andrés y Providencia"},
    {"Malpelo Island", "Isla Malpelo"},
    {"Republic of Korea", "Corea del Sur"},
    {"Panama", "Panamá"},
    {"Honduras", "Honduras"},
    {"Thailand", "Tailandia"},
    {"Vatican City", "Ciudad del Vaticano"},
    {"Saudi Arabia", "Arabia Saudita"},
    {"Italy", "Italia"},
    {"African Italy", "Italia africana"},
    {"Sardinia", "Cerdeña"},
    {"Sicily", "Sicilia"},
    {"Djibouti", "Yibuti"},
    {"Grenada", "Granada"},
    {"Guinea-Bissau", "Guinea-Bisáu"},
    {"St. Lucia", "Santa Lucía"},
    {"Dominica", "Dominica"},
    {"St. Vincent", "San Vicente"},
    {"Japan", "Japón"},
    {"Minami Torishima", "Minami Torishima"},
    {"Ogasawara", "Ogasawara"},
    {"Mongolia", "Mongolia"},
    {"Svalbard", "Svalbard"},
    {"Bear Island", "Isla del Oso"},
    {"Jan Mayen", "Jan Mayen"},
    {"Jordan", "Jordania"},
    {"United States of America", "Estados Unidos de América"},
    {"Guantanamo Bay", "Bahía de Guantánamo"},
    {"Mariana Islands", "Islas Marianas"},
    {"Baker & Howland Islands", "Islas Baker y Howland"},
    {"Guam", "Guam"},
    {"Johnston Island", "Isla Johnston"},
    {"Midway Island", "Isla Midway"},
    {"Palmyra & Jarvis Islands", "Islas Palmyra y Jarvis"},
    {"Hawaii", "Hawái"},
    {"Kure Island", "Isla Kure"},
    {"American Samoa", "Samoa Americana"},
    {"Swains Island", "Isla Swains"},
    {"Wake Island", "Isla Wake"},
    {"Alaska", "Alaska"},
    {"Navassa Island", "Isla de Navaza"},
    {"US Virgin Islands", "Islas Vírgenes de EE. UU."},
    {"Puerto Rico", "Puerto Rico"},
    {"Desecheo Island", "Isla Desecheo"},
    {"Norway", "Noruega"},
    {"Argentina", "Argentina"},
    {"Luxembourg", "Luxemburgo"},
    {"Lithuania", "Lituania"},
    {"Bulgaria", "Bulgaria"},
    {"Peru", "Perú"},
    {"Lebanon", "Líbano"},
    {"Austria", "Austria"},
    {"Finland", "Finlandia"},
    {"Aland Islands", "Islas Åland"},
    {"Market Reef", "Arrecife Märket"},
    {"Czech Republic", "República Checa"},
    {"Slovak Republic", "Eslovaquia"},
    {"Belgium", "Bélgica"},
    {"Greenland", "Groenlandia"},
    {"Faroe Islands", "Islas Feroe"},
    {"Denmark", "Dinamarca"},
    {"Papua New Guinea", "Papúa Nueva Guinea"},
    {"Aruba", "Aruba"},
    {"DPR of Korea", "Corea del Norte"},
    {"Netherlands", "Países Bajos"},
    {"Curacao", "Curazao"},
    {"Bonaire", "Bonaire"},
    {"Saba & St. Eustatius", "Saba y San Eustaquio"},
    {"Sint Maarten", "Sint Maarten"},
    {"Brazil", "Brasil"},
    {"Fernando de Noronha", "Fernando de Noronha"},
    {"St. Peter & St. Paul", "San Pedro y San Pablo"},
    {"Trindade & Martim Vaz", "Trindade y Martim Vaz"},
    {"Suriname", "Surinam"},
    {"Franz Josef Land", "Tierra de Francisco José"},
    {"Western Sahara", "Sahara Occidental"},
    {"Bangladesh", "Bangladés"},
    {"Slovenia", "Eslovenia"},
    {"Seychelles", "Seychelles"},
    {"Sao Tome & Principe", "Santo Tomé y Príncipe"},
    {"Sweden", "Suecia"},
    {"Poland", "Polonia"},
    {"Sudan", "Sudán"},
    {"Egypt", "Egipto"},
    {"Greece", "Grecia"},
    {"Mount Athos", "Monte Athos"},
    {"Dodecanese", "Dodecaneso"},
    {"Crete", "Creta"},
    {"Tuvalu", "Tuvalu"},
    {"Western Kiribati", "Kiribati Occidental"},
    {"Central Kiribati", "Kiribati Central"},
    {"Eastern Kiribati", "Kiribati Oriental"},
    {"Banaba Island", "Isla Banaba"},
    {"Somalia", "Somalia"},
    {"San Marino", "San Marino"},
    {"Palau", "Palaos"},
    {"Asiatic Turkey", "Turquía asiática"},
    {"European Turkey", "Turquía europea"},
    {"Iceland", "Islandia"},
    {"Guatemala", "Guatemala"},
    {"Costa Rica", "Costa Rica"},
    {"Cocos Island", "Isla del Coco"},
    {"Cameroon", "Camerún"},
    {"Corsica", "Córcega"},
    {"Central African Republic", "República Centroafricana"},
    {"Republic of the Congo", "República del Congo"},
    {"Gabon", "Gabón"},
    {"Chad", "Chad"},
    {"Cote d'Ivoire", "Costa de Marfil"},
    {"Benin", "Benín"},
    {"Mali", "Malí"},
    {"European Russia", "Rusia europea"},
    {"Kaliningrad", "Kaliningrado"},
    {"Asiatic Russia", "Rusia asiática"},
    {"Uzbekistan", "Uzbekistán"},
    {"Kazakhstan", "Kazajistán"},
    {"Ukraine", "Ucrania"},
    {"Antigua & Barbuda", "Antigua y Barbuda"},
    {"Belize", "Belice"},
    {"St. Kitts & Nevis", "San Cristóbal y Nieves"},
    {"Namibia", "Namibia"},
    {"Micronesia", "Micronesia"},
    {"Marshall Islands", "Islas Marshall"},
    {"Brunei Darussalam", "Brunéi"},
    {"Canada", "Canadá"},
    {"Australia", "Australia"},
    {"Heard Island", "Isla Heard"},
    {"Macquarie Island", "Isla Macquarie"},
    {"Cocos (Keeling) Islands", "Islas Cocos (Keeling)"},
    {"Lord Howe Island", "Isla Lord Howe"},
    {"Mellish Reef", "Arrecife Mellish"},
    {"Norfolk Island", "Isla Norfolk"},
    {"Willis Island", "Isla Willis"},
    {"Christmas Island", "Isla de Navidad"},
    {"Anguilla", "Anguila"},
    {"Montserrat", "Montserrat"},
    {"British Virgin Islands", "Islas Vírgenes Británicas"},
    {"Turks & Caicos Islands", "Islas Turcas y Caicos"},
    {"Pitcairn Island", "Isla Pitcairn"},
    {"Ducie Island", "Isla Ducie"},
    {"Falkland Islands", "Islas Malvinas"},
    {"South Georgia Island", "Islas Georgias del Sur"},
    {"South Shetland Islands", "Islas Shetland del Sur"},
    {"South Orkney Islands", "Islas Orcadas del Sur"},
    {"South Sandwich Islands", "Islas Sandwich del Sur"},
    {"Bermuda", "Bermudas"},
    {"Chagos Islands", "Islas Chagos"},
    {"Hong Kong", "Hong Kong"},
    {"India", "India"},
    {"Andaman & Nicobar Is.", "Islas Andamán y Nicobar"},
    {"Lakshadweep Islands", "Islas Laquedivas"},
    {"Mexico", "México"},
    {"Revillagigedo", "Revillagigedo"},
    {"Burkina Faso", "Burkina Faso"},
    {"Cambodia", "Camboya"},
    {"Laos", "Laos"},
    {"Macao", "Macao"},
    {"Myanmar", "Myanmar"},
    {"Afghanistan", "Afganistán"},
    {"Indonesia", "Indonesia"},
    {"Iraq", "Irak"},
    {"Vanuatu", "Vanuatu"},
    {"Syria", "Siria"},
    {"Latvia", "Letonia"},
    {"Nicaragua", "Nicaragua"},
    {"Romania", "Rumania"},
    {"El Salvador", "El Salvador"},
    {"Serbia", "Serbia"},
    {"Venezuela", "Venezuela"},
    {"Aves Island", "Isla de Aves"},
    {"Zimbabwe", "Zimbabue"},
    {"North Macedonia", "Macedonia del Norte"},
    {"Republic of Kosovo", "Kosovo"},
    {"Republic of South Sudan", "Sudán del Sur"},
    {"Albania", "Albania"},
    {"Gibraltar", "Gibraltar"},
    {"UK Base Areas on Cyprus", "Bases británicas en Chipre"},
    {"St. Helena", "Santa Elena"},
    {"Ascension Island", "Isla Ascensión"},
    {"Tristan da Cunha & Gough", "Tristán de Acuña y Gough"},
    {"Cayman Islands", "Islas Caimán"},
    {"Tokelau Islands", "Islas Tokelau"},
    {"New Zealand", "Nueva Zelanda"},
    {"Chatham Islands", "Islas Chatham"},
    {"Kermadec Islands", "Islas Kermadec"},
    {"N.Z. Subantarctic Is.", "Islas subantárticas de N. Z."},
    {"Paraguay", "Paraguay"},
    {"South Africa", "Sudáfrica"},
    {"Pr. Edward & Marion Is.", "Islas Príncipe Eduardo y Marion"},
};

// Maps an English country name to its Spanish one. A name missing from kPaises comes back
// unchanged after a warning on stderr, so an unknown country never stops generation.
QString PaisEnCastellano(const QString &ingles)
{
    // Built once, on the first call, from kPaises; if an English name appeared twice, the later
    // pair would replace the earlier one.
    static const QHash<QString, QString> tabla = [] {
        QHash<QString, QString> t;
        for (const auto &p : kPaises)
            t.insert(QString::fromUtf8(p.ingles), QString::fromUtf8(p.castellano));
        return t;
    }();
    const auto it = tabla.constFind(ingles);
    if (it != tabla.constEnd())
        return *it;
    // Printed on every call with an unmatched name. The generator still finishes normally, so this
    // warning is the only sign that a country stayed in English.
    std::fprintf(stderr, "dxcc.txt: \"%s\" sin nombre en castellano\n", qPrintable(ingles));
    return ingles;
}

// cty.dat: a header line per country ("Name: cq: itu: cont: lat: lon: tz: prefix:"),
// then its prefixes separated by "," and ended by ";". A prefix may carry
// overrides in (), [], <>, {} and ~~; "=" marks a whole call.
QStringList lineasDxcc(const QString &cty)
{
    // Plain prefixes first, whole calls after; the program keeps the whole file.
    QStringList lista, llamadas;
    QFile f(cty);
    // An unreadable cty.dat yields an empty list, which main treats as a failure.
    if (!f.open(QIODevice::ReadOnly))
        return lista;
    // Decoded as Latin-1, so every byte maps to some character and decoding cannot fail.
    const QString texto = QString::fromLatin1(f.readAll());
    // Removes each override together with its contents, e.g. "K1ABC(5)[8]" becomes "K1ABC"; each
    // class stops at its own closing mark, so several overrides on one prefix are removed one by
    // one.
    static const QRegularExpression adornos(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]|<[^>]*>|\\{[^}]*\\}|~[^~]*~"));
    // Spanish name of the country whose header was read last; every prefix up to the next header
    // is paired with it.
    QString pais;
    // Prefix text collected across indented lines until one ends in ';', since a country's list
    // may span several lines.
    QString prefijos;
    // Output lines already emitted: a prefix repeated for the same country is kept once, while the
    // same prefix under two countries gives two lines.
    QSet<QString> vistos;
    // Splits on any of the three line-ending styles, so files written on any platform parse alike.
    const QStringList lineas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &l : lineas) {
        if (l.trimmed().isEmpty())
            continue;
        // A line starting at column one is a country header; prefix lines are indented with a
        // space or a tab.
        if (!l.startsWith(QLatin1Char(' ')) && !l.startsWith(QLatin1Char('\t'))) {
            // Only the text before the first ':' is the name, e.g. "Argentina: ..." gives
            // "Argentina", which is then translated.
            pais = PaisEnCastellano(l.section(QLatin1Char(':'), 0, 0).trimmed());
            // Discards any unfinished prefix text from the previous country so it cannot be
            // credited to this one.
            prefijos.clear();
            continue;
        }
        // Lines are concatenated as they are; only ',' and the closing ';' delimit prefixes.
        prefijos += l.trimmed();
        // Until the ';' arrives the country's list is incomplete, so parsing waits for more lines.
        if (!prefijos.endsWith(QLatin1Char(';')))
            continue;
        // Drops the closing ';' so the last prefix is not left carrying it.
        prefijos.chop(1);
        // SkipEmptyParts ignores the empty items that doubled or trailing commas would produce.
        for (QString p : prefijos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Overrides are removed before trimming, so spaces left around them go too.
            p.remove(adornos);
            p = p.trimmed();
            // A leading '=' marks a whole call: "=CALL" becomes "CALL;Argentina" and goes to the
            // call section, not the prefix section.
            const bool llamada = p.startsWith(QLatin1Char('='));
            if (llamada)
                p.remove(0, 1);
            // An item made only of overrides, or a bare '=', leaves nothing and is skipped.
            if (p.isEmpty())
                continue;
            // Output format is prefix, ';', then the Spanish country name, e.g. "LU;Argentina".
            const QString linea = p + QLatin1Char(';') + pais;
            if (!vistos.contains(linea)) {
                vistos.insert(linea);
                (llamada ? llamadas : lista) << linea;
            }
        }
        // Reset after each closed list, so any further indented lines before another header start
        // a new list for the same country.
        prefijos.clear();
    }
    // Whole calls follow all plain prefixes, each group in the order the file gave them.
    return lista + llamadas;
}

// Turns the call list into master.txt lines: a '#' line carrying the list's date as DD/MM/YYYY,
// then each non-blank, non-comment line upper-cased. An unreadable file gives an empty list.
QStringList lineasMaster(const QString &scp)
{
    QStringList lista;
    QStringList entrada;
    // On failure, the empty list returned here fails main's size check.
    if (!LeeLineasAnsi(scp, &entrada))
        return lista;
    QString fecha;
    // Unanchored: a date written YYYY.MM.DD anywhere in a comment line matches, and the three
    // groups are year, month and day.
    static const QRegularExpression rel(QStringLiteral("(\\d{4})\\.(\\d{2})\\.(\\d{2})"));
    QStringList llamadas;
    for (const QString &l : entrada) {
        const QString t = l.trimmed();
        // After trimming, lines starting with '#' are comments: they may supply the date but never
        // a call.
        if (t.startsWith(QLatin1Char('#'))) {
            const auto m = rel.match(t);
            // Only the first dated comment counts. Its groups are reordered from year.month.day to
            // day/month/year.
            if (m.hasMatch() && fecha.isEmpty())
                fecha = m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1);
            continue;
        }
        // Calls are trimmed and upper-cased; no deduplication or validation is done.
        if (!t.isEmpty())
            llamadas << t.toUpper();
    }
    // The date line always comes first and is always present, with the fixed fallback when no
    // comment carried a date; so a list of size one means the file held no calls.
    lista << QLatin1Char('#') + (fecha.isEmpty() ? QStringLiteral("01/01/2000") : fecha);
    lista << llamadas;
    return lista;
}

} // namespace

// Takes an output folder and a source folder holding cty.dat and MASTER.SCP, then writes
// base0.mdb, dxcc.txt, dxcc-LICENCIA.txt and master.txt in that order. It exits 2 on a usage
// error, 1 at the first failed required output and 0 otherwise.
int main(int argc, char **argv)
{
    // Constructed before any Qt file work; exec() is never called, so main simply returns its
    // status.
    QCoreApplication app(argc, argv);
    // Both folders are required; extra arguments are ignored.
    if (argc < 3) {
        std::fprintf(stderr, "uso: qv_genera_datos CARPETA_SALIDA CARPETA_HAMRADIO\n");
        return 2;
    }
    // Arguments are decoded with the local 8-bit encoding, so folder names with non-ASCII
    // characters follow the system locale.
    const QDir salida(QString::fromLocal8Bit(argv[1]));
    const QDir fuente(QString::fromLocal8Bit(argv[2]));
    // Shared by every step; a failing call may fill it with the message printed to stderr.
    QString error;
    // The database comes first: if it cannot be created, nothing else is written.
    if (!CreaBaseEntregada(salida.filePath(QStringLiteral("base0.mdb")), &error)) {
        std::fprintf(stderr, "base0.mdb: %s\n", qPrintable(error));
        return 1;
    }
    // An empty result means cty.dat was unreadable or held no closed prefix list; either is
    // treated like a write failure.
    const QStringList dxcc = lineasDxcc(fuente.filePath(QStringLiteral("cty.dat")));
    if (dxcc.isEmpty() || !EscribeLineasAnsi(salida.filePath(QStringLiteral("dxcc.txt")), dxcc, &error)) {
        std::fprintf(stderr, "dxcc.txt: no se pudo escribir %s\n", qPrintable(error));
        return 1;
    }
    // Licence text for the data dxcc.txt is derived from, written beside it.
    const QStringList licencia = {
        QStringLiteral("dxcc.txt is made from cty.dat of the country-files project, as shipped by Debian's hamradio-files."),
        QStringLiteral("Copyright (c) 1994- Jim Reisert AD1C"),
        QString(),
        QStringLiteral("Permission is hereby granted, free of charge, to any person obtaining a copy of this software and"),
        QStringLiteral("associated documentation files (the \"Software\"), to deal in the Software without restriction,"),
        QStringLiteral("including without limitation the rights to use, copy, modify, merge, publish, distribute, sublicense,"),
        QStringLiteral("and/or sell copies of the Software, and to permit persons to whom the Software is furnished to do so,"),
        QStringLiteral("subject to the following conditions:"),
        QString(),
        QStringLiteral("The above copyright notice and this permission notice shall be included in all copies or substantial"),
        QStringLiteral("portions of the Software."),
        QString(),
        QStringLiteral("THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT"),
        QStringLiteral("LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN"),
        QStringLiteral("NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY,"),
        QStringLiteral("WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE"),
        QStringLiteral("SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE."),
    };
    // Unlike the other outputs, the return value is not checked, so a failure here does not change
    // the exit status.
    EscribeLineasAnsi(salida.filePath(QStringLiteral("dxcc-LICENCIA.txt")), licencia, &error);
    const QStringList master = lineasMaster(fuente.filePath(QStringLiteral("MASTER.SCP")));
    // Fewer than two lines means only the date line, or nothing at all when MASTER.SCP could not
    // be read; both end the run with status 1.
    if (master.size() < 2 || !EscribeLineasAnsi(salida.filePath(QStringLiteral("master.txt")), master, &error)) {
        std::fprintf(stderr, "master.txt: no se pudo escribir %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
