#pragma once
// Whether the maker has published a newer version of the program.
#include <QString>

struct VersionLeida {
    bool valida = false;  // the text held its first and second dot
    int a = 0, b = 0, c = 0;
};
// "2.1.27": the numbers each part begins with (blanks skipped, 0 without digits).
VersionLeida LeeVersion(const QString &texto);
// Older when an earlier part is lower, comparing major, then minor, then patch.
bool VersionAnterior(const VersionLeida &propia, const VersionLeida &web);

// The menu's check: downloads the version file into webo.txt and tells the result.
void VerificaVersion();
// The same check that speaks only when the program is out of date.
void VerificaVersionCallada();
