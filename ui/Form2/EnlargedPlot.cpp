#include "ui/Form2/EnlargedPlot.h"

#include <QObject>
#include <QWidget>

#include <utility>

#include "ui/Form2/Form2Layout.h"
#include "ui/ScreenFit.h"

namespace varenko::ui {

LoadedForm2::~LoadedForm2() { delete form2_.data(); }

std::unique_ptr<Form2> LoadedForm2::make() const {
    auto made = std::make_unique<Form2>();
    made->placeOn(from_->screen(), ScreenFit::frameOf(from_));  // on the screen the user works on
    return made;
}

Form2* LoadedForm2::load(std::unique_ptr<Form2> made) {
    if (!form2_) {
        if (!made) made = make();
        form2_ = made.release();
        QObject::connect(form2_, &Form2::unloaded, from_, [this] { form2_ = nullptr; });
    }
    return form2_;
}

void LoadedForm2::unload() {
    if (form2_) form2_->close();
}

const PlotGeometry& EnlargedPlot::geometry() const { return form2Geometry.curves; }

PictureArea* EnlargedPlot::picture() {
    Form2* view = view_.get();
    if (!view) {
        if (!unloaded_) unloaded_ = view_.make();
        view = unloaded_.get();
    }
    // Laid out first for the screen it is about to fill, if not yet shown.
    return view->pictureForPlot(ScreenFit::frameOf(view_.from()));
}

void EnlargedPlot::firstVoltageSegment(const PlotTexts& texts) {
    Form2* view = view_.load(std::move(unloaded_));
    // Form2 shows the very texts of Form1: the same values, the same conversions.
    view->writeTicks(texts);
    view->writeMaximumV(texts);
    view->showEnlarged();
}

void EnlargedPlot::firstCurrentSegment(const PlotTexts& texts) { view_.get()->writeMaximumI(texts); }

}  // namespace varenko::ui
