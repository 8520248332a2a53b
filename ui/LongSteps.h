#pragma once
// The heavy steps of a long command, away from the window's thread.
//
// A plot of many samples keeps the processor busy for seconds. Run on the
// window's thread it would stop both windows repainting and answering the
// desktop, which then offers to kill the program. So such a command runs
// each heavy step on a worker (one for the program's life, started by the
// first long step, with the program's team helping it: engine/Team.h), one
// step at a time and in the command's order, while the window's thread waits
// for it in an event loop of its own. That
// loop paints and answers the desktop, but it drops every input of the user
// (mouse, keys) to both windows, so that nothing else can start while the
// command runs. Escape asks the work to stop, and the command then ends
// quietly with what it has not shown yet thrown away. A request to close a
// window (its close button, the desktop's, a button that closes it, see
// ui/CloseRequests.h) is not dropped: it stops the work as Escape does, and
// the window closes once the command has ended. When the steps end, the
// widget under the mouse is told where the mouse is, so that what is drawn
// as under it follows the moves that were dropped.
// A short command runs the same steps in place, with no thread and no loop.

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>

#include "core/Fault.h"

class QWidget;

namespace varenko::ui {

class LongSteps {
public:
    // offThread: the steps are long enough to leave the window's thread.
    // Then, for as long as this object lives, the user's input is dropped
    // and Escape asks for a stop.
    explicit LongSteps(bool offThread);
    ~LongSteps();
    LongSteps(const LongSteps&) = delete;
    LongSteps& operator=(const LongSteps&) = delete;

    bool offThread() const { return filter_ != nullptr; }
    // Whether steps run off the window's thread now, the user's input dropped.
    static bool running();

    // While steps run off the window's thread: stops them as Escape does and
    // closes window (any widget of it) once the command has ended; true. With
    // no such steps running, false and nothing else.
    static bool closeAfterCancel(QWidget* window);
    // Marks control as one whose click closes its window ("Esci", "Chiudi"):
    // while steps run off the window's thread, its click is that window's
    // close request.
    static void setClosesWindow(QWidget* control);

    // Runs work(stop) to its end and returns what it returns or throws what
    // it throws, on a worker when the steps are off the window's thread.
    // When a stop was asked before it ended, throws Cancelled instead,
    // whatever work did: work may end early at a stop, in any state.
    template <class Work>
    std::invoke_result_t<Work&, std::stop_token> run(Work&& work) {
        using Result = std::invoke_result_t<Work&, std::stop_token>;
        if constexpr (std::is_void_v<Result>) {
            runStep([&](std::stop_token stop) { work(stop); });
        } else {
            std::optional<Result> result;
            runStep([&](std::stop_token stop) { result.emplace(work(stop)); });
            return std::move(*result);
        }
    }

private:
    class InputFilter;
    void runStep(const std::function<void(std::stop_token)>& work);

    std::stop_source stop_;
    std::unique_ptr<InputFilter> filter_;
};

// For tests: called on the window's thread, from the wait of every step run
// off it, while the step's worker is held before its work; the worker begins
// once go() has been called, from the probe or from a later event. Empty: the
// workers begin at once.
using LongStepProbe = std::function<void(const std::function<void()>& go)>;
void setLongStepProbe(LongStepProbe probe);

}  // namespace varenko::ui
