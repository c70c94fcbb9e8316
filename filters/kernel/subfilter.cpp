// Other filter libraries (sub-conversions of embedded pictures) and the
// document-type recogniser, found by the one module resolver in the "E="
// folder, this library's own folder and the current folder, in that order.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "qvx/filt/settings.h"
#include "qvx/j7jaddr.h"
#include "qvx/module.h"
#include "core.h"

namespace qvx::filt {

// Finds another filter library or a recogniser on disk, loads it for one call and unloads it
// again. For a picture, ConvertGraphicFile builds an option list that carries the address of this
// record, registers that address for the length of the call, and runs the library's entry with
// this conversion's callbacks and file table. On the receiving side SetGraphicsExtentsPointer
// notes the address from the option and SetGraphicsExtents writes the picture's size through it.
// That write happens only while the address is registered, so the registration must enclose the
// call.
J7JGraphicExtents GraphicObjectExtents = {0, 0};

namespace {

// Limits the whole list, the fixed options included; the closing null comes on top.
constexpr size_t kMaxSubOptions = 30;
// Tried in this order within one folder before the next folder is searched.
constexpr const char* kRecognisers[] = {"PROBEDOC.DLL", "SNIFFDOC.DLL", "VEVOREZIZ.DLL"};
// Option prefixes that must not reach a sub-conversion.
constexpr const char* kBadArgList[] = {"T=", "V"};

std::vector<std::string> searchFolders(const FilterSettings& settings) {
  std::vector<std::string> folders;
  const std::string& given = settings.filterDirectory;
  if (!given.empty()) folders.push_back(given);
  std::string own = ComputeMyName();
  if (!own.empty()) folders.push_back(own);
  // The error_code form doesn't throw when the current folder can't be read; the folder is then
  // left out.
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  if (!error) folders.push_back(current.string());
  return folders;
}

// Folders and other special files don't count, even under a matching name.
bool isFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string format(const char* pattern, int number, char direction) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, number, direction);
  return text;
}

// The names a filter library of `number` may have, in the order they are tried.
std::vector<std::string> graphConvCandidates(int number, int direction) {
  // Number 512 with direction 0 gives G512F32W.DLL, W512F32W.DLL, then Q3Q512F.DLL and so on.
  // Number 7 with direction 1 gives W007T32W.DLL, then Q3Q07T.DLL, without a G name.
  char way = direction ? 'T' : 'F';
  bool graphics = number >= 500 && number <= 699;
  std::vector<std::string> names;
  names.push_back(format(graphics ? "G%03d%c32W.DLL" : "W%03d%c32W.DLL", number, way));
  if (graphics) names.push_back(format("W%03d%c32W.DLL", number, way));
  for (const char* prefix : {"Q3Q", "K5K", "ZRV", "NQ3Q", "NK5K"})
    names.push_back(prefix + format("%02d%c.DLL", number, way));
  return names;
}

// Skips one leading "/" or "-" and compares without regard to case. Only the option's letters are
// raised, so the entries of kBadArgList must be in upper case.
bool hasBadPrefix(const std::string& option) {
  size_t start = !option.empty() && (option[0] == '/' || option[0] == '-') ? 1 : 0;
  for (const char* bad : kBadArgList) {
    std::string_view prefix(bad);
    // Keeps the comparison inside the option: "/T" has one letter left and can't match "T=".
    if (option.size() - start < prefix.size()) continue;
    bool same = true;
    for (size_t i = 0; i < prefix.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(option[start + i])) ==
             static_cast<unsigned char>(prefix[i]);
    if (same) return true;
  }
  return false;
}

// "/V..." and "/T=..." of this conversion are its own: the sub-conversion sees
// them with their first letter overwritten by "*".
std::string markedArgument(std::string option) {
  if (hasBadPrefix(option)) {
    size_t start = option[0] == '/' || option[0] == '-' ? 1 : 0;
    option[start] = '*';
  }
  return option;
}

uint64_t addressOf(const void* address) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
}

