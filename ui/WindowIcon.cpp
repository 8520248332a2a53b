#include "ui/WindowIcon.h"

#include <QDir>

// The resources live in a static library, so they must be registered by hand.
static void registerAssets() { Q_INIT_RESOURCE(assets); }

namespace varenko::ui {

void loadResources() {
    static const bool registered = (registerAssets(), true);
    (void)registered;
}

QIcon programIcon() {
    loadResources();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/varenko-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace varenko::ui
