#include "contest/mastercheck.h"

#include "contest/form4.h"
#include "platform/ansi.h"
#include "platform/carpeta.h"
#include "platform/mensajes.h"
#include "platform/web.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QFile>
#include <QHash>
#include <QTime>
#include <QListWidget>
#include <QSet>
#include <QTextCursor>
#include <QTextEdit>
#include <utility>
#include <vector>

namespace {

// Both passes only look at calls that begin with the partial call's first two
// characters, so the list is indexed by them once, in list order. The index
// keeps a shallow copy of the list it was made from: any change to the list
// detaches it, and the index is then made again.
struct IndiceMaster {
    QStringList lista;
    int fin = 0;  // the first empty entry ends the list
    QHash<quint32, std::vector<int>> porInicio;
};

quint32 claveInicio(QChar a, QChar b) { return (quint32(a.unicode()) << 16) | b.unicode(); }

const IndiceMaster &indice(const QStringList &lista)
{
    static IndiceMaster ind;
    if (ind.lista.constData() == lista.constData() && ind.lista.size() == lista.size())
        return ind;
    ind = IndiceMaster();
    ind.lista = lista;
    const QStringList &l = std::as_const(ind.lista);
    while (ind.fin < l.size() && !l.at(ind.fin).isEmpty())
        ++ind.fin;
    for (int i = 0; i < ind.fin; ++i) {
        const QString &e = l.at(i);
        if (e.size() >= 2)
            ind.porInicio[claveInicio(e.at(0), e.at(1))].push_back(i);
    }
    return ind;
}

// Pass 2's pattern: the first two characters, any one, characters 4 to 13, anything.
struct Patron {
    QString texto;
    QList<bool> cualquiera;
    bool encaja(const QString &e) const
    {
        if (e.size() < texto.size())
            return false;
        for (int j = 0; j < texto.size(); ++j)
            if (!cualquiera.at(j) && e.at(j) != texto.at(j))
                return false;
        return true;
    }
};

Patron patronDe(const QString &p)
{
    Patron r;
    auto agrega = [&r](QChar c, bool libre) {
        r.texto += c;
        r.cualquiera << (libre || c == u'?');
    };
    for (int j = 0; j < 2 && j < p.size(); ++j)
        agrega(p.at(j), false);
    agrega(u'?', true);
    for (QChar c : p.mid(3, 10))
        agrega(c, false);
    return r;
}

} // namespace

ResultadoMasterCheck BuscaMasterCheck(const QString &parcial, const QStringList &lista)
{
    ResultadoMasterCheck r;
    const IndiceMaster &ind = indice(lista);
    const QStringList &l = std::as_const(ind.lista);

    // The calls that can match at all, in list order.
    const std::vector<int> *candidatos = nullptr;
    std::vector<int> todos;
    const bool porIndice = parcial.size() >= 2 && parcial.at(0) != u'?' && parcial.at(1) != u'?';
    if (porIndice) {
        static const std::vector<int> ninguno;
        const auto it = ind.porInicio.constFind(claveInicio(parcial.at(0), parcial.at(1)));
        candidatos = it == ind.porInicio.cend() ? &ninguno : &it.value();
    } else {
        todos.resize(ind.fin);
        for (int i = 0; i < ind.fin; ++i)
            todos[i] = i;
        candidatos = &todos;
    }

    QSet<QString> mostrados;
    for (int i : *candidatos) {
        const QString &e = l.at(i);
        if (e.startsWith(parcial)) {
            r.lineas.append({e, {}});
            mostrados.insert(e);
            ++r.contador;
        }
    }

    const Patron patron = patronDe(parcial);
    auto segunda = [&](const QString &e) {
        if (!patron.encaja(e))
            return;
        if (!mostrados.contains(e)) {
            LineaMasterCheck linea{e, {}};
            for (int j = 0; j < e.size(); ++j)
                linea.diferente << (j >= parcial.size() || e.at(j) != parcial.at(j));
            r.lineas.append(linea);
            mostrados.insert(e);
        }
        ++r.contador;
    };
    if (r.contador > kLimiteMasterCheck) {
        // The count is past the limit already: the pass looks at the list's first call only.
        if (ind.fin > 0)
            segunda(l.at(0));
    } else {
        for (int i : *candidatos) {
            segunda(l.at(i));
            if (r.contador > kLimiteMasterCheck)
                break;
        }
    }
    return r;
}

