// The drop-down lists of the entry windows used with a real mouse and
// keyboard: each window runs in a child process against the test's own Xvfb,
// clicks and keys come through XTest, and the child tells where each box
// stands, when a list opens, where the focus goes and what each Enter stored.
// A list closed by a click on another box gives that box the focus, so the
// keys typed at once land there; only a pick moves the focus on to the call.
// A page key pages the log list and leaves the keys in the box it was pressed
// in; a page button clicked pages and leads on to the call box.
#include "support/servidor_x.h"
#include "support/ventana_principal.h"
#include "../contest/concurso_prueba.h"

#include "main/form1.h"
#include "main/form5.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

using namespace prueba;

namespace {

const QString kConcurso = QStringLiteral("Prueba");

// The child's side: F11 starts a row afresh and tells where the boxes stand;
// Pause tells what the window stored last (neither is a key of the windows).
class Vigia : public QObject {
public:
    Vigia(QWidget *ventana, std::function<void()> limpia, std::function<QString()> fila, QList<QWidget *> cajas,
          QList<ListaDesplegable *> listas)
        : QObject(ventana), limpia_(std::move(limpia)), fila_(std::move(fila)),
          cajas_(std::move(cajas)), listas_(std::move(listas))
    {
        for (ListaDesplegable *l : listas_) {
            cajas_ << l;
            desplegables_ << l->view()->window();
            desplegables_.last()->installEventFilter(this);
        }
        qApp->installEventFilter(this);
        QObject::connect(qApp, &QApplication::focusChanged, this, [](QWidget *, QWidget *a) {
            EscribeLinea(QStringLiteral("foco ") + (a ? a->objectName() : QString()));
        });
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        for (qsizetype i = 0; i < desplegables_.size(); ++i)
            if (o == desplegables_.at(i) && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
                EscribeLinea((e->type() == QEvent::Show ? QStringLiteral("abierta ") : QStringLiteral("cerrada "))
                             + listas_.at(i)->objectName());
        // The keys of the test itself, wherever the X server sent them.
        if (!o->isWindowType() || e->type() != QEvent::KeyRelease)
            return false;
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_Pause) {
            EscribeLinea(QStringLiteral("fila ") + fila_());
        } else if (tecla == Qt::Key_Print) {
            for (QWidget *c : cajas_)
                if (auto *caja = qobject_cast<QLineEdit *>(c); caja && !caja->text().isEmpty())
                    EscribeLinea(Letras(caja));
            EscribeLinea(QStringLiteral("letras."));
        } else if (tecla == Qt::Key_F11) {
            limpia_();
            for (QWidget *c : cajas_) {
                const QPoint p = c->mapToGlobal(c->rect().center());
                EscribeLinea(QStringLiteral("pos %1 %2 %3").arg(c->objectName()).arg(p.x()).arg(p.y()));
            }
            EscribeLinea(QStringLiteral("limpio"));
        }
        return false;
    }

private:
    // "letras <box> <y> <x0>,<x1>,...": the point of the screen where a click
    // puts the caret at each position of the text, 0 before the first
    // character; the box itself tells where it puts the caret for a point.
    static QString Letras(QLineEdit *caja)
    {
        const int y = caja->height() / 2;
        QMap<int, std::pair<int, int>> tramos;  // caret position -> first and last x that give it
        for (int x = 0; x < caja->width(); ++x) {
            const int i = caja->cursorPositionAt(QPoint(x, y));
            if (!tramos.contains(i))
                tramos.insert(i, {x, x});
            tramos[i].second = x;
        }
        QStringList xs;
        for (int i = 0; i <= caja->text().size(); ++i) {
            const auto t = tramos.value(i, {-1, -1});
            xs << QString::number(t.first < 0 ? -1 : caja->mapToGlobal(QPoint((t.first + t.second) / 2, y)).x());
        }
        return QStringLiteral("letras %1 %2 %3")
            .arg(caja->objectName())
            .arg(caja->mapToGlobal(QPoint(0, y)).y())
            .arg(xs.join(u','));
    }

