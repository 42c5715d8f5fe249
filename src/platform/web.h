#pragma once
// HTTP for the online services: one GET per request, the page's text back,
// one completion per request, a time-out and an abort. Every service host is a
// setting of plataforma.ini, so tests point them at a local server.
#include "platform/textos.h"  // SinControles, for every value taken from an answer

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include <QList>
#include <QPair>
#include <QSet>
#include <QUrl>
class QSslSocket;
class QTimer;

// Service hosts (plataforma.ini, section Servicios). A value is a host name
// ("www.tornavia.com.ar") or a base address with its own scheme
// ("http://127.0.0.1:8080"); see BaseServicio.
QString HostQRZ();         // QRZ XML call book
QString HostHamQTH();      // HamQTH call book
QString HostFabricante();  // the maker's web host (version file, presence script, home page)
// The HamQTH account that the program always carried.
QString UsuarioHamQTH();
QString ClaveHamQTH();
QString IndicativoHamQTH();  // the call its stored login looks up

// "scheme://host" for a request to `host` over `esquema` ("http" or "https").
// A host setting that already names a scheme keeps it, so a deployment (or a
// test) can point a service at another address; no trailing "/".
QString BaseServicio(const QString &host, const QString &esquema);

// Percent-encodes a value for a query: everything but letters, digits and
// "-._~" (UTF-8 bytes for other characters).
QString CodificaValorURL(const QString &valor);
// The password encoding: "%" and the 18 reserved characters of RFC 3986, in
// that order, and nothing else. A password goes into an address as
// CodificaValorURL(password), which gives the same for those characters and also
// encodes what an address cannot carry as it stands (blanks, accented letters).
QString CodificaClaveURL(const QString &clave);

// The text between the first "<name>" and the first "</name>" (both exact and
// case-sensitive); absent (null) when either is missing or the closing tag comes first.
// `etiqueta` is the bare name ("call").
QString ValorEtiquetaXML(const QString &texto, const QString &etiqueta);
bool EtiquetaPresente(const QString &texto, const QString &etiqueta);

// The text content of an HTML page's body (the page as a browser shows it); a
// text without markup is returned unchanged.
QString TextoDeHtml(const QString &html);

// The most of an answer any window shows or quotes: laying out one long
// unbroken word takes time that grows with the square of its length, and an
// answer may hold megabytes of one.
constexpr qsizetype kMostradoDeRespuesta = 3000;
// The start of `texto` that a window may show (cut at a whole character, "…").
QString InicioMostrable(const QString &texto);

// No service answers with more than this; past it a page is not read on.
constexpr qint64 kTopeRespuestaWeb = 4 * 1024 * 1024;
// Why a page was refused for its size, and why a page that stopped short of
// its length is no answer (the error of the request, in Spanish).
extern const char *const kRespuestaExcedida;
extern const char *const kRespuestaCortada;
// Why a connection that closed before any answer is no answer.
extern const char *const kSinRespuesta;
// Why the server's answer was refused although it came: the operator reads
// the cause, never "no connection".
extern const char *const kCertificadoNoConfiable;   // TLS refused before anything was sent
extern const char *const kCodificacionNoPedida;     // compressed although plain was asked for
extern const char *const kRespuestaMalFormada;      // no HTTP/1.x status line, a bad or second length, ...
extern const char *const kCabeceraExcedida;         // status line and headers past kTopeCabeceraWeb

// What a request carries, which decides what a redirect may do with it.
enum class Pedido {
    // A QSO or a password: it reaches a server once, so a redirect is followed
    // only on the same host, port and scheme, to an address that does not
    // carry its values again.
    Envio,
    // Nothing but what it asks about: one redirect on the same host is
    // followed, to the same port and scheme or from http to https (a service
    // that moved to TLS), whatever values the new address carries.
    Consulta,
};

// Why a redirect was not followed.
enum class RedireccionNoSeguida {
    OtraDireccion,  // another host, port or scheme (https to http too)
    Circular,       // back to an address already asked
    RepiteValores,  // an upload's values again, at another address
    Demasiadas,     // a second redirect
};
// The operator's message for it: what was asked ("el pedido", "la
// consulta"), the target's scheme and host (never its path or query, which
// may carry a password) and what to do.
QString MensajeRedireccion(RedireccionNoSeguida motivo, Pedido pedido, const QUrl &destino);

// No status line and headers of a service are this long; past it the answer
// is refused, however it arrives.
constexpr qsizetype kTopeCabeceraWeb = 64 * 1024;

// Bytes the search for the end of answers' headers has looked at in this
// process, every request together: a header is searched once however many
// pieces it comes in, and interim answers cost what they weigh, so it stays
// within the bytes received (what a test holds it against).
qint64 BytesRevisadosEnCabeceras();

// The port a request to `url` goes to: its own, or the scheme's (443 for
// https, 80 for http).
int PuertoDe(const QUrl &url);

struct RespuestaWeb {
    // Excedida: the page was longer than kTopeRespuestaWeb and was dropped.
    // Rechazada: the server answered, but with nothing that can be taken as
    // the page (a redirect not followed, an untrusted certificate, ...).
    enum Fin { Completa, TiempoAgotado, SinConexion, Abortada, Excedida, Rechazada };
    Fin fin = Abortada;
    int estadoHttp = 0;       // whatever it is, the page is the answer
    QString error;            // why there is no page (SinConexion, Excedida)
    QByteArray cuerpo;        // the raw body
    QString textoDocumento;   // the whole document as text (an XML answer with its tags)
    QString textoPagina;      // the body's text of an HTML page
    // The body's end was checked: it came to its declared length, or to the
    // last chunk of a chunked answer. An answer that the closing of the
    // connection ends cannot tell a cut from its end, except by the answer's
    // own known end: what a caller then checks itself.
    bool largoComprobado = false;
    // A connection was made and a request written (the first one, or the
    // one a redirect asked for): without it the server got nothing.
    bool enviado = false;
    bool completa() const { return fin == Completa; }
};

