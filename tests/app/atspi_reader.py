# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the running calculator through AT-SPI, as a screen reader does.

First the accessible tree: the name, role and labelling label of every input
and output, the level fields' range, the seconds field's unit, the skill
list's item and that it makes no claim to be editable, the names of the menu
bar and its menu and of the skill list's list, and no container that a
screen reader would read as a control. Then the window is driven with the
keyboard (xdotool) through a whole request while the events a screen reader
listens to are recorded: focus moves (also back from the description window,
and in the skill list's open list), value changes, new and removed text,
selections, announcements and the report's notification. Each field that
gets the focus is read there as a screen reader reads it, and the menu is
reached by F10 and by Alt. Prints what it found for each control and exits
non-zero on any mismatch.

What Qt 6.8 adds is checked where the program runs on it: the report and
each item of the closed skill list announced (Orca 48 speaks no text change
of an object that cannot be edited), and the value text ("valuetext") of the
level fields and the skill list, which Orca 48 reads before a number or the
open list's selected row.

atspi_reader.py WINDOW_TITLE
"""

import subprocess
import sys
import threading
import time

import pyatspi
from gi.repository import GLib

TITLE = sys.argv[1]

# at-spi2-core 2.56 (Debian 13) names the push-button role "button".
ROLE_NAMES = {"button": "push button"}

# What an emptied level field gives as its value text.
EMPTY_VALUE_TEXT = "пусто"

# name, role, text of its own label (None: no label of its own), range
CONTROLS = [
    ("Уровень пета", "spin button", "Уровень пета:", (1, 150)),
    ("Опыт пета", "text", None, None),
    ("Уровень перса", "spin button", "Уровень перса:", (1, 150)),
    ("Опыт перса", "text", None, None),
    ("Желаемый уровень пета", "spin button", "Желаемый уровень пета:", (2, 150)),
    ("Опыт желаемого уровня", "text", None, None),
    ("Время кача в часах", "text", "Время кача (в часах):", None),
    ("Опыт в час", "text", "Кол-во опыта в час", None),
    ("Опыт за убийство 1 моба", "text", "Опыт за убийство 1 моба", None),
    ("Время убийства 1 моба в секундах", "text", "Время убийства 1 моба ", None),
    ("Разведение Существ", "combo box", "Разведение Существ", None),
    ("Печенье", "check box", None, None),
    ("Стабилизатор", "check box", None, None),
    ("Результат", "text", None, None),
    ("Рассчитать", "push button", None, None),
]

# Pet levels 10 to 20, 50 an hour, skill 4, stabiliser, over
# tests/data/ui/exp.ini (level L begins at 100 * (L - 1)^2).
REPORT = (
    "В час ваш пет будет получать 120 опыта\n"
    "Он прокачается с 10 до 20 примерно за 2.3E2 часов\n"
    "Ваш персонаж получит 23333 опыта и станет 16 лвлом"
)

failures = []

# Whether the program runs on a Qt that has what Qt 6.8 adds.
qt68 = False


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def role_of(obj):
    name = obj.getRoleName()
    return ROLE_NAMES.get(name, name)


def walk(obj):
    yield obj
    for child in obj:
        if child is not None:
            yield from walk(child)


def main_window():
    """The window, and whether its Qt has what Qt 6.8 adds."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "petcalc":
                continue
            for window in app:
                if window is not None and window.name == TITLE:
                    version = tuple(int(part) for part in app.toolkitVersion.split(".")[:2])
                    print(f"Qt {app.toolkitVersion}")
                    return window, version >= (6, 8)
        time.sleep(0.2)
    sys.exit(f"no accessible window named {TITLE!r}")


def labelled_by(obj):
    """The labels of obj, in the order a screen reader meets them."""
    labels = []
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return labels


def spoken_name(obj):
    """The name a screen reader says for obj: Orca takes the labels of its
    first "labelled by" relation, and the object's own name only without."""
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return " ".join(relation.getTarget(i).name for i in range(relation.getNTargets()))
    return obj.name


def value_text(obj):
    """The value text an object gives as its attribute, or None."""
    attributes = dict(a.split(":", 1) for a in obj.getAttributes())
    return attributes.get("valuetext")


def value_of(obj):
    value = obj.queryValue()
    return value.currentValue, value.minimumValue, value.maximumValue, value.minimumIncrement


def find(window, name, role):
    for obj in walk(window):
        if obj.name == name and role_of(obj) == role:
            return obj
    return None


def read_tree(window):
    print("What AT-SPI reports for each control:")
    for name, role, label, span in CONTROLS:
        obj = find(window, name, role)
        check(obj is not None, f"no {role} named {name!r}")
        if obj is None:
            continue
        labels = labelled_by(obj)
        own = [l for l in labels if role_of(l) == "label"]
        line = f"  {role} {name!r}: labelled by {[l.name for l in labels]}"
        if label is None:
            check(not own, f"{name!r} is labelled by {[l.name for l in own]}")
        else:
            check(labels and labels[0].name == label and role_of(labels[0]) == "label",
                  f"{name!r} is first labelled by {[l.name for l in labels[:1]]}, not {label!r}")
        if span:
            current, low, high, step = value_of(obj)
            line += f", value {current:g} in {low:g}..{high:g} step {step:g}"
            check((low, high, step) == (span[0], span[1], 1),
                  f"{name!r} has range {low:g}..{high:g} step {step:g}")
            # Typed into as a text field is: Orca 48 keeps the text of an
            # object that is not editable as it first read it.
            state = obj.getState()
            check(state.contains(pyatspi.STATE_EDITABLE) and not state.contains(pyatspi.STATE_READ_ONLY),
                  f"{name!r} does not say it is editable")
            if qt68:
                shown = value_text(obj)
                line += f", value text {shown!r}"
                check(shown == obj.queryText().getText(0, -1),
                      f"{name!r} holding {obj.queryText().getText(0, -1)!r} has the value text {shown!r}")
        if role == "combo box":
            shown = obj.queryText().getText(0, -1)
            line += f", shows {shown!r}"
            check(shown == "0 (+0%)", f"the skill list shows {shown!r}")
            if qt68:
                check(value_text(obj) == shown, f"the skill list's value text is {value_text(obj)!r}")
            # It cannot be typed into, so it must not say it can.
            editable = obj.getState().contains(pyatspi.STATE_EDITABLE)
            check(not editable and "EditableText" not in pyatspi.listInterfaces(obj),
                  f"the skill list claims to be editable: {pyatspi.listInterfaces(obj)}")
            lists = [child.name for child in obj if role_of(child) == "list"]
            check(lists == [name], f"the skill list's list is named {lists}")
        print(line)

    # The unit beside the seconds field is heard with it, in the name a
    # reader says or in the description it adds ("секундах" is not the unit
    # a sighted user reads).
    seconds = find(window, "Время убийства 1 моба в секундах", "text")
    if seconds is not None:
        heard_words = (spoken_name(seconds) + " " + seconds.description).split()
        check("сек" in heard_words,
              f"the seconds field is heard as {spoken_name(seconds)!r}, "
              f"described {seconds.description!r}: no unit")

    menus = [(role_of(obj), obj.name) for obj in walk(window)
             if role_of(obj) in ("menu bar", "popup menu")]
    check(sorted(menus) == [("menu bar", "Главное меню"), ("popup menu", "Меню")],
          f"the menu bar and its menu are named {menus}")

    roles = [role_of(obj) for obj in walk(window)]
    check("layered pane" not in roles, "a page stack is read as a layered pane")
    check(roles.count("frame") == 1, "a panel inside the window is read as a frame")
    for obj in walk(window):
        if role_of(obj) == "label" and obj.getState().contains(pyatspi.STATE_SHOWING):
            targets = [r for r in obj.getRelationSet()
                       if r.getRelationType() == pyatspi.RELATION_LABEL_FOR]
            check(targets, f"the label {obj.name!r} names no field")


# The events a screen reader hears, with marks between the steps.
heard = []


# What each field that got the focus held then, and the line at its caret as
# a screen reader reads it: (name, text, selection, line read).
readings = []


def line_as_read(text):
    """The line at the caret, read as Orca reads it: the line that holds the
    caret's character (the last one when the caret is at the end), spoken run
    by run of its text attributes; a character outside every run is lost."""
    count = text.characterCount
    at = max(0, min(text.caretOffset, count - 1))
    line, start, end = text.getTextAtOffset(at, pyatspi.TEXT_BOUNDARY_LINE_START)
    covered, offset = set(), start
    while offset < end:
        _, run_start, run_end = text.getAttributeRun(offset, False)
        covered.update(range(max(run_start, offset), run_end))
        offset = max(run_end, offset + 1)
    return "".join(c for i, c in enumerate(line, start) if i in covered)


def listen(event):
    try:
        source = (role_of(event.source), event.source.name)
    except Exception:  # the source went away
        source = ("", "")
    data = str(event.any_data)
    if event.type == "object:text-selection-changed" and source[0] in ("text", "spin button"):
        text = event.source.queryText()
        data = repr([tuple(text.getSelection(i)) for i in range(text.getNSelections())])
    if event.type == "object:property-change:accessible-value" and source[0] == "spin button":
        # What a screen reader reads back for the new value.
        data = repr((event.source.queryText().getText(0, -1),
                     value_text(event.source) if qt68 else None))
    heard.append((event.type, source, event.detail1, data))
    if event.type.startswith("focus:") and source[0] in ("text", "spin button"):
        text = event.source.queryText()
        selections = [tuple(text.getSelection(i)) for i in range(text.getNSelections())]
        readings.append((source[1], text.getText(0, -1), selections, line_as_read(text)))


def keys(*names):
    for name in names:
        if name.startswith("type "):
            subprocess.run(["xdotool", "type", "--delay", "50", name[5:]], check=True)
        else:
            subprocess.run(["xdotool", "key", name], check=True)
        time.sleep(0.4)


def step(mark, *names):
    heard.append(("mark", mark, 0, ""))
    keys(*names)
    time.sleep(0.4)


def drive():
    try:
        time.sleep(0.5)
        step("tab", "Tab")
        # Closed with nothing but Escape: on a bare X server no window manager
        # activates the main window again.
        step("description", "F10", "Right", "Return")
        step("description closed", "Escape")
        step("tab after description", "Tab")
        step("back to the pet level", "shift+Tab", "shift+Tab")
        step("up", "Up")
        step("typed level", "ctrl+a", "type 10")
        step("to the desired level", "Tab", "Tab", "Tab", "Tab", "Tab")
        step("typed desired level", "ctrl+a", "type 20")
        step("to the skill", "Tab")
        step("skill", "Down", "Down", "Down")
        step("skill list", "alt+Down")
        step("skill list down", "Down")
        step("skill list cancelled", "Escape")
        step("skill list again", "alt+Down")
        step("skill list down again", "Down")
        step("skill chosen", "Return")
        step("per-hour tab", "Tab", "Left", "Tab")
        step("income", "ctrl+a", "type 50")
        step("stabiliser", "Tab", "Tab", "space")
        step("to the button", "Tab", "Tab")
        step("enter", "Return")
        time.sleep(1)
        step("alt description", "alt", "Right", "Return")
        step("alt description closed", "Escape")
        # Back round to the pet level, whose text is then deleted; the field
        # keeps the focus, as leaving it empty would bring up a warning.
        step("back to the level", "Tab")
        step("level selected", "ctrl+a")
        step("emptied level", "Delete")
        time.sleep(0.5)
    finally:
        GLib.idle_add(pyatspi.Registry.stop)


def segment(mark):
    start = heard.index(("mark", mark, 0, ""))
    end = next((i for i in range(start + 1, len(heard)) if heard[i][0] == "mark"), len(heard))
    return heard[start + 1:end]


def focused(mark):
    return [source for kind, source, _, _ in segment(mark) if kind == "focus:"]


def check_events(window):
    check(focused("tab")[-1:] == [("text", "Опыт пета")], f"Tab: focus {focused('tab')}")
    menu = [source for kind, source, detail, _ in segment("description")
            if kind in ("focus:", "object:state-changed:showing") and detail in (0, 1)]
    check(any(role in ("menu", "popup menu", "menu item") for role, _ in menu),
          f"F10 opened no menu: {menu}")
    check(("text", "Описание программы") in focused("description"),
          f"F10, Right, Enter: focus {focused('description')}")
    # The reader must end up where the keys go, not on the menu item.
    check(focused("description closed")[-1:] == [("text", "Опыт пета")],
          f"closing the description: focus {focused('description closed')}")
    check(focused("tab after description")[-1:] == [("spin button", "Уровень перса")],
          f"Tab after the description: focus {focused('tab after description')}")

    for mark, count in (("up", 1), ("typed level", 1)):
        changes = [e for e in segment(mark)
                   if e[0] == "object:property-change:accessible-value"
                   and e[1] == ("spin button", "Уровень пета")]
        check(len(changes) >= count, f"{mark}: no value change of the pet level")
    pet_level = find(window, "Уровень пета", "spin button")
    desired = value_of(find(window, "Желаемый уровень пета", "spin button"))[0]
    check(desired == 20, f"the desired pet level reads {desired:g}")
    # The last value told while typing 20 is read back as 20.
    read_back = [data for kind, source, _, data in segment("typed desired level")
                 if kind == "object:property-change:accessible-value"
                 and source == ("spin button", "Желаемый уровень пета")]
    check(read_back[-1:] == [repr(("20", "20" if qt68 else None))],
          f"typing 20 into the desired pet level read back {read_back}")
    # Typing over the selected text tells the new text, not that the text
    # became unselected.
    unselected = [data for kind, source, _, data in segment("typed level")
                  if kind == "object:text-selection-changed"
                  and source == ("spin button", "Уровень пета") and data == "[]"]
    check(not unselected, f"typing over the pet level told it unselected: {unselected}")

    skill = ("combo box", "Разведение Существ")
    skill_box = find(window, *reversed(skill))
    told_kinds = ("object:text-changed:insert", "object:announcement")
    items = [data for kind, source, _, data in segment("skill")
             if kind == "object:text-changed:insert" and source == skill]
    check(items == ["1 (+5%)", "2 (+10%)", "3 (+15%)"], f"the skill list told {items}")
    if qt68:
        announced = [data for kind, source, _, data in segment("skill")
                     if kind == "object:announcement" and source == skill]
        check(announced == items, f"the skill list announced {announced}")
    # In the open list the reader is last told the item, not the list; the
    # list opens on the box's item again after a walk cancelled with Escape.
    for mark, item in (("skill list", "3 (+15%)"), ("skill list down", "4 (+20%)"),
                       ("skill list again", "3 (+15%)"),
                       ("skill list down again", "4 (+20%)")):
        check(focused(mark)[-1:] == [("list item", item)], f"{mark}: focus {focused(mark)}")
    told = [(kind, data) for kind, source, _, data in segment("skill list cancelled")
            if source == skill and kind in told_kinds]
    check(not told, f"cancelling the open list told {told}")
    # The chosen item is told once: by the focus coming back to the box.
    told = [(kind, data) for kind, source, _, data in segment("skill chosen")
            if source == skill and (kind == "focus:" or kind in told_kinds)]
    check(len(told) == 1 and told[0][0] == "focus:",
          f"choosing an item in the open list told {told}")
    shown = skill_box.queryText().getText(0, -1)
    check(shown == "4 (+20%)", f"the skill list shows {shown!r} after the open list")
    if qt68:
        check(value_text(skill_box) == shown,
              f"the skill list's value text is {value_text(skill_box)!r} after the open list")

    check(focused("to the button")[-1:] == [("push button", "Рассчитать")],
          f"to the button: focus {focused('to the button')}")
    # Qt 6.4 has no announcements: the report comes as a notification.
    if qt68:
        shown = [data for kind, _, _, data in segment("enter") if kind == "object:announcement"]
    else:
        shown = [source[1] for kind, source, detail, _ in segment("enter")
                 if kind == "object:state-changed:showing" and source[0] == "notification"
                 and detail]
    check(shown == [REPORT], f"Enter on the button announced {shown}")
    check(not focused("enter"), f"the focus moved on Enter: {focused('enter')}")
    report = find(window, "Результат", "text").queryText().getText(0, -1)
    check(report == REPORT, f"the report reads {report!r}")

    # Alt leads on to "Описание" as F10 does.
    check(("text", "Описание программы") in focused("alt description"),
          f"Alt, Right, Enter: focus {focused('alt description')}")
    check(focused("alt description closed")[-1:] == [("push button", "Рассчитать")],
          f"closing the description opened by Alt: focus {focused('alt description closed')}")

    # Read on arrival, with its whole text selected, each field speaks all of
    # its text.
    print("The line at the caret of each field on arrival:")
    for name, text, selections, read in readings:
        print(f"  {name!r}: {text!r}, selected {selections}, read {read!r}")
        if text and selections == [(0, len(text))]:
            check(read == text, f"{name!r} holding {text!r} is read {read!r}")
    # Tab selects a field's text and leaving drops the selection; the focus
    # move tells that, and a selection event of its own would have Orca speak
    # the text once more before the field, and "Текст не выделен" after it.
    told = [source for kind, source, _, _ in segment("to the desired level")
            if kind == "object:text-selection-changed"]
    check(not told, f"Tab through the fields told selection changes of {told}")
    arrived = {name for name, text, selections, _ in readings
               if text and selections == [(0, len(text))]}
    for name in ("Уровень пета", "Опыт пета", "Уровень перса", "Опыт желаемого уровня",
                 "Желаемый уровень пета", "Опыт в час"):
        check(name in arrived, f"{name!r} was never reached with its whole text selected")

    # Ctrl+A and Delete in a level field are told as in a text field: the
    # whole text selected, then that text removed.
    level = ("spin button", "Уровень пета")
    selected = [data for kind, source, _, data in segment("level selected")
                if kind == "object:text-selection-changed" and source == level]
    check(selected[-1:] == [repr([(0, 2)])], f"Ctrl+A in the pet level \"10\" told {selected}")
    removed = [data for kind, source, _, data in segment("emptied level")
               if kind == "object:text-changed:delete" and source == level]
    check(removed == ["10"], f"Delete in the pet level told the removal of {removed}")
    # The selection goes with the text; told apart, Orca said "Текст не
    # выделен" ("text unselected") after Delete.
    unselected = [data for kind, source, _, data in segment("emptied level")
                  if kind == "object:text-selection-changed" and source == level]
    check(not unselected, f"Delete in the pet level told selection changes {unselected}")

    # An emptied level field holds no number, so it tells none: no value
    # change, and no level as its value. AT-SPI has no "no value"; Qt's bridge
    # sends a value it cannot convert as 0, below every level.
    emptied = [e for e in segment("emptied level")
               if e[0] == "object:property-change:accessible-value"
               and e[1] == ("spin button", "Уровень пета")]
    check(not emptied, f"the emptied pet level told a value: {emptied}")
    text = pet_level.queryText().getText(0, -1)
    current, low, _, _ = value_of(pet_level)
    check(text == "" and current < low,
          f"the emptied pet level holds {text!r} and tells the value {current:g}")
    # Where Qt has value texts, the field says it is empty, which Orca 48
    # reads instead of that number.
    if qt68:
        check(value_text(pet_level) == EMPTY_VALUE_TEXT,
              f"the emptied pet level's value text is {value_text(pet_level)!r}")


def main():
    global qt68
    window, qt68 = main_window()
    read_tree(window)
    for kind in ("focus:", "object:property-change:accessible-value",
                 "object:text-changed:insert", "object:text-changed:delete",
                 "object:state-changed:showing", "object:text-selection-changed",
                 "object:announcement"):
        pyatspi.Registry.registerEventListener(listen, kind)
    threading.Thread(target=drive, daemon=True).start()
    pyatspi.Registry.start()
    try:
        check_events(window)
    except Exception:
        failures.append("the window went away")
        raise
    finally:
        if failures:
            print("Events heard:")
            for event in heard:
                print("  ", event[0], event[1], event[2], event[3][:60].replace("\n", " "))
    if failures:
        print(f"{len(failures)} AT-SPI check(s) failed")
        sys.exit(1)
    print("AT-SPI: every control named, labelled and ranged; focus, value, text and "
          "report events heard")


main()
