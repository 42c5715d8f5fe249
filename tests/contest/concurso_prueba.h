#pragma once
// Helpers of the contest tests: rows written straight into Tabla2 and a
// contest window opened as the chooser opens it, but not modal.
#include "support/entorno.h"
#include "support/servidor_x.h"

#include "contest/concursos.h"
#include "contest/form4.h"
#include "contest/form8.h"
#include "main/form1.h"
#include "platform/basedatos.h"
#include "platform/reloj.h"
#include "store/basededatos.h"
#include "store/form2.h"
#include "store/formularios.h"
#include "store/globales.h"

#include <QApplication>
#include <QTimeZone>
#include <QtTest>

namespace prueba {

inline void Cabecera(const QString &nombre, const QString &tipo)
{
    Base b;
    QVERIFY(b.abre());
    QVERIFY(b.agregaFila(QStringLiteral("Tabla2"), {{11, nombre}, {13, nombre}, {14, tipo}}) > 0);
}

inline qint64 QSO(const QString &concurso, const QString &modo, const QString &banda, const QString &senal,
                  const QString &fecha, const QString &hora, const QString &rse, const QString &rsr = QStringLiteral("1"),
                  const QString &tipo = QStringLiteral("Incremental"))
{
    Base b;
    b.abre();
    return b.agregaFila(QStringLiteral("Tabla2"),
                        {{1, modo}, {2, banda}, {3, QStringLiteral("LU1AAA")}, {4, senal}, {5, fecha}, {6, hora},
                         {7, rse}, {8, rsr}, {11, concurso}, {12, QStringLiteral("3650")}, {13, concurso}, {14, tipo}});
}

// A long incremental contest stored in one transaction, its header first: `n`
// QSOs on 40 m, the first with `primera` and the next ones with "LU1AA",
// "LU2AA"..., one a minute from 00:00 on `fecha`, sent serials 1, 2, ...;
// their ids, first stored first (none when any failed).
inline QList<qint64> QSOsSeguidos(const QString &concurso, int n, const QString &modo, const QString &primera,
                                  const QString &fecha)
{
    QList<qint64> ids;
    Base b;
    if (!b.abre() || !b.empiezaTransaccion()
        || b.agregaFila(QStringLiteral("Tabla2"), {{11, concurso}, {13, concurso}, {14, QStringLiteral("Incremental")}}) < 0)
        return ids;
    for (int i = 0; i < n; ++i) {
        const QString hora =
            QStringLiteral("%1%2").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        ids << b.agregaFila(QStringLiteral("Tabla2"),
                            {{1, modo}, {2, QStringLiteral("40m")}, {3, QStringLiteral("LU1AAA")},
                             {4, i == 0 ? primera : QStringLiteral("LU%1AA").arg(i)}, {5, fecha}, {6, hora},
                             {7, QString::number(i + 1)}, {8, QStringLiteral("1")}, {11, concurso},
                             {12, QStringLiteral("3650")}, {13, concurso}, {14, QStringLiteral("Incremental")}});
    }
    if (ids.contains(-1) || !b.confirmaTransaccion())
        ids.clear();
    return ids;
}

// One column of one row, "" for NULL; "<null>" tells NULL apart when asked.
inline QString Columna(qint64 id, const QString &columna, bool distingueNulo = false)
{
    Base b;
    b.abre();
    Consulta q(b, QStringLiteral("SELECT [%1] IS NULL AS nulo, [%1] AS v FROM Tabla2 WHERE [id]=?").arg(columna), {id});
    if (!q.siguiente())
        return QStringLiteral("<sin fila>");
    if (distingueNulo && q.entero(QStringLiteral("nulo")))
        return QStringLiteral("<null>");
    return q.campo(QStringLiteral("v"));
}

// The columns of the QSO stored last in `tabla` (Tabla1 or Tabla2), joined by "|".
inline QString UltimaFila(const QString &tabla, const QStringList &columnas)
{
    Base b;
    b.abre();
    QStringList c;
    for (const QString &n : columnas)
        c << QLatin1Char('[') + n + QLatin1Char(']');
    Consulta q(b, QStringLiteral("SELECT %1 FROM %2 WHERE [Modo]<>'' ORDER BY [id] DESC LIMIT 1")
                      .arg(c.join(QLatin1Char(',')), tabla));
    if (!q.siguiente())
        return QStringLiteral("<ninguna>");
    QStringList r;
    for (const QString &n : columnas)
        r << q.campo(n);
    return r.join(QLatin1Char('|'));
}

inline int Filas(const QString &donde = QString(), const QVariantList &valores = {})
{
    Base b;
    b.abre();
    Consulta q(b, QStringLiteral("SELECT COUNT(*) FROM Tabla2 ") + donde, valores);
    q.siguiente();
    return int(q.campo(0).toInt());
}

// The contest window prepared by the menu and loaded with a contest, as the
// chooser leaves it before showing it.
inline Form4 *PreparaConcurso(const QString &nombre, const QString &tipo)
{
    AbreConcursos();
    form8()->hide();
    Form4 *f = form4();
    f->ListView2->clear();
    CargaListaConcurso(nombre);
    f->Label2->setText(nombre);
    f->Label3->setText(tipo);
    return f;
}

// The contest window prepared by the menu and loaded with a contest, shown
// and active (its set-up has run), the mode panels switched.
inline Form4 *AbreConcurso(const QString &nombre, const QString &tipo)
{
    // Local 20:59 at UTC-3: the last minute of 2024 in UTC.
    FijaRelojPrueba(QDateTime(QDate(2024, 12, 31), QTime(20, 59, 40), QTimeZone(QByteArrayLiteral("America/Argentina/Buenos_Aires"))));
    form1()->Label2->setText(QStringLiteral("LU1AAA"));
    form2()->Text3->setText(QStringLiteral("-3"));
    Form4 *f = PreparaConcurso(nombre, tipo);
    if (tipo == QLatin1String("Incremental") && f->Label4->text().isEmpty())
        f->Label4->setText(QStringLiteral("0"));
    f->show();
    QApplication::setActiveWindow(f);
    if (!QTest::qWaitForWindowActive(f))
        return nullptr;
    f->Timer2_Timer();
    return f;
}

// In a child on the test's X server: the contest `nombre` (already stored)
// open in the contest window, shown, active and set up as the chooser leaves
// it, the station's call `propia`; nullptr, with an "error:" line written,
// when the window did not become active.
inline Form4 *ConcursoEnX(const QString &nombre, const QString &tipo, const QString &serie, const QString &propia)
{
    // The main window is there before any contest; its start-up timer would
    // ask for the first settings where none are saved.
    form1()->Timer2->stop();
    form1()->Label2->setText(propia);
    Form4 *f = PreparaConcurso(nombre, tipo);
    f->Label4->setText(serie);
    if (!ActivaEnX(f))
        return nullptr;
    f->Timer2_Timer();
    return f;
}

inline QStringList Fila(const ListaConcurso *lista, int i) { return lista->Fila(i); }

inline QStringList Fila(QTreeWidget *lista, int i)
{
    QStringList r;
    QTreeWidgetItem *it = lista->topLevelItem(i);
    for (int c = 0; it && c < it->columnCount(); ++c)
        r << it->text(c);
    return r;
}

} // namespace prueba
