#pragma once
// A main window driven as a user drives it, with every message box answered
// at once and recorded, in a chosen locale.

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "texts/TestiCampi.h"
#include "ui/Form1/Form1.h"
#include "ui/Messages.h"

namespace varenko::ui {

// The texts the user reads, as the windows show them.
inline QString frase(Campo c) { return toQString(MessaggiDi(c).Frase); }
inline QString frase1(Campo c) { return toQString(MessaggiDi(c).Frase1); }
inline QString guasto(FaultKind k) { return toQString(MessaggioGuasto(k)); }

// Pixels of a picture drawn at one device pixel per logical pixel (offscreen).
inline constexpr QRgb black = qRgb(0, 0, 0);
inline constexpr QRgb red = qRgb(255, 0, 0);
inline int pixel(double twips) { return int(twips / 15); }
inline int countInRow(const QImage& image, int row, QRgb colour, int from, int to) {
    int n = 0;
    for (int x = from; x <= to; ++x) n += image.pixel(x, row) == colour;
    return n;
}

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        setMessageHandler([this](QWidget*, const QString& text) { messages << text; });
        reopen();
    }
    // A new main window, shown, as at the program's start.
    void reopen() {
        form = std::make_unique<Form1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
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
};

}  // namespace varenko::ui
