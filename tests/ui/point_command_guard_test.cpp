// Guards of the point calculation against faults that a test computed from
// the program's own tables cannot see: the order of the eight checks and the
// message each field is paired with, the five result boxes wired to their own
// values, and the line length kept when a point beyond the line is refused.
// Every expectation is written out here from the design: the message texts
// verbatim, the results from the physics of the reactive-load example.
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

#include "design_messages.h"
#include "form1_fixture.h"

namespace varenko::ui {
namespace {

using design::FieldMessages;

// The line fields in the order the point calculation checks them.
const FieldMessages checkOrder[] = {design::ReZl, design::ImZl, design::ReZs, design::ImZs,
                                    design::Vs,   design::l,    design::Zo,   design::x};

const char* const resultBoxes[] = {"Label15", "Label20", "Label34", "Label35", "Label32"};

class PointCommandGuardTest : public Form1Test {};

// Field k is empty, or holds "5V"; every field checked after it is wrong as
// well (with the other kind of fault), every field before it is as at start.
// Only field k's own message may show: a later check run first, or a check
// that shows a neighbour's text or the other of its two texts, fails here.
TEST_F(PointCommandGuardTest, EachFieldIsCheckedInItsTurnWithItsOwnMessage) {
    const std::size_t fields = std::size(checkOrder);
    for (std::size_t k = 0; k < fields; ++k) {
        for (const bool empty : {true, false}) {
            const FieldMessages& f = checkOrder[k];
            SCOPED_TRACE(std::string(f.control) + (empty ? " empty" : " wrong (5V)"));
            reopen();
            messages.clear();
            form->l = 7;
            type(f.control, empty ? QString() : QStringLiteral("5V"));
            for (std::size_t later = k + 1; later < fields; ++later)
                type(checkOrder[later].control, empty ? QStringLiteral("5V") : QString());
            click("Command1");
            EXPECT_EQ(messages, QStringList{QString::fromUtf8(empty ? f.empty : f.wrong)});
            EXPECT_EQ(form->Bandierina, 1);
            EXPECT_EQ(form->l, 7) << "a refused check reads no field";
            for (const char* box : resultBoxes) EXPECT_EQ(text(box), QString()) << box;
        }
    }
}

// What a user types wrong, in a few fields at once: the first field in
// check order speaks, with its own text, and nothing is shown.
TEST_F(PointCommandGuardTest, TheFirstWrongFieldInCheckOrderSpeaksAlone) {
    const QString beyond = QStringLiteral("x/lambda non può essere maggiore di l/lambda!");
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> typed;
        QString message;
    } cases[] = {
        {"empty Text2 after a wrong Text1", {{"Text1", "5V"}, {"Text2", ""}}, QString::fromUtf8(design::ReZl.wrong)},
        {"empty Text1", {{"Text1", ""}}, QString::fromUtf8(design::ReZl.empty)},
        {"comma in Vs", {{"Text5", "1,5"}}, QString::fromUtf8(design::Vs.wrong)},
        {"empty Zo before a wrong x", {{"Text8", ""}, {"Text7", "a"}}, QString::fromUtf8(design::Zo.empty)},
        {"x checked last", {{"Text7", "0.2x"}}, QString::fromUtf8(design::x.wrong)},
        {"leading space in l", {{"Text6", " 1"}}, QString::fromUtf8(design::l.wrong)},
        {"point beyond the line", {{"Text7", "1.001"}}, beyond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        messages.clear();
        for (const auto& [name, value] : c.typed) type(name, QString::fromUtf8(value));
        click("Command1");
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_TRUE(text("Label15").isEmpty());
    }
}

// Re(Zl) 25, Im(Zl) 25, Re(Zs) 50, Im(Zs) 0, Vs 100, l/lambda 0.3, Zo 50,
// x/lambda 0.1: the five results all differ, so a box showing another box's
// value cannot pass. From the line equations: Z(0.1) = Zo (Zl + j Zo tan bx)
// / (Zo + j Zl tan bx) = 71.078 + j55.764 ohm, |V| = 67.772 Veff,
// |I| = 0.75017 Aeff, P = Re(V I*) = 40.000 W.
TEST_F(PointCommandGuardTest, ReactiveLoadFillsEachBoxWithItsOwnValue) {
    const std::pair<const char*, const char*> typed[] = {
        {"Text1", "25"}, {"Text2", "25"}, {"Text3", "50"}, {"Text4", "0"},
        {"Text5", "100"}, {"Text6", "0.3"}, {"Text8", "50"}, {"Text7", "0.1"},
    };
    for (const auto& [control, value] : typed) type(control, QString::fromLatin1(value));
    click("Command1");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form->Bandierina, 0);
    EXPECT_EQ(text("Label15"), QStringLiteral("67.77E+00"));  // |V(x)|
    EXPECT_EQ(text("Label20"), QStringLiteral("75.02E-02"));  // |I(x)|
    EXPECT_EQ(text("Label34"), QStringLiteral("71.08E+00"));  // Re Z(x)
    EXPECT_EQ(text("Label35"), QStringLiteral("55.76E+00"));  // Im Z(x)
    EXPECT_EQ(text("Label32"), QStringLiteral("40.00E+00"));  // P(x)
    EXPECT_EQ(form->l, 0.3);
}

// The refusal of a point beyond the line end comes after the eight fields
// are read, so the line length is already the new one.
TEST_F(PointCommandGuardTest, RefusedPointStillUpdatesTheLineLength) {
    const struct {
        const char* name;
        const char* typedL;
        double l;
        const char* x;
    } cases[] = {
        {"half a wave, x beyond", "0.5", 0.5, "0.75"},
        {"a thousandth beyond", "0.3", 0.3, "0.301"},
        {"negative length, x = 0", "-0.2", -0.2, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        messages.clear();
        form->l = 7;
        for (const char* box : resultBoxes) label(box)->setText(QStringLiteral("old"));
        type("Text6", QString::fromLatin1(c.typedL));
        type("Text7", QString::fromLatin1(c.x));
        click("Command1");
        EXPECT_EQ(messages, QStringList{QStringLiteral("x/lambda non può essere maggiore di l/lambda!")});
        EXPECT_EQ(form->l, c.l);
        for (const char* box : resultBoxes) EXPECT_EQ(text(box), QStringLiteral("old")) << box;
    }
}

}  // namespace
}  // namespace varenko::ui
