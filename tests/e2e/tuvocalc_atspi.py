"""The running TUVOCalc through AT-SPI, as a screen reader or voice control sees and drives it.

    tuvocalc_atspi.py PID

Reads the tree (roles, names, descriptions, label relations) and each field's text-attribute run,
listens as a screen reader does for what a calculation announces (typed on the real keyboard and
pressed through AT-SPI), then opens the error box with an AT-SPI "Press" and checks that, while it is open, every control is disabled and no action or
text set through AT-SPI changes anything, and that afterwards the focus and the selection are
where they were. Exits 1 if any check failed.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = 0


def ok(what):
    print(f"ok   {what}")


def fail(what):
    global failures
    failures += 1
    print(f"FAIL: {what}", file=sys.stderr)


def expect(what, want, got):
    if got == want:
        ok(f"{what}: {got!r}")
    else:
        fail(f"{what}: expected {want!r}, got {got!r}")


def pump(seconds):
    """Delivers the accessibility events that arrive within `seconds`."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


class Announcements:
    """What the program announces, heard as Orca hears it: `object:announcement` (Qt 6.8 and
    later), and a notification that shows (Orca 43 speaks nothing else of an object that does not
    have the focus)."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(
            self.on_event, "object:announcement", "object:state-changed:showing")

    def on_event(self, event):
        if event.type.startswith("object:announcement"):
            self.heard.append(str(event.any_data))
        elif event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            self.heard.append(event.source.name)

    def take(self, settle=1.0):
        """What was heard up to `settle` seconds after the last event."""
        pump(settle)
        heard, self.heard = self.heard, []
        return heard

    def wait(self, seconds=15):
        deadline = time.monotonic() + seconds
        while not self.heard and time.monotonic() < deadline:
            pump(0.05)
        return self.take()


def keys(*args):
    """Real key presses to the focused window, as the user types them."""
    subprocess.run(["xdotool", *args], check=True)


def wait_until(condition, seconds=30):
    """Asks `condition` every 50 ms until it gives something true; None after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        pump(0)
        try:
            found = condition()
        except Exception:  # the tree changes under us while the program starts or a box closes
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def frame_of(app):
    frames = [c for c in children(app) if c.getRole() == pyatspi.ROLE_FRAME]
    return frames[0] if frames else None


def boxes_of(app):
    return [c for c in children(app) if c.getRole() != pyatspi.ROLE_FRAME
            and c.getState().contains(pyatspi.STATE_SHOWING)]


def find(frame, role, name):
    for child in children(frame):
        if child.getRole() == role and child.name == name:
            return child
    raise LookupError(f"no {pyatspi.Role(role)} named {name!r}")


def action_index(acc, name):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return i
    return None


def press(acc):
    index = action_index(acc, "Press")
    if index is None:
        raise LookupError(f"{acc.name!r} offers no Press")
    acc.queryAction().doAction(index)


def text_of(acc):
    return acc.queryText().getText(0, -1)


def enabled(acc):
    state = acc.getState()
    return state.contains(pyatspi.STATE_ENABLED) or state.contains(pyatspi.STATE_SENSITIVE)


