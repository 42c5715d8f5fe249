/*
 * Opens and saves files with Qt's file dialog, or, once FijaContestadorDialogos has set an
 * answerer, asks that answerer instead and passes it the filter as given. FiltroQt rewrites a
 * "description|patterns" filter into the form Qt's dialog expects.
 */
#include "platform/dialogos.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {
// A function-local static, empty until FijaContestadorDialogos fills it. An empty function sends
// the calls back to the real dialogs.
ContestadorDialogos &contestador()
{
    static ContestadorDialogos c;
    return c;
}
}

QString FiltroQt(const QString &filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList r;
    // Parts are read in pairs. A description left without patterns at the end is dropped. For
    // example, " *.mp3; *.wav" becomes "*.mp3 *.wav" once the ";" become blanks and the text is
    // simplified.
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString pat = partes.at(i + 1);
        pat.replace(QLatin1Char(';'), QLatin1Char(' '));
        pat = pat.simplified();
        const QString desc = partes.at(i).trimmed();
        // A description that already shows its patterns is not given them twice.
        if (desc.endsWith(QStringLiteral("(") + pat + QLatin1Char(')')))
            r << desc;
        else
            r << desc + QStringLiteral(" (") + pat + QLatin1Char(')');
    }
    // A filter with no full pair (no "|") is passed on unchanged.
    return r.isEmpty() ? filtro : r.join(QStringLiteral(";;"));
}

void FijaContestadorDialogos(ContestadorDialogos c) { contestador() = std::move(c); }

QString DialogoAbrirArchivo(const QString &titulo, const QString &filtro, const QString &carpeta)
{
    if (contestador())
        return contestador()(false, titulo, filtro);
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titulo, carpeta, FiltroQt(filtro));
}

QString DialogoGuardarArchivo(const QString &titulo, const QString &filtro, const QString &carpeta, const QString &nombre)
{
    // The answerer gets true for saving and sees neither the folder nor the proposed name.
    if (contestador())
        return contestador()(true, titulo, filtro);
    // The program asks about an existing file itself, in its own words.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), titulo, QDir(carpeta).filePath(nombre),
                                        FiltroQt(filtro), nullptr, QFileDialog::DontConfirmOverwrite);
}
