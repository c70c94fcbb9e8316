// A caller's file-operation table for the filter kernel that works on the file
// system, counts the reads of one watched file and the largest size any other
// file reaches, and can make writes fail.
#pragma once
#include <cstdint>
#include <string>

#include "qvx/j7j.h"

namespace qvx::slid::test {

enum class WriteFault { None, Fails, WritesNothing };

struct FileCounts {
  std::string watched;          // the file whose reads are counted
  int64_t watchedReads = 0;
  int64_t otherLargest = 0;     // largest end of a write to another file
  int64_t otherFilesOpened = 0; // opens of other files, for creation
  WriteFault writeFault = WriteFault::None;
};

FileCounts& Counts();
// Resets the counts and watches `path`.
void WatchFile(const std::string& path);
// The table, null-ended, as RunConversion's Call::ifs takes it.
const J7JIfsProc* CountingTable();

}  // namespace qvx::slid::test
