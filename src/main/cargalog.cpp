#include "main/form1.h"

#include "platform/basedatos.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "store/formularios.h"
#include "store/basededatos.h"
#include "store/globales.h"

#include <QApplication>
#include <QHeaderView>
#include <algorithm>

long long TotalPaginas = 0;
long long PaginaActual = 0;
long long PrimerRegistro = 0;

namespace {
const char *const kColumnasLista =
    "[id], [Estacion], [Banda], [Frecuencia], [Modo], [RSE], [RSR], [Fecha], [Hora], [MyCall], [Operador], [Obs], "
    "[MiGrid], [SuGrid], [RnT], [Nombre_Sat], [Argento], [Perfil], [SOTA], [IOTA], [POTA], [MYSOTA]";

enum class ResultadoCarga { Hecha, FaltaColumna, Error };

// A header click sorts the date and the time by what they are, not by the
// shown "dd/mm/yyyy" (which would order by day) or "hh:mm" (which drops the seconds).
constexpr int kClaveOrden = Qt::UserRole + 1;

class FilaQSO : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem &otra) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(c, kClaveOrden), b = otra.data(c, kClaveOrden);
        if (a.isValid() && b.isValid())
            return a.toString() < b.toString();
        return QTreeWidgetItem::operator<(otra);
    }
};

// "yyyy-mm-dd" of a shown "dd/mm/yyyy"; any other text as it is.
QString FechaOrdenable(const QString &f)
{
    if (f.size() == 10 && f.at(2) == QLatin1Char('/') && f.at(5) == QLatin1Char('/'))
        return f.mid(6, 4) + QLatin1Char('-') + f.mid(3, 2) + QLatin1Char('-') + f.left(2);
    return f;
}

QTreeWidgetItem *itemDeFila(Consulta &q)
{
    static const QColor verde(0, 64, 0);
    auto *it = new FilaQSO();
    it->setText(0, QStringLiteral("nombre1"));
    // Columns in the order of kColumnasLista.
    const QStringList celdas = {
        q.campo(0),  q.campo(1),  q.campo(2),  q.campo(3),  q.campo(4),           q.campo(5),
        q.campo(6),  q.campo(7),  q.campo(8).left(5),  q.campo(9),
        q.campo(10), q.campo(11), q.campo(12), q.campo(13), q.campo(14).trimmed(), q.campo(15).trimmed(),
        q.campo(16).trimmed(),    q.campo(18).trimmed(),     q.campo(19).trimmed(), q.campo(20).trimmed(),
        q.campo(21).trimmed()};
    for (int i = 0; i < celdas.size(); ++i) {
        it->setText(i + 1, celdas.at(i));
        it->setForeground(i + 1, verde);
    }
    it->setData(8, kClaveOrden, FechaOrdenable(q.campo(7)));
    it->setData(9, kClaveOrden, q.campo(8));
    return it;
}

// The rows of one statement as list items, in the statement's order.
bool leeFilas(Base &base, const QString &sql, const QVariantList &valores, QList<QTreeWidgetItem *> *filas,
              ErrorBase *error)
{
    Consulta q(base, sql, valores);
    while (q.ok() && q.siguiente())
        *filas << itemDeFila(q);
    if (!q.ok()) {
        qDeleteAll(*filas);
        filas->clear();
        *error = q.error();
        return false;
    }
    return true;
}

ResultadoCarga resultadoDe(const ErrorBase &e)
{
    return e.numero == ErrColumnaNoEncontrada ? ResultadoCarga::FaltaColumna : ResultadoCarga::Error;
}

