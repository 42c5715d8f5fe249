#include "store/configuracion.h"

#include "main/form1.h"
#include "platform/ajustes.h"
#include "platform/ansi.h"
#include "platform/web.h"
#include "platform/basedatos.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "platform/reloj.h"
#include "store/basededatos.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

namespace {
bool vigente = false;
QString problema;
// The settings in force, in config.ini's order: what the settings window's
// boxes held when they last passed its checks (a save) or were read from
// config.ini. What its boxes hold while it is open is an edit, not these.
QStringList enVigor;

// What a line's value may hold: no control character ever enters a setting (a
// NUL read from a damaged file would end up inside the own call). A scrambled
// password keeps its codes: only NUL, which scrambling never gives, goes.
QString Limpio(const QString &valor, bool cifrado)
{
    QString r;
    r.reserve(valor.size());
    for (QChar c : valor)
        if (cifrado ? c.unicode() != 0 : (c.unicode() >= 32 && c.unicode() != 127))
            r += c;
    return r;
}

const char *const kClaves[21] = {"Estacion=", "Operador=", "DiferUTC=", "LogenUso=", "GridLoca=", "UserRnT_=", "PassRnT_=",
                                 "Pantalla=", "NoBorrar=", "RNTQ_web=", "HAMQuser=", "HAMQpass=", "RNTQuser=", "RNTQpass=",
                                 "eQSLuser=", "eQSLpass=", "ArcAudio=", "Puerto  =", "PinPTT  =", "TAntes  =", "TDespues="};

// A scrambled password is written as raw bytes; one whose bytes would end the
// line cannot be read back.
bool partiriaLinea(const QString &cifrada)
{
    for (QChar c : cifrada)
        if (c.unicode() == '\r' || c.unicode() == '\n')
            return true;
    return false;
}
} // namespace

QString ProblemaDeValorConfig(const QString &que, const QString &valor)
{
    for (QChar c : valor)
        if (c.unicode() < 32 || c.unicode() == 127)
            return que + QStringLiteral(" no puede tener saltos de línea ni tabulaciones!");
    return ProblemaDeCaracterAnsi(que, valor, QStringLiteral("config.ini"));
}

QString ProblemaDeClaveCifrada(const QString &servicio, const QString &clave)
{
    if (!partiriaLinea(Cifra(clave, ClaveCifra(), 0)))
        return QString();
    return QStringLiteral("La contraseña de %1 tiene caracteres que no se pueden guardar en config.ini.\n"
                          "Use otra contraseña.")
        .arg(servicio);
}

bool ConfiguracionVigente() { return vigente; }
QString ProblemaDeConfig() { return problema; }
void ReiniciaConfiguracion()
{
    vigente = false;
    enVigor.clear();
}

QString Cifra(const QString &texto, const QString &clave, int modo)
{
    if (modo != 0 && modo != -1)
        return QString();
    QString r;
    r.reserve(texto.size());
    int j = 0;
    const int largo = int(clave.size());
    for (QChar ch : texto) {
        int codigo = CodigoAnsi(ch);
        if (codigo < 0)
            codigo = '?';
        int k = 0;
        if (largo > 0) {
            if (j == largo)
                j = 0;
            ++j;
            k = CodigoAnsi(clave.at(j - 1));
            if (k < 0)
                k = '?';
        }
        int c;
        if (modo == 0) {
            c = codigo + k;
            if (c > 255)
                c -= 255;
        } else {
            c = codigo - k;
            if (c < 0)
                c += 255;
        }
        r += CaracterAnsi(c);
    }
    return r;
}

void AplicaPantalla(int) {}

