// Bounded text: cuts never split a character, and a message quoting a huge
// value is laid out at once.
#include <QtTest>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/mensajes.h"
#include "platform/textos.h"

class TestTextos : public QObject {
    Q_OBJECT
private slots:
    void acotaEnCaracterEntero_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<QString>("esperado");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
        const QString bandera = QString::fromUtf8("\xF0\x9F\x87\xA6\xF0\x9F\x87\xB7");  // AR flag: two pairs, one glyph
        const QString eCombinada = QStringLiteral("e\u0301");
        QTest::newRow("cabe entero") << QStringLiteral("José") << 4 << QStringLiteral("José");
        QTest::newRow("corte simple") << QStringLiteral("Córdoba") << 4 << QStringLiteral("Cór…");
        QTest::newRow("emoji en el corte") << (QStringLiteral("ab") + emoji + QStringLiteral("cd")) << 4
                                           << QStringLiteral("ab…");
        QTest::newRow("emoji antes del corte") << (QStringLiteral("a") + emoji + QStringLiteral("cd")) << 4
                                               << (QStringLiteral("a") + emoji + QStringLiteral("…"));
        QTest::newRow("bandera entera o nada") << (QStringLiteral("a") + bandera + QStringLiteral("z")) << 5
                                               << QStringLiteral("a…");
        QTest::newRow("acento combinado") << (QStringLiteral("Jos") + eCombinada + QStringLiteral(" 73")) << 5
                                          << QStringLiteral("Jos…");
        QTest::newRow("máximo uno") << QStringLiteral("LU1ABC") << 1 << QStringLiteral("…");
    }
    void acotaEnCaracterEntero()
    {
        QFETCH(QString, texto);
        QFETCH(int, maximo);
        QFETCH(QString, esperado);
        const QString r = Acota(texto, maximo);
        QCOMPARE(r, esperado);
        QVERIFY(r.size() <= qMax(maximo, 1));
        QVERIFY(!r.contains(QChar::ReplacementCharacter));
    }

    void sinControles()
    {
        QString valor = QStringLiteral("Ju");
        valor += QChar(0);
        valor += QChar(0);
        valor += QString::fromUtf8("an\x1b\r\nJosé \xF0\x9F\x98\x80\t");
        QCOMPARE(SinControles(valor), QString::fromUtf8("JuanJosé \xF0\x9F\x98\x80"));
        QCOMPARE(SinControles(QStringLiteral("a\nb\tc"), QLatin1Char('?')), QStringLiteral("a?b?c"));
    }

    // What shows a text reversed or over two lines is no more seen than a control.
    void sinControlesDeDireccion_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("limpio");
        QTest::addColumn<QString>("marcado");
        QTest::newRow("U+202E") << QStringLiteral("Juan \u202EzeréP") << QStringLiteral("Juan zeréP")
                                << QStringLiteral("Juan ?zeréP");
        QTest::newRow("U+202A a U+202D") << QStringLiteral("\u202AJ\u202Bu\u202Ca\u202Dn")
                                         << QStringLiteral("Juan") << QStringLiteral("?J?u?a?n");
        QTest::newRow("U+2066 a U+2069") << QStringLiteral("\u2066Juan\u2067 \u2068Pérez\u2069")
                                         << QStringLiteral("Juan Pérez") << QStringLiteral("?Juan? ?Pérez?");
        QTest::newRow("U+200E, U+200F, U+061C") << QStringLiteral("\u200ELU1\u200FABC\u061C")
                                                << QStringLiteral("LU1ABC") << QStringLiteral("?LU1?ABC?");
        QTest::newRow("U+2028 y U+2029") << QStringLiteral("Juan\u2028Pérez\u2029📻") << QStringLiteral("JuanPérez📻")
                                         << QStringLiteral("Juan?Pérez?📻");
        // Zero-width and format characters and the Hangul fillers show as nothing.
        QTest::newRow("U+200B, U+2060, U+FEFF, guion blando") << QStringLiteral("GF05\u200BTJ\u2060 Jo\u00ADsé\uFEFF")
                                                           << QStringLiteral("GF05TJ José") << QStringLiteral("GF05?TJ? Jo?sé?");
        QTest::newRow("U+200C y U+200D entre letras") << QStringLiteral("LU\u200C1\u200DABC") << QStringLiteral("LU1ABC")
                                                      << QStringLiteral("LU?1?ABC");
        QTest::newRow("etiquetas U+E0001 a U+E007F") << QStringLiteral("Juan\U000E0001\U000E0041\U000E007F📻")
                                                     << QStringLiteral("Juan📻") << QStringLiteral("Juan???📻");
        QTest::newRow("rellenos hangul") << QStringLiteral("\u115FLU\u11601\u3164ABC\uFFA0") << QStringLiteral("LU1ABC")
                                         << QStringLiteral("?LU?1?ABC?");
        // A joiner between pictographs is what makes them one emoji.
        QTest::newRow("emoji unidos quedan") << QStringLiteral("👨\u200D👩\u200D👧 ❤\uFE0F\u200D🔥 👩🏽\u200D💻")
                                             << QStringLiteral("👨\u200D👩\u200D👧 ❤\uFE0F\u200D🔥 👩🏽\u200D💻")
                                             << QStringLiteral("👨\u200D👩\u200D👧 ❤\uFE0F\u200D🔥 👩🏽\u200D💻");
        QTest::newRow("unión colgando de un emoji") << QStringLiteral("📻\u200DLU1ABC\u200D📻")
                                                    << QStringLiteral("📻LU1ABC📻") << QStringLiteral("📻?LU1ABC?📻");
        // A pictograph is one by the emoji rules, whatever its category: an
        // arrow (U+2194, a math symbol) ends a sequence as well as a bird does.
        QTest::newRow("emoji que termina en una flecha") << QStringLiteral("🙂\u200D↔\uFE0F 🙂\u200D↕\uFE0F")
                                                         << QStringLiteral("🙂\u200D↔\uFE0F 🙂\u200D↕\uFE0F")
                                                         << QStringLiteral("🙂\u200D↔\uFE0F 🙂\u200D↕\uFE0F");
        QTest::newRow("emoji de 15.1") << QStringLiteral("⛓\uFE0F\u200D💥 🐦\u200D⬛ 🏃\u200D➡\uFE0F")
                                       << QStringLiteral("⛓\uFE0F\u200D💥 🐦\u200D⬛ 🏃\u200D➡\uFE0F")
                                       << QStringLiteral("⛓\uFE0F\u200D💥 🐦\u200D⬛ 🏃\u200D➡\uFE0F");
        // The degree sign is a symbol too, but no pictograph.
        QTest::newRow("unión tras un signo que no es pictografo") << QStringLiteral("40°\u200D📻")
                                                                  << QStringLiteral("40°📻") << QStringLiteral("40°?📻");
        // Judged on the characters kept: a dropped character between a
        // pictograph and the joiner leaves them side by side, a mark in its
        // place does not.
        QTest::newRow("unión tras un espacio de ancho cero") << QStringLiteral("👨\u200B\u200D👩")
                                                             << QStringLiteral("👨\u200D👩") << QStringLiteral("👨??👩");
        QTest::newRow("unión antes de una marca de dirección") << QStringLiteral("👨\u200D\u202E👩")
                                                               << QStringLiteral("👨\u200D👩") << QStringLiteral("👨??👩");
        QTest::newRow("dos uniones seguidas") << QStringLiteral("👨\u200D\u200D👩") << QStringLiteral("👨\u200D👩")
                                              << QStringLiteral("👨??👩");
        QTest::newRow("uniones en los extremos") << QStringLiteral("\u200D🙂\u200D") << QStringLiteral("🙂")
                                                 << QStringLiteral("?🙂?");
        // Scripts whose words need the non-joiner and the joiner keep them
        // between two of their letters (a virama may come between): a Persian
        // name, Devanagari's half forms, Bengali's ya-phala after ra.
        QTest::newRow("persa con U+200C") << QStringLiteral("مهدی\u200Cزاده می\u200Cخواهم")
                                          << QStringLiteral("مهدی\u200Cزاده می\u200Cخواهم")
                                          << QStringLiteral("مهدی\u200Cزاده می\u200Cخواهم");
        QTest::newRow("devanagari con U+200D y U+200C") << QStringLiteral("क्\u200Dष क्\u200Cष")
                                                         << QStringLiteral("क्\u200Dष क्\u200Cष")
                                                         << QStringLiteral("क्\u200Dष क्\u200Cष");
        QTest::newRow("bengalí, unión antes del virama") << QStringLiteral("র\u200D্য") << QStringLiteral("র\u200D্য")
                                                           << QStringLiteral("র\u200D্য");
        QTest::newRow("malayalam y tamil") << QStringLiteral("ന്\u200Dമ க்\u200Cஷ") << QStringLiteral("ന്\u200Dമ க்\u200Cஷ")
                                           << QStringLiteral("ന്\u200Dമ க்\u200Cஷ");
        // After a virama of Malayalam or Bengali, a joiner at a word's end
        // is the older spelling of a chillu or of khanda ta: it stays there,
        // at the text's end or before a blank or a sign.
        QTest::newRow("malayalam, chillu antiguo al final") << QStringLiteral("അവന്\u200D") << QStringLiteral("അവന്\u200D")
                                                            << QStringLiteral("അവന്\u200D");
        QTest::newRow("malayalam, chillu antiguo ante un blanco")
            << QStringLiteral("അവന്\u200D വന്നു, അവള്\u200D.") << QStringLiteral("അവന്\u200D വന്നു, അവള്\u200D.")
            << QStringLiteral("അവന്\u200D വന്നു, അവള്\u200D.");
        QTest::newRow("bengalí, khanda ta antigua") << QStringLiteral("সত্\u200D উত্\u200D") << QStringLiteral("সত্\u200D উত্\u200D")
                                                    << QStringLiteral("সত্\u200D উত্\u200D");
        // Without the virama, or in a script without such a spelling, it goes.
        QTest::newRow("unión final sin virama o en devanagari")
            << QStringLiteral("അവൻ\u200D क्\u200D সত\u200D") << QStringLiteral("അവൻ क् সত")
            << QStringLiteral("അവൻ? क्? সত?");
        QTest::newRow("malayalam, virama y unión tras un espacio de ancho cero")
            << QStringLiteral("അവന്\u200B\u200D") << QStringLiteral("അവന്\u200D") << QStringLiteral("അവന്??");
        // Not between two letters of one such script: dropped.
        QTest::newRow("unión entre dos escrituras") << QStringLiteral("سلام\u200Cक LU\u200DΑ")
                                                    << QStringLiteral("سلامक LUΑ") << QStringLiteral("سلام?क LU?Α");
        QTest::newRow("no une ante un blanco ni al final") << QStringLiteral("مهدی\u200C زاده\u200C")
                                                           << QStringLiteral("مهدی زاده") << QStringLiteral("مهدی? زاده?");
        // Judged on the characters kept, as the emoji joiner is.
        QTest::newRow("persa, tras un espacio de ancho cero") << QStringLiteral("مهدی\u200B\u200Cزاده")
                                                              << QStringLiteral("مهدی\u200Cزاده")
                                                              << QStringLiteral("مهدی??زاده");
        QTest::newRow("persa, antes de una marca de dirección") << QStringLiteral("مهدی\u200C\u202Eزاده")
                                                                << QStringLiteral("مهدی\u200Cزاده")
                                                                << QStringLiteral("مهدی??زاده");
        QTest::newRow("persa, dos seguidas") << QStringLiteral("مهدی\u200C\u200Cزاده") << QStringLiteral("مهدی\u200Cزاده")
                                             << QStringLiteral("مهدی??زاده");
        // Letters written right to left are text, not controls.
        QTest::newRow("hebreo y árabe quedan") << QStringLiteral("שלום سلام Ж") << QStringLiteral("שלום سلام Ж")
                                               << QStringLiteral("שלום سلام Ж");
    }
    void sinControlesDeDireccion()
    {
        QFETCH(QString, valor);
        QFETCH(QString, limpio);
        QFETCH(QString, marcado);
        QCOMPARE(SinControles(valor), limpio);
        QCOMPARE(SinControles(valor, QLatin1Char('?')), marcado);
    }

    void mensajeDeUnMegabyteSeAcota()
    {
        QString linea(1 << 20, QLatin1Char('x'));
        QStringList lineas;
        for (int i = 0; i < 2000; ++i)
            lineas << QStringLiteral("QSO: 7000 CW 2026-01-01 0000 LU1ABC 599 001 PY2BB 599 %1").arg(i);
        const QString muchas = lineas.join(QLatin1Char('\n'));
        for (const QString &texto : {QStringLiteral("Línea rechazada: ") + linea, muchas}) {
            const QString r = AcotaMensaje(texto);
            QVERIFY(r.size() < 12000);
            QVERIFY(r.count(QLatin1Char('\n')) <= 31);
        }
        QVERIFY(AcotaMensaje(muchas).endsWith(QStringLiteral("(1970 líneas más)")));
        QCOMPARE(AcotaMensaje(QStringLiteral("corto\ny claro")), QStringLiteral("corto\ny claro"));
    }

    // No line of a message is cut while the message fits a box: a path or a
    // command given whole is one the operator can run. Only a value beyond
    // what any box could show gives way, in its middle: the line keeps its
    // beginning (what failed) and its end (the cause).
    void lineaLargaConservaLaCausa_data()
    {
        QTest::addColumn<QString>("medio");
        QTest::addColumn<bool>("entera");
        QTest::newRow("carpeta de 280") << QStringLiteral("/home/operador/") + QString(265, QLatin1Char('c')) << true;
        QTest::newRow("carpeta con tildes y emoji") << QStringLiteral("/home/operadora/Señales 📻/").repeated(12) << true;
        QTest::newRow("carpeta de 4000") << QStringLiteral("/home/operador/") + QString(3985, QLatin1Char('c')) << true;
        QTest::newRow("un megabyte") << QString(1 << 20, QLatin1Char('x')) << false;
        QTest::newRow("un megabyte con tildes y emoji") << QStringLiteral("Señales 📻/").repeated(100000) << false;
    }
    void lineaLargaConservaLaCausa()
    {
        QFETCH(QString, medio);
        QFETCH(bool, entera);
        const QString inicio = QStringLiteral("No se puede escribir en la carpeta del programa (");
        const QString causa =
            QStringLiteral("): el archivo o la carpeta están protegidos contra escritura o no hay permiso.");
        const QString texto = QStringLiteral("No se pudo guardar el QSO.\n\n") + inicio + medio + causa;
        const QString r = AcotaMensaje(texto);
        if (entera) {
            QCOMPARE(r, texto);
            return;
        }
        QVERIFY2(r.startsWith(QStringLiteral("No se pudo guardar el QSO.\n\n") + inicio), qPrintable(r));
        QVERIFY2(r.endsWith(causa), qPrintable(r));
        const QString linea = r.section(QLatin1Char('\n'), 2);
        QVERIFY2(linea.size() <= 48 * 128, qPrintable(QString::number(linea.size())));
        QVERIFY(linea.contains(QChar(0x2026)));
        // No character is cut in two at either side of the gap.
        for (qsizetype i = 0; i < linea.size(); ++i)
            QVERIFY(!linea.at(i).isSurrogate()
                    || (linea.at(i).isHighSurrogate() && i + 1 < linea.size() && linea.at(++i).isLowSurrogate()));
    }

    // The advice stays whole beside an outsized value: the value gives way,
    // and the lines that fit are kept as they are, in their order.
    void loQueCabeQuedaEntero()
    {
        const QString orden = QStringLiteral("chmod u+rwx '/home/lu1abc/") + QString(400, QLatin1Char('d')) + QLatin1Char('\'');
        const QStringList lineas{QStringLiteral("No se pudo leer la respuesta:"), QString(1 << 20, QLatin1Char('v')),
                                 QString(), QStringLiteral("Para usar el log, dele permiso (con esta orden):"), orden};
        const QStringList r = AcotaMensaje(lineas.join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
        QCOMPARE(r.size(), lineas.size());
        for (int i : {0, 2, 3, 4})
            QCOMPARE(r.at(i), lineas.at(i));
        QVERIFY(r.at(1).contains(QChar(0x2026)));
        // The value takes what the others leave, not a fixed sliver.
        QVERIFY2(r.at(1).size() > 40 * 128, qPrintable(QString::number(r.at(1).size())));
    }

    // The real box, not the test answerer: shown with a megabyte in it, it
    // must come up at once and fit the smallest screen the program is made for
    // (the offscreen screen itself is smaller).
    void cajaRealCabeEnLaPantalla()
    {
        bool visto = false;
        QRect marco;
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *caja = qobject_cast<QMessageBox *>(w); caja && caja->isVisible()) {
                    visto = true;
                    marco = caja->frameGeometry();
                    caja->accept();
                }
        });
        MsgBox(QStringLiteral("Valor: ") + QString(1 << 20, QLatin1Char('y')), Botones::Ok, Icono::Critico);
        QVERIFY(visto);
        const QRect pantalla(0, 0, 1366, 768);
        QVERIFY2(marco.width() <= pantalla.width() && marco.height() <= pantalla.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(marco.width()).arg(marco.height())));
    }
};

QTEST_MAIN(TestTextos)
#include "test_textos.moc"
