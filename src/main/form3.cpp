#include "main/form3.h"

#include "main/form1.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"
#include "platform/controles.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "platform/textos.h"
#include "store/basededatos.h"
#include "store/configuracion.h"
#include "store/formularios.h"
#include "store/globales.h"

namespace {
Form3 *instancia = nullptr;

void MuestraPrimeraPagina()
{
    Form1 *f = form1();
    f->ListView2->clear();
    CargaLog(LogEnUso, 1);
}
} // namespace

Form3 *form3() { return FormularioUnico(instancia); }

Form3::Form3() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Abrir Log ..."));
    setFixedSize(Tw(4800), Tw(4200));
    List1 = Crea<QListWidget>(this, "List1");
    Ubica(List1, 120, 120, 4560, 3960);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
}

void Form3::List1_DblClick()
{
    QListWidgetItem *it = List1->currentItem();
    if (!it)
        return;
    // The entry keeps the log's own name beside its text, so a name that holds
    // " (" itself is opened whole.
    const QVariant nombre = it->data(Qt::UserRole);
    if (nombre.isValid()) {
        LogEnUso = nombre.toString();
    } else {
        const QString t = it->text();
        const auto corte = t.indexOf(QStringLiteral(" ("));
        LogEnUso = corte >= 0 ? t.left(corte) : t;
    }
    MuestraPrimeraPagina();
    GuardaConfig();
    hide();
}

QStringList NombresDeLogs()
{
    QStringList nombres;
    Base base;
    if (!base.abre()) {
        MuestraErrorBase(QStringLiteral("No se pudieron leer los logs."), base.error());
        return nombres;
    }
    Consulta c(base, QStringLiteral("SELECT [Nombre Log] FROM Tabla1 GROUP BY [QVLog] ORDER BY [Nombre Log] COLLATE QVNOCASE ASC"));
    while (c.siguiente()) {
        nombres << c.campo(0);
        EventosPendientes();
    }
    if (!c.ok())
        MuestraErrorBase(QStringLiteral("No se pudieron leer los logs."), c.error());
    return nombres;
}

void Form1::alog_Click()
{
    Form3 *f = form3();
    f->List1->clear();
    Base base;
    if (!base.abre()) {
        MuestraErrorBase(QStringLiteral("No se pudieron leer los logs."), base.error());
        return;
    }
    // Every log with its QSO count in one pass; a log with only its header row
    // counts 0.
    Consulta c(base, QStringLiteral("SELECT [Nombre Log] AS nombre, SUM(CASE WHEN [Modo]<>'' THEN 1 ELSE 0 END) AS n "
                                    "FROM Tabla1 GROUP BY [QVLog] ORDER BY [Nombre Log] COLLATE QVNOCASE ASC"));
    while (c.siguiente()) {
        const QString nombre = c.campo(QStringLiteral("nombre"));
        auto *item = new QListWidgetItem(nombre + QStringLiteral(" (") + QString::number(c.entero(QStringLiteral("n")))
                                         + QStringLiteral(" QSOs)"));
        item->setData(Qt::UserRole, nombre);
        f->List1->addItem(item);
        EventosPendientes();
    }
    if (!c.ok()) {
        MuestraErrorBase(QStringLiteral("No se pudieron leer los logs."), c.error());
        return;
    }
    base.cierra();
    CuentaFilas = 0;
    f->exec();
}

namespace {
// The most a pasted name can bring into the box.
constexpr int kLargoNombrePegado = 1000;
} // namespace

void Form1::nuevo_Click()
{
    QString propuesto;
    for (;;) {
        // The box takes a pasted name whole (up to a bound on what a paste
        // can bring), so that a name too long is told, never cut unseen.
        QString nombre = InputBox(QStringLiteral("Ingrese el nombre del nuevo Log"), QString(), propuesto, nullptr,
                                  kLargoNombrePegado);
        propuesto.clear();
        if (nombre.isEmpty())
            return;
        // config.ini holds the log in use on one line of Windows-1252: a line
        // break or tab would split or change the line, and a character that
        // code page lacks would come back as "?"; either way the next start
        // would open another, empty log.
        const QString problema = ProblemaDeValorConfig(QStringLiteral("El nombre del log"), nombre);
        if (!problema.isEmpty()) {
            MsgBox(problema, Botones::Ok, Icono::Exclamacion);
            continue;
        }
        // config.ini keeps the log in use to 100 characters: a longer name
        // would come back cut at the next start, naming a log with no QSOs.
        // The box is offered again with the name cut there to correct.
        if (nombre.size() > kLargoValorConfig) {
            MsgBox(QStringLiteral("El nombre del log puede tener hasta %1 caracteres!").arg(kLargoValorConfig),
                   Botones::Ok, Icono::Exclamacion);
            propuesto = nombre.left(FinDeCaracterEntero(nombre, kLargoValorConfig));
            continue;
        }
        // A name of blanks alone would name nothing visible.
        if (nombre.trimmed().isEmpty()) {
            MsgBox(QStringLiteral("El nombre del log no puede quedar vacío!"), Botones::Ok, Icono::Exclamacion);
            continue;
        }
        Base base;
        if (!base.abre()) {
            MuestraErrorBase(QStringLiteral("No se pudieron leer los logs."), base.error());
            return;
        }
        // The database's own comparison: other capitals name the same log.
        bool repetido = false;
        {
            Consulta c(base, QStringLiteral("SELECT 1 FROM Tabla1 WHERE [QVLog]=qv_pliega(?) LIMIT 1"), {nombre});
            repetido = c.siguiente();
            if (!c.ok()) {
                MuestraErrorBase(QStringLiteral("No se pudieron leer los logs."), c.error());
                return;
            }
        }
        if (repetido) {
            MsgBox(QStringLiteral("El log ") + nombre + QStringLiteral(" ya existe!"), Botones::Ok, Icono::Exclamacion);
            continue;
        }
        if (base.agregaFila(QStringLiteral("Tabla1"), {{11, nombre}}) < 0) {
            MuestraErrorBase(QStringLiteral("No se pudo crear el log ") + nombre + QLatin1Char('.'), base.error());
            return;
        }
        base.cierra();
        LogEnUso = nombre;
        GuardaConfig();
        MuestraPrimeraPagina();
        return;
    }
}

void Form1::borralog_Click()
{
    if (MsgBox(QStringLiteral("Esta seguro de borrar ") + Label6->text() + QStringLiteral("\n\nlos QSOs no podrán recuperarse!"),
               Botones::SiNo, Icono::Pregunta, QString(), RespNo)
        != RespSi)
        return;
    {
        Base base;
        if (!base.abre() || !base.ejecuta(QStringLiteral("DELETE FROM Tabla1 WHERE [QVLog]=qv_pliega(?)"), {LogEnUso})) {
            MuestraErrorBase(QStringLiteral("No se pudo borrar el log ") + LogEnUso + QLatin1Char('.'), base.error());
            return;
        }
    }
    Form3 *f = form3();
    f->List1->clear();
    const QStringList quedan = NombresDeLogs();
    for (const QString &nombre : quedan) {
        auto *item = new QListWidgetItem(nombre, f->List1);
        item->setData(Qt::UserRole, nombre);
    }
    LogEnUso = quedan.isEmpty() ? QStringLiteral("Base 1") : quedan.first();
    MuestraPrimeraPagina();
    GuardaConfig();
}
