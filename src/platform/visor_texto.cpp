#include "platform/visor_texto.h"

#include "platform/ansi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {
AbridorEditor &abridor()
{
    static AbridorEditor a;
    return a;
}

void MuestraEnVentana(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Over a modal window the viewer must be its child, or the window would
    // block it; a window that closes meanwhile must not take the viewer along.
    QWidget *sobre = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    auto *d = new QDialog(sobre);
    d->setObjectName(QStringLiteral("VisorTexto"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(QFileInfo(ruta).fileName());
    auto *texto = new QPlainTextEdit(d);
    texto->setObjectName(QStringLiteral("Texto"));
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    texto->setPlainText(DesdeAnsi(f.readAll()));
    auto *caja = new QVBoxLayout(d);
    caja->addWidget(texto);
    d->resize(800, 500);
    d->show();
}
} // namespace

void FijaAbridorEditor(AbridorEditor a) { abridor() = std::move(a); }

void MuestraArchivoDeTexto(const QString &ruta)
{
    const bool abierto = abridor() ? abridor()(ruta) : QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    if (!abierto)
        MuestraEnVentana(ruta);
}
