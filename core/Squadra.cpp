// The program's team of threads and the threads it is made of.

#include "core/Squadra.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "core/Nuclei.h"

#if __has_include(<pthread.h>)
#include <pthread.h>
// std::thread cannot set a stack size, so pila takes effect only with POSIX threads.
#define VARENKO_PTHREAD 1
#else
#include <thread>
#endif

namespace varenko {

namespace {

std::atomic<std::uint64_t> avviati{0};

std::mutex& chiaveRifiuto() {
    static std::mutex m;
    return m;
}
std::function<bool()>& rifiuto() {
    static std::function<bool()> r;
    return r;
}

bool rifiutato() {
    const std::lock_guard<std::mutex> chiave(chiaveRifiuto());
    // The callable runs with the mutex held, so it must not call rifiutaFili, which locks the same
    // mutex; an empty one refuses nothing.
    return rifiuto() && rifiuto()();
}

// The sanitizers' checks take far more stack than the code checked.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sottoSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sottoSanitizer = true;
#else
constexpr bool sottoSanitizer = false;
#endif
#else
constexpr bool sottoSanitizer = false;
#endif

}  // namespace

std::uint64_t filiAvviati() { return avviati.load(); }

void rifiutaFili(std::function<bool()> r) {
    const std::lock_guard<std::mutex> chiave(chiaveRifiuto());
    rifiuto() = std::move(r);
}

#if defined(VARENKO_PTHREAD)

struct Filo::Nativo {
    pthread_t id{};
    std::function<void()> corpo;
};

Filo::Filo(std::function<void()> corpo, std::size_t pila) {
    if (rifiutato()) throw std::system_error(EAGAIN, std::generic_category(), "thread refused");
    auto nativo = std::make_unique<Nativo>();
    nativo->corpo = std::move(corpo);
    pthread_attr_t attributi;
    if (pthread_attr_init(&attributi) != 0) throw std::system_error(EAGAIN, std::generic_category());
    // Under a sanitizer the 256 KiB of pilaAiutante become 8 MiB; a larger request stays as it is.
    if (sottoSanitizer) pila = std::max(pila, std::size_t{8} << 20);
    pthread_attr_setstacksize(&attributi, pila);
    const int esito = pthread_create(
        &nativo->id, &attributi,
        [](void* n) -> void* {
            static_cast<Nativo*>(n)->corpo();
            return nullptr;
        },
        nativo.get());
    pthread_attr_destroy(&attributi);
    if (esito != 0) throw std::system_error(esito, std::generic_category(), "pthread_create");
    ++avviati;
    // Only the pointer moves: the object the new thread is using stays at its address.
    nativo_ = std::move(nativo);
}

// The join comes before nativo_ is destroyed, so corpo outlives the thread that runs it.
Filo::~Filo() { pthread_join(nativo_->id, nullptr); }

#else

// Where there are no POSIX threads the system's default stack is used.
struct Filo::Nativo {
    std::thread t;
};

Filo::Filo(std::function<void()> corpo, std::size_t) {
    if (rifiutato()) throw std::system_error(EAGAIN, std::generic_category(), "thread refused");
    nativo_ = std::make_unique<Nativo>(Nativo{std::thread(std::move(corpo))});
    ++avviati;
}

Filo::~Filo() { nativo_->t.join(); }

#endif

Squadra::Squadra(unsigned nuclei) {
    // Both 0 and 1 give no helpers; without the max, 0 - 1 would wrap to a huge count.
    const unsigned aiutanti = std::max(nuclei, 1u) - 1;
    try {
        aiutanti_.reserve(aiutanti);
        while (aiutanti_.size() < aiutanti)
            aiutanti_.push_back(std::make_unique<Filo>([this] { aiuta(); }, pilaAiutante));
    } catch (const std::system_error&) {
        // The team works with the helpers it has; the caller takes the rest.
    } catch (const std::bad_alloc&) {
    }
}

Squadra::~Squadra() {
    {
        const std::lock_guard<std::mutex> chiave(m_);
        // Set under the mutex, so a helper between its test and its sleep cannot miss the wake-up.
        chiudi_ = true;
    }
    sveglia_.notify_all();
    aiutanti_.clear();  // joins them
}

void Squadra::aiuta() {
    std::unique_lock<std::mutex> chiave(m_);
    for (;;) {
        sveglia_.wait(chiave, [&] { return chiudi_ || posti_ > 0; });
        if (chiudi_) return;
        // The place is taken and dentro_ raised in one hold of the mutex, so esegui either sees
        // this helper inside and waits for it, or has closed the places before it could enter.
        --posti_;
        ++dentro_;
        Lavoro* const lavoro = lavoro_;
        chiave.unlock();
        lavoro->svolgi();
        chiave.lock();
        if (--dentro_ == 0) finito_.notify_all();
    }
}

void Squadra::esegui(std::size_t parti, unsigned massimo, Chiamata chiama, const void* contesto) {
    Lavoro lavoro{chiama, contesto, parti};
    // With 7 helpers, massimo 4 and 3 parts this is min(7, 3, 2) = 2, as the caller works too. No
    // parts, or massimo 0 or 1, give 0.
    const std::size_t altri =
        std::min<std::size_t>({aiutanti_.size(), std::max(massimo, 1u) - std::size_t{1}, parti ? parti - 1 : 0});
    // A nested call, or one from a second thread, finds the flag set and does all its parts
    // itself; a nested call that waited for the team would never end.
    if (altri == 0 || occupata_.exchange(true, std::memory_order_acquire)) {
        lavoro.svolgi();
        return;
    }
    {
        const std::lock_guard<std::mutex> chiave(m_);
        lavoro_ = &lavoro;
        posti_ = static_cast<unsigned>(altri);
    }
    sveglia_.notify_all();
    lavoro.svolgi();
    {
        // Helpers that have not woken yet are not waited for: every part is
        // taken, and the call closes to them.
        std::unique_lock<std::mutex> chiave(m_);
        // lavoro lives on this stack, so no helper may enter once the wait below is over; with
        // posti_ at 0 a late one goes back to sleep.
        posti_ = 0;
        finito_.wait(chiave, [&] { return dentro_ == 0; });
        lavoro_ = nullptr;
    }
    occupata_.store(false, std::memory_order_release);
}

namespace {

Squadra*& sostituta() {
    static Squadra* s = nullptr;
    return s;
}

}  // namespace

Squadra& squadra() {
    if (Squadra* s = sostituta()) return *s;
    static Squadra delProgramma(nucleiUtilizzabili());
    return delProgramma;
}

SquadraSostituita::SquadraSostituita(Squadra& altra) : prima_(sostituta()) {
    sostituta() = &altra;
}

// Puts back whatever was set before, so nested substitutes must end in the reverse order of their
// making.
SquadraSostituita::~SquadraSostituita() { sostituta() = prima_; }

}  // namespace varenko
