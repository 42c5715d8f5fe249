/*
 * Checks the contest macros from three sides: how a sent serial is spelled, how each function
 * key's text expands its placeholders, and how macros_concurso.cfg, varCW.cfg and varOsc.cfg are
 * read and written, including through the Form20 editor. `init` gives each test a fresh
 * `EntornoPrueba` and resets the contest globals, so a macro changed by one test never reaches the
 * next. Most checks compare `Macros()`, a snapshot of the global `MacrosConcurso` array, against
 * `Defecto()`, the built-in defaults, or against the exact bytes left in the file.
 */
#include "support/entorno.h"
#include "support/rotulos.h"
#include "support/textos_tecleados.h"

#include "contest/form20.h"
#include "contest/form4.h"
#include "contest/macros.h"
#include "platform/ansi.h"
#include "store/formularios.h"

#include <QtTest>

namespace {
// Copies the whole global array so `QCOMPARE` can show both sides, key by key, when a test fails.
QStringList Macros() { return QStringList(std::begin(MacrosConcurso), std::end(MacrosConcurso)); }
QStringList Defecto()
{
    // `MacrosPorDefecto()` is copied into a `QStringList` so it compares directly with `Macros()`.
    const auto d = MacrosPorDefecto();
    return QStringList(d.begin(), d.end());
}
} // namespace

class TestMacros : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> entorno;

