// A build set up as a caller would, with recording stand-ins of the modules it loads.
#include "buildfixture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "qvx/buildmgr.h"
#include "qvx/buildcmn/messages.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/qvxerror.h"
#include "qvx/qvxuijav.h"
#include "qvx/rulesio.h"
#include "qvx/buildcmn/status.h"

namespace qvx::test {
namespace {

// Steps from insert to insert by length plus NUL until it meets the empty one that closes the
// list: "a\0bc\0\0" advances by 2, then by 3, and gives {"a", "bc"}. A null list gives no inserts.
std::vector<std::string> insertsOf(const char* list) {
  std::vector<std::string> out;
  for (const char* p = list; p != nullptr && *p != '\0'; p += out.back().size() + 1)
    out.emplace_back(p);
  return out;
}

void onWrite(void* context, uint32_t, int number, const char* component, const char*,
             const char* inserts) {
  auto* rec = static_cast<Recorder*>(context);
  // A status number carries no percentage of its own; it is paired with the last one onProgress
  // stored, or -1 before any, so the order in which the two sinks are called shows in the recorded
  // pairs.
  if (qvx::isStageStatus(number) || qvx::isEndStatus(number))
    rec->statuses.push_back({number, rec->lastPercent});
  else
    rec->messages.push_back({number, component ? component : "", insertsOf(inserts)});
}
void onReport(void* context, int number, const char* component, const char* list) {
  static_cast<Recorder*>(context)->reports.push_back(
      {number, component ? component : "", insertsOf(list)});
}
void onProgress(void* context, int percent) { static_cast<Recorder*>(context)->lastPercent = percent; }

// The style name must fit szStyleName together with its NUL.
TOPICDATA* topic(const char* style) {
  TOPICDATA* item = AllocateTopicData();
  std::strcpy(item->pInspecData->szStyleName, style);
  return item;
}
// The memory is zeroed, so every field except the style name stays 0.
FIGUREDATA* figure(const char* style) {
  auto* item = static_cast<FIGUREDATA*>(_Q7Calloc(1, sizeof(FIGUREDATA)));
  std::strcpy(item->szStyleName, style);
  return item;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Status& s) {
  return out << "{" << s.number << ", " << s.percent << "}";
}

// Both sinks get this object's address as their context, so it has to stay in place while
// registered.
Recorder::Recorder() {
  QvxSetErrorInsertSink(onWrite, this);
  QvxUiSink sink{onReport, onProgress, this};
  QvxSetUiSink(&sink);
}

// Unregisters instead of restoring earlier sinks, so only one recorder should be alive at a time.
Recorder::~Recorder() {
  QvxSetErrorInsertSink(nullptr, nullptr);
  QvxSetUiSink(nullptr);
}

std::vector<int> Recorder::messageNumbers() const {
  std::vector<int> out;
  for (const Message& m : messages) out.push_back(m.number);
  return out;
}

const Message* Recorder::find(int number) const {
  for (const Message& m : messages)
    if (m.number == number) return &m;
  return nullptr;
}

// {0, 0} stands for a build that sent no status, so a comparison fails readably instead of reading
// an empty vector.
Status Recorder::end() const { return statuses.empty() ? Status{0, 0} : statuses.back(); }

std::string fakeModulePath() { return std::string(QVX_BMFAKE_DIR) + "/bmfake.so"; }
std::string fakeReaderPath() { return std::string(QVX_BMFAKE_DIR) + "/bmfakereader"; }

fake::FakeState& fakeState() {
  // Loaded once, on first use; if loading throws, the next call tries again. dlopen treats links
  // to one file as the same module, so what the build loads through the fixture's links shares
  // this state.
  static fake::FakeState* state = [] {
    void* module = dlopen(fakeModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw std::runtime_error(dlerror());
    auto entry = reinterpret_cast<fake::FakeStateFn>(dlsym(module, QVX_FAKE_STATE_ENTRY));
    return entry();
  }();
  return *state;
}

// The caller owns the result and releases it with FreeRULESDATA, as the fixture's destructor does.
RULESDATA* sampleRules() {
  auto* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
  InitRULESDATA(rules);
  rules->ulCodePage = 850;
  AddTopicLinkedListItem(&rules->pTopicData[0], topic("Heading 1"));
  AddTopicLinkedListItem(&rules->pTopicData[0], topic("Chapter"));
  AddFigureLinkedListItem(&rules->pFigureData[2], figure("Code"));
  AddTopicLinkedListItem(&rules->pCaptionData[0], topic("Figure Caption"));
  AddFigureLinkedListItem(&rules->pCommandStyle[0], figure("Link"));
  return rules;
}

BuildFixture::BuildFixture() : fake(fakeState()) {
  // fake refers to state that outlives the fixture, so this assignment wipes the answers,
  // callbacks and recorded calls an earlier test left.
  fake = fake::FakeState{};
  namespace fs = std::filesystem;
  install = scratch.str() + "/install";
  work = scratch.str() + "/work";
  books = scratch.str() + "/books";
  // The folders must exist before the links are made in install.
  for (const std::string& dir : {install, work, books}) fs::create_directories(dir);
  scratch.write("install/US.DIC", "a dictionary stands here");
  // The literal is split before DID1 because D is a hex digit and would be read as part of the
  // escape \x1d.
  document = scratch.write("docs/guide.icf", "\x1b\x1d" "DID1\x1d\x1e" "text\n");
  bookPath = books + "/guide.boo";
  // All four names lead to the same bmfake.so; a test can replace or remove one with link() and
  // unlink().
  for (const char* name : {"probedoc.so", "w200f32w.so", "bifwrite.so", "libbookconv.so"})
    link(name);

  // The records point at each other's members inside this fixture, so a test changes gen, adv or
  // dirs directly and the build sees it through build.
  notebook = {&gen, &con, &adv, &msgs, nullptr, 0};
  copyField(gen.szDocFName, sizeof gen.szDocFName, document);
  // This rules file is only named, not created; the rules themselves are handed over in memory
  // through pRulesData.
  copyField(gen.szRulesFName, sizeof gen.szRulesFName, scratch.str() + "/guide.rul");
  copyField(gen.szBookFName, sizeof gen.szBookFName, bookPath);
  copyField(adv.szDictionary, sizeof adv.szDictionary, "ENU");
  // The same code page as in sampleRules().
  adv.ulCodePage = 850;
  adv.fInclGraphics = 1;
  // The settings' directories end in a slash, while the members work and install do not.
  copyField(dirs.szWorkDir, sizeof dirs.szWorkDir, work + "/");
  copyField(dirs.szInstallDir, sizeof dirs.szInstallDir, install + "/");
  copyField(dirs.szDLLDir, sizeof dirs.szDLLDir, install + "/");
  settings = {&dirs, &reader, 0};
  build.pBBOInfo = &notebook;
  build.pQ7Settings = &settings;
  build.pModuleInfo = &modules;
  build.pRulesData = sampleRules();
}

BuildFixture::~BuildFixture() {
  // A test that frees or gives away the rules must set pRulesData to null, or they would be freed
  // twice.
  if (build.pRulesData != nullptr) FreeRULESDATA(build.pRulesData);
}

void BuildFixture::link(const std::string& name, const std::string& target) {
  std::filesystem::path at = std::filesystem::path(install) / name;
  // create_symlink fails on an existing name, so the old link goes first. remove() deletes the
  // link and not its target, and a name that is absent is no error.
  std::filesystem::remove(at);
  std::filesystem::create_symlink(target, at);
}

void BuildFixture::unlink(const std::string& name) {
  std::filesystem::remove(std::filesystem::path(install) / name);
}

void BuildFixture::run() { BuildTheBook(&build); }

std::vector<std::string> BuildFixture::workFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(work))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as an empty string, without an error.
std::string BuildFixture::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace qvx::test
