#pragma once
// The program's threads. One team for the program's whole life, sized to the
// cores it may use (core/Nuclei.h): the sampler, the rasteriser and the long
// steps give it their work in parts, and the thread that asks works too, so
// that no step starts a thread and no thread waits idle beside a busy one.
// Its threads are started on first use and have small stacks, so that they
// take little address space where it is limited.
//
// Only a mutex and condition variables are used: std::barrier and the
// standard semaphores of some systems' libraries (MinGW's) deadlock.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace varenko {

// --- Threads ---------------------------------------------------------------

// A thread of the program, started with a stack of pila bytes (more under the
// sanitizers, which need it) and joined when the object is destroyed.
// Throws std::system_error when the system refuses the thread, as
// std::thread does.
class Filo {
public:
    Filo(std::function<void()> corpo, std::size_t pila);
    ~Filo();
    Filo(const Filo&) = delete;
    Filo& operator=(const Filo&) = delete;

private:
    struct Nativo;
    std::unique_ptr<Nativo> nativo_;
};

// Stacks of the program's threads [bytes]: the helpers run small loops over
// the samples and the pixels; the long steps run the sampling and the drawing
// with their calls into the toolkit's images.
inline constexpr std::size_t pilaAiutante = std::size_t{256} << 10;
inline constexpr std::size_t pilaPasso = std::size_t{1} << 20;

// Threads the program has started since it began: tests count them.
std::uint64_t filiAvviati();

// For tests: while set, asked before each thread is started; true refuses it,
// as a system out of threads or address space does.
void rifiutaFili(std::function<bool()> rifiuta);

// --- The team --------------------------------------------------------------

class Squadra {
public:
    // A team of nuclei threads counting the one that asks: nuclei - 1 helpers
    // are started, as many as the system gives. For 1 no thread is started.
    explicit Squadra(unsigned nuclei);
    ~Squadra();
    Squadra(const Squadra&) = delete;
    Squadra& operator=(const Squadra&) = delete;

    // Threads that work on a call: the one that asks and the helpers started.
    unsigned nuclei() const { return static_cast<unsigned>(aiutanti_.size()) + 1; }

    // Runs lavoro(k) once for every k = 0 ... parti - 1 on the calling thread
    // and on up to massimo - 1 helpers, each taking the next part not taken
    // yet, and returns once every part has ended. A part may be run on any
    // of them, and all of them on the calling thread: when the team has no
    // helpers, when its helpers were refused by the system, or when it is
    // busy with another call (a part that asks again, or another thread).
    // lavoro must not throw.
    template <class Lavoro>
    void perParti(std::size_t parti, unsigned massimo, const Lavoro& lavoro) {
        esegui(parti, massimo, [](const void* l, std::size_t k) { (*static_cast<const Lavoro*>(l))(k); },
               &lavoro);
    }

private:
    using Chiamata = void (*)(const void*, std::size_t);
    struct Lavoro {
        Chiamata chiama;
        const void* contesto;
        std::size_t parti;
        std::atomic<std::size_t> prossima{0};
        void svolgi() {
            for (std::size_t k; (k = prossima.fetch_add(1, std::memory_order_relaxed)) < parti;)
                chiama(contesto, k);
        }
    };
    void esegui(std::size_t parti, unsigned massimo, Chiamata chiama, const void* contesto);
    void aiuta();

    std::mutex m_;
    std::condition_variable sveglia_, finito_;
    Lavoro* lavoro_ = nullptr;
    unsigned posti_ = 0;   // helpers the present call still takes
    unsigned dentro_ = 0;  // helpers at work on it
    bool chiudi_ = false;
    std::atomic<bool> occupata_{false};
    std::vector<std::unique_ptr<Filo>> aiutanti_;
};

// The program's team, of nucleiUtilizzabili() threads, made on first use.
Squadra& squadra();

// For tests: the team squadra() gives until the object is destroyed.
class SquadraSostituita {
public:
    explicit SquadraSostituita(Squadra& altra);
    ~SquadraSostituita();
    SquadraSostituita(const SquadraSostituita&) = delete;
    SquadraSostituita& operator=(const SquadraSostituita&) = delete;

private:
    Squadra* prima_;
};

}  // namespace varenko
