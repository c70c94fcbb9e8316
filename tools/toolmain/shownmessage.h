// How the command-line tools show a written message: the catalogue's text of its number with its inserts.
#pragma once
#include <string>

#include "qvx/buildcmn/messages.h"
#include "qvx/codepage/oemtext.h"

namespace qvx::tools {

// The insert list to show for a message from the error writer: its own
// inserts, each apart; for a format of plain text without items, its text
// as the one insert (the list is made in `made`).
inline const char* insertListOf(const char* text, const char* inserts, std::string& made) {
  if (inserts == nullptr || inserts[0] != '\0' || text == nullptr || text[0] == '\0') return inserts;
  made = std::string(text) + '\0' + '\0';
  return made.data();
}

// "QVX1012W text" from the catalogue, for the terminal; the blanks that
// stand for missing inserts at its end are dropped.
inline std::string shownText(int number, const char* insertList) {
  static const char kNoInserts[2] = {'\0', '\0'};
  char text[QVX_MSG_TEXT_SIZE];
  compileErrMsg(number, insertList != nullptr ? insertList : kNoInserts, text, nullptr);
  std::string shown = qvx::codepage::oemToUtf8(text, 850);
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

}  // namespace qvx::tools
