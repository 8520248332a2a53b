#include <QApplication>
#include <QStyleFactory>

#include <vector>

#if defined(Q_OS_WASM)
#include <emscripten.h>
#endif

#include "engine/UsableCores.h"
#include "ui/CloseRequests.h"
#include "ui/Form1/Form1.h"
#include "ui/Reserves.h"
#include "ui/WindowIcon.h"

int main(int argc, char** argv) {
    const unsigned cores = varenko::usableCores();
    varenko::ui::keepArenasSmall(cores);  // before any thread is started
#if defined(Q_OS_WIN)
    // On Windows the letters are drawn by FreeType, as on Linux: under Wine the
    // native engines drew the carried Liberation Sans Bold with the regular
    // face's strokes. (QT_QPA_PLATFORM, where set, still chooses.)
    std::vector<char*> arguments(argv, argv + argc);
    char platformOption[] = "-platform", freetype[] = "windows:fontengine=freetype";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        arguments.insert(arguments.begin() + 1, {platformOption, freetype});
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(count, arguments.data());
#else
    QApplication app(argc, argv);
#endif
    varenko::ui::keepToolkitThreadsSmall(cores);
    QApplication::setApplicationName(varenko::ui::programName());
    QApplication::setApplicationVersion(QStringLiteral(VARENKO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("varenko"));
    // One look on every desktop, the one the layout was checked with.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(varenko::ui::programIcon());
    // The letters the layout was made with, whatever fonts the system has.
    varenko::ui::loadFonts();
    // The program ends when the main window closes, even with the enlarged view open.
    QApplication::setQuitOnLastWindowClosed(false);

    varenko::ui::Form1 form1;
#if defined(Q_OS_WASM)
    // In a page, exec() hands the page back to the browser and never returns
    // (and a quit from there ran into freed memory): once the windows have
    // closed, the page's own frame says that the program has ended and how
    // to open it again.
    QObject::connect(&form1, &varenko::ui::Form1::exitRequested, &app, [] {
        EM_ASM({ if (typeof varenkoEnded === 'function') varenkoEnded(); });
    }, Qt::QueuedConnection);
#else
    QObject::connect(&form1, &varenko::ui::Form1::exitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
#endif
    // SIGTERM and a log-out end it as "Esci" does, also during a long plot.
    varenko::ui::closeOnTerminate(&form1);
    form1.show();
    return app.exec();
}
