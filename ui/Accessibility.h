#pragma once
// Screen readers hear the value boxes. Qt hands assistive technology only the
// accessible name of a QLabel that has one, never its text, and tells no
// change of that text. The result, maximum and readout boxes of both windows
// are such labels: their name says the quantity, their text is the number.
// Here every text label tells both, through Qt's accessibility interface:
//   name   the accessible name, then ": " and the text shown (the text alone
//          when there is no accessible name, as Qt does);
//   value  the text shown.
// And showText() writes a label and sends the name change that a screen
// reader such as Orca listens for.

class QLabel;
class QString;

namespace varenko::ui {

// Puts the accessibility interface of labels in place for the whole program;
// safe to call more than once.
void installLabelAccessibility();

// The one way to write a value box: sets the label's text and, when it
// changed, tells assistive technology.
void showText(QLabel* label, const QString& text);

}  // namespace varenko::ui
