#include "support/entorno.h"
#include "support/rotulos.h"
#include "support/servidor_http.h"

#include "main/form1.h"
#include "online/form14.h"
#include "platform/ajustes.h"
#include "platform/basedatos.h"
#include "platform/shell.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

namespace {

// A QSO of the data list as "Provincia|Banda|RnT|Satélite|SuGrid".
FilaDatosPremio Fila(const QString &descripcion)
{
    const QStringList p = descripcion.split(QLatin1Char('|'));
    FilaDatosPremio f;
    f.sub[kPremioProvincia] = p.value(0);
    f.sub[kPremioBanda] = p.value(1);
    f.sub[kPremioRnT] = p.value(2);
    f.sub[kPremioSatelite] = p.value(3);
    f.sub[kPremioSuGrid] = p.value(4);
    f.sub[5] = QStringLiteral("SSB");
    return f;
}

// Builds the window from these QSOs, as an activation does.
Form14 *Construye(const QStringList &descripciones)
{
    std::vector<FilaDatosPremio> filas;
    for (const QString &d : descripciones)
        filas.push_back(Fila(d));
    Form14 *v = form14();
    v->DatosPremio->reemplaza(std::move(filas));
    CuentaFilas = int(descripciones.size());
    v->Form_Activate();
    return v;
}

// The state icon of a cell: 0 none, 1 worked, 2 uploaded, 3 confirmed, -1 unknown.
int IconoCelda(Form14 *v, const QTreeWidgetItem *it, int columna)
{
    const QIcon i = it->icon(columna);
    if (i.isNull())
        return 0;
    for (int n = 1; n <= 3; ++n)
        if (i.cacheKey() == v->ImageList1[size_t(n)].cacheKey())
            return n;
    return -1;
}

int ColumnaDe(const QString &cabecera)
{
    for (int c = 0; c < 12; ++c)
        if (Form14::ColumnasBanda[size_t(c)] == cabecera)
            return 3 + c;
    return -1;
}

QTreeWidgetItem *FilaDe(Form14 *v, const QString &provincia)
{
    for (int i = 0; i < v->ListView2->topLevelItemCount(); ++i)
        if (v->ListView2->topLevelItem(i)->text(2) == provincia)
            return v->ListView2->topLevelItem(i);
    return nullptr;
}

QStringList Lista(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

QStringList Columna(const QTreeWidget *t, int c)
{
    QStringList r;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        r << t->topLevelItem(i)->text(c);
    return r;
}

void Qso(Base &b, const QString &log, const QString &estacion, const QString &fecha, const QString &hora,
         const QString &argento, const QString &rnt = QStringLiteral("1"), const QString &suGrid = QString(),
         const QString &banda = QStringLiteral("40m"), const QString &modo = QStringLiteral("SSB"))
{
    QMap<int, QString> v{{1, modo}, {2, banda}, {3, QStringLiteral("LU1ABC")}, {4, estacion}, {5, fecha},
                         {7, QStringLiteral("59")}, {8, QStringLiteral("57")}, {9, QStringLiteral("obs ") + estacion},
                         {10, QStringLiteral("Op")}, {11, log}, {12, QStringLiteral("7.100")},
                         {13, QStringLiteral("GF05")}, {14, suGrid}, {15, rnt}};
    if (!hora.isNull())
        v.insert(6, hora);
    if (!argento.isNull())
        v.insert(17, argento);
    QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), v) > 0);
}

// The main window, ready, showing the log in use.
Form1 *Principal(const QString &log)
{
    Form1 *f = form1();
    for (QTimer *t : {f->Timer1, f->Timer2, f->Timer7})
        t->stop();
    LogEnUso = log;
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    return f;
}

} // namespace

class PruebaPremio : public QObject {
    Q_OBJECT
private slots:
    void grilla_data();
    void grilla();
    void sinFilasGrillaVacia();
    void cuadrosConfirmadosYTrabajados();
    void cuentaMayorQueLaListaNoLeeDeMas();
    void ordenaPorColumna();
    void disposicion();
    void reactivarReconstruye();
    void imagenAbreLaWeb();
    void cargaDelLog();
    void cargaDelLogMuestraLaGrilla();
    void barraCiclica();
    void logSinProvinciasAbreVacio();
    void baseIlegibleAvisa();
    void panelDeMiembros();
    void panelDeMiembrosSinConexion();
};

