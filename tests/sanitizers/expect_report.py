"""expect_report.py CANARY MODE PATTERN: passes when `CANARY MODE` fails and its standard error
holds PATTERN: the sanitizer reported and the report ended the run as a failure."""

import subprocess
import sys

canary, mode, pattern = sys.argv[1:4]
run = subprocess.run([canary, mode], capture_output=True, text=True, timeout=60)
if run.returncode == 0 or pattern not in run.stderr:
    sys.exit("%s %s: exit status %d, report %s\n%s" % (
        canary, mode, run.returncode, "found" if pattern in run.stderr else "missing",
        run.stderr[-2000:]))
print("%s: reported (%s), exit status %d" % (mode, pattern, run.returncode))
