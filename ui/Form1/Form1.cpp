#include "ui/Form1/Form1.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Fault.h"
#include "ui/Accessibility.h"
#include "ui/Commands.h"
#include "ui/Form1/Form1Layout.h"
#include "ui/Form2/Form2.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/LongSteps.h"
#include "ui/Messages.h"
#include "ui/PictureArea.h"
#include "ui/Placement.h"
#include "ui/Plot.h"
#include "ui/PlotPlan.h"
#include "ui/Rasteriser.h"
#include "ui/Twips.h"
#include "ui/WindowIcon.h"

namespace varenko::ui {

namespace {

// The line fields in the order the commands check them; x/lambda is last and
// only the point calculation checks it.
constexpr CheckedField lineFields[] = {
    {"Text1", FieldKind::ReZl}, {"Text2", FieldKind::ImZl}, {"Text3", FieldKind::ReZs}, {"Text4", FieldKind::ImZs},
    {"Text5", FieldKind::Vs},   {"Text6", FieldKind::l},    {"Text8", FieldKind::Zo},   {"Text7", FieldKind::x},
};

// The fields of the wavelength-ratio calculator in the order it checks them.
constexpr CheckedField calculatorFields[] = {
    {"Text10", FieldKind::lMetres}, {"Text11", FieldKind::kv}, {"Text12", FieldKind::f}};

// What each preset writes, in the order Text1, Text2, Text3, Text4, Text5,
// Text6, Text8, Text7. The open line is a load of 1E8 ohm, not an infinite one.
constexpr form1::Field presetFields[] = {"Text1", "Text2", "Text3", "Text4",
                                        "Text5", "Text6", "Text8", "Text7"};
constexpr std::array<std::array<const char*, 8>, 4> presets = {{
    {"50", "0", "50", "0", "100", "1", "50", "0.32"},   // Linea adattata
    {"0", "0", "50", "0", "100", "1", "50", "0.25"},    // Linea chiusa in corto circuito
    {"1E8", "0", "50", "0", "100", "1", "50", "0.25"},  // Linea aperta
    {"", "", "", "", "", "", "", ""},                   // Caso generico
}};

// What the reset empties, in this order.
constexpr form1::Control resetControls[] = {
    "Text1",   "Text2",   "Text3",   "Text4",   "Text5",   "Text6",   "Text7",
    "Text8",   "Text9",   "Text10",  "Text11",  "Text12",  "Label13", "Label14",
    "Label15", "Label20", "Label32", "Label34", "Label35",
};

// Keyboard order: the line fields as they are checked, N, the calculator,
// the buttons, the presets.
constexpr form1::Control tabOrder[] = {
    "Text1",    "Text2",    "Text3",    "Text4",    "Text5",    "Text6",    "Text8",
    "Text7",    "Text9",    "Text10",   "Text11",   "Text12",   "Text13",   "Command1",
    "Command2", "Command6", "Command3", "Command4", "Command5", "Option1",  "Option2",
    "Option3",  "Option4",
};

}  // namespace

// The profile plot draws into the main window's own picture.
class Form1::MainPlot final : public PlotTarget {
public:
    explicit MainPlot(Form1& form) : form_(form) {}
    const PlotGeometry& geometry() const override { return form1Geometry.curves; }
    PictureArea* picture() override { return form_.picture(); }

private:
    Form1& form_;
};

// The enlarged plot draws into Form2, loaded just before its first segment so
// that a fault before that leaves it as it was, and shown with that segment.
// A long plot draws its curves before that: into the view loaded, or else into
// a view of its own, made hidden and loaded only with that segment.
class Form1::EnlargedPlot final : public PlotTarget {
public:
    explicit EnlargedPlot(Form1& form) : form_(form) {}
    const PlotGeometry& geometry() const override { return form2Geometry.curves; }
    PictureArea* picture() override {
        // Laid out first for the screen it is about to fill, if not yet shown.
        return (form_.form2_ ? form_.form2_.data() : made())->pictureForPlot(form_.frame());
    }
    void firstVoltageSegment(const PlotTexts& texts) override {
        Form2* view = form_.loadForm2(std::move(unloaded_));
        // Form2 shows the very texts of Form1: the same values, the same conversions.
        view->writeTicks(texts);
        view->writeMaximumV(texts);
        view->showEnlarged();
    }
    void firstCurrentSegment(const PlotTexts& texts) override { form_.form2_->writeMaximumI(texts); }

private:
    Form2* made() {
        if (!unloaded_) {
            unloaded_ = std::make_unique<Form2>();
            unloaded_->placeOn(form_.screen(), form_.frame());  // on the screen the user works on
        }
        return unloaded_.get();
    }

