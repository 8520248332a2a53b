// The main window as the user meets it: its layout, the point calculation,
// the calculator, the presets, reset and exit, in a point and a comma locale.
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>

#include "form1_fixture.h"
#include "texts/TestiCampi.h"
#include "ui/Layout.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

// The exact text expected when Text7 exceeds Text6. The refusal test compares against it, and the
// message box font test borrows it as sample text.
const QString beyond = QStringLiteral("x/lambda non può essere maggiore di l/lambda!");

// Sampled rows of the layout: position and size in pixels (twips / 15), text.
struct LayoutCase {
    // Object name of the control, used both to look it up and to label a failure.
    const char* name;
    QRect geometry;
    // UTF-8 bytes, so they must go through fromUtf8: rows holding Ω or λ would come out garbled
    // from fromLatin1.
    const char* text;
};

TEST_F(Form1Test, ControlsStandWhereTheLayoutPutsThem) {
    // Geometry is written in pixels, already divided by 15: Text1's left edge at 568 stands for
    // 8520 twips and its width of 113 for 1695.
    const LayoutCase cases[] = {
        {"Text1", {568, 24, 113, 19}, "0"},
        {"Text7", {808, 120, 113, 19}, "0.25"},
        {"Text9", {808, 312, 113, 19}, "1000"},
        {"Text13", {800, 552, 113, 19}, ""},
        {"Label1", {504, 24, 49, 17}, "Re[Zl]"},
        {"Label40", {688, 24, 33, 17}, "[Ω]"},
        {"Label7", {776, 88, 25, 17}, "λ"},
        {"Label15", {568, 212, 113, 17}, ""},
        {"Label38", {512, 268, 169, 41}, "Potenza reale dissipata sul carico e transitante lungo la linea"},
        {"Label52", {540, 410, 393, 51}, "Tensione, corrente, impedenza, potenza in una linea in alta  frequenza"},
        {"Label60", {488, 320, 57, 17}, "|V(x)| max="},
        {"Label28", {0, 552, 17, 17}, "0"},
        {"Label23", {448, 312, 25, 17}, "λ"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(widget(c.name)->geometry(), c.geometry);
        EXPECT_EQ(text(c.name), QString::fromUtf8(c.text));
    }
    // Buttons have a table of their own because their caption is read through QAbstractButton.
    // Leading and trailing spaces in the captions count in the comparison. A name that is not a
    // button would make the cast null and crash the test.
    const struct { const char* name; QRect geometry; const char* caption; } buttons[] = {
        {"Command1", {874, 154, 87, 45}, " Calcola |V(x)| e |I(x)|"},
        {"Command2", {664, 336, 65, 57}, "Grafico di |V(x)| e di |I(x)|"},
        {"Command6", {184, 280, 193, 25}, "Visualizza grafico ingrandito "},
        {"Command3", {600, 544, 113, 41}, "calcolo di l/lambda"},
        {"Command4", {624, 592, 65, 25}, "Azzera"},
        {"Command5", {728, 592, 65, 25}, "Esci"},
        {"Option2", {630, 148, 113, 25}, "Linea chiusa in corto circuito"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(widget(b.name)->geometry(), b.geometry);
        EXPECT_EQ(qobject_cast<QAbstractButton*>(widget(b.name))->text(), QString::fromUtf8(b.caption));
    }
    EXPECT_EQ(widget("Picture1")->geometry(), QRect(16, 312, 465, 257));
    EXPECT_EQ(widget("Image1")->geometry(), QRect(16, 8, 467, 262));
}

TEST_F(Form1Test, WindowHasItsCaptionSizeAndBackground) {
    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("tensioni e correnti in una linea in alta frequenza"));
    EXPECT_EQ(form->size(), QSize(982, 622));
    // It can grow, maximised or resized: its design then fills it (zoom_test).
    EXPECT_NE(form->minimumSize(), form->maximumSize());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(224, 224, 224));
    EXPECT_FALSE(form->windowIcon().isNull());
    const auto* image = label("Image1");
    // An ASSERT, so that the size below is never read from a missing picture.
    ASSERT_FALSE(image->pixmap().isNull());
    // Device-independent size divides out the screen's pixel ratio, so the same numbers hold on a
    // high-density display. The picture is 4 pixels smaller each way than its 467 x 262 label.
    EXPECT_EQ(image->pixmap().deviceIndependentSize().toSize(), QSize(463, 258));
}

