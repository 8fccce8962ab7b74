// smbatch --report and the plots in a browser: the page's table and plots
// for a batch of real and synthetic records, and headless Chromium drawing
// every plot kind and the page, sorting its table, without a console
// message. The browser checks skip where Chromium is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "tools/support/browser.h"
#include "tools/support/svg_checks.h"
#include "tools/support/xml_tree.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// Record files in smconvert's layout holding a 2 Hz burst under a sine
// envelope from 10 s to 40 s of `amplitude` gal (EW 0.8, UD 0.4 times);
// NS ends on a sample of `last_ns` gal.
void write_burst_record(const fs::path& dir, const std::string& station,
                        double amplitude, double last_ns = 0) {
  fs::create_directories(dir);
  const char* names[] = {"NS", "EW", "UD"};
  const double scale[] = {1, 0.8, 0.4};
  for (int k = 0; k < 3; ++k) {
    std::string text = "Station " + station + " " + names[k] +
                       " component acceleration (gal) from test burst\n"
                       "Origin 2020/01/01 00:00:00 JST M5.0, 100Hz\n";
    for (int i = 0; i < 6000; ++i) {
      const double t = i * 0.01;
      double v = t < 10 || t > 40
                     ? 0
                     : amplitude * scale[k] * std::sin(kPi * (t - 10) / 30) *
                           std::sin(2 * kPi * 2 * t);
      if (k == 0 && i == 5999) v = last_ns;
      text.append(" ").append(std::to_string(v));
      if ((i + 1) % 5 == 0) text.push_back('\n');
    }
    write_file(dir / (std::string("qm_velard") + names[k]), text);
  }
}

// Runs smbatch in `root` with one of the example answer scripts, copies
// under `runs` and the report `report`, over `folders`.
ChildResult run_batch(const fs::path& root, const std::string& answers,
                      const std::string& runs, const std::string& report,
                      const std::vector<std::string>& folders) {
  ChildSetup batch;
  batch.cwd = root;
  batch.argv = {"--answers",
                std::string(SMPROC_SOURCE_DIR) +
                    "/examples/knet-aom006/answers/" + answers,
                "-o",
                runs,
                "--report",
                report};
  batch.argv.insert(batch.argv.end(), folders.begin(), folders.end());
  return run_child(SMBATCH_BINARY, batch);
}

// One batch for all the tests here: AOM006 (a real K-NET record), two
// bursts of 50 and 10 gal, a folder without its UD file and a burst whose
// NS ends on a 2000 gal sample (a record cut at a spike), run with the
// velocity answers; returns the report's path.
const fs::path& batch_report() {
  static ScratchDir dir;  // removed when the tests end
  static const fs::path report = [] {
    const fs::path root = dir.path();
    ChildSetup convert;
    convert.cwd = root;
    convert.argv = {
        std::string(SMPROC_SOURCE_DIR) + "/tests/tools/data/AOM0061801241951",
        "-o", "aom006"};
    fs::create_directories(root / "aom006");
    EXPECT_EQ(run_child(SMCONVERT_BINARY, convert).how_ended(), "exit 0");
    write_burst_record(root / "strong", "SYN050", 50);
    write_burst_record(root / "weak", "SYN010", 10);
    write_burst_record(root / "broken", "SYNXXX", 1);
    fs::remove(root / "broken" / "qm_velardUD");
    write_burst_record(root / "cut", "SYNCUT", 10, 2000);
    const ChildResult r =
        run_batch(root, "velocity.txt", "runs", "report.html",
                  {"strong", "weak", "aom006", "broken", "cut"});
    EXPECT_EQ(r.how_ended(), "exit 1") << r.err;  // one folder failed
    EXPECT_NE(r.out.find("report written to report.html"), std::string::npos)
        << r.out;
    return root / "report.html";
  }();
  return report;
}

