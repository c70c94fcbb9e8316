// What the stream writer writes, read back by the filters' own stream
// readers: the same records, fields and text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "../../../../filters/util/tests/icf_input.h"
#include "qvx/filt/icfread.h"
#include "qvx/icf/writer.h"
#include "qvx/codepage/oemtext.h"

namespace qvx {
namespace {

using filt::test::StringInput;

// The fields of each record: d decimal, x hexadecimal, s string; "*" repeats
// the kind before it up to the record's end.
const std::map<std::string, std::string>& fieldKinds() {
  // A code that is not listed, such as STE or BBT, counts as having no fields. A "*" has to be the
  // last sign of its pattern, because record() never moves past a repeated kind. In "xdd*" the
  // first two fields are one x and one d, and all later ones are d.
  static const std::map<std::string, std::string> kinds = {
      {"DID", "d"},     {"SYT", "s"},     {"STY", "s"},     {"STF", "s"},   {"HNL", "d"},
      {"CDS", "xdd*"},  {"BRO", "dddx*"}, {"BCO", "ddddd"}, {"XRF", "xds*"}, {"BMT", "xs*"},
      {"IGR", "sdddd"}, {"HFX", "dxdd"},
  };
  return kinds;
}

// Takes a character and puts it back, so that record() can see a closing RS before it tries to
// read another field.
int peek() {
  int c = filt::b_getc();
  filt::b_unget(c);
  return c;
}

// Gives UTF-8, so that traces can be compared with UTF-8 literals whichever code page the stream
// used.
std::string character(int byte, unsigned codePage) {
  return codepage::oemToUtf8(std::string(1, static_cast<char>(byte)), codePage);
}

// After ESC: a character record gives its character; any other record is
// written as "[CODE field ...]".
std::string record();

// A string field up to its US (taken) or RS (left).
std::string stringField() {
  std::string text;
  for (int c = filt::b_getc(); c != -1; c = filt::b_getc()) {
    // The US belongs to this field and is used up, so the next field starts right after it.
    if (c == filt::ICF_US) break;
    // The RS belongs to the record: it is put back because record() stops its field loop on it and
    // then takes it itself.
    if (c == filt::ICF_RS) {
      filt::b_unget(c);
      break;
    }
    // Fields may hold character records, so this and record() call each other: the accented letter
    // in the reference text "Options" comes back as part of the field.
    text += c == filt::ICF_ESC ? record() : std::string(1, static_cast<char>(c));
  }
  return text;
}

// Expects the ESC to be taken already. Faults come back as text in angle brackets instead of
// stopping the test, and TheSampleDocument finds them by looking for "<".
std::string record() {
  if (filt::b_getc() != filt::ICF_GS) return "<no GS>";
  char code[3] = {};
  for (char& c : code) c = static_cast<char>(filt::b_getc());
  int32_t packed = filt::StrToIcfCode(std::string_view(code, 3));
  if (packed < 0) return "<bad code>";
  const std::string name = filt::IcfCodeToStr(packed);
  if (name == "UCS") {
    std::string text = character(filt::get_hex(), 437);
    filt::x_icf();
    return text;
  }
  // The page is the first field and must be read before the character. The fallback character
  // stands after the record, so without the extra b_getc the trace would show both it and the
  // character.
  if (name == "XCS") {
    unsigned page = static_cast<unsigned>(filt::get_dec());
    std::string text = character(filt::get_hex(), page);
    filt::x_icf();
    filt::b_getc();  // the fallback character
    return text;
  }
  std::string out = "[" + name;
  auto kinds = fieldKinds().find(name);
  std::string pattern = kinds == fieldKinds().end() ? "" : kinds->second;
  // Ends at the RS even when kinds are left, and a starred kind keeps i in place. For BMT with
  // "xs*", i = 0 reads the 32, i = 1 reads "Options" and then "batch", and the RS ends the loop.
  for (size_t i = 0; i < pattern.size() && peek() != filt::ICF_RS;) {
    char kind = pattern[i];
    bool repeated = i + 1 < pattern.size() && pattern[i + 1] == '*';
    out += ' ';
    if (kind == 'd') out += std::to_string(filt::get_dec());
    // Hexadecimal fields enter the trace in decimal: 20 in the stream shows as 32.
    if (kind == 'x') out += std::to_string(filt::get_hex());
    if (kind == 's') out += stringField();
    if (!repeated) ++i;
  }
  // Anything but the RS here means more fields than the pattern has. An unlisted code that does
  // carry fields shows up this way too.
  if (filt::b_getc() != filt::ICF_RS) {
    out += " <more fields>";
    filt::x_icf();
  }
  return out + "]";
}

std::string readBack(const std::string& bytes) {
  // Makes the bytes the input that b_getc reads, so it has to stay in scope while the loop runs,
  // though nothing names it again.
  StringInput input(bytes);
  std::string trace;
  for (int c = filt::b_getc(); c != -1; c = filt::b_getc())
    trace += c == filt::ICF_ESC ? record() : std::string(1, static_cast<char>(c));
  return trace;
}

TEST(StreamRoundTrip, RecordsFieldsAndTextComeBack) {
  icf::Writer w;
  w.document(200).styleSheet("Heading 1").styleSheet("Note");
  w.paragraph("Welcome", "Heading 1");
  w.text("Plain ").highlighted(icf::Highlight::Bold, "bold").text(" caf\xC3\xA9 \xC3\x98rsted\tend");
  w.paragraphEnd();
  w.listItem("1.", "First");
  w.table({10, 20}, {{"Name", "Meaning"}, {"-bt", "Batch"}});
  w.anchor("opts").reference("opts", "Options \xC3\xA9").indexEntry({"Options", "batch"});
  w.footnote("Note text").picture("fig.bmp", 513).header("Guide", icf::Placement::Even);

  // The widths 10 and 20 come back as 0 10 0 and 11 31 0: the second column begins one past the
  // first, and 11 + 20 = 31. The stroked O is missing from code page 437, so it cannot come back
  // through a UCS record.
  EXPECT_EQ(readBack(w.bytes()),
            "[DID 200][SYT Heading 1][SYT Note]"
            "[STY Heading 1][STE]Welcome[HNL 0][STF Heading 1]"
            "Plain [BBT]bold[EBT] caf\xC3\xA9 \xC3\x98rsted[TAB]end[HNL 0]"
            "[PGN]1.[EPN][TAB]First[HNL 0]"
            "[CDS 8 2 0 10 0 11 31 0][BCM]"
            "[BRO 0 0 0 0 0][BCO 1 1 1 0 0]Name[HCB][BCO 2 1 1 0 0]Meaning[HCB]"
            "[BRO 0 0 0 0 0][BCO 1 1 1 0 0]-bt[HCB][BCO 2 1 1 0 0]Batch[HCB][ECM]"
            "[XRF 1 0 opts][XRF 0 0 opts Options \xC3\xA9][BMT 32 Options batch]"
            "[FNT]Note text[EFN][IGR fig.bmp 0 0 0 513][HF2]Guide[HFX 0 16 0 0]");
}

// A file that cannot be opened gives an empty string. The callers tell by that: the sample stream
// then fails the test, the rules description only skips its rest.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(StreamRoundTrip, TheSampleDocument) {
  const std::string bytes = fileBytes(QVX_BIN_DIR "/sample.icf");
  ASSERT_FALSE(bytes.empty()) << "the build writes bin/sample.icf";
  {
    // The block ends this input before readBack makes its own from the same bytes. chk_icf has to
    // come before the document number is asked for.
    StringInput input(bytes);
    filt::chk_icf();
    EXPECT_EQ(filt::IcfDocumentNumber(), 200);
  }
  const std::string trace = readBack(bytes);
  // Relies on the sample's own text holding no "<", which would look like a fault of record().
  EXPECT_EQ(trace.find('<'), std::string::npos) << trace;
  // Shapes without a closing bracket leave the later fields open, so column widths and texts of
  // the sample may change.
  for (const char* shape : {"[STY Heading 1]", "[STY Heading 2]", "[PGN]1.[EPN]", "[CDS 8 2 ",
                            "[XRF 1 0 options]", "[XRF 0 0 options ", "[BMT 32 ", "[FNT]", "[BBT]",
                            "[STY Table Caption]", "Gr\xC3\xB6\xC3\x9F" "e"}) {
    EXPECT_NE(trace.find(shape), std::string::npos) << shape;
  }
  // Its paragraph styles are those the sample rules name ("Normal" has none:
  // a plain paragraph).
  const std::string rules = fileBytes(QVX_SOURCE_DIR "/samples/sample-rules.txt");
  if (rules.empty()) GTEST_SKIP() << "no sample rules description here";
  std::set<std::string> ruled = {"Normal"};
  // Group 2 is the style name. Only names quoted at the start of a line are gathered, so a style
  // that the sample document uses must be quoted in the rules, even if it holds no blanks.
  const std::regex ruleLine("(^|\n)\"([^\"]+)\"\\s*->");
  for (std::sregex_iterator at(rules.begin(), rules.end(), ruleLine), end; at != end; ++at)
    ruled.insert((*at)[2]);
  const std::regex styled("\\[STY ([^\\]]+)\\]");
  for (std::sregex_iterator at(trace.begin(), trace.end(), styled), end; at != end; ++at)
    EXPECT_TRUE(ruled.count((*at)[1])) << (*at)[1] << " is not a style of the sample rules";
}

}  // namespace
}  // namespace qvx
