// The linguistic library's request block, its element and reply records and
// its exported entries: the one interface between lexkern and its callers.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define LX_EXTERN extern "C"
#else
#define LX_EXTERN
#endif
#define LX_API LX_EXTERN __attribute__((visibility("default")))

typedef uint8_t LX_UCHAR;
typedef uint16_t LX_USHORT;
typedef uint32_t LX_UINT;
typedef uint32_t LX_ULONG;
typedef uint8_t LX_BOOLBYTE;   // 0 or 1
typedef uint16_t LX_HNLPSERV;  // context handle: slot + 1, never 0
typedef uint16_t LX_HTOKEN;
typedef void* LXT_PBITMASK;

// Additional information of an element: five (length, data) pairs.
typedef struct LX_ADDINFO {
  LX_USHORT AbbrEOS;
  LX_USHORT HyphLength;
  LX_UCHAR* HyphData;
  LX_USHORT MorpLength;
  LX_UCHAR* MorpData;
  LX_USHORT DBPCLength;
  LX_UCHAR* DBPCData;
  LX_USHORT SynLength;
  LX_UCHAR* SynData;
  LX_USHORT UserLength;
  LX_UCHAR* UserData;
} LX_ADDINFO;

// One element of a request: a piece of text and its own return code.
typedef struct LX_ELEMENT {
  LX_UCHAR* lx_data_p;
  LX_ADDINFO* lx_info_p;
  LX_USHORT lx_data_len;
  LX_USHORT lx_rc;
  LX_UCHAR lx_type;  // 1: text the iterators walk
  LX_UCHAR lx_input_f;
  LX_UCHAR lx_trail;
  LX_UCHAR lx_databyte;
} LX_ELEMENT;

// One activated dictionary, written by function 9 into the reply area.
typedef struct LX_ACTIVATE_REPLY {
  LX_UCHAR dict_token;  // 1-20
  LX_UCHAR dict_type;
  LX_UCHAR dict_content;
  LX_UCHAR dict_version;
  LX_USHORT lang_code;
  const char* dict_name;  // full path kept in the context
} LX_ACTIVATE_REPLY;

#define LX_MAX_DICT_TKNS 20

