#pragma once
// Where an ADIF record ends when its <EOR> was lost, and how a record the
// import refuses is named: LectorADIF's record boundaries beyond the end
// marks, and the causes the import window lists.
#include "exchange/adif_lectura.h"

// Why a record the import refuses as an ADIF fault was refused ("más de 2048
// campos", "largo ilegible en NAME", "largo excesivo en COMMENT", "falta
// QSO_DATE"), for the window's list; `estacion` is its CALL as converted.
QString MotivoRechazoADIF(const RegistroADIFLeido &r, const QString &estacion);

// The call that names a record in the window's list: its CALL, or, when
// that value could not be taken, the call as far as the file shows it.
QString LlamadaDeRegistroADIF(const RegistroADIFLeido &r);

// The longest span of fields a record had already had that the reader keeps
// at hand, should a second CALL show they began the next QSO: a few fields
// come before the CALL in any writer's order.
constexpr qsizetype kTramoRepetidosADIF = 1 << 20;

// What the reader's looks answer when the bytes at hand do not tell yet:
// more must come first.
constexpr qsizetype kFaltaTextoADIF = -2;
