// Helpers of the converter's tests: folders, messages, jobs, states.
#include "convtest.h"

#include "entry/driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ground/context/abort.h"
#include "ground/words/unistr.h"

namespace convtest {

// Lets a test run the converter in its own process and look at what came out. A Job fills the
// build record with pointers into its own strings, and run() hands that record and the chosen
// stages to convert. noOpStages() gives stages that let a conversion pass straight through, so a
// test replaces just the one it studies. StateScope serves tests that call a service without a
// whole conversion, and abortCodeOf() turns the exception that ends a stage into a number they can
// compare.
int MessageLog::count(int number, size_t from) const {
  int n = 0;
  for (size_t i = from; i < written.size(); ++i) n += written[i].number == number;
  return n;
}

const qvx::test::Written* MessageLog::find(int number, size_t from) const {
  for (size_t i = from; i < written.size(); ++i)
    if (written[i].number == number) return &written[i];
  return nullptr;
}

std::vector<int> MessageLog::numbers(size_t from) const {
  std::vector<int> out;
  for (size_t i = from; i < written.size(); ++i) out.push_back(written[i].number);
  return out;
}

std::string TempFolder::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempFolder::exists(const std::string& name) const {
  struct stat st;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return ::lstat(file(name).c_str(), &st) == 0;
}

std::vector<std::string> TempFolder::namesIn(const std::string& folder) {
  std::vector<std::string> out;
  // With an error code passed in, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    out.push_back(entry.path().filename().string());
  // Directory order is unspecified, so sorting is what makes the list comparable.
  std::sort(out.begin(), out.end());
  return out;
}

qvx::conv::ConverterStages noOpStages() {
  using namespace qvx::conv;
  ConverterStages stages = defaultConverterStages();
  stages.pass0 = [](ConverterState&) {};
  stages.pass1Line = [](ConverterState&, char*) {};
  stages.writeFootnotes = [](ConverterState&) {};
  stages.initIndex = [](ConverterState&, const char*) {};
  stages.checkTopicLines = [](ConverterState&) {};
  stages.writeHeader = [](ConverterState&) {};
  stages.buildTopic = [](ConverterState&, char*, TopicNode*) {};
  stages.pass2 = {[](ConverterState&, char*) {}};
  stages.buildBook = [](ConverterState&) {};
  return stages;
}

std::string bifHead(const std::string& codePage) {
  return "<!DOCTYPE Quirepk Public \"+//ISBN 0-517204::ZEV//DTD QuireWright book input "
         "format //EN\"><Quirepk>\r\n"
         "<version level='1.2' codepage=" + codePage + ">\r\n"
         "<front>\r\n"
         "<bifdoc language='ENU' \r\n"
         "front='Front Matter' \r\n"
         "contents='Contents' \r\n"
         "figures='Figures' \r\n"
         "tables='Tables' \r\n"
         "index='Index' \r\n"
         "picture='Picture'>\r\n"
         "<toc>Contents\r\n"
         "<revision id='REV1S10N1' char='|'>\r\n";
}

Job::Job(std::string bifPath, std::string workDir, const char* instance)
    : bif(std::move(bifPath)), work(std::move(workDir)) {
  // The record keeps bare pointers into bif and work, so neither string may change while a
  // conversion uses them; the instance name belongs to the caller and must outlive the job.
  info.pszInFile = bif.empty() ? nullptr : bif.c_str();
  info.sTagType = 1;
  info.TagStart[0] = '<';
  info.TagEnd[0] = '>';
  info.sBookLevel = 12;
  info.pfAbortFlag = &build.fAbortFlag;
  info.szWorkDir = work.c_str();
  info.szInstallDir = "";
  info.szInstanceID = instance;
}

int16_t Job::run() {
  info.sBI2BOrc = qvx::conv::convert(&build, info, stages);
  return info.sBI2BOrc;
}

int16_t abortCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const qvx::StageExit& e) {
    return qvx::conv::exitCode(e);
  }
  // 0 means that body returned normally. Exceptions other than StageExit are not caught and reach
  // the test.
  return 0;
}

StateScope::StateScope() : claim_(new qvx::conv::ConversionClaim(state_)) {
  qvx::conv::Scm_Sopen(200, 437, "ephu*.tab", &state_.lToken);
}

// The claim refers to state_, so it goes here, before the members are destroyed.
StateScope::~StateScope() { delete claim_; }

}  // namespace convtest