// The report's table as rows of cells (the data-value of each; the text
// shown, with `shown`) keyed by the column's data-key, in the order of the
// rows.
std::vector<std::map<std::string, std::string>> table_rows(
    const std::string& html, std::vector<std::string>* row_classes = nullptr,
    bool shown = false) {
  const std::size_t start = html.find("<table id=\"records\">");
  const std::size_t end = html.find("</table>", start);
  EXPECT_NE(start, std::string::npos);
  XmlElement table;
  std::string err;
  EXPECT_TRUE(parse_xml(html.substr(start, end + 8 - start), &table, &err))
      << err;
  std::vector<std::string> keys;
  for (const XmlElement* th : find_elements(
           table, [](const XmlElement& e) { return e.name == "th"; })) {
    keys.push_back(th->attribute("data-key"));
  }
  std::vector<std::map<std::string, std::string>> rows;
  for (const XmlElement* tr : find_elements(table, [](const XmlElement& e) {
         return e.name == "tr" && !e.children.empty() &&
                e.children.front().name == "td";
       })) {
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < tr->children.size() && i < keys.size(); ++i) {
      const XmlElement& cell = tr->children[i];
      row[keys[i]] = shown ? cell.text : cell.attribute("data-value");
    }
    rows.push_back(row);
    if (row_classes) row_classes->push_back(tr->attribute("class"));
  }
  return rows;
}

TEST(ReportTest, OnePageWithEveryRecordsMeasuresPlotsAndFailures) {
  const std::string html = read_file(batch_report());
  std::vector<std::string> classes;
  const auto rows = table_rows(html, &classes);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[2].at("folder"), "aom006");
  EXPECT_EQ(rows[2].at("station"), "AOM006");
  EXPECT_EQ(rows[2].at("status"), "succeeded");
  // The K-NET file's own header peaks (Max. Acc.), about the record's mean;
  // the page measures the record band-passed as the answers ask
  // (0.1-0.2 to 20-25 Hz), which moves them by less than 2 %.
  EXPECT_NEAR(std::stod(rows[2].at("pga_NS")), 32.196, 0.02 * 32.196);
  EXPECT_NEAR(std::stod(rows[2].at("pga_EW")), 32.940, 0.02 * 32.940);
  EXPECT_NEAR(std::stod(rows[2].at("pga_UD")), 14.425, 0.02 * 14.425);
  for (std::size_t i = 0; i < 3; ++i) {
    for (const char* key : {"pgv_NS", "psa_0.2", "psa_1", "psa_3", "d595_NS"}) {
      EXPECT_FALSE(rows[i].at(key).empty()) << rows[i].at("folder") << key;
    }
  }
  // The bursts: PGA as written (the envelope's top falls on a sample of
  // the sine's crest only nearly), D5-95 inside the 30 s burst.
  EXPECT_NEAR(std::stod(rows[0].at("pga_NS")), 50, 0.5);
  EXPECT_NEAR(std::stod(rows[1].at("pga_EW")), 8, 0.1);
  EXPECT_GT(std::stod(rows[0].at("d595_NS")), 15);
  EXPECT_LT(std::stod(rows[0].at("d595_NS")), 30);
  // Ten times the input, ten times every response.
  EXPECT_NEAR(std::stod(rows[0].at("psa_1")) / std::stod(rows[1].at("psa_1")),
              5, 0.001);
  // The failed folder: listed with its reason, no measures.
  EXPECT_EQ(classes[3], "failed");
  EXPECT_EQ(rows[3].at("status"), "failed");
  EXPECT_EQ(rows[3].at("pga_NS"), "");
  EXPECT_NE(html.find("record file missing: qm_velardUD"), std::string::npos);

  // The cut record's NS peak lies on its last sample: its cell is marked
  // and its section says so; no other peak on the page is.
  std::vector<std::string> edge_cells;
  for (std::size_t at = html.find("class=\"number edge\"");
       at != std::string::npos;
       at = html.find("class=\"number edge\"", at + 1)) {
    edge_cells.push_back(html.substr(at, html.find("</td>", at) - at));
  }
  ASSERT_EQ(edge_cells.size(), 1u);
  EXPECT_NE(edge_cells[0].find(">⚑</span>"), std::string::npos)
      << edge_cells[0];
  EXPECT_NEAR(std::stod(rows[4].at("pga_NS")), 900, 300);
  const std::size_t cut = html.find("<section id=\"r5\">");
  const std::size_t note = html.find("<p class=\"note edge-peak\">");
  EXPECT_GT(note, cut);
  EXPECT_EQ(html.find("<p class=\"note edge-peak\">", note + 1),
            std::string::npos);
  const std::string said = html.substr(note, html.find("</p>", note) - note);
  EXPECT_NE(said.find("⚑ Peak on the record&apos;s first or last sample: "
                      "PGA NS;"),
            std::string::npos)
      << said;

  // The response spectra say what they were measured from: the converted
  // record's full-rate copy, the bursts' record files.
  EXPECT_NE(html.find("Response spectra, 5 % damping · full_rate.f64, "
                      "processed<"),
            std::string::npos);
  EXPECT_NE(html.find("Response spectra, 5 % damping · record files, "
                      "processed<"),
            std::string::npos);

  // Each record that ran: waveform, spectrum and response spectrum inline,
  // titled with its station.
  std::size_t svgs = 0;
  for (std::size_t at = html.find("<svg"); at != std::string::npos;
       at = html.find("<svg", at + 1)) {
    ++svgs;
  }
  EXPECT_EQ(svgs, 12u);
  for (const char* title :
       {"Waveforms of velocity", "Fourier amplitude spectra of velocity",
        "Response spectra, 5 % damping",
        // The run's copy keeps the record's description: the origin in UTC.
        "AOM006, origin 2018-01-24 10:51:00 UTC M6.2"}) {
    EXPECT_NE(html.find(title), std::string::npos) << title;
  }
  // Nothing to fetch: no external references at all.
  for (const char* reference : {"src=", "<link", "url(", "@import", "https:"}) {
    EXPECT_EQ(html.find(reference), std::string::npos) << reference;
  }
  std::size_t http = html.find("http:");
  while (http != std::string::npos) {
    EXPECT_EQ(html.compare(http, 26, "http://www.w3.org/2000/svg"), 0)
        << html.substr(http, 40);
    http = html.find("http:", http + 1);
  }
}

