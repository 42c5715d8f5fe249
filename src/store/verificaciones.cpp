#include "store/verificaciones.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "platform/mensajes.h"
#include "store/formularios.h"

#include <QDate>

namespace {

bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// What one character of a report counts for: its digit, 0 for anything else.
int ValorCaracter(QChar c) { return EsDigito(c) ? c.unicode() - '0' : 0; }

bool SoloDigitos(const QString &texto, std::initializer_list<int> posiciones)
{
    for (int i : posiciones)
        if (i >= texto.size() || !EsDigito(texto.at(i)))
            return false;
    return true;
}

// The whole-entry check tests the first character and never the middle one.
bool ReporteRechazadoAlIngresar(const QString &reporte, int largo)
{
    return reporte.size() != largo || ValorCaracter(reporte.front()) < 1 || ValorCaracter(reporte.front()) > 5
        || ValorCaracter(reporte.back()) < 1;
}

} // namespace

int LargoReporte(const QString &modo)
{
    return (modo == QLatin1String("CW") || modo == QLatin1String("Sat CW")) ? 3 : 2;
}

QString ValidaQSO()
{
    Form1 *f = form1();
    if (f->Corresponsal->text().isEmpty())
        return QStringLiteral("Falta el Corresponsal!");
    const int largo = LargoReporte(f->Combo1->texto());
    if (ReporteRechazadoAlIngresar(f->RSR->text(), largo))
        return QStringLiteral("Reporte Recibido no válido!");
    if (ReporteRechazadoAlIngresar(f->RSE->text(), largo))
        return QStringLiteral("Reporte Enviado no válido!");
    return QString();
}

int ReporteInvalido(const QString &reporte)
{
    const int largo = LargoReporte(form1()->Combo1->texto());
    if (reporte.size() != largo)
        return 1;
    if (largo == 2) {
        const int r = ValorCaracter(reporte.at(0));
        if (r < 1 || r > 5)
            return 1;
    } else {
        const int s = ValorCaracter(reporte.at(1));
        if (s < 1 || s > 9)
            return 1;
    }
    return ValorCaracter(reporte.back()) < 1 ? 1 : 0;
}

int ReporteIncorrecto(const QString &) { return 0; }

int HoraInvalida(const QString &hora)
{
    if (hora.size() != 5 || hora.at(2) != QLatin1Char(':'))
        return 1;
    // A half that is not two digits ("1?", " 7") would otherwise count as a
    // number and let an unreadable time be stored.
    if (!SoloDigitos(hora, {0, 1, 3, 4}))
        return 1;
    if (hora.left(2).toInt() > 23 || hora.mid(3, 2).toInt() > 59)
        return 1;
    return 0;
}

int FechaInvalida(const QString &fecha)
{
    if (fecha.size() != 10 || fecha.at(2) != QLatin1Char('/') || fecha.at(5) != QLatin1Char('/')
        || !SoloDigitos(fecha, {0, 1, 3, 4, 6, 7, 8, 9}))
        return 1;
    const int dia = fecha.left(2).toInt();
    const int mes = fecha.mid(3, 2).toInt();
    const int anio = fecha.mid(6, 4).toInt();
    if (dia > 31 || mes > 12)
        return 1;
    // Years before 0100 were never storable dates (the log's date range starts
    // there) and are typing slips; the rest is the Gregorian calendar.
    if (anio < 100)
        return 1;
    return QDate(anio, mes, dia).isValid() ? 0 : 1;
}

int FaltanDatosConcurso()
{
    Form4 *f = form4();
    const struct {
        QLineEdit *campo;
        const char *mensaje;
    } campos[] = {
        {f->Text2, "Falta su Señal Distintiva!"},
        {f->Fecha, "Falta la Fecha!"},
        {f->Hora, "Falta el QTR!"},
        {f->Corresponsal, "Falta el Corresponsal!"},
        {f->RSE, "Falta la Serie Enviada"},
        {f->RSR, "Falta la Serie Recibida"},
    };
    for (const auto &c : campos) {
        if (c.campo->text().isEmpty()) {
            MsgBox(QString::fromUtf8(c.mensaje), Botones::Ok, Icono::Exclamacion);
            c.campo->setFocus();
            return 1;
        }
    }
    return 0;
}
