#include "convtest.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "abort.h"
#include "qvx/qvxerror.h"
#include "unistr.h"

namespace convtest {

namespace {
// The innermost log collects; an inner log hands back to the outer one.
std::vector<std::vector<Message>*> logs;

void collect(void*, uint32_t, int number, const char* component, const char* text) {
  if (!logs.empty()) logs.back()->push_back({number, component ? component : "", text ? text : ""});
}
}  // namespace

MessageLog::MessageLog() {
  logs.push_back(&messages_);
  QvxSetErrorSink(collect, nullptr);
}

MessageLog::~MessageLog() {
  logs.pop_back();
  if (logs.empty()) QvxSetErrorSink(nullptr, nullptr);
}

int MessageLog::count(int number) const {
  return static_cast<int>(std::count_if(messages_.begin(), messages_.end(),
                                        [number](const Message& m) { return m.number == number; }));
}

const Message* MessageLog::find(int number) const {
  for (const Message& m : messages_)
    if (m.number == number) return &m;
  return nullptr;
}

std::vector<int> MessageLog::numbers() const {
  std::vector<int> out;
  for (const Message& m : messages_) out.push_back(m.number);
  return out;
}

TempFolder::TempFolder(const std::string& suffix) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bookconvXXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) std::abort();
  path_ = made;
  if (!suffix.empty()) {
    std::string renamed = path_ + suffix;
    std::filesystem::rename(path_, renamed);
    path_ = renamed;
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(file(name), std::ios::binary) << bytes;
}

std::string TempFolder::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempFolder::exists(const std::string& name) const {
  struct stat st;
  return ::lstat(file(name).c_str(), &st) == 0;
}

std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> out;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
    out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

void installNoOpStages() {
  using namespace qvx::conv;
  converterStages.pass0 = [](ConverterState&) {};
  converterStages.pass1Line = [](ConverterState&, char*) {};
  converterStages.writeFootnotes = [](ConverterState&) {};
  converterStages.initIndex = [](ConverterState&, const char*) {};
  converterStages.checkTopicLines = [](ConverterState&) {};
  converterStages.writeHeader = [](ConverterState&) {};
  converterStages.buildTopic = [](ConverterState&, char*, TopicNode*) {};
  converterStages.pass2Line = [](ConverterState&, char*) {};
  converterStages.buildBook = [](ConverterState&) {};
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
  Bif2Boo(&build, &info);
  return info.sBI2BOrc;
}

int16_t abortCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const qvx::conv::Q7AbortError& e) {
    return e.code();
  }
  return 0;
}

StateScope::StateScope() : claim_(new qvx::conv::ConversionClaim(state_)) {
  qvx::conv::Scm_Sopen(200, 437, "ephu*.tab", &state_.lToken);
}

StateScope::~StateScope() { delete claim_; }

}  // namespace convtest
