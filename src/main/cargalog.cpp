#include "main/form1.h"

#include "platform/basedatos.h"
#include "platform/mensajes.h"
#include "platform/programa.h"
#include "store/formularios.h"
#include "store/basededatos.h"
#include "store/globales.h"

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

ResultadoCarga cargaPagina(Form1 *f, long long Desde, long long *cuenta, ErrorBase *error)
{
    Base base;
    if (!base.abre()) {
        *error = base.error();
        return ResultadoCarga::Error;
    }
    const QVariantList nombre = {LogEnUso};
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

    // The page is read from whichever end of the log is nearer, so the last
    // pages of a long log cost as little as the first ones.
    const long long salto = Desde > 1 ? Desde - 1 : 0;
    const long long hasta = qMin(n, salto + kQSOsPorPagina);  // rows salto .. hasta-1, newest first
    const bool desdeElFinal = salto > n / 2 && hasta > salto;
    const QString orden = desdeElFinal ? QStringLiteral("ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC")
                                       : QStringLiteral("ORDER BY [Fecha] DESC, [Hora] DESC, [id] DESC");
    const long long limite = desdeElFinal ? hasta - salto : kQSOsPorPagina;
    const long long desplazamiento = desdeElFinal ? n - hasta : salto;
    Consulta q(base,
               QStringLiteral("SELECT %1 FROM Tabla1 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' %2 LIMIT %3 OFFSET %4")
                   .arg(QString::fromLatin1(kColumnasLista), orden)
                   .arg(limite)
                   .arg(desplazamiento),
               nombre);
    if (!q.ok()) {
        *error = q.error();
        return q.error().numero == ErrColumnaNoEncontrada ? ResultadoCarga::FaltaColumna : ResultadoCarga::Error;
    }
    const QColor verde(0, 64, 0);
    QList<QTreeWidgetItem *> filas;
    while (q.siguiente()) {
        auto *it = new QTreeWidgetItem();
        it->setText(0, QStringLiteral("nombre1"));
        const QString hora = q.campo(QStringLiteral("Hora"));
        const QStringList celdas = {
            q.campo(QStringLiteral("id")),         q.campo(QStringLiteral("Estacion")), q.campo(QStringLiteral("Banda")),
            q.campo(QStringLiteral("Frecuencia")), q.campo(QStringLiteral("Modo")),     q.campo(QStringLiteral("RSE")),
            q.campo(QStringLiteral("RSR")),        q.campo(QStringLiteral("Fecha")),    hora.left(5),
            q.campo(QStringLiteral("MyCall")),     q.campo(QStringLiteral("Operador")), q.campo(QStringLiteral("Obs")),
            q.campo(QStringLiteral("MiGrid")),     q.campo(QStringLiteral("SuGrid")),   q.campo(QStringLiteral("RnT")).trimmed(),
            q.campo(QStringLiteral("Nombre_Sat")).trimmed(), q.campo(QStringLiteral("Argento")).trimmed(),
            q.campo(QStringLiteral("SOTA")).trimmed(),       q.campo(QStringLiteral("IOTA")).trimmed(),
            q.campo(QStringLiteral("POTA")).trimmed(),       q.campo(QStringLiteral("MYSOTA")).trimmed()};
        for (int i = 0; i < celdas.size(); ++i) {
            it->setText(i + 1, celdas.at(i));
            it->setForeground(i + 1, verde);
        }
        filas << it;
    }
    if (!q.ok()) {
        qDeleteAll(filas);
        *error = q.error();
        return ResultadoCarga::Error;
    }
    if (desdeElFinal)
        std::reverse(filas.begin(), filas.end());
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
    f->ListView2->hide();
    f->Label9->setText(QStringLiteral("Cargando log ..."));
    f->Label9->show();
    f->ProgressBar1->setMaximum(500);
    f->ProgressBar1->show();

    LogEnUso.remove(QLatin1Char('\''));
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
    Corresponsal->setFocus();
}

void Form1::anterior_Click()
{
    PaginaActual = 1;
    PrimerRegistro = 1;
    CambiaPagina();
}

void Form1::menos_Click()
{
    if (PaginaActual <= 1)
        return;
    --PaginaActual;
    PrimerRegistro -= kQSOsPorPagina;
    if (PrimerRegistro < 1)
        PrimerRegistro = 1;
    CambiaPagina();
}

void Form1::mas_Click()
{
    if (PaginaActual >= TotalPaginas)
        return;
    ++PaginaActual;
    PrimerRegistro += kQSOsPorPagina;
    CambiaPagina();
}

void Form1::ultima_Click()
{
    if (TotalPaginas < 1)
        return;
    PaginaActual = TotalPaginas;
    PrimerRegistro = (TotalPaginas - 1) * kQSOsPorPagina + 1;
    CambiaPagina();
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
