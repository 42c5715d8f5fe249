#include "online/consultas.h"

#include "main/form1.h"
#include "online/form33.h"
#include "platform/mensajes.h"
#include "platform/textos.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>

int MsEsperaConsulta = 15000;
bool DemoraCumplida = false;
const char *const kSinConexion = "No parace haber conexión con internet!";

namespace {
const QString kFinLinea = QStringLiteral("\r\n");
// A service's error text is a line; a box quotes no more of whatever came.
constexpr qsizetype kCitaError = 200;

Web *control(int n)
{
    static QPointer<Web> controles[6];
    QPointer<Web> &w = controles[n];
    if (!w) {
        w = new Web(QCoreApplication::instance());
        if (n == 2)
            QObject::connect(w, &Web::termino, w, &RespuestaLoginQRZ);
        else if (n == 3)
            QObject::connect(w, &Web::termino, w, &RespuestaRegistroQRZ);
        else if (n == 5)
            QObject::connect(w, &Web::termino, w, &RespuestaRnT);
    }
    return w;
}

RespuestaWeb rntPendiente;  // the RnT answer waiting for the one-second delay
bool hayRntPendiente = false;

void Traza(const QString &texto)
{
    if (Form1 *f = form1(); f && f->Text4)
        f->Text4->setPlainText(texto);
}
void AgregaTraza(const QString &texto)
{
    if (Form1 *f = form1(); f && f->Text4)
        f->Text4->setPlainText(f->Text4->toPlainText() + texto);
}

// The trace keeps an answer's first lines only: a page may be megabytes long,
// and laying it all out would freeze the window.
QString InicioDeRespuesta(const QString &texto)
{
    constexpr int kLineas = 20;
    constexpr int kCaracteres = 2000;
    qsizetype fin = 0;
    for (int n = 0; n < kLineas && fin >= 0 && fin < texto.size(); ++n) {
        fin = texto.indexOf(QLatin1Char('\n'), fin);
        if (fin >= 0)
            ++fin;
    }
    if (fin < 0 || fin > texto.size())
        fin = texto.size();
    return texto.left(qMin<qsizetype>(fin, kCaracteres));
}

// What the operator is told when a look-up got no page to read.
QString MensajeSinPagina(const RespuestaWeb &r)
{
    const QString causa = CausaSinPagina(r);
    return causa.isEmpty() ? QString::fromUtf8(kSinConexion) : causa;
}

// A field of an answer as it may reach a box and the log: no control
// characters (a NUL in a name would be stored in a QSO).
QString Valor(const QString &texto, const QString &etiqueta)
{
    const QString v = ValorEtiquetaXML(texto, etiqueta);
    return v.isNull() ? v : SinControles(v);
}

QString Linea(const QString &texto, const QString &etiqueta, const QString &prefijo, bool mayusculas, bool finLinea = true)
{
    const QString v = Valor(texto, etiqueta);
    if (v.isNull())
        return QString();
    return prefijo + (mayusculas ? v.toUpper() : v) + (finLinea ? kFinLinea : QString());
}
}  // namespace

Web &WebBrowser1() { return *control(1); }
Web &WebBrowser2() { return *control(2); }
Web &WebBrowser3() { return *control(3); }
Web &WebBrowser5() { return *control(5); }

void ReiniciaWeb()
{
    for (Web *w : {&WebBrowser1(), &WebBrowser2(), &WebBrowser3(), &WebBrowser5()})
        w->aborta();
    hayRntPendiente = false;
    rntPendiente = RespuestaWeb();
    DemoraCumplida = false;
}

