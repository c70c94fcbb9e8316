// The stream writer: the bytes of each shape, written out by hand.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "qvx/icf/notation.h"
#include "qvx/icf/writer.h"

namespace qvx::icf {
namespace {

using test::icf;

// Drives the writer through two tables of cases, one comparing the bytes a call appends with a
// hand-written string, the other expecting a refusal. Each case is a lambda that receives a fresh
// Writer, so neither bytes nor a column count carry over from the case before. Expected strings
// pass through icf(), so "[" stands for ESC GS, "|" for US and "]" for RS. A change to a record's
// fields in the writer has to be matched by the string here.
struct ShapeCase {
  const char* shape;
  std::function<void(Writer&)> write;
  const char* bytes;  // in the notation of qvx/icf/notation.h
};

TEST(StreamWriter, Shapes) {
  // The strings carry the writer's arithmetic. Widths 10 and 20 give the column edges 0 to 10 and
  // 11 to 31, and the even-page value 16 appears as 10 because that field is hexadecimal. The
  // literal ending in \x9F is split before "e", since "e" is a hex digit and would otherwise join
  // the escape.
  const ShapeCase cases[] = {
      {"document", [](Writer& w) { w.document(200); }, "[DID200|]"},
      {"style sheet", [](Writer& w) { w.styleSheet("Note"); }, "[SYTNote|]"},
      {"styled paragraph", [](Writer& w) { w.paragraph("Hello", "Heading 1"); },
       "[STYHeading 1|][STE]Hello[HNL0|][STFHeading 1|]"},
      {"plain paragraph", [](Writer& w) { w.paragraph("Hello"); }, "Hello[HNL0|]"},
      {"characters of code page 437", [](Writer& w) { w.text("caf\xC3\xA9 Gr\xC3\xB6\xC3\x9F" "e"); },
       "caf[UCS82|] Gr[UCS94|][UCSE1|]e"},
      {"a character only code page 850 has", [](Writer& w) { w.text("\xC3\x98rsted"); },
       "[XCS850|9D|]?rsted"},
      {"tab", [](Writer& w) { w.text("a\tb"); }, "a[TAB]b"},
      {"highlights", [](Writer& w) { w.highlighted(Highlight::Bold, "b").highlighted(Highlight::Italic, "i"); },
       "[BBT]b[EBT][ITO]i[ITF]"},
      {"list item", [](Writer& w) { w.listItem("1.", "First"); }, "[PGN]1.[EPN][TAB]First[HNL0|]"},
      {"table", [](Writer& w) { w.table({10, 20}, {{"a", "b"}, {"c"}}); },
       "[CDS8|2|0|10|0|11|31|0|][BCM]"
       "[BRO0|0|0|0|0|][BCO1|1|1|0|0|]a[HCB][BCO2|1|1|0|0|]b[HCB]"
       "[BRO0|0|0|0|0|][BCO1|1|1|0|0|]c[HCB][ECM]"},
      {"link anchor", [](Writer& w) { w.anchor("intro"); }, "[XRF1|0|intro|]"},
      {"link reference", [](Writer& w) { w.reference("intro", "Caf\xC3\xA9"); },
       "[XRF0|0|intro|Caf[UCS82|]|]"},
      {"link reference around text", [](Writer& w) { w.referenceStart("intro").text("x").referenceEnd(); },
       "[XRF4|0|intro|]x[XRF5|0|]"},
      {"index entry", [](Writer& w) { w.indexEntry({"Options", "build command"}); },
       "[BMT20|Options|build command|]"},
      {"footnote", [](Writer& w) { w.footnote("See"); }, "[FNT]See[EFN]"},
      {"hidden text", [](Writer& w) { w.hiddenStart().text("x").hiddenEnd(); }, "[BHT]x[EHT]"},
      {"comment holding a footnote", [](Writer& w) { w.comment(Writer().text("c").footnote("n")); },
       "[CMTc[FNT]n[EFN]|]"},
      {"picture", [](Writer& w) { w.picture("fig1.bmp", 513); }, "[IGRfig1.bmp|0|0|0|513|]"},
      {"header", [](Writer& w) { w.header("Guide", Placement::Even); }, "[HF2]Guide[HFX0|10|0|0|]"},
      {"footer", [](Writer& w) { w.footer("p", Placement::First); }, "[HF1]p[HFX0|4|0|1|]"},
      {"any record", [](Writer& w) { w.record("PI ", {Field::hex(255), Field::raw(icf("[ABC]"))}); },
       "[PI FF|[ABC]|]"},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.shape);
    Writer w;
    c.write(w);
    EXPECT_EQ(w.bytes(), icf(c.bytes));
  }
}

TEST(StreamWriter, RefusesWhatAStreamCannotCarry) {
  // The cases stop at different checks: control bytes in encodeText(), 0xFF and the cut sequence
  // in sequenceLength(), the record codes in recordBytes(). The three-byte character is
  // well-formed UTF-8 and fails only when both code pages lack it.
  const struct {
    const char* what;
    std::function<void(Writer&)> write;
  } cases[] = {
      {"a line feed in text", [](Writer& w) { w.text("a\nb"); }},
      {"an ESC in text", [](Writer& w) { w.text("a\x1B"); }},
      {"a tab in a field", [](Writer& w) { w.anchor("a\tb"); }},
      {"text that is not UTF-8", [](Writer& w) { w.text("\xFF"); }},
      {"a cut UTF-8 sequence", [](Writer& w) { w.text("caf\xC3"); }},
      {"a character of neither code page", [](Writer& w) { w.text("\xE2\x82\xAC"); }},
      {"a code in small letters", [](Writer& w) { w.record("did"); }},
      {"a code of four characters", [](Writer& w) { w.record("DIDX"); }},
      {"a negative number", [](Writer& w) { w.document(-1); }},
      {"more cells than columns", [](Writer& w) { w.table({5}, {{"a", "b"}}); }},
      {"an index entry without text", [](Writer& w) { w.indexEntry({}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Writer w;
    // Only the exception type is checked, not what the writer holds afterwards: the table case has
    // already appended its CDS and BCM records when it throws.
    EXPECT_THROW(c.write(w), std::invalid_argument);
  }
}

}  // namespace
}  // namespace qvx::icf
