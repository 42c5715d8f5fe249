#include "exchange/form6.h"

#include "main/form1.h"
#include "main/form5.h"
#include "platform/basedatos.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "store/basededatos.h"
#include "store/globales.h"

#include <QRegularExpression>

bool AbreBaseBusqueda(Base &base, QString *error);

namespace {

// The search's SQL: the operator's patterns and dates as bound values, with
// conditions an index can serve where the pattern allows one.
struct Condiciones {
    QStringList partes;
    QVariantList valores;
    void agrega(const QString &parte, const QVariantList &v = {})
    {
        partes << parte;
        valores << v;
    }
    QString texto() const { return partes.join(QStringLiteral(" AND ")); }
};

// A Jet pattern on one column. Without wildcards it is an equality (the
// column compares ignoring case); a literal start narrows it to a range.
void patron(Condiciones &c, const char *columna, const QString &v, bool conRango)
{
    const QString col = QStringLiteral("[%1]").arg(QString::fromLatin1(columna));
    const qsizetype comodin = v.indexOf(QRegularExpression(QStringLiteral("[*?]")));
    if (comodin < 0) {
        c.agrega(col + QStringLiteral("=?"), {v});
        return;
    }
    if (conRango && comodin > 0) {
        const QString prefijo = v.left(comodin);
        c.agrega(QStringLiteral("%1>=? AND %1<?").arg(col), {prefijo, prefijo + QChar(0xFFFF)});
    }
    c.agrega(col + QStringLiteral(" LIKE ? ESCAPE '\\'"), {PatronLikeDeJet(v)});
}

QString texto(const QLineEdit *t) { return t->text().toUpper(); }

QString fechaIso(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

const char *const kFechaGuardada = "[Fecha] GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'";

// Whether any QSO passes the conditions.
bool hayFilas(const Condiciones &c, QString *error, bool *ok)
{
    Base base;
    *ok = AbreBaseBusqueda(base, error);
    if (!*ok)
        return false;
    Consulta q(base, QStringLiteral("SELECT [id] FROM Tabla1 WHERE %1 LIMIT 1").arg(c.texto()), c.valores);
    const bool hay = q.siguiente();
    if (!q.ok()) {
        *ok = false;
        *error = CausaDeErrorBase(q.error());
    }
    return hay;
}

} // namespace

bool LeeFechaBusqueda(const QString &texto, QDate *fecha)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})(?:\\2(\\d{1,4}))?$"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return false;
    const int dia = m.captured(1).toInt();
    const int mes = m.captured(3).toInt();
    int anio;
    if (m.captured(4).isEmpty()) {
        anio = QDate::currentDate().year();
    } else {
        anio = m.captured(4).toInt();
        // Two-digit years: 30 to 99 the 1900s, 00 to 29 the 2000s.
        if (m.captured(4).size() <= 2)
            anio += anio < 30 ? 2000 : 1900;
        else if (anio < 100)
            return false;
    }
    const QDate d(anio, mes, dia);
    if (!d.isValid())
        return false;
    if (fecha)
        *fecha = d;
    return true;
}

QString TextoConsultaBusqueda(const Form6 *f)
{
    QString s = QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='") + LogEnUso + QStringLiteral("' ");
    const struct {
        const QLineEdit *caja;
        const char *columna;
    } cajas[] = {{f->Text3, "MyCall"}, {f->Text4, "Operador"}, {f->Text5, "Estacion"}, {f->Text6, "Modo"}, {f->Text7, "Banda"}};
    for (const auto &c : cajas)
        if (!texto(c.caja).isEmpty())
            s += QStringLiteral("AND [%1] LIKE '").arg(QString::fromLatin1(c.columna)) + texto(c.caja) + QStringLiteral("' ");
    if (!texto(f->Text8).isEmpty())
        s += QStringLiteral("AND [Obs] LIKE '*") + texto(f->Text8) + QStringLiteral("*' ");
    if (f->POTA->isChecked())
        s += QStringLiteral("AND [POTA] <>''");
    if (f->IOTA->isChecked())
        s += QStringLiteral("AND [IOTA] <>''");
    if (f->SOTA->isChecked())
        s += QStringLiteral("AND [SOTA] <>''");
    if (f->MYSOTA->isChecked())
        s += QStringLiteral("AND [MYSOTA] <>''");
    if (f->Check1->isChecked())
        s += QStringLiteral("AND [Nombre_Sat] <>'' ");
    return s + QStringLiteral(" ORDER BY [Fecha] ASC, [Hora] ASC");
}

