// The accessibility interfaces of the program's windows and labels
// (ui/Accessibility.h).
#include "ui/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace varenko::ui {
namespace {

constexpr char captionProperty[] = "varenkoCaption";
constexpr char silentProperty[] = "varenkoSilent";

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

bool heard(const QWidget* w) { return !w->isHidden() && !w->property(silentProperty).toBool(); }

// A window as assistive technology sees it: a window, whose children are the
// controls that show. Windows of its own (message boxes) are not children, as
// in Qt.
class WindowInterface : public QAccessibleWidget {
public:
    explicit WindowInterface(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return int(heardChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> kids = heardChildren();
        if (index < 0 || index >= kids.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(kids.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return int(heardChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> heardChildren() const {
        QList<QWidget*> kids;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && heard(w)) kids.append(w);
        }
        return kids;
    }
};

// A text label as assistive technology sees it: read-only static text whose
// name carries both the quantity and the value, or a caption.
class LabelInterface : public QAccessibleWidget {
public:
    explicit LabelInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const QLabel* label = static_cast<const QLabel*>(widget());
        const QString quantity = label->accessibleName();
        switch (t) {
        case QAccessible::Name:
            if (quantity.isEmpty()) return label->text();
            if (label->text().isEmpty() || label->property(captionProperty).toBool()) return quantity;
            return quantity + QStringLiteral(": ") + label->text();
        case QAccessible::Value:
            return label->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    // The field a caption names, as Qt tells it of its own labels; the field
    // itself tells its caption (QAccessibleWidget looks for labels whose buddy
    // it is).
    Relations relations(QAccessible::Relation match) const override {
        Relations rels = QAccessibleWidget::relations(match);
        const QLabel* label = static_cast<const QLabel*>(widget());
        if ((match & QAccessible::Labelled) && label->buddy())
            if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(label->buddy()))
                rels.append({buddy, QAccessible::Labelled});
        return rels;
    }
};

// Asked for every class of an object, most derived first. Labels that show a
// picture keep Qt's own interface; a plain QWidget window (the class name
// QWidget is reached only after the windows' own classes and after those Qt
// knows, such as QDialog) becomes a window.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->pixmap().isNull() ? new LabelInterface(label) : nullptr;
    if (className == QLatin1String("QWidget")) {
        auto* w = qobject_cast<QWidget*>(object);
        if (w && w->isWindow()) return new WindowInterface(w);
    }
    return nullptr;
}

}  // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void nameCaption(QLabel* caption, const QString& name) {
    caption->setAccessibleName(name);
    caption->setProperty(captionProperty, true);
}

void keepSilent(QWidget* control) { control->setProperty(silentProperty, true); }

void showText(QLabel* label, const QString& text) {
    if (label->text() == text) return;
    label->setText(text);
    // Without an accessible name QLabel tells the change itself.
    if (label->accessibleName().isEmpty()) return;
    QAccessibleEvent nameChanged(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

}  // namespace varenko::ui