void PruebaPremio::grilla_data()
{
    // QSOs "Provincia|Banda|RnT|Satélite|SuGrid"; cells "Provincia|columna|icono";
    // totals "columna=c/s"; green provinces.
    QTest::addColumn<QStringList>("qsos");
    QTest::addColumn<QStringList>("celdas");
    QTest::addColumn<QStringList>("totales");
    QTest::addColumn<QStringList>("verdes");
    QTest::newRow("el mejor estado gana") << QStringList{"Salta|40m|2", "Salta|40m|", "Salta|40m|1"}
                                          << QStringList{"Salta|40m|3"} << QStringList{"40m=1/0"}
                                          << QStringList{"Salta"};
    QTest::newRow("el orden no importa") << QStringList{"Salta|40m|", "Salta|40m|1", "Salta|40m|2"}
                                         << QStringList{"Salta|40m|3"} << QStringList{"40m=1/0"}
                                         << QStringList{"Salta"};
    QTest::newRow("solo trabajado") << QStringList{"Chaco|20m|", "Chaco|20m|0"} << QStringList{"Chaco|20m|1"}
                                    << QStringList{} << QStringList{};
    QTest::newRow("subido") << QStringList{"Chubut|80m|1", "Chubut|80m|0"} << QStringList{"Chubut|80m|2"}
                            << QStringList{"80m=0/1"} << QStringList{};
    QTest::newRow("banda en mayúsculas") << QStringList{"Jujuy|40M|2"} << QStringList{"Jujuy|40m|3"}
                                         << QStringList{"40m=1/0"} << QStringList{"Jujuy"};
    QTest::newRow("bandas sin columna") << QStringList{"Jujuy|2m|2", "Jujuy|70cm|1", "Jujuy|23cm|", "Jujuy|1.25m|2"}
                                        << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("satélite en 10m") << QStringList{"Neuquén|10m|1|AO-91"} << QStringList{"Neuquén|10m|2", "Neuquén|Sat|2"}
                                     << QStringList{"10m=0/1", "Sat=0/1"} << QStringList{};
    QTest::newRow("satélite en 2m") << QStringList{"Neuquén|2m|2|SO-50"} << QStringList{"Neuquén|Sat|3"}
                                    << QStringList{"Sat=1/0"} << QStringList{"Neuquén"};
    QTest::newRow("texto de banda Sat no es satélite")
        << QStringList{"Neuquén|Sat|2"} << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("provincia desconocida") << QStringList{"Montevideo|40m|2", "córdoba|40m|2"} << QStringList{}
                                           << QStringList{} << QStringList{};
    QTest::newRow("varias provincias y bandas")
        << QStringList{"Capital|160m|2", "Antártida|6m|1", "Córdoba|40m|2", "Santa Fe|40m|2", "Mendoza|40m|1",
                       "Tierra del Fuego|60m|"}
        << QStringList{"Capital|160m|3", "Antártida|6m|2", "Córdoba|40m|3", "Santa Fe|40m|3", "Mendoza|40m|2",
                       "Tierra del Fuego|60m|1"}
        << QStringList{"160m=1/0", "6m=0/1", "40m=2/1"} << QStringList{"Capital", "Córdoba", "Santa Fe"};
    QTest::newRow("estado raro cuenta como número") << QStringList{"Salta|15m| 2 x", "Salta|12m|abc"}
                                                    << QStringList{"Salta|15m|3", "Salta|12m|1"}
                                                    << QStringList{"15m=1/0"} << QStringList{"Salta"};
}