void Form6::Command3_Click()
{
    // Enter held down or pressed during a search does not start another one.
    if (buscando_)
        return;
    buscando_ = true;
    Label6->setText(QStringLiteral("?"));
    Label13->setText(QStringLiteral("Buscando ..."));
    Label13->show();
    EventosPendientes();
    ListView2->hide();
    Modelo->vacia();
    CuentaFilas = 0;

    // What the query can answer: everything but the date bounds and the
    // Argentine stations, which have their own order of checks below.
    Condiciones c;
    c.agrega(QStringLiteral("[QVLog]=qv_pliega(?)"), {LogEnUso});
    c.agrega(QStringLiteral("[Modo]<>''"));
    const bool hayFechas = !Text1->text().isEmpty() || !Text2->text().isEmpty();
    // With date bounds the date index narrows best; a call's range would
    // take its place.
    const struct {
        QLineEdit *caja;
        const char *columna;
        bool rango;
    } cajas[] = {{Text3, "MyCall", false},
                 {Text4, "Operador", false},
                 {Text5, "Estacion", !hayFechas},
                 {Text6, "Modo", false},
                 {Text7, "Banda", false}};
    for (const auto &k : cajas)
        if (!texto(k.caja).isEmpty())
            patron(c, k.columna, texto(k.caja), k.rango);
    if (!texto(Text8).isEmpty())
        c.agrega(QStringLiteral("[Obs] LIKE ? ESCAPE '\\'"),
                 {QLatin1Char('%') + PatronLikeDeJet(texto(Text8)) + QLatin1Char('%')});
    if (POTA->isChecked())
        c.agrega(QStringLiteral("[POTA]<>''"));
    if (IOTA->isChecked())
        c.agrega(QStringLiteral("[IOTA]<>''"));
    if (SOTA->isChecked())
        c.agrega(QStringLiteral("[SOTA]<>''"));
    if (MYSOTA->isChecked())
        c.agrega(QStringLiteral("[MYSOTA]<>''"));
    if (Check1->isChecked())
        c.agrega(QStringLiteral("[Nombre_Sat]<>''"));

    QString error;
    bool ok = true;
    bool vacio = false;  // every row falls to a bound before the other is read
    // The bounds are read when a QSO reaches them: a bad "Desde" shows only
    // when the log has a QSO that passes the patterns, a bad "Hasta" only
    // when one also passes "Desde".
    const struct {
        QLineEdit *caja;
        const char *operador;
    } cotas[] = {{Text1, ">="}, {Text2, "<="}};
    for (const auto &k : cotas) {
        if (k.caja->text().isEmpty() || vacio)
            continue;
        QDate d;
        if (LeeFechaBusqueda(k.caja->text(), &d)) {
            // A stored date that is no date falls outside every range.
            if (!c.partes.contains(QString::fromLatin1(kFechaGuardada)))
                c.agrega(QString::fromLatin1(kFechaGuardada));
            c.agrega(QStringLiteral("[Fecha]%1?").arg(QString::fromLatin1(k.operador)), {fechaIso(d)});
            continue;
        }
        const bool hay = hayFilas(c, &error, &ok);
        if (!ok)
            break;
        if (!hay) {
            vacio = true;
            continue;
        }
        MsgBox(k.caja->text() + QStringLiteral("\nformato de fecha no válido!"), Botones::Ok, Icono::Exclamacion);
        k.caja->setFocus(Qt::OtherFocusReason);
        buscando_ = false;
        return;
    }
    if (ok && Check2->isChecked()) {
        c.agrega(QStringLiteral("qv_provincia([Estacion])<>''"));
        if (Option3->isChecked())
            c.agrega(QStringLiteral("qv_estado([RnT])=2"));
        else if (Option2->isChecked())
            c.agrega(QStringLiteral("qv_estado([RnT])=1"));
        else if (Option1->isChecked())
            c.agrega(QStringLiteral("qv_estado([RnT])=0"));
    }
    if (ok && vacio)
        c.agrega(QStringLiteral("0"));

    if (ok) {
        ConsultaBusqueda consulta;
        consulta.condicion = c.texto();
        consulta.valores = c.valores;
        consulta.ascendente = true;
        consulta.deApertura = false;
        ok = Modelo->llena(consulta, -1, &error);
    }
    Label13->hide();
    EventosPendientes();
    if (!ok) {
        Modelo->vacia();
        Label6->setText(QStringLiteral("0"));
        ListView2->show();
        MsgBox(QStringLiteral("No se pudo buscar en el log ") + LogEnUso + QStringLiteral(".\n\n") + error, Botones::Ok,
               Icono::Critico);
        buscando_ = false;
        return;
    }
    CuentaFilas = Modelo->rowCount();
    Label6->setText(QString::number(CuentaFilas));
    Label7->setText(TextoConsultaBusqueda(this));
    ListView2->show();
    buscando_ = false;
}

