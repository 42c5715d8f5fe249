// Which of a value's two readings, UTF-8 or Windows-1252, weighs the more
// probable: capitals of German, Dutch and the Nordic languages, and every
// UTF-8 pair whose Windows-1252 reading begins with Ã, Â, Ä, Å, Ð, Ñ, Ø or ×.
#include <QtTest>

#include "platform/ansi.h"
#include "platform/codificacion_texto.h"

namespace {

QString pesos(const PesoLecturas &p)
{
    return QStringLiteral("UTF-8 %1, Windows-1252 %2").arg(p.rarezasUtf8).arg(p.rarezasAnsi);
}

// A character among others of its kind, as text puts it: a letter inside a
// word of its script and case, a mark on a letter of its script, a sign
// where signs stand.
QString enSuSitio(char32_t u)
{
    const QString c = QString::fromUcs4(&u, 1);
    // Signs and marks of these scripts stand among their letters too.
    if (u >= 0x400 && u <= 0x4FF)
        return QChar::isUpper(u) ? QStringLiteral("ПР") + c + QStringLiteral("СТ") : QStringLiteral("пр") + c + QStringLiteral("ет");
    if (u >= 0x590 && u <= 0x5FF)
        return QStringLiteral("של") + c + QStringLiteral("וה");
    if (u >= 0x600 && u <= 0x6FF)
        return QStringLiteral("مر") + c + QStringLiteral("حبا");
    if (QChar::isLetter(u))
        return QChar::isUpper(u) || u == 0xDF ? QStringLiteral("GR") + c + QStringLiteral("EN")
                                              : QStringLiteral("gr") + c + QStringLiteral("en");
    switch (u) {
    case 0xA1: case 0xBF: case 0xAB:
        return c + QStringLiteral("Hola");
    case 0xBB: case 0xAE: case 0xA9: case 0xAA: case 0xBA:
        return QStringLiteral("Hola") + c;
    case 0xA2: case 0xA3: case 0xA4: case 0xA5:
        return QStringLiteral("5 ") + c;
    case 0xA0:
        return QStringLiteral("10") + c + QStringLiteral("W");
    case 0xB7:
        return QStringLiteral("col") + c + QStringLiteral("legi");
    default:
        return QStringLiteral("10") + c + QStringLiteral(" dB");
    }
}

} // namespace

class TestCodificacionTexto : public QObject {
    Q_OBJECT
private slots:
    // Words written in capitals as German, Dutch and the Nordic languages
    // write them: in UTF-8 they read as UTF-8 (ß is an ordinary letter among
    // capitals), in Windows-1252 as Windows-1252.
    void mayusculas_data()
    {
        QTest::addColumn<QString>("texto");
        const QStringList textos = {
            // German
            QStringLiteral("STRAßE 5"), QStringLiteral("GROßE ANTENNE"), QStringLiteral("WEIßENFELS"),
            QStringLiteral("GIEßEN"), QStringLiteral("FUßBALL"), QStringLiteral("SCHLOß"), QStringLiteral("GROß-GERAU"),
            QStringLiteral("HEIßE GRÜßE"), QStringLiteral("Name GROßER MAST; Šibenik"), QStringLiteral("MÜNCHEN"),
            QStringLiteral("KÖLN"), QStringLiteral("DÜSSELDORF"), QStringLiteral("GRÜßE AUS KÖLN"),
            QStringLiteral("BÄCKEREI MÜLLER"), QStringLiteral("SCHÖNEN GRUß"), QStringLiteral("73 UND VIELE GRÜßE!"),
            // Dutch
            QStringLiteral("BELGIË"), QStringLiteral("ITALIË"), QStringLiteral("ZEEËN"), QStringLiteral("REÜNIE"),
            QStringLiteral("COÖRDINATIE"), QStringLiteral("CAFÉ DE KROON"), QStringLiteral("HÉ, DAAR"),
            QStringLiteral("IJSSELMEER, GEËRD"), QStringLiteral("ĲSSEL"),
            // Swedish, Norwegian, Danish, Finnish, Icelandic, Faroese
            QStringLiteral("VI SES PÅ"), QStringLiteral("TROMSØ"), QStringLiteral("ØDEGÅRD"), QStringLiteral("ÆBLESKIVER"),
            QStringLiteral("GÖTEBORG"), QStringLiteral("MALMÖ"), QStringLiteral("ÅRHUS"), QStringLiteral("SKÅNE"),
            QStringLiteral("FÆRØERNE"), QStringLiteral("JYVÄSKYLÄ"), QStringLiteral("HYVÄÄ PÄIVÄÄ"),
            QStringLiteral("REYKJAVÍK"), QStringLiteral("ÞÓRSHÖFN"), QStringLiteral("HÚSAVÍK, ÍSAFJÖRÐUR"),
            QStringLiteral("TÓRSHAVN"), QStringLiteral("GRÜß DICH, ÅSA ØDEGÅRD")};
        for (const QString &t : textos)
            QTest::newRow(qPrintable(t)) << t;
    }
    void mayusculas()
    {
        QFETCH(QString, texto);
        const PesoLecturas u = PesaLecturas(texto.toUtf8());
        QVERIFY2(u.preferida() == Lectura::Utf8, qPrintable(QStringLiteral("UTF-8: ") + pesos(u)));
        if (CabeEnAnsi(texto)) {
            const PesoLecturas w = PesaLecturas(AAnsi(texto));
            QVERIFY2(w.preferida() == Lectura::Ansi, qPrintable(QStringLiteral("Windows-1252: ") + pesos(w)));
        }
    }

    // Every character UTF-8 writes with C2-C5, D0, D1, D7 or D8 and a second
    // byte of 80-BF reads in Windows-1252 as Ã, Â, Ä, Å, Ð, Ñ, Ø or × before
    // a sign, Š Œ Ž Ÿ š œ ž or a no-break space: no text. Each such
    // character, in a place text puts it, reads as UTF-8; one row per first
    // byte, every second byte in it.
    void paresDeUtf8_data()
    {
        QTest::addColumn<int>("primero");
        for (int b : {0xC2, 0xC3, 0xC4, 0xC5, 0xD0, 0xD1, 0xD7, 0xD8})
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(b, 2, 16).arg(CaracterAnsi(b))))
                << b;
    }
    void paresDeUtf8()
    {
        QFETCH(int, primero);
        QStringList mal;
        int pesados = 0;
        for (int segundo = 0x80; segundo <= 0xBF; ++segundo) {
            const char32_t u = char32_t((primero & 0x1F) << 6 | (segundo & 0x3F));
            if (QChar::category(u) == QChar::Other_NotAssigned)
                continue;
            const QString texto = enSuSitio(u);
            const QByteArray bytes = texto.toUtf8();
            QVERIFY(bytes.contains(QByteArray{char(primero), char(segundo)}));
            const PesoLecturas p = PesaLecturas(bytes);
            if (!p.ansiValido)
                continue;  // a byte Windows-1252 leaves undefined: no weighing needed
            ++pesados;
            if (p.preferida() != Lectura::Utf8)
                mal << texto + QStringLiteral(" (") + DesdeAnsi(bytes) + QStringLiteral("): ") + pesos(p);
        }
        QVERIFY(pesados > 20);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestCodificacionTexto)
#include "test_codificacion_texto.moc"
