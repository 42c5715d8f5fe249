#include "support/entorno.h"

#include "contest/form4.h"
#include "main/form1.h"
#include "store/formularios.h"
#include "store/verificaciones.h"

#include <QApplication>
#include <QtTest>

class PruebaVerificaciones : public QObject {
    Q_OBJECT
private slots:
    void horaInvalida_data();
    void horaInvalida();
    void fechaInvalida_data();
    void fechaInvalida();
    void reporteInvalido_data();
    void reporteInvalido();
    void validaQSO_data();
    void validaQSO();
    void reporteIncorrectoAceptaTodo();
    void faltanDatosConcurso_data();
    void faltanDatosConcurso();
};

namespace {
// Sets the main window's entry without running the handlers of its fields.
void FijaModo(ListaDesplegable *combo, const QString &modo)
{
    QSignalBlocker b(combo);
    if (!combo->selecciona(modo)) {
        combo->agrega(modo);
        QVERIFY(combo->selecciona(modo));
    }
}
void FijaTexto(QLineEdit *caja, const QString &texto)
{
    QSignalBlocker b(caja);
    caja->setText(texto);
}
} // namespace

void PruebaVerificaciones::horaInvalida_data()
{
    QTest::addColumn<QString>("hora");
    QTest::addColumn<int>("esperado");
    QTest::newRow("23:59") << "23:59" << 0;
    QTest::newRow("00:00") << "00:00" << 0;
    QTest::newRow("09:05") << "09:05" << 0;
    QTest::newRow("24:00") << "24:00" << 1;
    QTest::newRow("12:60") << "12:60" << 1;
    QTest::newRow("7:30") << "7:30" << 1;
    QTest::newRow("12.30") << "12.30" << 1;
    QTest::newRow("vacia") << "" << 1;
    QTest::newRow("12:30:00") << "12:30:00" << 1;
    QTest::newRow("1?:30") << "1?:30" << 1;
    QTest::newRow("??:??") << "??:??" << 1;
    QTest::newRow("blanco delante") << " 7:30" << 1;
    QTest::newRow("blanco detras") << "07:3 " << 1;
    QTest::newRow("signo") << "+1:30" << 1;
    QTest::newRow("digitos arabigos") << QString::fromUtf8("\u0661\u0662:\u0663\u0660") << 1;
}

void PruebaVerificaciones::horaInvalida()
{
    QFETCH(QString, hora);
    QFETCH(int, esperado);
    QCOMPARE(HoraInvalida(hora), esperado);
}

void PruebaVerificaciones::fechaInvalida_data()
{
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<int>("esperado");
    QTest::newRow("bisiesto") << "29/02/2024" << 0;
    QTest::newRow("bisiesto 400") << "29/02/2000" << 0;
    QTest::newRow("no bisiesto") << "29/02/2023" << 1;
    QTest::newRow("no bisiesto 100") << "29/02/1900" << 1;
    QTest::newRow("31/02") << "31/02/2024" << 1;
    QTest::newRow("31/04") << "31/04/2024" << 1;
    QTest::newRow("30/04") << "30/04/2024" << 0;
    QTest::newRow("31/12") << "31/12/1999" << 0;
    QTest::newRow("dia 32") << "32/01/2024" << 1;
    QTest::newRow("mes 13") << "01/13/2024" << 1;
    QTest::newRow("dia 00") << "00/01/2024" << 1;
    QTest::newRow("mes 00") << "01/00/2024" << 1;
    QTest::newRow("un digito") << "1/01/2024" << 1;
    QTest::newRow("guiones") << "01-01-2024" << 1;
    QTest::newRow("anio corto") << "01/01/24" << 1;
    QTest::newRow("blanco detras") << "01/01/2024 " << 1;
    QTest::newRow("letra") << "0a/01/2024" << 1;
    QTest::newRow("vacia") << "" << 1;
    QTest::newRow("anio 0000") << "01/01/0000" << 1;
    QTest::newRow("anio 0099") << "01/01/0099" << 1;
    QTest::newRow("anio 0100") << "01/01/0100" << 0;
    QTest::newRow("anio 9999") << "31/12/9999" << 0;
}

