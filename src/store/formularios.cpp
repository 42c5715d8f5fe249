/*
 * Keeps each created window's destroy action in a function-local list and runs them newest first,
 * taking each off the list before it runs.
 */
#include "store/formularios.h"

#include <vector>

namespace {
std::vector<std::function<void()>> &destrucciones()
{
    static std::vector<std::function<void()>> v;
    return v;
}
}

void RegistraDestruccion(std::function<void()> destruye) { destrucciones().push_back(std::move(destruye)); }

void DestruyeFormularios()
{
    auto &v = destrucciones();
    while (!v.empty()) {
        auto f = std::move(v.back());
        v.pop_back();
        f();
    }
}
