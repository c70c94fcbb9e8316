// The BIF tag and attribute tables and their recognisers.
#include "qvx/bif/tags.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qvx::bif {

// Points that look like slips but are the format: code 0 is the tag "<"
// ("<<>" is a literal tag start character in text), EREV (73) and REV (156)
// are inline, H7 to H9 have no end tags, XMP comes after every end tag, and
// /XREF directly follows XREF.
constexpr BifTagRow _tags[NUM_BIF_TAGS + 1] = {
    {TAG_LT, "<", 1},
    {TAG_ABSTRACT, "ABSTRACT", 0},
    {TAG_ADDRESS, "ADDRESS", 0},
    {TAG_APPENDIX, "APPENDIX", 0},
    {TAG_ARTALT, "ARTALT", 0},
    {TAG_ARTWORK, "ARTWORK", 1},
    {TAG_AUTHOR, "AUTHOR", 0},
    {TAG_AUTOLINK, "AUTOLINK", 0},
    {TAG_BIFDOC, "BIFDOC", 0},
    {TAG_BODY, "BODY", 0},
    {TAG_QUIREPK, "QUIREPK", 0},
    {TAG_CAUTION, "CAUTION", 0},
    {TAG_CIT, "CIT", 1},
    {TAG_COMMENT, "COMMENT", 0},
    {TAG_DANGER, "DANGER", 0},
    {TAG_DATAOBJ, "DATAOBJ", 0},
    {TAG_DATE, "DATE", 0},
    {TAG_DD, "DD", 0},
    {TAG_DDHD, "DDHD", 0},
    {TAG_DL, "DL", 0},
    {TAG_DOC, "DOC", 0},
    {TAG_DOCDESC, "DOCDESC", 0},
    {TAG_DOCNUM, "DOCNUM", 0},
    {TAG_DT, "DT", 0},
    {TAG_DTHD, "DTHD", 0},
    {TAG_E_ARTALT, "/ARTALT", 0},
    {TAG_E_ARTWORK, "/ARTWORK", 1},
    {TAG_E_BODY, "/BODY", 0},
    {TAG_E_QUIREPK, "/QUIREPK", 0},
    {TAG_E_CAUTION, "/CAUTION", 0},
    {TAG_E_CIT, "/CIT", 1},
    {TAG_E_DANGER, "/DANGER", 0},
    {TAG_E_DL, "/DL", 0},
    {TAG_E_DOC, "/DOC", 0},
    {TAG_E_FIG, "/FIG", 0},
    {TAG_E_FIGREF, "/FIGREF", 1},
    {TAG_E_FN, "/FN", 0},
    {TAG_E_FNREF, "/FNREF", 1},
    {TAG_E_FOOTER, "/FOOTER", 0},
    {TAG_E_FRONT, "/FRONT", 0},
    {TAG_E_GL, "/GL", 0},
    {TAG_E_HDREF, "/HDREF", 1},
    {TAG_E_HEADER, "/HEADER", 0},
    {TAG_E_HP0, "/HP0", 1},
    {TAG_E_HP1, "/HP1", 1},
    {TAG_E_HP2, "/HP2", 1},
    {TAG_E_HP3, "/HP3", 1},
    {TAG_E_HP4, "/HP4", 1},
    {TAG_E_HP5, "/HP5", 1},
    {TAG_E_HP6, "/HP6", 1},
    {TAG_E_HP7, "/HP7", 1},
    {TAG_E_HP8, "/HP8", 1},
    {TAG_E_HP9, "/HP9", 1},
    {TAG_E_HPB, "/HPB", 1},
    {TAG_E_HPC, "/HPC", 1},
    {TAG_E_HPD, "/HPD", 1},
    {TAG_E_HPI, "/HPI", 1},
    {TAG_E_HPN, "/HPN", 1},
    {TAG_E_HPU, "/HPU", 1},
    {TAG_E_HPW, "/HPW", 1},
    {TAG_E_I1, "/I1", 1},
    {TAG_E_I2, "/I2", 1},
    {TAG_E_I3, "/I3", 1},
    {TAG_E_IE, "/IE", 0},
    {TAG_E_IGNORE, "/IGNORE", 1},
    {TAG_E_ISPOTREF, "/ISPOTREF", 1},
    {TAG_E_L, "/L", 1},
    {TAG_E_LINES, "/LINES", 0},
    {TAG_E_LIREF, "/LIREF", 1},
    {TAG_E_MD, "/MD", 1},
    {TAG_E_NOTE, "/NOTE", 0},
    {TAG_E_OL, "/OL", 0},
    {TAG_E_REAR, "/REAR", 0},
    {TAG_EREV, "EREV", 1},
    {TAG_E_SL, "/SL", 0},
    {TAG_E_SPOTREF, "/SPOTREF", 0},
    {TAG_E_TABLE, "/TABLE", 0},
    {TAG_E_TBLCOL, "/TBLCOL", 0},
    {TAG_E_TBLENTRY, "/TBLENTRY", 0},
    {TAG_E_TBLROW, "/TBLROW", 0},
    {TAG_E_TBODY, "/TBODY", 0},
    {TAG_E_THEAD, "/THEAD", 0},
    {TAG_E_TREF, "/TREF", 1},
    {TAG_E_UL, "/UL", 0},
    {TAG_E_WARNING, "/WARNING", 0},
    {TAG_E_XMP, "/XMP", 0},
    {TAG_FIG, "FIG", 0},
    {TAG_FIGCAP, "FIGCAP", 0},
    {TAG_FIGLIST, "FIGLIST", 0},
    {TAG_FIGREF, "FIGREF", 1},
    {TAG_FN, "FN", 0},
    {TAG_FNREF, "FNREF", 1},
    {TAG_FRONT, "FRONT", 0},
    {TAG_FONT, "FONT", 0},
    {TAG_FOOTER, "FOOTER", 0},
    {TAG_GD, "GD", 0},
    {TAG_GL, "GL", 0},
    {TAG_GLOSSARY, "GLOSSARY", 0},
    {TAG_GRPSEP, "GRPSEP", 0},
    {TAG_GT, "GT", 0},
    {TAG_HEADER, "HEADER", 0},
    {TAG_H0, "H0", 0},
    {TAG_H1, "H1", 0},
    {TAG_H2, "H2", 0},
    {TAG_H3, "H3", 0},
    {TAG_H4, "H4", 0},
    {TAG_H5, "H5", 0},
    {TAG_H6, "H6", 0},
    {TAG_H7, "H7", 0},
    {TAG_H8, "H8", 0},
    {TAG_H9, "H9", 0},
    {TAG_HDREF, "HDREF", 1},
    {TAG_HP0, "HP0", 1},
    {TAG_HP1, "HP1", 1},
    {TAG_HP2, "HP2", 1},
    {TAG_HP3, "HP3", 1},
    {TAG_HP4, "HP4", 1},
    {TAG_HP5, "HP5", 1},
    {TAG_HP6, "HP6", 1},
    {TAG_HP7, "HP7", 1},
    {TAG_HP8, "HP8", 1},
    {TAG_HP9, "HP9", 1},
    {TAG_HPB, "HPB", 1},
    {TAG_HPC, "HPC", 1},
    {TAG_HPD, "HPD", 1},
    {TAG_HPI, "HPI", 1},
    {TAG_HPN, "HPN", 1},
    {TAG_HPOS, "HPOS", 1},
    {TAG_HPU, "HPU", 1},
    {TAG_HPW, "HPW", 1},
    {TAG_HRT, "HRT", 1},
    {TAG_I1, "I1", 1},
    {TAG_I2, "I2", 1},
    {TAG_I3, "I3", 1},
    {TAG_IE, "IE", 0},
    {TAG_IGNORE, "IGNORE", 1},
    {TAG_IH1, "IH1", 0},
    {TAG_IH2, "IH2", 0},
    {TAG_IH3, "IH3", 0},
    {TAG_IM, "IM", 0},
    {TAG_INDEX, "INDEX", 0},
    {TAG_ISPOT, "ISPOT", 1},
    {TAG_ISPOTREF, "ISPOTREF", 1},
    {TAG_L, "L", 1},
    {TAG_LDESC, "LDESC", 0},
    {TAG_LI, "LI", 0},
    {TAG_LINES, "LINES", 0},
    {TAG_LIREF, "LIREF", 1},
    {TAG_MD, "MD", 1},
    {TAG_NOTE, "NOTE", 0},
    {TAG_OBJCLASS, "OBJCLASS", 0},
    {TAG_OL, "OL", 0},
    {TAG_P, "P", 0},
    {TAG_PREFACE, "PREFACE", 0},
    {TAG_REAR, "REAR", 0},
    {TAG_RETKEY, "RETKEY", 0},
    {TAG_REV, "REV", 1},
    {TAG_REVISION, "REVISION", 0},
    {TAG_SKIPOFF, "SKIPOFF", 1},
    {TAG_SL, "SL", 0},
    {TAG_SPOT, "SPOT", 0},
    {TAG_SPOTREF, "SPOTREF", 1},
    {TAG_SYM, "SYM", 1},
    {TAG_SYNOPSIS, "SYNOPSIS", 0},
    {TAG_TABLE, "TABLE", 0},
    {TAG_TBLCOL, "TBLCOL", 0},
    {TAG_TBLENTRY, "TBLENTRY", 0},
    {TAG_TBLROW, "TBLROW", 0},
    {TAG_TBODY, "TBODY", 0},
    {TAG_TCAP, "TCAP", 0},
    {TAG_THEAD, "THEAD", 0},
    {TAG_TICOMMENT, "TICOMMENT", 0},
    {TAG_TIPAGE, "TIPAGE", 0},
    {TAG_TITLE, "TITLE", 0},
    {TAG_TLIST, "TLIST", 0},
    {TAG_TOC, "TOC", 0},
    {TAG_TREF, "TREF", 1},
    {TAG_UL, "UL", 0},
    {TAG_VERSION, "VERSION", 0},
    {TAG_WARNING, "WARNING", 0},
    {TAG_XREF, "XREF", 1},
    {TAG_E_XREF, "/XREF", 1},
    {TAG_E_DOCNUM, "/DOCNUM", 0},
    {TAG_E_VERSION, "/VERSION", 0},
    {TAG_E_BIFDOC, "/BIFDOC", 0},
    {TAG_E_TIPAGE, "/TIPAGE", 0},
    {TAG_E_TICOMMENT, "/TICOMMENT", 0},
    {TAG_E_ADDRESS, "/ADDRESS", 0},
    {TAG_E_TITLE, "/TITLE", 0},
    {TAG_E_AUTHOR, "/AUTHOR", 0},
    {TAG_E_DATE, "/DATE", 0},
    {TAG_E_TOC, "/TOC", 0},
    {TAG_E_FIGLIST, "/FIGLIST", 0},
    {TAG_E_TLIST, "/TLIST", 0},
    {TAG_E_REVISION, "/REVISION", 0},
    {TAG_E_SYNOPSIS, "/SYNOPSIS", 0},
    {TAG_E_ABSTRACT, "/ABSTRACT", 0},
    {TAG_E_PREFACE, "/PREFACE", 0},
    {TAG_E_APPENDIX, "/APPENDIX", 0},
    {TAG_E_GLOSSARY, "/GLOSSARY", 0},
    {TAG_E_INDEX, "/INDEX", 0},
    {TAG_E_H0, "/H0", 0},
    {TAG_E_H1, "/H1", 0},
    {TAG_E_H2, "/H2", 0},
    {TAG_E_H3, "/H3", 0},
    {TAG_E_H4, "/H4", 0},
    {TAG_E_H5, "/H5", 0},
    {TAG_E_H6, "/H6", 0},
    {TAG_E_P, "/P", 0},
    {TAG_E_SKIPOFF, "/SKIPOFF", 1},
    {TAG_E_HPOS, "/HPOS", 1},
    {TAG_E_HRT, "/HRT", 1},
    {TAG_E_SYM, "/SYM", 1},
    {TAG_E_TCAP, "/TCAP", 0},
    {TAG_E_FIGCAP, "/FIGCAP", 0},
    {TAG_E_EREV, "/EREV", 1},
    {TAG_E_LDESC, "/LDESC", 0},
    {TAG_E_DOCDESC, "/DOCDESC", 0},
    {TAG_E_ISPOT, "/ISPOT", 1},
    {TAG_E_LI, "/LI", 0},
    {TAG_E_DTHD, "/DTHD", 0},
    {TAG_E_DDHD, "/DDHD", 0},
    {TAG_E_DT, "/DT", 0},
    {TAG_E_DD, "/DD", 0},
    {TAG_E_GT, "/GT", 0},
    {TAG_E_GD, "/GD", 0},
    {TAG_E_GRPSEP, "/GRPSEP", 0},
    {TAG_E_COMMENT, "/COMMENT", 0},
    {TAG_E_FONT, "/FONT", 0},
    {TAG_XMP, "XMP", 0},
    {TAG_TABLE_END, "", 0},
};