    Form1& form_;
    std::unique_ptr<Form2> unloaded_;  // deleted with the command unless it was loaded
};

Form1::Form1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("tensioni e correnti in una linea in alta frequenza"));
    setWindowIcon(programIcon());
    controls_ = buildLayout(this, form1Layout());
    setZoom(1.0);
    fitScreen();

    auto connect_button = [this](form1::Button name, void (Form1::*command)()) {
        auto* button = qobject_cast<QAbstractButton*>(controls_.widget(name));
        connect(button, &QAbstractButton::clicked, this, command);
    };
    connect_button("Command1", &Form1::Command1_Click);
    connect_button("Command2", &Form1::Command2_Click);
    connect_button("Command3", &Form1::Command3_Click);
    connect_button("Command4", &Form1::Command4_Click);
    connect_button("Command5", &Form1::Command5_Click);
    connect_button("Command6", &Form1::Command6_Click);
    // "Esci" during a long plot stops it and ends the program.
    LongSteps::setClosesWindow(controls_.widget(form1::Button("Command5")));
    constexpr form1::Button options[] = {"Option1", "Option2", "Option3", "Option4"};
    for (int preset = 1; preset <= 4; ++preset) {
        auto* option = controls_.widget(options[preset - 1]);
        connect(qobject_cast<QAbstractButton*>(option), &QAbstractButton::clicked, this,
                [this, preset] { Option_Click(preset); });
    }
    setupTabOrder();
}

Form1::~Form1() { delete form2_.data(); }

void Form1::setZoom(double zoom) {
    // The whole designed size is the client area, so that no frame can hide
    // the bottom row of buttons.
    fittedZoom_ = zoom;
    resize(fittedSize());
    fill();
}

QSize Form1::fittedSize() const {
    const Place& design = form1Geometry.window;
    return {zoomedPx(design.w, fittedZoom_), zoomedPx(design.h, fittedZoom_)};
}

void Form1::fill() {
    // At its fitted size the window shows the design at the fitted zoom, as
    // it opens and as it comes back when restored; at any other size, as
    // maximised or resized by the user, the design fills it at the largest
    // zoom that keeps its proportions, the margin left over shared equally.
    const Place& design = form1Geometry.window;
    const Placement p = size() == fittedSize() ? Placement{fittedZoom_, QPoint()}
                                               : fillArea(size(), QSize(design.w, design.h));
    if (p.zoom == controls_.zoom() && p.topLeft == origin_) return;
    origin_ = p.topLeft;
    controls_.setZoom(p.zoom, p.topLeft);
}

void Form1::resizeEvent(QResizeEvent* event) {
    // The present size, not the event's, which may come late.
    QWidget::resizeEvent(event);
    fill();
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) fill();
}

QMargins Form1::frame() const {
    const QRect outer = frameGeometry(), inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void Form1::fitScreen() {
    QScreen* on = screen();
    fittedFrame_ = frame();
    const Placement p = placeOnScreen(on->geometry(), usableGeometry(on), fittedFrame_, form1Geometry.window);
    // Maximised, or full screen, the window manager gives the size; the
    // fitted one is where the window returns when restored.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        fittedZoom_ = p.zoom;
        fill();
        return;
    }
    if (p.zoom != fittedZoom_ || size() != fittedSize()) setZoom(p.zoom);
    move(p.topLeft);
}

void Form1::watchScreen() {
    // Decided again on another screen, or when this one changes its geometry or scale.
    delete screenWatch_.data();
    screenWatch_ = new QObject(this);
    QScreen* on = screen();
    connect(on, &QScreen::geometryChanged, screenWatch_, [this] { fitScreen(); });
    connect(on, &QScreen::availableGeometryChanged, screenWatch_, [this] { fitScreen(); });
    connect(on, &QScreen::logicalDotsPerInchChanged, screenWatch_, [this] { fitScreen(); });
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!screenWatch_) {
        windowHandle()->installEventFilter(this);
        connect(windowHandle(), &QWindow::screenChanged, this, [this] {
            watchScreen();
            fitScreen();
        });
        watchScreen();
    }
    fitScreen();
}

void Form1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The frame is known only once the window manager has put it around the
    // window: with it, the window may no longer fit where it is.
    if (isVisible() && frame() != fittedFrame_) fitScreen();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // Where the toolkit draws the frame itself (Wayland), it is known once
    // the window is first exposed, and no move follows.
    if (watched == windowHandle() && event->type() == QEvent::Expose && isVisible() &&
        frame() != fittedFrame_)
        fitScreen();
    return QWidget::eventFilter(watched, event);
}

