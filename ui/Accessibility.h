#pragma once
// What screen readers hear of the two windows. Qt hands assistive technology
// only the accessible name of a QLabel that has one, never its text, and tells
// no change of that text; it lists every child of a window, hidden or covered;
// and it names a plain QWidget window no window. Here, through Qt's
// accessibility interface:
// - a window built from a layout table is a window, and its children are the
//   controls a user can see: not those hidden, nor those kept silent (under
//   the plot, or the second label of a split caption);
// - a text label that shows a value tells its quantity and its value:
//     name   the accessible name, then ": " and the text shown (the text alone
//            when there is no accessible name, as Qt does);
//     value  the text shown;
// - a caption tells its caption, the whole of it when it is split over two
//   labels ("l/" and "λ" tell "l/λ"), and names its buddy: the field says it
//   is labelled by the caption, the caption that it labels the field;
// - showText() writes a label and sends the name change that a screen reader
//   such as Orca listens for.

class QLabel;
class QString;
class QWidget;

namespace varenko::ui {

// Puts the accessibility interfaces of windows and labels in place for the
// whole program; safe to call more than once.
void installAccessibility();

// A caption told by name, not by its text: the whole of a caption whose text
// is split over two labels.
void nameCaption(QLabel* caption, const QString& name);

// Keeps a control out of what assistive technology is told of its window.
void keepSilent(QWidget* control);

// The one way to write a value box: sets the label's text and, when it
// changed, tells assistive technology.
void showText(QLabel* label, const QString& text);

}  // namespace varenko::ui
