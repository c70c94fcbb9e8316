// Splitting, trimming and joining paths.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "qvx/buildcmn/paths.h"
#include "scratchdir.h"

using qvx::test::ScratchDir;

namespace {

// Cases name the scratch folder as "@" so that folder tests see a real one.
class PathTest : public ::testing::Test {
 protected:
  // Replaces only the first "@", and text without one comes back unchanged. Tables pass both
  // inputs and expected values through here, so the two sides name the same real folder.
  std::string at(std::string text) const {
    size_t p = text.find('@');
    if (p != std::string::npos) text.replace(p, 1, dir.path());
    return text;
  }
  ScratchDir dir;
};

struct SplitCase {
  std::string path, dir, name, ext;
};
// googletest finds this by argument-dependent lookup and prints the path for a failing case
// instead of the struct's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class SplitPathTable : public PathTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitPathTable, Splits) {
  // Must exist before the split: "@/wo.rk" is expected back whole as a folder, although its dot
  // would otherwise read as the start of an extension.
  std::filesystem::create_directory(dir.file("wo.rk"));
  const SplitCase& c = GetParam();
  char drive[3], folder[256], name[256], ext[256];
  // The temporary string from at() lives until the call returns, long enough for its c_str().
  q7_splitpath(at(c.path).c_str(), drive, folder, name, ext);
  EXPECT_STREQ(drive, "");
  EXPECT_EQ(folder, at(c.dir)) << c.path;
  EXPECT_EQ(name, c.name) << c.path;
  EXPECT_EQ(ext, c.ext) << c.path;
}

// A path naming an existing folder goes entirely into the folder part and gains a slash if it has
// none. Other paths are cut after the last slash, and only a dot behind that slash starts an
// extension, so "/none/a.b/c" has none.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPathTable,
    ::testing::Values(SplitCase{"/none/q/file.txt", "/none/q/", "file", ".txt"},
                      SplitCase{"/none/q/file", "/none/q/", "file", ""},
                      SplitCase{"/none/a.b/c", "/none/a.b/", "c", ""},
                      SplitCase{"noext", "", "noext", ""},
                      SplitCase{"@", "@/", "", ""},
                      SplitCase{"@/", "@/", "", ""},
                      SplitCase{"@/wo.rk", "@/wo.rk/", "", ""},
                      SplitCase{"/", "/", "", ""}));

TEST(SplitPath, OverLongPartsAreCut) {
  // Name and extension both exceed their 256-byte buffers. Each keeps 255 characters and a NUL;
  // the extension's dot counts, which leaves room for 254 of the 300 "e".
  std::string path = "/none/" + std::string(300, 'n') + "." + std::string(300, 'e');
  char drive[3], folder[256], name[256], ext[256];
  q7_splitpath(path.c_str(), drive, folder, name, ext);
  EXPECT_STREQ(folder, "/none/");
  EXPECT_EQ(std::string(name), std::string(255, 'n'));
  EXPECT_EQ(std::string(ext), "." + std::string(254, 'e'));
}

TEST(ExtractFilename, GivesFolderWithoutSlashAndName) {
  char folder[QVX_PATH_SIZE], name[QVX_PATH_SIZE];
  ExtractFilename("/none/q/file.txt", folder, name);
  EXPECT_STREQ(folder, "/none/q");
  EXPECT_STREQ(name, "file.txt");
  // The root keeps its slash, since an empty folder is already the answer for a name without any
  // folder.
  ExtractFilename("/file.txt", folder, name);
  EXPECT_STREQ(folder, "/");
  EXPECT_STREQ(name, "file.txt");
  // Either output may be null when the caller wants just the other part.
  ExtractFilename("file.txt", folder, nullptr);
  EXPECT_STREQ(folder, "");
  ExtractFilename("file.txt", nullptr, name);
  EXPECT_STREQ(name, "file.txt");
}

// ---- AbbrevFileName ---------------------------------------------------------------

struct AbbrevCase {
  const char* what;
  std::string path;
  int width;
  int result;
  std::string expected;  // "#" for untouched
};
void PrintTo(const AbbrevCase& c, std::ostream* os) { *os << c.what; }

class AbbrevTable : public ::testing::TestWithParam<AbbrevCase> {};

