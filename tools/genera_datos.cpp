// Writes what is delivered beside the program: the empty database in its
// original layout, dxcc.txt ("prefix;country" lines) from cty.dat, and
// master.txt (a "#" date line, then one call a line) from MASTER.SCP.
#include "platform/ansi.h"
#include "platform/basedatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

namespace {

// cty.dat: a header line per country ("Name: cq: itu: cont: lat: lon: tz: prefix:"),
// then its prefixes separated by "," and ended by ";". A prefix may carry
// overrides in (), [], <>, {} and ~~; "=" marks a whole call.
QStringList lineasDxcc(const QString &cty)
{
    // Plain prefixes first, whole calls after: the program searches only the
    // first 22,901 lines, and every country must be among them.
    QStringList lista, llamadas;
    QFile f(cty);
    if (!f.open(QIODevice::ReadOnly))
        return lista;
    const QString texto = QString::fromLatin1(f.readAll());
    static const QRegularExpression adornos(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]|<[^>]*>|\\{[^}]*\\}|~[^~]*~"));
    QString pais;
    QString prefijos;
    QSet<QString> vistos;
    const QStringList lineas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &l : lineas) {
        if (l.trimmed().isEmpty())
            continue;
        if (!l.startsWith(QLatin1Char(' ')) && !l.startsWith(QLatin1Char('\t'))) {
            pais = l.section(QLatin1Char(':'), 0, 0).trimmed();
            prefijos.clear();
            continue;
        }
        prefijos += l.trimmed();
        if (!prefijos.endsWith(QLatin1Char(';')))
            continue;
        prefijos.chop(1);
        for (QString p : prefijos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            p.remove(adornos);
            p = p.trimmed();
            const bool llamada = p.startsWith(QLatin1Char('='));
            if (llamada)
                p.remove(0, 1);
            if (p.isEmpty())
                continue;
            const QString linea = p + QLatin1Char(';') + pais;
            if (!vistos.contains(linea)) {
                vistos.insert(linea);
                (llamada ? llamadas : lista) << linea;
            }
        }
        prefijos.clear();
    }
    return lista + llamadas;
}

QStringList lineasMaster(const QString &scp)
{
    QStringList lista;
    QStringList entrada;
    if (!LeeLineasAnsi(scp, &entrada))
        return lista;
    QString fecha;
    static const QRegularExpression rel(QStringLiteral("(\\d{4})\\.(\\d{2})\\.(\\d{2})"));
    QStringList llamadas;
    for (const QString &l : entrada) {
        const QString t = l.trimmed();
        if (t.startsWith(QLatin1Char('#'))) {
            const auto m = rel.match(t);
            if (m.hasMatch() && fecha.isEmpty())
                fecha = m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1);
            continue;
        }
        if (!t.isEmpty())
            llamadas << t.toUpper();
    }
    lista << QLatin1Char('#') + (fecha.isEmpty() ? QStringLiteral("01/01/2000") : fecha);
    lista << llamadas;
    return lista;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: qv_genera_datos CARPETA_SALIDA CARPETA_HAMRADIO\n");
        return 2;
    }
    const QDir salida(QString::fromLocal8Bit(argv[1]));
    const QDir fuente(QString::fromLocal8Bit(argv[2]));
    QString error;
    if (!CreaBaseEntregada(salida.filePath(QStringLiteral("base0.mdb")), &error)) {
        std::fprintf(stderr, "base0.mdb: %s\n", qPrintable(error));
        return 1;
    }
    const QStringList dxcc = lineasDxcc(fuente.filePath(QStringLiteral("cty.dat")));
    if (dxcc.isEmpty() || !EscribeLineasAnsi(salida.filePath(QStringLiteral("dxcc.txt")), dxcc, &error)) {
        std::fprintf(stderr, "dxcc.txt: no se pudo escribir %s\n", qPrintable(error));
        return 1;
    }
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
    EscribeLineasAnsi(salida.filePath(QStringLiteral("dxcc-LICENCIA.txt")), licencia, &error);
    const QStringList master = lineasMaster(fuente.filePath(QStringLiteral("MASTER.SCP")));
    if (master.size() < 2 || !EscribeLineasAnsi(salida.filePath(QStringLiteral("master.txt")), master, &error)) {
        std::fprintf(stderr, "master.txt: no se pudo escribir %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
