#pragma once
#include <functional>

// Every window exists once: created hidden on first reference, then kept. Its
// loading code (Form_Load) runs right after it is created, as when a window was
// first touched.
void RegistraDestruccion(std::function<void()> destruye);
// Destroys every window created so far, newest first (tests, and the end of the program).
void DestruyeFormularios();
// The shared look (fonts), set before the first window is made (store/apariencia.h).
void PreparaAspecto();

template <class F> F *FormularioUnico(F *&instancia)
{
    if (!instancia) {
        PreparaAspecto();
        instancia = new F();
        RegistraDestruccion([&instancia] {
            F *f = instancia;
            instancia = nullptr;
            delete f;
        });
        instancia->Form_Load();
    }
    return instancia;
}

// Lets a window go (for the next opening to start afresh): hidden now, deleted
// once the events that may still reach it are done.
template <class F> void DescargaFormulario(F *&instancia)
{
    F *f = instancia;
    instancia = nullptr;
    if (f) {
        f->hide();
        f->deleteLater();
    }
}

class Form1;
class Form2;
class Form4;
Form1 *form1();
Form2 *form2();
Form4 *form4();
// Whether a window has been created yet, without creating it.
bool Form4Cargado();
