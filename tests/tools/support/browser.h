// Headless Chromium for the rendering tests: finding it, taking a
// screenshot of a page, dumping a page's DOM after its scripts ran, and the
// console messages the page logged.
#ifndef SMPROC_TESTS_TOOLS_SUPPORT_BROWSER_H_
#define SMPROC_TESTS_TOOLS_SUPPORT_BROWSER_H_

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace smproc::testing {

// The chromium (or chromium-browser) program on the PATH; "" when none.
std::string find_chromium();

struct BrowserRun {
  std::string failure;               // "" when the browser did its work
  std::string dom;                   // the dumped DOM (dump_dom runs)
  std::vector<std::string> console;  // every console message the page logged
};

// Opens `url` in headless Chromium with a fresh profile under `profile`
// and saves a screenshot of a window of the given size to `png`.
BrowserRun screenshot(const std::string& chromium, const std::string& url,
                      const std::filesystem::path& png, int width, int height,
                      const std::filesystem::path& profile);

// Opens `url` and prints it to `pdf` as the browser prints a page.
BrowserRun print_to_pdf(const std::string& chromium, const std::string& url,
                        const std::filesystem::path& pdf,
                        const std::filesystem::path& profile);

// The number of pages of a PDF (its page objects).
std::size_t pdf_pages(const std::string& pdf);

// Opens `url` and returns the DOM once the page has loaded.
BrowserRun dump_dom(const std::string& chromium, const std::string& url,
                    const std::filesystem::path& profile);

// Width and height from a PNG's header chunk.
std::pair<unsigned, unsigned> png_size(const std::string& png);

}  // namespace smproc::testing

#endif  // SMPROC_TESTS_TOOLS_SUPPORT_BROWSER_H_
