#include "ui/Layout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <type_traits>

#include "ui/Accessibility.h"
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

// A straight line drawn on the window itself (the legend samples).
class FormLineWidget : public QWidget {
public:
    FormLineWidget(QPoint from, QPoint to, QColor colour, int width, QWidget* parent)
        : QWidget(parent), colour_(colour), width_(width) {
        const QRect box = QRect(from, to).normalized().adjusted(-width, -width, width, width);
        setGeometry(box);
        from_ = from - box.topLeft();
        to_ = to - box.topLeft();
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(colour_, width_, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(from_, to_);
    }

private:
    QPoint from_, to_;
    QColor colour_;
    int width_;
};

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
        auto* label = new QLabel(text, window);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(alignment(row.kind == Kind::ResultBox ? Align::Right : st.align) |
                            Qt::AlignTop);
        if (row.kind == Kind::ResultBox) {
            label->setAutoFillBackground(true);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
            label->setMargin(1);
            setColours(label, st.colour, White);
        } else {
            if (st.background != Grey) label->setAutoFillBackground(true);
            if (st.border) label->setFrameStyle(QFrame::Box | QFrame::Plain);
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
    case Kind::Image: {
        auto* image = new QLabel(window);
        image->setPixmap(QPixmap(QStringLiteral(":/") + text));
        image->setFrameStyle(QFrame::Box | QFrame::Plain);
        image->setLineWidth(1);
        image->setAlignment(Qt::AlignCenter);
        return image;
    }
    case Kind::FormLine:
        return new FormLineWidget(QPoint(px(row.x), px(row.y)), QPoint(px(row.w), px(row.h)),
                                  QColor(st.colour), st.width, window);
    case Kind::PlotLine: break;
    }
    return nullptr;
}

}  // namespace

QFont designFont(double pt, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pt);
    font.setBold(bold);
    return font;
}

QWidget* Controls::widget(const QString& name) const {
    QWidget* w = byName.value(name);
    Q_ASSERT_X(w, "Controls::widget", qPrintable(QStringLiteral("no control named ") + name));
    return w;
}

QLineEdit* Controls::field(const QString& name) const { return qobject_cast<QLineEdit*>(widget(name)); }

QLabel* Controls::label(const QString& name) const { return qobject_cast<QLabel*>(widget(name)); }

PictureArea* Controls::picture() const {
    return qobject_cast<PictureArea*>(widget(QStringLiteral("Picture1")));
}

Controls buildLayout(QWidget* window, std::span<const Row> rows) {
    loadResources();
    installLabelAccessibility();
    Controls controls;
    window->setAutoFillBackground(true);
    setColours(window, Black, Grey);
    window->setFont(designFont(8.25, false));

    PictureArea* picture = nullptr;
    for (const Row& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        if (row.kind == Kind::PlotLine) {
            Q_ASSERT(picture);  // plot lines follow their picture in the table
            new DecorationLine(name, QPoint(row.x, row.y), QPoint(row.w, row.h),
                               QColor(row.style.colour),
                               row.style.dotted ? DecorationLine::Style::Dotted
                                                : DecorationLine::Style::Solid,
                               picture);
            continue;
        }
        QWidget* w = makeWidget(row, window);
        w->setObjectName(name);
        if (row.kind != Kind::FormLine)
            w->setGeometry(px(row.x), px(row.y), px(row.w), px(row.h));
        if (row.kind != Kind::Picture && row.kind != Kind::Image && row.kind != Kind::FormLine)
            w->setFont(designFont(row.style.pt, row.style.bold));
        if (row.accessibleName) w->setAccessibleName(QString::fromUtf8(row.accessibleName));
        if (row.style.hidden) w->hide();
        if (name == QLatin1String("Picture1")) picture = qobject_cast<PictureArea*>(w);
        controls.byName.insert(name, w);
    }
    if (picture) picture->raise();
    return controls;
}

}  // namespace varenko::ui
