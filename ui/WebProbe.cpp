// What the browser test reads of the program's windows, which the page
// draws on a canvas: a control's text and place, and the open message box.
// Linked into the browser build alone (cmake/web.cmake); it changes nothing.

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

#include <emscripten/bind.h>

#include <string>

namespace {

// "Window/Control" (the two windows share control names), or "Window".
QWidget* named(const std::string& name) {
    const QString path = QString::fromStdString(name);
    const QString window = path.section(QLatin1Char('/'), 0, 0);
    const QString control = path.section(QLatin1Char('/'), 1);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->objectName() != window) continue;
        if (control.isEmpty()) return top;
        if (auto* w = top->findChild<QWidget*>(control)) return w;
    }
    return nullptr;
}

// The text a control shows: a field's, a label's or a button's; "" for none.
std::string textOf(const std::string& name) {
    QWidget* w = named(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    return {};
}

// The control's rectangle on the page, in CSS pixels: "x y width height", or
// "" when it is not shown.
std::string placeOf(const std::string& name) {
    QWidget* w = named(name);
    if (!w || !w->isVisible()) return {};
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(w->width()) + " " +
           std::to_string(w->height());
}

// The open message box: "title\ntext", or "" when none is open.
std::string messageBox() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
            return (box->windowTitle() + QLatin1Char('\n') + box->text()).toStdString();
    return {};
}

// Whether a command is running: the wait cursor is up.
bool busy() { return QGuiApplication::overrideCursor() != nullptr; }

// The names of the visible top-level windows, one a line.
std::string windows() {
    std::string names;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) names += top->objectName().toStdString() + "\n";
    return names;
}

}  // namespace

EMSCRIPTEN_BINDINGS(varenko_probe) {
    emscripten::function("varenkoText", &textOf);
    emscripten::function("varenkoPlace", &placeOf);
    emscripten::function("varenkoMessageBox", &messageBox);
    emscripten::function("varenkoWindows", &windows);
    emscripten::function("varenkoBusy", &busy);
}
