#include "support/entorno.h"

#include "main/form5.h"
#include "online/qsl.h"
#include "platform/shell.h"
#include "store/formularios.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

namespace {

// A folder for the card program with a fake program that writes down what it was given.
struct Qartus {
    EntornoPrueba &e;
    QString carpeta;
    explicit Qartus(EntornoPrueba &en) : e(en), carpeta(en.ruta(QStringLiteral("Qartus")))
    {
        QDir().mkpath(carpeta + QStringLiteral("/MisQSLs"));
        QDir().mkpath(carpeta + QStringLiteral("/Salida"));
        QSettings s(e.ruta(QStringLiteral("plataforma.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Programas/CarpetaQartus"), carpeta);
        s.sync();
    }
    void programa()
    {
        const QString ruta = carpeta + QStringLiteral("/qartus");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$#\" > \"$d/args.tmp\"\nprintf '%s' \"$1\" >> \"$d/args.tmp\"\n"
                "mv \"$d/args.tmp\" \"$d/args.txt\"\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void diseno(const QString &nombre, const QByteArray &contenido)
    {
        QFile f(carpeta + QStringLiteral("/MisQSLs/") + nombre);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    QByteArray argumentos()
    {
        QFile f(carpeta + QStringLiteral("/args.txt"));
        if (!QTest::qWaitFor([&] { return f.exists(); }, 5000) || !f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
};

DatosQSL Datos()
{
    DatosQSL d;
    d.deCall = QStringLiteral("LU1AAA");
    d.paraCall = QStringLiteral("LU2BBB/P");
    d.fecha = QStringLiteral("05/03/2024");
    d.hora = QStringLiteral("14:05");
    d.modo = QStringLiteral("SSB");
    d.banda = QStringLiteral("40m");
    d.reporte = QStringLiteral("59");
    d.nota = QStringLiteral("gracias $ 73");
    return d;
}

}  // namespace

class PruebaQSL : public QObject {
    Q_OBJECT
private slots:
    void argumento();
    void nombreImagen_data();
    void nombreImagen();
    void diseno_data();
    void diseno();
    void sinPrograma();
    void sinDiseno();
    void haceLaTarjetaYAbreSoloSiExiste();
    void desdeElEditor();
};

void PruebaQSL::argumento()
{
    DatosQSL d = Datos();
    QCOMPARE(ArgumentoQartus(d), QStringLiteral("Qartu$de=LU1AAA$para=LU2BBB/P$fecha=05/03/2024$hora=14:05$modo=SSB$banda=40m"
                                                "$reporte=59$sat=$nota=gracias $ 73"));
    d.sat = QStringLiteral("so-50");
    QVERIFY(ArgumentoQartus(d).contains(QStringLiteral("$sat=SO-50$nota=")));
}

void PruebaQSL::nombreImagen_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("simple") << "LU2BBB" << "LU2BBB_05032024.jpg";
    QTest::newRow("barra") << "LU2BBB/P" << "LU2BBB_P_05032024.jpg";
    QTest::newRow("subir") << "../../x" << ".._.._x_05032024.jpg";
    QTest::newRow("invertida") << "a\\b" << "a_b_05032024.jpg";
}

void PruebaQSL::nombreImagen()
{
    QFETCH(QString, call);
    QFETCH(QString, nombre);
    QCOMPARE(NombreImagenQSL(call, QStringLiteral("05/03/2024")), nombre);
}

void PruebaQSL::diseno_data()
{
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("sirve");
    QTest::newRow("exacto") << QByteArray("[QSL]\r\nSuCall=LU1AAA\r\nFondo=x\r\n") << "LU1AAA" << true;
    QTest::newRow("blanco al final") << QByteArray("SuCall=LU1AAA \r\n") << "LU1AAA" << false;
    QTest::newRow("minúsculas") << QByteArray("SuCall=lu1aaa\r\n") << "LU1AAA" << false;
    QTest::newRow("call vacío") << QByteArray("SuCall=\r\n") << "" << true;
    QTest::newRow("otro") << QByteArray("SuCall=LU9ZZZ\r\n") << "LU1AAA" << false;
}

void PruebaQSL::diseno()
{
    QFETCH(QByteArray, contenido);
    QFETCH(QString, call);
    QFETCH(bool, sirve);
    EntornoPrueba e;
    e.escribe(QStringLiteral("d.qsl"), contenido);
    QCOMPARE(DisenoSirve(e.ruta(QStringLiteral("d.qsl")), call), sirve);
    QVERIFY(!DisenoSirve(e.ruta(QStringLiteral("falta.qsl")), call));
}

void PruebaQSL::sinPrograma()
{
    EntornoPrueba e;
    Qartus q(e);
    q.diseno(QStringLiteral("a.qsl"), "SuCall=LU1AAA\r\n");
    HaceQSL(Datos());
    QCOMPARE(e.guion.ultimo(), QStringLiteral("No se encuentra programa Qartus"));
    QCOMPARE(e.guion.mostrados.size(), 1);
}

void PruebaQSL::sinDiseno()
{
    EntornoPrueba e;
    Qartus q(e);
    q.programa();
    q.diseno(QStringLiteral("a.qsl"), "SuCall=LU9ZZZ\r\n");
    q.diseno(QStringLiteral("b.txt"), "SuCall=LU1AAA\r\n");  // not a design
    HaceQSL(Datos());
    QCOMPARE(e.guion.ultimo(), QStringLiteral("El programa Qartus no tiene Diseño de QSL para LU1AAA"));
    QTest::qWait(200);
    QVERIFY(!QFile::exists(q.carpeta + QStringLiteral("/args.txt")));
}

void PruebaQSL::haceLaTarjetaYAbreSoloSiExiste()
{
    EntornoPrueba e;
    Qartus q(e);
    q.programa();
    q.diseno(QStringLiteral("b.qsl"), "SuCall=LU1AAA\r\n");
    QList<QUrl> abiertos;
    FijaAbridor([&](const QUrl &u) { abiertos << u; });
    e.guion.respuestas = {RespSi};
    HaceQSL(Datos());
    QCOMPARE(q.argumentos(), QByteArray("1\n") + ArgumentoQartus(Datos()).toUtf8());
    QCOMPARE(e.guion.mostrados.size(), 2);
    QCOMPARE(e.guion.mostrados[0].texto, QStringLiteral("Qartus está haciendo la QSL LU2BBB/P_05032024.jpg en ") + q.carpeta
                                             + QStringLiteral("/Salida/\r\n\r\nDesea verla?"));
    QCOMPARE(e.guion.mostrados[0].defecto, int(RespSi));
    QVERIFY(e.guion.mostrados[1].texto.startsWith(QStringLiteral("La QSL todavía no está en ")));
    QVERIFY(abiertos.isEmpty());

    const QString imagen = q.carpeta + QStringLiteral("/Salida/LU2BBB_P_05032024.jpg");
    QFile(imagen).open(QIODevice::WriteOnly);
    e.guion.respuestas = {RespSi};
    HaceQSL(Datos());
    QCOMPARE(abiertos.size(), 1);
    QCOMPARE(abiertos[0].toLocalFile(), imagen);
    e.guion.respuestas = {RespNo};
    HaceQSL(Datos());
    QCOMPARE(abiertos.size(), 1);
    FijaAbridor({});
}

void PruebaQSL::desdeElEditor()
{
    EntornoPrueba e;
    Qartus q(e);
    q.programa();
    q.diseno(QStringLiteral("a.qsl"), "SuCall=LU1AAA\r\n");
    Form5 *f = form5();
    f->Text1->setText(QStringLiteral("LU1AAA"));
    f->Text2->setText(QStringLiteral("LU2BBB"));
    f->Text4->setText(QStringLiteral("05/03/2024"));
    f->Text5->setText(QStringLiteral("14:05"));
    f->Label11->setText(QStringLiteral("20m"));
    f->Text6->setText(QStringLiteral("59"));
    f->Text12->setText(QString());
    f->Text8->setText(QStringLiteral("sin guardar"));
    f->Command4->click();
    const QByteArray a = q.argumentos();
    QVERIFY(a.startsWith("1\nQartu$de=LU1AAA$para=LU2BBB$fecha=05/03/2024$hora=14:05$modo="));
    QVERIFY(a.endsWith("$banda=20m$reporte=59$sat=$nota=sin guardar"));
}

QTEST_MAIN(PruebaQSL)
#include "test_qsl.moc"
