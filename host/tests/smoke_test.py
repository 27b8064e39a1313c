#!/usr/bin/env python3
"""Smoke test of the desktop host under Xvfb with openbox as window manager, against the real
service on the address the embedded interface was built to call.

usage: smoke_test.py <negova-desktop-smoke binary> --server <negova-server> --api-base <http://host:port>

Every process started here is stopped in `finally`; every wait has a deadline.
"""
import argparse
import contextlib
import json
import os
import re
import signal
import socket
import sqlite3
import stat
import subprocess
import sys
import tempfile
import time
import urllib.parse

HOST = None  # the smoke binary, from the command line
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

WINDOW_BUTTONS = ["Minimizar", "Maximizar", "Cerrar"]
# What a person sees of the frame: the path, how many application roots, whether the title
# bar and its window buttons are on screen and not covered, and the screen's heading.
FRAME = """
const shown = (el) => {
  if (!el) return false;
  const r = el.getBoundingClientRect();
  if (r.width < 1 || r.height < 1 || r.bottom <= 0 || r.right <= 0 || r.top >= innerHeight || r.left >= innerWidth)
    return false;
  const style = getComputedStyle(el);
  if (style.visibility === 'hidden' || Number(style.opacity) === 0) return false;
  const hit = document.elementFromPoint(r.left + r.width / 2, r.top + Math.min(r.height / 2, 5));
  return !!hit && (hit === el || el.contains(hit));
};
const bar = document.querySelector('[data-testid="navbar"]');
const barTop = bar ? bar.getBoundingClientRect().top : null;
return {
  path: location.pathname,
  roots: document.querySelectorAll('[data-testid="app-root"]').length,
  title_bar: shown(bar) && barTop === 0,
  window_buttons: %s.filter(
    (label) => bar && shown(bar.querySelector(`button[aria-label="${label}"]`))),
  heading: [...document.querySelectorAll('h1, h2')].filter(shown).map((h) => h.textContent.trim()),
  text: document.body.innerText.trim().slice(0, 300),
};
""" % json.dumps(WINDOW_BUTTONS)


def focus_field(label):
    """Puts the keyboard focus in the form field labelled `label`; answers whether it is there."""
    return """
const label = [...document.querySelectorAll('label')].find((l) => l.innerText.trim().startsWith(%s));
const field = label && label.control;
if (field) field.focus();
return !!field && document.activeElement === field;
""" % json.dumps(label)


# Generated documents opened from the page: each must show in a window titled after it, and
# the title must follow a change made after it loaded.
def popup_document(title):
    return ("<!doctype html><title>%s</title><p>%s</p>"
            "<script>setTimeout(() => { document.title = %s; }, 300)</script>"
            % (title, title, json.dumps(title + " listo")))


POPUPS = [
    ("data:", "Documento data",
     "window.open('data:text/html;charset=utf-8,' + encodeURIComponent(html))"),
    ("blob:", "Documento blob",
     "window.open(URL.createObjectURL(new Blob([html], { type: 'text/html' })))"),
    ("about:blank", "Documento en blanco",
     "(() => { const w = window.open(''); w.document.write(html); w.document.close(); return w; })()"),
]

# The guard's own proof that it hears each kind of page error.
PROVOKED = "prueba del guardia"
PROVOKE = [
    ("console", "console.error(%s)" % json.dumps(PROVOKED)),
    ("error", "setTimeout(() => { throw new Error(%s); })" % json.dumps(PROVOKED)),
    ("rejection", "Promise.reject(new Error(%s))" % json.dumps(PROVOKED)),
]

# Page errors the test provokes or expects, each with why; any other fails the test.
ALLOWED_PAGE_ERRORS = [
    (re.escape(PROVOKED), "provoked to prove the guard hears every kind"),
]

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


