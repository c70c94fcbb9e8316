// A conversion of the sample book under injected faults: an allocation or a file call fails at each call in turn, and the conversion ends in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "convtest.h"
#include "entry/driver.h"
#include "pass0/pass0.h"
#include "qvx/os.h"
#include "qvx/buildcmn/status.h"
#include "workfiles/recordline.h"

namespace qvx::conv {
namespace {

using os::Call;

std::string readSample() {
  std::ifstream in(std::string(QVX_SOURCE_DIR) + "/samples/handbook.bif", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string bif = all.str();
  // INTERIM: pass 0 lays out no table until its handler is built; the
  // sample's table is left out until then.
  const size_t table = bif.find("<table");
  const size_t tableEnd = bif.find("</table>");
  if (table != std::string::npos && tableEnd != std::string::npos)
    bif.erase(table, tableEnd + std::string("</table>").size() - table);
  return bif;
}

// Pass 1 copies its lines on, so that every record of the sample is written
// once more (the interchange records of pass 2 have a shorter limit).
void copyLine(ConverterState& s, char* line) {
  PutLine(s, line, static_cast<int>(std::strlen(line)), s.io.fhOutFile);
}

class FaultyConversion : public ::testing::TestWithParam<Call> {
 protected:
  void SetUp() override {
    stages.pass0 = pass0Stage;
    stages.pass1Line = copyLine;
    source.write("handbook.bif", readSample());
    books.write("handbook.boo", oldBook);
  }
  void TearDown() override { os::clearFaults(); }

  // One conversion with the n-th call of kind failing: its code, and
  // whether the fault fired (false when the conversion made fewer calls).
  std::pair<int16_t, bool> runFailing(Call kind, unsigned long n) {
    convtest::Job job(source.file("handbook.bif"), work.path());
    const std::string book = books.file("handbook.boo");
    job.info.pszBookFile = book.c_str();
    os::clearFaults();
    os::failCall(kind, n);
    const int16_t code = job.run(stages);
    const bool fired = os::callsMade(kind) >= n;
    os::clearFaults();
    return {code, fired};
  }

  const std::string oldBook = std::string("an earlier conversion's book\0\x01\xFF", 31);
  ConverterStages stages = convtest::noOpStages();
  convtest::MessageLog log;
  convtest::TempFolder source;
  convtest::TempFolder work;
  convtest::TempFolder books;
};

// Step the fault over every call of its kind the conversion makes: each
// conversion ends with a failure code, writes each message once, leaves no
// work file and the book as it was; the next conversion succeeds.
TEST_P(FaultyConversion, EndsInOrderWhicheverCallFails) {
  const Call kind = GetParam();
  unsigned long n = 1;
  for (;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    const size_t from = log.size();
    const auto [code, fired] = runFailing(kind, n);
    if (!fired) {
      EXPECT_EQ(code, 0) << "the conversion succeeds with the fault past its calls";
      break;
    }
    std::map<int, int> seen;
    for (int number : log.numbers(from)) ++seen[number];
    for (const auto& [number, times] : seen) EXPECT_EQ(times, 1) << "message " << number;
    // A failed open or write may pass unnoticed only where it is harmless;
    // then the conversion must still end well.
    if (code != 0) {
      EXPECT_TRUE(code == 502 || seen.count(-code) == 1) << "code " << code << " has its message";
      if (kind == Call::Allocation) {
        EXPECT_EQ(code, 502);
      }
    }
    EXPECT_EQ(books.read("handbook.boo"), oldBook);
    // A removal that failed leaves its file; the next conversion of the
    // same name takes it away.
    if (kind == Call::Remove) {
      EXPECT_EQ(runFailing(kind, 0).first, 0);
    }
    EXPECT_EQ(work.names(), std::vector<std::string>{}) << "work files left";
    if (n > 5000) {
      ADD_FAILURE() << "the fault keeps firing";
      break;
    }
  }
  EXPECT_GT(n, 1u) << "the conversion makes calls of this kind";
  // A conversion after the faulty ones runs through.
  const size_t from = log.size();
  EXPECT_EQ(runFailing(kind, 0).first, 0);
  for (int number : log.numbers(from)) EXPECT_TRUE(number > 1000) << "message " << number;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultyConversion,
                         ::testing::Values(Call::Allocation, Call::Open, Call::Write,
                                           Call::Remove, Call::MakeFolder),
                         [](const ::testing::TestParamInfo<Call>& info) {
                           switch (info.param) {
                             case Call::Allocation: return std::string("Allocation");
                             case Call::Open: return std::string("Open");
                             case Call::Write: return std::string("Write");
                             case Call::Remove: return std::string("Remove");
                             default: return std::string("MakeFolder");
                           }
                         });

}  // namespace
}  // namespace qvx::conv