void PruebaPremio::grilla()
{
    QFETCH(QStringList, qsos);
    QFETCH(QStringList, celdas);
    QFETCH(QStringList, totales);
    QFETCH(QStringList, verdes);
    EntornoPrueba e;
    Form14 *v = Construye(qsos);
    QCOMPARE(v->ListView2->columnCount(), 15);
    QCOMPARE(v->ListView2->topLevelItemCount(), 26);

    QMap<QPair<QString, int>, int> esperadas;
    for (const QString &c : celdas) {
        const QStringList p = c.split(QLatin1Char('|'));
        esperadas.insert({p[0], ColumnaDe(p[1])}, p[2].toInt());
    }
    QMap<int, QString> totalEsperado;
    for (const QString &t : totales)
        totalEsperado.insert(ColumnaDe(t.section(QLatin1Char('='), 0, 0)), t.section(QLatin1Char('='), 1));

    for (int i = 0; i < 25; ++i) {
        const QTreeWidgetItem *it = v->ListView2->topLevelItem(i);
        const QString provincia = ProvinciasArgentinas[size_t(i)];
        QCOMPARE(it->text(0), QStringLiteral("nombre1"));
        QCOMPARE(it->text(2), provincia);
        for (int c = 3; c < 15; ++c) {
            QVERIFY(it->text(c).isEmpty());
            QCOMPARE(IconoCelda(v, it, c), esperadas.value({provincia, c}, 0));
        }
        QCOMPARE(it->foreground(2).color(), verdes.contains(provincia) ? ColorVB(0x8000) : ColorVB(0x40C0));
    }
    const QTreeWidgetItem *t = v->ListView2->topLevelItem(25);
    QCOMPARE(t->text(0), QStringLiteral("nombre1"));
    QCOMPARE(t->text(2), QStringLiteral("Confirmados/Trabajados"));
    for (int c = 3; c < 15; ++c)
        QCOMPARE(t->text(c), totalEsperado.value(c, QStringLiteral("0/0")));
}

void PruebaPremio::sinFilasGrillaVacia()
{
    EntornoPrueba e;
    Form14 *v = Construye({});
    QCOMPARE(v->ListView2->topLevelItemCount(), 26);
    for (int i = 0; i < 25; ++i) {
        for (int c = 3; c < 15; ++c)
            QCOMPARE(IconoCelda(v, v->ListView2->topLevelItem(i), c), 0);
        QCOMPARE(v->ListView2->topLevelItem(i)->foreground(2).color(), ColorVB(0x40C0));
    }
    for (int c = 3; c < 15; ++c)
        QCOMPARE(v->ListView2->topLevelItem(25)->text(c), QStringLiteral("0/0"));
    QCOMPARE(v->Frame2->title(), QStringLiteral("Confirmadas (0)"));
    QCOMPARE(v->Frame3->title(), QStringLiteral("Trabajadas (0)"));
    QCOMPARE(v->List1->count(), 0);
    QCOMPARE(v->List2->count(), 0);
    QVERIFY(!v->ProgressBar1->isVisibleTo(v));
    QVERIFY(v->Frame4->isVisibleTo(v));
    QCOMPARE(v->ProgressBar1->maximum(), 26);
    QCOMPARE(v->ProgressBar1->value(), 25);
}

void PruebaPremio::cuadrosConfirmadosYTrabajados()
{
    EntornoPrueba e;
    Form14 *v = Construye({
        "Salta|40m||| FF7",   // blank start is a square of its own: " FF7"
        "Salta|40m|1||FF78",  // worked, later confirmed elsewhere
        "Salta|40m|0||FG80",  // worked, later confirmed elsewhere (right after the one above)
        "Salta|40m|||GG11",   // worked only
        "Salta|40m|2||GF05TJ",
        "Salta|20m|2||GF05",  // the same square as GF05TJ
        "Salta|20m|2||FF78AA",
        "Salta|20m|2||FG80",
        "Salta|20m|1||GG11xx",
        "Salta|20m|2||",      // no square
        "Salta|20m|2||    ZZ",  // four blanks: no square
        "Salta|20m|1||gf05",  // compared exactly: another square than GF05
    });
    QCOMPARE(Lista(v->List1), (QStringList{"GF05", "FF78", "FG80"}));
    QCOMPARE(Lista(v->List2), (QStringList{" FF7", "GG11", "gf05"}));
    QCOMPARE(v->Frame2->title(), QStringLiteral("Confirmadas (3)"));
    QCOMPARE(v->Frame3->title(), QStringLiteral("Trabajadas (3)"));
    QCOMPARE(ColorTexto(v->List1), ColorVB(0x8000));
    QCOMPARE(ColorTexto(v->List2), ColorVB(0x80));
    QCOMPARE(ColorFondo(v->List1), ColorVB(0xE0E0E0));
}

void PruebaPremio::cuentaMayorQueLaListaNoLeeDeMas()
{
    EntornoPrueba e;
    Form14 *v = form14();
    std::vector<FilaDatosPremio> filas{Fila(QStringLiteral("Salta|40m|2")), Fila(QStringLiteral("Chaco|40m|2"))};
    v->DatosPremio->reemplaza(std::move(filas));
    CuentaFilas = 1;  // only the first row counts
    v->Form_Activate();
    QCOMPARE(IconoCelda(v, FilaDe(v, QStringLiteral("Salta")), ColumnaDe(QStringLiteral("40m"))), 3);
    QCOMPARE(IconoCelda(v, FilaDe(v, QStringLiteral("Chaco")), ColumnaDe(QStringLiteral("40m"))), 0);
    CuentaFilas = 7;
    v->Form_Activate();
    QCOMPARE(IconoCelda(v, FilaDe(v, QStringLiteral("Chaco")), ColumnaDe(QStringLiteral("40m"))), 3);
}