class Host:
    """One start of the smoke binary under its own session bus: its log and its page."""

    def __init__(self, proc, log):
        self.proc = proc
        self.log = log
        self.next_id = 0

    def lines(self, tag):
        self.log.seek(0)
        prefix = tag + " "
        return [line[len(prefix):] for line in self.log.read().splitlines() if line.startswith(prefix)]

    def results(self):
        """Every answer of the load script so far: one per page load."""
        self.log.seek(0)
        out = []
        for line in self.log.read().splitlines():
            if line.startswith("NEGOVA_SMOKE "):
                out.append(json.loads(line[len("NEGOVA_SMOKE "):]))
            elif line.startswith("NEGOVA_SMOKE_ERROR "):
                out.append({"script_error": line})
        return out

    def loads(self):
        """The address of every document the window committed to so far."""
        return self.lines("NEGOVA_SMOKE_LOAD")

    def result(self, loads=1):
        results = wait_for(lambda: (lambda r: r if len(r) >= loads else None)(self.results()), 20) or []
        return results[loads - 1] if len(results) >= loads else None

    def page_errors(self):
        return [json.loads(line) for line in self.lines("NEGOVA_SMOKE_PAGE_ERROR")]

    def page(self, script, seconds=10):
        """Runs an async function body in the page shown now; its value, or {"error": …}."""
        self.next_id += 1
        wanted = self.next_id
        try:
            self.proc.stdin.write(json.dumps({"id": wanted, "script": script}) + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, ValueError):
            return {"error": "the host is gone"}

        def reply():
            for line in self.lines("NEGOVA_SMOKE_REPLY"):
                answer = json.loads(line)
                if answer.get("id") == wanted:
                    return answer
            return None

        answer = wait_for(reply, seconds) or {"error": "no answer in %ds" % seconds}
        return answer.get("value") if "value" in answer else {"error": answer["error"]}

    def until(self, script, ready, seconds):
        """Runs `script` until its value satisfies `ready` or `seconds` pass; the last value."""
        deadline = time.monotonic() + seconds
        value = self.page(script)
        while not ready(value) and time.monotonic() < deadline:
            time.sleep(0.2)
            value = self.page(script)
        return value

    def children(self, env):
        """The host process under its session bus (none once it ended)."""
        return run(["pgrep", "-P", str(self.proc.pid), "-f", HOST], env).stdout.split()


class Session:
    def __init__(self, tmp):
        self.tmp = tmp
        self.procs = []
        self.hosts = []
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
        """The default https handler records its arguments and umask instead of browsing."""
        self.opened = os.path.join(self.tmp, "opened.json")
        recorder = os.path.join(self.tmp, "fake-browser")
        with open(recorder, "w") as f:
            f.write("#!%s\nimport json, os, sys\nmask = os.umask(0)\n"
                    "json.dump({'args': sys.argv[1:], 'umask': mask}, open(%r, 'w'))\n" % (sys.executable, self.opened))
        os.chmod(recorder, 0o755)
        apps = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps)
        with open(os.path.join(apps, "fake-browser.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Fake\nExec=%s %%u\n"
                    "MimeType=x-scheme-handler/https;x-scheme-handler/http;\n" % recorder)
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\n"
                    "x-scheme-handler/http=fake-browser.desktop\n")

    def start(self, args, env=None, **kwargs):
        proc = subprocess.Popen(args, env=env or self.env, start_new_session=True, **kwargs)
        self.procs.append(proc)
        return proc

    def start_display(self):
        read_fd, write_fd = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                   pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        self.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env).stdout.count("window id"), 10)

    def start_service(self, server, api_base):
        """The service on the address baked into the interface, with a fresh store and its demo
        business; answers the demo's (e-mail, password), or None with the reason checked."""
        address = urllib.parse.urlsplit(api_base)
        with socket.socket() as probe:
            probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            try:
                probe.bind((address.hostname, address.port))
            except OSError as e:
                check(False, "the interface calls %s, but that port is taken (%s): stop what listens there "
                             "or build with another DESKTOP_API_BASE" % (api_base, e.strerror))
                return None
        if not os.access(server, os.X_OK):
            check(False, "no service binary at %s (make build-server)" % server)
            return None
        out = open(os.path.join(self.tmp, "service.log"), "w+")
        # Settings of the caller's own service (a database address, say) must not reach this one.
        env = {name: value for name, value in self.env.items() if not name.startswith("NEGOVA_")}
        proc = self.start([server, "--listen", "%s:%d" % (address.hostname, address.port),
                           "--data-dir", os.path.join(self.tmp, "service-data"), "--demo"],
                          env=env, stdout=out, stderr=subprocess.STDOUT)

        def account():
            out.seek(0)
            text = out.read()
            email, password = re.search(r"correo:\s+(\S+)", text), re.search(r"contraseña:\s+(\S+)", text)
            return (email.group(1), password.group(1)) if email and password else None

        found = wait_for(lambda: account() or proc.poll() is not None, 30)
        check(found is not True and found is not None,
              "the service runs on %s and shows the demo account: %s" % (api_base, account() or "(nothing)"))
        return account()

    def start_host(self):
        env = dict(self.env, NEGOVA_SMOKE_SCRIPT=PAGE_CHECK)
        out = open(os.path.join(self.tmp, "host-%d.log" % len(self.procs)), "w+")
        proc = subprocess.Popen(["dbus-run-session", "--", HOST], env=env, stdin=subprocess.PIPE, stdout=out,
                                stderr=subprocess.STDOUT, start_new_session=True, text=True)
        self.procs.append(proc)
        host = Host(proc, out)
        self.hosts.append(host)
        return host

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


