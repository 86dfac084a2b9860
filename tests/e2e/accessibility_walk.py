#!/usr/bin/python3
"""Walks the accessibility tree of the running client over AT-SPI, page by
page, as a screen reader sees it. Every interactive node that is showing must
have a role from the expected set and a name without icon glyphs; a page's
navigation entry is the one selected page tab. Prints one line of figures per
page and every fault; exits 1 when there is a fault.

Usage: accessibility_walk.py PID [login]
"""

import subprocess
import sys
import time

import gi
from gi.repository import GLib

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

INTERACTIVE_ROLES = {
    "push button", "toggle button", "check box", "radio button", "page tab",
    "menu item", "check menu item", "radio menu item", "text", "entry",
    "password text", "combo box", "list", "list item", "table", "table cell",
    "tree", "tree item", "slider", "spin button", "link", "scroll bar",
}
# A focus stop that only scrolls: a region, read by its name.
REGION_ROLES = {"panel"}
# Roles that say nothing about what a focus stop does.
# Long lists are sampled: their rows are alike.
ROWS_SAMPLED = 12
NODES_AT_MOST = 4000
STEP_SECONDS = 20


def states(node):
    return node.get_state_set()


def showing(node):
    s = states(node)
    return s.contains(Atspi.StateType.SHOWING) and s.contains(Atspi.StateType.VISIBLE)


def has_glyph(text):
    return any(0xE000 <= ord(c) <= 0xF8FF or ord(c) >= 0xF0000 for c in text)


def children(node):
    count = node.get_child_count()
    role = node.get_role_name()
    if role in ("list", "table", "tree"):
        count = min(count, ROWS_SAMPLED)
    for i in range(count):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def walk(root):
    seen = []
    stack = [root]
    while stack and len(seen) < NODES_AT_MOST:
        node = stack.pop()
        try:
            if not showing(node):
                continue
            seen.append(node)
            stack.extend(reversed(list(children(node))))
        except gi.repository.GLib.Error:
            continue
    return seen


def interactive(node):
    s = states(node)
    return s.contains(Atspi.StateType.FOCUSABLE) or node.get_role_name() in (
        "push button", "toggle button", "check box", "radio button", "page tab", "link")


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def windows(pid):
    app = application(pid)
    return [] if app is None else [w for w in children(app) if showing(w)]


def all_nodes(pid):
    nodes = []
    for window in windows(pid):
        nodes.extend(walk(window))
    return nodes


def find(pid, role, name=None, start=None):
    for node in (walk(start) if start is not None else all_nodes(pid)):
        if node.get_role_name() == role and (name is None or node.get_name() == name):
            return node
    return None


def wait_for(what, timeout=STEP_SECONDS):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        time.sleep(0.2)
    return None


def press(node):
    for i in range(node.get_n_actions()):
        if node.get_action_name(i) in ("Press", "press", "click", "ShowMenu", "showMenu"):
            return node.do_action(i)
    return node.do_action(0) if node.get_n_actions() else False


def click(node):
    # Rows open on a click: the pointer goes where the reader says the row is.
    box = node.get_extents(Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "1"], check=False, timeout=10)


def x_windows(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), ""],
                           capture_output=True, text=True, check=False, timeout=10)
    return len(found.stdout.split())


def keys(names):
    subprocess.run(["xdotool", "key", "--delay", "80"] + names, check=False, timeout=10)


faults = []


def check_page(pid, page, tab=None):
    nodes = all_nodes(pid)
    checked = roles_ok = names_ok = 0
    for node in nodes:
        if not interactive(node):
            continue
        checked += 1
        role = node.get_role_name()
        name = node.get_name() or ""
        parent = node.get_parent()
        where = f"{page}: {role} '{name}' in {parent.get_role_name()} '{parent.get_name()}'"
        if role in INTERACTIVE_ROLES or (role in REGION_ROLES and name.strip()):
            roles_ok += 1
        else:
            faults.append(f"{where}: role not one of a control")
        if name.strip() and not has_glyph(name):
            names_ok += 1
        else:
            faults.append(f"{where}: no usable name")
    for node in nodes:
        text = (node.get_name() or "") + (node.get_description() or "")
        if has_glyph(text):
            faults.append(f"{page}: {node.get_role_name()} reads a glyph")
        if "<p" in (node.get_description() or ""):
            faults.append(f"{page}: {node.get_role_name()} '{node.get_name()}' reads markup")
    if tab is not None:
        selected = [n.get_name() for n in nodes if n.get_role_name() == "page tab"
                    and n.get_name() in SIDEBAR
                    and states(n).contains(Atspi.StateType.SELECTED)]
        if selected != [tab]:
            faults.append(f"{page}: selected navigation entries {selected}, not [{tab}]")
    titles = ", ".join(f"{w.get_role_name()} '{w.get_name()}'" for w in windows(pid))
    print(f"page {page} ({titles}): nodes {len(nodes)}, interactive {checked}, "
          f"roles ok {roles_ok}, names ok {names_ok}", flush=True)
    for window in windows(pid):
        if not (window.get_name() or "").strip() or "Varzano" in window.get_name():
            faults.append(f"{page}: the window is named '{window.get_name()}'")


