#include "online/subida_chequeo.h"

#include "main/form1.h"
#include "online/consultas.h"
#include "online/subidas.h"
#include "platform/ajustes.h"
#include "platform/basedatos.h"
#include "store/basededatos.h"
#include "platform/mensajes.h"
#include "platform/textos.h"
#include "platform/programa.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QEventLoop>
#include <QListWidget>
#include <QRegularExpression>

bool TicSubida = false;

namespace {
constexpr int kMaxEnviados = 1000;
constexpr int kMaxLista = 2000;
constexpr int kTicsLimite = 15;

struct Envio {
    QString id, miCall, suCall, banda, modo, fecha, hora, rst;
};

QString Numero(long long n) { return QString::number(n); }

// Waits for the page of the request under way, the settings window's ticker
// counting the seconds. False on a time-out.
bool EsperaPagina(Web &w)
{
    Form2 *f2 = form2();
    if (!w.ocupado())
        return true;
    QEventLoop bucle;
    bool completa = false;
    auto c1 = QObject::connect(&w, &Web::termino, &bucle, [&](const RespuestaWeb &) {
        completa = true;
        bucle.quit();
    });
    auto c2 = QObject::connect(f2->Timer1, &QTimer::timeout, &bucle, [&] {
        if (f2->TicsEspera >= kTicsLimite)
            bucle.quit();
    });
    bucle.exec();
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    return completa;
}

// The pacing wait: the next request goes out after a tick of Form1.Timer10.
void EsperaTic()
{
    if (TicSubida)
        return;
    QEventLoop bucle;
    auto c = QObject::connect(form1()->Timer10, &QTimer::timeout, &bucle, [&] { bucle.quit(); });
    bucle.exec();
    QObject::disconnect(c);
    EventosPendientes();
}

QString Direccion(const QString &usuario, const QString &clave, const Envio &e)
{
    // The password travels only over TLS, as the look-ups from the editor do.
    return BaseServicio(HostRnT(), QStringLiteral("https")) + QStringLiteral("/php/quenarix3.php?user=")
           + CodificaValorURL(usuario) + QStringLiteral("&pass=") + CodificaValorURL(clave) + QStringLiteral("&micall=")
           + CodificaValorURL(e.miCall) + QStringLiteral("&sucall=") + CodificaValorURL(e.suCall)
           + QStringLiteral("&banda=") + CodificaValorURL(e.banda) + QStringLiteral("&modo=") + CodificaValorURL(e.modo)
           + QStringLiteral("&fecha=") + CodificaValorURL(e.fecha) + QStringLiteral("&hora=") + CodificaValorURL(e.hora)
           + QStringLiteral("&rst=") + CodificaValorURL(e.rst);
}

// The run ends without a page: `causa` says why when the program knows
// better than "no connection" (a cut or refused answer).
// An answer is a line: a list row quotes no more of whatever came.
constexpr qsizetype kMostradoEnFila = 300;

// `qso` names the QSO sent whose answer did not come whole, which RnT may
// have stored all the same.
void TiempoAgotado(QWidget *panel, const QString &causa = QString(), const QString &qso = QString())
{
    Form2 *f2 = form2();
    f2->Timer1->stop();
    f2->TicsEspera = 0;
    WebBrowser1().aborta();
    MsgBox((causa.isEmpty() ? QString::fromUtf8(kSinConexion) : causa)
               + (qso.isEmpty() ? QString() : QStringLiteral("\n\n") + PuedeHaberLlegado(qso, QStringLiteral("RnT"))),
           Botones::Ok, Icono::Exclamacion);
    if (panel)
        panel->hide();
}
}  // namespace

QString BandaParaRnT(const QString &banda)
{
    if (banda.contains(QLatin1Char('m')))
        return banda;
    static const struct {
        const char *patron, *banda;
    } tabla[] = {{"1", "160m"},  {"3", "80m"},  {"7", "40m"},  {"10", "30m"}, {"14", "20m"}, {"18", "17m"},
                 {"21", "15m"},  {"24", "12m"}, {"28", "10m"}, {"5\\d", "6m"}, {"14\\d", "2m"}};
    for (const auto &t : tabla) {
        const QRegularExpression re(QStringLiteral("^") + QLatin1String(t.patron) + QStringLiteral("\\.\\d{3}\\.\\d$"));
        if (re.match(banda).hasMatch())
            return QString::fromLatin1(t.banda);
    }
    return banda;
}

