#pragma once
// Screens for the offscreen platform, so that headless runs see a screen of a
// chosen size, as a user's desktop would be, rather than the platform's
// default 800 x 600. The platform reads its screens from a JSON file named on
// its platform string at the start of the application, e.g.
//   {"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080}]}
// (optional per screen: "dpr", "logicalDpi"). The first screen is the primary.

#include <QByteArray>
#include <QTemporaryFile>
#include <QtGlobal>

namespace varenko::ui {

// Call before the application object exists. Does nothing unless the
// platform is the offscreen one (or none is named yet, which the caller then
// makes offscreen).
inline void useOffscreenScreens(const QByteArray& json) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;
    static QTemporaryFile file;  // read when the application starts; kept until the end
    if (!file.open()) return;
    file.write(json);
    file.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName().toLocal8Bit());
}

}  // namespace varenko::ui
