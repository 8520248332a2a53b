// Screen readers hear the value boxes: read through QAccessible, as assistive
// technology reads them, every result, maximum and readout box of both
// windows tells its quantity and the text it shows, and each change of that
// text goes out as an accessibility event.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVector>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include "form1_fixture.h"
#include "ui/Form2/Form2.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

enum class Window { Main, Enlarged };

struct Box {
    const char* caseName;
    Window window;
    const char* name;
};

// Every label of the two windows that shows a number and has an accessible
// name: the point results, the maxima of both plots and the cursor readout.
constexpr Box valueBoxes[] = {
    {"PointV", Window::Main, "Label15"},
    {"PointI", Window::Main, "Label20"},
    {"PointReZ", Window::Main, "Label34"},
    {"PointImZ", Window::Main, "Label35"},
    {"PointPower", Window::Main, "Label32"},
    {"PlotMaxV", Window::Main, "Label13"},
    {"PlotMaxI", Window::Main, "Label14"},
    {"PlotMaxVOnThePlot", Window::Main, "Label27"},
    {"PlotMaxIOnThePlot", Window::Main, "Label18"},
    {"EnlargedMaxV", Window::Enlarged, "Label27"},
    {"EnlargedMaxI", Window::Enlarged, "Label18"},
    {"ReadoutVPosition", Window::Enlarged, "Label36"},
    {"ReadoutV", Window::Enlarged, "Label35"},
    {"ReadoutIPosition", Window::Enlarged, "Label34"},
    {"ReadoutI", Window::Enlarged, "Label33"},
};

// What an update handler saw: the object, the kind of event and the name the
// object had when the event went out.
struct Heard {
    QObject* object;
    QAccessible::Event type;
    QString name;
};
QVector<Heard>* heard = nullptr;
void listen(QAccessibleEvent* event) {
    if (!heard) return;
    QAccessibleInterface* iface = event->accessibleInterface();
    heard->push_back({event->object(), event->type(), iface ? iface->text(QAccessible::Name) : QString()});
}

// As when a screen reader starts: Qt sends accessibility events only while
// the platform's accessibility is active, which only the platform can say
// (the offscreen platform's stays off unless told).
void setAccessibilityActive(bool active) {
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(platform, nullptr);
    platform->setActive(active);
}

class AccessibilityTest : public Form1Test, public ::testing::WithParamInterface<Box> {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        heard = &events;
        QAccessible::installUpdateHandler(listen);
        setAccessibilityActive(true);
    }
    void TearDown() override {
        setAccessibilityActive(false);
        QAccessible::installUpdateHandler(nullptr);
        heard = nullptr;
        Form1Test::TearDown();
    }
    QLabel* box(const Box& b) const {
        if (b.window == Window::Main) return label(b.name);
        return form->form2()->controls().label(QLatin1String(b.name));
    }
    // The commands that fill every value box: the point calculation, the
    // profile plot, the enlarged plot and the readout of both curves.
    void fillEveryBox() {
        click("Command1");
        click("Command2");
        click("Command6");
        Form2* view = form->form2();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        form->move(5000, 5000);  // the offscreen platform moves the mouse over the first window under it
        moveOverView(3060, 3930);
        auto* current = qobject_cast<QRadioButton*>(view->controls().widget(QStringLiteral("Option2")));
        QTest::mouseClick(current, Qt::LeftButton, {}, current->rect().center());
        moveOverView(120, 660);
        ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    }
    void moveOverView(int xTwips, int yTwips) {
        QTest::mouseMove(form->form2()->picture(),
                         QPoint(xTwips / 15 + PictureArea::borderPx, yTwips / 15 + PictureArea::borderPx));
    }
    // The names the handler heard for one object, with a name change.
    QStringList namesHeardFor(QObject* object) const {
        QStringList names;
        for (const Heard& h : events)
            if (h.object == object && h.type == QAccessible::NameChanged) names << h.name;
        return names;
    }

    QVector<Heard> events;
};

TEST_P(AccessibilityTest, BoxTellsItsQuantityAndItsText) {
    fillEveryBox();
    QLabel* label = box(GetParam());
    const QString quantity = label->accessibleName();
    const QString shown = label->text();
    ASSERT_FALSE(quantity.isEmpty());
    ASSERT_FALSE(shown.isEmpty()) << "the commands leave a number in the box";
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), quantity + QStringLiteral(": ") + shown);
    EXPECT_EQ(iface->text(QAccessible::Value), shown);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_TRUE(iface->state().readOnly);
}

TEST_P(AccessibilityTest, ChangedTextGoesOutAsANameChange) {
    fillEveryBox();
    QLabel* filled = box(GetParam());
    const QStringList names = namesHeardFor(filled);
    ASSERT_FALSE(names.isEmpty()) << "no name change was sent for the box";
    EXPECT_EQ(names.last(), filled->accessibleName() + QStringLiteral(": ") + filled->text());
}

INSTANTIATE_TEST_SUITE_P(ValueBoxes, AccessibilityTest, ::testing::ValuesIn(valueBoxes),
                         [](const ::testing::TestParamInfo<Box>& info) { return std::string(info.param.caseName); });

class AccessibilityOfTheMainWindow : public AccessibilityTest {};

TEST_F(AccessibilityOfTheMainWindow, EmptiedBoxSaysItsQuantityAlone) {
    click("Command1");
    events.clear();
    click("Command4");  // reset empties the result boxes
    QLabel* result = label("Label15");
    EXPECT_TRUE(result->text().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Name), result->accessibleName());
    EXPECT_EQ(namesHeardFor(result), QStringList{result->accessibleName()});
}

TEST_F(AccessibilityOfTheMainWindow, UnchangedTextSendsNothing) {
    click("Command1");
    events.clear();
    click("Command1");  // the same data: the same texts
    EXPECT_TRUE(namesHeardFor(label("Label15")).isEmpty());
}

TEST_F(AccessibilityOfTheMainWindow, CaptionsTellTheirTextAsQtDoes) {
    QLabel* caption = label("Label12");  // "|V(x)|" beside its result box, no accessible name
    ASSERT_TRUE(caption->accessibleName().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name), caption->text());
}

TEST_F(AccessibilityOfTheMainWindow, CircuitDiagramStaysAPicture) {
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(widget("Image1"));
    EXPECT_EQ(image->role(), QAccessible::Graphic);
    EXPECT_EQ(image->text(QAccessible::Name), widget("Image1")->accessibleName());
}

TEST_F(AccessibilityOfTheMainWindow, CalculatedLengthFieldTellsItsValue) {
    click("Command3");
    QLineEdit* result = field("Text13");
    ASSERT_FALSE(result->text().isEmpty());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(result);
    EXPECT_EQ(iface->text(QAccessible::Name), result->accessibleName());
    EXPECT_EQ(iface->text(QAccessible::Value), result->text());
}

}  // namespace
}  // namespace varenko::ui