def windows_named(env, title):
    """Windows titled exactly `title` (plain words: it is matched as a pattern)."""
    return run(["xdotool", "search", "--name", "^%s$" % title], env).stdout.split()


def shown_window_names(env):
    wids = run(["xdotool", "search", "--onlyvisible", "--name", "."], env).stdout.split()
    return [run(["xdotool", "getwindowname", wid], env).stdout.strip() for wid in wids]


def main_window(env):
    out = windows_named(env, "Negova App")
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


def storage_folders(env):
    return [os.path.join(env[base], "app.negova.desktop") for base in ("XDG_DATA_HOME", "XDG_CACHE_HOME")]


def leave_open_old_storage(env):
    """Storage as an older host left it: open to others, and a file in it too."""
    data = storage_folders(env)[0]
    os.makedirs(os.path.join(data, "antiguo"))
    with open(os.path.join(data, "antiguo", "viejo.txt"), "w") as f:
        f.write("de antes")
    for path, mode in ((data, 0o755), (os.path.join(data, "antiguo"), 0o755),
                       (os.path.join(data, "antiguo", "viejo.txt"), 0o644)):
        os.chmod(path, mode)


def open_to_others(folder):
    """Every folder and file under `folder` (itself included) that group or others may use."""
    found = []
    for root, dirs, files in os.walk(folder):
        for path in [root] + [os.path.join(root, name) for name in files]:
            mode = os.lstat(path).st_mode
            if not stat.S_ISLNK(mode) and mode & 0o077:
                found.append("%s %o" % (os.path.relpath(path, folder), stat.S_IMODE(mode)))
    return found


def local_storage_files(folder):
    return [os.path.join(root, name) for root, _, files in os.walk(folder) for name in files
            if "localstorage" in os.path.join(root, name).lower()]


def local_storage_keys(folder):
    """The keys WebKit has written to disk so far (it commits about half a second after a write)."""
    keys = set()
    for path in local_storage_files(folder):
        if path.endswith(".localstorage"):
            with contextlib.suppress(sqlite3.Error), \
                    contextlib.closing(sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=1)) as db:
                keys.update(row[0] for row in db.execute("SELECT key FROM ItemTable"))
    return keys


