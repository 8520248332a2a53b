#include "ui/WindowIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

// The resources live in a static library, so they must be registered by hand.
static void registerAssets() { Q_INIT_RESOURCE(assets); }

namespace varenko::ui {

void loadResources() {
    static const bool registered = (registerAssets(), true);
    (void)registered;
}

QIcon programIcon() {
    loadResources();
    // The sizes are those the resources carry; each file's own size is read from it.
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    return icon;
}

bool loadFonts() {
    static const bool loaded = [] {
        loadResources();
        bool all = true;
        for (const QFileInfo& file : QDir(QStringLiteral(":/fonts")).entryInfoList(QDir::Files))
            all = QFontDatabase::addApplicationFont(file.filePath()) >= 0 && all;
        return all;
    }();
    return loaded;
}

}  // namespace varenko::ui
