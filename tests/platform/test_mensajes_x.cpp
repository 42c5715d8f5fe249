// The text of a message box, a question or an input box, copied as an
// operator copies it: the box runs in a child process against the test's
// own Xvfb, the mouse and the keys come through XTest, and what lands on
// the clipboard is read by another child, through the X server.
#include "support/entorno.h"
#include "support/servidor_x.h"
#include "support/ventana_principal.h"

#include "main/form1.h"
#include "store/formularios.h"
#include "platform/mensajes.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// What an operator wants to copy: the advice with a command to run, its
// path whole, with blanks, accents and a quote written for the shell.
QString TextoDeLaCaja()
{
    return QStringLiteral(
        "No se podrán guardar QSOs en el log (base0.mdb).\n\n"
        "Para guardarlos, devuelva base0.mdb a este usuario (con esta orden en una terminal) y vuelva a iniciar "
        "el programa:\n\n"
        "sudo chown lu1abc: '/home/lu1abc/Radioclub de Córdoba, Año 2024 Ñandú/Log de L'\\''Hospitalet – "
        "Ærø/base0.mdb'");
}

// Once the box is shown and active: where its text is on the screen.
void AnunciaRotulo()
{
    auto *espera = new QTimer;
    QObject::connect(espera, &QTimer::timeout, espera, [espera] {
        QWidget *caja = QApplication::activeModalWidget();
        if (!caja || !caja->isActiveWindow())
            return;
        QLabel *rotulo = nullptr;
        for (QLabel *l : caja->findChildren<QLabel *>())
            if (l->text() == TextoDeLaCaja() || l->text().startsWith(QStringLiteral("Indicativo")))
                rotulo = l;
        if (!rotulo)
            return;
        espera->deleteLater();
        const QRect r(rotulo->mapToGlobal(QPoint(0, 0)), rotulo->size());
        EscribeLinea(QStringLiteral("listo %1 %2 %3 %4 %5")
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height())
                         .arg(QApplication::style()->name()));
    });
    espera->start(50);
}

int Caja(int argc, char **argv)
{
    QApplication app(argc, argv);
    AnunciaRotulo();
    const int r = MsgBox(TextoDeLaCaja(), Botones::SiNo, Icono::Pregunta, QString(), RespNo);
    EscribeLinea(QStringLiteral("respuesta %1").arg(r));
    return 0;
}

int Entrada(int argc, char **argv)
{
    QApplication app(argc, argv);
    AnunciaRotulo();
    bool cancelado = false;
    const QString r = InputBox(QStringLiteral("Indicativo de la estación de Ærø (L'Hospitalet – Córdoba):"), QString(),
                               QString(), &cancelado);
    EscribeLinea(QStringLiteral("escrito %1 %2").arg(cancelado ? 1 : 0).arg(r));
    return 0;
}

// Once a message box is shown and active: its text (in base 64) and the style.
void AnunciaCaja()
{
    auto *espera = new QTimer;
    QObject::connect(espera, &QTimer::timeout, espera, [espera] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja || !caja->isActiveWindow() || !QApplication::focusWidget())
            return;
        espera->deleteLater();
        EscribeLinea(QStringLiteral("listo %1 %2").arg(QApplication::style()->name(),
                                                        QString::fromLatin1(caja->text().toUtf8().toBase64())));
    });
    espera->start(50);
}

// The program starting on a folder without its log: the one box it shows
// before it ends, with no window of its own behind it.
int CajaDeArranque(int argc, char **argv)
{
    QApplication app(argc, argv);
    EntornoPrueba e(false);
    FijaContestador({});
    AnunciaCaja();
    Form1::ArranqueAutomatico = true;
    form1();
    EscribeLinea(QStringLiteral("respuesta terminado=%1").arg(e.terminado ? 1 : 0));
    return 0;
}

// The main window in use, a call typed in its call box, and "Salir" (Ctrl+S)
// asking whether to leave.
int CajaEnUso(int argc, char **argv)
{
    QApplication app(argc, argv);
    EntornoPrueba e;
    FijaContestador({});
    Form1 *f = VentanaPrincipal(false);
    if (!ActivaEnX(f))
        return 1;
    f->Corresponsal->setFocus();
    f->Corresponsal->setText(QStringLiteral("LU3DX"));
    AnunciaCaja();
    f->salir->trigger();
    EscribeLinea(QStringLiteral("respuesta terminado=%1 indicativo=%2").arg(e.terminado ? 1 : 0).arg(f->Corresponsal->text()));
    return 0;
}

// What the clipboard holds, as another program sees it.
int Portapapeles(int argc, char **argv)
{
    QApplication app(argc, argv);
    EscribeLinea(QStringLiteral("portapapeles ")
                 + QString::fromLatin1(QGuiApplication::clipboard()->text().toUtf8().toBase64()));
    return 0;
}

