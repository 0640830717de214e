"""What the bench scripts share to play a session against the stand-ins: starting a stand-in on
free loopback ports, the settings that point the program at them, the stand-ins' control
routes, and a run's peak resident size."""
import json
import os
import re
import ssl
import subprocess
import sys
import time
import urllib.request

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ca = os.path.join(root, ".cache", "certs", "ca.pem")


def start_listening(argv, work, files, what, keys, owner):
    """Starts a stand-in (`what` it is, for the message when it does not start, which names the
    script `owner`) that prints "KEY PORT" lines on its standard output, into WORK/FILES.out
    (its log into WORK/FILES.log), and waits until it has printed each of `keys`; returns the
    process and its ports by key."""
    out_path = os.path.join(work, files + ".out")
    child = subprocess.Popen(argv, stdout=open(out_path, "w"), stderr=open(os.path.join(work, files + ".log"), "w"),
                             cwd=root)
    ports = {}
    for _ in range(200):
        with open(out_path) as f:
            for line in f:
                key, _, value = line.strip().partition(" ")
                if key in keys:
                    ports[key] = value
        if all(k in ports for k in keys):
            return child, ports
        if child.poll() is not None:
            break
        time.sleep(0.1)  # waits for another process to start listening, not for frame time
    child.kill()
    sys.exit(f"{owner}: the {what} did not start (see {work}/{files}.log)")


def start_standin(standin, work, owner, options=()):
    """The lobby stand-in at `standin` with `options`, its output in WORK/standin.out and its log
    in WORK/standin.log; returns the process and its TLS and plain HTTP ports."""
    child, ports = start_listening([standin, "--port", "0", "--http-port", "0", *options], work, "standin",
                                   "stand-in", ("tls-port", "http-port"), owner)
    return child, ports["tls-port"], ports["http-port"]


def write_settings(path, tls_port, http_port, fish_port=None):
    """The shipped settings pointed at the stand-ins' ports and the test CA, written to `path`."""
    with open(os.path.join(root, "config", "settings.json")) as f:
        settings = f.read()
    shipped = [("47446", tls_port), ("47081", http_port)]
    if fish_port:
        shipped += [("47080", fish_port), ("47090", fish_port)]
    for port, given in shipped:
        settings = settings.replace(port, given)
    settings = re.sub(r'"caFile": *"[^"]*"', '"caFile": "%s"' % ca, settings)
    with open(path, "w") as f:
        f.write(settings)


def control(port, route, body):
    """POSTs `body` as JSON to a stand-in's control route."""
    context = ssl.create_default_context(cafile=ca)
    request = urllib.request.Request(f"https://127.0.0.1:{port}/standin/control/{route}",
                                     data=json.dumps(body).encode(), method="POST",
                                     headers={"Content-Type": "application/json"})
    urllib.request.urlopen(request, context=context, timeout=10).read()


def peak_mib(argv, cwd):
    """The run's peak resident size in MiB, and its exit status."""
    with open(os.devnull, "wb") as quiet:
        child = subprocess.Popen(argv, stdout=quiet, stderr=quiet, cwd=cwd)
        _, status, usage = os.wait4(child.pid, 0)
    return usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)  # ru_maxrss is in KiB
