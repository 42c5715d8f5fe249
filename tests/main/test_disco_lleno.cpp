// Every file the program keeps, written while the disk is full: the old
// content stays byte for byte and the operator is told once, with the cause.
#include "support/entorno.h"
#include "support/ingles.h"
#include "support/proceso_hijo.h"
#include "store/base_actualizada.h"

#include "contest/form4.h"
#include "contest/macros.h"
#include "contest_output/form9.h"
#include "exchange/copia_base.h"
#include "exchange/form15.h"
#include "main/form1.h"
#include "main/form11.h"
#include "platform/basedatos.h"
#include "platform/aplicacion.h"
#include "platform/causas.h"
#include "platform/dialogos.h"
#include "platform/reloj.h"
#include "store/configuracion.h"
#include "store/form16.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/memorias.h"

#include <QDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <functional>

namespace {

const QByteArray kConfig =
    "Estacion=LU1ABC\r\nOperador=LU2XYZ\r\nDiferUTC=-3\r\nLogenUso=Mi Log\r\nGridLoca=GF05TJ\r\n"
    "UserRnT_=yo@example.org\r\nPassRnT_=secreta\r\nNoBorrar=0\r\nPantalla=0\r\nHAMQuser=LU1ABC\r\n"
    "HAMQpass=\r\nRNTQ_web=http://127.0.0.1\r\nRNTQuser=\r\nRNTQpass=\r\neQSLuser=\r\neQSLpass=\r\n"
    "ArcAudio=\r\nPuerto  =NINGUNO\r\nPinPTT  =0\r\nTAntes  =0\r\nTDespues=0\r\n";

// What the kernel says when the file may not grow, in the program's words.
QString Causa() { return CausaEnCastellano(EFBIG); }

struct Caso {
    const char *nombre;
    // The files the action writes, with their old content.
    QList<QPair<QString, QByteArray>> archivos;
    // Run in the test process before the disk fills.
    std::function<void(EntornoPrueba &)> prepara;
    // Run with the disk full.
    std::function<void()> accion;
    // The one message about these files: it starts with this text and names the cause.
    QString mensaje;
    // That cause in the message's words; empty: the file system's.
    QString causa = QString();
};

Form1 *Principal()
{
    Form1 *f = form1();
    f->Timer1->stop();
    f->Timer2->stop();
    f->Timer2_Timer();
    return f;
}

const QByteArray kSatelites = "SO-50;2m;70cm;FM;67.0\r\nAO-7;70cm;2m;SSB;100.4\r\n";
const QByteArray kMacros = "macro1=CQ TEST\r\nmacro2=5NN\r\nmacro3=TU\r\nmacro4=A\r\nmacro5=B\r\nmacro6=C\r\nmacro7=D\r\n";

const QList<Caso> &Casos()
{
    static const QList<Caso> casos = {
        {"cerrar la ventana principal",
         {{"config.ini", kConfig},
          {"memModo.cfg", "CW\r\n"},
          {"memMhz.cfg", "7\r\n"},
          {"memKhz.cfg", "025\r\n"},
          {"memqSat.cfg", " 0 \r\n"}},
         [](EntornoPrueba &e) {
             Form1 *f = Principal();
             f->Text1->setText(QStringLiteral("250"));
             form2()->Text1->setText(QStringLiteral("LU9ZZZ"));
             e.guion.respuestas = {RespSi, RespSi};
         },
         [] { form1()->close(); },
         QStringLiteral("La configuración no se pudo guardar en config.ini.\n")},
        {"guardar la configuración",
         {{"config.ini", kConfig}},
         [](EntornoPrueba &) {
             Principal();
             form2()->Text1->setText(QStringLiteral("LU9ZZZ"));
         },
         [] { GuardaConfig(); },
         QStringLiteral("No se pudo guardar config.ini:\n")},
        {"mem.ini al guardar dos QSOs",
         {{"mem.ini", "7.025\r\n40m\r\n 0 \r\n\r\n"}},
         [](EntornoPrueba &) {
             Form1 *f = Principal();
             f->Timer1_Timer();
             f->mhz->selecciona(QStringLiteral("14"));
         },
         [] {
             for (const char *senal : {"LU5ABC", "LU6DEF"}) {
                 form1()->Corresponsal->setText(QString::fromLatin1(senal));
                 form1()->GuardaQSO();
             }
         },
         // The store fails for the same cause: its own message is the one message,
         // the cause in Spanish before SQLite's words.
         QStringLiteral("No se pudo guardar el QSO con LU5ABC"),
         QStringLiteral("\n\n") + CausaDeErrno(EFBIG) + QStringLiteral(" (Error 10)")},
        {"memsat.ini", {{"memsat.ini", "AO-7\r\n"}}, [](EntornoPrueba &) { Principal(); },
         [] { GuardaSatelite(QStringLiteral("SO-50")); }, QStringLiteral("No se pudo escribir memsat.ini.")},
        {"satelites.txt desde su editor",
         {{"satelites.txt", kSatelites}},
         [](EntornoPrueba &) {
             Principal()->CargaSatelites();
             Form11 *ed = form11();
             ed->show();
             ed->Text1->setText(QStringLiteral("ao-27"));
             ed->Combo3->selecciona(QStringLiteral("FM"));
             ed->Text4->setText(QStringLiteral("67.0"));
         },
         [] { form11()->Command1->click(); }, QStringLiteral("No se pudo guardar la lista de satélites:")},
        {"macros del concurso",
         {{"macros_concurso.cfg", kMacros}},
         [](EntornoPrueba &) { MacrosConcurso[0] = QStringLiteral("CQ CQ TEST"); },
         [] { GuardaArchivoMacros(); }, QStringLiteral("No se pudo guardar macros_concurso.cfg")},
        {"puerto del manipulador", {{"varCW.cfg", "COM3\r\n 1 \r\n"}}, [](EntornoPrueba &) {},
         [] { GuardaVarCW(QStringLiteral("COM7"), 0); }, QStringLiteral("No se pudo guardar varCW.cfg")},
        {"fondo del concurso", {{"varOsc.cfg", " 0 \r\n"}}, [](EntornoPrueba &) {}, [] { GuardaVarOsc(1); },
         QStringLiteral("No se pudo guardar varOsc.cfg")},
        {"perfiles",
         {{"Perfiles.cfg", "Perfil1=CASA\r\nPerfil2=\r\nPerfil3=\r\n"}},
         [](EntornoPrueba &) {
             Form16 *f = form16();
             f->show();
             f->Perfil1[1]->setText(QStringLiteral("movil"));
         },
         [] { form16()->Crear[1]->click(); }, QStringLiteral("No se pudo guardar Perfiles.cfg:")},
        {"datos del encabezado Cabrillo",
         {{"datos.cbr", "Juan\r\nCalle 1\r\n\r\n\r\njuan@example.org\r\n"}},
         [](EntornoPrueba &) {
             Form9 *f = form9();
             f->Text1->clear();
             f->Text2->setText(QStringLiteral("Pedro"));
         },
         [] { form9()->Command1_Click(); }, QStringLiteral("No se pudo guardar ")},
        // The header's data and the Cabrillo file share the folder and the cause: one box names both.
        {"encabezado Cabrillo y su archivo",
         {{"datos.cbr", "Juan\r\nCalle 1\r\n\r\n\r\njuan@example.org\r\n"}},
         [](EntornoPrueba &e) {
             Form9 *f = form9();
             f->Text1->setText(QStringLiteral("LU1ABC"));
             f->Text2->setText(QStringLiteral("Pedro"));
             const QString ruta = e.carpeta() + QStringLiteral("/LU1ABC.log");
             FijaContestadorDialogos([ruta](bool, const QString &, const QString &) { return ruta; });
         },
         [] { form9()->Command1_Click(); }, QStringLiteral("No se pudo guardar ")},
        // "Salir de Concurso" and the closing it runs write the same two files.
        {"salir del concurso",
         {{"varCW.cfg", "COM3\r\n 1 \r\n"}, {"varOsc.cfg", " 0 \r\n"}},
         [](EntornoPrueba &e) { e.escribe(QStringLiteral("macros_concurso.cfg"), kMacros); },
         // Made in the child: the keyer's thread must be the child's own.
         [] {
             Form4 *f = form4();
             f->show();
             f->Check7->setChecked(true);
             f->sdc_Click();
         },
         QStringLiteral("No se pudo guardar varCW.cfg ni varOsc.cfg\n")},
    };
    return casos;
}

} // namespace

