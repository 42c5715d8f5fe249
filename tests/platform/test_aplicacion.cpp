#include "support/entorno.h"

#include "platform/aplicacion.h"

#include <QTimer>
#include <QtTest>
#include <stdexcept>

// A failure no handler caught is shown and the program goes on.
int main(int argc, char **argv)
{
    Aplicacion app(argc, argv);
    EntornoPrueba e(false);
    bool siguio = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("disco lleno"); });
    QTimer::singleShot(10, [&] {
        siguio = true;
        app.quit();
    });
    app.exec();
    const bool ok = siguio && e.guion.mostrados.size() == 1 && e.guion.ultimo().contains(QStringLiteral("disco lleno"))
                    && e.guion.mostrados.first().icono == Icono::Critico;
    std::printf("%s\n", ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return ok ? 0 : 1;
}