namespace {
constexpr int kPosLogEnUso = 3;
constexpr int kPosNoBorrar = 7;

const char *const kOrdenConfig[21] = {"Estacion=", "Operador=", "DiferUTC=", "LogenUso=", "GridLoca=", "UserRnT_=",
                                      "PassRnT_=", "NoBorrar=", "Pantalla=", "HAMQuser=", "HAMQpass=", "RNTQ_web=",
                                      "RNTQuser=", "RNTQpass=", "eQSLuser=", "eQSLpass=", "ArcAudio=", "Puerto  =",
                                      "PinPTT  =", "TAntes  =", "TDespues="};

// The 21 values as the boxes and the shared values hold them now, passwords
// scrambled; empty, with the cause in `problemaClave`, when a password cannot
// be stored.
QStringList valoresDeLasCajas(QString *problemaClave)
{
    Form2 *f = form2();
    Form1 *f1 = form1();
    const QString clave = ClaveCifra();
    const struct {
        const char *servicio;
        QLineEdit *caja;
    } claves[3] = {{"QRZ", f->Text6}, {"Tornavia", f->Text7}, {"eQSL", f->Text10}};
    QString cifradas[3];
    for (int i = 0; i < 3; ++i) {
        cifradas[i] = Cifra(claves[i].caja->text(), clave, 0);
        *problemaClave = ProblemaDeClaveCifrada(QString::fromLatin1(claves[i].servicio), claves[i].caja->text());
        if (!problemaClave->isEmpty())
            return {};
    }
    return {
        f->Text1->text().toUpper(),
        f->Text2->text().toUpper(),
        f->Text3->text(),
        LogEnUso,
        f->Text4->text(),
        f->user_rnt->text(),
        f->pass_rnt->text(),
        f1->Check3->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
        QString::number(int(f->panta->checkState() == Qt::PartiallyChecked ? 2 : f->panta->isChecked() ? 1 : 0)),
        f->Text5->text(),
        cifradas[0],
        WebRnT,
        f->Text8->text(),
        cifradas[1],
        f->Text9->text(),
        cifradas[2],
        f->Label6->text(),
        f->Puerto->texto(),
        f->RTS->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
        f->Combo1->texto(),
        f->Combo2->texto(),
    };
}

bool escribeConfig(const QStringList &valores, QString *error)
{
    QByteArray contenido;
    for (int i = 0; i < 21; ++i) {
        contenido += kOrdenConfig[i];
        contenido += AAnsi(valores.at(i));
        contenido += "\r\n";
    }
    if (!EscribeArchivoSeguro(RutaPrograma(QStringLiteral("config.ini")), contenido, true, error))
        return false;
    vigente = true;
    return true;
}
} // namespace

bool GuardaConfig(QString *fallo)
{
    QString problemaClave;
    QStringList valores = valoresDeLasCajas(&problemaClave);
    if (valores.isEmpty()) {
        if (fallo)
            *fallo = problemaClave;
        else
            MsgBox(problemaClave, Botones::Ok, Icono::Exclamacion);
        return false;
    }
    if (LogEnUso.isEmpty()) {
        LogEnUso = QStringLiteral("Log inicial");
        Base base;
        if (!base.abre() || base.agregaFila(QStringLiteral("Tabla1"), {{11, LogEnUso}}) < 0)
            MuestraErrorBase(QStringLiteral("No se pudo crear el log \"Log inicial\"."), base.error());
        valores[kPosLogEnUso] = LogEnUso;
    }
    // In force from here on, whether or not the file takes them: the program
    // goes on with them.
    enVigor = valores;
    QString error;
    if (!escribeConfig(enVigor, &error)) {
        if (fallo)
            *fallo = error;
        else
            MsgBox(QStringLiteral("No se pudo guardar config.ini:\n") + error, Botones::Ok, Icono::Critico);
        return false;
    }
    Form2 *f = form2();
    Form1 *f1 = form1();
    f1->Label8->setText(f->Text4->text());
    f1->Label2->setText(f->Text1->text().toUpper());
    f1->Label3->setText(f->Text2->text().toUpper());
    f1->Frame1->setTitle(LogEnUso);
    AplicaPantalla(f->panta->checkState() == Qt::Unchecked ? 0 : 1);
    return true;
}

bool GuardaConfigEnVigor()
{
    if (!vigente || enVigor.size() != 21)
        return false;
    QStringList valores = enVigor;
    valores[kPosNoBorrar] = form1()->Check3->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    QString error;
    return escribeConfig(valores, &error);
}