    std::function<void()> limpia_;
    std::function<QString()> fila_;
    QList<QWidget *> cajas_;
    QList<ListaDesplegable *> listas_;
    QList<QObject *> desplegables_;  // each list's drop-down, as created when the watch began
};

// A log of two pages, 30 QSOs older than those the rows store; the id of the last.
qint64 LogDeDosPaginas()
{
    Base b;
    b.abre();
    qint64 id = 0;
    for (int i = 0; i < 30; ++i)
        id = b.agregaFila(QStringLiteral("Tabla1"),
                          {{1, QStringLiteral("SSB")}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1AAA")},
                           {4, QStringLiteral("CX2ABC")}, {5, QStringLiteral("01/07/2024")},
                           {6, QStringLiteral("10:%1:00").arg(i, 2, 10, QLatin1Char('0'))}, {7, QStringLiteral("59")},
                           {8, QStringLiteral("59")}, {9, QStringLiteral("relleno")}, {11, QStringLiteral("Prueba")},
                           {12, QStringLiteral("7.100")}});
    return id;
}

enum class Entrada { Comun, Satelite, Paginas };

// The main window on 3.650 SSB, the call box focused; in satellite mode on
// the first satellite of the list when asked. Out of satellite mode the log
// in use has two pages, and every row starts on the first with the QSOs the
// rows before it stored removed; the child tells each page it shows. For the
// page rows the stored QSO is told with every box typed in, and with the
// box that has the focus.
int VentanaPrincipalEnX(int argc, char **argv, Entrada como)
{
    QApplication app(argc, argv);
    EntornoPrueba entorno;
    const bool satelite = como == Entrada::Satelite;
    const qint64 ultimoDelLog = satelite ? 0 : LogDeDosPaginas();
    Form1 *f = VentanaPrincipal(false);
    f->Label2->setText(QStringLiteral("LU1AAA"));
    f->Label3->setText(QStringLiteral("LU2BBB"));
    if (!ActivaEnX(f))
        return 1;
    if (satelite)
        f->Check2->setChecked(true);
    QObject::connect(f->ListView2->model(), &QAbstractItemModel::rowsInserted, f,
                     [] { EscribeLinea(QStringLiteral("pagina %1").arg(PaginaActual)); });
    const auto limpia = [f, &entorno, satelite, ultimoDelLog] {
        if (satelite) {
            f->Combo3->setCurrentIndex(0);
            EscribeLinea(QStringLiteral("satelites %1|%2").arg(f->Combo3->itemText(0), f->Combo3->itemText(1)));
        } else {
            f->Combo1->selecciona(QStringLiteral("SSB"));
            f->mhz->selecciona(QStringLiteral("3"));
            f->Text1->setText(QStringLiteral("650"));
            f->Check1->setChecked(false);
            f->Timer1_Timer();
            for (QLineEdit *r : {f->RSE, f->RSR})
                r->setText(QStringLiteral("59"));
            for (QLineEdit *c : {f->SOTA, f->MYSOTA})
                c->clear();
            Base b;
            b.abre();
            b.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [id]>?"), {ultimoDelLog});
            b.cierra();
            f->ListView2->clear();
            CargaLog(LogEnUso, 1);
        }
        f->Obs->clear();
        f->Corresponsal->clear();
        f->Text2->clear();
        f->Corresponsal->setFocus();
        entorno.guion.limpia();
    };
    const auto fila = [&entorno, como] {
        QStringList columnas;
        if (como == Entrada::Satelite)
            columnas = QStringList{QStringLiteral("Estacion"), QStringLiteral("Nombre_Sat"), QStringLiteral("Obs")};
        else if (como == Entrada::Comun)
            columnas = QStringList{QStringLiteral("Estacion"), QStringLiteral("Frecuencia"), QStringLiteral("Modo"),
                                   QStringLiteral("Obs")};
        else
            for (const char *c : {"Estacion", "Fecha", "Hora", "RSE", "RSR", "Frecuencia", "SuGrid", "SOTA", "MYSOTA", "Obs"})
                columnas << QString::fromLatin1(c);
        QString r = UltimaFila(QStringLiteral("Tabla1"), columnas);
        if (como == Entrada::Paginas)
            r += QStringLiteral(" foco:")
                 + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        return r + QStringLiteral(" mensajes:") + entorno.guion.textos().join(QLatin1Char('/'));
    };
    if (como == Entrada::Paginas)
        new Vigia(f, limpia, fila,
                  {f->Corresponsal, f->Fecha, f->Hora, f->RSE, f->RSR, f->Text1, f->Text2, f->SOTA, f->MYSOTA, f->Obs,
                   f->Check1, f->anterior, f->menos, f->mas, f->ultima, f->ListView2},
                  {f->Combo1, f->mhz});
    else
        new Vigia(f, limpia, fila, {f->Corresponsal, f->Text1, f->Obs, f->RSE, f->Text2},
                  {f->Combo1, f->mhz, f->Combo3});
    EscribeLinea(QStringLiteral("listo"));
    return app.exec();
}

// The QSO editor open on a stored QSO, set to 3.650 SSB with no remarks by
// F11; Pause tells what its boxes hold, which "Guardar" would store.
int EditorEnX(int argc, char **argv)
{
    QApplication app(argc, argv);
    EntornoPrueba entorno;
    Form1 *f = VentanaPrincipal(false);
    if (!ActivaEnX(f))
        return 1;
    qint64 id;
    {
        Base b;
        b.abre();
        id = b.agregaFila(QStringLiteral("Tabla1"),
                          {{1, QStringLiteral("SSB")}, {2, QStringLiteral("80m")}, {3, QStringLiteral("LU1AAA")},
                           {4, QStringLiteral("LU3DX")}, {5, QStringLiteral("14/07/2024")},
                           {6, QStringLiteral("10:00:00")}, {7, QStringLiteral("59")}, {8, QStringLiteral("59")},
                           {11, QStringLiteral("Prueba")}, {12, QStringLiteral("3.650")}});
    }
    Form5 *e = form5();
    const auto limpia = [e, &entorno] {
        e->Text9->setText(QStringLiteral("650"));
        e->mhz->selecciona(QStringLiteral("3"));
        e->Combo2->selecciona(QStringLiteral("SSB"));
        e->Text8->clear();
        e->Text1->setFocus();
        entorno.guion.limpia();
    };
    const auto fila = [e, &entorno] {
        return QStringList{e->mhz->texto() + QLatin1Char('.') + e->Text9->text(), e->Combo2->texto(), e->Text8->text()}
                   .join(QLatin1Char('|'))
               + QStringLiteral(" mensajes:") + entorno.guion.textos().join(QLatin1Char('/'));
    };
    AlMostrarse(e, [e, limpia, fila] {
        if (!ActivaEnX(e))
            return;
        new Vigia(e, limpia, fila, {e->Text1, e->Text9, e->Text8}, {e->mhz, e->Combo2});
        EscribeLinea(QStringLiteral("listo"));
    });
    QTimer::singleShot(0, f, [f, id] { f->AbreEditor(QString::number(id)); });
    return app.exec();
}

// An SSB contest on 40m in the contest window, the call box focused.
int VentanaDeConcursoEnX(int argc, char **argv)
{
    QApplication app(argc, argv);
    EntornoPrueba entorno;
    ReiniciaGlobalesConcurso();
    Cabecera(kConcurso, QStringLiteral("Incremental"));
    QSO(kConcurso, "SSB", "40m", "LU5AAA", "20240101", "1000", "15");
    form4()->Text2->setText(QStringLiteral("LU1AAA"));
    Form4 *f = ConcursoEnX(kConcurso, QStringLiteral("Incremental"), QStringLiteral("1"), QStringLiteral("E"));
    if (!f)
        return 1;
    const auto limpia = [f, &entorno] {
        f->Combo1->selecciona(QStringLiteral("SSB"));
        f->Combo2->selecciona(QStringLiteral("40m"));
        f->Corresponsal->clear();
        f->RSR->clear();
        f->Corresponsal->setFocus();
        entorno.guion.limpia();
    };
    const auto fila = [&entorno] {
        return UltimaFila(QStringLiteral("Tabla2"), {QStringLiteral("Estacion"), QStringLiteral("Banda"),
                                                     QStringLiteral("Modo"), QStringLiteral("RSR")})
               + QStringLiteral(" mensajes:") + entorno.guion.textos().join(QLatin1Char('/'));
    };
    new Vigia(f, limpia, fila, {f->Corresponsal, f->RSE, f->RSR}, {f->Combo1, f->Combo2});
    EscribeLinea(QStringLiteral("listo"));
    return app.exec();
}

} // namespace

