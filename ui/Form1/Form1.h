#pragma once
// The main window: the line data, the presets, the point calculation, the
// profile plot, the enlarged plot, the wavelength-ratio calculator, reset
// and exit. Each button runs one command, one of the *_Click members; a
// command that meets a fault stops there with one message.

#include <QMargins>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Linea.h"
#include "engine/MemoryBudget.h"
#include "texts/TestiCampi.h"
#include "ui/Form1/Form1Layout.h"
#include "ui/Form2/EnlargedPlot.h"
#include "ui/Form2/Form2.h"
#include "ui/Layout.h"
#include "ui/Plot.h"
#include "ui/ScreenFit.h"

namespace varenko::ui {

class PictureArea;

// A field a command checks, and the messages it checks it with (the field's
// kind in the texts' table).
struct CheckedField {
    form1::Field control;
    FieldKind kind;
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

    // The line length in wavelengths last read by a command.
    double l = 0.0;
    // The verdict of the last line-field check: 0 passed, 1 a message was shown.
    std::int16_t Bandierina = 0;

    const Controls& controls() const { return controls_; }
    // The whole design at zoom (1: as designed), in a window of its size. The
    // window chooses its own zoom to fit its screen; tests may set another.
    // Maximised or resized, the design fills the window at the largest zoom
    // that keeps its proportions; back at that size it is at that zoom again.
    void setZoom(double zoom);
    double zoom() const { return controls_.zoom(); }
    PictureArea* picture() const { return controls_.picture(); }
    const std::vector<double>& moduliV() const { return *ModuliV; }
    const std::vector<double>& moduliI() const { return *ModuliI; }
    // The enlarged view while it is loaded, otherwise nullptr.
    Form2* form2() const { return form2_.get(); }
    // The memory the plot commands' arrays may take: the machine's unless
    // another is handed in (tests); budget must outlive this window.
    void setMemoryBudget(const MemoryBudget& budget) { budget_ = &budget; }

    void Command1_Click();  // point calculation
    void Command2_Click();  // profile plot
    void Command3_Click();  // wavelength-ratio calculator
    void Command4_Click();  // reset
    void Command5_Click();  // exit
    void Command6_Click();  // enlarged plot
    void Option_Click(int preset);  // presets: 1 matched, 2 short, 3 open, 4 empty

signals:
    // The program is to end: both windows are closed.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString text(form1::Control control) const;
    void setText(form1::Control control, const QString& text);
    // Each field of a command is read once, in the order it is checked: the
    // texts read so far, and whether every one passed.
    bool checkField(const std::string& text, FieldKind kind);
    bool readFields(std::span<const CheckedField> fields, std::vector<std::string>& texts);
    bool readN(std::string& N);
    // The line data of the texts of Text1 ... Text6, Text8; sets l.
    LineData lineOf(const std::vector<std::string>& texts);
    // Both plot commands: the checks, then the steps this window shows in
    // their order, with the two curves drawn into target (ui/PlotCommand.h).
    class MainPlot;
    void plotProfile(PlotTarget& target);
    void setupTabOrder();
    // The zoom and place that keep the whole window on its screen.
    void fitTo(ScreenFit::Cause cause);
    void fitScreen();
    QSize fittedSize() const;  // of the client area, at the fitted zoom
    void fill();

    Controls controls_;
    // The last plot's samples, shared with the pictures that show its long
    // curves (ui/PlotCommand.h).
    SharedModuli ModuliV = std::make_shared<std::vector<double>>();
    SharedModuli ModuliI = std::make_shared<std::vector<double>>();
    QMargins fittedFrame_;          // the frame the window was last fitted with
    double fittedZoom_ = 1.0;       // the zoom that keeps the whole window on its screen
    const MemoryBudget* budget_ = &systemBudget();
    ScreenFit screenFit_;
    LoadedForm2 form2_{this};  // the first to go: the view goes with this window
};

}  // namespace varenko::ui
