#pragma once
// An enlarged view on its own, made as the enlarged plot makes it, in an
// English locale; the view never speaks to the user, so any message fails
// the test. Shared by the view's tests and its layout guards.
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/Form2/Form2.h"
#include "ui/Messages.h"

namespace varenko::ui {

class Form2Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        setMessageHandler([](QWidget*, const QString& text) {
            ADD_FAILURE() << "unexpected message: " << text.toStdString();
        });
        form = new Form2();
    }
    void TearDown() override {
        delete form.data();
        setMessageHandler({});
        QLocale::setDefault(QLocale::c());
    }
    QWidget* widget(const char* name) const { return form->controls().widget(QLatin1String(name)); }

    QPointer<Form2> form;
};

}  // namespace varenko::ui
