#!/usr/bin/env python3
"""How often zem answers a question set right.

Each question of a set ("question | page page ..." for a base of manual
pages, "question | topic, topic" for a base written in zem source; lines
beginning with # are comments) is asked with `zem --ask --list` on a help
base whose ZEM.CFG, beside it, sets SEARCH=1. A question counts as right
first when the best topic is one of its answers, and as right among the
first three when one of the three best topics is. Topics are told apart by
name: a manual page by the names it carries (its title line and NAME
section), a source topic by its name, found from the phrase or title zem
prints and, for source bases, from the SOURCE files.

Usage:
  bench/answer_quality.py [--zem build/zem] [--zemc build/zemc]
                          [--source FILE]... [--misses] [--jobs N]
                          BASE QUESTIONS...

  BASE      the help base, such as /tmp/man/MAN or build/demo/DEMO
  --source  the base's zem source files (demo/*.zh), to name its topics
  --misses  also list every question not answered right first, with the
            three best topics
  --jobs    how many questions are asked at once (default: one per core);
            each is a zem process of its own, so the counts do not depend
            on it

Making the bases:
  build/zemc import-man -o /tmp/quality-man/MAN --exclude 'gcloud*'
  cmake --build build --target demo          (build/demo/DEMO)

The figures it gave, step by step, are in HACKING.md ("Answer quality").
"""

import argparse
import os
from concurrent.futures import ThreadPoolExecutor
import re
import subprocess
import sys


def norm(text):
    """A phrase or name as compared: upper case, single spaces."""
    return " ".join(text.upper().split())


def read_questions(path, topic_names):
    """(question, answers); topic names are separated by commas, pages by spaces."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#") or "|" not in line:
                continue
            question, answers = line.split("|", 1)
            sep = "," if topic_names else None
            names = {norm(a) for a in answers.split(sep) if a.strip()}
            out.append((question.strip(), names))
    return out


def dump_topics(zemc, base):
    """The topics of BASE in order: each its phrases and its text lines."""
    text = subprocess.run([zemc, "dump", base], capture_output=True, text=True,
                          errors="replace", check=True).stdout
    topics = []
    for line in text.splitlines():
        if line.startswith("@topic"):
            topics.append({"phrases": set(), "lines": []})
        elif not topics:
            continue
        elif line.startswith("@phrase "):
            topics[-1]["phrases"].add(norm(line[8:]))
        elif not line.startswith("@"):
            topics[-1]["lines"].append(line)
    return topics


PAGE_TITLE = re.compile(r"^\s*([^\s(]+)\(([0-9][^)]*)\)")


def page_names(lines):
    """The names a manual page carries: its title line's and its NAME line's."""
    names = set()
    for i, line in enumerate(lines):
        m = PAGE_TITLE.match(line)
        if m and not names:
            names.add(norm(m.group(1)))
        if line.strip() == "NAME" and i + 1 < len(lines):
            head = re.split(r"\s(?:-+|\u2013|\u2014)\s", lines[i + 1])[0]
            names.update(norm(n) for n in re.split(r"[,\s]+", head) if n)
            break
    return names


def source_topics(paths):
    """name -> phrases of every topic of the zem source files."""
    topics = {}
    current = None
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("@topic "):
                    current = norm(line[7:])
                    topics[current] = {current}
                elif line.startswith("@phrase ") and current:
                    topics[current].add(norm(line[8:]))
    return topics


class Namer:
    """Tells which topic a line of `zem --ask --list` names."""

    def __init__(self, zemc, base, sources):
        self.by_key = {}  # phrase or name -> the topic's names
        self.by_title = {}  # a page's own name (its title line's) -> all its names
        named = source_topics(sources)
        for topic in dump_topics(zemc, base):
            names = page_names(topic["lines"])
            own = next((PAGE_TITLE.match(l) for l in topic["lines"] if PAGE_TITLE.match(l)), None)
            if own and names:
                self.by_title.setdefault(norm(own.group(1)), frozenset(names))
            if named:
                best = max(named, key=lambda n: len(named[n] & topic["phrases"]))
                if named[best] & topic["phrases"]:
                    names = {best}
            if not names:
                continue
            for key in topic["phrases"] | names:
                self.by_key.setdefault(key, frozenset(names))

    def names(self, rest):
        """The names of the topic a "title snippet" or "phrase" line shows."""
        pages = re.match(r"^((?:[^\s,()]+(?:\([0-9]\w*\))?,\s*)*[^\s,()]+)\([0-9]\w*\)", rest)
        if pages:
            # A page shown by its own name goes by its other names too
            # (pgrep(1) is pkill's page): a question's answer may name any.
            names = set()
            for n in re.split(r",\s*", pages.group(1)):
                key = norm(n.split("(")[0])
                names |= self.by_title.get(key, {key})
            return frozenset(names)
        words = rest.split()
        for n in range(len(words), 0, -1):  # the longest known start: title before snippet
            key = norm(" ".join(words[:n]))
            if key in self.by_key:
                return self.by_key[key]
        return frozenset({norm(rest)})


def ranked(zem, base, question, namer):
    run = subprocess.run([zem, "--ask", "--list", question, os.path.basename(base)],
                         cwd=os.path.dirname(os.path.abspath(base)),
                         capture_output=True, text=True, errors="replace")
    topics = []
    for line in run.stdout.splitlines():
        parts = line.split(None, 1)
        if len(parts) < 2:
            continue
        names = namer.names(parts[1])
        if names not in topics:
            topics.append(names)
    return topics


def main():
    ap = argparse.ArgumentParser(description="How often zem answers a question set right.")
    ap.add_argument("--zem", default="build/zem")
    ap.add_argument("--zemc", default="build/zemc")
    ap.add_argument("--source", action="append", default=[])
    ap.add_argument("--misses", action="store_true")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                    help="questions asked at once (default: one per core)")
    ap.add_argument("base")
    ap.add_argument("questions", nargs="+")
    args = ap.parse_args()
    zem, zemc = os.path.abspath(args.zem), os.path.abspath(args.zemc)
    namer = Namer(zemc, args.base, args.source)
    for path in args.questions:
        questions = read_questions(path, bool(args.source))
        first = top3 = 0
        misses = []
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            all_topics = list(pool.map(lambda qa: ranked(zem, args.base, qa[0], namer), questions))
        for (question, answers), topics in zip(questions, all_topics):
            hits = [bool(t & answers) for t in topics[:3]]
            first += bool(hits[:1] and hits[0])
            top3 += any(hits)
            if not (hits[:1] and hits[0]):
                shown = "; ".join("/".join(sorted(t)).lower() for t in topics[:3]) or "(nothing)"
                misses.append(f"  {'  ' if any(hits) else 'x '}{question}  [{' '.join(sorted(answers)).lower()}]  -> {shown}")
        n = len(questions) or 1
        print(f"{path}: {len(questions)} questions, right first {first} ({100 * first / n:.0f} %), "
              f"among the first three {top3} ({100 * top3 / n:.0f} %)")
        if args.misses:
            print("\n".join(misses))
    return 0


if __name__ == "__main__":
    sys.exit(main())