// Rows stand in the order of their codes, not of the alphabet: LID comes before INDEX, and LHEIGHT
// follows WIDTH. A new attribute needs its row at the index equal to its code, before the end row,
// whose empty name is no attribute.
constexpr BifAttrRow _attr[NUM_BIF_ATTRS + 1] = {
    {ATTR_ALIGNCHAR, "ALIGNCHAR"},
    {ATTR_BBORDER, "BBORDER"},
    {ATTR_BLINES, "BLINES"},
    {ATTR_BOTGUTTER, "BOTGUTTER"},
    {ATTR_BOTLINE, "BOTLINE"},
    {ATTR_BREAK, "BREAK"},
    {ATTR_BWIDTH, "BWIDTH"},
    {ATTR_CHAR, "CHAR"},
    {ATTR_CODEPAGE, "CODEPAGE"},
    {ATTR_COLCOUNT, "COLCOUNT"},
    {ATTR_CONTENTS, "CONTENTS"},
    {ATTR_COPYR, "COPYR"},
    {ATTR_DATA, "DATA"},
    {ATTR_DESC, "DESC"},
    {ATTR_DOCID, "DOCID"},
    {ATTR_FIGURES, "FIGURES"},
    {ATTR_FLOFFSET, "FLOFFSET"},
    {ATTR_FORMULA, "FORMULA"},
    {ATTR_FRONT, "FRONT"},
    {ATTR_HALIGN, "HALIGN"},
    {ATTR_HEIGHT, "HEIGHT"},
    {ATTR_HEIGHTSPACE, "HEIGHTSPACE"},
    {ATTR_ID, "ID"},
    {ATTR_LID, "LID"},
    {ATTR_INDEX, "INDEX"},
    {ATTR_LANGUAGE, "LANGUAGE"},
    {ATTR_LBORDER, "LBORDER"},
    {ATTR_LEFTLINE, "LEFTLINE"},
    {ATTR_LEFTOFF, "LEFTOFF"},
    {ATTR_LEVEL, "LEVEL"},
    {ATTR_LGUTTER, "LGUTTER"},
    {ATTR_MORECOLS, "MORECOLS"},
    {ATTR_MOREROWS, "MOREROWS"},
    {ATTR_NAME, "NAME"},
    {ATTR_NUM, "NUM"},
    {ATTR_NUMBER, "NUMBER"},
    {ATTR_NUMERICS, "NUMERICS"},
    {ATTR_OBJECT, "OBJECT"},
    {ATTR_OBJTYPE, "OBJTYPE"},
    {ATTR_OFFSET, "OFFSET"},
    {ATTR_PICTURE, "PICTURE"},
    {ATTR_POSITION, "POSITION"},
    {ATTR_RBORDER, "RBORDER"},
    {ATTR_REFID, "REFID"},
    {ATTR_RGUTTER, "RGUTTER"},
    {ATTR_RIGHTLINE, "RIGHTLINE"},
    {ATTR_ROWCOUNT, "ROWCOUNT"},
    {ATTR_SEC, "SEC"},
    {ATTR_SEQ, "SEQ"},
    {ATTR_SHADING, "SHADING"},
    {ATTR_SPACING, "SPACING"},
    {ATTR_SPCHARS, "SPCHARS"},
    {ATTR_STITLE, "STITLE"},
    {ATTR_TABLES, "TABLES"},
    {ATTR_TBLHEAD, "TBLHEAD"},
    {ATTR_TBORDER, "TBORDER"},
    {ATTR_TERMHI, "TERMHI"},
    {ATTR_TIPAGE, "TIPAGE"},
    {ATTR_TOPGUTTER, "TOPGUTTER"},
    {ATTR_TOPLINE, "TOPLINE"},
    {ATTR_TSIZE, "TSIZE"},
    {ATTR_TYPE, "TYPE"},
    {ATTR_VALIGN, "VALIGN"},
    {ATTR_WIDTH, "WIDTH"},
    {ATTR_LHEIGHT, "LHEIGHT"},
    {ATTR_LSPACING, "LSPACING"},
    {ATTR_PAGE, "PAGE"},
    {ATTR_FAMILY, "FAMILY"},
    {ATTR_SIZE, "SIZE"},
    {ATTR_SPEC, "SPEC"},
    {ATTR_NOMEN, "NOMEN"},
    {ATTR_TABLE_END, ""},
};

