#include "store/bandas.h"

#include "main/form1.h"
#include "platform/mensajes.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

QString TextoDe(QWidget *w)
{
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *t = qobject_cast<QLineEdit *>(w))
        return t->text();
    return QString();
}

} // namespace

QString BandaDeMHz(const QString &MHz, bool con23cm)
{
    const double m = Val(MHz);
    const struct {
        double desde, hasta;
        const char *banda;
    } plan[] = {
        {1, 1, "160m"},     {3, 3, "80m"},      {5, 5, "60m"},    {7, 7, "40m"},
        {10, 10, "30m"},    {14, 14, "20m"},    {18, 18, "17m"},  {21, 21, "15m"},
        {24, 24, "12m"},    {28, 29, "10m"},    {50, 54, "6m"},   {144, 147, "2m"},
        {220, 224, "1.25m"}, {430, 443, "70cm"},
    };
    for (const auto &b : plan)
        if (m >= b.desde && m <= b.hasta)
            return QString::fromLatin1(b.banda);
    if (con23cm && m == 1267)
        return QStringLiteral("23cm");
    return QString();
}

bool FueraDeBanda(const QString &banda, const QString &kHz)
{
    const double k = Val(kHz);
    if (banda == QLatin1String("80m"))
        return k < 500;
    if (banda == QLatin1String("30m"))
        return k > 250;
    if (banda == QLatin1String("12m"))
        return k < 890;
    return false;
}

int MarcaBanda(const QString &MHz, const QString &kHz, bool cargando, QWidget *cajaMHz, QLineEdit *cajaKHz,
               QLabel *etiqueta)
{
    const QString banda = BandaDeMHz(MHz, !cargando);
    if (!cargando && FueraDeBanda(banda, kHz)) {
        MsgBox(TextoDe(cajaMHz) + QLatin1Char('.') + (cajaKHz ? cajaKHz->text() : QString())
                   + QStringLiteral(" KHz\n\nFuera de banda!"),
               Botones::Ok, Icono::Exclamacion);
        if (cajaKHz)
            cajaKHz->setFocus();
    }
    if (etiqueta)
        etiqueta->setText(banda);
    return 0;
}

int BandaDeFrecuencia(const QString &MHz, const QString &kHz)
{
    Form1 *f = form1();
    return MarcaBanda(MHz, kHz, Cargando, f->mhz, f->Text1, f->Label7);
}
