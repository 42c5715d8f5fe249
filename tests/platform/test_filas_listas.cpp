// The rows of the lists (main, search, contest, award, analysis windows) show
// the accents of capitals: a row is painted with "ÁÉÍÓÚÑ" and with
// "AEIOUN", and what differs (the accents' ink) must be all the ink those
// accents have when the same text is drawn with the list's font and nothing
// cuts it; at both screen sizes the windows are laid out for.
#include "support/entorno.h"

#include "contest/form4.h"
#include "contest/lista_concurso.h"
#include "contest_output/form13.h"
#include "exchange/form6.h"
#include "main/form1.h"
#include "online/form14.h"
#include "store/basededatos.h"
#include "store/escalado.h"
#include "store/formularios.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

class PruebaFilasListas : public QObject {
    Q_OBJECT
private slots:
    void acentosDentroDeLaFila_data();
    void acentosDentroDeLaFila();
};

namespace {

const QString kConAcentos = QStringLiteral("ÁÉÍÓÚÑ");
const QString kSinAcentos = QStringLiteral("AEIOUN");

// Pixels where two paintings differ clearly (anti-aliasing's faint edges aside).
int diferentes(const QImage &a, const QImage &b)
{
    int n = 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    for (int f = 0; f < qMin(x.height(), y.height()); ++f)
        for (int c = 0; c < qMin(x.width(), y.width()); ++c) {
            const QRgb p = x.pixel(c, f), q = y.pixel(c, f);
            if (qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))) > 64)
                ++n;
        }
    return n;
}

// The accents' ink drawn with `fuente` in the given colours where nothing cuts them.
int tintaLibre(const QFont &fuente, const QColor &texto, const QColor &fondo)
{
    const QFontMetrics fm(fuente);
    auto pinta = [&](const QString &t) {
        QImage i(fm.horizontalAdvance(t) + 20, 4 * fm.height(), QImage::Format_RGB32);
        i.fill(fondo);
        QPainter p(&i);
        p.setFont(fuente);
        p.setPen(texto);
        p.drawText(QPoint(10, 2 * fm.height()), t);
        return i;
    };
    return diferentes(pinta(kConAcentos), pinta(kSinAcentos));
}

// The accents' ink as the list paints them in its cell: `pon` writes a text
// into the cell.
int tintaEnLaLista(QAbstractItemView *v, const std::function<void(const QString &)> &pon)
{
    v->clearSelection();
    v->setCurrentIndex(QModelIndex());
    // A list lays its items out after the event loop turns.
    auto pinta = [&](const QString &t) {
        pon(t);
        v->doItemsLayout();
        QCoreApplication::processEvents();
        return v->viewport()->grab().toImage();
    };
    const QImage sin = pinta(kSinAcentos);
    const QImage con = pinta(kConAcentos);
    return diferentes(sin, con);
}

// The column a list shows widest: room for the whole text.
int columnaAncha(QTreeView *v)
{
    int mejor = 0;
    for (int c = 1; c < v->header()->count(); ++c)
        if (v->header()->sectionSize(c) > v->header()->sectionSize(mejor))
            mejor = c;
    return mejor;
}

// A list whose cells come from the log: its model gives text, alignment and
// colour only, so a model of those same texts shows rows of the same height.
std::function<void(const QString &)> conModeloDeTexto(QAbstractItemView *v, int columnas, int columna)
{
    auto *m = new QStandardItemModel(3, columnas, v);
    v->setModel(m);
    return [m, columna](const QString &t) {
        for (int f = 0; f < m->rowCount(); ++f)
            m->setItem(f, columna, new QStandardItem(t));
    };
}

std::function<void(const QString &)> enArbol(QTreeWidget *v)
{
    v->clear();
    const int columna = columnaAncha(v);
    for (int f = 0; f < 3; ++f)
        new QTreeWidgetItem(v);
    return [v, columna](const QString &t) {
        for (int f = 0; f < v->topLevelItemCount(); ++f)
            v->topLevelItem(f)->setText(columna, t);
    };
}