ResultadoCarga cargaPagina(Form1 *f, long long Desde, long long *cuenta, ErrorBase *error)
{
    Base base;
    if (!base.abre()) {
        *error = base.error();
        return ResultadoCarga::Error;
    }
    const long long n = CuentaQSOsDeLog(base, LogEnUso, error);
    if (n < 0)
        return ResultadoCarga::Error;
    *cuenta = n;
    TotalPaginas = (n + kQSOsPorPagina - 1) / kQSOsPorPagina;
    if (Desde == 1)
        PaginaActual = 1;
    PrimerRegistro = Desde;
    f->txt_pagina->setText(QString::number(PaginaActual));
    f->txt_total->setText(TotalPaginas == 0 ? QStringLiteral("1") : QString::number(TotalPaginas));

    const long long salto = Desde > 1 ? Desde - 1 : 0;
    const long long esperadas = qBound(0LL, n - salto, qint64(kQSOsPorPagina));  // rows this page holds
    const QString columnas = QString::fromLatin1(kColumnasLista);
    const QString desde = QStringLiteral("SELECT %1 FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' ").arg(columnas);
    const QString nuevasPrimero = QStringLiteral(" ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC ");
    QList<QTreeWidgetItem *> filas;

    // The page starts at the key of its first QSO, found from the per-date
    // counts: any page costs what the first one does. The statement is run
    // even for a page past the end, so a missing column always shows.
    bool leida = false;
    if (salto == 0 || esperadas == 0) {
        if (!leeFilas(base, desde + nuevasPrimero + QStringLiteral("LIMIT %1").arg(esperadas), {LogEnUso}, &filas, error))
            return resultadoDe(*error);
        leida = true;
    } else {
        ClaveDeLista clave;
        ErrorBase e;
        if (ClaveEnPosicion(base, LogEnUso, salto, &clave, &e)) {
            if (!leeFilas(base, desde + QStringLiteral("AND ([Fecha], [Hora], [id]) <= (?, ?, ?)") + nuevasPrimero
                                    + QStringLiteral("LIMIT %1").arg(kQSOsPorPagina),
                          {LogEnUso, clave.fecha, clave.hora, clave.id}, &filas, error))
                return resultadoDe(*error);
            // A date without value has no place in a key: those rows, at
            // the end of the list, are read by position below.
            leida = filas.size() == esperadas;
            if (!leida) {
                qDeleteAll(filas);
                filas.clear();
            }
        } else if (e.hay()) {
            *error = e;
            return resultadoDe(e);
        }
    }
    if (!leida) {
        // By position, from whichever end of the log is nearer.
        const long long hasta = salto + esperadas;
        const bool desdeElFinal = salto > n / 2;
        const QString orden = desdeElFinal ? QStringLiteral(" ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC ") : nuevasPrimero;
        const long long desplazamiento = desdeElFinal ? n - hasta : salto;
        if (!leeFilas(base, desde + orden + QStringLiteral("LIMIT %1 OFFSET %2").arg(esperadas).arg(desplazamiento),
                      {LogEnUso}, &filas, error))
            return resultadoDe(*error);
        if (desdeElFinal)
            std::reverse(filas.begin(), filas.end());
    }
    f->ListView2->addTopLevelItems(filas);
    return ResultadoCarga::Hecha;
}
} // namespace

QString TextoLabel6(const QString &log, long long cuenta)
{
    return QStringLiteral("Log: ") + log + QStringLiteral(", con ") + QString::number(cuenta) + QStringLiteral(" QSOs");
}

void ReaplicaOrden(Form1 *f)
{
    if (f->columnaOrden_ >= 0)
        f->ListView2->sortItems(f->columnaOrden_, f->ordenActual_);
}

