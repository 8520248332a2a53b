// The program's team of threads and the threads it is made of.

#include "engine/Team.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/UsableCores.h"

#if __has_include(<pthread.h>)
#include <pthread.h>
#define VARENKO_PTHREAD 1
#else
#include <thread>
#endif

namespace varenko {

namespace {

// Raised only after a thread has really been created and never lowered, so it counts starts, not
// threads alive now.
std::atomic<std::uint64_t> started{0};

std::mutex& refusalLock() {
    static std::mutex m;
    return m;
}
std::function<bool()>& refusal() {
    static std::function<bool()> r;
    return r;
}

// The predicate runs with refusalLock held, so it must neither start a Thread nor call
// refuseThreads: both take the same non-recursive mutex.
bool refused() {
    const std::lock_guard<std::mutex> lock(refusalLock());
    return refusal() && refusal()();
}

// The sanitizers' checks take far more stack than the code checked.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool underSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool underSanitizer = true;
#else
constexpr bool underSanitizer = false;
#endif
#else
constexpr bool underSanitizer = false;
#endif

}  // namespace

std::uint64_t threadsStarted() { return started.load(); }

void refuseThreads(std::function<bool()> r) {
    const std::lock_guard<std::mutex> lock(refusalLock());
    refusal() = std::move(r);
}

#if defined(VARENKO_PTHREAD)

struct Thread::Native {
    pthread_t id{};
    std::function<void()> body;
};

Thread::Thread(std::function<void()> body, std::size_t stack) {
    if (refused()) throw std::system_error(EAGAIN, std::generic_category(), "thread refused");
    auto native = std::make_unique<Native>();
    native->body = std::move(body);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) throw std::system_error(EAGAIN, std::generic_category());
    // A floor, not an addition: a helper's 256 KiB becomes 8 MiB here, while a larger request
    // stays as it is.
    if (underSanitizer) stack = std::max(stack, std::size_t{8} << 20);
    pthread_attr_setstacksize(&attributes, stack);
    // The new thread gets the raw address of the Native, which moving the unique_ptr leaves
    // unchanged; body therefore stays valid until the destructor has joined.
    const int result = pthread_create(
        &native->id, &attributes,
        [](void* n) -> void* {
            static_cast<Native*>(n)->body();
            return nullptr;
        },
        native.get());
    pthread_attr_destroy(&attributes);
    if (result != 0) throw std::system_error(result, std::generic_category(), "pthread_create");
    ++started;
    native_ = std::move(native);
}

Thread::~Thread() { pthread_join(native_->id, nullptr); }

#else

// Where there are no POSIX threads the system's default stack is used.
struct Thread::Native {
    std::thread t;
};

Thread::Thread(std::function<void()> body, std::size_t) {
    if (refused()) throw std::system_error(EAGAIN, std::generic_category(), "thread refused");
    native_ = std::make_unique<Native>(Native{std::thread(std::move(body))});
    ++started;
}

Thread::~Thread() { native_->t.join(); }

#endif

Team::Team(unsigned cores) {
    // 0 counts as 1, so the unsigned subtraction cannot wrap and no helper is started.
    const unsigned helpers = std::max(cores, 1u) - 1;
    try {
        helpers_.reserve(helpers);
        while (helpers_.size() < helpers)
            helpers_.push_back(std::make_unique<Thread>([this] { help(); }, helperStack));
    } catch (const std::system_error&) {
        // The team works with the helpers it has; the caller takes the rest.
    } catch (const std::bad_alloc&) {
    }
}

Team::~Team() {
    {
        // Set under the lock, so that a helper between testing its condition and falling asleep
        // cannot miss the wake-up.
        const std::lock_guard<Lock> lock(m_);
        closing_ = true;
    }
    wake_.notify_all();
    helpers_.clear();  // joins them
}

void Team::help() {
    std::unique_lock<Lock> lock(m_);
    for (;;) {
        wake_.wait(lock, [&] { return closing_ || seats_ > 0; });
        if (closing_) return;
        // Seat and presence change under one hold of the lock: run() finds the seat still open or
        // the helper counted in inside_, which keeps the Job on its stack alive.
        --seats_;
        ++inside_;
        Job* const job = job_;
        lock.unlock();
        job->work();
        lock.lock();
        if (--inside_ == 0) done_.notify_all();
    }
}

void Team::run(std::size_t parts, unsigned most, Call call, const void* context) {
    Job job{call, context, parts};
    // With 7 helpers, most = 4 and parts = 3 this is min(7, 3, 2) = 2. Zero for most or parts
    // gives 0 instead of wrapping.
    const std::size_t others =
        std::min<std::size_t>({helpers_.size(), std::max(most, 1u) - std::size_t{1}, parts ? parts - 1 : 0});
    // A nested or concurrent call finds busy_ set and does all its parts itself rather than
    // waiting, so a part may call forParts without deadlock.
    if (others == 0 || busy_.exchange(true, std::memory_order_acquire)) {
        job.work();
        return;
    }
    {
        const std::lock_guard<Lock> lock(m_);
        job_ = &job;
        seats_ = static_cast<unsigned>(others);
    }
    wake_.notify_all();
    job.work();
    {
        // Helpers that have not woken yet are not waited for: every part is
        // taken, and the call closes to them.
        std::unique_lock<Lock> lock(m_);
        // Closed before the wait: a helper waking later finds no seat and sleeps again, never
        // touching a Job that is gone. Taking the lock after the helpers also makes their writes
        // visible to the caller.
        seats_ = 0;
        done_.wait(lock, [&] { return inside_ == 0; });
        job_ = nullptr;
    }
    busy_.store(false, std::memory_order_release);
}

namespace {

Team*& replacement() {
    static Team* t = nullptr;
    return t;
}

}  // namespace

Team& team() {
    // Looked at first, so the program's own team is not built while a replacement stands.
    if (Team* t = replacement()) return *t;
    static Team ofTheProgram(usableCores());
    return ofTheProgram;
}

TeamReplaced::TeamReplaced(Team& other) : before_(replacement()) { replacement() = &other; }

// Puts back what was there before, so nested replacements must end in reverse order.
TeamReplaced::~TeamReplaced() { replacement() = before_; }

}  // namespace varenko