namespace {

// Each row's code is its index: the lookups below rely on it.
constexpr bool tagCodesInOrder() {
  // The check is constexpr so that a static_assert in isBIFTag can run it over the table; a row
  // out of place then stops the build instead of giving wrong codes at run time.
  for (int i = 0; i < NUM_BIF_TAGS; ++i)
    if (_tags[i].iTagToken != i) return false;
  // The end row is compared with its own constant, apart from the loop, which covers only the real
  // tags.
  return _tags[NUM_BIF_TAGS].iTagToken == TAG_TABLE_END;
}
// The same check for the attributes, asserted in isBIFAttribute.
constexpr bool attrCodesInOrder() {
  for (int i = 0; i < NUM_BIF_ATTRS; ++i)
    if (_attr[i].iAttrToken != i) return false;
  return _attr[NUM_BIF_ATTRS].iAttrToken == ATTR_TABLE_END;
}

// Changes ASCII letters only and ignores the locale, so bytes above 0x7F stay as they are. The
// result is an unsigned char and can index a 256-entry array directly.
unsigned char upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// True when `text` begins with `name`, compared without regard to case.
// Returns the number of characters matched through `len`.
bool startsWithName(const unsigned char* text, const char* name, size_t& len) {
  // A NUL in the text ends the comparison, so a text shorter than the name is not read past its
  // end.
  size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    if (text[i] == '\0' || upper(text[i]) != upper(static_cast<unsigned char>(name[i])))
      return false;
  }
  // The length is set only on a match; after false it keeps whatever the caller had put there.
  len = i;
  return true;
}

