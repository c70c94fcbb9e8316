// Writing the builder part of the book file: the index blocks and their header.
#include "builderpart.h"

#include <cstdio>
#include <cstring>

#include "bookout.h"
#include "ground/booklimits.h"
#include "search/search.h"

namespace qvx::bookidx {

namespace {
// Copies exactly eight characters, so text must hold at least that many; its ending NUL is not
// carried into the field.
void toEbcdic(unsigned char (&field)[8], const char* text, const unsigned char* tr) {
  for (size_t i = 0; i < sizeof field; ++i) field[i] = tr[static_cast<unsigned char>(text[i])];
}
}  // namespace

void blddate(unsigned char (&date)[8], unsigned char (&time)[8], const std::tm& when,
             const unsigned char* tr) {
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900, so month 0 of year 124 gives "01" and "24"; the
  // remainders keep each part to two digits, which fills the eight bytes exactly.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", (when.tm_mon + 1) % 100, when.tm_mday % 100,
                (when.tm_year + 1900) % 100);
  toEbcdic(date, text, tr);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.tm_hour % 100, when.tm_min % 100,
                when.tm_sec % 100);
  toEbcdic(time, text, tr);
}

void bldheaderinit(XG& xg) {
  xg.index = static_cast<unsigned char*>(bldgstor("BLDINDEX:index", book::kBlockSize, xg));
  xg.index_blks = xg.index_cap = 1;
  // Assigns the whole record, so it has to come before blddate fills in currdate and currtime.
  xg.header = book::initialIndexHeader();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  blddate(xg.header.currdate, xg.header.currtime, local, xg.tr_table);
}

}  // namespace qvx::bookidx