void PruebaPremio::ordenaPorColumna()
{
    EntornoPrueba e;
    Form14 *v = Construye({"Salta|40m|2"});
    QStringList nombres;
    for (const QString &p : ProvinciasArgentinas)
        nombres << p;
    nombres << QStringLiteral("Confirmados/Trabajados");
    QCOMPARE(Columna(v->ListView2, 2), nombres);

    QStringList ascendente = nombres;
    QCollator c(QLocale(QLocale::Spanish, QLocale::Argentina));
    std::sort(ascendente.begin(), ascendente.end(), [&](const QString &a, const QString &b) { return c.compare(a, b) < 0; });
    QStringList descendente = ascendente;
    std::reverse(descendente.begin(), descendente.end());

    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QTest::mouseClick(v->ListView2->header()->viewport(), Qt::LeftButton, {},
                      QPoint(v->ListView2->header()->sectionViewportPosition(2) + 10, 5));
    QCOMPARE(Columna(v->ListView2, 2), ascendente);
    // Accents sort as a reader expects; the totals row goes with the rest.
    QVERIFY(ascendente.indexOf(QStringLiteral("Córdoba")) < ascendente.indexOf(QStringLiteral("Corrientes")));
    QVERIFY(ascendente.indexOf(QStringLiteral("Confirmados/Trabajados")) < ascendente.indexOf(QStringLiteral("Córdoba")));
    v->ListView2_ColumnClick(2);
    QCOMPARE(Columna(v->ListView2, 2), descendente);

    // The hidden "ID" column sorts by "160m", whose cells hold no text.
    v->ListView2_ColumnClick(1);
    QCOMPARE(v->ListView2->sortColumn(), 3);

    // A rebuild keeps the order chosen.
    v->ListView2_ColumnClick(2);
    v->Form_Activate();
    QCOMPARE(Columna(v->ListView2, 2), descendente);
    QCOMPARE(IconoCelda(v, FilaDe(v, QStringLiteral("Salta")), ColumnaDe(QStringLiteral("40m"))), 3);
    v->hide();
}

void PruebaPremio::disposicion()
{
    EntornoPrueba e;
    // Capital worked: the first row carries an icon, which can make every row taller.
    Form14 *v = Construye({"Capital|40m|2||GF05", "Salta|Sat|1|so-50|"});
    QCOMPARE(v->windowTitle(), QStringLiteral("Argentina en RnT"));
    QStringList cabeceras;
    for (int c = 0; c < 15; ++c)
        cabeceras << v->ListView2->headerItem()->text(c);
    QCOMPARE(cabeceras, (QStringList{"Indice", "ID", "Provincia", "160m", "80m", "60m", "40m", "30m", "20m", "17m",
                                     "15m", "12m", "10m", "6m", "Sat"}));
    const int anchos[15] = {0, 0, 2500, 700, 600, 600, 600, 600, 600, 600, 600, 600, 600, 500, 500};
    for (int c = 0; c < 15; ++c)
        QCOMPARE(v->ListView2->header()->sectionSize(c), Tw(anchos[c]));
    QCOMPARE(v->Label1->text(), QStringLiteral("Trabajado"));
    QCOMPARE(v->Label2->text(), QStringLiteral(" Subido (aún no Confirmado)"));
    QCOMPARE(v->Label3->text(), QStringLiteral("Confirmado"));
    QCOMPARE(v->Frame4->title(), QStringLiteral("Grillas"));
    QCOMPARE(v->Image4->toolTip(), QStringLiteral("Ir a la web (doble clic)"));
    // The members panel and its button stay out of sight.
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QVERIFY(!v->Command1->isVisible());
    QVERIFY(!v->Frame5->isVisible());
    QVERIFY(!v->ListView1->isVisible());
    QVERIFY(v->ListView2->isVisible());
    QCOMPARE(RotulosQueNoCaben(v), QStringList());
    // The 25 provinces and the totals row show whole, without scrolling, in
    // either order; the legend stands clear of the grid and its header.
    for (int clic = 0; clic < 3; ++clic) {
        QTreeWidget *g = v->ListView2;
        QCOMPARE(g->topLevelItemCount(), 26);
        const QRect vista = g->viewport()->rect();
        for (int i = 0; i < 26; ++i)
            QVERIFY2(vista.contains(g->visualItemRect(g->topLevelItem(i))),
                     qPrintable(g->topLevelItem(i)->text(2) + QStringLiteral(" hidden after %1 sorts").arg(clic)));
        QVERIFY(!g->verticalScrollBar()->isVisible());
        QVERIFY(!g->horizontalScrollBar()->isVisible());
        QVERIFY(v->rect().contains(g->geometry()));
        for (QWidget *w : std::initializer_list<QWidget *>{v->Label1, v->Label2, v->Label3, v->Image1, v->Image2, v->Image3})
            QVERIFY2(!w->geometry().intersects(g->geometry()), qPrintable(w->objectName()));
        v->ListView2_ColumnClick(2);
    }
    QCOMPARE(FilaDe(v, QStringLiteral("Confirmados/Trabajados"))->text(6), QStringLiteral("1/0"));
    QStringList datos;
    for (int c = 0; c < 18; ++c)
        datos << v->DatosPremio->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(datos, (QStringList{"Indice", "ID", "Estación", "Banda", "Frec", "Modo", "RSe", "RSr", "Fecha",
                                 "Hora UTC", "MiCall", "Operador", "Observaciones", "Mi Grilla", "Su Grilla", "RnT",
                                 "Satélite", "Provincia"}));
    v->hide();
}

