// The texts the main window shows for each case of cases.txt, worked out by
// the very code the window runs (ui/PlotPlan.h, texts/), built for Linux: the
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

#include "core/Memoria.h"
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
        DatiLinea d{};
        d.ReZl = LeggiNumero(f[0]);
        d.ImZl = LeggiNumero(f[1]);
        d.ReZs = LeggiNumero(f[2]);
        d.ImZs = LeggiNumero(f[3]);
        d.Vs = LeggiNumero(f[4]);
        d.l = LeggiNumero(f[5]);
        d.Zo = LeggiNumero(f[6]);
        const double x = LeggiNumero(f[7]);
        const double N = LeggiNumero(f[8]);
        const auto text = [](const auto& step) { return step.ok() ? std::string(step.get()) : std::string("-"); };
        const PointPlan point = planPoint(d, x, separator);
        std::cout << name << '\t' << text(point.V);
        if (point.rest.ok()) {
            const PointTexts& r = point.rest.get();
            std::cout << '\t' << r.I << '\t' << r.ReZ << '\t' << r.ImZ << '\t' << r.P;
        } else {
            std::cout << "\t-\t-\t-\t-";
        }
        std::vector<double> V, I;
        const BudgetFisso budget(std::uint64_t{1} << 34);
        const Step<Massimi> m = samplePlot(d, N, V, I, {.budget = budget});
        if (m.ok()) {
            const PlotGeometry g{};
            const PlotPlan plan = planPlot(g, d.l, m.get(), separator);
            std::cout << '\t' << text(plan.maxV) << '\t' << text(plan.maxI);
        } else {
            std::cout << "\t-\t-";
        }
        std::cout << '\n';
    }
}
