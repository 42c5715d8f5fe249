#include "contest_output/salida_concurso.h"

#include "contest/concursos.h"
#include "contest/form4.h"
#include "contest_output/cabrillo.h"
#include "contest_output/form9.h"
#include "main/form1.h"
#include "exchange/adif_dialogos.h"
#include "exchange/adif_escritura.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"
#include "platform/causas.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "platform/textos.h"
#include "store/bandas.h"
#include "store/basededatos.h"
#include "store/escrituras.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>

namespace {
const QString kTituloInforma = QStringLiteral("Quenarix te informa");

// Rows of contests are few thousand at most; the event pump runs every so many
// rows so that a long loop keeps the windows painted without paying for it on
// every row.
constexpr int kFilasPorPausa = 200;

QString ClaveQSO(const QString &modo, const QString &banda, const QString &propio, const QString &estacion)
{
    return (modo + QLatin1Char('\x1f') + banda + QLatin1Char('\x1f') + propio + QLatin1Char('\x1f') + estacion)
        .toCaseFolded();
}

// Minutes since the epoch of a general-log date and time; -1 when unreadable.
qint64 MinutoGeneral(const QString &ddmmyyyy, const QString &hora)
{
    const QDate d = QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy"));
    const QTime t = QTime::fromString(hora.left(5), QStringLiteral("HH:mm"));
    if (!d.isValid() || !t.isValid())
        return -1;
    return QDateTime(d, t, Qt::UTC).toSecsSinceEpoch() / 60;
}

// The band of a general-log row: its own, else that of its MHz frequency.
QString BandaDeFilaGeneral(const QString &Banda, const QString &Frecuencia)
{
    if (!Banda.isEmpty() || Frecuencia.trimmed().isEmpty())
        return Banda;
    return BandaDeMHz(QString::number(qint64(Val(Frecuencia))));
}

// A general-log QSO with the same mode, band, own call and call less than 10
// minutes away makes a transferred QSO a duplicate. The band is the row's or
// its frequency's; a QSO with neither is never one: two of them may well lie
// on two bands.
bool DuplicadoEnVentana(const QString &banda, const QList<qint64> &minutosVistos, qint64 minuto)
{
    if (banda.isEmpty() || minuto < 0)
        return false;
    for (qint64 m : minutosVistos)
        if (m >= 0 && qAbs(m - minuto) < 10)
            return true;
    return false;
}

QString TextoDeArchivo(const QByteArray &bytes)
{
    // An editor's "Unicode" is UTF-16 with its byte-order mark; such a mark
    // says the encoding as it does for an ADIF file.
    if (const auto bom = QStringConverter::encodingForData(bytes); bom && *bom != QStringConverter::Utf8) {
        QStringDecoder conMarca(*bom);
        QString t = conMarca.decode(bytes);
        return t.startsWith(QChar(0xFEFF)) ? t.mid(1) : t;
    }
    // Programs write these logs in UTF-8 or in the Windows code page; only a
    // text that is valid UTF-8 is read as such.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString t = utf8.decode(bytes);
    if (!utf8.hasError())
        return t.startsWith(QChar(0xFEFF)) ? t.mid(1) : t;
    return DesdeAnsi(bytes);
}

// Line numbers as a message lists them: the first few, then how many more.
QString ListaDeLineas(const QStringList &numeros)
{
    constexpr int kListadas = 20;
    if (numeros.size() <= kListadas)
        return numeros.join(QStringLiteral(", "));
    return numeros.mid(0, kListadas).join(QStringLiteral(", ")) + QStringLiteral(" y ") +
           QString::number(numeros.size() - kListadas) + QStringLiteral(" más");
}

} // namespace

QString CitaEnMensaje(const QString &valor) { return SinControles(Acota(valor, 40), QLatin1Char('?')); }

QString RutaEnMensaje(const QString &ruta)
{
    constexpr qsizetype kRuta = 64;
    if (ruta.size() <= kRuta)
        return SinControles(ruta, QLatin1Char('?'));
    return QChar(0x2026) + SinControles(ruta.mid(FinDeCaracterEntero(ruta, ruta.size() - (kRuta - 1))), QLatin1Char('?'));
}

