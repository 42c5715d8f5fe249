#include "exchange/importa.h"

#include "exchange/adif_registros.h"
#include "platform/causas.h"
#include "platform/textos.h"
#include "store/basededatos.h"
#include "store/busquedas.h"
#include "store/escrituras.h"
#include "store/globales.h"
#include "store/indicativos.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

ResumenImportacion ResumeADIF(const ArchivoADIFLeido &a)
{
    ResumenImportacion r;
    r.lineas = 1 + int(a.registros.size());
    r.programa = a.mencionaEQSL ? QStringLiteral("Export from ") + QLatin1String(kHostEQSL) : a.programa;
    r.registroSinFin = a.registroSinFin;
    r.codificacionJuzgada = a.codificacionJuzgada;
    r.llamadaSinFin = a.llamadaSinFin;
    QSet<QString> vistas;
    for (const RegistroADIFLeido &x : a.registros) {
        if (x.tiene(QStringLiteral("STATION_CALLSIGN"))) {
            const QString s = x.valor(QStringLiteral("STATION_CALLSIGN"));
            if (!vistas.contains(s)) {
                vistas.insert(s);
                r.senales << s;
            }
        }
        // A record whose CALL could not be read is still one of the file's
        // QSOs: it is counted as faulty, never passed over.
        if (x.nombraLlamada)
            r.registros << x;
    }
    return r;
}

namespace {
constexpr qint64 kTrozoLectura = kTrozoLecturaImportacion;

// How long a read waits for a file that keeps it waiting (a pipe whose
// writer stalls) before `avance` is asked again whether to go on.
constexpr int kMsEsperaLectura = 100;

// One pass over the file; false when it stopped early or failed. The file is
// opened and read without blocking, so that one that gives nothing for a
// while (a pipe, a device) never holds a stop back: the wait is a poll, and
// `avance` is asked between its turns too.
LecturaImportacion pasaArchivo(const QString &ruta, LectorADIF &lector, const std::function<bool(bool)> &avance,
                               bool conLimite, QString *error)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = CausaEnCastellano(qt_error_string(errno));
        return LecturaImportacion::Fallo;
    }
    const auto cierra = qScopeGuard([fd] { ::close(fd); });
    QByteArray trozo;
    while (true) {
        trozo.resize(kTrozoLectura);
        pollfd espera{fd, POLLIN, 0};
        const int listo = ::poll(&espera, 1, kMsEsperaLectura);
        if (listo < 0 && errno != EINTR) {
            *error = CausaEnCastellano(qt_error_string(errno));
            return LecturaImportacion::Fallo;
        }
        if (listo <= 0) {
            if (avance && !avance(!conLimite))
                return LecturaImportacion::Detenida;
            continue;
        }
        const ssize_t n = ::read(fd, trozo.data(), size_t(kTrozoLectura));
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            *error = CausaEnCastellano(qt_error_string(errno));
            return LecturaImportacion::Fallo;
        }
        trozo.resize(n);
        lector.lee(trozo, n == 0);
        // The program line and one line per record.
        if (conLimite && 1 + lector.registrosLeidos() > kMaximoLineasImportacion)
            return LecturaImportacion::Excede;
        if (avance && !avance(!conLimite))
            return LecturaImportacion::Detenida;
        if (n == 0)
            return LecturaImportacion::Leida;
    }
}
} // namespace

LecturaImportacion LeeArchivoImportacion(const QString &ruta, ArchivoADIFLeido *archivo,
                                         const std::function<bool(bool)> &avance, QString *error)
{
    {
        LectorADIF cuenta(false);
        const LecturaImportacion r = pasaArchivo(ruta, cuenta, avance, true, error);
        if (r != LecturaImportacion::Leida)
            return r;
    }
    // Only what the import reads is held: another logger's file may give each
    // QSO hundreds of fields of its own.
    LectorADIF lector;
    lector.guardaSolo(CamposQueLeeLaImportacionADIF());
    // Nor more of a value than the import stores: a file of long remarks
    // costs what their stored starts cost.
    lector.guardaHasta(LargosQueGuardaLaImportacionADIF());
    const LecturaImportacion r = pasaArchivo(ruta, lector, avance, false, error);
    if (r == LecturaImportacion::Leida)
        *archivo = lector.resultado();
    return r;
}

