// Runs the widget tests headless on the offscreen platform, with a
// QApplication alive for the whole run.
#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include "engine/UsableCores.h"
#include "offscreen_screens.h"
#include "ui/Reserves.h"

int main(int argc, char** argv) {
    // A desktop of today as the primary screen, where the main window fits at
    // its designed size and the enlarged view fills it at a zoom of about 1.7;
    // beside it a small one, 960 x 540 (1920 x 1080 at a scale of 2), where
    // the main window does not fit; and one where the enlarged view,
    // maximised inside the platform's 2-pixel frame, is its designed 1007 x
    // 629 pixels: both windows at zoom 1; and a desktop at a device pixel
    // ratio of 2, where a mouse also gives half positions.
    varenko::ui::useOffscreenScreens(R"({"screens": [
        {"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080},
        {"name": "small", "x": 1920, "y": 0, "width": 960, "height": 540},
        {"name": "design", "x": 2880, "y": 0, "width": 1011, "height": 633},
        {"name": "double", "x": 3891, "y": 0, "width": 1920, "height": 1080, "dpr": 2}]})");
    // A runtime folder of the test's own where the session has none (CI).
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/varenko-tests-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    // The reserves the program sets up, so that limits of the address space
    // meet the tests as they meet the program.
    const unsigned cores = varenko::usableCores();
    varenko::ui::keepArenasSmall(cores);
    QApplication app(argc, argv);
    varenko::ui::keepToolkitThreadsSmall(cores);
    // The style the program runs with.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
