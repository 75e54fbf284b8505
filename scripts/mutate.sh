#!/usr/bin/env bash
# Plants small faults in C++ sources one at a time and runs the tests that
# cover each file, to find code the tests would let break: a comparison or
# bound flipped, a condition negated, a call dropped, two arguments swapped,
# a constant one off, a boolean answer inverted. Prints each mutant that
# survived and the score (killed of those that built). Not part of CI.
#
#   scripts/mutate.sh [--per-file N] [--seed S] [--build DIR] [--list] [FILE|FOLDER...]
#
# Without files: the sources (not tests/, fuzz/ or bench/) changed since main
# last landed (scripts/changed-files.sh; against `main` in a worktree without
# an upstream). --per-file samples N mutants per file (default 5, 0: all);
# --seed picks the sample; --list prints the mutants without running them.
# The build folder is configured already (default build/check); each mutant
# rebuilds incrementally only the programs its tests need, and the source is
# put back whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."

perFile=5
seed=1
build=build/check
list=0
paths=()
while [ $# -gt 0 ]; do
  case "$1" in
    --per-file) perFile=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --list) list=1; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) paths+=("$1"); shift ;;
  esac
done

if [ ${#paths[@]} -eq 0 ]; then
  if ! git rev-parse -q --verify '@{upstream}' >/dev/null 2>&1 && [ -z "${WLAN_CHECK_BASE:-}" ] &&
     git rev-parse -q --verify main >/dev/null; then
    export WLAN_CHECK_BASE=$(git merge-base HEAD main)
  fi
  mapfile -t paths < <(scripts/changed-files.sh)
fi
mapfile -t files < <(for p in "${paths[@]}"; do
  if [ -d "$p" ]; then find "$p" -name '*.cpp'; else echo "$p"; fi
done | grep -E '\.cpp$' | grep -vE '^(\./)?(tests|fuzz|bench|tools)/' | sort -u)
if [ ${#files[@]} -eq 0 ]; then
  echo "No source files to mutate."
  exit 0
fi

exec python3 - "$build" "$perFile" "$seed" "$list" "${files[@]}" <<'PYTHON'
import os, random, re, subprocess, sys, time

build, per_file, seed, list_only = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == "1"
files = sys.argv[5:]

# The test programs that cover a source folder, each with a gtest filter
# (empty: all of it). The companion's tests run the built wlan-cli.
COVERS = {
    "transfer": [("test_transfer", ""), ("test_cli", "CliTransfer.*:CliTextForms.Profiles*")],
    "cli": [("test_cli", "")],
    "nic": [("test_nic", ""), ("test_manager", "")],
    "model": [("test_model", "")],
    "profiles": [("test_profiles", ""), ("test_manager", "")],
    "security": [("test_security", "")],
    "platform": [("test_platform", ""), ("test_platform_services", ""), ("test_registry", "")],
    "raduru": [("test_raduru", ""), ("test_raduru_card", "")],
    "pages/model": [("test_pages_model", ""), ("test_manager", "")],
    "pages": [("test_ui_window", ""), ("test_ui_dialogs", "")],
    "app/model": [("test_app_model", ""), ("test_main_window", "")],
    "app": [("test_ui_window", ""), ("test_ui_shell", "")],
    "controls/model": [("test_controls", "")],
    "controls": [("test_ui_controls", ""), ("test_controls", "")],
}
ENV = dict(os.environ, WLANUTIL_TEST="1", QT_QPA_PLATFORM="offscreen", RADURU_BACKEND="virtual",
           DBUS_SESSION_BUS_ADDRESS="")
# As the test run leaves them out: they need a session bus of their own.
ALWAYS_OUT = "KeyringTest.*:CliSecrets.Keyring*"

def covers(path):
    folder = os.path.dirname(path)
    while folder and folder not in COVERS:
        folder = os.path.dirname(folder)
    return COVERS.get(folder, [])

def code_spans(line):
    """The parts of a line outside string and character literals and comments."""
    spans, start, i, quote = [], 0, 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote, start = None, i + 1
        elif c in "\"'":
            spans.append((start, i))
            quote = c
        elif line.startswith("//", i):
            spans.append((start, i))
            return spans
        i += 1
    if not quote:
        spans.append((start, len(line)))
    return spans

def in_code(line, at, length):
    return any(a <= at and at + length <= b for a, b in code_spans(line))

def matching_paren(line, open_at):
    depth = 0
    for i in range(open_at, len(line)):
        if line[i] == "(":
            depth += 1
        elif line[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1

# (name, pattern, replacement) applied at one match; operators need spaces
# around them so that templates, pointers and shifts are left alone.
OPERATORS = [
    ("> to >=", r" > ", " >= "), (">= to >", r" >= ", " > "),
    ("< to <=", r" < ", " <= "), ("<= to <", r" <= ", " < "),
    ("== to !=", r" == ", " != "), ("!= to ==", r" != ", " == "),
    ("&& to ||", r" && ", " || "), ("|| to &&", r" \|\| ", " && "),
    ("true to false", r"\breturn true;", "return false;"),
    ("false to true", r"\breturn false;", "return true;"),
]
SKIP_LINE = re.compile(r"^\s*(#|//|\*|/\*|static_assert|using |namespace |template\b|case\b)")
CALL_STATEMENT = re.compile(r"^(\s*)([A-Za-z_][\w:]*(?:(?:\.|->)[A-Za-z_]\w*)*)\((.*)\);\s*$")
TWO_ARGUMENTS = re.compile(r"\b([A-Za-z_]\w*)\(([\w.>-]+), ([\w.>-]+)\)")
CONSTANT = re.compile(r"(?<![\w.])(\d+)(?![\w.'])")

def mutants_of(path):
    lines = open(path, encoding="utf-8", errors="surrogateescape").read().split("\n")
    found = []
    for number, line in enumerate(lines):
        if SKIP_LINE.match(line) or not line.strip():
            continue
        def add(name, at, length, replacement):
            if in_code(line, at, length):
                found.append((number, name, line[:at] + replacement + line[at + length:]))
        for name, pattern, replacement in OPERATORS:
            for m in re.finditer(pattern, line):
                add(name, m.start(), m.end() - m.start(), replacement)
        for m in re.finditer(r"\bif \(", line):
            close = matching_paren(line, m.end() - 1)
            condition = line[m.end():close] if close > 0 else ""
            # A declaration in the condition cannot be negated as it stands.
            if condition and not re.match(r"(const )?auto\b|\w[\w:<>]* \w+ = ", condition) \
                    and ";" not in condition:
                add("negated condition", m.end(), close - m.end(), "!(" + condition + ")")
        call = CALL_STATEMENT.match(line)
        if call and not line.strip().startswith(("return", "delete", "throw")) and " = " not in line:
            add("dropped call", len(call.group(1)), len(line) - len(call.group(1)), ";")
        for m in TWO_ARGUMENTS.finditer(line):
            if m.group(2) != m.group(3):
                add("swapped arguments", m.start(2), m.end(3) - m.start(2),
                    m.group(3) + ", " + m.group(2))
        for m in CONSTANT.finditer(line):
            if len(m.group(1)) > 1 and m.group(1).startswith("0"):
                continue  # an octal mode: one off is another mode, not a bound
            value = int(m.group(1))
            add("constant +1", m.start(), len(m.group(1)), str(value + 1))
            if value > 0:
                add("constant -1", m.start(), len(m.group(1)), str(value - 1))
    return lines, found

def run(command, timeout):
    try:
        return subprocess.run(command, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return -1

def build_targets(targets):
    extra = ["wlan-cli"] if "test_cli" in targets else []
    return subprocess.run(["cmake", "--build", build, "-j2", "--target", *targets, *extra],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

def run_tests(tests, timeout):
    for program, only in tests:
        filters = (only or "*") + ":-" + ALWAYS_OUT
        code = run([os.path.join(build, program), "--gtest_brief=1", "--gtest_fail_fast",
                    "--gtest_filter=" + filters], timeout)
        if code != 0:
            return program
    return None

random.seed(seed)
plan = []
for path in files:
    tests = covers(path)
    if not tests:
        print(f"{path}: no tests are mapped to its folder; left out")
        continue
    lines, found = mutants_of(path)
    chosen = found if per_file == 0 or len(found) <= per_file else random.sample(found, per_file)
    chosen.sort(key=lambda m: m[0])
    print(f"{path}: {len(found)} mutants, {len(chosen)} chosen")
    plan.append((path, lines, chosen, tests))

if list_only:
    for path, lines, chosen, tests in plan:
        for number, name, mutated in chosen:
            print(f"{path}:{number + 1}: {name}\n  - {lines[number].strip()}\n  + {mutated.strip()}")
    sys.exit(0)

killed, survived, unbuilt = 0, [], 0
for path, lines, chosen, tests in plan:
    targets = sorted({program for program, _ in tests})
    if not build_targets(targets):
        sys.exit(f"{build} does not build as it is; build it first")
    started = time.time()
    if run_tests(tests, 3600) is not None:
        sys.exit(f"the tests of {path} fail before any mutation")
    timeout = max(60, 3 * (time.time() - started))
    original = "\n".join(lines)
    try:
        for number, name, mutated in chosen:
            changed = lines[:number] + [mutated] + lines[number + 1:]
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as out:
                out.write("\n".join(changed))
            where = f"{path}:{number + 1}: {name}: {mutated.strip()}"
            if not build_targets(targets):
                unbuilt += 1
                print(f"  not built  {where}", flush=True)
                continue
            failed = run_tests(tests, timeout)
            if failed:
                killed += 1
                print(f"  killed     {where} ({failed})", flush=True)
            else:
                survived.append(where)
                print(f"  SURVIVED   {where}", flush=True)
    finally:
        with open(path, "w", encoding="utf-8", errors="surrogateescape") as out:
            out.write(original)
    build_targets(targets)

total = killed + len(survived)
print(f"\n{killed} of {total} mutants killed" +
      (f" ({100 * killed / total:.0f} %)" if total else "") + f"; {unbuilt} did not build")
if survived:
    print("Survivors:")
    for where in survived:
        print("  " + where)
PYTHON
