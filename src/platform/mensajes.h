#pragma once
#include <QString>
#include <functional>

// Every message box, question and input box of the program goes through here,
// with the program's title unless another is given. Tests replace the answerer.
enum class Icono { Ninguno, Critico, Pregunta, Exclamacion, Informacion };
enum class Botones { Ok, OkCancelar, SiNoCancelar, SiNo };
enum Respuesta : int { RespOk = 1, RespCancelar = 2, RespSi = 6, RespNo = 7 };

extern const char *const kTituloPrograma;  // "Quenarix Vantelo"

struct PeticionMensaje {
    QString texto;
    QString titulo;
    Icono icono = Icono::Ninguno;
    Botones botones = Botones::Ok;
    int defecto = 0;  // the answer of the default button
    bool esEntrada = false;
    QString valorInicial;  // input boxes only
    int largoMax = 0;      // input boxes: the most characters the box takes (0: no limit)
};

// Shows the box and returns the answer (Respuesta).
int MsgBox(const QString &texto, Botones botones = Botones::Ok, Icono icono = Icono::Ninguno,
           const QString &titulo = QString(), int defecto = 0);
// Returns the typed text; an empty text when cancelled (as the platform did), with
// *cancelado set when given.
QString InputBox(const QString &texto, const QString &titulo = QString(), const QString &valorInicial = QString(),
                 bool *cancelado = nullptr, int largoMax = 0);

// A replacement answerer: gets each box and returns its answer; for input boxes
// `textoEntrada` receives the typed text (empty means cancelled).
using Contestador = std::function<int(const PeticionMensaje &, QString *textoEntrada)>;
void FijaContestador(Contestador c);  // an empty function restores the real boxes
// The program is ending with nobody to answer (a signal asked it to end): from
// now on a message box shows nothing; its text goes to the standard error and
// it gives its default answer (No, Cancel; Ok when that is the only button).
void MensajesSinCajas();