TEST_P(AbbrevTable, Abbreviates) {
  const AbbrevCase& c = GetParam();
  char out[300];
  // The marker tells the two kinds of 0 result apart: a buffer left alone still holds "#", while
  // one that was cleared holds "".
  std::strcpy(out, "#");
  EXPECT_EQ(AbbrevFileName(c.path.c_str(), out, c.width), c.result) << c.what;
  EXPECT_EQ(out, c.expected) << c.what;
  // The width counts characters without the NUL. For a width of 0 or less the limit is 1, which
  // the marker alone fills.
  EXPECT_LE(std::strlen(out), static_cast<size_t>(c.width > 0 ? c.width : 1)) << c.what;
}

const std::string kDeep = "/home/ann/projects/manuals/2024/guide/chapter1.doc";  // 50

// At width 30 the result takes 28 characters, and keeping "/2024" as well would make 33. At width
// 20 "/home/" no longer fits (22), so the front shrinks to "/" for 17. At width 10 the tail
// "/chapter1.doc" alone needs 13.
INSTANTIATE_TEST_SUITE_P(
    Widths, AbbrevTable,
    ::testing::Values(
        AbbrevCase{"shorter than the width: whole", "/home/ann/guide.boo", 40, 1,
                   "/home/ann/guide.boo"},
        AbbrevCase{"head, dots and the last folders", kDeep, 30, 1,
                   "/home/.../guide/chapter1.doc"},
        AbbrevCase{"the front cut after its last slash", kDeep, 20, 1, "/.../chapter1.doc"},
        AbbrevCase{"too narrow for head and tail: untouched", kDeep, 10, 0, "#"},
        AbbrevCase{"width below the head: untouched", kDeep, 3, 0, "#"},
        AbbrevCase{"no room before the tail: empty", "/a/b/abcdefghij", 12, 0, ""},
        AbbrevCase{"fewer than two slashes: empty", "book.boo", 4, 0, ""}));

// ---- RemoveSlash and AddSlash --------------------------------------------------------

struct SlashCase {
  std::string path, expected;
  int result;
};
void PrintTo(const SlashCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class RemoveSlashTable : public PathTest, public ::testing::WithParamInterface<SlashCase> {};

TEST_P(RemoveSlashTable, RemovesTrailingSlashes) {
  char path[QVX_PATH_SIZE];
  qvx::copyField(path, sizeof path, at(GetParam().path));
  EXPECT_EQ(RemoveSlash(path), GetParam().result) << GetParam().path;
  EXPECT_EQ(path, at(GetParam().expected)) << GetParam().path;
}

// Trailing slashes all go, except that a path made only of slashes keeps one and stays the root.
// Only the empty path returns 1.
INSTANTIATE_TEST_SUITE_P(Paths, RemoveSlashTable,
                         ::testing::Values(SlashCase{"@/", "@", 0}, SlashCase{"@///", "@", 0},
                                           SlashCase{"@", "@", 0},
                                           SlashCase{"/none/folder/", "/none/folder", 0},
                                           SlashCase{"@/file.txt", "@/file.txt", 0},
                                           SlashCase{"/", "/", 0}, SlashCase{"///", "/", 0},
                                           SlashCase{"", "", 1}));

class AddSlashTable : public PathTest, public ::testing::WithParamInterface<SlashCase> {};

TEST_P(AddSlashTable, AppendsOneSlash) {
  char path[QVX_PATH_SIZE];
  qvx::copyField(path, sizeof path, at(GetParam().path));
  EXPECT_EQ(AddSlash(path), 0);
  EXPECT_EQ(path, at(GetParam().expected)) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Paths, AddSlashTable,
                         ::testing::Values(SlashCase{"@", "@/", 0},
                                           SlashCase{"/none/folder", "/none/folder/", 0},
                                           SlashCase{"@/", "@/", 0}, SlashCase{"/", "/", 0},
                                           // the current folder must not become the root
                                           SlashCase{"", "", 0}));

TEST(AddSlash, AFullFieldIsNotOverrun) {
  char path[QVX_PATH_SIZE];
  // The text is 256 characters plus its NUL, and AddSlash has to leave it unchanged rather than
  // write a slash beyond it.
  std::string full = "/" + std::string(255, 'p');
  qvx::copyField(path, sizeof path, full);
  AddSlash(path);
  EXPECT_EQ(path, full);
}

TEST(JoinPath, AddsOneSlash) {
  EXPECT_EQ(qvx::joinPath("/w", "f"), "/w/f");
  EXPECT_EQ(qvx::joinPath("/w/", "f"), "/w/f");
  // An empty folder adds no slash, because "/f" would name a file in the root.
  EXPECT_EQ(qvx::joinPath("", "f"), "f");
}

}  // namespace
