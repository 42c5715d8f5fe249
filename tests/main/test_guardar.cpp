#include "support/entorno.h"
#include "support/ventana_principal.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "store/escrituras.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/indicativos.h"

#include <QtTest>

namespace {

// The main window of VentanaPrincipal with the log "Prueba" and the station's
// own call, operator and grid filled; null when asked to show and it never
// became active.
Form1 *VentanaLista(const QDateTime &local, bool mostrar = false)
{
    Form1 *f = VentanaPrincipal(mostrar, QStringLiteral("Prueba"), local);
    if (f) {
        f->Label2->setText(QStringLiteral("LU1AAA"));
        f->Label3->setText(QStringLiteral("LU2BBB"));
        f->Label8->setText(QStringLiteral("GF05TA"));
    }
    return f;
}

// One QSO typed into the entry fields.
void Llena(Form1 *f, const QString &senal = QStringLiteral("LU5ABC"))
{
    f->Corresponsal->setText(senal);
    f->RSE->setText(QStringLiteral("57"));
    f->RSR->setText(QStringLiteral("58"));
    f->mhz->selecciona(QStringLiteral("7"));
    f->Text1->setText(QStringLiteral("100"));
    f->Text2->setText(QStringLiteral("FF78"));
    f->Obs->setText(QStringLiteral("Hola"));
    f->SOTA->setText(QStringLiteral("LU/BA-001"));
    f->MYSOTA->setText(QStringLiteral("LU/CB-002"));
}

QMap<QString, QString> UltimaFila()
{
    QMap<QString, QString> r;
    Base b;
    if (!b.abre())
        return r;
    Consulta q(b, QStringLiteral("SELECT * FROM Tabla1 WHERE [Modo]<>'' ORDER BY [id] DESC LIMIT 1"));
    if (!q.siguiente())
        return r;
    for (const char *c : {"id", "Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs",
                          "Operador", "Nombre Log", "Frecuencia", "MiGrid", "SuGrid", "RnT", "Nombre_Sat", "Argento",
                          "SOTA", "IOTA", "POTA", "MYSOTA"})
        r.insert(QString::fromLatin1(c), q.campo(QString::fromLatin1(c)));
    return r;
}

qint64 CuentaQSOs()
{
    Base b;
    if (!b.abre())
        return -1;
    Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Modo]<>''"));
    return q.siguiente() ? q.entero(QStringLiteral("n")) : -1;
}

} // namespace

class PruebaGuardar : public QObject {
    Q_OBJECT
private slots:
    void guardaConHoraDelReloj();
    void horaManual_data();
    void horaManual();
    void noBorrarConservaObservaciones();
    void botonRechazaLoQueEnterRechaza_data();
    void botonRechazaLoQueEnterRechaza();
    void fechaManualInvalidaNoSeGuarda();
    void escrituraFallidaConservaLoTecleado();
    void guardaEnModoSatelite();
    void listaCerradaDevuelveElTecleo_data();
    void listaCerradaDevuelveElTecleo();
    void observacionesNoGuardanMedioCaracter_data();
    void observacionesNoGuardanMedioCaracter();
    void senalCorregidaNoGuardaGrillaAjena_data();
    void senalCorregidaNoGuardaGrillaAjena();
};

