"""Grows one organization's catalogue straight in the database, for the catalogue benchmark.

Going through the API would take hours for 300,000 products; the rows written here have the
shape the service writes (folded name and search text, money in cents, stock in thousandths).
Product i carries brand i // 40, so every brand has 40 products whatever the catalogue's size:
a bigger shop carries more brands, not more of each.
"""

import csv
import io
import json
import random
import sqlite3
import subprocess
import uuid

KINDS = ["harina", "arroz", "pasta", "azucar", "aceite", "cafe", "caraotas", "sal", "margarina",
         "mayonesa", "salsa", "atun", "sardinas", "leche", "avena", "galletas", "jabon", "cloro",
         "champu", "refresco", "malta", "jugo", "queso", "jamon", "papel", "crema", "chocolate"]
CATEGORIES = ["Viveres", "Bebidas", "Charcuteria", "Limpieza", "Cuidado personal", "Chucherias"]
SIZES = ["250 g", "500 g", "1 kg", "2 kg", "1 L", "2 L", "355 ml", "x4", "x12"]
SYLLABLES = ["ba", "be", "bo", "ca", "ce", "co", "da", "de", "du", "fa", "fi", "ga", "go", "ja", "ju", "la",
             "le", "li", "lo", "ma", "me", "mi", "mo", "na", "ne", "no", "pa", "pi", "ra", "re", "ri", "ro",
             "sa", "se", "so", "ta", "te", "ti", "va", "zu"]
PER_BRAND = 40
# What the service does on every inventory change, so it stops reusing its totals.
TOUCH = ("INSERT INTO inventario_version (org_id, version) VALUES (?, 1)"
         " ON CONFLICT (org_id) DO UPDATE SET version = inventario_version.version + 1")
COLUMNS = ("_id, org_id, warehouse_id, link_id, nombre, nombre_orden, categoria_orden, busqueda,"
           " precio_usd_cents, precio_bs_cents, costo_usd_micros, costo_bs_micros, stock_milli,"
           " stock_minimo_milli, sold_by_weight, has_variants, doc, created_at, updated_at")


def brand(n):
    """A made-up brand word of three syllables, different for every n below 40**3; neighbours
    share no syllables (n is spread over the words by a multiplier prime to 40**3)."""
    n = n * 7919 % len(SYLLABLES) ** 3
    word = ""
    for _ in range(3):
        word += SYLLABLES[n % len(SYLLABLES)]
        n //= len(SYLLABLES)
    return word


def product_rows(org_id, warehouses, first, count, at):
    rate = 45
    for i in range(first, first + count):
        rnd = random.Random(i)
        name = "%s %s %s %d" % (KINDS[i % len(KINDS)], brand(i // PER_BRAND), SIZES[i % len(SIZES)], i)
        code = "75%011d" % i
        category = CATEGORIES[i % len(CATEGORIES)]
        usd = rnd.randint(10, 5000)
        cost = None if i % 17 == 0 else usd * 7000
        doc = {"codigo": code, "categoria": category, "gravado": i % 3 == 0, "descripcion": ""}
        yield (uuid.uuid4().hex, org_id, warehouses[i % len(warehouses)], uuid.uuid4().hex,
               name.capitalize(), name, category.lower(), "%s %s" % (name, code),
               usd, usd * rate, cost, None if cost is None else cost * rate, rnd.randint(0, 200) * 1000,
               5000, 0, 0, json.dumps(doc, separators=(",", ":")), at, at)


def demo_org_sqlite(db):
    row = db.execute("SELECT default_organization_id FROM users ORDER BY created_at LIMIT 1").fetchone()
    org = row[0]
    warehouses = [r[0] for r in db.execute(
        "SELECT _id FROM almacenes WHERE org_id = ? ORDER BY is_default DESC, created_at", (org,))]
    return org, warehouses


def seed_sqlite(path, first, count):
    db = sqlite3.connect(path, timeout=60)
    org, warehouses = demo_org_sqlite(db)
    at = "2026-01-01T00:00:00.000Z"
    marks = ", ".join("?" * 19)
    with db:
        db.executemany("INSERT INTO productos (%s) VALUES (%s)" % (COLUMNS, marks),
                       product_rows(org, warehouses, first, count, at))
        db.execute(TOUCH, (org,))
    db.execute("ANALYZE")
    # Fold the import into the database file, as the service's own checkpoints would in time;
    # reads through a WAL of hundreds of megabytes would measure the import, not the catalogue.
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()


def psql(url, sql, stdin=None):
    return subprocess.run(["psql", "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", url, "-c", sql],
                          input=stdin, capture_output=True, text=True, check=True).stdout.strip()


def seed_postgres(url, first, count):
    org = psql(url, "SELECT default_organization_id FROM users ORDER BY created_at LIMIT 1")
    warehouses = psql(url, "SELECT _id FROM almacenes WHERE org_id = '%s' ORDER BY is_default DESC, created_at"
                      % org).split()
    out = io.StringIO()
    writer = csv.writer(out)
    for row in product_rows(org, warehouses, first, count, "2026-01-01T00:00:00.000Z"):
        writer.writerow(["" if v is None else v for v in row])
    psql(url, "\\copy productos (%s) FROM STDIN WITH (FORMAT csv)" % COLUMNS, out.getvalue())
    psql(url, TOUCH.replace("?", "'%s'" % org))
    psql(url, "VACUUM ANALYZE productos")


def search_terms(products, n):
    """Brands present in a catalogue of `products`, spread over it."""
    brands = products // PER_BRAND
    return [brand(b * brands // n) for b in range(n)]
