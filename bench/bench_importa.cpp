// Prints what the operator waits for in an ADIF import into a log of 100,000
// QSOs (reading the file, the staging with its duplicate check, the load), and
// the reference it is measured against: the same rows inserted by SQLite at its
// best safe settings (temp_store=MEMORY, the same page cache, one reused
// prepared statement, one transaction, synchronous commits) into a copy of the
// same schema (same indexes, same count triggers). Also times filling 100,000
// rows through the store's row writer against that reference, the read with
// and without the weighing of each value's encoding, and that weighing
// against a scan of the value's bytes.
#include "entregados.h"
#include "support/memoria.h"
#include "exchange/importa.h"
#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/codificacion_texto.h"
#include "platform/mensajes.h"
#include "store/basededatos.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kLog = 100000;
// The most a file may hold: with the program line, 10,000 lines (one more
// record and the window refuses the file).
constexpr int kImportados = kMaximoLineasImportacion - 1;
constexpr int kIntentos = 3;
// The import against its reference: the machine is shared, and one run of
// either varies by half from one to the next.
constexpr int kIntentosAlternados = 6;
// The read with the weighing and without it: each a tenth of a second, and
// the two differ by a few hundredths, less than one read varies.
constexpr int kIntentosPeso = 20;
constexpr int kDuplicados = 2000;  // of the imported records, this many repeat a logged QSO
const QDateTime kInicio(QDate(2015, 1, 1), QTime(0, 0));

QString estacion(int n) { return QStringLiteral("LU%1%2").arg(n % 9 + 1).arg(n, 4, 36, QLatin1Char('A')).toUpper(); }

struct Fila {
    QString modo, banda, mycall, estacion, fecha, hora, rse, rsr, obs, log, frecuencia, sugrid, rnt;
};

// The i-th QSO of the generated log: 20,000 stations, one QSO every 10 minutes.
Fila fila(int i)
{
    const QDateTime t = kInicio.addSecs(qint64(i) * 600);
    return {QStringLiteral("SSB"),       QStringLiteral("40m"),
            QStringLiteral("LU1ABC"),    estacion(i % 20000),
            t.toString(QStringLiteral("dd/MM/yyyy")), t.toString(QStringLiteral("hh:mm:ss")),
            QStringLiteral("59"),        QStringLiteral("59"),
            QStringLiteral("Comentario de prueba"), QStringLiteral("Principal"),
            QStringLiteral("7.100"),     i % 2 ? QStringLiteral("GF05") : QString(),
            QStringLiteral("1")};
}

bool preparaCarpeta(const QString &carpeta)
{
    const QString destino = QDir(carpeta).filePath(QStringLiteral("base0.mdb"));
    if (!CopiaEntregados(carpeta, {"base0.mdb"}))
        return false;
    FijaCarpetaPrograma(carpeta);
    return VerificaColumnasNuevas();
}

// Fills the log through Base::agregaFila in one transaction; seconds. The rows
// are made before the clock starts, as for the reference.
double llenaConEscritor()
{
    std::vector<QMap<int, QString>> filas;
    filas.reserve(kLog);
    for (int i = 0; i < kLog; ++i) {
        const Fila f = fila(i);
        filas.push_back({{1, f.modo},  {2, f.banda},     {3, f.mycall},      {4, f.estacion},
                         {5, f.fecha}, {6, f.hora},      {7, f.rse},         {8, f.rsr},
                         {9, f.obs},   {11, f.log},      {12, f.frecuencia}, {14, f.sugrid},
                         {15, f.rnt}});
    }
    Base b;
    if (!b.abre() || !b.empiezaTransaccion())
        return -1;
    QElapsedTimer reloj;
    reloj.start();
    for (const QMap<int, QString> &m : filas) {
        if (b.agregaFila(QStringLiteral("Tabla1"), m) < 0) {
            std::fprintf(stderr, "agregaFila: %s\n", b.error().descripcion.toUtf8().constData());
            return -1;
        }
    }
    if (!b.confirmaTransaccion())
        return -1;
    return reloj.nsecsElapsed() / 1e9;
}

