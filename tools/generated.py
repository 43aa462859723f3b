"""Writing the generated asset files, or checking (--check) that the committed ones equal what the generator makes."""

import os
import pathlib
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def write_whole(path, content):
    """Writes through a temporary file and a rename: a file is never left half written."""
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=path.parent, prefix=path.name, suffix=".tmp")
    with os.fdopen(fd, "w") as out:
        out.write(content)
    os.chmod(tmp, 0o644)
    os.replace(tmp, path)


def checking():
    return "--check" in sys.argv[1:]


def write_or_check(files, tool):
    """files: path -> content. Writes them, or with --check lists those that differ; the exit status."""
    stale = []
    for path, content in files.items():
        if checking():
            if not path.exists() or path.read_text() != content:
                stale.append(str(path.relative_to(ROOT)))
        else:
            write_whole(path, content)
    if stale:
        print(f"out of date (run tools/{tool}):", ", ".join(stale))
        return 1
    return 0
