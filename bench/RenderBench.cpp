// Rendering a page from a 1 MB template against a plain read and write of
// the same bytes. The template holds every placeholder many times over, so
// the ratio shows what the replacements cost on top of the file work; it must
// stay flat as the template grows (rendering is linear in its size).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TimesReporter.h"
#include "app/PageRender.h"
#include "base/FileUtils.h"

namespace {

// Each block of the template holds every one of these placeholders once.
const char* const Placeholders[] = {
    "%%HCOLOR%%", "%%HFONT%%",   "%%HSIZE%%",    "%%ICOLOR%%",  "%%IFONT%%",   "%%ISIZE%%",   "%%BCOLOR%%",
    "%%BFONT%%",  "%%BSIZE%%",   "%%TITLE%%",    "%%METATAGS%%", "%%HEADLINE%%", "%%INTRO%%",  "%%BULLET1%%",
    "%%BULLET2%%", "%%BULLET3%%", "%%BULLET4%%", "%%BULLET5%%", "%%BULLET6%%", "%%AUTORESPONDER%%",
};

struct TFixture {
  std::string Folder;
  std::string Output;
  TPageSettings Settings;
};

// The fixture is built on first use and then shared. mkdtemp replaces the XXXXXX with a unique
// name, and the trailing delimiter lets the folder be joined directly with file names.
const TFixture& Fixture()
{
  static TFixture fixture = [] {
    TFixture f;
    char pattern[] = "/tmp/corvella-render-XXXXXX";
    f.Folder = IncludeTrailingPathDelimiter(mkdtemp(pattern));
    ForceDirectories(f.Folder + "Templates");
    f.Output = f.Folder + "page.htm";
    std::string text;
    int block = 0;
    // Whole blocks are added until the text reaches 1 MiB (1048576 bytes), so the last block can
    // take it somewhat past that size.
    while (text.size() < (1u << 20)) {
      text += "<div class=\"block\" style=\"color: %%HCOLOR%%\">\r\n<p>Paragraph " + std::to_string(block++) +
              " of the page, with ordinary words between the fields.</p>\r\n";
      for (const char* placeholder : Placeholders)
        text += std::string("<span>") + placeholder + "</span>\n";
      // The bullet snippets for numbers 1 to 6 are included too, so bullet substitution is
      // exercised in every block.
      for (int i = 1; i <= 6; ++i)
        text += BulletSnippet(i) + "\r\n";
    }
    WriteFileBytes(f.Folder + "Templates/Bench.tem", text);
    f.Settings.Title = "A page title";
    f.Settings.Metatags = "<meta name=\"keywords\" content=\"list, leads\">";
    f.Settings.Headline = "Grow your list";
    f.Settings.Introduction = "An introduction\r\nof two lines";
    f.Settings.HFont = f.Settings.IFont = f.Settings.BFont = "Arial";
    f.Settings.HSize = 34;
    f.Settings.ISize = f.Settings.BSize = 13;
    // Bullets three and five are empty, so both filled and empty bullets are rendered.
    f.Settings.Bullets = {"one", "two", "", "four", "", "six"};
    f.Settings.Autoresponder = "<form action=\"https://list.example/join\"><input name=\"email\"></form>";
    std::printf("template %zu bytes\n", text.size());
    return f;
  }();
  return fixture;
}

void BM_RenderPage(benchmark::State& state)
{
  const TFixture& f = Fixture();
  for (auto _ : state) {
    // The template is named "Bench", without folder or extension; the file written for it is
    // Bench.tem in the Templates folder.
    const std::string page = RenderTemplateFile(f.Folder + "Templates", "Bench", f.Settings);
    WriteFileBytes(f.Output, page);
    benchmark::DoNotOptimize(page.data());
  }
}
// Both benchmarks run a fixed 1000 iterations, which adds the "/iterations:1000" suffix that main
// uses to look up the results.
BENCHMARK(BM_RenderPage)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_ReadAndWrite(benchmark::State& state)
{
  const TFixture& f = Fixture();
  for (auto _ : state) {
    const std::string bytes = ReadFileBytes(f.Folder + "Templates/Bench.tem");
    WriteFileBytes(f.Output, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadAndWrite)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  TTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatio (render / plain read and write):\n");
  reporter.PrintRatio("render 1 MB template", "BM_RenderPage/iterations:1000", "BM_ReadAndWrite/iterations:1000");
  benchmark::Shutdown();
  // Fixture() returns the fixture that already exists here, so only its folder is removed.
  std::filesystem::remove_all(Fixture().Folder);
  return 0;
}
