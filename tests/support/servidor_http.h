#pragma once
// A scripted HTTP server on 127.0.0.1 (a free port) for the online services'
// tests: it records every request and answers from a script.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <deque>
#include <functional>

class QTcpServer;
class QTcpSocket;

struct PeticionHttp {
    QString metodo;                                  // "GET"
    QByteArray objetivo;                             // the request target as sent: "/php/x.php?user=a%40b"
    QString ruta;                                    // the path part, as sent
    QString consulta;                                // the query part, as sent (still encoded), without "?"
    QList<QPair<QByteArray, QByteArray>> cabeceras;  // in order, names as sent
    QByteArray cuerpo;
    QByteArray cabecera(const QByteArray &nombre) const;  // first one, name ignoring case
    // The query's values, decoded, in the order sent ("&" separates, or `separador`).
    QList<QPair<QString, QString>> valores(QChar separador = QLatin1Char('&')) const;
};

// How a chunked answer stops before its last (zero-size) chunk.
enum class CorteTroceado {
    Ninguno,       // whole, with its last chunk
    Fin,           // the connection closes (FIN) after whole chunks
    Reinicio,      // the connection is reset (RST) after whole chunks
    MitadDeTrozo,  // the connection closes in the middle of a chunk's data
    TamanoMalo,    // a chunk size that is no hexadecimal number ("ZZ"), then the rest
    ReinicioEnTrozo,  // part of a chunk's data, and 0.2 s later a reset
    TamanoCorto,   // a chunk whose size is 4 bytes short of its data, then the rest
};

// How the server ends the connection once its answer is written.
enum class Cierre {
    Fin,           // in order: FIN (over TLS its close_notify first)
    Reinicio,      // a reset (RST), 20 ms after the answer was handed to the kernel
    SinCierreTls,  // TLS: a FIN with no close_notify before it, 20 ms after the answer
    Ninguno,       // the connection stays open
};

struct RespuestaGuion {
    int estado = 200;
    QByteArray tipo = "text/html; charset=utf-8";
    QByteArray cuerpo;
    QList<QPair<QByteArray, QByteArray>> cabeceras;  // extra ones
    int demoraMs = 0;       // answer after this long
    bool nunca = false;     // keep the connection open and never answer
    bool corta = false;     // close the connection without answering
    qint64 relleno = 0;         // after the body, this many bytes of text lines, written only as fast as the client reads
    bool sinLargo = false;      // no Content-Length: the closing of the connection ends the body
    qint64 largoDeclarado = -1; // a Content-Length other than the real one (longer: the answer is cut short)
    bool troceada = false;      // Transfer-Encoding: chunked, in pieces of 16 bytes, no Content-Length
    CorteTroceado corte = CorteTroceado::Ninguno;
    Cierre cierre = Cierre::Fin;  // for an answer with neither filler nor chunks
    QByteArray crudo;           // when set, written as it stands in place of the composed answer
    int pieza = 0;              // > 0: written in pieces of this many bytes, 5 ms apart
};
RespuestaGuion Pagina(const QByteArray &cuerpo, const QByteArray &tipo = "text/html; charset=utf-8");
RespuestaGuion Xml(const QByteArray &cuerpo);
RespuestaGuion SinRespuesta();
// `bytes` of text lines, declared or not, streamed without ever being held whole.
RespuestaGuion Enorme(qint64 bytes, bool conLargo);
// The status line and part of `cuerpo`, then the connection closes.
RespuestaGuion Cortada(const QByteArray &cuerpo);
// `cuerpo` sent chunked, stopped as `corte` says halfway through.
RespuestaGuion Troceada(const QByteArray &cuerpo, CorteTroceado corte, const QByteArray &tipo = "text/xml; charset=utf-8");
// `cuerpo` compressed with gzip (Content-Encoding: gzip), whatever the request
// asked for; `cortada`: only the first half of the stream, under the whole
// stream's Content-Length, or with no length at all when `sinLargo`.
RespuestaGuion Gzip(const QByteArray &cuerpo, bool cortada, bool sinLargo = false);
QByteArray ComprimeGzip(const QByteArray &datos);
// A redirect (302) to `destino`, an absolute address or a path.
RespuestaGuion Redirige(const QByteArray &destino);

// The certificate (PEM) a TLS server shows, for a test that trusts it.
QByteArray CertificadoDelServidor();

// While it lives, every TLS client of the process trusts that certificate as
// a certificate authority of its own; the trust before comes back after.
class ConfiaEnElServidor {
public:
    ConfiaEnElServidor();
    ~ConfiaEnElServidor();
    ConfiaEnElServidor(const ConfiaEnElServidor &) = delete;
    ConfiaEnElServidor &operator=(const ConfiaEnElServidor &) = delete;

private:
    QSslConfiguration antes_;
};

class ServidorHttp : public QObject {
    Q_OBJECT
public:
    // `tls`: the server speaks HTTPS with a self-signed certificate for
    // 127.0.0.1, which no client should trust.
    explicit ServidorHttp(bool tls = false);
    ~ServidorHttp() override;
    quint16 puerto() const;
    QString base() const;  // "http://127.0.0.1:<port>" ("https://" with TLS)

    // Answers for a path, used in order; the last one stays for every later request.
    void guion(const QString &ruta, RespuestaGuion r);
    // Decides every answer itself (overrides the per-path script).
    void responde(std::function<RespuestaGuion(const PeticionHttp &)> f) { funcion_ = std::move(f); }
    // Unscripted paths get this (by default 404 with an empty body).
    RespuestaGuion porDefecto;

    QList<PeticionHttp> peticiones;
    qint64 rellenoEnviado = 0;  // bytes of streamed filler handed to the sockets so far
    int conexionesTls = 0;      // TLS handshakes met (and refused: this server speaks plain HTTP)
    // Waits (running the event loop) until at least `n` requests have come.
    bool esperaPeticiones(int n, int msMax = 5000);
    // Writes plataforma.ini in `carpeta` pointing every service host here.
    void apuntaServicios(const QString &carpeta) const;

signals:
    void llego(const PeticionHttp &p);

private:
    void lee(QTcpSocket *s);
    void contesta(QTcpSocket *s, const PeticionHttp &p);
    void enviaTroceada(QTcpSocket *s, QByteArray t, const QByteArray &cuerpo, CorteTroceado corte);
    void escribe(QTcpSocket *s, const QByteArray &t, int pieza, Cierre cierre);

    QTcpServer *servidor_;
    bool tls_ = false;
    QHash<QTcpSocket *, QByteArray> bufer_;
    QHash<QString, std::deque<RespuestaGuion>> guiones_;
    std::function<RespuestaGuion(const PeticionHttp &)> funcion_;
};