// The request block. Member order as the interface fixes it; native pointers
// and natural alignment, so its size is sizeof(LX_CB), not the 305 bytes of
// a packed 32-bit block.
typedef struct LX_CB {
  LX_UCHAR lx_start_eyecat[6];
  LX_UCHAR lx_uchar_7;
  LX_UCHAR lx_uchar_8;
  LX_UCHAR* lx_puchar_1;
  LX_UCHAR* lx_puchar_2;
  LX_UCHAR* lx_puchar_3;
  LX_UCHAR* lx_puchar_4;
  LXT_PBITMASK lx_morph_mask_inp;
  LX_ELEMENT* lx_elements_p;
  LX_ELEMENT* lx_next_elemt_p;
  void* lx_alias_morph_reply_p;
  void* lx_alias_p;
  char* lx_dict_names_p;
  const void* lx_lang_codes_p;  // answered by 512: the built-in dictionary table
  LX_UCHAR* lx_next_char_p;
  void* lx_reply_p;
  void* lx_word_morph_reply_p;
  void* lx_first_newreq_tkn_p;
  // Handle pair of the first token (low half the context, high half the
  // token); a 32-bit value, not an address.
  LX_ULONG lx_first_tkn_p;
  LX_UINT lx_delivered_out_units;
  LX_UINT lx_out_units;
  LX_HNLPSERV lx_serv_area_p;
  LX_HTOKEN lx_hFirstToken;
  LX_UINT lx_reply_size;
  LX_UINT lx_reply_used;
  LX_UINT lx_unexpected_ln;
  LX_UINT lx_uint_1;
  LX_USHORT lx_abbr_tkns_ct;
  LX_USHORT lx_add_form_f;
  LX_USHORT lx_add_type_f;
  LX_USHORT lx_alias_len;
  LX_USHORT lx_alias_morph_reply_size;
  LX_USHORT lx_chars_left;
  LX_USHORT lx_conf_res;
  LX_USHORT lx_dict_tkns_ct;
  LX_USHORT lx_distance_meas;
  LX_USHORT lx_elements_ct;
  LX_USHORT lx_func_code;
  LX_USHORT lx_keep_point;
  LX_USHORT lx_lang_code;
  LX_USHORT lx_morph_form_id;
  LX_USHORT lx_morph_paradigm;
  LX_USHORT lx_num_cpg;
  LX_USHORT lx_pref_range;
  LX_USHORT lx_rc;
  LX_USHORT lx_rqst_type;  // 0 new request, 1 continuation
  LX_USHORT lx_stopw_tkns_ct;
  LX_USHORT lx_version_num;
  LX_USHORT lx_word_morph_reply_size;
  LX_USHORT lx_ushort_1;
  LX_USHORT lx_ushort_2;
  LX_USHORT lx_uint[LX_MAX_DICT_TKNS];
  LX_BOOLBYTE lx_alg_hyph_f;
  LX_BOOLBYTE lx_alg_only_f;
  LX_BOOLBYTE lx_art_checker_f;
  LX_BOOLBYTE lx_auto_aid_f;
  LX_BOOLBYTE lx_comp_aid_f;
  LX_BOOLBYTE lx_cont_reply_f;
  LX_BOOLBYTE lx_decompnd_further_f;
  LX_BOOLBYTE lx_morph_mask_f;
  LX_BOOLBYTE lx_morph_paradigm_f;
  LX_BOOLBYTE lx_morph_pcode_f;
  LX_BOOLBYTE lx_morph_pos_f;
  LX_BOOLBYTE lx_num_ignore_f;
  LX_BOOLBYTE lx_phonetic_f;
  LX_BOOLBYTE lx_pos_f;
  LX_BOOLBYTE lx_pref_hyphen_f;
  LX_BOOLBYTE lx_rep_word_aid_f;
  LX_BOOLBYTE lx_sent_begin_f;
  LX_BOOLBYTE lx_sentence_f;
  LX_BOOLBYTE lx_spell_ver_f;
  LX_BOOLBYTE lx_stopw_f;
  LX_BOOLBYTE lx_syn_inflect_f;
  LX_BOOLBYTE lx_synonym_f;
  LX_BOOLBYTE lx_txt_cont_f;
  LX_BOOLBYTE lx_wordde_f;
  LX_BOOLBYTE lx_wordex_f;
  LX_BOOLBYTE lx_wordre_f;
  LX_UCHAR lx_dict_tkns[LX_MAX_DICT_TKNS];
  LX_UCHAR lx_stopw_tkns[LX_MAX_DICT_TKNS];
  LX_UCHAR lx_abbr_tkns[LX_MAX_DICT_TKNS];
  LX_UCHAR lx_comp_position;
  LX_UCHAR lx_dict_found_in;
  LX_UCHAR lx_elt_format;  // 0 raw text elements, 1 word elements
  LX_UCHAR lx_lang_codes_ct;
  LX_UCHAR lx_morph_pcode[7];
  LX_UCHAR lx_morph_pos;
  LX_UCHAR lx_norm_method;
  LX_UCHAR lx_syn_pos;
  LX_UCHAR lx_tap_hi_level;
  char lx_unexpected_fn[9];  // module of the first fault, 8 characters and a NUL
  LX_UCHAR lx_word_mod_f;
  LX_UCHAR lx_end_eyecat[6];
} LX_CB;

typedef LX_CB* LX_CB_P;

// Return codes the callers test by number.
enum {
  LX_RC_OK = 73,
  LX_RC_NO_CONTEXT = 28,
  LX_RC_NULL_ARGUMENT = 25,
  LX_RC_NO_MEMORY = 60,
  LX_RC_UNEXPECTED = 86,
  LX_RC_CODE_PAGE = 109
};

