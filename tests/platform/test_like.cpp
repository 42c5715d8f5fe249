// The store's LIKE (Jet's "*" and "?" after PatronLikeDeJet) against a plain
// reference matcher written here: a table over every cell of pattern by text.
#include "support/entorno.h"

#include "platform/basedatos.h"

#include <QRandomGenerator>
#include <QtTest>
#include <vector>

namespace {

// Jet's pattern over the text, both folded, by the full table of prefixes:
// slow but plainly right.
bool referencia(const QString &jet, const QString &texto)
{
    const QList<uint> p = jet.toCaseFolded().toUcs4();
    const QList<uint> t = texto.toCaseFolded().toUcs4();
    const qsizetype np = p.size(), nt = t.size();
    std::vector<std::vector<char>> m(np + 1, std::vector<char>(nt + 1, 0));
    m[0][0] = 1;
    for (qsizetype i = 1; i <= np; ++i) {
        const uint c = p.at(i - 1);
        m[i][0] = c == '*' && m[i - 1][0];
        for (qsizetype j = 1; j <= nt; ++j) {
            if (c == '*')
                m[i][j] = m[i - 1][j] || m[i][j - 1];
            else
                m[i][j] = m[i - 1][j - 1] && (c == '?' || c == t.at(j - 1));
        }
    }
    return m[np][nt];
}

bool like(Base &b, const QString &jet, const QString &texto)
{
    Consulta q(b, QStringLiteral("SELECT ? LIKE ? ESCAPE '\\' AS si"), {texto, PatronLikeDeJet(jet)});
    if (!q.siguiente())
        return false;
    return q.entero(QStringLiteral("si")) == 1;
}

// A pattern with `estrellas` "*" among pieces of the text taken in order, so
// that many cases match and others fail only at the very end.
QString patronConEstrellas(int estrellas, const QString &texto, QRandomGenerator &azar, bool cola)
{
    QList<int> desde;
    for (int k = 0; k < estrellas; ++k)
        desde << int(azar.bounded(qMax<qsizetype>(texto.size(), 1)));
    std::sort(desde.begin(), desde.end());
    QString p;
    for (int d : desde) {
        p += QLatin1Char('*');
        // A piece of the text, some of its characters asked for by "?".
        for (QChar c : texto.mid(d, int(azar.bounded(4))))
            p += azar.bounded(4) == 0 ? QChar(QLatin1Char('?')) : c;
    }
    if (cola)
        p += QStringLiteral("zq");  // never in the texts below
    return p;
}

} // namespace

class PruebaLike : public QObject {
    Q_OBJECT
private slots:
    void casos_data()
    {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("coincide");
        QTest::newRow("sin comodines, otro caso") << "LU1AA" << "lu1aa" << true;
        QTest::newRow("sin comodines, más largo") << "LU1AA" << "LU1AAB" << false;
        QTest::newRow("* al final") << "LU*" << "LU1ABC" << true;
        QTest::newRow("* vacío") << "LU*" << "LU" << true;
        QTest::newRow("* en medio") << "L*A" << "LU1AA" << true;
        QTest::newRow("* no salva el final") << "L*B" << "LU1AA" << false;
        QTest::newRow("? es uno") << "LU?AA" << "LU2AA" << true;
        QTest::newRow("? no es ninguno") << "LU?AA" << "LUAA" << false;
        QTest::newRow("? con acento") << "C?RDOBA" << "Córdoba" << true;
        QTest::newRow("acento sin caso") << "*CÓRDOBA*" << "en córdoba, 73" << true;
        QTest::newRow("acento no es otra letra") << "*CORDOBA*" << "en córdoba" << false;
        QTest::newRow("ñ") << "*AÑO*" << "feliz año nuevo" << true;
        QTest::newRow("% es literal") << "50%" << "50%" << true;
        QTest::newRow("% no es comodín") << "5%" << "50" << false;
        QTest::newRow("_ es literal") << "A_B" << "A_B" << true;
        QTest::newRow("_ no es comodín") << "A_B" << "AXB" << false;
        QTest::newRow("\\ es literal") << "A\\B" << "a\\b" << true;
        QTest::newRow("[ es literal") << "[AB]" << "[ab]" << true;
        QTest::newRow("[ no es lista") << "[AB]" << "A" << false;
        QTest::newRow("* tras % literal") << "*%*" << "100% copiado" << true;
        QTest::newRow("estrellas repetidas") << "***A***" << "xxAxx" << true;
        QTest::newRow("fuera del plano básico") << "OK ?" << QStringLiteral("ok \U0001F600") << true;
        QTest::newRow("texto vacío") << "*" << "" << true;
        QTest::newRow("patrón vacío") << "" << "" << true;
        QTest::newRow("patrón vacío, texto no") << "" << "a" << false;
        const QString mil = QString(999, QLatin1Char('a')) + QLatin1Char('b');
        QTest::newRow("30 estrellas que fallan al final")
            << QString(QStringLiteral("*A")).repeated(30) + QStringLiteral("C") << mil << false;
        QTest::newRow("30 estrellas que coinciden")
            << QString(QStringLiteral("*A")).repeated(30) + QStringLiteral("*B") << mil << true;
        QTest::newRow("30 estrellas solas") << QString(30, QLatin1Char('*')) << mil << true;
    }
    void casos()
    {
        QFETCH(QString, patron);
        QFETCH(QString, texto);
        QFETCH(bool, coincide);
        QCOMPARE(referencia(patron, texto), coincide);  // the table itself is right
        EntornoPrueba e;
        Base b;
        QVERIFY(b.abre());
        QCOMPARE(like(b, patron, texto), coincide);
    }

