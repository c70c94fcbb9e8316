// The language table: nodes by id, nodes of the installed dictionaries, the
// code page 437 form, code pages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "qvx/buildcmn/language.h"
#include "qvx/buildcmn/oswrap.h"
#include "scratchdir.h"

using qvx::test::ScratchDir;

namespace {

// Owns the nodes a lookup returns and frees them at the end of the scope, also when an ASSERT
// leaves the test early. A failed lookup leaves list null, which FreeLangInfo accepts.
struct LangList {
  LANGDATA* list = nullptr;
  // Neither 0 nor 1, so a test that expects one of these proves that the lookup wrote the count.
  uint16_t count = 99;
  ~LangList() { FreeLangInfo(list); }
};

// With an id the node comes from the table alone: the lookup succeeds although the folder given
// holds no US.DIC.
TEST(LanguageTable, NodeById) {
  LangList l;
  ASSERT_EQ(GetLangInfo(&l.list, "ENU", &l.count, "/nowhere"), 0);
  ASSERT_NE(l.list, nullptr);
  EXPECT_EQ(l.count, 1);
  EXPECT_EQ(l.list->pNextNode, nullptr);
  EXPECT_STREQ(l.list->pShortName, "ENU");
  EXPECT_STREQ(l.list->pName, "U.S. English");
  EXPECT_STREQ(l.list->pIntName, "ENGL");
  EXPECT_STREQ(l.list->pLEXFile, "US.DIC");
  EXPECT_STREQ(l.list->pPicture, "PICTURE");
  EXPECT_STREQ(l.list->pTOC, "Table of Contents");
  EXPECT_STREQ(l.list->pFrontDes, "Front");
  EXPECT_STREQ(l.list->pIndexDes, "Index");
}

TEST(LanguageTable, UnknownIdsGiveOne) {
  // An id must match whole and in upper case: one in lower case, an unlisted one, one too short
  // and one too long. The count is set to 0 on failure too.
  for (const char* id : {"enu", "XYZ", "EN", "ENUX"}) {
    LangList l;
    EXPECT_EQ(GetLangInfo(&l.list, id, &l.count, "/nowhere"), 1) << id;
    EXPECT_EQ(l.list, nullptr);
    EXPECT_EQ(l.count, 0);
  }
}

// The strings are code page 850 bytes.
TEST(LanguageTable, TextsAreCodePage850) {
  struct Case {
    const char* id;
    // A pointer to member lets one loop check a different text of the node in each row.
    char* LANGDATA::*member;
    // Some literals are split after a hex escape because the escape takes in all hex digits that
    // follow: \x90 directly before AMBULE would swallow the A.
    const char* bytes;
  } cases[] = {
      {"FRA", &LANGDATA::pFront, "PR\x90" "AMBULE"},
      {"FRC", &LANGDATA::pContents, "TABLE_DES_MATI\xD4RES"},
      {"PTG", &LANGDATA::pFront, "INTRODU\x80\xC7O"},
      {"DAN", &LANGDATA::pAppendix, "TILL\x92G"},
      {"SVE", &LANGDATA::pTOC, "Inneh\x86ll"},
      {"DEU", &LANGDATA::pNumerics, "Numerische Stichw\x94rter"},
      {"NOR", &LANGDATA::pName, "Norwegian Bokm\x86l"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that each node is freed before the next lookup.
    LangList l;
    ASSERT_EQ(GetLangInfo(&l.list, c.id, &l.count, ""), 0) << c.id;
    EXPECT_STREQ(l.list->*c.member, c.bytes) << c.id;
  }
}

// For a code page 437 book the strings come in 437; letters that 437 lacks
// lose their accent.
TEST(LanguageTable, CodePage437Book) {
  struct Case {
    const char* id;
    char* LANGDATA::*member;
    const char* bytes;
  } cases[] = {
      {"FRA", &LANGDATA::pFront, "PR\x90" "AMBULE"},        // same byte in 437
      {"FRC", &LANGDATA::pContents, "TABLE_DES_MATIERES"},  // È has no 437 form
      {"PTG", &LANGDATA::pFront, "INTRODU\x80" "AO"},       // Ç stays, Ã loses its tilde
      {"PTG", &LANGDATA::pIndex, "INDICE"},                 // Í
      {"DEU", &LANGDATA::pSynopsis, "\x9A" "BERSICHT"},     // Ü is 0x9A in both
      {"NOR", &LANGDATA::pName, "Norwegian Bokm\x86l"},
  };
  for (const auto& c : cases) {
    LangList l;
    ASSERT_EQ(GetLangInfoCP(&l.list, c.id, &l.count, "", 437), 0) << c.id;
    EXPECT_STREQ(l.list->*c.member, c.bytes) << c.id;
  }
  // Asking for 850 leaves the bytes as the table has them: the 0xD4 that became a plain E for 437
  // is still there.
  LangList same;
  ASSERT_EQ(GetLangInfoCP(&same.list, "FRC", &same.count, "", 850), 0);
  EXPECT_STREQ(same.list->pContents, "TABLE_DES_MATI\xD4RES");
}

TEST(LanguageTable, EmptyIdListsTheInstalledDictionariesInTableOrder) {
  ScratchDir install;
  // Written before DEUTSCH.DIC, yet ENU comes second below: the order is the table's, not that of
  // the files.
  install.write("US.DIC", "x");
  install.write("DEUTSCH.DIC", "x");
  // Must not count as US.DIC: the whole file name has to match.
  install.write("us.dic.bak", "x");
  std::string folderNamedLikeADictionary = install.file("DANSK.DIC");
  // Only files count as installed dictionaries, so DAN stays out of the list although the name
  // fits.
  std::filesystem::create_directory(folderNamedLikeADictionary);

  LangList l;
  ASSERT_EQ(GetLangInfo(&l.list, "", &l.count, install.path().c_str()), 0);
  EXPECT_EQ(l.count, 2);
  std::vector<std::string> ids;
  for (LANGDATA* n = l.list; n != nullptr; n = n->pNextNode) ids.push_back(n->pShortName);
  EXPECT_EQ(ids, (std::vector<std::string>{"DEU", "ENU"}));

  ScratchDir empty;
  LangList none;
  // A null id works like the empty one. When no dictionary is found the answer is 1, as for an
  // unknown id.
  EXPECT_EQ(GetLangInfo(&none.list, nullptr, &none.count, empty.path().c_str()), 1);
  EXPECT_EQ(none.list, nullptr);
  EXPECT_EQ(none.count, 0);
}

TEST(LanguageTable, PairedRowsShareTheirTexts) {
  const std::pair<const char*, const char*> pairs[] = {
      {"NLD", "NLB"}, {"FRC", "FRA"}, {"DEU", "DES"}, {"NOR", "NON"}, {"ENG", "ENU"}};
  for (auto [a, b] : pairs) {
    LangList la, lb;
    ASSERT_EQ(GetLangInfo(&la.list, a, &la.count, ""), 0);
    ASSERT_EQ(GetLangInfo(&lb.list, b, &lb.count, ""), 0);
    // Paired rows differ in internal name, dictionary and display name; the texts put into a book,
    // checked below, are equal.
    EXPECT_STRNE(la.list->pIntName, lb.list->pIntName);
    EXPECT_STRNE(la.list->pLEXFile, lb.list->pLEXFile);
    EXPECT_STRNE(la.list->pName, lb.list->pName);
    for (char* LANGDATA::*m : {&LANGDATA::pFront, &LANGDATA::pTOC, &LANGDATA::pSpChars,
                               &LANGDATA::pAppendix, &LANGDATA::pFrontDes})
      EXPECT_STREQ(la.list->*m, lb.list->*m) << a << "/" << b;
  }
}

TEST(LanguageTable, SetLangInfoRejectsRowsOutsideTheTable) {
  // A pointer that is not null and must not be followed, so the check after the failed call proves
  // that SetLangInfo cleared it.
  LANGDATA* node = reinterpret_cast<LANGDATA*>(1);
  // Rows count from 0, so 16 is the first index outside the table and 15, the last row, is ENU.
  EXPECT_EQ(SetLangInfo(&node, 16), 1);
  EXPECT_EQ(node, nullptr);
  ASSERT_EQ(SetLangInfo(&node, 15), 0);
  EXPECT_STREQ(node->pShortName, "ENU");
  FreeLangNode(node);
  // Both free functions must accept null; LangList relies on this after a failed lookup.
  FreeLangNode(nullptr);
  FreeLangInfo(nullptr);
}

// Every message the settings, notebook and language services write, and
// every language's display name, has a text in the resource library.
TEST(ResourceLibrary, HasTheTextsOfTheseServices) {
  void* resources = nullptr;
  ASSERT_EQ(QvxQueryModuleHandle("QVXRES", &resources), 0u);
  std::vector<unsigned> numbers = {502, 566, 568, 572, 574, 576, 578, 1064, 1066, 1070, 3002};
  // Display names are numbered by table row: row 0 is 31200 and row 15 is 31215. A new language
  // row needs its text here too.
  for (unsigned row = 0; row < 16; ++row) numbers.push_back(31200 + row);
  for (unsigned n : numbers) {
    char text[257] = {};
    EXPECT_GT(QvxLoadString(nullptr, resources, n, sizeof text, text), 0) << n;
  }
}

TEST(CodePages, ListHas850Then437) {
  CODEPAGEDATA* list = nullptr;
  uint16_t count = 0;
  ASSERT_EQ(GetCodePageInfo(&list, &count), 0);
  EXPECT_EQ(count, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->pName, "850");
  EXPECT_EQ(list->ulValue, 850u);
  ASSERT_NE(list->pNextNode, nullptr);
  EXPECT_STREQ(list->pNextNode->pName, "437");
  EXPECT_EQ(list->pNextNode->ulValue, 437u);
  EXPECT_EQ(list->pNextNode->pNextNode, nullptr);
  FreeCodePageInfo(list);
}

TEST(CodePages, CurrentCodePageIsTheSystemsSupportedOne) {
  EXPECT_EQ(GetCurrentCodePage(), 850u);
}

TEST(CodePages, RulesCodePageCheck) {
  // One row of the check: the code page handed in, the answer (0 for accepted) and the value left
  // in the variable. 932 is accepted but replaced by 942; the refused 1250 and 0 are left as they
  // were.
  struct Case {
    uint32_t given;
    uint16_t result;
    uint32_t after;
  } cases[] = {{437, 0, 437}, {850, 0, 850}, {999, 0, 999},  {1381, 0, 1381},
               {932, 0, 942}, {942, 0, 942}, {1250, 1, 1250}, {0, 1, 0}};
  for (const auto& c : cases) {
    uint32_t cp = c.given;
    EXPECT_EQ(GetCurrentRulesCodePage(&cp, 1), c.result) << c.given;
    EXPECT_EQ(cp, c.after) << c.given;
  }
  // With 0 as second argument the call hands back a value kept from earlier calls. This must
  // therefore follow the loop, whose last row is a refused one.
  uint32_t remembered = 0;
  EXPECT_EQ(GetCurrentRulesCodePage(&remembered, 0), 0);
  EXPECT_EQ(remembered, 1252u);  // from the last failed check
}

}  // namespace
