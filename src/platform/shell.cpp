/*
 * Turns the text into a URL: an address when it parses strictly with an http, https or file
 * scheme, and a local path otherwise. It then hands the URL to the function set by FijaAbridor, or
 * to the desktop's opener when none is set.
 */
#include "platform/shell.h"

#include <QDesktopServices>

namespace {
Abridor &abridor()
{
    static Abridor a;
    return a;
}
} // namespace

void FijaAbridor(Abridor a) { abridor() = std::move(a); }

void AbreConProgramaPredeterminado(const QString &direccionOArchivo)
{
    const QUrl comoDireccion(direccionOArchivo, QUrl::StrictMode);
    const QString esquema = comoDireccion.scheme().toLower();
    const bool esDireccion = comoDireccion.isValid()
                             && (esquema == QLatin1String("http") || esquema == QLatin1String("https")
                                 || esquema == QLatin1String("file"));
    const QUrl url = esDireccion ? comoDireccion : QUrl::fromLocalFile(direccionOArchivo);
    if (abridor()) {
        abridor()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}