void PruebaGuardar::guardaConHoraDelReloj()
{
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)), true);
    QVERIFY(f);
    Llena(f);
    f->Obs->setFocus();
    f->Command2->click();
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    const auto fila = UltimaFila();
    QCOMPARE(fila.value("Estacion"), QStringLiteral("LU5ABC"));
    QCOMPARE(fila.value("Fecha"), QStringLiteral("14/07/2024"));
    QCOMPARE(fila.value("Hora"), QStringLiteral("18:05:00"));
    QCOMPARE(fila.value("Modo"), QStringLiteral("SSB"));
    QCOMPARE(fila.value("Banda"), QStringLiteral("40m"));
    QCOMPARE(fila.value("Frecuencia"), QStringLiteral("7.100"));
    QCOMPARE(fila.value("RSE"), QStringLiteral("57"));
    QCOMPARE(fila.value("RSR"), QStringLiteral("58"));
    QCOMPARE(fila.value("MyCall"), QStringLiteral("LU1AAA"));
    QCOMPARE(fila.value("Operador"), QStringLiteral("LU2BBB"));
    QCOMPARE(fila.value("MiGrid"), QStringLiteral("GF05TA"));
    QCOMPARE(fila.value("SuGrid"), QStringLiteral("FF78"));
    QCOMPARE(fila.value("Obs"), QStringLiteral("Hola"));
    QCOMPARE(fila.value("Nombre Log"), QStringLiteral("Prueba"));
    QCOMPARE(fila.value("RnT"), QStringLiteral("1"));
    QCOMPARE(fila.value("Nombre_Sat"), QString());
    QCOMPARE(fila.value("Argento"), QStringLiteral("Capital"));
    QCOMPARE(fila.value("SOTA"), QStringLiteral("LU/BA-001"));
    QCOMPARE(fila.value("MYSOTA"), QStringLiteral("LU/CB-002"));
    QCOMPARE(f->Label4->text(), fila.value("id"));
    QVERIFY(f->ListView2->topLevelItemCount() >= 1);
    QCOMPARE(f->ListView2->topLevelItem(0)->text(1), fila.value("id"));
    // Emptied for the next QSO; the rest stays.
    QCOMPARE(f->Corresponsal->text(), QString());
    QCOMPARE(f->Text2->text(), QString());
    QCOMPARE(f->Obs->text(), QString());
    QCOMPARE(f->SOTA->text(), QString());
    QCOMPARE(f->MYSOTA->text(), QStringLiteral("LU/CB-002"));
    QCOMPARE(f->RSE->text(), QStringLiteral("57"));
    QCOMPARE(f->Text1->text(), QStringLiteral("100"));
    QVERIFY(f->Corresponsal->hasFocus());
    QCOMPARE(CampoConFoco, 1);
    QVERIFY(e.existe(QStringLiteral("mem.ini")));
}

void PruebaGuardar::horaManual_data()
{
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    QTest::newRow("hora local") << "LU" << "01/01/2025" << "01:30:00";
    QTest::newRow("hora UTC") << "UTC" << "31/12/2024" << "22:30:00";
}

void PruebaGuardar::horaManual()
{
    QFETCH(QString, rotulo);
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)));
    f->Check1->setChecked(true);
    if (rotulo != f->Label11->text())
        f->Label11_Click();
    QCOMPARE(f->Label11->text(), rotulo);
    Llena(f);
    f->Fecha->setText(QStringLiteral("31/12/2024"));
    f->Hora->setText(QStringLiteral("22:30"));
    f->Command2_Click();
    const auto fila = UltimaFila();
    QCOMPARE(fila.value("Fecha"), fecha);
    QCOMPARE(fila.value("Hora"), hora);
    QCOMPARE(f->Fecha->text(), QStringLiteral("31/12/2024"));
    QCOMPARE(f->Hora->text(), QStringLiteral("22:30"));
}

void PruebaGuardar::noBorrarConservaObservaciones()
{
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)));
    f->Check3->setChecked(true);
    Llena(f);
    f->Command2_Click();
    QCOMPARE(UltimaFila().value("Obs"), QStringLiteral("Hola"));
    QCOMPARE(f->Obs->text(), QStringLiteral("Hola"));
    QCOMPARE(f->Corresponsal->text(), QString());
}

void PruebaGuardar::botonRechazaLoQueEnterRechaza_data()
{
    QTest::addColumn<QString>("senal");
    QTest::addColumn<QString>("rsr");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");
    QTest::newRow("sin señal") << "" << "59" << "Falta el Corresponsal!" << "Corresponsal";
    QTest::newRow("reporte") << "LU5ABC" << "69" << "Reporte Recibido no válido!" << "RSR";
    QTest::newRow("propia estación") << "LU1AAA" << "59" << "QSO con la propia estación???" << "Corresponsal";
    QTest::newRow("operador") << "LU2BBB" << "59" << "QSO con el Operador???" << "Corresponsal";
}

void PruebaGuardar::botonRechazaLoQueEnterRechaza()
{
    QFETCH(QString, senal);
    QFETCH(QString, rsr);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)), true);
    QVERIFY(f);
    Llena(f, senal);
    f->RSR->setText(rsr);
    f->Obs->setFocus();
    const qint64 antes = CuentaQSOs();
    f->Command2->click();
    QCOMPARE(CuentaQSOs(), antes);
    QCOMPARE(e.guion.textos(), QStringList{mensaje});
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QCOMPARE(f->Corresponsal->text(), senal);
}

