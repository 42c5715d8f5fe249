// Prints what the operator waits for at the first start after the program was
// updated: a log of the earlier layout (500,000 QSOs, most of them in logs
// whose names carry accents, and a contest) brought to the current layout,
// until the main window shows its first page. Also the file's size before and
// after, and the time of a second start that finds nothing to do.
#include "entregados.h"
#include "store/base_antigua.h"

#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The earlier layout filled by SQL alone: `qsos` QSOs spread over logs named
// in several spellings, a header row per log, and a contest of a tenth as many.
bool creaBaseAntigua(const QString &ruta, int qsos)
{
    QFile::remove(ruta);
    Base b;
    if (!b.crea(ruta))
        return false;
    for (const QString &s : SentenciasEsquemaAntiguo())
        if (!b.ejecuta(s)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(s), qPrintable(b.error().descripcion));
            return false;
        }
    const bool ok =
        b.empiezaTransaccion()
        && b.ejecuta(QStringLiteral("INSERT INTO Tabla1 ([Modo], [Nombre Log]) VALUES ('', 'Año 2024'), ('', 'Principal'), "
                                    "('', 'Córdoba Portátil')"))
        && b.ejecuta(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
            "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], [Operador], "
            "[Nombre Log], [Frecuencia], [MiGrid], [SuGrid], [RnT], [Nombre_Sat], [Argento], [SOTA]) "
            "SELECT CASE i % 3 WHEN 0 THEN 'SSB' WHEN 1 THEN 'CW' ELSE 'FM' END, "
            "CASE i % 5 WHEN 0 THEN '40m' WHEN 1 THEN '20m' WHEN 2 THEN '80m' WHEN 3 THEN '15m' ELSE '10m' END, "
            "'LU1ABC', 'LU' || (1 + i % 9) || char(65 + (i / 9) % 26, 65 + (i / 234) % 26, 65 + (i / 6084) % 26), "
            "date('2015-01-01', '+' || (i * 377 / 86400) || ' days'), time(i * 377 % 86400, 'unixepoch'), '59', '59', "
            "CASE i % 6 WHEN 0 THEN 'José en Córdoba, AÑO nuevo' ELSE 'QSO numero ' || i END, 'LU1ABC', "
            "CASE i % 4 WHEN 0 THEN 'Año 2024' WHEN 1 THEN 'AÑO 2024' WHEN 2 THEN 'Córdoba Portátil' ELSE 'Principal' END, "
            "'7.100', 'GF05TJ', '', '1', '', CASE i % 7 WHEN 0 THEN 'Córdoba' ELSE '' END, '' FROM n"),
                     {qsos})
        && b.ejecuta(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
            "INSERT INTO Tabla2 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Nombre Log], "
            "[Frecuencia], [RnT], [Nombre_Sat]) "
            "SELECT 'CW', '40m', 'LU1ABC', 'LU' || (1 + i % 9) || char(65 + i % 26, 65 + (i / 26) % 26), '20240616', "
            "printf('%04d', i % 2400), '599 ' || i, '599 ' || (i + 7), "
            "CASE i % 2 WHEN 0 THEN 'Día del Padre' ELSE 'DÍA DEL PADRE' END, '7025', 'Día del Padre', 'Incremental' FROM n"),
                     {qsos / 10})
        && b.confirmaTransaccion();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(b.error().descripcion));
    return ok;
}

struct Cifras {
    double primeraPagina = 0, segundoArranque = 0;
    qint64 antes = 0, despues = 0;
    int filas = 0;
};

// From the main window's making (its start-up runs the probe) to the first
// page of the log in use in its list.
double arranca(int *filas)
{
    DestruyeFormularios();
    ReiniciaGlobales();
    QElapsedTimer t;
    t.start();
    Form1 *f = form1();
    f->Timer2->stop();
    f->Timer2_Timer();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *filas = f->ListView2->topLevelItemCount();
    return ms;
}

Cifras mide(int qsos)
{
    QTemporaryDir dir;
    FijaCarpetaPrograma(dir.path());
    PreparaCarpetaConfigurada(dir.path());
    QFile ini(QDir(dir.path()).filePath(QStringLiteral("config.ini")));
    QByteArray texto;
    if (ini.open(QIODevice::ReadOnly))
        texto = ini.readAll();
    ini.close();
    texto.replace("LogenUso=Principal", "LogenUso=A\xf1o 2024");  // config.ini is Windows-1252
    if (ini.open(QIODevice::WriteOnly))
        ini.write(texto);
    ini.close();
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("base0.mdb"));
    Cifras c;
    if (!creaBaseAntigua(ruta, qsos))
        return c;
    c.antes = QFileInfo(ruta).size();
    c.primeraPagina = arranca(&c.filas);
    c.despues = QFileInfo(ruta).size();
    int filas = 0;
    c.segundoArranque = arranca(&filas);
    std::printf("%7d QSOs (más %d de concurso)\n", qsos, qsos / 10);
    std::printf("    primer arranque hasta la primera página (%d filas): %9.0f ms\n", c.filas, c.primeraPagina);
    std::printf("    segundo arranque hasta la primera página:          %9.0f ms\n", c.segundoArranque);
    std::printf("    base0.mdb antes: %.1f MB, después: %.1f MB (%.2f)\n", c.antes / 1e6, c.despues / 1e6,
                double(c.despues) / double(qMax<qint64>(c.antes, 1)));
    const QStringList sobrantes = QDir(dir.path()).entryList({QStringLiteral("base0*")}, QDir::Files);
    std::printf("    archivos base0* en la carpeta: %s\n", qPrintable(sobrantes.join(QStringLiteral(", "))));
    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MuestraMensajes(RespOk);
    // "--deja <carpeta> <qsos>": only writes the earlier layout there, to start
    // the program on it and watch its first start.
    if (argc > 3 && QByteArray(argv[1]) == "--deja")
        return creaBaseAntigua(QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("base0.mdb")),
                               QByteArray(argv[3]).toInt())
                   ? 0
                   : 1;
    int total = 500000;
    if (argc > 1)
        total = QByteArray(argv[1]).toInt();
    mide(1000);
    std::printf("\n");
    mide(50000);
    std::printf("\n");
    mide(total);
    return 0;
}
