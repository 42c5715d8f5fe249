#pragma once
// The longest time the window thread left its events waiting: a thread posts
// a stamped event to it every few milliseconds, and each one, when the window
// thread gets to it, tells how long it waited. Whatever the window thread
// runs without serving its events (a query, a COMMIT) shows as that wait.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

class VigiaPausas {
public:
    VigiaPausas()
    {
        reloj_.start();
        estado_->reloj = reloj_;
        hilo_ = std::thread([this] {
            while (!fin_.load()) {
                const qint64 enviado = reloj_.nsecsElapsed();
                QMetaObject::invokeMethod(
                    qApp,
                    [estado = estado_, enviado] {
                        const qint64 espera = estado->reloj.nsecsElapsed() - enviado;
                        estado->mayor = std::max(estado->mayor, espera);
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~VigiaPausas() { termina(); }
    VigiaPausas(const VigiaPausas &) = delete;
    VigiaPausas &operator=(const VigiaPausas &) = delete;

    // Stops posting and serves what is pending; the longest wait in ms.
    double termina()
    {
        if (hilo_.joinable()) {
            fin_ = true;
            hilo_.join();
            QCoreApplication::processEvents();
        }
        return double(estado_->mayor) / 1e6;
    }

private:
    struct Estado {
        QElapsedTimer reloj;
        qint64 mayor = 0;
    };
    std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
    QElapsedTimer reloj_;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};
