// The ADIF reader on values whose bytes alone do not tell their encoding:
// real words and names of many languages in other programs' files and in the
// program's own backups, values pasted into a backup with bytes Windows-1252
// leaves undefined, long remarks whose first accent lies far in.
#include "exchange/adif_escritura.h"
#include "exchange/adif_lectura.h"
#include "platform/ansi.h"
#include "platform/codificacion_texto.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Idioma {
    QString nombre;
    QStringList palabras;
};

// The words of datos/palabras.txt, by language.
QList<Idioma> idiomas()
{
    QFile f(QFINDTESTDATA(QStringLiteral("exchange/datos/palabras.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Idioma> r;
    for (const QByteArray &linea : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(linea).trimmed();
        if (l.startsWith(QLatin1Char('#')))
            r.append({l.mid(1).trimmed(), {}});
        else if (!l.isEmpty() && !r.isEmpty())
            r.last().palabras << l;
    }
    return r;
}

// In capitals as German writes them, ß kept.
QString enMayusculas(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c != QChar(0xDF))
            c = c.toUpper();
    return r;
}

// Each word of the body alone and among two more of its language, beside
// the signs operators type, as written and in capitals.
QStringList formasDelCuerpo(const QList<Idioma> &lista)
{
    QStringList r;
    for (const Idioma &idioma : lista) {
        const QStringList &p = idioma.palabras;
        for (int i = 0; i < p.size(); ++i) {
            const QString a = p.at(i), b = p.at((i + 1) % p.size()), c = p.at((i + 2) % p.size());
            const QString frase = QStringLiteral("QTH %1 %2, %3 73").arg(a, b, c);
            const QString conSignos = QStringLiteral("“%1” – %2’s %3… 73").arg(a, b, c);
            r << a << enMayusculas(a) << frase << enMayusculas(frase) << conSignos << enMayusculas(conSignos);
        }
    }
    return r;
}

// Where the weighing with its shortcut and the one character by character
// differ, in any field its callers read.
QString diferenciaDePeso(const QByteArray &v)
{
    const PesoLecturas a = PesaLecturas(v), b = PesaLecturasCaracterACaracter(v);
    if (a.utf8Valido == b.utf8Valido && a.ansiValido == b.ansiValido && a.rarezasUtf8 == b.rarezasUtf8
        && a.rarezasAnsi == b.rarezasAnsi && a.preferida() == b.preferida() && a.claramente() == b.claramente())
        return {};
    auto texto = [](const PesoLecturas &p) {
        return QStringLiteral("válido %1/%2, rarezas %3/%4, %5 %6")
            .arg(p.utf8Valido)
            .arg(p.ansiValido)
            .arg(p.rarezasUtf8)
            .arg(p.rarezasAnsi)
            .arg(int(p.preferida()))
            .arg(int(p.claramente()));
    };
    return QString::fromLatin1(v.left(60).toHex(' ')) + QStringLiteral(": ") + texto(a) + QStringLiteral(" en vez de ")
           + texto(b);
}

QByteArray bytesDe(const QString &texto, bool utf8) { return utf8 ? texto.toUtf8() : AAnsi(texto); }

QByteArray campo(const char *nombre, const QByteArray &v)
{
    return '<' + QByteArray(nombre) + ':' + QByteArray::number(v.size()) + '>' + v;
}

// Another program's file of one QSO per value, COMMENT the value's bytes.
QByteArray otroPrograma(const QList<QByteArray> &valores)
{
    QByteArray a = "Exportado por OtroLog\r\n<ADIF_VER:5>3.1.4<PROGRAMID:7>OtroLog<EOH>\r\n";
    for (int k = 0; k < valores.size(); ++k)
        a += campo("CALL", "LU" + QByteArray::number(k) + "XX") + campo("COMMENT", valores.at(k)) + "<EOR>\r\n";
    return a;
}

// The program's own backup of one QSO per value, as its writer writes it.
QByteArray respaldoPropio(const QStringList &valores, const QString &ruta)
{
    QString error;
    const bool escrito = EscribeArchivoADIF(
        ruta,
        [&](ArchivoADIF &a) {
            for (const QString &l : EncabezadoADIF(a.utf8()))
                if (!a.escribeLinea(l))
                    return true;
            for (int k = 0; k < valores.size(); ++k)
                if (!a.escribeLinea(RegistroADIF(CampoADIF(QStringLiteral("CALL"), QStringLiteral("LU%1XX").arg(k))
                                                 + CampoADIF(QStringLiteral("COMMENT"), valores.at(k)))))
                    return true;
            return true;
        },
        &error);
    QFile f(ruta);
    if (!escrito || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Every field a record names as read otherwise than its file or part, or as
// looking like the other encoding.
QStringList listados(const RegistroADIFLeido &r)
{
    return r.enAnsi + r.enUtf8 + r.pareceAnsi + r.pareceUtf8;
}

} // namespace

class PruebaCodificacionADIF : public QObject {
    Q_OBJECT
private slots:
    // Real words and names of 36 languages, each alone and among two more of
    // its language, as written and in capitals, in UTF-8 and (where the code
    // page holds them) in Windows-1252: in another program's file of that
    // one value and in one file of them all, and in the program's own
    // backups; and in a file where every other value is in the other
    // encoding. Prints the share read right per kind of file and every value
    // still read wrong; the own backups come back exact with nothing listed.
    // Also 3,000 values of one to four words of any language drawn at
    // random, as written or in capitals, joined by blanks and signs.
    void cuerpoDePalabras_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("azar");
        for (const bool azar : {false, true})
            for (const bool utf8 : {true, false}) {
                const QString cod = utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
                for (const char *como : {"otro programa, un valor por archivo", "otro programa, todos en un archivo",
                                         "otro programa, uno de cada dos en la otra", "respaldo propio"})
                    QTest::newRow(qPrintable(QString::fromUtf8(como) + QStringLiteral(" en ") + cod
                                             + (azar ? QStringLiteral(", al azar") : QString())))
                        << QString::fromUtf8(como) << utf8 << azar;
            }
    }
    void cuerpoDePalabras()
    {
        QFETCH(QString, como);
        QFETCH(bool, utf8);
        QFETCH(bool, azar);
        const QList<Idioma> lista = idiomas();
        QCOMPARE(lista.size(), 36);
        QStringList valores;
        QSet<QString> vistos;
        QRandomGenerator dado(79);
        const QStringList juntas = {QStringLiteral(" "), QStringLiteral(", "), QStringLiteral("’s "), QStringLiteral("… "),
                                    QStringLiteral(" – "), QStringLiteral(" “"), QStringLiteral("” "), QStringLiteral("/"),
                                    QStringLiteral("; "), QStringLiteral("! ")};
        while (azar && valores.size() < 3000) {
            QString v;
            for (int n = 1 + dado.bounded(4); n > 0; --n) {
                const QStringList &p = lista.at(dado.bounded(lista.size())).palabras;
                const QString w = p.at(dado.bounded(p.size()));
                v += (dado.bounded(2) ? enMayusculas(w) : w) + (n > 1 || dado.bounded(2) ? juntas.at(dado.bounded(juntas.size())) : QString());
            }
            if ((utf8 || CabeEnAnsi(v)) && !vistos.contains(v)) {
                vistos.insert(v);
                valores << v;
            }
        }
        for (const Idioma &idioma : lista)
            QVERIFY(idioma.palabras.size() >= 25);
        for (const QString &v : azar ? QStringList() : formasDelCuerpo(lista))
            if ((utf8 || CabeEnAnsi(v)) && !vistos.contains(v)) {
                vistos.insert(v);
                valores << v;
            }
        QVERIFY2(valores.size() >= (azar ? 3000 : utf8 ? 15000 : 6000), qPrintable(QString::number(valores.size())));

        QStringList leidos, mal;
        int listadosPropios = 0;
        if (como.startsWith(QLatin1String("respaldo"))) {
            QTemporaryDir dir;
            // What keeps the whole backup in the encoding of the row.
            const QString extra = utf8 ? QStringLiteral("73 \U0001F600") : QStringLiteral("Peña");
            const QByteArray bytes = respaldoPropio(valores + QStringList{extra}, dir.filePath(QStringLiteral("r.adi")));
            QVERIFY(bytes.contains(QByteArray(kCampoCodificacionADIF) + (utf8 ? ":5>UTF-8" : ":12>Windows-1252")));
            const ArchivoADIFLeido a = LeeBytesADIF(bytes);
            QCOMPARE(a.registros.size(), valores.size() + 1);
            for (int k = 0; k < valores.size(); ++k) {
                const RegistroADIFLeido &r = a.registros.at(k);
                leidos << r.valor(QStringLiteral("COMMENT"));
                if (!listados(r).isEmpty() && ++listadosPropios <= 20)
                    qWarning() << "listado:" << valores.at(k) << listados(r);
            }
        } else if (!como.contains(QLatin1String("un valor"))) {
            // Records merged from two sources: every other value that the
            // code page holds in the other encoding.
            const bool mezcla = como.contains(QLatin1String("otra"));
            QList<QByteArray> bytes;
            for (int k = 0; k < valores.size(); ++k)
                bytes << bytesDe(valores.at(k), utf8 != (mezcla && k % 2 && CabeEnAnsi(valores.at(k))));
            const ArchivoADIFLeido a = LeeBytesADIF(otroPrograma(bytes));
            QCOMPARE(a.registros.size(), valores.size());
            if (!mezcla)
                QCOMPARE(a.codificacionJuzgada, utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"));
            for (const RegistroADIFLeido &r : a.registros)
                leidos << r.valor(QStringLiteral("COMMENT"));
        } else {
            for (const QString &v : valores) {
                const ArchivoADIFLeido a = LeeBytesADIF(otroPrograma({bytesDe(v, utf8)}));
                leidos << (a.registros.size() == 1 ? a.registros.first().valor(QStringLiteral("COMMENT")) : QString());
            }
        }
        for (int k = 0; k < valores.size(); ++k)
            if (leidos.value(k) != valores.at(k))
                mal << valores.at(k) + QStringLiteral(" → ") + leidos.value(k);
        qInfo().noquote() << QStringLiteral("%1 en %2%3: %4 de %5 valores leídos bien (%6 %); %7 listados")
                                 .arg(como, utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"),
                                      azar ? QStringLiteral(", al azar") : QString())
                                 .arg(valores.size() - mal.size())
                                 .arg(valores.size())
                                 .arg(100.0 * (valores.size() - mal.size()) / valores.size(), 0, 'f', 2)
                                 .arg(listadosPropios);
        for (const QString &m : mal)
            qInfo().noquote() << "  mal:" << m;
        QCOMPARE(mal, QStringList());
        // No value of the writer is named.
        QCOMPARE(listadosPropios, 0);
    }

    // The weighing's shortcut for Latin text with an accent here and there
    // gives what weighing every character does, in every field its callers
    // read: on the body of real words in both encodings, and on values drawn
    // at random from ASCII of every kind (NUL and tab among the blanks) and
    // every pair of UTF-8 of two bytes (first byte C2-DF, second 80-BF, the
    // shortcut's edge), other scripts, signs of three and four bytes and
    // stray bytes: pairs spaced by one ASCII byte, two or more, or none;
    // short values and values longer than the weighing's first stretch.
    void atajoDelPeso_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("cuerpo de palabras en UTF-8") << QStringLiteral("utf8");
        QTest::newRow("cuerpo de palabras en Windows-1252") << QStringLiteral("ansi");
        QTest::newRow("al azar, pares de dos bytes entre ASCII") << QStringLiteral("azar");
    }
    void atajoDelPeso()
    {
        QFETCH(QString, como);
        QList<QByteArray> valores;
        if (como == QLatin1String("azar")) {
            QRandomGenerator dado(795);
            const QByteArray ascii = QByteArrayLiteral("AZMaqz09 \t.,;:!?-'\"()/<>@#&_~\x01\x7F") + '\0';
            const QList<QByteArray> otros = {"€", "–", "“", "…", "ア", "中", "ก", "😀", "\x80", "\xC3", "\xE2\x82"};
            // A pair of UTF-8 whose first byte is one of C2 to `ultimo`.
            auto par = [&](int ultimo) {
                return QByteArray(1, char(0xC2 + dado.bounded(ultimo - 0xC2 + 1))) + char(0x80 + dado.bounded(0x40));
            };
            auto letra = [&]() {
                const int k = dado.bounded(10);
                return k < 3 ? QByteArray(1, char('A' + dado.bounded(26)))
                       : k < 6 ? QByteArray(1, char('a' + dado.bounded(26)))
                               : QByteArray(1, ascii.at(dado.bounded(ascii.size())));
            };
            for (int k = 0; k < 200000; ++k) {
                QByteArray v;
                // Most values hold only pairs, some of them C2-C5, among ASCII.
                const bool soloPares = dado.bounded(4) > 0;
                for (int t = dado.bounded(1, 12); t > 0; --t) {
                    const int que = dado.bounded(10);
                    if (que < 5)
                        v += letra();
                    else if (que < 9 || soloPares)
                        v += par(que == 5 ? 0xDF : 0xC5);
                    else
                        v += otros.at(dado.bounded(otros.size()));
                    // Between two of them no ASCII byte, one, two or three.
                    if (dado.bounded(3) == 0)
                        v += letra();
                    if (dado.bounded(3) == 0)
                        v += letra() + letra();
                }
                // Longer than the stretch a long value is first weighed on.
                if (k % 1000 == 0)
                    v = v.repeated(1 + 9000 / v.size());
                valores << v;
            }
        } else {
            const bool utf8 = como == QLatin1String("utf8");
            for (const QString &v : formasDelCuerpo(idiomas()))
                if (utf8 || CabeEnAnsi(v))
                    valores << bytesDe(v, utf8);
            QVERIFY(valores.size() >= (utf8 ? 15000 : 6000));
        }
        QStringList mal;
        for (const QByteArray &v : valores) {
            const QString d = diferenciaDePeso(v);
            if (!d.isEmpty() && mal.size() < 20)
                mal << d;
        }
        QCOMPARE(mal, QStringList());
    }

    // German written in capitals, with Dutch and Nordic capitals: in
    // another program's UTF-8 file of them alone or among other values, and
    // in the program's own backups. Each reads as written; the UTF-8 file is
    // judged UTF-8 and nothing is listed.
    void mayusculasEnArchivos_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("otro programa en UTF-8, sólo mayúsculas alemanas") << QStringLiteral("solas");
        QTest::newRow("otro programa en UTF-8, entre otros valores") << QStringLiteral("entre otros");
        QTest::newRow("respaldo propio en UTF-8") << QStringLiteral("propio utf8");
        QTest::newRow("respaldo propio en Windows-1252") << QStringLiteral("propio ansi");
    }
    void mayusculasEnArchivos()
    {
        QFETCH(QString, como);
        QStringList valores = {QStringLiteral("STRAßE 5"),   QStringLiteral("GROßE ANTENNE"), QStringLiteral("WEIßENFELS"),
                               QStringLiteral("GIEßEN"),     QStringLiteral("FUßBALL"),       QStringLiteral("SCHLOß"),
                               QStringLiteral("GROß-GERAU"), QStringLiteral("HEIßE GRÜßE"),   QStringLiteral("MÜNCHEN"),
                               QStringLiteral("KÖLN 73")};
        if (como != QLatin1String("solas"))
            valores << QStringLiteral("Name GROßER MAST; Šibenik") << QStringLiteral("BELGIË, ZEEËN")
                    << QStringLiteral("VI SES PÅ") << QStringLiteral("TROMSØ") << QStringLiteral("ÆBLESKIVER")
                    << QStringLiteral("HYVÄÄ PÄIVÄÄ") << QStringLiteral("Åsa Ødegård") << QStringLiteral("Grüße aus Köln");
        if (como == QLatin1String("entre otros"))
            valores << QStringLiteral("Łódź, Gdańsk") << QStringLiteral("Привет из Москвы") << QStringLiteral("José Núñez");
        // Capitals before a sign that in Windows-1252 are also UTF-8 pairs:
        // the writer's own, nothing to check.
        if (como.startsWith(QLatin1String("propio")))
            valores << QStringLiteral("OBRIGADO IRMÃ…") << QStringLiteral("VI SES PÅ…") << QStringLiteral("KIITOS, HYVÄ…")
                    << QStringLiteral("ATE AMANHÃ”") << QStringLiteral("Coax Ø½ pulgada") << QStringLiteral("BRAUÐ–73");
        QByteArray bytes;
        QTemporaryDir dir;
        if (como.startsWith(QLatin1String("propio"))) {
            const bool utf8 = como.endsWith(QLatin1String("utf8"));
            bytes = respaldoPropio(valores + QStringList{utf8 ? QStringLiteral("73 😀") : QStringLiteral("Peña")},
                                   dir.filePath(QStringLiteral("r.adi")));
            QVERIFY(bytes.contains(QByteArray(kCampoCodificacionADIF) + (utf8 ? ":5>UTF-8" : ":12>Windows-1252")));
        } else {
            QList<QByteArray> u;
            for (const QString &v : valores)
                u << v.toUtf8();
            bytes = otroPrograma(u);
        }
        const ArchivoADIFLeido a = LeeBytesADIF(bytes);
        if (!como.startsWith(QLatin1String("propio")))
            QCOMPARE(a.codificacionJuzgada, QStringLiteral("UTF-8"));
        QStringList vistos, nombrados;
        for (int k = 0; k < valores.size(); ++k) {
            const RegistroADIFLeido &r = a.registros.value(k);
            vistos << r.valor(QStringLiteral("COMMENT"));
            if (!listados(r).isEmpty())
                nombrados << r.valor(QStringLiteral("CALL"));
        }
        QCOMPARE(vistos, valores);
        QCOMPARE(nombrados, QStringList());
    }

    // A QSO pasted from another program's UTF-8 file into a Windows-1252
    // backup of ours, as a record the writer did not write: its value holds
    // a byte Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D), so the
    // declared encoding cannot have written it. It reads as UTF-8 and is
    // listed; the backup's own values stay exact.
    void pegadoConBytesQueWindows1252NoDefine_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("indefinido");
        QTest::newRow("Á (81)") << QStringLiteral("Álvarez") << 0x81;
        QTest::newRow("Í (8D)") << QStringLiteral("ÍÑIGO") << 0x8D;
        QTest::newRow("Ï (8F)") << QStringLiteral("Ïle de Ré") << 0x8F;
        QTest::newRow("Đ (90)") << QStringLiteral("Đakovo") << 0x90;
        QTest::newRow("Ý (9D)") << QStringLiteral("Ýmir") << 0x9D;
        QTest::newRow("ĝ (9D)") << QStringLiteral("ĝis revido") << 0x9D;
        QTest::newRow("ם (9D)") << QStringLiteral("שלום") << 0x9D;
    }
    void pegadoConBytesQueWindows1252NoDefine()
    {
        QFETCH(QString, valor);
        QFETCH(int, indefinido);
        const QByteArray v = valor.toUtf8();
        QVERIFY(v.contains(char(indefinido)));
        const QStringList propios = {QStringLiteral("Peña"), QStringLiteral("NOÈ’s dipole"), QStringLiteral("Córdoba")};
        QTemporaryDir dir;
        const QByteArray respaldo = respaldoPropio(propios, dir.filePath(QStringLiteral("r.adi")));
        QVERIFY(respaldo.contains(QByteArray(kCampoCodificacionADIF) + ":12>Windows-1252"));
        for (const bool alFinal : {true, false}) {
            const QByteArray pegado = "<call:6>DL5UTF <qso_date:8>20240318 <time_on:4>1200 <comment:"
                                      + QByteArray::number(v.size()) + ">" + v + " <eor>\r\n";
            QByteArray archivo = respaldo;
            archivo.insert(alFinal ? archivo.size() : archivo.indexOf("<CALL:"), pegado);
            const ArchivoADIFLeido a = LeeBytesADIF(archivo);
            QCOMPARE(a.registros.size(), propios.size() + 1);
            QStringList vistos;
            for (const RegistroADIFLeido &r : a.registros) {
                vistos << r.valor(QStringLiteral("COMMENT"));
                const bool esPegado = r.valor(QStringLiteral("CALL")) == QLatin1String("DL5UTF");
                QCOMPARE(listados(r), esPegado ? QStringList{QStringLiteral("COMMENT")} : QStringList());
                QCOMPARE(r.enUtf8, esPegado ? QStringList{QStringLiteral("COMMENT")} : QStringList());
            }
            QCOMPARE(vistos, alFinal ? propios + QStringList{valor} : QStringList{valor} + propios);
        }
    }

    // A remark in UTF-8 in another program's file mostly in Windows-1252,
    // whose first accent lies past the first 4 KB or past 16 KB: a long
    // value's start is weighed longer until it tells, so it reads as UTF-8
    // and is listed, whole or as much of it as the import keeps.
    void primerAcentoLejos_data()
    {
        QTest::addColumn<int>("lejos");
        QTest::newRow("tras 4 KB") << 5000;
        QTest::newRow("tras 16 KB") << 20000;
        QTest::newRow("tras 64 KB") << 65400;
    }
    void primerAcentoLejos()
    {
        QFETCH(int, lejos);
        const QString obs = QString(lejos, QLatin1Char('x')) + QStringLiteral(" José Peña, Grüße aus Köln, Åsa");
        QVERIFY(obs.size() <= kLargoMaximoValorADIF);
        const QByteArray archivo =
            otroPrograma({AAnsi(QStringLiteral("Peña")), AAnsi(QStringLiteral("Córdoba")), AAnsi(QStringLiteral("São Paulo")),
                          obs.toUtf8(), AAnsi(QStringLiteral("Grüße"))});
        const ArchivoADIFLeido entero = LeeBytesADIF(archivo);
        QCOMPARE(entero.registros.size(), 5);
        QCOMPARE(entero.codificacionJuzgada, QStringLiteral("Windows-1252"));
        QCOMPARE(entero.registros.at(3).valor(QStringLiteral("COMMENT")), obs);
        QCOMPARE(entero.registros.at(3).enUtf8, QStringList{QStringLiteral("COMMENT")});
        // As the import reads it, keeping only the remark's start.
        LectorADIF l;
        l.guardaSolo(CamposQueLeeLaImportacionADIF());
        l.guardaHasta(LargosQueGuardaLaImportacionADIF());
        l.lee(archivo, true);
        const ArchivoADIFLeido a = l.resultado();
        QCOMPARE(a.registros.size(), 5);
        QCOMPARE(a.registros.at(3).enUtf8, QStringList{QStringLiteral("COMMENT")});
        QCOMPARE(a.registros.at(4).valor(QStringLiteral("COMMENT")), QStringLiteral("Grüße"));
    }
};

QTEST_MAIN(PruebaCodificacionADIF)
#include "test_importa_codificacion.moc"
