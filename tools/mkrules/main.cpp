// mkrules: writes a rules file from a readable description (rulesdesc.h).
#include <cstdio>
#include <string>

#include "describe.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/rulesio.h"
#include "rulesdesc.h"

namespace {

// Reads a description, parses it into a RULESDATA and writes that as the rules file. The three
// steps run in this order and a fault in one keeps the next from starting, so a bad description
// never reaches WriteRulesFileData and RULESFILE stays as it was. Messages go to stderr and the
// exit status becomes 1.
const char kUsage[] =
    "usage: mkrules DESCRIPTION RULESFILE\n"
    "Writes RULESFILE (a rules file of the current level, kind \"20\") from the\n"
    "readable DESCRIPTION, one paragraph style per line:\n"
    "\n"
    "  # a comment\n"
    "  codepage 850                          437, 850 (default), 1252 or 999\n"
    "  \"Heading 1\" -> topic 0 outline=1      topic groups 0-11: heading levels 1-12\n"
    "  \"Figure Caption\" -> caption 0         caption 0-1, alert 0-3, reference 0-8\n"
    "  Code -> figure 2                      figure 0-2, termlist 0-1: style names\n"
    "  Link -> command                       the command style\n"
    "\n"
    "Style rules (topic, caption, alert, reference) take the options mode=N\n"
    "(default 1), outline=N, flags=N, keyword=\"pattern\" and number=\"pattern\".\n"
    "A style name holds at most 32 characters, a pattern at most 118. Names are\n"
    "UTF-8 and are written in the code page (437, 850, Latin-1 for 1252; ASCII\n"
    "alone for 999): a name with a character the page lacks is refused.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string text;
  const int start = qvx::tools::startDescriptionTool(argc, argv, "mkrules", kUsage, text);
  if (start >= 0) return start;

  auto* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
  if (rules == nullptr) {
    std::fputs("mkrules: out of memory\n", stderr);
    return 1;
  }
  // parseRulesDescription adds to the lists it finds, so they have to be made empty first.
  InitRULESDATA(rules);
  std::string error;
  // Kept in a variable instead of returning at the fault, so that both faults and success pass
  // FreeRULESDATA below. After a bad line the rules still hold the items of earlier lines.
  int status = 0;
  if (!qvx::mkrules::parseRulesDescription(text, *rules, error)) {
    std::fprintf(stderr, "mkrules: %s: %s\n", argv[1], error.c_str());
    status = 1;
  } else if (uint16_t rc = WriteRulesFileData(argv[2], rules, 0)) {
    // WriteRulesFileData answers 0 on success, so this branch runs only for a nonzero result.
    std::fprintf(stderr, "mkrules: cannot write %s (result %u)\n", argv[2], rc);
    status = 1;
  }
  FreeRULESDATA(rules);
  return status;
}
