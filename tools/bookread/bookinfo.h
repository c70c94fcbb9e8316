// What a book is: its title, language and code page from its header
// records, its counts and the size of its parts from its headers.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "picturepart.h"

namespace qvx::bookread {

// Pairs of a name and its value, in the order they are shown.
std::vector<std::pair<std::string, std::string>> bookInfo(const Book& book, const PicturePart& pictures);

}  // namespace qvx::bookread