TEST_F(Form1Test, ColoursAndVisibilityAtStart) {
    const QColor red(255, 0, 0), black(0, 0, 0), white(255, 255, 255);
    EXPECT_EQ(label("Label20")->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(label("Label21")->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(label("Label15")->palette().color(QPalette::WindowText), black);
    EXPECT_EQ(label("Label15")->palette().color(QPalette::Window), white);
    EXPECT_EQ(label("Label62")->palette().color(QPalette::Window), red);
    EXPECT_EQ(field("Text6")->palette().color(QPalette::Text), black);
    // isVisible() is also false when a parent window is hidden, so these checks only tell
    // something while the form itself is shown.
    EXPECT_FALSE(label("Label60")->isVisible());
    EXPECT_FALSE(label("Label61")->isVisible());
    EXPECT_FALSE(widget("Picture2")->isVisible());
    // No preset is marked at start, although the fields already hold usable values. The temporary
    // byte array from toLatin1() lives until the end of the full expression, long enough for the
    // lookup.
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(qobject_cast<QAbstractButton*>(widget(QStringLiteral("Option%1").arg(i).toLatin1()))->isChecked());
    EXPECT_TRUE(label("Label15")->text().isEmpty());
}

// A real fault: the border showed on the top and left sides only.
TEST_F(Form1Test, RealFaultResultBoxesHaveTheirSingleLineBorderOnAllFourSides) {
    for (const char* name : {"Label15", "Label20", "Label14", "Label62"}) {
        SCOPED_TRACE(name);
        // grab() paints the widget into an image without reading the screen, so overlapping
        // windows cannot disturb the pixels.
        const QImage box = widget(name)->grab().toImage();
        const int w = box.width(), h = box.height();
        // Takes the middle of each side, not the corners: a corner pixel belongs to two sides and
        // would still be black with one of them missing.
        for (const QPoint& edge : {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2)})
            EXPECT_EQ(box.pixel(edge), black) << edge.x() << ", " << edge.y();
        EXPECT_NE(box.pixel(w / 2, 1), black);  // one pixel wide
    }
}

// A real fault: message boxes came in the desktop's wider font.
TEST_F(Form1Test, RealFaultMessageBoxesUseTheWindowsFont) {
    setMessageHandler({});  // the real box, closed as soon as it shows
    QFont shownIn;
    // Must be queued before showMessage, which does not return while the box is open. The box's
    // own event loop then runs this lambda. It captures by reference, which works because shownIn
    // outlives the call.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Inside a lambda, a failed ASSERT leaves only the lambda; the font comparisons after
        // showMessage still run.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Varenko"));
        // "qt_msgbox_label" is the name Qt itself gives the text label of a message box. The font
        // is copied out here because the box is not available once it has been closed.
        shownIn = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font();
        // Ends the box's event loop; without it showMessage would wait for a user and the test
        // would hang.
        box->accept();
    });
    showMessage(form.get(), beyond);
    EXPECT_EQ(shownIn.family(), form->font().family());
    EXPECT_DOUBLE_EQ(shownIn.pointSizeF(), form->font().pointSizeF());
    EXPECT_EQ(shownIn.bold(), form->font().bold());
}

