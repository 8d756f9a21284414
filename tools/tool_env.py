"""The environment the tools' test scripts run the programs in, standard library only."""

import os
import shutil


def private_env(work):
    """A private home and XDG folders below WORK (the program log lies in
    HOME/.local/log/ILVEX under APPDIR), no log rules of the caller's, no
    display."""
    env = {k: v for k, v in os.environ.items() if k not in ("ILVEX_LOG_RULES", "DISPLAY", "WAYLAND_DISPLAY")}
    for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime"), ("APPDIR", "app")):
        os.makedirs(os.path.join(work, sub), mode=0o700, exist_ok=True)
        env[name] = os.path.join(work, sub)
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def start(argv):
    """A script's start from its arguments WORKDIR NAME=PATH...: the work
    folder made anew and entered, the programs by name, the environment."""
    work = argv[1]
    programs = dict(arg.split("=", 1) for arg in argv[2:])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.chdir(work)
    return work, programs, private_env(work)
