#include "contest_output/salida_concurso.h"

#include "contest/comun.h"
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

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <optional>

namespace {
const QString kTituloInforma = QStringLiteral("Quenarix te informa");

// Rows of contests are few thousand at most; the event pump runs every so many
// rows so that a long loop keeps the windows painted without paying for it on
// every row.
constexpr int kFilasPorPausa = 200;

// A window over the contest window that tells how far a long command of it
// has gone, in words and on a bar; the pointer shows the program busy
// meanwhile. Given a delay, the window shows only once the command has
// lasted that long: a quick one flashes nothing.
class AvisoDeAvance {
public:
    AvisoDeAvance(const QString &nombre, const QString &titulo, int demoraMs = 0) : demoraMs_(demoraMs)
    {
        QWidget *padre = Form4Cargado() ? form4() : nullptr;
        ventana_ = new QWidget(padre, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        ventana_->setObjectName(nombre);
        ventana_->setWindowTitle(titulo);
        ventana_->setAttribute(Qt::WA_ShowWithoutActivating);
        auto *l = new QVBoxLayout(ventana_);
        texto_ = new QLabel(ventana_);
        texto_->setObjectName(QStringLiteral("Texto"));
        barra_ = new QProgressBar(ventana_);
        barra_->setObjectName(QStringLiteral("Barra"));
        barra_->setRange(0, 100);
        l->addWidget(texto_);
        l->addWidget(barra_);
        ventana_->setMinimumWidth(420);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        reloj_.start();
    }
    ~AvisoDeAvance()
    {
        QApplication::restoreOverrideCursor();
        delete ventana_;
    }
    AvisoDeAvance(const AvisoDeAvance &) = delete;
    AvisoDeAvance &operator=(const AvisoDeAvance &) = delete;

    void muestra(const QString &texto, int porcentaje)
    {
        if (!ventana_)
            return;
        texto_->setText(texto);
        barra_->setValue(qBound(0, porcentaje, 100));
        if (!ventana_->isVisible() && reloj_.elapsed() >= demoraMs_)
            ventana_->show();
    }

private:
    int demoraMs_;
    QElapsedTimer reloj_;
    QPointer<QWidget> ventana_;
    QLabel *texto_ = nullptr;
    QProgressBar *barra_ = nullptr;
};

// The share done of a count, 0 to 100.
int Porcentaje(qint64 hechos, qint64 total) { return total > 0 ? int(qMin(hechos, total) * 100 / total) : 0; }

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

// What a general-log row is compared by: its own band, else that of its MHz
// frequency as a contest row of the same kHz would be (BandaDeComparacionConcurso).
QString BandaDeFilaGeneral(const QString &Banda, const QString &Frecuencia)
{
    if (!Banda.isEmpty())
        return Banda;
    static const QRegularExpression mhz(QStringLiteral("^\\s*([0-9]{1,6})(?:\\.([0-9]*))?\\s*$"));
    const QRegularExpressionMatch m = mhz.match(Frecuencia);
    if (!m.hasMatch())
        return QString();
    return BandaDeComparacionKHz(m.captured(1).toLongLong() * 1000
                                 + m.captured(2).leftJustified(3, QLatin1Char('0'), true).toLongLong());
}

// A general-log QSO with the same mode, band, own call and call less than 10
// minutes away makes a transferred QSO a duplicate. The band is what
// BandaDeFilaGeneral gives; a QSO with neither band nor frequency is never
// one for that alone.
bool DuplicadoEnVentana(const QString &banda, const QList<qint64> &minutosVistos, qint64 minuto)
{
    if (banda.isEmpty() || minuto < 0)
        return false;
    for (qint64 m : minutosVistos)
        if (m >= 0 && qAbs(m - minuto) < 10)
            return true;
    return false;
}

// Reads a text file piece by piece and hands out its lines (ended by CR LF,
// LF or CR), so that a log of any size costs a piece of memory, and the
// window's events are served between pieces. Logs come in UTF-16 or UTF-8
// when a byte-order mark says so, else in UTF-8 when the whole file is valid
// UTF-8 (a first pass tells), else in the Windows code page.
class LectorDeLineas {
public:
    explicit LectorDeLineas(QFile &archivo) : f_(archivo) {}