// Past the first tag end character that is not inside a quoted stretch.
const unsigned char* pastTagEnd(const unsigned char* p, unsigned char tagEnd) {
  // From the end of the name in "<P ID='a>b'>text", the first ">" is skipped because it is quoted,
  // and the result points at "text".
  bool quoted = false;
  for (; *p != '\0'; ++p) {
    if (*p == '\'') {
      // A doubled apostrophe inside a value flips the state twice, so the value still counts as
      // quoted after it.
      quoted = !quoted;
    } else if (*p == tagEnd && !quoted) {
      return p + 1;
    }
  }
  // Without an unquoted tag end, for instance after an apostrophe that is never closed, the result
  // is the text's NUL itself and not the place after it, so the caller can go on reading there.
  return p;
}

// The rows of a table by the capital of their name's first character, each
// list in table order with the names' lengths: a name is compared with the
// rows of its initial and length only, and the first that matches is the
// same one the whole table would give.
class NameIndex {
 public:
  // Only the pointers that nameOf returns are kept, so the names must outlive the index, as the
  // string literals of the tables do. Row numbers are stored as int16_t, which limits how many
  // rows a table can have.
  template <typename NameOf>
  NameIndex(int rows, NameOf nameOf) : names_(static_cast<size_t>(rows)) {
    for (int i = 0; i < rows; ++i) {
      const char* name = nameOf(i);
      // Stored for every row, even one with an empty name, so that the position in names_ remains
      // the row number.
      names_[static_cast<size_t>(i)] = name;
      const size_t length = std::strlen(name);
      // An empty name has no initial to be listed under, and find refuses a length of zero as
      // well.
      if (length == 0) continue;
      // Rows are appended by rising index, which is what makes the first match in a list also the
      // first in the table.
      byInitial_[upper(static_cast<unsigned char>(name[0]))].push_back({static_cast<int16_t>(i), length});
    }
  }
  // The first row named `name` whole, without regard to case; -1 for none.
  int16_t find(const unsigned char* name, size_t length) const {
    // Must come before name[0] is read: an empty name may have no bytes at all behind its pointer.
    if (length == 0) return -1;
    for (const Row& r : byInitial_[upper(name[0])]) {
      // Equal lengths are needed for a whole match, and they also keep the loop below inside both
      // strings, since it tests no NUL.
      if (r.length != length) continue;
      const char* rowName = names_[static_cast<size_t>(r.index)];
      // The initial already agrees through the choice of list, so comparing starts at the second
      // character. For a name of one letter, such as "P", the loop does nothing and k equals the
      // length at once.
      size_t k = 1;
      while (k < length && upper(name[k]) == upper(static_cast<unsigned char>(rowName[k]))) ++k;
      if (k == length) return r.index;
    }
    return -1;
  }

