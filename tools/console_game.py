"""The program for the scripts that drive it: built, and run under its automation console
(one command per line, one JSON reply each)."""

import json
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def build_game(build_dir):
    """Configures and builds zshooter in build_dir (its progress on standard error); returns the program's path."""
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build_dir), "--target", "zshooter"], check=True, stdout=sys.stderr)
    return str(Path(build_dir) / "app" / "zshooter")


class Game:
    def __init__(self, argv, name):
        self.name = name  # the script's name, before its messages
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)

    def __call__(self, line, must=True):
        """The reply to one command; a failed command ends the script unless must is false."""
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline()
        if not reply:
            sys.exit(f"{self.name}: the game ended during: {line}")
        answer = json.loads(reply)
        if must and not answer.get("ok"):
            sys.exit(f"{self.name}: {line}: {answer.get('error')}")
        return answer

    def value(self, line):
        return self(line)["value"]

    def close(self):
        try:
            self("quit", must=False)
        except (BrokenPipeError, SystemExit):
            pass
        self.proc.wait(timeout=30)
