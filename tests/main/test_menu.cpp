#include "support/entorno.h"

#include "main/form1.h"
#include "main/form3.h"
#include "platform/shell.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QMenuBar>
#include <QtTest>

namespace {
struct Ventana {
    EntornoPrueba e;
    Form1 *f;
    QList<QUrl> abiertos;
    Ventana()
    {
        f = form1();
        for (QTimer *t : {f->Timer1, f->Timer2, f->Timer7})
            t->stop();
        f->HabilitaMenuArchivo(QStringLiteral("1"));
        FijaAbridor([this](const QUrl &u) { abiertos << u; });
    }
    ~Ventana() { FijaAbridor({}); }
    void muestra()
    {
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->Corresponsal->setFocus();
    }
};

QStringList nombres(const QMenu *m)
{
    QStringList r;
    for (const QAction *a : m->actions())
        r << a->objectName();
    return r;
}
} // namespace

class PruebaMenu : public QObject {
    Q_OBJECT
private slots:
    void arbolDelMenu();
    void cadaEntrada_data();
    void cadaEntrada();
    void atajoDesdeUnaCajaDeTexto();
    void configuracionSinArchivo();
    void entradasApagadasNoSeUsan();
    void archivoApagadoDuranteElArranque();
    void sinQSOsAvisa();
    void enlacesVanAlAbridor();
};

void PruebaMenu::arbolDelMenu()
{
    Ventana v;
    QCOMPARE(v.f->menuBar()->actions().size(), 2);
    // The "&" marks each menu's access key; the caption shows without it.
    QCOMPARE(v.f->archivo->title(), QStringLiteral("&Archivo"));
    QCOMPARE(v.f->ayuy->title(), QStringLiteral("A&yuda"));
    QCOMPARE(nombres(v.f->archivo),
             (QStringList{"ppeerr", "conf", "alog", "nuevo", "borralog", "aaa", "eadif", "rnt2", "lados_item", "parg",
                          "div2", "iadif", "ttt", "cabro", "anacal", "div", "hbdd_item", "lll", "salir"}));
    QCOMPARE(nombres(v.f->lados), (QStringList{"suych", "ssub"}));
    QCOMPARE(nombres(v.f->hbdd), (QStringList{"badeda", "badif"}));
    QCOMPARE(nombres(v.f->ayuy), (QStringList{"aywebo", "ac", "aaa888", "acerca"}));
    for (const char *s : {"aaa", "div2", "ttt", "div", "lll", "aaa888"})
        QVERIFY(v.f->findChild<QAction *>(QString::fromLatin1(s))->isSeparator());
    QCOMPARE(v.f->lados->title(), QStringLiteral("Tornavia"));
    QCOMPARE(v.f->hbdd->title(), QStringLiteral("Hacer BackUp"));
    QCOMPARE(v.f->Image1->toolTip(), QStringLiteral("Ir a la web (doble clic)"));
}

void PruebaMenu::cadaEntrada_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("atajo");
    QTest::addColumn<bool>("encendida");
    QTest::newRow("ppeerr") << "ppeerr" << "Perfiles" << "" << false;
    QTest::newRow("conf") << "conf" << "Configuración" << "Ctrl+C" << true;
    QTest::newRow("alog") << "alog" << "Abrir Log" << "Ctrl+A" << true;
    QTest::newRow("nuevo") << "nuevo" << "Nuevo Log" << "Ctrl+N" << true;
    QTest::newRow("borralog") << "borralog" << "Borrar Log" << "" << true;
    QTest::newRow("eadif") << "eadif" << "Buscar/Exportar" << "Ctrl+B" << true;
    QTest::newRow("rnt2") << "rnt2" << "Tornavia" << "" << false;
    QTest::newRow("suych") << "suych" << "Subir y Chequear Confirmaciones" << "Ctrl+Q" << false;
    QTest::newRow("ssub") << "ssub" << "Sólo Subir" << "Ctrl+U" << false;
    QTest::newRow("parg") << "parg" << "Provincias Argentinas" << "Ctrl+P" << true;
    QTest::newRow("iadif") << "iadif" << "Importar ADIF" << "Ctrl+I" << true;
    QTest::newRow("cabro") << "cabro" << "Concursos" << "Ctrl+O" << true;
    QTest::newRow("anacal") << "anacal" << "Análisis de Concurso" << "Ctrl+M" << true;
    QTest::newRow("badeda") << "badeda" << "Base de Datos" << "Ctrl+D" << true;
    QTest::newRow("badif") << "badif" << "ADIF" << "Ctrl+F" << true;
    QTest::newRow("salir") << "salir" << "Salir" << "Ctrl+S" << true;
    QTest::newRow("aywebo") << "aywebo" << "Ayuda en la web" << "Ctrl+Y" << true;
    QTest::newRow("ac") << "ac" << "Actualizaciones" << "Ctrl+Z" << true;
    QTest::newRow("acerca") << "acerca" << "Acerca de ..." << "Ctrl+R" << true;
}

void PruebaMenu::cadaEntrada()
{
    QFETCH(QString, nombre);
    QFETCH(QString, texto);
    QFETCH(QString, atajo);
    QFETCH(bool, encendida);
    Ventana v;
    auto *a = v.f->findChild<QAction *>(nombre);
    QVERIFY(a);
    QCOMPARE(a->text(), texto);
    QCOMPARE(a->shortcut(), QKeySequence(atajo));
    QCOMPARE(a->isEnabled(), encendida);
}