QString Contenido(const QString &linea)
{
    return QString::fromUtf8(QByteArray::fromBase64(linea.section(u' ', 1).toLatin1()));
}

} // namespace

class PruebaMensajesX : public QObject {
    Q_OBJECT

    QStringList vistas;

    QString hasta(ProgramaEnX &p, const QString &que, int msMax = 15000) { return p.hasta(que, msMax, &vistas); }
    QByteArray visto(ProgramaEnX &p) { return (vistas.join(u'\n') + u'\n' + p.errores()).toLocal8Bit(); }

    // Keys pressed together, let go in the reverse order.
    bool teclas(ServidorX &x, std::initializer_list<const char *> juntas)
    {
        bool bien = true;
        for (const char *t : juntas)
            bien = x.pulsa(t) && bien;
        for (auto t = std::rbegin(juntas); t != std::rend(juntas); ++t)
            bien = x.suelta(*t) && bien;
        return bien;
    }

    // What another program reads from the clipboard now.
    QString leePortapapeles(ServidorX &x)
    {
        ProgramaEnX lector(x, QStringLiteral("portapapeles"));
        const QString l = hasta(lector, QStringLiteral("portapapeles"));
        return l.isEmpty() ? QStringLiteral("(sin respuesta)") : Contenido(l);
    }

    // Selects the whole text at `r` ("x y ancho alto") as `como` says.
    bool selecciona(ServidorX &x, const QString &como, const QStringList &r)
    {
        const int rx = r.value(1).toInt(), ry = r.value(2).toInt(), ancho = r.value(3).toInt(), alto = r.value(4).toInt();
        if (como == QLatin1String("arrastre")) {
            // From before the first character to past the last one.
            bool bien = x.mueveRaton(rx + 1, ry + 1) && x.boton(1, true);
            for (int paso = 1; paso <= 10; ++paso) {
                QThread::msleep(20);
                bien = x.mueveRaton(rx + 1 + (ancho - 2) * paso / 10, ry + 1 + (alto - 2) * paso / 10) && bien;
            }
            QThread::msleep(50);
            return x.boton(1, false) && bien;
        }
        // A click in the text, then Ctrl+A.
        bool bien = x.mueveRaton(rx + ancho / 2, ry + alto / 2) && x.boton(1, true) && x.boton(1, false);
        QThread::msleep(100);
        return teclas(x, {"Control_L", "a"}) && bien;
    }

private slots:
    // Under each style the desktop may give the program: Fusion lets the
    // mouse select a box's text, Windows (and others) lets it only follow links.
    void textoDeUnaCajaSeCopia_data()
    {
        QTest::addColumn<QString>("estilo");
        QTest::addColumn<QString>("como");
        for (const char *estilo : {"Fusion", "Windows"}) {
            QTest::addRow("%s, arrastrando el ratón", estilo) << QString::fromLatin1(estilo) << QStringLiteral("arrastre");
            QTest::addRow("%s, clic y Ctrl+A", estilo) << QString::fromLatin1(estilo) << QStringLiteral("clic");
        }
    }

    // A question's text, selected by mouse or by Ctrl+A and copied with
    // Ctrl+C, is on the clipboard whole, the command's path and its quote
    // as they were written; the box then still answers Enter with its
    // default button.
    void textoDeUnaCajaSeCopia()
    {
        QFETCH(QString, estilo);
        QFETCH(QString, como);
        ServidorX x;
        QVERIFY2(x.funciona(), qPrintable(x.error()));
        vistas.clear();
        qputenv("QT_STYLE_OVERRIDE", estilo.toLatin1());
        ProgramaEnX caja(x, QStringLiteral("caja"));
        qunsetenv("QT_STYLE_OVERRIDE");
        const QString listo = hasta(caja, QStringLiteral("listo"), 30000);
        QVERIFY2(!listo.isEmpty(), visto(caja).constData());
        QCOMPARE(listo.section(u' ', 5), estilo.toLower());
        QVERIFY(selecciona(x, como, listo.split(u' ')));
        QThread::msleep(100);
        QVERIFY(teclas(x, {"Control_L", "c"}));
        QThread::msleep(200);
        QCOMPARE(leePortapapeles(x), TextoDeLaCaja());
        QVERIFY(teclas(x, {"Return"}));
        QCOMPARE(hasta(caja, QStringLiteral("respuesta")), QStringLiteral("respuesta %1").arg(int(RespNo)));
    }

