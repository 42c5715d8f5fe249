// The lists read at any screen size: at 1366 x 768 and at 1920 x 1080 no
// heading and no cell of the log list, the search list, the contest list or
// the duplicate panel is cut, for the widest real values they hold.
#include "support/entorno.h"
#include "contest/concurso_prueba.h"

#include "exchange/form6.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "store/escalado.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QtTest>

using namespace prueba;

namespace {

// Real calls (portable, maritime mobile, DXpeditions', two as long as the call
// boxes take: 15 characters, one of them of the widest letters), every
// province the suffixes give, frequencies up to 23 cm, seven-digit serials.
const QString kMasLargo = QStringLiteral("VP2M/WW1WWW/QRP");
const QString kMasLargoConcurso = QStringLiteral("MW0WWW/WW1WWW/M");
const QStringList kIndicativos = {QStringLiteral("LU1ABC"),      QStringLiteral("LU8DXW/P"),
                                  QStringLiteral("AY0ZZZ"),      QStringLiteral("LW9WWW/MM"),
                                  QStringLiteral("L21WMW"),      QStringLiteral("CE0Y/LU1ZZZ"),
                                  QStringLiteral("XE1/WW1WWW"),  QStringLiteral("VP8/LU1ZZZ/MM"),
                                  kMasLargo,                     kMasLargoConcurso};
const QStringList kFrecuencias = {QStringLiteral("1.840"), QStringLiteral("7.100"), QStringLiteral("144.390"),
                                  QStringLiteral("1296.000"), QStringLiteral("28.495")};
const QStringList kSeries = {QStringLiteral("1000000"), QStringLiteral("9999999"), QStringLiteral("8888888")};

QStringList Provincias()
{
    QStringList r;
    for (char c = 'A'; c <= 'Z'; ++c)
        for (const char *segunda : {"A", "Z"}) {
            const QString p = ProvinciaDeSufijo(QString(QLatin1Char(c)) + QLatin1String(segunda));
            if (!p.isEmpty() && !r.contains(p))
                r << p;
        }
    return r;
}

// Every visible column shows its heading and each of its cells whole, in the
// font the list draws with: the item delegate's margins, the header's own.
template <class Vista>
QStringList CeldasCortadas(Vista *lista)
{
    QStringList cortadas;
    const QAbstractItemModel *m = lista->model();
    const QFontMetrics fm(lista->font());
    const QFontMetrics fmTitulo(lista->header()->font());
    const int margen = 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1);
    const int margenTitulo = 2 * lista->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lista);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (lista->isColumnHidden(c))
            continue;
        const int ancho = lista->columnWidth(c);
        const QString titulo = m->headerData(c, Qt::Horizontal).toString();
        if (fmTitulo.horizontalAdvance(titulo) + margenTitulo > ancho)
            cortadas << titulo;
        for (int i = 0; i < m->rowCount(); ++i) {
            const QString t = m->index(i, c).data().toString();
            if (fm.horizontalAdvance(t) + margen > ancho)
                cortadas << titulo + QLatin1Char('=') + t;
        }
    }
    return cortadas;
}

// One page of the log "Campo" with every value of the tables above.
void LlenaLog()
{
    const QStringList provincias = Provincias();
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.empiezaTransaccion());
    for (int i = 0; i < 20; ++i) {
        const QString frec = kFrecuencias.at(i % kFrecuencias.size());
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {},
                             {{QStringLiteral("Modo"), i % 2 ? QStringLiteral("DVoice") : QStringLiteral("Echo IP")},
                              {QStringLiteral("Banda"), i % 3 ? QStringLiteral("1.25m") : QStringLiteral("160m")},
                              {QStringLiteral("MyCall"), kIndicativos.at((i + 1) % kIndicativos.size())},
                              {QStringLiteral("Estacion"), kIndicativos.at(i % kIndicativos.size())},
                              {QStringLiteral("Fecha"), QStringLiteral("28/02/2024")},
                              {QStringLiteral("Hora"), QStringLiteral("23:%1:00").arg(i + 10)},
                              {QStringLiteral("RSE"), QStringLiteral("599")},
                              {QStringLiteral("RSR"), QStringLiteral("59+")},
                              {QStringLiteral("Obs"), QStringLiteral("73")},
                              {QStringLiteral("Operador"), kIndicativos.at((i + 2) % kIndicativos.size())},
                              {QStringLiteral("Nombre Log"), QStringLiteral("Campo")},
                              {QStringLiteral("Frecuencia"), frec},
                              {QStringLiteral("MiGrid"), QStringLiteral("GF05TJ")},
                              {QStringLiteral("SuGrid"), QStringLiteral("FF78WW")},
                              {QStringLiteral("RnT"), QStringLiteral("2")},
                              {QStringLiteral("Nombre_Sat"), i % 2 ? QStringLiteral("MO-122") : QStringLiteral("AO-91")},
                              {QStringLiteral("Argento"), provincias.at(i % provincias.size())},
                              {QStringLiteral("SOTA"), QStringLiteral("W4G/NG-001")},
                              {QStringLiteral("IOTA"), QStringLiteral("SA-022")},
                              {QStringLiteral("POTA"), QStringLiteral("AR-0001")},
                              {QStringLiteral("MYSOTA"), QStringLiteral("LU/BA-001")}})
                > 0);
    }
    QVERIFY(b.confirmaTransaccion());
}

} // namespace