void PruebaPremio::reactivarReconstruye()
{
    EntornoPrueba e;
    Form14 *v = Construye({"Salta|40m|2||GF05", "Chaco|20m|1||FF78"});
    v->show();
    QVERIFY(QTest::qWaitForWindowActive(v));
    auto foto = [v] {
        QStringList r;
        for (int i = 0; i < v->ListView2->topLevelItemCount(); ++i) {
            QString l;
            for (int c = 2; c < 15; ++c)
                l += v->ListView2->topLevelItem(i)->text(c) + QString::number(IconoCelda(v, v->ListView2->topLevelItem(i), c));
            r << l;
        }
        return r + Lista(v->List1) + Lista(v->List2) << v->Frame2->title() << v->Frame3->title();
    };
    const QStringList antes = foto();
    // Something else takes the focus, then the window comes back: it rebuilds
    // from the data list, so a change of the list shows.
    QWidget otra;
    otra.show();
    otra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otra));
    v->ListView2->clear();
    v->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v));
    QTRY_COMPARE(foto(), antes);
    v->hide();
}

void PruebaPremio::imagenAbreLaWeb()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("plataforma.ini"), "[Servicios]\nHostRnT=rnt.example.org\n");
    QList<QUrl> abiertos;
    FijaAbridor([&](const QUrl &u) { abiertos << u; });
    Form14 *v = Construye({});
    QTest::mouseDClick(v->Image4, Qt::LeftButton);
    FijaAbridor({});
    QCOMPARE(abiertos, (QList<QUrl>{QUrl(QStringLiteral("http://rnt.example.org"))}));
}