// The station cell: the station's label, with its whole name where the
// record description states one the label does not already say; the page
// parses, so the name is escaped.
TEST(ReportTest, TheStationCellNamesTheStationWhereTheDescriptionDoes) {
  const struct {
    const char* folder;
    const char* station;  // record.json's network and station; "": none
    const char* shown;
  } cases[] = {
      {"named",
       R"("network": "XX", "station": {"code": "NAMED",
          "name": "Weak & <burst>"})",
       "XX.NAMED — Weak & <burst>"},
      {"unnamed", R"("network": "XX", "station": {"code": "PLAIN"})",
       "XX.PLAIN"},
      // A station known by its name only has it as its code.
      {"name-as-code",
       R"("network": null, "station": {"code": "Del Valle Dam, crest",
          "name": "Del Valle Dam, crest"})",
       "Del Valle Dam, crest"},
      {"header-lines-only", "", "SYNHDR"},
  };
  ScratchDir dir;
  std::vector<std::string> folders;
  for (const auto& k : cases) {
    write_burst_record(dir.path() / k.folder, "SYNHDR", 10);
    if (*k.station) {
      write_file(dir.path() / k.folder / "record.json",
                 std::string(R"({"schema": "smproc-record/1", )") + k.station +
                     R"(, "record_files": {"rate_hz": 100, "samples": 6000,
                     "quantity": "acceleration", "unit": "gal"}})");
    }
    folders.push_back(k.folder);
  }
  const ChildResult r =
      run_batch(dir.path(), "velocity.txt", "runs", "report.html", folders);
  ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
  const std::string html = read_file(dir.path() / "report.html");
  const auto values = table_rows(html);
  const auto shown = table_rows(html, nullptr, true);
  ASSERT_EQ(shown.size(), std::size(cases));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(values[i].at("folder"), cases[i].folder);
    EXPECT_EQ(shown[i].at("station"), cases[i].shown) << cases[i].folder;
  }
}