TEST_F(Form1Test, PlotCoversTheLabelsUnderItAndHoldsItsAxes) {
    // Label23 and Label24 lie inside the plot's rectangle and stay under it.
    for (const char* covered : {"Label23", "Label24"}) {
        // Label geometry is in the form's coordinates, which is what childAt expects. Label23, for
        // instance, has its centre at (460, 320), inside the plot's rectangle from (16, 312) to
        // (480, 568), so the topmost child there must be the plot.
        const QPoint centre = widget(covered)->geometry().center();
        EXPECT_EQ(form->childAt(centre), widget("Picture1")) << covered;
    }
    auto* picture = form->picture();
    for (const char* name : {"Line1", "Line2"}) EXPECT_NE(picture->findChild<DecorationLine*>(name), nullptr) << name;
    // Line ends are kept in twips: (6600, 3720) is pixel (440, 248), within the 465 x 257 plot.
    EXPECT_EQ(picture->findChild<DecorationLine*>("Line1")->to(), QPoint(6600, 3720));
}

TEST_F(Form1Test, EveryFieldAndResultBoxHasAnItalianAccessibleName) {
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8",
                             "Text9", "Text10", "Text11", "Text12", "Text13", "Label15", "Label20",
                             "Label34", "Label35", "Label32", "Label13", "Label14"})
        EXPECT_FALSE(widget(name)->accessibleName().isEmpty()) << name;
    EXPECT_TRUE(field("Text5")->accessibleName().contains(QStringLiteral("volt")));
}

TEST_F(Form1Test, FocusStartsOnTheFirstFieldAndTabFollowsTheLineData) {
    // Qt reports a focus widget only for an active window, so without this call focusWidget()
    // could be null.
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(QApplication::focusWidget(), widget("Text1"));
    // Not plain numeric order: Text8 comes before Text7. The four option buttons are not stops on
    // this route.
    const char* order[] = {"Text2", "Text3", "Text4", "Text5", "Text6", "Text8", "Text7", "Text9",
                           "Text10", "Text11", "Text12", "Text13", "Command1", "Command2", "Command6",
                           "Command3", "Command4", "Command5"};
    for (const char* next : order) {
        // Each Tab goes to whatever has the focus now, so one wrong stop shifts the later ones
        // too; the first name reported is the one to look at.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), widget(next)) << next;
    }
}

TEST_F(Form1Test, ButtonsPressFromTheKeyboard) {
    QApplication::setActiveWindow(form.get());
    widget("Command1")->setFocus();
    QTest::keyClick(widget("Command1"), Qt::Key_Space);
    EXPECT_EQ(text("Label15"), QStringLiteral("10.00E+01"));
    // Emptied so that the second key must produce the result again; otherwise the text left by
    // Space would satisfy the check.
    label("Label15")->clear();
    QTest::keyClick(widget("Command1"), Qt::Key_Return);
    // Keeps processing events until the text matches or time runs out, so a press that takes
    // effect a little later is still seen.
    QTRY_COMPARE(text("Label15"), QStringLiteral("10.00E+01"));
}

// --- the point calculation ---

TEST_F(Form1Test, DefaultsGiveTheShortCircuitAQuarterWaveFromTheLoad) {
    click("Command1");
    EXPECT_TRUE(messages.isEmpty());
    // Results are written with two digits before the separator, so 100 V reads 10.00E+01.
    EXPECT_EQ(text("Label15"), QStringLiteral("10.00E+01"));
    // A quarter wave from a short the current is zero, within rounding.
    EXPECT_LT(std::abs(LeggiEtichetta(text("Label20").toStdString(), ".")), 1e-9);
    // The calculation leaves the length it read from Text6 in form->l.
    EXPECT_DOUBLE_EQ(form->l, 1.0);
}

