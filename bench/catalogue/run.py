"""The catalogue benchmark: the product list at 5,000 and at 300,000 products, on SQLite and on
PostgreSQL, and the offline download against the Node.js peer on the same SQLite file.

Usage: run.py SERVER_BIN [POSTGRES_URL]   (without a URL, SQLite only)
Prints a Markdown report, also written to bench/results/catalogue.md.
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import client  # noqa: E402
import seed  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SMALL, BIG = 5000, 300000
ROUNDS = 50  # each of the 20 searches, 50 times: 1,000 timed requests per size
DOWNLOAD = "/api/v1/productos/?per_page=2500&warehouse_id=all"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port):
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError("nothing listens on %d" % port)


class Service:
    def __init__(self, binary, work, database_url=""):
        self.port = free_port()
        self.log = os.path.join(work, "service.log")
        args = [binary, "--listen", "127.0.0.1:%d" % self.port, "--data-dir", os.path.join(work, "data"),
                "--log-level", "warn"]
        if database_url:
            args += ["--database-url", database_url]
        self.proc = subprocess.Popen(args, stdout=open(self.log, "w"), stderr=subprocess.STDOUT)
        wait_port(self.port)
        text = ""
        for _ in range(100):
            text = open(self.log).read()
            if "contraseña:" in text:
                break
            time.sleep(0.1)
        email = re.search(r"correo:\s+(\S+)", text).group(1)
        password = re.search(r"contraseña:\s+(\S+)", text).group(1)
        self.token = client.sign_in(self.port, email, password)

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=30)


def search_paths():
    return ["/api/v1/productos/?search=%s&sort_by=nombre&sort_order=asc&page=1&per_page=20" % term
            for term in seed.search_terms(SMALL, 20)]


def wrk(port, token, path):
    out = subprocess.run(["wrk", "-t2", "-c8", "-d10s", "--latency", "-H", "Authorization: Bearer " + token,
                          "http://127.0.0.1:%d%s" % (port, path)], capture_output=True, text=True, check=True).stdout
    rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p99 = re.search(r"\s99%\s+(\S+)", out).group(1)
    return rps, p99


def download_against_peer(service, db_path, size):
    peer_port = free_port()
    peer = subprocess.Popen(["node", os.path.join(ROOT, "bench", "peer", "server.mjs"), str(peer_port), service.token,
                             db_path], stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    try:
        wait_port(peer_port)
        s_rps, s_p99 = wrk(service.port, service.token, DOWNLOAD)
        p_rps, p_p99 = wrk(peer_port, service.token, DOWNLOAD)
    finally:
        peer.terminate()
        peer.wait()
    return "| %s | %.1f | %s | %.1f | %s | %.1f× |" % ("{:,}".format(size), s_rps, s_p99, p_rps, p_p99, s_rps / p_rps)


def run_store(binary, kind, pg_url, report):
    """Two services side by side, one at 5,000 products and one at 300,000, timed in alternating
    rounds so both see the same machine."""
    works = [tempfile.mkdtemp(prefix="negova-catalogue-") for _ in (SMALL, BIG)]
    services = []
    try:
        for work, size in zip(works, (SMALL, BIG)):
            database_url = ""
            if kind == "postgresql":
                name = "negova_catalogue_%d_%d" % (os.getpid(), size)
                seed.psql(pg_url, "CREATE DATABASE %s" % name)
                database_url = pg_url.rsplit("/", 1)[0] + "/" + name
            service = Service(binary, work, database_url)
            services.append(service)
            started = time.time()
            if database_url:
                seed.seed_postgres(database_url, 0, size)
            else:
                seed.seed_sqlite(os.path.join(work, "data", "negova.db"), 0, size)
            print("%s: %s products seeded in %.0f s" % (kind, "{:,}".format(size), time.time() - started),
                  file=sys.stderr)
        connections = [client.connect(s.port) for s in services]
        paths = search_paths()
        times, totals = [[], []], [[], []]
        for conn, service in zip(connections, services):
            client.timed(conn, service.token, paths)  # fills the kept totals and the caches
        for _ in range(ROUNDS):
            for i, (conn, service) in enumerate(zip(connections, services)):
                t, n = client.timed(conn, service.token, paths)
                times[i] += t
                totals[i] += n
        small, big = client.p95(times[0]), client.p95(times[1])
        report.append("| %s | %.2f ms | %.2f ms | %.2f× | %d–%d |"
                      % (kind, small, big, big / small, min(totals[1]), max(totals[1])))
        downloads = []
        if kind == "sqlite":
            for work, service, size in zip(works, services, (SMALL, BIG)):
                downloads.append(download_against_peer(service, os.path.join(work, "data", "negova.db"), size))
        return downloads
    finally:
        for service in services:
            service.stop()
        for work in works:
            shutil.rmtree(work, ignore_errors=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    pg_url = sys.argv[2] if len(sys.argv) > 2 else ""
    rows, downloads = [], []
    for kind in ["sqlite"] + (["postgresql"] if pg_url else []):
        downloads += run_store(binary, kind, pg_url, rows)
    lines = [
        "Product list with a search and a sort (`?search=<brand>&sort_by=nombre&page=1&per_page=20`, 20 brands,"
        " %d rounds one request at a time, alternating between a service holding %s products in one"
        " organization and one holding %s), p95 of each:"
        % (ROUNDS, "{:,}".format(SMALL), "{:,}".format(BIG)),
        "",
        "| Store | p95 at 5,000 | p95 at 300,000 | Ratio | Products found |",
        "|---|---|---|---|---|",
        *rows,
        "",
        "Offline download (`GET %s`, wrk 2 threads, 8 connections, 10 s), the service against the Node.js"
        " peer on the same SQLite file:" % DOWNLOAD,
        "",
        "| Products | Service req/s | Service p99 | Peer req/s | Peer p99 | Ratio |",
        "|---|---|---|---|---|---|",
        *downloads,
    ]
    report = "\n".join(lines) + "\n"
    print(report)
    os.makedirs(os.path.join(ROOT, "bench", "results"), exist_ok=True)
    with open(os.path.join(ROOT, "bench", "results", "catalogue.md"), "w") as f:
        f.write(report)


if __name__ == "__main__":
    main()
