#include "support/servidor_http.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <sys/socket.h>

QByteArray PeticionHttp::cabecera(const QByteArray &nombre) const
{
    for (const auto &c : cabeceras)
        if (c.first.compare(nombre, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

QList<QPair<QString, QString>> PeticionHttp::valores(QChar separador) const
{
    QList<QPair<QString, QString>> r;
    if (consulta.isEmpty())
        return r;
    for (const QString &par : consulta.split(separador)) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        const QString clave = igual < 0 ? par : par.left(igual);
        const QString valor = igual < 0 ? QString() : par.mid(igual + 1);
        r.append({QUrl::fromPercentEncoding(clave.toUtf8()), QUrl::fromPercentEncoding(valor.toUtf8())});
    }
    return r;
}

RespuestaGuion Pagina(const QByteArray &cuerpo, const QByteArray &tipo)
{
    RespuestaGuion r;
    r.cuerpo = cuerpo;
    r.tipo = tipo;
    return r;
}

RespuestaGuion Xml(const QByteArray &cuerpo) { return Pagina(cuerpo, "text/xml; charset=utf-8"); }

RespuestaGuion SinRespuesta()
{
    RespuestaGuion r;
    r.nunca = true;
    return r;
}

RespuestaGuion Enorme(qint64 bytes, bool conLargo)
{
    RespuestaGuion r = Pagina("<?xml version=\"1.0\"?>\r\n", "text/xml; charset=utf-8");
    r.relleno = bytes - r.cuerpo.size();
    r.sinLargo = !conLargo;
    return r;
}

RespuestaGuion Cortada(const QByteArray &cuerpo)
{
    RespuestaGuion r = Pagina(cuerpo.left(cuerpo.size() / 2), "text/xml; charset=utf-8");
    r.largoDeclarado = cuerpo.size();
    return r;
}

RespuestaGuion Troceada(const QByteArray &cuerpo, CorteTroceado corte, const QByteArray &tipo)
{
    RespuestaGuion r = Pagina(cuerpo, tipo);
    r.troceada = true;
    r.corte = corte;
    return r;
}

namespace {
quint32 Crc32(const QByteArray &datos)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : datos) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void AgregaLE32(QByteArray &b, quint32 v)
{
    for (int k = 0; k < 4; ++k)
        b += char((v >> (8 * k)) & 0xFF);
}

// A self-signed certificate for 127.0.0.1 and its key (P-256, valid to 2126).
const char kCertificado[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUaXagW2HdkUQIHf4Fa/asxjG7g2EwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNTAyMjExN1oYDzIxMjYxMTIx
MDIyMTE3WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARkJoBy7Pj65Ve3UilfS6MXTPFjhqwiCPNnMvo8vTo2wXVSSttYLG+A
1xox04zN7bLuF61zTvItTyK2FUEkJsHUo2QwYjAdBgNVHQ4EFgQUL6cqqmJhnlzA
Q2dLxcZJPEjyC8QwHwYDVR0jBBgwFoAUL6cqqmJhnlzAQ2dLxcZJPEjyC8QwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IEfshi9v5Hi5Bpzg4vnSh2RtAkIefdZHU17ogdQ6oCbWAiEApCe1iY7ugOWx/8Fr
WqcBT7+PDcKUCK3EKM7EwwzQtX8=
-----END CERTIFICATE-----
)";
const char kClave[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgOmWLBbH2KJ3QyyQ4
OkYnvQNUWMYH+kVwIeWT0ACrPaGhRANCAARkJoBy7Pj65Ve3UilfS6MXTPFjhqwi
CPNnMvo8vTo2wXVSSttYLG+A1xox04zN7bLuF61zTvItTyK2FUEkJsHU
-----END PRIVATE KEY-----
)";
}  // namespace

QByteArray ComprimeGzip(const QByteArray &datos)
{
    // qCompress gives a 4-byte length, the zlib header (2 bytes), the deflate
    // stream and the Adler-32 (4 bytes); gzip wants the bare deflate stream.
    const QByteArray z = qCompress(datos, 9);
    QByteArray g("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    g += z.mid(6, z.size() - 10);
    AgregaLE32(g, Crc32(datos));
    AgregaLE32(g, quint32(datos.size()));
    return g;
}

RespuestaGuion Gzip(const QByteArray &cuerpo, bool cortada, bool sinLargo)
{
    const QByteArray g = ComprimeGzip(cuerpo);
    RespuestaGuion r = Pagina(cortada ? g.left(g.size() / 2) : g, "text/xml; charset=utf-8");
    r.cabeceras.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    if (cortada)
        r.largoDeclarado = g.size();
    r.sinLargo = sinLargo;
    return r;
}

RespuestaGuion Redirige(const QByteArray &destino)
{
    RespuestaGuion r = Pagina("");
    r.estado = 302;
    r.cabeceras.append(qMakePair(QByteArray("Location"), destino));
    return r;
}

QByteArray CertificadoDelServidor() { return QByteArray(kCertificado); }

ConfiaEnElServidor::ConfiaEnElServidor() : antes_(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration c = antes_;
    c.addCaCertificate(QSslCertificate(CertificadoDelServidor()));
    QSslConfiguration::setDefaultConfiguration(c);
}

ConfiaEnElServidor::~ConfiaEnElServidor() { QSslConfiguration::setDefaultConfiguration(antes_); }

ServidorHttp::ServidorHttp(bool tls) : servidor_(tls ? new QSslServer(this) : new QTcpServer(this)), tls_(tls)
{
    porDefecto.estado = 404;
    if (tls) {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate(QByteArray(kCertificado)));
        c.setPrivateKey(QSslKey(QByteArray(kClave), QSsl::Ec));
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        static_cast<QSslServer *>(servidor_)->setSslConfiguration(c);
        connect(static_cast<QSslServer *>(servidor_), &QSslServer::peerVerifyError, this, [] {});
        connect(static_cast<QSslServer *>(servidor_), &QSslServer::errorOccurred, this,
                [this](QSslSocket *, QAbstractSocket::SocketError) { ++conexionesTls; });
    }
    if (!servidor_->listen(QHostAddress::LocalHost, 0))
        qFatal("the test HTTP server cannot listen on 127.0.0.1");
    // A TLS server queues a connection only once its handshake is through,
    // after newConnection has gone: the queue's own signal serves both.
    connect(servidor_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *s = servidor_->nextPendingConnection()) {
            s->setParent(this);
            bufer_.insert(s, {});
            connect(s, &QTcpSocket::readyRead, this, [this, s] { lee(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                bufer_.remove(s);
                s->deleteLater();
            });
        }
    });
}