TEST_F(Form1Test, MatchedLineShowsHalfTheSourceVoltage) {
    click("Option1");
    click("Command1");
    EXPECT_EQ(text("Text7"), QStringLiteral("0.32"));
    // The preset puts 100 V behind 50 ohm into a matched 50 ohm load: the current is 100 / (50 +
    // 50) = 1 A, shown as 10.00E-01, and the voltage 50 V. Their ratio gives the 50 ohm
    // resistance, with no reactance beyond rounding.
    EXPECT_EQ(text("Label15"), QStringLiteral("50.00E+00"));
    EXPECT_EQ(text("Label20"), QStringLiteral("10.00E-01"));
    EXPECT_EQ(text("Label34"), QStringLiteral("50.00E+00"));
    EXPECT_EQ(text("Label32"), QStringLiteral("50.00E+00"));
    EXPECT_LT(std::abs(LeggiEtichetta(text("Label35").toStdString(), ".")), 1e-12);
}

TEST_F(Form1Test, OpenLineAQuarterWaveFromTheEnd) {
    // This preset stands for an open end with a load of 1E8 ohm, not an infinite one, so the
    // voltage minimum is small but not zero. About 100 V at the load drives 100 / 1E8 = 1E-6 A,
    // which over 50 ohm gives 5E-5 V. The current maximum is 100 / 50 = 2 A.
    click("Option3");
    click("Command1");
    // A quarter wave from an open end: a voltage minimum and the current maximum.
    EXPECT_NEAR(LeggiEtichetta(text("Label15").toStdString(), "."), 5e-5, 1e-5);
    EXPECT_NEAR(LeggiEtichetta(text("Label20").toStdString(), "."), 2.0, 1e-3);
}

TEST_F(Form1Test, PointAtTheLineEndIsAcceptedAndBeyondItRefused) {
    // The limit is inclusive: with a length of 1, x = 1 passes and 1.001 does not.
    type("Text7", "1");
    click("Command1");
    EXPECT_TRUE(messages.isEmpty());
    const QString atEnd = text("Label15");
    EXPECT_FALSE(atEnd.isEmpty());

    type("Text7", "1.001");
    type("Text6", "1");
    click("Command1");
    EXPECT_EQ(messages, QStringList{beyond});
    // A refused command leaves the previous result standing instead of clearing it.
    EXPECT_EQ(text("Label15"), atEnd);

    messages.clear();
    type("Text7", "-0.25");  // no lower bound
    click("Command1");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Form1Test, OddButPermittedTextsPassTheChecks) {
    // 1.2.3 reads as 1.2, --5 as 0, e as 0: characters only are checked.
    type("Text1", "1.2.3");
    type("Text2", "--5");
    type("Text4", "e");
    click("Command1");
    EXPECT_TRUE(messages.isEmpty());
    // Checks only that a result was written; its amount is not fixed here.
    EXPECT_FALSE(text("Label15").isEmpty());
}

TEST_F(Form1Test, GenericCaseThenCalculateAsksForTheLoadResistance) {
    click("Option4");
    click("Command1");
    // Option4 empties all eight line fields, yet one message appears: checking stops at the first
    // empty field, the load resistance.
    EXPECT_EQ(messages, QStringList{emptyMessage(FieldKind::ReZl)});
}