class TestListasFocoX : public QObject {
    Q_OBJECT

public:
    // The whole table runs on a screen of this size ("1366x768x24"): the
    // windows scale to it, and the boxes clicked with them.
    explicit TestListasFocoX(const char *pantalla) : pantalla_(pantalla) {}

private:
    const char *pantalla_;
    std::unique_ptr<ServidorX> x;
    std::unique_ptr<ProgramaEnX> p;
    QStringList vistas;  // every line the child wrote, for the failure messages
    QMap<QString, QPoint> donde;
    // Where a click puts the caret at each position of a box's text, as the
    // child last told it: the y, then the x of each position.
    QMap<QString, QList<int>> letras;

    // Reads the child's lines until one that starts with `que`; the boxes'
    // places it reported on the way are kept.
    QString hasta(const QString &que, int msMax = 5000)
    {
        const qsizetype antes = vistas.size();
        const QString r = p->hasta(que, msMax, &vistas);
        for (qsizetype i = antes; i < vistas.size(); ++i)
            if (const QString &l = vistas.at(i); l.startsWith(QLatin1String("pos ")))
                donde[l.section(u' ', 1, 1)] = QPoint(l.section(u' ', 2, 2).toInt(), l.section(u' ', 3, 3).toInt());
        return r;
    }
    QByteArray visto() { return (vistas.join(u'\n') + u'\n' + p->errores()).toLocal8Bit(); }
    bool tecla(const char *nombre) { return x->pulsa(nombre) && x->suelta(nombre); }

