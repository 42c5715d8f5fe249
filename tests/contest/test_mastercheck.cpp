/*
 * Tests the MasterCheck search and the master.txt list behind it. BuscaMasterCheck takes a partial
 * call and a call list and returns the matching calls in order, each with per-character marks of
 * where it differs, plus a running count. MuestraMasterCheck paints that result into a text panel
 * and two list widgets. On the file side, master.txt is read into the globals ListaMaster,
 * CuentaMaster and FechaMaster; an update or a download replaces the file only when
 * RevisaListaDescargada accepts the new text and its date is newer. Each test starts from a fresh
 * EntornoPrueba that init makes and cleanup drops.
 */
#include "support/entorno.h"
#include "support/servidor_http.h"

#include "contest/form4.h"
#include "contest/mastercheck.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QListWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

namespace {

using Marcas = QList<bool>;
// Short names keep the expected difference marks readable, one letter per character of a call.
const bool F = false, T = true;

// Only the calls of a result, in result order, so a test can compare them as one list.
QStringList Llamadas(const ResultadoMasterCheck &r)
{
    QStringList l;
    for (const auto &x : r.lineas)
        l << x.indicativo;
    return l;
}

// The colour of each character of a panel line: 'b' blue, 'r' red.
QString Colores(QTextEdit *panel, int linea)
{
    QString r;
    const QTextBlock b = panel->document()->findBlockByNumber(linea);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Each fragment adds one letter per character it covers; any colour other than pure blue
        // or pure red gives '?', so a stray colour fails the comparison instead of passing as
        // either.
        const QColor c = f.charFormat().foreground().color();
        r += QString(f.length(), c == QColor(0, 0, 255) ? u'b' : c == QColor(255, 0, 0) ? u'r' : u'?');
    }
    return r;
}

// One call per character of finales, each the prefix plus that character: ListaEnumerada("LU1",
// "AB") gives LU1A and LU1B.
QStringList ListaEnumerada(const QString &prefijo, const QString &finales)
{
    QStringList l;
    for (QChar c : finales)
        l << prefijo + c;
    return l;
}

} // namespace

class TestMasterCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> entorno;
    // Order matters: the empty entry at index 9 ends every search, so LU1AAZ after it is never
    // found. LU1AB, LU1BB and LW1AA differ at positions other than the third, so the second pass
    // of dosPasadas must leave them out.
    const QStringList fixture{QStringLiteral("LU1AA"), QStringLiteral("LU1AB"),  QStringLiteral("LU2AA"),
                              QStringLiteral("LU1AAB"), QStringLiteral("LW1AA"), QStringLiteral("LU3AA"),
                              QStringLiteral("LU4AAX"), QStringLiteral("LU1BB"), QStringLiteral("PY1AA"),
                              QString(),               QStringLiteral("LU1AAZ")};

