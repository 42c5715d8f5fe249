// The text of a message box, a question or an input box, copied as an
// operator copies it: the box runs in a child process against the test's
// own Xvfb, the mouse and the keys come through XTest, and what lands on
// the clipboard is read by another child, through the X server.
#include "support/entorno.h"
#include "support/servidor_http.h"
#include "support/servidor_x.h"
#include "support/ventana_principal.h"

#include "contest/mastercheck.h"
#include "contest_output/form9.h"
#include "contest_output/salida_concurso.h"
#include "main/form1.h"
#include "online/version.h"
#include "platform/aplicacion.h"
#include "platform/carpeta.h"
#include "platform/dialogos.h"
#include "store/apariencia.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "platform/mensajes.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <sys/resource.h>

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

// Once a message box is shown and active: the style, its text (in base 64),
// where its text is on the screen and the box's frame ("x y ancho alto").
void AnunciaCaja()
{
    auto *espera = new QTimer;
    QObject::connect(espera, &QTimer::timeout, espera, [espera] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        auto *rotulo = caja ? caja->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")) : nullptr;
        if (!caja || !caja->isActiveWindow() || !QApplication::focusWidget() || !rotulo)
            return;
        espera->deleteLater();
        const QRect r(rotulo->mapToGlobal(QPoint(0, 0)), rotulo->size()), m = caja->frameGeometry();
        EscribeLinea(QStringLiteral("listo %1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                         .arg(QApplication::style()->name(), QString::fromLatin1(caja->text().toUtf8().toBase64()))
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height())
                         .arg(m.x())
                         .arg(m.y())
                         .arg(m.width())
                         .arg(m.height()));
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

// The start on a folder without its log, that folder deep in long names
// (QV_CARPETA_LARGA): the box's advice names it whole, with the command that
// copies the empty log into it. The advice as the program writes it comes first.
int CajaDeArranqueLarga(int argc, char **argv)
{
    QApplication app(argc, argv);
    EntornoPrueba e(false);
    FijaContestador({});
    FijaCarpetaPrograma(QString::fromUtf8(qgetenv("QV_CARPETA_LARGA")));
    FijaCarpetaEntregados(QFileInfo(DatosEntregados(QStringLiteral("base0.mdb"))).absolutePath());
    EscribeLinea(QStringLiteral("aviso ") + QString::fromLatin1(AvisoCarpetaSinLog().toUtf8().toBase64()));
    AnunciaCaja();
    Form1::ArranqueAutomatico = true;
    form1();
    EscribeLinea(QStringLiteral("respuesta terminado=%1").arg(e.terminado ? 1 : 0));
    return 0;
}

// A box whose text holds line breaks as the program writes them ("\r\n"),
// brought up as the operator meets it (QV_CAJA names which); "texto" shows
// QV_TEXTO (base 64) as it is.
int CajaConSaltos(int argc, char **argv)
{
    QApplication app(argc, argv);
    EntornoPrueba e;
    FijaContestador({});
    AnunciaCaja();
    const QByteArray cual = qgetenv("QV_CAJA");
    if (cual == "cabrillo" || cual == "cabrillo con el disco lleno") {
        const QString ruta = e.ruta(QStringLiteral("LU1ABC.log"));
        FijaContestadorDialogos([ruta](bool, const QString &, const QString &) { return ruta; });
        Form9 *f = form9();
        f->Text1->setText(QStringLiteral("LU1ABC"));
        f->Text2->setText(QStringLiteral("Pedro"));
        if (cual == "cabrillo con el disco lleno") {
            // No file may grow past one byte: every write meets a full disk.
            IgnoraSenalDeTamanoDeArchivo();
            const rlimit limite{1, 1};
            ::setrlimit(RLIMIT_FSIZE, &limite);
        }
        f->Command1_Click();
    } else if (cual == "transferencia") {
        TransfiereConcurso(QStringLiteral("CQ WW"), QStringLiteral("5"));
    } else if (cual == "version") {
        // Ctrl+Z: the version published against this one's.
        ServidorHttp s;
        s.apuntaServicios(e.carpeta());
        s.guion(QStringLiteral("/assets/vantelo/version.dat"), Pagina("9.9.9", "text/plain"));
        VersionPrograma = QStringLiteral("2.1.27");
        VerificaVersion();
    } else if (cual == "master") {
        e.escribe(QStringLiteral("master.txt"), "#01/01/2024\r\nLU1AA\r\n");
        CargaListaMaster();
        ActualizaListaMaster("#02/01/2024\nLU1AA\nlu2bb\nPY1AA\n");
    } else {
        MsgBox(QString::fromUtf8(QByteArray::fromBase64(qgetenv("QV_TEXTO"))), Botones::SiNo, Icono::Pregunta,
               QString(), RespNo);
    }
    EscribeLinea(QStringLiteral("respuesta"));
    return 0;
}

// Texts beyond what any box shows whole, by name.
QString TextoQueNoCabe(const QByteArray &nombre)
{
    const QString palabras = QStringLiteral("QSO LU1ABC WWW MMM 599 ").repeated(60);
    QStringList cortas;
    for (int i = 0; i < 29; ++i)
        cortas << QStringLiteral("Línea %1").arg(i);
    if (nombre == "un megabyte")
        return QStringLiteral("Valor: ") + QString(1 << 20, QLatin1Char('y'));
    if (nombre == "un megabyte de letras anchas")
        return QStringLiteral("Valor: ") + QString(1 << 20, QLatin1Char('W'));
    if (nombre == "treinta líneas de palabras")
        return QStringList(30, palabras).join(QLatin1Char('\n'));
    if (nombre == "treinta líneas de un megabyte")
        return QStringList(30, QString(1 << 20, QLatin1Char('M'))).join(QLatin1Char('\n'));
    if (nombre == "líneas cortas y una ruta enorme")
        return cortas.join(QLatin1Char('\n')) + QStringLiteral("\n'/home/") + QString(1 << 20, QLatin1Char('W')) + QLatin1Char('\'');
    return QStringLiteral("無線局日誌").repeated(200000);
}

// A box holding one of those texts, with the program's look.
int CajaQueNoCabe(int argc, char **argv)
{
    QApplication app(argc, argv);
    PreparaAspecto();
    AnunciaCaja();
    MsgBox(TextoQueNoCabe(qgetenv("QV_CAJA")), Botones::Ok, Icono::Critico);
    EscribeLinea(QStringLiteral("respuesta"));
    return 0;
}

// Takes the clipboard and lets it go: it holds nothing until the next copy.
int VaciaPortapapeles(int argc, char **argv)
{
    QApplication app(argc, argv);
    QGuiApplication::clipboard()->setText(QStringLiteral("-"));
    EscribeLinea(QStringLiteral("vaciado"));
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

    // The clipboard taken by another program that then ends: it holds nothing.
    void vaciaPortapapeles(ServidorX &x)
    {
        ProgramaEnX vaciador(x, QStringLiteral("vacia"));
        QVERIFY(!hasta(vaciador, QStringLiteral("vaciado")).isEmpty());
        QVERIFY(vaciador.linea(5000).isEmpty());  // it has ended
        QCOMPARE(leePortapapeles(x), QString());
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
        const QString texto = QString::fromUtf8(QByteArray::fromBase64(listo.section(u' ', 2, 2).toLatin1()));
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

    // Boxes whose text holds line breaks as "\r\n" (or "\r" alone): the
    // ones the program shows so, and the line ends of any text. Each copies
    // its whole text, with a line end where the box shows one: by Ctrl+C
    // alone, by Ctrl+A and Ctrl+C, after a click in the text, and after part
    // of it was selected by the mouse, Ctrl+A selecting all of it again.
    void cajasConSaltosDeLineaSeCopian_data()
    {
        QTest::addColumn<QString>("estilo");
        QTest::addColumn<QByteArray>("caja");
        QTest::addColumn<QString>("texto");
        for (const char *caja : {"cabrillo", "cabrillo con el disco lleno", "transferencia", "version", "master"})
            QTest::addRow("%s", caja) << QStringLiteral("Fusion") << QByteArray(caja) << QString();
        const QList<QPair<const char *, QString>> textos = {
            {"CRLF", QStringLiteral("No se pudo leer el archivo:\r\n/home/lu1abc/Año 2025.adi\r\n\r\nDesea verlo?")},
            {"CR solo", QStringLiteral("Transferencia:\rCopiados: 5\rDuplicados: 0")},
            {"LF CR", QStringLiteral("Lista MasterCheck:\n\rLU1AA\n\rPY1AA")},
            {"mezcla y CRLF al final", QStringLiteral("Su versión: 2.1.27\nen la Web: 2.1.28\r\n\r\ndebe actualizar!\r\n")},
        };
        for (const auto &[nombre, texto] : textos)
            QTest::addRow("Fusion, %s", nombre) << QStringLiteral("Fusion") << QByteArray("texto") << texto;
        // Windows lets the mouse only follow links unless told otherwise.
        QTest::newRow("Windows, CRLF") << QStringLiteral("Windows") << QByteArray("texto") << textos.first().second;
    }
    void cajasConSaltosDeLineaSeCopian()
    {
        QFETCH(QString, estilo);
        QFETCH(QByteArray, caja);
        QFETCH(QString, texto);
        ServidorX x("1366x768x24");
        QVERIFY2(x.funciona(), qPrintable(x.error()));
        vistas.clear();
        qputenv("QT_STYLE_OVERRIDE", estilo.toLatin1());
        qputenv("QV_CAJA", caja);
        qputenv("QV_TEXTO", texto.toUtf8().toBase64());
        ProgramaEnX p(x, QStringLiteral("saltos"));
        qunsetenv("QT_STYLE_OVERRIDE");
        qunsetenv("QV_CAJA");
        qunsetenv("QV_TEXTO");
        const QString listo = hasta(p, QStringLiteral("listo"), 30000);
        QVERIFY2(!listo.isEmpty(), visto(p).constData());
        const QStringList r = listo.split(u' ');
        QString esperado = caja == "texto" ? texto : QString::fromUtf8(QByteArray::fromBase64(r.value(2).toLatin1()));
        esperado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QVERIFY2(esperado.contains(u'\n'), qPrintable(esperado));
        const int rx = r.value(3).toInt(), ry = r.value(4).toInt(), ancho = r.value(5).toInt(), alto = r.value(6).toInt();

        // Nothing selected in a box just shown.
        QVERIFY(teclas(x, {"Control_L", "c"}));
        QThread::msleep(200);
        QCOMPARE(leePortapapeles(x), esperado);

        // A click in the text leaves nothing selected.
        vaciaPortapapeles(x);
        QVERIFY(x.clic(rx + ancho / 2, ry + alto / 2));
        QThread::msleep(100);
        QVERIFY(teclas(x, {"Control_L", "c"}));
        QThread::msleep(200);
        QCOMPARE(leePortapapeles(x), esperado);

        vaciaPortapapeles(x);
        QVERIFY(teclas(x, {"Control_L", "a"}));
        QVERIFY(teclas(x, {"Control_L", "c"}));
        QThread::msleep(200);
        QCOMPARE(leePortapapeles(x), esperado);

        // The mouse drawn from the text's start to its middle selects its
        // beginning (a click first: a press on a selection would drag it).
        vaciaPortapapeles(x);
        QVERIFY(x.clic(rx + ancho / 2, ry + alto / 2));
        QThread::msleep(600);
        bool bien = x.mueveRaton(rx + 1, ry + 1) && x.boton(1, true);
        for (int paso = 1; paso <= 5; ++paso) {
            QThread::msleep(20);
            bien = x.mueveRaton(rx + 1 + 8 * paso, ry + 1 + (alto / 2 - 1) * paso / 5) && bien;
        }
        QThread::msleep(50);
        QVERIFY(x.boton(1, false) && bien);
        QThread::msleep(100);
        QVERIFY(teclas(x, {"Control_L", "c"}));
        QThread::msleep(200);
        const QString parte = leePortapapeles(x);
        QVERIFY2(!parte.isEmpty() && parte.size() < esperado.size() && esperado.startsWith(parte), qPrintable(parte));
        QVERIFY(teclas(x, {"Control_L", "a"}));
        QVERIFY(teclas(x, {"Control_L", "c"}));
        QThread::msleep(200);
        QCOMPARE(leePortapapeles(x), esperado);

        QVERIFY(teclas(x, {"Escape"}));
        QVERIFY2(!hasta(p, QStringLiteral("respuesta")).isEmpty(), visto(p).constData());
    }

    // The advice for a folder without its log, that folder 300 characters
    // deep with blanks, accents and a quote: the box shows the text whole
    // within the screen, copied by Ctrl+A and Ctrl+C it is on the clipboard
    // whole, and its command, run as copied, puts the empty log in that folder.
    void ordenLargaSeMuestraEnteraYCorre()
    {
        QTemporaryDir t;
        QString carpeta = t.path();
        for (int i = 0; i < 6; ++i)
            carpeta += QStringLiteral("/Radioclub de Córdoba %1 – L'Hospitalet Ñandú").arg(2020 + i);
        QVERIFY(QDir().mkpath(carpeta));
        QVERIFY2(carpeta.size() > 300, qPrintable(QString::number(carpeta.size())));
        ServidorX x("1366x768x24");
        QVERIFY2(x.funciona(), qPrintable(x.error()));
        vistas.clear();
        qputenv("QV_CARPETA_LARGA", carpeta.toUtf8());
        ProgramaEnX p(x, QStringLiteral("arranque largo"));
        qunsetenv("QV_CARPETA_LARGA");
        const QString aviso = Contenido(hasta(p, QStringLiteral("aviso"), 30000));
        const QString listo = hasta(p, QStringLiteral("listo"), 30000);
        QVERIFY2(!listo.isEmpty(), visto(p).constData());
        const QStringList r = listo.split(u' ');
        const QString texto = QString::fromUtf8(QByteArray::fromBase64(r.value(2).toLatin1()));
        QVERIFY2(aviso.startsWith(QStringLiteral("La carpeta del programa no tiene un log")), qPrintable(aviso));
        QVERIFY2(texto.endsWith(QStringLiteral("\n\n") + aviso), qPrintable(texto));
        const QRect marco(r.value(7).toInt(), r.value(8).toInt(), r.value(9).toInt(), r.value(10).toInt());
        QVERIFY2(QRect(0, 0, 1366, 768).contains(marco), qPrintable(listo));
        QVERIFY(teclas(x, {"Control_L", "a"}));
        QVERIFY(teclas(x, {"Control_L", "c"}));
        QThread::msleep(200);
        const QString copiado = leePortapapeles(x);
        QCOMPARE(copiado, texto);
        const QStringList ordenes = copiado.split(u'\n').filter(QRegularExpression(QStringLiteral("^cp ")));
        QCOMPARE(ordenes.size(), 1);
        QProcess sh;
        sh.start(QStringLiteral("bash"), {QStringLiteral("-c"), ordenes.first()});
        QVERIFY(sh.waitForFinished(10000));
        QVERIFY2(sh.exitCode() == 0, sh.readAllStandardError().constData());
        QFile copia(carpeta + QStringLiteral("/base0.mdb")), entregado(DatosEntregados(QStringLiteral("base0.mdb")));
        QVERIFY(copia.open(QIODevice::ReadOnly) && entregado.open(QIODevice::ReadOnly));
        QVERIFY(copia.readAll() == entregado.readAll());
        QVERIFY(teclas(x, {"Return"}));
        QCOMPARE(hasta(p, QStringLiteral("respuesta")), QStringLiteral("respuesta terminado=1"));
    }

    // Whatever a message holds, its box fits the smallest screen the program
    // is made for, with room left for a title bar and a desktop's panel.
    void cajaCabeEnLaPantalla_data()
    {
        QTest::addColumn<QByteArray>("texto");
        for (const char *t : {"un megabyte", "un megabyte de letras anchas", "treinta líneas de palabras",
                              "treinta líneas de un megabyte", "líneas cortas y una ruta enorme", "ideogramas"})
            QTest::addRow("%s", t) << QByteArray(t);
    }
    void cajaCabeEnLaPantalla()
    {
        QFETCH(QByteArray, texto);
        ServidorX x("1366x768x24");
        QVERIFY2(x.funciona(), qPrintable(x.error()));
        vistas.clear();
        qputenv("QV_CAJA", texto);
        ProgramaEnX p(x, QStringLiteral("no cabe"));
        qunsetenv("QV_CAJA");
        const QString listo = hasta(p, QStringLiteral("listo"), 30000);
        QVERIFY2(!listo.isEmpty(), visto(p).constData());
        const QStringList r = listo.split(u' ');
        const QRect marco(r.value(7).toInt(), r.value(8).toInt(), r.value(9).toInt(), r.value(10).toInt());
        QVERIFY2(QRect(0, 0, 1366, 700).contains(marco), qPrintable(listo.section(u' ', 3)));
        QVERIFY(teclas(x, {"Return"}));
        QVERIFY2(!hasta(p, QStringLiteral("respuesta")).isEmpty(), visto(p).constData());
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
    if (papel == QLatin1String("arranque largo"))
        return CajaDeArranqueLarga(argc, argv);
    if (papel == QLatin1String("saltos"))
        return CajaConSaltos(argc, argv);
    if (papel == QLatin1String("no cabe"))
        return CajaQueNoCabe(argc, argv);
    if (papel == QLatin1String("vacia"))
        return VaciaPortapapeles(argc, argv);
    if (papel == QLatin1String("portapapeles"))
        return Portapapeles(argc, argv);
    QCoreApplication app(argc, argv);
    PruebaMensajesX t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_mensajes_x.moc"
