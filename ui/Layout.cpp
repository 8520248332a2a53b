/*
 * Turns a table of rows into the child widgets of a window and re-places them whenever the zoom
 * changes. buildLayout makes the widgets in table order, files them by name in a Controls, links
 * captions in a second pass and ends with a first setZoom at 1. The lookups and later zooms then
 * work from that map and the same rows, which are kept as a span, so the table must outlive the
 * Controls.
 */
#include "ui/Layout.h"

#include <QLabel>
#include <QLineEdit>

#include "ui/Accessibility.h"
#include "ui/PictureArea.h"
#include "ui/Twips.h"
#include "ui/Widgets.h"
#include "ui/WindowIcon.h"

namespace varenko::ui {

QWidget* Controls::widget(const QString& name) const {
    // value() gives null for an unknown name, and qFatal then ends the program, so callers never
    // receive null from here.
    QWidget* w = byName.value(name);
    if (!w) qFatal("Controls::widget: no control named %s", qPrintable(name));
    return w;
}

QLineEdit* Controls::field(const QString& name) const { return qobject_cast<QLineEdit*>(widget(name)); }

QLabel* Controls::label(const QString& name) const { return qobject_cast<QLabel*>(widget(name)); }

PictureArea* Controls::picture() const {
    return qobject_cast<PictureArea*>(widget(QStringLiteral("Picture1")));
}

void Controls::setZoom(double zoom, QPoint origin) {
    zoom_ = zoom;
    origin_ = origin;
    window_->setFont(zoomedFont(defaultPt, false, zoom));
    // Plot lines have no entry in byName, so looking them up here would give null.
    for (const Row& row : rows_)
        if (row.kind != Kind::PlotLine) layOut(row, byName.value(QString::fromLatin1(row.name)), zoom, origin);
}

Controls buildLayout(QWidget* window, std::span<const Row> rows) {
    loadResources();
    installAccessibility();
    Controls controls;
    controls.window_ = window;
    controls.rows_ = rows;
    window->setAutoFillBackground(true);
    setColours(window, Black, Grey);

    PictureArea* picture = nullptr;
    QRect pictureRect;
    for (const Row& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        if (row.kind == Kind::PlotLine) {
            Q_ASSERT(picture);  // plot lines follow their picture in the table
            // For a plot line, w and h are the far end point, not a size: Line1 runs from (120,
            // 7680) to (11880, 7680).
            new DecorationLine(name, QPoint(row.x, row.y), QPoint(row.w, row.h),
                               QColor(row.style.colour),
                               row.style.dotted ? DecorationLine::Style::Dotted
                                                : DecorationLine::Style::Solid,
                               picture);
            continue;
        }
        QWidget* w = makeWidget(row, window);
        w->setObjectName(name);
        if (row.accessibleName) {
            const QString spoken = QString::fromUtf8(row.accessibleName);
            if (row.kind == Kind::Label && *row.text)
                nameCaption(static_cast<QLabel*>(w), spoken);
            else
                w->setAccessibleName(spoken);
        }
        if (row.style.silent || row.kind == Kind::FormLine) keepSilent(w);
        if (row.style.hidden) w->hide();
        if (name == QLatin1String("Picture1")) {
            picture = qobject_cast<PictureArea*>(w);
            pictureRect = QRect(row.x, row.y, row.w, row.h);
        }
        controls.byName.insert(name, w);
    }
    // A second pass, because a caption or the picture may come later in the table than the row
    // that needs it.
    for (const Row& row : rows) {
        if (row.kind == Kind::PlotLine) continue;
        QWidget* w = controls.byName.value(QString::fromLatin1(row.name));
        if (row.caption) controls.label(QString::fromLatin1(row.caption))->setBuddy(w);
        // Under the plot: a control whose middle it covers never shows.
        const QPoint middle = row.kind == Kind::FormLine ? QPoint((row.x + row.w) / 2, (row.y + row.h) / 2)
                                                         : QPoint(row.x + row.w / 2, row.y + row.h / 2);
        // Line4 of Form2 has its middle at (12120, 8640), inside a picture reaching from (240,
        // 930) to about (12375, 8745), so it is silenced.
        if (w != picture && pictureRect.contains(middle)) keepSilent(w);
    }
    if (picture) picture->raise();
    controls.setZoom(1.0);
    return controls;
}

}  // namespace varenko::ui
