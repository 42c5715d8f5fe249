// The page keys pressed in every box of the entry windows, with the keys and
// clicks a real X server sends: each window runs in a child process against
// the test's own Xvfb, and the child tells which boxes it has, what each one
// holds after each key, where the focus is and what the QSO stored next
// holds. In the main window a page key pages the log (30 and 3,000 QSOs) and
// changes no box, list or check box, whichever holds the focus and however a
// list was closed; the contest window's PgDn and PgUp set the keyer's speed
// and nothing else. The other keys both windows handle and pass on (Esc, the
// main window's F1, the contest window's F8) change nothing either.
#include "support/servidor_x.h"
#include "support/ventana_principal.h"
#include "../contest/concurso_prueba.h"

#include "main/form1.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace prueba;

namespace {

// ---- the child ------------------------------------------------------------------

// What a box holds, as the operator would read it off the window.
QString Valor(QWidget *w)
{
    if (auto *c = qobject_cast<QLineEdit *>(w))
        return c->text();
    if (auto *l = qobject_cast<QComboBox *>(w))
        return l->currentText();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->isChecked() ? QStringLiteral("marcada") : QStringLiteral("sin marcar");
    if (auto *s = qobject_cast<QAbstractSlider *>(w))
        return QString::number(s->value());
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return t->toPlainText();
    if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
        QStringList filas;
        if (v->selectionModel())
            for (const QModelIndex &i : v->selectionModel()->selectedRows())
                filas << QString::number(i.row());
        return QStringLiteral("filas ") + filas.join(u',');
    }
    return QString();
}

bool TieneValor(QWidget *w)
{
    if (qobject_cast<QAbstractButton *>(w))
        return static_cast<QAbstractButton *>(w)->isCheckable();
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSlider *>(w)
           || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractItemView *>(w);
}

QString Clase(QWidget *w)
{
    if (qobject_cast<QLineEdit *>(w))
        return QStringLiteral("texto");
    if (qobject_cast<QComboBox *>(w))
        return QStringLiteral("lista");
    if (qobject_cast<QAbstractButton *>(w))
        return QStringLiteral("casilla");
    if (qobject_cast<QAbstractItemView *>(w))
        return QStringLiteral("vista");
    return QStringLiteral("otra");
}

// The boxes of a window: every control of its own that holds a value, shown or
// not (a hidden band list follows the MHz list).
QList<QWidget *> Cajas(QWidget *ventana)
{
    QList<QWidget *> r;
    for (QWidget *w : ventana->findChildren<QWidget *>())
        if (w->window() == ventana && !w->objectName().isEmpty() && TieneValor(w)
            && !(w->parentWidget() && w->parentWidget()->inherits("QComboBox")))
            r << w;
    return r;
}

