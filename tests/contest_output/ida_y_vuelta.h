#pragma once
// Every contest a test leaves in the database, written as the header dialog
// writes it and read back by the strict reader: no complaint, and each QSO
// line carries its row's call, band, time and exchanges.
#include "lector_cabrillo.h"

#include "contest_output/cabrillo.h"
#include "contest_output/salida_concurso.h"
#include "platform/ansi.h"
#include "platform/basedatos.h"

#include <QtTest>

inline void VerificaCabrilloDeConcursos()
{
    QStringList concursos;
    {
        Base b;
        if (!b.abre())
            return;  // a test that broke the database on purpose
        // One name per contest as the program tells them apart ("Año" is "AÑO").
        Consulta c(b, QStringLiteral("SELECT MIN([Nombre Log]) FROM Tabla2 WHERE [Modo]<>'' GROUP BY [QVLog]"));
        while (c.siguiente())
            concursos << c.campo(0);
    }
    for (const QString &concurso : concursos) {
        QStringList filas;
        QString propio;
        {
            Base b;
            b.abre();
            Consulta c(b,
                       QStringLiteral("SELECT [MyCall], [Estacion], [Banda], [Fecha], [Hora], [RSE], [RSR], [Modo] "
                                      "FROM Tabla2 WHERE [QVLog]=qv_pliega(?) AND [Modo]<>'' "
                                      "ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC"),
                       {concurso});
            while (c.siguiente()) {
                if (propio.isEmpty())
                    propio = c.campo(0);
                const QString f = c.campo(3);
                const QString modo = c.campo(7) == QLatin1String("SSB") || c.campo(7) == QLatin1String("FM")
                                         ? QStringLiteral("PH")
                                         : c.campo(7);
                filas << QStringList{c.campo(1),
                                     c.campo(2),
                                     f.left(4) + QLatin1Char('-') + f.mid(4, 2) + QLatin1Char('-') + f.right(2),
                                     c.campo(4),
                                     c.campo(5),
                                     c.campo(6),
                                     modo}
                             .join(QLatin1Char('|'));
            }
        }
        // The contest window never stores a QSO without both exchanges, and
        // Cabrillo has no way to write one; a test that keeps such a row for
        // another file's sake leaves that contest out.
        bool sinIntercambio = false;
        for (const QString &f : filas) {
            const QStringList c = f.split(QLatin1Char('|'));
            sinIntercambio = sinIntercambio || c.at(4).isEmpty() || c.at(5).isEmpty();
        }
        if (sinIntercambio)
            continue;
        QStringList lineas;
        // A contest logged under two own calls is never written.
        if (LineasCabrilloDeConcurso(concurso, propio, &lineas) != ResultadoLineas::Bien)
            continue;
        DatosEncabezado d;
        d.Indicativo = propio;
        d.Concurso = concurso;
        d.Operador = QStringLiteral("SINGLE-OP");
        d.Potencia = QStringLiteral("LOW");
        d.Bandas = QStringLiteral("ALL");
        d.Modo = QStringLiteral("MIXED");
        d.Overlay = QStringLiteral("CLASSIC");
        d.Nombre = QStringLiteral("Operador de prueba");
        const LogCabrilloLeido log = LeeCabrilloEstricto(AAnsi(TextoCabrillo(d, QStringLiteral("2.1.27"), lineas)));
        QVERIFY2(log.quejas.isEmpty(), qPrintable(concurso + QStringLiteral(": ") + log.quejas.join(QLatin1Char('\n'))));
        QCOMPARE(log.qsos.size(), filas.size());
        for (int i = 0; i < filas.size(); ++i) {
            const QSOCabrilloLeido &q = log.qsos.at(i);
            const QStringList fila = filas.at(i).split(QLatin1Char('|'));
            QCOMPARE(q.propio, propio);
            QCOMPARE(q.estacion, fila.at(0));
            // The frequency read back lies in the row's band wherever the band table places it.
            const QString banda = BandaDeFrecuenciaCabrillo(q.frecuencia);
            if (!banda.isEmpty() && !fila.at(1).isEmpty())
                QCOMPARE(banda, fila.at(1));
            QCOMPARE(q.fecha, fila.at(2));
            QCOMPARE(q.hora, fila.at(3));
            QCOMPARE(q.enviado.last(), fila.at(4));
            QCOMPARE(q.recibido.last(), fila.at(5));
            QCOMPARE(q.modo, fila.at(6));
        }
    }
}