// The single request entry: everything is answered in the block.
LX_API void NlpEntry(LX_CB_P cb);
// Context services by handle.
LX_API LX_USHORT NlpSetDictDef(LX_HNLPSERV handle, char* const* extensions);
LX_API LX_USHORT NlpSetSearchPath(LX_HNLPSERV handle, const char* path);
LX_API LX_USHORT NlpQrySearchPath(LX_HNLPSERV handle, const char** result);
LX_API LX_USHORT NlpRegisterCodePage(LX_HNLPSERV handle, LX_USHORT codePage,
                                     const LX_USHORT* table);
LX_API LX_USHORT NlpMixedMode(LX_HNLPSERV handle, LX_ULONG value);
// Lists the dictionaries of the search path the probe recognises: records of
// kind, content, level, language id (u16, unaligned) and the full path with
// its NUL; mode 1 lists the folders instead ("folder/;" each). *used counts
// the bytes written, *count the records.
LX_API LX_USHORT NlpFindDicts(LX_HNLPSERV handle, LX_UCHAR mode, void* buffer, LX_UINT bufferSize,
                              LX_UINT* used, LX_UINT* count);

// Token queries: walk the token list a tokenizing request left (from
// lx_hFirstToken) until the next request on the context. Each answers 73,
// 28 for an unknown context, 35 for a null or bad token handle, 25 for a
// null out pointer. Addresses and property values are pointer-sized.
typedef uintptr_t LX_UPTR;
LX_API LX_USHORT NlpGetNextToken(LX_HNLPSERV handle, LX_HTOKEN token, LX_HTOKEN* next);
LX_API LX_USHORT NlpGetPrevToken(LX_HNLPSERV handle, LX_HTOKEN token, LX_HTOKEN* prev);
LX_API LX_USHORT NlpGetTokenType(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT* type);
LX_API LX_USHORT NlpGetNumTrail(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT* trail);
LX_API LX_USHORT NlpGetContent(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT* content);
LX_API LX_USHORT NlpGetStringFlag(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT* flags);
LX_API LX_USHORT NlpGetStringAddr(LX_HNLPSERV handle, LX_HTOKEN token, LX_UPTR* address);
LX_API LX_USHORT NlpGetTokenLen(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT selector,
                                LX_USHORT* length);
LX_API LX_USHORT NlpGetString(LX_HNLPSERV handle, LX_HTOKEN token, void* buffer, LX_UINT size,
                              LX_USHORT selector);
LX_API LX_USHORT NlpGetBeginType(LX_HNLPSERV handle, LX_HTOKEN token, LX_UINT* type);
LX_API LX_USHORT NlpGetNumComponent(LX_HNLPSERV handle, LX_HTOKEN token, LX_UINT* count);
LX_API LX_USHORT NlpGetComponent(LX_HNLPSERV handle, LX_HTOKEN token, LX_UINT n,
                                 LX_HTOKEN* component);
LX_API LX_USHORT NlpGetFirstProperty(LX_HNLPSERV handle, LX_HTOKEN token, LX_UINT id,
                                     LX_HTOKEN* property);
LX_API LX_USHORT NlpGetNextProperty(LX_HNLPSERV handle, LX_HTOKEN property, LX_UINT id,
                                    LX_HTOKEN* next);
LX_API LX_USHORT NlpGetPval(LX_HNLPSERV handle, LX_HTOKEN property, LX_USHORT* id,
                            LX_UPTR* value);

// Delimiter table and boundary rule of the word breaker. NlpIsDelimiter
// answers 97 when the character (a byte of the current code page, or a
// two-byte value) delimits between its neighbours, 98 when it does not, 108
// for a hyphen between two non-delimiters that are not both digits; the
// caller keeps the pair state (start 0). 28 unknown context, 5 null table,
// buffer or pair state, 60 no memory.
LX_API LX_USHORT NlpIsDelimiter(LX_HNLPSERV handle, LX_ULONG previous, LX_ULONG character,
                                LX_ULONG next, LX_ULONG reserved, LX_ULONG* pairState);
LX_API LX_USHORT NlpSetDelimTable(LX_HNLPSERV handle, const void* table, LX_ULONG length);
LX_API LX_USHORT NlpQryDelimTable(LX_HNLPSERV handle, void* buffer, LX_ULONG length);
