// Sorting the search window's list by a column gives, line for line, what one
// full stable sort of the listed lines by the column's text gives (case
// ignored, dates by the calendar, equal texts in the list's own order), whether the first screens
// come from an index and the rest when scrolled or all from one sort; and the
// export walks exactly the listed lines.
#include "support/entorno.h"

#include "exchange/form6.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QtTest>
#include <algorithm>
#include <cstdio>

class PruebaOrdenBusqueda : public QObject {
    Q_OBJECT
private slots:
    void ordenIgualAUnOrdenCompleto_data();
    void ordenIgualAUnOrdenCompleto();
    void recorridoDaLasLineasListadas();
    void leeElArchivoQueEstaEnSuLugar();
};

namespace {

// More QSOs than the first screens hold, with few distinct texts per column
// in several capitals (accented ones too), so that most lines tie.
void llena(int n)
{
    const char *const estaciones[] = {"LU1AA", "lu1aa", "EA3X", "LU1AA/P", "K1ABC", "ea3x", "CE3ZZ"};
    const char *const modos[] = {"SSB", "CW", "FM", "ssb", "DV IP"};
    const char *const obs[] = {"", "hola", "Hola", "QSL via buro", "qsl VIA BURO", "zz", "año nuevo", "AÑO NUEVO"};
    const char *const fechas[] = {"02/03/2024", "01/04/2023", "02/03/2024", "15/12/2022"};
    const char *const horas[] = {"10:00:00", "10:00:00", "09:59:00"};
    const char *const sats[] = {"", " AO-91 ", "SO-50", "ao-91"};
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.empiezaTransaccion());
    for (int i = 0; i < n; ++i)
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {},
                             {{QStringLiteral("Modo"), QString::fromLatin1(modos[i % 5])},
                              {QStringLiteral("Banda"), i % 3 ? QStringLiteral("40m") : QStringLiteral("20m")},
                              {QStringLiteral("Estacion"), QString::fromLatin1(estaciones[(i * 3) % 7])},
                              {QStringLiteral("Fecha"), QString::fromLatin1(fechas[(i / 7) % 4])},
                              {QStringLiteral("Hora"), QString::fromLatin1(horas[i % 3])},
                              {QStringLiteral("Obs"), QString::fromUtf8(obs[(i / 2) % 8])},
                              {QStringLiteral("RnT"), QString::number(i % 4)},
                              {QStringLiteral("Nombre_Sat"), QString::fromLatin1(sats[i % 4])},
                              {QStringLiteral("Nombre Log"), i % 11 == 5 ? QStringLiteral("Otro") : QStringLiteral("General")}})
                > 0);
    QVERIFY(b.confirmaTransaccion());
}

struct Linea {
    qint64 id;
    QString texto;
};

// Every listed line, read as the view reads it (the rest of the list is read
// as it is reached).
QList<Linea> lineas(Form6 *f, int k)
{
    QList<Linea> r;
    for (int i = 0; i < f->Filas(); ++i) {
        const QStringList s = f->Modelo->fila(i);
        r << Linea{s.value(kBusId).toLongLong(), s.value(k)};
    }
    return r;
}

QList<qint64> ids(const QList<Linea> &l)
{
    QList<qint64> r;
    for (const Linea &x : l)
        r << x.id;
    return r;
}

// The log "General" in use and the search window filled as the menu opens it,
// or by a search for one band.
Form6 *abreBusqueda(bool apertura)
{
    Form1 *f1 = form1();
    for (QTimer *t : {f1->Timer1, f1->Timer2, f1->Timer7})
        t->stop();
    LogEnUso = QStringLiteral("General");
    llena(1400);
    f1->ListView2->clear();
    CargaLog(LogEnUso, 1);
    Form6 *f = form6();
    if (apertura) {
        f->LlenaApertura();
    } else {
        f->Text7->setText(QStringLiteral("40m"));
        f->Command3_Click();
    }
    return f;
}

} // namespace

void PruebaOrdenBusqueda::ordenIgualAUnOrdenCompleto_data()
{
    QTest::addColumn<bool>("apertura");
    QTest::addColumn<int>("columna");
    for (bool apertura : {true, false}) {
        const char *const como = apertura ? "apertura" : "busqueda";
        QTest::addRow("%s estacion", como) << apertura << int(kBusEstacion);
        QTest::addRow("%s modo", como) << apertura << int(kBusModo);
        QTest::addRow("%s observaciones", como) << apertura << int(kBusObs);
        QTest::addRow("%s fecha", como) << apertura << int(kBusFecha);
        QTest::addRow("%s hora", como) << apertura << int(kBusHora);
        QTest::addRow("%s satelite", como) << apertura << int(kBusNombreSat);
        QTest::addRow("%s rnt", como) << apertura << int(kBusRnT);
        QTest::addRow("%s banda", como) << apertura << int(kBusBanda);
    }
}