void AvisaFalloBaseConcurso(const QString &que, const ErrorBase &e) { MuestraErrorBase(que, e); }

QString FrecuenciaADIFDeFila(const QString &Banda, const QString &Frecuencia)
{
    QString f = FrecuenciaConcurso(Banda);
    if (f.isEmpty())
        f = MHzDeKHz(Frecuencia);
    if (f.isEmpty()) {
        // A QSO read from a band designator keeps its band and no frequency.
        static const QHash<QString, QString> designadas = {
            {QStringLiteral("1.25m"), QStringLiteral("222.000")},
            {QStringLiteral("70cm"), QStringLiteral("432.000")},
            {QStringLiteral("33cm"), QStringLiteral("902.000")},
            {QStringLiteral("23cm"), QStringLiteral("1296.000")},
        };
        f = designadas.value(Banda);
    }
    return f;
}

QString FrecuenciaConcurso(const QString &Banda)
{
    static const QHash<QString, QString> tabla = {
        {QStringLiteral("160m"), QStringLiteral("1.820")}, {QStringLiteral("80m"), QStringLiteral("3.500")},
        {QStringLiteral("40m"), QStringLiteral("7.000")},  {QStringLiteral("20m"), QStringLiteral("14.000")},
        {QStringLiteral("15m"), QStringLiteral("21.000")}, {QStringLiteral("10m"), QStringLiteral("28.000")},
        {QStringLiteral("6m"), QStringLiteral("52.000")},  {QStringLiteral("2m"), QStringLiteral("144.000")},
    };
    return tabla.value(Banda);
}

ResultadoLineas LineasCabrilloDeConcurso(const QString &concurso, const QString &propio, QStringList *lineas)
{
    lineas->clear();
    Base base;
    if (!base.abre()) {
        AvisaFalloBaseConcurso(
            QStringLiteral("No se pudo leer el concurso ") + CitaEnMensaje(concurso) + QLatin1Char('.'), base.error());
        return ResultadoLineas::FalloBase;
    }
    Consulta c(base,
               QStringLiteral("SELECT [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], "
                              "[Frecuencia] FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' "
                              "ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC"),
               {concurso});
    int n = 0;
    while (c.siguiente()) {
        const FilaCabrillo f{c.campo(0), c.campo(1), c.campo(2), c.campo(3), c.campo(4),
                             c.campo(5), c.campo(6), c.campo(7), c.campo(8)};
        if (f.MyCall != propio) {
            lineas->clear();
            return ResultadoLineas::OtraSenal;
        }
        lineas->append(LineaQSOCabrillo(f));
        if (++n % kFilasPorPausa == 0)
            EventosPendientes();
    }
    if (!c.ok()) {
        AvisaFalloBaseConcurso(
            QStringLiteral("No se pudo leer el concurso ") + CitaEnMensaje(concurso) + QLatin1Char('.'), c.error());
        lineas->clear();
        return ResultadoLineas::FalloBase;
    }
    return lineas->isEmpty() ? ResultadoLineas::SinQSOs : ResultadoLineas::Bien;
}

void ExportaCabrillo(const QString &concurso, const QString &propio)
{
    Form9 *f = form9();
    QStringList lineas;
    switch (LineasCabrilloDeConcurso(concurso, propio, &lineas)) {
    case ResultadoLineas::OtraSenal:
        MsgBox(QStringLiteral("Error!\r\nEn el log distinta Señal Distintiva"), Botones::Ok, Icono::Critico);
        return;
    case ResultadoLineas::SinQSOs:
        MsgBox(QStringLiteral("No hay ningún QSO para exportar a Cabrillo!"), Botones::Ok, Icono::Exclamacion);
        return;
    case ResultadoLineas::FalloBase:
        return;
    case ResultadoLineas::Bien:
        break;
    }
    f->LineasQSO = lineas;
    f->Text3->setText(concurso);
    f->setWindowTitle(QStringLiteral("Encabezado de ") + CitaEnMensaje(concurso) + QStringLiteral(" con ") +
                      QString::number(lineas.size()) + QStringLiteral(" QSO(s)"));
    f->exec();
    ConcursoTrasCerrarVentana();
}

