#include "support/entorno.h"

#include "platform/controles.h"
#include "platform/dialogos.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <memory>
#include <vector>
#include <QtTest>

class PruebaControles : public QObject {
    Q_OBJECT
private slots:
    void vistaPreviaVeCadaTeclaUnaVez();
    void vistaPreviaUnaVezAunqueElManejadorCreeVentanas_data();
    void vistaPreviaUnaVezAunqueElManejadorCreeVentanas();
    void listaDesplegableNoEligeSola();
    void listaCerradaEligeLaEntradaIgualALoTecleado_data();
    void listaCerradaEligeLaEntradaIgualALoTecleado();
    void listaCerradaNoEligeLoQueNoEmpiezaAsi_data();
    void listaCerradaNoEligeLoQueNoEmpiezaAsi();
    void filtroCambiaOTiraCaracteres();
    void filtroDeDialogo_data();
    void filtroDeDialogo();
};

void PruebaControles::vistaPreviaVeCadaTeclaUnaVez()
{
    QWidget ventana;
    auto *marco = new QWidget(&ventana);
    auto *caja = new QLineEdit(marco);
    int vistas = 0;
    InstalaVistaPreviaTeclas(&ventana, [&](QKeyEvent *k) {
        if (k->type() == QEvent::KeyPress && k->key() == Qt::Key_F5) {
            ++vistas;
            caja->clearFocus();  // as when a modal window took the focus and gave it back elsewhere
        }
        return false;
    });
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    caja->setFocus();
    QTest::keyClick(caja, Qt::Key_F5);
    QCOMPARE(vistas, 1);
    caja->setFocus();
    QTest::keyClick(caja, Qt::Key_F5);
    QCOMPARE(vistas, 2);
}

// A window made inside the handler installs its own key preview, which puts
// a new application filter in front of the running one: the key must still
// reach the handler once, the press and the release alike.
void PruebaControles::vistaPreviaUnaVezAunqueElManejadorCreeVentanas_data()
{
    QTest::addColumn<int>("ventanas");
    QTest::newRow("una ventana") << 1;
    QTest::newRow("dos ventanas") << 2;
}

void PruebaControles::vistaPreviaUnaVezAunqueElManejadorCreeVentanas()
{
    QFETCH(int, ventanas);
    QWidget ventana;
    auto *caja = new QLineEdit(&ventana);
    std::vector<std::unique_ptr<QWidget>> creadas;
    int pulsadas = 0, soltadas = 0, enLaOtra = 0;
    InstalaVistaPreviaTeclas(&ventana, [&](QKeyEvent *k) {
        if (k->key() != Qt::Key_F12)
            return false;
        if (k->type() == QEvent::KeyRelease) {
            ++soltadas;
            return false;
        }
        ++pulsadas;
        // Made on first use and kept, as the program's windows are.
        const bool primera = creadas.empty();
        for (int i = 0; primera && i < ventanas; ++i) {
            creadas.push_back(std::make_unique<QWidget>());
            InstalaVistaPreviaTeclas(creadas.back().get(), [&](QKeyEvent *) {
                ++enLaOtra;
                return false;
            });
        }
        return false;
    });
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    caja->setFocus();
    QTest::keyClick(caja, Qt::Key_F12);
    QCOMPARE(pulsadas, 1);
    QCOMPARE(soltadas, 1);
    QCOMPARE(enLaOtra, 0);
    // The next press is a new key and is seen again.
    QTest::keyClick(caja, Qt::Key_F12);
    QCOMPARE(pulsadas, 2);
    QCOMPARE(soltadas, 2);
}

void PruebaControles::listaDesplegableNoEligeSola()
{
    ListaDesplegable l;
    int avisos = 0;
    connect(&l, &ListaDesplegable::seleccionCambiada, [&] { ++avisos; });
    l.agrega(QStringLiteral("SSB"));
    l.agrega(QStringLiteral("CW"));
    QCOMPARE(l.currentIndex(), -1);
    QCOMPARE(l.texto(), QString());
    QVERIFY(!l.selecciona(QStringLiteral("ssb")));
    QVERIFY(l.selecciona(QStringLiteral("CW")));
    QCOMPARE(avisos, 1);
    QVERIFY(l.selecciona(QStringLiteral("CW")));
    QCOMPARE(avisos, 1);  // no change, no notice
    l.vacia();
    QCOMPARE(avisos, 1);
    QCOMPARE(l.texto(), QString());
}

namespace {
// The main window's MHz values, in the list's order.
const char *const kMHz[] = {"1",   "3",   "5",   "7",   "10",  "14",  "18",  "21",  "24",  "28",  "29",  "50",
                            "51",  "52",  "53",  "54",  "144", "145", "146", "147", "430", "431", "432", "433",
                            "434", "435", "436", "437", "438", "439", "220", "221", "222", "223", "224"};

// The MHz values in a list of `ventana`, on `desde`, the window shown and
// active and the list focused; null when any of it failed.
ListaDesplegable *ListaMHzEnfocada(QWidget *ventana, const QString &desde)
{
    auto *l = new ListaDesplegable(ventana);
    for (const char *v : kMHz)
        l->agrega(QString::fromLatin1(v));
    if (!l->selecciona(desde))
        return nullptr;
    ventana->show();
    QApplication::setActiveWindow(ventana);
    if (!QTest::qWaitForWindowActive(ventana))
        return nullptr;
    l->setFocus();
    return l;
}
} // namespace