class PruebaDiscoLleno : public QObject {
    Q_OBJECT
private slots:
    void archivoViejoQuedaYSeAvisaUnaVez_data();
    void archivoViejoQuedaYSeAvisaUnaVez();
    void conEspacioSeEscribe();
    void memIniQueNoSeEscribeSeAvisaUnaVez();
    void configuracionSeDejaConElDiscoLleno_data();
    void configuracionSeDejaConElDiscoLleno();
    void limiteDeArchivoNoTerminaElPrograma();
    void discoLlenoDiceQueLibereEspacio_data();
    void discoLlenoDiceQueLibereEspacio();
    void copiaFechadaRechazadaAlSincronizar_data();
    void copiaFechadaRechazadaAlSincronizar();
};

void PruebaDiscoLleno::archivoViejoQuedaYSeAvisaUnaVez_data()
{
    QTest::addColumn<int>("caso");
    for (int i = 0; i < Casos().size(); ++i)
        QTest::newRow(Casos().at(i).nombre) << i;
}

void PruebaDiscoLleno::archivoViejoQuedaYSeAvisaUnaVez()
{
    QFETCH(int, caso);
    const Caso &c = Casos().at(caso);
    EntornoPrueba e;
    if (!c.archivos.isEmpty() && c.archivos.first().first != QLatin1String("config.ini"))
        e.escribe(QStringLiteral("config.ini"), kConfig);
    for (const auto &a : c.archivos)
        e.escribe(a.first, a.second);
    c.prepara(e);
    e.guion.limpia();

    // One byte is all a file may grow to: every write of the action meets the full disk.
    const ResultadoHijo r = EnHijoConLimiteDeArchivo(1, [&] {
        c.accion();
        return e.guion.textos();
    });
    QVERIFY(r.terminoBien);

    for (const auto &a : c.archivos)
        QVERIFY2(e.lee(a.first) == a.second, qPrintable(a.first + QStringLiteral(": ") + QString::fromLatin1(e.lee(a.first))));
    // No half-written file is left beside them.
    const QStringList restos = QDir(e.carpeta()).entryList({QStringLiteral("*.~*")}, QDir::Files);
    QVERIFY2(restos.isEmpty(), qPrintable(restos.join(QLatin1Char(' '))));

    int sobreEstos = 0;
    for (const QString &t : r.textos)
        if (t.startsWith(c.mensaje)) {
            ++sobreEstos;
            QVERIFY2(t.contains(c.causa.isEmpty() ? Causa() : c.causa), qPrintable(t));
        }
    QVERIFY2(sobreEstos == 1, qPrintable(r.textos.join(QStringLiteral(" | "))));
    // Every message is Spanish: none holds the system's English words.
    for (const QString &t : r.textos)
        QVERIFY2(InglesDelSistemaEn(t).isEmpty(), qPrintable(t));
    // A cause is told once: no message names a file of the case a second time.
    for (const auto &a : c.archivos) {
        int nombran = 0;
        for (const QString &t : r.textos)
            nombran += t.contains(a.first) ? 1 : 0;
        QVERIFY2(nombran <= 1, qPrintable(a.first + QStringLiteral(": ") + r.textos.join(QStringLiteral(" | "))));
    }
}

