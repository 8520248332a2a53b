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
#if defined(Q_OS_WASM)
    // A page cannot wait for the box inside the command (no nested event
    // loop there): the box opens, modal, and the command, which a message
    // always ends, returns to the event loop; OK closes the box.
    auto* box = new QMessageBox(QMessageBox::NoIcon, programName(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
#else
    QMessageBox stack(QMessageBox::NoIcon, programName(), text, QMessageBox::Ok, parent);
    QMessageBox* box = &stack;
#endif
    box->setTextFormat(Qt::PlainText);
    // The windows' own font, at their zoom, not the desktop's.
    box->setFont(parent ? parent->window()->font() : designFont(defaultPt, false));
#if defined(Q_OS_WASM)
    box->open();
#else
    box->exec();
#endif
}

}  // namespace

void showMessage(QWidget* parent, const QString& text) {
    // A box never shows under the wait cursor of a command still running.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    // Pushed on top of the wait cursor, so the single restore below brings the command's own
    // cursor back.
    if (waiting) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    if (installedHandler())
        installedHandler()(parent, text);
    else
        showBox(parent, text);
    if (waiting) QGuiApplication::restoreOverrideCursor();
}

MessageHandler setMessageHandler(MessageHandler handler) {
    MessageHandler previous = std::move(installedHandler());
    // A moved-from std::function has an unspecified state, so the slot must be assigned even when
    // handler is empty.
    installedHandler() = std::move(handler);
    return previous;
}

ShowMessage messenger(QWidget* parent) {
    return [parent](std::string_view text) {
        showMessage(parent, toQString(text));
    };
}

// The explicit byte count matters, as a string_view need not end in a null.
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace varenko::ui