TEST_F(Form1Test, FaultsEndTheCommandWithOneMessage) {
    // One field changed from the starting values, and the fault that must follow. Rows differ in
    // how far the calculation gets before it stops, which voltageShown records.
    struct FaultCase {
        const char* name;
        const char* control;
        const char* value;
        FaultKind kind;
        bool voltageShown;  // |V(x)| was known before the fault
    };
    // With Zo at 50, a load of -50 makes the sum Zl + Zo zero. 1E999 cannot be held in a double at
    // all, while 1E308 can, so that row's fault arises later, in the arithmetic. A zero source
    // gives zero current, which fails only at the impedance, after |V(x)| has been written.
    const FaultCase cases[] = {
        {"Zo = 0", "Text8", "0", FaultKind::DivisionByZero, false},
        {"Zl = -Zo", "Text1", "-50", FaultKind::DivisionByZero, false},
        {"a value beyond the double range", "Text5", "1E999", FaultKind::OutOfRange, false},
        {"huge data", "Text5", "1E308", FaultKind::OutOfRange, false},
        {"no current: Z(x) = V/0", "Text5", "0", FaultKind::DivisionByZero, true},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row from fresh default values, so that one row's bad entry cannot cause the
        // next row's fault.
        reopen();
        messages.clear();
        // The marker tells a box that was left alone from one that was written or cleared.
        for (const char* box : {"Label15", "Label20", "Label34", "Label35", "Label32"})
            label(box)->setText(QStringLiteral("old"));
        type(c.control, QString::fromLatin1(c.value));
        click("Command1");
        EXPECT_EQ(messages, QStringList{faultMessage(c.kind)});
        EXPECT_EQ(text("Label15") != QStringLiteral("old"), c.voltageShown);
        // None of these may change in any row, even where the voltage was already shown: a fault
        // leaves no partly updated set of current, impedance and power.
        for (const char* box : {"Label20", "Label34", "Label35", "Label32"})
            EXPECT_EQ(text(box), QStringLiteral("old")) << box;
    }
    // The program goes on: the next press on the same window works.
    type("Text5", "100");
    messages.clear();
    click("Command1");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(text("Label15"), QStringLiteral("10.00E+01"));
}

TEST_F(Form1Test, CommaLocaleWritesCommasAndStillReadsPoints) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    click("Command1");
    EXPECT_EQ(text("Label15"), QStringLiteral("10,00E+01"));
    click("Command3");
    EXPECT_EQ(text("Text13"), QStringLiteral("50,0E-02"));
    // The result box follows the locale, but the input field gets a point, so that the next
    // calculation can read it back as 0.5.
    EXPECT_EQ(text("Text6"), QStringLiteral("50.0E-02"));
    click("Command1");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_DOUBLE_EQ(form->l, 0.5);
}

// --- the wavelength-ratio calculator ---

TEST_F(Form1Test, CalculatorEntersTheRatioIntoTheLengthField) {
    click("Command3");
    EXPECT_EQ(text("Text13"), QStringLiteral("50.0E-02"));
    EXPECT_EQ(text("Text6"), QStringLiteral("50.0E-02"));
    EXPECT_EQ(field("Text6")->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(form->l, 0.5);
    click("Command1");  // reads Text6 as 0.5: x = 0.25 lies on the line
    EXPECT_TRUE(messages.isEmpty());

    type("Text10", "1");
    type("Text11", "1");
    type("Text12", "123.4");
    click("Command3");
    // 1 * 123.4 / (1 * 300) = 0.41133..., shown with three digits. form->l keeps the full value,
    // whereas the text holds 0.411.
    EXPECT_EQ(text("Text6"), QStringLiteral("41.1E-02"));
    EXPECT_NEAR(form->l, 123.4 / 300, 1e-15);
    click("Option1");  // a preset leaves the blue colour alone
    EXPECT_EQ(field("Text6")->palette().color(QPalette::Text), QColor(0, 0, 255));

    // A zero length is an ordinary input with ratio 0, unlike a zero velocity factor, which would
    // be the divisor.
    type("Text12", "0");
    click("Command3");
    EXPECT_EQ(text("Text13"), QStringLiteral("00.0E+00"));
    EXPECT_EQ(text("Text6"), QStringLiteral("00.0E+00"));
}

TEST_F(Form1Test, CalculatorWithNoVelocityFactorIsADivisionByZero) {
    // Texts that pass the check and read as 0.
    for (const char* kv : {"0", "-0", "0.0E5", "e"}) {
        SCOPED_TRACE(kv);
        messages.clear();
        // A value the calculator would not produce here, so that any write to l shows up.
        form->l = 7;
        type("Text11", QString::fromLatin1(kv));
        click("Command3");
        EXPECT_EQ(messages, QStringList{faultMessage(FaultKind::DivisionByZero)});
        EXPECT_TRUE(text("Text13").isEmpty());
        EXPECT_EQ(text("Text6"), QStringLiteral("1"));
        EXPECT_EQ(form->l, 7);
    }
}

// A negative length, velocity factor or frequency gives a negative ratio,
// whose separator is the fourth character: l/lambda reads as the ratio shown
// in both locales. A real fault: -50.0E-02 was entered as -5..0E-02 and
// read as -5.
TEST_F(Form1Test, RealFaultCalculatorEntersANegativeRatioAsShown) {
    const struct {
        const char* name;
        const char *length, *kv, *f;
    } cases[] = {
        {"negative length", "-0.33", "0.66", "300"},
        {"negative velocity factor", "0.33", "-0.66", "300"},
        {"negative frequency", "0.33", "0.66", "-300"},
    };
    const struct {
        QLocale locale;
        const char* shown;  // -0.5 as the locale writes it
    } locales[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "-50.0E-02"},
                   {QLocale(QLocale::Italian, QLocale::Italy), "-50,0E-02"}};
    for (const auto& where : locales) {
        // Set before the click, because the separator is chosen when the result is written.
        QLocale::setDefault(where.locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(where.locale.name().toStdString() + ", " + c.name);
            messages.clear();
            type("Text10", QString::fromLatin1(c.length));
            type("Text11", QString::fromLatin1(c.kv));
            type("Text12", QString::fromLatin1(c.f));
            click("Command3");
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(text("Text13"), QString::fromLatin1(where.shown));
            EXPECT_EQ(text("Text6"), QStringLiteral("-50.0E-02"));
            EXPECT_DOUBLE_EQ(form->l, -0.5);  // 0.33 * 300 / (0.66 * 300), with one sign negative
            // The next command reads the field as the ratio shown.
            form->l = 7;
            // x must not exceed l/lambda, now -0.5. A positive x such as 0.25 would be refused,
            // while -1 passes.
            type("Text7", "-1");
            click("Command1");
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
            // Exact comparison is possible here: -50.0E-02 reads as -0.5, which a double holds
            // without rounding. The computed ratio above needs the tolerant one.
            EXPECT_EQ(form->l, -0.5);
        }
    }
}

