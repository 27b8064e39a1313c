#!/usr/bin/env python3
"""Smoke test of the desktop host under Xvfb with openbox as window manager.

usage: smoke_test.py <negova-desktop-smoke binary>

Every process started here is stopped in `finally`; every wait has a deadline.
"""
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

HOST = sys.argv[1]
SHARED_URL = "https://wa.me/584141234567?text=Hola&b=1|c^d\"e'f"
PAGE_CHECK = """
const host = window.__NEGOVA_HOST__;
const outcome = (p) => p.then((v) => ({ ok: v === undefined ? null : v }), (e) => ({ error: String(e) }));
const previous = localStorage.getItem('negova_smoke');
localStorage.setItem('negova_smoke', 'guardado');
const inner = [window.innerWidth, window.innerHeight];
const maximizedIs = (wanted) => new Promise((resolve) => {
  const timer = setTimeout(() => resolve(null), 4000);
  host.listen('resize', (event) => {
    if (event.payload.maximized === wanted) { clearTimeout(timer); resolve(event.payload); }
  });
});
const toMax = maximizedIs(true);
await host.invoke('toggle_maximize');
const maximizeEvent = await toMax;
const maximizedQuery = await host.invoke('is_maximized');
const toNormal = maximizedIs(false);
await host.invoke('toggle_maximize');
const restoreEvent = await toNormal;
const raw = await window.webkit.messageHandlers.negova.postMessage(JSON.stringify({ id: 9, op: 'version' }));
return {
  origin: location.origin,
  inner,
  maximize_event: maximizeEvent,
  maximized_query: maximizedQuery,
  restore_event: restoreEvent,
  version: await outcome(host.invoke('version')),
  hide: await outcome(host.invoke('hide')),
  exit: await outcome(host.invoke('exit')),
  set_size: await outcome(host.invoke('set_size', { width: 10, height: 10 })),
  maximized: await outcome(host.invoke('is_maximized')),
  open: await outcome(host.invoke('open_external_url', { url: %s })),
  javascript: await outcome(host.invoke('open_external_url', { url: 'javascript:alert(1)' })),
  without_key: JSON.parse(raw),
  enumerable: Object.keys(window).includes('__NEGOVA_HOST__'),
  previous,
};
""" % json.dumps(SHARED_URL)

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def wait_for(predicate, seconds, step=0.1):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def run(args, env, timeout=5):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)