void PruebaMenu::atajoDesdeUnaCajaDeTexto()
{
    Ventana v;
    v.e.escribe(QStringLiteral("config.ini"), "Estacion=LU1XYZ\r\nLogenUso=General\r\n");
    v.muestra();
    v.f->Corresponsal->setText(QStringLiteral("LU2AB"));
    v.f->Corresponsal->selectAll();
    QString enVentana;
    AlMostrarse(form2(), [&] {
        enVentana = form2()->Text1->text();
        form2()->hide();
    });
    QTest::keyClick(v.f->Corresponsal, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(enVentana, QStringLiteral("LU1XYZ"));
    QCOMPARE(v.f->Corresponsal->text(), QStringLiteral("LU2AB"));

    // Ctrl+A from the call field opens the log chooser, not "select all".
    bool elegidor = false;
    // Closing the settings window gives the activation back to the main window.
    v.f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v.f));
    v.f->Corresponsal->setFocus();
    AlMostrarse(form3(), [&] {
        elegidor = true;
        form3()->hide();
    });
    QTest::keyClick(v.f->Corresponsal, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(elegidor);
}

void PruebaMenu::configuracionSinArchivo()
{
    Ventana v;
    Form2 *f2 = form2();
    f2->Text1->setText(QStringLiteral("LU9ZZZ"));
    f2->Text4->setText(QStringLiteral("GF05TJ"));
    v.f->Label8->setText(QStringLiteral("GF05TJ"));
    QVERIFY(!v.e.existe(QStringLiteral("config.ini")));
    QString llamada, grilla;
    AlMostrarse(f2, [&] {
        llamada = f2->Text1->text();
        grilla = f2->Text4->text();
        f2->hide();
    });
    v.f->conf->trigger();
    QCOMPARE(llamada, QStringLiteral("LU9ZZZ"));
    QCOMPARE(grilla, QStringLiteral("GF05TJ"));
    QCOMPARE(v.f->Label8->text(), QStringLiteral("GF05TJ"));
    QVERIFY(v.e.guion.mostrados.isEmpty());
}

void PruebaMenu::entradasApagadasNoSeUsan()
{
    Ventana v;
    v.muestra();
    int disparos = 0;
    for (QAction *a : {v.f->suych, v.f->ssub, v.f->ppeerr, v.f->rnt2})
        connect(a, &QAction::triggered, [&] { ++disparos; });
    v.f->Corresponsal->setText(QStringLiteral("LU"));
    QTest::keyClick(v.f->Corresponsal, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(v.f->Corresponsal, Qt::Key_U, Qt::ControlModifier);
    for (QAction *a : {v.f->suych, v.f->ssub, v.f->ppeerr, v.f->rnt2})
        a->trigger();  // a switched-off action does not run
    QCOMPARE(disparos, 0);
    QVERIFY(!v.f->lados->isEnabled());
    QVERIFY(!v.f->lados->menuAction()->isEnabled());
}

void PruebaMenu::archivoApagadoDuranteElArranque()
{
    Ventana v;
    v.muestra();
    v.f->HabilitaMenuArchivo(QStringLiteral("0"));
    int elegidos = 0;
    connect(v.f->alog, &QAction::triggered, [&] { ++elegidos; });
    QTest::keyClick(v.f->Corresponsal, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(elegidos, 0);
    // "Ayuda" still works.
    QTest::keyClick(v.f->Corresponsal, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(v.abiertos.size(), 1);
}

void PruebaMenu::sinQSOsAvisa()
{
    Ventana v;
    LogEnUso = QStringLiteral("General");
    v.f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    v.f->eadif->trigger();
    v.f->parg->trigger();
    QCOMPARE(v.e.guion.textos(), (QStringList{"No hay QSOs para exportar!", "No hay QSOs para mostrar!"}));
    for (const auto &m : v.e.guion.mostrados)
        QCOMPARE(m.icono, Icono::Exclamacion);
}

void PruebaMenu::enlacesVanAlAbridor()
{
    Ventana v;
    v.muestra();
    QTest::keyClick(v.f->Corresponsal, Qt::Key_Y, Qt::ControlModifier);
    QTest::mouseDClick(v.f->Image1, Qt::LeftButton);
    v.f->AbreManual();
    QCOMPARE(v.abiertos.size(), 3);
    QCOMPARE(v.abiertos.at(0), QUrl(QStringLiteral("https://www.quenarix.com.ar/ayuda")));
    QCOMPARE(v.abiertos.at(1), QUrl(QStringLiteral("https://www.quenarix.com.ar/")));
    QVERIFY(v.abiertos.at(2).isLocalFile());
    QCOMPARE(v.abiertos.at(2).toLocalFile(), v.e.ruta(QStringLiteral("Quenarix Vantelo 2.pdf")));
    // A path is never taken for an address, whatever it holds.
    v.abiertos.clear();
    AbreConProgramaPredeterminado(QStringLiteral("/tmp/x; rm -rf ~"));
    QCOMPARE(v.abiertos.first(), QUrl::fromLocalFile(QStringLiteral("/tmp/x; rm -rf ~")));
}

QTEST_MAIN(PruebaMenu)
#include "test_menu.moc"
