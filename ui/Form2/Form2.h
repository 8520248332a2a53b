#pragma once
// The enlarged view: the voltage and current profiles at a large scale over a
// fixed grid, with a readout of position and value under the mouse cursor.
// It keeps no numbers of its own: the readout reads the line length and the
// two maxima back from the texts of its own labels, which the enlarged plot
// command of the main window writes.
//
// Lifecycle: created (loaded) hidden by the main window's enlarged plot
// command, shown maximised and not modal; "Chiudi" or closing it from its
// frame hides it, emits unloaded() and deletes it, its drawing and texts with it.

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include "ui/Form2/Form2Layout.h"
#include "ui/Layout.h"
#include "ui/Plot.h"
#include "ui/ScreenFit.h"

class QLabel;
class QRadioButton;
class QScreen;

namespace varenko::ui {

class PictureArea;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);

    const Controls& controls() const { return controls_; }
    PictureArea* picture() const { return controls_.picture(); }

    // Its half of the enlarged plot, as the main window's command writes it:
    // the tick values of the x axis, and each maximum with its "max=" caption.
    void writeTicks(const PlotTexts& texts);
    void writeMaximumV(const PlotTexts& texts);
    void writeMaximumI(const PlotTexts& texts);

    // Puts the window on a screen, at its designed place there, or inside the
    // screen where it does not fit; frame is what the window manager puts
    // around it (the main window's, before this one is shown).
    void placeOn(QScreen* screen, QMargins frame = {});

    // Shows the window maximised and not modal.
    void showEnlarged();

    // The picture the enlarged plot draws into. A view not yet shown is first
    // laid out for the maximised window it is about to be: its screen's
    // available area less frame, the frame the window manager puts around a
    // window.
    PictureArea* pictureForPlot(QMargins frame);

    // The design fills the window at the largest zoom that keeps its
    // proportions, whatever its size: zoom 1 at the designed size.
    double zoom() const { return controls_.zoom(); }

    // The readout for a cursor at (X, Y) twips of the plot area.
    void Picture1_MouseMove(double X, double Y);

signals:
    // The window is going away; it is deleted once control returns to the event loop.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void unload();  // "Chiudi": hide, then unload
    PlotLabels plotLabels() const;  // the ticks and maxima, by this window's table
    static QSize designTwips();  // the window's client area as designed
    void fill(QSize area);
    // The design fills the window's present client area.
    void refill();
    bool awaitingMaximisedSize() const;
    // One view of the readout: x/lambda into positionBox and the value at the
    // cursor's height, full scale maximumLabel at height twips above the
    // baseline, into valueBox.
    void readOut(double X, double Y, form2::Label maximumLabel, double height,
                 QLabel* positionBox, QLabel* valueBox);

    Controls controls_;
    QRadioButton* option1_ = nullptr;  // "Valori della tensione"
    QRadioButton* option2_ = nullptr;  // "Valori della corrente"
    bool unloading_ = false;
    ScreenFit screenFit_;
};

}  // namespace varenko::ui