def smoke(session, server, api_base):
    env = session.env
    session.start_display()
    account = session.start_service(server, api_base)
    leave_open_old_storage(env)

    host = session.start_host()
    wid = wait_for(lambda: main_window(env), 15)
    check(wid is not None, "window titled \"Negova App\" is mapped")
    if not wid:
        return
    result = host.result() or {}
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
    opened = wait_for(lambda: os.path.exists(session.opened) and json.load(open(session.opened)), 10) or {}
    check(opened.get("args") == [SHARED_URL], "the browser got the address as one argument: %s" % opened)
    user_umask = os.umask(0)
    os.umask(user_umask)
    check(opened.get("umask") == user_umask,
          "the browser runs with the user's umask %o, not the host's: %s" % (user_umask, opened.get("umask")))
    check(window_info(env, wid)["viewable"] and host.proc.poll() is None, "refused operations had no effect")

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
    check(host.proc.poll() is None, "the process lives after closing")

    started = time.monotonic()
    second = subprocess.run([HOST], env=env, capture_output=True, timeout=10)
    took = time.monotonic() - started
    check(second.returncode == 0 and took < 2, "second start exits 0 in %.2fs" % took)
    check(wait_for(lambda: window_info(env, wid)["viewable"], 5), "second start shows the window")

    guard_hears(host)
    popups(session, host)
    if account:
        sign_in(session, host, wid, account)
    private_storage(env, "negova_bearer_token" if account else "negova_smoke")

    # A killed instance leaves no lock behind, and web storage survives it.
    children = host.children(env)
    check(len(children) == 1, "found the host under its session bus")
    for pid in children:
        os.kill(int(pid), signal.SIGKILL)
    host.proc.wait(timeout=5)
    again = session.start_host()
    check(wait_for(lambda: main_window(env), 15) is not None, "starts again after the first was killed")
    result = again.result() or {}
    check(result.get("previous") == "guardado", "local storage survived the restart: %s" % result.get("previous"))
    check(again.proc.poll() is None, "the new instance runs")
    if account:
        signed_in_start(again)
        product_editor(again)
        point_of_sale(again)
        printing_and_scanning(again)
        cash_shift(again, api_base)
        sign_out(again)
    tray(session, again)
    two_starts(session)


def guard_hears(host):
    """The page-error guard hears an uncaught error, an unhandled rejection and console.error."""
    for kind, script in PROVOKE:
        host.page("%s; return true;" % script)
    heard = wait_for(lambda: {e["kind"] for e in host.page_errors() if PROVOKED in e.get("text", "")} ==
                     {kind for kind, _ in PROVOKE}, 5)
    check(heard, "the page-error guard hears every kind: %s" % host.page_errors())


def popups(session, host):
    """Generated documents open in a host window that shows them under their own title."""
    env = session.env
    for kind, title, opener in POPUPS:
        opened = host.page("const html = %s; window.__smokePopups = window.__smokePopups || [];"
                           "window.__smokePopups.push(%s); return true;" % (json.dumps(popup_document(title)), opener))
        shown = wait_for(lambda: windows_named(env, title + " listo"), 10)
        check(opened is True and bool(shown),
              "a %s document opens in a window that follows its title \"%s listo\": %s, windows %s"
              % (kind, title, opened, shown_window_names(env)))
    host.page("for (const w of window.__smokePopups || []) w.close(); return true;")
    check(wait_for(lambda: not any(windows_named(env, title + " listo") for _, title, _ in POPUPS), 5),
          "pop-ups closed by the page leave no window behind")
    loads = len(host.loads())
    host.page("location.href = 'data:text/html,<title>Fuera</title>'; return true;")
    time.sleep(1)
    check(host.page("return location.origin;") == "negova://app" and len(host.loads()) == loads,
          "the main window does not trade the interface for a data: document: %s" % host.loads()[loads:])


def frame_ready(path):
    return lambda frame: isinstance(frame, dict) and frame.get("path") == path and frame.get("title_bar") and \
        frame.get("window_buttons") == WINDOW_BUTTONS


def sign_in(session, host, wid, account):
    """Signs in as a person would: the sign-in screen, typed e-mail and password, Enter."""
    env = session.env
    email, password = account
    login = host.until(FRAME, lambda f: isinstance(f, dict) and "Iniciar Sesión" in f.get("heading", []), 15)
    check(isinstance(login, dict) and login.get("path") == "/auth/login" and "Iniciar Sesión" in login.get("heading"),
          "a signed-out start shows the sign-in screen: %s" % login)
    typed, tries = {}, {}
    for label, text in (("Correo electrónico", email), ("Contraseña", password)):
        # Under Xvfb the first keys after a focus change are now and then lost on the way:
        # a person would see that and type again, and so does the test, a few times at most.
        for tries[label] in range(1, 4):
            run(["xdotool", "windowactivate", "--sync", wid], env)
            if host.page(focus_field(label)) is not True:
                break
            run(["xdotool", "key", "ctrl+a", "BackSpace"], env)
            # "--" because a generated password may start with "-".
            run(["xdotool", "type", "--delay", "30", "--", text], env, timeout=20)
            # The page takes the keys a moment after xdotool sent them.
            typed[label] = host.until("return document.activeElement.value;", lambda value: value == text, 3)
            if typed[label] == text:
                break
    check(typed == {"Correo electrónico": email, "Contraseña": password},
          "the e-mail and password typed into the form: %s (tries %s)" % (typed, tries))
    run(["xdotool", "key", "Return"], env)
    home = host.until(FRAME, frame_ready("/home"), 20)
    check(frame_ready("/home")(home), "signing in inside the host reaches /home under the title bar: %s" % home)


