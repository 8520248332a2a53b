#include "ui/Form1/Form1.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "ui/Accessibility.h"
#include "ui/Commands.h"
#include "ui/Form1/Form1Layout.h"
#include "ui/Form2/EnlargedPlot.h"
#include "ui/LongSteps.h"
#include "ui/Messages.h"
#include "ui/Placement.h"
#include "ui/Plot.h"
#include "ui/PlotCommand.h"
#include "ui/PlotPlan.h"
#include "ui/ScreenFit.h"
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

Form1::Form1(QWidget* parent)
    : QWidget(parent), screenFit_(this, [this](ScreenFit::Cause cause) { fitTo(cause); }) {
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
    ui::fill(controls_, p);
}

void Form1::fitTo(ScreenFit::Cause cause) {
    switch (cause) {
    case ScreenFit::Cause::Screen:
        fitScreen();
        break;
    case ScreenFit::Cause::Size:
        fill();
        break;
    case ScreenFit::Cause::Moved:
    case ScreenFit::Cause::Exposed:
        // The frame is known only once the window manager has put it around
        // the window (or, where the toolkit draws it, once the window is
        // first exposed): with it, the window may no longer fit where it is.
        if (isVisible() && ScreenFit::frameOf(this) != fittedFrame_) fitScreen();
        break;
    case ScreenFit::Cause::Density:
    case ScreenFit::Cause::Painting:
        break;
    }
}

void Form1::fitScreen() {
    QScreen* on = screen();
    fittedFrame_ = ScreenFit::frameOf(this);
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
            showMessage(this, toQString(pointBeyondLineMessage));
            return;
        }
        // |V(x)| is shown as soon as it is known; the four texts that follow
        // are all made before any is shown: never half a result.
        const PointTexts r = pointTexts(line, x, decimalSeparator(),
                                        [this](const std::string& V) { setText("Label15", toQString(V)); });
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
        PlotCommand plot(line, LeggiNumero(textN), ModuliV, ModuliI, *budget_, *picture(), target);

        // The steps the windows show, in order and with no wait between them.
        const PlotLabels labels = plotLabels<form1::Label>(controls_);
        picture()->clear();
        PlotTexts shown = plot.voltageTexts();
        setText("Label13", shown.maxV);
        writeTicks(labels, shown);
        writeMaximumV(labels, shown);
        target.firstVoltageSegment(shown);
        plot.drawVoltage();

        shown.maxI = plot.currentMaximum();
        setText("Label14", shown.maxI);
        plot.drawCurrent();
        writeMaximumI(labels, shown);
        target.firstCurrentSegment(shown);
    });
}

void Form1::Command2_Click() {
    MainPlot target(*this);
    plotProfile(target);
}

void Form1::Command6_Click() {
    EnlargedPlot target(form2_);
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
        l = wavelengthRatio(length, kv, f);
        setText("Text13", toQString(ratioShown(l, decimalSeparator())));
        // The same text with "." for its separator: the field reads the ratio
        // shown in any locale, a negative one too.
        auto* text6 = controls_.field(form1::Field("Text6"));
        text6->setText(toQString(ratioInput(l)));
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
    form2_.unload();
    event->accept();
    emit exitRequested();
}

}  // namespace varenko::ui
