#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "ui/Diagram.h"
#include "ui/PictureArea.h"
#include "ui/Twips.h"
#include "ui/WindowIcon.h"

namespace varenko::ui {

namespace {

Qt::Alignment alignment(Align a) {
    switch (a) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Centre: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

}  // namespace

// The words of text in lines no wider than width, broken at spaces only; a
// word wider than the line stands alone on its line.
QStringList captionLines(const QString& text, const QFontMetrics& fm, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

int captionPitch(const QFontMetrics& fm, qsizetype lines, int height) {
    return lines > 1 ? std::min(fm.height(), (height - fm.height()) / int(lines - 1)) : fm.height();
}

QRect captionArea(const QAbstractButton* button) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    if (qobject_cast<const QPushButton*>(button))
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).adjusted(1, 0, -1, 0);
    return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, button);
}

namespace {

// Captions of buttons wrap at word boundaries within the button, as a
// classic desktop button does; QPushButton and QRadioButton only draw one line.
template <class Button>
class WrappingButton : public Button {
public:
    using Button::Button;

protected:
    static constexpr bool isPush = std::is_same_v<Button, QPushButton>;

    // Return and Enter press a focused button too, not only Space.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            this->animateClick();
            return;
        }
        Button::keyPressEvent(e);
    }

    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        const QString caption = opt.text;
        opt.text.clear();
        if constexpr (isPush)
            p.drawControl(QStyle::CE_PushButton, opt);
        else
            p.drawControl(QStyle::CE_RadioButton, opt);
        QRect textRect = captionArea(this);
        if (isPush && this->isDown()) textRect.translate(1, 1);

        // Lines break at spaces only, as the designed captions expect: "|V(x)|"
        // stays whole although Unicode allows a break after "|". Lines close
        // up when the box is a little short for their full spacing.
        const QFontMetrics fm = this->fontMetrics();
        const QStringList lines = captionLines(caption, fm, textRect.width());
        const int pitch = captionPitch(fm, lines.size(), textRect.height());
        const int height = pitch * int(lines.size() - 1) + fm.height();
        int y = textRect.top() + (textRect.height() - height) / 2;
        const int hAlign = isPush ? Qt::AlignHCenter : Qt::AlignLeft;
        p.setPen(this->palette().color(this->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        QRect used;
        for (const QString& line : lines) {
            const QRect lineRect(textRect.left(), y, textRect.width(), fm.height());
            p.drawText(lineRect, hAlign | Qt::AlignVCenter | Qt::TextDontClip, line);
            used |= p.boundingRect(lineRect, hAlign | Qt::AlignVCenter, line);
            y += pitch;
        }
        if (!isPush && this->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = used.adjusted(-1, 0, 1, 0);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

// A straight line drawn on the window itself (the legend samples), from one
// end to the other in twips of the window, width pixels wide at zoom 1.
class FormLineWidget : public QWidget {
public:
    FormLineWidget(QPoint from, QPoint to, QColor colour, int width, QWidget* parent)
        : QWidget(parent), fromTwips_(from), toTwips_(to), colour_(colour), designWidth_(width) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void place(double zoom, QPoint origin) {
        width_ = std::max(1, static_cast<int>(std::lround(designWidth_ * zoom)));
        const QPoint from = origin + QPoint(zoomedPx(fromTwips_.x(), zoom), zoomedPx(fromTwips_.y(), zoom));
        const QPoint to = origin + QPoint(zoomedPx(toTwips_.x(), zoom), zoomedPx(toTwips_.y(), zoom));
        const QRect box = QRect(from, to).normalized().adjusted(-width_, -width_, width_, width_);
        setGeometry(box);
        from_ = from - box.topLeft();
        to_ = to - box.topLeft();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(colour_, width_, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(from_, to_);
    }

private:
    QPoint fromTwips_, toTwips_;
    QPoint from_, to_;
    QColor colour_;
    int designWidth_;
    int width_ = 1;
};

// A label with a single-line border on all four sides (the result boxes,
// Label62), one pixel at zoom 1: a plain box frame, always black, whatever the
// colour of the text (which a plain frame would take).
class BoxLabel : public QLabel {
public:
    explicit BoxLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter p(this);
        const QColor black(Black);
        const int w = width(), h = height(), b = frameWidth();
        p.fillRect(0, 0, w, b, black);
        p.fillRect(0, h - b, w, b, black);
        p.fillRect(0, 0, b, h, black);
        p.fillRect(w - b, 0, b, h, black);
    }
};

// The circuit diagram: the JPEG at 1:1, the SVG drawn at any other scale.
class DiagramLabel : public QLabel {
public:
    DiagramLabel(const QString& name, QWidget* parent) : QLabel(parent), name_(name) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setAlignment(Qt::AlignCenter);
        drawAt(1.0);  // a picture from the start, as what it is to a screen reader
    }

    void drawAt(double zoom) {
        setLineWidth(std::max(1, static_cast<int>(std::lround(zoom))));
        const double ratio = devicePixelRatioF();
        const QString base = QStringLiteral(":/") + name_;
        QPixmap picture(base + QStringLiteral(".jpg"));
        const double scale = zoom * ratio;
        if (scale != 1.0) {
            const QSize device(static_cast<int>(std::lround(picture.width() * scale)),
                               static_cast<int>(std::lround(picture.height() * scale)));
            QImage drawn(device, QImage::Format_RGB32);
            drawn.fill(Qt::white);
            QPainter p(&drawn);
            QFile svg(base + QStringLiteral(".svg"));
            svg.open(QIODevice::ReadOnly);
            drawDiagram(p, svg.readAll(), QRectF(QPointF(0, 0), QSizeF(device)));
            p.end();
            // Grey, as the JPEG is.
            picture = QPixmap::fromImage(drawn.convertToFormat(QImage::Format_Grayscale8));
            picture.setDevicePixelRatio(ratio);
        }
        setPixmap(picture);
    }

private:
    QString name_;
};

// The program's style, with the round indicator of an option button and the
// gap after it grown by the zoom its layout gave the button (the property
// below): the button scales as a whole, not only its caption.
constexpr char zoomProperty[] = "varenkoZoom";

class ZoomedStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int designed = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric != PM_ExclusiveIndicatorWidth && metric != PM_ExclusiveIndicatorHeight &&
            metric != PM_RadioButtonLabelSpacing)
            return designed;
        const double zoom = widget ? widget->property(zoomProperty).toDouble() : 0.0;
        return zoom > 0 ? std::max(1, static_cast<int>(std::lround(designed * zoom))) : designed;
    }
};

