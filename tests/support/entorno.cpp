#include "entorno.h"

#include "main/form1.h"
#include "platform/carpeta.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "platform/reloj.h"
#include "store/configuracion.h"
#include "store/escalado.h"
#include "store/formularios.h"
#include "store/globales.h"
#include "store/memorias.h"

#include <QApplication>
#include <QWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

QStringList GuionMensajes::textos() const
{
    QStringList r;
    for (const auto &p : mostrados)
        r << p.texto;
    return r;
}

RegistroSerie &Serie()
{
    static RegistroSerie r;
    return r;
}

namespace {
class LineaFalsa : public LineaSerie {
public:
    bool abre(const QString &d, QString *error) override
    {
        fallo_ = Serie().fallos.value(d, FalloPuerto::NoExiste);
        if (Serie().fallos.contains(d)) {
            if (error)
                *error = QStringLiteral("El dispositivo %1 no se abre (falso)").arg(d);
            return false;
        }
        if (!Serie().existentes.contains(d)) {
            if (error)
                *error = QStringLiteral("No existe el dispositivo %1").arg(d);
            return false;
        }
        disp_ = d;
        abierta_ = true;
        Serie().abierto = d;
        Serie().eventos.append({d, QStringLiteral("abre"), true, ContadorNs(), QThread::currentThreadId()});
        // Opening a port on Linux raises both lines.
        Serie().dtr[d] = true;
        Serie().rts[d] = true;
        return true;
    }
    void cierra() override
    {
        if (!abierta_)
            return;
        abierta_ = false;
        Serie().abierto.clear();
        Serie().eventos.append({disp_, QStringLiteral("cierra"), false, ContadorNs(), QThread::currentThreadId()});
    }
    bool abierta() const override
    {
        if (Serie().alPreguntarAbierta)
            Serie().alPreguntarAbierta();
        return abierta_;
    }
    bool fijaDTR(bool e) override
    {
        if (!abierta_ || perdida())
            return false;
        Serie().dtr[disp_] = e;
        Serie().eventos.append({disp_, QStringLiteral("DTR"), e, ContadorNs(), QThread::currentThreadId()});
        if (Serie().alCambiar)
            Serie().alCambiar(Serie().eventos.last());
        return true;
    }
    bool fijaRTS(bool e) override
    {
        if (!abierta_ || perdida())
            return false;
        Serie().rts[disp_] = e;
        Serie().eventos.append({disp_, QStringLiteral("RTS"), e, ContadorNs(), QThread::currentThreadId()});
        if (Serie().alCambiar)
            Serie().alCambiar(Serie().eventos.last());
        return true;
    }
    bool desaparecida() const override { return perdida_; }
    FalloPuerto fallo() const override { return fallo_; }
    QString causaDesaparicion() const override
    {
        return perdida_ ? QStringLiteral("el dispositivo dejó de responder (falso)") : QString();
    }

private:
    bool perdida()
    {
        perdida_ = perdida_ || Serie().desaparecidos.contains(disp_);
        return perdida_;
    }
    QString disp_;
    bool abierta_ = false;
    bool perdida_ = false;
    FalloPuerto fallo_ = FalloPuerto::Ninguno;
};
} // namespace

void UsaLineasFalsas()
{
    FijaFabricaLineas([] { return std::make_unique<LineaFalsa>(); });
}

bool ReproductorFalso::abreFalla = false;

QList<ReproductorFalso *> &Reproductores()
{
    static QList<ReproductorFalso *> l;
    return l;
}