// The child's side. F11 (or F12 for the window's other set-up) starts a row
// afresh and names every box the operator can click into, with its middle on
// the screen, and a place to click that takes no focus; Pause tells what every
// box holds, where the focus is and what `extra` adds (the page, the messages
// shown); Print, the QSO stored last. These keys stop at the window, before
// any of its own key handling.
class Mando : public QObject {
public:
    Mando(QWidget *ventana, QWidget *fuera, std::function<void(bool)> limpia, std::function<QStringList()> extra,
          std::function<QString()> fila)
        : QObject(ventana), ventana_(ventana), fuera_(fuera), limpia_(std::move(limpia)), extra_(std::move(extra)),
          fila_(std::move(fila))
    {
        for (auto *l : ventana->findChildren<QComboBox *>()) {
            desplegables_.insert(l->view()->window(), l->objectName());
            l->view()->window()->installEventFilter(this);
        }
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (desplegables_.contains(o) && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
            EscribeLinea((e->type() == QEvent::Show ? QStringLiteral("abierta ") : QStringLiteral("cerrada "))
                         + desplegables_.value(o));
        if (!o->isWindowType() || (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease))
            return false;
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla != Qt::Key_F11 && tecla != Qt::Key_F12 && tecla != Qt::Key_Pause && tecla != Qt::Key_Print)
            return false;
        if (e->type() == QEvent::KeyRelease || static_cast<QKeyEvent *>(e)->isAutoRepeat())
            return true;
        if (tecla == Qt::Key_Pause)
            EscribeLinea(estado());
        else if (tecla == Qt::Key_Print)
            EscribeLinea(QStringLiteral("fila ") + fila_());
        else
            limpia(tecla == Qt::Key_F12);
        return true;
    }

private:
    void limpia(bool otra)
    {
        limpia_(otra);
        for (QWidget *w : Cajas(ventana_))
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
                const QPoint p = w->mapToGlobal(w->rect().center());
                EscribeLinea(QStringLiteral("caja %1 %2 %3 %4").arg(w->objectName(), Clase(w)).arg(p.x()).arg(p.y()));
            }
        const QPoint p = fuera_->mapToGlobal(fuera_->rect().center());
        EscribeLinea(QStringLiteral("fuera %1 %2").arg(p.x()).arg(p.y()));
        EscribeLinea(QStringLiteral("limpio"));
    }
    // "estado\tfoco=Caja\t<extra>\tCaja=valor..."
    QString estado() const
    {
        QStringList r{QStringLiteral("estado")};
        QWidget *foco = QApplication::focusWidget();
        r << QStringLiteral("foco=") + (foco ? foco->objectName() : QString()) << extra_();
        for (QWidget *w : Cajas(ventana_))
            r << w->objectName() + u'=' + Valor(w).replace(u'\t', u' ').replace(u'\n', u' ');
        return r.join(u'\t');
    }

    QWidget *ventana_, *fuera_;
    std::function<void(bool)> limpia_;
    std::function<QStringList()> extra_;
    std::function<QString()> fila_;
    QHash<QObject *, QString> desplegables_;
};

// The QSOs the rows before stored go, so every row starts on the same log.
void BorraDesde(const QString &tabla, qint64 ultimo)
{
    Base b;
    b.abre();
    b.ejecuta(QStringLiteral("DELETE FROM %1 WHERE [id]>?").arg(tabla), {ultimo});
}

// The main window on 3.650 SSB over a log of `qsos` QSOs, the call box
// focused; F12 sets it up in satellite mode with the time typed by hand.
int VentanaPrincipalEnX(int argc, char **argv, int qsos)
{
    QApplication app(argc, argv);
    EntornoPrueba entorno;
    qint64 ultimo = 0;
    {
        Base b;
        b.abre();
        b.empiezaTransaccion();
        for (int i = 0; i < qsos; ++i)
            ultimo = b.agregaFila(QStringLiteral("Tabla1"),
                                  {{1, QStringLiteral("SSB")}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1AAA")},
                                   {4, QStringLiteral("CX%1AB").arg(i % 10)}, {5, QStringLiteral("01/07/2024")},
                                   {6, QStringLiteral("%1:%2:00").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))},
                                   {7, QStringLiteral("59")}, {8, QStringLiteral("59")}, {11, QStringLiteral("Prueba")},
                                   {12, QStringLiteral("7.100")}});
        b.confirmaTransaccion();
    }
    Form1 *f = VentanaPrincipal(false);
    f->Label2->setText(QStringLiteral("LU1AAA"));
    f->Label3->setText(QStringLiteral("LU2BBB"));
    if (!ActivaEnX(f))
        return 1;
    const auto limpia = [f, &entorno, ultimo](bool satelite) {
        f->Combo3->setCurrentIndex(0);
        f->Check2->setChecked(false);
        f->Combo1->selecciona(QStringLiteral("SSB"));
        f->mhz->selecciona(QStringLiteral("3"));
        f->Text1->setText(QStringLiteral("650"));
        f->Check1->setChecked(satelite);
        f->Check3->setChecked(false);
        f->Timer1_Timer();
        for (QLineEdit *c : {f->RSE, f->RSR})
            c->setText(QStringLiteral("59"));
        for (QLineEdit *c : {f->Corresponsal, f->Text2, f->SOTA, f->MYSOTA, f->Obs})
            c->clear();
        f->Text3->setText(QStringLiteral("1"));
        f->Check2->setChecked(satelite);
        BorraDesde(QStringLiteral("Tabla1"), ultimo);
        f->ListView2->clear();
        CargaLog(LogEnUso, 1);
        f->Corresponsal->setFocus();
        entorno.guion.limpia();
    };
    const auto fila = [] {
        return UltimaFila(QStringLiteral("Tabla1"), {QStringLiteral("Estacion"), QStringLiteral("Modo"),
                                                     QStringLiteral("Frecuencia"), QStringLiteral("Nombre_Sat"),
                                                     QStringLiteral("Obs")});
    };
    // The satellite's mode, which a QSO in satellite mode is stored with.
    const auto extra = [f, &entorno] {
        return QStringList{QStringLiteral("pagina=%1").arg(PaginaActual),
                           QStringLiteral("mensajes=") + entorno.guion.textos().join(u'/'),
                           QStringLiteral("modoSatelite=") + f->Modo->text().remove(QStringLiteral("Modo: "))};
    };
    new Mando(f, f->Label6, limpia, extra, fila);
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    EscribeLinea(QStringLiteral("listo %1").arg(TotalPaginas));
    return app.exec();
}