    // Told after each piece: whether the first pass is running, and the share
    // of the file read (0 to 1).
    std::function<void(bool primeraPasada, double leido)> avance;

    // Chooses the encoding; false when the file cannot be read.
    bool empieza()
    {
        const QByteArray inicio = f_.peek(4);
        if (const auto bom = QStringConverter::encodingForData(inicio); bom && *bom != QStringConverter::Utf8) {
            decodificador_ = QStringDecoder(*bom);
            return !fallo();
        }
        QStringDecoder prueba(QStringDecoder::Utf8);
        for (QByteArray pieza; !(pieza = f_.read(kPieza)).isEmpty();) {
            prueba.decode(pieza);
            if (prueba.hasError())
                break;
            cuenta(true);
            EventosPendientes();
        }
        ansi_ = prueba.hasError();
        if (!ansi_)
            decodificador_ = QStringDecoder(QStringDecoder::Utf8);
        return !fallo() && f_.seek(0);
    }

    // The next line, without its end; false at the end of the file or when it
    // cannot be read (fallo()). A line longer than kLineaMaxima characters
    // keeps its beginning, which is all a QSO line or a message uses of it.
    bool siguiente(QString *linea)
    {
        for (;;) {
            while (pos_ < texto_.size()) {
                if (crPendiente_) {
                    crPendiente_ = false;
                    if (texto_.at(pos_) == QLatin1Char('\n')) {
                        ++pos_;
                        continue;
                    }
                }
                qsizetype i = pos_;
                while (i < texto_.size() && texto_.at(i) != QLatin1Char('\r') && texto_.at(i) != QLatin1Char('\n'))
                    ++i;
                if (linea_.size() < kLineaMaxima)
                    linea_.append(QStringView(texto_).sliced(pos_, qMin(i - pos_, kLineaMaxima - linea_.size())));
                pos_ = i;
                if (i < texto_.size()) {
                    crPendiente_ = texto_.at(i) == QLatin1Char('\r');
                    ++pos_;
                    *linea = linea_;
                    linea_.clear();
                    return true;
                }
            }
            const QByteArray pieza = f_.read(kPieza);
            if (fallo())
                return false;
            if (pieza.isEmpty()) {
                if (linea_.isEmpty())
                    return false;
                *linea = linea_;
                linea_.clear();
                return true;
            }
            texto_ = ansi_ ? DesdeAnsi(pieza) : decodificador_.decode(pieza);
            pos_ = 0;
            if (primera_) {
                primera_ = false;
                if (texto_.startsWith(QChar(0xFEFF)))
                    pos_ = 1;
            }
            cuenta(false);
            EventosPendientes();
        }
    }

    bool fallo() const { return f_.error() != QFileDevice::NoError; }