void PruebaPremio::cargaDelLog()
{
    EntornoPrueba e;
    VerificaColumnasNuevas();
    {
        Base b;
        QVERIFY(b.abre());
        // The log's header row carries a province but is no QSO.
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{11, QStringLiteral("Premio")}, {17, QStringLiteral("Salta")}}) > 0);
        Qso(b, "Premio", "LU2HAA", "03/02/2024", "14:05:00", "Córdoba", " 2 ", "gf05tj", "40m");
        Qso(b, "Premio", "LU3EAA", "01/02/2024", "23:59:00", " Santa Fe ", "1", "ff78", "20m");
        Qso(b, "Premio", "CX1AA", "02/02/2024", "10:00:00", "", "1");         // no province
        Qso(b, "Premio", "PY1AA", "02/02/2024", "11:00:00", QString(), "1");  // NULL province
        Qso(b, "Premio", "LU4QAA", "02/02/2024", QString(), "Salta", "");    // no time
        Qso(b, "Premio", "LU5QAA", "01/02/2024", "09:30:00", "  ", "");       // blanks only
        Qso(b, "Otro", "LU6QAA", "01/01/2024", "09:30:00", "Salta", "2");     // another log
        Qso(b, "PREMIO", "LU7QAA", "04/02/2024", "00:00:00", "Chaco", "0");   // same log, other case
    }
    Form1 *f = Principal(QStringLiteral("Premio"));

    bool visto = false, modal = false;
    std::vector<QStringList> datos;
    int cuenta = -1;
    bool label9 = true, barra = true, lista = false;
    AlMostrarse(form14(), [&] {
        visto = true;
        modal = form14()->isModal();
        cuenta = CuentaFilas;
        const ModeloDatosPremio *m = form14()->DatosPremio;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList fila;
            for (int c = 0; c < 18; ++c)
                fila << m->data(m->index(r, c)).toString();
            datos.push_back(fila);
        }
        label9 = f->Label9->isVisible();
        barra = f->ProgressBar1->isVisible();
        lista = f->ListView2->isVisible();
        form14()->hide();
    });
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->parg->trigger();
    QVERIFY(visto);
    QVERIFY(modal);
    QCOMPARE(cuenta, 4);
    QCOMPARE(int(datos.size()), 4);
    auto sinId = [](QStringList l) {
        l[1].clear();
        return l;
    };
    QCOMPARE(sinId(datos[0]), (QStringList{"nombre1", "", "LU3EAA", "20m", "7.100", "SSB", "59", "57", "01/02/2024",
                                           "23:59", "LU1ABC", "Op", "obs LU3EAA", "GF05", "FF78", "1", "", "Santa Fe"}));
    QCOMPARE(sinId(datos[1]), (QStringList{"nombre1", "", "LU4QAA", "40m", "7.100", "SSB", "59", "57", "02/02/2024",
                                           "", "LU1ABC", "Op", "obs LU4QAA", "GF05", "", "", "", "Salta"}));
    QCOMPARE(sinId(datos[2]), (QStringList{"nombre1", "", "LU2HAA", "40m", "7.100", "SSB", "59", "57", "03/02/2024",
                                           "14:05", "LU1ABC", "Op", "obs LU2HAA", "GF05", "GF05TJ", "2", "", "Córdoba"}));
    QCOMPARE(datos[3][2], QStringLiteral("LU7QAA"));
    for (const QStringList &d : datos)
        QVERIFY(d[1].toLongLong() > 0);
    QVERIFY(!label9);
    QVERIFY(!barra);
    QVERIFY(lista);
    QVERIFY(e.guion.mostrados.isEmpty());
}

void PruebaPremio::cargaDelLogMuestraLaGrilla()
{
    EntornoPrueba e;
    VerificaColumnasNuevas();
    {
        Base b;
        QVERIFY(b.abre());
        Qso(b, "Premio", "LU2HAA", "03/02/2024", "14:05:00", "Córdoba", "2", "gf05tj", "40m");
        Qso(b, "Premio", "LU2HAB", "04/02/2024", "14:05:00", "Córdoba", "", "FF78", "40m");
        Qso(b, "Premio", "LU3EAA", "01/02/2024", "23:59:00", "Santa Fe", "1", "GF05", "10m");
    }
    Form1 *f = Principal(QStringLiteral("Premio"));
    QStringList confirmadas, trabajadas;
    int cordoba = -1, santaFe = -1;
    QString total40;
    AlMostrarse(form14(), [&] {
        Form14 *v = form14();
        confirmadas = Lista(v->List1);
        trabajadas = Lista(v->List2);
        cordoba = IconoCelda(v, FilaDe(v, QStringLiteral("Córdoba")), ColumnaDe(QStringLiteral("40m")));
        santaFe = IconoCelda(v, FilaDe(v, QStringLiteral("Santa Fe")), ColumnaDe(QStringLiteral("10m")));
        total40 = v->ListView2->topLevelItem(25)->text(ColumnaDe(QStringLiteral("40m")));
        v->hide();
    });
    f->parg_Click();
    QCOMPARE(cordoba, 3);
    QCOMPARE(santaFe, 2);
    QCOMPARE(total40, QStringLiteral("1/0"));
    QCOMPARE(confirmadas, QStringList{"GF05"});
    QCOMPARE(trabajadas, QStringList{"FF78"});
}