// The same rows with SQLite alone: the schema of `origen`, temp_store in
// memory, one reused prepared statement, one transaction; seconds for `filas` rows.
double insercionDeReferencia(const QString &origen, const QString &destino, int filas)
{
    std::vector<QByteArray> esquema;
    {
        Base b;
        b.abre(origen);
        Consulta q(b, QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                                     "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END"));
        while (q.siguiente())
            esquema.push_back(q.campo(0).toUtf8());
    }
    sqlite3 *db = nullptr;
    sqlite3_open(destino.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY; PRAGMA cache_size=-262144", nullptr, nullptr, nullptr);
    for (const QByteArray &s : esquema)
        if (sqlite3_exec(db, s.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "esquema: %s\n", sqlite3_errmsg(db));
    // The rows are made before the clock starts: only SQLite's work is timed.
    std::vector<std::vector<QByteArray>> datos;
    datos.reserve(filas);
    for (int i = 0; i < filas; ++i) {
        const Fila f = fila(i);
        datos.push_back({f.modo.toUtf8(), f.banda.toUtf8(), f.mycall.toUtf8(), f.estacion.toUtf8(),
                         FechaParaBase(f.fecha).toUtf8(), HoraParaBase(f.hora).toUtf8(), f.rse.toUtf8(),
                         f.rsr.toUtf8(), f.obs.toUtf8(), f.log.toUtf8(), f.frecuencia.toUtf8(), f.sugrid.toUtf8(),
                         f.rnt.toUtf8()});
    }
    QElapsedTimer reloj;
    reloj.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Tabla1 ([Modo],[Banda],[MyCall],[Estacion],[Fecha],[Hora],[RSE],[RSR],[Obs],"
                       "[Nombre Log],[Frecuencia],[SuGrid],[RnT]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (const auto &d : datos) {
        for (int k = 0; k < int(d.size()); ++k)
            sqlite3_bind_text(st, k + 1, d[k].constData(), int(d[k].size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "referencia: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double s = reloj.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return s;
}

// One read of `ruta` as the import reads it: its outcome, its seconds, and
// the memory (kB) before it and at its peak.
struct LecturaMedida {
    LecturaImportacion r;
    ArchivoADIFLeido leido;
    double s = 0;
    long long antes = 0, pico = 0;
};

LecturaMedida leeMidiendo(const QString &ruta)
{
    LecturaMedida m;
    // Freed memory goes back to the system first, so that what the reading
    // takes shows in the peak.
    malloc_trim(0);
    ReiniciaPicoMemoria();
    m.antes = MemoriaResidenteKB();
    QElapsedTimer reloj;
    reloj.start();
    QString causa;
    m.r = LeeArchivoImportacion(ruta, &m.leido, {}, &causa);
    m.s = reloj.nsecsElapsed() / 1e9;
    m.pico = PicoMemoriaKB();
    return m;
}

// kImportados records as another logger writes them, in UTF-8 or
// Windows-1252; the first kDuplicados repeat logged QSOs 3 minutes later, the
// rest are new stations.
QByteArray archivoADIF(int registros = kImportados, bool utf8 = true)
{
    QByteArray a = "Generado para la medición\r\n<ADIF_VER:5>3.1.4\r\n<PROGRAMID:6>WSJT-X\r\n<EOH>\r\n";
    auto campo = [&a, utf8](const char *tag, const QString &v) {
        const QByteArray b = utf8 ? v.toUtf8() : AAnsi(v);
        a += '<' + QByteArray(tag) + ':' + QByteArray::number(b.size()) + '>' + b + ' ';
    };
    for (int k = 0; k < registros; ++k) {
        QString call, fecha, hora;
        if (k < kDuplicados) {
            const int i = (k * 37) % kLog;
            const QDateTime t = kInicio.addSecs(qint64(i) * 600 + 180);
            call = estacion(i % 20000);
            fecha = t.toString(QStringLiteral("yyyyMMdd"));
            hora = t.toString(QStringLiteral("hhmmss"));
        } else {
            const QDateTime t = kInicio.addSecs(qint64(kLog) * 600 + qint64(k) * 120);
            call = QStringLiteral("K%1X").arg(k);
            fecha = t.toString(QStringLiteral("yyyyMMdd"));
            hora = t.toString(QStringLiteral("hhmmss"));
        }
        campo("call", call);
        campo("QSO_DATE", fecha);
        campo("TIME_ON", hora);
        campo("BAND", QStringLiteral("40m"));
        campo("FREQ", QStringLiteral("7.100"));
        campo("MODE", QStringLiteral("SSB"));
        campo("RST_SENT", QStringLiteral("59"));
        campo("RST_RCVD", QStringLiteral("57"));
        campo("STATION_CALLSIGN", QStringLiteral("LU1ABC"));
        campo("GRIDSQUARE", QStringLiteral("FN42"));
        campo("COMMENT", QStringLiteral("Señal fuerte, 73 de José"));
        a += "<EOR>\r\n";
    }
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MuestraMensajes(RespOk);
    QTemporaryDir dir;
    if (!preparaCarpeta(dir.path()))
        return 1;
    const QString baseOriginal = QDir(dir.path()).filePath(QStringLiteral("base0.mdb"));
    const QString copiaVacia = QDir(dir.path()).filePath(QStringLiteral("vacia.mdb"));
    QFile::copy(baseOriginal, copiaVacia);

    // The machine is shared: each side runs kIntentos times, alternately, and
    // the best run of each counts.
    double escritor = 1e9, referencia = 1e9;
    const QString copiaLlena = QDir(dir.path()).filePath(QStringLiteral("llena.mdb"));
    for (int k = 0; k < kIntentos; ++k) {
        QFile::remove(baseOriginal);
        QFile::copy(copiaVacia, baseOriginal);
        escritor = qMin(escritor, llenaConEscritor());
        const QString ref = QDir(dir.path()).filePath(QStringLiteral("ref.db"));
        QFile::remove(ref);
        referencia = qMin(referencia, insercionDeReferencia(copiaVacia, ref, kLog));
    }
    QFile::copy(baseOriginal, copiaLlena);
    const double tasaReferencia = kLog / referencia;
    std::printf("Llenar %d filas de Tabla1 en una transacción (mejor de %d):\n", kLog, kIntentos);
    std::printf("  escritor de filas (Base::agregaFila): %8.3f s  %10.0f filas/s\n", escritor, kLog / escritor);
    std::printf("  referencia SQLite (temp_store=MEMORY, sentencia reutilizada): %8.3f s  %10.0f filas/s\n", referencia,
                tasaReferencia);
    std::printf("  escritor / referencia: %.2f (debe ser <= 2)\n", escritor / referencia);

    ReiniciaGlobales();
    form1();
    LogEnUso = QStringLiteral("Principal");
    const QByteArray archivo = archivoADIF();

    const QString rutaArchivo = QDir(dir.path()).filePath(QStringLiteral("importa.adi"));
    {
        QFile f(rutaArchivo);
        f.open(QIODevice::WriteOnly);
        f.write(archivo);
    }
    QElapsedTimer reloj;
    QString causa;
    double lectura = 1e9, espera = 1e9, cargaS = 1e9, total = 1e9;
    ResumenImportacion resumen;
    ContadoresImportacion c;
    FinEtapa fin = FinEtapa::Completa;
    ResultadoCarga carga;
    // The import and the reference take turns, so that both meet the same
    // load of the machine; the best of each is compared.
    const QString ref = QDir(dir.path()).filePath(QStringLiteral("ref.db"));
    double referenciaAlternada = 1e9;
    for (int k = 0; k < kIntentosAlternados; ++k) {
        QFile::remove(ref);
        referenciaAlternada = qMin(referenciaAlternada, insercionDeReferencia(copiaVacia, ref, kLog));
        QFile::remove(baseOriginal);
        QFile::copy(copiaLlena, baseOriginal);
        reloj.start();
        ArchivoADIFLeido leido;
        const LecturaImportacion comoLeido = LeeArchivoImportacion(rutaArchivo, &leido, {}, &causa);
        resumen = ResumeADIF(leido);
        const double l = reloj.nsecsElapsed() / 1e9;
        if (comoLeido != LecturaImportacion::Leida)
            std::fprintf(stderr, "el archivo de %d registros no se leyó entero\n", kImportados);
        reloj.start();
        ErrorBase error;
        c = ContadoresImportacion();
        VaciaTabla3(&error);
        fin = LlenaTabla3(resumen.registros, false, QString(), &c, {}, &error);
        const double e = reloj.nsecsElapsed() / 1e9;
        reloj.start();
        carga = CargaTabla3(true, {});
        const double g = reloj.nsecsElapsed() / 1e9;
        if (l + e + g < total) {
            lectura = l;
            espera = e;
            cargaS = g;
            total = l + e + g;
        }
    }

    std::printf("\nImportar %d registros (%d duplicados) en un log de %d QSOs (%.1f MB de ADIF; mejor de %d, "
                "alternando con la referencia):\n",
                kImportados, kDuplicados, kLog, archivo.size() / 1e6, kIntentosAlternados);
    std::printf("  registros leídos: %lld, nuevos %d, duplicados %d, errores %d; cargados %d%s%s\n",
                qint64(resumen.registros.size()), c.nuevos, c.duplicados, c.fecha + c.qtr + c.banda + c.adif,
                carga.cargados, fin == FinEtapa::Completa ? "" : " (ESPERA INCOMPLETA)",
                carga.fin == FinEtapa::Completa ? "" : " (CARGA INCOMPLETA)");
    std::printf("  lectura del archivo: %8.3f s  %10.0f registros/s\n", lectura, kImportados / lectura);
    std::printf("  tabla de espera:     %8.3f s  %10.0f registros/s\n", espera, kImportados / espera);
    std::printf("  carga en el log:     %8.3f s  %10.0f registros/s\n", cargaS, kImportados / cargaS);
    std::printf("  importación entera:  %8.3f s  %10.0f registros/s\n", total, kImportados / total);
    std::printf("  referencia SQLite en los mismos turnos: %8.3f s  %10.0f filas/s\n", referenciaAlternada,
                kLog / referenciaAlternada);
    std::printf("  importación / referencia: %.2f (debe ser >= 0.25)\n",
                (kImportados / total) / (kLog / referenciaAlternada));

    // What the weighing of each value's two readings adds to the read: the
    // same file read with it and without it (each value then only checked
    // for which readings can read it), in turns, the best of each.
    std::printf("\nLectura de los %d registros con el peso de las dos lecturas y sin él (mejor de %d, alternando; "
                "carga de la máquina: %s):\n",
                kImportados, kIntentosPeso, CargaDeLaMaquina().constData());
    for (const bool utf8 : {true, false}) {
        const QString ruta = QDir(dir.path()).filePath(QStringLiteral("peso.adi"));
        {
            QFile f(ruta);
            f.open(QIODevice::WriteOnly);
            f.write(archivoADIF(kImportados, utf8));
        }
        double con = 1e9, sin = 1e9;
        for (int k = 0; k < 2 * kIntentosPeso; ++k) {
            const bool pesa = k % 2 == 0;
            PesaRarezas(pesa);
            reloj.start();
            ArchivoADIFLeido leido;
            LeeArchivoImportacion(ruta, &leido, {}, &causa);
            const ResumenImportacion r = ResumeADIF(leido);
            const double s = reloj.nsecsElapsed() / 1e9;
            if (r.registros.size() != kImportados)
                std::fprintf(stderr, "se leyeron %lld registros\n", qint64(r.registros.size()));
            (pesa ? con : sin) = qMin(pesa ? con : sin, s);
        }
        PesaRarezas(true);
        std::printf("  %-13s con el peso %6.3f s, sin él %6.3f s: el peso añade %+.0f %% (debe ser <= 15 %%)\n",
                    utf8 ? "UTF-8:" : "Windows-1252:", con, sin, (con / sin - 1) * 100);
        QFile::remove(ruta);
    }
    // A value beyond ASCII against one scan of its bytes (whether they are
    // UTF-8): what weighing it costs, per value, best of a few rounds.
    std::printf("\nPeso de un valor frente a un recorrido de sus bytes (mejor de 5 vueltas):\n");
    const QString frase = QStringLiteral("Señal fuerte, 73 de José; ");
    const std::pair<const char *, QByteArray> muestras[] = {
        {"observación corta, UTF-8", frase.toUtf8()},
        {"observación corta, Windows-1252", AAnsi(frase)},
        {"60000 caracteres, UTF-8", frase.repeated(60000 / frase.size()).toUtf8()},
        {"60000 caracteres, ASCII con un acento al final",
         QByteArray(60000, 'x') + QStringLiteral("é").toUtf8()},
    };
    for (const auto &[nombre, bytes] : muestras) {
        const int veces = qMax(20, int(2000000 / bytes.size()));
        double peso = 1e9, recorrido = 1e9;
        volatile int nada = 0;
        for (int vuelta = 0; vuelta < 5; ++vuelta) {
            reloj.start();
            for (int k = 0; k < veces; ++k)
                nada = nada + PesaLecturas(bytes).rarezasAnsi;
            peso = qMin(peso, reloj.nsecsElapsed() / 1e3 / veces);
            reloj.start();
            for (int k = 0; k < veces; ++k)
                nada = nada + EsUtf8Valido(bytes);
            recorrido = qMin(recorrido, reloj.nsecsElapsed() / 1e3 / veces);
        }
        std::printf("  %-48s %8.2f µs, el recorrido %8.2f µs: %5.1f veces\n", nombre, peso, recorrido,
                    peso / recorrido);
    }

    // One record more than the window takes: refused while it is read, without
    // holding it; and a file of 10,001 records with long remarks, as the
    // window meets it.
    for (const auto &[registros, nota] : {std::pair{kImportados + 1, 0}, std::pair{10001, 1000}}) {
        QByteArray grande = archivoADIF(registros);
        if (nota)
            grande.replace("<EOR>", "<NOTES:" + QByteArray::number(nota) + ">" + QByteArray(nota, 'x') + "<EOR>");
        const QString ruta = QDir(dir.path()).filePath(QStringLiteral("grande.adi"));
        {
            QFile f(ruta);
            f.open(QIODevice::WriteOnly);
            f.write(grande);
        }
        const qint64 bytes = grande.size();
        grande = QByteArray();
        const auto [r, nada, s, antes, pico] = leeMidiendo(ruta);
        std::printf("\nArchivo de %d registros (%.1f MB): %s en %.3f s; memoria %+.1f MB sobre la de antes "
                    "(%.2f veces el archivo, debe ser < 4)\n",
                    registros, bytes / 1e6, r == LecturaImportacion::Excede ? "rechazado" : "NO RECHAZADO", s,
                    (pico - antes) / 1024.0, (pico - antes) * 1024.0 / bytes);
    }
    // Bytes that a reader could be made to hold: a "<" that no ">" closes,
    // and a length that nothing ends, each followed by text of growing size.
    // Time per MB should stay flat, and the memory within a few pieces.
    std::printf("\nArchivos que no cierran lo que abren (trozo de lectura de %lld kB; preparación entera, dos pasadas):\n",
                kTrozoLecturaImportacion / 1024);
    const std::pair<const char *, QByteArray> aperturas[] = {
        {"un < sin cerrar", QByteArray("<CALL:5>LU1AA<EOR> nota 3 < 4 ")},
        {"un largo de 999999999", QByteArray("<CALL:5>LU1AA<COMMENT:999999999>")}};
    for (const auto &[nombre, apertura] : aperturas) {
        for (int megas : {10, 20, 40, 80, 160}) {
            const QString ruta = QDir(dir.path()).filePath(QStringLiteral("abierto.adi"));
            {
                QFile f(ruta);
                f.open(QIODevice::WriteOnly);
                f.write("<PROGRAMID:4>Otro<EOH>\r\n" + apertura);
                QByteArray mega;
                for (int k = 0; k < 16384; ++k)
                    mega += QByteArray(62, 'x') + "\r\n";
                for (int k = 0; k < megas; ++k)
                    f.write(mega);
                f.write("<EOR><CALL:5>LU2BB<EOR>\r\n");
            }
            const auto [r, leido, s, antes, pico] = leeMidiendo(ruta);
            std::printf("  %-22s %4d MB: %s en %7.3f s, %6.1f ms/MB; memoria %+7.2f MB (%.2f trozos, debe ser < 4)\n",
                        nombre, megas, r == LecturaImportacion::Leida ? "leído" : "NO LEÍDO", s, s * 1000 / megas,
                        (pico - antes) / 1024.0, (pico - antes) * 1024.0 / kTrozoLecturaImportacion);
            QFile::remove(ruta);
        }
    }

    // One record of very many fields, each with a name of its own: fields
    // whose length runs into the next one, and fields that are read whole.
    // Time per MB should stay flat, and the memory within a few pieces.
    {
        std::printf("\nUn registro de muchos campos distintos (carga de la máquina: %s):\n",
                    CargaDeLaMaquina().constData());
    }
    struct Muchos {
        const char *nombre;
        const char *formato;  // one field, %d its number
    };
    const Muchos muchos[] = {{"campos que se pasan", "<F%d:60000>x"},
                           {"se pasan, con acentos", "<F%d:60000>\xC3\xA9"},
                           {"campos distintos", "<F%d:1>x"}};
    for (const Muchos &m : muchos) {
        const bool pasan = QByteArray(m.formato).contains("60000");
        const std::vector<int> tamanos =
            pasan ? std::vector<int>{50000, 100000, 200000} : std::vector<int>{1875000, 3750000, 7500000};
        for (int campos : tamanos) {
            const QString ruta = QDir(dir.path()).filePath(QStringLiteral("campos.adi"));
            qint64 bytes = 0;
            {
                QFile f(ruta);
                f.open(QIODevice::WriteOnly);
                QByteArray bloque = "<PROGRAMID:4>Otro<EOH>\r\n<CALL:5>LU1AA";
                const QByteArray formato(m.formato);
                const QByteArray antesDelNumero = formato.left(formato.indexOf("%d"));
                const QByteArray trasElNumero = formato.mid(formato.indexOf("%d") + 2);
                for (int k = 0; k < campos; ++k) {
                    bloque += antesDelNumero + QByteArray::number(k) + trasElNumero;
                    if (bloque.size() > (1 << 20)) {
                        bytes += f.write(bloque);
                        bloque.clear();
                    }
                }
                bloque += "<EOR><CALL:5>LU2BB<EOR>\r\n";
                bytes += f.write(bloque);
            }
            const auto [r, leido, s, antes, pico] = leeMidiendo(ruta);
            const double megas = bytes / 1e6;
            std::printf("  %-20s %8d (%6.1f MB): %s en %7.3f s, %6.1f ms/MB; memoria %+7.2f MB (%.2f trozos)\n",
                        m.nombre, campos, megas,
                        r == LecturaImportacion::Leida && leido.registros.size() == 2 ? "leído" : "NO LEÍDO", s,
                        s * 1000 / megas, (pico - antes) / 1024.0,
                        (pico - antes) * 1024.0 / kTrozoLecturaImportacion);
            QFile::remove(ruta);
        }
    }

    DestruyeFormularios();
    FijaCarpetaPrograma(QString());
    return 0;
}
