#include "platform/web.h"

#include "platform/ajustes.h"
#include "platform/causas.h"
#include "platform/textos.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QSet>
#include <QSslError>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

const char *const kRespuestaExcedida = "La respuesta del servidor pasa de 4 MB: se dejó de leer.";
const char *const kRespuestaCortada = "La respuesta del servidor llegó cortada: se perdió la conexión antes del final.";
const char *const kSinRespuesta = "El servidor cerró la conexión sin responder.";
const char *const kCertificadoNoConfiable =
    "El certificado del servidor no es de confianza: no se le envió nada.";
const char *const kCodificacionNoPedida =
    "La respuesta del servidor llegó comprimida sin pedirlo: no se puede saber si está completa.";
const char *const kRespuestaMalFormada =
    "La respuesta del servidor está mal formada (no es HTTP/1.1 válido): no se tomó.";
const char *const kCabeceraExcedida = "La cabecera de la respuesta del servidor pasa de 64 KB: se dejó de leer.";

QString MensajeRedireccion(RedireccionNoSeguida motivo, Pedido pedido, const QUrl &destino)
{
    // Scheme, host and a port of its own: where the service now is, and
    // nothing of the path or query, which may carry a password.
    QString donde = destino.scheme().toLower() + QLatin1Char(':');
    const QString host = destino.host(QUrl::FullyEncoded);
    if (!host.isEmpty()) {
        donde += QStringLiteral("//") + Acota(host, 100);
        if (destino.port() >= 0)
            donde += QLatin1Char(':') + QString::number(destino.port());
    }
    const bool consulta = pedido == Pedido::Consulta;
    const QString que = consulta ? QStringLiteral("la consulta") : QStringLiteral("el pedido");
    // No window holds a service's address: it is kept in plataforma.ini.
    const QString mudado = QStringLiteral("Si el servicio cambió de dirección, corríjala en plataforma.ini (sección "
                                          "[Servicios]) o instale una versión más nueva del programa.");
    const QString revise = consulta ? QStringLiteral("Pruebe más tarde; si sigue pasando, avise al servicio.")
                                    : QStringLiteral("Revise en el servicio si los datos llegaron antes de enviarlos otra "
                                                     "vez; si sigue pasando, avise al servicio.");
    switch (motivo) {
    case RedireccionNoSeguida::OtraDireccion:
        return QStringLiteral("El servidor mandó %1 a otra dirección (%2): no se siguió, %3. %4")
            .arg(que, donde,
                 consulta ? QStringLiteral("porque es otro servidor o una conexión menos segura")
                          : QStringLiteral("para no enviar los datos dos veces ni a otro lugar"),
                 mudado);
    case RedireccionNoSeguida::Circular:
        return QStringLiteral("El servidor mandó %1 de vuelta a una dirección ya pedida (%2): %3. %4")
            .arg(que, donde, consulta ? QStringLiteral("no se volvió a pedir") : QStringLiteral("no se volvió a enviar"),
                 revise);
    case RedireccionNoSeguida::RepiteValores:
        return QStringLiteral("El servidor mandó el pedido a otra dirección con los mismos datos (%1): no se volvió a "
                              "enviar. %2")
            .arg(donde, revise);
    case RedireccionNoSeguida::Demasiadas:
        break;
    }
    return QStringLiteral("El servidor mandó %1 a otra dirección más de una vez (%2): no se siguió. %3")
        .arg(que, donde, mudado);
}

namespace {
std::function<void(const QString &)> &Observador()
{
    static std::function<void(const QString &)> o;
    return o;
}
}  // namespace

void FijaObservadorWeb(std::function<void(const QString &)> observador) { Observador() = std::move(observador); }

QString HostQRZ() { return AjustePlataforma(QStringLiteral("Servicios/HostQRZ"), QStringLiteral("xmldata.qrz.com")); }
QString HostHamQTH() { return AjustePlataforma(QStringLiteral("Servicios/HostHamQTH"), QStringLiteral("www.hamqth.com")); }
QString HostFabricante()
{
    return AjustePlataforma(QStringLiteral("Servicios/HostFabricante"), QStringLiteral("www.quenarix.com.ar"));
}
QString UsuarioHamQTH() { return AjustePlataforma(QStringLiteral("Cuentas/UsuarioHamQTH"), QStringLiteral("lu9qvx")); }
QString ClaveHamQTH() { return AjustePlataforma(QStringLiteral("Cuentas/ClaveHamQTH"), QStringLiteral("51936048")); }
QString IndicativoHamQTH() { return AjustePlataforma(QStringLiteral("Cuentas/IndicativoHamQTH"), QStringLiteral("LU1QV")); }

