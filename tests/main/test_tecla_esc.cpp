// Esc closes the search window and the Cabrillo header as it closes every
// other window, wherever the focus stands in them.
#include "support/entorno.h"

#include "contest_output/form9.h"
#include "exchange/form6.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QPointer>
#include <QtTest>

namespace {

// Esc where the focus stands in `ventana`; a window that stays up is hidden,
// so that its modal loop ends and the test goes on.
void PulsaEsc(QWidget *ventana, const QString &foco, bool *siguioAbierta)
{
    QWidget *w = ventana->findChild<QWidget *>(foco);
    QVERIFY(w);
    w->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
    if (ventana->isVisible()) {
        *siguioAbierta = true;
        ventana->hide();
    }
}

} // namespace

class PruebaTeclaEsc : public QObject {
    Q_OBJECT
private slots:
    void buscarExportar_data();
    void buscarExportar();
    void encabezadoCabrillo_data();
    void encabezadoCabrillo();
};

void PruebaTeclaEsc::buscarExportar_data()
{
    QTest::addColumn<QString>("foco");
    QTest::newRow("fecha desde (caja filtrada)") << "Text1";
    QTest::newRow("botón") << "Command1";
}

void PruebaTeclaEsc::buscarExportar()
{
    QFETCH(QString, foco);
    EntornoPrueba e;
    Form1 *f1 = form1();
    for (QTimer *t : {f1->Timer1, f1->Timer2, f1->Timer7})
        t->stop();
    LogEnUso = QStringLiteral("General");
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {},
                             {{QStringLiteral("Modo"), QStringLiteral("SSB")},
                              {QStringLiteral("Banda"), QStringLiteral("40m")},
                              {QStringLiteral("Estacion"), QStringLiteral("LU2BBB")},
                              {QStringLiteral("Fecha"), QStringLiteral("05/03/2024")},
                              {QStringLiteral("Hora"), QStringLiteral("09:05:00")},
                              {QStringLiteral("Nombre Log"), QStringLiteral("General")}})
                > 0);
    }
    CargaLog(LogEnUso, 1);
    bool siguioAbierta = false;
    AlMostrarse(form6(), [&] { PulsaEsc(form6(), foco, &siguioAbierta); });
    QPointer<Form6> ventana = form6();
    f1->eadif_Click();
    QVERIFY(!siguioAbierta);
    // Closed, not only hidden: the window is unloaded.
    QTRY_VERIFY(ventana.isNull());
    // Closed as its close box closes it: the main window's list is back.
    QVERIFY(!f1->ListView2->isHidden());
    QCOMPARE(f1->ListView2->topLevelItemCount(), 1);
}

void PruebaTeclaEsc::encabezadoCabrillo_data()
{
    QTest::addColumn<QString>("foco");
    QTest::newRow("señal (caja filtrada)") << "Text1";
    QTest::newRow("nombre") << "Text2";
}

void PruebaTeclaEsc::encabezadoCabrillo()
{
    QFETCH(QString, foco);
    EntornoPrueba e;
    Form9 *f = form9();
    bool siguioAbierta = false;
    AlMostrarse(f, [&] { PulsaEsc(f, foco, &siguioAbierta); });
    f->exec();
    QVERIFY(!siguioAbierta);
    QVERIFY(e.guion.mostrados.isEmpty());
}

QTEST_MAIN(PruebaTeclaEsc)
#include "test_tecla_esc.moc"