ServidorHttp::~ServidorHttp() = default;

quint16 ServidorHttp::puerto() const { return servidor_->serverPort(); }

QString ServidorHttp::base() const
{
    return (tls_ ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(puerto());
}

void ServidorHttp::guion(const QString &ruta, RespuestaGuion r) { guiones_[ruta].push_back(std::move(r)); }

bool ServidorHttp::esperaPeticiones(int n, int msMax)
{
    return QTest::qWaitFor([&] { return peticiones.size() >= n; }, msMax);
}

void ServidorHttp::apuntaServicios(const QString &carpeta) const
{
    QSettings s(QDir(carpeta).filePath(QStringLiteral("plataforma.ini")), QSettings::IniFormat);
    for (const char *clave : {"HostRnT", "HostQRZ", "HostHamQTH", "HostFabricante"})
        s.setValue(QStringLiteral("Servicios/") + QLatin1String(clave), base());
    s.sync();
}

void ServidorHttp::lee(QTcpSocket *s)
{
    QByteArray &b = bufer_[s];
    b += s->readAll();
    if (!tls_ && b.startsWith('\x16')) {
        ++conexionesTls;
        b.clear();
        s->abort();
        return;
    }
    for (;;) {
        const qsizetype fin = b.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        const QList<QByteArray> lineas = b.left(fin).split('\n');
        PeticionHttp p;
        const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
        p.metodo = QString::fromLatin1(primera.value(0));
        p.objetivo = primera.value(1);
        const qsizetype q = p.objetivo.indexOf('?');
        p.ruta = QString::fromLatin1(q < 0 ? p.objetivo : p.objetivo.left(q));
        p.consulta = q < 0 ? QString() : QString::fromLatin1(p.objetivo.mid(q + 1));
        qsizetype largo = 0;
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const QByteArray l = lineas[i].trimmed();
            const qsizetype dos = l.indexOf(':');
            if (dos <= 0)
                continue;
            const QByteArray nombre = l.left(dos).trimmed(), valor = l.mid(dos + 1).trimmed();
            p.cabeceras.append({nombre, valor});
            if (nombre.compare("Content-Length", Qt::CaseInsensitive) == 0)
                largo = valor.toLongLong();
        }
        if (b.size() < fin + 4 + largo)
            return;
        p.cuerpo = b.mid(fin + 4, largo);
        b.remove(0, fin + 4 + largo);
        peticiones.append(p);
        emit llego(p);
        contesta(s, p);
    }
}

