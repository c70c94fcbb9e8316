// One pass of every compound reader over a file, for the fuzz target and the
// fuzz test: the directory, streams by name and by path, bytes, blocks and
// seeks, each checked against the stream's size.
#pragma once
#include <cstdint>
#include <string>

namespace qvx::slid::test {

// Answers false when a reader broke a promise (bytes past a stream's size, a
// position past it). Needs the paged file layer set up; closes what it opens.
bool ExerciseCompound(const std::string& path, uint32_t seed);

}  // namespace qvx::slid::test
