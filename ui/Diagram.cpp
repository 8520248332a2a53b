/*
 * Reads the SVG as a stream and paints each element as it is met, so later elements cover earlier
 * ones and no document tree is built. A stack of styles follows the nesting: a start element
 * pushes its parent's style with its own attributes laid over it, and its end pops it. The svg
 * element sets the painter's transform, so shapes are built in viewBox units. Rectangles, circles,
 * paths and text outlines become painter paths that share one fill and stroke routine.
 */
#include "ui/Diagram.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

#include "ui/WindowIcon.h"

namespace varenko::ui {

namespace {

// The presentation attributes an element gets from itself and its groups.
struct Style {
    QString fill = QStringLiteral("#000000");
    QString stroke = QStringLiteral("none");
    double strokeWidth = 1.0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    QString family = QStringLiteral("sans-serif");
    double fontSize = 16.0;
    bool italic = false;
    QString anchor = QStringLiteral("start");
};

// Takes the parent's style by value and overwrites only the attributes present, so siblings never
// see each other's changes.
Style inherit(Style s, const QXmlStreamAttributes& a) {
    auto has = [&](const char* name) { return a.hasAttribute(QLatin1String(name)); };
    auto text = [&](const char* name) { return a.value(QLatin1String(name)).toString(); };
    if (has("fill")) s.fill = text("fill");
    if (has("stroke")) s.stroke = text("stroke");
    if (has("stroke-width")) s.strokeWidth = text("stroke-width").toDouble();
    if (has("stroke-linecap")) {
        const QString cap = text("stroke-linecap");
        s.cap = cap == QLatin1String("square") ? Qt::SquareCap
                : cap == QLatin1String("round") ? Qt::RoundCap : Qt::FlatCap;
    }
    // Only the first family of a list is kept: "Arial, sans-serif" gives "Arial".
    if (has("font-family")) s.family = text("font-family").split(QLatin1Char(',')).first().trimmed();
    if (has("font-size")) s.fontSize = text("font-size").toDouble();
    // Any style but normal slants the text, oblique included.
    if (has("font-style")) s.italic = text("font-style") != QLatin1String("normal");
    if (has("text-anchor")) s.anchor = text("text-anchor");
    return s;
}

// A missing attribute, or one that is not a plain number, reads as 0.
double number(const QXmlStreamAttributes& a, const char* name) {
    return a.value(QLatin1String(name)).toDouble();
}

// Fills and strokes a shape as its style says.
void paint(QPainter& p, const Style& s, const QPainterPath& shape) {
    // The fill goes first, so the inner half of the outline stays visible on top of it.
    if (s.fill != QLatin1String("none")) p.fillPath(shape, QColor(s.fill));
    if (s.stroke != QLatin1String("none")) {
        QPen pen(QColor(s.stroke), s.strokeWidth, Qt::SolidLine, s.cap, Qt::MiterJoin);
        pen.setMiterLimit(4.0);  // SVG's default
        p.strokePath(shape, pen);
    }
}

// A path's data of absolute M, L, Q, T and Z commands; false on any other.
bool pathData(const QString& d, QPainterPath& path) {
    // Tokens are split at spaces and commas only, so a command letter must stand apart: "M 0 0" is
    // read, "M0 0" is refused.
    const QStringList tokens = QString(d).replace(QLatin1Char(','), QLatin1Char(' '))
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QPointF control, current;
    QChar command;
    qsizetype i = 0;
    auto point = [&]() {
        // Past the last token value() gives an empty string, which reads as 0, so a short list
        // cannot index out of range.
        const double x = tokens.value(i).toDouble(), y = tokens.value(i + 1).toDouble();
        i += 2;
        return QPointF(x, y);
    };
    while (i < tokens.size()) {
        // A number here leaves the previous command in force: "L 1 2 3 4" draws two lines.
        if (tokens[i].size() == 1 && tokens[i][0].isLetter()) command = tokens[i++][0];
        switch (command.unicode()) {
        // Further pairs after a move are lines, hence the switch to L. Setting control to the
        // current point makes a T that follows M or L run straight.
        case 'M': current = control = point(); path.moveTo(current); command = QLatin1Char('L'); break;
        case 'L': current = control = point(); path.lineTo(current); break;
        case 'Q': control = point(); current = point(); path.quadTo(control, current); break;
        // The new control point mirrors the last one through the current point: control (5,5) and
        // current (10,0) give (15,-5). It must be computed before current is overwritten.
        case 'T': control = 2 * current - control; current = point(); path.quadTo(control, current); break;
        // Clearing the command makes a number straight after Z fail instead of looping without
        // consuming it.
        case 'Z': path.closeSubpath(); command = QChar(); break;
        default: return false;
        }
    }
    return true;
}

// A text's outline at its baseline point, in the font the program carries;
// italic is the upright outline slanted, the same on every system.
QPainterPath textOutline(const Style& s, QPointF at, const QString& text) {
    QFont font(s.family == QLatin1String("sans-serif") ? QStringLiteral("Liberation Sans") : s.family);
    font.setPixelSize(qRound(s.fontSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, text);
    double x = at.x();
    // The anchor moves the start leftwards: with an advance of 40, middle shifts by 20 and any
    // other value but start by 40.
    if (s.anchor != QLatin1String("start")) {
        const double advance = QFontMetricsF(font).horizontalAdvance(text);
        x -= s.anchor == QLatin1String("middle") ? advance / 2 : advance;
    }
    QTransform place = QTransform::fromTranslate(x, at.y());
    // The slant applies before the move, so it pivots on the baseline. With y pointing down, a
    // point 10 above it (y = -10) shifts 2 to the right.
    if (s.italic) place = QTransform(1, 0, -0.2, 1, 0, 0) * place;
    return place.map(glyphs);
}

}  // namespace

bool drawDiagram(QPainter& p, const QByteArray& svg, QRectF target) {
    loadFonts();
    QXmlStreamReader xml(svg);
    // The bottom entry holds the defaults and stays, since each pop answers one push; back() is
    // therefore valid for the root element too.
    std::vector<Style> styles{Style{}};
    bool known = true;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            styles.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        const Style s = inherit(styles.back(), a);
        styles.push_back(s);
        const auto name = xml.name();
        QPainterPath shape;
        if (name == QLatin1String("svg")) {
            const QStringList box = a.value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Without a viewBox the width and height attributes stand in, and the origin below
            // reads as 0.
            const double w = box.value(2, a.value(QLatin1String("width")).toString()).toDouble();
            const double h = box.value(3, a.value(QLatin1String("height")).toString()).toDouble();
            p.translate(target.topLeft());
            if (w > 0 && h > 0) p.scale(target.width() / w, target.height() / h);
            // Points meet these transforms in reverse order. With viewBox "10 20 200 100" and a
            // 400 by 200 target, (10,20) first becomes (0,0), is scaled by 2, then lands on the
            // target's top left corner.
            p.translate(-box.value(0).toDouble(), -box.value(1).toDouble());
            continue;
        }
        if (name == QLatin1String("g")) continue;
        if (name == QLatin1String("rect")) {
            shape.addRect(number(a, "x"), number(a, "y"), number(a, "width"), number(a, "height"));
        } else if (name == QLatin1String("line")) {
            shape.moveTo(number(a, "x1"), number(a, "y1"));
            shape.lineTo(number(a, "x2"), number(a, "y2"));
            Style open = s;
            open.fill = QStringLiteral("none");  // a line has no inside
            paint(p, open, shape);
            continue;
        } else if (name == QLatin1String("circle")) {
            const double r = number(a, "r");
            shape.addEllipse(QPointF(number(a, "cx"), number(a, "cy")), r, r);
        } else if (name == QLatin1String("path")) {
            // pathData stands first so that it runs even after something unknown was met; what it
            // built before a bad command is still painted.
            known = pathData(a.value(QLatin1String("d")).toString(), shape) && known;
        } else if (name == QLatin1String("text")) {
            const QPointF at(number(a, "x"), number(a, "y"));
            shape = textOutline(s, at, xml.readElementText());
            styles.pop_back();  // readElementText consumed the end of the element
        } else {
            known = false;
            // Skips the children as well and consumes the end element, so the style pushed above
            // has to be popped here.
            xml.skipCurrentElement();
            styles.pop_back();
            continue;
        }
        paint(p, s, shape);
    }
    p.restore();
    return known && !xml.hasError();
}

}  // namespace varenko::ui
