// Command-style paragraphs: "<" command ">" link text "<" anything ">".
// The paragraph is collected apart; at its end a command that reads as a
// link becomes a link element with its descriptions, anything else stays
// in the document as ordinary text with a warning.
#include <cctype>

#include "qvx/filt/spill.h"
#include "state/output.h"
#include "state/warnings.h"
#include "stream/input/handlers.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// Only the collected command is bounded: once 500 characters are stored, NoteCommandCharacter
// leaves further ones out but goes on looking for the closing ">".
constexpr size_t kMaxCommand = 500;
constexpr int32_t kCommandBufferSize = 1280;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Compares without regard to case. The casts matter because std::tolower is undefined for the
// negative values a plain char can hold.
bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The words of a command, read one after another.
class Words {
 public:
  // Only a view is kept, so the command's text must outlive this object.
  explicit Words(std::string_view text) : text_(text) {}
  std::optional<std::string> next(bool splitAtEquals = true) { return NextWordIn(text_, at_, splitAtEquals); }
  // The word is consumed even when it does not match, so a caller can't try another keyword on the
  // same word.
  bool nextIs(std::string_view word) {
    std::optional<std::string> got = next();
    return got && Same(*got, word);
  }
  // "=" and the value after it.
  std::optional<std::string> value(bool splitAtEquals = true) {
    if (!nextIs("=")) return std::nullopt;
    return next(splitAtEquals);
  }
  // What is left of the command, its leading blanks skipped.
  std::string rest() const {
    size_t at = at_;
    while (at < text_.size() && IsBlank(text_[at])) ++at;
    return std::string(text_.substr(at));
  }
  bool atEnd() const { return rest().empty(); }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The result of a parsed command, handed on to WriteTag_LDESC; a set document also makes
// AbleToWriteLinkDetails write a document description first.
struct LinkDetails {
  std::string kind, target, parameters;
  std::optional<std::string> document;  // the document a description is written for
};

// "heading" or "spot" "=" id: a place in another document or this one.
std::optional<std::string> PlaceKind(const std::string& word) {
  if (Same(word, "heading")) return std::string("heading");
  if (Same(word, "spot")) return std::string("spot");
  return std::nullopt;
}

// After "link book", "= guide" alone gives kind "book" with document "guide", while "= guide
// heading = intro" gives kind "heading", target "intro" and the same document. Words left over
// after either form reject the command.
std::optional<LinkDetails> BookLink(Words& words) {
  std::optional<std::string> document = words.value();
  if (!document) return std::nullopt;
  if (words.atEnd()) return LinkDetails{"book", "", "", document};
  std::optional<std::string> word = words.next();
  std::optional<std::string> kind = word ? PlaceKind(*word) : std::nullopt;
  std::optional<std::string> id = kind ? words.value() : std::nullopt;
  if (!id || !words.atEnd()) return std::nullopt;
  return LinkDetails{*kind, *id, "", document};
}

// kind "=" target "format" "=" format.
std::optional<LinkDetails> FormattedLink(Words& words, const std::string& kind) {
  // The value ends at a blank or "=", so "video = a=b format = c" fails: the target is "a" and the
  // next word is "=", not "format".
  std::optional<std::string> target = words.value();
  if (!target || !words.nextIs("format")) return std::nullopt;
  std::optional<std::string> format = words.value();
  if (!format || !words.atEnd()) return std::nullopt;
  return LinkDetails{kind, *target, *format, std::nullopt};
}

std::optional<LinkDetails> InternetLink(Words& words) {
  std::optional<std::string> word = words.next();
  if (!word) return std::nullopt;
  if (Same(*word, "image")) {
    std::optional<std::string> file = words.value();
    if (!file || !words.atEnd()) return std::nullopt;
    return LinkDetails{"image", *file, "internet", std::nullopt};
  }
  // The "=" was already taken as a word of its own, so the address is read with next() and not
  // with value(), which would expect another "=".
  if (*word != "=") return std::nullopt;
  std::optional<std::string> address = words.next(false);  // an address may hold "="
  if (!address) return std::nullopt;
  if (words.atEnd()) return LinkDetails{"other", "", "internet", address};
  if (!words.nextIs("image")) return std::nullopt;
  std::optional<std::string> file = words.value();
  if (!file || !words.atEnd()) return std::nullopt;
  return LinkDetails{"image", *file, "internet", address};
}

// Reads the keyword "link", then a kind that decides the grammar of the rest. An empty result
// means the command is no link, and the caller then keeps the paragraph as text.
std::optional<LinkDetails> ParseLink(std::string_view command) {
  Words words(command);
  if (!words.nextIs("link")) return std::nullopt;
  std::optional<std::string> kind = words.next();
  if (!kind) return std::nullopt;
  if (Same(*kind, "program")) {
    std::optional<std::string> name = words.value();
    if (!name) return std::nullopt;
    // Everything after the program's name is passed on as typed, blanks and "=" included; only the
    // blanks before it are skipped.
    return LinkDetails{"program", *name, words.rest(), std::nullopt};
  }
  if (Same(*kind, "book")) return BookLink(words);
  if (std::optional<std::string> place = PlaceKind(*kind)) return FormattedLink(words, *place);
  if (Same(*kind, "video")) return FormattedLink(words, "video");
  if (Same(*kind, "audio")) return FormattedLink(words, "audio");
  if (Same(*kind, "internet")) return InternetLink(words);
  if (Same(*kind, "other")) {
    if (!words.nextIs("=")) return std::nullopt;
    return LinkDetails{"other", "", words.rest(), std::nullopt};
  }
  return std::nullopt;
}

void EndCommandState(NavigatorType& nav) {
  CloseBuffer(nav.TextBuffer);
  nav.Command.clear();
  nav.AlternateCommandBufferInUse = false;
  nav.OpenCommandSeen = nav.CloseCommandSeen = false;
  nav.OpenTerminatorSeen = nav.CloseTerminatorSeen = false;
}

// The command paragraph's text goes into the paragraph as it was typed.
void KeepAsText(WriterState& w, int commandBuffer, const char* why) {
  // The text lands in the current paragraph buffer, so the caller must have put the saved one back
  // first.
  FromBufferToParagraph(w, commandBuffer);
  ReportWarning(w, kMsgBadCommand, "%s", why);
}

}  // namespace

