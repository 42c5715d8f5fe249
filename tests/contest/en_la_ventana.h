#pragma once
// Shared by the keyer's window tests.
#include "contest/manipulador.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Runs `f` in the window thread from a timed action of the keying thread and
// waits for it; the window's port work is done meanwhile, as the keyer's own
// waits would do it.
inline void EnLaVentana(const std::function<void()> &f)
{
    std::atomic<bool> hecho{false};
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            f();
            hecho = true;
        },
        Qt::QueuedConnection);
    while (!hecho) {
        if (Manipulador *m = manipuladorExistente())
            m->atiendePuerto();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