def signed_in_start(host):
    """A start that is already signed in shows one application, at home, under the title bar."""
    frame = host.until(FRAME, frame_ready("/home"), 20)
    check(frame_ready("/home")(frame), "a signed-in start goes home under the title bar: %s" % frame)
    check(isinstance(frame, dict) and frame.get("roots") == 1,
          "a signed-in start shows exactly one application root: %s" % (frame or {}).get("roots"))


def product_editor(host):
    """The product editor opens inside the host with what the service answers: its calls carry
    the bearer token across origins."""
    # Navigating after the answer, so the reply is not lost with the page.
    host.page("setTimeout(() => { location.href = '/inventario/nuevo'; }, 50); return true;")
    editor = host.until(FRAME, lambda f: isinstance(f, dict) and "Agregar Nuevo Producto" in f.get("heading", []), 20)
    check(isinstance(editor, dict) and editor.get("path") == "/inventario/nuevo" and editor.get("roots") == 1,
          "the product editor opens inside the host: %s" % editor)
    options = host.until("return [...document.querySelectorAll('option')].map((o) => o.textContent.trim());",
                         lambda found: isinstance(found, list) and any("Almacén Principal" in o for o in found), 15)
    check(isinstance(options, list) and any("Almacén Principal" in o for o in options),
          "the editor lists the warehouses the service answers: %s" % options)


def point_of_sale(host):
    """The point of sale loads the demo's products inside the host, and a press of "+" puts one
    in the cart, priced."""
    host.page("setTimeout(() => { location.href = '/ventas/nueva'; }, 50); return true;")
    screen = host.until(FRAME, lambda f: isinstance(f, dict) and "Seleccionar Productos" in f.get("heading", []), 20)
    check(isinstance(screen, dict) and screen.get("path") == "/ventas/nueva" and screen.get("roots") == 1,
          "the point of sale opens inside the host: %s" % screen)
    added = host.until("""
const plus = [...document.querySelectorAll('button[aria-label="Aumentar cantidad"]')].find((b) => !b.disabled);
if (!plus) return null;
plus.click();
return true;
""", lambda found: found is True, 15)
    total = host.until("return document.querySelector('[data-testid=\"sale-total-usd\"]')?.textContent ?? null;",
                       lambda found: isinstance(found, str) and found.startswith("$"), 10)
    check(added is True and isinstance(total, str) and total != "$0,00",
          "a product goes into the cart with its price: pressed %s, total %s" % (added, total))
    register_sale(host)


def register_sale(host):
    """A quick cash sale is registered from inside the host: its POST carries the bearer token,
    and the cart empties."""
    chosen = host.page("""
const quick = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Venta rápida');
const method = [...document.querySelectorAll('select')].find((s) => [...s.options].some((o) => o.value === 'pago_movil'));
if (!quick || !method) return false;
quick.click();
method.value = 'efectivo';
method.dispatchEvent(new Event('change', { bubbles: true }));
return true;
""")
    # Press "Registrar Venta", then the payment-state dialog's own button when the demo asks.
    toast = host.until("""
const shown = [...document.querySelectorAll('[data-testid^="toast-"]')].map((t) => t.textContent.trim());
if (shown.some((t) => t.includes('Venta registrada'))) return shown;
const dialog = document.querySelector('[role="dialog"]');
const scope = dialog ?? document;
const button = [...scope.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith('Registrar Venta') && !b.disabled);
button?.click();
return null;
""", lambda found: isinstance(found, list), 20)
    # An empty cart shows no total at all.
    total = host.until("return document.querySelector('[data-testid=\"sale-total-usd\"]')?.textContent ?? 'sin total';",
                       lambda found: found in ("$0,00", "sin total"), 10)
    check(chosen is True and isinstance(toast, list) and total in ("$0,00", "sin total"),
          "a quick cash sale is registered inside the host: chosen %s, toasts %s, total after %s" % (chosen, toast, total))


