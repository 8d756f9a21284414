"""The README's tools table, as the table tests read it."""


def table_programs(readme):
    """The program names of the README's tools table ("Command-line tools")."""
    names = []
    inside = False
    with open(readme) as f:
        for line in f:
            if line.startswith("## "):
                inside = line.strip() == "## Command-line tools"
                continue
            if inside and line.startswith("| `"):
                names.append(line.split("`")[1])
    return names


def table_failures(readme, run_here, left_out, what):
    """What does not match between the table and a test's own lists: a
    program of the table neither run (run_here) nor named as left out with
    a reason (left_out, 'writing no file' as `what`), a program run but not
    in the table, a table of too few rows."""
    listed = table_programs(readme)
    failures = []
    if len(listed) < 40:
        failures.append("%s: the tools table names only %d programs" % (readme, len(listed)))
    for name in listed:
        if name not in run_here and name not in left_out:
            failures.append("%s: in the tools table, but neither run here nor named as %s" % (name, what))
    for name in run_here:
        if name not in listed:
            failures.append("%s: run here, but not in the tools table" % name)
    return failures
