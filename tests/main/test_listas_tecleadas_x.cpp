// Figures typed into an open list, with the keys a real X server sends: the
// main window (MHz list) and the contest window (band list) run in a child
// process against a test's own Xvfb, the keys come through XTest, and the
// child tells which entry each row started from and which one the list holds
// once Enter has picked. What is typed within the keyboard interval is one
// text: the pick begins with it, or the list stays on the entry it was on.
#include "support/servidor_x.h"
#include "support/ventana_principal.h"
#include "../contest/concurso_prueba.h"

#include "platform/controles.h"

#include <QAbstractItemView>
#include <QKeyEvent>

using namespace prueba;

namespace {

// The keyboard interval of the child: wide enough that keys sent one after
// the other on a loaded machine still make one text.
constexpr int kIntervaloMs = 1000;

struct Caso {
    const char *nombre;
    const char *desde;  // the entry shown before the list is opened
    const char *pasos;  // blank-separated: a text typed key by key, or "-" for a pause past the interval
    const char *queda;  // the entry Enter leaves picked
};

// The main window's MHz list: 1, 3, 5, 7, 10, 14, 18, 21, 24, 28, 29, 50-54,
// 144-147, 430-439, 220-224.
const Caso kMhz[] = {
    {"3, 22: a repeated figure is no step", "3", "22", "220"},
    {"3, 14", "3", "14", "14"},
    {"3, 44", "3", "44", "430"},
    {"3, 222", "3", "222", "222"},
    {"3, 11: begins no entry", "3", "11", "1"},
    {"3, 29", "3", "29", "29"},
    // Past the interval a figure begins a new text: "2" twice is 21 then 21
    // again (the entry shown begins with it), never 220.
    {"7, 2, pause, 2", "7", "2 - 2", "21"},
    {"146, 14", "146", "14", "14"},
    {"220, 22", "220", "22", "220"},
};

// The contest window's band list: 160m, 80m, 40m, 20m, 15m, 10m, 6m, 2m.
const Caso kBandas[] = {
    {"80m, 11: begins no entry", "80m", "11", "15m"},
    {"40m, 22: begins no entry", "40m", "22", "20m"},
    {"80m, 15", "80m", "15", "15m"},
    {"20m, 6", "20m", "6", "6m"},
    {"80m, 2, pause, 1: a new text", "80m", "2 - 1", "15m"},
};

// The child's side: F11 sets the list to the next row's entry and gives it
// the focus; F12 tells what the list holds. Both keys stop here, before any
// key of the windows. It also tells when the drop-down shows.
class Mando : public QObject {
public:
    Mando(ListaDesplegable *l, const Caso *filas, int n) : QObject(l), l_(l), filas_(filas), n_(n)
    {
        qApp->installEventFilter(this);
        l->view()->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == l_->view() && e->type() == QEvent::Show)
            EscribeLinea(QStringLiteral("abierta"));
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla != Qt::Key_F11 && tecla != Qt::Key_F12)
            return false;
        if (e->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(e)->isAutoRepeat()) {
            if (tecla == Qt::Key_F11 && siguiente_ < n_) {
                const Caso &f = filas_[siguiente_++];
                l_->selecciona(QString::fromLatin1(f.desde));
                l_->setFocus(Qt::OtherFocusReason);
                EscribeLinea(QStringLiteral("fila %1 %2").arg(siguiente_ - 1).arg(l_->texto()));
            } else if (tecla == Qt::Key_F12) {
                EscribeLinea(QStringLiteral("queda ") + l_->texto());
            }
        }
        return true;
    }

private:
    ListaDesplegable *l_;
    const Caso *filas_;
    int n_, siguiente_ = 0;
};

int Principal(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setKeyboardInputInterval(kIntervaloMs);
    EntornoPrueba entorno;
    Form1 *f = VentanaPrincipal(false);
    if (!ActivaEnX(f))
        return 1;
    f->Text1->clear();  // no band check: only the pick is looked at
    new Mando(f->mhz, kMhz, int(std::size(kMhz)));
    EscribeLinea(QStringLiteral("listo"));
    return app.exec();
}

int Concurso(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setKeyboardInputInterval(kIntervaloMs);
    EntornoPrueba entorno;
    ReiniciaGlobalesConcurso();
    Cabecera(QStringLiteral("Prueba"), QStringLiteral("Incremental"));
    Form4 *f = ConcursoEnX(QStringLiteral("Prueba"), QStringLiteral("Incremental"), QStringLiteral("0"),
                           QStringLiteral("LU1AAA"));
    if (!f)
        return 1;
    new Mando(f->Combo2, kBandas, int(std::size(kBandas)));
    EscribeLinea(QStringLiteral("listo"));
    return app.exec();
}

} // namespace

class TestListasTecleadasX : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorX> x;
    std::unique_ptr<ProgramaEnX> p;
    QStringList vistas;

    QString hasta(const QString &que, int msMax = 10000) { return p->hasta(que, msMax, &vistas); }
    QByteArray visto() { return (vistas.join(u'\n') + u'\n' + p->errores()).toLocal8Bit(); }
    bool tecla(const char *nombre) { return x->pulsa(nombre) && x->suelta(nombre); }

    void recorre(const QString &papel, const Caso *filas, int n)
    {
        p = std::make_unique<ProgramaEnX>(*x, papel);
        QVERIFY2(!hasta(QStringLiteral("listo"), 30000).isEmpty(), visto().constData());
        for (int i = 0; i < n; ++i) {
            const Caso &f = filas[i];
            const QByteArray fila = QByteArray(f.nombre) + ": ";
            vistas.clear();
            QVERIFY(tecla("F11"));
            QVERIFY2(hasta(QStringLiteral("fila ")) == QStringLiteral("fila %1 %2").arg(i).arg(QLatin1String(f.desde)),
                     (fila + visto()).constData());
            // Space opens the list, as the operator opens it from the keyboard.
            QVERIFY(tecla("space"));
            QVERIFY2(!hasta(QStringLiteral("abierta")).isEmpty(), (fila + visto()).constData());
            for (const QString &paso : QString::fromLatin1(f.pasos).split(u' ')) {
                if (paso == QLatin1String("-")) {
                    QTest::qWait(kIntervaloMs + 500);
                    continue;
                }
                for (QChar c : paso)
                    QVERIFY(tecla(QString(c).toLatin1().constData()));
            }
            QVERIFY(tecla("Return"));
            QVERIFY(tecla("F12"));
            const QString queda = hasta(QStringLiteral("queda ")).mid(6);
            QVERIFY2(queda == QLatin1String(f.queda), (fila + "picked " + queda.toUtf8() + "\n" + visto()).constData());
        }
        p.reset();
    }

private slots:
    void initTestCase()
    {
        x = std::make_unique<ServidorX>();
        QVERIFY2(x->funciona(), qPrintable(x->error()));
    }
    void cleanupTestCase()
    {
        p.reset();
        x.reset();
    }

    void mhzDeLaVentanaPrincipal() { recorre(QStringLiteral("principal"), kMhz, int(std::size(kMhz))); }
    void bandaDeLaVentanaDeConcurso() { recorre(QStringLiteral("concurso"), kBandas, int(std::size(kBandas))); }
};

int main(int argc, char **argv)
{
    if (PapelEnX() == QLatin1String("principal"))
        return Principal(argc, argv);
    if (PapelEnX() == QLatin1String("concurso"))
        return Concurso(argc, argv);
    QApplication app(argc, argv);
    TestListasTecleadasX prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_listas_tecleadas_x.moc"
