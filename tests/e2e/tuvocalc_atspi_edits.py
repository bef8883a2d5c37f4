"""Edits made through AT-SPI, as voice control or a screen reader makes them, meet the fields'
limits as typing does: an insertion keeps the text there and adds what fits, a set is cut to the
limit, the cursor ends after what was inserted, and undo takes the edit back.

    tuvocalc_atspi_edits.py PID

Exits 1 if any check failed.
"""

import subprocess
import sys

import pyatspi

from tuvocalc_atspi import (application, boxes_of, expect, fail, find, frame_of, press, text_of,
                            wait_until)
import tuvocalc_atspi as checks

# (name, field, hex, text before, edit, text after, cursor after). An edit is ("insert", at,
# text), ("set", text), ("delete", start, end) or ("paste", at, clipboard).
EDITS = [
    ("insert at 0 into a full field", "A2", False, "255", ("insert", 0, "9"), "255", 0),
    ("insert in the middle, cut", "TUVO", False, "12", ("insert", 1, "999"), "1992", 3),
    ("insert at the end, fits", "A2", False, "25", ("insert", 2, "5"), "255", 3),
    ("insert at the end, cut", "A2", False, "25", ("insert", 2, "59"), "255", 3),
    ("insert at 0, fits", "TUVO", False, "01", ("insert", 0, "6"), "601", 1),
    ("insert into an empty field, cut", "A1", False, "", ("insert", 0, "12345"), "123", 3),
    ("insert ends at a line break", "TUVO", False, "", ("insert", 0, "60\n12"), "60", 2),
    ("set longer than the limit on a full field", "A2", False, "255", ("set", "2559"), "255", 3),
    ("set longer than the limit on an empty field", "A2", False, "", ("set", "2559"), "255", 3),
    ("set replacing a full field, cut", "A1", False, "248", ("set", "98765"), "987", 3),
    ("set within the limit", "TUVO", False, "601", ("set", "2295"), "2295", 4),
    ("delete", "TUVO", False, "601", ("delete", 0, 1), "01", 0),
    ("paste at 0 into a full field", "A2", False, "255", ("paste", 0, "98765"), "255", 0),
    ("paste into an empty field, cut", "A2", False, "", ("paste", 0, "98765"), "987", 3),
    ("paste in the middle, first line", "TUVO", False, "12", ("paste", 1, "9\n8"), "192", 2),
    ("hex: insert at 0, cut", "A1", True, "f", ("insert", 0, "9ab"), "9f", 1),
    ("hex: set on an empty field, cut", "A2", True, "", ("set", "FFF"), "FF", 2),
    ("hex: insert into a full field", "A2", True, "61", ("insert", 1, "0"), "61", 1),
    ("hex: paste at the end, cut", "A1", True, "", ("paste", 0, "f9a"), "f9", 2),
    ("hex: the value field keeps 4", "TUVO", True, "9", ("insert", 1, "12345"), "9123", 4),
]


def offer(text):
    """Puts text on the X clipboard; xclip serves it until someone else owns the clipboard."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # xclip takes the clipboard in the background, after it returns.
    if wait_until(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                         capture_output=True, timeout=5).stdout == text.encode(),
                  10) is None:
        fail(f"the clipboard never held {text!r}")


def settle(field, want):
    """The field's text once it reads `want`, or what it reads after a while."""
    got = wait_until(lambda: [want] if text_of(field) == want else None, 5)
    return want if got is not None else text_of(field)


def set_hex(hex_box, on):
    if hex_box.getState().contains(pyatspi.STATE_CHECKED) != on:
        hex_box.queryAction().doAction(0)
    if wait_until(lambda: hex_box.getState().contains(pyatspi.STATE_CHECKED) == on) is None:
        fail(f"HEX did not turn {'on' if on else 'off'}")


def prepare(hex_box, field, before, hex_mode):
    """The field holding `before` in decimal mode (so that no hex limit cuts it), then the mode."""
    set_hex(hex_box, False)
    editable = field.queryEditableText()
    editable.setTextContents("")
    if before:
        editable.insertText(0, before, len(before))
    settle(field, before)
    set_hex(hex_box, hex_mode)


def edit(field, change):
    editable = field.queryEditableText()
    kind = change[0]
    if kind == "insert":
        editable.insertText(change[1], change[2], len(change[2]))
    elif kind == "set":
        editable.setTextContents(change[1])
    elif kind == "delete":
        editable.deleteText(change[1], change[2])
    elif kind == "paste":
        offer(change[2])
        editable.pasteText(change[1])


def undo(field):
    """Ctrl+Z in the field, from the keyboard."""
    field.queryComponent().grabFocus()
    if not wait_until(lambda: field.getState().contains(pyatspi.STATE_FOCUSED)):
        fail(f"{field.name} did not take the focus")
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+z"], check=True)


def main():
    pid = int(sys.argv[1])
    app = wait_until(lambda: application(pid), 60)
    frame = wait_until(lambda: frame_of(app)) if app is not None else None
    if frame is None:
        fail("TUVOCalc shows no frame")
        return
    fields = {name: find(frame, pyatspi.ROLE_TEXT, name) for name in ("A1", "A2", "TUVO")}
    hex_box = find(frame, pyatspi.ROLE_CHECK_BOX, "HEX")

    for name, field_name, hex_mode, before, change, after, cursor in EDITS:
        field = fields[field_name]
        prepare(hex_box, field, before, hex_mode)
        expect(f"{name}: before", before, text_of(field))
        edit(field, change)
        expect(f"{name}: text", after, settle(field, after))
        expect(f"{name}: cursor", cursor, field.queryText().caretOffset)

    # Undo takes an insertion back whole, a cut one too.
    for name, before, change, after in (
            ("insertion", "25", ("insert", 2, "5"), "255"),
            ("cut insertion", "", ("insert", 0, "12345"), "123"),
            ("cut set", "601", ("set", "98765"), "9876"),
            ("cut paste", "1", ("paste", 1, "98765"), "1987")):
        field = fields["TUVO" if len(after) == 4 else "A2"]
        prepare(hex_box, field, before, False)
        edit(field, change)
        expect(f"undo after an AT-SPI {name}: edited", after, settle(field, after))
        undo(field)
        expect(f"undo after an AT-SPI {name}: undone", before, settle(field, before))
    set_hex(hex_box, False)

    # The box quotes A2 as it was set, isolated: nothing in it reorders the message around it.
    calc_tuvo = find(frame, pyatspi.ROLE_PUSH_BUTTON, "= >")
    for name, a2 in (("right-to-left override", "\u202e23"), ("right-to-left embedding", "\u202b23"),
                     ("right-to-left isolate", "\u206723"), ("Arabic", "\u0627\u0628\u062c")):
        prepare(hex_box, fields["A2"], a2, False)
        press(calc_tuvo)
        boxes = wait_until(lambda: boxes_of(app))
        if not boxes:
            fail(f"{name}: no error box appeared")
            continue
        texts = [c.name for c in pyatspi.findAllDescendants(
            boxes[0], lambda c: c.getRole() == pyatspi.ROLE_LABEL) if c.name]
        isolated = f"'\u2068{a2}\u2069' is not a valid integer value."
        expect(f"{name}: the box's text", True,
               isolated in texts or "\u200e" + isolated in texts)
        ok_button = pyatspi.findDescendant(
            boxes[0], lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == "OK")
        press(ok_button)
        if wait_until(lambda: not boxes_of(app)) is None:
            fail(f"{name}: the box did not close")
            return


if __name__ == "__main__":
    main()
    sys.exit(1 if checks.failures else 0)
