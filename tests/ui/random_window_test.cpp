// A randomised user, the regression net for hostile input: thousands of
// presses of every button and preset of both windows, with texts from a
// generator of hostile inputs in every field, cursor moves over the enlarged
// plot, and the view closed and loaded again. After each press: at most one
// message, and only one of the program's own; every number on screen a valid
// text of its pattern; no nan or inf anywhere; both windows still answer.
//
// The seed is fixed, so a failure is the same on every run and machine; it is
// printed with every failure. VARENKO_SEED=<number> runs another sequence
// (exploring only: the kept runs are the fixed ones). The plot commands get a
// budget of 64 MiB, so N up to a few million is drawn and a larger one meets
// the memory fault, whatever the machine has.
#include <QApplication>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "form1_fixture.h"
#include "ui/Form2/Form2.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

constexpr std::uint64_t fixedSeed = 20261222;

std::uint64_t seed() {
    const QByteArray s = qgetenv("VARENKO_SEED");
    return s.isEmpty() ? fixedSeed : s.toULongLong();
}

// --- Hostile texts ----------------------------------------------------------

class HostileTexts {
public:
    explicit HostileTexts(std::mt19937_64& rng) : rng_(rng) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool oneIn(int n) { return below(n) == 0; }

    // A value a student would type for the line: small numbers, decimals,
    // exponents, negatives now and then.
    QString ordinary() {
        switch (below(6)) {
        case 0: return QString::number(below(201));
        case 1: return QStringLiteral("%1.%2").arg(below(100)).arg(below(100));
        case 2: return QStringLiteral("%1E%2").arg(1 + below(9)).arg(below(9) - 4);
        case 3: return QStringLiteral("-%1").arg(below(100));
        case 4: return QStringLiteral("0.%1").arg(below(1000));
        default: return QString::number(1 + below(1000));
        }
    }

    // N as a user asks for a plot: mostly small; now and then a million,
    // which is drawn, or more than the budget, or more than 32 bits.
    QString steps() {
        if (oneIn(400)) return QStringLiteral("1e6");
        switch (below(14)) {
        case 0: return QStringLiteral("0");
        case 1: return QStringLiteral("e");
        case 2: return QStringLiteral("1e3");
        case 3: return QStringLiteral("1E+2");
        case 4: return QStringLiteral("1e9");
        case 5: return QStringLiteral("2e9");
        case 6: return QStringLiteral("1e12");
        case 7: return QStringLiteral("1e7");
        case 8: return any();
        default: return QString::number(1 + below(below(10) == 0 ? 5000 : 60));
        }
    }

    // Any text at all: the hostile ones, and ordinary values half the time.
    QString any() {
        if (oneIn(2)) return ordinary();
        switch (below(24)) {
        case 0: return QString();
        case 1: return QStringLiteral(" ");
        case 2: return QStringLiteral("   ");
        case 3: return QStringLiteral("1E999");
        case 4: return QStringLiteral("-1E999");
        case 5: return QStringLiteral("-0");
        case 6: return QStringLiteral("1e-320");
        case 7: return QStringLiteral("1e308");
        case 8: return digits(100000);
        case 9: return digits(100000).insert(50000, QLatin1Char('.')) + QStringLiteral("e-99990");
        case 10: return allowedCharacters(32767);
        case 11: return allowedCharacters(1 + below(12));
        case 12: return pick({QStringLiteral("\u0663"), QStringLiteral("\u0969"),
                              QStringLiteral("\uFF11\uFF12"), QStringLiteral("1\u0660")});
        case 13: return pick({QStringLiteral("1,5"), QStringLiteral(","), QStringLiteral("0,25"),
                              QStringLiteral("1.000,5")});
        case 14: return pick({QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("."),
                              QStringLiteral("e"), QStringLiteral("E"), QStringLiteral("+-")});
        case 15: return pick({QStringLiteral("--5"), QStringLiteral("1.2.3"), QStringLiteral("5-"),
                              QStringLiteral("e5"), QStringLiteral("1e"), QStringLiteral("1E+")});
        case 16: return pick({QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("-Infinity"),
                              QStringLiteral("0x10"), QStringLiteral("1d3"), QStringLiteral("\u221E")});
        case 17: return QStringLiteral(" 5");
        case 18: return QStringLiteral("5V");
        case 19: return pick({QStringLiteral("\U0001F600"), QStringLiteral("\u202E12"),
                              QStringLiteral("1\u00A0000"), QStringLiteral("\t5\n")});
        case 20: return QString(32767, QLatin1Char('9'));
        case 21: return QStringLiteral("4.9e-324");
        case 22: return QStringLiteral("1.7976931348623157e308");
        default: return QStringLiteral("1e-400");
        }
    }

private:
    QString digits(int n) {
        QString s(n, QLatin1Char('0'));
        for (QChar& c : s) c = QLatin1Char(char('0' + below(10)));
        return s;
    }
    QString allowedCharacters(int n) {
        static const char allowed[] = "0123456789.eE+-";
        QString s(n, QLatin1Char('0'));
        for (QChar& c : s) c = QLatin1Char(allowed[below(15)]);
        return s;
    }
    QString pick(std::initializer_list<QString> texts) {
        return *(texts.begin() + below(int(texts.size())));
    }