void ServidorHttp::enviaTroceada(QTcpSocket *s, QByteArray t, const QByteArray &cuerpo, CorteTroceado corte)
{
    constexpr qsizetype kTrozo = 16;
    auto trozo = [](const QByteArray &d) { return QByteArray::number(d.size(), 16) + "\r\n" + d + "\r\n"; };
    // Whole chunks up to half the body (one at least, when there are two);
    // the cut comes after them.
    qsizetype mitad = (cuerpo.size() / 2 / kTrozo) * kTrozo;
    if (mitad == 0 && cuerpo.size() > kTrozo)
        mitad = kTrozo;
    for (qsizetype i = 0; i < mitad; i += kTrozo)
        t += trozo(cuerpo.mid(i, kTrozo));
    const QByteArray resto = cuerpo.mid(mitad);
    switch (corte) {
    case CorteTroceado::Ninguno:
        for (qsizetype i = 0; i < resto.size(); i += kTrozo)
            t += trozo(resto.mid(i, kTrozo));
        t += "0\r\n\r\n";
        break;
    case CorteTroceado::MitadDeTrozo:
        t += QByteArray::number(qMin(kTrozo, resto.size()), 16) + "\r\n" + resto.left(kTrozo / 2);
        break;
    case CorteTroceado::TamanoMalo:
        t += "ZZ\r\n" + resto + "\r\n0\r\n\r\n";
        break;
    case CorteTroceado::TamanoCorto:
        t += QByteArray::number(qMax<qsizetype>(1, resto.size() - 4), 16) + "\r\n" + resto + "\r\n0\r\n\r\n";
        break;
    case CorteTroceado::ReinicioEnTrozo: {
        t += QByteArray::number(qMin(kTrozo, resto.size()), 16) + "\r\n" + resto.left(qMax<qsizetype>(1, qMin(kTrozo, resto.size()) / 2));
        s->write(t);
        s->flush();
        QPointer<QTcpSocket> p(s);
        QTimer::singleShot(200, this, [p] {
            if (!p)
                return;
            // Linger zero: closing sends a reset, not an orderly end.
            struct linger l = {1, 0};
            ::setsockopt(int(p->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
            p->abort();
        });
        return;
    }
    case CorteTroceado::Fin:
    case CorteTroceado::Reinicio:
        break;
    }
    s->write(t);
    s->flush();
    if (corte == CorteTroceado::Reinicio) {
        // Linger zero: closing sends a reset, not an orderly end.
        struct linger l = {1, 0};
        ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
        s->abort();
        return;
    }
    s->disconnectFromHost();
}

void ServidorHttp::escribe(QTcpSocket *s, const QByteArray &t, int pieza, Cierre cierre)
{
    QPointer<QTcpSocket> socket(s);
    auto cierra = [this, socket, cierre] {
        if (!socket)
            return;
        socket->flush();
        switch (cierre) {
        case Cierre::Fin:
            socket->disconnectFromHost();
            return;
        case Cierre::Ninguno:
            return;
        case Cierre::Reinicio:
        case Cierre::SinCierreTls:
            break;
        }
        QTimer::singleShot(20, this, [socket, cierre] {
            if (!socket)
                return;
            const int fd = int(socket->socketDescriptor());
            if (cierre == Cierre::SinCierreTls) {
                // The TCP stream ends with nothing of TLS's own end before it;
                // the socket stays until the client lets go.
                ::shutdown(fd, SHUT_WR);
                return;
            }
            // Linger zero: closing sends a reset, not an orderly end.
            struct linger l = {1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            socket->abort();
        });
    };
    if (pieza <= 0) {
        s->write(t);
        cierra();
        return;
    }
    auto hecho = std::make_shared<qsizetype>(0);
    auto reloj = new QTimer(this);
    connect(reloj, &QTimer::timeout, this, [socket, t, pieza, hecho, reloj, cierra] {
        if (!socket || *hecho >= t.size()) {
            reloj->deleteLater();
            reloj->stop();
            if (socket)
                cierra();
            return;
        }
        socket->write(t.mid(*hecho, pieza));
        socket->flush();
        *hecho += pieza;
    });
    reloj->start(5);
}

void ServidorHttp::contesta(QTcpSocket *s, const PeticionHttp &p)
{
    RespuestaGuion r = porDefecto;
    if (funcion_) {
        r = funcion_(p);
    } else if (auto it = guiones_.find(p.ruta); it != guiones_.end() && !it->empty()) {
        r = it->front();
        if (it->size() > 1)
            it->pop_front();
    }
    if (r.nunca)
        return;
    QPointer<QTcpSocket> socket(s);
    auto envia = [this, socket, r] {
        if (!socket)
            return;
        if (r.corta) {
            socket->abort();
            return;
        }
        if (!r.crudo.isEmpty()) {
            escribe(socket, r.crudo, r.pieza, r.cierre);
            return;
        }
        QByteArray t = "HTTP/1.1 " + QByteArray::number(r.estado) + " Guion\r\n";
        t += "Content-Type: " + r.tipo + "\r\n";
        if (r.troceada)
            t += "Transfer-Encoding: chunked\r\n";
        else if (!r.sinLargo)
            t += "Content-Length: "
                 + QByteArray::number(r.largoDeclarado >= 0 ? r.largoDeclarado : r.cuerpo.size() + r.relleno) + "\r\n";
        for (const auto &c : r.cabeceras)
            t += c.first + ": " + c.second + "\r\n";
        if (r.cierre != Cierre::Ninguno)
            t += "Connection: close\r\n";
        t += "\r\n";
        if (r.troceada) {
            enviaTroceada(socket, t, r.cuerpo, r.corte);
            return;
        }
        t += r.cuerpo;
        if (r.relleno <= 0) {
            escribe(socket, t, r.pieza, r.cierre);
            return;
        }
        socket->write(t);
        // Written as the client takes it, never held whole on this side.
        auto quedan = std::make_shared<qint64>(r.relleno);
        auto sigue = [this, socket, quedan] {
            static const QByteArray bloque = QByteArray("una linea de relleno de la respuesta\r\n").repeated(1700);
            while (socket && *quedan > 0 && socket->bytesToWrite() < 256 * 1024) {
                const QByteArray parte = bloque.left(int(qMin<qint64>(*quedan, bloque.size())));
                socket->write(parte);
                *quedan -= parte.size();
                rellenoEnviado += parte.size();
            }
            if (socket && *quedan == 0)
                socket->disconnectFromHost();
        };
        connect(socket.data(), &QTcpSocket::bytesWritten, this, sigue);
        sigue();
    };
    if (r.demoraMs > 0)
        QTimer::singleShot(r.demoraMs, this, envia);
    else
        envia();
}