TEST(ReportTest, TheAnswerScriptDecidesWhatThePageShows) {
  // Double integration in a 60 s window from 10 s: PGD instead of PGV,
  // integrated from the processed record as smproc integrates it, over the
  // whole record (at least the peak of the displacement file's window, and
  // within 1 % of it); the waveform's time axis starts at the window.
  const fs::path root = batch_report().parent_path();
  ASSERT_EQ(
      run_batch(root, "displacement.txt", "runs-dis", "dis.html", {"aom006"})
          .how_ended(),
      "exit 0");
  const std::string html = read_file(root / "dis.html");
  const auto rows = table_rows(html);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].count("pgv_NS"), 0u);
  // The largest |NS| of the displacement file itself.
  const std::string dis = read_file(root / "runs-dis" / "aom006" / "dis.csv");
  double peak = 0;
  std::size_t line = dis.find('\n');
  while (line != std::string::npos && line + 1 < dis.size()) {
    const std::size_t comma = dis.find(',', line + 1);
    peak = std::max(peak, std::abs(std::stod(dis.substr(comma + 1, 12))));
    line = dis.find('\n', line + 1);
  }
  EXPECT_GE(std::stod(rows[0].at("pgd_NS")), peak - 5e-5);
  EXPECT_NEAR(std::stod(rows[0].at("pgd_NS")), peak, 0.01 * peak);
  EXPECT_NE(html.find("PGD NS (cm)"), std::string::npos);
  EXPECT_NE(html.find("Waveforms of displacement · band-pass 0.1–0.2 to 20–25 "
                      "Hz · window from 10 s · dis.csv"),
            std::string::npos);
  EXPECT_NE(html.find("Time from the record&apos;s first sample (s)"),
            std::string::npos);
}

TEST(ReportTest, AReportThatCannotBeWrittenFailsTheBatch) {
  const ChildResult r =
      run_batch(batch_report().parent_path(), "velocity.txt", "runs-unwritable",
                "no-such-folder/r.html", {"aom006"});
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(r.err.find("smbatch: cannot write no-such-folder/r.html"),
            std::string::npos)
      << r.err;
  // The runs themselves were done and summed up.
  EXPECT_NE(r.out.find("1 succeeded"), std::string::npos) << r.out;
}

// ---- In the browser -------------------------------------------------------

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = find_chromium();
    if (chromium_.empty()) {
      GTEST_SKIP() << "Chromium is not installed (Debian package chromium); "
                      "the rendering check is skipped";
    }
  }

  // Skips the test when the browser cannot run here at all.
  void skip_if_failed(const BrowserRun& run) {
    if (!run.failure.empty()) {
      GTEST_SKIP() << "Chromium could not render here, the check is skipped: "
                   << run.failure;
    }
  }

  std::string chromium_;
  ScratchDir scratch_;
};

std::string file_url(const fs::path& p) { return "file://" + p.string(); }

