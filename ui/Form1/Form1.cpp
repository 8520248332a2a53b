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
#include <string>

#include "core/Fault.h"
#include "ui/Accessibility.h"
#include "ui/Form1/Form1Layout.h"
#include "ui/Form2/Form2.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/LongSteps.h"
#include "ui/Messages.h"
#include "ui/PictureArea.h"
#include "ui/Plot.h"
#include "ui/Rasteriser.h"
#include "ui/Twips.h"
#include "ui/WindowIcon.h"

namespace varenko::ui {

namespace {

// The line fields in the order the commands check them; x/lambda is last and
// only the point calculation checks it.
struct CheckedField {
    const char* control;
    Campo campo;
};
constexpr CheckedField lineFields[] = {
    {"Text1", Campo::ReZl}, {"Text2", Campo::ImZl}, {"Text3", Campo::ReZs}, {"Text4", Campo::ImZs},
    {"Text5", Campo::Vs},   {"Text6", Campo::l},    {"Text8", Campo::Zo},   {"Text7", Campo::x},
};

// The fields of the wavelength-ratio calculator in the order it checks them.
constexpr CheckedField calculatorFields[] = {
    {"Text10", Campo::lMetri}, {"Text11", Campo::kv}, {"Text12", Campo::f}};

// What each preset writes, in the order Text1, Text2, Text3, Text4, Text5,
// Text6, Text8, Text7. The open line is a load of 1E8 ohm, not an infinite one.
constexpr const char* presetFields[] = {"Text1", "Text2", "Text3", "Text4",
                                        "Text5", "Text6", "Text8", "Text7"};
constexpr std::array<std::array<const char*, 8>, 4> presets = {{
    {"50", "0", "50", "0", "100", "1", "50", "0.32"},   // Linea adattata
    {"0", "0", "50", "0", "100", "1", "50", "0.25"},    // Linea chiusa in corto circuito
    {"1E8", "0", "50", "0", "100", "1", "50", "0.25"},  // Linea aperta
    {"", "", "", "", "", "", "", ""},                   // Caso generico
}};

// What the reset empties, in this order.
constexpr const char* resetControls[] = {
    "Text1",   "Text2",   "Text3",   "Text4",   "Text5",   "Text6",   "Text7",
    "Text8",   "Text9",   "Text10",  "Text11",  "Text12",  "Label13", "Label14",
    "Label15", "Label20", "Label32", "Label34", "Label35",
};

// Keyboard order: the line fields as they are checked, N, the calculator,
// the buttons, the presets.
constexpr const char* tabOrder[] = {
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

    auto connect_button = [this](const char* name, void (Form1::*command)()) {
        auto* button = qobject_cast<QAbstractButton*>(controls_.widget(QLatin1String(name)));
        connect(button, &QAbstractButton::clicked, this, command);
    };
    connect_button("Command1", &Form1::Command1_Click);
    connect_button("Command2", &Form1::Command2_Click);
    connect_button("Command3", &Form1::Command3_Click);
    connect_button("Command4", &Form1::Command4_Click);
    connect_button("Command5", &Form1::Command5_Click);
    connect_button("Command6", &Form1::Command6_Click);
    // "Esci" during a long plot stops it and ends the program.
    LongSteps::setClosesWindow(controls_.widget(QStringLiteral("Command5")));
    for (int preset = 1; preset <= 4; ++preset) {
        auto* option = controls_.widget(QStringLiteral("Option%1").arg(preset));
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
    for (const char* name : tabOrder) {
        QWidget* w = controls_.widget(QLatin1String(name));
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    // Nothing else takes the focus; it starts on the first field.
    for (QWidget* w : findChildren<QWidget*>())
        if (std::find(std::begin(tabOrder), std::end(tabOrder), w->objectName()) == std::end(tabOrder))
            w->setFocusPolicy(Qt::NoFocus);
    controls_.widget(QStringLiteral("Text1"))->setFocus();
    setFocusProxy(controls_.widget(QStringLiteral("Text1")));
}

QString Form1::text(const char* control) const {
    QWidget* w = controls_.widget(QLatin1String(control));
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return qobject_cast<QLabel*>(w)->text();
}

void Form1::setText(const char* control, const QString& value) {
    QWidget* w = controls_.widget(QLatin1String(control));
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(value);
    else
        showText(qobject_cast<QLabel*>(w), value);
}

bool Form1::checkField(const char* control, Campo campo) {
    const MessaggiCampo& m = MessaggiDi(campo);
    ControlloCasellaTesto(text(control).toStdString(), m.Frase, m.Frase1, Bandierina, messenger(this));
    return Bandierina == 0;
}

bool Form1::checkLineFields(bool withX) {
    for (const CheckedField& f : lineFields) {
        if (f.campo == Campo::x && !withX) break;
        if (!checkField(f.control, f.campo)) return false;
    }
    return true;
}

bool Form1::checkN() {
    std::int16_t flag = 0;
    const MessaggiCampo& m = MessaggiDi(Campo::N);
    ControlloCasellaTesto1(text("Text9").toStdString(), m.Frase, m.Frase1, flag, messenger(this));
    return flag == 0;
}

DatiLinea Form1::readLine() {
    auto read = [this](const char* control) { return LeggiNumero(text(control).toStdString()); };
    DatiLinea d{};
    d.ReZl = read("Text1");
    d.ImZl = read("Text2");
    d.ReZs = read("Text3");
    d.ImZs = read("Text4");
    d.Vs = read("Text5");
    d.l = l = read("Text6");
    d.Zo = read("Text8");
    return d;
}

void Form1::Command1_Click() {
    runCommand(this, [this] {
        if (!checkLineFields(true)) return;
        const DatiLinea line = readLine();
        const double x = LeggiNumero(text("Text7").toStdString());
        if (x > l) {
            showMessage(this, QStringLiteral("x/lambda non può essere maggiore di l/lambda!"));
            return;
        }
        const std::string sep = decimalSeparator();
        const RisultatiPunto r = CalcoloPunto(line, x, [&](double ModuloV) {
            setText("Label15", toQString(TestoFormato(ModuloV, FormatoPunto, sep)));
        });
        // All four texts are made before any is shown: never half a result.
        const QString I = toQString(TestoFormato(r.ModuloI, FormatoPunto, sep));
        const QString ReZ = toQString(TestoFormato(r.ReZ, FormatoPunto, sep));
        const QString ImZ = toQString(TestoFormato(r.ImZ, FormatoPunto, sep));
        const QString P = toQString(TestoFormato(r.P, FormatoPunto, sep));
        setText("Label20", I);
        setText("Label34", ReZ);
        setText("Label35", ImZ);
        setText("Label32", P);
    });
}

namespace {

// A plot of more samples than this runs its sampling and its drawing off the
// window's thread. Above it they take milliseconds on all cores and far more
// on a machine with few; below it a thread would cost more than it spares.
constexpr double longPlotSamples = 1 << 17;

// The scale height/maximum of a curve, or none where the visible steps will
// meet a fault.
std::optional<double> scaleOf(double height, double maximum) {
    try {
        return quotient(height, maximum);
    } catch (const Fault&) {
        return std::nullopt;
    }
}

}  // namespace

void Form1::plotProfile(PlotTarget& target) {
    runCommand(this, [&] {
        if (!checkLineFields(false) || !checkN()) return;
        const DatiLinea line = readLine();
        const double N = LeggiNumero(text("Text9").toStdString());
        WaitCursor wait;
        LongSteps steps(N + 2 > longPlotSamples);

        // The samples. The main plot is cleared once they are ready, with the
        // first step the windows show; a fault after the arrays were
        // dimensioned clears it as well, as one before the first sample would.
        bool dimensioned = false;  // set on the sampling's thread, read once it has ended
        Massimi m;
        try {
            m = steps.run([&](std::stop_token stop) {
                return CampionaLinea(line, N, ModuliV, ModuliI,
                                     {.budget = *budget_,
                                      .stop = stop,
                                      .dimensioned = [&] { dimensioned = true; }});
            });
        } catch (const Fault&) {
            if (dimensioned) picture()->clear();
            throw;
        }

        // A long plot draws its curves aside, where the windows do not show
        // them, so that Escape meanwhile leaves the windows as they were. A
        // drawing that faults is left to the steps below, which meet the fault
        // at its own point.
        const PlotGeometry& g = target.geometry();
        const std::optional<double> scaleV = scaleOf(g.heightV, m.Vmax);
        const std::optional<double> scaleI = scaleOf(g.heightI, m.Imax);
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
                    drawCurve(into(g.colourV), g, N, ModuliV, *scaleV, stop);
                    if (scaleI) drawCurve(into(g.colourI), g, N, ModuliI, *scaleI, stop);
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
        if (steps.offThread() && scaleV) drawAside(target.picture());

        // The steps the windows show, in order and with no wait between them.
        picture()->clear();
        const std::string sep = decimalSeparator();
        const double kV = quotient(g.heightV, m.Vmax);
        PlotTexts texts{.l = toQString(TestoNumero(l, sep)),
                        .quarter = toQString(TestoNumero(l / 4, sep)),
                        .half = toQString(TestoNumero(l / 2, sep)),
                        .threeQuarters = toQString(TestoNumero(finite(3 * l) / 4, sep)),
                        .maxV = toQString(TestoFormato(m.Vmax, FormatoMassimi, sep)),
                        .maxI = {}};
        setText("Label13", texts.maxV);
        writeTicks(controls_, texts);
        writeMaximumV(controls_, texts);

        target.firstVoltageSegment(texts);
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

        const double kI = quotient(g.heightI, m.Imax);
        texts.maxI = toQString(TestoFormato(m.Imax, FormatoMassimi, sep));
        setText("Label14", texts.maxI);
        if (!put) drawCurve(onto(g.colourI), g, N, ModuliI, kI);
        writeMaximumI(controls_, texts);
        target.firstCurrentSegment(texts);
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
        for (const CheckedField& f : calculatorFields)
            if (!checkField(f.control, f.campo)) return;
        const double length = LeggiNumero(text("Text10").toStdString());
        const double kv = LeggiNumero(text("Text11").toStdString());
        const double f = LeggiNumero(text("Text12").toStdString());
        // l/lambda = l f / (kv c), with c = 300 when f is in MHz and l in metres.
        const double ratio = quotient(finite(f * length), finite(kv * 300));
        l = ratio;
        setText("Text13", toQString(TestoFormato(ratio, FormatoRapporto, decimalSeparator())));
        // The same text with "." for its separator: the field reads the ratio
        // shown in any locale, a negative one too.
        auto* text6 = controls_.field(QStringLiteral("Text6"));
        text6->setText(toQString(TestoIngresso(ratio, FormatoRapporto)));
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
    for (const char* name : resetControls) setText(name, QString());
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
