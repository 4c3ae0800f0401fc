#!/usr/bin/env python3
"""scripts/check_layers on small trees: each case writes a few files that
include one another and expects the check's verdict and the line it prints."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../scripts/check_layers")

# name: (files {path: [included paths]}, expected exit code, text expected in the output)
CASES = {
    "downward includes pass": (
        {"client/board/ball.h": ["client/economy/machine.h", "engine/scene/object.h"],
         "client/economy/machine.h": ["rules/codec.h"], "rules/codec.h": [], "engine/scene/object.h": []},
        0, ""),
    "the framework including the board fails": (
        {"client/framework/timer.cpp": ["client/board/ball.h"], "client/board/ball.h": []},
        1, "client/framework/timer.cpp:1: includes client/board/ball.h: client/framework is below client/board"),
    "the app frame including the launch fails": (
        {"client/app/logger.cpp": ["client/launch/driver.h"], "client/launch/driver.h": []},
        1, "client/app is below client/launch"),
    "the server including the client fails": (
        {"server/game/replay.cpp": ["client/economy/machine.h"], "client/economy/machine.h": []},
        1, "the server may include only rules/ and server/"),
    "the rules including the engine fail": (
        {"rules/codec.cpp": ["engine/scene/object.h"], "engine/scene/object.h": []},
        1, "rules/ may include only rules/"),
    "the engine including the game fails": (
        {"engine/app/app.cpp": ["client/data/record.h"], "client/data/record.h": []},
        1, "engine is below client/data"),
    "the client including the server fails": (
        {"client/net/api.cpp": ["server/http/listener.h"], "server/http/listener.h": []},
        1, "only the server includes server/"),
    "a circle through two sources fails": (
        {"client/board/grid.h": [], "client/board/grid.cpp": ["client/board/ball.h"],
         "client/board/ball.h": [], "client/board/ball.cpp": ["client/board/grid.h"]},
        1, "include circle: client/board/ball -> client/board/grid -> client/board/ball"),
    "a header and its own source are one unit": (
        {"client/board/grid.h": [], "client/board/grid.cpp": ["client/board/grid.h"]},
        0, ""),
}


class CheckLayersTest(unittest.TestCase):
    def run_case(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, included in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write("".join(f'#include "{p}"\n' for p in included))
            return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)

    def test_cases(self):
        for name, (files, code, text) in CASES.items():
            with self.subTest(name):
                result = self.run_case(files)
                self.assertEqual(result.returncode, code, result.stdout)
                self.assertIn(text, result.stdout)


if __name__ == "__main__":
    unittest.main()