bool ReproductorFalso::abre(const QString &a)
{
    ordenes << QStringLiteral("abre");
    archivo = a;
    if (abreFalla) {
        error_ = QStringLiteral("No se puede abrir %1").arg(a);
        return false;
    }
    // What the real player refuses before it plays, it refuses too.
    error_ = CausaDeArchivoDeAudio(a);
    return error_.isEmpty();
}
void ReproductorFalso::reproduce()
{
    ordenes << QStringLiteral("reproduce");
    pedido = true;
    if (arrancaAlReproducir)
        arranca();
}
void ReproductorFalso::arranca()
{
    // As the real player: the file is known to play, that is said, and only
    // then does the sound start.
    if (!pedido || longitud <= 0)
        return;
    pedido = false;
    emit listo();
    const auto &ev = Serie().eventos;
    lineaAlReproducir = ev.isEmpty() ? QString() : ev.last().que + (ev.last().valor ? u'+' : u'-');
    sonando = true;
}
void ReproductorFalso::detiene()
{
    ordenes << QStringLiteral("detiene");
    sonando = pedido = false;
}
void ReproductorFalso::cierra()
{
    ordenes << QStringLiteral("cierra");
    sonando = pedido = false;
}
void ReproductorFalso::termina()
{
    sonando = false;
    posicion = longitud;
    emit terminado();
}
void ReproductorFalso::falla(const QString &t)
{
    sonando = false;
    error_ = t;
    emit fallo(t);
}

QString DatosEntregados(const QString &nombre)
{
    return QDir(qEnvironmentVariable("QV_DATOS_ENTREGADOS")).filePath(nombre);
}

EntornoPrueba::EntornoPrueba(bool conBase)
{
    DestruyeFormularios();
    ReiniciaGlobales();
    ReiniciaConfiguracion();
    OlvidaCausasDeMemorias();
    FijaRelojPrueba(QDateTime());
    FijaCarpetaPrograma(dir_.path());
    // The offscreen screen is small; windows are laid out for the design screen.
    FijaTamanoPantalla(QSize(1366, 768));
    // The start-up timer would open the settings window modal in the middle of
    // a test; tests call Timer2_Timer themselves.
    Form1::ArranqueAutomatico = false;
    if (conBase)
        QFile::copy(DatosEntregados(QStringLiteral("base0.mdb")), ruta(QStringLiteral("base0.mdb")));
    QFile::setPermissions(ruta(QStringLiteral("base0.mdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    FijaContestador([this](const PeticionMensaje &p, QString *entrada) {
        guion.mostrados << p;
        if (guion.alMostrar)
            guion.alMostrar(p);
        if (p.esEntrada) {
            if (guion.entradas.empty())
                return int(RespCancelar);
            *entrada = guion.entradas.front();
            guion.entradas.pop_front();
            return int(RespOk);
        }
        if (!guion.respuestas.empty()) {
            const int r = guion.respuestas.front();
            guion.respuestas.pop_front();
            return r;
        }
        return (p.botones == Botones::SiNo || p.botones == Botones::SiNoCancelar) ? int(RespNo) : int(RespOk);
    });
    FijaContestadorDialogos([](bool, const QString &, const QString &) { return QString(); });
    FijaFinalPrograma([this] {
        terminado = true;
        ++vecesTerminado;
        // The real ending takes every window with it; modal loops must end too.
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
    });
    Serie() = RegistroSerie();
    Serie().existentes = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"), QStringLiteral("/dev/ttyS2")};
    UsaLineasFalsas();
    Reproductores().clear();
    ReproductorFalso::abreFalla = false;
    FijaLectorDeAudio(QStringLiteral(QV_LECTOR_AUDIO));
    FijaFabricaReproductores([](QObject *padre) {
        auto *r = new ReproductorFalso(padre);
        Reproductores() << r;
        return r;
    });
}

EntornoPrueba::~EntornoPrueba()
{
    DestruyeFormularios();
    ReiniciaGlobales();
    ReiniciaConfiguracion();
    OlvidaCausasDeMemorias();
    FijaContestador({});
    FijaContestadorDialogos({});
    FijaFinalPrograma({});
    FijaFabricaLineas({});
    FijaFabricaReproductores({});
    FijaRelojPrueba(QDateTime());
    FijaContadorPrueba({});
    FijaCarpetaPrograma(QString());
    FijaTamanoPantalla(QSize());
    Form1::ArranqueAutomatico = true;
    Reproductores().clear();
}

QString EntornoPrueba::ruta(const QString &nombre) const { return QDir(dir_.path()).filePath(nombre); }

QByteArray EntornoPrueba::lee(const QString &nombre) const
{
    QFile f(ruta(nombre));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void EntornoPrueba::escribe(const QString &nombre, const QByteArray &contenido) const
{
    QFile f(ruta(nombre));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(contenido);
}

bool EntornoPrueba::existe(const QString &nombre) const { return QFileInfo::exists(ruta(nombre)); }

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

void AlMostrarse(QWidget *ventana, std::function<void()> accion, int msMax)
{
    auto *t = new QTimer();
    auto reloj = std::make_shared<QElapsedTimer>();
    reloj->start();
    QPointer<QWidget> v(ventana);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, v, accion, reloj, msMax] {
        if (v && v->isVisible()) {
            t->stop();
            t->deleteLater();
            accion();
            // A failed check returns from the action with the modal window
            // still up: close it, or the test waits for its time-out.
            if (QTest::currentTestFailed() && v && v->isVisible())
                v->hide();
        } else if (!v || reloj->elapsed() > msMax) {
            t->stop();
            t->deleteLater();
        }
    });
    t->start();
}