namespace {
// A computer kept on UTC (common in shacks) says nothing of where its operator
// is, so it gives no local time to convert from.
bool EsZonaUtc(const QTimeZone &zona)
{
    QString id = QString::fromUtf8(zona.id());
    if (id.startsWith(QLatin1String("Etc/")))
        id = id.mid(4);
    static const QStringList utc = {QStringLiteral("UTC"),     QStringLiteral("UCT"),   QStringLiteral("Universal"),
                                    QStringLiteral("Zulu"),    QStringLiteral("GMT"),   QStringLiteral("GMT0"),
                                    QStringLiteral("GMT+0"),   QStringLiteral("GMT-0"), QStringLiteral("Greenwich"),
                                    QStringLiteral("UTC+00:00")};
    return utc.contains(id);
}
} // namespace

QString DiferenciaUtcInicial()
{
    const QTimeZone zona = QTimeZone::systemTimeZone();
    if (!zona.isValid() || EsZonaUtc(zona))
        return QStringLiteral("-3");
    const int segundos = zona.offsetFromUtc(AhoraUtc());
    // The setting is whole hours; a zone such as UTC+5:30 cannot be written in it.
    if (segundos % 3600 != 0)
        return QStringLiteral("-3");
    return QString::number(segundos / 3600);
}

QString WebRnTPorDefecto() { return BaseServicio(HostRnT(), QStringLiteral("http")); }