namespace {
// ADIF's STX and SRX hold whole numbers; a fixed exchange goes to the text fields.
QString CampoIntercambio(const QString &numerico, const QString &texto, const QString &valor)
{
    bool esNumero = !valor.isEmpty();
    for (QChar c : valor)
        esNumero = esNumero && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return CampoADIF(esNumero || valor.isEmpty() ? numerico : texto, valor);
}
}

QString RegistroADIFConcurso(const QString &Modo, const QString &Banda, const QString &MyCall,
                             const QString &Estacion, const QString &Fecha, const QString &Hora, const QString &RSE,
                             const QString &RSR, const QString &concurso, const QString &Frecuencia)
{
    const QString rst = Modo == QLatin1String("SSB") ? QStringLiteral("59") : QStringLiteral("599");
    return RegistroADIF(CampoADIF(QStringLiteral("STATION_CALLSIGN"), MyCall) + CampoADIF(QStringLiteral("CALL"), Estacion) +
                        CampoADIF(QStringLiteral("QSO_DATE"), Fecha.left(4) + Fecha.mid(4, 2) + Fecha.right(2)) +
                        CampoADIF(QStringLiteral("TIME_ON"), Hora) + CampoADIF(QStringLiteral("MODE"), Modo) +
                        CampoADIF(QStringLiteral("FREQ"), FrecuenciaADIFDeFila(Banda, Frecuencia)) +
                        CampoADIF(QStringLiteral("RST_SENT"), rst) +
                        CampoIntercambio(QStringLiteral("STX"), QStringLiteral("STX_STRING"), RSE) +
                        CampoADIF(QStringLiteral("RST_RCVD"), rst) +
                        CampoIntercambio(QStringLiteral("SRX"), QStringLiteral("SRX_STRING"), RSR) +
                        CampoADIF(QStringLiteral("CONTEST_ID"), concurso));
}

