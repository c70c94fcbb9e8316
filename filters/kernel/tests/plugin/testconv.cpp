// A converter for the kernel's tests only. It writes its argument vector to
// its output, one "index:text" line each, then copies its input after it
// through the byte I/O. Test options make it do more:
//   /XTEMP=n    leave n temporary files (kind 3) open
//   /XSPILL     leave a spill buffer with a spill file behind
//   /XPASS2     count progress as pass 2 (the converter writes its output)
//   /XSUB=n     convert through sub-filter n and write "SUB=answer"
//   /XSUBLAUNCH sub-conversions report to this conversion's own callback
//   /XLOOP      keep reading at the end of the input
//   /XFAIL=code end with err_exit(code) after the copy
//   /XRAW=n     write n pattern bytes in one write and end (nothing else)
//   /XREADS     read the input in reads of up to 8192 bytes and write one
//               "R<count>" line per read (nothing else)
// It stands in for the option parser only as far as the kernel reads options.
#include <cstdlib>
#include <string>
#include <string_view>

#include "qvx/filt/byteio.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/filt/spill.h"

namespace {

using namespace qvx::filt;

#ifdef QVX_TEST_TO
constexpr bool kTo = true;
#else
constexpr bool kTo = false;
#endif

const char* option(int argc, char** argv, std::string_view name) {
  for (int i = 2; i < argc; ++i)
    if (std::string_view(argv[i]).substr(0, name.size()) == name) return argv[i] + name.size();
  return nullptr;
}

void takeKernelOptions(int argc, char** argv) {
  FilterSettings& settings = Settings();
  if (const char* name = option(argc, argv, "/T=")) settings.intermediateName = name;
  if (const char* folder = option(argc, argv, "E=")) settings.filterDirectory = folder;
  if (option(argc, argv, "/DT")) settings.deleteICFFile = 0;
  if (option(argc, argv, "/XSUBLAUNCH")) settings.subLaunchMode = 1;
  if (const char* address = option(argc, argv, "/GEX")) SetGraphicsExtentsPointer(address);
}

void putText(const std::string& text) {
  for (unsigned char c : text) b_putc(c);
}

int32_t writeRaw(int32_t out, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  int32_t written = J7Jwrite(out, bytes.data(), count);
  J7Jclose(out);
  return written == count ? 0 : J7J_ERR_WRITE_ICF;
}

int32_t writeReads(int32_t in, int32_t out) {
  static char buffer[8192];
  for (int32_t got = J7Jread(in, buffer, sizeof buffer); got > 0;
       got = J7Jread(in, buffer, sizeof buffer)) {
    std::string line = "R" + std::to_string(got) + "\n";
    J7Jwrite(out, line.data(), static_cast<int32_t>(line.size()));
  }
  J7Jclose(in);
  J7Jclose(out);
  return 0;
}

int32_t TestMain(int argc, char** argv) {
  takeKernelOptions(argc, argv);
  const std::string input = kTo ? Settings().intermediateName : argv[1];
  const std::string output = kTo ? argv[1] : Settings().intermediateName;
  int32_t in = bf_open(input, 1);
  if (in == -1) J7JExitFunction(kTo ? J7J_ERR_OPEN_ICF : J7J_ERR_OPEN_SOURCE);
  int32_t out = kTo ? bf_open(output, 4) : J7Jopen(output, 2, 0);
  if (out == -1) J7JExitFunction(kTo ? J7J_ERR_OPEN_SOURCE : J7J_ERR_OPEN_ICF);
  if (const char* count = option(argc, argv, "/XRAW=")) return writeRaw(out, std::atoi(count));
  if (option(argc, argv, "/XREADS")) return writeReads(in, out);
  if (b_open(in, out, 256) != 0) J7JExitFunction(J7J_ERR_MEMORY);

  if (const char* count = option(argc, argv, "/XTEMP=")) {
    for (int i = std::atoi(count); i > 0; --i) {
      std::string name;
      if (gen_fnam(output, name) == 0) J7Jopen(name, 2, 3);
    }
  }
  if (option(argc, argv, "/XSPILL")) {
    int buffer = bufopen(256);
    for (int i = 0; i < 1000; ++i) bufput(i & 0xFF, buffer);
  }
  dspinit(GETSIZE(input), 0, option(argc, argv, "/XPASS2") ? 2 : 1);

  for (int i = 0; i < argc; ++i) putText(std::to_string(i) + ":" + argv[i] + "\n");
  if (const char* number = option(argc, argv, "/XSUB=")) {
    int answer = ConvertGraphicFile(std::atoi(number), kTo ? 1 : 0, Settings().intermediateName.c_str(),
                                    (output + ".sub").c_str(), "0");
    putText("SUB=" + std::to_string(answer) + "\n");
  }
  SetGraphicsExtents(640, 480);
  for (int c = b_getc(); c != -1; c = b_getc()) b_putc(c);
  if (option(argc, argv, "/XLOOP"))
    for (;;) b_getc();
  if (const char* code = option(argc, argv, "/XFAIL=")) err_exit(std::atoi(code));

  b_close();
  J7Jclose(in);
  J7Jclose(out);
  dsppad();
  return last_err;
}

const FilterString kStrings[] = {
    {20, "Test Tumbler"},   {21, "7"},
    {22, "Second Name"},    {23, "2.5"},
    {98, "42"},             {99, "Kernel test filter"},
    {60, "Sixty"},          {81, "Eighty-one"},
    {90, "Ninety texts"},   {500, "Five hundred"},
    {100, "Testfilter"},    {101, "Pruefkipper"},
};

}  // namespace

const FilterDefinition qvx::filt::kThisFilter = {TestMain, kStrings,
                                                 sizeof kStrings / sizeof kStrings[0]};
