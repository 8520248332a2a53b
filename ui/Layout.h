#pragma once
// A window's controls built from its table (ui/Rows.h), one row per control,
// in the units of the window's design: positions and sizes in twips
// (ui/Twips.h), texts exactly as the user reads them. buildLayout() turns the
// rows into widgets named after them, of the kinds in ui/Widgets.h; where a
// window goes on its screen is ui/Placement.h.

#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <span>

#include "ui/Rows.h"

class QLabel;
class QLineEdit;

namespace varenko::ui {

class PictureArea;

// The widgets a table made, by name. The windows name them by their tables'
// handles (ControlName); a name looked up at run time that the table has not
// is a mistake of the code, which ends the program naming it, in every build.
// field() and label() give nullptr for a control of another kind.
class Controls {
public:
    QWidget* widget(const QString& name) const;
    QLineEdit* field(const QString& name) const;
    QLabel* label(const QString& name) const;
    template <const auto& rows, Kind... kinds>
    QWidget* widget(ControlName<rows, kinds...> name) const {
        return widget(QLatin1String(name.name()));
    }
    template <const auto& rows>
    QLineEdit* field(ControlName<rows, Kind::TextBox> name) const {
        return field(QLatin1String(name.name()));
    }
    template <const auto& rows>
    QLabel* label(ControlName<rows, Kind::Label, Kind::ResultBox> name) const {
        return label(QLatin1String(name.name()));
    }
    PictureArea* picture() const;

    // Lays the whole design out again at zoom, its top-left corner at origin
    // (logical pixels of the window): every position and size, every font,
    // the border and line widths, the picture areas and the image. At zoom 1
    // and origin (0, 0) it is the design as built.
    void setZoom(double zoom, QPoint origin = {});
    double zoom() const { return zoom_; }
    QPoint origin() const { return origin_; }

    QHash<QString, QWidget*> byName;

private:
    friend Controls buildLayout(QWidget* window, std::span<const Row> rows);
    QWidget* window_ = nullptr;
    std::span<const Row> rows_;
    double zoom_ = 1.0;
    QPoint origin_;
};

// Builds every row into window, in table order, at zoom 1, and raises
// Picture1 over the controls it covers, which, like the lines drawn on the
// window, say nothing to assistive technology (ui/Accessibility.h); each
// caption has its field as buddy. The window's background is Grey.
// An Image row's text names a picture of the resources drawn for 1:1 display:
// name.jpg shows at its own size; at any other scale (zoom times the screen's
// device pixel ratio) name.svg is drawn afresh at the size shown, so the
// picture is sharp at every zoom.
Controls buildLayout(QWidget* window, std::span<const Row> rows);

}  // namespace varenko::ui
