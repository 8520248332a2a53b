#pragma once
// A main window whose long plots are held at each of their steps through the
// probe of ui/LongSteps.h, so that a test acts at a known step of the
// command, with no sleep and no clock; and what both windows show, to
// compare before and after. Shared by the long plot tests, headless and on a
// real X server.
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QString>

#include <functional>

#include "form1_fixture.h"
#include "ui/Form2/Form2.h"
#include "ui/LongSteps.h"
#include "ui/PictureArea.h"

namespace varenko::ui {

// A million samples: a long plot on any machine. The short one stays on the
// window's thread.
inline const QString longN = QStringLiteral("1000000");
inline const QString shortN = QStringLiteral("1000");

// The steps a long plot runs away from the window's thread, in order.
enum LongStep { Sampling = 1, Drawing = 2 };

// Everything the two windows show that a plot may change.
struct Shown {
    QImage plot;
    QMap<QString, QString> texts;  // every label and field of Form1, then of Form2
    QMap<QString, bool> visible;   // every label of both windows
    bool viewLoaded = false;
    bool viewVisible = false;
    QImage viewPlot;
};

inline void readControls(QWidget* window, const QString& prefix, Shown& s) {
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->objectName().isEmpty()) continue;
        s.texts[prefix + l->objectName()] = l->text();
        s.visible[prefix + l->objectName()] = l->isVisible();
    }
    for (QLineEdit* f : window->findChildren<QLineEdit*>()) s.texts[prefix + f->objectName()] = f->text();
}

class LongPlotTest : public Form1Test {
protected:
    void TearDown() override {
        setLongStepProbe({});
        Form1Test::TearDown();
    }

    Form2* view() const { return form->form2(); }

    Shown shown() const {
        Shown s;
        s.plot = form->picture()->picture();
        readControls(form.get(), QStringLiteral("Form1."), s);
        if (Form2* v = view()) {
            s.viewLoaded = true;
            s.viewVisible = v->isVisible();
            s.viewPlot = v->picture()->picture();
            readControls(v, QStringLiteral("Form2."), s);
        }
        return s;
    }

    // Runs act on the window's thread at each long step while its worker is
    // held; act(step) returns whether the worker may begin now (false: act
    // calls go itself later). Counts the steps in steps.
    void onEachStep(std::function<bool(int step, const std::function<void()>& go)> act) {
        steps = 0;
        setLongStepProbe([this, act](const std::function<void()>& go) {
            ++steps;
            waitCursorSeen = waitCursorSeen && QGuiApplication::overrideCursor() &&
                             QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            if (act(steps, go)) go();
        });
    }

    int steps = 0;
    bool waitCursorSeen = true;
};

}  // namespace varenko::ui