private slots:
    void init()
    {
        entorno = std::make_unique<EntornoPrueba>(false);
        ReiniciaGlobalesConcurso();
    }
    void cleanup() { entorno.reset(); }

    // Incremental serials are padded to three digits ("7" gives "007"; "1234" is left as it is).
    // With cuts, each 0 becomes T and each 9 becomes N after padding, so "90" becomes "090" and
    // then "TNT".
    void serie_data()
    {
        QTest::addColumn<QString>("rse");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("cortes");
        QTest::addColumn<QString>("enviada");
        QTest::newRow("7") << "7" << "Incremental" << false << "007";
        QTest::newRow("9") << "9" << "Incremental" << false << "009";
        QTest::newRow("10") << "10" << "Incremental" << false << "010";
        QTest::newRow("11") << "11" << "Incremental" << false << "011";
        QTest::newRow("12") << "12" << "Incremental" << false << "012";
        QTest::newRow("99") << "99" << "Incremental" << false << "099";
        QTest::newRow("100") << "100" << "Incremental" << false << "100";
        QTest::newRow("1234") << "1234" << "Incremental" << false << "1234";
        // An empty serial gives two zeros, not three.
        QTest::newRow("empty") << "" << "Incremental" << false << "00";
        QTest::newRow("7 cut") << "7" << "Incremental" << true << "TT7";
        QTest::newRow("12 cut") << "12" << "Incremental" << true << "T12";
        QTest::newRow("100 cut") << "100" << "Incremental" << true << "1TT";
        QTest::newRow("90 cut") << "90" << "Incremental" << true << "TNT";
        QTest::newRow("10 cut") << "10" << "Incremental" << true << "T1T";
        // A fixed serial is sent as written, padded to nothing; cuts still turn its digits into
        // letters, so "09" gives "TN".
        QTest::newRow("fixed") << "BA" << "Fija" << false << "BA";
        QTest::newRow("fixed digits") << "7" << "Fija" << false << "7";
        QTest::newRow("fixed cut") << "09" << "Fija" << true << "TN";
    }
    void serie()
    {
        QFETCH(QString, rse);
        QFETCH(QString, tipo);
        QFETCH(bool, cortes);
        QFETCH(QString, enviada);
        CamposMacro c;
        c.serieEnviada = rse;
        c.tipoSerie = tipo;
        c.cortes = cortes;
        QCOMPARE(SerieParaEnviar(c), enviada);
    }

    // Each key expands only its own placeholders; the others are sent as written.
    void expansion_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("macro");
        QTest::addColumn<bool>("cortes");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("registra");
        const QString todos = QStringLiteral("#MISD#|#SUSD#|#RST#|#SERIE#|#LOG#");
        // `tecla` counts from 0 for F1. `registra` is whether expanding the text should also ask
        // for the contact to be logged.
        QTest::newRow("F1 default") << 0 << "CQ #MISD# #MISD# >>TEST<<" << false << "CQ LU1AA LU1AA >>TEST<<" << false;
        // #RST# expands with a blank on each side, which is why the text holds double blanks
        // around 599.
        QTest::newRow("F2 default") << 1 << "#SUSD# #RST# #SERIE# #SERIE#" << false << "PY2XX  599  007 007" << false;
        // Cuts reach the report too: 599 is sent as 5NN and serial 7 as TT7.
        QTest::newRow("F2 cut") << 1 << "#SUSD# #RST# #SERIE# #SERIE#" << true << "PY2XX  5NN  TT7 TT7" << false;
        QTest::newRow("F3 default") << 2 << "#SUSD# TU #LOG#" << false << "PY2XX TU " << true;
        // Every #LOG# is removed, and a single log request is reported however many there were.
        QTest::newRow("F3 two logs") << 2 << "#LOG#TU #LOG#" << false << "TU " << true;
        QTest::newRow("F3 without log") << 2 << "TU #SUSD#" << false << "TU PY2XX" << false;
        // The "all" rows map each key to its placeholders: F1 and F4 expand only #MISD#, F2
        // #SUSD#, #RST# and #SERIE#, F3 #SUSD# and #LOG#, F5 #SUSD#, and F6 and F7 none.
        QTest::newRow("F1 all") << 0 << todos << false << "LU1AA|#SUSD#|#RST#|#SERIE#|#LOG#" << false;
        QTest::newRow("F2 all") << 1 << todos << false << "#MISD#|PY2XX| 599 |007|#LOG#" << false;
        QTest::newRow("F3 all") << 2 << todos << false << "#MISD#|PY2XX|#RST#|#SERIE#|" << true;
        QTest::newRow("F4 all") << 3 << todos << false << "LU1AA|#SUSD#|#RST#|#SERIE#|#LOG#" << false;
        QTest::newRow("F5 all") << 4 << todos << false << "#MISD#|PY2XX|#RST#|#SERIE#|#LOG#" << false;
        QTest::newRow("F6 all") << 5 << todos << false << todos << false;
        QTest::newRow("F7 all") << 6 << todos << false << todos << false;
        // Placeholders match only in upper case.
        QTest::newRow("lower case") << 1 << "#susd# #Rst#" << false << "#susd# #Rst#" << false;
        QTest::newRow("prosigns") << 6 << "TU * @ & % ~" << false << "TU * @ & % ~" << false;
    }
    void expansion()
    {
        QFETCH(int, tecla);
        QFETCH(QString, macro);
        QFETCH(bool, cortes);
        QFETCH(QString, texto);
        QFETCH(bool, registra);
        CamposMacro c{QStringLiteral("LU1AA"), QStringLiteral("PY2XX"), QStringLiteral("7"),
                      QStringLiteral("Incremental"), cortes};
        // Starts from the opposite of the expected flag, so the check proves `ExpandeMacro` writes
        // the flag in both directions.
        bool registrar = !registra;
        QCOMPARE(ExpandeMacro(tecla, macro, c, &registrar), texto);
        QCOMPARE(registrar, registra);
    }

    void lecturaDelArchivo_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("macros");
        const QStringList def = Defecto();
        QStringList dos = def;
        dos[2] = QStringLiteral("SEGUNDA");
        // When a key appears twice, the last line read wins.
        QTest::newRow("later line wins") << QByteArray("macro3=PRIMERA\r\nmacro3=SEGUNDA\r\n") << dos;
        // A line that begins with its key, as the editor writes them, is that
        // macro's text whole, whatever key it holds further on.
        QStringList doble = def;
        doble[2] = QStringLiteral("Amacro3=B macro1=C");
        QTest::newRow("key twice in a line") << QByteArray("macro3=Amacro3=B macro1=C\r\n") << doble;
        QStringList dentro = def;
        dentro[0] = QStringLiteral("xx CQ");
        // A key in mid-line still counts: the key is dropped and the text before it is kept,
        // giving "xx CQ".
        QTest::newRow("key anywhere") << QByteArray("xx macro1=CQ\r\n") << dentro;
        // Keys are matched case-sensitively, so an upper-case key leaves the defaults alone.
        QTest::newRow("key in other case") << QByteArray("MACRO1=CQ\r\n") << def;
        QTest::newRow("empty file") << QByteArray() << def;
        QStringList vacia = def;
        vacia[6] = QString();
        // A bare LF ends a line too, and an empty value clears that macro instead of restoring its
        // default.
        QTest::newRow("empty macro") << QByteArray("macro7=\n") << vacia;
    }
    // A short file leaves the defaults in force for the keys it lacks.
    void lecturaDelArchivo()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, macros);
        entorno->escribe(QStringLiteral("macros_concurso.cfg"), archivo);
        // Reading has to succeed for every row, including an empty file.
        QVERIFY(LeeArchivoMacros());
        QCOMPARE(Macros(), macros);
    }

    void archivoQueFalta()
    {
        // Spoils one macro first, so the comparison proves that a missing file brings back every
        // default.
        MacrosConcurso[0] = QStringLiteral("OTRA");
        CargaMacrosConcurso();
        QCOMPARE(Macros(), Defecto());
        // The missing file is then created with the defaults, one CRLF line per key from macro1 to
        // macro7.
        QCOMPARE(entorno->lee(QStringLiteral("macros_concurso.cfg")),
                 QByteArray("macro1=CQ #MISD# #MISD# >>TEST<<\r\n"
                            "macro2=#SUSD# #RST# #SERIE# #SERIE#\r\n"
                            "macro3=#SUSD# TU #LOG#\r\n"
                            "macro4=#MISD#\r\n"
                            "macro5=#SUSD#\r\n"
                            "macro6=AGN PSE\r\n"
                            "macro7=NR?\r\n"));
        // Creating the file shows the operator no message.
        QVERIFY(entorno->guion.mostrados.isEmpty());
    }

    void archivosDeLaVentana()
    {
        // varCW.cfg holds the port on one line and the flag between blanks on the next, both ended
        // by CRLF.
        QVERIFY(GuardaVarCW(QStringLiteral("COM7"), 0));
        QCOMPARE(entorno->lee(QStringLiteral("varCW.cfg")), QByteArray("COM7\r\n 0 \r\n"));
        QVERIFY(GuardaVarCW(QStringLiteral("COM12"), 1));
        QCOMPARE(entorno->lee(QStringLiteral("varCW.cfg")), QByteArray("COM12\r\n 1 \r\n"));
        QVERIFY(GuardaVarOsc(1));
        QCOMPARE(entorno->lee(QStringLiteral("varOsc.cfg")), QByteArray(" 1 \r\n"));
        QVERIFY(GuardaVarOsc(0));
        QCOMPARE(entorno->lee(QStringLiteral("varOsc.cfg")), QByteArray(" 0 \r\n"));
    }

    void escrituraQueFalla()
    {
        // A directory with the file's name makes the write fail, and exactly one message must
        // explain it.
        QDir(entorno->carpeta()).mkdir(QStringLiteral("varCW.cfg"));
        QVERIFY(!GuardaVarCW(QStringLiteral("COM1"), 1));
        QCOMPARE(entorno->guion.mostrados.size(), 1);
        QVERIFY(entorno->guion.ultimo().startsWith(QStringLiteral("No se pudo guardar varCW.cfg")));
    }

    // The editor shows the file, and "Aceptar" writes exactly what the boxes hold.
    void editorAceptar()
    {
        const QByteArray propio("macro1=CQ CQ #MISD# K\r\nmacro2=#SUSD# 5NN #SERIE#\r\nmacro3=TU #LOG#\r\n"
                                "macro4=#MISD#\r\nmacro5=#SUSD# ?\r\nmacro6=AGN\r\nmacro7=NR? *\r\n");
        entorno->escribe(QStringLiteral("macros_concurso.cfg"), propio);
        Form20 *f = form20();
        f->show();
        QCOMPARE(f->Text1[0]->text(), QStringLiteral("CQ CQ #MISD# K"));
        QCOMPARE(f->Text1[6]->text(), QStringLiteral("NR? *"));
        // Calls the accept handler directly; the second half clicks the button instead, so both
        // ways in are covered.
        f->Command1_Click();
        QVERIFY(!f->isVisible());
        QVERIFY(VuelveDeMacros);
        QCOMPARE(entorno->lee(QStringLiteral("macros_concurso.cfg")), propio);

        f->show();
        f->Text1[5]->setText(QStringLiteral("AGN AGN"));
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(MacrosConcurso[5], QStringLiteral("AGN AGN"));
        QByteArray esperado = propio;
        // Only the edited macro's line changes, and every other byte stays as it was.
        esperado.replace("macro6=AGN\r\n", "macro6=AGN AGN\r\n");
        QCOMPARE(entorno->lee(QStringLiteral("macros_concurso.cfg")), esperado);
    }

    void editorGuardaComoSeTeclea_data()
    {
        QTest::addColumn<QString>("texto");
        for (const TextoTecleado &t : TextosTecleados())
            QTest::addRow("%s", t.fila) << t.texto;
    }

    // A macro is stored as typed, apostrophes, quotes and backslashes
    // included, and reads back the same; what the file's code page lacks is
    // refused where it is pasted, saying why, rather than stored as "?".
    void editorGuardaComoSeTeclea()
    {
        QFETCH(QString, texto);
        CargaMacrosConcurso();
        Form20 *f = form20();
        f->show();
        QLineEdit *caja = f->Text1[2];
        caja->clear();
        caja->setFocus();
        // Characters the ANSI file can hold are typed; any others are pasted, because the refusal
        // is expected at paste time.
        const bool cabe = CabeEnAnsi(texto);
        if (cabe) {
            Teclea(caja, texto);
            QVERIFY2(entorno->guion.mostrados.isEmpty(), qPrintable(entorno->guion.textos().join(QLatin1Char('|'))));
        } else {
            PegaConCtrlV(caja, texto);
            // The message names only the first character of the text.
            QCOMPARE(entorno->guion.textos(),
                     QStringList{QStringLiteral("La macro F3 no puede tener el carácter \"%1\": macros_concurso.cfg no "
                                                "puede guardarlo.")
                                     .arg(texto.left(1))});
        }
        // A refused paste leaves the box empty, so macro3 is saved empty.
        const QString queda = cabe ? texto : QString();
        QCOMPARE(caja->text(), queda);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        // Finds macro3's line between its neighbours, encoded as the file stores it.
        QVERIFY(entorno->lee(QStringLiteral("macros_concurso.cfg")).contains("\r\nmacro3=" + AAnsi(queda) + "\r\nmacro4="));
        // Resets the globals to the defaults, so the reopened editor can only show the typed text
        // by reading the file back.
        PoneMacrosPorDefecto();
        f->show();
        QCOMPARE(f->Text1[2]->text(), queda);
        QCOMPARE(MacrosConcurso[2], queda);
    }

    // A macro holding another macro's key reads back as typed, the other untouched.
    void macroConLaClaveDeOtra()
    {
        CargaMacrosConcurso();
        Form20 *f = form20();
        f->show();
        // The line begins with macro1's key, so the keys it holds further on belong to its text
        // and change no other macro.
        const QString texto = QStringLiteral("QRZ macro2=AGN macro1= K");
        f->Text1[0]->clear();
        f->Text1[0]->setFocus();
        Teclea(f->Text1[0], texto);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        PoneMacrosPorDefecto();
        f->show();
        QCOMPARE(f->Text1[0]->text(), texto);
        QStringList esperadas = Defecto();
        esperadas[0] = texto;
        QCOMPARE(Macros(), esperadas);
    }

    void editorCancelar()
    {
        CargaMacrosConcurso();
        // Takes a snapshot of the file so Cancel can be shown to leave it byte for byte.
        const QByteArray antes = entorno->lee(QStringLiteral("macros_concurso.cfg"));
        Form20 *f = form20();
        f->show();
        f->Text1[0]->setText(QStringLiteral("OTRO"));
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QVERIFY(VuelveDeMacros);
        QCOMPARE(Macros(), Defecto());
        QCOMPARE(entorno->lee(QStringLiteral("macros_concurso.cfg")), antes);
    }

    // The panic button then "Cancelar": the defaults stay in force and in the file.
    void editorPanico()
    {
        const QByteArray propio("macro1=A\r\nmacro2=B\r\nmacro3=C\r\nmacro4=D\r\nmacro5=E\r\nmacro6=F\r\nmacro7=G\r\n");
        entorno->escribe(QStringLiteral("macros_concurso.cfg"), propio);
        Form20 *f = form20();
        f->show();
        QCOMPARE(MacrosConcurso[3], QStringLiteral("D"));
        // The panic button refills the boxes with the defaults and keeps the editor open.
        QTest::mouseClick(f->Command3, Qt::LeftButton);
        QVERIFY(f->isVisible());
        QCOMPARE(f->Text1[0]->text(), QStringLiteral("CQ #MISD# #MISD# >>TEST<<"));
        // Cancel after panic keeps the defaults both in the globals and in the file.
        f->Command2_Click();
        QCOMPARE(Macros(), Defecto());
        QCOMPARE(entorno->lee(QStringLiteral("macros_concurso.cfg")), ContenidoArchivoMacros(MacrosConcurso));
        // Shown again, the editor reads the file afresh.
        f->show();
        QCOMPARE(f->Text1[3]->text(), QStringLiteral("#MISD#"));
    }

    // Esc leaves without touching anything and without skipping the next set-up.
    void editorEsc()
    {
        CargaMacrosConcurso();
        Form20 *f = form20();
        f->show();
        f->Text1[1]->setText(QStringLiteral("OTRO"));
        // Esc hides the editor and leaves `VuelveDeMacros` false, unlike Aceptar and Cancelar.
        QTest::keyClick(f->Text1[1], Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QVERIFY(!VuelveDeMacros);
        QCOMPARE(Macros(), Defecto());
    }

    void editorLeyenda()
    {
        Form20 *f = form20();
        f->show();
        QCOMPARE(f->windowTitle(), QStringLiteral("Macros CW"));
        QCOMPARE(f->Label2[1]->text(), QString::fromUtf8("Mi Señal Distintiva:"));
        QCOMPARE(f->Label3[5]->text(), QStringLiteral("#LOG#"));
        // The legend names the commands the keyer obeys.
        QCOMPARE(f->Label2[6]->text(), QStringLiteral("Subir velocidad 4ppm:"));
        QCOMPARE(f->Label3[6]->text(), QStringLiteral(">"));
        QCOMPARE(f->Label3[7]->text(), QStringLiteral("<"));
        // `RotulosQueNoCaben` is expected to return no label for this editor.
        QCOMPARE(RotulosQueNoCaben(f), QStringList());
    }
};

// Runs `TestMacros` as the whole test program.
QTEST_MAIN(TestMacros)
#include "test_macros.moc"
