"""The sale-registration benchmark: a 3-line cash sale with a customer (stock moves, sale number,
fiscal split, payment and change, customer upsert) posted over and over, on SQLite against the
Node.js peer doing the same transaction on a copy of the same file, and on PostgreSQL.

Usage: run.py SERVER_BIN [POSTGRES_URL]   (without a URL, SQLite only)
Prints a Markdown report, also written to bench/results/sales.md.
"""

import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "catalogue"))
import client  # noqa: E402
import seed  # noqa: E402
from run import Service, free_port, wait_port  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WRK = ["wrk", "-t2", "-c16", "-d10s", "--latency"]
RATE = 45.0
PRODUCTS = [  # nombre, price, VAT kind
    ("Harina de maíz 1 kg", 1.20, "exento"),
    ("Aceite vegetal 1 L", 3.20, "gravado"),
    ("Jabón de tocador", 0.85, "gravado"),
]
QUANTITIES = [2, 1, 3]


def post(port, token, path, body):
    conn = client.connect(port)
    conn.request("POST", path, json.dumps(body),
                 {"Authorization": "Bearer " + token, "Content-Type": "application/json"})
    response = conn.getresponse()
    answer = json.loads(response.read())
    conn.close()
    if response.status >= 300:
        raise RuntimeError("%s answered %d: %s" % (path, response.status, answer.get("message")))
    return answer["data"]


def seed_products(service):
    """Three products with stock enough for every sale of the run."""
    ids = []
    for nombre, price, fiscal in PRODUCTS:
        record = post(service.port, service.token, "/api/v1/productos/",
                      {"nombre": nombre, "precio_usd": price, "precio_bs": round(price * RATE, 2),
                       "stock": 10_000_000, "tipo_fiscal": fiscal})
        ids.append(record["_id"])
    return ids


def sale_template(ids):
    """The body with `%s` where each request puts its own offline_id."""
    items = [{"producto_id": pid, "nombre": nombre, "cantidad": q, "cantidad_presentaciones": q,
              "presentacion_id": None, "variante_id": None, "precio_usd": price, "precio_original": price,
              "descuento_aplicado": 0, "precio_lista_base": price}
             for pid, (nombre, price, _), q in zip(ids, PRODUCTS, QUANTITIES)]
    total = round(sum(price * q for (_, price, _), q in zip(PRODUCTS, QUANTITIES)), 2)
    body = {"total": {"usd": total, "bs": round(total * RATE, 2)}, "items": items, "metodo_pago": "efectivo",
            "estado_venta": "activa", "sin_cliente": False, "tasa_seleccionada": "oficial", "tasa_valor": RATE,
            "cliente": {"cedula": "V-12345678", "nombre": "Cliente Frecuente", "telefono": "04121234567"},
            "monto_recibido_usd": 20, "offline_id": "OFFLINE_ID"}
    return json.dumps(body).replace("%", "%%").replace("OFFLINE_ID", "%s")


def lua_script(work, template, token):
    """Each wrk thread numbers its own requests, so every sale has an offline_id of its own."""
    path = os.path.join(work, "sale.lua")
    with open(path, "w") as f:
        f.write("""
local threads = 0
function setup(thread) threads = threads + 1; thread:set("tid", threads) end
local n = 0
local template = %s
local headers = { ["Content-Type"] = "application/json", ["Authorization"] = "Bearer %s" }
function request()
  n = n + 1
  return wrk.format("POST", "/api/v1/ventas/", headers, string.format(template, tid .. "-" .. n))
end
""" % (json.dumps(template), token))
    return path


def wrk(port, script):
    out = subprocess.run(WRK + ["-s", script, "http://127.0.0.1:%d/api/v1/ventas/" % port],
                         capture_output=True, text=True, check=True).stdout
    rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p99 = re.search(r"\s99%\s+(\S+)", out).group(1)
    refused = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", out)
    total = int(re.search(r"(\d+) requests in", out).group(1))
    return rps, p99, int(refused.group(1)) if refused else 0, total


def row(store, service, peer=None):
    """One line of the table; refused sales are named (each is answered 503 after the store's
    retries, and the till queues and sends it again)."""
    rps, p99, refused, total = service
    refusals = "%d of %d" % (refused, total)
    if peer is None:
        return "| %s | %.0f | %s | %s | — | — | — |" % (store, rps, p99, refusals)
    return "| %s | %.0f | %s | %s | %.0f | %s | %.2f× |" % (store, rps, p99, refusals, peer[0], peer[1], rps / peer[0])


def snapshot(db_path, copy_path):
    """A consistent copy of the live file (WAL included) for the peer to write to."""
    source, target = sqlite3.connect(db_path), sqlite3.connect(copy_path)
    source.backup(target)
    source.close()
    target.close()


def run_store(binary, kind, pg_url, rows):
    work = tempfile.mkdtemp(prefix="negova-sales-")
    service = None
    try:
        database_url = ""
        if kind == "postgresql":
            name = "negova_sales_%d" % os.getpid()
            seed.psql(pg_url, "CREATE DATABASE %s" % name)
            database_url = pg_url.rsplit("/", 1)[0] + "/" + name
        service = Service(binary, work, database_url)
        ids = seed_products(service)
        script = lua_script(work, sale_template(ids), service.token)
        if kind == "postgresql":
            rows.append(row("PostgreSQL", wrk(service.port, script)))
            return
        peer_db = os.path.join(work, "peer.db")
        snapshot(os.path.join(work, "data", "negova.db"), peer_db)
        measured = wrk(service.port, script)
        if measured[2]:
            raise RuntimeError("the service refused %d sales on SQLite" % measured[2])
        peer_port = free_port()
        peer = subprocess.Popen(["node", os.path.join(ROOT, "bench", "peer", "sales.mjs"), str(peer_port), peer_db],
                                stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        try:
            wait_port(peer_port)
            peer_figures = wrk(peer_port, script)
            if peer_figures[2]:
                raise RuntimeError("the peer refused %d sales" % peer_figures[2])
            rows.append(row("SQLite (`synchronous=FULL`)", measured, peer=peer_figures))
        finally:
            peer.terminate()
            peer.wait()
    finally:
        if service:
            service.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    pg_url = sys.argv[2] if len(sys.argv) > 2 else ""
    rows = []
    for kind in ["sqlite"] + (["postgresql"] if pg_url else []):
        run_store(binary, kind, pg_url, rows)
    lines = [
        "Registering a 3-line cash sale with a customer (`POST /api/v1/ventas/`: stock moves, sale number,"
        " fiscal split, change, customer upsert; each request its own `offline_id`), wrk 2 threads,"
        " 16 connections, 10 s, loopback, %d cores shared by both sides and wrk. The peer is Node.js with"
        " better-sqlite3 doing the same transaction with the same durability on a copy of the same file." % os.cpu_count(),
        "",
        "| Store | Service req/s | Service p99 | Refused | Peer req/s | Peer p99 | Ratio (service ÷ peer) |",
        "|---|---|---|---|---|---|---|",
        *rows,
    ]
    report = "\n".join(lines) + "\n"
    print(report)
    os.makedirs(os.path.join(ROOT, "bench", "results"), exist_ok=True)
    with open(os.path.join(ROOT, "bench", "results", "sales.md"), "w") as f:
        f.write(report)


if __name__ == "__main__":
    main()