def printing_and_scanning(host):
    """The printer settings, the agent's download page and the code reader's manual entry work
    inside the host, whose web view offers no Bluetooth."""
    host.page("setTimeout(() => { location.href = '/ventas/configuracion?section=impresora_bt'; }, 50); return true;")
    bluetooth = host.until("""
const text = document.body.innerText;
return text.includes('Presets de impresoras') ? text : null;
""", lambda found: isinstance(found, str), 20)
    check(isinstance(bluetooth, str) and "DESCONECTADA" in bluetooth and "no permite Bluetooth" in bluetooth,
          "the Bluetooth printer section opens inside the host and says Bluetooth is missing")
    host.page("setTimeout(() => { location.href = '/driver'; }, 50); return true;")
    driver = host.until(FRAME, lambda f: isinstance(f, dict) and "Negova Print" in f.get("heading", []), 20)
    check(isinstance(driver, dict) and driver.get("path") == "/driver", "the agent's download page opens: %s" % driver)
    host.page("setTimeout(() => { location.href = '/ventas/nueva'; }, 50); return true;")
    host.until(FRAME, lambda f: isinstance(f, dict) and "Seleccionar Productos" in f.get("heading", []), 20)
    looked_up = host.until("""
const shown = [...document.querySelectorAll('[data-testid^="toast-"]')].map((t) => t.textContent.trim());
if (shown.some((t) => t.includes('Código no encontrado: 0000'))) return shown;
const open = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Escanear Código de Barras');
const field = document.querySelector('input[placeholder="Escribe el código aquí..."]');
if (!field) { open?.click(); return null; }
field.value = '0000';
field.dispatchEvent(new Event('input', { bubbles: true }));
[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Buscar')?.click();
return null;
""", lambda found: isinstance(found, list), 20)
    check(isinstance(looked_up, list), "a code typed in the code reader is looked up inside the host: %s" % looked_up)
    host.page("""
[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Cerrar')?.click();
return true;
""")


def cash_shift(host, api_base):
    """With cash control on, the point of sale asks for a shift first; opening it inside the host
    lets the next sale through."""
    turned_on = host.until("""
if (window.__cashControl) return window.__cashControl;
window.__cashControl = 'pending';
fetch('%s/api/v1/ventas/configuracion', {
  method: 'PUT',
  headers: { Authorization: 'Bearer ' + localStorage.getItem('negova_bearer_token'), 'Content-Type': 'application/json' },
  body: JSON.stringify({ control_caja_enabled: true })
}).then((r) => { window.__cashControl = r.status; }, (e) => { window.__cashControl = String(e); });
return 'pending';
""" % api_base, lambda found: found != 'pending', 10)
    host.page("setTimeout(() => { location.href = '/ventas/nueva'; }, 50); return true;")
    blocker = host.until("""
const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Iniciar Turno y Habilitar POS');
if (!button) return null;
button.click();
return document.body.innerText.includes('Apertura de Turno y Caja Chica');
""", lambda found: found is not None, 20)
    badge = host.until("return document.body.innerText.includes('Caja Abierta') || null;", lambda found: found is True, 15)
    check(turned_on == 200 and blocker is True and badge is True,
          "with cash control on, a shift is opened inside the host: settings %s, blocker %s, badge %s"
          % (turned_on, blocker, badge))
    point_of_sale(host)


def sign_out(host):
    """The frame's "Cerrar Sesión" button leads back to the sign-in screen."""
    pressed = host.page("""
const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Cerrar Sesión');
if (!button) return false;
button.click();
return true;
""")
    login = host.until(FRAME, lambda f: isinstance(f, dict) and f.get("path") == "/auth/login" and
                       "Iniciar Sesión" in f.get("heading", []), 15)
    check(pressed is True and isinstance(login, dict) and login.get("path") == "/auth/login" and
          "Iniciar Sesión" in login.get("heading", []),
          "\"Cerrar Sesión\" leads to the sign-in screen: pressed %s, %s" % (pressed, login))


