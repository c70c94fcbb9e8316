// Filter options: the argument vector of a conversion and configuration
// files parsed into the settings of the conversion. An option is a letter
// code, case-insensitive, usually introduced by "/" or "-"; the options the
// build manager passes without either ("PICTURE=...", "E=...", the
// three-digit document type) are options too. Where several forms share a
// beginning, the longest form that fits is taken ("GVRH" before "GVR").
//
// What the kernel and the services read is in FilterSettings (settings.h);
// the rest, read by the converters, is here. Both start afresh with every
// conversion, so nothing of one conversion leaks into the next.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::filt {

// Continuation of an "X" or "S" name by the plain arguments that follow.
enum class Continuation { None, XName, SName };

struct OptionSettings {
  std::string basePath;            // argument 0
  std::string documentName;        // argument 1
  std::string version;             // "V": at most 29 characters
  uint32_t graphicsFlags = 1;
  bool firstGraphics = false;      // "G1"
  int32_t codePage = 0;            // "CP": 0 until set
  std::string rulesFile;           // "RUL...="
  std::string messageHandle;       // "ERR...=": for the write filter the
                                   // caller's rules data address in decimal
  std::string graphicsPath;        // "GRAP...=": the graphics catalogue
  std::string pictureLabel;        // "Picture="
  std::string sourceDocument;      // "DOC=": the user's document when the stream is its copy
  bool referenceFiles = false;     // "RF"
  std::string referenceDirectory;  // "RF="
  std::string referenceList;       // "RL="
  std::string fText;               // "F"
  std::string mzText;              // "MZ"
  std::string rText;               // "R" and "NR"
  std::string xName;               // "X"
  std::string sName;               // "S"
  Continuation continuation = Continuation::None;
  int32_t qValue = -1;             // "Q"
  int32_t bpValue = -1;            // "BP="
  int32_t pidValue = -1;           // "PID="
  int32_t inValue = -1;            // "IN?="
  int32_t ouValue = -1;            // "OU??="
  std::vector<int32_t> gtfNumbers; // "GTF": at most 49
  std::array<uint8_t, 4> giData{}; // "GI=": up to 8 hexadecimal digits
  uint32_t outputMode = 4;         // "OO", "ON", "OP" (low three bits), "OD" (8)
  std::array<int32_t, 2> defSettings{};  // "SET?P...=A" sets the second word to 2
  int32_t readFilterNumber = -1;   // the three-digit document type
};

OptionSettings& Options();
// Back to the values of a freshly loaded filter.
void ResetOptionSettings();

// Parses the `count` options at `entries`, which points at the third entry
// of a conversion's argument vector: the two before it are the base path and
// the document file (itself parsed when it is a "/C=" option). Sets the
// flags word to 1 and the default settings pair to 0, then ORs in each
// option's flags. Returns 0.
int32_t options(int count, char** entries);
// Parses one option; returns the flag bits it contributes.
uint32_t CmdParseLine(std::string_view text);
// Parses every line of a configuration file (cut at the first Ctrl-Z); the
// OR of their flags, 0 when it cannot be read. A file that includes itself,
// directly or not, is not read again.
uint32_t LoadConfiguration(const std::string& path);
// Stores "name=value" as the next name/value pair (at most 25); the value
// ends at the end of the text or at a further "=".
void LoadCommandNameValue(std::string_view text);
// 1 with the value of a stored pair (name compared without regard to case),
// else 0.
int32_t j7jGetCmdLineOption(std::string_view name, std::string& value);
// With the "RF" option: the reference directory (or, when none was given,
// the document's folder) joined with the file part of `name`; without it
// `name` itself.
std::string FixReferenceFileName(std::string_view document, std::string_view name);
// Up to 8 characters "hhhh:hhhh": the first number in the high 16 bits, the
// second in the low 16 bits.
uint32_t make_addr(std::string_view text);
// Takes the rest of an "L" option and does nothing with it.
void opt_look(std::string_view text);
// The default settings pair (reset by `options`).
int32_t* GetDefSettings();
const std::string& GetARG0_BasePath();
// A hook run first by `options`; does nothing unless a converter defines
// its own. Returns 0.
int32_t J7JInititialization();

}  // namespace qvx::filt