void ExportaADIFConcurso(const QString &concurso, const QString &propio)
{
    // Every record is made before the file is asked for, so that a QSO with
    // another own call leaves no file behind.
    QStringList registros;
    {
        Base base;
        if (!base.abre()) {
            AvisaFalloBaseConcurso(QStringLiteral("No se pudo leer el concurso ") + CitaEnMensaje(concurso) +
                                       QLatin1Char('.'),
                                   base.error());
            return;
        }
        Consulta c(base,
                   QStringLiteral("SELECT [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], "
                                  "[Frecuencia] FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' ORDER BY [id]"),
                   {concurso});
        int n = 0;
        while (c.siguiente()) {
            if (c.campo(2) != propio) {
                MsgBox(QStringLiteral("Error!\r\nEn el log distinta Señal Distintiva"), Botones::Ok, Icono::Critico);
                return;
            }
            registros << RegistroADIFConcurso(c.campo(0), c.campo(1), c.campo(2), c.campo(3), c.campo(4), c.campo(5),
                                              c.campo(6), c.campo(7), concurso, c.campo(8));
            if (++n % kFilasPorPausa == 0)
                EventosPendientes();
        }
        if (!c.ok()) {
            AvisaFalloBaseConcurso(
                QStringLiteral("No se pudo leer el concurso ") + CitaEnMensaje(concurso) + QLatin1Char('.'), c.error());
            return;
        }
    }
    if (registros.isEmpty()) {
        MsgBox(QStringLiteral("No hay ningún QSO para exportar a ADIF!"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    const QString ruta = PideArchivoADIF();
    if (ruta.isEmpty())
        return;
    QString motivo;
    const bool escrito = EscribeArchivoADIF(
        ruta,
        [&registros](ArchivoADIF &archivo) {
            for (const QString &l : EncabezadoADIF() + registros)
                if (!archivo.escribeLinea(l))
                    break;
            return true;
        },
        &motivo);
    if (!escrito) {
        AvisaFalloADIF(RutaEnMensaje(ruta), motivo);
        return;
    }
    AvisaGuardadoADIF(ruta);
}

ResultadoTransferencia TransfiereConcurso(const QString &concurso, const QString &cuentaTexto)
{
    ResultadoTransferencia r;
    if (qint64(Val(cuentaTexto)) == 0) {
        MsgBox(QStringLiteral("el log de concurso ") + CitaEnMensaje(concurso) +
                   QStringLiteral(" no tiene QSOs para pasar al log Base ") + CitaEnMensaje(LogEnUso),
               Botones::Ok, Icono::Informacion);
        return r;
    }
    if (MsgBox(QStringLiteral("Pasa el log de concurso ") + CitaEnMensaje(concurso) + QStringLiteral(" con ") +
                   CitaEnMensaje(cuentaTexto) + QStringLiteral("\r\nal log base ") + CitaEnMensaje(LogEnUso) +
                   QLatin1Char('?'),
               Botones::SiNo, Icono::Pregunta, QString(), RespNo) != RespSi)
        return r;

    const QString que = QStringLiteral("No se pudo pasar el concurso ") + CitaEnMensaje(concurso) +
                        QStringLiteral(" al log ") + CitaEnMensaje(LogEnUso) +
                        QStringLiteral(". El log quedó como estaba.");
    Base base;
    if (!base.abre() || !base.empiezaTransaccion()) {
        AvisaFalloBaseConcurso(que, base.error());
        return r;
    }
    // The general log's QSOs with the contest's stations, read once: the
    // duplicate test then runs in memory and also sees the QSOs this transfer adds.
    // Earlier versions moved a contest QSO without a band into the general log
    // with neither band nor frequency; such a row, noted as this contest's, is
    // the same QSO as the contest row of its time whatever band that row has.
    const QString obs = QStringLiteral("Concurso ") + concurso;
    QHash<QString, QList<qint64>> enLog, pasadasSinBanda;
    {
        Consulta c(base,
                   QStringLiteral("SELECT [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [Frecuencia], [Obs] "
                                  "FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' AND [Estacion] IN "
                                  "(SELECT [Estacion] FROM Tabla2 WHERE [QVLog]=qv_pliega(?))"),
                   {LogEnUso, concurso});
        while (c.siguiente()) {
            const QString banda = BandaDeFilaGeneral(c.campo(1), c.campo(6));
            const qint64 minuto = MinutoGeneral(c.campo(4), c.campo(5));
            enLog[ClaveQSO(c.campo(0), banda, c.campo(2), c.campo(3))].append(minuto);
            if (banda.isEmpty() && c.campo(7).compare(obs, Qt::CaseInsensitive) == 0)
                pasadasSinBanda[ClaveQSO(c.campo(0), QString(), c.campo(2), c.campo(3))].append(minuto);
        }
        if (!c.ok()) {
            base.deshaceTransaccion();
            AvisaFalloBaseConcurso(que, c.error());
            return r;
        }
    }
    Consulta c(base,
               QStringLiteral("SELECT [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [Frecuencia] FROM Tabla2 "
                              "WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' ORDER BY [id]"),
               {concurso});
    int n = 0;
    qint64 ultimoId = -1;
    ErrorBase error;
    while (c.siguiente()) {
        // A QSO the contest keeps without a band (30 m, 17 m) takes the band
        // of its frequency, and the frequency itself, as the files written
        // from the contest carry them.
        const QString modo = c.campo(0), propio = c.campo(2), estacion = c.campo(3);
        const QString banda = BandaDeFilaConcurso(c.campo(1), c.campo(6));
        const QString frecuencia = FrecuenciaADIFDeFila(c.campo(1), c.campo(6));
        const QString f = c.campo(4), h = c.campo(5);
        const QString fecha = f.mid(6, 2) + QLatin1Char('/') + f.mid(4, 2) + QLatin1Char('/') + f.left(4);
        const QString hora = h.left(2) + QLatin1Char(':') + h.right(2) + QStringLiteral(":00");
        const QString reporte = ReporteConcursoPorModo(modo);
        const qint64 minuto = MinutoGeneral(fecha, hora);
        QList<qint64> &vistos = enLog[ClaveQSO(modo, banda, propio, estacion)];
        const bool duplicado =
            DuplicadoEnVentana(banda, vistos, minuto) ||
            DuplicadoEnVentana(banda, pasadasSinBanda.value(ClaveQSO(modo, QString(), propio, estacion)), minuto);
        if (duplicado)
            ++r.duplicados;
        else if ((ultimoId = PasaQSOConcursoALogPrincipal(base, estacion, propio, reporte, fecha, hora, frecuencia,
                                                          banda, modo, obs, &error)) >= 0) {
            ++r.copiados;
            vistos.append(minuto);
        } else
            break;
        if (++n % kFilasPorPausa == 0)
            EventosPendientes();
    }
    if (!error.hay() && !c.ok())
        error = c.error();
    if (!error.hay() && !base.confirmaTransaccion())
        error = base.error();
    if (error.hay()) {
        base.deshaceTransaccion();
        AvisaFalloBaseConcurso(que, error);
        return {};
    }
    r.hecho = true;
    if (r.copiados > 0)
        form1()->Label4->setText(QString::number(ultimoId));
    MsgBox(QStringLiteral("Transferencia:\r\nCopiados: ") + QString::number(r.copiados) +
               QStringLiteral("\r\nDuplicados: ") + QString::number(r.duplicados),
           Botones::Ok, Icono::Informacion);
    return r;
}

bool EliminaConcurso(const QString &concurso)
{
    if (MsgBox(QStringLiteral("Elimina log ") + CitaEnMensaje(concurso) + QLatin1Char('?'), Botones::SiNo,
               Icono::Pregunta, QString(), RespNo) != RespSi)
        return false;
    Base base;
    if (!base.abre() || !base.ejecuta(QStringLiteral("DELETE FROM Tabla2 WHERE [QVLog]=qv_pliega(?)"), {concurso})) {
        AvisaFalloBaseConcurso(QStringLiteral("No se pudo eliminar el concurso ") + CitaEnMensaje(concurso) +
                                   QLatin1Char('.'),
                               base.error());
        return false;
    }
    return true;
}

namespace {
// One QSO line of the file that has the FT4/FT8 shape.
struct LineaFT {
    int numero;
    std::array<QString, 11> e;
};

// The refused lines of an import, each named by its number; the reasons of the
// first ones are spelled out, the next ones are listed by number and the rest
// counted, so that the message says how many there were and still fits on the
// screen however long the file.
class Rechazos {
public:
    void agrega(int numero, const QString &motivo)
    {
        if (numeros_.isEmpty())
            primerMotivo_ = motivo;
        numeros_ << numero;
        if (detalle_.size() < kConDetalle)
            detalle_ << QStringLiteral("línea ") + QString::number(numero) + QStringLiteral(": ") + motivo;
    }
    bool vacio() const { return numeros_.isEmpty(); }
    int primera() const { return numeros_.value(0); }
    QString primerMotivo() const { return primerMotivo_; }
    QString texto() const
    {
        QString t = QStringLiteral("No se agregaron estas líneas, que no son QSOs de FT4/FT8:");
        for (const QString &d : detalle_)
            t += QStringLiteral("\r\n") + d;
        if (numeros_.size() > kConDetalle) {
            QStringList resto;
            for (int i = kConDetalle; i < numeros_.size(); ++i)
                resto << QString::number(numeros_.at(i));
            t += QStringLiteral("\r\ny las líneas ") + ListaDeLineas(resto);
        }
        return t;
    }

private:
    static constexpr int kConDetalle = 20;
    QList<int> numeros_;
    QStringList detalle_;
    QString primerMotivo_;
};
} // namespace

int ImportaCabrilloFT(const QString &archivo, const QString &concurso, const QString &tipoSerie,
                      const QString &propio)
{
    QFile f(archivo);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        MsgBox(QStringLiteral("No se pudo leer el archivo ") + RutaEnMensaje(archivo) + QStringLiteral(":\r\n") +
                   CausaEnCastellano(f.errorString()),
               Botones::Ok, Icono::Critico, kTituloInforma);
        return 0;
    }
    f.close();
    const QStringList lineas = LineasDeTexto(TextoDeArchivo(bytes));

    // Every line is judged before anything is stored: a log of another
    // contest must not leave rows behind, and a row never holds what a line
    // of another layout happens to carry in the place of a call.
    QList<LineaFT> buenas;
    Rechazos rechazos;
    QStringList lineasXQSO;
    int lineasQSO = 0;
    QString parada;  // the message of a line that stops the import
    Icono iconoParada = Icono::Critico;
    for (int i = 0; i < lineas.size() && parada.isEmpty(); ++i) {
        const int numero = i + 1;
        switch (TipoDeLineaCabrillo(lineas.at(i))) {
        case TipoLineaCabrillo::Otra:
            continue;
        case TipoLineaCabrillo::XQSO:
            lineasXQSO << QString::number(numero);
            continue;
        case TipoLineaCabrillo::Desconocida:
            ++lineasQSO;
            rechazos.agrega(numero, QStringLiteral("no empieza con \"QSO:\""));
            continue;
        case TipoLineaCabrillo::QSO:
            break;
        }
        ++lineasQSO;
        const auto e = ParteLineaCabrillo(lineas.at(i));
        if (e[5].isEmpty()) {
            parada = QStringLiteral("Al archivo ") + RutaEnMensaje(archivo) +
                     QStringLiteral("\r\nle faltan demasiadas columnas!");
        } else if (e[5] != propio) {
            parada = CitaEnMensaje(e[5]) + QStringLiteral(" no es la SD ") + CitaEnMensaje(propio);
            iconoParada = Icono::Informacion;
        } else if (const QString motivo = MotivoLineaNoFT(lineas.at(i)); !motivo.isEmpty()) {
            rechazos.agrega(numero, motivo);
        } else {
            buenas.append({numero, e});
        }
        if (lineasQSO % kFilasPorPausa == 0)
            EventosPendientes();
    }
    if (buenas.isEmpty() && !rechazos.vacio()) {
        MsgBox(QStringLiteral("El archivo ") + RutaEnMensaje(archivo) +
                   QStringLiteral("\r\nno es un log de FT4/FT8: la línea ") + QString::number(rechazos.primera()) +
                   QStringLiteral(" no es un QSO de FT4/FT8 (") + rechazos.primerMotivo() +
                   QStringLiteral(").\r\nNo se agregó ningún QSO."),
               Botones::Ok, Icono::Critico, kTituloInforma);
        return 0;
    }

    const QString que = QStringLiteral("No se pudieron incluir los QSOs de ") + RutaEnMensaje(archivo) +
                        QStringLiteral(" en ") + CitaEnMensaje(concurso) +
                        QStringLiteral(". El concurso quedó como estaba.");
    Base base;
    if (!base.abre() || !base.empiezaTransaccion()) {
        AvisaFalloBaseConcurso(que, base.error());
        return 0;
    }
    // What the contest holds already, read once; the test also sees the lines
    // this import adds, so two equal lines store the first only. A QSO that
    // the contest keeps without a band is compared by its frequency's band; with
    // neither it is never a duplicate: two of them may lie on two bands.
    QSet<QString> existentes;
    bool hayFM = false, haySSB = false;
    {
        Consulta c(base,
                   QStringLiteral("SELECT [Modo], [Banda], [MyCall], [Estacion], [Frecuencia] FROM Tabla2 "
                                  "WHERE [QVLog]=qv_pliega(?) AND [Modo]<>''"),
                   {concurso});
        while (c.siguiente()) {
            const QString banda = BandaDeFilaConcurso(c.campo(1), c.campo(4));
            if (!banda.isEmpty())
                existentes.insert(ClaveQSO(c.campo(0), banda, c.campo(2), c.campo(3)));
            hayFM = hayFM || c.campo(0) == QLatin1String("FM");
            haySSB = haySSB || c.campo(0) == QLatin1String("SSB");
        }
        if (!c.ok()) {
            const ErrorBase error = c.error();
            base.deshaceTransaccion();
            AvisaFalloBaseConcurso(que, error);
            return 0;
        }
    }
    const QString modoFonia = hayFM && !haySSB ? QStringLiteral("FM") : QStringLiteral("SSB");

    int agregados = 0, duplicados = 0;
    QStringList sinBanda;
    for (const LineaFT &l : buenas) {
        const auto &e = l.e;
        const QString banda = BandaDeFrecuenciaCabrillo(e[1]);
        if (banda.isEmpty())
            sinBanda << QString::number(l.numero);
        const QString modo = ModoDeCabrillo(e[2], modoFonia);
        QString fecha = e[3];
        fecha.remove(QLatin1Char('-'));
        const QString khz = KHzDeFrecuenciaCabrillo(e[1]);
        const QString bandaDuplicado = BandaDeFilaConcurso(banda, khz);
        const QString clave = ClaveQSO(modo, bandaDuplicado, e[5], e[8]);
        if (!bandaDuplicado.isEmpty() && existentes.contains(clave)) {
            ++duplicados;
            continue;
        }
        const qint64 id = base.agregaFila(QStringLiteral("Tabla2"), {{1, modo},
                                                                     {2, banda},
                                                                     {3, e[5]},
                                                                     {4, e[8]},
                                                                     {5, fecha},
                                                                     {6, e[4]},
                                                                     {7, e[7]},
                                                                     {8, e[10]},
                                                                     {9, QString()},
                                                                     {11, concurso},
                                                                     {12, khz},
                                                                     {13, concurso},
                                                                     {14, tipoSerie}});
        if (id < 0) {
            const ErrorBase error = base.error();
            base.deshaceTransaccion();
            AvisaFalloBaseConcurso(que, error);
            return 0;
        }
        if (!bandaDuplicado.isEmpty())
            existentes.insert(clave);
        if (++agregados % kFilasPorPausa == 0)
            EventosPendientes();
    }
    if (!base.confirmaTransaccion()) {
        const ErrorBase error = base.error();
        base.deshaceTransaccion();
        AvisaFalloBaseConcurso(que, error);
        return 0;
    }
    const QString textoXQSO =
        lineasXQSO.isEmpty() ? QString()
                             : QStringLiteral("\r\nNo se incluyeron las líneas X-QSO (el log pide no contarlas): ") +
                                   ListaDeLineas(lineasXQSO);
    if (!parada.isEmpty())
        MsgBox(parada, Botones::Ok, iconoParada, kTituloInforma);
    if (lineasQSO == 0) {
        MsgBox(QStringLiteral("No se encontaron QSOs en el archivo ") + RutaEnMensaje(archivo) +
                   QStringLiteral("\r\npara incluir!") + textoXQSO,
               Botones::Ok, Icono::Informacion, kTituloInforma);
        return 0;
    }
    QString resumen = QStringLiteral("Se agregaron ") + QString::number(agregados) + QStringLiteral(" QSOs de ") +
                      RutaEnMensaje(archivo) + QLatin1Char('.');
    if (duplicados > 0)
        resumen += QStringLiteral("\r\nNo se agregaron ") + QString::number(duplicados) +
                   QStringLiteral(" QSOs por estar repetidos en ") + RutaEnMensaje(archivo);
    if (!sinBanda.isEmpty())
        resumen += QStringLiteral("\r\nSin banda (frecuencia fuera de las bandas del concurso), líneas: ") +
                   ListaDeLineas(sinBanda);
    if (!rechazos.vacio())
        resumen += QStringLiteral("\r\n") + rechazos.texto();
    resumen += textoXQSO;
    MsgBox(resumen, Botones::Ok, rechazos.vacio() ? Icono::Informacion : Icono::Exclamacion, kTituloInforma);
    return agregados;
}
