#!/usr/bin/env python3
"""Runs glimra-bench briefly with its JSON report on standard output and
checks that the report is whole: standard output parses as JSON and nothing
else, every run it names succeeded, and the goal lines went to standard
error. The drawing floor's runs fail when its pixels differ from the
renderer's, so they are the runs chosen."""
import json
import subprocess
import sys


def main():
    bench = sys.argv[1]
    result = subprocess.run(
        [bench, "--benchmark_filter=BM_DrawPanelFloor", "--benchmark_min_time=0.001",
         "--benchmark_format=json"],
        capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"glimra-bench failed ({result.returncode}): {result.stderr}")
    report = json.loads(result.stdout)
    runs = report["benchmarks"]
    if not runs:
        sys.exit("the report names no runs")
    failed = [r["name"] + ": " + r.get("error_message", "") for r in runs if r.get("error_occurred")]
    if failed:
        sys.exit("runs failed: " + "; ".join(failed))
    if "pre-shaped floor" not in result.stderr:
        sys.exit("no goal line on standard error: " + result.stderr)


if __name__ == "__main__":
    main()