// The Spanish cause of a request that got no page, when the program knows
// one better than "no connection" (too long, cut, refused and why); empty
// for a time-out, an abort or a host that could not be reached.
QString CausaSinPagina(const RespuestaWeb &r);

// Whether an XML document ends with the closing tag of its root element (or
// the root closes itself): a document cut anywhere before its end does not.
// A text that is no XML document (no "<?xml" declaration first) passes.
bool XmlTerminado(const QString &texto);

// Tests see every address a control is sent to; an empty function stops it.
void FijaObservadorWeb(std::function<void(const QString &direccion)> observador);

// One browser-like control: navigating it again drops the request under way, as
// a browser does. Every request started ends in exactly one `termino` (a
// dropped or aborted one with Abortada).
// It speaks HTTP/1.1 itself over one connection per request: a request is an
// upload or a look-up that the server may already have acted on, so it is
// written once and never sent again, whatever the server does, and the end of
// every answer is checked by its own framing (its length, its last chunk).
// An answer with neither is whole only when the server ended the connection
// in order: a FIN, and over TLS its close_notify first; a reset cuts it.
class Web : public QObject {
    Q_OBJECT
public:
    explicit Web(QObject *padre = nullptr);
    ~Web() override;

    // Starts a GET of `direccion` (already encoded: build values with
    // CodificaValorURL). `msTiempo` > 0 ends the request with TiempoAgotado
    // after that many milliseconds. An address that is not http(s) makes no
    // request and ends at once with SinConexion.
    // `pedido` says what the address carries (see Pedido).
    void navega(const QString &direccion, int msTiempo = 0, Pedido pedido = Pedido::Envio);
    // Drops the request under way (it ends with Abortada) and forgets the
    // last page, sending nothing: what a navigation to a page that never loads did.
    void aborta();
    bool ocupado() const { return socket_ != nullptr || pendiente_; }
    // Runs the event loop (the windows stay responsive) until the request under
    // way ends; returns its answer at once when none is running.
    RespuestaWeb espera();
    // navega + espera.
    RespuestaWeb obtiene(const QString &direccion, int msTiempo, Pedido pedido = Pedido::Envio);
    // The last request's answer (Abortada before the first).
    const RespuestaWeb &ultima() const { return ultima_; }
    // The address of the last request, for a trace; never show one that carries a secret.
    QString direccion() const { return direccion_; }

signals:
    void termino(const RespuestaWeb &respuesta);

private:
    // Where the reading of the answer stands.
    enum class Etapa { Cabecera, Cuerpo, TamanoTrozo, DatosTrozo, FinTrozo, Remolque, Hecha };
    void conecta(const QUrl &url);
    void alConectar();
    void alLeer();
    void alCerrar();
    bool procesa();
    bool leeCabecera();
    void terminaCuerpo();
    void acabaCortada();
    void acaba(RespuestaWeb r);
    bool excede(qint64 largo);
    void rechaza(const QString &causa);
    void malFormada();
    void sueltaSocket();
    bool reiniciada() const;

    QSslSocket *socket_ = nullptr;
    QTimer *tiempo_;
    RespuestaWeb ultima_;
    QString direccion_;
    QUrl url_;                 // where the request under way goes (after a redirect, there)
    bool pendiente_ = false;   // an address without a request ends on the next event-loop turn
    quint64 numero_ = 0;       // which request a late signal belongs to
    bool conectado_ = false;   // the request was sent
    bool algoLlego_ = false;   // the server sent at least one byte
    QByteArray entrada_;       // bytes read and not yet taken apart
    Etapa etapa_ = Etapa::Cabecera;
    int estado_ = 0;                                  // the status of the answer under way
    QList<QPair<QByteArray, QByteArray>> cabeceras_;  // its header lines, names as sent
    qint64 largo_ = -1;        // its declared length (-1: none)
    bool troceada_ = false;    // its body comes chunked
    qint64 quedaTrozo_ = 0;    // bytes of the chunk under way still to come
    QByteArray cuerpo_;        // the body read so far
    int redirecciones_ = 0;    // redirects followed for the request under way
    Pedido pedido_ = Pedido::Envio;  // what the request under way carries
    QString rechazo_;          // why the request under way was refused, once it was
    // Every address asked for the request under way, as its script sees it:
    // which script, and the values it reads.
    struct Pedida {
        QByteArray script;
        QSet<QPair<QByteArray, QByteArray>> valores;
    };
    QList<Pedida> pedidas_;
    qsizetype revisado_ = 0;    // bytes of the header under way searched for its end
    qsizetype finLinea_ = -1;   // where its first line ends, once seen
    bool enviado_ = false;      // a request of this navigation was written to a server
    // A second descriptor of the connection: Qt closes its own at the end of
    // the stream, and reads a reset as an orderly end; this one still tells
    // them apart.
    int copia_ = -1;
    bool cierreTls_ = false;   // the server ended TLS itself (close_notify)
};