// The same actions with room on the disk replace the files and say nothing of them.
void PruebaDiscoLleno::conEspacioSeEscribe()
{
    for (const Caso &c : Casos()) {
        EntornoPrueba e;
        if (c.archivos.first().first != QLatin1String("config.ini"))
            e.escribe(QStringLiteral("config.ini"), kConfig);
        for (const auto &a : c.archivos)
            e.escribe(a.first, a.second);
        c.prepara(e);
        e.guion.limpia();
        c.accion();
        for (const QString &t : e.guion.textos())
            QVERIFY2(!t.startsWith(c.mensaje), qPrintable(QString::fromLatin1(c.nombre) + QStringLiteral(": ") + t));
        bool cambio = false;
        for (const auto &a : c.archivos)
            cambio = cambio || e.lee(a.first) != a.second;
        QVERIFY2(cambio, c.nombre);
    }
}

// mem.ini cannot be replaced while the QSOs are stored: told at the first
// store, not again at the next one.
void PruebaDiscoLleno::memIniQueNoSeEscribeSeAvisaUnaVez()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    QVERIFY(QDir(e.carpeta()).mkdir(QStringLiteral("mem.ini")));
    Form1 *f = Principal();
    f->Timer1_Timer();
    e.guion.limpia();
    for (const char *senal : {"LU5ABC", "LU6DEF"}) {
        f->Corresponsal->setText(QString::fromLatin1(senal));
        QVERIFY(f->GuardaQSO());
    }
    QCOMPARE(e.guion.textos(),
             QStringList{QStringLiteral("No se pudo escribir mem.ini.\n\n") + CausaEnCastellano(EISDIR)});
}