def private_storage(env, key):
    """The web view's storage (bearer token, cookies, caches) is the user's alone."""
    data, cache = storage_folders(env)
    stored = wait_for(lambda: key in local_storage_keys(data), 10)
    check(stored, "%s is written to local storage under %s: %s" % (key, data, sorted(local_storage_keys(data))))
    for folder in (data, cache):
        mode = stat.S_IMODE(os.stat(folder).st_mode) if os.path.isdir(folder) else None
        check(mode == 0o700, "%s is 0700: %s" % (folder, oct(mode) if mode is not None else "missing"))
        check(not open_to_others(folder), "nothing under %s is open to others: %s" % (folder, open_to_others(folder)))


def tray(session, host):
    """The tray menu's items, chosen over D-Bus as a StatusNotifier host would."""
    env = session.env
    wid = main_window(env)
    children = host.children(env)
    menu = TrayMenu(int(children[0])) if children else None
    labels = list(menu.labels()) if menu and menu.menu else []
    check(labels == ["Nueva Venta", "Inventario", "Inicio", "Abrir Negova App", "Salir de Negova App"],
          "the tray menu is published with its items: %s" % labels)
    if not labels or not wid:
        return

    answers, loads = len(host.results()), len(host.loads())
    menu.click("Abrir Negova App")
    time.sleep(2)
    check(window_info(env, wid)["viewable"] and len(host.loads()) == loads,
          "\"Abrir Negova App\" on a shown window keeps it and loads nothing: %s" % host.loads()[loads:])

    run(["xdotool", "windowactivate", "--sync", wid], env)
    run(["xdotool", "key", "alt+F4"], env)
    check(wait_for(lambda: not window_info(env, wid)["viewable"], 5), "Alt+F4 hides the window again")
    menu.click("Inventario")
    check(wait_for(lambda: window_info(env, wid)["viewable"], 5), "\"Inventario\" shows the hidden window")
    answered = host.result(answers + 1) is not None
    check(host.loads()[loads:] == ["negova://app/inventario"] and answered,
          "\"Inventario\" loads /inventario: %s" % host.loads()[loads:])

    run(["xdotool", "key", "alt+F4"], env)
    check(wait_for(lambda: not window_info(env, wid)["viewable"], 5), "hidden before quitting")
    menu.click("Salir de Negova App")
    try:
        code = host.proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, "\"Salir de Negova App\" ends the hidden program with exit code 0: %s" % code)


def two_starts(session):
    """Two starts 50 ms apart: one runs, the other hands over and ends with 0."""
    env = session.env
    starts = [session.start_host()]
    time.sleep(0.05)
    starts.append(session.start_host())
    wait_for(lambda: any(host.proc.poll() is not None for host in starts), 10)
    running = wait_for(lambda: [pid for host in starts for pid in host.children(env)], 5) or []
    ended = [host.proc.poll() for host in starts]
    check(ended.count(0) == 1 and ended.count(None) == 1 and len(running) == 1,
          "of two starts 50 ms apart one runs and the other exits 0: exit codes %s, %d running"
          % (ended, len(running)))
    check(wait_for(lambda: main_window(env), 15) is not None, "the one that runs shows its window")


def page_errors(session):
    """Uncaught errors, unhandled rejections and console.error of every page, but the allowed."""
    for host in session.hosts:
        for error in host.page_errors():
            line = "%s on %s: %s" % (error.get("kind"), error.get("page"), error.get("text"))
            if not any(re.search(pattern, line) for pattern, _ in ALLOWED_PAGE_ERRORS):
                check(False, "no unexpected page error: " + line)


def main():
    global HOST
    parser = argparse.ArgumentParser()
    parser.add_argument("host")
    parser.add_argument("--server", required=True, help="the service binary")
    parser.add_argument("--api-base", required=True, help="the service address the embedded interface calls")
    args = parser.parse_args()
    HOST = args.host
    # A time-out of the runner still stops every process started here.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped from outside"))
    with tempfile.TemporaryDirectory(prefix="negova-smoke-") as tmp:
        session = Session(tmp)
        try:
            smoke(session, args.server, args.api_base)
        finally:
            session.stop_all()
        page_errors(session)
        if failures:
            for name in sorted(os.listdir(tmp)):
                if name.startswith("host-") or name == "service.log":
                    print("---", name, "\n" + open(os.path.join(tmp, name)).read()[-3000:])
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