QString ResultadoQRZ(const QString &texto, const QString &indicativo)
{
    const QString llamada = Linea(texto, QStringLiteral("call"), QString(), true);
    if (llamada.isEmpty())
        return indicativo + QStringLiteral(" No está en QRZ!");
    QString r = llamada;
    r += Linea(texto, QStringLiteral("Count"), QString(), true);
    r += Linea(texto, QStringLiteral("aliases"), QStringLiteral("Alias: "), true);
    const QString nombre = Valor(texto, QStringLiteral("fname"));
    const QString apellido = Valor(texto, QStringLiteral("name"));
    if (!nombre.isNull() && !apellido.isNull())
        r += nombre + QLatin1Char(' ') + apellido + kFinLinea;
    else if (!apellido.isNull())
        r += QLatin1Char(' ') + apellido + kFinLinea;
    else if (!nombre.isNull())
        r += nombre;
    r += Linea(texto, QStringLiteral("addr1"), QString(), false);
    r += Linea(texto, QStringLiteral("addr2"), QString(), false);
    r += Linea(texto, QStringLiteral("state"), QStringLiteral("Estado: "), false);
    r += Linea(texto, QStringLiteral("country"), QString(), false);
    r += Linea(texto, QStringLiteral("zip"), QStringLiteral("ZIP: "), false);
    r += Linea(texto, QStringLiteral("grid"), QStringLiteral("Grid Locator: "), false);
    r += Linea(texto, QStringLiteral("email"), QStringLiteral("email: "), false);
    r += Linea(texto, QStringLiteral("url"), QStringLiteral("web: "), false);
    r += Linea(texto, QStringLiteral("eqsl"), QStringLiteral("eQSL: "), false);
    r += Linea(texto, QStringLiteral("image"), QStringLiteral("Imagen: "), false);
    return r;
}

ResultadoRnT ArmaResultadoRnT(const QString &texto, const QString &indicativo)
{
    ResultadoRnT r;
    const QString llamada = Linea(texto, QStringLiteral("call"), QString(), true);
    if (texto.contains(QLatin1String("<?xml")) && llamada.isEmpty()) {
        r.texto = indicativo + QStringLiteral(" No está en Rnt!");
        return r;
    }
    r.nombre = Linea(texto, QStringLiteral("name"), QString(), false);
    r.email = Linea(texto, QStringLiteral("email"), QString(), false);
    r.grilla = Valor(texto, QStringLiteral("grid"));
    if (r.grilla.isNull())
        r.grilla = QString();
    r.texto = llamada + Linea(texto, QStringLiteral("aliases"), QStringLiteral("Alias: "), true) + r.nombre
              + Linea(texto, QStringLiteral("addr1"), QString(), false) + Linea(texto, QStringLiteral("addr2"), QString(), false)
              + Linea(texto, QStringLiteral("grid"), QStringLiteral("Grid Locator: "), false) + r.email
              + Linea(texto, QStringLiteral("ultimo"), QStringLiteral("último QSO: "), false, false);
    return r;
}

