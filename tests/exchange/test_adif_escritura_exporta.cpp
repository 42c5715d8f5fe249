// The export file of a search result: byte for byte, read back by two
// independent readers, and written whole or not at all.
#include "support/entorno.h"
#include "support/proceso_hijo.h"

#include "exchange/adif_escritura.h"
#include "lectores_adif.h"
#include "platform/reloj.h"
#include "store/globales.h"

#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {
QSOADIF Qso(const QString &call, const QString &modo, const QString &banda, const QString &frec, const QString &fecha,
            const QString &hora, const QString &rse, const QString &rsr)
{
    QSOADIF q;
    q.myCall = QStringLiteral("LU1ABC");
    q.estacion = call;
    q.modo = modo;
    q.banda = banda;
    q.frecuencia = frec;
    q.fecha = fecha;
    q.hora = hora;
    q.rse = rse;
    q.rsr = rsr;
    return q;
}

// SSB, Echo, Echo IP, DV IP and a 2 m satellite QSO, as the search list shows them.
QList<QSOADIF> Resultado()
{
    QList<QSOADIF> r;
    QSOADIF q = Qso("LU2XYZ", "SSB", "40m", "7.100", "24/07/2024", "14:05", "59", "57");
    q.operador = "LU1ABC";
    q.obs = "Gracias por el QSO";
    q.miGrid = "FF78";
    q.suGrid = "GF05";
    r << q;
    q = Qso("LU3DEF", "Echo", "2m", "145.000", "25/07/2024", "09:07", "59", "59");
    q.obs = QStringLiteral("Año nuevo");
    r << q;
    r << Qso("EA1ABC", "Echo IP", "2m", "", "26/07/2024", "23:59", "", "");
    q = Qso("LU4GHI", "DV IP", "70cm", "438.500", "01/01/2025", "00:30", "59", "59");
    q.sota = "LU/BA-001";
    q.pota = "AR-0001";
    q.mysota = "LU/CB-002";
    q.iota = "SA-001";
    r << q;
    q = Qso("LU5JKL", "FM", "2m", "145.850", "02/01/2025", "12:00", "59", "59");
    q.nombreSat = "SO-50";
    q.obs = "   ";
    r << q;
    return r;
}

RecorridoQSOs De(const QList<QSOADIF> &filas)
{
    return [filas](const CadaQSOADIF &cada) {
        for (const QSOADIF &q : filas)
            if (!cada(q))
                break;
        return true;
    };
}