 private:
  // The index is what find returns, and the callers pass it on as the tag or attribute code.
  struct Row {
    int16_t index;
    size_t length;
  };
  std::vector<const char*> names_;
  // One list for each byte value, so any first byte of a name can be looked up without a range
  // check; a byte that starts no name finds an empty list.
  std::array<std::vector<Row>, 256> byInitial_;
};

// Built at the first call and shared unchanged by later ones; C++ makes the initialisation of a
// local static happen once even with several threads. The end row is left out.
const NameIndex& tagNames() {
  static const NameIndex names(NUM_BIF_TAGS, [](int i) { return _tags[i].puzTagText; });
  return names;
}

const NameIndex& attributeNames() {
  static const NameIndex names(NUM_BIF_ATTRS, [](int i) { return _attr[i].puzAttrText; });
  return names;
}

// The bytes that stand for a character of some tag name (either case of a
// letter): a tag end character among them could end a name early.
const std::array<bool, 256>& nameBytes() {
  // Besides letters, the names contribute digits, "/" and "<". The usual ">" is in none of them,
  // so it takes the indexed way in isBIFTag.
  static const std::array<bool, 256> bytes = [] {
    std::array<bool, 256> in{};
    for (int i = 0; i < NUM_BIF_TAGS; ++i)
      for (const char* c = _tags[i].puzTagText; *c != '\0'; ++c) in[static_cast<unsigned char>(*c)] = true;
    // The table is spelled in capitals, so each small letter copies the mark of its capital; this
    // has to follow the loop that sets the capitals.
    for (int b = 'a'; b <= 'z'; ++b) in[static_cast<size_t>(b)] = in[upper(static_cast<unsigned char>(b))];
    return in;
  }();
  return bytes;
}