QStringList ContadoresImportacion::lineasDeError() const
{
    QStringList r;
    const std::pair<int, const char *> lineas[] = {
        {fecha, " error(es) Fecha"}, {qtr, " error(es) QTR"}, {banda, " error(es) Banda/Frec."}, {adif, " error(es) ADIF."}};
    for (const auto &[n, texto] : lineas)
        if (n > 0)
            r << QStringLiteral("> ") + QString::number(n) + QLatin1String(texto);
    return r + cortados;
}

namespace {
// A file chooses its field names: only a bounded start of each is quoted.
QString nombresDeCampos(const QStringList &campos)
{
    QStringList nombres;
    for (const QString &c : campos.mid(0, 4))
        nombres << Acota(c, 30);
    if (campos.size() > 4)
        nombres << QStringLiteral("…");
    return nombres.join(QStringLiteral(", "));
}
} // namespace

QString LineaDeCampoCortado(const QString &estacion, const QStringList &campos)
{
    return QStringLiteral("> ") + Acota(estacion, 20) +
           (campos.size() == 1 ? QStringLiteral(": se descartó ") : QStringLiteral(": se descartaron ")) +
           nombresDeCampos(campos) + QStringLiteral(" (largo erróneo)");
}

QString LineaDeControles(const QString &estacion, const QStringList &campos)
{
    return QStringLiteral("> ") + Acota(estacion, 20) + QStringLiteral(": caracteres de control cambiados por blancos en ")
           + nombresDeCampos(campos);
}

QString LineaDeValorConControles(const QString &estacion, const QStringList &campos)
{
    return QStringLiteral("> ") + Acota(estacion, 20) +
           (campos.size() == 1 ? QStringLiteral(": se descartó ") : QStringLiteral(": se descartaron ")) +
           nombresDeCampos(campos) + QStringLiteral(" (caracteres de control)");
}

QString LineaDeValorEnAnsi(const QString &estacion, const QStringList &campos)
{
    return QStringLiteral("> ") + Acota(estacion, 20) + QStringLiteral(": ") + nombresDeCampos(campos)
           + (campos.size() == 1 ? QStringLiteral(" no era UTF-8, se leyó como Windows-1252")
                                 : QStringLiteral(" no eran UTF-8, se leyeron como Windows-1252"));
}

QString LineaDeValorEnUtf8(const QString &estacion, const QStringList &campos)
{
    return QStringLiteral("> ") + Acota(estacion, 20) + QStringLiteral(": ") + nombresDeCampos(campos)
           + (campos.size() == 1 ? QStringLiteral(" no era Windows-1252, se leyó como UTF-8")
                                 : QStringLiteral(" no eran Windows-1252, se leyeron como UTF-8"));
}

QString LineaDeLecturaJuzgada(const QString &estacion, const QStringList &campos, const QString &codificacion,
                              const QString &resto)
{
    return QStringLiteral("> ") + Acota(estacion, 20) + QStringLiteral(": ") + nombresDeCampos(campos)
           + (campos.size() == 1 ? QStringLiteral(" se leyó como ") : QStringLiteral(" se leyeron como ")) + codificacion
           + QStringLiteral(", el resto del archivo como ") + resto;
}

QString LineaDeValorQueParece(const QString &estacion, const QStringList &campos, const QString &parece,
                              const QString &declarada)
{
    return QStringLiteral("> ") + Acota(estacion, 20) + QStringLiteral(": ") + nombresDeCampos(campos)
           + (campos.size() == 1 ? QStringLiteral(" parece ") : QStringLiteral(" parecen ")) + parece
           + (campos.size() == 1 ? QStringLiteral("; se guardó tal como lo lee ")
                                 : QStringLiteral("; se guardaron tal como los lee "))
           + declarada + (campos.size() == 1 ? QStringLiteral(", revíselo") : QStringLiteral(", revíselos"));
}