std::function<void(const QString &)> enListaSimple(QListWidget *v)
{
    v->clear();
    v->addItems({QString(), QString(), QString()});
    return [v](const QString &t) {
        for (int f = 0; f < v->count(); ++f)
            v->item(f)->setText(t);
    };
}

} // namespace

void PruebaFilasListas::acentosDentroDeLaFila_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QSize>("pantalla");
    for (const QSize &p : {QSize(1366, 768), QSize(1920, 1080)})
        for (const char *l : {"principal", "búsqueda", "concurso", "duplicados del concurso", "premio", "premio, datos",
                              "análisis", "análisis, multiplicadores"})
            QTest::addRow("%s, %dx%d", l, p.width(), p.height()) << QString::fromUtf8(l) << p;
}

void PruebaFilasListas::acentosDentroDeLaFila()
{
    QFETCH(QString, lista);
    QFETCH(QSize, pantalla);
    EntornoPrueba e;
    FijaTamanoPantalla(pantalla);
    QVERIFY(VerificaColumnasNuevas());
    QWidget *ventana = nullptr;
    QAbstractItemView *v = nullptr;
    std::function<void(const QString &)> pon;
    if (lista == QLatin1String("principal")) {
        Form1 *f = form1();
        ventana = f;
        v = f->ListView2;
    } else if (lista == QLatin1String("búsqueda")) {
        Form6 *f = form6();
        ventana = f;
        v = f->ListView2;
        pon = conModeloDeTexto(v, f->ListView2->model()->columnCount(), columnaAncha(f->ListView2));
    } else if (lista.startsWith(QLatin1String("concurso")) || lista.startsWith(QLatin1String("duplicados"))) {
        Form4 *f = form4();
        ventana = f;
        if (lista.startsWith(QLatin1String("concurso"))) {
            v = f->ListView2;
            int columna = 0;
            for (int c = 1; c < f->ListView2->horizontalHeader()->count(); ++c)
                if (f->ListView2->columnWidth(c) > f->ListView2->columnWidth(columna))
                    columna = c;
            pon = conModeloDeTexto(v, f->ListView2->horizontalHeader()->count(), columna);
        } else {
            v = f->ListView1;
        }
    } else if (lista.startsWith(QLatin1String("premio"))) {
        Form14 *f = form14();
        ventana = f;
        if (lista == QLatin1String("premio")) {
            v = f->ListView2;
        } else {
            v = f->ListView1;
            pon = conModeloDeTexto(v, 2, 0);
            f->ListView1->setColumnWidth(0, 300);
        }
    } else {
        Form13 *f = form13();
        ventana = f;
        if (lista == QLatin1String("análisis"))
            v = f->ListView1;
        else
            v = f->List1;
    }
    QVERIFY(v);
    ventana->show();
    QVERIFY(QTest::qWaitForWindowExposed(ventana));
    if (!pon) {
        if (auto *arbol = qobject_cast<QTreeWidget *>(v))
            pon = enArbol(arbol);
        else if (auto *simple = qobject_cast<QListWidget *>(v))
            pon = enListaSimple(simple);
    }
    QVERIFY(pon);
    // A list the window keeps hidden until it has rows (the search's, the
    // analysis's) is shown as it then is.
    for (QWidget *w = v; w && w != ventana; w = w->parentWidget())
        w->show();
    QVERIFY2(v->isVisible() && v->viewport()->height() > 0, qPrintable(lista));
    const int libre = tintaLibre(v->font(), v->palette().color(QPalette::Text), v->palette().color(QPalette::Base));
    QVERIFY(libre > 0);
    const int enFila = tintaEnLaLista(v, pon);
    // Three rows hold the text: each must show its accents whole.
    QVERIFY2(enFila >= 3 * libre * 9 / 10,
             qPrintable(QStringLiteral("%1 px of accents in the rows of %2, %3 px each where nothing cuts them "
                                       "(font %4, row %5 px)")
                            .arg(enFila)
                            .arg(lista)
                            .arg(libre)
                            .arg(v->font().toString())
                            .arg(v->visualRect(v->model()->index(0, 0)).height())));
    DestruyeFormularios();
}

QTEST_MAIN(PruebaFilasListas)
#include "test_filas_listas.moc"
