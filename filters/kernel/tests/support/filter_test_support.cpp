// Helpers of the filter core's tests: folders, files and conversions run in-process.
#include "filter_test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "qvx/module.h"

namespace qvx::filt::test {
namespace {

// The filter definition takes a plain function pointer, which cannot carry captures. The body is
// therefore parked here, where trampoline() finds it.
Body& currentBody() {
  static Body body;
  return body;
}

std::vector<std::string>& lastArguments() {
  static std::vector<std::string> args;
  return args;
}

int32_t trampoline(int argc, char** argv) {
  // Copied before the body runs, so LastArguments() shows the vector as it was handed over even if
  // the body changes argv.
  lastArguments().assign(argv, argv + argc);
  return currentBody()(argc, argv);
}

}  // namespace

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so it needs a writable string, and `pattern`
  // then holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "j7jtestXXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code reports failure without throwing, since an exception leaving a
  // destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    found.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order; sorting makes the list comparable.
  std::sort(found.begin(), found.end());
  return found;
}

// A file that cannot be opened reads as an empty string. Use fileExists() where missing and empty
// must be told apart.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string patternBytes(size_t n) {
  std::string bytes(n, '\0');
  // The i / 251 term keeps blocks of 256 bytes from being alike: byte 0 is 0, but byte 256 is
  // (1792 + 1) & 0xFF = 1. A block put in the wrong place is thus noticed.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// The iterator holds a descriptor of its own while counting, so the number is meaningful as a
// difference between two calls.
int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

std::string ArgumentDump(const std::vector<std::string>& args) {
  std::string dump;
  for (size_t i = 0; i < args.size(); ++i) dump += std::to_string(i) + ":" + args[i] + "\n";
  return dump;
}

int32_t RunConversion(const Body& body, const Call& call) {
  static const FilterDefinition definition = {trampoline, nullptr, 0};
  // Body and arguments are shared state, so one conversion must end before the next
  // RunConversion() starts.
  currentBody() = body;
  // If the conversion fails before it reaches the body, LastArguments() is empty and does not show
  // the previous run.
  lastArguments().clear();
  // ConversionCall takes raw pointers into this list and into `call`, so both have to live until
  // DoConversion returns.
  OptionList options(call.options);
  ConversionCall c;
  c.direction = call.direction;
  c.first = call.first.c_str();
  c.second = call.second.c_str();
  c.version = call.version;
  c.options = options.data();
  c.status = call.status;
  c.withInstance = call.withInstance;
  c.instance = call.instance;
  c.ifs = call.ifs;
  c.memory = call.memory;
  int32_t result = DoConversion(definition, c);
  // Drops the body's captures, which often refer to locals of the test.
  currentBody() = nullptr;
  return result;
}

const std::vector<std::string>& LastArguments() { return lastArguments(); }

StatusLog& Status() {
  static StatusLog log;
  return log;
}

int32_t QVX_STDCALL RecordStatus(int32_t percent) {
  StatusLog& log = Status();
  log.reports.push_back(percent);
  // The report just added is counted: with cancelAt 2 the first report answers 0, and the second
  // and later ones answer -1.
  return log.cancelAt > 0 && static_cast<int>(log.reports.size()) >= log.cancelAt ? -1 : 0;
}

AnyProc RecordStatusProc() { return reinterpret_cast<AnyProc>(&RecordStatus); }

FilterModule::FilterModule(const std::string& nameOrPath) {
  // A bare name goes through the bin folder; anything with a slash is used as it stands. A failed
  // load leaves the handle null, which loaded() shows.
  std::string path = nameOrPath.find('/') == std::string::npos ? BinModule(nameOrPath)
                                                                 : nameOrPath;
  handle_ = plat::loadModule(path);
}

// Entries fetched from the module must not be called after this.
FilterModule::~FilterModule() {
  if (handle_) plat::freeModule(handle_);
}

void* FilterModule::entry(const char* name) const { return plat::moduleEntry(handle_, name); }

std::string BinModule(const std::string& windowsName) {
  const char* bin = std::getenv("QVX_BIN_DIR");
  // A non-empty QVX_BIN_DIR in the environment wins over the folder compiled in; an empty one
  // counts as unset.
  return plat::modulePath(bin && *bin ? bin : QVX_BIN_DIR, windowsName);
}

std::string TestModuleDir() { return QVX_FILTER_TEST_MODULES; }

OptionList::OptionList(std::vector<std::string> texts) : texts_(std::move(texts)) {
  // The pointers refer to the strings in texts_, so that vector must be complete before this loop
  // and stay unchanged after it.
  for (const std::string& text : texts_) list_.push_back(text.c_str());
  list_.push_back(nullptr);
}

}  // namespace qvx::filt::test