QString LineaDeCodificacionJuzgada(const QString &codificacion)
{
    return QStringLiteral("> El archivo se leyó como ") + codificacion + QStringLiteral(", juzgado por su contenido");
}

QString LineaDeRechazo(const QString &estacion, const QString &motivo)
{
    return QStringLiteral("> ") + (estacion.isEmpty() ? QStringLiteral("(sin CALL)") : Acota(estacion, 20))
           + QStringLiteral(": ") + motivo + QStringLiteral(", no se importó");
}

QString LineaDeEORPerdido(const QString &estacion, const QString &siguiente)
{
    if (siguiente.isEmpty())
        return QStringLiteral("> ") + Acota(estacion, 20) + QStringLiteral(": faltaba su <EOR>");
    return QStringLiteral("> ") + Acota(estacion, 20) + QStringLiteral(" y ") + Acota(siguiente, 20)
           + QStringLiteral(": faltaba el <EOR> entre los dos QSOs, se leyeron por separado");
}

QString LineaDeRechazoPorControles(const QString &estacion, const QString &campo)
{
    return QStringLiteral("> ") + Acota(estacion, 20) + QStringLiteral(": ") + campo
           + QStringLiteral(" con caracteres de control, no se importó");
}

namespace {

// What the conversion made up for each staged row (its RellenoADIF flags),
// and, for a row of the program's own backup, that it goes into the log it
// names and keeps its upload state as stored, by the row's id in Tabla3;
// rows without any of these are not listed. Kept while the staged rows wait
// for their load: the table holds the values, this which of them the file
// really carried and how they are meant.
struct MarcasEnEspera {
    unsigned rellenados = 0;
    bool logDelArchivo = false;
    bool rntExacto = false;
};
QHash<qint64, MarcasEnEspera> marcasEnEspera;

bool tablaCompleta(Base &base)
{
    const QStringList cols = base.columnas(QStringLiteral("Tabla3"));
    for (const char *c : {"Perfil", "SOTA", "IOTA", "POTA", "MYSOTA"})
        if (!cols.contains(QLatin1String(c), Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace

bool VaciaTabla3(ErrorBase *error)
{
    marcasEnEspera.clear();
    Base base;
    if (base.abre() && !tablaCompleta(base)) {
        base.cierra();
        AgregaColumnasNuevas();
    }
    if (!base.abierta())
        base.abre();
    if (base.abierta() && base.ejecuta(QStringLiteral("DELETE FROM Tabla3")))
        return true;
    if (error)
        *error = base.error();
    return false;
}

FinEtapa LlenaTabla3(const QList<RegistroADIFLeido> &registros, bool desdeRnT, const QString &senalForzada,
                     ContadoresImportacion *c, const SeguimientoImportacion &seguimiento, ErrorBase *error,
                     bool propio)
{
    Base base;
    if (!base.abre() || !base.empiezaTransaccion()) {
        if (error)
            *error = base.error();
        return FinEtapa::Fallo;
    }
    FinEtapa fin = FinEtapa::Completa;
    for (int i = 0; i < registros.size(); ++i) {
        const QSOImportado q = ConvierteRegistroADIF(registros.at(i), desdeRnT, senalForzada, propio);
        const QString log = q.NombreLog.isEmpty() ? LogEnUso : q.NombreLog;
        if (q.sinBandaNiFrecuencia)
            ++c->banda;
        switch (q.error) {
        case ErrorImportacion::ADIF: ++c->adif; break;
        case ErrorImportacion::Fecha: ++c->fecha; break;
        case ErrorImportacion::QTR: ++c->qtr; break;
        case ErrorImportacion::Ninguno: break;
        }
        // Two QSOs run together by a lost <EOR> were read apart: both named.
        const RegistroADIFLeido &r = registros.at(i);
        if (r.sinEOR)
            c->cortados << LineaDeEORPerdido(q.Estacion, r.sigueOtroQSO && i + 1 < registros.size()
                                                             ? LlamadaDeRegistroADIF(registros.at(i + 1))
                                                             : QString());
        // A refused record is counted; one refused for a control character
        // is also named with its cause, and a value dropped for one is named
        // whether or not the QSO is kept, unless the record was refused for it.
        if (!q.rechazoPorControles.isEmpty())
            c->cortados << LineaDeRechazoPorControles(q.Estacion, q.rechazoPorControles);
        else if (!q.descartados.isEmpty())
            c->cortados << LineaDeValorConControles(q.Estacion, q.descartados);
        // Every other refused record is named too, with what was wrong: a
        // count alone leaves the operator to search the file for it.
        if (q.error != ErrorImportacion::Ninguno && q.rechazoPorControles.isEmpty())
            c->cortados << LineaDeRechazo(q.Estacion, q.motivoRechazo);
        if (q.error == ErrorImportacion::Ninguno) {
            if (seguimiento.cancelar && seguimiento.cancelar()) {
                fin = FinEtapa::Cancelada;
                break;
            }
            // Every record is compared with the log as it stood before the import:
            // the staging table is not the log.
            const ResultadoDuplicado d =
                BuscaQSODuplicado(base, q.MyCall, q.Estacion, q.Fecha, q.Hora, q.Banda, q.Modo, log);
            QString dupe = QStringLiteral("VA");
            if (d.esDuplicado()) {
                dupe = QString::number(*d.id);
                ++c->duplicados;
            } else
                ++c->nuevos;
            const Base::FilaPorOrdinal fila = {
                {1, q.Modo},      {2, q.Banda},       {3, q.MyCall},  {4, q.Estacion}, {5, q.Fecha},
                {6, q.Hora},      {7, q.RSE},         {8, q.RSR},     {9, q.Obs},      {10, q.Operador},
                {11, log},        {12, q.Frecuencia}, {13, q.MiGrid}, {14, q.SuGrid},  {15, q.RnT},
                {16, q.NombreSat}, {17, ProvinciaDeSenal(q.Estacion)}, {18, dupe},     {20, q.SOTA},
                {21, q.IOTA},     {22, q.POTA},       {23, q.MYSOTA}};
            const qint64 id = base.agregaFilaPorOrdinal(QStringLiteral("Tabla3"), fila);
            if (id < 0) {
                if (error)
                    *error = base.error();
                fin = FinEtapa::Fallo;
                break;
            }
            if (q.rellenados || !q.NombreLog.isEmpty() || q.rntExacto)
                marcasEnEspera.insert(id, {q.rellenados, !q.NombreLog.isEmpty(), q.rntExacto});
            if (!q.cortados.isEmpty())
                c->cortados << LineaDeCampoCortado(q.Estacion, q.cortados);
            if (!q.conControles.isEmpty())
                c->cortados << LineaDeControles(q.Estacion, q.conControles);
            const QString utf8 = QStringLiteral("UTF-8"), ansi = QStringLiteral("Windows-1252");
            if (!q.enAnsi.isEmpty())
                c->cortados << (q.lecturaJuzgada ? LineaDeLecturaJuzgada(q.Estacion, q.enAnsi, ansi, utf8)
                                                 : LineaDeValorEnAnsi(q.Estacion, q.enAnsi));
            if (!q.enUtf8.isEmpty())
                c->cortados << (q.lecturaJuzgada ? LineaDeLecturaJuzgada(q.Estacion, q.enUtf8, utf8, ansi)
                                                 : LineaDeValorEnUtf8(q.Estacion, q.enUtf8));
            if (!q.pareceAnsi.isEmpty())
                c->cortados << LineaDeValorQueParece(q.Estacion, q.pareceAnsi, ansi, utf8);
            if (!q.pareceUtf8.isEmpty())
                c->cortados << LineaDeValorQueParece(q.Estacion, q.pareceUtf8, utf8, ansi);
        }
        if (seguimiento.avance && !seguimiento.avance(i, *c)) {
            fin = FinEtapa::Cancelada;
            break;
        }
    }
    if (!base.confirmaTransaccion()) {
        if (error && fin != FinEtapa::Fallo)
            *error = base.error();
        base.deshaceTransaccion();
        return FinEtapa::Fallo;
    }
    return fin;
}

namespace {

struct FilaEscalonada {
    qint64 id = 0;
    unsigned rellenados = 0;  // RellenoADIF flags
    bool logDelArchivo = false, rntExacto = false;  // MarcasEnEspera
    QString NombreLog;
    QString Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, Frecuencia, MiGrid, SuGrid, RnT,
        NombreSat, Argento, Dupe, SOTA, IOTA, POTA, MYSOTA;
};

bool leeTabla3(Base &base, std::vector<FilaEscalonada> *filas, ErrorBase *error)
{
    // The columns named once, in the order they are read.
    Consulta q(base, QStringLiteral("SELECT [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
                                    "[Operador], [Frecuencia], [MiGrid], [SuGrid], [RnT], [Nombre_Sat], [Argento], "
                                    "[Dupe], [SOTA], [IOTA], [POTA], [MYSOTA], [id], [Nombre Log] FROM Tabla3 ORDER BY [id]"));
    while (q.siguiente()) {
        FilaEscalonada f;
        f.id = q.campo(21).toLongLong();
        const MarcasEnEspera marcas = marcasEnEspera.value(f.id);
        f.rellenados = marcas.rellenados;
        f.logDelArchivo = marcas.logDelArchivo;
        f.rntExacto = marcas.rntExacto;
        f.NombreLog = q.campo(22);
        f.Modo = q.campo(0);
        f.Banda = q.campo(1);
        f.MyCall = q.campo(2);
        f.Estacion = q.campo(3);
        f.Fecha = q.campo(4).replace(QLatin1Char('-'), QLatin1Char('/'));
        f.Hora = q.campo(5).left(5);
        f.RSE = q.campo(6);
        f.RSR = q.campo(7);
        f.Obs = q.campo(8);
        f.Operador = q.campo(9);
        f.Frecuencia = q.campo(10);
        f.MiGrid = q.campo(11);
        f.SuGrid = q.campo(12);
        f.RnT = q.campo(13);
        f.NombreSat = q.campo(14);
        f.Argento = q.campo(15).trimmed();
        f.Dupe = q.campo(16).trimmed();
        f.SOTA = q.campo(17).trimmed();
        f.IOTA = q.campo(18).trimmed();
        f.POTA = q.campo(19).trimmed();
        f.MYSOTA = q.campo(20).trimmed();
        filas->push_back(f);
    }
    if (q.ok())
        return true;
    *error = q.error();
    return false;
}

// The logged QSO a duplicate replaces, in the staged row's form; false when
// the QSO is gone.
bool leeRegistrado(Base &base, qint64 id, FilaEscalonada *f)
{
    Consulta q(base, QStringLiteral("SELECT [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
                                    "[Operador], [Frecuencia], [MiGrid], [SuGrid], [RnT], [Nombre_Sat], [Argento], "
                                    "[SOTA], [IOTA], [POTA], [MYSOTA] FROM Tabla1 WHERE [id]=?"),
               {id});
    if (!q.siguiente())
        return false;
    f->id = id;
    QString *columnas[] = {&f->Modo, &f->Banda, &f->MyCall,    &f->Estacion, &f->Fecha,  &f->Hora, &f->RSE,
                           &f->RSR,  &f->Obs,   &f->Operador,  &f->Frecuencia, &f->MiGrid, &f->SuGrid, &f->RnT,
                           &f->NombreSat, &f->Argento, &f->SOTA, &f->IOTA,     &f->POTA,   &f->MYSOTA};
    for (int k = 0; k < int(std::size(columnas)); ++k)
        *columnas[k] = q.campo(k);
    return true;
}

namespace {
// A frequency text as whole units of 10^-decimals MHz, read digit by digit:
// a binary double rounds 18.100585 below its half and would tell the file's
// 18.10059 from it. False for anything but digits with at most one point.
bool decimalExacto(QStringView texto, qint64 *unidades, int *decimales)
{
    texto = texto.trimmed();
    qint64 v = 0;
    int digitos = 0, tras = -1;
    for (QChar c : texto) {
        if (c == QLatin1Char('.') && tras < 0) {
            tras = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || ++digitos > 18)
            return false;
        v = v * 10 + (c.unicode() - '0');
        if (tras >= 0)
            ++tras;
    }
    if (digitos == 0)
        return false;
    *unidades = v;
    *decimales = qMax(tras, 0);
    return true;
}
} // namespace

// Whether a frequency text from the file is the logged one at the file's
// precision ("14.07520" for "14.075199", "18.10059" for "18.100585"): the file
// then adds nothing. Both are compared as exact decimals; the logged value is
// within half a unit of the file's last digit (a tie either way, as writers
// round halves up or to even).
bool frecuenciaMenosPrecisa(const QString &archivo, const QString &registrada)
{
    qint64 a = 0, r = 0;
    int da = 0, dr = 0;
    if (!decimalExacto(archivo, &a, &da) || !decimalExacto(registrada, &r, &dr))
        return false;
    const int d = qMax(da, dr);
    // Both at d decimals; 18 digits in all keep within 64 bits.
    auto escala = [](qint64 v, int k, bool *ok) {
        for (; k > 0; --k) {
            if (v > std::numeric_limits<qint64>::max() / 10) {
                *ok = false;
                return v;
            }
            v *= 10;
        }
        return v;
    };
    bool ok = true;
    a = escala(a, d - da, &ok);
    r = escala(r, d - dr, &ok);
    const qint64 unidad = escala(1, d - da, &ok);
    if (!ok)
        return false;
    const qint64 diferencia = a > r ? a - r : r - a;
    return diferencia <= unidad / 2;
}

// What a replacement writes into the logged QSO `r`: the staged row `f` where
// the file carried a value that adds to or corrects the logged one; the
// logged value where the file carried nothing, a made-up value or a less
// precise form of it.
FilaEscalonada combina(const FilaEscalonada &f, const FilaEscalonada &r)
{
    auto toma = [](const QString &archivo, const QString &registrado, bool inventado = false) {
        return inventado || archivo.trimmed().isEmpty() ? registrado : archivo;
    };
    // A text that only begins the logged one (a cut remark, a 4-character
    // grid of a 6-character one) is the logged value said with less.
    auto comienzo = [](const QString &archivo, const QString &registrado, Qt::CaseSensitivity cs) {
        return archivo.size() < registrado.size() && registrado.startsWith(archivo, cs);
    };
    FilaEscalonada m = f;
    m.id = r.id;
    m.Modo = toma(f.Modo, r.Modo, f.rellenados & RellenoModo);
    m.Banda = toma(f.Banda, r.Banda, f.rellenados & RellenoBanda);
    m.MyCall = toma(f.MyCall, r.MyCall);
    m.Estacion = toma(f.Estacion, r.Estacion);
    m.Fecha = toma(f.Fecha, r.Fecha);
    // The file's minutes keep the logged seconds.
    m.Hora = r.Hora.startsWith(f.Hora) ? r.Hora : toma(f.Hora, r.Hora);
    m.RSE = toma(f.RSE, r.RSE, f.rellenados & RellenoRSE);
    m.RSR = toma(f.RSR, r.RSR, f.rellenados & RellenoRSR);
    m.Obs = toma(f.Obs, r.Obs, comienzo(f.Obs, r.Obs, Qt::CaseSensitive));
    m.Operador = toma(f.Operador, r.Operador, comienzo(f.Operador, r.Operador, Qt::CaseSensitive));
    m.Frecuencia = toma(f.Frecuencia, r.Frecuencia,
                        (f.rellenados & RellenoFrecuencia) || frecuenciaMenosPrecisa(f.Frecuencia, r.Frecuencia));
    m.MiGrid = toma(f.MiGrid, r.MiGrid, comienzo(f.MiGrid, r.MiGrid, Qt::CaseInsensitive));
    m.SuGrid = toma(f.SuGrid, r.SuGrid, comienzo(f.SuGrid, r.SuGrid, Qt::CaseInsensitive));
    m.NombreSat = toma(f.NombreSat, r.NombreSat, f.rellenados & RellenoNombreSat);
    m.Argento = toma(f.Argento, r.Argento);
    m.SOTA = toma(f.SOTA, r.SOTA);
    m.IOTA = toma(f.IOTA, r.IOTA);
    m.POTA = toma(f.POTA, r.POTA);
    m.MYSOTA = toma(f.MYSOTA, r.MYSOTA);
    // The status follows the file, and a replacement never takes back an
    // upload or a confirmation.
    m.RnT = QString::number(qMax(int(Val(f.RnT)), int(Val(r.RnT))));
    return m;
}

QDateTime momento(const QString &fecha, const QString &hora)
{
    // The staged form, read without the format parser (every duplicate).
    auto dos = [](const QString &t, int i) {
        const char16_t a = t.at(i).unicode(), b = t.at(i + 1).unicode();
        return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
    };
    if (fecha.size() == 10 && fecha.at(2) == QLatin1Char('/') && fecha.at(5) == QLatin1Char('/') && hora.size() >= 5
        && hora.at(2) == QLatin1Char(':')) {
        const int d = dos(fecha, 0), m = dos(fecha, 3), a1 = dos(fecha, 6), a2 = dos(fecha, 8), h = dos(hora, 0),
                  mi = dos(hora, 3);
        if (d >= 0 && m >= 0 && a1 >= 0 && a2 >= 0 && h >= 0 && mi >= 0)
            return QDateTime(QDate(a1 * 100 + a2, m, d), QTime(h, mi), Qt::UTC);
    }
    return QDateTime(QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy")),
                     QTime::fromString(hora.left(5), QStringLiteral("hh:mm")), Qt::UTC);
}

// Which staged duplicates replace their logged QSO: of the file's records
// near one logged QSO the nearest in time (the first of equals) replaces it;
// the others are QSOs of their own and are added, so that none overwrites
// another. The logged QSOs still there are kept in *registrados by id.
std::vector<char> eligeReemplazos(Base &base, const std::vector<FilaEscalonada> &filas,
                                  QHash<qint64, FilaEscalonada> *registrados)
{
    std::vector<char> elegidos(filas.size(), 0);
    QHash<qint64, std::pair<qint64, size_t>> mejor;  // id -> distance in seconds, row
    for (size_t k = 0; k < filas.size(); ++k) {
        const FilaEscalonada &f = filas[k];
        if (f.Dupe == QLatin1String("VA"))
            continue;
        const qint64 id = qint64(Val(f.Dupe));
        auto r = registrados->constFind(id);
        if (r == registrados->constEnd()) {
            FilaEscalonada leido;
            if (leeRegistrado(base, id, &leido))
                r = registrados->insert(id, leido);
        }
        const QDateTime logueado = r != registrados->constEnd() ? momento(r->Fecha, r->Hora) : QDateTime();
        const QDateTime t = momento(f.Fecha, f.Hora);
        const qint64 distancia = logueado.isValid() && t.isValid() ? qAbs(logueado.secsTo(t)) : 0;
        const auto it = mejor.constFind(id);
        if (it == mejor.constEnd() || distancia < it->first)
            mejor.insert(id, {distancia, k});
    }
    for (const auto &m : std::as_const(mejor))
        elegidos[m.second] = 1;
    return elegidos;
}

// A log the program's own backup names that the log does not hold yet is
// made before its first QSO, as the named-log window makes one: a row with
// its name alone. `existentes` keeps the names already looked at.
bool aseguraLog(Base &base, const QString &nombre, QSet<QString> *existentes, ErrorBase *error)
{
    if (existentes->contains(nombre))
        return true;
    Consulta c(base, QStringLiteral("SELECT 1 FROM Tabla1 WHERE [QVLog]=qv_pliega(?) LIMIT 1"), {nombre});
    const bool hay = c.siguiente();
    if (!c.ok()) {
        *error = c.error();
        return false;
    }
    if (!hay && base.agregaFila(QStringLiteral("Tabla1"), {{11, nombre}}) < 0) {
        *error = base.error();
        return false;
    }
    existentes->insert(nombre);
    return true;
}

} // namespace

QString CargadosPorLog(const ResultadoCarga &r, const QString &enUso)
{
    if (r.porLog.isEmpty())
        return QStringLiteral("0 QSOs en el log ") + enUso;
    QStringList partes;
    for (const auto &[log, n] : r.porLog)
        partes << QStringLiteral("%1 QSOs en el log %2").arg(n).arg(log);
    return partes.join(QStringLiteral(", "));
}

ResultadoCarga CargaTabla3(bool reemplazar, const std::function<bool(int)> &avance)
{
    ResultadoCarga r;
    Base base;
    std::vector<FilaEscalonada> filas;
    if (!base.abre() || !leeTabla3(base, &filas, &r.error) || !base.empiezaTransaccion()) {
        if (!r.error.hay())
            r.error = base.error();
        r.fin = FinEtapa::Fallo;
        return r;
    }
    int escritas = 0;
    QSet<QString> logs;
    QHash<qint64, FilaEscalonada> registrados;
    const std::vector<char> reemplaza =
        reemplazar ? eligeReemplazos(base, filas, &registrados) : std::vector<char>(filas.size(), 0);
    for (size_t k = 0; k < filas.size(); ++k) {
        FilaEscalonada &f = filas[k];
        const bool duplicado = f.Dupe != QLatin1String("VA");
        if (duplicado && !reemplazar)
            continue;
        // A QSO of the program's own backup goes into the log it names with
        // its upload state as stored; any other into the log in use, its
        // state a number.
        const QString log = f.logDelArchivo ? f.NombreLog : LogEnUso;
        if (f.logDelArchivo && !aseguraLog(base, log, &logs, &r.error)) {
            r.fin = FinEtapa::Fallo;
            break;
        }
        const QString estado = f.rntExacto ? f.RnT : QString::number(int(Val(f.RnT)));
        bool ok;
        const auto registrado = reemplaza[k] ? registrados.constFind(qint64(Val(f.Dupe))) : registrados.constEnd();
        if (registrado == registrados.constEnd()) {
            // A new QSO, a duplicate that another record nearer to its QSO
            // replaces, or one whose QSO was deleted since the file was opened:
            // it must not vanish, so it is added.
            ok = AgregaQSOImportado(base, f.Estacion, f.Banda, f.Modo, f.RSE, f.RSR, f.Fecha, f.Hora, f.MyCall,
                                    f.Operador, f.Obs, f.Frecuencia, f.MiGrid, f.SuGrid, f.NombreSat, estado,
                                    f.Argento, f.SOTA, f.IOTA, f.POTA, f.MYSOTA, log);
        } else {
            const FilaEscalonada m = combina(f, *registrado);
            ok = ActualizaQSO(base, m.Estacion, m.Banda, m.Modo, m.RSE, m.RSR, m.Fecha, m.Hora, m.MyCall, m.Operador,
                              m.Obs, m.Frecuencia, m.MiGrid, m.SuGrid, m.NombreSat, m.RnT, m.Argento,
                              QString::number(m.id), m.SOTA, m.IOTA, m.POTA, m.MYSOTA);
        }
        if (!ok) {
            r.error = base.error();
            r.fin = FinEtapa::Fallo;
            break;
        }
        ++escritas;
        auto enLog = std::find_if(r.porLog.begin(), r.porLog.end(), [&log](const auto &p) { return p.first == log; });
        if (enLog == r.porLog.end())
            r.porLog.append({log, 1});
        else
            ++enLog->second;
        if (avance && !avance(escritas)) {
            r.fin = FinEtapa::Cancelada;
            break;
        }
    }
    if (!base.confirmaTransaccion()) {
        if (!r.error.hay())
            r.error = base.error();
        base.deshaceTransaccion();
        r.fin = FinEtapa::Fallo;
        r.porLog.clear();
        return r;
    }
    r.cargados = escritas;
    return r;
}