// The tag named `name` whole, without regard to case, or TOK_TEXT.
int16_t rowNamed(const unsigned char* name, size_t length) {
  // Turns the index's -1 for no match into TOK_TEXT, the answer that the public functions give for
  // something that is not a tag.
  const int16_t row = tagNames().find(name, length);
  return row < 0 ? static_cast<int16_t>(TOK_TEXT) : row;  // a row's code is its index
}

}  // namespace

// On a match the text pointer moves past the whole tag, attributes included: "<p id='a>b'>Hi"
// gives TAG_P and leaves the pointer at "Hi". A caller that wants the attributes must keep the old
// pointer. With TOK_TEXT the pointer does not move. The text must end in a NUL.
int16_t isBIFTag(const unsigned char*& text, unsigned char tagStart, unsigned char tagEnd) {
  static_assert(tagCodesInOrder(), "tag table out of order");
  // The NUL is tested apart from the tag start: if tagStart were 0, the end of the text would
  // otherwise pass for a tag, and the name would be read beyond it.
  if (text == nullptr || text[0] == '\0' || upper(text[0]) != upper(tagStart)) return TOK_TEXT;
  const unsigned char* name = text + 1;
  // Cutting at the first tag end works only if no name contains that character. With "1" as the
  // tag end, "<H11" would be cut to "H", which is no tag, while the scan further down finds H1
  // followed by its tag end.
  if (!nameBytes()[tagEnd]) {
    // A row matches where its name is followed by a blank, the tag end
    // character or the text's end: the name up to the first of them, whole.
    size_t length = 0;
    while (name[length] != tagEnd && name[length] != ' ' && name[length] != '\0') ++length;
    // For "<<>" the name is "<" and the row is 0, TAG_LT. In "< b" the blank comes at once, so the
    // length is 0 and the "<" counts as text.
    const int16_t row = rowNamed(name, length);
    if (row != TOK_TEXT) text = pastTagEnd(name + length, tagEnd);
    return row;  // a row's code is its index
  }
  // The slower way, for a tag end that can occur in names: every row is tried in table order, and
  // the first one followed by a proper end wins.
  for (int i = 0; i < NUM_BIF_TAGS; ++i) {
    size_t len = 0;
    if (!startsWithName(name, _tags[i].puzTagText, len)) continue;
    unsigned char after = name[len];
    // Refuses a row that is only the beginning of a longer name: with "/" as the tag end, FIG
    // matches the start of "FIGCAP" but is followed by "C", so the search goes on to FIGCAP.
    if (after != tagEnd && after != ' ' && after != '\0') continue;
    text = pastTagEnd(name + len, tagEnd);
    return static_cast<int16_t>(_tags[i].iTagToken);
  }
  return TOK_TEXT;
}