class PruebaColumnasListas : public QObject {
    Q_OBJECT
private slots:
    void listaDelLog_data();
    void listaDelLog();
    void listaDeBusqueda_data();
    void listaDeBusqueda();
    void listasDelConcurso_data();
    void listasDelConcurso();
};

namespace {
void Pantallas()
{
    QTest::addColumn<QSize>("pantalla");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void RevisaPaginas(Form1 *f)
{
    CargaLog(LogEnUso, 1);
    QCOMPARE(f->ListView2->topLevelItemCount(), 20);
    QCOMPARE(CeldasCortadas(f->ListView2).join(QStringLiteral(", ")), QString());
}
} // namespace

void PruebaColumnasListas::listaDelLog_data() { Pantallas(); }

void PruebaColumnasListas::listaDelLog()
{
    QFETCH(QSize, pantalla);
    EntornoPrueba e;
    FijaTamanoPantalla(pantalla);
    Form1 *f = form1();
    for (QTimer *t : {f->Timer1, f->Timer2, f->Timer7})
        t->stop();
    // After the start-up probe, which adds the newer columns.
    LlenaLog();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QApplication::processEvents();
    const double escala = pantalla.width() / 1366.0;
    QVERIFY(qAbs(f->ListView2->font().pointSizeF() - 8.25 * escala) < 1.0);
    LogEnUso = QStringLiteral("Campo");
    f->ListView2->clear();
    RevisaPaginas(f);
    // The columns follow the fonts: the list's room is used, not a third left empty.
    const int usado = f->ListView2->header()->length();
    QVERIFY2(usado > f->ListView2->viewport()->width() * 0.8,
             qPrintable(QStringLiteral("%1 de %2").arg(usado).arg(f->ListView2->viewport()->width())));
}

void PruebaColumnasListas::listaDeBusqueda_data() { Pantallas(); }

void PruebaColumnasListas::listaDeBusqueda()
{
    QFETCH(QSize, pantalla);
    EntornoPrueba e;
    FijaTamanoPantalla(pantalla);
    Form1 *f1 = form1();
    for (QTimer *t : {f1->Timer1, f1->Timer2, f1->Timer7})
        t->stop();
    LlenaLog();
    LogEnUso = QStringLiteral("Campo");
    Form6 *f = form6();
    f->LlenaApertura();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QCOMPARE(f->Filas(), 20);
    QCOMPARE(CeldasCortadas(f->ListView2).join(QStringLiteral(", ")), QString());
    // Sorted by a header, the arrow beside it leaves the heading whole.
    f->ListView2_ColumnClick(5);
    QApplication::processEvents();
    QCOMPARE(CeldasCortadas(f->ListView2).join(QStringLiteral(", ")), QString());
}

void PruebaColumnasListas::listasDelConcurso_data() { Pantallas(); }

void PruebaColumnasListas::listasDelConcurso()
{
    QFETCH(QSize, pantalla);
    EntornoPrueba e;
    FijaTamanoPantalla(pantalla);
    Cabecera(QStringLiteral("Maratón"), QStringLiteral("Incremental"));
    // Every call once, and the longest the contest takes on two modes of the band, three times.
    QStringList senales = kIndicativos;
    senales << kMasLargoConcurso << kMasLargoConcurso << kMasLargoConcurso;
    for (int i = 0; i < senales.size(); ++i)
        QSO(QStringLiteral("Maratón"), i % 2 ? QStringLiteral("CW") : QStringLiteral("SSB"), QStringLiteral("160m"),
            senales.at(i), QStringLiteral("20240228"), QStringLiteral("23%1").arg(40 + i), kSeries.at(i % kSeries.size()),
            kSeries.at((i + 1) % kSeries.size()));
    {
        // Worked from a station whose own call is as long as its box takes.
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.ejecuta(QStringLiteral("UPDATE Tabla2 SET [MyCall]=? WHERE [Estacion]=?"), {kMasLargo, kMasLargoConcurso}));
    }
    Form4 *f = AbreConcurso(QStringLiteral("Maratón"), QStringLiteral("Incremental"));
    QVERIFY(f);
    QApplication::processEvents();
    QCOMPARE(f->ListView2->Filas(), senales.size());
    QCOMPARE(CeldasCortadas(f->ListView2).join(QStringLiteral(", ")), QString());
    // The duplicate panel of the longest call the contest's call box takes:
    // every column in view, none cut.
    f->Corresponsal->setFocus();
    Teclea(f->Corresponsal, kMasLargoConcurso);
    QApplication::processEvents();
    QTreeView *panel = f->ListView1;
    QVERIFY(panel->isVisible());
    QVERIFY(f->ListView1->topLevelItemCount() > 0);
    QCOMPARE(CeldasCortadas(panel).join(QStringLiteral(", ")), QString());
    QVERIFY(!panel->horizontalScrollBar()->isVisible());
    QVERIFY2(panel->header()->length() <= panel->viewport()->width(),
             qPrintable(QStringLiteral("%1 de %2").arg(panel->header()->length()).arg(panel->viewport()->width())));
}

QTEST_MAIN(PruebaColumnasListas)
#include "test_columnas_listas.moc"
