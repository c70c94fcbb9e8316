// What the presentation filter's file-layer tests share: the standard
// compound fixture, a conversion to run the layers in, and a recorder of the
// codes handed to an error callback.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cfbwriter.h"
#include "filter_test_support.h"

namespace qvx::slid::test {

// n bytes that differ from stream to stream (`seed`) and along the stream.
std::string SeededBytes(size_t n, uint32_t seed);

// The standard fixture: streams of 100 KiB ("PP40"), 4095 bytes ("Mini") and
// 4096 bytes ("Edge") at the top, a storage "Folder" with two streams and a
// storage "Deep" holding "Leaf", and an empty stream: a directory over three
// sectors and an allocation table of 110 sectors (one extension sector),
// most of their entries free.
std::vector<CfbNode> StandardTree();
CfbOptions StandardOptions();

// The codes the recorder was handed since the last Clear.
std::vector<int32_t>& Reported();
void RecordCode(int32_t code);

// Runs `body` in a conversion whose temporary files go to `dir`, with the
// paged file layer set up for 4 files; `ifs` is the caller's file table.
int32_t RunInConversion(const filt::test::TempDir& dir, const std::function<void()>& body,
                        const J7JIfsProc* ifs = nullptr);

// Names in `dir` that the layers made (temporary names).
std::vector<std::string> TemporaryFiles(const filt::test::TempDir& dir);

// The names of a "/"-joined path as the look-up by path takes them.
std::string PathList(const std::string& path);

// Reads a whole stream through StreamRead in pieces of `piece` bytes.
std::string ReadWhole(int32_t stream, int32_t piece = 1000);

}  // namespace qvx::slid::test