    static constexpr qsizetype kPieza = 256 * 1024;
    static constexpr qsizetype kLineaMaxima = 4 * 1024 * 1024;

private:
    void cuenta(bool primeraPasada)
    {
        if (avance && f_.size() > 0)
            avance(primeraPasada, double(f_.pos()) / double(f_.size()));
    }
    QFile &f_;
    QStringDecoder decodificador_;
    bool ansi_ = false, primera_ = true, crPendiente_ = false;
    QString texto_, linea_;
    qsizetype pos_ = 0;
};

// Line numbers as a message lists them: the first few, then how many more.
// It keeps no more than it shows, however long the file.
class ListaDeLineas {
public:
    void agrega(int numero)
    {
        if (primeras_.size() < kListadas)
            primeras_ << QString::number(numero);
        ++total_;
    }
    bool vacia() const { return total_ == 0; }
    QString texto() const
    {
        QString t = primeras_.join(QStringLiteral(", "));
        if (total_ > kListadas)
            t += QStringLiteral(" y ") + QString::number(total_ - kListadas) + QStringLiteral(" más");
        return t;
    }

private:
    static constexpr int kListadas = 20;
    QStringList primeras_;
    qint64 total_ = 0;
};

} // namespace

QString CitaEnMensaje(const QString &valor) { return SinControles(Acota(valor, 40), QLatin1Char('?')); }

QString RutaEnMensaje(const QString &ruta) { return AcotaRuta(ruta); }

void AvisaFalloBaseConcurso(const QString &que, const ErrorBase &e) { MuestraErrorBase(que, e); }

namespace {
QString CambioEnAnsi(const QString &valor)
{
    return QLatin1Char('"') + CitaEnMensaje(valor) + QStringLiteral("\" quedó \"") +
           CitaEnMensaje(DesdeAnsi(AAnsi(valor))) + QLatin1Char('"');
}
} // namespace

QStringList CambiosCabrilloEnAnsi(const QStringList &encabezado, const QStringList &lineasQSO)
{
    QStringList cambios;
    for (const QString &l : encabezado) {
        if (CabeEnAnsi(l))
            continue;
        const qsizetype dos = l.indexOf(QStringLiteral(": "));
        cambios << l.left(dos) + QStringLiteral(": ") + CambioEnAnsi(l.mid(dos + 2));
    }
    for (qsizetype i = 0; i < lineasQSO.size(); ++i) {
        const QString &l = lineasQSO.at(i);
        if (CabeEnAnsi(l))
            continue;
        // "QSO:", frequency, mode, date, time, then the calls and exchanges.
        const QStringList palabras = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList valores;
        for (qsizetype j = 5; j < palabras.size(); ++j)
            if (!CabeEnAnsi(palabras.at(j)))
                valores << CambioEnAnsi(palabras.at(j));
        cambios << QStringLiteral("QSO ") + QString::number(i + 1) + QStringLiteral(" (") + palabras.value(3) +
                       QLatin1Char(' ') + palabras.value(4) + QStringLiteral("): ") + valores.join(QStringLiteral(", "));
    }
    return cambios;
}

QString AvisoCambiosCabrillo(const QStringList &cambios)
{
    constexpr int kListados = 20;
    QString t = QStringLiteral("Cabrillo es texto de Windows-1252: estos valores tienen caracteres que no caben y en "
                               "el archivo quedaron con \"?\" en su lugar:");
    for (qsizetype i = 0; i < cambios.size() && i < kListados; ++i)
        t += QStringLiteral("\r\n") + cambios.at(i);
    if (cambios.size() > kListados)
        t += QStringLiteral("\r\ny ") + QString::number(cambios.size() - kListados) + QStringLiteral(" más");
    return AcotaMensaje(t);
}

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
            for (const QString &l : EncabezadoADIF(archivo.utf8()) + registros)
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

namespace {
// What a transfer shows while it runs: the contest's QSOs gone through out of
// all, the copied and duplicate ones so far; then that they are being written.
class AvisoTransferencia {
public:
    explicit AvisoTransferencia(const QString &concurso)
        : concurso_(CitaEnMensaje(concurso)), log_(CitaEnMensaje(LogEnUso)),
          aviso_(QStringLiteral("AvisoTransferencia"), QStringLiteral("Transferir a Base Principal"))
    {
        aviso_.muestra(QStringLiteral("Pasando el concurso ") + concurso_ + QStringLiteral(" al log ") + log_ +
                           QStringLiteral("..."),
                       0);
    }
    void pasando(qint64 leidos, qint64 total, int copiados, int duplicados)
    {
        aviso_.muestra(QStringLiteral("Pasando el concurso ") + concurso_ + QStringLiteral(" al log ") + log_ +
                           QStringLiteral(": ") + QString::number(leidos) + QStringLiteral(" de ") +
                           QString::number(total) + QStringLiteral(" QSOs\r\n") + QString::number(copiados) +
                           QStringLiteral(" copiados, ") + QString::number(duplicados) +
                           QStringLiteral(" duplicados"),
                       Porcentaje(leidos, total));
    }
    void guardando(int copiados)
    {
        aviso_.muestra(QStringLiteral("Guardando ") + QString::number(copiados) + QStringLiteral(" QSOs en el log ") +
                           log_ + QStringLiteral(", espere, por favor..."),
                       100);
    }

private:
    QString concurso_, log_;
    AvisoDeAvance aviso_;
};
} // namespace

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
    // A contest of hundreds of thousands of QSOs takes minutes: the window
    // says how far it is, as an import does.
    std::optional<AvisoTransferencia> aviso(std::in_place, concurso);
    Base base;
    if (!base.abre() || !base.empiezaTransaccion()) {
        aviso.reset();
        AvisaFalloBaseConcurso(que, base.error());
        return r;
    }
    qint64 total = 0;
    {
        Consulta c(base, QStringLiteral("SELECT COUNT(*) FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>''"),
                   {concurso});
        if (c.siguiente())
            total = c.campo(0).toLongLong();
    }
    // The general log's QSOs with the contest's stations, read once: the
    // duplicate test then runs in memory and also sees the QSOs this transfer adds.
    // Earlier versions moved a contest QSO without a band into the general log
    // with neither band nor frequency; such a row, noted as this contest's, is
    // the same QSO as a contest row of its time that has no band either. A row
    // with a band always went in with it, so it is never taken for one of
    // these, and each of them stands for one contest row only.
    const QString obs = QStringLiteral("Concurso ") + concurso;
    QHash<QString, QList<qint64>> enLog, pasadasSinBanda;
    {
        Consulta c(base,
                   QStringLiteral("SELECT [Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [Frecuencia], [Obs] "
                                  "FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' AND [Estacion] IN "
                                  "(SELECT [Estacion] FROM Tabla2 WHERE [QVLog]=qv_pliega(?))"),
                   {LogEnUso, concurso});
        int leidas = 0;
        while (c.siguiente()) {
            const QString banda = BandaDeFilaGeneral(c.campo(1), c.campo(6));
            const qint64 minuto = MinutoGeneral(c.campo(4), c.campo(5));
            enLog[ClaveQSO(c.campo(0), banda, c.campo(2), c.campo(3))].append(minuto);
            if (c.campo(1).isEmpty() && c.campo(6).trimmed().isEmpty() &&
                c.campo(7).compare(obs, Qt::CaseInsensitive) == 0)
                pasadasSinBanda[ClaveQSO(c.campo(0), QString(), c.campo(2), c.campo(3))].append(minuto);
            if (++leidas % (kFilasPorPausa * 50) == 0)
                EventosPendientes();
        }
        if (!c.ok()) {
            base.deshaceTransaccion();
            aviso.reset();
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
        const QString bandaComparada = BandaDeComparacionConcurso(c.campo(1), c.campo(6));
        const QString frecuencia = FrecuenciaADIFDeFila(c.campo(1), c.campo(6));
        const QString f = c.campo(4), h = c.campo(5);
        const QString fecha = f.mid(6, 2) + QLatin1Char('/') + f.mid(4, 2) + QLatin1Char('/') + f.left(4);
        const QString hora = h.left(2) + QLatin1Char(':') + h.right(2) + QStringLiteral(":00");
        const QString reporte = ReporteConcursoPorModo(modo);
        const qint64 minuto = MinutoGeneral(fecha, hora);
        QList<qint64> &vistos = enLog[ClaveQSO(modo, bandaComparada, propio, estacion)];
        bool duplicado = DuplicadoEnVentana(bandaComparada, vistos, minuto);
        if (!duplicado && c.campo(1).isEmpty() && minuto >= 0) {
            QList<qint64> &pasadas = pasadasSinBanda[ClaveQSO(modo, QString(), propio, estacion)];
            for (qsizetype i = 0; i < pasadas.size() && !duplicado; ++i)
                if (pasadas.at(i) >= 0 && qAbs(pasadas.at(i) - minuto) < 10) {
                    pasadas.removeAt(i);
                    duplicado = true;
                }
        }
        if (duplicado)
            ++r.duplicados;
        else if ((ultimoId = PasaQSOConcursoALogPrincipal(base, estacion, propio, reporte, fecha, hora, frecuencia,
                                                          banda, modo, obs, &error)) >= 0) {
            ++r.copiados;
            vistos.append(minuto);
        } else
            break;
        if (++n % kFilasPorPausa == 0) {
            aviso->pasando(n, total, r.copiados, r.duplicados);
            EventosPendientes();
        }
    }
    if (!error.hay() && !c.ok())
        error = c.error();
    if (!error.hay()) {
        aviso->guardando(r.copiados);
        // Nothing else uses the transfer's connection while it commits.
        bool confirmado = false;
        SinDetenerVentanas([&] { confirmado = base.confirmaTransaccion(); }, false);
        if (!confirmado)
            error = base.error();
    }
    aviso.reset();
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

namespace {
// A deletion this long or longer shows how far it is.
constexpr int kDemoraAvisoEliminacionMs = 1000;

// The SQL function qv_cuenta_fila() of a deleting connection: true, and one
// more row gone through. The DELETE's WHERE names it last, so it counts the
// contest's rows as the statement reaches them.
void CuentaFila(sqlite3_context *contexto, int, sqlite3_value **)
{
    ++*static_cast<std::atomic<qint64> *>(sqlite3_user_data(contexto));
    sqlite3_result_int(contexto, 1);
}
} // namespace

bool EliminaConcurso(const QString &concurso)
{
    if (MsgBox(QStringLiteral("Elimina log ") + CitaEnMensaje(concurso) + QLatin1Char('?'), Botones::SiNo,
               Icono::Pregunta, QString(), RespNo) != RespSi)
        return false;
    // A contest of 750,000 QSOs takes seconds to delete: its own connection
    // does it on a thread of its own while the windows go on answering (the
    // contest window refuses its editor meanwhile).
    std::atomic<qint64> total{-1}, borradas{0};
    ErrorBase error;
    {
        AvisoDeAvance aviso(QStringLiteral("AvisoEliminacion"), QStringLiteral("Eliminar Log"),
                            kDemoraAvisoEliminacionMs);
        const QString nombre = CitaEnMensaje(concurso);
        QTimer avance;
        avance.setInterval(100);
        QObject::connect(&avance, &QTimer::timeout, [&] {
            const qint64 t = total.load(), b = borradas.load();
            // The last rows gone through, the statement still writes.
            if (t >= 0 && b >= t)
                aviso.muestra(QStringLiteral("Eliminando ") + QString::number(b) + QStringLiteral(" filas del concurso ") +
                                  nombre + QStringLiteral(", espere, por favor..."),
                              100);
            else
                aviso.muestra(QStringLiteral("Eliminando el concurso ") + nombre + QStringLiteral(": ") +
                                  QString::number(b) + QStringLiteral(" de ") + QString::number(qMax<qint64>(t, 0)) +
                                  QStringLiteral(" filas"),
                              Porcentaje(b, t));
        });
        avance.start();
        SinDetenerVentanas(
            [&] {
                Base base;
                if (!base.abre()) {
                    error = base.error();
                    return;
                }
                {
                    Consulta c(base, QStringLiteral("SELECT COUNT(*) FROM Tabla2 WHERE [QVLog]=qv_pliega(?)"),
                               {concurso});
                    if (c.siguiente())
                        total = c.campo(0).toLongLong();
                }
                // A small cache: the connection's usual 256 MiB, taken page by
                // page on a thread of its own, cost more than the deletion saves by it.
                sqlite3_exec(base.db(), "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
                sqlite3_create_function_v2(base.db(), "qv_cuenta_fila", 0, SQLITE_UTF8 | SQLITE_DIRECTONLY, &borradas,
                                           CuentaFila, nullptr, nullptr, nullptr);
                // Begun as the program's own write, so that a wait of another
                // connection meanwhile is not blamed on another program, and
                // is told it waits for the deletion.
                if (!base.empiezaTransaccion(Base::Obra::EliminaConcurso)
                    || !base.ejecuta(
                        QStringLiteral("DELETE FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND qv_cuenta_fila()"), {concurso})
                    || !base.confirmaTransaccion()) {
                    error = base.error();
                    base.deshaceTransaccion();
                }
            },
            false);
    }
    if (error.hay()) {
        AvisaFalloBaseConcurso(QStringLiteral("No se pudo eliminar el concurso ") + CitaEnMensaje(concurso) +
                                   QLatin1Char('.'),
                               error);
        return false;
    }
    return true;
}

namespace {
// One QSO line of the file that has the FT4/FT8 shape.
// The refused lines of an import, each named by its number; the reasons of the
// first ones are spelled out, the next ones are listed by number and the rest
// counted, so that the message says how many there were and still fits on the
// screen however long the file.
class Rechazos {
public:
    void agrega(int numero, const QString &motivo)
    {
        if (detalle_.isEmpty()) {
            primera_ = numero;
            primerMotivo_ = motivo;
        }
        if (detalle_.size() < kConDetalle)
            detalle_ << QStringLiteral("línea ") + QString::number(numero) + QStringLiteral(": ") + motivo;
        else
            resto_.agrega(numero);
    }
    bool vacio() const { return detalle_.isEmpty(); }
    int primera() const { return primera_; }
    QString primerMotivo() const { return primerMotivo_; }
    QString texto() const
    {
        QString t = QStringLiteral("No se agregaron estas líneas, que no son QSOs de FT4/FT8:");
        for (const QString &d : detalle_)
            t += QStringLiteral("\r\n") + d;
        if (!resto_.vacia())
            t += QStringLiteral("\r\ny las líneas ") + resto_.texto();
        return t;
    }

private:
    static constexpr int kConDetalle = 20;
    QStringList detalle_;
    ListaDeLineas resto_;
    int primera_ = 0;
    QString primerMotivo_;
};
} // namespace

namespace {
// What an import shows while it runs, as a window over the contest window:
// which pass over the file, the share of the file read, the lines read and
// the QSOs stored so far; then that the QSOs are being written. The pointer
// shows the program busy meanwhile.
class AvisoImportacion {
public:
    explicit AvisoImportacion(const QString &archivo)
        : ruta_(RutaEnMensaje(archivo)),
          aviso_(QStringLiteral("AvisoImportacion"), QStringLiteral("Incluir Cabrillo ..."))
    {
        aviso_.muestra(QStringLiteral("Revisando el archivo ") + ruta_ + QStringLiteral("..."), 0);
    }

    void lectura(bool primeraPasada, double leido, int lineas, int agregados)
    {
        const int porcentaje = int(leido * 100);
        if (primeraPasada)
            aviso_.muestra(QStringLiteral("Revisando el archivo ") + ruta_ + QStringLiteral(": ") +
                               QString::number(porcentaje) + QStringLiteral("%"),
                           porcentaje);
        else
            aviso_.muestra(QStringLiteral("Leyendo ") + ruta_ + QStringLiteral(": ") + QString::number(porcentaje) +
                               QStringLiteral("% del archivo\r\n") + QString::number(lineas) +
                               QStringLiteral(" líneas leídas, ") + QString::number(agregados) +
                               QStringLiteral(" QSOs agregados"),
                           porcentaje);
    }
    void guardando(int agregados)
    {
        aviso_.muestra(QStringLiteral("Guardando ") + QString::number(agregados) +
                           QStringLiteral(" QSOs en el concurso, espere, por favor..."),
                       100);
    }

private:
    QString ruta_;
    AvisoDeAvance aviso_;
};

} // namespace

int ImportaCabrilloFT(const QString &archivo, const QString &concurso, const QString &tipoSerie,
                      const QString &propio)
{
    QFile f(archivo);
    LectorDeLineas lector(f);
    auto avisaLectura = [&] {
        MsgBox(QStringLiteral("No se pudo leer el archivo ") + RutaEnMensaje(archivo) + QStringLiteral(":\r\n") +
                   CausaEnCastellano(f.errorString()),
               Botones::Ok, Icono::Critico, kTituloInforma);
    };
    if (!f.open(QIODevice::ReadOnly)) {
        avisaLectura();
        return 0;
    }
    std::optional<AvisoImportacion> aviso(std::in_place, archivo);
    int numero = 0, agregados = 0;
    lector.avance = [&](bool primeraPasada, double leido) {
        aviso->lectura(primeraPasada, leido, numero, agregados);
    };
    if (!lector.empieza()) {
        aviso.reset();
        avisaLectura();
        return 0;
    }

    const QString que = QStringLiteral("No se pudieron incluir los QSOs de ") + RutaEnMensaje(archivo) +
                        QStringLiteral(" en ") + CitaEnMensaje(concurso) +
                        QStringLiteral(". El concurso quedó como estaba.");
    Base base;
    if (!base.abre() || !base.empiezaTransaccion()) {
        aviso.reset();
        AvisaFalloBaseConcurso(que, base.error());
        return 0;
    }
    auto fallaBase = [&](const ErrorBase &error) {
        base.deshaceTransaccion();
        aviso.reset();
        AvisaFalloBaseConcurso(que, error);
        return 0;
    };
    // What the contest holds already, read once as a hash of each QSO's key
    // (a few bytes a QSO however large the contest); a hash met again is
    // looked up in the contest before the line counts as a duplicate. The test
    // also sees the lines this import adds, so two equal lines store the first
    // only. Rows are compared by BandaDeComparacionConcurso: a QSO on a band
    // the contest list lacks is the same QSO when read again.
    QSet<size_t> existentes;
    bool hayFM = false, haySSB = false;
    {
        Consulta c(base,
                   QStringLiteral("SELECT [Modo], [Banda], [MyCall], [Estacion], [Frecuencia] FROM Tabla2 "
                                  "WHERE [QVLog]=qv_pliega(?) AND [Modo]<>''"),
                   {concurso});
        int n = 0;
        while (c.siguiente()) {
            const QString banda = BandaDeComparacionConcurso(c.campo(1), c.campo(4));
            if (!banda.isEmpty())
                existentes.insert(qHash(ClaveQSO(c.campo(0), banda, c.campo(2), c.campo(3))));
            hayFM = hayFM || c.campo(0) == QLatin1String("FM");
            haySSB = haySSB || c.campo(0) == QLatin1String("SSB");
            if (++n % (kFilasPorPausa * 50) == 0)
                EventosPendientes();
        }
        if (!c.ok())
            return fallaBase(c.error());
    }
    const QString modoFonia = hayFM && !haySSB ? QStringLiteral("FM") : QStringLiteral("SSB");
    auto yaEsta = [&](const QString &modo, const QString &banda, const QString &mio, const QString &estacion,
                      ErrorBase *error) {
        Consulta c(base,
                   QStringLiteral("SELECT [Banda], [Frecuencia] FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND "
                                  "[Estacion]=? AND [Modo]=? AND [MyCall]=?"),
                   {concurso, estacion, modo, mio});
        while (c.siguiente())
            if (BandaDeComparacionConcurso(c.campo(0), c.campo(1)).compare(banda, Qt::CaseInsensitive) == 0)
                return true;
        *error = c.error();
        return false;
    };

    // Lines are judged and stored as they are read. A line that stops the
    // import leaves the QSOs before it; a file in which no line is an FT4/FT8
    // QSO (another contest's log) stores nothing.
    Rechazos rechazos;
    ListaDeLineas lineasXQSO, sinBanda;
    int lineasQSO = 0, duplicados = 0;
    QString parada;  // the message of a line that stops the import
    Icono iconoParada = Icono::Critico;
    QString linea;
    while (parada.isEmpty() && lector.siguiente(&linea)) {
        ++numero;
        switch (TipoDeLineaCabrillo(linea)) {
        case TipoLineaCabrillo::Otra:
            continue;
        case TipoLineaCabrillo::XQSO:
            lineasXQSO.agrega(numero);
            continue;
        case TipoLineaCabrillo::Desconocida:
            ++lineasQSO;
            rechazos.agrega(numero, QStringLiteral("no empieza con \"QSO:\""));
            continue;
        case TipoLineaCabrillo::QSO:
            break;
        }
        if (++lineasQSO % kFilasPorPausa == 0)
            EventosPendientes();
        const auto e = ParteLineaCabrillo(linea);
        if (e[5].isEmpty()) {
            parada = QStringLiteral("Al archivo ") + RutaEnMensaje(archivo) +
                     QStringLiteral("\r\nle faltan demasiadas columnas!");
            continue;
        }
        if (e[5] != propio) {
            parada = CitaEnMensaje(e[5]) + QStringLiteral(" no es la SD ") + CitaEnMensaje(propio);
            iconoParada = Icono::Informacion;
            continue;
        }
        if (const QString motivo = MotivoLineaNoFT(linea); !motivo.isEmpty()) {
            rechazos.agrega(numero, motivo);
            continue;
        }
        const QString banda = BandaDeFrecuenciaCabrillo(e[1]);
        const QString modo = ModoDeCabrillo(e[2], modoFonia);
        QString fecha = e[3];
        fecha.remove(QLatin1Char('-'));
        const QString khz = KHzDeFrecuenciaCabrillo(e[1]);
        const QString bandaComparada = BandaDeComparacionConcurso(banda, khz);
        const size_t clave = qHash(ClaveQSO(modo, bandaComparada, e[5], e[8]));
        if (!bandaComparada.isEmpty() && existentes.contains(clave)) {
            ErrorBase error;
            const bool repetido = yaEsta(modo, bandaComparada, e[5], e[8], &error);
            if (error.hay())
                return fallaBase(error);
            if (repetido) {
                ++duplicados;
                continue;
            }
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
        if (id < 0)
            return fallaBase(base.error());
        if (!bandaComparada.isEmpty())
            existentes.insert(clave);
        if (banda.isEmpty())
            sinBanda.agrega(numero);
        ++agregados;
    }
    if (lector.fallo()) {
        base.deshaceTransaccion();
        aviso.reset();
        avisaLectura();
        return 0;
    }
    f.close();
    if (agregados == 0 && duplicados == 0 && !rechazos.vacio()) {
        base.deshaceTransaccion();
        aviso.reset();
        MsgBox(QStringLiteral("El archivo ") + RutaEnMensaje(archivo) +
                   QStringLiteral("\r\nno es un log de FT4/FT8: la línea ") + QString::number(rechazos.primera()) +
                   QStringLiteral(" no es un QSO de FT4/FT8 (") + rechazos.primerMotivo() +
                   QStringLiteral(").\r\nNo se agregó ningún QSO."),
               Botones::Ok, Icono::Critico, kTituloInforma);
        return 0;
    }
    aviso->guardando(agregados);
    // The COMMIT of a large import writes hundreds of megabytes; nothing else
    // uses the import's connection meanwhile.
    bool confirmado = false;
    SinDetenerVentanas([&] { confirmado = base.confirmaTransaccion(); }, false);
    if (!confirmado) {
        const ErrorBase error = base.error();
        return fallaBase(error);
    }
    aviso.reset();
    const QString textoXQSO =
        lineasXQSO.vacia() ? QString()
                             : QStringLiteral("\r\nNo se incluyeron las líneas X-QSO (el log pide no contarlas): ") +
                                   lineasXQSO.texto();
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
    if (!sinBanda.vacia())
        resumen += QStringLiteral("\r\nAgregados sin banda (frecuencia fuera de las bandas del concurso), líneas: ") +
                   sinBanda.texto();
    if (!rechazos.vacio())
        resumen += QStringLiteral("\r\n") + rechazos.texto();
    resumen += textoXQSO;
    MsgBox(resumen, Botones::Ok, rechazos.vacio() ? Icono::Informacion : Icono::Exclamacion, kTituloInforma);
    return agregados;
}