bool Form6::LlenaApertura()
{
    Modelo->vacia();
    CuentaFilas = 0;
    QString error;
    long long n = -1;
    {
        Base base;
        if (base.abre()) {
            ErrorBase e;
            n = CuentaQSOsDeLog(base, LogEnUso, &e);
            error = CausaDeErrorBase(e);
        } else {
            error = CausaDeErrorBase(base.error());
        }
    }
    ConsultaBusqueda c;
    c.condicion = QStringLiteral("[QVLog]=qv_pliega(?) AND [Modo]<>''");
    c.valores = {LogEnUso};
    c.ascendente = false;
    c.deApertura = true;
    if (n < 0 || !Modelo->llena(c, n, &error)) {
        MsgBox(QStringLiteral("No se pudo cargar el log ") + LogEnUso + QStringLiteral(".\n\n") + error, Botones::Ok,
               Icono::Critico);
        return false;
    }
    CuentaFilas = Modelo->rowCount();
    Label6->setText(QString::number(CuentaFilas));
    Label7->setText(QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='") + LogEnUso
                    + QStringLiteral("' ORDER BY [Fecha] DESC, [Hora] DESC"));
    return true;
}

void Form1::eadif_Click()
{
    IgnorarRespuestas = true;
    Label9->setText(QStringLiteral("Cargando ..."));
    Label9->show();
    EventosPendientes();
    if (CuentaDeLabel6() == 0) {
        MsgBox(QStringLiteral("No hay QSOs para exportar!"), Botones::Ok, Icono::Exclamacion);
        Label9->hide();
        return;
    }
    ListView2->hide();
    Form6 *f = form6();
    f->Combo1->vacia();
    f->Combo2->vacia();
    f->Text1->clear();
    f->Text2->clear();
    const bool ok = f->LlenaApertura();
    Label9->hide();
    EventosPendientes();
    if (!ok) {
        ListView2->show();
        return;
    }
    f->exec();
    if (f->Cerrada())
        DescargaForm6();
}

void ActualizaFilaExportar(qint64 id)
{
    Form6 *f = form6();
    f->Label13->setText(QStringLiteral("Actualizando ..."));
    f->Label13->show();
    f->ListView2->hide();
    EventosPendientes();
    f->Combo1->vacia();
    f->Combo2->vacia();
    f->Text1->clear();
    f->Text2->clear();

    QStringList fila(kColumnasBusqueda);
    bool leida = false, cabecera = false, fallo = false;
    {
        Base base;
        if (base.abre()) {
            Consulta c(base, QStringLiteral("SELECT * FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [id]=?"), {LogEnUso, id});
            if (c.siguiente()) {
                EventosPendientes();
                leida = true;
                const char *const nombres[] = {"id",     "Estacion", "Banda",  "Frecuencia", "Modo",    "RSE",  "RSR",
                                               "Fecha",  "Hora",     "MyCall", "Operador",   "Obs",     "MiGrid", "SuGrid",
                                               "RnT",    "Nombre_Sat", "Argento", "SOTA",     "IOTA",    "POTA", "MYSOTA"};
                for (int i = 0; i < 21; ++i)
                    fila[i + 1] = c.campo(QString::fromLatin1(nombres[i]));
                fila[kBusHora] = fila.at(kBusHora).left(5);
                for (int i : {int(kBusRnT), int(kBusNombreSat), int(kBusArgento)})
                    fila[i] = fila.at(i).trimmed();
                fila[kBusFecha].replace(QLatin1Char('-'), QLatin1Char('/'));
                cabecera = fila.at(kBusModo).isEmpty();
            }
            fallo = !c.ok();
            if (fallo)
                MuestraErrorBase(QStringLiteral("No se pudo releer el QSO #") + QString::number(id) + QLatin1Char('.'),
                                 c.error());
        } else {
            fallo = true;
            MuestraErrorBase(QStringLiteral("No se pudo releer el QSO #") + QString::number(id) + QLatin1Char('.'),
                             base.error());
        }
    }
    // A header row leaves the list as it is; no row (deleted) or no call
    // removes the line. Every line is looked at, however long the list.
    if (!cabecera && !fallo) {
        if (!leida || fila.at(kBusEstacion).isEmpty())
            f->Modelo->quita(id);
        else
            f->Modelo->reescribe(id, fila);
    }
    f->Label13->hide();
    EventosPendientes();
    f->ListView2->show();
    f->Label6->setText(QString::number(f->Modelo->rowCount()));
    f->Label7->setText(QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]='") + LogEnUso
                       + QStringLiteral("' AND [id]=") + QString::number(id));
}
