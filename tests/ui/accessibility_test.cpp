// Screen readers hear the form: read through QAccessible, as assistive
// technology reads them, every result, maximum and readout box of both
// windows tells its quantity and the text it shows, and each change of that
// text goes out as an accessibility event; each field is labelled by its
// caption, a caption split over two labels is one name, the buttons' names
// are clean, and the windows' children are the controls that show.
// (tests/ui/screen_reader.py reads the same through AT-SPI, as Orca does.)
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

// --- the form: captions, buttons, what the windows' trees hold ---

// The interfaces of the window's children, in order.
QList<QAccessibleInterface*> childrenOf(QWidget* window) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    QList<QAccessibleInterface*> kids;
    for (int i = 0; i < iface->childCount(); ++i) kids << iface->child(i);
    return kids;
}
bool inTree(QWidget* window, QWidget* control) {
    for (QAccessibleInterface* child : childrenOf(window))
        if (child->object() == control) return true;
    return false;
}
QList<QObject*> related(QObject* object, QAccessible::Relation relation) {
    QList<QObject*> objects;
    for (const auto& r : QAccessible::queryAccessibleInterface(object)->relations(relation))
        objects << r.first->object();
    return objects;
}

struct FieldCaption {
    const char* field;
    const char* caption;  // the label it is labelled by
    const char* heard;    // what that label tells
};
constexpr FieldCaption fieldCaptions[] = {
    {"Text1", "Label1", "Re[Zl]"}, {"Text2", "Label2", "Im[Zl]"}, {"Text3", "Label3", "Re[Zs]"},
    {"Text4", "Label4", "Im[Zs]"}, {"Text5", "Label5", "Vs"},     {"Text6", "Label6", "l/λ"},
    {"Text8", "Label22", "Zo"},    {"Text7", "Label8", "x/λ"},    {"Text9", "Label10", "N"},
    {"Text10", "Label53", "l"},    {"Text11", "Label54", "kv"},   {"Text12", "Label55", "f"},
    {"Text13", "Label59", "l/λ"},
};

TEST_F(AccessibilityOfTheMainWindow, EachFieldIsLabelledByItsCaption) {
    for (const FieldCaption& c : fieldCaptions) {
        SCOPED_TRACE(c.field);
        QLabel* caption = label(c.caption);
        EXPECT_EQ(caption->buddy(), widget(c.field));
        EXPECT_EQ(related(widget(c.field), QAccessible::Label), QList<QObject*>{caption});
        EXPECT_EQ(related(caption, QAccessible::Labelled), QList<QObject*>{widget(c.field)});
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(caption);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.heard));
        EXPECT_EQ(iface->role(), QAccessible::StaticText);
        // The field keeps its quantity as its name.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(widget(c.field))->text(QAccessible::Name),
                  widget(c.field)->accessibleName());
    }
}

TEST_F(AccessibilityOfTheMainWindow, SplitCaptionsAreOneNameAndTheirLambdaIsNotHeard) {
    // "l/" and lambda, "x/" and lambda: the first label tells both.
    const struct { const char *first, *second, *heard; } pairs[] = {
        {"Label6", "Label7", "l/λ"}, {"Label8", "Label9", "x/λ"},
        {"Label59", "Label58", "l/λ"}, {"Label26", "Label25", "l/λ"},  // the last: the x axis title
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.first);
        EXPECT_EQ(label(p.first)->text() + label(p.second)->text(), QString::fromUtf8(p.heard)) << "as shown";
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label(p.first))->text(QAccessible::Name),
                  QString::fromUtf8(p.heard));
        EXPECT_TRUE(inTree(form.get(), label(p.first)));
        EXPECT_FALSE(inTree(form.get(), label(p.second)));
    }
}

