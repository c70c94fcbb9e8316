// The rows of the user dictionaries, all kept by the outside access module:
// text word lists read into it (kinds 4, 5, 10) and its own files (8, 9, 11).
// The word matcher searches the addenda (the words to accept) through the
// module; the stop-word and abbreviation lists have searches of their own.
#include "dict/user/damdict.h"
#include "dict/dict.h"
#include "kinds.h"
#include "rows.h"

namespace qvx::lex {
namespace {

uint16_t openWordList(Context& ctx, DictRecord& r, bool, LoadAnswer&) {
  r.flags = static_cast<uint16_t>(kFlagIndexBlocks | r.content);
  return NlpLoadUserWordList(ctx, r);
}

uint16_t openModuleFile(Context& ctx, DictRecord& r, bool, LoadAnswer&) { return NlpOpenDamDict(ctx, r); }

struct UserRow {
  DictKind kind;
  HeaderForm header;
  bool wordList;
  UserForm form;
};

// What a user list is follows from its form: the addenda are the user's own
// words, stop-word and abbreviation lists carry no content byte; the access
// module keeps the words of addenda and stop-word lists as its terms;
// function 5 reads the aliases of addenda and abbreviations.
constexpr DictKindOps userRow(UserRow u) {
  bool addenda = u.form == UserForm::Addenda;
  return {
      .kind = u.kind,
      .header = u.header,
      .wordList = u.wordList,
      .module = !u.wordList,
      .user = true,
      .addenda = addenda,
      .noContent = !addenda,
      .moduleWords = u.form != UserForm::Abbreviations,
      .synonymUser = u.form != UserForm::StopWords,
      .general = addenda,
      .userForm = u.form,
      .open = u.wordList ? openWordList : openModuleFile,
      .close = NlpCloseUserDict,
      .lookup = addenda ? engine::NlpEngineSearchUser : nullptr,
  };
}

}  // namespace

// A binary add or stop-word list is written out as a text list first.
constinit const DictKindOps kAddKind = userRow({DictKind::Add, HeaderForm::List, true, UserForm::Addenda});
constinit const DictKindOps kStwKind = userRow({DictKind::Stw, HeaderForm::List, true, UserForm::StopWords});
constinit const DictKindOps kAbrKind = userRow({DictKind::Abr, HeaderForm::None, true, UserForm::Abbreviations});
constinit const DictKindOps kAdbKind = userRow({DictKind::Adb, HeaderForm::None, false, UserForm::Addenda});
constinit const DictKindOps kStbKind = userRow({DictKind::Stb, HeaderForm::None, false, UserForm::StopWords});
constinit const DictKindOps kAbbKind = userRow({DictKind::Abb, HeaderForm::None, false, UserForm::Abbreviations});

}  // namespace qvx::lex