void PruebaGuardar::fechaManualInvalidaNoSeGuarda()
{
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)));
    f->Check1->setChecked(true);
    Llena(f);
    f->Fecha->setText(QStringLiteral("31/02/2024"));
    const qint64 antes = CuentaQSOs();
    f->Command2_Click();
    QCOMPARE(CuentaQSOs(), antes);
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("la Fecha 31/02/2024 no es válida!\n\nFormato: dd/mm/aaaa")});
    f->Fecha->setText(QStringLiteral("28/02/2024"));
    f->Hora->setText(QStringLiteral("25:00"));
    e.guion.limpia();
    f->Command2_Click();
    QCOMPARE(CuentaQSOs(), antes);
    QCOMPARE(e.guion.textos(), QStringList{QStringLiteral("la Hora 25:00 no es válida!\n\nFormato: hh:mm")});
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU5ABC"));
}

void PruebaGuardar::escrituraFallidaConservaLoTecleado()
{
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)));
    Llena(f);
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.ejecuta(QStringLiteral("ALTER TABLE Tabla1 RENAME TO Tabla1x")));
    }
    f->Command2_Click();
    QVERIFY(!e.guion.mostrados.isEmpty());  // the failure is told
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU5ABC"));
    QCOMPARE(f->Text2->text(), QStringLiteral("FF78"));
    QCOMPARE(f->Obs->text(), QStringLiteral("Hola"));
    QCOMPARE(f->SOTA->text(), QStringLiteral("LU/BA-001"));
    QCOMPARE(f->Label4->text(), QString());
    QVERIFY(!e.terminado);
}

void PruebaGuardar::guardaEnModoSatelite()
{
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)));
    Llena(f);
    f->Check2->setChecked(true);
    QVERIFY(f->Combo3->selecciona(QStringLiteral("SO-50")));
    f->Corresponsal->setText(QStringLiteral("LU5ABC"));
    QCOMPARE(f->Combo1->texto(), QStringLiteral("FM"));
    QVERIFY(f->Combo1->selecciona(QStringLiteral("SSB")));  // whatever the list shows
    f->RSE->setText(QStringLiteral("59"));
    f->RSR->setText(QStringLiteral("59"));
    f->Command2_Click();
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    const auto fila = UltimaFila();
    QCOMPARE(fila.value("Modo"), QStringLiteral("FM"));
    QCOMPARE(fila.value("Nombre_Sat"), QStringLiteral("SO-50"));
    QCOMPARE(fila.value("Frecuencia"), QStringLiteral("145.550"));
}

void PruebaGuardar::listaCerradaDevuelveElTecleo_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("cierre");  // "esc", "afuera" (a click on the call box), "tab" (reached by Tab, never opened)
    QTest::addColumn<QString>("senal");
    // Calls whose letters the list's keyboard search takes for entries (C: CW, E: Echo, 1: 1 MHz, 4-...).
    QTest::newRow("modo Esc") << "Combo1" << "esc" << "ce3abc";
    QTest::newRow("modo clic afuera") << "Combo1" << "afuera" << "ec1xyz";
    QTest::newRow("modo por Tab") << "Combo1" << "tab" << "dl1abc";
    QTest::newRow("MHz Esc") << "mhz" << "esc" << "1s0a";
    QTest::newRow("MHz clic afuera") << "mhz" << "afuera" << "4x1ab";
    QTest::newRow("MHz por Tab") << "mhz" << "tab" << "2e0xyz";
}

// A list opened and closed without a pick, or given the focus with Tab,
// hands the typing to the call box: the QSO stored is the one typed, its mode
// and reports those shown before.
void PruebaGuardar::listaCerradaDevuelveElTecleo()
{
    QFETCH(QString, lista);
    QFETCH(QString, cierre);
    QFETCH(QString, senal);
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)), true);
    QVERIFY(f);
    Llena(f, QString());
    auto *l = f->findChild<ListaDesplegable *>(lista);
    QVERIFY(l);
    const QString modo = f->Combo1->texto(), mhz = f->mhz->texto();
    f->Obs->setFocus();
    QCoreApplication::processEvents();
    if (cierre == QLatin1String("tab")) {
        l->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(l->hasFocus());
    } else {
        QTest::mouseClick(l, Qt::LeftButton);
        QTRY_VERIFY(l->view()->isVisible());
        if (cierre == QLatin1String("esc")) {
            QTest::keyClick(l->view(), Qt::Key_Escape);
        } else {
            // A press on the call box closes the drop-down and puts the caret
            // there (a press on another box gives that box the keys:
            // test_listas_foco_x).
            QWidget *popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            const QPoint fuera =
                popup->mapFromGlobal(f->Corresponsal->mapToGlobal(f->Corresponsal->rect().center()));
            QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, fuera);
        }
        QTRY_VERIFY(!l->view()->isVisible());
    }
    for (QChar c : senal)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCOMPARE(f->Corresponsal->text(), senal.toUpper());
    QCOMPARE(f->Combo1->texto(), modo);
    QCOMPARE(f->mhz->texto(), mhz);
    f->Command2->click();
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    const auto fila = UltimaFila();
    QCOMPARE(fila.value("Estacion"), senal.toUpper());
    QCOMPARE(fila.value("Modo"), modo);
    QCOMPARE(fila.value("RSE"), QStringLiteral("57"));
    QCOMPARE(fila.value("RSR"), QStringLiteral("58"));
    QCOMPARE(fila.value("Frecuencia"), mhz + QStringLiteral(".100"));
}