void Form1::setupTabOrder() {
    QWidget* previous = nullptr;
    for (form1::Control name : tabOrder) {
        QWidget* w = controls_.widget(name);
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    // Nothing else takes the focus; it starts on the first field.
    for (QWidget* w : findChildren<QWidget*>())
        if (std::none_of(std::begin(tabOrder), std::end(tabOrder),
                         [&](form1::Control c) { return w->objectName() == QLatin1String(c.name()); }))
            w->setFocusPolicy(Qt::NoFocus);
    controls_.widget(form1::Field("Text1"))->setFocus();
    setFocusProxy(controls_.widget(form1::Field("Text1")));
}

QString Form1::text(form1::Control control) const {
    QWidget* w = controls_.widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return qobject_cast<QLabel*>(w)->text();
}

void Form1::setText(form1::Control control, const QString& value) {
    QWidget* w = controls_.widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(value);
    else
        showText(qobject_cast<QLabel*>(w), value);
}

bool Form1::checkField(const std::string& text, FieldKind kind) {
    const FieldMessages& m = messagesOf(kind);
    ControlloCasellaTesto(text, m.Frase, m.Frase1, Bandierina, messenger(this));
    return Bandierina == 0;
}

bool Form1::readFields(std::span<const CheckedField> fields, std::vector<std::string>& texts) {
    for (const CheckedField& f : fields) {
        texts.push_back(text(f.control).toStdString());
        if (!checkField(texts.back(), f.kind)) return false;
    }
    return true;
}

bool Form1::readN(std::string& N) {
    N = text("Text9").toStdString();
    std::int16_t flag = 0;
    const FieldMessages& m = messagesOf(FieldKind::N);
    ControlloCasellaTesto1(N, m.Frase, m.Frase1, flag, messenger(this));
    return flag == 0;
}

LineData Form1::lineOf(const std::vector<std::string>& texts) {
    LineData d{};
    d.ReZl = LeggiNumero(texts[0]);
    d.ImZl = LeggiNumero(texts[1]);
    d.ReZs = LeggiNumero(texts[2]);
    d.ImZs = LeggiNumero(texts[3]);
    d.Vs = LeggiNumero(texts[4]);
    d.l = l = LeggiNumero(texts[5]);
    d.Zo = LeggiNumero(texts[6]);
    return d;
}

void Form1::Command1_Click() {
    runCommand(this, [this] {
        std::vector<std::string> texts;
        if (!readFields(lineFields, texts)) return;
        const LineData line = lineOf(texts);
        const double x = LeggiNumero(texts[7]);
        if (x > l) {
            showMessage(this, QStringLiteral("x/lambda non può essere maggiore di l/lambda!"));
            return;
        }
        const PointPlan plan = planPoint(line, x, decimalSeparator());
        setText("Label15", toQString(plan.V.get()));
        // All four texts are made before any is shown: never half a result.
        const PointTexts& r = plan.rest.get();
        setText("Label20", toQString(r.I));
        setText("Label34", toQString(r.ReZ));
        setText("Label35", toQString(r.ImZ));
        setText("Label32", toQString(r.P));
    });
}

void Form1::plotProfile(PlotTarget& target) {
    runCommand(this, [&] {
        std::vector<std::string> texts;
        std::string textN;
        if (!readFields(std::span(lineFields).first(7), texts) || !readN(textN)) return;
        const LineData line = lineOf(texts);
        const double N = LeggiNumero(textN);
        WaitCursor wait;
        LongSteps steps(isLongPlot(N));

        // The samples. The main plot is cleared once they are ready, with the
        // first step the windows show; a fault after the arrays were
        // dimensioned clears it as well, as one before the first sample would.
        bool dimensioned = false;  // set on the sampling's thread, read once it has ended
        const Step<Maxima> sampled = steps.run([&](std::stop_token stop) {
            return samplePlot(line, N, ModuliV, ModuliI,
                              {.budget = *budget_, .stop = stop, .dimensioned = [&] { dimensioned = true; }});
        });
        if (!sampled.ok() && dimensioned) picture()->clear();
        const Maxima m = sampled.get();
        const PlotGeometry& g = target.geometry();
        const PlotPlan plan = planPlot(g, l, m, decimalSeparator());

        // A long plot draws its curves aside, where the windows do not show
        // them, so that Escape meanwhile leaves the windows as they were. A
        // drawing that faults is left to the steps below, which meet the fault
        // at its own point; so is a voltage scale that faults.
        std::optional<PictureArea::Draft> drawn;
        // Both curves into a draft of the picture aside (the main plot's empty,
        // the view's as it is), as a long step.
        const auto drawAside = [&](PictureArea* aside) {
            drawn = aside->draft(aside == picture());
            auto into = [&](QRgb colour) {
                return [&, colour](std::size_t points, const PointSource& source) {
                    return drawn->drawPolyline(points, source, colour);
                };
            };
            try {
                steps.run([&](std::stop_token stop) {
                    drawCurve(into(g.colourV), g, N, ModuliV, plan.scaleV.get(), stop);
                    if (plan.scaleI.ok()) drawCurve(into(g.colourI), g, N, ModuliI, plan.scaleI.get(), stop);
                });
            } catch (const Fault&) {
                drawn.reset();
            } catch (const Cancelled&) {
                // A cancelled plot gives its memory back: the arrays would
                // hold a profile that was never shown.
                std::vector<double>().swap(ModuliV);
                std::vector<double>().swap(ModuliI);
                throw;
            }
        };
        if (steps.offThread() && plan.scaleV.ok()) drawAside(target.picture());

        // The steps the windows show, in order and with no wait between them.
        picture()->clear();
        const double kV = plan.scaleV.get();
        PlotTexts shown{.l = toQString(plan.l.get()),
                        .quarter = toQString(plan.quarter.get()),
                        .half = toQString(plan.half.get()),
                        .threeQuarters = toQString(plan.threeQuarters.get()),
                        .maxV = toQString(plan.maxV.get()),
                        .maxI = {}};
        setText("Label13", shown.maxV);
        writeTicks(controls_, shown);
        writeMaximumV(controls_, shown);

        target.firstVoltageSegment(shown);
        PictureArea* plot = target.picture();
        // Both curves at once when they were drawn aside; the picture cannot
        // show the one before the other in between.
        bool put = drawn && plot->put(std::move(*drawn));
        // The picture was resized or zoomed meanwhile: the curves are drawn
        // again aside at what it is now, still off the window's thread, until
        // they fit.
        while (drawn && !put) {
            drawAside(plot);
            put = drawn && plot->put(std::move(*drawn));
        }
        auto onto = [&](QRgb colour) {
            return [&, colour](std::size_t points, const PointSource& source) {
                return plot->drawPolyline(points, source, colour);
            };
        };
        if (!put) drawCurve(onto(g.colourV), g, N, ModuliV, kV);

        const double kI = plan.scaleI.get();
        shown.maxI = toQString(plan.maxI.get());
        setText("Label14", shown.maxI);
        if (!put) drawCurve(onto(g.colourI), g, N, ModuliI, kI);
        writeMaximumI(controls_, shown);
        target.firstCurrentSegment(shown);
    });
}

void Form1::Command2_Click() {
    MainPlot target(*this);
    plotProfile(target);
}

Form2* Form1::loadForm2(std::unique_ptr<Form2> made) {
    if (!form2_) {
        if (!made) {
            made = std::make_unique<Form2>();
            made->placeOn(screen(), frame());  // on the screen the user works on
        }
        form2_ = made.release();
        connect(form2_, &Form2::unloaded, this, [this] { form2_ = nullptr; });
    }
    return form2_;
}

void Form1::unloadForm2() {
    if (form2_) form2_->close();
}

void Form1::Command6_Click() {
    EnlargedPlot target(*this);
    plotProfile(target);
}

void Form1::Command3_Click() {
    runCommand(this, [this] {
        // Checked as the line fields are, in this order, before anything changes.
        std::vector<std::string> texts;
        if (!readFields(calculatorFields, texts)) return;
        const double length = LeggiNumero(texts[0]);
        const double kv = LeggiNumero(texts[1]);
        const double f = LeggiNumero(texts[2]);
        const RatioPlan plan = planRatio(length, kv, f, decimalSeparator());
        l = plan.ratio.get();
        setText("Text13", toQString(plan.shown.get()));
        // The same text with "." for its separator: the field reads the ratio
        // shown in any locale, a negative one too.
        auto* text6 = controls_.field(form1::Field("Text6"));
        text6->setText(toQString(plan.input.get()));
        QPalette pal = text6->palette();
        pal.setColor(QPalette::Text, QColor(Blue));
        text6->setPalette(pal);
    });
}

void Form1::Option_Click(int preset) {
    const auto& values = presets[std::size_t(preset - 1)];
    for (std::size_t i = 0; i < values.size(); ++i)
        setText(presetFields[i], QString::fromLatin1(values[i]));
}

void Form1::Command4_Click() {
    for (form1::Control name : resetControls) setText(name, QString());
}

void Form1::Command5_Click() { close(); }

void Form1::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, as "Esci" does, also while
    // the enlarged view is open.
    unloadForm2();
    event->accept();
    emit exitRequested();
}

}  // namespace varenko::ui
