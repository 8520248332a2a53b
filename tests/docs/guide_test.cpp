// The numbers of the teachers' guide (docs/guida.md) are the program's: each
// case of the guide, a comment "<!-- caso: NAME -->" followed by a table of
// the data as they are typed and a table of what the boxes then show, is
// worked out as the main window works it out from those texts (the point
// calculation and the profile plot), and every text of the guide's table must
// be the one the window shows in an Italian locale, with a comma for the
// decimal separator. So must every reading of the cursor in the enlarged
// view, a comment "<!-- lettura: NAME tensione|corrente X=... Y=... -->"
// (twips of the plot) followed by a table of x/lambda and the value. A guide
// whose tables lose a case, a column or a reading fails too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Linea.h"
#include "engine/MemoryBudget.h"
#include "engine/Sampler.h"
#include "guide_text.h"
#include "texts/TestiCampi.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/PlotPlan.h"

namespace varenko::ui {
namespace {

// The separator of an Italian locale, in which the guide shows the numbers.
constexpr std::string_view comma = ",";

// A table of the guide: its column names (the unit in brackets left out) and
// its one row of texts, without the backticks a text may be written in.
using Table = std::map<std::string, std::string>;

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        out.emplace_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

std::string trimmed(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '`'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    return s.substr(i);
}

// The cells of a Markdown table row; "\|" is a bar inside a cell.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (row[i] == '|') {
            out.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

// A column's name without its unit: "Re[Zl] (Ω)" is Re[Zl].
std::string columnName(const std::string& header) {
    const std::size_t unit = header.find(" (");
    return unit == std::string::npos ? header : header.substr(0, unit);
}

// The tables that follow line `from`, up to the next comment or heading:
// each a header, a separator and one row.
std::vector<Table> tablesAfter(const std::vector<std::string>& text, std::size_t from) {
    std::vector<Table> tables;
    for (std::size_t i = from + 1; i < text.size(); ++i) {
        const std::string& line = text[i];
        if (line.starts_with("<!--") || line.starts_with("#")) break;
        if (!line.starts_with("|")) continue;
        const std::vector<std::string> header = cells(line);
        const std::vector<std::string> row = i + 2 < text.size() ? cells(text[i + 2]) : std::vector<std::string>{};
        Table table;
        for (std::size_t c = 0; c < header.size() && c < row.size(); ++c) table[columnName(header[c])] = row[c];
        tables.push_back(table);
        i += 2;
        while (i + 1 < text.size() && text[i + 1].starts_with("|")) ++i;  // rows beyond the first
    }
    return tables;
}

struct GuideCase {
    std::string name;
    Table data, shown;
};

struct GuideReading {
    std::string name;  // of the case whose enlarged plot is read
    bool current;      // "corrente": the current view; "tensione": the voltage view
    double X, Y;
    Table shown;
};

std::vector<GuideCase> casesOfTheGuide() {
    const std::vector<std::string> text = lines(guideText);
    const std::regex marker(R"(<!-- caso: ([a-z0-9-]+) -->)");
    std::vector<GuideCase> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(text[i], m, marker)) continue;
        const std::vector<Table> tables = tablesAfter(text, i);
        out.push_back({m[1], tables.size() > 0 ? tables[0] : Table{}, tables.size() > 1 ? tables[1] : Table{}});
    }
    return out;
}

std::vector<GuideReading> readingsOfTheGuide() {
    const std::vector<std::string> text = lines(guideText);
    const std::regex marker(R"(<!-- lettura: ([a-z0-9-]+) (tensione|corrente) X=([0-9]+) Y=([0-9]+) -->)");
    std::vector<GuideReading> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(text[i], m, marker)) continue;
        const std::vector<Table> tables = tablesAfter(text, i);
        out.push_back({m[1], m[2] == "corrente", std::stod(m[3]), std::stod(m[4]),
                       tables.empty() ? Table{} : tables[0]});
    }
    return out;
}

const std::vector<std::string> dataColumns = {"Re[Zl]", "Im[Zl]", "Re[Zs]", "Im[Zs]", "Vs",
                                               "l/λ",    "Zo",     "x/λ",    "N"};
const std::vector<std::string> shownColumns = {"|V(x)|", "|I(x)|",     "ReZ(x)",     "ImZ(x)",
                                                "P",      "|V(x)| max", "|I(x)| max"};

// What the main window shows for a case's typed texts: the five point
// results, then the plot's maxima (and the texts the enlarged view reads
// back), each read from its field as the commands read them.
struct Shown {
    Table boxes;
    std::string lText;  // the tick l, which the readout reads back
};