    std::mt19937_64& rng_;
};

// --- The forms of the number texts, written out here ----------------------

// The patterns of the texts on screen, with sep as decimal separator.
struct Patterns {
    explicit Patterns(const QString& separator) {
        const QString sep = QRegularExpression::escape(separator);
        auto re = [](const QString& pattern) { return QRegularExpression(u'^' + pattern + u'$'); };
        // m of two digits, 10 <= m < 100, or zero written 00.0..E+00.
        auto scientific = [&](int decimals) {
            const QString d = QString::number(decimals);
            return re(QStringLiteral("-?[1-9]\\d") + sep + QStringLiteral("\\d{") + d +
                      QStringLiteral("}E[+-]\\d{2,3}|00") + sep + QStringLiteral("0{") + d +
                      QStringLiteral("}E\\+00"));
        };
        point = scientific(2);
        maxima = scientific(3);
        ratio = scientific(1);
        cursor = re(QStringLiteral("-?(0|[1-9]\\d*)") + sep + QStringLiteral("\\d{3}"));
        // No trailing zeros, fixed or scientific (at most 15 significant
        // digits is checked apart).
        number = re(QStringLiteral("-?(0|[1-9]\\d*)(") + sep + QStringLiteral("\\d*[1-9])?|-?[1-9](") +
                    sep + QStringLiteral("\\d*[1-9])?E[+-]\\d{2,3}"));
    }
    QRegularExpression point, maxima, ratio, cursor, number;
};

int significantDigits(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (c == QLatin1Char('E')) break;
        if (c.isDigit()) digits += c;
    }
    while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return int(digits.size());
}

// The message texts the program may show, each with the name it is counted by.
std::map<QString, std::string> knownMessages() {
    std::map<QString, std::string> known;
    for (int c = 0; c <= int(FieldKind::f); ++c) {
        known[emptyMessage(FieldKind(c))] = "field empty";
        known[wrongMessage(FieldKind(c))] = "field characters";
    }
    known[QStringLiteral("x/lambda non può essere maggiore di l/lambda!")] = "point beyond the line";
    known[faultMessage(FaultKind::DivisionByZero)] = "fault: division by zero";
    known[faultMessage(FaultKind::OutOfRange)] = "fault: out of range";
    known[faultMessage(FaultKind::OutOfMemory)] = "fault: memory";
    known[faultMessage(FaultKind::NotANumber)] = "fault: not a number";
    return known;
}

// --- The randomised user --------------------------------------------------

const char* const inputFields[] = {"Text1", "Text2", "Text3", "Text4",  "Text5",  "Text6",  "Text7",
                                   "Text8", "Text9", "Text10", "Text11", "Text12", "Text13"};