// Takes the bare name without tag characters, so an end tag is asked for as "/P". The whole view
// has to match, a trailing blank included, and it needs no NUL because its length limits the
// comparison.
int16_t bifTagOfName(std::string_view name) {
  return rowNamed(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

// The name must be a string of its own, ended by a NUL: "id" is found, but "id=" is not. A null
// pointer and an empty name both give TOK_TEXT.
int32_t isBIFAttribute(const unsigned char* name) {
  static_assert(attrCodesInOrder(), "attribute table out of order");
  if (name == nullptr) return TOK_TEXT;
  const int16_t row = attributeNames().find(name, std::strlen(reinterpret_cast<const char*>(name)));
  return row < 0 ? static_cast<int32_t>(TOK_TEXT) : row;  // a row's code is its index
}

// The reverse of bifTagOfName, indexing the table directly because each code is its row. The
// spelling is the table's, in capitals and with the "/" of an end tag; a code out of range, the
// end row's index included, gives an empty string and not a null pointer.
const char* bifTagName(int code) {
  return (code >= 0 && code < NUM_BIF_TAGS) ? _tags[code].puzTagText : "";
}

// Works like bifTagName, for attributes; the string belongs to the table, so the caller must not
// free it.
const char* bifAttrName(int code) {
  return (code >= 0 && code < NUM_BIF_ATTRS) ? _attr[code].puzAttrText : "";
}

}  // namespace qvx::bif
