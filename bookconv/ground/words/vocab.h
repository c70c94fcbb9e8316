// The converter's vocabulary: seven arrays of words that every pass picks
// by index (tag names, record words, attribute names). Each list below is
// the one place that spells its words; the index names come from the same
// list, so a name and its word cannot drift apart.
#pragma once
#include <cstdint>

namespace qvx::conv {

// Block tag names (ppuzUNILVerb).
#define QVX_CONV_BLOCK_TAGS(X)                                                             \
  X(kAbstract, "ABSTRACT") X(kAddress, "ADDRESS") X(kAppendix, "APPENDIX")                 \
  X(kArtalt, "ARTALT") X(kAuthor, "AUTHOR") X(kAutolink, "AUTOLINK") X(kBifdoc, "BIFDOC")  \
  X(kCaution, "CAUTION") X(kComment, "COMMENT") X(kDanger, "DANGER")                       \
  X(kDataobj, "DATAOBJ") X(kDate, "DATE") X(kDoc, "DOC") X(kDocdesc, "DOCDESC")            \
  X(kDocnum, "DOCNUM") X(kDt, "DT") X(kFig, "FIG") X(kFigcap, "FIGCAP")                    \
  X(kFiglist, "FIGLIST") X(kFn, "FN") X(kGd, "GD") X(kGl, "GL") X(kGlossary, "GLOSSARY")   \
  X(kGrpsep, "GRPSEP") X(kGt, "GT") X(kH0, "H0") X(kH1, "H1") X(kH2, "H2") X(kH3, "H3")    \
  X(kH4, "H4") X(kH5, "H5") X(kH6, "H6") X(kH7, "H7") X(kH8, "H8") X(kH9, "H9")            \
  X(kIe, "IE") X(kIh1, "IH1") X(kIh2, "IH2") X(kIh3, "IH3") X(kIm, "IM")                   \
  X(kIndex, "INDEX") X(kLdesc, "LDESC") X(kLi, "LI") X(kLines, "LINES") X(kNote, "NOTE")   \
  X(kOl, "OL") X(kObjclass, "OBJCLASS") X(kP, "P") X(kPreface, "PREFACE")                  \
  X(kRetkey, "RETKEY") X(kRevision, "REVISION") X(kSl, "SL") X(kSpot, "SPOT")              \
  X(kSynopsis, "SYNOPSIS") X(kTable, "TABLE") X(kTblcol, "TBLCOL")                         \
  X(kTblentry, "TBLENTRY") X(kTblrow, "TBLROW") X(kHpos, "HPOS") X(kTcap, "TCAP")          \
  X(kTicomment, "TICOMMENT") X(kTipage, "TIPAGE") X(kTitle, "TITLE") X(kTlist, "TLIST")    \
  X(kToc, "TOC") X(kUl, "UL") X(kVersion, "VERSION") X(kWarning, "WARNING")                \
  X(kXmp, "XMP") X(kQuirepk, "QUIREPK") X(kDl, "DL") X(kDd, "DD") X(kBreak, "BREAK")

// Inline tag names (ppuzUILVerb).
#define QVX_CONV_INLINE_TAGS(X)                                                            \
  X(kQuestion, "?") X(kArtwork, "ARTWORK") X(kCit, "CIT") X(kFigref, "FIGREF")             \
  X(kFnref, "FNREF") X(kHdref, "HDREF") X(kHp0, "HP0") X(kHp1, "HP1") X(kHp2, "HP2")       \
  X(kHp3, "HP3") X(kHp4, "HP4") X(kHp5, "HP5") X(kHp6, "HP6") X(kHp7, "HP7")               \
  X(kHp8, "HP8") X(kHp9, "HP9") X(kHpc, "HPC") X(kHpw, "HPW") X(kHpd, "HPD")               \
  X(kHpn, "HPN") X(kHpu, "HPU") X(kHpb, "HPB") X(kHpi, "HPI") X(kI1, "I1") X(kI2, "I2")    \
  X(kI3, "I3") X(kIgnore, "IGNORE") X(kIspot, "ISPOT") X(kIspotref, "ISPOTREF")            \
  X(kL, "L") X(kLiref, "LIREF") X(kMd, "MD") X(kRev, "REV") X(kSpotref, "SPOTREF")         \
  X(kTref, "TREF") X(kErev, "EREV") X(kXref, "XREF") X(kHpos, "HPOS")                      \
  X(kSkipoff, "SKIPOFF") X(kHrt, "HRT") X(kSym, "SYM")

// Pass-2 record words (ppuzUP2Verb).
#define QVX_CONV_P2_WORDS(X) X(kChdlevel, "chdlevel ") X(kSselect, "sselect ") X(kCselect, "cselect ")

// Tag terminators (ppuzUTEnd) and the end-tag mark (ppuzUETag).
#define QVX_CONV_TAG_ENDS(X) X(kQuestion, "?") X(kBlank, " ")
// Holds a single word, yet keeps the X(name, word) form of the longer lists, so that the static
// table, the etag names and the copying template in vocab.cpp need no special case for it. The
// misc list has a kSlash as well; the two stay apart because each list gets its own namespace.
#define QVX_CONV_END_MARKS(X) X(kSlash, "/")

// The record vocabulary of the interchange file (ppuzUMisc).
#define QVX_CONV_MISC_WORDS(X)                                                             \
  X(kApostrophe, "'") X(kQuote, "\"") X(kFullStop, ".") X(kBlank, " ")                     \
  X(kDigit0, "0") X(kDigit1, "1") X(kDigit2, "2") X(kDigit3, "3") X(kDigit4, "4")          \
  X(kDigit5, "5") X(kDigit6, "6") X(kDigit7, "7") X(kDigit8, "8") X(kDigit9, "9")          \
  X(kUnderscore, "_") X(kComma, ",") X(kSlash, "/") X(kHyphen, "-") X(kColon, ":")         \
  X(kSpaceRecord, "c.sp 1 p") X(kSH, "SH") X(kTopicn, "ctopicn ") X(kParent, "cparent ")   \
  X(kForwardLevel, "cforwardlevel ") X(kBackLevel, "cbacklevel ") X(kSummary, "csummary ") \
  X(kSR, "SR") X(kHDR, "HDR") X(kCAU, "CAU") X(kDGR, "DGR") X(kWRN, "WRN") X(kFIG, "FIG")  \
  X(kFTN, "FTN") X(kTBL, "TBL") X(kLIS, "LIS") X(kSPT, "SPT")                              \
  X(kSI, "SI ") X(kFigUniq, "FIGUNIQ") X(kTblUniq, "TBLUNIQ") X(kHdrUniq, "HDRUNIQ")       \
  X(kFtnUniq, "FTNUNIQ") X(kE, "E") X(kST, "ST  ")                                         \
  X(kTocDef, "ctocdef=") X(kTocE, "ctoce ") X(kMenu, "cmenu") X(kMItem, "cmitem ")         \
  X(kEMenu, "cemenu") X(kL, "L")                                                           \
  X(kLanguage, "clanguage=") X(kCecp, "ccecp=") X(kVersion, "cversion=")                   \
  X(kSource, "csource=") X(kTitle, "ctitle=") X(kSTitle, "cstitle=")                       \
  X(kCopyright, "ccopyright=") X(kSecurity, "csecurity=") X(kResmat1, "cresmat1=")         \
  X(kResmat2, "cresmat2=") X(kResmat3, "cresmat3=") X(kDate, "cdate=")                     \
  X(kAuthor, "cauthor=") X(kAline, "caline=") X(kDocnum, "cdocnum=")                       \
  X(kBasenum, "cbasenum=") X(kDoclevel, "cdoclevel=") X(kFront, "cfront=")                 \
  X(kContents, "ccontents=") X(kFigures, "cfigures=") X(kTables, "ctables=")               \
  X(kIndex, "cindex=") X(kPicture, "cpicture=") X(kLdrdots, "cldrdots=NODOT")              \
  X(kFontdef, "cfontdef=") X(kSumdelim, "csumdelim=#") X(kMargin, "cmargin=2")             \
  X(kTopics, "ctopics=") X(kLrecl, "clrecl=255") X(kMaxwidth, "cmaxwidth=")                \
  X(kSubject, "csubject ")                                                                 \
  X(kFont, "cfont ") X(kCSelect, "cselect ") X(kSSelect, "sselect ")                       \
  X(kRevDesc, "crevdesc ") X(kRevisions, "crevisions") X(kERevisions, "cerevisions")       \
  X(kRc, "crc ") X(kRev, "c.rev ")                                                         \
  X(kPIC, "PIC") X(kFRONT, "FRONT") X(kCONTENTS, "CONTENTS") X(kFIGURES, "FIGURES")        \
  X(kTABLES, "TABLES") X(kINDEX, "INDEX") X(kPICTURE, "PICTURE") X(kENU, "ENU")            \
  X(kUNI, "UNI") X(kCp850, "850") X(kCp437, "437") X(kLevel12, "1.2") X(kLevel13, "1.3")   \
  X(kFontH0, "0 H0") X(kFontH1, "H H1") X(kFontH2, "I H2") X(kFontH3, "J H3")              \
  X(kFontH4, "K H4") X(kFontH5, "L H5") X(kFontH6, "M H6")                                 \
  X(kFontUnderscore, "_ UNDERSCORE") X(kFontHp1, "1 HP1") X(kFontHp2, "2 HP2")             \
  X(kFontHp3, "3 HP3") X(kFontHp4, "4 HP4") X(kFontHp5, "5 HP5") X(kFontHp6, "6 HP6")      \
  X(kFontHp7, "7 HP7") X(kFontHp8, "8 HP8") X(kFontHp9, "9 HP9") X(kFontApl, "A APL")      \
  X(kFontCit, "C CIT") X(kFontCaution, "B CAUTION") X(kFontCautionText, "F CAUTIONTEXT")   \
  X(kFontDanger, "D DANGER") X(kFontDangerText, "O DANGERTEXT")                            \
  X(kFontWarning, "W WARNING") X(kFontWarningText, "G WARNINGTEXT") X(kFontPk, "P PK")     \
  X(kFontPkdef, "Q PKDEF") X(kFontPv, "V PV") X(kFontPvdef, "Z PVDEF") X(kFontTp, "T TP")  \
  X(kFontRk, "R RK") X(kFontXph, "X XPH") X(kFontXmp, "E XMP") X(kFontMd, "U MD")          \
  X(kFontMdqual, "Y MDQUAL")                                                               \
  X(kNUL, "NUL") X(kEmpty, "")                                                             \
  X(kBoxHorizontal, "\xC4") X(kBoxVertical, "\xB3") X(kBoxTopLeft, "\xDA")                 \
  X(kBoxTopRight, "\xBF") X(kBoxBottomLeft, "\xC0") X(kBoxBottomRight, "\xD9")             \
  X(kBoxTeeDown, "\xC2") X(kBoxTeeUp, "\xC1") X(kBoxTeeRight, "\xC3")                      \
  X(kBoxTeeLeft, "\xB4") X(kBoxCross, "\xC5") X(kBoxShade, "\xB1")                         \
  X(kLNK, "LNK") X(kOUT, "OUT") X(kPROGRAM, "PROGRAM") X(kBOOK, "BOOK")                    \
  X(kLessThan, "<") X(kGreaterThan, ">") X(kCSArtDesc, "CSARTDESC")                        \
  X(kCArtDesc, "CARTDESC") X(kCEArtDesc, "CEARTDESC") X(kCz, "cz ")                        \
  X(kReflowOn, "creflow=on") X(kRefOther, "OTHER") X(kRefHead, "HEAD") X(kRefHdr, "HDR")   \
  X(kRefTable, "TABLE") X(kRefTbl, "TBL") X(kRefFig, "FIG") X(kRefSpot, "SPOT")            \
  X(kRefSpt, "SPT") X(kRefLis, "LIS") X(kRefLi, "LI") X(kRefInternet, "INTERNET")          \
  X(kRefImage, "IMAGE") X(kRefXref, "XREF")                                                \
  X(kBldVers, "cbldvers=") X(kBldVers7, "1.3 QUARN/7 2.1 ")                                \
  X(kBldVersSgml, "1.3 QUARN SGML 2.1 ") X(kBldVersUnknown, "1.3 QUARN UNKNOWN ")          \
  X(kETOC, "ETOC") X(kAUTOGEN, "AUTOGEN") X(kLineFeed, "\n")                               \
  X(kBldVers23, "1.3.1 QUARN 2.3") X(kBREAK, "BREAK")

// Attribute names with their "=" (ppuzUAttrib).
#define QVX_CONV_ATTRIBUTES(X)                                                             \
  X(kBlines, "BLINES=") X(kChar, "CHAR=") X(kClass, "CLASS=") X(kCodepage, "CODEPAGE=")    \
  X(kContents, "CONTENTS=") X(kCopyr, "COPYR=") X(kData, "DATA=") X(kDb, "DB=")            \
  X(kDesc, "DESC=") X(kDocid, "DOCID=") X(kFigures, "FIGURES=") X(kFloffset, "FLOFFSET=")  \
  X(kFname, "FNAME=") X(kFormula, "FORMULA=") X(kFront, "FRONT=") X(kId, "ID=")            \
  X(kIndex, "INDEX=") X(kKeyword, "KEYWORD=") X(kLanguage, "LANGUAGE=")                    \
  X(kLevel, "LEVEL=") X(kLid, "LID=") X(kName, "NAME=") X(kNum, "NUM=")                    \
  X(kNumber, "NUMBER=") X(kNumerics, "NUMERICS=") X(kObject, "OBJECT=")                    \
  X(kObjtype, "OBJTYPE=") X(kOffset, "OFFSET=") X(kPicture, "PICTURE=")                    \
  X(kRefid, "REFID=") X(kSec, "SEC=") X(kSpchars, "SPCHARS=") X(kStitle, "STITLE=")        \
  X(kTables, "TABLES=") X(kText, "TEXT=") X(kTipage, "TIPAGE=") X(kTitle, "TITLE=")        \
  X(kType, "TYPE=") X(kLheight, "LHEIGHT=") X(kLspacing, "LSPACING=")                      \
  X(kFamily, "FAMILY=") X(kSize, "SIZE=") X(kPage, "PAGE=") X(kSpec, "SPEC=")

// Keeps the name and drops the word, where QVX_CONV_TABLE_ENTRY in vocab.cpp keeps the word and
// drops the name. Both walk the same list, so an entry's position is its enumerator's value and
// its array index at once. The tag ends expand to kQuestion, kBlank, kCount, which are 0, 1 and 2,
// so the closing kCount is the number of words. An entry put in the middle shifts all later
// values, so code must use the names, not the numbers. The namespaces are needed because names
// recur: kTitle stands in blk, misc and attr.
#define QVX_CONV_ENUM_ENTRY(name, word) name,
namespace blk { enum : int16_t { QVX_CONV_BLOCK_TAGS(QVX_CONV_ENUM_ENTRY) kCount }; }
namespace inl { enum : int16_t { QVX_CONV_INLINE_TAGS(QVX_CONV_ENUM_ENTRY) kCount }; }
namespace p2 { enum : int16_t { QVX_CONV_P2_WORDS(QVX_CONV_ENUM_ENTRY) kCount }; }
namespace tend { enum : int16_t { QVX_CONV_TAG_ENDS(QVX_CONV_ENUM_ENTRY) kCount }; }
namespace etag { enum : int16_t { QVX_CONV_END_MARKS(QVX_CONV_ENUM_ENTRY) kCount }; }
namespace misc { enum : int16_t { QVX_CONV_MISC_WORDS(QVX_CONV_ENUM_ENTRY) kCount }; }
namespace attr { enum : int16_t { QVX_CONV_ATTRIBUTES(QVX_CONV_ENUM_ENTRY) kCount }; }
#undef QVX_CONV_ENUM_ENTRY

// The vocabulary of one conversion: copies of the static words.
struct Q7UniStrings {
  // Block tag names, picked by blk: ppuzUNILVerb[blk::kVersion] is "VERSION". A non-null pointer
  // here is also how BuildUniStrings knows that the vocabulary is built, so this field must be
  // null before the first build. The record owns the array and its words; BlockTagIndex only keeps
  // the pointer, to see whether its index was made from this table.
  char** ppuzUNILVerb;
  // Number of words in ppuzUNILVerb, blk::kCount once built. freeTable releases exactly this many
  // words, so it must not be changed apart from the array. BlockTagIndex compares it together with
  // the pointer.
  int16_t sNumNILVerb;
  // Inline tag names, picked by inl. An index means nothing without its array: HPOS is in both the
  // block and the inline list, at different positions. Some names begin others, and "L" comes
  // before "LIREF", so a compare over the name's length alone does not settle which tag it is; the
  // byte after the name has to be looked at too.
  char** ppuzUILVerb;
  // Number of words in ppuzUILVerb, inl::kCount once built.
  int16_t sNumILVerb;
  // Words that open pass-2 records, picked by p2. The blank at the end belongs to the word, so
  // "cselect " does not match a text that goes on as "cselected". The entry of ausP2Start with the
  // same index is worked out from the copied word, so the two must be filled together and in this
  // order.
  char** ppuzUP2Verb;
  // Number of words in ppuzUP2Verb. It also bounds the loop that fills ausP2Start, so it must not
  // exceed p2::kCount. FreeUniStrings sets it to 0 but does not touch ausP2Start, whose entries
  // therefore count only while this is not 0.
  int16_t sNumP2Verb;
  // The first two bytes of each pass-2 word folded as strncasecmp folds
  // them, the first in the high byte; 0 for a word shorter than two. Most
  // records begin with none of them and are passed over on a compare.
  uint16_t ausP2Start[p2::kCount];
  // Tag terminators, picked by tend. Both words are one character long, and scanVersionTag reads
  // just the first byte of the blank. There it is the alternative to the tag end character, which
  // comes from Q7Global and not from this table: a tag with attributes has the blank after its
  // name, a bare one the end character.
  char** ppuzUTEnd;
  // Number of words in ppuzUTEnd, tend::kCount once built.
  int16_t sNumUTEnd;
  // The end-tag mark, picked by etag::kSlash. It is an array of one word, so the slash itself is
  // ppuzUETag[etag::kSlash][0].
  char** ppuzUETag;
  // Number of words in ppuzUETag, 1 once built.
  int16_t sNumUETag;
  // Record vocabulary, picked by misc. Many words carry their closing "=" or blank, so a value can
  // follow directly, while others, such as "cmargin=2", already include theirs. Words may repeat
  // under different names: kHDR and kRefHdr are both "HDR", so a word does not lead back to one
  // index. The box characters are single bytes above 0x7F and turn negative where char is signed;
  // widen them through unsigned char.
  char** ppuzUMisc;
  // Number of words in ppuzUMisc, misc::kCount once built.
  int16_t sNumUMisc;
  // Attribute names, picked by attr; scanVersionTag receives the same indexes from the attribute
  // scan. The "=" is part of each word and keeps "NUM=" from matching "NUMBER=". It does not help
  // at the front: "ID=" is also the tail of "LID=", "DOCID=" and "REFID=", so a compare has to
  // begin where the attribute's name begins.
  char** ppuzUAttrib;
  // Number of words in ppuzUAttrib, attr::kCount once built.
  int16_t sNumUAttrib;
};

struct ConverterState;

// Builds the conversion's vocabulary (state.uni) once: nothing happens when
// it is already built. Opens the string service for the copies and closes it
// again (token 0 afterwards). Returns 0; a failing service ends the
// conversion (5010, 5008).
int16_t BuildUniStrings(ConverterState& state);
// Frees every word and array and clears the record.
void FreeUniStrings(Q7UniStrings& strings);

}  // namespace qvx::conv
