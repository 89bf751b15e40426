/*
 * RunCommandLine answers --help and --version itself and hands everything after the command word
 * to Render. Render parses the arguments and starts the program's modules without the crash
 * reporter. It installs an in-memory display and calls RenderSavedSettings inside an application
 * object, then clears the display on both the normal and the throwing path. RenderSavedSettings
 * builds the real main form without branding and selects the template. It replays the settings
 * file through the form's ApplySetting and renders the page. Failures travel as ECommandLine
 * carrying their exit code, which RunCommandLine prints to err and returns.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <memory>

#include "app/FMain.h"
#include "app/SettingsFile.h"
#include "app/StartUp.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "skinctrls/bsSkinComboBox.h"
#include "vcl/Forms.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

#ifndef CORVELLA_VERSION
// Used only when the build defines no version, so VersionText then reads "corvella 0.0.0".
#define CORVELLA_VERSION "0.0.0"
#endif

std::string CommandLineHelp()
{
  return "Usage: corvella [--skin DIR]\n"
         "       corvella render SETTINGS --template NAME [-o FILE]\n"
         "       corvella --help | --version\n"
         "\n"
         "Without a command, the wizard window starts; --skin DIR skins it from the\n"
         "skin folder DIR and reloads the skin whenever a file in it changes.\n"
         "\n"
         "render makes the page of the saved configuration SETTINGS (a settings.dat\n"
         "written by \"Save Configuration\") with the page template NAME, byte for\n"
         "byte as the wizard's Finish writes it, and writes it to FILE or to standard\n"
         "output. It needs no display.\n"
         "\n"
         "Exit status: 0 done, 1 the page could not be written, 2 bad arguments,\n"
         "3 the settings file is missing or unreadable, 4 no such template,\n"
         "5 a record of the settings file holds a bad value.\n";
}

std::string VersionText()
{
  return std::string("corvella ") + CORVELLA_VERSION + "\n";
}

bool IsCommandLine(const std::vector<std::string>& arguments)
{
  if (arguments.empty())
    return false;
  const std::string& first = arguments[0];
  // Only the first argument decides; a bare "render" still counts and then fails in
  // ParseRenderArguments with ExitUsage.
  return first == "render" || first == "--help" || first == "-h" || first == "--version";
}

TRenderRequest ParseRenderArguments(const std::vector<std::string>& arguments)
{
  TRenderRequest request;
  bool haveTemplate = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the next argument as this option's value by advancing i, so the loop does not see it
    // again; an option at the end raises ExitUsage. Example: {"s.dat", "-t", "Blue"} gives
    // SettingsFile s.dat and TemplateName Blue.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size())
        throw ECommandLine(ExitUsage, argument + " needs a value");
      return arguments[++i];
    };
    // The option may repeat; each later value overwrites the earlier one.
    if (argument == "--template" || argument == "-t") {
      request.TemplateName = value();
      haveTemplate = true;
    } else if (argument == "-o" || argument == "--output") {
      request.OutputFile = value();
      if (request.OutputFile.empty())
        throw ECommandLine(ExitUsage, "the output file name is empty");
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw ECommandLine(ExitUsage, "unknown option " + argument);
    } else if (request.SettingsFile.empty()) {
      request.SettingsFile = argument;
    } else {
      throw ECommandLine(ExitUsage, "more than one settings file: " + argument);
    }
  }
  if (request.SettingsFile.empty())
    throw ECommandLine(ExitUsage, "render needs a settings file");
  if (!haveTemplate)
    throw ECommandLine(ExitUsage, "render needs --template NAME");
  return request;
}

std::string RenderSavedSettings(const std::string& programFolder, const TRenderRequest& request)
{
  TMainFormEnvironment environment;
  environment.ProgramFolder = programFolder;
  // The page does not depend on the branding; leaving it out keeps banner
  // and skin files untouched.
  environment.WithBranding = false;
  std::unique_ptr<TfrmMain> form = std::make_unique<TfrmMain>(nullptr, environment);

  const std::vector<std::string> names = form->TemplateNames();
  const auto found = std::find_if(names.begin(), names.end(),
                                  [&](const std::string& name) { return SameText(name, request.TemplateName); });
  // The message lists every known name, or "none" when no folder holds a template, so the user can
  // correct the name.
  if (found == names.end()) {
    std::string known;
    for (const std::string& name : names)
      known += (known.empty() ? "" : ", ") + name;
    throw ECommandLine(ExitUnknownTemplate, "no template \"" + request.TemplateName + "\"; the templates are: " +
                                                (known.empty() ? std::string("none") : known));
  }
  // Selecting by position assumes the combo box lists the names in TemplateNames order, as
  // FillTemplateList fills it.
  form->cbxTemplates->SetItemIndex(static_cast<int>(found - names.begin()));

  std::string field;
  try {
    // field holds the record being applied, so an error can name it. It stays empty when the file
    // fails before any record, which maps to ExitNoSettings instead of ExitBadRecord.
    const bool loaded = LoadSettingsFile(request.SettingsFile, [&](const std::string& name, const std::string& value) {
      field = name;
      form->ApplySetting(name, value);
    });
    if (!loaded)
      throw ECommandLine(ExitNoSettings, request.SettingsFile + ": no such file");
  } catch (const ECommandLine&) {
    throw;
  } catch (const EConvertError& error) {
    throw ECommandLine(ExitBadRecord,
                       request.SettingsFile + ": the record " + field + " holds a bad value: " + error.Message());
  } catch (const Exception& error) {
    throw ECommandLine(field.empty() ? ExitNoSettings : ExitBadRecord, request.SettingsFile + ": " + error.Message());
  }
  return NormalizeLineBreaks(form->RenderPage());
}

namespace {

int Render(const std::vector<std::string>& arguments, const std::string& programFolder, std::FILE* out)
{
  const TRenderRequest request = ParseRenderArguments(arguments);
  // The modules the window needs, without the crash reporter: failures of a
  // command are its messages and exit codes.
  std::vector<TModuleStart> modules = ProgramModules();
  std::erase_if(modules, [](const TModuleStart& module) { return module.Name == "crash reporter"; });
  TModuleRun run(std::move(modules));
  THeadlessDisplay display;
  // The display is a process-wide setting pointing at a local object, so it must be cleared before
  // the object goes out of scope; this is why both paths reset it.
  SetDisplay(&display);
  std::string page;
  try {
    // The application object lives only inside the try, so it is destroyed before the display is
    // cleared on either path.
    TApplication application(nullptr);
    application.Initialize();
    page = RenderSavedSettings(programFolder, request);
  } catch (...) {
    SetDisplay(nullptr);
    throw;
  }
  SetDisplay(nullptr);

  if (!request.OutputFile.empty()) {
    try {
      // Write failures become ExitFailure, carrying the library's message.
      WriteFileAtomically(request.OutputFile, page);
    } catch (const Exception& error) {
      throw ECommandLine(ExitFailure, error.Message());
    }
    return ExitOk;
  }
  // A short write and a failed flush both count as failure, so a closed pipe or a full disk ends
  // with exit code 1 instead of a silently cut page.
  if (std::fwrite(page.data(), 1, page.size(), out) != page.size() || std::fflush(out) != 0)
    throw ECommandLine(ExitFailure, "cannot write the page to standard output");
  return ExitOk;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const std::string& programFolder, std::FILE* out,
                   std::FILE* err)
{
  try {
    const std::string& command = arguments.at(0);
    if (command == "--help" || command == "-h") {
      std::fputs(CommandLineHelp().c_str(), out);
      return ExitOk;
    }
    if (command == "--version") {
      std::fputs(VersionText().c_str(), out);
      return ExitOk;
    }
    // Any first word other than the help and version ones is taken as render; the rest of the
    // arguments go to Render.
    return Render(std::vector<std::string>(arguments.begin() + 1, arguments.end()), programFolder, out);
  } catch (const ECommandLine& error) {
    std::fprintf(err, "corvella: %s\n", error.Message().c_str());
    // Only usage errors add the pointer to --help.
    if (error.Code == ExitUsage)
      std::fputs("Try 'corvella --help'.\n", err);
    return error.Code;
  } catch (const Exception& error) {
    std::fprintf(err, "corvella: %s\n", error.Message().c_str());
    return ExitFailure;
  }
}