TEST_F(BrowserTest, EveryPlotKindDrawsWithoutAConsoleMessage) {
  // The plots of the batch's AOM006 run, one of each kind.
  const fs::path run = batch_report().parent_path() / "runs" / "aom006";
  const std::vector<std::vector<std::string>> plots = {
      {"spectrum", (run / "amp3.csv").string(), "-o", "spectrum.svg",
       "--quantity", "vel", "--corners", "0.1,0.2,20,25", "--smooth", "40"},
      {"spectrum", (run / "amp3.csv").string(), "-o", "panels.svg", "--panels"},
      {"waveform", (run / "vel.csv").string(), "-o", "waveform.svg",
       "--same-scale"},
      {"husid", (run / "vel.csv").string(), "-o", "husid.svg", "--quantity",
       "acc", "--unit", "gal"},
  };
  ChildSetup options;
  options.cwd = scratch_.path();
  for (const auto& args : plots) {
    options.argv = args;
    const ChildResult r = run_child(SMPLOT_BINARY, options);
    ASSERT_EQ(r.how_ended(), "exit 0") << args[0] << ": " << r.err;
  }
  // Title, axis titles, the corners and the peaks, as drawn.
  const std::string spectrum = read_file(scratch_.path() / "spectrum.svg");
  const XmlElement root = parse_svg(spectrum);
  EXPECT_EQ(with_class(root, "title").front()->text,
            "AOM006, origin 2018-01-24 10:51:00 UTC M6.2");
  EXPECT_EQ(with_class(root, "axis-label").back()->text,
            "Fourier amplitude (cm)");
  EXPECT_EQ(with_class(root, "marker").size(), 5u);  // 4 corners, folding
  const XmlElement waveform =
      parse_svg(read_file(scratch_.path() / "waveform.svg"));
  EXPECT_EQ(with_class(waveform, "peak").size(), 3u);
  EXPECT_NE(with_class(waveform, "peak-label").front()->text.find(" cm/s at "),
            std::string::npos);
  // Small enough to mail around.
  EXPECT_LT(spectrum.size(), 120'000u);

  // The response spectrum plot of the page's own record comes with the
  // page; here the four others on one page, which reports any picture that
  // does not load on the console.
  write_file(scratch_.path() / "plots.html",
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
             "<body style=\"margin:0\">"
             "<img src=\"spectrum.svg\"><img src=\"panels.svg\">"
             "<img src=\"waveform.svg\"><img src=\"husid.svg\">"
             "<script>window.addEventListener('load', function () {"
             "  Array.prototype.forEach.call(document.images, function (i) {"
             "    if (!i.complete || i.naturalWidth === 0)"
             "      console.error('not drawn: ' + i.src);"
             "  });"
             "});</script></body></html>");
  const fs::path png = scratch_.path() / "plots.png";
  const BrowserRun shot =
      screenshot(chromium_, file_url(scratch_.path() / "plots.html"), png, 1800,
                 1500, scratch_.path() / "profile");
  skip_if_failed(shot);
  EXPECT_TRUE(shot.console.empty()) << shot.console.front();
  const std::string image = read_file(png);
  EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png_size(image), (std::pair<unsigned, unsigned>{1800, 1500}));
  // Four plots of lines and text compress far worse than a white page.
  EXPECT_GT(image.size(), 150'000u);
}

TEST_F(BrowserTest, TheReportLoadsCleanlyAndSortsItsTableByAColumn) {
  const fs::path report = batch_report();
  // Opened with #sort=pga_NS-desc the page clicks that heading twice:
  // ascending, then descending; the failed run, without a value, stays last.
  const BrowserRun sorted =
      dump_dom(chromium_, file_url(report) + "#sort=pga_NS-desc",
               scratch_.path() / "p1");
  skip_if_failed(sorted);
  EXPECT_TRUE(sorted.console.empty()) << sorted.console.front();
  std::vector<std::string> order;
  for (const auto& row : table_rows(sorted.dom))
    order.push_back(row.at("folder"));
  EXPECT_EQ(order, (std::vector<std::string>{"cut", "strong", "aom006", "weak",
                                             "broken"}));
  EXPECT_NE(sorted.dom.find("aria-sort=\"descending\""), std::string::npos);

  const fs::path png = scratch_.path() / "report.png";
  const BrowserRun shot = screenshot(chromium_, file_url(report), png, 1200,
                                     1600, scratch_.path() / "p2");
  skip_if_failed(shot);
  EXPECT_TRUE(shot.console.empty()) << shot.console.front();
  EXPECT_GT(read_file(png).size(), 100'000u);

  // Printed, each record starts a page of its own after the table's.
  const fs::path pdf = scratch_.path() / "report.pdf";
  const BrowserRun printed =
      print_to_pdf(chromium_, file_url(report), pdf, scratch_.path() / "p3");
  skip_if_failed(printed);
  EXPECT_TRUE(printed.console.empty()) << printed.console.front();
  const std::string bytes = read_file(pdf);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_GE(pdf_pages(bytes), 1 + table_rows(sorted.dom).size());
}

}  // namespace
}  // namespace smproc::testing