void CargaLog(QString &NombreLog, long long Desde)
{
    Form1 *f = form1();
    // Hidden while it fills, unless it holds the focus (a page key pressed in
    // it): hiding it would hand the focus on to some box of the window.
    if (QWidget *foco = QApplication::focusWidget(); foco != f->ListView2 && !f->ListView2->isAncestorOf(foco))
        f->ListView2->hide();
    f->Label9->setText(QStringLiteral("Cargando log ..."));
    f->Label9->show();
    f->ProgressBar1->setMaximum(500);
    f->ProgressBar1->show();

    long long n = 0;
    ErrorBase error;
    ResultadoCarga r = cargaPagina(f, Desde, &n, &error);
    if (r == ResultadoCarga::FaltaColumna) {
        // An older file: bring its columns up to date and load again.
        AgregaColumnasNuevas();
        r = cargaPagina(f, Desde, &n, &error);
    }
    f->ProgressBar1->hide();
    f->Label9->hide();
    if (r == ResultadoCarga::Hecha) {
        // Page buttons for the page now shown.
        const bool variasPaginas = n > kQSOsPorPagina;
        const bool primera = PaginaActual <= 1;
        const bool ultimaPag = PaginaActual >= TotalPaginas;
        f->anterior->setEnabled(variasPaginas && !primera);
        f->menos->setEnabled(variasPaginas && !primera);
        f->mas->setEnabled(variasPaginas && !ultimaPag);
        f->ultima->setEnabled(variasPaginas && !ultimaPag);
        ReaplicaOrden(f);
        f->QSOsMostrados = n;
        f->Label6->setText(TextoLabel6(LogEnUso, n));
    } else {
        MsgBox(QStringLiteral("No se pudo cargar el log ") + LogEnUso + QStringLiteral(".\n\nError ")
                   + QString::number(error.numero) + QStringLiteral(": ") + error.descripcion,
               Botones::Ok, Icono::Critico);
    }
    f->ListView2->show();
    NombreLog = LogEnUso;
}

void Form1::CambiaPagina()
{
    ListView2->clear();
    CargaLog(LogEnUso, PrimerRegistro);
}

// The page steps. A page key runs them alone: the focus stays in the box the
// key was pressed in, which then gets the key (Home and End move its caret).
// The buttons are clicked away from the entry, so their clicks end in the
// call box, ready for the next QSO.
void Form1::PrimeraPagina()
{
    PaginaActual = 1;
    PrimerRegistro = 1;
    CambiaPagina();
}

void Form1::PaginaAnterior()
{
    if (PaginaActual <= 1)
        return;
    --PaginaActual;
    PrimerRegistro -= kQSOsPorPagina;
    if (PrimerRegistro < 1)
        PrimerRegistro = 1;
    CambiaPagina();
}

void Form1::PaginaSiguiente()
{
    if (PaginaActual >= TotalPaginas)
        return;
    ++PaginaActual;
    PrimerRegistro += kQSOsPorPagina;
    CambiaPagina();
}

void Form1::UltimaPagina()
{
    if (TotalPaginas < 1)
        return;
    PaginaActual = TotalPaginas;
    PrimerRegistro = (TotalPaginas - 1) * kQSOsPorPagina + 1;
    CambiaPagina();
}

void Form1::anterior_Click()
{
    PrimeraPagina();
    Corresponsal->setFocus();
}

void Form1::menos_Click()
{
    PaginaAnterior();
    Corresponsal->setFocus();
}

void Form1::mas_Click()
{
    PaginaSiguiente();
    Corresponsal->setFocus();
}

void Form1::ultima_Click()
{
    UltimaPagina();
    Corresponsal->setFocus();
}

void Form1::Command8_Click()
{
    Corresponsal->setFocus();
    long long p = static_cast<long long>(Val(Text3->text()));
    if (p == 0) {
        p = 1;
        Text3->setText(QStringLiteral("1"));
    }
    if (p > TotalPaginas) {
        p = TotalPaginas;
        Text3->setText(QString::number(p));
    }
    if (p == PaginaActual)
        return;
    PrimerRegistro = PrimerRegistro + (p - PaginaActual) * kQSOsPorPagina;
    PaginaActual = p;
    CambiaPagina();
}

void Form1::ListView2_ColumnClick(int columna)
{
    int clave = columna - 1;
    if (clave == 1)
        clave = 3;
    ordenActual_ = ordenActual_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    columnaOrden_ = clave;
    ListView2->sortItems(clave, ordenActual_);
}