// A CW contest on 40m in the contest window, the keyer at 20 wpm and the call
// box focused.
int VentanaDeConcursoEnX(int argc, char **argv)
{
    QApplication app(argc, argv);
    EntornoPrueba entorno;
    ReiniciaGlobalesConcurso();
    const QString concurso = QStringLiteral("Prueba");
    Cabecera(concurso, QStringLiteral("Incremental"));
    const qint64 ultimo = QSO(concurso, "CW", "40m", "LU5AAA", "20240101", "1000", "15");
    form4()->Text2->setText(QStringLiteral("LU1AAA"));
    Form4 *f = ConcursoEnX(concurso, QStringLiteral("Incremental"), QStringLiteral("1"), QStringLiteral("LU1AAA"));
    if (!f)
        return 1;
    const auto limpia = [f, &entorno, ultimo](bool) {
        f->Combo1->selecciona(QStringLiteral("CW"));
        f->CambiaPaneles();
        f->Combo2->selecciona(QStringLiteral("40m"));
        f->HScroll1->setValue(20);
        f->Check2->setChecked(false);
        for (QLineEdit *c : {f->Corresponsal, f->RSR})
            c->clear();
        BorraDesde(QStringLiteral("Tabla2"), ultimo);
        f->Corresponsal->setFocus();
        entorno.guion.limpia();
    };
    const auto fila = [] {
        return UltimaFila(QStringLiteral("Tabla2"), {QStringLiteral("Estacion"), QStringLiteral("Modo"),
                                                     QStringLiteral("Banda"), QStringLiteral("RSR")});
    };
    const auto extra = [&entorno] { return QStringList{QStringLiteral("mensajes=") + entorno.guion.textos().join(u'/')}; };
    new Mando(f, f->Label2, limpia, extra, fila);
    EscribeLinea(QStringLiteral("listo"));
    return app.exec();
}

// ---- the test ---------------------------------------------------------------------

using Estado = QMap<QString, QString>;

Estado LeeEstado(const QString &linea)
{
    Estado e;
    for (const QString &p : linea.split(u'\t').mid(1))
        e.insert(p.section(u'=', 0, 0), p.section(u'=', 1));
    return e;
}

struct Caja {
    QString nombre, clase;
    QPoint donde;
};

} // namespace

