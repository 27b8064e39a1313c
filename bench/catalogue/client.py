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


def p95_ms(port, token, paths, rounds):
    """Times each path `rounds` times, one request at a time on one connection; answers the 95th
    percentile in milliseconds and the totals the answers reported."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    for path in paths:  # warm the caches the first answers fill
        get(conn, path, token)
    times, totals = [], []
    for _ in range(rounds):
        for path in paths:
            start = time.perf_counter()
            body = get(conn, path, token)
            times.append((time.perf_counter() - start) * 1000)
            totals.append(json.loads(body)["meta"]["total"])
    conn.close()
    times.sort()
    return times[int(len(times) * 0.95)], totals