class Session:
    def __init__(self, tmp):
        self.tmp = tmp
        self.procs = []
        self.env = dict(os.environ)
        for name in ("XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "HOME"):
            path = os.path.join(tmp, name.lower())
            os.makedirs(path, mode=0o700)
            self.env[name] = path
        for name in ("WAYLAND_DISPLAY", "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        self.env["GDK_BACKEND"] = "x11"
        self.env["NO_AT_BRIDGE"] = "1"
        self.install_fake_browser()

    def install_fake_browser(self):
        """The default https handler records its arguments instead of browsing."""
        self.opened = os.path.join(self.tmp, "opened.json")
        recorder = os.path.join(self.tmp, "fake-browser")
        with open(recorder, "w") as f:
            f.write("#!%s\nimport json, sys\njson.dump(sys.argv[1:], open(%r, 'w'))\n" % (sys.executable, self.opened))
        os.chmod(recorder, 0o755)
        apps = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps)
        with open(os.path.join(apps, "fake-browser.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Fake\nExec=%s %%u\n"
                    "MimeType=x-scheme-handler/https;x-scheme-handler/http;\n" % recorder)
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\n"
                    "x-scheme-handler/http=fake-browser.desktop\n")

    def start(self, args, **kwargs):
        proc = subprocess.Popen(args, env=self.env, start_new_session=True, **kwargs)
        self.procs.append(proc)
        return proc

    def start_display(self):
        read_fd, write_fd = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                   pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        self.start(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
        wait_for(lambda: run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env).stdout.count("window id"), 10)

    def start_host(self):
        env = dict(self.env, NEGOVA_SMOKE_SCRIPT=PAGE_CHECK)
        out = open(os.path.join(self.tmp, "host-%d.log" % len(self.procs)), "w+")
        proc = subprocess.Popen(["dbus-run-session", "--", HOST], env=env, stdout=out, stderr=subprocess.STDOUT,
                                start_new_session=True)
        self.procs.append(proc)
        return proc, out

    def stop_all(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                    proc.wait(timeout=5)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    try:
                        os.killpg(proc.pid, signal.SIGKILL)
                        proc.wait(timeout=5)
                    except (ProcessLookupError, subprocess.TimeoutExpired):
                        pass


def page_results(log):
    """Every answer of the page script so far: one per page load."""
    log.seek(0)
    out = []
    for line in log.read().splitlines():
        if line.startswith("NEGOVA_SMOKE "):
            out.append(json.loads(line[len("NEGOVA_SMOKE "):]))
        elif line.startswith("NEGOVA_SMOKE_ERROR "):
            out.append({"script_error": line})
    return out


def page_loads(log):
    """The address of every document the window committed to so far."""
    log.seek(0)
    return [line.split(" ", 1)[1] for line in log.read().splitlines() if line.startswith("NEGOVA_SMOKE_LOAD ")]


def page_result(log, loads=1):
    results = wait_for(lambda: (lambda r: r if len(r) >= loads else None)(page_results(log)), 20) or []
    return results[loads - 1] if len(results) >= loads else None


class TrayMenu:
    """The tray menu as a StatusNotifier host sees it: AppIndicator's dbusmenu on the host's session bus."""

    ITEM = "/org/ayatana/NotificationItem/app_negova_desktop"

    def __init__(self, pid):
        with open("/proc/%d/environ" % pid, "rb") as f:
            env = dict(v.split("=", 1) for v in f.read().decode().split("\0") if "=" in v)
        self.address = env["DBUS_SESSION_BUS_ADDRESS"]
        self.name = self.menu = None
        names = self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames")
        for name in re.findall(r"'(:[0-9.]+)'", names):
            owner = self.gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus.GetConnectionUnixProcessID", name)
            if re.search(r"\b%d\b" % pid, owner):
                self.name = name
        if self.name:
            menu = self.gdbus(self.name, self.ITEM, "org.freedesktop.DBus.Properties.Get",
                              "org.kde.StatusNotifierItem", "Menu")
            found = re.search(r"objectpath '([^']+)'", menu)
            self.menu = found.group(1) if found else None

    def gdbus(self, dest, path, method, *args):
        return subprocess.run(["gdbus", "call", "--address", self.address, "--dest", dest, "--object-path", path,
                               "--method", method, "--", *args], capture_output=True, text=True, timeout=5).stdout

    def labels(self):
        layout = self.gdbus(self.name, self.menu, "com.canonical.dbusmenu.GetLayout", "0", "-1", "['label']")
        items = re.findall(r"\((\d+), \{'label': <'([^']*)'>\}", layout)
        return {label: int(item) for item, label in items if item != "0"}  # 0 is the menu itself

    def click(self, label):
        item = self.labels()[label]
        self.gdbus(self.name, self.menu, "com.canonical.dbusmenu.Event", str(item), "clicked", "<int32 0>", "0")


def main_window(env):
    out = run(["xdotool", "search", "--name", "^Negova App$"], env).stdout.split()
    for wid in out:
        if "_GTK_FRAME_EXTENTS" in run(["xprop", "-id", wid], env).stdout or out[-1] == wid:
            return wid
    return None


def window_info(env, wid):
    info = run(["xwininfo", "-id", wid], env).stdout
    fields = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        fields[key] = value.strip()
    extents = [0, 0, 0, 0]
    prop = run(["xprop", "-id", wid, "_GTK_FRAME_EXTENTS"], env).stdout
    if "=" in prop:
        extents = [int(x) for x in prop.split("=")[1].split(",")]
    return {
        "viewable": fields.get("Map State") == "IsViewable",
        "width": int(fields.get("Width", 0)) - extents[0] - extents[1],
        "height": int(fields.get("Height", 0)) - extents[2] - extents[3],
    }


def smoke(session):
    env = session.env
    session.start_display()

    host, log = session.start_host()
    wid = wait_for(lambda: main_window(env), 15)
    check(wid is not None, "window titled \"Negova App\" is mapped")
    if not wid:
        return
    result = page_result(log) or {}
    # The page left the window restored; wait until the window manager is done with it.
    info = wait_for(lambda: (lambda i: i if i["viewable"] and i["width"] < 1900 else None)(window_info(env, wid)),
                    10) or {}
    inner = result.get("inner") or [0, 0]
    check(inner == [1280, 800], "the page gets 1280x800: %s" % inner)
    # Without a compositor GTK keeps its resize edges inside the X window, around the page.
    border = (info.get("width", 0) - inner[0], info.get("height", 0) - inner[1])
    check(0 <= border[0] <= 100 and 0 <= border[1] <= 100, "window around the page: %s, %s" % (info, border))
    check(result.get("origin") == "negova://app", "page loads on negova://app: %s" % result.get("origin"))
    check(result.get("version") == {"ok": "1.183.0"}, "version answers 1.183.0: %s" % result.get("version"))
    for op in ("hide", "exit", "set_size"):
        check(result.get(op) == {"error": "Operación no permitida: " + op}, "%s is refused: %s" % (op, result.get(op)))
    check(result.get("maximized") == {"ok": False}, "is_maximized answers false")
    check((result.get("maximize_event") or {}).get("maximized") is True and result.get("maximized_query") is True,
          "toggle_maximize sends a resize event and is_maximized follows: %s" % result.get("maximize_event"))
    check(result.get("restore_event") is not None, "restoring sends a resize event with maximized false")
    check(result.get("without_key", {}).get("error") == "Origen no permitido.", "a call without the key is refused")
    check(result.get("enumerable") is False, "the bridge is not enumerable")
    check("error" in result.get("javascript", {}), "javascript: addresses are refused")
    check(result.get("open") == {"ok": None}, "open_external_url answers: %s" % result.get("open"))
    opened = wait_for(lambda: os.path.exists(session.opened) and json.load(open(session.opened)), 10)
    check(opened == [SHARED_URL], "the browser got the address as one argument: %s" % opened)
    check(window_info(env, wid)["viewable"] and host.poll() is None, "refused operations had no effect")

    run(["xdotool", "windowsize", wid, "400", "300"], env)
    time.sleep(0.5)
    small = window_info(env, wid)
    small = (small["width"] - border[0], small["height"] - border[1])
    check(small == (960, 600), "shrinking stops at 960x600: %s" % (small,))

    run(["xdotool", "windowactivate", "--sync", wid], env)
    run(["xdotool", "key", "alt+F4"], env)
    hidden = wait_for(lambda: not window_info(env, wid)["viewable"], 5)
    check(hidden, "Alt+F4 hides the window")
    time.sleep(0.5)
    check(host.poll() is None, "the process lives after closing")

    started = time.monotonic()
    second = subprocess.run([HOST], env=env, capture_output=True, timeout=10)
    took = time.monotonic() - started
    check(second.returncode == 0 and took < 2, "second start exits 0 in %.2fs" % took)
    check(wait_for(lambda: window_info(env, wid)["viewable"], 5), "second start shows the window")

    # A killed instance leaves no lock behind, and web storage survives it.
    children = run(["pgrep", "-P", str(host.pid), "-f", HOST], env).stdout.split()
    check(len(children) == 1, "found the host under its session bus")
    for pid in children:
        os.kill(int(pid), signal.SIGKILL)
    host.wait(timeout=5)
    again, log = session.start_host()
    check(wait_for(lambda: main_window(env), 15) is not None, "starts again after the first was killed")
    result = page_result(log) or {}
    check(result.get("previous") == "guardado", "local storage survived the restart: %s" % result.get("previous"))
    check(again.poll() is None, "the new instance runs")
    tray(session, again, log)


def tray(session, host, log):
    """The tray menu's items, chosen over D-Bus as a StatusNotifier host would."""
    env = session.env
    wid = main_window(env)
    children = run(["pgrep", "-P", str(host.pid), "-f", HOST], env).stdout.split()
    menu = TrayMenu(int(children[0])) if children else None
    labels = list(menu.labels()) if menu and menu.menu else []
    check(labels == ["Nueva Venta", "Inventario", "Inicio", "Abrir Negova App", "Salir de Negova App"],
          "the tray menu is published with its items: %s" % labels)
    if not labels or not wid:
        return

    answers, loads = len(page_results(log)), len(page_loads(log))
    menu.click("Abrir Negova App")
    time.sleep(2)
    check(window_info(env, wid)["viewable"] and len(page_loads(log)) == loads,
          "\"Abrir Negova App\" on a shown window keeps it and loads nothing: %s" % page_loads(log)[loads:])

    run(["xdotool", "windowactivate", "--sync", wid], env)
    run(["xdotool", "key", "alt+F4"], env)
    check(wait_for(lambda: not window_info(env, wid)["viewable"], 5), "Alt+F4 hides the window again")
    menu.click("Inventario")
    check(wait_for(lambda: window_info(env, wid)["viewable"], 5), "\"Inventario\" shows the hidden window")
    answered = page_result(log, answers + 1) is not None
    check(page_loads(log)[loads:] == ["negova://app/inventario"] and answered,
          "\"Inventario\" loads /inventario: %s" % page_loads(log)[loads:])

    run(["xdotool", "key", "alt+F4"], env)
    check(wait_for(lambda: not window_info(env, wid)["viewable"], 5), "hidden before quitting")
    menu.click("Salir de Negova App")
    try:
        code = host.wait(timeout=10)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, "\"Salir de Negova App\" ends the hidden program with exit code 0: %s" % code)


def main():
    with tempfile.TemporaryDirectory(prefix="negova-smoke-") as tmp:
        session = Session(tmp)
        try:
            smoke(session)
        finally:
            session.stop_all()
        if failures:
            for name in sorted(os.listdir(tmp)):
                if name.startswith("host-"):
                    print("---", name, "\n" + open(os.path.join(tmp, name)).read()[-3000:])
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
