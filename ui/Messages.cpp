#include "ui/Messages.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <utility>

#include "ui/Widgets.h"
#include "ui/WindowIcon.h"

namespace varenko::ui {

namespace {

MessageHandler& installedHandler() {
    static MessageHandler handler;
    return handler;
}

void showBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, programName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // The windows' own font, at their zoom, not the desktop's.
    box.setFont(parent ? parent->window()->font() : designFont(defaultPt, false));
    box.exec();
}

}  // namespace

void showMessage(QWidget* parent, const QString& text) {
    // A box never shows under the wait cursor of a command still running.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    if (installedHandler())
        installedHandler()(parent, text);
    else
        showBox(parent, text);
    if (waiting) QGuiApplication::restoreOverrideCursor();
}

MessageHandler setMessageHandler(MessageHandler handler) {
    MessageHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

ShowMessage messenger(QWidget* parent) {
    return [parent](std::string_view text) {
        showMessage(parent, toQString(text));
    };
}

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace varenko::ui
