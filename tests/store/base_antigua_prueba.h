#pragma once
// An earlier-layout log for a test: the old schema, then the rows one
// INSERT ... SELECT makes, with its bound values.
#include "base_antigua.h"

#include "platform/basedatos.h"

#include <QFile>
#include <QtTest>

inline void CreaBaseAntiguaCon(const QString &ruta, const QString &filas, const QVariantList &valores = {})
{
    QFile::remove(ruta);
    Base b;
    QVERIFY(b.crea(ruta));
    for (const QString &s : SentenciasEsquemaAntiguo())
        QVERIFY2(b.ejecuta(s), qPrintable(s));
    QVERIFY2(b.ejecuta(filas, valores), qPrintable(b.error().descripcion));
}
