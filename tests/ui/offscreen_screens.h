#pragma once
// Screens for the offscreen platform, so that headless runs see a screen of a
// chosen size, as a user's desktop would be, rather than the platform's
// default 800 x 600. The platform reads its screens from a JSON file named on
// its platform string at the start of the application, e.g.
//   {"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080}]}
// (optional per screen: "dpr", "logicalDpi"). The first screen is the primary.

#include <QByteArray>
#include <QDir>
#include <QTemporaryFile>
#include <QtGlobal>

namespace varenko::ui {

// Where a file named on the platform string can be: the temporary folder, or
// on Windows the current folder, named relative to it, since the string's
// parameters are split at colons and so can hold no drive letter (C:/...).
inline QString platformFilePath(const QString& name) {
#if defined(Q_OS_WIN)
    return name;
#else
    return QDir::temp().filePath(name);
#endif
}

// Call before the application object exists. Does nothing unless the
// platform is the offscreen one (or none is named yet, which the caller then
// makes offscreen).
inline void useOffscreenScreens(const QByteArray& json) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;
    // Read when the application starts; kept until the end.
    static QTemporaryFile file(platformFilePath(QStringLiteral("offscreen-screens-XXXXXX.json")));
    if (!file.open()) return;
    file.write(json);
    file.flush();
#if defined(Q_OS_WIN)
    const QString path = QDir::current().relativeFilePath(file.fileName());  // made absolute by the file
#else
    const QString path = file.fileName();
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

}  // namespace varenko::ui
