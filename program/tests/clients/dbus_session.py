#!/usr/bin/python3
"""A bus session with the running program, as an outside Python client makes
it: open a drawing with a Japanese name, list and read it, change it three
ways, save it, run a script that never ends while asking the program
something else, and quit.

Usage: dbus_session.py FOLDER (a folder holding sample.zpw and room for
files); the bus is $DBUS_SESSION_BUS_ADDRESS. Exit status 0 when every step
answered as it should; the failing step is printed otherwise."""
import os
import shutil
import sys
import threading
import time

import dbus

NAME = "org.brask.Dravelin"
IFACE = "org.brask.Automation"
METHOD, GET, PUT = 1, 2, 4
VT_I4, VT_BSTR, VT_DISPATCH, VT_BOOL = 3, 8, 9, 11


def arg(vt, value):
    """One argument: a variant holding (VARTYPE, variant value)."""
    return dbus.Struct((dbus.UInt16(vt), value), signature="qv", variant_level=1)


def S(text):
    return arg(VT_BSTR, dbus.String(text, variant_level=1))


def I(number):
    return arg(VT_I4, dbus.Int32(number, variant_level=1))


def B(flag):
    return arg(VT_BOOL, dbus.Boolean(flag, variant_level=1))


def O(path):
    return arg(VT_DISPATCH, dbus.ObjectPath(path, variant_level=1))


class Session:
    def __init__(self, bus):
        self.bus = bus

    def call(self, path, member, flags, *args, timeout=25):
        """The member's value (an object comes back as its path)."""
        target = dbus.Interface(self.bus.get_object(NAME, path), IFACE)
        result, _out = target.Invoke(dbus.String(member), dbus.UInt16(flags), dbus.Array(args, signature="v"),
                                     signature="vqav", timeout=timeout)
        return result[1]


def items(array):
    """The elements of an array value: (bounds, elements), each element (VARTYPE, value)."""
    return [element[1] for element in array[1]]


failures = []


def check(what, ok):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def main():
    folder = sys.argv[1]
    drawing = os.path.join(folder, "図面.zpw")
    shutil.copyfile(os.path.join(folder, "sample.zpw"), drawing)
    s = Session(dbus.SessionBus())

    # Open and list.
    docs = s.call("/Application", "Documents", GET)
    doc = s.call(docs, "Open", METHOD, S(drawing))
    check("the drawing opens", doc != "/")
    check("one document", s.call(docs, "Count", GET) == 1)
    check("its name", s.call(doc, "Name", GET) == "図面.zpw")
    check("one document keeps one path", s.call(docs, "Item", METHOD, I(1)) == doc)
    names = [s.call(d, "Name", GET) for d in
             items(s.call(s.call(docs, "_NewEnum", GET), "Next", METHOD, I(10)))]
    check("the enumerator lists it", names == ["図面.zpw"])

    # Read.
    fig = s.call(doc, "roFig", GET)
    dtbs = s.call(fig, "roDtbCtrl", GET)
    records = s.call(dtbs, "GetRecordCount", METHOD, I(-1))
    check("records are read", records > 0)
    check("the version", s.call("/Application", "GetVersionNo", METHOD) == 513)
    check("saved after opening", bool(s.call(doc, "Saved", GET)))

    # Three changes, each marking the drawing modified.
    check("a record deleted", bool(s.call(dtbs, "DeleteRecord", METHOD, I(-1), I(1))))
    check("modified by the deletion", not s.call(doc, "Saved", GET))
    s.call(doc, "Save", METHOD)
    fig_int = s.call(fig, "roFigInt", GET)
    info = s.call(fig_int, "FigInfo", GET)
    s.call(info, "Designer", PUT, S("設計 太郎"))
    check("the information set", bool(s.call(fig_int, "SetAttr", METHOD, O(info))))
    check("modified by the information", not s.call(doc, "Saved", GET))
    order = s.call(fig_int, "DrawOrder", GET)
    s.call(fig_int, "DrawOrder", PUT, I(1 if order == 0 else 0))
    check("modified by the drawing order", not s.call(doc, "Saved", GET))

    # Saved.
    check("the save succeeds", bool(s.call(doc, "Save", METHOD)))
    check("saved after the save", bool(s.call(doc, "Saved", GET)))
    check("the designer kept", s.call(s.call(fig_int, "FigInfo", GET), "Designer", GET) == "設計 太郎")

    # A missing file is an error at once, with its reason.
    start = time.monotonic()
    try:
        s.call(docs, "Open", METHOD, S(os.path.join(folder, "ない.zpw")))
        check("a missing file is an error", False)
    except dbus.DBusException as e:
        seconds = time.monotonic() - start
        check("a missing file is an error within 1 s (%.2f s)" % seconds, seconds < 1.0)
        check("its message says the file is missing: " + e.get_dbus_message(),
              "ファイルが見つかりません" in e.get_dbus_message())

    # A script that never returns is stopped while the program answers.
    runaway = os.path.join(folder, "runaway.js")
    with open(runaway, "w") as f:
        f.write("while (true) {}\n")
    manager = s.call("/Application", "roCommandManager", GET)
    ended = {}

    def launch():
        own = Session(dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"]))
        begin = time.monotonic()
        try:
            ended["result"] = own.call(manager, "LaunchScriptCommand", METHOD, S(runaway), timeout=60)
        except dbus.DBusException as e:
            ended["result"] = e.get_dbus_message()
        ended["seconds"] = time.monotonic() - begin

    worker = threading.Thread(target=launch)
    started = time.monotonic()
    worker.start()
    # The program answers while the script runs, and the script's command is
    # gone within the limit of 10 s and a second.
    answered_while_running = False
    stopped = None
    time.sleep(0.5)
    while time.monotonic() - started < 20:
        asked = time.monotonic()
        active = s.call(manager, "GetActiveCommandID", METHOD, timeout=5)
        took = time.monotonic() - asked
        if active == 44958 and took < 2.0 and asked - started > 1.0:
            answered_while_running = True
        if active != 44958 and "seconds" in ended:
            stopped = time.monotonic() - started
            break
        time.sleep(0.25)
    worker.join(30)
    check("the program answers while the script runs", answered_while_running)
    check("the script is stopped within 11 s (%s s)" % stopped, stopped is not None and stopped < 11.0)
    check("the program runs on", s.call(docs, "Count", GET) == 1)

    # Quit: nothing is modified, nothing is asked.
    s.call("/Application", "Quit", METHOD)
    print("quit answered", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
