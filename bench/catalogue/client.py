"""Talks to a running service the way the benchmark needs: sign in, time requests one after another."""

import http.client
import json
import time


def sign_in(port, email, password):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    body = json.dumps({"email": email, "password": password})
    conn.request("POST", "/api/v1/auth/login", body,
                 {"Content-Type": "application/json", "X-Client-Type": "desktop"})
    answer = json.loads(conn.getresponse().read())
    conn.close()
    return answer["data"]["bearer_token"]


def get(conn, path, token):
    conn.request("GET", path, headers={"Authorization": "Bearer " + token})
    response = conn.getresponse()
    body = response.read()
    if response.status != 200:
        raise RuntimeError("%s answered %d: %s" % (path, response.status, body[:200]))
    return body


def connect(port):
    return http.client.HTTPConnection("127.0.0.1", port, timeout=60)


def timed(conn, token, paths):
    """Requests each path once, one at a time; answers the times in milliseconds and the totals
    the answers reported."""
    times, totals = [], []
    for path in paths:
        start = time.perf_counter()
        body = get(conn, path, token)
        times.append((time.perf_counter() - start) * 1000)
        totals.append(json.loads(body)["meta"]["total"])
    return times, totals


def p95(times):
    ordered = sorted(times)
    return ordered[int(len(ordered) * 0.95)]
