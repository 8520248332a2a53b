// The accessibility interface of the program's labels (ui/Accessibility.h).
#include "ui/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QString>

namespace varenko::ui {
namespace {

// A text label as assistive technology sees it: read-only static text whose
// name carries both the quantity and the value.
class LabelInterface : public QAccessibleWidget {
public:
    explicit LabelInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const QLabel* label = static_cast<const QLabel*>(widget());
        const QString quantity = label->accessibleName();
        switch (t) {
        case QAccessible::Name:
            if (quantity.isEmpty()) return label->text();
            if (label->text().isEmpty()) return quantity;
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
};

// Asked for every class of an object, most derived first; labels that show a
// picture keep Qt's own interface.
QAccessibleInterface* labelFactory(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || !label->pixmap().isNull()) return nullptr;
    return new LabelInterface(label);
}

}  // namespace

void installLabelAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(labelFactory);
        return true;
    }();
    (void)installed;
}

void showText(QLabel* label, const QString& text) {
    if (label->text() == text) return;
    label->setText(text);
    // Without an accessible name QLabel tells the change itself.
    if (label->accessibleName().isEmpty()) return;
    QAccessibleEvent nameChanged(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

}  // namespace varenko::ui
