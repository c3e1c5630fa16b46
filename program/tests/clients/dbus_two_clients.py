#!/usr/bin/python3
"""Two writers and a reader on the running program at once, each on a
connection of its own (a process each). A writer's cycle opens its own copy
of the sample or a drawing both writers share, reads the record count,
deletes a record, and saves and closes it (Close(True)) or closes it without
saving. The reader lists the documents all the while and checks each
listing: the count agrees with the documents listed, and a listed document
has a full name.

Usage: dbus_two_clients.py FOLDER CYCLES [SECONDS]: FOLDER holds sample.zpw;
each writer runs CYCLES cycles, or for SECONDS when given (CYCLES 0). The bus
is $DBUS_SESSION_BUS_ADDRESS. Prints one "writer ..." line per writer and a
"reader ..." line; exit status 0 when fewer than 1 % of each writer's calls
were refused as busy, no Open answered nothing without an error, no call on a
writer's own drawing failed, and every listing was consistent."""
import json
import os
import shutil
import subprocess
import sys
import time

import dbus

NAME = "org.brask.Dravelin"
IFACE = "org.brask.Automation"
METHOD, GET = 1, 2
VT_I4, VT_BSTR, VT_BOOL = 3, 8, 11
BUSY = "ダイアログを表示中のため実行できません。"


def arg(vt, value):
    return dbus.Struct((dbus.UInt16(vt), value), signature="qv", variant_level=1)


def S(text):
    return arg(VT_BSTR, dbus.String(text, variant_level=1))


def I(number):
    return arg(VT_I4, dbus.Int32(number, variant_level=1))


def B(flag):
    return arg(VT_BOOL, dbus.Boolean(flag, variant_level=1))


class Busy(Exception):
    pass


class Client:
    def __init__(self):
        self.bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
        self.calls = 0
        self.refused = 0

    def call(self, path, member, flags, *args):
        """The member's value; a call refused as busy raises Busy."""
        self.calls += 1
        target = dbus.Interface(self.bus.get_object(NAME, path, introspect=False), IFACE)
        try:
            result, _out = target.Invoke(dbus.String(member), dbus.UInt16(flags), dbus.Array(args, signature="v"),
                                         signature="vqav", timeout=60)
        except dbus.DBusException as e:
            if BUSY in (e.get_dbus_message() or ""):
                self.refused += 1
                raise Busy() from e
            raise
        return result[1]


def items(array):
    return [element[1] for element in array[1]]


def writer(folder, index, cycles, seconds):
    c = Client()
    docs = c.call("/Application", "Documents", GET)
    own = os.path.join(folder, "writer%d.zpw" % index)
    shared = os.path.join(folder, "shared.zpw")
    done = 0
    null_opens = 0
    own_errors = []
    other_errors = 0
    begin = time.monotonic()
    while (done < cycles) if cycles > 0 else (time.monotonic() - begin < seconds):
        path = own if done % 3 != 2 else shared
        try:
            doc = c.call(docs, "Open", METHOD, S(path))
            if doc == "/":
                null_opens += 1
                raise RuntimeError("Open answered nothing: " + path)
            fig = c.call(doc, "roFig", GET)
            stores = c.call(fig, "roDtbCtrl", GET)
            c.call(stores, "GetRecordCount", METHOD, I(-1))
            c.call(stores, "DeleteRecord", METHOD, I(-1), I(1))
            c.call(doc, "Close", METHOD, B(done % 2 == 0))
        except Busy:
            pass
        except dbus.DBusException as e:
            if path == own:
                own_errors.append(e.get_dbus_message())
            else:
                other_errors += 1  # the other writer may have closed the shared drawing
        except RuntimeError as e:
            own_errors.append(str(e))
        done += 1
    return {"cycles": done, "calls": c.calls, "refused": c.refused, "null_opens": null_opens,
            "own_errors": own_errors[:5], "own_error_count": len(own_errors), "shared_errors": other_errors}


