// The exchange typed while the keyer sends, with the keys a real X server
// sends: the contest window runs in a child process against a test's own
// Xvfb, the keys come through XTest, and the child tells when the speed moves,
// when a pass starts and ends, where the focus goes and what each Enter
// stored. Keys typed around a macro's speed commands, around the end of a
// pass or around PgUp and PgDn land in the box they were typed in.
#include "support/servidor_x.h"
#include "concurso_prueba.h"

#include "contest/macros.h"
#include "contest/manipulador.h"

#include <QKeyEvent>
#include <QWindow>
#include <unistd.h>

using namespace prueba;

namespace {

const QString kConcurso = QStringLiteral("Prueba");

// The child's side of the keys, as the window gets them from the window
// system: after an Enter has been handled it tells what was stored; F11 (no
// key of the window) starts a row afresh, at 32 wpm.
class Vigia : public QObject {
public:
    explicit Vigia(Form4 *f) : QObject(f), f_(f) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == f_->Combo3 && e->type() == QEvent::EnabledChange)
            EscribeLinea(f_->Combo3->isEnabled() ? QStringLiteral("fin") : QStringLiteral("empieza"));
        if (o != f_->windowHandle() || e->type() != QEvent::KeyRelease)
            return false;
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Base b;
            b.abre();
            Consulta q(b,
                       QStringLiteral("SELECT [Estacion], [RSE], [RSR] FROM Tabla2 WHERE [Nombre Log]=? AND [Modo]<>'' "
                                      "ORDER BY [id] DESC LIMIT 1"),
                       {kConcurso});
            if (q.siguiente())
                EscribeLinea(QStringLiteral("fila %1|%2|%3")
                          .arg(q.campo(QStringLiteral("Estacion")), q.campo(QStringLiteral("RSE")),
                               q.campo(QStringLiteral("RSR"))));
        } else if (tecla == Qt::Key_F11) {
            f_->Corresponsal->clear();
            f_->RSR->clear();
            f_->HScroll1->setValue(32);
            f_->Corresponsal->setFocus();
            EscribeLinea(QStringLiteral("limpio ") + f_->RSE->text());
        }
        return false;
    }

private:
    Form4 *f_;
};

// The child: a CW contest open in the window, keying COM1, shown and active
// on the test's X server, the call box focused.
int VentanaDeConcurso(int argc, char **argv)
{
    QApplication app(argc, argv);
    EntornoPrueba entorno;
    entorno.escribe(QStringLiteral("varCW.cfg"), "COM1\r\n 1 \r\n");
    ReiniciaGlobalesConcurso();
    Cabecera(kConcurso, QStringLiteral("Incremental"));
    QSO(kConcurso, "CW", "40m", "LU5AAA", "20240101", "1000", "15");
    Form4 *f = ConcursoEnX(kConcurso, QStringLiteral("Incremental"), QStringLiteral("0"), QStringLiteral("E"));
    if (!f)
        return 1;
    if (!f->Frame1->isVisible() || !f->MSComm1.abierto()) {
        EscribeLinea(QStringLiteral("error: la ventana no quedó en CW con el puerto abierto"));
        return 1;
    }
    // A one-letter own call keeps the default CQ short: "CQ E E >>TEST<<".
    f->Text2->setText(QStringLiteral("E"));
    f->HScroll1->setValue(32);
    QObject::connect(f->HScroll1, &QScrollBar::valueChanged, f,
                     [](int v) { EscribeLinea(QStringLiteral("vel %1").arg(v)); });
    QObject::connect(&app, &QApplication::focusChanged, f, [](QWidget *, QWidget *a) {
        EscribeLinea(QStringLiteral("foco ") + (a ? a->objectName() : QString()));
    });
    auto *vigia = new Vigia(f);
    f->Combo3->installEventFilter(vigia);
    f->windowHandle()->installEventFilter(vigia);
    f->Corresponsal->setFocus();
    EscribeLinea(QStringLiteral("listo"));
    return app.exec();
}

} // namespace

class TestFocoVelocidadX : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorX> x;
    std::unique_ptr<ProgramaEnX> p;
    QStringList vistas;  // every line the child wrote, for the failure messages

    // Reads the child's lines until one that starts with `que`; that line.
    QString hasta(const QString &que, int msMax = 10000)
    {
        QDeadlineTimer plazo(msMax);
        while (!plazo.hasExpired()) {
            const QString l = p->linea(int(plazo.remainingTime()));
            if (l.isEmpty())
                continue;
            vistas << l;
            if (l.startsWith(que))
                return l;
        }
        return QString();
    }
    QByteArray visto() { return (vistas.join(u'\n') + u'\n' + p->errores()).toLocal8Bit(); }
    bool tecla(const char *nombre) { return x->pulsa(nombre) && x->suelta(nombre); }