void BusquedaQRZ(const QString &indicativo)
{
    IndicativoBuscado = indicativo;
    Form2 *f2 = form2();
    const QString usuario = f2->Text5->text(), clave = f2->Text6->text();
    if (usuario.isEmpty() || clave.isEmpty()) {
        MsgBox(QStringLiteral("Sin configurar Usuario o Contraseña!"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    // The password travels only over TLS, whichever window starts the look-up.
    WebBrowser2().navega(BaseServicio(HostQRZ(), QStringLiteral("https")) + QStringLiteral("/xml/?username=")
                             + CodificaValorURL(usuario) + QStringLiteral(";password=") + CodificaValorURL(clave),
                         MsEsperaConsulta);
}

void LoginHamQTH()
{
    IndicativoBuscado = IndicativoHamQTH();
    WebBrowser2().navega(BaseServicio(HostHamQTH(), QStringLiteral("http")) + QStringLiteral("/xml.php?u=")
                             + CodificaValorURL(UsuarioHamQTH()) + QStringLiteral("&p=") + CodificaValorURL(ClaveHamQTH()),
                         MsEsperaConsulta);
}

void RespuestaLoginQRZ(const RespuestaWeb &r)
{
    if (r.fin == RespuestaWeb::Abortada || !ProgramaListo)
        return;
    if (!r.completa()) {
        MsgBox(MensajeSinPagina(r), Botones::Ok, Icono::Exclamacion);
        return;
    }
    const QString texto = r.textoDocumento;
    const QString error = ValorEtiquetaXML(texto, QStringLiteral("Error"));
    if (!error.isEmpty()) {
        MsgBox(QStringLiteral("QRZ dice:\r\n") + Acota(SinControles(error), kCitaError), Botones::Ok, Icono::Critico);
        return;
    }
    const QString clave = ValorEtiquetaXML(texto, QStringLiteral("Key"));
    if (!clave.isNull()) {
        // The session key is a secret: the trace only says that one came.
        Traza(QStringLiteral("Key recibida") + kFinLinea);
        WebBrowser3().navega(BaseServicio(HostQRZ(), QStringLiteral("https")) + QStringLiteral("/xml/current/?s=")
                                 + CodificaValorURL(clave) + QStringLiteral(";callsign=") + CodificaValorURL(IndicativoBuscado),
                             MsEsperaConsulta);
        return;
    }
    Traza(QStringLiteral("vacío!") + kFinLinea);
    MsgBox(QStringLiteral("La respuesta de QRZ no se pudo leer!"), Botones::Ok, Icono::Exclamacion);
}

void RespuestaRegistroQRZ(const RespuestaWeb &r)
{
    if (r.fin == RespuestaWeb::Abortada || !ProgramaListo)
        return;
    if (!r.completa()) {
        MsgBox(MensajeSinPagina(r), Botones::Ok, Icono::Exclamacion);
        return;
    }
    // A record answer repeats the session key; like the login's, it stays out of the trace.
    QString traza = r.textoDocumento;
    const QString clave = ValorEtiquetaXML(traza, QStringLiteral("Key"));
    if (!clave.isEmpty())
        traza.replace(clave, QStringLiteral("(clave de sesión)"));
    Traza(InicioDeRespuesta(traza) + kFinLinea);
    Form33 *f = form33();
    f->setWindowTitle(QStringLiteral("QRZ"));
    f->FijaAncho(5910);
    f->FijaResultado(ResultadoQRZ(r.textoDocumento, IndicativoBuscado));
    MuestraForm33();
}

void BusquedaRnT(const QString &base, const QString &indicativo, bool desdeEdicion)
{
    BusquedaDesdeEdicion = desdeEdicion;
    IndicativoBuscado = indicativo;
    WebBrowser5().navega(base + QStringLiteral("/php/quenarix_rnt.php?qrz=") + CodificaValorURL(indicativo), MsEsperaConsulta,
                         Pedido::Consulta);
}

void RespuestaRnT(const RespuestaWeb &r)
{
    if (r.fin == RespuestaWeb::Abortada)
        return;
    Traza(WebBrowser5().direccion() + kFinLinea);
    if (!ProgramaListo)
        return;
    if (!r.completa()) {
        MsgBox(MensajeSinPagina(r), Botones::Ok, Icono::Exclamacion);
        return;
    }
    // Every answer is read one second after it came.
    rntPendiente = r;
    hayRntPendiente = true;
    DemoraCumplida = false;
    form1()->Timer8->start();
}

void Timer8_Timer()
{
    form1()->Timer8->stop();
    DemoraCumplida = true;
    if (!hayRntPendiente)
        return;
    hayRntPendiente = false;
    const QString texto = rntPendiente.textoDocumento;
    Traza(QStringLiteral("Quenarix Vantelo ") + VersionPrograma + kFinLinea);
    AgregaTraza(InicioDeRespuesta(texto) + kFinLinea);
    const ResultadoRnT res = ArmaResultadoRnT(texto, IndicativoBuscado);
    if (res.texto.isEmpty() && !texto.contains(QLatin1String("<?xml"))) {
        MsgBox(QStringLiteral("La respuesta de Tornavia no se pudo leer!"), Botones::Ok, Icono::Exclamacion);
        return;
    }
    Form33 *f = form33();
    f->Label1->setText(InicioMostrable(res.nombre));
    f->Label2->setText(InicioMostrable(res.email));
    f->Label3->setText(InicioMostrable(res.grilla));
    f->setWindowTitle(QStringLiteral("Tornavia"));
    f->FijaAncho(BusquedaDesdeEdicion ? 5800 : 8000);
    f->FijaResultado(res.texto);
    MuestraForm33();
}