void PruebaOrdenBusqueda::ordenIgualAUnOrdenCompleto()
{
    QFETCH(bool, apertura);
    QFETCH(int, columna);
    EntornoPrueba e;
    Form6 *f = abreBusqueda(apertura);
    const QList<Linea> base = lineas(f, columna);
    QVERIFY(base.size() > 600);  // more than the first screens
    for (Qt::SortOrder orden : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        QList<Linea> esperadas = base;
        std::stable_sort(esperadas.begin(), esperadas.end(), [orden, columna](const Linea &a, const Linea &b) {
            const auto fecha = [](const QString &t) { return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); };
            const int c = columna == kBusFecha ? (fecha(a.texto) < fecha(b.texto) ? -1 : fecha(b.texto) < fecha(a.texto))
                                               : a.texto.compare(b.texto, Qt::CaseInsensitive);
            return orden == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        QVERIFY(f->Modelo->ordena(columna, orden));
        QCOMPARE(f->Filas(), base.size());
        QCOMPARE(ids(lineas(f, columna)), ids(esperadas));
    }
}

void PruebaOrdenBusqueda::recorridoDaLasLineasListadas()
{
    EntornoPrueba e;
    Form6 *f = abreBusqueda(true);
    QVERIFY(f->Modelo->ordena(kBusObs, Qt::DescendingOrder));
    const QList<Linea> listadas = lineas(f, kBusEstacion);
    QList<Linea> recorridas;
    QVERIFY(f->RecorreResultado([&](int fila, const QStringList &s) {
        if (fila != recorridas.size())
            return false;
        recorridas << Linea{s.value(kBusId).toLongLong(), s.value(kBusEstacion)};
        return true;
    }));
    QCOMPARE(ids(recorridas), ids(listadas));
    // A line the editor removed stays out, one it rewrote shows as rewritten,
    // and a change the database took meanwhile adds or drops no line.
    f->Modelo->quita(listadas.at(3).id);
    QStringList nueva = f->Modelo->fila(7);
    nueva[kBusEstacion] = QStringLiteral("LU9NUEVO");
    f->Modelo->reescribe(listadas.at(8).id, nueva);
    {
        Base b;
        QVERIFY(b.abre());
        QVERIFY(b.ejecuta(QStringLiteral("UPDATE Tabla1 SET [Obs]='cambiada', [Estacion]='XX1X' WHERE [id]=?"),
                          {listadas.at(20).id}));
        QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")}, {11, QStringLiteral("General")}}) > 0);
    }
    recorridas.clear();
    QVERIFY(f->RecorreResultado([&](int, const QStringList &s) {
        recorridas << Linea{s.value(kBusId).toLongLong(), s.value(kBusEstacion)};
        return true;
    }));
    QList<Linea> esperadas = listadas;
    esperadas.removeAt(3);
    QCOMPARE(ids(recorridas), ids(esperadas));
    QCOMPARE(recorridas.at(7).texto, QStringLiteral("LU9NUEVO"));
    QCOMPARE(recorridas.at(19).texto, QStringLiteral("XX1X"));
}

// The list keeps its connection between reads; a base0.mdb put in the place of
// the one it opened (a copy brought back by hand) is the one read next.
void PruebaOrdenBusqueda::leeElArchivoQueEstaEnSuLugar()
{
    EntornoPrueba e;
    Form6 *f = abreBusqueda(true);
    QVERIFY(f->Modelo->ordena(kBusEstacion, Qt::AscendingOrder));
    QVERIFY(f->Filas() > 600);
    const QString ruta = e.ruta(QStringLiteral("base0.mdb")), otra = e.ruta(QStringLiteral("otra.mdb"));
    QVERIFY(QFile::copy(ruta, otra));
    QSet<qint64> quitados;
    {
        Base b;
        QVERIFY(b.abre(otra));
        Consulta q(b, QStringLiteral("SELECT [id] FROM Tabla1 WHERE [Estacion]='LU1AA'"));
        while (q.siguiente())
            quitados.insert(q.entero(QStringLiteral("id")));
        QVERIFY(q.ok());
        QVERIFY(b.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [Estacion]='LU1AA'")));
    }
    QVERIFY(quitados.size() > 100);
    QVERIFY(std::rename(QFile::encodeName(otra).constData(), QFile::encodeName(ruta).constData()) == 0);
    QVERIFY(f->Modelo->ordena(kBusEstacion, Qt::DescendingOrder));
    int leidas = 0;
    for (const Linea &l : lineas(f, kBusEstacion)) {
        QVERIFY2(!quitados.contains(l.id), qPrintable(QString::number(l.id)));
        leidas += l.id != 0;
    }
    QVERIFY(leidas > 0);
}

QTEST_MAIN(PruebaOrdenBusqueda)
#include "test_busqueda_orden.moc"