void PruebaControles::listaCerradaEligeLaEntradaIgualALoTecleado_data()
{
    QTest::addColumn<QString>("tecleado");
    for (const char *v : kMHz)
        QTest::newRow(v) << QString::fromLatin1(v);
}

// Typed on a closed list with no box to hand the typing to, a value equal
// to an entry picks that entry, whichever was shown ("14" over 146 is 14,
// never 147), and the pick is reported as the operator's.
void PruebaControles::listaCerradaEligeLaEntradaIgualALoTecleado()
{
    QFETCH(QString, tecleado);
    int indice = -1;
    for (int i = 0; i < int(std::size(kMHz)); ++i)
        if (tecleado == QLatin1String(kMHz[i]))
            indice = i;
    const QString siguiente = QString::fromLatin1(kMHz[(indice + 1) % int(std::size(kMHz))]);
    for (const QString &desde : {QStringLiteral("146"), tecleado, siguiente}) {
        QWidget ventana;
        ListaDesplegable *l = ListaMHzEnfocada(&ventana, desde);
        QVERIFY(l);
        QSignalSpy elegidas(l, &QComboBox::activated);
        QTest::keyClicks(l, tecleado);
        QVERIFY2(l->texto() == tecleado, qPrintable(desde + QStringLiteral(": ") + l->texto()));
        if (desde != tecleado) {
            QVERIFY(!elegidas.isEmpty());
            QCOMPARE(elegidas.last().at(0).toInt(), indice);
        }
    }
}

void PruebaControles::listaCerradaNoEligeLoQueNoEmpiezaAsi_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("queda");
    QTest::newRow("3, 22") << "3" << "22" << "220";
    QTest::newRow("3, 44") << "3" << "44" << "430";
    QTest::newRow("3, 222") << "3" << "222" << "222";
    QTest::newRow("3, 11: begins no entry") << "3" << "11" << "1";
    QTest::newRow("21, 22") << "21" << "22" << "220";
    QTest::newRow("1, 14") << "1" << "14" << "14";
    QTest::newRow("3, 6: begins no entry") << "3" << "6" << "3";
    QTest::newRow("54, 59: begins no entry") << "54" << "59" << "5";
}

// Typed on a closed list with no box to hand the typing to, each key may
// pick at once: every pick on the way begins with what was typed so far, and
// a text that begins no entry leaves the entry where it was.
void PruebaControles::listaCerradaNoEligeLoQueNoEmpiezaAsi()
{
    QFETCH(QString, desde);
    QFETCH(QString, tecleado);
    QFETCH(QString, queda);
    QWidget ventana;
    ListaDesplegable *l = ListaMHzEnfocada(&ventana, desde);
    QVERIFY(l);
    // One text however slow the machine: the keys fall well within the interval.
    const int intervalo = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);
    QString hasta;
    QStringList ajenas;
    connect(l, &QComboBox::textActivated, l, [&](const QString &t) {
        if (!t.startsWith(hasta))
            ajenas << hasta + QStringLiteral(" -> ") + t;
    });
    for (QChar c : tecleado) {
        hasta += c;
        QTest::keyClick(l, c.toLatin1());
    }
    QApplication::setKeyboardInputInterval(intervalo);
    QVERIFY2(ajenas.isEmpty(), qPrintable(ajenas.join(QStringLiteral(", "))));
    QCOMPARE(l->texto(), queda);
}

void PruebaControles::filtroCambiaOTiraCaracteres()
{
    QLineEdit caja;
    InstalaFiltroTeclas(&caja, [](QChar c) -> QChar {
        if (c == QLatin1Char('x'))
            return QChar();
        return c.toUpper();
    });
    Teclea(&caja, QStringLiteral("axbñ"));
    QCOMPARE(caja.text(), QStringLiteral("ABÑ"));
    QTest::keyClick(&caja, Qt::Key_Backspace);
    QCOMPARE(caja.text(), QStringLiteral("AB"));
}

QTEST_MAIN(PruebaControles)
void PruebaControles::filtroDeDialogo_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("qt");
    QTest::newRow("varios patrones") << "Audio| *.mp3; *.wav" << "Audio (*.mp3 *.wav)";
    QTest::newRow("ya los muestra") << "ADIF (*.log)|*.log" << "ADIF (*.log)";
    QTest::newRow("dos filtros") << "ADIF|*.adi|Texto|*.txt" << "ADIF (*.adi);;Texto (*.txt)";
    QTest::newRow("sin barra") << "Todos (*)" << "Todos (*)";
}

void PruebaControles::filtroDeDialogo()
{
    QFETCH(QString, filtro);
    QFETCH(QString, qt);
    QCOMPARE(FiltroQt(filtro), qt);
}

#include "test_controles.moc"