void MuestraMasterCheck(const ResultadoMasterCheck &r, QTextEdit *panel, QListWidget *lista1, QListWidget *lista2)
{
    static const QColor azul = QColor(0, 0, 255), rojo = QColor(255, 0, 0);
    panel->clear();
    lista1->clear();
    lista2->clear();
    QTextCursor cur(panel->document());
    QTextCharFormat fmt;
    // Text goes in by runs of one colour, line breaks included: a prefix such
    // as "DL1" lists hundreds of blue calls, and one insertion per line would
    // cost more than the search itself.
    QString tramo;
    bool tramoRojo = false;
    const auto vuelca = [&] {
        if (tramo.isEmpty())
            return;
        fmt.setForeground(tramoRojo ? rojo : azul);
        cur.insertText(tramo, fmt);
        tramo.clear();
    };
    const auto agrega = [&](const QString &texto, bool rojo) {
        if (rojo != tramoRojo && !tramo.isEmpty())
            vuelca();
        tramoRojo = rojo;
        tramo += texto;
    };
    QStringList indicativos;
    indicativos.reserve(r.lineas.size());
    cur.beginEditBlock();
    for (int n = 0; n < r.lineas.size(); ++n) {
        const LineaMasterCheck &l = r.lineas.at(n);
        if (n > 0)
            tramo += QChar::ParagraphSeparator;
        if (l.diferente.isEmpty()) {
            agrega(l.indicativo, false);
        } else {
            int j = 0;
            while (j < l.indicativo.size()) {
                int k = j;
                while (k < l.indicativo.size() && l.diferente.at(k) == l.diferente.at(j))
                    ++k;
                agrega(l.indicativo.mid(j, k - j), l.diferente.at(j));
                j = k;
            }
        }
        indicativos << l.indicativo;
    }
    vuelca();
    cur.endEditBlock();
    lista1->addItems(indicativos);
    lista2->addItems(indicativos);
}

QDate FechaDeLineaMaster(const QString &texto)
{
    const QString s = QString(texto).remove(QLatin1Char('#')).simplified();
    // The date may carry a time after a blank; the list's date is the day alone.
    const QString dia = s.section(QLatin1Char(' '), 0, 0);
    const QString hora = s.section(QLatin1Char(' '), 1);
    if (!hora.isEmpty()) {
        bool esHora = false;
        for (const char *fmt : {"H:mm", "H:mm:ss", "h:mm AP", "h:mm:ss AP"})
            esHora = esHora || QTime::fromString(hora, QString::fromLatin1(fmt)).isValid();
        if (!esHora)
            return QDate();
    }
    for (const char *fmt : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "yyyy.MM.dd", "dd-MM-yyyy"}) {
        const QDate d = QDate::fromString(dia, QString::fromLatin1(fmt));
        if (d.isValid())
            return d;
    }
    return QDate();
}

QStringList LineasListaMaster(const QByteArray &contenido)
{
    // The update stores its lines ended by LF CR, other writers by CR LF, LF or
    // CR: either pair is one line end, so no empty entry comes between two calls.
    QStringList lineas;
    QByteArray actual;
    for (qsizetype i = 0; i < contenido.size(); ++i) {
        const char c = contenido.at(i);
        if (c != '\r' && c != '\n') {
            actual.append(c);
            continue;
        }
        lineas << DesdeAnsi(actual);
        actual.clear();
        const char otro = c == '\r' ? '\n' : '\r';
        if (i + 1 < contenido.size() && contenido.at(i + 1) == otro)
            ++i;
    }
    if (!actual.isEmpty())
        lineas << DesdeAnsi(actual);
    return lineas;
}

ListaMasterLeida InterpretaListaMaster(const QStringList &lineas)
{
    ListaMasterLeida r;
    r.entradas.reserve(lineas.size());
    for (const QString &l : lineas) {
        const QString t = l.trimmed().toUpper();
        if (t.contains(QLatin1Char('#'))) {
            const QDate d = FechaDeLineaMaster(t);
            if (d.isValid())
                r.fecha = d;
        } else {
            r.entradas << t;
        }
    }
    return r;
}