// The calculator's fields are checked as the line fields are, l, kv, f in this
// order, before anything is computed: one message, and l/lambda, its result
// and l as they were. A real fault: these texts were read silently as 0, 0,
// 1, 300 and 0.
TEST_F(Form1Test, RealFaultCalculatorChecksItsFieldsInOrderFirst) {
    // The last two rows hold more than one bad field, and the message must name the earlier one;
    // the other rows spoil a single field.
    const struct {
        const char* name;
        const char *length, *kv, *f;
        QString message;
    } cases[] = {
        {"l with a decimal comma", "0,33", "0.66", "300", wrongMessage(FieldKind::lMetres)},
        {"kv with a decimal comma", "0.33", "1,5", "300", wrongMessage(FieldKind::kv)},
        {"f with its unit", "0.33", "0.66", "300 MHz", wrongMessage(FieldKind::f)},
        {"l in letters", "abc", "0.66", "300", wrongMessage(FieldKind::lMetres)},
        {"kv in letters", "0.33", "abc", "300", wrongMessage(FieldKind::kv)},
        {"f in letters", "0.33", "0.66", "abc", wrongMessage(FieldKind::f)},
        {"l empty", "", "0.66", "300", emptyMessage(FieldKind::lMetres)},
        {"kv empty", "0.33", "", "300", emptyMessage(FieldKind::kv)},
        {"f empty", "0.33", "0.66", "", emptyMessage(FieldKind::f)},
        {"l before kv and f", "", "abc", "", emptyMessage(FieldKind::lMetres)},
        {"kv before f", "0.33", "0,66", "", wrongMessage(FieldKind::kv)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Markers for everything the calculator could write. Text6 holds 2 and l holds 7, so even
        // copying the field into l would be noticed.
        type("Text6", "2");
        type("Text13", "keep");
        form->l = 7;
        type("Text10", QString::fromLatin1(c.length));
        type("Text11", QString::fromLatin1(c.kv));
        type("Text12", QString::fromLatin1(c.f));
        click("Command3");
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_EQ(text("Text6"), QStringLiteral("2"));
        EXPECT_EQ(text("Text13"), QStringLiteral("keep"));
        EXPECT_EQ(form->l, 7);
        // Blue marks a ratio entered by the calculator. Since every row is refused, the colour
        // must still be the starting black.
        EXPECT_EQ(field("Text6")->palette().color(QPalette::Text), QColor(black)) << "never written by the calculator";
    }
}

// --- presets, reset, exit ---

TEST_F(Form1Test, PresetsWriteTheirColumnAndNothingElse) {
    // Markers in places that no preset may touch: a plot field, the calculator's result and a
    // calculated result.
    type("Text9", "77");
    type("Text13", "keep");
    label("Label15")->setText(QStringLiteral("keep"));
    // Values follow the order of the fields array below, where Text8 precedes Text7: in the
    // Option1 row, 50 belongs to Text8 and 0.32 to Text7.
    const struct { const char* option; std::vector<const char*> values; } cases[] = {
        {"Option1", {"50", "0", "50", "0", "100", "1", "50", "0.32"}},
        {"Option2", {"0", "0", "50", "0", "100", "1", "50", "0.25"}},
        {"Option3", {"1E8", "0", "50", "0", "100", "1", "50", "0.25"}},
        {"Option4", {"", "", "", "", "", "", "", ""}},
    };
    const char* fields[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text8", "Text7"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        click(c.option);
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(widget(c.option))->isChecked());
        for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(text(fields[i]), QString::fromLatin1(c.values[i])) << fields[i];
        EXPECT_EQ(text("Text9"), QStringLiteral("77"));
        EXPECT_EQ(text("Text13"), QStringLiteral("keep"));
        EXPECT_EQ(text("Label15"), QStringLiteral("keep"));
    }
}