Shown shownFor(const Table& data) {
    const auto read = [&](const std::string& column) { return LeggiNumero(data.at(column)); };
    const LineData line{.ReZl = read("Re[Zl]"),
                         .ImZl = read("Im[Zl]"),
                         .ReZs = read("Re[Zs]"),
                         .ImZs = read("Im[Zs]"),
                         .Vs = read("Vs"),
                         .l = read("l/λ"),
                         .Zo = read("Zo")};
    Shown out;
    const PointTexts point =
        pointTexts(line, read("x/λ"), comma, [&](const std::string& V) { out.boxes["|V(x)|"] = V; });
    out.boxes["|I(x)|"] = point.I;
    out.boxes["ReZ(x)"] = point.ReZ;
    out.boxes["ImZ(x)"] = point.ImZ;
    out.boxes["P"] = point.P;

    static const FixedBudget budget{std::uint64_t{1} << 32};
    std::vector<double> V, I;
    const Maxima maxima = CampionaLinea(line, read("N"), V, I, SamplingOptions{.budget = budget, .threads = 1});
    // Both windows show these very texts.
    out.boxes["|V(x)| max"] = maximumText(maxima.Vmax, comma);
    out.boxes["|I(x)| max"] = maximumText(maxima.Imax, comma);
    out.lText = tickTexts(line.l, comma).l;
    return out;
}

// A case's test name: the guide's marker in English (the markers are the
// guide's own, in Italian).
std::string testName(std::string name) {
    static const std::map<std::string, std::string> english = {
        {"adattata", "Matched"},          {"corto", "ShortCircuit"},
        {"aperta", "Open"},               {"quarto-d-onda", "QuarterWave"},
        {"disadattata", "Mismatched"},    {"corto-lambda-quarti", "ShortCircuitAtAQuarterWave"}};
    if (const auto e = english.find(name); e != english.end()) return e->second;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

TEST(GuideTest, HasItsFiveCasesTheLimitAndTwoReadings) {
    std::vector<std::string> names;
    for (const GuideCase& c : casesOfTheGuide()) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"adattata", "corto", "aperta", "quarto-d-onda", "disadattata",
                                               "corto-lambda-quarti"}));
    EXPECT_EQ(readingsOfTheGuide().size(), 2u);
}

class GuideCaseTest : public testing::TestWithParam<GuideCase> {};

TEST_P(GuideCaseTest, ShowsWhatTheProgramShows) {
    const GuideCase& c = GetParam();
    for (const std::string& column : dataColumns) ASSERT_TRUE(c.data.contains(column)) << "no column " << column;
    for (const std::string& column : shownColumns) ASSERT_TRUE(c.shown.contains(column)) << "no column " << column;
    const Shown program = shownFor(c.data);
    for (const std::string& column : shownColumns)
        EXPECT_EQ(c.shown.at(column), program.boxes.at(column)) << column;
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideCaseTest, testing::ValuesIn(casesOfTheGuide()),
                         [](const testing::TestParamInfo<GuideCase>& info) { return testName(info.param.name); });

class GuideReadingTest : public testing::TestWithParam<GuideReading> {};

TEST_P(GuideReadingTest, ReadsWhatTheReadoutShows) {
    const GuideReading& r = GetParam();
    const std::vector<GuideCase> cases = casesOfTheGuide();
    const auto c = std::find_if(cases.begin(), cases.end(), [&](const GuideCase& k) { return k.name == r.name; });
    ASSERT_NE(c, cases.end()) << "no case " << r.name;
    const std::string value = r.current ? "|I(x)|" : "|V(x)|";
    ASSERT_TRUE(r.shown.contains("x/λ") && r.shown.contains(value));

    const Shown program = shownFor(c->data);
    const ReadoutGrid grid{form2Geometry.left, form2Geometry.axisSpan, form2Geometry.baseline};
    const double height = r.current ? form2Geometry.referenceI : form2Geometry.referenceV;
    const std::string& maximum = program.boxes.at(r.current ? "|I(x)| max" : "|V(x)| max");
    const ReadingTexts reading = readingTexts(grid, height, r.X, r.Y, program.lText, maximum, comma);
    EXPECT_EQ(r.shown.at("x/λ"), reading.position);
    EXPECT_EQ(r.shown.at(value), reading.value);
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideReadingTest, testing::ValuesIn(readingsOfTheGuide()),
                         [](const testing::TestParamInfo<GuideReading>& info) {
                             return testName(info.param.name) + (info.param.current ? "_current" : "_voltage");
                         });

}  // namespace
}  // namespace varenko::ui
