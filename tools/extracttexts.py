#!/usr/bin/env python3
"""Lists the design texts of Tivok's windows: every text that a window puts
through its translator, with the context the translator is asked for.

    tools/extracttexts.py [--root DIR] [--where] [FOLDER ...]

FOLDERs are read below the source tree (default: the windows' folders and
l10n/, whose lexicon items appear under the context "TMessages"). Each text
is printed once, in the order the sources first use it, as

    context<TAB>text

with backslash, tab, carriage return and line feed written as \\ \\t \\r \\n.
--where adds a third column, the file and line of the first use.

The context is the one the translator receives at run time:
- tr("...") inside a member function of class C (or inside C's own body,
  a lambda or block in it included): "C";
- C::tr("...") and QCoreApplication::translate("C", "..."): "C";
- QT_TR_NOOP("...") belongs to the class whose member function holds it,
  since that class's tr() translates it later; QT_TRANSLATE_NOOP("C", "...")
  names its context.
A text that no class can own (QT_TR_NOOP or tr() in a free function) is a
fault of the source: it is reported on standard error and the exit status is 1.
"""
import argparse
import pathlib
import re
import sys

DEFAULT_FOLDERS = ["app", "settings", "help", "diagnostics", "widgets", "l10n"]
SOURCE_SUFFIXES = (".cpp", ".h")

