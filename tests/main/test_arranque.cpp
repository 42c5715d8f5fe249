#include "support/entorno.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "platform/reloj.h"
#include "store/configuracion.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

class PruebaArranque : public QObject {
    Q_OBJECT
private slots:
    void primerArranqueEscribeTrazaYAbreConfiguracion();
};

void PruebaArranque::primerArranqueEscribeTrazaYAbreConfiguracion()
{
    EntornoPrueba e;
    Form1 *f = form1();
    QCOMPARE(e.lee("debug.txt"), QByteArray(" 1 \r\n 2 \r\n 3 \r\n 4 \r\n"));
    QVERIFY(!e.terminado);
    bool vista = false;
    AlMostrarse(form2(), [&] {
        vista = true;
        form2()->Command2->click();  // Cancelar at the first run ends the program
    });
    QTRY_VERIFY_WITH_TIMEOUT(vista, 3000);
    QVERIFY(e.terminado);
    QVERIFY(!e.existe("config.ini"));
    Q_UNUSED(f);
}

QTEST_MAIN(PruebaArranque)
#include "test_arranque.moc"