// Moves position past the word it returns. With splitting on, "a=b" yields "a", "=" and "b"; with
// it off, the whole "a=b" is one word.
std::optional<std::string> NextWordIn(std::string_view text, size_t& position, bool splitAtEquals) {
  while (position < text.size() && IsBlank(text[position])) ++position;
  if (position >= text.size()) return std::nullopt;
  if (splitAtEquals && text[position] == '=') {
    ++position;
    return std::string("=");
  }
  size_t start = position;
  while (position < text.size() && !IsBlank(text[position]) &&
         !(splitAtEquals && text[position] == '='))
    ++position;
  return std::string(text.substr(start, position - start));
}

// Parsing comes before either counter is raised, so a rejected command uses up no link or
// description number. The description stays -1 for a link without a document.
bool AbleToWriteLinkDetails(WriterState& w, int32_t& linkNumber, std::string_view command) {
  std::optional<LinkDetails> link = ParseLink(command);
  if (!link) return false;
  ++linkNumber;
  int32_t description = -1;
  if (link->document) {
    description = ++w.DescriptionNumber;
    WriteTag_DOCDESC(w, description, *link->document);
  }
  WriteTag_LDESC(w, link->kind, link->target, link->parameters, linkNumber, description);
  return true;
}

void SetupAlternativeBuffer(StateType& state) {
  NavigatorType& nav = state.Navigator;
  if (nav.AlternateCommandBufferInUse) return;
  int buffer = OpenBuffer(kCommandBufferSize);
  if (buffer == kNoBuffer) return;
  // Clears what an earlier command left; it also resets the in-use flag, so the flag is set only
  // afterwards.
  EndCommandState(nav);
  nav.AlternateCommandBufferInUse = true;
  nav.SavedParagraphBuffer = state.ParagraphBuffer;
  state.ParagraphBuffer = buffer;
}

void HandleAlternativeBuffer(WriterState& w, StateType& state, bool complete) {
  NavigatorType& nav = state.Navigator;
  if (!nav.AlternateCommandBufferInUse) return;
  int command = state.ParagraphBuffer;
  // The real paragraph must be current again before anything below writes the link or the kept
  // text.
  state.ParagraphBuffer = nav.SavedParagraphBuffer;
  nav.SavedParagraphBuffer = kNoBuffer;
  // A command paragraph that collected nothing (its style ended right
  // after a paragraph end) is no bad command: it just ends.
  if (BufNumStored(command) > 0 || nav.OpenCommandSeen) {
    bool brackets = nav.OpenCommandSeen && nav.CloseCommandSeen && nav.OpenTerminatorSeen &&
                    nav.CloseTerminatorSeen;
    if (!complete || !brackets) {
      KeepAsText(w, command, "Bad command");
    } else if (!AbleToWriteLinkDetails(w, w.LinkNumber, nav.Command)) {
      KeepAsText(w, command, "Bad command parameters");
    } else {
      WriteTag_L(w, w.LinkNumber, nav.TextBuffer);
      state.AnyCrossReference = 1;
    }
  }
  // Both buffers are released only here, because WriteTag_L still needs the link text and
  // KeepAsText the collected paragraph.
  CloseBuffer(command);
  EndCommandState(nav);
}

// Steps through the four brackets in order, each flag opening the next stage. For "<link other =
// x>Go<end>", the command becomes "link other = x", and the last ">" completes the set that
// HandleAlternativeBuffer asks for. Characters before the first "<" change nothing here.
void NoteCommandCharacter(NavigatorType& nav, int c) {
  if (!nav.AlternateCommandBufferInUse || c == 0) return;
  if (!nav.OpenCommandSeen) {
    nav.OpenCommandSeen = c == '<';
    return;
  }
  if (!nav.CloseCommandSeen) {
    if (c == '>')
      nav.CloseCommandSeen = true;
    else if (nav.Command.size() < kMaxCommand)
      nav.Command.push_back(static_cast<char>(c));
    return;
  }
  // Opened at the first character after the command's ">", even if that is already the "<" of the
  // terminator.
  if (nav.TextBuffer == kNoBuffer) nav.TextBuffer = OpenBuffer(kCommandBufferSize);
  if (!nav.OpenTerminatorSeen) {
    nav.OpenTerminatorSeen = c == '<';
    return;
  }
  if (c == '>') nav.CloseTerminatorSeen = true;
}

}  // namespace qvx::bifw
