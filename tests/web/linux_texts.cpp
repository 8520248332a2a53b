// The texts the main window shows for each case of cases.txt, worked out by
// the very code the window runs (ui/PlotPlan.h, engine/Sampler.h, texts/), built for Linux: the
// browser test compares the page's texts with these. One line a case: the
// name, then |V(x)|, |I(x)|, ReZ(x), ImZ(x), the power, |V(x)| max and
// |I(x)| max, tab-separated, "-" where the command meets a fault.
//
//   linux_texts CASES SEPARATOR

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Fault.h"
#include "core/Linea.h"
#include "engine/MemoryBudget.h"
#include "engine/Sampler.h"
#include "texts/TestiCampi.h"
#include "ui/PlotPlan.h"

using namespace varenko;
using namespace varenko::ui;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: linux_texts CASES SEPARATOR\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const std::string separator = argv[2];
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        std::vector<std::string> f(9);
        fields >> name;
        for (std::string& t : f) fields >> t;
        LineData d{};
        d.ReZl = LeggiNumero(f[0]);
        d.ImZl = LeggiNumero(f[1]);
        d.ReZs = LeggiNumero(f[2]);
        d.ImZs = LeggiNumero(f[3]);
        d.Vs = LeggiNumero(f[4]);
        d.l = LeggiNumero(f[5]);
        d.Zo = LeggiNumero(f[6]);
        const double x = LeggiNumero(f[7]);
        const double N = LeggiNumero(f[8]);
        // Each result as the command makes it: "-" from the fault on.
        std::string V = "-";
        PointTexts r{"-", "-", "-", "-"};
        try {
            r = pointTexts(d, x, separator, [&](const std::string& v) { V = v; });
        } catch (const Fault&) {
        }
        std::cout << name << '\t' << V << '\t' << r.I << '\t' << r.ReZ << '\t' << r.ImZ << '\t' << r.P;
        std::string maxV = "-", maxI = "-";
        try {
            std::vector<double> moduliV, moduliI;
            const FixedBudget budget(std::uint64_t{1} << 34);
            const Maxima m = CampionaLinea(d, N, moduliV, moduliI, {.budget = budget});
            maxV = maximumText(m.Vmax, separator);
            maxI = maximumText(m.Imax, separator);
        } catch (const Fault&) {
        }
        std::cout << '\t' << maxV << '\t' << maxI;
        std::cout << '\n';
    }
}
