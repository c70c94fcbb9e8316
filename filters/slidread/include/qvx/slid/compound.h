// The compound document reader: opens a structured-storage file, finds a
// stream by name or by a path of storage names, and reads it by bytes or
// blocks with seeking, in bounded memory. Needs the paged file layer set up
// (PagedFileInit): the sector list of a large stream lives in a paged
// temporary file in the intermediate file's folder.
#pragma once
#include <cstdint>

#include "qvx/slid/pagedfile.h"

namespace qvx::slid {

constexpr int kMaxDocuments = 2;
constexpr int kMaxStreams = 16;

// Every operation answers -1 on a failure, after handing the document's
// callback (when it has one) the code: 1 cannot open, 5 no free slot,
// 8 out of memory, 9 damaged or not a compound document, 10 a large
// stream's sector list could not be written for a full disk.
int32_t CompoundOpen(const char* path, ErrorCallback onError);
int32_t CompoundOpenStreamByName(int32_t doc, const char* name);
// `names`: zero-terminated names ended by an empty one, storages from the
// root down, then the stream. A name not found answers -1 without a report.
int32_t CompoundOpenStreamByPath(int32_t doc, const char* names);
int32_t DirectoryOpen(int32_t doc);
int32_t StreamGetByte(int32_t s);
int32_t StreamRead(int32_t s, void* buffer, int32_t count);
int64_t StreamTell(int32_t s);
int64_t StreamSeek(int32_t s, int64_t pos);
int64_t StreamSize(int32_t s);
int32_t StreamDocument(int32_t s);
int32_t StreamClose(int32_t s);
int32_t CompoundClose(int32_t doc);
// The allocation-table entry of sector n, or -1 beyond the table.
int32_t NextSector(int32_t doc, int32_t n);

}  // namespace qvx::slid