QByteArray Golden(const char *nombre)
{
    // From the tests' root, which Qt passes to every test: under Ninja __FILE__
    // is relative and the lookup beside the source finds nothing.
    QFile f(QFINDTESTDATA(QStringLiteral("exchange/golden/") + QLatin1String(nombre)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class PruebaExportaADIF : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void archivoDeLaBusqueda();
    void loLeenDosLectores();
    void sinQSLMSGSoloComentario();
    void fechaIlegibleNoDejaArchivo();
    void fuenteQueFallaNoDejaArchivo();
    void carpetaInexistente();
    void discoLlenoDejaElAnterior();
    void lectorEstricto_data();
    void lectorEstricto();

private:
    std::unique_ptr<EntornoPrueba> e;
};

void PruebaExportaADIF::init()
{
    e = std::make_unique<EntornoPrueba>(false);
    VersionPrograma = QStringLiteral("2.1.27");
    FijaRelojPrueba(QDateTime(QDate(2025, 1, 3), QTime(10, 11, 12)));
}

void PruebaExportaADIF::cleanup() { e.reset(); }

// The strict reader the file tests trust: it must see what a standard ADI
// reader refuses, or a written file that other loggers reject passes.
void PruebaExportaADIF::lectorEstricto_data()
{
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<bool>("bueno");
    const QByteArray enc = "Archivo\r\n<ADIF_VER:5>3.1.4\r\n<EOH>\r\n";
    QTest::newRow("bueno") << enc + "<CALL:5>LU1AA<BAND:3>40m<EOR>\r\n" << true;
    QTest::newRow("indicador de tipo del estándar") << enc + "<CALL:5:S>LU1AA<EOR>\r\n" << true;
    QTest::newRow("sin registros") << enc << true;
    QTest::newRow("<EOF> al final") << enc + "<CALL:5>LU1AA<EOR>\r\n<EOF>\r\n" << false;
    QTest::newRow("otra marca") << enc + "<CALL:5>LU1AA<EOX><EOR>\r\n" << false;
    QTest::newRow("largo en caracteres de un valor UTF-8")
        << enc + "<COMMENT:3>" + QStringLiteral("Año").toUtf8() + "<EOR>\r\n" << false;
    // A value in UTF-8, whole and well formed, its length in bytes, as
    // loggers exchange them; its continuation bytes may be any of 0x80-0xBF,
    // those Windows-1252 leaves undefined included (0x81 in this emoji).
    QTest::newRow("UTF-8 entero, largo en bytes")
        << enc + "<COMMENT:7>" + QStringLiteral("73 \U0001F601").toUtf8() + "<EOR>\r\n" << true;
    // A reader decodes a file in one encoding: one of the two would be garbled.
    QTest::newRow("cirílico y bandera en UTF-8 junto a Windows-1252")
        << enc + "<OPERATOR:4>Pe\xF1" "a<COMMENT:" + QByteArray::number(QStringLiteral("Иван \U0001F1E6\U0001F1F7").toUtf8().size())
               + ">" + QStringLiteral("Иван \U0001F1E6\U0001F1F7").toUtf8() + "<EOR>\r\n"
        << false;
    QTest::newRow("cirílico, bandera y acentos, todo en UTF-8")
        << enc + "<OPERATOR:5>" + QStringLiteral("Peña").toUtf8() + "<COMMENT:"
               + QByteArray::number(QStringLiteral("Иван \U0001F1E6\U0001F1F7").toUtf8().size()) + ">"
               + QStringLiteral("Иван \U0001F1E6\U0001F1F7").toUtf8() + "<EOR>\r\n"
        << true;
    QTest::newRow("control C1 en UTF-8") << enc + "<COMMENT:3>a\xC2\x81<EOR>\r\n" << false;
    QTest::newRow("control ASCII en un valor UTF-8")
        << enc + "<COMMENT:6>" + QStringLiteral("\U0001F601").toUtf8() + "\x01x<EOR>\r\n" << false;
    QTest::newRow("byte suelto que Windows-1252 no define") << enc + "<COMMENT:3>a\x81" "b<EOR>\r\n" << false;
    QTest::newRow("largo de más") << enc + "<CALL:6>LU1AA<EOR>\r\n" << false;
    QTest::newRow("texto entre campos") << enc + "<CALL:5>LU1AA y <BAND:3>40m<EOR>\r\n" << false;
    QTest::newRow("tipo desconocido") << enc + "<CALL:5:XX>LU1AA<EOR>\r\n" << false;
    QTest::newRow("sin <EOH>") << QByteArray("Archivo\r\n<CALL:5>LU1AA<EOR>\r\n") << false;
}

void PruebaExportaADIF::lectorEstricto()
{
    QFETCH(QByteArray, archivo);
    QFETCH(bool, bueno);
    const LecturaADIF l = LeeADIFEstricto(archivo);
    QVERIFY2(l.problemas.isEmpty() == bueno, qPrintable(l.problemas.join(QLatin1Char('\n'))));
}

void PruebaExportaADIF::archivoDeLaBusqueda()
{
    QString error;
    QVERIFY2(EscribeExportacionADIF(e->ruta("busqueda.adi"), De(Resultado()), true, &error), qPrintable(error));
    QCOMPARE(e->lee("busqueda.adi"), Golden("exportacion_busqueda.adi"));
}

void PruebaExportaADIF::loLeenDosLectores()
{
    QString error;
    QVERIFY(EscribeExportacionADIF(e->ruta("busqueda.adi"), De(Resultado()), true, &error));
    const QByteArray bytes = e->lee("busqueda.adi");
    const LecturaADIF estricta = LeeADIFEstricto(bytes);
    QVERIFY2(estricta.problemas.isEmpty(), qPrintable(estricta.problemas.join(QLatin1Char('\n'))));
    const LecturaADIF tolerante = LeeADIFTolerante(bytes);
    QCOMPARE(tolerante.registros, estricta.registros);
    QCOMPARE(estricta.registros.size(), 5);
    QCOMPARE(ValorDe(estricta.registros.at(1), "QSLMSG"), QString::fromLatin1("A\xF1o nuevo"));
    QCOMPARE(ValorDe(estricta.registros.at(4), "BAND_RX"), QStringLiteral("70cm"));
    QCOMPARE(ValorDe(estricta.registros.at(3), "PROP_MODE"), QStringLiteral("INTERNET"));
    QCOMPARE(estricta.textoInicial, QStringLiteral("ADIF de Quen Arix Vantelo\r\n"));
}

void PruebaExportaADIF::sinQSLMSGSoloComentario()
{
    QString error;
    QVERIFY(EscribeExportacionADIF(e->ruta("b.adi"), De(Resultado()), false, &error));
    const LecturaADIF l = LeeADIFEstricto(e->lee("b.adi"));
    QVERIFY(l.problemas.isEmpty());
    QCOMPARE(ValorDe(l.registros.at(0), "COMMENT"), QStringLiteral("Gracias por el QSO"));
    for (const RegistroLeido &r : l.registros)
        QVERIFY(!Tiene(r, "QSLMSG"));
    QVERIFY(!Tiene(l.registros.at(4), "COMMENT"));
}

void PruebaExportaADIF::fechaIlegibleNoDejaArchivo()
{
    e->escribe("b.adi", "anterior");
    QList<QSOADIF> filas = Resultado();
    filas[2].fecha.clear();
    QString error;
    QVERIFY(!EscribeExportacionADIF(e->ruta("b.adi"), De(filas), true, &error));
    QVERIFY(error.contains(QStringLiteral("EA1ABC")));
    QCOMPARE(e->lee("b.adi"), QByteArray("anterior"));
    QVERIFY(!EscribeExportacionADIF(e->ruta("c.adi"), De(filas), true, &error));
    QVERIFY(!e->existe("c.adi"));
    QCOMPARE(QDir(e->carpeta()).entryList(QDir::Files), QStringList{"b.adi"});
}

void PruebaExportaADIF::fuenteQueFallaNoDejaArchivo()
{
    QString error = QStringLiteral("x");
    const RecorridoQSOs fallida = [](const CadaQSOADIF &cada) {
        cada(Resultado().first());
        return false;
    };
    QVERIFY(!EscribeExportacionADIF(e->ruta("d.adi"), fallida, false, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(!e->existe("d.adi"));
}

void PruebaExportaADIF::carpetaInexistente()
{
    QString error;
    QVERIFY(!EscribeExportacionADIF(e->ruta("no/hay/d.adi"), De(Resultado()), false, &error));
    QVERIFY(!error.isEmpty());
}

// The disk fills while the file is written: the export fails with the
// system's words for it, and the old file stays as it was.
void PruebaExportaADIF::discoLlenoDejaElAnterior()
{
    e->escribe("b.adi", "anterior");
    const ResultadoHijo r = EnHijoConLimiteDeArchivo(100, [&] {
        QString error;
        const bool bien = EscribeExportacionADIF(e->ruta("b.adi"), De(Resultado()), false, &error);
        return QStringList{bien ? QStringLiteral("bien") : QStringLiteral("falla"), error};
    });
    QVERIFY(r.terminoBien);
    QCOMPARE(r.textos, (QStringList{QStringLiteral("falla"), QString::fromLocal8Bit(std::strerror(EFBIG))}));
    QCOMPARE(e->lee("b.adi"), QByteArray("anterior"));
    QCOMPARE(QDir(e->carpeta()).entryList(QDir::Files), QStringList{"b.adi"});
}

QTEST_MAIN(PruebaExportaADIF)
#include "test_adif_escritura_exporta.moc"
