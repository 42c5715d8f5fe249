#pragma once
#include <QString>

// The folder that holds the database, the settings and the small state files:
// the executable's own folder unless QUENARIX_CARPETA names another one.
QString CarpetaPrograma();
// A file of the program's folder.
QString RutaPrograma(const QString &nombre);
// The file a name of the program's folder stands for: a link followed to the
// file it names (the operator may keep the log elsewhere and link it here),
// so that a file replaced by a new one and a rename is replaced where it is
// and the link stays. The name itself when nothing is there.
QString RutaRealPrograma(const QString &nombre);
// Resolves the links of `ruta` the same way.
QString RutaReal(const QString &ruta);
// When `ruta` is a symbolic link that leads to no file (its target is
// missing, on a disk that is not mounted say, or the links go round in a
// loop): why, in Spanish, naming the target and what to do. Empty when
// `ruta` is no link or its target is there.
QString EnlaceSinDestino(const QString &ruta);
// A new file (open on `fd`) about to replace `reemplazada` by a rename takes
// its owner, group and mode, so that a start as another user (root) never
// takes a file away from its owner; `modo`, when given, in place of its
// mode. Nothing to take when `reemplazada` is not there. False, with errno,
// when the mode cannot be set; an owner that only root may give is given
// only by root.
bool TomaDuenoYModo(int fd, const QString &reemplazada, unsigned modo = 0);
// Lets tests point the program at a fresh folder without touching the environment.
void FijaCarpetaPrograma(const QString &carpeta);

// One program per folder: two programs on one database and one set of
// settings would store over each other and share the keying ports. The file
// that is locked for it, in the program's folder:
inline constexpr char kArchivoCarpetaEnUso[] = "quenarix_en_uso.lck";
// Takes the program's folder for this process, until it ends; the kernel lets
// go of the lock when the process ends in any way, a kill too, so a program
// that was killed never keeps the next one out. False, with `motivo` (Spanish,
// naming the folder), when another program has the folder. Nothing of the
// folder is read or changed but the lock file, which is created when missing
// (in a folder that cannot be written, the folder itself is locked).
bool TomaCarpetaPrograma(QString *motivo);