// Registers the addresses handed to a sub-conversion for the time of the call.
class AddressLease {
 public:
  AddressLease(uint64_t address, int32_t kind) : address_(address), kind_(kind) {
    // Registering and releasing use the same address and kind. Copies are forbidden because each
    // copy would release the pair once more.
    J7JRegisterAddress(address_, kind_);
  }
  ~AddressLease() { J7JReleaseAddress(address_, kind_); }
  AddressLease(const AddressLease&) = delete;
  AddressLease& operator=(const AddressLease&) = delete;

 private:
  uint64_t address_;
  int32_t kind_;
};

std::vector<std::string> subConversionOptions(const KernelState& k,
                                              const FilterSettings& settings, bool passDisplay) {
  std::vector<std::string> options;
  // Addresses travel as decimal digits, the only form that ParseAddress on the receiving side
  // accepts.
  options.push_back("/GEX" + std::to_string(addressOf(&GraphicObjectExtents)));
  options.push_back("/GS" + std::to_string(settings.graphicFrameWidth) + ":" +
                    std::to_string(settings.graphicFrameHeight));
  // Written as the receiving kernel reads it: the address after an "=".
  if (passDisplay)
    options.push_back("/subdisp=" +
                      std::to_string(addressOf(reinterpret_cast<const void*>(k.subDspRoutine))));
  if (settings.deleteICFFile == 0) options.push_back("/DT");
  // The first three arguments are not passed on. The rest follow in their order until the list
  // holds 30 options, so with four fixed ones before them at most 26 fit.
  for (size_t i = 3; i < k.args.size() && options.size() < kMaxSubOptions; ++i)
    options.push_back(markedArgument(k.args[i]));
  return options;
}

int32_t callSubFilter(void* entry, const KernelState& k, const char* first, const char* second,
                      const char* version, const char* const* options, AnyProc status) {
  const J7JIfsProc* ifs = k.ifsMode ? k.ifs : nullptr;
  // The entry must be of the form withInstance asks for, because the casts can't check it.
  // ConvertGraphicFile picks the entry name by the same flag, and the status routine is cast to
  // the matching form.
  if (k.withInstance)
    return reinterpret_cast<J7JConvertInstIFSFn>(entry)(
        k.thisPtr, first, second, version, options, reinterpret_cast<J7JStatusInstFn>(status),
        ifs);
  return reinterpret_cast<J7JConvertIFSFn>(entry)(first, second, version, options,
                                                   reinterpret_cast<J7JStatusFn>(status), ifs);
}

// The first candidate name of a filter library found in the search folders.
int findGraphConv(const FilterSettings& settings, std::string& target, int number,
                  int direction) {
  std::vector<std::string> names = graphConvCandidates(number, direction);
  // Folders are the outer loop, so any candidate name in an earlier folder wins over a
  // better-placed name in a later one. The target is overwritten at each try, and after a miss it
  // may hold the last path tried.
  for (const std::string& folder : searchFolders(settings)) {
    for (const std::string& name : names) {
      target = plat::modulePath(folder, name);
      if (isFile(target)) return 0;
    }
  }
  return -1;
}

}  // namespace

std::string ComputeMyName() {
  // The function's own address lies inside the library that links this copy of the kernel, so the
  // folder is that library's and not the host program's.
  return plat::folderOf(reinterpret_cast<const void*>(&ComputeMyName));
}

int MakeGraphConvName(std::string& target, int number, int direction) {
  return findGraphConv(Core().utils.settings, target, number, direction);
}

// Answers as MakeGraphConvName does, 0 when a library file exists and -1 when not; the library
// isn't loaded.
int CheckGraphicConvExist(int number, int direction) {
  std::string name;
  return MakeGraphConvName(name, number, direction);
}

