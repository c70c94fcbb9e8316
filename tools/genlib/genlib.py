"""What the generators of committed tables share: write the rendered file, or
re-derive it and compare with the committed one (--check), as CTest's
re-derive tests run them."""
import sys


def check(path, rendered, sources, encoding):
    """0 when the file at path holds exactly rendered; 1, naming the sources
    it was derived from, when it differs."""
    with open(path, encoding=encoding) as f:
        committed = f.read()
    if committed != rendered:
        print("%s differs from what %s give" % (path, sources))
        return 1
    print("%s matches" % path)
    return 0


def write(path, rendered, encoding):
    with open(path, "w", encoding=encoding) as f:
        f.write(rendered)
    print("wrote " + path)
    return 0


def main(argv, render, out_path, sources, encoding):
    """The command line of a generator: `--check FILE` compares, anything
    else writes out_path. render is called once, after the choice."""
    if len(argv) == 3 and argv[1] == "--check":
        return check(argv[2], render(), sources, encoding)
    return write(out_path, render(), encoding)


if __name__ == "__main__":
    sys.exit("genlib is imported by the generators, not run")
