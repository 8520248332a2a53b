#pragma once
// A main window driven as a user drives it, with every message box answered
// at once and recorded, in a chosen locale.

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "design_messages.h"
#include "texts/TestiCampi.h"
#include "ui/Form1/Form1.h"
#include "ui/Messages.h"
#include "ui/PictureArea.h"
#include "ui/Rasteriser.h"
#include "ui/Twips.h"

namespace varenko::ui {

// The two messages of a field, from the tests' one oracle (written out there,
// not taken from the program's table).
inline const design::FieldMessages& designMessages(FieldKind c) {
    switch (c) {
    case FieldKind::ReZl: return design::ReZl;
    case FieldKind::ImZl: return design::ImZl;
    case FieldKind::ReZs: return design::ReZs;
    case FieldKind::ImZs: return design::ImZs;
    case FieldKind::Vs: return design::Vs;
    case FieldKind::l: return design::l;
    case FieldKind::Zo: return design::Zo;
    case FieldKind::x: return design::x;
    case FieldKind::N: return design::N;
    case FieldKind::lMetres: return design::lMetres;
    case FieldKind::kv: return design::kv;
    case FieldKind::f: return design::f;
    }
    throw std::invalid_argument("not a checked field");
}

// The texts the user reads, as the windows show them.
inline QString emptyMessage(FieldKind c) { return QString::fromUtf8(designMessages(c).empty); }
inline QString wrongMessage(FieldKind c) { return QString::fromUtf8(designMessages(c).wrong); }
inline QString faultMessage(FaultKind k) { return toQString(FaultMessage(k)); }

// Pixels of a picture drawn at one device pixel per logical pixel (offscreen),
// at a zoom of the design: the first device pixel of the design pixel that
// holds a position in twips, where a line at that position starts (the rule
// of ui/Rasteriser.h), and one past its last.
inline constexpr QRgb black = qRgb(0, 0, 0);
inline constexpr QRgb red = qRgb(255, 0, 0);
inline int designPixelOf(double twips) { return int(std::floor(twips / twipsPerPixel)); }
inline int pixel(double twips, double zoom = 1) { return DesignPixels{zoom}.first(designPixelOf(twips)); }
inline int bandStart(double twips, double zoom = 1) { return pixel(twips, zoom); }
inline int bandEnd(double twips, double zoom = 1) { return DesignPixels{zoom}.end(designPixelOf(twips)); }
inline int countInRow(const QImage& image, int row, QRgb colour, int from, int to) {
    int n = 0;
    for (int x = from; x <= to; ++x) n += image.pixel(x, row) == colour;
    return n;
}

// The offscreen screen of that name (ui_test_main gives them), or nullptr.
inline QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name)) return s;
    return nullptr;
}

// A mouse move over a picture area to the middle of the device pixels of
// the design pixel that holds a point of the design, at the area's zoom and
// screen ratio (DesignPixels, ui/Twips.h), at the exact logical position, a
// fraction of a pixel where the zoom makes one, as a high-resolution pointer
// gives it.
inline void moveOver(PictureArea* picture, double xTwips, double yTwips) {
    const double ratio = picture->devicePixelRatioF();
    const DesignPixels grid{picture->zoom() * ratio};
    const auto middle = [&](double twips) {
        const int i = designPixelOf(twips);
        return PictureArea::borderPx + (grid.first(i) + grid.end(i)) / 2.0 / ratio;
    };
    const QPointF at(middle(xTwips), middle(yTwips));
    QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
}

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        setMessageHandler([this](QWidget*, const QString& text) { messages << text; });
        reopen();
    }
    // A new main window, shown, as at the program's start, on the screen
    // named by screenName (the primary one when it names none).
    void reopen() {
        form = std::make_unique<Form1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        if (screenName) showOn(screenNamed(screenName));
    }
    // The main window, closed and shown again on another screen.
    void showOn(QScreen* screen) {
        ASSERT_NE(screen, nullptr);
        form->hide();
        form->setScreen(screen);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        setMessageHandler({});
        QLocale::setDefault(QLocale::c());
    }

    QLineEdit* field(const char* name) const { return form->controls().field(QLatin1String(name)); }
    QLabel* label(const char* name) const { return form->controls().label(QLatin1String(name)); }
    QWidget* widget(const char* name) const { return form->controls().widget(QLatin1String(name)); }
    QString text(const char* name) const {
        if (auto* f = field(name)) return f->text();
        return label(name)->text();
    }
    void type(const char* name, const QString& value) { field(name)->setText(value); }
    // A real click on the button, as the user gives it.
    void click(const char* name) {
        auto* button = qobject_cast<QAbstractButton*>(widget(name));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    std::unique_ptr<Form1> form;
    QStringList messages;
    const char* screenName = nullptr;
};

}  // namespace varenko::ui