// Answers only 0 or 1: a library that isn't found, doesn't load or lacks an entry gives 1, and so
// does any result code other than 0 from the sub-conversion.
int ConvertGraphicFile(int number, int direction, const char* first, const char* second,
                       const char* version) {
  const FilterCore& core = Core();
  const KernelState& k = core.kernel;
  const FilterSettings& settings = core.utils.settings;
  std::string path;
  if (findGraphConv(settings, path, number, direction) != 0) return 1;

  // In launch mode 1 the sub-conversion reports to the main status routine and gets the
  // sub-display routine's address as an option. In any other mode the sub-display routine is
  // itself the status routine and no address is passed.
  bool passDisplay = settings.subLaunchMode == 1 && k.subDspRoutine;
  std::vector<std::string> options = subConversionOptions(k, settings, passDisplay);
  std::vector<const char*> optionList;
  // The list points into the strings of options, so options must stay unchanged until the call has
  // returned.
  for (const std::string& option : options) optionList.push_back(option.c_str());
  optionList.push_back(nullptr);
  AnyProc status = settings.subLaunchMode == 1 ? k.dspRoutine : k.subDspRoutine;

  void* module = plat::loadModule(path);
  if (!module) return 1;
  const char* entryName = direction ? (k.withInstance ? J7J_ENTRY_TO_IFS_INST : J7J_ENTRY_TO_IFS)
                                    : (k.withInstance ? J7J_ENTRY_FROM_IFS_INST
                                                      : J7J_ENTRY_FROM_IFS);
  void* entry = plat::moduleEntry(module, entryName);
  int32_t answer = 1;
  // A library counts as a filter only if it also exports J7JGetInfo, which is looked up but not
  // called here. Otherwise answer keeps its starting value of 1.
  if (plat::moduleEntry(module, J7J_ENTRY_GETINFO) && entry) {
    // SetGraphicsExtents in the called filter ignores an address that isn't registered, so the
    // lease must begin before the call. Both leases end with this block, before the module is
    // freed.
    AddressLease extents(addressOf(&GraphicObjectExtents), J7J_ADDR_EXTENTS);
    AddressLease display(passDisplay ? addressOf(reinterpret_cast<const void*>(k.subDspRoutine))
                                     : 0,
                         J7J_ADDR_STATUS);
    answer = callSubFilter(entry, k, first, second, version, optionList.data(), status);
  }
  plat::freeModule(module);
  return answer == 0 ? 0 : 1;
}

void SetGraphicsExtentsPointer(std::string_view text) {
  // "=1234" and "1234" give the same address. Text that isn't a plain decimal number stores 0,
  // which turns SetGraphicsExtents into a no-op.
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  uint64_t address = 0;
  Core().kernel.extentsAddress = ParseAddress(text, address) ? address : 0;
}

void SetGraphicsExtents(int32_t width, int32_t height) {
  uint64_t address = Core().kernel.extentsAddress;
  // Only a record that a filter of this process handed over and still lends.
  if (!address || !J7JAddressRegistered(address, J7J_ADDR_EXTENTS)) return;
  auto* extents = reinterpret_cast<J7JGraphicExtents*>(static_cast<uintptr_t>(address));
  extents->width = width;
  extents->height = height;
}

int32_t J7JGetFileFormat(std::string_view file, int32_t* subtype) {
  const FilterCore& core = Core();
  const KernelState& k = core.kernel;
  for (const std::string& folder : searchFolders(core.utils.settings)) {
    for (const char* name : kRecognisers) {
      std::string path = plat::modulePath(folder, name);
      if (!isFile(path)) continue;
      void* module = plat::loadModule(path);
      // The first recogniser file found decides: if it doesn't load, the answer is 0 and no later
      // name or folder is tried.
      if (!module) return 0;
      auto sniff = reinterpret_cast<J7JSniffFn>(plat::moduleEntry(module, J7J_ENTRY_SNIFF));
      int32_t type = 0;
      if (sniff) {
        // The view need not end in a NUL, so the recogniser gets a copy that does.
        std::string fileName(file);
        int32_t found = 0;
        type = sniff(fileName.c_str(), 0, &found, k.ifsMode ? k.ifs : nullptr);
        // The sub-type goes through a local first, so the caller may pass null. Without a
        // recogniser call the caller's variable keeps its old value.
        if (subtype) *subtype = found;
      }
      plat::freeModule(module);
      return type;
    }
  }
  return 0;
}

}  // namespace qvx::filt