QString BaseServicio(const QString &host, const QString &esquema)
{
    QString h = host.trimmed();
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    if (h.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || h.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return h;
    return esquema + QStringLiteral("://") + h;
}

QString CodificaValorURL(const QString &valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

QString CodificaClaveURL(const QString &clave)
{
    static const char reservados[] = "%!*'();:@&=+$,/?#[]";
    QString r;
    r.reserve(clave.size() * 3);
    for (QChar c : clave) {
        if (c.unicode() < 128 && std::strchr(reservados, char(c.unicode())))
            r += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            r += c;
    }
    return r;
}

QString ValorEtiquetaXML(const QString &texto, const QString &etiqueta)
{
    const QString abre = QLatin1Char('<') + etiqueta + QLatin1Char('>');
    const QString cierra = QStringLiteral("</") + etiqueta + QLatin1Char('>');
    const qsizetype p = texto.indexOf(abre);
    const qsizetype q = texto.indexOf(cierra);
    if (p < 0 || q < 0)
        return QString();
    const qsizetype desde = p + abre.size();
    if (q < desde)
        return QString();
    QString v = texto.mid(desde, q - desde);
    if (v.isNull())
        v = QStringLiteral("");  // present and empty is not absent
    return v;
}

bool EtiquetaPresente(const QString &texto, const QString &etiqueta)
{
    return !ValorEtiquetaXML(texto, etiqueta).isNull();
}

QString InicioMostrable(const QString &texto) { return Acota(texto, kMostradoDeRespuesta); }

QString CausaSinPagina(const RespuestaWeb &r)
{
    if (r.fin == RespuestaWeb::Excedida || r.fin == RespuestaWeb::Rechazada
        || (r.fin == RespuestaWeb::SinConexion
            && (r.error == QString::fromUtf8(kRespuestaCortada) || r.error == QString::fromUtf8(kSinRespuesta))))
        return r.error;
    return QString();
}

bool XmlTerminado(const QString &texto)
{
    const qsizetype n = texto.size();
    qsizetype i = 0;
    auto saltaBlancos = [&] {
        while (i < n && (texto.at(i).isSpace() || texto.at(i) == QChar(0xFEFF)))
            ++i;
    };
    saltaBlancos();
    if (!QStringView(texto).mid(i).startsWith(QLatin1String("<?xml")))
        return true;
    // The prolog: declarations, comments and a document type before the root.
    for (;;) {
        saltaBlancos();
        const QStringView resto = QStringView(texto).mid(i);
        qsizetype fin = -1;
        if (resto.startsWith(QLatin1String("<?")))
            fin = texto.indexOf(QLatin1String("?>"), i + 2) + 2;
        else if (resto.startsWith(QLatin1String("<!--")))
            fin = texto.indexOf(QLatin1String("-->"), i + 4) + 3;
        else if (resto.startsWith(QLatin1String("<!")))
            fin = texto.indexOf(QLatin1Char('>'), i + 2) + 1;
        else
            break;
        if (fin <= i)
            return false;  // the prolog itself was cut
        i = fin;
    }
    if (i >= n || texto.at(i) != QLatin1Char('<'))
        return false;
    qsizetype j = i + 1;
    while (j < n && !texto.at(j).isSpace() && texto.at(j) != QLatin1Char('>') && texto.at(j) != QLatin1Char('/'))
        ++j;
    const QStringView raiz = QStringView(texto).mid(i + 1, j - i - 1);
    if (raiz.isEmpty())
        return false;
    qsizetype ultimo = n;
    while (ultimo > 0 && texto.at(ultimo - 1).isSpace())
        --ultimo;
    if (ultimo == 0 || texto.at(ultimo - 1) != QLatin1Char('>'))
        return false;
    // A root that closes itself is the whole document.
    const qsizetype finApertura = texto.indexOf(QLatin1Char('>'), j);
    if (finApertura == ultimo - 1 && texto.at(finApertura - 1) == QLatin1Char('/'))
        return true;
    const qsizetype cierre = texto.lastIndexOf(QLatin1String("</"), ultimo - 1);
    if (cierre <= finApertura)
        return false;
    return QStringView(texto).mid(cierre + 2, ultimo - 1 - cierre - 2).trimmed() == raiz;
}

QString TextoDeHtml(const QString &html)
{
    static const QRegularExpression marca(QStringLiteral("<\\s*(html|body|head|p|br|div|table|span|b|i|h[1-6]|pre|font|center)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(marca))
        return html;
    QString limpio = html;
    // Scripts and styles are no part of what the page shows.
    static const QRegularExpression oculto(QStringLiteral("<(script|style)\\b[^>]*>.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    limpio.remove(oculto);
    QString t = QTextDocumentFragment::fromHtml(limpio).toPlainText();
    t.replace(QChar::Nbsp, QLatin1Char(' '));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // An image stands in the page text as an object mark; a browser shows no text there.
    t.remove(QChar::ObjectReplacementCharacter);
    return t.trimmed();
}

namespace {

// The body's character set: the header's, else the XML declaration's or the
// page's meta tag, else UTF-8, and Windows-1252 when the bytes are no UTF-8.
QString Decodifica(const QByteArray &cuerpo, const QByteArray &tipo)
{
    QByteArray nombre;
    static const QRegularExpression enTipo(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    auto m = enTipo.match(QString::fromLatin1(tipo));
    if (m.hasMatch())
        nombre = m.captured(1).toLatin1();
    if (nombre.isEmpty()) {
        const QString cabeza = QString::fromLatin1(cuerpo.left(1024));
        static const QRegularExpression enXml(QStringLiteral("<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9_.:-]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        auto x = enXml.match(cabeza);
        if (!x.hasMatch())
            x = enTipo.match(cabeza);
        if (x.hasMatch())
            nombre = x.captured(1).toLatin1();
    }
    if (!nombre.isEmpty()) {
        if (nombre.compare("iso-8859-1", Qt::CaseInsensitive) == 0 || nombre.compare("latin1", Qt::CaseInsensitive) == 0)
            nombre = "windows-1252";  // as browsers read it
        QStringDecoder d(nombre.constData());
        if (d.isValid()) {
            QString t = d.decode(cuerpo);
            if (!d.hasError())
                return t;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8.decode(cuerpo);
    if (!utf8.hasError())
        return t;
    QStringDecoder w("windows-1252");
    return w.isValid() ? QString(w.decode(cuerpo)) : QString::fromLatin1(cuerpo);
}

}  // namespace

int PuertoDe(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

namespace {
// The socket holds no more than this unread: the body is taken as it comes.
constexpr qint64 kBuferLectura = 256 * 1024;

bool EsHttps(const QUrl &u) { return u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

// The script an address reaches (scheme, host, port and path), so that two
// spellings of one compare equal.
QByteArray ClaveDireccion(const QUrl &u)
{
    QUrl c = u.adjusted(QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::NormalizePathSegments);
    c.setScheme(c.scheme().toLower());
    c.setHost(c.host().toLower());
    c.setPort(PuertoDe(u));
    if (c.path().isEmpty())
        c.setPath(QStringLiteral("/"));
    return c.toEncoded();
}

// A query's values as a script reads them: names and values decoded ("+" is
// a blank there), in no order, each pair once. A server that writes an
// upload's address another way (its values reordered, encoded otherwise, one
// added) still hands the script the same values.
QSet<QPair<QByteArray, QByteArray>> ValoresDe(const QUrl &u)
{
    QSet<QPair<QByteArray, QByteArray>> r;
    auto decodifica = [](QByteArray t) {
        t.replace('+', ' ');
        return QByteArray::fromPercentEncoding(t);
    };
    const QList<QByteArray> pares = u.query(QUrl::FullyEncoded).toLatin1().split('&');
    for (const QByteArray &par : pares) {
        if (par.isEmpty())
            continue;
        const qsizetype igual = par.indexOf('=');
        r.insert({decodifica(igual < 0 ? par : par.left(igual)), decodifica(igual < 0 ? QByteArray() : par.mid(igual + 1))});
    }
    return r;
}

// Whether an address with the values `destino` carries every value of
// `pedida` (an empty one is no value), so that its script would get again
// what that request brought.
bool LlevaLosValores(const QSet<QPair<QByteArray, QByteArray>> &destino, const QSet<QPair<QByteArray, QByteArray>> &pedida)
{
    bool alguno = false;
    for (const auto &v : pedida) {
        if (v.second.isEmpty())
            continue;
        if (!destino.contains(v))
            return false;
        alguno = true;
    }
    return alguno;
}

std::atomic<qint64> revisadosEnCabeceras{0};

// Where the status line and headers at the start of `b` end: the first
// blank line (CR LF CR LF, or LF LF), searched from `*desde` up to `hasta`.
// `*desde` is left where the next search, with more bytes, goes on, so that
// no byte is looked at twice; `*primerSalto` gets the first line end met.
// -1 while no end has come. Every byte looked at is counted.
qsizetype FinDeCabecera(const QByteArray &b, qsizetype hasta, qsizetype *desde, qsizetype *primerSalto, qsizetype *salto)
{
    const char *d = b.constData();
    const qsizetype n = b.size();
    qsizetype k = *desde;
    const qsizetype inicio = k;
    qsizetype fin = -1;
    while (k < hasta) {
        const void *p = std::memchr(d + k, '\n', size_t(hasta - k));
        if (!p) {
            k = hasta;
            break;
        }
        k = static_cast<const char *>(p) - d;
        if (*primerSalto < 0)
            *primerSalto = k;
        // A line end decides only with the bytes after it.
        if (k + 1 >= n)
            break;
        if (d[k + 1] == '\n') {
            *salto = 2;
            fin = k;
            break;
        }
        if (k > 0 && d[k - 1] == '\r' && d[k + 1] == '\r') {
            if (k + 2 >= n)
                break;
            if (d[k + 2] == '\n') {
                *salto = 4;
                fin = k - 1;
                break;
            }
        }
        ++k;
    }
    revisadosEnCabeceras.fetch_add((fin < 0 ? k : fin + *salto) - inicio, std::memory_order_relaxed);
    if (fin < 0)
        *desde = k;
    return fin;
}

// Whether `linea`, the first line of an answer (`entera` once its end has
// come), is an HTTP/1.x status line ("HTTP/1.1 200 OK"), or could still
// become one; `estado` gets its status.
bool LineaDeEstado(QByteArray linea, bool entera, int *estado)
{
    static const QByteArray version("HTTP/1.");
    if (!entera)
        return version.startsWith(linea.left(version.size()));
    if (linea.endsWith('\r'))
        linea.chop(1);
    auto cifra = [&](qsizetype i) { return std::isdigit(static_cast<unsigned char>(linea.at(i))) != 0; };
    if (linea.size() < 12 || !linea.startsWith(version) || !cifra(7) || linea.at(8) != ' ' || !cifra(9) || !cifra(10)
        || !cifra(11) || (linea.size() > 12 && linea.at(12) != ' '))
        return false;
    *estado = linea.mid(9, 3).toInt();
    return *estado >= 100;
}

QByteArray Cabecera(const QList<QPair<QByteArray, QByteArray>> &cabeceras, const char *nombre)
{
    for (const auto &c : cabeceras)
        if (c.first.compare(nombre, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}
}  // namespace

qint64 BytesRevisadosEnCabeceras() { return revisadosEnCabeceras.load(std::memory_order_relaxed); }

Web::Web(QObject *padre) : QObject(padre), tiempo_(new QTimer(this))
{
    tiempo_->setSingleShot(true);
    connect(tiempo_, &QTimer::timeout, this, [this] {
        RespuestaWeb r;
        r.fin = RespuestaWeb::TiempoAgotado;
        r.error = QStringLiteral("Tiempo agotado");
        acaba(r);
    });
}

Web::~Web() { sueltaSocket(); }

void Web::sueltaSocket()
{
    if (socket_) {
        QSslSocket *s = socket_;
        socket_ = nullptr;
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    if (copia_ >= 0) {
        ::close(copia_);
        copia_ = -1;
    }
}

void Web::navega(const QString &direccion, int msTiempo, Pedido pedido)
{
    if (ocupado()) {
        RespuestaWeb r;
        r.fin = RespuestaWeb::Abortada;
        acaba(r);
    }
    const quint64 este = ++numero_;
    direccion_ = direccion;
    redirecciones_ = 0;
    pedido_ = pedido;
    enviado_ = false;
    rechazo_.clear();
    pedidas_.clear();
    if (Observador())
        Observador()(direccion);
    const QUrl url = QUrl::fromEncoded(direccion.toUtf8(), QUrl::TolerantMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        // No request goes anywhere but a web address; the end still comes
        // asynchronously, as every other end does.
        pendiente_ = true;
        QTimer::singleShot(0, this, [this, este] {
            if (este != numero_ || !pendiente_)
                return;
            pendiente_ = false;
            RespuestaWeb r;
            r.fin = RespuestaWeb::SinConexion;
            r.error = QStringLiteral("Dirección no válida");
            acaba(r);
        });
        return;
    }
    if (msTiempo > 0)
        tiempo_->start(msTiempo);
    pedidas_.append({ClaveDireccion(url), ValoresDe(url)});
    conecta(url);
}

void Web::conecta(const QUrl &url)
{
    sueltaSocket();
    url_ = url;
    conectado_ = false;
    cierreTls_ = false;
    algoLlego_ = false;
    entrada_.clear();
    etapa_ = Etapa::Cabecera;
    revisado_ = 0;
    finLinea_ = -1;
    estado_ = 0;
    cabeceras_.clear();
    largo_ = -1;
    troceada_ = false;
    quedaTrozo_ = 0;
    cuerpo_.clear();
    socket_ = new QSslSocket(this);
    // The body is taken as it comes, so that a page past the cap is dropped
    // before it is held whole.
    socket_->setReadBufferSize(kBuferLectura);
    QSslSocket *s = socket_;
    connect(s, &QSslSocket::readyRead, this, [this, s] {
        if (s == socket_)
            alLeer();
    });
    connect(s, &QSslSocket::disconnected, this, [this, s] {
        if (s == socket_)
            alCerrar();
    });
    connect(s, &QSslSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError) {
        if (s == socket_)
            alCerrar();
    });
    // A certificate that cannot be trusted ends the request before anything is
    // sent; the operator is told that, not that there is no connection.
    connect(s, &QSslSocket::sslErrors, this, [this, s](const QList<QSslError> &) {
        if (s == socket_)
            rechazo_ = QString::fromUtf8(kCertificadoNoConfiable);
    });
    connect(s, &QSslSocket::alertReceived, this, [this, s](QSsl::AlertLevel, QSsl::AlertType tipo, const QString &) {
        if (s == socket_ && tipo == QSsl::AlertType::CloseNotify)
            cierreTls_ = true;
    });
    const QString host = url.host();
    const quint16 puerto = quint16(PuertoDe(url));
    if (EsHttps(url)) {
        connect(s, &QSslSocket::encrypted, this, [this, s] {
            if (s == socket_)
                alConectar();
        });
        s->connectToHostEncrypted(host, puerto);
    } else {
        connect(s, &QSslSocket::connected, this, [this, s] {
            if (s == socket_)
                alConectar();
        });
        s->connectToHost(host, puerto);
    }
}

void Web::alConectar()
{
    QByteArray objetivo = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (objetivo.isEmpty() || objetivo.startsWith('?'))
        objetivo.prepend('/');
    QByteArray host = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                     | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    while (host.startsWith('/'))
        host.remove(0, 1);
    // Plain answers only: a compressed stream that stops early reads as whole,
    // while a plain body can be held against its declared length. One request
    // per connection: the server ends it, and nothing is ever sent on it again.
    const QByteArray pedido = "GET " + objetivo + " HTTP/1.1\r\nHost: " + host
                              + "\r\nUser-Agent: Quenarix Vantelo\r\nAccept: */*\r\nAccept-Encoding: identity\r\n"
                                "Connection: close\r\n\r\n";
    conectado_ = true;
    enviado_ = true;
    if (copia_ < 0 && socket_->socketDescriptor() >= 0)
        copia_ = ::fcntl(int(socket_->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    socket_->write(pedido);
}

void Web::alLeer()
{
    QSslSocket *s = socket_;
    while (s == socket_ && s->bytesAvailable() > 0) {
        entrada_ += s->read(kBuferLectura);
        algoLlego_ = true;
        if (!procesa())
            return;
    }
}

// Takes apart what has come; false when the request has ended.
bool Web::procesa()
{
    for (;;) {
        switch (etapa_) {
        case Etapa::Cabecera:
            if (!leeCabecera())
                return socket_ != nullptr && etapa_ != Etapa::Hecha;
            break;
        case Etapa::Cuerpo: {
            qint64 toma = entrada_.size();
            if (largo_ >= 0)
                toma = qMin(toma, largo_ - cuerpo_.size());
            cuerpo_ += entrada_.left(toma);
            entrada_.remove(0, toma);
            if (excede(cuerpo_.size()))
                return false;
            if (largo_ >= 0 && cuerpo_.size() == largo_) {
                terminaCuerpo();
                return false;
            }
            return true;
        }
        case Etapa::TamanoTrozo:
        case Etapa::FinTrozo:
        case Etapa::Remolque: {
            const qsizetype fin = entrada_.indexOf('\n');
            if (fin < 0) {
                if (entrada_.size() > 1024) {
                    acabaCortada();
                    return false;
                }
                return true;
            }
            QByteArray linea = entrada_.left(fin);
            entrada_.remove(0, fin + 1);
            if (linea.endsWith('\r'))
                linea.chop(1);
            if (etapa_ == Etapa::FinTrozo) {
                // A chunk's data ends exactly where its size said.
                if (!linea.isEmpty()) {
                    acabaCortada();
                    return false;
                }
                etapa_ = Etapa::TamanoTrozo;
            } else if (etapa_ == Etapa::Remolque) {
                if (linea.isEmpty()) {
                    terminaCuerpo();
                    return false;
                }
            } else {
                const qsizetype puntoYComa = linea.indexOf(';');
                const QByteArray cifras = (puntoYComa < 0 ? linea : linea.left(puntoYComa)).trimmed();
                bool ok = !cifras.isEmpty() && cifras.size() <= 15;
                for (char c : cifras)
                    ok = ok && std::isxdigit(static_cast<unsigned char>(c));
                if (!ok) {
                    // A size that is no number is no chunk: what follows cannot be told apart.
                    acabaCortada();
                    return false;
                }
                quedaTrozo_ = cifras.toLongLong(nullptr, 16);
                if (excede(cuerpo_.size() + quedaTrozo_))
                    return false;
                etapa_ = quedaTrozo_ == 0 ? Etapa::Remolque : Etapa::DatosTrozo;
            }
            break;
        }
        case Etapa::DatosTrozo: {
            const qint64 toma = qMin<qint64>(entrada_.size(), quedaTrozo_);
            cuerpo_ += entrada_.left(toma);
            entrada_.remove(0, toma);
            quedaTrozo_ -= toma;
            if (quedaTrozo_ > 0)
                return true;
            etapa_ = Etapa::FinTrozo;
            break;
        }
        case Etapa::Hecha:
            return false;
        }
    }
}

namespace {
// Qt words a failed connection in English; the operator reads why in Spanish.
QString CausaDeConexion(QAbstractSocket::SocketError e, const QString &palabras)
{
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("el servidor rechazó la conexión");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("no se encontró el servidor (revise la dirección o la conexión a internet)");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("el servidor cerró la conexión");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("el servidor no contestó a tiempo");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("no hay conexión con la red");
    case QAbstractSocket::SslHandshakeFailedError:
        return QStringLiteral("no se pudo establecer la conexión segura con el servidor");
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QStringLiteral("falló la conexión a través del proxy");
    default:
        return CausaEnCastellano(palabras);
    }
}
} // namespace

// The status line and headers, once they have all come; false while they
// have not, or when they end the request.
bool Web::leeCabecera()
{
    // The status line is judged as soon as it has come, or as soon as what
    // has come cannot begin one, and the header's size by where it ends: the
    // same answer gets the same judgement however the network cuts it up.
    // Only bytes not searched yet are searched, and none past the cap: any
    // number of interim answers costs what they weigh.
    qsizetype salto = 0;
    const qsizetype fin = FinDeCabecera(entrada_, qMin<qsizetype>(entrada_.size(), kTopeCabeceraWeb + 4), &revisado_,
                                        &finLinea_, &salto);
    if (!LineaDeEstado(finLinea_ < 0 ? entrada_ : entrada_.left(finLinea_), finLinea_ >= 0, &estado_)) {
        estado_ = 0;
        malFormada();
        return false;
    }
    // With no end among more bytes than this, the end is past the cap.
    if ((fin < 0 && entrada_.size() > kTopeCabeceraWeb + 3) || fin > kTopeCabeceraWeb) {
        rechaza(QString::fromUtf8(kCabeceraExcedida));
        return false;
    }
    if (fin < 0)
        return false;
    const QList<QByteArray> lineas = entrada_.left(fin).split('\n');
    entrada_.remove(0, fin + salto);
    revisado_ = 0;
    finLinea_ = -1;
    cabeceras_.clear();
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray l = lineas[i].trimmed();
        const qsizetype dos = l.indexOf(':');
        if (dos > 0)
            cabeceras_.append({l.left(dos).trimmed(), l.mid(dos + 1).trimmed()});
    }
    // An interim answer comes before the real one.
    if (estado_ >= 100 && estado_ < 200 && estado_ != 101)
        return true;
    const QByteArray destino = Cabecera(cabeceras_, "Location");
    const bool redirige = estado_ == 301 || estado_ == 302 || estado_ == 303 || estado_ == 307 || estado_ == 308;
    if (redirige && !destino.isEmpty()) {
        // One redirect is followed, and only on the same host: every request
        // is one look-up or one QSO, never a chain of them. What the request
        // carries decides the rest (see Pedido).
        const QUrl a = url_.resolved(QUrl::fromEncoded(destino, QUrl::TolerantMode));
        const bool mismoHost = a.host().compare(url_.host(), Qt::CaseInsensitive) == 0;
        const bool mismoEsquema = a.scheme().compare(url_.scheme(), Qt::CaseInsensitive) == 0 && PuertoDe(a) == PuertoDe(url_);
        // A look-up follows a service that moved to TLS on its own host; the
        // https port is the one the service names, as http's cannot be it.
        const bool aTls = pedido_ == Pedido::Consulta && EsHttps(a)
                          && url_.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
        // An address is judged by what its script would read, not by how it
        // is written: the same script with the same values is the address
        // already asked; for an upload, any address that carries every value
        // of one asked (another order, one more, another script) would hand
        // it the same QSO again.
        const Pedida destino{ClaveDireccion(a), ValoresDe(a)};
        auto motivo = std::optional<RedireccionNoSeguida>();
        if (!mismoHost || !(mismoEsquema || aTls))
            motivo = RedireccionNoSeguida::OtraDireccion;
        else if (std::any_of(pedidas_.begin(), pedidas_.end(), [&destino](const Pedida &p) {
                     return p.script == destino.script && p.valores == destino.valores;
                 }))
            motivo = RedireccionNoSeguida::Circular;
        else if (pedido_ == Pedido::Envio
                 && std::any_of(pedidas_.begin(), pedidas_.end(),
                                [&destino](const Pedida &p) { return LlevaLosValores(destino.valores, p.valores); }))
            motivo = RedireccionNoSeguida::RepiteValores;
        else if (redirecciones_ >= 1)
            motivo = RedireccionNoSeguida::Demasiadas;
        if (motivo) {
            rechaza(MensajeRedireccion(*motivo, pedido_, a));
        } else {
            ++redirecciones_;
            pedidas_.append(destino);
            conecta(a);
        }
        return false;
    }
    if (estado_ < 200 || (estado_ >= 300 && estado_ < 400)) {
        // No page at all: an interim status, or a redirect that was not followed.
        rechaza(QStringLiteral("El servidor no dio ninguna página (estado HTTP %1).").arg(estado_));
        return false;
    }
    const QByteArray transferencia = Cabecera(cabeceras_, "Transfer-Encoding").trimmed().toLower();
    if (!transferencia.isEmpty() && transferencia != "chunked") {
        // Compressed on the way although plain was asked for.
        rechaza(QString::fromUtf8(kCodificacionNoPedida));
        return false;
    }
    troceada_ = !transferencia.isEmpty();
    if (!troceada_) {
        // One length, of digits only: two lengths, or one that is no number,
        // leave the answer's end unknown.
        QList<QByteArray> largos;
        for (const auto &c : std::as_const(cabeceras_))
            if (c.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
                largos.append(c.second);
        if (!largos.isEmpty()) {
            const QByteArray &largo = largos.first();
            bool esNumero = largos.size() == 1 && !largo.isEmpty() && largo.size() <= 15;
            for (char c : largo)
                esNumero = esNumero && c >= '0' && c <= '9';
            if (!esNumero) {
                malFormada();
                return false;
            }
            largo_ = largo.toLongLong();
        }
    }
    if (estado_ == 204) {
        // By HTTP a 204 has no body and ends at its header, whatever the
        // connection does next; one that declares a body contradicts itself.
        if (troceada_ || largo_ > 0) {
            malFormada();
            return false;
        }
        largo_ = 0;
    }
    if (troceada_) {
        etapa_ = Etapa::TamanoTrozo;
        return true;
    }
    if (largo_ >= 0 && excede(largo_))
        return false;
    etapa_ = Etapa::Cuerpo;
    if (largo_ == 0) {
        terminaCuerpo();
        return false;
    }
    return true;
}

void Web::alCerrar()
{
    if (!socket_)
        return;
    // What came before the end is read first.
    if (socket_->bytesAvailable() > 0) {
        QSslSocket *s = socket_;
        alLeer();
        if (s != socket_)
            return;
    }
    if (!rechazo_.isEmpty()) {
        rechaza(rechazo_);
        return;
    }
    if (!conectado_) {
        RespuestaWeb r;
        r.fin = RespuestaWeb::SinConexion;
        r.error = CausaDeConexion(socket_->error(), socket_->errorString());
        acaba(r);
        return;
    }
    if (!algoLlego_) {
        RespuestaWeb r;
        r.fin = RespuestaWeb::SinConexion;
        r.error = QString::fromUtf8(kSinRespuesta);
        acaba(r);
        return;
    }
    // Only an answer with neither a length nor chunks ends with the
    // connection, and only with an orderly end: over TLS the server's own
    // close_notify (a bare TCP end may be anyone's), in plain TCP a FIN and
    // not a reset.
    const bool enOrden = EsHttps(url_) ? cierreTls_ : !reiniciada();
    if (etapa_ == Etapa::Cuerpo && largo_ < 0 && socket_->error() == QAbstractSocket::RemoteHostClosedError && enOrden)
        terminaCuerpo();
    else
        acabaCortada();
}

// Whether the connection ended by a reset. Qt reads a reset as the end of the
// stream; the kernel still tells them apart on the second descriptor: a FIN
// leaves the connection half open (CLOSE_WAIT), a reset closed.
bool Web::reiniciada() const
{
    if (copia_ < 0)
        return false;
    tcp_info info{};
    socklen_t largo = sizeof info;
    return ::getsockopt(copia_, IPPROTO_TCP, TCP_INFO, &info, &largo) == 0 && info.tcpi_state == TCP_CLOSE;
}

void Web::malFormada() { rechaza(QString::fromUtf8(kRespuestaMalFormada)); }

void Web::acabaCortada()
{
    RespuestaWeb r;
    r.fin = RespuestaWeb::SinConexion;
    r.estadoHttp = estado_;
    r.error = QString::fromUtf8(kRespuestaCortada);
    acaba(r);
}

void Web::rechaza(const QString &causa)
{
    RespuestaWeb r;
    r.fin = RespuestaWeb::Rechazada;
    r.estadoHttp = estado_;
    r.error = causa;
    acaba(r);
}

bool Web::excede(qint64 largo)
{
    if (largo <= kTopeRespuestaWeb)
        return false;
    RespuestaWeb r;
    r.fin = RespuestaWeb::Excedida;
    r.estadoHttp = estado_;
    r.error = QString::fromUtf8(kRespuestaExcedida);
    acaba(r);
    return true;
}

void Web::terminaCuerpo()
{
    etapa_ = Etapa::Hecha;
    RespuestaWeb r;
    r.estadoHttp = estado_;
    const QByteArray codificacion = Cabecera(cabeceras_, "Content-Encoding").trimmed();
    if (!codificacion.isEmpty() && codificacion.compare("identity", Qt::CaseInsensitive) != 0) {
        r.fin = RespuestaWeb::Rechazada;
        r.error = QString::fromUtf8(kCodificacionNoPedida);
        acaba(r);
        return;
    }
    r.cuerpo = cuerpo_;
    r.textoDocumento = Decodifica(r.cuerpo, Cabecera(cabeceras_, "Content-Type"));
    r.largoComprobado = largo_ >= 0 || troceada_;
    // An answer that the close ends may have been cut anywhere: an XML
    // answer then shows its own end.
    if (!r.largoComprobado && !XmlTerminado(r.textoDocumento)) {
        acabaCortada();
        return;
    }
    r.fin = RespuestaWeb::Completa;
    r.textoPagina = TextoDeHtml(r.textoDocumento);
    acaba(r);
}

void Web::acaba(RespuestaWeb r)
{
    r.enviado = enviado_;
    tiempo_->stop();
    pendiente_ = false;
    sueltaSocket();
    cuerpo_.clear();
    entrada_.clear();
    etapa_ = Etapa::Hecha;
    ultima_ = r;
    emit termino(r);
}

void Web::aborta()
{
    ++numero_;
    if (ocupado()) {
        RespuestaWeb r;
        r.fin = RespuestaWeb::Abortada;
        acaba(r);
    }
    ultima_ = RespuestaWeb();
}

RespuestaWeb Web::espera()
{
    if (!ocupado())
        return ultima_;
    QEventLoop bucle;
    RespuestaWeb fin;
    const auto c = connect(this, &Web::termino, &bucle, [&](const RespuestaWeb &r) {
        fin = r;
        bucle.quit();
    });
    bucle.exec();
    disconnect(c);
    return fin;
}

RespuestaWeb Web::obtiene(const QString &direccion, int msTiempo, Pedido pedido)
{
    navega(direccion, msTiempo, pedido);
    return espera();
}