class TestTeclasDePaginaX : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorX> x;
    std::unique_ptr<ProgramaEnX> p;
    QStringList vistas;  // every line the child wrote, for the failure messages
    QList<Caja> cajas;
    QPoint fuera;

    QString hasta(const QString &que, int msMax = 10000) { return p->hasta(que, msMax, &vistas); }
    QByteArray visto() { return (vistas.mid(qMax(0, int(vistas.size()) - 40)).join(u'\n') + u'\n' + p->errores()).toLocal8Bit(); }
    bool tecla(const char *nombre) { return x->pulsa(nombre) && x->suelta(nombre); }
    bool teclea(const QString &texto)
    {
        for (QChar c : texto)
            if (!tecla(QString(c).toLatin1().constData()))
                return false;
        return true;
    }

    // Starts a row afresh (the window's other set-up when asked) and reads the
    // boxes the child names.
    bool limpia(bool otra)
    {
        if (!tecla(otra ? "F12" : "F11"))
            return false;
        cajas.clear();
        const qsizetype antes = vistas.size();
        if (hasta(QStringLiteral("limpio")).isEmpty())
            return false;
        for (qsizetype i = antes; i < vistas.size(); ++i) {
            const QStringList l = vistas.at(i).split(u' ');
            if (l.first() == QLatin1String("caja"))
                cajas << Caja{l.at(1), l.at(2), QPoint(l.at(3).toInt(), l.at(4).toInt())};
            else if (l.first() == QLatin1String("fuera"))
                fuera = QPoint(l.at(1).toInt(), l.at(2).toInt());
        }
        return true;
    }
    Estado estado()
    {
        if (!tecla("Pause"))
            return {};
        return LeeEstado(hasta(QStringLiteral("estado\t")));
    }

    // The ways the focus comes to a box: a click; for a list, opened by a
    // click and closed by Esc, by a click on a place that takes no focus, or
    // by a pick with the keyboard (which hands the focus to the call box).
    static QStringList Maneras(const Caja &c)
    {
        if (c.clase == QLatin1String("lista"))
            return {QStringLiteral("cerrada con Esc"), QStringLiteral("cerrada con un clic afuera"),
                    QStringLiteral("elegida con Enter")};
        return {QStringLiteral("con un clic")};
    }
    // Brings the focus to the box as `manera` says; empty when it did.
    QString llega(const Caja &c, const QString &manera)
    {
        if (!x->clic(c.donde.x(), c.donde.y()))
            return QStringLiteral("clic");
        if (c.clase != QLatin1String("lista"))
            return QString();
        if (hasta(QStringLiteral("abierta ") + c.nombre).isEmpty())
            return QStringLiteral("no se abrió");
        bool hecho;
        if (manera == QLatin1String("cerrada con Esc"))
            hecho = tecla("Escape");
        else if (manera == QLatin1String("cerrada con un clic afuera"))
            hecho = x->clic(fuera.x(), fuera.y());
        else
            hecho = tecla("Down") && tecla("Return");
        if (!hecho)
            return QStringLiteral("XTest");
        return hasta(QStringLiteral("cerrada ") + c.nombre).isEmpty() ? QStringLiteral("no se cerró") : QString();
    }

    // Each key of `teclas` pressed in turn: `cambia` gives what the page (or
    // the speed bar) is expected to read after it, from what it read before;
    // every other box must hold what it held, and the focus stay. The faults
    // found are added to `fallas`.
    void pulsa(const QString &fila, const QStringList &teclas, const std::function<void(const QString &, Estado &)> &cambia,
               const Estado &inicial, QStringList *fallas)
    {
        Estado antes = inicial;
        for (const QString &t : teclas) {
            Estado esperado = antes;
            cambia(t, esperado);
            QVERIFY(tecla(t.toLatin1().constData()));
            const Estado despues = estado();
            QVERIFY2(!despues.isEmpty(), visto().constData());
            QStringList distintos;
            for (auto i = esperado.cbegin(); i != esperado.cend(); ++i)
                if (despues.value(i.key()) != i.value())
                    distintos << QStringLiteral("%1: \"%2\" -> \"%3\" (esperado \"%4\")")
                                     .arg(i.key(), antes.value(i.key()), despues.value(i.key()), i.value());
            if (!distintos.isEmpty())
                *fallas << fila + QStringLiteral(", ") + t + QStringLiteral(": ") + distintos.join(QStringLiteral("; "));
            antes = despues;
        }
    }

    // Every box of the window in turn, reached every way, with every key;
    // then the next QSO is stored, and holds what the boxes held before the
    // keys. Boxes already gone through in the other set-up are not repeated.
    void recorre(const QString &ventana, const QStringList &teclas,
                 const std::function<void(const QString &, Estado &)> &cambia,
                 const std::function<QString(const Estado &)> &filaEsperada, const QString &guarda,
                 QSet<QString> *hechas, bool otra, QStringList *fallas)
    {
        QVERIFY2(limpia(otra), visto().constData());
        const QList<Caja> todas = cajas;
        QVERIFY(!todas.isEmpty());
        for (const Caja &c : todas) {
            if (hechas->contains(c.nombre))
                continue;
            hechas->insert(c.nombre);
            for (const QString &manera : Maneras(c)) {
                const QString fila = QStringLiteral("%1, %2 (%3) %4").arg(ventana, c.nombre, c.clase, manera);
                QVERIFY2(limpia(otra), visto().constData());
                QVERIFY(teclea(QStringLiteral("lu3dx")));
                const QString error = llega(c, manera);
                QVERIFY2(error.isEmpty(), qPrintable(fila + QStringLiteral(": ") + error + u'\n' + visto()));
                const Estado inicial = estado();
                QVERIFY2(!inicial.isEmpty(), visto().constData());
                // The focus is where the operator put it (a pick hands it to the call box).
                if (manera != QLatin1String("elegida con Enter") && c.clase != QLatin1String("casilla"))
                    QVERIFY2(inicial.value(QStringLiteral("foco")) == c.nombre, qPrintable(fila + u'\n' + visto()));
                pulsa(fila, teclas, cambia, inicial, fallas);
                if (QTest::currentTestFailed())
                    return;
                // The next QSO.
                const Caja *donde = nullptr;
                for (const Caja &g : todas)
                    if (g.nombre == guarda)
                        donde = &g;
                QVERIFY(donde);
                QVERIFY(x->clic(donde->donde.x(), donde->donde.y()));
                QVERIFY(teclea(QStringLiteral("5")) && tecla("Return") && tecla("Print"));
                const QString guardada = hasta(QStringLiteral("fila ")).mid(5);
                const QString esperada = filaEsperada(inicial);
                const QString mensajes = estado().value(QStringLiteral("mensajes"));
                if (guardada != esperada || mensajes != inicial.value(QStringLiteral("mensajes")))
                    *fallas << fila + QStringLiteral(", QSO guardado: ") + guardada + QStringLiteral(" (esperado ")
                                   + esperada + QStringLiteral("), mensajes: ") + mensajes;
            }
        }
    }

    // Every fault is told, not only the first ones a failure's message has room for.
    static void sinFallas(const QStringList &fallas)
    {
        for (const QString &f : fallas)
            qWarning("%s", qPrintable(f));
        QVERIFY2(fallas.isEmpty(), qPrintable(QStringLiteral("%1 fallas").arg(fallas.size())));
    }

    void paginasDelLog(int qsos)
    {
        p = std::make_unique<ProgramaEnX>(*x, QStringLiteral("principal %1").arg(qsos));
        vistas.clear();
        const QString listo = hasta(QStringLiteral("listo"), 30000);
        QVERIFY2(!listo.isEmpty(), visto().constData());
        const long long total = listo.section(u' ', 1, 1).toLongLong();
        QCOMPARE(total, (qsos + 19) / 20LL);
        // On the first page, Home and PgUp have nothing to do; on the last, End and PgDn.
        const QStringList teclas = {"Prior", "Home", "Next", "End", "Next", "End", "Prior", "Home", "Escape", "F1"};
        const auto cambia = [total](const QString &t, Estado &e) {
            const long long antes = e.value(QStringLiteral("pagina")).toLongLong();
            long long pagina = antes;
            if (t == QLatin1String("Next"))
                pagina = qMin(total, antes + 1);
            else if (t == QLatin1String("Prior"))
                pagina = qMax(1LL, antes - 1);
            else if (t == QLatin1String("Home"))
                pagina = 1;
            else if (t == QLatin1String("End"))
                pagina = total;
            e[QStringLiteral("pagina")] = QString::number(pagina);
            // A page loaded anew has no row marked.
            if (pagina != antes)
                e[QStringLiteral("ListView2")] = QStringLiteral("filas ");
        };
        // Call, mode, frequency and satellite as the boxes held them, the remarks typed.
        const auto filaEsperada = [](const Estado &e) {
            const bool satelite = e.value(QStringLiteral("Check2")) == QLatin1String("marcada");
            return QStringList{e.value(QStringLiteral("Corresponsal")).toUpper(),
                               e.value(satelite ? QStringLiteral("modoSatelite") : QStringLiteral("Combo1")),
                               e.value(QStringLiteral("mhz")) + u'.' + e.value(QStringLiteral("Text1")),
                               satelite ? e.value(QStringLiteral("Combo3")) : QString(),
                               e.value(QStringLiteral("Obs")) + u'5'}
                       .join(u'|');
        };
        QStringList fallas;
        QSet<QString> hechas;
        const QString ventana = QStringLiteral("log de %1 QSOs").arg(qsos);
        recorre(ventana, teclas, cambia, filaEsperada, QStringLiteral("Obs"), &hechas, false, &fallas);
        recorre(ventana, teclas, cambia, filaEsperada, QStringLiteral("Obs"), &hechas, true, &fallas);
        // Every kind of box was there to try.
        for (const char *n : {"Corresponsal", "Fecha", "Obs", "Text3", "Combo1", "mhz", "Combo3", "Check1", "Check3",
                              "ListView2"})
            QVERIFY2(hechas.contains(QString::fromLatin1(n)), n);
        p.reset();
        sinFallas(fallas);
    }