    QString papel_;  // what the child running now plays
    void arranca(const QString &papel)
    {
        if (p && papel_ == papel)
            return;
        papel_ = papel;
        p.reset();
        p = std::make_unique<ProgramaEnX>(*x, papel);
        vistas.clear();
        QVERIFY2(!hasta(QStringLiteral("listo"), 30000).isEmpty(), visto().constData());
    }

    // Steps, blank-separated: "t:" types its text, "k:" presses a key by its
    // X name ("k:Left*3" three times), "c:" clicks the middle of a box or list
    // by its name ("c:Corresponsal@3" where the caret goes after the third
    // character), "l:" asks where the caret positions of a box's text lie,
    // "w:" waits for the child's line that starts with the rest ("_" for a blank).
    void recorre(const QString &pasos, const QString &fila)
    {
        vistas.clear();
        QVERIFY(tecla("F11"));
        QVERIFY2(!hasta(QStringLiteral("limpio")).isEmpty(), visto().constData());
        // "=0" and "=1" in the row stand for the list's first two satellites.
        QString esperada = fila;
        for (const QString &l : vistas)
            if (l.startsWith(QLatin1String("satelites ")))
                esperada.replace(QLatin1String("=0"), l.mid(10).section(u'|', 0, 0))
                    .replace(QLatin1String("=1"), l.mid(10).section(u'|', 1, 1));
        for (const QString &paso : pasos.split(u' ')) {
            const QString resto = paso.mid(2);
            if (paso.startsWith(QLatin1String("t:"))) {
                for (QChar c : resto)
                    QVERIFY(tecla(QString(c).toLatin1().constData()));
            } else if (paso.startsWith(QLatin1String("k:"))) {
                const int veces = resto.contains(u'*') ? resto.section(u'*', 1).toInt() : 1;
                for (int i = 0; i < veces; ++i)
                    QVERIFY(tecla(resto.section(u'*', 0, 0).toLatin1().constData()));
            } else if (paso.startsWith(QLatin1String("c:")) && resto.contains(u'@')) {
                const QList<int> l = letras.value(resto.section(u'@', 0, 0));
                const int i = resto.section(u'@', 1).toInt();
                QVERIFY2(i + 1 < l.size() && l.at(i + 1) >= 0, qPrintable(resto));
                QVERIFY(x->clic(l.at(i + 1), l.at(0)));
            } else if (paso.startsWith(QLatin1String("c:"))) {
                QVERIFY2(donde.contains(resto), qPrintable(resto));
                QVERIFY(x->clic(donde[resto].x(), donde[resto].y()));
            } else if (paso.startsWith(QLatin1String("l:"))) {
                letras.remove(resto);
                QVERIFY(tecla("Print"));
                const qsizetype antes = vistas.size();
                QVERIFY2(!hasta(QStringLiteral("letras.")).isEmpty(), visto().constData());
                for (qsizetype i = antes; i < vistas.size(); ++i)
                    if (const QString &v = vistas.at(i); v.section(u' ', 0, 0) == QLatin1String("letras")
                                                        && v.section(u' ', 1, 1) == resto) {
                        QList<int> l{v.section(u' ', 2, 2).toInt()};
                        for (const QString &n : v.section(u' ', 3, 3).split(u','))
                            l << n.toInt();
                        letras[resto] = l;
                    }
                QVERIFY2(letras.contains(resto), visto().constData());
            } else {
                QVERIFY2(!hasta(QString(resto).replace(u'_', u' ')).isEmpty(), visto().constData());
            }
        }
        QVERIFY(tecla("Pause"));
        const QString guardada = hasta(QStringLiteral("fila ")).mid(5);
        QVERIFY2(guardada == esperada + QStringLiteral(" mensajes:"), visto().constData());
    }

private slots:
    void initTestCase()
    {
        x = std::make_unique<ServidorX>(pantalla_);
        QVERIFY2(x->funciona(), qPrintable(x->error()));
    }
    void cleanupTestCase()
    {
        p.reset();
        x.reset();
    }

