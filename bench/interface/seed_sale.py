"""Fills the only organization of a fresh SQLite data folder with products in stock in its sale
warehouse, for the search latency benchmark, and prints the search queries to type as JSON.

Usage: seed_sale.py DATABASE COUNT QUERIES

The rows are the catalogue benchmark's (bench/catalogue/seed.py: the service's row shape), every
one with at least one unit in stock so the point of sale lists it. The queries are what a cashier
types: a product kind, a brand, or a kind and a brand, taken from products spread over the
catalogue.
"""

import json
import os
import sqlite3
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "catalogue"))
import seed  # noqa: E402

STOCK_COLUMN = 12  # stock_milli in seed.COLUMNS


def in_stock(rows):
    for row in rows:
        yield row[:STOCK_COLUMN] + (max(row[STOCK_COLUMN], 1000),) + row[STOCK_COLUMN + 1:]


def queries(count, wanted):
    """Fragments of product names, three shapes in turn: "harina", "bacedu", "arroz lomi"."""
    out = []
    for q in range(wanted):
        i = (q * 7919 + 13) % count
        kind = seed.KINDS[i % len(seed.KINDS)]
        brand = seed.brand(i // seed.PER_BRAND)
        out.append([kind, brand, "%s %s" % (kind, brand[:4])][q % 3])
    return out


def main():
    path, count, wanted = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    db = sqlite3.connect(path, timeout=60)
    org, warehouses = seed.demo_org_sqlite(db)
    if len(warehouses) != 1:
        sys.exit("seed_sale: expected one warehouse, found %d" % len(warehouses))
    at = "2026-01-01T00:00:00.000Z"
    marks = ", ".join("?" * 19)
    with db:
        db.executemany("INSERT INTO productos (%s) VALUES (%s)" % (seed.COLUMNS, marks),
                       in_stock(seed.product_rows(org, warehouses, 0, count, at)))
        db.execute(seed.TOUCH, (org,))
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    print(json.dumps(queries(count, wanted)))


if __name__ == "__main__":
    main()