void ActualizaRnT(const QString &id, const QString &valor)
{
    Base base;
    if (!base.abre() || !base.ejecuta(QStringLiteral("UPDATE Tabla1 SET [RnT]=? WHERE [id]=?"), {valor, qint64(Val(id))}))
        MuestraErrorBase(QStringLiteral("No se pudo marcar el QSO como subido a RnT."), base.error());
}

void SubidaYChequeoRnT(QWidget *panel, QListWidget *lista)
{
    Form1 *f1 = form1();
    Form2 *f2 = form2();
    WebBrowser1().aborta();
    if (f2->user_rnt->text().isEmpty() || f2->pass_rnt->text().isEmpty()) {
        MsgBox(f2->user_rnt->text().isEmpty() ? QStringLiteral("Falta configurar el usuario de RnT!")
                                              : QStringLiteral("Falta configurar la contraseña de RnT!"),
               Botones::Ok, Icono::Exclamacion);
        f2->show();
        return;
    }
    lista->clear();

    long long qsos = 0, confirmados = 0, moviles = 0, extranjeros = 0, aEnviar = 0;
    QList<Envio> envios;
    QStringList llamadas;
    {
        Base base;
        if (!base.abre()) {
            f1->Timer10->stop();
            MuestraErrorBase(QStringLiteral("No se pudo leer el log ") + LogEnUso + QLatin1Char('.'), base.error());
            return;
        }
        Consulta q(base, QStringLiteral("SELECT * FROM Tabla1 WHERE [QVLog]=qv_pliega(?) ORDER BY [Fecha] ASC, [Hora] ASC"), {LogEnUso});
        if (!q.ok()) {
            f1->Timer10->stop();
            MuestraErrorBase(QStringLiteral("No se pudo leer el log ") + LogEnUso + QLatin1Char('.'), q.error());
            return;
        }
        EventosPendientes();
        while (q.siguiente()) {
            const QString estacion = q.campo(QStringLiteral("Estacion"));
            if (!estacion.isEmpty()) {
                ++qsos;
                if (int(Val(q.campo(QStringLiteral("RnT")).trimmed())) == 2)
                    ++confirmados;
                else if (estacion.contains(QLatin1String("/MM")) || estacion.contains(QLatin1String("/MA")))
                    ++moviles;
                else if (q.campo(QStringLiteral("Argento")).trimmed().isEmpty())
                    ++extranjeros;
                else {
                    ++aEnviar;
                    Envio e;
                    e.id = q.campo(QStringLiteral("id"));
                    e.miCall = q.campo(QStringLiteral("MyCall"));
                    e.suCall = estacion;
                    e.banda = BandaParaRnT(q.campo(QStringLiteral("Banda")));
                    const QString sat = q.campo(QStringLiteral("Nombre_Sat")).trimmed();
                    e.modo = sat.isEmpty() ? q.campo(QStringLiteral("Modo")) : QStringLiteral("Sat");
                    e.fecha = q.campo(QStringLiteral("Fecha")).replace(QLatin1Char('-'), QLatin1Char('/'));
                    e.hora = q.campo(QStringLiteral("Hora")).left(5).remove(QLatin1Char(':')).left(4);
                    e.rst = q.campo(QStringLiteral("RSE"));
                    if (!llamadas.mid(0, 901).contains(e.miCall) && llamadas.size() < 1001)
                        llamadas << e.miCall;
                    if (envios.size() < kMaxLista)
                        envios << e;
                }
            }
            EventosPendientes();
        }
    }
    const QString log = LogEnUso;
    if (qsos == 0) {
        MsgBox(QStringLiteral("No hay QSOs en el log ") + log, Botones::Ok, Icono::Exclamacion);
        return;
    }
    if (aEnviar == 0 && confirmados == 0) {
        MsgBox(QStringLiteral("No hay estaciones argentinas en\r\nLog: ") + log, Botones::Ok, Icono::Exclamacion);
        return;
    }
    if (aEnviar == 0) {
        MsgBox(QStringLiteral("No hay estaciones argentinas que no se hayan subido a RnT en\r\nLog: ") + log, Botones::Ok,
               Icono::Exclamacion);
        return;
    }

    if (panel)
        panel->show();
    const long long enviar = qMin<long long>(aEnviar, kMaxEnviados);
    QString pregunta = QStringLiteral("log ") + log + QStringLiteral(" con ") + Numero(aEnviar + moviles + extranjeros)
                       + QStringLiteral(" QSO(s)\r\n\r\n") + QStringLiteral("Estaciones NO Argentinas: ") + Numero(extranjeros)
                       + QStringLiteral("\r\nEstaciones Móviles: ") + Numero(moviles) + QStringLiteral("\r\n\r\n");
    if (llamadas.size() == 1) {
        pregunta += QStringLiteral("Call: ") + llamadas.first() + QStringLiteral(" \r\n");
    } else {
        pregunta += Numero(llamadas.size()) + QStringLiteral(" Calls: ");
        for (const QString &c : llamadas)
            pregunta += c + QLatin1Char(' ');
        pregunta += QStringLiteral("\r\nAquellos Alias de los ") + Numero(llamadas.size())
                    + QStringLiteral(" que no estén registrados en RnT No serán subidos.\r\n\r\n");
    }
    if (aEnviar > kMaxEnviados)
        pregunta += QStringLiteral("Se Tienen ") + Numero(aEnviar) + QStringLiteral(" QSOs, se enviarán solo los ")
                    + Numero(kMaxEnviados) + QStringLiteral(" primeros\r\n");
    pregunta += QStringLiteral("Sube a RnT el log ") + log + QStringLiteral(" con ") + Numero(enviar) + QStringLiteral(" QSO(s)?");
    if (MsgBox(pregunta, Botones::SiNo, Icono::Pregunta, QString(), RespNo) != RespSi) {
        if (panel)
            panel->hide();
        return;
    }

    f2->TicsEspera = 0;
    f2->Timer1->start();
    EventosPendientes();
    const QString usuario = f2->user_rnt->text(), clave = f2->pass_rnt->text();
    f1->Timer10->start();
    Web &web = WebBrowser1();
    for (long long i = 1; i <= enviar; ++i) {
        const Envio &e = envios[int(i - 1)];
        TicSubida = false;
        web.navega(Direccion(usuario, clave, e));
        // Every wait has the ticker's limit, so a service that stops answering
        // part-way ends the run instead of holding it for good.
        f2->TicsEspera = 0;
        f2->Timer1->start();
        const bool termino = EsperaPagina(web);
        if (!termino || !web.ultima().completa()) {
            // Sent, and no whole answer back (none within the limit, or one
            // cut): the QSO may be stored in RnT, and is sent again next time.
            const bool enviado = !termino || web.ultima().enviado;
            TiempoAgotado(panel, CausaSinPagina(web.ultima()),
                          enviado ? e.suCall + QStringLiteral(" del ") + e.fecha + QLatin1Char(' ') + e.hora.left(2)
                                        + QLatin1Char(':') + e.hora.mid(2)
                                  : QString());
            return;
        }
        const QString respuesta = web.ultima().textoPagina;
        // A list row shows a bounded start of what came.
        const QString mostrada = Acota(respuesta, kMostradoEnFila);
        EventosPendientes();
        f2->Timer1->stop();
        f2->TicsEspera = 0;
        const QString n = Numero(i);
        if (respuesta.contains(QLatin1String("Argentina"))) {
            lista->addItem(n + QLatin1Char(' ') + e.suCall + QStringLiteral(" No lo considera RnT"));
        } else if (respuesta.contains(QLatin1String("RnT")) || respuesta.contains(QStringLiteral("Contraseña"))) {
            lista->addItem(n + QLatin1Char(' ') + mostrada);
        } else {
            QString resto = respuesta;
            QString palabras[6];
            for (QString &p : palabras) {
                const qsizetype b = resto.indexOf(QLatin1Char(' '));
                if (b < 0)
                    break;
                p = Acota(resto.left(b), kMostradoEnFila);
                resto = resto.mid(b + 1, 2000);
            }
            QString estado;
            if (resto.contains(QLatin1String("duplicado!N"))) {
                estado = QStringLiteral("Chequeado, aún no Confirmado!");
                ActualizaRnT(e.id, QStringLiteral("1"));
            }
            if (resto.contains(QLatin1String("duplicado!Y")) || resto.contains(QLatin1String("duplicado!S"))) {
                estado = QStringLiteral("Chequeado, Confirmado!");
                ActualizaRnT(e.id, QStringLiteral("2"));
            }
            if (resto.contains(QLatin1String("Guardado"))) {
                estado = QStringLiteral("Subido!");
                ActualizaRnT(e.id, QStringLiteral("1"));
            }
            lista->addItem(n + QLatin1Char(' ') + palabras[0] + QLatin1Char('>') + palabras[1] + QLatin1Char(' ') + palabras[2]
                           + QLatin1Char('/') + palabras[3] + QStringLiteral(" >") + estado);
            lista->setCurrentRow(lista->count() - 1);
        }
        EsperaTic();
    }
    f2->Timer1->stop();
    f2->TicsEspera = 0;
    f1->ListView2->clear();
    CargaLog(LogEnUso, 1);
    f1->Timer10->stop();
}