bool CargaListaMaster()
{
    QFile f(RutaPrograma(QStringLiteral("master.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    ListaMasterLeida l = InterpretaListaMaster(LineasListaMaster(f.readAll()));
    ListaMaster = std::move(l.entradas);
    CuentaMaster = ListaMaster.size();
    // A date line that reads as no date leaves the date as it was.
    if (l.fecha.isValid())
        FechaMaster = l.fecha;
    form4()->Frame2->setTitle(QStringLiteral("MasterCheck (") + QString::number(CuentaMaster) + QLatin1Char(')'));
    return true;
}

namespace {
// A download larger than this is no call list.
constexpr qsizetype kMaximoDescarga = 16 * 1024 * 1024;

bool pareceIndicativo(const QString &e)
{
    for (QChar c : e)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/'))
            return false;
    return true;
}

QString muestraFecha(const QDate &d)
{
    // The zero date of a program that has no list shows as the system showed it.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("00:00:00");
}
} // namespace

ListaDescargada RevisaListaDescargada(const QByteArray &cuerpo, long cuentaActual)
{
    ListaDescargada r;
    if (cuerpo.trimmed().isEmpty()) {
        r.motivo = QStringLiteral("la descarga llegó vacía.");
        return r;
    }
    if (cuerpo.size() > kMaximoDescarga) {
        r.motivo = QStringLiteral("la descarga es demasiado grande para ser una lista de indicativos.");
        return r;
    }
    // The web list ends its lines with LF; the other line ends are taken as well.
    r.lineas = LineasListaMaster(cuerpo);
    while (!r.lineas.isEmpty() && r.lineas.last().trimmed().isEmpty())
        r.lineas.removeLast();
    const QString primera = r.lineas.value(0);
    if (primera.startsWith(QLatin1Char('#')))
        // The 11 characters may end inside a time that follows the date.
        r.fecha = FechaDeLineaMaster(primera.mid(1, 11).trimmed().section(QLatin1Char(' '), 0, 0));
    if (!r.fecha.isValid()) {
        r.motivo = QStringLiteral("la descarga no empieza con la fecha de la lista.");
        return r;
    }
    long entradas = 0;
    for (int i = 1; i < r.lineas.size(); ++i) {
        const QString e = r.lineas.at(i).trimmed().toUpper();
        if (e.contains(QLatin1Char('#')))
            continue;
        if (!pareceIndicativo(e)) {
            r.motivo = QStringLiteral("la línea ") + QString::number(i + 1) +
                       QStringLiteral(" de la descarga no es un indicativo.");
            return r;
        }
        if (!e.isEmpty())
            ++entradas;
    }
    // A list cut short in transit still looks like a list: it must keep at
    // least half the calls of the list it would replace.
    if (entradas == 0 || entradas < cuentaActual / 2) {
        r.motivo = QStringLiteral("la descarga tiene ") + QString::number(entradas) +
                   QStringLiteral(" indicativos, muy pocos frente a los ") + QString::number(cuentaActual) +
                   QStringLiteral(" de la lista actual.");
        return r;
    }
    r.valida = true;
    return r;
}

void ActualizaListaMaster(const QByteArray &cuerpo)
{
    const ListaDescargada d = RevisaListaDescargada(cuerpo, CuentaMaster);
    QByteArray texto;
    for (const QString &l : d.lineas)
        texto += AAnsi(l) + "\r\n";
    QString error;
    if (!d.lineas.isEmpty())
        EscribeArchivoSeguro(RutaPrograma(QStringLiteral("webomc.txt")), texto, false, &error);
    if (!d.valida) {
        MsgBox(QStringLiteral("No se actualizó la lista MasterCheck: ") + d.motivo, Botones::Ok, Icono::Exclamacion);
        return;
    }
    const QDate anterior = FechaMaster;
    if (anterior.isValid() && anterior >= d.fecha) {
        MsgBox(QStringLiteral("Su archivo Master check con fecha ") + muestraFecha(anterior) +
                   QStringLiteral(" está acualizado!"),
               Botones::Ok, Icono::Exclamacion);
    } else if (EscribeArchivoSeguro(RutaPrograma(QStringLiteral("master.txt")), texto, false, &error)) {
        MsgBox(QStringLiteral("Su archivo Master check con fecha ") + muestraFecha(anterior) +
                   QStringLiteral(" estaba desacualizado!\r\nen la web tiene fecha: ") + muestraFecha(d.fecha) +
                   QStringLiteral("\r\nYa está actualizado!"),
               Botones::Ok, Icono::Exclamacion);
    } else {
        MsgBox(QStringLiteral("No se pudo guardar master.txt\n") + error, Botones::Ok, Icono::Exclamacion);
    }
    CargaListaMaster();
}

namespace {
// The list from the maker's host; a failed download is told (false).
bool DescargaCuerpo(QByteArray *cuerpo)
{
    Web w;
    const RespuestaWeb r =
        w.obtiene(BaseServicio(HostFabricante(), QStringLiteral("https")) + QStringLiteral("/assets/vantelo/master.txt"),
                  30000, Pedido::Consulta);
    QString falla;
    if (r.fin == RespuestaWeb::TiempoAgotado)
        falla = QStringLiteral("el servidor no respondió a tiempo.");
    else if (!r.completa())
        falla = r.error;
    else if (r.estadoHttp != 200)
        falla = QStringLiteral("el servidor respondió ") + QString::number(r.estadoHttp) + QLatin1Char('.');
    if (!falla.isEmpty()) {
        MsgBox(QStringLiteral("No se pudo descargar la lista MasterCheck: ") + falla, Botones::Ok, Icono::Exclamacion);
        return false;
    }
    *cuerpo = r.cuerpo;
    return true;
}
} // namespace

void DescargaListaMaster()
{
    QByteArray cuerpo;
    if (DescargaCuerpo(&cuerpo))
        ActualizaListaMaster(cuerpo);
}

void RevisaListaMasterEnLaWeb()
{
    QByteArray cuerpo;
    if (!DescargaCuerpo(&cuerpo))
        return;
    const ListaDescargada d = RevisaListaDescargada(cuerpo, CuentaMaster);
    if (!d.valida || (FechaMaster.isValid() && FechaMaster >= d.fecha))
        return;
    if (MsgBox(QStringLiteral("Su archivo Master check con fecha ") + muestraFecha(FechaMaster) +
                   QStringLiteral(" debe actualizarse\r\nLo hace ahora?"),
               Botones::SiNo, Icono::Pregunta) == RespSi)
        ActualizaListaMaster(cuerpo);
}