void PruebaGuardar::observacionesNoGuardanMedioCaracter_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("como");  // "tecla" one key, "teclas" a key per code point, "pega", "metodo" (an input method's commit)
    QTest::addColumn<QString>("puesto");
    QTest::addColumn<QString>("guardado");
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString a = QStringLiteral("a");
    QTest::newRow("tecla en el lugar 50") << a.repeated(49) << "tecla" << emoji << a.repeated(49);
    QTest::newRow("pegado en el lugar 50") << a.repeated(49) << "pega" << emoji << a.repeated(49);
    QTest::newRow("metodo en el lugar 50") << a.repeated(49) << "metodo" << emoji << a.repeated(49);
    QTest::newRow("tecla en los lugares 49 y 50") << a.repeated(48) << "tecla" << emoji << a.repeated(48) + emoji;
    QTest::newRow("tildes y emoji") << QStringLiteral("Señal débil, buen QSO ") << "pega" << emoji
                                    << QStringLiteral("Señal débil, buen QSO ") + emoji;
    // Characters of several code points: kept whole where they fit, refused
    // whole (what of them was already typed too) where they do not.
    const QString bandera = QString::fromUtf8("\U0001F1E6\U0001F1F7");  // 4 units
    const QString familia = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // 8 units
    const QString acento = QStringLiteral("e\u0301");  // 2 units
    const struct {
        const char *nombre;
        QString puesto;
    } compuestos[] = {{"bandera", bandera}, {"familia", familia}, {"e y su acento", acento}};
    for (const auto &c : compuestos)
        for (const char *como : {"teclas", "pega", "metodo"}) {
            const QString sinLugar = a.repeated(50 - c.puesto.size() + 1);
            QTest::addRow("%s, %s, sin lugar", c.nombre, como) << sinLugar << como << c.puesto << sinLugar;
            const QString conLugar = a.repeated(50 - c.puesto.size());
            QTest::addRow("%s, %s, justo", c.nombre, como) << conLugar << como << c.puesto << conLugar + c.puesto;
        }
    // Typed one code point per key, wherever the limit falls within it: no
    // member, joiner or half of one stays behind.
    for (int lugar = 1; lugar < familia.size() - 1; ++lugar)
        QTest::addRow("familia, teclas, lugar para %d", lugar)
            << a.repeated(50 - lugar) << "teclas" << familia << a.repeated(50 - lugar);
}

// The remarks hold 50 units: an emoji that does not fit whole is refused, never
// stored as half a character.
void PruebaGuardar::observacionesNoGuardanMedioCaracter()
{
    QFETCH(QString, antes);
    QFETCH(QString, como);
    QFETCH(QString, puesto);
    QFETCH(QString, guardado);
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)), true);
    QVERIFY(f);
    Llena(f);
    f->Obs->setFocus();
    QTRY_VERIFY(f->Obs->hasFocus());
    f->Obs->setText(antes);
    f->Obs->end(false);
    if (como == QLatin1String("pega")) {
        PegaConCtrlV(f->Obs, puesto);
    } else if (como == QLatin1String("metodo")) {
        ConfirmaMetodoDeEntrada(f->Obs, puesto);
    } else if (como == QLatin1String("teclas")) {
        Teclea(f->Obs, puesto);
    } else {
        QTest::sendKeyEvent(QTest::Press, f->Obs, Qt::Key_unknown, puesto, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, f->Obs, Qt::Key_unknown, puesto, Qt::NoModifier);
    }
    QCOMPARE(f->Obs->text(), guardado);
    f->Command2->click();
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    QCOMPARE(UltimaFila().value("Obs"), guardado);
}

