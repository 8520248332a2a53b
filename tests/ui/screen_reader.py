"""What a screen reader hears of the program, read through AT-SPI as Orca reads it.

Run by screen_reader.sh inside an X server and a D-Bus session of its own:
  python3 screen_reader.py PROGRAM
It turns accessibility on as a screen reader does (the IsEnabled and
ScreenReaderEnabled properties of org.a11y.Status), starts the program on X11,
prints the accessible tree of each window as it goes, and checks it:
- each window is a frame named by its title;
- each field is labelled by its caption (and the caption labels the field),
  a split caption ("l/" and "λ") is one label "l/λ";
- the buttons have clean names, without the captions' stray spaces and pipes;
- nothing hidden or covered is in the tree: every object in it is visible;
- after the commands, each result says its quantity and its number, and a
  field check's message is heard in its box.
Each check prints ok or FAILED; the run goes on past a failed one and ends
with status 1, listing them.
"""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

MAIN_TITLE = "tensioni e correnti in una linea in alta frequenza"
VIEW_TITLE = "Grafico ingrandito della tensione e della corrente lungo la linea"

# The fields of the main window in the order the tree lists them (the layout
# table's), each with the caption it is labelled by.
FIELD_CAPTIONS = ["Re[Zl]", "Im[Zl]", "Re[Zs]", "Im[Zs]", "Vs", "l/λ", "Zo", "x/λ", "N",
                  "l", "kv", "f", "l/λ"]
MAIN_BUTTONS = ["Calcola modulo di V(x) e di I(x)", "Grafico del modulo di V(x) e di I(x)",
                "Visualizza grafico ingrandito", "calcolo di l/lambda", "Azzera", "Esci"]
# A number as the result boxes show it in the C locale ("00.00E+00" and
# "00.000E+00"), and as the readout shows it ("0.000").
SCIENTIFIC = r"-?\d\d\.\d{2,3}E[+-]\d\d"
FIXED = r"-?\d+\.\d{3}"
POINT_RESULTS = ["|V(x)|, modulo della tensione nel punto x",
                 "|I(x)|, modulo della corrente nel punto x",
                 "Re Z(x), parte reale dell'impedenza nel punto x",
                 "Im Z(x), parte immaginaria dell'impedenza nel punto x",
                 "Potenza reale nel punto x"]

failures = []


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def wait_for(find, what, seconds=60):
    """The first true value of find(), tried until seconds have passed."""
    end = time.monotonic() + seconds
    while True:
        try:
            found = find()
        except GLib.GError:
            found = None
        if found:
            return found
        if time.monotonic() > end:
            print("FAILED  " + what + ": not seen in %d s" % seconds, flush=True)
            sys.exit(1)
        time.sleep(0.2)


def children(o):
    # A child that leaves the tree between the count and the question is None.
    return [c for c in (o.getChildAtIndex(i) for i in range(o.childCount)) if c is not None]


def walk(o):
    yield o
    for c in children(o):
        yield from walk(c)


def relations(o, kind):
    return [r.getTarget(i) for r in o.getRelationSet() if r.getRelationType() == kind
            for i in range(r.getNTargets())]


def text_of(o):
    try:
        t = o.queryText()
    except NotImplementedError:
        return None
    return t.getText(0, t.characterCount)


def describe(o):
    """One line of what a screen reader is told of o."""
    line = "%s %r" % (o.getRoleName(), o.name)
    text = text_of(o)
    if text is not None:
        line += " text=%r" % text
    for kind, word in ((pyatspi.RELATION_LABELLED_BY, "labelled-by"),
                       (pyatspi.RELATION_LABEL_FOR, "label-for")):
        targets = relations(o, kind)
        if targets:
            line += " %s=%r" % (word, [t.name for t in targets])
    return line


def dump(o, title, depth=0):
    if depth == 0:
        print("--- " + title, flush=True)
    print("  " * depth + describe(o), flush=True)
    for c in children(o):
        dump(c, title, depth + 1)


def press(o):
    """Presses a button through its action, as a screen reader's user does."""
    action = o.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def named(o, role, name):
    return [c for c in walk(o) if c.getRole() == role and c.name == name]


def the(o, role, name):
    found = named(o, role, name)
    check(len(found) == 1, "one %s named %r" % (str(role)[5:].lower().replace("_", " "), name))
    return found[0] if found else None


