// The dictionary access module `lxqdamn` (bin/lxqdamn.so), loaded by name by
// the linguistic library: it keeps user dictionaries (kinds 8, 9 and 11, and
// the work dictionaries text word lists are read into). These are exactly
// the types the library calls its entries through.
#pragma once
#include <cstdint>

#include "qvx/export.h"

// Answers of the entries (0 is success).
enum QvxDamAnswer : uint16_t {
  kQvxDamOk = 0,
  kQvxDamFailed = 4,       // cannot open, read or write; unknown dictionary value
  kQvxDamNotSaved = 5,     // closed, but the file could not be written
  kQvxDamNoFurther = 6,    // no further term
  kQvxDamExists = 7,       // the file to create exists
  kQvxDamNoMemory = 11,
  kQvxDamBadFile = 13,     // not a dictionary of the module, or damaged
  kQvxDamTermThere = 17,   // insert: the term is already there
  kQvxDamNotFound = 18,
};

// Positioning modes of NlpFndTermDam.
enum QvxDamMode : uint16_t {
  kQvxDamExact = 0,
  kQvxDamAtOrAfter = 1,  // an empty key: before the first term
  kQvxDamFirstLetter = 2,
};

// The entry a positioning reports and NlpRetEntryDam copies: the term's
// length byte, the term, then the information block. Its length is reported
// by the positioning entries; NlpRetEntryDam takes the buffer's size in
// *entryLength and answers 4 (with the needed length) when it is smaller.
typedef uint16_t (*NlpInitDamFn)(uint16_t* moduleValue);
typedef uint16_t (*NlpTermDamFn)(uint16_t moduleValue);
typedef uint16_t (*NlpBuildDamFn)(uint16_t moduleValue, const char* name, uint32_t, uint32_t,
                                  uint16_t* further, uint32_t* dictionary);
typedef uint16_t (*NlpOpenDamFn)(uint16_t moduleValue, const char* name, uint32_t, uint32_t,
                                 uint32_t* dictionary, uint16_t* kind, uint16_t* level,
                                 uint16_t* language, uint16_t* count, uint16_t* r5, uint16_t* r6);
typedef uint16_t (*NlpCloseDamFn)(uint16_t moduleValue, uint32_t dictionary);
typedef uint16_t (*NlpFndTermDamFn)(uint16_t moduleValue, uint32_t dictionary, uint16_t mode,
                                    const uint8_t* key, uint16_t* keyLength, uint16_t* flags,
                                    uint16_t* entryLength);
typedef uint16_t (*NlpNxtPrvDamFn)(uint16_t moduleValue, uint32_t dictionary, uint16_t direction,
                                   const uint8_t* key, uint16_t* keyLength, uint16_t* flags,
                                   uint16_t* entryLength);
typedef uint16_t (*NlpInsEntryDamFn)(uint16_t moduleValue, uint32_t dictionary, const uint8_t* term,
                                     uint16_t termLength, const uint8_t* info, uint16_t infoLength,
                                     uint16_t* flags);
typedef NlpInsEntryDamFn NlpUpdEntryDamFn;
typedef uint16_t (*NlpDelEntryDamFn)(uint16_t moduleValue, uint32_t dictionary, const uint8_t* term,
                                     uint16_t termLength);
typedef uint16_t (*NlpRetEntryDamFn)(uint16_t moduleValue, uint32_t dictionary, uint32_t, uint32_t,
                                     uint16_t* entryLength, uint8_t* buffer, uint16_t* flags);
// *result: 2 when the word sorts after every word that begins with the key
// (a walk in term order is past the key), else 1 (the key is a prefix of
// the word, or the walk has not reached the key yet).
typedef uint16_t (*NlpCompTermsDamFn)(uint16_t moduleValue, uint32_t dictionary, uint32_t,
                                      const uint8_t* key, uint16_t keyLength, const uint8_t* word,
                                      uint16_t wordLength, uint16_t* result);
typedef uint16_t (*NlpFlushDamFn)(uint16_t moduleValue, uint32_t dictionary);
// 0 with *result 1 and the three filled when the file is the module's; 0
// with *result 0 when it is not; 4 when it cannot be read.
typedef uint16_t (*NlpValidateDamFn)(const char* name, uint16_t* result, uint8_t* kind,
                                     uint8_t* level, uint16_t* language);

QVX_API uint16_t NlpInitDam(uint16_t* moduleValue);
QVX_API uint16_t NlpTermDam(uint16_t moduleValue);
QVX_API uint16_t NlpBuildDam(uint16_t moduleValue, const char* name, uint32_t, uint32_t,
                             uint16_t* further, uint32_t* dictionary);
QVX_API uint16_t NlpOpenDam(uint16_t moduleValue, const char* name, uint32_t, uint32_t,
                            uint32_t* dictionary, uint16_t* kind, uint16_t* level,
                            uint16_t* language, uint16_t* count, uint16_t* r5, uint16_t* r6);
QVX_API uint16_t NlpCloseDam(uint16_t moduleValue, uint32_t dictionary);
QVX_API uint16_t NlpFndTermDam(uint16_t moduleValue, uint32_t dictionary, uint16_t mode,
                               const uint8_t* key, uint16_t* keyLength, uint16_t* flags,
                               uint16_t* entryLength);
QVX_API uint16_t NlpNxtPrvDam(uint16_t moduleValue, uint32_t dictionary, uint16_t direction,
                              const uint8_t* key, uint16_t* keyLength, uint16_t* flags,
                              uint16_t* entryLength);
QVX_API uint16_t NlpInsEntryDam(uint16_t moduleValue, uint32_t dictionary, const uint8_t* term,
                                uint16_t termLength, const uint8_t* info, uint16_t infoLength,
                                uint16_t* flags);
QVX_API uint16_t NlpUpdEntryDam(uint16_t moduleValue, uint32_t dictionary, const uint8_t* term,
                                uint16_t termLength, const uint8_t* info, uint16_t infoLength,
                                uint16_t* flags);
QVX_API uint16_t NlpDelEntryDam(uint16_t moduleValue, uint32_t dictionary, const uint8_t* term,
                                uint16_t termLength);
QVX_API uint16_t NlpRetEntryDam(uint16_t moduleValue, uint32_t dictionary, uint32_t, uint32_t,
                                uint16_t* entryLength, uint8_t* buffer, uint16_t* flags);
QVX_API uint16_t NlpCompTermsDam(uint16_t moduleValue, uint32_t dictionary, uint32_t,
                                 const uint8_t* key, uint16_t keyLength, const uint8_t* word,
                                 uint16_t wordLength, uint16_t* result);
QVX_API uint16_t NlpFlushDam(uint16_t moduleValue, uint32_t dictionary);
QVX_API uint16_t NlpValidateDam(const char* name, uint16_t* result, uint8_t* kind, uint8_t* level,
                                uint16_t* language);
