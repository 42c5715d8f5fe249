#pragma once
#include <QList>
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
// Where removable disks are mounted: a folder and how deep below it a disk's
// own folder stands (/media/<disco>, /media/<usuario>/<disco>, /mnt/<disco>,
// /run/media/<usuario>/<disco>).
struct LugarDeMontaje {
    QString carpeta;
    int profundidad = 1;
};
struct DiscoSinMontar {
    QString punto;         // the folder the disk is mounted on; empty when none
    bool enFstab = false;  // listed in fstab, rather than judged by its place
};
// Whether the file `ruta` would be on a disk that is not mounted: the
// nearest existing folder of its path, or one above it up to the first one
// mounted, is a mount point `fstab` lists; or that nearest folder is empty
// and stands where `lugares` say a disk's folder stands. A mounted folder
// (in /proc/self/mountinfo, or on another device than its parent) ends the
// search: what is missing below it is missing from the disk.
DiscoSinMontar BuscaDiscoSinMontar(const QString &ruta, const QString &fstab = QStringLiteral("/etc/fstab"),
                                   const QList<LugarDeMontaje> &lugares = {{QStringLiteral("/media"), 1},
                                                                            {QStringLiteral("/media"), 2},
                                                                            {QStringLiteral("/run/media"), 2},
                                                                            {QStringLiteral("/mnt"), 1}});
// A new file (open on `fd`) about to replace `reemplazada` by a rename takes
// its owner, group and mode, so that a start as another user (root) never
// takes a file away from its owner; `modo`, when given, in place of its
// mode. Nothing to take when `reemplazada` is not there. False, with errno,
// when the mode cannot be set; an owner that only root may give is given
// only by root.
bool TomaDuenoYModo(int fd, const QString &reemplazada, unsigned modo = 0);
// Lets tests point the program at a fresh folder without touching the environment.
void FijaCarpetaPrograma(const QString &carpeta);
// Where the build leaves the files delivered with the program, the empty
// log among them: "entregados" beside the executable.
QString CarpetaEntregados();
void FijaCarpetaEntregados(const QString &carpeta);  // for tests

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