def main():
    pid = int(sys.argv[1])
    app = wait_until(lambda: application(pid), 60)
    if app is None:
        fail("TUVOCalc never appeared on the accessibility bus")
        return
    frame = wait_until(lambda: frame_of(app))
    if frame is None:
        fail("TUVOCalc shows no frame")
        return

    # --- The tree -----------------------------------------------------------------------------
    expect("main window role", "frame", frame.getRoleName())
    expect("main window name", "TUVO Calc", frame.name)
    a1 = find(frame, pyatspi.ROLE_TEXT, "A1")
    a2 = find(frame, pyatspi.ROLE_TEXT, "A2")
    value = find(frame, pyatspi.ROLE_TEXT, "TUVO")
    calc_tuvo = find(frame, pyatspi.ROLE_PUSH_BUTTON, "= >")
    calc_bytes = find(frame, pyatspi.ROLE_PUSH_BUTTON, "< =")
    hex_box = find(frame, pyatspi.ROLE_CHECK_BOX, "HEX")
    expect("= > description", "Calculates the TUVO value from A1 and A2", calc_tuvo.description)
    expect("< = description", "Calculates A1 and A2 from the TUVO value", calc_bytes.description)
    expect("HEX description", "Switches A1 and A2 between decimal and hexadecimal",
           hex_box.description)
    for field, label in ((a1, "A1"), (a2, "A2"), (value, "TUVO")):
        labelled_by = [r.getTarget(0) for r in field.getRelationSet()
                       if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        expect(f"field {label} labelled by",
               [("label", label)], [(t.getRoleName(), t.name) for t in labelled_by])
        caption = find(frame, pyatspi.ROLE_LABEL, label)
        label_for = [r.getTarget(0) for r in caption.getRelationSet()
                     if r.getRelationType() == pyatspi.RELATION_LABEL_FOR]
        expect(f"label {label} labels", [("text", label)],
               [(t.getRoleName(), t.name) for t in label_for])
    expect("texts at start", ["248", "23", "601"], [text_of(f) for f in (a1, a2, value)])

    # --- Whole values -------------------------------------------------------------------------
    # A screen reader speaks a field's value run by run; one run must cover the whole text.
    for text in ("248", "abc"):
        a2.queryEditableText().setTextContents(text)
        runs = sorted({tuple(a2.queryText().getAttributeRun(offset, False)[1:])
                       for offset in range(len(text) + 1)})
        expect(f"attribute runs of {text!r}", [(0, len(text))], runs)

    # --- Results announced --------------------------------------------------------------------
    heard = Announcements()
    a1.queryComponent().grabFocus()
    if not wait_until(lambda: a1.getState().contains(pyatspi.STATE_FOCUSED)):
        fail("A1 did not take the focus")
    keys("key", "ctrl+a")
    keys("type", "--delay", "30", "249")
    keys("key", "Tab")
    keys("type", "--delay", "30", "97")
    expect("announced while typing", [], heard.take())
    keys("key", "Return")
    expect("announced on Enter in A2", ["TUVO 601"], heard.wait())
    expect("texts after Enter", ["249", "97", "601"], [text_of(f) for f in (a1, a2, value)])
    expect("focus after Enter", True, a2.getState().contains(pyatspi.STATE_FOCUSED))
    press(calc_bytes)
    expect("announced on < =", ["A1 249, A2 97"], heard.wait())
    a1.queryEditableText().setTextContents("248")
    expect("announced for text set through AT-SPI", [], heard.take())

    # --- The error box ------------------------------------------------------------------------
    a2.queryEditableText().setTextContents("abc")
    expect("A2 set through AT-SPI", "abc", text_of(a2))
    value.queryEditableText().setTextContents("601")
    a1.queryComponent().grabFocus()
    if not wait_until(lambda: a1.getState().contains(pyatspi.STATE_FOCUSED)):
        fail("A1 did not take the focus")
    a1.queryText().setSelection(0, 1, 3)
    expect("A1 selection before", (1, 3), tuple(a1.queryText().getSelection(0)))
    press_index = action_index(calc_tuvo, "Press")
    press(calc_tuvo)
    boxes = wait_until(lambda: boxes_of(app))
    if not boxes:
        fail("no error box appeared")
        return
    expect("boxes open", 1, len(boxes))
    box = boxes[0]
    ok(f"error box open: {box.getRoleName()} {box.name!r}")
    texts = [c.name for c in
             pyatspi.findAllDescendants(box, lambda c: c.getRole() == pyatspi.ROLE_LABEL)]
    # The quote isolated (FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE).
    if "'\u2068abc\u2069' is not a valid integer value." in texts:
        ok("the box says \"'abc' is not a valid integer value.\"")
    else:
        fail(f"the box's texts are {texts!r}")

    still_enabled = [f"{c.getRoleName()} {c.name!r}" for c in [frame] + children(frame)
                     if enabled(c)]
    expect("controls enabled while the box is open", [], still_enabled)
    expect("Press offered by = > while the box is open", None, action_index(calc_tuvo, "Press"))

    # Through AT-SPI, as voice control would: none of this may do anything.
    for what, act in (
            ("Press on = >", lambda: calc_tuvo.queryAction().doAction(press_index)),
            ("first action of HEX", lambda: hex_box.queryAction().doAction(0)),
            ("A2 set to 97", lambda: a2.queryEditableText().setTextContents("97")),
            ("1 inserted into A2", lambda: a2.queryEditableText().insertText(0, "1", 1))):
        try:
            act()
            ok(f"{what} under the box: done, to be checked below")
        except Exception as e:  # the bridge answers an action a disabled control lacks so
            ok(f"{what} under the box: refused ({e})")
    # A press that was taken would hold the button down until it clicks.
    expect("= > pressed after a Press under the box", False,
           calc_tuvo.getState().contains(pyatspi.STATE_PRESSED))
    expect("HEX pressed after a Press under the box", False,
           hex_box.getState().contains(pyatspi.STATE_PRESSED))
    expect("texts while the box is open", ["248", "abc", "601"],
           [text_of(f) for f in (a1, a2, value)])
    expect("HEX checked while the box is open", False,
           hex_box.getState().contains(pyatspi.STATE_CHECKED))
    expect("boxes open after a second Press", 1, len(boxes_of(app)))

    ok_button = pyatspi.findDescendant(
        box, lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == "OK")
    if ok_button is None:
        fail("the box has no OK button")
        return
    press(ok_button)
    if wait_until(lambda: not boxes_of(app)) is None:
        fail("the box did not close on OK")
        return
    ok("the box closed on OK")
    expect("announced for the error, besides the box", [], heard.take())

    # --- Afterwards ---------------------------------------------------------------------------
    if wait_until(lambda: enabled(calc_tuvo)):
        ok("the controls are enabled again")
    else:
        fail("the controls stayed disabled")
    if wait_until(lambda: a1.getState().contains(pyatspi.STATE_FOCUSED)):
        ok("A1 has the focus again")
    else:
        fail("A1 did not get the focus back")
    expect("A1 selection after", (1, 3), tuple(a1.queryText().getSelection(0)))
    expect("A1 cursor after", 3, a1.queryText().caretOffset)
    expect("texts after", ["248", "abc", "601"], [text_of(f) for f in (a1, a2, value)])
    a2.queryEditableText().setTextContents("97")
    expect("A2 takes text through AT-SPI again", "97", text_of(a2))
    press(calc_tuvo)
    expect("= > calculates again", "345", wait_until(
        lambda: text_of(value) if text_of(value) == "345" else None, 15))


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
