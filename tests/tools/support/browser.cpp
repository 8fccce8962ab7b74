/*
 * Runs a headless Chromium child process for the rendering tests. Each of screenshot, print_to_pdf
 * and dump_dom calls run, which passes fixed flags, then the caller's flags, then the URL. run
 * keeps the standard-error lines that carry console output and takes standard output as the DOM;
 * each caller then adds its own failure when its output is missing. find_chromium searches PATH,
 * and pdf_pages and png_size read results back from the output bytes.
 */
#include "tools/support/browser.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "support/child_process.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

// The working directory is the profile's parent, and the URL goes last so that every flag in
// `extra` comes before it.
BrowserRun run(const std::string& chromium, const std::string& url,
               const fs::path& profile, std::vector<std::string> extra) {
  ChildSetup options;
  options.cwd = profile.parent_path();
  options.argv = {"--headless", "--no-sandbox", "--disable-gpu",
                  "--disable-quic", "--no-first-run",
                  "--disable-background-networking",
                  "--disable-component-update", "--disable-sync",
                  // Console messages go to standard error, as
                  // "[...:INFO:CONSOLE(12)] "text", source: URL (12)".
                  "--enable-logging=stderr", "--v=0",
                  "--user-data-dir=" + profile.string()};
  options.argv.insert(options.argv.end(), extra.begin(), extra.end());
  options.argv.push_back(url);
  const ChildResult r = run_child(chromium, options);
  BrowserRun result;
  std::size_t start = 0;
  // Splits standard error on newlines; a last line with no newline still ends at size(), because
  // min clamps find's npos. Example: "a\nb" gives "a" then "b".
  while (start < r.err.size()) {
    const std::size_t end = std::min(r.err.find('\n', start), r.err.size());
    const std::string line = r.err.substr(start, end - start);
    if (line.find(":CONSOLE") != std::string::npos)
      result.console.push_back(line);
    start = end + 1;
  }
  result.dom = r.out;
  // An abnormal end or a nonzero status is a failure, quoting at most the first 500 characters of
  // standard error.
  if (!r.exited || r.exit_status != 0) {
    result.failure = r.how_ended() + ": " + r.err.substr(0, 500);
  }
  return result;
}

}  // namespace

std::string find_chromium() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  // Both names are tried in every PATH directory before the next name is tried. Example: PATH
  // "/usr/bin:/bin" tries /usr/bin/chromium and /bin/chromium, then /usr/bin/chromium-browser.
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::size_t start = 0;
    // The <= bound makes an empty PATH, or a leading, doubled or trailing colon, give an empty
    // directory, so the bare name is checked against the working directory.
    while (start <= dirs.size()) {
      const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
      const fs::path candidate =
          fs::path(dirs.substr(start, colon - start)) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
      start = colon + 1;
    }
  }
  return "";
}

BrowserRun screenshot(const std::string& chromium, const std::string& url,
                      const fs::path& png, int width, int height,
                      const fs::path& profile) {
  BrowserRun r = run(chromium, url, profile,
                     {"--screenshot=" + png.string(),
                      "--window-size=" + std::to_string(width) + "," +
                          std::to_string(height)});
  // A failure from the run is kept; the missing-file message is added only when the browser
  // reported success.
  if (r.failure.empty() && !fs::exists(png))
    r.failure = "no screenshot came out";
  return r;
}

BrowserRun print_to_pdf(const std::string& chromium, const std::string& url,
                        const fs::path& pdf, const fs::path& profile) {
  BrowserRun r =
      run(chromium, url, profile,
          {"--print-to-pdf=" + pdf.string(), "--no-pdf-header-footer"});
  if (r.failure.empty() && !fs::exists(pdf)) r.failure = "no PDF came out";
  return r;
}

std::size_t pdf_pages(const std::string& pdf) {
  std::size_t pages = 0;
  // The page tree's "/Type /Pages" shares this prefix, so a match followed by 's' is skipped; a
  // match at the very end counts as a page.
  const std::string page = "/Type /Page";
  for (std::size_t at = pdf.find(page); at != std::string::npos;
       at = pdf.find(page, at + page.size())) {
    const char next =
        at + page.size() < pdf.size() ? pdf[at + page.size()] : ' ';
    if (next != 's') ++pages;
  }
  return pages;
}

BrowserRun dump_dom(const std::string& chromium, const std::string& url,
                    const fs::path& profile) {
  BrowserRun r = run(chromium, url, profile, {"--dump-dom"});
  if (r.failure.empty() && r.dom.empty()) r.failure = "no DOM came out";
  return r;
}

std::pair<unsigned, unsigned> png_size(const std::string& png) {
  auto be32 = [&](std::size_t at) {
    unsigned v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      v = v << 8 | static_cast<unsigned char>(png[at + i]);
    }
    return v;
  };
  // A PNG's 8-byte signature is followed by the IHDR length and type, so width is at byte 16 and
  // height at 20, big-endian: bytes 00 00 03 20 give 800. The string must hold at least 24 bytes.
  return {be32(16), be32(20)};
}

}  // namespace smproc::testing
