// The closing line of a failed build, from the first error's number.
#include "closing.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "qvx/buildcmn/language.h"
#include "qvx/msghead.h"
#include "qvx/codepage/oemtext.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/buildcmn/settings.h"
#include "qvx/msgnumbers.h"

namespace bookbuild {
namespace {

// One row pairs a group of message numbers with two text pieces. closingLine sets them into
// "failed: <what> (<facts>); <where>." and adds the final full stop itself, so neither text ends
// with one.
struct Hint {
  // The list does not own its numbers: it refers to an array that lives as long as the row of
  // kHints it initialises. A Hint built inside a function must not be handed out of it.
  std::initializer_list<int> numbers;
  const char* what;   // what failed, in plain words
  const char* where;  // where to look
};

// The text for a path that is too long spells the limit out as 256, so a changed QVX_PATH_LIMIT
// stops the compile here until that text is changed too.
static_assert(QVX_PATH_LIMIT == 256, "the hint of message 1208 states the limit");

// The numbers are positive, because closingLine drops the sign before it searches. Rows are tried
// from the top, so a number entered in two rows would get the texts of the upper one.
const Hint kHints[] = {
    {{qvx::msgno::kDefaultSettingsOfBuildToolsCannotBeRead, qvx::msgno::kSettingsOfCurrentUserCannotBeCreated,
      qvx::msgno::kAccessRightsOfSettingsCannotBeSet, qvx::msgno::kSettingsCannotBeOpenedForWriting,
      qvx::msgno::kSettingCannotBeWritten, qvx::msgno::kSettingsFileCannotBeOpened},
     "the settings",
     "look at the settings folder (--settings, QUARN7SETTINGS, or ~/.config/quarn7)"},
    {{qvx::msgno::kNotebookFileCannotBeOpened, qvx::msgno::kNotebookFileCannotBeReadOrIsDamaged,
      qvx::msgno::kNotebookFileCannotBeWritten, qvx::msgno::kNotebookFileCannotBeClosed,
      qvx::msgno::kNotebookFileIsOfOlderLevelItIs, qvx::msgno::kFileIsNotNotebookFile},
     "the notebook",
     "look at the notebook file given on the command line"},
    {{qvx::msgno::kNotebookDoesNotNameIts}, "the notebook", "give the file the message names in the notebook"},
    {{qvx::msgno::kPathIsTooLongAtMostCharactersFit},
     "a path",
     "shorten the notebook's names or the settings' folders: a path holds at most 256 characters"},
    {{qvx::msgno::kRulesFileCannotBeOpened, qvx::msgno::kFileIsNotRulesFile,
      qvx::msgno::kRulesFileCannotBeReadOrIsDamaged, qvx::msgno::kRulesFileIsOfAnotherLevel},
     "the rules",
     "look at the notebook's Rules File Name (a relative name is taken in the settings' RuleDir)"},
    {{qvx::msgno::kWorkDirectoryCannotBeWrittenTo, qvx::msgno::kWorkFileCannotBeCreated},
     "the work folder",
     "look at --work-dir or the settings' WorkDir: it must be writable and have room"},
    {{qvx::msgno::kIsNotRegularFile},
     "an input",
     "name a regular file as the notebook, the notebook's Rules File Name and Document Name, not a pipe or a device"},
    {{qvx::msgno::kModuleCannotBeLoaded, qvx::msgno::kEntryIsMissingFromModule},
     "a module of the installation",
     "the module the message names is missing or damaged: look at the install folder (QUARN7BIN, or DLLDir of the "
     "default settings)"},
    {{qvx::msgno::kFolderCannotBeMade},
     "a folder",
     "look at the folder the message names (--work-dir, the settings' WorkDir and BookDir, the notebook's Book File "
     "Name)"},
    {{qvx::msgno::kBookFileWouldReplaceOfThisBuild, qvx::msgno::kBookFileIsNotRegularFile},
     "the book file name",
     "give the notebook's Book File Name a regular file of its own, not a file the build reads"},
    {{qvx::msgno::kBookFileCannotBeWritten},
     "the book folder",
     "look at the notebook's Book File Name (a relative name is taken in the settings' BookDir)"},
    {{512, qvx::msgno::kNoLanguageIsInstalledForBook},
     "the book's language",
     "look at the notebook's Language and the message texts (qvxres.so) in the install folder"},
    {{qvx::msgno::kDocumentCannotBeRead, qvx::msgno::kDocumentIsOfTypeThatCannotBeConverted, qvx::msgno::kConversionOfDocumentIntoBookInputFormatFailed,
      qvx::msgno::kNoDocumentFilterIsInstalledForDocuments, qvx::msgno::kTypeOfDocumentCannotBeDetermined,
      qvx::msgno::kDocumentCannotBeOpened},
     "the document",
     "look at the notebook's Document Name (a relative name is taken in the settings' DocumentDir)"},
    {{qvx::msgno::kIntermediateStreamEndsInsideRecordThatStartsAt, qvx::msgno::kInputEndsInsideItsDocumentAtByte},
     "the document is cut off or damaged",
     "no book was made of it and the old book is kept; build again from a whole copy of the document"},
    {{qvx::msgno::kLinguisticLibrarysLockInCannotBeTaken},
     "the linguistic library's lock",
     "look at the folder the message names (XDG_RUNTIME_DIR, else TMPDIR or /tmp and qvx-<your user id>): it must be "
     "your own"},
    {{qvx::msgno::kBookFileBuilderCannotWriteItsFiles, qvx::msgno::kRecordCannotBeWrittenToWorkFile,
      qvx::msgno::kConversionOfPicturesFailed},
     "a write",
     "make room on the disk of the work and book folders (or raise the file-size limit) and build again"},
    {{qvx::msgno::kNotEnoughMemoryIsAvailableToContinue}, "memory", "free some memory and build again"},
    // A warning that ends the build: it comes as the failure code.
    {{qvx::msgno::kThereIsNoSpaceLeftForBookFile},
     "the book folder is full",
     "make room on the disk of the book folder (the notebook's Book File Name) and build again"},
};

// Searches the rows in order and returns a pointer into the static table, which the caller does
// not free.
const Hint* hintFor(int number) {
  for (const Hint& h : kHints)
    for (int n : h.numbers)
      if (n == number) return &h;
  // Null is an ordinary answer: closingLine then goes on to its general texts.
  return nullptr;
}

std::string shownNumber(int number) { return qvx::messageHead(number); }

// The dictionary: the language, the file the language table names for it,
// the folder looked in, and how dictionaries come there.
void dictionaryHint(const BUILDINFO& build, std::string& what, std::string& where) {
  const char* id = build.pBBOInfo->pBBOAdvInfo->szDictionary;
  const char* installDir = build.pQ7Settings->pQ7TmpSet->szInstallDir;
  // These values stand when the lookup below finds nothing: the language is then shown by its bare
  // id and the file as "its dictionary", and the sentence still reads well.
  std::string language = id, file = "its dictionary";
  LANGDATA* node = nullptr;
  uint16_t count = 0;
  // A result of 0 with no node counts as not found. The two names are tested one by one, so a
  // missing one does not cost the other.
  if (GetLangInfo(&node, id, &count, installDir) == 0 && node != nullptr) {
    // The name is held in an OEM code page while the closing line is UTF-8, so it is converted
    // first. For the id ENU the result is "U.S. English (ENU)".
    if (node->pName != nullptr) language = qvx::codepage::oemToUtf8(node->pName) + " (" + id + ")";
    if (node->pLEXFile != nullptr) file = node->pLEXFile;
  }
  // The node goes only now that language and file hold their own copies of its names. The call is
  // also made when the lookup failed.
  FreeLangInfo(node);
  what = "no dictionary of " + language;
  where = "the language table names " + file + ", looked for in the install folder " + installDir +
          " (QUARN7BIN, or InstallDir of the default settings); no dictionaries are made yet: "
          "once they are, the build puts them in build/bin/";
}

}  // namespace

std::string closingLine(int firstError, int code, const BUILDINFO& build) {
  // Error messages are negative and the table is positive, so -5096 is looked up as 5096. The
  // signed number is kept for shownNumber.
  int number = std::abs(firstError);
  std::string what = "the build", where = "look at the messages above";
  // This message comes before the table because its hint is put together from the build record.
  // Without the notebook or the settings it takes the later branches; no row of the table lists
  // it.
  if (number == qvx::msgno::kDictionaryOfBooksLanguageIsNotInstalled && build.pBBOInfo != nullptr &&
      build.pQ7Settings != nullptr) {
    dictionaryHint(build, what, where);
  } else if (const Hint* h = number != 0 ? hintFor(number) : hintFor(code)) {
    // The first error decides whenever there is one; the failure code is searched only when there
    // is none. An error without a row therefore gets the general texts, even if the code has a
    // row.
    what = h->what;
    where = h->where;
  } else if (code != 0) {
    // A failure code came, but no row matched. With neither an error nor a code the texts set at
    // the start remain.
    what = "the conversion";
    where = "look at the messages above; --debug keeps the work files";
  }
  std::string facts;
  if (firstError != 0) facts = shownNumber(firstError);
  // The comma is needed only after a message number. First error -5096 with code 1 gives
  // "QVX5096E, failure code 1"; code 1 alone gives "failure code 1".
  if (code != 0) facts += (facts.empty() ? "" : ", ") + std::string("failure code ") + std::to_string(code);
  // With no facts the brackets are left out as well, so the line never shows an empty pair.
  return "failed: " + what + (facts.empty() ? "" : " (" + facts + ")") + "; " + where + ".";
}

}  // namespace bookbuild
