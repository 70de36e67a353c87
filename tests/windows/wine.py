"""The Windows zip under Wine, for the tests of tests/windows: the zip
unpacked once and the Wine prefix made once per run (setup), then each
program run through cmake/wine-run.sh in that prefix."""

import glob
import getpass
import os
import shutil
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "harness"))
from xsession import skip  # noqa: E402

WINE_RUN = os.path.join(HERE, "..", "..", "cmake", "wine-run.sh")
FOLDER = "kelto-windows-x64"


def skip_without_wine():
    if not (shutil.which("wine64") or shutil.which("wine") or os.path.exists("/usr/lib/wine/wine64")):
        skip("Wine is not installed (Debian: wine64)")


def prefix(root):
    return os.path.join(root, "prefix")


def exe(root, name):
    return os.path.join(root, FOLDER, name + ".exe")


def env(root):
    e = dict(os.environ)
    e["WINEPREFIX"] = prefix(root)
    return e


def run(root, name, *args, cwd=None, timeout=300):
    """Runs NAME.exe of the unpacked zip under Wine; the finished process."""
    return subprocess.run([WINE_RUN, exe(root, name), *args], cwd=cwd or root, env=env(root),
                          capture_output=True, timeout=timeout)


def server():
    """Wine's server program (Debian keeps it out of the PATH)."""
    if os.path.exists("/usr/lib/wine/wineserver"):
        return "/usr/lib/wine/wineserver"
    return shutil.which("wineserver") or "wineserver"


def end_server(root):
    """Ends the prefix's Wine server and every program of it, and waits
    until it has gone: the desktop process it started lives on the X server
    of the program that started it, or on none."""
    subprocess.run([server(), "-k"], env=env(root), capture_output=True, timeout=60)
    subprocess.run([server(), "-w"], env=env(root), capture_output=True, timeout=60)


def roaming(root):
    """%APPDATA% of the prefix's user, as a folder of this machine."""
    user = os.path.join(prefix(root), "drive_c", "users", getpass.getuser(), "AppData", "Roaming")
    if os.path.isdir(user):
        return user
    found = [d for d in glob.glob(os.path.join(prefix(root), "drive_c", "users", "*", "AppData", "Roaming"))
             if "/Public/" not in d]
    if len(found) != 1:
        raise AssertionError("no one user's AppData\\Roaming in the prefix: %s" % found)
    return found[0]


def setup(zip_path, root):
    """Unpacks the zip into root and makes the prefix there, waiting until
    Wine's server has written it out."""
    skip_without_wine()
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(root)
    # the wrapper makes a missing prefix and waits for it before it runs cmd
    out = subprocess.run([WINE_RUN, "cmd", "/c", "exit"], env=env(root), capture_output=True, timeout=600)
    if out.returncode != 0 or not os.path.isfile(os.path.join(prefix(root), "system.reg")):
        raise AssertionError("the Wine prefix could not be made (status %d): %s"
                             % (out.returncode, out.stderr.decode(errors="replace")[-500:]))
    print("unpacked %s and made the prefix in %s" % (os.path.basename(zip_path), root))


if __name__ == "__main__":
    setup(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
