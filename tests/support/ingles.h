#pragma once
// Messages name their causes in Spanish: the system's own words for its
// errors (the C library's, English on a computer kept in English) must not
// show in them.
#include <QString>

// The first of those English phrases that `texto` holds; empty when none.
QString InglesDelSistemaEn(const QString &texto);