private slots:
    void initTestCase()
    {
        x = std::make_unique<ServidorX>("1366x768x24");
        QVERIFY2(x->funciona(), qPrintable(x->error()));
    }
    void cleanupTestCase()
    {
        p.reset();
        x.reset();
    }

    void paginasEnUnLogCorto() { paginasDelLog(30); }
    void paginasEnUnLogLargo() { paginasDelLog(3000); }

    // PgDn and PgUp set the keyer's speed, one step each between 10 and 40,
    // whatever box holds the focus; F8 draws the log list afresh. Home and
    // End are the boxes' own.
    void velocidadEnElConcurso()
    {
        p = std::make_unique<ProgramaEnX>(*x, QStringLiteral("concurso"));
        vistas.clear();
        QVERIFY2(!hasta(QStringLiteral("listo"), 30000).isEmpty(), visto().constData());
        const QStringList teclas = {"Next", "Next", "Prior", "Prior", "Prior", "F8", "Escape"};
        const auto cambia = [](const QString &t, Estado &e) {
            if (t != QLatin1String("Next") && t != QLatin1String("Prior"))
                return;
            const int v = e.value(QStringLiteral("HScroll1")).toInt();
            e[QStringLiteral("HScroll1")] = QString::number(qBound(10, v + (t == QLatin1String("Next") ? 1 : -1), 40));
        };
        const auto filaEsperada = [](const Estado &e) {
            return QStringList{e.value(QStringLiteral("Corresponsal")).toUpper(), e.value(QStringLiteral("Combo1")),
                               e.value(QStringLiteral("Combo2")), e.value(QStringLiteral("RSR")) + u'5'}
                       .join(u'|');
        };
        QStringList fallas;
        QSet<QString> hechas;
        recorre(QStringLiteral("concurso"), teclas, cambia, filaEsperada, QStringLiteral("RSR"), &hechas, false, &fallas);
        for (const char *n : {"Corresponsal", "RSR", "Combo1", "Combo2", "Combo3", "Check2", "MCheck", "ListView2"})
            QVERIFY2(hechas.contains(QString::fromLatin1(n)), n);
        p.reset();
        sinFallas(fallas);
    }
};

int main(int argc, char **argv)
{
    const QString papel = PapelEnX();
    if (papel.startsWith(QLatin1String("principal ")))
        return VentanaPrincipalEnX(argc, argv, papel.section(u' ', 1, 1).toInt());
    if (papel == QLatin1String("concurso"))
        return VentanaDeConcursoEnX(argc, argv);
    QApplication app(argc, argv);
    TestTeclasDePaginaX prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_teclas_de_pagina_x.moc"