void PruebaPremio::barraCiclica()
{
    EntornoPrueba e;
    VerificaColumnasNuevas();
    {
        Base b;
        QVERIFY(b.abre());
        for (int i = 0; i < 4; ++i)
            Qso(b, "Premio", QStringLiteral("LU%1HAA").arg(i), "03/02/2024", "14:05:00", "Córdoba");
    }
    Form1 *f = Principal(QStringLiteral("Premio"));
    f->ProgressBar1->setValue(498);
    QList<int> valores;
    connect(f->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) { valores << v; });
    AlMostrarse(form14(), [] { form14()->hide(); });
    f->parg_Click();
    disconnect(f->ProgressBar1, nullptr, this, nullptr);
    QCOMPARE(valores, (QList<int>{499, 500, 0, 1}));
    QCOMPARE(f->ProgressBar1->maximum(), 500);
}

void PruebaPremio::logSinProvinciasAbreVacio()
{
    EntornoPrueba e;
    VerificaColumnasNuevas();
    {
        Base b;
        QVERIFY(b.abre());
        Qso(b, "Premio", "CX1AA", "03/02/2024", "14:05:00", "");
    }
    Form1 *f = Principal(QStringLiteral("Premio"));
    // A previous load leaves rows behind; this one replaces them.
    form14()->DatosPremio->reemplaza({Fila(QStringLiteral("Salta|40m|2"))});
    CuentaFilas = 1;
    bool visto = false;
    int filas = -1, columnas = -1;
    AlMostrarse(form14(), [&] {
        visto = true;
        filas = form14()->DatosPremio->rowCount();
        columnas = form14()->DatosPremio->columnCount();
        form14()->hide();
    });
    f->parg_Click();
    QVERIFY(visto);
    QCOMPARE(filas, 0);
    QCOMPARE(columnas, 18);
    QCOMPARE(CuentaFilas, 0);
    QVERIFY(e.guion.mostrados.isEmpty());
}

void PruebaPremio::baseIlegibleAvisa()
{
    EntornoPrueba e;
    VerificaColumnasNuevas();
    {
        Base b;
        QVERIFY(b.abre());
        Qso(b, "Premio", "LU2HAA", "03/02/2024", "14:05:00", "Córdoba");
    }
    Form1 *f = Principal(QStringLiteral("Premio"));
    QFile::remove(e.ruta(QStringLiteral("base0.mdb")));
    bool visto = false;
    AlMostrarse(form14(), [&] {
        visto = true;
        form14()->hide();
    }, 300);
    f->parg_Click();
    QVERIFY(!visto);
    QCOMPARE(e.guion.mostrados.size(), 1);
    QCOMPARE(e.guion.mostrados[0].icono, Icono::Critico);
    QVERIFY(e.guion.ultimo().contains(QStringLiteral("Premio")));
    QVERIFY(!f->Label9->isVisibleTo(f));
    QVERIFY(!f->ProgressBar1->isVisibleTo(f));
    QVERIFY(f->ListView2->isVisibleTo(f));
    QCOMPARE(CuentaFilas, 0);
}

void PruebaPremio::panelDeMiembros()
{
    EntornoPrueba e;
    ServidorHttp s;
    s.apuntaServicios(e.carpeta());
    s.guion(QStringLiteral("/php/quenarix55.php"), Pagina("<body>LU1ABC;nomo:Juan Perez;ultimar:12/12/2024</body>"));
    Form14 *v = Construye({});
    v->Command1_Click();
    QCOMPARE(s.peticiones.size(), 1);
    QCOMPARE(s.peticiones[0].objetivo, QByteArray("/php/quenarix55.php?"));
    QCOMPARE(Lista(v->List3), QStringList{"LU1ABC Juan Perez>12/12/2024"});
    QVERIFY(!v->Command1->isEnabled());
    QVERIFY(v->Frame5->isVisibleTo(v));
    QVERIFY(e.guion.mostrados.isEmpty());
    v->Command2_Click();
    QVERIFY(v->Command1->isEnabled());
    QVERIFY(!v->Frame5->isVisibleTo(v));
}

void PruebaPremio::panelDeMiembrosSinConexion()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("plataforma.ini"), "[Servicios]\nHostRnT=ftp://nada\n");
    Form14 *v = Construye({});
    v->Command1_Click();
    QCOMPARE(e.guion.textos(), QStringList{"No parace haber conexión con internet!"});
    QCOMPARE(e.guion.mostrados[0].icono, Icono::Exclamacion);
    QCOMPARE(v->List3->count(), 0);
    QVERIFY(v->Command1->isEnabled());
}

QTEST_MAIN(PruebaPremio)
#include "test_premio.moc"