private slots:
    // Each test gets a new environment, and cleanup destroys it before the next test begins.
    void init() { entorno = std::make_unique<EntornoPrueba>(false); }
    void cleanup() { entorno.reset(); }

    void dosPasadas()
    {
        // Count traced: the two prefix matches LU1AA and LU1AAB give 2 in the first pass and 2
        // more in the second, which then adds LU2AA, LU3AA and LU4AAX, for 7.
        const ResultadoMasterCheck r = BuscaMasterCheck(QStringLiteral("LU1AA"), fixture);
        // Prefix matches first, then the calls differing in the third character;
        // the empty entry ends the list.
        QCOMPARE(Llamadas(r), (QStringList{"LU1AA", "LU1AAB", "LU2AA", "LU3AA", "LU4AAX"}));
        // Prefix matches carry no marks at all: an empty list, not a list of false values.
        QVERIFY(r.lineas.at(0).diferente.isEmpty());
        QVERIFY(r.lineas.at(1).diferente.isEmpty());
        // LU2AA differs from LU1AA only at index 2, the one position the second pass lets differ.
        QCOMPARE(r.lineas.at(2).diferente, (Marcas{F, F, T, F, F}));
        // Characters beyond the partial call are marked as differing.
        QCOMPARE(r.lineas.at(4).diferente, (Marcas{F, F, T, F, F, T}));
        // The prefix matches count again in the second pass.
        QCOMPARE(r.contador, 7);
    }

    void casos_data()
    {
        QTest::addColumn<QString>("parcial");
        QTest::addColumn<QStringList>("llamadas");
        QTest::newRow("no match") << "ZZ9" << QStringList();
        // Matching compares exact characters, so a lower-case partial finds nothing.
        QTest::newRow("case matters") << "lu1" << QStringList();
        // No call starts with LU5, so the expected list is every call starting with LU, in list
        // order; LW1AA differs at index 1 and is left out.
        QTest::newRow("three characters") << "LU5"
                                           << QStringList{"LU1AA", "LU1AB", "LU2AA", "LU1AAB", "LU3AA", "LU4AAX",
                                                          "LU1BB"};
        QTest::newRow("other start") << "LW1" << QStringList{"LW1AA"};
        // LU1AAB matches itself as a prefix. LU4AAX differs at index 5 as well as at index 2, so
        // the second pass drops it.
        QTest::newRow("longer than any") << "LU1AAB" << QStringList{"LU1AAB"};
        // With a '?' in the partial, the expected calls come in plain list order: LU2AA sits
        // between LU1AA and LU1AAB instead of after the prefix matches.
        QTest::newRow("wildcard") << "LU1?A" << QStringList{"LU1AA", "LU2AA", "LU1AAB", "LU3AA", "LU4AAX"};
        QTest::newRow("wildcard first") << "?U1AA" << QStringList{"LU1AA", "LU2AA", "LU1AAB", "LU3AA", "LU4AAX"};
        // A single character still finds its prefix match.
        QTest::newRow("one character") << "P" << QStringList{"PY1AA"};
    }
    // The index of the list must give what a plain walk through it gives.
    void casos()
    {
        QFETCH(QString, parcial);
        QFETCH(QStringList, llamadas);
        QCOMPARE(Llamadas(BuscaMasterCheck(parcial, fixture)), llamadas);
    }

    // More than 15 prefix matches: the second pass only looks at the list's first call.
    void limiteTrasLaPrimeraPasada()
    {
        // One call that is not a prefix match comes first, then 20 that are: LU1A to LU1T.
        const QStringList lista = QStringList{"LU5ZZ"} + ListaEnumerada("LU1", "ABCDEFGHIJKLMNOPQRST");
        const ResultadoMasterCheck r = BuscaMasterCheck(QStringLiteral("LU1"), lista);
        // 20 prefix matches plus LU5ZZ, which is found only because it is the first call of the
        // list.
        QCOMPARE(r.lineas.size(), 21);
        QCOMPARE(r.lineas.last().indicativo, QStringLiteral("LU5ZZ"));
        // LU5ZZ is marked at index 2 and at both characters beyond the three-character partial.
        QCOMPARE(r.lineas.last().diferente, (Marcas{F, F, T, T, T}));
        // Count: 20 from the first pass and 1 for LU5ZZ; here the prefix matches are not counted a
        // second time.
        QCOMPARE(r.contador, 21);
        // The same list with the first call elsewhere shows the prefix matches only.
        const QStringList otra = ListaEnumerada("LU1", "ABCDEFGHIJKLMNOPQRST") << "LU5ZZ";
        // With LU5ZZ last, the second pass never reaches it.
        QCOMPARE(BuscaMasterCheck(QStringLiteral("LU1"), otra).lineas.size(), 20);
    }

    // The second pass stops once the count passes 15, prefix matches counted twice.
    void limiteEnLaSegundaPasada()
    {
        const QStringList lista = ListaEnumerada("LU9", "ABCDE") + ListaEnumerada("LU0", "ABCDEFGHIJKL");
        const ResultadoMasterCheck r = BuscaMasterCheck(QStringLiteral("LU9"), lista);
        QCOMPARE(Llamadas(r), ListaEnumerada("LU9", "ABCDE") + ListaEnumerada("LU0", "ABCDEF"));
        // Count traced: the five LU9 calls give 5, the second pass counts them again to 10, then
        // LU0A to LU0F bring it to 16. That is past 15, so LU0G and later are dropped.
        QCOMPARE(r.contador, 16);
    }

    // A changed list is searched afresh, never through the index of the old one.
    void listaCambiada()
    {
        QStringList lista{"LU1AA"};
        QCOMPARE(BuscaMasterCheck(QStringLiteral("LU1"), lista).lineas.size(), 1);
        // Same list object and same size, but changed contents: the search must still see LU7AA.
        lista[0] = QStringLiteral("LU7AA");
        QCOMPARE(Llamadas(BuscaMasterCheck(QStringLiteral("LU1"), lista)), QStringList{"LU7AA"});
        // The new call is a prefix match, so it comes before the older third-character match.
        lista << QStringLiteral("LU1XY");
        QCOMPARE(Llamadas(BuscaMasterCheck(QStringLiteral("LU1"), lista)), (QStringList{"LU1XY", "LU7AA"}));
    }

    void panel()
    {
        QTextEdit panel;
        QListWidget l1, l2;
        // A stale item, because after the search l1 must hold exactly the five calls.
        l1.addItem(QStringLiteral("VIEJO"));
        MuestraMasterCheck(BuscaMasterCheck(QStringLiteral("LU1AA"), fixture), &panel, &l1, &l2);
        QCOMPARE(panel.toPlainText(), QStringLiteral("LU1AA\nLU1AAB\nLU2AA\nLU3AA\nLU4AAX"));
        QCOMPARE(Colores(&panel, 0), QStringLiteral("bbbbb"));
        // LU2AA: red only at the differing index.
        QCOMPARE(Colores(&panel, 2), QStringLiteral("bbrbb"));
        // LU4AAX: red at index 2 and at the character beyond the partial.
        QCOMPARE(Colores(&panel, 4), QStringLiteral("bbrbbr"));
        QCOMPARE(l1.count(), 5);
        QCOMPARE(l2.count(), 5);
        QCOMPARE(l1.item(3)->text(), QStringLiteral("LU3AA"));
        QCOMPARE(l2.item(4)->text(), QStringLiteral("LU4AAX"));
        // An empty result empties both the panel and the lists.
        MuestraMasterCheck(BuscaMasterCheck(QStringLiteral("ZZ9"), fixture), &panel, &l1, &l2);
        QVERIFY(panel.toPlainText().isEmpty());
        QCOMPARE(l1.count(), 0);
    }

    void lineasDelArchivo()
    {
        // Lines starting with '#' are dates, not entries. '#sin fecha' is dropped without changing
        // the date, the later readable date wins, and a space after '#' is allowed. Entries are
        // trimmed and upper-cased; an empty line stays as an empty entry, which ends searches.
        const ListaMasterLeida l = InterpretaListaMaster(
            {"#01/02/2024", " lu1aa ", "", "PY1AA", "# 05/06/2025", "#sin fecha", "W1AW"});
        QCOMPARE(l.entradas, (QStringList{"LU1AA", "", "PY1AA", "W1AW"}));
        QCOMPARE(l.fecha, QDate(2025, 6, 5));
    }

    // master.txt as the update describes it (LF CR) and as other programs write
    // it (CR LF): the same entries, every call found, no empty entry between.
    void lineasLFCRYCRLF()
    {
        // Every element, the date line included, gets the same ending, the last one too.
        const QByteArray calls[] = {"#01/02/2024", "LU1AA", "LU2BB", "PY1AA"};
        QByteArray lfcr, crlf;
        for (const QByteArray &c : calls) {
            lfcr += c + "\n\r";
            crlf += c + "\r\n";
        }
        QStringList leidas[2];
        for (int i = 0; i < 2; ++i) {
            // Pass 0 writes LF CR and pass 1 writes CR LF; both must load the same three calls.
            entorno->escribe(QStringLiteral("master.txt"), i == 0 ? lfcr : crlf);
            QVERIFY(CargaListaMaster());
            leidas[i] = ListaMaster;
            // The header reads day first: 01/02/2024 is 1 February 2024.
            QCOMPARE(FechaMaster, QDate(2024, 2, 1));
            // CuentaMaster counts the calls only, not the date line.
            QCOMPARE(CuentaMaster, 3L);
            QCOMPARE(Llamadas(BuscaMasterCheck(QStringLiteral("PY1"), ListaMaster)), QStringList{"PY1AA"});
        }
        QCOMPARE(leidas[0], (QStringList{"LU1AA", "LU2BB", "PY1AA"}));
        QCOMPARE(leidas[1], leidas[0]);
        // A lone CR, a lone LF and CR LF each end one line, so the doubled CR LF yields exactly
        // one empty entry.
        QCOMPARE(LineasListaMaster("A\rB\nC\r\n\r\nD"), (QStringList{"A", "B", "C", "", "D"}));
    }

    // A list dated with a time reads its date back, so the next update of the
    // same list finds it current and leaves the file alone.
    void fechaConHoraSeLeeDeVuelta()
    {
        entorno->escribe(QStringLiteral("master.txt"), "#01/01/2024\r\nLU1AA\r\n");
        QVERIFY(CargaListaMaster());
        // The header is newer than 01/01/2024, so the file is replaced, and the header keeps its
        // time as given.
        ActualizaListaMaster("#02/03/2025 10:30\nLU1AA\nPY1AA\n");
        QCOMPARE(FechaMaster, QDate(2025, 3, 2));
        const QByteArray escrito = entorno->lee(QStringLiteral("master.txt"));
        QVERIFY(escrito.startsWith("#02/03/2025 10:30"));
        entorno->guion.limpia();
        // Same date but one extra call: only the date decides, so the file is not rewritten.
        ActualizaListaMaster("#02/03/2025 10:30\nLU1AA\nPY1AA\nW1AW\n");
        QCOMPARE(entorno->guion.ultimo(), QStringLiteral("Su archivo Master check con fecha 02/03/2025 está acualizado!"));
        QCOMPARE(entorno->lee(QStringLiteral("master.txt")), escrito);
        // A single-digit day and month and a time with seconds are read; trailing text that is not
        // a time makes the date invalid.
        QCOMPARE(FechaDeLineaMaster(QStringLiteral("#2/3/2025 9:05:00")), QDate(2025, 3, 2));
        QCOMPARE(FechaDeLineaMaster(QStringLiteral("#02/03/2025 basura")), QDate());
    }

    void revisionDeLaDescarga_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        // The count of the list in use, the base of the half rule in the rows below.
        QTest::addColumn<long>("actual");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QDate>("fecha");
        QTest::newRow("LF lines") << QByteArray("#10/03/2025\nLU1AA\nPY1AA\n") << 2L << true << QDate(2025, 3, 10);
        QTest::newRow("CR LF lines") << QByteArray("#10/03/2025\r\nLU1AA\r\n") << 0L << true << QDate(2025, 3, 10);
        QTest::newRow("date with time") << QByteArray("#10/03/2025 12:30\nLU1AA\n") << 0L << true
                                        << QDate(2025, 3, 10);
        QTest::newRow("empty") << QByteArray("\n\n") << 0L << false << QDate();
        QTest::newRow("no date line") << QByteArray("LU1AA\nPY1AA\n") << 0L << false << QDate();
        QTest::newRow("date unreadable") << QByteArray("#marzo\nLU1AA\n") << 0L << false << QDate();
        QTest::newRow("error page") << QByteArray("<html><body>404 Not Found</body></html>") << 0L << false << QDate();
        // A readable date is not enough: an entry that is not a call rejects the list, though the
        // date is still reported.
        QTest::newRow("not calls") << QByteArray("#10/03/2025\n<p>error</p>\n") << 0L << false
                                   << QDate(2025, 3, 10);
        // 1 call against the 5 in use is under half.
        QTest::newRow("cut short") << QByteArray("#10/03/2025\nLU1AA\n") << 5L << false << QDate(2025, 3, 10);
        // 2 against 4 is exactly half and passes; the next row, 1 against 4, fails.
        QTest::newRow("exactly half") << QByteArray("#10/03/2025\nLU1AA\nLU2BB\n") << 4L << true << QDate(2025, 3, 10);
        QTest::newRow("one less than half") << QByteArray("#10/03/2025\nLU1AA\n") << 4L << false
                                            << QDate(2025, 3, 10);
        QTest::newRow("LF CR lines") << QByteArray("#10/03/2025\n\rLU1AA\n\rPY1AA\n\r") << 2L << true
                                     << QDate(2025, 3, 10);
        // A dated list with no calls is rejected even when no list is in use.
        QTest::newRow("no calls") << QByteArray("#10/03/2025\n") << 0L << false << QDate(2025, 3, 10);
    }
    void revisionDeLaDescarga()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(long, actual);
        QFETCH(bool, valida);
        QFETCH(QDate, fecha);
        const ListaDescargada d = RevisaListaDescargada(cuerpo, actual);
        QCOMPARE(d.valida, valida);
        QCOMPARE(d.fecha, fecha);
        // A reason is given exactly when the list is rejected.
        QCOMPARE(d.motivo.isEmpty(), valida);
    }

    void actualizaConListaMasNueva()
    {
        entorno->escribe(QStringLiteral("master.txt"), "#01/01/2024\r\nLU1AA\r\n");
        QVERIFY(CargaListaMaster());
        QCOMPARE(FechaMaster, QDate(2024, 1, 1));
        // The file keeps the calls' case as they arrived ('lu2bb') and gets CR LF endings, while
        // ListaMaster holds them upper-cased.
        ActualizaListaMaster("#02/01/2024\nLU1AA\nlu2bb\nPY1AA\n");
        QCOMPARE(entorno->lee(QStringLiteral("master.txt")), QByteArray("#02/01/2024\r\nLU1AA\r\nlu2bb\r\nPY1AA\r\n"));
        // webomc.txt gets a byte-for-byte copy of the new master.txt.
        QCOMPARE(entorno->lee(QStringLiteral("webomc.txt")), entorno->lee(QStringLiteral("master.txt")));
        QCOMPARE(entorno->guion.ultimo(),
                 QStringLiteral("Su archivo Master check con fecha 01/01/2024 estaba desacualizado!\r\n"
                                "en la web tiene fecha: 02/01/2024\r\nYa está actualizado!"));
        QCOMPARE(ListaMaster, (QStringList{"LU1AA", "LU2BB", "PY1AA"}));
        QCOMPARE(CuentaMaster, 3L);
        QCOMPARE(FechaMaster, QDate(2024, 1, 2));
        // The panel title carries the new count.
        QCOMPARE(form4()->Frame2->title(), QStringLiteral("MasterCheck (3)"));
        // The new list is searched from the next keystroke on.
        QCOMPARE(Llamadas(BuscaMasterCheck(QStringLiteral("LU2"), ListaMaster)), (QStringList{"LU2BB", "LU1AA"}));
    }

    void actualizaSinLista()
    {
        // No master.txt exists beforehand; the update still writes one and loads it.
        ActualizaListaMaster("#02/01/2024\nLU1AA\n");
        QVERIFY(entorno->existe(QStringLiteral("master.txt")));
        QVERIFY(entorno->guion.ultimo().startsWith(QStringLiteral("Su archivo Master check con fecha 00:00:00 estaba")));
        QCOMPARE(ListaMaster, QStringList{"LU1AA"});
    }

    void listaAlDia()
    {
        entorno->escribe(QStringLiteral("master.txt"), "#05/01/2024\r\nLU1AA\r\n");
        QVERIFY(CargaListaMaster());
        ListaMaster.clear();  // read again all the same
        // Same date: the new text with LU9ZZ is discarded, and the list is read back from the
        // file.
        ActualizaListaMaster("#05/01/2024\nLU9ZZ\n");
        QCOMPARE(entorno->guion.ultimo(), QStringLiteral("Su archivo Master check con fecha 05/01/2024 está acualizado!"));
        QCOMPARE(entorno->lee(QStringLiteral("master.txt")), QByteArray("#05/01/2024\r\nLU1AA\r\n"));
        QCOMPARE(ListaMaster, QStringList{"LU1AA"});
        // The message box is shown with the exclamation icon.
        QCOMPARE(entorno->guion.mostrados.at(0).icono, Icono::Exclamacion);
    }

    void descargaRechazada()
    {
        const QByteArray antes("#05/01/2024\r\nLU1AA\r\nPY1AA\r\nW1AW\r\nK1AR\r\n");
        entorno->escribe(QStringLiteral("master.txt"), antes);
        QVERIFY(CargaListaMaster());
        // The date is newer, but 1 call against the 4 in use is under half, so the update is
        // refused.
        ActualizaListaMaster("#09/09/2030\nLU1AA\n");
        QVERIFY(entorno->guion.ultimo().startsWith(QStringLiteral("No se actualizó la lista MasterCheck: ")));
        // A refused update leaves both the file and the count as they were.
        QCOMPARE(entorno->lee(QStringLiteral("master.txt")), antes);
        QCOMPARE(CuentaMaster, 4L);
    }

    // The update from the maker's host, served on 127.0.0.1.
    void descargaDelServidor_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("corta");
        // Makes the server close the connection without an answer.
        QTest::addColumn<QString>("mensaje");
        // The expected message is matched as a prefix of the one shown.
        QTest::addColumn<bool>("reemplaza");
        QTest::newRow("newer list") << 200 << QByteArray("#02/03/2025\nLU1AA\nLU2BB\nPY1AA\n") << false
                                    << "Su archivo Master check con fecha 01/01/2024 estaba desacualizado!" << true;
        // A 404 names the status in the message, and nothing is replaced.
        QTest::newRow("not found") << 404 << QByteArray("<html>Not Found</html>") << false
                                   << "No se pudo descargar la lista MasterCheck: el servidor respondió 404." << false;
        // A 200 whose body fails the review is refused in the same way as a bad update.
        QTest::newRow("error page") << 200 << QByteArray("<html><body>Mantenimiento</body></html>") << false
                                    << "No se actualizó la lista MasterCheck: " << false;
        QTest::newRow("cut off") << 200 << QByteArray() << true << "No se pudo descargar la lista MasterCheck: "
                                 << false;
    }
    void descargaDelServidor()
    {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, corta);
        QFETCH(QString, mensaje);
        QFETCH(bool, reemplaza);
        const QByteArray antes("#01/01/2024\r\nLU1AA\r\nLU2BB\r\n");
        entorno->escribe(QStringLiteral("master.txt"), antes);
        QVERIFY(CargaListaMaster());
        // The server answers the list's path with the scripted status and body; apuntaServicios is
        // given the environment's folder.
        ServidorHttp servidor;
        servidor.apuntaServicios(entorno->carpeta());
        RespuestaGuion r = Pagina(cuerpo, "text/plain");
        r.estado = estado;
        r.corta = corta;
        servidor.guion(QStringLiteral("/assets/vantelo/master.txt"), r);
        // The checks follow at once, with no waiting, so the request and its message must be done
        // by the time this returns.
        DescargaListaMaster();
        // A connection closed without an answer is tried once more by the network layer.
        QVERIFY(!servidor.peticiones.isEmpty());
        QCOMPARE(servidor.peticiones.at(0).metodo, QStringLiteral("GET"));
        // Each outcome shows exactly one message box.
        QCOMPARE(entorno->guion.mostrados.size(), 1);
        QVERIFY2(entorno->guion.ultimo().startsWith(mensaje), qPrintable(entorno->guion.ultimo()));
        if (reemplaza) {
            // A replaced file takes CR LF endings.
            QCOMPARE(entorno->lee(QStringLiteral("master.txt")), QByteArray("#02/03/2025\r\nLU1AA\r\nLU2BB\r\nPY1AA\r\n"));
            QCOMPARE(CuentaMaster, 3L);
            QCOMPARE(form4()->Frame2->title(), QStringLiteral("MasterCheck (3)"));
        } else {
            // Otherwise the file keeps its bytes and the count its old value of 2.
            QCOMPARE(entorno->lee(QStringLiteral("master.txt")), antes);
            QCOMPARE(CuentaMaster, 2L);
        }
    }
};

QTEST_MAIN(TestMasterCheck)
#include "test_mastercheck.moc"
