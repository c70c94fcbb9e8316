// Byte layout of the item records of a rules file.
#include "rulesrecords.h"

#include <initializer_list>

namespace qvx::rules {
namespace {

// One template keeps both levels on the same member order, which must match encodeStyleRule: 2 +
// 33 + 2 + 119 + 119 + 2 = 277 bytes.
template <typename Rule>
void decodeRule(le::ByteReader& in, Rule& rule) {
  rule.usMode = in.u16();
  in.field(rule.szStyleName);
  rule.usOutlineStyleIndex = in.u16();
  in.field(rule.szKeyWordRE);
  in.field(rule.szNumberRE);
  rule.usREFlag = in.u16();
}

}  // namespace

void encodeStyleRule(const INSPECDATA& rule, unsigned char (&out)[kStyleRuleBytes]) {
  le::ByteWriter w(out, sizeof out);
  w.u16(rule.usMode);
  w.field(rule.szStyleName);
  w.u16(rule.usOutlineStyleIndex);
  w.field(rule.szKeyWordRE);
  w.field(rule.szNumberRE);
  w.u16(rule.usREFlag);
}

void decodeStyleRule(le::ByteReader& in, INSPECDATA& rule) { decodeRule(in, rule); }
void decodeStyleRule(le::ByteReader& in, INSPECDATA11& rule) { decodeRule(in, rule); }

// The list order is the stored order. Nine words of 2 bytes make up the 18 of kVisualBytes, so a
// member added here changes the record length.
void decodeVisual(le::ByteReader& in, VISUALDATA& v) {
  for (uint16_t* field : {&v.usTitle, &v.usTEnding, &v.usHAlign, &v.usHUnits, &v.usHAlignValue,
                          &v.usVAlign, &v.usVAlignBeforeValue, &v.usVAlignAfterValue,
                          &v.usNextObject})
    *field = in.u16();
}

void encodeStyleName(const FIGUREDATA& name, unsigned char (&out)[kStyleNameBytes]) {
  le::ByteWriter w(out, sizeof out);
  w.field(name.szStyleName);
  // The record is 41 bytes and the name takes 33, which leaves 8. Zeros go there instead of the
  // item's pointers, so equal names give equal records.
  const unsigned char noLinks[kStyleNameBytes - kStyleNameSize] = {};
  w.bytes(noLinks, sizeof noLinks);
}

void decodeStyleName(le::ByteReader& in, FIGUREDATA& name) {
  in.field(name.szStyleName);
  in.skip(kStyleNameBytes - kStyleNameSize);  // links as they once stood in memory
}

}  // namespace qvx::rules
