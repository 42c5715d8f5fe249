// "Exportar ADIF" of the search window: the questions, the file of the listed
// QSOs in list order, and the main list shown again however it ends.
#include "support/entorno.h"
#include "store/base_actualizada.h"

#include "exchange/form6.h"
#include "lectores_adif.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/dialogos.h"
#include "platform/reloj.h"
#include "platform/visor_texto.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>

namespace {
void Agrega(const QString &call, const QString &fecha, const QString &hora, const QString &obs = QString())
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {},
                         {{"Nombre Log", "Log inicial"}, {"Modo", "SSB"}, {"Banda", "40m"}, {"MyCall", "LU1ABC"},
                          {"Estacion", call}, {"Fecha", fecha}, {"Hora", hora}, {"RSE", "59"}, {"RSR", "59"},
                          {"Frecuencia", "7.100"}, {"Obs", obs}, {"RnT", "1"}})
            > 0);
}

const QString kPregunta = QStringLiteral("Desea usar el campo COMMENT como QSLMSG?");
} // namespace

class PruebaExportaBusqueda : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportaLaListaEnSuOrden();
    void sinQSOsPreguntaIgualYAvisa();
    void sobregrabarNoDejaElArchivo();
    void dialogoCanceladoNoEscribe();
    void fechaIlegibleAvisaYNoEscribe();

private:
    std::unique_ptr<EntornoPrueba> e;
    Form6 *f = nullptr;
    QStringList vistos;
};

void PruebaExportaBusqueda::init()
{
    e = std::make_unique<EntornoPrueba>();
    PreparaBaseActualizada(*e);
    VersionPrograma = QStringLiteral("2.1.27");
    LogEnUso = QStringLiteral("Log inicial");
    FijaRelojPrueba(QDateTime(QDate(2025, 1, 3), QTime(10, 11, 12)));
    Agrega("LU2AAA", "24/07/2024", "14:05:00", QStringLiteral("Año"));
    Agrega("LU3BBB", "25/07/2024", "09:07:00");
    Agrega("LU4CCC", "23/07/2024", "23:59:00", "Gracias");
    form1()->ListView2->hide();
    f = form6();
    f->LlenaApertura();
    f->show();
    vistos.clear();
    FijaAbridorEditor([this](const QString &r) {
        vistos << r;
        return true;
    });
}

void PruebaExportaBusqueda::cleanup()
{
    FijaAbridorEditor({});
    e.reset();
}

void PruebaExportaBusqueda::exportaLaListaEnSuOrden()
{
    QCOMPARE(f->Label6->text(), QStringLiteral("3"));
    FijaContestadorDialogos([this](bool guardar, const QString &titulo, const QString &filtro) {
        return guardar && titulo == QLatin1String("Exportar a ADIF ...") && filtro == QLatin1String("ADIF (*.adi)|*.adi")
                   ? e->ruta("log")
                   : QString();
    });
    e->guion.respuestas = {RespSi, RespSi};
    f->Command1_Click();
    QCOMPARE(e->guion.mostrados.size(), 2);
    QCOMPARE(e->guion.mostrados.at(0).texto, kPregunta);
    QCOMPARE(e->guion.mostrados.at(0).defecto, int(RespSi));
    QCOMPARE(e->guion.mostrados.at(1).texto, e->ruta("log") + QStringLiteral("\nGuardado!\n\nDesea verlo?"));
    QCOMPARE(e->guion.mostrados.at(1).defecto, int(RespNo));
    QVERIFY(ComentarioComoQSLMSG);
    QCOMPARE(vistos, QStringList{e->ruta("log")});
    QVERIFY(!f->isVisible());
    QVERIFY(form1()->ListView2->isVisibleTo(form1()));

    const LecturaADIF l = LeeADIFEstricto(e->lee("log"));
    QVERIFY2(l.problemas.isEmpty(), qPrintable(l.problemas.join('\n')));
    QCOMPARE(LeeADIFTolerante(e->lee("log")).registros, l.registros);
    QStringList llamadas;
    for (const RegistroLeido &r : l.registros)
        llamadas << ValorDe(r, "CALL");
    // The opening lists the newest first, and so does the file.
    QCOMPARE(llamadas, (QStringList{"LU3BBB", "LU2AAA", "LU4CCC"}));
    QCOMPARE(ValorDe(l.registros.at(1), "QSLMSG"), QString::fromLatin1("A\xF1o"));
    QCOMPARE(ValorDe(l.registros.at(2), "COMMENT"), QStringLiteral("Gracias"));
    QVERIFY(!Tiene(l.registros.at(0), "COMMENT"));
    QCOMPARE(ValorDe(l.registros.at(0), "TIME_ON"), QStringLiteral("0907"));
}