void LeeConfig()
{
    Form2 *f = form2();
    Form1 *f1 = form1();
    f->Puerto->vacia();
    f->Puerto->agrega(QStringLiteral("NINGUNO"));
    for (int i = 1; i <= 20; ++i)
        f->Puerto->agrega(QStringLiteral("COM%1").arg(i));
    for (ListaDesplegable *c : {f->Combo1, f->Combo2}) {
        c->vacia();
        for (int v = 0; v <= 500; v += 100)
            c->agrega(QString::number(v));
    }
    QString grid, hamq, rntq, eqsl;
    bool pantallaLeida = false;
    int pantalla = 0;
    const QString clave = ClaveCifra();

    QStringList lineas;
    problema.clear();
    const QString ruta = RutaPrograma(QStringLiteral("config.ini"));
    if (!LeeLineasAnsi(ruta, &lineas)) {
        // The menu path reads without asking first: a missing file leaves the
        // window showing the current values.
        lineas.clear();
        if (QFileInfo::exists(ruta))
            problema = QStringLiteral("No se puede leer el archivo config.ini.");
    }
    bool hayEstacion = false, hayLog = false, hayClave = false;
    bool vistas[21] = {};
    for (const QString &linea : lineas) {
        // A key is looked for anywhere in a line, except in a line that begins
        // with one, as every line written here does: that line is its key's
        // alone, so that a value holding another key's text (a log named
        // "Operador=LU5ABC") sets no other setting.
        QLatin1String propia;
        for (const char *k : kClaves)
            if (linea.startsWith(QLatin1String(k)))
                propia = QLatin1String(k);
        auto tiene = [&linea, propia](const char *k) {
            return propia.isEmpty() ? linea.contains(QLatin1String(k)) : propia == QLatin1String(k);
        };
        const bool cifrada = tiene("HAMQpass=") || tiene("RNTQpass=") || tiene("eQSLpass=");
        const QString valor = Limpio(linea.mid(9, kLargoValorConfig), cifrada);
        for (int i = 0; i < 21; ++i)
            if (tiene(kClaves[i])) {
                hayClave = true;
                vistas[i] = true;
            }
        if (tiene("Estacion="))
            hayEstacion = !valor.trimmed().isEmpty();
        if (tiene("LogenUso="))
            hayLog = !valor.trimmed().isEmpty();
        for (const char *k : kClaves) {
            const QString clv = QString::fromLatin1(k);
            const bool hay = tiene(k);
            if (clv == QLatin1String("Estacion=") && hay)
                f->Text1->setText(valor);
            else if (clv == QLatin1String("Operador=") && hay)
                f->Text2->setText(valor);
            else if (clv == QLatin1String("DiferUTC=") && hay)
                f->Text3->setText(valor);
            else if (clv == QLatin1String("LogenUso=") && hay)
                LogEnUso = valor;
            else if (clv == QLatin1String("GridLoca=") && hay)
                grid = valor;
            else if (clv == QLatin1String("UserRnT_=") && hay)
                f->user_rnt->setText(valor);
            else if (clv == QLatin1String("PassRnT_=") && hay)
                f->pass_rnt->setText(valor);
            else if (clv == QLatin1String("Pantalla=") && hay) {
                pantalla = int(Val(valor));
                pantallaLeida = true;
            } else if (clv == QLatin1String("NoBorrar=") && hay) {
                // 2 is a check box's grey state: ticked.
                const int estado = int(Val(valor));
                if (estado >= 0 && estado <= 2)
                    f1->Check3->setChecked(estado != 0);
            }
            else if (clv == QLatin1String("RNTQ_web=") && hay)
                WebRnT = valor;
            else if (clv == QLatin1String("HAMQuser=") && hay)
                f->Text5->setText(valor);
            else if (clv == QLatin1String("HAMQpass=")) {
                if (hay)
                    hamq = valor;
                f->Text6->setText(Cifra(hamq, clave, -1));
            } else if (clv == QLatin1String("RNTQuser=") && hay)
                f->Text8->setText(valor);
            else if (clv == QLatin1String("RNTQpass=")) {
                if (hay)
                    rntq = valor;
                f->Text7->setText(Cifra(rntq, clave, -1));
            } else if (clv == QLatin1String("eQSLuser=") && hay)
                f->Text9->setText(valor);
            else if (clv == QLatin1String("eQSLpass=")) {
                if (hay)
                    eqsl = valor;
                f->Text10->setText(Cifra(eqsl, clave, -1));
            } else if (clv == QLatin1String("ArcAudio=") && hay)
                f->Label6->setText(Limpio(linea.mid(9, kLargoRutaAudio), false));
            else if (clv == QLatin1String("Puerto  =") && hay && !valor.isEmpty())
                f->Puerto->selecciona(valor);
            else if (clv == QLatin1String("PinPTT  =") && hay) {
                if (valor == QLatin1String("1")) {
                    f->RTS->setChecked(true);
                    f->DTR->setChecked(false);
                } else {
                    f->RTS->setChecked(false);
                    f->DTR->setChecked(true);
                }
            } else if (clv == QLatin1String("TAntes  =") && hay && !valor.isEmpty())
                f->Combo1->selecciona(valor);
            else if (clv == QLatin1String("TDespues=") && hay && !valor.isEmpty())
                f->Combo2->selecciona(valor);
        }
    }
    if (WebRnT.isEmpty())
        WebRnT = WebRnTPorDefecto();
    AplicaPantalla(pantalla);
    f1->Label2->setText(f->Text1->text().toUpper());
    f1->Label3->setText(f->Text2->text().toUpper());
    f1->Frame1->setTitle(LogEnUso);
    f->Text4->setText(grid);
    f1->Label8->setText(grid);
    if (pantallaLeida) {
        // A check box holds 0, 1 or 2 (grey); any other number leaves it clear.
        f->panta->setTristate(pantalla == 2);
        f->panta->setCheckState(pantalla == 1 ? Qt::Checked : pantalla == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    if (problema.isEmpty()) {
        QStringList faltas;
        if (!hayClave) {
            faltas << QStringLiteral("El archivo config.ini está vacío o dañado: no tiene ninguna configuración.");
        } else {
            if (!hayEstacion)
                faltas << QStringLiteral("Al archivo config.ini le falta la señal distintiva de la estación (Estacion=).");
            if (!hayLog)
                faltas << QStringLiteral("Al archivo config.ini le falta el log en uso (LogenUso=).");
            // The program always writes all 21 lines: a file that lacks some
            // was cut short, and the settings it lost must not be written back
            // empty as if the operator had cleared them.
            QStringList faltan;
            for (int i = 0; i < 21; ++i)
                if (!vistas[i])
                    faltan << QString::fromLatin1(kClaves[i]).remove(QLatin1Char(' '));
            if (faltas.isEmpty() && !faltan.isEmpty())
                faltas << QStringLiteral("El archivo config.ini está incompleto o dañado: %1 de sus 21 líneas (%2).")
                              .arg(faltan.size() == 1 ? QStringLiteral("le falta una")
                                                      : QStringLiteral("le faltan %1").arg(faltan.size()),
                                   faltan.join(QStringLiteral(", ")));
        }
        problema = faltas.join(QLatin1Char('\n'));
    }
    // A file that could not give the own call or the log is not written back
    // as it was read.
    vigente = problema.isEmpty();
    QString problemaClave;
    enVigor = vigente ? valoresDeLasCajas(&problemaClave) : QStringList();
}
