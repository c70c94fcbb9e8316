// Streams that end where they should not (inside a record, a table, a
// sub-document or a diversion): everything read before stays in the BIF
// body, what was open is closed, and the converter's pass 0 reads the
// result without a message. A record the end cuts short fails the
// conversion with the byte where it starts (the stream is cut off); an
// end between records is a shorter document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bifw_test_support.h"
#include "convtest.h"
#include "pass0_reads.h"
#include "qvx/j7j.h"

namespace qvx::bifw::test {
namespace endofinput_test {

// The caller holds the message log: damaged streams are warned of.
Converted Write(const std::string& stream) {
  TempDir dir;
  Conversion conversion;
  conversion.head = convtest::bifHead();
  conversion.stream = stream;
  return Convert(conversion, dir);
}

// Each text in `texts` is in the body, in this order; none of `gone` is.
void ExpectInOrder(const std::string& body, const std::vector<std::string>& texts,
                   const std::vector<std::string>& gone = {}) {
  size_t at = 0;
  for (const std::string& text : texts) {
    size_t found = body.find(text, at);
    ASSERT_NE(found, std::string::npos) << "no \"" << text << "\" after offset " << at << " in\n" << body;
    at = found + text.size();
  }
  for (const std::string& text : gone) EXPECT_EQ(body.find(text), std::string::npos) << text << "\n" << body;
}

// A stream that must convert whole: its head kept, `kept` in the body in
// this order, and a BIF the converter's pass 0 reads without a message.
struct KeptCase {
  const char* name;
  std::string stream;
  std::vector<std::string> kept;
};

void ExpectConvertsKeeping(const KeptCase& c) {
  SCOPED_TRACE(c.name);
  MessageLog log;
  Converted out = Write(c.stream);
  ASSERT_TRUE(EndedInOrder(out, log)) << out.result;
  ExpectInOrder(out.body, c.kept);
  ExpectPass0ReadsBif(out.bif);
}

// A record that gives a field per column of a wide table, cut off by the
// end of the stream, reads no further than that end: the conversion is
// never stopped for reading past it (which used to leave the BIF file
// with its head only: now it is refused as cut off), and the text before
// it stays. The first two
// streams are what the fuzz target found, minimised.
TEST(EndOfInput, TableRecordsCutOffKeepTheTextBeforeThem) {
  const std::string definition = std::string("\x00\x1d", 2) + "CDS8\x1f" "20";
  const std::string row = Record("CDS", {"8", "30"}) + Record("BCM") + "\x1b\x1d" "BRO";
  const KeptCase cases[] = {
      {"definition of 20 columns, no widths", definition, {"<body>", "</quirepk>"}},
      {"row of 30 columns, no borders", row, {"<body>", "</quirepk>"}},
      {"text, then the definition", "kept " + Record("HNL") + definition, {"kept", "</quirepk>"}},
      {"200 columns, widths of two", "kept " + Record("HNL") + "\x1b\x1d" "CDS8\x1f" "200\x1f" "0\x1f" "4\x1f" "0\x1f" "5\x1f" "9",
       {"kept", "</quirepk>"}},
      {"a row inside a table with text", Record("CDS", {"8", "30"}) + Record("BCM") + Record("BRO") +
                                             Record("BCO", {"1"}) + "cell" + "\x1b\x1d" "BRO0\x1f" "0\x1f",
       {"cell", "</table>", "</quirepk>"}},
  };
  for (const KeptCase& c : cases) ExpectConvertsKeeping(c);
}

// Skips whose end record never comes each read to the end of the stream and
// give back what they read: many of them in one stream are no converter
// spinning at its end, and the conversion goes on (it used to be stopped
// after some twenty-five, losing the body). The second stream is what the
// fuzz target found, minimised.
TEST(EndOfInput, ManySkipsThatMeetTheEndKeepTheDocument) {
  std::string skips = "kept " + Record("HNL");
  for (int i = 0; i < 40; ++i) skips += Record("BGT") + "w" + std::to_string(i) + " ";
  const std::string found = std::string(
      "r\x00\x1d" "IPSH0NL\x1e\x1b\x1d" "CDS8\x1f" "3\x1e\x1b\x1d" "BCM\xff\x1e\x02\x1d"
      "IPSHL\x1f\x1e\x1b\x1d" "CDS8\x1f" "6\x1e\x1b\x1d" "BCM\xff\x1e\x00\x00\x1d"
      "IPS\x1f\x1e\x1b\x1d" "CDS8\x1f" "3\x1f\x1e\x1b\x1d" "BCM\x1e\x1b\x1d" "IPSH\x1e\x1b\x1d"
      "CDS8\x1f" "3\x1f" "062\x1e\x1b\x1d" "BCM\x1e" "o\x02\x1d" "IPS0NL\x1f\x1e\x1b\x1d"
      "CDS8\x1f" "50",
      122);
  const KeptCase cases[] = {
      {"forty unended skips", skips, {"kept", "w0", "w39", "</quirepk>"}},
      {"the fuzz input", found, {"<body>", "</quirepk>"}},
  };
  for (const KeptCase& c : cases) ExpectConvertsKeeping(c);
}

// A stream cut at several places of one document: a cut inside a record
// (its code, a field, before its record end, or inside a record that a
// skip reads over) is refused with the byte where that record starts and
// the stream's size; a cut between records or in the text of a paragraph
// leaves a stream no reader can tell from a shorter document, which
// converts.
TEST(EndOfInput, StreamCutInsideARecordIsRefusedWithWhereItStarts) {
  const std::string heading = Record("SYT", {"Normal"}) + "Title" + Record("HNL");
  const std::string bold = Record("BBT");
  const std::string text = "some words " + Record("EBT") + "and more";
  const std::string style = Record("STF", {"Normal"});
  const std::string whole = heading + bold + text + style;
  const size_t boldAt = heading.size();
  const size_t styleAt = (heading + bold + text).size();
  constexpr size_t kConverts = std::string::npos;
  struct Case {
    const char* name;
    size_t length;
    size_t recordAt;  // where the cut record starts, or kConverts
  };
  const Case cases[] = {
      {"one byte short (the last record end)", whole.size() - 1, styleAt},
      {"inside the last record's field", styleAt + 7, styleAt},
      {"inside a record code", boldAt + 3, boldAt},
      {"after a record's start bytes", boldAt + 2, boldAt},
      {"between two records", boldAt, kConverts},
      {"in the text of a paragraph", boldAt + bold.size() + 4, kConverts},
      {"whole", whole.size(), kConverts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    Converted out = Write(whole.substr(0, c.length));
    ASSERT_TRUE(EndedInOrder(out, log)) << out.result;
    const std::vector<Message> cut = log.numbered(-7028);
    if (c.recordAt == kConverts) {
      EXPECT_EQ(out.result, J7J_OK);
      continue;
    }
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_NE(cut[0].text.find(" " + std::to_string(c.recordAt) + " " + std::to_string(c.length)),
              std::string::npos)
        << cut[0].text;
    ExpectInOrder(out.body, {"Title"});  // what came before is still written
  }
}

// Sub-documents the stream never ended end as their end records would:
// the footnote after the paragraph that refers to it, the footer in its
// element, the frame's text where it stood. Hidden or comment text open in
// them is dropped with them, and the text of the levels below is kept.
TEST(EndOfInput, OpenSubDocumentsAndDiversionsAreClosed) {
  struct Case {
    const char* name;
    std::string stream;
    std::vector<std::string> kept;
    std::vector<std::string> gone;
  };
  const std::string before = "before " + Record("HNL");
  const Case cases[] = {
      {"footnote", before + "see" + Record("FNT") + "note",
       {"before", "see<fnref refid='fn1'>(1)</fnref>", "<fn id='fn1'>", "note", "</fn>", "<body>"}, {}},
      {"hidden text in a footnote", before + "see" + Record("FNT") + "note " + Record("BHT") + "hidden",
       {"before", "<fnref refid='fn1'>", "<fn id='fn1'>", "note", "</fn>", "<body>"}, {"hidden"}},
      {"comment in a footnote", before + "see" + Record("FNT") + "note " + "\x1b\x1d" "CMTsaid",
       {"before", "<fnref refid='fn1'>", "<fn id='fn1'>", "note", "</fn>", "<body>"}, {"said"}},
      {"hidden text in a footer", before + Record("HF1") + "foot " + Record("BHT") + "hidden",
       {"before", "<footer page='every'>", "foot", "</footer>", "<body>"}, {"hidden"}},
      {"frame", before + Record("APO") + "framed",
       {"before", "framed", "<body>"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    Converted out = Write(c.stream);
    ASSERT_EQ(out.result, J7J_OK);
    ExpectInOrder(out.body, c.kept, c.gone);
    ExpectPass0ReadsBif(out.bif);
  }
}

// A diversion never outlives the level it was opened in: hidden text whose
// end record comes only after the footnote ended is ended with the
// footnote, and the text after the footnote is the document's again (it
// used to vanish with the document's buffers).
TEST(Diversions, HiddenTextEndsWithTheFootnoteItBeganIn) {
  MessageLog log;
  Converted out = Write("a" + Record("FNT") + "in " + Record("BHT") + "hidden" + Record("EFN") + "after" +
                        Record("EHT") + "more");
  ASSERT_EQ(out.result, J7J_OK);
  ExpectInOrder(out.body, {"a<fnref refid='fn1'>(1)</fnref>aftermore", "<fn id='fn1'>", "in", "</fn>"},
                {"hidden"});
  ExpectPass0ReadsBif(out.bif);
}

}  // namespace endofinput_test
}  // namespace qvx::bifw::test
