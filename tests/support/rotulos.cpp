#include "rotulos.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

namespace {
QString sinAtajo(QString t)
{
    // "&&" shows one "&"; a single "&" only underlines the next letter.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

int anchoTexto(const QFontMetrics &fm, const QString &texto)
{
    int ancho = 0;
    for (const QString &linea : sinAtajo(texto).split(QLatin1Char('\n')))
        ancho = qMax(ancho, fm.horizontalAdvance(linea));
    return ancho;
}

QString describe(QWidget *ventana, QWidget *w, const QString &texto, int necesita, int tiene)
{
    return QStringLiteral("%1.%2: \"%3\" necesita %4 px, tiene %5")
        .arg(ventana->objectName(), w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                 : w->objectName(),
             texto)
        .arg(necesita)
        .arg(tiene);
}
} // namespace

QStringList RotulosQueNoCaben(QWidget *ventana)
{
    QStringList r;
    const auto controles = ventana->findChildren<QWidget *>();
    for (QWidget *w : controles) {
        if (!w->isVisibleTo(ventana))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            const QString t = l->text();
            if (t.isEmpty() || Qt::mightBeRichText(t))
                continue;
            const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (l->wordWrap()) {
                const int alto = l->heightForWidth(l->width());
                if (alto > l->height())
                    r << describe(ventana, l, t, alto, l->height()) + QStringLiteral(" de alto");
                continue;
            }
            const int indent = l->indent() > 0 ? l->indent() : 0;
            const int necesita = anchoTexto(l->fontMetrics(), t) + indent;
            if (necesita > area.width())
                r << describe(ventana, l, t, necesita, area.width());
            const int alto = int(sinAtajo(t).count(QLatin1Char('\n')) + 1) * l->fontMetrics().height();
            if (alto > l->height())
                r << describe(ventana, l, t, alto, l->height()) + QStringLiteral(" de alto");
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            auto *b = static_cast<QAbstractButton *>(w);
            if (b->text().isEmpty())
                continue;
            const int necesita = b->sizeHint().width();
            if (necesita > b->width())
                r << describe(ventana, b, b->text(), necesita, b->width());
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            if (b->text().isEmpty())
                continue;
            int necesita = anchoTexto(b->fontMetrics(), b->text()) + 6;
            if (!b->icon().isNull())
                necesita += b->iconSize().width() + 4;
            if (necesita > b->width())
                r << describe(ventana, b, b->text(), necesita, b->width());
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            if (g->title().isEmpty())
                continue;
            const int necesita = anchoTexto(g->fontMetrics(), g->title()) + 16;
            if (necesita > g->width())
                r << describe(ventana, g, g->title(), necesita, g->width());
        }
    }
    return r;
}
