#include "ui/Form2/Form2.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <array>
#include <string>

#include "core/Fault.h"
#include "ui/Accessibility.h"
#include "ui/Commands.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/LongSteps.h"
#include "ui/Messages.h"
#include "ui/PictureArea.h"
#include "ui/Placement.h"
#include "ui/PlotPlan.h"
#include "ui/ScreenFit.h"
#include "ui/Twips.h"
#include "ui/WindowIcon.h"

namespace varenko::ui {

namespace {

// The readout captions and boxes of each view: those of the view shown are
// visible, those of the other hidden. "[Veff]" belongs to neither and always shows.
constexpr std::array<form2::Label, 5> VoltageGroup = {"Label32", "Label36", "Label22", "Label21",
                                                      "Label35"};
constexpr std::array<form2::Label, 6> CurrentGroup = {"Label20", "Label39", "Label34",
                                                      "Label15", "Label33", "Label14"};

template <std::size_t N>
void setGroupVisible(const Controls& controls, const std::array<form2::Label, N>& names,
                     bool visible) {
    for (form2::Label name : names) controls.widget(name)->setVisible(visible);
}

std::string textOf(const QLabel* label) { return label->text().toStdString(); }

}  // namespace

Form2::Form2(QWidget* parent)
    : QWidget(parent, Qt::Window),
      // Refilled on every resize, show, change of state, screen or scale, and
      // before every paint, since the events that report a size may come late
      // or out of order; a move changes nothing the view shows.
      screenFit_(this, [this](ScreenFit::Cause cause) {
          if (cause != ScreenFit::Cause::Moved) refill();
      }) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Grafico ingrandito della tensione e della corrente lungo la linea"));
    setWindowIcon(programIcon());
    controls_ = buildLayout(this, form2Layout());
    placeOn(screen());

    option1_ = qobject_cast<QRadioButton*>(controls_.widget(form2::Button("Option1")));
    option2_ = qobject_cast<QRadioButton*>(controls_.widget(form2::Button("Option2")));
    auto* closeButton = qobject_cast<QPushButton*>(controls_.widget(form2::Button("Command1")));
    option1_->setChecked(true);
    setTabOrder(option1_, option2_);
    setTabOrder(option2_, closeButton);

    PictureArea* plot = picture();
    plot->setCursor(Qt::CrossCursor);
    plot->setMouseTracking(true);  // moves without a button pressed are the readout's
    connect(plot, &PictureArea::mouseMoved, this, &Form2::Picture1_MouseMove);
    connect(closeButton, &QPushButton::clicked, this, &Form2::unload);
    // "Chiudi" during a long plot stops it and closes the view.
    LongSteps::setClosesWindow(closeButton);
}

void Form2::placeOn(QScreen* on, QMargins frame) {
    setScreen(on);
    // The size and place it has when the user restores it from maximised. As
    // in the main window, the designed outer size is given to the client area,
    // so that a frame hides none of the controls; on a screen too small for
    // it, it is moved and shrunk by the main window's rule until it lies
    // inside, and the design fills it at that smaller zoom.
    const Placement p = placeOnScreen(on->geometry(), usableGeometry(on), frame, form2Geometry.window);
    resize(zoomedPx(form2Geometry.window.w, p.zoom), zoomedPx(form2Geometry.window.h, p.zoom));
    move(p.topLeft);
}

QSize Form2::designTwips() { return {form2Geometry.window.w, form2Geometry.window.h}; }

void Form2::fill(QSize area) { ui::fill(controls_, fillArea(area, designTwips())); }

bool Form2::awaitingMaximisedSize() const {
    // Shown maximised, the window keeps the size it will be restored to until
    // the window manager gives it the maximised one, which comes before the
    // window is first exposed: till then it keeps the layout made for that
    // size, so the curves are not drawn twice. Once exposed, what it shows is
    // laid out for the size it has, whatever the window manager did.
    const QWindow* window = windowHandle();
    return isMaximized() && !(window && window->isExposed()) && size() == normalGeometry().size();
}

void Form2::refill() {
    if (!awaitingMaximisedSize()) fill(size());
}

PictureArea* Form2::pictureForPlot(QMargins frame) {
    // A view about to appear for the first time, or appearing, is shown
    // maximised: its curves are drawn at once at the zoom it will have then.
    if (!isVisible() || awaitingMaximisedSize())
        fill(screen()->availableGeometry().marginsRemoved(frame).size());
    return picture();
}

void Form2::showEnlarged() {
    // Maximised when it first appears. A view still loaded from an earlier
    // plot keeps the size the user gave it, and comes back in front.
    if (!isVisible())
        showMaximized();
    else
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

PlotLabels Form2::plotLabels() const { return ui::plotLabels<form2::Label>(controls_); }

void Form2::writeTicks(const PlotTexts& texts) { ui::writeTicks(plotLabels(), texts); }

void Form2::writeMaximumV(const PlotTexts& texts) { ui::writeMaximumV(plotLabels(), texts); }

void Form2::writeMaximumI(const PlotTexts& texts) { ui::writeMaximumI(plotLabels(), texts); }

void Form2::Picture1_MouseMove(double X, double Y) {
    if (option1_->isChecked()) {
        setGroupVisible(controls_, VoltageGroup, true);
        setGroupVisible(controls_, CurrentGroup, false);
        // x/lambda = (X - 120) * l / (11880 - 120): position in wavelengths from the load.
        // V = (7680 - Y) * Vmax / (7680 - 180): Veff at the cursor's height.
        readOut(X, Y, "Label27", form2Geometry.referenceV,
                controls_.label(form2::Label("Label36")),
                controls_.label(form2::Label("Label35")));
    }
    if (!option2_->isChecked()) return;
    setGroupVisible(controls_, CurrentGroup, true);
    setGroupVisible(controls_, VoltageGroup, false);
    // I = (7680 - Y) * Imax / (7680 - 660): Aeff at the cursor's height.
    readOut(X, Y, "Label18", form2Geometry.referenceI,
            controls_.label(form2::Label("Label34")), controls_.label(form2::Label("Label33")));
}

void Form2::readOut(double X, double Y, form2::Label maximumLabel, double height,
                    QLabel* positionBox, QLabel* valueBox) {
    const Form2Geometry& g = form2Geometry;
    // A label that cannot be read back (the empty maximum of the current
    // after an enlarged plot stopped before its current curve) leaves this
    // view without a reading: its boxes are emptied. A message on every
    // mouse move, or a fault ending the program, would leave the user no
    // way to go on.
    ReadingTexts reading;
    try {
        reading = readingTexts({g.left, g.axisSpan, g.baseline}, height, X, Y,
                               textOf(controls_.label(form2::Label("Label17"))),
                               textOf(controls_.label(maximumLabel)), decimalSeparator());
    } catch (const Fault&) {
    }
    showText(positionBox, toQString(reading.position));
    showText(valueBox, toQString(reading.value));
}

void Form2::closeEvent(QCloseEvent* event) {
    event->accept();
    unload();
}

void Form2::unload() {
    if (unloading_) return;  // "Chiudi" and the frame's close may both arrive
    unloading_ = true;
    hide();
    emit unloaded();
    deleteLater();
}

}  // namespace varenko::ui
