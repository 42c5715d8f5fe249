#include "support/servidor_http.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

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

ServidorHttp::ServidorHttp() : servidor_(new QTcpServer(this))
{
    porDefecto.estado = 404;
    if (!servidor_->listen(QHostAddress::LocalHost, 0))
        qFatal("the test HTTP server cannot listen on 127.0.0.1");
    connect(servidor_, &QTcpServer::newConnection, this, [this] {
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

QString ServidorHttp::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto()); }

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
    if (b.startsWith('\x16')) {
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
        QByteArray t = "HTTP/1.1 " + QByteArray::number(r.estado) + " Guion\r\n";
        t += "Content-Type: " + r.tipo + "\r\n";
        if (!r.sinLargo)
            t += "Content-Length: "
                 + QByteArray::number(r.largoDeclarado >= 0 ? r.largoDeclarado : r.cuerpo.size() + r.relleno) + "\r\n";
        for (const auto &c : r.cabeceras)
            t += c.first + ": " + c.second + "\r\n";
        t += "Connection: close\r\n\r\n";
        t += r.cuerpo;
        socket->write(t);
        if (r.relleno <= 0) {
            socket->disconnectFromHost();
            return;
        }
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