    // 1 to 30 stars on texts up to 1,000 characters, against the reference.
    void comoLaReferencia()
    {
        EntornoPrueba e;
        Base b;
        QVERIFY(b.abre());
        QRandomGenerator azar(20241214);
        // Texts hold no wildcard, but the signs that must stay literal.
        const QString letras = QStringLiteral("abAB1%_[\\é ");
        int si = 0, no = 0;
        for (int estrellas = 1; estrellas <= 30; ++estrellas) {
            for (int largo : {0, 1, 50, 1000}) {
                QString texto;
                for (int i = 0; i < largo; ++i)
                    texto += letras.at(int(azar.bounded(letras.size())));
                for (bool cola : {false, true}) {
                    const QString p = patronConEstrellas(estrellas, texto, azar, cola);
                    const bool esperado = referencia(p, texto);
                    QVERIFY2(like(b, p, texto) == esperado, qPrintable(p + QStringLiteral(" / ") + texto.left(60)));
                    (esperado ? si : no)++;
                }
            }
        }
        // Both answers were asked for, many times.
        QVERIFY2(si > 30 && no > 30, qPrintable(QStringLiteral("%1 sí, %2 no").arg(si).arg(no)));
    }

    // The pattern is read once per statement: a statement run again with
    // another pattern must not keep the first one.
    void otroPatronEnLaMismaSentencia()
    {
        EntornoPrueba e;
        Base b;
        QVERIFY(b.abre());
        QVERIFY(like(b, QStringLiteral("LU*"), QStringLiteral("LU1AA")));
        QVERIFY(!like(b, QStringLiteral("PY*"), QStringLiteral("LU1AA")));
        QVERIFY(like(b, QStringLiteral("*1AA"), QStringLiteral("LU1AA")));
    }

    // Over a table's rows, with the pattern the same for every row.
    void sobreFilas()
    {
        EntornoPrueba e;
        Base b;
        QVERIFY(b.abre());
        const QStringList obs = {QStringLiteral("Gracias por el QSO"), QStringLiteral("gracias, 73"),
                                 QStringLiteral("QSL vía buró"), QString(), QStringLiteral("GRACIAS")};
        for (const QString &o : obs)
            QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {{1, QStringLiteral("SSB")}, {9, o}, {11, QStringLiteral("L")}}) > 0);
        Consulta q(b, QStringLiteral("SELECT COUNT(*) AS n FROM Tabla1 WHERE [Obs] LIKE ? ESCAPE '\\'"),
                   {QStringLiteral("%") + PatronLikeDeJet(QStringLiteral("GRACIAS")) + QStringLiteral("%")});
        QVERIFY(q.siguiente());
        QCOMPARE(q.entero(QStringLiteral("n")), 3);
    }
};

QTEST_MAIN(PruebaLike)
#include "test_like.moc"