#include <QTest>

void Teclea(QWidget *w, const QString &texto)
{
    // One key per whole character: an emoji key types both halves at once.
    for (char32_t cp : texto.toUcs4()) {
        const QString c = QString::fromUcs4(&cp, 1);
        const char32_t u = cp < 0x80 ? char32_t(QChar(char16_t(cp)).toUpper().unicode()) : cp;
        Qt::Key k = Qt::Key_unknown;
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ')
            k = Qt::Key(u);
        QTest::sendKeyEvent(QTest::Press, w, k, c, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, k, c, Qt::NoModifier);
    }
}

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>

void ConfirmaMetodoDeEntrada(QWidget *w, const QString &texto)
{
    QInputMethodEvent ev;
    ev.setCommitString(texto);
    QApplication::sendEvent(w, &ev);
}

void PegaConCtrlV(QWidget *w, const QString &texto)
{
    QGuiApplication::clipboard()->setText(texto);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

QString PegadoRechazado(const QString &palabra, const QString &caracter)
{
    const QString causa = caracter.isEmpty()
                              ? QStringLiteral("la primera palabra de lo pegado no es una señal distintiva.")
                              : QStringLiteral("una señal distintiva no puede tener el %1.").arg(caracter);
    return QStringLiteral("No se pegó \"%1\": %2").arg(palabra, causa);
}

VigiaAperturas::VigiaAperturas(const QString &nombre, std::function<void(QWidget *)> accion, int maximo)
    : nombre_(nombre), accion_(std::move(accion)), maximo_(maximo)
{
    qApp->installEventFilter(this);
}

VigiaAperturas::~VigiaAperturas() { qApp->removeEventFilter(this); }

bool VigiaAperturas::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::Show || !o->isWidgetType() || o->objectName() != nombre_)
        return false;
    auto *w = static_cast<QWidget *>(o);
    if (!w->isWindow())
        return false;
    const int esta = ++veces_;
    QPointer<QWidget> ventana(w);
    QTimer::singleShot(0, this, [this, ventana, esta] {
        if (!ventana || !ventana->isVisible())
            return;
        if (esta > maximo_) {
            ventana->close();
            return;
        }
        // As the operator would: once the window has come up and taken the keys
        // (the action still runs on a window that never became active: its
        // own checks then say what went wrong).
        (void)QTest::qWaitForWindowActive(ventana, 2000);
        if (ventana && ventana->isVisible())
            accion_(ventana);
    });
    return false;
}