void PruebaDiscoLleno::configuracionSeDejaConElDiscoLleno_data()
{
    QTest::addColumn<QString>("boton");
    QTest::addColumn<bool>("sigueAbierta");
    QTest::addColumn<QString>("mensaje");
    // Guardar keeps the window for another try; Cancelar is the way out.
    QTest::newRow("Guardar") << QStringLiteral("Command1") << true
                             << QStringLiteral("No se pudo guardar config.ini:\n") + Causa();
    QTest::newRow("Cancelar") << QStringLiteral("Command2") << false
                              << QStringLiteral("No se pudo guardar config.ini:\n") + Causa()
                                     + QStringLiteral("\n\nconfig.ini queda como estaba.");
}

// The settings window refuses its close box and Esc: on a full disk its
// buttons still let the operator out, with config.ini as it was.
void PruebaDiscoLleno::configuracionSeDejaConElDiscoLleno()
{
    QFETCH(QString, boton);
    QFETCH(bool, sigueAbierta);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    Principal();
    LeeConfig();
    Form2 *f = form2();
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->Text2->setText(QStringLiteral("LU9ZZZ"));
    e.guion.limpia();

    const ResultadoHijo r = EnHijoConLimiteDeArchivo(1, [&] {
        QTest::keyClick(f, Qt::Key_Escape);
        f->close();
        QStringList textos = e.guion.textos();
        textos << QStringLiteral("abierta tras Esc: %1").arg(f->isVisible());
        QTest::mouseClick(f->findChild<QPushButton *>(boton), Qt::LeftButton);
        return textos << e.guion.textos().mid(textos.size() - 1)
                      << QStringLiteral("abierta: %1").arg(f->isVisible());
    });
    QVERIFY(r.terminoBien);
    QCOMPARE(r.textos, (QStringList{QStringLiteral("abierta tras Esc: 1"), mensaje,
                                    QStringLiteral("abierta: %1").arg(sigueAbierta)}));
    QCOMPARE(e.lee(QStringLiteral("config.ini")), kConfig);
    QCOMPARE(QDir(e.carpeta()).entryList({QStringLiteral("*.~*")}, QDir::Files), QStringList());
}

