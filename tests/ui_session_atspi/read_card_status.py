#!/usr/bin/env python3
"""Reads the running window's Card Status page over the AT-SPI bus, as a
screen reader would, and checks what it finds. Exits 77 when this machine
cannot give the session an accessibility bus."""
import sys
import time

try:
    import dbus
except ImportError:
    print("skipped: python3-dbus is not installed")
    sys.exit(77)

ACCESSIBLE = "org.a11y.atspi.Accessible"
STATE_SELECTED = 23
PROPERTIES = "org.freedesktop.DBus.Properties"
RELATION_LABEL_FOR = 1
TITLE = "802.11 Wireless LAN Card Utility"


def a11y_bus():
    try:
        launcher = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus")
        address = launcher.GetAddress(dbus_interface="org.a11y.Bus")
        return dbus.bus.BusConnection(str(address))
    except dbus.DBusException as error:
        print("skipped: no accessibility bus (%s)" % error.get_dbus_name())
        sys.exit(77)


class Node:
    def __init__(self, bus, name, path):
        self.bus, self.ref = bus, (str(name), str(path))
        self.proxy = bus.get_object(*self.ref, introspect=False)

    def prop(self, interface, name):
        return self.proxy.Get(interface, name, dbus_interface=PROPERTIES)

    def name(self):
        return str(self.prop(ACCESSIBLE, "Name"))

    def role(self):
        return str(self.proxy.GetRoleName(dbus_interface=ACCESSIBLE))

    def children(self):
        return [Node(self.bus, n, p) for n, p in self.proxy.GetChildren(dbus_interface=ACCESSIBLE)]

    def states(self):
        low, high = self.proxy.GetState(dbus_interface=ACCESSIBLE)
        return int(low) | int(high) << 32

    def labelled(self):
        return [Node(self.bus, n, p) for kind, targets in
                self.proxy.GetRelationSet(dbus_interface=ACCESSIBLE)
                if kind == RELATION_LABEL_FOR for n, p in targets]

    def walk(self):
        yield self
        for child in self.children():
            yield from child.walk()


def find_window(bus):
    root = Node(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    deadline = time.time() + 20
    while time.time() < deadline:
        for app in root.children():
            try:
                for window in app.children():
                    if window.name() == TITLE:
                        return window
            except dbus.DBusException:
                continue
        time.sleep(0.3)
    return None


def main():
    bus = a11y_bus()
    window = find_window(bus)
    if window is None:
        print("FAIL: no window titled %r on the accessibility bus" % TITLE)
        return 1
    faults = []
    if window.role() != "frame":
        faults.append("the window reads as %r, not a frame" % window.role())
    nodes = list(window.walk())
    by_name = {}
    for node in nodes:
        by_name.setdefault(node.name(), []).append(node)

    tabs = [n for n in nodes if n.role() == "page tab"]
    names = [t.name() for t in tabs]
    if names != ["Card Status", "Profile", "Site Survey", "About"]:
        faults.append("tabs %r" % names)
    selected = [t.name() for t in tabs if t.states() & (1 << STATE_SELECTED)]
    if selected != ["Card Status"]:
        faults.append("selected tabs %r, not ['Card Status']" % selected)

    for name in ("Signal Level", "Link Quality"):
        # The window's bar, and the About page's graph of the same name.
        levels = [n for n in by_name.get(name, []) if n.role() == "progress bar"]
        if not levels:
            faults.append("no %r level" % name)
        for level in levels:
            value = float(level.prop("org.a11y.atspi.Value", "CurrentValue"))
            if not 0 <= value <= 100:
                faults.append("%r reads %s" % (name, value))
            print("%s: %s" % (name, value))

    # Each caption labels its field (an empty field reads its caption).
    for caption in ("SSID:", "BSSID:", "Current Channel:", "IP Address:"):
        labels = [n for n in by_name.get(caption, []) if n.role() == "label"]
        fields = [f for label in labels for f in label.labelled()]
        if len(fields) != 1:
            faults.append("caption %r labels %d fields" % (caption, len(fields)))
        else:
            print("%s %s" % (caption, fields[0].name()))

    reset = [n for n in by_name.get("Reset Card", []) if n.role() == "push button"]
    if len(reset) != 1:
        faults.append("no Reset Card button")

    for fault in faults:
        print("FAIL: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
