// Reading the sections of a rules file: a section is a run of group records
// (numbered 0, 1, 2, ...), each followed by the items of that group.
#pragma once

#include <cstdint>
#include <span>

#include "rulesfile.h"
#include "rulesrecords.h"

namespace qvx::rules {

// What may end a section.
enum class SectionEnd {
  Yield,         // any other record: left for the next section
  EndRecord,     // only the end record; anything else is damage
  EndOrYield,    // the end record, or any other record left unread
};

// Reads one item record into the list whose head is given.
template <typename Head>
using ItemReader = uint16_t (*)(RulesIn& in, const RecordHead& rec, Head** head);

template <typename Head>
struct Section {
  uint16_t groupType;
  uint16_t itemType;
  std::span<Head*> groups;
  ItemReader<Head> readItem;
  SectionEnd end = SectionEnd::Yield;
};

uint16_t readGroupNumber(RulesIn& in, const RecordHead& rec, long& group, std::size_t count);
uint16_t endSection(RulesIn& in, const RecordHead& rec, long position, SectionEnd end);

template <typename Head>
uint16_t readSection(RulesIn& in, const Section<Head>& section) {
  long group = -1;  // no group record yet: an item here is damage
  for (;;) {
    const long position = in.mark();
    RecordHead rec;
    if (uint16_t rc = in.next(rec)) return rc;
    uint16_t rc;
    if (rec.type == section.groupType) {
      rc = readGroupNumber(in, rec, group, section.groups.size());
    } else if (rec.type == section.itemType) {
      rc = group < 0 ? QVX_RULES_DAMAGED
                     : section.readItem(in, rec, &section.groups[static_cast<std::size_t>(group)]);
    } else {
      return endSection(in, rec, position, section.end);
    }
    if (rc) return rc;
  }
}

// The code page record, which must come first; 0 or 4004.
uint16_t readCodePage(RulesIn& in, std::span<const uint32_t> accepted, uint32_t& codePage);

uint16_t readStyleRule(RulesIn& in, const RecordHead& rec, TOPICDATA** head);
uint16_t readStyleName(RulesIn& in, const RecordHead& rec, FIGUREDATA** head);

// Header checks shared by the level readers: 4004 when short, 4002 when not
// "BR" or the reserved word is set.
uint16_t readRulesHead(RulesIn& in, Q7FILEHEADER& head);

}  // namespace qvx::rules