TOKEN = re.compile(
    r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^ ()\\\t\n]{0,16})\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
  | (?P<char>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<scope>::)
  | (?P<arrow>->)
  | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<newline>\n)
  | (?P<space>[ \t\r\f\v]+|\\\n)
  | (?P<punct>.)
    """,
    re.VERBOSE | re.DOTALL,
)

SIMPLE_ESCAPES = {
    "n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v",
    "\\": "\\", '"': '"', "'": "'", "?": "?",
}


class SourceError(Exception):
    pass


def decode_literal(token):
    """The text of one C++ string literal token, decoded to str."""
    quote = token.index('"')
    body = token[quote + 1:-1]
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e in SIMPLE_ESCAPES:
            out += SIMPLE_ESCAPES[e].encode("utf-8")
            i += 2
        elif e in "01234567":
            digits = re.match(r"[0-7]{1,3}", body[i + 1:]).group(0)
            out.append(int(digits, 8) & 0xFF)
            i += 1 + len(digits)
        elif e == "x":
            digits = re.match(r"[0-9A-Fa-f]+", body[i + 2:]).group(0)
            out.append(int(digits, 16) & 0xFF)
            i += 2 + len(digits)
        elif e in "uU":
            width = 4 if e == "u" else 8
            out += chr(int(body[i + 2:i + 2 + width], 16)).encode("utf-8")
            i += 2 + width
        else:
            raise SourceError(f"unknown escape \\{e}")
    return out.decode("utf-8")


class Token:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line


def tokenize(source):
    tokens = []
    line = 1
    at_line_start = True
    in_directive = False
    for match in TOKEN.finditer(source):
        kind = match.lastgroup
        if kind in ("delim", "rawbody"):
            kind = "raw"
        text = match.group(0)
        start_line = line
        line += text.count("\n")
        if kind == "newline":
            at_line_start, in_directive = True, False
            continue
        if kind in ("space", "comment"):
            continue
        if at_line_start and kind == "punct" and text == "#":
            in_directive = True  # preprocessor lines carry no window texts
        at_line_start = False
        if in_directive:
            continue
        if kind == "raw":
            tokens.append(Token("string", match.group("rawbody"), start_line))
        elif kind == "string":
            tokens.append(Token("string", decode_literal(text), start_line))
        else:
            tokens.append(Token(kind, text, start_line))
    return tokens


class Scope:
    __slots__ = ("kind", "owner")

    def __init__(self, kind, owner):
        self.kind = kind  # "file", "namespace", "class", "function", "block"
        self.owner = owner  # the class whose tr() applies here, or None


def classify(head, parent):
    """The scope that a "{" opens, from the tokens since the last ; { or }."""
    words = [t.text for t in head]
    if "namespace" in words:
        return Scope("namespace", None)
    if "enum" in words:
        return Scope("block", parent.owner)
    for keyword in ("class", "struct", "union"):
        if keyword in words and "(" not in words and "=" not in words:
            position = words.index(keyword)
            if position + 1 < len(head) and head[position + 1].kind == "ident":
                return Scope("class", head[position + 1].text)
    if parent.kind not in ("file", "namespace"):
        # A member function in its class, a lambda, a block: the same tr().
        return Scope("block", parent.owner)
    # Owner::name( ... ) { is a member function defined outside its class,
    # Owner::name = { (or name[] = {) a static member's initialiser; A::B::name
    # takes B.
    for i in range(len(head) - 3):
        owner, scope, name = head[i], head[i + 1], head[i + 2]
        if owner.kind != "ident" or scope.kind != "scope":
            continue
        if name.text == "~":
            return Scope("function", owner.text)
        if name.kind == "ident" and head[i + 3].text in ("(", "=", "["):
            return Scope("function", owner.text)
    if "(" in words:
        return Scope("function", None)
    return Scope("block", parent.owner)


def literal_run(tokens, i):
    """Adjacent string literals from tokens[i] on, joined; and the next index."""
    parts = []
    while i < len(tokens) and tokens[i].kind == "string":
        parts.append(tokens[i].text)
        i += 1
    return ("".join(parts) if parts else None), i


def extract_file(path, display, found, problems):
    try:
        source = path.read_text(encoding="utf-8")
    except UnicodeDecodeError as error:
        problems.append(f"{display}: not UTF-8 ({error})")
        return
    try:
        tokens = tokenize(source)
    except SourceError as error:
        problems.append(f"{display}: {error}")
        return
    stack = [Scope("file", None)]
    head = []
    i = 0

    def add(context, text, line):
        where = f"{display}:{line}"
        if not context:
            problems.append(f"{where}: \"{text}\" has no class whose tr() translates it")
            return
        found.setdefault((context, text), where)

    while i < len(tokens):
        t = tokens[i]
        following = tokens[i + 1] if i + 1 < len(tokens) else None
        opens = following is not None and following.text == "("
        if t.kind == "ident" and opens and t.text in ("tr", "QT_TR_NOOP", "QT_TR_NOOP_UTF8"):
            before = tokens[i - 1] if i > 0 else None
            context = stack[-1].owner
            if t.text == "tr" and before is not None:
                if before.kind == "scope" and i >= 2 and tokens[i - 2].kind == "ident":
                    context = tokens[i - 2].text
                elif before.text in (".",) or before.kind == "arrow":
                    context = None  # another object's tr(): its class is not known here
            text, after = literal_run(tokens, i + 2)
            if text is not None:
                add(context, text, t.line)
                head.extend(tokens[i:after])
                i = after
                continue
        elif t.kind == "ident" and opens and t.text in ("QT_TRANSLATE_NOOP", "QT_TRANSLATE_NOOP3",
                                                       "QT_TRANSLATE_NOOP_UTF8", "translate"):
            context, after = literal_run(tokens, i + 2)
            if context is not None and after < len(tokens) and tokens[after].text == ",":
                text, end = literal_run(tokens, after + 1)
                if text is not None:
                    add(context, text, t.line)
                    head.extend(tokens[i:end])
                    i = end
                    continue
        if t.text == "{" and t.kind == "punct":
            stack.append(classify(head, stack[-1]))
            head = []
        elif t.text == "}" and t.kind == "punct":
            if len(stack) > 1:
                stack.pop()
            head = []
        elif t.text == ";" and t.kind == "punct":
            head = []
        else:
            head.append(t)
        i += 1


def extract(root, folders):
    found = {}
    problems = []
    for folder in folders:
        base = root / folder
        if not base.is_dir():
            problems.append(f"{folder}/: no such folder below {root}")
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                extract_file(path, path.relative_to(root).as_posix(), found, problems)
    return found, problems


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r")
            .replace("\n", "\\n"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent),
                        help="the source tree (default: the one holding this script)")
    parser.add_argument("--where", action="store_true", help="add the file and line of first use")
    parser.add_argument("--output", help="write here instead of standard output")
    parser.add_argument("folders", nargs="*", default=DEFAULT_FOLDERS)
    args = parser.parse_args()
    found, problems = extract(pathlib.Path(args.root), args.folders)
    lines = []
    for (context, text), where in found.items():
        line = f"{context}\t{escape(text)}"
        lines.append(line + (f"\t{where}" if args.where else ""))
    output = "".join(line + "\n" for line in lines)
    if args.output:
        target = pathlib.Path(args.output)
        # Rewritten only when it changes, so that what is built from it is not.
        if not target.exists() or target.read_text(encoding="utf-8") != output:
            target.write_text(output, encoding="utf-8")
    else:
        sys.stdout.write(output)
    for problem in problems:
        print(f"extracttexts: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