void PruebaVerificaciones::fechaInvalida()
{
    QFETCH(QString, fecha);
    QFETCH(int, esperado);
    QCOMPARE(FechaInvalida(fecha), esperado);
}

void PruebaVerificaciones::reporteInvalido_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("reporte");
    QTest::addColumn<int>("esperado");
    QTest::newRow("CW 599") << "CW" << "599" << 0;
    QTest::newRow("CW 099 primero no se mira") << "CW" << "099" << 0;
    QTest::newRow("CW 509 medio 0") << "CW" << "509" << 1;
    QTest::newRow("CW 5A9 medio letra") << "CW" << "5A9" << 1;
    QTest::newRow("CW 590 ultimo 0") << "CW" << "590" << 1;
    QTest::newRow("CW 59 corto") << "CW" << "59" << 1;
    QTest::newRow("CW 5999 largo") << "CW" << "5999" << 1;
    QTest::newRow("Sat CW 599") << "Sat CW" << "599" << 0;
    QTest::newRow("Sat CW 59") << "Sat CW" << "59" << 1;
    QTest::newRow("cw minusculas 59") << "cw" << "59" << 0;
    QTest::newRow("cw minusculas 599") << "cw" << "599" << 1;
    QTest::newRow("SSB 59") << "SSB" << "59" << 0;
    QTest::newRow("SSB 11") << "SSB" << "11" << 0;
    QTest::newRow("SSB 50") << "SSB" << "50" << 1;
    QTest::newRow("SSB 69") << "SSB" << "69" << 1;
    QTest::newRow("SSB 09") << "SSB" << "09" << 1;
    QTest::newRow("SSB 5A") << "SSB" << "5A" << 1;
    QTest::newRow("SSB 599") << "SSB" << "599" << 1;
    QTest::newRow("FM vacio") << "FM" << "" << 1;
}

void PruebaVerificaciones::reporteInvalido()
{
    QFETCH(QString, modo);
    QFETCH(QString, reporte);
    QFETCH(int, esperado);
    EntornoPrueba e;
    FijaModo(form1()->Combo1, modo);
    QCOMPARE(ReporteInvalido(reporte), esperado);
    QVERIFY(e.guion.mostrados.isEmpty());
}

void PruebaVerificaciones::validaQSO_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("corresponsal");
    QTest::addColumn<QString>("rsr");
    QTest::addColumn<QString>("rse");
    QTest::addColumn<QString>("mensaje");
    const QString recibido = QStringLiteral("Reporte Recibido no válido!");
    const QString enviado = QStringLiteral("Reporte Enviado no válido!");
    const QString falta = QStringLiteral("Falta el Corresponsal!");
    QTest::newRow("CW bien") << "CW" << "LU1ABC" << "599" << "599" << "";
    QTest::newRow("Sat CW bien") << "Sat CW" << "LU1ABC" << "579" << "559" << "";
    QTest::newRow("SSB con RST") << "SSB" << "LU1ABC" << "599" << "59" << recibido;
    QTest::newRow("cw minusculas espera 2") << "cw" << "LU1ABC" << "599" << "599" << recibido;
    QTest::newRow("CW 099 primero 0") << "CW" << "LU1ABC" << "099" << "599" << recibido;
    QTest::newRow("CW 609 primero 6") << "CW" << "LU1ABC" << "609" << "599" << recibido;
    QTest::newRow("CW 509 medio no se mira") << "CW" << "LU1ABC" << "509" << "509" << "";
    QTest::newRow("SSB 50") << "SSB" << "LU1ABC" << "50" << "59" << recibido;
    QTest::newRow("SSB 69") << "SSB" << "LU1ABC" << "69" << "59" << recibido;
    QTest::newRow("SSB 11 y 59") << "SSB" << "LU1ABC" << "11" << "59" << "";
    QTest::newRow("SSB 5A") << "SSB" << "LU1ABC" << "5A" << "59" << recibido;
    QTest::newRow("SSB sin recortar") << "SSB" << "LU1ABC" << " 59" << "59" << recibido;
    QTest::newRow("enviado malo") << "SSB" << "LU1ABC" << "59" << "60" << enviado;
    QTest::newRow("enviado vacio") << "SSB" << "LU1ABC" << "59" << "" << enviado;
    QTest::newRow("sin corresponsal y reportes malos") << "SSB" << "" << "0" << "0" << falta;
    QTest::newRow("ambos reportes malos") << "SSB" << "LU1ABC" << "0" << "0" << recibido;
}