void PruebaExportaBusqueda::sinQSOsPreguntaIgualYAvisa()
{
    f->Label6->setText(QStringLiteral("0"));
    QStringList pedidos;
    FijaContestadorDialogos([&](bool, const QString &t, const QString &) {
        pedidos << t;
        return e->ruta("x.adi");
    });
    f->Command1_Click();
    QCOMPARE(e->guion.textos(), (QStringList{kPregunta, QStringLiteral("No hay QSOs para exportar!")}));
    QVERIFY(!ComentarioComoQSLMSG);
    QVERIFY(pedidos.isEmpty());
    QVERIFY(!e->existe("x.adi"));
    QVERIFY(form1()->ListView2->isVisibleTo(form1()));
}

void PruebaExportaBusqueda::sobregrabarNoDejaElArchivo()
{
    e->escribe("viejo.adi", "anterior");
    FijaContestadorDialogos([this](bool, const QString &, const QString &) { return e->ruta("viejo.adi"); });
    e->guion.respuestas = {RespNo, RespNo};
    f->Command1_Click();
    QCOMPARE(e->guion.textos(), (QStringList{kPregunta, QStringLiteral("El archivo \n") + e->ruta("viejo.adi")
                                                            + QStringLiteral("\nya existe!\n\nsobregraba?")}));
    QCOMPARE(e->lee("viejo.adi"), QByteArray("anterior"));
    QVERIFY(f->isVisible());
    QVERIFY(form1()->ListView2->isVisibleTo(form1()));
}

void PruebaExportaBusqueda::dialogoCanceladoNoEscribe()
{
    const QStringList antes = QDir(e->carpeta()).entryList(QDir::Files);
    f->Command1_Click();
    QCOMPARE(e->guion.textos(), QStringList{kPregunta});
    QCOMPARE(QDir(e->carpeta()).entryList(QDir::Files), antes);
    QVERIFY(f->isVisible());
    QVERIFY(form1()->ListView2->isVisibleTo(form1()));
}

void PruebaExportaBusqueda::fechaIlegibleAvisaYNoEscribe()
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.ejecuta(QStringLiteral("UPDATE Tabla1 SET [Fecha]='ayer' WHERE [Estacion]='LU2AAA'")));
    b.cierra();
    f->LlenaApertura();
    e->escribe("b.adi", "anterior");
    FijaContestadorDialogos([this](bool, const QString &, const QString &) { return e->ruta("b.adi"); });
    e->guion.respuestas = {RespNo, RespSi};
    f->Command1_Click();
    QCOMPARE(e->guion.mostrados.size(), 3);
    const PeticionMensaje &p = e->guion.mostrados.last();
    QCOMPARE(p.icono, Icono::Critico);
    QVERIFY(p.texto.contains(QStringLiteral("LU2AAA")));
    QVERIFY(!p.texto.contains(QStringLiteral("Guardado!")));
    QCOMPARE(e->lee("b.adi"), QByteArray("anterior"));
    QVERIFY(f->isVisible());
    QVERIFY(form1()->ListView2->isVisibleTo(form1()));
}

QTEST_MAIN(PruebaExportaBusqueda)
#include "test_adif_escritura_form6.moc"
