#include "platform/web.h"

#include "platform/ajustes.h"
#include "platform/textos.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslError>
#include <QStringDecoder>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>

#include <cstring>

const char *const kRespuestaExcedida = "La respuesta del servidor pasa de 4 MB: se dejó de leer.";
const char *const kRespuestaCortada = "La respuesta del servidor llegó cortada: se perdió la conexión antes del final.";
const char *const kRedireccionRechazada =
    "El servidor mandó el pedido a otra dirección (otro servidor u otro protocolo): no se siguió.";
const char *const kDemasiadasRedirecciones = "El servidor mandó el pedido a otra dirección más de una vez: no se siguió.";
const char *const kCertificadoNoConfiable =
    "El certificado del servidor no es de confianza: no se le envió nada.";
const char *const kCodificacionNoPedida =
    "La respuesta del servidor llegó comprimida sin pedirlo: no se puede saber si está completa.";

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
        || (r.fin == RespuestaWeb::SinConexion && r.error == QString::fromUtf8(kRespuestaCortada)))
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

QNetworkAccessManager *Gestor()
{
    static QPointer<QNetworkAccessManager> g;
    if (!g) {
        g = new QNetworkAccessManager(QCoreApplication::instance());
        g->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return g;
}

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

Web::~Web()
{
    if (respuesta_) {
        respuesta_->disconnect(this);
        respuesta_->abort();
        respuesta_->deleteLater();
    }
}

void Web::navega(const QString &direccion, int msTiempo)
{
    if (ocupado()) {
        RespuestaWeb r;
        r.fin = RespuestaWeb::Abortada;
        acaba(r);
    }
    const quint64 este = ++numero_;
    direccion_ = direccion;
    cuerpo_.clear();
    redirecciones_ = 0;
    rechazo_.clear();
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
    QNetworkRequest pedido(url);
    pedido.setRawHeader("User-Agent", "Quenarix Vantelo");
    // Plain answers only: a compressed stream that stops early reads as whole,
    // while a plain body can be held against its declared length. (Naming an
    // encoding here also keeps Qt from offering and undoing its own.)
    pedido.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *rep = Gestor()->get(pedido);
    respuesta_ = rep;
    // The body is taken as it comes, so that a page past the cap is dropped
    // before it is held whole; Qt keeps no more than this in between.
    rep->setReadBufferSize(256 * 1024);
    connect(rep, &QNetworkReply::metaDataChanged, this, [this, rep] {
        if (rep == respuesta_)
            excede(rep->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(rep, &QNetworkReply::readyRead, this, [this, rep] {
        if (rep == respuesta_)
            leeParte();
    });
    // One redirect is followed, and only on the same host, port and scheme:
    // every request is one look-up or one QSO, never a chain of them.
    connect(rep, &QNetworkReply::redirected, this, [this, rep, url](const QUrl &destino) {
        if (rep != respuesta_)
            return;
        const bool mismoSitio = destino.host().compare(url.host(), Qt::CaseInsensitive) == 0
                                && destino.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0
                                && destino.port(-1) == url.port(-1);
        if (!mismoSitio)
            rechaza(kRedireccionRechazada);
        else if (redirecciones_ >= 1)
            rechaza(kDemasiadasRedirecciones);
        else {
            ++redirecciones_;
            emit rep->redirectAllowed();
        }
    });
    // A certificate that cannot be trusted ends the request before anything is
    // sent; the operator is told that, not that there is no connection.
    connect(rep, &QNetworkReply::sslErrors, this, [this, rep](const QList<QSslError> &) {
        if (rep == respuesta_)
            rechazo_ = QString::fromUtf8(kCertificadoNoConfiable);
    });
    connect(rep, &QNetworkReply::finished, this, [this, rep] {
        if (rep == respuesta_)
            alTerminarRespuesta();
    });
    if (msTiempo > 0)
        tiempo_->start(msTiempo);
}

void Web::rechaza(const char *causa)
{
    RespuestaWeb r;
    r.fin = RespuestaWeb::Rechazada;
    r.estadoHttp = respuesta_ ? respuesta_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    r.error = QString::fromUtf8(causa);
    acaba(r);
}

bool Web::excede(qint64 largo)
{
    if (largo <= kTopeRespuestaWeb)
        return false;
    RespuestaWeb r;
    r.fin = RespuestaWeb::Excedida;
    r.error = QString::fromUtf8(kRespuestaExcedida);
    acaba(r);
    return true;
}

void Web::leeParte()
{
    if (!respuesta_->isReadable())
        return;  // a refused redirect has closed it
    cuerpo_ += respuesta_->read(kTopeRespuestaWeb + 1 - cuerpo_.size());
    excede(cuerpo_.size());
}

void Web::alTerminarRespuesta()
{
    QNetworkReply *rep = respuesta_;
    leeParte();
    if (rep != respuesta_)
        return;  // dropped for its size
    RespuestaWeb r;
    r.estadoHttp = rep->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError falla = rep->error();
    // An error page is an answer; a page whose connection broke before its
    // end is not, whatever its status line said. Qt does not always report a
    // body that stops short as a network error: its declared length tells.
    const bool deRed = falla != QNetworkReply::NoError
                       && (r.estadoHttp == 0 || falla < QNetworkReply::ProxyConnectionRefusedError
                           || falla == QNetworkReply::ProtocolFailure);
    const QVariant declarado = rep->header(QNetworkRequest::ContentLengthHeader);
    const bool troceada = !rep->rawHeader("Transfer-Encoding").isEmpty();
    const bool corta = declarado.isValid() && cuerpo_.size() < declarado.toLongLong();
    const QByteArray codificacion = rep->rawHeader("Content-Encoding").trimmed();
    if (!rechazo_.isEmpty()) {
        r.fin = RespuestaWeb::Rechazada;
        r.error = rechazo_;
    } else if (deRed && r.estadoHttp == 0) {
        r.fin = RespuestaWeb::SinConexion;
        r.error = rep->errorString();
    } else if (r.estadoHttp < 200 || (r.estadoHttp >= 300 && r.estadoHttp < 400)) {
        // No page at all: an interim status, or a redirect that was not followed.
        r.fin = RespuestaWeb::Rechazada;
        r.error = QStringLiteral("El servidor no dio ninguna página (estado HTTP %1).").arg(r.estadoHttp);
    } else if (deRed || corta) {
        r.fin = RespuestaWeb::SinConexion;
        r.error = QString::fromUtf8(kRespuestaCortada);
    } else if (!codificacion.isEmpty() && codificacion.compare("identity", Qt::CaseInsensitive) != 0) {
        r.fin = RespuestaWeb::Rechazada;
        r.error = QString::fromUtf8(kCodificacionNoPedida);
    } else {
        r.cuerpo = cuerpo_;
        r.textoDocumento = Decodifica(r.cuerpo, rep->header(QNetworkRequest::ContentTypeHeader).toByteArray());
        r.largoComprobado = declarado.isValid() && !troceada;
        // Without a declared length Qt does not always report a connection
        // that broke before the last chunk: an XML answer then shows its
        // own end.
        if (!r.largoComprobado && !XmlTerminado(r.textoDocumento)) {
            r.fin = RespuestaWeb::SinConexion;
            r.error = QString::fromUtf8(kRespuestaCortada);
            r.cuerpo.clear();
            r.textoDocumento.clear();
        } else {
            r.fin = RespuestaWeb::Completa;
            r.textoPagina = TextoDeHtml(r.textoDocumento);
        }
    }
    acaba(r);
}

void Web::acaba(RespuestaWeb r)
{
    tiempo_->stop();
    pendiente_ = false;
    if (respuesta_) {
        QNetworkReply *rep = respuesta_;
        respuesta_ = nullptr;
        rep->disconnect(this);
        if (rep->isRunning())
            rep->abort();
        rep->deleteLater();
    }
    cuerpo_.clear();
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

RespuestaWeb Web::obtiene(const QString &direccion, int msTiempo)
{
    navega(direccion, msTiempo);
    return espera();
}