    void ventanaPrincipal_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("fila");  // call|frequency|mode|remarks as stored
        QTest::newRow("MHz cerrada en el kHz")
            << "t:lu3dx c:mhz w:abierta_mhz c:Text1 k:End k:BackSpace k:BackSpace k:BackSpace t:710 t:prueba k:Return"
            << "LU3DX|3.710|SSB|prueba";
        QTest::newRow("MHz cerrada en Obs") << "t:lu3dx c:mhz w:abierta_mhz c:Obs t:nota k:Return"
                                            << "LU3DX|3.650|SSB|nota";
        QTest::newRow("MHz cerrada en la señal")
            << "t:lu3d c:mhz w:abierta_mhz c:Corresponsal k:End t:x c:Obs t:nota k:Return" << "LU3DX|3.650|SSB|nota";
        QTest::newRow("modo cerrada en Obs") << "t:lu3dx c:Combo1 w:abierta_Combo1 c:Obs t:prueba k:Return"
                                             << "LU3DX|3.650|SSB|prueba";
        QTest::newRow("modo cerrada en el kHz")
            << "t:lu3dx c:Combo1 w:abierta_Combo1 c:Text1 k:End k:BackSpace k:BackSpace t:10 t:nota k:Return"
            << "LU3DX|3.610|SSB|nota";
        QTest::newRow("modo cerrada con Esc")
            << "t:lu3d c:Combo1 w:abierta_Combo1 k:Escape w:cerrada t:x c:Obs t:nota k:Return" << "LU3DX|3.650|SSB|nota";
        // A pick moves on to the call; the click right after it wins.
        QTest::newRow("MHz elegida y clic en el kHz")
            << "t:lu3dx c:mhz w:abierta_mhz t:7 k:Return c:Text1 k:End k:BackSpace k:BackSpace k:BackSpace t:100 "
               "t:nota k:Return"
            << "LU3DX|7.100|SSB|nota";
        QTest::newRow("modo elegido y clic en Obs")
            << "t:lu3dx c:Combo1 w:abierta_Combo1 k:Down k:Return c:Obs t:nota k:Return" << "LU3DX|3.650|FM|nota";
        // The zeros filled in on leaving the kHz box move no focus: the click
        // on the call box holds.
        QTest::newRow("kHz dejado con un clic en la señal")
            << "t:lu3d c:Text1 k:End k:BackSpace k:BackSpace k:BackSpace t:7 c:Corresponsal k:End t:x c:Obs t:nota "
               "k:Return"
            << "LU3DX|3.700|SSB|nota";
        QTest::newRow("MHz elegida, la señal sigue")
            << "t:lu3d c:mhz w:abierta_mhz t:7 k:Return t:x c:Obs t:nota k:Return" << "LU3DX|7.650|SSB|nota";
        // The click that closes the list puts the caret where it lands, as a
        // click on the box does with the list closed.
        QTest::newRow("modo cerrada en medio de la señal")
            << "t:lu3x l:Corresponsal c:Combo1 w:abierta_Combo1 c:Corresponsal@3 t:d c:Obs t:nota k:Return"
            << "LU3DX|3.650|SSB|nota";
        QTest::newRow("MHz cerrada al principio de la señal")
            << "t:u3dx l:Corresponsal c:mhz w:abierta_mhz c:Corresponsal@0 t:l c:Obs t:nota k:Return"
            << "LU3DX|3.650|SSB|nota";
    }
    void ventanaPrincipal()
    {
        QFETCH(QString, pasos);
        QFETCH(QString, fila);
        arranca(QStringLiteral("principal"));
        recorre(pasos, fila);
    }

    // Each page key in each box the operator types in, on the page where its
    // button is enabled: the list pages, the keys typed at once stay in the
    // box, and Home and End move its caret. Fecha and Hora are typed in with
    // "QTR manual" ticked (local time, stored as UTC).
    void paginasDelLog_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("fila");  // call|date|time|sent|received|frequency|locator|SOTA|MY SOTA|remarks focus
        const QStringList base = {"LU3DX", "14/07/2024", "17:30:00", "59", "59", "3.650", "", "", "", "nota"};
        const struct {
            const char *caja;
            int columna;  // in the row stored
            const char *vacia;  // steps that leave the text to type after the caret
            const char *antes, *despues;  // typed before and after the key
            QString valor;  // as stored
            // Home at the start, when typing before the text cannot show it.
            const char *conInicio;
            QString valorConInicio;
        } cajas[] = {
            {"Corresponsal", 0, "", "lu3d", "x", "LU3DX", nullptr, {}},
            {"Fecha", 1, "k:Right*10 k:BackSpace*2", "2", "3", "14/07/2023", "k:Home k:Delete*2 t:13", "13/07/2024"},
            {"Hora", 2, "k:Right*5 k:BackSpace*2", "4", "5", "17:45:00", "k:Home k:Delete*2 t:15", "18:30:00"},
            {"RSE", 3, "k:Right*3 k:BackSpace*3", "5", "7", "57", nullptr, {}},
            {"RSR", 4, "k:Right*3 k:BackSpace*3", "4", "6", "46", nullptr, {}},
            {"Text1", 5, "k:Right*3 k:BackSpace*3", "71", "0", "3.710", nullptr, {}},
            // A locator takes nothing typed before its end.
            {"Text2", 6, "", "gf05", "ab", "GF05AB", "t:gf05 k:Home k:Right*4 t:ab", "GF05AB"},
            {"SOTA", 7, "", "ba00", "1", "BA001", nullptr, {}},
            {"MYSOTA", 8, "", "lr01", "0", "LR010", nullptr, {}},
            {"Obs", 9, "", "not", "a", "nota", nullptr, {}},
        };
        const struct {
            const char *tecla, *nombre;
            bool desdeLaUltima;  // its button is enabled on the last page
        } teclas[] = {{"Next", "PgDn", false}, {"Prior", "PgUp", true}, {"Home", "Inicio", true}, {"End", "Fin", false}};
        for (const auto &t : teclas) {
            for (const auto &c : cajas) {
                const QString caja = QString::fromLatin1(c.caja);
                const QString antes = QString::fromLatin1(c.antes), despues = QString::fromLatin1(c.despues);
                QStringList pasos;
                if (c.columna == 1 || c.columna == 2)
                    pasos << "c:Check1";
                if (t.desdeLaUltima)
                    pasos << "c:ultima" << "w:pagina_2";
                if (caja != QLatin1String("Corresponsal"))
                    pasos << "t:lu3dx";
                pasos << "c:" + caja;
                QStringList valores = base;
                if (qstrcmp(t.tecla, "Home") == 0 && c.conInicio) {
                    pasos << QString::fromLatin1(c.conInicio);
                    valores[c.columna] = c.valorConInicio;
                } else {
                    if (*c.vacia)
                        pasos << QString::fromLatin1(c.vacia);
                    if (qstrcmp(t.tecla, "Home") == 0)
                        pasos << "t:" + despues << "k:Home" << "t:" + antes;
                    else if (qstrcmp(t.tecla, "End") == 0)
                        pasos << "t:" + antes << QStringLiteral("k:Left*%1").arg(antes.size()) << "k:End"
                              << "t:" + despues;
                    else
                        pasos << "t:" + antes << QStringLiteral("k:") + t.tecla << "t:" + despues;
                    valores[c.columna] = c.valor;
                }
                pasos << (t.desdeLaUltima ? "w:pagina_1" : "w:pagina_2");
                if (caja != QLatin1String("Obs"))
                    pasos << "c:Obs" << "t:nota";
                pasos << "k:Return";
                QTest::addRow("%s en %s", t.nombre, c.caja)
                    << pasos.join(u' ') << valores.join(u'|') + QStringLiteral(" foco:Corresponsal");
            }
        }
        // In the list itself the key pages, marks no row, and the focus stays.
        QTest::newRow("en la lista")
            << "c:ListView2 k:Next w:pagina_2 k:Prior w:pagina_1 k:End w:pagina_2 k:Home w:pagina_1"
            << "CX2ABC|01/07/2024|10:29:00|59|59|7.100||||relleno foco:ListView2";
        // A page button is clicked away from the entry: it pages and leads on
        // to the call box, where the keys typed at once go.
        QTest::newRow("Siguiente desde Obs")
            << "t:lu3d c:Obs t:nota c:mas t:x w:pagina_2 c:Obs k:Return"
            << "LU3DX|14/07/2024|17:30:00|59|59|3.650||||nota foco:Corresponsal";
        QTest::newRow("Ultima desde SOTA")
            << "t:lu3d c:SOTA t:ba001 c:ultima t:x w:pagina_2 c:Obs t:nota k:Return"
            << "LU3DX|14/07/2024|17:30:00|59|59|3.650||BA001||nota foco:Corresponsal";
        QTest::newRow("Anterior desde RSR")
            << "c:ultima w:pagina_2 t:lu3d c:RSR k:Right*3 k:BackSpace*3 t:46 c:menos t:x w:pagina_1 c:Obs t:nota "
               "k:Return"
            << "LU3DX|14/07/2024|17:30:00|59|46|3.650||||nota foco:Corresponsal";
        QTest::newRow("Primera desde la grilla")
            << "c:ultima w:pagina_2 t:lu3d c:Text2 t:gf05ab c:anterior t:x w:pagina_1 c:Obs t:nota k:Return"
            << "LU3DX|14/07/2024|17:30:00|59|59|3.650|GF05AB|||nota foco:Corresponsal";
    }
    void paginasDelLog()
    {
        QFETCH(QString, pasos);
        QFETCH(QString, fila);
        arranca(QStringLiteral("paginas"));
        recorre(pasos, fila);
    }

    void listaDeSatelites_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("fila");  // call|satellite|remarks as stored
        QTest::newRow("cerrada en Obs") << "t:lu3dx c:Combo3 w:abierta_Combo3 c:Obs t:nota k:Return"
                                        << "LU3DX|=0|nota";
        QTest::newRow("cerrada en la señal")
            << "t:lu3d c:Combo3 w:abierta_Combo3 c:Corresponsal k:End t:x c:Obs t:nota k:Return" << "LU3DX|=0|nota";
        QTest::newRow("cerrada en la grilla")
            << "t:lu3dx c:Combo3 w:abierta_Combo3 c:Text2 t:gf05 c:Obs t:nota k:Return" << "LU3DX|=0|nota";
        QTest::newRow("elegido y clic en Obs")
            << "t:lu3dx c:Combo3 w:abierta_Combo3 k:Down k:Return c:Obs t:nota k:Return" << "LU3DX|=1|nota";
    }
    void listaDeSatelites()
    {
        QFETCH(QString, pasos);
        QFETCH(QString, fila);
        arranca(QStringLiteral("satelite"));
        recorre(pasos, fila);
    }

    void editorDeQSO_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("fila");  // frequency|mode|remarks in the editor
        QTest::newRow("MHz cerrada en el kHz")
            << "c:mhz w:abierta_mhz c:Text9 k:End k:BackSpace k:BackSpace k:BackSpace t:710" << "3.710|SSB|";
        QTest::newRow("modo cerrada en las observaciones")
            << "c:Combo2 w:abierta_Combo2 c:Text8 t:nota" << "3.650|SSB|nota";
        QTest::newRow("MHz elegida y clic en el kHz")
            << "c:mhz w:abierta_mhz t:7 k:Return c:Text9 k:End k:BackSpace k:BackSpace k:BackSpace t:100"
            << "7.100|SSB|";
        QTest::newRow("modo elegido y clic en las observaciones")
            << "c:Combo2 w:abierta_Combo2 k:Down k:Return c:Text8 t:nota" << "3.650|FM|nota";
        // The Esc that closes the list closes only the list: the editor, and
        // what is being corrected in it, stay.
        QTest::newRow("MHz cerrada con Esc")
            << "c:mhz w:abierta_mhz k:Escape w:cerrada c:Text8 t:nota" << "3.650|SSB|nota";
    }
    void editorDeQSO()
    {
        QFETCH(QString, pasos);
        QFETCH(QString, fila);
        arranca(QStringLiteral("editor"));
        recorre(pasos, fila);
    }

    void ventanaDeConcurso_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("fila");  // call|band|mode|received as stored
        QTest::newRow("banda cerrada en la recibida") << "t:lu3dx c:Combo2 w:abierta_Combo2 c:RSR t:23 k:Return"
                                                      << "LU3DX|40m|SSB|23";
        QTest::newRow("banda cerrada en la señal")
            << "t:lu3d c:Combo2 w:abierta_Combo2 c:Corresponsal k:End t:x c:RSR t:7 k:Return" << "LU3DX|40m|SSB|7";
        QTest::newRow("modo cerrada en la recibida") << "t:lu4dx c:Combo1 w:abierta_Combo1 c:RSR t:45 k:Return"
                                                     << "LU4DX|40m|SSB|45";
        QTest::newRow("banda elegida y clic en la recibida")
            << "t:lu5dx c:Combo2 w:abierta_Combo2 k:Down k:Return c:RSR t:12 k:Return" << "LU5DX|20m|SSB|12";
        QTest::newRow("modo elegido y clic en la recibida")
            << "t:lu6dx c:Combo1 w:abierta_Combo1 k:Down k:Return c:RSR t:3 k:Return" << "LU6DX|40m|FM|3";
        QTest::newRow("banda cerrada con Esc")
            << "t:lu7d c:Combo2 w:abierta_Combo2 k:Escape w:cerrada t:x c:RSR t:9 k:Return" << "LU7DX|40m|SSB|9";
    }
    void ventanaDeConcurso()
    {
        QFETCH(QString, pasos);
        QFETCH(QString, fila);
        arranca(QStringLiteral("concurso"));
        recorre(pasos, fila);
    }
};

int main(int argc, char **argv)
{
    if (PapelEnX() == QLatin1String("principal"))
        return VentanaPrincipalEnX(argc, argv, Entrada::Comun);
    if (PapelEnX() == QLatin1String("satelite"))
        return VentanaPrincipalEnX(argc, argv, Entrada::Satelite);
    if (PapelEnX() == QLatin1String("paginas"))
        return VentanaPrincipalEnX(argc, argv, Entrada::Paginas);
    if (PapelEnX() == QLatin1String("concurso"))
        return VentanaDeConcursoEnX(argc, argv);
    if (PapelEnX() == QLatin1String("editor"))
        return EditorEnX(argc, argv);
    QApplication app(argc, argv);
    int r = 0;
    // A laptop's screen, the size the windows were drawn for, and a large one.
    for (const char *pantalla : {"1366x768x24", "1920x1080x24"}) {
        TestListasFocoX prueba(pantalla);
        r |= QTest::qExec(&prueba, argc, argv);
    }
    return r;
}

#include "test_listas_foco_x.moc"
