/*
 * Reads a record file with a parser of its own, independent of the program's reader: two header
 * lines are skipped, then blank-separated numbers are converted with std::from_chars until the
 * text ends or a token cannot be read.
 */
#include "support/record_fixture.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace smproc::testing {

std::vector<double> read_record(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  std::stringstream rest;
  rest << in.rdbuf();
  const std::string text = rest.str();
  std::vector<double> samples;
  const char* p = text.data();
  const char* const end = text.data() + text.size();
  while (true) {
    while (p != end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p == end) break;
    double value = 0.0;
    const auto [next, ec] = std::from_chars(p, end, value);
    // Stops at the first token that std::from_chars rejects, a leading '+' among them, and keeps
    // the samples read so far.
    if (ec != std::errc()) break;
    samples.push_back(value);
    p = next;
  }
  return samples;
}

}  // namespace smproc::testing