TEST_F(Form1Test, ResetEmptiesFieldsAndResultsButNotTheCalculatorOrThePlot) {
    click("Command1");
    click("Command3");
    // Written directly, so that the test need not draw a plot: Label17 must survive the reset and
    // Label13 must be emptied.
    label("Label17")->setText(QStringLiteral("1"));
    label("Label13")->setText(QStringLiteral("max"));
    click("Command4");
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9",
                             "Text10", "Text11", "Text12", "Label13", "Label14", "Label15", "Label20",
                             "Label32", "Label34", "Label35"})
        EXPECT_TRUE(text(name).isEmpty()) << name;
    EXPECT_EQ(text("Text13"), QStringLiteral("50.0E-02"));
    EXPECT_EQ(text("Label17"), QStringLiteral("1"));
    EXPECT_EQ(field("Text6")->palette().color(QPalette::Text), QColor(0, 0, 255));
    // Reset empties the length field but leaves the stored l at the calculator's 0.5.
    EXPECT_DOUBLE_EQ(form->l, 0.5);
    // The calculator now finds its fields empty, l first.
    click("Command3");
    // messages is not cleared in this test, so a list of exactly one also shows that the earlier
    // presses raised none.
    EXPECT_EQ(messages, QStringList{emptyMessage(FieldKind::lMetres)});
}

TEST_F(Form1Test, ExitAndClosingTheWindowEndTheProgram) {
    // Attached before the click, since a spy records only signals sent after it is made.
    QSignalSpy exit(form.get(), &Form1::exitRequested);
    click("Command5");
    // Exactly one signal: leaving by the button must not announce the exit a second time as the
    // window goes away.
    EXPECT_EQ(exit.count(), 1);
    EXPECT_FALSE(form->isVisible());

    reopen();
    // A second spy is needed because reopen() gives a new window, and the first one watches the
    // old.
    QSignalSpy closed(form.get(), &Form1::exitRequested);
    form->close();
    EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace varenko::ui
