#pragma once
// A virtual monotonic counter for timing tests: waiting on it moves it straight
// to the deadline, so a keyer thread runs a whole text at once and every line
// change is stamped with its scheduled time. Things to happen at a given time
// (a stop, a speed change) run when a wait passes that time, on the waiting thread.
#include "platform/reloj.h"

#include <functional>
#include <map>
#include <mutex>

class RelojVirtual {
public:
    explicit RelojVirtual(qint64 inicioNs = 1000000000) : ahora_(inicioNs)
    {
        FijaContadorPrueba({[this] { return ahora(); },
                            [this](qint64 ns, const std::function<bool()> &interrumpe) {
                                return espera(ns, interrumpe);
                            }});
    }
    ~RelojVirtual() { FijaContadorPrueba({}); }
    qint64 ahora()
    {
        std::lock_guard<std::mutex> lk(m_);
        return ahora_;
    }
    // Runs `f` when the counter reaches `ns` (absolute).
    void en(qint64 ns, std::function<void()> f)
    {
        std::lock_guard<std::mutex> lk(m_);
        citas_.emplace(ns, std::move(f));
    }
    void avanza(qint64 ns) { espera(ahora() + ns, {}); }

private:
    // An interruption is looked at before the wait and after each thing that
    // happens during it; the counter then stays where it was.
    bool espera(qint64 ns, const std::function<bool()> &interrumpe)
    {
        for (;;) {
            if (interrumpe && interrumpe())
                return false;
            std::function<void()> f;
            {
                std::lock_guard<std::mutex> lk(m_);
                auto it = citas_.begin();
                if (it == citas_.end() || it->first > ns) {
                    if (ns > ahora_)
                        ahora_ = ns;
                    return true;
                }
                if (it->first > ahora_)
                    ahora_ = it->first;
                f = std::move(it->second);
                citas_.erase(it);
            }
            f();
        }
    }
    std::mutex m_;
    qint64 ahora_;
    std::multimap<qint64, std::function<void()>> citas_;
};