    // The keys alone, as a box shows: its text is copied whole by Ctrl+C,
    // after Ctrl+A or without it, with no click in the box first; Return and
    // Esc then still answer the box's buttons (its default, "No" to leaving).
    void textoSeCopiaSinClic_data()
    {
        QTest::addColumn<QString>("estilo");
        QTest::addColumn<QString>("papel");
        QTest::addColumn<bool>("conCtrlA");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("respuesta");
        for (const char *estilo : {"Fusion", "Windows"}) {
            const QString e = QString::fromLatin1(estilo);
            QTest::addRow("%s, al arrancar, Ctrl+A y Ctrl+C, Enter", estilo)
                << e << "arranque" << true << "Return" << "respuesta terminado=1";
            QTest::addRow("%s, al arrancar, Ctrl+C solo, Esc", estilo)
                << e << "arranque" << false << "Escape" << "respuesta terminado=1";
            QTest::addRow("%s, en uso, Ctrl+A y Ctrl+C, Esc", estilo)
                << e << "uso" << true << "Escape" << "respuesta terminado=0 indicativo=LU3DX";
            QTest::addRow("%s, en uso, Ctrl+C solo, Enter", estilo)
                << e << "uso" << false << "Return" << "respuesta terminado=0 indicativo=LU3DX";
        }
    }
    void textoSeCopiaSinClic()
    {
        QFETCH(QString, estilo);
        QFETCH(QString, papel);
        QFETCH(bool, conCtrlA);
        QFETCH(QString, fin);
        QFETCH(QString, respuesta);
        ServidorX x("1366x768x24");
        QVERIFY2(x.funciona(), qPrintable(x.error()));
        vistas.clear();
        qputenv("QT_STYLE_OVERRIDE", estilo.toLatin1());
        ProgramaEnX caja(x, papel);
        qunsetenv("QT_STYLE_OVERRIDE");
        const QString listo = hasta(caja, QStringLiteral("listo"), 30000);
        QVERIFY2(!listo.isEmpty(), visto(caja).constData());
        QCOMPARE(listo.section(u' ', 1, 1), estilo.toLower());
        const QString texto = QString::fromUtf8(QByteArray::fromBase64(listo.section(u' ', 2).toLatin1()));
        QVERIFY2(!texto.isEmpty(), visto(caja).constData());
        if (conCtrlA)
            QVERIFY(teclas(x, {"Control_L", "a"}));
        QVERIFY(teclas(x, {"Control_L", "c"}));
        QThread::msleep(200);
        QCOMPARE(leePortapapeles(x), texto);
        QVERIFY(teclas(x, {fin.toLatin1().constData()}));
        const QString dicho = hasta(caja, QStringLiteral("respuesta"));
        QVERIFY2(dicho == respuesta, visto(caja).constData());
    }

    // An input box's question is copied the same way; the typing box has
    // the focus when it opens and keeps what was typed.
    void preguntaDeUnaEntradaSeCopia_data()
    {
        QTest::addColumn<QString>("estilo");
        QTest::newRow("Fusion") << QStringLiteral("Fusion");
        QTest::newRow("Windows") << QStringLiteral("Windows");
    }
    void preguntaDeUnaEntradaSeCopia()
    {
        QFETCH(QString, estilo);
        ServidorX x;
        QVERIFY2(x.funciona(), qPrintable(x.error()));
        vistas.clear();
        qputenv("QT_STYLE_OVERRIDE", estilo.toLatin1());
        ProgramaEnX entrada(x, QStringLiteral("entrada"));
        qunsetenv("QT_STYLE_OVERRIDE");
        const QString listo = hasta(entrada, QStringLiteral("listo"), 30000);
        QVERIFY2(!listo.isEmpty(), visto(entrada).constData());
        QCOMPARE(listo.section(u' ', 5), estilo.toLower());
        for (const char *t : {"o", "z", "1", "a"})
            QVERIFY(teclas(x, {t}));
        QVERIFY(selecciona(x, QStringLiteral("arrastre"), listo.split(u' ')));
        QThread::msleep(100);
        QVERIFY(teclas(x, {"Control_L", "c"}));
        QThread::msleep(200);
        QCOMPARE(leePortapapeles(x), QStringLiteral("Indicativo de la estación de Ærø (L'Hospitalet – Córdoba):"));
        QVERIFY(teclas(x, {"Return"}));
        const QString escrito = hasta(entrada, QStringLiteral("escrito"));
        QVERIFY2(escrito == QStringLiteral("escrito 0 oz1a"), visto(entrada).constData());
    }
};

int main(int argc, char **argv)
{
    const QString papel = PapelEnX();
    if (papel == QLatin1String("caja"))
        return Caja(argc, argv);
    if (papel == QLatin1String("entrada"))
        return Entrada(argc, argv);
    if (papel == QLatin1String("arranque"))
        return CajaDeArranque(argc, argv);
    if (papel == QLatin1String("uso"))
        return CajaEnUso(argc, argv);
    if (papel == QLatin1String("portapapeles"))
        return Portapapeles(argc, argv);
    QCoreApplication app(argc, argv);
    PruebaMensajesX t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_mensajes_x.moc"
