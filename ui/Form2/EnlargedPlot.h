#pragma once
// The enlarged view as the main window keeps it, and what its enlarged plot
// (Command6) draws into: Form2, loaded just before the plot's first segment,
// so that a fault before that leaves the view as it was, and shown with
// that segment.

#include <QPointer>

#include <memory>

#include "ui/Form2/Form2.h"
#include "ui/Plot.h"

class QWidget;

namespace varenko::ui {

// The enlarged view while it is loaded: made on the screen of the window
// that loads it, gone once it is closed ("Chiudi", its frame). Deleted with
// this object, as the view goes with the main window.
class LoadedForm2 {
public:
    explicit LoadedForm2(QWidget* from) : from_(from) {}
    ~LoadedForm2();
    LoadedForm2(const LoadedForm2&) = delete;
    LoadedForm2& operator=(const LoadedForm2&) = delete;

    // The view while it is loaded, otherwise nullptr.
    Form2* get() const { return form2_; }
    // A view made hidden, on the screen the user works on, not yet loaded.
    std::unique_ptr<Form2> make() const;
    // Loads the view unless it is loaded: made, when given, else a new one.
    Form2* load(std::unique_ptr<Form2> made = {});
    // Closes the view, if loaded.
    void unload();
    // The window that loads it, whose screen and frame it takes.
    QWidget* from() const { return from_; }

private:
    QWidget* from_;
    QPointer<Form2> form2_;
};

// A long plot draws its curves before the first segment: into the view
// loaded, or else into a view of its own, made hidden and loaded only with
// that segment.
class EnlargedPlot final : public PlotTarget {
public:
    explicit EnlargedPlot(LoadedForm2& view) : view_(view) {}
    const PlotGeometry& geometry() const override;
    PictureArea* picture() override;
    void firstVoltageSegment(const PlotTexts& texts) override;
    void firstCurrentSegment(const PlotTexts& texts) override;

private:
    LoadedForm2& view_;
    std::unique_ptr<Form2> unloaded_;  // deleted with the command unless it was loaded
};

}  // namespace varenko::ui