void PruebaGuardar::senalCorregidaNoGuardaGrillaAjena_data()
{
    QTest::addColumn<QString>("primera");    // the call typed first, then Enter
    QTest::addColumn<QString>("enGrilla");   // keys the operator then types at the end of the locator box ("\b" Backspace)
    QTest::addColumn<QString>("corregida");  // what the call is corrected to
    QTest::addColumn<QString>("guardada");   // the stored locator
    // The log holds LU2BB at GF05RK and LU2BD at FF78AB.
    QTest::newRow("del programa, a una señal sin grilla") << "lu2bb" << "" << "lu2bc" << "";
    QTest::newRow("del programa, a una señal con la suya") << "lu2bb" << "" << "lu2bd" << "FF78AB";
    QTest::newRow("del programa, a portable") << "lu2bb" << "" << "lu2bb/p" << "";
    QTest::newRow("del programa, señal sin cambio") << "lu2bb" << "" << "lu2bb" << "GF05RK";
    QTest::newRow("tecleada, a una señal con grilla") << "lu2bx" << "ff78" << "lu2bb" << "FF78";
    QTest::newRow("retocada por el operador") << "lu2bb" << "\b\b" << "lu2bc" << "GF05";
}

// A locator the program took from a call's earlier QSOs belongs to that
// call: once the call is corrected it is taken again from the new call's
// QSOs, or the box is left empty. A locator the operator typed stays.
void PruebaGuardar::senalCorregidaNoGuardaGrillaAjena()
{
    QFETCH(QString, primera);
    QFETCH(QString, enGrilla);
    QFETCH(QString, corregida);
    QFETCH(QString, guardada);
    EntornoPrueba e;
    Form1 *f = VentanaLista(QDateTime(QDate(2024, 7, 14), QTime(15, 5)), true);
    QVERIFY(f);
    for (const auto &[senal, grilla] : {std::pair{"LU2BB", "GF05RK"}, std::pair{"LU2BD", "FF78AB"}})
        QVERIFY(AgregaQSO(QString::fromLatin1(senal), QStringLiteral("40m"), QStringLiteral("SSB"), QStringLiteral("59"),
                          QStringLiteral("59"), QStringLiteral("01/01/2024"), QStringLiteral("10:00:00"),
                          QStringLiteral("LU1AAA"), QString(), QString(), QStringLiteral("7.100"), QString(),
                          QString::fromLatin1(grilla), QString(), QString(), QString(), QString(), QString()));
    const auto teclas = [](QWidget *w, const QString &texto) {
        for (QChar c : texto) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(w, Qt::Key_Backspace);
            else
                Teclea(w, QString(c));
        }
    };
    f->Corresponsal->setFocus();
    QTRY_VERIFY(f->Corresponsal->hasFocus());
    teclas(f->Corresponsal, primera);
    QTest::keyClick(f->Corresponsal, Qt::Key_Return);
    QVERIFY(f->RSE->hasFocus());
    if (!enGrilla.isEmpty()) {
        QTest::mouseClick(f->Text2, Qt::LeftButton);
        QVERIFY(f->Text2->hasFocus());
        QTest::keyClick(f->Text2, Qt::Key_End);
        teclas(f->Text2, enGrilla);
    }
    // Back into the call, corrected at its end.
    QTest::mouseClick(f->Corresponsal, Qt::LeftButton);
    QVERIFY(f->Corresponsal->hasFocus());
    QTest::keyClick(f->Corresponsal, Qt::Key_End);
    qsizetype comun = 0;
    while (comun < primera.size() && comun < corregida.size() && primera.at(comun) == corregida.at(comun))
        ++comun;
    teclas(f->Corresponsal, QString(primera.size() - comun, QLatin1Char('\b')) + corregida.mid(comun));
    QCOMPARE(f->Corresponsal->text(), corregida.toUpper());
    // Enter walks on through the QSO and stores it.
    for (int i = 0; i < 8 && !f->Corresponsal->text().isEmpty(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(e.guion.mostrados.isEmpty(), qPrintable(e.guion.textos().join(QLatin1Char('|'))));
    const auto fila = UltimaFila();
    QCOMPARE(fila.value("Estacion"), corregida.toUpper());
    QCOMPARE(fila.value("SuGrid"), guardada);
}

QTEST_MAIN(PruebaGuardar)
#include "test_guardar.moc"
