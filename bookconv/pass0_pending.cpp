// INTERIM: the block-tag handlers that are not built yet. Until a handler
// lands (in its own file), its tag takes the path of a tag that pass 0 does
// not accept where it stands: message -5276 with the tag's text, and pass 0
// stops. Remove a handler's line here when its real definition is added.
#include "pass0_handlers.h"

namespace qvx::conv {
namespace {

// Every handler below ends here. Only the token's text is handed on, and the result of
// rejectBlockTag goes back unchanged, so the caller of a handler gets the same answer as for a tag
// that was rejected directly.
int16_t pending(buffer* token) { return rejectBlockTag(token->bufferPtr); }

}  // namespace

// The shape with no parameters behind the two buffers. Parameters other than token stay unnamed
// because the body reads none of them. The macro yields a whole function body, so its uses take no
// semicolon.
#define QVX_PENDING(name)                                                       \
  int16_t name(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*) { \
    return pending(token);                                                   \
  }
// As above, with one int16_t pointer at the end; it is neither read nor written here, so the
// caller's value stays as it was.
#define QVX_PENDING_AHEAD(name)                                                          \
  int16_t name(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*, int16_t*) { \
    return pending(token);                                                            \
  }
// The alert shape: three numbers by value follow the buffers, and no pointer.
#define QVX_PENDING_ALERT(name)                                                          \
  int16_t name(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*, int16_t, \
               uint16_t, uint16_t) {                                                     \
    return pending(token);                                                            \
  }

// Each line expands to a complete function with external linkage in qvx::conv. A second definition
// with the same parameters in another source file would therefore clash at link time, while one
// with different parameters would be a separate overload and leave this one in use.
QVX_PENDING(HandleDiscard)
QVX_PENDING(HandleAddress)
QVX_PENDING_AHEAD(HandleAuthor)
QVX_PENDING(HandleBifdoc)
QVX_PENDING_AHEAD(HandleDate)
QVX_PENDING(HandleDocDesc)
QVX_PENDING_AHEAD(HandleDocnum)
QVX_PENDING(HandleLDesc)
QVX_PENDING(HandleRevision)
QVX_PENDING(HandleVersion)
QVX_PENDING_AHEAD(HandleTicomment)
QVX_PENDING_AHEAD(HandleTipage)
QVX_PENDING_AHEAD(HandleTitle)
QVX_PENDING_AHEAD(HandleToc)
QVX_PENDING_AHEAD(HandleFiglist)
QVX_PENDING_AHEAD(HandleTlist)
QVX_PENDING_AHEAD(HandleTopics)
QVX_PENDING_AHEAD(HandleHeaders)
QVX_PENDING(HandleHeader)
QVX_PENDING(HandleFooter)
QVX_PENDING_AHEAD(HandleIndex)
QVX_PENDING_ALERT(HandleCaution)
QVX_PENDING_ALERT(HandleWarning)
QVX_PENDING_ALERT(HandleNote)
QVX_PENDING_ALERT(HandleDanger)
QVX_PENDING(HandleArtalt)
QVX_PENDING(HandleLines)
QVX_PENDING(HandleXmp)
QVX_PENDING(HandleFn)
QVX_PENDING(HandleFig)
QVX_PENDING(CreateTable)

int16_t HandleP(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*, int16_t*, int16_t,
                uint16_t, uint16_t) {
  // Written out because the pointer and the three numbers together fit none of the macros.
  return pending(token);
}
// Here the number comes before the pointer, the reverse of HandleP's order.
int16_t HandleFigcap(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*, int16_t,
                     int16_t*) {
  return pending(token);
}
int16_t HandleOL(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*, int16_t*, int16_t,
                 uint16_t, int16_t, const char*, int16_t) {
  return pending(token);
}
int16_t HandleUL(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*, int16_t*, int16_t,
                 uint16_t, int16_t, const char*, int16_t) {
  return pending(token);
}
// Differs from HandleOL and HandleUL by having no const char* before the last number.
int16_t HandleSL(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*, int16_t*, int16_t,
                 uint16_t, int16_t, int16_t) {
  return pending(token);
}
// Shares its parameter list with HandleGL; unlike the other lists, no int16_t stands between the
// pointer and the uint16_t.
int16_t HandleDL(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*, int16_t*, uint16_t,
                 int16_t, int16_t) {
  return pending(token);
}
int16_t HandleGL(Q7Global*, Q7UniStrings*, Q7FileIO*, buffer* token, buffer*, int16_t*, uint16_t,
                 int16_t, int16_t) {
  return pending(token);
}

}  // namespace qvx::conv
