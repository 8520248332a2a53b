#pragma once
// A window's design as a table, one row per control, in the units of the
// design: the kinds of control, the palette, the style of a row, and the
// checked names of a table's controls (ui/Layout.h builds the rows).

#include <QColor>

#include <span>
#include <string_view>

namespace varenko::ui {

enum class Kind {
    Label,          // plain caption on the window's background
    ResultBox,      // white, bordered, right-aligned, bold: where results are written
    TextBox,        // input field: white, right-aligned, bold
    OptionButton,   // round option button, its caption wrapped to its width
    CommandButton,  // push button, its caption wrapped to its width
    Picture,        // a drawing area; the one named Picture1 is the plot, on top of all
    Image,          // a picture from the resources, with a single-line border (see below)
    PlotLine,       // fixed decoration line inside Picture1: x, y to w, h are its two ends
    FormLine,       // line drawn on the window itself: x, y to w, h are its two ends
};

enum class Align { Left, Centre, Right };

// The palette of both windows' design.
inline constexpr QRgb Black = qRgb(0, 0, 0);
inline constexpr QRgb White = qRgb(255, 255, 255);    // fields, result boxes, the plots
inline constexpr QRgb Red = qRgb(255, 0, 0);          // everything that concerns the current
inline constexpr QRgb Blue = qRgb(0, 0, 255);         // l/lambda once the calculator wrote it
inline constexpr QRgb Grey = qRgb(224, 224, 224);     // the windows' background
inline constexpr QRgb PaleGreen = qRgb(192, 255, 192);  // the voltage maximum level
inline constexpr QRgb Pink = qRgb(255, 192, 255);       // the current maximum level
// The toolkit's own face colour of a control, which the enlarged view's two
// legend captions keep instead of the window's grey.
inline constexpr QRgb ButtonFace = qRgb(240, 240, 240);

// The design's font size, in points, of every text unless a row says otherwise.
inline constexpr double defaultPt = 8.25;

struct Style {
    double pt = defaultPt;   // font size in points
    bool bold = true;        // the designed font is bold; the window's default font is not
    QRgb colour = Black;     // text, or line, colour
    QRgb background = Grey;  // labels only (result boxes and fields are always white)
    bool border = false;     // labels only: a single-line border (result boxes always have one)
    Align align = Align::Left;
    bool hidden = false;     // not visible at start
    bool dotted = false;     // lines only
    int width = 1;           // lines only: width in pixels
    bool silent = false;     // told nothing to assistive technology: the second label of a
                             // split caption, whose first one tells the whole caption
};

struct Row {
    Kind kind;
    const char* name;
    int x, y, w, h;  // twips: left, top, width, height (lines: x, y to w, h)
    const char* text = "";
    Style style = {};
    // What a screen reader announces: the quantity of a field or of a box that
    // shows a value (told with the value); a button's caption said plainly;
    // for a label with a text of its own, the whole caption it begins ("l/"
    // of "l/" and lambda: "l/λ").
    const char* accessibleName = nullptr;
    const char* caption = nullptr;  // a field: the label that names it, which has it as buddy
};

// A window's outer position and size, in twips.
struct Place {
    int x, y, w, h;
};

// The row of rows named name. Meant for compile-time checks of a table: a
// name that is not there stops the compilation.
constexpr const Row& rowNamed(std::span<const Row> rows, std::string_view name) {
    for (const Row& row : rows)
        if (name == row.name) return row;
    throw "no row of that name";
}

// The name of a control of one window's table (rows), of one of kinds (of any
// kind when none is given), checked as it is compiled: a name the table has
// not, or the name of a control of another kind, does not compile.
template <const auto& rows, Kind... kinds>
class ControlName {
public:
    consteval ControlName(const char* name) : row_(&rowNamed(rows, name)) {
        if (sizeof...(kinds) > 0 && ((row_->kind != kinds) && ...)) throw "a control of another kind";
    }
    constexpr const char* name() const { return row_->name; }
    // A name of a control of some kind is a name of the table.
    constexpr operator ControlName<rows>() const
        requires(sizeof...(kinds) > 0)
    {
        return ControlName<rows>(row_);
    }

private:
    template <const auto&, Kind...>
    friend class ControlName;
    constexpr explicit ControlName(const Row* row) : row_(row) {}
    const Row* row_;
};

}  // namespace varenko::ui