// Under a shell's file-size limit the program is not killed at the first
// store: the write fails, the operator is told, and the typed QSO stays.
void PruebaDiscoLleno::limiteDeArchivoNoTerminaElPrograma()
{
    EntornoPrueba e;
    e.escribe(QStringLiteral("config.ini"), kConfig);
    Form1 *f = Principal();
    f->Timer1_Timer();
    e.guion.limpia();
    const ResultadoHijo r = EnHijoConLimiteDeArchivo(200, [&] {
        // The child starts as a shell would start the program: SIGXFSZ at its default.
        ::signal(SIGXFSZ, SIG_DFL);
        IgnoraSenalDeTamanoDeArchivo();
        f->Corresponsal->setText(QStringLiteral("LU5ABC"));
        const bool guardado = f->GuardaQSO();
        return e.guion.textos() << QStringLiteral("guardado: %1, en el campo: %2").arg(guardado).arg(f->Corresponsal->text());
    });
    QVERIFY2(r.terminoBien, "la señal SIGXFSZ terminó el programa");
    QCOMPARE(r.textos.size(), 2);
    QVERIFY2(r.textos.first().startsWith(QStringLiteral("No se pudo guardar el QSO con LU5ABC en el log Mi Log.\n\n")
                                         + CausaDeErrno(EFBIG)),
             qPrintable(r.textos.first()));
    QCOMPARE(r.textos.last(), QStringLiteral("guardado: 0, en el campo: LU5ABC"));
}

void PruebaDiscoLleno::discoLlenoDiceQueLibereEspacio_data()
{
    QTest::addColumn<int>("caso");  // -1: "Hacer BackUp > ADIF"
    QTest::addColumn<QByteArray>("llamada");  // the call that fails
    QTest::newRow("Hacer BackUp > ADIF") << -1 << QByteArray("write");
    // A network file system may tell only at the sync.
    QTest::newRow("Hacer BackUp > ADIF, lleno al sincronizar") << -1 << QByteArray("fsync");
    for (int i = 0; i < Casos().size(); ++i)
        QTest::newRow(Casos().at(i).nombre) << i << QByteArray("write");
}

// The disk full (ENOSPC) at every write of the new files: every message that
// says the disk is full says to free room on it, the backup to ADIF's as the
// others'.
void PruebaDiscoLleno::discoLlenoDiceQueLibereEspacio()
{
    QFETCH(int, caso);
    QFETCH(QByteArray, llamada);
    EntornoPrueba e;
    std::function<void()> accion;
    // What the failing files' paths hold: the writer's new files (name.~N)
    // and the folder the backup goes to.
    QByteArray fallan = ".~";
    if (caso < 0) {
        // The window alone, as its own tests have it: no thread of the main
        // window's start may be left half-way in the child.
        PreparaBaseActualizada(e);
        {
            Base b;
            QVERIFY(b.abre());
            QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {}, {{"Nombre Log", QStringLiteral("Año 2025")}}) > 0);
            QVERIFY(b.agregaFila(QStringLiteral("Tabla1"), {},
                                 {{"Nombre Log", QStringLiteral("Año 2025")}, {"MyCall", "LU1ABC"}, {"Estacion", "LU5ABC"},
                                  {"Modo", "SSB"}, {"Banda", "40m"}, {"Frecuencia", "7.100"}, {"Fecha", "01/01/2025"},
                                  {"Hora", "00:30:00"}, {"RSE", "59"}, {"RSR", "59"}})
                    > 0);
        }
        QVERIFY(QDir(e.carpeta()).mkdir(QStringLiteral("respaldos")));
        const QString ruta = e.ruta(QStringLiteral("respaldos/Año 2025.adi"));
        FijaContestadorDialogos([ruta](bool, const QString &, const QString &) { return ruta; });
        form15()->Prepara();
        accion = [] { form15()->Command1_Click(); };
        fallan = "/respaldos/";
    } else {
        const Caso &c = Casos().at(caso);
        if (!c.archivos.isEmpty() && c.archivos.first().first != QLatin1String("config.ini"))
            e.escribe(QStringLiteral("config.ini"), kConfig);
        for (const auto &a : c.archivos)
            e.escribe(a.first, a.second);
        c.prepara(e);
        accion = c.accion;
    }
    e.guion.limpia();
    const ResultadoHijo r = EnHijoConLimiteDeArchivo(1LL << 40, [&] {
        qputenv("QV_FALLA", llamada);
        qputenv("QV_FALLA_ERRNO", QByteArray::number(ENOSPC));
        qputenv("QV_FALLA_NOMBRE", fallan);
        accion();
        return e.guion.textos();
    });
    FijaContestadorDialogos({});
    QVERIFY(r.terminoBien);
    const QString lleno = CausaDeErrno(ENOSPC);
    const QString conConsejo =
        lleno + QStringLiteral(". Libere espacio en ese disco (borre o mueva archivos que no necesite) y vuelva a intentarlo.");
    const QString todos = r.textos.join(QStringLiteral(" | "));
    QVERIFY2(todos.contains(conConsejo), qPrintable(todos));
    QVERIFY2(todos.count(lleno) == todos.count(conConsejo), qPrintable(todos));
    // The backup that could not be written is not there, nor said saved.
    if (caso < 0) {
        QCOMPARE(QDir(e.ruta(QStringLiteral("respaldos"))).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY2(!todos.contains(QStringLiteral("Guardado!")), qPrintable(todos));
    }
}

