// The settings and the ADIF import, opened while the log list holds the
// focus: once they close, the next call typed lands in the call box.
#include "store/base_actualizada.h"
#include "support/entorno.h"
#include "support/ventana_principal.h"

#include "exchange/form12.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/dialogos.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Adds n rows to Tabla1, with calls cycling through LU0ABC to LU9ABC by i % 10 and the minute
// padded to two digits; i = 7 gives LU7ABC at 09:07:00.
void AgregaQSOs(int n)
{
    Base b;
    QVERIFY(b.abre());
    for (int i = 0; i < n; ++i)
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {},
                             {{QStringLiteral("Modo"), QStringLiteral("SSB")},
                              {QStringLiteral("Banda"), QStringLiteral("40m")},
                              {QStringLiteral("Estacion"), QStringLiteral("LU%1ABC").arg(i % 10)},
                              {QStringLiteral("Fecha"), QStringLiteral("05/03/2024")},
                              {QStringLiteral("Hora"), QStringLiteral("09:%1:00").arg(i, 2, 10, QLatin1Char('0'))},
                              {QStringLiteral("RSE"), QStringLiteral("59")},
                              {QStringLiteral("RSR"), QStringLiteral("59")},
                              {QStringLiteral("Nombre Log"), QStringLiteral("Prueba")},
                              {QStringLiteral("Frecuencia"), QStringLiteral("7.100")}}) > 0);
}

// The main window shown with its list loaded and a row clicked: the list has the focus.
Form1 *ListaConFoco()
{
    Form1 *f = VentanaPrincipal(true);
    if (!f)
        return nullptr;
    // The list is emptied first, so the row clicked below comes from this load alone.
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
    // Index 1 is the second row, so at least two rows must load; with fewer the helper gives null.
    QTreeWidgetItem *it = f->ListView2->topLevelItem(1);
    if (!it)
        return nullptr;
    // The click lands at the row's centre in viewport coordinates, and that click is what gives
    // the list the focus.
    QTest::mouseClick(f->ListView2->viewport(), Qt::LeftButton, Qt::NoModifier,
                      f->ListView2->visualItemRect(it).center());
    // Null unless the list really holds the focus, so the caller's QVERIFY stops a test whose
    // starting state was not reached.
    return f->ListView2->hasFocus() ? f : nullptr;
}

void TecleaSenal(Form1 *f)
{
    // The window manager gives the activation back to the window under the dialog.
    if (!f->isActiveWindow())
        QApplication::setActiveWindow(f);
    // QTRY_VERIFY polls, since the activation can arrive only after later events.
    QTRY_VERIFY(f->isActiveWindow());
    // The keys go to whatever widget holds the focus, so the call box must be that widget for the
    // comparisons that follow to pass.
    for (QChar c : QStringLiteral("lu2abc"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

} // namespace

class PruebaFocoTrasDialogos : public QObject {
    Q_OBJECT
private slots:
    void trasGuardarLaConfiguracion();
    void trasCargarUnaImportacion();
};

void PruebaFocoTrasDialogos::trasGuardarLaConfiguracion()
{
    EntornoPrueba e;
    AgregaQSOs(25);
    Form1 *f = ListaConFoco();
    QVERIFY(f);
    Form2 *c = form2();
    bool visto = false;
    // The lambda types a call and clicks Command1; "visto" proves it ran while conf_Click was
    // open.
    AlMostrarse(c, [&] {
        visto = true;
        c->Text1->setText(QStringLiteral("LU1ABC"));
        QTest::mouseClick(c->Command1, Qt::LeftButton);
    });
    f->conf_Click();
    QVERIFY(visto);
    // After conf_Click returns, the dialog is hidden and config.ini has been written.
    QVERIFY(!c->isVisible());
    QVERIFY(e.existe(QStringLiteral("config.ini")));
    TecleaSenal(f);
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU2ABC"));
    QCOMPARE(f->Text3->text(), QStringLiteral("1"));
}

void PruebaFocoTrasDialogos::trasCargarUnaImportacion()
{
    EntornoPrueba e;
    PreparaBaseActualizada(e);
    AgregaQSOs(25);
    Form1 *f = ListaConFoco();
    QVERIFY(f);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("otro.adi"));
    {
        QFile a(ruta);
        QVERIFY(a.open(QIODevice::WriteOnly));
        // A header line, the version, EOH and one record whose length prefixes match their values,
        // for example CALL:6 for CE3XYZ.
        a.write("Exportado por otro programa\r\n<ADIF_VER:5>3.1.4\r\n<EOH>\r\n"
                "<CALL:6>CE3XYZ <QSO_DATE:8>20240106 <TIME_ON:4>1200 <BAND:3>40m <MODE:3>SSB <STATION_CALLSIGN:6>LU1ABC <EOR>\r\n");
    }
    // Every file question is answered with the temporary file, and the answerer is cleared
    // afterwards so it does not carry over.
    FijaContestadorDialogos([&](bool, const QString &, const QString &) { return ruta; });
    Form12 *im = form12();
    bool visto = false;
    AlMostrarse(im, [&] {
        visto = true;
        im->Command1_Click();
        // On timeout, the failure message joins the recorded dialog texts with Label2's text.
        QTRY_VERIFY2(im->Command3->isEnabled(), qPrintable(e.guion.textos().join(QLatin1Char('|')) + im->Label2->text()));
        QTest::mouseClick(im->Command3, Qt::LeftButton);
    });
    f->iadif_Click();
    FijaContestadorDialogos({});
    QVERIFY(visto);
    // 26 is the 25 rows added plus the one imported record.
    QVERIFY(f->Label6->text().contains(QStringLiteral(", con 26 QSOs")));
    TecleaSenal(f);
    QCOMPARE(f->Corresponsal->text(), QStringLiteral("LU2ABC"));
    QCOMPARE(f->Text3->text(), QStringLiteral("1"));
}

QTEST_MAIN(PruebaFocoTrasDialogos)
#include "test_foco_tras_dialogos.moc"