def reader(folder, stop_file):
    c = Client()
    docs = c.call("/Application", "Documents", GET)
    listings = 0
    bad = []

    def listing():
        before = c.call(docs, "Count", GET)
        listed = items(c.call(c.call(docs, "_NewEnum", GET), "Next", METHOD, I(100)))
        after = c.call(docs, "Count", GET)
        return before, listed, after

    while not os.path.exists(stop_file):
        before, listed, after = listing()
        listings += 1
        # The count agrees with the listing; a change between the three calls
        # shows as two counts, and a listing caught between two opposite
        # changes (a writer's open and close) is taken again, a moment later,
        # until one of the takes sees no change in between.
        tries = 0
        while before == after and len(listed) != before and tries < 20:
            time.sleep(0.005)
            before, listed, after = listing()
            tries += 1
        if before == after and len(listed) != before:
            bad.append("count %d, listed %d" % (before, len(listed)))
        for doc in listed:
            if c.call(doc, "FullName", GET) != "":
                continue
            # A closed document answers no name and is never listed again: one
            # still listed that has no name was seen half made.
            again = items(c.call(c.call(docs, "_NewEnum", GET), "Next", METHOD, I(100)))
            if doc in again and c.call(doc, "FullName", GET) == "":
                bad.append("a listed document without a full name")
        time.sleep(0.02)
    return {"listings": listings, "calls": c.calls, "refused": c.refused, "inconsistent": len(bad), "seen": bad[:5]}


def main():
    if len(sys.argv) > 1 and sys.argv[1] in ("--writer", "--reader"):
        if sys.argv[1] == "--writer":
            result = writer(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]))
        else:
            result = reader(sys.argv[2], sys.argv[3])
        print(json.dumps(result), flush=True)
        return 0
    folder = sys.argv[1]
    cycles = int(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
    sample = os.path.join(folder, "sample.zpw")
    for name in ("writer1.zpw", "writer2.zpw", "shared.zpw"):
        shutil.copyfile(sample, os.path.join(folder, name))
    stop_file = os.path.join(folder, "stop-reader")
    if os.path.exists(stop_file):
        os.remove(stop_file)
    me = os.path.abspath(__file__)
    read = subprocess.Popen([sys.executable, me, "--reader", folder, stop_file], stdout=subprocess.PIPE, text=True)
    writers = [subprocess.Popen([sys.executable, me, "--writer", folder, str(i), str(cycles), str(seconds)],
                                stdout=subprocess.PIPE, text=True) for i in (1, 2)]
    outputs = [w.communicate()[0] for w in writers]
    open(stop_file, "w").close()
    read_output = read.communicate()[0]
    ok = all(w.returncode == 0 for w in writers) and read.returncode == 0
    for i, out in enumerate(outputs, 1):
        try:
            r = json.loads(out.strip().splitlines()[-1])
        except (ValueError, IndexError):
            print("writer %d gave no result: %r" % (i, out), flush=True)
            ok = False
            continue
        share = r["refused"] / max(1, r["calls"])
        print("writer %d: %d cycles, %d calls, %d refused (%.2f %%), %d opens answered nothing, "
              "%d errors on its own drawing %s, %d on the shared one"
              % (i, r["cycles"], r["calls"], r["refused"], 100.0 * share, r["null_opens"], r["own_error_count"],
                 r["own_errors"], r["shared_errors"]), flush=True)
        ok = ok and share < 0.01 and r["null_opens"] == 0 and r["own_error_count"] == 0
    try:
        r = json.loads(read_output.strip().splitlines()[-1])
        print("reader: %d listings, %d calls, %d refused, %d inconsistent %s"
              % (r["listings"], r["calls"], r["refused"], r["inconsistent"], r["seen"]), flush=True)
        ok = ok and r["inconsistent"] == 0 and r["listings"] > 0
    except (ValueError, IndexError):
        print("the reader gave no result: %r" % read_output, flush=True)
        ok = False
    print("passed" if ok else "failed", flush=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