TEST_F(AccessibilityOfTheMainWindow, ButtonsHaveCleanNames) {
    const struct { const char *button, *name; } buttons[] = {
        {"Command1", "Calcola modulo di V(x) e di I(x)"},  // " Calcola |V(x)| e |I(x)|"
        {"Command2", "Grafico del modulo di V(x) e di I(x)"},
        {"Command6", "Visualizza grafico ingrandito"},     // "Visualizza grafico ingrandito "
        {"Command3", "calcolo di l/lambda"},
        {"Command4", "Azzera"},
        {"Command5", "Esci"},
    };
    for (const auto& b : buttons) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget(b.button));
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(b.name)) << b.button;
    }
}

TEST_F(AccessibilityOfTheMainWindow, TreeHoldsWhatShowsAndNothingElse) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), form->windowTitle());
    // Covered by the plot, hidden, or the lambda of a split caption.
    for (const char* unheard : {"Label24", "Label23", "Picture2", "Label60", "Label61", "Label7", "Label9",
                                "Label58", "Label25"})
        EXPECT_FALSE(inTree(form.get(), widget(unheard))) << unheard;
    const QList<QAccessibleInterface*> kids = childrenOf(form.get());
    int listed = 0;
    for (const auto& [name, w] : form->controls().byName.asKeyValueRange()) {
        const bool shows = w->isVisible() && !QStringList{"Label24", "Label23"}.contains(name);
        const bool half = QStringList{"Label7", "Label9", "Label58", "Label25"}.contains(name);
        EXPECT_EQ(inTree(form.get(), w), shows && !half) << name.toStdString();
        listed += shows && !half;
    }
    EXPECT_EQ(kids.size(), listed) << "the window's children are its controls";
    for (int i = 0; i < kids.size(); ++i) {
        EXPECT_EQ(window->indexOfChild(kids[i]), i);
        EXPECT_EQ(kids[i]->parent(), window);
    }
    // Shown by the plot: in the tree from then on.
    click("Command2");
    EXPECT_TRUE(inTree(form.get(), widget("Label60")));
    EXPECT_TRUE(inTree(form.get(), widget("Label61")));
    // A point on a covered label is the plot's.
    const QPoint covered = widget("Label24")->mapToGlobal(widget("Label24")->rect().center());
    QAccessibleInterface* hit = window->childAt(covered.x(), covered.y());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object(), form->picture());
}

TEST_F(AccessibilityOfTheMainWindow, EnlargedViewHoldsWhatShows) {
    fillEveryBox();  // the last cursor move in the current view
    Form2* view = form->form2();
    const Controls& c = view->controls();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(view);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), view->windowTitle());
    // Under the plot, the legend and covered lines, the lambda of split
    // captions, and the readout of the voltage view that is hidden.
    for (const char* unheard : {"Label6", "Label23", "Label24", "Label25", "Label26", "Line4", "Line22", "Line18",
                                "Picture2", "Label2", "Label39", "Label32", "Label22", "Label36", "Label21",
                                "Label35"})
        EXPECT_FALSE(inTree(view, c.widget(QLatin1String(unheard)))) << unheard;
    for (const char* heard : {"Label20", "Label34", "Label15", "Label33", "Label14", "Label1", "Label16",
                              "Command1", "Option1", "Option2", "Picture1", "Label27", "Label18", "Label37"})
        EXPECT_TRUE(inTree(view, c.widget(QLatin1String(heard)))) << heard;
    for (const char* caption : {"Label20", "Label1"})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(c.widget(QLatin1String(caption)))->text(QAccessible::Name),
                  QStringLiteral("l/λ"));
    // Back to the voltage view: its readout comes back, the current's leaves.
    auto* voltage = qobject_cast<QRadioButton*>(c.widget(QStringLiteral("Option1")));
    QTest::mouseClick(voltage, Qt::LeftButton, {}, voltage->rect().center());
    moveOverView(3060, 3930);
    EXPECT_TRUE(inTree(view, c.widget(QStringLiteral("Label36"))));
    EXPECT_FALSE(inTree(view, c.widget(QStringLiteral("Label33"))));
}

}  // namespace
}  // namespace varenko::ui