const char* const lineFields[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text8", "Text7"};

class RandomWindowTest : public Form1Test {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        prepare();
    }
    // The new main window gets the budget, and steps aside from the enlarged
    // view: the offscreen platform gives a cursor move to the first window under it.
    void prepare() {
        form->setMemoryBudget(budget);
        form->move(5000, 5000);
    }

    Form2* view() const { return form->form2(); }
    QLabel* label2(const char* name) const { return view()->controls().label(QLatin1String(name)); }
    void click2(const char* name) {
        auto* button = qobject_cast<QAbstractButton*>(view()->controls().widget(QLatin1String(name)));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // One random press; returns what it did, for the failure report.
    std::string press(HostileTexts& texts) {
        const int r = texts.below(100);
        if (r < 36) {
            const char* name = inputFields[texts.below(13)];
            type(name, std::string(name) == "Text9" ? texts.steps() : texts.any());
            return std::string("type into ") + name;
        }
        if (r < 42) {  // a line a plot can be made of, with a small N
            for (const char* name : lineFields) type(name, texts.ordinary());
            type("Text9", QString::number(1 + texts.below(texts.oneIn(10) ? 5000 : 60)));
            return "ordinary line data";
        }
        if (r < 52) {
            const std::string option = "Option" + std::to_string(1 + texts.below(4));
            click(option.c_str());
            return "preset " + option;
        }
        if (r < 62) return clicked("Command1");
        if (r < 70) return clicked("Command2");
        if (r < 79) return clicked("Command6");
        if (r < 84) {
            if (texts.oneIn(2)) {  // the calculator's own fields, ordinary
                type("Text10", texts.ordinary());
                type("Text11", texts.ordinary());
                type("Text12", texts.ordinary());
            }
            const qsizetype before = messages.size();
            click("Command3");
            if (messages.size() == before) checkCalculator();
            return "Command3";
        }
        if (r < 86) return clicked("Command4");
        if (r < 87) {
            click("Command5");
            EXPECT_FALSE(form->isVisible()) << "\"Esci\" closes the main window";
            EXPECT_EQ(view(), nullptr) << "and the enlarged view with it";
            reopen();
            prepare();
            return "Command5, and the program started again";
        }
        if (!view()) return clicked("Command6");
        if (r < 96) {
            PictureArea* plot = view()->picture();
            const QPoint at(texts.below(plot->width()), texts.below(plot->height()));
            QTest::mouseMove(plot, at);
            return "cursor over the enlarged plot";
        }
        if (r < 98) {
            click2(texts.oneIn(2) ? "Option1" : "Option2");
            return "view option";
        }
        if (r < 99) {
            click2("Command1");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(view(), nullptr) << "\"Chiudi\" unloads the view";
            return "Chiudi";
        }
        view()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view(), nullptr) << "closing the view from its frame unloads it";
        return "view closed from its frame";
    }

    std::string clicked(const char* name) {
        click(name);
        return name;
    }

    void checkCalculator() {
        const QString shown = text("Text13");
        EXPECT_TRUE(patterns().ratio.match(shown).hasMatch()) << "Text13: " << shown.toStdString();
        QString input = shown;
        input.replace(QLocale().decimalPoint(), QStringLiteral("."));
        EXPECT_EQ(text("Text6"), input) << "Text6 is Text13 with \".\" for its separator";
    }

    const Patterns& patterns() {
        if (!patterns_ || patternsSeparator_ != QLocale().decimalPoint()) {
            patternsSeparator_ = QLocale().decimalPoint();
            patterns_ = std::make_unique<Patterns>(patternsSeparator_);
        }
        return *patterns_;
    }

    // Every number on screen has the form of its pattern (or the box is empty).
    void checkNumbers() {
        const Patterns& p = patterns();
        auto check = [&p](QLabel* box, const QRegularExpression& form, const char* what) {
            const QString t = box->text();
            if (t.isEmpty()) return;
            EXPECT_TRUE(form.match(t).hasMatch())
                << box->window()->objectName().toStdString() << "." << box->objectName().toStdString()
                << " is not a " << what << " text: " << t.left(80).toStdString();
            if (&form == &p.number) {
                EXPECT_LE(significantDigits(t), 15) << box->objectName().toStdString() << ": " << t.toStdString();
            }
        };
        for (const char* name : {"Label15", "Label20", "Label34", "Label35", "Label32"})
            check(label(name), p.point, "\"00.00E+00\"");
        for (const char* name : {"Label13", "Label14", "Label27", "Label18"})
            check(label(name), p.maxima, "\"00.000E+00\"");
        for (const char* name : {"Label17", "Label63", "Label19", "Label64"})
            check(label(name), p.number, "tick");
        if (!view()) return;
        for (const char* name : {"Label27", "Label18"}) check(label2(name), p.maxima, "\"00.000E+00\"");
        for (const char* name : {"Label17", "Label63", "Label19", "Label64"}) check(label2(name), p.number, "tick");
        for (const char* name : {"Label36", "Label35", "Label34", "Label33"})
            check(label2(name), p.cursor, "\"0.000\"");
    }

    // No label of either window says nan or inf.
    void checkNoNanOrInf() {
        static const QRegularExpression nanInf(QStringLiteral("\\b(nan|inf|infinity)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        QList<QLabel*> labels = form->findChildren<QLabel*>();
        if (view()) labels += view()->findChildren<QLabel*>();
        for (QLabel* l : labels)
            EXPECT_FALSE(nanInf.match(l->text()).hasMatch())
                << l->objectName().toStdString() << ": " << l->text().left(80).toStdString();
    }

    // The windows still take events: a call queued now runs at the next turn.
    void checkAnswers() {
        bool answered = false;
        QMetaObject::invokeMethod(form.get(), [&] { answered = true; }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        EXPECT_TRUE(answered) << "the main window answers";
        EXPECT_TRUE(form->isVisible());
        if (view()) {
            EXPECT_TRUE(view()->isVisible()) << "a loaded view is shown";
        }
    }

    // presses random presses; the figures go to the test's output.
    void run(int presses, std::uint64_t s) {
        std::mt19937_64 rng(s);
        HostileTexts texts(rng);
        const auto known = knownMessages();
        std::map<std::string, int> counted;
        const ::testing::ScopedTrace trace(__FILE__, __LINE__,
                                           "seed " + std::to_string(s) + " (VARENKO_SEED to repeat)");
        for (int i = 0; i < presses; ++i) {
            const qsizetype before = messages.size();
            const std::string action = press(texts);
            SCOPED_TRACE("press " + std::to_string(i) + ": " + action);
            ASSERT_LE(messages.size() - before, 1) << "at most one message per press";
            if (messages.size() > before) {
                const auto m = known.find(messages.last());
                ASSERT_NE(m, known.end()) << "not one of the program's messages: "
                                          << messages.last().left(200).toStdString();
                ++counted[m->second];
            } else if (action == "Command1") {
                ++counted["points solved"];
            } else if (action == "Command2" || action == "Command6") {
                ++counted["plots drawn"];
                largestN = std::max(largestN, form->moduliV().size() - 2);
            }
            checkNumbers();
            checkNoNanOrInf();
            checkAnswers();
            if (HasFailure()) return;
        }
        std::cout << "[ figures  ] seed " << s << ", " << presses << " presses, " << messages.size()
                  << " messages:";
        for (const auto& [what, n] : counted) std::cout << " " << what << " " << n << ";";
        std::cout << " largest N drawn " << largestN << std::endl;
    }

    const FixedBudget budget{64u << 20};
    std::size_t largestN = 0;
    std::unique_ptr<Patterns> patterns_;
    QString patternsSeparator_;
};

TEST_F(RandomWindowTest, HostileUseWithDecimalPoint) { run(3000, seed()); }

TEST_F(RandomWindowTest, HostileUseWithDecimalComma) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    run(3000, seed() + 1);
}

}  // namespace
}  // namespace varenko::ui