def check_password_typing(pid):
    """What the reader is told while a password is typed: masks only."""
    secret = "varzano-dev"
    heard = []

    def on_text(event):
        if event.source is not None and event.source.get_role_name() == "password text":
            heard.append(str(event.any_data))

    listener = Atspi.EventListener.new(on_text)
    listener.register("object:text-changed:insert")
    field = find(pid, "password text")
    field.grab_focus()
    wait_for(lambda: states(field).contains(Atspi.StateType.FOCUSED), 5)
    keys(list(secret.replace("-", "")) + ["minus"])
    context = gi.repository.GLib.MainContext.default()
    end = time.monotonic() + STEP_SECONDS
    while len(heard) < len(secret) and time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.02)
    listener.deregister("object:text-changed:insert")
    told = "".join(heard) + field.get_text(0, -1)
    print(f"page login: {len(heard)} insertions heard while {field.get_character_count()} "
          f"characters were typed into the password", flush=True)
    if len(heard) < len(secret):
        faults.append(f"login: {len(heard)} insertions heard for {len(secret)} keys")
    if any(c in told for c in secret):
        faults.append(f"login: the password field told '{told}'")


def check_switch(pid):
    """A settings switch says its state, and says it again when flipped."""
    switch = find(pid, "check box")
    if switch is None:
        faults.append("settings: no switch")
        return
    name = switch.get_name()

    def checked():
        return states(switch).contains(Atspi.StateType.CHECKED)

    before = checked()
    for expected in (not before, before):
        press(switch)
        if not wait_for(lambda: checked() == expected, 5):
            faults.append(f"settings: switch '{name}' still reads checked={not expected}")
            return
    print(f"page settings: switch '{name}' read checked={not before}, then {before}", flush=True)


def check_list_focus(pid, page, act, list_name):
    """Taking the focus, a list is told before its row: the reader names the
    list, then lands on the row."""
    heard = []

    def on_focus(event):
        if event.detail1 == 1 and event.source is not None:
            parent = event.source.get_parent()
            heard.append((event.source.get_role_name(), event.source.get_name() or "",
                          parent.get_name() if parent is not None else ""))

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    act()
    context = GLib.MainContext.default()
    end = time.monotonic() + STEP_SECONDS

    def told(entry):
        return next((i for i, h in enumerate(heard) if entry(h)), None)

    def list_told():
        return told(lambda h: h[0] == "list" and h[1] == list_name)

    def row_told():
        return told(lambda h: h[0] == "list item" and h[2] == list_name)

    while (list_told() is None or row_told() is None) and time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.02)
    listener.deregister("object:state-changed:focused")
    order = ", ".join(f"{role} '{name}'" for role, name, _ in heard)
    print(f"page {page}: focus told {order}", flush=True)
    if list_told() is None or row_told() is None or row_told() < list_told():
        faults.append(f"{page}: the list '{list_name}' and its row were told as: {order}")


SIDEBAR = ["گفتگوها", "داشبورد", "مخاطبین", "تنظیمات"]


def main():
    pid = int(sys.argv[1])
    Atspi.set_timeout(5000, 15000)
    if sys.argv[2:] == ["login"]:
        if not wait_for(lambda: find(pid, "password text"), 30):
            print("no password field on the accessibility bus", flush=True)
            return 1
        check_page(pid, "login")
        check_password_typing(pid)
        for fault in faults:
            print("FAULT " + fault, flush=True)
        return 1 if faults else 0
    if not wait_for(lambda: find(pid, "page tab", "گفتگوها"), 30):
        print("the client's sidebar never reached the accessibility bus", flush=True)
        return 1
    check_page(pid, "conversations", "گفتگوها")

    inbox = find(pid, "list", "گفتگوها")
    row = inbox is not None and wait_for(
        lambda: inbox.get_child_count() > 0 and inbox.get_child_at_index(0))
    if not row:
        faults.append("conversations: the inbox list has no rows")
    else:
        click(row)
        if wait_for(lambda: find(pid, "push button", "بازگشت به گفتگوها")):
            check_page(pid, "chat", "گفتگوها")
            more = find(pid, "push button", "گزینه‌های بیشتر")
            # Qt keeps popup menus out of the application's tree: their
            # entries are chosen with the keys, the first two being these.
            for downs, page in ((1, "profile"), (2, "ticket")):
                shown = x_windows(pid)
                press(find(pid, "push button", "گزینه‌های بیشتر"))
                wait_for(lambda: x_windows(pid) > shown, 5)
                keys(["Down"] * downs + ["Return"])
                button = wait_for(lambda: find(pid, "push button", "بازگشت"))
                if not button:
                    faults.append(f"chat: the more menu did not open the {page} page")
                    keys(["Escape"])
                    continue
                check_page(pid, page, "گفتگوها")
                press(button)
                wait_for(lambda: find(pid, "push button", "بازگشت به گفتگوها"))
            # Back in the inbox the focus is on its list.
            check_list_focus(pid, "conversations",
                             lambda: press(find(pid, "push button", "بازگشت به گفتگوها")),
                             "گفتگوها")
        else:
            faults.append("conversations: the first row did not open its conversation")

    for name, page in (("داشبورد", "dashboard"), ("مخاطبین", "contacts"),
                       ("تنظیمات", "settings")):
        tab = find(pid, "page tab", name)
        press(tab)
        if not wait_for(lambda: states(find(pid, "page tab", name)).contains(
                Atspi.StateType.SELECTED)):
            faults.append(f"{page}: its entry was not selected")
        check_page(pid, page, name)
    check_switch(pid)

    for fault in faults:
        print("FAULT " + fault, flush=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