private slots:
    void initTestCase()
    {
        x = std::make_unique<ServidorX>();
        QVERIFY2(x->funciona(), qPrintable(x->error()));
        p = std::make_unique<ProgramaEnX>(*x, QStringLiteral("concurso"));
        QVERIFY2(!hasta(QStringLiteral("listo"), 30000).isEmpty(), visto().constData());
    }
    void cleanupTestCase()
    {
        p.reset();
        x.reset();
    }

    void exchangeTecleadoMientrasSeManipula_data()
    {
        // Steps, blank-separated: "t:" types its text, "k:" presses a key by
        // its X name, "w:" waits for the child's line that starts with the rest
        // ("_" for a blank). "=" in the sent serial stands for the one the box
        // held.
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("fila");  // call|sent|received as stored
        // The default CQ raises the speed twice before TEST and lowers it twice
        // after: the last change comes as the pass ends.
        QTest::newRow("CQ, serie recibida")
            << "t:lo3ner k:Tab k:Tab w:foco_RSR k:F1 w:empieza t:2 w:vel t:8 w:fin t:4 k:Return" << "LO3NER|=|284";
        QTest::newRow("CQ, serie enviada") << "t:lo4ner k:Tab w:foco_RSE k:F1 w:empieza t:2 w:vel t:8 w:fin t:4 "
                                              "k:Tab w:foco_RSR t:5 k:Return"
                                           << "LO4NER|284|5";
        QTest::newRow("CQ, indicativo")
            << "k:F1 w:empieza t:lo5 w:vel t:n w:fin t:er k:Tab k:Tab w:foco_RSR t:12 k:Return" << "LO5NER|=|12";
        // "NR?": no speed command, only the end of the pass.
        QTest::newRow("sin velocidad, serie recibida")
            << "t:lo6ner k:Tab k:Tab w:foco_RSR k:F7 w:empieza t:2 w:fin t:84 k:Return" << "LO6NER|=|284";
        QTest::newRow("sin velocidad, serie enviada")
            << "t:lo7ner k:Tab w:foco_RSE k:F7 w:empieza t:2 w:fin t:84 k:Tab w:foco_RSR t:5 k:Return"
            << "LO7NER|284|5";
        QTest::newRow("sin velocidad, indicativo")
            << "k:F7 w:empieza t:lo8 w:fin t:ner k:Tab k:Tab w:foco_RSR t:3 k:Return" << "LO8NER|=|3";
        QTest::newRow("PgDn, serie recibida")
            << "t:lu3pgd k:Tab k:Tab w:foco_RSR t:12 k:Next w:vel_33 t:3 k:Return" << "LU3PGD|=|123";
        QTest::newRow("PgUp, serie enviada")
            << "t:lu4pgu k:Tab w:foco_RSE t:28 k:Prior w:vel_31 t:4 k:Tab w:foco_RSR t:7 k:Return" << "LU4PGU|284|7";
        // The caret too stays where the operator put it.
        QTest::newRow("PgDn y PgUp, indicativo")
            << "t:lu5gd k:Left k:Left k:Next w:vel_33 t:p k:Prior w:vel_32 k:Tab k:Tab w:foco_RSR t:9 k:Return"
            << "LU5PGD|=|9";
    }

    void exchangeTecleadoMientrasSeManipula()
    {
        QFETCH(QString, pasos);
        QFETCH(QString, fila);
        vistas.clear();
        QVERIFY(tecla("F11"));
        const QString limpio = hasta(QStringLiteral("limpio"));
        QVERIFY2(!limpio.isEmpty(), visto().constData());
        const QString serie = limpio.section(u' ', 1);
        for (const QString &paso : pasos.split(u' ')) {
            const QString resto = paso.mid(2);
            if (paso.startsWith(QLatin1String("t:"))) {
                for (QChar c : resto)
                    QVERIFY(tecla(QString(c).toLatin1().constData()));
            } else if (paso.startsWith(QLatin1String("k:"))) {
                QVERIFY(tecla(resto.toLatin1().constData()));
            } else {
                QVERIFY2(!hasta(QString(resto).replace(u'_', u' ')).isEmpty(), visto().constData());
            }
        }
        const QString guardada = hasta(QStringLiteral("fila ")).mid(5);
        QVERIFY2(guardada == QString(fila).replace(u'=', serie), visto().constData());
    }
};

int main(int argc, char **argv)
{
    if (PapelEnX() == QLatin1String("concurso"))
        return VentanaDeConcurso(argc, argv);
    QApplication app(argc, argv);
    TestFocoVelocidadX prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "test_foco_velocidad_x.moc"