void PruebaDiscoLleno::copiaFechadaRechazadaAlSincronizar_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("consejo");
    QTest::newRow("disco lleno") << int(ENOSPC)
                                 << QStringLiteral(". Libere espacio en ese disco (borre o mueva archivos que no necesite) "
                                                   "y vuelva a intentarlo.");
    QTest::newRow("cuota agotada") << int(EDQUOT)
                                   << QStringLiteral(". Libere espacio de su cuota en ese disco (borre o mueva archivos que "
                                                     "no necesite) o pida más al administrador, y vuelva a intentarlo.");
    QTest::newRow("error del disco") << int(EIO) << QString();
}

// Ctrl+D on a file system that refuses the sync of the new copy (a network
// file system out of room tells only there): the cause in words and what to
// do, as every other write says it; the day's earlier copy stays.
void PruebaDiscoLleno::copiaFechadaRechazadaAlSincronizar()
{
    QFETCH(int, numero);
    QFETCH(QString, consejo);
    EntornoPrueba e;
    const QString nombre = NombreCopiaBase(AhoraLocal().date());
    e.escribe(nombre, "la copia de esta mañana");
    e.guion.limpia();
    const ResultadoHijo r = EnHijoConLimiteDeArchivo(1LL << 40, [&] {
        qputenv("QV_FALLA", "fdatasync");
        qputenv("QV_FALLA_ERRNO", QByteArray::number(numero));
        qputenv("QV_FALLA_NOMBRE", nombre.toUtf8() + '.');
        CopiaDiariaBase();
        return e.guion.textos();
    });
    QVERIFY(r.terminoBien);
    QCOMPARE(r.textos, QStringList{QStringLiteral("No se pudo crear ") + e.ruta(nombre) + QStringLiteral(":\n")
                                   + CausaDeErrno(numero) + QStringLiteral(" (Error 1034)") + consejo});
    QCOMPARE(e.lee(nombre), QByteArray("la copia de esta mañana"));
    QCOMPARE(QDir(e.carpeta()).entryList({nombre + QLatin1Char('*')}, QDir::Files | QDir::Hidden), QStringList{nombre});
}

QTEST_MAIN(PruebaDiscoLleno)
#include "test_disco_lleno.moc"