void PruebaVerificaciones::validaQSO()
{
    QFETCH(QString, modo);
    QFETCH(QString, corresponsal);
    QFETCH(QString, rsr);
    QFETCH(QString, rse);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    Form1 *f = form1();
    FijaModo(f->Combo1, modo);
    FijaTexto(f->Corresponsal, corresponsal);
    FijaTexto(f->RSR, rsr);
    FijaTexto(f->RSE, rse);
    e.guion.limpia();
    QCOMPARE(ValidaQSO(), mensaje);
    QVERIFY(e.guion.mostrados.isEmpty());
    QCOMPARE(f->RSR->text(), rsr);
    QCOMPARE(f->RSE->text(), rse);
}

void PruebaVerificaciones::reporteIncorrectoAceptaTodo()
{
    for (const char *r : {"", "abc", "599", "0"})
        QCOMPARE(ReporteIncorrecto(QString::fromLatin1(r)), 0);
}

void PruebaVerificaciones::faltanDatosConcurso_data()
{
    // Which fields are empty, the message and the field that gets the focus.
    QTest::addColumn<QStringList>("vacios");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");
    const QStringList todos = {"Text2", "Fecha", "Hora", "Corresponsal", "RSE", "RSR"};
    QTest::newRow("todos vacios") << todos << QString::fromUtf8("Falta su Señal Distintiva!") << "Text2";
    QTest::newRow("fecha") << QStringList{"Fecha", "RSR"} << "Falta la Fecha!" << "Fecha";
    QTest::newRow("hora") << QStringList{"Hora", "Corresponsal"} << "Falta el QTR!" << "Hora";
    QTest::newRow("corresponsal") << QStringList{"Corresponsal"} << "Falta el Corresponsal!" << "Corresponsal";
    QTest::newRow("serie enviada") << QStringList{"RSE", "RSR"} << "Falta la Serie Enviada" << "RSE";
    QTest::newRow("serie recibida") << QStringList{"RSR"} << "Falta la Serie Recibida" << "RSR";
    QTest::newRow("ninguno") << QStringList{} << "" << "";
}

void PruebaVerificaciones::faltanDatosConcurso()
{
    QFETCH(QStringList, vacios);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    EntornoPrueba e;
    Form4 *f = form4();
    // Manual time: the date and time boxes take the focus and the clock leaves them alone.
    f->Check2->setChecked(true);
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    for (QLineEdit *c : {f->Text2, f->Fecha, f->Hora, f->Corresponsal, f->RSE, f->RSR})
        // A field of blanks counts as filled.
        FijaTexto(c, vacios.contains(c->objectName()) ? QString() : QStringLiteral(" "));
    f->ListView2->setFocus();
    QTRY_VERIFY(f->ListView2->hasFocus());
    e.guion.limpia();

    QCOMPARE(FaltanDatosConcurso(), mensaje.isEmpty() ? 0 : 1);
    if (mensaje.isEmpty()) {
        QVERIFY(e.guion.mostrados.isEmpty());
        QVERIFY(f->ListView2->hasFocus());
        return;
    }
    QCOMPARE(e.guion.textos(), QStringList{mensaje});
    QCOMPARE(e.guion.mostrados.first().icono, Icono::Exclamacion);
    QCOMPARE(e.guion.mostrados.first().botones, Botones::Ok);
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
}

QTEST_MAIN(PruebaVerificaciones)
#include "test_verificaciones.moc"
