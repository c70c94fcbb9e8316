// Temporary file names and the converter's own list of temporary files.
#include <cstdio>
#include <string>
#include <vector>

#include "core.h"
#include "internal.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

constexpr uint32_t kNameNumbers = 1000000;  // six digits

// The folder part of a template, separator included.
std::string folderOf(std::string_view templ) {
  size_t cut = templ.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string() : std::string(templ.substr(0, cut + 1));
}

}  // namespace

int gen_fnam(std::string_view templ, std::string& out) {
  core::UtilityState& u = Core().utils;
  core::TempNames& t = u.tempNames;
  if (!t.seeded) {
    ClockRecord now{};
    getclk(now);
    t.counter = now.hour * 65536u + now.minute * 256u + now.second;
    t.seeded = true;
  }
  std::string base = folderOf(templ) + "WW";
  // Every six-digit name is tried at most once: a folder where nothing can be
  // created ends the search at once, a full one after the last number.
  for (uint32_t tries = 0; tries < kNameNumbers; ++tries) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06u", t.counter++ % kNameNumbers);
    std::string name = base + digits + ".TMP";
    if (name == u.settings.intermediateName) continue;
    int32_t file = bf_open(name, 5);
    if (file != -1) {
      J7Jclose(file);
      out = name;
      return 0;
    }
    if (CheckExist(name) != 0) return -1;
  }
  return -1;
}

void AddTempFileName(std::string_view name) {
  try {
    Core().utils.tempNames.files.emplace_back(name);
  } catch (...) {
    // Not listed: the converter goes on without it.
  }
}

void RemoveTempFiles() {
  std::vector<std::string>& files = Core().utils.tempNames.files;
  for (const std::string& name : files)
    if (CheckExist(name) == 0) J7Junlink(name);
  files.clear();
}

void ResetTempFiles() { Core().utils.tempNames.files.clear(); }

}  // namespace qvx::filt
