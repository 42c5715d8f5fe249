#include "platform/dialogos.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {
ContestadorDialogos &contestador()
{
    static ContestadorDialogos c;
    return c;
}
// "Audio| *.mp3; *.wav" as the Qt dialog wants it: "Audio (*.mp3 *.wav)".
QString filtroQt(const QString &filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList r;
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString pat = partes.at(i + 1);
        pat.replace(QLatin1Char(';'), QLatin1Char(' '));
        r << partes.at(i).trimmed() + QStringLiteral(" (") + pat.simplified() + QLatin1Char(')');
    }
    return r.isEmpty() ? filtro : r.join(QStringLiteral(";;"));
}
}

void FijaContestadorDialogos(ContestadorDialogos c) { contestador() = std::move(c); }

QString DialogoAbrirArchivo(const QString &titulo, const QString &filtro, const QString &carpeta)
{
    if (contestador())
        return contestador()(false, titulo, filtro);
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titulo, carpeta, filtroQt(filtro));
}

QString DialogoGuardarArchivo(const QString &titulo, const QString &filtro, const QString &carpeta, const QString &nombre)
{
    if (contestador())
        return contestador()(true, titulo, filtro);
    // The program asks about an existing file itself, in its own words.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), titulo, QDir(carpeta).filePath(nombre),
                                        filtroQt(filtro), nullptr, QFileDialog::DontConfirmOverwrite);
}
