#pragma once
// The program folder's database with the added columns and the indexes, as the
// main window's start-up leaves it.
#include "support/entorno.h"

#include "platform/basedatos.h"
#include "store/basededatos.h"

inline void PreparaBaseActualizada(EntornoPrueba &e)
{
    // The upgrade costs many disk syncs: done once per test program, then copied.
    static QByteArray plantilla;
    if (plantilla.isEmpty()) {
        VerificaColumnasNuevas();
        plantilla = e.lee(QStringLiteral("base0.mdb"));
    } else
        e.escribe(QStringLiteral("base0.mdb"), plantilla);
}