QStyle* zoomedStyle() {
    // One for the program, owned by the application, on the style it runs with.
    static QPointer<QStyle> style;
    if (!style) {
        style = new ZoomedStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void setColours(QWidget* w, QRgb text, QRgb background) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    w->setPalette(pal);
}

QWidget* makeWidget(const Row& row, QWidget* window) {
    const Style& st = row.style;
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
    case Kind::Label:
    case Kind::ResultBox: {
        const bool result = row.kind == Kind::ResultBox;
        QLabel* label = result || st.border ? new BoxLabel(text, window) : new QLabel(text, window);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(alignment(result ? Align::Right : st.align) | Qt::AlignTop);
        if (result) {
            label->setAutoFillBackground(true);
            setColours(label, st.colour, White);
        } else {
            if (st.background != Grey) label->setAutoFillBackground(true);
            setColours(label, st.colour, st.background);
        }
        return label;
    }
    case Kind::TextBox: {
        auto* edit = new QLineEdit(text, window);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setTextMargins(0, 0, 0, 0);
        setColours(edit, st.colour, White);
        return edit;
    }
    case Kind::OptionButton: {
        auto* option = new WrappingButton<QRadioButton>(text, window);
        option->setStyle(zoomedStyle());
        setColours(option, st.colour, Grey);
        return option;
    }
    case Kind::CommandButton: {
        auto* button = new WrappingButton<QPushButton>(text, window);
        setColours(button, st.colour, Grey);
        button->setPalette([&] {
            QPalette pal = button->palette();
            pal.setColor(QPalette::Button, Grey);
            return pal;
        }());
        return button;
    }
    case Kind::Picture: return new PictureArea(window);
    case Kind::Image: return new DiagramLabel(text, window);
    case Kind::FormLine:
        return new FormLineWidget(QPoint(row.x, row.y), QPoint(row.w, row.h), QColor(st.colour),
                                  st.width, window);
    case Kind::PlotLine: break;
    }
    return nullptr;
}

// The design's font at zoom. Fonts come in whole pixels, so the size is the
// designed one in pixels at 96 dots per inch (all whole) times the zoom,
// rounded down: a text then never grows faster than the box that holds it.
QFont zoomedFont(double pt, bool bold, double zoom) {
    constexpr double pixelsPerPoint = 96.0 / 72.0;
    const double pixels = std::floor(pt * pixelsPerPoint * zoom + 1e-9);
    return designFont(std::max(1.0, pixels) / pixelsPerPoint, bold);
}

// One control of the design at zoom, shifted by origin.
void layOut(const Row& row, QWidget* w, double zoom, QPoint origin) {
    // Borders and result-box margins: one pixel at zoom 1, never less.
    const int line = std::max(1, static_cast<int>(std::lround(zoom)));
    switch (row.kind) {
    case Kind::FormLine: static_cast<FormLineWidget*>(w)->place(zoom, origin); return;
    case Kind::PlotLine: return;
    default: break;
    }
    w->setGeometry(origin.x() + zoomedPx(row.x, zoom), origin.y() + zoomedPx(row.y, zoom),
                   zoomedPx(row.w, zoom), zoomedPx(row.h, zoom));
    switch (row.kind) {
    case Kind::Picture: static_cast<PictureArea*>(w)->setZoom(zoom); return;
    case Kind::Image: static_cast<DiagramLabel*>(w)->drawAt(zoom); return;
    case Kind::ResultBox:
        static_cast<QLabel*>(w)->setMargin(line);
        static_cast<QLabel*>(w)->setLineWidth(line);
        break;
    case Kind::Label:
        if (row.style.border) static_cast<QLabel*>(w)->setLineWidth(line);
        break;
    case Kind::OptionButton: w->setProperty(zoomProperty, zoom); break;
    default: break;
    }
    w->setFont(zoomedFont(row.style.pt, row.style.bold, zoom));
}

QFont designFont(double pt, bool bold) {
    loadFonts();  // the family below is always there, carried by the program
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pt);
    font.setBold(bold);
    return font;
}

}  // namespace varenko::ui