def window(app, title):
    for w in children(app):
        if w.name == title:
            return w
    return None


def check_visible(w, title):
    hidden = [describe(o) for o in walk(w) if not o.getState().contains(pyatspi.STATE_VISIBLE)]
    check(not hidden, "%s: nothing hidden in the tree %s" % (title, hidden if hidden else ""))


def check_fields(w):
    fields = [o for o in walk(w) if o.getRole() == pyatspi.ROLE_TEXT]
    got = [[c.name for c in relations(f, pyatspi.RELATION_LABELLED_BY)] for f in fields]
    check(got == [[c] for c in FIELD_CAPTIONS], "each field is labelled by its one caption: %s" % got)
    for f in fields:
        for caption in relations(f, pyatspi.RELATION_LABELLED_BY):
            check(caption.getRole() == pyatspi.ROLE_LABEL and
                  [t.name for t in relations(caption, pyatspi.RELATION_LABEL_FOR)] == [f.name],
                  "the caption %r is a label for %r" % (caption.name, f.name))
    labels = [o.name for o in walk(w) if o.getRole() == pyatspi.ROLE_LABEL]
    check("λ" not in labels and "l/" not in labels and "x/" not in labels,
          "no caption is heard in halves (\"l/\", \"x/\", \"λ\")")


def check_buttons(w, expected):
    buttons = [o.name for o in walk(w) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check(buttons == expected, "buttons named %s" % buttons)
    check(all(b == b.strip() and "|" not in b and "  " not in b for b in buttons),
          "no button name has stray spaces or pipes")


def result(w, quantity):
    found = [o for o in walk(w) if o.getRole() == pyatspi.ROLE_LABEL and o.name.startswith(quantity)]
    return found[0] if len(found) == 1 else None


def message_box(app):
    """The message box shown, its text and its OK button, or None."""
    for w in children(app):
        if w.name == "Varenko" and w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
            return w
    return None


def main():
    program = sys.argv[1]
    # As a screen reader starts: the toolkits are told that one listens.
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", prop, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 10000, None)

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8", LANG="C.UTF-8")
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)  # only as a screen reader turns it on
    proc = subprocess.Popen([program], env=env)
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for(lambda: next((a for a in children(desktop) if a and a.name == "Varenko"), None),
                       "the program on the accessibility bus")
        main_window = wait_for(lambda: window(app, MAIN_TITLE), "the main window")
        wait_for(lambda: main_window.childCount > 0, "the controls of the main window")

        dump(main_window, "the main window at start")
        check(main_window.getRole() == pyatspi.ROLE_FRAME, "the main window is a frame")
        check_fields(main_window)
        check_buttons(main_window, MAIN_BUTTONS)
        check_visible(main_window, "the main window at start")
        check(not named(main_window, pyatspi.ROLE_LABEL, "|V(x)| max="),
              "\"|V(x)| max=\", hidden at start, is not in the tree")

        # The point calculation with the data at start: a short circuit one
        # wavelength long, seen at a quarter wavelength from it, where the
        # voltage is twice the incident 50 V (Vs = 100 V into Zs = Zo).
        press(the(main_window, pyatspi.ROLE_PUSH_BUTTON, "Calcola modulo di V(x) e di I(x)"))
        voltage = wait_for(lambda: (lambda r: r if r and ": " in r.name else None)(
            result(main_window, POINT_RESULTS[0])), "the voltage result")
        for quantity in POINT_RESULTS:
            box = result(main_window, quantity)
            check(box is not None and re.fullmatch(re.escape(quantity) + r"[^:]*: " + SCIENTIFIC, box.name),
                  "the result tells its quantity and its number: %r" % (box.name if box else None))
        check(voltage.name.endswith(": 10.00E+01"), "|V(x)| is 100 V: %r" % voltage.name)

        # The profile plot shows its maxima and their captions.
        press(the(main_window, pyatspi.ROLE_PUSH_BUTTON, "Grafico del modulo di V(x) e di I(x)"))
        wait_for(lambda: named(main_window, pyatspi.ROLE_LABEL, "|I(x)| max="), "\"|I(x)| max=\" once shown")
        for quantity in ("|V(x)| massimo del grafico", "|I(x)| massimo del grafico",
                         "|V(x)| massimo dell'ultimo grafico", "|I(x)| massimo dell'ultimo grafico"):
            box = result(main_window, quantity)
            check(box is not None and re.fullmatch(re.escape(quantity) + r"[^:]*: " + SCIENTIFIC, box.name),
                  "the maximum tells its quantity and its number: %r" % (box.name if box else None))
        dump(main_window, "the main window after the point calculation and the plot")
        check_visible(main_window, "the main window after the plot")

        # The enlarged view, and its readout once the cursor moves over the plot.
        press(the(main_window, pyatspi.ROLE_PUSH_BUTTON, "Visualizza grafico ingrandito"))
        view = wait_for(lambda: window(app, VIEW_TITLE), "the enlarged view")
        wait_for(lambda: view.getState().contains(pyatspi.STATE_SHOWING), "the enlarged view shown")
        time.sleep(1)  # maximised by now
        check(view.getRole() == pyatspi.ROLE_FRAME, "the enlarged view is a frame")
        check_buttons(view, ["Chiudi"])
        check_visible(view, "the enlarged view")
        labels = [o.name for o in walk(view) if o.getRole() == pyatspi.ROLE_LABEL]
        check(".75" not in labels and labels.count("l/λ") == 3 and "λ" not in labels,
              "the labels under the plot are not heard, each split caption is one \"l/λ\"")
        plot = the(view, pyatspi.ROLE_FILLER, "Grafico ingrandito di |V(x)| e |I(x)| lungo la linea")
        if plot is not None:
            ext = plot.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pyatspi.Registry.generateMouseEvent(ext.x + ext.width // 3, ext.y + ext.height // 2,
                                                pyatspi.MOUSE_ABS)
        position = wait_for(lambda: (lambda r: r if r and ": " in r.name else None)(
            result(view, "Posizione x/λ sotto il cursore, in lunghezze d'onda (tensione)")),
            "the readout of the position")
        dump(view, "the enlarged view after a cursor move over the plot")
        check(re.fullmatch(r".*: " + FIXED, position.name) is not None,
              "the readout tells its quantity and its number: %r" % position.name)
        check(result(view, "Corrente |I(x)| sotto il cursore") is None and
              result(view, "Posizione x/λ sotto il cursore, in lunghezze d'onda (corrente)") is None,
              "the readout of the current, hidden in the voltage view, is not in the tree")
        check_visible(view, "the enlarged view after a cursor move")
        press(the(view, pyatspi.ROLE_PUSH_BUTTON, "Chiudi"))

        # The calculator: a field check's message is heard in its box, and a
        # negative length is entered as the ratio shown.
        fields = [o for o in walk(main_window) if o.getRole() == pyatspi.ROLE_TEXT]
        length, ratio_field, result_field = fields[9], fields[5], fields[12]
        length.queryEditableText().setTextContents("0,33")
        press(the(main_window, pyatspi.ROLE_PUSH_BUTTON, "calcolo di l/lambda"))
        box = wait_for(lambda: message_box(app), "the message box of the calculator")
        dump(box, "the message box")
        said = [o.name for o in walk(box) if o.getRole() == pyatspi.ROLE_LABEL]
        check(any(s.startswith("Errore di inserimento dati per la lunghezza fisica della linea l in metri.")
                  for s in said), "the message names the field l: %r" % said)
        press(the(box, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        wait_for(lambda: message_box(app) is None, "the message box closed")
        check(text_of(ratio_field) == "1" and text_of(result_field) == "",
              "a refused field leaves l/λ and its result as they were")
        length.queryEditableText().setTextContents("-0.33")
        press(the(main_window, pyatspi.ROLE_PUSH_BUTTON, "calcolo di l/lambda"))
        wait_for(lambda: text_of(result_field), "the calculator's result")
        check(text_of(result_field) == "-50.0E-02" and text_of(ratio_field) == "-50.0E-02",
              "a negative ratio is entered as shown: %r, %r" % (text_of(result_field), text_of(ratio_field)))

        press(the(main_window, pyatspi.ROLE_PUSH_BUTTON, "Esci"))
        check(proc.wait(timeout=30) == 0, "\"Esci\" ends the program")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    if failures:
        print("%d check(s) failed:\n  %s" % (len(failures), "\n  ".join(failures)), flush=True)
        sys.exit(1)
    print("every check passed", flush=True)


if __name__ == "__main__":
    main()
