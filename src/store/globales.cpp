/*
 * Defines the program-wide shared values with their fresh-start values, a reset that puts every
 * one of them back, and a lenient reader that turns the start of a text into a number.
 */
#include "store/globales.h"

QString LogEnUso;
QString VersionPrograma;
QString WebRnT;
bool PrimeraVez = false;
bool Cargando = false;
bool ProgramaListo = false;
int CampoConFoco = 0;
bool TeclaCtrl = false;
int CuentaFilas = 0;
QString IndicativoBuscado;
bool BusquedaDesdeEdicion = false;
bool IgnorarRespuestas = false;
bool ComentarioComoQSLMSG = false;
QStringList TablaDXCC;
QStringList ListaMaster;
long CuentaMaster = 0;
QDate FechaMaster;

void ReiniciaGlobales()
{
    LogEnUso.clear();
    VersionPrograma.clear();
    WebRnT.clear();
    PrimeraVez = false;
    Cargando = false;
    ProgramaListo = false;
    CampoConFoco = 0;
    TeclaCtrl = false;
    CuentaFilas = 0;
    IndicativoBuscado.clear();
    BusquedaDesdeEdicion = false;
    IgnorarRespuestas = false;
    ComentarioComoQSLMSG = false;
    TablaDXCC.clear();
    ListaMaster.clear();
    CuentaMaster = 0;
    FechaMaster = QDate();
}

// Copies only the leading numeric part into a buffer before converting, so trailing text is
// ignored: "  -12.5kHz" gives -12.5, "3.1.4" stops at the second point and gives 3.1, and "abc",
// "-" or "." give 0 because no digit was seen.
double Val(const QString &texto)
{
    int i = 0;
    const int n = int(texto.size());
    while (i < n && (texto.at(i) == QLatin1Char(' ') || texto.at(i) == QLatin1Char('\t')))
        ++i;
    QString num;
    if (i < n && (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+')))
        num += texto.at(i++);
    bool punto = false, digitos = false;
    while (i < n) {
        const QChar c = texto.at(i);
        // Only ASCII digits count, so any other Unicode digit ends the number.
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
            digitos = true;
        } else if (c == QLatin1Char('.') && !punto) {
            num += c;
            punto = true;
        } else
            break;
        ++i;
    }
    if (!digitos)
        return 0;
    return num.toDouble();
}
