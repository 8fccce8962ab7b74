// The conversion options on a command line, and the conversion they ask for.
#include "convert/conversion_flags.h"

#include <CLI/CLI.hpp>
#include <tuple>

#include "convert/source_text.h"

namespace smproc::tools {
namespace {

bool baseline_request(const std::vector<std::string>& words, Baseline* out,
                      std::string* err) {
  // No --baseline leaves *out as the request already had it.
  if (words.empty()) return true;
  const std::string& kind = words[0];
  if ((kind == "mean" || kind == "linear") && words.size() == 1) {
    // Only the kind is set; any seconds already in *out stay as they were.
    out->kind = kind == "mean" ? BaselineKind::kMean : BaselineKind::kLinear;
    return true;
  }
  // value_or(0) turns unparseable text into 0, which fails the > 0 test, so the dereference below
  // always has a value.
  if (kind == "pre-event" && words.size() == 2 &&
      parse_real(words[1]).value_or(0) > 0) {
    *out = {BaselineKind::kPreEvent, *parse_real(words[1])};
    return true;
  }
  *err = "--baseline: expected mean, linear or pre-event SECONDS (SECONDS > 0)";
  return false;
}

// `text` with a line break after the comma that ends each line of about
// `first` characters, then of 50.
std::string wrapped(const std::string& text, std::size_t first) {
  std::string out;
  // `line` counts the characters since the last break, including each piece's trailing ", ". Only
  // the first line uses `first` as its limit.
  std::size_t line = 0, limit = first;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find(", ", from);
    to = to == std::string::npos ? text.size() : to + 2;
    // A piece longer than the limit still starts a line of its own, since a break is taken only
    // after something is on the line. For example, with first 30 and 7-character pieces "abcde, ",
    // four fit (28) and the fifth would reach 35, so it starts a new line with a limit of 50.
    if (line > 0 && line + (to - from) > limit) {
      // Safe because line > 0 means the previous piece was appended, and every piece but the last
      // ends in ", ".
      out.pop_back();  // the space after the comma
      out += '\n';
      line = 0;
      limit = 50;
    }
    out.append(text, from, to - from);
    line += to - from;
    from = to;
  }
  return out;
}

}  // namespace

void add_conversion_options(CLI::App& app, ConversionFlags* flags,
                            const std::string& group) {
  // The options are gathered so that one loop can move them all under `group` afterwards.
  std::vector<CLI::Option*> added = {
      app.add_option("--format", flags->format,
                     "read every file as this format instead of telling\n"
                     "it from the content: " +
                         wrapped(format_options(), 30))
          ->option_text("NAME"),
      app.add_option("--window", flags->window,
                     "keep DURATION seconds from START seconds after\n"
                     "the record's first sample")
          ->expected(2)
          ->allow_extra_args(false)
          ->option_text("START DURATION"),
      app.add_flag("--fit", flags->fit,
                   "keep the 327.68 s (32768 samples) holding the most\n"
                   "Arias intensity, starting at least 10 s before its\n"
                   "5 % point where the record allows"),
      app.add_option("--baseline", flags->baseline,
                     "remove the whole-record mean, the mean of the\n"
                     "first SECONDS, or a least-squares line")
          ->expected(1, 2)
          ->allow_extra_args(false)
          ->option_text("mean|pre-event SECONDS|linear"),
      app.add_flag("--rotate", flags->rotate,
                   "rotate horizontals of known azimuth to north and\n"
                   "east"),
      app.add_option("--missing-vertical", flags->missing_vertical,
                     "convert a record of two horizontals with a UD of\n"
                     "zeros")
          ->option_text("zero"),
      app.add_option("--missing", flags->missing,
                     "convert a record that lacks any of NS, EW, UD with\n"
                     "zeros for each missing component (marked missing\n"
                     "in record.json); a single horizontal is NS or EW\n"
                     "by its azimuth, NS when not known")
          ->option_text("zero"),
      app.add_option("--unit", flags->unit,
                     "the acceleration unit of files that do not state\n"
                     "theirs (SAC): m/s^2, cm/s^2, g, nm/s^2 ...")
          ->option_text("UNIT"),
  };
  if (group.empty()) return;
  for (CLI::Option* option : added) option->group(group);
}

void settle_baseline(ConversionFlags* flags, std::vector<std::string>* inputs) {
  if (flags->baseline.size() == 2 && flags->baseline[0] != "pre-event") {
    inputs->insert(inputs->begin(), flags->baseline[1]);
    flags->baseline.pop_back();
  }
}

// Checks run in order and stop at the first failure, so fields set before it stay set in *request.
bool apply_conversion_flags(const ConversionFlags& f, FolderRequest* request,
                            std::string* err) {
  ConvertOptions& out = request->options;
  out.mapping.rotate = f.rotate;
  // Each tuple pairs an option's name with its parsed text and the mapping flag it sets; an empty
  // text means the option was not given.
  for (const auto& [name, value, wanted] :
       {std::tuple{"--missing-vertical", &f.missing_vertical,
                   &out.mapping.zero_vertical},
        std::tuple{"--missing", &f.missing, &out.mapping.zero_missing}}) {
    if (value->empty()) continue;
    if (*value != "zero") {
      *err = std::string(name) + ": expected zero, found " + *value;
      return false;
    }
    *wanted = true;
  }
  // Indexing [1] relies on --window having been parsed with exactly two values.
  if (!f.window.empty()) out.window = WindowRequest{f.window[0], f.window[1]};
  out.fit = f.fit;
  // The clash is checked after both are stored, so out.window is already set when this fails.
  if (f.fit && out.window) {
    *err = "--window and --fit: choose one";
    return false;
  }
  if (!baseline_request(f.baseline, &out.baseline, err)) return false;
  request->unit = f.unit;
  if (!f.format.empty()) {
    request->forced = format_from_option(f.format);
    if (!request->forced) {
      *err = "--format: expected one of " + format_options() + ", found " +
             f.format;
      return false;
    }
  }
  return true;
}

}  // namespace smproc::tools
